// The user lists on the sample layouts: the record's writer against a body
// of Python's struct, the channel page (48 and 45 with their keys, 40 with
// surplus and truncated records), the friends sorted by wins, the row's
// fills and colours, the short profile shared by a user's rows, no refill
// for an identical record, and the double click's 49.
#include "client/screens/results/userlists.h"

#include "client/data/managers/friendstore.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/myinfoseams_test_support.h"
#include "client/data/managers/session.h"
#include "client/net/packet.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/common/dragpane.h"
#include "client/ui/common/panesearch.h"
#include "client/screens/afc/afclobby.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/screens/lobby/home/lobbyservices.h"
#include "client/screens/lobby/home/multiplay.h"
#include "client/data/managers/clubmanager.h"
#include "client/ui/common/modal_test_support.h"
#include "client/screens/quests/quest_test_support.h"
#include "client/ui/controls/fontctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/screens/rooms/waitingroom.h"
#include "client/screens/rooms/waitingroomseats.h"
#include "platform/msgbox/msgbox.h"
#include "platform/testing/tempname.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

// Two users as Python's struct writes a reply 40's records: the 26 fields
// of each, strings as a u16 count of UTF-16 units.
constexpr char kPythonRecords[] = R"PY(
import struct, sys
def s(t):
    b = t.encode('utf-16-le')
    return struct.pack('<H', len(b) // 2) + b
def tally(w, l):
    return struct.pack('<4I', w, l, 0, 0) + bytes(5 * 36)
def user(serial, no, exp, name, loc, points, rank, tier, state, wins, losses, op):
    return (struct.pack('<3I', serial, no, exp) + s(name) + s(loc) + struct.pack('<I3B', points, 1, 0, 0)
            + struct.pack('<ii2I', rank, 0, 0, 0) + s('') + struct.pack('<2IBIiIBi', 0, 0, state, 0, tier, 0, 0, 0)
            + s('') + tally(wins, losses) + struct.pack('<B', op) + bytes(9 * 8))
body = struct.pack('<IHHB', 2, 3, 1, 2)
body += user(2002, 5002, 400, '이감독', '로비', 14000, 12, 1, 0, 0, 0, 0)
body += user(2003, 5003, 900, '최감독', '게임중', 13999, -1, 3, 2, 3, 1, 1)
body += struct.pack('<B', 0)
sys.stdout.buffer.write(body)
)PY";

// Runs the script above with python3 and returns what it printed, so the expected layout comes
// from struct's packing rather than from the code under test. The result is a page: nine header
// bytes (u32 2, u16 3, u16 1, u8 2), two records and a closing byte. The tests that call it need
// python3 on the path.
std::vector<std::uint8_t> PythonBody()
{
    const std::filesystem::path script = UniqueTempPath("userlist", ".py"), out = UniqueTempPath("userlist", ".bin");
    // The stream is a temporary, so it is flushed and closed at the end of this statement. A named
    // stream would still be open, perhaps unflushed, when python3 reads the script below.
    std::ofstream(script) << kPythonRecords;
    const std::string command = "python3 " + script.string() + " > " + out.string();
    // A function that returns a value cannot use ASSERT, so a failed run is recorded here and the
    // function goes on to read whatever the output file holds.
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::ifstream f(out, std::ios::binary);
    // Stream-buffer iterators hand over the raw bytes; formatted reading would skip those that
    // look like white space.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)), {});
    std::filesystem::remove(script);
    std::filesystem::remove(out);
    return bytes;
}

// Builds an incoming message from a bare body. CSendPacket puts the two-byte id in front, and the
// reader is moved past it because OnPacket takes the id as its own argument and reads from the
// body on.
CInPacket Message(WORD id, std::vector<std::uint8_t> const& body)
{
    CSendPacket p(id);
    p.WriteBytes(body.data(), static_cast<std::uint32_t>(body.size()));
    CInPacket in(p);
    in.ReadU16();
    return in;
}

// Opens the user list popup for each test and keeps its panel at hand. The tests put messages,
// clicks and records into the panel directly, then read the lists' rows or the requests the suite
// has recorded. Lists are numbered by tab: 0 channel, 1 friends, 2 fellowship, 3 club.
class userlists_Panel : public LobbySuite {
protected:
    void SetUp() override
    {
        // The suite's host has to exist before the feature can be set, and the feature is set
        // before the popup is built. Opening the popup already sends one page request, which some
        // tests count.
        LobbySuite::SetUp();
        host.features[kShortProfileFeature] = 1;
        popup = OpenUserListPopup();
        ASSERT_NE(popup, nullptr);
        panel = popup->Panel();
        ASSERT_NE(panel, nullptr);
    }
    void TearDown() override
    {
        // Friends and open short profiles are kept outside the popup and would carry over into the
        // next test, so both are emptied before the suite is taken down.
        FriendStore().Friends().RemoveAll();
        ClearShortProfileStates();
        LobbySuite::TearDown();
    }
    // The cast gives null when child r of the list is no user row. Callers use the result
    // unchecked, so a list must be filled up to r first.
    PUserListItem* Row(int tab, int r) { return dynamic_cast<PUserListItem*>(panel->List(tab)->GetChildByIndex(r)); }
    // Calls the panel's handler with a one-step child path, as if that direct child had been
    // pressed; a nested button needs the longer path, such as {pager, 0}.
    void Click(int child) { panel->OnChildBtnClicked(CPaneID::Make({child}), 0); }
    // Gives 0 when the child is not a font control, so a wrong child index shows up as a failed
    // comparison and not as a null access.
    static std::uint32_t Colour(CPane* row, int child)
    {
        auto* f = dynamic_cast<CFontCtrl*>(row->GetChildByIndex(child));
        return f ? f->m_fontColor : 0;
    }

    // This reference keeps the popup alive for the test, also after it has been closed. The panel
    // below is a plain pointer into it and must not be used once the popup is gone.
    ZRef<CUserListPopup> popup;
    PUserTrans* panel = nullptr;
};

