// The match played with its choreography: the opening sequence holds the
// simulation and then starts the kick-off, the period ends and the final
// whistle are answered by the sequences' event 44 (the rules give no answer
// of their own), and the match plays through both halves to its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "engine/main/backend.h"
#include "engine/presentation/choreo/emotion.h"
#include "engine/sim/game/backend/backendmatch_testing.h"
#include "engine/main/packagemarshaller.h"
#include "engine/main/services.h"
#include "engine/platform/settings/settings.h"
#include "engine/presentation/camera/camerasystem.h"
#include "engine/presentation/choreo/choreo.h"
#include "engine/presentation/replay/highlightbuffer.h"
#include "engine/sim/game/backend/choreoinput.h"
#include "engine/sim/game/backend/cameraview.h"
#include "engine/sim/game/backend/choreoview.h"
#include "engine/sim/game/gametest.h"
#include "engine/sim/game/matchrun.h"
#include "engine/sim/game/sampleteams.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/match/manage/ratings.h"
#include "engine/sim/match/manage/scenario.h"
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/match/setpieces/coordinator.h"
#include "engine/sim/match/setpieces/takersel.h"
#include "engine/sim/players/onpitch/neighbours.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/game/game.h"
#include "engine/sim/match/rules/stoppage.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/anim/bank.h"
#include "engine/sim/match/setpieces/indicators.h"
#include "engine/sim/practice/practice.h"
#include "engine/sim/practice/practice_testing.h"

namespace {

std::vector<std::int32_t> g_resumeTicks;
// The game state each answer came in, beside its tick.
std::vector<std::int32_t> g_resumeStates;
void CountResume(std::int32_t, const void*) {
  g_resumeTicks.push_back(GAME_flow().tick);
  g_resumeStates.push_back(GAME_flow().gameState);
}

class ChoreographyRun : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Settings::Instance().SetInt("HALF_SECONDS", 5);
    g_resumeTicks.clear();
    g_resumeStates.clear();
    // No earlier match's highlight buffer: its ticks would set the replay
    // events' freshness.
    HIGHLIGHTS_destroy();
  }
  void TearDown() override {
    Choreo::SetMatchView(nullptr);
    STOPPAGE_setPresentationRuns(false);
    GameTest::TearDown();
  }
};

TEST_F(ChoreographyRun, TheOpeningSequenceHoldsTheSimulationThenStartsTheKickOff) {
  GameMatchRun run;
  run.SetPresentation(&GAME_choreographyPresentation());
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 5);
  EVENTBUS_register(44, 0, &CountResume);
  // The first period's opening (sequence 46) pauses the simulation for its
  // 30-tick wait: no tick runs and no restart is set up meanwhile.
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(run.Step());
  EXPECT_EQ(Choreo::HeadSequence(0), 46);
  EXPECT_EQ(GAME_flow().tick, 0);
  EXPECT_TRUE(g_resumeTicks.empty());
  for (int i = 0; i < 40 && g_resumeTicks.empty(); ++i) ASSERT_TRUE(run.Step());
  ASSERT_EQ(g_resumeTicks.size(), 1u) << "the sequence ends with one event 44";
  EXPECT_EQ(g_resumeTicks[0], 0);
  EXPECT_FALSE(GAME_choreographyHoldsSimulation());
  EXPECT_EQ(Choreo::HeadSequence(0), -1);
  run.Finish();
}

// A run on the choreography starts the sides' emotion with the match, as
// the back end does: each side starts from its start emotion for the
// match's relation (never 0 in the built-in values).
TEST_F(ChoreographyRun, TheMatchStartsEachSidesEmotion) {
  EmotionalEngine::Destroy();
  GameMatchRun run;
  run.SetPresentation(&GAME_choreographyPresentation());
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 5);
  ASSERT_NE(EmotionalEngine::Instance(), nullptr) << "the match started no emotion";
  EXPECT_NE(EmotionalEngine::GetEmotion(0), 0.0f);
  EXPECT_NE(EmotionalEngine::GetEmotion(1), 0.0f);
  run.Finish();
}

