// The instant messenger: starting and reusing a conversation (27, 28, 25),
// invitations with the blocked users, lines with speaker headers, the
// member set (30), unreachable users (62), minimising, the permission menu,
// the member list's menu, and the game master's window (263, 214).
#include "client/screens/chat/messenger.h"

#include "client/screens/chat/chatpane_test_support.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/ui/common/dragpane.h"
#include "client/ui/controls/editctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/screens/lobby/home/lobbyservices.h"
#include "platform/base/utf.h"

#include <map>
#include <utility>

namespace {

// Plays the server and the user to the messenger's windows. The host class stands in for the rest
// of the client: it answers from fields a test sets and records the calls it gets. The fixture
// installs it, builds server messages and hands them straight to a window's OnPacket, while Sent
// and LastBody show what the window sent back. Most tests begin with Started, which takes a window
// through creation, join and invitation, and then deliver a member set, because who may speak or
// be invited is judged against that set. Packet counts add up over a test, so later checks compare
// with an earlier count or include it.
class CTestMessengerHost : public IMessengerHost {
public:
    // The two numbers must stay equal to kMyUsn and kMyCsn below: the tests put those constants
    // into member sets, and the window finds its own user there by comparing with this answer.
    SChatSender Me() override
    {
        SChatSender me;
        me.usn = 46001;
        me.csn = 46002;
        me.nickname = u"박감독";
        me.isOperator = isOperator;
        return me;
    }
    bool HasScreenTree() override { return true; }
    void MessageBox(std::u16string const& text) override { boxes.push_back(text); }
    // Returns the offending word itself, not the line, since the refusal notice quotes it; an
    // empty string means nothing is banned. So "이건 욕설" gives "욕설", which the input test expects
    // inside the brackets.
    std::u16string BannedWord(std::u16string const& line) override
    {
        return line.find(u"욕설") != std::u16string::npos ? u"욕설" : u"";
    }
    int Region() override { return region; }
    // Both numbers must match, as the map is keyed by the pair; a club member below is found by
    // usn alone.
    std::u16string FriendName(std::uint32_t usn, std::uint32_t csn) override
    {
        auto it = friends.find({usn, csn});
        return it == friends.end() ? u"" : it->second;
    }
    std::u16string ClubMemberName(std::uint32_t usn) override
    {
        auto it = clubMembers.find(usn);
        return it == clubMembers.end() ? u"" : it->second;
    }
    int InviteOption() override { return inviteOption; }
    void SetInviteOption(int option) override { inviteOption = option; }
    // Answers at once instead of waiting for a click, and keeps the offered rows and the
    // preselected one for the test to compare.
    int Menu(CPane*, int, int, std::vector<std::u16string> const& items, int selected) override
    {
        menus.push_back(items);
        menuSelected.push_back(selected);
        return menuAnswer;
    }
    void OpenOwnUserInfo() override { ++ownInfo; }
    void AskAddFriend(std::u16string const& name) override { added.push_back(name); }
    void AskDeleteFriend(CPane*, std::uint32_t, std::uint32_t, std::u16string const& name) override
    {
        deleted.push_back(name);
    }

    bool isOperator = false;
    int region = 0;
    int inviteOption = 0;
    // The default stands for a dismissed menu, so a test that wants a choice sets a zero-based row
    // first.
    int menuAnswer = -1;
    int ownInfo = 0;
    // Empty by default: unless a test fills these two maps, nobody is a friend or a club member.
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::u16string> friends;
    std::map<std::uint32_t, std::u16string> clubMembers;
    std::vector<std::u16string> boxes, added, deleted;
    std::vector<std::vector<std::u16string>> menus;
    std::vector<int> menuSelected;
};

constexpr std::uint32_t kMyUsn = 46001, kMyCsn = 46002;
constexpr std::uint32_t kPartnerUsn = 46031, kPartnerCsn = 46032;

// Each test gets its own hosts, but the manager is one per process, so whatever a test leaves in
// it has to be cleared in TearDown.
class messenger_Windows : public LobbySuite {
protected:
    // The hosts go in after the lobby suite is up and before a test can open a window.
    void SetUp() override
    {
        LobbySuite::SetUp();
        SetChatPaneHost(&chatHost);
        SetMessengerHost(&im);
    }
    // The manager is reset first, while both test hosts are still installed, because closing
    // windows can call them. The hosts are then taken out before the fixture that owns them is
    // destroyed; otherwise the global pointers would outlive the objects.
    void TearDown() override
    {
        CIMManager::ResetForTesting();
        SetMessengerHost(nullptr);
        SetChatPaneHost(nullptr);
        LobbySuite::TearDown();
    }
    CIMManager* Manager() { return CIMManager::GetInstance(); }

