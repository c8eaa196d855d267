// The World Cup PVP tournament room on the sample layouts: the entry, the
// room messages as the test server writes them, the match start gate, the
// countdown, the pings, the panels and the chat.
#include "client/screens/worldcup/worldcuppvproom.h"
#include "client/screens/worldcup/worldcupinvite.h"
#include "client/screens/worldcup/worldcuplobby.h"
#include "client/screens/worldcup/worldcuppvp.h"

#include "client/bridge/gamecontext.h"
#include "client/data/managers/serverdata.h"
#include "client/data/managers/worldcupuser.h"
#include "client/handlers/emptystore_test_util.h"
#include "client/handlers/worldcupmessages.h"
#include "client/net/channelmigration.h"
#include "client/screens/rooms/bracket.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/screens/lobby/home/lobbyservices.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/editctrl.h"
#include "client/ui/controls/player3d_test_support.h"
#include "client/ui/controls/prgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/text/stylefont.h"
#include "platform/testing/tempname.h"
#include "tools/testserver/rooms/roomroad.h"

#include "client/screens/worldcup/worldcup_test_support.h"

#include "client/screens/rooms/roommatchitem.h"

#include "client/data/static/staticdata_test.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// The test clock in milliseconds. SetUp hands RoomNow to the room with SetWorldCupPvpRoomClock and
// puts the value back to 100000, so a test moves time by adding to it and waits for nothing. The
// value starts well above 0 because the tests read a countdown start of 0 as not started.
std::uint32_t g_now = 100000;
std::uint32_t RoomNow() { return g_now; }


// The plain text of markup as the text controls keep it: an img element
// leaves its path, entities their characters.
std::u16string Plain(std::u16string s)
{
    // Each tag is erased until no more are found, and the text between them stays:
    // "<img>x.tga</img>" becomes "x.tga". The two img tags are the whole list, so other markup
    // passes through unchanged.
    for (std::u16string tag : {u"<img>", u"</img>"})
        for (std::size_t at; (at = s.find(tag)) != std::u16string::npos;)
            s.erase(at, tag.size());
    return s;
}

// A text control is tried first, then a button. Anything else gives "(none)", and so does a null
// pane, since dynamic_cast of null yields null; a missing child thus fails the text comparison
// instead of crashing the test.
std::u16string TextOf(CPane* p)
{
    if (auto* t = dynamic_cast<CTxtCtrl*>(p))
        return t->GetText();
    if (auto* b = dynamic_cast<CRawBtnCtrl*>(p))
        return b->GetText();
    return u"(none)";
}

// Puts a named team with a squad of two into the store. The first player's rating comes from stat
// alone, as the attributes are set to 0 and stat goes into the bonus points.
void AddTeam(COBPermanentData& store, std::int32_t id, char16_t const* name, std::int16_t stat)
{
    OBTeam& team = store.m_teams.GetOrAdd(id);
    team.name = ZXStringW(name);
    // The player id is derived from the team id, so tests can work it out again: 1001386 % 100000
    // is 1386, giving player 901386, and 1001377 gives 901377. The second squad member is that id
    // plus 1, and the two squads do not overlap.
    const std::int32_t player = 900000 + id % 100000;
    OBPlayer& p = store.m_players.GetOrAdd(player);
    // A player's values are stored in a block per team, keyed by the team id, so the same id has
    // to be used here and in the squad's team.
    OBPlayerVarAttrAndPosition& b = p.blocks.GetOrAdd(id);
    for (std::int16_t& a : b.block.attr)
        a = 0;
    b.block.bonusPoints = stat;
    b.position = 5;
    team.squad.Add(player);
    // This second member is listed in the squad without a record in m_players. The test of the
    // player models adds that record for the opponent's team before it steps to him.
    team.squad.Add(player + 1);
}

constexpr long kMe = 1001, kOpponent = 2002;
constexpr std::int32_t kMyTeam = 1001386, kOpponentTeam = 1001377; // countries 9 and 10

// Fills in the number and the name and leaves the other members at their defaults, which is enough
// for the bracket test, as it compares the usn of each row.
SRoomMatchEntry Row(std::uint32_t usn, char16_t const* name)
{
    SRoomMatchEntry e;
    e.usn = usn;
    e.name = name;
    return e;
}

} // namespace

// ---- the preliminary bracket, pure
TEST(worldcuppvproom_Bracket, RowsAndImagesByRounds)
{
    // The numbers tell whose entry landed in a row: 1 is the own user and 11 to 15 his past
    // opponents, 2 is the opponent and 21 to 24 his.
    const SRoomMatchEntry own = Row(1, u"나");
    // Both lists are longer than the rounds from 0 to 3 need, so a builder that showed the whole
    // list instead of the first entries up to the round count would fail.
    const std::vector<SRoomMatchEntry> mine = {Row(11, u"a"), Row(12, u"b"), Row(13, u"c"), Row(14, u"d"), Row(15, u"e")};
    const std::vector<SRoomMatchEntry> his = {Row(21, u"x"), Row(22, u"y"), Row(23, u"z"), Row(24, u"w")};
    // The rows follow powers of two. Past opponent i (from 0) stands in row 70 + 2^i, and the
    // present opponent in row 70 + 2^rounds with his own history counted on from there. For 3
    // rounds that gives 71, 72 and 74 for the own history, 78 for the opponent and 79, 80 and 82
    // for his. A negative count leaves the own row and image 29.
    struct Case {
        int rounds;
        std::map<int, std::uint32_t> rows; // row -> usn
        // The ids of the pictures that have to be visible; the sets are compared whole, so an
        // extra picture fails as well as a missing one.
        std::set<int> images;
    } const cases[] = {
        {0, {{70, 1}, {71, 2}}, {29, 30}},
        {1, {{70, 1}, {71, 11}, {72, 2}, {73, 21}}, {29, 31, 45, 46}},
        {2, {{70, 1}, {71, 11}, {72, 12}, {74, 2}, {75, 21}, {76, 22}}, {29, 33, 45, 53, 47, 54}},
        {3, {{70, 1}, {71, 11}, {72, 12}, {74, 13}, {78, 2}, {79, 21}, {80, 22}, {82, 23}},
         {29, 37, 45, 53, 49, 55, 86, 87}},
        // A round count beyond the bracket: no opponent over the own row.
        {4, {{70, 1}, {71, 11}, {72, 12}, {74, 13}, {78, 14}}, {29}},
        {-1, {{70, 1}}, {29}},
    };
    for (Case const& c : cases) {
        const SPrelimBracketView v = BuildPreliminaryBracket(own, c.rounds, mine, Row(2, u"상대"), his);
        // The view is reduced to row and usn, so that a failed comparison prints a short map
        // instead of whole entries.
        std::map<int, std::uint32_t> rows;
        for (auto const& [row, e] : v.rows)
            rows[row] = e.usn;
        EXPECT_EQ(rows, c.rows) << "rounds " << c.rounds;
        EXPECT_EQ(v.images, c.images) << "rounds " << c.rounds;
    }
}

