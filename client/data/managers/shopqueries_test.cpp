// Shop catalogue queries and the derived product lists.
#include "client/core/framework/zutil.h"
#include "client/data/managers/shop.h"

#include "client/core/framework/zexception.h"
#include "platform/base/threads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

SYSTEMTIME Day(int y, int m, int d) { return MakeSystemTime(y, m, d, 0, 0, 0, 0); }

// Every test runs against this fixed date, so no result depends on the day it is run. A sale start
// of 1 June 2030 lies 14 days back and counts as new; the default start in 2029 does not.
const SYSTEMTIME kNow = Day(2030, 6, 15);

// The offset counts bytes from the start of the block, and memcpy lets it be unaligned. Nothing
// checks the range, so the caller must leave room for all four bytes.
void Put32(OBItemInfo& p, int at, std::int32_t v) { std::memcpy(p.block + at, &v, 4); }
void Put16(OBItemInfo& p, int at, char16_t v) { std::memcpy(p.block + at, &v, 2); }
void PutTime(OBItemInfo& p, int at, const SYSTEMTIME& t)
{
    // The order is that of SYSTEMTIME in memory, where the day of the week comes before the day of
    // the month. The eight words fill the 16 bytes copied below.
    const WORD f[8] = {t.wYear, t.wMonth, t.wDayOfWeek, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
    std::memcpy(p.block + at, f, 16);
}

// Many tests fill this by position: {5, 100, 5, u'C', false} sets key, code, priority, currency
// and onSale. A new field therefore belongs at the end, because moving one would silently change
// what those tests build.
struct Spec
{
    std::int32_t key, code;
    std::int32_t priority = 0;
    char16_t currency = u'C';
    bool onSale = true;
    bool label = true;
    std::int32_t display = 0;
    SYSTEMTIME listed = Day(2029, 1, 1);
    SYSTEMTIME start = Day(2029, 1, 1); // long before now: not new
    std::int32_t price = 0;
    std::int32_t low = 0, high = 0;
    const char16_t* name = u"";
    char16_t kind = u'A';
    std::int32_t reference = 0;
};

// The record holds several values twice, as decoded members and as raw bytes in the block. Both
// are filled from the same Spec so that a query sees one product whichever form it reads.
OBItemInfo Product(const Spec& s)
{
    OBItemInfo p;
    p.key = s.key;
    p.itemCode = s.code;
    // The member called kind takes the currency letter. The Spec's own kind goes only into the
    // block, at kKindAt.
    p.kind = s.currency;
    p.saleState = s.onSale ? u'O' : u'X';
    p.saleStart = s.start;
    // Far enough ahead that no product has run out at kNow; only saleState takes one off sale.
    p.saleEnd = Day(2100, 1, 1);
    p.name = ZXStringW(s.name);
    p.texts[0] = p.name;
    Put32(p, 0, s.key);
    Put32(p, 4, s.code);
    PutTime(p, SProductFields::kListedAt, s.listed);
    PutTime(p, 24, s.start);
    Put16(p, SProductFields::kCurrencyAt, s.currency);
    if (s.label)
        Put16(p, SProductFields::kLabelAt, u'L');
    Put32(p, SProductFields::kPriorityAt, s.priority);
    Put32(p, SProductFields::kDisplayOrderAt, s.display);
    Put16(p, SProductFields::kKindAt, s.kind);
    Put32(p, SProductFields::kPriceAt, s.price);
    Put32(p, SProductFields::kLevelLowAt, s.low);
    Put32(p, SProductFields::kLevelHighAt, s.high);
    Put32(p, SProductFields::kReferenceAt, s.reference);
    return p;
}

// Owns one CShop and its cache path. The process id in the name keeps test programs running side
// by side apart, while shops made one after another in a process reuse the path, which the
// destructor clears. The path must stay declared before the shop, since members are initialised in
// that order.
struct Shop
{
    std::filesystem::path cache =
        std::filesystem::temp_directory_path() / ("ob2shopq." + std::to_string(GetCurrentProcessId()) + ".dat");
    CShop shop {cache.u16string()};
    ~Shop() { std::filesystem::remove(cache); }
    void Add(const Spec& s) { shop.AddItemInfo(Product(s)); }
    // Score comes before weight, and listed defaults to 1. The entry is keyed by category and then
    // by product, so one product can be filed under several categories with different weights.
    void File(std::int32_t category, std::int32_t product, std::uint32_t score, std::uint32_t weight,
              std::uint32_t listed = 1)
    {
        OBItemByCategory e;
        e.categoryId = static_cast<std::uint32_t>(category);
        e.productId = static_cast<std::uint32_t>(product);
        e.score = score;
        e.weight = weight;
        e.listed = listed;
        shop.m_itemsByCategory.GetOrAdd(category).SetAt(product, e);
    }
    void Category(std::int32_t id, std::uint32_t parent, char16_t letter = u'x')
    {
        OBItemCategoryInfo c;
        c.id = static_cast<std::uint32_t>(id);
        c.parent = parent;
        // The letter is stored as two bytes, low byte first: u'N' (0x4E) gives 0x4E and then 0.
        c.sort[0] = static_cast<std::uint8_t>(letter & 0xFF);
        c.sort[1] = static_cast<std::uint8_t>(letter >> 8);
        shop.m_categories.SetAt(id, c);
    }
    // Call this after the products, entries and categories are in place. The lists are derived
    // from the maps as they stand at that moment, so a later change needs another Build.
    void Build() { shop.BuildProductLists(kNow, kNow); }
};

// Keeps list order and repeats, so a comparison with an expected vector checks ranking as well as
// membership.
std::vector<std::int32_t> Codes(const ZList<SProduct>& list)
{
    std::vector<std::int32_t> v;
    for (const SProduct& p : list)
        v.push_back(p.itemCode);
    return v;
}

template <class T>
std::vector<T> Values(const ZList<T>& list)
{
    std::vector<T> v;
    for (const T& x : list)
        v.push_back(x);
    return v;
}

} // namespace

