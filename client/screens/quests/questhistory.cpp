// The quest history frame, its menu, its paged list and the quest row.
#include "client/screens/quests/questhistory.h"

#include "client/core/app/log.h"
#include "client/data/managers/freedata.h"
#include "client/data/managers/session.h"
#include "client/data/managers/userteaminfo.h"
#include "client/data/static/permanentdata.h"
#include "client/net/packet.h"
#include "client/screens/quests/dailyquests.h"
#include "client/screens/lobby/lobbyhost.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/comboctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/text/stylefont.h"

#include <algorithm>
#include <initializer_list>

namespace {

using namespace questdata;

struct SQuestMenuEntry {
    char16_t const* label;
    std::int32_t category;
};
// The position is the menu item and the number is the category that Fill collects by. The two do
// not run in step: item 9 is category 21 and item 12 is category 10. Code that has an item must go
// through QuestMenuCategory.
const SQuestMenuEntry kQuestMenu[kQuestMenuItems] = {
    {u"성장", 1},      {u"리그 & 컵", 2}, {u"운영", 3},   {u"멀티", 4},       {u"경매", 5},
    {u"유니폼카드", 6}, {u"커뮤니티", 7},  {u"아이템샵", 8}, {u"원정대", 9},     {u"리그우승", 21},
    {u"컵우승", 22},   {u"클럽", 23},     {u"기타", 10},
};

// The order must match the cases of PassesFilter, because the combo's selected index is used
// directly as the filter number.
constexpr char16_t const* kQuestFilters[] = {u"모든 퀘스트 보기", u"완료된 퀘스트만 보기", u"미완료된 퀘스트만 보기"};
constexpr char16_t kCompletedCount[] = u"총 완료된 퀘스트 <font color='red'>%d</font>개";
constexpr char16_t kDetailPager[] = u"<font color=red> %d </font>/ %d";
constexpr char16_t kTicketReward[] = u"결선 토너먼트 티켓 한 장";
constexpr char16_t kFavouriteOnTip[] = u"체크를 해제하면 즐겨찾기 탭에서 사라집니다.";
constexpr char16_t kFavouriteOffTip[] = u"체크를 하면 즐겨찾기 탭에 등록됩니다.";

constexpr std::int32_t kFirstDaily = 11001;
constexpr std::int32_t kLastDaily = 11054;
constexpr int kKindBasic = 1, kKindExtension = 2, kKindDaily = 3;
// Quests that belong to no list (the league and cup wins of the basic
// quests' table).
constexpr std::int32_t kUnlistedQuests[] = {21200, 22400};
// Event quests whose favourite button never shows.
constexpr std::int32_t kFirstEventQuest = 30001, kLastEventQuest = 30041;
// The quest whose progress is the count of the low eight flag bits set.
constexpr std::int32_t kFlagCountQuest = 9014;

// The history's category code is the table's column 3 and its difficulty
// column 20.
std::int32_t HistoryCategory(QUEST_INFO const& q) { return q.valueA; }
// questdata's Difficulty() reads valueA, which here holds the category, so the history's rows must
// use this one for their difficulty picture.
std::int32_t HistoryDifficulty(QUEST_INFO const& q) { return q.valueJ; }

// A menu entry holds its check button as child 0 and its label as child 1. A missing menu or entry
// gives null.
CBtnCtrl* MenuCheck(CPane* menu, int item)
{
    CPane* entry = menu ? menu->GetChildByIndex(item) : nullptr;
    return entry ? entry->GetChild<CBtnCtrl>(0) : nullptr;
}

// Replaces the text and both tooltip parts together, so empty arguments wipe whatever a former
// quest left on the pane.
void SetTextAndTip(CPane* pane, std::u16string const& text, std::u16string const& tip, std::u16string const& desc)
{
    if (!pane)
        return;
    SetPaneText(pane, text);
    pane->SetTooltipText(tip);
    pane->SetTooltipDesc(desc);
}

void SetImage(CPane* pane, std::u16string const& path)
{
    if (pane)
        pane->SetBkImage(path, 0, 0);
}

// A number outside 0 to 2 lets nothing through, so an unexpected combo selection shows an empty
// list rather than a wrong one.
bool PassesFilter(int filter, bool done)
{
    switch (filter) {
    case 0: return true;
    case 1: return done;
    case 2: return !done;
    default: return false;
    }
}

COBPermanentData const* Catalogue() { return COBPermanentData::Published(); }

} // namespace

