// The tactic slot list's selection and swap.
#include "client/screens/team/tacticslot.h"
#include "client/screens/team/lockplayer.h"

#include "client/bridge/gamecontext.h"
#include "client/core/app/log.h"
#include "client/core/app/services.h"
#include "client/data/static/permanentdata.h"
#include "client/screens/squad/attrgraph.h"
#include "client/screens/squad/positionlist.h"
#include "client/screens/team/parts/skillslots.h"
#include "client/screens/team/teammgmtpane.h"
#include "client/screens/team/parts/tmcommands.h"
#include "client/screens/team/parts/tmtext.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/fontctrl.h"
#include "client/ui/controls/templates.h"
#include "client/ui/controls/txtctrl.h"

#include <utility>

std::u16string TacticSlotName(int slot)
{
    if (slot == 0)
        return Localized(u"주전술");
    return TmText(u"예비전술 %d", "i", slot);
}

bool CTacticSlotSelection::Select(int b)
{
    if (b < 0 || b >= kNone)
        return false;
    if (m_flag && b == m_selected)
        return false;
    m_selected = b;
    m_flag = true;
    return true;
}

void CTacticSlotSelection::CheckOff(int rowSlot)
{
    if (rowSlot == m_selected)
        Reset();
}

void CTacticSlotSelection::Reset()
{
    m_selected = kNone;
    m_flag = false;
}

std::array<bool, 4> CTacticSlotSelection::SwapButtons(std::array<SRow, 4> const& rows) const
{
    std::array<bool, 4> shown {};
    if (!m_flag)
        return shown;
    for (std::size_t i = 0; i < rows.size(); ++i)
        shown[i] = rows[i].inputActive && rows[i].hasData && rows[i].slot != m_selected;
    return shown;
}

std::vector<std::uint8_t> BuildSwapTacticsBody(std::uint8_t gameKind, std::uint8_t a, std::uint8_t b,
                                               std::uint8_t apply)
{
    return {gameKind, apply, kSwapTacticsSubCode, a, b};
}

std::vector<std::uint8_t> SwapTacticSlots(SFormationData& a, SFormationData& b, INSTANTTEAM* team,
                                          std::uint8_t gameKind)
{
    std::swap(a.block, b.block);
    if (!team)
        return {};
    const int sa = a.slot, sb = b.slot;
    if (sa < 0 || sa >= INSTANTTEAM::kSets || sb < 0 || sb >= INSTANTTEAM::kSets)
        return {};
    std::swap(team->TacticSets[sa], team->TacticSets[sb]);
    for (auto& e : team->Players)
        if (e.value)
            std::swap(e.value->value.PositionCodes[sa], e.value->value.PositionCodes[sb]);
    return BuildSwapTacticsBody(gameKind, static_cast<std::uint8_t>(sa), static_cast<std::uint8_t>(sb));
}

CTeamMgmtPane* FindParentTeamMgmtPane(CPane* pane)
{
    for (CPane* p = pane ? pane->GetParent() : nullptr; p; p = p->GetParent())
        if (auto* t = dynamic_cast<CTeamMgmtPane*>(p))
            return t;
    return nullptr;
}

// ---- the panes

namespace {

// The formation names are drawn in number-font style 6; a plain text
// control (sample layouts) takes the name as it is.
constexpr int kFormationNameFont = 6;

void SetSlotText(CPane* pane, std::u16string const& text, int alignment)
{
    if (auto* n = dynamic_cast<CNumFontCtrl*>(pane))
        n->SetText(text, kFormationNameFont, alignment);
    else if (auto* t = dynamic_cast<CTxtCtrl*>(pane))
        t->SetText(text, 1);
}

std::u16string FormationName(std::uint32_t id)
{
    COBPermanentData const* data = COBPermanentData::Published();
    OBFormation const* f = data ? data->FindFormation(static_cast<std::int32_t>(id)) : nullptr;
    return f ? std::u16string(f->name.c_str()) : std::u16string();
}

} // namespace

PFormationExSlot* FindParentExSlot(CPane* pane) { return FindParentOf<PFormationExSlot>(pane); }
PFormationExSlotList* FindParentExSlotList(CPane* pane) { return FindParentOf<PFormationExSlotList>(pane); }

SFormationData* PFormationExSlotListItem::Data() { return dynamic_cast<SFormationData*>(m_itemData.get()); }

int PFormationExSlotListItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    auto* record = id ? nullptr : dynamic_cast<SFormationData*>(reinterpret_cast<CTRLDATA*>(param));
    if (!record)
        return CInrCtrl::OnChildItemData(id, param);
    CPane* name = GetChildByIndex(kSlotName);
    CPane* formation = GetChildByIndex(kFormationName);
    CPane* row = GetChildByIndex(kRow);
    if (record->slot == 0) {
        // The main tactic without a formation keeps the default filling.
        if (record->HasFormation()) {
            SetSlotText(name, TacticSlotName(0), 0);
            if (formation) {
                formation->Show(1, 0);
                SetSlotText(formation, FormationName(record->block.formationId), 0);
            }
        }
    } else if (record->slot >= 1 && record->slot <= 3) {
        SetSlotText(name, TacticSlotName(record->slot), 0);
        const bool used = record->HasFormation();
        if (formation) {
            formation->Show(used ? 1 : 0, 0);
            if (used)
                SetSlotText(formation, FormationName(record->block.formationId), 0);
        }
        if (row)
            row->Enable(used ? 1 : 0);
        if (name) {
            // An empty spare slot centres its name in the row.
            name->SetPosition(used ? 12 : 10, used ? 7 : 24, 0);
            if (auto* t = dynamic_cast<CTxtCtrl*>(name))
                t->SetAlign(used ? 0 : 1);
        }
    }
    return CInrCtrl::OnChildItemData(id, param);
}

