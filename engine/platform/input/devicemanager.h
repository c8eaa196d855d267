#pragma once
// The input device manager and its six pollers, one per device slot: the
// text keyboard, the mouse, the keyboard and mouse played as a pad, and
// three game pads read through DirectInput or through the built-in pad
// functions. Each poll turns a device's raw state into an 84-byte device
// state.
#include <cstdint>
#include <memory>

#include "engine/platform/input/controlmapping.h"
#include "engine/platform/input/devicestate.h"
#include "platform/dinput/dinput.h"

namespace OrbaInput {

// Bit of a slot id that marks a pad read through the pad functions; the low
// 15 bits are then its pad index.
constexpr std::int32_t kPadLibrarySlotFlag = 0x8000;
constexpr int kMaxLibraryPads = 4;
extern const char kXInputControllerName[];  // "XBox 360 For Windows (Controller)"
extern const char kNoPadName[];             // "No Pad connected"

// The value of one pad action from a raw pad state: the first of the
// action's mappings (in table order) that yields one decides; the value
// kind is that of the last mapping examined.
PadAction EvaluatePadAction(int action, const ControlMapping* mappings, int count, float deadZone,
                            const DIJOYSTATE& raw);

// The character of a key (a DirectInput scan code and its virtual key) for
// the current keyboard state, with one dead key kept pending per process;
// 0 for keys without one, dead keys and the composition's first half.
std::uint16_t TranslateKey(std::int32_t scanCode, std::uint32_t virtualKey, const std::uint8_t keyState[256]);
// A pending dead key composed with a character; the character unchanged
// when they do not compose.
std::uint16_t ComposeDeadKey(std::uint16_t deadKey, std::uint16_t c);
void ClearPendingDeadKey();

}  // namespace OrbaInput

namespace InputSystem {

struct DevicePollerInfo {
  std::int32_t deviceIndex = 0;
  std::int32_t slotId = 0;
  char name[128] = {};
  std::int32_t kind = 0;
  float deadZone = 0.0f;
  const OrbaInput::ControlMapping* mappings = nullptr;  // not owned
  std::int32_t mappingCount = 0;

  // False (and the name left as it was) for a name of 128 characters or more.
  bool SetName(const char* text);
};

class DevicePoller {
 public:
  explicit DevicePoller(const DevicePollerInfo& info) : info_(info) {}
  virtual ~DevicePoller() = default;
  // Reads the device now; an absent device gives connected 0 and zeros.
  virtual void Poll(OrbaInput::DeviceState& out) = 0;

  const DevicePollerInfo& Info() const { return info_; }
  void SetInfo(const DevicePollerInfo& info) { info_ = info; }
  std::int32_t Kind() const { return info_.kind; }
  float DeadZone() const { return info_.deadZone; }
  const OrbaInput::ControlMapping* Mappings() const { return info_.mappings; }
  std::int32_t MappingCount() const { return info_.mappingCount; }
  void SetMappings(const OrbaInput::ControlMapping* mappings, std::int32_t count) {
    info_.mappings = mappings;
    info_.mappingCount = count;
  }

 protected:
  DevicePollerInfo info_;
};

class DeviceManager {
 public:
  virtual ~DeviceManager() = default;
  virtual void Update() {}
  // 1 for keyboards and mice, 4 for pads, 0 otherwise.
  virtual std::int32_t GetDeviceCount(std::int32_t kind);
  // The poller of a slot 0 to 5; null for any other slot.
  virtual DevicePoller* GetPoller(std::int32_t slot) = 0;
  virtual void SetDeviceInfo(std::int32_t slot, const DevicePollerInfo& info);
  virtual void SetMappingTable(std::int32_t slot, const OrbaInput::ControlMapping* mappings, std::int32_t count);
  virtual DevicePoller* GetPollerForUpdate(std::int32_t slot) = 0;
};

}  // namespace InputSystem

namespace OrbaInput {

// What the keyboard played as a pad asks of the match around it to steer
// with the mouse pointer. The base answers as the front end does: no
// steering.
class KBMousePadContext {
 public:
  virtual ~KBMousePadContext() = default;
  virtual bool FrontEnd() { return true; }
  // The pad record assigned to (local user, slot 2) has its useMouse flag.
  virtual bool LocalPadUsesMouse() { return false; }
  virtual bool LoadingScreenShown() { return false; }
  virtual bool PresentationScriptPlaying() { return false; }
  virtual bool ReplayPresentation() { return false; }
  virtual std::int32_t RestartKind() { return 0; }
  virtual std::uint32_t MatchFlags() { return 0; }
  // The render target's size.
  virtual std::int32_t ScreenWidth() { return 1024; }
  virtual std::int32_t ScreenHeight() { return 768; }
  // The ground point (x, z) under a screen point; false when none.
  virtual bool ProjectToGround(float /*sx*/, float /*sy*/, float& /*gx*/, float& /*gz*/) { return false; }
  // The screen point of the player the local pad record controls; false
  // when it controls none.
  virtual bool ControlledPlayerOnScreen(float& /*sx*/, float& /*sy*/) { return false; }
  // The set-piece taker and the local user's controlled player play for
  // the same team.
  virtual bool TakerIsTeammate() { return false; }
  virtual float PitchHalfLength() { return 5250.0f; }
  virtual float PitchHalfWidth() { return 3400.0f; }
  // The match record exists and the local user's teamLeader flag.
  virtual bool HasMatchRecord() { return false; }
  virtual bool LocalTeamLeader() { return true; }

  static KBMousePadContext& Current();
  static void Install(KBMousePadContext* context);
};

// The manager of the six slots, built once from the controller
// configuration (which must outlive it).
class PCDeviceManager : public InputSystem::DeviceManager {
 public:
  explicit PCDeviceManager(const ControllerConfig* config);
  ~PCDeviceManager() override;
  InputSystem::DevicePoller* GetPoller(std::int32_t slot) override;
  InputSystem::DevicePoller* GetPollerForUpdate(std::int32_t slot) override { return GetPoller(slot); }
  std::int32_t Present(std::int32_t slot) const { return slot >= 0 && slot < kDeviceSlots ? present_[slot] : 0; }

 private:
  std::int32_t present_[kDeviceSlots] = {};
  std::unique_ptr<InputSystem::DevicePoller> pollers_[kDeviceSlots];
};

// The process-wide choice of the pad functions: decided on first use.
bool PadLibraryAvailable();
// Tests: forget the decision and the keyboard pad's remembered state.
void ResetInputDeviceState();

}  // namespace OrbaInput
