/*
 * Builds two engines in one process, A as user 0 and B as user 1, and takes them through a match
 * against each other over loopback. Each engine gets its own match record, built from the same
 * names and sides, with one shared port number filled in afterwards. Connect begins both sessions,
 * polls the two in turn and then starts both; Kickoff comes after it. The two starting steps run A
 * on the caller's thread and B on a second one, so a call that waits for its peer cannot hold the
 * peer up.
 */
#pragma once
// For tests: two peer play sessions in one process, each on its own core
// and connection factory, connected over UDP on 127.0.0.1 and past kick-off
// (the same road as the session's own two-engine tests).
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/bridge/net/connfactory.h"
#include "engine/bridge/net/core.h"
#include "engine/bridge/net/net_testing.h"
#include "engine/bridge/net/peersession.h"
#include "engine/main/inputfetcher.h"

namespace sessiontest {

// Logs two of the calls as text in the order they come, so OpenUser(1) appends "open 1"; the rest
// do nothing and return fixed answers.
struct FakeFetcher final : OrbaInput::InputDistributionInterface {
  std::vector<std::string> calls;
  void ResetExchange(std::int32_t, bool) override {}
  void OpenUser(std::int32_t user) override { calls.push_back("open " + std::to_string(user)); }
  bool AddPeer(std::int32_t, std::int32_t) override { return true; }
  void OpenUserStore(std::int32_t) override {}
  void RemovePeer(std::int32_t, std::int32_t, bool) override {}
  void Start() override {}
  void Stop() override {}
  bool CommitIfActive() override { return false; }
  void SetLocalInputMasked(bool masked) override { calls.push_back(masked ? "masked" : "unmasked"); }
};

// The loop runs over sides and indexes names with the same i, so names needs at least as many
// entries as sides.
inline std::unique_ptr<Tarn::CParMatch> Record(std::vector<const char*> names, std::vector<int> sides, int local) {
  auto m = std::make_unique<Tarn::CParMatch>();
  Tarn::InitParMatch(*m);
  m->mGameSetup.mode = 1;
  m->mGameSetup.userCount = int(sides.size());
  m->mGameSetup.localUserIndex = local;
  m->mGameSetup.gameId = 77;
  for (std::size_t i = 0; i < sides.size(); ++i) {
    Tarn::SUser& u = m->users[i];
    u = Tarn::SUser{};
    // A long name is cut one byte short of the array; the reset just above has to leave the zero
    // that ends it.
    std::strncpy(u.name, names[i], sizeof u.name - 1);
    u.sideAssignment = sides[i];
    u.address = nettest::kLoopback;
  }
  m->teams[0].dbId = 11;
  m->teams[1].dbId = 22;
  return m;
}

using nettest::PortPair;

struct Engine {
  SoccerNet::Core core;
  SoccerNet::ConnectionFactory factory{&core.Connections(), &core.Machines()};
  FakeFetcher fetcher;
  std::unique_ptr<MPPS::DakMppsImpl> session;
  explicit Engine(std::uint32_t draw) {
    factory.SetUseRelay(0);
    MPPS::DakMppsImpl::Parts parts;
    parts.core = &core;
    parts.factory = &factory;
    parts.fetcher = &fetcher;
    parts.draw = [draw] { return draw; };
    parts.seed = [](std::uint32_t) {};
    parts.clearModule = [] {};
    session = std::make_unique<MPPS::DakMppsImpl>(std::move(parts));
  }
  // Runs before the members are destroyed, so the session still has its core, factory and fetcher
  // while it resets.
  ~Engine() { session->ResetSession(); }
};

// Two users, A (user 0) and B (user 1), on one port pair of 127.0.0.1.
struct Pair {
  Engine a{111}, b{222};
  std::unique_ptr<Tarn::CParMatch> ra, rb;
  int port = PortPair();
  Pair(std::vector<const char*> names, std::vector<int> sides)
      : ra(Record(names, sides, 0)), rb(Record(names, sides, 1)) {
    for (Tarn::CParMatch* m : {ra.get(), rb.get()}) {
      m->users[0].port = m->users[1].port = port;
      m->mGameSetup.localPort = port;
    }
  }
  // Both begun and polled until connected (false: one failed, or 20 s of
  // real time passed), then started.
  bool Connect() {
    if (a.session->BeginSession(ra.get(), MPPS::kSessionOnline, 1) != MPPS::kPeerConnecting ||
        b.session->BeginSession(rb.get(), MPPS::kSessionOnline, 2) != MPPS::kPeerConnecting)
      return false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end) {
      const int sa = a.session->PollConnect(), sb = b.session->PollConnect();
      if (sa == MPPS::kPeerFailed || sb == MPPS::kPeerFailed) return false;
      if (sa == MPPS::kPeerConnected && sb == MPPS::kPeerConnected) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The loop also ends by running out of time, and this check turns that into a failure.
    if (a.session->State() != MPPS::kPeerConnected || b.session->State() != MPPS::kPeerConnected) return false;
    bool startedB = false;
    // startedB is written on the thread and read after the join, so it needs no lock.
    std::thread t([&] { startedB = b.session->StartMatch(); });
    const bool startedA = a.session->StartMatch();
    t.join();
    return startedA && startedB;
  }
  bool Kickoff() {
    bool okB = false;
    std::thread t([&] { okB = b.session->BeginDazuriMatch(); });
    const bool okA = a.session->BeginDazuriMatch();
    t.join();
    return okA && okB;
  }
};

}  // namespace sessiontest
