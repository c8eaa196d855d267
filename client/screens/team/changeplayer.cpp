// The formation screen's swap popup.
#include "client/screens/team/changeplayer.h"

#include "client/screens/team/formationmain.h"
#include "client/ui/controls/templates.h"
#include "client/ui/panes/paneman.h"

int PChangePlayer::Open(CTeamFormationMain* screen, std::uint32_t selected, std::uint32_t target,
                        bool targetOnPitch, int x, int y)
{
    m_screen = screen;
    m_selected = selected;
    m_target = target;
    m_targetOnPitch = targetOnPitch;
    if (!LoadLayout(this, kChangePlayerLayout, CPaneMan::PublishedRoot(), kChangePlayerDepth, -1, 0))
        return 0;
    SetPosition(x, y, 0);
    return 1;
}

int PChangePlayer::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (!CPaneID::MatchesStaticID(id, SStaticID {kChangePlayerButton}))
        return CInrCtrl::OnChildBtnClicked(id, param);
    ZRef<PChangePlayer> keep(this);
    if (m_screen)
        m_screen->SwapFromPopup(m_selected, m_target, m_targetOnPitch);
    Close();
    return 1;
}

int PChangePlayer::OnChildMouseLeave(CPaneID* id, std::intptr_t param)
{
    CInrCtrl::OnChildMouseLeave(id, param);
    if (!id) {
        ZRef<PChangePlayer> keep(this);
        Close();
    }
    return 0;
}