    // A message to the window as the panes get it.
    void Deliver(CIMPane* pane, CSendPacket const& p)
    {
        CInPacket in(p);
        // Reading the id moves the packet on to its body, which is where OnPacket expects to
        // start.
        const WORD id = in.ReadU16();
        pane->OnPacket(id, in);
    }
    // Builds message 30: conversation, serial, count, then two numbers and a nickname per member.
    // The count comes from the list, so it always fits the body; a message with a false count has
    // to be written by hand.
    static CSendPacket MemberSet(std::uint32_t conversation, std::uint32_t serial,
                                 std::vector<SIMMember> const& list)
    {
        CSendPacket p(30);
        p.WriteU32(conversation);
        p.WriteU32(serial);
        p.WriteU32(static_cast<std::uint32_t>(list.size()));
        for (SIMMember const& m : list) {
            p.WriteU32(m.id1);
            p.WriteU32(m.id2);
            p.WriteString(m.text);
        }
        return p;
    }
    // id1 carries the usn and id2 the csn; swapping them would make the membership checks fail
    // without any error in the message itself.
    static SIMMember Member(std::uint32_t usn, std::uint32_t csn, char16_t const* name)
    {
        SIMMember m;
        m.id1 = usn;
        m.id2 = csn;
        m.text = name;
        return m;
    }
    // Builds message 31, which names the speaker by usn only. The nickname in the header line
    // therefore has to come from the member set delivered earlier.
    static CSendPacket Line(std::uint32_t conversation, std::uint32_t sender, char16_t const* text)
    {
        CSendPacket p(31);
        p.WriteU32(conversation);
        p.WriteU32(sender);
        p.WriteString(text);
        return p;
    }
    // StartChat with the partner, answered: 27 gives the id, 28 the join.
    CIMPane* Started(std::uint32_t conversation = 700)
    {
        Manager()->StartChat(kPartnerUsn, kPartnerCsn);
        // Takes the tail of the set as the window just opened. The tests call this with no
        // conversation open, so there is exactly one to find.
        CIMPane* pane = Manager()->panes.IsEmpty() ? nullptr : Manager()->panes.GetTailPosition()->get();
        if (!pane)
            return nullptr;
        CSendPacket made(27);
        // The window has no id until this answer; it reacts by asking to join the conversation
        // named here.
        made.WriteU32(conversation);
        Deliver(pane, made);
        CSendPacket joined(28);
        joined.WriteU32(conversation);
        // One means the join succeeded, which releases the remembered invitation. Zero is the
        // refusal for a full conversation.
        joined.WriteU8(1);
        Deliver(pane, joined);
        return pane;
    }
    std::u16string Shown(CIMPane* pane) { return pane->Text() ? pane->Text()->GetText() : u""; }