TEST_F(ChoreographyRun, TheMatchPlaysThroughBothHalvesOnTheSequencesAnswers) {
  GameMatchRun run;
  run.SetPresentation(&GAME_choreographyPresentation());
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 5);
  EVENTBUS_register(44, 0, &CountResume);
  int steps = 0;
  while (run.Step() && ++steps < 40000) {
  }
  EXPECT_TRUE(run.Over());
  EXPECT_EQ(GAME_flow().period, 1);
  // The kick-off of each half, the half-time whistle and the final whistle,
  // and any other restart the play came to (a throw-in, a corner): one
  // answer each, none from the rules.
  EXPECT_EQ(std::count(g_resumeStates.begin(), g_resumeStates.end(), GS_KICKOFF), 2);
  EXPECT_EQ(std::count(g_resumeStates.begin(), g_resumeStates.end(), GS_PERIOD_OVER), 1);
  EXPECT_EQ(std::count(g_resumeStates.begin(), g_resumeStates.end(), GS_OVER_LEVEL) +
                std::count(g_resumeStates.begin(), g_resumeStates.end(), GS_OVER_WINNER),
            1);
  for (std::size_t i = 1; i < g_resumeTicks.size(); ++i)
    EXPECT_FALSE(g_resumeTicks[i] == g_resumeTicks[i - 1] && g_resumeStates[i] == g_resumeStates[i - 1])
        << "two answers for one restart at tick " << g_resumeTicks[i];
  // Both periods started (event 24) and the match ended (event 188 after
  // the second; the first is the initialisation's halt).
  const std::vector<std::int32_t> events = FoldedEvents();
  EXPECT_EQ(std::count(events.begin(), events.end(), 24), 2);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(), 188);
  run.Finish();
}

// When a half's time is up the choreography posts the added-time indicator
// (type 10, 400 ticks) the HUD's added-time box shows: once in each half.
// The live view dropped it, so the box never showed in a match.
TEST_F(ChoreographyRun, EachHalfsAddedTimeIsPostedForTheHud) {
  GameMatchRun run;
  run.SetPresentation(&GAME_choreographyPresentation());
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 5);
  std::vector<std::int32_t> periods;
  bool wasShown = false;
  int steps = 0;
  while (run.Step() && ++steps < 40000) {
    bool shown = false;
    INDICATOR_rewind();
    while (const Indicator* e = INDICATOR_next())
      if (e->type == 10 && e->remaining > 0) {
        shown = true;
        EXPECT_EQ(e->slot, -1);
        EXPECT_LE(e->remaining, 400);
      }
    if (shown && !wasShown) {
      periods.push_back(GAME_flow().period);
      EXPECT_GE(GAME_flow().periodSecond, GAME_flow().periodLength) << "posted once the half's time is up";
    }
    wasShown = shown;
  }
  EXPECT_TRUE(run.Over());
  const std::vector<std::int32_t> expected{0, 1};
  EXPECT_EQ(periods, expected);
  run.Finish();
}

// A pad's pause action in play is a pause request of its machine: the
// choreography reads the machines' pads as its controllers and opens the
// pause menu (event 177 with the side). Without the live view no
// controller was ever pressing and the request did nothing.
struct OnePadFrame final : MAIN_InputFrame {
  std::uint8_t pressed[MAIN_PAD_ACTIONS] = {};
  MAIN_TickDevice Device(std::int32_t machine, std::int32_t slot) override {
    MAIN_TickDevice d;
    if (machine != 1 || slot != 2) return d;
    d.active = true;
    d.kind = MAIN_DEVICE_PAD;
    d.pressed = pressed;
    return d;
  }
};
std::vector<std::int32_t> g_menuWords;
void RecordMenu(std::int32_t, const void* payload) {
  const auto* w = static_cast<const std::int32_t*>(payload);
  g_menuWords.assign(w, w + 5);
}

TEST_F(ChoreographyRun, APadsPauseActionOpensThePauseMenuForItsSide) {
  GameMatchRun run;
  run.SetPresentation(&GAME_choreographyPresentation());
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 5);
  for (int i = 0; i < 2000 && (GAME_flow().gameState != GS_IN_PLAY || Choreo::Queue(0).active); ++i)
    ASSERT_TRUE(run.Step());
  ASSERT_EQ(GAME_flow().gameState, GS_IN_PLAY);
  ASSERT_FALSE(Choreo::Queue(0).active);
  // Past the spacing of requests (a finished step counts as one).
  for (int i = 0; i < 2000 && (Choreo::AnyQueueActive() || Choreo::State().requestTicks < 10); ++i)
    ASSERT_TRUE(run.Step());
  ASSERT_FALSE(Choreo::AnyQueueActive());
  OnePadFrame frame;
  MAIN_setInputFrame(&frame);
  GAME_startChoreographyInput();
  std::int32_t& side = OrbaInput::g_controllerSlots.side[1][2];
  const std::int32_t kept = side;
  side = 1;
  g_menuWords.clear();
  EVENTBUS_register(177, 20, &RecordMenu);
  // Nothing pressed: no request is answered.
  EVENTBUS_send(15);
  EXPECT_TRUE(g_menuWords.empty());
  frame.pressed[8] = 1;
  EVENTBUS_send(15);
  const std::vector<std::int32_t> expected{0, 1, 0, 3, 0};
  EXPECT_EQ(g_menuWords, expected) << "the pause screen, side 1, none used of three";
  side = kept;
  MAIN_setInputFrame(nullptr);
  Choreo::SetInputView(nullptr);
  run.Finish();
}