// Opens a second popup through the registered dialog name and compares it with the fixture's own,
// which was opened without an anchor and reports -1.
TEST_F(userlists_Panel, TheUserPopupsOpeningLaysTheCloseButtonOutOnChildZero)
{
    RegisterUserLists();
    EXPECT_EQ(popup->CloseAnchor(), -1) << "opened directly: the whole popup";
    // The main bar's user popup asks for the list with the anchor 0.
    ASSERT_TRUE(OpenRegisteredDialog({"CUserListPopup", {0}, {}}));
    // Two popups are open at this point. The search has to return the upper, new one, which the
    // comparison with the fixture's popup confirms.
    auto* opened = FindTopmost<CUserListPopup>(CPaneMan::PublishedRoot(), true);
    ASSERT_NE(opened, nullptr);
    ASSERT_NE(opened, popup);
    EXPECT_EQ(opened->CloseAnchor(), 0);
    ASSERT_NE(opened->CloseButton(), nullptr);
    // RegisterUserLists sets up both the dialog opener and the lobby's panel creator. They are
    // global, so both are taken back to keep later tests from meeting them.
    RegisterDialogOpener("CUserListPopup", {});
    SetLobbyUserPanelCreator(nullptr);
}

// Follows one page through the panel: the request sent at opening, the header, the texts and
// colours of both rows, and last the first record written out again.
TEST_F(userlists_Panel, ThePageIsAskedAndPythonsBodyFillsTheChannelTab)
{
    ASSERT_EQ(Sent(kChannelUserPageRequest), 1);
    // One byte 1, then the page number as a little-endian u16, here page 0.
    EXPECT_EQ(LastBody(kChannelUserPageRequest), (std::vector<std::uint8_t> {1, 0, 0}));
    const std::vector<std::uint8_t> body = PythonBody();
    CInPacket in = Message(kChannelUserPage, body);
    EXPECT_EQ(panel->OnPacket(kChannelUserPage, in), 1);
    // The header's u16 values 3 and 1 are the page count and the current page, counted from zero.
    // The u32 2 before them is neither.
    EXPECT_EQ(panel->PageCount(), 3);
    EXPECT_EQ(panel->Page(), 1);
    ASSERT_EQ(panel->List(0)->ItemCount(), 2);
    PUserListItem* first = Row(0, 0);
    EXPECT_EQ(first->User().name, u"이감독");
    EXPECT_EQ(ChildText(first, PUserListItem::kLocation), u"로비");
    EXPECT_EQ(ChildText(first, PUserListItem::kRank), u"12");
    EXPECT_EQ(ChildText(first, PUserListItem::kPoints), u"14000");
    EXPECT_EQ(Colour(first, PUserListItem::kPoints), 0xffdd2217u) << "14000 points are red";
    PUserListItem* second = Row(0, 1);
    EXPECT_EQ(ChildText(second, PUserListItem::kRank), u"") << "no rank";
    // The points' colour is set on this row even though the row hides its points, as the
    // visibility check below shows.
    EXPECT_EQ(Colour(second, PUserListItem::kPoints), 0xffb8b8b8u) << "an operator's points";
    // Wins and losses are the first two numbers of the record's tally: tally(3, 1) in the script
    // gives this text.
    EXPECT_EQ(ChildText(second, PUserListItem::kRecord), u"3승 1패");
    EXPECT_FALSE(second->GetChildByIndex(PUserListItem::kPoints)->IsVisible()) << "a friend's row";
    EXPECT_EQ(second->GetChildByIndex(PUserListItem::kOnline)->GetLastImagePath(), u"accomplishments\\_friends06.tga");

    // The writer gives back the very bytes the first record came in (after
    // the page's nine header bytes).
    SUserListItem u = panel->List(0)->Items()[0]->user;
    CSendPacket written(0);
    WriteUserListItem(u, written);
    // The length includes the two id bytes that CSendPacket starts with. For this record the
    // script packs 348 bytes, among them 196 for the tally and 72 for the closing numbers.
    const std::size_t n = written.GetLength() - 2;
    // Has to be fatal: the iterators below would run past the end of the body if the writer
    // produced more bytes than Python did.
    ASSERT_GE(body.size(), 9 + n);
    EXPECT_EQ(std::vector<std::uint8_t>(written.GetPayload() + 2, written.GetPayload() + written.GetLength()),
              std::vector<std::uint8_t>(body.begin() + 9, body.begin() + 9 + static_cast<std::ptrdiff_t>(n)));
}

// Sends ten complete records, then the same page cut short, and expects the first ten's leading
// rows to remain in place after both.
TEST_F(userlists_Panel, SurplusRecordsAreDroppedAndATruncatedPageKeepsTheLastOne)
{
    CSendPacket page(kChannelUserPage);
    // The same nine-byte header as in the script: total users, page count, page number and the
    // number of records that follow.
    page.WriteU32(10);
    page.WriteU16(1);
    page.WriteU16(0);
    page.WriteU8(10);
    for (int i = 0; i < 10; ++i) {
        SUserListItem u;
        // Serials run from 3000 to 3009, so the first row can be recognised by 3000 after the
        // second message.
        u.serial = 3000 + i;
        u.userNo = 6000 + i;
        u.name = u"사용자";
        WriteUserListItem(u, page);
    }
    // The closing byte belongs to the page; a record is followed directly by the next one or by
    // this byte.
    page.WriteU8(1);
    CInPacket in = Incoming(page);
    panel->OnPacket(kChannelUserPage, in);
    EXPECT_EQ(panel->List(0)->ItemCount(), kUserListRows) << "only as many as the list has rows";
    EXPECT_FALSE(panel->GetChildByIndex(PUserTrans::kChannelPager)->GetChildByIndex(2)->IsVisible())
        << "one page: no page text";

    // Starts after the id, since Message writes its own, and drops the last 40 bytes. These are
    // the closing byte and 39 bytes of the tenth record, so the cut falls inside that record's
    // final 72 bytes of numbers.
    std::vector<std::uint8_t> cut(page.GetPayload() + 2, page.GetPayload() + page.GetLength() - 40);
    CInPacket truncated = Message(kChannelUserPage, cut);
    panel->OnPacket(kChannelUserPage, truncated);
    EXPECT_EQ(panel->List(0)->ItemCount(), kUserListRows);
    EXPECT_EQ(Row(0, 0)->User().serial, 3000u) << "the last page stays";
}