    CTestChatHost chatHost;
    CTestMessengerHost im;
};

TEST_F(messenger_Windows, AStartedChatMakesAConversationJoinsItAndInvitesThePartner)
{
    CIMPane* pane = Started(700);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(Sent(27), 1);
    // The request to create a conversation has no body; the partner is named only later, in 25.
    EXPECT_TRUE(LastBody(27).empty());
    ASSERT_EQ(Sent(28), 1);
    EXPECT_EQ(LastBody(28), (std::vector<std::uint8_t> {0xBC, 0x02, 0, 0})) << "28 names conversation 700";
    ASSERT_EQ(Sent(25), 1);
    // LastBody holds the bytes after the message id, so reading starts directly at the
    // conversation id.
    CInPacket invite = CInPacket::FromPayload(LastBody(25).data(), LastBody(25).size());
    EXPECT_EQ(invite.ReadU32(), 700u);
    EXPECT_EQ(invite.ReadU32(), kPartnerUsn);
    EXPECT_EQ(invite.ReadU32(), kPartnerCsn);
    EXPECT_EQ(pane->conversationId, 700u);
    EXPECT_EQ(pane->inviteUsn, 0u) << "the remembered target is cleared once invited";
    EXPECT_NE(Shown(pane).find(u"대화를 신청하였습니다..."), std::u16string::npos);
    EXPECT_TRUE(pane->IsVisible());
    EXPECT_EQ(Manager()->FindPane(700), pane);
    // A window awaiting a reply takes no input: once both came it does.
    EXPECT_FALSE(pane->IsAwaiting(27));
    EXPECT_FALSE(pane->IsAwaiting(28));
}

// Three outcomes of StartChat with a window open: alone in it, a new user is invited there without
// a second 27; with the partner already a member, a message box appears and no packet goes out.
TEST_F(messenger_Windows, TheSameUserTwiceReusesTheWindow)
{
    CIMPane* pane = Started(700);
    // Alone in it: the next chat invites into the same window.
    Deliver(pane, MemberSet(700, 1, {Member(kMyUsn, kMyCsn, u"박감독")}));
    Manager()->StartChat(46041, 46042);
    EXPECT_EQ(Manager()->panes.GetCount(), 1);
    EXPECT_EQ(Sent(27), 1);
    // One invitation from Started and one for the second user, sent at once because the
    // conversation already has its id.
    EXPECT_EQ(Sent(25), 2);
    // Both together: the same user again only says so.
    Deliver(pane, MemberSet(700, 2, {Member(kMyUsn, kMyCsn, u"박감독"), Member(kPartnerUsn, kPartnerCsn, u"송재원")}));
    Manager()->StartChat(kPartnerUsn, kPartnerCsn);
    EXPECT_EQ(Manager()->panes.GetCount(), 1);
    EXPECT_EQ(Sent(25), 2);
    ASSERT_EQ(im.boxes.size(), 1u);
    EXPECT_EQ(im.boxes[0], u"이미 초대하였습니다.");
}

// Inviting someone overrides an earlier block, as otherwise the user would be asking a person
// whose own invitations are still refused. A member gets no second 25, only a notice in the text.
TEST_F(messenger_Windows, InvitingABlockedUserUnblocksHimAndAMemberIsNotInvitedAgain)
{
    Manager()->Block(46041);
    CIMPane* pane = Started(700);
    Deliver(pane, MemberSet(700, 1, {Member(kMyUsn, kMyCsn, u"박감독"), Member(kPartnerUsn, kPartnerCsn, u"송재원")}));
    pane->Invite(46041, 46042, false);
    EXPECT_FALSE(Manager()->IsBlocked(46041));
    EXPECT_NE(Shown(pane).find(u"차단되었던 대화 상대가 해제되었습니다."), std::u16string::npos);
    // Counted after the first Invite, so the comparison below concerns the partner's invitation
    // alone.
    const int invites = Sent(25);
    pane->Invite(kPartnerUsn, kPartnerCsn, true);
    EXPECT_EQ(Sent(25), invites);
    EXPECT_NE(Shown(pane).find(u"이미 대화에 참여하고 있는 사용자입니다."), std::u16string::npos);
}

TEST_F(messenger_Windows, LinesGetOneHeaderPerSpeakerAndNonMembersAreDropped)
{
    CIMPane* pane = Started(700);
    Deliver(pane, MemberSet(700, 1, {Member(kMyUsn, kMyCsn, u"박감독"), Member(kPartnerUsn, kPartnerCsn, u"송재원")}));
    // Remembers where the text ends now, so that the notices written while starting are not
    // counted as lines.
    const size_t before = Shown(pane).size();
    Deliver(pane, Line(700, kPartnerUsn, u"안녕하세요"));
    Deliver(pane, Line(700, kPartnerUsn, u"<b>두 번째</b>"));
    Deliver(pane, Line(700, kMyUsn, u"반가워요"));
    // This usn is in no member set, and the next message names another conversation; both must
    // vanish without a trace.
    Deliver(pane, Line(700, 99999, u"끼어들기"));
    Deliver(pane, Line(701, kPartnerUsn, u"다른 대화"));
    const std::u16string text = Shown(pane).substr(before);
    // Counts occurrences, moving on one character after each hit so that overlapping ones count
    // too.
    auto count = [&](std::u16string const& what) {
        int n = 0;
        for (size_t at = text.find(what); at != std::u16string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    };
    // The partner speaks twice in a row and gets one header. The own line then changes the speaker
    // and brings the second header; had the partner spoken again after it, his would be due once
    // more.
    EXPECT_EQ(count(u"송재원 님의 말 :"), 1);
    EXPECT_EQ(count(u"박감독 님의 말 :"), 1);
    // A line is indented by two spaces and ends with a newline, so the exact match also checks the
    // layout.
    EXPECT_EQ(count(u"  안녕하세요\n"), 1);
    // A line's markup is shown as text, not obeyed.
    EXPECT_EQ(count(u"<b>두 번째</b>"), 1);
    EXPECT_EQ(count(u"끼어들기"), 0);
    EXPECT_EQ(count(u"다른 대화"), 0);
}

// Covers two kinds of refusal. With nobody else in the conversation, or in a minimised window, the
// text stays in the input; a forbidden character or a banned word empties it and leaves a notice.
TEST_F(messenger_Windows, TheInputLineSendsTwentySixAndRefusesWhatItMust)
{
    CIMPane* pane = Started(700);
    CChatEditCtrl* input = pane->Input();
    ASSERT_NE(input, nullptr);
    // Alone: nobody to talk to, the text stays.
    Deliver(pane, MemberSet(700, 3, {Member(kMyUsn, kMyCsn, u"박감독")}));
    input->SetText(u"여보세요", 0);
    pane->SendInput();
    EXPECT_EQ(Sent(26), 0);
    EXPECT_EQ(input->GetText(), u"여보세요");
    EXPECT_NE(Shown(pane).find(u"연결된 사용자가 없습니다."), std::u16string::npos);
    // With the partner present the line gets past the check for an empty conversation, so the
    // cases below reach the checks on the text.
    Deliver(pane, MemberSet(700, 4, {Member(kMyUsn, kMyCsn, u"박감독"), Member(kPartnerUsn, kPartnerCsn, u"송재원")}));
    struct Case {
        char16_t const* text;
        bool sent;
        char16_t const* shown;
    } const cases[] = {
        {u"a<b", false, u"사용할 수 없는 문자가 포함되어 있습니다."},
        {u"이건 욕설", false, u"[욕설]은/는 사용할 수 없습니다."},
        {u"  그대로 보냅니다 ", true, nullptr},
    };
    for (Case const& c : cases) {
        const int before = Sent(26);
        input->SetText(c.text, 0);
        // Goes through the pane manager as a real Enter does, so the route from the input control
        // to its parent window is tested along with SendInput.
        pm->RouteNotify(input->GetPaneID(), NK_EDIT_ENTER, nullptr, 0);
        // The difference is taken because the count runs on from case to case: it is 0, 0 and then
        // 1.
        EXPECT_EQ(Sent(26) - before, c.sent ? 1 : 0) << platform::Utf16ToUtf8(c.text);
        EXPECT_EQ(input->GetText(), u"") << platform::Utf16ToUtf8(c.text);
        if (c.shown)
            EXPECT_NE(Shown(pane).find(c.shown), std::u16string::npos) << platform::Utf16ToUtf8(c.text);
    }
    // 26: the id, the member set in its wire form, the text untrimmed.
    CInPacket line = CInPacket::FromPayload(LastBody(26).data(), LastBody(26).size());
    EXPECT_EQ(line.ReadU32(), 700u);
    // The sets delivered above had serials 3 and 4, yet zero goes out: the window takes over the
    // members but not the server's serial.
    EXPECT_EQ(line.ReadU32(), 0u) << "the set's serial stays ours";
    ASSERT_EQ(line.ReadU32(), 2u);
    EXPECT_EQ(line.ReadU32(), kMyUsn);
    EXPECT_EQ(line.ReadU32(), kMyCsn);
    EXPECT_EQ(ToU16String(line.ReadString()), u"박감독");
    // Steps over the partner's two numbers and nickname, so that the next string read is the line
    // itself.
    line.ReadU32();
    line.ReadU32();
    line.ReadString();
    EXPECT_EQ(ToU16String(line.ReadString()), u"  그대로 보냅니다 ");
    // A minimised window sends nothing.
    Manager()->ToggleMinimise(700);
    input->SetText(u"최소화", 0);
    pane->SendInput();
    // The partner is still a member, so a line that had been sent or refused for its content would
    // have left the input empty.
    EXPECT_EQ(input->GetText(), u"최소화");
}

// A member set is taken whole or not at all: it must be read completely before it replaces the
// current one, or a short message would leave a half-filled list.
TEST_F(messenger_Windows, AMemberSetThatRunsPastItsMessageChangesNothing)
{
    CIMPane* pane = Started(700);
    Deliver(pane, MemberSet(700, 1, {Member(kMyUsn, kMyCsn, u"박감독"), Member(kPartnerUsn, kPartnerCsn, u"송재원")}));
    CSendPacket bad(30);
    bad.WriteU32(700);
    bad.WriteU32(2);
    bad.WriteU32(3); // three members, one in the body
    bad.WriteU32(1);
    bad.WriteU32(2);
    bad.WriteString(u"하나");
    Deliver(pane, bad);
    // The old pair is still there; neither the one readable member nor an empty set has taken its
    // place.
    ASSERT_EQ(pane->members.members.GetCount(), 2);
    EXPECT_TRUE(pane->IsMember(kPartnerUsn, kPartnerCsn));
    // A member listed twice is kept once, and the list shows the set.
    Deliver(pane, MemberSet(700, 3, {Member(kMyUsn, kMyCsn, u"박감독"), Member(kMyUsn, kMyCsn, u"박감독"),
                                      Member(46041, 46042, u"한강")}));
    // Three entries with the own user twice give two members, and the list's row 1 is the third
    // entry, so the duplicate leaves no gap.
    EXPECT_EQ(pane->members.members.GetCount(), 2);
    ASSERT_NE(pane->Members(), nullptr);
    ASSERT_EQ(pane->Members()->ItemCount(), 2);
    EXPECT_EQ(pane->Members()->GetItem(1).text, u"한강");
}

// The name in the notice comes from the friend list or the club, except for reason 1, where the
// message brings it. Reasons 2 and 5 stay silent even for a known friend, so it is the reason and
// not a missing name that silences them.
TEST_F(messenger_Windows, UnreachableUsersByReason)
{
    im.friends[{46041, 46042}] = u"한강";
    im.clubMembers[46051] = u"클럽원";
    CIMPane* pane = Started(700);
    struct Case {
        std::uint8_t reason;
        std::uint32_t usn, csn;
        char16_t const* nickname;
        char16_t const* shown;
    } const cases[] = {
        {0, 46041, 46042, nullptr, u"한강님은 현재 오프라인 상태입니다."},
        {1, 0, 0, u"거절왕", u"거절왕님이 대화신청을 거부하셨습니다."},
        {3, 46051, 46052, nullptr, u"클럽원님은 현재 게임중 상태입니다."},
        {4, 46041, 46042, nullptr, u"한강님은 현재 월드컵 참가중입니다."},
        {2, 46041, 46042, nullptr, nullptr},
        {5, 46041, 46042, nullptr, nullptr},
        {0, 99999, 1, nullptr, nullptr}, // no name: nothing
    };
    for (Case const& c : cases) {
        const std::u16string before = Shown(pane);
        CSendPacket p(62);
        p.WriteU32(700);
        p.WriteU8(c.reason);
        // The body's shape depends on the reason: after reason 1 comes a nickname, after the
        // others the two numbers. A handler that read the wrong shape would show no name or a
        // wrong one.
        if (c.nickname) {
            p.WriteString(c.nickname);
        } else {
            p.WriteU32(c.usn);
            p.WriteU32(c.csn);
        }
        Deliver(pane, p);
        // Works because the text only grows here; what follows the old length is what this message
        // added.
        const std::u16string added = Shown(pane).substr(before.size());
        if (c.shown)
            EXPECT_NE(added.find(c.shown), std::u16string::npos) << int(c.reason) << ": " << platform::Utf16ToUtf8(added);
        else
            EXPECT_EQ(added, u"") << int(c.reason);
    }
}

// Two ways a join ends without a conversation: the server refuses it, or the user closed the
// window before it had an id.
TEST_F(messenger_Windows, AFullConversationClosesTheJoiningWindowAndAnEarlyCloseLeavesOnJoining)
{
    // An invitation already names its conversation, so the window asks to join at once and no 27
    // is sent.
    CIMPane* hidden = Manager()->AcceptInvitation(800);
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->IsVisible());
    ASSERT_EQ(Sent(28), 1);
    CSendPacket full(28);
    full.WriteU32(800);
    full.WriteU8(0);
    Deliver(hidden, full);
    ASSERT_EQ(im.boxes.size(), 1u);
    EXPECT_EQ(im.boxes[0], u"인원을 초과하여 대화에 참여할 수 없습니다.");
    EXPECT_EQ(Sent(29), 1);
    // The raw pointer is not used from here on, as the manager may have held the last reference to
    // the window.
    EXPECT_EQ(Manager()->FindPane(800), nullptr);

    // Closed before 27 came back: no leave yet; it leaves once joined.
    Manager()->StartChat(kPartnerUsn, kPartnerCsn);
    // Holds a reference of its own: Leave may take the window out of the manager, and the answers
    // below still have to be delivered to it.
    ZRef<CIMPane> early = Manager()->panes.GetTailPosition()->get();
    early->Leave();
    EXPECT_TRUE(early->closedEarly);
    // Still the single 29 from the full conversation. Without an id there is nothing to leave yet,
    // so only closedEarly records the wish.
    EXPECT_EQ(Sent(29), 1);
    CSendPacket made(27);
    made.WriteU32(801);
    Deliver(early.get(), made);
    CSendPacket joined(28);
    joined.WriteU32(801);
    joined.WriteU8(1);
    Deliver(early.get(), joined);
    // The join's answer finds closedEarly set and turns into a leave instead of an invitation;
    // otherwise the server would keep a member whose window is gone.
    EXPECT_EQ(Sent(29), 2);
    EXPECT_EQ(Sent(25), 0) << "no invitation from a window that was closed";
    EXPECT_EQ(Manager()->FindPane(801), nullptr);
}

// An invited window joins while hidden, so it is ready when the user says yes. Refusing must
// therefore leave a conversation already being joined, not merely drop the window.
TEST_F(messenger_Windows, AnAcceptedInvitationShowsAndARefusedOneLeaves)
{
    CIMPane* a = Manager()->AcceptInvitation(900);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->IsAwaiting(28));
    CSendPacket joined(28);
    joined.WriteU32(900);
    joined.WriteU8(1);
    Deliver(a, joined);
    EXPECT_FALSE(a->IsAwaiting(28)) << "the join's answer lets the window take input";
    // The join has succeeded, yet Show has no effect while the invitation is unanswered;
    // MarkShowable is what lifts this.
    a->Show(1, 0);
    EXPECT_FALSE(a->IsVisible()) << "not showable until accepted";
    Manager()->MarkShowable(900);
    EXPECT_TRUE(a->IsVisible());
    EXPECT_TRUE(a->InputFocused()) << "a window coming into view takes the keyboard";
    EXPECT_EQ(Manager()->CountVisiblePanes(), 1);
    Manager()->AcceptInvitation(901);
    // Refused before any answer to 28 came. The id is known from the invitation, so the 29 goes
    // out immediately, unlike in the early close of a started chat.
    Manager()->Refuse(901);
    EXPECT_EQ(Manager()->FindPane(901), nullptr);
    EXPECT_EQ(Sent(29), 1);
    Manager()->ShowAll(0);
    EXPECT_EQ(Manager()->CountVisiblePanes(), 0);
}

