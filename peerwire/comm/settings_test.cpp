#include "peerwire/comm/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

const char* const kNames[] = {"PEERWIRE_HP_MAX_PENDING", "PEERWIRE_HP_PENDING_EXPIRY_MS", "PEERWIRE_RELAY_MAX_GROUPS",
                              "PEERWIRE_RELAY_GROUP_EXPIRY_MS", "PEERWIRE_HP_FALLBACK_MAIN"};

struct CleanEnvironment {
  CleanEnvironment() { Clear(); }
  ~CleanEnvironment() { Clear(); }
  static void Clear() {
    for (const char* n : kNames) ::unsetenv(n);
  }
};

TEST(ServerSettings, DefaultsWithoutEnvironment) {
  CleanEnvironment env;
  const SSServerSettings s = SSServerSettings::FromEnvironment();
  EXPECT_EQ(s.maxPending, 4096u);
  EXPECT_EQ(s.pendingExpiry, 60000u);
  EXPECT_EQ(s.maxRelayGroups, 4096u);
  EXPECT_EQ(s.relayGroupExpiry, 10000u);
  SSAddress fallback = s.FallbackMain(0x0A000001u);  // the main server's own address, port 19190
  EXPECT_EQ(fallback.HostOrderAddress(), 0x0A000001u);
  EXPECT_EQ(fallback.GetPort(), 19190);
}

TEST(ServerSettings, NumbersAreTakenOnlyWhenWhole) {
  CleanEnvironment env;
  struct Case {
    const char* text;
    std::size_t expected;
  } cases[] = {{"17", 17}, {"0", 4096}, {"-3", 4096}, {"12abc", 4096}, {"", 4096}, {" 5", 4096}, {"99999999999", 4096}};
  for (const Case& c : cases) {
    ::setenv("PEERWIRE_HP_MAX_PENDING", c.text, 1);
    ::setenv("PEERWIRE_RELAY_GROUP_EXPIRY_MS", c.text, 1);
    const SSServerSettings s = SSServerSettings::FromEnvironment();
    EXPECT_EQ(s.maxPending, c.expected) << c.text;
    EXPECT_EQ(s.relayGroupExpiry, c.expected == 4096 ? 10000u : c.expected) << c.text;
  }
}

TEST(ServerSettings, FallbackMainEndpoint) {
  CleanEnvironment env;
  struct Case {
    const char* text;
    std::uint32_t address;  // what FallbackMain gives for a main server at 10.0.0.1
    int port;
  } cases[] = {
      {"192.0.2.7", 0xC0000207u, 19190},  {"192.0.2.7:7000", 0xC0000207u, 7000}, {":7000", 0x0A000001u, 7000},
      {"192.0.2.256", 0x0A000001u, 19190}, {"192.0.2", 0x0A000001u, 19190},       {"192.0.2.7.1", 0x0A000001u, 19190},
      {"192.0.2.7:0", 0x0A000001u, 19190}, {"192.0.2.7:x", 0x0A000001u, 19190},   {"192.0.2.7:70000", 0x0A000001u, 19190},
      {"host.example", 0x0A000001u, 19190},
  };
  for (const Case& c : cases) {
    ::setenv("PEERWIRE_HP_FALLBACK_MAIN", c.text, 1);
    SSAddress a = SSServerSettings::FromEnvironment().FallbackMain(0x0A000001u);
    EXPECT_EQ(a.HostOrderAddress(), c.address) << c.text;
    EXPECT_EQ(a.GetPort(), c.port) << c.text;
  }
}

}  // namespace
