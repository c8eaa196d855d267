// The result screen against a scripted host: the action button and the
// leave answer routed by mode, the countdown under a fake clock, the
// messages 152, 215 and 57, the report 80 as the test server reads it, the
// record of 328 with its bad bodies, and the evaluation and tab rules.
#include "client/data/managers/newsboard.h"
#include "client/screens/rooms/coopendnotice.h"
#include "client/screens/results/bigballbonus.h"
#include "client/screens/results/coopreward.h"
#include "client/screens/results/leaguevictory.h"
#include "client/screens/results/moviesave.h"
#include "client/screens/results/resultevaluation.h"
#include "client/screens/results/resultfield.h"
#include "client/screens/results/resultmain.h"
#include "client/screens/results/resultpane.h"
#include "client/screens/results/resultclubtour.h"
#include "client/screens/results/resultcoop.h"
#include "client/screens/results/resulthomeaway.h"
#include "client/screens/results/resultrecord.h"
#include "client/screens/results/resultreward.h"
#include "client/screens/results/resultrewardbox.h"
#include "client/ui/notice/sharebox.h"
#include "client/ui/text/stylefont.h"
#include "client/data/managers/names.h"
#include "client/screens/results/results_test_support.h"
#include "client/screens/results/resultscore.h"
#include "client/screens/results/stwinnerpopup.h"
#include "client/core/app/clientapp.h"
#include "client/core/app/pcroom.h"
#include "client/data/managers/serverdata.h"
#include "client/data/managers/session.h"
#include "client/data/static/features.h"
#include "client/screens/results/resultteamrecord.h"
#include "client/screens/rooms/worldtourreward.h"
#include "client/screens/squad/playerlist.h"
#include "client/data/static/permanentdata.h"

#include "client/bridge/gamecontext.h"
#include "client/core/framework/zexception.h"
#include "client/net/channelmigration.h"
#include "client/net/clientsocket.h"
#include "client/net/nettest_util.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/screens/rooms/roommatchitem.h"
#include "client/screens/lobby/mainbar.h"
#include "client/ui/graphics/layer.h"
#include "client/ui/graphics/vector.h"
#include "client/ui/controls/annbar.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/prgctrl.h"
#include "client/ui/controls/selctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "engine/interface/parmatch.h"
#include "platform/base/clocks.h"
#include "platform/base/utf.h"
#include "platform/ftface/ftface.h"
#include "tools/testserver/core/matchroad.h"
#include "tools/testserver/rooms/resultroad.h"
#include "client/screens/lobby/specialevent.h"
#include "client/handlers/clubmessages.h"
#include "client/handlers/eventmessages.h"
#include "client/ui/notice/neweventreward.h"
#include "client/ui/notice/levelupreward.h"
#include "client/data/managers/freedata.h"
#include "client/data/managers/clubmanager.h"
#include "client/ui/panes/timerman.h"
#include "tools/testserver/lobby/lobbymessages.h"
#include "platform/testing/hexbytes.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>
#include <memory>

namespace {

// Drives the result screen, its tabs, pages and popups by calls, packets and timers, and checks
// what they show, send and ask of their host. The scripted host answers the screen's questions
// from plain fields and logs its requests in counters and vectors. The base fixture installs that
// host before a test and withdraws it afterwards. Derived fixtures add finders for one page and
// builders for its packets. Host fields have to be set before the screen is opened or initially
// updated, since it reads them then. Game context, timer clock, feature map and club model are
// process-wide, so tests that change them put them back.
class CResultTestHost : public IResultHost {
public:
    int GameType() override { return gameType; }
    int RoomKind() override { return roomKind; }
    bool ClubMatch() override { return club; }
    bool Online() override { return online; }
    bool WorldCupOnline() override { return worldCupOnline; }
    bool WorldCupRoomMatch() override { return worldCupRoom; }
    bool WorldCupPvE() override { return false; }
    int WorldTourKind() override { return worldTour; }
    int FellowshipIndex() override { return fellowship; }
    bool SuperTournament() override { return false; }
    bool SpecialEvent() override { return specialEvent; }
    bool ModeMatch() override { return mode; }
    bool SimulatedLeague() override { return simLeague; }
    bool OwnSlotFirst() override { return ownFirst; }
    bool OpposingFirstSlotEmpty() override { return opposingEmpty; }
    int SeriesMostWins() override { return most; }
    int SeriesOwnWins() override { return own; }
    int ReturnKind() override { return returnKind; }
    void SetReturnKind(int k) override { returnKind = k; }
    bool PrepareChannelMove(CPane*) override { return channelMove; }
    Tarn::CParMatch* Match() override { return match.get(); }
    bool LocalTeamFirst() override { return true; }
    int LocalSide() override { return 0; }
    int OtherSide() override { return 1; }
    // Nothing is switched here: the target's name is logged, so tests compare plain strings, and
    // an empty list proves that no switch was asked for.
    void Go(EResultTarget t) override { went.push_back(ResultTargetName(t)); }
    // The mode alone is kept; the second argument is dropped, so no test can check it through this
    // host.
    void SetActionButton(int mode_, int) override { actionMode = mode_; }
    void SetActionText(std::u16string const& t) override { texts.push_back(t); }
    void SetActionAlpha(int offset, int) override { alphas.push_back(offset); }
    std::uint32_t Milliseconds() override { return ms; }
    void DeleteReplayFile(std::string const& name) override { deleted.push_back(name); }
    SResultBonus Bonus() override { return bonus; }
    CPane* MainBarChild(int index) override
    {
        // A lookup with find leaves the map as it is, so a child that a test did not register
        // reads as null. The premium test registers 17 and 26 alone, and the screen then has to
        // cope without child 27.
        auto it = bar.find(index);
        return it == bar.end() ? nullptr : it->second;
    }
    CPane* RootIndicator() override { return indicator; }
    int Nation() override { return nation; }
    std::int32_t OwnTeamId() override { return ownTeam; }
    void ShowCoopEndNotice() override { ++coopFails; }
    // What the screen is told after it asks for a switch. False plays a switch that did not take
    // place, after which the co-op fail dialog must stay closed.
    bool SwitchedAway(CPane*) override { return switches; }
    void SetRoomReturn() override { ++roomReturns; }
    void ShowMainBar(bool show) override { mainBar.push_back(show); }
    int UserTeamIndex() override { return userIndex; }
    void OperatorBonuses(SGmGrace (&out)[kGmGraceEntries]) override
    {
        // Copies the whole table into the caller's array. A value-initialised entry stands for an
        // inactive bonus, so a test activates one by giving its entry a non-zero first value, as
        // in graces[3] = {1, 2}.
        for (int i = 0; i < kGmGraceEntries; ++i)
            out[i] = graces[i];
    }

    bool OwnsUsableItem(std::uint32_t code) override { return items.count(code) != 0; }
    int PcRoomLpBonus() override { return pcLpBonus; }
    bool PcRoomBooster() override { return booster; }
    std::int32_t LeagueFreeNumber(std::int32_t key, int index) override
    {
        // Two key and index pairs have a scripted value: the match count at index 1 of its record,
        // and the fourth number at index 3 of the event record, counted from 0. Any other pair
        // reads 0, so a screen that asks for the wrong index shows a count of 0 and the test
        // fails.
        if (key == kBigBallCountKey && index == 1)
            return todayCount;
        return key == kRewardEventFreeKey && index == 3 ? freeFourth : 0;
    }
    void StorePlayerGrowth(std::vector<std::array<std::uint32_t, 3>> const& g) override { growth = g; }
    void SetOwnStarFlag(bool star) override { starFlags.push_back(star); }
    bool ManagerRecordExperience(std::int32_t& out) override
    {
        // The value is written even when there is no manager record; the return value alone tells
        // the caller whether it counts.
        out = managerExperience;
        return hasManager;
    }
    void SetManagerRecordExperience(std::int32_t e) override { managerExperience = e; }
    // Levels are 100 points wide here and the threshold below is the inverse: 1350 points are
    // level 13, which starts at 1300, so the bar stands at 50 %.
    int ManagerLevelOf(std::int32_t e) override { return e / 100; }
    std::int32_t ManagerLevelThreshold(int level) override { return level * 100; }
    void ShowBarLevel(int level, std::u16string const&, int percent) override { barLevels.push_back({level, percent}); }
    void ShowBox(std::u16string const& text, int kind) override
    {
        // Text and kind go into two lists that line up only while no question is asked: Ask below
        // adds a text without a kind. A test that does both must not pair the two lists by index.
        boxTexts.push_back(text);
        boxKinds.push_back(kind);
    }

    bool Ask(std::u16string const& text) override
    {
        // Questions share the list of the plain boxes, so a test can read the last text shown
        // whichever way it was shown. The answer is the same for every question until the test
        // changes the field.
        boxTexts.push_back(text);
        return askAnswer;
    }
    void ShowModeless(std::u16string const& text) override { modeless.push_back(text); }
    bool ShowRecruitShare(std::u16string const& first, std::u16string const& second, std::u16string const& text) override
    {
        // Not offered: the client's own rule decides (the nation's switches).
        if (!shareOffered)
            return IResultHost::ShowRecruitShare(first, second, text);
        // Returning true tells the caller that the share box took the text, and the joined message
        // is then not shown modeless as well.
        shares.push_back({first, second, text});
        return true;
    }
    std::u16string ManagerNickname() override { return nickname; }
    int DoubleOpenUses() override { return doubleOpen; }
    std::optional<SRewardBoxEvent> BoxEvent() override { return listEvent ? IResultHost::BoxEvent() : boxEvent; }
    // Keeps the scripted draw inside the range asked for: with randomValue 1 a draw below 2 gives
    // 1 and a draw below 1 gives 0. The caller is expected to ask with at least 1.
    int RandomBelow(int n) override { return std::min(randomValue, n - 1); }
    void UseDoubleOpenItem() override { ++itemUses; }
    void OpenCardScreen() override { ++cardScreens; }
    bool FindOwnCard(SCard const&) override { return cardOwned; }
    bool HasManagerRecord() override { return hasManager; }
    float AfsPenalty() override { return afs; }

    void ShowRematchNotice(std::u16string const&) override { ++rematchNotices; }
    void CloseRematchNotice() override { ++rematchCloses; }
    bool AskRematch(std::u16string const&, std::u16string const&, bool& checked) override
    {
        // The tick is handed back whatever the answer is, so a test can tick the box and still
        // decline, which is the case that silences the question for the user.
        ++rematchQuestions;
        checked = rematchChecked;
        return rematchYes;
    }
    // Kept between calls like a stored setting: the screen compares it with its own user number,
    // so a value of another user does not silence the question.
    std::uint32_t RematchSilencedUser() override { return silencedUser; }
    void SilenceRematch(std::uint32_t serial) override { silencedUser = serial; }

    float FatigueFactor() override { return fatigue; }
    float fatigue = 1.0f;
    int rematchNotices = 0, rematchCloses = 0, rematchQuestions = 0;
    bool rematchChecked = false, rematchYes = false;
    std::uint32_t silencedUser = 0;
    bool askAnswer = true, cardOwned = true;
    int doubleOpen = 0, randomValue = 0, itemUses = 0, cardScreens = 0;
    float afs = 1.0f;
    std::optional<SRewardBoxEvent> boxEvent;
    // The event comes from the connection's event list, as in the client.
    bool listEvent = false;
    std::vector<std::u16string> modeless;
    bool shareOffered = false;
    std::u16string nickname = u"박감독";
    std::vector<std::array<std::u16string, 3>> shares;
    std::set<std::uint32_t> items;
    int pcLpBonus = 0, freeFourth = 0, todayCount = 0;
    bool booster = false, hasManager = false;
    std::int32_t managerExperience = 0;
    std::vector<std::array<std::uint32_t, 3>> growth;
    std::vector<bool> starFlags;
    std::vector<std::pair<int, int>> barLevels;
    std::vector<std::u16string> boxTexts;
    std::vector<int> boxKinds;

    SGmGrace graces[kGmGraceEntries] = {};
    std::int32_t ownTeam = 20;
    int coopFails = 0, roomReturns = 0;
    // True by default, so tests that do not care about a refused switch see the ordinary course.
    bool switches = true;
    std::vector<bool> mainBar;
    int userIndex = 0;
    SResultBonus bonus;
    std::map<int, CPane*> bar;
    CPane* indicator = nullptr;
    int nation = 0;

    // With every flag at its default the host describes an offline match that is neither co-op,
    // club nor tournament. Table rows therefore name just the fields in which they differ from
    // this plain case.
    bool specialEvent = false;
    int gameType = 9, roomKind = 1, worldTour = 0, fellowship = 8, most = 0, own = 0, returnKind = 0, actionMode = -1;
    bool club = false, online = false, worldCupOnline = false, worldCupRoom = false, mode = false, simLeague = false,
         ownFirst = true, opposingEmpty = false, channelMove = false;
    // The fake clock starts away from 0 because a countdown start of 0 is read by the tests as "no
    // countdown running".
    std::uint32_t ms = 50000;
    // Owned by the host, which makes the host movable but not copyable. Resetting it with a fresh
    // temporary is a move and also drops the match record of the row before.
    std::unique_ptr<Tarn::CParMatch> match;
    std::vector<std::string> went, deleted;
    std::vector<std::u16string> texts;
    std::vector<int> alphas;
};

// Common ground of the screen tests. The host is a member, so it outlives the screen in each test
// body, and the screen is held by a counted reference, so its state can still be read after Close.
class results_Screen : public LobbySuite {
protected:
    void SetUp() override
    {
        LobbySuite::SetUp();
        SetResultHost(&rh);
    }
    void TearDown() override
    {
        // The screens must not keep a pointer to the host beyond this fixture. The screen
        // reference is dropped before the base fixture takes down the pane manager and the
        // connection that the screen works with.
        SetResultHost(nullptr);
        screen = nullptr;
        LobbySuite::TearDown();
    }
    CResultPane* Open(bool afterMatch)
    {
        // Assigning a new screen releases the reference to the previous one, so a loop may open
        // one screen after another. The argument 1 of Create includes the initial update; tests
        // that need the untouched layout first use 0 and call InitialUpdateAll themselves.
        screen = new CResultPane(afterMatch);
        EXPECT_TRUE(screen->Create(1));
        return screen.get();
    }
    void Deliver(ob2test::OutMessage const& m)
    {
        // The message carries its id in the first two bytes, low byte first, and its body after
        // them. Both are packed again as an incoming packet and handed to the screen's own
        // OnPacket, without the pane manager's walk through the tree.
        CSendPacket p(static_cast<std::uint16_t>(m.payload[0] | m.payload[1] << 8));
        p.WriteBytes(m.payload.data() + 2, static_cast<std::uint32_t>(m.payload.size() - 2));
        CInPacket in = Incoming(p);
        screen->OnPacket(m.payload[0] | m.payload[1] << 8, in);
    }
    // A pane under the root with plain children 17, 26, 27 and 28 of 72 x
    // 24 px, one above the other.
    ZRef<CPane> MainBarDouble()
    {
        ZRef<CPane> bar = new CPane();
        EXPECT_TRUE(bar->Create(pm->GetRoot(), {0, 0, 400, 300}, 0, -1, 0));
        // Children 0 to 28 are all made, 30 px apart and 24 px high. The height matters to the
        // stacking test: a badge there moves up by 24 - 5 = 19 px for each place.
        for (int i = 0; i <= 28; ++i)
            EXPECT_TRUE((new CPane())->Create(bar.get(), {10, 10 + 30 * i, 82, 34 + 30 * i}, 0, i, 0));
        return bar;
    }
    // The ids sent since the screen opened, in order (54, 117, 80, 73).
    std::vector<int> Requests() const
    {
        std::vector<int> ids;
        // Other messages that the screen or its children send, such as the squad request 108, are
        // passed over, so the expected lists stay valid when a child asks for data of its own.
        for (auto const& s : connection.sent)
            if (s.id == 54 || s.id == 117 || s.id == 80 || s.id == 73)
                ids.push_back(s.id);
        return ids;
    }

    CResultTestHost rh;
    ZRef<CResultPane> screen;
};

// ------------------------------------------------------------ routing

TEST_F(results_Screen, ActionButtonSendsAndRoutesByMode)
{
    // One row is one press of the action button on a fresh host. The function edits the host
    // before the screen is opened, and the last three fields say what was sent, which lobby was
    // entered at once, and whether the screen now waits for the second half of the leave.
    struct Case {
        char const* name;
        bool afterMatch;
        std::function<void(CResultTestHost&)> set;
        int endState;
        std::vector<int> sent;
        std::vector<std::string> went;
        int leavePhase;
    };
    // Phase 1 is expected just in the two rows where a room match sends 117 and must still wait
    // for 44. Rows that send 54 and name a lobby switch without waiting, and rows with 54 and no
    // lobby leave the switch to the answer.
    std::vector<Case> cases = {
        {"club match leaves and returns to the club", false, [](auto& h) { h.club = true; }, 0, {54}, {"CClubPane"}, 0},
        {"co-op finished continues", true, [](auto& h) { h.gameType = 6; }, 0, {117}, {}, 0},
        {"co-op cut short leaves", true, [](auto& h) { h.gameType = 6; }, 3, {54}, {}, 0},
        {"after an offline match: leave", true, [](auto&) {}, 0, {54}, {}, 0},
        {"world-cup series, no win yet: continue only", true,
         [](auto& h) { h.online = h.worldCupOnline = h.worldCupRoom = true; }, 0, {117}, {}, 0},
        {"world-cup series decided: leave to the mode lobby", true,
         [](auto& h) { h.online = h.worldCupOnline = h.worldCupRoom = h.mode = true; h.most = 1; h.own = 1; }, 0,
         {54}, {"CWorldCupPVPLobbyPane"}, 0},
        {"online mode match, fellowship lobby", true, [](auto& h) { h.online = h.mode = true; h.fellowship = 3; }, 0,
         {54}, {"CFellowship"}, 0},
        {"online mode match with a channel move pending", true,
         [](auto& h) { h.online = h.mode = true; h.channelMove = true; }, 0, {54}, {}, 0},
        {"plain online match continues", true, [](auto& h) { h.online = true; }, 0, {117}, {}, 0},
        {"simulated league opens the league screen", false, [](auto& h) { h.simLeague = true; }, 0, {},
         {"LeaguePlay"}, 0},
        {"no opponent in a special room: leave", false, [](auto& h) { h.opposingEmpty = true; h.roomKind = 3; }, 0,
         {54}, {}, 0},
        {"room match: continue, phase 1", false, [](auto&) {}, 0, {117}, {}, 1},
        {"no opponent in a co-op room: continue, phase 1", false,
         [](auto& h) { h.opposingEmpty = true; h.roomKind = 6; }, 0, {117}, {}, 1},
        {"after a match in a co-op room: no leave of the offline road", true, [](auto& h) { h.roomKind = 6; }, 0,
         {117}, {}, 0},
        {"world tour lobby", false, [](auto& h) { h.mode = true; h.worldTour = 1; }, 0, {54}, {"CWorldTourLobby"}, 0},
        {"world tour pre-season", false, [](auto& h) { h.mode = true; h.worldTour = 2; }, 0, {54},
         {"CWorldTourPreSeason"}, 0},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // Assigning to the member keeps its address, so the pointer given to SetResultHost stays
        // valid while every scripted field goes back to its default.
        rh = CResultTestHost {};
        connection.sent.clear();
        c.set(rh);
        Open(c.afterMatch)->SetEndState(c.endState);
        // This event is the way the main bar's button takes into the screen. It also runs the
        // leave question of the evaluation field, which a direct call of OnActionButton would pass
        // by.
        screen->OnAppEvent2050(0);
        EXPECT_EQ(Requests(), c.sent);
        EXPECT_EQ(rh.went, c.went);
        EXPECT_EQ(screen->LeavePhase(), c.leavePhase);
        // A leave has to register its awaited answer, for the time-out that frees the button again
        // depends on it. Rows that begin with 117 or send nothing are not checked for it.
        if (!c.sent.empty() && c.sent.front() == 54) {
            EXPECT_TRUE(screen->IsAwaiting(kResultLeaveReply));
        }
        screen->Close();
    }
}

// The match's modes come from the game context the room filled: its
// world-tour byte (message 49) and the tournament room's option bytes; the
// leave then routes by them.
TEST_F(results_Screen, TheModesComeFromTheRoomsGameContext)
{
    // These four questions go back to the host's own rules while all others stay scripted, so the
    // context bytes alone decide the outcome of each row.
    struct CContextHost : CResultTestHost {
        int WorldTourKind() override { return IResultHost::WorldTourKind(); }
        bool SuperTournament() override { return IResultHost::SuperTournament(); }
        bool SpecialEvent() override { return IResultHost::SpecialEvent(); }
        bool ModeMatch() override { return IResultHost::ModeMatch(); }
    };
    // An option of -1 means that no tournament option byte is set. The kind and the three flags
    // are what the host must derive from the bytes, and the last field is where the leave then
    // leads.
    struct Case {
        char const* name;
        std::int32_t roomMode;
        int option;
        int kind;
        bool super, special, mode;
        std::vector<std::string> went;
    } const cases[] = {
        {"plain room", 0, -1, 0, false, false, false, {}},
        {"world tour season", 1, -1, 1, false, false, true, {"CWorldTourLobby"}},
        {"world tour pre-season", 2, -1, 2, false, false, true, {"CWorldTourPreSeason"}},
        {"the world cup's room state", 3, -1, 0, false, false, false, {}},
        {"super tournament", 0, kSuperTournamentOption, 0, true, false, true, {"MultiPlay"}},
        {"special event", 0, kSpecialEventOption, 0, false, true, true, {"MultiPlay"}},
    };
    CGameContext& ctx = *CGameContext::GetInstance();
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        CContextHost host;
        // The local host takes the fixture's place before the screen is opened, so that no part of
        // the screen has yet asked the other one.
        SetResultHost(&host);
        ctx.roomMode = c.roomMode;
        // The context outlives the loop pass. Without clearing all options first, the byte of the
        // super-tournament row would still be set in the special-event row and both flags would
        // read true.
        std::fill(std::begin(ctx.tournamentOptions), std::end(ctx.tournamentOptions), 0);
        if (c.option >= 0)
            ctx.tournamentOptions[c.option] = 1;
        EXPECT_EQ(host.WorldTourKind(), c.kind);
        EXPECT_EQ(host.SuperTournament(), c.super);
        EXPECT_EQ(host.SpecialEvent(), c.special);
        EXPECT_EQ(host.ModeMatch(), c.mode);
        connection.sent.clear();
        Open(false);
        screen->OnAppEvent2050(0);
        // A mode match leaves (54) and returns to the mode's lobby; a
        // plain room match asks to continue (117).
        EXPECT_EQ(Requests(), std::vector<int>({c.mode ? 54 : 117}));
        EXPECT_EQ(host.went, c.went);
        screen->Close();
        // The local host dies with this pass, so the global pointer goes back to the fixture's
        // host before that, and after the screen is closed.
        SetResultHost(&rh);
    }
    // Other tests in the same process read this context, so the room mode and the options are put
    // back to those of a plain room.
    ctx.roomMode = 0;
    std::fill(std::begin(ctx.tournamentOptions), std::end(ctx.tournamentOptions), 0);
}