// Returns 0 for an item outside the table. Both Fill and the frame's click handler take 0 as "no
// category" and leave the list as it is.
std::int32_t QuestMenuCategory(int item) { return item >= 0 && item < kQuestMenuItems ? kQuestMenu[item].category : 0; }

// Both ends of the daily range are left out of the count: 11001 and 11054 do not count, 11000 and
// 11055 do.
bool CountsAsCompleted(std::int32_t questId) { return questId < kFirstDaily || questId > kLastDaily; }

// Counts over all of the user's records, so the total does not change with the category or filter
// on show.
int CountCompletedQuests(SUserInfoResult const& user)
{
    int n = 0;
    for (auto const& e : user.quests)
        if (e.value.complete != 0 && CountsAsCompleted(e.key))
            ++n;
    return n;
}

// ---------------------------------------------------------------- the row

PUserinfoQuestDetailItem::PUserinfoQuestDetailItem()
{
    RegisterChildCreator([]() -> CPane* { return new PQuestGauge(); }, SStaticID {kGauge});
}

void PUserinfoQuestDetailItem::ClearTexts()
{
    for (int c : {int(kReward1), int(kReward2), int(kKind), int(kDate), int(kCondition), int(kTitle)})
        SetTextAndTip(GetChildByIndex(c), {}, {}, {});
}

// Resetting m_item matters as much as clearing the panes: with quest id 0 the click handler does
// nothing, so an empty row cannot send a favourite.
void PUserinfoQuestDetailItem::Clear()
{
    ClearTexts();
    SetImage(GetChildByIndex(kBadge), {});
    SetImage(GetChildByIndex(kDifficulty), {});
    if (CPane* level = GetChildByIndex(kBadgeLevel))
        level->Show(0, 1);
    if (auto* favourite = GetChild<CBtnCtrl>(kFavourite))
        favourite->SetCheck(0, 1);
    m_item = QuestItem();
}

