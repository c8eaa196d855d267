// The popup request, record, movies and rules against facts set by the
// test, language texts named by their ids and the match's seeded generator.
#include "engine/hud/popup/popup.h"
#include "engine/hud/popup/popuprules.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/settings/settings_testing.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/rules/stats.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/match/eventbus.h"
#include "engine/platform/util/rand.h"
#include "engine/sim/players/ssrand.h"
#include "engine/vectorui/flow/enginehelpers.h"
#include "engine/vectorui/flow/guicall.h"
#include "engine/vectorui/flow/guiflow.h"
#include "engine/vectorui/host/drawhost.h"

namespace {

// Test double for the match: TestFacts copies this struct out whenever the popup code asks for
// facts, so a test edits it between two POPUP_show calls to change what the rules see. The vectors
// and the counter below record what came out the other end: movies, script calls and shown events.
PopupFacts g_testFacts;
std::vector<std::string> g_movies;
std::vector<std::string> g_calls;
int g_shownEvents = 0;
// Text the fake script variable answers with; while it is empty the hook returns false, and
// POPUP_doInterrupt stops before calling a function.
std::string g_rootVariable;

void TestFacts(PopupFacts& out) { out = g_testFacts; }
// Texts come back as "T" plus their id, so an expectation names the id a rule picked. The ids that
// the rules use as formats need real placeholders: 127 turns 50 into "50%", 1041 turns 4 and 3
// into "PK 4-3".
std::string TestText(std::int32_t id) {
  switch (id) {
    case 127: return "%d%%";
    case 1041: return "PK %d-%d";
    case 23026: return "";
    default: return "T" + std::to_string(id);
  }
}
void OnShown(std::int32_t, const void*) { ++g_shownEvents; }

PopupPlayer MakePlayer(std::int32_t side, std::int32_t key, const char* name) {
  PopupPlayer p;
  p.valid = true;
  p.side = side;
  p.key = key;
  // The shirt number is the key's last two digits, so key 15 wears 15 but key 999 wears 99. Tests
  // that check a number use keys below 100.
  p.number = key % 100;
  p.name = name;
  p.displayName = name;
  return p;
}

// Fixture that puts the popup code between fake facts and texts on one side and recording hooks on
// the other. The record, hooks, rule state and event bus are global, so SetUp puts them in a known
// state and TearDown takes the test's functions out again.
class PopupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_testFacts = PopupFacts();
    g_testFacts.teams[0].name = "HOM";
    g_testFacts.teams[1].name = "AWY";
    g_testFacts.teams[0].longName = "Home Town";
    g_testFacts.teams[1].longName = "Away City";
    g_testFacts.teams[0].id = 11;
    g_testFacts.teams[1].id = 22;
    g_movies.clear();
    g_calls.clear();
    g_shownEvents = 0;
    POPUP_setFactsSource(&TestFacts);
    POPUP_setTextSource(&TestText);
    PopupMovieServices& m = POPUP_movieServices();
    // Starting from a blank set leaves the unlisted hooks null: without loadingScreenUp an
    // interrupt is not held back, and without audioReady POPUP_getData posts no cue.
    m = PopupMovieServices();
    m.loadMovie = [](const char* name, const char* level) { g_movies.push_back(std::string(name) + "@" + level); };
    m.readRootVariable = [](const char*, char* buffer, int size) {
      if (g_rootVariable.empty()) return false;
      std::snprintf(buffer, std::size_t(size), "%s", g_rootVariable.c_str());
      return true;
    };
    m.callRootFunction = [](const char* name) { g_calls.push_back(name); };
    m.teamId = [](std::int32_t side) { return side == 0 ? 11 : 22; };
    EVENTBUS_clear();
    EVENTBUS_register(kPopupShownEvent, 8, &OnShown);
    // Two separate generators, the simulation's and the presentation's. Fixed seeds make the
    // random thresholds repeatable.
    SSRand::Seed(1234);
    PRES_seed(1234);
    POPUP_resetRules();
    POPUP_init();
    // Needed for any popup to appear: with no display callback POPUP_show returns right after
    // clearing the stop flag.
    POPUP_setCallbacks();
  }
  void TearDown() override {
    POPUP_clearCallbacks();
    POPUP_setFactsSource(nullptr);
    POPUP_setTextSource(nullptr);
    POPUP_movieServices() = PopupMovieServices();
    EVENTBUS_clear();
  }
  // Runs the script function into a fresh record and returns its text form, "&name=value" pairs in
  // the order they were set. A search for several adjacent pairs therefore checks their order too.
  static std::string Data() {
    GuiRecord r;
    POPUP_getData(r);
    return r.Serialize();
  }
  TestSettingsStore settings_;
};

