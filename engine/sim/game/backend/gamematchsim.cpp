// The back end's match simulation over the match loop.
#include "engine/sim/game/backend/gamematchsim.h"

#include <chrono>
#include <cstring>

#include "engine/audio/audio_parts.h"
#include "engine/interface/parmatch.h"
#include "engine/main/backend.h"
#include "engine/main/gameloop.h"
#include "engine/main/inputstep.h"
#include "engine/main/services.h"
#include "engine/main/startup.h"
#include "engine/platform/input/vibration.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/sys/print.h"
#include "engine/platform/util/rand.h"
#include "engine/presentation/camera/camerasystem.h"
#include "engine/presentation/script/scriptengine.h"
#include "engine/sim/game/backend/cameraview.h"
#include "engine/sim/game/backend/choreoinput.h"
#include "engine/sim/game/backend/choreoview.h"
#include "engine/sim/game/backend/highlightsource.h"
#include "engine/sim/game/backend/dbprovider.h"
#include "engine/sim/game/backend/matchaudio.h"
#include "engine/sim/game/backend/matchitems.h"
#include "engine/sim/game/backend/presentationview.h"
#include "engine/sim/game/backend/matchscripts.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/matchrun.h"
#include "engine/sim/game/periods.h"
#include "engine/sim/game/sampleteams.h"
#include "engine/sim/game/setup.h"
#include "engine/sim/game/statehash.h"
#include "engine/sim/match/cmdq.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/manage/items.h"
#include "engine/sim/match/manage/quickresult.h"
#include "engine/sim/match/rules/pad.h"
#include "engine/sim/match/rules/stats.h"
#include "engine/sim/match/setpieces/formation.h"
#include "engine/sim/players/loco/animlist.h"
#include "engine/sim/players/ssrand.h"

namespace {

// The teams' four tactic sets each, at every match start: the store for the
// match and the formation table's per-match entries (without a record, none).
void LoadTacticSets(const Tarn::CParMatch* record) {
  TeamTacticSets* sets = FORMATION_getTeamSets();
  sets->Reset();
  if (!record) return;
  sets->LoadFromMatch(*record);
  FORMATION_addTeamSets(record->teams[0].customFormation, record->teams[1].customFormation);
}

RecordTeamProvider g_recordProvider(nullptr);
TeamProvider* g_recordCallback = nullptr;
GameMatchSim g_sim;

// The back-end loop's requests of the match flow: its events (the pause or
// skip request of a pad, the highlight screens) reach the match's event
// bus, an argument as the event's one payload byte; the match state is the
// game state (9 while the ball is in play) and its flags the flow's; the
// sync word of a tick is the engine's sync value (the ball and the last
// draw); a random bit is the low bit of
// a draw of the match's seeded generator, so every peer draws alike; the
// loop's team update is the team-changed event for the side (no players
// changed), on which the HUD refreshes the side's badges; the HUD key flips
// the item HUD switch. The flow's other requests keep the loop's stand-ins.
struct LiveMatchFlow final : MAIN_MatchFlow {
  void PostTeamUpdate(std::int32_t code, std::int32_t team) override {
    const std::int32_t payload[3] = {team, 0, 0};
    EVENTBUS_send(code, payload, sizeof payload);
  }
  std::int32_t MatchState() override { return GAME_flow().gameState; }
  std::int32_t RestartKind() override { return GAME_playKind(); }
  std::uint32_t MatchFlags() override { return GAME_flow().flowFlags; }
  // The HUD key flips the item HUD switch the HUD's item notices follow.
  void ToggleHudHidden() override { ITEM_hudSwitch() = !ITEM_hudSwitch(); }
  std::int32_t RandomBit(const char* tag) override { return std::int32_t(SSRand::Next(tag, 0) & 1u); }
  std::int32_t SyncWord() override { return GAME_getSyncValue(); }
  void SendEvent(std::int32_t event, std::int32_t argument) override {
    if (argument < 0) {
      EVENTBUS_send(event);
      return;
    }
    const std::uint8_t flag = std::uint8_t(argument);
    EVENTBUS_send(event, &flag, 1);
  }
};
LiveMatchFlow g_matchFlow;

// The device and user a pad record carries, as the input step's slot tables
// hand them out; false for a record none of them has.
bool PadRecordDevice(std::int32_t record, OrbaInput::SlotUser& out) {
  out = OrbaInput::FindDeviceOfPadRecord(record);
  return OrbaInput::GetPadRecordIndex(out.slot, out.user) == record;
}

// The record's user plays with the mouse, by the match record every peer
// holds alike (the flag steers the record's buttons, so all peers must
// agree on it).
std::uint8_t PadRecordUsesMouse(std::int32_t record) {
  OrbaInput::SlotUser su{};
  const Tarn::CParMatch* match = MAIN_matchRecord();
  if (!match || !PadRecordDevice(record, su) || su.user < 0 || su.user >= 6) return 0;
  return match->users[su.user].useMouse ? 1 : 0;
}

// Only a device of this machine's user shakes; the others are the peers'.
void PadRecordVibrates(std::int32_t record, std::int32_t strength, std::int32_t ticks) {
  OrbaInput::SlotUser su{};
  if (!PadRecordDevice(record, su) || su.user != OrbaInput::InputStepServices::Current().LocalUser()) return;
  VIBRATION_rumble(su.slot, strength, ticks);
}


// The back end installs the simulation, and the start-up, loading and
// shutdown steps the simulation owns, when the engine library loads.
struct Registration {
  Registration() {
    MAIN_setMatchSim(&g_sim);
    MAIN_setMatchFlow(&g_matchFlow);
    PadLinks links;
    links.usesMouse = &PadRecordUsesMouse;
    links.vibrateDevice = &PadRecordVibrates;
    PAD_setLinks(links);
    // The command stream's buffer lives from start-up to shutdown; each
    // match sets it up afresh.
    MAIN_setSeam("command stream", &CMDQ_allocate);
    MAIN_setSeam("command stream release", &CMDQ_free);
    MAIN_setSeam("rules listeners", &EVENTBUS_registerMatchListeners);
    // The bus is cleared at every match's end; the next match's start
    // registers the listeners of the owners that outlive a match again, the
    // engine set-up's first (its set-up runs once, with the first match).
    EVENTBUS_addMatchSetUp(&GAME_registerEngineListeners);
    MAIN_setSeam("event-bus listeners", &EVENTBUS_runMatchSetUps);
    MAIN_setSeam("event-bus listeners shutdown", &EVENTBUS_clear);
    MAIN_setSeam("team statistics clear", &STATS_reset);
    MAIN_setSeam("match shutdown", [] { g_sim.Shutdown(); });
    MAIN_setSeam("animation runtime shutdown", [] { g_sim.ShutdownEngine(); });
    MAIN_setSeam("presentation, replay and HUD clear", &GAME_stopChoreography);
    // The audio's preparation fills the commentary's tournament context
    // from the match record the client set up; each match's initialisation
    // fills it again for that match.
    AUDIO_setContextFiller([] { GAME_fillCommentaryContext(MAIN_matchRecord()); });
  }
} g_registration;

}  // namespace

