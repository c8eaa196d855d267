// The equipment popup, its selected-player pane and position list, the
// accessory item control and what the accessory panes read of the client.
#include "client/screens/team/accessorymanage.h"

#include "client/screens/team/accessorykind.h"
#include "client/screens/team/accessoryplayers.h"
#include "client/screens/team/formationmain.h"
#include "client/screens/team/parts/formationtext.h"
#include "client/screens/team/parts/tmtext.h"

#include "client/core/app/clientapp.h"
#include "client/core/app/log.h"
#include "client/data/managers/instantteam.h"
#include "client/data/managers/itemcodes.h"
#include "client/data/managers/itempools.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/leaguesource.h"
#include "client/data/managers/names.h"
#include "client/data/managers/promotions.h"
#include "client/data/managers/quickequip.h"
#include "client/data/managers/session.h"
#include "client/data/managers/shop.h"
#include "client/net/packet.h"
#include "client/screens/shop/honorshop.h"
#include "client/screens/shop/myitems.h"
#include "client/screens/shop/shopscreen.h"
#include "client/ui/common/inputscript.h"
#include "client/ui/common/itemuse.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/common/panesearch.h"
#include "client/ui/common/screens.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/player3dctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/paneman.h"

#include <algorithm>

// Supplies the accessory panes with client data and runs the popup that dresses a selected player.
// Data comes through AccessoryWorld, a shared set of callables whose empty members are filled from
// the session's managers. CAccessoryPositions works out what stands at each position from worn
// entries, try-ons and placeholders; the list shows the result and the figure is built from it.
// Equipping and unequipping just send a request: the display changes when a later item pool
// message reaches CAccessoryManage::OnPacket, which reads the pool again.
char16_t const* const kAccessoryIconNames[15] = {
    u"",         u"i_headband",   u"i_wrist",          u"i_wrist",           u"i_bracelet",
    u"i_bracelet", u"i_fingertape", u"i_fingertape",   u"i_knee",            u"i_knee",
    u"i_ankle",  u"i_goalceremony", u"i_goggle",       u"i_personaltrainer", u"i_shoes"};

