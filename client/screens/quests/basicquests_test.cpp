// The basic quests and their scroller on the sample layouts: key-quest
// marks, the menu for levels 20 and 21, slot images, the refresh on 128,
// the scroller's steps, drag clamps, a third and a half of the track and
// the track of no width.
#include "client/screens/quests/basicquests.h"

#include "client/screens/quests/quest_test_support.h"
#include "client/screens/quests/questwindow.h"
#include "client/ui/controls/txtctrl.h"

namespace {

class basicquests_Page : public QuestSuite {
protected:
    void SetUp() override
    {
        QuestSuite::SetUp();
        // Defines the whole first category, the four quests of category 2 and the single quest
        // 4004. A definition alone does not fill a slot; the tests add the records they need with
        // SetQuest.
        for (std::int32_t id : {2000, 1003, 2001, 10007, 1004, 3000, 6011, 2003, 21200, 2024, 2004, 22400, 10000,
                                10001, 10002, 10003, 4004})
            Define(id, 1, u"기본");
    }
    // Opens the quest window on its basic-quest tab. Null when the window did not open, which the
    // mark test checks before it goes on.
    CBasicQuestPane* Open()
    {
        CQuestPane* w = OpenQuestWindow();
        EXPECT_NE(w, nullptr);
        if (!w)
            return nullptr;
        w->ShowTab(2);
        return w->GetChild<CBasicQuestPane>(CQuestPane::kBasicPage);
    }
    // Reads child 1 of the menu item, the completion mark; child 0 is the button.
    static bool Mark(CBasicQuestPane* page, int k)
    {
        return page->GetChildByIndex(CBasicQuestPane::kMenu)->GetChildByIndex(k)->GetChildByIndex(1)->IsVisible();
    }
    static CBasicQuestCategory* Category(CBasicQuestPane* page, int k)
    {
        return page->GetChildByIndex(CBasicQuestPane::kFirstFrame + k)->GetChild<CBasicQuestCategory>(0);
    }
    // Goes down from the category's strip to its list (child 1), then to the row with the slot's
    // number, and then to that row's button (child 0).
    static CRawBtnCtrl* Slot(CBasicQuestPane* page, int k, int slot)
    {
        return Category(page, k)->GetChildByIndex(1)->GetChildByIndex(slot)->GetChild<CRawBtnCtrl>(0);
    }
};

TEST_F(basicquests_Page, TheMarkNeedsEveryKeyQuestAndStaysOnceShown)
{
    for (std::int32_t id : {1004, 21200, 22400})
        SetQuest(id, 1, 0);
    // An open quest with a record, unlike one without any: its slot is filled, but it must not
    // count as a completed key.
    SetQuest(2004, 0, 0);
    SetQuest(10003, 1, 0);
    CBasicQuestPane* page = Open();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(Mark(page, 0)) << "three of four league keys";
    EXPECT_TRUE(Mark(page, 2)) << "10003 is the one key of category 2";
    EXPECT_EQ(Category(page, 0)->KeysDone(), 3);
    // Repeated updates must not add up. If the count of 3 were carried over, the first completed
    // key of the next refill would make it 4 and show the mark too early.
    for (int n = 0; n < 3; ++n)
        page->UpdateAll();
    EXPECT_FALSE(Mark(page, 0));
    // The record has to change before the message arrives, because the page refills from the
    // records and does not read the quest id in the packet.
    SetQuest(2004, 1, 0);
    CSendPacket done(128);
    done.WriteU32(2004);
    CInPacket in = Incoming(done);
    // The position must be the same afterwards, so that the next pane to get the packet reads it
    // from the same place.
    const std::uint32_t before = in.GetReadPos();
    EXPECT_EQ(page->OnPacket(128, in), 0) << "128 goes on to the other panes";
    EXPECT_EQ(in.GetReadPos(), before);
    EXPECT_TRUE(Mark(page, 0));
    // The count falls back to 3 of 4 here, yet the mark stays, since a refill can only show it.
    SetQuest(2004, 0, 0);
    page->UpdateAll();
    EXPECT_TRUE(Mark(page, 0)) << "a shown mark is never hidden";
}

TEST_F(basicquests_Page, SlotsShowTheirQuestsLookAndEmptySlotsKeepTheirPlace)
{
    // The first three slots cover the three cases: 2000 in slot 0 is completed, 1003 in slot 1 has
    // no record, and 2001 in slot 2 is open.
    SetQuest(2000, 1, 0);
    SetQuest(2001, 0, 0);
    CBasicQuestPane* page = Open();
    // Between them, the two slots are probed in states 0, 1, 3, 4 and 6, which reaches all three
    // files: plain for 0 and 6, _r for 1 and 3, and _c for 4.
    EXPECT_EQ(Slot(page, 0, 0)->BtnData(static_cast<BTN_STATE>(0))->path, u"quest\\quest_slot_completion.tga");
    EXPECT_EQ(Slot(page, 0, 0)->BtnData(static_cast<BTN_STATE>(4))->path, u"quest\\quest_slot_completion_c.tga");
    EXPECT_EQ(Slot(page, 0, 0)->BtnData(static_cast<BTN_STATE>(3))->path, u"quest\\quest_slot_completion_r.tga");
    EXPECT_EQ(Slot(page, 0, 2)->BtnData(static_cast<BTN_STATE>(6))->path, u"quest\\quest_slot_incomplete.tga");
    EXPECT_EQ(Slot(page, 0, 2)->BtnData(static_cast<BTN_STATE>(1))->path, u"quest\\quest_slot_incomplete_r.tga");
    EXPECT_EQ(Slot(page, 0, 1)->GetText(), u"") << "1003 has no record: the layout's slot";
    EXPECT_EQ(Slot(page, 0, 2)->GetText(), u"기본");
    // Clicking a slot shows its details; another category hides them.
    ZRef<CPaneID> click = CPaneID::Make({0});
    // The click goes straight to the row, so its path is just the button's index. The row then has
    // to find the page among its parents for the details to appear.
    Category(page, 0)->GetChildByIndex(1)->GetChildByIndex(0)->OnChildBtnClicked(click.get(), 0);
    EXPECT_TRUE(page->GetChildByIndex(CBasicQuestPane::kDetail)->IsVisible());
    EXPECT_FALSE(page->GetChildByIndex(CBasicQuestPane::kHint)->IsVisible());
    // The quest history's row shows it: title, condition and, completed,
    // its completion mark.
    auto* detail = page->GetChild<PUserinfoQuestDetailItem>(CBasicQuestPane::kDetail);
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->Item().quest.id, 2000);
    EXPECT_EQ(detail->GetChild<CTxtCtrl>(PUserinfoQuestDetailItem::kTitle)->GetText(), u"기본");
    EXPECT_EQ(detail->GetChild<CTxtCtrl>(PUserinfoQuestDetailItem::kCondition)->GetText(), u"조건");
    EXPECT_NE(detail->GetChild<CTxtCtrl>(PUserinfoQuestDetailItem::kKind)->GetText().find(u"완료"), std::u16string::npos);
    // A menu click as the page receives it: the menu, item 3 and the item's button.
    ZRef<CPaneID> menu = CPaneID::Make({CBasicQuestPane::kMenu, 3, 0});
    EXPECT_EQ(page->OnChildBtnClicked(menu.get(), 0), 1);
    EXPECT_FALSE(page->GetChildByIndex(CBasicQuestPane::kDetail)->IsVisible());
    EXPECT_TRUE(page->GetChildByIndex(CBasicQuestPane::kHint)->IsVisible());
    EXPECT_EQ(detail->GetChild<CTxtCtrl>(PUserinfoQuestDetailItem::kTitle)->GetText(), u"") << "its texts reset";
    for (int k = 0; k < kBasicCategories; ++k)
        EXPECT_EQ(page->GetChildByIndex(CBasicQuestPane::kFirstFrame + k)->IsVisible(), k == 3) << k;
}

