// The socket layer: the module's selectors, virtual ports, the held
// datagram, lookups, the address and text routines, locks, memory groups
// and idle routines.
#include "engine/bridge/netlib/netsock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "engine/bridge/netlib/netlib_testing.h"
#include "engine/bridge/netlib/netsock_internal.h"

namespace {

using netlibtest::FakeClock;
using netlibtest::UdpPeer;
using netlibtest::WaitFor;

std::string Code(std::int32_t v) {
  const std::uint32_t u = std::uint32_t(v);
  return {char(u >> 24), char(u >> 16), char(u >> 8), char(u)};
}

TEST(NetSock, TheModuleOpensOnceAndAnswersItsStatusSelectors) {
  if (NetSockStatus(NetFourCC("open"), nullptr) == 0) {
    // Before the start only "open" is answered.
    EXPECT_EQ(NetSockStatus(NetFourCC("type"), nullptr), -1);
    EXPECT_EQ(NetSockStatus(NetFourCC("bbnd"), nullptr), -1);
    ASSERT_EQ(NetSockStartup(), 0);
  }
  EXPECT_EQ(NetSockStatus(NetFourCC("open"), nullptr), 1);
  EXPECT_EQ(NetSockStartup(), -1) << "a second start is refused";
  struct Row {
    std::uint32_t selector;
    std::int32_t result;
  };
  for (const Row& r : {Row{NetFourCC("bbnd"), 1}, Row{NetFourCC("type"), 4}, Row{NetFourCC("what"), -1}})
    EXPECT_EQ(NetSockStatus(r.selector, nullptr), r.result) << Code(std::int32_t(r.selector));
  EXPECT_EQ(std::uint32_t(NetSockStatus(NetFourCC("addr"), nullptr)), NetSockLocalAddress());
  NetSockSetConnectionStatus(1, 7);
  EXPECT_EQ(Code(NetSockStatus(NetFourCC("conn"), nullptr)), "+onl");
  EXPECT_EQ(NetSockStatus(NetFourCC("onln"), nullptr), 7);
  NetSockSetConnectionStatus(0, 0);
  EXPECT_EQ(Code(NetSockStatus(NetFourCC("conn"), nullptr)), "-dsc");
}

// The hardware address is the first non-loopback adapter's, as the system
// lists them under /sys/class/net.
TEST(NetSock, TheHardwareAddressIsTheFirstAdaptersAsTheSystemShowsIt) {
  netlibtest::StartLayer();
  std::uint8_t mac[6] = {};
  const int r = NetSockStatus(NetFourCC("macx"), mac);
  std::vector<std::string> known;
  if (FILE* p = ::popen("cat /sys/class/net/*/address 2>/dev/null", "r")) {
    char line[64];
    while (std::fgets(line, sizeof line, p)) known.emplace_back(line, 17);
    ::pclose(p);
  }
  if (r == -1) {
    for (const auto& k : known) EXPECT_EQ(k, "00:00:00:00:00:00") << "an adapter with an address exists";
    return;
  }
  ASSERT_EQ(r, 1);
  char text[18];
  std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
  EXPECT_NE(std::find(known.begin(), known.end(), std::string(text)), known.end()) << text;
}

int g_pushCalls = 0;
int CountCall(NetSocket*, int, void*) { return ++g_pushCalls; }

TEST(NetSock, AVirtualPortHasNoSystemSocketAndTakesPushedDatagrams) {
  netlibtest::StartLayer();
  const int port = 47000 + int(::getpid() % 1000);
  ASSERT_EQ(NetSockControl(nullptr, NetFourCC("vadd"), port, nullptr, nullptr), 0);
  NetSocket* s = NetSockOpen(2, 2, 17);
  ASSERT_NE(s, nullptr);
  // Binding another datagram socket wakes the receive thread, which posts
  // a receive on the new socket's system socket before it is made virtual.
  NetSocket* other = NetSockOpen(2, 2, 17);
  SOCKADDR loopback;
  NetAddrInit(&loopback, 0x7F000001, 0);
  ASSERT_EQ(NetSockBind(other, &loopback, sizeof loopback), 0);
  ASSERT_TRUE(WaitFor([&] {
    NetLockEnter(&s->recvLock);
    const bool posted = s->pending;
    NetLockLeave(&s->recvLock);
    return posted;
  }));
  SOCKADDR local;
  NetAddrInit(&local, 0, port);
  ASSERT_EQ(NetSockBind(s, &local, sizeof local), 0);
  EXPECT_EQ(s->os.load(), ~SOCKET(0)) << "no system socket";
  SOCKADDR bound{};
  ASSERT_EQ(NetSockInfo(s, NetFourCC("bind"), 0, &bound, sizeof bound), 0);
  EXPECT_EQ(NetAddrGetPort(&bound), port);
  EXPECT_EQ(NetAddrGetAddr(&bound), 0u);
  NetSocket* found = nullptr;
  EXPECT_EQ(NetSockInfo(nullptr, NetFourCC("bind"), port, &found, 0), 0);
  EXPECT_EQ(found, s);
  g_pushCalls = 0;
  NetSockSetCallback(s, kNetSockCallOnReceive, 0, nullptr, &CountCall);
  SOCKADDR source;
  NetAddrInit(&source, 0x0A000005, 1234);
  ASSERT_EQ(NetSockControl(s, NetFourCC("push"), 5, const_cast<char*>("hello"), &source), 0);
  EXPECT_EQ(g_pushCalls, 1) << "the routine asked for every datagram";
  char buffer[16] = {};
  SOCKADDR from{};
  int fromLength = 0;
  EXPECT_EQ(NetSockRecvFrom(s, buffer, sizeof buffer, 0, &from, &fromLength), 5);
  EXPECT_STREQ(buffer, "hello");
  EXPECT_EQ(NetAddrGetAddr(&from), 0x0A000005u);
  EXPECT_EQ(NetAddrGetPort(&from), 1234);
  EXPECT_EQ(NetSockRecvFrom(s, buffer, sizeof buffer, 0, nullptr, nullptr), -1) << "nothing held";
  NetSockClose(s);
  NetSockClose(other);
  EXPECT_EQ(NetSockControl(nullptr, NetFourCC("vdel"), port, nullptr, nullptr), 0);
}

TEST(NetSock, TheVirtualPortListHoldsThirtyTwo) {
  netlibtest::StartLayer();
  int added = 0;
  while (added < 40 && NetSockControl(nullptr, NetFourCC("vadd"), 30000 + added, nullptr, nullptr) == 0) ++added;
  EXPECT_EQ(added, 32);
  for (int i = 0; i < added; ++i) NetSockControl(nullptr, NetFourCC("vdel"), 30000 + i, nullptr, nullptr);
  EXPECT_EQ(NetSockControl(nullptr, NetFourCC("vadd"), 31000, nullptr, nullptr), 0) << "freed again";
  NetSockControl(nullptr, NetFourCC("vdel"), 31000, nullptr, nullptr);
}

TEST(NetSock, AShortReceiveTakesThePartThatFitsAndDropsTheRest) {
  netlibtest::StartLayer();
  FakeClock clock;
  NetSocket* s = NetSockOpen(2, 2, 17);
  SOCKADDR local;
  NetAddrInit(&local, 0x7F000001, 0);
  ASSERT_EQ(NetSockBind(s, &local, sizeof local), 0);
  UdpPeer peer;
  std::vector<std::uint8_t> datagram(100);
  for (int i = 0; i < 100; ++i) datagram[std::size_t(i)] = std::uint8_t(i);
  clock.Advance(777);
  peer.SendTo(std::uint16_t(netlibtest::PortOf(s)), datagram.data(), datagram.size());
  ASSERT_TRUE(WaitFor([&] { return NetSockRecvFrom(s, nullptr, 0, 0, nullptr, nullptr) == 100; }))
      << "a size of 0 tells what is held and takes nothing";
  std::uint8_t buffer[10];
  SOCKADDR from{};
  int fromLength = 0;
  EXPECT_EQ(NetSockRecvFrom(s, buffer, sizeof buffer, 0, &from, &fromLength), 10);
  EXPECT_EQ(std::vector<std::uint8_t>(buffer, buffer + 10), std::vector<std::uint8_t>(datagram.begin(), datagram.begin() + 10));
  EXPECT_EQ(fromLength, 16);
  EXPECT_EQ(NetAddrGetPort(&from), peer.port);
  std::uint8_t tick[4];
  std::memcpy(tick, reinterpret_cast<const std::uint8_t*>(&from) + 8, 4);
  EXPECT_EQ(netlibtest::Be32(tick), FakeClock::Now().load()) << "the receive tick, in network order";
  EXPECT_EQ(NetSockRecvFrom(s, buffer, sizeof buffer, 0, nullptr, nullptr), -1) << "the rest is gone";
  NetSockClose(s);
}

TEST(NetSock, DottedLookupsAreAnsweredAtOnceAndNamesOnAThread) {
  netlibtest::StartLayer();
  struct Case {
    const char* text;
    int state;
    std::uint32_t address;
  };
  const Case cases[] = {
      {"192.0.2.7", 1, 0xC0000207u}, {"10.1.2", -2, 0}, {"10.1.2.256", -2, 0},
      {"1.2.3.4.5", -2, 0},          {"1..3.4", -2, 0}, {"0.0.0.0", 1, 0},
  };
  for (const Case& c : cases) {
    NetLookup* l = NetSockLookup(c.text, 1000);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->Done(), c.state) << c.text;
    EXPECT_EQ(l->address.load(), c.address) << c.text;
    l->Free();
  }
  EXPECT_EQ(NetSockLookup("127.0.0.1", -1), nullptr) << "a negative time limit";
  NetLookup* l = NetSockLookup("localhost", 1000);
  ASSERT_NE(l, nullptr);
  ASSERT_TRUE(WaitFor([&] { return l->Done() != 0; }));
  EXPECT_EQ(l->Done(), 1);
  EXPECT_EQ(l->address.load(), 0x7F000001u);
  l->Free();
  // The caller may give its record back before the thread has finished.
  const long before = NetMemPoolCount("NetAlloc");
  for (int i = 0; i < 20; ++i) NetSockLookup("localhost", 1000)->Free();
  EXPECT_TRUE(WaitFor([&] { return NetMemPoolCount("NetAlloc") <= before; })) << "every record freed once";
}

