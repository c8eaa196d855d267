// The quest tracker.
#include "client/screens/quests/questtracker.h"

#include "client/core/app/log.h"
#include "client/data/managers/freedata.h"
#include "client/data/managers/userinforesult.h"
#include "client/data/managers/userteaminfo.h"
#include "client/data/static/permanentdata.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/ui/common/obdialog.h"

namespace {

using namespace questdata;

// Fills two paged quest groups from one user record and shows the name and description of the
// selected quest. OpenQuestTracker builds the local user's record, creates the frame and calls
// Refresh, which makes each group filter the quests of its category into its list. A click stores
// the selection in m_kind and m_row, and OnUpdate reads these two to write the detail texts. The
// daily quest has no list: its texts are cached in OnInitialUpdate and emptied by Refresh once it
// is done, so Refresh has to come after the pane is set up.
constexpr char16_t kTrackerCaption[] = u"        %s";

CRawBtnCtrl* RowButton(CPane* list, int row)
{
    CPane* item = list ? list->GetChildByIndex(row) : nullptr;
    return item ? item->GetChild<CRawBtnCtrl>(0) : nullptr;
}

} // namespace

int PQuestWindowItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    // A null id means the data is for this row itself. An item whose quest id is 0 is swallowed
    // here, leaving the old caption in place.
    if (!id)
        if (auto* item = dynamic_cast<QuestItem*>(reinterpret_cast<CTRLDATA*>(param))) {
            if (item->quest.id == 0)
                return 1;
            ShowQuest(*item);
        }
    return CInrCtrl::OnChildItemData(id, param);
}

void PQuestWindowItem::ShowQuest(QuestItem const& item)
{
    SetPaneText(GetChildByIndex(0), LobbyFormat(kTrackerCaption, Name(item.quest).c_str()));
}

PQuestWindowList::PQuestWindowList()
{
    for (int r = 0; r < kTrackerRows; ++r)
        RegisterChildCreator(&NewPane<PQuestWindowItem>, SStaticID {r});
}

QuestItem const* PQuestWindowList::GetRowQuest(int row)
{
    CPane* item = GetChildByIndex(row);
    return item ? GetItemData<QuestItem>(item) : nullptr;
}

// A row without a quest returns early and leaves the list as it was. Otherwise the other rows are
// unchecked, while the clicked button keeps the state it has.
void PQuestWindowList::SelectRow(int row)
{
    QuestItem const* bound = GetRowQuest(row);
    if (!bound)
        return;
    const QuestItem copy = *bound;
    if (auto* item = dynamic_cast<PQuestWindowItem*>(GetChildByIndex(row)))
        item->ShowQuest(copy);
    for (int r = 0; r < kTrackerRows; ++r)
        if (r != row)
            if (CRawBtnCtrl* b = RowButton(this, r))
                b->SetCheck(0, 1);
    RefreshItems(1);
}

void PQuestWindowList::ClearRows()
{
    for (int r = 0; r < kTrackerRows; ++r)
        if (CRawBtnCtrl* b = RowButton(this, r))
            b->SetCheck(0, 1);
}

PQuestWindowUnit::PQuestWindowUnit()
{
    RegisterChildCreator(&NewPane<PQuestWindowList>, SStaticID {kList});
    RegisterChildCreator(&NewPane<PPrevNext>, SStaticID {kPager});
}

void PQuestWindowUnit::Fill(int category, SUserInfoResult const& user)
{
    PQuestWindowList* list = List();
    if (!list)
        return;
    // Emptied first, so a refill does not double the entries, and the list stays empty when no
    // permanent data is published.
    list->Items().RemoveAll();
    ZList<QUEST_INFO> quests;
    if (COBPermanentData const* data = COBPermanentData::Published())
        data->CollectQuestsByColumn2(category, quests);
    for (QUEST_INFO const& q : quests) {
        QuestRecord const* record = user.quests.Lookup(q.id);
        if (!record || record->complete != 0 || Unlisted(q) != 0)
            continue;
        // Only extension quests need the registration mark: with complete 0 and check 0, a basic
        // quest stays and an extension quest is skipped.
        if (category == kExtensionCategory && record->check == 0)
            continue;
        ZRef<QuestItem> item = new QuestItem();
        item->quest = q;
        list->Items().Add(item);
    }
    list->RefreshItems(1);
    // Counted after the filter, so the hint also shows when extension quests exist but none is
    // registered.
    const bool hint = category == kExtensionCategory && list->ItemCount() == 0;
    ShowIf(GetChildByIndex(kEmpty), hint);
    if (hint)
        SetPaneText(GetChildByIndex(kEmpty), LobbyText(kTrackerRegisterHint));
    if (CPane* frame = GetParent())
        frame->UpdateAll();
    UpdatePageControls();
}

void PQuestWindowUnit::ChangePage(int direction)
{
    if (PQuestWindowList* list = List())
        direction == 0 ? list->PrevPage() : list->NextPage();
}

void PQuestWindowUnit::UpdatePageControls()
{
    PQuestWindowList* list = List();
    CPane* pager = GetChildByIndex(kPager);
    if (list && pager) {
        EnablePagerButtons(*list, pager);
        if (CPane* text = pager->GetChildByIndex(2))
            text->Enable(1);
    }
    if (CPane* frame = GetParent())
        frame->UpdateAll();
}

