// Item boxes opened with keys (see boxitem.h).
#include "client/screens/items/boxitem.h"

#include "client/core/app/localizedtext.h"
#include "client/core/app/log.h"
#include "client/core/framework/zexception.h"
#include "client/core/framework/zutil.h"
#include "client/data/managers/bingopool.h"
#include "client/data/managers/itempools.h"
#include "client/data/managers/serverdata.h"
#include "client/data/managers/shop.h"
#include "client/net/packet.h"
#include "client/screens/shop/giftbox.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/team/parts/skillslots.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/common/inputscript.h"
#include "client/ui/common/itemuse.h"
#include "client/ui/common/panesearch.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/ctrldraw.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/prgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/graphics/layer.h"
#include "client/ui/graphics/vector.h"
#include "client/ui/panes/paneman.h"
#include "platform/base/codepage.h"
#include "platform/base/utf.h"

#include <algorithm>
#include <set>

namespace {

// The enum below indexes this table by position, so a new text must be added at the same place in
// both. Adjacent literals join into one string: the two lines starting "%s를 획득했습니다" are the single
// entry 4, and the next text is entry 5, kBxNoBoxLeft.
SLocalizedText g_boxTexts[] = {
    u"<font color = 'blue'>%s</font>",
    u"<font color = 'blue'>열쇠</font>를 선택하여 아이템상자를 열어보세요.",
    u"<font color = 'red'>남은 아이템상자가 없습니다\n아이템상자를 먼저 획득하세요</font>",
    u"%s\n아이템샵에서 알맞은 열쇠를 구입하실 수 있습니다.\n<font color = 'red'>아이템상자는 하루가 지나면 사라집니다.</font>",
    u"%s를 획득했습니다.\n아이템샵에서 알맞은 열쇠를 구입하실 수 있습니다.\n<font color = 'red'>아이템상자는 하루가 지나면 "
    u"사라집니다.</font>",
    u"<font color = 'red'>남은 아이템상자가 없습니다.</font>",
    u"<font color='blue'>%s</font>\n%s",
    u"<font color='blue'>%s</font> <font color='green'>%s</font>\n%s",
    u"<font color='blue'>%s</font> 아이템은 사용할 수 없는 아이템입니다.",
    u"개 보유 중",
    u"<font color = 'blue'>%s</font>를 사용하여 <font color = 'blue'> %s</font>를 여시겠습니까?",
    u"<font color = 'blue'>아이템상자를 여는 중입니다.</font>",
    u"<font color = 'blue'>%s LP</font>와 함께 다음의 아이템을 획득하였습니다.\n남은 가방을 더 여시려면 <font color = "
    u"'red'> 계속 열기 버튼</font>을 눌러주세요.",
    u"상자 열기",
    u"계속 열기",
    u"아이템 상자 혹은 열쇠가 없어서, 상자를 열 수 없습니다.",
    u"아이템 사용이 실패하였습니다.",
    u"보상금 : <font color = 'blue'>%s LP</font>",
};
// Defined after the table, so at exit it is destroyed first, while the table still exists.
CLocalizedTextRelease g_boxTextsRelease(g_boxTexts);
// Values follow the order of g_boxTexts, from kBxBoxName = 0 to kBxRewardLine = 17. Swapping two
// names here swaps two texts on screen with no compile error.
enum {
    kBxBoxName,
    kBxKeyPrompt,
    kBxNoBoxPrompt,
    kBxObtainedExplain,
    kBxGainedExplain,
    kBxNoBoxLeft,
    kBxInfoPlain,
    kBxInfoHint,
    kBxKeyUnusable,
    kBxHeldUnit,
    kBxOpenAsk,
    kBxOpening,
    kBxOpened,
    kBxOpenCaption,
    kBxContinueCaption,
    kBxCannotOpen,
    kBxOpenFailed,
    kBxRewardLine,
};

constexpr int kBoxNameFontSize = 16;

// For texts without placeholders. A text holding %s must go through BoxF, with as many string
// arguments as it has placeholders and in the same order; kBxOpenAsk, for example, takes the key
// name first and the box name second.
std::u16string BoxL(int k) { return ToU16String(g_boxTexts[k].Resolve()); }
template <class... A>
std::u16string BoxF(int k, A const&... args)
{
    return ToU16String(FormatLocalized(g_boxTexts[k].source, args...));
}
std::u16string BoxLp(std::uint32_t lp) { return ToU16String(FormatNumberWithCommas(static_cast<int>(lp))); }

// Looks up by product id, while ProductName below looks up by item code. Callers that start from a
// box or key code add 1 to get the product id, so box 10080100 is looked up as 10080101. Null
// means no shop is published or the id is unknown.
OBItemInfo const* ProductOf(std::uint32_t productId)
{
    CShop* shop = CShop::Published();
    return shop ? shop->FindItemInfo(static_cast<std::int32_t>(productId)) : nullptr;
}
// Takes an item code, not a product id. An unknown code or a missing shop gives an empty string,
// so texts built from it still format, with a gap where the name would be.
std::u16string ProductName(std::uint32_t code)
{
    CShop* shop = CShop::Published();
    OBItemInfo const* p = shop ? shop->FindItemInfoByCode(static_cast<std::int32_t>(code)) : nullptr;
    return p ? ToU16String(p->GetName()) : std::u16string();
}

// Null covers both a missing pool and an item absent from it. The callers here fetch the entry
// again each time instead of storing the pointer, because the inventory can change between
// updates.
OBUserInventory const* Held(std::uint32_t code)
{
    CUserItemPool* pool = CUserItemPool::Published();
    return pool ? pool->FindItem(code) : nullptr;
}
bool HeldUsable(std::uint32_t code)
{
    OBUserInventory const* e = Held(code);
    return e && e->IsUsable(1);
}

// Returns the keys in table order with duplicates kept; BoxKeyRows removes those. Without a
// published map, or for a box the map lacks, the list is empty.
std::vector<std::uint32_t> KeysOf(std::uint32_t box)
{
    std::vector<std::uint32_t> keys;
    CBoxItemMap* map = CBoxItemMap::Published();
    if (!map)
        return keys;
    ZRef<CBoxitem> const* entry = map->m_boxes.Lookup(static_cast<long>(box));
    // Two checks are needed: the look-up may find nothing, and a found entry may hold an empty
    // reference.
    if (entry && *entry)
        for (long code : (*entry)->itemCodes)
            keys.push_back(static_cast<std::uint32_t>(code));
    return keys;
}
// Without a published map the answer is false, so a click on a held key then ends in the
// "unusable" message.
bool IsKeyOfAnyBox(std::uint32_t code)
{
    CBoxItemMap* map = CBoxItemMap::Published();
    return map && IsInAnyBox(map->m_boxes, static_cast<long>(code));
}

void SetText(CPane* p, std::u16string const& text) { SetPaneText(p, text); }
void ShowNotify(CPane* p, bool on)
{
    if (p)
        p->Show(on ? 1 : 0, 1);
}

template <class P>
P* Enclosing(CPane* from)
{
    // Starts at the pane itself and climbs the parents, so the nearest match wins. Key rows and
    // the opening animation use it to reach their dialog without storing a pointer to it.
    for (CPane* p = from; p; p = p->GetParent())
        if (auto* found = dynamic_cast<P*>(p))
            return found;
    return nullptr;
}

// One time stamp for every key row: a second click within the guard is an
// ordinary slot click.
bool g_keyClicked = false;
// Has a meaning only while g_keyClicked is true. The flag is needed because 0 is a possible clock
// value: without it, a first click at a low clock reading would pass for a repeat.
DWORD g_lastKeyClick = 0;

} // namespace

