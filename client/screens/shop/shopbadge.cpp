// The shop's badge rule.
#include "client/screens/shop/shopbadge.h"

#include "client/core/app/localizedtext.h"
#include "client/data/managers/session.h"
#include "client/data/managers/shop.h"
#include "client/ui/common/itemuse.h"
#include "platform/base/clocks.h"

namespace {

constexpr char16_t kBadgeLevelAtMost[] = u"%d 레벨 이하인 감독님들께만 구매기회를 드리는 특별 상품입니다.";
constexpr char16_t kBadgeLevelAtLeast[] = u"%d 레벨 이상인 감독님들께만 구매기회를 드리는 특별 상품입니다.";
constexpr char16_t kBadgeBestOfAllTip[] = u"모든 아이템 중, 사람들이 가장 많이 구매하는 베스트 셀러 아이템!!";
constexpr char16_t kBadgeBestOfTabTip[] = u"이 탭에서 사람들이 많이 구매하는 인기 아이템 입니다.";
constexpr char16_t kBadgeNewTip[] = u"가장 먼저 새로 나온 아이템을 사용해보세요.";

std::u16string BadgeText(ZXStringW const& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }

char16_t Currency(OBItemInfo const& p)
{
    return static_cast<char16_t>(p.block[SProductFields::kCurrencyAt] | p.block[SProductFields::kCurrencyAt + 1] << 8);
}

// An entry of a best-seller list counts for the product when it names the
// product and is no GP product.
bool Counts(CShop const& shop, SProduct const* e, OBItemInfo const& product)
{
    if (!e || e->productId != product.key)
        return false;
    OBItemInfo const* listed = shop.FindItemInfo(e->productId);
    return listed && Currency(*listed) != u'G';
}

} // namespace

int GetShopBadgeKind(CShop const& shop, std::int32_t itemCode, std::int32_t category, SYSTEMTIME const& now)
{
    OBItemInfo const* product = shop.FindItemInfoByCode(itemCode);
    if (!product)
        return kShopBadgeNone;
    if (ProductBuyLevels(*product).Applies())
        return kShopBadgeLevelLimited;
    if (product->IsNewArrival(now))
        return kShopBadgeNew;
    const char16_t currency = Currency(*product);
    if (currency != u'C' && currency != u'L')
        return kShopBadgeNone;
    const int list = currency == u'C' ? 0 : 1;
    SProduct* it = shop.GetBestSellersHead(list);
    for (int i = 0; i < kShopBadgeBestOfAllEntries; ++i)
        if (Counts(shop, shop.FindNextBestSeller(it, list, 0), *product))
            return kShopBadgeBestOfAll;
    if (category != 0) {
        it = shop.GetBestSellersHead(list);
        if (Counts(shop, shop.FindNextBestSeller(it, list, category), *product))
            return kShopBadgeBestOfTab;
    }
    return kShopBadgeNone;
}

int GetShopBadgeKind(std::int32_t itemCode, std::int32_t category)
{
    SYSTEMTIME now {};
    GetLocalTime(&now);
    return GetShopBadgeKind(*CShop::GetInstance(), itemCode, category, now);
}

std::u16string GetShopBadgeImage(int kind)
{
    switch (kind) {
    case kShopBadgeLevelLimited: return u"shop\\new\\icon_limited_level.tga";
    case kShopBadgeBestOfAll: return u"shop\\new\\icon_best_all.tga";
    case kShopBadgeBestOfTab: return u"shop\\new\\icon_best.tga";
    case kShopBadgeNew: return u"shop\\new\\icon_new.tga";
    default: return {};
    }
}

std::u16string GetShopBadgeTooltip(CShop const& shop, std::int32_t itemCode, int kind, int managerLevel)
{
    OBItemInfo const* product = shop.FindItemInfoByCode(itemCode);
    if (!product)
        return {};
    switch (kind) {
    case kShopBadgeLevelLimited: {
        const SProductLevels levels = ProductBuyLevels(*product);
        if (managerLevel > static_cast<int>(levels.high))
            return BadgeText(FormatLocalized(kBadgeLevelAtMost, static_cast<int>(levels.high)));
        if (managerLevel < static_cast<int>(levels.low))
            return BadgeText(FormatLocalized(kBadgeLevelAtLeast, static_cast<int>(levels.low)));
        return {};
    }
    case kShopBadgeBestOfAll: return BadgeText(FormatLocalized(kBadgeBestOfAllTip));
    case kShopBadgeBestOfTab: return BadgeText(FormatLocalized(kBadgeBestOfTabTip));
    case kShopBadgeNew: return BadgeText(FormatLocalized(kBadgeNewTip));
    default: return {};
    }
}

std::u16string GetShopBadgeTooltip(std::int32_t itemCode, int kind)
{
    return GetShopBadgeTooltip(*CShop::GetInstance(), itemCode, kind, GetMyManagerLevel());
}