namespace {

using formation_ui::SetText;
using formation_ui::ShowChild;

template <class T>
CPane* NewAccPane()
{
    return new T();
}

// Has to pass before a position is used as an array index, since child ids and the results of
// AccessoryFirstSlot are not checked elsewhere.
bool InRange(int position) { return position >= 0 && position < kAccessorySlots; }

// Gives the entry the pool state, which marks an item as owned rather than a product. An owner of
// 0 means that no player wears it.
SAccessoryItem FromEntry(OBUserPlayerInventory const& e)
{
    return {e.ItemCode(), e.Word(), e.PlayerNumber(), kAccessoryPoolState, e.IsUsable()};
}

// The process's quick equip reads the session's managers.
class CSessionQuickEquipHost : public IQuickEquipHost {
public:
    // The member keeps the context alive behind the raw pointer, which is therefore good until the
    // next call replaces it.
    const COBLeagueContext* LeagueContext() override
    {
        m_league = GetMyLeagueContext();
        return m_league.get();
    }
    bool HasOwnRecord() override { return GetMyLeagueContext() != nullptr; }
    const ZList<OBUserPlayerInventory>& UserItems() override
    {
        return CUserItemPool::GetInstance()->own.PlayerInventories();
    }
    // An unknown product or a level of 0 does not restrict anything. Otherwise the product's two
    // bounds go through the same test as the badges in ShowItem.
    bool CanWearAtLevel(const SItemCatalogueEntry& product, int level) override
    {
        const OBItemInfo* info = CShop::GetInstance()->FindItemInfoByCode(product.itemCode);
        if (!info || level == 0)
            return true;
        const std::uint32_t range[2] = {info->BlockU32(198), info->BlockU32(202)};
        return !PAccessorlistItem::OutsideLevels(range, level);
    }
    void ShowMessage(const ZXStringW& text) override { ShowMessageBox(ToU16String(text), 1); }
    SYSTEMTIME ServerNow() override { return NowOr(nullptr); }

private:
    std::shared_ptr<COBLeagueContext> m_league;
};

// Builds the squad the popup lists, or null without a league. Locked players are taken out of both
// Players and Order before ArrangeSquad runs, so that the arrangement does not count them.
ZRef<INSTANTTEAM> SessionSquad()
{
    std::shared_ptr<COBLeagueContext> league = GetMyLeagueContext();
    if (!league)
        return nullptr;
    ZRef<INSTANTTEAM> team = BuildFormationTeam(*league);
    team->TeamId = static_cast<std::uint32_t>(league->GetTeamId());
    // Stored players take no part.
    std::vector<std::int32_t> locked;
    // The keys are gathered first because removing entries while iterating over Players would
    // disturb the loop.
    for (auto const& e : team->Players)
        if (e.value && e.value->value.PositionCodes[0] == kLineupLocked)
            locked.push_back(e.key);
    for (std::int32_t id : locked) {
        team->Players.RemoveKey(id);
        // Runs backwards, since RemoveAt shifts the later entries down and a forward loop would
        // skip the one after each removal.
        for (int i = team->Order.GetCount() - 1; i >= 0; --i)
            if (team->Order[i] == id)
                team->Order.RemoveAt(i);
    }
    team->ArrangeSquad(true, 0);
    return team;
}

// Writes the request for one quick equip action into out. The line argument matters for
// kQuickPlayerLine alone, and an unknown action returns 0 with out untouched.
int SessionQuickEquip(int what, std::uint32_t player, int line, CSendPacket& out)
{
    static CSessionQuickEquipHost host;
    CQuickEquip equip(&host);
    switch (what) {
    case kQuickSquadEquip: return equip.EquipSquad(out);
    case kQuickSquadUnequip: return equip.UnequipSquad(out);
    case kQuickPlayerEquip: return equip.EquipPlayer(static_cast<long>(player), out);
    case kQuickPlayerLine: return equip.EquipPlayerSet(static_cast<long>(player), line, out);
    case kQuickPlayerUnequip: return equip.UnequipPlayer(static_cast<long>(player), out);
    default: return 0;
    }
}

// Sets just the members that are still empty, so a callable put in by someone else stays in force.
// It runs on each AccessoryWorld call and must therefore be cheap to repeat.
void FillDefaults(SAccessoryWorld& w)
{
    if (!w.lookup)
        w.lookup = ShopAccessorySlotLookup();
    if (!w.codesOfKind)
        w.codesOfKind = [](int kind) {
            std::vector<std::uint32_t> out;
            CShop const& shop = *CShop::GetInstance();
            for (auto const& e : shop.m_accessories) {
                const std::uint32_t code = e.value.itemCode;
                SAccessoryInfo const* info = FindShopAccessory(shop, code);
                if (info && info->kind == kind)
                    out.push_back(code);
            }
            // Sorting makes the order of the kind pane independent of how the shop's map is laid
            // out.
            std::sort(out.begin(), out.end());
            return out;
        };
    if (!w.playerItems)
        w.playerItems = [] {
            // The entries are copied out, so a caller can go on using them after the pool has
            // changed.
            ZList<OBUserPlayerInventory> const& list = CUserItemPool::GetInstance()->own.PlayerInventories();
            std::vector<OBUserPlayerInventory> out;
            for (OBUserPlayerInventory const& e : list)
                out.push_back(e);
            return out;
        };
    if (!w.tell)
        w.tell = [](std::u16string const& text) { ShowMessageBox(text, 1); };
    if (!w.promotion)
        w.promotion = [] { return IsStrelaShopActive(GetPromotionEventMap()); };
    if (!w.managerLevel)
        w.managerLevel = [] { return static_cast<int>(GetMyManagerLevel()); };
    if (!w.buy)
        w.buy = [](std::uint32_t code) { BuyShopItem(code, 1, 0); };
    if (!w.squad)
        w.squad = &SessionSquad;
    if (!w.quickEquip)
        w.quickEquip = &SessionQuickEquip;
    if (!w.inPCRoom)
        w.inPCRoom = [] {
            CClientApp const* app = GetClientApp();
            return app && app->IsPCRoom();
        };
    if (!w.premiumMember)
        w.premiumMember = [] {
            // A positive premium counter in the user's record, or the
            // membership item itself.
            CMyInfo const* me = CMyInfo::GetInstance();
            if (me && me->m_premiumGrade > 0)
                return true;
            CUserItemPool* pool = CUserItemPool::GetInstance();
            for (std::uint32_t code : kPremiumMembershipItems)
                if (pool && pool->FindItem(code) && pool->IsItemAvailable(code, 1))
                    return true;
            return false;
        };
    if (!w.shopScreen)
        w.shopScreen = [] {
            // Without a main screen the casts all fail, which counts as no shop screen.
            CPane* main = GetMainScreen();
            if (dynamic_cast<CShopPane*>(main))
                return static_cast<int>(kShopScreen);
            if (dynamic_cast<CShopMyItemPane*>(main))
                return static_cast<int>(kMyItemShopScreen);
            if (dynamic_cast<CHonorShopPane*>(main))
                return static_cast<int>(kHonourShopScreen);
            return static_cast<int>(kNoShopScreen);
        };
}

SAccessoryWorld& WorldStore()
{
    static SAccessoryWorld w;
    return w;
}

// Code 0 means no item and gives null without a lookup.
SAccessoryInfo const* Look(std::uint32_t code) { return code ? AccessoryWorld().lookup(code) : nullptr; }

} // namespace

// Gives the seven button states their images and keeps the colour a state had before, or
// 0xFFFFFFFF if it had no data.
void SetButtonImages(CRawBtnCtrl* button, std::array<std::u16string, 7> const& images)
{
    if (!button)
        return;
    for (int s = 0; s < 7; ++s) {
        BTNSTATEDATA const* old = button->BtnData(static_cast<BTN_STATE>(s));
        button->TStateMachine<BTN_STATE>::SetStateData(
            static_cast<BTN_STATE>(s), new BTNSTATEDATA(images[static_cast<std::size_t>(s)], old ? old->color : 0xFFFFFFFFu));
    }
    // Passing through disabled makes the step to normal a real change of state even for a button
    // that was normal already, so that it takes up the new images.
    button->SetBtnState(BTN_STATE_DISABLED);
    button->SetBtnState(BTN_STATE_NORMAL);
}

// Returns the one shared store, with its empty members filled in. What a caller assigns to a
// member lasts until ResetAccessoryWorld, after which the next call puts the defaults back.
SAccessoryWorld& AccessoryWorld()
{
    FillDefaults(WorldStore());
    return WorldStore();
}

void ResetAccessoryWorld() { WorldStore() = SAccessoryWorld {}; }

