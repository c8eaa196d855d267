// Match and event tables.
#include "client/data/static/staticdata_test.h"
#include "client/data/static/textrules.h"

#include <string>
#include <vector>

namespace {

// Team 5's squad: players 1 (total 10), 2 (40), 3 (30), 4 (40); player 9
// exists in no squad.
std::unique_ptr<COBPermanentData> World(TestWorld& w)
{
    auto s = w.Make();
    const int totals[] = {10, 40, 30, 40};
    for (int id = 1; id <= 4; ++id) {
        // One attribute of block 0 carries the whole total, so the expected order can be read from
        // the list above.
        s->m_players.GetOrAdd(id).blocks.GetOrAdd(0).block.attr[0] = static_cast<std::int16_t>(totals[id - 1]);
        s->m_teams.GetOrAdd(5).squad.Add(id);
    }
    // Known as a player but in no squad, so it passes the first half of the slot test and fails
    // the second. Ids 99 and 0 in the cases fail the first half.
    s->m_players.GetOrAdd(9);
    return s;
}

} // namespace

TEST(EventTables, SpecialMatchSlots)
{
    // The strongest are 2 and 4 (equal totals keep squad order: 4 is
    // later, so it is taken first), then 3.
    struct SCase {
        const char* name;
        // The team, two plain values, then the three listed players.
        const char16_t* row;
        std::vector<std::int32_t> players;
    } const cases[] = {
        {"all of the team", u"5|7|8|1|3|2~", {1, 3, 2}},
        {"slot 1 of another team, slot 0 not the strongest", u"5|7|8|1|9|2~", {1, 4, 2}},
        {"slot 1 of another team, slot 0 the strongest", u"5|7|8|4|9|1~", {4, 2, 1}},
        {"all invalid", u"5|7|8|9|99|0~", {4, 2, 3}},
        {"the cursor keeps its place", u"5|7|8|9|3|9~", {4, 3, 2}},
    };
    for (const SCase& c : cases) {
        // Each case gets a store of its own, so no match from the case before can be found by
        // mistake.
        TestWorld w;
        w.Set(u"SpecialMatch.db", c.row);
        auto s = World(w);
        ASSERT_EQ(s->LoadSpecialMatchTable(), 1) << c.name;
        const OBSpecialMatch* m = s->GetSpecialMatch(5);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->valueA, 7);
        EXPECT_EQ(m->valueB, 8);
        // Compares all three slots in order, since a right set of players in the wrong slots is a
        // failure too.
        EXPECT_EQ(std::vector<std::int32_t>(m->players, m->players + 3), c.players) << c.name;
    }
    // Rows that must end the load, with the part of the message that tells why. Team 6 is not in
    // the world built above.
    struct SFail {
        const char16_t* row;
        const char* logged;
    } const fails[] = {
        {u"6|0|0|1|2|3~", "Invalidate, teamplayer.db, TeamID[6]"},
        {u"", "can't open file [SpecialMatch.db]"},
    };
    for (const SFail& f : fails) {
        TestWorld w;
        w.Set(u"SpecialMatch.db", f.row);
        auto s = World(w);
        LogCapture log;
        EXPECT_EQ(s->LoadSpecialMatchTable(), 0) << f.logged;
        EXPECT_EQ(log.Count(f.logged), 1) << f.logged;
    }
    // Too few squad players to fill the slots.
    TestWorld w;
    w.Set(u"SpecialMatch.db", u"5|0|0|9|9|9~");
    auto s = World(w);
    // Leaves players 1 and 2. Slot 0 takes 2, slot 1 takes 1, and slot 2 finds no one left.
    s->m_teams.Lookup(5)->squad.SetSize(2);
    LogCapture log;
    EXPECT_EQ(s->LoadSpecialMatchTable(), 0);
    EXPECT_EQ(log.Count("TeamID[5], Invalid PlayerID[9]"), 1);
    // The two slots that could be filled must not leave a partial match behind.
    EXPECT_EQ(s->GetSpecialMatch(5), nullptr);
    EXPECT_EQ(log.Count("GetSpecialMatch, No Data TeamID[5]"), 1);
}