// Presses the column buttons in a fixed order and checks the key each press sends. The order
// matters, because a second press on the same column turns the direction and so depends on the
// press before it.
TEST_F(userlists_Panel, ColumnButtonsSendTheServerKeysOnTheChannelTabOnly)
{
    struct Step {
        // Buttons 1, 3 and 4 are pressed twice and give two keys each. Button 4 begins with its
        // higher key, 2 and then 1, while 1 and 3 begin with the lower one: 3 then 4, 7 then 8.
        int button;
        std::uint8_t key;
    } const steps[] = {{4, 2}, {4, 1}, {1, 3}, {1, 4}, {2, 5}, {3, 7}, {3, 8}};
    for (Step const& s : steps) {
        Click(s.button);
        EXPECT_EQ(LastBody(kChannelUserSortRequest), (std::vector<std::uint8_t> {s.key})) << s.button;
    }
    // Counting before and after shows that nothing was sent; LastBody alone would still return the
    // body of the last successful press.
    const int sorts = Sent(kChannelUserSortRequest);
    Click(PUserTrans::kLocationColumn);
    EXPECT_EQ(Sent(kChannelUserSortRequest), sorts) << "the location column does nothing here";
    panel->ShowTab(1);
    Click(1);
    EXPECT_EQ(Sent(kChannelUserSortRequest), sorts) << "the friends are sorted at home";
    // Previous on page 0 asks for page 0 again.
    const int pages = Sent(kChannelUserPageRequest);
    // Child 0 of the pager is its previous button. At page 0 the number does not go below zero,
    // which in the u16 would turn into 65535, and the request is still sent.
    panel->OnChildBtnClicked(CPaneID::Make({PUserTrans::kChannelPager, 0}), 0);
    EXPECT_EQ(Sent(kChannelUserPageRequest), pages + 1);
    EXPECT_EQ(LastBody(kChannelUserPageRequest), (std::vector<std::uint8_t> {1, 0, 0}));
}

// The add-friend button asks for a name and sends the friend request (22,
// {1, the name}); the server's answer (22) refills the friends list.
TEST_F(userlists_Panel, TheAddFriendButtonAsksForANameAndSendsTheRequest)
{
    // Stands in for the prompt and message boxes: typed is what the prompt returns, while asked
    // and shown collect the texts that were put to the user.
    CPromptedUserState user;
    STypedPrompts& seams = user.prompts;
    // What the client sends outside a pane, straight to the connection.
    std::vector<std::vector<std::uint8_t>>& requests = user.requests;
    panel->ShowTab(1);
    EXPECT_TRUE(panel->GetChildByIndex(PUserTrans::kAddFriend)->IsVisible());
    // The blanks around the name check the trimming: the request below counts three UTF-16 units,
    // not five.
    seams.typed = u" 정감독 ";
    Click(PUserTrans::kAddFriend);
    EXPECT_EQ(seams.asked, std::vector<std::u16string> {u"친구로 등록할 아이디를 입력하세요."});
    ASSERT_EQ(requests.size(), 1u);
    // These are whole messages, so unlike with LastBody the id comes first, as 22, 0. The name
    // follows in little-endian units: 0x15, 0xC8 is U+C815.
    EXPECT_EQ(requests[0], (std::vector<std::uint8_t> {22, 0, 1, 3, 0, 0x15, 0xC8, 0x10, 0xAC, 0xC5, 0xB3}))
        << "22: u8 1, the trimmed name as a u16 count and UTF-16";
    // An empty name brings up a message box and sends nothing, so the number of requests stays at
    // one.
    seams.typed = u"";
    Click(PUserTrans::kAddFriend);
    EXPECT_EQ(seams.shown, std::vector<std::u16string> {u"잘못된 친구 이름 입니다."});
    EXPECT_EQ(requests.size(), 1u);
    // The answer below carries two numbers and no name. The friend must therefore be in the store
    // before it arrives, as the refill takes the row from there.
    AddTestFriend(2004, 5004, 1, u"", u"정감독");
    CSendPacket answer(CMyInfo::kFriendRequestMessage);
    answer.WriteU32(2004);
    answer.WriteU32(5004);
    CInPacket in(answer);
    in.ReadU16();
    EXPECT_EQ(panel->OnPacket(CMyInfo::kFriendRequestMessage, in), 1);
    EXPECT_EQ(panel->List(1)->ItemCount(), 1) << "the answer refilled the friends list";
}

// Checks the friends list's order and then that a message for the channel tab also reaches the
// friends: user 2002 is on Python's page and in the store.
TEST_F(userlists_Panel, FriendsByWinsAndAChannelPageBringsTheirProfileText)
{
    AddTestFriend(2002, 5002, 1, u"로비", u"이감독");
    AddTestFriend(2004, 5004, 1, u"", u"정감독");
    // The tally's kind0Count is the number of wins the list sorts by. User 2004 has 9 against 2,
    // so he moves ahead of 2002 although he was added later.
    FriendStore().Find(2004, 5004)->display.tally.kind0Count = 9;
    FriendStore().Find(2002, 5002)->display.tally.kind0Count = 2;
    panel->RefillFriends();
    ASSERT_EQ(panel->List(1)->ItemCount(), 2);
    EXPECT_EQ(panel->List(1)->Items()[0]->user.name, u"정감독") << "most wins first";
    EXPECT_EQ(Row(1, 0)->GetChildByIndex(PUserListItem::kOnline)->GetLastImagePath(),
              u"accomplishments\\_friends02.tga") << "offline";
    const std::vector<std::uint8_t> body = PythonBody();
    // No refill is asked for after this message. Handling the page must itself carry the profile
    // text into the friend's record and into his row, which is the second one with its two wins.
    CInPacket in = Message(kChannelUserPage, body);
    panel->OnPacket(kChannelUserPage, in);
    EXPECT_EQ(panel->List(1)->Items()[1]->user.profileText, u"") << "the page's own (empty) profile text";
    EXPECT_EQ(ToU16String(FriendStore().Find(2002, 5002)->team.text), u"");
}

