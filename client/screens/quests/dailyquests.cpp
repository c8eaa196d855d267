// The daily page of the quest window.
#include "client/screens/quests/dailyquests.h"

#include "client/core/app/log.h"
#include "client/core/framework/zutil.h"
#include "client/data/managers/freedata.h"
#include "client/data/managers/userrecords.h"
#include "client/data/static/permanentdata.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/screens/quests/questdata.h"
#include "client/screens/quests/questtracker.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/panes/screenservices.h"

#include <algorithm>

namespace {

using namespace questdata;

// Stands in whenever no host has been set, so DailyQuestHost() has an object to return from the
// start.
IDailyQuestHost g_defaultDailyHost;
IDailyQuestHost* g_dailyHost = nullptr;

std::u16string DailyCommas(std::int32_t v) { return Text(FormatNumberWithCommas(v)); }

} // namespace

void IDailyQuestHost::OpenOwnUserInfo() { ScreenServices().OpenUserInfo(); }
// The leading :: picks the free function. Without it the name would resolve to this member, which
// would call itself without end.
void IDailyQuestHost::OpenQuestTracker() { ::OpenQuestTracker(); }
// Stores the bare pointer and takes no ownership, so the host must outlive its use here. Passing
// null brings back the default host.
void SetDailyQuestHost(IDailyQuestHost* host) { g_dailyHost = host; }
IDailyQuestHost& DailyQuestHost() { return g_dailyHost ? *g_dailyHost : g_defaultDailyHost; }

// Without the FreeData record the result keeps present false and its zeros. Callers test present
// before they look up setId, so a zero from a missing record is not taken for a real set id.
SDailyDay ReadDailyDay()
{
    SDailyDay day;
    if (FreeData const* f = FindOwnFreeData(kDailyFreeData)) {
        day.present = true;
        day.currentQuest = f->m_nArg1;
        day.setId = f->arg2;
        day.index = f->arg3;
    }
    return day;
}

// Walks the set and compares the quest's position with index. With index 1, position 0 is Done, 1
// is Current, and 2 and 3 are Locked. Positions count each entry of the set, also those with id 0
// that the list leaves out. The first match decides if an id occurs twice.
EDailyState DailyQuestState(CDailyQuestSet const* set, std::int32_t index, std::int32_t questId, bool* last)
{
    // Cleared before the early returns, so a caller gets false for a null set or a quest that is
    // not in it. A null pointer means the caller does not want the answer.
    if (last)
        *last = false;
    if (!set)
        return EDailyState::None;
    int position = 0;
    for (QUEST_INFO const& q : set->quests) {
        if (q.id == questId) {
            if (last)
                *last = position + 1 == set->quests.GetCount();
            if (position < index)
                return EDailyState::Done;
            return position == index ? EDailyState::Current : EDailyState::Locked;
        }
        ++position;
    }
    return EDailyState::None;
}

int DailyQuestTarget(std::int32_t questId) { return QuestRowTarget(questId); }

// Divides as doubles and cuts the fraction off, so a segment counts only when it is fully reached:
// 7 of 20 gives 3.5 and fills 3. The result is not capped: 5 of 4 gives 12.
int GaugeSegments(std::int32_t cur, std::int32_t max)
{
    if (max == 0)
        return 0;
    return static_cast<int>(static_cast<double>(cur) / static_cast<double>(max) * kGaugeSegments);
}

// Joins the rewards that are not zero, with a separator only where text already stands before it.
// LP 1000 and GP 500 give "1,000 LP +500 GP", while GP alone gives "500 GP".
std::u16string DailyRewardLine(QUEST_INFO const& quest, bool last)
{
    std::u16string line;
    if (LpReward(quest) != 0)
        line += LobbyFormat(u"%s LP", DailyCommas(LpReward(quest)).c_str());
    if (GpReward(quest) != 0) {
        if (!line.empty())
            line += u" +";
        line += LobbyFormat(u"%s GP", DailyCommas(GpReward(quest)).c_str());
    }
    if (ItemReward(quest) != 0) {
        const SQuestItem item = FindRewardItem(ItemReward(quest));
        // An item the shop does not know adds neither a name nor a separator, so the line does not
        // end in a dangling plus.
        if (item.known) {
            if (!line.empty())
                line += u" + ";
            line += item.name;
        }
    }
    // The markup goes on last because the empty() tests above must see only reward text.
    if (last)
        line = u"<font color='red'>" + line + u"</font>";
    return line;
}

