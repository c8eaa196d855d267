// LAN advertising on this machine: the module's datagrams go to 127.0.0.1
// on a port of the test's own, so it hears itself (as local entries) and
// the advertisements the test sends by hand, laid out from the table.
#include "engine/bridge/netlib/protoadvt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/bridge/netlib/netlib_testing.h"
#include "engine/bridge/netlib/netsock_internal.h"

namespace {

using netlibtest::FakeClock;
using netlibtest::UdpPeer;
using netlibtest::WaitFor;

// An advertisement by the table: magic, interval, identity, kind at 8,
// name at 40, address at 72, services at 264; 384 bytes.
std::vector<std::uint8_t> Advertisement(int interval, std::uint32_t identity, const std::string& kind,
                                        const std::string& name, const std::string& address,
                                        const std::string& service) {
  std::vector<std::uint8_t> d(384, 0);
  d[0] = 'g', d[1] = 'G', d[2] = 'W';
  d[3] = std::uint8_t(interval);
  netlibtest::PutBe32(&d[4], identity);
  std::memcpy(&d[8], kind.data(), kind.size());
  std::memcpy(&d[40], name.data(), name.size());
  std::memcpy(&d[72], address.data(), address.size());
  std::memcpy(&d[264], service.data(), service.size());
  return d;
}

// The module on a port of its own, reached by the test through `port`.
struct Module {
  int port;
  ProtoAdvt* m;
  explicit Module(int entries = 16) {
    netlibtest::StartLayer();
    {
      UdpPeer probe;
      port = probe.port;
    }
    NetSockSetBroadcast(0x7F000001u, port);
    m = ProtoAdvtOpen(entries);
  }
  ~Module() {
    if (m) ProtoAdvtClose(m);
    NetSockSetBroadcast(0, 0);
  }
  // Waits until everything sent to the module so far has been read: a
  // marker sent now is in the table once the datagrams before it are.
  void Settle() {
    static std::uint32_t marks = 0;
    UdpPeer other;
    const std::string name = "mark" + std::to_string(++marks);
    other.SendTo(std::uint16_t(port), Advertisement(10, marks, "GmMark", name, "a", "s").data(), 384);
    EXPECT_TRUE(WaitFor([&] { return List("GmMark", true).find(name) != std::string::npos; }));
  }
  std::string List(const char* kind, bool local, const char* protocols = "") const {
    char out[2048];
    const int n = ProtoAdvtList(m, kind, protocols, out, sizeof out, local);
    return n < 0 ? "<error>" : std::string(out);
  }
};

TEST(ProtoAdvt, OwnAdvertisementsAreListedOnlyWhenLocalOnesAreAsked) {
  Module mod;
  ASSERT_NE(mod.m, nullptr);
  EXPECT_EQ(NetSockBroadcastPort(), mod.port);
  ASSERT_EQ(ProtoAdvtPublish(mod.m, "GmTest", "alpha", "room 1", "UDP:~1:1024\tTCP:~2:5\tTCP:~1:7", 0), 0);
  ASSERT_TRUE(WaitFor([&] { return !mod.List("gmtest", true).empty(); }));
  EXPECT_EQ(mod.List("GmTest", true), "alpha\troom 1\tUDP:127.0.0.1:1024\nalpha\troom 1\tTCP:127.0.0.1:7\n")
      << "~1 replaced by the sender's address; an item with ~2 never listed";
  EXPECT_EQ(mod.List("GmTest", true, "TCP"), "alpha\troom 1\tTCP:127.0.0.1:7\n");
  EXPECT_EQ(mod.List("GmTest", false), "") << "heard from this machine";
  std::uint32_t local = 0;
  EXPECT_EQ(ProtoAdvtFind(mod.m, "GmTest", "alpha", &local, 99u), 99u) << "local entries are not found";
  char tiny[4];
  EXPECT_EQ(ProtoAdvtList(mod.m, "GmTest", "", tiny, 4, true), -1);
  char small[40];
  EXPECT_EQ(ProtoAdvtList(mod.m, "GmTest", "", small, 40, true), 1);
  EXPECT_EQ(std::string(small), "alpha\troom 1\tUDP:127.0.0.1:1024\n...\n");
}

TEST(ProtoAdvt, PublishRefusesEmptyFieldsAndClampsTheInterval) {
  // Frozen: on the real clock the idle thread repeats a publication a
  // moment after it went out at once, as a busy machine's scheduling may
  // make that moment, and the repeat reads as a second send.
  FakeClock clock;
  Module mod;
  netlibtest::SendWatch watch;
  EXPECT_EQ(ProtoAdvtPublish(mod.m, "", "n", "a", "s", 5), -1);
  EXPECT_EQ(ProtoAdvtPublish(mod.m, "k", "", "a", "s", 5), -2);
  EXPECT_EQ(ProtoAdvtPublish(mod.m, "k", "n", nullptr, "s", 5), -3);
  EXPECT_EQ(ProtoAdvtPublish(mod.m, "k", "n", "a", nullptr, 5), -4);
  struct Case {
    int asked, sent;
  };
  const Case cases[] = {{0, 30}, {1, 2}, {-5, 2}, {2, 2}, {100, 100}, {250, 250}, {300, 250}};
  for (const Case& c : cases) {
    watch.Take();
    const std::string name = "n" + std::to_string(c.asked);
    ASSERT_EQ(ProtoAdvtPublish(mod.m, "k", name.c_str(), "a", "s", c.asked), 0);
    // This publication's advertisement, sent at once (the idle thread
    // sends nothing of its own while the clock stands).
    std::vector<netlibtest::SendWatch::Sent> mine;
    for (const auto& s : watch.Take())
      if (s.bytes.size() == 384u && std::string(reinterpret_cast<const char*>(&s.bytes[40])) == name) mine.push_back(s);
    ASSERT_EQ(mine.size(), 1u) << "sent at once, once";
    EXPECT_EQ(mine[0].bytes[3], c.sent) << c.asked;
    EXPECT_EQ(mine[0].port, mod.port);
  }
}

// A publisher keeps its identity across republishing, so that the others
// update their entry instead of adding one.
TEST(ProtoAdvt, RepublishingSendsTheNewServicesAtOnceUnderTheSameIdentity) {
  FakeClock clock;
  Module mod;
  netlibtest::SendWatch watch;
  NetLockEnter(&netsock::g_module->idleLock);
  ASSERT_EQ(ProtoAdvtPublish(mod.m, "GmTest", "beta", "x", "UDP:~1:1", 5), 0);
  clock.Advance(10);
  ASSERT_EQ(ProtoAdvtPublish(mod.m, "gmtest", "BETA", "x", "UDP:~1:2", 5), 0) << "the same, without case";
  ProtoAdvtIdle(mod.m);
  NetLockLeave(&netsock::g_module->idleLock);
  std::vector<std::vector<std::uint8_t>> ads;
  for (const auto& s : watch.Take())
    if (s.bytes.size() == 384 && s.bytes[40] == 'b') ads.push_back(s.bytes);
  ASSERT_EQ(ads.size(), 2u);
  EXPECT_EQ(std::vector<std::uint8_t>(ads[0].begin() + 4, ads[0].begin() + 8),
            std::vector<std::uint8_t>(ads[1].begin() + 4, ads[1].begin() + 8));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&ads[1][264])), "UDP:~1:2");
  ASSERT_TRUE(WaitFor([&] { return mod.List("GmTest", true) == "beta\tx\tUDP:127.0.0.1:2\n"; }))
      << mod.List("GmTest", true);
}

