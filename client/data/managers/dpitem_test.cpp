// The displayed item's operations by kind, its equality and its code.
#include "client/data/managers/dpitem.h"
#include "client/data/managers/itemtest_catalogue.h"

#include "client/core/app/timeutil.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks displayed rows through their public operations: small helpers write owned records field
// by field at byte offsets, the row constructors tag them with a kind, and tables state the
// expected answers. A Fixture registers two catalogue products and builds one shop product, so it
// has to exist before a row that looks up its product is queried. The time-dependent operations
// get their moment passed in, which keeps the results independent of the real clock.
constexpr std::uint32_t kCounted = 700100; // count-based
constexpr std::uint32_t kTimed = 700200;   // runs by time

// The cast drops fractions of a second, but fractional days still work: 1.5 * 86400 is exactly
// 129600. DWORD is unsigned, so this can't go back in time; Yesterday() does that.
SYSTEMTIME Later(double seconds)
{
    SYSTEMTIME t = TestNow();
    AddSecondsToSystemTime(t, static_cast<DWORD>(seconds));
    return t;
}

SYSTEMTIME Yesterday()
{
    SYSTEMTIME t = TestNow();
    // Only the day field moves, with no borrow from the month: TestNow() must not fall on the
    // first of a month, or wDay would become 0.
    --t.wDay;
    return t;
}

// With a std::u16string on one side, EXPECT_EQ against a char16_t literal compares the text and
// not two pointers.
std::u16string S(const ZXStringW& s) { return std::u16string(s.c_str()); }

// The shop product and the first catalogue entry share the code kCounted but differ in category,
// "7" against "12", so the expected text shows which of the two a row was answered from.
struct Fixture
{
    TestCatalogue catalogue;
    OBItemInfo product;
    Fixture()
    {
        SItemCatalogueEntry& c = catalogue.Add(kCounted, true);
        c.saleState = u'O';
        c.texts[SItemCatalogueEntry::kCategoryText] = ZXStringW(u"12");
        SItemCatalogueEntry& t = catalogue.Add(kTimed, false);
        t.saleState = u'X';
        t.texts[SItemCatalogueEntry::kCategoryText] = ZXStringW(u"3");
        product.key = 41;
        product.itemCode = kCounted;
        product.saleState = u'O';
        product.kind = u'G';
        // Thirty days ahead, so a query at TestNow() is before the end and one at day 31 is past
        // it.
        product.saleEnd = Later(30 * 86400);
        product.iconName = ZXStringW(u"shop.tga");
        product.texts[SItemCatalogueEntry::kCategoryText] = ZXStringW(u"7");
        product.block[SProductFields::kCurrencyAt] = 'G';
        const std::int32_t price = 300;
        // Copied as bytes because the block is a byte array and the offset need not be aligned for
        // an int32. Together with the currency letter above it yields the text "300 GP" and the
        // value 300.
        std::memcpy(product.block + SProductFields::kItemPriceAt, &price, 4);
    }
};

// Offsets 4 and 8 are the product and the count; the other bytes keep the record's defaults.
OBUserItem Held(std::uint32_t product, std::uint32_t count)
{
    OBUserItem r;
    r.Set<std::uint32_t>(4, product);
    r.Set<std::uint32_t>(8, count);
    return r;
}

// A SYSTEMTIME takes 16 bytes, so the expiry at 24 ends exactly where the count at 40 begins.
OBUserInventory InUse(std::uint32_t code, std::int32_t count, SYSTEMTIME expiry)
{
    OBUserInventory r;
    r.Set<std::uint32_t>(4, code);
    r.Set<SYSTEMTIME>(24, expiry);
    r.Set<std::int32_t>(40, count);
    return r;
}

// Key and player id come first here, so the code sits at 8, not at 4 as in InUse(), and the expiry
// fills bytes 28 to 43.
OBUserPlayerInventory OnPlayer(std::uint32_t key, std::uint32_t player, std::uint32_t code, std::int32_t count,
                               SYSTEMTIME expiry)
{
    OBUserPlayerInventory r;
    r.Set<std::uint32_t>(0, key);
    r.Set<std::uint32_t>(4, player);
    r.Set<std::uint32_t>(8, code);
    r.Set<SYSTEMTIME>(28, expiry);
    r.Set<std::int32_t>(60, count);
    return r;
}

// Total and used are separate fields, at 20 and 28, so a row can be built partly used up; the
// expiry comes after both.
OBFellowshipInventory Fellowship(std::uint32_t first, std::uint32_t code, std::int32_t total, std::int32_t used,
                                 SYSTEMTIME expiry)
{
    OBFellowshipInventory r;
    r.Set<std::uint32_t>(0, first);
    r.Set<std::uint32_t>(16, code);
    r.Set<std::int32_t>(20, total);
    r.Set<std::int32_t>(28, used);
    r.Set<SYSTEMTIME>(48, expiry);
    return r;
}

} // namespace

