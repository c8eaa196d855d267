// The quest history in the quest window on the sample layouts: which
// quests a category lists under each filter, the completed count, the
// badge quest of category 3, the menu for newer managers, the rows'
// rewards, favourite buttons and gauges, paging, and the favourite toggle
// (message 11, its body against Python's struct).
#include "client/screens/quests/questhistory.h"

#include "client/data/managers/userteaminfo.h"
#include "client/screens/quests/dailyquests.h"
#include "client/screens/quests/quest_test_support.h"
#include "client/screens/quests/questwindow.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/comboctrl.h"
#include "platform/testing/tempname.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

// Every test here, the row fixture's included, starts from this catalogue and these own records.
// The quests differ in kind (1 basic, 2 extension, 3 daily), hidden flag and completion, so a
// wrong filter rule changes the listed string. A changed quest or record alters the expected lists
// and counts of several tests at once.
class questhistory_Frame : public QuestSuite {
protected:
    // Category 1: a done basic quest, a basic quest without record, an
    // open extension quest, two hidden ones (one done), a daily quest, the
    // unlisted 21200 and a done extension quest; category 3 a quest whose
    // badge FreeData 10002 may name.
    void SetUp() override
    {
        QuestSuite::SetUp();
        Quest(91001, 1, 1, u"기본 완료");
        Quest(91002, 1, 1, u"기본 기록 없음");
        Quest(91003, 2, 1, u"확장 진행");
        // valueH hides a quest only while it is open: 91004 appears under no filter, while 91005,
        // hidden too but done, is listed with the completed ones.
        Quest(91004, 2, 1, u"숨은 미완료").valueH = 1;
        Quest(91005, 2, 1, u"숨은 완료").valueH = 1;
        Quest(91006, 3, 1, u"일일");
        // Done and in category 1, yet expected in no list. It still adds one to the completed
        // count.
        Quest(21200, 1, 1, u"리그 우승");
        Quest(91007, 2, 1, u"확장 완료");
        Quest(91100, 2, 3, u"배지 퀘스트").dailySetId = 901;
        // Ties set 901 to quest 91100, the link that leads from a badge's m_nArg1 back to a quest.
        store->m_dailySetQuests.push_back(SDailySetQuest {901, 91100});
        SetQuest(91001, 1, 0);
        SetQuest(91003, 0, 1);
        SetQuest(91004, 0, 0);
        SetQuest(91005, 1, 0);
        SetQuest(91006, 1, 0);
        SetQuest(21200, 1, 0);
        SetQuest(91007, 1, 0);
    }
    // Returns the catalogue entry itself, so a test can go on to set rewards, hidden flag or
    // difficulty on it. Do so before the quest is shown.
    QUEST_INFO& Quest(std::int32_t id, std::int32_t kind, std::int32_t category, char16_t const* name)
    {
        QUEST_INFO& q = Define(id, kind, name);
        q.valueA = category;
        return q;
    }
    CQuestPane* Open()
    {
        CQuestPane* w = OpenQuestWindow();
        EXPECT_NE(w, nullptr);
        // EXPECT_NE records a failure but does not return, so the null check has to stand on its
        // own.
        if (w)
            w->ShowTab(3);
        return w;
    }
    static PUserinfoQuestFrame* Frame(CQuestPane* w) { return w->GetChild<PUserinfoQuestFrame>(CQuestPane::kAllPage); }
    // Writes the whole list, not just the visible page, in list order: each title is followed by
    // "+;" when done and by ";" when open. One string comparison thus checks membership, order and
    // completion together.
    static std::u16string Listed(PUserinfoQuestFrame* f)
    {
        std::u16string out;
        for (ZRef<QuestItem> const& item : f->Detail()->List()->Items())
            out += item->text + (item->done ? u"+;" : u";");
        return out;
    }
    // Sets the combo, then calls the frame's handler directly with the filter as its param. The
    // ASSERT leaves only this helper, not the calling test.
    static void PickFilter(PUserinfoQuestFrame* f, int filter)
    {
        auto* combo = f->GetChild<CComboCtrl>(PUserinfoQuestFrame::kFilter);
        ASSERT_NE(combo, nullptr);
        combo->SetCurSel(filter, 0);
        f->OnChildSelChanged(CPaneID::Make({PUserinfoQuestFrame::kFilter}), filter);
    }
    static void ClickMenu(PUserinfoQuestFrame* f, int item)
    {
        // The path runs from the frame's menu to the item and then to the item's child 0, as the
        // frame gets it for a click inside the menu.
        f->OnChildBtnClicked(CPaneID::Make({PUserinfoQuestFrame::kMenu, item, 0}), 0);
    }
    // r counts within the current page: after a turn to page 1, row 0 shows list entry 6. The
    // result is null if that child is not a quest row.
    static PUserinfoQuestDetailItem* Row(PUserinfoQuestFrame* f, int r)
    {
        return dynamic_cast<PUserinfoQuestDetailItem*>(f->Detail()->List()->GetChildByIndex(r));
    }
};

