// The back end's match simulation: installed at load, it plays a whole
// match period by period the way the back end's passes drive it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>
#include <string>

#include "engine/interface/parmatch.h"
#include "engine/main/backend.h"
#include "engine/main/commentary.h"
#include "engine/main/framestats.h"
#include "engine/main/services.h"
#include "engine/main/startup.h"
#include "engine/sim/ball/control/skillmoves.h"
#include "engine/sim/match/cmdq.h"
#include "engine/main/gameloop.h"
#include "engine/sim/match/setpieces/formation.h"
#include "engine/main/matchstep.h"
#include "engine/platform/data/datafolder_testing.h"
#include "engine/presentation/camera/camerasystem.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/backend/cameraview.h"
#include "engine/sim/game/backend/highlightsource.h"
#include "engine/platform/settings/settings_testing.h"
#include "engine/sim/game/backend/gamematchsim.h"
#include "engine/presentation/choreo/emotion.h"
#include "engine/sim/game/backend/choreoview.h"
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/game/clock.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/matchrun.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/manage/items.h"
#include "engine/sim/match/manage/momentum.h"
#include "engine/sim/match/manage/quickresult.h"
#include "engine/platform/sys/filesys.h"
#include "engine/sim/game/setup.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/loco/animlist.h"
#include "engine/sim/players/ssrand.h"
#include "platform/base/threads.h"
#include "tools/camerabuild/camerabuild.h"
#include "tools/simtable-build/simtablewriter.h"

