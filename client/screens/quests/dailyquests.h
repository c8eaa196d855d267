#pragma once
// The daily page of the quest window: today's set of up to four daily
// quests, played one at a time in order, with each quest's state, name,
// rewards, difficulty and progress gauge (FreeData 10001 names the day's
// set and the current quest's index in it).
#include "client/data/static/ctrldata.h"
#include "client/data/static/questrecords.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/selctrl.h"

#include <cstdint>
#include <string>

struct QuestRecord;

constexpr char16_t kDailyQuestHelp[] =
    u"오늘의 퀘스트는 한 번에 하나씩 순서대로 진행하게 됩니다.\n\n마지막 퀘스트에는 높은 보상이 걸려 있습니다.\n\n"
    u"마지막 퀘스트까지 도전해보세요!";
constexpr char16_t kDailyDoneLabel[] = u"완료";
constexpr char16_t kDailyLabel[] = u"일일";
constexpr char16_t kDailyInProgress[] = u"현재 진행중인 퀘스트";
constexpr char16_t kDailyGaugeOn[] = u"quest\\_quest_gauge1.tga";
constexpr char16_t kDailyGaugeOff[] = u"quest\\_quest_gauge0.tga";
// Only these quest ids are daily quests the rows fill.
constexpr std::int32_t kFirstDailyQuest = 11000;
constexpr std::int32_t kLastDailyQuest = 11054;
constexpr int kDailyRows = 4;
constexpr int kGaugeSegments = 10;

// A row of the daily list: the quest of the row.
class CQuestIdx : public CTRLDATA {
public:
    std::int32_t questId = 0;
};
inline bool SameRecord(CQuestIdx const& a, CQuestIdx const& b) { return a.questId == b.questId; }

// Today's daily quests as FreeData 10001 gives them.
struct SDailyDay {
    bool present = false;
    std::int32_t currentQuest = 0, setId = 0, index = 0;
};
SDailyDay ReadDailyDay();

enum class EDailyState { None, Done, Current, Locked };
// The state of a quest in the set at the current index (None when the
// quest is not in the set); last tells whether it is the set's last.
EDailyState DailyQuestState(CDailyQuestSet const* set, std::int32_t index, std::int32_t questId, bool* last);

// Which of the five targets a daily quest's gauge measures; 0 for a quest
// without a gauge.
int DailyQuestTarget(std::int32_t questId);
// The segments a gauge fills for cur of max (none for a max of 0).
int GaugeSegments(std::int32_t cur, std::int32_t max);
// "1,000 LP +500 GP + item", red for the set's last quest.
std::u16string DailyRewardLine(QUEST_INFO const& quest, bool last);
// The difficulty picture: 1 to 5, else the first.
std::u16string DifficultyImage(std::int32_t difficulty);

// Ten gauge segments (0-9) and the current/target text (10).
class PQuestGauge : public CInrCtrl {
public:
    void SetProgress(std::int32_t cur, std::int32_t max);
};

class CDailyQuestListItemPane : public CInrCtrl {
public:
    enum : int {
        kDoneImage = 0,
        kCurrentImage = 1,
        kLockedImage = 2,
        kLinkImage = 3,
        kLabel = 4,
        kName = 5,
        kCurrentText = 6,
        kReward = 7,
        kGauge = 8,
        kDifficulty = 9,
    };
    CDailyQuestListItemPane();
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    void ShowProgress(std::int32_t questId, QuestRecord const& record);

private:
    void Fill(std::int32_t questId);
};

class CDailyQuestListPane : public TSelCtrl<CQuestIdx> {
public:
    CDailyQuestListPane();
};

class CDailyQuestPane : public CInrCtrl {
public:
    enum : int { kHelp = 2, kList = 3, kUserInfoButton = 4, kTrackerButton = 5, kCloseButton = 6 };
    CDailyQuestPane();
    int OnInitialUpdate() override;
    void OnUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
};

// What the daily page's buttons open that lives elsewhere: the own user's
// information popup and the quest tracker.
class IDailyQuestHost {
public:
    virtual ~IDailyQuestHost() = default;
    virtual void OpenOwnUserInfo();
    virtual void OpenQuestTracker();
};
void SetDailyQuestHost(IDailyQuestHost* host);
IDailyQuestHost& DailyQuestHost();