// A club league match leaves for the club screen, and a room made in the
// multi-play lobby is a room match: both read the room's own bytes (message
// 49's club-league matching and multi-play bytes), not a constant.
TEST_F(results_Screen, TheClubAndRoomMatchFlagsComeFromTheRoomsGameContext)
{
    // Again just the questions under test use the real rules; the scripted values answer the rest.
    struct CContextHost : CResultTestHost {
        bool ClubMatch() override { return IResultHost::ClubMatch(); }
        bool RoomMatch() override { return IResultHost::RoomMatch(); }
    };
    CGameContext& ctx = *CGameContext::GetInstance();
    // The multi-play row has the same traffic as the plain room: its flag changes what RoomMatch
    // answers, not the road the button takes.
    struct Case {
        char const* name;
        std::uint8_t clubLeagueMatching;
        std::int32_t directMatch;
        std::vector<int> sent;
        std::vector<std::string> went;
    } const cases[] = {
        {"plain room", 0, 0, {117}, {}},
        {"club league matching", 1, 0, {54}, {"CClubPane"}},
        {"multi-play room", 0, 1, {117}, {}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        CContextHost host;
        SetResultHost(&host);
        ctx.clubLeagueMatching = c.clubLeagueMatching;
        ctx.directMatch = c.directMatch;
        EXPECT_EQ(host.ClubMatch(), c.clubLeagueMatching != 0);
        EXPECT_EQ(host.RoomMatch(), c.directMatch != 0);
        // The screen is opened after the list is emptied, so anything it sent on opening would
        // count too; the filter of Requests keeps the four leave and report ids alone.
        connection.sent.clear();
        Open(false);
        screen->OnAppEvent2050(0);
        EXPECT_EQ(Requests(), c.sent);
        EXPECT_EQ(host.went, c.went);
        screen->Close();
        SetResultHost(&rh);
    }
    // Both bytes return to 0 for the tests that follow, since the context is shared by the whole
    // process.
    ctx.clubLeagueMatching = 0;
    ctx.directMatch = 0;
}

// In a room match the switch needs two things, the user's press and the server's 44, in either
// order. Phase 1 means that the press came first, phase 2 that 44 came first, and whichever comes
// second switches and sets the phase back to 0.
TEST_F(results_Screen, LeaveAnswerRoutesAndStepsThePhase)
{
    // Room match: 117 first (phase 1), then 44 returns to the lobby, phase 0.
    Open(false);
    screen->OnAppEvent2050(0);
    ASSERT_EQ(screen->LeavePhase(), 1);
    // Being online makes the answer lead to the multi-play lobby. With the offline default the
    // same answer would follow the league roads of the table further down.
    rh.online = true;
    Deliver(ob2test::OutMessage::Make(44));
    EXPECT_EQ(rh.went, std::vector<std::string>({"MultiPlay"}));
    EXPECT_EQ(screen->LeavePhase(), 0);
    // The switch leaves its mark through SetReturnKind, which writes the field that later
    // questions for the return kind read.
    EXPECT_EQ(rh.returnKind, 2);

    // 44 first (phase 2), then the button switches straight away.
    rh.went.clear();
    Deliver(ob2test::OutMessage::Make(44));
    EXPECT_EQ(screen->LeavePhase(), 2);
    EXPECT_TRUE(rh.went.empty());
    // Emptied so that the last check proves the second press sends nothing: the server has already
    // agreed, and another 117 would ask it again.
    connection.sent.clear();
    screen->OnAppEvent2050(0);
    EXPECT_EQ(rh.went, std::vector<std::string>({"MultiPlay"}));
    EXPECT_EQ(screen->LeavePhase(), 0);
    EXPECT_TRUE(Requests().empty());
    screen->Close();

    // Here 44 arrives without a press before it. Each row shows which lobby it opens, or, for a
    // finished world-cup room, that the user stays.
    struct Case {
        char const* name;
        bool afterMatch;
        std::function<void(CResultTestHost&)> set;
        std::vector<std::string> went;
    };
    // The rows depend on order of precedence as well: the co-op game type wins over the offline
    // after-match road, and an online world-cup room keeps the user although the plain online
    // world cup leaves.
    std::vector<Case> cases = {
        {"club", true, [](auto& h) { h.club = true; }, {"CClubPane"}},
        {"co-op", true, [](auto& h) { h.gameType = 6; }, {"MultiPlay"}},
        {"after an offline match", true, [](auto&) {}, {"LeaguePlay"}},
        {"world-cup online", true, [](auto& h) { h.online = h.worldCupOnline = true; }, {"CWorldCupPVPLobbyPane"}},
        {"world-cup room, finished", true, [](auto& h) { h.online = h.worldCupOnline = h.worldCupRoom = true; }, {}},
        {"online, came from the world-cup lobby", true, [](auto& h) { h.online = true; h.returnKind = 1; },
         {"CWorldCupPVPLobbyPane"}},
        {"offline, first slot, league simulation", false, [](auto&) {}, {"LeagueSimulation"}},
        {"offline, first slot, AFC", false, [](auto& h) { h.gameType = 2; }, {"AfcSimulation"}},
        {"offline, first slot, game type 4", false, [](auto& h) { h.gameType = 4; }, {"LeaguePlay"}},
        {"offline, not the first slot", false, [](auto& h) { h.ownFirst = false; }, {"LeaguePlay"}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        rh = CResultTestHost {};
        c.set(rh);
        // The news board is shared by the process. Set to 0 for every row, it can become 1 just
        // through the answer delivered below.
        SLeagueNewsBoard::GetInstance()->returnedFromMatch = 0;
        Open(c.afterMatch)->SetEndState(0);
        Deliver(ob2test::OutMessage::Make(44));
        EXPECT_EQ(rh.went, c.went);
        // Back on the league play screen, its after-match news are due.
        EXPECT_EQ(SLeagueNewsBoard::GetInstance()->returnedFromMatch,
                  c.went == std::vector<std::string> {"LeaguePlay"} ? 1 : 0);
        screen->Close();
    }
}

TEST_F(results_Screen, LeaveRequestTimesOutAndTheButtonWorksAgain)
{
    // Checks that a lost answer does not lock the button: while 44 is awaited the request is
    // pending, and the time-out clears that state so that the next press sends a second 54.
    Open(true);
    screen->OnAppEvent2050(0);
    ASSERT_TRUE(screen->IsAwaiting(kResultLeaveReply));
    // The reply timer carries the id of the awaited message as its value. It is fired by hand, so
    // the test does not have to let the waiting time pass.
    screen->OnTimer(kTimerReply, kResultLeaveReply);
    EXPECT_FALSE(screen->IsAwaiting(kResultLeaveReply));
    screen->OnAppEvent2050(0);
    EXPECT_EQ(Requests(), std::vector<int>({54, 54}));
    screen->Close();
}

// ------------------------------------------------------------ countdown

TEST_F(results_Screen, CoopCountdownUnderTheFakeClock)
{
    // The co-op game type and end state 0 together make the finished run for which message 57
    // starts the countdown.
    rh.gameType = 6;
    Open(true)->SetEndState(0);
    Deliver(ob2test::MakeCoopResultInfo(1, 2, 3));
    EXPECT_EQ(screen->CountdownStart(), rh.ms);
    // The block is the game context's, read whole.
    EXPECT_EQ(CGameContext::GetInstance()->coopInfo.entries.size(), 2u);
    EXPECT_EQ(CGameContext::GetInstance()->coopInfo.values.size(), 3u);
    // A second 57 does not restart it.
    rh.ms += 500;
    Deliver(ob2test::MakeCoopResultInfo(1, 0, 0));
    // The clock was moved on 500 ms before the second 57, so the old start is now 500 ms back. A
    // restarted countdown would show the present time here.
    EXPECT_EQ(screen->CountdownStart(), rh.ms - 500);
    // The clock goes back to the start, because the steps below measure their elapsed time from
    // it.
    rh.ms -= 500;

    // The value is the one the timer hands over, the number of seconds that the last tick left
    // behind. The text and the alpha offset are what the host must be told on this tick.
    struct Step {
        std::uint32_t elapsedMs, value;
        std::u16string text; // empty: only re-armed
        int alpha;
    };
    // The seconds left are 20 less the whole seconds passed. After 400 ms that is still 20, equal
    // to the value handed in, so nothing is drawn; after 2000 ms it is 18 and the time is shown;
    // after 9000 ms it is 11 and the button's own label takes its turn.
    const std::vector<Step> steps = {
        {0, kResultCountdownStart, u"남은시간 20초", 0},
        {400, 20, u"", 0},
        {2000, 20, u"남은시간 18초", -144},
        {3000, 18, u"확인", 0},
        {9000, 17, u"확인", -144},
        {10000, 11, u"남은시간 10초", 0},
        {19000, 10, u"남은시간 1초", 0},
    };
    const std::uint32_t start = rh.ms;
    for (auto const& s : steps) {
        SCOPED_TRACE(s.elapsedMs);
        rh.texts.clear();
        rh.alphas.clear();
        // Each step sets the clock from the common start and not from the step before, so a row
        // can be added or removed without shifting the others.
        rh.ms = start + s.elapsedMs;
        screen->OnTimer(kResultCountdownTimer, s.value);
        if (s.text.empty()) {
            EXPECT_TRUE(rh.texts.empty());
        } else {
            ASSERT_EQ(rh.texts.size(), 1u);
            EXPECT_EQ(rh.texts[0], s.text);
            EXPECT_EQ(rh.alphas, std::vector<int>({s.alpha}));
        }
    }
    connection.sent.clear();
    // Five seconds past the end, the tick behaves as if the timer had been late: the label goes
    // back to the plain one and the continue request is sent without a press.
    rh.ms = start + 25000;
    screen->OnTimer(kResultCountdownTimer, 1);
    EXPECT_EQ(rh.texts.back(), u"확인");
    EXPECT_EQ(Requests(), std::vector<int>({117}));
    screen->Close();
}

TEST_F(results_Screen, CoopBlockStateTwoStartsNoCountdownAndBadBodiesChangeNothing)
{
    Open(true);
    Deliver(ob2test::MakeCoopResultInfo(2, 1, 1));
    EXPECT_EQ(screen->CountdownStart(), 0u);
    // Held by reference, so the later checks see the context's block as it is after the bad body
    // and not a copy taken before it.
    auto const& stored = CGameContext::GetInstance()->coopInfo;
    EXPECT_EQ(stored.third, 2);
    // The body promises three entries but ends 10 bytes early. The block stored before had state 2
    // and one entry and must still have them afterwards, so the reader may hand over its result
    // only after the whole body was read.
    auto cut = ob2test::MakeCoopResultInfo(1, 3, 0);
    cut.payload.resize(cut.payload.size() - 10);
    EXPECT_THROW(Deliver(cut), ZException);
    EXPECT_EQ(stored.third, 2);
    EXPECT_EQ(stored.entries.size(), 1u);
    EXPECT_EQ(screen->CountdownStart(), 0u);
    screen->Close();
}

// ------------------------------------------------------------ badges

struct SBadgeCase {
    char const* name;
    SResultBonus bonus;
    std::u16string barImage, screenImage;
    std::size_t badges;
};

// A case prints its name: its raw bytes (the name's pointer among them)
// would give the test another name at every build.
void PrintTo(SBadgeCase const& c, std::ostream* os) { *os << c.name; }

// Every row starts from a PC room with both rates at 30 and then applies its own change. The row
// with the empty function is that base case itself.
SBadgeCase MakeBadgeCase(char const* name, std::function<void(SResultBonus&)> set, std::u16string bar,
                         std::u16string screen, std::size_t badges)
{
    SResultBonus b;
    b.pcRoom = true;
    b.managerTableRate = b.playerTableRate = 30;
    set(b);
    return {name, b, std::move(bar), std::move(screen), badges};
}

class results_Badges : public results_Screen, public testing::WithParamInterface<SBadgeCase> {};

// The main bar's badges are plain panes of a main bar double.
TEST_P(results_Badges, ImagesAndStacking)
{
    SBadgeCase const& c = GetParam();
    // The bonus has to be in the host before the screen's initial update, where the badges are
    // chosen.
    rh.bonus = c.bonus;
    ZRef<CPane> bar = MainBarDouble();
    // The host serves the double's panes under the indexes that the real main bar uses, so the
    // screen moves and hides these panes as if they were the bar's.
    for (int i : {17, 26, 27})
        rh.bar[i] = bar->GetChildByIndex(i);
    screen = new CResultPane(false);
    // Created without the initial update, so the rectangles noted next are those of the layout.
    // The update that follows is what moves the badges.
    ASSERT_TRUE(screen->Create(0));
    std::vector<PANERECT> before, barBefore;
    for (int i : {3, 4, 5})
        before.push_back(screen->GetChildByIndex(i)->GetRect());
    for (int i : {17, 26, 27})
        barBefore.push_back(rh.bar[i]->GetRect());
    screen->InitialUpdateAll();
    ASSERT_EQ(screen->ScreenBadges().size(), c.badges);
    ASSERT_EQ(screen->MainBarBadges().size(), c.badges);
    EXPECT_EQ(screen->BadgeImage(rh.bar[17]), c.barImage);
    EXPECT_EQ(screen->BadgeImage(screen->GetChildByIndex(3)), c.screenImage);
    // The main bar shows its badge when the manager's rate is a multiple of 10. At 25 % the
    // picture is still set, as the checks above expect, but the pane stays hidden.
    const bool shown = c.bonus.managerTableRate % 10 == 0;
    EXPECT_EQ(rh.bar[17]->IsVisible(), shown);
    // Badge i moves up by (its height - 5) * i.
    for (std::size_t i = 0; i < c.badges; ++i) {
        const PANERECT r = screen->ScreenBadges()[i]->GetRect();
        const int h = before[i].bottom - before[i].top;
        // A single badge is not moved. With three, a badge at place i moves up by its own height
        // less 5 px for each place, and the first keeps its position.
        EXPECT_EQ(r.top, before[i].top - (c.badges > 1 ? (h - 5) * static_cast<int>(i) : 0)) << i;
        const PANERECT m = screen->MainBarBadges()[i]->GetRect();
        // The double's panes are 24 px high, which gives the 19 px: the third badge ends 38 px
        // above its old top.
        EXPECT_EQ(m.top, barBefore[i].top - (c.badges > 1 ? 19 * static_cast<int>(i) : 0)) << i;
    }
    if (c.badges == 3) {
        EXPECT_EQ(screen->BadgeImage(screen->GetChildByIndex(4)), u"common\\pc_player_bonus_premium_silver_20.tga");
    }
    // Closing hides the main bar's badges and moves them back.
    screen->Close();
    for (std::size_t i = 0; i < c.badges; ++i) {
        // Turns the place in the stack into the main bar's child index: 0, 1 and 2 are 17, 26 and
        // 27.
        CPane* badge = rh.bar[i == 0 ? 17 : i == 1 ? 26 : 27];
        EXPECT_FALSE(badge->IsVisible()) << i;
        EXPECT_EQ(badge->GetRect(), barBefore[i]) << i;
    }
    // The bar is closed after the screen, because closing the screen still hides the badges and
    // puts their rectangles back.
    bar->Close();
}

// The premium and level fields of the last row add the second and third badge to the PC room's
// own. The booster row shows one sum for both pictures: 30 for the table, 50 for the booster and
// 20 on top give 100.
INSTANTIATE_TEST_SUITE_P(
    Cases, results_Badges,
    testing::Values(
        MakeBadgeCase("rate30", [](auto&) {}, u"common\\pc_manager_bonus_30.tga", u"common\\pc_player_bonus_30.tga",
                      1),
        MakeBadgeCase("rate25", [](auto& b) { b.managerTableRate = b.playerTableRate = 25; },
                      u"common\\pc_manager_bonus_25.tga", u"common\\pc_player_bonus_25.tga", 1),
        MakeBadgeCase("booster", [](auto& b) { b.booster = true; }, u"common\\pcbooster_manager_bonus_100.tga",
                      u"common\\pcbooster_player_bonus_100.tga", 1),
        MakeBadgeCase("korea2010", [](auto& b) { b.year = 2010; b.month = 8; b.day = 1; },
                      u"common\\pc_manager_bonus_50.tga", u"common\\pc_player_bonus_30.tga", 1),
        MakeBadgeCase("three", [](auto& b) { b.premiumDays = 3; b.premiumGrade = 1; b.managerLevel = 3; },
                      u"common\\pc_manager_bonus_30.tga", u"common\\pc_player_bonus_30.tga", 3)),
    [](testing::TestParamInfo<SBadgeCase> const& i) { return std::string(i.param.name); });

TEST_F(results_Screen, PremiumBadgeShiftAfterAnOnlineMatch)
{
    // The conditions of the shift are set together: an online premium user after a match, with
    // both room bonuses. Child 27 is not registered, so the shift concerns the premium badge
    // alone.
    rh.bonus.pcRoom = true;
    rh.bonus.managerTableRate = 20;
    rh.bonus.premiumDays = 1;
    rh.bonus.roomBonus8 = true;
    rh.bonus.roomBonus7 = true;
    ZRef<CPane> bar = MainBarDouble();
    rh.bar[17] = bar->GetChildByIndex(17);
    rh.bar[26] = bar->GetChildByIndex(26);
    rh.indicator = bar->GetChildByIndex(28);
    // Hidden first, so that its being visible after the update is the update's doing.
    rh.indicator->Show(0, 0);
    screen = new CResultPane(true);
    ASSERT_TRUE(screen->Create(0));
    const PANERECT before = rh.bar[26]->GetRect();
    screen->InitialUpdateAll();
    // The badge moves 102 px to the right of the rectangle noted before the update.
    EXPECT_EQ(rh.bar[26]->GetRect().left, before.left + 102);
    EXPECT_TRUE(screen->PremiumBadgeShifted());
    EXPECT_TRUE(rh.indicator->IsVisible());
    EXPECT_EQ(screen->BadgeImage(rh.bar[26]), u"common\\pc_manager_bonus_premium_gold_50.tga");
    EXPECT_FALSE(screen->GetChildByIndex(1)->IsVisible());
    // A second initial update does not shift again.
    screen->InitialUpdateAll();
    EXPECT_EQ(rh.bar[26]->GetRect().left, before.left + 102);
    screen->Close();
    // Closing must undo the shift exactly. The main bar outlives the screen, and a remainder of
    // 102 px would add up with every match.
    EXPECT_EQ(rh.bar[26]->GetRect(), before);
    EXPECT_FALSE(screen->PremiumBadgeShifted());
    EXPECT_FALSE(rh.indicator->IsVisible());
    EXPECT_FALSE(rh.bar[17]->IsVisible());

    // Japan never shifts.
    rh.nation = 3;
    screen = new CResultPane(true);
    ASSERT_TRUE(screen->Create(0));
    screen->InitialUpdateAll();
    EXPECT_FALSE(screen->PremiumBadgeShifted());
    EXPECT_EQ(rh.bar[26]->GetRect(), before);
    screen->Close();
    bar->Close();
}

// The bonus state the badges show, read from the room's PC-room record and
// the process's bonus table, the booster and the session's premium.
TEST_F(results_Screen, DefaultBonusReadsTheRoomTheBoosterAndThePremium)
{
    // The bonus alone comes from the real rule; everything else the screen asks is still scripted.
    struct CRoomHost : CResultTestHost {
        SResultBonus Bonus() override { return IResultHost::Bonus(); }
    } room;
    SetResultHost(&room);
    CClientApp app;
    app.SetPcRoomGrade(1);
    host.pcRoom = true;
    host.level = 20;
    CIGRBonusTable& table = *CIGRBonusTable::GetInstance();
    // Manager experience 50 % and player experience 30 % from grade 1; the
    // root indicator's bonus (7) earned, the premium shift's (8) not.
    for (int kind : {30, 3, 7})
        table.SetAt(static_cast<E_IGR_BONUS_TABLE>(kind), 1);
    // The earlier value is kept, because the feature map belongs to the whole process; 0 is taken
    // as "the feature had no entry" when it is put back.
    const int boosterFeature = GetFeatureMap()->GetValue(static_cast<eFeatures>(15));
    GetFeatureMap()->SetAt(static_cast<eFeatures>(15), 1);
    app.Booster().Start(600);
    CMyInfo* me = CMyInfo::GetInstance();
    me->m_premiumGrade = 2;
    me->m_premiumTier = 1;

    // Read as a value once all sources are in place. Later changes to the room or the session
    // therefore need another call, as the item and the PC-room checks below make.
    SResultBonus b = room.Bonus();
    EXPECT_TRUE(b.pcRoom);
    EXPECT_EQ(b.managerTableRate, 50);
    EXPECT_EQ(b.playerTableRate, 30);
    EXPECT_TRUE(b.roomBonus7);
    EXPECT_FALSE(b.roomBonus8);
    EXPECT_TRUE(b.booster);
    // The names cross here: the session's premium grade of 2 arrives as the premium days, and its
    // tier of 1 arrives as the grade that picks the silver picture.
    EXPECT_EQ(b.premiumDays, 2);
    EXPECT_EQ(b.premiumGrade, 1);
    EXPECT_FALSE(b.premiumItem);
    room.items.insert(20010100);
    EXPECT_TRUE(room.Bonus().premiumItem);

    // The screen's badges: the booster's images with the rates plus 20 and
    // the booster rate 50; the premium badge of grade 1.
    ZRef<CPane> bar = MainBarDouble();
    for (int i : {17, 26, 27})
        room.bar[i] = bar->GetChildByIndex(i);
    screen = new CResultPane(false);
    ASSERT_TRUE(screen->Create(0));
    screen->InitialUpdateAll();
    // Worked through: the manager's 50 plus the booster's 50 plus 20 give 120, and the player's 30
    // plus 50 plus 20 give 100.
    EXPECT_EQ(screen->BadgeImage(room.bar[17]), u"common\\pcbooster_manager_bonus_120.tga");
    EXPECT_EQ(screen->BadgeImage(screen->GetChildByIndex(3)), u"common\\pcbooster_player_bonus_100.tga");
    EXPECT_EQ(screen->BadgeImage(room.bar[26]), u"common\\pc_manager_bonus_premium_silver_20.tga");
    screen->Close();
    bar->Close();

    // Outside a PC room no table rate is read.
    host.pcRoom = false;
    b = room.Bonus();
    EXPECT_EQ(b.managerTableRate, 0);
    EXPECT_FALSE(b.roomBonus7);

    me->m_premiumGrade = me->m_premiumTier = 0;
    // A feature that had no entry is removed and not stored as 0, so that the map is left as it
    // was found.
    if (boosterFeature)
        GetFeatureMap()->SetAt(static_cast<eFeatures>(15), boosterFeature);
    else
        GetFeatureMap()->RemoveKey(static_cast<eFeatures>(15));
    // The bonus table is emptied too, for it is a singleton and its entries would give later tests
    // rates that they did not ask for.
    table.RemoveAll();
    SetResultHost(&rh);
}

// The countdown's fade of the main bar's action button runs on the
// button's layer, and closing the screen stops it at offset 0.
TEST_F(results_Screen, ActionButtonFadeRunsOnTheMainBarButtonAndStopsOnClose)
{
    // The fade is passed on to the host's own code, which works on the real main bar; the logging
    // version of the test host would leave the layer untouched.
    struct CBarHost : CResultTestHost {
        void SetActionAlpha(int offset, int ms) override { IResultHost::SetActionAlpha(offset, ms); }
    } barHost;
    SetResultHost(&barHost);
    CMainBar* bar = CMainBar::GetInstance();
    ASSERT_NE(bar, nullptr);
    // Child 12 is the action button whose layer carries the fade. The checks that follow stop the
    // test before a null layer is used.
    CPane* button = bar->GetChildByIndex(12);
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->GetLayer(), nullptr);
    COBGraphVector* alpha = button->GetLayer()->GetAlphaVec();
    ASSERT_NE(alpha, nullptr);
    screen = new CResultPane(false);
    ASSERT_TRUE(screen->Create(0));
    screen->InitialUpdateAll();
    barHost.SetActionAlpha(-144, 1000);
    // A running mover is the sign that a fade was started; no time has to pass for it.
    EXPECT_TRUE(alpha->HasMover());
    // The bar lives on after the screen, so a fade left running would end with a half-transparent
    // button in the next screen. The base offset of 0 means fully restored.
    screen->Close();
    EXPECT_FALSE(alpha->HasMover());
    EXPECT_EQ(alpha->BaseX(), 0);
    // The main bar was created by this test through its singleton, so the test also destroys it
    // before the fixture takes the panes down.
    CMainBar::Destroy();
    SetResultHost(&rh);
}

// ------------------------------------------------------------ match-count bonus

TEST(results_BigBall, FillTopsAndTheBallOnShow)
{
    // The same count reads differently before and after a match. Five matches just completed show
    // ball 0 full, with its top at 1; on a screen opened without a match the fifth is settled
    // already and ball 1 stands at its resting top. From 15 on the ball index stays at 2.
    struct Case {
        int count;
        bool afterMatch;
        int top, ball;
    } const cases[] = {
        {0, false, 0, 0},   {1, false, 152, 0}, {4, true, 62, 0},   {5, false, 122, 1}, {5, true, 1, 0},
        {6, true, 105, 1},  {9, false, 54, 1},  {10, false, 122, 2}, {10, true, 1, 1},  {11, true, 105, 2},
        {14, false, 54, 2}, {15, false, 1, 2},  {15, true, 1, 2},    {16, false, 0, 2},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(BigBallFillTop(c.count, c.afterMatch), c.top) << c.count << " " << c.afterMatch;
        EXPECT_EQ(BigBallShown(c.count, c.afterMatch), c.ball) << c.count << " " << c.afterMatch;
    }
}

// The gauge on the result screen: today's count from record 10008, the
// fifth match's celebration and, once over, the reward choice of the
// candidates of 172.
TEST_F(results_Screen, MatchCountBonusCelebratesTheFifthMatchThenOffersTheChoice)
{
    // The timers on a clock of the test's own.
    static int now = 1000;
    // The lambda captures nothing and can be handed over as a plain clock function. That works
    // because the variable it reads is static.
    CTimerMan::SetClock([] { return now; });
    ZRef<CPane> bar = MainBarDouble();
    // The bar button is registered before the screen is opened, so the gauge can hide and show it
    // from the start.
    rh.bar[kBigBallBarButton] = bar->GetChildByIndex(kBigBallBarButton);
    Open(false);
    auto* gauge = dynamic_cast<PResultBigBallBonus*>(screen->GetChildByIndex(kResultBigBallBonusChild));
    ASSERT_NE(gauge, nullptr);
    auto text = [&](int i) { return dynamic_cast<CTxtCtrl*>(gauge->GetChildByIndex(i))->GetText(); };
    auto shown = [&](int i) { return gauge->GetChildByIndex(i)->IsVisible(); };
    // No record: count 0, no fill, five matches to go.
    EXPECT_EQ(text(kBallText), u"보상 받기까지\n5경기 남았습니다");
    EXPECT_EQ(text(kBallLeft), u"5");
    EXPECT_FALSE(shown(kBallFill1));
    EXPECT_TRUE(shown(kBallImage1));
    EXPECT_EQ(gauge->GetChildByIndex(kBallResting)->GetTooltipText().substr(0, 9), u"5 경기 완료 시");

    // The packet goes straight to the gauge, and its return value is passed back, because the test
    // also checks that the message is left for the other panes.
    auto deliver = [&](std::uint16_t id, std::function<void(CSendPacket&)> body) {
        CSendPacket p(id);
        body(p);
        CInPacket in = Incoming(p);
        return gauge->OnPacket(id, in);
    };
    deliver(kBigBallCandidatesMessage, [](CSendPacket& p) {
        // After the kind byte come pairs of two numbers, the first of them the id: six numbers
        // make three candidates, and the second one has the id 610500.
        p.WriteU8(kBigBallCandidatesKind);
        for (std::uint32_t v : {610200u, 1u, 610500u, 2u, 280100u, 3u})
            p.WriteU32(v);
    });
    ASSERT_EQ(gauge->Candidates().size(), 3u);
    EXPECT_EQ(gauge->Candidates()[1].id, 610500u);
    // Knowing the candidates is not enough for the bar's button to appear; it comes back when the
    // celebration is over.
    EXPECT_FALSE(rh.bar[kBigBallBarButton]->IsVisible());

    rh.todayCount = 5;
    // The record sent here has its id filled in and nothing else. It works as a signal, and the
    // gauge then asks the host for the count, which is why the tests set todayCount first.
    auto freeData = [&](std::int32_t key) {
        return deliver(kBigBallFreeDataMessage, [key](CSendPacket& p) {
            FreeData f;
            f.id = key;
            f.Write(p);
        });
    };
    // Noted before the celebration, so the test can check both the bits added while it runs and
    // that exactly the old flags return at its end.
    const std::uint32_t rootFlags = pm->GetRoot()->GetFlags();
    EXPECT_EQ(freeData(kBigBallCountKey), 0) << "left for the other panes";
    EXPECT_TRUE(gauge->Celebrating());
    EXPECT_EQ(pm->GetRoot()->GetFlags(), rootFlags | 0xe) << "no clicks while it celebrates";
    EXPECT_TRUE(shown(kBallCelebration));
    EXPECT_FALSE(shown(kBallResting));
    EXPECT_EQ(text(kBallText), u"5경기 진행을\n완료 하였습니다");
    EXPECT_FALSE(shown(kBallLeft));
    // Ball 1 full: its fill from the frame's top + 1.
    EXPECT_TRUE(shown(kBallFill1));
    EXPECT_EQ(gauge->GetChildByIndex(kBallFill1)->GetRect().top, gauge->GetChildByIndex(kBallFrame)->GetRect().top + 1);
    // The celebration's timer ends it after 3 s and opens the choice.
    now += 2999;
    // One millisecond before the three seconds are over the celebration must still stand. The tick
    // looks at the test's clock, so no real time passes.
    CTimerMan::GetInstance()->Tick();
    EXPECT_TRUE(gauge->Celebrating());
    now += 1;
    CTimerMan::GetInstance()->Tick();
    EXPECT_FALSE(gauge->Celebrating());
    EXPECT_EQ(pm->GetRoot()->GetFlags(), rootFlags);
    EXPECT_TRUE(shown(kBallResting));
    EXPECT_FALSE(shown(kBallCelebration));
    EXPECT_TRUE(rh.bar[kBigBallBarButton]->IsVisible());
    // The choice opens as a window under the root and not inside the gauge, so it is looked for
    // there and has to be closed by itself.
    auto* choice = pm->GetRoot()->GetNthDescendant<CLevelUpRewardSelectCandidatePopup>(0, false);
    ASSERT_NE(choice, nullptr);
    choice->Close();

    // Another key changes nothing; the sixth match fills ball 2 from 200
    // down to 105.
    rh.todayCount = 6;
    // A frame lower in the gauge: the fill's bottom, not the frame's
    // height, measures the step ((310 - 105) / 100 = 2).
    {
        CPane* frame = gauge->GetChildByIndex(kBallFrame);
        const PANERECT r = frame->GetRect();
        frame->SetRect(0, r.left, 100, r.right, 310);
    }
    freeData(164);
    EXPECT_EQ(text(kBallText), u"5경기 진행을\n완료 하였습니다");
    freeData(kBigBallCountKey);
    const int frameTop = gauge->GetChildByIndex(kBallFrame)->GetRect().top;
    // The fill pictures of the second ball lie two places after those of the first among the
    // gauge's children.
    CPane* fill2 = gauge->GetChildByIndex(kBallFill1 + 2);
    EXPECT_TRUE(fill2->IsVisible());
    EXPECT_EQ(fill2->GetRect().top, frameTop + 200);
    EXPECT_EQ(text(kBallText), u"보상 받기까지\n4경기 남았습니다");
    // The fill moves a step every 30 ms.
    now += 29;
    CTimerMan::GetInstance()->Tick();
    EXPECT_EQ(fill2->GetRect().top, frameTop + 200);
    now += 1;
    CTimerMan::GetInstance()->Tick();
    EXPECT_EQ(fill2->GetRect().top, frameTop + 200 - 2);
    // Far more steps than needed: 93 px remain at 2 px a step, so the target is passed by 1 px
    // within 47 calls. The fill has to stop exactly at 105 and stay there for the rest of the
    // calls.
    for (int i = 0; i < 200; ++i)
        gauge->OnTimer(0x6C666262, 0);
    EXPECT_EQ(fill2->GetRect().top, frameTop + 105);
    // Past 15: only the resting picture and the all-given text.
    rh.todayCount = 16;
    freeData(kBigBallCountKey);
    EXPECT_EQ(text(kBallText), u"오늘 보상 지급이\n모두 완료되었습니다");
    for (int i = kBallFill1; i <= kBallFill1 + 5; ++i)
        EXPECT_FALSE(shown(i)) << i;
    screen->Close();
    bar->Close();
    // The timers go back to their normal clock, as the static variable would otherwise stand still
    // for every later test.
    CTimerMan::SetClock(nullptr);
}

// ------------------------------------------------------------ 152, 215

TEST_F(results_Screen, PlayerBonusAndWorldTourReward)
{
    Open(true);
    Deliver(ob2test::MakePlayerBonus(30));
    EXPECT_EQ(screen->ExtraPlayerBonus(), 30);
    // One byte short, so the read fails near its end. The bonus of 30 from the good message has to
    // survive, which shows that the value is stored after the read and not during it.
    auto shortBonus = ob2test::MakePlayerBonus(40);
    shortBonus.payload.resize(shortBonus.payload.size() - 1);
    EXPECT_THROW(Deliver(shortBonus), ZException);
    EXPECT_EQ(screen->ExtraPlayerBonus(), 30);

    auto* reward = screen->GetChild<PWorldTourReward>(kResultWorldTourRewardChild);
    ASSERT_NE(reward, nullptr);
    EXPECT_FALSE(reward->IsVisible());
    // The four bytes are one number with the low byte first: 0x3039 is 12345.
    Deliver(ob2test::OutMessage::Make(215, {0x39, 0x30, 0, 0}));
    EXPECT_EQ(reward->Reward(), 12345u);
    EXPECT_TRUE(reward->IsVisible());
    auto* value = reward->GetChild<CTxtCtrl>(kWorldTourRewardValue);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->GetText(), u"12,345");
    // Two bytes cannot fill the number that is read, so the message raises the read error instead
    // of showing part of a reward.
    EXPECT_THROW(Deliver(ob2test::OutMessage::Make(215, {1, 2})), ZException);
    rh.graces[3] = {1, 2};
    // One active entry anywhere in the operator's table is enough, and it is asked for at the
    // moment of use, so the change in the host takes effect without a new screen.
    EXPECT_TRUE(screen->OperatorBonusActive());
    Deliver(ob2test::OutMessage::Make(215, {5, 0, 0, 0}));
    EXPECT_EQ(reward->Reward(), 12345u) << "an operator bonus makes 215 a no-op";
    screen->Close();
}

// An active operator bonus shows its box with one line a bonus and hides
// the three screen badges; without one the box stays hidden.
TEST_F(results_Screen, OperatorBonusBoxHidesTheScreenBadges)
{
    // These fields make all three screen badges visible first; otherwise their being hidden later
    // would prove nothing.
    rh.bonus.pcRoom = true;
    rh.bonus.playerTableRate = 30;
    rh.bonus.premiumDays = 3;
    rh.bonus.managerLevel = 3;
    rh.bonus.year = 2026;
    Open(false);
    auto* box = screen->GetChildByIndex(kResultOperatorBonusBox);
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->IsVisible());
    for (int badge : {3, 4, 5})
        EXPECT_TRUE(screen->GetChildByIndex(badge)->IsVisible()) << badge;
    Deliver(ob2test::MakePlayerBonus(30));
    // The second number of an entry is the amount in the text: entry 2 speaks of five matches,
    // while the line of entry 7 has no amount to show.
    rh.graces[2] = {1, 5};
    rh.graces[7] = {1, 0};
    // Run a second time on the open screen, as for a reused one. It sets the bonus of message 152
    // back to 0 and the action button to mode 3 before the operator's box is filled.
    screen->OnInitialUpdate();
    EXPECT_EQ(screen->ExtraPlayerBonus(), 0);
    EXPECT_EQ(rh.actionMode, 3);
    EXPECT_TRUE(box->IsVisible());
    auto* text = dynamic_cast<CTxtCtrl*>(box->GetChildByIndex(kOperatorBonusText));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), u"[운영자의 은총 2]\n- 효과: 모든 선수의 재계약 기간이 5경기 증가합니다.\n"
                               u"[운영자의 은총 7]\n- 효과: 모든 선수의 옐로우/레드 카드가 삭제됩니다.\n");
    for (int badge : {3, 4, 5})
        EXPECT_FALSE(screen->GetChildByIndex(badge)->IsVisible()) << badge;
    // Gone again: the reused screen hides the box.
    rh.graces[2] = rh.graces[7] = {};
    // The box must be decided anew at each initial update, for the same screen object serves one
    // match after another.
    screen->OnInitialUpdate();
    EXPECT_FALSE(box->IsVisible());
    screen->Close();
}

// After a special-event match the manager is idle again and the lobby
// banner opens the event's screen once while the tournament goes on; the
// leave button takes the tournament check again. Other matches leave the
// manager alone.
TEST_F(results_Screen, SpecialEventMatchLeavesTheManagerIdle)
{
    CEuro2012ClientMgr& m = *CEuro2012ClientMgr::GetInstance();
    // The whole tournament state is copied, since the manager is shared and later tests expect it
    // as it was.
    const Euro2012::CEuro2012 saved = m.m_Euro;
    // A state other than idle and a cleared flag, so that a change by the screen can be seen, and
    // so can its absence after an ordinary match.
    m.m_nState = CEuro2012ClientMgr::STATE_ROOM;
    m.m_bAutoOpen = 0;
    m.m_Euro.m_bEntered = true;
    m.m_Euro.m_nStage = Euro2012::STAGE_8;
    Open(true);
    EXPECT_EQ(m.m_nState, CEuro2012ClientMgr::STATE_ROOM);
    EXPECT_EQ(m.m_bAutoOpen, 0);

    rh.specialEvent = true;
    // The host now reports a special event, and the second initial update is what sets the manager
    // to idle and asks for the banner.
    screen->OnInitialUpdate();
    EXPECT_EQ(m.m_nState, CEuro2012ClientMgr::STATE_IDLE);
    EXPECT_EQ(m.m_bAutoOpen, 1);

    // Knocked out meanwhile (351 said so): the button's check clears it.
    m.m_Euro.m_bEntered = false;
    screen->OnActionButton();
    EXPECT_EQ(m.m_bAutoOpen, 0);
    m.m_Euro.m_bEntered = true;
    // The final is still a running stage: the user is entered, so the check at the button asks for
    // the event's screen again.
    m.m_Euro.m_nStage = Euro2012::STAGE_FINAL;
    screen->OnActionButton();
    EXPECT_EQ(m.m_bAutoOpen, 1);
    screen->Close();
    m.m_Euro = saved;
    m.m_bAutoOpen = 1;
}

// The score header's flags in a special-event match come from the event's
// own national-team table, not the world-cup data.
TEST(results_SpecialEvent, FlagsFromTheNationalTeamTable)
{
    // The real host is used with one answer changed, so the path comes from its own rule for the
    // event.
    struct Host : IResultHost {
        bool event = false;
        bool SpecialEvent() override { return event; }
    } host;
    host.event = true;
    // The second argument picks the folder: 2 is big, 1 is mid and 0 is small. A team that is not
    // in the event's table gets picture 0 and not an empty path.
    EXPECT_EQ(host.TeamFlagPath(1343, 2), u"worldcup\\flags\\big\\27.tga");
    EXPECT_EQ(host.TeamFlagPath(105035, 0), u"worldcup\\flags\\small\\34.tga");
    EXPECT_EQ(host.TeamFlagPath(77, 1), u"worldcup\\flags\\mid\\0.tga");
}

// ------------------------------------------------------------ reports

TEST_F(results_Screen, MatchReportAsTheServerReadsIt)
{
    // The report is built from the engine's record, so without one there is nothing to send, which
    // the end of the test checks.
    rh.match = std::make_unique<Tarn::CParMatch>();
    rh.match->teams[0].teamStats.numGoals = 3;
    rh.match->teams[1].teamStats.numGoals = 1;
    Open(true);
    // A non-zero second argument arrives as the flag of value 1, not as the number 7 itself.
    screen->SendMatchResult(0, 7);
    auto offline = ob2test::ReadMatchReport(LastBody(kResultMatchReport));
    ASSERT_TRUE(offline);
    EXPECT_EQ(offline->endState, 0);
    // The series part of the body belongs to online matches. The server's reader tells by the body
    // alone whether it is there, so writer and reader must agree on this condition.
    EXPECT_FALSE(offline->series);
    EXPECT_EQ(offline->report.nonZero, 1);

    rh.online = true;
    screen->SendMatchResult(8, 0);
    auto online = ob2test::ReadMatchReport(LastBody(kResultMatchReport));
    ASSERT_TRUE(online);
    EXPECT_EQ(online->endState, 8);
    ASSERT_TRUE(online->series);
    EXPECT_EQ(online->report.goalsFor, 3u);
    EXPECT_EQ(online->report.goalsAgainst, 1u);
    EXPECT_EQ(online->report.result, 0);
    // Online the end code travels twice, as the end state and again as the exit reason inside the
    // report.
    EXPECT_EQ(online->report.exitReason, 8);

    // With no record nothing is sent.
    rh.match.reset();
    connection.sent.clear();
    screen->SendMatchResult(0, 0);
    EXPECT_TRUE(Requests().empty());
    screen->Close();
}

// The match-run's update over the screen runs before the report: after an
// abnormal end the field's rewrite of the record is what 80 carries.
TEST_F(results_Screen, AbnormalEndIsRewrittenBeforeTheReport)
{
    rh.match = std::make_unique<Tarn::CParMatch>();
    // End code 1 counts as a defeat by forfeit, so the 3:1 of the record must not reach the
    // server.
    rh.match->eState = 1;
    rh.match->teams[0].teamStats.numGoals = 3;
    rh.match->teams[1].teamStats.numGoals = 1;
    rh.online = true;
    Open(true);
    // This update is where the evaluation field rewrites the record. Sent before it, the report
    // would still carry three goals for and one against; after it, it carries none for and three
    // against.
    screen->UpdateAll();
    screen->SendMatchResult(1, 0);
    auto report = ob2test::ReadMatchReport(LastBody(kResultMatchReport));
    ASSERT_TRUE(report);
    EXPECT_EQ(report->report.goalsFor, 0u);
    EXPECT_EQ(report->report.goalsAgainst, 3u);
    // The rewritten record is the shared one, so later readers of the match see the loss too.
    EXPECT_EQ(rh.match->teams[0].teamStats.result, 1);
    screen->Close();
}

TEST_F(results_Screen, BattleReportCarriesTheOutcome)
{
    // The record is taken from a body as the server encodes it, so the test can compare the bytes
    // sent with the bytes read, without a second description of the layout.
    Open(false);
    ob2test::EvaluationRecord e;
    e.stats[0][4] = 1;
    e.stats[1][4] = 2;
    e.playerValues[0] = {5};
    auto body = ob2test::EvaluationBody(e);
    CInPacket in = CInPacket::FromPayload(body.data(), body.size());
    // The position before the read is subtracted from the one after it, which gives the length of
    // the record without the ratings that follow it in the body.
    const std::uint32_t begin = in.GetReadPos();
    SMatchResultRecord record;
    ReadMatchResultRecord(in, record);
    SendSimulatedResult(screen.get(), record, 77, 1, 2);
    auto sent = LastBody(kResultBattleReport);
    // u8 0, u8 0, u32 77, the record as read, then the outcome.
    const std::size_t recordBytes = in.GetReadPos() - begin;
    // The parts add up: 6 bytes in front, the record, 3 bytes for the two arguments and the
    // outcome, six numbers of 4 bytes and 2 bytes at the end.
    ASSERT_EQ(sent.size(), 6 + recordBytes + 3 + 6 * 4 + 2);
    EXPECT_EQ(std::vector<std::uint8_t>(sent.begin(), sent.begin() + 6), std::vector<std::uint8_t>({0, 0, 77, 0, 0, 0}));
    EXPECT_EQ(std::vector<std::uint8_t>(sent.begin() + 6, sent.begin() + 6 + recordBytes),
              std::vector<std::uint8_t>(body.begin(), body.begin() + recordBytes));
    EXPECT_EQ(sent[6 + recordBytes], 1);
    EXPECT_EQ(sent[7 + recordBytes], 2);
    EXPECT_EQ(sent[8 + recordBytes], 2); // the first side scored fewer
    screen->Close();
}

TEST_F(results_Screen, ClosingDeletesTheReplayFileNamed)
{
    // The path lies in the match record. The screen hands it to the host when it closes, and the
    // scripted host logs the name instead of touching a file.
    rh.match = std::make_unique<Tarn::CParMatch>();
    std::snprintf(rh.match->mGameSettings.inputRecordPath, sizeof rh.match->mGameSettings.inputRecordPath, "%s",
                  "last.rpl");
    Open(true);
    screen->Close();
    EXPECT_EQ(rh.deleted, std::vector<std::string>({"last.rpl"}));
}

// The result screen's way back with a channel move pending: none or the
// channel the user is on goes on to the lobby; another one starts the move
// back, which then returns the user.
TEST(results_Paths, TheWayBackMovesToAPendingChannelOfAnother)
{
    CTestLobbyHost lobby;
    SetLobbyHost(&lobby);
    CMyInfo* me = CMyInfo::GetInstance();
    // The user's channel is part of the session singleton, so it is kept and put back at the end.
    const auto channel = me->m_channel;
    me->m_channel.id = 12;
    IResultHost host;
    // The three rows are no pending channel, the channel the user is already on, and another one.
    // The second is cleared to -1 since there is nowhere to move; the third stays pending until
    // the move has been made.
    struct Case {
        std::int32_t pending;
        bool moves;
        std::int32_t after;
    } const cases[] = {{-1, false, -1}, {12, false, -1}, {31, true, 31}};
    for (Case const& c : cases) {
        // The call gives access to the stored value itself, so assigning to it sets the pending
        // move for the host.
        PendingChannelMove() = {c.pending, 0};
        lobby.returnTargets.clear();
        EXPECT_EQ(host.PrepareChannelMove(nullptr), c.moves) << c.pending;
        ASSERT_EQ(lobby.returnTargets.size(), c.moves ? 1u : 0u) << c.pending;
        if (c.moves)
            EXPECT_EQ(lobby.returnTargets[0].first, 31);
        EXPECT_EQ(PendingChannelMove().channel, c.after) << c.pending;
    }
    PendingChannelMove() = {};
    me->m_channel = channel;
    SetLobbyHost(nullptr);
}