// The choreography sees the set piece's taker aiming while he runs the
// aiming task (35), and no taker as not aiming.
TEST_F(ChoreographyRun, TheTakerAimsWhileHeRunsTheAimingTask) {
  GAME_startChoreography();
  Choreo::MatchView* view = Choreo::CurrentMatchView();
  ASSERT_NE(view, nullptr);
  RulesState& r = RULES_state();
  const Player* saved = r.restartTaker;
  Player taker{};
  r.restartTaker = nullptr;
  EXPECT_FALSE(view->TakerAiming());
  r.restartTaker = &taker;
  for (const std::int32_t task : {5, 34, 35, 36}) {
    taker.task = task;
    EXPECT_EQ(view->TakerAiming(), task == 35) << task;
  }
  r.restartTaker = saved;
}

TEST_F(ChoreographyRun, TheSetPieceTypeIsTheChosenSetPlaysKind) {
  GAME_startChoreography();
  Choreo::MatchView* view = Choreo::CurrentMatchView();
  ASSERT_NE(view, nullptr);
  SetPlayCoordinator& c = SETPLAY_coordinator();
  const SetPlayTemplate* saved = c.tmpl;
  c.tmpl = nullptr;
  EXPECT_EQ(view->SetPieceType(), 0);
  SetPlayTemplate play{};
  c.tmpl = &play;
  for (const std::int32_t kind : {0, 1, 2, 3}) {
    play.kind = kind;
    EXPECT_EQ(view->SetPieceType(), kind);
  }
  c.tmpl = saved;
}

// A direct free kick being lined up is the restart the "restart ready"
// event pushes the free kick's sequence for.
TEST_F(ChoreographyRun, ADirectFreeKickIsTheTakersMarkOfTheSetPieceFlags) {
  GAME_startChoreography();
  Choreo::MatchView* view = Choreo::CurrentMatchView();
  ASSERT_NE(view, nullptr);
  const std::uint32_t saved = GAME_flow().setPieceFlags;
  for (const auto& [flags, direct] : {std::pair{0u, false}, {0x02u, true}, {0x80u, false}, {0x82u, true}}) {
    GAME_flow().setPieceFlags = flags;
    EXPECT_EQ(view->DirectFreeKick(), direct) << flags;
  }
  GAME_flow().setPieceFlags = saved;
}

// The instant replay's event 162 waits on the commentary's phase of play.
TEST_F(ChoreographyRun, TheCommentaryStateIsTheRatingsPhaseOfPlay) {
  GAME_startChoreography();
  Choreo::MatchView* view = Choreo::CurrentMatchView();
  ASSERT_NE(view, nullptr);
  CommentaryState& c = RATING_commentary();
  const std::int32_t saved = c.commentaryState;
  for (const std::int32_t state : {0, 1, 3, 11}) {
    c.commentaryState = state;
    EXPECT_EQ(view->CommentaryState(), state);
  }
  c.commentaryState = saved;
}

TEST_F(ChoreographyRun, ThePenaltyMarkGoesOverTheKeeperFacingItForOneTick) {
  GameMatchRun run;
  run.SetPresentation(&GAME_choreographyPresentation());
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 5);
  Choreo::MatchView* view = Choreo::CurrentMatchView();
  ASSERT_NE(view, nullptr);
  GAME_flow().restartTeam = 0;
  TEAM_DEF_T& defending = TEAM_getRecord(1);
  Player* savedKeeper = defending.goalkeeper;
  ASSERT_NE(savedKeeper, nullptr);
  RULES_state().foul.tick = 1234;
  const IndicatorTable before = INDICATOR_table();
  view->PenaltyKeeperIndicator();
  const IndicatorTable& after = INDICATOR_table();
  int added = 0;
  for (int i = 0; i < kIndicatorCount; ++i) {
    const Indicator& e = after.entries[i];
    if (e.remaining == 0 || std::memcmp(&e, &before.entries[i], sizeof e) == 0) continue;
    ++added;
    EXPECT_EQ(e.type, 5);
    EXPECT_EQ(e.slot, INDICATOR_getPlayerSlot(savedKeeper));
    EXPECT_EQ(e.duration, 1);
    EXPECT_FLOAT_EQ(e.values[0], 1234.0f);
  }
  EXPECT_EQ(added, 1);
  // No keeper: no mark.
  defending.goalkeeper = nullptr;
  const IndicatorTable held = INDICATOR_table();
  view->PenaltyKeeperIndicator();
  EXPECT_EQ(std::memcmp(&held, &INDICATOR_table(), sizeof held), 0);
  defending.goalkeeper = savedKeeper;
  run.Finish();
}

