// The world-tour formation records, the day's match of a team and the
// keyed-list lookup.
#include "client/data/managers/handlerrecords.h"

#include "client/data/managers/session.h"
#include "client/net/packet.h"

#include <gtest/gtest.h>

TEST(HandlerRecords, FormationRecordsByPair)
{
    CSendPacket out;
    for (std::uint32_t v = 0; v < 22; ++v)
        out.WriteU32(v == 0 ? 442 : v == 1 ? 433 : 100 + v);
    CInPacket in(out);
    FormationRecordMaps maps;
    FormationRecordMap& inner = GetFormationRecordMap(maps, 442);
    EXPECT_EQ(inner.GetBucketCount(), 31u);
    SFormationWorldTourRecord& r = GetFormationRecord(inner, 433);
    EXPECT_EQ(r.stats[0] + r.last, 0u) << "created zero";
    r.Read(in);
    EXPECT_EQ(in.GetRemaining(), 0u);
    // A record for a pair that has one is read into it in place.
    SFormationWorldTourRecord& again = GetFormationRecord(GetFormationRecordMap(maps, 442), 433);
    EXPECT_EQ(&again, &r);
    EXPECT_EQ(again.stats[18], 120u);
    EXPECT_EQ(again.last, 121u);
    EXPECT_EQ(maps.GetCount(), 1u);
    FormationRecordMaps copy(maps);
    EXPECT_EQ(GetFormationRecord(GetFormationRecordMap(copy, 442), 433).stats[5], 107u);
    again.Init();
    EXPECT_EQ(again.formationId, 0u);
}

TEST(HandlerRecords, MatchOfTeamIsTheLastOfTheDay)
{
    OBDayMatchInfo day;
    EXPECT_EQ(FindMatchOfTeam(day, 5), nullptr);
    day.matches.SetSize(3);
    day.matches[0].home = 5;
    day.matches[0].away = 6;
    day.matches[1].home = 7;
    day.matches[1].away = 8;
    day.matches[2].home = 9;
    day.matches[2].away = 5;
    EXPECT_EQ(FindMatchOfTeam(day, 5), &day.matches[2]);
    EXPECT_EQ(FindMatchOfTeam(day, 8), &day.matches[1]);
    EXPECT_EQ(FindMatchOfTeam(day, 1), nullptr);
}

namespace {

struct SRow
{
    std::uint32_t first = 0;
    int tag = 0;
    std::uint32_t Key() const { return first; }
};

} // namespace

TEST(HandlerRecords, ListEntryByKey)
{
    ZList<SRow> rows;
    rows.AddTail({4, 1});
    rows.AddTail({9, 2});
    rows.AddTail({4, 3});
    EXPECT_EQ(FindListEntryByKey(rows, SRow {4, 0})->tag, 1);
    EXPECT_EQ(FindListEntryByKey(rows, SRow {9, 0})->tag, 2);
    EXPECT_EQ(FindListEntryByKey(rows, SRow {5, 0}), nullptr);
}
