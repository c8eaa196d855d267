// PC-room answers by region kind, the bonus table and the booster's clock.
#include "client/core/app/clientapp.h"
#include "client/core/app/pcroom.h"
#include "platform/base/clocks.h"

#include <gtest/gtest.h>

TEST(PCRoom, RegionKinds)
{
    const int kinds[] = {1, 2, 0, 1, 2, 2, 2, 2, 0, 0};
    for (int nation = -1; nation <= 8; ++nation)
        EXPECT_EQ(GetPCRoomKind(nation), nation < 0 ? 0 : kinds[nation]) << nation;
}

TEST(PCRoom, AnswersByRegionAndGrade)
{
    CIGRBonusTable table;
    table.SetAt(E_IGR_BONUS_TABLE(1), 1);
    table.SetAt(E_IGR_BONUS_TABLE(2), 2);
    table.SetAt(E_IGR_BONUS_TABLE(3), 4);
    table.SetAt(E_IGR_BONUS_TABLE(4), 255);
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
    struct Case {
        ULONGLONG laterMs;
        bool feature, active;
    } const cases[] = {{0, true, true}, {599000, true, true}, {599500, true, false}, {0, false, false}};
    for (const Case& c : cases) {
        platform::SetTickCountOffsetForTesting(c.laterMs);
        EXPECT_EQ(app.IsPCRoomBoosterActive(c.feature, 0), c.active) << c.laterMs;
        EXPECT_EQ(app.Booster().ElapsedSeconds(), (c.laterMs + 500) / 1000) << c.laterMs;
    }
    platform::SetTickCountOffsetForTesting(0);
    app.SetPcRoomGrade(0); // not a PC room: no booster
    EXPECT_FALSE(app.IsPCRoomBoosterActive(true, 0));
}
