// Quick equip of the user's accessories.
#include "client/data/managers/quickequip.h"

#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/core/app/timeutil.h"
#include "client/data/managers/instantteam.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/static/permanentdata.h"
#include "client/net/packet.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {

// Works out which accessories to take off and put on for the user's starters or one player, and
// writes the result as a request. A run goes in a fixed order: fill m_starting, Collect the free
// and worn items, SortBySlot them into one list per slot, Assign them, then Write. The steps share
// member state, so each relies on the one before. Worn items are listed for removal and also
// compete for a slot again, so a good one can be taken off and put back in the same request. The
// host supplies the squad, items, clock and messages.
IQuickEquipHost* g_host = nullptr;

// Until the client installs its host: no league context and no items, so
// every operation fails without sending.
struct SNoHost : IQuickEquipHost {
    ZList<OBUserPlayerInventory> none;
    const COBLeagueContext* LeagueContext() override { return nullptr; }
    bool HasOwnRecord() override { return false; }
    const ZList<OBUserPlayerInventory>& UserItems() override { return none; }
    bool CanWearAtLevel(const SItemCatalogueEntry&, int) override { return false; }
    void ShowMessage(const ZXStringW&) override {}
    SYSTEMTIME ServerNow() override { return SYSTEMTIME {}; }
};

// The order is the order in which each player's slots are filled. Every number here and in the
// sets must occur in kSlotNumbers, because Assign searches that table without an end check.
constexpr int kAllSlots[] = {1, 2, 4, 6, 8, 10, 11, 12, 13, 14};
// The popup's sets, by set number 0 to 3.
constexpr int kSet0[] = {1, 6, 10, 13, 14};
// The sets share slots 1, 10, 13 and 14 and differ in their pair slot: 6, 2, 4 or 8. Sets 2 and 3
// add slot 12 or 11.
constexpr int kSet1[] = {1, 2, 10, 13, 14};
constexpr int kSet2[] = {1, 4, 10, 12, 13, 14};
constexpr int kSet3[] = {1, 8, 10, 11, 13, 14};

// Slots that can take two items from the same list.
bool IsPairSlot(int slot) { return slot == 2 || slot == 4 || slot == 6 || slot == 8; }

ZXStringW Text(SLocalizedText& t) { return t.Get(); }

// Indexed by the enum below, so the two must stay in the same order.
SLocalizedText g_texts[] = {
    {u"주전 선수가 부족합니다."},
    {u"장착할 아이템이 없습니다."},
    {u"현재 레벨에서 장착할 수 없는 아이템입니다."},
    {u"아이템 장착에 실패하였습니다."},
    {u"장착할 아이템이 없습니다"},
    {u"장착 해제할 아이템이 없습니다"},
};
// Declared after the texts, so it is destroyed before them and can still reach them.
CLocalizedTextRelease const g_release(g_texts);
enum { kFewStarters, kNothingToEquip, kLevel, kFailed, kNothingToEquipNow, kNothingToRemove };

// Null without a catalogue as well as for an unknown code; callers treat both alike.
const SItemCatalogueEntry* Product(std::uint32_t code)
{
    IItemCatalogue* c = GetItemCatalogue();
    return c ? c->FindItemInfoByCode(code) : nullptr;
}
const SAccessoryCatalogueEntry* Accessory(std::uint32_t code)
{
    IItemCatalogue* c = GetItemCatalogue();
    return c ? c->FindAccessoryInfo(code) : nullptr;
}

// The remaining uses of a count-based product, else the whole days left.
std::int32_t RemainingValue(const OBUserPlayerInventory& item, const SYSTEMTIME& now)
{
    return item.GetRemainingValue(&now);
}

// Ascending by CompareAccessoryItems; equal items keep their order.
void SortItems(ZArray<OBUserPlayerInventory>& items, const SYSTEMTIME& now)
{
    std::vector<OBUserPlayerInventory> v(items.begin(), items.end());
    std::stable_sort(v.begin(), v.end(), [&now](const auto& a, const auto& b) {
        return CQuickEquip::CompareAccessoryItems(a, b, now);
    });
    for (int i = 0; i < items.GetCount(); ++i)
        items[i] = v[static_cast<size_t>(i)];
}

} // namespace

void CQuickEquip::SetHost(IQuickEquipHost* host) { g_host = host; }

IQuickEquipHost& CQuickEquip::Host() const
{
    static SNoHost none;
    // The object's own host wins over the shared one, and the empty host stands in when neither is
    // set, so callers need no null check.
    return m_host ? *m_host : g_host ? *g_host : none;
}

