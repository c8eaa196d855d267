// Controller states from the command stream (a peer's bytes) read by the
// pad update of a controlled player: the layout table number, the button
// configuration, the sticks, the mouse and the buttons in every context,
// one 132-byte state per tick.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/sim/game/controllers.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/rules/pad.h"
#include "engine/sim/match/setpieces/user.h"
#include "engine/sim/players/onpitch/player.h"
#include "platform/testing/fuzzreach.h"

namespace {

// The neighbours' operations do nothing: the pad's own reading is fuzzed.
class QuietUser final : public UserServices {
 public:
  void Shot(Player*, float, float, float, std::int32_t, std::int32_t, std::int32_t) override {}
  void Pass(Player*, float, float, std::int32_t, std::int32_t) override {}
  void ThroughPass(Player*, float, float, std::int32_t) override {}
  void LobThrough(Player*, float, float, std::int32_t) override {}
  void Lob(Player*, float, float, std::int32_t) override {}
  void Cross(Player*, std::int32_t, float, float, std::int32_t, std::int32_t) override {}
  void Clearance(Player*, float) override {}
  void OneTwoRequest(Player*, std::int32_t) override {}
  void SetPlacedKickPower(Player*, float) override {}
  void StartChallenge(Player*) override {}
  void SwitchPlayer(Player*) override {}
  void MovePad(Player*, Player*) override {}
  void WallCommand(Player*, std::int32_t) override {}
  void CalledRun(Player*, Player*, const COORD3&, std::int32_t) override {}
  void DirectionEvent(Player*, std::int32_t, bool, bool) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static QuietUser quiet;
  static auto* player = new Player{};
  if (size < 4) return 0;
  USER_setServices(&quiet);
  PAD_resetAll();
  ControllerSlot& slot = CONTROL_slot(0);
  std::memset(&slot, 0, sizeof slot);
  *player = Player{};
  player->team = &TEAM_getRecord(data[0] & 1);
  player->task = data[1] % 41;
  player->controller = &slot;
  slot.player = player;
  slot.value = std::int8_t(data[2]);
  GameFlow& g = GAME_flow();
  g.restartKind = data[3] % 14;
  g.gameState = data[3] / 14 % 10;
  USER_selectionFlag() = data[0] >> 7;
  for (std::size_t at = 4; at + kControllerStateBytes <= size; at += kControllerStateBytes) {
    slot.current ^= 1;
    std::memcpy(slot.states[slot.current], data + at, kControllerStateBytes);
    PAD_update(0);
    // A controller state went through the pad's update.
    FuzzReached();
  }
  slot.player = nullptr;
  player->controller = nullptr;
  USER_setServices(nullptr);
  return 0;
}