TEST_F(PopupTest, ChooserTypeReachesTheMovieAsPopupTypeWithTheDurationInMilliseconds) {
  // Type 46 tries 28 first: an offender with enough fouls accepts it.
  g_testFacts.offender = MakePlayer(0, 7, "Offender");
  g_testFacts.offender.foulsCommitted = 4;
  g_testFacts.teams[0].fouls = 9;
  // The record first holds 46, then the rule replaces it with the candidate it accepted, 28. The
  // display callback still receives the requested 46, for which POPUP_movieFor has no case.
  POPUP_show(46, 300);
  const PopupRecord& r = POPUP_record();
  EXPECT_EQ(r.popupType, 28);
  EXPECT_TRUE(g_movies.empty());  // type 46 has no movie
  EXPECT_EQ(g_shownEvents, 1);
  const std::string data = Data();
  EXPECT_NE(data.find("&popupType=28"), std::string::npos) << data;
  // 300 frames at 60 a second: 300 * 1000 / 60 = 5000.
  EXPECT_NE(data.find("&duration=5000"), std::string::npos) << data;
  EXPECT_NE(data.find("&home_id=11&away_id=22"), std::string::npos) << data;
  EXPECT_NE(data.find("&string1=T8355&string2=9&string3=Home Town&string4=4&string5=Offender"), std::string::npos)
      << data;
}

// The live match's facts: the player whose track ran the playing script's
// overlay command is the featured one, and an actor of role 4 in the item
// being played is read as the script says.
TEST_F(PopupTest, TheScriptsFeaturedActorIsTheFeaturedPlayerOfTheLiveMatch) {
  // The global team records are pointed into this local array, laid out as team * 11 + index, so
  // those pointers must be cleared before the array is freed at the end of the test.
  std::unique_ptr<Player[]> players{new Player[22]()};
  for (int t = 0; t < 2; ++t) {
    TEAM_DEF_T& team = TEAM_getRecord(t);
    team.index = t;
    for (int i = 0; i < 11; ++i) {
      Player& p = players[t * 11 + i];
      p.index = i, p.team = &team, p.dataIndex = i;
      team.players[i] = &p;
    }
  }
  PLAYER_DATA_T& e = TEAM_getData(1).players[2];
  e.key = 77;
  e.shirtNumber = 9;
  e.names[0] = InlineString("Striker");
  e.stats[PS_SHOTS_ON_TARGET] = 3;
  // Static because the script source is a lambda without captures; it reads this variable at the
  // time of the call, so later assignments change what the next gathering sees. Actor 13 is 1 * 11
  // + 2.
  static PopupScriptView script;
  script = {13, true};  // team 1, index 2
  POPUP_setScriptSource([] { return script; });
  PopupFacts f;
  POPUP_gatherMatchFacts(f);
  EXPECT_TRUE(f.featured.valid);
  EXPECT_EQ(f.featured.side, 1);
  EXPECT_EQ(f.featured.key, 77);
  EXPECT_EQ(f.featured.name, "Striker");
  EXPECT_TRUE(f.scriptBindsRole4);
  // The rules read the live facts: his shots on goal pass the minimum.
  POPUP_setFactsSource(nullptr);
  // With the test source removed, the request gathers its facts from the match set up above, so
  // this covers the whole way from player data to record texts.
  POPUP_show(33, 60);
  EXPECT_EQ(g_shownEvents, 1);
  EXPECT_EQ(POPUP_record().Get(6), "1");
  EXPECT_EQ(POPUP_record().Get(7), "9");
  EXPECT_EQ(POPUP_record().Get(8), "Striker");
  EXPECT_EQ(POPUP_record().Get(11), "3");
  // Without a featured actor (or one past the 22 players) none is featured.
  for (std::int32_t actor : {-1, 22}) {
    script = {actor, false};
    PopupFacts none;
    POPUP_gatherMatchFacts(none);
    EXPECT_FALSE(none.featured.valid) << actor;
    EXPECT_FALSE(none.scriptBindsRole4) << actor;
  }
  POPUP_setScriptSource(nullptr);
  // Put the shared player data and team records back. The array dies with this test, and a pointer
  // left in a team record would dangle for whichever test runs next.
  e = PLAYER_DATA_T();
  for (int t = 0; t < 2; ++t)
    for (auto& p : TEAM_getRecord(t).players) p = nullptr;
}

