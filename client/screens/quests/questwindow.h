#pragma once
// The quest window: the lobby's one entry to the user's quests, a movable
// popup with four pages (all quests: the quest history, today's daily
// quests, the favourites, the basic quests) switched by a tab control. While open it refreshes the
// favourite and all-quests pages on every quest record update (message
// 135) without consuming the message.
#include "client/handlers/questhandlers.h"
#include "client/screens/quests/questdata.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/selctrl.h"
#include "client/ui/controls/templates.h"

#include <cstdint>

struct SUserInfoResult;

constexpr char16_t kQuestPaneLayout[] = u"xml\\_questpane.xml";
constexpr char16_t kFavoriteQuestHelp[] =
    u"관심있는 퀘스트를 등록하면 즐겨찾기 탭에 등록한 퀘스트가 나타납니다.\n\n전체 탭에서 모든퀘스트를 확인할 수 "
    u"있습니다.\n\n퀘스트의 체크박스에 체크를 하면 퀘스트가 등록됩니다.";

// The registered extension quests the user has not completed, in the
// order of the record's quest map, without the unlisted ones.
void CollectRegisteredQuests(SUserInfoResult const& user, ZArray<ZRef<QuestItem>>& out);

// A list of quest names: one check button per row.
class CQuestNameList : public TSelCtrl<QuestItem> {
public:
    explicit CQuestNameList(int rows = 0);
};
class CQuestNameRow : public CInrCtrl {
public:
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
};

// The favourites: a help text (2) and the registered quests (3).
class CFavoriteQuestPane : public CInrCtrl {
public:
    enum : int { kHelp = 2, kList = 3 };
    CFavoriteQuestPane();
    int OnInitialUpdate() override;
    void ShowRegistered(SUserInfoResult const& user);
    void Refresh();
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
