#include "peerwire/comm/comm.h"

#include "peerwire/comm/testpeer.h"
#include "platform/base/clocks.h"
#include "platform/base/threads.h"
#include "platform/net/winsock.h"

#include "platform/base/sysinfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace {

// Started before the test endpoints are made, stopped after they are gone.
struct NetworkUp {
  NetworkUp() { StartNetwork(); }
  ~NetworkUp() { StopNetwork(); }
};

struct CommTest : ::testing::Test {
  void SetUp() override {
    ::testing::internal::CaptureStdout();  // the connector logs every step to the console
  }
  void TearDown() override {
    for (SSComm* c : comms) {
      c->Close(true);
      delete c;
    }
    log = ::testing::internal::GetCapturedStdout();
    if (HasFailure()) std::fprintf(stderr, "%s", log.c_str());
  }
  SSComm* Make(std::uint32_t channel = 5, bool tcpLink = false) {
    auto* c = new SSComm;
    comms.push_back(c);
    SSCommConfig cfg;
    cfg.channelId = channel;
    cfg.local = SSAddress(0x7F000001u, std::uint16_t{0});
    cfg.mainUdp = mainUdp.address;
    cfg.tcpLink = tcpLink;
    EXPECT_EQ(c->Create(cfg), S_OK);
    return c;
  }
  // alice is local; the peers' links are test endpoints.
  SSComm* WithPeers() {
    SSComm* c = Make();
    EXPECT_EQ(c->AddSession(5, 0, SSAddress(), "alice", true), S_OK);
    EXPECT_EQ(c->AddSession(5, 1, bob.address, "bob", false), S_OK);
    EXPECT_EQ(c->AddSession(5, 2, carol.address, "carol", false), S_OK);
    return c;
  }
  std::string Captured() {
    std::string s = ::testing::internal::GetCapturedStdout();
    ::testing::internal::CaptureStdout();
    return s;
  }
  NetworkUp network;
  std::vector<SSComm*> comms;
  TestPeer bob, carol, relay, mainUdp;
  std::string log;
};

// A request for missing inputs is answered with the local inputs it asks for
// as far as they run without a gap; inputs the buffer no longer (or not yet)
// holds are never answered with zero blocks.
TEST_F(CommTest, MissingInputsAreAnsweredOnlyWithInputsHeld) {
  SSComm* c = WithPeers();
  c->SetCommState(COMM_STATE_SYNCHRONIZING);
  SSSession* b = c->FindSessionByName("bob");
  b->SetState(SESSION_STATE_SYNCHRONIZING, timeGetTime());
  ASSERT_EQ(c->CreateSync(4, 1), S_OK);
  auto buffer = c->SyncBuffer();
  const int local = c->LocalIndex();
  for (std::uint8_t k = 0; k < 3; ++k) {
    const std::uint8_t input[4] = {k, k, k, k};
    ASSERT_EQ(buffer->StoreLocal(local, input), S_OK);
  }
  bob.Drain(50);
  struct Case {
    std::uint32_t first;
    std::uint16_t count;
    int blocks;  // in the answer; 0: none
  };
  const Case cases[] = {{1, 2, 2}, {0, 3, 3}, {2, 3, 1}, {100, 2, 0}, {3, 1, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.first);
    std::uint8_t packet[kSSHeaderSize + kSSMissingRequestSize];
    SSPacketHeader h;
    h.command = SSPROTO_CMD_MISSINGSYNCDATA_REQUEST;
    h.length = kSSMissingRequestSize;
    h.channelId = 5;
    h.sender = static_cast<std::uint8_t>(b->id.load());
    SSWriteHeader(packet, h);
    SSEncodeMissingRequest(packet + kSSHeaderSize, {static_cast<std::uint8_t>(local), k.first, k.count});
    c->OnDatagram(nullptr, bob.address, packet, sizeof packet);
    auto answers = TestPeer::Only(bob.Drain(), SSPROTO_CMD_SYNCDATA);
    if (k.blocks == 0) {
      EXPECT_TRUE(answers.empty());
      continue;
    }
    ASSERT_EQ(answers.size(), 1u);
    SSSyncDataView v;
    ASSERT_TRUE(SSParseSyncData(answers[0].data() + kSSHeaderSize, answers[0].size() - kSSHeaderSize, 4, v));
    EXPECT_EQ(v.count, k.blocks);
    EXPECT_EQ(v.firstId, k.first);
    for (int i = 0; i < k.blocks; ++i) EXPECT_EQ(v.blocks[4 * i], k.first + static_cast<std::uint32_t>(i)) << i;
  }
}

TEST_F(CommTest, CreateWithoutTcpLinkKeepsAddressesAndStartsWorkers) {
  auto* c = new SSComm;
  comms.push_back(c);
  SSCommConfig cfg;
  cfg.channelId = 9;
  cfg.local = SSAddress(0x7F000001u, std::uint16_t{0});
  cfg.mainTcp = SSAddress(0x7F000001u, std::uint16_t{4001});
  cfg.mainUdp = SSAddress(0x7F000001u, std::uint16_t{4002});
  cfg.subUdp = SSAddress(0x7F000001u, std::uint16_t{4003});
  ASSERT_EQ(c->Create(cfg), S_OK);
  EXPECT_EQ(Captured().find("hole punch main TCP"), std::string::npos);
  EXPECT_EQ(c->TcpSocket(), nullptr);
  EXPECT_TRUE(c->MainUdpAddress().SameEndpoint(cfg.mainUdp));
  EXPECT_TRUE(c->SubUdpAddress().SameEndpoint(cfg.subUdp));
  ASSERT_NE(c->Channel(), nullptr);
  EXPECT_EQ(c->Channel()->Id(), 9u);
  EXPECT_EQ(c->FindChannel(9), c->Channel());
  EXPECT_NE(c->KeepAliveWorker(), nullptr);
  EXPECT_NE(c->NetworkInfoWorker(), nullptr);
  EXPECT_EQ(c->UdpSocket()->SlotCount(), 1);
  EXPECT_EQ(c->CommState(), COMM_STATE_OFFLINE);
}