// 91003 is defined before 91005 and 91007 but comes last under filter 0, because open quests
// follow completed ones. 91002 is missing since a basic quest without a record is not listed, and
// 91006 since it is a daily quest.
TEST_F(questhistory_Frame, EachFilterListsItsQuestsCompletedFirst)
{
    PUserinfoQuestFrame* f = Frame(Open());
    ASSERT_NE(f, nullptr);
    // The member starts at 0, so reading 1 before any click shows that opening the page selects
    // the first category.
    EXPECT_EQ(f->Category(), 1);
    struct Case {
        int filter;
        std::u16string listed;
    } const cases[] = {
        {0, u"기본 완료+;숨은 완료+;확장 완료+;확장 진행;"},
        {1, u"기본 완료+;숨은 완료+;확장 완료+;"},
        {2, u"확장 진행;"},
        {3, u""},
    };
    for (Case const& c : cases) {
        PickFilter(f, c.filter);
        EXPECT_EQ(Listed(f), c.listed) << "filter " << c.filter;
    }
}

TEST_F(questhistory_Frame, TheCountLeavesOutTheDailyQuestsAndShowsInTheFrame)
{
    // 11001 and 11054 are left out while their neighbours 11000 and 11055 count, which pins both
    // ends of the daily id range. The fixture's five done quests plus these two give 7. The done
    // 91006 is of the daily kind and still counts, so the id decides, not the kind.
    SetQuest(11001, 1, 0);
    SetQuest(11054, 1, 0);
    SetQuest(11055, 1, 0);
    SetQuest(11000, 1, 0);
    PUserinfoQuestFrame* f = Frame(Open());
    // 91001, 91005, 91006, 21200, 91007, 11055 and 11000.
    EXPECT_EQ(f->CompletedCount(), 7);
    EXPECT_EQ(ChildText(f, PUserinfoQuestFrame::kCount), u"총 완료된 퀘스트 7개");
}

// 91007 is done for the own user but open for the stranger, so its place in the list shows that
// completion comes from the record passed in.
TEST_F(questhistory_Frame, AUserWithoutRecordsSeesTheOpenQuestsAndNoneCompleted)
{
    ZRef<CQuestPane> w = Open();
    PUserinfoQuestFrame* f = Frame(w.get());
    SUserInfoResult stranger;
    f->SetUserInfo(stranger);
    EXPECT_EQ(Listed(f), u"확장 진행;확장 완료;") << "only the unhidden quests of kinds other than 1 and 3";
    EXPECT_EQ(f->CompletedCount(), 0);
    // A filter change refills from the user the frame holds. Had it gone back to the own records,
    // three completed quests would appear here.
    PickFilter(f, 1);
    EXPECT_EQ(Listed(f), u"");
}

// 10002 is the badge's key in freeData and its m_nArg1, 901, names the set that leads to quest
// 91100. The badge adds a second, done entry and leaves the open catalogue entry in place, so the
// same title appears twice with the done one first.
TEST_F(questhistory_Frame, TheRunningBadgeListsItsQuestAsDoneUnderEveryFilter)
{
    PUserinfoQuestFrame* f = Frame(Open());
    SUserInfoResult user;
    MakeLocalUserInfoResult(user);
    FreeData badge;
    badge.id = 10002;
    badge.m_nArg1 = 901;
    user.freeData.SetAt(badge.id, badge);
    f->SetUserInfo(user);
    ClickMenu(f, 2);
    EXPECT_EQ(f->Category(), 3);
    EXPECT_EQ(Listed(f), u"배지 퀘스트+;배지 퀘스트;") << "the catalogue's open quest, then the badge's";
    PickFilter(f, 2);
    EXPECT_EQ(Listed(f), u"배지 퀘스트+;배지 퀘스트;") << "listed done even among the open ones";
}