// Gives each source value a different number, so that two fields swapped while copying into the
// row's record would show.
TEST_F(userlists_Panel, AFriendsRowTakesTheFriendRecordsSevenNumbersAndAClubRowTheMembersScores)
{
    AddTestFriend(2002, 5002, 1, u"로비", u"이감독");
    AddTestFriend(2004, 5004, 1, u"", u"정감독");
    OBMyFriend& sent = FriendStore().Find(2002, 5002)->display;
    // The position decides the meaning: 0 points, 1 world-tour rank, 2 badge code, 3 badge back, 4
    // badge mark, 5 extra value, 6 extra limit.
    const std::int32_t values[7] = {14500, 12, 1000, 3, 5, 70, 9};
    std::copy(std::begin(values), std::end(values), sent.values);
    // One win puts this friend in front of the untouched second one, so the indices 0 and 1 below
    // are settled by the sort.
    sent.tally.kind0Count = 1;
    panel->RefillFriends();
    ASSERT_EQ(panel->List(1)->ItemCount(), 2);
    SUserListItem const& u = panel->List(1)->Items()[0]->user;
    ASSERT_EQ(u.name, u"이감독");
    EXPECT_EQ(u.points, 14500u);
    EXPECT_EQ(u.worldTourRank, 12);
    EXPECT_EQ(u.badgeCode, 1000);
    EXPECT_EQ(u.badgeBack, 3u);
    EXPECT_EQ(u.badgeMark, 5u);
    EXPECT_EQ(u.extraValue, 70u);
    EXPECT_EQ(u.extraLimit, 9u);
    SUserListItem const& fresh = panel->List(1)->Items()[1]->user;
    EXPECT_EQ(fresh.worldTourRank, -1) << "a fresh entry is not ranked";
    EXPECT_EQ(fresh.badgeCode, -1) << "and draws no badge";

    CClubManager_Client& club = *CClubManager_Client::GetInstance();
    // The club part needs the switch, a club id other than 0 and the own grade and state in place
    // before the list is refilled.
    host.features[26] = 1;
    club.SetMyClubId(77);
    club.SetMyGrade(3, false);
    club.SetMyState(2, false);
    Club::SClubMemberInfo m;
    // head[1] and head[2] hold the serial and the user number, in the same roles as in the other
    // lists' records.
    m.head[1] = 3001, m.head[2] = 6001, m.head[3] = 800;
    m.name = ZXStringW(u"박감독");
    m.afterGap = 2400;
    m.value2 = 15200;
    m.text = ZXStringW(u"안녕하세요");
    m.SetGrade(3);
    m.SetState(2);
    // Not listed: a join request (grade 0), a member who left (state 4),
    // a record without a squad total.
    Club::SClubMemberInfo request = m, left = m, bare = m;
    // Each copy differs from the listed member in its user number and in one property, so a
    // wrongly listed row points to the rule that let it through. The refill below must keep one of
    // the four.
    request.head[2] = 6002, request.SetGrade(0);
    left.head[2] = 6003, left.SetState(4);
    bare.head[2] = 6004, bare.value2 = 0;
    club.SetMyMembers({m, request, left, bare});
    panel->RefillClub();
    ASSERT_EQ(panel->List(3)->ItemCount(), 1);
    SUserListItem const& c = panel->List(3)->Items()[0]->user;
    EXPECT_EQ(c.points, 15200u) << "the squad total under 스탯";
    EXPECT_EQ(c.worldTourRank, 2400) << "the world-tour score";
    EXPECT_EQ(c.profileText, u"안녕하세요");
    // The club manager is a single shared object, so its members, club id and the switch are put
    // back for the tests that follow.
    club.SetMyMembers({});
    club.SetMyClubId(0);
    host.features.erase(26);
}

// Puts the same two users into the lists of tabs 0 and 2. A profile opened in one list has to show
// in the other, and Fills tells how often a row really took over a record.
TEST_F(userlists_Panel, TheShortProfileIsSharedByAUsersRowsAndIdenticalRecordsRefillNothing)
{
    std::vector<SUserListItem> users(2);
    users[0].serial = 2002;
    users[0].userNo = 5002;
    users[1].serial = 2003;
    users[1].userNo = 5003;
    panel->List(0)->SetUsers(users);
    panel->List(0)->RefreshItems(1);
    panel->List(2)->SetUsers(users);
    panel->List(2)->RefreshItems(1);
    // Kept for the check near the end: neither opening the profile nor refilling the other list
    // may fill this row again.
    const int fills = Row(0, 0)->Fills();
    Row(0, 0)->OnChildBtnClicked(CPaneID::Make({PUserListItem::kProfileOpen}), 0);
    // The open state is kept by user number, not by row or list, which is why another list's row
    // for 5002 can follow it.
    EXPECT_EQ(ShortProfileState(5002), 1);
    panel->List(2)->SetUsers(users);
    panel->List(2)->RefreshItems(1);
    EXPECT_EQ(Row(2, 0)->Fills(), 1) << "byte-identical: the row is not refilled";
    // One changed field is enough to make the record differ, so the next refresh raises the count
    // from 1 to 2.
    users[0].points = 1;
    panel->List(2)->SetUsers(users);
    panel->List(2)->RefreshItems(1);
    EXPECT_EQ(Row(2, 0)->Fills(), 2);
    panel->ShowTab(2);
    EXPECT_TRUE(Row(2, 0)->GetChildByIndex(PUserListItem::kProfile)->IsVisible()) << "the same user's other row";
    // The neighbour in the same list is user 5003, whose state was never opened, so his profile
    // stays hidden.
    EXPECT_FALSE(Row(2, 1)->GetChildByIndex(PUserListItem::kProfile)->IsVisible());
    EXPECT_EQ(Row(0, 0)->Fills(), fills);
    // A record with serial 0 leaves the row as it was.
    SUserListRow empty;
    // The argument is a pointer packed into an integer and has to be a CTRLDATA pointer. The
    // static_cast makes the step to the base first; reinterpret_cast alone would not adjust the
    // address if the base lay at an offset.
    Row(0, 0)->OnChildItemData(nullptr, reinterpret_cast<std::intptr_t>(static_cast<CTRLDATA*>(&empty)));
    EXPECT_EQ(Row(0, 0)->User().serial, 2002u);
}