TEST(results_Paths, ReplayPathsAreConfinedToTheFolder)
{
    namespace fs = std::filesystem;
    // The process number in the name keeps two test runs on one machine out of each other's
    // folder.
    const fs::path dir = fs::temp_directory_path() / ("ob2results." + std::to_string(::getpid()));
    fs::create_directories(dir / "replay" / "sub");
    fs::create_directories(dir / "other");
    // A link that lies in the replay folder but leads out of it. The path out/a.rpl looks as if it
    // were inside, and just resolving the link shows that it is not.
    fs::create_symlink(dir / "other", dir / "replay" / "out");
    // Resolved once, because the temporary folder may itself be reached through a link, and the
    // absolute row of the table must name the same place as the folder.
    const fs::path folder = fs::weakly_canonical(dir / "replay");
    struct Case {
        std::string name;
        bool inside;
    };
    // None of the files exists, so the rule has to judge names whose last part is not there. The
    // folder itself is refused as well as an empty name: a file inside it is meant.
    const Case cases[] = {
        {"a.rpl", true},
        {"sub/a.rpl", true},
        {(folder / "a.rpl").string(), true},
        {"", false},
        {"../other/a.rpl", false},
        {"sub/../../other/a.rpl", false},
        {"out/a.rpl", false},
        {(dir / "other" / "a.rpl").string(), false},
        {"/etc/passwd", false},
        {folder.string(), false},
    };
    for (auto const& c : cases)
        EXPECT_EQ(ResultPathInside(folder, c.name), c.inside) << c.name;
    // A folder that could not be told confines nothing.
    EXPECT_FALSE(ResultPathInside(fs::path(), "a.rpl"));
    fs::remove_all(dir);
}

// ------------------------------------------------------------ loopback

// What the connection receives goes to the pane tree.
struct CResultNetHost : CDefaultNetHost {
    bool HasPaneManager() override { return CPaneMan::Published() != nullptr; }
    int DispatchPacket(std::uint16_t id, CInPacket& p) override
    {
        // Noted before the dispatch, so the list tells what arrived even if a pane then fails on
        // the message.
        offered.push_back(id);
        return CPaneMan::Published()->DispatchPacket(id, p, nullptr);
    }
    std::vector<std::uint16_t> offered;
};

// The engine's record of a finished match reported over loopback: the test
// server reads 80 and answers with 328; the button's 54 gets 44 and the
// screen goes to the lobby.
TEST_F(results_Screen, LoopbackMatchReportAndLeave)
{
    using namespace std::chrono_literals;
    // The server's answer is prepared before it starts: its 328 carries one rated player and is
    // sent when the report 80 comes in.
    ob2test::EvaluationRecord record;
    record.mine = {{101, 3, 7.0f, 1}};
    ob2test::ServerOptions options;
    options.respond = ob2test::WithResultMessages({}, record);
    ob2test::TestServer server(options);
    ASSERT_TRUE(server.Start());
    CResultNetHost net;
    CClientSocket socket(&net, nettest::FastSettings());
    ASSERT_TRUE(socket.ConnectAndHandshake(nettest::Loopback(server.Port())));
    ASSERT_TRUE(server.WaitForClient(10s));
    // From here on the screen's requests go through the real socket and no longer into the list of
    // the test connection. That is why the checks ask the server what it received.
    SetClientConnectionForTesting(&socket);

    rh.match = std::make_unique<Tarn::CParMatch>();
    rh.match->teams[0].teamStats.numGoals = 2;
    rh.online = false;
    Open(true)->SetEndState(0);
    screen->SendMatchResult(0, 0);
    // The send only queues the report; flushing puts it on the wire, and without that the wait for
    // the server would run into its limit.
    socket.FlushSendQueue();
    auto report = server.WaitForMessage(kResultMatchReport, 10s);
    ASSERT_TRUE(report);
    auto read = ob2test::ReadMatchReport(report->fields);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->endState, 0);
    // Counts the messages offered to the pane tree, so it also shows that the answer passed the
    // client's own receive path and dispatch.
    auto seen328 = [&] { return std::count(net.offered.begin(), net.offered.end(), kMatchRecordMessage) > 0; };
    EXPECT_FALSE(nettest::Pump(socket, seen328));
    ASSERT_TRUE(seen328());

    screen->OnAppEvent2050(0);
    socket.FlushSendQueue();
    ASSERT_TRUE(server.WaitForMessage(kResultLeaveRequest, 10s));
    EXPECT_FALSE(nettest::Pump(socket, [&] { return !rh.went.empty(); }));
    EXPECT_EQ(rh.went, std::vector<std::string>({"LeaguePlay"}));
    EXPECT_FALSE(screen->IsAwaiting(kResultLeaveReply));
    screen->Close();
    // The fixture's connection is put back while the socket still exists; afterwards nothing
    // points to the local object that is closed next.
    SetClientConnectionForTesting(&connection);
    socket.Close();
    server.Stop();
}

// A channel move is under way while the migration holds its login token:
// the leave answer then leaves the lobby switch to the move.
TEST_F(results_Screen, ChannelMoveUnderWayHoldsTheLeaveAnswersLobbySwitch)
{
    using namespace std::chrono_literals;
    ob2test::TestServer server(ob2test::ServerOptions {});
    ASSERT_TRUE(server.Start());
    CResultNetHost net;
    CClientSocket socket(&net, nettest::FastSettings());
    ASSERT_TRUE(socket.ConnectAndHandshake(nettest::Loopback(server.Port())));
    // The migration asks its host for a socket. The pointer lets the host be defined first and be
    // given the connected socket after it.
    struct CMoveHost : IChannelMigrationHost {
        CClientSocket& Socket() override { return *socket; }
        CClientSocket* socket = nullptr;
    } moveHost;
    moveHost.socket = &socket;
    CChannelMigration* migration = CChannelMigration::GetInstance();
    migration->SetHost(&moveHost);
    IResultHost plain;
    EXPECT_FALSE(plain.ChannelMigrationRunning());
    // Setting a return target makes the migration hold a token, and holding one is what counts as
    // a move under way.
    migration->SetReturnTarget(nullptr, 1, 500, 0, 0);
    ASSERT_NE(migration->GetMoveToken(), 0u);
    EXPECT_TRUE(plain.ChannelMigrationRunning());

    // Without the match's mode: the leave answer after 117 would return to
    // the lobby; with the move under way it does not.
    struct CMovingHost : CResultTestHost {
        bool ChannelMigrationRunning() override { return IResultHost::ChannelMigrationRunning(); }
    } moving;
    moving.online = true;
    SetResultHost(&moving);
    Open(false);
    screen->OnActionButton();
    // The press came first, so 44 would now complete the leave and switch. The move under way is
    // the one thing that holds it back.
    ASSERT_EQ(screen->LeavePhase(), 1);
    CSendPacket reply(kResultLeaveReply);
    CInPacket in = Incoming(reply);
    screen->OnPacket(kResultLeaveReply, in);
    EXPECT_TRUE(moving.went.empty());
    screen->Close();

    // The migration is a singleton and has pointers to objects of this test. It is reset first,
    // which ends the move, and loses its host before the socket is closed.
    migration->Reset();
    EXPECT_FALSE(plain.ChannelMigrationRunning());
    migration->SetHost(nullptr);
    SetResultHost(&rh);
    socket.Close();
    server.Stop();
}

// ------------------------------------------------------------ movie save

class CMovieTestHost : public IMovieSaveHost {
public:
    std::filesystem::path ReplayFolder() override { return folder; }
    std::uint64_t FreeBytes(std::filesystem::path const&) override { return free; }
    bool Box(std::u16string const& text, int kind) override
    {
        // Kind 3 is the question with two answers, and the test's field answers it. Every other
        // box has nothing to decide and reports true.
        boxes.push_back(text);
        kinds.push_back(kind);
        return kind != 3 || confirm;
    }
    bool PauseMusic() override
    {
        // The letters record the order of the calls: "PR" means paused before the replay and
        // resumed after it. The return value tells the saver whether there was music to bring
        // back.
        music += 'P';
        return playing;
    }
    void ResumeMusic() override { music += 'R'; }
    int Replay() override
    {
        ++replays;
        return status;
    }
    std::filesystem::path folder;
    // Eight gibibytes, well above the 500 megabytes a save asks for, so that the space check
    // passes unless a row lowers it.
    std::uint64_t free = 1ull << 33;
    bool confirm = true, playing = true;
    int status = 0, replays = 0;
    std::string music;
    std::vector<std::u16string> boxes;
    std::vector<int> kinds;
};

TEST(results_Movie, SaveOutcomes)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("ob2movie." + std::to_string(::getpid()));
    fs::create_directories(dir / "replay");
    // The saver checks that the highlights exist, so there has to be a real file; its content is
    // not read, as the replay itself is scripted.
    std::ofstream(dir / "replay" / "hl.rpl") << "replay";
    auto m = std::make_unique<Tarn::CParMatch>();
    // Writes both names into the record's fixed-size fields; snprintf cuts a name that is too long
    // and keeps the final zero.
    auto setPaths = [&](char const* replay, char const* movie) {
        std::snprintf(m->mGameSettings.replayFilePath, sizeof m->mGameSettings.replayFilePath, "%s", replay);
        std::snprintf(m->mGameSettings.movieFilePath, sizeof m->mGameSettings.movieFilePath, "%s", movie);
    };
    struct Case {
        char const* name;
        char const* replay;
        std::uint64_t free;
        bool confirm, noRecord;
        int status;
        EMovieSave outcome;
        std::u16string lastBox;
        std::string music;
    };
    const std::u16string none = u"경기 주요장면이 없습니다.";
    const std::u16string space =
        u"하드디스크 공간이 부족하여 동영상을 저장할 수 없습니다.\n(500Mbyte 이상의 공간이 필요합니다.)";
    // The rows follow the order of the checks: a record with a usable file first, then the space,
    // then the question, then the replay. The limit is written out once as 524288000, which is 500
    // times 1024 times 1024, so a changed constant would be noticed.
    const std::vector<Case> cases = {
        {"no record", "hl.rpl", 1ull << 33, true, true, 0, EMovieSave::NoHighlights, none, ""},
        {"empty path", "", 1ull << 33, true, false, 0, EMovieSave::NoHighlights, none, ""},
        {"no file", "gone.rpl", 1ull << 33, true, false, 0, EMovieSave::NoHighlights, none, ""},
        {"outside the folder", "../hl.rpl", 1ull << 33, true, false, 0, EMovieSave::NoHighlights, none, ""},
        {"one byte short", "hl.rpl", kMovieSaveFreeBytes - 1, true, false, 0, EMovieSave::NoSpace, space, ""},
        {"just enough", "hl.rpl", 524288000, true, false, 0, EMovieSave::Saved,
         u"경기 주요장면이 저장되었습니다.\nhl.avi", "PR"},
        {"cancelled", "hl.rpl", 1ull << 33, false, false, 0, EMovieSave::Cancelled,
         u"경기 주요장면을 동영상 파일로 저장하시겠습니까?", ""},
        {"replay failed", "hl.rpl", 1ull << 33, true, false, 7, EMovieSave::Failed, u"잘못된 파일입니다.", "PR"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        CMovieTestHost host;
        host.folder = dir / "replay";
        host.free = c.free;
        host.confirm = c.confirm;
        host.status = c.status;
        setPaths(c.replay, "hl.avi");
        EXPECT_EQ(SaveHighlightsMovie(host, c.noRecord ? nullptr : m.get()), c.outcome);
        ASSERT_FALSE(host.boxes.empty());
        // A run may show several boxes, first the question and then the outcome, so the last one
        // is compared.
        EXPECT_EQ(host.boxes.back(), c.lastBox);
        EXPECT_EQ(host.music, c.music);
        // Music is touched only around a replay, so an empty log must go together with no replay
        // at all, and any other log with exactly one.
        EXPECT_EQ(host.replays, c.music.empty() ? 0 : 1);
    }
    // Music that was not playing is not started after the replay.
    {
        CMovieTestHost host;
        host.folder = dir / "replay";
        host.playing = false;
        setPaths("hl.rpl", "hl.avi");
        // The host reports that nothing was playing. The saver still has to ask by pausing, but
        // must not start music that the user had turned off.
        EXPECT_EQ(SaveHighlightsMovie(host, m.get()), EMovieSave::Saved);
        EXPECT_EQ(host.music, "P");
    }
    // The real free-space source measures the replay file's file system.
    IMovieSaveHost real;
    EXPECT_GT(real.FreeBytes(dir / "replay" / "hl.rpl"), 0u);
    fs::remove_all(dir);
}

// The highlights are looked for where the engine saves them: the product's
// folder in the user's documents, at the record's relative name as the
// bridge writes it.
TEST(results_Movie, TheHighlightsAreFoundInTheEngineSaveFolder)
{
    namespace fs = std::filesystem;
    const fs::path docs = fs::temp_directory_path() / ("ob2moviedocs." + std::to_string(::getpid()));
    fs::create_directories(docs / "RezeRezuzi2" / "Movie");
    std::ofstream(docs / "RezeRezuzi2" / "Movie" / "20261229033000.rep") << "replay";
    char const* was = std::getenv("OB2_DOCUMENTS_DIR");
    // Copied into a string at once: the pointer from getenv may lose its value when the variable
    // is set below.
    const std::string saved = was ? was : "";
    setenv("OB2_DOCUMENTS_DIR", docs.c_str(), 1);
    struct CFolderHost : IMovieSaveHost {
        std::uint64_t FreeBytes(std::filesystem::path const& p) override
        {
            // Reporting no free space stops the save right after the file was found, and the path
            // that was measured is the one the test is after.
            measured = p;
            return 0;
        }
        bool Box(std::u16string const&, int) override { return true; }
        std::filesystem::path measured;
    } host;
    auto m = std::make_unique<Tarn::CParMatch>();
    // The record holds a relative name with backslashes, as the game writes it. It must be turned
    // into a path below the documents folder before the file can be found here.
    std::snprintf(m->mGameSettings.replayFilePath, sizeof m->mGameSettings.replayFilePath, "%s",
                  "Movie\\20261229033000.rep");
    std::snprintf(m->mGameSettings.movieFilePath, sizeof m->mGameSettings.movieFilePath, "%s",
                  "Movie\\20261229033000.avi");
    // Found, so the next check (the free space) is reached with its path.
    EXPECT_EQ(SaveHighlightsMovie(host, m.get()), EMovieSave::NoSpace);
    EXPECT_EQ(fs::weakly_canonical(host.measured),
              fs::weakly_canonical(docs / "RezeRezuzi2" / "Movie" / "20261229033000.rep"));
    // A variable that was not set before is removed again, since setting it to an empty text would
    // not be the same thing to a reader.
    if (was)
        setenv("OB2_DOCUMENTS_DIR", saved.c_str(), 1);
    else
        unsetenv("OB2_DOCUMENTS_DIR");
    fs::remove_all(docs);
}

// ------------------------------------------------------------ 328

TEST(results_Record, ReadsClampsAndKeepsTheLastGoodContent)
{
    ob2test::EvaluationRecord e;
    // Negative numbers in the goals, the shoot-out and a player's checked value are there to be
    // raised to 0 by the reader. The other side's 4 goals must pass unchanged.
    e.stats[0][4] = -2;
    e.stats[0][16] = -1;
    e.stats[1][4] = 4;
    e.playerValues[0] = {-7, 3};
    e.goals = 2;
    e.averages[0] = 6.5f;
    e.averages[1] = 6.0f;
    e.averages[2] = 5.5f;
    e.mine = {{101, 3, 7.5f, 0}, {102, 12, 8.0f, 1}};
    e.theirs = {{201, 3, 6.0f, 0}};
    auto body = ob2test::EvaluationBody(e);
    // Declared outside the blocks, so the same object goes through a good read, a second one and
    // the failing ones, as the evaluation page keeps its data between messages.
    SEvaluationData d;
    {
        CInPacket in = CInPacket::FromPayload(body.data(), body.size());
        ReadEvaluationData(in, d);
        // Nothing left over means that the reader's idea of the layout and the server's agree to
        // the last byte.
        EXPECT_EQ(in.GetRemaining(), 0u);
    }
    EXPECT_EQ(d.record.teams[0].teamId, 20u);
    EXPECT_EQ(d.record.teams[0].stats[kStatGoals], 0);
    EXPECT_EQ(d.record.teams[0].stats[kStatShootOut], 0);
    EXPECT_EQ(d.record.teams[1].stats[kStatGoals], 4);
    ASSERT_EQ(d.record.teams[0].players.size(), 2u);
    EXPECT_EQ(d.record.teams[0].players[0][16], 0); // -7 raised to 0
    EXPECT_EQ(d.record.teams[0].players[1][16], 3);
    EXPECT_EQ(d.record.goals.size(), 2u);
    // The first of the three averages is this match's and the third the opponent's; the second is
    // the earlier average, from which the change is shown.
    EXPECT_FLOAT_EQ(d.average, 6.5f);
    EXPECT_FLOAT_EQ(d.opponent, 5.5f);
    ASSERT_EQ(d.mine.size(), 2u);
    EXPECT_EQ(d.mine[1].position, 12);
    EXPECT_FLOAT_EQ(d.mine[1].rating, 8.0f);

    // A second 328 replaces the lists.
    {
        CInPacket in = CInPacket::FromPayload(body.data(), body.size());
        ReadEvaluationData(in, d);
    }
    // Still two players and not four: the reader must replace the lists and not append to them.
    EXPECT_EQ(d.mine.size(), 2u);

    // Every cut of the body throws and leaves the data as it was.
    for (std::size_t cut : {std::size_t(0), std::size_t(10), std::size_t(200), body.size() - 1}) {
        SCOPED_TRACE(cut);
        // The packet is given a shorter length over the same bytes. The cuts fall at the very
        // start, in the header, further in and one byte before the end, so both early and late
        // failures are covered.
        CInPacket in = CInPacket::FromPayload(body.data(), cut);
        EXPECT_THROW(ReadEvaluationData(in, d), ZException);
        EXPECT_EQ(d.mine.size(), 2u);
        EXPECT_EQ(d.record.teams[0].players.size(), 2u);
    }
    // A count that runs past the body.
    auto bad = body;
    // The count of the first team's players lies after 11, 12 and 100 bytes, the last being 25
    // statistics of 4 bytes each, so at index 123. With 200 there, the body promises far more
    // entries than it has bytes for.
    const std::size_t playersCount = 11 + 12 + 100;
    bad[playersCount] = 200;
    CInPacket in = CInPacket::FromPayload(bad.data(), bad.size());
    EXPECT_THROW(ReadEvaluationData(in, d), ZException);
}

TEST(results_Record, WriterGivesBackTheBytesRead)
{
    ob2test::EvaluationRecord e;
    e.playerValues[1] = {1, 2, 3};
    e.goals = 3;
    auto body = ob2test::EvaluationBody(e);
    CInPacket in = CInPacket::FromPayload(body.data(), body.size());
    // Start and end of the read mark out the record's own bytes; the ratings behind it in the body
    // are not part of the comparison.
    const std::uint32_t begin = in.GetReadPos();
    SMatchResultRecord r;
    ReadMatchResultRecord(in, r);
    CSendPacket p(1);
    WriteMatchResultRecord(p, r);
    CInPacket back(p);
    // The packet begins with its id, which is read away so that what remains is the body the
    // writer made.
    back.ReadU16();
    std::vector<std::uint8_t> written(back.GetData() + back.GetReadPos(), back.GetData() + back.GetReceivedLength());
    EXPECT_EQ(written, std::vector<std::uint8_t>(body.begin(), body.begin() + (in.GetReadPos() - begin)));
}

// ------------------------------------------------------------ rules

TEST(results_Rules, EndCodeRewriteTable)
{
    struct Case {
        int code, mine, theirs;
        bool shown;
        int newMine, newTheirs, result;
    };
    // Codes 0 and 8 are normal ends. Codes 1, 6 and 13 become a 0:3 defeat, and 2, 4, 5 and 12 a
    // 0:0 draw. Code 11 is voided unless the user is behind, so 2:2 becomes 0:0 while 1:2 stays.
    // Codes 3, 7, 9 and 10 keep the score but still show no ratings.
    const Case cases[] = {
        {0, 2, 1, true, 2, 1, 9},   {8, 2, 1, true, 2, 1, 9},  {1, 2, 1, false, 0, 3, 1},
        {6, 2, 1, false, 0, 3, 1},  {13, 2, 1, false, 0, 3, 1}, {2, 2, 1, false, 0, 0, 2},
        {4, 2, 1, false, 0, 0, 2},  {5, 2, 1, false, 0, 0, 2},  {12, 2, 1, false, 0, 0, 2},
        {11, 2, 2, false, 0, 0, 2}, {11, 1, 2, false, 1, 2, 9}, {3, 2, 1, false, 2, 1, 9},
        {7, 2, 1, false, 2, 1, 9},  {9, 2, 1, false, 2, 1, 9},  {10, 2, 1, false, 2, 1, 9},
    };
    // Every row runs for both slots, so the rule must follow the user's side and not simply team
    // 0.
    for (bool second : {false, true})
        for (auto const& c : cases) {
            SCOPED_TRACE(testing::Message() << "code " << c.code << " second " << second);
            auto m = std::make_unique<Tarn::CParMatch>();
            m->eState = c.code;
            auto& mine = m->teams[second ? 1 : 0].teamStats;
            auto& theirs = m->teams[second ? 0 : 1].teamStats;
            mine.numGoals = c.mine;
            theirs.numGoals = c.theirs;
            // The 9 is a value that the rule never writes. Where the table expects 9, the result
            // must have been left alone.
            mine.result = 9;
            EXPECT_EQ(ApplyEndCode(*m, second, false), c.shown);
            EXPECT_EQ(mine.numGoals, c.newMine);
            EXPECT_EQ(theirs.numGoals, c.newTheirs);
            EXPECT_EQ(mine.result, c.result);
            // Idempotent.
            ApplyEndCode(*m, second, false);
            EXPECT_EQ(mine.numGoals, c.newMine);
        }
    auto league = std::make_unique<Tarn::CParMatch>();
    league->eState = 1;
    league->teams[0].teamStats.numGoals = 2;
    // With the last argument true, for a simulated league, an abnormal code is ignored: the
    // ratings are shown and the score stays.
    EXPECT_TRUE(ApplyEndCode(*league, false, true));
    EXPECT_EQ(league->teams[0].teamStats.numGoals, 2);
}

TEST(results_Rules, ChangeTextForms)
{
    EXPECT_EQ(AverageChangeText(0.0f), u"<font color=gray>(-)</font>");
    // The arrow follows the number and not the rounded text: 0.04 is printed as 0.0 and still
    // counts as a rise.
    EXPECT_EQ(AverageChangeText(0.04f), u"<font color=red>(▲0.0)</font>");
    // 1.25 has an exact binary form, so it lies right between two printable values, and the C
    // library rounds the tie to the even digit, giving 1.2.
    EXPECT_EQ(AverageChangeText(1.25f), u"<font color=red>(▲1.2)</font>");
    EXPECT_EQ(AverageChangeText(-0.5f), u"<font color=blue>(▼-0.5)</font>");
}

TEST(results_Rules, BestPlayerOverride)
{
    SEvaluationData d;
    bool theirs = false;
    EXPECT_EQ(BestPlayer(d), nullptr);
    // The last field of an entry is the server's flag for the best player. Players 1 and 2 both
    // have it and player 2 is taken; player 3 is not flagged and does not count.
    d.mine = {{1, 0, 6, 1}, {2, 0, 7, 1}, {3, 0, 5, 0}};
    ASSERT_NE(BestPlayer(d, &theirs), nullptr);
    EXPECT_EQ(BestPlayer(d)->playerId, 2u);
    EXPECT_FALSE(theirs);
    d.theirs = {{11, 0, 6, 1}};
    // The opponent's flagged player wins although his 6 is lower than the 7 of ours, so the flag
    // on that side goes before the rating.
    EXPECT_EQ(BestPlayer(d, &theirs)->playerId, 11u);
    EXPECT_TRUE(theirs);
}

TEST(results_Rules, TeamRecordTabAndRoomKindFiveSwap)
{
    auto m = std::make_unique<Tarn::CParMatch>();
    struct Case {
        bool league, kind3;
        int end;
        bool record, offered;
    };
    // Without the league or the room-kind flag the tab needs a match record that ended with 0 or
    // 8. Either flag offers it whatever the record says, even for end state 3.
    const Case cases[] = {
        {false, false, 0, true, true},  {false, false, 8, true, true},   {false, false, 3, true, false},
        {false, false, 0, false, false}, {true, false, 3, false, true},  {false, true, 3, false, true},
    };
    for (auto const& c : cases) {
        m->eState = c.end;
        EXPECT_EQ(TeamRecordTabOffered(c.league, c.kind3, c.record ? m.get() : nullptr), c.offered)
            << c.league << c.kind3 << c.end << c.record;
    }
    // Room kind 5 replaces the page of the first tab with the home-and-away page, number 3. The
    // other tabs open the page of their own number.
    EXPECT_EQ(ResultTabPage(0, 5), 3);
    EXPECT_EQ(ResultTabPage(0, 1), 0);
    EXPECT_EQ(ResultTabPage(1, 5), 1);
    EXPECT_EQ(ResultTabPage(2, 5), 2);
}

// ------------------------------------------------------------ result tabs

// Which tab buttons the sample layout shows and which page each tab opens.
struct STabCase {
    char const* name;
    std::function<void(CResultTestHost&)> set;
    bool teamRecordOffered;
    int firstPage;
};

void PrintTo(STabCase const& c, std::ostream* os) { *os << c.name; }

class results_TabPages : public results_Screen {
protected:
    // The pages are the first children of the tab pane, and the row of buttons is another child, a
    // selector whose own children are the buttons. A page can therefore be shown while its button
    // is hidden, so the helpers look at both.
    CResultMain* Tabs() { return screen->GetChild<CResultMain>(kResultMainChild); }
    CSelCtrl* Selector() { return Tabs()->GetChild<CSelCtrl>(kResultTabSelector); }
    std::vector<int> ShownPages()
    {
        std::vector<int> shown;
        for (int p = 0; p < kResultPageCount; ++p)
            if (Tabs()->GetChildByIndex(p)->IsVisible())
                shown.push_back(p);
        return shown;
    }
    bool ButtonShown(int item) { return Selector()->GetChildByIndex(item)->IsVisible(); }
};
class results_Tabs : public results_TabPages, public ::testing::WithParamInterface<STabCase> {};

TEST_P(results_Tabs, InitialUpdateOffersTheTabsTheMatchAllows)
{
    STabCase const& c = GetParam();
    // The host is set before the screen is opened, for the rule for the team record tab runs
    // during the initial update.
    c.set(rh);
    Open(false);
    ASSERT_NE(Tabs(), nullptr);
    ASSERT_NE(Selector(), nullptr);
    ASSERT_EQ(Selector()->Rows(), kResultTabCount);
    screen->InitialUpdateAll();
    EXPECT_EQ(Selector()->GetCurSel(), 0);
    EXPECT_TRUE(ButtonShown(0));
    EXPECT_EQ(ButtonShown(1), c.teamRecordOffered);
    EXPECT_FALSE(ButtonShown(2)) << "the player record tab is never offered";
    EXPECT_EQ(ShownPages(), std::vector<int> {c.firstPage});
    EXPECT_NE(dynamic_cast<CResultPlayerRecord*>(Tabs()->GetChildByIndex(kResultPlayerRecordPage)), nullptr);

    // A reused screen starts on the first tab again, and the rule is run
    // afresh: the button hidden by an earlier match is not left shown.
    Selector()->SelectItem(1, 1, 0);
    // The team record page opens even in rows where its button is hidden, because the selection is
    // made by a call and not by a click. It merely puts the screen in a state that the next update
    // has to undo.
    EXPECT_EQ(ShownPages(), std::vector<int> {kResultTeamRecordPage});
    screen->InitialUpdateAll();
    EXPECT_EQ(ShownPages(), std::vector<int> {c.firstPage});
    EXPECT_EQ(ButtonShown(1), c.teamRecordOffered);
}

std::unique_ptr<Tarn::CParMatch> EndedMatch(int state)
{
    auto m = std::make_unique<Tarn::CParMatch>();
    m->eState = state;
    return m;
}

// The league and the online room of kind 3 offer the tab without any match record, while the same
// room offline does not. The names given to the cases become part of the test names and are
// therefore written with underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, results_Tabs,
    ::testing::Values(
        STabCase {"normal_end", [](auto& h) { h.match = EndedMatch(0); }, true, kResultEvaluationPage},
        STabCase {"end_state_8", [](auto& h) { h.match = EndedMatch(8); }, true, kResultEvaluationPage},
        STabCase {"disconnection", [](auto& h) { h.match = EndedMatch(4); }, false, kResultEvaluationPage},
        STabCase {"no_match_record", [](auto&) {}, false, kResultEvaluationPage},
        STabCase {"simulated_league", [](auto& h) { h.simLeague = true; }, true, kResultEvaluationPage},
        STabCase {"online_room_kind_3", [](auto& h) { h.online = true; h.roomKind = 3; }, true,
                  kResultEvaluationPage},
        STabCase {"offline_room_kind_3", [](auto& h) { h.roomKind = 3; }, false, kResultEvaluationPage},
        STabCase {"room_kind_5_home_and_away", [](auto& h) { h.roomKind = 5; h.match = EndedMatch(0); }, true,
                  kResultHomeAwayPage}),
    [](auto const& info) { return std::string(info.param.name); });

TEST_F(results_TabPages, TabChangeShowsOnePageAndIgnoresOtherChildren)
{
    // A match that ended normally, so that the team record button is on offer and can be selected.
    rh.match = EndedMatch(0);
    Open(false);
    screen->InitialUpdateAll();
    ASSERT_NE(Tabs(), nullptr);
    ASSERT_NE(Selector(), nullptr);
    // A row clicked in the selector routes the change up to the tabs.
    Selector()->SelectItem(1, 1, 0);
    EXPECT_EQ(ShownPages(), std::vector<int> {kResultTeamRecordPage});
    Selector()->SelectItem(0, 1, 0);
    EXPECT_EQ(ShownPages(), std::vector<int> {kResultEvaluationPage});
    // The home-and-away swap applies to tab 0 only.
    rh.roomKind = 5;
    // The room kind was changed after the screen was opened, so the page for tab 0 must be worked
    // out at every change and not once at the start.
    Selector()->SelectItem(1, 1, 0);
    EXPECT_EQ(ShownPages(), std::vector<int> {kResultTeamRecordPage});
    Selector()->SelectItem(0, 1, 0);
    EXPECT_EQ(ShownPages(), std::vector<int> {kResultHomeAwayPage});
    // A selection change of a page's own list is not a tab change, and
    // the notification is left to the screen.
    ZRef<CPaneID> page = CPaneID::Make({kResultEvaluationPage, 0});
    // The path has two numbers, the page and a child of it, so the change comes from inside a
    // page. The tab pane must look at the whole path, not just at the event.
    EXPECT_EQ(Tabs()->OnChildSelChanged(page.get(), 1), 0);
    EXPECT_EQ(ShownPages(), std::vector<int> {kResultHomeAwayPage});
    // A path with the selector alone is a real tab change. The pane switches the page and still
    // returns 0, so that the screen above gets to see the notification.
    ZRef<CPaneID> selectorId = CPaneID::Make({kResultTabSelector});
    EXPECT_EQ(Tabs()->OnChildSelChanged(selectorId.get(), 1), 0);
    EXPECT_EQ(ShownPages(), std::vector<int> {kResultTeamRecordPage});
}

TEST_F(results_TabPages, MatchRecordMessageRunsTheTeamRecordRuleAgain)
{
    rh.match = EndedMatch(4);
    Open(false);
    screen->InitialUpdateAll();
    CResultMain* tabs = Tabs();
    ASSERT_NE(tabs, nullptr);
    ASSERT_NE(Selector(), nullptr);
    CPane* teamButton = Selector()->GetChildByIndex(kResultTeamRecordPage);
    ASSERT_FALSE(teamButton->IsVisible());
    CSendPacket other(kResultPlayerBonus);
    CInPacket otherIn = Incoming(other);
    // The host already allows the tab when the first message arrives. Its staying hidden then
    // shows that the message id and not the new state sets the rule off.
    rh.simLeague = true;
    EXPECT_EQ(tabs->OnPacket(kResultPlayerBonus, otherIn), 0);
    EXPECT_FALSE(teamButton->IsVisible()) << "only 328 runs the rule";
    CSendPacket record(kMatchRecordMessage);
    CInPacket recordIn = Incoming(record);
    EXPECT_EQ(tabs->OnPacket(kMatchRecordMessage, recordIn), 0) << "328 is left for the pages";
    EXPECT_TRUE(teamButton->IsVisible());
}

TEST_F(results_TabPages, EvaluationPageCoopLayoutAndMovieButton)
{
    struct Case {
        char const* name;
        int gameType, roomKind;
        bool coop;
    };
    const Case cases[] = {
        {"league match", 9, 1, false},
        {"co-op game", 6, 1, true},
        // Only the game type tells co-op here, not the room kind.
        {"co-op room kind only", 9, 6, false},
    };
    // One screen serves all rows. Each initial update must therefore set the co-op parts and also
    // take them back for an ordinary match.
    Open(false);
    auto* page = Tabs()->GetChild<CResultEvaluation>(kResultEvaluationPage);
    ASSERT_NE(page, nullptr);
    auto* background = page->GetChild<CImgCtrl>(kEvaluationBackground);
    ASSERT_NE(background, nullptr);
    CPane* movie = page->GetChildByIndex(kEvaluationMovieButton);
    CPane* coop = page->GetChildByIndex(kEvaluationCoop);
    ASSERT_TRUE(movie && coop);
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        rh.gameType = c.gameType;
        rh.roomKind = c.roomKind;
        screen->InitialUpdateAll();
        EXPECT_EQ(coop->IsVisible(), c.coop);
        EXPECT_EQ(movie->IsVisible(), !c.coop);
        EXPECT_EQ(background->GetState(), c.coop ? 1 : 0);
    }

    // The movie button runs the save; with no match record the box says
    // there are no highlights and nothing is replayed.
    CMovieTestHost movieHost;
    // The movie host is held as a global pointer to a local object, so it has to be withdrawn
    // before the test ends.
    SetEvaluationMovieHost(&movieHost);
    ZRef<CPaneID> button = CPaneID::Make({kEvaluationMovieButton});
    EXPECT_EQ(page->OnChildBtnClicked(button.get(), 0), 1);
    EXPECT_EQ(movieHost.boxes, std::vector<std::u16string> {kMovieNoHighlightsText});
    EXPECT_EQ(movieHost.replays, 0);
    // A button inside the co-op part has a path of two numbers and must not be taken for the movie
    // button, or a second box would appear.
    ZRef<CPaneID> other = CPaneID::Make({kEvaluationCoop, 0});
    EXPECT_EQ(page->OnChildBtnClicked(other.get(), 0), 0);
    EXPECT_EQ(movieHost.boxes.size(), 1u);
    SetEvaluationMovieHost(nullptr);
}

// ------------------------------------------------------------ evaluation field

