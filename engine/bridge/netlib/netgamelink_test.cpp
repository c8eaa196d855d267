// The game link over a pair of in-memory transports whose path delay and
// clock the test sets: latency, keep-alive, reads and writes, and the
// packets a peer could send that the link must refuse.
#include "engine/bridge/netlib/netgamelink.h"

#include <gtest/gtest.h>

#include "engine/bridge/netlib/pairtransport_testing.h"

#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace {

using pairtest::End;
using pairtest::g_now;

struct Path {
  End a, b;
  NetGameLink* la;
  NetGameLink* lb;
  explicit Path(std::uint32_t delay = 0) {
    a.other = &b;
    b.other = &a;
    a.delay = b.delay = delay;
    la = NetGameLinkOpen(&a, false, 4096);
    lb = NetGameLinkOpen(&b, false, 4096);
  }
  ~Path() {
    NetGameLinkClose(la);
    NetGameLinkClose(lb);
  }
};

// A record as a writer lays it out: room for the trailer and kind behind it.
std::vector<std::uint8_t> Record(std::uint8_t kind, const std::string& data) {
  std::vector<std::uint8_t> r(std::size_t(NetGameLinkWrittenSize(int(data.size()))));
  const std::uint16_t length = std::uint16_t(data.size());
  std::memcpy(&r[4], &length, 2);
  r[6] = kind;
  std::memcpy(&r[8], data.data(), data.size());
  return r;
}

struct Read {
  std::uint8_t kind;
  std::string data;
};
std::vector<Read> ReadAll(NetGameLink* l) {
  std::vector<Read> out;
  std::uint8_t buffer[8192];
  const int n = NetGameLinkRead(l, buffer, sizeof buffer);
  for (int at = 0; at < n;) {
    std::uint32_t size;
    std::uint16_t length;
    std::memcpy(&size, buffer + at, 4);
    std::memcpy(&length, buffer + at + 4, 2);
    out.push_back({buffer[at + 6], std::string(reinterpret_cast<char*>(buffer + at + 8), length)});
    EXPECT_EQ(size, std::uint32_t(NetGameLinkReadSize(length)));
    at += int(size);
  }
  return out;
}

// Both ways over a path of 30 ms each way: once samples come more than a
// second apart, each replaces the average, which is the round trip.
TEST(NetGameLink, TheLatencyIsTheRoundTripAndThePeerEstimateHalfOfIt) {
  g_now = 100000;
  Path p(30);
  for (int round = 0; round < 3; ++round) {
    const auto r = Record(4, "ping");
    ASSERT_GT(NetGameLinkWrite(p.la, r.data(), int(r.size())), 0);
    g_now += 30;
    ASSERT_EQ(ReadAll(p.lb).size(), 1u);
    const auto back = Record(4, "pong");
    ASSERT_GT(NetGameLinkWrite(p.lb, back.data(), int(back.size())), 0);
    g_now += 30;
    ASSERT_EQ(ReadAll(p.la).size(), 1u);
    g_now += 1100;
  }
  const NetGameLinkStatus a = *NetGameLinkQuery(p.la);
  const NetGameLinkStatus b = *NetGameLinkQuery(p.lb);
  EXPECT_EQ(a.latency, 60u);
  EXPECT_EQ(b.latency, 60u);
  EXPECT_EQ(a.peerLatency, 30u) << "(60 + 0 + 1) / 2";
  EXPECT_EQ(b.peerLatency, 30u);
  const NetGameLinkSlot& slot = a.slots[a.latencySlot];
  EXPECT_EQ(slot.average, 60);
  EXPECT_EQ(slot.count, 1) << "a slot a sample, 1.1 s apart";
  // Samples closer together are blended by the time between them. One
  // more exchange of 30 ms each way, then at once one of 50 ms: the sample
  // of 100 ms comes m = 100 ms after the last one.
  auto exchange = [&](std::uint32_t delay) {
    p.a.delay = p.b.delay = delay;
    const auto ping = Record(4 | kLinkTrailerBit, "ping");
    NetGameLinkWrite(p.la, ping.data(), int(ping.size()));
    g_now += delay;
    ReadAll(p.lb);
    const auto pong = Record(4 | kLinkTrailerBit, "pong");
    NetGameLinkWrite(p.lb, pong.data(), int(pong.size()));
    g_now += delay;
    ReadAll(p.la);
  };
  exchange(30);
  EXPECT_EQ(NetGameLinkQuery(p.la)->latency, 60u);
  exchange(50);
  const int m = 100;
  const int deviation = (40 * m + 0 * (1024 - m)) / 1024;  // the deviation first, with the old average
  const int average = (60 * (1024 - m) + 100 * m) / 1024;
  EXPECT_EQ(NetGameLinkQuery(p.la)->latency, std::uint32_t(average + deviation));
  EXPECT_EQ(average + deviation, 66);
}

