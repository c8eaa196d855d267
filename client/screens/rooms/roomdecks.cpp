// The waiting room's deck panels, their rows and the shared deck rollover.
#include "client/screens/rooms/roomdecks.h"

#include "client/data/static/deckrecords.h"
#include "client/data/static/permanentdata.h"
#include "client/screens/rooms/waitingroom.h"
#include "client/screens/rooms/waitingroomseats.h"
#include "client/bridge/gamecontext.h"
#include "client/ui/common/bufftooltip.h"
#include "client/core/app/log.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/templates.h"
#include "client/ui/panes/paneman.h"

namespace {

// Looks at direct children only and matches by type, so a PDeckInfo nested deeper is not found. A
// null parent gives null, which lets SharedDeckRollover pass its host in before checking it.
PDeckInfo* FindDeckInfo(CPane* parent)
{
    if (!parent)
        return nullptr;
    for (auto const& child : parent->Children())
        if (auto* info = dynamic_cast<PDeckInfo*>(child.get()))
            return info;
    return nullptr;
}

} // namespace

// Nothing is cached here: the host's child list is the record of whether the rollover exists. The
// first badge that asks makes the pane, and later badges find it through FindDeckInfo and get the
// same pointer.
PDeckInfo* SharedDeckRollover()
{
    CPane* parent = SharedRolloverHost();
    if (PDeckInfo* found = FindDeckInfo(parent))
        return found;
    if (!parent)
        return nullptr;
    ZRef<PDeckInfo> info = new PDeckInfo();
    // A failed open returns null with nothing remembered, so the next badge to ask tries again.
    if (!OpenPaneFromLayout(info.get(), kDeckInfoLayout, parent, 0, 1))
        return nullptr;
    info->Show(0, 0);
    // The local reference ends with the function; the caller's raw pointer relies on the host's
    // child list to keep the pane alive, so it must not outlive the host.
    return info.get();
}

// Any state but 0 counts as not met. Deck kind 9 has the grade name "b", so state 0 gives
// "deck\b_s.tga" and states 1 and 2 both give "deck\b_s_d.tga".
std::u16string DeckBadgeImage(SDeckCtrlData const& record)
{
    const std::u16string grade = DeckGradeName(record.deck.deckKind);
    return u"deck\\" + grade + (record.state != 0 ? u"_s_d.tga" : u"_s.tga");
}

// ------------------------------------------------------------ the rows

int CWaitingRoomTeamDeckListitem::OnInitialUpdate()
{
    if (CPane* badge = GetChildByIndex(kBadge))
        badge->SetRolloverPane(SharedDeckRollover());
    if (CPane* strip = GetChildByIndex(kStrip))
        strip->Show(0, 0);
    return CInrCtrl::OnInitialUpdate();
}

// A null id means that the item data is for the row itself; with an id, param is not read as a
// record. Every path ends in the base handler, so a record that is turned down here still reaches
// CInrCtrl.
int CWaitingRoomTeamDeckListitem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    auto* record = id ? nullptr : dynamic_cast<SDeckCtrlData*>(reinterpret_cast<CTRLDATA*>(param));
    COBPermanentData const* data = COBPermanentData::Published();
    // The order matters: record and data are tested for null before either is used for the
    // lookups.
    if (!record || !data || !data->FindAbility(static_cast<std::int32_t>(record->deck.abilityId1)) ||
        !data->FindDeckCondition(static_cast<std::int32_t>(record->deck.conditionId)))
        return CInrCtrl::OnChildItemData(id, param);
    if (auto* badge = GetChild<CRawBtnCtrl>(kBadge)) {
        const std::u16string image = DeckBadgeImage(*record);
        // Each button state gets a data object of its own with the same picture, so hovering or
        // pressing does not change the badge. The loop includes BTN_STATE_DISABLED and needs the
        // enum values to be contiguous.
        for (int s = BTN_STATE_NORMAL; s <= BTN_STATE_DISABLED; ++s)
            badge->TStateMachine<BTN_STATE>::SetStateData(static_cast<BTN_STATE>(s),
                                                          new BTNSTATEDATA(image, kDeckBadgeColor));
        badge->SetBtnState(BTN_STATE_NORMAL);
        badge->UpdateState();
    }
    return CInrCtrl::OnChildItemData(id, param);
}