int PQuestWindowUnit::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // The pager's own buttons: {pager, button}.
    if (id && CPaneID::Length(id) == 2 && CPaneID::GetIndex(id, 0) == kPager) {
        const int button = CPaneID::GetIndex(id, 1);
        // A click on the page number, index 2, changes no page but is still consumed.
        if (button == 0 || button == 1)
            ChangePage(button);
        UpdatePageControls();
        return 1;
    }
    return CInrCtrl::OnChildBtnClicked(id, param);
}

PQuestWindowFrame::PQuestWindowFrame() : Base(kQuestTrackerLayout, 2)
{
    RegisterChildCreator(&NewPane<PQuestWindowUnit>, SStaticID {kGroup1});
    RegisterChildCreator(&NewPane<PQuestWindowUnit>, SStaticID {kGroup2});
}

int PQuestWindowFrame::OnInitialUpdate()
{
    if (FreeData const* day = FindOwnFreeData(kDailyFreeData))
        if (QUEST_INFO const* quest = day->m_nArg1 != 0 ? FindQuest(day->m_nArg1) : nullptr) {
            // The daily button has no list item behind it, so its texts are kept here for
            // OnUpdate.
            m_dailyName = Text(Name(*quest));
            m_dailyDescription = Text(Description(*quest));
            SetPaneText(GetChildByIndex(kDaily), LobbyFormat(kTrackerCaption, Name(*quest).c_str()));
        }
    return Base::OnInitialUpdate();
}

void PQuestWindowFrame::Refresh(SUserInfoResult const& user)
{
    if (PQuestWindowUnit* g = Group(1))
        g->Fill(kBasicCategory, user);
    if (PQuestWindowUnit* g = Group(2))
        g->Fill(kExtensionCategory, user);
    if (FreeData const* day = FindOwnFreeData(kDailyFreeData))
        if (QuestRecord const* record = user.quests.Lookup(day->m_nArg1); record && record->complete != 0) {
            // With the texts emptied, selecting the daily quest shows a blank name and
            // description.
            m_dailyName.clear();
            m_dailyDescription.clear();
            SetPaneText(GetChildByIndex(kDaily), LobbyText(kTrackerDailyDone));
        }
}

void PQuestWindowFrame::SelectListItem(int group, int row)
{
    // Set before anything else, since UpdatePageControls below updates the frame and OnUpdate then
    // reads both.
    m_kind = group;
    m_row = row;
    if (PQuestWindowUnit* mine = Group(group))
        if (PQuestWindowList* list = mine->List())
            list->SelectRow(row);
    if (PQuestWindowUnit* other = Group(group == 1 ? 2 : 1))
        if (PQuestWindowList* list = other->List())
            list->ClearRows();
    if (auto* daily = GetChild<CRawBtnCtrl>(kDaily))
        daily->SetCheck(0, 1);
    for (int g : {1, 2})
        if (PQuestWindowUnit* unit = Group(g))
            unit->UpdatePageControls();
}

void PQuestWindowFrame::ShowDetail(std::u16string const& name, std::u16string const& description)
{
    SetPaneText(GetChildByIndex(kName), name);
    SetPaneText(GetChildByIndex(kDescription), description);
}

void PQuestWindowFrame::OnUpdate()
{
    // The selection is a row, not a quest. With four quests and row 0 selected, paging forward
    // changes the detail from the first quest to the fourth. A row with no quest leaves the last
    // text standing, and kind 0, the start value, shows nothing.
    if (m_kind == 1 || m_kind == 2) {
        PQuestWindowUnit* unit = Group(m_kind);
        QuestItem const* item = unit && unit->List() ? unit->List()->GetRowQuest(m_row) : nullptr;
        if (item)
            ShowDetail(Text(Name(item->quest)), Text(Description(item->quest)));
    } else if (m_kind == 3) {
        ShowDetail(m_dailyName, m_dailyDescription);
    }
}

int PQuestWindowFrame::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // A row button: {group, list, row, button}.
    if (id && CPaneID::Length(id) == 4 && CPaneID::GetIndex(id, 1) == PQuestWindowUnit::kList) {
        // The path {1, 0, 2, 0} is the third row of the first group.
        const int group = CPaneID::GetIndex(id, 0);
        if (group == kGroup1 || group == kGroup2) {
            SelectListItem(group, CPaneID::GetIndex(id, 2));
            return 1;
        }
    }
    const int child = DirectChildIndex(id);
    if (child == kDaily) {
        for (int g : {1, 2})
            if (PQuestWindowUnit* unit = Group(g); unit && unit->List())
                unit->List()->ClearRows();
        // The daily branch goes on to UpdateAll below, which brings its text up; the close branch
        // returns before that, as the window has just been closed.
        m_kind = 3;
        m_row = 0;
    } else if (child == kClose) {
        Close();
        return 1;
    }
    UpdateAll();
    return Base::OnChildBtnClicked(id, param);
}

PQuestWindowFrame* OpenQuestTracker()
{
    if (IsTopPane<PQuestWindowFrame>())
        return nullptr;
    SUserInfoResult own;
    MakeLocalUserInfoResult(own);
    ZRef<PQuestWindowFrame> frame = new PQuestWindowFrame();
    if (!frame->Create()) {
        LogError("[OpenQuestTracker] the quest tracker did not load");
        return nullptr;
    }
    // Create has to come first, because Refresh skips a group that does not exist yet and would
    // fill nothing.
    frame->Refresh(own);
    LogInfo("[OpenQuestTracker] quest tracker shown");
    // The raw pointer holds no reference, so it is good only while the pane is held elsewhere.
    return frame.get();
}
