// The stamp card and its reward popup on the sample layouts, driven as 334's
// handler drives them: the day cells, the stamps, today's cell, the
// animation and its seventh picture, the reward popup shown once, the
// throw-away offer and its 114, and hiding for today.
#include "client/screens/shop/dailystamp.h"

#include "client/core/app/nation.h"
#include "client/core/framework/zutil.h"
#include "client/data/managers/session.h"
#include "client/data/managers/shop.h"
#include "client/handlers/questhandlers.h"
#include "client/screens/login/login_test_support.h"
#include "client/ui/common/dialog_test_support.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/panes/timerman.h"
#include "platform/msgbox/msgbox.h"
#include "platform/testing/scopedenv.h"
#include "platform/testing/tempname.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Python's datetime gives the day indexes of the cases below:
//   (datetime(2026,12,9,15,0) - datetime(2026,12,1)).days == 8
//   (datetime(2026,12,4,0,0,1) - datetime(2026,12,1)).days == 3
//   (datetime(2026,12,12,23,59) - datetime(2026,12,1)).days == 11
TEST(dailystamp_Rules, ThrowAwayOfferByStampsAndDay)
{
    // Each row holds the stamps, the day counted from 0 and the expected answer. The sums in the
    // notes add the days left after today, 13 minus the day. The last row already has all 14
    // stamps, so there is nothing left to miss.
    struct Case {
        int stamps, day;
        bool offered;
    } const cases[] = {
        {0, 3, false}, // 0 + 10 reaches 7
        {1, 8, true},  // 1 + 5 = 6
        {9, 11, true}, // 9 + 2 = 11 < 14 with 7 reached
        {2, 8, false}, // 2 + 5 = 7
        {7, 6, false}, // 7 + 7 = 14
        {0, 13, false}, {13, 13, false}, // never on the last day
        {14, 12, false},
    };
    for (Case const& c : cases)
        EXPECT_EQ(StampThrowAwayOffered(c.stamps, c.day), c.offered) << c.stamps << " stamps on day " << c.day;
}

TEST(dailystamp_Rules, CellsAndAnimationPlaces)
{
    // The four corners of the grid: the first and last cell of each row. Column 6 gives 6 * 77 + 6
    // = 468, and day 7 wraps to column 0 one row lower, at 317 + 77 = 394.
    EXPECT_EQ(StampCellPosition(0), std::make_pair(6, 317));
    EXPECT_EQ(StampCellPosition(6), std::make_pair(468, 317));
    EXPECT_EQ(StampCellPosition(7), std::make_pair(6, 394));
    EXPECT_EQ(StampCellPosition(13), std::make_pair(468, 394));
    // Day 5 gives 5 * 77 - 65 = 320 in the first row; day 9 gives 2 * 77 - 65 = 89 in the second,
    // at 270 + 77 = 347.
    EXPECT_EQ(StampAnimationPosition(5), std::make_pair(320, 270));
    EXPECT_EQ(StampAnimationPosition(9), std::make_pair(89, 347));
    EXPECT_EQ(StampDayDateText(0, true, 12, 3), u"<font color='blue'>12.03</font>");
    EXPECT_EQ(StampDayDateText(1, true, 1, 9), u"<font color='red'>01.09</font>");
    EXPECT_EQ(StampDayDateText(2, true, 12, 31), u"<font color='green'>12.31</font>");
    // Without a stamp the kind no longer matters and the date is black.
    EXPECT_EQ(StampDayDateText(2, false, 12, 31), u"<font color='black'>12.31</font>");
}

constexpr char kStampShotsVariable[] = "OB2_STAMP_SHOTS";