// One table runs six operations over the same rows. Rows with an unknown product differ by kind: a
// held one gives code 0, as its code comes from the catalogue, while an item in use still gives
// its own code 9.
TEST(DisplayedItem, OperationsByKind)
{
    Fixture f;
    const SYSTEMTIME now = TestNow();
    const SYSTEMTIME in2Days = Later(2 * 86400);
    OBDPItem above;
    // One past kPlayer, the highest kind. `kind` is a plain int, so such a value can be stored,
    // and it has to answer like the empty row's -1.
    above.kind = 6;
    OBDPItem emptyRow;
    struct SCase
    {
        const char* name;
        OBDPItem item;
        std::uint32_t code;
        bool onSale;
        const char16_t* icon;
        const char16_t* priceText;
        // Separate from the text because the two can differ. For a timed player item with 2 days
        // left the text counts 2 + 1 = 3 while the value is 2; with 1.5 days left the text is 1 +
        // 1 = 2 and the value rounds up to 2.
        std::int32_t value;
        bool usable;
        const char16_t* category;
    } const cases[] = {
        {"empty row", emptyRow, 0, true, u"", u"", 0, false, u""},
        {"kind above 5", above, 0, true, u"", u"", 0, false, u""},
        {"product", OBDPItem(f.product), kCounted, true, u"shop.tga", u"300 GP", 300, true, u"7"},
        {"held", OBDPItem(Held(kCounted, 4)), kCounted, true, u"icon.tga", u"4 개", 4, true, u"12"},
        {"held, none left", OBDPItem(Held(kCounted, 0)), kCounted, true, u"icon.tga", u"0 개", 0, false, u"12"},
        {"held, product unknown", OBDPItem(Held(9, 4)), 0, false, u"", u"", 0, false, u""},
        {"in use", OBDPItem(InUse(kCounted, 5, in2Days)), kCounted, true, u"icon.tga", u"5 개", 5, true, u"12"},
        {"in use, expired", OBDPItem(InUse(kCounted, 5, Yesterday())), kCounted, true, u"icon.tga", u"5 개", 5, false,
         u"12"},
        {"in use, not 'O'", OBDPItem(InUse(kTimed, 1, in2Days)), kTimed, false, u"icon.tga", u"3 개", 1, true, u"3"},
        {"in use, product unknown", OBDPItem(InUse(9, 5, in2Days)), 9, false, u"", u"", 0, false, u""},
        {"fellowship", OBDPItem(Fellowship(1, kTimed, 5, 2, in2Days)), kTimed, false, u"icon.tga_on", u"3 일", 3,
         true, u"3"},
        {"player, counted", OBDPItem(OnPlayer(1, 7, kCounted, 2, in2Days)), kCounted, true, u"icon.tga", u"2 개", 2,
         true, u"12"},
        // Whole days plus one in the text, rounded up in the value.
        {"player, timed", OBDPItem(OnPlayer(1, 7, kTimed, 0, in2Days)), kTimed, false, u"icon.tga", u"3 개", 2,
         true, u"3"},
        {"player, timed, 1.5 days", OBDPItem(OnPlayer(1, 7, kTimed, 0, Later(1.5 * 86400))), kTimed, false,
         u"icon.tga", u"2 개", 2, true, u"3"},
    };
    // The trace adds the row's name to a failure, and EXPECT lets the remaining rows run.
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.item.GetItemCode(), c.code);
        EXPECT_EQ(c.item.IsOnSale(&now), c.onSale);
        EXPECT_EQ(S(c.item.GetIconName()), c.icon);
        EXPECT_EQ(S(c.item.GetPriceOrPeriodText(&now)), c.priceText);
        EXPECT_EQ(c.item.GetPriceOrRemaining(&now), c.value);
        EXPECT_EQ(c.item.IsUsable(&now), c.usable);
        EXPECT_EQ(S(c.item.GetCategoryText()), c.category);
    }
}