// The small reads of the live match: the statistics by number, the goals
// with the earlier legs and the shoot-out that decide the leader and the
// final counts, and the newest goal and card events.
TEST_F(PopupTest, TheDataAccessorsReadTheLiveMatch) {
  STATS_reset();
  TEAM_DATA_T& home = TEAM_getData(0);
  TEAM_DATA_T& away = TEAM_getData(1);
  home.stats[TS_CORNERS] = 4, home.stats[TS_OFFSIDES] = 2, home.stats[TS_SHOT_ATTEMPTS] = 9;
  home.stats[TS_SHOTS_ON_GOAL] = 5, home.stats[TS_NUM_GOALS] = 1, home.previousLegGoals = 2;
  away.stats[TS_NUM_GOALS] = 3, away.previousLegGoals = 0;
  // Statistic numbers 0 to 3 are corners, offsides, shot attempts and shots on goal; the number
  // after them, 4, reads as 0.
  EXPECT_EQ(POPUP_teamStat(0, 0), 4);
  EXPECT_EQ(POPUP_teamStat(0, 1), 2);
  EXPECT_EQ(POPUP_teamStat(0, 2), 9);
  EXPECT_EQ(POPUP_teamStat(0, 3), 5);
  EXPECT_EQ(POPUP_teamStat(0, 4), 0);
  EXPECT_EQ(POPUP_leader(), 2);  // 1 + 2 against 3 + 0: level on aggregate
  away.stats[TS_NUM_GOALS] = 4;
  // The aggregate is now 1 + 2 = 3 against 4 + 0 = 4, so side 1 leads. The 5-4 shoot-out set next
  // outweighs that and turns the answer to side 0.
  EXPECT_EQ(POPUP_leader(), 1);
  MATCH_data().shootoutGoals[0] = 5, MATCH_data().shootoutGoals[1] = 4;
  EXPECT_EQ(POPUP_leader(), 0);  // the shoot-out decides
  EXPECT_EQ(POPUP_finalCount(0), 2);
  EXPECT_EQ(POPUP_finalCount(1), 4);
  EXPECT_EQ(POPUP_resultTextId(0), 1086);
  EXPECT_EQ(POPUP_resultTextId(1), 1087);
  EXPECT_EQ(POPUP_resultTextId(2), 1088);
  // Results 0, 1 and 2 have texts; 0 is the answer for a value past them.
  EXPECT_EQ(POPUP_resultTextId(3), 0);
  // Goal counts are already set in the team statistics, yet this is false: the question is
  // answered from recorded goal events, not from the counts.
  EXPECT_FALSE(POPUP_anyGoals());
  EXPECT_EQ(POPUP_lastGoalTime(), 0);
  EXPECT_EQ(POPUP_lastScorerName(), "");
  // An own goal: credited to the away side, scored by a home player.
  home.playerCount = 1;
  PLAYER_DATA_T& scorer = home.players[0];
  scorer.key = 31;
  scorer.names[0] = InlineString("Scorer");
  scorer.shirtNumber = 11;
  // The goal counts for side 1, while key 31 belongs to a home player. The scorer's name must
  // therefore be found by key and not by looking only in the credited team.
  STATS_recordGoal(1, 31, true, false, 1234, false);
  EXPECT_TRUE(POPUP_anyGoals());
  EXPECT_EQ(POPUP_lastGoalTime(), 1234);
  EXPECT_TRUE(POPUP_lastGoalFlag());  // flag bit 1: an own goal
  EXPECT_EQ(POPUP_lastScorerName(), "Scorer");
  EXPECT_EQ(POPUP_shirtNumber(&scorer), 11);
  EXPECT_EQ(POPUP_shirtNumber(nullptr), 0);
  EXPECT_FALSE(POPUP_anyCards());
  PopupRecordTexts texts;
  // A later leg needs more than one leg and a current leg past the first; the default texts
  // restored below answer false.
  texts.legs = 2, texts.currentLeg = 2, texts.matchTitle = "Final";
  POPUP_setRecordTexts(texts);
  EXPECT_TRUE(POPUP_isLaterLeg());
  EXPECT_EQ(POPUP_matchTitle(), "Final");
  POPUP_setRecordTexts(PopupRecordTexts{});
  EXPECT_FALSE(POPUP_isLaterLeg());
  // Statistics, team data and shoot-out goals outlive the test, so they are returned to their
  // empty state here.
  STATS_reset();
  home = TEAM_DATA_T(), away = TEAM_DATA_T();
  MATCH_data().shootoutGoals[0] = MATCH_data().shootoutGoals[1] = 0;
}

