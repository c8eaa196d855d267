#pragma once
// The per-tick input step between the devices' marshaller and the match:
// the controller slot tables' pad records and button configurations, the
// frame opened and closed around each engine tick with the latest filtered
// state of every device, the pad input written into the pad records and
// recorded on the command stream each simulated tick, and the sync words
// of the users' packages compared so that a diverging engine is reported.
// InputStep and InputEndStep themselves are declared with the marshaller.
#include <cstddef>
#include <cstdint>

#include "engine/main/inputmarshaller.h"
#include "engine/main/packagemarshaller.h"

namespace Tarn {
struct CParMatch;
}

namespace InputSystem {
class DeviceManager;
struct DevicePollerInfo;
}  // namespace InputSystem

namespace OrbaInput {

// Command ids of the input step: 0 to 24 a pad record's input of the tick,
// 25 the assignment of a pad record.
constexpr std::uint8_t kCommandPadAssignment = 25;
constexpr int kSyncHistory = 100;
// The peer play session's state of a user that only watches (its side).
constexpr std::int32_t kPeerStateWatching = 2;

// What the step asks of the match around it. The base is the engine's own:
// the match's command stream, no input record, a desync reported to the
// peer play session the loop runs (printed without one), the session's
// local user and the engine's own tick counter and sync word.
class InputStepServices {
 public:
  virtual ~InputStepServices() = default;
  virtual void RecordCommand(std::uint8_t id, const void* payload, std::size_t length);
  // The match input record takes the tick's frame.
  virtual void TakeFrame(const FrameBuffer& /*frame*/) {}
  // A desync of the user, for the peer play session.
  virtual void ReportDesync(std::int32_t user);
  // The peer play session's state of the local user (its side: 2 watches
  // only); 2 makes the step check the engine's own sync word too, as no
  // package of its own carries it to the history.
  virtual std::int32_t LocalPeerState();
  // The engine's tick counter and sync word of its last simulated tick.
  virtual void LocalSync(std::uint32_t& word, std::uint32_t& tick);
  virtual std::int32_t LocalUser();

  static InputStepServices& Current();
  // Null restores the engine's own.
  static void Install(InputStepServices* services);
};

// The engine's tick counter and the sync word of its last simulated tick:
// the game loop notes each tick's word as the tick ends, every local input
// record carries the pair (the fetcher copies it in), and the end step
// compares the pairs that the users' packages bring. Both start again at 0
// with the sync history (ResetInput), so every engine numbers its ticks
// alike from the same start.
void NoteSimulatedTick(std::uint32_t word);
void EngineSyncWords(std::uint32_t& word, std::uint32_t& tick);

// At start-up, once the devices and the fetcher exist: binds the engine's
// marshaller to them, resets the slot tables, the sync history and the
// per-tick filters, and makes the latest states the input pass's frame.
void StartInputSystem(DazuriInputFetcher* fetcher, InputSystem::DeviceManager* devices);
// The devices' marshaller drives the game loop (StartInputSystem ran).
bool InputSystemStarted();

// Clears every pad record's assignment on the command stream, then numbers
// the pad-kind devices (slots 2 to 5) with a side, user by user: their pad
// record, "OPTIONS/BUTTON_CONFIG<n>" and an assignment command each.
void AssignPadRecords();
// The match's users, as the peer session writes them at the match's start:
// each of the record's first four users (at most its user count) plays the
// side of its record with the device slot of its controller id and its
// button configuration. A side other than 0 or 1, or a slot outside the six,
// drives nothing. Only writes the slot tables: AssignPadRecords numbers them.
void SetUpMatchInput(const Tarn::CParMatch& record);
// The controller id of each of the four users (the record's, set by
// SetUpMatchInput; the two-machine set-up's controller exchange sets users
// 0 and 1). Kept apart from the slot tables, whose reset leaves them.
std::int32_t UserControllerId(std::int32_t user);
void SetUserControllerId(std::int32_t user, std::int32_t controller);
// The match is over: the device slot of the user's controller id drives no
// side any more (a slot outside the six is ignored). The next match's
// SetUpMatchInput assigns sides afresh, so a device this user played with
// does not stay on a side in a match it is not given for.
void ReleaseUserController(std::int32_t user, std::int32_t slot);
// Side 2 and no pad record for the user's six slots (a remote user's
// activity and latest states are cleared too), then AssignPadRecords.
void ResetUserControllers(std::int32_t user);
void ResetRemoteUsersDevices();
// The latest state becomes the empty state of its type.
void ResetLatestState(std::int32_t user, std::int32_t slot);
// Sync history, queues, fetcher, latest states and per-tick filters: input
// starts again (a match, a replay, a tutorial step, a practice attempt).
void ResetInput();
// True while an online match's input distribution runs: the installed
// marshaller's fetcher is started and exchanges packages with a peer.
bool LockstepStreamRuns();
// Between two passes of one match (the periods after the first). Offline,
// ResetInput. Online, only the per-tick filters and the latest states
// start again, on every engine at the same tick: the fetcher's stores and
// the marshaller's queues go on where the last pass left them (see
// InputMarshaller::KeepsPackagesAcrossPasses).
void ResetInputBetweenPasses();
// Once per simulated tick: the pad input of every assigned pad device into
// its pad record and onto the command stream.
void BuildControllerCommands();
// The 33 pad record controls of a pad state; `keyboard` is the same user's
// keyboard state (null when none).
void WritePadControls(const PadState& pad, std::int16_t* controls, const KeyboardState* keyboard,
                      std::int32_t cameraCode);
// The history test of a (tick, sync word) pair: false when the tick was
// seen with a word more than 1 away.
bool CheckSyncWord(std::uint32_t tick, std::uint32_t word);

// Lookups of the tables and the frame.
SlotUser FindDeviceOfPadRecord(std::int32_t padRecord);
// -1 for no pad record or a pair outside the tables.
std::int32_t GetPadRecordIndex(std::int32_t slot, std::int32_t user);
std::int32_t GetSideOfUser(std::int32_t user);
// The slot's poller description; null without devices or for a bad slot.
const InputSystem::DevicePollerInfo* GetDeviceInfo(std::int32_t slot);
// The neutral record for a pair outside the tables.
const InputContainer& GetFrameRecord(std::int32_t slot, std::int32_t user);
// The latest filtered state of a device (type -1 when it has none).
const DeviceState& GetLatestState(std::int32_t user, std::int32_t slot);
// The menus' last keyboard state.
void SetKeyboardSnapshot(const KeyboardState& state);

// The name of the control that the local user's device binds to a pad
// action in the match table (a key name for the keyboard pad, else a pad
// control name); the buffer is left as it was when there is none.
void GetBoundControlName(std::int32_t action, char* buffer, std::size_t size);

}  // namespace OrbaInput
