// The match invitation question on the sample message box: the refusals it
// answers by itself, the busy flag across two questions, the 1:1 accept,
// the join in the channel (53 with the password setting, then 46) and the
// channel move, and the refusal a close sends.
#include "client/screens/rooms/matchinvite.h"
#include "client/bridge/gamecontext.h"

#include "client/data/managers/session.h"
#include "client/net/channelmigration.h"
#include "client/screens/rooms/findmatch.h"
#include "client/screens/lobby/memobox.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/screensettings.h"
#include "tools/testserver/core/fieldreader.h"
#include "client/data/managers/leaguesource.h"
#include "client/handlers/emptystore_test_util.h"
#include "client/screens/rooms/waitingroom.h"
#include "tools/testserver/core/careerbodies.h"

namespace {

// Drives the invitation dialog with scripted answers and checks the messages it sends. This host
// answers from plain fields, and what it does not override falls through to the default host and
// the lobby host behind it. The fixture installs it and resets the busy flag and MoveRooms()
// around each test, because the dialogs share both. Tests open a dialog with Open, press its
// buttons with Click, and read the recorded connection through Answers, SentIds and LastBody.
class CTestInviteHost : public IMatchInviteHost {
public:
    int InvitationOption() override { return option; }
    // Only the usn decides. The default friendUsn of 0 makes inviter 501 a stranger.
    bool IsFriend(std::uint32_t usn, std::uint32_t) override { return usn == friendUsn; }
    // The angle brackets make a missing escape visible: the refusals must carry &lt;나&gt;.
    std::u16string MyNickname() override { return u"<나>"; }
    std::uint32_t CurrentChannel() override { return channel; }
    std::uint32_t CurrentWorldTour() override { return worldTour; }
    bool WorldTourSquadPasses() override { return tourSquad; }
    std::uint8_t WorldTourSeat() override { return 3; }
    bool SquadPassesForMatch() override { return squad; }
    int OpenQuickStart(int mode) override
    {
        // Recording each mode lets a test count how often the popup was asked for, as well as with
        // what.
        quickStarts.push_back(mode);
        return quickStartAnswer;
    }
    std::int32_t LocalAddress() override { return 0x0100007F; }
    bool OwnTeamKeys(std::uint32_t& second, std::uint32_t& first) override
    {
        // Switches to the real lookup for the test that fills the game context itself.
        if (clientsKeys)
            return IMatchInviteHost::OwnTeamKeys(second, first);
        // Two different values, so a join that wrote them in the wrong order would fail the
        // comparison.
        second = 0x2222;
        first = 0x1111;
        return true;
    }
    std::uint32_t OwnTeamSerial() override { return clientsKeys ? IMatchInviteHost::OwnTeamSerial() : 0x1111; }
    // The game context's and the league context's own answers.
    bool clientsKeys = false;
    std::uint8_t GameType() override { return 0; }