TEST_F(PopupTest, BreakTimeMovieIsLeftOutAtTheEndOfExtraTimeWithoutShootoutGoals) {
  struct Case {
    std::int32_t clock, shootoutHome;
    // The exception holds for exactly 7200 seconds with no shoot-out goal: one second less, or a
    // single goal, brings the movie back.
    bool movie;
  } const cases[] = {{7200, 0, false}, {7199, 0, true}, {7200, 1, true}};
  for (const Case& c : cases) {
    g_movies.clear();
    g_testFacts.clockSeconds = c.clock;
    g_testFacts.shootoutGoals[0] = c.shootoutHome;
    POPUP_show(14, 600);
    EXPECT_EQ(g_movies.size(), c.movie ? 1u : 0u) << c.clock << " " << c.shootoutHome;
    if (c.movie && !g_movies.empty()) {
      EXPECT_EQ(g_movies[0], "gui_new/popups/breaktime@_level0");
    }
    // The rule fills the texts before the display callback chooses a movie, so leaving the movie
    // out does not touch them.
    EXPECT_EQ(POPUP_record().Get(3), "HOM");  // the record is filled either way
  }
}

// A popup while the pause menu is open fills its record but loads no movie
// over the menu; after the resume the next one loads.
TEST_F(PopupTest, NoMovieReplacesTheOpenPauseMenu) {
  // At 2700 seconds type 14 does have a movie, so only the open pause menu can be what holds it
  // back.
  g_testFacts.clockSeconds = 2700;
  const std::int32_t pause[5] = {0, 0, 0, -1, 0};
  GuiPauseEvent(177, pause);
  ASSERT_TRUE(IsPauseMenuShown());
  POPUP_show(14, 600);
  EXPECT_TRUE(g_movies.empty());
  EXPECT_EQ(POPUP_record().Get(3), "HOM");
  GuiPauseEvent(178, pause);
  POPUP_show(14, 600);
  ASSERT_EQ(g_movies.size(), 1u);
  EXPECT_EQ(g_movies[0], "gui_new/popups/breaktime@_level0");
  // The pause state is global; left open, it would keep movies from loading in the tests that
  // follow.
  GuiResetPauseState();
}

TEST_F(PopupTest, InterruptLeavesOnlyStopUntilTheNextShow) {
  POPUP_show(0, 60);
  g_rootVariable = "[function]";
  // The interrupt looks at the second character of the variable's text: 'f' in "[function]" leads
  // to the call, 'n' in "[native function ...]" does not. The stop flag is set in both cases.
  POPUP_interrupt();
  // Once stop is set POPUP_getData returns after that one field, so the whole text can be
  // compared.
  EXPECT_EQ(Data(), "rtype=obj&stop=1");
  ASSERT_EQ(g_calls.size(), 1u);
  EXPECT_EQ(g_calls[0], "DoInterrupt");
  // A native function is not called.
  g_rootVariable = "[native function 0x00001234]";
  POPUP_interrupt();
  EXPECT_EQ(g_calls.size(), 1u);
  // A new show clears the flag, and the remaining fields follow stop again.
  POPUP_show(0, 60);
  EXPECT_NE(Data().find("stop=0&popupType=0"), std::string::npos);
}

TEST_F(PopupTest, RequestsBeforeSetUpIgnoredTypesAndTypesOutsideTheTablesShowNothing) {
  // Without the display callback the request ends before its type is even looked at.
  POPUP_clearCallbacks();
  POPUP_show(0, 60);
  EXPECT_EQ(g_shownEvents, 0);
  POPUP_setCallbacks();
  // The first seven are the types POPUP_show skips by name. The other three lie outside the
  // tables, whose last index is 46; unless they are stopped first, the rule lookup would read past
  // its array.
  for (std::int32_t type : {2, 3, 4, 5, 8, 10, 11, -1, 47, 1000}) {
    POPUP_show(type, 60);
    EXPECT_EQ(g_shownEvents, 0) << type;
  }
  POPUP_show(0, 60);
  EXPECT_EQ(g_shownEvents, 1);
}

// The n-th draw (from 1) of the sequence stream after the seed; reseeds it.
std::uint32_t NthSequenceDraw(std::uint32_t seed, int n) {
  // Seeding here discards the stream's current position, so a caller must take its own draw first
  // or seed again afterwards.
  PRES_seed(seed);
  std::uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = PRES_next(PRES_SEQUENCE);
  return v;
}