// No waiting room is open here, so the double click leads to the information request; the tests
// with a room show the other branch.
TEST_F(userlists_Panel, ADoubleClickAsksForAnotherUsersInformation)
{
    std::vector<SUserListItem> users(1);
    users[0].serial = 2002;
    users[0].userNo = 5002;
    panel->List(0)->SetUsers(users);
    panel->List(0)->RefreshItems(1);
    Row(0, 0)->OnChildDblClicked(CPaneID::Make({PUserListItem::kBody}), 0);
    ASSERT_EQ(Sent(kUserInfoRequest), 1);
    // Both numbers are little-endian u32 values: 0xD2, 0x07 is 2002, the serial, and 0x8A, 0x13 is
    // 5002, the user number.
    EXPECT_EQ(LastBody(kUserInfoRequest), (std::vector<std::uint8_t> {0xD2, 0x07, 0, 0, 11, 0, 1, 0x8A, 0x13, 0, 0, 1}));
}

// The four flags are, in order: no free slot, the user himself, in a match, and allowed into the
// channel. The first case fails all of them and each later one clears the flag just reported, so
// the order of the checks is fixed along with the texts.
TEST(userlists_RoomInvitation, TheFirstFailingCheckGivesTheRefusal)
{
    struct Case {
        SRowInvitationCheck check;
        std::u16string refusal;
    };
    // The refusal is markup and the name is put into it, so the name must be escaped: <b>& has to
    // come out as text and not open a tag.
    const std::u16string level =
        u"<font color='blue'>&lt;b&gt;&amp;</font> 유저는 이 채널에 입장할 수 없으므로\n초대가 불가능합니다.";
    const Case cases[] = {
        {{true, true, true, false}, u"빈 슬롯이 없어 초대할 수 없습니다."},
        {{false, true, true, false}, u"자신은 초대할 수 없습니다."},
        {{false, false, true, false}, u"게임중인 유저는 초대가 불가능합니다."},
        {{false, false, false, false}, level},
        {{false, false, false, true}, u""},
    };
    for (Case const& c : cases)
        EXPECT_EQ(RowInvitationRefusal(c.check, u"<b>&"), c.refusal);
}

// Adds an open waiting room to the panel fixture, which turns a double click on a row into an
// invitation, and collects the texts of the message boxes.
class userlists_InWaitingRoom : public userlists_Panel {
protected:
    void SetUp() override
    {
        userlists_Panel::SetUp();
        SetHeadlessBoxAnswering(true);
        // The responder holds a pointer to this fixture and answers each box with OK. TearDown has
        // to remove it before the fixture is destroyed.
        SetMessageBoxResponder([this](std::u16string_view text, std::u16string_view, UINT) {
            boxes.emplace_back(text);
            return IDOK;
        });
        room = new CWaitingRoomPane();
        ASSERT_TRUE(room->Create(0));
        room->Show(1, 0);
    }
    void TearDown() override
    {
        // The room goes first, while the suite it was created in still stands; then the box
        // settings are put back and the base fixture is taken down.
        room = nullptr;
        SetMessageBoxResponder(nullptr);
        SetHeadlessBoxAnswering(IsHeadless());
        userlists_Panel::TearDown();
    }
    // Fills the channel list with one user and double-clicks his row. The location text is the
    // varying part, and it decides whether he can be invited.
    void DoubleClick(std::u16string const& location)
    {
        std::vector<SUserListItem> users(1);
        users[0].serial = 2002;
        users[0].userNo = 5002;
        users[0].name = u"이감독";
        users[0].location = location;
        panel->List(0)->SetUsers(users);
        panel->List(0)->RefreshItems(1);
        Row(0, 0)->OnChildDblClicked(CPaneID::Make({PUserListItem::kBody}), 0);
    }
    ZRef<CWaitingRoomPane> room;
    std::vector<std::u16string> boxes;
};

TEST_F(userlists_InWaitingRoom, ADoubleClickInvitesTheUserIntoTheRoomInsteadOfAskingForHisInformation)
{
    DoubleClick(u"로비");
    // The invitation replaces the information request; the two are never sent for the same double
    // click here.
    EXPECT_EQ(Sent(kUserInfoRequest), 0);
    ASSERT_EQ(Sent(kInvitationMessage), 1);
    // serial, user number, the name (a u16 count of UTF-16 units), kind 0.
    EXPECT_EQ(LastBody(kInvitationMessage),
              (std::vector<std::uint8_t> {0xD2, 0x07, 0, 0, 0x8A, 0x13, 0, 0, 3, 0, 0x74, 0xC7, 0x10, 0xAC, 0xC5, 0xB3, 0}));
    ASSERT_EQ(boxes.size(), 1u);
    // The box shows the text of its markup.
    EXPECT_EQ(boxes[0], u"이감독 님께 초대 메세지를 보냈습니다.");
}

// The location alone marks the user as playing. The refusal comes before anything is sent, so
// neither an invitation nor an information request may appear.
TEST_F(userlists_InWaitingRoom, AUserInAMatchIsRefusedWithABoxAndNothingIsSent)
{
    DoubleClick(u"게임중");
    EXPECT_EQ(Sent(kInvitationMessage), 0);
    EXPECT_EQ(Sent(kUserInfoRequest), 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], u"게임중인 유저는 초대가 불가능합니다.");
}

