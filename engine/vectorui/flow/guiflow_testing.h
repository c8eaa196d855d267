#pragma once
// For tests of the flow's script functions: the flow's own state as at
// library start (region answers, pause state, online flags, the event
// bus's listeners).
#include "engine/sim/match/eventbus.h"
#include "engine/vectorui/flow/guiflow.h"

inline void GuiForgetFlowState() {
  GuiForgetRegionTests();
  GuiResetPauseState();
  GuiDazuri() = GuiDazuriFlags();
  EVENTBUS_clear();
}