// Each toggle saves the place being left and moves to the other one, so a window keeps two places
// under its conversation id.
TEST_F(messenger_Windows, MinimisingRemembersBothPlacesAndPulsesOnANewLine)
{
    CIMPane* pane = Started(700);
    Deliver(pane, MemberSet(700, 1, {Member(kMyUsn, kMyCsn, u"박감독"), Member(kPartnerUsn, kPartnerCsn, u"송재원")}));
    // Taken before the first toggle, since that is the place the window has to return to at the
    // end.
    const PANERECT start = pane->GetRect();
    // The window stands centred across and two thirds down.
    EXPECT_EQ(start.left, (1024 - (start.right - start.left)) / 2);
    EXPECT_EQ(start.top, ((768 - (start.bottom - start.top)) / 3) * 2);
    Manager()->ToggleMinimise(700);
    EXPECT_TRUE(pane->minimised);
    ASSERT_NE(Manager()->restorePositions.Lookup(700), nullptr);
    EXPECT_EQ(Manager()->restorePositions.Lookup(700)->x, start.left);
    // A line arriving while minimised starts the pulse; restoring the window must stop it again.
    Deliver(pane, Line(700, kPartnerUsn, u"어디 가셨어요"));
    EXPECT_TRUE(pane->pulsing);
    // Zero milliseconds puts the window there at once, as if the user had dragged the tile. The
    // next toggle must save this 900 as the minimised place.
    pane->MoveWindow(900, 700, 0);
    Manager()->ToggleMinimise(700);
    EXPECT_FALSE(pane->minimised);
    EXPECT_FALSE(pane->pulsing);
    ASSERT_NE(Manager()->minimisedPositions.Lookup(700), nullptr);
    EXPECT_EQ(Manager()->minimisedPositions.Lookup(700)->x, 900);
    // The move takes half a second.
    clock.Advance(CIMPane::kMoveMs + 100);
    EXPECT_EQ(pane->GetRect().left, start.left) << "back where it stood";
}