class results_FieldPage : public results_TabPages {
protected:
    // Returns null when the page is not there, so a test can stop at its first check instead of
    // failing inside a helper.
    CResultEvaluationField* Field()
    {
        auto* page = Tabs()->GetChild<CResultEvaluation>(kResultEvaluationPage);
        return page ? page->GetChild<CResultEvaluationField>(kEvaluationFieldChild) : nullptr;
    }
    std::u16string Text(int child)
    {
        auto* t = Field()->GetChild<CTxtCtrl>(child);
        // A child of another type gives a text that no screen shows, so a wrong index fails the
        // comparison clearly.
        return t ? t->GetText() : u"<none>";
    }
    int ShownItems(int board)
    {
        int n = 0;
        auto* b = Field()->GetChild<CFormationBoard>(board);
        // Counts the player marks in view over all places of a board, because the number of
        // controls in use and the number of players placed are not the same.
        for (int i = 0; i < kBoardPositionCount; ++i)
            n += b->GetChildByIndex(kBoardPositionFirst + i)->IsVisible() ? 1 : 0;
        return n;
    }
    static std::u16string ArrowText(CFormationBoard* b, int arrow, bool own)
    {
        // An arrow holds texts for both sides: child 1 is the number of the own board, child 5
        // that of the opponent's.
        auto* t = dynamic_cast<CTxtCtrl*>(b->GetChildByIndex(kBoardArrowFirst + arrow)->GetChildByIndex(own ? 1 : 5));
        return t ? t->GetText() : u"<none>";
    }
    int Send328(ob2test::EvaluationRecord const& e)
    {
        // The message goes to the field alone and its return value is handed back, since the test
        // also checks that 328 is left for the other pages.
        auto body = ob2test::EvaluationBody(e);
        CSendPacket p(kMatchRecordMessage);
        p.WriteBytes(body.data(), static_cast<std::uint32_t>(body.size()));
        CInPacket in = Incoming(p);
        return Field()->OnPacket(kMatchRecordMessage, in);
    }
    static ob2test::EvaluationRecord Record()
    {
        // Three statistics split the own attacks 50, 30 and 20, and the opponent has a single one,
        // which makes 100 % for him. Of the own players the fourth, at position 32, is the
        // substitute, and player 102 is the flagged best one.
        ob2test::EvaluationRecord e;
        e.stats[0][21] = 50;
        e.stats[0][22] = 30;
        e.stats[0][23] = 20;
        e.stats[1][21] = 1;
        e.averages[0] = 6.5f;
        e.averages[1] = 6.0f;
        e.averages[2] = 5.5f;
        e.mine = {{101, 0, 7.5f, 0}, {102, 5, 8.0f, 1}, {103, 30, 6.0f, 0}, {104, 32, 5.0f, 0}};
        e.theirs = {{201, 0, 6.0f, 0}, {202, 17, 7.0f, 0}};
        return e;
    }
};

TEST_F(results_FieldPage, RatingsBoardsViewSwitchAndBestPlayer)
{
    rh.match = EndedMatch(0);
    Open(false);
    ASSERT_NE(Field(), nullptr);
    ASSERT_NE(Field()->GetChild<CFormationBoard>(kFieldMyBoard), nullptr);
    ASSERT_NE(Field()->GetChild<CFormationBoard>(kFieldTheirBoard), nullptr);
    ASSERT_NE(Field()->GetChild<PCrestPlayer>(kFieldBestCrest), nullptr);
    screen->InitialUpdateAll();
    auto* button = Field()->GetChild<CBtnCtrl>(kFieldViewSwitch);
    ASSERT_NE(button, nullptr);
    // The button names the view it leads to and not the one on display: the own board is shown
    // while it offers the opponent's.
    EXPECT_EQ(button->GetText(), kFieldShowTheirsText);
    CPane* info = Field()->GetChildByIndex(kFieldRewardInfo);
    ASSERT_NE(info, nullptr);
    EXPECT_FALSE(info->GetChildByIndex(2)->IsVisible());
    EXPECT_FALSE(info->GetChildByIndex(5)->IsVisible());
    EXPECT_TRUE(info->GetChildByIndex(0)->IsVisible());

    EXPECT_EQ(Send328(Record()), 0) << "328 goes on to the other pages";
    CPane* mine = Field()->GetChildByIndex(kFieldMyBoard);
    CPane* theirs = Field()->GetChildByIndex(kFieldTheirBoard);
    EXPECT_TRUE(mine->IsVisible());
    EXPECT_FALSE(theirs->IsVisible());
    EXPECT_EQ(Text(kFieldAverage), u"6.5");
    EXPECT_EQ(Text(kFieldChange), u"(▲0.5)") << "the red up-arrow form";
    EXPECT_TRUE(Field()->GetChildByIndex(kFieldChange)->IsVisible());
    auto* board = Field()->GetChild<CFormationBoard>(kFieldMyBoard);
    // Statistics 21 to 23 are the board's counts: arrow 2 shows the third.
    EXPECT_EQ(ArrowText(board, 0, true), u"50%");
    EXPECT_EQ(ArrowText(board, 1, true), u"20%");
    EXPECT_EQ(ArrowText(board, 2, true), u"30%");
    EXPECT_EQ(ShownItems(kFieldMyBoard), 3) << "the substitute takes a control but is not placed";
    EXPECT_FALSE(board->GetChildByIndex(kBoardPositionFirst + 3)->IsVisible());
    // Player 102 is second in the list, so his mark is one after the first, and the star is placed
    // from that mark's rectangle.
    EXPECT_EQ(board->Highlighted(), kBoardPositionFirst + 1);
    CPane* marker = board->GetChildByIndex(kBoardHighlight);
    EXPECT_TRUE(marker->IsVisible());
    const PANERECT item = board->GetChildByIndex(kBoardPositionFirst + 1)->GetRect(), star = marker->GetRect();
    EXPECT_EQ(star.left, item.left + 4);
    EXPECT_EQ(star.top, item.top - 17);
    // The keeper stands left of the striker on the own board.
    EXPECT_LT(board->GetChildByIndex(kBoardPositionFirst)->GetRect().left,
              board->GetChildByIndex(kBoardPositionFirst + 2)->GetRect().left);
    EXPECT_EQ(Text(kFieldBestRating), u"8.0");
    auto* crest = Field()->GetChild<PCrestPlayer>(kFieldBestCrest);
    EXPECT_EQ(crest->PlayerId(), 102);
    EXPECT_EQ(crest->TeamId(), 20);

    // The view switch shows the opponent: his average, no change line.
    ZRef<CPaneID> sw = CPaneID::Make({kFieldViewSwitch});
    EXPECT_EQ(Field()->OnChildBtnClicked(sw.get(), 0), 1);
    EXPECT_EQ(Field()->ViewMode(), 0);
    EXPECT_EQ(button->GetText(), kFieldShowMineText);
    EXPECT_FALSE(mine->IsVisible());
    EXPECT_TRUE(theirs->IsVisible());
    EXPECT_EQ(Text(kFieldAverage), u"5.5");
    EXPECT_FALSE(Field()->GetChildByIndex(kFieldChange)->IsVisible());
    EXPECT_EQ(ShownItems(kFieldTheirBoard), 2);
    auto* their = Field()->GetChild<CFormationBoard>(kFieldTheirBoard);
    EXPECT_EQ(their->Highlighted(), -1);
    // The opponent's one counted attack is the whole of his sum, so its share is 100 %.
    EXPECT_EQ(ArrowText(their, 0, false), u"100%");
    // Mirrored: the keeper on the right.
    EXPECT_GT(their->GetChildByIndex(kBoardPositionFirst)->GetRect().left,
              their->GetChildByIndex(kBoardPositionFirst + 1)->GetRect().left);
    EXPECT_EQ(Field()->OnChildBtnClicked(sw.get(), 0), 1);
    EXPECT_EQ(button->GetText(), kFieldShowTheirsText);
    ZRef<CPaneID> other = CPaneID::Make({kFieldRewardInfo, 0});
    EXPECT_EQ(Field()->OnChildBtnClicked(other.get(), 0), 0);
    EXPECT_EQ(Field()->ViewMode(), 1);

    // The opponent's flagged player overrides ours; a second 328 replaces
    // the lists instead of appending to them.
    auto e = Record();
    // With a flag on both sides the opponent's player is shown, which changes the crest and the
    // rating as well.
    e.theirs[1].best = 1;
    Send328(e);
    EXPECT_EQ(Field()->Data().mine.size(), 4u);
    EXPECT_EQ(ShownItems(kFieldMyBoard), 3);
    EXPECT_EQ(crest->PlayerId(), 202);
    EXPECT_EQ(crest->TeamId(), 21);
    EXPECT_EQ(Text(kFieldBestRating), u"7.0");

    // No flag anywhere: the best player keeps his last content. A cut body
    // throws and the boards keep the last good record.
    e = Record();
    e.mine[1].best = 0;
    // Equal to the previous average of 6.0, so the difference is exactly 0 and the form without an
    // arrow is used.
    e.averages[0] = 6.0f;
    Send328(e);
    EXPECT_EQ(crest->PlayerId(), 202);
    EXPECT_EQ(Text(kFieldChange), u"(-)") << "the grey dash form";
    auto body = ob2test::EvaluationBody(Record());
    CSendPacket cut(kMatchRecordMessage);
    // The last byte is left out, so the failure comes after nearly everything was read. The
    // average must still be the 6.0 of the message before.
    cut.WriteBytes(body.data(), static_cast<std::uint32_t>(body.size() - 1));
    CInPacket cutIn = Incoming(cut);
    EXPECT_THROW(Field()->OnPacket(kMatchRecordMessage, cutIn), ZException);
    EXPECT_FLOAT_EQ(Field()->Data().average, 6.0f);
}

TEST_F(results_FieldPage, AbnormalEndRewritesTheRecordAndShowsNoRatings)
{
    struct Case {
        char const* name;
        int end, mine, theirs;
        bool league, battle, roomMatch;
        bool shown;
        int newMine, newTheirs;
    };
    // The battle mode needs both the room kind 3 and the room-match flag. The last row has the
    // kind alone, so its abnormal end is rewritten like any other.
    const Case cases[] = {
        {"normal", 0, 2, 1, false, false, false, true, 2, 1},
        {"forfeit", 1, 2, 1, false, false, false, false, 0, 3},
        {"void", 4, 2, 1, false, false, false, false, 0, 0},
        {"code 11 behind", 11, 1, 2, false, false, false, false, 1, 2},
        {"code 11 ahead", 11, 2, 1, false, false, false, false, 0, 0},
        {"league", 1, 2, 1, true, false, false, true, 2, 1},
        {"battle mode", 1, 2, 1, false, true, true, true, 2, 1},
        {"room kind 3 without the room-match flag", 1, 2, 1, false, true, false, false, 0, 3},
    };
    struct CRoomMatchHost : CResultTestHost {
        bool RoomMatch() override { return roomMatch; }
        bool roomMatch = false;
    } host;
    // This host adds the room-match answer that the battle rows need; the fixture's host returns
    // at the end of the test.
    SetResultHost(&host);
    screen = new CResultPane(false);
    ASSERT_TRUE(screen->Create(1));
    ASSERT_NE(Field(), nullptr);
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        host.match = EndedMatch(c.end);
        host.match->teams[0].teamStats.numGoals = c.mine;
        host.match->teams[1].teamStats.numGoals = c.theirs;
        host.simLeague = c.league;
        host.roomKind = c.battle ? 3 : 1;
        host.roomMatch = c.roomMatch;
        screen->InitialUpdateAll();
        // The text is emptied for each row. What stands there afterwards was written by this row's
        // message and not left by the one before.
        Field()->GetChild<CTxtCtrl>(kFieldAverage)->SetText(u"", 1);
        Send328(Record());
        // The initial update has already applied the end code, and the message may apply it again.
        // The expected numbers hold either way, since the rewriting is idempotent.
        EXPECT_EQ(host.match->teams[0].teamStats.numGoals, c.newMine);
        EXPECT_EQ(host.match->teams[1].teamStats.numGoals, c.newTheirs);
        EXPECT_EQ(Text(kFieldAverage), c.shown ? u"6.5" : u"");
    }
    // With no match record nothing is shown outside league and battle play.
    host.match.reset();
    host.simLeague = false;
    host.roomKind = 1;
    Field()->GetChild<CTxtCtrl>(kFieldAverage)->SetText(u"", 1);
    Send328(Record());
    EXPECT_EQ(Text(kFieldAverage), u"");
    SetResultHost(&rh);
}

TEST_F(results_FieldPage, ClubLeagueTourMovesTheAverageLinesOnce)
{
    rh.match = EndedMatch(0);
    Open(false);
    ASSERT_NE(Field(), nullptr);
    screen->InitialUpdateAll();
    auto top = [&](int child) { return Field()->GetChildByIndex(child)->GetRect().top; };
    // The tops of the layout, taken before the tour's game type is set. All later positions are
    // measured from them.
    const int label = top(kFieldAverageLabel), average = top(kFieldAverage), change = top(kFieldChange);
    rh.gameType = 5;
    // The message and the update after it both look at the game type. The lines may move by 32 px
    // once altogether, not once for each.
    Send328(Record());
    Field()->UpdateAll();
    EXPECT_FALSE(Field()->GetChildByIndex(kFieldTourLabel)->IsVisible());
    EXPECT_EQ(top(kFieldAverageLabel), label + 32);
    EXPECT_EQ(top(kFieldAverage), average + 32);
    EXPECT_EQ(top(kFieldChange), change + 32);
    // The screen reused for another match puts them back.
    rh.gameType = 9;
    // With the usual game type the same update moves the lines back up, so the pane has to
    // remember that they were moved.
    Field()->UpdateAll();
    EXPECT_TRUE(Field()->GetChildByIndex(kFieldTourLabel)->IsVisible());
    EXPECT_EQ(top(kFieldAverage), average);
}

// ------------------------------------------------------------ settlement

namespace {

SRewardSettlement Settlement(std::initializer_list<std::pair<int, std::int32_t>> values, std::uint32_t gp = 0)
{
    // Each pair names a place in the block and its value, and all places that are not named stay
    // 0. A test thus lists just the amounts that it is about.
    SRewardSettlement s;
    for (auto [i, v] : values)
        s.block[i] = v;
    s.gp = gp;
    return s;
}

}  // namespace

// The breakdown's LP lines and total by kind of match, the experience lines
// in and outside Korea, and the closing lines.
TEST(results_Rules, RewardBreakdownByKindOfMatch)
{
    // The amounts differ from each other, so a total shows which parts went into it. For a plain
    // match 500, 50, 20, 100 and 7 make 677.
    const SRewardSettlement lp = Settlement({{11, 500}, {12, 50}, {13, 40}, {14, 100}, {15, 20}, {16, 30}, {17, 7}});
    struct Case {
        char const* name;
        SRewardMatch match;
        std::int64_t total;
        std::u16string lines;
    };
    const std::u16string head = u"LP\t\t기본급\t\t\t500\n\t\t스타플레이어\t\t50\n\t\t연속경기\t\t\t20\n";
    const std::u16string tail = u"기타\t팀포인트\t\t\t0\n\t\t스타포인트\t\t0\n\t\tGP\t\t\t\t0\n";
    SRewardMatch plain, tour, fellowship, room, battle, abroad;
    // A world-tour match takes its own 40 in place of difficulty and sponsor, 500 + 50 + 20 + 40 =
    // 610. A fellowship match takes the 30 instead, which makes 600.
    tour.worldTour = true;
    fellowship.fellowship = true;
    room.roomMatch = true;
    battle.roomMatch = battle.battle = true;
    abroad.korea = false;
    for (Case const& c : {
             Case {"plain", plain, 677, head + u"\t\t난이도\t\t\t100\n\t\t스폰서\t\t\t7\n"},
             Case {"world tour", tour, 610, head + u"\t\t월드투어\t\t\t40\n"},
             Case {"fellowship", fellowship, 600, head + u"\t\t원정대보너스\t\t30\n"},
             Case {"room match", room, 600, head},
             Case {"battle", battle, 600, u"LP\t\t기본급\t\t\t500\n\t\t배틀보너스\t\t50\n\t\t연속경기\t\t\t20\n"},
             Case {"abroad", abroad, 677,
                   u"LP\t\t기본급\t\t\t500\n\t\t스타플레이어\t\t\t50\n\t\t연속경기\t\t\t20\n\t\t난이도\t\t\t100\n\t\t스폰서\t\t\t7\n"},
         }) {
        SCOPED_TRACE(c.name);
        const SRewardBreakdown b = BuildRewardBreakdown(lp, c.match);
        EXPECT_EQ(b.lp, c.total);
        EXPECT_EQ(b.experience, 0);
        EXPECT_EQ(b.text, c.lines + tail) << "no experience heading without experience";
    }
    // No sponsor line for a zero sponsor; the bonuses only when positive.
    EXPECT_EQ(BuildRewardBreakdown(Settlement({{14, 5}, {18, 3}, {19, -1}}), plain).text,
              u"LP\t\t기본급\t\t\t0\n\t\t스타플레이어\t\t0\n\t\t연속경기\t\t\t0\n\t\t난이도\t\t\t5\n"
              u"\t\t골세레모니 보너스\t3\n" + tail);

    // Experience: in Korea the first line continues the heading, later ones
    // take the per-index form; elsewhere each is a fixed line.
    const SRewardSettlement xp = Settlement({{0, 30}, {1, 20}, {3, -4}, {8, 6}, {20, 9999}}, 1234567);
    // The parts 30, 20, -4 and 6 add up to 52. A loss counts against the gains and still has a
    // line of its own.
    const SRewardBreakdown korea = BuildRewardBreakdown(xp, plain);
    EXPECT_EQ(korea.experience, 52) << "block 20 is the new total, not a component";
    const std::u16string koreaXp =
        u"경험치\t경기완료\t\t\t30\n\t\t경기승리\t\t\t20\n\t\tPvP레벨차\t\t-4\n\t\t전용구장/프리미엄\t6\n";
    const std::u16string closing = u"기타\t팀포인트\t\t\t1\n\t\t스타포인트\t\t0.5\n\t\tGP\t\t\t\t1,234,567\n";
    EXPECT_NE(korea.text.find(koreaXp + closing), std::u16string::npos) << std::string(korea.text.begin(), korea.text.end());
    const SRewardBreakdown elsewhere = BuildRewardBreakdown(xp, abroad);
    EXPECT_NE(elsewhere.text.find(u"경험치\t\t경기완료\t\t\t30\n\t\t경기승리\t\t\t20\n\t\tPvP레벨차\t\t\t-4\n"
                                  u"\t\t전용구장\t\t\t6\n" + closing),
              std::u16string::npos);
    // Only block 3 in Korea: the first-line form wins over its own.
    EXPECT_NE(BuildRewardBreakdown(Settlement({{3, 8}}), plain).text.find(u"경험치\tPvP레벨차\t\t\t8\n기타"),
              std::u16string::npos);
}

TEST(results_Rules, RewardLevelStepAndLpBadge)
{
    const auto levelOf = [](std::int32_t e) { return e / 100; };
    const auto threshold = [](int l) { return l * 100; };
    struct Case {
        std::int32_t before, after;
        int level, percent;
        bool shown, up;
    };
    // The level comes from the larger of the two values and the percentage from the new one. From
    // 380 to 290 the level stays 3, which starts at 300, so the share would be negative and is
    // held at 0. From 250 to 310 the level rises from 2 to 3 at 10 %.
    for (Case c : {Case {250, 275, 2, 75, true, false}, Case {250, 310, 3, 10, true, true},
                   Case {250, 250, 2, 50, false, false}, Case {350, 310, 3, 10, true, false},
                   Case {380, 290, 3, 0, true, false}}) {
        SCOPED_TRACE(testing::Message() << c.before << " -> " << c.after);
        const SRewardLevel r = RewardLevelStep(c.before, c.after, levelOf, threshold);
        EXPECT_EQ(r.level, c.level) << "the level of the larger experience";
        EXPECT_EQ(r.percent, c.percent);
        EXPECT_EQ(r.showPercent, c.shown);
        EXPECT_EQ(r.levelUp, c.up);
    }

    // The badge needs a star, base pay and some bonus. The cases below change one of these at a
    // time.
    SRewardBadgeInput in;
    in.star = true;
    in.basePay = 500;
    in.pcRoomBonus = 30;
    EXPECT_EQ(RewardLpBadge(in).child, kInfoPcLpBadge);
    EXPECT_EQ(RewardLpBadge(in).percent, 30);
    in.booster = true;
    EXPECT_EQ(RewardLpBadge(in).child, kInfoBoosterLpBadge);
    EXPECT_EQ(RewardLpBadge(in).percent, 80) << "the booster adds its 50";
    in.booster = false;
    // The event bonus counts while the record's fourth number is within the
    // threshold; alone it can show the badge.
    in.pcRoomBonus = 0;
    in.eventBonus = 15;
    // The bonus holds as long as the fourth number is not above the threshold: 10 of 10 still
    // counts and 11 does not.
    in.eventThreshold = 10;
    in.freeFourth = 10;
    EXPECT_EQ(RewardLpBadge(in).percent, 15);
    in.freeFourth = 11;
    EXPECT_EQ(RewardLpBadge(in).child, 0);
    in.freeFourth = 0;
    for (auto off : {std::function<void(SRewardBadgeInput&)>([](auto& i) { i.star = false; }),
                     std::function<void(SRewardBadgeInput&)>([](auto& i) { i.basePay = 0; }),
                     std::function<void(SRewardBadgeInput&)>([](auto& i) { i.excluded = true; })}) {
        // A copy is spoiled for every condition, so the cases do not add up. The unspoiled input
        // would show the event bonus of 15.
        SRewardBadgeInput one = in;
        off(one);
        EXPECT_EQ(RewardLpBadge(one).child, 0);
    }
}

namespace {

std::vector<std::uint8_t> SettlementBody(SRewardSettlement const& s, std::uint32_t managerItem, bool trailing = false)
{
    // Writes the fields in the order of the wire: the growth entries behind their count, the
    // block, the points, the flags and the manager's item. The zeros between them fill fields that
    // these tests do not look at.
    ob2test::Writer w;
    w.U8(static_cast<std::uint8_t>(s.growth.size()));
    for (auto const& g : s.growth)
        w.U32(g[0]).U32(g[1]).U32(g[2]);
    for (std::int32_t v : s.block)
        w.U32(static_cast<std::uint32_t>(v));
    w.U32(s.gp).U8(s.star ? 1 : 0).U32(managerItem).U8(0).U32(0).U32(0).U8(s.worldTour ? 1 : 0).U32(0).U8(
        s.clearScore ? 1 : 0);
    // Some nations send one more byte at the end. It is optional here, so a test can also leave it
    // out where it would be due.
    if (trailing)
        w.U8(0);
    return w.bytes();
}

}  // namespace

// The settlement on the evaluation field: growth stored, 108 sent, the
// totals and the breakdown tooltip, the item marks, the LP badge, the star
// flag and the manager's level; then 152, 190, 166 and 138. A short body
// changes nothing.
TEST_F(results_FieldPage, SettlementShowsTotalsMarksBadgeAndLevel)
{
    rh.match = EndedMatch(0);
    rh.hasManager = true;
    rh.managerExperience = 1250;
    rh.pcLpBonus = 20;
    // Two LP items are owned, so the test can see that one mark is shown and not one for each
    // item.
    rh.items = {kRewardLpX2Item, kRewardLpX15Item};
    Open(false);
    CResultEvaluationField* field = Field();
    ASSERT_NE(field, nullptr);
    // The player panel asked for the squad (108) when the screen opened.
    const int squadRequests = Sent(kRewardRefreshRequest);
    const auto deliver = [&](std::uint16_t id, std::vector<std::uint8_t> const& body) {
        CSendPacket p(id);
        if (!body.empty())
            p.WriteBytes(body.data(), static_cast<std::uint32_t>(body.size()));
        CInPacket in = Incoming(p);
        // Dispatched through the pane manager with the field as the target, so the message takes
        // the way that a received one takes.
        return pm->DispatchPacket(id, in, field);
    };
    CPane* info = field->GetChildByIndex(kFieldRewardInfo);
    ASSERT_NE(info, nullptr);
    const auto infoText = [&](int child) {
        auto* t = dynamic_cast<CTxtCtrl*>(info->GetChildByIndex(child));
        return t ? t->GetText() : u"<none>";
    };
    const auto shown = [&](int child) { return field->GetChildByIndex(child)->IsVisible(); };

    // The LP parts 2500, 50, 100 and 20 give 2,670, and 30 and 20 give 50 experience. Place 20
    // holds the manager's new total of 1350, which is stored and not added to anything.
    SRewardSettlement s = Settlement({{0, 30}, {1, 20}, {11, 2500}, {12, 50}, {14, 100}, {15, 20}, {20, 1350}}, 1500);
    s.growth = {{1, 2, 3}};
    s.star = true;
    EXPECT_EQ(deliver(kResultRewardMessage, SettlementBody(s, kRewardExpX2Item)), 0) << "left for the other panes";
    EXPECT_EQ(Sent(kRewardRefreshRequest) - squadRequests, 1);
    ASSERT_EQ(rh.growth.size(), 1u);
    EXPECT_EQ(rh.growth[0][2], 3u);
    EXPECT_EQ(infoText(kInfoExperience), u"50");
    EXPECT_EQ(infoText(kInfoLp), u"2,670");
    EXPECT_EQ(info->GetTooltipText(), kRewardTooltipTitle);
    EXPECT_EQ(info->GetTooltipDesc(), field->Breakdown().text);
    EXPECT_TRUE(shown(kFieldExpX2Mark));
    EXPECT_EQ(field->GetChild<CImgCtrl>(kFieldExpX2Mark)->GetState(), 1);
    EXPECT_EQ(field->GetChildByIndex(kFieldExpX2Mark)->GetTooltipText(), kRewardExpX2Tip);
    EXPECT_FALSE(shown(kFieldExpX3Mark));
    EXPECT_TRUE(shown(kFieldLpX2Mark)) << "the first owned item of 690500, 10010500, 10010200";
    EXPECT_FALSE(shown(kFieldLpX15Mark));
    EXPECT_FALSE(shown(kFieldLpX3Mark));
    EXPECT_TRUE(info->GetChildByIndex(kInfoPcLpBadge)->IsVisible());
    EXPECT_EQ(field->LpBadgeImage(), u"common\\pc_lp_bonus_20.tga");
    EXPECT_EQ(rh.starFlags, std::vector<bool>({true}));
    EXPECT_EQ(rh.managerExperience, 1350);
    ASSERT_EQ(rh.barLevels.size(), 1u);
    // The old total was 1250 and the new one is 1350, so level 12 becomes 13, and 1350 is 50 % of
    // the way from 1300 to 1400.
    EXPECT_EQ(rh.barLevels[0], std::make_pair(13, 50)) << "level 13 reached: its percentage shown";

    // A league match outside Korea: no item counts, the no-item state of
    // child 18, and neither mark shows the manager item.
    rh.simLeague = true;
    rh.nation = 2;
    deliver(kResultRewardMessage, SettlementBody(s, 0));
    EXPECT_TRUE(shown(kFieldExpX3Mark));
    EXPECT_EQ(field->GetChild<CImgCtrl>(kFieldExpX3Mark)->GetState(), 0);
    EXPECT_FALSE(shown(kFieldExpX2Mark));
    EXPECT_FALSE(shown(kFieldLpX2Mark));
    EXPECT_TRUE(shown(kFieldLpX3Mark));
    EXPECT_EQ(field->GetChild<CImgCtrl>(kFieldLpX3Mark)->GetState(), 0);
    EXPECT_EQ(field->GetChildByIndex(kFieldLpX3Mark)->GetTooltipText(), kRewardNoLpItemTip);
    rh.simLeague = false;
    rh.nation = 0;

    // 152: the event bonus joins the PC room's; 190: the fellowship points.
    info->GetChildByIndex(kInfoPcLpBadge)->Show(0, 0);
    ob2test::Writer bonus;
    bonus.U8(1).U32(15).U32(5).U8(1);
    deliver(kResultPlayerBonus, bonus.bytes());
    // The event's 15 joins the PC room's 20. It counts because the fourth number of the record is
    // 0 here and the threshold in the message is 5.
    EXPECT_EQ(field->LpBadgeImage(), u"common\\pc_lp_bonus_35.tga");
    ob2test::Writer points;
    points.U8(1).U32(9).U32(9).U32(9).U32(9).U32(9).U32(100).U32(20).U32(3);
    deliver(kRewardFellowshipPoints, points.bytes());
    // The last three numbers of the message are the points, 100 + 20 + 3 = 123; the 9s before them
    // must not get into the sum.
    EXPECT_EQ(infoText(kInfoFellowship), u"123");
    EXPECT_TRUE(info->GetChildByIndex(kInfoFellowship)->IsVisible());
    EXPECT_TRUE(info->GetChildByIndex(kInfoFellowshipLabel)->IsVisible());

    // 166 by level (each "%%" one percent sign), 138 as it is.
    for (std::uint32_t level : {0u, 1u, 2u, 3u, 4u}) {
        ob2test::Writer w;
        w.U32(level);
        deliver(kRewardHonourLevel, w.bytes());
    }
    deliver(kRewardHonourTournament, {});
    // Five levels and the tournament message were sent, but levels 0 and 4 have no text, so there
    // are three boxes for levels 1 to 3 and one for the tournament.
    ASSERT_EQ(rh.boxTexts.size(), 4u);
    EXPECT_NE(rh.boxTexts[0].find(u"> 50%</font>"), std::u16string::npos);
    EXPECT_NE(rh.boxTexts[1].find(u"> 75%</font>"), std::u16string::npos);
    EXPECT_NE(rh.boxTexts[2].find(u"40만"), std::u16string::npos);
    EXPECT_EQ(rh.boxTexts[3], kRewardTournamentText);
    EXPECT_EQ(rh.boxKinds, std::vector<int>({3, 3, 3, 3}));

    // A body one byte short (or missing the trailing byte in nation 1)
    // raises the read error, changes nothing and sends nothing.
    for (int nation : {0, 1}) {
        rh.nation = nation;
        SRewardSettlement other = s;
        other.block[11] = 9;
        auto body = SettlementBody(other, 0, false);
        // In nation 0 the body is cut by a byte. In nation 1 it is left whole, and there it is too
        // short because that nation expects one byte more.
        if (nation == 0)
            body.pop_back();
        EXPECT_THROW(deliver(kResultRewardMessage, body), ZException);
        EXPECT_EQ(infoText(kInfoLp), u"2,670");
        // The request is sent after a complete read, so the two settlements that were read so far
        // are still the only ones counted.
        EXPECT_EQ(Sent(kRewardRefreshRequest) - squadRequests, 2);
    }
    rh.nation = 1;
    deliver(kResultRewardMessage, SettlementBody(s, 0, true));
    EXPECT_EQ(Sent(kRewardRefreshRequest) - squadRequests, 3) << "the nation's trailing byte read";
    rh.nation = 0;

    // The clear-score flag empties the score line's score.
    auto* page = Tabs()->GetChild<CResultEvaluation>(kResultEvaluationPage);
    auto* scoreText = page->GetChildByIndex(kEvaluationScoreChild)->GetChildByIndex(kScoreText);
    // The score line belongs to another child of the page, so a text is put there by hand to see
    // the field clear it.
    dynamic_cast<CTxtCtrl*>(scoreText)->SetText(u"2 - 1", 1);
    s.clearScore = true;
    deliver(kResultRewardMessage, SettlementBody(s, 0));
    EXPECT_EQ(dynamic_cast<CTxtCtrl*>(scoreText)->GetText(), u"");
    screen->Close();
}

// The world-tour rematch: the button after a lost world-tour match that
// ended normally; 217 once while it waits; the leave question with its
// check box, per user; the answer 214 closes everything.
TEST_F(results_FieldPage, WorldTourRematchOfferAndTheLeaveQuestion)
{
    rh.match = EndedMatch(0);
    // Result 1 is a loss. The rematch is offered for a lost world-tour match that ended normally,
    // so this and the end state 0 are both needed.
    rh.match->teams[0].teamStats.result = 1;
    rh.worldTour = 1;
    Open(false);
    screen->UpdateAll();
    CResultEvaluationField* field = Field();
    ASSERT_NE(field, nullptr);
    // The settlement is what makes the field decide about the button, so each change of the
    // conditions below is followed by another one.
    const auto settle = [&] {
        CSendPacket p(kResultRewardMessage);
        const auto body = SettlementBody(Settlement({{11, 100}}), 0);
        p.WriteBytes(body.data(), static_cast<std::uint32_t>(body.size()));
        CInPacket in = Incoming(p);
        pm->DispatchPacket(kResultRewardMessage, in, field);
    };
    // Leaving by the button's event first asks the field. When the field answers 1 the event ends
    // there, and the action button's own work does not run.
    const auto leave = [&] { return screen->OnAppEvent2050(0); };
    settle();
    ASSERT_TRUE(field->RematchVisible()) << "lost, world tour, normal end";
    EXPECT_TRUE(field->GetChildByIndex(kFieldRematchButton)->IsVisible());

    // The question, unticked and declined: the leave goes on, nothing sent.
    const std::size_t before = Requests().size();
    EXPECT_EQ(leave(), 1);
    EXPECT_EQ(rh.rematchQuestions, 1);
    EXPECT_EQ(Sent(kRematchRequest), 0);
    EXPECT_GT(Requests().size(), before) << "the action button ran";
    // Accepted: 217 goes out and the user stays.
    rh.rematchYes = true;
    // The number of leave requests before the press. No increase means that the user stays on the
    // screen to wait for the opponent.
    const std::size_t kept = Requests().size();
    leave();
    EXPECT_EQ(Sent(kRematchRequest), 1);
    EXPECT_EQ(Requests().size(), kept) << "kept on the screen for the answer";
    EXPECT_TRUE(field->RematchPending());
    EXPECT_EQ(rh.rematchNotices, 1);
    ZRef<CPaneID> button = CPaneID::Make({kFieldRematchButton});
    field->OnChildBtnClicked(button.get(), 0);
    // The click finds a request still pending and does nothing; a second 217 would ask the
    // opponent twice.
    EXPECT_EQ(Sent(kRematchRequest), 1) << "no second request while one waits";
    // Waiting: the warning decides.
    rh.askAnswer = false;
    // The return value 1 keeps the user here and 0 lets him go on. The answer no to the warning
    // therefore gives 1.
    EXPECT_EQ(field->OnLeaveRequest(), 1);
    rh.askAnswer = true;
    EXPECT_EQ(field->OnLeaveRequest(), 0);

    // The answer: notice closed, button gone, a code-0 text shown.
    CSendPacket answer(kRematchAnswer);
    // The answer has a code byte and a text to show. Either way it ends the waiting, closes the
    // notice and takes the button away.
    answer.WriteU8(0);
    answer.WriteString(ZXString<char16_t>(u"상대가 재대결을 수락했습니다."));
    CInPacket in = Incoming(answer);
    pm->DispatchPacket(kRematchAnswer, in, field);
    EXPECT_EQ(rh.rematchCloses, 1);
    EXPECT_FALSE(field->RematchPending());
    EXPECT_FALSE(field->GetChildByIndex(kFieldRematchButton)->IsVisible());
    ASSERT_FALSE(rh.modeless.empty());
    EXPECT_EQ(rh.modeless.back(), u"상대가 재대결을 수락했습니다.");
    EXPECT_EQ(field->OnLeaveRequest(), 0) << "no button, no question";

    // Ticked and declined: silenced for this user only, nothing sent.
    settle();
    rh.rematchYes = false;
    rh.rematchChecked = true;
    EXPECT_EQ(field->OnLeaveRequest(), 0);
    // The user's own number is stored, not a plain switch, so another account on the same machine
    // is asked again.
    EXPECT_EQ(rh.silencedUser, host.MyUserNumber());
    EXPECT_EQ(Sent(kRematchRequest), 1);
    // The count is noted before the next leave, because silence can be seen just in its not
    // growing.
    const int asked = rh.rematchQuestions;
    EXPECT_EQ(field->OnLeaveRequest(), 0);
    EXPECT_EQ(rh.rematchQuestions, asked) << "not asked again";
    rh.silencedUser = host.MyUserNumber() + 1;
    field->OnLeaveRequest();
    EXPECT_EQ(rh.rematchQuestions, asked + 1) << "another user is asked";

    // World-tour value 2: the button shows, leaving never asks.
    rh.worldTour = 2;
    settle();
    // The button and the question follow different rules: the pre-season, value 2, offers the
    // rematch but lets the user leave without asking.
    EXPECT_TRUE(field->RematchVisible());
    EXPECT_EQ(field->OnLeaveRequest(), 0);
    EXPECT_EQ(rh.rematchQuestions, asked + 1);
    // A won match or an abnormal end: no button.
    rh.match->eState = 3;
    settle();
    // The record still says lost, so the end state 3 alone is what takes the offer away.
    EXPECT_FALSE(field->RematchVisible());
    screen->Close();
}

