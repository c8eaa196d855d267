// What the match takes from the client's match record beside the teams: the
// in-match items (which count real-time seconds while the match runs), the
// match's importance and the away-goals rule.
#include "engine/sim/game/backend/matchitems.h"

#include <cstring>

#include "engine/interface/parmatch.h"
#include "engine/sim/game/game.h"
#include "engine/sim/match/manage/items.h"
#include "engine/sim/match/manage/momentum.h"
#include "engine/sim/match/rules/ruleneighbours.h"
#include "platform/base/clocks.h"

static_assert(sizeof(Tarn::SItem) == sizeof(ItemRecord));

namespace {
ULONGLONG g_lastSecond = 0;
}  // namespace

void GAME_loadMatchItems(const Tarn::CParMatch* record) {
  ITEM_clearAll();
  MATCH_setupValues() = MatchSetupValues{};
  if (record) {
    MATCH_setupValues().importance = record->mMatchImportance;
    MATCH_setupValues().awayGoals = record->mUseAwayGoalRule != 0;
  }
  g_lastSecond = GetTickCount64();
  ITEM_setup() = ItemSetup{};
  if (!record) return;
  ITEM_setup().enabled = record->mGameSetup.enableItemSystem != 0;
  ITEM_setup().userCount = record->mGameSetup.userCount;
  for (int t = 0; t < 2; ++t) std::memcpy(ITEM_list(t), record->teams[t].itemList, sizeof(ItemRecord) * kItemsPerTeam);
}

void GAME_itemSecondStep() {
  const ULONGLONG now = GetTickCount64();
  if (now - g_lastSecond < 1000) return;
  g_lastSecond = now;
  if (GAME_flow().flowFlags & FF_MATCH_STOPPED) return;
  ITEM_trigger(ITEM_TRIGGER_SECOND, 0);
  ITEM_trigger(ITEM_TRIGGER_SECOND, 1);
}