TEST(ProtoAdvt, AWithdrawnAdvertisementGoesOnceMoreEmptyAndLeavesTheTable) {
  Module mod;
  ASSERT_EQ(ProtoAdvtPublish(mod.m, "GmTest", "gamma", "x", "UDP:~1:1", 5), 0);
  ASSERT_TRUE(WaitFor([&] { return !mod.List("GmTest", true).empty(); }));
  EXPECT_EQ(ProtoAdvtWithdraw(mod.m, "GmTest", "delta"), -1);
  EXPECT_EQ(ProtoAdvtWithdraw(mod.m, nullptr, "GAMMA"), 0);
  ASSERT_TRUE(WaitFor([&] {
    ProtoAdvtIdle(mod.m);
    return mod.List("GmTest", true).empty();
  }));
}

// An interval of 1 s is sent as 2 s; the first repeat follows after 250 ms.
TEST(ProtoAdvt, AnIntervalOfOneIsRepeatedEveryTwoSeconds) {
  FakeClock clock;
  Module mod;
  netlibtest::SendWatch watch;
  NetLockEnter(&netsock::g_module->idleLock);
  ProtoAdvtIdle(mod.m);  // the second query of the start
  mod.Settle();          // and both heard before anything is published
  ASSERT_EQ(ProtoAdvtPublish(mod.m, "GmTest", "epsilon", "x", "s", 1), 0);
  for (int step = 0; step < 100; ++step) {
    clock.Advance(100);
    ProtoAdvtIdle(mod.m);
  }
  NetLockLeave(&netsock::g_module->idleLock);
  std::vector<std::uint32_t> at;
  for (const auto& s : watch.Take())
    if (s.bytes.size() == 384 && s.bytes[40] == 'e') at.push_back(s.tick);
  ASSERT_GE(at.size(), 4u);
  EXPECT_EQ(at[1] - at[0], 300u) << "the first idle run at or after 250 ms";
  for (std::size_t i = 2; i < at.size(); ++i) EXPECT_EQ(at[i] - at[i - 1], 2000u);
}

