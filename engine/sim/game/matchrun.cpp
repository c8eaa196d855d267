// The headless match run.
#include "engine/sim/game/matchrun.h"

#include "engine/platform/settings/settings.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/match/cmdq.h"

namespace {
// Runs one match as Start, then Step until it returns false, then Finish. Step advances the game
// and then reads the shared flow flags to learn whether the period or the match has ended.
// FF_HALTED alone leads to another period, and with FF_MATCH_STOPPED it ends the run.
constexpr std::int32_t kOneTick = 0x10000;
// 0x3C0000 is 60 times kOneTick, and integer division truncates 78643.2 to 78643.
constexpr std::int32_t kSixtiethsPerTick = 0x3C0000 / 50;
}  // namespace

void HEADLESS_setPitch() {
  Settings& s = Settings::Instance();
  s.SetFloat("FIELD_LENGTH", 5040.0f);
  s.SetFloat("FIELD_WIDTH", 3264.0f);
  s.SetFloat("BALL_GRAVITY", 0.36f);
}

HeadlessSettings::HeadlessSettings(std::int32_t halfLength) {
  const std::size_t bytes = Settings::BlockSize(Settings::kEngineEntries, Settings::kEngineArena);
  // Rounds up to whole 8-byte words: 20 bytes take 3, and an exact multiple gets one spare.
  block_.resize(bytes / 8 + 1);
  Settings::Instance().Init(Settings::kEngineEntries, block_.data(), bytes, nullptr);
  HEADLESS_setPitch();
  Settings::Instance().SetInt("OPTIONS/HALF_LENGTH", halfLength);
}

// The body runs before block_ is destroyed, so the store shuts down while its memory still exists.
HeadlessSettings::~HeadlessSettings() { Settings::Instance().Shutdown(); }

bool GAME_matchOver() {
  const std::uint32_t f = GAME_flow().flowFlags;
  return (f & FF_HALTED) && (f & FF_MATCH_STOPPED);
}

bool GAME_periodOver() {
  const std::uint32_t f = GAME_flow().flowFlags;
  return (f & FF_HALTED) && !(f & FF_MATCH_STOPPED);
}

void GameMatchRun::Start(std::int32_t homeTeamId, std::int32_t awayTeamId, std::int32_t seed) {
  over_ = false;
  ticks_ = 0;
  if (!CMDQ_isSetUp()) {
    CMDQ_allocate();
    CMDQ_setup();
  }
  STOPPAGE_setPresentationRuns(presentation_ != nullptr);
  MATCH_setupTeams(homeTeamId, awayTeamId, 0);
  GAME_pushSeed(seed);
  CMDQ_push(kCmdTick, nullptr, 0);
  GAME_init();
  if (presentation_) presentation_->start();
  GAME_startPeriod();
}

bool GameMatchRun::Step() {
  if (over_) return false;
  if (presentation_) presentation_->tick();
  if (!presentation_ || !presentation_->holdsSimulation()) GAME_frame(kOneTick, kSixtiethsPerTick);
  // Held ticks count too, so this can exceed the number of frames simulated.
  ++ticks_;
  if (GAME_matchOver()) over_ = true;
  else if (GAME_periodOver()) GAME_startPeriod();
  return !over_;
}

void GameMatchRun::Finish() {
  GAME_writeResults();
  GAME_shutdown();
}