// Under a display the sent box runs modally: a refusal (60) that comes
// meanwhile ends it, and the refusal's own box follows.
TEST_F(userlists_InWaitingRoom, ARefusalEndsTheSentBoxWhileItRuns)
{
    CLobbyScreenServices services;
    // The global setting points to a local object, so it has to be reset before this function
    // ends.
    SetScreenServices(&services);
    // With automatic answers on, the box would be gone at once. Switched off, it enters the
    // scripted loop, and the refusal can arrive while it is still open.
    SetHeadlessBoxAnswering(false);
    ScriptedModalLoop loop;
    loop.InstallModalLoop();
    bool held = false;
    // This step runs inside the box's loop, in the middle of the DoubleClick call below. The box
    // must be looked up here, because the held pointer is null again once that call has returned.
    loop.Then([&] {
        held = InvitationSentBox() != nullptr;
        CSendPacket refusal(60);
        refusal.WriteU8(0);
        refusal.WriteU8(0);
        PutString(refusal, u"초대를 거절하셨습니다.");
        CInPacket in = Incoming(refusal);
        room->OnPacket(60, in);
    });
    DoubleClick(u"로비");
    EXPECT_TRUE(held) << "the box is held while it runs";
    EXPECT_TRUE(loop.ended);
    // The OK button would give IDOK, which is 1, so 0 tells the two ways of ending apart.
    EXPECT_EQ(loop.result, 0) << "ended by the refusal, not by its button";
    EXPECT_EQ(InvitationSentBox(), nullptr);
    // An empty script proves that the step was run and the loop did not end before it.
    EXPECT_TRUE(loop.script.empty());
    SetModalLoop({});
    SetScreenServices(nullptr);
}

// In message 189 the first byte is the kind, and the 0 after it says that no team follows. Both
// calls return 0, also the one that writes the line, so the return value does not tell whether
// anything changed.
TEST_F(userlists_Panel, AFellowshipAnswerWithoutATeamSaysTheUserIsNotAMember)
{
    panel->ShowTab(2);
    // Showing the tab may already have written a status line. Clearing it lets the checks see what
    // the messages themselves write.
    SetPaneText(panel->GetChildByIndex(PUserTrans::kStatus), u"");
    CInPacket other = Message(189, {1, 0});
    EXPECT_EQ(panel->OnPacket(189, other), 0);
    EXPECT_EQ(ChildText(panel, PUserTrans::kStatus), u"") << "kinds other than 2 change nothing";
    CInPacket none = Message(189, {2, 0});
    EXPECT_EQ(panel->OnPacket(189, none), 0);
    EXPECT_EQ(ChildText(panel, PUserTrans::kStatus), u"원정대에 가입되어 있지 않습니다.");
}

// A full member whose team record the model lacks: the fellowship tab asks
// for the own team by its id (157 {2, id}) and says the server is out of
// reach until it comes.
TEST_F(userlists_Panel, AFullMemberWithoutHisTeamAsksForItByItsId)
{
    // This refers to the client's shared member record, so the two fields changed here are
    // restored from the copy at the end.
    Fellowship::Member& me = CFellowshipClient::GetInstance()->Member();
    const Fellowship::Member kept = me;
    me.memberId = 4711;
    me.grade = 3;
    panel->ShowTab(2);
    ASSERT_EQ(Sent(157), 1);
    // Kind 2, then the id as a little-endian u32: 4711 is 0x1267, sent as 0x67, 0x12, 0, 0.
    EXPECT_EQ(LastBody(157), (std::vector<std::uint8_t> {2, 0x67, 0x12, 0, 0}));
    EXPECT_EQ(ChildText(panel, PUserTrans::kStatus), u"원정대 서버에 연결할 수 없습니다.");
    me.memberId = kept.memberId;
    me.grade = kept.grade;
}

// The club tab follows switch 26 alone; a user outside a club sees it
// with the not-a-member line and an empty list.
TEST_F(userlists_Panel, TheClubTabShowsWithTheSwitchAndTellsANonMemberSo)
{
    CClubManager_Client& club = *CClubManager_Client::GetInstance();
    club.SetMyClubId(0);
    for (int on : {0, 1}) {
        host.features[26] = on;
        // The tab's visibility is set in the initial update, so it must run again after the switch
        // has changed.
        panel->OnInitialUpdate();
        CPane* tab = panel->GetChildByIndex(PUserTrans::kTabs)->GetChildByIndex(3);
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab->IsVisible(), on != 0) << on;
        panel->ShowTab(3);
        EXPECT_EQ(ChildText(panel, PUserTrans::kStatus), on ? u"클럽에 가입되어 있지 않습니다." : u"") << on;
        EXPECT_EQ(panel->List(3)->ItemCount(), 0) << on;
    }
    host.features.erase(26);
}

// The hook takes a plain function, which cannot capture a test's variables, so the answer lives at
// file level and the test changes it between its steps.
bool g_allowDrag = false;
bool AllowDrag() { return g_allowDrag; }

