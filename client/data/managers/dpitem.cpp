// The displayed item's constructors and the operations by kind.
#include "client/data/managers/dpitem.h"

#include "client/core/app/timeutil.h"
#include "platform/base/clocks.h"

#include <cmath>
#include <cstring>

namespace {

// Seconds from now to the expiry; false when either is no real date, so
// that a broken clock or record never reads as a span of centuries.
bool SecondsUntil(const SYSTEMTIME& expiry, const SYSTEMTIME* now, double& seconds)
{
    // The time is taken once, so the date check and the subtraction use the same moment.
    const SYSTEMTIME n = NowOr(now);
    // The two file times serve only as a check: SystemTimeToFileTime fails on fields that form no
    // date, such as month 0.
    FILETIME a {}, b {};
    if (!SystemTimeToFileTime(&expiry, &a) || !SystemTimeToFileTime(&n, &b))
        return false;
    seconds = SystemTimeDiffSeconds(expiry, n);
    return true;
}

// texts[10] supplies the unit after the number. Without a product the text is just the number and
// a space.
ZXStringW CountText(std::int32_t n, const SItemCatalogueEntry* product)
{
    return ZXStringW::Formatted(u"%d %s", n, product ? product->texts[10].c_str() : u"");
}

// A player item's remaining value: its count when count-based, else days
// to the expiry, either whole plus one (the text) or rounded up.
std::int32_t PlayerRemaining(const OBUserPlayerInventory& e, const SItemCatalogueEntry& product,
                             const SYSTEMTIME* now, bool wholePlusOne)
{
    // A count-based product never looks at the expiry, so its date may be empty.
    if (product.countBased)
        return e.Count();
    double s = 0;
    if (!SecondsUntil(e.Expiry(), now, s))
        return 0;
    // The two roundings differ only on whole days: with 129600 seconds left both give 2, but with
    // exactly 86400 the text shows 2 and the rounded-up value is 1.
    return static_cast<std::int32_t>(wholePlusOne ? std::trunc(s / 86400) + 1 : std::ceil(s / 86400));
}

} // namespace

OBDPItem::OBDPItem(const OBItemInfo& product) : kind(kProduct), info(product) {}

// The parameter is a reference to an array, so only a block of exactly kShopEntryBytes is
// accepted.
OBDPItem::OBDPItem(const std::uint8_t (&entry)[kShopEntryBytes], const CShop* shop) : kind(kShopEntry)
{
    // The bytes must be copied before the lookup below, because ShopEntryProduct reads the product
    // number from this copy.
    std::memcpy(shopEntry, entry, kShopEntryBytes);
    if (!shop)
        shop = CShop::GetInstance();
    // When the shop does not know the product, info keeps its default contents and the item still
    // has the kind kShopEntry.
    if (const OBItemInfo* p = shop->FindItemInfo(static_cast<std::int32_t>(ShopEntryProduct())))
        info = *p;
}

// This constructor and the three after it fill only the record that belongs to their kind; the
// methods below therefore choose by kind before they read one.
OBDPItem::OBDPItem(const OBUserItem& entry) : kind(kHeld), held(entry) {}
OBDPItem::OBDPItem(const OBUserInventory& entry) : kind(kInUse), used(entry) {}
OBDPItem::OBDPItem(const OBFellowshipInventory& entry) : kind(kFellowship), fellowship(entry) {}
OBDPItem::OBDPItem(const OBUserPlayerInventory& entry) : kind(kPlayer), player(entry) {}

// The product number sits four bytes into the raw entry; memcpy reads it without depending on the
// alignment of the byte array.
std::uint32_t OBDPItem::ShopEntryProduct() const
{
    std::uint32_t v;
    std::memcpy(&v, shopEntry + 4, sizeof v);
    return v;
}

// Products and shop entries answer with the item's own info, so that pointer lasts only as long as
// this object. The other kinds search the catalogue and may get null, which callers have to check.
const SItemCatalogueEntry* OBDPItem::Product() const
{
    switch (kind) {
    case kProduct:
    case kShopEntry:
        return &info;
    case kHeld:
        // A held item is looked up by catalogue key, unlike the kinds below, which are looked up
        // by item code.
        return CatalogueEntryOfKey(held.ItemCode());
    case kInUse:
        return CatalogueEntryOfCode(used.ItemCode());
    case kFellowship:
        return CatalogueEntryOfCode(fellowship.ItemCode());
    case kPlayer:
        return CatalogueEntryOfCode(player.ItemCode());
    default:
        return nullptr;
    }
}

std::uint32_t OBDPItem::GetItemCode() const
{
    switch (kind) {
    case kProduct:
    case kShopEntry:
        return static_cast<std::uint32_t>(info.itemCode);
    case kHeld: {
        // The held record stores a key, so the item code has to come from the catalogue entry; an
        // unknown key gives 0.
        const SItemCatalogueEntry* p = Product();
        return p ? static_cast<std::uint32_t>(p->itemCode) : 0;
    }
    case kInUse:
        return used.ItemCode();
    case kFellowship:
        return fellowship.ItemCode();
    case kPlayer:
        return player.ItemCode();
    default:
        return 0;
    }
}

