// The traversal client: the service's answers (scripted), probes seen by a
// plain UDP socket, the status report, two clients meeting through the
// stand-in service on 127.0.0.1, and two homes behind masquerading routers
// in network namespaces.
#include "engine/bridge/netproto/protocross.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <thread>

#include "engine/bridge/netlib/netlib_testing.h"
#include "platform/testing/netservers.h"
#include "platform/testing/nathomes.h"

#ifndef OB2_SOURCE_DIR
#define OB2_SOURCE_DIR "."
#endif

namespace {

using netlibtest::UdpPeer;
using netlibtest::WaitFor;
using netprototest::HttpServer;
using netprototest::Ok;

const std::string kStandin = std::string(OB2_SOURCE_DIR) + "/tools/netstandins/crossgate_standin.py";

int Finish(ProtoCross* c, std::uint32_t* address, int* port) {
  int r = 0;
  WaitFor([&] {
    ProtoCrossPoll(c);
    r = ProtoCrossComplete(c, address, port);
    return r != 0;
  });
  return r;
}

struct CrossTest : ::testing::Test {
  void SetUp() override {
    netlibtest::StartLayer();
    NetSockSetProbeAddresses(0x7F000001u, 0);  // this machine's address is 127.0.0.1
  }
  void TearDown() override { NetSockSetProbeAddresses(0xC0000201u, 0); }
};

TEST_F(CrossTest, AnswersTheClientReadsAsSuccessOrFailure) {
  struct Case {
    const char* what;
    std::string body;
    int result;
    std::uint32_t address;
    int port;
  } cases[] = {
      {"success", "status=success\r\npeerIP=203.0.113.9\r\npeerPort=4000\r\n", 1, 0xCB007109u, 4000},
      {"success without peerPort", "status=success\r\npeerIP=203.0.113.9\r\n", -1, 0, 0},
      {"success with address 0", "status=success\r\npeerIP=0.0.0.0\r\npeerPort=4000\r\n", -1, 0, 0},
      {"an address longer than 31 characters", "status=success\r\npeerIP=203.0.113.9" + std::string(30, '0') +
                                                   "\r\npeerPort=4000\r\n", -1, 0, 0},
      {"a long status, matched by its start", "status=success" + std::string(40, 'x') +
                                                  "\r\npeerIP=203.0.113.9\r\npeerPort=4000\r\n", 1, 0xCB007109u, 4000},
      {"failure", "status=failure\r\n", -1, 0, 0},
      {"an unknown status", "status=maybe\r\npeerIP=203.0.113.9\r\npeerPort=4000\r\n", -1, 0, 0},
      {"no status first", "peerIP=203.0.113.9\r\nstatus=success\r\npeerPort=4000\r\n", -1, 0, 0},
  };
  for (const Case& k : cases) {
    HttpServer server([&](const HttpServer::Request&) { return Ok(k.body); });
    ProtoCross* c = ProtoCrossOpen("127.0.0.1", server.port, "DA2-EN", "");
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(ProtoCrossRequest(c, 3658, "0000abcd-00001234-00000007"), 0);
    EXPECT_EQ(ProtoCrossGetInfo(c, NetFourCC("idle")), 0);
    std::uint32_t address = 0;
    int port = 0;
    EXPECT_EQ(Finish(c, &address, &port), k.result) << k.what;
    EXPECT_EQ(address, k.address) << k.what;
    EXPECT_EQ(port, k.port) << k.what;
    EXPECT_EQ(ProtoCrossGetInfo(c, NetFourCC("idle")), 1) << k.what;
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u) << k.what;
    EXPECT_EQ(requests[0].head.rfind("GET /getPeerAddress?myIP=127.0.0.1&myPort=3658&version=1.0 HTTP/1.1\r\n", 0), 0u);
    EXPECT_NE(requests[0].head.find("\r\nCookie: sessionID=0000abcd-00001234-00000007\r\n\r\n"), std::string::npos);
    ProtoCrossClose(c);
  }
}

