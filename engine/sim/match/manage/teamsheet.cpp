// Position suitability and the optimal assignment of the eleven.
#include "engine/sim/match/manage/teamsheet.h"

#include "engine/sim/game/teamdata.h"
#include "engine/sim/match/manage/quickresult.h"
#include "engine/sim/match/setpieces/formation.h"
#include "engine/sim/match/setpieces/setplay.h"

namespace {

constexpr std::int8_t kCategory[36] = {0, 1, 2, 2, 1, 1, 1, 3, 3, 6, 4, 4, 4, 7, 9, 6, 5, 5,
                                       5, 7, 10, 9, 8, 8, 8, 10, 11, 11, 11, 11, 11, 11, 0, 0, 0, 0};

// w(category, preferred position 0..31).
constexpr float kWeights[12][32] = {
    {1, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f,
     0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f},
    {0.1f, 1, 0.8f, 0.8f, 1, 1, 1, 0.8f, 0.8f, 0.6f, 0.7f, 0.7f, 0.7f, 0.6f, 0.2f, 0.5f,
     0.6f, 0.6f, 0.6f, 0.5f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f},
    {0.1f, 0.9f, 1, 1, 0.8f, 0.8f, 0.7f, 0.65f, 0.65f, 1, 0.8f, 0.8f, 0.65f, 0.6f, 0.8f, 0.7f,
     0.6f, 0.5f, 0.5f, 0.4f, 0.4f, 0.4f, 0.3f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.15f, 0.2f, 0.2f, 0.15f},
    {0.1f, 0.9f, 0.65f, 0.65f, 0.7f, 0.8f, 0, 1, 1, 0.6f, 0.65f, 0.8f, 0.8f, 1, 0.4f, 0.4f,
     0.5f, 0.5f, 0.6f, 0.7f, 0.8f, 0.2f, 0.2f, 0.2f, 0.3f, 0.4f, 0.15f, 0.2f, 0.2f, 0.15f, 0.2f, 0.2f},
    {0.1f, 0.8f, 0.6f, 0.7f, 0.75f, 0.75f, 0.75f, 0.7f, 0.6f, 0.8f, 1, 1, 1, 0.8f, 0.7f, 0.8f,
     1, 1, 1, 0.8f, 0.7f, 0.5f, 0.6f, 0.6f, 0.6f, 0.5f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f},
    {0.1f, 0.8f, 0.6f, 0.7f, 0.75f, 0.75f, 0.75f, 0.7f, 0.6f, 0.7f, 0.8f, 0.8f, 0.8f, 0.7f, 0.7f, 0.8f,
     1, 1, 1, 0.8f, 0.7f, 0.5f, 0.75f, 0.75f, 0.75f, 0.5f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f},
    {0.1f, 0.2f, 0.9f, 0.85f, 0.5f, 0.5f, 0.5f, 0.5f, 0.4f, 1, 0.95f, 0.9f, 0.7f, 0.4f, 1, 1,
     0.9f, 0.8f, 0.75f, 0.7f, 0.7f, 0.9f, 0.9f, 0.75f, 0.75f, 0.7f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f},
    {0.1f, 0.2f, 0.4f, 0.5f, 0.5f, 0.5f, 0.5f, 0.85f, 0.9f, 0.4f, 0.7f, 0.9f, 0.95f, 1, 0.7f, 0.7f,
     0.75f, 0.8f, 0.9f, 1, 1, 0.7f, 0.75f, 0.75f, 0.9f, 0.9f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f},
    {0.1f, 0.5f, 0.4f, 0.4f, 0.45f, 0.45f, 0.45f, 0.4f, 0.4f, 0.55f, 0.6f, 0.6f, 0.6f, 0.55f, 0.7f, 0.85f,
     0.9f, 0.9f, 0.9f, 0.85f, 0.7f, 0.8f, 0.9f, 1, 0.9f, 0.8f, 0.65f, 0.65f, 0.65f, 0.55f, 0.55f, 0.55f},
    {0.1f, 0.2f, 0.6f, 0.5f, 0.4f, 0.4f, 0.35f, 0.35f, 0.3f, 0.7f, 0.6f, 0.6f, 0.55f, 0.5f, 1, 1,
     0.85f, 0.85f, 0.75f, 0.75f, 0.7f, 1, 1, 0.85f, 0.75f, 0.7f, 0.55f, 0.55f, 0.5f, 0.55f, 0.5f, 0.5f},
    {0.1f, 0.2f, 0.3f, 0.35f, 0.35f, 0.4f, 0.4f, 0.5f, 0.6f, 0.5f, 0.55f, 0.6f, 0.6f, 0.7f, 0.7f, 0.8f,
     0.85f, 0.9f, 0.95f, 1, 1, 0.7f, 0.75f, 0.85f, 1, 1, 0.5f, 0.55f, 0.55f, 0.5f, 0.5f, 0.55f},
    {0.1f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.55f, 0.65f,
     0.65f, 0.7f, 0.65f, 0.65f, 0.55f, 0.65f, 0.7f, 0.8f, 0.7f, 0.65f, 1, 1, 1, 1, 1, 1},
};

bool KeeperCompatible(std::int32_t preferred, std::int32_t code) { return (preferred == 0) == (code == 0); }

}  // namespace

