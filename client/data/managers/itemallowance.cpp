// How many units of an item the user can use now: the PC-room and premium
// daily allowances on top of the units owned.
#include "client/data/managers/itempools.h"

#include "client/core/app/nation.h"
#include "client/data/managers/itemcodes.h"
#include "client/data/managers/session.h"
#include "client/data/static/itemlimits.h"

#include <algorithm>

namespace {

SItemAllowanceFacts (*g_source)(std::uint32_t) = nullptr;

constexpr std::uint32_t kRecoveryA = 610200, kRecoveryB = 610500;

int PCRoomAllowance(std::uint32_t code, const SItemAllowanceFacts& f)
{
    const int limit = GetPCRoomItemLimit(static_cast<int>(code));
    return limit > 0 && f.pcRoomQualifies && f.pcRoomUsed < limit ? limit - f.pcRoomUsed : 0;
}

int PremiumAllowance(std::uint32_t code, const SItemAllowanceFacts& f)
{
    if (!CatalogueEntryOfCode(code))
        return 0;
    const bool premium = f.premiumDays > 0 || f.membership;
    const int gradeLimit = GetItemFreeAllowance(static_cast<int>(code), f.premiumGrade);
    const int itemLimit = code == kRecoveryA ? 5 : CMyInfo::GetItemFixedCount(code);
    bool below = false;
    if (f.membership)
        below = f.premiumItemUses < itemLimit;
    else if (f.premiumDays > 0)
        below = f.itemCounter < gradeLimit;
    if (!premium || !below)
        return 0;
    const int nation = GetNationCode();
    // A membership holder is tested against the premium digits but paid out
    // from the grade's counter, which can lie past the grade's limit: never
    // below 0, so that it cannot eat into the units owned.
    if (nation == 0 && IsMainBarUsableItem(code))
        return std::max(0, gradeLimit - f.itemCounter);
    if (nation == 3 && IsRecoveryItem(code) && (code == kRecoveryA || code == kRecoveryB))
        return std::max(0, itemLimit - f.premiumItemUses);
    return 0;
}

} // namespace

void SetItemAllowanceSource(SItemAllowanceFacts (*source)(std::uint32_t code)) { g_source = source; }

SItemAllowanceFacts ItemAllowanceFactsOf(std::uint32_t code) { return g_source ? g_source(code) : SItemAllowanceFacts {}; }

int CUserItemPool::GetUsableCountFrom(std::uint32_t code, int source) const
{
    if (source == 2) {
        const OBUserInventory* owned = FindItem(code);
        return owned ? std::max(0, owned->Count()) : 0;
    }
    if (source != 0 && source != 1)
        return 0;
    const SItemAllowanceFacts f = ItemAllowanceFactsOf(code);
    return source == 0 ? PCRoomAllowance(code, f) : PremiumAllowance(code, f);
}

int CUserItemPool::GetUsableCount(std::uint32_t code) const
{
    return GetUsableCountFrom(code, 2) + GetUsableCountFrom(code, 1) + GetUsableCountFrom(code, 0);
}
