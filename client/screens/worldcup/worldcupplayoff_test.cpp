// The final tournament's play-off panels on the sample layouts: the room
// browser's request, its reply read (four rooms at most, rooms without a
// bracket left out), the rooms stepped through, the match rows, the
// refresh countdown, the waiting notice and the way to the spectator
// screen.
#include "client/screens/worldcup/worldcupplayoff.h"
#include "client/screens/worldcup/worldcuppvp.h"

#include "client/bridge/gamecontext.h"
#include "client/data/managers/serverdata.h"
#include "client/data/managers/worldcupuser.h"
#include "client/handlers/emptystore_test_util.h"
#include "client/handlers/worldcupmessages.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/screens/worldcup/worldcup_test_support.h"
#include "client/ui/common/screenswitch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

namespace {

// The handler is called directly, with no mouse event, so a test can press a button the panel
// keeps hidden, such as the browser's watch button. The path is relative to `p`.
void Click(CPane* p, std::initializer_list<int> path) { p->OnChildBtnClicked(CPaneID::Make(path).get(), 0); }

// Packs three u32 values into the raw entry at byte offsets 0, 4 and 8, lowest byte first. Team
// 1001318 is 0x0F4766, so bytes 0 to 3 become 66 47 0F 00.
SWorldCupPlayOffTeam Entry(std::uint32_t team, std::uint32_t v1, std::uint32_t v2)
{
    SWorldCupPlayOffTeam e;
    for (int i = 0; i < 4; ++i) {
        // Multiplication binds before the shift, so this takes byte i of the value: shifts of 0,
        // 8, 16 and 24.
        e.bytes[i] = static_cast<std::uint8_t>(team >> 8 * i);
        e.bytes[4 + i] = static_cast<std::uint8_t>(v1 >> 8 * i);
        e.bytes[8 + i] = static_cast<std::uint8_t>(v2 >> 8 * i);
    }
    return e;
}

// One room of a 45 reply; a bracket of `entries` teams 1001318 + slot
// (slots 1 upwards) when entries > 0.
void WriteRoom(CSendPacket& p, std::uint16_t number, int entries)
{
    p.WriteU16(number);
    p.WriteString(u"결선", 2);
    for (std::uint8_t b : {0, 0, 3, 0, 0, 1, 2})
        p.WriteU8(b);
    p.WriteU32(1);
    p.WriteU32(2);
    p.WriteU8(0);
    p.WriteU8(0);
    // This byte announces whether a bracket follows. When it is 0 the room ends one byte later,
    // with no entry count, so the reader must not look for one or it would run into the next room.
    p.WriteU8(entries > 0 ? 1 : 0);
    p.WriteU8(0);
    if (entries <= 0)
        return;
    p.WriteU8(static_cast<std::uint8_t>(entries));
    for (int s = 1; s <= entries; ++s) {
        p.WriteU8(static_cast<std::uint8_t>(s));
        // The first value equals the slot and the second is 0, so slot 1 carries team 1001319 with
        // a score of 1.
        const SWorldCupPlayOffTeam e = Entry(1001318 + s, s, 0);
        p.WriteBytes(e.bytes, sizeof e.bytes);
    }
}

} // namespace

