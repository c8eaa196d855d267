// A goal's presentation script played in a running match from the sample
// scripts file and shot pack: the scorer, the beaten keeper and a team-mate
// play their tracks where the take places them, the camera system shows the
// script camera, the ball follows its track, and the match takes its camera
// back when the script ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/hud/overlay/transitions.h"
#include "engine/main/services.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/sys/filesys.h"
#include "engine/platform/sys/asyncfile.h"
#include "engine/presentation/camera/camerasystem.h"
#include "engine/presentation/replay/highlightbuffer.h"
#include "engine/presentation/replay/replaylibrary.h"
#include "engine/presentation/script/scriptengine.h"
#include "engine/presentation/script/scriptfile.h"
#include "engine/presentation/script/staging.h"
#include "engine/presentation/script/scriptfixture_testing.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/game/backend/backendmatch_testing.h"
#include "engine/sim/game/backend/choreoview.h"
#include "engine/sim/game/backend/highlightsource.h"
#include "engine/sim/game/backend/matchscripts.h"
#include "engine/sim/game/backend/replayview.h"
#include "engine/render/world/worlddef.h"
#include "engine/presentation/choreo/choreo.h"
#include "engine/presentation/choreo/emotion.h"
#include "engine/sim/game/clock.h"
#include "engine/sim/match/rules/stats.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/manage/ratings.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/match/rules/referee.h"
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/match/rules/subs.h"
#include "engine/sim/match/setpieces/directfk.h"
#include "engine/sim/match/setpieces/restartpos.h"
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/practice/practice.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

class MatchScripts : public BackEndMatchTest {
 protected:
  void SetUp() override {
    BackEndMatchTest::SetUp();
    folder_ = std::filesystem::temp_directory_path() / ("ob2_matchscripts_" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder_);
    for (const char* f : {"script.bin", "goal_a.viv", "fulltime_a.viv"})
      ASSERT_TRUE(std::filesystem::copy_file(std::string(OB2_ENGINE_SAMPLE_DATA) + "/" + f, folder_ / f)) << f;
    saved_ = std::filesystem::current_path();
    cameras_ = CameraSystem::Create();
  }
  void TearDown() override {
    GAME_endScripts();
    CameraSystem::Destroy();
    if (FILESYS_initialised()) {
      ASYNCFILE_shutdown();
      FILESYS_shutdown();
    }
    std::filesystem::current_path(saved_);
    std::filesystem::remove_all(folder_);
    BackEndMatchTest::TearDown();
  }
  // The match starts on the headless bank; its scripts are read from the
  // sample's scripts file and shot pack, found in the current folder.
  void StartMatch(GameMatchRun& run) {
    run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 5);
    std::filesystem::current_path(folder_);
    FILESYS_init(0, 0, 0);
    ASYNCFILE_init(8, 0);
    GAME_startScripts();
    // The match tick's first hook steps the engine, as the match's audio
    // set-up installs it.
    GAME_setHooks(&PRES_matchTickHook, nullptr, GAME_playerSlotHook());
  }
  // One tick of the match and of its camera, as the back end's step runs them.
  void Step(GameMatchRun& run) {
    ASSERT_TRUE(run.Step());
    cameras_->Update(1.0f);
  }
  // A match five ticks in and the cast view of its script engine.
  const ScriptCastView* CastAfterKickOff(GameMatchRun& run) {
    StartMatch(run);
    for (int i = 0; i < 5; ++i) Step(run);
    ScriptEngine* e = ScriptEngine::Get();
    return e ? &e->Host()->CastView() : nullptr;
  }
  // A goal by the home side's player 9, standing at (x, z): the rules'
  // record the script reads its scorer from.
  void Score(float x, float z) {
    Player* p = PLAYERS_get(0, 9);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->actor, nullptr);
    p->actor->SetPosition(COORD3{x, 0, z});
    RULES_state().scorer = p;
    RULES_state().ownGoalPlayer = nullptr;
  }
  // Loads the goal script and steps until it is ready, then starts it.
  void StartGoalScript(GameMatchRun& run) {
    ScriptEngine* e = ScriptEngine::Get();
    ASSERT_NE(e, nullptr);
    // The sample's goal script (situation 5) among its scripts.
    ScriptDescriptor* d = nullptr;
    for (int i = 0; i < ScriptTable::Count() && !d; ++i)
      if (ScriptTable::GetDescriptor(i)->situation == 5) d = ScriptTable::GetDescriptor(i);
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(e->LoadScript(d));
    for (int i = 0; i < 10 && e->GetState() != 3; ++i) Step(run);
    ASSERT_EQ(e->GetState(), 3) << "the pack is read and the path built";
    ASSERT_TRUE(e->StartScript(true));
  }
  std::filesystem::path folder_, saved_;
  CameraSystem* cameras_ = nullptr;
};

float Distance(const COORD3& a, float x, float z) { return std::hypot(a.x - x, a.z - z); }