// ------------------------------------------------------------- the rules

std::u16string BoxPicture(std::uint32_t box)
{
    // A box code without a case gives an empty path, which PBoxitemUse::OnInitialUpdate hands to
    // SetBkImage unchanged. A new kind of box needs a case here to get its picture.
    switch (box) {
    case 10080100: return u"item\\itembox\\itembox_beginner.tga";
    case 10080200: return u"item\\itembox\\itembox_blue.tga";
    case 10080300: return u"item\\itembox\\itembox_green.tga";
    case 10080400: return u"item\\itembox\\itembox_red.tga";
    default: return {};
    }
}

// Held usable keys come first, then keys the shop sells, each group in table order. For keys {5,
// 7, 5, 9} with 7 held and 5 and 9 sold, the rows are 7 (owned), 5, 9. A key that is held but not
// usable can still appear as a shop row if it is sold.
std::vector<SBoxKeyRow> BoxKeyRows(std::vector<std::uint32_t> const& keys,
                                   std::function<bool(std::uint32_t)> const& ownedUsable,
                                   std::function<bool(std::uint32_t)> const& sold)
{
    // The table may name a key twice; it is listed once all the same.
    std::vector<SBoxKeyRow> rows;
    // Shared by both passes. The insert stands last in each condition, so a key is marked as
    // listed just when a row is really added for it.
    std::set<std::uint32_t> listed;
    for (std::uint32_t k : keys)
        if (ownedUsable(k) && listed.insert(k).second)
            rows.push_back({k, true});
    for (std::uint32_t k : keys)
        if (!ownedUsable(k) && sold(k) && listed.insert(k).second)
            rows.push_back({k, false});
    return rows;
}

// Moves the mode one way: 0 becomes 1 and 2 becomes 3 once the box is held but no longer usable.
// Modes 1 and 3 stay put, and a box that is not in the inventory at all leaves the mode unchanged.
int NextBoxMode(int mode, bool held, bool usable)
{
    if (held && !usable) {
        if (mode == 0)
            return 1;
        if (mode == 2)
            return 3;
    }
    return mode;
}

