// The back end's match step, its mode requests, the highlight scrubber and
// the in-match keys.
#include "engine/main/matchstep.h"

#include <xmmintrin.h>

#include <algorithm>
#include <cmath>

#include "engine/interface/parmatch.h"
#include "engine/main/gameloop.h"
#include "engine/main/matchhost.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/shell/shell.h"

MAIN_BackEndState g_backEnd;
MAIN_Scrubber g_scrubber;

namespace {

MAIN_MatchSim g_standInSim;
MAIN_MatchSim* g_sim = &g_standInSim;
MAIN_Highlight g_noHighlight;
MAIN_Highlight* g_highlight = &g_noHighlight;

constexpr std::int32_t kBaseTicksPerSecond = 50;
constexpr int kMaxModeRequests = 4;

// The whole step computes the same bits on every machine of an online match:
// round to nearest, denormals kept, every exception masked. The caller's
// control word comes back on every exit, with the step's exception flags
// cleared.
class StepFloatScope {
 public:
  StepFloatScope() : saved_(_mm_getcsr()) {
    constexpr unsigned kRoundingMask = 0x6000, kFlushToZero = 0x8000, kDenormalsAreZero = 0x0040;
    constexpr unsigned kAllMasked = 0x1F80, kFlags = 0x003F;
    _mm_setcsr((saved_ & ~(kRoundingMask | kFlushToZero | kDenormalsAreZero | kFlags)) | kAllMasked);
  }
  ~StepFloatScope() { _mm_setcsr(saved_); }
  StepFloatScope(const StepFloatScope&) = delete;
  StepFloatScope& operator=(const StepFloatScope&) = delete;

 private:
  unsigned saved_;
};

std::int32_t EngineTicksPerSecond() {
  const Arch::GameLoop* loop = Arch::GameLoop::Current();
  return loop ? loop->config.simFreq : 60;
}

void SetCamera(std::int32_t camera) { Settings::Instance().SetInt("OPTIONS/CAMERA", camera); }

void ToggleRadar() {
  Settings& s = Settings::Instance();
  s.SetInt("OPTIONS/RADAR", s.GetIntOr("OPTIONS/RADAR", 0) ? 0 : 1);
}

struct SpectatorKeys {
  std::uint8_t k38 = 0, k47 = 0, k57 = 0;
};
SpectatorKeys g_spectatorPrevious;

}  // namespace

void MAIN_MatchSim::Init() {
  ticks_ = 0;
  flags_ = 0;
  halfSeconds_ = fixedHalfSeconds_;
  if (halfSeconds_ > 0) return;
  const Settings& s = Settings::Instance();
  halfSeconds_ = s.GetIntOr("OPTIONS/HALF_LENGTH", 360);
  if (const std::int32_t v = s.GetIntOr("HALF_SECONDS", 0); v > 1) halfSeconds_ = std::max(v, 5);
}

void MAIN_MatchSim::Frame(std::int32_t, std::int32_t) {
  ++ticks_;
  if (ticks_ >= 2 * halfSeconds_ * GAME_getTicksPerSecond()) flags_ |= kFlagOver;
}

void MAIN_MatchSim::WriteResults(Tarn::CParMatch& record) {
  record.isForfeited = 0;
  record.mHalfLengthInSeconds = halfSeconds_;
  record.mGameTimeInSeconds = ticks_ / GAME_getTicksPerSecond();
  record.mGameWentToExtraTime = 0;
  record.mGameWentToPenaltyKicks = 0;
  // A match of the clock alone registers no statistics.
  for (std::int32_t& count : record.resultCounts) count = 0;
  record.resultValue = 0;
  const std::int32_t goals[2] = {Score(0), Score(1)};
  for (int team = 0; team < 2; ++team) {
    Tarn::STeamStats& stats = record.teams[team].teamStats;
    stats.numGoals = goals[team];
    stats.numGoalsConceded = goals[1 - team];
    const std::int32_t outcome = goals[team] > goals[1 - team] ? 1 : goals[team] == goals[1 - team] ? 2 : 0;
    stats.result = record.teams[team].matchResult = outcome;
  }
}

bool MAIN_simulateMatch(Tarn::CParMatch& record) {
  MAIN_MatchSim& sim = *g_sim;
  if (!sim.SetUpTeams()) return false;
  sim.Init();
  MatchEvent_resetSequence();
  sim.KickOff();
  StepFloatScope floatScope;
  const std::int32_t ticksPerSecond = GAME_getTicksPerSecond();
  const std::int64_t limit = std::int64_t(4) * 3600 * ticksPerSecond;
  std::int64_t ticks = 0;
  while (!(sim.Flags() & MAIN_MatchSim::kFlagOver) && ticks++ < limit) sim.Frame(0x10000, 0x3C0000 / ticksPerSecond);
  if (!(sim.Flags() & MAIN_MatchSim::kFlagOver)) return false;
  sim.WriteResults(record);
  return true;
}

