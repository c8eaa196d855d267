// The fellowship screen's user panel.
#include "client/screens/fellowship/fellowshipuser.h"

#include "client/core/app/log.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/selctrl.h"

namespace {
CPane* (*g_panelCreator)() = nullptr;
// The creator is read at the moment the child is built, so setting another one later leaves an
// existing panel as it is.
CPane* NewFellowshipUserPanel() { return g_panelCreator ? g_panelCreator() : new CInrCtrl(); }
} // namespace

void SetFellowshipUserPanelCreator(CPane* (*creator)()) { g_panelCreator = creator; }

PFellowshipUserTransparent::PFellowshipUserTransparent()
{
    RegisterChildCreator(&NewPane<CImgCtrl>, SStaticID {kFrame});
    RegisterChildCreator(&NewFellowshipUserPanel, SStaticID {kPanel});
}

IFellowshipUserPanel* PFellowshipUserTransparent::Panel()
{
    // Only a successful lookup is remembered: for the plain CInrCtrl fallback the cast gives null,
    // and the next call tries again. The kept pointer holds no reference to the child.
    if (!m_panel)
        m_panel = dynamic_cast<IFellowshipUserPanel*>(GetChildByIndex(kPanel));
    return m_panel;
}

void PFellowshipUserTransparent::ShowFellowshipTab()
{
    IFellowshipUserPanel* panel = Panel();
    if (!panel) {
        LogInfo("[PFellowshipUserTransparent] no user panel to show");
        return;
    }
    // The tab list may be null; the member list is refilled all the same.
    if (CSelCtrl* tabs = panel->TabList())
        tabs->SelectItem(kFellowshipUserTab, 1, 1);
    panel->FillFellowshipMembers();
}