// With OB2_STAMP_SHOTS naming a folder (under an X server) the card is
// drawn with the sample pictures and grabbed there.
class dailystamp_Card : public TGrabSuite<kStampShotsVariable> {
protected:
    void SetUp() override
    {
        shots = std::getenv(kStampShotsVariable) != nullptr;
        std::map<std::string, std::string> files = TestDialogFiles();
        // A normal run replaces the layouts' pictures with test images; a run that takes shots
        // reads the sample layouts as they are and adds the pictures they need.
        for (char const* name : {"_dailystamp.xml", "_dailystampitem.xml", "_rewardpopup2.xml"})
            files[std::string("xml/") + name] = shots ? ReadSampleLayout(name) : SampleLayoutWithTestImages(name);
        if (shots) {
            AddSamplePictures(files);
            AddSamplePictures(files, "result/new");
            AddSamplePictures(files, "item");
            AddSamplePictures(files, "roulette");
        }
        region = std::make_unique<TextTestRegion>("korea", files);
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot());
        RegisterRewardScreens();
        SetClientConnectionForTesting(&connection);
        // The lambda reads the member at each call, so a test moves the card's date just by
        // assigning now. It captures the fixture, which is why TearDown has to remove it.
        PDailyStamp::SetClockForTesting([this] { return now; });
        SetHeadlessBoxAnswering(true);
        // Records each question and answers it at once, so that no test waits for a user. The
        // answer is cancel unless the test sets answerOk.
        SetMessageBoxResponder([this](std::u16string_view text, std::u16string_view, UINT) {
            boxes.emplace_back(text);
            return answerOk ? IDOK : IDCANCEL;
        });
        // The two products the card's rewards name. Each text has its own place: texts[1] is the
        // icon tooltip on the card, texts[2] the tooltip description in the popup, and texts[11]
        // the unit in the popup's item line.
        for (auto [code, name] : {std::pair {302, u"에너지 드링크"}, {303, u"구급상자"}}) {
            OBItemInfo item;
            item.key = code;
            item.itemCode = code;
            item.name = ZXStringW(name);
            item.iconName = ZXStringW(code == 302 ? u"use_10020100" : u"use_10030100");
            item.texts[1] = ZXStringW(u"요약");
            item.texts[2] = ZXStringW(u"설명");
            item.texts[11] = ZXStringW(u"1병");
            shop.AddItemInfo(item);
        }
    }
    void TearDown() override
    {
        // An empty function takes the opener away again; like the clock and the responder below,
        // it is global and would outlast the fixture.
        RegisterDialogOpener(kDailyStampDialog, {});
        PDailyStamp::SetClockForTesting({});
        SetMessageBoxResponder(nullptr);
        SetClientConnectionForTesting(nullptr);
        // Drops the player record with its card, so the next test does not start with this one's
        // stamps.
        delete CMyInfo::Published();
        // The panes go before the region that supplied their layouts and texts.
        DeletePaneSingletons();
        region.reset();
    }
    // A card of `kind` from 2026-12-01 with the first `stamps` days stamped.
    void Card(int kind, int stamps)
    {
        OBDailyStamp card;
        card.first = kind;
        // The products are stored as little-endian bytes, one every four bytes: 302 is 46 + 1 *
        // 256, so bytes 46 and 1 go to offset 0, and 303 becomes 47 and 1 at offset 4.
        card.blockA[0] = 302 & 0xff;
        card.blockA[1] = 302 >> 8;
        card.blockA[4] = 303 & 0xff;
        card.blockA[5] = 303 >> 8;
        // The counts use the same spacing: 3 of the first reward and 1 of the second.
        card.blockB[0] = 3;
        card.blockB[4] = 1;
        // Starting at 09:30 and not at midnight shows that the cells are matched by date and not
        // by full 24-hour spans.
        card.start = MakeSystemTime(2026, 12, 1, 9, 30, 0, 0);
        card.second = MakeSystemTime(2026, 12, 14, 0, 0, 0, 0);
        for (int i = 0; i < stamps; ++i)
            card.stamps[i] = 1;
        CMyInfo::GetInstance()->SetDailyStamp(card);
    }
    // Searches the pane tree anew at each call, so it gives null once the card has closed.
    PDailyStamp* Shown() { return pm->GetRoot()->GetNthDescendant<PDailyStamp>(0, true); }
    CRewardPopup2* Reward() { return pm->GetRoot()->GetNthDescendant<CRewardPopup2>(0, true); }
    static std::u16string Text(CPane* p, int child)
    {
        auto* t = dynamic_cast<CTxtCtrl*>(p->GetChildByIndex(child));
        // The marker keeps a missing or non-text control apart from one whose text is empty.
        return t ? t->GetText() : u"(none)";
    }
    // The child is used unchecked, so it must exist in the layout.
    static bool Visible(CPane* p, int child) { return p->GetChildByIndex(child)->IsVisible(); }
    // Goes through the registered opener, the same way a request from the handler does. The
    // assertion ends only this helper, not the test that called it.
    void Deliver(std::vector<std::int64_t> values) { ASSERT_TRUE(OpenRegisteredDialog({kDailyStampDialog, values})); }
    void Grab(char const* name)
    {
        if (shots)
            GrabRoot(name);
    }

    bool shots = false;
    std::unique_ptr<TextTestRegion> region;
    CPaneMan* pm = nullptr;
    CShop shop;
    CRecordingConnection connection;
    bool answerOk = false;
    std::vector<std::u16string> boxes;
    // Day 3 of the card, one second after midnight. Less than three full days have passed since
    // 09:30 on December 1, yet cell 3 must be today's.
    SYSTEMTIME now = MakeSystemTime(2026, 12, 4, 0, 0, 1, 0);
};