// ---- the room on the sample layouts
class worldcuppvproom_Screens : public LobbySuite {
protected:
    // The history list, the context, the bridge, the clock and the paste budget outlive a single
    // test, so they are put into a known state here. All of it happens before a test opens the
    // room, because the entry already uses the team, the tournament kind and the bridge.
    void SetUp() override
    {
        LobbySuite::SetUp();
        store = MakeEmptyStaticData();
        AddTeam(*store, kMyTeam, u"홈팀", 9000);
        AddTeam(*store, kOpponentTeam, u"<b>원정</b>", 12000);
        // Kept so that TearDown can put it back: the information panel's test writes its own
        // points into this shared status.
        status = CWorldCupRewardInfo::GetInstance()->m_status;
        CWorldCupPVPHistories::GetInstance()->m_list.RemoveAll();
        // This is the team the room enters with; the entry test expects EntryTeam to return it.
        CWorldCupUserManager().SetPreliminaryTeam(kMyTeam);
        CGameContext::GetInstance()->Reset();
        // Kind 1 selects the preliminary bracket (kMatch). The final bracket's test sets 2 before
        // it opens the room and gets kMatch2 instead.
        CGameContext::GetInstance()->pvpTournamentKind = 1;
        SetWorldCupPvpRoomBridge(&bridge);
        SetWorldCupPvpRoomClock(&RoomNow);
        g_now = 100000;
        // The budget is reached through the class and not through one pane, so lines sent by an
        // earlier test would otherwise count in this one.
        CCoopPaneRoomchat::PasteBudget().Clear();
        RegisterWorldCupScreens();
        RegisterWorldCupInvite();
        RegisterWorldCupPvpRoom();
    }
    // The bridge and the clock are taken out first: the bridge is a member of this fixture, and
    // the room code would be left with a pointer to a destroyed object.
    void TearDown() override
    {
        SetWorldCupPvpRoomBridge(nullptr);
        SetWorldCupPvpRoomClock(nullptr);
        CWorldCupRewardInfo::GetInstance()->m_status = status;
        CWorldCupPVPHistories::GetInstance()->m_list.RemoveAll();
        CGameContext::GetInstance()->RemoveAllUsers();
        CGameContext::GetInstance()->Reset();
        // The mode flags and the waiting flag are reached through functions that return references
        // to shared values. Without this reset the waiting flag, which is set once both users have
        // arrived, would still be set when the next test opens the room.
        WorldCupModeFlags() = {};
        WorldCupPvpRoomWaitingInvitation() = false;
        store.reset();
        LobbySuite::TearDown();
    }
    // Goes through the screen switch as the client does, so the entry's request 169 is already in
    // the sent list on return. The result is null if the switch gives no pane or one of another
    // type.
    CWorldCupPVPRoomPane* Open()
    {
        return dynamic_cast<CWorldCupPVPRoomPane*>(SwitchToMainScreen(EMainScreen::WorldCupPVPRoom));
    }
    // Delivers a server message straight to one pane and returns what its handler returned: 1 for
    // a message it took, 0 for one it leaves to others.
    int Feed(CPane* pane, ob2test::OutMessage const& m)
    {
        CInPacket in = CInPacket::FromPayload(m.payload.data(), m.payload.size());
        // The payload begins with the 16-bit message number. It has to be read off first, because
        // OnPacket expects the packet to stand at the start of the body.
        const int id = in.ReadU16();
        return pane->OnPacket(id, in);
    }
    static ob2test::RoomUser User(std::uint8_t seat, long usn, std::int32_t team, std::u16string name)
    {
        ob2test::RoomUser u;
        u.seat = seat;
        u.usn = static_cast<std::uint32_t>(usn);
        // The second number is kept apart from usn by 5000 (1001 gives 6001, 2002 gives 7002), so
        // code that mixes up the two finds no user.
        u.csn = static_cast<std::uint32_t>(usn) + 5000;
        u.league = 'N';
        u.teamId = static_cast<std::uint32_t>(team);
        u.name = std::move(name);
        return u;
    }
    // 49 (the other user hosts), then the two users.
    void Fill(CWorldCupPVPRoomPane* room, std::u16string const& opponentName = u"상대감독")
    {
        // With the opponent as host the room does not ask for the ball list, so tests that count
        // messages start without an extra 57.
        Feed(room, ob2test::MakeRoomInfo(1201, u"방", kOpponent, false, 2, 0));
        Feed(room, ob2test::MakeRoomUserAdd(User(0, kMe, kMyTeam, u"나")));
        // The opponent sits in seat 5, the number under which the tests later fetch his slot
        // panel; the local user has seat 0.
        ob2test::RoomUser o = User(5, kOpponent, kOpponentTeam, opponentName);
        // These values come back in other tests: 777 in the information panel, and the one history
        // entry in row 79 of the bracket after three rounds. Its name holds markup to show that
        // peer names are displayed as typed.
        o.worldCupLevel = 4;
        o.worldCupPoints = 777;
        o.worldCupHistory = {{3003, kMyTeam, 55, 9100, u"<b>X</b>"}};
        // The second arrival completes the pair, so this call also makes the room initialise the
        // match through the bridge; bridge.inits is 1 after Fill.
        Feed(room, ob2test::MakeRoomUserAdd(o));
    }
    // Returns the whole text of the chat and not the last line, so tests compare it before and
    // after a step. A missing pane gives a marker text instead of a crash.
    std::u16string ChatText(CWorldCupPVPRoomPane* room)
    {
        auto* chat = room->GetChild<PWorldCupPVPRoomChatImpl>(CWorldCupPVPRoomPane::kChat);
        return chat && chat->Lines() ? chat->Lines()->GetText() : u"(no chat)";
    }

    std::unique_ptr<COBPermanentData> store;
    // Has to stay above teams: members are initialised in the order of their declaration, and
    // teams is built from this string's characters.
    std::u16string table = SampleWorldCupTable();
    CWorldCupTeamData teams {table.c_str()};
    CWorldCupRewardInfo::SStatus status;
    // Stands in for the match engine: it counts resets and initialisations and supplies the
    // connection state and the pings that a test puts into it.
    FakePvpRoomBridge bridge;
};

// Message 49 is fed twice with nothing changed but the host, so the step of the ball list request
// from 0 to 1 comes from the host alone.
TEST_F(worldcuppvproom_Screens, EntrySends169AndShowsTheBracketThe49HostGetsNo57)
{
    CWorldCupPVPRoomPane* room = Open();
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(Sent(kWorldCupPvpRoomRequest), 1);
    EXPECT_EQ(room->EntryTeam(), static_cast<std::uint32_t>(kMyTeam));
    EXPECT_TRUE(CGameContext::GetInstance()->InWorldCupEntry(1));
    EXPECT_GE(bridge.resets, 1) << "a fresh bridge on entry";
    // The bracket is the view the room opens with. Tests that look at the user panels therefore
    // have to call ToggleBracketView first.
    EXPECT_TRUE(room->GetChildByIndex(CWorldCupPVPRoomPane::kMatch)->IsVisible());
    EXPECT_FALSE(room->GetChildByIndex(CWorldCupPVPRoomPane::kRight)->IsVisible());
    EXPECT_EQ(Feed(room, ob2test::MakeRoomInfo(1201, u"방", kOpponent, false, 2, 0)), 1);
    EXPECT_EQ(Sent(kBallListRequest), 0) << "the other user hosts";
    EXPECT_EQ(CGameContext::GetInstance()->roomNumber, 1201u);
    EXPECT_GT(room->TimeSpan().start, 0u) << "the entry's start options start the countdown";
    Feed(room, ob2test::MakeRoomInfo(1201, u"방", kMe, false, 2, 0));
    EXPECT_EQ(Sent(kBallListRequest), 1) << "the local user hosts";
    // Toggling shows the user panels and names the way back.
    room->ToggleBracketView();
    EXPECT_FALSE(room->GetChildByIndex(CWorldCupPVPRoomPane::kMatch)->IsVisible());
    EXPECT_TRUE(room->GetChildByIndex(CWorldCupPVPRoomPane::kRight)->IsVisible());
    EXPECT_EQ(TextOf(room->FindPaneById(SStaticID {CWorldCupPVPRoomPane::kGameInfo, CWorldCupPVPRoomPane::kToggle})),
              u"대진표 보기");
}