TEST_F(messenger_Windows, ARestoredWindowComesBackToItsOwnSizeWithItsChildrenInPlace)
{
    CIMPane* pane = Started(700);
    CPane* close = pane->GetChildByIndex(kCloseButtonIndex);
    ASSERT_NE(close, nullptr);
    // Recorded at full size, as both the tile's scaled position and the restored one are checked
    // against it.
    const PANERECT own = close->GetRect();
    const int width = pane->GetLayer()->GetWidth(), height = pane->GetLayer()->GetHeight();
    // Frames of 50 ms over twice the zoom's time: the graph smooths the
    // frame time, so one long step would not carry the zoom to its end.
    const auto Settle = [&] {
        // Twenty steps of 50 ms make one second, twice the 500 ms of the zoom.
        for (int t = 0; t < 2 * CIMPane::kMoveMs; t += 50)
            clock.Advance(50);
    };
    const auto closeAt = [&] {
        int x = 0, y = 0;
        close->GetPosition(x, y);
        return std::pair {x, y};
    };
    Manager()->ToggleMinimise(700);
    Settle();
    // The tile: three tenths of the window, the button with it.
    EXPECT_EQ(pane->GetLayer()->GetWidth(), static_cast<int>(width * 0.3f));
    // Positions are cut to whole pixels, so an offset of 105 would become 31. Restoring must
    // return to the recorded value and not scale the cut one back up, which would give 103.
    EXPECT_EQ(closeAt(), (std::pair {static_cast<int>(own.left * 0.3f), static_cast<int>(own.top * 0.3f)}));
    EXPECT_FALSE(close->IsInputActive()) << "a tile's children take no clicks";
    Manager()->ToggleMinimise(700);
    Settle();
    EXPECT_EQ(pane->GetLayer()->GetWidth(), width);
    EXPECT_EQ(pane->GetLayer()->GetHeight(), height);
    EXPECT_EQ(closeAt(), (std::pair {own.left, own.top}));
    // Once its zoom has ended (the timer), the button takes clicks again.
    close->OnTimer(kTimerZoom, 0);
    EXPECT_TRUE(close->IsInputActive());
}

