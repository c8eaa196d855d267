// A host drives whole peer sessions through the exports, over loopback.
#include "peerwire/api/peerwire.h"
#include "peerwire/api/testhost.h"
#include "peerwire/comm/hpserver.h"

#include "peerwire/comm/comm.h"
#include "tools/peerwire-servers/impair.h"
#include "platform/base/threads.h"
#include "platform/net/winsock_api.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Keeps the connectors' console lines out of the test output and shows the
// last of them when the test failed. The capture ends however the test
// ends, an assertion's early return included: one left running would stop
// the next test's capture, and with it the whole run, with a fatal error.
class QuietStdout {
 public:
  QuietStdout() { ::testing::internal::CaptureStdout(); }
  ~QuietStdout() {
    const std::string out = ::testing::internal::GetCapturedStdout();
    if (::testing::Test::HasFailure())
      std::fprintf(stderr, "%s", out.substr(out.size() > 20000 ? out.size() - 20000 : 0).c_str());
  }
  QuietStdout(const QuietStdout&) = delete;
  QuietStdout& operator=(const QuietStdout&) = delete;
};

std::mutex gChatLock;
std::vector<std::string> gChats;
int OnEvent(void*, int command, void* record) {
  if (command == 0) {
    auto* m = static_cast<PeerWire::PEERWIRE_CHAT_MESSAGE*>(record);
    std::lock_guard<std::mutex> g(gChatLock);
    gChats.push_back(std::string(m->name) + ":" + m->text);
  }
  return 0;
}

TEST(PeerWireExports, NullAndUnknownHandlesDoNothing) {
  int dummy = 0;
  void* unknown = &dummy;
  for (void* h : {static_cast<void*>(nullptr), unknown}) {
    EXPECT_EQ(PeerWire::Process(h), 0);
    EXPECT_EQ(PeerWire::GetSyncDataCount(h), 0);
    EXPECT_EQ(PeerWire::CreateSync(h, 4, 1), 0);
    EXPECT_EQ(PeerWire::Destroy(h, true), 0);
    PeerWire::ProcessDesync(h);
    PeerWire::SetSessionNetworkInfoExitState(h, 0, 3);
    EXPECT_EQ(PeerWire::GetSessionNetworkInfo(h, 0).count, 0u);
    EXPECT_EQ(SSRelayServer::Destroy(h), 0);
    EXPECT_EQ(SSRelayServer::DestroyUnusedChannels(h, 0), 0);
    EXPECT_EQ(SSHolepunching::Destroy(h), 1);
  }
  void** none = nullptr;
  EXPECT_EQ(PeerWire::UpdateChannel(none, 3), 0);
}

// Connectors on loopback that find no hole-punching server and fall back to
// a relay server. Connector i sends its relay traffic to frontFor(relay port,
// i): the relay server itself, or something put before it.
struct RelayedSession {
  ~RelayedSession() {
    for (void*& p : peers)
      if (p != nullptr) PeerWire::Destroy(p, true);
    if (relay != nullptr) SSRelayServer::Destroy(relay);
  }
  void Make(const std::vector<const char*>& names, const std::function<int(int, int)>& frontFor, int relayTimeout) {
    ASSERT_EQ(SSRelayServer::Create(&relay, {0x7F000001u, 0}), 1);
    const int relayPort = BoundPort(relay);
    const int n = static_cast<int>(names.size());
    peers.assign(names.size(), nullptr);
    std::vector<int> ports(names.size());
    for (int i = 0; i < n; ++i) {
      PeerWire::PEERWIRE_CONFIG cfg{};
      cfg.channelId = 77;
      cfg.localAddress = 0x7F000001u;
      cfg.directTimeout = 300;
      cfg.relayTimeout = static_cast<std::uint32_t>(relayTimeout);
      ASSERT_EQ(PeerWire::Create(&peers[i], cfg, false), 1);
      ports[i] = BoundPort(peers[i]);
      PeerWire::SetCallbackFunc(peers[i], &OnEvent);
      PeerWire::SetRelayServerAddr(peers[i], "127.0.0.1", frontFor(relayPort, i), true);
    }
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j)
        ASSERT_EQ(PeerWire::AddPeer(peers[i], j, names[j], 0x7F000001u, ports[j], i == j), 1);
  }
  void* relay = nullptr;
  std::vector<void*> peers;
};

// Three connectors fall back to the relay server, measure, load, and run 300
// lockstep frames with identical frames on every peer; chat arrives with the
// sender's name; an exit is seen.
TEST(PeerWireExports, CompleteSessionThroughTheRelayServer) {
  QuietStdout quiet;
  RelayedSession session;
  ASSERT_NO_FATAL_FAILURE(session.Make({"ann", "ben", "cid"}, [](int relayPort, int) { return relayPort; }, 4000));
  ASSERT_NO_FATAL_FAILURE(ReachSync(session.peers, 2, 10000));
  EXPECT_EQ(PeerWire::GetSessionNetworkInfo(session.peers[0], 1).linkMode, 1u);  // relayed
  std::vector<void*>& peers = session.peers;
  constexpr int kFrames = 300;
  auto hashes = RunFrames(peers, kFrames, 8, 30);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(hashes[i].size(), static_cast<std::size_t>(kFrames)) << i;
  EXPECT_EQ(hashes[0], hashes[1]);
  EXPECT_EQ(hashes[0], hashes[2]);

  gChats.clear();
  // 0 whatever happened; the chat still goes out.
  EXPECT_EQ(PeerWire::Chat(peers[0], false, 1, "ann", "hello there"), 0);
  EXPECT_EQ(PeerWire::ReportStatsByQuery(peers[0], "select 1"), 0);
  for (int k = 0; k < 100; ++k) {
    {
      std::lock_guard<std::mutex> g(gChatLock);
      if (gChats.size() >= 2) break;
    }
    Sleep(10);
  }
  {
    std::lock_guard<std::mutex> g(gChatLock);
    EXPECT_EQ(gChats.size(), 2u);
    for (auto& c : gChats) EXPECT_EQ(c, "ann:hello there");
  }
  EXPECT_EQ(PeerWire::Destroy(peers[0], false), 1);
  peers[0] = nullptr;
  Sleep(100);
  EXPECT_EQ(PeerWire::GetSessionStateByName(peers[1], "ann"), 12);
  EXPECT_EQ(PeerWire::GetSessionNetworkInfoByName(peers[1], "ann").exitState, 2u);
  for (int i = 1; i < 3; ++i) {
    EXPECT_EQ(PeerWire::Destroy(peers[i], true), 1);
    peers[i] = nullptr;
  }
  EXPECT_EQ(SSRelayServer::DestroyUnusedChannels(session.relay, 0), 1);
  EXPECT_EQ(SSRelayServer::Destroy(session.relay), 1);
  session.relay = nullptr;
}