// Covers the rules that need no screen: pairing, record comparison, the stage table and the choice
// of score.
TEST(worldcupplayoff_Rules, MatchesPairTheBracketInSlotOrder)
{
    SWorldCupPlayOffRoomInfos bracket;
    // Added out of order: the pairs follow the slots, not the insertion.
    bracket.SetAt(9, Entry(19, 1, 0));
    bracket.SetAt(2, Entry(12, 5, 6));
    bracket.SetAt(1, Entry(11, 3, 4));
    // The result is a copy, so the entry added to the bracket further down leaves `m` with its one
    // match.
    const std::vector<SWorldCupPlayOffRoomInfo> m = PlayOffMatches(bracket);
    ASSERT_EQ(m.size(), 1u) << "the unpaired last entry is dropped";
    EXPECT_EQ(m[0].spare, 0);
    // Slots 1 and 2 hold teams 11 and 12. Slot 9 was added first but sorts last, and it has no
    // partner at this point.
    EXPECT_EQ(m[0].team1, 11);
    EXPECT_EQ(m[0].team2, 12);
    EXPECT_EQ(m[0].team1Value1, 3);
    EXPECT_EQ(m[0].team2Value1, 5);
    EXPECT_EQ(m[0].team1Value2, 4);
    EXPECT_EQ(m[0].team2Value2, 6);
    // Slot 10 gives slot 9 its partner. Pairing goes by position among the filled slots, so the
    // gap between 2 and 9 makes no empty matches.
    bracket.SetAt(10, Entry(20, 0, 0));
    ASSERT_EQ(PlayOffMatches(bracket).size(), 2u);
    EXPECT_EQ(PlayOffMatches(bracket)[1].team1, 19);

    SWorldCupPlayOffRoomInfo a = m[0], b = m[0];
    EXPECT_TRUE(SameRecord(a, b));
    // Only the last field differs, so a comparison that stopped earlier would still call the two
    // records equal.
    b.team2Value2 = 7;
    EXPECT_FALSE(SameRecord(a, b)) << "every field compared";

    // Only the exact bracket sizes have a stage. 3, 0 and 32 must all fall through to 0.
    struct Stage {
        std::uint32_t entries;
        int stage;
    } const stages[] = {{16, 1}, {8, 2}, {4, 3}, {2, 4}, {3, 0}, {0, 0}, {32, 0}};
    for (Stage const& s : stages)
        EXPECT_EQ(PlayOffStage(s.entries), s.stage) << s.entries;
    EXPECT_EQ(PlayOffScore(9, 0), 9);
    // The second value wins although it is the smaller, so the score is not the larger of the two.
    EXPECT_EQ(PlayOffScore(9, 3), 3);
}

class worldcupplayoff_Screens : public LobbySuite {
protected:
    // The static data and the screen registrations have to be in place before a test calls
    // OpenBrowser, which switches to the lobby through them. The context is reset first because it
    // is a singleton shared with other tests.
    void SetUp() override
    {
        LobbySuite::SetUp();
        store = MakeEmptyStaticData();
        CGameContext::GetInstance()->Reset();
        RegisterWorldCupPvpScreens();
    }
    // Undoes SetUp from the inside out: the context is reset while the static data still exists,
    // and the base suite goes last.
    void TearDown() override
    {
        CGameContext::GetInstance()->Reset();
        WorldCupModeFlags() = {};
        store.reset();
        LobbySuite::TearDown();
    }
    // Adds a record holding little more than a name, which is enough for the panels to treat the
    // team as known.
    void AddTeam(std::int32_t id, char16_t const* name) { store->m_teams.GetOrAdd(id).name = ZXStringW(name); }
    // Reaches the browser the way the program nests it: lobby, final-tournament panel, browser. It
    // keeps that middle panel in `high` for tests that look at the sibling panels, and returns
    // null when a step is missing, so callers assert on the result.
    PWorldCupPVPPlayOffRoom* OpenBrowser()
    {
        auto* lobby = dynamic_cast<CWorldCupPVPLobbyPane*>(SwitchToMainScreen(EMainScreen::WorldCupPVPLobby));
        if (!lobby)
            return nullptr;
        high = lobby->GetChild<PWorldCupPVPMatchHigh>(CWorldCupPVPLobbyPane::kHigh);
        return high ? high->GetChild<PWorldCupPVPPlayOffRoom>(PWorldCupPVPMatchHigh::kPlayOffRoom) : nullptr;
    }
    // Builds a whole reply from bracket sizes and hands it to the browser. `announced` overrides
    // the count byte, so a test can promise more rooms than the body holds; at -1 the count is the
    // number of rooms given.
    int Reply(PWorldCupPVPPlayOffRoom* browser, std::uint16_t page, std::vector<int> const& rooms, int announced = -1)
    {
        CSendPacket p(kPlayOffRoomListReply);
        p.WriteU32(99);
        p.WriteU16(page);
        p.WriteU8(static_cast<std::uint8_t>(announced < 0 ? rooms.size() : announced));
        // Rooms are numbered from 700 so that a title built from the room number would stand out:
        // the tests expect 1, 2 and 3, the positions in the browser's list.
        for (std::size_t i = 0; i < rooms.size(); ++i)
            WriteRoom(p, static_cast<std::uint16_t>(700 + i), rooms[i]);
        CInPacket in = Incoming(p);
        return browser->OnPacket(kPlayOffRoomListReply, in);
    }
    std::u16string Title(PWorldCupPVPPlayOffRoom* b) { return ChildText(b, PWorldCupPVPPlayOffRoom::kTitle); }
    int Matches(PWorldCupPVPPlayOffRoom* b)
    {
        return b->GetChild<PWorldCupPVPPlayoffList>(PWorldCupPVPPlayOffRoom::kList)->Items().GetCount();
    }