TEST_F(MatchScripts, AGoalScriptPlaysItsTakeCameraAndBallInTheMatch) {
  GameMatchRun run;
  StartMatch(run);
  for (int i = 0; i < 5; ++i) Step(run);
  Score(300.0f, 2000.0f);
  StartGoalScript(run);
  ScriptEngine* e = ScriptEngine::Get();
  Step(run);
  const std::int32_t start = e->ShotEndTick() - 150;
  // Frame 40 of the shot: the ball is half-way along its roll (frames 20 to
  // 60) from the scorer's feet (230, 1920) to (0, 2700).
  while (GAME_flow().tick - start < 40) Step(run);
  ASSERT_TRUE(NIS_isPlaying());
  EXPECT_EQ(CAMERA_mode(), kCameraModeScript);
  const ScriptTake& take = e->Take();
  ASSERT_EQ(take.entries.size(), 4u) << "the scorer, the keeper, a team-mate and the referee";
  ASSERT_NE(take.camera, nullptr);
  ASSERT_NE(take.ball, nullptr);
  // The scorer of the script's side is bound to his track, the beaten keeper
  // is the other side's goalkeeper, the team-mate an outfield player of the
  // scorer's side other than him.
  EXPECT_EQ(take.entries[0].team, 0);
  EXPECT_EQ(take.entries[0].player, 9);
  EXPECT_STREQ(take.entries[0].keyName, "SCORER");
  EXPECT_EQ(take.entries[1].team, 1);
  EXPECT_EQ(take.entries[1].player, 0);
  EXPECT_EQ(take.entries[2].team, 0);
  EXPECT_GE(take.entries[2].player, 1);
  EXPECT_NE(take.entries[2].player, 9);
  EXPECT_EQ(take.entries[3].player, kCastReferee);
  // The shot's bank is marked as the engine's own; the match's bank is not.
  ASSERT_NE(take.entries[0].sequence->Bank(), nullptr);
  EXPECT_TRUE(take.entries[0].sequence->Bank()->OwnedByEngine());
  ASSERT_NE(PLAYERS_bank(), nullptr);
  EXPECT_FALSE(PLAYERS_bank()->OwnedByEngine());
  ASSERT_NE(REFEREE_actor(), nullptr);
  EXPECT_EQ(REFEREE_actor()->GetCurrentSequence(), take.entries[3].sequence);
  EXPECT_LT(Distance(REFEREE_actor()->RootPosition(), -500, 1500), 30.0f);
  const float places[3][2] = {{200, 1900}, {0, 2450}, {-60, 2150}};
  for (int i = 0; i < 3; ++i) {
    const ScriptActorEntry& en = take.entries[std::size_t(i)];
    const ORBAActor* a = PLAYERS_get(en.team, en.player)->actor;
    EXPECT_EQ(a->GetCurrentSequence(), en.sequence) << "track " << i << " plays on its actor";
    EXPECT_LT(Distance(a->RootPosition(), places[i][0], places[i][1]), 30.0f) << "track " << i;
  }
  // The camera track: the eye pans 4 a frame from x 700 at 260 high, z 1000,
  // looking at (150, 90, 1900), lens 0.6.
  const BasicCamera* cam = CAMERA_outputCamera();
  EXPECT_NEAR(cam->position[0], 700.0f - 4.0f * 40, 1.0f);
  EXPECT_NEAR(cam->position[1], 260.0f, 0.5f);
  EXPECT_NEAR(cam->position[2], 1000.0f, 0.5f);
  EXPECT_NEAR(cam->target[0], 150.0f, 0.5f);
  EXPECT_NEAR(cam->target[2], 1900.0f, 0.5f);
  EXPECT_NEAR(cam->lensAngle, 0.6f, 1e-4f);
  const COORD3 ball = BALL_state().position;
  EXPECT_NEAR(ball.x, 115.0f, 1.0f);
  EXPECT_NEAR(ball.z, 2310.0f, 1.0f);
  // In flight it is bound for the key's target; once there it rests.
  const COORD3 bound = BALL_state().landingPoint;
  EXPECT_NEAR(bound.x, 0.0f, 1.0f);
  EXPECT_NEAR(bound.y, 0.0f, 1.0f);
  EXPECT_NEAR(bound.z, 2700.0f, 1.0f);
  // Near the shot's end the match has not taken the cast back: each still
  // plays his track about where the take put him (the keeper's own steering
  // moves him a little).
  while (GAME_flow().tick - start < 140) Step(run);
  for (int i = 0; i < 3; ++i) {
    const ScriptActorEntry& en = take.entries[std::size_t(i)];
    const ORBAActor* a = PLAYERS_get(en.team, en.player)->actor;
    EXPECT_EQ(a->GetCurrentSequence(), en.sequence) << "track " << i << " at frame 140";
    EXPECT_LT(Distance(a->RootPosition(), places[i][0], places[i][1]), 60.0f) << "track " << i << " at frame 140";
  }
  EXPECT_NEAR(Distance(BALL_state().landingPoint, BALL_state().position.x, BALL_state().position.z), 0.0f, 1e-3f);
  EXPECT_NEAR(BALL_state().position.z, 2700.0f, 1.0f);
  const MOVERT::Sequence* tracks[4];
  for (int i = 0; i < 4; ++i) tracks[i] = take.entries[std::size_t(i)].sequence;
  // The shot runs to frame 150, then its fade and the closing transition.
  for (int i = 0; i < 400 && e->IsBusy(); ++i) Step(run);
  EXPECT_EQ(e->GetState(), 0);
  EXPECT_FALSE(NIS_isPlaying());
  EXPECT_NE(CAMERA_mode(), kCameraModeScript) << "the match camera is back";
  EXPECT_EQ(GAME_flow().matchFlags & MF_PRESENTATION, 0u);
  for (int t = 0; t < 2; ++t)
    for (int i = 0; i < 11; ++i) {
      const Player* p = PLAYERS_get(t, i);
      if (!p || !p->actor) continue;
      const MOVERT::Sequence* s = p->actor->GetCurrentSequence();
      EXPECT_NE(s, nullptr) << "he stands again";
      for (const MOVERT::Sequence* track : tracks) EXPECT_NE(s, track) << "no actor keeps a freed track";
    }
  for (const MOVERT::Sequence* track : tracks) EXPECT_NE(REFEREE_actor()->GetCurrentSequence(), track);
  run.Finish();
}

// A goal at the other end, scored from x < 0: the take is turned half a
// turn (and, turned, not mirrored), so the keeper stands at -z and the
// camera looks from the other side of the goal.
TEST_F(MatchScripts, TheTakeTurnsToTheEndTheGoalWentInAt) {
  GameMatchRun run;
  StartMatch(run);
  for (int i = 0; i < 5; ++i) Step(run);
  Score(-300.0f, -2000.0f);
  StartGoalScript(run);
  Step(run);
  const std::int32_t start = ScriptEngine::Get()->ShotEndTick() - 150;
  while (GAME_flow().tick - start < 10) Step(run);
  const ScriptFlip& flip = ScriptEngine::Get()->Flip();
  EXPECT_FALSE(flip.mirror);
  EXPECT_FLOAT_EQ(flip.halfTurn, 0.5f);
  const ORBAActor* keeper = PLAYERS_get(1, 0)->actor;
  EXPECT_LT(Distance(keeper->RootPosition(), 0, -2450), 30.0f);
  const BasicCamera* cam = CAMERA_outputCamera();
  EXPECT_NEAR(cam->position[0], -(700.0f - 4.0f * 10), 1.0f);
  EXPECT_NEAR(cam->position[2], -1000.0f, 0.5f);
  run.Finish();
}

