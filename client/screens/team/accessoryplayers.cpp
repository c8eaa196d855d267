// The equipment popup's player list, its rows and small icons, and the
// quick-equip menu.
#include "client/screens/team/accessoryplayers.h"

#include "client/screens/team/accessorykind.h"
#include "client/screens/team/parts/formationtext.h"
#include "client/screens/squad/playerinfo.h"

#include "client/core/app/log.h"
#include "client/data/managers/instantteam.h"
#include "client/data/managers/names.h"
#include "client/data/static/statblock.h"
#include "client/data/static/textrules.h"
#include "client/net/packet.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/fontctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/paneman.h"

#include <algorithm>

namespace {

using formation_ui::SetText;
using formation_ui::ShowChild;

template <class T>
CPane* NewRowPane()
{
    return new T();
}

void SetImageState(CPane* pane, int state)
{
    if (auto* img = dynamic_cast<CImgCtrl*>(pane))
        img->TStateTrigger<int>::SetState(state);
}

// 283: the server's clock first; the batch goes when it comes.
void AskClock(CPane* pane)
{
    CSendPacket out(kClockRequestMessage);
    pane->SendPacket(out, 0, 0);
}

// 89/22 with what quick equip writes; sent only when it wrote a batch.
bool SendBatch(CPane* pane, int what, std::uint32_t player, int line)
{
    CSendPacket out(kItemPoolMessage);
    out.WriteU8(kItemPoolBatch);
    if (!AccessoryWorld().quickEquip(what, player, line, out))
        return false;
    pane->SendPacket(out, 0, 0);
    LogInfo("[PQuickEquip] batch %d for player %u sent (89/22)", what, player);
    return true;
}

constexpr char16_t kEquipAllHelp[] =
    u"모든 선수들에게 한번에 아이템을 전체 착용하는 버튼 입니다.\n하단의 공격수들부터 순서대로 아이템을 장착합니다.\n단, "
    u"교체선수는 장착되지 않습니다.";

} // namespace

std::vector<SPlayerSimpleData> PlayerListRecords(INSTANTTEAM const& team)
{
    std::vector<SPlayerSimpleData> out;
    SPlayerSimpleData title;
    title.kind = kRowStarters;
    out.push_back(title);
    bool subs = false, training = false;
    for (std::int32_t id : team.Order) {
        INSTANTPLAYER const* p = team.GetPlayer(static_cast<std::uint32_t>(id));
        if (!p)
            continue;
        const std::int32_t lineup = p->PositionCodes[0];
        if (lineup == kLineupSubstitute && !subs) {
            subs = true;
            title.kind = kRowSubstitutes;
            out.push_back(title);
        }
        if (lineup == kLineupTraining && !training) {
            training = true;
            title.kind = kRowTraining;
            out.push_back(title);
        }
        SPlayerSimpleData r;
        r.player = id;
        r.lineup = lineup;
        r.position = p->BaseStats.preferredPosition;
        out.push_back(r);
    }
    return out;
}

// ------------------------------------------------------------ small icons

PAccessoryManageSmallItemListItem::PAccessoryManageSmallItemListItem()
{
    RegisterChildCreator(&NewRowPane<CBtnCtrl>, SStaticID {0});
}

std::u16string PAccessoryManageSmallItemListItem::ImageBase(SAccessoryItem const& item, int kind)
{
    if (kind < 1 || kind > 14)
        return {};
    return std::u16string(u"teammanagement\\new\\") + kAccessoryIconNames[kind] +
           (CAccessoryPositions::Worn(item) ? u"" : u"1");
}

int PAccessoryManageSmallItemListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    auto* row = id ? nullptr : dynamic_cast<SAccessoryRow*>(reinterpret_cast<CTRLDATA*>(param));
    if (!row)
        return CInrCtrl::OnChildItemData(id, param);
    m_item = row->item;
    const int kind = AccessoryKindOf(m_item.code);
    if (kind < 1 || kind > 14) {
        Show(0, 0);
        return 1;
    }
    Show(1, 0);
    const std::u16string base = ImageBase(m_item, kind);
    std::array<std::u16string, 7> images;
    for (int s = 0; s < 7; ++s)
        images[static_cast<std::size_t>(s)] = base + (s == 0 || s == 6 ? u".tga" : u"_r.tga");
    SetButtonImages(dynamic_cast<CRawBtnCtrl*>(GetChildByIndex(0)), images);
    return 1;
}

std::uint32_t PAccessoryManageSmallItemListItem::RowPlayer()
{
    for (CPane* p = GetParent(); p; p = p->GetParent())
        if (auto* list = dynamic_cast<PAccessoryManageSmallItemList*>(p))
            return list->Player();
    return 0;
}