// An opponent who never answers: 600000 ms after the request the notice
// closes, the button asks again and leaving no longer warns; an answer
// after that changes nothing but the button.
TEST_F(results_FieldPage, WorldTourRematchRecoversWhenTheAnswerTimesOut)
{
    static int now = 1000;
    CTimerMan::SetClock([] { return now; });
    rh.match = EndedMatch(0);
    rh.match->teams[0].teamStats.result = 1;
    rh.worldTour = 1;
    Open(false);
    screen->UpdateAll();
    CResultEvaluationField* field = Field();
    ASSERT_NE(field, nullptr);
    CSendPacket p(kResultRewardMessage);
    const auto body = SettlementBody(Settlement({{11, 100}}), 0);
    p.WriteBytes(body.data(), static_cast<std::uint32_t>(body.size()));
    CInPacket settle = Incoming(p);
    pm->DispatchPacket(kResultRewardMessage, settle, field);
    ASSERT_TRUE(field->RematchVisible());
    ZRef<CPaneID> button = CPaneID::Make({kFieldRematchButton});
    field->OnChildBtnClicked(button.get(), 0);
    ASSERT_EQ(Sent(kRematchRequest), 1);
    ASSERT_TRUE(field->RematchPending());

    // One millisecond short of the limit the request has to be alive, which pins the time-out to
    // its constant.
    now += kRematchTimeoutMs - 1;
    CTimerMan::GetInstance()->Tick();
    EXPECT_TRUE(field->RematchPending()) << "still within the time-out";
    EXPECT_EQ(rh.rematchCloses, 0);
    now += 1;
    CTimerMan::GetInstance()->Tick();
    EXPECT_FALSE(field->RematchPending());
    EXPECT_EQ(rh.rematchCloses, 1) << "the notice closed";
    EXPECT_TRUE(field->GetChildByIndex(kFieldRematchButton)->IsVisible());
    // The awaited reply is cleared along with the pending state. If it stayed, the next click
    // would be taken for a repeat and sent nothing.
    EXPECT_FALSE(field->IsAwaiting(kRematchAnswer));
    // Leaving asks the question again, not the warning of a pending answer.
    rh.askAnswer = false;
    const int questions = rh.rematchQuestions;
    rh.rematchYes = false;
    EXPECT_EQ(field->OnLeaveRequest(), 0);
    EXPECT_EQ(rh.rematchQuestions, questions + 1);
    // The button sends a fresh request, with a time-out of its own.
    field->OnChildBtnClicked(button.get(), 0);
    EXPECT_EQ(Sent(kRematchRequest), 2);
    EXPECT_TRUE(field->RematchPending());
    // It is answered in time: the notice closes once, and the first
    // request's time-out never fires again.
    CSendPacket answer(kRematchAnswer);
    answer.WriteU8(1);
    answer.WriteString(ZXString<char16_t>(u""));
    CInPacket in = Incoming(answer);
    pm->DispatchPacket(kRematchAnswer, in, field);
    EXPECT_EQ(rh.rematchCloses, 2);
    EXPECT_FALSE(field->GetChildByIndex(kFieldRematchButton)->IsVisible());
    // The clock passes the limits of both requests. A timer of either that was not removed would
    // close the notice a third time.
    now += kRematchTimeoutMs;
    CTimerMan::GetInstance()->Tick();
    EXPECT_EQ(rh.rematchCloses, 2) << "a reply that came is no time-out";
    EXPECT_FALSE(field->GetChildByIndex(kFieldRematchButton)->IsVisible());
    // A late answer with nothing pending changes nothing else.
    CSendPacket late(kRematchAnswer);
    late.WriteU8(0);
    late.WriteString(ZXString<char16_t>(u""));
    CInPacket lateIn = Incoming(late);
    pm->DispatchPacket(kRematchAnswer, lateIn, field);
    EXPECT_FALSE(field->RematchPending());
    EXPECT_FALSE(field->GetChildByIndex(kFieldRematchButton)->IsVisible());
    screen->Close();
    CTimerMan::SetClock(nullptr);
}

// The super tournament's winner popups: the next stage's names, the search
// (78) from "now", the fee edition's prize (78 sub-code 2 after the
// question) and its fatigue stop in nation 1.
TEST_F(results_Screen, SuperTournamentWinnerPopups)
{
    OBSuperTournamentHistories* h = OBSuperTournamentHistories::GetInstance();
    // The history is shared by the process and decides the stage, so the test starts from an empty
    // list and leaves an empty one.
    h->m_list.RemoveAll();
    h->m_values[0] = 0;
    EXPECT_EQ(SuperTournamentCurrentStage(), 0) << "no history: the stage of 16";
    OBSuperTournamentHistory won;
    // The entry records stage 1 as won, so the current stage is the one after it, number 2. With
    // an empty list it is 0.
    won.c = 1;
    won.name[0] = u'W';
    h->m_list.AddTail(won);
    EXPECT_EQ(SuperTournamentCurrentStage(), 2) << "the quarter-final won: the semi-final";
    EXPECT_EQ(SuperTournamentStageName(2), u"준결승");
    EXPECT_EQ(SuperTournamentStageName(9), u"");

    // Captions lie on buttons as well as on text controls, so both types are tried before the
    // helper gives up.
    const auto text = [](CPane* p, int child) {
        auto* t = p ? dynamic_cast<CRawBtnCtrl*>(p->GetChildByIndex(child)) : nullptr;
        if (t)
            return t->GetText();
        auto* x = p ? dynamic_cast<CTxtCtrl*>(p->GetChildByIndex(child)) : nullptr;
        return x ? x->GetText() : std::u16string(u"<none>");
    };
    // The argument is a null pointer that is passed for its type alone; the popup is then looked
    // up under the root by that type.
    const auto open = [&](auto* none) -> decltype(none) {
        using T = std::remove_pointer_t<decltype(none)>;
        return pm->GetRoot()->GetNthDescendant<T>(0, false);
    };
    const auto click = [](CPane* p, int child) {
        ZRef<CPaneID> id = CPaneID::Make({child});
        return p->OnChildBtnClicked(id.get(), 0);
    };

    // The first argument picks the popup: true opens the one for the ticket edition, false the one
    // for the fee edition. The second is the stage that was won.
    ASSERT_TRUE(OpenSuperTournamentWinnerPopup(true, 1));
    auto* ticket = open(static_cast<CSuperTournamentWinnerPopup00*>(nullptr));
    ASSERT_NE(ticket, nullptr);
    EXPECT_EQ(text(ticket, 2), u"준결승 진출!!");
    EXPECT_EQ(text(ticket, kStWinner00Later), u"나중에 준결승 진행");
    EXPECT_EQ(text(ticket, kStWinner00Now), u"바로 준결승 진행");
    click(ticket, kStWinner00Now);
    std::vector<std::uint8_t> search = LastBody(kSuperTournamentRequest);
    ASSERT_EQ(search.size(), 25u);
    // The second byte is the sub-code, 0 for a search, and the number after it is the stage to
    // play next, 2. The rest of the 25 bytes is not compared beyond the ninth.
    EXPECT_EQ(std::vector<std::uint8_t>(search.begin(), search.begin() + 9),
              (std::vector<std::uint8_t> {3, 0, 2, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(h->m_values[0], 1u) << "searching";
    EXPECT_EQ(pm->GetRoot()->CountDescendants<CSuperTournamentWinnerPopup00>(true), 0);

    ASSERT_TRUE(OpenSuperTournamentWinnerPopup(false, 1));
    auto* fee = open(static_cast<CSuperTournamentWinnerPopup01*>(nullptr));
    ASSERT_NE(fee, nullptr);
    EXPECT_NE(text(fee, 3).find(u"8강에서 승리하여  30000LP의 보상"), std::u16string::npos);
    EXPECT_NE(text(fee, 3).find(u"준결승에 진출할 경우, 승리시  50000LP"), std::u16string::npos);
    // The prize is taken after a question. Declined, nothing is sent and the popup stays open for
    // the checks below.
    rh.askAnswer = false;
    click(fee, kStWinner01Prize);
    EXPECT_EQ(Sent(kSuperTournamentRequest), 1);
    rh.nation = kStFatigueNation;
    rh.fatigue = 0.5f;
    click(fee, kStWinner01Now);
    EXPECT_EQ(rh.boxTexts.back(), kStFatigueText);
    EXPECT_EQ(Sent(kSuperTournamentRequest), 1) << "no search while fatigued";
    EXPECT_EQ(pm->GetRoot()->CountDescendants<CSuperTournamentWinnerPopup01>(true), 1) << "it stays";
    rh.askAnswer = true;
    click(fee, kStWinner01Prize);
    // Sub-code 2 asks for the prize and names stage 1, the one that was won, whereas the search
    // named the stage to come.
    EXPECT_EQ(LastBody(kSuperTournamentRequest), (std::vector<std::uint8_t> {3, 2, 1, 0, 0, 0}));
    EXPECT_EQ(pm->GetRoot()->CountDescendants<CSuperTournamentWinnerPopup01>(true), 0);
    h->m_list.RemoveAll();
    h->m_values[0] = 0;
}

// ------------------------------------------------------------ gift boxes

class results_RewardBoxes : public results_TabPages {
protected:
    // The boxes are a child of the evaluation page. Null is returned if the page is not there, so
    // that tests can stop at their first check.
    CResultEvaluationReward* Boxes()
    {
        auto* page = Tabs()->GetChild<CResultEvaluation>(kResultEvaluationPage);
        return page ? page->GetChild<CResultEvaluationReward>(kEvaluationRewardChild) : nullptr;
    }
    int Deliver(std::uint16_t id, std::vector<std::uint8_t> const& body)
    {
        // This version hides the base fixture's function of the same name. It takes the id and the
        // body apart and sends them through the pane manager to the reward pane.
        CSendPacket p(id);
        if (!body.empty())
            p.WriteBytes(body.data(), static_cast<std::uint32_t>(body.size()));
        CInPacket in = Incoming(p);
        return pm->DispatchPacket(id, in, Boxes());
    }
    // 235: the chosen box, the other two boxes' players, the code and what
    // follows it (a card of `player`, a value, or a message).
    int Result(std::uint8_t chosen, std::uint8_t code, std::uint32_t player = 0, std::u16string const& message = u"")
    {
        CSendPacket p(kRewardBoxResult);
        p.WriteU8(chosen);
        for (std::uint32_t other : {501u, 502u}) {
            p.WriteU32(other);
            p.WriteU32(30000);
            p.WriteU16(50);
        }
        p.WriteU8(0);
        p.WriteU8(code);
        if (code == kBoxResultCard) {
            p.WriteU8(0);
            SCard card;
            card.cardId = 77;
            card.cardSerial = 5;
            card.playerId = player;
            card.grade = 2;
            // The card is written by its own serialiser, so the test follows the layout the client
            // reads without describing it again.
            card.Write(p);
        } else if (code == kBoxResultSpecial) {
            p.WriteU8(9);
        } else {
            p.WriteString(ZXString<char16_t>(message.c_str()));
        }
        CInPacket in = Incoming(p);
        return pm->DispatchPacket(kRewardBoxResult, in, Boxes());
    }
    void Click(CPane* pane, int child)
    {
        // Presses a button by its path and skips the mouse. Whether the button can be hit on the
        // screen is checked once, in the test of the first box.
        ZRef<CPaneID> id = CPaneID::Make({child});
        pane->OnChildBtnClicked(id.get(), 0);
    }
    bool Shown(int row, int child) { return Boxes()->Row(row)->GetChildByIndex(child)->IsVisible(); }
    std::u16string RowText(int row, int child)
    {
        auto* t = dynamic_cast<CTxtCtrl*>(Boxes()->Row(row)->GetChildByIndex(child));
        return t ? t->GetText() : u"<none>";
    }
    // Both timers of every row run out.
    void Uncover()
    {
        for (int r = 0; r < kRewardBoxCount; ++r) {
            // The opening timer comes first, since the chosen box opens and then uncovers, while
            // the others start with the uncovering. Firing both for every row brings all of them
            // to their end.
            Boxes()->Row(r)->OnTimer(kRowOpeningTimer, 0);
            Boxes()->Row(r)->OnTimer(kRowUncoverTimer, 0);
        }
    }
};

// In a room made in the multi-play lobby the open request says so: its
// first byte is 0 there and 1 elsewhere.
TEST_F(results_RewardBoxes, TheOpenRequestNamesARoomMatch)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    rh.match = EndedMatch(0);
    rh.gameType = 9;
    // The byte is the reverse of the flag in the context: a multi-play room, 1, sends 0.
    for (auto [directMatch, first] : {std::pair {1, 0}, std::pair {0, 1}}) {
        SCOPED_TRACE(directMatch);
        ctx.directMatch = directMatch;
        Open(false);
        ASSERT_NE(Boxes(), nullptr);
        Click(Boxes()->Row(2), kRowOpen);
        // The four bytes are the room byte, the game type 9, the index of the box and a 0 that
        // marks the first opening; the second opening has a 1 there.
        EXPECT_EQ(LastBody(kRewardOpenRequest), (std::vector<std::uint8_t> {std::uint8_t(first), 9, 2, 0}));
        screen->Close();
        screen = nullptr;
    }
    ctx.directMatch = 0;
}

// Without the double-open item: one box opens (191), the result uncovers it
// with the won card and the two others with the players the server listed,
// in message order; 179 follows; no second box opens.
TEST_F(results_RewardBoxes, OneBoxOpensAndTheOthersAreUncovered)
{
    rh.match = EndedMatch(0);
    rh.gameType = 9;
    Open(false);
    CResultEvaluationReward* boxes = Boxes();
    ASSERT_NE(boxes, nullptr);
    EXPECT_EQ(boxes->Mode(), kBoxOrdinary);
    EXPECT_TRUE(boxes->GetChildByIndex(kRewardBuyButton)->IsVisible()) << "no double-open item held";
    EXPECT_NE(dynamic_cast<CTxtCtrl*>(boxes->GetChildByIndex(kRewardNotice))->GetText().find(u"(0회 남음)"),
              std::u16string::npos);
    for (int r = 0; r < kRewardBoxCount; ++r) {
        EXPECT_TRUE(Shown(r, kRowOpen));
        EXPECT_TRUE(Shown(r, kRowClosed));
        EXPECT_FALSE(Shown(r, kRowName));
    }

    // Pressed with the mouse where the layout places it: the button takes
    // the press inside the tabs and the page.
    bool held = false;
    // The pane manager asks for the state of the mouse button while it handles messages. The
    // answer has the high bit set while key 1, the left button, is held, as the Windows call
    // reports it.
    pm->SetKeyStateQuery([&held](int vk) -> SHORT { return vk == 1 && held ? SHORT(0x8000) : SHORT(0); });
    int bx = 0, by = 0;
    boxes->Row(1)->GetChildByIndex(kRowOpen)->GetPosOnRoot(bx, by);
    for (auto [message, down] : {std::pair {WM_MOUSEMOVE, false}, std::pair {WM_LBUTTONDOWN, true},
                                 std::pair {WM_LBUTTONUP, false}}) {
        // The state is changed before each message, so that the button is down during the press
        // and up again at the release.
        held = down;
        pm->OnWindowMessage(message, down ? MK_LBUTTON : 0, MAKELPARAM(bx + 5, by + 5));
    }
    // The query refers to a local variable, so it is taken out as soon as the click is done.
    pm->SetKeyStateQuery(nullptr);
    EXPECT_EQ(LastBody(kRewardOpenRequest), (std::vector<std::uint8_t> {1, 9, 1, 0}));
    EXPECT_FALSE(boxes->GetChildByIndex(kRewardBuyButton)->IsVisible());
    for (int r = 0; r < kRewardBoxCount; ++r)
        EXPECT_FALSE(Shown(r, kRowOpen));
    Click(boxes->Row(0), kRowOpen);
    EXPECT_EQ(Sent(kRewardOpenRequest), 1) << "no second box without the item";
    // The first opening counts at once and not when the result arrives, so a quick second click
    // cannot send another request.
    EXPECT_EQ(boxes->OpenedCount(), 1);

    EXPECT_EQ(Result(1, kBoxResultCard, 700), 0);
    EXPECT_EQ(Sent(kRewardAfterResult), 1);
    EXPECT_EQ(boxes->Row(1)->Card().playerId, 700u);
    // The message names the players of the boxes that were not chosen, without their indexes. They
    // fill the free rows from the top: 501 goes to row 0 and 502 skips the chosen row 1 and goes
    // to row 2.
    EXPECT_EQ(boxes->Row(0)->Card().playerId, 501u);
    EXPECT_EQ(boxes->Row(2)->Card().playerId, 502u);
    EXPECT_TRUE(Shown(1, kRowOpening)) << "the own box opens, the others uncover";
    EXPECT_TRUE(Shown(0, kRowUncovering));
    Uncover();
    EXPECT_TRUE(Shown(1, kRowConvert));
    EXPECT_TRUE(Shown(1, kRowAuction));
    EXPECT_TRUE(Shown(1, kRowName));
    EXPECT_FALSE(Shown(0, kRowConvert)) << "a box not opened by the user is only shown";
    EXPECT_TRUE(Shown(0, kRowName));
    EXPECT_FALSE(Shown(0, kRowOpen));
    EXPECT_EQ(RowText(1, kRowStats), u"0") << "a player missing from the static data";
    // The uncovered box is dimmed over 2 s: the frame, the name and the
    // stats to -144, the crest to -56, the face to 64; the own box not.
    clock.Advance(2000);
    // The present offset of a child's layer after the clock was moved on, so it includes what the
    // running movement has done so far.
    auto offset = [&](int row, int child) {
        return boxes->Row(row)->GetChildByIndex(child)->GetLayer()->GetAlphaVec()->GetLocalX();
    };
    for (auto [child, expected] : {std::pair {kRowFrame, -144}, std::pair {kRowCrest, -56}, std::pair {kRowFace, 64},
                                   std::pair {kRowName, -144}, std::pair {kRowStats, -144}}) {
        EXPECT_EQ(offset(0, child), expected) << "child " << child;
        EXPECT_EQ(offset(1, child), 0) << "own box, child " << child;
    }

    // The cached screen's next match: closed boxes again; none in co-op.
    screen->InitialUpdateAll();
    // Everything that belongs to the match before must go: the count would otherwise block the
    // first opening and the old card would still be shown.
    EXPECT_EQ(boxes->OpenedCount(), 0);
    for (int r = 0; r < kRewardBoxCount; ++r) {
        EXPECT_FALSE(boxes->Row(r)->HasCard());
        EXPECT_TRUE(Shown(r, kRowOpen));
        EXPECT_FALSE(Shown(r, kRowName));
    }
    // In co-op the pane is hidden, and the following update has to show it again for an ordinary
    // match.
    rh.gameType = 6;
    screen->InitialUpdateAll();
    EXPECT_FALSE(boxes->IsVisible());
    rh.gameType = 9;
    screen->InitialUpdateAll();
    EXPECT_TRUE(boxes->IsVisible());
    screen->Close();
}

// The ticket event of the connection's event list (151, kind 9) makes
// event boxes: its notice replaces the item text, the buy button hides, and
// after the first result one unopened box besides the chosen one holds up
// to the event's maximum of tickets (the low 16 bits of its first value)
// while the other shows its player.
TEST_F(results_RewardBoxes, TicketEventOfTheEventListMakesEventBoxes)
{
    const std::u16string notice = u"이벤트 기간에는 선물상자에 응모권이 들어 있습니다.";
    // The ticket event stands between two entries of another kind, so it has to be found by its
    // kind and not by its place. Its first value has a 7 in the high half, which must not get into
    // the maximum of 3.
    const ob2test::OutMessage list = ob2test::MakeGuideList(
        {{18, 0, u"가이드", u"안내", 0, 0}, {9, 0, u"새해 응모권", notice, 0x00070003u, 2}, {18, 0, u"끝", u"", 0, 0}});
    CInPacket in = CInPacket::FromPayload(list.payload.data(), list.payload.size());
    // The list's reader expects the body alone, so the id in front of it is read away first.
    in.ReadU16();
    CGuideEventList::Get().Read(in);
    rh.listEvent = true;
    // The same draw of 1 is used twice: it picks the second of the candidate rows 0 and 2, and it
    // gives 1 + 1 = 2 tickets.
    rh.randomValue = 1;
    rh.match = EndedMatch(0);
    rh.gameType = 9;
    Open(false);
    CResultEvaluationReward* boxes = Boxes();
    ASSERT_NE(boxes, nullptr);
    EXPECT_EQ(boxes->Mode(), kBoxEvent);
    ASSERT_TRUE(boxes->Event().has_value());
    EXPECT_EQ(boxes->Event()->ticketMax, 3);
    EXPECT_EQ(boxes->Event()->theme, 2);
    EXPECT_EQ(dynamic_cast<CTxtCtrl*>(boxes->GetChildByIndex(kRewardNotice))->GetText(), notice);
    EXPECT_FALSE(boxes->GetChildByIndex(kRewardBuyButton)->IsVisible());

    Click(boxes->Row(1), kRowOpen);
    EXPECT_EQ(Result(1, kBoxResultCard, 700), 0);
    // Rows 0 and 2 were candidates; the draw took the second, and 1 + the
    // draw below 3 tickets.
    EXPECT_EQ(boxes->Row(1)->Card().playerId, 700u);
    EXPECT_EQ(boxes->Row(0)->Card().playerId, 501u);
    EXPECT_FALSE(boxes->Row(2)->HasCard());
    Uncover();
    EXPECT_EQ(RowText(2, kRowName), u"새해 응모권\n응모권  2장");
    screen->Close();
    // The event list outlives the screen and has to be emptied, or the ordinary boxes checked next
    // would still be event boxes.
    CGuideEventList::Get().Clear();

    // Without a kind-9 entry the boxes are ordinary.
    rh.listEvent = true;
    Open(false);
    EXPECT_EQ(Boxes()->Mode(), kBoxOrdinary);
    screen->Close();
}

// 236 opens the event reward popup with the gift it names.
TEST_F(results_RewardBoxes, EventRewardOpensItsPopup)
{
    rh.match = EndedMatch(0);
    Open(false);
    auto find = [&] {
        CNewYearEventReward* popup = nullptr;
        // The walk goes on while the function returns false, so the variable keeps the first pane
        // of the right type, or null when the walk finds none.
        pm->GetRoot()->WalkDepthFirst(false, [&](CPane* p) {
            popup = dynamic_cast<CNewYearEventReward*>(p);
            return popup != nullptr;
        });
        return popup;
    };
    EXPECT_EQ(find(), nullptr);
    EXPECT_EQ(Deliver(kRewardEventReward, {0x5A, 0x1B, 0, 0}), 0); // 7002
    CNewYearEventReward* popup = find();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetChild<CTxtCtrl>(CNewYearEventReward::kMessage)->GetText(),
              u"신학기 이벤트 보너스로\n 새 희망 공을 선물 받았습니다.");
    // The popup hangs under the root and not under the screen, so closing the screen would not be
    // enough.
    popup->Close();
    screen->Close();
}

// With the double-open item the other boxes stay closed after the first
// result and can be opened; the second goes through the item (89), whose
// failure gives the box back.
TEST_F(results_RewardBoxes, DoubleOpenGoesThroughTheItem)
{
    rh.match = EndedMatch(0);
    // Two uses left: the buy button is then not needed, and the notice shows the number.
    rh.doubleOpen = 2;
    Open(false);
    CResultEvaluationReward* boxes = Boxes();
    ASSERT_NE(boxes, nullptr);
    EXPECT_FALSE(boxes->GetChildByIndex(kRewardBuyButton)->IsVisible());
    EXPECT_NE(dynamic_cast<CTxtCtrl*>(boxes->GetChildByIndex(kRewardNotice))->GetText().find(u"(2회 남음)"),
              std::u16string::npos);
    Click(boxes->Row(0), kRowOpen);
    EXPECT_EQ(LastBody(kRewardOpenRequest), (std::vector<std::uint8_t> {1, 9, 0, 0}));
    Result(0, kBoxResultCard, 700);
    EXPECT_FALSE(boxes->Row(1)->HasCard()) << "still closed: another may be opened";
    Uncover();
    EXPECT_TRUE(Shown(1, kRowOpen));
    EXPECT_TRUE(Shown(2, kRowOpen));

    Click(boxes->Row(2), kRowOpen);
    EXPECT_EQ(rh.itemUses, 1);
    EXPECT_EQ(Sent(kRewardOpenRequest), 1) << "the item's answer sends the second";
    // The item's answer has 16 bytes in front that the pane passes over, then the kind, the item
    // and the result. Kind and item must both match before the pane acts.
    const auto used = [&](std::int32_t result, std::uint32_t item) {
        CSendPacket p(kRewardItemUsed);
        for (int i = 0; i < 16; ++i)
            p.WriteU8(0);
        p.WriteU8(kRewardItemUseKind);
        p.WriteU32(item);
        p.WriteU32(static_cast<std::uint32_t>(result));
        CInPacket in = Incoming(p);
        return pm->DispatchPacket(kRewardItemUsed, in, Boxes());
    };
    used(0, 610200);
    EXPECT_EQ(Sent(kRewardOpenRequest), 1) << "another item's answer";
    used(-1, kDoubleOpenItem);
    // The failed use takes back what the click had counted, so the first box remains the only open
    // one and the row can be tried again.
    EXPECT_EQ(boxes->OpenedCount(), 1);
    EXPECT_FALSE(boxes->Row(2)->Opened());
    EXPECT_EQ(rh.cardScreens, 1);
    EXPECT_TRUE(Shown(2, kRowOpen));
    Click(boxes->Row(2), kRowOpen);
    used(0, kDoubleOpenItem);
    // After the item was accepted the request goes out for the remembered row 2, with the last
    // byte 1 for the second opening.
    EXPECT_EQ(LastBody(kRewardOpenRequest), (std::vector<std::uint8_t> {1, 9, 2, 1}));
    Result(2, kBoxResultCard, 701);
    // Two boxes are open now and row 1 is the only one free, so it takes the first of the two
    // players in the message.
    EXPECT_EQ(boxes->Row(1)->Card().playerId, 501u) << "no box left to open: the last is uncovered";
    screen->Close();
}

// The refusals and the special result: 179 after each; code 5 refuses every
// box, code 4 gives the box back and opens the card screen, code 6 sends
// 113; the settlement of an unfinished match refuses every box.
TEST_F(results_RewardBoxes, RefusalsAndTheSpecialResult)
{
    rh.match = EndedMatch(0);
    Open(false);
    CResultEvaluationReward* boxes = Boxes();
    ASSERT_NE(boxes, nullptr);
    Click(boxes->Row(0), kRowOpen);
    Result(0, kBoxResultUndone, 0, u"카드 공간이 부족합니다.");
    EXPECT_EQ(rh.boxTexts.back(), u"카드 공간이 부족합니다.");
    // Code 4 gives the opening back: the count returns to 0, without which the click further down
    // would be refused.
    EXPECT_EQ(boxes->OpenedCount(), 0);
    EXPECT_EQ(rh.cardScreens, 1);
    EXPECT_TRUE(Shown(0, kRowOpen));

    Click(boxes->Row(0), kRowOpen);
    Result(0, kBoxResultSpecial);
    // The number 10001 is sent with its low byte first, 0x11 and 0x27, and one more byte of 0
    // follows it.
    EXPECT_EQ(LastBody(kRewardExtraRequest), (std::vector<std::uint8_t> {0x11, 0x27, 0, 0, 0}));
    Result(0, kBoxResultUnhealthy);
    for (int r = 0; r < kRewardBoxCount; ++r) {
        EXPECT_EQ(RowText(r, kRowRefusal), kRewardUnhealthyText);
        EXPECT_FALSE(Shown(r, kRowOpen));
        // The refused box stands still on the ordinary look's box picture.
        CPane* look = Boxes()->Row(r)->GetChildByIndex(kRowClosed)->GetChildByIndex(0);
        ASSERT_NE(look, nullptr);
        EXPECT_EQ(look->GetLastImagePath(), u"result\\_gift01.tga");
        EXPECT_TRUE(look->IsVisible());
    }
    // Three results were delivered, the undone one, the special one and the refusal, and each of
    // them was followed by its own 179.
    EXPECT_EQ(Sent(kRewardAfterResult), 3);

    // The settlement is sent without a body. This pane takes it as a signal and looks at the match
    // and the host instead.
    const auto settle = [&] {
        CSendPacket p(kResultRewardMessage);
        CInPacket in = Incoming(p);
        return pm->DispatchPacket(kResultRewardMessage, in, Boxes());
    };
    struct Case {
        int end;
        float afs;
        bool manager, refused;
    };
    // A box is refused for an end other than 0 or 8, or for a penalty factor below 1. Without a
    // manager record the rule does not run, and the last row keeps the text that was there.
    for (Case c : {Case {0, 1.0f, true, false}, Case {8, 1.0f, true, false}, Case {1, 1.0f, true, true},
                   Case {0, 0.5f, true, true}, Case {1, 1.0f, false, false}}) {
        SCOPED_TRACE(testing::Message() << "end " << c.end << " afs " << c.afs);
        // Puts the other refusal text in all rows first, so that a row without a change can be
        // told from one that wrote the new text.
        Result(0, kBoxResultUnhealthy);
        rh.match->eState = c.end;
        rh.afs = c.afs;
        rh.hasManager = c.manager;
        settle();
        EXPECT_EQ(RowText(1, kRowRefusal), c.refused ? kRewardNotCompletedText : kRewardUnhealthyText);
    }
    // 343 is swallowed; 218 of kind 7 goes to the price client.
    EXPECT_EQ(Deliver(kRewardSwallowed, {}), 1);
    EXPECT_EQ(Deliver(kRewardPriceList, {7, 1}), 1);
    // The message is taken when its kind is 7 and the byte after it is not 0; in the other two
    // cases it is left for the panes that follow.
    EXPECT_EQ(Deliver(kRewardPriceList, {3, 1}), 0);
    EXPECT_EQ(Deliver(kRewardPriceList, {7, 0}), 0);
    screen->Close();
}

// The won card into the squad: the question, 193 with the card's key and
// player, and the answer 237; a card already gone only says so.
TEST_F(results_RewardBoxes, TheWonCardJoinsTheTeam)
{
    rh.match = EndedMatch(0);
    Open(false);
    CResultEvaluationReward* boxes = Boxes();
    ASSERT_NE(boxes, nullptr);
    Click(boxes->Row(2), kRowOpen);
    Result(2, kBoxResultCard, 700);
    Uncover();
    // Declining the question sends nothing and must leave the card in its row, for the next click
    // converts it.
    rh.askAnswer = false;
    Click(boxes->Row(2), kRowConvert);
    EXPECT_EQ(Sent(kRewardConvertRequest), 0);
    rh.askAnswer = true;
    Click(boxes->Row(2), kRowConvert);
    // The card's two key numbers, 77 and 5, come first, then the player 700, which is 0x2BC with
    // its low byte first, and a number that is 0 here.
    EXPECT_EQ(LastBody(kRewardConvertRequest),
              (std::vector<std::uint8_t> {77, 0, 0, 0, 5, 0, 0, 0, 0xBC, 2, 0, 0, 0, 0, 0, 0}));
    CSendPacket answer(kRewardConverted);
    answer.WriteString(ZXString<char16_t>(u""));
    answer.WriteU32(0);
    CInPacket in = Incoming(answer);
    pm->DispatchPacket(kRewardConverted, in, Boxes());
    ASSERT_EQ(rh.modeless.size(), 1u);
    EXPECT_NE(rh.modeless[0].find(u"선수가 팀에 합류하였습니다."), std::u16string::npos);
    // The card has become a player, so the row must not offer it a second time.
    EXPECT_FALSE(Shown(2, kRowConvert));
    EXPECT_FALSE(Shown(2, kRowName));
    EXPECT_TRUE(rh.shares.empty()) << "the nation offers no share";

    // With feature 21 and a portal account the joined text comes in the
    // share box, with the two share texts (the nickname escaped).
    rh.shareOffered = true;
    rh.nickname = u"<b>박</b>";
    // The answer is read from a fresh packet, for the first one was used up by its reader.
    CInPacket again = Incoming(answer);
    pm->DispatchPacket(kRewardConverted, again, Boxes());
    EXPECT_EQ(rh.modeless.size(), 1u);
    ASSERT_EQ(rh.shares.size(), 1u);
    const ZXStringW display = GetPlayerDisplayName(700);
    const std::u16string name(display.c_str(), static_cast<std::size_t>(display.GetLength()));
    // The nickname is the user's own text and goes into a string with markup, so its angle
    // brackets are escaped and appear as they were typed.
    EXPECT_EQ(rh.shares[0][0], EscapeMarkupText(u"<b>박</b>") + u" 님이 " + name + u" 선수를 팀멤버로 영입했습니다.");
    // The longer text repeats the shorter one up to its final full stop and then goes on with the
    // statistics, so the comparison leaves the last character out.
    EXPECT_EQ(rh.shares[0][1].rfind(rh.shares[0][0].substr(0, rh.shares[0][0].size() - 1), 0), 0u);
    EXPECT_NE(rh.shares[0][1].find(u" (총스탯-"), std::u16string::npos);
    EXPECT_EQ(rh.shares[0][2], rh.modeless[0]);
    // The client's own rule: no feature 21, or no portal account, no share.
    SShareBoxSeam seam;
    seam.featureOn = [](int) { return false; };
    seam.portalAccount = [] { return std::u16string(u"portal"); };
    SetShareBoxSeam(seam);
    // Named with its class, the call reaches the client's own rule and not the test host's
    // version. Either missing condition is enough to decline.
    EXPECT_FALSE(static_cast<IResultHost&>(rh).IResultHost::ShowRecruitShare(u"a", u"b", u"c"));
    seam.featureOn = [](int f) { return f == kShareSocialFeature; };
    seam.portalAccount = [] { return std::u16string(); };
    SetShareBoxSeam(seam);
    EXPECT_FALSE(static_cast<IResultHost&>(rh).IResultHost::ShowRecruitShare(u"a", u"b", u"c"));
    SetShareBoxSeam({});

    // The card can be gone although the row still knows it, for example sold elsewhere, so the row
    // asks the host at the click.
    rh.cardOwned = false;
    Click(boxes->Row(2), kRowAuction);
    EXPECT_EQ(rh.boxTexts.back(), kRewardCardGoneText);
    screen->Close();
}

TEST(results_Rules, GiftBoxVariantsAndFrames)
{
    // The ordinary look ignores the theme altogether, whatever event is running.
    EXPECT_EQ(RewardBoxVariant(kBoxOrdinary, 3), 0);
    for (int theme = 0; theme < 4; ++theme)
        EXPECT_EQ(RewardBoxVariant(kBoxEvent, theme), theme + 2);
    EXPECT_EQ(RewardBoxVariant(kBoxEvent, 4), 0);
    EXPECT_EQ(RewardGradeFrame(3), u"result\\grade_purple1_gradation.tga");
    EXPECT_EQ(RewardGradeFrame(0), u"result\\grade_blue1_gradation.tga");
    struct Case {
        int look, theme;
        char16_t const* image;
    };
    // An unknown theme, 7, falls back to the picture of theme 0 and not to an empty path, just as
    // the variant above falls back to 0.
    for (Case c : {Case {kBoxOrdinary, 2, u"result\\_gift01.tga"}, Case {kBoxEvent, 0, u"result\\box1.tga"},
                   Case {kBoxEvent, 1, u"result\\chelsea\\chelseabox1.tga"},
                   Case {kBoxEvent, 2, u"result\\mancity\\mancitybox01.tga"},
                   Case {kBoxEvent, 3, u"result\\arsenal\\arsenalbox01"}, Case {kBoxEvent, 7, u"result\\box1.tga"}})
        EXPECT_EQ(RewardBoxImage(c.look, c.theme), c.image) << c.look << " " << c.theme;
    // The states are not consecutive: 1 lies between the ordinary 0 and the event's 2 and is no
    // state of its own.
    EXPECT_FALSE(IsBoxState(1));
    EXPECT_TRUE(IsBoxState(kBoxNotCompleted));
}

TEST_F(results_Screen, CoopRewardDialogOpensOnceAndClosesByItsButton)
{
    Open(true);
    auto open = [&] { return pm->GetRoot()->CountDescendants<CCoopReward>(false); };
    // The message has no body. Its arrival alone opens the dialog.
    auto deliver58 = [&] {
        CSendPacket p(kResultCoopReward);
        CInPacket in = Incoming(p);
        return screen->OnPacket(kResultCoopReward, in);
    };
    EXPECT_EQ(deliver58(), 1) << "58 is consumed";
    ASSERT_EQ(open(), 1);
    CCoopReward* first = pm->GetRoot()->GetNthDescendant<CCoopReward>(0, false);
    ASSERT_NE(first, nullptr);
    deliver58();
    EXPECT_EQ(open(), 1) << "a second dialog is never opened";
    // While a dialog is open the function hands back that one, so a caller can use the result
    // without knowing whether it was just made.
    EXPECT_EQ(OpenCoopRewardOnce(), first);
    ZRef<CPaneID> other = CPaneID::Make({1});
    // A click on any child other than its button is left alone and does not close the dialog.
    EXPECT_EQ(first->OnChildBtnClicked(other.get(), 0), 0);
    EXPECT_EQ(open(), 1);
    // Without an instance game for the run the dialog does not spin: its
    // button closes it.
    ZRef<CPaneID> close = CPaneID::Make({kCoopRewardButton});
    EXPECT_EQ(first->OnChildBtnClicked(close.get(), 0), 1);
    EXPECT_EQ(pm->GetRoot()->CountDescendants<CCoopReward>(true), 0);
    deliver58();
    EXPECT_EQ(pm->GetRoot()->CountDescendants<CCoopReward>(true), 1) << "opened again once closed";
}

// Every character of the screens' fixed texts has a glyph in NanumGothic,
// which a wrongly encoded literal would not, and FreeType draws it: the
// glyph's outline scan-converts to inked pixels at 16 px.
TEST(results_Rules, FixedTextsHaveGlyphsThatDraw)
{
    namespace ft = platform::ftface;
    std::ifstream in("/usr/share/fonts/truetype/nanum/NanumGothic.ttf", std::ios::binary);
    ASSERT_TRUE(in) << "fonts-nanum is not installed";
    const std::string font((std::istreambuf_iterator<char>(in)), {});
    // The library takes its memory functions from the caller; the ones of the C library will do
    // for a test.
    const ft::MemoryHooks hooks {&std::malloc, &std::free, &std::realloc};
    ft::Face* face = nullptr;
    ASSERT_EQ(ft::OpenFace(hooks, font.data(), font.size(), 0, &face), 0);
    ft::Rasterizer* raster = nullptr;
    ASSERT_EQ(ft::OpenRasterizer(hooks, &raster), 0);
    // Counts the pixels that are not blank when the glyph is drawn at 16 px. A glyph that cannot
    // be loaded, has no points or has an empty box counts as 0, which makes the check below fail
    // for it.
    auto inked = [&](std::uint32_t glyph) {
        ft::ScaledOutline o;
        if (ft::LoadScaledOutline(face, glyph, 16, 16, ft::Hinting::None, &o) != 0 || o.pointCount == 0)
            return 0;
        std::vector<std::int32_t> x, y;
        std::vector<std::uint8_t> on;
        std::vector<std::int16_t> ends(o.ends, o.ends + o.contourCount);
        for (int i = 0; i < o.pointCount; ++i) {
            // The scaled outline keeps x and y in turn in one array, while the rasteriser takes
            // two separate ones.
            x.push_back(static_cast<std::int32_t>(o.xy[2 * i]));
            y.push_back(static_cast<std::int32_t>(o.xy[2 * i + 1]));
            // Bit 0 of a point's tag says that the point lies on the curve; the other bits are of
            // no use here.
            on.push_back(o.tags[i] & 1);
        }
        const ft::RasterOutline r {x.data(), y.data(), on.data(), ends.data(), o.contourCount, o.pointCount, 2, true};
        std::int32_t left = 0, top = 0, width = 0, rows = 0;
        ft::OutlineBox(r, &left, &top, &width, &rows);
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * rows));
        // The width is looked at first, so the rasteriser is not called for a box without area.
        if (width == 0 || ft::Rasterize(raster, r, false, left, top, width, rows, width, pixels.data()) != 0)
            return 0;
        return static_cast<int>(std::count_if(pixels.begin(), pixels.end(), [](std::uint8_t v) { return v > 0; }));
    };
    int drawn = 0;
    for (char16_t const* text :
         {kResultOkText, kResultCountdownText, kMovieNoHighlightsText, kMovieNoSpaceText, kMovieConfirmText,
          kMovieSavedText, kMovieFailedText, kChangeUpText, kChangeSameText, kChangeDownText, kFieldShowTheirsText,
          kFieldShowMineText, kLeagueVictoryTitle, kLeagueVictoryRecord, kLeagueVictoryLead, kLeagueVictoryGoals,
          kLeagueVictoryTitles, kLeagueVictoryLeagueTitles, kHomeAwayWinnerText, kHomeAwayFirstLegText,
          kHomeAwaySecondLegText, kZoneAttackText, kZoneMidfieldText, kZoneDefenceText, kScoreWinText,
          kCoopNextText, kRewardTooltipTitle, kRewardExpX3Tip, kRewardExpX2Tip, kRewardNoExpItemTip, kRewardLpX3Tip,
          kRewardNoLpItemTip, kRewardHonour1Text, kRewardHonour3Text, kRewardTournamentText, kCoopTooFewUsersText,
          kRewardNoticeText, kRewardNotCompletedText, kRewardConvertQuestion, kRewardCardGoneText, kRewardJoinedFormat,
          kRematchPendingText, kRematchWaitingText, kRematchQuestion, kRematchCheckText}) {
        for (char16_t const* c = text; *c; ++c) {
            if (*c == u'\n' || *c == u'\t' || *c == u' ')
                continue;
            const std::uint32_t glyph = ft::CharIndex(face, *c);
            EXPECT_NE(glyph, 0u) << "U+" << std::hex << int(*c);
            // The precomposed Hangul syllables. Other characters, such as digits and signs, are
            // only asked for a glyph, since a full stop may well have fewer than nine pixels.
            if (*c >= 0xAC00 && *c <= 0xD7A3) {
                EXPECT_GT(inked(glyph), 8) << "U+" << std::hex << int(*c) << " draws nothing";
                ++drawn;
            }
        }
    }
    // Guards the test itself: if the texts were empty or read as something else, the loop would
    // check next to nothing and still pass.
    EXPECT_GT(drawn, 150);
    ft::CloseRasterizer(raster);
    ft::CloseFace(face);
}