// Tries the same mouse move three times: without permission, with permission but no press, and
// with both. A drag pane may appear in the last case alone.
TEST_F(userlists_Panel, ARowIsDraggedOnlyWithAChatWindowAndAPressPoint)
{
    SetUserRowDragAllowedForTesting(&AllowDrag);
    std::vector<SUserListItem> users(2);
    users[0].serial = 2002;
    users[0].userNo = 5002;
    users[0].isOperator = 1;
    users[1].serial = 2003;
    users[1].userNo = 5003;
    panel->List(0)->SetUsers(users);
    panel->List(0)->RefreshItems(1);
    auto* body = dynamic_cast<PUserListDragBody*>(Row(0, 0)->GetChildByIndex(PUserListItem::kBody));
    ASSERT_NE(body, nullptr);
    SInputEvent press;
    press.x = 10;
    press.y = 8;
    // The move has the left button held and lies 20 pixels to the right of the press point.
    SInputEvent held = press;
    held.modifiers = IEM_LBUTTON;
    held.x = 30;

    g_allowDrag = false;
    body->OnLButtonDown(press);
    body->OnMouseMove(held);
    EXPECT_EQ(FindDragPane(main.get()), nullptr) << "no chat window";
    EXPECT_EQ(Row(0, 1)->GetTooltipText(), u"더블클릭 유저정보, 우클릭 : 메뉴");

    g_allowDrag = true;
    // Releasing the button drops the press point left by the first attempt. Otherwise the next
    // move would have both a press point and permission, and the check would not test what it
    // says.
    body->OnLButtonUp(press);
    body->OnMouseMove(held);
    EXPECT_EQ(FindDragPane(main.get()), nullptr) << "no press point";

    body->OnLButtonDown(press);
    EXPECT_EQ(body->OnMouseMove(held), 1);
    CDragPaneImpl* drag = FindDragPane(main.get());
    ASSERT_NE(drag, nullptr);
    // Holding a reference keeps the payload readable after the release has removed the drag pane,
    // which the last check on handled relies on.
    ZRef<CUserDragData> payload(dynamic_cast<CUserDragData*>(drag->Payload()));
    ASSERT_NE(payload.get(), nullptr);
    EXPECT_EQ(payload->source, Row(0, 0));
    EXPECT_EQ(payload->usn, 2002u);
    EXPECT_EQ(payload->csn, 5002u);
    EXPECT_TRUE(payload->restricted) << "an operator's row";
    EXPECT_EQ(drag->HitTest(), 1);
    // The tooltip follows the hook as well: the part about dragging is there now and was missing
    // while the hook refused.
    EXPECT_EQ(Row(0, 1)->GetTooltipText(), u"드래그 대화추가, 더블클릭 유저정보, 우클릭 : 메뉴");
    EXPECT_EQ(Row(0, 0)->GetTooltipText(), u"운영자에게는 더블클릭, 우클릭 메뉴를 사용할 수 없습니다.");
    // Let go over nothing that takes a user: only the copy goes.
    SInputEvent release;
    // The drag pane goes away with this call, so its pointer must not be used afterwards.
    drag->OnLButtonUp(release);
    EXPECT_EQ(FindDragPane(main.get()), nullptr);
    EXPECT_FALSE(payload->handled);
    SetUserRowDragAllowedForTesting(nullptr);
}

} // namespace

namespace {

// The own row's world-tour rank under the local user's base information:
// a begun world tour (113 non-zero, 109 zero) in state 2 is a newcomer's.
class userlists_OwnRow : public QuestSuite {
protected:
    void SetUp() override
    {
        QuestSuite::SetUp();
        popup = OpenUserListPopup();
        ASSERT_NE(popup, nullptr);
        panel = popup->Panel();
        ASSERT_NE(panel, nullptr);
    }
    void TearDown() override
    {
        ClearShortProfileStates();
        QuestSuite::TearDown();
    }
    // Sets the three base values, sends a page with the own user and another one, both with the
    // same rank, and returns their rank texts in that order. The difference between the two texts
    // is then due to the own row's rule.
    std::vector<std::u16string> Ranks(std::uint32_t begun, std::uint32_t other, std::uint32_t state, std::int32_t rank)
    {
        SUserBaseInfo& base = league->GetContext()->m_teamBlock;
        // The base values must be in place before the page arrives, as the rank text is worked out
        // when the row is filled.
        base.SetU32(113, begun);
        base.SetU32(109, other);
        base.SetU32(249, state);
        CSendPacket page(kChannelUserPage);
        page.WriteU32(2);
        page.WriteU16(1);
        page.WriteU16(0);
        page.WriteU8(2);
        for (std::uint32_t serial : {1001u, 2002u}) { // the own (the host's number) and another
            SUserListItem u;
            u.serial = serial;
            u.userNo = serial + 4000;
            u.name = u"감독";
            u.worldTourRank = rank;
            // A byte-identical record would not refill its row and the old text would stay. The
            // points prevent that: 5, 0 and 2 give 502, and state 1 gives 501.
            u.points = static_cast<std::int32_t>(begun * 100 + other * 10 + state); // a new record each time
            WriteUserListItem(u, page);
        }
        page.WriteU8(1);
        CInPacket in = Incoming(page);
        panel->OnPacket(kChannelUserPage, in);
        std::vector<std::u16string> out;
        for (int r = 0; r < 2; ++r)
            out.push_back(ChildText(panel->List(0)->GetChildByIndex(r), PUserListItem::kRank));
        return out;
    }
    ZRef<CUserListPopup> popup;
    PUserTrans* panel = nullptr;
};

} // namespace

// Each case changes the begun world tour, the second value, the state or the rank. The other
// user's text depends on the rank alone: 12, or nothing for -1.
TEST_F(userlists_OwnRow, ANewcomersOwnRowSaysSoInsteadOfTheRank)
{
    struct Case {
        char const* what;
        std::uint32_t begun, other, state;
        std::int32_t rank;
        std::u16string own, others;
    } const cases[] = {
        {"no world tour begun", 0, 0, 2, 12, u"12", u"12"},
        {"a newcomer", 5, 0, 2, 12, u"입문자", u"12"},
        {"ranked", 5, 0, 1, 12, u"12", u"12"},
        {"another state", 5, 0, 3, 12, u"", u"12"},
        {"the other value set", 5, 7, 2, 12, u"12", u"12"},
        {"no rank", 5, 0, 2, -1, u"", u""},
    };
    for (Case const& c : cases)
        EXPECT_EQ(Ranks(c.begun, c.other, c.state, c.rank), (std::vector<std::u16string> {c.own, c.others})) << c.what;
}

// The multi-play lobby on its sample layouts and pictures: its child 4 is
// the user panel, which asks for the channel's users as it starts (48) and
// lists the page that comes back (40) in its seven-row lists; the chat
// box's ground is a picture as large as the box (a smaller one, drawn at
// its own size, left a light block over the start of the chat's lines).
class userlists_MultiPlayLobby : public LobbySuite {
protected:
    void SetUp() override
    {
        LobbySuite::SetUp();
        // The region from the base suite is released first. Assigning the new one directly would
        // build it while the old one still existed.
        region.reset();
        std::map<std::string, std::string> files = SampleLayoutFiles(true);
        AddSamplePictures(files);
        region = std::make_unique<TextTestRegion>("korea", files);
        // The creator for the user panel has to be registered before the screen is created, as the
        // screen's child 4 comes from it.
        RegisterUserLists();
        pane = new CMultiPlayPane();
        ASSERT_TRUE(pane->Create(0));
        pane->Show(1, 0);
    }
    void TearDown() override
    {
        // The screen goes before the creator and the base suite it was built on.
        pane = nullptr;
        SetLobbyUserPanelCreator(nullptr);
        ClearShortProfileStates();
        LobbySuite::TearDown();
    }
    ZRef<CMultiPlayPane> pane;
};