TEST_F(questhistory_Frame, MenuItemsGiveTheirCategoriesAndAnItemPastTwelveResetsIt)
{
    PUserinfoQuestFrame* f = Frame(Open());
    // Codes are not simply item + 1: items 0 to 8 give 1 to 9, items 9 to 11 give 21 to 23, and
    // the last item gives 10.
    const std::int32_t codes[kQuestMenuItems] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 21, 22, 23, 10};
    for (int item = 0; item < kQuestMenuItems; ++item) {
        ClickMenu(f, item);
        EXPECT_EQ(f->Category(), codes[item]) << "item " << item;
    }
    ClickMenu(f, 0);
    const std::u16string before = Listed(f);
    ClickMenu(f, 13);
    EXPECT_EQ(f->Category(), 0);
    EXPECT_EQ(Listed(f), before) << "nothing refilled";
    // The kept list was filled under filter 0 and contains an open quest. Filter 1 would drop that
    // quest, so an equal string proves that no refill took place.
    PickFilter(f, 1);
    EXPECT_EQ(Listed(f), before) << "category 0 lists nothing new";
}

TEST_F(questhistory_Frame, NewerManagersSeeTheMenuWithoutMultiAndFellowship)
{
    // At level 20 the labels of items 3 and 8 are empty. Items 4 to 7 move up one step of 37 and
    // items 9 to 12 two steps, 74. Item 9 then has its top at 333 - 74 = 259, one step below item
    // 7 at 259 - 37 = 222, so no gap remains.
    struct Case {
        int level;
        int shift4, shift12;
        bool labelled3;
    } const cases[] = {{20, 37, 74, false}, {21, 0, 0, true}};
    for (Case const& c : cases) {
        // Set before opening, and each case opens and closes its own window, so every menu is
        // built for the level under test.
        host.level = c.level;
        ZRef<CQuestPane> w = Open();
        CPane* menu = Frame(w.get())->GetChildByIndex(PUserinfoQuestFrame::kMenu);
        auto top = [&](int item) { return menu->GetChildByIndex(item)->GetRect().top; };
        EXPECT_EQ(top(4), 4 * kQuestMenuStep - c.shift4) << "level " << c.level;
        EXPECT_EQ(top(7), 7 * kQuestMenuStep - c.shift4);
        EXPECT_EQ(top(9), 9 * kQuestMenuStep - c.shift12);
        EXPECT_EQ(top(12), 12 * kQuestMenuStep - c.shift12);
        EXPECT_EQ(top(3), 3 * kQuestMenuStep) << "item 3 stays";
        EXPECT_EQ(ChildText(menu->GetChildByIndex(3), 1).empty(), !c.labelled3);
        EXPECT_EQ(ChildText(menu->GetChildByIndex(8), 1).empty(), !c.labelled3);
        EXPECT_EQ(ChildText(menu->GetChildByIndex(12), 1), u"기타");
        EXPECT_EQ(ChildText(menu->GetChildByIndex(1), 1), u"리그 & 컵") << "plain text, not markup";
        w->Close();
    }
}