TEST(NetGameLink, ASampleOverTwoAndAHalfSecondsIsIgnored) {
  g_now = 100000;
  Path p(1300);
  for (int round = 0; round < 2; ++round) {
    const auto r = Record(4, "x");
    NetGameLinkWrite(p.la, r.data(), int(r.size()));
    g_now += 1300;
    ReadAll(p.lb);
    NetGameLinkWrite(p.lb, r.data(), int(r.size()));
    g_now += 1300;
    ReadAll(p.la);
  }
  EXPECT_EQ(NetGameLinkQuery(p.la)->latency, 0u) << "2600 ms is no sample";
}

// A quiet link sends one empty timing packet every 500 ms or so; the
// other side reads nothing from them.
TEST(NetGameLink, AQuietLinkSendsATimingPacketAboutEveryHalfSecond) {
  g_now = 100000;
  Path p;
  for (int step = 0; step < 30; ++step) {
    g_now += 100;
    p.a.Event();
    p.b.Event();
  }
  int timing = 0;
  for (const auto& s : p.a.sent) timing += s.bytes.size() == 13 && s.bytes.back() == (kLinkTiming | kLinkTrailerBit);
  EXPECT_EQ(timing, 5) << "at 600, 1200, 1800, 2400 and 3000 ms";
  EXPECT_TRUE(ReadAll(p.lb).empty()) << "timing packets are not stored";
  EXPECT_GT(NetGameLinkQuery(p.lb)->bytesReceived, 0u);
  // A transport with seven or more packets queued gets no keep-alive.
  p.a.queued = 7;
  p.a.sent.clear();
  for (int step = 0; step < 10; ++step) {
    g_now += 100;
    p.a.Event();
  }
  EXPECT_TRUE(p.a.sent.empty());
}

TEST(NetGameLink, ReadsTakeWholeRecords) {
  g_now = 100000;
  Path p;
  for (int i = 0; i < 10; ++i) {
    const auto r = Record(4, "record " + std::to_string(i));
    ASSERT_GT(NetGameLinkWrite(p.la, r.data(), int(r.size())), 0);
  }
  std::uint8_t buffer[4096];
  const int one = NetGameLinkRead(p.lb, buffer, 1);
  EXPECT_EQ(one, NetGameLinkReadSize(8)) << "exactly one record";
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer + 8), 8), "record 0");
  EXPECT_EQ(NetGameLinkRead(p.lb, buffer, 10), 0) << "smaller than the first record";
  EXPECT_EQ(NetGameLinkRead(p.lb, buffer, 2 * one + 3), 2 * one) << "as many whole records as fit";
  EXPECT_EQ(NetGameLinkRead(p.lb, nullptr, 4096), 7 * one) << "a null buffer discards";
  EXPECT_EQ(NetGameLinkRead(p.lb, buffer, 4096), 0);
}

