// The formation screen's tactic slot bar.
#include "client/screens/team/formationslots.h"

#include "client/bridge/sidelineup.h"
#include "client/core/app/log.h"
#include "client/data/managers/instantteam.h"
#include "client/data/static/permanentdata.h"
#include "client/net/packet.h"
#include "client/screens/team/formationmain.h"
#include "client/screens/team/formationrules.h"
#include "client/screens/team/teameditmsg.h"
#include "client/screens/team/parts/tmcommands.h"
#include "client/screens/team/parts/tmtext.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/fontctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/graphics/layer.h"
#include "client/ui/panes/paneman.h"

#include <vector>

namespace {

template <class T>
CPane* NewSlotPane()
{
    return new T();
}

PFormationSlotListItem* ItemOf(CPane* pane)
{
    for (CPane* p = pane; p; p = p->GetParent())
        if (auto* item = dynamic_cast<PFormationSlotListItem*>(p))
            return item;
    return nullptr;
}

void SendSlotRequest(CPane* pane, std::vector<std::uint8_t> const& body)
{
    CSendPacket out(kFormationEditMessage);
    out.WriteBytes(body.data(), static_cast<std::uint32_t>(body.size()));
    FormationSend(pane, out, kFormationEditReply, kFormationReplyTimeoutMs);
}

std::uint8_t GameKindOf(CTeamFormationMain* screen) { return screen ? screen->GameKind() : 0; }

} // namespace

std::vector<SFormationData> TacticSlotRecords(INSTANTTEAM const* team)
{
    std::vector<SFormationData> rows(PFormationSlotList::kSlots);
    int filled = 0;
    for (int j = 0; j < PFormationSlotList::kSlots; ++j)
        filled += team && team->TacticSets[j].formationId != 0;
    bool addOffered = false;
    for (int j = 0; j < PFormationSlotList::kSlots; ++j) {
        SFormationData& r = rows[static_cast<std::size_t>(j)];
        r.slot = j;
        if (team && team->TacticSets[j].formationId != 0) {
            r.block = team->TacticSets[j];
            r.endSlot = filled - 1;
        } else if (!addOffered) {
            r.addFlag = 1;
            addOffered = true;
        }
    }
    return rows;
}

// ------------------------------------------------------------ the face

int PFormationSlot::OnChildDropped(CPaneID* id, std::intptr_t param)
{
    auto* data = id ? nullptr : dynamic_cast<CFormationSlotDragData*>(reinterpret_cast<CDragData*>(param));
    if (!data)
        return 0;
    data->accepted = 1;
    auto* source = dynamic_cast<PFormationSlot*>(data->source);
    if (data->overTarget == 0 && source && source != this) {
        PFormationSlotListItem* from = ItemOf(source);
        PFormationSlotListItem* to = ItemOf(this);
        SFormationData const* a = from ? from->Record() : nullptr;
        SFormationData const* b = to ? to->Record() : nullptr;
        if (a && b)
            SendSlotRequest(this, BuildSwapTacticsBody(GameKindOf(FindTeamFormationMain(this)),
                                                       static_cast<std::uint8_t>(a->slot),
                                                       static_cast<std::uint8_t>(b->slot), 1));
    }
    return 1;
}

PFormationSlotDrag::PFormationSlotDrag()
{
    RegisterChildCreator(&NewSlotPane<CSlotBtnCtrl>, SStaticID {0});
}

int PFormationSlotDrag::OnLButtonDown(SInputEvent& e)
{
    NotePress(e.x, e.y);
    return PFormationSlot::OnLButtonDown(e);
}

// ------------------------------------------------------------ the button

int CSlotBtnCtrl::OnLButtonDown(SInputEvent& e)
{
    PFormationSlotListItem* item = ItemOf(this);
    if (item) {
        item->ShowMarkers(true);
        if (PFormationSlotList* list = dynamic_cast<PFormationSlotList*>(item->GetParent()))
            list->BringToFront(item);
    }
    // The face records the press (and takes the mouse) for a drag.
    if (CPane* face = GetParent())
        face->OnLButtonDown(e);
    return CRawBtnCtrl::OnLButtonDown(e);
}

int CSlotBtnCtrl::OnLButtonUp(SInputEvent& e)
{
    if (PFormationSlotListItem* item = ItemOf(this))
        item->ShowMarkers(false);
    return CRawBtnCtrl::OnLButtonUp(e);
}

int CSlotBtnCtrl::OnMouseMove(SInputEvent& e)
{
    // A move with the button held begins a drag.
    if (e.modifiers & IEM_LBUTTON)
        if (PFormationSlotListItem* item = ItemOf(this))
            item->ShowMarkers(false);
    return CRawBtnCtrl::OnMouseMove(e);
}

// ------------------------------------------------------------ a slot