// Rows are used again for other quests, so the old texts, badge and check are cleared before the
// new ones go in. The order counts after that too: the completed state overrides the kind label,
// and the own record overrides the favourite button. An item with id 0 returns before anything is
// touched.
void PUserinfoQuestDetailItem::SetQuest(QuestItem const& item)
{
    QUEST_INFO const& q = item.quest;
    if (q.id == 0)
        return;
    // Kept for OnChildBtnClicked, which builds its message and record from this copy.
    m_item = item;
    ClearTexts();
    SetImage(GetChildByIndex(kBadge), {});
    if (CPane* level = GetChildByIndex(kBadgeLevel))
        level->Show(0, 1);
    auto* favourite = GetChild<CBtnCtrl>(kFavourite);
    if (favourite)
        favourite->SetCheck(0, 1);

    // Two reward texts, filled in this order; a third reward shows nowhere.
    CPane* rewards[2] = {GetChildByIndex(kReward1), GetChildByIndex(kReward2)};
    // Index of the next free reward line. It keeps rising past 2, and put() then drops the text:
    // LP, GP and a known item fill both lines and lose the item.
    int counter = 0;
    auto put = [&](std::u16string const& text) {
        if (counter < 2)
            SetTextAndTip(rewards[counter], text, text, {});
        ++counter;
    };
    if (LpReward(q) != 0) {
        SetTextAndTip(rewards[0], LobbyFormat(u"%d LP", LpReward(q)), LobbyFormat(u"%d LP", LpReward(q)), {});
        counter = 1;
    }
    if (GpReward(q) != 0)
        put(LobbyFormat(u"%d GP", GpReward(q)));
    // The counter still moves on, so with neither LP nor GP the ticket takes line one and a known
    // item lands on line two.
    if (q.id == 12002 || q.id == 12003) {
        // The final's ticket takes the first line whatever stood there.
        SetTextAndTip(rewards[0], LobbyText(kTicketReward), LobbyText(kTicketReward), {});
        ++counter;
    }
    if (ItemReward(q) != 0) {
        const SQuestItem product = FindRewardItem(ItemReward(q));
        // An unknown product uses up no reward line.
        if (product.known)
            put(LobbyFormat(u"%s(%s)", product.name.c_str(), product.amount.c_str()));
    }

    // Only extension quests can be favourites. This is the first decision; the block on the own
    // record below may hide the button again, so it has to stay after this.
    if (favourite)
        favourite->Show(q.kind == kKindExtension ? 1 : 0, 1);

    switch (q.kind) {
    case kKindBasic: SetPaneText(GetChildByIndex(kKind), LobbyText(u"<font color = 'white'>기본</font>")); break;
    case kKindExtension: SetPaneText(GetChildByIndex(kKind), LobbyText(u"<font color = 'white'>확장</font>")); break;
    case kKindDaily: SetPaneText(GetChildByIndex(kKind), LobbyText(u"<font color = 'white'>일일</font>")); break;
    default: SetPaneText(GetChildByIndex(kKind), u"<font color = 'white'>    </font>"); break;
    }

    const bool badge = Badge(q) != 0;
    std::u16string background;
    // Completion wins over the kind, so a finished extension quest gets the completion background.
    // Kinds other than extension, when unfinished, share the basic one.
    if (item.done != 0)
        background = badge ? u"quest\\quest_list_completion_badge.tga" : u"quest\\quest_list_completion.tga";
    else if (q.kind == kKindExtension)
        background = badge ? u"quest\\quest_list_expansion_badge.tga" : u"quest\\quest_list_expansion.tga";
    else
        background = badge ? u"quest\\quest_list_basic_badge.tga" : u"quest\\quest_list_basic.tga";
    SetImage(GetChildByIndex(kBackground), background);
    if (badge) {
        SetImage(GetChildByIndex(kBadge), LobbyFormat(u"quest\\badge\\badge_%d.tga", Badge(q)));
        const int level = BadgeGrade(q);
        CPane* frames = GetChildByIndex(kBadgeLevel);
        // Grades count from 1 and the pictures from 0, so grade 3 shows child 2. All nine are
        // hidden first because the row may still show another quest's grade. With grade 0 the
        // whole frame stays hidden from the reset above.
        if (level > 0 && frames) {
            frames->Show(1, 1);
            for (int i = 0; i < 9; ++i)
                if (CPane* image = frames->GetChildByIndex(i))
                    image->Show(0, 0);
            if (auto* shown = frames->GetChild<CImgCtrl>(level - 1)) {
                shown->Show(1, 0);
                shown->PlayFrames();
            }
        }
    }

    const std::u16string title = Text(Name(q)), description = Text(Description(q));
    SetTextAndTip(GetChildByIndex(kCondition), Text(Condition(q)), title, description);
    SetTextAndTip(GetChildByIndex(kTitle), title, title, description);

    if (item.done != 0) {
        // Replaces the kind label written by the switch above, so this has to come later.
        SetPaneText(GetChildByIndex(kKind), LobbyText(u"<font color = 'white'>완료</font>"));
        const std::u16string date = Text(item.secondText);
        if (!date.empty()) {
            // Cuts the year from characters 0 to 3, the month from 4 and 5 and the day from 6 and
            // 7. substr throws when its start lies past the end, so a short string gives empty
            // parts instead.
            auto part = [&](std::size_t at, std::size_t n) {
                return at < date.size() ? date.substr(at, n) : std::u16string();
            };
            SetPaneText(GetChildByIndex(kDate),
                        LobbyFormat(u"%s년%s월%s일", part(0, 4).c_str(), part(4, 2).c_str(), part(6, 2).c_str()));
        }
    }

    // Whichever user the list shows, the button shows the own favourites.
    QuestRecord const* own = FindOwnQuest(q.id);
    if (favourite) {
        if (!own) {
            favourite->SetCheck(0, 1);
        } else if (own->complete != 0) {
            // An own completed quest can no longer be a favourite, so its button is unchecked and
            // hidden even though the kind allowed it.
            favourite->SetCheck(0, 1);
            favourite->Show(0, 1);
        } else {
            favourite->SetCheck(own->check != 0 ? 1 : 0, 0);
        }
        // Comes after the own record's cases so that it overrides them, including the one that
        // sets the check.
        if (q.id >= kFirstEventQuest && q.id <= kLastEventQuest) {
            favourite->SetCheck(0, 1);
            favourite->Show(0, 1);
        }
        favourite->SetTooltipText(LobbyText(item.registered != 0 ? kFavouriteOnTip : kFavouriteOffTip));
    }

    SetImage(GetChildByIndex(kDifficulty), DifficultyImage(HistoryDifficulty(q)));
    ShowProgress(q.id, own);
}

