// The choreography's controllers read from the back end's input frame.
#include "engine/sim/game/backend/choreoinput.h"

#include "engine/main/backend.h"
#include "engine/main/inputpackage.h"
#include "engine/main/services.h"
#include "engine/presentation/choreo/choreo.h"

namespace {

// The four controllers the pause requests read are the four machines of the
// match: one is pressing while a pad of it has the pause action (8) pressed
// this tick, its user is a human player while that pad's side entry names a
// side, and it is local on the local machine.
constexpr int kPauseAction = 8;
struct LiveChoreoInput final : Choreo::InputView {
  int ControllerCount() const override { return Choreo::kControllerSlots; }
  Choreo::Controller Get(int machine) const override {
    Choreo::Controller c;
    c.local = machine == MAIN_localMachine();
    for (int d = 0; d < OrbaInput::kDeviceSlots; ++d) {
      const MAIN_TickDevice dev = MAIN_inputFrame().Device(machine, d);
      if (!dev.active || dev.kind != MAIN_DEVICE_PAD) continue;
      const std::int32_t side = MAIN_sideEntry(machine, d);
      if (!c.pressing && dev.pressed && dev.pressed[kPauseAction]) {
        c.pressing = true;
        c.side = side;
        c.human = side == 0 || side == 1;
      }
    }
    return c;
  }
};
LiveChoreoInput g_liveChoreoInput;

}  // namespace

void GAME_startChoreographyInput() { Choreo::SetInputView(&g_liveChoreoInput); }