TEST(NetSock, AddressAndPortTextsGiveTheirBits) {
  struct Case {
    const char* text;
    bool second;
    int bits;
    std::uint32_t address;
    int port, port2;
  };
  const Case cases[] = {
      {"10.0.0.1:5000:6000", true, 7, 0x0A000001u, 5000, 6000},
      {":80", true, 2, 0, 80, 0},
      {"10.0.0.1", true, 1, 0x0A000001u, 0, 0},
      {"  10.0.0.1:80", false, 3, 0x0A000001u, 80, 0},
      {"10.0.0.1:80:90", false, 3, 0x0A000001u, 80, 0},
      {"10.0.0:80", true, 2, 0, 80, 0},
      {"10.0.0.1:99999", true, 1, 0x0A000001u, 0, 0},
      {"host:80", true, 0, 0, 0, 0},
      {"", true, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    std::uint32_t a = 0;
    int p = 0, p2 = 0;
    EXPECT_EQ(NetAddrPortParse(c.text, &a, &p, c.second ? &p2 : nullptr), c.bits) << c.text;
    EXPECT_EQ(a, c.address) << c.text;
    EXPECT_EQ(p, c.port) << c.text;
    EXPECT_EQ(p2, c.port2) << c.text;
  }
  SOCKADDR sa;
  EXPECT_EQ(NetSockAddrParse(&sa, "192.0.2.1:258"), 3);
  const auto* b = reinterpret_cast<const std::uint8_t*>(&sa);
  EXPECT_EQ(std::vector<int>(b, b + 8), (std::vector<int>{2, 0, 1, 2, 192, 0, 2, 1}));
}

TEST(NetSock, DottedTextsBothWays) {
  EXPECT_EQ(NetInetParse("255.255.255.255"), 0xFFFFFFFFu);
  EXPECT_EQ(NetInetParse("1.2.3.4 "), 0u);
  EXPECT_EQ(NetInetParse("1.2.3.-4"), 0u);
  EXPECT_STREQ(NetInetText(0xC0A80102), "192.168.1.2");
  SOCKADDR a;
  NetAddrInit(&a, 0x7F000001, 80);
  char buffer[16];
  EXPECT_EQ(NetAddrToText(&a, buffer, 0), nullptr);
  std::strcpy(buffer, "x");
  EXPECT_EQ(NetAddrToText(&a, buffer, 15), nullptr);
  EXPECT_STREQ(buffer, "") << "too small: an empty text";
  EXPECT_STREQ(NetAddrToText(&a, buffer, 16), "127.0.0.1");
  EXPECT_EQ(NetAddrFromText(&a, "10.9.8.7"), 0);
  EXPECT_EQ(NetAddrGetAddr(&a), 0x0A090807u);
  EXPECT_EQ(NetAddrFromText(&a, "10.9.8"), -1);
  EXPECT_EQ(NetAddrGetAddr(&a), 0u) << "cleared";
  EXPECT_EQ(NetAddrGetPort(&a), 80) << "the port stays";
  alignas(4) std::uint8_t words[8] = {0x12, 0x34, 0x56, 0x78, 0, 0, 0, 0};
  char hex[64];
  EXPECT_EQ(NetAddrHexText(hex, words), 1);
  std::uint32_t v;
  std::memcpy(&v, words, 4);
  char expected[16];
  std::snprintf(expected, sizeof expected, "$%08x", NetSwap32(v));
  EXPECT_STREQ(hex, expected);
  EXPECT_EQ(NetAddrHexText(hex, words + 1), 0) << "not aligned";
  EXPECT_EQ(NetAddrHexText(hex, nullptr), 0);
  EXPECT_EQ(NetSwap16(0x1234), 0x3412);
}

TEST(NetSock, AddressesCompareByFamilyThenPortAndAddress) {
  SOCKADDR a, b;
  NetAddrInit(&a, 0x0A000001, 80);
  NetAddrInit(&b, 0x0A000001, 80);
  reinterpret_cast<std::uint8_t*>(&b)[9] = 5;  // beyond the six bytes that count
  EXPECT_EQ(NetAddrCompare(&a, &b), 0);
  NetAddrInit(&b, 0x0A000001, 81);
  EXPECT_LT(NetAddrCompare(&a, &b), 0);
  NetAddrInit(&b, 0x09000001, 80);
  EXPECT_GT(NetAddrCompare(&a, &b), 0);
  reinterpret_cast<std::uint8_t*>(&b)[0] = 3;
  EXPECT_LT(NetAddrCompare(&a, &b), 0) << "the family first";
}

TEST(NetSock, TextRoutinesStayInsideTheirBuffers) {
  char small[6];
  EXPECT_EQ(NetPrintf(small, sizeof small, "%d-%s", 1234, "abc"), 5);
  EXPECT_STREQ(small, "1234-");
  EXPECT_STREQ(NetStrCopy(small, "abcdefgh", sizeof small), "abcde");
  EXPECT_EQ(NetStrCopyN(small, sizeof small, "abcdefgh", 3), 3);
  EXPECT_STREQ(small, "abc");
  EXPECT_EQ(NetStrAppend(small, sizeof small, "xyz"), 5);
  EXPECT_STREQ(small, "abcxy");
  std::memset(small, 'z', sizeof small);  // no terminator at all
  EXPECT_EQ(NetStrAppend(small, sizeof small, "q"), 5);
  EXPECT_EQ(small[5], '\0');
  EXPECT_EQ(NetStrICmp("GmUtil", "gmutil"), 0);
  EXPECT_LT(NetStrICmp("abc", "abd"), 0);
  EXPECT_EQ(NetStrNICmp("TCP:x", "tcp:y", 4), 0);
  EXPECT_NE(NetStrNICmp("TCP:x", "tcp:y", 5), 0);
  const char* hay = "one UDP:two";
  EXPECT_EQ(NetStrIStr(hay, "udp"), hay + 4);
  EXPECT_EQ(NetStrIStr(hay, "tcp"), nullptr);
}

TEST(NetSock, PollWaitsItsTimeAndLooksAtEightSocketsAtMost) {
  netlibtest::StartLayer();
  std::vector<NetSocket*> sockets;
  for (int i = 0; i < 9; ++i) {
    NetSocket* s = NetSockOpen(2, 1, 6);  // stream sockets: the receive thread leaves them alone
    SOCKADDR local;
    NetAddrInit(&local, 0x7F000001, 0);
    NetSockBind(s, &local, sizeof local);
    NetSockListen(s, 1);
    sockets.push_back(s);
  }
  sockets.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(NetSockControl(nullptr, NetFourCC("poll"), 1500, sockets.data(), nullptr), 0);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(1500));
  EXPECT_LT(waited, std::chrono::seconds(30));
  // The ninth becomes readable (a connection waits); poll does not see it.
  NetSocket* client = NetSockOpen(2, 1, 6);
  SOCKADDR to;
  NetAddrInit(&to, 0x7F000001, netlibtest::PortOf(sockets[8]));
  NetSockConnect(client, &to, sizeof to);
  EXPECT_EQ(NetSockControl(nullptr, NetFourCC("poll"), 50, sockets.data(), nullptr), 0);
  NetSocket* ninthFirst[] = {sockets[8], sockets[8], nullptr};
  EXPECT_EQ(NetSockControl(nullptr, NetFourCC("poll"), 1000, ninthFirst, nullptr), 1) << "once, not twice";
  for (NetSocket* s : sockets)
    if (s) NetSockClose(s);
  NetSockClose(client);
}

