#pragma once
// For tests: a device manager of six named pollers of the slots' usual
// kinds (keyboard, mouse, then four pads) that read as empty states.
#include <memory>

#include "engine/platform/input/devicemanager.h"

namespace OrbaInput {

class NamedTestPoller : public InputSystem::DevicePoller {
 public:
  using DevicePoller::DevicePoller;
  void Poll(DeviceState& out) override { out = DeviceState{}; }
};

class NamedTestDevices : public InputSystem::DeviceManager {
 public:
  // The names of slots 2 to 5.
  NamedTestDevices(const char* keyboardPad, const char* pad3, const char* pad4, const char* pad5) {
    const char* names[] = {"Keyboard", "Mouse", keyboardPad, pad3, pad4, pad5};
    const std::int32_t kinds[] = {kKindKeyboard, kKindMouse, kKindPad, kKindPad, kKindPad, kKindPad};
    for (int s = 0; s < kDeviceSlots; ++s) {
      InputSystem::DevicePollerInfo info;
      info.SetName(names[s]);
      info.kind = kinds[s];
      info.slotId = s;
      pollers_[s] = std::make_unique<NamedTestPoller>(info);
    }
  }
  InputSystem::DevicePoller* GetPoller(std::int32_t slot) override {
    return slot >= 0 && slot < kDeviceSlots ? pollers_[slot].get() : nullptr;
  }
  InputSystem::DevicePoller* GetPollerForUpdate(std::int32_t slot) override { return GetPoller(slot); }

 private:
  std::unique_ptr<InputSystem::DevicePoller> pollers_[kDeviceSlots];
};

}  // namespace OrbaInput