bool CQuickEquip::CompareAccessoryItems(const OBUserPlayerInventory& a, const OBUserPlayerInventory& b,
                                        const SYSTEMTIME& now)
{
    const SAccessoryCatalogueEntry* ra = Accessory(a.ItemCode());
    const SAccessoryCatalogueEntry* rb = Accessory(b.ItemCode());
    if (!ra || !rb)
        return ra && !rb; // a missing record sorts after
    // Here the higher code is the better item; otherwise the higher sum of bonuses is. With sums
    // 10 and 12 the 12 sorts last, and Assign takes from the end.
    if (ra->firstValue == kCodeOrderValue) {
        if (a.ItemCode() != b.ItemCode())
            return a.ItemCode() < b.ItemCode();
    } else {
        std::int64_t sa = 0, sb = 0;
        for (int i = 0; i < SAccessoryCatalogueEntry::kStats; ++i) {
            sa += ra->bonus[i];
            sb += rb->bonus[i];
        }
        if (sa != sb)
            return sa < sb;
    }
    // More left sorts first, so of two equal items with 30 and 5 days left the one with 5 is at
    // the end and gets used first.
    return RemainingValue(a, now) > RemainingValue(b, now);
}

bool CQuickEquip::IsInUserSquad(std::uint32_t playerId) const
{
    const COBLeagueContext* league = Host().LeagueContext();
    return league && league->FindPlayer(playerId);
}

// The position in kSlotNumbers, which is also the index into m_slotItems; -1 for an unknown
// product or one whose kind has no slot.
int CQuickEquip::SlotIndex(const OBUserPlayerInventory& item) const
{
    const SItemCatalogueEntry* p = Product(item.ItemCode());
    if (!p)
        return -1;
    for (int i = 0; i < kSlots; ++i)
        if (kSlotNumbers[i] == p->equipmentKind)
            return i;
    return -1;
}

bool CQuickEquip::BuildStartingList()
{
    m_starting.RemoveAll();
    IQuickEquipHost& h = Host();
    const COBLeagueContext* league = h.LeagueContext();
    if (!league || !h.HasOwnRecord())
        return false;
    // A temporary team, filled from the league squad, lets ArrangeSquad work out the order; its
    // first kStarters ids are the starters. Only set 0 decides who is locked out.
    INSTANTTEAM team;
    team.TacticSets[0] = league->m_tactics[0];
    for (const OBMMPlayer& p : league->m_squad) {
        if (p.positions[0] == ePOS_LOCK)
            continue;
        INSTANTPLAYER ip;
        ip.PlayerId = p.playerId;
        for (int s = 0; s < INSTANTTEAM::kSets; ++s)
            ip.PositionCodes[s] = static_cast<std::int16_t>(p.positions[s]);
        team.Players.SetAt(static_cast<std::int32_t>(p.playerId), new ZRefCountedDummy<INSTANTPLAYER>(ip));
    }
    team.ArrangeSquad(true, 0, h.Data());
    if (team.Order.GetCount() < kStarters) {
        h.ShowMessage(Text(g_texts[kFewStarters]));
        return false;
    }
    for (int i = 0; i < kStarters; ++i)
        m_starting.AddTail(team.Order[i]);
    return true;
}

bool CQuickEquip::Collect(bool equip)
{
    IQuickEquipHost& h = Host();
    m_candidates.RemoveAll();
    m_removals.RemoveAll();
    // Read once per run, so the expiry test and all later sorting compare against the same moment.
    m_now = h.ServerNow();
    std::map<std::uint32_t, int> perCode;
    for (const OBUserPlayerInventory& item : h.UserItems()) {
        const std::uint32_t code = item.ItemCode();
        const SItemCatalogueEntry* product = Product(code);
        if (!product || !Accessory(code))
            continue;
        const std::uint32_t owner = item.PlayerNumber();
        // Items on a player outside the league squad are left alone, neither offered nor removed.
        if (owner != 0 && !IsInUserSquad(owner))
            continue;
        if (!product->countBased && SystemTimeDiffSeconds(item.Expiry(), m_now) < kMinSecondsLeft)
            continue;
        if (product->countBased && item.Count() <= 0)
            continue;
        if (owner == 0) {
            // The limit counts free copies of a code in the order the host lists them, before any
            // sorting; worn copies do not use it up.
            if (equip && perCode[code] < kCopiesPerCode) {
                ++perCode[code];
                m_candidates.Add(item);
            }
        } else if (m_starting.Find(static_cast<long>(owner))) {
            m_removals.Add(item);
        }
    }
    // When unequipping, the removals are all that is needed, and Unequip reports an empty list.
    if (!equip)
        return true;
    // With nothing free there is nothing new to put on, so the run stops even if the starters wear
    // items.
    if (m_candidates.GetCount() == 0) {
        h.ShowMessage(Text(g_texts[kNothingToEquip]));
        return false;
    }
    SortItems(m_candidates, m_now);
    return SortBySlot();
}

