// The quest window and its favourite and all-quests pages.
#include "client/screens/quests/questwindow.h"

#include "client/core/app/log.h"
#include "client/data/managers/userinforesult.h"
#include "client/data/managers/userteaminfo.h"
#include "client/net/packet.h"
#include "client/screens/quests/basicquests.h"
#include "client/screens/quests/dailyquests.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/quests/questhistory.h"
#include "client/ui/panes/paneman.h"

namespace {

using namespace questdata;

// The page shown for each tab index; -1 past the four tabs.
int QuestPageOfTab(int index)
{
    // Tab order and child order differ: tab 0 is child 1, while tab 3 is child 0. A new tab needs
    // a case here and its page in the loop of ShowTab.
    switch (index) {
    case 0: return CQuestPane::kDailyPage;
    case 1: return CQuestPane::kFavoritePage;
    case 2: return CQuestPane::kBasicPage;
    case 3: return CQuestPane::kAllPage;
    default: return -1;
    }
}

} // namespace

CFavoriteQuestPane::CFavoriteQuestPane()
{
    RegisterChildCreator(&NewPane<PUserinfoQuestDetail>, SStaticID {kList});
}

int CFavoriteQuestPane::OnInitialUpdate()
{
    SetPaneText(GetChildByIndex(kHelp), LobbyText(kFavoriteQuestHelp));
    return CInrCtrl::OnInitialUpdate();
}

void CFavoriteQuestPane::ShowRegistered(SUserInfoResult const& user)
{
    // Copied before filling, because the caller's record can be short-lived: OpenQuestWindow
    // passes a local variable.
    m_user = user;
    if (PUserinfoQuestDetail* detail = Detail()) {
        detail->FillFavourites(m_user);
        if (PUserinfoquestDetailList* list = detail->List())
            list->RefillRows();
    }
}

void CFavoriteQuestPane::Refresh()
{
    // Rebuilds the pane's own copy, which replaces whatever record ShowRegistered stored, and then
    // fills the list from it.
    MakeLocalUserInfoResult(m_user);
    if (PUserinfoQuestDetail* detail = Detail())
        detail->FillFavourites(m_user);
}

CQuestPane::CQuestPane() : Base(kQuestPaneLayout, 2)
{
    RegisterChildCreator(&NewPane<PUserinfoQuestFrame>, SStaticID {kAllPage});
    RegisterChildCreator(&NewPane<CDailyQuestPane>, SStaticID {kDailyPage});
    RegisterChildCreator(&NewPane<CFavoriteQuestPane>, SStaticID {kFavoritePage});
    RegisterChildCreator(&NewPane<CBasicQuestPane>, SStaticID {kBasicPage});
    RegisterChildCreator(&NewPane<CSelCtrl>, SStaticID {kTabs});
}

int CQuestPane::OnInitialUpdate()
{
    const int r = Base::OnInitialUpdate();
    // The box from the window's corner to child 0's far corner is centred.
    CPane* parent = GetParent();
    CPane* all = GetChildByIndex(kAllPage);
    if (parent && all) {
        const PANERECT p = parent->GetRect(), c = all->GetRect(), own = GetRect();
        // In a parent 1000 wide with child 0 ending at 600, x is 500 - 300 = 200. Only the
        // position comes from child 0; the window keeps its own width and height.
        const int x = (p.right - p.left) / 2 - c.right / 2;
        const int y = (p.bottom - p.top) / 2 - c.bottom / 2;
        SetRect(0, x, y, x + (own.right - own.left), y + (own.bottom - own.top));
    }
    return r;
}

void CQuestPane::ShowTab(int index)
{
    const int page = QuestPageOfTab(index);
    // An unknown tab returns before the loop, which would otherwise hide all four pages.
    if (page < 0)
        return;
    for (int p : {int(kAllPage), int(kDailyPage), int(kFavoritePage), int(kBasicPage)})
        if (CPane* pane = GetChildByIndex(p))
            pane->Show(p == page ? 1 : 0, 0);
    LogInfo("[CQuestPane] tab %d shown", index);
}

int CQuestPane::OnClose()
{
    LogInfo("[CQuestPane] closed");
    return Base::OnClose();
}

int CQuestPane::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    if (!id || CPaneID::Length(id) != 1 || CPaneID::GetIndex(id, 0) != kTabs)
        return Base::OnChildSelChanged(id, param);
    // Only the low byte of param is the tab index, so 0x0102 selects tab 2, the basic quests.
    ShowTab(static_cast<int>(param & 0xFF));
    return 1;
}

int CQuestPane::OnPacket(int type, CInPacket& packet)
{
    // The base class may read from the packet before declining it, so the position is saved here
    // and restored below for whoever reads next. If the base consumes the message, the pages are
    // not refreshed.
    const std::uint32_t start = packet.GetReadPos();
    if (Base::OnPacket(type, packet))
        return 1;
    packet.SetReadPos(start);
    if (type == kQuestUpdateMessage) {
        if (auto* favourites = GetChild<CFavoriteQuestPane>(kFavoritePage))
            favourites->Refresh();
        if (auto* all = GetChild<PUserinfoQuestFrame>(kAllPage))
            all->RefreshOwn();
    }
    // Returning 0 even after a refresh leaves the message open to other panes. The refreshes take
    // no packet, so the read position is still at the start.
    return 0;
}

void CQuestPane::SetUserInfo(SUserInfoResult const& user)
{
    if (auto* favourites = GetChild<CFavoriteQuestPane>(kFavoritePage))
        favourites->ShowRegistered(user);
    if (auto* all = GetChild<PUserinfoQuestFrame>(kAllPage))
        all->SetUserInfo(user);
}

CQuestPane* OpenQuestWindow()
{
    // Only the top pane is checked, so a quest window lying under another pane does not stop a
    // second one from opening.
    if (IsTopPane<CQuestPane>())
        return nullptr;
    SUserInfoResult own;
    MakeLocalUserInfoResult(own);
    ZRef<CQuestPane> window = new CQuestPane();
    if (!window->Create()) {
        LogError("[OpenQuestWindow] the quest window did not load");
        return nullptr;
    }
    // The pages are children of the window, and SetUserInfo silently skips one that is missing, so
    // it has to follow Create.
    window->SetUserInfo(own);
    LogInfo("[OpenQuestWindow] quest window shown");
    // The local ZRef ends here and the caller gets a plain pointer without a reference of its own.
    return window.get();
}