// The flip of penalty and set-piece takes reads the match: a penalty take
// turns half a turn when the defending keeper's team defends the goal at +z,
// a situation-9 take moves to the set-piece spot (kept 320 inside the lines)
// and turns by its taker's team.
TEST_F(MatchScripts, PenaltyAndSetPieceTakesFlipByTheMatchTheyStopped) {
  GameMatchRun run;
  StartMatch(run);
  for (int i = 0; i < 5; ++i) Step(run);
  ScriptEngineHost* host = ScriptEngine::Get()->Host();
  const PitchConstants& k = PITCH_constants();
  GAME_flow().gameState = GS_PENALTY;
  RULES_state().restartTaker = PLAYERS_get(0, 9);
  RULES_state().restartSpot = COORD3{0, 0, k.halfLength - 100.0f};
  for (std::int32_t end : {1, 0}) {
    TEAM_getRecord(1).end = end;
    TEAM_getRecord(0).end = 1 - end;
    const FlipInputs in = host->FlipInputsFor(6);
    EXPECT_TRUE(in.hasDefendingKeeper);
    const ScriptFlip penalty = SCRIPT_computeFlip(in);
    EXPECT_FLOAT_EQ(penalty.halfTurn, end == 1 ? 0.5f : 0.0f) << "keeper's end " << end;
    EXPECT_EQ(penalty.mirror, end == 1) << "keeper's end " << end;
    // The taker's team is the other: it turns the situation-9 take the
    // other way round, and the take stands at the set-piece spot.
    const ScriptFlip setPiece = SCRIPT_computeFlip(host->FlipInputsFor(9));
    EXPECT_FLOAT_EQ(setPiece.halfTurn, end == 0 ? 0.5f : 0.0f) << "keeper's end " << end;
    EXPECT_FLOAT_EQ(setPiece.x, 0.0f);
    EXPECT_FLOAT_EQ(setPiece.z, k.halfLength - kScriptClampMargin);
  }
  // A drill restarts at its own ball spot: a corner take turns by it.
  const std::int32_t mode = GAME_flow().practiceMode;
  const COORD3 ballStart = PRACTICE_state().ballStart;
  PRACTICE_state().ballStart = COORD3{0, 0, -500.0f};
  for (std::int32_t m : {0, 27}) {
    GAME_flow().practiceMode = m;
    const ScriptFlip corner = SCRIPT_computeFlip(host->FlipInputsFor(3));
    EXPECT_FLOAT_EQ(corner.halfTurn, m == 27 ? 0.5f : 0.0f) << "practice mode " << m;
  }
  GAME_flow().practiceMode = mode;
  PRACTICE_state().ballStart = ballStart;
  run.Finish();
}

// A goal in the match itself: the rules record it and announce it, the
// choreography's goal sequence chooses the goal script, plays it, and the
// match resumes with the kick-off afterwards.
std::int32_t g_resumes = 0;
void CountResume(std::int32_t, const void*) { ++g_resumes; }

TEST_F(MatchScripts, TheChoreographyPlaysTheGoalScriptAfterAGoal) {
  GameMatchRun run;
  run.SetPresentation(&GAME_choreographyPresentation());
  StartMatch(run);
  g_resumes = 0;
  // Past the match's opening and its kick-off.
  for (int i = 0; i < 400; ++i) Step(run);
  ASSERT_EQ(GAME_flow().gameState, GS_IN_PLAY);
  EVENTBUS_register(44, 0, &CountResume);
  Score(300.0f, 2000.0f);
  RULES_setupKickOffAfterGoal();
  ScriptEngine* e = ScriptEngine::Get();
  bool played = false, camera = false;
  std::int32_t scorerTrack = -1;
  for (int i = 0; i < 1500 && g_resumes == 0; ++i) {
    Step(run);
    if (!NIS_isPlaying()) continue;
    played = true;
    camera = camera || CAMERA_mode() == kCameraModeScript;
    if (!e->Take().entries.empty()) scorerTrack = e->Take().entries[0].team * 11 + e->Take().entries[0].player;
  }
  EXPECT_TRUE(played) << "the goal sequence played the goal script";
  EXPECT_TRUE(camera);
  EXPECT_EQ(scorerTrack, 9) << "the scorer on the scorer's track";
  EXPECT_EQ(g_resumes, 1) << "play resumed after the script";
  EXPECT_FALSE(NIS_isPlaying());
  EXPECT_EQ(e->GetState(), 0);
  Choreo::SetMatchView(nullptr);
  run.Finish();
}


// The goal script's closing transition item (kind 4 over 15 frames: a
// fade from black on a fast processor) and, at the shot's frame 20, its
// goal popup (overlay 6 shown for 300 frames, through the delayed overlay
// calls) reach the screen. The script host dropped both.
std::vector<std::pair<std::int32_t, std::int32_t>> g_popups;
void RecordPopup(std::int32_t type, std::int32_t duration) { g_popups.emplace_back(type, duration); }

struct FastTransitionHost final : RenderManager::RMTransitions::Host {
  float level = 0.0f;
  void SetFadeLevel(float l) override { level = l; }
  float FadeLevel() const override { return level; }
  std::uint32_t TimerCount() const override { return 0; }
  std::int32_t TimerRate() const override { return 1000; }
  std::uint32_t ClockMHz() const override { return 2000; }
};

TEST_F(MatchScripts, TheGoalScriptsTransitionAndPopupReachTheScreen) {
  namespace T = RenderManager::RMTransitions;
  FastTransitionHost host;
  T::SetHost(&host);
  T::Stop();
  GameMatchRun run;
  StartMatch(run);
  for (int i = 0; i < 5; ++i) Step(run);
  Score(300.0f, 2000.0f);
  g_popups.clear();
  Choreo::Overlay::SetPopup(&RecordPopup, nullptr);
  Settings::Instance().SetInt("PRACTICE_MODE", 0);
  Settings::Instance().SetInt("VIDEO_MODE", 0);
  StartGoalScript(run);
  ScriptEngine* e = ScriptEngine::Get();
  std::vector<std::pair<const T::ScreenEffect*, std::int32_t>> started;
  for (int i = 0; i < 600 && e->IsBusy(); ++i) {
    Step(run);
    const T::ScreenEffect* now = T::Current();
    if (now && (started.empty() || started.back().first != now)) started.emplace_back(now, T::GetLength());
  }
  Choreo::Overlay::SetPopup(nullptr, nullptr);
  T::Stop();
  T::SetHost(nullptr);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].first, T::Entry(1));
  EXPECT_EQ(started[0].second, 15);
  ASSERT_EQ(g_popups.size(), 1u);
  EXPECT_EQ(g_popups[0].first, 6);
  EXPECT_EQ(g_popups[0].second, 300);
  run.Finish();
}