bool CQuickEquip::CollectForSquad(bool equip) { return BuildStartingList() && Collect(equip); }

bool CQuickEquip::CollectForPlayer(long playerId, bool equip)
{
    m_starting.RemoveAll();
    m_starting.AddTail(playerId);
    return Collect(equip);
}

bool CQuickEquip::SortBySlot()
{
    IQuickEquipHost& h = Host();
    for (auto& a : m_slotItems)
        a.RemoveAll();
    const COBLeagueContext* league = h.LeagueContext();
    if (!league) {
        h.ShowMessage(Text(g_texts[kLevel]));
        return false;
    }
    // The manager level comes from the team's experience; with no data at all it is 0.
    const COBPermanentData* data = h.Data() ? h.Data() : COBPermanentData::Published();
    const int level =
        data ? data->GetManagerLevel(static_cast<std::int32_t>(league->m_teamBlock.U32(COBLeagueContext::kExperienceAt))) : 0;
    for (int i = m_candidates.GetCount() - 1; i >= 0; --i) {
        const OBUserPlayerInventory& item = m_candidates[i];
        const SItemCatalogueEntry* product = Product(item.ItemCode());
        if (!product) {
            h.ShowMessage(Text(g_texts[kFailed]));
            return false;
        }
        // Only free items are tested for level; worn ones join below without this check.
        if (!h.CanWearAtLevel(*product, level) || item.ItemCode() == kNeverWorn)
            continue;
        const int slot = SlotIndex(item);
        if (slot >= 0)
            m_slotItems[slot].Add(item);
    }
    // Items already worn compete with the free ones.
    for (int i = m_removals.GetCount() - 1; i >= 0; --i) {
        const int slot = SlotIndex(m_removals[i]);
        if (slot >= 0)
            m_slotItems[slot].Add(m_removals[i]);
    }
    for (auto& a : m_slotItems)
        SortItems(a, m_now);
    return true;
}

bool CQuickEquip::Assign(const int* slots, int count)
{
    m_results.RemoveAll();
    const COBLeagueContext* league = Host().LeagueContext();
    // Players share the slot lists, and each item taken is gone for the rest, so those earlier in
    // m_starting get the better ones.
    for (long id : m_starting) {
        LogInfo("PlayerID : [%d]", static_cast<int>(id));
        const OBMMPlayer* player = league ? league->FindPlayer(static_cast<std::uint32_t>(id)) : nullptr;
        if (!player)
            return false;
        for (int k = 0; k < count; ++k) {
            const int slot = slots[k];
            // The keeper slot is skipped for anyone whose position in set 0 is not code 0.
            if (slot == kKeeperSlot && player->positions[0] != 0)
                continue;
            int index = 0;
            while (kSlotNumbers[index] != slot)
                ++index;
            ZArray<OBUserPlayerInventory>& items = m_slotItems[index];
            // The result is recorded before RemoveAt, since the reference points into the list
            // that is about to change.
            auto take = [&](int at) {
                const OBUserPlayerInventory& item = items[at];
                m_results.Add(SAssignment {item.Word(), static_cast<std::uint32_t>(id), item.ItemCode()});
                LogInfo("pos%d : itemcode [%u]", slot, item.Word());
                items.RemoveAt(at);
            };
            if (items.GetCount() == 0)
                continue;
            // The flag is read before the item is taken, because afterwards the end of the list is
            // a different item.
            const SAccessoryCatalogueEntry* first = Accessory(items[items.GetCount() - 1].ItemCode());
            const bool firstRaises = first && first->raise;
            take(items.GetCount() - 1);
            if (!IsPairSlot(slot) || items.GetCount() == 0)
                continue;
            const SAccessoryCatalogueEntry* next = Accessory(items[items.GetCount() - 1].ItemCode());
            if (!(firstRaises && next && next->raise)) {
                take(items.GetCount() - 1);
                continue;
            }
            // Two raising items do not go together: the best one without
            // the flag, or none.
            for (int at = items.GetCount() - 1; at >= 0; --at) {
                const SAccessoryCatalogueEntry* r = Accessory(items[at].ItemCode());
                if (!(r && r->raise)) {
                    take(at);
                    break;
                }
            }
        }
    }
    return true;
}