PFormationSlotListItem::PFormationSlotListItem()
{
    RegisterChildCreator(&NewSlotPane<PFormationSlotDrag>, SStaticID {kFace});
    RegisterChildCreator(&NewSlotPane<CNumFontCtrl>, SStaticID {kFormationName});
}

int PFormationSlotListItem::LoadFromXml(CMarkup& element, CPane* parent)
{
    const int r = CInrCtrl::LoadFromXml(element, parent);
    CPane* face = GetChildByIndex(kFace);
    if (auto* button = dynamic_cast<CRawBtnCtrl*>(face ? face->GetChildByIndex(0) : nullptr))
        AddTrigger(button, false);
    return r;
}

int PFormationSlotListItem::OnInitialUpdate()
{
    if (CPane* add = GetChildByIndex(kAdd))
        add->SetTooltipText(Localized(u"예비 전술을 추가합니다"));
    CTeamFormationMain* screen = FindTeamFormationMain(this);
    m_guideShown = screen && screen->IsHintDone(kHintSpareTactic);
    return CInrCtrl::OnInitialUpdate();
}

SFormationData const* PFormationSlotListItem::Record() const
{
    return dynamic_cast<SFormationData const*>(m_itemData.get());
}

void PFormationSlotListItem::ShowFormationName(int look)
{
    SFormationData const* r = Record();
    auto* name = dynamic_cast<CNumFontCtrl*>(GetChildByIndex(kFormationName));
    if (!r || !name || !r->HasFormation())
        return;
    CTeamFormationMain* screen = FindTeamFormationMain(this);
    COBPermanentData const* data = screen && screen->StaticData() ? screen->StaticData() : COBPermanentData::Published();
    OBFormation const* f = data ? data->FindFormation(static_cast<std::int32_t>(r->block.formationId)) : nullptr;
    if (f)
        name->SetText(ToU16String(f->name), look, 1);
}

int PFormationSlotListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    auto* r = id ? nullptr : dynamic_cast<SFormationData*>(reinterpret_cast<CTRLDATA*>(param));
    if (!r)
        return CInrCtrl::OnChildItemData(id, param);
    auto show = [this](int child, bool on) {
        if (CPane* c = GetChildByIndex(child))
            c->Show(on ? 1 : 0, 0);
    };
    if (r->HasFormation()) {
        show(kFace, true);
        show(kName, true);
        show(kDelete, r->slot != 0);
        if (auto* name = dynamic_cast<CTxtCtrl*>(GetChildByIndex(kName)))
            name->SetText(r->slot == 0 ? Localized(u"주전술") : TmText(u"예비전술%d", "i", r->slot), 1);
        show(kFormationName, true);
        auto* list = dynamic_cast<PFormationSlotList*>(GetParent());
        ShowFormationName(list && list->SelectedSlot() == r->slot ? kSlotNameLit : kSlotNameDim);
        show(kAdd, false);
        return CInrCtrl::OnChildItemData(id, param);
    }
    for (int child : {kFace, kName, kDelete, kFormationName})
        show(child, false);
    show(kAdd, r->addFlag == 1);
    return CInrCtrl::OnChildItemData(id, param);
}

void PFormationSlotListItem::OnStateChanged(TStateTrigger<BTN_STATE>*, BTN_STATE state)
{
    if (state == BTN_STATE_NORMAL || state == BTN_STATE_ROLLOVER || state == BTN_STATE_DISABLED)
        ShowFormationName(kSlotNameDim);
    else if (state >= BTN_STATE_CHECKOVER && state <= BTN_STATE_CHECKED)
        ShowFormationName(kSlotNameLit);
}

void PFormationSlotListItem::ShowMarkers(bool on)
{
    SFormationData const* r = Record();
    CPane* left = GetChildByIndex(kLeftMarker);
    CPane* right = GetChildByIndex(kRightMarker);
    if (left)
        left->Show(on && !(r && r->slot == 0) ? 1 : 0, 0);
    if (right)
        right->Show(on && !(r && (r->slot == PFormationSlotList::kSlots - 1 || r->slot == r->endSlot)) ? 1 : 0, 0);
}

int PFormationSlotListItem::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    const int child = id && CPaneID::Length(id) == 1 ? CPaneID::GetIndex(id, 0) : -1;
    SFormationData const* r = Record();
    CTeamFormationMain* screen = FindTeamFormationMain(this);
    if (child == kAdd && r) {
        if (!m_guideShown) {
            if (screen)
                screen->SetHintDone(kHintSpareTactic);
            m_guideShown = true;
        }
        INSTANTTEAM* team = screen ? screen->GetTeam() : nullptr;
        if (!team)
            return 1;
        if (!team->ValidateSet(screen->GetTacticSet(), screen->StaticData())) {
            screen->Tell(Localized(u"<font color='red'>선수가 부족하여 저장할 수 없습니다.</font>"));
            return 1;
        }
        auto* list = dynamic_cast<PFormationSlotList*>(GetParent());
        const int selected = list ? list->SelectedSlot() : -1;
        SendSlotRequest(this, BuildCopyTacticBody(GameKindOf(screen), 1, static_cast<std::uint8_t>(r->slot),
                                                  static_cast<std::uint8_t>(selected >= 0 ? selected : 0)));
        return 1;
    }
    if (child == kDelete && r) {
        SendSlotRequest(this, BuildDeleteTacticBody(GameKindOf(screen), 1, static_cast<std::uint8_t>(r->slot)));
        return 1;
    }
    return CInrCtrl::OnChildBtnClicked(id, param);
}

