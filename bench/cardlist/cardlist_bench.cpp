// Re-sorting a full card book (999 cards) by the card lists' comparators:
// 8 (the sort header's kinds) and the worst case of 20, with the keys read
// from the static data and the card pool as the lists read them, beside
// the plain insertion passes on the same cards. A re-sort should stay well
// inside one 60 Hz frame (16.7 ms).
#include "client/data/rules/auctionprice.h"
#include "client/data/static/permanentdata.h"
#include "client/screens/cards/cardlist.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kCards = 999;

struct Book {
    std::unique_ptr<COBPermanentData> data;
    CCardPool pool;
    std::vector<SCardData> rows;
    CAuctionStdPrice prices {0};
    SCardKeySource source;
    Book()
    {
        SPermanentDataSetup setup;
        setup.loadThreads = 1;
        data = std::make_unique<COBPermanentData>(std::move(setup));
        ZList<SCard> cards;
        for (int i = 0; i < kCards; ++i) {
            OBPlayer p;
            const char16_t name[] = {static_cast<char16_t>(u'가' + i % 40), static_cast<char16_t>(u'가' + i % 7), 0};
            p.lastName = ZXStringW(name);
            OBPlayerVarAttrAndPosition b {};
            b.position = static_cast<std::int16_t>(i % 32);
            for (auto& a : b.block.attr) a = static_cast<std::int16_t>(40 + i * 7 % 50);
            p.blocks.SetAt(0, b);
            data->m_players.SetAt(5000 + i, p);
            SCard c;
            c.cardId = static_cast<std::uint32_t>(i + 1);
            c.cardSerial = 1;
            c.playerId = static_cast<std::uint32_t>(5000 + i);
            c.grade = static_cast<std::uint32_t>(i % 10);
            c.remainingGames = i % 60;
            c.inUse = i % 13 == 0 ? 1 : 0;
            cards.AddTail(c);
            rows.push_back(CardDataFromCard(c));
        }
        pool.AssignCards(cards);
        source.data = data.get();
        source.pool = &pool;
        // Standard prices that differ from card to card, as the market's do.
        for (int i = 0; i < kCards; ++i)
            prices.ModifyPriceInfo(5000 + i, i % 10, static_cast<std::int32_t>(1000 + (5000 + i) % 97 * (i % 10 + 1) * 500), 50);
        source.prices = &prices;
    }
    CardKeyOf Keys() const
    {
        return [this](std::size_t e, int k) { return CardSortKey(rows[e], k, source); };
    }
};

std::vector<SCardComparator> Comparators(int n)
{
    std::vector<SCardComparator> list;
    for (int i = 0; i < n; ++i) ChooseCardSort(list, i < 8 ? i + 1 : i);
    return list;
}

void BM_CardResort(benchmark::State& state)
{
    static Book book;
    const auto list = Comparators(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(CardResort(kCards, list, book.Keys()));
}

void BM_CardResortPlain(benchmark::State& state)
{
    static Book book;
    const auto list = Comparators(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(CardResortPlain(kCards, list, book.Keys()));
}

} // namespace

BENCHMARK(BM_CardResort)->Arg(8)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CardResortPlain)->Arg(8)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