GameMatchSim& GAME_backEndSim() { return g_sim; }

void GAME_setRecordCallback(TeamProvider* callback) { g_recordCallback = callback; }

void GameMatchSim::EnsureEngine() {
  if (engineSetUp_) return;
  GAME_setupEngine(nullptr, 0, 0, 0, 0, 0, 1, "");
  engineSetUp_ = true;
}

void GameMatchSim::LoadTunables(const MAIN_TunablesLoad&) { EnsureEngine(); }

bool GameMatchSim::SetUpTeams() {
  EnsureEngine();
  if (ANIM_bankFailed()) {
    PRINT_printf(PRINT_GENERAL, "The match does not start: the configured animation bank is missing or damaged\n");
    return false;
  }
  Tarn::CParMatch* record = MAIN_matchRecord();
  TeamProvider* provider = GAME_defaultTeamProvider();
  if (record && g_recordCallback) {
    provider = g_recordCallback;
  } else if (record) {
    g_recordProvider = RecordTeamProvider(record);
    provider = &g_recordProvider;
  }
  MATCH_setProvider(provider);
  LoadTacticSets(record);
  const Settings& s = Settings::Instance();
  const std::int32_t home = s.GetIntOr("HOME_TEAM", kSampleTeamIds[0]);
  const std::int32_t away = s.GetIntOr("AWAY_TEAM", kSampleTeamIds[1]);
  MATCH_setupTeams(home, away, 0);
  GAME_loadMatchItems(record);
  return provider->ErrorFlag() == 0;
}

void GameMatchSim::Init() {
  EnsureEngine();
  ticks_ = 0;
  resultsWritten_ = false;
  stateStream_ = kStateStreamStart;
  streamTicks_ = 0;
  if (!CMDQ_isSetUp()) {
    CMDQ_allocate();
    CMDQ_setup();
  }
  // The record's seed when the client set one up, so that every peer of an
  // online match and a replay of it draw the same numbers; else a fresh one.
  std::uint32_t seed = 0;
  if (const Tarn::CParMatch* record = MAIN_matchRecord()) seed = record->simEngineRandomSeed;
  if (seed == 0) seed = std::uint32_t(std::chrono::steady_clock::now().time_since_epoch().count());
  GAME_pushSeed(std::int32_t(seed));
  CMDQ_push(kCmdTick, nullptr, 0);
  GAME_init();
  matchHeld_ = true;
  // The camera looks at this match from its start.
  CAMERA_setMatchView(&GAME_liveCameraView());
  // The highlight ring records this match from its start.
  GAME_startHighlights();
  // Each side's emotion follows this match's events.
  GAME_startEmotion();
  // The commentary's record of this match, which the audio's set-up reads.
  GAME_fillCommentaryContext(MAIN_matchRecord());
  // The audio draws from its own generator, seeded from the match's seed
  // without taking a draw of the match's own.
  GAME_startMatchAudio(seed);
  // The choreography plays this match's sequences and answers its restart
  // cues from here on; its listeners must be in place before the first
  // period starts.
  GAME_startChoreography();
  GAME_startChoreographyInput();
  // The presentation scripts of this match.
  GAME_startScripts();
}