// Products on sale are considered first, and the others count only when none is on sale. With only
// priority 5 on sale the answer is key 5, although key 3 has the lower number.
TEST(ShopQueries, CodeLookupTakesTheLowestPriorityPreferringOnSale)
{
    const struct
    {
        const char* name;
        bool sale5, sale3;
        std::int32_t key;
    } cases[] = {
        {"both on sale", true, true, 3}, {"neither on sale", false, false, 3}, {"only priority 5 on sale", true, false, 5}};
    for (const auto& k : cases) {
        Shop s;
        s.Add({5, 100, 5, u'C', k.sale5});
        s.Add({3, 100, 3, u'C', k.sale3});
        // This has the lowest priority of the three but another code, so it would win if the
        // lookup failed to compare codes.
        s.Add({7, 101, 1});
        ASSERT_NE(s.shop.FindItemInfoByCode(100, kNow), nullptr) << k.name;
        EXPECT_EQ(s.shop.FindItemInfoByCode(100, kNow)->key, k.key) << k.name;
    }
    Shop s;
    EXPECT_EQ(s.shop.FindItemInfoByCode(100, kNow), nullptr);
    // The sixth value, false, leaves this product unlabelled, and the last one is the reference,
    // 77. The next product shares that reference with priority 4 against 9 here, and is the one
    // found.
    s.Add({1, 100, 9, u'C', true, false, 0, Day(2029, 1, 1), Day(2029, 1, 1), 0, 0, 0, u"", u'A', 77});
    s.Add({2, 100, 4, u'C', true, true, 0, Day(2029, 1, 1), Day(2029, 1, 1), 0, 0, 0, u"", u'A', 77});
    s.Add({3, 100, 6, u'C', false, true});
    EXPECT_EQ(s.shop.FindItemInfoByReference(77)->key, 2);
    // Product 3 has the default reference 0 and still is not found, so 0 means no reference.
    EXPECT_EQ(s.shop.FindItemInfoByReference(0), nullptr);
    ZArray<std::int32_t> ids;
    s.shop.ListProductsOfCode(ids, 100, false, kNow);
    EXPECT_EQ(std::vector<std::int32_t>(ids.begin(), ids.end()), (std::vector<std::int32_t> {2, 3})) << "labelled only";
    // With true, product 3 drops out because it is off sale. The array still holds 2 and 3 from
    // the call before, so the expected {2} also shows that the result replaces old contents.
    s.shop.ListProductsOfCode(ids, 100, true, kNow);
    EXPECT_EQ(std::vector<std::int32_t>(ids.begin(), ids.end()), (std::vector<std::int32_t> {2}));
}

TEST(ShopQueries, PackagePriceSumsItsProductsAndMissingOnesCountNothing)
{
    Shop s;
    Spec a {1, 10};
    a.price = 300;
    Spec b {2, 11};
    b.price = 450;
    Spec pack {9, 12};
    // This letter makes the price come from the package's list: 300 + 450 + 0 for the absent 404
    // gives 750. The pack's own 99999 must not appear in the result.
    pack.kind = u'Y';
    pack.price = 99999;
    s.Add(a);
    s.Add(b);
    s.Add(pack);
    OBItemPackage& list = s.shop.m_packages.GetOrAdd(9);
    for (std::int32_t id : {1, 2, 404})
        list.products.AddTail(id);
    EXPECT_EQ(s.shop.GetProductPrice(9), 750);
    EXPECT_EQ(s.shop.GetProductPrice(1), 300);
    EXPECT_EQ(s.shop.GetProductPrice(404), 0);
}

