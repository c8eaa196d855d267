// The peer connector's state machine between two connection managers on
// 127.0.0.1: a direct connection, the confirmation exchange, a direct
// attempt that times out with and without the traversal service, a late
// traversal answer, and a connection lost during the synchronisations.
#include "engine/bridge/net/peerconnector.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/bridge/net/connections.h"
#include "engine/bridge/net/dazuri.h"
#include "engine/bridge/net/net_testing.h"
#include "engine/bridge/netlib/netlib_testing.h"
#include "engine/bridge/netvoice/voipmanager.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/settings/settings_testing.h"
#include "platform/testing/netservers.h"

#ifndef OB2_SOURCE_DIR
#define OB2_SOURCE_DIR "."
#endif

namespace {

using namespace SoccerNet;

struct Stub : PeerConnector {
  bool crossgate = false, voice = false;
  int machines = 0, settings = 0;
  std::function<void()> onMachines;
  void SynchronizeMachines() override {
    ++machines;
    if (onMachines) onMachines();
  }
  void SynchronizeSettings() override { ++settings; }
  std::uint32_t GetDirectTimeout() override { return 10000; }
  std::uint32_t GetTraversalConnectTimeout() override { return 30000; }
  std::uint32_t GetConfirmTimeout() override { return 5000; }
  std::uint32_t GetCrossgateTimeout() override { return 15000; }
  bool UsesCrossgate() override { return crossgate; }
  bool UsesVoice() override { return voice; }
  bool IsAvailable() override { return true; }
};

// A host and a client connector, each on its own connection manager.
struct Sides {
  ConnectionManager hostManager{5, 0}, clientManager{5, 0};
  Stub host, client;
  Sides(bool confirm) {
    netlibtest::StartLayer();
    const int ph = nettest::FreeUdpPort(), pc = nettest::FreeUdpPort();
    hostManager.SetLocalPort(ph);
    clientManager.SetLocalPort(pc);
    host.connectionsOverride = &hostManager;
    client.connectionsOverride = &clientManager;
    host.hostFlag = true;
    host.peerAddress = client.peerAddress = nettest::kLoopback;
    host.peerPort = pc;
    client.peerPort = ph;
    host.waitForConfirmation = client.waitForConfirmation = confirm;
    // What a starter would do: the first attempt, then state 1.
    host.state = client.state = 1;
    EXPECT_TRUE(host.AttemptConnection());
    EXPECT_TRUE(client.AttemptConnection());
  }
  bool Run(int hostEnd, int clientEnd) {
    return netlibtest::WaitFor([&] {
      host.Update();
      client.Update();
      return host.state == hostEnd && client.state == clientEnd;
    });
  }
};

TEST(PeerConnector, ADirectConnectionGoesThroughTheSynchronisationsToConnected) {
  Sides s(false);
  ASSERT_TRUE(s.Run(13, 13)) << s.host.state << " " << s.client.state;
  EXPECT_EQ(s.host.machines, 2) << "state 3 and state 12";
  EXPECT_EQ(s.host.settings, 1);
  EXPECT_TRUE(s.hostManager.IsConnected(s.host.connection));
}

TEST(PeerConnector, TheConfirmationPassesWithTheConnectorsOwnPool) {
  Sides s(true);
  EXPECT_FALSE(s.hostManager.IsActive()) << "disabled until the confirmation";
  ASSERT_TRUE(s.Run(13, 13)) << s.host.state << " " << s.client.state;
  EXPECT_TRUE(s.host.confirmSent);
  EXPECT_TRUE(s.hostManager.IsActive());
  EXPECT_TRUE(s.clientManager.IsActive());
}

TEST(PeerConnector, AConnectionLostDuringTheSynchronisationsEndsFailed) {
  Sides s(false);
  s.host.onMachines = [&] {
    if (s.host.state == 12) s.hostManager.DisconnectAll();
  };
  ASSERT_TRUE(s.Run(14, 13)) << s.host.state << " " << s.client.state;
}

TEST(PeerConnector, ADirectAttemptThatTimesOutFallsBackOnlyWithTheTraversalService) {
  for (bool crossgate : {false, true}) {
    nettest::FakeClock clock;
    netlibtest::StartLayer();
    ConnectionManager manager(5, 0);
    manager.SetLocalPort(nettest::FreeUdpPort());
    Crossgate traversal;
    Stub c;
    c.crossgate = crossgate;
    c.connectionsOverride = &manager;
    c.crossgateOverride = &traversal;
    c.peerAddress = nettest::kLoopback;
    c.peerPort = nettest::FreeUdpPort();  // nobody there
    c.state = 1;
    ASSERT_TRUE(c.AttemptConnection());
    c.Update();
    EXPECT_EQ(c.state, 1);
    clock.Advance(10001);
    c.Update();
    EXPECT_EQ(c.state, crossgate ? 4 : 14);
    c.Update();
    EXPECT_EQ(c.state, crossgate ? 5 : 14);
    EXPECT_EQ(traversal.client != nullptr, crossgate) << "the traversal service is opened only when used";
  }
}

TEST(PeerConnector, ATraversalAnswerAfterFifteenSecondsIsAFailure) {
  nettest::FakeClock clock;
  netlibtest::StartLayer();
  // A service that accepts and never answers.
  netprototest::Process silent(
      {"python3", std::string(OB2_SOURCE_DIR) + "/tools/netstandins/relay_standin.py", "--silent"});
  ASSERT_TRUE(silent.WaitFor("LISTEN tcp="));
  const std::string port = silent.seen.substr(silent.seen.find("tcp=") + 4);
  ConnectionManager manager(5, 0);
  Crossgate traversal;
  Stub c;
  c.crossgate = true;
  c.connectionsOverride = &manager;
  c.crossgateOverride = &traversal;
  NetPrintf(c.crossgateAddress, int(sizeof c.crossgateAddress), "127.0.0.1:%d", std::atoi(port.c_str()));
  c.state = 4;
  c.Update();
  ASSERT_EQ(c.state, 5);
  ASSERT_NE(traversal.client, nullptr);
  // The service holds the request (and keeps the connection) before the
  // clock moves on.
  for (int polls = 0; polls < 500 && !silent.WaitFor("REQUEST", 20); ++polls) c.Update();
  ASSERT_NE(silent.seen.find("REQUEST"), std::string::npos);
  c.Update();
  ASSERT_EQ(c.state, 5);
  clock.Advance(15000);
  c.Update();
  EXPECT_EQ(c.state, 5) << "not late yet";
  clock.Advance(1);
  c.Update();
  EXPECT_EQ(c.state, 14);
}

TEST(PeerConnector, TheMatchConnectorsSwitchesFollowTestDirectConnect) {
  TestSettingsStore store;
  ORBA::Dazuri::P2PConnect p;
  EXPECT_TRUE(p.UsesCrossgate());
  EXPECT_TRUE(p.UsesVoice());
  Settings::Instance().SetInt("TEST_DIRECT_CONNECT", 1);
  EXPECT_FALSE(p.UsesCrossgate());
  EXPECT_FALSE(p.UsesVoice());
  EXPECT_EQ(p.GetDirectTimeout(), 10000u);
  EXPECT_EQ(p.GetTraversalConnectTimeout(), 30000u);
  EXPECT_EQ(p.GetCrossgateTimeout(), 15000u);
  EXPECT_TRUE(p.IsAvailable());
  // Without a connection manager the attempt is refused.
  p.connectionsOverride = nullptr;
  if (!PeerConnectorConnections()) EXPECT_FALSE(p.AttemptConnection());
}

TEST(PeerConnector, AnUnknownStateIsReported) {
  Stub c;
  c.state = 20;
  testing::internal::CaptureStdout();
  c.Update();
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Invalid connection state!"), std::string::npos);
}

// An index the connection manager does not have: the poll never
// succeeds, and the final synchronisation ends failed.
TEST(PeerConnector, AnIndexOutsideTheConnectionManagerFails) {
  nettest::FakeClock clock;
  ConnectionManager manager(1, 2);
  Stub c;
  c.connectionsOverride = &manager;
  c.connection = 7;
  c.state = 1;
  c.connectDeadline = 1000 + 10000;
  c.Update();
  EXPECT_EQ(c.state, 1);
  clock.Advance(10001);
  c.Update();
  EXPECT_EQ(c.state, 14);
  c.state = 12;
  testing::internal::CaptureStdout();
  c.Update();
  EXPECT_NE(testing::internal::GetCapturedStdout().find("Invalid connection index!"), std::string::npos);
  EXPECT_EQ(c.state, 14);
}

// The voice connection goes through the process's VoIP manager, opened on
// the asked local port when nobody has opened it; one peer is taken once.
TEST(PeerConnector, AVoiceConnectionOpensTheProcesssVoipManagerOnTheOwnVoicePort) {
  netlibtest::StartLayer();
  ASSERT_EQ(VoipManagerGet(), nullptr);
  ConnectionManager manager(5, 0);
  const int own = nettest::FreeUdpPort(), peer = nettest::FreeUdpPort();
  EXPECT_FALSE(manager.ConnectVoice(0, peer, own)) << "no address";
  EXPECT_FALSE(manager.ConnectVoice(nettest::kLoopback, 0, own)) << "no port";
  EXPECT_EQ(VoipManagerGet(), nullptr);
  ASSERT_TRUE(manager.ConnectVoice(nettest::kLoopback, peer, own));
  VoipManager* voip = VoipManagerGet();
  ASSERT_NE(voip, nullptr);
  EXPECT_EQ(VoipManagerInfo(voip, NetFourCC("lprt"), 0), own);
  VoipConnectionView view{};
  ASSERT_TRUE(VoipManagerInspect(voip, 0, &view));
  EXPECT_EQ(view.peerPort, peer);
  EXPECT_FALSE(manager.ConnectVoice(nettest::kLoopback, peer, own)) << "the same peer twice";
  EXPECT_FALSE(manager.ConnectVoice(nettest::kLoopback, peer + 1, own + 1)) << "another local port";
  VoipManagerClose(voip);
}

// Started as the online module starts it: the first side's voice
// connection is taken (state 8 to 12); the other side's ask for the same
// peer is refused by the one VoIP manager of this process, so it asks the
// traversal service for the peer's voice port (9 to 10), which fails, and
// it still ends connected (12 to 13).
TEST(PeerConnector, VoiceFailureGoesThroughTheTraversalServiceAndNeverFailsTheConnection) {
  netlibtest::StartLayer();
  ConnectionManager hostManager{5, 0}, clientManager{5, 0};
  const int ph = nettest::FreeUdpPort(), pc = nettest::FreeUdpPort(), voice = nettest::FreeUdpPort();
  hostManager.SetLocalPort(ph);
  clientManager.SetLocalPort(pc);
  Crossgate traversal;  // no service configured: every request fails
  Stub host, client;
  for (Stub* c : {&host, &client}) c->crossgate = c->voice = true, c->crossgateOverride = &traversal;
  host.connectionsOverride = &hostManager;
  client.connectionsOverride = &clientManager;
  ASSERT_TRUE(host.Start(nettest::kLoopback, pc, true, false, "", voice));
  ASSERT_TRUE(client.Start(nettest::kLoopback, ph, false, false, "pair", voice));
  EXPECT_EQ(host.state, 1);
  EXPECT_FALSE(host.Start(nettest::kLoopback, pc, true, false, "", voice)) << "refused while running";
  EXPECT_STREQ(client.session, "pair");
  EXPECT_STREQ(host.session, ORBA::Dazuri::GetGameFeatureId()) << "an empty session text";
  std::vector<int> walked[2] = {{1}, {1}};
  ASSERT_TRUE(netlibtest::WaitFor([&] {
    int k = 0;
    for (Stub* c : {&host, &client}) {
      c->Update();
      if (walked[k].back() != c->state) walked[k].push_back(c->state);
      ++k;
    }
    return host.state == 13 && client.state == 13;
  })) << host.state << " " << client.state;
  const std::vector<int> taken{1, 3, 8, 12, 13}, refused{1, 3, 8, 9, 10, 12, 13};
  EXPECT_TRUE((walked[0] == taken && walked[1] == refused) || (walked[0] == refused && walked[1] == taken))
      << testing::PrintToString(walked[0]) << " " << testing::PrintToString(walked[1]);
  EXPECT_NE(traversal.client, nullptr) << "state 9 opened the service";
  VoipManager* voip = VoipManagerGet();
  ASSERT_NE(voip, nullptr);
  VoipConnectionView view{};
  ASSERT_TRUE(VoipManagerInspect(voip, 0, &view));
  EXPECT_EQ(view.peerPort, voice);
  VoipManagerClose(voip);
}

}  // namespace