TEST(results_Rules, AfterMatchFlag)
{
    // The first argument beats all others and the second alone is enough for true. When neither is
    // set, the slot number or the last flag decides, as the lines below show.
    EXPECT_FALSE(ResultAfterMatchFlag(true, true, 1, true));
    EXPECT_TRUE(ResultAfterMatchFlag(false, true, 'M', false));
    EXPECT_TRUE(ResultAfterMatchFlag(false, false, 6, false));  // second slot of a side
    EXPECT_FALSE(ResultAfterMatchFlag(false, false, 5, false)); // first slot
    EXPECT_FALSE(ResultAfterMatchFlag(false, false, 'M', false));
    EXPECT_TRUE(ResultAfterMatchFlag(false, false, 'M', true));
}

}  // namespace

// ------------------------------------------------------------ league victory

namespace {

// A plain function, because the season takes the address of its name source. Team 31 gets a
// readable name and others one made from their last digit, 20 becoming the digit 0.
std::u16string VictoryTeamNameForTest(std::int32_t id) { return id == 31 ? u"부산" : u"팀" + std::u16string(1, u'0' + id % 10); }

SLeagueVictorySeason VictorySeason()
{
    // The own team has 8 wins and a draw, 25 points, which is 7 more than the 18 of the two teams
    // tied behind it. It plays 10 matches, and the averages below divide by that number.
    SLeagueVictorySeason s;
    s.leagueName = u"K리그";
    s.ownTeamId = 20;
    // Two others tie on the highest points (3 x 5 + 3 = 18): the first
    // listed is the runner-up.
    s.standings = {{31, 5, 3, 2, 14, 9}, {20, 8, 1, 1, 25, 7}, {32, 4, 6, 0, 10, 6}};
    s.matches = 10;
    s.teamName = &VictoryTeamNameForTest;
    s.leagueCount = 32;
    return s;
}

}  // namespace

TEST(results_LeagueVictory, SeasonRecordAndTitles)
{
    struct Case {
        char const* name;
        std::function<void(SLeagueVictorySeason&)> edit;
        std::map<int, std::u16string> expected;
    };
    // Titles are counted with the current one added: one league won before and this one make 2.
    // With 3 titles already in this league the new one makes 4. Goals of 25 and 7 over 10 matches
    // give 2.50 and 0.70.
    const Case cases[] = {
        {"first title in the current league",
         [](SLeagueVictorySeason& s) {
             s.titleRecords = {{20001, 2}, {20003, 0}};
             s.currentTitleKey = 20005;
         },
         {{2, u"K리그 우승"},
          {8, u"8승 1무 1패 (승률 80.00%)"},
          {9, u"7점 (부산, 18점)"},
          {10, u"25점 (경기당 평균 2.50점)"},
          {11, u"7점 (경기당 평균 0.70점)"},
          {12, u"2개 / 총 32개 리그"},
          {13, u"K리그 통산 우승 횟수\t<font color=white>1회</font>"}}},
        {"a further title in the current league",
         [](SLeagueVictorySeason& s) {
             s.titleRecords = {{20001, 2}, {20005, 3}};
             s.currentTitleKey = 20005;
         },
         {{12, u"2개 / 총 32개 리그"}, {13, u"K리그 통산 우승 횟수\t<font color=white>4회</font>"}}},
        {"no own entry leaves the record lines",
         [](SLeagueVictorySeason& s) {
             s.ownTeamId = 99;
             s.currentTitleKey = 20005;
         },
         {{8, u""}, {9, u""}, {10, u""}, {11, u""}, {12, u"1개 / 총 32개 리그"}}},
        {"only the keys 20001 to 20032 count as titles",
         [](SLeagueVictorySeason& s) {
             s.titleRecords = {{20000, 4}, {20001, 1}, {20032, 1}, {20033, 5}};
             s.currentTitleKey = 20032;
         },
         {{12, u"2개 / 총 32개 리그"}, {13, u"K리그 통산 우승 횟수\t<font color=white>2회</font>"}}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        SLeagueVictorySeason s = VictorySeason();
        c.edit(s);
        auto texts = LeagueVictoryTexts(s);
        for (auto const& [child, text] : c.expected) {
            auto it = texts.find(child);
            // A text that is not in the map counts as empty, which is how the row without an own
            // entry expects the record lines to be left alone.
            EXPECT_EQ(it == texts.end() ? std::u16string() : it->second, text) << child;
        }
    }
}

TEST_F(results_Screen, LeagueVictoryOpensOnceFadesInAndClosesByItsButton)
{
    Open(true);
    // Counts the victory popups below the root. The screen itself may not hold it, as the popup
    // covers it as a window of its own.
    auto victories = [&] { return pm->GetRoot()->CountDescendants<CResultLeagueVictory>(true); };
    EXPECT_EQ(OpenLeagueVictoryOnce(), OpenLeagueVictoryOnce()) << "never a second one";
    ASSERT_EQ(victories(), 1);
    CResultLeagueVictory* popup = FindLeagueVictory();
    ASSERT_NE(popup, nullptr);
    CPane* desc = popup->GetChildByIndex(kLeagueVictoryDesc);
    ASSERT_NE(desc, nullptr);
    auto alpha = [](CPane* p) { return p->GetLayer()->GetAlphaVec()->GetLocalX(); };
    EXPECT_EQ(alpha(desc), -255) << "the description starts invisible";
    popup->FillTexts(VictorySeason());
    auto* title = dynamic_cast<CTxtCtrl*>(desc->GetChildByIndex(2));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetText(), u"K리그 우승");

    // 'desh' after 2 s; each fade and the 'ihed' and 'dest' steps 1 s.
    EXPECT_EQ(kLeagueVictoryShowDelayMs, 2000);
    EXPECT_EQ(kLeagueVictoryFadeMs, 1000);
    popup->OnTimer(kLeagueVictoryShowTimer, 0);
    // Longer than the fade of 1000 ms, so the offset has reached its end and is not read on the
    // way.
    clock.Advance(1500);
    EXPECT_EQ(alpha(desc), 0) << "faded in after 'desh'";
    ZRef<CPaneID> other = CPaneID::Make({kLeagueVictoryDesc, 3});
    EXPECT_EQ(popup->OnChildBtnClicked(other.get(), 0), 0);
    // The close button lies inside the description, so its path has two numbers; the same parent
    // with another child does nothing.
    ZRef<CPaneID> close = CPaneID::Make({kLeagueVictoryDesc, kLeagueVictoryClose});
    EXPECT_EQ(popup->OnChildBtnClicked(close.get(), 0), 1);
    // The two timers of the closing are fired by hand in their order, first the hiding and then
    // the end, without waiting for the seconds between them.
    popup->OnTimer(kLeagueVictoryHideTimer, 0);
    popup->OnTimer(kLeagueVictoryEndTimer, 0);
    EXPECT_FALSE(popup->IsVisible());
    // The action button closes an open popup.
    OpenLeagueVictoryOnce();
    // The action button must not leave the screen with a popup still open above it.
    screen->OnActionButton();
    EXPECT_EQ(victories(), 0);
    screen->Close();
}

// ------------------------------------------------------------ score line

TEST(results_Score, FontSizesAndTheRecordsResult)
{
    // The larger of the two scores decides: up to 9 the font is 36, from 10 on it is 26 and from
    // 100 on 20, so that the line keeps to its width.
    EXPECT_EQ(ScoreFontSize(9, 9), 36);
    EXPECT_EQ(ScoreFontSize(9, 10), 26);
    EXPECT_EQ(ScoreFontSize(99, 10), 26);
    EXPECT_EQ(ScoreFontSize(100, 0), 20);

    Tarn::CParMatch m {};
    m.teams[0].dbId = 950004;
    m.teams[0].customClubCrestID = 7;
    m.teams[1].dbId = 21;
    m.teams[1].overrideTeamName = 1;
    std::strcpy(m.teams[1].displayName, "FC Test");
    m.teams[0].teamStats.numGoals = 1;
    m.teams[1].teamStats.numGoals = 1;
    // A draw decided on penalties is a win or a loss.
    m.teams[0].teamStats.result = m.teams[1].teamStats.result = 2;
    // A played shoot-out counts its goals in the penalty goals alone and
    // leaves the statistic named the shoot-out score at 0.
    m.teams[0].teamStats.numPenaltyGoals = 3;
    m.teams[1].teamStats.numPenaltyGoals = 4;
    // A user-made team's crest is 950000 less its crest number, here 7, which gives 949993. The
    // name comes from the record just where the team's override flag is set.
    SResultScore s = ScoreFromMatch(m, 0, false);
    EXPECT_EQ(s.team1, 949993) << "a user-made team's crest";
    EXPECT_EQ(s.team2, 21);
    EXPECT_EQ(s.name1, u"");
    EXPECT_EQ(s.name2, u"FC Test");
    // Both results say draw, and the penalty goals 3 and 4 turn it into a loss for side 0. That
    // happens even without the flag, which only decides whether the shoot-out is shown.
    EXPECT_EQ(s.result, 1);
    EXPECT_EQ(s.shootOut1, 0) << "no shoot-out without the record's flag";
    m.mGameWentToPenaltyKicks = 1;
    // The same match from the other side: teams and goals change places, and the 4 against 3 is
    // now a win.
    s = ScoreFromMatch(m, 1, true);
    EXPECT_EQ(s.team1, 21);
    EXPECT_EQ(s.team2, 950004) << "world-cup style keeps the raw ids";
    EXPECT_EQ(s.result, 0);
    EXPECT_EQ(s.shootOut1, 4);
    EXPECT_EQ(s.shootOut2, 3);
    m.teams[1].teamStats.numPenaltyGoals = 3;
    // Level on penalty goals as well, so the draw of the record stands.
    EXPECT_EQ(ScoreFromMatch(m, 0, false).result, 2);
}

class results_ScorePage : public results_TabPages {
protected:
    void SetUp() override
    {
        // The static data comes after the base fixture and is taken down before it, so it is there
        // for as long as a screen of this fixture may ask for a team name.
        results_TabPages::SetUp();
        SPermanentDataSetup setup;
        setup.loadThreads = 1;
        data = std::make_unique<COBPermanentData>(std::move(setup));
        // The instance games of the runs below, whatever the room's
        // people count: area 0 plays three matches, area 2 four.
        for (int people = 0; people <= 6; ++people)
            for (auto [area, matches] : {std::pair {0, 3}, std::pair {2, 4}, std::pair {5, 3}}) {
                // The entry is stored under a key of area and number of people and holds both once
                // more inside; the two must agree for the run to be found.
                SCoopInstanceGame g;
                g.regionId = area;
                g.keyByte = static_cast<std::uint8_t>(people);
                g.matchCount = static_cast<std::uint8_t>(matches);
                data->m_coopInstanceGames.SetAt(
                    CoopInstanceGameKey(static_cast<std::uint16_t>(area), static_cast<std::uint8_t>(people)), g);
            }
        for (auto [id, name] : {std::pair {20, u"서울"}, std::pair {21, u"부산"}}) {
            OBTeam team;
            team.name = ZXStringW(name);
            data->m_teams.SetAt(id, team);
        }
    }
    void TearDown() override
    {
        // Released before the base fixture ends, the reverse of the order of construction.
        data.reset();
        results_TabPages::TearDown();
    }
    CResultEvaluationScore* Score()
    {
        auto* page = Tabs()->GetChild<CResultEvaluation>(kResultEvaluationPage);
        return page ? page->GetChild<CResultEvaluationScore>(kEvaluationScoreChild) : nullptr;
    }
    std::u16string Text(CPane* pane, int child)
    {
        auto* t = pane ? dynamic_cast<CTxtCtrl*>(pane->GetChildByIndex(child)) : nullptr;
        // Works on any pane, unlike the helper of the field tests, and gives a text that no layout
        // uses when the child is not a text control.
        return t ? t->GetText() : u"<none>";
    }
    // A co-op game's result screen, open after a match: its co-op pane, the
    // schedule and the schedule's list (null when one is missing).
    struct CoopPanes {
        PResultCoop* coop = nullptr;
        PResultCoopSchedule* schedule = nullptr;
        PCoopScheduleList* list = nullptr;
    };
    CoopPanes OpenCoop()
    {
        // Host and game context both have to say co-op, since some panes ask the one and some the
        // other. The tests set the context back to 0 at their end.
        rh.gameType = 6;
        CGameContext::GetInstance()->gameType = 6;
        Open(true);
        CoopPanes p;
        // Each step depends on the one before, so a part that is not there leaves the rest null
        // and the caller's one check on the list covers the chain.
        p.coop = FindResultCoop(screen.get());
        p.schedule = p.coop ? p.coop->GetChild<PResultCoopSchedule>(1) : nullptr;
        p.list = p.schedule ? p.schedule->GetChild<PCoopScheduleList>(0) : nullptr;
        return p;
    }
    void Deliver84(std::uint32_t a, std::uint32_t b, std::uint32_t ga, std::uint32_t gb, std::uint32_t sa,
                   std::uint32_t sb, std::uint8_t result)
    {
        // The body is both teams, both goal counts, both shoot-out scores and the result byte. It
        // is dispatched without a target pane, so it goes to the whole tree.
        CSendPacket p(kResultScoreMessage);
        for (std::uint32_t v : {a, b, ga, gb, sa, sb})
            p.WriteU32(v);
        p.WriteU8(result);
        CInPacket in = Incoming(p);
        pm->DispatchPacket(kResultScoreMessage, in, nullptr);
    }
    std::unique_ptr<COBPermanentData> data;
};

TEST_F(results_ScorePage, MatchRecordAndMessage84)
{
    rh.match = EndedMatch(0);
    rh.match->teams[0].teamStats.numGoals = 10;
    rh.match->teams[1].teamStats.numGoals = 9;
    rh.match->teams[0].teamStats.result = 0;
    rh.match->teams[0].dbId = 20;
    rh.match->teams[1].dbId = 21;
    Open(false);
    CResultEvaluationScore* score = Score();
    ASSERT_NE(score, nullptr);
    screen->UpdateAll();
    EXPECT_EQ(Text(score, kScoreText), u"10 - 9");
    // A score of 10 needs the smaller font, 26 instead of 36.
    EXPECT_EQ(score->GetChild<CTxtCtrl>(kScoreText)->GetFontSize(), 26);
    EXPECT_EQ(Text(score, kScoreResult), u"승리");
    EXPECT_FALSE(score->GetChildByIndex(kScoreMyShootOut)->IsVisible()) << "0 and 0 hide both";
    EXPECT_FALSE(score->Lost());

    // 84 with the user's team as B: every pair is swapped.
    rh.match.reset();
    // The user's team is 20 and stands second in the message, so 3 and 1 are shown as 1 - 3 and 5
    // and 4 as 4 and 5. The result byte is not turned round: 1 is the user's own loss.
    Deliver84(21, 20, 3, 1, 5, 4, 1);
    EXPECT_EQ(Text(score, kScoreMyName), u"서울");
    EXPECT_EQ(Text(score, kScoreTheirName), u"부산");
    EXPECT_EQ(Text(score, kScoreText), u"1 - 3");
    EXPECT_EQ(Text(score, kScoreMyShootOut), u"4");
    EXPECT_EQ(Text(score, kScoreTheirShootOut), u"5");
    EXPECT_TRUE(score->GetChildByIndex(kScoreMyShootOut)->IsVisible());
    EXPECT_EQ(Text(score, kScoreResult), u"패배");
    EXPECT_TRUE(score->Lost());
    // A team not in the static data shows nothing.
    Deliver84(20, 77, 9, 9, 0, 0, 2);
    // The earlier score stays, because the line is not touched before both teams have been found.
    EXPECT_EQ(Text(score, kScoreText), u"1 - 3");
    screen->Close();
}

// A match won on penalties keeps its shoot-out score through the server's
// score (84) and the settlement's redraw (137) that follows it.
TEST_F(results_ScorePage, TheShootOutScoreStaysThroughTheSettlementsRedraw)
{
    rh.match = EndedMatch(0);
    Tarn::CParMatch& m = *rh.match;
    m.teams[0].dbId = 20;
    m.teams[1].dbId = 21;
    m.teams[0].teamStats.numGoals = m.teams[1].teamStats.numGoals = 2;
    m.teams[0].teamStats.result = m.teams[1].teamStats.result = 2;
    m.teams[0].teamStats.numPenaltyGoals = 4;
    m.teams[1].teamStats.numPenaltyGoals = 3;
    // Without this flag the penalty goals would decide the result but the two shoot-out numbers
    // would stay hidden.
    m.mGameWentToPenaltyKicks = 1;
    Open(false);
    CResultEvaluationScore* score = Score();
    ASSERT_NE(score, nullptr);
    auto shownShootOut = [&] {
        return score->GetChildByIndex(kScoreMyShootOut)->IsVisible() &&
               score->GetChildByIndex(kScoreTheirShootOut)->IsVisible();
    };
    screen->UpdateAll();
    EXPECT_TRUE(shownShootOut()) << "the record's shoot-out";
    EXPECT_EQ(Text(score, kScoreMyShootOut), u"4");
    EXPECT_EQ(Text(score, kScoreTheirShootOut), u"3");
    EXPECT_EQ(Text(score, kScoreResult), u"승리");
    // The server's message has the same numbers as the record, so any difference after the next
    // redraw comes from the redraw itself.
    Deliver84(20, 21, 2, 2, 4, 3, 0);
    EXPECT_TRUE(shownShootOut());
    CSendPacket settled(kResultRewardMessage);
    CInPacket in = Incoming(settled);
    // The settlement makes the score line read the match record once more. The record still has
    // the penalty flag, and so the shoot-out stays.
    score->OnPacket(kResultRewardMessage, in);
    EXPECT_TRUE(shownShootOut()) << "the settlement's redraw reads the record again";
    EXPECT_EQ(Text(score, kScoreMyShootOut), u"4");
    EXPECT_EQ(Text(score, kScoreTheirShootOut), u"3");
    EXPECT_EQ(Text(score, kScoreText), u"2 - 2");
    screen->Close();
}

// World-cup style: the names move 10 px and the flags 5 px apart at every
// show, and the flags are the big ones (size 2).
TEST_F(results_ScorePage, WorldCupStyleMovesTheNamesAndFlagsApart)
{
    rh.online = rh.worldCupOnline = true;
    rh.ownTeam = 20;
    Open(false);
    CResultEvaluationScore* score = Score();
    ASSERT_NE(score, nullptr);
    // The left edges are read anew at every call; the values kept below are those before the first
    // show.
    auto left = [&](int child) { return score->GetChildByIndex(child)->GetRect().left; };
    const int name1 = left(kScoreMyName), name2 = left(kScoreTheirName);
    const int crest1 = left(kScoreMyCrest), crest2 = left(kScoreTheirCrest);
    Deliver84(20, 21, 1, 0, 0, 0, 0);
    EXPECT_EQ(left(kScoreMyName), name1 - 10);
    EXPECT_EQ(left(kScoreTheirName), name2 + 10);
    EXPECT_EQ(left(kScoreMyCrest), crest1 - 5);
    EXPECT_EQ(left(kScoreTheirCrest), crest2 + 5);
    EXPECT_EQ(score->GetChildByIndex(kScoreMyCrest)->GetLastImagePath(), rh.TeamFlagPath(20, 2));
    Deliver84(20, 21, 2, 0, 0, 0, 0);
    EXPECT_EQ(left(kScoreMyName), name1 - 20) << "again at every show";
    screen->Close();
}

// The settlement (137) redraws the score line and runs the lobby's
// play-time warning, which the main pane's own rule lets through or not;
// it is left for the other panes.
TEST_F(results_ScorePage, SettlementRunsThePlayTimeWarning)
{
    rh.match = EndedMatch(0);
    rh.match->teams[0].teamStats.numGoals = 2;
    rh.match->teams[0].dbId = 20;
    rh.match->teams[1].dbId = 21;
    // The warning is written into the lobby's announcement bar, which exists once the lobby's
    // layout has been loaded.
    ASSERT_NE(main->Init(), nullptr) << "the lobby's layout, with its announcement bar";
    Open(false);
    CResultEvaluationScore* score = Score();
    ASSERT_NE(score, nullptr);
    auto* bar = dynamic_cast<CAnnouncementBar*>(main->GetChildByIndex(kMainAnnounceBar));
    ASSERT_NE(bar, nullptr);
    const auto deliver137 = [&] {
        CSendPacket p(kResultRewardMessage);
        CInPacket in = Incoming(p);
        return score->OnPacket(kResultRewardMessage, in);
    };
    // The login time is set so that the server clock of the test host is 2 hours and 10 minutes
    // ahead of it; the notice must give that difference.
    host.login = {2026, 12, 0, 19, 9, 50, 0, 0};
    // A return value of 0 lets the settlement reach the other panes, which have their own parts of
    // it to show.
    EXPECT_EQ(deliver137(), 0);
    EXPECT_EQ(Text(score, kScoreText), u"2 - 0") << "redrawn from the record";
    ASSERT_EQ(bar->Notices().size(), 1u);
    EXPECT_NE(bar->Notices().front().text.find(u"2 시간 10 분"), std::u16string::npos);
    // Under a minute the rule shows nothing.
    host.login = host.server;
    deliver137();
    // Login and server time are now the same, so no notice is added and the one from before is
    // still the only one.
    EXPECT_EQ(bar->Notices().size(), 1u);
    screen->Close();
}

// ------------------------------------------------------------ home and away

TEST_F(results_ScorePage, HomeAndAwayLegs)
{
    rh.roomKind = 5;
    Open(false);
    auto* page = Tabs()->GetChild<CResultHomenaway>(kResultHomeAwayPage);
    ASSERT_NE(page, nullptr);
    CGameContext& ctx = *CGameContext::GetInstance();
    // The legs name their players by serial, and the page takes name and team from the users of
    // the room. Both users must therefore be known before the message arrives.
    for (auto [usn, name, team, slot] : {std::tuple {7L, u"홈유저", 20, 0}, std::tuple {8L, u"원정유저", 21, 5}}) {
        USERINFO& u = ctx.AddUser(usn);
        u.name = ZXString<char16_t>(name);
        u.baseTeamId = team;
        u.slot = static_cast<std::uint8_t>(slot);
    }
    // 80 from the server: flag 0 and leg 1 only (users 7 and 8, no
    // shoot-out, 2:1).
    CSendPacket p(kResultMatchReport);
    p.WriteU8(0);
    // A leg starts with the two serials of 4 bytes. Then come pairs of 2 bytes, the shoot-out at
    // byte 8, here 0 and 0, and the goals at byte 12, here 2 and 1.
    std::uint8_t leg[20] = {7, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0};
    p.WriteBytes(leg, sizeof leg);
    CInPacket in = Incoming(p);
    EXPECT_EQ(page->OnPacket(kResultMatchReport, in), 1) << "80 is consumed";
    auto* leg1 = page->GetChild<CResultHomenawayscore>(kHomeAwayFirstLeg);
    ASSERT_NE(leg1, nullptr);
    EXPECT_TRUE(leg1->IsVisible());
    EXPECT_FALSE(page->GetChildByIndex(kHomeAwaySecondLeg)->IsVisible());
    EXPECT_FALSE(page->GetChildByIndex(kHomeAwayWinner)->IsVisible());
    EXPECT_EQ(Text(page, kHomeAwayFirstUser), u"홈유저");
    EXPECT_EQ(Text(leg1, 0), u"제 1경기");
    EXPECT_EQ(Text(leg1, 2), u"서울");
    EXPECT_EQ(Text(leg1, 4), u"2");
    EXPECT_EQ(Text(leg1, 9), u"1");
    EXPECT_FALSE(leg1->GetChildByIndex(5)->IsVisible()) << "no shoot-out hides both texts";
    EXPECT_FALSE(leg1->GetChildByIndex(10)->IsVisible());
    EXPECT_EQ(leg1->GetChildByIndex(6)->GetLastImagePath(), u"result\\home.tga") << "the leg's first user";
    EXPECT_EQ(leg1->GetChildByIndex(11)->GetLastImagePath(), u"result\\away.tga");

    // Both legs: the second reversed (8 at home), 1:1 after 1:1... 2:1 then
    // 2:1 for user 8: level on goals, the second leg's shoot-out decides.
    STwoLegRecord& r = ctx.twoLeg;
    // User 8 is first in the second leg and wins it 2:1 with a shoot-out of 5:4. With the first
    // leg's 2:1 for user 7 both have 3 goals, so the shoot-out has to decide.
    std::uint8_t second[20] = {8, 0, 0, 0, 7, 0, 0, 0, 5, 0, 4, 0, 2, 0, 1, 0};
    std::memcpy(r.second, second, sizeof second);
    // The flag tells that the second leg counts. At 0 the page shows the first leg and no winner.
    r.flag = 1;
    rh.match = EndedMatch(0);
    // The record was changed in the context and not by a message, so the page is asked to read it
    // again.
    page->Refresh();
    auto* leg2 = page->GetChild<CResultHomenawayscore>(kHomeAwaySecondLeg);
    EXPECT_TRUE(leg2->IsVisible());
    EXPECT_EQ(Text(leg2, 0), u"제 2경기");
    EXPECT_EQ(Text(leg2, 2), u"서울") << "the first leg's first user takes the second leg's first column";
    EXPECT_TRUE(leg2->GetChildByIndex(5)->IsVisible());
    EXPECT_EQ(leg2->GetChildByIndex(6)->GetLastImagePath(), u"result\\away.tga") << "user 7 is away in leg 2";
    EXPECT_EQ(leg2->GetChildByIndex(11)->GetLastImagePath(), u"result\\home.tga");
    // The function gives back a serial, and the page turns it into the name shown below.
    EXPECT_EQ(TwoLegWinner(r), 8u);
    EXPECT_TRUE(page->GetChildByIndex(kHomeAwayWinner)->IsVisible());
    EXPECT_EQ(Text(page, kHomeAwayWinner), u"최종승자   원정유저");
    // 47 swaps two slots.
    CSendPacket swap(kResultSlotSwap);
    swap.WriteU8(0);
    swap.WriteU8(5);
    CInPacket sin = Incoming(swap);
    EXPECT_EQ(page->OnPacket(kResultSlotSwap, sin), 0);
    // Users 7 and 8 sat in slots 0 and 5, and the message names these slots, not the users; each
    // takes the other's.
    EXPECT_EQ(ctx.FindUser(7)->slot, 5);
    EXPECT_EQ(ctx.FindUser(8)->slot, 0);
    // The users and the record lie in the shared context and would show up in later tests of the
    // room.
    ctx.RemoveUser(7);
    ctx.RemoveUser(8);
    ctx.twoLeg = {};
    screen->Close();
}

