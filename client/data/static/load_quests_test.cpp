// Quests, daily sets, reward tiers, World Cup rewards and their lookups.
#include "client/core/app/services.h"
#include "client/data/static/staticdata_test.h"

#include <string>
#include <vector>

namespace {

// Checks the loaders for quests, daily sets and rewards, and the league code lookups, against
// short tables in which '|' separates columns and '~' ends a record. A test gives the table text
// to a TestWorld, makes the data object, runs the loaders and then queries the result. Quest
// builds one row of 21 columns; its fillers 13 to 16, 18 and 20 equal their own column positions,
// so a loader that reads one column too far or too few gets a wrong number. Where messages are
// counted, the LogCapture is created before the loaders run.
std::u16string Quest(int id, int kind, int parent, int dailySet, const char16_t* title = u"T")
{
    // Decimal digits and the minus sign are plain ASCII, so widening each char gives the right
    // UTF-16 text.
    auto n = [](int v) {
        const std::string s = std::to_string(v);
        return std::u16string(s.begin(), s.end());
    };
    return n(id) + u"|" + n(kind) + u"|7|4|" + title + u"|D|" + n(parent) + u"|1|2|3|4|5|13|14|15|16|" + n(dailySet) +
           u"|18|I|20|K~";
}

std::vector<std::int32_t> Ids(const ZList<QUEST_INFO>& list)
{
    std::vector<std::int32_t> ids;
    // GetNext returns the current quest and moves p on, which is why the loop has no step of its
    // own.
    for (QUEST_INFO* p = list.GetHeadPosition(); p;)
        ids.push_back(list.GetNext(p)->id);
    return ids;
}

} // namespace

TEST(Quests, TableLinksAndSets)
{
    TestWorld w;
    // 1 kind 1 (never linked), 2 kind 1 under 1, 3 kind 3 under a missing
    // quest, 4 kind 3 under 2, 5 kind 2 under 2 (not a linked kind), and an
    // id of 0.
    w.Set(u"questinfo.db", Quest(1, 1, 2, 0) + Quest(2, 1, 1, 9) + Quest(3, 3, 77, 0) + Quest(4, 3, 2, 9) +
                               Quest(5, 2, 2, 8) + Quest(0, 0, 0, 0));
    // Two rows share key 9. The first lists quests 2, 55, 0 and 4, the last only 4 and zeros, so a
    // merge of the two would leave quest 2 behind.
    w.Set(u"DailyQuestSet.db", u"9|1|2|2|55|0|4~8|0|0|5~9|3|4|4|0|0|0~");
    auto s = w.Make();
    LogCapture log;
    // Follow-up links and daily sets both refer to quests by id, so the quest table is loaded
    // first.
    ASSERT_EQ(s->LoadQuestTable(), 1);
    ASSERT_EQ(s->LinkFollowUpQuests(), 1);
    ASSERT_EQ(s->LoadDailyQuestSetTable(), 1);
    // The row with id 0 is reported but still kept: the count of six includes it, and so does the
    // column 3 search at the end.
    EXPECT_EQ(log.Count("quest id is null"), 1);
    EXPECT_EQ(log.Count("Load [questinfo.db] success. num[6]"), 1);
    const QUEST_INFO* q2 = s->FindQuestInfo(2);
    ASSERT_NE(q2, nullptr);
    EXPECT_EQ(q2->valueA, 7);
    EXPECT_EQ(q2->valueH, 4);
    EXPECT_EQ(q2->parentId, 1);
    EXPECT_EQ(q2->valuesG[4], 5);
    EXPECT_EQ(q2->valueE, 16);
    EXPECT_EQ(q2->valueF, 18);
    EXPECT_EQ(q2->valueJ, 20);
    EXPECT_EQ(W(q2->textK), u"K");
    EXPECT_EQ(Ids(s->FindQuestInfo(1)->followUps), (std::vector<std::int32_t> {2}));
    // Quests 1, 4 and 5 all name 2 as parent, yet only 4 is linked. Leaving quest 1 out also keeps
    // 1 and 2 from following each other.
    EXPECT_EQ(Ids(q2->followUps), (std::vector<std::int32_t> {4}));
    EXPECT_TRUE(s->FindQuestInfo(3)->followUps.IsEmpty());
    // Daily pairs in file order; sets with the quests found.
    ASSERT_NE(s->FindQuestInfoInList(9), nullptr);
    // Quests 2 and 4 both have 9 in column 17, so the lookup must give the earlier one.
    EXPECT_EQ(s->FindQuestInfoInList(9)->questId, 2);
    EXPECT_EQ(s->FindQuestInfoInList(8)->questId, 5);
    // Quests 1 and 3 have 0 in column 17, which makes no pair.
    EXPECT_EQ(s->FindQuestInfoInList(0), nullptr);
    // The same pairs are the badge definitions: column 17 is the quest's
    // badge number.
    ASSERT_NE(s->FindBadgeInfo(9), nullptr);
    EXPECT_EQ(s->FindBadgeInfo(9)->questId, 2);
    EXPECT_EQ(s->FindBadgeInfo(7), nullptr);
    ASSERT_NE(s->FindDailyQuestSet(9), nullptr);
    EXPECT_EQ(s->FindDailyQuestSet(9)->valueA, 3); // the later row replaced it
    EXPECT_EQ(Ids(s->FindDailyQuestSet(9)->quests), (std::vector<std::int32_t> {4}));
    EXPECT_EQ(Ids(s->FindDailyQuestSet(8)->quests), (std::vector<std::int32_t> {5}));
    ZList<QUEST_INFO> found;
    // Both calls append to the same list without clearing it, so quests 3 and 4 are counted twice
    // in the total of eight.
    s->CollectQuestsByColumn2(3, found);
    s->CollectQuestsByColumn3(7, found);
    EXPECT_EQ(found.GetCount(), 2 + 6); // kind 3: quests 3 and 4; value A 7: all six
}

