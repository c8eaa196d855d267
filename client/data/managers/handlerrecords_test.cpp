// The world-tour formation records, the day's match of a team and the
// keyed-list lookup.
#include "client/data/managers/handlerrecords.h"

#include "client/data/managers/session.h"
#include "client/core/framework/zexception.h"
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

namespace {
// Reads `fields` with `read` and reports whether the short-message error 38
// was raised.
template <class F>
bool Throws38(const CSendPacket& out, F read)
{
    CInPacket in(out);
    try {
        read(in);
    } catch (const ZException& e) {
        return e.GetCode() == 38;
    }
    return false;
}
} // namespace

TEST(HandlerRecords, TierItemListReadsItsCountOfRows)
{
    struct Case {
        const char* what;
        std::vector<std::uint32_t> pairs; // id, value, ...
        int countByte;                    // -1: as many as the pairs
        int rows;
        bool short38;
    } const cases[] = {
        {"none", {}, -1, 0, false},
        {"two", {11, 1, 12, 2}, -1, 2, false},
        {"a count beyond the message", {11, 1}, 200, 0, true},
    };
    for (const Case& c : cases) {
        CSendPacket out;
        out.WriteU8(std::uint8_t(c.countByte < 0 ? c.pairs.size() / 2 : std::size_t(c.countByte)));
        for (std::uint32_t v : c.pairs)
            out.WriteU32(v);
        STierItemList list;
        list.Resize(5);
        EXPECT_EQ(Throws38(out, [&](CInPacket& in) { list.Read(in); }), c.short38) << c.what;
        ASSERT_EQ(list.GetCount(), c.rows) << c.what;
        for (int i = 0; i < c.rows; ++i) {
            EXPECT_EQ(list.GetAt(i)->id, c.pairs[std::size_t(2 * i)]) << c.what;
            EXPECT_EQ(list.GetAt(i)->value, c.pairs[std::size_t(2 * i + 1)]) << c.what;
        }
    }
    EXPECT_EQ(STierItemList().GetAt(0), nullptr);
}

TEST(HandlerRecords, TierItemListReadThreeFillsTheExistingRows)
{
    STierItemList list;
    list.Resize(4);
    STierItemList::STierItem* first = list.GetAt(0);
    CSendPacket out;
    for (std::uint32_t v : {1u, 10u, 2u, 20u, 3u, 30u})
        out.WriteU32(v);
    CInPacket in(out);
    list.ReadThree(in);
    EXPECT_EQ(list.GetAt(0), first) << "read in place";
    EXPECT_EQ(list.GetAt(2)->value, 30u);
    EXPECT_EQ(list.GetAt(3)->id, 0u) << "the fourth stays new";
    // A list that lacks rows gets them rather than writing past its end.
    STierItemList empty;
    CInPacket again(out);
    empty.ReadThree(again);
    ASSERT_EQ(empty.GetCount(), 3);
    EXPECT_EQ(empty.GetAt(1)->id, 2u);
}

TEST(HandlerRecords, GuideListIsReplacedByTheMessagesEntries)
{
    std::vector<SGuideListEntry> list(3);
    list[0].title = u"old";
    CSendPacket out;
    out.WriteU32(2);
    out.WriteU8(4);
    out.WriteU8(1);
    out.WriteString(u"제목", 2);
    out.WriteString(u"본문", 2);
    out.WriteU32(7);
    out.WriteU32(8);
    // The second entry is cut off inside its title.
    out.WriteU8(6);
    out.WriteU8(1);
    out.WriteU16(100);
    out.WriteU32(0x00410041);
    EXPECT_TRUE(Throws38(out, [&](CInPacket& p) { ReadGuideList(p, list); })) << "the second entry is short";
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].kind, 4);
    EXPECT_EQ(list[0].title, u"제목");
    EXPECT_EQ(list[0].values[1], 8u);
    EXPECT_EQ(list[1].kind, 6) << "the fields read before stay";
    EXPECT_TRUE(list[1].title.IsEmpty());
    EXPECT_EQ(list[1].values[0], 0u);

    CSendPacket none;
    none.WriteU32(1);
    for (int i = 0; i < 14; ++i)
        none.WriteU8(0);
    list.clear();
    CInPacket zeros(none);
    ReadGuideList(zeros, list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(SGuideListEntry {}.kind, 18) << "a new entry";

    CSendPacket huge;
    huge.WriteU32(0x7FFFFFFF);
    list.assign(1, SGuideListEntry {});
    EXPECT_TRUE(Throws38(huge, [&](CInPacket& p) { ReadGuideList(p, list); }));
    EXPECT_TRUE(list.empty()) << "no entries made for a count the message cannot hold";
}

TEST(HandlerRecords, PreSeasonEventMatch)
{
    SWorldTourPreSeasonEventMatch m;
    EXPECT_EQ(std::vector<std::int32_t>(std::begin(m.values), std::end(m.values)),
              (std::vector<std::int32_t> {5, 0, 0, 0, 7}));
    CSendPacket out;
    for (std::uint32_t v : {1u, 2u, 3u, 4u, 0xFFFFFFFFu})
        out.WriteU32(v);
    CInPacket in(out);
    m.Read(in);
    EXPECT_EQ(m.values[0], 1);
    EXPECT_EQ(m.values[4], -1);
}
