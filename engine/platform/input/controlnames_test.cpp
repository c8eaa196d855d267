// Key and pad control names.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/platform/input/controlnames.h"
#include "platform/dinput/dinput.h"

using namespace OrbaInput;

namespace {

// Checks the name lookups through their copying forms, and the key table against the DirectInput
// layer's own table. KeyText and PadText fill a buffer with a marker word before the call, so a
// code without a name shows up as the marker still being there. Both buffers hold 16 bytes, enough
// for the longest name uncut.
std::string KeyText(std::int32_t code) {
  char buffer[16] = "untouched";
  GetKeyName(code, buffer, sizeof buffer);
  return buffer;
}

std::string PadText(std::int32_t control) {
  char buffer[16] = "untouched";
  GetPadControlName(control, buffer, sizeof buffer);
  return buffer;
}

TEST(control_names, KeyNamesByScanCode) {
  const struct {
    std::int32_t code;
    const char* name;
  } cases[] = {{30, "A"}, {57, "SPACE"}, {157, "RCTRL"}, {1, "ESC"}, {11, "0"}, {223, "SLEEP"},
               {84, "untouched"}, {85, "untouched"}, {86, "untouched"}, {0, "untouched"},
               {224, "untouched"}, {-1, "untouched"}, {99, "untouched"}};
  for (const auto& c : cases) EXPECT_EQ(KeyText(c.code), c.name) << c.code;
  int named = 0;
  // Counts distinct codes rather than rows, so a repeated code in the name table lowers the sum.
  for (int code = 0; code < 256; ++code) named += KeyName(code) != nullptr;
  EXPECT_EQ(named, 123);
}

TEST(control_names, EveryNamedKeyIsADirectInputKey) {
  int count = 0;
  const SDikKey* table = DikTable(count);
  for (int code = 1; code < 256; ++code) {
    if (!KeyName(code)) continue;
    bool known = false;
    for (int i = 0; i < count && !known; ++i) known = table[i].dik == code;
    // The Japanese keys and a few rare ones have no key on SDL's side.
    if (!known) {
      // Codes below 100, and 156 and 157, must be in the DirectInput table; other codes may be
      // absent from it.
      EXPECT_TRUE(code >= 100 && code != 156 && code != 157) << code << " " << KeyName(code);
    }
  }
}

TEST(control_names, PadControlNames) {
  EXPECT_EQ(PadText(0), "BUTTON0");
  EXPECT_EQ(PadText(9), "BUTTON9");
  EXPECT_EQ(PadText(10), "LTRIGGER0");
  EXPECT_EQ(PadText(15), "RTRIGGER2");
  EXPECT_EQ(PadText(16), "LEFT");
  EXPECT_EQ(PadText(19), "DOWN");
  EXPECT_EQ(PadText(22), "LSTICK_UP");
  EXPECT_EQ(PadText(27), "RSTICK_DOWN");
  EXPECT_EQ(PadText(28), "untouched");
  EXPECT_EQ(PadText(-1), "untouched");
}

TEST(control_names, CopiesAreBounded) {
  // Starts without a terminator, so the string comparison also shows that the copy wrote one.
  char small[4] = {'x', 'x', 'x', 'x'};
  GetPadControlName(20, small, sizeof small);
  EXPECT_STREQ(small, "LST");
  char none[1] = {'q'};
  GetKeyName(30, none, 0);
  EXPECT_EQ(none[0], 'q');
  // Passes if the call returns at all; there is no buffer to inspect.
  GetKeyName(30, nullptr, 8);
}

}  // namespace
