#pragma once
// The devices' input marshaller: one queue of 50 packages per user, filled
// by the online fetcher and consumed one head package per period through
// the frame buffer; the menus' filtered views of the frame (auto-repeat,
// click on release, new keys), the activity state of every device and the
// controller slot tables.
#include <cstdint>

#include "engine/main/inputmarshaller.h"
#include "engine/main/inputpackage.h"

namespace InputSystem {
class DeviceManager;
}

namespace OrbaInput {

class DazuriInputFetcher;

constexpr int kQueuePackages = 50;
constexpr std::int32_t kRepeatTicks = 15;
constexpr std::int32_t kNoSide = 2;

struct Queue {
  InputPackage packages[kQueuePackages];
};

struct FrameBuffer {
  InputContainer records[kUsers][kDeviceSlots];
  InputContainer keyboardCopy[kUsers];
  InputContainer mouseCopy[kUsers];
  InputContainer neutral;
  std::int32_t firstTick = 0;
};

struct MenuInputFilter {
  PadState repeatLatch[kUsers][kDeviceSlots];
  std::int32_t repeatTimer[kUsers][kDeviceSlots][kPadActions];
  bool repeatEnabled = true;
  PadState releaseLatch[kUsers][kDeviceSlots];
  MouseState previousMouse;
  MouseState previousUserMouse[kUsers];  // the per-user form's
  KeyboardState previousKeyboard[kUsers];

  // Latches, timers, release latches and previous keyboards.
  void Clear();
  // As Clear, plus the previous mouse; repeat enabled.
  void Init();
  PadState PadRepeat(const PadState& state, int slot, int user);
  PadState PadOnRelease(const PadState& state, int slot, int user);
  KeyboardState Keyboard(int user, const KeyboardState& state);
  MouseState Mouse(const MouseState& state);
  // As Mouse, against the user's own previous state: the per-tick step
  // filters every user's mouse, whose presses must not mask each other.
  MouseState Mouse(int user, const MouseState& state);
};

// Activity of a device: 0 absent, 1 present, 2 just connected, 3 just
// disconnected.
enum : std::int32_t { kAbsent = 0, kPresent = 1, kJustConnected = 2, kJustDisconnected = 3 };

// The controller slot tables, [user][slot].
struct ControllerSlotTables {
  std::int32_t side[kUsers][kDeviceSlots];
  std::int32_t padRecord[kUsers][kDeviceSlots];
  std::int32_t configNumber[kUsers][kDeviceSlots];
  void Init();
};

// Made by Bind and handed to the per-tick input step, which edits it.
struct ControllerAssignment {
  std::int32_t a = kNoSide, b = kNoSide;
  InputSystem::DeviceManager* devices = nullptr;
  std::int32_t busy = 0;  // set while the pad records are handed out
};

struct SlotUser {
  std::int32_t slot, user;
};

class PackageMarshaller : public InputSystem::InputMarshaller {
 public:
  PackageMarshaller();

  void Bind(DazuriInputFetcher* fetcher, InputSystem::DeviceManager* devices);
  bool PollDevicesAndFetch() override;
  // False for a user of 4 or more; a package for a full queue is lost.
  bool Push(const InputPackage& package, std::int32_t user);
  // Whether every user's queue takes one more package.
  bool HasRoom() const;
  void BeginFrame() override;
  void EndFrame() override;
  void Reset() override;
  // While the bound fetcher distributes input to peers.
  bool KeepsPackagesAcrossPasses() const override;

  bool FrameReady() const { return frameReady_; }
  const FrameBuffer& Frame() const { return frame_; }
  const InputPackage& QueuePackage(int user, int index) const { return packageQueues[user].packages[index]; }
  const ControllerAssignment& Assignment() const { return assignment_; }
  ControllerAssignment& Assignment() { return assignment_; }
  InputSystem::DeviceManager* Devices() const { return devices_; }

  // Menu getters on the frame (the first filter).
  PadState GetPadRepeated(std::int32_t slot, std::int32_t user);
  PadState GetPadOnRelease(std::int32_t slot, std::int32_t user);
  // The first newly pressed key slot of the user's keyboard record and its
  // character; 66 when none.
  std::int32_t GetFirstNewKey(std::int32_t user, std::uint8_t& character);
  std::int32_t LastActiveSlot(std::int32_t user) const { return user >= 0 && user < kUsers ? lastActive_[user] : -1; }

  MenuInputFilter menuFilter;  // read by the menus
  MenuInputFilter tickFilter;  // used by the per-tick pad records

  Queue packageQueues[kUsers];

 private:
  bool frameReady_ = false;
  FrameBuffer frame_{};
  DazuriInputFetcher* fetcher_ = nullptr;
  InputSystem::DeviceManager* devices_ = nullptr;
  ControllerAssignment assignment_{};
  std::int32_t lastActive_[kUsers] = {-1, -1, -1, -1};
};

// A device state's connected byte; states of types 3 to 9 count as
// connected.
bool IsDeviceConnected(const DeviceState& state);

// Process-wide activity and controller slot tables.
extern std::int32_t g_activity[kUsers][kDeviceSlots];
extern ControllerSlotTables g_controllerSlots;
void UpdateActivity(bool connected, std::int32_t slot, std::int32_t user);
void InitControllerSlotTables();
// Users 0 to 3 in order, their slots 0 to 3 driving a side.
int ListAssignedDevices(SlotUser (&out)[kUsers * kDeviceSlots]);
std::int32_t GetUserSide(std::int32_t user);
// The slot and user of a pad record; (0, 0) when unassigned.
SlotUser FindSlotOfPadRecord(std::int32_t padRecord);

// Iterates the records of a frame for a list of (slot, user) pairs.
class FrameBufferIteratorGivenList {
 public:
  FrameBufferIteratorGivenList(const FrameBuffer& frame, const SlotUser* pairs, int count);
  void Reset() { position_ = 0; }
  void Next() { ++position_; }
  bool IsDone() const { return position_ >= count_; }
  void Get(InputContainer& out) const;

 private:
  const FrameBuffer& frame_;
  SlotUser pairs_[kUsers * kDeviceSlots];
  int count_ = 0, position_ = 0;
};

// The engine's marshaller, installed as InputSystem::InputMarshaller's
// current one by the start-up seam.
PackageMarshaller& TheMarshaller();

}  // namespace OrbaInput