TEST_F(questhistory_Frame, SixRowsAPageAndThePagerTurnsThem)
{
    // Extension quests without a record are listed as open, so these eight fill category 7: six on
    // the first page and two on the second.
    for (int i = 0; i < 8; ++i)
        Quest(91200 + i, 2, 7, u"커뮤니티");
    PUserinfoQuestFrame* f = Frame(Open());
    ClickMenu(f, 6);
    PUserinfoQuestDetail* d = f->Detail();
    EXPECT_EQ(d->List()->GetPageCount(), 2);
    auto& items = d->List()->Items();
    EXPECT_EQ(Row(f, 0)->Item().quest.id, items[0]->quest.id);
    EXPECT_EQ(Row(f, 5)->Item().quest.id, items[5]->quest.id);
    // Pager child 1 turns forward and child 0 back. On the last page the forward button is
    // disabled.
    d->OnChildBtnClicked(CPaneID::Make({PUserinfoQuestDetail::kPager, 1}), 0);
    EXPECT_EQ(d->List()->GetPage(), 1);
    EXPECT_EQ(Row(f, 0)->Item().quest.id, items[6]->quest.id);
    EXPECT_EQ(Row(f, 1)->Item().quest.id, items[7]->quest.id);
    EXPECT_FALSE(Row(f, 2)->IsVisible()) << "past the end";
    EXPECT_FALSE(d->GetChildByIndex(PUserinfoQuestDetail::kPager)->GetChildByIndex(1)->IsEnabled());
    d->OnChildBtnClicked(CPaneID::Make({PUserinfoQuestDetail::kPager, 0}), 0);
    EXPECT_EQ(d->List()->GetPage(), 0);
}

TEST_F(questhistory_Frame, FavouritesAreTheRegisteredOpenListedExtensionQuests)
{
    PUserinfoQuestFrame* f = Frame(Open());
    // Each of these three records carries the favourite flag but breaks one other condition, so
    // only 91003 from the fixture remains.
    SetQuest(91007, 1, 1); // completed, its flag still set
    SetQuest(91004, 0, 1); // hidden
    SetQuest(91002, 0, 1); // a basic quest
    SUserInfoResult own;
    // Taken after the records above are set, so that they are part of the user handed to the list.
    MakeLocalUserInfoResult(own);
    f->Detail()->FillFavourites(own);
    EXPECT_EQ(Listed(f), u"확장 진행;");
}

// ---------------------------------------------------------------- the row

class questhistory_Row : public questhistory_Frame {
protected:
    // Borrows the first row of a real window and feeds it quests directly, without going through
    // the list. A fatal failure here keeps the test body from running with a null row.
    void SetUp() override
    {
        questhistory_Frame::SetUp();
        window = Open();
        row = Row(Frame(window.get()), 0);
        ASSERT_NE(row, nullptr);
    }
    // A null record stands for a quest the user has no record of. The item made here is local to
    // the call; the row has its own QuestItem member for later reads.
    void Show(QUEST_INFO const& q, QuestRecord const* record)
    {
        ZRef<QuestItem> item = MakeQuestItem(q, record);
        row->SetQuest(*item);
    }
    CBtnCtrl* Favourite() { return row->GetChild<CBtnCtrl>(PUserinfoQuestDetailItem::kFavourite); }

    // Holds the window for the whole test, since row is a bare pointer to one of its children.
    ZRef<CQuestPane> window;
    PUserinfoQuestDetailItem* row = nullptr;
};

// An empty reward leaves no gap: with 0 LP the GP text moves up to the first line. Quests 12002
// and 12003 show a ticket first, and the 300 LP of 12002 then does not appear. The last case has
// no rewards and must clear the texts left by the earlier ones.
TEST_F(questhistory_Row, RewardsTakeTheTwoLinesInOrder)
{
    struct Case {
        std::int32_t id, lp, gp;
        std::u16string first, second;
    } const cases[] = {
        {91300, 1000, 500, u"1000 LP", u"500 GP"},
        {91301, 0, 500, u"500 GP", u""},
        {12002, 300, 50, u"결선 토너먼트 티켓 한 장", u"50 GP"},
        {12003, 0, 0, u"결선 토너먼트 티켓 한 장", u""},
        {91302, 0, 0, u"", u""},
    };
    for (Case const& c : cases) {
        QUEST_INFO& q = Quest(c.id, 2, 1, u"보상");
        q.valueB = c.lp;
        q.valueC = c.gp;
        q.valueD = 777777; // unknown to the shop: no line
        Show(q, nullptr);
        EXPECT_EQ(ChildText(row, PUserinfoQuestDetailItem::kReward1), c.first) << c.id;
        EXPECT_EQ(ChildText(row, PUserinfoQuestDetailItem::kReward2), c.second) << c.id;
    }
}