int PFormationExSlotListItem::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (id && !id->Next() && id->Index() == kSwap) {
        SwapWithSelected();
        return 1;
    }
    return CInrCtrl::OnChildBtnClicked(id, param);
}

bool PFormationExSlotListItem::SwapWithSelected()
{
    PFormationExSlot* slots = FindParentExSlot(this);
    PFormationExSlotList* list = FindParentExSlotList(this);
    PFormationExSlotListItem* a = slots && list ? list->FindItem(slots->Selection().Selected()) : nullptr;
    SFormationData* da = a ? a->Data() : nullptr;
    SFormationData* db = Data();
    if (!da || !db || a == this)
        return false;
    // The list's own records follow the rows, so that a refresh shows the
    // swapped blocks where they now are.
    SFormationData* ra = nullptr;
    SFormationData* rb = nullptr;
    for (auto const& item : list->Items()) {
        if (item && item->slot == da->slot)
            ra = item.get();
        else if (item && item->slot == db->slot)
            rb = item.get();
    }
    CGameContext& ctx = *CGameContext::GetInstance();
    INSTANTTEAM* team = ctx.ownTeam.get();
    const std::vector<std::uint8_t> body = SwapTacticSlots(*da, *db, team, ctx.gameType);
    if (ra && rb)
        std::swap(ra->block, rb->block);
    list->RefreshItems(1);
    slots->ResetSelection();
    if (body.empty()) {
        LogInfo("[PFormationExSlotListItem] slots %d and %d swapped on screen only", da->slot, db->slot);
        return true;
    }
    if (IClientConnection* c = GetClientConnection())
        c->SendMessage(kTeamEditMessage, body.data(), body.size());
    m_lastSent = kTeamEditMessage;
    LogInfo("[PFormationExSlotListItem] slots %d and %d swapped (68/24)", da->slot, db->slot);
    if (CTeamMgmtPane* screen = FindParentTeamMgmtPane(this))
        screen->OnTacticSetChanged();
    return true;
}

PFormationExSlotList::PFormationExSlotList()
{
    for (int r = 0; r < kRows; ++r)
        RegisterChildCreator(&NewPane<PFormationExSlotListItem>, SStaticID {r});
}

PFormationExSlotListItem* PFormationExSlotList::FindItem(int index)
{
    for (auto const& child : Children())
        if (auto* item = dynamic_cast<PFormationExSlotListItem*>(child.get()))
            if (CPaneID::GetIndex(item->GetPaneID(), -1) == index)
                return item;
    return nullptr;
}

void PFormationExSlotList::ShowSwapButtons(bool show, int selected)
{
    for (int r = 0; r < kRows; ++r) {
        PFormationExSlotListItem* item = FindItem(r);
        CPane* swap = item ? item->GetChildByIndex(PFormationExSlotListItem::kSwap) : nullptr;
        if (!swap)
            continue;
        if (!show) {
            swap->Show(0, 0);
            continue;
        }
        CPane* row = item->GetChildByIndex(PFormationExSlotListItem::kRow);
        SFormationData const* d = item->Data();
        if (row && row->IsInputActive() && d)
            swap->Show(d->slot != selected ? 1 : 0, 0);
    }
}

void PFormationExSlotList::Fill(SFormationSlots const* blocks, int count)
{
    Items().RemoveAll();
    for (int i = 0; i < count && i < kRows; ++i) {
        ZRef<SFormationData> d = new SFormationData();
        d->block = blocks[i];
        d->slot = i;
        Items().Add(d);
    }
    RefreshItems(1);
}

PFormationExSlot::PFormationExSlot()
{
    RegisterChildCreator(&NewPane<PPositionList>, SStaticID {kPitch});
    RegisterChildCreator(&NewPane<PFormationExSlotList>, SStaticID {kList});
}

PFormationExSlotList* PFormationExSlot::List() { return GetChild<PFormationExSlotList>(kList); }
PPositionList* PFormationExSlot::Pitch() { return GetChild<PPositionList>(kPitch); }

void PFormationExSlot::ResetSelection()
{
    if (PFormationExSlotList* list = List()) {
        list->SelectItem(-1, 0, 0);
        list->ShowSwapButtons(false, CTacticSlotSelection::kNone);
    }
    m_selection.Reset();
}