// Heard once with an interval of 2 s, an entry lives 2 x 2 s + 1 s.
TEST(ProtoAdvt, AnEntryHeardOnceExpiresAfterTwiceItsIntervalAndASecond) {
  FakeClock clock;
  Module mod;
  UdpPeer other;
  other.SendTo(std::uint16_t(mod.port), Advertisement(2, 77, "GmTest", "zeta", "addr", "UDP:~1:9").data(), 384);
  ASSERT_TRUE(WaitFor([&] { return !mod.List("GmTest", true).empty(); }));
  NetLockEnter(&netsock::g_module->idleLock);
  clock.Advance(5000);
  ProtoAdvtIdle(mod.m);
  EXPECT_EQ(mod.List("GmTest", true), "zeta\taddr\tUDP:127.0.0.1:9\n") << "at 5 s";
  clock.Advance(1);
  ProtoAdvtIdle(mod.m);
  EXPECT_EQ(mod.List("GmTest", true), "") << "past 5 s";
  NetLockLeave(&netsock::g_module->idleLock);
}

TEST(ProtoAdvt, AFullTableDropsNewAdvertisements) {
  Module mod(4);
  UdpPeer other;
  for (int i = 0; i < 5; ++i)
    other.SendTo(std::uint16_t(mod.port),
                 Advertisement(10, std::uint32_t(i), "GmTest", "n" + std::to_string(i), "a", "UDP:1").data(), 384);
  other.SendTo(std::uint16_t(mod.port), Advertisement(10, 0, "GmTest", "n0", "a", "UDP:2").data(), 384);
  ASSERT_TRUE(WaitFor([&] { return mod.List("GmTest", true).find("n0\ta\tUDP:2") != std::string::npos; }))
      << "a known entry still updates";
  EXPECT_EQ(mod.List("GmTest", true), "n0\ta\tUDP:2\nn1\ta\tUDP:1\nn2\ta\tUDP:1\nn3\ta\tUDP:1\n");
}

// Two machines that publish one text in the same millisecond send the same
// identity, kind and name: they are still two entries, one per sender.
TEST(ProtoAdvt, OneIdentityFromTwoSendersIsTwoEntries) {
  Module mod;
  UdpPeer second(0, 0x7F000002u), third(0, 0x7F000003u);
  second.SendTo(std::uint16_t(mod.port), Advertisement(10, 500, "GmTest", "room", "a2", "UDP:2").data(), 384);
  mod.Settle();
  third.SendTo(std::uint16_t(mod.port), Advertisement(10, 500, "GmTest", "room", "a3", "UDP:3").data(), 384);
  mod.Settle();
  EXPECT_EQ(mod.List("GmTest", true), "room\ta2\tUDP:2\nroom\ta3\tUDP:3\n");
  second.SendTo(std::uint16_t(mod.port), Advertisement(10, 500, "GmTest", "room", "a2", "UDP:4").data(), 384);
  mod.Settle();
  EXPECT_EQ(mod.List("GmTest", true), "room\ta2\tUDP:4\nroom\ta3\tUDP:3\n") << "a repeat updates its own entry";
}

// A query makes every own advertisement due within a second.
TEST(ProtoAdvt, AQueryBringsTheOwnAdvertisementsForward) {
  FakeClock clock;
  Module mod;
  netlibtest::SendWatch watch;
  NetLockEnter(&netsock::g_module->idleLock);
  ProtoAdvtIdle(mod.m);
  mod.Settle();
  ASSERT_EQ(ProtoAdvtPublish(mod.m, "GmTest", "eta", "x", "s", 60), 0);
  clock.Advance(300);
  ProtoAdvtIdle(mod.m);  // the first repeat: next due in 60 s
  watch.Take();
  UdpPeer other;
  std::vector<std::uint8_t> query(384, 0);
  query[0] = 'g', query[1] = 'G', query[2] = 'W', query[8] = '?';
  other.SendTo(std::uint16_t(mod.port), query.data(), query.size());
  mod.Settle();
  watch.Take();
  clock.Advance(999);
  ProtoAdvtIdle(mod.m);
  EXPECT_TRUE(watch.Take().empty());
  clock.Advance(1);
  ProtoAdvtIdle(mod.m);
  int sent = 0;
  for (const auto& s : watch.Take()) sent += s.bytes.size() == 384 && s.bytes[40] == 'e';
  EXPECT_EQ(sent, 1);
  NetLockLeave(&netsock::g_module->idleLock);
}

}  // namespace