TEST_F(questhistory_Row, KindBackgroundDateAndDifficulty)
{
    QUEST_INFO& q = Quest(91310, 2, 1, u"완료된 확장");
    q.dailySetId = 501;
    q.valueJ = 7;
    QuestRecord done;
    done.questId = q.id;
    done.complete = 1;
    // The text is cut by position into four, two and two characters. The five-character value
    // further down therefore yields a year, a one-digit month and an empty day.
    done.completeData = ZXStringW(u"20261231");
    Show(q, &done);
    EXPECT_EQ(ChildText(row, PUserinfoQuestDetailItem::kKind), u"완료");
    EXPECT_EQ(ChildText(row, PUserinfoQuestDetailItem::kDate), u"2026년12월31일");
    EXPECT_EQ(row->GetChildByIndex(PUserinfoQuestDetailItem::kBackground)->GetLastImagePath(),
              u"quest\\quest_list_completion_badge.tga");
    EXPECT_EQ(row->GetChildByIndex(PUserinfoQuestDetailItem::kBadge)->GetLastImagePath(), u"quest\\badge\\badge_501.tga");
    EXPECT_EQ(row->GetChildByIndex(PUserinfoQuestDetailItem::kDifficulty)->GetLastImagePath(),
              u"quest\\quest_difficulty1.tga");
    done.completeData = ZXStringW(u"20261");
    // 4 selects the image of the same number, whereas the 7 used above ended up with image 1.
    q.valueJ = 4;
    q.dailySetId = 0;
    Show(q, &done);
    EXPECT_EQ(ChildText(row, PUserinfoQuestDetailItem::kDate), u"2026년1월일") << "a short date gives short parts";
    EXPECT_EQ(row->GetChildByIndex(PUserinfoQuestDetailItem::kDifficulty)->GetLastImagePath(),
              u"quest\\quest_difficulty4.tga");
    Show(Quest(91311, 1, 1, u"기본"), nullptr);
    EXPECT_EQ(ChildText(row, PUserinfoQuestDetailItem::kKind), u"기본");
    EXPECT_EQ(row->GetChildByIndex(PUserinfoQuestDetailItem::kBackground)->GetLastImagePath(),
              u"quest\\quest_list_basic.tga");
    EXPECT_FALSE(Favourite()->IsVisible()) << "only extension quests have the button";
}

// 30001 and 30041 have no button although their own flag is set, while 30000 and 30042 just
// outside keep theirs. A quest the own user has completed loses the button too.
TEST_F(questhistory_Row, TheButtonShowsTheOwnFavouritesAndNeverOnEventQuests)
{
    struct Case {
        std::int32_t id;
        int ownDone, ownCheck;
        bool shown;
        int checked;
    } const cases[] = {
        {91320, 0, 1, true, 1},  {91321, 0, 0, true, 0},  {91322, 1, 1, false, 0},
        {30000, 0, 1, true, 1},  {30001, 0, 1, false, 0}, {30041, 0, 1, false, 0},
        {30042, 0, 1, true, 1},
    };
    for (Case const& c : cases) {
        QUEST_INFO& q = Quest(c.id, 2, 1, u"확장");
        SetQuest(c.id, c.ownDone, c.ownCheck);
        // Another user's row: his record says nothing of the own button.
        QuestRecord theirs;
        theirs.questId = c.id;
        // Always the opposite of the own flag, so a button that read the shown user's record would
        // fail in every case where it is visible.
        theirs.check = 1 - c.ownCheck;
        Show(q, &theirs);
        EXPECT_EQ(Favourite()->IsVisible(), c.shown) << c.id;
        EXPECT_EQ(Favourite()->GetCheck(), c.checked) << c.id;
    }
}