TEST(EventTables, RewardsBoardsAndCoupons)
{
    TestWorld w;
    // Each row has the minutes, three pairs and one extra number. The first row has one pair with
    // a zero and one with a negative number.
    w.Set(u"PCBang_TS_Bonus.db", u"60|1|2|0|5|3|-1|7~120|4|5|6|7|8|9|1~");
    // Both rows have id 3, to tell the row count in the log from the number of entries.
    w.Set(u"SpecialEvent.db", u"3|10|20|30~3|11|21|31~");
    w.Set(u"weeklyleaderboard.db", u"1|a|b|c~300|d|e|f~");
    // The two invalid ids stand between valid ones, to show that reading goes on after them.
    w.Set(u"DreamteamCoupon_Teams.db", u"10~0~-5~20~");
    w.Set(u"DreamteamCoupon_Players.db", u"100~");
    auto s = w.Make();
    LogCapture log;
    ASSERT_EQ(s->LoadPCBangTSBonusTable(), 1);
    ASSERT_EQ(s->LoadSpecialEventTable(), 1);
    ASSERT_EQ(s->LoadWeeklyLeaderBoardTable(), 1);
    ASSERT_EQ(s->LoadDreamTeamCouponTable(), 1);
    const ZArray<OBTSRewardRow>& rows = s->m_tsReward.rows;
    ASSERT_EQ(rows.GetCount(), 2);
    EXPECT_EQ(rows[0].minutes, 120); // file order reversed
    EXPECT_EQ(rows[1].minutes, 60);
    EXPECT_EQ(rows[1].pairCount, 1); // (1, 2), (0, 5), (3, -1)
    EXPECT_EQ(rows[1].second[2], -1);
    EXPECT_EQ(rows[1].extra, 7);
    // Every pair of the 120 row, from (4, 5) to (8, 9), is above zero.
    EXPECT_EQ(rows[0].pairCount, 3);
    ASSERT_NE(s->FindSpecialEventReward(3), nullptr);
    // The third value of the second row, which overwrote the 30 of the first.
    EXPECT_EQ(s->FindSpecialEventReward(3)->values[2], 31);
    EXPECT_EQ(s->FindSpecialEventReward(4), nullptr);
    EXPECT_EQ(log.Count("Load [SpecialEvent.db] success. num[2]."), 1);
    ASSERT_NE(s->FindWeeklyLeaderBoard(1), nullptr);
    EXPECT_EQ(W(s->FindWeeklyLeaderBoard(1)->texts[2]), u"c");
    // Asks the map directly, because FindWeeklyLeaderBoard takes 8 bits and cannot be given 300.
    EXPECT_NE(s->m_weeklyLeaderBoards.Lookup(300), nullptr);
    EXPECT_EQ(s->FindWeeklyLeaderBoard(static_cast<std::uint8_t>(300)), nullptr); // 300 as 8 bits is 44
    EXPECT_EQ(log.Count("Can't find data form [weeklyleaderboard.db] index by ID [44]"), 1);
    EXPECT_EQ(s->m_couponTeams.GetCount(), 2);
    // Second place, right after 10: the rejected ids leave no gap.
    EXPECT_EQ(s->m_couponTeams[1], 20);
    EXPECT_EQ(log.Count("invalid team ID"), 2);
    EXPECT_EQ(log.Count("Load [DreamteamCoupon_Players.db] success. num[1]"), 1);

    // Only the first of the two files is there, so the load fails halfway with one team already in
    // its list.
    TestWorld missing;
    missing.Set(u"DreamteamCoupon_Teams.db", u"1~");
    auto m = missing.Make();
    LogCapture log2;
    EXPECT_EQ(m->LoadDreamTeamCouponTable(), 0);
    EXPECT_EQ(m->m_couponTeams.GetCount(), 1);
    EXPECT_EQ(log2.Count("can't open players file [DreamteamCoupon_Players.db]"), 1);
    // The coupon loader's own message must stand in for the usual one, not come on top of it.
    EXPECT_EQ(log2.Count("can't open file"), 0);
}

TEST(EventTables, MissingOrEmptyTablesLogTheirOwnLine)
{
    // These tables need rows: missing or empty, each stops the load with its
    // own line, most of them without a line break at the end.
    struct SCase {
        const char* file;
        // A pointer to the load method lets one loop run every loader.
        int (COBPermanentData::*load)();
        bool lineBreak;
    } const cases[] = {
        {"SpecialMatch.db", &COBPermanentData::LoadSpecialMatchTable, false},
        {"OfflineGameResultStatic.db", &COBPermanentData::LoadOfflineGameResultStaticTable, false},
        {"PCBang_TS_Bonus.db", &COBPermanentData::LoadPCBangTSBonusTable, false},
        {"weeklyleaderboard.db", &COBPermanentData::LoadWeeklyLeaderBoardTable, false},
        {"ClubLeagueTour.db", &COBPermanentData::LoadClubLeagueTourTable, false},
        {"BestPlayersAtEachPosition.db", &COBPermanentData::LoadBestPlayersAtEachPosition, false},
        {"CoopInstanceGame.db", &COBPermanentData::LoadCoopInstanceGame, true},
    };
    for (const SCase& c : cases) {
        for (const bool present : {false, true}) {
            TestWorld w;
            const std::string file(c.file);
            // The names are plain ASCII, so widening them character by character gives the right
            // UTF-16 text.
            if (present)
                w.Set(std::u16string(file.begin(), file.end()).c_str(), u"");
            auto s = World(w);
            LogCapture log;
            // The inner parentheses are needed, as a call binds tighter than the member pointer
            // operator.
            EXPECT_EQ(((*s).*c.load)(), 0) << c.file;
            const std::string want = "can't open file [" + file + "]" + (c.lineBreak ? "\n" : "");
            int exact = 0;
            // Compares the end of each line, so text in front of the message does not matter. The
            // size test comes first and keeps both the subtraction and back() valid on short
            // lines.
            for (const std::string& l : log.lines)
                exact += l.size() >= want.size() && l.compare(l.size() - want.size(), want.size(), want) == 0 &&
                         (c.lineBreak || l.back() != '\n');
            // Exactly one, so a loader that adds a second line of the same kind fails as well.
            EXPECT_EQ(exact, 1) << c.file << (present ? " (empty)" : " (missing)");
        }
    }
}
