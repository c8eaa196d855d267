// PC-room answers by region kind, the bonus table and the booster's clock.
#include "client/core/app/clientapp.h"
#include "client/core/app/pcroom.h"
#include "platform/base/clocks.h"

#include <gtest/gtest.h>

#include <vector>

// The nation runs one step past each end of the known range. Nation -1 is settled by the ternary
// before the array is read, so the index is never negative; nation 8 reads the 0 stored at index
// 8.
TEST(PCRoom, RegionKinds)
{
    const int kinds[] = {1, 2, 0, 1, 2, 2, 2, 2, 0, 0};
    for (int nation = -1; nation <= 8; ++nation)
        EXPECT_EQ(GetPCRoomMode(nation), nation < 0 ? 0 : kinds[nation]) << nation;
}

// Two grades are in play: the one set with SetPcRoomGrade, which counts for nations of kind 1, and
// byte 1 of the room record, which counts for kind 2. Each case fills both, so an answer taken
// from the wrong source shows up: nation 0 with grade -2 and record grade 9 must still have no
// grade.
TEST(PCRoom, AnswersByRegionAndGrade)
{
    CIGRBonusTable table;
    table.SetAt(E_IGR_BONUS_TABLE(1), 1);
    table.SetAt(E_IGR_BONUS_TABLE(2), 2);
    table.SetAt(E_IGR_BONUS_TABLE(3), 4);
    // The stored 255 equals kNotEarned, the answer for a kind without an entry. The record grade
    // 255 case tells the two apart: kind 4 is earned there, while kind 0, which has no entry, is
    // not.
    table.SetAt(E_IGR_BONUS_TABLE(4), 255);
    // A grade of -2 stands for one that has not arrived, while 0 is a known grade that is no PC
    // room. Nation 0 with grade 3 earns kind 1 alone, because regions of kind 1 count as grade 1
    // and kind 2 needs 2. Nation 5 with record grade 4 earns kinds 1 to 3, whose lowest grades are
    // 1, 2 and 4.
    struct Case {
        const char* what;
        int nation, grade, recordGrade;
        bool hasGrade, isPCRoom;
        int bonus[5]; // kinds 0 (missing) to 4
    } const cases[] = {
        {"kind 1 before the grade", 0, -2, 9, false, false, {0, 0, 0, 0, 0}},
        {"kind 1 grade 0: known, no PC room", 3, 0, 0, true, false, {0, 0, 0, 0, 0}},
        {"kind 1 grade 3 earns as grade 1", 0, 3, 0, true, true, {0, 1, 0, 0, 0}},
        {"kind 2 before the record", 1, -2, 0, false, false, {0, 0, 0, 0, 0}},
        {"kind 2 record grade 4", 5, -2, 4, true, true, {0, 1, 1, 1, 0}},
        {"kind 2 record grade 255: a missing kind still not earned", 7, 0, 255, true, true, {0, 1, 1, 1, 1}},
        {"kind 0", 2, 5, 5, false, false, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        CClientApp app;
        app.SetPcRoomGrade(c.grade);
        app.PcRoomCode()[1] = BYTE(c.recordGrade);
        EXPECT_EQ(app.HasPCRoomGrade(c.nation), c.hasGrade) << c.what;
        EXPECT_EQ(app.IsPCRoom(c.nation), c.isPCRoom) << c.what;
        for (int kind = 0; kind < 5; ++kind)
            EXPECT_EQ(app.GetPCRoomBonus(kind, c.nation, &table), c.bonus[kind]) << c.what << ", kind " << kind;
    }
}

TEST(PCRoom, BoosterRunsBySecondsOnTheClock)
{
    CClientApp app;
    app.SetPcRoomGrade(1);
    app.Booster().Start(600);
    // Received half a second ago, so that the few milliseconds the test
    // itself takes never cross a whole second.
    app.Booster().receiveTime -= 500;
    // The offset is set anew for each case, not added up. With the 500 ms already passed, 599000
    // gives 599 elapsed seconds and the booster still runs, while 599500 gives exactly 600 and it
    // has ended. The last case is back at the start of the run, so its refusal comes from the
    // feature switch alone.
    struct Case {
        ULONGLONG laterMs;
        bool feature, active;
    } const cases[] = {{0, true, true}, {599000, true, true}, {599500, true, false}, {0, false, false}};
    for (const Case& c : cases) {
        platform::SetTickCountOffsetForTesting(c.laterMs);
        EXPECT_EQ(app.IsPCRoomBoosterActive(c.feature, 0), c.active) << c.laterMs;
        EXPECT_EQ(app.Booster().GetElapsedSeconds(), (c.laterMs + 500) / 1000) << c.laterMs;
    }
    // Putting the clock back serves the later tests and this one too: the booster is within its
    // 600 seconds again, so only the grade of 0 can make the next answer false.
    platform::SetTickCountOffsetForTesting(0);
    app.SetPcRoomGrade(0); // not a PC room: no booster
    EXPECT_FALSE(app.IsPCRoomBoosterActive(true, 0));
}

TEST(PCRoom, LaddersTakeTheirHighestEarnedStep)
{
    // The order of a ladder is not that of its ids: on the LP ladder id 1 gives 50%, id 0 gives
    // 20% and id 12 gives 10%, so a table with all three answers 50. With 17 needing grade 2, a
    // room of grade 1 falls through to 13 and gets 30.
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> entries; // bonus, grade
        int grade, lp, player, manager;
    } const cases[] = {
        {"an empty table", {}, 9, 0, 0, 0},
        {"17 is checked before 13", {{13, 1}, {17, 1}}, 1, 80, 0, 0},
        {"a grade too low", {{13, 1}, {17, 2}}, 1, 30, 0, 0},
        {"bonus 1 is the 50% step", {{1, 0}, {0, 0}, {12, 0}}, 0, 50, 0, 0},
        {"each ladder its own ids", {{19, 3}, {22, 3}, {4, 3}}, 3, 100, 50, 20},
        {"the lowest steps", {{12, 1}, {20, 1}, {28, 1}}, 1, 10, 10, 10},
        {"grade 255 does not earn a missing bonus", {{35, 200}}, 255, 0, 0, 100},
    };
    for (const Case& c : cases) {
        CIGRBonusTable table;
        for (auto [bonus, grade] : c.entries)
            table.SetAt(E_IGR_BONUS_TABLE(bonus), static_cast<unsigned char>(grade));
        EXPECT_EQ(GetLPBonusPercent(table, c.grade), c.lp) << c.what;
        EXPECT_EQ(GetPlayerExpBonusPercent(table, c.grade), c.player) << c.what;
        EXPECT_EQ(GetManagerExpBonusPercent(table, c.grade), c.manager) << c.what;
    }
}