// After a goal the choreography saves it as a highlight and plays it again
// from the sample replay library: the replay starts (event 151) on the live
// recording, its views come from the library's goal sequences, and
// play resumes once it has ended (event 152). Without the live match's
// replay situation, stop tick and highlight facts nothing was saved and no
// sequence fitted the empty history.
std::vector<std::int32_t> g_replayEvents;
void RecordReplayEvent(std::int32_t id, const void*) { g_replayEvents.push_back(id); }

TEST_F(MatchScripts, AGoalIsSavedAsAHighlightAndReplayedFromTheLibrary) {
  GameMatchRun run;
  run.SetPresentation(&GAME_choreographyPresentation());
  StartMatch(run);
  const std::string library = ReadFile(std::string(OB2_ENGINE_SAMPLE_DATA) + "/data2/replays.bin");
  ASSERT_FALSE(library.empty());
  ASSERT_TRUE(REPLAY_manager().LoadImage(reinterpret_cast<const std::uint8_t*>(library.data()), library.size()));
  // The back end's match records every tick into the highlight buffer.
  GAME_startHighlights();
  auto step = [&] {
    Step(run);
    GAME_recordHighlights();
  };
  for (int i = 0; i < 400; ++i) step();
  ASSERT_EQ(GAME_flow().gameState, GS_IN_PLAY);
  g_replayEvents.clear();
  for (std::int32_t id : {44, 151, 152}) EVENTBUS_register(id, 0, &RecordReplayEvent);
  // A shot at goal by the scorer just before the goal: the kick record the
  // replay events are made of.
  Player* scorer = PLAYERS_get(0, 9);
  ASSERT_NE(scorer, nullptr);
  BALL_state().lastKicker = scorer;
  BALL_state().lastKickerBySide[0] = scorer;
  struct {
    const Player* player;
    std::uint8_t pad[8];
    std::uint32_t flags;
    std::uint8_t rest[60];
  } kick{scorer, {}, 0x2u, {}};
  EVENTBUS_send(84, &kick, sizeof kick);
  step();
  Score(300.0f, 2000.0f);
  // The ball in the goal the scorer's side attacks: the saved highlight is
  // that of the side attacking the half the ball lies in, wherever the
  // course of play had left it.
  BALL_placeAt(COORD3{0, 0, TEAM_getRecord(0).end == 1 ? -2700.0f : 2700.0f}, false);
  RULES_setupKickOffAfterGoal();
  for (int i = 0; i < 3000 && std::count(g_replayEvents.begin(), g_replayEvents.end(), 44) == 0; ++i) step();
  HighlightBuffer* hb = HIGHLIGHTS_buffer();
  ASSERT_NE(hb, nullptr);
  EXPECT_GE(hb->Count(), 1) << "the goal was saved";
  if (hb->Count() > 0) {
    const HighlightSlot* slot = hb->Slot(hb->Count() - 1);
    EXPECT_EQ(slot->kind, 5) << "a goal's highlight, of the scorer's side";
    EXPECT_EQ(slot->team, 0);
    EXPECT_EQ(slot->scoreFirst + slot->scoreSecond, 1);
  }
  const std::vector<std::int32_t> expected{151, 151, 152, 44};
  EXPECT_EQ(g_replayEvents, expected) << "two views of the goal, then play resumes";
  Choreo::SetMatchView(nullptr);
  HIGHLIGHTS_destroy();
  run.Finish();
}


// A saved highlight shows its people as they were: the kits' dirt of its
// moment, each live slot reading its own player's actor, and a player who
// was near the action and has been substituted since in his kept look, in
// the slot of the man who replaced him; once it is over the live dirt and
// the substitute's own look come back. (Before, the dirt was never saved,
// the map stayed the identity and no look was kept.)
TEST_F(MatchScripts, AHighlightShowsItsPeopleAsTheyWereAndGivesTheLiveOnesBack) {
  GameMatchRun run;
  StartMatch(run);
  GAME_startHighlights();
  // The world view's descriptors of the match's players, paired with them by
  // identifier as the world set-up pairs them.
  WV_WORLD_DEF& w = WV_world();
  for (int side = 0; side < 2; ++side)
    for (int i = 0; i < 11; ++i) {
      const Player* p = TEAM_getRecord(side).players[i];
      WV_PLAYER_DEF& d = w.player[11 * side + i];
      d.nDBID = p ? p->id : -1;
      d.head[0] = 100 + 11 * side + i;
      d.dirt[0] = 1;
    }
  for (int i = 0; i < 300; ++i) {
    Step(run);
    GAME_recordHighlights();
  }
  HighlightBuffer* hb = HIGHLIGHTS_buffer();
  ASSERT_NE(hb, nullptr);
  HighlightFacts facts;
  ASSERT_TRUE(GAME_fillHighlightFacts(0, 2, &facts));
  facts.eventCount = 1;
  const int leaving = 5;
  facts.nearFlags[leaving] = 1;
  ASSERT_TRUE(hb->SaveHighlight(100, 5, facts));
  // Later in the match: muddier kits, and the near player goes off.
  for (int a = 0; a < 22; ++a) w.player[a].dirt[0] = 9;
  Player* off = TEAM_getRecord(0).players[leaving];
  const std::int32_t offKey = off->id;
  std::int32_t onKey = 0;
  for (const PLAYER_DATA_T& q : TEAM_getData(0).players)
    if (q.slot == kSlotSubstitute && q.key) onKey = q.key;
  ASSERT_NE(onKey, 0);
  SUBS_execute(0, offKey, onKey, false);
  ASSERT_EQ(off->id, onKey);
  EXPECT_EQ(hb->KeptPlayers(), 1) << "the leaving player's look is kept";
  // The substitute's own descriptor, as the world view dresses him.
  w.player[leaving].nDBID = onKey;
  w.player[leaving].head[0] = 500;
  // Two away players have changed places in their side's list since.
  TEAM_DEF_T& away = TEAM_getRecord(1);
  std::swap(away.players[2], away.players[3]);
  hb->ResetCurrent();
  ASSERT_TRUE(hb->LoadHighlight());
  EXPECT_EQ(w.player[0].dirt[0], 1) << "the dirt of the highlight's moment";
  EXPECT_EQ(w.player[leaving].head[0], 100 + leaving) << "the substituted player's kept look";
  EXPECT_EQ(w.player[leaving].nDBID, onKey) << "the descriptor keeps its own pairing";
  EXPECT_EQ(hb->MappedActor(leaving), leaving);
  EXPECT_EQ(hb->MappedActor(11 + 2), 11 + 3);
  EXPECT_EQ(hb->MappedActor(11 + 3), 11 + 2);
  EXPECT_EQ(hb->MappedActor(7), 7);
  hb->EndPlayback();
  EXPECT_EQ(w.player[0].dirt[0], 9);
  EXPECT_EQ(w.player[leaving].head[0], 500) << "the substitute's own look again";
  EXPECT_EQ(hb->MappedActor(11 + 2), 11 + 2);
  std::swap(away.players[2], away.players[3]);
  for (int a = 0; a < 22; ++a) w.player[a].nDBID = w.player[a].head[0] = w.player[a].dirt[0] = 0;
  HIGHLIGHTS_destroy();
  run.Finish();
}

