// The peer connection manager: its keys, options and drops, star and full
// mesh, the time-out into the traversal state or closed, a failing
// traversal answer, and the update from the socket layer's idle routine.
#include "engine/bridge/net/connapi.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <chrono>
#include <thread>
#include <string>
#include <vector>

#include "engine/bridge/net/net_testing.h"
#include "engine/bridge/netlib/netgamelink.h"
#include "engine/bridge/netlib/netlib_testing.h"
#include "engine/bridge/netlib/netsock.h"
#include "engine/bridge/netlib/protoadvt.h"
#include "engine/bridge/netproto/protocross.h"
#include "engine/bridge/netproto/prototunnel.h"
#include "platform/testing/nathomes.h"
#include "platform/testing/netservers.h"

#ifndef OB2_SOURCE_DIR
#define OB2_SOURCE_DIR "."
#endif

namespace {

using namespace SoccerNet;

ClientRecord Record(const char* name, int port) {
  ClientRecord r;
  r.address = r.lanAddress = nettest::kLoopback;
  r.gamePort = std::uint16_t(port);
  std::strncpy(r.name, name, sizeof r.name);
  // On one machine every default key would be the same address text.
  NetPrintf(r.key, int(sizeof r.key), "key-%s", name);
  return r;
}

std::vector<ConnEvent> g_events;
ConnApi* g_dropFrom = nullptr;
void Record_(ConnApi* api, const ConnEvent& e, void*) {
  g_events.push_back(e);
  if (g_dropFrom == api) ConnApiDropPeer(api, nullptr, 2);  // a drop from inside the callback
}

TEST(ConnApi, BothSidesBuildTheSamePairKeyAndTheLinkKeyNamesWhoConnects) {
  char ab[32], ba[32];
  ConnPairKey("alice", "bob", 7, ab);
  ConnPairKey("bob", "alice", 7, ba);
  EXPECT_STREQ(ab, ba);
  char k[32];
  ConnPairKey("ab", "a", 7, k);
  // h("a") = 0x61; h("ab") = (0x61 << 5) ^ 0x62.
  EXPECT_STREQ(k, "00000061-00000c42-00000007");
  char link[80];
  EXPECT_TRUE(ConnLinkKey("$1", "$2", true, false, link, int(sizeof link))) << "full mesh: the smaller text connects";
  EXPECT_STREQ(link, "$1-$2");
  EXPECT_FALSE(ConnLinkKey("$2", "$1", true, true, link, int(sizeof link)));
  EXPECT_STREQ(link, "$1-$2") << "the same key on the other side";
  EXPECT_TRUE(ConnLinkKey("$9", "$1", false, true, link, int(sizeof link))) << "star: the joining side connects";
  EXPECT_STREQ(link, "$9-$1");
  EXPECT_FALSE(ConnLinkKey("$1", "$9", false, false, link, int(sizeof link)));
  EXPECT_STREQ(link, "$9-$1");
}

TEST(ConnApi, OptionsRefuseWhatTheyShould) {
  netlibtest::StartLayer();
  ConnApi* api = ConnApiNew(0, 6, nullptr, nullptr);
  ASSERT_NE(api, nullptr);
  const struct {
    const char* selector;
    int value;
    int result;
  } cases[] = {{"ctim", 5000, -1}, {"ctim", 9999, -1}, {"ctim", 10000, 0}, {"time", 20000, 0},
               {"dtim", 1000, 0},  {"tctl", 0, -1},    {"voip", 0, -1},     {"what", 0, -1},
               {"peer", 1, 0},     {"vset", 0, 0},     {"auto", 0, 0},      {"dist", 3, -1}};
  for (const auto& k : cases) {
    const std::uint8_t* s = reinterpret_cast<const std::uint8_t*>(k.selector);
    const std::uint32_t code = std::uint32_t(s[0]) << 24 | std::uint32_t(s[1]) << 16 | std::uint32_t(s[2]) << 8 | s[3];
    EXPECT_EQ(ConnApiSetOption(api, code, k.value, 0, nullptr), k.result) << k.selector << " " << k.value;
  }
  ConnApiFree(api);
}

// Two managers on 127.0.0.1 (full mesh unless star): each one's records,
// own name first or second as given.
struct Pair {
  ConnApi* a;
  ConnApi* b;
  int pa, pb;
  explicit Pair(bool star) {
    netlibtest::StartLayer();
    pa = nettest::FreeUdpPort();
    pb = nettest::FreeUdpPort();
    a = ConnApiNew(pa, 6, &Record_, nullptr);
    b = ConnApiNew(pb, 6, &Record_, nullptr);
    for (ConnApi* x : {a, b}) {
      ConnApiSetOption(x, NetFourCC("auto"), 0, 0, nullptr);
      ConnApiSetOption(x, NetFourCC("upnp"), 0, 0, nullptr);
      ConnApiSetOption(x, NetFourCC("vset"), 0, 0, nullptr);
      ConnApiSetOption(x, NetFourCC("peer"), star ? 0 : 1, 0, nullptr);
    }
    ConnApiStart(a, "DA2-EN", "alpha", nullptr);
    ConnApiStart(b, "DA2-EN", "beta", nullptr);
    const ClientRecord users[2] = {Record("alpha", pa), Record("beta", pb)};
    EXPECT_TRUE(ConnApiHost(a, users, 2, 9));
    EXPECT_TRUE(ConnApiJoin(b, users, 2, 9));
  }
  ~Pair() {
    ConnApiFree(a);
    ConnApiFree(b);
  }
  int GameState(ConnApi* x, int i) { return ConnApiPeers(x).clients[i].game.state; }
};

TEST(ConnApi, TwoManagersConnectTheirGameConnectionsAndReportEachChange) {
  for (bool star : {false, true}) {
    g_events.clear();
    Pair p(star);
    ASSERT_TRUE(netlibtest::WaitFor([&] {
      ConnApiPoll(p.a);
      ConnApiPoll(p.b);
      return p.GameState(p.a, 1) == kConnConnected && p.GameState(p.b, 0) == kConnConnected;
    })) << (star ? "star" : "full mesh");
    EXPECT_EQ(ConnApiOwnIndex(p.a), 0);
    EXPECT_EQ(ConnApiOwnIndex(p.b), 1);
    EXPECT_NE(ConnApiPeers(p.a).clients[1].link, nullptr);
    // 0 -> 1 and 1 -> 3 on each side.
    int toConnecting = 0, toConnected = 0;
    for (const ConnEvent& e : g_events) {
      EXPECT_EQ(e.kind, 0);
      toConnecting += e.oldState == kConnStart && e.newState == kConnConnecting;
      toConnected += e.oldState == kConnConnecting && e.newState == kConnConnected;
    }
    EXPECT_EQ(toConnecting, 2);
    EXPECT_EQ(toConnected, 2);
    ConnApiStop(p.a);
    EXPECT_EQ(ConnApiMode(p.a), 0);
    EXPECT_EQ(ConnApiPeers(p.a).count, 0);
  }
}

// The manager and its client list come from the network library's
// allocation hook under the tag "conn".
TEST(ConnApi, TheManagerIsAllocatedThroughTheLibrarysHookUnderItsTag) {
  netlibtest::StartLayer();
  const std::uint32_t tag = NetFourCC("conn");
  NetMemSetLobbyTags(&tag, 1);
  const long before = NetMemPoolCount("LobbyAlloc");
  ConnApi* api = ConnApiNew(3658, 4, nullptr, nullptr);
  ASSERT_NE(api, nullptr);
  EXPECT_EQ(NetMemPoolCount("LobbyAlloc"), before + 2);
  ConnApiFree(api);
  EXPECT_EQ(NetMemPoolCount("LobbyAlloc"), before);
  NetMemSetLobbyTags(nullptr, 0);
}

// Loading the clients takes each one's LAN address from the address its
// advertisement of the game came from (the "~1" of the service item; its
// address text is empty). "beta" advertises from the router of the home
// the manager runs in: another machine of the same network.
TEST(ConnApi, LoadingTakesTheLanAddressFromTheClientsAdvertisement) {
  NatHomes homes("cl");
  if (!homes.Make()) GTEST_SKIP() << "cannot build the network namespaces (root needed): " << homes.failed;
  netlibtest::StartLayer();
  const int port = nettest::FreeUdpPort();
  NetSockSetBroadcast(nettest::kLoopback, port);
  ConnApi* api = nullptr;
  ASSERT_TRUE(homes.In("c1", [&] {
    api = ConnApiNew(nettest::FreeUdpPort(), 4, nullptr, nullptr);
    if (!api) return;
    ConnApiSetOption(api, NetFourCC("upnp"), 0, 0, nullptr);
    ConnApiSetOption(api, NetFourCC("crss"), 0, 0, nullptr);
    ConnApiSetOption(api, NetFourCC("vset"), 0, 0, nullptr);
    ConnApiStart(api, "DA2-EN", "alpha", nullptr);
  }));
  ASSERT_NE(api, nullptr);
  NetSocket* beta = nullptr;
  ASSERT_TRUE(homes.In("r1", [&] { beta = NetSockOpen(2, 2, 17); }));
  ASSERT_NE(beta, nullptr);
  ProtoAdvtImage ad{};
  ad.interval = 30;
  ad.identity = 7;
  std::strcpy(ad.kind, "DA2-EN");
  std::strcpy(ad.name, "beta");
  std::strcpy(ad.service, "TCP:~1:1024\tUDP:~1:1024");
  std::uint8_t datagram[kAdvtDatagram];
  ProtoAdvtEncode(ad, datagram);
  SOCKADDR to;
  NetAddrInit(&to, NatHomes::kInside1, port);
  ASSERT_EQ(NetSockSendTo(beta, datagram, kAdvtDatagram, 0, &to, sizeof to), kAdvtDatagram);
  ProtoAdvt* heard = ProtoAdvtOpen(16);
  ASSERT_NE(heard, nullptr);
  char list[512];
  EXPECT_TRUE(netlibtest::WaitFor([&] { return ProtoAdvtList(heard, "DA2-EN", "", list, sizeof list, false) > 0; }));
  ProtoAdvtClose(heard);
  ClientRecord users[2] = {Record("alpha", 1), Record("beta", 2)};
  users[1].lanAddress = 0;
  ASSERT_TRUE(ConnApiHost(api, users, 2, 9));
  EXPECT_EQ(ConnApiPeers(api).clients[1].record.lanAddress, 0xC0000201u) << "r1's inside address";
  EXPECT_EQ(ConnApiPeers(api).clients[0].record.lanAddress, nettest::kLoopback) << "its own advertisement is local";
  NetSockClose(beta);
  ConnApiFree(api);
  NetSockSetBroadcast(0, 0);
}

// A connected game link that hears nothing for longer than "time" is
// disconnected: closed, then reported as a disconnection.
TEST(ConnApi, AQuietLinkIsClosedAfterTheIdleTime) {
  for (int idle : {0, 20000}) {  // 0: the default 15000 ms
    nettest::FakeClock clock;
    g_events.clear();
    Pair p(false);
    if (idle) ConnApiSetOption(p.a, NetFourCC("time"), idle, 0, nullptr);
    ASSERT_TRUE(netlibtest::WaitFor([&] {
      clock.Advance(5);
      ConnApiPoll(p.a);
      ConnApiPoll(p.b);
      return p.GameState(p.a, 1) == kConnConnected && p.GameState(p.b, 0) == kConnConnected;
    }));
    g_events.clear();
    // b goes quiet: only a is polled from here on.
    clock.Advance(14000);
    ConnApiPoll(p.a);
    EXPECT_EQ(p.GameState(p.a, 1), kConnConnected) << "not quiet for 15 s yet";
    clock.Advance(1500);
    ConnApiPoll(p.a);
    if (idle) {
      EXPECT_EQ(p.GameState(p.a, 1), kConnConnected) << "quiet for less than its 20 s";
      EXPECT_TRUE(g_events.empty());
      continue;
    }
    EXPECT_EQ(p.GameState(p.a, 1), kConnClosed);
    ASSERT_EQ(g_events.size(), 2u);
    EXPECT_EQ(g_events[0].oldState, kConnConnected);
    EXPECT_EQ(g_events[0].newState, kConnClosed);
    EXPECT_EQ(g_events[1].oldState, kConnClosed);
    EXPECT_EQ(g_events[1].newState, kConnDisconnected);
  }
}

// The link's receive stamps are taken on the socket layer's thread as
// packets arrive, which may be after the step read its clock: a stamp newer
// than the step's reading is no silence. Here the clock moves on at every
// reading, and the polling thread lingers after each of its readings, so
// that packets the socket layer takes meanwhile carry later stamps.
std::thread::id g_pollingThread;
std::atomic<std::uint32_t> g_readings{1000};
std::uint32_t EveryReadingLater() {
  const std::uint32_t now = g_readings.fetch_add(1);
  if (std::this_thread::get_id() == g_pollingThread) std::this_thread::sleep_for(std::chrono::microseconds(200));
  return now;
}

TEST(ConnApi, AReceiveStampedAfterTheStepsClockReadingIsNoSilence) {
  nettest::FakeClock clock;  // its end gives the machine's clock back
  g_pollingThread = std::this_thread::get_id();
  SetTickSource(&EveryReadingLater);
  Pair p(false);
  ASSERT_TRUE(netlibtest::WaitFor([&] {
    ConnApiPoll(p.a);
    ConnApiPoll(p.b);
    return p.GameState(p.a, 1) == kConnConnected && p.GameState(p.b, 0) == kConnConnected;
  }));
  // The other side sends and polls on a thread of its own, so that its
  // packets arrive while this side's step lingers.
  const std::uint8_t record[8] = {0, 0, 0, 0, 1, 0, 0x20, 0};
  std::atomic<bool> stop{false};
  std::thread other([&] {
    while (!stop) {
      NetGameLinkWrite(ConnApiPeers(p.b).clients[0].link, record, 1);
      ConnApiPoll(p.b);
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
  });
  int polls = 0;
  for (; polls < 100 && p.GameState(p.a, 1) == kConnConnected; ++polls) {
    NetGameLinkWrite(ConnApiPeers(p.a).clients[1].link, record, 1);
    ConnApiPoll(p.a);
  }
  stop = true;
  other.join();
  EXPECT_EQ(polls, 100) << "dropped after " << polls << " polls";
  EXPECT_EQ(p.GameState(p.b, 0), kConnConnected);
}

TEST(ConnApi, AJoiningSideInStarModeConnectsOnlyToTheFirstClient) {
  netlibtest::StartLayer();
  const int pj = nettest::FreeUdpPort(), ph = nettest::FreeUdpPort();
  ConnApi* join = ConnApiNew(pj, 6, nullptr, nullptr);
  ConnApi* host = ConnApiNew(ph, 6, nullptr, nullptr);
  for (ConnApi* x : {join, host}) {
    ConnApiSetOption(x, NetFourCC("auto"), 0, 0, nullptr);
    ConnApiSetOption(x, NetFourCC("upnp"), 0, 0, nullptr);
    ConnApiSetOption(x, NetFourCC("vset"), 0, 0, nullptr);
  }
  ConnApiStart(join, "g", "c", nullptr);
  ConnApiStart(host, "g", "h", nullptr);
  const ClientRecord users[3] = {Record("h", ph), Record("b", nettest::FreeUdpPort()), Record("c", pj)};
  ConnApiJoin(join, users, 3, 1);
  ConnApiHost(host, users, 3, 1);
  ConnApiPoll(join);
  ConnApiPoll(host);
  EXPECT_EQ(ConnApiPeers(join).clients[0].game.state, kConnConnecting);
  EXPECT_EQ(ConnApiPeers(join).clients[1].game.state, kConnStart) << "not the other joining client";
  EXPECT_EQ(ConnApiPeers(host).clients[1].game.state, kConnConnecting);
  EXPECT_EQ(ConnApiPeers(host).clients[2].game.state, kConnConnecting) << "the host connects to all";
  // Neither the host entry nor the own entry is dropped.
  EXPECT_EQ(ConnApiDropPeer(join, "h", -1), 0);
  EXPECT_EQ(ConnApiDropPeer(join, "c", -1), 2);
  EXPECT_EQ(ConnApiPeers(join).count, 3);
  EXPECT_EQ(ConnApiDropPeer(join, "b", -1), 1);
  EXPECT_EQ(ConnApiPeers(join).count, 2);
  EXPECT_EQ(ConnApiDropPeer(join, "nobody", -1), -1);
  ConnApiFree(join);
  ConnApiFree(host);
}

TEST(ConnApi, AConnectionThatDoesNotComeUpMovesToTraversalOrClosedAfterCtim) {
  for (bool crss : {true, false}) {
    nettest::FakeClock clock;
    netlibtest::StartLayer();
    const int port = nettest::FreeUdpPort();
    ConnApi* api = ConnApiNew(port, 6, nullptr, nullptr);
    ConnApiSetOption(api, NetFourCC("auto"), 0, 0, nullptr);
    ConnApiSetOption(api, NetFourCC("upnp"), 0, 0, nullptr);
    ConnApiSetOption(api, NetFourCC("vset"), 0, 0, nullptr);
    ConnApiSetOption(api, NetFourCC("crss"), crss ? 1 : 0, 0, nullptr);
    ConnApiStart(api, "g", "me", nullptr);
    const ClientRecord users[2] = {Record("me", port), Record("silent", nettest::FreeUdpPort())};
    ConnApiHost(api, users, 2, 3);
    ConnApiPoll(api);
    ASSERT_EQ(ConnApiPeers(api).clients[1].game.state, kConnConnecting);
    clock.Advance(10000);
    ConnApiPoll(api);
    EXPECT_EQ(ConnApiPeers(api).clients[1].game.state, kConnConnecting) << "not beyond 10000 ms yet";
    clock.Advance(1);
    ConnApiPoll(api);
    EXPECT_EQ(ConnApiPeers(api).clients[1].game.state, crss ? kConnTraversal : kConnClosed);
    if (crss) {
      // No traversal host is configured: the exchange fails and closes it.
      for (int i = 0; i < 50 && ConnApiPeers(api).clients[1].game.state == kConnTraversal; ++i) ConnApiPoll(api);
      EXPECT_EQ(ConnApiPeers(api).clients[1].game.state, kConnClosed);
    }
    ConnApiFree(api);
  }
}

TEST(ConnApi, ADropFromInsideTheCallbackWaitsForTheNextUpdate) {
  netlibtest::StartLayer();
  g_events.clear();
  const int port = nettest::FreeUdpPort();
  ConnApi* api = ConnApiNew(port, 6, &Record_, nullptr);
  ConnApiSetOption(api, NetFourCC("auto"), 0, 0, nullptr);
  ConnApiSetOption(api, NetFourCC("upnp"), 0, 0, nullptr);
  ConnApiSetOption(api, NetFourCC("vset"), 0, 0, nullptr);
  ConnApiSetOption(api, NetFourCC("peer"), 1, 0, nullptr);
  ConnApiStart(api, "g", "me", nullptr);
  const ClientRecord users[3] = {Record("me", port), Record("x", port + 1), Record("y", port + 2)};
  ConnApiHost(api, users, 3, 3);
  g_dropFrom = api;
  ConnApiPoll(api);  // the events of this update ask to drop entry 2
  g_dropFrom = nullptr;
  EXPECT_EQ(ConnApiPeers(api).count, 2) << "removed at the end of the update, not inside the callback";
  EXPECT_STREQ(ConnApiPeers(api).clients[1].record.name, "x");
  ConnApiFree(api);
}

TEST(ConnApi, WithAutoOnTheSocketLayersIdleRoutineRunsTheUpdate) {
  netlibtest::StartLayer();
  const int port = nettest::FreeUdpPort();
  ConnApi* api = ConnApiNew(port, 6, nullptr, nullptr);
  ConnApiSetOption(api, NetFourCC("upnp"), 0, 0, nullptr);
  ConnApiSetOption(api, NetFourCC("vset"), 0, 0, nullptr);
  ConnApiSetOption(api, NetFourCC("peer"), 1, 0, nullptr);
  ConnApiStart(api, "g", "me", nullptr);
  const ClientRecord users[2] = {Record("me", port), Record("x", port + 1)};
  ConnApiSetOption(api, NetFourCC("auto"), 0, 0, nullptr);
  ConnApiHost(api, users, 2, 3);
  NetSockRunIdle();
  EXPECT_EQ(ConnApiPeers(api).clients[1].game.state, kConnStart) << "auto off";
  ConnApiSetOption(api, NetFourCC("auto"), 1, 0, nullptr);
  EXPECT_TRUE(netlibtest::WaitFor([&] {
    NetSockRunIdle();
    return ConnApiPeers(api).clients[1].game.state == kConnConnecting;
  }));
  ConnApiSetOption(api, NetFourCC("auto"), 0, 0, nullptr);
  ConnApiFree(api);
}

// Two homes behind masquerading routers know each other only by their
// inside addresses, and direct UDP between them is dropped: the game
// connection times out into the traversal state and connects to the
// address the traversal stand-in found. One thread moves between the
// homes, so every socket opens in its own home.
TEST(ConnApi, WithDirectUdpDroppedTheGameConnectionGoesThroughTheTraversalStandin) {
  NatHomes homes("ca");
  if (!homes.Make()) GTEST_SKIP() << "cannot build the network namespaces (root needed): " << homes.failed;
  // Each router drops what its home sends straight to the other home.
  ASSERT_TRUE(NatHomes::Run("ip netns exec " + homes.prefix + "r1 iptables -A FORWARD -p udp -d 198.51.100.0/24 -j DROP"));
  ASSERT_TRUE(NatHomes::Run("ip netns exec " + homes.prefix + "r2 iptables -A FORWARD -p udp -d 192.0.2.0/24 -j DROP"));
  netprototest::Process standin({"ip", "netns", "exec", homes.prefix + "pub", "python3",
                                 std::string(OB2_SOURCE_DIR) + "/tools/netstandins/crossgate_standin.py", "--host",
                                 "203.0.113.1"});
  ASSERT_TRUE(standin.WaitFor("LISTEN http=")) << standin.seen;
  char service[48];
  NetPrintf(service, int(sizeof service), "203.0.113.1:%d", std::atoi(standin.seen.c_str() + standin.seen.find("http=") + 5));
  netlibtest::StartLayer();
  NetSockSetProbeAddresses(NatHomes::kPublic, 0);
  nettest::FakeClock clock;
  const char* home[2] = {"c1", "c2"};
  const char* names[2] = {"first", "second"};
  ClientRecord users[2] = {Record("first", 3658), Record("second", 3659)};
  users[0].address = users[0].lanAddress = NatHomes::kInside1;
  users[1].address = users[1].lanAddress = NatHomes::kInside2;
  ConnApi* api[2] = {};
  int states[2] = {};
  bool entered = true, timedOut = false, connected = false;
  std::thread t([&] {
    for (int i = 0; i < 2; ++i) {
      if (!(entered = homes.Enter(home[i]))) return;
      api[i] = ConnApiNew(users[i].gamePort, 6, nullptr, nullptr);
      ConnApiSetOption(api[i], NetFourCC("auto"), 0, 0, nullptr);
      ConnApiSetOption(api[i], NetFourCC("upnp"), 0, 0, nullptr);
      ConnApiSetOption(api[i], NetFourCC("vset"), 0, 0, nullptr);
      ConnApiSetOption(api[i], NetFourCC("peer"), 1, 0, nullptr);
      ConnApiSetOption(api[i], NetFourCC("dsrv"), 0, 0, service);
      ConnApiStart(api[i], "DA2-EN", names[i], nullptr);
      ConnApiJoin(api[i], users, 2, 21);
    }
    // The whole network library runs on the fake clock: each pass moves it
    // 5 ms, so the transports' retries go on.
    auto poll = [&] {
      clock.Advance(5);
      for (int i = 0; i < 2; ++i) {
        homes.Enter(home[i]);
        ConnApiPoll(api[i]);
        states[i] = ConnApiPeers(api[i]).clients[1 - i].game.state;
      }
    };
    poll();
    // The direct attempts toward the inside addresses go nowhere.
    for (int k = 0; k < 50; ++k) poll();
    clock.Advance(10000 - 5 * 50 - 5);
    poll();
    timedOut = states[0] == kConnConnecting && states[1] == kConnConnecting;
    clock.Advance(1);
    poll();
    timedOut = timedOut && states[0] == kConnTraversal && states[1] == kConnTraversal;
    connected = netlibtest::WaitFor([&] {
      poll();
      return states[0] == kConnConnected && states[1] == kConnConnected;
    }, 20000);
    for (int i = 0; i < 2; ++i) {
      homes.Enter(home[i]);
      ConnApiFree(api[i]);
    }
  });
  t.join();
  NetSockSetProbeAddresses(0x7F000001u, 0);
  ASSERT_TRUE(entered);
  EXPECT_TRUE(timedOut) << "state 2 after ctim, not before";
  EXPECT_TRUE(connected) << states[0] << " " << states[1] << "\n" << standin.seen;
}

// Voice on: the manager takes the process's VoIP manager (or opens its
// own), starts a voice connection to the client's address and port 6000,
// and a voice connection that never comes up goes to the traversal state
// or closes.
TEST(ConnApi, AVoiceConnectionThatNeverComesUpMovesToTraversalOrClosed) {
  for (bool crss : {true, false}) {
    nettest::FakeClock clock;
    netlibtest::StartLayer();
    const int port = nettest::FreeUdpPort();
    g_events.clear();
    ConnApi* api = ConnApiNew(port, 6, &Record_, nullptr);
    ConnApiSetOption(api, NetFourCC("auto"), 0, 0, nullptr);
    ConnApiSetOption(api, NetFourCC("upnp"), 0, 0, nullptr);
    ConnApiSetOption(api, NetFourCC("crss"), crss ? 1 : 0, 0, nullptr);
    ConnApiSetOption(api, NetFourCC("type"), 2, 0, nullptr);  // voice only
    ConnApiStart(api, "g", "me", nullptr);
    ASSERT_TRUE(ConnApiUses(api, 'v'));
    ClientRecord users[2] = {Record("me", port), Record("quiet", nettest::FreeUdpPort())};
    users[0].voicePort = users[1].voicePort = std::uint16_t(nettest::FreeUdpPort());
    ConnApiHost(api, users, 2, 3);
    ConnApiPoll(api);
    const ConnClient& c = ConnApiPeers(api).clients[1];
    ASSERT_EQ(c.voice.state, kConnConnecting);
    EXPECT_GE(c.voiceId, 0);
    EXPECT_EQ(c.voice.remotePort, 6000);
    EXPECT_EQ(c.game.state, kConnStart) << "no game connection without the game bit";
    // The VoIP manager gives up on a silent peer after its connect time.
    clock.Advance(20000);
    EXPECT_TRUE(netlibtest::WaitFor([&] {
      ConnApiPoll(api);
      return ConnApiPeers(api).clients[1].voice.state != kConnConnecting;
    }));
    // The voice events: 0 -> 1, then 1 -> 2 with the traversal service on
    // (its exchange then fails: no host is configured) or 1 -> 5 without.
    bool toTraversal = false, toClosed = false;
    for (const ConnEvent& e : g_events) {
      if (e.kind != 1) continue;
      toTraversal |= e.oldState == kConnConnecting && e.newState == kConnTraversal;
      toClosed |= e.oldState == kConnConnecting && e.newState == kConnClosed;
    }
    EXPECT_EQ(toTraversal, crss);
    EXPECT_EQ(toClosed, !crss);
    ConnApiFree(api);
  }
}

// With the tunnel on, the client gets a tunnel and the connections go to
// its tunnel identifier; once the game's traversal exchange has found the
// peer, the voice connection takes the game's learned port without an
// exchange of its own (one tunnel socket serves both kinds).
TEST(ConnApi, WithTheTunnelTheVoiceTakesThePortTheGamesTraversalLearned) {
  nettest::FakeClock clock;
  netlibtest::StartLayer();
  NetSockSetProbeAddresses(0x7F000001u, 0);
  netprototest::HttpServer service([](const netprototest::HttpServer::Request& r) {
    if (r.head.find("getPeerAddress") != std::string::npos)
      return netprototest::Ok("status=success\r\npeerIP=203.0.113.9\r\npeerPort=4000\r\n");
    return netprototest::Ok("status=ok\r\n");
  });
  const int port = nettest::FreeUdpPort();
  ConnApi* api = ConnApiNew(port, 6, nullptr, nullptr);
  char host[48];
  NetPrintf(host, int(sizeof host), "127.0.0.1:%d", service.port);
  ConnApiSetOption(api, NetFourCC("auto"), 0, 0, nullptr);
  ConnApiSetOption(api, NetFourCC("upnp"), 0, 0, nullptr);
  ConnApiSetOption(api, NetFourCC("dsrv"), 0, 0, host);
  ConnApiSetOption(api, NetFourCC("tunl"), 1, nettest::FreeUdpPort(), nullptr);
  ConnApiStart(api, "g", "me", nullptr);
  ASSERT_TRUE(ConnApiUses(api, 't'));
  ASSERT_TRUE(ConnApiUses(api, 'v'));
  ClientRecord users[2] = {Record("me", port), Record("far", nettest::FreeUdpPort())};
  users[0].voicePort = users[1].voicePort = std::uint16_t(nettest::FreeUdpPort());
  ConnApiHost(api, users, 2, 3);
  auto peer = [&]() -> const ConnClient& { return ConnApiPeers(api).clients[1]; };
  ConnApiPoll(api);
  ASSERT_EQ(peer().game.state, kConnConnecting);
  EXPECT_GE(peer().tunnelId, kTunnelFirstId) << "a tunnel identifier (1.0.0.x)";
  EXPECT_EQ(peer().voice.state, kConnConnecting);
  // Both time out: the game after ctim, the voice after the VoIP manager's
  // connect time.
  clock.Advance(20000);
  ASSERT_TRUE(netlibtest::WaitFor([&] {
    ConnApiPoll(api);
    return peer().game.state != kConnConnecting && peer().voice.state != kConnConnecting;
  }));
  // The game's exchange runs; the game tries again at the learned address,
  // and that attempt times out too (nobody is there).
  ASSERT_TRUE(netlibtest::WaitFor([&] {
    ConnApiPoll(api);
    return peer().game.remotePort == 4000;
  }));
  EXPECT_EQ(peer().record.address, 0xCB007109u);
  clock.Advance(20000);
  ASSERT_TRUE(netlibtest::WaitFor([&] {
    ConnApiPoll(api);
    return peer().voice.remotePort == 4000;
  }));
  int asked = 0;
  for (const auto& r : service.Requests()) asked += r.head.find("getPeerAddress") != std::string::npos;
  EXPECT_EQ(asked, 1) << "the voice had no exchange of its own";
  ConnApiFree(api);
}

// While one client is connected its game socket holds the game port: a
// traversal exchange for another client borrows that socket, so that the
// service's probes leave from the game port (a socket of its own could not
// be bound there).
TEST(ConnApi, ATraversalExchangeBorrowsTheConnectedGameSocket) {
  nettest::FakeClock clock;
  netlibtest::StartLayer();
  NetSockSetProbeAddresses(0x7F000001u, 0);
  const int pa = nettest::FreeUdpPort(), pb = nettest::FreeUdpPort();
  std::atomic<int> asked{0};
  const std::string block = "targetIP-1=127.0.0.1\r\ntargetPort-1=" + std::to_string(nettest::FreeUdpPort()) +
                            "\r\ntag-1=t\r\nsendCount-1=2\r\nsourcePort-1=" + std::to_string(pa) + "\r\n";
  netprototest::HttpServer service([&](const netprototest::HttpServer::Request& r) {
    if (r.head.find("getPeerAddress") == std::string::npos) return netprototest::Ok("status=ok\r\n");
    // Only the first manager's requests count (the second asks for "far" too).
    if (r.head.find("myPort=" + std::to_string(pa)) == std::string::npos) return netprototest::Ok("status=failure\r\n");
    return ++asked == 1 ? netprototest::Ok("status=probe\r\n" + block)
                        : netprototest::Ok("status=success\r\npeerIP=203.0.113.9\r\npeerPort=4000\r\n");
  });
  char host[48];
  NetPrintf(host, int(sizeof host), "127.0.0.1:%d", service.port);
  ConnApi* a = ConnApiNew(pa, 6, nullptr, nullptr);
  ConnApi* b = ConnApiNew(pb, 6, nullptr, nullptr);
  for (ConnApi* x : {a, b}) {
    ConnApiSetOption(x, NetFourCC("auto"), 0, 0, nullptr);
    ConnApiSetOption(x, NetFourCC("upnp"), 0, 0, nullptr);
    ConnApiSetOption(x, NetFourCC("vset"), 0, 0, nullptr);
    ConnApiSetOption(x, NetFourCC("peer"), 1, 0, nullptr);
    ConnApiSetOption(x, NetFourCC("dsrv"), 0, 0, host);
  }
  ConnApiStart(a, "g", "a", nullptr);
  ConnApiStart(b, "g", "b", nullptr);
  const ClientRecord users[3] = {Record("a", pa), Record("b", pb), Record("far", nettest::FreeUdpPort())};
  ConnApiHost(a, users, 3, 4);
  ConnApiJoin(b, users, 3, 4);
  auto state = [&](int i) { return int(ConnApiPeers(a).clients[i].game.state); };
  ASSERT_TRUE(netlibtest::WaitFor([&] {
    clock.Advance(5);
    ConnApiPoll(a);
    ConnApiPoll(b);
    return state(1) == kConnConnected;
  }));
  clock.Advance(10001);
  ASSERT_TRUE(netlibtest::WaitFor([&] {
    clock.Advance(5);
    ConnApiPoll(a);
    ConnApiPoll(b);
    return ConnApiPeers(a).clients[2].game.remotePort == 4000 || state(2) == kConnClosed;
  })) << state(2) << " asked " << asked.load() << " cross " << ProtoCrossState(ConnApiTraversal(a)) << " b " << ConnApiPeers(b).clients[2].game.state;
  EXPECT_EQ(asked.load(), 2) << "probed from the game socket, then asked again";
  EXPECT_EQ(ConnApiPeers(a).clients[2].record.address, 0xCB007109u);
  EXPECT_EQ(state(1), kConnConnected) << "the lender's connection is untouched";
  ConnApiFree(b);
  ConnApiFree(a);
}

}  // namespace