// These codes are exempt from the limit on owned items in CAccessoryPositions::AddPreview.
bool IsCeremonyItem(std::uint32_t code)
{
    static constexpr std::uint32_t kCodes[] = {380100, 380200, 380300, 380400, 380410, 380500, 380510, 470500, 470510};
    return std::find(std::begin(kCodes), std::end(kCodes), code) != std::end(kCodes);
}

// PreviewItem ignores these codes, and the kind pane's tooltip offers no preview for them.
bool IsUntriableItem(std::uint32_t code) { return code == 300100 || code == 300200; }

// Decides whether ButtonImages picks the image names with the _tl suffix.
bool IsTallAccessory(std::uint32_t code) { return code == 380410 || code == 380510 || code == 390970 || code == 470510; }

// Gives the code shown where nothing is worn, or 0 for a position out of range. A running
// promotion changes the ceremony position and leaves the others on their defaults.
std::uint32_t AccessoryPlaceholderCode(int position, bool promotion)
{
    if (!InRange(position))
        return 0;
    if (position == kCeremonyPosition && promotion)
        return kPromotionCeremony;
    return kAccessoryDefaults[position];
}

std::vector<SAccessoryItem> WornAccessories(std::uint32_t player)
{
    std::vector<SAccessoryItem> out;
    // Free entries have owner 0, so without this test player 0 would appear to wear all of them.
    if (player == 0)
        return out;
    for (OBUserPlayerInventory const& e : AccessoryWorld().playerItems())
        if (e.PlayerNumber() == player && e.IsUsable())
            out.push_back(FromEntry(e));
    return out;
}

// Each free entry is returned separately with its own serial, so two entries of one code become
// two rows in the kind pane.
std::vector<SAccessoryItem> FreeAccessories(std::uint32_t code)
{
    std::vector<SAccessoryItem> out;
    for (OBUserPlayerInventory const& e : AccessoryWorld().playerItems())
        if (e.PlayerNumber() == 0 && e.ItemCode() == code && e.IsUsable())
            out.push_back(FromEntry(e));
    return out;
}

// Returns 0 for an unknown code, which callers treat as nothing to show or do.
int AccessoryKindOf(std::uint32_t code)
{
    SAccessoryInfo const* info = Look(code);
    return info ? info->kind : 0;
}

// ------------------------------------------------------------- positions

SAccessoryItem CAccessoryPositions::Placeholder(int position, AccessorySlotLookup const& lookup, bool promotion) const
{
    // A placeholder has state 0 and no owner, so clicks in the position list ignore it. If the
    // catalogue does not know the code, or gives it kind 0, the position stays empty.
    const std::uint32_t code = AccessoryPlaceholderCode(position, promotion);
    SAccessoryInfo const* info = code && lookup ? lookup(code) : nullptr;
    if (!info || info->kind == 0)
        return {};
    return {code, 0, 0, 0, true};
}

// Worn entries are placed first and the remaining positions get placeholders afterwards. Starting
// from an empty array also drops earlier try-ons. Entries of another owner or without catalogue
// data are skipped.
void CAccessoryPositions::SetPlayer(std::uint32_t player, std::vector<SAccessoryItem> const& worn,
                                    AccessorySlotLookup const& lookup, bool promotion)
{
    m_items.fill(SAccessoryItem {});
    if (player != 0)
        for (SAccessoryItem const& w : worn) {
            SAccessoryInfo const* info = lookup ? lookup(w.code) : nullptr;
            if (!info || w.owner != player)
                continue;
            int at = AccessoryFirstSlot(info->kind);
            // The second entry of a paired kind moves on to the next position. With a first
            // position of 2, two worn entries take 2 and 3, and a third finds 3 taken and is left
            // out.
            if (info->paired && InRange(at) && Worn(m_items[static_cast<std::size_t>(at)]))
                ++at;
            if (InRange(at) && !Worn(m_items[static_cast<std::size_t>(at)]))
                m_items[static_cast<std::size_t>(at)] = w;
        }
    for (int i = 0; i < kAccessorySlots; ++i)
        if (!Worn(m_items[static_cast<std::size_t>(i)]))
            m_items[static_cast<std::size_t>(i)] = Placeholder(i, lookup, promotion);
}

// Returns false, with the positions unchanged, when the code is unknown, the limit is reached or
// no suitable position is open. The caller then has nothing to redraw.
bool CAccessoryPositions::AddPreview(SAccessoryItem const& item, AccessorySlotLookup const& lookup)
{
    SAccessoryInfo const* info = lookup ? lookup(item.code) : nullptr;
    if (!info)
        return false;
    // Counts worn entries and try-ons together, because both carry the pool state. Placeholders
    // have state 0 and do not count.
    const int owned = static_cast<int>(std::count_if(m_items.begin(), m_items.end(), [](SAccessoryItem const& i) {
        return i.state == kAccessoryPoolState && i.code != 0;
    }));
    if (!IsCeremonyItem(item.code) && owned >= kAccessorySlots)
        return false;
    // A try-on looks owned by its state but has neither serial nor owner. The missing owner is how
    // the click and tooltip code tells it from a worn entry.
    const SAccessoryItem tryOn {item.code, 0, 0, kAccessoryPoolState, true};
    const int first = AccessoryFirstSlot(info->kind);
    int at = first;
    if (info->paired) {
        if (!InRange(first + 1) || Worn(m_items[static_cast<std::size_t>(first + 1)]))
            return false;
        SAccessoryItem const& a = m_items[static_cast<std::size_t>(first)];
        // Anything at the first position, even a placeholder, sends the try-on to the second. With
        // a pair at 2 and 3 and a placeholder at 2, it goes to 3.
        at = Worn(a) || a.code != 0 ? first + 1 : first;
    } else if (!InRange(first) || Worn(m_items[static_cast<std::size_t>(first)])) {
        return false;
    }
    m_items[static_cast<std::size_t>(at)] = tryOn;
    return true;
}

