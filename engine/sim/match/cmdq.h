#pragma once
// The command stream: every outside change to the match is appended here and
// executed, in arrival order, at the start of the next tick, so that engines
// given the same commands per tick play the same match.
#include <cstddef>
#include <cstdint>

constexpr std::size_t kCmdqBufferBytes = 0x4000;
constexpr int kControllerSlots = 25;
constexpr std::size_t kControllerStateBytes = 132;

enum CmdqOpcode : std::uint8_t {
  kCmdControllerSwitch = 25,
  kCmdShowEvent15 = 27,
  kCmdShowEvent161 = 28,
  kCmdSeed = 29,
  kCmdSubstitution = 31,
  kCmdTeamWriteBack = 33,
  kCmdTick = 53,
  kCmdRestart = 54,
};

// Payload bytes of each opcode (0: the command is the opcode byte alone).
std::uint16_t CMDQ_payloadSize(std::uint8_t opcode);

struct Player;

// The controller records that the platform's controller slots hold.
class ControllerRecords {
 public:
  virtual ~ControllerRecords() = default;
  // Flips the slot's current state buffer and copies the 132 bytes into it.
  virtual void SetState(int slot, const std::uint8_t* state) = 0;
  virtual void ClearStates() = 0;
  virtual Player* ControlledPlayer(int slot) = 0;
  virtual bool IsLastSwitched(int slot) = 0;
  virtual void ForgetLastSwitched() = 0;
  // Null: the controller loses its player.
  virtual void SetPlayer(int slot, Player* player) = 0;
  // Stores the value and the match record's per-user byte of the slot's user.
  virtual void StoreValue(int slot, std::int32_t value) = 0;
  virtual void RefreshPlayerState(int slot) = 0;
  virtual void ClearSwitchTimer(int slot) = 0;
  virtual void RefreshMapping(int slot) = 0;
};

// What the commands reach of the teams on the pitch.
class MatchTeams {
 public:
  virtual ~MatchTeams() = default;
  virtual bool TeamZeroReady() = 0;
  virtual int TeamOf(const Player* player) = 0;
  virtual void AddHumanControllers(int team, int delta) = 0;
  // slot -1: the player loses his controller.
  virtual void SetPlayerController(Player* player, int slot) = 0;
  virtual bool HasController(const Player* player) = 0;
  virtual int GameState() = 0;
  virtual Player* PendingSetPieceTaker() = 0;
  // The team's player nearest to the ball who has no controller, or null.
  virtual Player* NearestFreePlayerToBall(int team) = 0;
  virtual void SetMatchFlag(std::uint32_t flag) = 0;
  virtual void RequestSubstitution(int team, std::int32_t keyA, std::int32_t keyB) = 0;
  virtual void WriteBackTeam(int team) = 0;
};

// Null parts make the commands that need them do nothing.
void CMDQ_connect(ControllerRecords* controllers, MatchTeams* teams);

void CMDQ_allocate();
void CMDQ_free();
void CMDQ_setup();
void CMDQ_release();
void CMDQ_resetSourceMode();
// Appends a command; opcodes 53 and 54 then execute the queue.
void CMDQ_push(std::uint8_t opcode, const void* payload, std::size_t length);

// Whether a command may execute: a pure function of its bytes, so every peer
// drops the same commands.
bool CMDQ_isValid(std::uint8_t opcode, const std::uint8_t* payload, std::size_t length);

// Pushes each command of a recorded stream in order; stops at the first
// truncated command. Returns how many commands were read.
std::size_t CMDQ_replay(const std::uint8_t* data, std::size_t size);

std::int32_t CMDQ_queuedCount();
std::size_t CMDQ_bytesUsed();
std::int32_t CMDQ_tickCount();
// Puts back the tick count of a match snapshot.
void CMDQ_setTickCount(std::int32_t count);
bool CMDQ_isSetUp();

void GAME_assignController(std::uint32_t slot, std::int32_t team, std::int32_t reserved, std::int32_t value);
