// The item shop's listing rules: new-arrival marks, the grid and its
// pager, best sellers, the showcase under a fake clock, the coupon bar,
// recommendations, topic rows and remembered words.
#include "client/screens/shop/shopbrowse.h"

#include "client/core/framework/zutil.h"
#include "platform/testing/tempname.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Milliseconds are fixed at 0 and the time of day defaults to midnight, so Day(2030, 6, 10) is the
// first second of that day.
SYSTEMTIME Day(int y, int m, int d, int h = 0, int mi = 0, int s = 0) { return MakeSystemTime(y, m, d, h, mi, s, 0); }
// The server clock most tests pass in: noon on 15 June 2030. A start of 10 June is five and a half
// days old against it, and one of 1 May is past 45 days, so the two fall on either side of the
// 21-day limit.
const SYSTEMTIME kNow = Day(2030, 6, 15, 12);

// Copies through memcpy because the offsets used below, such as 190, are not multiples of four and
// a cast pointer could be misaligned. The offset plus the value's size has to stay inside the
// block.
void Put32(OBItemInfo& p, int at, std::uint32_t v) { std::memcpy(p.block + at, &v, 4); }
void Put16(OBItemInfo& p, int at, char16_t v) { std::memcpy(p.block + at, &v, 2); }

// A product as a test describes it. The tests fill it by position, as in {5, u'C', fresh, 1, 30,
// u'A', u"x", false}, so a field inserted in the middle would shift the values after it.
struct Spec {
    std::int32_t key;
    char16_t currency = u'C';
    // More than a year before kNow, so a product is no new arrival unless the test gives it a
    // later start.
    SYSTEMTIME start = Day(2029, 1, 1);
    // The buy-level range. Leaving both at 0 means no range, and the product is offered at every
    // level.
    std::uint32_t low = 0, high = 0;
    char16_t wear = u'A';
    const char16_t* name = u"item";
    bool onSale = true;
};

// A shop on its own temporary cache file. The path is declared before the shop because members are
// initialised in declaration order and the shop is built from it.
struct ShopFixture {
    std::filesystem::path cache = UniqueTempPath("ob2shopbrowse", ".dat");
    CShop shop {cache.u16string()};
    ~ShopFixture() { std::filesystem::remove(cache); }

    // Puts a product into the catalogue. Key and item code go into the struct's fields and into
    // the block's bytes alike, so code that reads either form sees the same product.
    void Add(const Spec& s)
    {
        OBItemInfo p;
        p.key = s.key;
        // The code is ten times the key, which lets a test name a product by code: 60 in a
        // recommendation list is product 6.
        p.itemCode = s.key * 10;
        p.kind = s.currency;
        p.saleState = s.onSale ? u'O' : u'X';
        p.saleStart = s.start;
        p.saleEnd = Day(2100, 1, 1);
        p.name = ZXStringW(s.name);
        p.texts[0] = p.name;
        Put32(p, 0, static_cast<std::uint32_t>(s.key));
        Put32(p, 4, static_cast<std::uint32_t>(p.itemCode));
        // The buy-level range sits at 190 and 194 of the block, not in named fields.
        Put32(p, 190, s.low);
        Put32(p, 194, s.high);
        Put16(p, 100, s.wear);
        shop.AddItemInfo(p);
    }
    // Adds a category or topic. Setting the same id again replaces the entry, which the topic test
    // uses to try several level ranges on id 107.
    void Category(std::int32_t id, std::uint32_t parent = 0, const char16_t* name = u"", std::uint32_t low = 0,
                  std::uint32_t high = 0)
    {
        OBItemCategoryInfo c;
        c.id = static_cast<std::uint32_t>(id);
        c.parent = parent;
        c.name = ZXStringW(name);
        // The first two values are the lowest and highest manager level a topic is shown to.
        c.values[0] = low;
        c.values[1] = high;
        shop.m_categories.SetAt(id, c);
    }
    // Lists a product under a category without checking that it exists, so a test can feature a
    // missing one and expect it to be skipped.
    void Feature(std::int32_t category, std::int32_t product)
    {
        SProduct e;
        e.categoryId = category;
        e.productId = product;
        e.itemCode = product * 10;
        shop.m_featured.AddTail(e);
    }
    // Currency 0 goes to the cash best sellers and any other number to the LP ones, whatever the
    // product itself is paid in.
    void Best(int currency, std::int32_t category, std::int32_t product)
    {
        SProduct e;
        e.categoryId = category;
        e.productId = product;
        e.itemCode = product * 10;
        (currency == 0 ? shop.m_cashBestSellers : shop.m_lpBestSellers).AddTail(e);
    }
};

