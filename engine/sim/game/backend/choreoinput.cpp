// The choreography's controllers read from the back end's input frame.
#include "engine/sim/game/backend/choreoinput.h"

#include "engine/main/backend.h"
#include "engine/main/inputpackage.h"
#include "engine/main/services.h"
#include "engine/presentation/choreo/choreo.h"
#include "engine/sim/game/backend/choreoview.h"

namespace {

// The four controllers the pause requests read are the four machines of the
// match. A machine is a human player when one of its devices drives a side
// (0 or 1), the first such side being his; it presses when a pad of his that
// drives a side has the pause action (8, the press that sent the request)
// this tick; it is local on the local machine.
struct LiveChoreoInput final : Choreo::InputView {
  int ControllerCount() const override { return Choreo::kControllerSlots; }
  Choreo::Controller Get(int machine) const override {
    Choreo::Controller c;
    c.local = machine == MAIN_localMachine();
    for (int slot = 0; slot < OrbaInput::kDeviceSlots; ++slot) {
      const std::int32_t side = MAIN_sideEntry(machine, slot);
      if (side != 0 && side != 1) continue;
      if (!c.human) {
        c.human = true;
        c.side = side;
      }
      const MAIN_TickDevice d = MAIN_inputFrame().Device(machine, slot);
      if (d.active && d.kind == MAIN_DEVICE_PAD && d.pressed && d.pressed[OrbaInput::kPadPauseAction]) c.pressing = true;
    }
    return c;
  }
  // The local machine is the active controller; a second player is a
  // second machine with a side.
  int ActiveController() const override { return MAIN_localMachine(); }
  bool SecondPlayer() const override {
    int humans = 0;
    for (int machine = 0; machine < Choreo::kControllerSlots; ++machine) humans += Get(machine).human;
    return humans > 1;
  }
};
LiveChoreoInput g_liveChoreoInput;

// The pause menu holds the match while it is shown, in a match that no
// other machine plays: there a pause is the peer session's, and one
// machine's menu holding its own simulation alone would part its match from
// the peers'.
bool PauseMenuHoldsTheMatch() {
  for (std::int32_t machine = 0; machine < Choreo::kControllerSlots; ++machine) {
    if (machine == MAIN_localMachine()) continue;
    for (std::int32_t slot = 0; slot < OrbaInput::kDeviceSlots; ++slot) {
      const std::int32_t side = MAIN_sideEntry(machine, slot);
      if (side == 0 || side == 1) return false;
    }
  }
  return MAIN_vectorUi().PauseMenuShown();
}

const GameChoreoServices kEngineServices{[] { return MAIN_peerSession().OnlineMatchRunning(); },
                                         [] { return MAIN_peerSession().OnlinePeerCount(); },
                                         [] { MAIN_peerSession().EndOnlineMatch(); },
                                         [](std::int32_t code) { MAIN_telemetry().TelemetryPhase(code); }};

}  // namespace

void GAME_startChoreographyInput() {
  Choreo::SetInputView(&g_liveChoreoInput);
  GAME_setPauseMenuHold(&PauseMenuHoldsTheMatch);
  GAME_setChoreoServices(&kEngineServices);
}
