// The quest screens' look-ups in the static data, the own records and the
// shop's catalogue.
#include "client/screens/quests/questdata.h"
#include "client/screens/lobby/mainbar.h"

#include "client/data/managers/freedata.h"
#include "client/data/managers/session.h"
#include "client/data/managers/shop.h"
#include "client/data/managers/userrecords.h"
#include "client/data/static/permanentdata.h"
#include "client/ui/controls/selctrl.h"
#include "client/ui/panes/paneman.h"

#include <initializer_list>
#include <utility>

namespace questdata {

namespace {

// The target number (2 to 5) of the quest ids that have a gauge.
struct SRowTarget {
    int target;
    // Pairs of first and last id, both inclusive; a single id is written twice. The backing arrays
    // live as long as the table because SRowTarget is an aggregate. Giving it a constructor that
    // takes the list would leave the member pointing at a dead array.
    std::initializer_list<std::pair<std::int32_t, std::int32_t>> ranges;
};
// No id occurs in two rows, so the order of rows has no effect. A new id must keep to that, since
// the search stops at the first match.
const SRowTarget kRowTargets[] = {
    {2, {{2006, 2013}, {3002, 3002}, {3004, 3005}, {4001, 4006}, {4010, 4010}, {4012, 4015}, {6009, 6009},
         {6012, 6012}, {6020, 6020}, {9004, 9007}, {9011, 9011}, {10001, 10004}, {10008, 10008}, {10010, 10014},
         {11002, 11003}, {11006, 11006}, {11008, 11008}, {11022, 11022}, {11024, 11025}, {11029, 11030},
         {11037, 11038}, {11040, 11040}, {11042, 11042}}},
    {3, {{3011, 3012}, {11001, 11001}, {11033, 11033}, {11051, 11052}}},
    {5, {{6018, 6018}, {11005, 11005}, {11007, 11007}, {11016, 11016}, {11044, 11046}}},
    {4, {{9014, 9014}, {11004, 11004}, {11021, 11021}, {11023, 11023}, {11026, 11026}, {11028, 11028},
         {11031, 11031}, {11036, 11036}, {11039, 11039}}},
};

} // namespace

// Tries the ranges in turn: 11045 lies in 11044 to 11046 and gives 5, while 2014 falls just past
// 2006 to 2013 and gives 0.
int QuestRowTarget(std::int32_t questId)
{
    for (SRowTarget const& row : kRowTargets)
        for (auto const& [first, last] : row.ranges)
            if (questId >= first && questId <= last)
                return row.target;
    return 0;
}

std::u16string Text(ZXStringW const& s) { return ToU16String(s); }

QUEST_INFO const* FindQuest(std::int32_t questId)
{
    COBPermanentData const* data = COBPermanentData::Published();
    return data ? data->FindQuestInfo(questId) : nullptr;
}

QuestRecord const* FindOwnQuest(std::int32_t questId) { return CMyInfo::GetInstance()->FindQuest(questId); }

FreeData const* FindOwnFreeData(std::int32_t key) { return CMyInfo::GetInstance()->FindFreeData(key); }

// Product 0 means no item and is not looked up. Each failure returns the untouched default, so
// callers need to test only known.
SQuestItem FindRewardItem(std::int32_t product)
{
    SQuestItem out;
    CShop const* shop = CShop::Published();
    OBItemInfo const* item = shop && product != 0 ? shop->FindItemInfo(product) : nullptr;
    if (!item)
        return out;
    out.known = true;
    out.name = Text(item->name);
    out.amount = Text(item->texts[10]);
    out.image = Text(item->iconName);
    return out;
}

void ShowIf(CPane* pane, bool show)
{
    if (pane)
        pane->Show(show ? 1 : 0, 0);
}

CPane* TopPane() { return TopPaneOverBars(); }

} // namespace questdata

// Copies the definition and the record, so the row does not depend on the pointers staying valid.
// The done and registered flags stand beside the record, which lets a caller mark a row done
// without any record, as the history does for the badge quest.
ZRef<QuestItem> MakeQuestItem(QUEST_INFO const& quest, QuestRecord const* record)
{
    ZRef<QuestItem> item = new QuestItem();
    item->quest = quest;
    item->text = questdata::Text(questdata::Name(quest));
    if (record) {
        item->hasRecord = true;
        item->record = *record;
        item->done = record->complete;
        item->registered = record->check;
        item->secondText = record->completeData;
    }
    return item;
}

// The record is tested first because the later conditions read through it.
bool IsOpenFavourite(QUEST_INFO const& quest, QuestRecord const* record)
{
    return record && questdata::Category(quest) == questdata::kExtensionCategory && questdata::Unlisted(quest) == 0 &&
           record->check != 0 && record->complete == 0;
}
