// The auction market's two heavy steps beside reading the same bytes
// alone: applying an auction list (219) of 20 players x 250 auctions
// (records read, the price table fed, the market list stored, the three
// best-offer passes per player), and rebuilding a list of 5000 rows with
// a sort. Aim: each within 3x of the plain read.
#include "client/data/managers/auctionstore.h"
#include "client/data/rules/auction_test_support.h"
#include "client/data/rules/auctionprice.h"
#include "client/screens/cards/cardauction.h"

#include <benchmark/benchmark.h>

namespace {

// Builds one synthetic auction packet and times three uses of it: a bare field-by-field read, the
// store's own parse and bookkeeping, and the refill and sort of a screen list. The packet is made
// before each timed loop, and both reading benchmarks open a fresh reader on it every pass. The
// rebuild benchmark parses it only once, so its loop measures the list alone.
constexpr int kGroups = 20, kPerGroup = 250;

CSendPacket AuctionList()
{
    CSendPacket p = auctiontest::Body();
    p.WriteU32(kGroups * kPerGroup);
    p.WriteU32(kGroups);
    for (int g = 0; g < kGroups; ++g) {
        p.WriteU32(static_cast<std::uint32_t>(3000 + g));
        p.WriteU32(kPerGroup);
        for (int i = 0; i < kPerGroup; ++i) {
            // Auction ids run on across the groups and stay unique from 1 to 5000: group 1 starts
            // at 251.
            AuctionCardItem r = auctiontest::Item(g * kPerGroup + i + 1, static_cast<std::uint32_t>(3000 + g),
                                                  static_cast<std::uint8_t>(i % 10));
            // Scatters the times between -3000 and 86999, so some are already negative: i = 0
            // gives -3000 and i = 12 gives 95028 % 90000 - 3000 = 2028.
            r.remainingSeconds = (i * 7919) % 90000 - 3000;
            // Every third record has no instant price and every fourth no bid, so those at
            // multiples of 12 have neither.
            r.instantPrice = i % 3 ? static_cast<std::uint32_t>(10000 + i * 37 % 5000) : 0;
            r.currentBid = i % 4 ? static_cast<std::uint32_t>(5000 + i * 53 % 4000) : 0;
            auctiontest::PutItem(p, r);
        }
    }
    return p;
}

// The bytes read field by field, nothing kept.
void BM_ReadOnly(benchmark::State& state)
{
    const CSendPacket p = AuctionList();
    for (auto _ : state) {
        CInPacket in = auctiontest::In(p);
        std::uint64_t sum = in.ReadU32();
        const std::uint32_t groups = in.ReadU32();
        for (std::uint32_t g = 0; g < groups; ++g) {
            in.ReadU32();
            const std::uint32_t n = in.ReadU32();
            for (std::uint32_t i = 0; i < n; ++i) {
                // These reads take 50 bytes a record and have to match the layout PutItem writes;
                // a width changed on one side only would shift everything after it.
                sum += in.ReadU64();
                for (int k = 0; k < 6; ++k)
                    sum += in.ReadU32();
                sum += in.ReadU8() + in.ReadU16() + in.ReadU32() + in.ReadU8() + in.ReadU32() + in.ReadU32() + in.ReadU16();
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ReadOnly)->Unit(benchmark::kMicrosecond);

void BM_ApplyAuctionList(benchmark::State& state)
{
    const CSendPacket p = AuctionList();
    CAuctionStdPriceClient table {0};
    CAuctionCardStore store;
    store.SetPlayerFilter([](std::uint32_t) { return true; });
    for (auto _ : state) {
        CInPacket in = auctiontest::In(p);
        // The store outlives the loop, so every pass but the first applies the list over one
        // already stored.
        store.ReadMarketList(in);
        benchmark::DoNotOptimize(store.Market().size());
    }
}
BENCHMARK(BM_ApplyAuctionList)->Unit(benchmark::kMicrosecond);

void BM_RebuildList(benchmark::State& state)
{
    const CSendPacket p = AuctionList();
    CAuctionStdPriceClient table {0};
    CAuctionCardStore store;
    store.SetPlayerFilter([](std::uint32_t) { return true; });
    CInPacket in = auctiontest::In(p);
    store.ReadMarketList(in);
    SCardAuctionServices services;
    // Players 3000 to 3019 give twenty different one-character names, so rows of the same player
    // tie on name.
    services.nameWithIcon = [](std::uint32_t player) { return std::u16string(1, static_cast<char16_t>(u'가' + player % 40)); };
    SetCardAuctionServices(services);
    PCardAuctionList list;
    for (auto _ : state) {
        // Refilling in store order gives the sort the same input each pass; without it, later
        // passes would sort a list already in order.
        list.Clear();
        for (AuctionCardItem const& r : store.Market()) {
            SAuctionRow row;
            row.item = r;
            row.name = services.nameWithIcon(r.playerId);
            list.Add(row);
        }
        list.Sort(7);
        benchmark::DoNotOptimize(list.Count());
    }
    SetCardAuctionServices({});
}
BENCHMARK(BM_RebuildList)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