// Reduces a list to product keys for comparison. An empty row, marked by a negative kind, becomes
// 0, and an item without an entry product falls back to its record's key.
std::vector<std::int32_t> Products(const std::vector<OBDPItem>& items)
{
    std::vector<std::int32_t> v;
    for (const OBDPItem& i : items)
        v.push_back(i.kind < 0 ? 0 : static_cast<std::int32_t>(i.ShopEntryProduct() ? i.ShopEntryProduct() : i.info.key));
    return v;
}

// Python's datetime adds the seconds: the date strings it prints are read
// back as SYSTEMTIME.
std::vector<SYSTEMTIME> PythonDates(const std::string& expr)
{
    // The base time is one second before midnight, so the added seconds cross a day: 1814400 of
    // them give 22 June 23:59:59, and one more gives 23 June 00:00:00.
    const std::string cmd = "python3 -c \"import datetime as d\ns=d.datetime(2030,6,1,23,59,59)\n" + expr + "\"";
    std::vector<SYSTEMTIME> out;
    FILE* f = popen(cmd.c_str(), "r");
    // Without a pipe the list stays empty, as it does when Python prints nothing; the caller's
    // size check then fails the test.
    if (!f)
        return out;
    int y, m, dd, h, mi, s;
    // Reads until a line does not yield all six numbers, which the end of the output also ends.
    while (std::fscanf(f, "%d-%d-%d %d:%d:%d", &y, &m, &dd, &h, &mi, &s) == 6)
        out.push_back(Day(y, m, dd, h, mi, s));
    pclose(f);
    return out;
}

} // namespace

// Checks the 21-day limit against dates computed outside the client, so an error in the client's
// own date arithmetic cannot hide itself. The product starts at the first date, and the others
// serve as the server's clock.
TEST(ShopBrowse, NewArrivalBoundaryAgainstPythonDatetime)
{
    const std::vector<SYSTEMTIME> d = PythonDates(
        "for k in (0, 1814399, 1814400, 1814401): print(s+d.timedelta(seconds=k))");
    // Stops the test here when dates are missing, because the lines below index up to d[3].
    ASSERT_EQ(d.size(), 4u);
    ShopFixture f;
    f.Add({1, u'C', d[0]});
    const OBItemInfo& p = *f.shop.FindItemInfo(1);
    // An age of zero seconds already counts as new.
    EXPECT_TRUE(ShopNewArrival(p, d[0]));
    EXPECT_TRUE(ShopNewArrival(p, d[1]));
    EXPECT_FALSE(ShopNewArrival(p, d[2])); // exactly 21 days is no longer new
    EXPECT_FALSE(ShopNewArrival(p, d[3]));
    EXPECT_EQ(OBItemInfo::kNewArrivalSeconds, 1814400);
}

// Tries bad dates on both sides of the comparison: first as the server's clock, then as the
// product's sale start.
TEST(ShopBrowse, UnsetOrImpossibleDatesAreNeverNew)
{
    ShopFixture f;
    f.Add({1, u'C', Day(2030, 6, 10)});
    const OBItemInfo& p = *f.shop.FindItemInfo(1);
    SYSTEMTIME zeroYear = kNow, month13 = kNow, day0 = kNow, feb30 = kNow;
    zeroYear.wYear = 0;
    month13.wMonth = 13;
    day0.wDay = 0;
    feb30.wMonth = 2;
    feb30.wDay = 30;
    for (const SYSTEMTIME& t : {zeroYear, month13, day0, feb30}) {
        EXPECT_FALSE(ShopDateSet(t));
        EXPECT_FALSE(ShopNewArrival(p, t));
    }
    // A second shop keeps the product with the impossible start apart from the valid one, which p
    // still points to.
    ShopFixture g;
    g.Add({2, u'C', month13});
    EXPECT_FALSE(ShopNewArrival(*g.shop.FindItemInfo(2), kNow));
    // 29 February passes in 2028 because that is a leap year, whereas the 30th above fails in any
    // year.
    EXPECT_TRUE(ShopDateSet(Day(2028, 2, 29)));
    EXPECT_TRUE(ShopNewArrival(p, kNow));
}

