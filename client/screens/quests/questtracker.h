#pragma once
// The quest tracker: a small movable window that keeps in view the basic
// quests not done, the registered extension quests not done and today's
// daily quest; choosing one shows its name and description.
#include "client/screens/quests/questdata.h"
#include "client/ui/controls/closepane.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/selctrl.h"
#include "client/ui/controls/templates.h"

#include <string>

struct SUserInfoResult;

constexpr char16_t kQuestTrackerLayout[] = u"xml\\_questwindow_frame.xml";
constexpr char16_t kTrackerDailyDone[] =
    u"<font color = 'lightgray'>          오늘의 일일퀘스트를 이미 완료 했습니다. </font> ";
constexpr char16_t kTrackerRegisterHint[] = u"<font color = 'lightgray'> 추적을 원하는 확장 퀘스트를 등록해 주세요 </font> ";
constexpr int kTrackerRows = 3;

class PQuestWindowItem : public CInrCtrl {
public:
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    void ShowQuest(QuestItem const& item);
};

class PQuestWindowList : public TSelCtrl<QuestItem> {
public:
    PQuestWindowList();
    void SelectRow(int row);
    void ClearRows();
    QuestItem const* GetRowQuest(int row);
};

class PQuestWindowUnit : public TAutoPrevNextCtrl<PQuestWindowList, CInrCtrl> {
    using Base = TAutoPrevNextCtrl<PQuestWindowList, CInrCtrl>;

public:
    enum : int { kList = 0, kPager = 1, kEmpty = 2 };
    PQuestWindowUnit();
    PQuestWindowList* List() { return GetChild<PQuestWindowList>(kList); }
    void Fill(int category, SUserInfoResult const& user);
    void ChangePage(int direction);
    void UpdatePageControls();
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
};

class PQuestWindowFrame : public TPartedInitPane<TShadowPane<TClosePane<CPane>>> {
    using Base = TPartedInitPane<TShadowPane<TClosePane<CPane>>>;

public:
    enum : int { kGroup1 = 1, kGroup2 = 2, kDescription = 7, kName = 8, kClose = 9, kDaily = 10 };
    PQuestWindowFrame();
    int OnInitialUpdate() override;
    void OnUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    void Refresh(SUserInfoResult const& user);
    void SelectListItem(int group, int row);
    void ShowDetail(std::u16string const& name, std::u16string const& description);
    PQuestWindowUnit* Group(int g) { return GetChild<PQuestWindowUnit>(g == 2 ? kGroup2 : kGroup1); }
    int SelectionKind() const { return m_kind; }

private:
    std::u16string m_dailyName, m_dailyDescription;
    int m_kind = 0, m_row = 0;
};

// The tracker with the own user's quests, unless it is the top pane.
PQuestWindowFrame* OpenQuestTracker();