TEST(NetSock, TheNameAndMapTablesTakeThirtyTwoEntriesAtMost) {
  netlibtest::StartLayer();
  netsock::Module* m = netsock::g_module;
  std::vector<char> names(40 * 104);
  for (int i = 0; i < 40; ++i) std::snprintf(&names[std::size_t(i) * 104], 104, "name %d", i);
  const std::uint16_t ports[2] = {m->virtualPorts[0], m->virtualPorts[1]};
  ASSERT_EQ(NetSockControl(nullptr, NetFourCC("xnam"), 40, names.data(), nullptr), 0);
  EXPECT_STREQ(m->names[31], "name 31");
  EXPECT_EQ(m->lastCopied, 32);
  EXPECT_EQ(m->virtualPorts[0], ports[0]) << "nothing written past the table";
  EXPECT_EQ(m->virtualPorts[1], ports[1]);
  // Translation: 10.0.0.0/8 on any port to 192.0.2.1:99, the rest unchanged.
  netsock::MapEntry map[2] = {{0x0A000000u, 0xFF000000u, 0xC0000201u, 0, 99}, {}};
  ASSERT_EQ(NetSockControl(nullptr, NetFourCC("xmap"), 2, map, nullptr), 0);
  struct Case {
    std::uint32_t address;
    int port;
    std::uint32_t outAddress;
    int outPort;
  };
  for (const Case& c : {Case{0x0A010203u, 80, 0xC0000201u, 99}, Case{0x0B010203u, 80, 0x0B010203u, 80}}) {
    SOCKADDR in, out;
    NetAddrInit(&in, c.address, c.port);
    ASSERT_EQ(NetSockControl(nullptr, NetFourCC("madr"), 0, &in, &out), 0);
    EXPECT_EQ(NetAddrGetAddr(&out), c.outAddress);
    EXPECT_EQ(NetAddrGetPort(&out), c.outPort);
  }
  NetSockControl(nullptr, NetFourCC("xmap"), 0, map, nullptr);
}

