#pragma once
// What the quest screens read of a quest definition, under the names the
// screens use (questinfo.db's columns: 2 the category, 3 the difficulty,
// 5 the name, 6 the achievement condition, 8 to 12 the five targets, 17
// the badge, 18 the badge grade, 19 the description; the rewards and the
// unlisted flag with the records), and the day's daily quest state of
// FreeData 10001.
#include "client/data/static/ctrldata.h"
#include "client/data/managers/userrecords.h"
#include "client/data/static/questrecords.h"

#include <cstdint>
#include <string>

class CPane;
class CSelCtrlBase;
struct FreeData;

// A row of the quest lists: a copy of the quest's definition, whether the
// user has a record of it (and a copy of it) and copies of that record's
// done and registered flags and completion date.
class QuestItem : public CTRLDATA {
public:
    QUEST_INFO quest;
    bool hasRecord = false;
    QuestRecord record;
    std::int32_t done = 0, registered = 0;
    ZXStringW secondText;
};
inline bool SameRecord(QuestItem const& a, QuestItem const& b) { return a.quest.id == b.quest.id; }
// A row of a quest and the user's record of it (none: no record).
ZRef<QuestItem> MakeQuestItem(QUEST_INFO const& quest, QuestRecord const* record);
// A favourite that the favourites list shows: a listed extension quest the
// user registered and has not completed.
bool IsOpenFavourite(QUEST_INFO const& quest, QuestRecord const* record);

namespace questdata {

constexpr std::int32_t kBasicCategory = 1;
constexpr std::int32_t kExtensionCategory = 2;
constexpr std::int32_t kDailyFreeData = 10001;
constexpr std::int32_t kBadgeFreeData = 10002;
constexpr std::int32_t kWeeklyLeaderFreeData = 1021;

inline std::int32_t Category(QUEST_INFO const& q) { return q.kind; }
inline std::int32_t Difficulty(QUEST_INFO const& q) { return q.valueA; }
inline ZXStringW const& Name(QUEST_INFO const& q) { return q.title; }
inline ZXStringW const& Condition(QUEST_INFO const& q) { return q.description; }
inline ZXStringW const& Description(QUEST_INFO const& q) { return q.textI; }
inline std::int32_t Badge(QUEST_INFO const& q) { return q.dailySetId; }
inline std::int32_t BadgeGrade(QUEST_INFO const& q) { return q.valueF; }
// Target 1 to 5; 0 for any other number.
inline std::int32_t Target(QUEST_INFO const& q, int n) { return n >= 1 && n <= 5 ? q.valuesG[n - 1] : 0; }

std::u16string Text(ZXStringW const& s);

// Which of a quest's five targets (2 to 5) its progress gauge measures
// against; 0: the quest has no gauge.
int QuestRowTarget(std::int32_t questId);

// The definition of a quest in the published static data, or null.
QUEST_INFO const* FindQuest(std::int32_t questId);
// The own record of a quest, or null.
QuestRecord const* FindOwnQuest(std::int32_t questId);
// The own FreeData record of a key, or null (no league context).
FreeData const* FindOwnFreeData(std::int32_t key);

// A reward item the shop's catalogue knows: its name, amount text and
// image name; known is false (and the texts empty) otherwise.
struct SQuestItem {
    bool known = false;
    std::u16string name, amount, image;
};
SQuestItem FindRewardItem(std::int32_t product);

// Shows or hides a pane (if any) without notification.
void ShowIf(CPane* pane, bool show);

// The pane manager's top pane (the root's last child), or null.
CPane* TopPane();
template <class T>
bool IsTopPane()
{
    return dynamic_cast<T*>(TopPane()) != nullptr;
}

} // namespace questdata