// Probe blocks: the usable ones in order, each count of datagrams to the
// named address, then the request again.
TEST_F(CrossTest, ProbeBlocks) {
  UdpPeer target;
  netlibtest::StartLayer();
  NetSocket* game = NetSockOpen(2, 2, 17);
  SOCKADDR any;
  NetAddrInit(&any, 0, 0);
  ASSERT_EQ(NetSockBind(game, &any, sizeof any), 0);
  const int gamePort = netlibtest::PortOf(game);
  const std::string to = "127.0.0.1", tp = std::to_string(target.port), gp = std::to_string(gamePort);
  struct Case {
    const char* what;
    std::string blocks;
    std::vector<int> counts;  // datagrams of each block, as received
    bool fromGame;
  } cases[] = {
      {"three sends from the game socket",
       "targetIP-1=" + to + "\r\ntargetPort-1=" + tp + "\r\ntag-1=t1\r\nsendCount-1=3\r\nsourcePort-1=" + gp + "\r\n",
       {3}, true},
      {"a count of 1 ends the list", "targetIP-2=" + to + "\r\ntargetPort-2=" + tp +
                                         "\r\ntag-2=t2\r\nsendCount-2=1\r\n\r\ntargetIP-3=" + to + "\r\ntargetPort-3=" +
                                         tp + "\r\ntag-3=t3\r\nsendCount-3=2\r\n",
       {}, false},
      {"a count of 32 is not usable",
       "targetIP-1=" + to + "\r\ntargetPort-1=" + tp + "\r\ntag-1=t\r\nsendCount-1=32\r\n", {}, false},
      {"mixed digits in one block",
       "targetIP-1=" + to + "\r\ntargetPort-2=" + tp + "\r\ntag-1=t\r\nsendCount-1=3\r\n", {}, false},
      {"two usable blocks from new sockets", "targetIP-1=" + to + "\r\ntargetPort-1=" + tp +
                                                 "\r\ntag-1=a\r\nsendCount-1=2\r\n\r\ntargetIP-2=" + to +
                                                 "\r\ntargetPort-2=" + tp + "\r\ntag-2=b\r\nsendCount-2=31\r\n",
       {2, 31}, false},
  };
  for (const Case& k : cases) {
    int asked = 0;
    HttpServer server([&](const HttpServer::Request&) {
      return ++asked == 1 ? Ok("status=probe\r\n" + k.blocks) : Ok("status=failure\r\n");
    });
    ProtoCross* c = ProtoCrossOpen("127.0.0.1", server.port, "DA2-EN", "");
    const int firstFree = ProtoCrossNextProbePort(c);
    ASSERT_EQ(ProtoCrossRequestOnSocket(c, game, "s"), 0);
    EXPECT_EQ(Finish(c, nullptr, nullptr), -1) << k.what;
    EXPECT_EQ(asked, 2) << k.what;  // asked again after the probes
    int total = 0;
    for (int n : k.counts) total += n;
    std::vector<UdpPeer::Got> got;
    for (int i = 0; i < total; ++i) got.push_back(target.Receive(2000));
    EXPECT_TRUE(target.Receive(50).bytes.empty()) << k.what;
    int at = 0;
    for (std::size_t b = 0; b < k.counts.size(); ++b)
      for (int i = 0; i < k.counts[b]; ++i, ++at) {
        const std::string text(got[std::size_t(at)].bytes.begin(), got[std::size_t(at)].bytes.end());
        const int from = got[std::size_t(at)].from;
        EXPECT_EQ(from, k.fromGame ? gamePort : firstFree + 2 * int(b)) << k.what;
        const std::string tag = k.fromGame ? "t1" : b == 0 ? "a" : "b";
        EXPECT_EQ(text, "sourceIP=127.0.0.1\r\nsourcePort=" + std::to_string(from) + "\r\ntag=" + tag +
                            "\r\nsendCount=" + std::to_string(i) + "\r\n" + std::string(1, '\0'))
            << k.what;
      }
    ProtoCrossClose(c);
    // The game socket was taken over, never closed.
    EXPECT_EQ(netlibtest::PortOf(game), gamePort) << k.what;
  }
  NetSockClose(game);
}

