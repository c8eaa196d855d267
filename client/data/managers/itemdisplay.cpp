// The owned items as the item screens read them: CUserItemPool's three
// display lists, the record updates that note which items just ran out,
// the repurchase offer for those, the walks and the term alarm's list.
#include "client/data/managers/itempools.h"
#include "client/core/app/log.h"

#include "client/core/app/localizedtext.h"
#include "client/core/app/timeutil.h"
#include "client/data/managers/fellowshipclient.h"
#include "client/data/static/permanentdata.h"
#include "platform/base/clocks.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Neither hook is owned here. Whoever sets one must reset it to null before it goes away, because
// Update and RefillMainBarItemList would go on calling it. Null simply means no offer and no
// refill.
IRepurchaseHost* g_repurchaseHost = nullptr;
void (*g_itemListRefill)() = nullptr;

// Twice-offered codes: the item that runs out is offered as its successor.
constexpr std::uint32_t kOfferedAs[][2] = {{440100, 440300}};

// Term items the alarm leaves out.
constexpr std::uint32_t kNoAlarmCodes[] = {411200, 411300, 411340, 411400, 411600, 411700,
                                           411740, 411800, 412100, 412200, 412240, 412300};

bool IsTermTableItem(std::uint32_t code)
{
    // Never loads the tables for this: without them nothing is a term item.
    const COBPermanentData* data = COBPermanentData::Published();
    return data && data->FindUniformCardTerm(static_cast<std::int32_t>(code)) != nullptr;
}

// SystemTimeToFileTime refuses impossible dates, so an all-zero SYSTEMTIME, whose month is 0,
// gives false.
bool RealDate(const SYSTEMTIME& t)
{
    FILETIME f {};
    return SystemTimeToFileTime(&t, &f) != 0;
}

SYSTEMTIME LocalNow()
{
    SYSTEMTIME t {};
    GetLocalTime(&t);
    return t;
}

bool Passes(const OBDPItem& item, std::uint32_t category, const SYSTEMTIME& now)
{
    if (!item.IsUsable(&now) || item.IsNewArrivalAt(now))
        return false;
    if (category == 0)
        return true;
    // The category number is searched for as text inside the item's category text, so category 1
    // also passes items whose text is "11" or "21".
    const std::u16string text = ToU16String(item.GetCategoryText());
    return text.find(ToU16String(ZXStringW::Formatted(u"%u", category))) != std::u16string::npos;
}

// Any list steps a node of any other (a step reads only the node).
OBDPItem* NextPassing(const ZList<OBDPItem>& list, OBDPItem*& pos, std::uint32_t category, const SYSTEMTIME* now)
{
    // Without a given time the clock is read again at every step, so a walk that must judge all
    // rows at one moment has to pass its own now.
    const SYSTEMTIME t = now ? *now : LocalNow();
    while (pos) {
        OBDPItem* cur = pos;
        // The position moves on before the row is tested, so on return it already stands behind
        // the returned row, and null marks the end.
        list.GetNext(pos);
        if (Passes(*cur, category, t))
            return cur;
    }
    return nullptr;
}

OBDPItem* FirstPassing(const ZList<OBDPItem>& list, std::uint32_t category, const SYSTEMTIME* now)
{
    // The result is a start position, not a consumed row: the next step from it returns that same
    // row. With rows A (unusable), B and C this gives B, and the steps then return B, C and null.
    OBDPItem* pos = list.GetHeadPosition();
    return NextPassing(list, pos, category, now);
}

} // namespace

void SetRepurchaseHost(IRepurchaseHost* host) { g_repurchaseHost = host; }
IRepurchaseHost* GetRepurchaseHost() { return g_repurchaseHost; }
void SetItemListRefill(void (*refill)()) { g_itemListRefill = refill; }
void RefillMainBarItemList()
{
    if (g_itemListRefill)
        g_itemListRefill();
}