TEST_F(CommTest, TcpLinkFailureFailsCreateUnlessTolerated) {
  SSAddress closed;
  {
    TestPeer nobody;  // a port with no TCP listener
    closed = nobody.address;
  }
  for (bool tolerate : {false, true}) {
    auto* c = new SSComm;
    comms.push_back(c);
    SSCommConfig cfg;
    cfg.local = SSAddress(0x7F000001u, std::uint16_t{0});
    cfg.mainTcp = closed;
    cfg.tcpLink = true;
    cfg.tolerateTcpFailure = tolerate;
    EXPECT_EQ(c->Create(cfg), tolerate ? S_OK : SS_FAIL);
  }
  EXPECT_NE(Captured().find("hole punch main TCP [127.0.0.1:"), std::string::npos);
}

TEST_F(CommTest, RelayServerHasNoChannelAndNoWorkers) {
  platform::SetProcessorCountForTesting(2);
  auto* c = new SSComm;
  comms.push_back(c);
  SSCommConfig cfg;
  cfg.local = SSAddress(0x7F000001u, std::uint16_t{0});
  cfg.relayServer = true;
  cfg.tcpLink = true;
  ASSERT_EQ(c->Create(cfg), S_OK);
  platform::SetProcessorCountForTesting(0);
  EXPECT_EQ(c->Channel(), nullptr);
  EXPECT_EQ(c->KeepAliveWorker(), nullptr);
  EXPECT_EQ(c->TcpSocket(), nullptr);
  EXPECT_EQ(c->UdpSocket()->SlotCount(), 4);
  EXPECT_EQ(c->CommState(), COMM_STATE_OFFLINE);
  EXPECT_EQ(c->StartSync(), SS_FAIL);
  EXPECT_EQ(c->SendToSession(0, 0, 0, SSPROTO_CMD_KEEP_ALIVE, nullptr, 0), SS_FAIL);
}

TEST_F(CommTest, AddSessionStatesDuplicatesAndRemoval) {
  SSComm* c = Make();
  EXPECT_EQ(c->AddSession(6, 0, SSAddress(), "x", true), SS_FAIL);  // no such channel
  ASSERT_EQ(c->AddSession(5, 0, SSAddress(), "carol", true), S_OK);
  EXPECT_EQ(c->CommState(), COMM_STATE_CONNECTING);
  EXPECT_EQ(c->LocalIndex(), 0);
  ASSERT_EQ(c->AddSession(5, 1, bob.address, "bob", false), S_OK);
  EXPECT_EQ(c->LocalIndex(), 1);  // carol moved behind bob and the local index followed
  SSSession* b = c->FindSession(0);
  ASSERT_NE(b, nullptr);
  EXPECT_STREQ(b->UserName(), "bob");
  EXPECT_EQ(b->state.load(), SESSION_STATE_HOLE_PUNCHING);
  EXPECT_TRUE(b->IsLinkAddr(bob.address));
  EXPECT_EQ(b->SocketCount(), 1u);
  EXPECT_EQ(c->SessionState(1), SESSION_STATE_CONNECTED);
  Captured();
  c->SetCommState(COMM_STATE_CONNECTED);
  EXPECT_EQ(c->AddSession(5, 3, carol.address, "bob", false), S_OK);
  EXPECT_NE(Captured().find(" SESSION IS ALREADY HERE!!!"), std::string::npos);
  EXPECT_EQ(c->Channel()->HighestIndex(), 1);
  EXPECT_EQ(c->CommState(), COMM_STATE_CONNECTED);  // only the first session moves 0 -> 1

  EXPECT_EQ(c->RemoveSession(5, 1), S_OK);  // the local session stays
  EXPECT_NE(Captured().find("cannot remove local session"), std::string::npos);
  EXPECT_EQ(c->Channel()->HighestIndex(), 1);
  ASSERT_EQ(c->AddSession(5, 2, carol.address, "alice", false), S_OK);
  EXPECT_EQ(c->LocalIndex(), 2);
  EXPECT_EQ(c->RemoveSession(5, 0), S_OK);  // before the network-info phase: compacted
  EXPECT_EQ(c->LocalIndex(), 1);
  EXPECT_EQ(c->Channel()->HighestIndex(), 1);
  ASSERT_EQ(c->AddSession(5, 2, bob.address, "ann", false), S_OK);
  EXPECT_EQ(c->LocalIndex(), 2);
  c->SetCommState(COMM_STATE_WAIT_FOR_LOADING);
  EXPECT_EQ(c->RemoveSession(5, 0), S_OK);  // loading: ids stay
  EXPECT_EQ(c->LocalIndex(), 2);
  EXPECT_EQ(c->SessionState(0), SESSION_STATE_OFFLINE);
}