TEST(ShopQueries, BestSellersByWeightAtMostFourPerCategoryBelowEight)
{
    Shop s;
    // Category 1: five cash products, weights 10..50; category 8: the
    // heaviest; one LP product in category 2.
    for (std::int32_t i = 1; i <= 5; ++i) {
        s.Add({i, 100 + i});
        s.File(1, i, 0, static_cast<std::uint32_t>(10 * i));
    }
    s.Add({6, 106});
    s.File(8, 6, 0, 1000);
    s.Add({7, 107, 0, u'L'});
    s.File(2, 7, 0, 5);
    s.Add({8, 108});
    s.File(3, 8, 0, 1, 0); // not listed
    s.Build();
    // 101 (weight 10) falls to the limit of four. 106 is left out despite its weight of 1000
    // because its category is 8, and 108 because its entry is not listed.
    EXPECT_EQ(Codes(s.shop.m_cashBestSellers), (std::vector<std::int32_t> {105, 104, 103, 102}));
    EXPECT_EQ(Codes(s.shop.m_lpBestSellers), (std::vector<std::int32_t> {107}));

    // Index 0 is the cash list and 1 the LP list. The call moves the iterator past the entry it
    // returns, which is why the loop needs no step of its own.
    SProduct* it = s.shop.GetBestSellersHead(0);
    std::vector<std::int32_t> walked;
    while (const SProduct* e = s.shop.FindNextBestSeller(it, 0, 1))
        walked.push_back(e->itemCode);
    EXPECT_EQ(walked.size(), 4u);
    it = s.shop.GetBestSellersHead(1);
    // The LP list holds one entry, in category 2, so a search for category 3 runs off the end and
    // gives null.
    EXPECT_EQ(s.shop.FindNextBestSeller(it, 1, 3), nullptr);
}

// The filed score is 7, and at most one bonus is added: 100000 for level bounds or 40000 for a new
// arrival. A product with both ends at 100007, not 140007. Bounds of 1 to 999, or an upper bound
// of 1000, earn nothing.
TEST(ShopQueries, ScoreBonusesForLevelBoundsAndNewArrivals)
{
    const struct
    {
        const char* name;
        std::int32_t low, high;
        SYSTEMTIME start;
        std::int32_t score;
    } cases[] = {
        {"plain", 0, 0, Day(2029, 1, 1), 7},
        {"level bounds 5 to 50", 5, 50, Day(2029, 1, 1), 100007},
        {"bounds exactly 1 and 999", 1, 999, Day(2029, 1, 1), 7},
        {"bound 1000", 5, 1000, Day(2029, 1, 1), 7},
        {"new arrival", 0, 0, Day(2030, 6, 1), 40007},
        {"bounds win over new", 5, 50, Day(2030, 6, 1), 100007},
    };
    for (const auto& k : cases) {
        Shop s;
        Spec p {1, 100};
        p.low = k.low;
        p.high = k.high;
        p.start = k.start;
        p.currency = u'G'; // neither cash nor LP: no best-seller bonus
        s.Add(p);
        s.File(4, 1, 7, 1);
        s.Build();
        ASSERT_EQ(s.shop.m_featured.GetCount(), 1) << k.name;
        EXPECT_EQ(s.shop.m_featured.GetHeadPosition()->score, k.score) << k.name;
    }
}