// Replaces one position with its placeholder, then lays all positions out again from an empty
// array. The second pass is needed because what remains of a pair may have to move to the pair's
// first position.
void CAccessoryPositions::RemovePreview(int position, AccessorySlotLookup const& lookup, bool promotion)
{
    if (!InRange(position))
        return;
    Items old = m_items;
    old[static_cast<std::size_t>(position)] = Placeholder(position, lookup, promotion);
    // Put back by kind; within a pair whose first position holds no owned
    // entry, the second's item goes in first.
    std::vector<SAccessoryItem> order;
    for (int i = 0; i < kAccessorySlots; ++i) {
        SAccessoryItem const& it = old[static_cast<std::size_t>(i)];
        SAccessoryInfo const* info = it.code && lookup ? lookup(it.code) : nullptr;
        // Example for a pair at 2 and 3, with placeholder A at 2 and try-on B at 3: the order
        // becomes B, A, so B is laid down at 2 and A finds 2 taken and goes to 3.
        if (info && info->paired && AccessoryFirstSlot(info->kind) == i && it.state != kAccessoryPoolState &&
            InRange(i + 1) && old[static_cast<std::size_t>(i + 1)].code != 0) {
            order.push_back(old[static_cast<std::size_t>(i + 1)]);
            order.push_back(it);
            // The second position has already been added along with the first, so the loop steps
            // over it.
            ++i;
            continue;
        }
        order.push_back(it);
    }
    m_items.fill(SAccessoryItem {});
    for (SAccessoryItem const& it : order) {
        SAccessoryInfo const* info = it.code && lookup ? lookup(it.code) : nullptr;
        if (!info || info->kind == 0)
            continue;
        int at = AccessoryFirstSlot(info->kind);
        // Occupied means having a code here, not being worn, because placeholders and try-ons have
        // to keep their places too.
        if (info->paired && InRange(at) && m_items[static_cast<std::size_t>(at)].code != 0)
            ++at;
        if (InRange(at) && m_items[static_cast<std::size_t>(at)].code == 0)
            m_items[static_cast<std::size_t>(at)] = it;
    }
}

// ----------------------------------------------------------- item control

PAccessorlistItem::PAccessorlistItem()
{
    for (int c : {int(kEmpty), int(kEmptyFrame), int(kCountBack), int(kWideCountBack), int(kBuyBadge), int(kUseBadge)})
        RegisterChildCreator(&NewAccPane<CImgCtrl>, SStaticID {c});
    RegisterChildCreator(&NewAccPane<CBtnCtrl>, SStaticID {kButton});
    RegisterChildCreator(&NewAccPane<CTxtCtrl>, SStaticID {kCount});
    RegisterChildCreator(&NewAccPane<CTxtCtrl>, SStaticID {kWideCount});
}

// A range counts if both bounds lie in 1 to 999 and it is not the full 1 to 999. For 10 to 50,
// level 5 is outside and level 50 is not; 0 to 50 restricts nobody. Testing level > 0 first keeps
// a negative level out of the unsigned comparison.
bool PAccessorlistItem::OutsideLevels(std::uint32_t const (&range)[2], int level)
{
    const std::uint32_t low = range[0], high = range[1];
    const bool applies = low >= 1 && low <= 999 && high >= 1 && high <= 999 && !(low == 1 && high == 999);
    return applies && level > 0 &&
           (static_cast<std::uint32_t>(level) < low || static_cast<std::uint32_t>(level) > high);
}

// Builds one image name per button state. For the icon i_goggle, a worn entry gives
// item\i_goggle_s_r.tga in all seven states and a free one item\i_goggle_s.tga. A product uses _s
// in states 1, 3 and 4 and _b in the rest.
std::array<std::u16string, 7> PAccessorlistItem::ButtonImages(SAccessoryItem const& item, std::u16string const& icon,
                                                              bool positionList)
{
    const std::u16string base = u"item\\" + icon + (IsTallAccessory(item.code) ? u"_tl" : u"");
    std::array<std::u16string, 7> out;
    const bool owned = item.state == kAccessoryPoolState;
    // A worn entry shows as worn; in a position list only while usable.
    if (owned && item.owner != 0 && (!positionList || item.usable)) {
        out.fill(base + u"_s_r.tga");
    } else if (owned) {
        out.fill(base + u"_s.tga");
    } else {
        for (int s = 0; s < 7; ++s)
            out[static_cast<std::size_t>(s)] = base + (s == 1 || s == 3 || s == 4 ? u"_s.tga" : u"_b.tga");
    }
    return out;
}