// The game information's combos show each side's user's home/away choice:
// the own one after the combo's change (58), the opponent's as its state
// gave it; combo 2 (the other side) stays disabled.
TEST_F(worldcuppvproom_Screens, TheSideCombosShowEachSidesHomeOrAwayChoice)
{
    CWorldCupPVPRoomPane* room = Open();
    Fill(room);
    // This call alone records the own choice and sends 58; the combos are read after UpdateAll,
    // which draws them from the stored choice.
    room->OnSideComboChanged(1);
    room->UpdateAll();
    auto combo = [&](int child) {
        return dynamic_cast<CComboCtrl*>(room->FindPaneById(SStaticID {CWorldCupPVPRoomPane::kGameInfo, child}));
    };
    // Returns the data of the chosen item and not its index. Both a missing combo and an empty
    // selection give -1, which matches neither home (0) nor away (1).
    auto data = [&](int child) {
        CComboCtrl* c = combo(child);
        return c && c->GetCurSel() >= 0 ? c->Items()[static_cast<std::size_t>(c->GetCurSel())].data : -1;
    };
    ASSERT_NE(combo(3), nullptr);
    ASSERT_NE(combo(2), nullptr);
    EXPECT_EQ(data(3), 1) << "the own (home) side chose away";
    SRoomUserExtra const* his = CWorldCupPVPRoomPane::Extra(kOpponent);
    ASSERT_NE(his, nullptr);
    // Compared with the value the room stored for the opponent instead of a fixed number, so the
    // check holds whatever his join message carried.
    EXPECT_EQ(data(2), his->kitVariant);
    EXPECT_EQ(combo(2)->Items()[0].text, u"홈");
    EXPECT_EQ(combo(2)->Items()[1].text, u"어웨이");
}

// The user panels' team summary: the four rating gauges of the team table
// besides the name.
TEST_F(worldcuppvproom_Screens, TheTeamSummaryShowsTheTeamsRatingsAndTheUsersBadge)
{
    // The four values differ from one another, so a gauge that reads the wrong rating cannot pass
    // by chance.
    OBTeam& his = store->m_teams.GetOrAdd(kOpponentTeam);
    his.ratings[0] = 71;
    his.ratings[1] = 62;
    his.ratings[2] = 53;
    his.overallRating = 64;
    CWorldCupPVPRoomPane* room = Open();
    Fill(room);
    room->ToggleBracketView();
    room->UpdateAll();
    // The path's second number is the side, here 1 for the opponent; the same path with 0 leads to
    // the local user's panel.
    CPane* summary = room->FindPaneById(SStaticID {CWorldCupPVPRoomPane::kRight, 1, 1, 0});
    ASSERT_NE(summary, nullptr);
    // Gauges 1 to 3 show ratings[0] to ratings[2] and gauge 4 the overall rating, hence the index
    // k - 1.
    const int want[4] = {71, 62, 53, 64};
    for (int k = 1; k <= 4; ++k) {
        auto* gauge = summary->GetChild<CPrgCtrl>(k);
        ASSERT_NE(gauge, nullptr) << k;
        EXPECT_EQ(gauge->GetPos(), want[k - 1]) << k;
    }
    EXPECT_EQ(TextOf(summary->GetChildByIndex(5)), u"<b>원정</b>");
}

// Each side's featured player stands as a live model in his team's kit,
// the local user's side in its home kit; a redraw gives the viewer nothing
// new, the next-player step the next one.
TEST_F(worldcuppvproom_Screens, EachSidesFeaturedPlayerShowsAsAModelInItsTeamsKit)
{
    // Takes the place of the graphics side's player views and records the calls made to it. It
    // lives on this function's stack, so it is unset at the end, before it goes out of scope.
    ob2test::PlayerViewSlots slots;
    s_device->graph->SetPlayerViewHost(&slots);
    for (std::int32_t id : {kMyTeam, kOpponentTeam}) {
        OBTeam& team = store->m_teams.GetOrAdd(id);
        // Both kits exist for both teams, so the kit index checked below is the room's choice and
        // not the one kit there was.
        team.kits.GetOrAdd(0).kitId = 10;
        team.kits.GetOrAdd(1).kitId = 11;
    }
    // The record of player 901378, the second in the opponent's squad, which the step to the next
    // player needs in order to show him.
    store->m_players.GetOrAdd(900000 + kOpponentTeam % 100000 + 1);
    CWorldCupPVPRoomPane* room = Open();
    ASSERT_NE(room, nullptr);
    Fill(room);
    auto* right = room->GetChild<PWorldCupPVPRoomRight>(CWorldCupPVPRoomPane::kRight);
    ASSERT_NE(right, nullptr);
    room->ToggleBracketView();
    room->UpdateAll();
    auto model = [&](int side) {
        return dynamic_cast<C3DPlayerCtrl*>(room->FindPaneById(SStaticID {CWorldCupPVPRoomPane::kRight, side, 1, 4}));
    };
    // The first squad member of each team by the same formula as in AddTeam: 901386 for side 0 and
    // 901377 for side 1.
    const std::uint32_t first[2] = {900000 + kMyTeam % 100000, 900000 + kOpponentTeam % 100000};
    for (int side = 0; side < 2; ++side) {
        C3DPlayerCtrl* view = model(side);
        ASSERT_NE(view, nullptr) << side;
        EXPECT_TRUE(view->IsVisible()) << side;
        ASSERT_NE(view->PlayerLayer(), nullptr) << side;
        EXPECT_EQ(view->PlayerLayer()->Description().setup.playerId, static_cast<std::int32_t>(first[side])) << side;
        EXPECT_EQ(right->SelectedPlayer(side), first[side]) << side;
    }
    EXPECT_EQ(model(0)->PlayerLayer()->Description().kitIndex, 1) << "the local user's side: home kit";
    EXPECT_EQ(model(1)->PlayerLayer()->Description().kitIndex, 0);
    // The list of setup calls is not emptied by reading it, so the counts build on each other: 2
    // after the first drawing, still 2 after a redraw, 3 after the step to the next player.
    const std::size_t setups = slots.viewer.Take("setup").size();
    EXPECT_EQ(setups, 2u) << "nothing set while the bracket showed";
    room->UpdateAll();
    EXPECT_EQ(slots.viewer.Take("setup").size(), setups) << "a redraw sets no new look";
    // Side 1 moves from player 901377 to 901378. The model is replaced at once, without an
    // UpdateAll in between.
    right->CyclePlayer(1, 6);
    EXPECT_EQ(model(1)->PlayerLayer()->Description().setup.playerId, static_cast<std::int32_t>(first[1] + 1));
    EXPECT_EQ(slots.viewer.Take("setup").size(), setups + 1);
    // The views are held while the user panels show, so going back to the bracket has to release
    // both of them.
    room->ToggleBracketView();
    EXPECT_EQ(slots.InUse(), 0) << "the bracket view gives the views back";
    s_device->graph->SetPlayerViewHost(nullptr);
}