int PAccessoryManageSmallItemListItem::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    CAccessoryManage* popup = OwnerPopup(this);
    CPane* button = GetChildByIndex(0);
    if (!CPaneID::IsDirect(id, 0) || !popup || !button || PAccessoryKindPane::Open())
        return CInrCtrl::OnChildBtnClicked(id, param);
    const std::uint32_t player = RowPlayer();
    if (player != popup->SelectedPlayer())
        popup->SelectPlayer(player);
    RunAccessoryKindPane(popup, m_item, button, false);
    return 1;
}

int PAccessoryManageSmallItemListItem::OnChildRClicked(CPaneID* id, std::intptr_t param)
{
    CAccessoryManage* popup = OwnerPopup(this);
    if (!CPaneID::IsDirect(id, 0) || !popup)
        return CInrCtrl::OnChildRClicked(id, param);
    const std::uint32_t player = RowPlayer();
    if (player != popup->SelectedPlayer())
        popup->SelectPlayer(player);
    if (CAccessoryPositions::Worn(m_item))
        popup->UnequipItem(m_item);
    return 1;
}

PAccessoryManageSmallItemList::PAccessoryManageSmallItemList()
{
    for (int i = 0; i < kAccessorySlots; ++i)
        RegisterChildCreator(&NewRowPane<PAccessoryManageSmallItemListItem>, SStaticID {i});
}

void PAccessoryManageSmallItemList::Fill(std::uint32_t player)
{
    m_player = player;
    if (player == 0) {
        CPane::Show(0, 0);
        return;
    }
    CPane::Show(1, 0);
    SAccessoryWorld& w = AccessoryWorld();
    CAccessoryPositions positions;
    positions.SetPlayer(player, WornAccessories(player), w.lookup, w.promotion());
    m_items.RemoveAll();
    for (SAccessoryItem const& it : positions.Get()) {
        ZRef<SAccessoryRow> row = new SAccessoryRow();
        row->item = it;
        m_items.Add(row);
    }
    RefreshItems(1);
}

// ------------------------------------------------------------ player rows

PAccessoryManagePlayerListItemSubtitle::PAccessoryManagePlayerListItemSubtitle()
{
    RegisterChildCreator(&NewRowPane<CImgCtrl>, SStaticID {0});
    RegisterChildCreator(&NewRowPane<CTxtCtrl>, SStaticID {1});
}

PAccessoryManagePlayerListItemDetail::PAccessoryManagePlayerListItemDetail()
{
    for (int b = kFirstLine; b < kLineImage; ++b)
        RegisterChildCreator(&NewRowPane<CBtnCtrl>, SStaticID {b});
    RegisterChildCreator(&NewRowPane<CImgCtrl>, SStaticID {kLineImage});
    RegisterChildCreator(&NewRowPane<CTxtCtrl>, SStaticID {kPosition});
    RegisterChildCreator(&NewRowPane<CTxtCtrl>, SStaticID {kName});
    RegisterChildCreator(&NewRowPane<PAccessoryManageSmallItemList>, SStaticID {kItems});
    RegisterChildCreator(&NewRowPane<CBtnCtrl>, SStaticID {kQuick});
}

void PAccessoryManagePlayerListItemDetail::Fill(SPlayerSimpleData const& record)
{
    if (record.kind != kRowPlayer) {
        CPane::Show(0, 0);
        return;
    }
    CPane::Show(1, 0);
    const int line = GetPositidaZuri(record.position);
    SetImageState(GetChildByIndex(kLineImage), line + 1);
    for (int b = kFirstLine; b < kLineImage; ++b)
        ShowChild(GetChildByIndex(b), b == line);
    SetText(GetChildByIndex(kPosition), ToU16String(GetPositionName(record.lineup, false)));
    if (CPane* position = GetChildByIndex(kPosition))
        position->SetTooltipText(GetLongPositionName(record.lineup));
    SetText(GetChildByIndex(kName), ToU16String(GetPlayerNameWithIcon(record.player)));
    if (auto* items = GetChild<PAccessoryManageSmallItemList>(kItems))
        items->Fill(static_cast<std::uint32_t>(record.player));
}

void PAccessoryManagePlayerListItemDetail::Colour(int state)
{
    const bool bright = state >= 2 && state <= 5;
    ShowChild(GetChildByIndex(kLineImage), !bright);
    for (int t : {int(kPosition), int(kName)})
        if (auto* text = dynamic_cast<CFontCtrl*>(GetChildByIndex(t)))
            text->SetFontColor(bright ? 0xffffffffu : 0xff333333u);
}