TEST_F(CrossTest, EmptyHostSendsNothing) {
  ProtoCross* c = ProtoCrossOpen("", 3658, "DA2-EN", "");
  ASSERT_EQ(ProtoCrossRequest(c, 3658, "s"), 0);
  EXPECT_EQ(ProtoCrossState(c), kCrossFailed);
  EXPECT_EQ(ProtoCrossComplete(c, nullptr, nullptr), -1);
  ProtoCrossClose(c);
}

TEST_F(CrossTest, StatusReport) {
  HttpServer server([](const HttpServer::Request& r) {
    if (r.head.find("/getPeerAddress") != std::string::npos)
      return Ok("status=success\r\npeerIP=203.0.113.9\r\npeerPort=4000\r\n");
    return Ok("status=ok\r\n");
  });
  ProtoCross* c = ProtoCrossOpen("127.0.0.1", server.port, "DA2-EN", "");
  ASSERT_EQ(ProtoCrossRequest(c, 3658, "pair"), 0);
  ASSERT_EQ(Finish(c, nullptr, nullptr), 1);
  EXPECT_EQ(ProtoCrossReport(c, 2, 0), -1);
  ASSERT_EQ(ProtoCrossReport(c, 0, 40), 0);
  EXPECT_EQ(Finish(c, nullptr, nullptr), 1);
  ASSERT_EQ(ProtoCrossReport(c, 1, -1), 0);
  EXPECT_EQ(Finish(c, nullptr, nullptr), 1);
  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[1].head.rfind("POST /connectionStatus HTTP/1.1\r\n", 0), 0u);
  EXPECT_NE(requests[1].head.find("Cookie: sessionID=pair\r\nContent-Type: application/x-www-form-urlencoded\r\n\r\n"),
            std::string::npos);
  EXPECT_EQ(requests[1].body, "myIP=127.0.0.1&myPort=4000&version=1.0&status=connected&gameFeatureID=DA2-EN\n&latency=40");
  EXPECT_EQ(requests[2].body, "myIP=127.0.0.1&myPort=4000&version=1.0&status=failed&gameFeatureID=DA2-EN\n");
  ProtoCrossClose(c);
}

// Two clients of one session find each other through the stand-in.
TEST_F(CrossTest, TwoClientsMeetThroughTheStandinOnLoopback) {
  netprototest::Process standin({"python3", kStandin, "--host", "127.0.0.1"});
  ASSERT_TRUE(standin.WaitFor("LISTEN http=")) << standin.seen;
  const int port = std::atoi(standin.seen.c_str() + standin.seen.find("http=") + 5);
  NetSocket* game[2];
  ProtoCross* c[2];
  for (int i = 0; i < 2; ++i) {
    game[i] = NetSockOpen(2, 2, 17);
    SOCKADDR any;
    NetAddrInit(&any, 0, 0);
    ASSERT_EQ(NetSockBind(game[i], &any, sizeof any), 0);
    c[i] = ProtoCrossOpen("127.0.0.1", port, "DA2-EN", "");
    ASSERT_EQ(ProtoCrossRequestOnSocket(c[i], game[i], "loopback-pair"), 0);
  }
  int result[2] = {0, 0};
  std::uint32_t address[2] = {};
  int peerPort[2] = {};
  ASSERT_TRUE(WaitFor([&] {
    for (int i = 0; i < 2; ++i) {
      ProtoCrossPoll(c[i]);
      if (result[i] == 0) result[i] = ProtoCrossComplete(c[i], &address[i], &peerPort[i]);
    }
    return result[0] != 0 && result[1] != 0;
  }, 20000));
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(result[i], 1) << i;
    EXPECT_EQ(address[i], 0x7F000001u) << i;
    EXPECT_EQ(peerPort[i], netlibtest::PortOf(game[1 - i])) << i;
  }
  for (int i = 0; i < 2; ++i) {
    ProtoCrossClose(c[i]);
    NetSockClose(game[i]);
  }
}

