// The set-up timing trace against a print device that keeps the lines.
#include "engine/platform/sys/setuptiming.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/settings/settings_testing.h"
#include "engine/platform/sys/print.h"

namespace {

std::vector<std::string> g_lines;
void Keep(int, const char* text) { g_lines.push_back(text); }

TEST(SetupTiming, MarksPrintTheTimeSinceTheLastAndZeroStepsOnlyWhenTimePassed) {
  TestSettingsStore store;
  PRINT_initFrom("all", "-console");
  PRINT_setDevice(5, "keep", Keep, true);
  g_lines.clear();
  TraceSetupTimeReset();
  TraceSetupTimeAt("Audio - Starting", 150);  // off: nothing, not even the start
  EXPECT_TRUE(g_lines.empty());
  Settings::Instance().SetInt("CD_TIMING_ON", 1);
  TraceSetupTimeAt("Audio - Starting", 150);
  TraceSetupTimeAt("Should be 0", 150);  // no time passed: a zero step stays quiet
  TraceSetupTimeAt("Should be 0 - load bar", 162);
  TraceSetupTimeAt("Audio - AiAUDIO_init (done Audio)", 162);  // not a zero step
  TraceSetupTimeAt("Should be 1", 162);
  const std::vector<std::string> want = {
      "TIME {  0} (0.00)[1.50] (Audio - Starting)\n",
      "TIME { 12} (0.12)[1.62] (Should be 0 - load bar)\n",
      "TIME {  0} (0.00)[1.62] (Audio - AiAUDIO_init (done Audio))\n",
      "TIME {  0} (0.00)[1.62] (Should be 1)\n",
  };
  EXPECT_EQ(g_lines, want);
  PRINT_setDevice(5, "keep", nullptr, false);
  PRINT_initFrom(nullptr, nullptr);
  TraceSetupTimeReset();
}

}  // namespace
