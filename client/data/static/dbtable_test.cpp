#include "client/data/static/dbtable.h"
#include "client/data/static/staticdata_test.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::vector<std::u16string>>;

Rows ReadAll(std::u16string const& text, int columns, int recordLimit = 1023, int fieldLimit = 255)
{
    CDbTableReader r(text.c_str(), recordLimit, fieldLimit);
    Rows rows;
    while (r.NextRecord()) {
        rows.emplace_back();
        for (int i = 0; i < columns; ++i)
            rows.back().emplace_back(r.NextField());
    }
    return rows;
}

// The reader's rules spelled out with the token primitive alone: each record
// copied out, each field copied out of the record.
struct Reading {
    Rows rows;
    std::vector<std::int32_t> ints;
    bool cut = false;
    int records = 0;
    bool operator==(const Reading&) const = default;
};

Reading ByTokens(const char16_t* text, int recordLimit, int fieldLimit, int columns)
{
    Reading out;
    std::vector<char16_t> record(static_cast<size_t>(recordLimit) + 1), field(static_cast<size_t>(fieldLimit) + 1);
    for (;;) {
        int n = 0;
        text = DbReadToken(text, record.data(), recordLimit, u'~', &n, &out.cut);
        if (n == 0)
            break;
        ++out.records;
        out.rows.emplace_back();
        const char16_t* f = record.data();
        for (int i = 0; i < columns; ++i) {
            int k = 0;
            f = DbReadToken(f, field.data(), fieldLimit, u'|', &k, &out.cut);
            out.rows.back().emplace_back(field.data(), static_cast<size_t>(k));
            out.ints.push_back(WStrToInt(field.data()));
        }
    }
    return out;
}

// bounded: the readers are bounded at the text's end, as the readers of
// pieces of a text are (they look for record ends eight units at a time).
Reading ByReader(const char16_t* text, int recordLimit, int fieldLimit, int columns, bool bounded = false)
{
    Reading out;
    CDbTableReader r(text, recordLimit, fieldLimit), numbers(text, recordLimit, fieldLimit);
    if (bounded) {
        const char16_t* end = text + std::char_traits<char16_t>::length(text);
        r.Bound(end);
        numbers.Bound(end);
    }
    while (r.NextRecord() && numbers.NextRecord()) {
        out.rows.emplace_back();
        for (int i = 0; i < columns; ++i) {
            out.rows.back().emplace_back(r.NextField());
            out.ints.push_back(numbers.NextInt());
        }
    }
    out.cut = r.WasCut();
    out.records = r.RecordCount();
    return out;
}

// The same through Fields and IntOf: the record's first fields in one call,
// the rest in another.
Reading ByFields(const char16_t* text, int recordLimit, int fieldLimit, int columns, int first)
{
    Reading out;
    CDbTableReader r(text, recordLimit, fieldLimit);
    std::vector<std::u16string_view> f(static_cast<size_t>(columns));
    first = std::min(first, columns);
    while (r.NextRecord()) {
        r.Fields(f.data(), first);
        r.Fields(f.data() + first, columns - first);
        out.rows.emplace_back(f.begin(), f.end());
        for (std::u16string_view v : f)
            out.ints.push_back(r.IntOf(v));
    }
    out.cut = r.WasCut();
    out.records = r.RecordCount();
    return out;
}

} // namespace

TEST(DbTable, ReaderAgreesWithTheTokenRulesOnRandomTexts)
{
    // Views into the text where they serve, copies where carriage returns
    // sit inside a record: either way the same records, fields and cuts.
    // Short texts dense with terminators, and long records with few (many
    // blocks of eight units between record ends, carriage returns among
    // them), each read whole and bounded.
    const std::u16string dense = u"0123456789999-+ a|||~\r\r\n", sparse = u"0123456789abcdefghij|||\r~\n";
    std::mt19937 rng(7);
    for (int round = 0; round < 6000; ++round) {
        const bool longRecords = round % 2 == 1;
        std::u16string text(rng() % (longRecords ? 400 : 60), u'0');
        for (auto& c : text) {
            const std::u16string& a = longRecords ? sparse : dense;
            c = longRecords && rng() % 8 ? a[rng() % 21] : a[rng() % a.size()];
        }
        const int recordLimit = 1 + static_cast<int>(rng() % (longRecords ? 300 : 16));
        const int fieldLimit = 1 + static_cast<int>(rng() % 12);
        const int columns = 1 + static_cast<int>(rng() % 6);
        const Reading want = ByTokens(text.c_str(), recordLimit, fieldLimit, columns);
        ASSERT_EQ(ByReader(text.c_str(), recordLimit, fieldLimit, columns), want) << round;
        ASSERT_EQ(ByReader(text.c_str(), recordLimit, fieldLimit, columns, true), want) << round;
        // Many fields at once: up to 40 in long records.
        const int many = longRecords ? 1 + static_cast<int>(rng() % 40) : columns;
        const int first = static_cast<int>(rng() % (many + 1));
        ASSERT_EQ(ByFields(text.c_str(), recordLimit, fieldLimit, many, first),
                  ByTokens(text.c_str(), recordLimit, fieldLimit, many))
            << round;
    }
}