// Turns a mode into what the dialog shows. Modes 0 and 2 let the player pick a key. Modes 1 and 3
// cover the dialog with the overlay and disable the keys; mode 1 also replaces the explanation
// with the no-box pane, while mode 3 keeps it. Any other value, say 7, falls back to the text of
// mode 0 but with the keys disabled and no overlay.
SBoxModeLook BoxModeLook(int mode, std::u16string const& boxName, std::u16string const& boxText4)
{
    SBoxModeLook look;
    look.prompt = mode == 3 ? BoxL(kBxNoBoxPrompt) : BoxL(kBxKeyPrompt);
    switch (mode) {
    case 1: look.explain = boxText4; break;
    case 2: look.explain = BoxF(kBxObtainedExplain, boxName.c_str()); break;
    case 3: look.explain = BoxF(kBxGainedExplain, boxName.c_str()); break;
    default: look.explain = boxText4; break;
    }
    look.explainShown = mode != 1;
    look.noBoxShown = mode == 1;
    look.keysEnabled = mode == 0 || mode == 2;
    look.overlayShown = mode == 1 || mode == 3;
    return look;
}

// The body is the box code followed by the key code, four bytes each; the order is part of the
// message format.
CSendPacket BoxOpenRequest(std::uint32_t box, std::uint32_t key)
{
    CSendPacket p(kBoxOpenRequest);
    p.WriteU32(box);
    p.WriteU32(key);
    return p;
}

// Reads a result byte, the LP amount, a count and that many product ids. Everything goes into a
// local first, so on a short packet the caller's reply stays untouched. The read position is left
// wherever reading stopped; PBoxitemOpen::OnPacket puts it back.
bool ReadBoxOpenReply(CInPacket& in, SBoxOpenReply& out)
{
    try {
        SBoxOpenReply r;
        r.result = in.ReadU8();
        r.lp = in.ReadU32();
        const std::uint32_t n = in.ReadBoundedCount(4, 4);
        r.products.reserve(n);
        for (std::uint32_t i = 0; i < n; ++i)
            r.products.push_back(in.ReadU32());
        out = std::move(r);
        return true;
    } catch (ZException const&) {
        return false;
    }
}

std::u16string BoxRewardLine(std::uint32_t lp) { return BoxF(kBxRewardLine, BoxLp(lp).c_str()); }

// The names matter just for state 0 and the LP just for the last text, so a caller can pass all
// four at any time. Any state other than 0 or 1 gets the "opened" text.
std::u16string BoxOpenMessage(int state, std::u16string const& keyName, std::u16string const& boxName, std::uint32_t lp)
{
    switch (state) {
    case 0: return BoxF(kBxOpenAsk, keyName.c_str(), boxName.c_str());
    case 1: return BoxL(kBxOpening);
    default: return BoxF(kBxOpened, BoxLp(lp).c_str());
    }
}

// The stamp is shared by all key rows and outlives the dialogs. After this call the next click on
// a key counts as a first click.
void ResetBoxKeyClickTime()
{
    g_keyClicked = false;
    g_lastKeyClick = 0;
}

// -------------------------------------------------------------- key rows

int PInvenListItemKey::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // Clicks on anything but the row's own icon keep the base behaviour and do not touch the click
    // stamp.
    if (!CPaneID::IsDirect(id, kInvSlotIcon))
        return PInvenListItem::OnChildBtnClicked(id, param);
    SBarItemRow const* e = Entry();
    if (!e)
        return 1;
    const DWORD now = LobbyHost().Milliseconds();
    // The unsigned subtraction stays right when the clock wraps: a last click at 0xFFFFFFF0 and a
    // new one at 50 give 66 ms. Each repeat renews the stamp, so a run of fast clicks stays inside
    // the guard until there is a pause longer than the guard time.
    if (g_keyClicked && now - g_lastKeyClick <= kBoxKeyClickGuardMs) {
        g_lastKeyClick = now;
        return PInvenListItem::OnChildBtnClicked(id, param);
    }
    // RebuildKeyList writes 3 for held keys and 0 for keys offered by the shop. A left click on a
    // shop row therefore opens nothing and just sets the stamp.
    if (e->recordKind == 3) {
        if (!IsKeyOfAnyBox(e->code)) {
            const std::u16string text = BoxF(kBxKeyUnusable, ProductName(e->code).c_str());
            LogInfo("[PInvenListItemKey] item %u opens no box", e->code);
            ShowModelessMessageBox(text);
            // Returns before the stamp is set, so a refused key does not start the guard and the
            // next click is judged afresh.
            return 0;
        }
        // The row knows just its key; the box comes from the dialog around it.
        if (PBoxitemUse* dialog = Enclosing<PBoxitemUse>(this)) {
            const std::uint32_t box = dialog->Box(), key = e->code;
            // Box and key are copied and the row is kept referenced before the call, so opening
            // the new dialog may disturb the list without harm. Afterwards just the two file-level
            // variables are written, not members of the row.
            ZRef<CPane> keep(this);
            OpenBoxItemOpen(box, key);
        }
    }
    g_keyClicked = true;
    g_lastKeyClick = now;
    return 1;
}

int PInvenListItemKey::OnChildRClicked(CPaneID* id, std::intptr_t param)
{
    if (!CPaneID::IsDirect(id, kInvSlotIcon))
        return PInvenListItem::OnChildRClicked(id, param);
    SBarItemRow const* e = Entry();
    if (!e)
        return 1;
    // The record kind is not tested, so a held key that is on sale can also be bought from its
    // row. The click counts as handled whether or not a buy dialog opens.
    if (SlotFactsOf(*e).onSale) {
        LogInfo("[PInvenListItemKey] key %u: the shop's buy dialog", e->code);
        BuyShopItem(e->code, 1, 0);
    }
    return 1;
}

