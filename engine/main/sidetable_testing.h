#pragma once
// The side table for tests: every entry "none" at the start, the local
// machine chosen by the test, entries numbered machine x 6 + device slot.
#include <cstdint>

#include "engine/main/inputstep.h"
#include "engine/main/packagemarshaller.h"

class SideTableForTest : public OrbaInput::InputStepServices {
 public:
  SideTableForTest() {
    OrbaInput::InitControllerSlotTables();
    Install(this);
  }
  ~SideTableForTest() override { Install(nullptr); }
  SideTableForTest(const SideTableForTest&) = delete;
  SideTableForTest& operator=(const SideTableForTest&) = delete;

  std::int32_t LocalUser() override { return local; }
  static std::int32_t& Entry(int i) {
    return OrbaInput::g_controllerSlots.side[i / OrbaInput::kDeviceSlots][i % OrbaInput::kDeviceSlots];
  }
  static void Clear() { OrbaInput::InitControllerSlotTables(); }

  std::int32_t local = 0;
};