int PFormationExSlot::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    PFormationExSlotList* list = List();
    if (list && id && !id->Next() && id->Index() == kList) {
        const int b = static_cast<int>(param & 0xFF);
        if (!(m_selection.Flag() && m_selection.Selected() == b))
            if (PFormationExSlotListItem* row = list->FindItem(b)) {
                list->ShowSwapButtons(true, b);
                m_selection.Select(b);
                LogInfo("[PFormationExSlot] slot %d selected", row->Data() ? row->Data()->slot : b);
            }
    }
    return CInrCtrl::OnChildSelChanged(id, param);
}

int PFormationExSlot::OnChildCheckChanged(CPaneID* id, std::intptr_t param)
{
    // A row's check turned off while it is the selected slot.
    PFormationExSlotList* list = List();
    if (!param && list && id && id->Index() == kList && id->Next())
        if (PFormationExSlotListItem* row = list->FindItem(id->Next()->Index()))
            if (SFormationData const* d = row->Data(); d && d->slot == m_selection.Selected())
                ResetSelection();
    return CInrCtrl::OnChildCheckChanged(id, param);
}

void ShowTabPage(CPane& pane, int tabBar, int selected)
{
    auto* bar = dynamic_cast<CSelCtrlBase*>(pane.GetChildByIndex(tabBar));
    if (!bar)
        return;
    // The bar itself is never one of its pages.
    for (int i = 0; i < bar->ItemCount(); ++i)
        if (i != tabBar)
            if (CPane* page = pane.GetChildByIndex(i))
                page->Show(i == selected ? 1 : 0, 1);
}

void InitTabBar(CPane& pane, int tabBar)
{
    auto* bar = dynamic_cast<CSelCtrl*>(pane.GetChildByIndex(tabBar));
    if (!bar)
        return;
    if (bar->ItemCount() == 0)
        for (int i = 0; i < bar->Rows(); ++i)
            bar->Items().Add(ZRef<CTRLDATA>(new CTRLDATA()));
    bar->RefreshItems(0);
    bar->SelectItem(-1, 0, 0);
    bar->SelectItem(0, 1, 0);
}

int CTmTabPane::OnInitialUpdate()
{
    const int r = CInrCtrl::OnInitialUpdate();
    InitTabBar(*this, m_tabBar);
    return r;
}

int CTmTabPane::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    if (id && !id->Next() && id->Index() == m_tabBar)
        ShowTabPage(*this, m_tabBar, static_cast<int>(param & 0xFF));
    return CInrCtrl::OnChildSelChanged(id, param);
}

PManageFormation::PManageFormation() : CTmTabPane(kTabs)
{
    RegisterChildCreator(&NewPane<PFormationExSlot>, SStaticID {kSlots});
}

PFormationEx::PFormationEx()
{
    RegisterChildCreator(&NewPane<PPositionList>, SStaticID {kPitch});
    RegisterChildCreator(&NewPane<PPlayerPentagonGraph>, SStaticID {kPentagon});
}

PPositionList* PFormationEx::Pitch() { return GetChild<PPositionList>(kPitch); }

PPlayerPentagonGraph* PFormationEx::Pentagon() { return GetChild<PPlayerPentagonGraph>(kPentagon); }

void PFormationEx::ShowPlayerGraph(PlayerStatBlock const* block)
{
    PPlayerPentagonGraph* graph = Pentagon();
    if (!graph)
        return;
    graph->ClearSeries();
    if (block)
        graph->SetPlayer(*block);
}

void PFormationEx::ShowFormation(INSTANTTEAM const* team, std::int32_t formationId, std::uint32_t marked,
                                 bool previous, bool next)
{
    SetSlotText(GetChildByIndex(kName), FormationName(static_cast<std::uint32_t>(formationId)), 0);
    if (PPositionList* pitch = Pitch()) {
        pitch->Show(1, 0);
        if (team)
            pitch->ShowFormation(team, marked, false);
        else
            pitch->ShowFormationTemplate(formationId, ePOS_NONE, false);
    }
    if (CPane* nav = GetChildByIndex(kNav)) {
        nav->Show(1, 0);
        if (CPane* b = nav->GetChildByIndex(kPrevious)) {
            b->Show(1, 0);
            b->Enable(previous ? 1 : 0);
        }
        if (CPane* b = nav->GetChildByIndex(kNext)) {
            b->Show(1, 0);
            b->Enable(next ? 1 : 0);
        }
    }
}

PManageTeamMgmt::PManageTeamMgmt() : CTmTabPane(kTabs)
{
    RegisterChildCreator(&NewPane<PFormationEx>, SStaticID {kFormation});
    RegisterChildCreator(&NewPane<_PLockPlayerPane>, SStaticID {kLocker});
    RegisterChildCreator(&NewPane<PSkill>, SStaticID {kSkills});
}

_PLockPlayerPane* PManageTeamMgmt::Locker() { return GetChild<_PLockPlayerPane>(kLocker); }

PSkill* PManageTeamMgmt::Skills() { return GetChild<PSkill>(kSkills); }

int FormationCount()
{
    COBPermanentData const* data = COBPermanentData::Published();
    return data ? data->m_formations.GetCount() : 0;
}