TEST(DbTable, BoundedReaderDropsCarriageReturnsInsideLongRecords)
{
    const std::u16string text = u"0123456\r89abcdef0123456789\r|xyz0123456789abcdef~next|1~";
    const Reading want = ByTokens(text.c_str(), 1023, 255, 2);
    ASSERT_EQ(want.rows.size(), 2u);
    EXPECT_EQ(want.rows[0][0], u"012345689abcdef0123456789");
    EXPECT_EQ(ByReader(text.c_str(), 1023, 255, 2, true), want);
}

TEST(DbTable, RecordEndings)
{
    struct Case {
        const char* what;
        std::u16string text;
        Rows rows;
    };
    const Case cases[] = {
        {"tilde", u"1|a~2|b~", {{u"1", u"a"}, {u"2", u"b"}}},
        {"crlf", u"1|a\r\n2|b\r\n", {{u"1", u"a"}, {u"2", u"b"}}},
        {"lf", u"1|a\n2|b", {{u"1", u"a"}, {u"2", u"b"}}},
        {"tilde then line break ends the table", u"1|a~\r\n2|b~\r\n", {{u"1", u"a"}}},
        {"empty line ends the table", u"1|a\n\n2|b\n", {{u"1", u"a"}}},
        {"carriage return inside a value", u"1|a\rb~", {{u"1", u"ab"}}},
        {"missing columns read empty", u"1~", {{u"1", u""}}},
        {"NUL ends everything", std::u16string(u"1|a~\0" u"2|b~", 10), {{u"1", u"a"}}},
        {"empty text", u"", {}},
        {"field past the record's end", u"1|a|b\n", {{u"1", u"a"}}},
    };
    for (auto const& c : cases)
        EXPECT_EQ(ReadAll(c.text, 2), c.rows) << c.what;
}

TEST(DbTable, MissingNumericColumnIsZero)
{
    std::u16string text = u"7|x~";
    CDbTableReader r(text.c_str());
    ASSERT_TRUE(r.NextRecord());
    EXPECT_EQ(r.NextInt(), 7);
    EXPECT_EQ(r.NextField(), u"x");
    EXPECT_EQ(r.NextField(), u"");
    EXPECT_EQ(r.NextInt(), 0);
    EXPECT_FALSE(r.NextRecord());
    EXPECT_FALSE(r.NextRecord()); // reading past the end stays empty
}

TEST(DbTable, NumbersIgnoreTheLocale)
{
    std::u16string text = u"-12|4294967295|3x|1.5|~";
    CDbTableReader r(text.c_str());
    ASSERT_TRUE(r.NextRecord());
    EXPECT_EQ(r.NextInt(), -12);
    EXPECT_EQ(static_cast<std::uint32_t>(r.NextInt()), 4294967295u);
    EXPECT_EQ(r.NextInt(), 3);
    EXPECT_EQ(r.NextInt(), 1);
    EXPECT_EQ(r.NextInt(), 0);
}

TEST(DbTable, LongRecordsAndFieldsAreCutNotOverflowed)
{
    // A field of 300 characters with a 255 limit, then a record of 1500
    // characters with a 1023 limit; the rows after them stay in step.
    std::u16string longField(300, u'f');
    std::u16string longRecord = u"2|" + std::u16string(1500, u'r');
    std::u16string text = u"1|" + longField + u"|z~" + longRecord + u"~3|c~";
    CDbTableReader r(text.c_str());
    ASSERT_TRUE(r.NextRecord());
    EXPECT_EQ(r.NextField(), u"1");
    EXPECT_EQ(r.NextField(), std::u16string(255, u'f'));
    EXPECT_EQ(r.NextField(), u"z");
    ASSERT_TRUE(r.NextRecord());
    EXPECT_EQ(r.NextField(), u"2");
    EXPECT_EQ(r.NextField().size(), 255u);
    ASSERT_TRUE(r.NextRecord());
    EXPECT_EQ(r.NextField(), u"3");
    EXPECT_TRUE(r.WasCut());
    EXPECT_FALSE(r.NextRecord());
}

TEST(DbTable, TokenWithOtherTerminators)
{
    // The banned-word table uses its own two terminators; line feeds still
    // end records.
    std::u16string text = u"ab\u260Ecd\u261Eef\ngh";
    CDbTableReader r(text.c_str(), 1023, 255, u'\u261E', u'\u260E');
    ASSERT_TRUE(r.NextRecord());
    EXPECT_EQ(r.NextField(), u"ab");
    EXPECT_EQ(r.NextField(), u"cd");
    ASSERT_TRUE(r.NextRecord());
    EXPECT_EQ(r.NextField(), u"ef");
    ASSERT_TRUE(r.NextRecord());
    EXPECT_EQ(r.NextField(), u"gh");
}

TEST(DbTable, CutIsLoggedOncePerTable)
{
    LogCapture log;
    TestWorld w;
    std::u16string text;
    for (char16_t id : {u'1', u'2', u'3'})
        text += std::u16string(1, id) + u"|" + std::u16string(400, u'n') + u"||1~";
    w.Set(u"country.db", text);
    auto store = w.Make();
    EXPECT_EQ(store->LoadCountryTable(), 1);
    EXPECT_EQ(store->m_countries.GetCount(), 3u);
    EXPECT_EQ(log.Count("[country.db] a record or field longer than its limit"), 1);
}