TEST(NetSock, TheSendHookSeesEverySendFirst) {
  netlibtest::StartLayer();
  NetSocket* s = NetSockOpen(2, 2, 17);
  UdpPeer peer;
  SOCKADDR to;
  NetAddrInit(&to, 0x7F000001, peer.port);
  {
    netlibtest::SendWatch watch;
    watch.drop = [](const std::vector<std::uint8_t>& d) { return d.size() == 3; };
    EXPECT_EQ(NetSockSendTo(s, "abc", 3, 0, &to, sizeof to), 3) << "the hook's result";
    EXPECT_EQ(NetSockSendTo(s, "abcd", 4, 0, &to, sizeof to), 4);
    ASSERT_EQ(watch.sent.size(), 2u);
    EXPECT_EQ(watch.sent[0].port, peer.port);
  }
  const UdpPeer::Got g = peer.Receive(2000);
  EXPECT_EQ(g.bytes.size(), 4u) << "only what the hook let through arrived";
  NetSockClose(s);
}

TEST(NetSock, AClosedSocketRefusesSendsReceivesAndQuestions) {
  netlibtest::StartLayer();
  netsock::Module* m = netsock::g_module;
  // The idle thread frees closed records; it must not while this test looks.
  NetLockEnter(&m->idleLock);
  NetSocket* s = NetSockOpen(2, 2, 17);
  NetSockClose(s);
  char buffer[4];
  SOCKADDR to;
  NetAddrInit(&to, 0x7F000001, 9);
  EXPECT_EQ(NetSockSendTo(s, "x", 1, 0, &to, sizeof to), -11);
  EXPECT_EQ(NetSockRecvFrom(s, buffer, 4, 0, nullptr, nullptr), -11);
  SOCKADDR a;
  EXPECT_EQ(NetSockInfo(s, NetFourCC("bind"), 0, &a, sizeof a), -7);
  NetLockLeave(&m->idleLock);
}

