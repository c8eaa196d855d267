// The battle game screen's line-up phase and messages: the computer team
// and board it sends, the exchange rules (points, goalkeeper, availability,
// position penalties given back exactly), formation steps, stamina costs,
// the start, F1 and the server's set-up answer.
#include "client/screens/results/battlegamepane.h"

#include "client/bridge/battlecontext.h"
#include "client/bridge/gamecontext.h"
#include "client/core/framework/zutil.h"
#include "client/data/managers/instantteam.h"
#include "client/data/static/permanentdata.h"
#include "client/net/packet.h"
#include "client/screens/league/battlegamepanels.h"
#include "client/screens/league/battlelineup.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/ui/common/screenswitch.h"

#include <cstring>
#include <vector>

namespace {

// Holds side 0's starting team at namespace scope, because TestSide is handed over as a plain
// function and cannot reach the fixture. SetUp fills it anew before each test and TearDown
// releases it.
ZRef<INSTANTTEAM> g_team;
// Stands in for the screen's source of starting teams: side 0 gives g_team, any other value the
// context's Team(1). It returns raw pointers, so g_team has to live as long as this function is
// installed.
INSTANTTEAM* TestSide(int side) { return side == 0 ? g_team.get() : &CBattleGameContext::GetInstance()->Team(1); }

// Gives the player one code as his current place and in every tactic set, and one value for all
// his attributes, so that a test can read a penalty from any single attribute.
ZRef<ZRefCountedDummy<INSTANTPLAYER>> Player(std::uint32_t id, std::int16_t code, float points, int stat)
{
    ZRef<ZRefCountedDummy<INSTANTPLAYER>> p = new ZRefCountedDummy<INSTANTPLAYER>();
    p->value.PlayerId = id;
    p->value.PositionCode = code;
    for (auto& c : p->value.PositionCodes) c = code;
    p->value.PointCost = points;
    for (auto& a : p->value.EffectiveStats.attr) a = static_cast<std::int16_t>(stat);
    return p;
}

// Reads four bytes, lowest first: 5A 2E 01 00 gives 0x12E5A = 77402. The top byte is cast before
// its shift, because shifting an int by 24 could reach the sign bit. Nothing checks the bounds, so
// the body must hold at + 4 bytes.
std::uint32_t U32(std::vector<std::uint8_t> const& b, std::size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// Builds a small world with one league, one computer team, a starting eleven and a bench of three,
// then enters the screen. The tests start after that entry, so the message it sends is already
// recorded and those that count messages afresh clear the list first.
class battlegame_Screen : public LobbySuite {
protected:
    void SetUp() override
    {
        LobbySuite::SetUp();
        COBPermanentData* d = GetPermanentData();
        // The list is kept before it is emptied, so TearDown can put it back. With 77001 as its
        // sole entry the league choice has one possible outcome, which the entry test relies on.
        saved.leagues = d->m_leaguesByCategory[0];
        d->m_leaguesByCategory[0].RemoveAll();
        d->m_leaguesByCategory[0].Add(77001);
        OBLeague& league = d->m_leagues.GetOrAdd(77001);
        league.teams.RemoveAll();
        league.teams.Add(77100);
        OBTeam& team = d->m_teams.GetOrAdd(77100);
        team.squad.RemoveAll();
        // The squad gets ids 77200 to 77215 in rising order; the entry test expects them in the
        // message in that same order.
        for (int i = 0; i < 16; ++i) team.squad.Add(77200 + i);
        for (int f = 1; f <= 3; ++f) d->m_formations.GetOrAdd(f);
        // Counted after the adds, so that it includes them. The formation test uses this number as
        // the last formation.
        formations = static_cast<std::uint32_t>(d->m_formations.GetCount());

        // The starting team: a keeper (code 0) and ten field players, 19.5
        // points on the field; the pool: a keeper and two field players.
        g_team = new INSTANTTEAM();
        // Ten players at 1.95 make 19.5 points and the eleventh costs nothing. That leaves 0.5
        // below the limit of 20, so a bench player's cost decides whether he fits.
        const std::int16_t codes[11] = {0, 2, 4, 6, 8, 12, 14, 16, 26, 28, 30};
        for (int i = 0; i < 11; ++i) {
            const auto id = static_cast<std::uint32_t>(77300 + i);
            // A player has to go into both Players, which finds him by id, and Order, which gives
            // his place in the line-up.
            g_team->Players.GetOrAdd(static_cast<std::int32_t>(id)) = Player(id, codes[i], i == 10 ? 0.0f : 1.95f, 60);
            g_team->Order.Add(static_cast<std::int32_t>(id));
        }
        g_team->TacticSets[0].formationId = 1;
        // The pool belongs to the context singleton, which outlives a test, so earlier players are
        // removed before the bench goes in.
        INSTANTTEAM& pool = CBattleGameContext::GetInstance()->Team(0);
        pool.Players.RemoveAll();
        pool.Order.RemoveAll();
        // The costs are chosen against the 19.5 on the field: 0.5 reaches exactly 20 and passes,
        // 1.0 makes 20.5 and is refused.
        const struct {
            std::uint32_t id;
            std::int16_t code;
            float points;
        } bench[] = {{77400, 0, 0.5f}, {77401, 29, 1.0f}, {77402, 30, 0.5f}};
        for (auto const& b : bench) {
            // Attributes of 3 are lower than a typical penalty here, so the floor at 0 comes into
            // play; the starters' 60 leaves room for a full deduction.
            pool.Players.GetOrAdd(static_cast<std::int32_t>(b.id)) = Player(b.id, b.code, b.points, 3);
            pool.Order.Add(static_cast<std::int32_t>(b.id));
        }
        SetBattleSideTeams(&TestSide);
        // Records each box and answers it at once with the value of answer, which stands for the
        // user pressing OK. The lambda captures the fixture, so it must be removed before the
        // fixture goes.
        SetBattleGameNoticeSink([this](std::u16string const& text, int kind) {
            notices.push_back(text);
            kinds.push_back(kind);
            return answer;
        });
        // A fixed random state makes the draws of the entry the same in each run. It has to be set
        // before the screen is entered, as do the two hooks above.
        SetRandomState(0x2545f491u, 0x9e3779b9u, 0x85ebca6bu);
        screen = SwitchToBattleGamePane();
        ASSERT_NE(screen, nullptr);
    }
    void TearDown() override
    {
        // The hooks go first: one refers to this fixture and the other to g_team, and neither may
        // be called once those are gone.
        SetBattleGameNoticeSink(nullptr);
        SetBattleSideTeams(nullptr);
        COBPermanentData* d = GetPermanentData();
        d->m_leaguesByCategory[0] = saved.leagues;
        d->m_leagues.RemoveKey(77001);
        d->m_teams.RemoveKey(77100);
        g_team = nullptr;
        // Rebuilds the context's teams, so that the bench and the results of exchanges do not
        // reach the next test.
        CBattleGameContext::GetInstance()->CreateTeams();
        screen = nullptr;
        LobbySuite::TearDown();
    }
    // The set-up answer (69) with its two values, no battle values and a
    // board of kinds 0 to 7.
    void AnswerSetUp(std::uint32_t a, std::uint32_t b)
    {
        CSendPacket ok(kBattleSetupReply);
        ok.WriteU32(a);
        ok.WriteU32(b);
        // The number of player records that follow, each an id and 12 bytes of battle values. With
        // 0 the 64 board cells come directly after it.
        ok.WriteU32(0);
        for (int i = 0; i < 64; ++i) ok.WriteU32(static_cast<std::uint32_t>(i % 8));
        CInPacket in = Incoming(ok);
        screen->OnPacket(kBattleSetupReply, in);
    }
    // Requires the id to be in the team, since the result of Lookup is used without a null check.
    // After an exchange has moved a player, InTeam has to be asked first.
    INSTANTPLAYER& In(std::uint32_t id) { return g_team->Players.Lookup(static_cast<std::int32_t>(id))->get()->value; }
    INSTANTPLAYER& InPool(std::uint32_t id)
    {
        return CBattleGameContext::GetInstance()->Team(0).Players.Lookup(static_cast<std::int32_t>(id))->get()->value;
    }
    bool InTeam(std::uint32_t id) { return g_team->Players.Lookup(static_cast<std::int32_t>(id)) != nullptr; }

    struct {
        ZArray<std::int32_t> leagues;
    } saved;
    CBattleGamePane* screen = nullptr;
    std::uint32_t formations = 0;
    std::vector<std::u16string> notices;
    std::vector<int> kinds;
    bool answer = true;
};

TEST_F(battlegame_Screen, EntrySendsTheComputerTeamAndItsBoard)
{
    ASSERT_EQ(Sent(kBattleSetupMessage), 1);
    const std::vector<std::uint8_t> b = LastBody(kBattleSetupMessage);
    // 12 bytes of league, team and player count, then 16 records of 16 bytes (id and
    // SBattleWireStats), then 64 cells of 4 bytes: 524 in all.
    ASSERT_EQ(b.size(), 12u + 16 * 16 + 256);
    EXPECT_EQ(U32(b, 0), 77001u);
    EXPECT_EQ(U32(b, 4), 77100u);
    EXPECT_EQ(U32(b, 8), 16u);
    int kept = 0;
    for (int i = 0; i < 16; ++i) {
        const std::size_t at = 12 + 16 * i;
        EXPECT_EQ(U32(b, at), 77200u + i) << "the squad's order";
        SBattleWireStats s;
        // Copied out rather than read through a cast pointer, as the bytes of a message are not an
        // SBattleWireStats object.
        std::memcpy(&s, &b[at + 4], sizeof s);
        EXPECT_EQ(s.status, 0);
        EXPECT_LT(s.level, 5);
        EXPECT_EQ(s.position, 38);
        EXPECT_LT(s.staminaSpent, 90);
        EXPECT_EQ(s.further, 0);
        EXPECT_LE(s.playable, 1u);
        // Counts the players marked as not playable. Draws may hit the same player twice, so three
        // draws can mark fewer than three.
        kept += s.playable == 0;
    }
    // Three draws of 0-10: at most three players, and only among the first eleven.
    EXPECT_GE(kept, 1);
    EXPECT_LE(kept, 3);
    for (std::size_t at = 12 + 16 * 16; at < b.size(); at += 4) EXPECT_LT(U32(b, at), 8u);
    EXPECT_EQ(screen->HintsLeft(), 2);
}

// Empties the league list and runs the entry a second time by hand. The message from SetUp's own
// entry is cleared before that, otherwise it would be counted here.
TEST_F(battlegame_Screen, WithoutALeagueNothingIsSent)
{
    GetPermanentData()->m_leaguesByCategory[0].RemoveAll();
    connection.sent.clear();
    screen->OnInitialUpdate();
    EXPECT_EQ(Sent(kBattleSetupMessage), 0);
}

TEST_F(battlegame_Screen, ExchangeRules)
{
    // Each refused case breaks a single rule, so the notice shows which one acted: the keeper
    // cases, for example, come to 19.5 + 0.5 = 20 and pass the budget. The cases share one team
    // without a reset, so the accepted one, which moves players, must stay last.
    struct Case {
        char const* what;
        std::uint32_t pool, team;
        bool unavailable;
        bool done;
        char16_t const* notice;
    } const cases[] = {
        // 19.5 on the field and 1.0 coming: refused although 1.95 goes out.
        {"budget", 77401, 77301, false, false, u"20 점"},
        {"keeper for a field player", 77400, 77301, false, false, u"골키퍼"},
        {"field player for the keeper", 77402, 77300, false, false, u"골키퍼"},
        {"unavailable", 77402, 77301, true, false, u"참가 할수 없는"},
        {"accepted", 77402, 77301, false, true, nullptr},
    };
    for (Case const& c : cases) {
        notices.clear();
        connection.sent.clear();
        // Set for each case, because 77402 is unavailable in one case and has to be available
        // again in the next.
        InPool(c.pool).StateFlag = c.unavailable ? 0 : 1;
        // A copy, not a reference: it has to keep the old values in order to show that a refused
        // exchange took no penalty.
        const auto before = In(c.team).EffectiveStats;
        screen->Exchange(c.pool, c.team);
        EXPECT_EQ(InTeam(c.pool), c.done) << c.what;
        EXPECT_EQ(Sent(kBattleEditMessage), c.done ? 1 : 0) << c.what;
        if (c.notice) {
            ASSERT_EQ(notices.size(), 1u) << c.what;
            // Looks for a fragment only, since the full texts also carry markup and a computed
            // sum.
            EXPECT_NE(notices[0].find(c.notice), std::u16string::npos) << c.what;
        } else {
            EXPECT_TRUE(notices.empty()) << c.what;
        }
        // After an accepted exchange the team player is in the pool, and In would dereference a
        // null lookup.
        if (!c.done)
            EXPECT_EQ(std::memcmp(&In(c.team).EffectiveStats, &before, sizeof before), 0) << c.what;
    }
    // The accepted exchange: 68 {0, 0, 20, P, P's place, T, T's place, 0}.
    const std::vector<std::uint8_t> b = LastBody(kBattleEditMessage);
    ASSERT_EQ(b.size(), 3u + 4 + 2 + 4 + 2 + 1);
    EXPECT_EQ(b[2], kBattleEditSwap);
    EXPECT_EQ(U32(b, 3), 77402u);
    // The places sent are the codes both players held before the exchange: 30 for the one coming
    // in, 2 for the one going out.
    EXPECT_EQ(b[7] | b[8] << 8, 30);
    EXPECT_EQ(U32(b, 9), 77301u);
    EXPECT_EQ(b[13] | b[14] << 8, 2);
    EXPECT_EQ(b[15], 0);
}

TEST_F(battlegame_Screen, PenaltiesAreTakenWithAFloorAndGivenBackExactly)
{
    // Code 30 (1, 4) to code 2 (6, 1): 5 + 3 = 8, from attributes of 3.
    EXPECT_EQ(BattlePositionPenalty(30, 2), 8);
    EXPECT_EQ(BattlePositionPenalty(2, 30), 8);
    EXPECT_EQ(BattlePositionPenalty(17, 17), 0);
    // The two arguments are tried outside the grid separately, with 32 as the first code past its
    // end and -1 as one before its start.
    EXPECT_EQ(BattlePositionPenalty(40, 2), 0) << "no place outside 0-31";
    EXPECT_EQ(BattlePositionPenalty(2, 32), 0);
    EXPECT_EQ(BattlePositionPenalty(-1, 2), 0);
    // One attribute is raised above the penalty of 8 so that both outcomes occur: 20 loses the
    // full 8, while 3 loses just 3. Returning a flat 8 would turn the 3 into 8, which the
    // comparison at the end would catch.
    InPool(77402).EffectiveStats.attr[5] = 20;
    const auto original = InPool(77402).EffectiveStats;
    screen->Exchange(77402, 77301);
    ASSERT_TRUE(InTeam(77402));
    EXPECT_EQ(screen->PenaltyOf(77402), 8);
    EXPECT_EQ(In(77402).EffectiveStats.attr[0], 0) << "never below 0";
    EXPECT_EQ(In(77402).EffectiveStats.attr[5], 12);
    // Back again: exactly what was taken returns.
    screen->Exchange(77301, 77402);
    // The way back meets the budget too: the field stands at 19.5 - 1.95 + 0.5 = 18.05, and the
    // 1.95 coming in makes 20.
    ASSERT_FALSE(InTeam(77402));
    EXPECT_EQ(std::memcmp(&InPool(77402).EffectiveStats, &original, sizeof original), 0);
    EXPECT_EQ(screen->PenaltyOf(77402), 0);
}

TEST_F(battlegame_Screen, ASwapInTheTeamChargesTheIncomingPlayerAndRefundsTheOther)
{
    // Codes 2 (6, 1) and 4 (6, 3): a distance of 2, from attributes of 60.
    screen->SwapInTeam(77301, 77302);
    // The player named first in the call is the one charged: 60 - 2 = 58.
    EXPECT_EQ(In(77301).EffectiveStats.attr[0], 58);
    EXPECT_EQ(In(77302).EffectiveStats.attr[0], 60) << "the other player pays nothing";
    EXPECT_EQ(screen->PenaltyOf(77301), 2);
    EXPECT_EQ(screen->PenaltyOf(77302), 0);
    // The other way round: the first gets his 2 back, the second pays.
    screen->SwapInTeam(77302, 77301);
    EXPECT_EQ(In(77301).EffectiveStats.attr[0], 60);
    EXPECT_EQ(In(77302).EffectiveStats.attr[0], 58);
    // Once more: the penalty carried is given back before the new one is
    // taken, never stacked on it.
    screen->SwapInTeam(77302, 77301);
    // Both calls charge the same player a distance of 2. Stacked penalties would leave 56 here,
    // whereas a refund followed by a new charge leaves 58.
    EXPECT_EQ(In(77302).EffectiveStats.attr[0], 60 - screen->PenaltyOf(77302));
}

TEST_F(battlegame_Screen, TheRoomsSetUpKeepsItsNumberBytesAndDifficulty)
{
    CSendPacket m(kBattleMatchSetup);
    m.WriteU32(4321);
    // Four different values, so that two bytes read in the wrong order would show up in the checks
    // of attribute, kind, size and match time.
    for (std::uint8_t b : {1, 7, 2, 6}) m.WriteU8(b);
    PutString(m, u"배틀");
    PutString(m, u"");
    m.WriteU32(1001);
    m.WriteU32(0);
    m.WriteU32(108);
    m.WriteU8(3);
    m.WriteU32(2);
    m.WriteU16(0);
    CInPacket in = Incoming(m);
    EXPECT_EQ(screen->OnPacket(kBattleMatchSetup, in), 1);
    CGameContext* ctx = CGameContext::GetInstance();
    EXPECT_EQ(ctx->roomNumber, 4321u);
    EXPECT_EQ(ctx->roomAttribute, 1);
    EXPECT_EQ(ctx->roomKind, 7);
    EXPECT_EQ(ctx->roomSize, 2);
    EXPECT_EQ(ctx->matchTime, 6);
}

TEST_F(battlegame_Screen, FormationSteps)
{
    // The cases cover both ends with three formations: 1 - 1 is raised to 1, 3 + 1 = 4 is past the
    // last and gives 0, and 0 - 1 gives 1 although the current number is unsigned.
    EXPECT_EQ(BattleFormationStep(1, -1, 3), 1u);
    EXPECT_EQ(BattleFormationStep(2, 1, 3), 3u);
    EXPECT_EQ(BattleFormationStep(3, 1, 3), 0u);
    EXPECT_EQ(BattleFormationStep(0, -1, 3), 1u);
    connection.sent.clear();
    g_team->TacticSets[0].formationId = 1;
    screen->ChangeFormation(-1);
    ASSERT_EQ(Sent(kBattleEditMessage), 1) << "formation 1 minus one sends 1 again";
    std::vector<std::uint8_t> b = LastBody(kBattleEditMessage);
    EXPECT_EQ(b[2], kBattleEditFormation);
    EXPECT_EQ(U32(b, 3), 1u);
    EXPECT_EQ(b[7], 11);
    // 8 bytes of head, with the kind at 2, the formation at 3 and the player count at 7, then 5
    // bytes for each of the eleven: 63 in all.
    EXPECT_EQ(b.size(), 8u + 11 * 5);
    EXPECT_FALSE(screen->IsEnabled()) << "until 64 kind 3 comes";
    CSendPacket echo(kBattleEditEcho);
    echo.WriteU8(kBattleEditFormation);
    // The echo carries the local user's serial, as the answer to this user's own edit, and then
    // the formation.
    echo.WriteU32(static_cast<std::uint32_t>(CGameContext::GetInstance()->LocalUsn()));
    echo.WriteU32(1);
    CInPacket in = Incoming(echo);
    screen->OnPacket(kBattleEditEcho, in);
    EXPECT_TRUE(screen->IsEnabled());
    connection.sent.clear();
    // Starting from the last formation, a step of 1 yields 0, and ChangeFormation has to stop
    // there without sending.
    g_team->TacticSets[0].formationId = formations;
    screen->ChangeFormation(1);
    EXPECT_EQ(Sent(kBattleEditMessage), 0) << "past the last formation nothing is sent";
}

TEST_F(battlegame_Screen, StaminaCosts)
{
    const struct {
        std::uint32_t spent, cost;
    } cases[] = {{0, 0}, {1, 100}, {10, 100}, {11, 200}, {89, 900}};
    // The cost rounds up to whole tens: 11 points are two started tens and cost 200, 89 are nine
    // and cost 900.
    for (auto const& c : cases) EXPECT_EQ(BattleStaminaCost(c.spent), c.cost) << c.spent;
    // The fatigue is the amount to buy back. At 0 the method has to return before it opens the
    // box, which the sink would otherwise answer with OK.
    InPool(77401).Status.fatigue = 0;
    connection.sent.clear();
    screen->RecoverStamina(77401);
    EXPECT_TRUE(notices.empty()) << "nothing to recover asks nothing";
    EXPECT_EQ(Sent(kBattleEditMessage), 0);
}

TEST_F(battlegame_Screen, StartNeedsElevenPlayableStarters)
{
    // One starter out of play leaves ten, so the start must be refused with a notice. The event
    // still returns 1, as handled.
    In(77305).StateFlag = 0;
    connection.sent.clear();
    EXPECT_EQ(screen->OnAppEvent2050(0), 1);
    EXPECT_EQ(Sent(kBattleStartMessage), 0);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find(u"11명"), std::u16string::npos);
    In(77305).StateFlag = 1;
    screen->OnAppEvent2050(0);
    ASSERT_EQ(Sent(kBattleStartMessage), 1);
    EXPECT_EQ(U32(LastBody(kBattleStartMessage), 0), static_cast<std::uint32_t>(CGameContext::GetInstance()->LocalUsn()));
}

TEST_F(battlegame_Screen, F1WithoutAVisibleBoardOrHintsDoesNothing)
{
    SInputEvent e;
    // 0x70 is the virtual key code of F1, carried in the event's x.
    e.x = 0x70;
    EXPECT_EQ(screen->OnKeyDown(e), 1);
    EXPECT_EQ(screen->HintsLeft(), 2) << "the board has not started";
}

TEST_F(battlegame_Screen, ASetUpAnswerLongerThanItsBodyIsRefused)
{
    CGameContext* ctx = CGameContext::GetInstance();
    ctx->battlePlayerInfos.RemoveAll();
    // A marker entry: whether key 5 is still there afterwards tells if the map was left alone or
    // replaced.
    ctx->battlePlayerInfos.GetOrAdd(5).values[0] = 9;
    connection.sent.clear();
    CSendPacket p(kBattleSetupReply);
    p.WriteU32(1);
    p.WriteU32(2);
    // Claims a million records of 16 bytes while the body ends right here. The count has to be
    // checked against the remaining bytes before the old map is touched.
    p.WriteU32(1000000);
    CInPacket in = Incoming(p);
    EXPECT_EQ(screen->OnPacket(kBattleSetupReply, in), 1);
    ASSERT_NE(ctx->battlePlayerInfos.Lookup(5), nullptr) << "the old map stays";
    EXPECT_EQ(Sent(kBoardEndMessage), 0);
    // A whole answer: the map replaced, the countdown started, 65 sent.
    CSendPacket ok(kBattleSetupReply);
    ok.WriteU32(1);
    ok.WriteU32(2);
    ok.WriteU32(1);
    ok.WriteU32(77200);
    SBattleWireStats s;
    // Both values differ from the struct's defaults of 0 and 1, so finding them in the map proves
    // that they came from the message.
    s.staminaSpent = 33;
    s.playable = 0;
    ok.WriteBytes(&s, sizeof s);
    for (int i = 0; i < 64; ++i) ok.WriteU32(static_cast<std::uint32_t>(i % 8));
    CInPacket in2 = Incoming(ok);
    screen->OnPacket(kBattleSetupReply, in2);
    // The old key is gone, so the new records replace the map and are not merged into it.
    EXPECT_EQ(ctx->battlePlayerInfos.Lookup(5), nullptr);
    ASSERT_NE(ctx->battlePlayerInfos.Lookup(77200), nullptr);
    EXPECT_EQ(ctx->battlePlayerInfos.Lookup(77200)->values[2], 33);
    EXPECT_EQ(ctx->battlePlayerInfos.Lookup(77200)->values[4], 0);
    EXPECT_EQ(Sent(kBoardEndMessage), 1);
    EXPECT_TRUE(CTimerMan::GetInstance()->HasTimer(screen, kBattleCountdownTimer));
    auto* tip = screen->GetChild<PBattlePointTooltip2>(kBgPointTip2);
    ASSERT_NE(tip, nullptr);
    // This timer belongs to the tooltip pane, not to the screen, so it is looked up under its own
    // owner.
    EXPECT_TRUE(CTimerMan::GetInstance()->HasTimer(tip, PBattlePointTooltip2::kTimerBob));
}

}  // namespace

