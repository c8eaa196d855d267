#pragma once
// The quest window: the lobby's one entry to the user's quests, a movable
// popup with four pages (all quests: the quest history, today's daily
// quests, the favourites, the basic quests) switched by a tab control. While open it refreshes the
// favourite and all-quests pages on every quest record update (message
// 135) without consuming the message.
#include "client/data/managers/userinforesult.h"
#include "client/handlers/questhandlers.h"
#include "client/screens/quests/questdata.h"
#include "client/screens/quests/questhistory.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/selctrl.h"
#include "client/ui/controls/templates.h"

#include <cstdint>


constexpr char16_t kQuestPaneLayout[] = u"xml\\_questpane.xml";
constexpr char16_t kFavoriteQuestHelp[] =
    u"관심있는 퀘스트를 등록하면 즐겨찾기 탭에 등록한 퀘스트가 나타납니다.\n\n전체 탭에서 모든퀘스트를 확인할 수 "
    u"있습니다.\n\n퀘스트의 체크박스에 체크를 하면 퀘스트가 등록됩니다.";

// The favourites: a help text (2) and the registered extension quests the
// user has not completed (3, the quest history's rows with their pager),
// filled from the pane's own copy of the user's record.
class CFavoriteQuestPane : public CInrCtrl {
public:
    enum : int { kHelp = 2, kList = 3 };
    CFavoriteQuestPane();
    int OnInitialUpdate() override;
    // Copies the record, lists its registered quests and re-applies every
    // row of the list.
    void ShowRegistered(SUserInfoResult const& user);
    // The own user's record built again and listed (after message 135).
    void Refresh();
    PUserinfoQuestDetail* Detail() { return GetChild<PUserinfoQuestDetail>(kList); }
    SUserInfoResult const& User() const { return m_user; }

private:
    SUserInfoResult m_user;
};

class CQuestPane : public TPartedInitPane<TShadowPane<TClosePane<CPane>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<CPane>>>;

public:
    enum : int { kAllPage = 0, kDailyPage = 1, kFavoritePage = 2, kBasicPage = 3, kTabs = 4 };
    CQuestPane();
    int OnInitialUpdate() override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int OnPacket(int type, CInPacket& packet) override;
    int OnClose() override;
    void SetUserInfo(SUserInfoResult const& user);
    // Shows the page of a tab (0 daily, 1 favourites, 2 basic, 3 all).
    void ShowTab(int index);
};

// Opens the quest window unless it is the top pane already; null then or
// when its layout did not load.
CQuestPane* OpenQuestWindow();