    std::unique_ptr<COBPermanentData> store;
    // Must stay declared above `teams`. Members are initialised in declaration order, and `teams`
    // is constructed from this string's buffer.
    std::u16string table = SampleWorldCupTable();
    CWorldCupTeamData teams {table.c_str()};
    // Not owned; null until OpenBrowser has run.
    PWorldCupPVPMatchHigh* high = nullptr;
};

TEST_F(worldcupplayoff_Screens, TheHiddenBrowserAsksOnceAndReadsFourRoomsWithBrackets)
{
    PWorldCupPVPPlayOffRoom* browser = OpenBrowser();
    ASSERT_NE(browser, nullptr);
    for (int c : {int(PWorldCupPVPMatchHigh::kPlayOffRoom), int(PWorldCupPVPMatchHigh::kPlayOffWait),
                  int(PWorldCupPVPMatchHigh::kPlayOffVictory)})
        EXPECT_FALSE(high->GetChildByIndex(c)->IsVisible()) << c;
    EXPECT_FALSE(browser->GetChildByIndex(PWorldCupPVPPlayOffRoom::kWatch)->IsVisible());
    // The request goes out when the lobby is built, even though the panel is hidden.
    ASSERT_EQ(Sent(kPlayOffRoomListRequest), 1);
    // Byte 0 is the fixed 1, bytes 1 and 2 are the page with the low byte first, then come the
    // fixed 0 and 5.
    EXPECT_EQ(LastBody(kPlayOffRoomListRequest), (std::vector<std::uint8_t> {1, 0, 0, 0, 5}));

    // Six rooms announced: the fifth and sixth are not read (the sixth is
    // not even in the body); the second has no bracket and is left out.
    EXPECT_EQ(Reply(browser, 3, {16, 0, 3, 2, 2}, 6), 1);
    // Of the four rooms read, with 16, 0, 3 and 2 entries, those with 16, 3 and 2 remain. The
    // skipped room still uses up one of the four reads.
    ASSERT_EQ(browser->Rooms().size(), 3u);
    EXPECT_EQ(browser->ListPage(), 3);
    EXPECT_EQ(browser->Cursor(), 0);
    EXPECT_EQ(Title(browser), u"결선 토너먼트 1 번방 (16강)");
    // Sixteen entries pair into eight matches, though the list shows four rows at a time.
    EXPECT_EQ(Matches(browser), 8);
    browser->RequestRooms();
    EXPECT_EQ(LastBody(kPlayOffRoomListRequest), (std::vector<std::uint8_t> {1, 3, 0, 0, 5})) << "the reply's page back";

    Click(browser, {PWorldCupPVPPlayOffRoom::kPrevious});
    EXPECT_EQ(browser->Cursor(), 0) << "previous on the first room";
    Click(browser, {PWorldCupPVPPlayOffRoom::kNext});
    // Three entries match no knockout stage, so the title falls back to the group-league wording.
    EXPECT_EQ(Title(browser), u"결선 토너먼트 2 번방 (조별 리그)");
    EXPECT_EQ(Matches(browser), 1) << "three entries: one match";
    Click(browser, {PWorldCupPVPPlayOffRoom::kNext});
    EXPECT_EQ(Title(browser), u"결선 토너먼트 3 번방 (결승)");
    Click(browser, {PWorldCupPVPPlayOffRoom::kNext});
    EXPECT_EQ(browser->Cursor(), 2) << "next on the last room keeps it";
    EXPECT_EQ(Title(browser), u"결선 토너먼트 3 번방 (결승)");

    // A new list without a room at the cursor: the cursor moves onto its
    // last room and nothing is redrawn.
    EXPECT_EQ(Reply(browser, 0, {8, 4}), 1);
    EXPECT_EQ(browser->Cursor(), 1);
    EXPECT_EQ(Title(browser), u"결선 토너먼트 3 번방 (결승)");
    // The cursor was moved to 1 without a redraw, so stepping back reaches room 0, which has eight
    // entries, and this time the title follows.
    Click(browser, {PWorldCupPVPPlayOffRoom::kPrevious});
    EXPECT_EQ(Title(browser), u"결선 토너먼트 1 번방 (8강)");

    // An empty list keeps what is shown.
    EXPECT_EQ(Reply(browser, 0, {}), 1);
    EXPECT_EQ(Title(browser), u"결선 토너먼트 1 번방 (8강)");
    CInPacket other = Incoming(CSendPacket(46));
    EXPECT_EQ(browser->OnPacket(46, other), 0) << "other messages are not its own";
}