// The side a script plays for comes from the match: a set piece's taker, the
// last player on the ball, and otherwise whether the away side leads. Each
// fact points at the away side (all three were 0 when no fact was read).
TEST_F(MatchScripts, TheScriptSideComesFromTheTakerTheToucherAndTheScore) {
  using namespace scriptfixture;
  const archivewriter::Bytes packed = Packed(
      {Record{0, 0, 3, 0, {Transition(4, 45)}}, Record{1, 0, 12, 0, {Transition(4, 45)}},
       Record{2, 0, 4, 0, {Transition(4, 45)}}},
      {"SETPIECE", "TOUCH", "LEAD"});
  std::ofstream(folder_ / "script.bin", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(packed.data()), std::streamsize(packed.size()));
  GameMatchRun run;
  StartMatch(run);
  for (int i = 0; i < 5; ++i) Step(run);
  ScriptEngine* e = ScriptEngine::Get();
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(ScriptTable::Count(), 3);
  auto sideOf = [&](int descriptor) {
    EXPECT_TRUE(e->LoadScript(ScriptTable::GetDescriptor(descriptor)));
    e->Update();
    EXPECT_EQ(e->GetState(), 3) << descriptor;
    const std::int32_t side = e->ScriptSide();
    e->Stop();
    e->Update();
    EXPECT_EQ(e->GetState(), 0) << descriptor;
    return side;
  };
  RULES_state().restartTaker = PLAYERS_get(1, 7);
  EXPECT_EQ(sideOf(0), 1) << "the taker's side";
  RULES_state().restartTaker = PLAYERS_get(0, 7);
  EXPECT_EQ(sideOf(0), 0);
  const Player* holder = BALL_state().possessor;
  BALL_state().possessor = PLAYERS_get(1, 4);
  EXPECT_EQ(sideOf(1), 1) << "the last toucher's side";
  BALL_state().possessor = PLAYERS_get(0, 4);
  EXPECT_EQ(sideOf(1), 0);
  BALL_state().possessor = holder;
  EXPECT_EQ(sideOf(2), 0) << "level";
  TEAM_getData(1).stats[TS_GOALS] = 1;
  EXPECT_EQ(sideOf(2), 1) << "the away side leads";
  TEAM_getData(0).previousLegGoals = 2;
  EXPECT_EQ(sideOf(2), 0) << "the home side leads on aggregate";
  TEAM_getData(1).previousLegGoals = 1;
  EXPECT_EQ(sideOf(2), 0) << "level on aggregate";
  TEAM_getData(1).previousLegGoals = 2;
  EXPECT_EQ(sideOf(2), 1) << "the away side leads on aggregate";
  RULES_state().shootout.left[0] = RULES_state().shootout.left[1] = 5;
  RULES_state().shootout.goals[0] = 2;
  EXPECT_EQ(sideOf(2), 0) << "in a shoot-out its score leads";
  TEAM_getData(0).previousLegGoals = TEAM_getData(1).previousLegGoals = 0;
  run.Finish();
}

// The cast's captain is the team's captain on the pitch; a penalty's taker
// and the keeper he faces are the shoot-out's kicker and the other side's
// goalkeeper (no penalty, no such players).
TEST_F(MatchScripts, TheCastNamesTheCaptainAndAPenaltysTakerAndKeeper) {
  GameMatchRun run;
  const ScriptCastView* cast = CastAfterKickOff(run);
  ASSERT_NE(cast, nullptr);
  const ScriptCastView& view = *cast;
  TEAM_getData(0).captainKey = PLAYERS_get(0, 6)->id;
  EXPECT_EQ(view.CaptainIndex(0), 6);
  TEAM_getData(1).captainKey = -12345;
  EXPECT_EQ(view.CaptainIndex(1), -1) << "a captain who is not on the pitch";
  std::int32_t team = -1, index = -1;
  EXPECT_FALSE(view.RolePlayer(5, &team, &index));
  EXPECT_FALSE(view.RolePlayer(4, &team, &index));
  RulesState& r = RULES_state();
  const RulesState saved = r;
  r.shootout.left[0] = r.shootout.left[1] = 5;
  r.currentKicker = PLAYERS_get(1, 8);
  ASSERT_TRUE(view.RolePlayer(5, &team, &index));
  EXPECT_EQ(team, 1);
  EXPECT_EQ(index, 8);
  const Player* keeper = TEAM_getRecord(0).goalkeeper;
  ASSERT_NE(keeper, nullptr);
  ASSERT_TRUE(view.RolePlayer(4, &team, &index));
  EXPECT_EQ(team, 0);
  EXPECT_EQ(index, keeper->index);
  r = saved;
  run.Finish();
}

