#include <gtest/gtest.h>

#include "engine/platform/sys/print.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/sys/shutdown.h"

namespace {

std::vector<std::string> g_lines;
void Capture(int channel, const char* text) { g_lines.push_back(std::to_string(channel) + ":" + text); }

class PrintTest : public ::testing::Test {
 protected:
  void TearDown() override { PRINT_initFrom(nullptr, nullptr); }
};

TEST_F(PrintTest, DefaultsPrintOnlyAlertsToTheConsole) {
  PRINT_initFrom(nullptr, nullptr);
  for (int i = 0; i < PRINT_CHANNELS; ++i) EXPECT_EQ(PRINT_channelEnabled(i), i == PRINT_ALERT) << i;
  for (int i = 0; i < PRINT_DEVICES; ++i) EXPECT_EQ(PRINT_deviceEnabled(i), i == 1) << i;
  EXPECT_STREQ(PRINT_channelName(12), "codec");
  EXPECT_EQ(PRINT_channelName(14), nullptr);
  ::testing::internal::CaptureStdout();
  PRINT_printf(PRINT_GENERAL, "hidden %d\n", 1);
  PRINT_alert("shown %d\n", 2);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "shown 2\n");
}

TEST_F(PrintTest, ChannelListsByPrefix) {
  struct Case {
    const char* list;
    std::vector<int> on;  // channels that must be on among 0..15
  } cases[] = {
      {"all -memory", {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
      {"real", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
      {"gr", {2, 6}},
      {"c", {2, 5}},           // "connection" before "codec"
      {"CODEC;!alert", {12}},  // upper case, '!' disables
      {"x,zz", {2}},           // no match: ignored
      {"files,inputs", {2, 7, 8}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.list);
    PRINT_initFrom(c.list, nullptr);
    for (int i = 0; i < 16; ++i) {
      bool expect = std::find(c.on.begin(), c.on.end(), i) != c.on.end();
      EXPECT_EQ(PRINT_channelEnabled(i), expect) << i;
    }
  }
  PRINT_initFrom("all -memory", nullptr);
  EXPECT_TRUE(PRINT_channelEnabled(63));
  PRINT_initFrom("real", nullptr);
  EXPECT_FALSE(PRINT_channelEnabled(63));
}

TEST_F(PrintTest, DeviceListsAndDelivery) {
  PRINT_initFrom(nullptr, "debugger");
  EXPECT_TRUE(PRINT_deviceEnabled(1));
  EXPECT_TRUE(PRINT_deviceEnabled(2));
  PRINT_initFrom(nullptr, "-console");
  EXPECT_FALSE(PRINT_deviceEnabled(1));
  PRINT_initFrom(nullptr, "!console");  // only '-' disables devices
  EXPECT_TRUE(PRINT_deviceEnabled(1));

  PRINT_initFrom("file", "-console");
  g_lines.clear();
  PRINT_setDevice(5, "capture", Capture, true);
  PRINT_printf(PRINT_FILE, "%s", "a");
  PRINT_printf(PRINT_MEMORY, "%s", "b");
  PRINT_printf(99, "%s", "c");
  EXPECT_EQ(g_lines, (std::vector<std::string>{"7:a"}));
  std::string big(10000, 'x');
  PRINT_printf(PRINT_FILE, "%s", big.c_str());
  ASSERT_EQ(g_lines.size(), 2u);
  EXPECT_EQ(g_lines[1].size(), 2u + 8191u);
}

int g_order[4];
int g_count = 0;
void CbA() { g_order[g_count++] = 1; std::printf("A"); }
void CbB() { g_order[g_count++] = 2; std::printf("B"); }
void CbC() { g_order[g_count++] = 3; std::printf("C"); }

void PrintOrder() { std::fprintf(stderr, "calls=%d order=%d%d%d\n", g_count, g_order[0], g_order[1], g_order[2]); }

TEST(ShutdownDeathTest, OrderAndFatalErrorText) {
  EXPECT_EXIT(
      {
        g_count = 0;
        SYS_addShutdownCallback(PrintOrder);
        SYS_addShutdownCallback(CbA);
        SYS_addShutdownCallback(CbB);
        SYS_addShutdownCallback(CbB);
        SYS_addShutdownCallback(CbC);
        SYS_exit();
      },
      ::testing::ExitedWithCode(255), "calls=3 order=321");
  EXPECT_EXIT(
      {
        PRINT_initFrom(nullptr, "debugger");
        SYS_error("FILE_load - unable to open file %s\n", "x.big");
      },
      ::testing::ExitedWithCode(255), "ERROR: FILE_load - unable to open file x.big");
}

template <int N>
void Noop() {}

template <int... N>
void AddAll(std::integer_sequence<int, N...>) {
  (SYS_addShutdownCallback(Noop<N>), ...);
}
template <int... N>
void RemoveAll(std::integer_sequence<int, N...>) {
  (SYS_removeShutdownCallback(Noop<N>), ...);
}

TEST(Shutdown, TableHoldsSixtyFourDistinctCallbacks) {
  int base = SYS_shutdownCallbackCount();  // other modules' callbacks
  SYS_addShutdownCallback(Noop<0>);
  SYS_addShutdownCallback(Noop<0>);
  EXPECT_EQ(SYS_shutdownCallbackCount(), base + 1);
  AddAll(std::make_integer_sequence<int, 65>());
  EXPECT_EQ(SYS_shutdownCallbackCount(), 64);
  SYS_removeShutdownCallback(Noop<3>);
  SYS_addShutdownCallback(Noop<64>);  // the freed slot takes one that was left out
  EXPECT_EQ(SYS_shutdownCallbackCount(), 64);
  RemoveAll(std::make_integer_sequence<int, 65>());
  EXPECT_EQ(SYS_shutdownCallbackCount(), base);
}

}  // namespace