// Gives each catalogue category one product that passes or fails for a single reason, then asks
// for the mark tab by tab.
TEST(ShopBrowse, NewArrivalMarksByTab)
{
    ShopFixture f;
    for (int c = 0; c <= 5; ++c)
        f.Category(c);
    const SYSTEMTIME fresh = Day(2030, 6, 10);
    f.Add({1, u'C', fresh});                  // category 3: new, suits level 5
    f.Add({2, u'G', fresh});                  // category 1: new but GP
    f.Add({3, u'C', fresh, 10, 20});          // category 2: new but from level 10
    f.Add({4, u'L', Day(2030, 5, 1)});        // category 4: outside 21 days
    f.Add({5, u'C', fresh, 1, 30, u'A', u"x", false}); // category 5: off sale
    f.Feature(3, 1);
    f.Feature(1, 2);
    f.Feature(2, 3);
    f.Feature(4, 4);
    f.Feature(5, 5);
    f.Feature(5, 99); // no product
    struct Case { int tab; bool marked; };
    // Tabs map to kinds through kShopTabKinds: tab 3 is kind 3, which holds the one suitable
    // arrival. Tab 2 is kind 0 and is marked as well, though nothing is featured under 0: category
    // 0 takes in the other categories' entries. Tabs 0 and 1 are the home page and the topics, and
    // stay unmarked.
    for (const Case c : {Case {2, true}, Case {3, true}, Case {4, false}, Case {5, false}, Case {6, false},
                         Case {7, false}, Case {0, false}, Case {1, false}})
        EXPECT_EQ(ShopTabHasNewArrival(f.shop, c.tab, 5, kNow), c.marked) << "tab " << c.tab;
    // The level-limited arrival marks its tab for a manager it is offered to.
    EXPECT_TRUE(ShopTabHasNewArrival(f.shop, 5, 12, kNow)); // tab 5 is kind 2
}

// Of the ten entries, product 3 costs GP, product 4 needs level 20 to 30 and 55 does not exist.
// Seven remain in their original order and are padded to two pages of six.
TEST(ShopBrowse, GridSkipsMissingGPAndOutOfLevelAndPadsToPages)
{
    ShopFixture f;
    f.Category(7);
    for (int k = 1; k <= 9; ++k)
        f.Add({k, k == 3 ? u'G' : u'C', Day(2029, 1, 1), k == 4 ? 20u : 0u, k == 4 ? 30u : 0u});
    for (int k = 1; k <= 9; ++k)
        f.Feature(7, k);
    f.Feature(7, 55); // no product
    std::vector<OBDPItem> items = ShopCategoryItems(f.shop, 7, ZXStringW(), 5);
    EXPECT_EQ(Products(items), (std::vector<std::int32_t> {1, 2, 5, 6, 7, 8, 9}));
    EXPECT_EQ(items[0].kind, OBDPItem::kShopEntry);
    ShopPadToPage(items, kShopGridSlots);
    ASSERT_EQ(items.size(), 12u);
    // Index 7 is the first padding row, recognised by its negative kind.
    EXPECT_LT(items[7].kind, 0);

    struct Pager { std::size_t items; int pages; const char16_t* first; };
    for (const Pager p : {Pager {0, 1, u""}, Pager {6, 1, u""}, Pager {7, 2, u"<font color='red'>1</font>/2"},
                          Pager {13, 3, u"<font color='red'>1</font>/3"}}) {
        // An empty list still counts one page, and 13 items on pages of six need three. The page
        // passed in is zero-based while the text shows it from 1.
        EXPECT_EQ(ShopPageCount(p.items, kShopGridSlots), p.pages) << p.items;
        EXPECT_EQ(ShopPagerText(0, ShopPageCount(p.items, kShopGridSlots)), p.first) << p.items;
    }
    EXPECT_EQ(ShopPagerText(1, 2), u"<font color='red'>2</font>/2");
    // A list without cells pages by one: nothing to pad, no endless loop.
    std::vector<OBDPItem> three(3);
    three[0].kind = 0;
    ShopPadToPage(three, 0);
    EXPECT_EQ(three.size(), 3u);
    EXPECT_EQ(ShopPageCount(3, 0), 3);
}