// A restart's taker is the shoot-out's kicker, else the set piece's taker,
// else the thrower, else the restarting team's player nearest the restart
// spot; the player of the match is the best-rated one, and he is the focus
// player outside the situations that name another.
TEST_F(MatchScripts, TheCastNamesTheRestartTakerAndThePlayerOfTheMatch) {
  GameMatchRun run;
  const ScriptCastView* cast = CastAfterKickOff(run);
  ASSERT_NE(cast, nullptr);
  const ScriptCastView& view = *cast;
  ScriptEngine* e = ScriptEngine::Get();
  RulesState& r = RULES_state();
  const RulesState saved = r;
  const std::int32_t savedTeam = GAME_flow().restartTeam;
  auto role = [&](std::int32_t which) {
    std::int32_t team = -1, index = -1;
    return view.RolePlayer(which, &team, &index) ? team * 11 + index : -1;
  };
  r.shootout = ShootoutRecord{};
  r.currentKicker = PLAYERS_get(1, 9);
  r.restartTaker = PLAYERS_get(0, 5);
  r.thrower = PLAYERS_get(1, 2);
  EXPECT_EQ(role(7), 5) << "no shoot-out: the set piece's taker";
  r.shootout.kickNumber = 1;
  EXPECT_EQ(role(7), 20) << "the shoot-out's kicker";
  r.shootout = ShootoutRecord{};
  r.restartTaker = nullptr;
  EXPECT_EQ(role(7), 13) << "the thrower";
  r.thrower = nullptr;
  GAME_flow().restartTeam = 1;
  r.restartSpot = PLAYERS_get(1, 6)->Position();
  EXPECT_EQ(role(7), 17) << "the restarting team's nearest";
  GAME_flow().restartTeam = 0;
  r.restartSpot = PLAYERS_get(0, 4)->Position();
  EXPECT_EQ(role(7), 4);

  // Situation 12's focus: the player nearest the ball of the team whose
  // half it is in; with the ball loose, the second-last toucher is the
  // possessor before its last one.
  for (const std::int32_t side : {0, 1}) {
    Player* p = nullptr;
    for (std::int32_t i = 1; i < 11 && !p; ++i) {
      Player* q = PLAYERS_get(side, i);
      const bool plusHalf = q && q->Position().z >= 0.0f;
      if (q && plusHalf == (TEAM_getRecord(side).end == 1)) p = q;
    }
    ASSERT_NE(p, nullptr) << "a player in his own half";
    const COORD3 savedBall = BALL_state().position;
    BALL_state().position = p->Position();
    const ScriptSituationFacts f = e->Host()->SituationFacts();
    EXPECT_EQ(f.nearestToBall, side * 11 + p->index) << side;
    EXPECT_EQ(SCRIPT_focusPlayer(12, f), side * 11 + p->index) << side;
    BALL_state().position = savedBall;
  }
  const BALL_STATE_DEF savedTouchers = BALL_state();
  BALL_state().possessor = BALL_state().controller = nullptr;
  BALL_state().lastPossessor = PLAYERS_get(0, 3);
  BALL_state().priorPossessor = PLAYERS_get(1, 5);
  EXPECT_EQ(e->Host()->SituationFacts().secondLastToucher, 16);
  BALL_state() = savedTouchers;

  RATING_record(1, PLAYERS_get(1, 3)->dataIndex).attackPoints += 1000;
  EXPECT_EQ(role(11), 14);
  EXPECT_EQ(e->Host()->SituationFacts().playerOfMatch, 14);
  EXPECT_EQ(role(12), 14) << "no script playing: the focus of no situation";
  RATING_record(0, PLAYERS_get(0, 8)->dataIndex).defencePoints += 2000;
  EXPECT_EQ(role(11), 8);
  r = saved;
  GAME_flow().restartTeam = savedTeam;
  run.Finish();
}

// A script shown at a goal kick puts the players back where it found
// them; at other restarts and in play it leaves them where the script's
// end stood them. The host reads the restart and a player's spot of the
// restart's formation from the match.
TEST_F(MatchScripts, AGoalKickScriptPutsThePlayersBackWhereItFoundThem) {
  GameMatchRun run;
  ASSERT_NE(CastAfterKickOff(run), nullptr);
  ScriptEngine* e = ScriptEngine::Get();
  ScriptEngineHost* host = e->Host();
  const std::int32_t savedState = GAME_flow().gameState;
  Player* p = PLAYERS_get(1, 7);
  ASSERT_NE(p, nullptr);
  ASSERT_NE(p->actor, nullptr);
  struct Case {
    std::int32_t state, type;
    bool putBack;
  } const cases[] = {{GS_GOALKICK, 3, true}, {GS_CORNER, 2, false}, {GS_IN_PLAY, 9, false}};
  for (const Case& c : cases) {
    GAME_flow().gameState = c.state;
    EXPECT_EQ(host->RestartType(), c.type) << c.state;
    p->actor->SetPosition(COORD3{-300, 0, 1200});
    e->SaveMatchState();
    p->actor->SetPosition(COORD3{900, 0, -2500});
    e->RestoreMatchState();
    const COORD3 at = p->actor->RootPosition();
    if (c.putBack)
      EXPECT_LT(Distance(at, -300, 1200), 0.01f) << c.state;
    else
      EXPECT_LT(Distance(at, 900, -2500), 0.01f) << c.state;
  }
  float at[3] = {};
  host->PlayerPosition(1, 7, false, at);
  EXPECT_LT(Distance(p->actor->RootPosition(), at[0], at[2]), 0.01f);
  RestartPositions* store = FORMATION_getRestartPositions();
  ASSERT_NE(store, nullptr);
  *FORMATION_getRestartPosition(store, 1, 7) = COORD3{-640, 0, 2222};
  host->PlayerPosition(1, 7, true, at);
  EXPECT_NEAR(at[0], -640, 0.01f) << "the restart formation's spot";
  EXPECT_NEAR(at[2], 2222, 300) << "kept onside";
  GAME_flow().gameState = savedState;
  run.Finish();
}

// A script's focus command 0 carries out the match's pending
// substitutions (the substitution scene's cue); commands 1 and 2 do not.
TEST_F(MatchScripts, FocusCommandZeroCarriesOutThePendingSubstitutions) {
  GameMatchRun run;
  ASSERT_NE(CastAfterKickOff(run), nullptr);
  ScriptEngine* e = ScriptEngine::Get();
  const TEAM_DATA_T& d = TEAM_getData(0);
  const std::int32_t off = d.players[3].key, on = d.players[12].key;
  ASSERT_TRUE(SUBS_request(0, off, on));
  ASSERT_TRUE(SUBS_isPending());
  ASSERT_EQ(TEAM_findPlayerById(&TEAM_getRecord(0), on), nullptr) << "on the bench";
  e->RunCommand(8, 1, 0, 0);
  e->RunCommand(8, 2, 0, 0);
  EXPECT_TRUE(SUBS_isPending()) << "commands 1 and 2 choose a featured player only";
  e->RunCommand(8, 0, 0, 5);
  EXPECT_TRUE(SUBS_isPending()) << "kept for five ticks in a match";
  // A practice drill carries it out at once, whatever its delay.
  const std::int32_t mode = GAME_flow().practiceMode;
  GAME_flow().practiceMode = 2;
  e->RunCommand(8, 0, 0, 5);
  GAME_flow().practiceMode = mode;
  EXPECT_FALSE(SUBS_isPending());
  EXPECT_NE(TEAM_findPlayerById(&TEAM_getRecord(0), on), nullptr) << "on the pitch";
  EXPECT_EQ(TEAM_findPlayerById(&TEAM_getRecord(0), off), nullptr);
  run.Finish();
}