TEST(Quests, TextsTranslatedOutsideKorea)
{
    // Only "Hello" has a translation; other texts come back unchanged.
    struct Services : CClientServices {
        std::u16string Localize(std::u16string_view source) override
        {
            return source == u"Hello" ? u"你好" : std::u16string(source);
        }
    } services;
    SetClientServices(&services);
    // Nation 0 must keep the source title even though a translation is on offer; nation 1 must
    // take it.
    for (int nation : {0, 1}) {
        TestWorld w(nation);
        w.Set(u"questinfo.db", Quest(1, 1, 0, 0, u"Hello"));
        auto s = w.Make();
        ASSERT_EQ(s->LoadQuestTable(), 1);
        EXPECT_EQ(W(s->FindQuestInfo(1)->title), nation == 0 ? u"Hello" : u"你好");
    }
    // The registered object is a local of this test, so the pointer is cleared before the object
    // goes away.
    SetClientServices(nullptr);
}

TEST(Rewards, TiersAndWorldCup)
{
    TestWorld w;
    w.Set(u"BingoReward.db", u"0|100|1~5|105|2~5|106|3~");
    w.Set(u"LevelUpReward.db", u"10|20|1~0|1|1~");
    w.Set(u"LevelUpReward2.db", u"1|2|x~3|4|y~");
    // After key and value come number pairs: the first row has (5, 0) and (7, 2), the last row
    // none.
    w.Set(u"WorldCupReward.db", u"2|200|5|0|7|2~2|201|1|1~1|100~");
    w.Set(u"WorldCupMatchReward.db", u"1|2|3|4|5|16강~");
    auto s = w.Make();
    LogCapture log;
    ASSERT_EQ(s->LoadBingoRewardTable(), 1);
    ASSERT_EQ(s->LoadLevelUpRewardTable(), 1);
    ASSERT_EQ(s->LoadLevelUpReward2Table(), 1);
    ASSERT_EQ(s->LoadWorldCupRewardTable(), 1);
    ASSERT_EQ(s->LoadWorldCupMatchRewardTable(), 1);
    EXPECT_EQ(s->m_bingoTiers[5].GetCount(), 2);
    EXPECT_EQ(s->m_levelUpTiers[10][0].value, 20);
    EXPECT_EQ(W(s->m_levelUpRewards2[1].text), u"y");
    // Tier 0 has a single item, so repeated random draws must all return it.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(s->GetRandomTierItem(0).value, 100);
    // The draw is stored once because a second call could pick the other item of tier 5.
    const std::int32_t v = s->GetRandomTierItem(5).value;
    EXPECT_TRUE(v == 105 || v == 106);
    // A tier past the end and an empty tier both give a zeroed item and one message per call, so
    // each is asked exactly once.
    EXPECT_EQ(s->GetRandomTierItem(6).value, 0);
    EXPECT_EQ(s->GetRandomTierItem(3).count, 0);
    EXPECT_EQ(log.Count("No item found in tier 6"), 1);
    EXPECT_EQ(log.Count("No item found in tier 3"), 1);
    // Keys 2, 2, 1: an empty group, the two key-2 rewards, the key-1 one;
    // the pair (5, 0) is dropped.
    ASSERT_EQ(s->m_worldCupRewards.GetCount(), 3);
    EXPECT_EQ(s->m_worldCupRewards[0].GetCount(), 0);
    ASSERT_EQ(s->m_worldCupRewards[1].GetCount(), 2);
    const OBWorldCupReward& first = *s->m_worldCupRewards[1].GetHeadPosition();
    ASSERT_EQ(first.pairs.GetCount(), 1);
    EXPECT_EQ(first.pairs.GetHeadPosition()->first, 7);
    EXPECT_EQ(s->m_worldCupRewards[2].GetHeadPosition()->value, 100);
    EXPECT_EQ(log.Count("Load [WorldCupReward.db] success. num[3]"), 1);
    EXPECT_EQ(W(s->m_worldCupMatchRewards[0].text), u"16강");

    // A first key of 0 starts no empty group; tiers outside the range fail.
    TestWorld z;
    z.Set(u"WorldCupReward.db", u"0|1~1|2~");
    // Tier 5 loads above and 6 fails here, in spite of the valid row before it. For level-up
    // rewards the last accepted tier is 10, and 11 fails.
    z.Set(u"BingoReward.db", u"0|1|1~6|1|1~");
    z.Set(u"LevelUpReward.db", u"11|1|1~");
    auto t = z.Make();
    ASSERT_EQ(t->LoadWorldCupRewardTable(), 1);
    EXPECT_EQ(t->m_worldCupRewards.GetCount(), 2);
    EXPECT_EQ(t->LoadBingoRewardTable(), 0);
    EXPECT_EQ(t->LoadLevelUpRewardTable(), 0);
}

