// Item and card tables.
#include "client/data/static/staticdata_test.h"

#include <string>
#include <vector>

TEST(ItemTables, ExpExtractBands)
{
    TestWorld w;
    w.Set(u"ExpExtractor.db", u"1|10|100|5~11|20|200|6~21|30|600|7~");
    auto s = w.Make();
    EXPECT_EQ(s->GetExpExtractValue(15, 25, 0), -1); // no bands yet: no row read
    LogCapture log;
    ASSERT_EQ(s->LoadExpExtractorTable(), 1);
    EXPECT_EQ(log.Count("Load [ExpExtractor.db] success. num[3]"), 1);
    struct SCase {
        const char* name;
        std::int32_t a, b;
        int reduce;
        std::int32_t want;
    } const cases[] = {
        {"two bands averaged", 15, 25, 0, 400},
        {"b's band below a's: raised to a's", 25, 5, 0, 600},
        {"reduced a: 30 becomes 25", 30, 30, 1, 600},
        {"reduced a: 12 becomes 10", 12, 12, 1, 150}, // bands 0 and 1
        {"outside every band counts as band 0", 99, 0, 0, 100},
        {"both outside", -5, 1000, 0, 100},
        {"three bands", 1, 30, 0, 300},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(s->GetExpExtractValue(c.a, c.b, c.reduce), c.want) << c.name;
    EXPECT_EQ(s->m_expExtractor[1].extra, 6);

    TestWorld z;
    z.Set(u"ExpExtractor.db", u"1|10|0|0~11|20|-4|0~");
    auto zero = z.Make();
    ASSERT_EQ(zero->LoadExpExtractorTable(), 1);
    EXPECT_EQ(zero->GetExpExtractValue(5, 15, 0), -1); // a sum not above 0
}

TEST(ItemTables, RandomBoxes)
{
    struct SCase {
        const char* name;
        const char16_t* text;
        int groups;
        std::vector<std::pair<std::int32_t, int>> sizes; // box, entries
    } const cases[] = {
        {"two groups", u"0|5001~101|1~102|2~0|5002~103|3~", 2, {{5001, 2}, {5002, 1}}},
        {"a group opened twice keeps its entries", u"0|5001~101|1~0|5002~0|5001~104|4~", 3, {{5001, 2}, {5002, 0}}},
        {"contents before any header: nothing", u"101|1~0|5001~102|2~", 0, {{5001, -1}}},
        {"empty table", u"", 0, {{5001, -1}}},
    };
    for (const SCase& c : cases) {
        TestWorld w;
        w.Set(u"RandomItem.db", c.text);
        auto s = w.Make();
        LogCapture log;
        ASSERT_EQ(s->LoadRandomItemTable(), 1) << c.name;
        EXPECT_EQ(log.Count("Load [RandomItem.db] success. num[" + std::to_string(c.groups) + "]"), 1) << c.name;
        for (auto [box, entries] : c.sizes) {
            EXPECT_EQ(s->m_randomItems.Lookup(box) ? s->m_randomItems.Lookup(box)->GetCount() : -1, entries)
                << c.name;
        }
    }
    TestWorld w;
    w.Set(u"RandomItem.db", u"0|5001~101|1~102|2~");
    auto s = w.Make();
    ASSERT_EQ(s->LoadRandomItemTable(), 1);
    ZArray<SAcquireItem> out;
    out.Add(SAcquireItem {9, 9});
    s->GetRandomItemContents(5001, out);
    ASSERT_EQ(out.GetCount(), 2);
    EXPECT_EQ(out[1].itemCode, 102);
    EXPECT_EQ(out[1].value, 2);
    s->GetRandomItemContents(5009, out);
    EXPECT_EQ(out.GetCount(), 0);
}

TEST(ItemTables, LimitedCards)
{
    TestWorld w;
    w.Set(u"LimitedCards.db", u"1|0~2|1~3|2~3|1~");
    auto s = w.Make();
    EXPECT_FALSE(s->IsLimitedCard(1, 1)); // empty table
    LogCapture log;
    ASSERT_EQ(s->LoadLimitedCardsTable(), 1);
    EXPECT_EQ(log.Count("Load [LimitedCards.db] success. num[4]"), 1);
    struct SCase {
        std::int32_t player;
        int use;
        bool barred;
    } const cases[] = {{1, 1, true}, {1, 5, true}, {2, 1, true}, {2, 2, false},
                       {3, 1, true}, {3, 2, false}, {4, 0, false}, {4, 1, false}};
    for (const SCase& c : cases)
        EXPECT_EQ(s->IsLimitedCard(c.player, c.use), c.barred) << c.player << " use " << c.use;
}

TEST(ItemTables, MissingTables)
{
    // The first three stop the load; the others read nothing and succeed.
    struct SCase {
        const char* file;
        int (COBPermanentData::*load)();
        int result;
        const char* logged;
    } const cases[] = {
        {"ExpExtractor.db", &COBPermanentData::LoadExpExtractorTable, 0, "can't open file [ExpExtractor.db]"},
        {"RandomItem.db", &COBPermanentData::LoadRandomItemTable, 0, "can't open file [RandomItem.db]"},
        {"LimitedCards.db", &COBPermanentData::LoadLimitedCardsTable, 0, "can't open file [LimitedCards.db]"},
        {"MysteryCardFactory.db", &COBPermanentData::LoadMysteryCardFactoryTable, 1,
         "Load [MysteryCardFactory.db] success. num[0]"},
        {"MysteryCard.db", &COBPermanentData::LoadMysteryCardTable, 1, "Load [MysteryCard.db] success. num[0]"},
        {"ZipItem.db", &COBPermanentData::LoadZipItemTable, 1, "Load [ZipItem.db] success. num[0]."},
        {"UniformCardTerm.db", &COBPermanentData::LoadUniformCardTermTable, 1,
         "Load [UniformCardTerm.db] success. num[0]."},
    };
    for (const SCase& c : cases) {
        TestWorld w;
        auto s = w.Make();
        LogCapture log;
        EXPECT_EQ(((*s).*c.load)(), c.result) << c.file;
        EXPECT_EQ(log.Count(c.logged), 1) << c.file;
        if (c.result) {
            EXPECT_EQ(log.Count("can't open file"), 0) << c.file;
        }
    }
}

TEST(ItemTables, PackagesTermsAndMysteryCards)
{
    TestWorld w;
    w.Set(u"ZipItem.db", u"7|1|2|3|4|5|6~8|9~7|10|20|30|40|50|60~");
    w.Set(u"UniformCardTerm.db", u"1|70000|1|2|300|4~");
    w.Set(u"MysteryCardFactory.db", u"1||13|0|1400~2|1|77|0|0~");
    w.Set(u"MysteryCard.db", u"1|1|1|1|1|1~2|2|2|2|2|2~");
    w.Set(u"league.db", u"13|A|a|all|0|0|0|0|0|2~");
    auto s = w.Make();
    ASSERT_EQ(s->LoadLeagueTable(), 1);
    LogCapture log;
    ASSERT_EQ(s->LoadZipItemTable(), 1);
    ASSERT_EQ(s->LoadUniformCardTermTable(), 1);
    ASSERT_EQ(s->LoadMysteryCardFactoryTable(), 1);
    ASSERT_EQ(s->LoadMysteryCardTable(), 1);
    const SZipItem* zip = s->FindZipItem(7);
    ASSERT_NE(zip, nullptr);
    ASSERT_EQ(zip->contents.GetCount(), 6);
    EXPECT_EQ(zip->contents[5], 60); // the later row replaced the first
    ASSERT_NE(s->FindZipItem(8), nullptr);
    EXPECT_EQ(s->FindZipItem(8)->contents.GetCount(), 6); // always six, missing ones 0
    EXPECT_EQ(s->FindZipItem(8)->contents[1], 0);
    EXPECT_EQ(log.Count("Load [ZipItem.db] success. num[3]."), 1);
    const SUniformCardTerm* term = s->FindUniformCardTerm(1);
    ASSERT_NE(term, nullptr);
    EXPECT_EQ(term->value16, 70000 - 65536); // cut to their widths
    EXPECT_EQ(term->values[2], 300 - 256);
    EXPECT_EQ(term->values[3], 4);
    EXPECT_EQ(log.Count("Load [MysteryCardFactory.db] success. num[2]"), 1);
    EXPECT_EQ(log.Count("can't find league by ID [77]"), 1);
    EXPECT_EQ(log.Count("Load [MysteryCard.db] success. num[2]"), 1);
}