// The rows stand in the order of the option's values, so the chosen row is stored as it is: row 2,
// refuse everyone, becomes option 2. Reordering the rows would change what gets saved.
TEST_F(messenger_Windows, ThePermissionMenuWritesTheInviteOption)
{
    CIMPane* pane = Started(700);
    im.inviteOption = 1;
    im.menuAnswer = 2;
    CPane* button = pane->GetChildByIndex(CIMPane::kPermission);
    ASSERT_NE(button, nullptr);
    pm->RouteNotify(button->GetPaneID(), NK_BTN_CLICKED, nullptr, 0);
    ASSERT_EQ(im.menus.size(), 1u);
    EXPECT_EQ(im.menus[0], (std::vector<std::u16string> {u"모두에게 허용", u"친구에게만 허용", u"모두에게 거부"}));
    EXPECT_EQ(im.menuSelected[0], 1) << "the current option selected";
    EXPECT_EQ(im.inviteOption, 2);
}

// The rows follow the delivered set: 0 is the own user, 1 a stranger, 2 a friend. That decides
// between adding and deleting, and leaves the own row without a tooltip and with the information
// entry alone.
TEST_F(messenger_Windows, TheMemberListsMenuAndTooltips)
{
    im.friends[{46041, 46042}] = u"한강";
    CIMPane* pane = Started(700);
    Deliver(pane, MemberSet(700, 1, {Member(kMyUsn, kMyCsn, u"박감독"), Member(kPartnerUsn, kPartnerCsn, u"송재원"),
                                      Member(46041, 46042, u"한강")}));
    CIMPaneUserList* list = pane->Members();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->RowTooltip(0), u"");
    EXPECT_EQ(list->RowTooltip(1), u"유저정보, 친구등록");
    EXPECT_EQ(list->RowTooltip(2), u"유저정보, 친구삭제");
    EXPECT_EQ(list->RowMenu(0), (std::vector<std::u16string> {u"유저정보"}));
    EXPECT_EQ(list->RowMenu(2), (std::vector<std::u16string> {u"유저정보", u"친구삭제"}));
    list->RunEntry(0, u"유저정보");
    EXPECT_EQ(im.ownInfo, 1);
    // For anyone else the information is asked from the server, while the own row opened it
    // through the host without a packet.
    list->RunEntry(1, u"유저정보");
    ASSERT_EQ(Sent(49), 1);
    // The numbers are little-endian: CF B3 is 0xB3CF, 46031, the partner's usn, and D0 B3 is
    // 46032, his csn.
    EXPECT_EQ(LastBody(49), (std::vector<std::uint8_t> {0xCF, 0xB3, 0, 0, 11, 0, 1, 0xD0, 0xB3, 0, 0, 1}));
    list->RunEntry(1, u"친구등록");
    list->RunEntry(2, u"친구삭제");
    EXPECT_EQ(im.added, (std::vector<std::u16string> {u"송재원"}));
    EXPECT_EQ(im.deleted, (std::vector<std::u16string> {u"한강"}));
}