// Follows the panel inside the whole screen, from its first request to the rows, and then checks
// that panel and chat box fit their places and their pictures.
TEST_F(userlists_MultiPlayLobby, ItsUserPanelListsTheChannelsUsersAndTheChatsGroundCoversTheBox)
{
    CPane* holder = pane->GetChildByIndex(kMultiPlayUserPanel);
    ASSERT_NE(dynamic_cast<PUserTransparent*>(holder), nullptr) << "child 4 is the user panel";
    // Child 0 of the holder is its ground picture and child 1 the panel with the lists, the same
    // class the popup contains.
    auto* panel = dynamic_cast<PUserTrans*>(holder->GetChildByIndex(1));
    ASSERT_NE(panel, nullptr);
    // The children's initial updates are run by hand, since no frame loop does it in the test; one
    // page request must be out afterwards.
    holder->InitialUpdateAll();
    ASSERT_EQ(Sent(kChannelUserPageRequest), 1);
    EXPECT_EQ(LastBody(kChannelUserPageRequest), (std::vector<std::uint8_t> {1, 0, 0}));
    CInPacket in = Message(kChannelUserPage, PythonBody());
    EXPECT_EQ(panel->OnPacket(kChannelUserPage, in), 1);
    ASSERT_EQ(panel->List(0)->Rows(), 7);
    ASSERT_EQ(panel->List(0)->ItemCount(), 2);
    EXPECT_EQ(ChildText(panel->List(0)->GetChildByIndex(0), PUserListItem::kName), u"이감독");
    EXPECT_EQ(ChildText(panel->List(0)->GetChildByIndex(1), PUserListItem::kName), u"최감독");
    EXPECT_TRUE(panel->List(0)->GetChildByIndex(0)->IsVisible());
    // The panel stands inside the screen, under the room list, beside the chat.
    const PANERECT r = holder->GetRect(), chat = pane->GetChildByIndex(kMultiPlayChat)->GetRect();
    EXPECT_GE(r.left, chat.right);
    EXPECT_LE(r.right, 1024);

    // Each box's ground is as large as the box, and nothing in it (hidden
    // rows' profiles among them) stands out of it.
    for (CPane* box : {pane->GetChildByIndex(kMultiPlayChat), holder}) {
        CPane* ground = box->GetChildByIndex(0);
        ASSERT_NE(ground, nullptr);
        // A ground without a layer gives a null canvas, so the check below fails cleanly.
        COBGraphCanvas* canvas = ground->GetLayer() ? ground->GetLayer()->GetCanvas() : nullptr;
        ASSERT_NE(canvas, nullptr);
        const PANERECT b = box->GetRect();
        // The rectangle's right and bottom edges are exclusive, so the plain differences are its
        // width and height in pixels.
        EXPECT_EQ(canvas->GetWidth(), b.right - b.left);
        EXPECT_EQ(canvas->GetHeight(), b.bottom - b.top);
    }
}

// The champions-league lobby's user panel is the same transparent user
// panel, on the screen beside its information and notice panels.
TEST_F(userlists_MultiPlayLobby, TheChampionsLobbysUserPanelIsTheTransparentUserPanel)
{
    ZRef<CAFCLobbyPane> afc = new CAFCLobbyPane();
    ASSERT_TRUE(afc->Create(0));
    CPane* holder = afc->GetChildByIndex(CAFCLobbyPane::kUser);
    ASSERT_NE(dynamic_cast<PUserTransparent*>(holder), nullptr) << "child 3 is the user panel";
    EXPECT_NE(dynamic_cast<PUserTrans*>(holder->GetChildByIndex(1)), nullptr);
    const PANERECT r = holder->GetRect();
    EXPECT_GT(r.right - r.left, 0);
    EXPECT_GE(r.left, 0);
    EXPECT_LE(r.right, 1024);
    EXPECT_LE(r.bottom, 708);
    for (int panel : {CAFCLobbyPane::kInfo, CAFCLobbyPane::kNotice}) {
        CPane* ground = afc->GetChildByIndex(panel)->GetChildByIndex(0);
        ASSERT_NE(ground, nullptr);
        COBGraphCanvas* canvas = ground->GetLayer() ? ground->GetLayer()->GetCanvas() : nullptr;
        ASSERT_NE(canvas, nullptr);
        const PANERECT p = afc->GetChildByIndex(panel)->GetRect();
        // Uses the picture's own size, not the panel's rectangle, because the ground is drawn at
        // that size and may reach further. The user panel must start to the right of the picture
        // or below it; one of the two is enough.
        const bool apart = r.left >= p.left + canvas->GetWidth() || r.top >= p.top + canvas->GetHeight();
        EXPECT_TRUE(apart) << "panel " << panel << " and the user panel overlap";
    }
    afc->Close();
}

// Leaving the league play screen (its resources released as the next
// screen comes in) closes the open user list popup.
TEST_F(userlists_Panel, LeavingTheLeaguePlayScreenClosesTheUserList)
{
    ASSERT_TRUE(popup->IsVisible());
    ZRef<CLeaguePlayPane> league = new CLeaguePlayPane();
    ASSERT_TRUE(league->Create(0));
    // Called directly in place of a real change of screen, which would release the resources at
    // this point.
    league->ReleaseResources();
    // Closing may hide the popup or take it off its parent, and either counts. The fixture's
    // reference keeps the object alive for this question.
    EXPECT_FALSE(popup->IsVisible() && popup->GetParent());
}