namespace {

TEST_F(battlegame_Screen, APickThenAnExchangeButtonSwapsInTheTeam)
{
    auto* lineUp = screen->GetChild<PBattleBeginStarting>(kBgLineUp0);
    ASSERT_NE(lineUp, nullptr);
    lineUp->ShowSide(0);
    ASSERT_NE(lineUp->List(), nullptr);
    lineUp->List()->SelectItem(1, 1, 0);
    // The value is 2 before any pick; 1 stands for a pick from the starting line-up.
    EXPECT_EQ(screen->SelectedFrom(), 1);
    EXPECT_EQ(screen->SelectedPlayer(), lineUp->List()->Current().player.PlayerId);
}

}  // namespace

namespace {

// The set-up answer places every player of both line-ups at his code of
// the first tactic set: the team builders leave the current code at 38
// (no place), which no row rule, point sum or exchange rule can read.
TEST_F(battlegame_Screen, TheSetUpPlacesThePlayersAtTheirFirstSetCodes)
{
    for (int i = 0; i < 11; ++i) {
        INSTANTPLAYER& p = In(static_cast<std::uint32_t>(77300 + i));
        // The code has to be saved in the first set before 38 overwrites it, or the answer would
        // have nothing to place the player by.
        p.PositionCodes[0] = static_cast<std::int16_t>(p.PositionCode);
        p.PositionCode = 38;
    }
    CGameContext* ctx = CGameContext::GetInstance();
    ctx->RemoveAllUsers();
    ctx->AddUser(1).csn = 31;
    ctx->AddUser(2).csn = 32;
    ctx->SetLocalUsn(1);
    AnswerSetUp(1, 2);
    const std::int16_t codes[11] = {0, 2, 4, 6, 8, 12, 14, 16, 26, 28, 30};
    for (int i = 0; i < 11; ++i) EXPECT_EQ(In(static_cast<std::uint32_t>(77300 + i)).PositionCode, codes[i]) << i;
    ctx->RemoveAllUsers();
}

// The set-up answer's two values name the battle's team (league, team):
// both users' room records take them before the room teams are rebuilt,
// so both start with that team; the pools are built first, from the
// users' own records with their own base teams.
TEST_F(battlegame_Screen, TheSetUpNamesTheTeamBothUsersStartWith)
{
    CGameContext* ctx = CGameContext::GetInstance();
    ctx->RemoveAllUsers();
    USERINFO& me = ctx->AddUser(1);
    me.name = u"me";
    me.csn = 31;
    SUserTeamRecord own;
    // The same number as the user's csn; it returns below as the owner of the pool, which shows
    // that the pool was built from this record.
    own.profile.SetU32(0, 31);
    me.teamRecords = {own};
    // The computer's seat: no serial, no team of its own.
    USERINFO& other = ctx->AddUser(2);
    other.name = u"COM";
    // Values unlike those of the answer, so the checks below can tell that the record was
    // overwritten.
    other.teamAttribute = 78;
    other.baseTeamId = 21;
    ctx->SetLocalUsn(1);
    AnswerSetUp(77001, 77100);
    for (long u : {1L, 2L}) {
        USERINFO const* r = ctx->FindUser(u);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->teamAttribute, 77001) << u;
        EXPECT_EQ(r->baseTeamId, 77100) << u;
    }
    // The pools: the user's own team; none for the computer's seat.
    CBattleGameContext* battle = CBattleGameContext::GetInstance();
    EXPECT_EQ(battle->Team(0).OwnerId, 31u);
    // This user has no team records, so his pool stays empty although the answer has named a team
    // for him.
    EXPECT_EQ(battle->Team(1).Players.GetCount(), 0);
    EXPECT_TRUE(battle->sideNames[1] == ZXString<char16_t>(u"COM"));
    ctx->RemoveAllUsers();
}

