// The shop's badge rule.
#include "client/screens/shop/shopbadge.h"

#include "client/data/managers/session.h"
#include "client/data/managers/shop.h"
#include "client/ui/common/itemhelpers.h"
#include "platform/base/clocks.h"

namespace {

// A string with a null buffer becomes an empty one. Otherwise the length comes from GetLength, so
// nothing scans for a terminator.
std::u16string Text(ZXStringW const& s)
{
    return s.c_str() ? std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())) : std::u16string();
}

} // namespace

// The badges are the shop product marks the screens share; the shop names
// its products by item code.
int GetShopBadgeKind(CShop const& shop, std::int32_t itemCode, std::int32_t category, SYSTEMTIME const& now)
{
    // The badge state is asked for by product key, so the item code must first be turned into its
    // product; a code the shop does not know gets no badge.
    OBItemInfo const* product = shop.FindItemInfoByCode(itemCode);
    return product ? GetShopProductState(product->key, category, now, &shop) : kShopBadgeNone;
}

int GetShopBadgeKind(std::int32_t itemCode, std::int32_t category)
{
    SYSTEMTIME now {};
    // The local clock is read on each call. To judge several items at one moment, pass a single
    // `now` to the other overload.
    GetLocalTime(&now);
    return GetShopBadgeKind(*CShop::GetInstance(), itemCode, category, now);
}

std::u16string GetShopBadgeImage(int kind) { return Text(GetShopProductIcon(kind)); }

std::u16string GetShopBadgeTooltip(CShop const& shop, std::int32_t itemCode, int kind, int managerLevel)
{
    OBItemInfo const* product = shop.FindItemInfoByCode(itemCode);
    // An unknown code gives an empty tooltip, as it gives no badge in GetShopBadgeKind.
    return product ? Text(GetShopProductTip(product->key, kind, managerLevel, &shop)) : std::u16string();
}

std::u16string GetShopBadgeTooltip(std::int32_t itemCode, int kind)
{
    return GetShopBadgeTooltip(*CShop::GetInstance(), itemCode, kind, GetMyManagerLevel());
}
