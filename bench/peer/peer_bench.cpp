// Latency the connector's socket design (posted receives, waiter, deliverer
// and send-worker threads, pooled requests) adds to a UDP round trip on
// loopback, against plain blocking sendto/recvfrom in the same program; and
// the CPU an idle socket burns.
#include "bench/peer/cpu.h"
#include "peerwire/net/sockets.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

void Percentiles(benchmark::State& state, std::vector<double>& us) {
  if (us.empty()) return;
  std::sort(us.begin(), us.end());
  state.counters["p50_us"] = us[us.size() / 2];
  state.counters["p90_us"] = us[us.size() * 90 / 100];
  state.counters["p99_us"] = us[us.size() * 99 / 100];
  state.counters["p999_us"] = us[us.size() * 999 / 1000];
  state.counters["max_us"] = us.back();
}

int PlainSocket(sockaddr_in& name) {
  int s = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof name;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&name), &len);
  return s;
}

void BM_PlainPingPong(benchmark::State& state) {
  sockaddr_in an{}, bn{};
  int a = PlainSocket(an), b = PlainSocket(bn);
  std::atomic<bool> stop{false};
  std::thread echo([&] {
    char buf[64];
    for (;;) {
      sockaddr_in from{};
      socklen_t len = sizeof from;
      ssize_t n = ::recvfrom(b, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
      if (n <= 0 || stop) return;
      ::sendto(b, buf, static_cast<std::size_t>(n), 0, reinterpret_cast<sockaddr*>(&from), len);
    }
  });
  std::vector<double> us;
  us.reserve(static_cast<std::size_t>(state.max_iterations));
  char msg[32] = "ping", buf[64];
  for (auto _ : state) {
    auto t0 = Clock::now();
    ::sendto(a, msg, sizeof msg, 0, reinterpret_cast<sockaddr*>(&bn), sizeof bn);
    ::recvfrom(a, buf, sizeof buf, 0, static_cast<sockaddr*>(nullptr), static_cast<socklen_t*>(nullptr));
    us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
  }
  stop = true;
  ::sendto(a, msg, 1, 0, reinterpret_cast<sockaddr*>(&bn), sizeof bn);
  echo.join();
  ::close(a);
  ::close(b);
  Percentiles(state, us);
}
BENCHMARK(BM_PlainPingPong)->Iterations(20000)->UseRealTime()->Unit(benchmark::kMicrosecond);

struct Echo : SSDatagramOwner {
  HRESULT OnDatagram(SSSocket*, SSAddress source, const std::uint8_t* data, DWORD bytes) override {
    socket->SendTo(source, data, static_cast<int>(bytes));
    return S_OK;
  }
  HRESULT OnUdpSocketClosed(SSSocket*) override { return S_OK; }
  SSUDPSocket* socket = nullptr;
};

struct Count : SSDatagramOwner {
  HRESULT OnDatagram(SSSocket*, SSAddress, const std::uint8_t*, DWORD) override {
    got.fetch_add(1);
    got.notify_one();
    return S_OK;
  }
  HRESULT OnUdpSocketClosed(SSSocket*) override { return S_OK; }
  std::atomic<std::uint64_t> got{0};
};

void BM_ConnectorPingPong(benchmark::State& state) {
  StartNetwork();
  SSUDPSocket a, b;
  Echo echo;
  Count count;
  echo.socket = &b;
  const SSAddress loopback(0x7F000001u, std::uint16_t{0});
  a.Open(true, 1);  // as the connector opens its socket
  a.Bind(loopback);
  a.SetOwner(&count);
  b.Open(true, 1);
  b.Bind(loopback);
  b.SetOwner(&echo);
  std::vector<double> us;
  us.reserve(static_cast<std::size_t>(state.max_iterations));
  char msg[32] = "ping";
  std::uint64_t expected = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    a.SendTo(b.Record().local, msg, sizeof msg);
    ++expected;
    for (std::uint64_t v = count.got.load(); v < expected; v = count.got.load()) count.got.wait(v);
    us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
  }
  a.Close();
  b.Close();
  StopNetwork();
  Percentiles(state, us);
}
BENCHMARK(BM_ConnectorPingPong)->Iterations(20000)->UseRealTime()->Unit(benchmark::kMicrosecond);

using benchcpu::ProcessCpuSeconds;

// CPU of bound, idle sockets over two seconds, as a share of one core per socket.
void BM_IdleSocketCpu(benchmark::State& state) {
  StartNetwork();
  const int sockets = static_cast<int>(state.range(0));
  std::vector<SSUDPSocket*> list;
  for (int i = 0; i < sockets; ++i) {
    auto* s = new SSUDPSocket;
    s->Open(true, 1);
    s->Bind(SSAddress(0x7F000001u, std::uint16_t{0}));
    list.push_back(s);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  double share = 0;
  for (auto _ : state) {
    double c0 = ProcessCpuSeconds();
    auto t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    share = (ProcessCpuSeconds() - c0) / wall / sockets * 100.0;
  }
  for (SSUDPSocket* s : list) {
    s->Close();
    delete s;
  }
  StopNetwork();
  state.counters["cpu_percent_of_core_per_socket"] = share;
}
BENCHMARK(BM_IdleSocketCpu)->Arg(1)->Arg(8)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