TEST_F(dailystamp_Card, CellsStampsTodayPeriodAndRewards)
{
    // League kind with days 0 to 2 stamped, so cell 2 is the last stamped one and cell 3, today,
    // is still open.
    Card(1, 3);
    Deliver({2});
    PDailyStamp* card = Shown();
    ASSERT_NE(card, nullptr);
    // The ends of both rows, which is where a wrong column or row would show.
    for (int i : {0, 6, 7, 13}) {
        const PANERECT r = card->GetChildByIndex(kStampFirstDay + i)->GetRect();
        EXPECT_EQ(std::make_pair(int(r.left), int(r.top)), StampCellPosition(i)) << "cell " << i;
    }
    EXPECT_FALSE(Visible(card, kStampAnimation));
    EXPECT_EQ(Text(card, kStampPeriod), u"기간 : 12월 1일 ~ 12월 14일");
    EXPECT_EQ(Text(card, kStampRewardText), u"에너지 드링크 (3개)");
    EXPECT_EQ(Text(card, kStampRewardText + 1), u"구급상자 (1개)");
    EXPECT_EQ(card->GetChildByIndex(kStampRewardIcon)->GetLastImagePath(), u"item\\use_10020100.tga");
    // Only the league text has these words, so finding them proves that the text was chosen by
    // kind.
    EXPECT_NE(Text(card, kStampMission).find(u"리그플레이 주간"), std::u16string::npos);
    EXPECT_EQ(card->GetChildByIndex(kStampBackground)->GetLastImagePath(), u"result\\new\\stampcard_bg1.tga");
    CPane* day2 = card->GetChildByIndex(kStampFirstDay + 2);
    CPane* day3 = card->GetChildByIndex(kStampFirstDay + 3);
    EXPECT_EQ(Text(day2, kStampDayDate), u"12.03");
    EXPECT_EQ(Text(day3, kStampDayDate), u"12.04");
    EXPECT_TRUE(Visible(day2, kStampDayStamp));
    EXPECT_FALSE(Visible(day3, kStampDayStamp));
    EXPECT_TRUE(Visible(day3, kStampDayTodayImage)) << "day 3 is today";
    EXPECT_FALSE(Visible(day2, kStampDayTodayImage));
    EXPECT_FALSE(Visible(card, kStampHideToday)) << "today is not stamped";
    EXPECT_FALSE(Visible(card, kStampReached7));
    EXPECT_TRUE(boxes.empty()) << "day 3 with 3 stamps can still reach 7";
    Grab("dailystamp.png");
}