bool Queued(int sequence) {
  const Choreo::ChoreoQueue& q = Choreo::Queue(0);
  for (int i = 0; i < q.count; ++i)
    if (q.entries[(q.head + i) % Choreo::kQueueRing] == &Choreo::Sequence(sequence)) return true;
  return false;
}

// The taker chooser's confirmed player (event 207) becomes the designated
// taker and the fade that follows (sequence 34) hands him the restart.
TEST_F(ChoreographyRun, TheChosenTakerTakesTheRestartBehindTheFade) {
  GameMatchRun run;
  run.SetPresentation(&GAME_choreographyPresentation());
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 5);
  Choreo::MatchView* view = Choreo::CurrentMatchView();
  ASSERT_NE(view, nullptr);
  Player* old = TEAM_getRecord(0).players[9];
  Player* chosen = TEAM_getRecord(0).players[6];
  ASSERT_TRUE(old && chosen);
  GameFlow& g = GAME_flow();
  g.restartKind = g.gameState = GS_CORNER;
  g.restartTeam = 0;
  SETPIECE_setCurrentTaker(old);
  old->taskArg = 4321;
  while (Choreo::AnyQueueActive()) Choreo::Pop(0), Choreo::Pop(1);
  EVENTBUS_send(207, &chosen, sizeof chosen);
  EXPECT_EQ(SETPIECE_getDesignatedTaker(), chosen);
  EXPECT_TRUE(Queued(34));
  // The same player again changes nothing: no second fade.
  Choreo::Pop(0);
  EVENTBUS_send(207, &chosen, sizeof chosen);
  EXPECT_FALSE(Queued(34));
  EXPECT_EQ(SETPIECE_getCurrentTaker(), old) << "the hand-over waits for the fade";
  view->PrepareTaker();
  EXPECT_EQ(SETPIECE_getCurrentTaker(), chosen);
  EXPECT_EQ(chosen->taskArg, 4321) << "with the old taker's deadline";
  // Outside restart kinds 2 to 7 the choice is not kept.
  g.restartKind = 9;
  EXPECT_FALSE(view->SetRestartValue(old));
  SETPIECE_setDesignatedTaker(nullptr);
  run.Finish();
}

// While the shoot-out's kicks run, the board is up: the end of a foul's
// stoppage then leaves the taker alone; at a penalty of the match the
// player nearest the spot takes it.
TEST_F(ChoreographyRun, AFoulsEndLeavesTheShootOutsTakerWhileTheBoardIsUp) {
  GameMatchRun run;
  run.SetPresentation(&GAME_choreographyPresentation());
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 5);
  Choreo::MatchView* view = Choreo::CurrentMatchView();
  ASSERT_NE(view, nullptr);
  GameFlow& g = GAME_flow();
  RulesState& r = RULES_state();
  const struct {
    std::int32_t state;
    std::uint8_t finished;
    bool shown;
  } cases[] = {{GS_SHOOTOUT, 0, true}, {GS_SHOOTOUT, 1, false}, {GS_PENALTY, 0, false}, {GS_IN_PLAY, 0, false}};
  for (const auto& c : cases) {
    g.gameState = c.state;
    r.shootoutFinished = c.finished;
    EXPECT_EQ(view->ShootoutBoardShown(), c.shown) << c.state << " " << int(c.finished);
  }
  r.shootoutFinished = 0;
  g.restartTeam = 0;
  r.foul.inPenaltyArea = 1;
  // The spot on the halfway line, outside the defending third: the player
  // nearest it would be chosen, never the goalkeeper named as the kicker.
  r.restartSpot = COORD3{0.0f, 0.0f, 0.0f};
  Player* kicker = TEAM_getRecord(0).players[0];
  ASSERT_NE(kicker, nullptr);
  for (const std::int32_t state : {GS_SHOOTOUT, GS_PENALTY}) {
    g.gameState = state;
    r.restartTaker = kicker;
    while (Choreo::AnyQueueActive()) Choreo::Pop(0), Choreo::Pop(1);
    EVENTBUS_send(160);
    if (state == GS_SHOOTOUT)
      EXPECT_EQ(r.restartTaker, kicker) << "the shoot-out's kicker stays";
    else
      EXPECT_NE(r.restartTaker, kicker) << "the match's penalty goes to the player nearest the spot";
  }
  r.foul.inPenaltyArea = 0;
  run.Finish();
}

// The celebrations' wait ends once some player's current animation has
// passed its event of type 32: the event of the sequence a player plays
// now, ahead of its time and then behind it.
// On the sample animation bank, so that the players play sequences.
class AnimatedChoreographyRun : public BackEndMatchTest {
 protected:
  void TearDown() override {
    Choreo::SetMatchView(nullptr);
    STOPPAGE_setPresentationRuns(false);
    BackEndMatchTest::TearDown();
  }
};