TEST_F(CommTest, UsersRelayGroupsAndChannelMap) {
  SSComm* c = Make();
  SSAddress first(0x7F000001u, std::uint16_t{7001}), second(0x7F000001u, std::uint16_t{7002});
  EXPECT_EQ(c->AddUser("u", first), S_OK);
  EXPECT_EQ(c->AddUser("u", second), SS_FAIL);
  SSAddress got;
  ASSERT_EQ(c->FindUser("u", got), S_OK);
  EXPECT_TRUE(got.SameEndpoint(first));
  EXPECT_EQ(c->RemoveUser("u"), S_OK);
  EXPECT_EQ(c->RemoveUser("u"), SS_FAIL);

  SSRelayGroup* g = c->CreateRelayGroup(first, 3);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(c->CreateRelayGroup(first, 4), g);
  EXPECT_EQ(g->channelId.load(), 4u);
  DWORD now = timeGetTime();
  g->time = now + 100000;  // in the future of the clean-up's now
  EXPECT_EQ(c->CleanupRelayGroupsAt(10, now), S_OK);
  EXPECT_EQ(c->RelayGroupCount(), 1u);
  g->time = now - 50;
  EXPECT_EQ(c->CleanupRelayGroupsAt(100, now), S_OK);
  EXPECT_EQ(c->RelayGroupCount(), 1u);
  EXPECT_EQ(c->ChangeRelayGroupAddress(first, second), S_OK);
  EXPECT_EQ(c->FindRelayGroup(first), nullptr);
  EXPECT_EQ(c->FindRelayGroup(second), g);
  EXPECT_EQ(c->CleanupRelayGroupsAt(10, now), S_OK);
  EXPECT_EQ(c->RelayGroupCount(), 0u);
  EXPECT_NE(Captured().find("Cleanup RelayGroup Channel [4] Link [127.0.0.1:7002]"), std::string::npos);

  SSChannel* current = c->Channel();
  EXPECT_EQ(c->ChangeChannel(5), S_OK);
  EXPECT_EQ(c->FindChannel(5), current);
  EXPECT_EQ(c->ChangeChannel(8), S_OK);
  EXPECT_EQ(c->FindChannel(5), nullptr);
  EXPECT_EQ(c->FindChannel(8), current);
  EXPECT_EQ(current->Id(), 8u);
}

// A full relay server makes room only from groups and users that have been
// quiet for the group expiry; while they are fresh, a newcomer is refused.
TEST_F(CommTest, FullRelayServerMakesRoomOnlyFromQuietEntries) {
  auto* c = new SSComm;
  comms.push_back(c);
  SSCommConfig cfg;
  cfg.local = SSAddress(0x7F000001u, std::uint16_t{0});
  cfg.relayServer = true;
  ASSERT_EQ(c->Create(cfg), S_OK);
  c->SetRelayLimits(2, 100);
  auto addUser = [&](const char* name, std::uint16_t port) {
    std::uint8_t packet[kSSHeaderSize + kSSNameSize];
    SSPacketHeader h;
    h.command = SSPROTO_CMD_ADDUSER;
    h.length = static_cast<std::uint16_t>(SSEncodeName(packet + kSSHeaderSize, name));
    h.channelId = 6;
    SSWriteHeader(packet, h);
    return c->OnRelayDatagram(nullptr, SSAddress(0x7F000001u, port), packet, sizeof packet);
  };
  SSAddress got;
  EXPECT_EQ(addUser("ann", 7101), S_OK);
  EXPECT_EQ(addUser("ben", 7102), S_OK);
  EXPECT_EQ(addUser("cid", 7103), SS_FAIL);  // no room: both are fresh
  EXPECT_EQ(c->FindUser("6:cid", got), SS_FAIL);
  EXPECT_EQ(c->RelayGroupCount(), 2u);
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_EQ(addUser("ben", 7102), S_OK);  // ben speaks again: only ann is quiet
  EXPECT_EQ(addUser("cid", 7103), S_OK);
  EXPECT_EQ(c->FindUser("6:cid", got), S_OK);
  EXPECT_TRUE(got.SameEndpoint(SSAddress(0x7F000001u, std::uint16_t{7103})));
  EXPECT_EQ(c->FindUser("6:ben", got), S_OK);
  EXPECT_EQ(c->FindUser("6:ann", got), SS_FAIL);
  EXPECT_EQ(c->RelayGroupCount(), 2u);
}

TEST_F(CommTest, BroadcastReachesLivePeersWithHeaderAndCutChat) {
  SSComm* c = WithPeers();
  c->SetCommState(COMM_STATE_SYNCHRONIZING);  // keep-alives off for a quiet line
  SSSession* carolSession = c->FindSessionByName("carol");
  carolSession->SetOffline(timeGetTime());
  bob.Drain(50);  // a keep-alive may have left before the state changed
  carol.Drain(0);
  std::uint32_t sentBefore = c->FindSessionByName("bob")->CurrentInfo().bytesSent;
  std::string name(40, 'N');
  ASSERT_EQ(c->Chat(true, 77, name.c_str(), "hi"), S_OK);
  auto got = bob.Drain();
  ASSERT_EQ(got.size(), 1u);
  const auto& d = got[0];
  ASSERT_EQ(d.size(), 8u + 167u);
  SSPacketHeader h;
  SSReadHeader(d.data(), d.size(), h);
  EXPECT_EQ(h.command, SSPROTO_CMD_CHATTING);
  EXPECT_EQ(h.length, 167);
  EXPECT_EQ(h.channelId, 5u);
  EXPECT_EQ(h.sender, c->LocalIndex());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(d.data() + 8 + 5)), std::string(32, 'N'));
  EXPECT_TRUE(carol.Drain(50).empty());  // offline peers hear nothing

  // Counted on the sender's side: length + 40 per datagram.
  EXPECT_EQ(c->FindSessionByName("bob")->CurrentInfo().bytesSent - sentBefore, 175u + 40u);
}

TEST_F(CommTest, KeepAlivesWhileBelowSynchronising) {
  SSComm* c = WithPeers();
  auto got = TestPeer::Only(bob.Drain(700), SSPROTO_CMD_KEEP_ALIVE);
  ASSERT_GE(got.size(), 1u);
  EXPECT_EQ(got[0].size(), 8u);
  EXPECT_NE(c->FindSession(c->LocalIndex())->keepAliveTime.load(), 0u);
  c->SetCommState(COMM_STATE_SYNCHRONIZING);
  bob.Drain(100);
  EXPECT_TRUE(TestPeer::Only(bob.Drain(700), SSPROTO_CMD_KEEP_ALIVE).empty());
}