TEST_F(basicquests_Page, TheMenuMovesUpForLevelTwentyAndKeepsItsPlaceAtTwentyOne)
{
    for (int level : {20, 21}) {
        // The level must be set before the window opens, because the menu reads it only in its
        // initial update.
        host.level = level;
        CBasicQuestPane* page = Open();
        CPane* menu = page->GetChildByIndex(CBasicQuestPane::kMenu);
        int x = 0, y = 0;
        menu->GetChildByIndex(2)->GetPosition(x, y);
        // Item 2 sits at 98 in the layout, and the shift of 49 puts it at 49 for level 20. Level
        // 21 is the first that keeps the layout's position.
        EXPECT_EQ(y, level == 20 ? 98 - 49 : 98) << level;
        auto* item1 = menu->GetChildByIndex(1)->GetChild<CRawBtnCtrl>(0);
        EXPECT_EQ(item1->GetText(), level == 20 ? u"" : u"멀티플레이 살펴보기") << level;
        EXPECT_EQ(menu->GetChildByIndex(2)->GetChild<CRawBtnCtrl>(0)->GetText(), u"퀘스트 진행하기");
        // Closes the window so that the next level gets a newly built menu and not one that was
        // already shifted.
        page->GetParent()->Close();
    }
}

// The scroller on plain rectangles: prev {0..20}, next {520..540}, a
// thumb 60 wide: a track of 440.
TEST(questscroller_Math, StepsDragsAndTheTrackOfNoWidth)
{
    // The band between the buttons runs from 20 to 520. A thumb 60 wide leaves 500 - 60 = 440 to
    // travel, so its left edge moves between 20 and 460.
    const PANERECT prev {0, 72, 20, 88}, next {520, 72, 540, 88}, thumb {20, 74, 80, 86};
    // An offset of 146 on the track of 440 is about 0.66 of a step and still counts as step 0, so
    // a part of a step is not rounded up. The offset of 220 in the next line is exactly one step.
    EXPECT_EQ(StepOfThumb(prev, next, 60, 20 + 440 / 3, 2), 0) << "a third of a two-step track";
    EXPECT_EQ(StepOfThumb(prev, next, 60, 20 + 440 / 2, 2), 1) << "half of it";
    EXPECT_EQ(StepOfThumb(prev, next, 60, 460, 2), 2) << "the far end";
    // Step 1 of 2 is half the track: 20 + 220 = 240.
    EXPECT_EQ(ThumbXOfStep(prev, next, 60, 1, 2), 240);
    EXPECT_EQ(ThumbXOfStep(prev, next, 60, 1, 0), 20) << "no steps: at prev.right";
    // A strip wider than the band moves left as the step grows.
    const SStripPlace wide0 = PlaceStrip(prev, next, thumb, 10, 850, 0, 2);
    const SStripPlace wide2 = PlaceStrip(prev, next, thumb, 10, 850, 2, 2);
    EXPECT_EQ(wide2.thumbX, 460);
    EXPECT_LT(wide2.stripX, wide0.stripX);
    // The strip is 840 wide, so the last factor is 840 - 540 + 7 = 307. Multiplied by 400/440 it
    // gives 279.09, cut to 279, and the strip's left edge ends at 10 - 279 = -269.
    EXPECT_EQ(wide2.stripX, 10 + static_cast<int>(400.0 / 440.0 * -1.0 * (840 - 540 + 7)));
    // A thumb as wide as the band: no track, the strip stays home.
    const PANERECT fat {20, 74, 520, 86};
    const SStripPlace none = PlaceStrip(prev, next, fat, 10, 850, 1, 2);
    EXPECT_EQ(none.stripX, 10);
    EXPECT_EQ(none.thumbX, 20);
    EXPECT_EQ(StepOfThumb(prev, next, 500, 20, 2), 0);
}