PInvenListBox::PInvenListBox()
{
    // Every row index must create a PInvenListItemKey, because ShowKeyInfo casts the row to that
    // type and shows nothing if the cast fails.
    for (int i = 0; i < kBoxKeyRows; ++i)
        RegisterChildCreator(&NewPane<PInvenListItemKey>, SStaticID {i});
}

// ------------------------------------------------------ the inner panes

PBoxitemUseExist::PBoxitemUseExist() { RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {0}); }

PBoxitemUseNoitem::PBoxitemUseNoitem() { RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {0}); }

int PBoxitemUseNoitem::OnInitialUpdate()
{
    // This text does not depend on the box or the mode, so it is set once here. The dialog's
    // OnUpdate just shows or hides the pane.
    if (auto* t = dynamic_cast<CTxtCtrl*>(GetChildByIndex(0))) {
        t->SetFontSize(kBoxNameFontSize, 1);
        t->SetText(BoxL(kBxNoBoxLeft), 1);
    }
    return CInrCtrl::OnInitialUpdate();
}

// Child 1 is the text that PBoxitemUse::ShowKeyInfo fills when the mouse enters a key row.
PMainInvenInfo::PMainInvenInfo()
{
    RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {0});
    RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {1});
}

// ------------------------------------------------------------ box dialog

PBoxitemUse::PBoxitemUse(std::uint32_t box) : Base(kBoxUseLayout, 2), m_box(box)
{
    // The class registered for an index must match the dynamic_cast made on that index later. A
    // mismatch raises no error: the cast yields null and the step that needed the child is
    // skipped.
    for (int i : {kBoxUseBackground, kBoxUsePicture, kBoxUseOverlay})
        RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {i});
    for (int i : {kBoxUseName, kBoxUsePrompt})
        RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {i});
    RegisterChildCreator(&NewPane<PInvenListBox>, SStaticID {kBoxUseKeys});
    RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {kBoxUseClose});
    RegisterChildCreator(&NewPane<PBoxitemUseExist>, SStaticID {kBoxUseExplain});
    RegisterChildCreator(&NewPane<PBoxitemUseNoitem>, SStaticID {kBoxUseNoBox});
    RegisterChildCreator(&NewPane<PMainInvenInfo>, SStaticID {kBoxUseInfo});
}

int PBoxitemUse::OnInitialUpdate()
{
    // Without the product there is no name or description to show. The early return leaves
    // m_filled false, which keeps OnUpdate and the item messages from working on an unfilled
    // dialog.
    OBItemInfo const* product = ProductOf(m_box + 1);
    if (!product) {
        LogInfo("[PBoxitemUse] box %u: no product %u in the catalogue", m_box, m_box + 1);
        return 1;
    }
    // Opens the gate tested by OnUpdate and OnPacket. The name and text slot 4 are cached here
    // because each OnUpdate needs them to build the explanation.
    m_filled = true;
    m_boxName = ToU16String(product->GetName());
    m_boxText4 = ToU16String(product->GetTextSlot(4));
    if (CPane* picture = GetChildByIndex(kBoxUsePicture))
        picture->SetBkImage(BoxPicture(m_box), 0, 0);
    if (auto* name = dynamic_cast<CTxtCtrl*>(GetChildByIndex(kBoxUseName))) {
        name->SetText(BoxF(kBxBoxName, m_boxName.c_str()), 1);
        name->SetFontSize(kBoxNameFontSize, 1);
    }
    // Comes after the flag and the cached texts are set, since it ends in UpdateAll and OnUpdate
    // depends on both.
    RebuildKeyList();
    return Base::OnInitialUpdate();
}

// Throws all rows away and builds them again from the key table, the inventory and the shop, so a
// key that was bought or used up changes group or disappears. It can be called repeatedly.
void PBoxitemUse::RebuildKeyList()
{
    auto* list = dynamic_cast<PInvenListBox*>(GetChildByIndex(kBoxUseKeys));
    if (!list)
        return;
    list->Items().RemoveAll();
    list->RefreshItems(1);
    // The catalogue is searched by product id, hence the key code plus 1. Finding the product is
    // what counts as sold here.
    auto sold = [](std::uint32_t k) { return ProductOf(k + 1) != nullptr; };
    const std::vector<SBoxKeyRow> rows = BoxKeyRows(KeysOf(m_box), &HeldUsable, sold);
    std::string logged;
    for (SBoxKeyRow const& r : rows) {
        ZRef<SBarItemRow> row = new SBarItemRow();
        row->code = r.code;
        // This number is how the rest of the code tells the two kinds of row apart:
        // OnChildBtnClicked opens a box just for 3, and ListedKeys turns it back into the owned
        // flag.
        row->recordKind = r.owned ? 3 : 0;
        if (OBUserInventory const* held = r.owned ? Held(r.code) : nullptr)
            row->ownedCount = held->Count();
        // A shop row takes its name and text slot 1 from the product. A held row takes the else
        // branch: its name comes from the item code and its description stays unset.
        if (OBItemInfo const* p = r.owned ? nullptr : ProductOf(r.code + 1))
            row->name = ToU16String(p->GetName()), row->description = ToU16String(p->GetTextSlot(1));
        else
            row->name = ProductName(r.code);
        list->Items().Add(row);
        // A held key 7 and a sold key 9 are logged as "7* 9".
        logged += (logged.empty() ? "" : " ") + std::to_string(r.code) + (r.owned ? "*" : "");
    }
    list->RefreshItems(1);
    LogInfo("[PBoxitemUse] box %u keys (* held): %s", m_box, logged.c_str());
    UpdateAll();
}