TEST(Lookups, LeagueCodesAndTeamCountries)
{
    struct SCase {
        std::int32_t in, league, kind, badge;
    } const cases[] = {
        {20013, 39, 0, 0}, {21009, 39, 0, 0}, {20024, 0, 0, 0}, {0, 0, 0, 0},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(LeagueOfRecordKind(c.in), c.league) << c.in;
    // The whole league code table: league, title kind, cup kind (0 for none), badge.
    struct SRow {
        std::int32_t league, title, cup, badge;
    } const rows[] = {
        {1, 20001, 21001, 301}, {4, 20002, 21002, 302}, {7, 20003, 21003, 303}, {10, 20004, 21004, 304},
        {13, 20005, 21005, 305}, {14, 20006, 0, 306}, {16, 20007, 21006, 307}, {17, 20008, 0, 308},
        {19, 20009, 21007, 309}, {20, 20010, 0, 310}, {31, 20011, 21008, 311}, {32, 20012, 0, 312},
        {39, 20013, 21009, 313}, {41, 20014, 21010, 314}, {50, 20015, 21011, 315}, {53, 20016, 21012, 316},
        {54, 20017, 0, 317}, {56, 20018, 21013, 318}, {60, 20019, 0, 319}, {61, 20020, 0, 320},
        {65, 20021, 21014, 321}, {66, 20022, 21015, 322}, {68, 20023, 21016, 323}, {78, 0, 0, 300},
        {80, 20026, 21019, 324}, {83, 20027, 21020, 325}, {189, 20028, 21021, 326}, {308, 20029, 21022, 327},
        {319, 20030, 21023, 328}, {341, 20031, 21024, 329}, {351, 20032, 21025, 330}, {900001, 0, 0, 1101},
    };
    // A league leads to its title kind only, while both kinds lead back: league 7 gives 20003, and
    // 20003 and 21003 both give 7.
    for (const SRow& r : rows) {
        EXPECT_EQ(BadgeOfLeague(r.league), r.badge) << r.league;
        EXPECT_EQ(RecordKindOfLeague(r.league), r.title) << r.league;
        // Leagues 78 and 900001 have no title kind. Their 0 can't be looked up in reverse, since
        // kind 0 belongs to no league.
        if (r.title != 0)
            EXPECT_EQ(LeagueOfRecordKind(r.title), r.league) << r.title;
        if (r.cup != 0)
            EXPECT_EQ(LeagueOfRecordKind(r.cup), r.league) << r.cup;
    }
    // These are the gaps inside the two number ranges and the first number after each range.
    for (std::int32_t kind : {20024, 20025, 21017, 21018, 21026, 20033})
        EXPECT_EQ(LeagueOfRecordKind(kind), 0) << kind;
    // Direct neighbours of listed leagues, such as 79 and 900000, show that codes are matched
    // exactly and not by range.
    for (std::int32_t league : {2, 15, 79, 900000, 900002})
        EXPECT_EQ(BadgeOfLeague(league), 0) << league;
    TestWorld w;
    w.Set(u"worldcupteamcontry.db", u"10|14~");
    auto s = w.Make();
    ASSERT_EQ(s->LoadWorldCupTeamCountryTable(), 1);
    EXPECT_EQ(s->GetWorldCupTeamCountry(10), 14);
    // A team without a row gives 0.
    EXPECT_EQ(s->GetWorldCupTeamCountry(11), 0);
}