// The three products share score 50, so only the category's letter separates them. Upper case does
// not always mean ascending: N sorts names upwards, while H and P put the largest weight or
// priority first. The lower case n, h and p reverse these.
TEST(ShopQueries, FeaturedOrderByScoreThenTheCategorysLetter)
{
    const struct
    {
        char16_t letter;
        std::vector<std::int32_t> order;
    } cases[] = {
        {u'N', {201, 202, 203}}, // names "Apple", "Mango", "Zebra" ascending
        {u'n', {203, 202, 201}},
        {u'H', {203, 201, 202}}, // weights 5, 1, 9 -> 9, 5, 1
        {u'h', {202, 201, 203}},
        {u'P', {202, 203, 201}}, // priorities 1, 3, 2
        {u'p', {201, 203, 202}},
        {u'd', {203, 202, 201}}, // listed 2029-3, 2029-2, 2029-1
        {u'x', {201, 202, 203}},
    };
    for (const auto& k : cases) {
        Shop s;
        s.Category(20, 5, k.letter);
        const char16_t* names[] = {u"Apple", u"Mango", u"Zebra"};
        const std::int32_t weights[] = {5, 1, 9}, priorities[] = {1, 3, 2};
        for (int i = 0; i < 3; ++i) {
            Spec p {i + 1, 201 + i};
            p.name = names[i];
            p.priority = priorities[i];
            // Gives March, February and January to 201, 202 and 203, so the letter d, which
            // expects 203 first, puts the earliest listing first.
            p.listed = Day(2029, 3 - i, 1);
            p.currency = u'G';
            s.Add(p);
            s.File(20, i + 1, 50, static_cast<std::uint32_t>(weights[i]));
        }
        // A higher score always leads.
        Spec top {9, 299};
        top.currency = u'G';
        s.Add(top);
        s.File(20, 9, 60, 1);
        s.Build();
        std::vector<std::int32_t> want {299};
        want.insert(want.end(), k.order.begin(), k.order.end());
        EXPECT_EQ(Codes(s.shop.m_featured), want) << char(k.letter);
    }
}

// All filed scores are 0, so each final score is the bonus alone. 301 is in the top two and also
// leads category 1, yet gets 30000 and not 50000: the bonuses do not add up. 304 is neither and
// stays at 0.
TEST(ShopQueries, TopSellersAndCategoryLeadersGetFeaturedBonuses)
{
    Shop s;
    // Cash: 301 (w 30), 302 (w 20) top two; 303 (w 10) leads category 2.
    s.Add({1, 301});
    s.File(1, 1, 0, 30);
    s.Add({2, 302});
    s.File(1, 2, 0, 20);
    s.Add({3, 303});
    s.File(2, 3, 0, 10);
    s.Add({4, 304});
    s.File(1, 4, 0, 5);
    s.Build();
    std::map<std::int32_t, std::int32_t> score;
    for (const SProduct& p : s.shop.m_featured)
        score[p.itemCode] = p.score;
    EXPECT_EQ(score[301], 30000);
    EXPECT_EQ(score[302], 30000);
    EXPECT_EQ(score[303], 20000);
    EXPECT_EQ(score[304], 0);
    SProduct* it = s.shop.GetFeaturedHead();
    std::vector<std::int32_t> category2;
    // The call must move the iterator on even when it finds no match, since a null result does not
    // end the loop; only a null iterator does.
    while (it)
        if (const SProduct* e = s.shop.FindNextFeaturedProduct(it, 2, ZXStringW(), 0))
            category2.push_back(e->itemCode);
    EXPECT_EQ(category2, (std::vector<std::int32_t> {303}));
}

TEST(ShopQueries, AProductFiledUnderTwoCategoriesShowsInEach)
{
    Shop s;
    // Item 401 is sold by two products (weights 6 and 4, both filed under
    // category 1); product 1 is also filed under category 2. Item 402
    // (weight 8) is filed under category 1 alone.
    s.Add({1, 401});
    s.Add({2, 401});
    s.Add({3, 402});
    s.File(1, 1, 0, 6);
    s.File(1, 2, 0, 4);
    s.File(2, 1, 0, 6);
    s.File(1, 3, 0, 8);
    s.Build();
    const auto walk = [&](std::int32_t category) {
        std::vector<std::int32_t> codes;
        SProduct* it = s.shop.GetFeaturedHead();
        while (it)
            if (const SProduct* e = s.shop.FindNextFeaturedProduct(it, category, ZXStringW(), 0))
                codes.push_back(e->itemCode);
        // The walk follows the featured ranking, which is not the point here, so the codes are
        // sorted before comparing.
        std::sort(codes.begin(), codes.end());
        return codes;
    };
    EXPECT_EQ(walk(1), (std::vector<std::int32_t> {401, 402}));
    EXPECT_EQ(walk(2), (std::vector<std::int32_t> {401}));
    // Within a category the products of one item add their weights: 401
    // (6 + 4) ranks above 402 (8) in category 1, and ranks in category 2
    // on its own entry there.
    std::vector<std::pair<std::int32_t, std::int32_t>> best;
    for (const SProduct& p : s.shop.m_cashBestSellers)
        best.emplace_back(p.categoryId, p.itemCode);
    EXPECT_EQ(best, (std::vector<std::pair<std::int32_t, std::int32_t>> {{1, 401}, {1, 402}, {2, 401}}));
    SProduct* it = s.shop.GetBestSellersHead(0);
    // Asking for category 2 skips both entries of category 1. The weight of 6 shows that the sum
    // of 10 stays within category 1.
    const SProduct* second = s.shop.FindNextBestSeller(it, 0, 2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->itemCode, 401);
    EXPECT_EQ(second->weight, 6);
}

