// The team-selection stand-in.
#include "client/screens/login/teamselectstandin.h"

#include "client/core/app/log.h"
#include "client/screens/login/accountpane.h"
#include "client/ui/common/screenswitch.h"
#include "client/ui/controls/txtctrl.h"
#include "platform/base/utf.h"

// Lists the session's managers in one text control and registers the pane that does so as the
// screen for EMainScreen::TeamSelect, where the first callback recognises the pane and the second
// creates it.
CTeamSelectStandIn::CTeamSelectStandIn() : CPartedPane(kTeamSelectStandInLayout) {}

int CTeamSelectStandIn::OnInitialUpdate()
{
    std::u16string names;
    for (SManagerSlot const& slot : GetLoginSession().teams) {
        // The separator waits until there is text: two managers give "A, B", and none gives an
        // empty string.
        if (!names.empty())
            names += u", ";
        names += slot.managerName;
    }
    if (auto* t = GetChild<CTxtCtrl>(kManagers))
        t->SetText(names, 1);
    // The log's %s takes narrow characters, so the UTF-16 names are converted first.
    LogInfo("[CTeamSelectStandIn] shown with %zu managers: %s", GetLoginSession().teams.size(),
            platform::Utf16ToUtf8(names).c_str());
    return CPartedPane::OnInitialUpdate();
}

void RegisterTeamSelectStandIn()
{
    RegisterMainScreenSwitch(
        EMainScreen::TeamSelect, [](CPane const* p) { return dynamic_cast<CTeamSelectStandIn const*>(p) != nullptr; },
        []() -> CPane* {
            ZRef<CTeamSelectStandIn> screen = new CTeamSelectStandIn();
            if (!screen->Create(0))
                return nullptr;
            return screen.get();
        });
}