// The script choice and the script engine read the match: the focus
// player's preferred foot, the choreography sequence an intense corner
// queues, the side of the penalty's defending goalkeeper and where the
// referee stands (each answered a constant before).
TEST_F(MatchScripts, TheScriptsReadTheFootTheKeeperAndTheRefereeFromTheMatch) {
  GameMatchRun run;
  ASSERT_NE(CastAfterKickOff(run), nullptr);
  const ScriptMatchView& v = SCRIPT_matchView();
  Player* p = PLAYERS_get(1, 4);
  ASSERT_NE(p, nullptr);
  PLAYER_DATA_T* data = p->Data();
  const std::uint8_t foot = data->footFlag;
  data->footFlag = 1;
  EXPECT_TRUE(v.PreferenceFlag(11 + 4));
  data->footFlag = 0;
  EXPECT_FALSE(v.PreferenceFlag(11 + 4));
  data->footFlag = foot;
  EXPECT_FALSE(Choreo::Queued(6));
  v.QueueIntenseCornerSequence();
  EXPECT_TRUE(Choreo::Queued(6)) << "the intense corner's sequence";
  ScriptEngineHost* host = ScriptEngine::Get()->Host();
  const ORBAActor* ref = REFEREE_actor();
  ASSERT_NE(ref, nullptr);
  float at[3];
  host->RefereePosition(at);
  EXPECT_FLOAT_EQ(at[0], ref->RootPosition().x);
  EXPECT_FLOAT_EQ(at[2], ref->RootPosition().z);
  // A penalty for the away side: the home keeper defends it.
  GameFlow& g = GAME_flow();
  RulesState& r = RULES_state();
  const std::int32_t state = g.gameState;
  const Player* taker = r.restartTaker;
  g.gameState = GS_PENALTY;
  r.restartTaker = PLAYERS_get(1, 9);
  EXPECT_TRUE(host->PenaltyKeeperIsHome());
  r.restartTaker = PLAYERS_get(0, 9);
  EXPECT_FALSE(host->PenaltyKeeperIsHome());
  g.gameState = state;
  r.restartTaker = taker;
  run.Finish();
}

// Role 10: the first player to have the ball after the restart (while he
// holds it and after he lets it go), else the receiver the taker's kick
// chose, else nobody.
TEST_F(MatchScripts, TheCastNamesTheRestartsFirstReceiver) {
  GameMatchRun run;
  const ScriptCastView* cast = CastAfterKickOff(run);
  ASSERT_NE(cast, nullptr);
  RulesState& r = RULES_state();
  BALL_STATE_DEF& b = BALL_state();
  const RulesState savedRules = r;
  const Player* const saved[3] = {b.possessor, b.lastPossessor, b.priorPossessor};
  auto role10 = [&] {
    std::int32_t team = -1, index = -1;
    return cast->RolePlayer(10, &team, &index) ? team * 11 + index : -1;
  };
  Player* taker = PLAYERS_get(0, 5);
  Player* first = PLAYERS_get(0, 8);
  Player* chosen = PLAYERS_get(0, 10);
  r.shootout = ShootoutRecord{};
  r.restartTaker = taker;
  r.thrower = nullptr;
  struct Case {
    const Player *possessor, *last, *prior;
    int expected;
    const char* what;
  } const cases[] = {
      {first, taker, nullptr, 8, "the first receiver holds it"},
      {nullptr, first, taker, 8, "he has played it on"},
      {PLAYERS_get(1, 4), first, taker, -1, "two touches on: no first receiver of this restart"},
      {nullptr, taker, nullptr, -1, "the ball on its way"},
  };
  for (const Case& c : cases) {
    b.possessor = c.possessor;
    b.lastPossessor = c.last;
    b.priorPossessor = c.prior;
    EXPECT_EQ(role10(), c.expected) << c.what;
  }
  // Before anyone has it: the receiver the taker's kick chose.
  const std::int32_t savedTask = taker->task;
  taker->task = PT_FREEKICK_TAKER;
  DirectFKTask* kick = DIRECTFK_record(taker);
  ASSERT_NE(kick, nullptr);
  Player* const savedReceiver = kick->info.receiver;
  kick->info.receiver = chosen;
  EXPECT_EQ(role10(), 10) << "the chosen receiver";
  kick->info.receiver = savedReceiver;
  taker->task = savedTask;
  r.restartTaker = nullptr;
  EXPECT_EQ(role10(), -1) << "no restart";
  b.possessor = saved[0];
  b.lastPossessor = saved[1];
  b.priorPossessor = saved[2];
  r = savedRules;
  run.Finish();
}

}  // namespace

// The walk of a script's tree reads the match: the score, the minute and
// period, the restart in the match flow's numbering, the last goal's scorer
// and his goals, the sides' emotional states and crowd levels. The
// situation facts name the restart's kicker and the restart type, so that
// situation 14's side is the kicker's and the penalty situations focus on
// the keeper in restart type 11.
// The match's script host answers the lighting the world was set up with;
// a match no world draws keeps the defaults.
TEST_F(MatchScripts, TheHostAnswersTheWorldsLighting) {
    GameMatchRun run;
    StartMatch(run);
    ScriptEngine* e = ScriptEngine::Get();
    ASSERT_NE(e, nullptr);
    ScriptEngineHost* host = e->Host();
    SCRIPT_setWorldLighting(ScriptWorldLighting{});
    EXPECT_FALSE(host->Night());
    EXPECT_EQ(host->LightingCondition(), 1);
    EXPECT_EQ(host->LightingIndex(), 0);
    ScriptWorldLighting lit;
    lit.known = lit.night = true;
    lit.condition = 5;
    lit.index = 3;
    lit.stadium = 7;
    SCRIPT_setWorldLighting(lit);
    EXPECT_TRUE(host->Night());
    EXPECT_TRUE(host->NightMatch());
    EXPECT_EQ(host->LightingCondition(), 5);
    EXPECT_EQ(host->LightingIndex(), 3);
    EXPECT_EQ(host->Stadium(), 7);
    SCRIPT_setWorldLighting(ScriptWorldLighting{});
}