// Reads the rows actually in the list rather than computing them again, so it reports what the
// last RebuildKeyList produced.
std::vector<SBoxKeyRow> PBoxitemUse::ListedKeys() const
{
    std::vector<SBoxKeyRow> out;
    auto* list = dynamic_cast<PInvenListBox*>(const_cast<PBoxitemUse*>(this)->GetChildByIndex(kBoxUseKeys));
    if (!list)
        return out;
    for (int i = 0; i < list->ItemCount(); ++i)
        if (SBarItemRow const* r = list->Items()[i].get())
            out.push_back({r->code, r->recordKind == 3});
    return out;
}

void PBoxitemUse::OnUpdate()
{
    Base::OnUpdate();
    if (!m_filled)
        return;
    OBUserInventory const* held = Held(m_box);
    // The && keeps IsUsable from being called on a null entry when the box is not held.
    const int mode = NextBoxMode(m_mode, held != nullptr, held && held->IsUsable(1));
    if (mode != m_mode)
        LogInfo("[PBoxitemUse] box %u: mode %d becomes %d", m_box, m_mode, mode);
    // Stored before the look is computed, so the dialog shows the new mode in the same update that
    // found the box unusable.
    m_mode = mode;
    const SBoxModeLook look = BoxModeLook(m_mode, m_boxName, m_boxText4);
    SetText(GetChildByIndex(kBoxUsePrompt), look.prompt);
    if (CPane* explain = GetChildByIndex(kBoxUseExplain)) {
        SetText(explain->GetChildByIndex(0), look.explain);
        ShowNotify(explain, look.explainShown);
    }
    ShowNotify(GetChildByIndex(kBoxUseNoBox), look.noBoxShown);
    if (CPane* keys = GetChildByIndex(kBoxUseKeys))
        keys->Enable(look.keysEnabled ? 1 : 0);
    ShowNotify(GetChildByIndex(kBoxUseOverlay), look.overlayShown);
}

int PBoxitemUse::OnPacket(int type, CInPacket& packet)
{
    // The kind byte sits after 16 bytes, so at least 17 must remain before it can be read.
    if (type == kItemMessage && packet.GetRemaining() >= 17) {
        const std::uint32_t start = packet.GetReadPos();
        packet.SetReadPos(start + 16);
        const std::uint8_t kind = packet.ReadU8();
        // Only a peek: the base class below must find the packet at the position where it arrived.
        packet.SetReadPos(start);
        if (m_filled && (kind == 0 || kind == 1 || kind == 9 || kind == 10 || kind == 16))
            RebuildKeyList();
    }
    return Base::OnPacket(type, packet);
}

int PBoxitemUse::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (DirectChildIndex(id) == kBoxUseClose) {
        LogInfo("[PBoxitemUse] closed");
        Close();
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

void PBoxitemUse::ShowKeyInfo(int row)
{
    auto* list = dynamic_cast<PInvenListBox*>(GetChildByIndex(kBoxUseKeys));
    CPane* info = GetChildByIndex(kBoxUseInfo);
    auto* slot = list ? dynamic_cast<PInvenListItemKey*>(list->GetChildByIndex(row)) : nullptr;
    SBarItemRow const* e = slot ? slot->Entry() : nullptr;
    // Rows without an entry or with an empty label, such as unused ones, show no information.
    if (!info || !e || slot->Label().empty())
        return;
    // One item uses the short form with name and sub-label. The others also get the prefix, in
    // green, between the two.
    const std::u16string text = e->code == kBoxInfoPlainItem
                                    ? BoxF(kBxInfoPlain, slot->Label().c_str(), slot->SubLabel().c_str())
                                    : BoxF(kBxInfoHint, slot->Label().c_str(), slot->Prefix().c_str(), slot->SubLabel().c_str());
    SetText(info->GetChildByIndex(1), text);
    int dx = 0, dy = 0, rx = 0, ry = 0;
    GetPosOnRoot(dx, dy);
    slot->GetPosOnRoot(rx, ry);
    const PANERECT r = info->GetRect();
    // Both positions are relative to the root, so subtracting the dialog's gives the place inside
    // the dialog; the height then lifts the pane above the row. With the dialog at (100, 80), the
    // row at (140, 300) and a height of 60, it goes to (40, 160), its lower edge at 220, where the
    // row begins.
    info->SetPosition(rx - dx, ry - dy - (r.bottom - r.top), 0);
    info->FitToChildren();
    info->Show(1, 0);
    LogInfo("[PBoxitemUse] key %u's information shown", e->code);
}

int PBoxitemUse::OnChildMouseEnter(CPaneID* id, std::intptr_t param)
{
    // The first index of the path names the dialog's child and the second the row. The length
    // check rules out the mouse entering the list itself, where there is no row index to read.
    if (CPaneID::GetIndex(id, 0) == kBoxUseKeys && CPaneID::Length(id) >= 2) {
        ShowKeyInfo(CPaneID::GetIndex(id, 1));
        return 1;
    }
    return Base::OnChildMouseEnter(id, param);
}

int PBoxitemUse::OnChildMouseLeave(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::GetIndex(id, 0) == kBoxUseKeys && CPaneID::Length(id) >= 2) {
        CPane* info = GetChildByIndex(kBoxUseInfo);
        if (info && info->IsVisible())
            info->Show(0, 0);
        return 1;
    }
    return Base::OnChildMouseLeave(id, param);
}