// ------------------------------------------------------------ the bar

PFormationSlotList::PFormationSlotList()
{
    for (int j = 0; j < kSlots; ++j)
        RegisterChildCreator(&NewSlotPane<PFormationSlotListItem>, SStaticID {j});
}

int PFormationSlotList::OnInitialUpdate()
{
    m_active = true;
    return TSelCtrl<SFormationData>::OnInitialUpdate();
}

int PFormationSlotList::ReleaseResources()
{
    m_active = false;
    return TSelCtrl<SFormationData>::ReleaseResources();
}

int PFormationSlotList::SelectedSlot()
{
    CPane* row = GetSelectedRow();
    auto* item = dynamic_cast<PFormationSlotListItem*>(row);
    SFormationData const* r = item ? item->Record() : nullptr;
    return r && r->slot >= 0 && r->slot < kSlots ? r->slot : -1;
}

void PFormationSlotList::Fill(INSTANTTEAM const* team, int set)
{
    Items().RemoveAll();
    for (SFormationData const& r : TacticSlotRecords(team))
        Items().Add(ZRef<SFormationData>(new SFormationData(r)));
    SetSelection(nullptr, 0, 0);
    RefreshItems(0);
    if (set >= 0 && set < kSlots && team && team->TacticSets[set].formationId != 0)
        SelectItem(set, 0, 0);
    // The names' looks follow the selection.
    int inUse = 0;
    for (int j = 0; j < kSlots; ++j)
        if (auto* item = dynamic_cast<PFormationSlotListItem*>(GetChildByIndex(j)))
            if (SFormationData const* r = item->Record(); r && r->HasFormation()) {
                ++inUse;
                item->OnStateChanged(nullptr, j == SelectedSlot() ? BTN_STATE_CHECKED : BTN_STATE_NORMAL);
            }
    if (Rows() == kSlots)
        LogInfo("[PFormationSlotList] %d of %d slots in use, slot %d chosen", inUse, kSlots, SelectedSlot());
}

void PFormationSlotList::BringToFront(CPane* item)
{
    std::vector<CPane*> items;
    for (int j = 0; j < kSlots; ++j)
        items.push_back(GetChildByIndex(j));
    RaisePaneAmong(item, items);
}

int PFormationSlotList::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    if (id)
        return TSelCtrl<SFormationData>::OnChildSelChanged(id, param);
    auto* item = dynamic_cast<PFormationSlotListItem*>(GetSelectedRow());
    SFormationData const* r = item ? item->Record() : nullptr;
    if (!r || !r->HasFormation())
        return 1;
    CTeamFormationMain* screen = FindTeamFormationMain(this);
    if (!screen)
        return 1;
    screen->SelectFormationInCombo(static_cast<std::int32_t>(r->block.formationId));
    INSTANTTEAM* team = screen->GetTeam();
    if (team && m_active) {
        const int check = CheckTacticSet(*team, r->slot, screen->WorldTour(), screen->StaticData());
        if (check == 1)
            screen->Tell(Localized(u"<font color='red'>출전할 수 있는 골키퍼가 없습니다. \n이적시장이나 유니폼카드를 "
                                   u"통해 선수를 영입하세요.</font>"));
        else if (check == 2 || check == 3)
            screen->Tell(Localized(u"<font color='red'>선수가 부족하여 경기를 진행할 수 없습니다. \n이적시장이나 "
                                   u"유니폼카드를 통해 선수를 영입하세요.</font>"));
        if (!team->ArrangeSquad(true, screen->GetTacticSet(), screen->StaticData()))
            screen->Tell(Localized(u"<font color='red'>포메이션을 불러올 수 없습니다. \n포메이션을 다시 "
                                   u"저장하십시요.</font>"));
    }
    if (team)
        screen->RefreshFormationMain();
    LogInfo("[PFormationSlotList] slot %d loaded", r->slot);
    return 1;
}

PFormationSlotList* FindFormationSlotList(CPane* pane)
{
    CTeamFormationMain* screen = dynamic_cast<CTeamFormationMain*>(pane);
    if (!screen)
        screen = FindTeamFormationMain(pane);
    return screen ? dynamic_cast<PFormationSlotList*>(screen->GetChildByIndex(kFmSlotBar)) : nullptr;
}