// The reply is written out by hand because WriteRoom fixes each score to the slot number, while
// this test needs chosen first and second values.
TEST_F(worldcupplayoff_Screens, MatchRowsShowNamesScoresAndFlagsOfTeamsWithRecords)
{
    AddTeam(1001318, u"가나");
    AddTeam(1001319, u"나라");
    PWorldCupPVPPlayOffRoom* browser = OpenBrowser();
    ASSERT_NE(browser, nullptr);
    // A bracket of our own values: two matches, the last team without a
    // record.
    CSendPacket q(kPlayOffRoomListReply);
    q.WriteU32(1);
    q.WriteU16(0);
    q.WriteU8(1);
    q.WriteU16(1);
    q.WriteString(u"r", 1);
    for (std::uint8_t b : {0, 0, 3, 0, 0, 1, 2})
        q.WriteU8(b);
    q.WriteU32(1);
    q.WriteU32(2);
    for (std::uint8_t b : {0, 0, 1, 0})
        q.WriteU8(b);
    q.WriteU8(4);
    struct E {
        std::uint8_t slot;
        std::uint32_t team, v1, v2;
    } const entries[] = {{1, 1001318, 9, 0}, {2, 1001319, 9, 3}, {3, 1001318, 1, 0}, {4, 5555, 2, 0}};
    for (E const& e : entries) {
        q.WriteU8(e.slot);
        const SWorldCupPlayOffTeam t = Entry(e.team, e.v1, e.v2);
        q.WriteBytes(t.bytes, sizeof t.bytes);
    }
    CInPacket in = Incoming(q);
    ASSERT_EQ(browser->OnPacket(kPlayOffRoomListReply, in), 1);
    browser->Show(1, 0); // the flags' own visibility shows through
    CPane* list = browser->GetChildByIndex(PWorldCupPVPPlayOffRoom::kList);
    CPane* row0 = list->GetChildByIndex(0);
    CPane* row1 = list->GetChildByIndex(1);
    EXPECT_EQ(ChildText(row0, PWorldCupPVPPlayoffItem::kName1), u"가나");
    EXPECT_EQ(ChildText(row0, PWorldCupPVPPlayoffItem::kName2), u"나라");
    EXPECT_EQ(ChildText(row0, PWorldCupPVPPlayoffItem::kScore1), u"9") << "value2 0: value1";
    EXPECT_EQ(ChildText(row0, PWorldCupPVPPlayoffItem::kScore2), u"3") << "value2 non-zero whatever value1";
    EXPECT_TRUE(row0->GetChildByIndex(PWorldCupPVPPlayoffItem::kFlag1)->IsVisible());
    EXPECT_EQ(ChildText(row1, PWorldCupPVPPlayoffItem::kName1), u"가나");
    EXPECT_EQ(ChildText(row1, PWorldCupPVPPlayoffItem::kName2), u"") << "no team record: that side stays empty";
    // The pane name is checked beside the visible text because both are filled from the team
    // record, and both stay empty without one.
    EXPECT_EQ(row0->GetChildByIndex(PWorldCupPVPPlayoffItem::kName2)->GetPaneName(), u"나라");
    EXPECT_EQ(row1->GetChildByIndex(PWorldCupPVPPlayoffItem::kName2)->GetPaneName(), u"");
    EXPECT_FALSE(row1->GetChildByIndex(PWorldCupPVPPlayoffItem::kFlag2)->IsVisible());
}