TEST_F(basicquests_Page, TheLeagueStripStepsAndClampsAndItsHomeDoesNotDrift)
{
    CBasicQuestPane* page = Open();
    CPane* frame = page->GetChildByIndex(CBasicQuestPane::kFirstFrame);
    CBasicQuestCategory* strip = Category(page, 0);
    // Taken before the first step, as the reference for the comparison at the end of the test.
    const PANERECT home = strip->Home();
    ZRef<CPaneID> next = CPaneID::Make({CHorizontalScrollFrame::kNext});
    ZRef<CPaneID> prev = CPaneID::Make({CHorizontalScrollFrame::kPrev});
    // Going back from the first step must leave the strip at 0.
    frame->OnChildBtnClicked(prev.get(), 0);
    EXPECT_EQ(strip->StepX(), 0);
    std::vector<int> steps;
    for (int n = 0; n < 3; ++n) {
        frame->OnChildBtnClicked(next.get(), 0);
        steps.push_back(strip->StepX());
    }
    // The strip has two steps, so the third click has no further effect.
    EXPECT_EQ(steps, (std::vector<int> {1, 2, 2}));
    CPane* thumb = frame->GetChildByIndex(CHorizontalScrollFrame::kThumb);
    // Worked out from the layout's own rectangles: the thumb's left edge may go no further than
    // the next button's left edge minus the thumb's width.
    const int end = frame->GetChildByIndex(CHorizontalScrollFrame::kNext)->GetRect().left -
                    (thumb->GetRect().right - thumb->GetRect().left);
    int tx = 0, ty = 0;
    thumb->GetPosition(tx, ty);
    EXPECT_EQ(tx, end) << "the last step puts the thumb at the track's end";
    // Puts the thumb far beyond the track, as a wide drag would, and then reports the move to the
    // frame, which has to bring it back to the end.
    thumb->SetPosition(900, ty, 0);
    ZRef<CPaneID> moved = CPaneID::Make({CHorizontalScrollFrame::kThumb});
    frame->OnChildMoved(moved.get(), 0);
    thumb->GetPosition(tx, ty);
    EXPECT_EQ(tx, end) << "clamped at next.left - thumb width";
    EXPECT_EQ(strip->StepX(), 2);
    // The updates run while the strip stands at its last step. Its home must still be the place it
    // had before it was scrolled; if an update took the scrolled position as home, the strip would
    // drift further each time.
    for (int n = 0; n < 3; ++n)
        page->UpdateAll();
    const PANERECT again = strip->Home();
    EXPECT_EQ(again.left, home.left);
    EXPECT_EQ(again.right, home.right);
}

} // namespace