// Follows the count of initialisations while the clock is moved by hand, then checks which
// messages and which opponents may start a match at all.
TEST_F(worldcuppvproom_Screens, BothSidesStartTheBridgeAtMostEvery3000msAndNeverForCom)
{
    CWorldCupPVPRoomPane* room = Open();
    // Has to exist before Fill, because the lines examined below are written while the two users
    // join.
    LogCapture log;
    Fill(room);
    EXPECT_EQ(bridge.inits, 1) << "both sides with a team";
    // The start's steps in their order; the sides' line only once two
    // users are in.
    std::vector<std::string> steps;
    for (std::string const& l : log.lines)
        if (auto at = l.find("[CWorldCupPVPRoomPane::InitParMatchUser] "); at != std::string::npos) {
            // 41 is the length of the searched prefix with its closing bracket and blank. The next
            // line cuts the rest at the first "." or "-", so details that follow a step's name do
            // not matter.
            std::string step = l.substr(at + 41);
            steps.push_back(step.substr(0, step.find_first_of(".-")));
        }
    // The first three steps belong to the first arrival, where one user is not enough and the
    // start ends early. The rest is the full start after the second arrival, and its order is part
    // of what is checked.
    EXPECT_EQ(steps, (std::vector<std::string> {"start", "userCount", "end", "start", "userCount", "home", "curTime",
                                                "ResetState", "OBInitializeMatchOnly", "InitUpdate",
                                                "UpdateParMatchUser", "InitUpdate", "end"}));
    // A second join within 3000 ms: no new initialisation.
    g_now += 2000;
    Feed(room, ob2test::MakeRoomUserAdd(User(5, kOpponent, kOpponentTeam, u"상대감독")));
    EXPECT_EQ(bridge.inits, 1);
    // 2000 + 1001 is 3001 ms since the first initialisation. The refused attempt at 2000 ms must
    // not move the reference time, or this join would come only 1001 ms after it and be refused
    // too.
    g_now += 1001;
    Feed(room, ob2test::MakeRoomUserAdd(User(5, kOpponent, kOpponentTeam, u"상대감독")));
    EXPECT_EQ(bridge.inits, 2) << "3001 ms later";
    // 67 starts the match too but is left to other panes; 63 is swallowed.
    g_now += 5000;
    CSendPacket m67(67);
    CInPacket in67 = Incoming(m67);
    EXPECT_EQ(room->OnPacket(67, in67), 0);
    EXPECT_EQ(bridge.inits, 3);
    CSendPacket m63(63);
    CInPacket in63 = Incoming(m63);
    EXPECT_EQ(room->OnPacket(63, in63), 1);
    // A computer opponent never starts a match.
    CGameContext::GetInstance()->RemoveUser(kOpponent);
    // Well past the 3000 ms limit, so the unchanged count below is due to the opponent's name and
    // not to the time.
    g_now += 5000;
    Feed(room, ob2test::MakeRoomUserAdd(User(5, kOpponent, kOpponentTeam, kComputerOpponentName)));
    EXPECT_EQ(bridge.inits, 3);
}

// Every shortened message would leave a visible trace if it were applied even in part, so the
// checks at the end look at the state and not at what OnPacket returned.
TEST_F(worldcuppvproom_Screens, ShortBodiesAreDroppedAndTheRoomKeepsItsState)
{
    CWorldCupPVPRoomPane* room = Open();
    Fill(room);
    for (int id : {48, 49, 52, 32}) {
        // The full forms would add user 3003, change the room number to 999, set the opponent
        // ready and add a chat line. In the last one the bytes D2 07 00 00 are the serial 2002,
        // low byte first.
        ob2test::OutMessage full = id == 48 ? ob2test::MakeRoomUserAdd(User(5, 3003, kOpponentTeam, u"셋"))
                                 : id == 49 ? ob2test::MakeRoomInfo(999, u"x", kOpponent, false, 2, 0)
                                 : id == 52 ? ob2test::MakeUserState(User(5, kOpponent, kOpponentTeam, u"상대감독"), true)
                                            : ob2test::OutMessage::Make(32, ob2test::Bytes {0xD2, 0x07, 0, 0, 5, 0});
        // A cut to 3 bytes keeps the message number and a single byte of the body, so the type can
        // still be read. The others stop in the middle and one byte before the end, where a reader
        // that checks its fields late would already have changed something.
        for (std::size_t cut : {std::size_t(3), full.payload.size() / 2, full.payload.size() - 1}) {
            ob2test::OutMessage shortMsg = full;
            shortMsg.payload.resize(cut);
            CInPacket in = CInPacket::FromPayload(shortMsg.payload.data(), shortMsg.payload.size());
            const int type = in.ReadU16();
            room->OnPacket(type, in);
        }
    }
    CGameContext& ctx = *CGameContext::GetInstance();
    EXPECT_EQ(ctx.roomNumber, 1201u);
    EXPECT_EQ(ctx.FindUser(3003), nullptr);
    ASSERT_NE(ctx.FindUser(kOpponent), nullptr);
    EXPECT_EQ(ctx.FindUser(kOpponent)->ready, 0);
}

TEST_F(worldcuppvproom_Screens, InformationPanelShowsTheAwayUsersOwnPoints)
{
    // Set before the room opens and different from the opponent's 777, so a panel that shows the
    // same points on both sides is caught.
    CWorldCupRewardInfo::GetInstance()->m_status.values[0] = 1234;
    CWorldCupPVPRoomPane* room = Open();
    Fill(room);
    CPane* info = room->GetChildByIndex(CWorldCupPVPRoomPane::kInfo);
    info->UpdateAll();
    EXPECT_EQ(TextOf(info->GetChildByIndex(11)), u"1234");
    EXPECT_EQ(TextOf(info->GetChildByIndex(12)), u"777") << "the away user's points of 48, not the own again";
    EXPECT_EQ(TextOf(info->GetChildByIndex(3)), u"홈팀");
    EXPECT_EQ(TextOf(info->GetChildByIndex(4)), u"<b>원정</b>") << "shown as named";
}

// With no preliminary history the bracket is at round 0, so the own row and the opponent's are the
// two filled rows, and row 2 serves as the empty one.
TEST_F(worldcuppvproom_Screens, BracketRoundZeroRowsAndTheOwnRowsDoubleClick)
{
    CWorldCupPVPRoomPane* room = Open();
    Fill(room);
    auto* match = room->GetChild<PWorldCupPVPRoomMatch>(CWorldCupPVPRoomPane::kMatch);
    ASSERT_NE(match, nullptr);
    match->UpdateAll();
    // Each bracket row is the combined match row holding the World Cup row.
    auto* holder = dynamic_cast<CRoomMatchItem*>(match->GetChildByIndex(70));
    ASSERT_NE(holder, nullptr);
    // Row(i) is the World Cup row inside child 70 + i, so Row(0) belongs to child 70 and Row(1) to
    // child 71.
    EXPECT_EQ(holder->GetChildByIndex(CRoomMatchItem::kWorldCupPvpRow), match->Row(0));
    ASSERT_NE(match->Row(0), nullptr);
    EXPECT_EQ(match->Row(0)->Entry().name, u"나");
    EXPECT_EQ(match->Row(1)->Entry().name, u"상대감독") << "round 0: the opponent in row 71";
    // Picture 30 belongs to round 0 and picture 31 to round 1, so this pair shows that the right
    // round was drawn.
    EXPECT_TRUE(match->GetChildByIndex(30)->IsVisible());
    EXPECT_FALSE(match->GetChildByIndex(31)->IsVisible());
    // The messages are counted from here, so the three double clicks are judged by the difference
    // and not by a total.
    const int before = Sent(49);
    match->Row(0)->OnChildDblClicked(CPaneID::Make({PWorldCupPVPRoomMatchItem::kName}).get(), 0);
    EXPECT_EQ(Sent(49), before) << "the own row sends nothing";
    match->Row(2)->OnChildDblClicked(CPaneID::Make({PWorldCupPVPRoomMatchItem::kName}).get(), 0);
    EXPECT_EQ(Sent(49), before) << "an empty row sends nothing";
    match->Row(1)->OnChildDblClicked(CPaneID::Make({PWorldCupPVPRoomMatchItem::kName}).get(), 0);
    ASSERT_EQ(Sent(49), before + 1);
    const std::vector<std::uint8_t> body = LastBody(49);
    ASSERT_EQ(body.size(), 12u);
    // The number is written low byte first: 2002 is D2 07, and 0xD2 | 0x07 << 8 gives it back,
    // since the shift binds tighter than the or.
    EXPECT_EQ(body[0] | body[1] << 8, kOpponent);
    EXPECT_EQ(body[4], 11);
}