// Two homes behind masquerading routers: the stand-in on the public side
// sees each client's probes arrive from its router's outside address, and
// each client learns the other's outside address and port, not the inside
// ones. One thread moves between the homes, so the layer is never used from
// two threads at once and every socket opens in its home.
TEST_F(CrossTest, TwoHomesBehindMasqueradingRoutersLearnEachOthersOutsideAddress) {
  if (::geteuid() != 0) GTEST_SKIP() << "network namespaces need root";
  NatHomes homes("xg");
  if (!homes.Make()) GTEST_SKIP() << "cannot build the namespaces: " << homes.failed;
  netprototest::Process standin(
      {"ip", "netns", "exec", homes.prefix + "pub", "python3", kStandin, "--host", "203.0.113.1"});
  ASSERT_TRUE(standin.WaitFor("LISTEN http=")) << standin.seen;
  const int port = std::atoi(standin.seen.c_str() + standin.seen.find("http=") + 5);
  // The layer finds this machine's address by the route to the probe address.
  NetSockSetProbeAddresses(NatHomes::kPublic, 0);
  const char* home[2] = {"c1", "c2"};
  const std::uint32_t outside[2] = {NatHomes::kOutside1, NatHomes::kOutside2};
  int result[2] = {0, 0};
  std::uint32_t address[2] = {};
  int peerPort[2] = {};
  int gamePort[2] = {};
  bool entered = true, done = false;
  std::thread t([&] {
    NetSocket* game[2] = {};
    ProtoCross* c[2] = {};
    for (int i = 0; i < 2; ++i) {
      if (!(entered = homes.Enter(home[i]))) return;
      game[i] = NetSockOpen(2, 2, 17);
      SOCKADDR any;
      NetAddrInit(&any, 0, 0);
      NetSockBind(game[i], &any, sizeof any);
      gamePort[i] = netlibtest::PortOf(game[i]);
      c[i] = ProtoCrossOpen("203.0.113.1", port, "DA2-EN", "");
      ProtoCrossRequestOnSocket(c[i], game[i], "two-homes");
    }
    done = WaitFor([&] {
      for (int i = 0; i < 2; ++i) {
        homes.Enter(home[i]);
        ProtoCrossPoll(c[i]);
        if (result[i] == 0) result[i] = ProtoCrossComplete(c[i], &address[i], &peerPort[i]);
      }
      return result[0] != 0 && result[1] != 0;
    }, 20000);
    for (int i = 0; i < 2; ++i) {
      ProtoCrossClose(c[i]);
      NetSockClose(game[i]);
    }
  });
  t.join();
  NetSockSetProbeAddresses(0x7F000001u, 0);
  ASSERT_TRUE(entered);
  ASSERT_TRUE(done) << result[0] << " " << result[1];
  // What the stand-in saw: every probe came from a router's outside address.
  const std::string state = netprototest::Shell("ip netns exec " + homes.prefix + "pub curl -s http://203.0.113.1:" +
                                                std::to_string(port) + "/state");
  ASSERT_NE(state.find("\"probes\""), std::string::npos) << state;
  int probes = 0;
  for (std::size_t at = state.find("\"from\": [\""); at != std::string::npos;
       at = state.find("\"from\": [\"", at + 1), ++probes) {
    const std::string from = state.substr(at + 10, 13);
    EXPECT_TRUE(from == "203.0.113.11\"" || from == "203.0.113.12\"") << from;
  }
  EXPECT_GE(probes, 2) << state;
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(result[i], 1) << home[i];
    EXPECT_EQ(address[i], outside[1 - i]) << home[i];
    ASSERT_GT(peerPort[i], 0) << home[i];
    char seen[64];
    std::snprintf(seen, sizeof seen, "[\"203.0.113.1%d\", %d]", 2 - i, peerPort[i]);
    EXPECT_NE(state.find(seen), std::string::npos) << home[i] << " learnt a port the stand-in never saw: " << state;
  }
}

}  // namespace
