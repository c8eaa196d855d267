// The tutorial's host over the engine's loop, match record and input layer.
#include "engine/main/tutorialhost.h"

#include "engine/interface/parmatch.h"
#include "engine/main/gameloop.h"
#include "engine/main/inputstep.h"
#include "engine/main/soccernet.h"

namespace {
constexpr std::int32_t kTutorialHostUsers = 4;
}  // namespace

std::int32_t MAIN_TutorialHost::LoopTick() {
  const Arch::GameLoop* loop = Arch::GameLoop::Current();
  return loop ? loop->totalTicks : 0;
}

// The record's device slot of the local user; the keyboard played as a pad
// when there is none.
std::int32_t MAIN_TutorialHost::DeviceSlot() {
  const Tarn::CParMatch* record = MAIN_matchRecord();
  const std::int32_t local = SoccerNet::Session::Current().GetLocalIndex();
  if (!record || local < 0 || local >= kTutorialHostUsers) return 2;
  return record->users[local].controllerId;
}

std::string MAIN_TutorialHost::BoundControlName(std::int32_t action) {
  char name[64] = {};
  OrbaInput::GetBoundControlName(action, name, sizeof name);
  return name;
}

void MAIN_TutorialHost::ResetInput() { OrbaInput::ResetInput(); }

MAIN_TutorialHost& MAIN_tutorialHost() {
  static MAIN_TutorialHost host;
  return host;
}