TEST(PCRoom, EveryLadderStepByItsId)
{
    // Each id alone in the table gives its own step (40 % is id 14 on the LP ladder).
    const int percents[10] = {100, 90, 80, 70, 60, 50, 40, 30, 20, 10};
    // The rows follow the order of the functions in ladders, and the columns that of percents. An
    // id moved in one array without the other makes the step checks fail.
    const int ids[3][10] = {
        {19, 18, 17, 16, 15, 1, 14, 13, 0, 12},
        {27, 26, 25, 24, 23, 22, 21, 3, 2, 20},
        {35, 34, 33, 32, 31, 30, 29, 5, 4, 28},
    };
    int (*const ladders[3])(const CIGRBonusTable&, int) = {GetLPBonusPercent, GetPlayerExpBonusPercent,
                                                           GetManagerExpBonusPercent};
    for (int l = 0; l < 3; ++l)
        for (int step = 0; step < 10; ++step) {
            // A fresh table for each id keeps an earlier, higher step from hiding the one under
            // test. The id needs grade 2, so grade 2 earns it, grade 1 gets 0, and the other two
            // ladders must not react to it.
            CIGRBonusTable table;
            table.SetAt(E_IGR_BONUS_TABLE(ids[l][step]), 2);
            EXPECT_EQ(ladders[l](table, 2), percents[step]) << "ladder " << l << " id " << ids[l][step];
            EXPECT_EQ(ladders[l](table, 1), 0) << "ladder " << l << " id " << ids[l][step] << " below its grade";
            for (int other = 0; other < 3; ++other)
                if (other != l)
                    EXPECT_EQ(ladders[other](table, 2), 0) << "ladder " << other << " id " << ids[l][step];
        }
}

TEST(PCRoom, BenefitText)
{
    const std::u16string head = u"\n\n\n<img>common\\pc1.tga</img>에 오신 것을 환영합니다!\n\n\n<font color='orange'>";
    CIGRBonusTable empty;
    std::u16string text;
    // With nothing earned the three percentage lines still appear, at 0%, while the lines of the
    // other benefits are left out.
    BuildPCRoomBenefitText(empty, text, 5);
    EXPECT_EQ(text, head + u"\nLP 0% 추가지급\n선수경험치 0% 추가지급\n감독경험치 0% 추가지급\n </font>");

    CIGRBonusTable table;
    // These twelve bonuses give eleven lines: 17, 26 and 5 set the ladders to 80, 90 and 30%, and
    // bonus 11 settles the blue card line at one card although the table also holds an entry worth
    // two.
    for (int bonus : {17, 26, 5, 38, 6, 7, 8, 9, 10, 11, 36, 37})
        table.SetAt(E_IGR_BONUS_TABLE(bonus), 2);
    // The string still holds the previous text, so the comparison also checks that the builder
    // replaces it and does not append.
    BuildPCRoomBenefitText(table, text, 2);
    EXPECT_EQ(text, head +
                        u"\nLP 80% 추가지급\n선수경험치 90% 추가지급\n감독경험치 30% 추가지급\n명예점수 2 추가 지급\n"
                        u"멀티플레이 리그팀 선택시 기본 체력 100%\n스타포인트 소진 없음\n"
                        u"컨디션업, 구급상자, 에너지드링크 5개 지급\n캐쉬아이템 10% 할인\n경매 수수료 30% 할인\n"
                        u"경기 후 블루카드 1장 지급\n경기 후 레드카드 1장 지급\n </font>");
    table.RemoveKey(E_IGR_BONUS_TABLE(11));
    BuildPCRoomBenefitText(table, text, 2);
    EXPECT_NE(text.find(u"경기 후 블루카드 2장 지급\n"), std::u16string::npos);
    BuildPCRoomBenefitText(table, text, 1);
    EXPECT_EQ(text.find(u"블루카드"), std::u16string::npos) << "grade 1 earns none of them";
}

TEST(PCRoom, GradeByRegionKind)
{
    // Byte 1 holds the grade and the bytes not listed are zero, so a 7 in an answer can come only
    // from the record.
    BYTE record[kPCRoomRecordBytes] = {0, 7};
    EXPECT_EQ(GetPCRoomGrade(record, 0), 1) << "kind 1 always grade 1";
    EXPECT_EQ(GetPCRoomGrade(record, 3), 1);
    EXPECT_EQ(GetPCRoomGrade(record, 4), 7) << "kind 2 the record's grade";
    EXPECT_EQ(GetPCRoomGrade(record, 2), 0);
    EXPECT_EQ(GetPCRoomGrade(record, -1), 0);
}
