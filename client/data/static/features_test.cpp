/*
 * Compares FillFeatureMap and AddTestFeatures with a second, hand-written copy of the region
 * table. Each test works on a map of its own, not the process-wide one, and reads it back through
 * IsFeatureOn. FillFeatureMap also reads OB2_FEATURES_ON, so the expected sets hold only while
 * that variable adds nothing.
 */
#include "client/data/static/features.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// The region table, per nation, written out from the release notes of each
// region build (features always on are listed once, below).
const std::set<int> kAlways = {0, 1, 2, 18, 37, 38, 49};
// Nations 2 and -1 have no case in FillFeatureMap's switch, so they stand for the default branch:
// only the features always on.
const std::map<int, std::set<int>> kByNation = {
    {0, {8, 13, 15, 17, 19, 20, 25, 26, 32, 33, 36, 43, 44, 45, 46, 47, 52}},
    {1, {4, 5, 6, 7, 8, 10, 11, 13, 14, 16, 36}},
    {2, {}},
    {3, {8, 10, 36}},
    {4, {8, 10, 13, 14, 16, 21, 22, 26, 35, 36, 39, 40, 41, 45, 46, 47, 52}},
    {5, {8, 10, 13, 14, 21, 22, 24, 26, 35, 36, 39, 40, 44, 45, 46, 47, 52}},
    {6, {8, 10, 12, 13, 14, 16, 22, 26, 35, 36, 39, 40, 44, 45, 46, 47, 48, 52}},
    {7, {8, 10, 13, 14, 16, 21, 22, 26, 31, 35, 36, 39, 45, 46, 47, 52}},
    {-1, {}},
};

} // namespace

TEST(FeatureMap, EveryNationMatchesItsRegionTable)
{
    for (auto const& [nation, extra] : kByNation) {
        ZMap<eFeatures, int, eFeatures> map;
        // Leftovers of an earlier fill must not survive.
        map.SetAt(static_cast<eFeatures>(27), 1);
        FillFeatureMap(map, nation);
        EXPECT_EQ(map.GetBucketCount(), 53u);
        std::set<int> on;
        // The probe runs past both ends of the 0 to 52 range, so a number stored outside it shows
        // up as a difference too.
        for (int f = -5; f < 200; ++f)
            if (IsFeatureOn(map, f))
                on.insert(f);
        std::set<int> want = kAlways;
        want.insert(extra.begin(), extra.end());
        EXPECT_EQ(on, want) << "nation " << nation;
        // The count also catches what the probe cannot see: an entry stored with the value 0, or
        // one outside -5 to 199.
        EXPECT_EQ(map.GetCount(), want.size());
    }
}

TEST(FeatureMap, AnEmptyMapAnswersOff)
{
    ZMap<eFeatures, int, eFeatures> map;
    EXPECT_FALSE(IsFeatureOn(map, 0));
    // Asking must not create the bucket table as a side effect.
    EXPECT_FALSE(map.HasTable());
}


TEST(FeatureMap, TheTestSwitchAddsItsNumbersAndStopsAtTheFirstBadOne)
{
    struct Case {
        char const* list;
        std::set<int> added;
    } const cases[] = {
        {nullptr, {}},       {"", {}},           {"34", {34}},       {"34,3", {3, 34}}, {" 34 , 52 ", {34, 52}},
        {"53", {}},          {"-1,34", {}},      {"34,x,3", {34}},   {"34x", {}},       {"3,99999999999999999999", {3}},
    };
    // Numbers stored before the bad one stay: "34,x,3" keeps 34 and never reaches 3. In "34x" the
    // character after the digits is no separator, so 34 itself is refused. The twenty-digit number
    // saturates in strtol and fails the range check.
    for (Case const& c : cases) {
        ZMap<eFeatures, int, eFeatures> map;
        FillFeatureMap(map, 2); // a nation with only the features always on
        AddTestFeatures(map, c.list);
        std::set<int> on;
        for (int f = -5; f < 200; ++f)
            if (IsFeatureOn(map, f) && !kAlways.count(f))
                on.insert(f);
        EXPECT_EQ(on, c.added) << (c.list ? c.list : "(none)");
    }
}