TEST_F(AnimatedChoreographyRun, TheWaitEndsWhenAPlayersAnimationReachesItsReadyEvent) {
  GameMatchRun run;
  run.SetPresentation(&GAME_choreographyPresentation());
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 5);
  Choreo::MatchView* view = Choreo::CurrentMatchView();
  ASSERT_NE(view, nullptr);
  const Player* p = nullptr;
  for (int i = 0; i < 3000 && !p; ++i) {
    ASSERT_TRUE(run.Step());
    for (int k = 0; k < 22 && !p; ++k) {
      const Player* q = PLAYERS_get(k / 11, k % 11);
      if (q && q->actor && q->actor->GetCurrentSequence()) p = q;
    }
  }
  ASSERT_NE(p, nullptr) << "a player plays a sequence";
  auto* sequence = const_cast<MOVERT::Sequence*>(p->actor->GetCurrentSequence());
  const float now = p->actor->GetCurrentSequenceTime();
  const bool before = view->AnimationReady();
  std::uint8_t bytes[16] = {32, 0};
  MOVERT::SequenceTag tag{bytes};
  MOVERT::SequenceTag* const savedTags = sequence->tags;
  const std::uint8_t savedCount = sequence->tagCount;
  sequence->tags = &tag;
  sequence->tagCount = 1;
  const std::int16_t later = std::int16_t(now + 100.0f), reached = std::int16_t(now);
  std::memcpy(bytes + 2, &later, 2);
  EXPECT_EQ(view->AnimationReady(), before) << "not yet at the event's frame";
  std::memcpy(bytes + 2, &reached, 2);
  EXPECT_TRUE(view->AnimationReady());
  bytes[0] = 31;
  EXPECT_EQ(view->AnimationReady(), before) << "an event of another type";
  sequence->tags = savedTags;
  sequence->tagCount = savedCount;
  run.Finish();
}

// A match set up from a situation in the second half opens there: its
// first kick-off is the match's opening (sequence 47 in the situation
// mode), not a later period's (57); the period's end then has a situation
// record (61 on a level score, where a plain match has 62).
TEST_F(ChoreographyRun, AMatchFromASituationOpensInTheSituationsPeriod) {
  Settings::Instance().SetInt("OPTIONS/AIS_SITUATION_MODE", 1);
  ScenarioDescription& d = SCENARIO_description();
  d = ScenarioDescription{};
  d.present = 1;
  d.period = 1;
  d.minutesLeft = 10;
  GameMatchRun run;
  run.SetPresentation(&GAME_choreographyPresentation());
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 5);
  Choreo::MatchView* view = Choreo::CurrentMatchView();
  ASSERT_NE(view, nullptr);
  std::int32_t period = -1;
  ASSERT_TRUE(view->SituationPeriod(&period));
  EXPECT_EQ(period, 1);
  std::uint8_t kickOff[8] = {};
  kickOff[4] = 1;
  while (Choreo::AnyQueueActive()) Choreo::Pop(0), Choreo::Pop(1);
  EVENTBUS_send(24, kickOff, sizeof kickOff);
  EXPECT_TRUE(Queued(47));
  EXPECT_FALSE(Queued(57));
  GameFlow& g = GAME_flow();
  g.period = 1;
  g.flowFlags &= ~std::uint32_t(FF_MATCH_STOPPED);
  while (Choreo::AnyQueueActive()) Choreo::Pop(0), Choreo::Pop(1);
  EVENTBUS_send(4);
  EXPECT_TRUE(Queued(61));
  run.Finish();
  SCENARIO_release();
  d = ScenarioDescription{};
  Settings::Instance().SetInt("OPTIONS/AIS_SITUATION_MODE", 0);
  // Without the situation mode there is no record.
  EXPECT_FALSE(view->SituationPeriod(&period));
}

TEST_F(ChoreographyRun, TheRulesAnswerAFinishedStoppageOnlyWithoutAPresentation) {
  EVENTBUS_register(44, 0, &CountResume);
  STOPPAGE_setPresentationRuns(true);
  EVENTBUS_send(149);
  EXPECT_TRUE(g_resumeTicks.empty());
  STOPPAGE_setPresentationRuns(false);
  EVENTBUS_send(149);
  EXPECT_EQ(g_resumeTicks.size(), 1u);
}

}  // namespace