TEST(NetSock, TheErrorMapTable) {
  struct Case {
    int error, result;
  };
  const Case cases[] = {{997, 0},   {10035, 0},  {10054, 0},  {10051, -5}, {10065, -5}, {10057, -2},
                        {10061, -6}, {10022, -11}, {10048, -7}, {10060, -7}, {1, -7}};
  for (const Case& c : cases) EXPECT_EQ(netsock::MapErrorCode(c.error), c.result) << c.error;
}

TEST(NetSock, StreamStatusAndAccept) {
  netlibtest::StartLayer();
  NetSocket* listener = NetSockOpen(2, 1, 6);
  SOCKADDR local;
  NetAddrInit(&local, 0x7F000001, 0);
  ASSERT_EQ(NetSockBind(listener, &local, sizeof local), 0);
  ASSERT_EQ(NetSockListen(listener, 5), 0);
  NetSocket* client = NetSockOpen(2, 1, 6);
  SOCKADDR to;
  NetAddrInit(&to, 0x7F000001, netlibtest::PortOf(listener));
  EXPECT_EQ(NetSockConnect(client, &to, sizeof to), 0) << "in progress counts as 0";
  EXPECT_TRUE(WaitFor([&] { return NetSockInfo(client, NetFourCC("stat"), 0, nullptr, 0) == 1; }));
  SOCKADDR from{};
  int length = 8;
  EXPECT_EQ(NetSockAccept(listener, &from, &length), nullptr) << "an address needs 16 bytes";
  length = sizeof from;
  NetSocket* accepted = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (accepted = NetSockAccept(listener, &from, &length)) != nullptr; }));
  EXPECT_EQ(NetAddrGetPort(&from), netlibtest::PortOf(client));
  EXPECT_EQ(NetSockSendTo(accepted, "hi", 2, 0, nullptr, 0), 2);
  char buffer[8] = {};
  SOCKADDR source{};
  int n = 0;
  ASSERT_TRUE(WaitFor([&] { return (n = NetSockRecvFrom(client, buffer, 8, 0, &source, nullptr)) != 0; }));
  EXPECT_EQ(n, 2);
  NetSockClose(accepted);
  ASSERT_TRUE(WaitFor([&] { return (n = NetSockRecvFrom(client, buffer, 8, 0, nullptr, nullptr)) != 0; }));
  EXPECT_EQ(n, -1) << "the peer closed";
  // A connection nobody takes ends in a failed status.
  NetSocket* refused = NetSockOpen(2, 1, 6);
  NetAddrInit(&to, 0x7F000001, netlibtest::PortOf(listener));
  NetSockClose(listener);
  NetSockConnect(refused, &to, sizeof to);
  EXPECT_TRUE(WaitFor([&] {
    NetSockInfo(refused, NetFourCC("stat"), 0, nullptr, 0);
    return refused->status.load() == -1;
  }));
  EXPECT_EQ(NetSockInfo(refused, NetFourCC("stat"), 0, nullptr, 0), 0);
  NetSockClose(refused);
  NetSockClose(client);
}

