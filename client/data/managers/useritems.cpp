#include "client/data/managers/useritems.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/localizedtext.h"
#include "client/core/app/servertime.h"
#include "client/core/app/timeutil.h"
#include "client/net/packet.h"

#include <cmath>

namespace {

IItemCatalogue* g_catalogue = nullptr;

const SItemCatalogueEntry* ByKey(std::uint32_t code)
{
    return g_catalogue ? g_catalogue->FindItemInfo(code) : nullptr;
}

const SItemCatalogueEntry* ByCode(std::uint32_t code)
{
    return g_catalogue ? g_catalogue->FindItemInfoByCode(code) : nullptr;
}

ZXStringW TextOf(const SItemCatalogueEntry* c, int index)
{
    return c && index >= 0 && index < SItemCatalogueEntry::kTexts ? c->texts[index] : ZXStringW();
}

template <class... A>
ZXStringW Localize(const char16_t* format, const A&... args)
{
    return FormatLocalized(format, args...);
}

double SecondsTo(const SYSTEMTIME& expiry, const SYSTEMTIME* now)
{
    return SystemTimeDiffSeconds(expiry, NowOr(now));
}

// Whole days to the expiry, the day of the expiry counted (day is 86400
// for items in use, 86399 for items on players).
std::int32_t WholeDays(double seconds, double day)
{
    return static_cast<std::int32_t>(std::trunc((std::trunc(seconds) + day) / 86400));
}

} // namespace

IItemCatalogue* GetItemCatalogue() { return g_catalogue; }
const SItemCatalogueEntry* CatalogueEntryOfKey(std::uint32_t key) { return ByKey(key); }
const SItemCatalogueEntry* CatalogueEntryOfCode(std::uint32_t code) { return ByCode(code); }
void SetItemCatalogue(IItemCatalogue* catalogue) { g_catalogue = catalogue; }

SYSTEMTIME NowOr(const SYSTEMTIME* now)
{
    if (now)
        return *now;
    SYSTEMTIME t {};
    GetServerTime(t);
    return t;
}

bool IsItemUsable(std::int32_t count, const SYSTEMTIME& expiry, bool countBased, std::int32_t amount,
                  const SYSTEMTIME& now)
{
    if (SystemTimeDiffSeconds(expiry, now) < 0)
        return false;
    if (countBased && (amount <= 0 || count < amount))
        return false;
    return true;
}

// --------------------------------------------------------------------- held

ZXStringW OBUserItem::GetName() const { return TextOf(ByKey(ItemCode()), 0); }
ZXStringW OBUserItem::GetIconName() const { return TextOf(ByKey(ItemCode()), 5); }
ZXStringW OBUserItem::GetText(int index) const { return TextOf(ByKey(ItemCode()), index); }

ZXStringW OBUserItem::GetAmountText() const
{
    const SItemCatalogueEntry* c = ByKey(ItemCode());
    if (!c)
        return ZXStringW();
    ZXStringW text;
    text.Format(u"%d %s", static_cast<std::int32_t>(Value()), c->texts[10].c_str());
    return text;
}

// ------------------------------------------------------------------- in use

void OBUserInventory::Read(CInPacket& in) { in.ReadBytes(bytes, kSize); }

bool OBUserInventory::IsUsable(std::int32_t amount, const SYSTEMTIME* now) const
{
    const SItemCatalogueEntry* c = ByCode(ItemCode());
    return c && IsItemUsable(Count(), Expiry(), c->countBased, amount, NowOr(now));
}

ZXStringW OBUserInventory::GetName() const { return TextOf(ByCode(ItemCode()), 0); }
ZXStringW OBUserInventory::GetIconName() const { return TextOf(ByCode(ItemCode()), 5); }

bool OBUserInventory::IsSaleStateO() const
{
    const SItemCatalogueEntry* c = ByCode(ItemCode());
    return c && c->saleState == u'O';
}

std::int32_t OBUserInventory::GetRemainingDays(const SYSTEMTIME* now) const
{
    return ByCode(ItemCode()) ? WholeDays(SecondsTo(Expiry(), now), 86400) : 0;
}

namespace {

bool DateSet(const SYSTEMTIME& t) { return t.wYear && t.wMonth && t.wDay; }

} // namespace

ZXStringW OBUserInventory::GetAmountText(const SYSTEMTIME* now) const
{
    const SItemCatalogueEntry* c = ByCode(ItemCode());
    if (!c)
        return ZXStringW();
    const std::int32_t v = c->countBased ? Count() : WholeDays(SecondsTo(Expiry(), now), 86400);
    ZXStringW text;
    if (c->itemCode == 610100) {
        // Counted in halves.
        text.Format(u"%g %s", v * 0.5, c->texts[10].c_str());
    } else if (DateSet(c->saleStart) && DateSet(c->saleEnd)) {
        text = Localize(u"(%d-%02d-%02d 만료) %d %s", static_cast<int>(c->saleEnd.wYear),
                        static_cast<int>(c->saleEnd.wMonth), static_cast<int>(c->saleEnd.wDay), v,
                        c->texts[10].c_str());
    } else {
        text.Format(u"%d %s", v, c->texts[10].c_str());
    }
    return text;
}