TEST_F(questhistory_Row, GaugesByTheTargetTableAndQuest9014CountsFlagBits)
{
    struct Case {
        std::int32_t id;
        std::int32_t progress, flags;
        bool shown;
        // The targets come from different entries of valuesG, which the loop fills with 10 to 50:
        // 2006 uses the second (20), 6018 the fifth (50). For 9014 the progress of 99 is ignored
        // and bits of arg2 are counted: 0x10F has five bits set, but bit 8 does not count, giving
        // 4. 2005 has no target and so no gauge.
        std::u16string text;
    } const cases[] = {
        {2006, 3, 0, true, u"3/20"},  {3011, 3, 0, true, u"3/30"},    {6018, 3, 0, true, u"3/50"},
        {11004, 3, 0, true, u"3/40"}, {9014, 99, 0x10F, true, u"4/40"}, {2005, 3, 0, false, u""},
    };
    for (Case const& c : cases) {
        QUEST_INFO& q = Quest(c.id, 2, 1, u"진행");
        for (int t = 0; t < 5; ++t)
            q.valuesG[t] = 10 * (t + 1);
        QuestRecord r;
        r.questId = c.id;
        r.arg1 = c.progress;
        r.arg2 = c.flags;
        // The same record is stored as the own user's and passed to the row, so both sources
        // agree.
        CMyInfo::GetInstance()->SetQuest(r);
        Show(q, &r);
        CPane* gauge = row->GetChildByIndex(PUserinfoQuestDetailItem::kGauge);
        EXPECT_EQ(gauge->IsVisible(), c.shown) << c.id;
        if (c.shown)
            EXPECT_EQ(ChildText(gauge, kGaugeSegments), c.text) << c.id;
    }
}

TEST_F(questhistory_Row, TheToggleSendsElevenAndStoresTheOwnRecord)
{
    QUEST_INFO& q = Quest(91330, 2, 1, u"등록할 확장");
    Show(q, nullptr);
    CBtnCtrl* button = Favourite();
    // The button has to be in its new state before the handler runs, because that state is what
    // gets sent and stored.
    button->SetCheck(1, 0);
    row->OnChildBtnClicked(CPaneID::Make({PUserinfoQuestDetailItem::kFavourite}), 0);
    ASSERT_EQ(Sent(kQuestFavouriteMessage), 1);
    const std::filesystem::path out = UniqueTempPath("questfavourite", ".bin");
    // '<' means little-endian without padding, so the body is five bytes: the id as C2 64 01 00,
    // then the check byte 01.
    const std::string script =
        "python3 -c \"import struct,sys; sys.stdout.buffer.write(struct.pack('<IB', 91330, 1))\" > " + out.string();
    ASSERT_EQ(std::system(script.c_str()), 0);
    std::ifstream f(out, std::ios::binary);
    const std::vector<std::uint8_t> golden((std::istreambuf_iterator<char>(f)), {});
    std::filesystem::remove(out);
    EXPECT_EQ(LastBody(kQuestFavouriteMessage), golden);
    // There was no own record before the click and no server answer has been fed in, so the toggle
    // itself created this one.
    QuestRecord const* own = CMyInfo::GetInstance()->FindQuest(91330);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->check, 1);
    EXPECT_EQ(row->Item().registered, 1);

    // A completed quest's button unchecks itself and sends nothing.
    QuestRecord done;
    done.questId = 91331;
    done.complete = 1;
    Show(Quest(91331, 2, 1, u"끝난 확장"), &done);
    // Checked first, so that the 0 read at the end can only come from the handler undoing it. Sent
    // is a running total, hence still 1.
    Favourite()->SetCheck(1, 0);
    row->OnChildBtnClicked(CPaneID::Make({PUserinfoQuestDetailItem::kFavourite}), 0);
    EXPECT_EQ(Sent(kQuestFavouriteMessage), 1);
    EXPECT_EQ(Favourite()->GetCheck(), 0);
}

TEST_F(questhistory_Row, Message135RefreshesTheHistoryFromTheOwnRecords)
{
    PUserinfoQuestFrame* f = Frame(window.get());
    PickFilter(f, 2);
    EXPECT_EQ(Listed(f), u"확장 진행;");
    // Changes only the stored own record; the frame works from its own copy and needs the message
    // to take the change over.
    SetQuest(91003, 1, 0);
    CSendPacket update(kQuestUpdateMessage);
    // The body carries just the quest id. The completion seen afterwards comes from the own
    // records, and filter 2 stays in force through the refresh, so the finished quest drops out.
    update.WriteU32(91003);
    CInPacket in = Incoming(update);
    EXPECT_EQ(window->OnPacket(kQuestUpdateMessage, in), 0);
    EXPECT_EQ(Listed(f), u"") << "the quest is done now";
}

} // namespace