TEST_F(dailystamp_Card, StampAnimationMarksTheDayThenTheRewardShowsOnce)
{
    now = MakeSystemTime(2026, 12, 7, 20, 0, 0, 0); // day 6
    Card(7, 6); // kind 7 counts as world tour
    // Stamps day 6 with three of product 302 as its reward.
    Deliver({1, 6, 302, 3});
    PDailyStamp* card = Shown();
    ASSERT_NE(card, nullptr);
    CPane* picture = card->GetChildByIndex(kStampAnimation);
    // The ticks are called directly, without a clock. After six of them picture 6 is showing and
    // the counter stands at 6, one short of the mark.
    for (int tick = 1; tick <= 6; ++tick)
        card->OnTimer(kStampAnimationTimer, 0);
    EXPECT_TRUE(picture->IsVisible());
    // Day 6 is column 6 of the first row: 6 * 77 - 65 = 397.
    EXPECT_EQ(picture->GetRect().left, 397);
    EXPECT_EQ(picture->GetRect().top, 270);
    EXPECT_EQ(picture->GetLastImagePath(), u"result\\new\\stamp2_6.tga");
    EXPECT_EQ(CMyInfo::GetInstance()->GetDailyStampRecord().stamps[6], 0) << "not before the seventh picture";
    card->OnTimer(kStampAnimationTimer, 0);
    EXPECT_EQ(CMyInfo::GetInstance()->GetDailyStampRecord().stamps[6], 1);
    EXPECT_TRUE(Visible(card, kStampHideToday)) << "stamped today: the hide button shows";
    // The six stamps set at the start and this one make seven.
    EXPECT_TRUE(Visible(card, kStampReached7));
    // Stops one tick before the end: after the 21st the picture must still be visible.
    for (int tick = 8; tick <= 21; ++tick)
        card->OnTimer(kStampAnimationTimer, 0);
    EXPECT_TRUE(picture->IsVisible());
    card->OnTimer(kStampAnimationTimer, 0);
    // The last tick sets picture 22 and hides it in the same call, so the path has changed
    // although the pane is gone from view.
    EXPECT_EQ(picture->GetLastImagePath(), u"result\\new\\stamp2_22.tga");
    EXPECT_FALSE(picture->IsVisible()) << "gone after the 22nd picture";
    EXPECT_EQ(card->AnimationFrame(), kStampFrames);

    EXPECT_EQ(Reward(), nullptr) << "the reward waits for the refresh";
    Deliver({2});
    CRewardPopup2* reward = Reward();
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(Text(reward, kReward2Title), u"7일 출석 보상");
    // The popup's line has the unit from texts[11] between name and count, which the card's own
    // reward text leaves out.
    EXPECT_EQ(Text(reward, kReward2Item), u"에너지 드링크 (1병) 3개");
    EXPECT_EQ(Text(reward, kReward2Message), u"월투 주간 스탬프 아이템 보상을 받으셨습니다.");
    CPane* icon = reward->GetChildByIndex(kReward2Icon);
    EXPECT_EQ(icon->GetLastImagePath(), u"item\\use_10020100.tga");
    Grab("rewardpopup2.png");
    // A path of one child index stands for a click on a direct child of the popup.
    ZRef<CPaneID> ok = CPaneID::Make({kReward2Close});
    reward->OnChildBtnClicked(ok.get(), 0);
    EXPECT_EQ(Reward(), nullptr);
    // A later refresh or card does not announce it again.
    Deliver({2});
    Deliver({0});
    EXPECT_EQ(Reward(), nullptr);
    EXPECT_EQ(Shown(), card) << "every message reuses the open card";
}

TEST_F(dailystamp_Card, FourteenthDayTitleAndUnknownProduct)
{
    now = MakeSystemTime(2026, 12, 14, 8, 0, 0, 0);
    Card(0, 13);
    // Day 14 lies one past the last cell, and the shop has no product 999999.
    Deliver({1, 14, 999999, 2});
    Deliver({2});
    CRewardPopup2* reward = Reward();
    ASSERT_NE(reward, nullptr);
    // The popup still opens, but its texts are set only once the product is found, so even the
    // title it was given is not shown.
    EXPECT_EQ(Text(reward, kReward2Title), u"") << "a product the catalogue lacks leaves the texts";
    ZRef<CPaneID> ok = CPaneID::Make({kReward2Close2});
    reward->OnChildBtnClicked(ok.get(), 0);
    // No tick runs before the refresh: the reward is pending from the moment the animation starts,
    // not from its end. That the second popup appears also shows a new request can follow a spent
    // one.
    Deliver({1, 14, 302, 2});
    Deliver({2});
    ASSERT_NE(Reward(), nullptr);
    EXPECT_EQ(Text(Reward(), kReward2Title), u"14일 출석 보상");
}

TEST_F(dailystamp_Card, ThrowAwayOfferSends114OnOk)
{
    now = MakeSystemTime(2026, 12, 9, 15, 0, 0, 0); // day 8
    // One stamp and the five days after day 8 make 6 at best, one too few for the first reward.
    Card(0, 1);
    Deliver({0});
    ASSERT_EQ(boxes.size(), 1u);
    // A search that may match only at position 0 tests how the question begins.
    EXPECT_EQ(boxes[0].rfind(u"앞으로 남은 날짜에 모두 스탬프를 받더라도", 0), 0u);
    EXPECT_TRUE(connection.sent.empty()) << "cancel keeps the card";
    answerOk = true;
    // The refusal was not kept, so the next refresh asks again, this time with OK as the answer.
    Deliver({2});
    ASSERT_EQ(connection.sent.size(), 1u);
    EXPECT_EQ(connection.sent[0].id, kThrowStampCardMessage);
    EXPECT_TRUE(connection.sent[0].fields.empty());
    EXPECT_EQ(Shown()->GetLastSentMessage(), kThrowStampCardMessage);
    Deliver({3});
    EXPECT_EQ(Shown(), nullptr) << "sub-code 3 closes the card";
}