// The last argument is the nation, which decides whether case matters. The entries sit in category
// 1 but are searched through category 0.
TEST(ShopBrowse, SearchKeepsMatchingNamesAndEmptyCategoryMatchesNothing)
{
    ShopFixture f;
    f.Category(1);
    f.Add({1, u'C', Day(2029, 1, 1), 0, 0, u'A', u"Red Boots"});
    f.Add({2, u'C', Day(2029, 1, 1), 0, 0, u'A', u"Blue Cap"});
    f.Add({3, u'C', Day(2029, 1, 1), 0, 0, u'A', u"red scarf"});
    f.Feature(1, 1);
    f.Feature(1, 2);
    f.Feature(1, 3);
    // Nation 0 compares case as written, so "Red" finds "Red Boots" and misses "red scarf".
    EXPECT_EQ(Products(ShopCategoryItems(f.shop, 0, ZXStringW(u"Red"), 1, 0)), (std::vector<std::int32_t> {1}));
    // Nation 4 compares lower-cased.
    EXPECT_EQ(Products(ShopCategoryItems(f.shop, 0, ZXStringW(u"RED"), 1, 4)), (std::vector<std::int32_t> {1, 3}));
    EXPECT_TRUE(ShopCategoryItems(f.shop, 0, ZXStringW(u"zzz"), 1, 0).empty());
    EXPECT_TRUE(ShopCategoryItems(f.shop, -1, ZXStringW(), 1, 0).empty());
}

// Product 3 stands in the LP list but is paid in GP, so it is left out. Category 0 returns the LP
// best sellers of both category 3 and category 4.
TEST(ShopBrowse, BestSellersOfTheCurrencyAndCategory)
{
    ShopFixture f;
    f.Add({1, u'C'});
    f.Add({2, u'L'});
    f.Add({3, u'G'});
    f.Add({4, u'L'});
    f.Best(0, 3, 1);
    f.Best(1, 3, 2);
    f.Best(1, 3, 3);
    f.Best(1, 4, 4);
    EXPECT_EQ(Products(ShopBestItems(f.shop, 3, 0, 1)), (std::vector<std::int32_t> {1}));
    EXPECT_EQ(Products(ShopBestItems(f.shop, 3, 1, 1)), (std::vector<std::int32_t> {2}));
    EXPECT_EQ(Products(ShopBestItems(f.shop, 0, 1, 1)), (std::vector<std::int32_t> {2, 4}));
}

// Drives the showcase with made-up tick values, so no real time passes. Three new arrivals give
// the indexes 0 to 2 to step through.
TEST(ShopBrowse, ShowcaseRotatesOnlyAfterThePointerLeftAndMoreThanTenSeconds)
{
    ShopFixture f;
    f.Category(1);
    for (int k = 1; k <= 3; ++k) {
        f.Add({k, u'C', Day(2030, 6, 10)});
        f.Feature(1, k);
    }
    CShopShowcase s;
    // Hold first and fill afterwards: the expectations below show that filling does not lift the
    // hold.
    s.HoldRotation();
    s.Fill(f.shop, kNow, 1, 1000);
    EXPECT_TRUE(s.NewArrivals());
    EXPECT_EQ(s.Title(), kShopNewItemTitle);
    EXPECT_EQ(s.Index(), 0);
    EXPECT_EQ(s.Shown().ShopEntryProduct(), 1u);
    // Held since the opening: no rotation however long.
    EXPECT_FALSE(s.OnTick(60000));
    s.SetPointerOver(true);
    EXPECT_FALSE(s.OnTick(90000));
    s.SetPointerOver(false); // left: the period starts from the last tick
    // The last tick was at 90000, so 10999 ms have passed, which is 10 whole seconds. One
    // millisecond later it is 11, and the showcase rotates.
    EXPECT_FALSE(s.OnTick(100999)); // 10 whole seconds: not more than 10
    EXPECT_TRUE(s.OnTick(101000));
    EXPECT_EQ(s.Index(), 1);
    // Wrapping both ways.
    s.Rotate(true, 0);
    s.Rotate(true, 0);
    EXPECT_EQ(s.Index(), 0);
    // A step back from index 0 lands on the last entry, index 2.
    s.Rotate(false, 0);
    EXPECT_EQ(s.Index(), 2);
    EXPECT_EQ(s.Shown().ShopEntryProduct(), 3u);
}

