#pragma once
// The quest history: a user's quests of the catalogue by menu category
// (thirteen of them), filtered by completion, with the number of quests
// completed; six rows a page. A row shows one quest with its rewards,
// badge, difficulty, progress gauge and completion date, and a check
// button that registers an extension quest as a favourite (message 11;
// the server's 135 answer refreshes the quest window's lists).
#include "client/data/managers/userinforesult.h"
#include "client/screens/quests/questdata.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/selctrl.h"

#include <cstdint>

constexpr int kQuestMenuItems = 13;
constexpr int kQuestHistoryRows = 6;
// Managers below this level see the menu without its multi and fellowship
// items, the items below them moved up.
constexpr int kQuestMenuFullLevel = 21;
constexpr int kQuestMenuStep = 37;
constexpr WORD kQuestFavouriteMessage = 11;

// The category code of menu item n (0 to 12), 0 past them.
std::int32_t QuestMenuCategory(int item);
// Whether completed quest records of this id count in the completed total
// (the daily quests do not).
bool CountsAsCompleted(std::int32_t questId);
// The completed quests of a record outside the daily ones.
int CountCompletedQuests(SUserInfoResult const& user);

// The rows of a page build themselves from the list (the quest row below).
class PUserinfoQuestDetailItem : public CInrCtrl {
public:
    enum : int {
        kBackground = 0,
        kReward1 = 1,
        kReward2 = 2,
        kCondition = 3,
        kTitle = 4,
        kKind = 5,
        kDate = 6,
        kFavourite = 7,
        kBadge = 8,
        kBadgeLevel = 9,
        kGauge = 10,
        kDifficulty = 11,
    };
    PUserinfoQuestDetailItem();
    void Clear();
    void SetQuest(QuestItem const& item);
    void ShowProgress(std::int32_t questId, QuestRecord const* record);
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    QuestItem const& Item() const { return m_item; }

private:
    void ClearTexts();
    QuestItem m_item;
};

class PUserinfoquestDetailList : public TSelCtrl<QuestItem> {
public:
    PUserinfoquestDetailList();
    // Hands each row its quest of the page.
    void RefillRows();
};

// The list with its pager (1: previous 0, next 1, page text 2).
class PUserinfoQuestDetail : public TAutoPrevNextCtrl<PUserinfoquestDetailList, CInrCtrl> {
public:
    enum : int { kList = 0, kPager = 1 };
    PUserinfoQuestDetail();
    void Fill(SUserInfoResult const& user, std::int32_t category, int filter);
    void FillFavourites(SUserInfoResult const& user);
    void UpdatePager();
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    PUserinfoquestDetailList* List() { return GetChild<PUserinfoquestDetailList>(kList); }
};

class PUserinfoQuestMenuItem : public CInrCtrl {};

class PUserinfoQuestMenu : public CInrCtrl {
public:
    PUserinfoQuestMenu();
    int OnInitialUpdate() override;
    void SetSelected(int item);
};

// The frame: background (0), menu (1), list (2), filter combo (3) and the
// completed count (4).
class PUserinfoQuestFrame : public CInrCtrl {
public:
    enum : int { kMenu = 1, kDetail = 2, kFilter = 3, kCount = 4 };
    PUserinfoQuestFrame();
    void SetUserInfo(SUserInfoResult const& user);
    // Rebuilds the list from the own user's records (after message 135).
    void RefreshOwn();
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    void OnUpdate() override;
    int OnInitialUpdate() override;
    std::int32_t Category() const { return m_category; }
    int Filter() const { return m_filter; }
    int CompletedCount() const { return m_completed; }
    PUserinfoQuestDetail* Detail() { return GetChild<PUserinfoQuestDetail>(kDetail); }

private:
    void Refill();
    std::int32_t m_category = 0;
    SUserInfoResult m_user;
    int m_filter = 0;
    int m_completed = 0;
};
