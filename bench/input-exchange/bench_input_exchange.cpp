// Input packages on the wire: encode and decode time per package, message
// bytes for changed and unchanged input (against the 628 raw bytes and a
// plain copy of them), and one exchange step with three peers.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

#include "engine/main/inputexchange.h"
#include "engine/main/inputpackage_testing.h"
#include "engine/main/memorynet_testing.h"

using namespace OrbaInput;

namespace {

void Run(benchmark::State& state, bool changing) {
  std::mt19937 rng(3);
  InputPackage packages[64];
  for (InputPackage& p : packages) p = changing ? RandomPackage(rng, 1) : packages[0];
  if (!changing) packages[0] = RandomPackage(rng, 1), std::fill(packages + 1, packages + 64, packages[0]);
  std::uint8_t sent[kPackageBytes] = {}, received[kPackageBytes] = {};
  std::uint8_t message[kPackageBytes];
  InputContainer records[kDeviceSlots];
  std::size_t bytes = 0, i = 0;
  for (auto _ : state) {
    const std::size_t n =
        EncodeInputMessage(packages[i++ & 63], message, kMessageXor | kMessageZeroRun, &sent, {1280, 720});
    DecodeInputMessage(n, message, records, &received, {1280, 720});
    benchmark::DoNotOptimize(records);
    bytes += n;
  }
  state.counters["bytes_per_message"] = double(bytes) / double(state.iterations());
  state.counters["raw_bytes"] = double(kPackageBytes);
}

void BM_EncodeDecodeUnchanged(benchmark::State& state) { Run(state, false); }
void BM_EncodeDecodeChanging(benchmark::State& state) { Run(state, true); }

// The reference: the package copied as it stands, 628 bytes.
void BM_RawCopy628(benchmark::State& state) {
  std::mt19937 rng(3);
  InputPackage p = RandomPackage(rng, 1), q;
  for (auto _ : state) {
    std::memcpy(&q, &p, sizeof q);
    benchmark::DoNotOptimize(q);
    benchmark::ClobberMemory();
  }
}

// The local engine with three peers: each step sends the local package and
// takes one package from every peer.
void BM_ExchangeStepThreePeers(benchmark::State& state) {
  MemoryNet net;
  MemoryCore local(net, 0, 0);
  MemoryCore peers[3] = {{net, 1, 1}, {net, 2, 2}, {net, 3, 3}};
  net.Join(&local);
  for (MemoryCore& p : peers) net.Join(&p);
  UserStores stores;
  stores.Init();
  for (UserStore& s : stores.stores) s.endTick = kNoEnd;
  DazuriExchange exchange;
  exchange.Init();
  exchange.SetUserStores(&stores);
  exchange.SetSession(&local);
  for (int i = 0; i < 3; ++i) exchange.AddPeer(i + 1, i + 1);
  std::mt19937 rng(9);
  std::uint8_t messages[3][kPackageBytes];
  std::size_t lengths[3];
  for (int i = 0; i < 3; ++i) {
    std::uint8_t reference[kPackageBytes] = {};
    lengths[i] = EncodeInputMessage(RandomPackage(rng, i + 1), messages[i], kMessageZeroRun, &reference, {});
  }
  const InputPackage mine = RandomPackage(rng, 0);
  for (auto _ : state) {
    for (int i = 0; i < 3; ++i) peers[i].Send(kKindPackage, messages[i], lengths[i], 0);
    for (const InputContainer& r : mine.records) exchange.StoreLocalRecord(r);
    exchange.Step();
    // Keep the peers' inboxes from growing: the local package is theirs.
    state.PauseTiming();
    std::uint8_t sink[kPackageBytes];
    for (MemoryCore& p : peers) p.Receive(kKindPackage, sink, sizeof sink, 0, nullptr);
    stores.tick = stores.stores[0].storedCount;
    state.ResumeTiming();
  }
}

}  // namespace

BENCHMARK(BM_EncodeDecodeUnchanged);
BENCHMARK(BM_EncodeDecodeChanging);
BENCHMARK(BM_RawCopy628);
BENCHMARK(BM_ExchangeStepThreePeers);
