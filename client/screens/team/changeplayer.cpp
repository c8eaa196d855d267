// The formation screen's change popup.
#include "client/screens/team/changeplayer.h"

#include "client/core/app/log.h"
#include "client/data/managers/instantteam.h"
#include "client/screens/team/formationcard.h"
#include "client/screens/team/formationmain.h"
#include "client/ui/panes/paneman.h"

namespace {

// The event in the parent's coordinates.
SInputEvent InParent(CPane* pane, SInputEvent const& e)
{
    SInputEvent out = e;
    const PANERECT r = pane->GetRect();
    out.x += r.left;
    out.y += r.top;
    return out;
}

} // namespace

int CTransferPosBtn::OnMouseMove(SInputEvent& e)
{
    ZRef<CPane> keep(this);
    if (CPane* popup = GetParent()) {
        SInputEvent p = InParent(this, e);
        popup->OnMouseMove(p);
        // A move that closed the popup goes no further.
        if (!GetPaneID())
            return 1;
    }
    return TGreedyCapturePane<CBtnCtrl>::OnMouseMove(e);
}

int CTransferPosBtn::OnLButtonDown(SInputEvent& e)
{
    ZRef<CPane> keep(this);
    if (CPane* popup = GetParent()) {
        SInputEvent p = InParent(this, e);
        popup->OnLButtonDown(p);
        if (!GetPaneID())
            return 1;
    }
    return TGreedyCapturePane<CBtnCtrl>::OnLButtonDown(e);
}

int CTransferPosBtn::OnLButtonUp(SInputEvent& e)
{
    ZRef<CPane> keep(this);
    if (CPane* popup = GetParent()) {
        SInputEvent p = InParent(this, e);
        popup->OnLButtonUp(p);
        if (!GetPaneID())
            return 1;
    }
    return TGreedyCapturePane<CBtnCtrl>::OnLButtonUp(e);
}

PChangePlayer::PChangePlayer() : CRolloutSuicidePane(kChangePlayerLayout, kChangePlayerDepth)
{
    RegisterChildCreator(&NewPane<CTransferPosBtn>, SStaticID {kChangePlayerPosition});
    RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {kChangePlayerChange});
    // Moves inside reach the buttons, whose hover the popup follows.
    m_passInside = 1;
}

PChangePlayer::~PChangePlayer() = default;

int PChangePlayer::Open(CTeamFormationMain* screen, CTeamFormationFieldListItemPos* opener)
{
    m_screen = screen;
    m_opener = opener;
    if (!opener || !Create(1))
        return 0;
    int x = 0, y = 0;
    opener->GetPosOnRoot(x, y);
    SetPosition(x + kChangePlayerShiftX, y + kChangePlayerShiftY, 0);
    m_openerArea = opener->GetRectOnRoot();
    // The popup takes the mouse first, so that it sees the mouse leave.
    SetCapture();
    return 1;
}

std::uint32_t PChangePlayer::Target() const
{
    return m_opener && m_opener->PlayerId() > 0 ? static_cast<std::uint32_t>(m_opener->PlayerId()) : 0;
}

CRawBtnCtrl* PChangePlayer::OpenerButton() const
{
    return m_opener ? dynamic_cast<CRawBtnCtrl*>(m_opener->GetChildByIndex(kMarkerButton)) : nullptr;
}

SInputEvent PChangePlayer::AtOpener(SInputEvent const& e) const
{
    SInputEvent out = e;
    int px = 0, py = 0, bx = 0, by = 0;
    const_cast<PChangePlayer*>(this)->GetPosOnRoot(px, py);
    if (CRawBtnCtrl* b = OpenerButton())
        b->GetPosOnRoot(bx, by);
    out.x = e.x + px - bx;
    out.y = e.y + py - by;
    return out;
}

int PChangePlayer::OnMouseMove(SInputEvent& e)
{
    // A move with the left button held (a drag begun on the opener) is
    // the opener's.
    if (e.modifiers & IEM_LBUTTON) {
        ZRef<CPane> keep(this);
        if (CTeamFormationFieldListItemPos* opener = m_opener.get()) {
            ZRef<CPane> keepOpener(opener);
            SInputEvent at = AtOpener(e);
            int bx = 0, by = 0, ox = 0, oy = 0;
            if (CRawBtnCtrl* b = OpenerButton())
                b->GetPosOnRoot(bx, by);
            opener->GetPosOnRoot(ox, oy);
            at.x += bx - ox;
            at.y += by - oy;
            EndDialog(-1);
            opener->OnMouseMove(at);
        } else {
            EndDialog(-1);
        }
        return 1;
    }
    return CRolloutSuicidePane::OnMouseMove(e);
}