// ------------------------------------------------------------- opening

PBoxitemOpening::PBoxitemOpening()
{
    RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {0});
    RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {1});
    RegisterChildCreator(&NewPane<CPrgCtrl>, SStaticID {2});
}

// Starts the animation from the beginning, and must be able to do so repeatedly, since the dialog
// stays open for further boxes. From here the timers drive everything until OnTimer hands the
// dialog state 2.
void PBoxitemOpening::Start()
{
    m_steps.clear();
    skill_ui::ShowQuiet(GetChildByIndex(0), false);
    CPane* frames = GetChildByIndex(1);
    skill_ui::ShowQuiet(frames, true);
    if (auto* img = dynamic_cast<CImgCtrl*>(frames))
        img->PlayFrames();
    auto* bar = dynamic_cast<CPrgCtrl*>(GetChildByIndex(2));
    skill_ui::ShowQuiet(bar, true);
    if (bar) {
        bar->SetRange(kBoxOpeningLastPos);
        bar->SetPos(0, 0, 0);
    }
    // Lasts until the fade timer fires, where Enable(1) reverses it.
    Enable(0);
    // The previous opening ended by fading both panes; without this reset the next one would begin
    // already faded.
    for (CPane* p : {frames, static_cast<CPane*>(bar)})
        skill_ui::SetAlphaOffset(p, 0);
    // The timer's value carries the bar position, so the first tick places the bar at 0.
    SetTimer(kBoxOpeningStepTimer, kBoxOpeningStepMs, 0);
}

void PBoxitemOpening::OnTimer(std::int32_t id, std::uint32_t value)
{
    // Each tick kills its timer and arms the next with the value plus 1. If the last position were
    // 3, ticks 0 to 3 would move the bar and the tick with 4 would start the fade. Each position
    // is recorded in m_steps.
    if (id == kBoxOpeningStepTimer) {
        KillTimer(id);
        if (value <= static_cast<std::uint32_t>(kBoxOpeningLastPos)) {
            if (auto* bar = dynamic_cast<CPrgCtrl*>(GetChildByIndex(2)))
                bar->SetPos(static_cast<std::int32_t>(value), kBoxOpeningStepMs, 0);
            m_steps.push_back(static_cast<std::int32_t>(value));
            SetTimer(kBoxOpeningStepTimer, kBoxOpeningStepMs, value + 1);
        } else {
            // The timer and the fade below share one duration, so the reward appears when the fade
            // is due to end.
            SetTimer(kBoxOpeningFadeTimer, kBoxOpeningFadeMs, 0);
            for (int c : {1, 2}) {
                CPane* p = GetChildByIndex(c);
                if (IOBPaneLayer* layer = p ? p->GetLayer() : nullptr) {
                    layer->GetAlphaVec()->SetXY(0, 0);
                    layer->GetAlphaVec()->MoveTo(kBoxOpeningFadeAlpha, 0, kBoxOpeningFadeMs, true);
                }
            }
        }
    } else if (id == kBoxOpeningFadeTimer) {
        KillTimer(id);
        Enable(1);
        if (PBoxitemOpen* dialog = Enclosing<PBoxitemOpen>(this)) {
            // State 2 makes the dialog's OnUpdate swap this pane for the reward pane, which
            // SetReward filled when the reply came. It also changes the message and the button
            // caption.
            dialog->SetState(2);
            dialog->UpdateAll();
            std::string names;
            // Same limit as in SetReward, so names are logged just when the slots were filled too.
            // The loop's id hides the timer id inside the loop alone; the base call at the end
            // still gets the timer id.
            if (dialog->Rewards().size() <= static_cast<std::size_t>(kBoxRewardSlots))
                for (std::uint32_t id : dialog->Rewards())
                    if (OBItemInfo const* p = ProductOf(id))
                        names += (names.empty() ? "" : ", ") + platform::Utf16ToUtf8(ToU16String(p->GetName()));
            LogInfo("[PBoxitemOpen] the reward shows: %s LP, %s", platform::Utf16ToUtf8(BoxLp(dialog->RewardLp())).c_str(),
                    names.empty() ? "no products" : names.c_str());
        }
        skill_ui::ShowQuiet(GetChildByIndex(1), false);
        skill_ui::ShowQuiet(GetChildByIndex(2), false);
    }
    CInrCtrl::OnTimer(id, value);
}