TEST_F(worldcuppvproom_Screens, BracketRoundThreeWithBothHistoriesNamesLiteral)
{
    // The count decides the round that is drawn and the list supplies the names, so both are
    // filled, and before the room opens.
    CWorldCupUserManager().SetPreliminaryHistoryCount(3);
    for (int i = 0; i < 3; ++i) {
        OBWorldCupPVPHistory& h = *CWorldCupPVPHistories::GetInstance()->m_list.AddTailNew();
        h.a = static_cast<std::uint32_t>(4000 + i);
        h.values[0] = kOpponentTeam;
        // The last character is the index, so the names end in 0, 1 and 2 and show which entry
        // landed in which row.
        std::u16string n = u"옛상대" + std::u16string(1, static_cast<char16_t>(u'0' + i));
        std::copy(n.begin(), n.end(), h.name);
    }
    CWorldCupPVPRoomPane* room = Open();
    Fill(room);
    auto* match = room->GetChild<PWorldCupPVPRoomMatch>(CWorldCupPVPRoomPane::kMatch);
    match->UpdateAll();
    // Row(8) is child 78, which is 70 + 2^3. Row(4) is child 74 with the third past opponent, the
    // one ending in 2, and Row(9) is child 79, the first place of the opponent's history.
    EXPECT_EQ(match->Row(8)->Entry().name, u"상대감독") << "round 3: row 78";
    EXPECT_EQ(match->Row(4)->Entry().name, u"옛상대2");
    EXPECT_EQ(match->Row(9)->Entry().name, u"<b>X</b>") << "the opponent's history";
    EXPECT_TRUE(match->GetChildByIndex(86)->IsVisible());
    EXPECT_TRUE(match->GetChildByIndex(37)->IsVisible());
    // The entry checked above is the stored data; this reads the button's own text, to show that
    // drawing it did not take the tags as markup.
    auto* name = dynamic_cast<CRawBtnCtrl*>(match->Row(9)->GetChildByIndex(PWorldCupPVPRoomMatchItem::kName));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->GetText(), u"<b>X</b>") << "a peer's name shows as typed";
}

TEST_F(worldcuppvproom_Screens, FinalBracketSkipsSidesAboveSeven)
{
    // Has to be set before Open, since the room chooses its bracket pane by the kind.
    CGameContext::GetInstance()->pvpTournamentKind = 2;
    CWorldCupPVPRoomPane* room = Open();
    Fill(room);
    CGameContext& ctx = *CGameContext::GetInstance();
    // Side 0 beats side 1 by 2 to 1; values[2] and values[3] hold the two scores that the score
    // pane shows.
    SMatchIncident ok;
    ok.slotA = 0;
    ok.slotB = 1;
    ok.winner = 0;
    ok.values[2] = 2;
    ok.values[3] = 1;
    // The same result with sides 9 and 12, beyond the eight sides 0 to 7. It is added after the
    // good one, so the good one also has to survive it.
    SMatchIncident bad = ok;
    bad.slotA = 9;
    bad.slotB = 12;
    bad.winner = 9;
    ctx.bracket.AddTail(ok);
    ctx.bracket.AddTail(bad);
    auto* match2 = room->GetChild<PWorldCupPVPRoomMatch2>(CWorldCupPVPRoomPane::kMatch2);
    ASSERT_NE(match2, nullptr);
    EXPECT_TRUE(match2->IsVisible());
    match2->UpdateAll();
    std::vector<int> shown;
    // Collects every visible child from 9 to 39 and not just the expected three, so a picture lit
    // by the result that should be skipped is found as well.
    for (int i = 9; i <= 39; ++i)
        if (CPane* c = match2->GetChildByIndex(i); c && c->IsVisible())
            shown.push_back(i);
    EXPECT_EQ(shown, (std::vector<int> {9, 21, 33})) << "side 0's win, lit, and its score; side 9 lights nothing";
    CPane* score = match2->GetChildByIndex(33);
    EXPECT_EQ(TextOf(score->GetChildByIndex(kScoreFirst)), u"2");
    EXPECT_EQ(TextOf(score->GetChildByIndex(kScoreSecond)), u"1");
    ctx.bracket.RemoveAll();
}

TEST_F(worldcuppvproom_Screens, PingClassesOnTheUserPanels)
{
    CWorldCupPVPRoomPane* room = Open();
    Fill(room);
    auto* right = room->GetChild<PWorldCupPVPRoomRight>(CWorldCupPVPRoomPane::kRight);
    ASSERT_NE(right, nullptr);
    // Slot panels are fetched by seat number: 5 is the opponent's seat from Fill and 0 the local
    // user's.
    CPane* slot = right->GetSlotPanel(5);
    ASSERT_NE(slot, nullptr);
    struct Case {
        // In state 2 the ping decides: 49 is still grade 0, 50 and 99 are grade 1, 100 is grade 2,
        // and a negative value is grade 3. In the other states tried, 1 and 4, the grade is 3
        // whatever the ping, as {4, 10, 3} shows.
        int state, ping, grade;
    } const cases[] = {{2, 49, 0}, {2, 50, 1}, {2, 99, 1}, {2, 100, 2}, {2, -2, 3}, {4, 10, 3}, {1, 100, 3}};
    for (Case const& c : cases) {
        bridge.state = c.state;
        // The pings are listed by user name, so these names have to match the ones Fill gave. The
        // own ping stays at 5 throughout and must not show up in the own slot.
        bridge.pings = {{u"나", 5}, {u"상대감독", c.ping}};
        room->UpdatePing();
        // The text begins with the path of the grade's picture and goes on with the name. Plain
        // removes the img tags from the expected picture, because the control keeps the path
        // without them.
        EXPECT_EQ(TextOf(slot->GetChildByIndex(1)), Plain(PingPicture(c.grade)) + u"상대감독") << c.state << " " << c.ping;
    }
    EXPECT_EQ(TextOf(right->GetSlotPanel(0)->GetChildByIndex(1)), u"나") << "the own slot shows the name only";
}