TEST_F(PopupTest, CornerThresholdFirstDrawThenGrowsByAStep) {
  Settings& s = Settings::Instance();
  // Equal bounds fix the first threshold at 4 with no draw. The settings are written after SetUp
  // has reset the rules and still count, so the bounds are read when the rule runs, not at the
  // reset.
  s.SetInt("POPUP/FIRST_MIN_TEAM_CORNERS", 4);
  s.SetInt("POPUP/FIRST_MAX_TEAM_CORNERS", 4);
  PRES_seed(1234);
  // Baseline for the check at the end that popups leave the simulation's generator alone; a draw
  // taken from it would change the course of a seeded match.
  const std::int32_t simDraws = SSRand::DrawCount();
  // Both teams' corners are added: 2 + 1 = 3 stays under the threshold of 4, and 2 + 2 = 4 reaches
  // it.
  g_testFacts.teams[0].corners = 2;
  g_testFacts.teams[1].corners = 1;
  POPUP_show(29, 60);
  EXPECT_EQ(g_shownEvents, 0);
  g_testFacts.teams[1].corners = 2;
  POPUP_show(29, 60);
  EXPECT_EQ(g_shownEvents, 1);
  EXPECT_EQ(POPUP_record().Get(1), "T762");
  EXPECT_EQ(POPUP_record().Get(2), "2");
  const std::int32_t thr = POPUP_ruleState().thrTeamCorners;
  // Showing raises the threshold by 2 or 3 from the 4 just reached, so a total of 5 is refused
  // below.
  EXPECT_TRUE(thr == 6 || thr == 7) << thr;
  g_testFacts.teams[1].corners = 3;
  POPUP_show(29, 60);
  EXPECT_EQ(g_shownEvents, 1);
  // Equal bounds drew nothing, the step one draw, all of it from the
  // presentation's stream: the simulation's never moved.
  const std::uint32_t next = PRES_next(PRES_SEQUENCE);
  // The value taken above must be the second draw after the seed, which shows that exactly one was
  // used before it. It has to be read first because the helper seeds the stream again.
  EXPECT_EQ(next, NthSequenceDraw(1234, 2));
  EXPECT_EQ(SSRand::DrawCount(), simDraws);
}

TEST_F(PopupTest, ThresholdBoundsSetTheWrongWayRoundAreSwapped) {
  Settings& s = Settings::Instance();
  s.SetInt("POPUP/FIRST_MIN_TEAM_SHOTS", 9);
  s.SetInt("POPUP/FIRST_MAX_TEAM_SHOTS", 7);
  // Each round resets the rules and draws a new first threshold. No team shots are set in the
  // facts, so the request serves just to make that draw; repeating it gives a value outside 7 to 9
  // many chances to turn up.
  for (int i = 0; i < 20; ++i) {
    POPUP_resetRules();
    POPUP_show(22, 60);
    const std::int32_t thr = POPUP_ruleState().thrTeamShots;
    EXPECT_GE(thr, 7);
    EXPECT_LE(thr, 9);
  }
}

TEST_F(PopupTest, RandomInRangeTakesTheDrawModuloTheSpan) {
  const std::uint32_t raw = NthSequenceDraw(77, 1);
  PRES_seed(77);
  // Both ends are included: the span is 8 - 3 + 1 = 6, so the result runs from 3 to 8.
  EXPECT_EQ(RandomInRange(3, 8), std::int32_t(3 + raw % 6u));
  EXPECT_EQ(RandomInRange(5, 5), 5);
}

TEST_F(PopupTest, TeamAndPlayerFoulsShowAtMostElevenTimesWithTheDefaultTen) {
  g_testFacts.offender = MakePlayer(1, 9, "Nine");
  g_testFacts.offender.foulsCommitted = 4;
  g_testFacts.teams[1].fouls = 9;
  // The facts stay the same and would be accepted every time, so only the limit can refuse. The
  // eleventh request still passes and the twelfth is the first to fail.
  for (int i = 0; i < 15; ++i) POPUP_show(28, 60);
  EXPECT_EQ(g_shownEvents, 11);
}

TEST_F(PopupTest, PossessionNeedsItsMinuteAndSplitsEvenWithoutTerms) {
  // 2099 seconds is 34:59, one second short of the 35 minutes this popup waits for.
  g_testFacts.clockSeconds = 2099;
  POPUP_show(21, 60);
  EXPECT_EQ(g_shownEvents, 0);
  g_testFacts.clockSeconds = 2100;
  POPUP_show(21, 60);
  EXPECT_EQ(g_shownEvents, 1);
  EXPECT_EQ(POPUP_record().Get(2), "50%");
  EXPECT_EQ(POPUP_record().Get(4), "50%");
  // 2 of 3 is 66.67 percent, cut to 66. The other side gets the remainder, 100 - 66 = 34, not its
  // own cut share of 33, so the two add up to 100.
  g_testFacts.teams[0].possessionTerm = 2;
  g_testFacts.teams[1].possessionTerm = 1;
  POPUP_show(21, 60);
  EXPECT_EQ(POPUP_record().Get(2), "66%");
  EXPECT_EQ(POPUP_record().Get(4), "34%");
}