bool OBDPItem::IsOnSale(const SYSTEMTIME* now) const
{
    // A kind outside the known range counts as on sale. This has to come first, since Product
    // returns null for such a kind and the answer would turn to false.
    if (kind < 0 || kind > kPlayer)
        return true;
    if (kind == kProduct || kind == kShopEntry)
        return info.IsOnSale(NowOr(now));
    const SItemCatalogueEntry* p = Product();
    if (!p)
        return false;
    // A held item only needs to be in the catalogue; the remaining kinds also need the sale state
    // O. The time plays no part here.
    return kind == kHeld || p->saleState == u'O';
}

ZXStringW OBDPItem::GetIconName() const
{
    const SItemCatalogueEntry* p = Product();
    if (!p)
        return ZXStringW();
    if (kind == kProduct || kind == kShopEntry)
        return info.GetIconName();
    // Works on a copy, so the suffix added for a fellowship item does not change the catalogue's
    // text.
    ZXStringW icon = p->texts[5];
    if (kind == kFellowship)
        icon += u"_on";
    return icon;
}

ZXStringW OBDPItem::GetPriceOrPeriodText(const SYSTEMTIME* now) const
{
    const SItemCatalogueEntry* p = Product();
    if (!p)
        return ZXStringW();
    switch (kind) {
    case kProduct:
    case kShopEntry:
        return info.GetPriceText();
    case kHeld:
        return CountText(static_cast<std::int32_t>(held.Value()), p);
    case kInUse:
        return used.GetAmountText(now);
    case kFellowship:
        return fellowship.GetRemainingTimeText(now);
    // Only player items get here: unknown kinds have no product and already left with an empty
    // text.
    default:
        return CountText(PlayerRemaining(player, *p, now, true), p);
    }
}

std::int32_t OBDPItem::GetPriceOrRemaining(const SYSTEMTIME* now) const
{
    const SItemCatalogueEntry* p = Product();
    if (!p)
        return 0;
    switch (kind) {
    case kProduct:
    case kShopEntry:
        return SProductFields::I32(info, SProductFields::kItemPriceAt);
    case kHeld:
        return static_cast<std::int32_t>(held.Value());
    case kInUse:
        return used.Count();
    case kFellowship:
        // A fellowship item gives what is left of its total, so a total of 30 with 12 used returns
        // 18.
        return fellowship.Total() - fellowship.Used();
    default:
        // Rounds up, whereas the text above uses whole days plus one, so the two can differ by
        // one.
        return PlayerRemaining(player, *p, now, false);
    }
}

bool OBDPItem::IsUsable(const SYSTEMTIME* now) const
{
    switch (kind) {
    case kProduct:
    case kShopEntry:
        return true;
    case kHeld:
        // The value is stored unsigned but compared as signed, so one with its top bit set counts
        // as used up. An item the catalogue does not know is not usable either.
        return Product() && static_cast<std::int32_t>(held.Value()) > 0;
    case kInUse:
        return used.IsUsable(1, now);
    case kFellowship:
        return fellowship.IsUsable(now);
    case kPlayer:
        return player.IsUsable(now);
    default:
        return false;
    }
}

ZXStringW OBDPItem::GetCategoryText() const
{
    const SItemCatalogueEntry* p = Product();
    return p ? p->texts[SItemCatalogueEntry::kCategoryText] : ZXStringW();
}

bool OBDPItem::IsNewArrivalAt(const SYSTEMTIME& now) const
{
    return (kind == kProduct || kind == kShopEntry) && info.IsNewArrival(now, now);
}

// Compares the identifying fields of all records whatever the kind, relying on the unused ones
// being equal by default. A held item's value and a player item's expiry are not compared, so two
// items differing only there are equal.
bool OBDPItem::operator==(const OBDPItem& o) const
{
    // Reads a 32-bit field at a byte offset of a raw record. The template keyword is needed
    // because the type of r is only known when the lambda is used.
    const auto u32 = [](const auto& r, std::size_t at) { return r.template Get<std::uint32_t>(at); };
    return kind == o.kind && ShopEntryProduct() == o.ShopEntryProduct() && info.key == o.info.key &&
           held.ItemCode() == o.held.ItemCode() && used.ItemCode() == o.used.ItemCode() &&
           used.Count() == o.used.Count() && u32(fellowship, 0) == u32(o.fellowship, 0) &&
           u32(player, 0) == u32(o.player, 0) && u32(player, 4) == u32(o.player, 4) &&
           player.ItemCode() == o.player.ItemCode() && player.Count() == o.player.Count();
}
