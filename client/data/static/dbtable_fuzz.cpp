// The .db tokenizer and every table loader on arbitrary bytes: the first
// byte picks the table the input stands for, the rest is decoded as a pack
// entry's text; the other tables hold a small valid world so that the rows
// of the chosen one meet real records.
#include "client/core/app/pack.h"
#include "client/data/static/dbtable.h"
#include "client/data/static/offlineresults.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/ruletables_fixture.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>
#include "platform/testing/fuzzreach.h"

namespace {

const std::map<std::u16string, std::u16string>& World()
{
    static const std::map<std::u16string, std::u16string> w = [] {
        std::map<std::u16string, std::u16string> m = {
        {u"formation.db", u"1|4-4-2|0|3|4|6|7|15|16|18|19|27|30|32|33~"},
        {u"country.db", u"14|England|E|1~167|Korea|K|3~"},
        {u"stadium.db", u"1|0|Park|P|all|30000|0|0|0|0|0|0|0|yes|no|0|yes|yes|no|yes|no|0~"},
        {u"league.db", u"13|Premier|P|all|0|0|0|0|0|2~78|K|K|all|0|0|0|0|0|2~"},
        {u"leagueteam.db", u"13|10~78|20~"},
        {u"afcteamcountry.db", u"20|167~"},
        {u"worldcupteamcontry.db", u"10|14~"},
        {u"player.db", u"100|Alan|Smith|0|0|all|true|1/2/1990 0|180|70|17|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|"
                       u"60|60|60|60|60|60|60|60|60|60|60|60|60|60|60|60|60|60|60|60|60|60|60|no|no|no|no|no|no|no|"
                       u"no|no|no|no|0|0|14|0|0|0|0|0|0|0|0|0|0|0~"},
        {u"team.db", u"10|Reds|RED||0|0|all|0|0|0|1|no|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0~"
                     u"20|Tigers|TIG||0|0|all|0|0|0|1|no|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0~"},
        {u"teamkit.db", u"10|1|1|2|3|4~"},
        {u"teamwrite.db", u"10|0|0|1|0|1|2|3|4|5|6|7|8|9|10|11~"},
        {u"teamplayer.db", u"10|100|9|17~20|100|1|30~"},
        {u"player_kor.db", u"100|A|S|0~"},
        {u"famousplayer.db", u"100~"},
        {u"LegendaryPlayer.db", u"100|all|x\\ny~"},
        {u"OrbaWorld11Player.db", u""},
        {u"RosterUpdateDelPlayer.db", u"5|a|b|1~"},
        {u"league_old.db", u"13|Old|x|all|0|0|0|0|0|2~"},
        {u"leagueteam_old.db", u"13|10~"},
        {u"team_old.db", u"10|Old|OLD||0|0|0|0|0|1|no|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0~"},
        {u"option.db", u"1~"},
        };
        m.insert(RuleTablesFixture().begin(), RuleTablesFixture().end());
        return m;
    }();
    return w;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, size_t size)
{
    if (size == 0 || size > (1u << 20))
        return 0;
    const auto& world = World();
    auto chosen = world.begin();
    std::advance(chosen, data[0] % world.size());
    ZXStringW fuzzed = DecodePackText(data + 1, static_cast<std::uint32_t>(size - 1));

    // The tokenizer alone, with tiny limits to reach the cutting paths; its
    // views must agree with the token rules (records and fields copied out).
    {
        CDbTableReader r(fuzzed.c_str(), 7, 3);
        const char16_t* cursor = fuzzed.c_str();
        char16_t record[8], field[4];
        bool cut = false;
        for (int n = 0; n < 100000; ++n) {
            int length = 0;
            cursor = DbReadToken(cursor, record, 7, u'~', &length, &cut);
            if (r.NextRecord() != (length > 0))
                __builtin_trap();
            if (length == 0)
                break;
            const char16_t* f = record;
            for (int i = 0; i < 5; ++i) {
                int k = 0;
                f = DbReadToken(f, field, 3, u'|', &k, &cut);
                if (r.NextField() != std::u16string_view(field, static_cast<size_t>(k)))
                    __builtin_trap();
            }
        }
        if (r.WasCut() != cut)
            __builtin_trap();
    }

    // Read in pieces cut at record ends, the records are those of the whole
    // text (pieces after the one that ended the table are not read).
    {
        std::vector<std::u16string> whole, pieces;
        CDbTableReader r(fuzzed.c_str(), 7, 3);
        while (whole.size() < 100000 && r.NextRecord())
            whole.emplace_back(r.NextField());
        if (!whole.empty())
            FuzzReached();
        const int parts = 1 + data[0] % 7;
        const auto cuts = DbCutAtRecords(fuzzed.c_str(), static_cast<std::size_t>(fuzzed.GetLength()), parts);
        if (cuts.size() != static_cast<std::size_t>(parts) + 1)
            __builtin_trap();
        bool cut = false;
        for (int i = 0; i < parts; ++i) {
            CDbTableReader p(cuts[static_cast<std::size_t>(i)], 7, 3);
            p.Bound(cuts[static_cast<std::size_t>(i) + 1]);
            while (pieces.size() < 100000 && p.NextRecord())
                pieces.emplace_back(p.NextField());
            cut = cut || p.WasCut();
            if (p.EndedTable())
                break;
        }
        if (pieces != whole || cut != r.WasCut())
            __builtin_trap();
    }

    ZMap<eFeatures, int, eFeatures> features;
    FillFeatureMap(features, data[0] & 1 ? 0 : 4);
    SPermanentDataSetup setup;
    setup.nation = data[0] & 1 ? 0 : 4;
    setup.features = &features;
    // On the calling thread: the loaded data never depends on the thread
    // count, and a pool of loaders started for every input took most of
    // the target's time.
    setup.loadThreads = 1;
    setup.source = [&](const ZXStringW& entry, ZXStringW& text, const ZPartRunner&) {
        std::u16string name(entry.c_str() + 3, static_cast<size_t>(entry.GetLength() - 3));
        if (name == chosen->first) {
            text = fuzzed;
            return true;
        }
        auto it = world.find(name);
        if (it == world.end())
            return false;
        text = ZXStringW(it->second.c_str(), static_cast<int>(it->second.size()));
        return true;
    };
    // A result store of its own per run (its cached file is never there).
    COfflineGameResultMgr offline(nullptr, u"/nonexistent/ob2-fuzz-state");
    setup.offlineResults = &offline;
    COBPermanentData store(std::move(setup));
    store.LoadAll();
    for (int kind = 0; kind < 4; ++kind)
        offline.GetRolloverText(100, kind & 1 ? 1 : 2);
    store.GetExpExtractValue(static_cast<std::int32_t>(size), data[0], data[0] & 2);
    ZArray<std::int32_t> out;
    std::u16string query(fuzzed.c_str(), static_cast<size_t>(fuzzed.GetLength() < 12 ? fuzzed.GetLength() : 12));
    store.SearchPlayersByName(query, out);
    store.SearchPlayersByName(u"a s", out);
    for (auto& t : store.m_teams)
        store.GetTeamGrade(t.key);
    store.GetHorizonalDist(static_cast<std::int16_t>(data[0]), 3);
    return 0;
}