TEST_F(PopupTest, BreakTimePeriodTextsByTheClock) {
  struct Case {
    std::int32_t clock;
    const char* text;
  } const cases[] = {{2700, "T8590"}, {2701, "T8591"}, {5400, "T8591"}, {5401, "T8592"},
                     {6300, "T8592"}, {7200, "T8593"}, {7201, ""}};
  // The upper end of a period belongs to it: 2700 still gives the first text and 2701 the second,
  // and the same holds at 5400 and 5401. Past 7200 there is no period text.
  for (const Case& c : cases) {
    g_testFacts.clockSeconds = c.clock;
    POPUP_show(14, 60);
    EXPECT_EQ(POPUP_record().Get(22), c.text) << c.clock;
    EXPECT_EQ(POPUP_record().Get(2), "");
  }
  // The clock is still 7201 from the last case, where the period text was empty, so T8751 comes
  // from the shoot-out goals.
  g_testFacts.shootoutGoals[0] = 4;
  g_testFacts.shootoutGoals[1] = 3;
  POPUP_show(14, 60);
  EXPECT_EQ(POPUP_record().Get(2), "PK 4-3");
  EXPECT_EQ(POPUP_record().Get(22), "T8751");
}

TEST_F(PopupTest, PlayerFoulThresholdsAreKeptPerPlayerAndTheThirtyThirdSharesTheFirst) {
  Settings& s = Settings::Instance();
  s.SetInt("POPUP/FIRST_MIN_PLAYER_FOULS", 2);
  s.SetInt("POPUP/FIRST_MAX_PLAYER_FOULS", 2);
  s.SetInt("POPUP/NEXT_MIN_PLAYER_FOULS", 5);
  s.SetInt("POPUP/NEXT_MAX_PLAYER_FOULS", 5);
  // Each of the 32 players gets an entry of his own with a first threshold of 2, which his 2 fouls
  // suffered reach. Showing adds the step of 5, leaving 2 + 5 = 7.
  for (int k = 0; k < 32; ++k) {
    g_testFacts.fouled = MakePlayer(0, 100 + k, "P");
    g_testFacts.fouled.foulsSuffered = 2;
    POPUP_show(27, 60);
  }
  EXPECT_EQ(g_shownEvents, 32);
  EXPECT_EQ(POPUP_thresholds().entries[0].value, 7);
  EXPECT_EQ(POPUP_thresholds().count, 32);
  g_testFacts.fouled = MakePlayer(0, 999, "Late");
  g_testFacts.fouled.foulsSuffered = 2;
  // With the table full he gets no entry. One of his own would have started at 2 and shown;
  // against the shared 7 his 2 fouls are refused.
  POPUP_show(27, 60);  // shares the first entry's threshold of 7
  EXPECT_EQ(g_shownEvents, 32);
  // With an actor of role 4 in the playing script the offender is taken.
  g_testFacts.scriptBindsRole4 = true;
  // The rule now looks at the offender, whom this test has not set, so it refuses again.
  POPUP_show(27, 60);
  EXPECT_EQ(g_shownEvents, 32);
  POPUP_resetRules();
  EXPECT_EQ(POPUP_thresholds().count, 0);
  // Player -1 marks an entry that nobody holds.
  EXPECT_EQ(POPUP_thresholds().entries[0].player, -1);
}

TEST_F(PopupTest, SubstitutionSlotsFillPerSideAndEmptySlotsShowAZeroNumber) {
  // Slots 0 and 3 both belong to side 0 and the ones between are unused, yet their texts land in
  // strings 2 to 5 and 6 to 9 without a gap. The facts list the player going off first, the record
  // the one coming on.
  g_testFacts.subs[0] = {true, 0, MakePlayer(0, 14, "Off1"), MakePlayer(0, 15, "On1")};
  g_testFacts.subs[3] = {true, 0, MakePlayer(0, 16, "Off2"), MakePlayer(0, 17, "On2")};
  POPUP_show(12, 60);
  const PopupRecord& r = POPUP_record();
  const std::vector<std::string> want = {"On1", "15", "Off1", "14", "On2", "17", "Off2", "16"};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(r.Get(2 + i), want[i]) << i;
  for (int n : {11, 15, 19, 23}) EXPECT_EQ(r.Get(n), "0") << n;
  EXPECT_EQ(r.Get(10), "");
  EXPECT_EQ(g_movies.size(), 1u);
  POPUP_record().strings[1].clear();
  // With no active substitution the rule refuses, so the event count stays at 1.
  g_testFacts.subs[0].active = g_testFacts.subs[3].active = false;
  POPUP_show(12, 60);
  EXPECT_EQ(g_shownEvents, 1);
}

