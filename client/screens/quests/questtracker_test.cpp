// The quest tracker on the sample layouts: which quests each group keeps,
// the registration hint, paging, today's daily quest and the selection.
#include "client/screens/quests/questtracker.h"

#include "client/screens/quests/quest_test_support.h"
#include "client/ui/controls/txtctrl.h"

namespace {

// Opens a tracker over a small set of made-up quests and records, sends it clicks, and reads back
// counts, button states and texts. Clicks are direct calls to OnChildBtnClicked with a hand-built
// CPaneID path, counted from the pane that gets the call. The lists are filled when the tracker
// opens, so a test that needs another record sets it before calling OpenQuestTracker. Quests 45105
// and 45106 are defined without a record to cover that case.
class questtracker_Tracker : public QuestSuite {
protected:
    void SetUp() override
    {
        QuestSuite::SetUp();
        for (std::int32_t id : {45100, 45101, 45102, 45103, 45104, 45105, 45106})
            Define(id, 1, u"기본 퀘스트");
        // Its record is open like those of the listed quests, so only valueH can keep it out of
        // the count.
        Define(45107, 1, u"숨은 기본").valueH = 1;
        Define(45110, 2, u"추적 확장");
        // At first 45110 has no record and this one has a record with check 0, so the extension
        // group starts empty and shows its hint.
        Define(45111, 2, u"안 한 등록");
        Define(11004, 3, u"오늘의 퀘스트");
        SetQuest(45100, 0, 0);
        SetQuest(45101, 0, 0);
        SetQuest(45102, 1, 0); // done: not listed
        SetQuest(45103, 0, 0);
        SetQuest(45104, 0, 0);
        SetQuest(45107, 0, 0); // unlisted
        SetQuest(45111, 0, 0); // not registered
        SetFreeData(10001, 11004, 7, 0);
    }
    static std::u16string TextOf(CPane* p, int child) { return p->GetChild<CTxtCtrl>(child)->GetText(); }
    static CRawBtnCtrl* RowButton(PQuestWindowFrame* f, int g, int r)
    {
        return f->Group(g)->List()->GetChildByIndex(r)->GetChild<CRawBtnCtrl>(0);
    }
};

TEST_F(questtracker_Tracker, GroupsKeepOpenQuestsAndPageThreeAtATime)
{
    PQuestWindowFrame* f = OpenQuestTracker();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(OpenQuestTracker(), nullptr) << "one tracker at a time";
    PQuestWindowList* basic = f->Group(1)->List();
    EXPECT_EQ(basic->ItemCount(), 4) << "45100, 45101, 45103, 45104: no record, done and unlisted left out";
    // Four quests on pages of three rows make two pages, the second with one quest.
    EXPECT_EQ(basic->GetPageCount(), 2);
    CPane* pager = f->Group(1)->GetChildByIndex(PQuestWindowUnit::kPager);
    EXPECT_FALSE(pager->GetChildByIndex(0)->IsEnabled());
    EXPECT_TRUE(pager->GetChildByIndex(1)->IsEnabled());
    EXPECT_EQ(TextOf(pager, 2), u"1/2") << "the red page number's plain text";
    EXPECT_EQ(f->Group(2)->List()->ItemCount(), 0);
    EXPECT_TRUE(f->Group(2)->GetChildByIndex(PQuestWindowUnit::kEmpty)->IsVisible());
    EXPECT_FALSE(f->Group(1)->GetChildByIndex(PQuestWindowUnit::kEmpty)->IsVisible());
    EXPECT_EQ(RowButton(f, 1, 0)->GetText(), u"        기본 퀘스트");
    // The path starts at the pager because the unit gets the call, not the frame; button 1 is the
    // next arrow.
    ZRef<CPaneID> next = CPaneID::Make({PQuestWindowUnit::kPager, 1});
    f->Group(1)->OnChildBtnClicked(next.get(), 0);
    EXPECT_EQ(basic->GetPage(), 1);
    EXPECT_TRUE(pager->GetChildByIndex(0)->IsEnabled());
    EXPECT_FALSE(pager->GetChildByIndex(1)->IsEnabled());
}

TEST_F(questtracker_Tracker, ARegisteredExtensionQuestIsTrackedAndSelectingItClearsTheOthers)
{
    SetQuest(45110, 0, 1);
    PQuestWindowFrame* f = OpenQuestTracker();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Group(2)->List()->ItemCount(), 1);
    EXPECT_FALSE(f->Group(2)->GetChildByIndex(PQuestWindowUnit::kEmpty)->IsVisible());
    // Both buttons are checked by hand first; otherwise the later tests for an unchecked state
    // would pass even if the selection cleared nothing.
    RowButton(f, 1, 0)->SetCheck(1, 0);
    f->GetChild<CRawBtnCtrl>(PQuestWindowFrame::kDaily)->SetCheck(1, 0);
    ZRef<CPaneID> row = CPaneID::Make({PQuestWindowFrame::kGroup2, PQuestWindowUnit::kList, 0, 0});
    EXPECT_EQ(f->OnChildBtnClicked(row.get(), 0), 1);
    EXPECT_EQ(f->SelectionKind(), 2);
    EXPECT_FALSE(RowButton(f, 1, 0)->GetCheck());
    EXPECT_FALSE(f->GetChild<CRawBtnCtrl>(PQuestWindowFrame::kDaily)->GetCheck());
    EXPECT_EQ(TextOf(f, PQuestWindowFrame::kName), u"추적 확장");
    EXPECT_EQ(TextOf(f, PQuestWindowFrame::kDescription), u"설명");
}

TEST_F(questtracker_Tracker, TodaysDailyQuestDoneShowsTheGreyTextAndClearsTheDetail)
{
    PQuestWindowFrame* f = OpenQuestTracker();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetChild<CRawBtnCtrl>(PQuestWindowFrame::kDaily)->GetText(), u"        오늘의 퀘스트");
    ZRef<CPaneID> daily = CPaneID::Make({PQuestWindowFrame::kDaily});
    f->OnChildBtnClicked(daily.get(), 0);
    EXPECT_EQ(TextOf(f, PQuestWindowFrame::kName), u"오늘의 퀘스트");
    // The open tracker has to go first, or the next OpenQuestTracker would return null.
    f->Close();
    SetQuest(11004, 1, 0);
    f = OpenQuestTracker();
    ASSERT_NE(f, nullptr);
    // The font tags are gone from the plain text. The two spaces at the end are the one before the
    // closing tag and the one after it.
    EXPECT_EQ(f->GetChild<CRawBtnCtrl>(PQuestWindowFrame::kDaily)->GetText(),
              u"          오늘의 일일퀘스트를 이미 완료 했습니다.  ");
    f->OnChildBtnClicked(daily.get(), 0);
    EXPECT_EQ(TextOf(f, PQuestWindowFrame::kName), u"");
    EXPECT_EQ(TextOf(f, PQuestWindowFrame::kDescription), u"");
}

} // namespace