void GameMatchSim::Restart() {
  // A match that ended is let go before it is played again.
  if (resultsWritten_) Shutdown();
  MATCH_restoreTeams();
  LoadTacticSets(MAIN_matchRecord());
  Init();
}

void GameMatchSim::KickOff() {
  if (!GAME_matchOver() && !resultsWritten_) GAME_startPeriod();
}

void GameMatchSim::Frame(std::int32_t step, std::int32_t time60) {
  if (resultsWritten_) return;
  // The choreography's step comes first, as the back end's match step runs
  // it before the match's ticks; a sequence may hold the simulation.
  const bool wasHeld = GAME_choreographyHoldsSimulation();
  GAME_tickChoreography();
  // Released by the choreography, the loop runs at the game speed's rate
  // again.
  if (wasHeld && !GAME_choreographyHoldsSimulation()) g_backEnd.matchRate = GAME_getTicksPerSecond() * 65536;
  if (!GAME_choreographyHoldsSimulation()) {
    GAME_frame(step, time60);
    GAME_itemSecondStep();
  }
  GAME_recordHighlights();
  ++ticks_;
  // The match's frame count since its set-up: the stamp of its items, on
  // the count its reports carry.
  ++MATCH_data().frameCounter;
  stateStream_ = GAME_foldStateHash(stateStream_, GAME_stateHash());
  ++streamTicks_;
  if (GAME_matchOver() || GAME_choreographyEndedTheMatch()) {
    GAME_writeResults();
    // The scripts let the actors go while the players still exist; the
    // match itself is let go by the back end's shutdown of it, after the
    // results reached the record.
    GAME_endScripts();
    GAME_endMatchAudio();
    resultsWritten_ = true;
  }
}

void GameMatchSim::Shutdown() {
  if (!matchHeld_) return;
  // A match that did not run to its end (aborted, or left mid-way) still
  // has its scripts holding the actors.
  if (!resultsWritten_) GAME_endScripts();
  GAME_endMatchAudio();
  GAME_shutdown();
  matchHeld_ = false;
}

void GameMatchSim::ShutdownEngine() {
  Shutdown();
  GAME_shutdownEngine();
  engineSetUp_ = false;
}

std::uint32_t GameMatchSim::Flags() {
  if (resultsWritten_) return kFlagOver | kFlagNoInput;
  return GAME_flow().flowFlags & (kFlagOver | kFlagNoInput);
}

std::int32_t GameMatchSim::Score(int team) { return TEAM_getData(team & 1).stats[TS_GOALS]; }

void GameMatchSim::WriteResults(Tarn::CParMatch& record) {
  const GAMEHALF_DEF* periods = GAME_periodTable();
  const GameFlow& flow = GAME_flow();
  halfSeconds_ = periods[0].seconds;
  MAIN_MatchSim::WriteResults(record);
  record.mGameTimeInSeconds = flow.gameSecond;
  record.mGameWentToExtraTime = flow.wentBeyondTwoHalves ? 1 : 0;
  const bool shootOut = flow.period >= 0 && flow.period <= 6 && periods[flow.period].kind == PK_SHOOTOUT;
  record.mGameWentToPenaltyKicks = shootOut ? 1 : 0;
}

bool GameMatchSim::QuickResult(Tarn::CParMatch& record) {
  if (!OrbaSimEngine::TableFromFile()) return false;
  if (!SetUpTeams()) return false;
  STATS_reset();
  RAND_seed(record.simEngineRandomSeed);
  MatchData& m = MATCH_data();
  const std::int32_t kind = m.setupKind;
  m.setupKind = 1;
  m.matchPhase = 1;
  OrbaSimEngine::SimEngine engine;
  const std::int32_t result =
      engine.Run(OrbaSimEngine::SimEngine::TieModeFromSetting(Settings::Instance().GetInt("TIEMODE")));
  // A quick result reports a first period of 360 s, whatever the match
  // played before it in this process left in the step's own half length.
  GAME_periodTable()[0].seconds = 360;
  halfSeconds_ = GAME_periodTable()[0].seconds;
  GAME_writeResults();
  MAIN_MatchSim::WriteResults(record);
  record.mGameTimeInSeconds = GAME_flow().gameSecond;
  record.mGameWentToExtraTime = engine.State().minute > 90 ? 1 : 0;
  record.mGameWentToPenaltyKicks = result == OrbaSimEngine::kPenalties ? 1 : 0;
  m.setupKind = kind;
  resultsWritten_ = true;
  return true;
}