void PAccessorlistItem::ShowItem(SAccessoryItem const& item)
{
    // The item is kept even when it cannot be shown, because the tooltips and the kind pane's
    // click handlers read it from here.
    m_item = item;
    SAccessoryInfo const* info = Look(item.code);
    if (item.code == 0 || !info) {
        for (int c = kEmpty; c <= kUseBadge; ++c)
            ShowChild(GetChildByIndex(c), c == kEmpty || c == kEmptyFrame);
        return;
    }
    // Turns on everything except the empty images; the badge and count lines below then hide what
    // does not apply. They have to come after this loop, or it would show them again.
    for (int c = kEmpty; c <= kUseBadge; ++c)
        ShowChild(GetChildByIndex(c), c != kEmptyFrame && c != kEmpty);
    const int level = AccessoryWorld().managerLevel();
    ShowChild(GetChildByIndex(kBuyBadge), OutsideLevels(info->buyLevels, level));
    ShowChild(GetChildByIndex(kUseBadge), OutsideLevels(info->useLevels, level));
    const bool owned = item.state == kAccessoryPoolState;
    if (auto* badge = dynamic_cast<CImgCtrl*>(GetChildByIndex(kUseBadge)))
        badge->TStateTrigger<int>::SetState(owned ? 0 : 1);
    SetButtonImages(dynamic_cast<CRawBtnCtrl*>(GetChildByIndex(kButton)), ButtonImages(item, info->icon, PositionList()));
    // The count of an owned entry: its uses, else its time left.
    OBUserPlayerInventory const* entry = nullptr;
    // The list is kept in a local variable because entry points into it until the texts are set.
    std::vector<OBUserPlayerInventory> const entries = owned ? AccessoryWorld().playerItems()
                                                             : std::vector<OBUserPlayerInventory> {};
    for (OBUserPlayerInventory const& e : entries)
        if (e.ItemCode() == item.code && e.PlayerNumber() == item.owner && (item.serial == 0 || e.Word() == item.serial))
            entry = &e;
    // An item without a serial, such as a try-on, gets the amount 0 and so shows no count.
    const int amount = entry && item.serial != 0 ? entry->GetRemainingValue() : 0;
    // The small field is for 1 to 99 uses and the wide one for 100 or more, or for time left. So 7
    // uses go to the small field, 150 to the wide one, and an amount of 0 hides both.
    const bool small = amount >= 1 && amount <= 99 && info->countBased;
    const bool wide = amount > 0 && (amount >= 100 || !info->countBased);
    const std::u16string number = info->countBased ? formation_ui::Number(amount)
                                                   : (entry ? ToU16String(entry->GetRemainingTimeText()) : std::u16string());
    SetText(GetChildByIndex(kCount), number);
    SetText(GetChildByIndex(kWideCount), number);
    ShowChild(GetChildByIndex(kCountBack), small);
    ShowChild(GetChildByIndex(kCount), small);
    ShowChild(GetChildByIndex(kWideCountBack), wide);
    ShowChild(GetChildByIndex(kWideCount), wide);
}

int PAccessorlistItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    auto* row = id ? nullptr : dynamic_cast<SAccessoryRow*>(reinterpret_cast<CTRLDATA*>(param));
    if (!row)
        return CInrCtrl::OnChildItemData(id, param);
    ShowItem(row->item);
    return 1;
}

std::u16string PAccessorlistItem::GetTooltipText()
{
    if (m_item.code == 0)
        return {};
    if (m_item.state == kAccessoryPoolState) {
        // On the shop screens the rows keep their default tooltip: taking
        // off (and on the two shops ending a try-on) is not offered there.
        const int screen = AccessoryWorld().shopScreen();
        if (m_item.owner != 0)
            return screen != kNoShopScreen ? CInrCtrl::GetTooltipText() : Localized(u"클릭 : 장착 해제");
        if (screen == kShopScreen || screen == kMyItemShopScreen)
            return CInrCtrl::GetTooltipText();
        return Localized(u"클릭 : 미리보기 해제");
    }
    return CInrCtrl::GetTooltipText();
}

// ---------------------------------------------------------- position list

PAccessoryManageItemList::PAccessoryManageItemList()
{
    // The child index equals the position, which the click and hover handlers rely on when they
    // use it to index the positions.
    for (int i = 0; i < kAccessorySlots; ++i)
        RegisterChildCreator(&NewAccPane<PAccessorlistItem>, SStaticID {i});
}

int PAccessoryManageItemList::OnInitialUpdate()
{
    const int r = TSelCtrl<SAccessoryRow>::OnInitialUpdate();
    AdjustAccessoryPositionRows(this, m_layoutAdjusted);
    return r;
}

// Empty positions get a row as well; leaving them out would shift the rows after them away from
// their positions.
void PAccessoryManageItemList::Show(CAccessoryPositions::Items const& items)
{
    m_items.RemoveAll();
    for (SAccessoryItem const& it : items) {
        ZRef<SAccessoryRow> row = new SAccessoryRow();
        row->item = it;
        m_items.Add(row);
    }
    RefreshItems(1);
    AdjustAccessoryPositionRows(this, m_layoutAdjusted);
}

// Starts over from the item pool, which discards any try-ons in the list.
void PAccessoryManageItemList::SetPlayer(std::uint32_t player)
{
    SAccessoryWorld& w = AccessoryWorld();
    m_positions.SetPlayer(player, WornAccessories(player), w.lookup, w.promotion());
    Show(m_positions.Get());
}

void PAccessoryManageItemList::AddPreview(SAccessoryItem const& item)
{
    // A refused try-on leaves the rows as they are.
    if (m_positions.AddPreview(item, AccessoryWorld().lookup))
        Show(m_positions.Get());
}

void PAccessoryManageItemList::RemovePreview(int position)
{
    SAccessoryWorld& w = AccessoryWorld();
    m_positions.RemovePreview(position, w.lookup, w.promotion());
    Show(m_positions.Get());
}

