// The back end's match simulation over the match loop.
#include "engine/sim/game/backend/gamematchsim.h"

#include <chrono>
#include <cstring>

#include "engine/interface/parmatch.h"
#include "engine/main/gameloop.h"
#include "engine/platform/settings/settings.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/matchrun.h"
#include "engine/sim/game/sampleteams.h"
#include "engine/sim/game/setup.h"
#include "engine/sim/match/cmdq.h"

namespace {

SampleTeamProvider g_sampleProvider;
RecordTeamProvider g_recordProvider(nullptr);
GameMatchSim g_sim;

// The back end installs the simulation when the engine library loads.
struct Registration {
  Registration() { MAIN_setMatchSim(&g_sim); }
} g_registration;

void CopyText(InlineString* to, const char* text, std::size_t max) { *to = InlineString(text, std::int32_t(strnlen(text, max))); }

}  // namespace

GameMatchSim& GAME_backEndSim() { return g_sim; }

void RecordTeamProvider::FillTeam(TEAM_DATA_T* block, std::int32_t teamId, bool away) {
  const Tarn::STeam& t = record_->teams[away ? 1 : 0];
  block->resultTeamId = t.dbId ? t.dbId : teamId;
  CopyText(&block->teamName, t.teamName, sizeof t.teamName);
  CopyText(&block->shortName, t.shortName, sizeof t.shortName);
  block->playerCount = t.numPlayers;
  block->captainKey = t.mCaptainId;
  block->chemistry = t.teamChemistry;
  block->formationId = t.formationIndexInDb;
  block->teamMentality = t.mentality;
  const int count = t.numPlayers < 0 ? 0 : t.numPlayers > kMaxSquad ? kMaxSquad : t.numPlayers;
  for (int i = 0; i < count; ++i) {
    const Tarn::SPlayer& p = t.players[i];
    PLAYER_DATA_T& e = block->players[i];
    CopyText(&e.names[0], p.dataName, sizeof p.dataName);
    CopyText(&e.names[1], p.shownName, sizeof p.shownName);
    e.key = p.dbId;
    e.slot = p.mDbPosition;
    e.preferredPosition = p.mDbPreferredPosition;
    e.height = p.height;
    e.starter = p.isStarter;
    e.condition = p.fatigue;
    for (int a = 0; a < kAttributeCount; ++a) {
      e.baseAttributes[a] = std::int8_t(p.baseAttributes[a] > 100 ? 100 : p.baseAttributes[a]);
      e.baseAttributes[kAttributeCount + a] = std::int8_t(p.attributes[a] > 100 ? 100 : p.attributes[a]);
      e.attributes[a] = e.baseAttributes[kAttributeCount + a];
    }
  }
  const int kickers = t.mNumPkShootoutKickers < 0 ? 0 : t.mNumPkShootoutKickers > kShootoutSlots ? kShootoutSlots : t.mNumPkShootoutKickers;
  block->shootoutCount = kickers;
  for (int i = 0; i < kickers; ++i) block->shootoutOrder[i] = t.pkShootoutKickers[i];
}

void RecordTeamProvider::TeamResult(const TEAM_DATA_T* block) {
  const int side = block == &TEAM_getData(0) ? 0 : 1;
  static_assert(sizeof(Tarn::STeamStats) == sizeof block->stats, "the team statistics travel in record order");
  std::memcpy(&record_->teams[side].teamStats, block->stats, sizeof block->stats);
}

std::int32_t RecordTeamProvider::GetRecordInt(const char* name) {
  const Tarn::STeamStats& home = record_->teams[0].teamStats;
  const Tarn::STeamStats& away = record_->teams[1].teamStats;
  if (!std::strcmp(name, "teamScoreHome")) return home.numGoals;
  if (!std::strcmp(name, "teamScoreAway")) return away.numGoals;
  if (!std::strcmp(name, "teamPenaltyGoalsHome")) return home.numPenaltyGoals;
  if (!std::strcmp(name, "teamPenaltyGoalsAway")) return away.numPenaltyGoals;
  if (!std::strcmp(name, "teamResultHome")) return record_->teams[0].matchResult;
  if (!std::strcmp(name, "teamResultAway")) return record_->teams[1].matchResult;
  return 0;
}

void RecordTeamProvider::SetRecordInt(const char* name, std::int32_t value) {
  Tarn::STeamStats& home = record_->teams[0].teamStats;
  Tarn::STeamStats& away = record_->teams[1].teamStats;
  if (!std::strcmp(name, "teamScoreHome")) home.numGoals = value;
  else if (!std::strcmp(name, "teamScoreAway")) away.numGoals = value;
  else if (!std::strcmp(name, "teamPenaltyGoalsHome")) home.numPenaltyGoals = value;
  else if (!std::strcmp(name, "teamPenaltyGoalsAway")) away.numPenaltyGoals = value;
  else if (!std::strcmp(name, "teamResultHome")) record_->teams[0].matchResult = value;
  else if (!std::strcmp(name, "teamResultAway")) record_->teams[1].matchResult = value;
}

void GameMatchSim::EnsureEngine() {
  if (engineSetUp_) return;
  GAME_setupEngine(nullptr, 0, 0, 0, 0, 0, 1, "");
  engineSetUp_ = true;
}

bool GameMatchSim::SetUpTeams() {
  EnsureEngine();
  Tarn::CParMatch* record = MAIN_matchRecord();
  TeamProvider* provider = &g_sampleProvider;
  if (record) {
    g_recordProvider = RecordTeamProvider(record);
    provider = &g_recordProvider;
  }
  MATCH_setProvider(provider);
  const Settings& s = Settings::Instance();
  const std::int32_t home = s.GetIntOr("HOME_TEAM", kSampleTeamIds[0]);
  const std::int32_t away = s.GetIntOr("AWAY_TEAM", kSampleTeamIds[1]);
  MATCH_setupTeams(home, away, 0);
  return provider->ErrorFlag() == 0;
}

void GameMatchSim::Init() {
  EnsureEngine();
  ticks_ = 0;
  resultsWritten_ = false;
  if (!CMDQ_isSetUp()) {
    CMDQ_allocate();
    CMDQ_setup();
  }
  // A fresh seed per match; an online session hands every peer the same one.
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  GAME_pushSeed(std::int32_t(std::uint32_t(now)));
  CMDQ_push(kCmdTick, nullptr, 0);
  GAME_init();
}

void GameMatchSim::Restart() {
  MATCH_restoreTeams();
  Init();
}

void GameMatchSim::KickOff() {
  if (!GAME_matchOver() && !resultsWritten_) GAME_startPeriod();
}

void GameMatchSim::Frame(std::int32_t step, std::int32_t time60) {
  if (resultsWritten_) return;
  GAME_frame(step, time60);
  ++ticks_;
  if (GAME_matchOver()) {
    GAME_writeResults();
    GAME_shutdown();
    resultsWritten_ = true;
  }
}

std::uint32_t GameMatchSim::Flags() {
  if (resultsWritten_) return kFlagOver | kFlagNoInput;
  return GAME_flow().flowFlags & (kFlagOver | kFlagNoInput);
}

std::int32_t GameMatchSim::Score(int team) { return TEAM_getData(team & 1).stats[TS_GOALS]; }