void CUserItemPool::Update(int sharedOnly)
{
    // The lists are rebuilt from nothing, so a position from a walk must not be kept across an
    // Update.
    allItems.RemoveAll();
    unboundItems.RemoveAll();
    wornItems.RemoveAll();
    const auto both = [this](const OBDPItem& row) {
        allItems.AddTail(row);
        unboundItems.AddTail(row);
    };
    const auto heldAndInUse = [&](const CItemPool& pool) {
        for (const OBUserInventory& e : pool.Inventories())
            both(OBDPItem(e));
        for (const OBUserItem& e : pool.Items())
            both(OBDPItem(e));
    };
    // Shared rows come first in both lists. With sharedOnly set the own pool, the worn rows and
    // the repurchase offer are all left out.
    heldAndInUse(shared);
    if (sharedOnly)
        return;
    heldAndInUse(own);
    const Fellowship::Member& me = CFellowshipClient::GetInstance()->GetMember();
    // A fellowship record is listed only for a member who passes IsManager, and only if its team
    // id, at offset 8, is the member's own. The others stay stored.
    if (me.IsManager())
        for (const OBFellowshipInventory& e : own.FellowshipInventories())
            if (e.Get<std::uint32_t>(8) == me.memberId)
                both(OBDPItem(e));
    // Player records never enter unboundItems. One with player number 0 is on nobody and shows in
    // allItems alone; the rest also go to wornItems.
    for (const OBUserPlayerInventory& e : own.PlayerInventories()) {
        const OBDPItem row(e);
        allItems.AddTail(row);
        if (e.PlayerNumber() != 0)
            wornItems.AddTail(row);
    }
    IRepurchaseHost* host = g_repurchaseHost;
    if (!host)
        return;
    // On true the host has taken the callback to run later, so the pool must still exist then; on
    // false the notice is tried at once.
    if (!host->DeferBehindMessageBox([this] { ShowExpiryNotice(); }))
        ShowExpiryNotice();
}

void CUserItemPool::ShowExpiryNotice()
{
    IRepurchaseHost* host = g_repurchaseHost;
    if (!host || !host->FullScreenShown())
        return;
    static SLocalizedText texts[] = {
        {u"다음 아이템의 사용기간이 지났습니다.\n 재구매 하시려면 구매 버튼을 눌러주세요."}, {u"취소"}};
    static CLocalizedTextRelease const release(texts);
    // At most one code is offered per call. A code whose offer is not sold keeps its flag and is
    // tried again by a later Update.
    for (auto& [code, flag] : expiredCodes) {
        if (!flag)
            continue;
        auto offer = static_cast<std::uint32_t>(code);
        for (const auto& pair : kOfferedAs)
            if (offer == pair[0])
                offer = pair[1];
        if (!host->IsItemSold(offer))
            continue;
        // The flag is cleared under the code that ran out, not the one offered, and before the
        // host is called, so an Update started from the offer would not repeat it.
        flag = 0;
        host->OfferRepurchase(offer, texts[0].GetText(), texts[1].GetText());
        return;
    }
}

void CUserItemPool::ApplyInventory(const OBUserInventory& entry)
{
    const SItemCatalogueEntry* product = CatalogueEntryOfCode(entry.ItemCode());
    if (!product)
        return;
    // The old count has to be read before AddInventory overwrites the record. Only a fall from
    // above zero to zero or less is noted: 1 to 0 counts, 0 to 0 and 2 to 1 do not.
    if (product->expiryNotice) {
        const OBUserInventory* held = FindItem(entry.ItemCode());
        if (held && held->Count() > 0 && entry.Count() <= 0)
            expiredCodes[static_cast<std::int32_t>(entry.ItemCode())] = 1;
    }
    (product->type == kSharedType ? static_cast<CItemPool&>(shared) : own).AddInventory(entry);
    Update(0);
}

void CUserItemPool::ApplyPlayerInventory(const OBUserPlayerInventory& entry)
{
    const SItemCatalogueEntry* product = CatalogueEntryOfCode(entry.ItemCode());
    if (!product)
        return;
    // This points at the stored record, which SetPlayerInventory may overwrite or remove, so every
    // comparison with the old state comes before that call.
    const OBUserPlayerInventory* held = own.PlayerInventories().FindIf([&](const OBUserPlayerInventory& e) {
        return e.Get<std::uint32_t>(0) == entry.Get<std::uint32_t>(0) && e.ItemCode() == entry.ItemCode();
    });
    if (product->expiryNotice && held && held->Count() > 0 && entry.Count() <= 0) {
        expiredCodes[static_cast<std::int32_t>(entry.ItemCode())] = 1;
        playerItemExpired = 1;
    }
    // An accessory the pool did not hold has arrived.
    if (!held && entry.Count() > 0 && product->equipmentKind >= 1 && product->equipmentKind <= kAccessoryKinds)
        newEquipment = 1;
    own.SetPlayerInventory(entry);
    Update(0);
}

void CUserItemPool::ApplyFellowshipInventory(const OBFellowshipInventory& entry)
{
    const SItemCatalogueEntry* product = CatalogueEntryOfCode(entry.ItemCode());
    if (!product)
        return;
    if (product->expiryNotice) {
        const auto code = static_cast<std::uint32_t>(product->itemCode);
        // The earlier count comes from the in-use record of the same code, not from the fellowship
        // records; what is left now is total minus used, so 5 with 5 used has run out.
        const OBUserInventory* held = FindItem(code);
        if (held && held->Count() > 0 && entry.Total() - entry.Used() <= 0)
            expiredCodes[static_cast<std::int32_t>(code)] = 1;
    }
    own.SetFellowshipInventory(entry);
    Update(0);
}

