// The attack support view of the AI positioning manager.
#include "engine/sim/ai/aiposition.h"

namespace {
AiAttackSupportView g_view{};
}  // namespace

AiAttackSupportView& AIATK_view() { return g_view; }

bool AIATK_getRunDestination(const Player* p, COORD3* out) {
  if (!p || p != g_view.runner || !g_view.hasRunDestination) return false;
  *out = g_view.runDestination;
  return true;
}