void MAIN_LoopServices::UpdateFlow() {
  if ((g_sim->Flags() & MAIN_MatchSim::kFlagOver) && g_mainLoopState == 0) g_mainLoopState = 4;
}

void MAIN_setMatchSim(MAIN_MatchSim* sim) {
  g_standInSim = MAIN_MatchSim{};
  g_sim = sim ? sim : &g_standInSim;
}
MAIN_MatchSim& MAIN_matchSim() { return *g_sim; }
void MAIN_setHighlight(MAIN_Highlight* highlight) { g_highlight = highlight ? highlight : &g_noHighlight; }

std::int32_t GAME_getTicksPerSecond() {
  switch (Settings::Instance().GetIntOr("OPTIONS/GAME_SPEED", 1)) {
    case 0: return kBaseTicksPerSecond - 3;
    case 2:
    case 3: return kBaseTicksPerSecond + 3;
    default: return kBaseTicksPerSecond;
  }
}

std::int32_t MAIN_fixedDiv(std::int32_t a, std::int32_t b) {
  return (a / b) * 65536 + std::int32_t((std::int64_t(a % b) * 65536) / b);
}

void MAIN_postModeRequest(std::uint8_t request) {
  if (g_backEnd.requestCount >= kMaxModeRequests) return;
  g_backEnd.requests[g_backEnd.requestCount++] = MAIN_ModeRequest{request, 0, 0};
}

bool MAIN_applyModeRequests() {
  MAIN_BackEndState& be = g_backEnd;
  const std::int32_t start = be.mode;
  std::int32_t mode = start;
  for (int i = 0; i < be.requestCount; ++i) {
    switch (be.requests[i].request) {
      case 1:
        be.hold = 1;
        mode = MAIN_MODE_REPLAY;
        break;
      case 5:
        if (be.playingSavedHighlights) break;
        if (start == MAIN_MODE_REPLAY) {
          be.hold = 0;
          be.matchRate = GAME_getTicksPerSecond() * 65536;
        }
        mode = MAIN_MODE_PLAY;
        break;
      case 4: mode = MAIN_MODE_PLAYBACK; break;
      case 2:
      case 3: mode = MAIN_MODE_HELD; break;
      default: break;
    }
  }
  be.requestCount = 0;
  be.mode = mode;
  return mode != start;
}

void MAIN_advanceMatch() {
  MAIN_BackEndState& be = g_backEnd;
  MAIN_MatchSim& sim = *g_sim;
  std::int32_t rate = be.matchRate;
  if (sim.ScriptedSequenceActive()) rate = std::int32_t(std::trunc(sim.SequenceSpeed() * 60.0f)) * 65536;
  const std::int32_t engineRate = EngineTicksPerSecond() * 65536;
  be.accumulator += MAIN_fixedDiv(rate, engineRate);
  const std::int32_t ticksPerSecond = GAME_getTicksPerSecond();
  while (be.accumulator > 0xFFFF) {
    be.accumulator -= 0x10000;
    if (!(sim.Flags() & MAIN_MatchSim::kFlagNoInput)) sim.BuildControllerCommands();
    sim.Frame(0x10000, 0x3C0000 / ticksPerSecond);
  }
  be.lastRemainder = be.accumulator;
}

void MAIN_stepPlay() {
  MAIN_BackEndState& be = g_backEnd;
  if (be.skip > 0) {
    --be.skip;
  } else if (be.hold) {
    return;  // the held match does not advance; the presentation keeps its frame
  }
  MAIN_advanceMatch();
  const std::uint32_t flags = g_sim->Flags();
  if ((flags & MAIN_MatchSim::kFlagOver) && !(flags & MAIN_MatchSim::kFlagNoInput) && g_mainLoopState < 2)
    g_mainLoopState = 1;
}

std::int32_t MAIN_matchStep() {
  MAIN_BackEndState& be = g_backEnd;
  if (be.replayScreen) return 0;
  StepFloatScope floatScope;
  if (MAIN_applyModeRequests()) return 0;
  ++be.stepCounter;
  const std::uint32_t before = g_sim->Flags() & MAIN_MatchSim::kFlagNoInput;
  const Tarn::CParMatch* record = MAIN_matchRecord();
  if (!(record && record->mGameType == 9 && !before)) MAIN_loopServices().UpdateFlow();
  if ((g_sim->Flags() & MAIN_MatchSim::kFlagNoInput) != before) return 1;
  switch (be.mode) {
    case MAIN_MODE_PLAY: MAIN_stepPlay(); break;
    case MAIN_MODE_PLAYBACK: MAIN_applyScrubRate(); break;
    default: break;
  }
  MAIN_loopServices().PeerService();
  return 1;
}

