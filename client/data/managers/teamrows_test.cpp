// The identity of team and gift list rows: the lists find a selected row
// again by it (SameRecord picks these rules over the plain rows' one).
#include "client/data/managers/teamrows.h"

#include "client/data/managers/itempools.h"

#include "client/ui/controls/selctrl.h"

#include <gtest/gtest.h>

TEST(TeamRows, NewRecords)
{
    const TEAMITEM t;
    EXPECT_EQ(t.kind, 1);
    EXPECT_EQ(t.teamId, 0);
    EXPECT_EQ(t.teamSerial, 0);
    EXPECT_EQ(t.rating, 0.0f);
    EXPECT_TRUE(t.name.IsEmpty());
}

TEST(TeamRows, EqualByTheTwoWordsAfterTheHeader)
{
    const struct {
        const char* name;
        std::int32_t idA, serialA, idB, serialB;
        bool equal;
    } cases[] = {
        {"same team and serial", 10, 0, 10, 0, true},
        {"other team", 10, 0, 11, 0, false},
        {"same team, other serial", -5, 1, -5, 2, false},
        {"same user team", -5, 2, -5, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TEAMITEM a, b;
        a.teamId = c.idA, a.teamSerial = c.serialA, a.name = u"one", a.statTotal = 3;
        b.teamId = c.idB, b.teamSerial = c.serialB, b.name = u"two", b.statTotal = 4;
        EXPECT_EQ(TeamItemsEqual(a, b), c.equal);
        EXPECT_EQ(SameRecord(a, b), c.equal);

        STeamItem s, t;
        s.teamCode = static_cast<std::uint32_t>(c.idA), s.reserved = static_cast<std::uint32_t>(c.serialA);
        t.teamCode = static_cast<std::uint32_t>(c.idB), t.reserved = static_cast<std::uint32_t>(c.serialB);
        s.teamLevel = 1, t.teamLevel = 2;
        EXPECT_EQ(TeamItemsEqual(s, t), c.equal);
        EXPECT_EQ(SameRecord(s, t), c.equal);
    }
}

TEST(TeamRows, GiftRowsAreTheSameGiftByTheirId)
{
    OBUserGift a, b;
    a.id = b.id = 0x1122334455667788ull;
    a.productId = 1, b.productId = 2;
    EXPECT_TRUE(TeamItemsEqual(a, b));
    EXPECT_TRUE(SameRecord(a, b));
    b.id = 0x1122334455667789ull;
    EXPECT_FALSE(SameRecord(a, b));
    b.id = 0x0122334455667788ull; // the high word alone differs
    EXPECT_FALSE(SameRecord(a, b));
}