// A negative serial (the computer's -1) comes in the record as its 32 bits
// and still names its user.
TEST_F(results_ScorePage, HomeAndAwayLegOfTheComputer)
{
    rh.roomKind = 5;
    Open(false);
    auto* page = Tabs()->GetChild<CResultHomenaway>(kResultHomeAwayPage);
    ASSERT_NE(page, nullptr);
    CGameContext& ctx = *CGameContext::GetInstance();
    // The computer's serial is -1. In the message it is the same 32 bits read without a sign, so
    // the lookup has to compare it as a signed number of that width.
    USERINFO& u = ctx.AddUser(-1);
    u.name = ZXString<char16_t>(u"COM");
    u.baseTeamId = 21;
    CSendPacket p(kResultMatchReport);
    p.WriteU8(0);
    std::uint8_t leg[20] = {0xFF, 0xFF, 0xFF, 0xFF, 7, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    p.WriteBytes(leg, sizeof leg);
    CInPacket in = Incoming(p);
    EXPECT_EQ(page->OnPacket(kResultMatchReport, in), 1);
    EXPECT_EQ(Text(page, kHomeAwayFirstUser), u"COM");
    ctx.RemoveUser(-1);
    ctx.twoLeg = {};
    screen->Close();
}

// ------------------------------------------------------------ team record

TEST(results_TeamRecord, ZoneSharesCrestsRowsAndGauges)
{
    struct Zone {
        int v1, v2;
        bool first;
        std::pair<int, int> shares;
    };
    // One side's share is cut to a whole number and the other takes the rest up to 100. For 1 and
    // 2 that gives 33 and 67 when the first is cut, and 34 and 66 when the second is. With nothing
    // on either side both are 0 and nothing is divided.
    for (Zone z : {Zone {1, 2, true, {33, 67}}, Zone {1, 2, false, {34, 66}}, Zone {0, 5, true, {0, 100}},
                   Zone {0, 5, false, {0, 100}}, Zone {0, 0, true, {0, 0}}})
        EXPECT_EQ(ZoneShares(z.v1, z.v2, z.first), z.shares) << z.v1 << "/" << z.v2 << " " << z.first;
    // Numbers above 950000 are user-made teams, whose crest is 950000 less the crest number.
    // 950000 itself is not one of them, and the last argument keeps the number as it is.
    EXPECT_EQ(CrestValue(950001, 7, false), 949993);
    EXPECT_EQ(CrestValue(950000, 7, false), 950000);
    EXPECT_EQ(CrestValue(950001, 7, true), 950001);
    // Without attempts the share is 0 instead of a division by zero. Two of three give 66, as the
    // rest is cut off.
    EXPECT_EQ(GaugeShare(5, 0), 0);
    EXPECT_EQ(GaugeShare(2, 3), 66);
    EXPECT_EQ(StatHeaderFontSize(10, 2), 22);
    EXPECT_EQ(StatHeaderFontSize(100, 0), 18);
    EXPECT_EQ(StatHeaderFontSize(9, 9), 24);

    SMatchResultRecord r;
    // Level values are there on purpose: the colours have to settle a tie too. For goals it goes
    // to the first side in red, for fouls to the second side in blue.
    r.teams[0].stats[kStatGoals] = r.teams[1].stats[kStatGoals] = 2;
    r.teams[0].stats[kStatFouls] = r.teams[1].stats[kStatFouls] = 3;
    r.teams[0].stats[kStatShots] = 9;
    r.teams[1].stats[kStatShots] = 4;
    // Penalties: flag bit 2; the side equal to the record's flag is the
    // second team's.
    r.d = 1;
    for (std::uint8_t flags : {4 | 1, 4, 4, 0}) {
        std::array<std::uint8_t, 28> g {};
        g[0] = flags;
        r.goals.push_back(g);
    }
    auto rows = TeamStatRows(r);
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows[0].first, u"<font color=red>2</font>");
    EXPECT_EQ(rows[0].second, u"<font color=darkgray>2</font>");
    EXPECT_EQ(rows[1].first, u"<font color=red>9</font>");
    EXPECT_EQ(rows[1].second, u"<font color=darkgray>4</font>");
    // Three of the four entries have the penalty bit. One of them carries the side flag of the
    // second team, so the count is 2 against 1, and the last entry is no penalty at all.
    EXPECT_EQ(rows[3].first, u"<font color=red>2</font>");
    EXPECT_EQ(rows[3].second, u"<font color=darkgray>1</font>");
    EXPECT_EQ(rows[6].name, u"파울");
    EXPECT_EQ(rows[6].first, u"<font color=darkgray>3</font>");
    EXPECT_EQ(rows[6].second, u"<font color=blue>3</font>");
}

// Each row's name and the block value it shows: distinct values 100 + i
// in every slot i of the first block.
TEST(results_TeamRecord, EveryStatisticRowsNameAndValue)
{
    SMatchResultRecord r;
    for (int i = 0; i < 25; ++i)
        r.teams[0].stats[i] = 100 + i;
    const std::vector<SResultTeamRecordStatInfo> rows = TeamStatRows(r);
    ASSERT_EQ(rows.size(), 10u);
    // The slot can be read from the value, 104 being slot 4. Penalties are the exception: they are
    // counted from the list of goals, which is empty here, and so give 0.
    struct Row {
        char16_t const* name;
        int value;
    } const expected[] = {{u"득점", 104},   {u"슛 시도", 102}, {u"유효 슛", 103},  {u"패널티킥", 0},  {u"코너킥", 100},
                          {u"세이브", 113}, {u"파울", 107},    {u"옐로카드", 108}, {u"레드카드", 109}, {u"오프사이드", 101}};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].name, expected[i].name) << i;
        const std::u16string colour = i < 6 ? u"red" : u"blue";
        const std::u16string value = std::u16string(u"<font color=") + (expected[i].value ? colour : u"red") + u">" +
                                     platform::Utf8ToUtf16(std::to_string(expected[i].value)) + u"</font>";
        EXPECT_EQ(rows[i].first, value) << i;
    }
}

class results_TeamRecordPage : public results_ScorePage {
protected:
    CResultTeamRecord* Page() { return Tabs()->GetChild<CResultTeamRecord>(kResultTeamRecordPage); }
    void Send(SMatchResultRecord const& r)
    {
        CSendPacket p(kMatchRecordMessage);
        // The body ends after the record. The pages of the team record need nothing further, while
        // the evaluation field would ask for the ratings.
        WriteRecordWithoutRatings(p, r);
        CInPacket in = Incoming(p);
        pm->DispatchPacket(kMatchRecordMessage, in, nullptr);
    }
    static std::array<std::uint8_t, 12> Card(bool side, bool red, std::uint32_t player, std::uint16_t time)
    {
        std::array<std::uint8_t, 12> c {};
        // An entry has 12 bytes: bit 0 of the first is the side and bit 1 the red card, the player
        // is at byte 4 and the time in seconds at byte 8. The numbers are copied byte by byte, so
        // no alignment is needed.
        c[0] = static_cast<std::uint8_t>((side ? 1 : 0) | (red ? 2 : 0));
        std::memcpy(&c[4], &player, 4);
        std::memcpy(&c[8], &time, 2);
        return c;
    }
};

TEST_F(results_TeamRecordPage, EventsFilterAndPageTogether)
{
    Open(false);
    ASSERT_NE(Page(), nullptr);
    auto* events = Page()->GetChild<CResultTeamRecordEvent>(kTeamRecordEvent);
    ASSERT_NE(events, nullptr);
    auto* first = events->GetChild<CResultTeamRecordEventList>(0);
    auto* second = events->GetChild<CResultTeamRecordEventList>(1);
    ASSERT_TRUE(first && second);
    SMatchResultRecord r;
    // Side 1 is the record's side flag: the second team's.
    r.d = 1;
    // Six cards and a substitution of the first team (a card at 0 s, not
    // shown), a card of the second.
    for (std::uint16_t t : {0, 600, 1200, 1800, 2400, 3000})
        r.cards.push_back(Card(false, t == 1200, 0, t));
    // A substitution has another layout than a card: its time is 4 bytes wide and stands at the
    // very start.
    std::array<std::uint8_t, 12> sub {};
    const std::uint32_t time = 3600;
    std::memcpy(&sub[0], &time, 4);
    r.substitutions.push_back(sub);
    r.cards.push_back(Card(true, false, 0, 60));
    Send(r);
    // The list is filled from the message before the page is shown, so opening the tab must not
    // lose what has arrived.
    Tabs()->ShowTab(kResultTeamRecordPage);
    EXPECT_EQ(first->ItemCount(), 8) << "six cards and the two rows of a substitution";
    EXPECT_EQ(second->ItemCount(), 1);
    EXPECT_EQ(first->Items()[0]->time, 0);
    EXPECT_FALSE(first->GetChildByIndex(0)->IsVisible()) << "an event at 0 s is not shown";
    EXPECT_EQ(events->PageText(), u"1/2");
    // The paging buttons are children of child 3, hence a path of two numbers.
    ZRef<CPaneID> next = CPaneID::Make({3, 1});
    events->OnChildBtnClicked(next.get(), 0);
    EXPECT_EQ(events->PageText(), u"2/2");
    // Both lists turn their pages together, so the shorter one has nothing to show on page 2 and
    // is hidden as a whole.
    EXPECT_TRUE(first->IsVisible());
    EXPECT_FALSE(second->IsVisible()) << "the list on the earlier page is hidden";
    // "카드" lists yellow and red cards only.
    events->Fill(2);
    EXPECT_EQ(first->ItemCount(), 6);
    events->Fill(3);
    EXPECT_EQ(first->ItemCount(), 2);
    EXPECT_EQ(first->Items()[0]->note, u"(out)");
    EXPECT_EQ(first->Items()[1]->note, u"(in)");
    events->Fill(1);
    // None of the entries is a goal, so this filter leaves the list empty and does not keep the
    // rows of the last one.
    EXPECT_EQ(first->ItemCount(), 0);
    screen->Close();
}

// Events at one second keep the record's order: goals, cards, each
// substitution's "(out)" before its "(in)", then the fourth kind; earlier
// times first. Enough rows at one time that an unstable sort would mix them.
TEST(results_TeamRecordEvents, EqualTimesKeepTheRecordsOrder)
{
    SMatchResultRecord r;
    r.d = 1;  // the entries below are the first team's (side 0)
    auto put32 = [](std::uint8_t* at, std::uint32_t v) { std::memcpy(at, &v, 4); };
    auto put16 = [](std::uint8_t* at, std::uint16_t v) { std::memcpy(at, &v, 2); };
    std::vector<std::pair<int, std::u16string>> expect;  // kind, note
    // One array is used for several goals. Each push stores a copy, so changing it afterwards does
    // not touch the entries already in the record.
    std::array<std::uint8_t, 28> goal {};
    put16(&goal[8], 900);
    r.goals.push_back(goal);
    goal[0] = 2;  // an own goal
    r.goals.push_back(goal);
    std::array<std::uint8_t, 12> card {};
    put16(&card[8], 900);
    card[0] = 2;  // red
    r.cards.push_back(card);
    // Twenty substitutions make forty rows at one time, each with an order of its own inside the
    // pair.
    for (std::uint32_t i = 0; i < 20; ++i) {
        std::array<std::uint8_t, 12> sub {};
        put32(&sub[0], 900);
        put32(&sub[4], 100 + i);  // on
        put32(&sub[8], 200 + i);  // off
        r.substitutions.push_back(sub);
    }
    std::array<std::uint8_t, 8> other {};
    put16(&other[2], 900);
    r.otherEvents.push_back(other);
    put16(&goal[8], 30);  // a goal before all of them
    goal[0] = 0;
    r.goals.push_back(goal);
    // This first row is the goal at 30 s, which was added to the record last. Rows are sorted by
    // time first, and the order of the record counts only among equal times.
    expect.push_back({0, u""});
    expect.push_back({0, u""});
    expect.push_back({0, u"(og)"});
    expect.push_back({2, u""});
    for (int i = 0; i < 20; ++i) {
        expect.push_back({3, u"(out)"});
        expect.push_back({3, u"(in)"});
    }
    expect.push_back({4, u""});
    std::vector<SResultTeamRecordEventInfo> first, second;
    TeamEventRows(r, first, second);
    EXPECT_TRUE(second.empty());
    // The sizes must agree before the loop, which goes by the length of one list and reads the
    // other at the same index.
    ASSERT_EQ(first.size(), expect.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].kind, expect[i].first) << "row " << i;
        EXPECT_EQ(first[i].note, expect[i].second) << "row " << i;
        EXPECT_EQ(first[i].time, i == 0 ? 30 : 900) << "row " << i;
    }
}

// The room match row on a layout fixture: its two rows come from the
// creators the rooms set, plain inner controls until they do.
class results_RoomMatchItem : public GraphSuite {
protected:
    void SetUp() override
    {
        // The two layouts are held in memory under the paths that the loader asks for, so the test
        // does not depend on the sample data.
        region = std::make_unique<TextTestRegion>(
            "korea", std::map<std::string, std::string> {
                         {"xml/_roommatch.xml", "<pane><inr sel=0 pane=_row x=0 y=0 visible=1/>"
                                                "<inr sel=0 pane=_row x=0 y=30 visible=1/></pane>"},
                         {"xml/_row.xml", "<pane><cst x=0 y=0 width=200 height=24/></pane>"}});
        ASSERT_TRUE(CPaneMan::GetInstance()->CreateRoot());
    }
    void TearDown() override
    {
        // The creators are static members and would otherwise make these test types in every later
        // layout.
        CRoomMatchItem::SetWorldCupPvpRowCreator(nullptr);
        CRoomMatchItem::SetSuperTournamentRowCreator(nullptr);
        DeletePaneSingletons();
        region.reset();
    }
    ZRef<CRoomMatchItem> Load()
    {
        ZRef<CRoomMatchItem> item = new CRoomMatchItem();
        // The item is built from a tag just as a room's layout has it, and its own layout then
        // brings in the two rows.
        CMarkup m(u"<inr sel=0 pane=_roommatch x=0 y=0 visible=1/>");
        EXPECT_TRUE(m.FindElem());
        EXPECT_EQ(item->LoadFromXml(m, CPaneMan::GetInstance()->GetRoot()), 1);
        return item;
    }
    // Two empty types that differ in nothing but their type, which is all the test needs to tell
    // which creator made a row.
    struct WorldCupRow : CInrCtrl {};
    struct TournamentRow : CInrCtrl {};
    std::unique_ptr<TextTestRegion> region;
};

TEST_F(results_RoomMatchItem, ItsRowsComeFromTheRoomsCreators)
{
    ZRef<CRoomMatchItem> plain = Load();
    ASSERT_EQ(plain->Children().size(), 2u);
    for (int i : {CRoomMatchItem::kWorldCupPvpRow, CRoomMatchItem::kSuperTournamentRow}) {
        CPane* row = plain->GetChildByIndex(i);
        ASSERT_NE(row, nullptr) << i;
        // The exact type is compared, because a dynamic cast would accept a derived row as well
        // and not show that a plain control was made.
        EXPECT_EQ(typeid(*row), typeid(CInrCtrl)) << i;
        EXPECT_EQ(row->Children().size(), 1u) << "the row's own layout loaded";
    }
    // The creators are asked while a layout is being loaded, so the item made before keeps its
    // plain rows and a new one has to be loaded.
    CRoomMatchItem::SetWorldCupPvpRowCreator(&NewPane<WorldCupRow>);
    CRoomMatchItem::SetSuperTournamentRowCreator(&NewPane<TournamentRow>);
    ZRef<CRoomMatchItem> item = Load();
    EXPECT_NE(dynamic_cast<WorldCupRow*>(item->GetChildByIndex(CRoomMatchItem::kWorldCupPvpRow)), nullptr);
    EXPECT_NE(dynamic_cast<TournamentRow*>(item->GetChildByIndex(CRoomMatchItem::kSuperTournamentRow)), nullptr);
    // Position and size still come from the layout: the creator only provides the object.
    EXPECT_EQ(item->GetChildByIndex(CRoomMatchItem::kSuperTournamentRow)->GetRect().top, 30);
}

TEST_F(results_TeamRecordPage, ZonesAndStatisticsFrom328)
{
    Open(false);
    auto* field = Page()->GetChild<CResultTeamRecordField>(kTeamRecordField);
    auto* stat = Page()->GetChild<CResultTeamRecordStat>(kTeamRecordStat);
    ASSERT_TRUE(field && stat);
    SMatchResultRecord r;
    // One zone of each kind: 1 against 2 gives 33 and 67, 3 against 1 gives 75 and 25, and 0
    // against 5 gives 0 and 100.
    r.teams[0].stats[kStatAttackZone] = 1;
    r.teams[1].stats[kStatAttackZone] = 2;
    r.teams[0].stats[kStatShots] = 4;
    r.teams[0].stats[kStatShotsOnTarget] = 3;
    r.teams[0].stats[kStatGauges] = 1;
    r.teams[0].stats[23] = 3; // midfield
    r.teams[1].stats[23] = 1;
    r.teams[1].stats[18] = 5; // defence
    Send(r);
    auto* attack = field->GetChild<CResultTeamRecordFieldArea>(4);
    ASSERT_NE(attack, nullptr);
    EXPECT_EQ(Text(attack, 0), u"공격지역");
    EXPECT_EQ(Text(attack, 3), u"33%");
    EXPECT_EQ(Text(attack, 4), u"67%");
    auto* midfield = field->GetChild<CResultTeamRecordFieldArea>(5);
    auto* defence = field->GetChild<CResultTeamRecordFieldArea>(6);
    ASSERT_TRUE(midfield && defence);
    EXPECT_EQ(Text(midfield, 0), u"중앙지역");
    EXPECT_EQ(Text(midfield, 3) + Text(midfield, 4), u"75%25%");
    EXPECT_EQ(Text(defence, 0), u"수비지역");
    EXPECT_EQ(Text(defence, 3) + Text(defence, 4), u"0%100%");
    auto* bar = attack->GetChild<CPrgCtrl>(2);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetPos(), 67) << "the second team's bar moves to its share";
    auto* list = stat->GetChild<CResultTeamRecordStatList>(5);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->ItemCount(), 10);
    // Ten rows of statistics do not fit into the list at once and take two pages.
    EXPECT_EQ(list->GetPageCount(), 2);
    stat->UpdateAll();
    auto* gauge = stat->GetChild<CResultTeamRecordStatGauge>(6);
    ASSERT_NE(gauge, nullptr);
    EXPECT_EQ(Text(gauge, 3), u"슈팅정확도");
    // Three of four shots were on target, which is 75 %. The other side has no shots and shows 0 %
    // and not an error.
    EXPECT_EQ(Text(gauge, 2), u"75%");
    EXPECT_EQ(Text(gauge, 6), u"0%");
    // The user's team is second in the message, so its 10 goals come first. The two-digit score
    // also makes the header use the smaller font.
    Deliver84(21, 20, 2, 10, 0, 0, 1);
    EXPECT_EQ(Text(stat, 0), u"서울");
    EXPECT_EQ(Text(stat, 2), u"10 - 2");
    EXPECT_EQ(stat->GetChild<CTxtCtrl>(2)->GetFontSize(), 22);
    // Kept for the case in which the side with the name flag is not the one in the second column.
    const std::u16string second = Text(stat, 1);
    // After an engine match the header is the engine record's: a side's
    // name only with its name flag; the other keeps message 84's.
    rh.match = EndedMatch(0);
    rh.match->teams[1].overrideTeamName = 1;
    std::strcpy(rh.match->teams[1].displayName, "Away XI");
    rh.match->teams[0].teamStats.numGoals = 3;
    rh.match->teams[1].teamStats.numGoals = 1;
    stat->UpdateAll();
    EXPECT_EQ(Text(stat, 0), u"서울") << "no name flag on the own side";
    EXPECT_EQ(Text(stat, 1), rh.UserTeamIndex() == 0 ? u"Away XI" : second);
    EXPECT_EQ(Text(stat, 2), u"3 - 1");
    screen->Close();
}

// ------------------------------------------------------------ checks against real tools

namespace {

// The output of a command and its exit status.
std::pair<std::string, int> RunCommand(std::string const& command)
{
    std::string out;
    FILE* f = popen(command.c_str(), "r");
    if (!f)
        return {out, -1};
    char buf[4096];
    // The output is read to its end before pclose, which then waits for the command. A command
    // that was ended by a signal has no exit code and is reported as -1.
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;)
        out.append(buf, n);
    const int status = pclose(f);
    return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

std::string Hex(std::vector<std::uint8_t> const& b)
{
    static char const digits[] = "0123456789abcdef";
    std::string s;
    // Lower-case digits, high half first, the form of the hexadecimal text that the goldens use.
    for (std::uint8_t v : b) {
        s += digits[v >> 4];
        s += digits[v & 15];
    }
    return s;
}

std::map<std::string, std::string> PythonGoldens()
{
    // The script prints one name and one hexadecimal text for each body. A failed run makes the
    // check fail with the output and leaves the map empty, so the tests' own size check stops
    // them.
    const auto [out, status] =
        RunCommand("/usr/bin/python3 " + (TestSourceDir() / "client/screens/results/result_goldens.py").string());
    EXPECT_EQ(status, 0) << out;
    std::map<std::string, std::string> goldens;
    std::istringstream lines(out);
    for (std::string name, hex; lines >> name >> hex;)
        goldens[name] = hex;
    return goldens;
}

}  // namespace

// Python's struct, apart from the client, encodes the bodies: the client's
// writers give these bytes and its reader decodes the record.
TEST_F(results_Screen, GoldenBodiesFromPythonStruct)
{
    auto goldens = PythonGoldens();
    // The count is checked first: looking up a name that is not there would add an empty entry and
    // hide the true reason.
    ASSERT_EQ(goldens.size(), 6u);

    rh.online = true;
    rh.match = std::make_unique<Tarn::CParMatch>();
    Tarn::CParMatch& m = *rh.match;
    m.mGameType = 3;
    m.mMatchImportance = 1;
    struct Side {
        int league, team, country, goals, shotsOn, shots;
    };
    // The two sides differ in almost every value, so that numbers written in the wrong order give
    // other bytes.
    const Side sides[2] = {{1, 20, 82, 2, 5, 9}, {1, 21, 83, 1, 3, 4}};
    for (int t = 0; t < 2; ++t) {
        m.teams[t].leagueId = sides[t].league;
        m.teams[t].dbId = sides[t].team;
        m.teams[t].countryID = sides[t].country;
        m.teams[t].teamStats.numGoals = sides[t].goals;
        m.teams[t].teamStats.numShotsOnGoal = sides[t].shotsOn;
        m.teams[t].teamStats.numShotAttempts = sides[t].shots;
    }
    Open(true);
    screen->SendMatchResult(0, 5);
    // Compared as text, a difference shows both bodies in the test's output.
    EXPECT_EQ(Hex(LastBody(kResultMatchReport)), goldens["80"]);

    SMatchResultRecord battle;
    battle.teams[0].teamId = 30;
    battle.teams[1].teamId = 31;
    // The structured list gives shots, shots on target and goals of both sides; everything else in
    // the record stays 0, as in the body that the script makes.
    for (auto [t, shots, on, goals] : {std::tuple {0, 7, 4, 3}, std::tuple {1, 5, 2, 3}}) {
        battle.teams[t].stats[2] = shots;
        battle.teams[t].stats[3] = on;
        battle.teams[t].stats[kStatGoals] = goals;
    }
    SendSimulatedResult(screen.get(), battle, 9, 1, 2);
    EXPECT_EQ(Hex(LastBody(kResultBattleReport)), goldens["73"]);

    // 328 with negative goals, statistic 16 and checked player values: the
    // reader raises them to 0; the writer gives back the raised record.
    CSendPacket p(kMatchRecordMessage);
    // The server's body comes from the script, so the reader is tested against a layout that was
    // written down apart from the client's writer.
    const auto body = HexBytes(goldens["328"]);
    p.WriteBytes(body.data(), static_cast<std::uint32_t>(body.size()));
    CInPacket in = Incoming(p);
    SEvaluationData data;
    ReadEvaluationData(in, data);
    EXPECT_EQ(data.record.a, 11u);
    EXPECT_EQ(data.record.d, 1);
    EXPECT_EQ(data.record.teams[0].stats[kStatGoals], 0);
    EXPECT_EQ(data.record.teams[0].stats[kStatShootOut], 0);
    EXPECT_EQ(data.record.teams[0].stats[7], -5) << "fouls are not raised";
    ASSERT_EQ(data.record.teams[0].players.size(), 1u);
    std::int32_t kept = 0;
    // A player's entry is an array of bytes, and the value at byte 28 is copied out of it because
    // it cannot be read in place as a number without regard to alignment.
    std::memcpy(&kept, &data.record.teams[0].players[0][28], 4);
    EXPECT_EQ(kept, -7) << "an unchecked value of a player entry is kept";
    EXPECT_EQ(data.average, 6.5f);
    EXPECT_EQ(data.previous, 6.25f);
    EXPECT_EQ(data.opponent, 5.75f);
    ASSERT_EQ(data.mine.size(), 1u);
    EXPECT_EQ(data.mine[0].playerId, 1001u);
    EXPECT_EQ(data.mine[0].position, 3);
    EXPECT_EQ(data.mine[0].rating, 7.5f);
    EXPECT_EQ(data.mine[0].best, 1u);
    // The raised record is written back and must equal a golden of its own. The body that was
    // received still holds the negative numbers and would not match.
    CSendPacket back(kMatchRecordMessage);
    WriteMatchResultRecord(back, data.record);
    CInPacket backIn = Incoming(back);
    std::vector<std::uint8_t> written(backIn.GetData() + backIn.GetReadPos(),
                                      backIn.GetData() + backIn.GetReceivedLength());
    EXPECT_EQ(Hex(written), goldens["328record"]);
    // The events decode as the team record pages read them.
    std::vector<SResultTeamRecordEventInfo> first, second;
    TeamEventRows(data.record, first, second);
    // The events of both sides together, so that none is lost whichever side the flag gives them
    // to.
    ASSERT_EQ(first.size() + second.size(), 6u);
    // The goal and the substitution at 2700 s: the goal, then "(out)", then
    // "(in)", after the goal at 1234 s and before the event at 3000 s.
    auto const& side = data.record.d != 0 ? second : first;
    std::vector<std::pair<int, std::u16string>> order;
    for (auto const& e : side)
        order.push_back({e.time, e.note});
    const std::vector<std::pair<int, std::u16string>> expectOrder = {
        {1234, u""}, {2700, u""}, {2700, u"(out)"}, {2700, u"(in)"}, {3000, u""}};
    EXPECT_EQ(order, expectOrder);

    // The settlement (137) reads whole, in nations 1 and 6 with one byte
    // more; the other body is then a byte short or long.
    for (auto [name, nation, reads] : {std::tuple {"137", 0, true}, std::tuple {"137n1", 1, true},
                                       std::tuple {"137", 6, false}, std::tuple {"137n1", 0, false}}) {
        SCOPED_TRACE(testing::Message() << name << " in nation " << nation);
        CSendPacket sp(kResultRewardMessage);
        const auto sb = HexBytes(goldens[name]);
        sp.WriteBytes(sb.data(), static_cast<std::uint32_t>(sb.size()));
        CInPacket sin = Incoming(sp);
        SRewardSettlement got;
        // Each body is also read under the other kind of nation. The reader then asks for a byte
        // that is not there and throws, or it stops one byte early and leaves that byte unread.
        if (!reads) {
            if (nation == 6) {
                EXPECT_THROW(ReadRewardSettlement(sin, nation, got), ZException);
            } else {
                ReadRewardSettlement(sin, nation, got);
                EXPECT_LT(sin.GetReadPos(), sin.GetReceivedLength()) << "a byte left over";
            }
            continue;
        }
        ReadRewardSettlement(sin, nation, got);
        EXPECT_EQ(sin.GetReadPos(), sin.GetReceivedLength());
        ASSERT_EQ(got.growth.size(), 2u);
        // The second growth entry proves that the reader steps over whole entries of three
        // numbers.
        EXPECT_EQ(got.growth[1], (SRewardGrowth {4, 5, 6}));
        EXPECT_EQ(got.block[0], 100);
        EXPECT_EQ(got.block[3], -40);
        EXPECT_EQ(got.block[28], 128);
        EXPECT_EQ(got.gp, 1234567u);
        EXPECT_TRUE(got.star);
        EXPECT_EQ(got.managerItem, kRewardExpX2Item);
        EXPECT_TRUE(got.worldTour);
        EXPECT_TRUE(got.clearScore);
    }
    screen->Close();
}

// The free space the movie save measures (statvfs behind the platform's
// free-space call) is what coreutils df reports, on a tmpfs of its own when
// one can be mounted, else on the temporary folder.
TEST(results_Movie, FreeSpaceMatchesDf)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("ob2results-df-" + std::to_string(getpid()));
    fs::create_directories(dir);
    // Mounting needs rights that a test run may not have. The exit status tells whether it worked,
    // and the exact size is checked just when it did.
    const bool mounted = RunCommand("mount -t tmpfs -o size=9m tmpfs '" + dir.string() + "' 2>/dev/null").second == 0;
    IMovieSaveHost host;
    auto df = [&] {
        // The tool prints a heading first, so the last line is taken; the block size of 1 makes it
        // report bytes.
        const auto [out, status] = RunCommand("df -B1 --output=avail '" + dir.string() + "' | tail -n 1");
        EXPECT_EQ(status, 0);
        return std::stoull(out);
    };
    auto check = [&] {
        // Another writer may change the figure between the two reads:
        // compared once df reads the same twice around it.
        for (int tries = 0; tries < 20; ++tries) {
            const std::uint64_t before = df();
            // The file is never made. The measuring has to work for the name of a movie that does
            // not exist yet, by way of the folder that it will lie in.
            const std::uint64_t measured = host.FreeBytes(dir / "match.rpl");
            if (df() == before) {
                EXPECT_EQ(measured, before);
                return measured;
            }
        }
        // After twenty tries without two equal readings the test fails openly, since returning a
        // number that was not compared would hide it.
        ADD_FAILURE() << "df never read the same twice";
        return std::uint64_t {0};
    };
    const std::uint64_t empty = check();
    EXPECT_GT(empty, 0u);
    if (mounted) {
        EXPECT_EQ(empty, 9u * 1024 * 1024);
        std::ofstream(dir / "filler.bin", std::ios::binary) << std::string(2 * 1024 * 1024, 'x');
        // The file is a whole number of memory pages long, so on the tmpfs exactly its size is
        // missing from the free space.
        EXPECT_EQ(check(), empty - 2u * 1024 * 1024);
        RunCommand("umount '" + dir.string() + "'");
    }
    // Clearing up may fail without consequences for the test, so the error goes into a variable
    // instead of being thrown.
    std::error_code ec;
    fs::remove_all(dir, ec);
}

// Every layout of the result screen is well formed to xmllint and carries
// the UTF-8 mark (without it the Korean texts are read in the local code
// page).
TEST(results_Layouts, WellFormedToXmllintWithTheUtf8Mark)
{
    namespace fs = std::filesystem;
    int files = 0;
    for (auto const& e : fs::directory_iterator(TestSourceDir() / "data/sample/xml")) {
        const std::string name = e.path().filename().string();
        // Three beginnings of names cover the layouts of the result, co-op and winner screens; the
        // other layouts in the folder are passed over.
        if (name.rfind("_result", 0) != 0 && name.rfind("_coop", 0) != 0 &&
            name.rfind("_supertournamentwinner", 0) != 0)
            continue;
        ++files;
        const auto [out, status] = RunCommand("xmllint --noout '" + e.path().string() + "' 2>&1");
        EXPECT_EQ(status, 0) << name << ": " << out;
        std::ifstream in(e.path(), std::ios::binary);
        char mark[3] = {};
        in.read(mark, 3);
        // The file is opened in binary, so the three bytes of the mark are compared as they are on
        // the disk.
        EXPECT_EQ(std::string(mark, 3), "\xEF\xBB\xBF") << name;
    }
    // An empty or renamed folder would make the loop pass without checking a single file, so a
    // least number is asked for.
    EXPECT_GE(files, 30);
}

// ------------------------------------------------------------ co-op pane

namespace {

SCoopInfo CoopRun(std::vector<std::uint8_t> results, std::uint8_t current)
{
    SCoopInfo info;
    info.current = current;
    std::uint32_t team = 40;
    for (std::uint8_t r : results) {
        SCoopInfo::Entry e;
        e.teamId = team++;
        // Own and opponent scores of the two halves of a match.
        e.values[0] = 1;
        // The halves of a match are added: for a win the own score is 1 + 1 and the other 0 + 1,
        // so 2:1, and for a loss 1 + 0 against 1 + 2, so 1:3.
        e.values[1] = r == 0 ? 0 : 1;
        e.values[2] = r == 0 ? 1 : 0;
        e.values[3] = r == 1 ? 2 : 1;
        // The result is stored as given: 0 won, 1 lost, 2 drawn and 3 not played yet.
        e.flag = r;
        info.entries.push_back(e);
    }
    info.values = {7};
    return info;
}

std::vector<int> States(std::vector<SCoopSchedule> const& rows)
{
    // Takes just the state out of each row, so that a whole schedule can be compared as a short
    // list of numbers.
    std::vector<int> s;
    for (auto const& r : rows)
        s.push_back(r.status);
    return s;
}

}  // namespace