TEST_F(CommTest, ProbesGoOnlyToConnectedPeers) {
  SSComm* c = WithPeers();
  c->NetworkInfoWorker()->Pause();  // the rounds below are called by hand
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  c->SetCommState(COMM_STATE_CONNECTED);
  c->FindSessionByName("bob")->SetState(SESSION_STATE_CONNECTED, timeGetTime());
  c->FindSessionByName("carol")->SetState(SESSION_STATE_GET_INITIALNETWORKINFO, timeGetTime());
  SSComm::SendNetworkInfoProbes(c, 0, 1000);
  SSComm::SendNetworkInfoProbes(c, 1, 1000);
  auto probes = TestPeer::Only(bob.Drain(), SSPROTO_CMD_NETWORKINFO_REQUEST);
  ASSERT_EQ(probes.size(), 2u);
  SSProbeRecord first, second;
  ASSERT_TRUE(SSParseProbe(probes[0].data() + 8, probes[0].size() - 8, first));
  ASSERT_TRUE(SSParseProbe(probes[1].data() + 8, probes[1].size() - 8, second));
  EXPECT_EQ(first.target, c->FindSessionByName("bob")->id.load());
  EXPECT_EQ(second.sequence, first.sequence + 1);
  EXPECT_TRUE(TestPeer::Only(carol.Drain(50), SSPROTO_CMD_NETWORKINFO_REQUEST).empty());
  c->SetCommState(COMM_STATE_WAIT_FOR_LOADING);
  SSComm::SendNetworkInfoProbes(c, 2, 1000);
  EXPECT_TRUE(TestPeer::Only(bob.Drain(50), SSPROTO_CMD_NETWORKINFO_REQUEST).empty());
}

// bob is still CONNECTED (the probe worker asks him) while carol measures
// and the local session is in its network-info phase (Process asks both):
// what bob receives is still one unbroken run of numbers, so his answers
// count no loss that did not happen.
TEST_F(CommTest, ProbeWorkerAndProcessNumberAPeersRequestsAsOne) {
  SSComm* c = WithPeers();
  c->NetworkInfoWorker()->Pause();  // its rounds are called by hand below
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  DWORD now = timeGetTime();
  c->SetCommState(COMM_STATE_GET_INITIALNETWORKINFO);
  c->FindSession(c->LocalIndex())->SetState(SESSION_STATE_GET_INITIALNETWORKINFO, now);
  c->FindSessionByName("bob")->SetState(SESSION_STATE_CONNECTED, now);
  c->FindSessionByName("carol")->SetState(SESSION_STATE_GET_INITIALNETWORKINFO, now);
  for (int round = 0; round < 4; ++round) {
    SSComm::SendNetworkInfoProbes(c, static_cast<DWORD>(round), 1000);
    c->ProcessAt(now + 201 * static_cast<DWORD>(round + 1));
  }
  for (TestPeer* peer : {&bob, &carol}) {
    auto probes = TestPeer::Only(peer->Drain(), SSPROTO_CMD_NETWORKINFO_REQUEST);
    ASSERT_EQ(probes.size(), peer == &bob ? 8u : 4u);
    for (std::size_t k = 0; k < probes.size(); ++k) {
      SSProbeRecord r;
      ASSERT_TRUE(SSParseProbe(probes[k].data() + 8, probes[k].size() - 8, r));
      EXPECT_EQ(r.sequence, k);
      EXPECT_EQ(r.target, c->FindSessionByName(peer == &bob ? "bob" : "carol")->id.load());
    }
  }
}

TEST_F(CommTest, SendToSessionByLinkModeAndRelayChannel) {
  SSComm* c = WithPeers();
  c->SetCommState(COMM_STATE_SYNCHRONIZING);
  bob.Drain(50);  // a keep-alive may have left before the state changed
  c->SetRelayServerAddr(relay.address, false);
  SSSession* b = c->FindSessionByName("bob");
  int bi = b->id.load();
  // Failed link: refused.
  SSSession* cs = c->FindSessionByName("carol");
  cs->linkMode = SS_LINK_FAILED;
  EXPECT_EQ(c->SendToSession(5, cs->id.load(), c->LocalIndex(), SSPROTO_CMD_FINISH_LOADING_REQUEST, nullptr, 0),
            SS_FAIL);
  cs->linkMode = SS_LINK_DIRECT;

  b->TryRelay();  // bob goes relayed: the relay channel opens and joins the relay server
  SSChannel* r = c->RelayChannel();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Id(), SSComm::RelayChannelId(5));
  EXPECT_EQ(c->FindChannel(r->Id()), r);
  auto join = relay.Drain();
  ASSERT_EQ(join.size(), 1u);
  EXPECT_EQ(join[0][0], SSPROTO_CMD_ADDUSER);
  EXPECT_EQ(join[0].size(), 8u + 33u);
  EXPECT_STREQ(reinterpret_cast<const char*>(join[0].data() + 8), "alice");

  EXPECT_EQ(c->SendToSession(5, bi, c->LocalIndex(), SSPROTO_CMD_FINISH_LOADING_REQUEST, nullptr, 0), S_OK);
  auto viaRelay = relay.Drain();
  ASSERT_EQ(viaRelay.size(), 1u);  // once, to the relay server
  SSPacketHeader h;
  SSReadHeader(viaRelay[0].data(), viaRelay[0].size(), h);
  EXPECT_EQ(h.channelId, 5u);  // the current channel's id, also through the relay
  EXPECT_TRUE(bob.Drain(50).empty());

  c->SendDesync();
  EXPECT_EQ(TestPeer::Only(relay.Drain(), SSPROTO_CMD_DESYNC).size(), 1u);
  EXPECT_EQ(TestPeer::Only(carol.Drain(), SSPROTO_CMD_DESYNC).size(), 1u);

  // StartSync keeps the relay channel while a session is relayed.
  EXPECT_EQ(c->StartSync(), S_OK);
  EXPECT_EQ(c->RelayChannel(), r);
  b->linkMode = SS_LINK_DIRECT;
  EXPECT_EQ(c->StartSync(), S_OK);
  EXPECT_EQ(c->RelayChannel(), nullptr);
  EXPECT_EQ(c->FindChannel(SSComm::RelayChannelId(5)), nullptr);
}