int PChangePlayer::OnLButtonDown(SInputEvent& e)
{
    ZRef<CPane> keep(this);
    if (CRawBtnCtrl* b = OpenerButton()) {
        SInputEvent at = AtOpener(e);
        b->OnLButtonDown(at);
    }
    return CRolloutSuicidePane::OnLButtonDown(e);
}

int PChangePlayer::OnLButtonUp(SInputEvent& e)
{
    ZRef<CPane> keep(this);
    if (CRawBtnCtrl* b = OpenerButton()) {
        SInputEvent at = AtOpener(e);
        b->OnLButtonUp(at);
    }
    return CRolloutSuicidePane::OnLButtonUp(e);
}

void PChangePlayer::Change()
{
    Show(0, 0);
    CTeamFormationMain* screen = m_screen;
    const std::uint32_t picked = screen ? screen->SelectedPlayer() : 0;
    const std::uint32_t target = Target();
    INSTANTTEAM const* team = screen ? screen->GetTeam() : nullptr;
    if (!screen || picked == 0 || !m_opener || !team) {
        m_pressed = 0;
        return;
    }
    LogInfo("[CTeamFormationMain] swap popup pressed: %u with %u", picked, target);
    INSTANTPLAYER const* P = team->GetPlayer(picked);
    INSTANTPLAYER const* O = target ? team->GetPlayer(target) : nullptr;
    const int set = screen->GetTacticSet();
    if (m_opener->OnPitch()) {
        // On the field: the marks cleared, the cards glide to each other's
        // places and the screen's swap timer finishes the change.
        screen->ClearMarks();
        if (P && O && screen->CanSwap(picked, target))
            screen->BeginFieldSwap(picked, target);
    } else if (P && O) {
        const int a = P->PositionCodes[set], b = O->PositionCodes[set];
        // A player in training has nothing to swap with; two of the same
        // bench place neither.
        const bool bench = a >= ePOS_SUB && a <= 35 && b >= ePOS_SUB && b <= 35 && a == b;
        if (a != ePOS_TRA && !bench && screen->CanSwap(picked, target))
            screen->SwapInLists(picked, target);
    }
    m_pressed = 0;
}

int PChangePlayer::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    ZRef<CPane> keep(this);
    if (CPaneID::IsDirect(id, kChangePlayerChange)) {
        Change();
    } else if (CPaneID::IsDirect(id, kChangePlayerPosition)) {
        // A click of the opener itself, which then stays pressed (the pick
        // it makes may close the popup on the way).
        m_pressed = 1;
        if (CRawBtnCtrl* b = OpenerButton())
            CPaneMan::GetInstance()->RouteNotify(b->GetPaneID(), NK_BTN_CLICKED, nullptr, 0);
    } else {
        return CRolloutSuicidePane::OnChildBtnClicked(id, param);
    }
    if (GetPaneID())
        EndDialog(-1);
    return 1;
}

int PChangePlayer::OnChildRClicked(CPaneID* id, std::intptr_t param)
{
    if (!CPaneID::IsDirect(id, kChangePlayerPosition))
        return CRolloutSuicidePane::OnChildRClicked(id, param);
    ZRef<CPane> keep(this);
    Show(0, 0);
    ZRef<CPane> button(OpenerButton());
    EndDialog(-1);
    if (button && button->GetPaneID())
        CPaneMan::GetInstance()->RouteNotify(button->GetPaneID(), NK_RCLICKED, nullptr, 0);
    return 1;
}

int PChangePlayer::OnChildMouseEnter(CPaneID* id, std::intptr_t param)
{
    if (CRawBtnCtrl* b = OpenerButton())
        b->TStateTrigger<BTN_STATE>::SetState(BTN_STATE_ROLLOVER);
    if (m_screen)
        m_screen->ShowPlayerPanel(Target());
    return CRolloutSuicidePane::OnChildMouseEnter(id, param);
}

int PChangePlayer::OnChildMouseLeave(CPaneID* id, std::intptr_t param)
{
    if (CRawBtnCtrl* b = OpenerButton())
        b->TStateTrigger<BTN_STATE>::SetState(BTN_STATE_NORMAL);
    if (m_screen)
        m_screen->ShowPlayerPanel(0);
    return CRolloutSuicidePane::OnChildMouseLeave(id, param);
}

int PChangePlayer::OnClose()
{
    ReleaseCapture(1);
    if (CRawBtnCtrl* b = OpenerButton())
        b->TStateTrigger<BTN_STATE>::SetState(m_pressed ? BTN_STATE_ROLLOVER : BTN_STATE_NORMAL);
    return CRolloutSuicidePane::OnClose();
}