TEST(NetSock, MemoryGroupsIgnoreTheirDeepestPushesAndThosePops) {
  const std::int32_t base = NetMemGroupCurrent();
  for (int g = 1; g <= 18; ++g) NetMemGroupPush(g);  // 16 kept, 2 ignored
  EXPECT_EQ(NetMemGroupCurrent(), 16);
  NetMemGroupPop();
  NetMemGroupPop();
  EXPECT_EQ(NetMemGroupCurrent(), 16) << "the pops of the ignored pushes pop nothing";
  NetMemGroupPop();
  EXPECT_EQ(NetMemGroupCurrent(), 15);
  for (int g = 1; g <= 15; ++g) NetMemGroupPop();
  EXPECT_EQ(NetMemGroupCurrent(), base);
  const long before = NetMemPoolCount("NetAlloc");
  const std::uint32_t lobby = NetFourCC("lbby");
  NetMemSetLobbyTags(&lobby, 1);
  void* a = NetMemAlloc(10, lobby, 0);
  void* b = NetMemAlloc(10, NetFourCC("cudp"), 0);
  EXPECT_EQ(NetMemPoolCount("LobbyAlloc"), 1);
  EXPECT_EQ(NetMemPoolCount("NetAlloc"), before + 1);
  NetMemFree(a, lobby);
  NetMemFree(b, NetFourCC("cudp"));
  EXPECT_EQ(NetMemPoolCount("LobbyAlloc"), 0);
  EXPECT_EQ(NetMemPoolCount("NetAlloc"), before);
  NetMemSetLobbyTags(nullptr, 0);
}

