// The in-match menus' script functions in the front end's registry, so that
// the pause movies reach them by name like the flow's own.
#include <string>
#include <vector>

#include "engine/hud/elements/matchmenu.h"
#include "engine/vectorui/flow/guicall.h"

namespace {

void MenuCancelSub(InlineString side) { GuiCancelSub(side.c_str()); }
std::int32_t MenuTeamSide(InlineString team) { return GuiGetTeamSide(team.c_str()); }
void MenuMarking(InlineString team, InlineString player, InlineString value) {
  GuiSetMarkingAssignment(team.c_str(), player.c_str(), value.c_str());
}
// The kicker list is the second argument, its items split at ","; the
// third argument is not read.
void MenuKickers(InlineString team, InlineString list, InlineString) {
  GuiSetPKShootoutKickers(team.c_str(), GuiSplitList(list.c_str()));
}

[[maybe_unused]] const bool g_menuFunctionsRegistered = (HUD_registerMenuFunctions(), true);

}  // namespace

void HUD_registerMenuFunctions() {
  static bool done = false;
  if (done) return;
  done = true;
  GuiRegister("GuiCancelSub", &MenuCancelSub);
  GuiRegister("GuiGetTeamSide", &MenuTeamSide);
  GuiRegister("GuiSetMarkingAssignment", &MenuMarking);
  GuiRegister("GuiSetPKShootoutKickers", &MenuKickers);
}