TEST_F(MatchScripts, TheScriptChoiceAndTheSituationFactsReadTheMatch) {
  GameMatchRun run;
  StartMatch(run);
  for (int i = 0; i < 5; ++i) Step(run);
  ScriptEngine* e = ScriptEngine::Get();
  ASSERT_NE(e, nullptr);
  const ScriptMatchView& v = SCRIPT_matchView();
  RulesState& r = RULES_state();
  const RulesState saved = r;
  GameFlow& flow = GAME_flow();
  const GameFlow savedFlow = flow;

  TEAM_getData(1).stats[TS_GOALS] = 2;
  TEAM_getData(0).stats[TS_GOALS] = 1;
  EXPECT_EQ(v.Score(0), 1);
  EXPECT_EQ(v.Score(1), 2);
  flow.periodSecond = 61 * 60;
  EXPECT_EQ(v.Minute(), CLOCK_getMatchMinute());
  EXPECT_GT(v.Minute(), 0);
  flow.period = 1;
  EXPECT_EQ(v.Period(), 1);
  // The crowd's intensity table (by minute and goal difference), all 6.
  std::uint8_t table[7][9], savedTable[7][9];
  for (int row = 0; row < 7; ++row)
    for (int column = 0; column < 9; ++column) {
      savedTable[row][column] = Choreo::Crowd::IntensityAt(row, column);
      table[row][column] = 6;
    }
  Choreo::Crowd::SetIntensityTable(table);
  EXPECT_GE(v.Intensity(0), 6);
  EXPECT_GE(v.Intensity(1), 6);
  for (const int side : {0, 1}) {
    EXPECT_EQ(v.Emotion(side), EmotionalEngine::GetState(side)) << side;
    EXPECT_EQ(e->Host()->Emotion(side), EmotionalEngine::GetState(side)) << side;
    EXPECT_EQ(v.Intensity(side), Choreo::Crowd::Level(side)) << side;
  }
  Choreo::Crowd::SetIntensityTable(savedTable);

  // The stadium selector reads the world's stadium; the featured-player
  // selector his injury and fitness.
  EXPECT_FALSE(v.OnlineMatch());
  g_mainPeerMatch = 1;
  EXPECT_FALSE(v.OnlineMatch()) << "a match against the computer in the peer session";
  struct OnlineSession final : MAIN_PeerSession {
    bool OnlineMatchRunning() override { return true; }
  } online;
  MAIN_setPeerSession(&online);
  EXPECT_TRUE(v.OnlineMatch()) << "an online match of the peer session";
  MAIN_setPeerSession(nullptr);
  g_mainPeerMatch = 0;
  Settings::Instance().SetInt("STADIUM", 7);
  EXPECT_EQ(v.Stadium(), 7);
  Settings::Instance().SetInt("STADIUM", 0);
  e->SetFeaturedPlayers(13, -1);
  EXPECT_EQ(v.FeaturedPlayer(), 13);
  Player* featured = PLAYERS_get(1, 2);
  featured->stamina = 0.4f;
  featured->hampered = 1;
  EXPECT_FLOAT_EQ(v.Fitness(13), 0.4f);
  EXPECT_TRUE(v.Injured(13));
  featured->hampered = 0;
  EXPECT_FALSE(v.Injured(13));
  e->SetFeaturedPlayers(-1, -1);
  // Two goals in a row by the home side's player 9, then one by another.
  StatsLists& goals = STATS_lists();
  const std::int32_t goalCount = goals.goalCount;
  goals.goalCount = 0;
  const std::int32_t nine = PLAYERS_get(0, 9)->id;
  STATS_recordGoal(0, nine, false, false, 60, false);
  EXPECT_FALSE(v.ScoredPreviousGoal(9)) << "one goal only";
  STATS_recordGoal(0, nine, false, false, 120, false);
  EXPECT_TRUE(v.ScoredPreviousGoal(9));
  EXPECT_FALSE(v.ScoredPreviousGoal(8));
  STATS_recordGoal(1, PLAYERS_get(1, 9)->id, false, false, 180, false);
  EXPECT_TRUE(v.ScoredPreviousGoal(9)) << "the goal before the newest";
  STATS_recordGoal(0, nine, false, false, 240, false);
  EXPECT_FALSE(v.ScoredPreviousGoal(9));
  goals.goalCount = goalCount;

  Score(0, 0);
  Player* scorer = PLAYERS_get(0, 9);
  TEAM_getData(0).players[scorer->dataIndex].stats[PS_GOALS] = 3;
  EXPECT_EQ(v.Scorer(), 9);
  EXPECT_FALSE(v.OwnGoal());
  EXPECT_EQ(v.GoalsOf(9), 3);
  EXPECT_EQ(v.TeamOf(9), 0);
  EXPECT_EQ(v.TeamOf(20), 1);

  // A shoot-out kick by away player 8 at the home keeper.
  r.shootout.kickNumber = 1;
  r.currentKicker = PLAYERS_get(1, 8);
  const Player* keeper = TEAM_getRecord(0).goalkeeper;
  ASSERT_NE(keeper, nullptr);
  for (const std::int32_t state : {std::int32_t(GS_SHOOTOUT), std::int32_t(11)}) {
    flow.gameState = state;
    EXPECT_EQ(v.RestartType(), state);
    const ScriptSituationFacts f = e->Host()->SituationFacts();
    EXPECT_EQ(f.restartType, state);
    EXPECT_EQ(f.restartKicker, 19) << "the kicker takes the restart";
    EXPECT_EQ(f.restartKickerTeam, 1);
    EXPECT_EQ(SCRIPT_scriptSide(14, 0, f), 1) << "situation 14 plays for the kicker's side";
    EXPECT_EQ(SCRIPT_focusPlayer(14, f), 19);
    EXPECT_EQ(SCRIPT_focusPlayer(6, f), state == 11 ? keeper->index : 19) << state;
  }

  // The touchers, newest first: the holder, the one before him, and the
  // one before that; once the ball is loose its last holder leads.
  BALL_STATE_DEF& ball = BALL_state();
  const BALL_STATE_DEF savedBall = ball;
  ball.possessor = ball.controller = PLAYERS_get(0, 4);
  ball.lastPossessor = PLAYERS_get(1, 6);
  ball.priorPossessor = PLAYERS_get(0, 2);
  ScriptSituationFacts f = e->Host()->SituationFacts();
  EXPECT_EQ(f.lastToucher, 4);
  EXPECT_EQ(f.secondLastToucher, 17);
  EXPECT_EQ(f.thirdLastToucher, 2);
  ball.possessor = ball.controller = nullptr;
  f = e->Host()->SituationFacts();
  EXPECT_EQ(f.lastToucher, 17);
  EXPECT_EQ(f.secondLastToucher, 2);
  EXPECT_EQ(f.thirdLastToucher, -1);
  ball = savedBall;
  r = saved;
  flow = savedFlow;
  run.Finish();
}
