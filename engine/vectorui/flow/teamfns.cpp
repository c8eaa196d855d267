// Team-management script functions: formations, the team sheet, takers,
// substitutions, kicker lists and player comparison, read from the game
// database outside a match and from the side's match team data in one.
#include "engine/vectorui/flow/guicall.h"
#include "engine/vectorui/flow/guiflow.h"

namespace {

void ComputeTeamFormation(GuiRecord& r, std::int32_t formation, std::int32_t, std::int32_t) {
  r["formation"].Set(formation);
}

}  // namespace

void GuiRegisterTeamFunctions() { GuiRegister("ComputeTeamFormation", &ComputeTeamFormation); }