namespace {

// The end of a drill's attempt restarts play once: each task of three runs
// to its deciding second (its 3 seconds, or the second the defence won the
// ball) and 2 more. (The stop cue of a ball out of play, whose sequence
// resumes play, is not sent then: it cut every second task short.)
TEST_F(ChoreographyRun, EachDrillAttemptRunsItsTimeUnderThePresentation) {
  PracticeFileWorld world;
  PRACTICE_state() = PracticeState{};
  PRACTICE_setWorld(&world);
  std::string players;
  for (int i = 0; i < 22; ++i) players += "-4000 0 -1 -1\n";
  const std::string block = "[BALLPOS]\n120 0 -340\n[STATS]\n0\n0\n0\n3 0\n[PRACTICEPLAYERINIT]\n" + players;
  world.files["npracticesetup.txt"] = "3\n0\n";
  world.files["npractice.txt"] = "{0}\n" + block + "{1}\n" + block + "{2}\n" + block;
  Settings::Instance().SetInt("PRACTICE_MODE", 27);
  GameMatchRun run;
  run.SetPresentation(&GAME_choreographyPresentation());
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 5);
  std::vector<std::int32_t> taskStarts, decidingSeconds;
  float start = -1;
  std::int32_t deciding = 0;
  for (int i = 0; i < 1300 && run.Step(); ++i) {
    if (PRACTICE_state().startTick == start) {
      deciding = PRACTICE_state().failed ? PRACTICE_state().failSecond : PRACTICE_state().timeLimit;
      continue;
    }
    if (start >= 0) decidingSeconds.push_back(deciding);
    start = PRACTICE_state().startTick;
    taskStarts.push_back(GAME_flow().tick);
    EXPECT_EQ(PracticeCurrentTask(), std::int32_t(taskStarts.size() - 1) % 3);
  }
  ASSERT_GE(taskStarts.size(), 4u);
  for (std::size_t i = 1; i < taskStarts.size(); ++i) {
    EXPECT_LE(decidingSeconds[i - 1], 3) << "attempt " << i;
    EXPECT_NEAR(taskStarts[i] - taskStarts[i - 1], (decidingSeconds[i - 1] + kPracticeEndDelay) * 50, 1)
        << "attempt " << i;
  }
  PRACTICE_setWorld(nullptr);
  Settings::Instance().SetInt("PRACTICE_MODE", 0);
}

}  // namespace

namespace {

// One machine's pad in slot 2 with the pause action pressed (or not).
struct PausePadFrame final : MAIN_InputFrame {
  std::int32_t machine = 0;
  bool pressing = true;
  std::uint8_t pressed[MAIN_PAD_ACTIONS] = {};
  MAIN_TickDevice Device(std::int32_t m, std::int32_t slot) override {
    MAIN_TickDevice d;
    if (m != machine || slot != 2) return d;
    std::fill(std::begin(pressed), std::end(pressed), std::uint8_t(0));
    pressed[8] = pressing ? 255 : 0;
    d.active = true;
    d.kind = MAIN_DEVICE_PAD;
    d.pressed = pressed;
    d.state = pressed;
    return d;
  }
};

std::vector<std::int32_t> g_pauseSides;
void CountPause(std::int32_t, const void* payload) {
  std::int32_t w[5];
  std::memcpy(w, payload, sizeof w);
  g_pauseSides.push_back(w[1]);
}

// The back-end loop's pause request (a pad's action 8) reaches the match's
// choreography, which opens the pause menu (event 177) for the side of the
// machine whose player pad pressed it; a pad that drives no side, or one
// that did not press, opens nothing.
TEST_F(ChoreographyRun, APlayersPausePressOpensThePauseMenuForHisSide) {
  GameMatchRun run;
  run.SetPresentation(&GAME_choreographyPresentation());
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 5);
  EVENTBUS_register(177, 20, &CountPause);
  // Past the opening sequence (queue 0 idle: a request is a pause, not a
  // skip) and the ten ticks between requests.
  for (int i = 0; i < 200 && (Choreo::HeadSequence(0) != -1 || i < 80); ++i) ASSERT_TRUE(run.Step());
  ASSERT_EQ(Choreo::HeadSequence(0), -1);
  PausePadFrame frame;
  MAIN_setInputFrame(&frame);
  GAME_startChoreographyInput();
  OrbaInput::ControllerSlotTables const saved = OrbaInput::g_controllerSlots;
  for (auto& machine : OrbaInput::g_controllerSlots.side)
    for (auto& side : machine) side = OrbaInput::kNoSide;
  struct Case {
    const char* name;
    std::int32_t machine, side;
    bool pressing;
    std::vector<std::int32_t> want;
  } const cases[] = {
      {"no side", 1, OrbaInput::kNoSide, true, {}},
      {"not pressing", 1, 1, false, {}},
      {"the away player", 1, 1, true, {1}},
  };
  for (const Case& c : cases) {
    g_pauseSides.clear();
    frame.machine = c.machine;
    frame.pressing = c.pressing;
    OrbaInput::g_controllerSlots.side[c.machine][2] = c.side;
    MAIN_matchFlow().SendEvent(15, -1);
    EXPECT_EQ(g_pauseSides, c.want) << c.name;
  }
  OrbaInput::g_controllerSlots = saved;
  MAIN_setInputFrame(nullptr);
  Choreo::SetInputView(nullptr);
  run.Finish();
}