ZXStringW OBUserInventory::GetRemainingTimeText(const SYSTEMTIME* now) const
{
    if (!ByCode(ItemCode()))
        return ZXStringW();
    const double s = SecondsTo(Expiry(), now);
    const double days = (s + 86400) / 86400;
    if (days >= 2)
        return Localize(u"%d일", static_cast<std::int32_t>(days));
    const double hours = s / 86400 * 24;
    if (hours >= 1)
        return Localize(u"%d시간", static_cast<std::int32_t>(hours));
    return Localize(u"1시간 미만");
}

// ---------------------------------------------------------------- on player

void OBUserPlayerInventory::Read(CInPacket& in) { in.ReadBytes(bytes, kSize); }

bool OBUserPlayerInventory::IsSame(const OBUserPlayerInventory& o) const
{
    return PlayerNumber() == o.PlayerNumber() && Word() == o.Word() && ItemCode() == o.ItemCode() &&
           Count() == o.Count();
}

bool OBUserPlayerInventory::IsUsable(const SYSTEMTIME* now) const
{
    const SItemCatalogueEntry* c = ByCode(ItemCode());
    return c && IsItemUsable(Count(), Expiry(), c->countBased, 1, NowOr(now));
}

bool IsPlayerItemValid(const OBUserPlayerInventory& item, const SYSTEMTIME* now) { return item.IsUsable(now); }

ZXStringW OBUserPlayerInventory::GetName() const { return TextOf(ByCode(ItemCode()), 0); }
ZXStringW OBUserPlayerInventory::GetIconName() const { return TextOf(ByCode(ItemCode()), 5); }
ZXStringW OBUserPlayerInventory::GetText(int index) const { return TextOf(ByCode(ItemCode()), index); }

std::int32_t OBUserPlayerInventory::GetEquipmentKind() const
{
    const SItemCatalogueEntry* c = ByCode(ItemCode());
    return c ? c->equipmentKind : 0;
}

std::int32_t OBUserPlayerInventory::GetRemainingValue(const SYSTEMTIME* now) const
{
    const SItemCatalogueEntry* c = ByCode(ItemCode());
    if (!c)
        return 0;
    return c->countBased ? Count() : WholeDays(SecondsTo(Expiry(), now), 86399);
}

ZXStringW OBUserPlayerInventory::GetAmountText(const SYSTEMTIME* now) const
{
    const SItemCatalogueEntry* c = ByCode(ItemCode());
    if (!c)
        return ZXStringW();
    const std::int32_t v = c->countBased ? Count() : WholeDays(SecondsTo(Expiry(), now), 86400);
    ZXStringW text;
    text.Format(u"%d %s", v, c->texts[10].c_str());
    return text;
}

ZXStringW OBUserPlayerInventory::GetRemainingTimeText(const SYSTEMTIME* now) const
{
    if (!ByCode(ItemCode()))
        return ZXStringW();
    const double s = SecondsTo(Expiry(), now);
    const double days = (s + 86400) / 86400;
    if (days >= 2)
        return Localize(u"%dD", static_cast<std::int32_t>(days));
    return Localize(u"%dH", static_cast<std::int32_t>(s / 86400 * 24));
}

// --------------------------------------------------------------- fellowship

bool OBFellowshipInventory::IsUsable(const SYSTEMTIME* now) const
{
    const SItemCatalogueEntry* c = ByCode(ItemCode());
    return c && IsItemUsable(Total() - Used(), Expiry(), c->periodValue > 0, 1, NowOr(now));
}

ZXStringW OBFellowshipInventory::GetRemainingTimeText(const SYSTEMTIME* now) const
{
    const SItemCatalogueEntry* c = ByCode(ItemCode());
    if (!c)
        return ZXStringW();
    const double seconds = SecondsTo(Expiry(), now);
    if (!c->countBased)
        return Localize(u"%d 일", static_cast<std::int32_t>(std::trunc((seconds + 86400) / 86400)));
    ZXStringW text;
    text.Format(u"%d %s", Total() - Used(), c->texts[10].c_str());
    if (c->durationHours >= 24)
        return text;
    const auto s = static_cast<std::int64_t>(std::trunc(seconds)) + 60;
    const std::int64_t hours = s / 3600;
    ZXStringW time;
    if (hours > 0) {
        ZXStringW part;
        part.Format(u"%d%s", static_cast<std::int32_t>(hours), c->hourUnit.c_str());
        time += part;
    }
    if (hours < c->durationHours) {
        const std::int64_t minutes = (s / 60) % 60;
        if (minutes > 0) {
            ZXStringW part;
            part.Format(u"%d%s", static_cast<std::int32_t>(minutes), u"분");
            time += part;
        }
    }
    if (!time.IsEmpty()) {
        text += u", ";
        text += time;
    }
    return text;
}

// -------------------------------------------------------------------- codes

bool IsItemCode4601Group(std::uint32_t code)
{
    return code >= 460110 && code <= 460160 && code % 10 == 0;
}

bool IsListedCodeInUse(const OBUserInventory& item)
{
    static constexpr std::uint32_t kCodes[] = {70000, 71000, 72000, 73000, 84000, 85000, 86000, 87000, 92000,
                                               93000, 94000, 95000, 95400, 70000302, 71000405, 99999376, 99999378};
    for (std::uint32_t c : kCodes)
        if (item.ItemCode() == c)
            return true;
    return false;
}