TEST(results_Coop, ScheduleRowStatesAndTexts)
{
    struct Case {
        char const* name;
        std::vector<std::uint8_t> results;
        std::uint8_t current;
        std::vector<int> states;
    };
    // A row's state is 0 when it was won, 1 for the next match, 2 for a later one, 3 for the lost
    // one and 4 for those after a loss. Runs of three, four and five matches are drawn; with two
    // or six there are no rows.
    for (Case const& c : {Case {"run of four, next is the third", {0, 0, 3, 3}, 2, {0, 0, 1, 2}},
                          Case {"a loss ends the run", {0, 1, 3}, 2, {0, 3, 4}},
                          Case {"two matches are no run", {0, 3}, 1, {}},
                          Case {"six neither", {0, 0, 0, 0, 0, 3}, 5, {}}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(States(CoopScheduleRows(CoopRun(c.results, c.current), false)), c.states);
    }
    auto rows = CoopScheduleRows(CoopRun({0, 1, 2, 3}, 3), false);
    EXPECT_EQ(CoopRowText(rows[0]), u"WIN 2:1");
    EXPECT_EQ(CoopRowText(rows[1]), u"LOSE 1:3");
    // The helper makes 1:2 of a draw, so both scores are set by hand here for the text to be a
    // true draw.
    rows[2].score1 = rows[2].score2 = 2;
    EXPECT_EQ(CoopRowText(rows[2]), u"DRAW 2:2");
    EXPECT_EQ(CoopRowText(rows[3]), u"") << "out after a loss";
    EXPECT_EQ(CoopRowText(CoopScheduleRows(CoopRun({0, 3, 3}, 1), false)[1]), u"Next Match");
}

TEST_F(results_ScorePage, CoopPaneShowsTheScheduleOnceAndTheRoomsUsers)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    auto [coop, schedule, list] = OpenCoop();
    ASSERT_NE(list, nullptr);
    ctx.coopInfo = CoopRun({0, 0, 3, 3}, 2);
    // The title names the run's area (its game id) at the initial update.
    ctx.coopInfo.league = 5;
    // Run again by hand, because the context's block was filled after the screen had been opened.
    coop->OnInitialUpdate();
    EXPECT_EQ(Text(coop, 0), u"북아메리카");
    ctx.coopInfo.league = 2;
    coop->OnInitialUpdate();
    EXPECT_EQ(Text(coop, 0), u"유럽 C");
    // True means that something was drawn. The pane compares the block with the last one it drew,
    // which makes repeated calls cheap and leaves running animations alone.
    EXPECT_TRUE(schedule->Refresh());
    EXPECT_FALSE(schedule->Refresh()) << "the same block redraws nothing";
    ASSERT_EQ(list->ItemCount(), 4);
    // Rows at the places of a run of four; the arrow into the next match
    // is highlighted, the one after it shown.
    EXPECT_EQ(list->GetChildByIndex(1)->GetRect().left - list->GetChildByIndex(0)->GetRect().left, 130);
    EXPECT_FALSE(list->GetChildByIndex(4)->IsVisible());
    // The arrows are children of the schedule and not of its list: child 2 leads into the next
    // match and child 3 into the one after it.
    auto* into = schedule->GetChild<CImgCtrl>(2);
    auto* after = schedule->GetChild<CImgCtrl>(3);
    ASSERT_TRUE(into && after);
    EXPECT_TRUE(into->IsVisible());
    EXPECT_EQ(into->GetState(), 1);
    EXPECT_TRUE(after->IsVisible());
    EXPECT_EQ(after->GetState(), 0);
    auto* row0 = list->GetChildByIndex(0);
    EXPECT_EQ(Text(row0, 6), u"WIN 2:1");
    EXPECT_EQ(Text(list->GetChildByIndex(2), 6), u"Next Match");
    // A schedule whose count differs redraws; its rows are not "changed".
    ctx.coopInfo = CoopRun({0, 1, 3}, 2);
    // Three entries instead of four change the number of rows, so the whole schedule is laid out
    // afresh and no row is marked as changed.
    EXPECT_TRUE(schedule->Refresh());
    EXPECT_EQ(list->Items()[0]->flag, 0);
    EXPECT_FALSE(schedule->GetChild<CImgCtrl>(2)->IsVisible()) << "no arrow after a lost match";
    // Three entries in area 2, whose instance game plays four: nothing
    // is drawn.
    ctx.coopInfo = CoopRun({0, 3, 3}, 1);
    ctx.coopInfo.league = 2;
    // The refresh still counts as done, although the entries do not fit the area's number of
    // matches and the list is emptied.
    EXPECT_TRUE(schedule->Refresh());
    EXPECT_EQ(list->ItemCount(), 0);
    EXPECT_FALSE(list->GetChildByIndex(0)->IsVisible() && schedule->GetChild<CImgCtrl>(1)->IsVisible());

    // One button a seated user; 47 swaps two of them.
    for (auto [usn, name, slot] : {std::tuple {7L, u"방장", 0}, std::tuple {8L, u"동료", 1}}) {
        USERINFO& u = ctx.AddUser(usn);
        u.name = ZXString<char16_t>(name);
        u.slot = static_cast<std::uint8_t>(slot);
    }
    // A user's button is child 2 plus his slot: slot 0 is child 2 and slot 1 is child 3. Buttons
    // of empty slots are hidden.
    coop->RefreshUsers();
    auto* b0 = coop->GetChild<CBtnCtrl>(2);
    auto* b1 = coop->GetChild<CBtnCtrl>(3);
    ASSERT_TRUE(b0 && b1);
    EXPECT_TRUE(b0->IsVisible());
    EXPECT_TRUE(b1->IsVisible());
    EXPECT_FALSE(coop->GetChildByIndex(4)->IsVisible());
    EXPECT_EQ(b1->GetText(), u"동료");
    // User 7 is among the block's listed users: his normal look is lit.
    struct Look {
        CBtnCtrl* button;
        BTN_STATE state;
        std::u16string path;
        std::uint32_t color;
    };
    for (Look const& l : {Look {b0, BTN_STATE_NORMAL, u"result\\_id_bg2_c.tga", 0xffffffffu},
                          Look {b1, BTN_STATE_NORMAL, u"result\\_id_bg2.tga", 0xff333333u},
                          Look {b1, BTN_STATE_ROLLOVER, u"result\\_id_bg2_r.tga", 0xffffffffu},
                          Look {b1, BTN_STATE_PRESSED, u"result\\_id_bg2_c.tga", 0xffffffffu},
                          Look {b0, BTN_STATE_DISABLED, u"result\\_id_bg2.tga", 0xff333333u}}) {
        // The looks are read from the button's own data for a state, so the test does not have to
        // bring the mouse over it.
        BTNSTATEDATA* d = l.button->BtnData(l.state);
        ASSERT_NE(d, nullptr) << int(l.state);
        EXPECT_EQ(d->path, l.path) << int(l.state);
        EXPECT_EQ(d->color, l.color) << int(l.state);
    }
    EXPECT_EQ(b0->GetBtnState(), BTN_STATE_NORMAL);
    CSendPacket swap(kCoopSlotSwap);
    swap.WriteU8(1);
    swap.WriteU8(3);
    CInPacket in = Incoming(swap);
    // The user moves from slot 1 to slot 3, so child 3 disappears and child 5 takes his name. The
    // message is consumed here.
    EXPECT_EQ(coop->OnPacket(kCoopSlotSwap, in), 1);
    EXPECT_FALSE(b1->IsVisible());
    EXPECT_TRUE(coop->GetChildByIndex(5)->IsVisible());
    // 48 of a co-op game: the user who left is removed and the buttons
    // follow.
    EXPECT_TRUE(coop->GetChildByIndex(2)->IsVisible());
    Deliver(ob2test::MakeCoopUserLeft(7));
    // The user has to be gone from the context as well; hiding the button alone would bring him
    // back at the next refresh.
    EXPECT_EQ(ctx.FindUser(7), nullptr);
    EXPECT_FALSE(coop->GetChildByIndex(2)->IsVisible());
    // 57 through the screen stores the block and refreshes the pane after
    // 2000 ms.
    Deliver(ob2test::MakeCoopResultInfo(0, 3, 1));
    // The block is in the context at once, while the drawing follows later by a timer, so only the
    // data is checked here.
    EXPECT_EQ(ctx.coopInfo.entries.size(), 3u);
    ctx.RemoveUser(8);
    ctx.coopInfo = {};
    ctx.gameType = 0;
    screen->Close();
}

// When the run moves on, the new next match plays its animation first and
// shows its opponent and mark when the animation's frames (13 ms each)
// are through; a loss turns the later matches into out rows that play
// theirs. A first drawing animates nothing.
TEST_F(results_ScorePage, CoopRowsAnimateTheNextMatchAndTheOutRows)
{
    CGameContext& ctx = *CGameContext::GetInstance();
    auto [coop, schedule, list] = OpenCoop();
    ASSERT_NE(list, nullptr);
    // The list comes from a structured binding, which a lambda could not capture before C++20, so
    // it is given a new name in the capture.
    auto visible = [rows = list](int row, int child) { return rows->GetChildByIndex(row)->GetChildByIndex(child)->IsVisible(); };

    ctx.coopInfo = CoopRun({0, 3, 3}, 1);
    EXPECT_TRUE(schedule->Refresh());
    EXPECT_EQ(Text(list->GetChildByIndex(1), 6), u"Next Match");
    // There is no earlier drawing to compare with, so the next match appears at once with its
    // mark.
    EXPECT_FALSE(visible(1, 4)) << "nothing animates on the first drawing";
    EXPECT_TRUE(visible(1, 3));

    // The timers on a clock of the test's own.
    static int now = 1000;
    CTimerMan::SetClock([] { return now; });
    // The second match is now won and the third has become the next one. Compared with the drawing
    // before, that row changed its state, and this is what starts its animation.
    ctx.coopInfo = CoopRun({0, 0, 3}, 2);
    EXPECT_TRUE(schedule->Refresh());
    auto* next = dynamic_cast<PCoopScheduleListItem*>(list->GetChildByIndex(2));
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(visible(2, 4)) << "the next-match animation plays";
    EXPECT_FALSE(visible(2, 0));
    EXPECT_FALSE(visible(2, 1));
    EXPECT_FALSE(visible(2, 3));
    EXPECT_EQ(Text(next, 6), u"");
    EXPECT_EQ(Text(next, 2), u"");
    EXPECT_EQ(Text(list->GetChildByIndex(1), 6), u"WIN 2:1") << "a played row is drawn at once";
    // The test's layouts give the animation one picture: 13 ms.
    auto* animation = dynamic_cast<CImgCtrl*>(next->GetChildByIndex(4));
    ASSERT_NE(animation, nullptr);
    // The length of the animation is its number of pictures times 13 ms, so the steps of the clock
    // below depend on this count of 1.
    ASSERT_EQ(animation->FrameCount(), 1);
    now += 12;
    CTimerMan::GetInstance()->Tick();
    EXPECT_EQ(Text(next, 6), u"") << "the animation still runs";
    now += 1;
    // The timer of the animation runs out at 13 ms, and the row then draws what it had held back.
    CTimerMan::GetInstance()->Tick();
    CTimerMan::SetClock(nullptr);
    EXPECT_TRUE(visible(2, 0));
    EXPECT_TRUE(visible(2, 1));
    EXPECT_TRUE(visible(2, 3));
    EXPECT_EQ(Text(next, 6), u"Next Match");
    // A refill with the same records leaves the rows as drawn: the
    // animation is not played again.
    list->RefreshItems(1);
    EXPECT_TRUE(visible(2, 0)) << "an unchanged row is not handed its record again";
    EXPECT_EQ(Text(next, 6), u"Next Match");

    // Lost: the row after the loss goes out with its animation.
    ctx.coopInfo = CoopRun({0, 3, 3}, 1);
    // Goes back to an earlier state of the run, so that the change to the lost one can be seen as
    // a step from a known drawing.
    EXPECT_TRUE(schedule->Refresh());
    ctx.coopInfo = CoopRun({0, 1, 3}, 2);
    // The lost row itself is drawn at once. The row after it turns from a later match into an out
    // row, and that is the change that is animated.
    EXPECT_TRUE(schedule->Refresh());
    EXPECT_EQ(Text(list->GetChildByIndex(1), 6), u"LOSE 1:3");
    EXPECT_TRUE(visible(2, 5)) << "the out animation plays";
    EXPECT_FALSE(visible(2, 4));
    EXPECT_FALSE(visible(2, 0));
    EXPECT_FALSE(visible(2, 1));
    EXPECT_EQ(Text(list->GetChildByIndex(2), 6), u"");
    screen->Close();
    ctx.coopInfo = {};
    ctx.gameType = 0;
}

// 54 from the server moves the user back: to the co-op lobby with its fail
// dialog (kind 1), else to the room with the main bar's room-return flag;
// a home-and-away record of the first leg is cleared.
TEST_F(results_Screen, ReturnToTheRoomAndTheMainBar)
{
    Open(true);
    EXPECT_EQ(rh.mainBar, std::vector<bool>({false})) << "hidden after a match";
    // The second byte is the kind: 1 leads back to the co-op lobby and 0 to the waiting room.
    auto deliver54 = [&](std::uint8_t kind) {
        CSendPacket p(kResultLeaveRequest);
        p.WriteU8(0);
        p.WriteU8(kind);
        CInPacket in = Incoming(p);
        return screen->OnPacket(kResultLeaveRequest, in);
    };
    // A record of the first leg is put there, so the test can see that going back to the room
    // wipes it.
    CGameContext::GetInstance()->twoLeg.flag = 1;
    CGameContext::GetInstance()->twoLeg.first[0] = 7;
    EXPECT_EQ(deliver54(1), 1);
    EXPECT_EQ(rh.went.back(), "CCoopPane");
    EXPECT_EQ(rh.coopFails, 1);
    EXPECT_EQ(rh.roomReturns, 0);
    EXPECT_EQ(CGameContext::GetInstance()->twoLeg.first[0], 0);
    EXPECT_EQ(deliver54(0), 1);
    EXPECT_EQ(rh.went.back(), "CWaitingRoomPane");
    EXPECT_EQ(rh.coopFails, 1);
    // The room-return flag belongs to the way into the waiting room and was not set by the co-op
    // return before it.
    EXPECT_EQ(rh.roomReturns, 1);
    // A switch to the co-op lobby that did not happen opens no dialog.
    rh.switches = false;
    // The lobby was asked for but the screen was told that it did not change, so the dialog, which
    // belongs to that lobby, is not opened a second time.
    deliver54(1);
    EXPECT_EQ(rh.coopFails, 1);
    screen->Close();
    rh.mainBar.clear();
    Open(false);
    EXPECT_EQ(rh.mainBar, std::vector<bool>({true}));
    // The player panel lists the squad beside the tabs.
    auto* panel = dynamic_cast<PPlayer*>(screen->GetChildByIndex(kResultPlayerPanelChild));
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->IsVisible());
    EXPECT_NE(panel->List(), nullptr);
    screen->Close();
}

// ------------------------------------------------------------ club league tour panel

namespace {

class CTourClubHost : public IClubModelHost {
public:
    // The id is taken from the first two bytes of the payload, low byte first, and the body is not
    // kept.
    void Send(const CSendPacket& p) override { sent.push_back(p.GetPayload()[0] | p.GetPayload()[1] << 8); }
    std::uint32_t OwnUserNumber() override { return 77; }
    // One record exists, the one the fixture fills in. Any other id reads as not there.
    const FreeData* FindFreeData(std::int32_t id) override { return id == seen.id ? &seen : nullptr; }
    void OpenConquestNotices(bool world) override { notices.push_back(world); }
    std::vector<int> sent;
    std::vector<bool> notices;
    FreeData seen;
};

// The tick counter stands still but for what a test moves it by.
struct FrozenTicks {
    FrozenTicks()
    {
        // Frozen first and then set to 0, so that no real time slips into the offset. The
        // destructor does both in the reverse order, so even a failed test leaves the counter
        // running.
        platform::FreezeTickCountForTesting(true);
        platform::SetTickCountOffsetForTesting(0);
    }
    ~FrozenTicks()
    {
        platform::SetTickCountOffsetForTesting(0);
        platform::FreezeTickCountForTesting(false);
    }
    void Advance(int ms)
    {
        // The platform takes the offset as a whole, so the steps are added up here and the sum is
        // passed on each time.
        offset += static_cast<ULONGLONG>(ms);
        platform::SetTickCountOffsetForTesting(offset);
    }
    ULONGLONG offset = 0;
};

// The timer manager takes a plain function as its clock, so the time that it reads lies in a
// variable outside the fixture.
int g_tourClock = 0;
int TourClock() { return g_tourClock; }

class results_ClubTour : public results_FieldPage {
protected:
    void SetUp() override
    {
        results_FieldPage::SetUp();
        SPermanentDataSetup setup;
        setup.loadThreads = 1;
        data = std::make_unique<COBPermanentData>(std::move(setup));
        OBLeague league;
        league.name = ZXStringW(u"스페인 리그");
        data->m_leagues.SetAt(kLeague, league);
        OBClubLeagueTour stage;
        stage.id = 3;
        // The 1000 points of the stage are the full length of the bar and the second number in the
        // points text. The league must be listed in the stage for these points to be found.
        stage.valueC = 1000;
        stage.leagues.Add(kLeague);
        data->m_clubLeagueTours.AddTail(std::move(stage));
        CClubManager_Client& club = *CClubManager_Client::GetInstance();
        club.SetHost(&clubHost);
        // The host is set before the reset, and the club, the member and the free data follow
        // after it, so that the reset does not wipe them again.
        club.Reset(false, false);
        // The free data that says the conquest level 0 was announced.
        clubHost.seen.id = CClubManager_Client::kConquestFreeData;
        club.SetMyClubId(9);
        Club::SClubMemberInfo me;
        // The same number as the host gives for the user, which is how the model finds his entry
        // among the members.
        me.head[Club::SClubMemberInfo::kUserIdValue] = 77;
        me.SetGrade(2);
        me.SetState(CClubManager_Client::kJoinedState);
        // The member's mark for the last conquest that he has seen. The animation starts when the
        // club's record names another one, so tests use this number for "nothing new" and the next
        // one for a fresh conquest.
        me.tail[1] = kConquered; // the last conquest already seen
        club.SetMyMembers({me});
        rh.gameType = kTourResultGameType;
        rh.match = EndedMatch(0);
    }
    void TearDown() override
    {
        // The clock first, so that no timer runs on the test's time any more. The model loses its
        // host before the fixture that owns it goes away.
        CTimerMan::SetClock(nullptr);
        CClubManager_Client::GetInstance()->Reset(false, false);
        CClubManager_Client::GetInstance()->SetHost(nullptr);
        data.reset();
        results_FieldPage::TearDown();
    }
    // The club's tour record: points of the league, of the last match, and
    // the league last conquered.
    void Tour(std::int32_t current, std::int32_t gained, std::int32_t conquered = kConquered,
              std::int32_t league = kLeague)
    {
        // The record's general fields take a meaning here: the first number is the league, the
        // second its points, the value the league last conquered and the first of the tail the
        // points of the last match.
        Club::SClubRoomInfo room;
        room.first = static_cast<std::uint32_t>(league);
        room.second = static_cast<std::uint32_t>(current);
        room.value = static_cast<std::uint32_t>(conquered);
        room.tail[0] = static_cast<std::uint32_t>(gained);
        CClubManager_Client::GetInstance()->StoreClubRoom(room);
    }
    // The conquest animation begun, the timer clock at 1000 ms.
    void BeginConquest()
    {
        g_tourClock = 1000;
        CTimerMan::SetClock(&TourClock);
        Open(false);
        ASSERT_NE(Panel(), nullptr);
        // One more than the conquest the member has seen, so the next update begins the animation
        // and not the progress.
        Tour(0, 10, kConquered + 1);
        Panel()->UpdateAll();
        ASSERT_TRUE(Shown(kTourConquest));
    }
    // `ms` of real time, then a frame whose timer clock counts `caughtUp`
    // more (what it had still to count).
    void Frame(int ms, int caughtUp = 0)
    {
        // Two clocks are moved. The timers' clock also gets what it had to catch up, while the
        // tick counter gets the real time alone. Both are set before the tick, because the handler
        // compares them.
        g_tourClock += ms + caughtUp;
        ticks.Advance(ms);
        CTimerMan::GetInstance()->Tick();
    }
    // The panel is a child of the evaluation field, so it is looked for there on each call.
    PResultClubLeagueTour* Panel() { return Field()->GetChild<PResultClubLeagueTour>(kEvaluationFieldTourChild); }
    bool Shown(int child) { return Panel()->GetChildByIndex(child)->IsVisible(); }
    std::u16string Text(int child) { return Panel()->GetChild<CTxtCtrl>(child)->GetText(); }
    PANERECT Rect(int child) { return Panel()->GetChildByIndex(child)->GetRect(); }

    static constexpr std::int32_t kLeague = 65, kConquered = 64;
    CTourClubHost clubHost;
    FrozenTicks ticks;
    std::unique_ptr<COBPermanentData> data;
};

TEST(results_ClubTourRules, BonusPoints)
{
    // The points of one match are weighed against the size of the stage, so 40 points in a small
    // stage of 250 bring the same 50 as 10 points in one of 1000.
    EXPECT_EQ(TourBonusPoints(10, 1000), 50);
    EXPECT_EQ(TourBonusPoints(3, 2000), 38); // 38.72…, cut towards zero
    EXPECT_EQ(TourBonusPoints(0, 1000), 0);
    EXPECT_EQ(TourBonusPoints(40, 250), 50);
}

TEST_F(results_ClubTour, WhenThePanelShowsAndWhatItHides)
{
    Open(false);
    ASSERT_NE(Panel(), nullptr);
    struct Case {
        char const* name;
        std::function<void()> set;
        bool shown;
        // Each row starts from the full case with 200 points and 10 gained and takes one condition
        // away; the last one keeps it whole.
        bool progress;
    } const cases[] = {
        {"another kind of match", [this] { rh.gameType = 9; }, false, false},
        {"no match record", [this] { rh.match.reset(); }, false, false},
        {"a league the static data lacks", [this] { Tour(200, 10, kConquered, 66); }, false, false},
        {"no points gained", [this] { Tour(200, 0); }, true, false},
        {"points gained", [this] { Tour(200, 10); }, true, true},
    };
    for (auto const& c : cases) {
        // Hidden by hand before each update, so a panel that is visible afterwards was shown by
        // that update.
        Panel()->Show(0, 0);
        rh.gameType = kTourResultGameType;
        rh.match = EndedMatch(0);
        Tour(200, 10);
        c.set();
        Panel()->UpdateAll();
        EXPECT_EQ(Panel()->IsVisible(), c.shown) << c.name;
        if (!c.shown)
            continue;
        // The parts of the progress go together and the conquest picture is in none of the rows.
        // Without gained points the panel is there but its parts are not.
        for (int i = kTourBar; i <= kTourGained; ++i)
            EXPECT_EQ(Shown(i), c.progress && i != kTourConquest) << c.name << " child " << i;
    }
    // An abnormal end leaves the panel as it was.
    Tour(300, 20);
    rh.match = EndedMatch(3);
    Panel()->UpdateAll();
    // The record already says 20, yet the text still shows 10: after end state 3 the panel must
    // not draw anything new.
    EXPECT_EQ(Text(kTourGained), u"+10pt");
    rh.match = EndedMatch(8);
    // End state 8 counts as a normal end, so now the 20 appear.
    Panel()->UpdateAll();
    EXPECT_EQ(Text(kTourGained), u"+20pt");
}

TEST_F(results_ClubTour, ProgressBelowAndFromHalfTheBar)
{
    Open(false);
    ASSERT_NE(Panel(), nullptr);
    auto* bar = Panel()->GetChild<CPrgCtrl>(kTourBar);
    auto* points = Panel()->GetChild<CTxtCtrl>(kTourPoints);
    auto* marker = Panel()->GetChild<CImgCtrl>(kTourMarker);
    // The rectangles of the layout, read before the first update, from which the marker's expected
    // places are worked out.
    const PANERECT b = Rect(kTourBar);
    const int barWidth = b.right - b.left, markerWidth = Rect(kTourMarker).right - Rect(kTourMarker).left;
    // The gained points ride along with the marker, so their distance from it must stay the same
    // in both forms.
    const int gainedOffset = Rect(kTourGained).left - Rect(kTourMarker).left;

    // 20 % of 1000 and 10 points: the bar runs to 200 + 50 with the bonus lit.
    Tour(200, 10);
    Panel()->UpdateAll();
    EXPECT_EQ(Text(kTourLeague), u"스페인 리그  진행 중");
    EXPECT_EQ(Text(kTourGained), u"+10pt");
    EXPECT_EQ(Text(kTourPoints), u"200/1000");
    EXPECT_EQ(bar->GetMax(), 1000);
    // The 10 gained points are worth 50 in a stage of 1000, so the bar runs to 200 + 50 and the
    // last 50 are lit.
    EXPECT_EQ(bar->GetPos(), 250);
    EXPECT_EQ(bar->GetHighlight(), 50);
    EXPECT_EQ(marker->GetState(), 0);
    // The marker's left edge lies 9 px before the end of the bar's filled part, which is a quarter
    // of the bar's width at 250 of 1000.
    EXPECT_EQ(Rect(kTourMarker).left, b.left + 250 * barWidth / 1000 - 9);
    EXPECT_EQ(Rect(kTourGained).left - Rect(kTourMarker).left, gainedOffset);
    EXPECT_EQ(Rect(kTourPoints).right, b.right);

    // Exactly half: the bar stops at the points, the marker's right edge 9
    // px past the half.
    Tour(500, 10);
    Panel()->UpdateAll();
    // From half the stage on the bar ends at the points themselves: 500 and not 550. The bonus is
    // still lit, and the marker changes to its other picture.
    EXPECT_EQ(bar->GetPos(), 500);
    EXPECT_EQ(bar->GetHighlight(), 50);
    EXPECT_EQ(marker->GetState(), 1);
    EXPECT_EQ(Rect(kTourMarker).left + markerWidth, b.left + barWidth * 50 / 100 + 9);
    EXPECT_EQ(Rect(kTourGained).left - Rect(kTourMarker).left, gainedOffset);
    // The points text changes sides, to the left end of the bar here and to the right end below
    // the half, so that it does not lie under the marker.
    EXPECT_EQ(Rect(kTourPoints).left, b.left);
    (void)points;

    // 49 %: still the lower form.
    Tour(490, 10);
    Panel()->UpdateAll();
    EXPECT_EQ(marker->GetState(), 0);
    // The form is chosen by the 490 points alone. With the bonus the bar reaches 540, past the
    // middle, and still keeps the lower form.
    EXPECT_EQ(bar->GetPos(), 540);
    EXPECT_TRUE(clubHost.sent.empty()) << "no new conquest, nothing to report";
}

TEST_F(results_ClubTour, ConquestAnimationFirstThenTheProgressAndTheNotices)
{
    Open(false);
    ASSERT_NE(Panel(), nullptr);
    Tour(0, 10, kConquered + 1);
    Panel()->UpdateAll();
    EXPECT_TRUE(Shown(kTourConquest));
    for (int i : {kTourBar, kTourLeague, kTourPoints, kTourMarker, kTourGained})
        EXPECT_FALSE(Shown(i)) << i;
    // The conquest has a timer of its own, and until it has run out the server is not told that
    // the user saw it.
    EXPECT_TRUE(CTimerMan::GetInstance()->HasTimer(Panel(), kTimerConquest));
    EXPECT_TRUE(clubHost.sent.empty());
    // Another update while the animation runs keeps it, and its start.
    ticks.Advance(kConquestShowMs - 1);
    // An update comes with every frame. It must neither end the animation nor set its start anew,
    // or the animation would go on for ever.
    Panel()->UpdateAll();
    EXPECT_TRUE(Shown(kTourConquest));

    ticks.Advance(1);
    // The timer is fired by hand after the tick counter has reached the full time; the handler
    // looks at that counter before it ends the animation.
    Panel()->OnTimer(kTimerConquest, 0);
    EXPECT_TRUE(Panel()->ConquestShown());
    EXPECT_FALSE(CTimerMan::GetInstance()->HasTimer(Panel(), kTimerConquest));
    EXPECT_FALSE(Shown(kTourConquest));
    EXPECT_TRUE(Shown(kTourBar));
    EXPECT_EQ(Text(kTourGained), u"+10pt");
    // The message to the server, the notices and the new mark in the member's entry belong
    // together and come once, at the end of the animation.
    EXPECT_EQ(clubHost.sent, std::vector<int>({CClubManager_Client::kConquestSeenMessage}));
    EXPECT_EQ(clubHost.notices, std::vector<bool>({false}));
    EXPECT_EQ(static_cast<std::int32_t>(CClubManager_Client::GetInstance()->MyMember()->TourStamp()), kConquered + 1);
    // Seen once: later updates report nothing more.
    Panel()->UpdateAll();
    // The mark now equals the club's last conquest, so there is nothing new to tell.
    EXPECT_EQ(clubHost.sent.size(), 1u);
}

// The club's tour record again from the server (325 through the
// connection's handler) while the panel is open: the panel is marked, so
// the animation under way gives way to the progress at once and the
// conquest is told by the notices; the animation's timer no longer brings
// it back. Another club's record changes nothing.
TEST_F(results_ClubTour, TheTourRecordAgainShowsTheProgressAndTheNoticesAtOnce)
{
    // As the result screens register the panel's class for the search.
    SetPaneClassTest(EPaneClass::ResultClubLeagueTour, &IsPaneOfClass<PResultClubLeagueTour>);
    // The connection's club handlers with the client's refreshes; what the
    // model sends and opens is kept.
    struct Ui : IClubMessageUi {
        // The calls are passed on to the fixture's host, so the tests can look at one set of logs
        // whichever way the model sent something.
        explicit Ui(CTourClubHost& h) : host(h) {}
        void Send(const CSendPacket& p) override { host.Send(p); }
        std::uint32_t OwnUserNumber() override { return host.OwnUserNumber(); }
        const FreeData* FindFreeData(std::int32_t id) override { return host.FindFreeData(id); }
        void OpenConquestNotices(bool world) override { host.OpenConquestNotices(world); }
        CTourClubHost& host;
    } ui(clubHost);
    SetClubMessageUi(&ui);
    Open(false);
    ASSERT_NE(Panel(), nullptr);
    Tour(0, 10, kConquered + 1);
    Panel()->UpdateAll();
    ASSERT_TRUE(Shown(kTourConquest));
    // Builds the server's record of a club. The tests vary the club, its points and the points
    // gained; the conquest stays the one after that which the member has seen.
    const auto deliver325 = [](std::uint32_t club, std::int32_t current, std::int32_t gained) {
        CSendPacket p(kClubLeagueTourRoomsMessage);
        p.WriteU32(club);
        p.WriteU8(0);
        p.WriteU32(static_cast<std::uint32_t>(kLeague));
        p.WriteU32(static_cast<std::uint32_t>(current));
        for (int i = 0; i < 4 + 4; ++i)
            p.WriteU32(0);
        p.WriteU8(0);
        p.WriteString(u"", 0);
        p.WriteU32(static_cast<std::uint32_t>(kConquered + 1));
        for (int i = 0; i < 8; ++i)
            p.WriteU32(0);
        p.WriteU32(static_cast<std::uint32_t>(gained));
        p.WriteU32(0);
        CInPacket in = Incoming(p);
        EXPECT_EQ(OnClubLeagueTourRooms(in), 0);
    };
    // The user's club is 9. The record of club 10 is read to its end and then ignored.
    deliver325(10, 300, 20);
    EXPECT_TRUE(Shown(kTourConquest)) << "another club's record";
    EXPECT_FALSE(Panel()->ConquestShown());

    deliver325(9, 300, 20);
    // The record for the user's own club ends the animation even though no time has passed, and
    // the new points are the ones shown.
    EXPECT_TRUE(Panel()->ConquestShown());
    EXPECT_FALSE(Shown(kTourConquest));
    for (int i : {kTourBar, kTourLeague, kTourPoints, kTourMarker, kTourGained})
        EXPECT_TRUE(Shown(i)) << i;
    EXPECT_EQ(Text(kTourGained), u"+20pt");
    EXPECT_EQ(Text(kTourPoints), u"300/1000");
    EXPECT_EQ(clubHost.sent, std::vector<int>({CClubManager_Client::kConquestSeenMessage}));
    EXPECT_EQ(clubHost.notices, std::vector<bool>({false}));

    ticks.Advance(kConquestShowMs);
    // The old timer's event arrives late. The panel is past its animation and must neither show it
    // again nor report it twice.
    Panel()->OnTimer(kTimerConquest, 0);
    EXPECT_FALSE(Shown(kTourConquest));
    EXPECT_EQ(clubHost.sent.size(), 1u);
    // The handlers hold a pointer to an object of this test. It is withdrawn, and the fixture's
    // host is put back into the model for the clearing up.
    SetClubMessageUi(nullptr);
    CClubManager_Client::GetInstance()->SetHost(&clubHost);
    SetPaneClassTest(EPaneClass::ResultClubLeagueTour, nullptr);
}

// On the timer clock and the tick counter: the animation stands alone for
// 4000 ms, and only then do the progress and the notices come.
TEST_F(results_ClubTour, TheNoticesComeFourSecondsAfterTheAnimation)
{
    BeginConquest();
    Frame(3999);
    EXPECT_TRUE(Shown(kTourConquest));
    EXPECT_FALSE(Shown(kTourBar));
    EXPECT_TRUE(clubHost.notices.empty());
    // The last of the 4000 ms ends the animation, and the progress and the notices come within the
    // same frame.
    Frame(1);
    EXPECT_FALSE(Shown(kTourConquest));
    EXPECT_TRUE(Shown(kTourBar));
    EXPECT_EQ(clubHost.notices, std::vector<bool>({false}));
}

// The panel starts its animation as the result screen opens after the
// match, before the first frame: that frame's clock then counts the whole
// match at once. The timer it fires is early; the animation still stands
// its four seconds of real time from its start.
TEST_F(results_ClubTour, AFrameClockThatCatchesUpWithTheMatchDoesNotCutTheAnimationShort)
{
    BeginConquest();
    // The timers' clock jumps by 90016 ms and fires the timer at once, while 16 ms have really
    // passed. The handler goes by the tick counter, keeps the picture and leaves a timer set for
    // the rest.
    Frame(16, 90000);
    EXPECT_TRUE(Shown(kTourConquest)) << "16 ms after its start";
    EXPECT_TRUE(clubHost.notices.empty());
    EXPECT_TRUE(CTimerMan::GetInstance()->HasTimer(Panel(), kTimerConquest));
    // 16 ms and these 3983 make 3999, one short of the end.
    Frame(kConquestShowMs - 16 - 1);
    EXPECT_TRUE(Shown(kTourConquest)) << "1 ms before its end";
    Frame(1);
    EXPECT_TRUE(Shown(kTourBar));
    EXPECT_EQ(clubHost.notices, std::vector<bool>({false}));
    EXPECT_FALSE(CTimerMan::GetInstance()->HasTimer(Panel(), kTimerConquest));
}

} // namespace

// The blessing marks: the widget shows with its tier alone, or empty.
class results_WorldTourMarks : public GraphSuite {
protected:
    void SetUp() override
    {
        // Three text controls are enough, for the widget looks at its children by index and not by
        // their type.
        region = std::make_unique<TextTestRegion>(
            "korea", std::map<std::string, std::string> {
                         {"xml/_marks.xml", "<pane><txt x=0 y=0 width=9 height=9 visible=1/><txt x=0 y=0 width=9 "
                                            "height=9 visible=1/><txt x=0 y=0 width=9 height=9 visible=1/></pane>"}});
        ASSERT_TRUE(CPaneMan::GetInstance()->CreateRoot());
    }
    void TearDown() override
    {
        DeletePaneSingletons();
        region.reset();
    }
    std::unique_ptr<TextTestRegion> region;
};

TEST_F(results_WorldTourMarks, ShowTierShowsTheWidgetWithItsTierAlone)
{
    ZRef<PWorldTourRewardUser> marks = new PWorldTourRewardUser();
    ASSERT_EQ(LoadLayout(marks.get(), u"xml\\_marks.xml", CPaneMan::GetInstance()->GetRoot(), 0, -1, 0), 1);
    // Hidden before the loop, so that the first row also shows that setting a tier brings the
    // widget into view.
    marks->Show(0, 0);
    struct Case {
        int tier;
        const char* shown;
    } const cases[] = {{1, "100"}, {2, "010"}, {3, "001"}, {0, "000"}, {4, "000"}};
    // Tier 1 to 3 shows the child one below its number. For 0 and 4 no child fits and all three
    // stay hidden, while the widget itself is still shown.
    for (Case const& c : cases) {
        marks->ShowTier(c.tier);
        // One digit for each mark in order, so "010" reads as the second mark alone and a
        // difference can be seen at once.
        std::string s;
        for (int i = 0; i < 3; ++i)
            s += marks->GetChildByIndex(i)->IsVisible() ? '1' : '0';
        EXPECT_EQ(s, c.shown) << c.tier;
        EXPECT_TRUE(marks->IsVisible()) << c.tier;
    }
}