TEST_F(worldcupplayoff_Screens, TheRefreshCountdownAsksAgainAfter180Seconds)
{
    PWorldCupPVPPlayOffRoom* browser = OpenBrowser();
    ASSERT_NE(browser, nullptr);
    // Page 4 is given here so that the repeated request below can be recognised by it.
    ASSERT_EQ(Reply(browser, 4, {2}), 1);
    // Opening the lobby has already sent one request, so the test compares against a starting
    // count.
    const int before = Sent(kPlayOffRoomListRequest);
    // The clock is passed in as a number, so 180 seconds go by without waiting.
    browser->StartRefresh(10'000);
    browser->RefreshTick(10'000 + 1'500);
    // After 1.5 of 180 seconds, 178.5 remain and 179 is shown: part seconds round up. For the same
    // reason the last millisecond below still shows 1.
    EXPECT_EQ(browser->RemainingSeconds(), 179);
    browser->RefreshTick(10'000 + kPlayOffRefreshMs - 1);
    EXPECT_EQ(browser->RemainingSeconds(), 1);
    EXPECT_EQ(Sent(kPlayOffRoomListRequest), before);
    browser->RefreshTick(10'000 + kPlayOffRefreshMs);
    ASSERT_EQ(Sent(kPlayOffRoomListRequest), before + 1);
    EXPECT_EQ(LastBody(kPlayOffRoomListRequest), (std::vector<std::uint8_t> {1, 4, 0, 0, 5}));
    EXPECT_EQ(browser->RemainingSeconds(), 180) << "the countdown begins anew";
    // The new countdown began at 190,000 ms and falls due at 370,000. This tick comes at 369,000,
    // one second early, so nothing is sent.
    browser->RefreshTick(10'000 + kPlayOffRefreshMs + 179'000);
    EXPECT_EQ(Sent(kPlayOffRoomListRequest), before + 1);
}

TEST_F(worldcupplayoff_Screens, TheWaitingNoticeNamesTheFinalTeamEscaped)
{
    AddTeam(1001319, u"<b>팀");
    // Set before the lobby is opened, so the notice already finds its team when it is built.
    CWorldCupUserManager().SetFinalTeam(1001319);
    ASSERT_NE(OpenBrowser(), nullptr);
    auto* wait = high->GetChild<PWorldCupPVPPlayOffWait>(PWorldCupPVPMatchHigh::kPlayOffWait);
    ASSERT_NE(wait, nullptr);
    // The tag in the team's name must appear as plain characters, not act as markup in the
    // sentence around it.
    EXPECT_EQ(ChildText(wait, PWorldCupPVPPlayOffWait::kPlaying), u"현재 <b>팀 팀으로 경기를 진행 중입니다.");
    EXPECT_EQ(wait->GetChildByIndex(PWorldCupPVPPlayOffWait::kPlaying)->GetPaneName(), u"<b>팀") << "the name as it stands";
    EXPECT_EQ(ChildText(wait, PWorldCupPVPPlayOffWait::kSearching), u"상대를 찾고 있습니다...");
    wait->Show(1, 0);
    EXPECT_TRUE(wait->GetChildByIndex(PWorldCupPVPPlayOffWait::kFlag)->IsVisible());
    auto* victory = high->GetChild<PWorldCupPVPPlayOffVictory>(PWorldCupPVPMatchHigh::kPlayOffVictory);
    ASSERT_NE(victory, nullptr);
    // Runs the panel's own update, the step that decides its visibility, before checking that it
    // stays hidden.
    victory->UpdateAll();
    EXPECT_FALSE(victory->IsVisible()) << "its flag is never set";
    // The fixture's TearDown does not clear the final team, so the test puts it back itself.
    CWorldCupUserManager().SetFinalTeam(0);
}

TEST_F(worldcupplayoff_Screens, WatchOpensTheSpectatorScreenOnTheRoomShown)
{
    PWorldCupPVPPlayOffRoom* browser = OpenBrowser();
    ASSERT_NE(browser, nullptr);
    ASSERT_EQ(Reply(browser, 0, {2, 4}), 1);
    Click(browser, {PWorldCupPVPPlayOffRoom::kNext});
    // The cursor stands on the second room, the one with four entries, when watching begins.
    Click(browser, {PWorldCupPVPPlayOffRoom::kWatch});
    auto* view = dynamic_cast<CWorldCupPVPViewPane*>(GetMainScreen(CPaneMan::PublishedRoot()));
    ASSERT_NE(view, nullptr) << "the spectator screen is the main screen";
    // The spectator screen receives the whole room list, not just the chosen room.
    ASSERT_EQ(view->Rooms().size(), 2u);
    EXPECT_EQ(view->Rooms()[1].GetCount(), 4u);
    ASSERT_EQ(Sent(kWorldCupPvpWatchRequest), 1);
    // The body matches the cursor, 1, as a four-byte number with the low byte first, not the
    // room's own number, 701.
    EXPECT_EQ(LastBody(kWorldCupPvpWatchRequest), (std::vector<std::uint8_t> {1, 0, 0, 0}));
}

// ---- the panels drawn with the sample pictures for a screen grab (under an
// X server, with OB2_PLAYOFF_SHOTS naming a folder): the browser on a room
// of eight teams, the waiting notice.
namespace {
// A named constant array is needed because a string literal cannot be a template argument.
constexpr char kPlayOffShotsVariable[] = "OB2_PLAYOFF_SHOTS";
}
class worldcupplayoff_Shots : public TLobbyGrabSuite<kPlayOffShotsVariable> {
protected:
    void SetUp() override
    {
        // The skip comes before any set-up, so an ordinary test run needs neither a display nor
        // the pictures.
        if (!std::getenv(kPlayOffShotsVariable))
            GTEST_SKIP() << kPlayOffShotsVariable << " not set";
        StartShots({"worldcup/flags/small", "worldcup/flags/mid", "worldcup/common", "sample"});
        store = MakeEmptyStaticData();
        // WriteRoom gives an eight-entry room the teams 1001319 to 1001326. All of them get a
        // record here, since a side without one would be drawn empty.
        for (int s = 1; s <= 9; ++s)
            store->m_teams.GetOrAdd(1001318 + s).name = ZXStringW(s % 2 ? u"대한민국" : u"브라질");
        CWorldCupUserManager().SetFinalTeam(1001319);
        CGameContext::GetInstance()->Reset();
        RegisterWorldCupPvpScreens();
    }
    // GoogleTest calls this even when SetUp skipped, so each step has to cope with nothing having
    // been set up; `store` is then null and resetting it does nothing.
    void TearDown() override
    {
        CWorldCupUserManager().SetFinalTeam(0);
        CGameContext::GetInstance()->Reset();
        WorldCupModeFlags() = {};
        TLobbyGrabSuite::TearDown();
        // Released after the base suite has closed down, so the static data outlives the screens
        // drawn from it.
        store.reset();
    }
    std::unique_ptr<COBPermanentData> store;
    std::u16string table = SampleWorldCupTable();
    CWorldCupTeamData teams {table.c_str()};
};

TEST_F(worldcupplayoff_Shots, TheBrowserAndTheWaitingNoticeForAScreenGrab)
{
    auto* lobby = dynamic_cast<CWorldCupPVPLobbyPane*>(SwitchToMainScreen(EMainScreen::WorldCupPVPLobby));
    ASSERT_NE(lobby, nullptr);
    auto* high = lobby->GetChild<PWorldCupPVPMatchHigh>(CWorldCupPVPLobbyPane::kHigh);
    auto* browser = high->GetChild<PWorldCupPVPPlayOffRoom>(PWorldCupPVPMatchHigh::kPlayOffRoom);
    ASSERT_NE(browser, nullptr);
    CSendPacket p(kPlayOffRoomListReply);
    p.WriteU32(1);
    p.WriteU16(0);
    p.WriteU8(1);
    WriteRoom(p, 1, 8);
    CInPacket in = CInPacket(p);
    // Takes the message number off the front, since OnPacket expects the reader to stand at the
    // start of the body.
    in.ReadU16();
    ASSERT_EQ(browser->OnPacket(kPlayOffRoomListReply, in), 1);
    // Whoever shows a play-off panel hides the announcement under it.
    for (int c : {int(PWorldCupPVPMatchHigh::kDescription), int(PWorldCupPVPMatchHigh::kOpening)})
        high->GetChildByIndex(c)->Show(0, 0);
    browser->Show(1, 0);
    // Brings the panels up to date after the visibility changes and before the picture is taken.
    lobby->UpdateAll();
    GrabRoot("playoff_rooms.png");
    // Only one panel is visible at a time, so the browser is hidden before the notice is shown and
    // grabbed.
    browser->Show(0, 0);
    high->GetChildByIndex(PWorldCupPVPMatchHigh::kPlayOffWait)->Show(1, 0);
    lobby->UpdateAll();
    GrabRoot("playoff_wait.png");
    ASSERT_NE(OpenWorldCupPVPMenu(), nullptr);
    GrabRoot("pvp_menu.png");
}