namespace {

// The match set up and started from a record with seed 5, on the engine as
// this file's tests leave it (no animation bank), whatever an earlier test
// set up: without the record's seed the match draws a fresh seed from the
// clock, and a test would play a different match each run.
void StartSeededMatch() {
  EVENTBUS_clear();
  GAME_setupEngine(nullptr, 0, 0, 0, 0, 0, 1, "");
  MAIN_MatchSim& sim = MAIN_matchSim();
  ASSERT_TRUE(sim.SetUpTeams());
  auto record = std::make_unique<Tarn::CParMatch>();
  record->simEngineRandomSeed = 5;
  MAIN_setMatchRecord(record.get());
  sim.Init();
  MAIN_setMatchRecord(nullptr);
}

TEST(GameMatchSim, IsTheSimulationTheBackEndUses) { EXPECT_EQ(&MAIN_matchSim(), &GAME_backEndSim()); }

// The HUD key (the function keys' 56) flips the match's item HUD switch,
// which the HUD's item notices follow.
TEST(GameMatchSim, TheHudKeyFlipsTheItemHudSwitch) {
  ITEM_hudSwitch() = false;
  MAIN_matchFlow().ToggleHudHidden();
  EXPECT_TRUE(ITEM_hudSwitch());
  MAIN_matchFlow().ToggleHudHidden();
  EXPECT_FALSE(ITEM_hudSwitch());
}

// The quick result weighs whom to take off by the presentation's player form:
// in the back end that runs it, the rating of a fielded entry is his form
// (at least 10), not the module's least form.
TEST(GameMatchSim, TheQuickResultsMatchRatingIsThePlayersForm) {
  TestSettingsStore store;
  Settings::Instance().SetString("PLAYER/PLAYER_FORM_", "1,2,40,50,60,85,120,200,250");
  Settings::Instance().SetInt("OPTIONS/HALF_LENGTH", 360);
  TEAM_DATA_T& d = TEAM_getData(1);
  const TEAM_DATA_T saved = d;
  d = TEAM_DATA_T{};
  d.playerCount = 1;
  d.players[0].slot = 5;
  d.players[0].minutesPlayed = 40;
  // 30 + 20 (40 minutes): form 40 + (50 - 40) x 10 / 10 = 50.
  EXPECT_EQ(PRES_matchRating(1, 0), 50);
  d = saved;
}

TEST(GameMatchSim, TicksPerSecondByGameSpeed) {
  TestSettingsStore store;
  EXPECT_EQ(GAME_getTicksPerSecond(), 47) << "a missing speed reads 0, the slow speed";
  struct Case {
    std::int32_t speed, rate;
  };
  for (const Case c : {Case{0, 47}, Case{1, 50}, Case{2, 53}, Case{3, 53}, Case{4, 50}}) {
    Settings::Instance().SetInt("OPTIONS/GAME_SPEED", c.speed);
    EXPECT_EQ(GAME_getTicksPerSecond(), c.rate) << "speed " << c.speed;
  }
}

TEST(GameMatchSim, PlaysTwoHalvesPassByPassAndWritesTheResults) {
  TestSettingsStore store;
  Settings& s = Settings::Instance();
  HEADLESS_setPitch();
  s.SetInt("OPTIONS/HALF_LENGTH", 30);
  s.SetInt("HALF_SECONDS", 5);
  // No added time and no play-on: each half's time is up in the second
  // after its five (the clock ends a period only once its time is past).
  s.SetInt("OPTIONS/DISABLE_PLAYER_INJURY_TIME", 1);
  ASSERT_NO_FATAL_FAILURE(StartSeededMatch());
  MAIN_MatchSim& sim = MAIN_matchSim();
  int passes = 0;
  // As the back end's loop: each pass kicks off and runs ticks until the
  // period is over; the match ends when the simulation takes input away.
  do {
    sim.KickOff();
    ++passes;
    for (int i = 0; i < 50000 && !(sim.Flags() & MAIN_MatchSim::kFlagOver); ++i) sim.Frame(0x10000, 0x3C0000 / 50);
    ASSERT_TRUE(sim.Flags() & MAIN_MatchSim::kFlagOver);
  } while (!(sim.Flags() & MAIN_MatchSim::kFlagNoInput) && passes < 5);
  EXPECT_EQ(passes, 2);
  EXPECT_TRUE(GAME_backEndSim().ResultsWritten());
  EXPECT_EQ(sim.Score(0), 0);
  EXPECT_EQ(sim.Score(1), 0);
  // Each period's end plays the referee's end-of-period sequence: more than
  // 40 ticks to the whistle, more than 20 more to the hold.
  // Each half's kick-off waits for the computer's taker (250 ticks) and
  // his roll's contact (15) before the clock runs.
  constexpr int kEndOfPeriodTicks = 41 + 21;
  constexpr int kKickOffTicks = 250 + 15;
  // The choreography adds its sequences' waits: the match's opening holds
  // the simulation through its 30-tick wait (31 calls), and the final
  // whistle's sequence resumes after its 150-tick wait (151 calls) where the
  // stoppage alone would have ended 21 ticks after the whistle.
  constexpr int kOpeningHold = 31;
  constexpr int kFinalWhistleWait = 151 - 21;
  constexpr int kBase = 2 * (6 * 50 + kEndOfPeriodTicks + kKickOffTicks) + kOpeningHold + kFinalWhistleWait;
  EXPECT_GE(sim.TicksRun(), kBase);
  EXPECT_LE(sim.TicksRun(), kBase + 4);
  // The results reached the record from a match still held: the back end's
  // "match shutdown" lets it go, once.
  EXPECT_TRUE(GAME_backEndSim().MatchHeld());
  EXPECT_TRUE(CMDQ_isSetUp());
  MAIN_callSeam("match shutdown");
  EXPECT_FALSE(GAME_backEndSim().MatchHeld());
  EXPECT_FALSE(CMDQ_isSetUp()) << "the match's shutdown releases its command stream";
  EVENTBUS_clear();
}

// An online match of two peers, as the session answers it.
struct TwoPeersOnline final : MAIN_PeerSession {
  bool OnlineMatchRunning() override { return true; }
  std::int32_t OnlinePeerCount() override { return 2; }
  void EndOnlineMatch() override { ++ends; }
  int ends = 0;
};

// An online match has no extra time: the second half's end, level, ends it
// through the session, which stops the loop. Where the tie rules would
// play extra time the match flow never reaches its own end (its period is
// over, another would follow), and the end of the flow is where the results
// (and with them the input record's hand-over) are written: they are written
// at the session's end all the same. The half time ends nothing.
TEST(GameMatchSim, AnOnlineMatchEndedAtItsPeriodsEndStillWritesItsResults) {
  struct Case {
    std::int32_t tieMode;
    bool flowEnds;  // whether the level second half ends the flow as well
  };
  for (const Case c : {Case{0, true}, Case{1, false}}) {
    SCOPED_TRACE(c.tieMode);
    TestSettingsStore store;
    Settings& s = Settings::Instance();
    HEADLESS_setPitch();
    s.SetInt("OPTIONS/HALF_LENGTH", 30);
    s.SetInt("HALF_SECONDS", 5);
    s.SetInt("OPTIONS/DISABLE_PLAYER_INJURY_TIME", 1);
    s.SetInt("TIEMODE", c.tieMode);
    TwoPeersOnline session;
    MAIN_setPeerSession(&session);
    ASSERT_NO_FATAL_FAILURE(StartSeededMatch());
    MAIN_MatchSim& sim = MAIN_matchSim();
    int passes = 0;
    std::int32_t periodAtEnd = -1;
    bool flowOver = false;
    // The loop stops with the session's end; a pass otherwise runs to its
    // period's end.
    do {
      sim.KickOff();
      ++passes;
      for (int i = 0; i < 50000 && session.ends == 0 && !(sim.Flags() & MAIN_MatchSim::kFlagOver); ++i) {
        sim.Frame(0x10000, 0x3C0000 / 50);
        if (session.ends > 0) {
          periodAtEnd = GAME_flow().period;
          flowOver = GAME_matchOver();
        }
      }
    } while (session.ends == 0 && !(sim.Flags() & MAIN_MatchSim::kFlagNoInput) && passes < 5);
    EXPECT_EQ(session.ends, 1);
    EXPECT_EQ(passes, 2) << "the half time went on to the second half";
    EXPECT_EQ(periodAtEnd, 1) << "at the second half's end, with no extra time";
    EXPECT_EQ(flowOver, c.flowEnds);
    EXPECT_EQ(sim.Score(0), sim.Score(1));
    EXPECT_TRUE(GAME_backEndSim().ResultsWritten()) << "the online end lost the match's results";
    EXPECT_TRUE(sim.Flags() & MAIN_MatchSim::kFlagOver);
    MAIN_callSeam("match shutdown");
    MAIN_setPeerSession(nullptr);
    EVENTBUS_clear();
  }
}

// A match left mid-way (an abort) is let go by the same step, and a second
// call finds nothing to let go.
TEST(GameMatchSim, TheMatchShutdownStepLetsAnUnfinishedMatchGoOnce) {
  TestSettingsStore store;
  HEADLESS_setPitch();
  EVENTBUS_clear();
  GAME_setupEngine(nullptr, 0, 0, 0, 0, 0, 1, "");
  GameMatchSim& sim = GAME_backEndSim();
  ASSERT_TRUE(sim.SetUpTeams());
  sim.Init();
  sim.KickOff();
  for (int i = 0; i < 200; ++i) sim.Frame(0x10000, 0x3C0000 / 50);
  ASSERT_FALSE(sim.ResultsWritten()) << "200 ticks are not a match";
  ASSERT_TRUE(sim.MatchHeld());
  ASSERT_TRUE(CMDQ_isSetUp());
  MAIN_callSeam("match shutdown");
  EXPECT_FALSE(sim.MatchHeld());
  EXPECT_FALSE(CMDQ_isSetUp());
  CMDQ_setup();
  MAIN_callSeam("match shutdown");
  EXPECT_TRUE(CMDQ_isSetUp()) << "nothing held: nothing released";
  CMDQ_release();
  EVENTBUS_clear();
}

TEST(GameMatchSim, EachSidesEmotionFollowsTheMatch) {
  TestSettingsStore store;
  HEADLESS_setPitch();
  EVENTBUS_clear();
  MAIN_MatchSim& sim = MAIN_matchSim();
  ASSERT_TRUE(sim.SetUpTeams());
  sim.Init();
  ASSERT_NE(EmotionalEngine::Instance(), nullptr);
  // The sample clubs have no derby and no prestige rows: a regular match.
  EXPECT_FLOAT_EQ(EmotionalEngine::GetEmotion(0), 0.2f);
  EXPECT_FLOAT_EQ(EmotionalEngine::GetEmotion(1), -0.1f);
  // The skill moves read the same emotion.
  ASSERT_NE(SKILL_players(), nullptr);
  EXPECT_FLOAT_EQ(SKILL_players()->EmotionLevel(0), 0.2f);
  // The rules' goal record, scored by the away side at 0-0. Before the
  // first kick the clock reads minute 90, the end phase of the match.
  ASSERT_EQ(CLOCK_getMatchMinute(), 90);
  const RulesDecisionPayload goal{nullptr, nullptr, 0, 0, 1, 1, 0};
  EVENTBUS_send(51, &goal, sizeof goal);
  EXPECT_FLOAT_EQ(EmotionalEngine::GetEmotion(1), 0.72f);
  EXPECT_FLOAT_EQ(EmotionalEngine::GetEmotion(0), -0.3f);
  EXPECT_FLOAT_EQ(SKILL_players()->EmotionLevel(1), 0.72f);
  EmotionalEngine::Destroy();
  EXPECT_FLOAT_EQ(SKILL_players()->EmotionLevel(1), 0.0f) << "no team emotion after the match";
  EVENTBUS_clear();
}

TEST(GameMatchSim, TheRecordsTacticSetsReachTheStoreAndTheFormationTable) {
  TestSettingsStore store;
  HEADLESS_setPitch();
  EVENTBUS_clear();
  auto record = std::make_unique<Tarn::CParMatch>();
  Tarn::SCustomFormation& a = record->teams[0].customFormation[2];
  std::strcpy(a.name, "Wide three");
  a.customFormationSlotEnabled = 1;
  a.usingFormation = 1;
  Tarn::SCustomFormation& b = record->teams[1].customFormation[0];
  std::strcpy(b.name, "Deep block");
  b.customFormationSlotEnabled = 1;
  MAIN_setMatchRecord(record.get());
  // The record names no teams of the sample data: whatever the provider
  // makes of that, the sets are loaded first.
  MAIN_matchSim().SetUpTeams();
  MAIN_setMatchRecord(nullptr);
  TeamTacticSets* sets = FORMATION_getTeamSets();
  EXPECT_EQ(sets->setCount[0], 1);
  EXPECT_EQ(sets->setCount[1], 1);
  EXPECT_EQ(sets->GetActiveSetNumber(0), 3);
  EXPECT_EQ(sets->GetActiveSet(1), nullptr) << "enabled but not in use";
  const FormationTable* t = FORMATION_getTable();
  ASSERT_NE(FORMATION_getEntry(t->baseCount + 2), nullptr);
  EXPECT_STREQ(FORMATION_getEntry(t->baseCount + 2)->name, "Wide three");
  EXPECT_STREQ(FORMATION_getEntry(t->baseCount + 4)->name, "Deep block");

  // Without a record the store starts empty.
  ASSERT_TRUE(MAIN_matchSim().SetUpTeams());
  EXPECT_EQ(sets->setCount[0], 0);
  EXPECT_EQ(sets->GetActiveSet(0), nullptr);
  EVENTBUS_clear();
}

// The same set-up played again starts its tactic sets afresh: the store is
// reset with the teams and loaded again from the record, its seconds zero.
TEST(GameMatchSim, AMatchPlayedAgainLoadsItsTacticSetsAfresh) {
  TestSettingsStore store;
  HEADLESS_setPitch();
  EVENTBUS_clear();
  auto record = std::make_unique<Tarn::CParMatch>();
  Tarn::SCustomFormation& a = record->teams[0].customFormation[1];
  std::strcpy(a.name, "Narrow four");
  a.customFormationSlotEnabled = 1;
  a.usingFormation = 1;
  MAIN_setMatchRecord(record.get());
  MAIN_matchSim().SetUpTeams();
  TeamTacticSets* sets = FORMATION_getTeamSets();
  sets->secondsUsed[0][1] = 50;
  MAIN_matchSim().Restart();
  EXPECT_EQ(sets->setCount[0], 1);
  EXPECT_EQ(sets->GetActiveSetNumber(0), 2);
  EXPECT_EQ(sets->secondsUsed[0][1], 0) << "the seconds of the match before";
  MAIN_setMatchRecord(nullptr);
  EmotionalEngine::Destroy();
  EVENTBUS_clear();
}

// The match start fills the commentary's record from the match record: the
// competition, the clubs (a derby here), the league size, the ranks from 1
// and the positions still open to each side; without a record, the team
// blocks' clubs and nothing else.
TEST(GameMatchSim, TheMatchStartFillsTheCommentaryRecordFromTheMatchRecord) {
  TestSettingsStore store;
  HEADLESS_setPitch();
  EVENTBUS_clear();
  MAIN_MatchSim& sim = MAIN_matchSim();
  ASSERT_TRUE(sim.SetUpTeams());
  const std::int32_t sampleHome = TEAM_getData(0).teamId, sampleAway = TEAM_getData(1).teamId;
  auto record = std::make_unique<Tarn::CParMatch>();
  record->simEngineRandomSeed = 77;
  // A competition text filling its whole field, unterminated.
  std::memset(record->customText1, 'L', sizeof record->customText1);
  Tarn::STeam& home = record->teams[0];
  Tarn::STeam& away = record->teams[1];
  home.dbId = 9;
  away.dbId = 7;
  home.rank = 0;
  away.rank = 4;
  home.teamsinleague = away.teamsinleague = 20;
  home.maxleagueposifwin = 0, home.maxleagueposifdraw = 1, home.maxleagueposiflose = 2;
  home.minleagueposifwin = 3, home.minleagueposifdraw = 4, home.minleagueposiflose = 5;
  away.maxleagueposifwin = 6, away.maxleagueposifdraw = 7, away.maxleagueposiflose = 8;
  away.minleagueposifwin = 9, away.minleagueposifdraw = 10, away.minleagueposiflose = 11;
  g_commentaryContext = CommentaryContext{};
  MAIN_setMatchRecord(record.get());
  sim.Init();
  MAIN_setMatchRecord(nullptr);
  const CommentaryContext& c = g_commentaryContext;
  EXPECT_EQ(c.homeTeamId, 9);
  EXPECT_EQ(c.awayTeamId, 7);
  EXPECT_EQ(c.derby, 1);
  EXPECT_EQ(c.bigMatch, 1);
  EXPECT_EQ(c.matchType, 0) << "a league match is of no competition type";
  EXPECT_EQ(c.leagueTeams, 20);
  EXPECT_EQ(c.homeRank, 1);
  EXPECT_EQ(c.awayRank, 5);
  EXPECT_EQ(std::string(c.competition), std::string(sizeof c.competition - 1, 'L'));
  EXPECT_EQ(c.reach[0].best[0], 0);
  EXPECT_EQ(c.reach[0].best[2], 2);
  EXPECT_EQ(c.reach[0].worst[1], 4);
  EXPECT_EQ(c.reach[1].best[1], 7);
  EXPECT_EQ(c.reach[1].worst[0], 9);
  EXPECT_EQ(c.reach[1].worst[2], 11);
  EXPECT_EQ(c.qualifyingPosition, 255);
  EXPECT_EQ(c.prevHomeScore, 255);
  for (std::int32_t t : c.tieThresholds) EXPECT_EQ(t, -1);

  // A cup tie whose positions the client left open: no league match, no
  // reach; a big game without a derby is still a big match.
  record->isCupGame = 1;
  record->isBigGame = 1;
  away.dbId = 45;
  away.minleagueposiflose = -1;
  MAIN_setMatchRecord(record.get());
  sim.Init();
  MAIN_setMatchRecord(nullptr);
  EXPECT_EQ(c.matchType, 2) << "a cup match: its tie and stage lines";
  EXPECT_EQ(c.derby, 0);
  EXPECT_EQ(c.specialMatch, 1);
  EXPECT_EQ(c.bigMatch, 1);
  EXPECT_EQ(c.reach[0].worst[1], 0) << "one open position leaves the whole reach unknown";
  EXPECT_EQ(c.reach[1].best[1], 0);

  // No record: the clubs of the team blocks, unranked.
  sim.Init();
  EXPECT_EQ(c.homeTeamId, sampleHome);
  EXPECT_EQ(c.awayTeamId, sampleAway);
  EXPECT_EQ(c.homeRank, 0);
  EXPECT_EQ(c.matchType, 0);
  EXPECT_EQ(c.bigMatch, 0);
  EXPECT_STREQ(c.competition, "");

  // The debug switch: the keys override what the match state gave.
  Settings& s = Settings::Instance();
  s.SetInt("AUDIO_CURRENT_HOME_RANK", 3);
  s.SetInt("AUDIO_MATCH_LEG", 2);
  sim.Init();
  EXPECT_EQ(c.homeRank, 0) << "no override without the switch";
  EXPECT_EQ(c.matchLeg, 0);
  s.SetInt("AUDIO_TOURNAMENT_DEBUG", 1);
  sim.Init();
  EXPECT_EQ(c.homeRank, 3);
  EXPECT_EQ(c.matchLeg, 2);
  EXPECT_EQ(c.awayRank, 0) << "a key not set binds as 0";
  s.SetInt("AUDIO_AGGREGATE_HOME_SCORE", 4);
  EXPECT_EQ(c.aggregateHomeScore, 4) << "bound: a later change of the key";
  g_commentaryContext = CommentaryContext{};
  EVENTBUS_clear();
}

// The record's in-match items reach the simulation's item records as they
// are, with the match's importance and away-goals rule; a set-up without a
// record has none.
TEST(GameMatchSim, TheRecordsItemsReachTheMatch) {
  TestSettingsStore store;
  HEADLESS_setPitch();
  EVENTBUS_clear();
  auto record = std::make_unique<Tarn::CParMatch>();
  Tarn::SItem& item = record->teams[1].itemList[2];
  std::strcpy(item.name, "Second wind");
  item.type = 2;
  item.state = 1;
  item.params[0] = 7;
  record->mMatchImportance = 2;
  record->mUseAwayGoalRule = 1;
  MAIN_setMatchRecord(record.get());
  MAIN_matchSim().SetUpTeams();
  MAIN_setMatchRecord(nullptr);
  const ItemRecord& got = ITEM_list(1)[2];
  EXPECT_STREQ(got.name, "Second wind");
  EXPECT_EQ(got.type, ITEM_STAMINA);
  EXPECT_EQ(got.state, ITEM_READY);
  EXPECT_EQ(got.attributes[0], 7);
  EXPECT_EQ(MATCH_setupValues().importance, 2);
  EXPECT_EQ(MATCH_setupValues().awayGoals, 1);
  ASSERT_TRUE(MAIN_matchSim().SetUpTeams());
  EXPECT_EQ(ITEM_list(1)[2].state, 0);
  EVENTBUS_clear();
}

// An item's stamp is the match's frame count at its activation and at its
// end (the count starts again with each set-up).
TEST(GameMatchSim, AnItemIsStampedWithTheFramesOfItsMatch) {
  TestSettingsStore store;
  HEADLESS_setPitch();
  ASSERT_NO_FATAL_FAILURE(StartSeededMatch());
  MAIN_MatchSim& sim = MAIN_matchSim();
  ItemRecord& item = ITEM_list(0)[1];
  item = ItemRecord{};
  item.type = ITEM_BOOST;
  item.state = ITEM_READY;
  item.trigger = 1;
  item.counterThreshold = 1;
  for (std::int32_t& a : item.attributes) a = -1;
  sim.KickOff();
  for (int i = 0; i < 7; ++i) sim.Frame(0x10000, 0x3C0000 / 50);
  ASSERT_TRUE(ITEM_activate(0, 1));
  EXPECT_EQ(item.stamp, 7);
  for (int i = 0; i < 5; ++i) sim.Frame(0x10000, 0x3C0000 / 50);
  EXPECT_EQ(ITEM_triggerCount(1, 0), 1);
  EXPECT_EQ(item.stamp, 12);
  ITEM_clearAll();
  EVENTBUS_clear();
}

// With a table read from its file, a match decided without being played is
// the quick result of the record's seed: the same seed, the same result.
TEST(GameMatchSim, AQuickResultComesFromTheTableAndTheRecordsSeed) {
  namespace fs = std::filesystem;
  TestSettingsStore store;
  HEADLESS_setPitch();
  EVENTBUS_clear();
  const fs::path root = fs::temp_directory_path() / ("ob2_quicktable_" + std::to_string(GetCurrentProcessId()));
  fs::create_directories(root / "data2");
  std::ifstream in(fs::path(OB2_TEST_SOURCE_DIR) / "data/sample/engine/data2/simtable.txt");
  std::ostringstream text;
  text << in.rdbuf();
  std::string error;
  const std::vector<std::uint8_t> bytes = SIMTABLE_fromText(text.str(), &error);
  ASSERT_EQ(bytes.size(), 4352u) << error;
  std::ofstream(root / "data2/simtable.bin", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  const fs::path previous = fs::current_path();
  fs::current_path(root);
  FILESYS_init(0, 0, 0);
  EXPECT_TRUE(OrbaSimEngine::LoadTable("data2/simtable.bin"));
  FILESYS_shutdown();
  fs::current_path(previous);
  fs::remove_all(root);
  ASSERT_TRUE(OrbaSimEngine::TableFromFile());
  auto record = std::make_unique<Tarn::CParMatch>();
  record->simEngineRandomSeed = 4242;
  std::int32_t first[2] = {};
  for (int run = 0; run < 2; ++run) {
    MAIN_setMatchRecord(record.get());
    ASSERT_TRUE(MAIN_simulateMatch(*record));
    MAIN_setMatchRecord(nullptr);
    const std::int32_t seconds = record->mGameTimeInSeconds;
    EXPECT_TRUE(seconds == 90 * 60 || seconds == 120 * 60) << seconds;
    EXPECT_EQ(record->mGameWentToExtraTime, seconds > 90 * 60 ? 1 : 0);
    EXPECT_EQ(MATCH_data().setupKind, 0) << "the simulated mark is cleared";
    const std::int32_t goals[2] = {TEAM_getData(0).stats[TS_GOALS], TEAM_getData(1).stats[TS_GOALS]};
    if (run == 0) {
      first[0] = goals[0];
      first[1] = goals[1];
    } else {
      EXPECT_EQ(goals[0], first[0]);
      EXPECT_EQ(goals[1], first[1]);
    }
  }
  // A failed load leaves the played match in charge.
  OrbaSimEngine::LoadTable("no/such/table.bin");
  EXPECT_FALSE(OrbaSimEngine::TableFromFile());
  EVENTBUS_clear();
}

// With the file system up, a set-up that finds its animation bank damaged
// keeps the match from starting (the start reports its failure), not a
// match of players without animations.
TEST(GameMatchSim, AMatchDoesNotStartOnADamagedAnimationBank) {
  namespace fs = std::filesystem;
  TestSettingsStore store;
  HEADLESS_setPitch();
  const fs::path root = fs::temp_directory_path() / ("ob2_matchbadbank_" + std::to_string(GetCurrentProcessId()));
  fs::create_directories(root / "data/cmn/be");
  std::ofstream(root / "data/cmn/be/animlist.bin", std::ios::binary) << "not a bank";
  const fs::path previous = fs::current_path();
  fs::current_path(root);
  FILESYS_init(0, 0, 0);
  GAME_setupEngine(nullptr, 0, 0, 0, 0, 0, 1, "");
  EXPECT_TRUE(ANIM_bankFailed());
  EXPECT_FALSE(MAIN_matchSim().SetUpTeams());
  FILESYS_shutdown();
  fs::current_path(previous);
  fs::remove_all(root);
  GAME_setupEngine(nullptr, 0, 0, 0, 0, 0, 1, "");
  EXPECT_TRUE(MAIN_matchSim().SetUpTeams()) << "a headless set-up reads no bank and starts";
  EVENTBUS_clear();
}

std::string CameraFileOfSample(const char* name) {
  std::ifstream in(std::filesystem::path(OB2_TEST_SOURCE_DIR) / "data/sample/camera" / name);
  std::stringstream text;
  text << in.rdbuf();
  std::vector<CameraSourceRecord> records;
  std::string error;
  EXPECT_TRUE(CAMERABUILD_parseText(text.str(), &records, &error)) << error;
  const std::vector<std::uint8_t> bytes = CAMERABUILD_write(records);
  return std::string(bytes.begin(), bytes.end());
}

COORD3 g_cameraTestSpot = {0, 0, 0};
bool CameraTestCarryBall() {
  BALL_STATE_DEF& b = BALL_state();
  b.possessor = nullptr;
  b.velocity = COORD3{0, 0, 0};
  b.position = g_cameraTestSpot;
  return true;
}

// A match of 20-s halves with the sample's camera files in an engine data
// folder of its own, the camera system made and both teams set up. The
// match sim sets its engine up once per process; the event bus is emptied
// here, so the engine (and its rules' listeners) is set up again rather
// than depending on which test ran first.
::testing::AssertionResult SetUpCameraMatch(EngineDataFolder& data, const char* prefix, CameraSystem*& cameras) {
  if (!data.Open(prefix)) return ::testing::AssertionFailure() << "no engine data folder";
  for (const char* name : {"camera", "replay", "spectator_camera"})
    data.Put(std::string(name) + ".dat", CameraFileOfSample((std::string(name) + ".txt").c_str()));
  Settings& s = Settings::Instance();
  HEADLESS_setPitch();
  s.SetInt("OPTIONS/HALF_LENGTH", 30);
  s.SetInt("HALF_SECONDS", 20);
  EVENTBUS_clear();
  GAME_setupEngine(nullptr, 0, 0, 0, 0, 0, 1, "");
  cameras = CameraSystem::Create();
  if (!cameras) return ::testing::AssertionFailure() << "no camera system";
  if (!MAIN_matchSim().SetUpTeams()) return ::testing::AssertionFailure() << "the teams were not set up";
  return ::testing::AssertionSuccess();
}

// The back end's loop drives the camera: the match start hands it the live
// match, every simulation tick updates it by the tick's step, a held match
// updates it by 0, and its output camera follows the ball as play moves.
TEST(GameMatchSim, TheCameraFollowsTheBallTickByTick) {
  EngineDataFolder data;
  Settings::Instance().SetInt("OPTIONS/DISABLE_PLAYER_INJURY_TIME", 1);
  CameraSystem* cameras = nullptr;
  ASSERT_TRUE(SetUpCameraMatch(data, "ob2_matchcamera_", cameras));
  MAIN_MatchSim& sim = MAIN_matchSim();
  // As the back end starts a match: the simulation's start, the camera's
  // reset, the kick-off.
  MAIN_initMatchBackEnd(false);
  EXPECT_EQ(CAMERA_matchView(), &GAME_liveCameraView());
  cameras->Reset();
  sim.KickOff();
  g_backEnd.hold = 0;
  g_backEnd.skip = 0;
  g_backEnd.matchRate = GAME_getTicksPerSecond() * 65536;
  const BasicCamera& out = *CAMERA_outputCamera();
  // The ball is carried to spots in turn while the match runs (the match
  // loop's ball hook moves it in place of the ball physics); after a few
  // seconds on each the camera looks at it from wherever it looked before.
  struct Spot {
    float x, z;
  };
  const Spot spots[] = {{0, -1500}, {900, 200}, {-700, 1600}, {0, 0}};
  const std::int32_t ticksBefore = sim.TicksRun();
  // The opening sequence holds the simulation, then its release restores
  // the loop's tick rate.
  g_backEnd.matchRate = GAME_getTicksPerSecond() * 65536 / 2;
  for (int frame = 0; frame < 200 && !GAME_choreographyHoldsSimulation(); ++frame) MAIN_stepPlay();
  ASSERT_TRUE(GAME_choreographyHoldsSimulation());
  for (int frame = 0; frame < 400 && GAME_choreographyHoldsSimulation(); ++frame) MAIN_stepPlay();
  ASSERT_FALSE(GAME_choreographyHoldsSimulation());
  EXPECT_EQ(g_backEnd.matchRate, GAME_getTicksPerSecond() * 65536);
  GAME_setHooks(CameraTestCarryBall, nullptr, nullptr);
  float previous[3] = {out.target[0], out.target[1], out.target[2]};
  for (const Spot& spot : spots) {
    g_cameraTestSpot = COORD3{spot.x, 0, spot.z};
    for (int frame = 0; frame < 240; ++frame) MAIN_stepPlay();
    ASSERT_FALSE(sim.Flags() & MAIN_MatchSim::kFlagOver);
    float ball[3];
    GAME_liveCameraView().BallPosition(ball);
    const float moved = std::hypot(ball[0] - spot.x, ball[2] - spot.z);
    ASSERT_LT(moved, 100.0f) << "the match took the ball away from " << spot.x << ", " << spot.z;
    const float gap = std::hypot(out.target[0] - ball[0], out.target[2] - ball[2]);
    const float travel = std::hypot(out.target[0] - previous[0], out.target[2] - previous[2]);
    const float wanted = std::hypot(ball[0] - previous[0], ball[2] - previous[2]);
    EXPECT_LT(gap, 0.25f * wanted + 50.0f) << "spot " << spot.x << ", " << spot.z;
    EXPECT_GT(travel, 0.75f * wanted - 50.0f) << "spot " << spot.x << ", " << spot.z;
    for (int a = 0; a < 3; ++a) previous[a] = out.target[a];
  }
  GAME_setHooks(nullptr, nullptr, nullptr);
  const std::int32_t ticks = sim.TicksRun() - ticksBefore;
  ASSERT_GT(ticks, 700);
  // The highlight ring recorded every tick: played back, the ball is on the
  // spot before the last one 300 ticks ago (each spot holds about 200), and
  // on the last one now.
  HighlightBuffer* highlights = HIGHLIGHTS_buffer();
  ASSERT_NE(highlights, nullptr);
  EXPECT_EQ(highlights->LastTick(), GAME_flow().tick);
  highlights->StartPlayback();
  EXPECT_NEAR(highlights->Frame().ball[0], 0.0f, 100.0f);
  EXPECT_NEAR(highlights->Frame().ball[2], 0.0f, 100.0f);
  EXPECT_FALSE(highlights->Seek(highlights->Clock() - 300.0f));
  EXPECT_NEAR(highlights->Frame().ball[0], -700.0f, 100.0f);
  EXPECT_NEAR(highlights->Frame().ball[2], 1600.0f, 100.0f);
  highlights->EndPlayback();
  // One update of 50 / 60 / 50 seconds per tick (no game loop: 60 Hz).
  EXPECT_FLOAT_EQ(MAIN_cameraTickStep(50, 60), 1.0f / 60.0f);
  EXPECT_NEAR(cameras->Current()->time, float(ticks) * MAIN_cameraTickStep(GAME_getTicksPerSecond(), 60), 1e-3f);
  // Held: the camera still updates each frame, by 0.
  const float time = cameras->Current()->time;
  g_backEnd.hold = 1;
  const std::int32_t heldFrom = sim.TicksRun();
  for (int i = 0; i < 10; ++i) MAIN_stepPlay();
  EXPECT_EQ(sim.TicksRun(), heldFrom);
  EXPECT_EQ(cameras->Current()->time, time);
  g_backEnd.hold = 0;
  CAMERA_setMatchView(nullptr);
  CameraSystem::Destroy();
  data.Close();
  EVENTBUS_clear();
}

// The follow camera of a real match: variant 2 follows the ball's last
// kicker (or its possessor), clears the pitch of everybody else and aims at
// his bone 5.
TEST(GameMatchSim, TheFollowCameraFollowsTheLastKickerAloneOnThePitch) {
  EngineDataFolder data;
  CameraSystem* cameras = nullptr;
  ASSERT_TRUE(SetUpCameraMatch(data, "ob2_followcamera_", cameras));
  MAIN_MatchSim& sim = MAIN_matchSim();
  MAIN_initMatchBackEnd(false);
  cameras->Reset();
  sim.KickOff();
  g_backEnd.hold = 0;
  g_backEnd.skip = 0;
  g_backEnd.matchRate = GAME_getTicksPerSecond() * 65536;
  const BALL_STATE_DEF& ball = BALL_state();
  for (int frame = 0; frame < 3000 && !(ball.lastKicker || ball.possessor); ++frame) MAIN_stepPlay();
  const Player* followed = ball.lastKicker ? ball.lastKicker : ball.possessor;
  ASSERT_NE(followed, nullptr);
  CameraController* c = cameras->Current();
  c->modeParameters[8] = 2;
  cameras->SetMode(25, 0);
  EXPECT_EQ(c->followActor, reinterpret_cast<std::intptr_t>(followed));
  int off = 0;
  for (int side = 0; side < 2; ++side)
    for (int i = 0; i < 11; ++i) {
      const Player* p = PLAYERS_get(side, i);
      if (!p || p == followed) continue;
      EXPECT_EQ(p->task, 6);
      EXPECT_FLOAT_EQ(PLAYER_actorPosition(p).x, 14000.0f);
      ++off;
    }
  EXPECT_EQ(off, 21);
  EXPECT_NE(followed->task, 6);
  cameras->Update(1.0f / 60.0f);
  float head[3];
  // The headless match poses no skeleton: the bone reads where the
  // skeleton's matrices put it, and the aim goes there.
  ASSERT_TRUE(GAME_liveCameraView().PlayerBone(c->followActor, 5, head));
  float none[3];
  EXPECT_FALSE(GAME_liveCameraView().PlayerBone(c->followActor, 26, none));
  for (int a = 0; a < 3; ++a) EXPECT_NEAR(c->raw.target[a], head[a], 5.0f);
  CAMERA_setMatchView(nullptr);
  CameraSystem::Destroy();
  data.Close();
  EVENTBUS_clear();
}

}  // namespace

namespace {

// The camera's live view reads the match's own players: the possessor's
// ground velocity and first touch, the last possessor once the ball is
// loose, and a focus player only when he is one of the match's.
TEST(GameMatchSim, TheCameraViewReadsTheMatchsPlayers) {
  TestSettingsStore store;
  HEADLESS_setPitch();
  ASSERT_NO_FATAL_FAILURE(StartSeededMatch());
  Player* runner = TEAM_getRecord(1).players[6];
  ASSERT_NE(runner, nullptr);
  ASSERT_NE(runner->actor, nullptr);
  runner->actor->speed = 5.0f;
  runner->actor->direction = 0.25f;
  const COORD3 wanted = runner->actor->ComputeVelocity();
  BALL_STATE_DEF& ball = BALL_state();
  const LiveCameraView& view = GAME_liveCameraView();
  ball.possessor = runner;
  float p[3], v[3];
  int id = -1;
  bool firstTouch = true;
  runner->task = PT_DRIBBLE;
  ASSERT_TRUE(view.Possessor(p, v, &id, &firstTouch));
  EXPECT_FLOAT_EQ(v[0], wanted.x);
  EXPECT_FLOAT_EQ(v[1], 0.0f);
  EXPECT_FLOAT_EQ(v[2], wanted.z);
  EXPECT_GT(std::hypot(v[0], v[2]), 4.9f);
  EXPECT_FALSE(firstTouch);
  runner->task = PT_FIRST_TOUCH;
  ASSERT_TRUE(view.Possessor(p, v, &id, &firstTouch));
  EXPECT_TRUE(firstTouch);
  ball.possessor = nullptr;
  ball.lastPossessor = runner;
  EXPECT_FALSE(view.Possessor(p, v, &id, &firstTouch));
  ASSERT_TRUE(view.LastPossessor(p));
  const COORD3 at = PLAYER_actorPosition(runner);
  EXPECT_FLOAT_EQ(p[0], at.x);
  EXPECT_FLOAT_EQ(p[2], at.z);
  ball.lastPossessor = nullptr;
  EXPECT_FALSE(view.LastPossessor(p));
  float q[3] = {-1, -1, -1};
  ASSERT_TRUE(view.PlayerPosition(reinterpret_cast<std::intptr_t>(runner), q));
  EXPECT_FLOAT_EQ(q[0], at.x);
  EXPECT_FLOAT_EQ(q[2], at.z);
  int stranger = 0;
  EXPECT_FALSE(view.PlayerPosition(reinterpret_cast<std::intptr_t>(&stranger), q));
  EXPECT_FALSE(view.PlayerPosition(0, q));
  EVENTBUS_clear();
}

// The frame statistics count a frame as play while the match's game state
// is 9 (the ball in play), as stoppage otherwise.
TEST(GameMatchSim, TheFrameStatisticsTellPlayFromStoppagesByTheGameState) {
  TestSettingsStore store;
  Settings::Instance().SetInt("DUMP_FRAMERATE_INFO", 1);
  FRAMERATE_begin();
  const std::int32_t saved = GAME_flow().gameState;
  GAME_flow().gameState = GS_IN_PLAY;
  for (int i = 0; i < 3; ++i) FRAMERATE_addFrame(0.02f);  // the first only switches records
  GAME_flow().gameState = GS_DEAD_BALL;
  for (int i = 0; i < 2; ++i) FRAMERATE_addFrame(0.05f);
  EXPECT_EQ(FRAMERATE_record(0).count, 2);
  EXPECT_EQ(FRAMERATE_record(1).count, 1);
  GAME_flow().gameState = saved;
  Settings::Instance().SetInt("DUMP_FRAMERATE_INFO", 0);
  FRAMERATE_begin();
}

// A stadium with an overcast or sunset look under random weather draws the
// lighting from the match's seeded generator, and the weather only when
// the lighting came out 1: the low bits of its next draws.
TEST(GameMatchSim, RandomWeatherDrawsItsBitsFromTheSeededGenerator) {
  TestSettingsStore store;
  struct Database : MAIN_GameDatabase {
    std::int32_t StadiumRows(std::int32_t, bool* overcast, bool* sunset) override {
      *overcast = true;
      *sunset = false;
      return 1;
    }
  } database;
  MAIN_setGameDatabase(&database);
  Settings& s = Settings::Instance();
  s.SetInt("OPTIONS/WEATHER_RAW", 2);
  s.SetInt("STADIUM", 5);
  bool sawBoth = false, sawDry = false;
  SSRand::Seed(12345);
  for (int i = 0; i < 64 && !(sawBoth && sawDry); ++i) {
    std::uint32_t state[6];
    SSRand::GetState(state);
    const std::int32_t before = SSRand::DrawCount();
    const std::int32_t lighting = std::int32_t(SSRand::Next("?FE_leave@@YAXXZ", 0) & 1u);
    const std::int32_t weather = lighting == 1 ? std::int32_t(SSRand::Next("?FE_leave@@YAXXZ", 0) & 1u) : 0;
    SSRand::SetState(state, before);
    const MAIN_Weather w = MAIN_pickWeather();
    EXPECT_EQ(w.lighting, lighting) << i;
    EXPECT_EQ(w.weather, weather) << i;
    EXPECT_EQ(SSRand::DrawCount() - before, lighting == 1 ? 2 : 1) << i;
    EXPECT_EQ(s.GetInt("LIGHTING"), lighting);
    sawBoth = sawBoth || (lighting == 1 && weather == 1);
    sawDry = sawDry || lighting == 0;
  }
  EXPECT_TRUE(sawBoth && sawDry);
  MAIN_setGameDatabase(nullptr);
}

// The loop's housekeeping posts each side's team update, the team-changed
// event with the side and no players, once per peer check period.
TEST(GameMatchSim, TheLoopsHousekeepingPostsBothSidesTeamUpdates) {
  static std::vector<std::int32_t> sides;
  sides.clear();
  EVENTBUS_clear();
  EVENTBUS_register(6, 12, [](std::int32_t, const void* payload) {
    const auto* w = static_cast<const std::int32_t*>(payload);
    sides.push_back(w[0]);
    EXPECT_EQ(w[1], 0);
    EXPECT_EQ(w[2], 0);
  });
  MAIN_resetFrameHousekeeping();
  const std::int32_t period = MAIN_peerSession().PeerCheckPeriod();
  for (std::int32_t i = 1; i < period; ++i) MAIN_frameHousekeeping();
  EXPECT_TRUE(sides.empty());
  MAIN_frameHousekeeping();
  EXPECT_EQ(sides, (std::vector<std::int32_t>{0, 1}));
  EVENTBUS_clear();
  MAIN_resetFrameHousekeeping();
}

}  // namespace