TEST(NetGameLink, WritesWalkTheRecordsAndStopWhereOneFails) {
  g_now = 100000;
  Path p;
  // Two records, the second one wider than the transport.
  auto first = Record(4, "ok");
  auto second = Record(4, std::string(527, 'w'));
  std::vector<std::uint8_t> both = first;
  both.insert(both.end(), second.begin(), second.end());
  EXPECT_EQ(NetGameLinkWrite(p.la, both.data(), int(both.size())), int(first.size()));
  EXPECT_EQ(p.a.sent.size(), 1u);
  EXPECT_EQ(NetGameLinkWrite(p.la, second.data(), int(second.size())), -1) << "wider than the transport";
  // A record whose length reaches past what the caller gave is not sent.
  auto truncated = Record(4, std::string(40, 't'));
  p.a.sent.clear();
  EXPECT_EQ(NetGameLinkWrite(p.la, truncated.data(), 20), 0);
  EXPECT_TRUE(p.a.sent.empty());
  // Kinds 5 and 6 go unreliably, 6 as a broadcast.
  for (std::uint8_t kind : {5, 6}) {
    auto r = Record(kind, "u");
    NetGameLinkWrite(p.la, r.data(), 1);
  }
  ASSERT_EQ(p.a.sent.size(), 2u);
  EXPECT_EQ(p.a.sent[0].flags, kCommUnreliable);
  EXPECT_EQ(p.a.sent[1].flags, kCommUnreliable | kCommBroadcast);
  // Kind 2 is not sent: it disconnects.
  p.a.sent.clear();
  auto bye = Record(2, "");
  NetGameLinkWrite(p.la, bye.data(), 1);
  EXPECT_TRUE(p.a.sent.empty());
  EXPECT_EQ(p.a.state, kCommIdle);
  EXPECT_FALSE(NetGameLinkQuery(p.la)->alive);
}

// What a peer sends that carries no record: empty packets, a trailer bit
// on fewer bytes than the trailer, timing packets and a disconnect.
TEST(NetGameLink, PacketsWithoutARecordAreDroppedAndNothingIsReadBeforeThem) {
  g_now = 100000;
  Path p;
  p.b.Inject({});
  p.b.Inject({'a', 'b', 'c', kLinkTrailerBit | 4});  // 3 bytes where the trailer needs 12
  p.b.Inject(std::vector<std::uint8_t>(12, 0xEE));    // the trailer bit set on its last byte
  p.b.inbox.back().bytes.back() = kLinkTrailerBit | 4;
  p.b.Inject({'d', 4});
  const auto got = ReadAll(p.lb);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].data, "d");
  EXPECT_EQ(NetGameLinkQuery(p.lb)->latency, 0u) << "no trailer was read";
  p.b.Inject({kLinkDisconnect});
  EXPECT_TRUE(ReadAll(p.lb).empty());
  EXPECT_EQ(p.b.state, kCommIdle) << "kind 2 disconnects the transport";
}

TEST(NetGameLink, RatesAndLossHistoryInTheStatus) {
  g_now = 100000;
  Path p;
  for (int i = 0; i < 10; ++i) {
    const auto r = Record(4, std::string(100, 'x'));
    NetGameLinkWrite(p.la, r.data(), 1);
  }
  g_now += 1000;
  p.a.Event();
  CommAddHistory(&p.a, 1);
  CommAddHistory(&p.a, 0);
  const NetGameLinkStatus s = *NetGameLinkQuery(p.la);
  EXPECT_EQ(s.linkPacketsPerSecond, 10u);
  EXPECT_GE(s.linkBytesPerSecond, 1000u);
  EXPECT_EQ(s.historyCount, 2);
  EXPECT_EQ(s.history[0], 1);
  EXPECT_EQ(s.history[1], 0);
  EXPECT_TRUE(s.alive);
  EXPECT_FALSE(s.pending);
  EXPECT_EQ(NetGameLinkQuery(p.la)->historyCount, 0) << "a query takes the history";
}

}  // namespace
