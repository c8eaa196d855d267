// Whole connectors at work, on loopback:
//  - input-to-frame latency: a local input on A until the frame that holds it
//    is complete on B, through the relay server with the impairment relay's
//    delay before it; reported beyond that delay, next to the same road
//    with plain sockets and a plain forwarder (the test rig's own share);
//  - CPU per connector with 8 peers exchanging 60 inputs a second, connected
//    directly through the hole-punching servers (the servers' threads are
//    not counted);
//  - the relay server's forwarding rate against a plain UDP forwarder, both
//    driven the same way in the same run.
#include "bench/peer/cpu.h"
#include "peerwire/api/peerwire.h"
#include "peerwire/comm/comm.h"
#include "peerwire/comm/hpserver.h"
#include "tools/peerwire-servers/impair.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr std::uint32_t kLoopback = 0x7F000001u;

int BoundPort(int fd) {
  sockaddr_in a{};
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  return ntohs(a.sin_port);
}
int BoundPort(void* connector) { return BoundPort(static_cast<SSComm*>(connector)->UdpSocket()->Handle()); }

bool ProcessUntil(std::vector<void*>& peers, int state, int ms) {
  auto end = Clock::now() + std::chrono::milliseconds(ms);
  while (Clock::now() < end) {
    bool all = true;
    for (void* p : peers) all = PeerWire::Process(p) == state && all;
    if (all) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// Connected peers through measurement and loading into the lockstep.
bool ReachSync(std::vector<void*>& peers, int connectMs) {
  if (!ProcessUntil(peers, 4, connectMs)) return false;
  for (void* p : peers) PeerWire::StartGetInitialNetworkInfo(p);
  if (!ProcessUntil(peers, 6, 8000)) return false;
  for (void* p : peers) {
    PeerWire::StartLoading(p);
    PeerWire::FinishLocalLoading(p);
  }
  if (!ProcessUntil(peers, 8, 8000)) return false;
  for (void* p : peers)
    if (PeerWire::CreateSync(p, 4, 1) != 1 || PeerWire::StartSync(p) != 1) return false;
  return true;
}

// Takes every complete frame there is; returns the ids taken.
std::vector<int> TakeFrames(void* peer, int waitMs) {
  std::vector<int> taken;
  for (;;) {
    int session = 0;
    if (PeerWire::WaitForSyncData(peer, session, waitMs) != 1) return taken;
    std::uint8_t frame[128];
    int length = sizeof frame;
    const int before = PeerWire::GetSyncDataId(peer);
    if (PeerWire::NextSyncData(peer, frame, length) != 1) return taken;
    if (PeerWire::GetSyncDataId(peer) == before) return taken;  // still filling
    taken.push_back(before);
    waitMs = 0;
  }
}

void Percentiles(benchmark::State& state, std::vector<double> v, const char* unit) {
  if (v.empty()) return;
  std::sort(v.begin(), v.end());
  const std::string u = unit;
  state.counters["p50_" + u] = v[v.size() / 2];
  state.counters["p90_" + u] = v[v.size() * 90 / 100];
  state.counters["p99_" + u] = v[v.size() * 99 / 100];
  state.counters["max_" + u] = v.back();
}

int PlainSocket() {
  int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  int size = 4 << 20;
  ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
  ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  return fd;
}
sockaddr_in Loopback(int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  return a;
}
// One thread that sends every datagram arriving at its socket on to a fixed
// endpoint: the plain forwarder the relay server is measured against.
struct PlainForwarder {
  explicit PlainForwarder(int targetPort) : fd(PlainSocket()), thread([this, targetPort] { Run(targetPort); }) {}
  ~PlainForwarder() {
    stop = true;
    thread.join();
    ::close(fd);
  }
  void Run(int targetPort) {
    std::uint8_t buf[2048];
    const sockaddr_in to = Loopback(targetPort);
    while (!stop.load()) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      for (ssize_t n; (n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT)) > 0;)
        ::sendto(fd, buf, static_cast<std::size_t>(n), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }
  }
  int Port() const { return BoundPort(fd); }
  int fd;
  std::atomic<bool> stop{false};
  std::thread thread;
};

// A's host inputs at 60 Hz; B's host keeps its own inputs well ahead, so a
// frame on B completes when A's input arrives. range(0): the impairment
// relay's delay in ms on the way to the relay server.
void BM_InputToFrameLatency(benchmark::State& state) {
  const int delay = static_cast<int>(state.range(0));
  void* relay = nullptr;
  SSRelayServer::Create(&relay, {kLoopback, 0});
  impair::Settings up;
  up.delayMs = delay;
  impair::Relay impairment(up, impair::Settings{}, 1);
  impairment.Start();
  std::vector<void*> peers(2, nullptr);
  const char* names[2] = {"a", "b"};
  for (int i = 0; i < 2; ++i) {
    PeerWire::PEERWIRE_CONFIG cfg{};
    cfg.channelId = 9;
    cfg.localAddress = kLoopback;
    cfg.directTimeout = 200;
    cfg.relayTimeout = 5000;
    PeerWire::Create(&peers[i], cfg, false);
    PeerWire::SetRelayServerAddr(peers[i], "127.0.0.1",
                                 impairment.AddFront(kLoopback, static_cast<std::uint16_t>(BoundPort(relay))), true);
  }
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) PeerWire::AddPeer(peers[i], j, names[j], kLoopback, BoundPort(peers[j]), i == j);
  if (!ReachSync(peers, 5000)) {
    state.SkipWithError("the connectors did not reach the lockstep");
  } else {
    constexpr int kFrames = 600, kWarm = 60;
    std::vector<Clock::time_point> input(kFrames + 64), done(kFrames + 64);
    std::vector<bool> seen(kFrames + 64, false);
    for (auto _ : state) {
      std::thread a([&] {
        auto next = Clock::now();
        while (PeerWire::GetLocalSyncDataId(peers[0]) < kFrames) {
          std::this_thread::sleep_until(next);
          next += std::chrono::microseconds(16667);
          std::uint32_t value = static_cast<std::uint32_t>(PeerWire::GetLocalSyncDataId(peers[0]));
          input[value] = Clock::now();
          PeerWire::InputSyncData(peers[0], &value);
          TakeFrames(peers[0], 0);
        }
        for (auto end = Clock::now() + std::chrono::seconds(2); Clock::now() < end;) TakeFrames(peers[0], 5);
      });
      std::thread b([&] {
        auto end = Clock::now() + std::chrono::seconds(kFrames / 60 + 10);
        while (PeerWire::GetSyncDataId(peers[1]) < kFrames && Clock::now() < end) {
          while (PeerWire::GetLocalSyncDataId(peers[1]) <= PeerWire::GetSyncDataId(peers[1]) + 40) {
            std::uint32_t value = 7;
            PeerWire::InputSyncData(peers[1], &value);
          }
          for (int id : TakeFrames(peers[1], 20)) {
            if (id < kFrames) {
              done[id] = Clock::now();
              seen[id] = true;
            }
          }
        }
      });
      a.join();
      b.join();
    }
    std::vector<double> added;
    for (int id = kWarm; id < kFrames; ++id)
      if (seen[id])
        added.push_back(std::chrono::duration<double, std::milli>(done[id] - input[id]).count() - delay);
    state.counters["frames"] = static_cast<double>(added.size());
    Percentiles(state, added, "added_ms");
  }
  for (void* p : peers) PeerWire::Destroy(p, true);
  impairment.Stop();
  SSRelayServer::Destroy(relay);
}
BENCHMARK(BM_InputToFrameLatency)->Arg(0)->Arg(40)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// The same road without the library: a datagram every 16.7 ms from a plain
// socket through the impairment relay and a plain forwarder (where the relay
// server stood) to a plain socket waiting in recv. What this adds beyond the
// delay is the test rig's share of the figures above.
void BM_PlainPathLatency(benchmark::State& state) {
  const int delay = static_cast<int>(state.range(0));
  int a = PlainSocket(), b = PlainSocket();
  PlainForwarder forwarder(BoundPort(b));
  impair::Settings up;
  up.delayMs = delay;
  impair::Relay impairment(up, impair::Settings{}, 1);
  const int front = impairment.AddFront(kLoopback, static_cast<std::uint16_t>(forwarder.Port()));
  impairment.Start();
  constexpr int kCount = 600, kWarm = 60;
  std::vector<double> added;
  for (auto _ : state) {
    std::thread receiver([&] {
      for (int got = 0; got < kCount;) {
        pollfd p{b, POLLIN, 0};
        if (::poll(&p, 1, 1000) <= 0) return;
        std::int64_t sent = 0;
        if (::recv(b, &sent, sizeof sent, 0) != sizeof sent) continue;
        const std::int64_t now = Clock::now().time_since_epoch().count();
        if (got++ >= kWarm) added.push_back((now - sent) / 1e6 - delay);
      }
    });
    const sockaddr_in to = Loopback(front);
    auto next = Clock::now();
    for (int i = 0; i < kCount; ++i) {
      std::this_thread::sleep_until(next);
      next += std::chrono::microseconds(16667);
      const std::int64_t now = Clock::now().time_since_epoch().count();
      ::sendto(a, &now, sizeof now, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }
    receiver.join();
  }
  impairment.Stop();
  ::close(a);
  ::close(b);
  state.counters["datagrams"] = static_cast<double>(added.size());
  Percentiles(state, added, "added_ms");
}
BENCHMARK(BM_PlainPathLatency)->Arg(0)->Arg(40)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

using benchcpu::ThreadCpu;

// Eight connectors meet directly through the hole-punching servers; each
// host then inputs 60 times a second, takes its frames and runs Process.
void BM_CpuPerConnector(benchmark::State& state) {
  constexpr int kPeers = 8;
  StartNetwork();
  auto* mainServer = new SSHolepunchingServer;
  auto* subServer = new SSHolepunchingServer;
  SSHolepunchingConfig mc;
  mc.tcpAddress = mc.udpAddress = kLoopback;
  mc.mainFlag = 1;
  mainServer->Create(mc);
  SSHolepunchingConfig sc;
  sc.tcpAddress = sc.udpAddress = kLoopback;
  sc.tcpPort = mainServer->TcpAddress().GetPort();
  subServer->Create(sc);
  std::set<long> notConnectors;  // this thread and the servers' threads
  for (auto& [tid, cpu] : ThreadCpu()) notConnectors.insert(tid);

  std::vector<void*> peers(kPeers, nullptr);
  std::vector<std::string> names;
  for (int i = 0; i < kPeers; ++i) names.push_back("peer" + std::to_string(i));
  for (int i = 0; i < kPeers; ++i) {
    PeerWire::PEERWIRE_CONFIG cfg{};
    cfg.channelId = 11;
    cfg.localAddress = kLoopback;
    cfg.tcpLink = 1;
    cfg.mainAddress = cfg.subAddress = SSSwap32(kLoopback);
    cfg.mainTcpPort = mainServer->TcpAddress().GetPort();
    cfg.mainUdpPort = mainServer->UdpAddress().GetPort();
    cfg.subUdpPort = subServer->UdpAddress().GetPort();
    cfg.directTimeout = 5000;
    cfg.relayTimeout = 5000;
    PeerWire::Create(&peers[i], cfg, false);
  }
  for (int i = 0; i < kPeers; ++i)
    for (int j = 0; j < kPeers; ++j) PeerWire::AddPeer(peers[i], j, names[j].c_str(), 0, 0, i == j);
  if (!ReachSync(peers, 10000)) {
    state.SkipWithError("the connectors did not reach the lockstep");
  } else {
    std::atomic<bool> stop{false};
    std::vector<std::thread> hosts;
    std::vector<int> frames(kPeers, 0);
    for (int i = 0; i < kPeers; ++i) {
      hosts.emplace_back([&, i] {
        auto next = Clock::now();
        while (!stop.load()) {
          std::this_thread::sleep_until(next);
          next += std::chrono::microseconds(16667);
          std::uint32_t value = static_cast<std::uint32_t>(i);
          PeerWire::InputSyncData(peers[i], &value);
          frames[i] += static_cast<int>(TakeFrames(peers[i], 0).size());
          PeerWire::Process(peers[i]);
        }
      });
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    double share = 0;
    for (auto _ : state) {
      auto before = ThreadCpu();
      auto t0 = Clock::now();
      std::this_thread::sleep_for(std::chrono::seconds(5));
      auto after = ThreadCpu();
      const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
      double cpu = 0;
      for (auto& [tid, seconds] : after) {
        if (notConnectors.count(tid) != 0) continue;
        auto b = before.find(tid);
        cpu += seconds - (b != before.end() ? b->second : 0.0);
      }
      share = cpu / wall / kPeers * 100.0;
    }
    stop = true;
    for (auto& t : hosts) t.join();
    state.counters["cpu_percent_of_core_per_connector"] = share;
    state.counters["frames_per_peer_per_s"] = frames[0] / 6.0;
  }
  for (void* p : peers) PeerWire::Destroy(p, true);
  delete subServer;
  delete mainServer;
  StopNetwork();
}
BENCHMARK(BM_CpuPerConnector)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void SendPacket(int fd, int port, std::uint8_t command, const std::uint8_t* payload, std::size_t n) {
  std::uint8_t buf[256];
  SSPacketHeader h;
  h.command = command;
  h.length = static_cast<std::uint16_t>(n);
  h.channelId = 3;
  SSWriteHeader(buf, h);
  std::copy(payload, payload + n, buf + kSSHeaderSize);
  sockaddr_in to = Loopback(port);
  ::sendto(fd, buf, kSSHeaderSize + n, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
}

// Datagrams per second that arrive at `to` when `from` sends sync-data
// packets to the forwarder's port with at most `window` in flight; a window
// that stalls for 20 ms counts what is missing as lost and goes on.
double ForwardRate(int from, int to, int port, int count, int window) {
  std::atomic<int> got{0};
  std::atomic<bool> stop{false};
  std::thread receiver([&] {
    std::uint8_t buf[2048];
    while (!stop.load()) {
      pollfd p{to, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      while (::recv(to, buf, sizeof buf, MSG_DONTWAIT) > 0) got.fetch_add(1);
    }
  });
  std::uint8_t payload[kSSSyncDataFixed + 16] = {1};
  int lost = 0;
  const auto t0 = Clock::now();
  for (int sent = 0; sent < count;) {
    if (sent - got.load() - lost < window) {
      SendPacket(from, port, SSPROTO_CMD_SYNCDATA, payload, sizeof payload);
      ++sent;
      continue;
    }
    const int seen = got.load();
    const auto waitEnd = Clock::now() + std::chrono::milliseconds(20);
    while (got.load() == seen && Clock::now() < waitEnd) std::this_thread::yield();
    if (got.load() == seen) lost = sent - seen;
  }
  const auto waitEnd = Clock::now() + std::chrono::milliseconds(200);
  while (got.load() + lost < count && Clock::now() < waitEnd) std::this_thread::yield();
  const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  stop = true;
  receiver.join();
  return got.load() / seconds;
}

// The relay server (a sender naming the receiver in its connect request,
// so that its relay group forwards to it) and a plain forwarder (one thread,
// recvfrom and sendto to the receiver), one after the other in one run.
void BM_RelayAgainstPlainForwarder(benchmark::State& state) {
  constexpr int kCount = 200000, kWindow = 128;
  void* relay = nullptr;
  SSRelayServer::Create(&relay, {kLoopback, 0});
  const int relayPort = BoundPort(relay);
  int a = PlainSocket(), b = PlainSocket();
  std::uint8_t name[kSSNameSize];
  const std::size_t nameBytes = SSEncodeName(name, "b");
  SendPacket(b, relayPort, SSPROTO_CMD_ADDUSER, name, nameBytes);
  std::uint8_t connect[kSSConnectSize];
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  SendPacket(a, relayPort, SSPROTO_CMD_CONNECT_REQUEST, connect, SSEncodeConnect(connect, 1, "a", "b"));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::uint8_t drain[2048];
  while (::recv(b, drain, sizeof drain, MSG_DONTWAIT) > 0) {
  }

  PlainForwarder forwarder(BoundPort(b));
  double relayRate = 0, plainRate = 0;
  for (auto _ : state) {
    plainRate = ForwardRate(a, b, forwarder.Port(), kCount, kWindow);
    relayRate = ForwardRate(a, b, relayPort, kCount, kWindow);
  }
  state.counters["plain_datagrams_per_s"] = plainRate;
  state.counters["relay_datagrams_per_s"] = relayRate;
  state.counters["plain_over_relay"] = relayRate > 0 ? plainRate / relayRate : 0;
  ::close(a);
  ::close(b);
  SSRelayServer::Destroy(relay);
}
BENCHMARK(BM_RelayAgainstPlainForwarder)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