std::int32_t TEAMSHEET_category(std::int32_t code) { return code >= 0 && code < 36 ? kCategory[code] : 0; }

float TEAMSHEET_weight(std::int32_t category, std::int32_t preferred) {
  if (category < 0 || category > 11 || preferred < 0 || preferred > 31) return 0;
  return kWeights[category][preferred];
}

std::int32_t TEAMSHEET_ratingOf(const std::int32_t ratings[36], std::int32_t preferred, std::int32_t fatigue,
                                std::int32_t code) {
  if (code < 0 || code > 35) return 0;
  const std::int32_t c = code > 31 ? preferred : code;
  if (c < 0 || c > 31) return 0;
  std::int32_t r = std::int32_t(TEAMSHEET_weight(TEAMSHEET_category(c), preferred) * float(ratings[code]));
  if (fatigue > 25) r = std::int32_t(float(125 - fatigue) / 100.0f * float(r));
  return r;
}

std::int32_t TEAMSHEET_assignmentCosts(std::int32_t side, std::int32_t costs[121], std::int32_t rows[11],
                                       std::int32_t codes[11]) {
  for (int k = 0; k < 121; ++k) costs[k] = 9999;
  for (int k = 0; k < 11; ++k) rows[k] = -1;
  TEAM_DATA_T& d = TEAM_getData(side & 1);
  const FORMATION_DEF* f = FORMATION_findById(d.formationId);
  if (!f) return 0;
  for (int k = 0; k < 11; ++k) codes[k] = f->codes[k];
  std::int32_t used = 0;
  for (int i = 0; i < d.playerCount && i < kMaxSquad && used < 11; ++i) {
    const PLAYER_DATA_T& e = d.players[i];
    if (e.slot >= 32 || e.unavailable || e.pendingSubstitution) continue;
    rows[used] = i;
    const std::int32_t p = e.preferredPosition < 0 || e.preferredPosition > 31 ? 0 : e.preferredPosition;
    const std::int32_t own = PLAYERDATA_positionRating(&e, p);
    for (int c = 0; c < 11; ++c) {
      const std::int32_t code = codes[c];
      if (code < 0 || code > 31 || !KeeperCompatible(p, code)) continue;
      const float weighted = float(PLAYERDATA_positionRating(&e, code)) * TEAMSHEET_weight(TEAMSHEET_category(code), p);
      costs[used * 11 + c] = own - std::int32_t(weighted);
    }
    ++used;
  }
  return used;
}

void TEAMSHEET_assignFormation(std::int32_t side) {
  TEAM_DATA_T& d = TEAM_getData(side & 1);
  TEAM_sortPlayersBySlot(&d);
  std::int32_t costs[121], rows[11], codes[11], assignment[11];
  if (TEAMSHEET_assignmentCosts(side, costs, rows, codes) == 0) return;
  if (!LAP_solve(costs, 11, assignment, 5000)) return;
  // Only the players who had a row take a position: an unavailable player
  // never gets a playing slot back.
  for (int r = 0; r < 11; ++r)
    if (rows[r] >= 0 && assignment[r] >= 0 && assignment[r] < 11) d.players[rows[r]].slot = codes[assignment[r]];
  TEAM_sortPlayersBySlot(&d);
}