    int option = 0;
    // Channel 7 is also the channel of Invitation(), so an accepted question joins directly unless
    // a test changes this field.
    std::uint32_t friendUsn = 0, channel = 7, worldTour = 0;
    bool tourSquad = true, squad = true;
    std::vector<int> quickStarts;
    int quickStartAnswer = 4;
};

// The base case: roomKindText stays 0, so the match is named by its kind and accepting skips the
// contract check. The <b> in the inviter's name shows whether it is escaped in the question and
// sent plain in a packet.
SMatchInvitation Invitation(std::uint32_t kind = 0)
{
    SMatchInvitation i;
    i.inviterUsn = 501;
    i.inviterCsn = 4501;
    i.inviterName = u"보스<b>";
    i.channel = 7;
    i.roomValue = 0x1234;
    i.roomNumber = 42;
    i.roomKind = 0;
    i.setup = 1;
    i.kind = kind;
    return i;
}

// One decoded message 34. hasText separates a packet that ends after the accepted byte from one
// that carries an empty text.
struct SAnswer {
    std::uint8_t kind = 0, accepted = 0;
    std::uint32_t usn = 0, csn = 0;
    bool hasText = false;
    std::u16string text;
};

class invite_Dialog : public LobbySuite {
protected:
    void SetUp() override
    {
        LobbySuite::SetUp();
        // From here on every dialog of the test reads its answers from mi, so a test can change a
        // field between two clicks.
        SetMatchInviteHost(&mi);
        // A flag left over from elsewhere would make the first question refuse itself as busy.
        SetInvitationBusy(false);
        MoveRooms() = SMoveRooms {};
    }
    void TearDown() override
    {
        // Detached here because mi is destroyed with the fixture, and the stored pointer does not
        // keep it alive.
        SetMatchInviteHost(nullptr);
        SetInvitationBusy(false);
        MoveRooms() = SMoveRooms {};
        LobbySuite::TearDown();
    }
    static ZRef<CMatchInviteDialog> Open(SMatchInvitation const& i)
    {
        // The reference held by the test keeps a dialog that closed itself during Create available
        // for the checks.
        ZRef<CMatchInviteDialog> d = new CMatchInviteDialog(i);
        // Creating runs the initial update.
        EXPECT_TRUE(d->Create());
        return d;
    }
    static void Click(CPane* pane, int child)
    {
        // An id with a single index names a direct child, which is what the dialog's handler looks
        // for. The handler is called straight away, so no mouse position or stacking order plays a
        // part.
        ZRef<CPaneID> id = CPaneID::Make({child});
        pane->OnChildBtnClicked(id.get(), 0);
    }
    static std::u16string Text(CPane* d)
    {
        auto* t = dynamic_cast<CTxtCtrl*>(d->GetChildByIndex(kMatchInviteText));
        // The "?" makes a missing text control fail the comparison instead of crashing the test.
        return t ? std::u16string(t->GetText()) : u"?";
    }
    // Decodes the sent messages 34 in sending order and passes over the others. The result covers
    // everything since connection.sent was last cleared, so tests clear it before the step they
    // measure.
    std::vector<SAnswer> Answers() const
    {
        std::vector<SAnswer> out;
        for (auto const& m : connection.sent) {
            if (m.id != kInviteAnswerMessage)
                continue;
            ob2test::Reader r(m.fields);
            SAnswer a;
            EXPECT_TRUE(r.U8(a.kind) && r.U32(a.usn) && r.U32(a.csn) && r.U8(a.accepted));
            // Bytes left after the accepted field can only be the text, and the read below must
            // then use them up.
            a.hasText = !r.AtEnd();
            if (a.hasText) {
                EXPECT_TRUE(r.Str(a.text) && r.AtEnd());
            }
            out.push_back(a);
        }
        return out;
    }
    // Every sent id in order. Comparing the whole list also catches a message that should not have
    // gone out.
    std::vector<WORD> SentIds() const
    {
        std::vector<WORD> out;
        for (auto const& m : connection.sent)
            out.push_back(m.id);
        return out;
    }
    CTestInviteHost mi;
};

TEST(invite_Names, MatchNameByKindAndByRoomKind)
{
    // The first row sets both kind 1 and the flag, and the kind must win. Set-up 4 leaves empty
    // parentheses, and room kind 2 shows that a set-up is ignored outside kind 0. Room kind 5 is
    // the table's empty entry and 9 lies past its end; both give an empty name.
    struct SCase {
        std::uint32_t kind, flag;
        std::uint8_t roomKind, setup;
        std::u16string name;
    } cases[] = {
        {1, 1, 3, 0, u" <font color='red'>월드투어 재대결</font>"},
        {4, 0, 0, 0, u"AFC 챔피언스 리그플레이"},
        {5, 0, 0, 0, u"2010 월드컵 리그플레이"},
        {7, 0, 0, 0, u"클럽 리그투어"},
        {8, 0, 0, 0, u"협동플레이"},
        {0, 0, 6, 0, u"리그플레이"},
        {2, 1, 0, 0, u"단판승부(싱글)"},
        {0, 1, 0, 1, u"단판승부(더블)"},
        {0, 1, 0, 4, u"단판승부()"},
        {0, 1, 2, 1, u"토너먼트8"},
        {0, 1, 5, 0, u""},
        {0, 1, 9, 0, u""},
    };
    for (SCase const& c : cases) {
        SMatchInvitation i;
        i.kind = c.kind;
        i.roomKindText = c.flag;
        i.roomKind = c.roomKind;
        i.setup = c.setup;
        EXPECT_EQ(InvitationMatchName(i), c.name) << c.kind << "/" << c.flag << "/" << int(c.roomKind);
    }
}

// The client's own host compares with the channel the lobby entry stored.
TEST(invite_Host, CurrentChannelIsTheOneTheLobbyEntryStored)
{
    // Null selects the default host, whose own answer is the one under test here.
    SetMatchInviteHost(nullptr);
    // CMyInfo is shared by the whole process, so its channel is put back at the end.
    CMyInfo::SCurrentChannel const kept = CMyInfo::GetInstance()->m_channel;
    // Three different numbers, so reading the wrong field shows: 31 must come back as the id and 6
    // as the kind.
    CMyInfo::GetInstance()->m_channel = {31, 2, 6};
    EXPECT_EQ(MatchInviteHost().CurrentChannel(), 31u);
    EXPECT_EQ(LobbyHost().ChannelKind(), 6);
    CMyInfo::GetInstance()->m_channel = kept;
}

TEST_F(invite_Dialog, RefusalsAnswerAtOnceWithTheEscapedNickname)
{
    // Each row leads to one outcome of InvitationRefusal. In "tour squad short" the tour matches
    // room 42, yet the squad check comes first and refuses. "tour of the room, refuse all" shows
    // that option 2 does not apply to a rematch.
    struct SCase {
        char const* name;
        std::uint32_t kind;
        int option;
        std::uint32_t friendUsn, worldTour;
        bool tourSquad;
        std::u16string refusal; // empty: asked
    } cases[] = {
        {"take all", 0, 0, 0, 0, true, u""},
        {"refuse all", 0, 2, 0, 0, true, u"초대 거부 상태입니다."},
        {"friends only, stranger", 0, 1, 0, 0, true, u"친구만 초대 가능 상태입니다."},
        {"friends only, friend", 0, 1, 501, 0, true, u""},
        {"tour squad short", 1, 0, 0, 42, false, u"뛸 수 있는 선수가 부족하여 월드투어를 할 수 없습니다."},
        {"tour of the room, refuse all", 1, 2, 0, 42, true, u""},
        {"another tour", 1, 0, 0, 9, true, u"이미 다른 월드투어에 참가하고 있습니다."},
        {"no tour", 1, 0, 0, 0, true, u"월드투어 재대결에 응할 수 없습니다."},
    };
    for (SCase const& c : cases) {
        SCOPED_TRACE(c.name);
        // Answers() reads everything recorded, so without this a row would count the refusals of
        // the rows before it.
        connection.sent.clear();
        mi.option = c.option;
        mi.friendUsn = c.friendUsn;
        mi.worldTour = c.worldTour;
        mi.tourSquad = c.tourSquad;
        ZRef<CMatchInviteDialog> d = Open(Invitation(c.kind));
        if (c.refusal.empty()) {
            EXPECT_FALSE(d->Closed());
            EXPECT_TRUE(IsInvitationBusy());
            EXPECT_TRUE(Answers().empty());
            // Releases the busy flag; otherwise the next row would be refused as busy, whatever
            // its own settings.
            d->Close();
            EXPECT_FALSE(IsInvitationBusy());
            continue;
        }
        EXPECT_TRUE(d->Closed());
        EXPECT_FALSE(IsInvitationBusy());
        const std::vector<SAnswer> a = Answers();
        ASSERT_EQ(a.size(), 1u) << "the close sends nothing more";
        // The refusal goes back with the kind and both ids of the inviter from this invitation.
        EXPECT_EQ(a[0].kind, c.kind);
        EXPECT_EQ(a[0].usn, 501u);
        EXPECT_EQ(a[0].csn, 4501u);
        EXPECT_EQ(a[0].accepted, 0);
        // The frame with the nickname is common to all rows and only the ending differs. The tags
        // are the dialog's own markup, while the nickname between them is escaped.
        EXPECT_EQ(a[0].text, u"<font color='blue'>&lt;나&gt;</font> 님께서는 " + c.refusal);
    }
}

TEST_F(invite_Dialog, ASecondQuestionRefusesWhileTheFirstIsOpenAndTheLastCloseClearsTheFlag)
{
    ZRef<CMatchInviteDialog> first = Open(Invitation());
    // The inviter's name is shown as text, not taken as markup.
    EXPECT_EQ(Text(first.get()), u"보스<b> 님이 리그플레이에 초대하셨습니다.\n받아들이시겠습니까?");
    // The room is stored as soon as the question is asked, before any click.
    EXPECT_EQ(MoveRooms().invitation.room, 42u);
    EXPECT_EQ(MoveRooms().invitation.value, 0x1234);
    // Another kind, to show that the busy check does not depend on which match is offered.
    ZRef<CMatchInviteDialog> second = Open(Invitation(4));
    EXPECT_TRUE(second->Closed());
    ASSERT_EQ(Answers().size(), 1u);
    EXPECT_EQ(Answers()[0].text, u"<font color='blue'>&lt;나&gt;</font> 님께서는 다른 초대에 응답중입니다.");
    EXPECT_TRUE(IsInvitationBusy()) << "the first question is still open";
    // Refusing the first: the close sends the refusal and clears the flag.
    Click(first.get(), kMatchInviteRefuse);
    EXPECT_TRUE(first->Closed());
    EXPECT_FALSE(IsInvitationBusy());
    EXPECT_FALSE(MoveRooms().invitation.pending);
    // Entry 0 is the second question's own refusal and entry 1 the one from closing the first,
    // which is why their texts differ.
    ASSERT_EQ(Answers().size(), 2u);
    EXPECT_EQ(Answers()[1].accepted, 0);
    EXPECT_EQ(Answers()[1].text, u"<font color='blue'>&lt;나&gt;</font> 님께서 초대를 거절하셨습니다.");
}

TEST_F(invite_Dialog, AChallengeAcceptedSends83And32Only)
{
    // With roomKindText set to 1 below, the challenge also has to pass the contract check before
    // it is answered.
    SMatchInvitation i = Invitation(2);
    i.roomKindText = 1;
    ZRef<CMatchInviteDialog> d = Open(i);
    connection.sent.clear();
    Click(d.get(), kMatchInviteAccept);
    EXPECT_TRUE(d->Closed());
    // The exact list proves that the close adds no message 34 after the challenge's own answer.
    EXPECT_EQ(SentIds(), (std::vector<WORD> {83, kChallengeAnswerMessage}));
    const std::vector<std::uint8_t> body = LastBody(kChallengeAnswerMessage);
    ob2test::Reader r(body);
    std::uint32_t usn = 0, csn = 0;
    std::u16string name, text = u"?";
    std::uint8_t accepted = 0;
    // The trailing AtEnd makes this a check of the full layout: usn, csn, name, accepted byte,
    // text.
    EXPECT_TRUE(r.U32(usn) && r.U32(csn) && r.Str(name) && r.U8(accepted) && r.Str(text) && r.AtEnd());
    EXPECT_EQ(usn, 501u);
    EXPECT_EQ(csn, 4501u);
    // The packet carries the plain name; escaping applies only to what is shown as markup.
    EXPECT_EQ(name, u"보스<b>");
    EXPECT_EQ(accepted, 1);
    // Unlike an acceptance through 34, this message always has its text field, here an empty one.
    // The "?" it started with shows that it was really read.
    EXPECT_EQ(text, u"");
    EXPECT_FALSE(IsInvitationBusy());
    EXPECT_FALSE(MoveRooms().invitation.pending) << "no room waits for a re-login";
}

TEST_F(invite_Dialog, AJoinInTheChannelCarriesThePasswordSettingAndEndsOn46)
{
    ScreenSettings().autoRoomPassword = u"passwordsetting";
    ZRef<CMatchInviteDialog> d = Open(Invitation(7));
    connection.sent.clear();
    Click(d.get(), kMatchInviteAccept);
    // Changed after the click, so the password checked below shows that the setting was read while
    // the join was being built.
    ScreenSettings().autoRoomPassword = u"vtaqnxkLpuowjsy";
    EXPECT_FALSE(d->Closed()) << "the dialog waits for the join's answer";
    EXPECT_EQ(SentIds(), (std::vector<WORD> {83, kInviteAnswerMessage, kJoinRoomMessage}));
    const std::vector<SAnswer> a = Answers();
    ASSERT_EQ(a.size(), 1u);
    EXPECT_EQ(a[0].accepted, 1);
    // An acceptance ends after its accepted byte.
    EXPECT_FALSE(a[0].hasText);
    const std::vector<std::uint8_t> body = LastBody(kJoinRoomMessage);
    ob2test::Reader r(body);
    std::uint32_t room = 0, address = 0, constant = 0, second = 0, first = 0;
    // The fields expected to be 0 start at 9 and the others at 0, so a value that was never read
    // cannot pass as correct.
    std::uint8_t tour = 9, seatMode = 0, setup = 0, kind = 9, seat = 0, reserved = 9;
    std::uint16_t value = 0;
    std::u16string password;
    // Reads the join in its sending order, and AtEnd fails if a field is added without this test
    // being changed.
    ASSERT_TRUE(r.U32(room) && r.U8(tour) && r.U8(seatMode) && r.U8(setup) && r.U8(kind) && r.U8(seat) &&
                r.U32(address) && r.U16(value) && r.Str(password) && r.U8(reserved) && r.U32(constant) &&
                r.U32(second) && r.U32(first) && r.AtEnd());
    EXPECT_EQ(room, 42u);
    EXPECT_EQ(tour, 0);
    // 255 and the seat byte kAnySeat belong to a join outside a world tour.
    EXPECT_EQ(seatMode, 255);
    EXPECT_EQ(setup, 1);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(seat, kAnySeat);
    EXPECT_EQ(address, 0x0100007Fu);
    EXPECT_EQ(value, 0x1234);
    EXPECT_EQ(password, u"passwordsetting");
    EXPECT_EQ(reserved, 0);
    EXPECT_EQ(constant, 8u);
    EXPECT_EQ(second, 0x2222u);
    EXPECT_EQ(first, 0x1111u);
    // The join has gone out from here, so nothing may be left for a later re-login to join again.
    EXPECT_FALSE(MoveRooms().invitation.pending);
    EXPECT_EQ(Text(d.get()), u"입장하고 있습니다...");
    EXPECT_FALSE(d->GetChildByIndex(kMatchInviteAccept)->IsVisible());
    EXPECT_FALSE(d->GetChildByIndex(kMatchInviteRefuse)->IsVisible());
    // The join's answer: 89 {1}, closed, no refusal after it.
    CSendPacket reply(kJoinRoomReply);
    reply.WriteU8(0);
    CInPacket in = Incoming(reply);
    // Handed to the dialog directly; 1 means that it took the reply as its own.
    EXPECT_EQ(d->OnPacket(kJoinRoomReply, in), 1);
    EXPECT_TRUE(d->Closed());
    EXPECT_EQ(LastBody(89), (std::vector<std::uint8_t> {1}));
    // Still the one acceptance from before: the close after 46 added no refusal.
    EXPECT_EQ(Answers().size(), 1u);
    EXPECT_FALSE(IsInvitationBusy());
}

// The join's answer reaches the room switch first, which closes the
// question: in the room it asked for, that is the answer, not a refusal.
TEST_F(invite_Dialog, ClosedByTheSwitchToTheJoinedRoomItIsNoRefusal)
{
    // No room at first, so the number set after the click is what marks the arrival.
    CGameContext::GetInstance()->roomNumber = 0;
    ZRef<CMatchInviteDialog> d = Open(Invitation(7));
    Click(d.get(), kMatchInviteAccept);
    connection.sent.clear();
    // Stands in for the room switch: 42 is the room the join went out for, which OnClose compares
    // with its own record.
    CGameContext::GetInstance()->roomNumber = 42;
    d->Close();
    // Put back before the checks, since the game context outlives this test.
    CGameContext::GetInstance()->roomNumber = 0;
    EXPECT_TRUE(Answers().empty());
    // The close sends the same 89 that the reply would have led to.
    EXPECT_EQ(LastBody(89), (std::vector<std::uint8_t> {1}));
    EXPECT_FALSE(IsInvitationBusy());
}

TEST_F(invite_Dialog, AnotherChannelHandsTheJoinToTheChannelMove)
{
    // Differs from the invitation's channel 7, which is what selects the channel move.
    mi.channel = 3;
    // The recorded move is shared state; it is emptied before and after so that this test sees
    // only its own.
    PendingChannelMove() = {};
    ZRef<CMatchInviteDialog> d = Open(Invitation());
    connection.sent.clear();
    Click(d.get(), kMatchInviteAccept);
    EXPECT_EQ(Sent(kJoinRoomMessage), 0);
    ASSERT_EQ(host.returnTargets.size(), 1u);
    // The target pairs the invitation's channel with the team serial, here the test host's 0x1111.
    EXPECT_EQ(host.returnTargets[0], (std::pair<int, int> {7, 0x1111}));
    d->Close();
    EXPECT_TRUE(MoveRooms().invitation.pending) << "the re-login sends the join";
    EXPECT_EQ(MoveRooms().invitation.room, 42u);
    EXPECT_EQ(PendingChannelMove().channel, 3) << "the room's leave moves back to the channel left";
    PendingChannelMove() = {};
}

// The client's own answers: the join ends with the own team record's team
// id and squad kind (0 and 0 without one), the channel move carries the
// league context's team serial, and a join clears the flag that the last
// room's ready time-out left.
TEST_F(invite_Dialog, TheJoinCarriesTheOwnTeamRecordAndTheMoveTheTeamSerial)
{
    // Lets the team keys and the team serial come from the client's own records, while channel and
    // squad answers stay scripted.
    mi.clientsKeys = true;
    CGameContext& ctx = *CGameContext::GetInstance();
    // The reference keeps the earlier team alive while the test replaces it, and it is put back
    // after the joins.
    const ZRef<INSTANTTEAM> kept = ctx.ownTeam;
    ctx.ownTeam = new INSTANTTEAM();
    // OwnerId is 9 so that it would stand out if it were sent: the join must end with 111685 and
    // 3, the team id first.
    ctx.ownTeam->OwnerId = 9;
    ctx.ownTeam->SquadKind = 3;
    ctx.ownTeam->TeamId = 111685;
    const auto tail = [this] {
        const std::vector<std::uint8_t> body = LastBody(kJoinRoomMessage);
        // The two keys are the last two 32-bit fields, so the final 8 bytes hold both, whatever
        // the length of the password before them.
        const std::vector<std::uint8_t> last(body.end() - 8, body.end());
        ob2test::Reader r(last);
        std::uint32_t second = 0, first = 0;
        EXPECT_TRUE(r.U32(second) && r.U32(first));
        return std::pair<std::uint32_t, std::uint32_t> {second, first};
    };
    // Raised before the join, so that finding it lowered afterwards can only be the join's doing.
    MarkRemovedForWaiting();
    ZRef<CMatchInviteDialog> d = Open(Invitation(7));
    Click(d.get(), kMatchInviteAccept);
    EXPECT_EQ(tail(), (std::pair<std::uint32_t, std::uint32_t> {111685, 3}));
    EXPECT_FALSE(TakeRemovedForWaiting()) << "the join cleared it";
    // The next question would be refused as busy if this one stayed open.
    d->Close();
    // Without a team record the lookup fails, and the join must then carry 0 and 0.
    ctx.ownTeam = nullptr;
    d = Open(Invitation(7));
    Click(d.get(), kMatchInviteAccept);
    EXPECT_EQ(tail(), (std::pair<std::uint32_t, std::uint32_t> {0, 0}));
    d->Close();
    ctx.ownTeam = kept;

    // Declared before the source that uses it, so it is destroyed after it.
    std::unique_ptr<COBPermanentData> store = MakeEmptyStaticData();
    CLeagueContextSource source(store.get(), [] { return false; });
    ob2test::LeagueContextData league;
    // The serial that must turn up in the return target further down.
    league.csn = 5001;
    const ob2test::Bytes body = ob2test::WriteLeagueContext(league);
    CInPacket in = CInPacket::FromPayload(body.data(), body.size());
    ASSERT_TRUE(source.ReadAndCheck(in));
    ILeagueContextSource* previous = CMyInfo::GetInstance()->m_league;
    // A plain pointer to a local object: it has to be replaced again before this test returns.
    CMyInfo::GetInstance()->m_league = &source;
    // Moves the user away from the invitation's channel 7, because only the channel move carries
    // the team serial.
    mi.channel = 3;
    PendingChannelMove() = {};
    host.returnTargets.clear();
    d = Open(Invitation());
    Click(d.get(), kMatchInviteAccept);
    ASSERT_EQ(host.returnTargets.size(), 1u);
    EXPECT_EQ(host.returnTargets[0], (std::pair<int, int> {7, 5001}));
    d->Close();
    CMyInfo::GetInstance()->m_league = previous;
    PendingChannelMove() = {};
}

TEST_F(invite_Dialog, AcceptChecksAndTheCloseBeforeTheAnswer)
{
    // The pending-invitation check answering 0 does nothing.
    host.invites = 0;
    ZRef<CMatchInviteDialog> d = Open(Invitation());
    connection.sent.clear();
    Click(d.get(), kMatchInviteAccept);
    EXPECT_TRUE(connection.sent.empty());
    EXPECT_FALSE(d->Closed());
    // Closes the open question so that the next one is asked and not refused as busy.
    d->Close();
    host.invites = 1;
    // The contract check answering 4 closes, and the close refuses.
    SMatchInvitation i = Invitation();
    // Without this the contract check is skipped and its answer of 4 would have no effect.
    i.roomKindText = 1;
    host.contracts = 4;
    d = Open(i);
    connection.sent.clear();
    Click(d.get(), kMatchInviteAccept);
    EXPECT_TRUE(d->Closed());
    ASSERT_EQ(Answers().size(), 1u);
    // The refusal comes from the close, as the answer was still pending.
    EXPECT_EQ(Answers()[0].accepted, 0);
    host.contracts = 1;
    // A co-op invitation whose squad falls short opens the quick start and
    // keeps the question.
    host.features[38] = 1;
    // The quick start needs all three: kind 7 or 8, feature 38 on, and a squad that falls short.
    mi.squad = false;
    d = Open(Invitation(8));
    connection.sent.clear();
    Click(d.get(), kMatchInviteAccept);
    EXPECT_EQ(mi.quickStarts, (std::vector<int> {0}));
    EXPECT_FALSE(d->Closed());
    EXPECT_TRUE(connection.sent.empty());
    // Also when the quick start reports its squad made: nothing is joined.
    mi.quickStartAnswer = 1;
    Click(d.get(), kMatchInviteAccept);
    // The second click runs the checks afresh and opens the popup again, because the squad check
    // still fails; the popup's answer of 1 is not used as leave to join.
    EXPECT_EQ(mi.quickStarts, (std::vector<int> {0, 0}));
    EXPECT_FALSE(d->Closed());
    EXPECT_TRUE(connection.sent.empty());
    d->Close();
    // Accepted but closed before the join's answer: the refusal follows.
    mi.squad = true;
    // Room 0 is not the 42 the join asked for, so the close counts as a refusal and not as an
    // arrival.
    CGameContext::GetInstance()->roomNumber = 0;
    d = Open(Invitation());
    Click(d.get(), kMatchInviteAccept);
    // Drops the acceptance already sent, leaving only what the close sends.
    connection.sent.clear();
    d->Close();
    ASSERT_EQ(Answers().size(), 1u);
    EXPECT_EQ(Answers()[0].accepted, 0);
}

} // namespace