int CQuickEquip::Write(CSendPacket& out, bool withResults) const
{
    // All owners are checked before the first write, so a refusal leaves the packet as it was.
    for (int i = m_removals.GetCount() - 1; i >= 0; --i)
        if (!IsInUserSquad(m_removals[i].PlayerNumber()))
            return 0;
    if (withResults)
        for (int i = m_results.GetCount() - 1; i >= 0; --i)
            if (!IsInUserSquad(m_results[i].playerId))
                return 0;
    out.WriteU32(static_cast<std::uint32_t>(m_removals.GetCount()));
    for (int i = m_removals.GetCount() - 1; i >= 0; --i) {
        const OBUserPlayerInventory& r = m_removals[i];
        out.WriteU32(r.Word());
        out.WriteU32(r.PlayerNumber());
        out.WriteU32(r.ItemCode());
    }
    // The second count is written even when unequipping, as 0. Each entry is three u32 values, so
    // 2 removals and 3 results take 4 + 24 + 4 + 36 = 68 bytes.
    out.WriteU32(withResults ? static_cast<std::uint32_t>(m_results.GetCount()) : 0);
    if (withResults)
        for (int i = m_results.GetCount() - 1; i >= 0; --i) {
            out.WriteU32(m_results[i].itemId);
            out.WriteU32(m_results[i].playerId);
            out.WriteU32(m_results[i].itemCode);
        }
    return 1;
}

int CQuickEquip::Equip(const int* slots, int count)
{
    if (!Assign(slots, count))
        return 0;
    // Removals alone are enough to go on: worn items may come off with nothing put in their place.
    if (m_removals.GetCount() == 0 && m_results.GetCount() == 0) {
        Host().ShowMessage(Text(g_texts[kNothingToEquipNow]));
        return 0;
    }
    return 1;
}

int CQuickEquip::EquipSquad(CSendPacket& out)
{
    m_results.RemoveAll();
    // The order matters: Equip draws on the slot lists that the collecting step fills, and is not
    // reached if that fails.
    if (!CollectForSquad(true) || !Equip(kAllSlots, kSlots))
        return 0;
    return Write(out, true);
}

int CQuickEquip::EquipPlayer(long playerId, CSendPacket& out)
{
    m_results.RemoveAll();
    // With one player in m_starting, only that player's worn items are listed for removal.
    if (!CollectForPlayer(playerId, true) || !Equip(kAllSlots, kSlots))
        return 0;
    return Write(out, true);
}

int CQuickEquip::EquipPlayerSet(long playerId, int set, CSendPacket& out)
{
    m_results.RemoveAll();
    const int* slots = nullptr;
    int count = 0;
    switch (set) {
    case 0:
        slots = kSet0, count = static_cast<int>(std::size(kSet0));
        break;
    case 1:
        slots = kSet1, count = static_cast<int>(std::size(kSet1));
        break;
    case 2:
        slots = kSet2, count = static_cast<int>(std::size(kSet2));
        break;
    case 3:
        slots = kSet3, count = static_cast<int>(std::size(kSet3));
        break;
    default:
        // An unknown set number ends here, before anything is collected or a message shown.
        return 0;
    }
    // Collecting covers everything the player wears, not just the set's slots. With set 0, an item
    // worn in slot 2 is removed and not put back.
    if (!CollectForPlayer(playerId, true) || !Equip(slots, count))
        return 0;
    return Write(out, true);
}

int CQuickEquip::Unequip(bool squad)
{
    m_results.RemoveAll();
    // The squad is collected here; for a single player UnequipPlayer has already done it, and
    // collecting again would replace that list.
    if (squad) {
        if (!CollectForSquad(false))
            return 0;
        LogInfo("m_aResultPlayerItems Count : [%d]", m_removals.GetCount());
    }
    if (m_removals.GetCount() == 0) {
        Host().ShowMessage(Text(g_texts[kNothingToRemove]));
        return 0;
    }
    return 1;
}

int CQuickEquip::UnequipSquad(CSendPacket& out) { return Unequip(true) ? Write(out, false) : 0; }

int CQuickEquip::UnequipPlayer(long playerId, CSendPacket& out)
{
    // Must run before Unequip(false), which only looks at the removals found here.
    if (!CollectForPlayer(playerId, false))
        return 0;
    LogInfo("PlayerID : [%d]", static_cast<int>(playerId));
    return Unequip(false) ? Write(out, false) : 0;
}