// Four connectors whose every datagram crosses a seeded impairment relay on
// its way to the relay server: 10 % loss, 40 ± 10 ms, one in ten held back
// 25 ms more (reordering), one in twenty sent twice. They still connect,
// measure, load and run 3000 frames that hash alike on every peer.
TEST(PeerWireExports, FourConnectorsAgreeUnderLossDelayReorderingAndDuplication) {
  QuietStdout quiet;
  impair::Settings rough;
  rough.loss = 0.10;
  rough.delayMs = 40;
  rough.jitterMs = 10;
  rough.reorder = 0.10;
  rough.reorderMs = 25;
  rough.duplicate = 0.05;
  impair::Relay impairment(rough, impair::Settings{}, 2026);
  impairment.Start();
  RelayedSession session;
  ASSERT_NO_FATAL_FAILURE(session.Make(
      {"ann", "ben", "cid", "dot"},
      [&](int relayPort, int) { return impairment.AddFront(0x7F000001u, static_cast<std::uint16_t>(relayPort)); },
      15000));
  ASSERT_NO_FATAL_FAILURE(ReachSync(session.peers, 1, 15000));
  constexpr int kFrames = 3000;
  auto hashes = RunFrames(session.peers, kFrames, 24, 30);
  for (std::size_t i = 0; i < hashes.size(); ++i) ASSERT_EQ(hashes[i].size(), static_cast<std::size_t>(kFrames)) << i;
  for (std::size_t i = 1; i < hashes.size(); ++i) EXPECT_EQ(hashes[i], hashes[0]) << i;
  const impair::Counters c = impairment.ToTarget();
  // The impairment really happened.
  EXPECT_GT(c.dropped, c.received / 20);
  EXPECT_GT(c.held, 0u);
  EXPECT_GT(c.duplicated, 0u);
  std::fprintf(stderr, "impairment: %llu datagrams, %llu dropped, %llu held back, %llu doubled\n",
               static_cast<unsigned long long>(c.received), static_cast<unsigned long long>(c.dropped),
               static_cast<unsigned long long>(c.held), static_cast<unsigned long long>(c.duplicated));
}

// The relay server's cap on relay groups comes from the environment: with
// room for two, a third endpoint gets no group.
TEST(PeerWireExports, RelayServerTakesItsCapFromTheEnvironment) {
  QuietStdout quiet;
  ::setenv("PEERWIRE_RELAY_MAX_GROUPS", "2", 1);
  void* relay = nullptr;
  ASSERT_EQ(SSRelayServer::Create(&relay, {0x7F000001u, 0}), 1);
  ::unsetenv("PEERWIRE_RELAY_MAX_GROUPS");
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  to.sin_port = htons(static_cast<std::uint16_t>(BoundPort(relay)));
  std::uint8_t keepAlive[8] = {SSPROTO_CMD_KEEP_ALIVE, 0, 0, 77, 0, 0, 0, 0};
  int clients[3];
  for (int& c : clients) {
    c = ::socket(AF_INET, SOCK_DGRAM, 0);
    ::sendto(c, keepAlive, sizeof keepAlive, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
  }
  auto* server = static_cast<SSComm*>(relay);
  for (int k = 0; k < 100 && server->RelayGroupCount() < 2; ++k) Sleep(10);
  Sleep(100);  // time for the third datagram too
  EXPECT_EQ(server->RelayGroupCount(), 2u);
  for (int c : clients) ::close(c);
  EXPECT_EQ(SSRelayServer::Destroy(relay), 1);
}

TEST(HolepunchingExports, CreateReportsAServerThatCannotListen) {
  QuietStdout quiet;
  SSHolepunching::PEERWIRE_SERVER_CONFIG cfg{0x7F000001u, 0, 0x7F000001u, 0, 1, 4};
  void* first = nullptr;
  ASSERT_EQ(SSHolepunching::Create(&first, cfg), 1);
  ASSERT_NE(first, nullptr);
  // A second main server on the first one's TCP port cannot listen.
  cfg.tcpPort = static_cast<SSHolepunchingServer*>(first)->TcpAddress().GetPort();
  void* second = nullptr;
  EXPECT_EQ(SSHolepunching::Create(&second, cfg), 0);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(SSHolepunching::Destroy(first), 1);
  EXPECT_EQ(SSHolepunching::Destroy(first), 1);  // already gone: nothing happens
}

}  // namespace
