// The main bar's event menu.
#include "client/screens/lobby/eventmenu.h"

#include "client/core/app/log.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/lobby/mainbar.h"
#include "client/ui/notice/webpopups.h"
#include "client/ui/notice/webview.h"
#include "platform/base/utf.h"

PEventMenu::PEventMenu() : CRolloutSuicidePane(kEventMenuLayout, 6) {}

bool OpenEventPage(std::u16string const& address)
{
    if (!IsWebAddress(address)) {
        LogInfo("[PEventMenu] not a web address: the event page stays closed");
        return false;
    }
    // The notice popup on the event's page, shown under the root: the menu
    // closes right after, so the popup is not run modally from its click.
    ZRef<PNoticePopup> popup = new PNoticePopup(address);
    if (popup->Create() != 1) {
        LogError("[PEventMenu] the event page's popup did not open");
        return false;
    }
    LogInfo("[PEventMenu] event page shown");
    return true;
}

int PEventMenu::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (CPaneID::Length(id) != 1)
        return CRolloutSuicidePane::OnChildBtnClicked(id, param);
    ZRef<PEventMenu> keep(this);
    ILobbyHost& h = LobbyHost();
    switch (CPaneID::GetIndex(id, 0)) {
    case kEventNotice:
        if (h.IsFeatureOn(24) && !h.EventPageAddress().empty())
            OpenEventPage(h.EventPageAddress());
        else
            LogInfo("[PEventMenu] event notice: no event page");
        EndDialog(-1);
        LogInfo("[PEventMenu] closed");
        return 0;
    case kGuide:
        if (CMainBar* bar = CMainBar::GetInstance())
            bar->OpenGuide();
        EndDialog(-1);
        LogInfo("[PEventMenu] closed");
        return 0;
    default: return 0;
    }
}

void OpenEventMenu(CPane* opener)
{
    if (!opener)
        return;
    ZRef<PEventMenu> menu = new PEventMenu();
    if (!menu->Create(1))
        return;
    menu->PlaceAbove(*opener);
    LogInfo("[PEventMenu] opened");
    menu->DoModal();
}