// Hides the gauge first, so a quest without a target or a definition leaves none behind from the
// row's former quest. A null record counts as progress 0 and still shows the gauge.
void PUserinfoQuestDetailItem::ShowProgress(std::int32_t questId, QuestRecord const* record)
{
    auto* gauge = GetChild<PQuestGauge>(kGauge);
    if (!gauge)
        return;
    gauge->Show(0, 1);
    QUEST_INFO const* quest = FindQuest(questId);
    const int target = QuestRowTarget(questId);
    if (!quest || target == 0)
        return;
    std::int32_t progress = record ? record->arg1 : 0;
    if (questId == kFlagCountQuest) {
        // Counts bits rather than reading a number: 261 has bits 0, 2 and 8 set, and as bit 8 is
        // outside the low eight the progress is 2. The unsigned cast keeps the shifts free of the
        // sign.
        const std::uint32_t flags = record ? static_cast<std::uint32_t>(record->arg2) : 0;
        progress = 0;
        for (int bit = 0; bit < 8; ++bit)
            progress += (flags >> bit) & 1u;
    }
    gauge->SetProgress(progress, Target(*quest, target));
    gauge->Show(1, 1);
    UpdateAll();
}

// Data of another type, or none, is answered with 1 and goes no further. Only a real quest row, or
// data for a child, reaches the base class.
int PUserinfoQuestDetailItem::OnChildItemData(CPaneID* id, std::intptr_t param)
{
    if (!id) {
        auto* item = dynamic_cast<QuestItem*>(reinterpret_cast<CTRLDATA*>(param));
        if (!item)
            return 1;
        SetQuest(*item);
    }
    return CInrCtrl::OnChildItemData(id, param);
}

// Takes the state the button has now, sends it, then notes it in the row and in the own records.
// Clicks on other children go to the base class. An empty row is ignored, and a completed quest is
// unchecked again without a message.
int PUserinfoQuestDetailItem::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    if (DirectChildIndex(id) != kFavourite)
        return CInrCtrl::OnChildBtnClicked(id, param);
    auto* favourite = GetChild<CBtnCtrl>(kFavourite);
    if (!favourite || m_item.quest.id == 0)
        return 1;
    if (m_item.done != 0) {
        favourite->SetCheck(0, 1);
        return 1;
    }
    const int state = favourite->GetCheck() != 0 ? 1 : 0;
    QuestRecord record;
    // SetQuest receives a whole record, so an existing one is copied to keep its progress and
    // other fields. Only without one does a fresh record start, and it then needs the quest id
    // filled in.
    if (m_item.hasRecord) {
        record = m_item.record;
    } else {
        record.Init();
        record.questId = m_item.quest.id;
    }
    record.check = state;
    CSendPacket packet(kQuestFavouriteMessage);
    // The quest id as 32 bits comes first, then the state as one byte, 0 or 1. This order and
    // these widths are the message's layout.
    packet.WriteU32(static_cast<std::uint32_t>(m_item.quest.id));
    packet.WriteU8(static_cast<std::uint8_t>(state));
    SendPacket(packet, 0, 0);
    m_item.registered = state;
    // The own record is set straight after sending, without waiting for an answer.
    CMyInfo::GetInstance()->SetQuest(record);
    LogInfo("[PUserinfoQuestDetailItem] quest %d favourite %d sent (11)", m_item.quest.id, state);
    return 1;
}

// ---------------------------------------------------------------- the list

PUserinfoquestDetailList::PUserinfoquestDetailList()
{
    for (int r = 0; r < kQuestHistoryRows; ++r)
        RegisterChildCreator(&NewPane<PUserinfoQuestDetailItem>, SStaticID {r});
}