void MAIN_initMatchBackEnd(bool restart) {
  MAIN_BackEndState& be = g_backEnd;
  be.accumulator = 0;
  if (restart) {
    be.hold = 0;
    be.matchRate = GAME_getTicksPerSecond() * 65536;
  }
  g_sim->Init();
  MatchEvent_resetSequence();
}

void MAIN_startScrubber() { g_scrubber = MAIN_Scrubber{}; }

void MAIN_shutdownScrubber() { g_scrubber = MAIN_Scrubber{}; }

std::int32_t MAIN_scrubBy(std::int32_t delta) {
  MAIN_Scrubber& s = g_scrubber;
  if (!s.active) return 0;
  s.previousPosition = s.position;
  s.position += delta;
  const bool loaded = g_highlight->Loaded();
  // Less than a whole frame forward is only remembered in the position.
  if (delta >= 0x10000 && loaded) {
    if (g_highlight->Seek(float(delta) * (1.0f / 65536.0f)) == 1) {
      s.position = (s.frameCount - 1) * 65536;
      s.scrubRate = 0;
      return 0;
    }
  } else if (delta < 0 && loaded) {
    if (g_highlight->Seek(float(delta) * (1.0f / 65536.0f)) == -1) {
      s.position = 0;
      s.scrubRate = 0;
    }
  }
  return 1;
}

void MAIN_applyScrubRate() {
  if (g_scrubber.active && g_scrubber.scrubRate != 0) MAIN_scrubBy(g_scrubber.scrubRate);
}

float MAIN_scrubProgress() {
  const MAIN_Scrubber& s = g_scrubber;
  if (s.frameCount <= 1) return 0.0f;  // a highlight of one frame has no way to go
  const float p = float(s.position) / 65536.0f / float(s.frameCount - 1) * 100.0f;
  return std::clamp(p, 0.0f, 100.0f);
}

void MAIN_functionKeys(const std::uint8_t* pressed, const std::uint8_t* held, std::int32_t) {
  MAIN_LoopServices& sv = MAIN_loopServices();
  Tarn::CParMatch* record = MAIN_matchRecord();
  if (pressed[60]) sv.ToggleNetworkOverlay();
  if (pressed[56]) sv.ToggleHudHidden();
  if (!pressed[36] && !pressed[37] && !pressed[38] && pressed[39]) SetCamera(12);

  const bool shift = held[65] != 0;
  const std::int32_t gameType = record ? record->mGameType : 0;
  if (pressed[40] || pressed[41] || pressed[42]) {
    SetCamera(pressed[40] ? 8 : pressed[41] ? 5 : 1);
    sv.SwitchCamera();
  } else if (pressed[43]) {
    SetCamera(2);
  } else if (pressed[44]) {
    SetCamera(7);
  } else if (pressed[45]) {
    if (gameType < 30 || gameType > 34) SetCamera(10);
  } else if (pressed[46]) {
    SetCamera(11);
  } else if (pressed[47]) {
    ToggleRadar();
  } else if (pressed[57]) {
    if (record) {
      std::int32_t& mode = record->mGameSettings.playerDisplayMode;
      mode = mode <= 0 ? 4 : mode - 1;
    }
  } else if (pressed[11] && shift) {
    if (sv.PeerQuitRequestsLeft() > 0) {
      sv.PeerSendRequest(7);
    } else if (!sv.ReplaySequenceRunning() && sv.QuitGuard()) {
      sv.PeerEnd();
      if (record) {
        record->mGameSetup.sessionAborted = 0;
        record->eState = 1;
      }
      g_mainLoopState = 3;
    }
  }
}

void MAIN_resetSpectatorKeys() { g_spectatorPrevious = SpectatorKeys{}; }

void MAIN_spectatorKeys(const std::uint8_t* pressed) {
  SpectatorKeys& prev = g_spectatorPrevious;
  if (pressed[36]) SetCamera(1);
  if (pressed[37]) SetCamera(8);
  if (pressed[39]) SetCamera(10);
  if (pressed[40]) SetCamera(11);
  if (pressed[38] && !prev.k38) {
    const std::int32_t camera = Settings::Instance().GetIntOr("OPTIONS/CAMERA", 0);
    if (camera == 14) SetCamera(15);
    else if (camera == 15) SetCamera(14);
    else SetCamera(MAIN_loopServices().DesignatedPlayerDepth() < 0.0f ? 15 : 14);
  }
  if (pressed[57] && !prev.k57) {
    if (Tarn::CParMatch* record = MAIN_matchRecord()) --record->mGameSettings.playerDisplayMode;
  }
  if (pressed[47] && !prev.k47) ToggleRadar();
  prev.k38 = pressed[38];
  prev.k47 = pressed[47];
  prev.k57 = pressed[57];
}