// The search starts at the pane itself and goes up through its parents, giving null outside a
// popup.
CAccessoryManage* OwnerPopup(CPane* pane)
{
    for (CPane* p = pane; p; p = p->GetParent())
        if (auto* popup = dynamic_cast<CAccessoryManage*>(p))
            return popup;
    return nullptr;
}

int PAccessoryManageItemList::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // [row, 1]: the row's button.
    if (CPaneID::Length(id) != 2 || CPaneID::GetIndex(id, 1) != PAccessorlistItem::kButton)
        return TSelCtrl<SAccessoryRow>::OnChildBtnClicked(id, param);
    CAccessoryManage* popup = OwnerPopup(this);
    const int position = CPaneID::GetIndex(id, 0);
    if (!popup || popup->SelectedPlayer() == 0 || !InRange(position))
        return 1;
    SAccessoryItem const item = m_positions.Get()[static_cast<std::size_t>(position)];
    // Placeholders and empty positions end here: the click is consumed without effect.
    if (item.state != kAccessoryPoolState || item.code == 0)
        return 1;
    // A usable entry with an owner needs a request to the server. Anything else with the pool
    // state is treated as a try-on and is removed locally.
    if (item.owner != 0 && item.usable)
        popup->UnequipItem(item);
    else
        popup->CancelPreview(position);
    return 1;
}

// Opens the kind pane when the pointer enters the button of a non-empty position, given a selected
// player and no such pane already open. The pane runs modally inside this call, so the base
// handler gets the event after it has closed.
int PAccessoryManageItemList::OnChildMouseEnter(CPaneID* id, std::intptr_t param)
{
    CAccessoryManage* popup = OwnerPopup(this);
    const int position = CPaneID::Length(id) >= 1 ? CPaneID::GetIndex(id, 0) : -1;
    CPane* row = InRange(position) ? GetChildByIndex(position) : nullptr;
    CPane* button = row ? row->GetChildByIndex(PAccessorlistItem::kButton) : nullptr;
    if (popup && popup->SelectedPlayer() != 0 && button && CPaneID::Length(id) == 2 &&
        CPaneID::GetIndex(id, 1) == PAccessorlistItem::kButton &&
        m_positions.Get()[static_cast<std::size_t>(position)].code != 0 && !PAccessoryKindPane::Open())
        RunAccessoryKindPane(popup, m_positions.Get()[static_cast<std::size_t>(position)], button, true);
    return TSelCtrl<SAccessoryRow>::OnChildMouseEnter(id, param);
}

// ------------------------------------------------------------ player pane

PAccessoryManagePlayer::PAccessoryManagePlayer()
{
    RegisterChildCreator(&NewAccPane<CTxtCtrl>, SStaticID {kName});
    RegisterChildCreator(&NewAccPane<CImgCtrl>, SStaticID {kNobody});
    RegisterChildCreator(&NewAccPane<C3DPlayerCtrl>, SStaticID {kFigure});
    RegisterChildCreator(&NewAccPane<PAccessoryManageItemList>, SStaticID {kPositions});
}

// Rebuilds the list of players that ShowPlayer accepts and then shows nobody. With players 7, 9
// and 12 and 9 in the first role, 9 is listed first and is not added twice. A null team leaves the
// list empty, so no player can be shown.
void PAccessoryManagePlayer::SetTeam(ZRef<INSTANTTEAM> team)
{
    m_team = std::move(team);
    m_figurePlayers.clear();
    if (m_team) {
        // The player the first tactic block names comes first.
        const std::uint32_t captain = m_team->TacticSets[0].roles[0];
        if (captain && m_team->GetPlayer(captain))
            m_figurePlayers.push_back(captain);
        for (auto const& e : m_team->Players)
            if (static_cast<std::uint32_t>(e.key) != captain)
                m_figurePlayers.push_back(static_cast<std::uint32_t>(e.key));
    }
    ShowPlayer(0);
}

// Player 0 and players outside the squad get the nobody image and an empty name. The position list
// is still updated, so it does not keep the previous player's items.
void PAccessoryManagePlayer::ShowPlayer(std::uint32_t player)
{
    const bool known =
        player != 0 && std::find(m_figurePlayers.begin(), m_figurePlayers.end(), player) != m_figurePlayers.end();
    ShowChild(GetChildByIndex(kName), known);
    ShowChild(GetChildByIndex(kFigure), known);
    ShowChild(GetChildByIndex(kNobody), !known);
    if (known) {
        SetText(GetChildByIndex(kName), ToU16String(GetPlayerNameWithIcon(static_cast<int>(player))));
        if (CPane* name = GetChildByIndex(kName))
            name->SetTooltipText(ToU16String(GetPlayerFullName(static_cast<int>(player))));
    } else {
        SetText(GetChildByIndex(kName), std::u16string());
    }
    // The positions have to be set before the figure, which is built from them.
    if (PAccessoryManageItemList* list = Positions())
        list->SetPlayer(player);
    RefreshFigure(player);
}

// Builds the figure from the positions as displayed, try-ons included, so it has to be called
// after each change to them. For a player outside the squad the figure is left as it was.
void PAccessoryManagePlayer::RefreshFigure(std::uint32_t player)
{
    PAccessoryManageItemList* list = Positions();
    if (!m_team || !list || std::find(m_figurePlayers.begin(), m_figurePlayers.end(), player) == m_figurePlayers.end())
        return;
    m_figure = BuildPreviewRecord(list->Positions().Get(), AccessoryWorld().lookup, player,
                                  m_team->TacticSets[0].roles[0] == player, EPreviewSource::kPoolEntries);
    auto* view = dynamic_cast<C3DPlayerCtrl*>(GetChildByIndex(kFigure));
    if (!view)
        return;
    view->SetPlayer(0, 0);
    // Without the engine's player viewer the control has no layer: the
    // frame image stands in.
    if (view->PlayerLayer()) {
        view->SetPlayerData(PreviewLook(m_figure, static_cast<std::int32_t>(m_team->TeamId)));
    } else {
        view->Show(0, 0);
        ShowChild(GetChildByIndex(kNobody), true);
    }
}