TEST(DisplayedItem, AShopEntryCarriesTheProductItNames)
{
    Fixture f;
    CShop shop(u"");
    shop.AddItemInfo(f.product);
    std::uint8_t entry[OBDPItem::kShopEntryBytes] = {};
    // The product key is the second u32, bytes 4 to 7 with the low byte first; 41 fits in one
    // byte, so the zeros after it complete the number.
    entry[4] = 41;
    const OBDPItem row(entry, &shop);
    EXPECT_EQ(row.kind, OBDPItem::kShopEntry);
    EXPECT_EQ(row.ShopEntryProduct(), 41u);
    EXPECT_EQ(row.GetItemCode(), kCounted);
    // The shop holds no product with key 42, so the row's info stays empty and its code is 0.
    entry[4] = 42;
    const OBDPItem unknown(entry, &shop);
    EXPECT_EQ(unknown.GetItemCode(), 0u);
    // A product that is not on sale any more.
    const SYSTEMTIME late = Later(31 * 86400);
    // The answer depends on the moment passed in: the sale's start itself counts as on sale, while
    // day 31 lies past the end on day 30.
    EXPECT_TRUE(row.IsOnSale(&f.product.saleStart));
    EXPECT_FALSE(row.IsOnSale(&late));
}

TEST(DisplayedItem, EqualityComparesTheFieldsThatNameTheRow)
{
    Fixture f;
    const SYSTEMTIME t = Later(86400);
    const OBDPItem player = OBDPItem(OnPlayer(1, 7, kCounted, 2, t));
    // The expiry is not compared: a later expiry is the same row.
    EXPECT_EQ(player, OBDPItem(OnPlayer(1, 7, kCounted, 2, Later(5 * 86400))));
    // Each pair varies one thing, so a wrong result points at a single field. The count matters
    // for items in use and on players, but not for held or fellowship rows. The "kind" pair sets a
    // zeroed in-use record against an empty row, which differ by their tag.
    struct SCase
    {
        const char* name;
        OBDPItem a, b;
        bool equal;
    } const cases[] = {
        {"player key", player, OBDPItem(OnPlayer(2, 7, kCounted, 2, t)), false},
        {"player id", player, OBDPItem(OnPlayer(1, 8, kCounted, 2, t)), false},
        {"player code", player, OBDPItem(OnPlayer(1, 7, kTimed, 2, t)), false},
        {"player count", player, OBDPItem(OnPlayer(1, 7, kCounted, 3, t)), false},
        {"in use count", OBDPItem(InUse(kCounted, 1, t)), OBDPItem(InUse(kCounted, 2, t)), false},
        {"in use, other expiry", OBDPItem(InUse(kCounted, 1, t)), OBDPItem(InUse(kCounted, 1, Later(9))), true},
        {"held product", OBDPItem(Held(kCounted, 1)), OBDPItem(Held(kTimed, 1)), false},
        {"held count", OBDPItem(Held(kCounted, 1)), OBDPItem(Held(kCounted, 2)), true},
        {"fellowship first field", OBDPItem(Fellowship(1, kTimed, 5, 0, t)), OBDPItem(Fellowship(2, kTimed, 5, 0, t)),
         false},
        {"fellowship count", OBDPItem(Fellowship(1, kTimed, 5, 0, t)), OBDPItem(Fellowship(1, kTimed, 6, 0, t)), true},
        {"kind", OBDPItem(InUse(0, 0, SYSTEMTIME {})), OBDPItem(), false},
        {"product key", OBDPItem(f.product), OBDPItem(f.product), true},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(c.a == c.b, c.equal) << c.name;
    OBItemInfo other = f.product;
    // Only the key changes, from 41 to 42; the item code stays the same, so the key alone must
    // separate two shop products.
    other.key = 42;
    EXPECT_FALSE(OBDPItem(f.product) == OBDPItem(other));
}

// Both constructors take an integer second, and the type of the first argument decides where it
// goes: a product sets displayMode, a finished row sets remainingTime. The other integer stays 0.
TEST(DisplayedItem, TheExtendedRowKeepsItsTwoIntegers)
{
    Fixture f;
    const OBDPItemEx a(f.product, 3);
    EXPECT_EQ(a.kind, OBDPItem::kProduct);
    EXPECT_EQ(a.displayMode, 3);
    EXPECT_EQ(a.remainingTime, 0);
    const OBDPItemEx b(OBDPItem(Held(kCounted, 2)), 1);
    EXPECT_EQ(b.kind, OBDPItem::kHeld);
    EXPECT_EQ(b.displayMode, 0);
    EXPECT_EQ(b.remainingTime, 1);
    EXPECT_EQ(b.GetItemCode(), kCounted);
}

// Month 13 and day 40 form no real date, so no time left can be worked out and the value must be
// 0.
TEST(DisplayedItem, AnImpossibleDateIsNoSpan)
{
    Fixture f;
    SYSTEMTIME broken {};
    broken.wYear = 2025;
    broken.wMonth = 13;
    broken.wDay = 40;
    const SYSTEMTIME now = TestNow();
    // The count is 0 and the product runs by time, so a non-zero result could only come from the
    // broken expiry.
    const OBDPItem timed(OnPlayer(1, 7, kTimed, 0, broken));
    EXPECT_EQ(timed.GetPriceOrRemaining(&now), 0);
}
