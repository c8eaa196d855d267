// The difficulty-row store and the comparators.
#include "client/data/script/csvloader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

TEST(CSVLoader, EveryRowIsTheDefaultBlock)
{
    Tarn::SDifficultySettings defaults;
    // memcmp below compares whole blocks, so any byte the initializer leaves alone has a known
    // value here.
    std::memset(&defaults, 0, sizeof defaults);
    Tarn::InitDifficultySettings(defaults);
    EXPECT_EQ(defaults.values[0][0], 90); // the defaults are not zero
    COBCSVLoader loader;
    EXPECT_EQ(loader.RowCount(), 0);
    EXPECT_EQ(loader.Separator(), ',');
    for (int n : {0, 1, 7, -1, 1000000}) {
        const SDifficultyRow r = loader.Row(n);
        EXPECT_EQ(std::memcmp(&r.settings, &defaults, sizeof defaults), 0) << n;
    }
    // All three rows start zeroed. The range ends before rows[2], so its zero shows that the end
    // is exclusive.
    SDifficultyRow rows[3] {};
    InitDifficultyRows(rows, rows + 2);
    EXPECT_EQ(std::memcmp(&rows[1].settings, &defaults, sizeof defaults), 0);
    EXPECT_EQ(rows[2].settings.values[0][0], 0); // past the range
}

TEST(CSVLoader, Comparators)
{
    // The second words include both 32-bit extremes, whose plain difference would overflow, and 5
    // twice. qsort may swap the two equal elements, so only second is checked.
    struct SPair {
        std::int32_t first, second;
    } pairs[] = {{1, 5}, {2, -2147483647 - 1}, {3, 2147483647}, {4, 0}, {5, 5}};
    std::qsort(pairs, 5, sizeof pairs[0], CompareSecondWordAscending);
    const std::int32_t up[] = {-2147483647 - 1, 0, 5, 5, 2147483647};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(pairs[i].second, up[i]) << i;
    std::qsort(pairs, 5, sizeof pairs[0], CompareSecondWordDescending);
    // The same list read backwards: i = 0 expects up[4], which is 2147483647.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(pairs[i].second, up[4 - i]) << i;

    // bsearch needs this ascending order: null as the empty text, then "Alpha", "Beta" and "beta",
    // since B (66) sorts before b (98).
    SNameKey names[] = {{1, nullptr}, {2, u"Alpha"}, {3, u"Beta"}, {4, u"beta"}};
    SNameKey key {0, u"Beta"};
    // bsearch hands over the key first while CompareNameKey takes the element first, so the
    // arguments are swapped and the sign is turned back.
    auto* found = static_cast<SNameKey*>(std::bsearch(&key, names, 4, sizeof names[0],
                                                      [](const void* k, const void* e) { return -CompareNameKey(e, k); }));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->id, 3);
    SNameKey empty {0, u""};
    EXPECT_EQ(CompareNameKey(&names[0], &empty), 0); // null counts as empty
    EXPECT_LT(CompareNameKey(&names[2], &names[3]), 0);
}
