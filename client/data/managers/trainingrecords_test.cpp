// The training camp's rows: the region row's columns, the sort keys, the
// report's copy, the wrapping list steps and the time left of a row.
#include "client/data/managers/trainingrecords.h"

#include "client/core/app/translation_test.h"
#include "client/core/app/timeutil.h"
#include "client/core/framework/zutil.h"
#include "client/data/static/dbtable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {
std::u16string S(const ZXStringW& z) { return std::u16string(z.c_str(), static_cast<size_t>(z.GetLength())); }
bool Equal(const SSortKey& a, const SSortKey& b) { return !(a < b) && !(b < a); }
} // namespace

TEST(training_Rows, SortKeysByColumn)
{
    STrainingPlayer a, b;
    a.position = 5;
    b.position = 9;
    a.displayName = u"b";
    b.displayName = u"a";
    a.regionName = u"x";
    b.regionName = u"y";
    a.matchesLeft = 7;
    b.matchesLeft = 3;
    EXPECT_EQ(a.position, 5);
    EXPECT_TRUE(GetSortKey(a, 2) < GetSortKey(b, 2));
    EXPECT_TRUE(GetSortKey(b, 3) < GetSortKey(a, 3));
    EXPECT_TRUE(GetSortKey(a, 4) < GetSortKey(b, 4));
    EXPECT_TRUE(GetSortKey(b, 5) < GetSortKey(a, 5));
    for (int column : {0, 1, 6, 7})
        EXPECT_TRUE(Equal(GetSortKey(a, column), GetSortKey(b, column))) << column;

    STrainingResetPlayer c, d;
    c.position = 30;
    d.position = 2;
    c.name = u"가";
    d.name = u"나";
    c.value = 1;
    d.value = 2;
    EXPECT_TRUE(GetSortKey(d, 0) < GetSortKey(c, 0));
    EXPECT_TRUE(GetSortKey(c, 1) < GetSortKey(d, 1));
    EXPECT_TRUE(GetSortKey(c, 2) < GetSortKey(d, 2));
    EXPECT_TRUE(Equal(GetSortKey(c, 7), GetSortKey(d, 7)));

    // A stable sort on a column without a key keeps the list order.
    std::vector<STrainingPlayer> rows(4);
    for (int i = 0; i < 4; ++i)
        rows[static_cast<size_t>(i)].playerId = 40 - i;
    std::stable_sort(rows.begin(), rows.end(),
                     [](const STrainingPlayer& x, const STrainingPlayer& y) { return GetSortKey(x, 7) < GetSortKey(y, 7); });
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(rows[static_cast<size_t>(i)].playerId, 40 - i);

    const STrainingSubjectPlayer subject;
    EXPECT_EQ(subject.Position, 38);
    const STrainingReportPlayer report;
    EXPECT_EQ(report.state, -1);
    EXPECT_EQ(report.position, 38);
}

TEST(training_Report, CopiesKeepTheirOwnValueArrays)
{
    STrainingReportPlayer from;
    from.playerId = 3;
    from.name = u"Kim";
    from.secondText = u"+2";
    from.grade = 2;
    from.result = STrainingReportPlayer::kAttributes;
    from.inHours = 1;
    from.length = 6;
    from.values.Add(10);
    from.values.Add(20);

    STrainingReportPlayer one, two;
    one.values.Add(99);
    one.CopyFrom(from);
    two.CopyFrom(from);
    one.values[0] = 11;
    ASSERT_EQ(two.values.GetCount(), 2);
    EXPECT_EQ(two.values[0], 10);
    EXPECT_EQ(from.values[0], 10);
    ASSERT_EQ(one.values.GetCount(), 2);
    EXPECT_EQ(one.playerId, 3);
    EXPECT_EQ(S(two.name), u"Kim");
    EXPECT_EQ(S(two.secondText), u"+2");
    EXPECT_EQ(two.grade, 2);
    EXPECT_EQ(two.result, 3);
    EXPECT_EQ(two.inHours, 1);
    EXPECT_EQ(two.length, 6);
    one.CopyFrom(one);
    EXPECT_EQ(one.values.GetCount(), 2);
}

