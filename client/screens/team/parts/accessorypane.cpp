// The accessory panes of the stand-alone team management screen.
#include "client/screens/team/parts/accessorypane.h"

#include "client/core/app/clientapp.h"
#include "client/data/managers/itemcodes.h"
#include "client/data/managers/itempools.h"
#include "client/data/static/features.h"
#include "client/data/static/itemlimits.h"
#include "client/data/managers/shop.h"
#include "client/data/static/ratingrules.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/text/stylefont.h"

#include <map>
#include <mutex>

// Being even is not the rule: kind 8 is paired, but kinds 10 and 12 are not. FindShopAccessory
// stores the answer in each record.
bool IsPairedAccessoryKind(int kind) { return kind == 2 || kind == 4 || kind == 6 || kind == 8; }

SAccessoryInfo const* FindShopAccessory(CShop const& shop, std::uint32_t code)
{
    // Records live as long as the process; a code's record is refreshed on
    // every lookup so a new catalogue shows.
    static std::mutex lock;
    // A std::map does not move its nodes when others are added, so a returned pointer stays valid
    // while more codes are looked up. What it points at is overwritten by the next successful
    // lookup of the same code.
    static std::map<std::uint32_t, SAccessoryInfo> records;
    const OBAccessoryItemInfo* a = shop.FindAccessoryInfo(static_cast<std::int32_t>(code));
    const OBItemInfo* product = shop.FindItemInfoByCode(static_cast<std::int32_t>(code));
    // Both entries are needed, and the return comes before the map is touched. A code that has
    // left the catalogue therefore gives null even if an older record of it is still stored.
    if (!a || !product)
        return nullptr;
    SAccessoryInfo info;
    // The first three values are the model, the colour and the kind, each narrowed to 16 bits.
    info.model = static_cast<std::int16_t>(a->values3[0]);
    info.colour = static_cast<std::int16_t>(a->values3[1]);
    info.kind = static_cast<std::int16_t>(a->values3[2]);
    info.base = code;
    info.paired = IsPairedAccessoryKind(info.kind);
    info.onePerPlayer = a->raise;
    // The celebrations are the kind-11 items that have an animation.
    if (info.kind == kAccessoryCeremonyKind && GetAccessorySlotOfItem(static_cast<int>(code)) >= 0)
        info.ceremonyCode = info.model;
    // Kind 13 falls in the gap: 12 and 14 are displayed, 13 is not.
    info.display = (info.kind >= 1 && info.kind <= 12) || info.kind == 14;
    info.name = std::u16string(product->name.c_str());
    info.text1 = std::u16string(product->texts[1].c_str());
    info.icon = std::u16string(product->GetIconName().c_str());
    info.priceText = std::u16string(product->GetPriceText().c_str());
    info.onSale = product->IsOnSale();
    info.countBased = product->countBased;
    info.pcRoomAllowance = GetPCRoomItemLimit(static_cast<int>(code)) > 0;
    info.membershipItem = IsMainBarUsableItem(code) || IsRecoveryItem(code);
    // Purchase levels at 190 and 194, use levels at 198 and 202.
    for (int i = 0; i < 2; ++i) {
        info.buyLevels[i] = product->BlockU32(190 + 4 * i);
        info.useLevels[i] = product->BlockU32(198 + 4 * i);
    }
    // The record is built before the lock is taken, so the lock covers the map alone and not the
    // shop queries.
    std::lock_guard<std::mutex> g(lock);
    SAccessoryInfo& slot = records[code];
    slot = std::move(info);
    return &slot;
}

AccessorySlotLookup ShopAccessorySlotLookup()
{
    // The lambda captures nothing and asks for the shop on each call, so a stored lookup does not
    // hold on to one shop object.
    return [](std::uint32_t code) { return FindShopAccessory(*CShop::GetInstance(), code); };
}

std::vector<SAccessoryItem> PlayerAccessories(CItemPool const& pool, std::uint32_t player)
{
    std::vector<SAccessoryItem> out;
    // Player 0 stands for no player. Without this return, inventory entries whose player number is
    // 0 would be listed as worn by someone.
    if (player == 0)
        return out;
    for (OBUserPlayerInventory const& e : pool.PlayerInventories())
        if (e.PlayerNumber() == player)
            out.push_back({e.ItemCode(), e.Word(), player, kAccessoryPoolState, e.IsUsable()});
    return out;
}