// The second value of the dialog's layout base is the layer depth (2), the
// same as the memo popups': of two popups at one depth under the root the
// one opened later is drawn above, so the question stands above a memo read
// before it and below one opened after it.
TEST_F(invite_Dialog, OpensAtLayerDepthTwoAndStacksByOpeningOrderWithTheMemoPopups)
{
    CPane* root = CPaneMan::PublishedRoot();
    ASSERT_NE(root, nullptr);
    // Gives a pane's index among the root's children, or -1 when it is not there. A higher index
    // is drawn later, and so above.
    auto place = [root](CPane* p) {
        auto const& c = root->Children();
        for (size_t i = 0; i < c.size(); ++i)
            if (c[i].get() == p)
                return static_cast<int>(i);
        return -1;
    };
    ZRef<CMemoReceivePopup> before = new CMemoReceivePopup();
    ASSERT_TRUE(before->Create());
    ZRef<CMatchInviteDialog> d = Open(Invitation());
    ASSERT_FALSE(d->Closed());
    ASSERT_NE(d->GetLayer(), nullptr);
    EXPECT_EQ(d->GetLayer()->GetDepth(), 2);
    // Equal depths are what makes the opening order decide; at different depths the comparison of
    // positions would prove nothing about it.
    EXPECT_EQ(d->GetLayer()->GetDepth(), before->GetLayer()->GetDepth());
    EXPECT_GT(place(d.get()), place(before.get())) << "the question is drawn above the memo read before it";
    ZRef<CMemoReceivePopup> after = new CMemoReceivePopup();
    ASSERT_TRUE(after->Create());
    EXPECT_GT(place(after.get()), place(d.get()));
    // Closed from the top down. The ZRefs above still hold all three, so the plain pointers stay
    // valid through the loop, and closing the question releases the busy flag.
    for (CPane* p : {static_cast<CPane*>(after.get()), static_cast<CPane*>(d.get()), static_cast<CPane*>(before.get())})
        p->Close();
}
