// The league news texts table.
#include "client/data/static/staticdata_test.h"

#include <string>
#include <vector>

namespace {

// n rows; row i has id i and the given tail (columns 2 to 23).
std::u16string Rows(int n, std::u16string const& tail = u"1|1|t|x|y|0|0|0|0|0|0|0|0|0|0|0|0|0|0||0|0")
{
    std::u16string text;
    // Rows(0) gives an empty text, which stands for a table that exists but has no rows.
    for (int i = 0; i < n; ++i) {
        std::string id = std::to_string(i);
        text += std::u16string(id.begin(), id.end()) + u"|" + tail + u"~";
    }
    return text;
}

// Copies the list into a vector, in list order, so that one comparison checks both the ids and
// their order.
std::vector<std::int32_t> Ids(ZList<std::int32_t> const& l)
{
    std::vector<std::int32_t> v;
    for (std::int32_t id : l)
        v.push_back(id);
    return v;
}

} // namespace

TEST(LeagueNewsTable, ColumnsOfARow)
{
    TestWorld w(5); // any row count loads here
    // The first row gives its weights different forms: a fraction to cut, a negative, a text that
    // is no number, and a last one of 3 that shows all 13 columns are read in step. The second has
    // a photo beyond 8 bits and an empty id list.
    w.Set(u"LeagueNews.db", u"0|7|2|제목 %s|본문 <font color=%s>%d</font>\\n|셋째|1.5|0.999|-0.355|0.355|x|2|0|0|0|0|0|0|3|"
                            u"4|3_1_2|skipped|-6~"
                            u"1|300|3|a|b|c|0|0|0|0|0|0|0|0|0|0|0|0|0|0||0|0~");
    auto s = w.Make();
    LogCapture log;
    ASSERT_EQ(s->LoadLeagueNewsTable(), 1);
    EXPECT_EQ(log.Count("Load [LeagueNews.db] success. num[2]"), 1);
    const SLeagueNewsInfo* n = s->FindLeagueNewsInfo(0);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->photo, 7);
    EXPECT_EQ(n->kind, 9) << "kind 2 is kept as 9";
    // Times 100 and cut toward zero: 0.999 gives 99, not 100, and -0.355 gives -35, not -36; "x"
    // reads as 0.
    const std::int32_t weights[kLeagueNewsWeights] = {150, 99, -35, 35, 0, 200, 0, 0, 0, 0, 0, 0, 300};
    for (int i = 0; i < kLeagueNewsWeights; ++i)
        EXPECT_EQ(n->weights[i], weights[i]) << "weight " << i;
    EXPECT_EQ(n->valueB, 4);
    EXPECT_EQ(n->valueA, -6);
    EXPECT_EQ(Ids(n->relatedIds), (std::vector<std::int32_t> {3, 1, 2}));
    EXPECT_EQ(W(n->title), u"제목 %s");
    EXPECT_EQ(W(n->text), u"본문 <font color=%s>%d</font>\\n") << "backslash sequences stay as written";
    EXPECT_EQ(W(n->thirdText), u"셋째");
    const SLeagueNewsInfo* m = s->FindLeagueNewsInfo(1);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->kind, 3);
    EXPECT_EQ(m->photo, 300 & 0xFF);
    EXPECT_TRUE(m->relatedIds.IsEmpty());
    // Two rows fill positions 0 and 1, so 2 is the first id past the end.
    EXPECT_EQ(s->FindLeagueNewsInfo(2), nullptr);
    EXPECT_EQ(s->FindLeagueNewsInfo(-1), nullptr);
}

TEST(LeagueNewsTable, RowCountByNation)
{
    // Nation 0 is tried with the exact count, one row fewer and one more. Nations 3, 4 and 7 mark
    // the edges of the range that accepts any count: 3 still refuses 69 rows, while 4 loads even
    // an empty table.
    struct Case {
        const char* name;
        int nation;
        int rows;
        int result;
    } const cases[] = {
        {"Korea, 70 rows", 0, kLeagueNewsCount, 1}, {"Korea, 69 rows", 0, 69, 0},  {"Korea, 71 rows", 0, 71, 0},
        {"Japan, 69 rows", 3, 69, 0},               {"Thailand, 69 rows", 5, 69, 1}, {"central, 0 rows", 4, 0, 1},
        {"Indonesia, 71 rows", 7, 71, 1},
    };
    for (Case const& c : cases) {
        TestWorld w(c.nation);
        w.Set(u"LeagueNews.db", Rows(c.rows));
        auto s = w.Make();
        LogCapture log;
        EXPECT_EQ(s->LoadLeagueNewsTable(), c.result) << c.name;
        // The file name appears in the log once on success and not at all on a wrong count, so the
        // expected number of lines equals the expected result.
        EXPECT_EQ(log.Count("LeagueNews.db"), c.result) << c.name << ": a wrong count fails without a line";
    }
}

TEST(LeagueNewsTable, ASecondLoadAppendsAndAMissingFileFails)
{
    // Nation 6 accepts any count, so neither 3 rows nor the 6 after the second load are refused.
    TestWorld w(6);
    w.Set(u"LeagueNews.db", Rows(3));
    auto s = w.Make();
    ASSERT_EQ(s->LoadLeagueNewsTable(), 1);
    ASSERT_EQ(s->LoadLeagueNewsTable(), 1);
    EXPECT_EQ(s->m_leagueNews.GetCount(), 6);
    // This world is given no LeagueNews.db, so the load stops at opening the table and that step
    // logs the error.
    TestWorld empty;
    auto e = empty.Make();
    LogCapture log;
    EXPECT_EQ(e->LoadLeagueNewsTable(), 0);
    EXPECT_EQ(log.Count("can't open file [LeagueNews.db]"), 1);
}