TEST_F(dailystamp_Card, HideForTodayWritesTheRegistryTheHandlerReads)
{
    namespace fs = std::filesystem;
    // A folder of its own, emptied before and after, so that entries from another run can't decide
    // the result.
    const fs::path dir = UniqueTempPath("ob2dailystamp_hide");
    fs::remove_all(dir);
    {
        // Points the registry at that folder. The inner block ends the registry and the variable
        // before the folder is removed.
        ScopedEnv env("OB2_REGISTRY_DIR", dir.string());
        CStateRegistry reg;
        now = MakeSystemTime(2026, 12, 7, 20, 0, 0, 0);
        // Seven stamps cover day 6, which is December 7 and today, so the hide button is visible.
        Card(0, 7);
        Deliver({2});
        ASSERT_TRUE(Visible(Shown(), kStampHideToday));
        ASSERT_FALSE(IsDailyStampHidden(&reg, 0, now));
        // The card gets a pointer to a local object, so it is set back to null before the block
        // ends.
        PDailyStamp::SetRegistryForTesting(&reg);
        ZRef<CPaneID> hide = CPaneID::Make({kStampHideToday});
        const std::uint32_t team = CMyInfo::GetInstance()->GetCurrentTeamNumber();
        Shown()->OnChildBtnClicked(hide.get(), 0);
        PDailyStamp::SetRegistryForTesting(nullptr);
        EXPECT_EQ(Shown(), nullptr);
        EXPECT_TRUE(IsDailyStampHidden(&reg, team, now));
        // Midnight of the next day is enough to end the hiding.
        EXPECT_FALSE(IsDailyStampHidden(&reg, team, MakeSystemTime(2026, 12, 8, 0, 0, 0, 0)));
    }
    fs::remove_all(dir);
}

} // namespace

namespace {
// A global, because the timer manager is given a plain function, which can't capture a test's own
// variable.
int g_timerMs = 0;
int TimerClock() { return g_timerMs; }
} // namespace

// The animation runs on an 80 ms pane timer; a day off the card is placed
// on the last cell and marks nothing.
TEST_F(dailystamp_Card, AnimationStepsEvery80MsAndADayOffTheCardMarksNothing)
{
    g_timerMs = 1000;
    // Set before the request starts the timer, so that the 80 ms are counted from 1000 on this
    // clock.
    CTimerMan::SetClock(&TimerClock);
    now = MakeSystemTime(2026, 12, 7, 20, 0, 0, 0);
    Card(0, 6);
    Deliver({1, 20, 302, 3});
    PDailyStamp* card = Shown();
    ASSERT_NE(card, nullptr);
    // One millisecond short of the interval: no picture may appear yet. The next one completes the
    // 80 ms and brings the first tick.
    g_timerMs += 79;
    CTimerMan::GetInstance()->Tick();
    EXPECT_EQ(card->AnimationFrame(), 0);
    g_timerMs += 1;
    CTimerMan::GetInstance()->Tick();
    EXPECT_EQ(card->AnimationFrame(), 1);
    // Day 20 is clamped to 13 for the placing, which is column 6 and x = 397.
    EXPECT_EQ(card->GetChildByIndex(kStampAnimation)->GetRect().left, StampAnimationPosition(13).first);
    // More steps than the 21 still to come, so a counter resting at 22 shows that the timer was
    // stopped.
    for (int i = 0; i < 30; ++i) {
        g_timerMs += 80;
        CTimerMan::GetInstance()->Tick();
    }
    EXPECT_EQ(card->AnimationFrame(), kStampFrames);
    EXPECT_EQ(CMyInfo::GetInstance()->GetDailyStampRecord().StampCount(), 6) << "day 20 is off the card";
    // The clock is shared by the timer manager, so it is put back for the tests that follow.
    CTimerMan::SetClock(nullptr);
}