std::u16string DifficultyImage(std::int32_t difficulty)
{
    const std::int32_t d = difficulty >= 1 && difficulty <= 5 ? difficulty : 1;
    return LobbyFormat(u"quest\\quest_difficulty%d.tga", d);
}

// Segment i lights when at least i + 1 segments are filled. For 7 of 20, segments 0 to 2 light up
// and the text reads "7/20". A count above ten simply lights them all, and the text keeps the
// uncapped numbers.
void PQuestGauge::SetProgress(std::int32_t cur, std::int32_t max)
{
    const int filled = GaugeSegments(cur, max);
    for (int i = 0; i < kGaugeSegments; ++i)
        if (CPane* segment = GetChildByIndex(i))
            segment->SetBkImage(LobbyText(filled >= i + 1 ? kDailyGaugeOn : kDailyGaugeOff), 0, 0);
    SetPaneText(GetChildByIndex(kGaugeSegments), LobbyFormat(u"%d/%d", cur, max));
}

CDailyQuestListItemPane::CDailyQuestListItemPane()
{
    // The gauge child must be created as a PQuestGauge, because ShowProgress casts to that type
    // and gives up on anything else.
    RegisterChildCreator([]() -> CPane* { return new PQuestGauge(); }, SStaticID {kGauge});
}

// A null id marks data for the row itself rather than for one of its children. The integer must
// come from a CTRLDATA pointer, since reinterpret_cast adjusts nothing; the dynamic_cast then
// filters out rows of another type.
int CDailyQuestListItemPane::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    if (!id)
        if (auto* row = dynamic_cast<CQuestIdx*>(reinterpret_cast<CTRLDATA*>(param)))
            Fill(row->questId);
    return CInrCtrl::OnChildItemData(id, param);
}

void CDailyQuestListItemPane::Fill(std::int32_t questId)
{
    // Relies on the picture ids 0 to 3 being consecutive. All are hidden first, so a row that is
    // filled again cannot keep the picture of its former state.
    for (int i = kDoneImage; i <= kLinkImage; ++i)
        ShowIf(GetChildByIndex(i), false);
    ShowIf(GetChildByIndex(kGauge), false);
    QUEST_INFO const* quest = questId >= kFirstDailyQuest && questId <= kLastDailyQuest ? FindQuest(questId) : nullptr;
    if (!quest)
        return;
    const SDailyDay day = ReadDailyDay();
    COBPermanentData const* data = COBPermanentData::Published();
    // Stays null without a day record or static data. The state is then None: no state picture or
    // label appears, but the name, rewards and difficulty are still filled in.
    CDailyQuestSet const* set = day.present && data ? data->FindDailyQuestSet(day.setId) : nullptr;
    bool last = false;
    const EDailyState state = DailyQuestState(set, day.index, questId, &last);
    std::u16string prefix, suffix, label, current;
    int stateImage = -1;
    switch (state) {
    case EDailyState::Done:
        label = LobbyText(kDailyDoneLabel);
        stateImage = kDoneImage;
        break;
    case EDailyState::Current:
        prefix = u"<font color='blue'>";
        suffix = u"</font>";
        label = LobbyText(kDailyLabel);
        current = LobbyText(kDailyInProgress);
        stateImage = kCurrentImage;
        break;
    case EDailyState::Locked:
        prefix = u"<font color='lightgray'>";
        suffix = u"</font>";
        label = LobbyText(kDailyLabel);
        for (int c : {int(kName), int(kCurrentText), int(kReward), int(kGauge)})
            if (CPane* p = GetChildByIndex(c))
                p->Enable(0);
        stateImage = kLockedImage;
        break;
    case EDailyState::None: break;
    }
    SetPaneText(GetChildByIndex(kName), prefix + Text(Name(*quest)) + suffix);
    SetPaneText(GetChildByIndex(kReward), DailyRewardLine(*quest, last));
    // The -1 of state None must not reach GetChildByIndex. The description hangs on the state
    // picture, so it is offered only where such a picture shows.
    if (CPane* image = stateImage >= 0 ? GetChildByIndex(stateImage) : nullptr) {
        image->Show(1, 0);
        image->SetTooltipText(Text(Description(*quest)));
    }
    ShowIf(GetChildByIndex(kLinkImage), !last);
    SetPaneText(GetChildByIndex(kLabel), label);
    SetPaneText(GetChildByIndex(kCurrentText), current);
    if (CPane* difficulty = GetChildByIndex(kDifficulty))
        difficulty->SetBkImage(DifficultyImage(Difficulty(*quest)), 0, 0);
    QuestRecord const* own = FindOwnQuest(questId);
    // A quest without an own record still gets a gauge, drawn from a default record. The temporary
    // lives until the call returns, so passing it by reference holds.
    ShowProgress(questId, own ? *own : QuestRecord {});
}