// All badges share one rollover, so its contents must be rewritten on each entry or it would still
// show the deck of the badge visited before. This happens ahead of the base handler. A row without
// a record leaves the rollover as it was.
int CWaitingRoomTeamDeckListitem::OnChildMouseEnter(CPaneID* id, std::intptr_t param)
{
    // The id is relative to this row: a path of exactly one step, the badge itself, and not
    // something nested inside it.
    if (id && CPaneID::Length(id) == 1 && CPaneID::GetIndex(id, 0) == kBadge)
        if (CPane* badge = GetChildByIndex(kBadge))
            if (auto* info = dynamic_cast<PDeckInfo*>(badge->GetRolloverPane()))
                if (auto* record = dynamic_cast<SDeckCtrlData*>(m_itemData.get()))
                    info->SetDeck(*record);
    return CInrCtrl::OnChildMouseEnter(id, param);
}

CWaitingRoomTeamDeckActiveList::CWaitingRoomTeamDeckActiveList()
{
    for (int r = 0; r < kRows; ++r)
        RegisterChildCreator(&NewPane<CWaitingRoomTeamDeckListitem>, SStaticID {r});
}

// ------------------------------------------------- team management's decks

PManageDeckActiveListTeamMgmt::PManageDeckActiveListTeamMgmt()
{
    for (int r = 0; r < kRows; ++r)
        RegisterChildCreator(&NewPane<CWaitingRoomTeamDeckListitem>, SStaticID {r});
}

// Starts with no rows and no selection. The row map is reset along with them, so SelectedDeck
// answers -1 until Fill has run and a row is selected.
int PManageDeckActiveListTeamMgmt::OnInitialUpdate()
{
    Items().RemoveAll();
    SelectItem(-1, 0, 0);
    m_evaluationOfRow[0] = m_evaluationOfRow[1] = -1;
    return TSelCtrl<SDeckCtrlData>::OnInitialUpdate();
}

void PManageDeckActiveListTeamMgmt::HideStrips()
{
    for (int r = 0; r < kRows; ++r)
        if (CPane* row = GetChildByIndex(r))
            if (CPane* strip = row->GetChildByIndex(CWaitingRoomTeamDeckListitem::kStrip))
                strip->Show(0, 0);
}

// Keeps at most one strip lit by hiding both before showing the clicked one: checking row 1 while
// strip 0 is lit leaves only strip 1. A param of 0 means the button was unchecked.
int PManageDeckActiveListTeamMgmt::OnChildCheckChanged(CPaneID* id, std::intptr_t param)
{
    // A row's deck button ({row, 1}).
    if (id && id->Next() && !id->Next()->Next() && id->Next()->Index() == CWaitingRoomTeamDeckListitem::kBadge) {
        HideStrips();
        CPane* row = GetChildByIndex(id->Index());
        // Unchecking the selected row also drops the selection; unchecking another row leaves it
        // alone.
        if (!param && row && row == GetSelectedRow())
            SelectItem(-1, 0, 0);
        if (CPane* strip = row ? row->GetChildByIndex(CWaitingRoomTeamDeckListitem::kStrip) : nullptr)
            strip->Show(param ? 1 : 0, 1);
    }
    return TSelCtrl<SDeckCtrlData>::OnChildCheckChanged(id, param);
}

// Evaluations without a deck take no row, so row and evaluation numbers can differ. If only
// evaluations[1] holds a deck, it lands in row 0 and m_evaluationOfRow becomes {1, -1}; selecting
// row 0 then makes SelectedDeck return 1.
void PManageDeckActiveListTeamMgmt::Fill(SDeckEvaluation const (&evaluations)[2])
{
    Items().RemoveAll();
    m_evaluationOfRow[0] = m_evaluationOfRow[1] = -1;
    for (int e = 0; e < 2; ++e) {
        if (!evaluations[e].hasDeck)
            continue;
        // Must come before the Add below: the count at this moment is the index the new row will
        // get.
        m_evaluationOfRow[Items().GetCount()] = e;
        ZRef<SDeckCtrlData> row = new SDeckCtrlData();
        row->deck = evaluations[e].deck;
        row->state = evaluations[e].satisfied ? 0 : 2;
        Items().Add(row);
    }
    RefreshItems(1);
}

// The strips are lit by OnChildCheckChanged, apart from the selection, so they are hidden here
// explicitly.
void PManageDeckActiveListTeamMgmt::ClearHighlight()
{
    SelectItem(-1, 0, 0);
    HideStrips();
}

// Callers get an index into the array given to Fill, not a row number. The range check keeps the
// -1 of an empty selection from indexing the map.
int PManageDeckActiveListTeamMgmt::SelectedDeck()
{
    const int row = GetCurSel();
    return row >= 0 && row < kRows ? m_evaluationOfRow[row] : -1;
}

