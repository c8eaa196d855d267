// The daily usable count of an item from its three sources.
#include "client/data/managers/itempools.h"
#include "client/data/managers/itemtest_catalogue.h"

#include "client/core/app/nation.h"
#include "client/data/static/features.h"

#include <gtest/gtest.h>

namespace {

// Checks how many units of an item can be used, by source (0 for the PC room, 1 for premium, 2 for
// owned units) and in total. Each case stores its facts in this global, which Facts hands to the
// pool through the function pointer set by SetItemAllowanceSource; a plain function pointer cannot
// carry state, hence the global. Nation and feature 27 are global too, so they are set before each
// query and put back to 0 by the end of the test.
SItemAllowanceFacts g_facts;
SItemAllowanceFacts Facts(std::uint32_t) { return g_facts; }

OBUserInventory Owned(std::uint32_t code, std::int32_t count)
{
    OBUserInventory r;
    // The record is filled by position: the code goes at 4 and the count at 40.
    r.Set<std::uint32_t>(4, code);
    r.Set<std::int32_t>(40, count);
    return r;
}

} // namespace

TEST(ItemAllowance, TheThreeSources)
{
    TestCatalogue cat;
    // The premium allowance is 0 for a code with no catalogue entry, so each code used in the
    // cases must be added here.
    for (std::uint32_t code : {610200u, 610500u, 610600u, 280100u, 700100u})
        cat.Add(code, true);
    CUserItemPool pool;
    for (std::uint32_t code : {610200u, 610500u, 610600u, 280100u, 700100u})
        pool.own.AddInventory(Owned(code, 3));
    SetItemAllowanceSource(&Facts);
    struct SCase
    {
        const char* name;
        int nation;
        bool feature27;
        std::uint32_t code;
        // Filled in the order PC room qualifies, PC room used, premium days, membership, grade (0
        // gold, 1 silver), item counter, premium uses. Values left out are zero or false.
        SItemAllowanceFacts facts;
        // The total is the two allowances plus the 3 units owned, so 999 - 4 = 995 gives 998.
        int pcRoom, premium, total;
    } const cases[] = {
        {"no PC room, no premium: the owned units", 0, false, 610200, {}, 0, 0, 3},
        {"PC room, 2 of 5 used", 0, false, 610200, {true, 2}, 3, 0, 6},
        {"PC room, all used", 0, false, 610200, {true, 5}, 0, 0, 3},
        {"PC room, more than all used", 0, false, 610200, {true, 9}, 0, 0, 3},
        {"test server: 999", 0, true, 610200, {true, 4}, 995, 0, 998},
        {"PC room, an item without a limit", 0, false, 700100, {true, 0}, 0, 0, 3},
        {"gold, 2 of 10 counted", 0, false, 610200, {false, 0, 30, false, 0, 2}, 0, 8, 11},
        {"silver, 280100 has none", 0, false, 280100, {false, 0, 30, false, 1, 0}, 0, 0, 3},
        {"gold, 280100: 5 less 1", 0, false, 280100, {false, 0, 30, false, 0, 1}, 0, 4, 7},
        {"gold, counter at the limit", 0, false, 610200, {false, 0, 30, false, 0, 10}, 0, 0, 3},
        // Tested on the digits (1 of 5), paid from the counter (7 of 5).
        {"membership past the grade's counter", 0, false, 610200, {false, 0, 0, true, 1, 7, 1}, 0, 0, 3},
        {"membership, counter below", 0, false, 610200, {false, 0, 0, true, 1, 2, 1}, 0, 3, 6},
        {"membership, digits at 5", 0, false, 610200, {false, 0, 0, true, 1, 0, 5}, 0, 0, 3},
        {"nation 3, 610200: 5 less the digits", 3, false, 610200, {false, 0, 30, false, 0, 0, 1}, 0, 4, 7},
        {"nation 3, 610600 gives no premium", 3, false, 610600, {false, 0, 30, false, 0, 0, 1}, 0, 0, 3},
        {"nation 3, 610500", 3, false, 610500, {false, 0, 30, false, 0, 0, 2}, 0, 3, 6},
        {"nation 3 PC room, 610600 limit 2", 3, false, 610600, {true, 1}, 1, 0, 4},
        {"nation 3 PC room, 610200 limit 0", 3, false, 610200, {true, 0}, 0, 0, 3},
        {"nation 4 premium: none", 4, false, 610200, {false, 0, 30, false, 0, 0}, 0, 0, 3},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetNationCodeForTesting(c.nation);
        GetFeatureMap()->SetAt(static_cast<eFeatures>(27), c.feature27 ? 1 : 0);
        g_facts = c.facts;
        EXPECT_EQ(pool.GetUsableCountFrom(c.code, 0), c.pcRoom);
        // Nation 0 pays from the grade's limit, 10 - 2 = 8, while nation 3 pays from the item's
        // fixed count, 5 - 1 = 4. A membership with counter 7 against 5 would give -2 and is held
        // at 0.
        EXPECT_EQ(pool.GetUsableCountFrom(c.code, 1), c.premium);
        EXPECT_EQ(pool.GetUsableCountFrom(c.code, 2), 3);
        EXPECT_EQ(pool.GetUsableCount(c.code), c.total);
    }
    g_facts = {false, 0, 30, false, 0, 0};
    SetNationCodeForTesting(0);
    // The facts still grant gold premium, so the 0 comes from the unknown source number and not
    // from empty facts.
    EXPECT_EQ(pool.GetUsableCountFrom(610200, 3), 0);
    EXPECT_EQ(pool.GetUsableCountFrom(610200, -1), 0);
    EXPECT_EQ(pool.GetUsableCount(999999), 0); // no product, not owned
    SetItemAllowanceSource(nullptr);
    GetFeatureMap()->SetAt(static_cast<eFeatures>(27), 0);
    // With the source removed only the owned units count. Had the gold facts still applied, the
    // result would be 3 + 10 = 13.
    EXPECT_EQ(pool.GetUsableCount(610200), 3);
}