TEST_F(PopupTest, FoulChooserWithNothingToSayRefusesWithTheLastCandidateLeft) {
  POPUP_show(46, 60);
  EXPECT_EQ(g_shownEvents, 0);
  // The chooser writes a candidate's type into the record before knowing whether it is accepted.
  // After a refusal the last one tried stays there, although no event was sent.
  EXPECT_EQ(POPUP_record().popupType, 26);
}

TEST_F(PopupTest, LeadingSideLineUpIsRefusedWhenLevel) {
  // Leader 2 means level, which leaves no side whose line-up could be shown.
  g_testFacts.leader = 2;
  POPUP_show(45, 60);
  EXPECT_EQ(g_shownEvents, 0);
  g_testFacts.leader = 1;
  g_testFacts.teams[1].lineup[0] = MakePlayer(1, 1, "Keeper");
  g_testFacts.teams[1].formationX[0] = 15;
  g_testFacts.teams[1].formationY[0] = 40;
  g_testFacts.teams[1].links[0][0] = 1;
  g_testFacts.teams[1].links[0][1] = 3;
  g_testFacts.teams[1].links[1][0] = 4;
  g_testFacts.teams[1].links[1][1] = 4;
  g_testFacts.teams[1].links[2][0] = 5;
  g_testFacts.teams[1].links[2][1] = 8;
  POPUP_show(45, 60);
  EXPECT_EQ(g_shownEvents, 1);
  const PopupRecord& r = POPUP_record();
  EXPECT_EQ(r.Get(14), "Keeper");
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. The
  // first player's x goes from 15 to 16 while y stays 40; the next place, left unset, gives 0,0
  // without the added one.
  EXPECT_EQ(r.Get(25).rfind("16,40,0,0,", 0), 0u) << r.Get(25);
  EXPECT_EQ(r.Get(27), "1");  // the side number
  EXPECT_EQ(r.Get(26), "T10031");
}

TEST_F(PopupTest, GoalTextsWithClockAndAssister) {
  g_testFacts.scorer = MakePlayer(1, 10, "Scorer");
  g_testFacts.scorer.goals = 1;
  g_testFacts.assister = MakePlayer(1, 8, "Helper");
  g_testFacts.hasGoalEvent = true;
  g_testFacts.goalEventTime = 754;
  POPUP_show(6, 60);
  const PopupRecord& r = POPUP_record();
  EXPECT_EQ(r.popupType, 6);
  EXPECT_EQ(r.Get(1), "T8362");
  EXPECT_EQ(r.Get(2), "10");
  EXPECT_EQ(r.Get(4), "AWY");
  // 754 = 12 * 60 + 34.
  EXPECT_EQ(r.Get(5), "12:34");
  EXPECT_EQ(r.Get(6), "T35000308");
  EXPECT_EQ(r.Get(8), "Helper");
  EXPECT_EQ(r.Get(9), "1");
  // The third slot asks for the advert whatever the setting says; whether adverts are on is
  // checked when the slot is drawn.
  EXPECT_EQ(r.imageKind[2], 3);
  ASSERT_EQ(g_movies.size(), 1u);
  EXPECT_EQ(g_movies[0], "gui_new/popups/goal@_level0");
}

TEST_F(PopupTest, ClockTextDigitsAndSeparator) {
  EXPECT_EQ(POPUP_clockText(59), "0:59");
  EXPECT_EQ(POPUP_clockText(600), "10:00");
  EXPECT_EQ(POPUP_clockText(6000), "100:00");
  // Minutes have no leading zero and keep at most their last three digits, so 1234 becomes 234;
  // seconds are padded to two.
  EXPECT_EQ(POPUP_clockText(60 * 1234 + 5), "234:05");
}

TEST_F(PopupTest, LongTextsAreCutAtACharacterBoundary) {
  PopupRecord r;
  std::string text(62, 'a');
  text += "\xc3\xa9\xc3\xa9";  // two two-byte characters from byte 62 on
  r.Set(1, text);
  // The limit of 63 bytes falls between the two bytes of the first accented character. Byte 63 is
  // a continuation byte, so the cut steps back to 62 and drops the character whole.
  EXPECT_EQ(r.Get(1), std::string(62, 'a'));
  r.Set(2, std::string(80, 'b'));
  EXPECT_EQ(r.Get(2).size(), 63u);
}

TEST_F(PopupTest, AdvertImageKindDrawsNothingWithAdvertsOff) {
  static int drawn = 0;
  drawn = 0;
  POPUP_setIconObserver([](std::int32_t, float, float, float, float) { ++drawn; });
  Settings::Instance().SetInt("USE_INGAME_AD", 0);
  POPUP_show(22, 60);  // image kinds 1, 2, 3
  // Slot 2 holds kind 3, which DrawKind places just while adverts are on. The observer is called
  // from DrawPlaced after the sprite is drawn, so a count of 0 means that point was not reached.
  POPUP_drawIcon(2, 0, 0, 10, 10);
  EXPECT_EQ(drawn, 0);
  POPUP_setIconObserver(nullptr);
}