// Only the stored records change here and in UnbindPlayerItems; the display lists follow at the
// next Update.
void CUserItemPool::RemovePlayerItems(std::uint32_t player) { own.RemovePlayerInventories(player); }

void CUserItemPool::UnbindPlayerItems(std::uint32_t player) { own.UnbindPlayerInventories(player); }

void CUserItemPool::CheckFellowshipInventory()
{
    const std::uint32_t team = CFellowshipClient::GetInstance()->GetMember().memberId;
    // One record of another team is enough for a rebuild, which drops it from the lists but not
    // from the pool. The refill comes after Update so that it can read the new lists.
    for (const OBFellowshipInventory& e : own.FellowshipInventories())
        if (e.Get<std::uint32_t>(8) != team) {
            Update(0);
            RefillMainBarItemList();
            return;
        }
}

bool CUserItemPool::PlayerHasItem(std::uint32_t player, std::uint32_t code) const
{
    // Any stored record counts, whatever its remaining count or expiry.
    return own.FindPlayerInventory(player, code) != nullptr;
}

bool CUserItemPool::PlayerWearsKind(std::uint32_t player, std::int32_t kind) const
{
    return own.HasPlayerInventoryIf(
        [&](const OBUserPlayerInventory& e) { return e.PlayerNumber() == player && e.GetEquipmentKind() == kind; });
}

OBDPItem* CUserItemPool::FirstItem(std::uint32_t category, const SYSTEMTIME* now) const
{
    return FirstPassing(allItems, category, now);
}

OBDPItem* CUserItemPool::NextItem(OBDPItem*& pos, std::uint32_t category, const SYSTEMTIME* now) const
{
    return NextPassing(allItems, pos, category, now);
}

OBDPItem* CUserItemPool::GetFirstUnboundPosition(const SYSTEMTIME* now) const
{
    return FirstPassing(unboundItems, 0, now);
}

OBDPItem* CUserItemPool::GetFirstItemPosition(const SYSTEMTIME* now) const { return FirstPassing(wornItems, 0, now); }

OBDPItem* CUserItemPool::GetNextItem(OBDPItem*& pos, const SYSTEMTIME* now) const { return NextPassing(allItems, pos, 0, now); }

bool CUserItemPool::GetExpiringItems(std::vector<OBUserInventory>& out, const SYSTEMTIME* now,
                                     bool (*isTermItem)(std::uint32_t))
{
    if (!termAlarmPending)
        return false;
    // The request is used up here, whatever the result. Until it is set again, further calls
    // return false and leave out as it was.
    termAlarmPending = 0;
    out.clear();
    if (!isTermItem)
        isTermItem = IsTermTableItem;
    const SYSTEMTIME t = NowOr(now);
    const bool clockSet = RealDate(t);
    std::vector<std::pair<std::int64_t, OBUserInventory>> listed;
    bool alarm = false;
    for (const OBUserInventory& e : own.Inventories()) {
        const std::uint32_t code = e.ItemCode();
        if (!CatalogueEntryOfCode(code) || e.Count() <= 0 || !isTermItem(code) ||
            std::find(std::begin(kNoAlarmCodes), std::end(kNoAlarmCodes), code) != std::end(kNoAlarmCodes))
            continue;
        // A date that is no date counts as unset: never listed.
        if (!clockSet || !RealDate(e.Expiry()))
            continue;
        // The added day makes a started day count as a whole one: 2.5 days left gives 3, while an
        // item that expired 11 hours ago gives 13 hours and so 0 days.
        const auto seconds = static_cast<std::int64_t>(std::trunc(SystemTimeDiffSeconds(e.Expiry(), t) + 86400));
        const std::int64_t days = seconds / 86400;
        if (days >= 1 && days <= kAlarmDays)
            alarm = true;
        if (days > 0)
            listed.emplace_back(days, e);
    }
    LogInfo("[CUserItemPool] term items checked: %zu in use, %zu with days left, alarm %d", static_cast<std::size_t>(own.Inventories().GetCount()),
            listed.size(), alarm ? 1 : 0);
    // Sorted by days left only when there is an alarm; otherwise out keeps the pool's order. It is
    // filled in both cases, so false does not mean an empty list.
    if (alarm)
        std::stable_sort(listed.begin(), listed.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& l : listed)
        out.push_back(l.second);
    return alarm;
}