// ----------------------------------------------------------------- popup

CAccessoryManage::CAccessoryManage() : Base(kAccessoryManageLayout, 2)
{
    RegisterChildCreator(&NewAccPane<CImgCtrl>, SStaticID {kBackground});
    for (int t = 1; t <= 3; ++t)
        RegisterChildCreator(&NewAccPane<CTxtCtrl>, SStaticID {t});
    RegisterChildCreator(&NewAccPane<PAccessoryManagePlayer>, SStaticID {kPlayer});
    RegisterChildCreator(&NewAccPane<PAccessoryManageAllPlayer>, SStaticID {kAllPlayers});
    RegisterChildCreator(&NewAccPane<CBtnCtrl>, SStaticID {kClose});
    RegisterChildCreator(&NewAccPane<PQuickEquipPopupMenu>, SStaticID {kQuickMenu});
}

PAccessoryManagePlayerList* CAccessoryManage::PlayerList()
{
    auto* all = GetChild<PAccessoryManageAllPlayer>(kAllPlayers);
    return all ? all->List() : nullptr;
}

PQuickEquipPopupMenu* CAccessoryManage::QuickMenu() { return GetChild<PQuickEquipPopupMenu>(kQuickMenu); }

void CAccessoryManage::ShowQuickMenu(bool on) { ShowChild(QuickMenu(), on); }

CAccessoryManage* CAccessoryManage::Shown()
{
    CPane* root = CPaneMan::PublishedRoot();
    return root ? FindTopmost<CAccessoryManage>(root, true) : nullptr;
}

int CAccessoryManage::OnInitialUpdate()
{
    // The squad is fetched once when the popup opens, and OnPacket fills the list from this same
    // object later on.
    m_squad = AccessoryWorld().squad();
    m_selected = m_quickPlayer = 0;
    if (m_squad) {
        if (PAccessoryManagePlayer* player = PlayerPane())
            player->SetTeam(m_squad);
        if (PAccessoryManagePlayerList* list = PlayerList())
            list->Fill(m_squad.get());
    }
    ShowQuickMenu(false);
    const int r = Base::OnInitialUpdate();
    LogInfo("[CAccessoryManage] shown: %d players", m_squad ? static_cast<int>(m_squad->Players.GetCount()) : 0);
    return r;
}

// Reads ahead over 16 clock bytes and the sub-type byte, then restores the position so that the
// base class gets the packet from its start. Shorter messages go straight to the base class.
int CAccessoryManage::OnPacket(int type, CInPacket& packet)
{
    if (type == kItemPoolMessage && packet.GetRemaining() >= 17) {
        const std::uint32_t at = packet.GetReadPos();
        std::uint8_t clock[16];
        packet.ReadBytes(clock, sizeof clock);
        const std::uint8_t sub = packet.ReadU8();
        packet.SetReadPos(at);
        // The single requests' and the batch's answers: the records that
        // change come as their own messages.
        if (sub == kItemPoolEquip || sub == kItemPoolUnequip || sub == kItemPoolBatch)
            return 1;
        // Shows the selected player again from the pool, which also ends any try-ons. The list is
        // refilled too, so its selection has to be set again.
        if (PAccessoryManagePlayer* player = PlayerPane())
            player->ShowPlayer(m_selected);
        if (PAccessoryManagePlayerList* list = PlayerList()) {
            list->Fill(m_squad.get());
            list->SelectPlayer(m_selected);
        }
        LogInfo("[CAccessoryManage] item pool %u: player %u shown again, %d worn", sub, m_selected,
                static_cast<int>(WornAccessories(m_selected).size()));
    }
    return Base::OnPacket(type, packet);
}