// No product is a new arrival here, so the best sellers fill the showcase and the title changes
// with them.
TEST(ShopBrowse, ShowcaseFallsBackToBestSellersAndSkipsOutOfLevelWithoutMovingTheIndex)
{
    ShopFixture f;
    f.Add({1, u'C', Day(2029, 1, 1), 50, 60}); // out of level 5
    f.Add({2, u'L'});
    f.Add({3, u'G'});
    f.Best(0, 0, 1);
    f.Best(1, 0, 3);
    f.Best(1, 0, 2);
    CShopShowcase s;
    s.Fill(f.shop, kNow, 5, 0);
    EXPECT_FALSE(s.NewArrivals());
    EXPECT_EQ(s.Title(), kShopPopularTitle);
    ASSERT_EQ(s.Size(), 2u);
    EXPECT_EQ(s.Index(), 0);
    EXPECT_EQ(s.Shown().ShopEntryProduct(), 2u); // the next suitable entry
    // The step moves the index to 1 although product 2 was already on show at index 0: the index
    // counts steps, not the entry that is displayed.
    s.Rotate(true, 0);
    EXPECT_EQ(s.Index(), 1);
    EXPECT_EQ(s.Shown().ShopEntryProduct(), 2u);

    // With nothing to show, the timer stays off and the shown row is an empty one.
    ShopFixture empty;
    CShopShowcase e;
    e.Fill(empty.shop, kNow, 5, 0);
    EXPECT_FALSE(e.TimerRunning());
    EXPECT_LT(e.Shown().kind, 0);
}

// Covers the bar by feature, coupon count and days left. Without coupons the picture and button
// are hidden, yet the text is still filled in.
TEST(ShopBrowse, CouponBarStates)
{
    EXPECT_FALSE(ShopCouponBar(false, 3, 2).textShown);
    const SShopCouponBar none = ShopCouponBar(true, 0, 8);
    EXPECT_FALSE(none.shown);
    EXPECT_EQ(none.text, u"보유하신 쿠폰이 없습니다.");
    const SShopCouponBar held = ShopCouponBar(true, 2, 8);
    EXPECT_TRUE(held.shown);
    EXPECT_EQ(held.background, u"shop\\new\\coupon_bar.tga");
    EXPECT_EQ(held.text, u"보유하신 쿠폰이 있습니다.(총 2장)");
    // Three days left brings the expiry text and its own background, while seven days, checked
    // last, still gives the ordinary one.
    const SShopCouponBar soon = ShopCouponBar(true, 3, 3);
    EXPECT_EQ(soon.background, u"shop\\new\\coupon_bar1.tga");
    EXPECT_EQ(soon.text, u"곧 만료되는 쿠폰이 있습니다.(총 3장)");
    EXPECT_EQ(ShopCouponBar(true, 1, 7).background, u"shop\\new\\coupon_bar.tga");
}

// The lists hold item codes. From 10, 30, 40, 50, 20 and 990 only products 1 and 2 pass the cash
// list's rules, so the third slot stays empty and its badge is 0.
TEST(ShopBrowse, RecommendationsAndRankBadges)
{
    ShopFixture f;
    f.Add({1, u'C'});
    f.Add({2, u'C'});
    f.Add({3, u'L'});                                    // wrong payment for cash
    f.Add({4, u'C', Day(2029, 1, 1), 40, 50});           // outside level 5
    f.Add({5, u'C', Day(2029, 1, 1), 0, 0, u'A', u"x", false}); // off sale
    f.Add({6, u'L'});
    // The lists are indexed by level, so six of them cover levels 0 to 5. Level 9, asked for
    // below, lies past the end and gives empty slots.
    f.shop.m_recommendA.resize(6);
    f.shop.m_recommendB.resize(6);
    for (std::uint32_t code : {10u, 30u, 40u, 50u, 20u, 990u})
        f.shop.m_recommendA[5].AddTail({code, 0});
    f.shop.m_recommendB[5].AddTail({60, 0});
    const SShopRecommendation cash = ShopRecommendation(f.shop, 5, true, kNow);
    ASSERT_EQ(cash.items.size(), 3u);
    EXPECT_EQ(cash.items[0].info.key, 1);
    EXPECT_EQ(cash.items[1].info.key, 2);
    EXPECT_LT(cash.items[2].kind, 0);
    EXPECT_EQ((std::vector<int>(cash.badges, cash.badges + 3)), (std::vector<int> {1, 2, 0}));
    const SShopRecommendation lp = ShopRecommendation(f.shop, 5, false, kNow);
    EXPECT_EQ((std::vector<int>(lp.badges, lp.badges + 3)), (std::vector<int> {4, 0, 0}));
    EXPECT_EQ(ShopRecommendation(f.shop, 9, true, kNow).badges[0], 0); // no list for the level
    // A nickname containing markup must not reach the line as a live tag.
    EXPECT_EQ(ShopRecommendLine(true, u"<b>me</b>", 5).find(u"<b>"), std::u16string::npos);
}

