#pragma once
// The tutorial's host inside the engine's loops: the loop's tick counter,
// the local user's device slot, the names of the controls it binds and the
// input reset, over the simulation's stand-in for the rest.
#include "engine/sim/practice/tutorial.h"

class MAIN_TutorialHost : public TutorialHost {
 public:
  std::int32_t LoopTick() override;
  std::int32_t DeviceSlot() override;
  std::string BoundControlName(std::int32_t action) override;
  void ResetInput() override;
};
MAIN_TutorialHost& MAIN_tutorialHost();