TEST(training_Lists, StepsWrapAndFindByRecord)
{
    ZList<int> list;
    EXPECT_EQ(ListNextWrap(list, static_cast<int*>(nullptr)), nullptr);
    EXPECT_EQ(ListPrevWrap(list, static_cast<int*>(nullptr)), nullptr);
    int* first = list.AddTail(1);
    int* second = list.AddTail(2);
    int* last = list.AddTail(3);
    EXPECT_EQ(ListPrevWrap(list, first), last);
    EXPECT_EQ(ListNextWrap(list, last), first);
    EXPECT_EQ(ListNextWrap(list, first), second);
    EXPECT_EQ(ListPrevWrap(list, last), second);

    ZList<ZRef<STrainingPlayer>> rows;
    ZRef<STrainingPlayer> a(new STrainingPlayer), b(new STrainingPlayer);
    rows.AddTail(a);
    ZRef<STrainingPlayer>* nodeB = rows.AddTail(b);
    EXPECT_EQ(FindListNodeByData(rows, b.get()), nodeB);
    STrainingPlayer other;
    EXPECT_EQ(FindListNodeByData(rows, &other), nullptr);
}

TEST(training_Rows, TimeLeftByTheServerClock)
{
    const SYSTEMTIME now = MakeSystemTime(2026, 12, 19, 12, 0, 0, 0);
    struct Case {
        std::int64_t ahead; // seconds from now to the end
        const char16_t* text;
        bool finished;
    } cases[] = {
        {59 * 60 + 40, u"59분", false},
        {2 * 3600 + 29 * 60, u"2시간", false},
        {2 * 3600 + 31 * 60, u"3시간", false},
        {3600, u"1시간", false},
        {3599, u"59분", false},
        {60, u"1분", false},
        {30, u"<font color='red'> 0분</font>", false},
        {0, u"<font color='red'> 0분</font>", true},
        {-500, u"<font color='red'> 0분</font>", true},
    };
    for (const Case& c : cases) {
        STrainingPlayer row;
        row.timed = 1;
        row.endTime = now;
        ShiftSystemTime(row.endTime, c.ahead);
        bool finished = !c.finished;
        EXPECT_EQ(std::u16string(TrainingTimeLeftText(row, now, &finished).c_str()), c.text) << c.ahead;
        EXPECT_EQ(finished, c.finished) << c.ahead;
    }
    // Half a second to go: the end is still later than the clock.
    STrainingPlayer soon;
    soon.timed = 1;
    soon.endTime = now;
    soon.endTime.wMilliseconds = 500;
    bool done = true;
    EXPECT_EQ(std::u16string(TrainingTimeLeftText(soon, now, &done).c_str()), u"<font color='red'> 0분</font>");
    EXPECT_FALSE(done);
    STrainingPlayer matches;
    matches.matchesLeft = 7;
    matches.endTime = now; // not read for an untimed training
    bool finished = true;
    EXPECT_EQ(std::u16string(TrainingTimeLeftText(matches, now, &finished).c_str()), u"7경기");
    EXPECT_FALSE(finished);
}

// The edition's "%d경기" is the format only when it asks for one number.
TEST(training_Rows, TranslatedCountFormatIsCheckedFirst)
{
    const struct
    {
        const char16_t* translation;
        const char16_t* shown;
    } cases[] = {{u"%d games", u"7 games"}, {u"%s games", u"%s games"}};
    for (const auto& c : cases) {
        STestTranslations edition {{u"%d경기", c.translation}};
        STrainingPlayer matches;
        matches.matchesLeft = 7;
        EXPECT_EQ(S(TrainingTimeLeftText(matches, MakeSystemTime(2030, 1, 1, 0, 0, 0, 0), nullptr)), c.shown);
    }
}