// The pause menu as the GUI's pause handler keeps it: shown from the pause
// event (177) to the resume event (178).
struct PauseMenuUi final : MAIN_VectorUi {
  bool PauseMenuShown() override { return shown; }
  static void OnPause(std::int32_t id, const void*) { instance->shown = id == 177; }
  static PauseMenuUi* instance;
  bool shown = false;
};
PauseMenuUi* PauseMenuUi::instance = nullptr;

// A match played into open play (past the opening sequence: a press is a
// pause only while queue 0 is idle), where the local machine's player
// presses pause; another machine has a player too when othersPlay.
class PausedInOpenPlay {
 public:
  explicit PausedInOpenPlay(bool othersPlay) : saved_(OrbaInput::g_controllerSlots) {
    run.SetPresentation(&GAME_choreographyPresentation());
    run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 5);
    PauseMenuUi::instance = &ui;
    MAIN_setVectorUi(&ui);
    EVENTBUS_register(177, 20, &PauseMenuUi::OnPause);
    EVENTBUS_register(178, 20, &PauseMenuUi::OnPause);
    for (int steps = 0; steps < 3000 && (GAME_flow().gameState != GS_IN_PLAY || Choreo::HeadSequence(0) != -1 || steps < 150);
         ++steps)
      if (!run.Step()) return;
    if (GAME_flow().gameState != GS_IN_PLAY || Choreo::HeadSequence(0) != -1) return;
    const std::int32_t local = MAIN_localMachine(), other = (local + 1) % Choreo::kControllerSlots;
    for (auto& machine : OrbaInput::g_controllerSlots.side)
      for (auto& side : machine) side = OrbaInput::kNoSide;
    OrbaInput::g_controllerSlots.side[local][2] = 0;
    if (othersPlay) OrbaInput::g_controllerSlots.side[other][2] = 1;
    frame_.machine = local;
    MAIN_setInputFrame(&frame_);
    GAME_startChoreographyInput();
    MAIN_matchFlow().SendEvent(15, -1);
    frame_.pressing = false;
    paused = ui.shown;
  }
  ~PausedInOpenPlay() {
    OrbaInput::g_controllerSlots = saved_;
    MAIN_setInputFrame(nullptr);
    Choreo::SetInputView(nullptr);
    MAIN_setVectorUi(nullptr);
    PauseMenuUi::instance = nullptr;
    run.Finish();
  }
  GameMatchRun run;
  PauseMenuUi ui;
  bool paused = false;

 private:
  OrbaInput::ControllerSlotTables saved_;
  PausePadFrame frame_;
};

// While the pause menu is shown nothing of the match runs (its tick, clock
// and ball stand however long the user stays in the menu); the resume lets
// play go on. A match another machine plays too is not held by this
// machine's menu (the peers' matches would part).
TEST_F(ChoreographyRun, ThePauseMenuHoldsTheMatchUntilItsResume) {
  // The menu's own time limit (300 s, 15 000 ticks) lies beyond the test.
  Settings::Instance().SetInt("OPTIONS/PAUSEMENU_TIME", 300);
  for (const bool othersPlay : {false, true}) {
    SCOPED_TRACE(othersPlay ? "another machine plays" : "alone");
    PausedInOpenPlay m(othersPlay);
    ASSERT_TRUE(m.paused) << "the press in open play opened the pause menu";
    const std::int32_t tick = GAME_flow().tick, second = GAME_flow().periodSecond;
    const COORD3 ball = BALL_state().position;
    // Longer than any wait of the match's own (a restart, a sequence).
    for (int i = 0; i < 1500; ++i) ASSERT_TRUE(m.run.Step());
    if (othersPlay) {
      EXPECT_GT(GAME_flow().tick, tick + 1000);
    } else {
      EXPECT_EQ(GAME_flow().tick, tick) << "the match ran under the pause menu";
      EXPECT_EQ(GAME_flow().periodSecond, second);
      EXPECT_EQ(BALL_state().position.x, ball.x);
      EXPECT_EQ(BALL_state().position.z, ball.z);
    }
    // The menu's Resume.
    const std::int32_t resume[5] = {0, 0, 0, 0, 0};
    EVENTBUS_send(178, resume, sizeof resume);
    ASSERT_FALSE(m.ui.shown);
    const std::int32_t resumed = GAME_flow().tick;
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(m.run.Step());
    EXPECT_EQ(GAME_flow().tick, resumed + 50) << "play goes on after the resume";
  }
}