PBoxitemOpenRewardItem::PBoxitemOpenRewardItem()
{
    RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {0});
    RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {1});
}

PBoxitemOpened::PBoxitemOpened()
{
    RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {0});
    RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {1});
    // Reward slots follow the image and the text, so product i sits in child 2 + i. SetReward
    // relies on the same offset.
    for (int i = 0; i < kBoxRewardSlots; ++i)
        RegisterChildCreator(&NewPane<PBoxitemOpenRewardItem>, SStaticID {2 + i});
}

// Called while this pane is still hidden behind the animation, so its contents are ready when
// state 2 reveals it.
void PBoxitemOpened::SetReward(std::uint32_t lp, std::vector<std::uint32_t> const& products)
{
    SetText(GetChildByIndex(1), BoxRewardLine(lp));
    // All or nothing: a list longer than the number of slots fills none of them, though the LP
    // line is still set.
    if (products.size() <= static_cast<std::size_t>(kBoxRewardSlots))
        for (std::size_t i = 0; i < products.size(); ++i) {
            CPane* slot = GetChildByIndex(2 + static_cast<int>(i));
            OBItemInfo const* p = ProductOf(products[i]);
            // A product the catalogue lacks is skipped without moving the later ones up; they keep
            // the slot of their own index.
            if (!slot || !p)
                continue;
            // An icon named "abc" gives item\abc_s.tga here, while the open dialog's own icons
            // leave out the "_s".
            if (CPane* icon = slot->GetChildByIndex(0))
                icon->SetBkImage(u"item\\" + ToU16String(p->GetIconName()) + u"_s.tga", 0, 0);
            SetText(slot->GetChildByIndex(1), ToU16String(p->GetName()));
        }
    UpdateAll();
}

// ----------------------------------------------------------- open dialog

PBoxitemOpen::PBoxitemOpen(std::uint32_t box, std::uint32_t key) : Base(kBoxOpenLayout, 2), m_box(box), m_key(key)
{
    for (int i : {kBoxOpenBackground, kBoxOpenBoxIcon, kBoxOpenKeyIcon})
        RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {i});
    for (int i : {kBoxOpenBoxCount, kBoxOpenKeyCount, kBoxOpenBoxUnit, kBoxOpenKeyUnit, kBoxOpenMessage})
        RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {i});
    RegisterChildCreator(&NewPane<PBoxitemOpening>, SStaticID {kBoxOpenOpening});
    RegisterChildCreator(&NewPane<PBoxitemOpened>, SStaticID {kBoxOpenOpened});
    RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {kBoxOpenButton});
    RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {kBoxOpenClose});
}

int PBoxitemOpen::OnInitialUpdate()
{
    // Both must be in the inventory when the dialog is created; otherwise it returns before the
    // icons, the unit texts and the base set-up.
    if (!Held(m_box) || !Held(m_key)) {
        LogInfo("[PBoxitemOpen] box %u or key %u not held", m_box, m_key);
        return 1;
    }
    // The box and the key are known by item code, so this searches by code and not by product id.
    auto icon = [](std::uint32_t code) {
        CShop* shop = CShop::Published();
        OBItemInfo const* p = shop ? shop->FindItemInfoByCode(static_cast<std::int32_t>(code)) : nullptr;
        return u"item\\" + (p ? ToU16String(p->GetIconName()) : std::u16string()) + u".tga";
    };
    if (CPane* p = GetChildByIndex(kBoxOpenBoxIcon))
        p->SetBkImage(icon(m_box), 0, 0);
    if (CPane* p = GetChildByIndex(kBoxOpenKeyIcon))
        p->SetBkImage(icon(m_key), 0, 0);
    SetText(GetChildByIndex(kBoxOpenBoxUnit), BoxL(kBxHeldUnit));
    SetText(GetChildByIndex(kBoxOpenKeyUnit), BoxL(kBxHeldUnit));
    return Base::OnInitialUpdate();
}

void PBoxitemOpen::OnUpdate()
{
    Base::OnUpdate();
    OBUserInventory const* box = Held(m_box);
    OBUserInventory const* key = Held(m_key);
    // A missing entry differs from one with count 0. Without an entry there is no count to show
    // and the refresh stops; with count 0 the dialog goes on and the tooltip explains why nothing
    // can be opened.
    if (!box || !key)
        return;
    SetText(GetChildByIndex(kBoxOpenBoxCount), LobbyFormat(u"%d", box->Count()));
    SetText(GetChildByIndex(kBoxOpenKeyCount), LobbyFormat(u"%d", key->Count()));
    SetText(GetChildByIndex(kBoxOpenMessage), BoxOpenMessage(m_state, ProductName(m_key), ProductName(m_box), m_lp));
    auto* button = dynamic_cast<CRawBtnCtrl*>(GetChildByIndex(kBoxOpenButton));
    if (button) {
        SetText(button, BoxL(m_state == 2 ? kBxContinueCaption : kBxOpenCaption));
        // Disabled in state 1, so no further opening can be requested from this button while the
        // animation runs.
        button->Enable(m_state == 1 ? 0 : 1);
        button->SetTooltipText(box->Count() != 0 && key->Count() != 0 ? std::u16string() : BoxL(kBxCannotOpen));
    }
    // The two panes share the stage: the opening pane in states 0 and 1, the reward pane in state
    // 2.
    ShowNotify(GetChildByIndex(kBoxOpenOpening), m_state != 2);
    ShowNotify(GetChildByIndex(kBoxOpenOpened), m_state == 2);
}