// ------------------------------------------------------------ the panel

CWaitingroomTeamDeck::CWaitingroomTeamDeck()
{
    RegisterChildCreator(&NewPane<CWaitingRoomTeamDeckActiveList>, SStaticID {kList});
}

int CWaitingroomTeamDeck::OnInitialUpdate()
{
    SetFlags(GetFlags() | PANE_OPAQUE);
    if (auto* list = List())
        list->Items().RemoveAll();
    return CInrCtrl::OnInitialUpdate();
}

// Replaces the whole list. Empty deck places are skipped and later ones move up: ids {0, 302} give
// a single row 0 with deck 302.
void ShowUserDecks(CWaitingroomTeamDeck* panel, SRoomUserExtra const& user)
{
    CWaitingRoomTeamDeckActiveList* list = panel ? panel->List() : nullptr;
    if (!list)
        return;
    list->Items().RemoveAll();
    for (int d = 0; d < 2; ++d) {
        if (user.decks[d].deckId == 0)
            continue;
        auto* row = new SDeckCtrlData();
        row->deck = user.decks[d];
        row->state = static_cast<std::uint8_t>(user.deckStates[d]);
        list->Items().Add(ZRef<SDeckCtrlData>(row));
    }
    list->RefreshItems(1);
}

// Works on plain values alone, so the rules can be tested without a room. The room-wide checks
// return both sides hidden; only then is each side judged. With a human at home, a computer away
// and world tour 0 the result is {true, false}; world tour 2 makes it {true, true}.
std::array<bool, 2> SideDecksShown(SSideDecksInput const& in)
{
    std::array<bool, 2> shown {};
    if (in.roomKind != 0 && in.roomKind != 5)
        return shown;
    if (in.teamPlay || in.gameType == 1 || in.gameType == 3 || in.gameType == 4)
        return shown;
    if (!in.multiPlay && in.gameType == 3)
        return shown;
    if (in.multiPlay && in.flagD)
        return shown;
    for (int side = 0; side < 2; ++side)
        shown[side] = in.lead[side] && (!in.computer[side] || in.worldTour == 2);
    return shown;
}

// ------------------------------------------------------------ the room

void CWaitingRoomPane::RefreshSideDecks()
{
    CGameContext& ctx = *CGameContext::GetInstance();
    SSideDecksInput in;
    in.roomKind = m_model.settings.kind;
    in.multiPlay = m_model.info.multiPlay != 0;
    in.gameType = m_model.info.gameType;
    in.flagD = m_model.info.flagD != 0;
    in.worldTour = m_model.info.worldTour;
    in.teamPlay = m_model.IsTeamPlayRoom();
    // A side without a lead keeps 0 here. That value is not used as a key below, because a side is
    // shown only if its lead flag was set together with its usn.
    long usns[2] = {};
    for (int side = 0; side < 2; ++side) {
        const std::uint8_t seat = SideSeat(ctx, side, 0);
        if (seat == kNoSlot || !ctx.FindUserBySlot(seat))
            continue;
        usns[side] = ctx.GetUserKeyBySlot(seat);
        in.lead[side] = true;
        // A negative user key marks a computer player.
        in.computer[side] = usns[side] < 0;
    }
    const std::array<bool, 2> shown = SideDecksShown(in);
    std::string said;
    for (int side = 0; side < 2; ++side) {
        auto* panel = dynamic_cast<CWaitingroomTeamDeck*>(
            FindPaneById(SStaticID {kWrTeamView, side, kWrSidePanel, kWrSideDecks}));
        // Hidden first on every refresh, so a side that no longer qualifies does not keep its old
        // badges.
        if (panel)
            panel->Show(0, 0);
        std::string ids;
        if (shown[side]) {
            SRoomUserExtra const& x = m_model.extras[usns[side]];
            for (SDeck const& d : x.decks)
                if (d.deckId != 0)
                    ids += " " + std::to_string(d.deckId);
            if (panel) {
                ShowUserDecks(panel, x);
                panel->Show(1, 0);
            }
        }
        // Builds a line such as "home 301 302, away hidden"; a shown side whose lead has no decks
        // reads " none".
        said += std::string(side ? ", away" : "home") + (shown[side] ? (ids.empty() ? " none" : ids) : " hidden");
    }
    // The panels are refilled on each call, but the log gets a line only when the text differs
    // from the last one.
    if (said != m_decksShown) {
        m_decksShown = said;
        LogInfo("[CWaitingRoomPane] decks: %s", said.c_str());
    }
}