int CAccessoryManage::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // Any button click closes the quick menu first; the branch for the quick-equip button below
    // may open it again.
    ShowQuickMenu(false);
    if (CPaneID::IsDirect(id, kClose)) {
        LogInfo("[CAccessoryManage] closed");
        Close();
        return 1;
    }
    // [6, 0, row, 1, 8]: a player row's quick-equip button.
    if (CPaneID::Length(id) == 5 && CPaneID::GetIndex(id, 0) == kAllPlayers && CPaneID::GetIndex(id, 1) == 0 &&
        CPaneID::GetIndex(id, 3) == PAccessoryManagePlayerListItem::kDetail &&
        CPaneID::GetIndex(id, 4) == PAccessoryManagePlayerListItemDetail::kQuick) {
        if (PQuickEquipPopupMenu* menu = QuickMenu()) {
            menu->SetUp();
            // The menu appears only if SetUp found something for it to offer.
            ShowQuickMenu(menu->Found());
        }
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

// Works as a toggle: selecting player 12 shows them, and selecting 12 again sets the selection to
// 0 and shows nobody.
void CAccessoryManage::SelectPlayer(std::uint32_t player)
{
    const bool same = player == m_selected;
    m_selected = same ? 0 : player;
    if (same || player == 0)
        ShowQuickMenu(false);
    if (PAccessoryManagePlayer* pane = PlayerPane())
        pane->ShowPlayer(m_selected);
    if (PAccessoryManagePlayerList* list = PlayerList())
        list->SelectPlayer(m_selected);
    LogInfo("[CAccessoryManage] player %u selected", m_selected);
}

void CAccessoryManage::SelectQuickEquipPlayer(std::uint32_t player)
{
    // The toggle compares with the last quick-equip player, not with the selection. If player 12
    // was selected by SelectPlayer, the first call here keeps 12 selected and a second one clears
    // both.
    if (player == m_quickPlayer)
        player = 0;
    m_selected = m_quickPlayer = player;
    if (player == 0)
        ShowQuickMenu(false);
    if (PAccessoryManagePlayer* pane = PlayerPane())
        pane->ShowPlayer(player);
    if (PAccessoryManagePlayerList* list = PlayerList())
        list->SelectPlayer(player);
}

// The figure is rebuilt after the list has changed, so the removed item disappears from it as
// well.
void CAccessoryManage::CancelPreview(int position)
{
    PAccessoryManagePlayer* pane = PlayerPane();
    PAccessoryManageItemList* list = pane ? pane->Positions() : nullptr;
    if (!list)
        return;
    list->RemovePreview(position);
    pane->RefreshFigure(m_selected);
}

// Needs a selected player and an owned item the catalogue knows; otherwise nothing happens. The
// rules in CheckEquip are tested against what the player wears now, before a request is built.
void CAccessoryManage::EquipItem(SAccessoryItem const& item)
{
    SAccessoryInfo const* info = Look(item.code);
    if (m_selected == 0 || item.code == 0 || item.state != kAccessoryPoolState || !info)
        return;
    SAccessoryWorld& w = AccessoryWorld();
    const SEquipCheck check = CheckEquip(item, WornAccessories(m_selected), w.lookup, EEquipTexts::Popup);
    if (!check.ok) {
        // A refusal may come without a text, and then the user is told nothing.
        if (!check.text.empty())
            w.tell(check.text);
        return;
    }
    const std::vector<std::uint8_t> body = BuildEquipBody(item, m_selected);
    // An empty body means that no request could be built, so the failure is reported and nothing
    // is sent.
    if (body.empty()) {
        w.tell(EquipFailedText(info->text1));
        return;
    }
    CSendPacket out(kItemPoolMessage);
    out.WriteBytes(body.data(), static_cast<std::uint32_t>(body.size()));
    SendPacket(out, kItemPoolMessage, kEquipReplyTimeoutMs);
    LogInfo("Send ITEMPOOL_ACTIVATE_PLAYER_ITEM");
    LogInfo("[CAccessoryManage] item %u put on player %u (89/5)", item.code, m_selected);
}

// Puts a product on the figure without contacting the server. Items that cannot be tried on, and
// calls without a selected player, are ignored.
void CAccessoryManage::PreviewItem(SAccessoryItem const& item)
{
    if (IsUntriableItem(item.code) || m_selected == 0)
        return;
    SAccessoryWorld& w = AccessoryWorld();
    SAccessoryInfo const* info = Look(item.code);
    if (!info)
        return;
    const std::vector<SAccessoryItem> worn = WornAccessories(m_selected);
    std::u16string wornName;
    bool sameCode = false;
    // Looks through the worn items of the same kind. The name kept is the last one found, while
    // sameCode stays set once any of them has the code.
    for (SAccessoryItem const& it : worn)
        if (SAccessoryInfo const* wi = Look(it.code); wi && wi->kind == info->kind) {
            wornName = wi->name;
            sameCode = sameCode || it.code == item.code;
        }
    // Wearing another item of the same kind does not block the try-on here; it takes the same code
    // and a product limited to one per player.
    if (info->onePerPlayer && sameCode) {
        w.tell(OnlyOnceText(wornName));
        return;
    }
    PAccessoryManagePlayer* pane = PlayerPane();
    if (PAccessoryManageItemList* list = pane ? pane->Positions() : nullptr) {
        list->AddPreview(item);
        pane->RefreshFigure(m_selected);
    }
}

void CAccessoryManage::UnequipItem(SAccessoryItem const& item)
{
    const std::vector<std::uint8_t> body =
        Look(item.code) ? BuildUnequipBody(item, m_selected) : std::vector<std::uint8_t> {};
    if (body.empty()) {
        SAccessoryInfo const* info = Look(item.code);
        AccessoryWorld().tell(UnequipFailedText(info ? info->text1 : std::u16string()));
        return;
    }
    CSendPacket out(kItemPoolMessage);
    out.WriteBytes(body.data(), static_cast<std::uint32_t>(body.size()));
    SendPacket(out, 0, 0);
    LogInfo("[CAccessoryManage] item %u taken off player %u (89/6)", item.code, m_selected);
}

// Returns false if the popup cannot be created; true means it has been created, not that it has
// been closed again.
bool OpenAccessoryManage()
{
    ZRef<CAccessoryManage> popup = new CAccessoryManage();
    if (!popup->Create())
        return false;
    // The static initialiser registers the finder once, after the first successful creation. The
    // finder asks for the popup on screen at each call, so it also works for popups opened later.
    static const bool finder = (RegisterInputScriptFinder("accessorymanage", [](std::string const& argument) -> CPane* {
                                    return AtChildPath(CAccessoryManage::Shown(), argument);
                                }),
                                true);
    (void)finder;
    return true;
}