TEST_F(CommTest, CloseSaysGoodbyeUnlessQuiet) {
  SSComm* quiet = WithPeers();
  quiet->Close(true);
  EXPECT_TRUE(TestPeer::Only(bob.Drain(100), SSPROTO_CMD_EXIT).empty());
  EXPECT_EQ(quiet->Channel(), nullptr);
  EXPECT_EQ(quiet->UdpSocket(), nullptr);

  SSComm* loud = WithPeers();
  DWORD t0 = timeGetTime();
  loud->Close(false);
  EXPECT_GE(timeGetTime() - t0, 200u);
  auto exits = TestPeer::Only(bob.Drain(), SSPROTO_CMD_EXIT);
  ASSERT_EQ(exits.size(), 1u);
  EXPECT_STREQ(reinterpret_cast<const char*>(exits[0].data() + 8), "alice");
  EXPECT_EQ(loud->CommState(), COMM_STATE_OFFLINE);
  EXPECT_EQ(loud->LocalIndex(), -1);
}

TEST_F(CommTest, PhasesMoveOnlyTheSessionsTheyName) {
  SSComm* c = WithPeers();
  SSSession* b = c->FindSessionByName("bob");
  SSSession* cs = c->FindSessionByName("carol");
  b->SetState(SESSION_STATE_CONNECTED, 1);
  b->AddLatencySample(true, 30);
  EXPECT_EQ(c->StartGetInitialNetworkInfo(), S_OK);
  EXPECT_EQ(b->state.load(), SESSION_STATE_GET_INITIALNETWORKINFO);
  EXPECT_EQ(b->InitialInfo().count, 0u);
  EXPECT_EQ(cs->state.load(), SESSION_STATE_HOLE_PUNCHING);  // not connected yet: left alone
  EXPECT_EQ(c->CommState(), COMM_STATE_GET_INITIALNETWORKINFO);
  b->SetState(SESSION_STATE_FINISH_GET_INITIALNETWORKINFO, 2);
  cs->SetState(SESSION_STATE_FINISH_LOADING, 3);
  EXPECT_EQ(c->StartLoading(), S_OK);
  EXPECT_EQ(b->state.load(), SESSION_STATE_WAIT_FOR_LOADING);
  EXPECT_EQ(cs->state.load(), SESSION_STATE_FINISH_LOADING);  // never backwards
  EXPECT_EQ(cs->stateTime.load(), 3u);
  EXPECT_EQ(c->FindSession(c->LocalIndex())->state.load(), SESSION_STATE_WAIT_FOR_LOADING);
  EXPECT_EQ(c->FinishLocalLoading(), S_OK);
  EXPECT_EQ(c->FindSession(c->LocalIndex())->state.load(), SESSION_STATE_FINISH_LOADING);
  c->SetSessionNetworkInfoExitState(b->id.load(), 4);
  EXPECT_EQ(c->SessionNetworkInfoByName("bob").exitState, 4u);
  EXPECT_EQ(c->SessionNetworkInfo(12).exitState, 0u);  // unknown: all zero
  EXPECT_EQ(c->SessionNetworkInfo(12).port1, 0);
}

TEST_F(CommTest, StatsQueryIsOneDatagramToTheMainServer) {
  SSComm* c = Make();
  c->ReportStatsByQuery("select now()");
  auto got = mainUdp.Drain();
  ASSERT_EQ(got.size(), 1u);
  ASSERT_EQ(got[0].size(), 1032u);
  SSPacketHeader h;
  SSReadHeader(got[0].data(), got[0].size(), h);
  EXPECT_EQ(h.command, SSPROTO_CMD_STATS_QUERY);
  EXPECT_EQ(h.length, 1024);
  EXPECT_EQ(h.channelId, 0u);
  EXPECT_STREQ(reinterpret_cast<const char*>(got[0].data() + 8), "select now()");
}

}  // namespace

