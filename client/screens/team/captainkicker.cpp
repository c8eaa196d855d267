// The captain and set-piece taker popup.
#include "client/screens/team/captainkicker.h"

#include "client/core/app/log.h"
#include "client/data/managers/instantteam.h"
#include "client/screens/team/formationmain.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/paneman.h"

namespace {

struct SRoleButton {
    int role;
    bool keeperAllowed;
};
// Buttons 1 to 5.
constexpr SRoleButton kButtons[] = {{3, false}, {4, false}, {2, false}, {1, true}, {0, true}};

CBtnCtrl* RoleButton(CPane* popup, int button)
{
    return dynamic_cast<CBtnCtrl*>(popup->GetChildByIndex(button));
}

} // namespace

int CaptainKickerRole(int button)
{
    if (button < kCaptainKickerFirstRole || button > kCaptainKickerLastRole)
        return -1;
    return kButtons[button - kCaptainKickerFirstRole].role;
}

bool CaptainKickerKeeperAllowed(int button)
{
    return CaptainKickerRole(button) >= 0 && kButtons[button - kCaptainKickerFirstRole].keeperAllowed;
}

CCaptainKickerPopup::CCaptainKickerPopup(std::uint32_t player, CTeamFormationMain* screen)
    : CSuicidePane(kCaptainKickerLayout, 6), m_player(player), m_screen(screen)
{
    RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {0});
    for (int b = kCaptainKickerFirstRole; b <= kCaptainKickerLastRole; ++b)
        RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {b});
    for (int t : {6, 7})
        RegisterChildCreator(&NewPane<CTxtCtrl>, SStaticID {t});
    RegisterChildCreator(&NewPane<CBtnCtrl>, SStaticID {kCaptainKickerClose});
}

INSTANTTEAM* CCaptainKickerPopup::Team() const { return m_screen ? m_screen->GetTeam() : nullptr; }
int CCaptainKickerPopup::Set() const { return m_screen ? m_screen->GetTacticSet() : 0; }

int CCaptainKickerPopup::OnInitialUpdate()
{
    if (INSTANTTEAM const* team = Team()) {
        SFormationSlots const& block = team->TacticSets[Set()];
        for (int b = kCaptainKickerFirstRole; b <= kCaptainKickerLastRole; ++b)
            if (CBtnCtrl* btn = RoleButton(this, b); btn && block.roles[CaptainKickerRole(b)] == m_player)
                btn->SetCheck(1, 1);
    }
    return CSuicidePane::OnInitialUpdate();
}

int CCaptainKickerPopup::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    const int child = DirectChildIndex(id);
    if (child == kCaptainKickerClose) {
        EndDialog(0);
        return 1;
    }
    if (CaptainKickerRole(child) >= 0) {
        SetRole(child);
        return 1;
    }
    return CSuicidePane::OnChildBtnClicked(id, param);
}

void CCaptainKickerPopup::SetRole(int button)
{
    INSTANTTEAM* team = Team();
    INSTANTPLAYER* p = team ? team->GetPlayer(m_player) : nullptr;
    CBtnCtrl* btn = RoleButton(this, button);
    if (!p || !btn) {
        EndDialog(0);
        return;
    }
    const int set = Set();
    if (btn->GetCheck()) {
        const bool keeper = p->BaseStats.preferredPosition == 0 || p->PositionCodes[set] == 0;
        if (keeper && !CaptainKickerKeeperAllowed(button)) {
            btn->SetCheck(0, 1);
            ShowMessageBox(kCaptainKickerKeeperRefusal, 1);
            return;
        }
        team->TacticSets[set].roles[CaptainKickerRole(button)] = m_player;
        LogInfo("[CCaptainKickerPopup] role %d of set %d to %u", CaptainKickerRole(button), set, m_player);
        // The popup tells its parents, as a menu command carrying the screen.
        CPaneMan::GetInstance()->RouteNotify(m_id.get(), NK_MENU_COMMAND, nullptr, reinterpret_cast<std::intptr_t>(m_screen));
        m_changed = true;
        return;
    }
    btn->SetCheck(1, 1);
    btn->SetTooltipText(kCaptainKickerMoveTip);
}

int CCaptainKickerPopup::OnClose()
{
    // The screen sends the takers it now holds: left unsent, a role the
    // popup showed as taken would be lost with the next reply from the
    // server.
    if (m_changed && m_screen) {
        m_screen->SendKickTakers();
        m_screen->RefreshLists();
    }
    // Closed once: the screen is not reached again.
    m_screen = nullptr;
    return CSuicidePane::OnClose();
}

bool OpenCaptainKickerPopup(std::uint32_t player, CTeamFormationMain* screen)
{
    ZRef<CCaptainKickerPopup> popup = new CCaptainKickerPopup(player, screen);
    if (!popup->Create(1))
        return false;
    CenterAndDim(popup.get());
    LogInfo("[CCaptainKickerPopup] opened for %u", player);
    popup->DoModal();
    return true;
}