// Two steps lead to the maximum: the table gives a target number, then Target() reads that value
// from the quest. For 11001 the number is 3, so valuesG[2] is used. The gauge is hidden first and
// stays so when the quest has no target.
void CDailyQuestListItemPane::ShowProgress(std::int32_t questId, QuestRecord const& record)
{
    CPane* gauge = GetChildByIndex(kGauge);
    ShowIf(gauge, false);
    QUEST_INFO const* quest = FindQuest(questId);
    const int target = quest ? DailyQuestTarget(questId) : 0;
    auto* g = dynamic_cast<PQuestGauge*>(gauge);
    if (target == 0 || !g)
        return;
    g->SetProgress(record.arg1, Target(*quest, target));
    g->Show(1, 0);
    UpdateAll();
}

CDailyQuestListPane::CDailyQuestListPane()
{
    for (int r = 0; r < kDailyRows; ++r)
        RegisterChildCreator([]() -> CPane* { return new CDailyQuestListItemPane(); }, SStaticID {r});
}

CDailyQuestPane::CDailyQuestPane()
{
    RegisterChildCreator([]() -> CPane* { return new CDailyQuestListPane(); }, SStaticID {kList});
}

int CDailyQuestPane::OnInitialUpdate()
{
    SetPaneText(GetChildByIndex(kHelp), LobbyText(kDailyQuestHelp));
    UpdateAll();
    return CInrCtrl::OnInitialUpdate();
}

// Rebuilds the rows from the day's record on each update. A row carries just the quest id; Fill
// looks up the definition, state and progress again from it. The list is emptied before the
// look-ups, so a missing day leaves no old quests behind.
void CDailyQuestPane::OnUpdate()
{
    auto* list = GetChild<CDailyQuestListPane>(kList);
    if (!list)
        return;
    list->Items().RemoveAll();
    const SDailyDay day = ReadDailyDay();
    COBPermanentData const* data = COBPermanentData::Published();
    if (CDailyQuestSet const* set = day.present && data ? data->FindDailyQuestSet(day.setId) : nullptr)
        for (QUEST_INFO const& q : set->quests)
            if (q.id != 0) {
                ZRef<CQuestIdx> row = new CQuestIdx();
                row->questId = q.id;
                list->Items().Add(row);
            }
    // Runs once after all rows are added, and also when none were.
    list->RefreshItems(1);
}

int CDailyQuestPane::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // Only a direct child counts as a button. A longer id starting with 4, 5 or 6 comes from
    // deeper down and, like a null id, becomes -1 and goes to the base class.
    const int child = id && CPaneID::Length(id) == 1 ? CPaneID::GetIndex(id, 0) : -1;
    switch (child) {
    case kUserInfoButton: DailyQuestHost().OpenOwnUserInfo(); return 1;
    case kTrackerButton: DailyQuestHost().OpenQuestTracker(); return 1;
    case kCloseButton: Close(); return 1;
    default: break;
    }
    return CInrCtrl::OnChildBtnClicked(id, param);
}
