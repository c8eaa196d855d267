// Loading a 30,000-pair string table (decode and fill), side by side with
// filling a std::unordered_map<std::u16string, std::u16string> from the
// same pairs already decoded (the reference); and the holders' look-up of
// a resolved text, which answers from the holder's own copy: the same
// characters on every call, without the table (it is deleted first).
#include "client/core/app/localizedtext.h"
#include "client/core/app/nation.h"
#include "client/core/app/stringtable.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Three benchmarks draw on one data set of generated pairs, kept both as plain strings and as the
// encoded bytes of a table file. Two of them rebuild a container from it in each iteration, and
// the third resolves holders once and then times repeated look-ups. The string table is reached
// through a process-wide pointer, so the benchmarks that load it delete the published one before
// and after use.
constexpr int kPairs = 30000;

std::u16string SourceText(int i)
{
    // Korean-like sources of 6 to 40 syllables, unique by their number.
    std::u16string s;
    const int n = 6 + i % 35;
    // The modulus keeps each character among the 11172 Hangul syllables from U+AC00. For i = 36
    // the length is 6 + 1 = 7 and the first offset is 1116.
    for (int k = 0; k < n; ++k)
        s += static_cast<char16_t>(0xAC00 + (i * 31 + k * 7) % 11172);
    // The syllables can repeat between sources, but none is a digit, so the decimal suffix alone
    // keeps the keys distinct.
    for (char c : std::to_string(i))
        s += static_cast<char16_t>(c);
    return s;
}

std::u16string Translation(int i)
{
    std::u16string s = u"Translated text number ";
    for (char c : std::to_string(i))
        s += static_cast<char16_t>(c);
    return s;
}

struct Data {
    std::vector<std::pair<std::u16string, std::u16string>> pairs;
    std::vector<unsigned char> file;
    Data()
    {
        ZList<OBLocalString> list;
        for (int i = 0; i < kPairs; ++i) {
            pairs.emplace_back(SourceText(i), Translation(i));
            list.AddTail(OBLocalString {ZXString<char16_t>(pairs.back().first.c_str(), static_cast<int>(pairs.back().first.size())),
                                        ZXString<char16_t>(pairs.back().second.c_str(), static_cast<int>(pairs.back().second.size()))});
        }
        // Encoding happens once here, so the timed loops pay only for loading.
        file = CStringTable::EncodePairs(kPairs, list);
    }
};

Data const& TheData()
{
    // Built on the first call, which each benchmark makes before its timed loop.
    static Data d;
    return d;
}

void LoadStringTable(benchmark::State& state)
{
    Data const& d = TheData();
    for (auto _ : state) {
        // Inside the timed loop, so an iteration also pays for tearing down the previous table, as
        // the map's destruction is timed in FillUnorderedMap.
        delete CStringTable::Published();
        CStringTable* t = CStringTable::GetInstance();
        t->LoadBytes(d.file.data(), d.file.size());
        benchmark::DoNotOptimize(t->GetPairCount());
    }
    delete CStringTable::Published();
    state.SetItemsProcessed(state.iterations() * kPairs);
}

void FillUnorderedMap(benchmark::State& state)
{
    Data const& d = TheData();
    for (auto _ : state) {
        // Nothing is reserved, so the time includes rehashing as the map grows.
        std::unordered_map<std::u16string, std::u16string> map;
        for (auto const& p : d.pairs)
            map[p.first] = p.second;
        benchmark::DoNotOptimize(map.size());
    }
    state.SetItemsProcessed(state.iterations() * kPairs);
}

void GetTextResolved(benchmark::State& state)
{
    Data const& d = TheData();
    SetNationCodeForTesting(4);
    delete CStringTable::Published();
    CStringTable::GetInstance()->LoadBytes(d.file.data(), d.file.size());
    constexpr int kHolders = 1000;
    std::vector<std::u16string> sources;
    // Every seventh pair is taken; the highest index is 999 * 7 = 6993, well below kPairs.
    for (int i = 0; i < kHolders; ++i)
        sources.push_back(d.pairs[static_cast<std::size_t>(i) * 7].first);
    std::vector<SLocalizedText> holders;
    for (auto const& s : sources)
        holders.emplace_back(s.c_str());
    // Collected only once holders has stopped growing, since a reallocation could move the holders
    // and their text. The loop below compares these addresses, not characters.
    std::vector<char16_t const*> first;
    for (auto& h : holders)
        first.push_back(h.GetText());
    // Resolved holders never reach the table again.
    delete CStringTable::Published();
    for (auto _ : state) {
        for (std::size_t i = 0; i < holders.size(); ++i)
            if (holders[i].GetText() != first[i]) {
                state.SkipWithError("a resolved text moved");
                return;
            }
    }
    state.SetItemsProcessed(state.iterations() * kHolders);
    SetNationCodeForTesting(-1);
}

BENCHMARK(LoadStringTable)->Unit(benchmark::kMillisecond);
BENCHMARK(FillUnorderedMap)->Unit(benchmark::kMillisecond);
// One iteration covers 1000 look-ups, so a microsecond reported here is a nanosecond per look-up.
BENCHMARK(GetTextResolved)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