// The menu's time limit ("OPTIONS/PAUSEMENU_TIME" seconds of 50 ticks)
// runs on while the menu holds the match: when it is out the pause is
// released, the menu goes and play goes on.
TEST_F(ChoreographyRun, ThePauseMenusTimeLimitRunsOutUnderTheHeldMatch) {
  Settings::Instance().SetInt("OPTIONS/PAUSEMENU_TIME", 30);
  PausedInOpenPlay m(false);
  ASSERT_TRUE(m.paused);
  const std::int32_t tick = GAME_flow().tick;
  for (int i = 0; i < 30 * 50; ++i) ASSERT_TRUE(m.run.Step());
  EXPECT_TRUE(m.ui.shown) << "the menu stays its 1 500 ticks";
  EXPECT_EQ(GAME_flow().tick, tick);
  ASSERT_TRUE(m.run.Step());
  EXPECT_FALSE(m.ui.shown) << "the time limit released the pause";
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(m.run.Step());
  EXPECT_GT(GAME_flow().tick, tick + 40);
}

}  // namespace

namespace {

// The throw-in's camera (modes 2 and 3) follows the thrower; once the ball is
// thrown in, the match goes back to the open-play camera (it stayed on the
// throw-in's, frozen, until the next restart).
TEST_F(ChoreographyRun, AfterAThrowInTheCameraGoesBackToOpenPlay) {
  Settings::Instance().SetInt("HALF_SECONDS", 300);
  CameraSystem* cams = CameraSystem::Create();
  GameMatchRun run;
  run.SetPresentation(&GAME_choreographyPresentation());
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 5);
  int throwInCameraTick = -1, thrownTick = -1, openPlayTick = -1;
  for (int steps = 0; run.Step() && steps < 6000 && openPlayTick < 0; ++steps) {
    cams->Update(1.0f);
    const GameFlow& g = GAME_flow();
    // Over the touchline, until the throw-in is given.
    if (throwInCameraTick < 0 && g.gameState == GS_IN_PLAY && g.tick % 500 == 0) {
      BALL_state().position = COORD3{PITCH_constants().halfWidth + 40.0f, 0.0f, 300.0f};
      BALL_state().velocity = COORD3{5.0f, 0.0f, 0.0f};
    }
    const int mode = CAMERA_mode();
    if (throwInCameraTick < 0 && g.gameState == GS_THROWIN && (mode == 2 || mode == 3)) throwInCameraTick = g.tick;
    if (throwInCameraTick >= 0 && thrownTick < 0 && g.gameState == GS_IN_PLAY) thrownTick = g.tick;
    if (thrownTick >= 0 && mode == 0) openPlayTick = g.tick;
  }
  ASSERT_GE(throwInCameraTick, 0) << "a throw-in with its camera";
  ASSERT_GE(thrownTick, 0) << "the ball thrown in";
  ASSERT_GE(openPlayTick, 0) << "the open-play camera again";
  // Sequence 25: a wait of 12 ticks, then the restart's camera for play on.
  EXPECT_LE(openPlayTick - thrownTick, 20);
  run.Finish();
  CameraSystem::Destroy();
}

// The camera reads the restart taker from the match: his preferred foot
// (which of the free-kick solver's two cameras), his star distance and,
// outside his aiming task, aim values of 0.
TEST_F(ChoreographyRun, TheCameraReadsTheRestartTakersFootAndStarDistance) {
  GameMatchRun run;
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 5);
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(run.Step());
  Player* taker = PLAYERS_get(0, 9);
  ASSERT_NE(taker, nullptr);
  ASSERT_NE(taker->Data(), nullptr);
  GAME_flow().gameState = GS_FREEKICK;
  RULES_state().restartTaker = taker;
  const CameraMatchView& view = GAME_liveCameraView();
  for (std::uint8_t foot : {std::uint8_t(1), std::uint8_t(0)}) {
    taker->Data()->footFlag = foot;
    float at[3];
    int side = -1;
    bool preferred = !foot;
    ASSERT_TRUE(view.RestartTaker(at, &side, &preferred));
    EXPECT_EQ(preferred, foot != 0);
  }
  Settings::Instance().SetInt("FORCE_TO_PLAY_LIKE_STAR_DBID", 1040);
  CameraTakerAim aim;
  ASSERT_TRUE(view.TakerAim(&aim));
  EXPECT_EQ(aim.cameraDistance, 480);
  EXPECT_EQ(aim.aim, 0.0f) << "not aiming yet";
  Settings::Instance().SetInt("FORCE_TO_PLAY_LIKE_STAR_DBID", 0);
  RULES_state().restartTaker = nullptr;
  EXPECT_FALSE(view.TakerAim(&aim));
  run.Finish();
}

}  // namespace