namespace {

// ---- the clock-driven state machine, through ProcessAt -----------------------------------

// Every peer of WithPeers synchronising and heard from now, so that only the
// row's own numbers move the walk.
void AllSynchronising(SSComm* c, DWORD now) {
  for (const char* name : {"bob", "carol"}) {
    SSSession* s = c->FindSessionByName(name);
    s->SetState(SESSION_STATE_SYNCHRONIZING, now);
    s->lastReceiveTime = now;
  }
  c->SetCommState(COMM_STATE_SYNCHRONIZING);
}

// The buffer's size follows the worst peer's windowed maximum latency
// (latency / 48 + 1, 4..50, more after stalls) and is rounded up to the
// repeat count when the summed loss calls for it; the duplicate count
// follows the loss alone.
TEST_F(CommTest, RetuningFollowsLatencyStallsAndLoss) {
  SSComm* c = WithPeers();
  c->NetworkInfoWorker()->Pause();
  ASSERT_EQ(c->CreateSync(4, 1), S_OK);
  std::shared_ptr<SSSyncBuffer> buffer = c->SyncBuffer();
  ASSERT_NE(buffer, nullptr);
  struct Row {
    const char* name;
    std::uint32_t latency;  // bob's samples, all alike
    int stall;
    int repeat;
    std::uint32_t lost, samples;  // bob's loss rate is lost / samples
    std::uint32_t target;
    int duplicates;
  } rows[] = {
      {"latency 200", 200, 0, 1, 0, 1, 5, 0},
      {"latency 2256", 2256, 0, 1, 0, 1, 48, 0},
      {"no latency: at least 4", 0, 0, 1, 0, 1, 4, 0},
      {"latency 5000: at most 50", 5000, 0, 1, 0, 1, 50, 0},
      {"stall 1", 200, 1, 1, 0, 1, 6, 0},
      {"stall 1001", 200, 1001, 1, 0, 1, 7, 0},
      {"stall 1200", 200, 1200, 1, 0, 1, 7, 0},
      {"loss 0.3, repeat 4", 200, 0, 4, 3, 10, 5, 2},
      {"loss 0.3, repeat 6", 200, 0, 6, 3, 10, 6, 2},
      // Size 4 from here on: the repeat count shows the loss level (1 from
      // repeat 5, 2 from repeat 3, 3 from repeat 2).
      {"loss 0: level 0", 0, 0, 5, 0, 4, 4, 0},
      {"loss 0.01: level 1", 0, 0, 5, 1, 100, 5, 1},
      {"loss 0.2: one duplicate", 0, 0, 5, 1, 5, 5, 1},
      {"loss 0.25: two duplicates", 0, 0, 5, 1, 4, 5, 2},
      {"loss 0.4: level 1", 0, 0, 3, 2, 5, 4, 2},
      {"loss 0.45: level 2", 0, 0, 3, 9, 20, 6, 2},
      {"loss 0.5: two duplicates", 0, 0, 3, 1, 2, 6, 2},
      {"loss 0.55: three duplicates", 0, 0, 3, 11, 20, 6, 3},
      {"loss 0.8: three duplicates", 0, 0, 3, 4, 5, 6, 3},
      {"loss 0.85: four duplicates", 0, 0, 3, 17, 20, 6, 4},
      {"loss 1.2: level 2, four duplicates", 0, 0, 2, 6, 5, 4, 4},
      {"loss 1.25: level 3, five duplicates", 0, 0, 2, 5, 4, 6, 5},
  };
  SSSession* bob = c->FindSessionByName("bob");
  c->FindSessionByName("carol")->ClearInfo(false);
  DWORD now = timeGetTime();
  for (const Row& row : rows) {
    AllSynchronising(c, now);
    bob->ClearInfo(false);
    for (std::uint32_t k = 0; k < row.samples; ++k) bob->AddLatencySample(false, row.latency);
    for (std::uint32_t k = 0; k < row.lost; ++k) bob->CountLostResponse(false);
    buffer->bufferSize = 4;
    buffer->targetSize = 4;
    buffer->stallCounter = row.stall;
    buffer->repeatCount = row.repeat;
    c->sendDuplicateCount = 0;
    c->ProcessAt(++now);
    EXPECT_EQ(buffer->targetSize.load(), row.target) << row.name;
    EXPECT_EQ(c->sendDuplicateCount.load(), row.duplicates) << row.name;
  }
  // The duplicate count is raised, never lowered.
  AllSynchronising(c, now);
  bob->ClearInfo(false);
  bob->AddLatencySample(false, 0);
  buffer->bufferSize = buffer->targetSize.load();
  c->ProcessAt(++now);
  EXPECT_EQ(c->sendDuplicateCount.load(), 5);
}

// A synchronising peer silent for 8000 ms is dropped, once the local sync id
// is past 100.
TEST_F(CommTest, SilenceDropsASynchronisingPeerAt8000Ms) {
  SSComm* c = WithPeers();
  c->NetworkInfoWorker()->Pause();
  ASSERT_EQ(c->CreateSync(4, 1), S_OK);
  struct Row {
    const char* name;
    DWORD silence;
    std::uint32_t localSyncId;
    std::int32_t state;
  } rows[] = {
      {"7999 ms", 7999, 101, SESSION_STATE_SYNCHRONIZING},
      {"8000 ms", 8000, 101, SESSION_STATE_EXITED},
      {"8000 ms at sync id 100", 8000, 100, SESSION_STATE_SYNCHRONIZING},
  };
  for (const Row& row : rows) {
    const DWORD now = timeGetTime() + 100000;
    AllSynchronising(c, now);
    c->FindSessionByName("carol")->lastReceiveTime = now;
    c->FindSessionByName("bob")->lastReceiveTime = now - row.silence;
    c->SyncBuffer()->localSyncId = row.localSyncId;
    c->ProcessAt(now);
    EXPECT_EQ(c->FindSessionByName("bob")->state.load(), row.state) << row.name;
    EXPECT_EQ(c->FindSessionByName("carol")->state.load(), SESSION_STATE_SYNCHRONIZING) << row.name;
  }
}

// A connecting peer is asked again only once more than 500 ms have passed.
TEST_F(CommTest, ConnectRequestsAreSpacedBy500Ms) {
  SSComm* c = WithPeers();
  c->NetworkInfoWorker()->Pause();
  const DWORD t = timeGetTime() + 100000;
  SSSession* peer = c->FindSessionByName("bob");
  peer->SetState(SESSION_STATE_CONNECTING, t);
  peer->linkTime = t;
  c->SetCommState(COMM_STATE_CONNECTING);
  bob.Drain(50);
  c->ProcessAt(t + 500);
  EXPECT_TRUE(TestPeer::Only(bob.Drain(), SSPROTO_CMD_CONNECT_REQUEST).empty());
  c->ProcessAt(t + 501);
  EXPECT_EQ(TestPeer::Only(bob.Drain(), SSPROTO_CMD_CONNECT_REQUEST).size(), 1u);
  EXPECT_EQ(peer->stateTime.load(), t + 501);
  c->ProcessAt(t + 1001);
  EXPECT_TRUE(TestPeer::Only(bob.Drain(), SSPROTO_CMD_CONNECT_REQUEST).empty());
  c->ProcessAt(t + 1002);
  EXPECT_EQ(TestPeer::Only(bob.Drain(), SSPROTO_CMD_CONNECT_REQUEST).size(), 1u);
}

// Loading is waited for 50000 ms, for the local session and for a peer.
TEST_F(CommTest, LoadingTimesOutAfter50000Ms) {
  for (const char* who : {"alice", "bob"}) {
    SSComm* c = WithPeers();
    c->NetworkInfoWorker()->Pause();
    const DWORD t = timeGetTime() + 100000;
    for (const char* name : {"alice", "bob", "carol"})
      c->FindSessionByName(name)->SetState(SESSION_STATE_FINISH_LOADING, t);
    SSSession* s = c->FindSessionByName(who);
    s->SetState(SESSION_STATE_WAIT_FOR_LOADING, t);
    c->SetCommState(COMM_STATE_WAIT_FOR_LOADING);
    c->ProcessAt(t + 50000);
    EXPECT_EQ(s->state.load(), SESSION_STATE_WAIT_FOR_LOADING) << who;
    EXPECT_EQ(c->CommState(), COMM_STATE_WAIT_FOR_LOADING) << who;
    c->ProcessAt(t + 50001);
    EXPECT_EQ(s->state.load(), SESSION_STATE_LOADING_TIMEOUT) << who;
    EXPECT_EQ(c->CommState(), COMM_STATE_FINISH_LOADING) << who;
  }
}

// A wait for a frame whose input from a peer is missing: each 100 ms of it
// sends the local inputs again, reaching one frame further back each time;
// the 61st stall in a row drops the silent peer. A wait shorter than the
// 100 ms times out first and resends nothing.
TEST_F(CommTest, AStalledWaitResendsTheLocalInputsAndDropsTheSilentPeerAfter60Stalls) {
  SSComm* c = WithPeers();
  c->NetworkInfoWorker()->Pause();
  c->KeepAliveWorker()->Pause();
  struct FrozenClock {
    FrozenClock() { platform::FreezeTickCountForTesting(true); }
    ~FrozenClock() {
      platform::SetTickCountOffsetForTesting(0);
      platform::FreezeTickCountForTesting(false);
    }
  } frozen;
  ULONGLONG clock = 0;
  auto advance = [&](ULONGLONG ms) { platform::SetTickCountOffsetForTesting(clock += ms); };
  AllSynchronising(c, timeGetTime());
  ASSERT_EQ(c->CreateSync(4, 1), S_OK);
  auto buffer = c->SyncBuffer();
  ASSERT_EQ(buffer->bufferSize.load(), 4u);
  SSSession* b = c->FindSessionByName("bob");
  SSSession* k = c->FindSessionByName("carol");
  // Local and carol's inputs for frames 0..24, bob's for 0..19.
  for (std::uint8_t id = 0; id < 25; ++id) {
    const std::uint8_t input[4] = {id, 0xA0, 0, 0};
    ASSERT_EQ(c->InputSyncData(input), S_OK);
    ASSERT_EQ(c->StoreRemoteInput(id, k->id.load(), input), S_OK);
    if (id < 20) ASSERT_EQ(c->StoreRemoteInput(id, b->id.load(), input), S_OK);
  }
  int session = -1;
  for (int f = 0; f < 20; ++f) {
    ASSERT_EQ(c->WaitForSyncData(session, 0), S_OK) << f;
    std::uint8_t frame[128];
    int length = 0;
    ASSERT_EQ(c->NextSyncData(frame, sizeof frame, length), S_OK) << f;
    ASSERT_GT(length, 0) << f;
  }
  bob.Drain(50);
  carol.Drain(0);
  // The connector's sends leave from the calling thread (its send queue is
  // empty): what a wait sent is at the test endpoints when it returns.
  auto resends = [&] { return TestPeer::Only(bob.Drain(20), SSPROTO_CMD_SYNCDATA); };

  // 150 ms since the last frame: a 20-ms wait has timed out, names bob and
  // resends nothing.
  advance(150);
  session = -1;
  EXPECT_EQ(c->WaitForSyncData(session, 20), SS_FAIL);
  EXPECT_EQ(session, b->id.load());
  EXPECT_TRUE(resends().empty());
  EXPECT_EQ(c->waitStallCount.load(), 0);

  // Polled: a stall every 100 ms, each with a resend one frame longer.
  EXPECT_EQ(c->WaitForSyncData(session, 0), SS_FAIL);
  for (int stall = 0; stall < 60; ++stall) {
    auto sent = resends();
    ASSERT_EQ(sent.size(), 1u) << stall;
    SSSyncDataView v;
    ASSERT_TRUE(SSParseSyncData(sent[0].data() + kSSHeaderSize, sent[0].size() - kSSHeaderSize, 4, v)) << stall;
    const std::uint32_t n = std::min<std::uint32_t>(5 + static_cast<std::uint32_t>(stall), 21);
    EXPECT_EQ(v.count, n) << stall;
    EXPECT_EQ(v.firstId, 21 - n) << stall;
    for (std::uint32_t i = 0; i < v.count; ++i) EXPECT_EQ(v.blocks[4 * i], v.firstId + i) << stall;
    EXPECT_EQ(TestPeer::Only(carol.Drain(20), SSPROTO_CMD_SYNCDATA).size(), 1u) << stall;
    // Not yet 100 ms since the last stall: no resend.
    advance(100);
    EXPECT_EQ(c->WaitForSyncData(session, 0), SS_FAIL);
    EXPECT_TRUE(resends().empty()) << stall;
    advance(1);
    if (stall < 59) EXPECT_EQ(c->WaitForSyncData(session, 0), SS_FAIL);
  }
  EXPECT_EQ(buffer->stallCounter.load(), 600u);  // once for the whole stall
  EXPECT_EQ(b->state.load(), SESSION_STATE_SYNCHRONIZING);
  EXPECT_EQ(c->waitStallCount.load(), 60);
  // The 61st drops bob: exited, exit state 4, no longer waited for.
  EXPECT_EQ(c->WaitForSyncData(session, 0), SS_FAIL);
  EXPECT_EQ(b->state.load(), SESSION_STATE_EXITED);
  EXPECT_EQ(b->ExitState(), 4);
  EXPECT_EQ(k->state.load(), SESSION_STATE_SYNCHRONIZING);
  EXPECT_EQ(c->WaitForSyncData(session, 0), S_OK);
  EXPECT_EQ(c->waitStallCount.load(), 0);
  EXPECT_EQ(buffer->stallCounter.load(), 599u);
}

// ---- the relay server's receive path ------------------------------------------------------

struct RelayTest : CommTest {
  void SetUp() override {
    CommTest::SetUp();
    relayServer = new SSComm;
    comms.push_back(relayServer);
    SSCommConfig cfg;
    cfg.local = SSAddress(0x7F000001u, std::uint16_t{0});
    cfg.relayServer = true;
    ASSERT_EQ(relayServer->Create(cfg), S_OK);
  }
  HRESULT Send(const TestPeer& from, std::uint8_t command, const std::vector<std::uint8_t>& payload) {
    std::vector<std::uint8_t> packet(kSSHeaderSize + payload.size());
    SSPacketHeader h;
    h.command = command;
    h.length = static_cast<std::uint16_t>(payload.size());
    h.channelId = 6;
    SSWriteHeader(packet.data(), h);
    std::copy(payload.begin(), payload.end(), packet.begin() + kSSHeaderSize);
    return relayServer->OnRelayDatagram(nullptr, from.address, packet.data(), static_cast<DWORD>(packet.size()));
  }
  HRESULT Named(const TestPeer& from, std::uint8_t command, const char* name) {
    std::vector<std::uint8_t> p(kSSNameSize);
    p.resize(SSEncodeName(p.data(), name));
    return Send(from, command, p);
  }
  HRESULT Connect(const TestPeer& from, const char* fromName, const char* toName) {
    std::vector<std::uint8_t> p(kSSConnectSize);
    p.resize(SSEncodeConnect(p.data(), 1, fromName, toName));
    return Send(from, SSPROTO_CMD_CONNECT_REQUEST, p);
  }
  SSComm* relayServer = nullptr;
  TestPeer ann, ben, stranger;
};

TEST_F(RelayTest, ForwardsOnlyToTheNamedUsersAndNeverBackToTheSender) {
  ASSERT_EQ(Named(ben, SSPROTO_CMD_ADDUSER, "ben"), S_OK);
  ASSERT_EQ(Named(ann, SSPROTO_CMD_ADDUSER, "ann"), S_OK);
  ASSERT_EQ(Connect(ann, "ann", "ben"), S_OK);
  ASSERT_EQ(Connect(ann, "ann", "ann"), S_OK);  // ann's own endpoint joins her group's links
  Captured();
  ASSERT_EQ(Connect(ann, "ann", "zed"), S_OK);
  const std::string failed = "Add LinkAddrTo Failed [ann] [" + std::string(ann.address.GetText()) + ":" +
                             std::to_string(ann.address.GetPort()) + "] -> [zed]";
  EXPECT_NE(Captured().find(failed), std::string::npos);
  ann.Drain(50);
  ben.Drain(50);

  // An ADDUSER is kept by the server; any other packet goes to the named
  // users, not back to its sender.
  ASSERT_EQ(Named(ann, SSPROTO_CMD_ADDUSER, "ann"), S_OK);
  EXPECT_TRUE(ben.Drain().empty());
  ASSERT_EQ(Send(ann, SSPROTO_CMD_KEEP_ALIVE, {}), S_OK);
  EXPECT_EQ(TestPeer::Only(ben.Drain(), SSPROTO_CMD_KEEP_ALIVE).size(), 1u);
  EXPECT_TRUE(ann.Drain().empty());

  // An EXIT under ann's name from an endpoint that is not hers signs nobody
  // off and leaves no group behind.
  const std::size_t groups = relayServer->RelayGroupCount();
  ASSERT_EQ(Named(stranger, SSPROTO_CMD_EXIT, "ann"), S_OK);
  SSAddress got;
  EXPECT_EQ(relayServer->FindUser("6:ann", got), S_OK);
  EXPECT_EQ(relayServer->RelayGroupCount(), groups);
  ASSERT_EQ(Send(ann, SSPROTO_CMD_KEEP_ALIVE, {}), S_OK);
  EXPECT_EQ(TestPeer::Only(ben.Drain(), SSPROTO_CMD_KEEP_ALIVE).size(), 1u);

  // Her own EXIT does, and takes her group with it.
  ASSERT_EQ(Named(ann, SSPROTO_CMD_EXIT, "ann"), S_OK);
  EXPECT_EQ(relayServer->FindUser("6:ann", got), SS_FAIL);
  EXPECT_EQ(relayServer->FindRelayGroup(ann.address), nullptr);
}

}  // namespace