// The same drag object is dropped three times: refused, accepted, then ignored because it is
// marked as handled.
TEST_F(messenger_Windows, ADroppedUserIsInvitedUnlessRestrictedForANonOperator)
{
    CIMPane* pane = Started(700);
    const int invites = Sent(25);
    ZRef<CUserDragData> drag = new CUserDragData(nullptr);
    drag->usn = 46041;
    drag->csn = 46042;
    drag->restricted = true;
    // The pointer is turned into its base type before it becomes an integer, because the receiver
    // casts it back to that type; with another type the address could be off.
    pane->OnChildDropped(nullptr, reinterpret_cast<std::intptr_t>(static_cast<CDragData*>(drag.get())));
    EXPECT_EQ(Sent(25), invites);
    // The first drop was refused without being marked as handled, which is why the same object can
    // be taken now that the user is an operator.
    im.isOperator = true;
    pane->OnChildDropped(nullptr, reinterpret_cast<std::intptr_t>(static_cast<CDragData*>(drag.get())));
    EXPECT_EQ(Sent(25), invites + 1);
    EXPECT_TRUE(drag->handled);
    pane->OnChildDropped(nullptr, reinterpret_cast<std::intptr_t>(static_cast<CDragData*>(drag.get())));
    EXPECT_EQ(Sent(25), invites + 1) << "a handled drop is not taken twice";
}

