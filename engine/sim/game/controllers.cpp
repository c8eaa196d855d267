// The controller slots and the command stream's view of the team records.
#include "engine/sim/game/controllers.h"

#include <cstring>

#include "engine/sim/game/game.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/rules/subs.h"
#include "engine/sim/players/onpitch/player.h"

namespace {

ControllerSlot g_slots[kControllerSlots];

class SlotRecords final : public ControllerRecords {
 public:
  void SetState(int slot, const std::uint8_t* state) override {
    ControllerSlot& s = g_slots[slot];
    s.current ^= 1;
    std::memcpy(s.states[s.current], state, kControllerStateBytes);
  }
  void ClearStates() override {
    for (ControllerSlot& s : g_slots) std::memset(s.states, 0, sizeof s.states);
  }
  Player* ControlledPlayer(int slot) override { return g_slots[slot].player; }
  bool IsLastSwitched(int) override { return false; }
  void ForgetLastSwitched() override {}
  void SetPlayer(int slot, Player* player) override { g_slots[slot].player = player; }
  void StoreValue(int slot, std::int32_t value) override { g_slots[slot].value = value; }
  void RefreshPlayerState(int) override {}
  void ClearSwitchTimer(int slot) override { g_slots[slot].switchTimer = 0; }
  void RefreshMapping(int) override {}
};

class RecordTeams final : public MatchTeams {
 public:
  bool TeamZeroReady() override { return TEAM_getRecord(0).playerCount > 0; }
  int TeamOf(const Player* player) override { return PLAYER_team(player); }
  void AddHumanControllers(int team, int delta) override { TEAM_getRecord(team).humanControllers += delta; }
  void SetPlayerController(Player* player, int slot) override {
    if (player) player->controller = (slot >= 0 && slot < kControllerSlots) ? &g_slots[slot] : nullptr;
  }
  bool HasController(const Player* player) override {
    for (const ControllerSlot& s : g_slots)
      if (s.player == player) return true;
    return false;
  }
  int GameState() override { return GAME_flow().gameState; }
  Player* PendingSetPieceTaker() override { return nullptr; }
  Player* NearestFreePlayerToBall(int team) override {
    const TEAM_DEF_T& t = TEAM_getRecord(team);
    if (t.firstToBall && !HasController(t.firstToBall)) return t.firstToBall;
    for (int i = 0; i < t.playerCount && i < 11; ++i)
      if (t.players[i] && !HasController(t.players[i])) return t.players[i];
    return nullptr;
  }
  void SetMatchFlag(std::uint32_t flag) override { GAME_flow().matchFlags |= flag; }
  void RequestSubstitution(int team, std::int32_t keyA, std::int32_t keyB) override { SUBS_request(team, keyA, keyB); }
  void WriteBackTeam(int team) override { TEAM_writeBack(team); }
};

SlotRecords g_records;
RecordTeams g_teams;

}  // namespace

ControllerSlot& CONTROL_slot(int i) { return g_slots[i]; }

void CONTROL_connect() {
  std::memset(g_slots, 0, sizeof g_slots);
  CMDQ_connect(&g_records, &g_teams);
}

void CONTROL_resetForMatch() {
  for (ControllerSlot& s : g_slots)
    if (s.player) s.player->controller = nullptr;
  std::memset(g_slots, 0, sizeof g_slots);
}

void CONTROL_stepTimers() {
  // No online session is busy in this engine yet; a playing presentation
  // script holds every countdown.
  if (GAME_flow().matchFlags & MF_PRESENTATION) return;
  for (ControllerSlot& s : g_slots) {
    if (s.blocked) continue;
    for (std::int32_t& t : s.timers)
      if (t > 0) --t;
  }
}