// A click on a row (on its position text) picks the row's player: the
// row's position-group button lies under the whole row and takes the
// press the texts over it let pass.
TEST_F(battlegame_Screen, AClickOnARowPicksItsPlayer)
{
    auto* lineUp = screen->GetChild<PBattleBeginStarting>(kBgLineUp0);
    ASSERT_NE(lineUp, nullptr);
    lineUp->ShowSide(0);
    ASSERT_NE(lineUp->List(), nullptr);
    // Two different rows in turn, so the second click must replace the pick left by the first.
    for (int row : {5, 1}) {
        CPane* r = lineUp->List()->GetChildByIndex(row);
        ASSERT_NE(r, nullptr);
        ASSERT_NE(r->GetChildByIndex(5), nullptr);
        // The mouse messages take window coordinates, so the middle of the text is worked out from
        // its rectangle on the root pane.
        const PANERECT at = r->GetChildByIndex(5)->GetRectOnRoot();
        const int x = (at.left + at.right) / 2, y = (at.top + at.bottom) / 2;
        // The three messages follow the order of a real click: the pointer arrives, the button
        // goes down, then up with no button held any more.
        pm->OnWindowMessage(WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
        pm->OnWindowMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        pm->OnWindowMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        EXPECT_EQ(screen->SelectedFrom(), 1) << "row " << row;
        EXPECT_EQ(screen->SelectedPlayer(), static_cast<std::uint32_t>(77300 + row)) << "row " << row;
    }
}

TEST_F(battlegame_Screen, ReadinessCountsOnlyAfterTheCountdown)
{
    // Delivers message 66 as the server would, with the serial of the user it concerns and his
    // state.
    auto ready = [&](std::uint32_t serial, std::uint32_t state) {
        CSendPacket p(kBattleReadyState);
        p.WriteU32(serial);
        p.WriteU32(state);
        CInPacket in = Incoming(p);
        screen->OnPacket(kBattleReadyState, in);
    };
    const auto me = static_cast<std::uint32_t>(CGameContext::GetInstance()->LocalUsn());
    connection.sent.clear();
    ready(me, 1);
    EXPECT_EQ(Sent(kBattleReadyMessage), 0) << "before the time is up 66 is not counted";
    // The 180 s run out with no board shown: the team goes out (65).
    clock.Advance(kBattleGameSeconds * 1000);
    // One call is enough, because the time left follows from the clock, here moved on by 180 x
    // 1000 = 180000 ms, and not from the number of ticks.
    screen->OnTimer(kBattleCountdownTimer, 0);
    EXPECT_TRUE(screen->Finished());
    EXPECT_EQ(Sent(kBoardEndMessage), 1);
    ready(me, 1);
    ASSERT_EQ(Sent(kBattleReadyMessage), 1);
    const std::vector<std::uint8_t> b = LastBody(kBattleReadyMessage);
    ASSERT_EQ(b.size(), 14u);
    EXPECT_EQ(b[0], 0) << "one side ready";
    // The state reported follows two leading bytes and repeats the 1 that was received.
    EXPECT_EQ(U32(b, 2), 1u);
    // State 2 waits 10 s for the other side, then reports alone.
    connection.sent.clear();
    ready(me, 2);
    EXPECT_EQ(Sent(kBattleReadyMessage), 0);
    EXPECT_TRUE(CTimerMan::GetInstance()->HasTimer(screen, kBattleReadyTimer));
    // Runs the 10 s timer by hand in place of waiting. The other side has not reported, so the
    // message goes out from here, this time with state 0.
    screen->OnTimer(kBattleReadyTimer, 0);
    ASSERT_EQ(Sent(kBattleReadyMessage), 1);
    EXPECT_EQ(U32(LastBody(kBattleReadyMessage), 2), 0u);
}

}  // namespace
