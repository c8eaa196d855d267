// The league context and world-cup section writers.
#include "tools/testserver/core/careerbodies.h"

#include <cstring>
#include <iterator>

namespace ob2test {
namespace {

void PutAt(Bytes& block, std::size_t at, const void* p, std::size_t n) { std::memcpy(block.data() + at, p, n); }

void WriteResults(Writer& w, const std::vector<ResultRound>& rounds)
{
    w.U32(static_cast<std::uint32_t>(rounds.size()));
    for (const ResultRound& r : rounds) {
        w.U32(r.key).U32(static_cast<std::uint32_t>(r.groups.size()));
        for (const ResultGroup& g : r.groups) {
            w.U32(g.key).U32(static_cast<std::uint32_t>(g.days.size()));
            for (const ResultDay& d : g.days) {
                w.U32(d.key).U32(static_cast<std::uint32_t>(d.results.size()));
                for (const CupResult& c : d.results)
                    w.U16(0).U16(static_cast<std::uint16_t>(c.matchIndex)).U8(c.homeGoals).U8(c.awayGoals)
                        .U8(c.homePenalties).U8(c.awayPenalties);
            }
        }
    }
}

void WriteRoundTeams(Writer& w, const RoundTeams& rounds)
{
    w.U32(static_cast<std::uint32_t>(rounds.size()));
    for (const auto& groups : rounds) {
        w.U32(static_cast<std::uint32_t>(groups.size()));
        for (const auto& [key, ids] : groups) {
            w.U32(key).U32(static_cast<std::uint32_t>(ids.size()));
            for (std::uint32_t id : ids)
                w.U32(id);
        }
    }
}

// A tactic block: the formation, then the captain and the set-piece
// takers at 4 to 20; no marker offsets or tendencies.
void WriteTactics(Writer& w, std::uint32_t formation, const std::array<std::uint32_t, 5>& takers = {})
{
    Bytes block(134, 0);
    PutAt(block, 0, &formation, 4);
    for (std::size_t k = 0; k < takers.size(); ++k)
        PutAt(block, 4 + 4 * k, &takers[k], 4);
    w.Raw(block);
}

void WritePveRecord(Writer& w, const WorldCupPveSeason& s)
{
    w.U32(static_cast<std::uint32_t>(s.team)).U32(static_cast<std::uint32_t>(s.day))
        .U32(static_cast<std::uint32_t>(s.group)).U32(static_cast<std::uint32_t>(s.round));
    WriteTactics(w, s.formation);
}

}  // namespace

Bytes WriteLeagueContextRecord(const LeagueContextData& d)
{
    Writer w;
    Bytes block(1236, 0);
    PutAt(block, 0, &d.csn, 4);
    PutAt(block, 34, &d.experience, 4);
    PutAt(block, 38, &d.teamId, 4);
    PutAt(block, 42, d.teamName.data(), std::min<std::size_t>(d.teamName.size(), 16) * 2);
    PutAt(block, 77, &d.customTeam, 4);
    PutAt(block, 501, &d.round, 2);
    PutAt(block, 504, &d.cupKind, 2);
    PutAt(block, 506, &d.cupRounds, 2);
    PutAt(block, 508, &d.cupGroup, 2);
    PutAt(block, 510, &d.cupDay, 2);
    PutAt(block, 518, &d.limitCount, 2);
    PutAt(block, 527, &d.limitKind, 1);
    w.Raw(block).U16(0).U32(d.lp).U32(d.teamPoints).U16(d.starPoints).U32(d.gp);
    w.U8(static_cast<std::uint8_t>(d.squad.size()));
    for (const DeckPlayer& p : d.squad) {
        WriteShortPlayer(w, p);
        for (std::uint16_t pos : p.positions)
            w.U16(pos);
    }
    for (std::size_t k = 0; k < std::size(d.formationOfSet); ++k)
        WriteTactics(w, d.formationOfSet[k], k == 0 ? d.takers : std::array<std::uint32_t, 5> {});
    w.U8(static_cast<std::uint8_t>(d.playerRecords.size()));
    for (const auto& entry : d.playerRecords) {
        Bytes record = entry.second;
        record.resize(96, 0);
        w.U32(entry.first).Raw(record);
    }
    Bytes teamStats(79, 0);
    PutAt(teamStats, 74, d.evaluation.data(), d.evaluation.size());
    w.Raw(teamStats);
    w.U32(static_cast<std::uint32_t>(d.questIds.size() + d.quests.size()));
    for (std::uint32_t id : d.questIds)
        w.U32(id).U8(0).U8(0).U32(0).U32(0).Str(u"").Str(u"").U8(0);
    for (const QuestFields& q : d.quests)
        WriteQuest(w, q);
    w.U32(static_cast<std::uint32_t>(d.freeData.size()));
    for (const FreeDataEntry& f : d.freeData)
        w.U32(f.key).U32(static_cast<std::uint32_t>(f.arg1)).U32(static_cast<std::uint32_t>(f.arg2))
            .U32(static_cast<std::uint32_t>(f.arg3)).Str(f.text).U8(f.flag);
    w.U32(static_cast<std::uint32_t>(d.codes.size()));
    for (std::uint32_t c : d.codes)
        w.U32(c);
    w.U8(static_cast<std::uint8_t>(d.comTeams.size()));
    for (const ComTeam& t : d.comTeams) {
        w.U32(t.id);
        WriteTactics(w, 1);
        w.U8(static_cast<std::uint8_t>(t.players.size()));
        for (const ComPlayer& p : t.players) {
            w.U32(p.id).U32(static_cast<std::uint32_t>(p.value46)).U32(static_cast<std::uint32_t>(p.position))
                .U32(static_cast<std::uint32_t>(p.natural)).U8(p.flag).Raw(Bytes(15, 0))
                .U16(static_cast<std::uint16_t>(p.age));
        }
    }
    w.U16(static_cast<std::uint16_t>(d.records.size()));
    for (const LeagueRecord& r : d.records)
        w.U16(static_cast<std::uint16_t>(r.day)).U16(static_cast<std::uint16_t>(r.match)).U8(r.goals1).U8(r.goals2)
            .U16(0);
    w.U16(static_cast<std::uint16_t>(d.ratings.size()));
    for (const MatchRating& r : d.ratings) {
        std::uint32_t bits;
        std::memcpy(&bits, &r.rating, 4);
        w.U16(static_cast<std::uint16_t>(r.key)).U32(bits).U16(r.value);
    }
    w.U16(0);  // no past-season formation records
    WriteResults(w, d.cupResults);
    WriteRoundTeams(w, d.cupRoundTeams);
    w.U8(d.afcState).U32(d.afcId).U32(d.afcSeason);
    for (std::int16_t v : d.afcValues)
        w.U16(static_cast<std::uint16_t>(v));
    for (std::uint32_t t : d.afcTeams)
        w.U32(t);
    WriteTactics(w, 0, d.afcTakers);
    w.Raw(Bytes(30, 0));
    w.U32(static_cast<std::uint32_t>(d.afcRecords.size()));
    for (const AfcResult& r : d.afcRecords)
        w.U16(static_cast<std::uint16_t>(r.index)).U16(0).U8(r.homeGoals).U8(r.awayGoals).U8(r.homePenalties)
            .U8(r.awayPenalties);
    WriteResults(w, d.afcResults);
    WriteRoundTeams(w, d.afcRoundTeams);
    w.U8(static_cast<std::uint8_t>(d.afcSquad.size()));
    for (const DeckPlayer& p : d.afcSquad)
        WriteShortPlayer(w, p);
    w.U32(0);                          // no 57-byte records
    // The own co-op career: u32, the 32-byte level table, the runs.
    w.U32(0).Raw(Bytes(32, 0)).U8(static_cast<std::uint8_t>(d.coopRuns.size()));
    for (const CoopRunFields& run : d.coopRuns)
        WriteCoopRun(w, run);
    if (d.feature34) {
        w.U32(static_cast<std::uint32_t>(d.feature34->first.size()));
        for (std::uint32_t v : d.feature34->first)
            w.U32(v);
        w.U8(d.feature34->second);
    }
    return w.bytes();
}

Bytes WriteLeagueContext(const LeagueContextData& d)
{
    Writer w;
    w.Raw(WriteLeagueContextRecord(d));
    w.U8(0);  // the byte after the context
    return w.bytes();
}

Bytes WriteTradeRecord(const std::vector<TradeEntry>& entries)
{
    Writer w;
    w.U16(static_cast<std::uint16_t>(entries.size()));
    for (const TradeEntry& e : entries)
        w.Raw(e.data(), e.size());
    return w.bytes();
}

Bytes WriteWorldCupStatus(const std::array<std::int32_t, 6>& values, const WorldCupPveSeason& season)
{
    Writer w;
    w.Raw(Bytes(32, 0));
    for (std::int32_t v : values)
        w.U32(static_cast<std::uint32_t>(v));
    WritePveRecord(w, season);
    return w.bytes();
}

Bytes WriteWorldCupPveSeason(const WorldCupPveSeason& s)
{
    Writer w;
    WritePveRecord(w, s);
    WriteResults(w, s.results);
    WriteRoundTeams(w, s.roundTeams);
    w.U8(static_cast<std::uint8_t>(s.squad.size()));
    for (const DeckPlayer& p : s.squad)
        WriteShortPlayer(w, p);
    return w.bytes();
}

}  // namespace ob2test