// Builds seven topics, 100 to 106, of which 101 is for levels 30 to 40 and hidden from the level 5
// user. That leaves six, one more than the collapsed list shows.
TEST(ShopBrowse, TopicRows)
{
    using R = SShopTopicRow;
    ShopFixture f;
    for (int k = 0; k < 7; ++k)
        f.Category(100 + k, 11, k == 1 ? u"late" : u"t", k == 1 ? 30u : 1u, k == 1 ? 40u : 99u);
    // The list is emptied and refilled by hand so that the topics' order is fixed by the test.
    f.shop.m_groupedCategories.RemoveAll();
    for (int k = 0; k < 7; ++k)
        f.shop.m_groupedCategories.AddTail(100 + k);
    const SShopTopicList collapsed = ShopTopicRows(f.shop, 5, false, true, {}, u"");
    ASSERT_EQ(collapsed.rows.size(), 9u);
    EXPECT_EQ(collapsed.rows[0].categoryId, 100);
    EXPECT_EQ(collapsed.rows[1].categoryId, 102); // 101 is above the user's level
    EXPECT_EQ(collapsed.rows[4].categoryId, 105);
    EXPECT_EQ(collapsed.rows[5], R {});
    EXPECT_EQ(collapsed.rows[6].kind, R::kExpand);
    EXPECT_EQ(collapsed.rows[6].text, u"더 보기...");
    EXPECT_EQ(collapsed.rows[8], R {});
    EXPECT_EQ(collapsed.selected, 0);
    EXPECT_FALSE(collapsed.scrolls);
    EXPECT_EQ(ShopFirstTopic(f.shop, 5), 100);

    // The remembered word follows the six topics, so selecting "cap" selects row 6.
    const SShopTopicList expanded = ShopTopicRows(f.shop, 5, true, true, {u"cap"}, u"cap");
    EXPECT_EQ(expanded.rows.size(), 8u); // six topics, the word, the last blank
    EXPECT_EQ(expanded.selected, 6);
    EXPECT_TRUE(expanded.scrolls);
    EXPECT_EQ(ShopTopicRowText(expanded.rows[6]), u"검색어: cap");

    // Both bounds count, and a range of 0 to 0 is no open range.
    for (auto [low, high, shown] : {std::tuple {5u, 5u, true}, std::tuple {6u, 9u, false}, std::tuple {1u, 4u, false},
                                    std::tuple {0u, 0u, false}}) {
        f.Category(107, 11, u"edge", low, high);
        f.shop.m_groupedCategories.RemoveAll();
        f.shop.m_groupedCategories.AddTail(107);
        // A visible topic gives two rows, itself and the closing blank; a hidden one leaves just
        // the blank.
        EXPECT_EQ(ShopTopicRows(f.shop, 5, false, true, {}, u"").rows.size(), shown ? 2u : 1u) << low << "-" << high;
    }

    // Exactly five topic ids: no expand row.
    f.shop.m_groupedCategories.RemoveAll();
    for (int k : {100, 102, 103, 104, 105})
        f.shop.m_groupedCategories.AddTail(k);
    // Five topics and the closing blank make six rows.
    EXPECT_EQ(ShopTopicRows(f.shop, 5, false, true, {}, u"").rows.size(), 6u);

    std::vector<std::u16string> words;
    // Words "wa" to "wu" are 21 in number, so adding the last one pushes out "wa" and "wb" becomes
    // the oldest.
    for (int k = 0; k < 21; ++k)
        EXPECT_TRUE(ShopRememberWord(words, u"w" + std::u16string(1, static_cast<char16_t>(u'a' + k))));
    ASSERT_EQ(words.size(), 20u);
    EXPECT_EQ(words.front(), u"wb");
    // A word already held is refused and keeps its place, so "wc" is still second.
    EXPECT_FALSE(ShopRememberWord(words, u"wc"));
    EXPECT_EQ(words[1], u"wc");
    EXPECT_EQ(ShopTopicRowText({R::kWord, 0, u"<x>"}).find(u"<x>"), std::u16string::npos);
}
