// The match loop's entries into the team AI: the tactic prediction manager's
// life, both sides' team AI managers with the global polar map, and their
// per-tick updates.
#include <memory>

#include "engine/sim/ai/aimanager.h"
#include "engine/sim/ai/cross.h"
#include "engine/sim/ai/aiposition.h"
#include "engine/sim/ai/groundpass.h"
#include "engine/sim/ai/lbe.h"
#include "engine/sim/ai/lobpass.h"
#include "engine/sim/ai/onetwo.h"
#include "engine/sim/ai/polarmap.h"
#include "engine/sim/ai/possessor.h"
#include "engine/sim/ai/setplays.h"
#include "engine/sim/ai/services/platform.h"
#include "engine/sim/ai/tactics.h"
#include "engine/sim/ai/throughpass.h"
#include "engine/sim/ai/userswitch.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/match/manage/difficulty.h"
#include "engine/sim/match/manage/manager.h"
#include "engine/sim/match/rules/ruleneighbours.h"

namespace {
std::unique_ptr<AIManager> g_managers[2];
}  // namespace

AIManager* AI_manager(std::int32_t side) { return g_managers[side & 1].get(); }

void TEAM_updateDpadTactics(std::int32_t side) {
  if (AIManager* m = AI_manager(side)) m->UpdateDpadTactics();
}

// Engine set-up: the one prediction manager of the loaded engine. A failed
// allocation leaves the match without predictions.
void AI_createTacticPredictor() { AITacticsManager::Create(); }

void AI_destroyTacticPredictor() { AITacticsManager::Destroy(); }

// Match initialisation: the global map and the two managers are made the
// first time and kept for the match; the predictions and both sides'
// strategies start afresh.
void AI_resetTeams() {
  AI_createGlobalMap();
  GROUNDPASS_reset();
  LOBPASS_reset();
  LOBTHROUGH_reset();
  THROUGHPASS_reset();
  CROSS_reset();
  LBE::Init();
  SWITCH_resetControllers();
  if (AITacticsManager* t = AITacticsManager::Get()) t->Reset();
  for (int side = 0; side < 2; ++side) {
    if (!g_managers[side]) g_managers[side].reset(AI_newOrNull<AIManager>(side, AITacticsManager::Get()));
    if (g_managers[side]) {
      AIManager& m = *g_managers[side];
      m.tacticPrediction = AITacticsManager::Get();
      if (!m.possessorAI && m.pad)
        m.SetPossessorAI(std::unique_ptr<AIBallPossessor>(
            AI_newOrNull<BallPossessorAI>(side, m.tacticPrediction, m.pad.get())));
      g_managers[side]->Reset();
    }
  }
  if (AiPosition* a = AiPosition::Get()) a->ResetForMatch();
}

// The side's players changed (a substitution, a removal, a swap, a new
// period's end): both of its line positioners build their lines again from
// the side's list.
void AI_refreshLinePositioning(std::int32_t team) {
  for (bool offense : {false, true})
    if (AiLinePositioning* l = AIPOS_linePositioner(team & 1, offense)) l->Reset();
}

// The computer manager's pressure on a side is its team AI's score-and-time
// urgency (0.5 before the match makes the managers).
float AI_teamPressure(std::int32_t team) {
  const AIManager* m = AI_manager(team);
  return m ? m->urgency : 0.5f;
}

bool AI_holdsMapSectorAlone(const Player* p) {
  const PolarOccupancyMap* map = p ? AI_globalMap() : nullptr;
  if (!map || map->sectorCount <= 0) return false;
  const PolarOccupancyMap::Record* r = map->GetPlayerRecord(p);
  if (!r || r->weight == 0) return false;
  const int group = map->GroupOf(p);
  if (group < 0) return false;
  const int index = int(r - &map->records[group * PolarOccupancyMap::kGroupSize]);
  const PolarOccupancyMap::Sector& s = map->SectorAt(r->sector);
  return s.state != PolarOccupancyMap::CONTESTED && s.nearestGroup == group && s.nearestId == index;
}

void AI_updateTeamController(std::int32_t team) {
  if (AIManager* m = AI_manager(team)) m->Update();
}

void AI_updateTacticPrediction(std::int32_t budget) {
  if (AITacticsManager* t = AITacticsManager::Get()) t->Update(budget);
}

void AI_releaseTeams() {
  g_managers[0].reset();
  g_managers[1].reset();
  AiPosition::Destroy();
  OneTwoPassController::Destroy();
  AI_destroyGlobalMap();
  SETPLAY_freeDefinitions();
}

// The advantage's questions to the positioning manager and the loose-ball
// evaluation.
bool AI_isListedAttacker(const Player* p) {
  const AiPosition* a = p ? AiPosition::Get() : nullptr;
  if (!a) return false;
  for (std::int32_t i = 0; i < a->workPairCount; ++i)
    if (a->workPairs[i].attacker == p) return true;
  return false;
}

bool AI_isDangerousPosition(const Player* p) {
  AiPosition* a = p ? AiPosition::Get() : nullptr;
  return a && a->IsDangerous(p);
}

float AI_ticksToBall(const Player* p) { return LBE::GetTicksToBall(p); }

void AI_resetPositionsForRestart() {
  if (AiPosition* a = AiPosition::Get()) a->ResetForRestart();
}

// The after-shot difficulty adjustment moves the two loose-ball margins:
// a level sets both from its row, -1 puts both back to their defaults.
void AI_applyDifficultyAdjustment(std::int32_t level) {
  if (level < 0) {
    LBE::ResetReactionMargin();
    LBE::ResetContestMargin();
    return;
  }
  LBE::SetReactionMargin(level);
  LBE::SetContestMargin(level);
}
