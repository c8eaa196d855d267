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
    switch (index) {
    case 0: return CQuestPane::kDailyPage;
    case 1: return CQuestPane::kFavoritePage;
    case 2: return CQuestPane::kBasicPage;
    case 3: return CQuestPane::kAllPage;
    default: return -1;
    }
}

void FillQuestNames(CQuestNameList* list, ZArray<ZRef<QuestItem>> const& items)
{
    if (!list)
        return;
    list->Items().RemoveAll();
    for (ZRef<QuestItem> const& item : items)
        list->Items().Add(item);
    list->RefreshItems(1);
}

} // namespace

void CollectRegisteredQuests(SUserInfoResult const& user, ZArray<ZRef<QuestItem>>& out)
{
    for (auto const& e : user.quests) {
        QuestRecord const& record = e.value;
        QUEST_INFO const* quest = FindQuest(record.questId);
        if (quest && IsOpenFavourite(*quest, &record))
            out.Add(MakeQuestItem(*quest, &record));
    }
}

CQuestNameList::CQuestNameList(int rows)
{
    for (int r = 0; r < rows; ++r)
        RegisterChildCreator(&NewPane<CQuestNameRow>, SStaticID {r});
}

int CQuestNameRow::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    if (!id)
        if (auto* item = dynamic_cast<QuestItem*>(reinterpret_cast<CTRLDATA*>(param)))
            SetPaneText(GetChildByIndex(0), item->quest.id != 0 ? Text(Name(item->quest)) : std::u16string());
    return CInrCtrl::OnChildItemData(id, param);
}

CFavoriteQuestPane::CFavoriteQuestPane()
{
    RegisterChildCreator([]() -> CPane* { return new CQuestNameList(6); }, SStaticID {kList});
}

int CFavoriteQuestPane::OnInitialUpdate()
{
    SetPaneText(GetChildByIndex(kHelp), LobbyText(kFavoriteQuestHelp));
    return CInrCtrl::OnInitialUpdate();
}

void CFavoriteQuestPane::ShowRegistered(SUserInfoResult const& user)
{
    ZArray<ZRef<QuestItem>> items;
    CollectRegisteredQuests(user, items);
    FillQuestNames(GetChild<CQuestNameList>(kList), items);
}

void CFavoriteQuestPane::Refresh()
{
    SUserInfoResult own;
    MakeLocalUserInfoResult(own);
    ShowRegistered(own);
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
        const int x = (p.right - p.left) / 2 - c.right / 2;
        const int y = (p.bottom - p.top) / 2 - c.bottom / 2;
        SetRect(0, x, y, x + (own.right - own.left), y + (own.bottom - own.top));
    }
    return r;
}

void CQuestPane::ShowTab(int index)
{
    const int page = QuestPageOfTab(index);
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
    ShowTab(static_cast<int>(param & 0xFF));
    return 1;
}

int CQuestPane::OnPacket(int type, CInPacket& packet)
{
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
    if (IsTopPane<CQuestPane>())
        return nullptr;
    SUserInfoResult own;
    MakeLocalUserInfoResult(own);
    ZRef<CQuestPane> window = new CQuestPane();
    if (!window->Create()) {
        LogError("[OpenQuestWindow] the quest window did not load");
        return nullptr;
    }
    window->SetUserInfo(own);
    LogInfo("[OpenQuestWindow] quest window shown");
    return window.get();
}