// Row r takes item first + r: with first index 8, row 2 shows item 10. The bound check is needed
// because the last page may have fewer items than rows.
void PUserinfoquestDetailList::RefillRows()
{
    const int first = GetFirstIndex();
    for (int r = 0; r < Rows(); ++r) {
        auto* row = dynamic_cast<PUserinfoQuestDetailItem*>(GetChildByIndex(r));
        const int at = first + r;
        if (row && at < Items().GetCount())
            row->SetQuest(*Items()[at]);
    }
}

PUserinfoQuestDetail::PUserinfoQuestDetail()
{
    RegisterChildCreator(&NewPane<PUserinfoquestDetailList>, SStaticID {kList});
    RegisterChildCreator(&NewPane<PPrevNext>, SStaticID {kPager});
}

// Gathers the category's quests, drops those that must not show, puts completed ones first and
// hands the rest to the list. Category 0 returns early and keeps the present content. The list is
// emptied before the catalogue is read, so missing static data gives an empty list.
void PUserinfoQuestDetail::Fill(SUserInfoResult const& user, std::int32_t category, int filter)
{
    if (category == 0)
        return;
    PUserinfoquestDetailList* list = List();
    if (!list)
        return;
    list->Items().RemoveAll();
    ZList<QUEST_INFO> quests;
    if (COBPermanentData const* data = Catalogue())
        data->CollectQuestsByColumn3(category, quests);
    std::vector<ZRef<QuestItem>> kept;
    for (QUEST_INFO const& q : quests) {
        // Looks in the records of the user on show, who need not be the own user, so done and
        // registered here are that user's.
        ZRef<QuestItem> item = MakeQuestItem(q, user.quests.Lookup(q.id));
        const bool done = item->done != 0;
        // A basic quest appears only once the user has a record of it; an extension quest appears
        // without one too.
        if (q.kind == kKindBasic && !item->hasRecord)
            continue;
        // An unlisted quest stays hidden until it is completed.
        if (!done && Unlisted(q) != 0)
            continue;
        if (q.kind == kKindDaily)
            continue;
        if (std::find(std::begin(kUnlistedQuests), std::end(kUnlistedQuests), q.id) != std::end(kUnlistedQuests))
            continue;
        if (!PassesFilter(filter, done))
            continue;
        kept.push_back(item);
    }
    // The running quest's badge (FreeData 10002) lists its quest as done,
    // whatever the filter.
    if (category == 3)
        if (FreeData const* badge = user.freeData.Lookup(kBadgeFreeData); badge && badge->m_nArg1 != 0)
            if (COBPermanentData const* data = Catalogue())
                if (SDailySetQuest const* def = data->FindBadgeInfo(badge->m_nArg1))
                    if (QUEST_INFO const* q = data->FindQuestInfo(def->questId)) {
                        // The row gets no record, so done is set by hand; the sort below relies on
                        // it. Being added last, it ends up last among the completed quests.
                        ZRef<QuestItem> item = MakeQuestItem(*q, nullptr);
                        item->done = 1;
                        kept.push_back(item);
                    }
    // Completed quests first; within each group the catalogue's order.
    std::stable_sort(kept.begin(), kept.end(),
                     [](ZRef<QuestItem> const& a, ZRef<QuestItem> const& b) { return (a->done != 0) > (b->done != 0); });
    for (ZRef<QuestItem> const& item : kept)
        list->Items().Add(item);
    list->RefreshItems(1);
    if (CPane* parent = GetParent())
        parent->UpdateAll();
    // Has to follow the refill, since it reads the page and the page count from the list.
    UpdatePager();
}

// Starts from the extension quests and keeps those IsOpenFavourite accepts. It rejects completed
// quests, so there are no groups to sort as in Fill.
void PUserinfoQuestDetail::FillFavourites(SUserInfoResult const& user)
{
    PUserinfoquestDetailList* list = List();
    if (!list)
        return;
    list->Items().RemoveAll();
    ZList<QUEST_INFO> quests;
    if (COBPermanentData const* data = Catalogue())
        data->CollectQuestsByColumn2(kKindExtension, quests);
    for (QUEST_INFO const& q : quests) {
        QuestRecord const* record = user.quests.Lookup(q.id);
        if (IsOpenFavourite(q, record))
            list->Items().Add(MakeQuestItem(q, record));
    }
    list->RefreshItems(1);
    UpdatePager();
}

