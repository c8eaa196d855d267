// The connection factory: pair ids, its refusals, the relay negotiation
// against the relay stand-in (good and bad answers, a silent server under
// a fake clock), and users connecting on 127.0.0.1 directly through the
// peer connection manager and through the relay, each with its own core.
#include "engine/bridge/net/connfactory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/bridge/net/core.h"
#include "engine/bridge/net/net_testing.h"
#include "engine/bridge/netlib/netgameutil.h"
#include "engine/bridge/netlib/netlib_testing.h"
#include "engine/bridge/netlib/netsock.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/settings/settings_testing.h"
#include "platform/base/clocks.h"
#include "platform/testing/netservers.h"

#ifndef OB2_SOURCE_DIR
#define OB2_SOURCE_DIR "."
#endif

namespace {

using SoccerNet::ClientRecord;
using SoccerNet::ConnectionFactory;
using SoccerNet::Core;

const std::string kRelayStandin = std::string(OB2_SOURCE_DIR) + "/tools/netstandins/relay_standin.py";

ClientRecord Record(const char* name, int gamePort = 0) {
  ClientRecord r;
  r.address = r.lanAddress = nettest::kLoopback;
  r.gamePort = std::uint16_t(gamePort);
  std::strncpy(r.name, name, sizeof r.name);
  NetPrintf(r.key, int(sizeof r.key), "key-%s", name);
  return r;
}

std::string Traced(const std::function<void()>& f) {
  testing::internal::CaptureStdout();
  f();
  return testing::internal::GetCapturedStdout();
}

struct RelayStandin {
  netprototest::Process process;
  int port = 0;
  explicit RelayStandin(std::vector<std::string> extra = {})
      : process([&] {
          std::vector<std::string> argv{"python3", kRelayStandin, "--host", "127.0.0.1"};
          argv.insert(argv.end(), extra.begin(), extra.end());
          return argv;
        }()) {
    if (process.WaitFor("LISTEN tcp=")) {
      const std::size_t at = process.seen.find("LISTEN tcp=");
      port = std::atoi(process.seen.c_str() + at + 11);
    }
    SoccerNet::FactorySetRelayServer("127.0.0.1", port);
  }
  ~RelayStandin() { SoccerNet::FactorySetRelayServer("", SoccerNet::kRelayServerPort); }
};

TEST(ConnectionFactory, PairChecksumsAgreeWithAReferenceAndTheOrderOfNames) {
  // Values from an independent implementation of the running key.
  const struct {
    const char *a, *b;
    int sum;
  } cases[] = {{"A", "B", 85}, {"alice", "bob", 246}, {"B", "C", 196}, {"Zoe", "zed", 155},
               {"\xc3\xa9t\xc3\xa9", "x", 222}};
  for (const auto& k : cases) {
    EXPECT_EQ(SoccerNet::PairChecksum(k.a, k.b), k.sum) << k.a << " " << k.b;
    EXPECT_EQ(SoccerNet::PairChecksum(k.b, k.a), k.sum) << "either order";
  }
  EXPECT_EQ(SoccerNet::PairId("A", "B", 0x1234), 0x123455u);
  std::uint8_t request[16];
  SoccerNet::BuildRelayRequest(0x123455, 7, 9, request);
  std::uint32_t h = 0;
  for (int i = 0; i < 12; ++i) h = h * 33 + request[i];
  EXPECT_EQ(request[12] | request[13] << 8 | request[14] << 16 | std::uint32_t(request[15]) << 24, h);
  EXPECT_EQ(request[0], 0x55);
  EXPECT_EQ(request[4], 7);
  EXPECT_EQ(request[8], 9);
}

TEST(ConnectionFactory, TheLocalUserItsFollowersAndEqualPairIdsOnBothMachines) {
  Core coreA, coreB;
  ConnectionFactory a(&coreA.Connections(), &coreA.Machines()), b(&coreB.Connections(), &coreB.Machines());
  a.SetUseRelay(1), b.SetUseRelay(1);
  SoccerNet::FactorySetRelayServer("", 1050);
  const ClientRecord users[3] = {Record("B"), Record("A"), Record("C")};
  ASSERT_TRUE(a.Init(users, 3, "A", 77));
  ASSERT_TRUE(b.Init(users, 3, "B", 77));
  EXPECT_FALSE(a.UsesConnApi()) << "the relay setting leaves ConnApi out";
  EXPECT_EQ(a.State(), SoccerNet::kFactoryConnecting);
  EXPECT_FALSE(a.Entry(0).local);
  EXPECT_TRUE(a.Entry(1).local);
  EXPECT_FALSE(a.Entry(0).afterLocal);
  EXPECT_TRUE(a.Entry(2).afterLocal);
  EXPECT_EQ(a.Entry(0).pairId, b.Entry(1).pairId) << "A-B on A's machine and on B's";
  EXPECT_EQ(std::uint32_t(a.Entry(0).pairId) >> 8, 77u);
  EXPECT_EQ(a.Entry(0).attempts, 1) << "the relay will be tried";
  EXPECT_EQ(a.GetConnectionAddr(2), nettest::kLoopback);
  a.Update();
  EXPECT_EQ(a.Entry(0).state, 1) << "every other entry starts negotiating at the first update";
  EXPECT_EQ(a.Entry(2).state, 1);
}

TEST(ConnectionFactory, RefusedCallsAnswerAsTheyShouldAndChangeNothing) {
  Core core;
  ConnectionFactory f(&core.Connections(), &core.Machines());
  f.SetUseRelay(1);
  const ClientRecord users[7] = {Record("A"), Record("B"), Record("C"), Record("D"),
                                 Record("E"), Record("F"), Record("G")};
  EXPECT_NE(Traced([&] { EXPECT_FALSE(f.Init(users, 0, "A", 1)); }).find("Number of peers out of bounds"),
            std::string::npos);
  EXPECT_FALSE(f.Init(users, 7, "A", 1));
  EXPECT_EQ(f.State(), SoccerNet::kFactoryIdle);
  EXPECT_NE(Traced([&] { EXPECT_TRUE(f.Init(users, 2, "nobody", 1)); }).find("Local peer couldn't be determined!"),
            std::string::npos);
  EXPECT_NE(Traced([&] { EXPECT_FALSE(f.Init(users, 2, "A", 1)); }).find("not in IDLE state"), std::string::npos);
  f.Shutdown();
  const ClientRecord twice[3] = {Record("A"), Record("B"), Record("A")};
  EXPECT_NE(Traced([&] { EXPECT_TRUE(f.Init(twice, 3, "A", 1)); }).find("Multiple local peers found!"),
            std::string::npos);
  EXPECT_FALSE(f.Entry(0).local);
  EXPECT_TRUE(f.Entry(2).local) << "the last one counts";
  f.Shutdown();
  ASSERT_TRUE(f.Init(users, 6, "A", 1));
  EXPECT_NE(Traced([&] { EXPECT_FALSE(f.AddPeer(6, Record("G"))); }).find("Peer Count Exceeds Max User Count"),
            std::string::npos);
  EXPECT_EQ(f.Count(), 6);
  EXPECT_NE(Traced([&] { f.RemovePeer("nobody", false); }).find("Unhandled User Name"), std::string::npos);
  EXPECT_EQ(f.Count(), 6);
  for (int bad : {6, 7, -1}) {
    EXPECT_NE(Traced([&] { EXPECT_EQ(f.GetConnectionId(bad), -1); }).find("GetConnectionId - Index out of bounds"),
              std::string::npos);
    EXPECT_NE(Traced([&] { f.GetConnectionType(bad); }).find("GetConnectionType - Index out of bounds"),
              std::string::npos);
    EXPECT_NE(Traced([&] { EXPECT_EQ(f.GetConnectionAddr(bad), 0u); }).find("GetConnectionAddr - Index out of bounds"),
              std::string::npos);
  }
  f.RemovePeer("C", false);
  EXPECT_EQ(f.Count(), 5);
  EXPECT_EQ(f.FindPeer("C"), nullptr);
  ASSERT_TRUE(f.AddPeer(1, Record("Z")));
  ASSERT_NE(f.FindPeer("Z"), nullptr);
  EXPECT_EQ(f.FindPeer("Z")->pairId, std::int32_t(SoccerNet::PairId("Z", "A", 1)));
  EXPECT_TRUE(f.FindPeer("Z")->afterLocal);
}

TEST(ConnectionFactory, ANameWithoutATerminatorEndsAtItsField) {
  ClientRecord r = Record("x");
  std::memset(r.name, 'n', sizeof r.name);
  char name[33];
  SoccerNet::RecordName(r, name);
  EXPECT_EQ(std::string(name), std::string(32, 'n'));
}

// One factory's first user, negotiated against a stand-in that answers
// `extra`; returns the entry's state after the negotiation settled.
struct Negotiation {
  Core core;
  ConnectionFactory f{&core.Connections(), &core.Machines()};
  explicit Negotiation() {
    f.SetUseRelay(1);
    const ClientRecord users[2] = {Record("A"), Record("B")};
    f.Init(users, 2, "A", 5);
  }
  int Run(int limitMs = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (f.State() == SoccerNet::kFactoryConnecting && f.Entry(1).relay.state < 2 &&
           std::chrono::steady_clock::now() < end) {
      f.Update();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return f.Entry(1).state;
  }
};

TEST(ConnectionFactory, RelayAnswersThatFailTheEntry) {
  const struct {
    const char* what;
    std::vector<std::string> args;
  } cases[] = {{"result 2", {"--reply", "2,5000"}}, {"port 0", {"--reply", "1,0"}}};
  for (const auto& k : cases) {
    RelayStandin standin(k.args);
    ASSERT_GT(standin.port, 0);
    Negotiation n;
    EXPECT_EQ(n.Run(), 3) << k.what;
    EXPECT_EQ(n.f.Entry(1).attempts, 2) << k.what;
    EXPECT_EQ(n.f.State(), SoccerNet::kFactoryFailed) << k.what;
  }
}

TEST(ConnectionFactory, ARelayPortConnectsToTheNegotiationServersAddressOnThatPort) {
  const int port = nettest::FreeUdpPort();
  RelayStandin standin({"--reply", "1," + std::to_string(port)});
  Negotiation n;
  n.Run();
  ASSERT_EQ(n.f.Entry(1).relay.state, 2) << "connecting through the relay";
  EXPECT_EQ(n.f.Entry(1).relay.negotiator.Port(), port);
  CommTransport* t = NetGameUtilTransport(n.f.Entry(1).relay.utility, kUtilSlotUdp);
  ASSERT_NE(t, nullptr);
  SOCKADDR local{};
  ASSERT_EQ(NetSockInfo(t->socket, NetFourCC("bind"), 0, &local, sizeof local), 0);
  EXPECT_EQ(NetAddrGetPort(&local), port) << "the local port is the relay port";
  EXPECT_TRUE(standin.process.WaitFor("valid=1"));
}

TEST(ConnectionFactory, SilentShortAndAbsentServersFailAtTheFiftySecondLimit) {
  for (const char* mode : {"--silent", "--short", "none"}) {
    std::unique_ptr<RelayStandin> standin;
    if (std::string(mode) != "none") {
      standin = std::make_unique<RelayStandin>(std::vector<std::string>{mode});
    } else {
      // A port where nobody listens: refused.
      SoccerNet::FactorySetRelayServer("127.0.0.1", nettest::FreeUdpPort());
    }
    nettest::FakeClock clock;
    Negotiation n;
    n.f.Update();
    // Let the server read the request (and answer as it does).
    for (int i = 0; i < 200 && n.f.Entry(1).state == 1; ++i) {
      n.f.Update();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (std::string(mode) != "none") {
      EXPECT_EQ(n.f.Entry(1).state, 1) << mode << ": still waiting before the limit";
      clock.Advance(49900);
      n.f.Update();
      EXPECT_EQ(n.f.Entry(1).state, 1) << mode;
      clock.Advance(101);
      n.f.Update();
    } else {
      clock.Advance(50001);
      n.f.Update();
    }
    EXPECT_EQ(n.f.Entry(1).state, 3) << mode;
    EXPECT_EQ(n.f.State(), SoccerNet::kFactoryFailed) << mode;
    SoccerNet::FactorySetRelayServer("", SoccerNet::kRelayServerPort);
  }
}

// `n` users on one machine, each with its own core and factory.
struct Users {
  std::vector<std::unique_ptr<Core>> cores;
  std::vector<std::unique_ptr<ConnectionFactory>> factories;
  std::vector<ClientRecord> records;
  Users(int n, bool relay) {
    for (int i = 0; i < n; ++i) {
      // "B", "A", "C" for three; "B", "C", ..., "A" otherwise: the first
      // entry is not always the local one.
      const std::string name = n == 3 ? std::string(1, "BAC"[i]) : std::string(1, char('A' + (i + 1) % n));
      records.push_back(Record(name.c_str(), relay ? 0 : nettest::FreeUdpPort()));
    }
    for (int i = 0; i < n; ++i) {
      cores.push_back(std::make_unique<Core>());
      factories.push_back(std::make_unique<ConnectionFactory>(&cores.back()->Connections(), &cores.back()->Machines()));
      factories.back()->SetUseRelay(relay ? 1 : 0);
      factories.back()->SetGamePort(records[std::size_t(i)].gamePort);
    }
  }
  // Milliseconds of real time until every factory is established; -1 when
  // one fails or 20 s pass.
  long Connect() {
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < factories.size(); ++i) {
      char name[33];
      SoccerNet::RecordName(records[i], name);
      if (!factories[i]->Init(records.data(), int(records.size()), name, 42)) return -1;
    }
    for (;;) {
      bool all = true;
      for (auto& f : factories) {
        f->UpdateIfNeeded(false);
        if (f->State() == SoccerNet::kFactoryFailed) return -1;
        all = all && f->State() == SoccerNet::kFactoryEstablished;
      }
      if (all) break;
      if (std::chrono::steady_clock::now() - start > std::chrono::seconds(20)) return -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return long(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
  }
  void Check() {
    const int n = int(factories.size());
    for (int i = 0; i < n; ++i) {
      Core& c = *cores[std::size_t(i)];
      EXPECT_EQ(c.GetMachineCount(), n);
      EXPECT_EQ(int(c.Connections().ConnectedSet().Bits() != 0 ? __builtin_popcount(c.Connections().ConnectedSet().Bits()) : 0),
                n - 1);
      char name[33];
      SoccerNet::RecordName(records[std::size_t(i)], name);
      EXPECT_STREQ(c.GetLocalName(), name);
      for (int k = 0; k < n; ++k) {
        EXPECT_TRUE(c.HasMachine(std::uint32_t(k))) << "every user's position is a machine id";
        if (factories[std::size_t(i)]->Entry(k).local) continue;
        EXPECT_GE(factories[std::size_t(i)]->GetConnectionId(k), 0);
      }
    }
    // A checkpoint passes between all of them. A core whose checkpoint is
    // done goes on being updated, as a game's loop goes on, until every
    // other one is done too: the others may still wait on its
    // acknowledgements.
    std::vector<std::thread> threads;
    std::atomic<int> done{0};
    for (auto& c : cores)
      threads.emplace_back([&c, &done, n] {
        c->Checkpoint(10000, 0);
        ++done;
        while (done < n) {
          c->Update();
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
      });
    for (auto& t : threads) t.join();
    for (auto& c : cores) {
      EXPECT_EQ(c->CheckpointCounter(), 1u);
      EXPECT_EQ(__builtin_popcount(c->Connections().ConnectedSet().Bits()), n - 1) << "nobody dropped";
    }
  }
  ~Users() {
    for (auto& f : factories) f->Shutdown();
  }
};

TEST(ConnectionFactory, TwoThreeAndSixUsersConnectDirectlyAndPassACheckpoint) {
  for (int n : {2, 3, 6}) {
    Users users(n, false);
    const long ms = users.Connect();
    ASSERT_GE(ms, 0) << n << " users";
    EXPECT_TRUE(users.factories[0]->UsesConnApi());
    EXPECT_EQ(users.factories[0]->GetConnectionType(1), 0) << "reached directly";
    users.Check();
    std::printf("[ direct, %d users: established after %ld ms ]\n", n, ms);
  }
}

// The machine's clock a minute on: later than every stamp the links took.
std::uint32_t AMinuteAhead() { return GetTickCount() + 60000; }

// After establishment the factory no longer polls ConnApi unless forced;
// a forced update in which ConnApi closes a dead link first makes the core's
// connection let go of it (the dropped handler runs) and fails that user.
TEST(ConnectionFactory, AForcedUpdateThatFindsALinkClosedLetsTheCoreGoOfIt) {
  Users users(2, false);
  ASSERT_GE(users.Connect(), 0);
  ConnectionFactory& a = *users.factories[0];
  Core& core = *users.cores[0];
  const int peer = a.Entry(0).local ? 1 : 0;
  const int index = a.GetConnectionId(peer);
  ASSERT_GE(index, 0);
  ASSERT_TRUE(core.Connections().IsConnected(index));
  static int dropped;
  dropped = -1;
  core.Connections().SetEventHandler(SoccerNet::kEventDropped, [](int i, std::uint32_t) { dropped = i; });
  users.factories[1]->Shutdown();  // the other user goes silent
  a.UpdateIfNeeded(false);
  EXPECT_EQ(a.State(), SoccerNet::kFactoryEstablished) << "not polled unless forced";
  // Far past ConnApi's idle limit: it closes the link in the next poll.
  SoccerNet::SetTickSource(&AMinuteAhead);
  a.UpdateIfNeeded(true);
  SoccerNet::SetTickSource(nullptr);
  EXPECT_FALSE(core.Connections().IsConnected(index)) << "the core no longer holds the closed link";
  EXPECT_EQ(dropped, index);
  EXPECT_EQ(a.Entry(peer).state, 3);
  EXPECT_EQ(a.GetLinkByName(peer == 1 ? "A" : "B"), nullptr);
  EXPECT_EQ(a.State(), SoccerNet::kFactoryFailed);
  core.Update();  // reads nothing freed
}

TEST(ConnectionFactory, UsersConnectThroughTheRelayStandin) {
  for (int n : {2, 6}) {
    RelayStandin standin;
    ASSERT_GT(standin.port, 0);
    Users users(n, true);
    const long ms = users.Connect();
    ASSERT_GE(ms, 0) << n << " users";
    EXPECT_EQ(users.factories[0]->GetConnectionType(1), 1) << "reached through the relay";
    users.Check();
    // Every pair's two requests carried the right check value and pair id.
    char expect[64];
    std::snprintf(expect, sizeof expect, "REQUEST pair=%08x", unsigned(SoccerNet::PairId("A", "B", 42)));
    EXPECT_TRUE(standin.process.WaitFor(expect));
    EXPECT_EQ(standin.process.seen.find("valid=0"), std::string::npos) << standin.process.seen;
    std::printf("[ relay, %d users: established after %ld ms ]\n", n, ms);
  }
}

TEST(ConnectionFactory, TheProcessFactoryWorksOnTheCoresPartsAndAnswersTheAddressExport) {
  Core core;  // hands its connection manager and machine list over
  ConnectionFactory& f = SoccerNet::TheConnectionFactory();
  f.SetUseRelay(1);
  ClientRecord users[2] = {Record("me"), Record("you")};
  users[1].address = 0xCB007109u;
  ASSERT_TRUE(f.Init(users, 2, "me", 3));
  EXPECT_TRUE(core.Connections().IsActive()) << "service 3 opened on the core's manager";
  EXPECT_EQ(f.GetConnectionAddr(1), 0xCB007109u);
  f.Shutdown();
  f.SetUseRelay(-1);
}

// Only the local user: every other user is connected at once. A name the
// machine list cannot hold is cut at 30 characters and logged.
TEST(ConnectionFactory, ALongLocalNameIsCutInTheMachineList) {
  Core core;
  ConnectionFactory f(&core.Connections(), &core.Machines());
  f.SetUseRelay(1);
  const std::string name(31, 'q');
  const ClientRecord users[1] = {Record(name.c_str())};
  ASSERT_TRUE(f.Init(users, 1, name.c_str(), 3));
  const std::string out = Traced([&] { f.Update(); });
  EXPECT_EQ(f.State(), SoccerNet::kFactoryEstablished);
  EXPECT_NE(out.find("The machine name is too long!"), std::string::npos) << out;
  EXPECT_EQ(std::string(core.GetLocalName()), std::string(30, 'q'));
  EXPECT_EQ(core.GetMachineCount(), 1);
}

// A user the peer connection manager never reaches fails the factory; the
// relay is not tried afterwards.
TEST(ConnectionFactory, AUserConnApiDoesNotReachFailsTheFactory) {
  nettest::FakeClock clock;
  Core core;
  ConnectionFactory f(&core.Connections(), &core.Machines());
  f.SetUseRelay(0);
  f.SetGamePort(nettest::FreeUdpPort());
  const ClientRecord users[2] = {Record("me", 0), Record("gone", nettest::FreeUdpPort())};
  ASSERT_TRUE(f.Init(users, 2, "me", 3));
  ASSERT_TRUE(f.UsesConnApi());
  f.Update();
  EXPECT_EQ(f.State(), SoccerNet::kFactoryConnecting);
  for (int i = 0; i < 100 && f.State() == SoccerNet::kFactoryConnecting; ++i) {
    clock.Advance(600);
    f.Update();
  }
  EXPECT_EQ(f.State(), SoccerNet::kFactoryFailed);
  EXPECT_EQ(f.Entry(1).state, 3);
  EXPECT_EQ(f.GetConnectionType(1), 2);
  EXPECT_EQ(f.Entry(1).relay.state, 0) << "no relay attempt";
}

TEST(ConnectionFactory, TheRelaySettingLeavesThePeerConnectionManagerOut) {
  TestSettingsStore store;
  for (int relay : {0, 1}) {
    Settings::Instance().SetInt("COMM_USE_UDPRELAY", relay);
    Core core;
    ConnectionFactory f(&core.Connections(), &core.Machines());
    f.SetGamePort(nettest::FreeUdpPort());
    const ClientRecord users[2] = {Record("me"), Record("you")};
    ASSERT_TRUE(f.Init(users, 2, "me", 3));
    EXPECT_EQ(f.UsesConnApi(), relay == 0);
    EXPECT_EQ(f.GetConnectionType(1), relay) << "0 through ConnApi, 1 the relay";
    f.Shutdown();
  }
}

}  // namespace

// A user whom no set-up named keeps the client's unset address
// (255.255.255.255): the factory fails on its first update, whether he came
// with the others or was added later, instead of at the end of the
// connect time; a user with an address beside him is still tried.
TEST(ConnectionFactory, APeerWithoutAnAddressFailsAtOnce) {
  nettest::FakeClock clock;
  for (const bool added : {false, true}) {
    Core core;
    ConnectionFactory f(&core.Connections(), &core.Machines());
    f.SetUseRelay(0);
    f.SetGamePort(nettest::FreeUdpPort());
    ClientRecord nobody = Record("nobody", nettest::FreeUdpPort());
    nobody.address = nobody.lanAddress = SoccerNet::kNoPeerAddress;
    const ClientRecord users[2] = {Record("me", 0), nobody};
    ASSERT_TRUE(f.Init(users, added ? 1 : 2, "me", 3)) << added;
    if (added) ASSERT_TRUE(f.AddPeer(1, nobody));
    f.Update();
    EXPECT_EQ(f.State(), SoccerNet::kFactoryFailed) << added;
    EXPECT_EQ(f.Entry(1).state, 3) << added;
  }
  // With an address the same peer is still being tried.
  Core core;
  ConnectionFactory f(&core.Connections(), &core.Machines());
  f.SetUseRelay(0);
  f.SetGamePort(nettest::FreeUdpPort());
  const ClientRecord users[2] = {Record("me", 0), Record("there", nettest::FreeUdpPort())};
  ASSERT_TRUE(f.Init(users, 2, "me", 3));
  f.Update();
  EXPECT_EQ(f.State(), SoccerNet::kFactoryConnecting);
}