TEST(NetSock, ALockIsRecursiveForItsOwnerAndOnlyTriedByOthers) {
  NetLock lock;
  NetLockInit(&lock, "test");
  NetLockEnter(&lock);
  EXPECT_EQ(NetLockTry(&lock), 1) << "the owner again";
  int other = -1;
  std::thread([&] { other = NetLockTry(&lock); }).join();
  EXPECT_EQ(other, 0);
  NetLockLeave(&lock);
  std::thread([&] { other = NetLockTry(&lock); }).join();
  EXPECT_EQ(other, 0) << "still held once";
  NetLockLeave(&lock);
  std::thread([&] {
    other = NetLockTry(&lock);
    if (other) NetLockLeave(&lock);
  }).join();
  EXPECT_EQ(other, 1);
  NetLockDestroy(&lock);
}

int g_idleCalls = 0;
void Idle(void*, std::uint32_t) { ++g_idleCalls; }
void Spare(void*, std::uint32_t) {}
int g_periodic = 0;
int Periodic(NetSocket*, int, void*) { return ++g_periodic; }

TEST(NetSock, IdleRoutinesAndPeriodicCallsFollowTheTick) {
  netlibtest::StartLayer();
  FakeClock clock;
  ASSERT_EQ(NetSockAddIdle(&Idle, nullptr), 0);
  EXPECT_EQ(NetSockAddIdle(&Idle, nullptr), -1) << "already there";
  int added = 0;
  for (std::intptr_t i = 1; NetSockAddIdle(&Spare, reinterpret_cast<void*>(i)) == 0; ++i) ++added;
  EXPECT_EQ(added + 2, 32) << "the release routine, Idle and the spares fill 32 places";
  for (std::intptr_t i = 1; i <= added; ++i) EXPECT_EQ(NetSockRemoveIdle(&Spare, reinterpret_cast<void*>(i)), 0);
  EXPECT_EQ(NetSockRemoveIdle(&Spare, nullptr), -1);
  // The idle thread runs them too; hold its lock so that only these runs count.
  NetLockEnter(&netsock::g_module->idleLock);
  g_idleCalls = 0;
  clock.Advance(10);
  NetSockRunIdle();
  clock.Advance(4);
  NetSockRunIdle();
  EXPECT_EQ(g_idleCalls, 1) << "at most once per 5 ms";
  clock.Advance(1);
  NetSockRunIdle();
  EXPECT_EQ(g_idleCalls, 2);
  NetSocket* s = NetSockOpen(2, 2, 17);
  NetSockSetCallback(s, 0, 100, nullptr, &Periodic);
  g_periodic = 0;
  clock.Advance(100);
  NetSockRunIdle();
  EXPECT_EQ(g_periodic, 0) << "a period must be exceeded";
  clock.Advance(6);
  NetSockRunIdle();
  EXPECT_EQ(g_periodic, 1);
  clock.Advance(50);
  NetSockRunIdle();
  EXPECT_EQ(g_periodic, 1);
  NetLockLeave(&netsock::g_module->idleLock);
  NetSockRemoveIdle(&Idle, nullptr);
  NetSockClose(s);
}

}  // namespace