int PBoxitemOpen::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    const int child = DirectChildIndex(id);
    if (child == kBoxOpenButton) {
        OBUserInventory const* box = Held(m_box);
        OBUserInventory const* key = Held(m_key);
        if (!box || !key)
            return 0;
        // With either count at 0 the click is consumed and nothing is sent. The same button serves
        // for "continue" in state 2, sending the same box and key again. The state does not change
        // here but when a successful reply arrives.
        if (box->Count() != 0 && key->Count() != 0) {
            SendPacket(BoxOpenRequest(m_box, m_key), kBoxOpenReply, kBoxOpenReplyTimeoutMs);
            LogInfo("[PBoxitemOpen] box %u opened with key %u (127)", m_box, m_key);
        }
        return 1;
    }
    if (child == kBoxOpenClose) {
        LogInfo("[PBoxitemOpen] closed");
        Close();
        return 1;
    }
    return Base::OnChildBtnClicked(id, param);
}

int PBoxitemOpen::OnPacket(int type, CInPacket& packet)
{
    if (type == kBoxOpenReply) {
        const std::uint32_t start = packet.GetReadPos();
        SBoxOpenReply reply;
        if (!ReadBoxOpenReply(packet, reply)) {
            LogError("[PBoxitemOpen] a short 181 ignored");
        } else {
            m_lp = reply.lp;
            m_rewards = reply.products;
            if (reply.result) {
                LogInfo("[PBoxitemOpen] opened: %u LP and %zu products", m_lp, m_rewards.size());
                // Order matters: state 1 and UpdateAll bring back the opening pane, which is
                // hidden after an earlier reward, then the reward pane is filled out of sight, and
                // last the animation starts. Its fade timer later sets state 2.
                m_state = 1;
                UpdateAll();
                if (auto* opened = dynamic_cast<PBoxitemOpened*>(GetChildByIndex(kBoxOpenOpened)))
                    opened->SetReward(m_lp, m_rewards);
                if (auto* opening = dynamic_cast<PBoxitemOpening*>(GetChildByIndex(kBoxOpenOpening)))
                    opening->Start();
            } else {
                LogInfo("[PBoxitemOpen] the server refused the opening");
                ShowMessageBox(BoxL(kBxOpenFailed), 1);
            }
        }
        // Restored after a failed read as well, where the position may have stopped mid-packet, so
        // the base class sees the whole reply.
        packet.SetReadPos(start);
    }
    return Base::OnPacket(type, packet);
}

// -------------------------------------------------------------- openers

PBoxitemUse* OpenBoxItemUse(std::uint32_t box, int mode)
{
    // The local reference ends with this function and the returned raw pointer holds none, so a
    // caller that wants to keep the dialog must take its own reference. Null means the layout did
    // not load.
    ZRef<PBoxitemUse> dialog = new PBoxitemUse(box);
    if (!dialog->Create()) {
        LogError("[PBoxitemUse] the layout did not load");
        return nullptr;
    }
    dialog->SetMode(mode);
    dialog->UpdateAll();
    // Logs the dialog's mode and not the argument, because the update just before can already have
    // moved it, for instance from 2 to 3 for a box that is no longer usable.
    LogInfo("[PBoxitemUse] box %u shown in mode %d", box, dialog->Mode());
    return dialog.get();
}

PBoxitemOpen* OpenBoxItemOpen(std::uint32_t box, std::uint32_t key)
{
    ZRef<PBoxitemOpen> dialog = new PBoxitemOpen(box, key);
    if (!dialog->Create()) {
        LogError("[PBoxitemOpen] the layout did not load");
        return nullptr;
    }
    // Set after Create so that the following UpdateAll shows the question and the "open" caption.
    dialog->SetState(0);
    dialog->UpdateAll();
    LogInfo("[PBoxitemOpen] box %u with key %u shown", box, key);
    return dialog.get();
}


void RegisterBoxItemDialogs()
{
    RegisterDialogOpener("PBoxitemUse", [](SDialogRequest const& r) {
        if (r.values.empty())
            return;
        // The first value is the box code and the second, if present, the mode; a request with
        // just a box opens in mode 0. Requests without values are dropped above.
        OpenBoxItemUse(static_cast<std::uint32_t>(r.values[0]), r.values.size() > 1 ? static_cast<int>(r.values[1]) : 0);
    });
    RegisterPaneFinder("boxuse", [](CPane* root) -> CPane* { return FindTopmost<PBoxitemUse>(root, true); });
    RegisterPaneFinder("boxopen", [](CPane* root) -> CPane* { return FindTopmost<PBoxitemOpen>(root, true); });
}