// The game master's window is kept in gmPane and has no conversation id, so no 27, 28 or 29
// belongs to it; the three values given with the message serve as the reply's address.
TEST_F(messenger_Windows, TheGameMastersWindow)
{
    Manager()->ShowGMMessage(11, 22, 33, u"안내 말씀");
    ASSERT_TRUE(Manager()->gmPane);
    auto* gm = dynamic_cast<CIMPaneGM*>(Manager()->gmPane.get());
    ASSERT_NE(gm, nullptr);
    EXPECT_TRUE(gm->IsVisible());
    EXPECT_EQ(Manager()->panes.GetCount(), 0) << "the GM window is not a conversation";
    // The layout differs from a conversation's: the name, a colon and a newline, then the text
    // indented by one space.
    EXPECT_NE(Shown(gm).find(u" GM :\n 안내 말씀\n"), std::u16string::npos);
    // The reply goes to the GM with his three values and shows at once.
    gm->Input()->SetText(u"네 알겠습니다", 0);
    gm->SendInput();
    ASSERT_EQ(Sent(214), 1);
    CInPacket reply = CInPacket::FromPayload(LastBody(214).data(), LastBody(214).size());
    EXPECT_EQ(reply.ReadU32(), 11u);
    EXPECT_EQ(reply.ReadU32(), 22u);
    EXPECT_EQ(reply.ReadU32(), 33u);
    EXPECT_EQ(ToU16String(reply.ReadString()), u"네 알겠습니다");
    // No answer from the server is delivered here, so the window itself has written the line; in a
    // conversation the own words appear when 31 brings them.
    EXPECT_NE(Shown(gm).find(u" 박감독 :\n 네 알겠습니다\n"), std::u16string::npos);
    // "/close" closes it; no leave goes out.
    Manager()->ShowGMMessage(11, 22, 33, u"/close");
    EXPECT_FALSE(Manager()->gmPane);
    EXPECT_EQ(Sent(29), 0);
}

// Checks that the lobby's calls land in the same manager, and that their arguments arrive in the
// right places.
TEST_F(messenger_Windows, TheScreenBaseReachesTheManagerThroughTheLobbyServices)
{
    CLobbyScreenServices services;
    services.Block(46041);
    EXPECT_TRUE(services.IsBlocked(46041));
    services.AddChatWindow(950);
    ASSERT_NE(Manager()->FindPane(950), nullptr);
    // No answer to the join has been delivered for 950: being shown depends on the acceptance
    // alone.
    services.AcceptChatWindows(950);
    EXPECT_TRUE(Manager()->FindPane(950)->IsVisible());
    // The base hands 263's second value first.
    services.OnGMMessage(22, 11, 33, u"공지");
    auto* gm = dynamic_cast<CIMPaneGM*>(Manager()->gmPane.get());
    ASSERT_NE(gm, nullptr);
    // The call passed 22 and then 11, so the services must swap them. Handing them on unchanged
    // would send replies with the first two values exchanged.
    EXPECT_EQ(gm->gmA, 11u);
    EXPECT_EQ(gm->gmB, 22u);
}

} // namespace