// The pause menu's custom controls find their draw functions by name: the
// two fixture emblems and the advert logo first, then the popups' slots.
TEST_F(PopupTest, TheIconTableHoldsTheFixtureEmblemsTheAdvertAndThePopupSlotsInOrder) {
  // Registration does its work once per process, so calling it here is harmless if it has already
  // run.
  POPUP_registerFunctions();
  const char* const want[] = {"POPUP_FIXTURE_LEFT_ICON", "POPUP_FIXTURE_RIGHT_ICON", "POPUP_ICON_3",
                              "POPUP_ICON_0",            "POPUP_ICON_1",             "POPUP_ICON_2"};
  ASSERT_EQ(KelDrawHostPopupIconCount(), 6);
  for (int i = 0; i < 6; ++i) {
    const KelPopupIcon* icon = KelDrawHostPopupIcon(i);
    ASSERT_NE(icon, nullptr);
    EXPECT_STREQ(icon->name, want[i]) << i;
    EXPECT_NE(icon->draw, nullptr) << i;
  }
  EXPECT_EQ(KelDrawHostPopupIcon(6), nullptr);
  // The advert logo's control draws nothing while adverts are off.
  static int drawn = 0;
  drawn = 0;
  POPUP_setIconObserver([](std::int32_t, float, float, float, float) { ++drawn; });
  Settings::Instance().SetInt("USE_INGAME_AD", 0);
  // Entry 2 is the pause menu's "POPUP_ICON_3"; despite its name it is not one of the three slots
  // of the popup record.
  KelDrawHostPopupIcon(2)->draw(0, 0, 10, 10);
  EXPECT_EQ(drawn, 0);
  POPUP_setIconObserver(nullptr);
}

// An image goes where the GUI draws the control's rectangle: on a 4:3
// screen (stage 1600 wide) a sprite's units are the stage's once the offset
// is applied; on a wider screen x stretches as the GUI stretches the stage.
TEST(PopupIconPlace, TheImageCoversTheControlsRectangleOnTheScreen) {
  // The control is 140 by 140 units at (475, 520) and the image 150 high. On 1024 by 768 both
  // scales are 0.64, so x keeps its 475. On 1366 by 768 the x scale is 0.7115, the ratio 1.1117,
  // and x becomes about 528 with a scale of about 1.0375.
  struct Case {
    const char* name;
    float stageWidth, screenWidth, screenHeight, imageWidth;
    bool drawn;
    float x, sx;
  } const cases[] = {
      {"4:3", 1600, 1024, 768, 150, true, 475, 140.0f / 150},
      {"4:3, larger", 1600, 1600, 1200, 150, true, 475, 140.0f / 150},
      {"16:9", 1920, 1366, 768, 150, true, 475 * (1366.0f / 1920) / (768.0f / 1200),
       140 * (1366.0f / 1920) / (768.0f / 1200) / 150},
      {"no screen yet", 1920, 0, 0, 150, true, 475, 140.0f / 150},
      {"no image", 1600, 1024, 768, 0, false, 0, 0},
  };
  for (const Case& c : cases) {
    const PopupIconPlace p =
        POPUP_placeIcon(475, 520, 615, 660, c.imageWidth, 150, c.stageWidth, c.screenWidth, c.screenHeight);
    EXPECT_EQ(p.drawn, c.drawn) << c.name;
    // An image without size leaves the placement at its zero defaults, so there is nothing more to
    // compare.
    if (!c.drawn) continue;
    EXPECT_NEAR(p.x, c.x, 0.01) << c.name;
    EXPECT_FLOAT_EQ(p.y, 520) << c.name;
    EXPECT_NEAR(p.sx, c.sx, 1e-4) << c.name;
    // The vertical scale depends on the rectangle and the image alone, so the same value holds for
    // any screen.
    EXPECT_NEAR(p.sy, 140.0f / 150, 1e-6) << c.name;
  }
}

TEST(PopupAdFolder, OnlyOnePlainFolderName) {
  EXPECT_TRUE(POPUP_adFolderValid("default"));
  EXPECT_TRUE(POPUP_adFolderValid("sponsor_2-b"));
  // The name becomes one path element below "data2/ingame_ad/". Dots, slashes and spaces are
  // outside the accepted characters, so ".." cannot lead out of that folder, and an empty name is
  // refused before the character check.
  for (const char* bad : {"", "..", "a/b", "../x", "a b", "/abs"}) EXPECT_FALSE(POPUP_adFolderValid(bad)) << bad;
}

}  // namespace