PAccessoryManagePlayerListItem::PAccessoryManagePlayerListItem()
{
    RegisterChildCreator(&NewRowPane<PAccessoryManagePlayerListItemSubtitle>, SStaticID {kSubtitle});
    RegisterChildCreator(&NewRowPane<PAccessoryManagePlayerListItemDetail>, SStaticID {kDetail});
    RegisterChildCreator(&NewRowPane<CBtnCtrl>, SStaticID {kEquipAll});
    RegisterChildCreator(&NewRowPane<CBtnCtrl>, SStaticID {kUnequipAll});
    RegisterChildCreator(&NewRowPane<CImgCtrl>, SStaticID {kHelp});
}

int PAccessoryManagePlayerListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    auto* record = id ? nullptr : dynamic_cast<SPlayerSimpleData*>(reinterpret_cast<CTRLDATA*>(param));
    if (!record)
        return CInrCtrl::OnChildItemData(id, param);
    m_record = *record;
    const bool empty = record->kind == kRowPlayer && record->player == 0;
    CPane::Show(empty ? 0 : 1, 0);
    CPane* subtitle = GetChildByIndex(kSubtitle);
    ShowChild(subtitle, record->kind != kRowPlayer);
    if (subtitle && record->kind != kRowPlayer) {
        SetImageState(subtitle->GetChildByIndex(0), record->kind == kRowStarters ? 0 : 1);
        SetText(subtitle->GetChildByIndex(1), Localized(record->kind == kRowStarters      ? u"주전선수"
                                                        : record->kind == kRowSubstitutes ? u"교체선수"
                                                                                          : u"훈련선수"));
    }
    const bool starters = record->kind == kRowStarters;
    for (int c : {int(kEquipAll), int(kUnequipAll), int(kHelp)})
        ShowChild(GetChildByIndex(c), starters);
    if (CPane* help = GetChildByIndex(kHelp))
        help->SetTooltipText(starters ? Localized(kEquipAllHelp) : std::u16string());
    if (auto* detail = GetChild<PAccessoryManagePlayerListItemDetail>(kDetail))
        detail->Fill(*record);
    m_mode = 0;
    return 1;
}

int PAccessoryManagePlayerListItem::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    CAccessoryManage* popup = OwnerPopup(this);
    if (CPaneID::IsDirect(id, kEquipAll) || CPaneID::IsDirect(id, kUnequipAll)) {
        AskClock(this);
        m_mode = CPaneID::IsDirect(id, kEquipAll) ? 1 : 2;
        LogInfo("[PAccessoryManagePlayerList] squad %s asked (283)", m_mode == 1 ? "equip" : "take-off");
        return 0;
    }
    if (popup && CPaneID::Length(id) >= 2 && CPaneID::GetIndex(id, 0) == kDetail) {
        if (CPaneID::Length(id) == 2 && CPaneID::GetIndex(id, 1) == PAccessoryManagePlayerListItemDetail::kQuick)
            popup->SelectQuickEquipPlayer(static_cast<std::uint32_t>(m_record.player));
        else if (CPaneID::GetIndex(id, 1) != PAccessoryManagePlayerListItemDetail::kItems)
            popup->SelectPlayer(static_cast<std::uint32_t>(m_record.player));
    }
    // The popup opens the quick-equip menu from the same click.
    return 0;
}

int PAccessoryManagePlayerListItem::OnPacket(int type, CInPacket& packet)
{
    CPane* equipAll = GetChildByIndex(kEquipAll);
    if (type == kServerClockMessage && equipAll && equipAll->IsVisible() && m_mode != 0) {
        const int mode = m_mode;
        m_mode = 0;
        SendBatch(this, mode == 1 ? kQuickSquadEquip : kQuickSquadUnequip, 0, 0);
    }
    return CInrCtrl::OnPacket(type, packet);
}

PAccessoryManagePlayerList::PAccessoryManagePlayerList()
{
    for (int i = 0; i < kPlayerListRows; ++i)
        RegisterChildCreator(&NewRowPane<PAccessoryManagePlayerListItem>, SStaticID {i});
}

void PAccessoryManagePlayerList::Fill(INSTANTTEAM const* team)
{
    m_items.RemoveAll();
    RefreshItems(1);
    if (team)
        for (SPlayerSimpleData const& r : PlayerListRecords(*team))
            m_items.Add(ZRef<SPlayerSimpleData>(new SPlayerSimpleData(r)));
    RefreshItems(1);
}

void PAccessoryManagePlayerList::SelectPlayer(std::uint32_t player)
{
    CPane* found = nullptr;
    for (int i = 0; i < Rows(); ++i) {
        CPane* row = GetChildByIndex(i);
        auto* item = dynamic_cast<PAccessoryManagePlayerListItem*>(row);
        if (!found && item && item->IsVisible() && item->Record().kind == kRowPlayer && player != 0 &&
            static_cast<std::uint32_t>(item->Record().player) == player)
            found = row;
        if (item)
            if (auto* detail = item->GetChild<PAccessoryManagePlayerListItemDetail>(PAccessoryManagePlayerListItem::kDetail))
                detail->Colour(row == found ? BTN_STATE_CHECKED : BTN_STATE_NORMAL);
    }
    SetSelection(found, 0, 0);
}