void PUserinfoQuestDetail::UpdatePager()
{
    PUserinfoquestDetailList* list = List();
    CPane* pager = GetChildByIndex(kPager);
    if (!list || !pager)
        return;
    // Children 0 and 1 of the pager are its previous and next buttons, and child 2 is the page
    // text. The list counts pages from 0, so the text adds 1: page 0 of 3 reads "1 / 3".
    EnablePagerButtons(*list, pager);
    if (CPane* text = pager->GetChildByIndex(2)) {
        text->Show(1, 0);
        SetPaneText(text, LobbyFormat(kDetailPager, list->GetPage() + 1, list->GetPageCount()));
    }
}

int PUserinfoQuestDetail::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // Two levels are expected: the pager, then the button in it. Anything else, or a missing list,
    // goes on to the base class.
    if (CPaneID::Length(id) == 2 && CPaneID::GetIndex(id, 0) == kPager) {
        const int button = CPaneID::GetIndex(id, 1);
        if (PUserinfoquestDetailList* list = List(); list && (button == 0 || button == 1)) {
            button == 0 ? list->PrevPage() : list->NextPage();
            PlayCtrlEffect(1);
            // The rows are filled from the new first index, so this must come after the page has
            // changed, and the pager text after that.
            list->RefillRows();
            UpdatePager();
            LogInfo("[PUserinfoQuestDetail] page %d of %d", list->GetPage() + 1, list->GetPageCount());
            return 1;
        }
    }
    return TAutoPrevNextCtrl<PUserinfoquestDetailList, CInrCtrl>::OnChildBtnClicked(id, param);
}

// ---------------------------------------------------------------- the menu

PUserinfoQuestMenu::PUserinfoQuestMenu()
{
    for (int i = 0; i < kQuestMenuItems; ++i)
        RegisterChildCreator(&NewPane<PUserinfoQuestMenuItem>, SStaticID {i});
}

int PUserinfoQuestMenu::OnInitialUpdate()
{
    auto label = [&](int item) {
        if (CPane* entry = GetChildByIndex(item))
            // The labels are plain text ("리그 & 컵"), not markup.
            SetPaneText(entry->GetChildByIndex(1), EscapeMarkupText(LobbyText(kQuestMenu[item].label)));
    };
    auto moveUp = [&](int item, int dy) {
        if (CPane* entry = GetChildByIndex(item)) {
            // Top and bottom move by the same amount, so the entry keeps its height. A positive dy
            // moves it up.
            const PANERECT r = entry->GetRect();
            entry->SetRect(0, r.left, r.top - dy, r.right, r.bottom - dy);
        }
    };
    // The level is read once, when the menu is first shown; a later change does not lay it out
    // again.
    if (LobbyHost().ManagerLevel() >= kQuestMenuFullLevel) {
        for (int i = 0; i < kQuestMenuItems; ++i)
            label(i);
    } else {
        // The multi-play (3) and fellowship (8) items stay unlabelled under
        // the items moved up over them.
        for (int i : {0, 1, 2})
            label(i);
        // These four close the gap of item 3 and so move one step. The next group lies below both
        // items left out and moves two.
        for (int i : {4, 5, 6, 7}) {
            moveUp(i, kQuestMenuStep);
            label(i);
        }
        for (int i : {12, 9, 10, 11}) {
            moveUp(i, 2 * kQuestMenuStep);
            label(i);
        }
    }
    return CInrCtrl::OnInitialUpdate();
}

// Item 0 is set either way, because SetUserInfo selects it without a click. The others are only
// unchecked, and the selected one keeps the state its click gave it: for item 5, all but 5 are
// unchecked and 5 is not touched.
void PUserinfoQuestMenu::SetSelected(int item)
{
    if (CBtnCtrl* first = MenuCheck(this, 0))
        first->SetCheck(item == 0 ? 1 : 0, 1);
    for (int i : {1, 2, 3, 4, 5, 6, 7, 8, 12, 9, 10, 11})
        if (i != item)
            if (CBtnCtrl* check = MenuCheck(this, i))
                check->SetCheck(0, 1);
}