TEST_F(worldcuppvproom_Screens, CountdownLinesAndTheForcedReady)
{
    CWorldCupPVPRoomPane* room = Open();
    Fill(room);
    const std::uint32_t start = room->TimeSpan().start;
    ASSERT_GT(start, 0u);
    std::vector<int> seconds;
    std::vector<std::uint32_t> at;
    std::uint32_t readyAt = 0;
    const int sentBefore = Sent(kRoomReadyMessage);
    // Steps of 300 ms are short enough that no whole second is jumped over, and both 3000 and
    // 33000 are multiples of 300, so those two moments are hit exactly. The run goes on to 36 s to
    // show that nothing follows the end.
    for (std::uint32_t t = 0; t <= 36000; t += 300) {
        g_now = start + t;
        const std::u16string before = ChatText(room);
        room->OnTimer(kTimeSpanTimer, 0);
        // Remembers the first tick after which the ready message was sent; 0 stands for not yet.
        if (!readyAt && Sent(kRoomReadyMessage) > sentBefore)
            readyAt = t;
        const std::u16string after = ChatText(room);
        if (after.size() > before.size()) {
            // The added text is what the timer call wrote, which has to contain a countdown line.
            // The number is found by walking back from the fixed ending over the digits, so "30"
            // is read whole and anything in front of it is ignored.
            const std::u16string added = after.substr(before.size());
            const std::size_t end = added.find(u"초 남았습니다.");
            ASSERT_NE(end, std::u16string::npos);
            std::size_t digits = end;
            while (digits > 0 && added[digits - 1] >= u'0' && added[digits - 1] <= u'9')
                --digits;
            // The characters in this range are digits, so turning them from 16 bits into plain
            // char loses nothing.
            seconds.push_back(std::stoi(std::string(added.begin() + static_cast<long>(digits), added.begin() + static_cast<long>(end))));
            at.push_back(t);
        }
    }
    EXPECT_EQ(seconds, (std::vector<int> {30, 20, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
    // A 33-second count: "30" three seconds in, the end at 33 s.
    ASSERT_FALSE(at.empty());
    EXPECT_EQ(at.front(), 3000u);
    EXPECT_EQ(readyAt, 33000u);
    EXPECT_EQ(Sent(kRoomReadyMessage), sentBefore + 1) << "the ready forced once at 0";
    // The local user is marked ready together with the sending; no answer from the server has been
    // fed.
    EXPECT_EQ(CGameContext::GetInstance()->FindMyUser()->ready, 1);
}

TEST_F(worldcuppvproom_Screens, ChatLinesOfRoomUsersOnlyLiteralAndTheMarkupRefusal)
{
    CWorldCupPVPRoomPane* room = Open();
    Fill(room);
    auto* chat = room->GetChild<PWorldCupPVPRoomChatImpl>(CWorldCupPVPRoomPane::kChat);
    ASSERT_NE(chat, nullptr);
    // Its own children: 1 the text view, 2 the input line.
    EXPECT_NE(dynamic_cast<CTxtCtrl*>(chat->GetChildByIndex(1)), nullptr);
    EXPECT_NE(dynamic_cast<CEditCtrl*>(chat->GetChildByIndex(2)), nullptr);
    EXPECT_EQ(chat->Lines(), chat->GetChildByIndex(1));
    EXPECT_EQ(chat->Input(), chat->GetChildByIndex(2));
    // Builds a chat message as the server sends it: the speaker's serial as 32 bits, then the
    // text.
    auto line = [&](long serial, std::u16string const& text) {
        ob2test::Writer w;
        w.U32(static_cast<std::uint32_t>(serial)).Str(text);
        return ob2test::OutMessage::Make(32, w.bytes());
    };
    // The pane manager offers the message to every pane: the chat takes it.
    Feed(chat, line(kOpponent, u"<img>x.tga</img>안녕"));
    EXPECT_NE(ChatText(room).find(u"<img>x.tga</img>안녕"), std::u16string::npos) << "shown as typed";
    const std::u16string before = ChatText(room);
    // The serial is compared with the users in the room, and 9999 belongs to neither, so the line
    // is dropped without a trace.
    Feed(chat, line(9999, u"누구"));
    EXPECT_EQ(ChatText(room), before) << "a serial not in the room";
    auto* edit = chat->GetChild<CEditCtrl>(PWorldCupPVPRoomChatImpl::kEdit);
    ASSERT_NE(edit, nullptr);
    // An input of blanks counts as empty, so nothing is sent.
    edit->SetText(u"   ", 0);
    chat->SendInput();
    EXPECT_EQ(Sent(kRoomChatLine), 0) << "blank";
    // The "<" makes the client refuse its own user's line: nothing goes out, and a notice appears
    // in the chat instead. Incoming lines are treated differently, as the one above with its tags
    // is shown.
    edit->SetText(u" a<b ", 0);
    chat->SendInput();
    EXPECT_EQ(Sent(kRoomChatLine), 0);
    EXPECT_NE(ChatText(room).find(u"사용할 수 없는 문자가 포함되어 있습니다."), std::u16string::npos);
    edit->SetText(u" 잘 부탁해요 ", 0);
    chat->SendInput();
    ASSERT_EQ(Sent(kRoomChatLine), 1);
    // The input is emptied once the line has been sent, ready for the next one.
    EXPECT_EQ(edit->GetText(), u"");
}

TEST_F(worldcuppvproom_Screens, RefusedNoticeOnceWhenTheOpponentLeaves)
{
    CWorldCupPVPRoomPane* room = Open();
    Fill(room);
    // The flag is set while both users are in the room; it is what lets the room notice later that
    // the opponent has gone.
    EXPECT_TRUE(WorldCupPvpRoomWaitingInvitation()) << "the arrivals showed no notice";
    int runs = 0;
    // Queued before the message is fed, because the notice opens inside Feed and waits for its
    // button. The callback runs during that wait, presses OK and so lets Feed return.
    loop.Then([&] {
        auto* d = main->GetNthDescendant<CWorldCupPVPInviteDlg>(0, false);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->Kind(), 2);
        ++runs;
        d->OnChildBtnClicked(CPaneID::Make({kInviteResultOk}).get(), 0);
    });
    Feed(room, ob2test::MakeRoomUserRemove(kOpponent));
    EXPECT_EQ(runs, 1);
    // Closing the notice both leaves the room and asks to go back to the queue.
    EXPECT_EQ(Sent(kRoomLeaveMessage), 1);
    ASSERT_EQ(Sent(kWorldCupPvpBackToQueue), 1);
    EXPECT_EQ(LastBody(kWorldCupPvpBackToQueue).size(), 2u);
    // A further update with the opponent still gone must not open a second notice.
    room->OnUpdate();
    EXPECT_EQ(runs, 1) << "once while the flag is set";
}

TEST_F(worldcuppvproom_Screens, LeaveAnswerResetsTheBridgeAndOpensTheLobby)
{
    CWorldCupPVPRoomPane* room = Open();
    Fill(room);
    room->SendLeaveRoomRequest();
    EXPECT_EQ(Sent(kRoomLeaveMessage), 1);
    // Taken after the request was sent, since the entry has already reset the bridge. The one
    // further reset therefore comes from the answer and not from the request.
    const int resets = bridge.resets;
    Feed(room, ob2test::MakeLeaveAnswer());
    EXPECT_EQ(bridge.resets, resets + 1);
    EXPECT_EQ(CGameContext::GetInstance()->roomNumber, 0u);
}

// The leave command with the channel a match's move left: none or the one
// the user is on opens the lobby on 44; another moves back to it, and then
// 44 leaves the lobby to the move's arrival.
TEST_F(worldcuppvproom_Screens, LeaveCommandMovesBackToTheChannelTheMatchLeft)
{
    // SetUp does not register these screens, and without them the lobby checked at the end could
    // not open.
    RegisterWorldCupPvpScreens();
    CMyInfo* me = CMyInfo::GetInstance();
    // The user's channel is shared by all tests; it is kept here and put back after the last case.
    const auto channel = me->m_channel;
    // The user is on channel 12 in each case. With 12 recorded there is nowhere to go back to, so
    // the record is cleared to -1 and the answer 44 opens the lobby. With 31 recorded the room
    // asks for a move to 31, keeps the record, and 44 opens no lobby.
    struct Case {
        std::int32_t recorded;
        bool confirmed;
        bool moves;
        std::int32_t after; // the recorded channel afterwards
    } const cases[] = {
        {-1, true, false, -1},
        {12, true, false, -1}, // the channel the user is on: cleared
        {31, true, true, 31},
        {31, false, false, 31}, // the question declined: nothing at all
    };
    for (Case const& c : cases) {
        me->m_channel.id = 12;
        PendingChannelMove() = {c.recorded, 1};
        host.returnTargets.clear();
        // The answer the host gives to the leave question, set before the command that asks it.
        host.answers = {c.confirmed};
        CWorldCupPVPRoomPane* room = Open();
        ASSERT_NE(room, nullptr);
        Fill(room);
        // The list of sent messages grows over the cases, so each case counts from its own
        // starting point.
        const int leaves = Sent(kRoomLeaveMessage);
        room->OnAppEvent2049(0);
        EXPECT_EQ(Sent(kRoomLeaveMessage), leaves + (c.confirmed ? 1 : 0)) << c.recorded;
        ASSERT_EQ(host.returnTargets.size(), c.moves ? 1u : 0u) << c.recorded;
        if (c.moves)
            EXPECT_EQ(host.returnTargets[0].first, 31);
        EXPECT_EQ(PendingChannelMove().channel, c.after) << c.recorded;
        // After a declined question no leave request is out, so there is no answer to feed.
        if (!c.confirmed)
            continue;
        Feed(room, ob2test::MakeLeaveAnswer());
        // True when the lobby is open, compared with the opposite of moves: exactly one of the two
        // takes the user out of the room.
        EXPECT_EQ(dynamic_cast<CWorldCupPVPLobbyPane*>(GetMainScreen()) != nullptr, !c.moves)
            << c.recorded << ": the lobby opens on 44 unless the move does";
    }
    me->m_channel = channel;
    PendingChannelMove() = {};
}

// Leads from the room to its team management and back, and checks at each step which of the two is
// the main screen.
TEST_F(worldcuppvproom_Screens, BetweenRoundsTheTeamManagementOpensAndItsLeaveReturnsToTheRoom)
{
    CWorldCupPVPRoomPane* room = Open();
    Fill(room);
    const int resets = bridge.resets;
    // The dispatcher's 63 for a side still in the tournament.
    CLobbyTeamUi().LeaveRoomScreen();
    EXPECT_EQ(bridge.resets, resets + 1);
    auto* tm = dynamic_cast<TTeamMgmtPaneTemp<CWorldCupPVPRoomPane>*>(GetMainScreen());
    ASSERT_NE(tm, nullptr) << "the room's team management";
    EXPECT_TRUE(IsMainScreenOf(EMainScreen::WorldCupPVPRoomTeamMgmt, tm));
    EXPECT_EQ(dynamic_cast<CWorldCupPVPRoomPane*>(GetMainScreen()), nullptr);
    // Its leave command opens the room again, which asks for it (169).
    const int entries = Sent(kWorldCupPvpRoomRequest);
    tm->OnAppEvent2049(0);
    EXPECT_NE(dynamic_cast<CWorldCupPVPRoomPane*>(GetMainScreen()), nullptr);
    EXPECT_EQ(Sent(kWorldCupPvpRoomRequest), entries + 1);
}

// The room's requests as the client wrote them, decoded by Python's struct
// apart from the client's packet writer (the walk's checker on the test
// server's log lines).
TEST_F(worldcuppvproom_Screens, TheRequestBodiesDecodeWithPythonsStruct)
{
    CWorldCupPVPRoomPane* room = Open();
    Fill(room);
    auto* chat = room->GetChild<PWorldCupPVPRoomChatImpl>(CWorldCupPVPRoomPane::kChat);
    ASSERT_NE(chat, nullptr);
    chat->GetChild<CEditCtrl>(PWorldCupPVPRoomChatImpl::kEdit)->SetText(u" hello cup ", 0);
    chat->SendInput();
    // This line is refused because of its "<", so the log below holds a single chat body.
    chat->GetChild<CEditCtrl>(PWorldCupPVPRoomChatImpl::kEdit)->SetText(u"a<b", 0);
    chat->SendInput();
    room->OnSideComboChanged(1);
    room->SetReady(true);
    room->SendLeaveRoomRequest();
    // Writes the sent messages as log lines, runs the checker script on them and returns its exit
    // status, 0 for success. With extraLine a broken chat body is added to the same messages.
    auto run = [&](bool extraLine) {
        // A name of its own for each call, so runs side by side do not read each other's file.
        const std::filesystem::path log = UniqueTempPath("wcroombodies", ".txt");
        {
            // The stream lives in an inner block: it is closed at the block's end, and the file is
            // complete before the script reads it.
            std::ofstream out(log);
            static char const digits[] = "0123456789abcdef";
            for (auto const& m : connection.sent) {
                if (m.id != 169 && m.id != 58 && m.id != 36 && m.id != 54 && m.id != 57 && m.id != 124)
                    continue;
                std::string hex;
                for (std::uint8_t b : m.fields) {
                    // High half first, then the low one, so the byte 0xA5 is written as "a5".
                    hex += digits[b >> 4];
                    hex += digits[b & 15];
                }
                // A message without a body is written as "-", so its line still has a field after
                // the colon.
                out << "  [testserver] [wcroom] body " << m.id << ": " << (hex.empty() ? "-" : hex) << "\n";
            }
            if (extraLine)
                out << "  [testserver] [wcroom] body 36: 0100610000\n";
        }
        // The paths stand in single quotes so that a folder name with blanks stays one argument
        // for the shell.
        const std::string command = "/usr/bin/python3 '" +
                                    (TestSourceDir() / "tools/testserver/walks/check_worldcuproombodies.py").string() + "' '" +
                                    log.string() + "' >/dev/null 2>&1";
        const int rc = std::system(command.c_str());
        std::filesystem::remove(log);
        return rc;
    };
    EXPECT_EQ(Sent(kRoomReadyMessage), 2) << "the side combo and the ready command";
    EXPECT_EQ(run(false), 0);
    // The counterpart to the run above: it shows that the script can fail at all, so the 0 just
    // before means the bodies were really examined.
    EXPECT_NE(run(true), 0) << "a second chat line, and one that cannot decode";
}

// ---- the room drawn with the sample pictures for a screen grab (under an
// X server, with OB2_WCROOM_SHOTS naming a folder: the bracket, the user
// panels and the chat kept there).
namespace {
// A named array and not a literal in place, because it is passed on as a template argument, where
// a string literal is not allowed.
constexpr char kRoomShotsVariable[] = "OB2_WCROOM_SHOTS";
}
class worldcuppvproom_Shots : public TLobbyGrabSuite<kRoomShotsVariable> {
protected:
    void SetUp() override
    {
        // The skip leaves SetUp at once, but the test framework still calls TearDown, which
        // therefore has to cope with an empty store and a bridge that was not set.
        if (!std::getenv(kRoomShotsVariable))
            GTEST_SKIP() << kRoomShotsVariable << " not set";
        StartShots({"worldcup/flags/mid", "worldcup/flags/big", "worldcup/common", "waitingroom", "coop"});
        store = MakeEmptyStaticData();
        AddTeam(*store, kMyTeam, u"홈 대표팀", 9000);
        AddTeam(*store, kOpponentTeam, u"원정 대표팀", 12000);
        CWorldCupUserManager().SetPreliminaryTeam(kMyTeam);
        CGameContext::GetInstance()->Reset();
        CGameContext::GetInstance()->pvpTournamentKind = 1;
        SetWorldCupPvpRoomBridge(&bridge);
        RegisterWorldCupPvpRoom();
    }
    // Follows the other fixture in taking the bridge out first, as it is a member here too.
    void TearDown() override
    {
        SetWorldCupPvpRoomBridge(nullptr);
        CGameContext::GetInstance()->RemoveAllUsers();
        CGameContext::GetInstance()->Reset();
        TLobbyGrabSuite::TearDown();
        store.reset();
    }
    std::unique_ptr<COBPermanentData> store;
    // Declared before teams for the same reason as in the other fixture: teams is built from it.
    std::u16string table = SampleWorldCupTable();
    CWorldCupTeamData teams {table.c_str()};
    FakePvpRoomBridge bridge;
};

TEST_F(worldcuppvproom_Shots, TheRoomOnItsBracketUserPanelsAndChatForAScreenGrab)
{
    auto* room = dynamic_cast<CWorldCupPVPRoomPane*>(SwitchToMainScreen(EMainScreen::WorldCupPVPRoom));
    ASSERT_NE(room, nullptr);
    // The local counterpart of the other fixture's Feed, which this one does not have; the
    // handler's result is of no interest for a picture.
    auto feed = [&](CPane* p, ob2test::OutMessage const& m) {
        CInPacket in = CInPacket::FromPayload(m.payload.data(), m.payload.size());
        const int id = in.ReadU16();
        p->OnPacket(id, in);
    };
    // The same order as in Fill: the room first, then its two users. The users are built in place
    // by small functions that are called at once.
    for (ob2test::OutMessage const& m : std::vector<ob2test::OutMessage> {
             ob2test::MakeRoomInfo(1201, u"방", kOpponent, false, 2, 0),
             ob2test::MakeRoomUserAdd([] {
                 ob2test::RoomUser u;
                 u.seat = 0, u.usn = kMe, u.csn = 6001, u.league = 'N', u.teamId = kMyTeam, u.name = u"나감독";
                 return u;
             }()),
             ob2test::MakeRoomUserAdd([] {
                 ob2test::RoomUser u;
                 u.seat = 5, u.usn = kOpponent, u.csn = 7002, u.league = 'N', u.teamId = kOpponentTeam,
                 u.name = u"상대감독", u.worldCupLevel = 4, u.worldCupPoints = 777;
                 return u;
             }())})
        feed(room, m);
    room->UpdateAll();
    GrabRoot("wcroom_bracket.png");
    room->ToggleBracketView();
    GrabRoot("wcroom_users.png");
    // Back to the bracket, so the chat picture is taken over the same view as the first one.
    room->ToggleBracketView();
    auto* chat = room->GetChild<PWorldCupPVPRoomChatImpl>(CWorldCupPVPRoomPane::kChat);
    ASSERT_NE(chat, nullptr);
    ob2test::Writer w;
    // A peer's line with tags, to let the picture show that they appear as typed.
    w.U32(static_cast<std::uint32_t>(kOpponent)).Str(u"<b>반갑습니다</b>");
    feed(chat, ob2test::OutMessage::Make(32, w.bytes()));
    // A line the client refuses, so the picture also holds the notice about characters that are
    // not allowed.
    chat->GetChild<CEditCtrl>(PWorldCupPVPRoomChatImpl::kEdit)->SetText(u"a<b", 0);
    chat->SendInput();
    // Added by hand, since no timer is driven here and a countdown line would otherwise be
    // missing.
    room->AddSystemLine(u"30초 남았습니다.");
    GrabRoot("wcroom_chat.png");
}

// ---- the spectator screen on its sample layout
TEST_F(worldcuppvproom_Screens, SpectatorStatusLineWatchRequestAndResults)
{
    // Built directly and not through the screen switch, so the creation and the first update are
    // called here in the order the pane needs them.
    ZRef<CWorldCupPVPViewPane> view = new CWorldCupPVPViewPane();
    ASSERT_TRUE(view->Create(0));
    view->InitialUpdateAll();
    EXPECT_FALSE(view->GetChildByIndex(CWorldCupPVPViewPane::kFirstPop)->IsVisible());
    view->UpdateAll();
    const std::u16string status = TextOf(view->GetChildByIndex(CWorldCupPVPViewPane::kStatus));
    EXPECT_NE(status.find(u"16강"), std::u16string::npos) << "no results: the first stage";
    EXPECT_NE(status.find(u"경기를 관전중 입니다."), std::u16string::npos);
    view->WatchRoom({}, 1);
    EXPECT_EQ(Sent(kWorldCupPvpWatchRequest), 0) << "an empty list";
    // Two rooms' brackets, with different first bytes (7, 8 and 9) so that it can be told which
    // one was copied.
    SWorldCupPlayOffRoomInfos a, b;
    a.GetOrAdd(1).bytes[0] = 7;
    b.GetOrAdd(1).bytes[0] = 8;
    b.GetOrAdd(2).bytes[0] = 9;
    view->WatchRoom({a, b}, 1);
    ASSERT_EQ(Sent(kWorldCupPvpWatchRequest), 1);
    // The second argument goes out as four bytes, low byte first.
    EXPECT_EQ(LastBody(kWorldCupPvpWatchRequest), (std::vector<std::uint8_t> {1, 0, 0, 0}));
    ASSERT_EQ(view->Rooms().size(), 2u);
    EXPECT_EQ(view->Rooms()[1].GetCount(), 2u) << "every room's bracket copied";
    // The team id is read from the entry's bytes; with 9 in the first and the rest 0 it comes out
    // as 9.
    EXPECT_EQ(view->Rooms()[1].GetValue(2).TeamId(), 9u);
    // 51: one result won by side 0 names the next stage; a short body
    // changes nothing; a count of 0 empties the list.
    auto results = [&](std::vector<std::uint8_t> body) {
        // Builds message 51 around the given body and returns what the pane's handler returns.
        CSendPacket p(kWorldCupPvpWatchResults);
        p.WriteBytes(body.data(), body.size());
        CInPacket in = Incoming(p);
        return view->OnPacket(kWorldCupPvpWatchResults, in);
    };
    std::vector<std::uint8_t> one = {1, 0, 1, 0, 0};
    // One count byte followed by kWireBytes for each result; the part of the record not written
    // above is filled with zeros.
    one.resize(1 + SMatchIncident::kWireBytes, 0);
    EXPECT_EQ(results(one), 1);
    EXPECT_EQ(view->Results().GetCount(), 1);
    // One result moves the stage in the status line on from the one shown without results.
    EXPECT_NE(TextOf(view->GetChildByIndex(CWorldCupPVPViewPane::kStatus)).find(u"8강"), std::u16string::npos);
    std::vector<std::uint8_t> shortBody = one;
    // The count now says two while the bytes hold one record. The handler still reports the
    // message as taken, and the list keeps its one earlier result.
    shortBody[0] = 2;
    EXPECT_EQ(results(shortBody), 1);
    EXPECT_EQ(view->Results().GetCount(), 1) << "a short body is dropped whole";
    EXPECT_EQ(results({0}), 1);
    EXPECT_EQ(view->Results().GetCount(), 0);
    view->Close();
}
