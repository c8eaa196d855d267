// The voice codes' cost per 1120-sample block against the worker's 20 ms
// period ("lpcm" beside "dvi " as the floor), and the serial transport's
// throughput over a pseudo-terminal pair (which ignores the baud rate, so
// what is measured is the protocol's own cost) beside raw bytes on the same
// pair. A direction, not a gate.
#include <benchmark/benchmark.h>

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/bridge/netlib/commserial.h"
#include "engine/bridge/netvoice/voipaudio.h"
#include "platform/serial/serialport.h"

namespace {

std::vector<std::int16_t> Speechlike() {
  std::vector<std::int16_t> s(kVoipBlock);
  for (int i = 0; i < kVoipBlock; ++i)
    s[std::size_t(i)] = std::int16_t(9000 * std::sin(i * 0.31) + 4000 * std::sin(i * 0.047) + (i * 7919 % 601) - 300);
  return s;
}

void Code(benchmark::State& state, const char* id, bool decode) {
  VoipCodecRegister(NetFourCC("lpcm"), VoipCodecLpcm());
  VoipCodecRegister(NetFourCC("dvi "), VoipCodecDvi());
  VoipCodecSelect(NetFourCC(reinterpret_cast<const char(&)[5]>(*id)), 1);
  const std::vector<std::int16_t> in = Speechlike();
  std::uint8_t frame[kVoipBlockBytes + 8];
  std::int32_t acc[kVoipBlock];
  const int n = VoipCodecEncode(frame, in.data(), kVoipBlock);
  for (auto _ : state) {
    if (decode) {
      std::memset(acc, 0, sizeof acc);
      benchmark::DoNotOptimize(VoipCodecDecode(acc, kVoipBlock, frame, n));
    } else {
      benchmark::DoNotOptimize(VoipCodecEncode(frame, in.data(), kVoipBlock));
    }
  }
  // The share of the worker's period one block costs.
  state.counters["of_20ms"] = benchmark::Counter(double(state.iterations()) * 0.020,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  VoipCodecDestroy(-1);
}
void BM_DviEncode(benchmark::State& s) { Code(s, "dvi ", false); }
void BM_DviDecode(benchmark::State& s) { Code(s, "dvi ", true); }
void BM_LpcmEncode(benchmark::State& s) { Code(s, "lpcm", false); }
void BM_LpcmDecode(benchmark::State& s) { Code(s, "lpcm", true); }
BENCHMARK(BM_DviEncode);
BENCHMARK(BM_DviDecode);
BENCHMARK(BM_LpcmEncode);
BENCHMARK(BM_LpcmDecode);

struct PtyPair {
  int a = -1, b = -1;
  char pa[128] = {}, pb[128] = {};
  std::thread relay;
  bool run = true;
  PtyPair() {
    SerialOpenPtyPair(&a, pa, int(sizeof pa));
    SerialOpenPtyPair(&b, pb, int(sizeof pb));
    relay = std::thread([this] {
      std::uint8_t buf[4096];
      while (run) {
        pollfd p[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
        if (::poll(p, 2, 5) <= 0) continue;
        for (int i = 0; i < 2; ++i) {
          if (!(p[i].revents & POLLIN)) continue;
          const ssize_t n = ::read(p[i].fd, buf, sizeof buf);
          for (ssize_t at = 0; n > 0 && at < n;) {
            const ssize_t w = ::write(i ? a : b, buf + at, std::size_t(n - at));
            if (w > 0) at += w;
          }
        }
      }
    });
  }
  ~PtyPair() {
    run = false;
    relay.join();
    ::close(a);
    ::close(b);
  }
};

// 200-byte packets one way, echoed back so acknowledgements ride along.
void BM_SerialEcho(benchmark::State& state) {
  PtyPair pair;
  CommSerialSetPorts((std::string("COM1=") + pair.pa + ";COM2=" + pair.pb).c_str());
  CommTransport* x = CommSerialConstruct(255, 64, 64);
  CommTransport* y = CommSerialConstruct(255, 64, 64);
  y->Listen(y, "COM2");
  x->Connect(x, "COM1");
  while (x->GetState(x) != 3 || y->GetState(y) != 3) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  char packet[200] = {};
  char in[256];
  std::int64_t bytes = 0;
  for (auto _ : state) {
    while (x->Send(x, packet, 200, 0) <= 0) std::this_thread::yield();
    for (;;) {
      const int n = y->Peek(y, in, int(sizeof in), nullptr);
      if (n > 0 && y->Send(y, in, n, 0) > 0) {
        y->Receive(y, nullptr, 0, nullptr);
        break;
      }
      std::this_thread::yield();
    }
    while (x->Receive(x, in, int(sizeof in), nullptr) <= 0) std::this_thread::yield();
    bytes += 200;
  }
  state.SetBytesProcessed(bytes);
  x->Destroy(x);
  y->Destroy(y);
}
BENCHMARK(BM_SerialEcho)->UseRealTime();

// The same 200 bytes each way as raw bytes through the same relay.
void BM_PtyRawEcho(benchmark::State& state) {
  PtyPair pair;
  const int x = SerialOpen(pair.pa), y = SerialOpen(pair.pb);
  SerialConfigure(x, 0, false);
  SerialConfigure(y, 0, false);
  std::uint8_t packet[200] = {}, in[256];
  std::int64_t bytes = 0;
  for (auto _ : state) {
    SerialWrite(x, packet, 200);
    for (int got = 0; got < 200;) {
      SerialWait(y, 100, false);
      got += SerialRead(y, in, 200 - got);
    }
    SerialWrite(y, packet, 200);
    for (int got = 0; got < 200;) {
      SerialWait(x, 100, false);
      got += SerialRead(x, in, 200 - got);
    }
    bytes += 200;
  }
  state.SetBytesProcessed(bytes);
  SerialClose(x);
  SerialClose(y);
}
BENCHMARK(BM_PtyRawEcho)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