// ---------------------------------------------------------------- the frame

PUserinfoQuestFrame::PUserinfoQuestFrame()
{
    RegisterChildCreator(&NewPane<PUserinfoQuestMenu>, SStaticID {kMenu});
    RegisterChildCreator(&NewPane<PUserinfoQuestDetail>, SStaticID {kDetail});
    RegisterChildCreator([]() -> CPane* { return new CComboCtrl(); }, SStaticID {kFilter});
}

int PUserinfoQuestFrame::OnInitialUpdate()
{
    if (auto* combo = GetChild<CComboCtrl>(kFilter)) {
        combo->ResetContent();
        for (char16_t const* filter : kQuestFilters)
            combo->AddItem(LobbyText(filter), 0, 0, 0, {});
        // Selects the first entry, which shows all quests, as index 0 is the filter that lets
        // everything through.
        combo->SetCurSel(0, 0);
    }
    return CInrCtrl::OnInitialUpdate();
}

// The one path from the frame's state to the list: handlers change m_user, m_category or m_filter
// first and then call this.
void PUserinfoQuestFrame::Refill()
{
    if (PUserinfoQuestDetail* detail = Detail())
        detail->Fill(m_user, m_category, m_filter);
}

// Keeps a copy of the user, so later category and filter changes can refill without the caller's
// object. The category returns to the first menu item, while the chosen filter stays.
void PUserinfoQuestFrame::SetUserInfo(SUserInfoResult const& user)
{
    m_user = user;
    m_category = QuestMenuCategory(0);
    if (auto* menu = GetChild<PUserinfoQuestMenu>(kMenu))
        menu->SetSelected(0);
    Refill();
    if (PUserinfoQuestDetail* detail = Detail())
        if (PUserinfoquestDetailList* list = detail->List())
            list->RefillRows();
    // Must be set before UpdateAll, because OnUpdate writes this number into the count text.
    m_completed = CountCompletedQuests(m_user);
    UpdateAll();
}

// Replaces the stored user by the local one and keeps the category and filter, so the user stays
// on the same selection.
void PUserinfoQuestFrame::RefreshOwn()
{
    MakeLocalUserInfoResult(m_user);
    Refill();
    LogInfo("[PUserinfoQuestFrame] refreshed from the own records");
}

int PUserinfoQuestFrame::OnChildBtnClicked(CPaneID* id, std::intptr_t param)
{
    // The path is the menu, the item, then child 0, the item's check button. A click on the item's
    // label has another last index and is passed on.
    if (CPaneID::Length(id) == 3 && CPaneID::GetIndex(id, 0) == kMenu && CPaneID::GetIndex(id, 2) == 0) {
        const int item = CPaneID::GetIndex(id, 1);
        m_category = QuestMenuCategory(item);
        if (m_category == 0)
            return 1;
        if (auto* menu = GetChild<PUserinfoQuestMenu>(kMenu))
            menu->SetSelected(item);
        Refill();
        UpdateAll();
        LogInfo("[PUserinfoQuestFrame] category %d shown", m_category);
        return 1;
    }
    return CInrCtrl::OnChildBtnClicked(id, param);
}

int PUserinfoQuestFrame::OnChildSelChanged(CPaneID* id, std::intptr_t param)
{
    auto* combo = GetChild<CComboCtrl>(kFilter);
    // Only the filter combo itself counts; selection changes from deeper children or other panes
    // go to the base class.
    if (!combo || !CPaneID::IsDirect(id, kFilter))
        return CInrCtrl::OnChildSelChanged(id, param);
    m_filter = combo->GetCurSel();
    Refill();
    UpdateAll();
    LogInfo("[PUserinfoQuestFrame] filter %d shown", m_filter);
    return 1;
}

void PUserinfoQuestFrame::OnUpdate()
{
    SetPaneText(GetChildByIndex(kCount), LobbyFormat(kCompletedCount, m_completed));
    CInrCtrl::OnUpdate();
}