TEST(ShopQueries, OrderedCodesUsageListsAndGroupedCategories)
{
    Shop s;
    Spec a {1, 610200};
    a.display = 2;
    Spec b {2, 500};
    b.display = 1;
    b.listed = Day(2029, 1, 1);
    Spec c {3, 501};
    c.display = 1;
    c.listed = Day(2029, 5, 1);
    // Without the label, 502 stays out of the ordered codes, which leaves three of the four codes.
    Spec d {4, 502};
    d.label = false;
    Spec e {5, 500}; // a second product of 500
    e.display = 0;
    for (const Spec& p : {a, b, c, d, e})
        s.Add(p);
    // Added out of order on purpose: the grouped list must come out ascending. Category 5, with
    // parent 0, is not in it.
    for (std::int32_t id : {30, 12, 21})
        s.Category(id, 11);
    s.Category(5, 0);
    s.Build();
    // 500 enters once, with the first of its products met in map order.
    const std::vector<std::int32_t> ordered = Values(s.shop.m_orderedCodes);
    // Only the count and the last code are checked. The place of 500 depends on whether product 2
    // (display 1) or product 5 (display 0) is met first, while 610200 with display 2 comes last
    // either way.
    ASSERT_EQ(ordered.size(), 3u);
    EXPECT_EQ(ordered.back(), 610200);
    EXPECT_EQ(Values(s.shop.m_recoveryCodes), (std::vector<std::int32_t> {610200}));
    EXPECT_EQ(Values(s.shop.m_groupedCategories), (std::vector<std::int32_t> {12, 21, 30}));
    EXPECT_TRUE(s.shop.m_pcRoomCodes.IsEmpty());
    // Until this predicate is set the PC room list stays empty. The second Build is needed because
    // setting it does not touch lists already made.
    s.shop.m_isPCRoomItem = [](std::int32_t code) { return code == 501; };
    s.Build();
    EXPECT_EQ(Values(s.shop.m_pcRoomCodes), (std::vector<std::int32_t> {501}));
}

TEST(ShopQueries, RecommendListsByIndex)
{
    Shop s;
    // Two lists make 0 and 1 the valid indexes; 2 and -1 give null. The last check asks for the
    // other set, which was never sized, so even index 0 is out of range.
    s.shop.m_recommendA.resize(2);
    EXPECT_NE(s.shop.GetRecommendList(1, true), nullptr);
    EXPECT_EQ(s.shop.GetRecommendList(2, true), nullptr);
    EXPECT_EQ(s.shop.GetRecommendList(-1, true), nullptr);
    EXPECT_EQ(s.shop.GetRecommendList(0, false), nullptr);
}

TEST(ShopQueries, EquivalentItemsOfMessage87)
{
    CSendPacket out;
    out.Init(-1);
    out.WriteU32(4);
    // Each pair is a group number and an item code, sent after the count of pairs.
    const std::uint32_t entries[][2] = {{1, 100}, {1, 101}, {1, 102}, {2, 200}};
    for (const auto& e : entries) {
        out.WriteU32(e[0]);
        out.WriteU32(e[1]);
    }
    CInPacket in(out);
    CItemExList list;
    // A leftover entry, there to show that Read empties the list first: the count afterwards is 4,
    // not 5.
    list.m_items.AddTail(OBItemEx {9, 9});
    list.Read(in);
    ASSERT_EQ(list.m_items.GetCount(), 4);
    const auto owns102 = [](std::uint32_t code) { return code == 102 || code == 100; };
    // Group 1 holds 100, 101 and 102. 100 is owned but is the item asked about, and 101 is not
    // owned, which leaves 102.
    const OBItemEx* alt = list.FindOwnedAlternative(100, owns102);
    ASSERT_NE(alt, nullptr);
    EXPECT_EQ(alt->itemCode, 102u) << "another entry of the group, never the item itself";
    EXPECT_EQ(list.FindOwnedAlternative(200, owns102), nullptr);
    EXPECT_EQ(list.FindOwnedAlternative(999, owns102), nullptr);

    // Announces three pairs but ends after half of the first. Read must throw, and must leave the
    // list empty instead of keeping the four entries of the earlier message.
    CSendPacket cut;
    cut.Init(-1);
    cut.WriteU32(3);
    cut.WriteU32(1);
    CInPacket short87(cut);
    EXPECT_THROW(list.Read(short87), ZException);
    EXPECT_EQ(list.m_items.GetCount(), 0);
}