// A raw send takes the time-to-live from the caller's IPv4 header and
// leaves the rest of that header to the system: a plain raw ICMP socket of
// the system sees the echo request arrive on loopback with that TTL and
// the caller's ICMP bytes after the system's header.
TEST(NetSockRaw, TheCallersTimeToLiveReachesTheWire) {
  if (::geteuid() != 0) GTEST_SKIP() << "raw sockets need root";
  netlibtest::StartLayer();
  const int watch = ::socket(AF_INET, SOCK_RAW, IPPROTO_ICMP);
  ASSERT_GE(watch, 0);
  NetSocket* s = NetSockOpen(2, 3, 1);
  ASSERT_NE(s, nullptr);
  const std::uint16_t id = std::uint16_t(::getpid() ^ 0x5A5A);
  for (int ttl : {7, 33}) {
    std::uint8_t packet[20 + 16] = {};
    packet[0] = 0x45;  // version 4, five words of header
    packet[8] = std::uint8_t(ttl);
    packet[9] = 1;
    std::uint8_t* icmp = packet + 20;
    icmp[0] = 8;  // echo request
    icmp[4] = std::uint8_t(id >> 8), icmp[5] = std::uint8_t(id);
    icmp[7] = std::uint8_t(ttl);
    std::memcpy(icmp + 8, "ttl-test", 8);
    std::uint32_t sum = 0;
    for (int i = 0; i < 16; i += 2) sum += std::uint32_t(icmp[i] << 8 | icmp[i + 1]);
    while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
    icmp[2] = std::uint8_t(~sum >> 8), icmp[3] = std::uint8_t(~sum);
    SOCKADDR to;
    NetAddrInit(&to, 0x7F000001, 0);
    ASSERT_EQ(NetSockSendTo(s, packet, int(sizeof packet), 0, &to, int(sizeof to)), 16) << "the header is stripped";
    bool seen = false;
    for (int tries = 0; tries < 50 && !seen; ++tries) {
      pollfd p{watch, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      std::uint8_t in[256];
      const ssize_t n = ::recv(watch, in, sizeof in, 0);
      if (n < 20 + 16) continue;
      const int header = (in[0] & 0x0F) * 4;
      const std::uint8_t* got = in + header;
      if (got[0] != 8 || (got[4] << 8 | got[5]) != id || got[7] != ttl) continue;
      seen = true;
      EXPECT_EQ(in[8], ttl);
      EXPECT_EQ(std::memcmp(got + 8, "ttl-test", 8), 0);
    }
    EXPECT_TRUE(seen) << ttl;
  }
  EXPECT_EQ(NetSockSendTo(s, "short", 5, 0, nullptr, 0), -11) << "shorter than an IPv4 header";
  NetSockClose(s);
  ::close(watch);
}
