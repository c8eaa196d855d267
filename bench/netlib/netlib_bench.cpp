// The UDP transport between two processes on the loopback, directly and
// through the impairment relay at 2 % loss and 30 ms delay each way,
// against a plain UDP echo on the same path: reliable throughput (packets
// of 512 bytes, echoed back) and one-way latency (half a round trip of one
// small packet). The plain echo keeps the transport's 2048 bytes in flight
// and recovers nothing: a lost datagram is only counted. And the game
// link's latency estimate against the relay's delay. A direction, not a gate.
#include <benchmark/benchmark.h>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "engine/bridge/netlib/commtransport.h"
#include "engine/bridge/netlib/netgamelink.h"
#include "platform/net/winsock.h"
#include "tools/peerwire-servers/impair.h"

namespace {

using Clock = std::chrono::steady_clock;

// The echo process: netlib-peer with the transport, or the plain echo.
struct Echo {
  FILE* p = nullptr;
  int port = 0, pid = 0;
  explicit Echo(const char* mode) {
    p = ::popen((std::string(OB2_NETLIB_PEER) + " " + mode + " 120").c_str(), "r");
    if (!p || std::fscanf(p, "ready %d %d", &port, &pid) != 2) port = 0;
  }
  ~Echo() {
    if (pid > 0) ::kill(pid, SIGTERM);
    if (p) ::pclose(p);
  }
};

impair::Settings Path(bool impaired) {
  impair::Settings s;
  if (impaired) {
    s.loss = 0.02;
    s.delayMs = 30;
  }
  return s;
}

// The port to send to: the echo's own, or a relay front toward it.
struct Route {
  std::unique_ptr<impair::Relay> relay;
  int port;
  Route(bool impaired, int target) : port(target) {
    if (!impaired) return;
    relay = std::make_unique<impair::Relay>(Path(true), Path(true), 7);
    port = relay->AddFront(0x7F000001u, std::uint16_t(target));
    relay->Start();
  }
};

CommTransport* Connected(int port) {
  if (NetSockStatus(NetFourCC("open"), nullptr) != 1) NetSockStartup();
  CommTransport* t = CommUDPConstruct(1214, 512, 512);
  t->Connect(t, ("127.0.0.1:0:" + std::to_string(port)).c_str());
  const auto end = Clock::now() + std::chrono::seconds(10);
  while (t->GetState(t) != kCommConnected && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return t;
}

void BM_TransportThroughput(benchmark::State& state) {
  const bool impaired = state.range(0) != 0;
  Echo echo("echo :0");
  Route route(impaired, echo.port);
  CommTransport* t = Connected(route.port);
  if (t->GetState(t) != kCommConnected) {
    state.SkipWithError("no connection");
    return;
  }
  constexpr int kPackets = 400, kSize = 512;
  char packet[kSize] = {};
  std::int64_t bytes = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    int sent = 0, back = 0;
    while (back < kPackets) {
      while (sent < kPackets && t->Send(t, packet, kSize, 0) > 0) ++sent;
      char in[2048];
      const int n = t->Receive(t, in, sizeof in, nullptr);
      if (n > 0) {
        ++back;
        bytes += n;
      } else {
        std::this_thread::sleep_for(std::chrono::microseconds(100));
      }
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
  state.SetBytesProcessed(bytes);
  t->Destroy(t);
}

void BM_PlainUdpThroughput(benchmark::State& state) {
  const bool impaired = state.range(0) != 0;
  Echo echo("udpecho 0");
  Route route(impaired, echo.port);
  WSADATA data;
  WSAStartup(0x0202, &data);
  const SOCKET s = WSASocketW(AF_INET, SOCK_DGRAM, IPPROTO_UDP, nullptr, 0, 0);
  SOCKADDR to;
  NetAddrInit(&to, 0x7F000001u, route.port);
  constexpr int kPackets = 400, kSize = 512, kWindow = 2048;
  char packet[kSize] = {};
  std::int64_t bytes = 0, lost = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    int sent = 0, back = 0, inFlight = 0, gone = 0;
    auto quiet = Clock::now();
    while (back + gone < kPackets) {
      while (sent < kPackets && inFlight + kSize <= kWindow) {
        sendto(s, packet, kSize, 0, &to, sizeof to);
        ++sent;
        inFlight += kSize;
      }
      WSAPOLLFD p{s, POLLRDNORM, 0};
      if (WSAPoll(&p, 1, 1) > 0) {
        char in[2048];
        const int n = recvfrom(s, in, sizeof in, 0, nullptr, nullptr);
        if (n > 0) {
          ++back;
          bytes += n;
          inFlight -= kSize;
          quiet = Clock::now();
        }
      } else if (Clock::now() - quiet > std::chrono::milliseconds(200)) {
        // Whatever is still out is lost; the window opens again.
        gone += inFlight / kSize;
        inFlight = 0;
        quiet = Clock::now();
      }
    }
    lost += gone;
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
  state.SetBytesProcessed(bytes);
  state.counters["lost"] = double(lost);
  closesocket(s);
  WSACleanup();
}

void BM_TransportLatency(benchmark::State& state) {
  const bool impaired = state.range(0) != 0;
  Echo echo("echo :0");
  Route route(impaired, echo.port);
  CommTransport* t = Connected(route.port);
  if (t->GetState(t) != kCommConnected) {
    state.SkipWithError("no connection");
    return;
  }
  char packet[64] = {}, in[2048];
  for (auto _ : state) {
    const auto start = Clock::now();
    t->Send(t, packet, sizeof packet, 0);
    while (t->Receive(t, in, sizeof in, nullptr) < 0) std::this_thread::sleep_for(std::chrono::microseconds(50));
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count() / 2);
  }
  t->Destroy(t);
}

void BM_PlainUdpLatency(benchmark::State& state) {
  const bool impaired = state.range(0) != 0;
  Echo echo("udpecho 0");
  Route route(impaired, echo.port);
  WSADATA data;
  WSAStartup(0x0202, &data);
  const SOCKET s = WSASocketW(AF_INET, SOCK_DGRAM, IPPROTO_UDP, nullptr, 0, 0);
  SOCKADDR to;
  NetAddrInit(&to, 0x7F000001u, route.port);
  char packet[64] = {}, in[2048];
  for (auto _ : state) {
    const auto start = Clock::now();
    sendto(s, packet, sizeof packet, 0, &to, sizeof to);
    WSAPOLLFD p{s, POLLRDNORM, 0};
    // A lost datagram is sent again after 200 ms, as nothing else would.
    while (WSAPoll(&p, 1, 200) <= 0) sendto(s, packet, sizeof packet, 0, &to, sizeof to);
    recvfrom(s, in, sizeof in, 0, nullptr, nullptr);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count() / 2);
  }
  closesocket(s);
  WSACleanup();
}

// Two game links through the relay at 30 ms each way and no loss: what
// the link estimates against the round trip the relay makes.
void BM_LinkLatencyEstimate(benchmark::State& state) {
  if (NetSockStatus(NetFourCC("open"), nullptr) != 1) NetSockStartup();
  impair::Settings s;
  s.delayMs = 30;
  impair::Relay relay(s, s, 3);
  CommTransport* host = CommUDPConstruct(526, 64, 64);
  host->Listen(host, ":0");
  SOCKADDR bound{};
  NetSockInfo(host->socket, NetFourCC("bind"), 0, &bound, sizeof bound);
  const std::uint16_t front = relay.AddFront(0x7F000001u, std::uint16_t(NetAddrGetPort(&bound)));
  relay.Start();
  CommTransport* client = Connected(front);
  while (host->GetState(host) != kCommConnected) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  NetGameLink* a = NetGameLinkOpen(client, false, 9084);
  NetGameLink* b = NetGameLinkOpen(host, false, 9084);
  std::uint8_t record[16] = {};
  record[4] = 1, record[6] = 4 | kLinkTrailerBit;
  double latency = 0;
  for (auto _ : state) {
    for (int i = 0; i < 40; ++i) {
      NetGameLinkWrite(a, record, 1);
      NetGameLinkWrite(b, record, 1);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      NetGameLinkRead(a, nullptr, 9084);
      NetGameLinkRead(b, nullptr, 9084);
    }
    latency = NetGameLinkQuery(a)->latency;
  }
  state.counters["estimate_ms"] = latency;
  state.counters["relay_round_trip_ms"] = 60;
  state.counters["ratio"] = latency / 60.0;
  NetGameLinkClose(a);
  NetGameLinkClose(b);
  relay.Stop();
  client->Destroy(client);
  host->Destroy(host);
}

}  // namespace

BENCHMARK(BM_TransportThroughput)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainUdpThroughput)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TransportLatency)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(50);
BENCHMARK(BM_PlainUdpLatency)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(50);
BENCHMARK(BM_LinkLatencyEstimate)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