S3DPlayerLook PreviewLook(SPreviewRecord const& record, std::int32_t teamId)
{
    S3DPlayerLook look;
    look.teamId = teamId;
    look.playerId = static_cast<std::int32_t>(record.player);
    look.home = true;
    // Models and variants are copied under the same index, so slot i of the record stays slot i of
    // the look.
    for (int i = 0; i < kAccessorySlots; ++i) {
        look.accessoryIds[static_cast<std::size_t>(i)] = record.models[i];
        look.accessoryRanks[static_cast<std::size_t>(i)] = record.variants[i];
    }
    // A worn goal ceremony is what the figure plays.
    look.animation = record.ceremony;
    return look;
}

void AdjustAccessoryPositionRows(CPane* list, bool& adjusted)
{
    // With the switch on, the positions from the layout stand as they are and row 13 is left
    // alone.
    if (!list || IsFeatureOn(kAccessoryLayoutFeature))
        return;
    CPane* ten = list->GetChildByIndex(10);
    CPane* thirteen = list->GetChildByIndex(13);
    // The caller keeps the flag with its list. A second pass would swap the two rows back and
    // lower the others by another 27.
    if (!adjusted) {
        if (ten && thirteen) {
            // Both rectangles are copied before either row moves, otherwise the second move would
            // read the first row's new place. With tops of 100 for row 10 and 130 for row 13, row
            // 10 goes to 130 and row 13 to 100.
            const PANERECT a = ten->GetRect(), b = thirteen->GetRect();
            ten->SetPosition(a.left, b.top, 0);
            thirteen->SetPosition(b.left, a.top, 0);
        }
        // This runs after the swap and includes row 10 but not row 13. In the example above row 10
        // ends at 157, if it is off the left edge, and row 13 stays at 100.
        for (int i = 0; i <= 11; ++i)
            if (CPane* row = list->GetChildByIndex(i)) {
                const PANERECT r = row->GetRect();
                if (r.left != 0)
                    row->SetPosition(r.left, r.top + kAccessoryOlderLayoutDrop, 0);
            }
        adjusted = true;
    }
    // This stands outside the one-time block, so each refresh through ShowSlots hides the row
    // again.
    if (thirteen)
        thirteen->Show(0, 0);
}

int PAccessorlist::OnInitialUpdate()
{
    const int r = TSelCtrl<SAccessorySlotRow>::OnInitialUpdate();
    AdjustAccessoryPositionRows(this, m_layoutAdjusted);
    return r;
}

void PAccessorlist::ShowSlots(CAccessorySlots const& slots, AccessorySlotLookup const& lookup)
{
    m_items.RemoveAll();
    for (int i = 0; i < kAccessorySlots; ++i) {
        // A slot without an item still gets a row, so the row index equals the slot index.
        // SlotItem depends on that.
        ZRef<SAccessorySlotRow> row = new SAccessorySlotRow();
        row->item = slots.Slots()[static_cast<std::size_t>(i)];
        // The lookup may be an empty function. Without it, or for a code it does not know, the row
        // keeps its item but has an empty name.
        SAccessoryInfo const* info = row->item.code && lookup ? lookup(row->item.code) : nullptr;
        row->name = info ? info->name : std::u16string();
        row->worn = slots.Equipped(i);
        m_items.Add(row);
    }
    RefreshItems(1);
    AdjustAccessoryPositionRows(this, m_layoutAdjusted);
}

SAccessoryItem PAccessorlist::SlotItem(int i) const
{
    if (i < 0 || i >= m_items.GetCount() || !m_items[i])
        return {};
    return m_items[i]->item;
}

int PAccessorlist::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    // An id that goes deeper than the row itself is answered without doing anything.
    if (!id || id->Next())
        return 1;
    CPane* row = GetChildByIndex(id->Index());
    // The parameter is the address of the row's data passed as an integer, so the cast is right
    // just for lists whose items are SAccessorySlotRow.
    auto const* r = reinterpret_cast<SAccessorySlotRow const*>(param);
    if (!row || !r)
        return 1;
    // A position without an item (one no default fills, such as the
    // trainer's) reads as empty, without the item's button.
    const bool empty = r->item.code == 0;
    // The placeholder carries its own markup, so it is passed as it is. An item's name is escaped,
    // or a "<" in it would be read as the start of a tag.
    if (auto* name = dynamic_cast<CTxtCtrl*>(row->GetChildByIndex(kRowName)))
        name->SetText(empty ? Localized(u"<font color=gray>비어 있음</font>") : EscapeMarkupText(r->name), 1);
    if (auto* button = dynamic_cast<CBtnCtrl*>(row->GetChildByIndex(kRowButton))) {
        button->SetCheck(r->worn ? 1 : 0, 0);
        button->Enable(empty ? 0 : 1);
        button->Show(empty ? 0 : 1, 0);
    }
    return 1;
}