// The popup decides the selection.
int PAccessoryManagePlayerList::OnChildCheckChanged(CPaneID*, std::intptr_t) { return 0; }

PAccessoryManageAllPlayer::PAccessoryManageAllPlayer()
{
    RegisterChildCreator(&NewRowPane<PAccessoryManagePlayerList>, SStaticID {0});
    RegisterChildCreator(&NewRowPane<CImgCtrl>, SStaticID {1});
    RegisterChildCreator(&NewRowPane<CBtnCtrl>, SStaticID {2});
    RegisterChildCreator(&NewRowPane<CBtnCtrl>, SStaticID {3});
}

// ------------------------------------------------------- quick-equip menu

PQuickEquipPopupMenu::PQuickEquipPopupMenu()
{
    RegisterChildCreator(&NewRowPane<CImgCtrl>, SStaticID {0});
    for (int b = kEquipAll; b <= kUnequipAll; ++b)
        RegisterChildCreator(&NewRowPane<CBtnCtrl>, SStaticID {b});
}

std::u16string PQuickEquipPopupMenu::LineText(int line)
{
    switch (line) {
    case 0: return Localized(u"골키퍼 아이템 착용");
    case 1: return Localized(u"수비수 아이템 착용");
    case 2: return Localized(u"미드필더 아이템 착용");
    case 3: return Localized(u"공격수 아이템 착용");
    default: return {};
    }
}

std::u16string PQuickEquipPopupMenu::LineTooltip(int line)
{
    switch (line) {
    case 0: return Localized(u"머리띠, 신발, 손가락 테잎, 발목 테잎, 트레이너 아이템을 착용합니다.");
    case 1: return Localized(u"머리띠, 신발, 손목 아대, 발목 테잎, 트레이너 아이템을 착용합니다.");
    case 2: return Localized(u"머리띠, 고글, 신발, 팔찌, 발목 테잎, 트레이너 아이템을 착용합니다.");
    case 3: return Localized(u"머리띠, 신발, 무릎 테잎, 발목 테잎, 골 세레모니, 트레이너 아이템을 착용합니다.");
    default: return {};
    }
}

void PQuickEquipPopupMenu::SetUp()
{
    CPane* root = CPaneMan::PublishedRoot();
    PAccessoryManagePlayerList* list = nullptr;
    if (root)
        root->WalkDepthFirst(true, [&list](CPane* p) {
            list = dynamic_cast<PAccessoryManagePlayerList*>(p);
            return list != nullptr;
        });
    if (!list)
        return;
    SPlayerSimpleData const& r = list->Current();
    m_found = r.player != 0 ? 1 : 0;
    if (m_found) {
        m_player = static_cast<std::uint32_t>(r.player);
        m_line = GetPositidaZuri(r.position);
    }
    const int index = list->GetCurSel();
    SetPosition(list->GetRect().left + kQuickMenuOffsetX, std::max(0, index) * kQuickMenuRowHeight + kQuickMenuOffsetY, 0);
    auto set = [this](int b, std::u16string const& text, std::u16string const& tip) {
        if (auto* button = GetChild<CBtnCtrl>(b)) {
            button->SetText(text, 0);
            button->SetTooltipText(tip);
        }
    };
    set(kEquipAll, Localized(u"전체 착용"), Localized(u"보유 중인 모든 아이템을 착용합니다."));
    set(kEquipLine, LineText(m_line), LineTooltip(m_line));
    set(kUnequipAll, Localized(u"장착 해제"), Localized(u"장착한 모든 아이템을 해제합니다."));
    LogInfo("[PQuickEquipPopupMenu] set up for player %u, line %d", m_player, m_line);
}

int PQuickEquipPopupMenu::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    for (int b = kEquipAll; b <= kUnequipAll; ++b)
        if (CPaneID::IsDirect(id, b)) {
            AskClock(this);
            m_mode = b;
            LogInfo("[PQuickEquipPopupMenu] mode %d for player %u asked (283)", m_mode, m_player);
            // The popup hides the menu on every click inside it.
            return 0;
        }
    return TSwallowPane<CInrCtrl>::OnChildBtnClicked(id, param);
}

int PQuickEquipPopupMenu::OnPacket(int type, CInPacket& packet)
{
    if (type == kServerClockMessage && m_mode != 0) {
        const int mode = m_mode;
        m_mode = 0;
        SendBatch(this, mode == kEquipAll ? kQuickPlayerEquip : mode == kEquipLine ? kQuickPlayerLine : kQuickPlayerUnequip,
                  m_player, m_line);
    }
    return TSwallowPane<CInrCtrl>::OnPacket(type, packet);
}
