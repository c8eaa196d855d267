// The co-op reward dialog on its sample layout: the run's texts and size
// class, the spin with its timers, the cycling amount, the request (64),
// the answer's result animation (58) and the closing; the dialog of an
// area the table lacks.
#include "client/screens/results/coopreward.h"

#include "client/bridge/gamecontext.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/staticdata_test.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/imgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/timerman.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Drives the co-op reward dialog by hand, with no server and no waiting: the fixture loads a small
// reward table and fills the shared game context, then the tests call the click, timer and packet
// handlers themselves. What happened is read back from child texts, visibility, registered timers
// and sent packets. The context has to hold the room size and area before Open, because the dialog
// takes its table row from them. The first test needs no dialog and checks the plain rule
// functions alone.
std::u16string TextOf(CPane* parent, int child)
{
    auto* t = parent ? dynamic_cast<CTxtCtrl*>(parent->GetChildByIndex(child)) : nullptr;
    return t ? t->GetText() : u"<none>";
}

bool Shown(CPane* parent, int child)
{
    CPane* p = parent ? parent->GetChildByIndex(child) : nullptr;
    return p && p->IsVisible();
}

// The period of a running timer of the pane (-1 when none runs).
int Period(CPane* pane, std::int32_t id)
{
    CTimerMan* timers = CTimerMan::GetInstance();
    if (!timers->HasTimer(pane, id))
        return -1;
    // The running timer's period is read through AddTimer, which hands back the entry already held
    // for this pane and id. The check above keeps the call, with its zero period, away from a
    // timer that is not running.
    return timers->AddTimer(pane, id, 0, 0)->period;
}

class CoopReward : public LobbySuite {
protected:
    void SetUp() override
    {
        LobbySuite::SetUp();
        TestWorld w;
        // Area 2: three matches for two people ({100, 200, 500, 1000,
        // 5000}), five for four; area 3 has no row for two people.
        w.Set(u"CoopInstanceGame.db", u"2|2|3|2|0|0|0|0|1|2|3|4|5|0|0|0|0|0|100|200|500|1000|5000~"
                                      u"2|3|5|4|0|0|0|0|1|2|3|4|5|0|0|0|0|0|400|800|1200|1600|2000~"
                                      u"3|1|3|3|0|0|0|0|1|2|3|4|5|0|0|0|0|0|100|200|500|1000|5000~");
        // The fixture keeps the data, so the loaded table outlives this function and lasts until
        // TearDown.
        data = w.Make();
        ASSERT_EQ(data->LoadCoopInstanceGame(), 1);
        CGameContext& ctx = *CGameContext::GetInstance();
        ctx.gameType = 6;
        ctx.roomKind = 6;
        ctx.roomSize = 2; // two people
        ctx.coopInfo = {};
        // Together with the room size of 2 this picks the first row: area 2, three matches,
        // amounts from 100 to 5000.
        ctx.coopInfo.league = 2;
    }
    void TearDown() override
    {
        // The dialog closes first, while the context and the table it was opened with still stand.
        if (dialog)
            dialog->Close();
        dialog = nullptr;
        CGameContext& ctx = *CGameContext::GetInstance();
        ctx.coopInfo = {};
        // The context is shared by the whole process, so these values are put back for the suites
        // that run later.
        ctx.gameType = 9;
        ctx.roomKind = 8;
        ctx.roomSize = 5;
        data.reset();
        LobbySuite::TearDown();
    }
    void Open()
    {
        dialog = OpenCoopRewardOnce();
        // ASSERT macros need a void function, so the opened pane is left in the member instead of
        // being returned.
        ASSERT_NE(dialog, nullptr);
    }
    void Click(int child)
    {
        // The handler is called directly with the child's id, so a hidden button can be clicked
        // too; the spin test relies on that.
        ZRef<CPaneID> id = CPaneID::Make({child});
        dialog->OnChildBtnClicked(id.get(), 0);
    }
    int Answer(std::uint32_t amount)
    {
        CSendPacket p(kCoopRewardAnswer);
        // The body is one byte and then the 32-bit amount, the order in which the dialog reads the
        // answer.
        p.WriteU8(0);
        p.WriteU32(amount);
        CInPacket in = Incoming(p);
        return dialog->OnPacket(kCoopRewardAnswer, in);
    }
    std::unique_ptr<COBPermanentData> data;
    ZRef<CCoopReward> dialog;
};

} // namespace

TEST(CoopRewardRules, SizeClassesResultsAndAmounts)
{
    // Three, four and five matches give classes 0, 1 and 2; other counts, here 6 and 0, fall back
    // to class 0.
    for (auto [matches, size] : {std::pair {3, 0}, {4, 1}, {5, 2}, {6, 0}, {0, 0}})
        EXPECT_EQ(CoopSizeClass(matches), size) << matches;
    const std::array<std::uint32_t, 5> amounts {100, 200, 500, 1000, 5000};
    // Only the last three amounts have an animation: 500 gives 0, 1000 gives 1 and 5000 gives 2.
    // The first two give -1, just like 7, which is not in the list.
    for (auto [amount, index] : {std::pair {1000u, 1}, {200u, -1}, {5000u, 2}, {500u, 0}, {100u, -1}, {7u, -1}})
        EXPECT_EQ(CoopRewardResultIndex(amounts, amount), index) << amount;
    EXPECT_EQ(CoopRewardResultIndex({1, 2, 9, 9, 9}, 9), 0) << "the first that equals";
    // As Python's format(n, ',') writes them.
    std::string python = "python3 -c 'import sys; print(\" \".join(format(int(a), \",\") for a in sys.argv[1:]))'";
    std::u16string ours;
    // Both sides format the same numbers in the same order, joined by single blanks, so one Python
    // run is enough and whole lines can be compared.
    for (std::uint32_t amount : {1234567u, 0u, 999u, 1000u, 15000u, 2147483647u}) {
        python += " " + std::to_string(amount);
        ours += (ours.empty() ? u"" : u" ") + CoopAmountText(amount);
    }
    EXPECT_EQ(CoopAmountText(1234567), u"1,234,567");
    FILE* pipe = popen(python.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    // The six numbers with commas and blanks take 42 characters, so one fgets call gets the whole
    // line.
    char line[256] = {};
    // The outcome is kept and asserted after pclose, so a failed read still closes the pipe.
    const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    pclose(pipe);
    ASSERT_TRUE(read) << python;
    std::string theirs(line);
    // Python's print ends the line with a newline and fgets keeps it; ours has none.
    while (!theirs.empty() && theirs.back() == '\n')
        theirs.pop_back();
    // Digits, commas and blanks are ASCII, so widening byte by byte gives the right UTF-16 text.
    EXPECT_EQ(ours, std::u16string(theirs.begin(), theirs.end()));
}

TEST_F(CoopReward, SpinCycleAskAndTheResult)
{
    Open();
    EXPECT_TRUE(dialog->HasGame());
    EXPECT_EQ(dialog->State(), CCoopReward::kWaiting);
    EXPECT_EQ(dialog->SizeClass(), 0);
    EXPECT_EQ(TextOf(dialog.get(), kCoopRewardArea), u"유럽 C");
    EXPECT_EQ(TextOf(dialog.get(), kCoopRewardRun), u"3경기(2명) 연속 승리!");
    EXPECT_EQ(TextOf(dialog.get(), kCoopRewardAmount), u"0");
    EXPECT_EQ(dialog->CoinImage(), dialog->GetChildByIndex(kCoopRewardCoin));
    EXPECT_FALSE(dialog->CoinImage()->IsVisible());
    ASSERT_NE(dialog->CloseButton(), nullptr);
    EXPECT_FALSE(dialog->CloseButton()->IsVisible()) << "hidden until the result";
    auto* button = dynamic_cast<CBtnCtrl*>(dialog->GetChildByIndex(kCoopRewardButton));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetText(), u"동전 돌리기");

    Click(kCoopRewardButton);
    EXPECT_EQ(dialog->State(), CCoopReward::kSpinning);
    EXPECT_TRUE(dialog->CoinImage()->IsVisible());
    EXPECT_FALSE(button->IsVisible());
    EXPECT_FALSE(Shown(dialog.get(), kCoopRewardSize));
    const int frames = dialog->CoinImage()->FrameCount();
    ASSERT_EQ(frames, 4);
    // The spin timer runs for the coin's four frames at 45 each, 180 in all; the frame count is
    // asserted first because the period rests on it.
    EXPECT_EQ(Period(dialog.get(), kCoopSpinTimer), 4 * 45);
    EXPECT_EQ(Period(dialog.get(), kCoopCycleTimer), 100);
    // The amount runs 1, 2, 3, 4, 0, 1 ...
    std::vector<std::u16string> shown;
    // Six ticks go once past the end of the five amounts. The index moves before the text is
    // written, so the first tick shows the second amount, 200.
    for (int i = 0; i < 6; ++i) {
        dialog->OnTimer(kCoopCycleTimer, 0);
        shown.push_back(TextOf(dialog.get(), kCoopRewardAmount));
    }
    EXPECT_EQ(shown, (std::vector<std::u16string> {u"200", u"500", u"1,000", u"5,000", u"100", u"200"}));
    // A click while it spins does nothing.
    Click(kCoopRewardButton);
    EXPECT_EQ(dialog->State(), CCoopReward::kSpinning);

    ASSERT_EQ(Sent(kCoopRewardAsk), 0);
    // The end of the spin sends the request, not the click: the count is 0 just before this tick
    // and 1 after it.
    dialog->OnTimer(kCoopSpinTimer, 0);
    EXPECT_EQ(Sent(kCoopRewardAsk), 1);
    // The request carries no amount; the answer brings it.
    EXPECT_TRUE(LastBody(kCoopRewardAsk).empty());
    EXPECT_TRUE(dialog->IsAwaiting(kCoopRewardAnswer));
    EXPECT_EQ(Period(dialog.get(), kCoopSpinTimer), -1);
    EXPECT_EQ(Period(dialog.get(), kCoopCycleTimer), 100) << "the amount cycles until the answer";
    EXPECT_FALSE(dialog->CoinImage()->IsVisible());

    // 1000 is the fourth of the five amounts, so the result index is 1, which selects both the
    // picture child and the timer.
    EXPECT_EQ(Answer(1000), 1);
    EXPECT_EQ(dialog->State(), CCoopReward::kResult);
    EXPECT_EQ(dialog->ResultIndex(), 1);
    EXPECT_EQ(dialog->ResultImage(), dialog->GetChildByIndex(kCoopRewardResult + 1));
    EXPECT_TRUE(dialog->ResultImage()->IsVisible());
    EXPECT_EQ(Period(dialog.get(), kCoopResultTimers[1]), 3 * 32);
    EXPECT_EQ(Period(dialog.get(), kCoopCycleTimer), -1);
    EXPECT_EQ(TextOf(dialog.get(), kCoopRewardAmount), u"1,000");
    EXPECT_FALSE(Shown(dialog.get(), kCoopRewardBefore));
    EXPECT_TRUE(Shown(dialog.get(), kCoopRewardAfter));
    EXPECT_TRUE(dialog->CloseButton()->IsVisible());
    EXPECT_EQ(dialog->CloseButton()->GetRect().left, 440);
    EXPECT_EQ(dialog->CloseButton()->GetRect().top, 5);
    EXPECT_EQ(button->GetText(), u"확인");
    EXPECT_TRUE(button->IsVisible());
    // When the animation's timer fires, its picture goes and the size child hidden by the spin
    // comes back.
    dialog->OnTimer(kCoopResultTimers[1], 0);
    EXPECT_FALSE(dialog->ResultImage()->IsVisible());
    EXPECT_TRUE(Shown(dialog.get(), kCoopRewardSize));

    // The same button closes the dialog in the result state. The fixture still holds the pane, so
    // TearDown calls Close on it once more.
    Click(kCoopRewardButton);
    EXPECT_EQ(pm->GetRoot()->CountDescendants<CCoopReward>(true), 0) << "확인 closes it";
}

TEST_F(CoopReward, AnAmountOfNoAnimationAndAFiveMatchRun)
{
    Open();
    Click(kCoopRewardButton);
    dialog->OnTimer(kCoopSpinTimer, 0);
    // 200 is a valid amount of the row but has no animation: the text is set, yet there is no
    // result picture.
    Answer(200);
    EXPECT_EQ(dialog->ResultIndex(), -1);
    EXPECT_EQ(dialog->ResultImage(), nullptr);
    EXPECT_EQ(TextOf(dialog.get(), kCoopRewardAmount), u"200");
    for (int i = kCoopRewardResult; i < kCoopRewardResult + 9; ++i)
        EXPECT_FALSE(Shown(dialog.get(), i)) << i;
    // The second half needs a dialog built from the changed room size, so the first one is closed
    // and released.
    dialog->Close();
    dialog = nullptr;

    CGameContext::GetInstance()->roomSize = 4; // four people: five matches
    Open();
    EXPECT_EQ(dialog->SizeClass(), 2);
    EXPECT_EQ(dialog->CoinImage(), dialog->GetChildByIndex(13));
    EXPECT_EQ(TextOf(dialog.get(), kCoopRewardRun), u"5경기(4명) 연속 승리!");
    Click(kCoopRewardButton);
    dialog->OnTimer(kCoopSpinTimer, 0);
    // 2000 is the last amount of the four-person row, so the result index is 2 and the third
    // result timer runs, for 3 * 36 = 108.
    Answer(2000);
    EXPECT_EQ(dialog->ResultImage(), dialog->GetChildByIndex(22));
    EXPECT_EQ(Period(dialog.get(), kCoopResultTimers[2]), 3 * 36);
}

TEST_F(CoopReward, AnAreaTheTableLacksDoesNotSpin)
{
    // Area 3 has a row for three people only and the room holds two, so no row fits.
    CGameContext::GetInstance()->coopInfo.league = 3;
    Open();
    EXPECT_FALSE(dialog->HasGame());
    Click(kCoopRewardButton);
    EXPECT_EQ(Sent(kCoopRewardAsk), 0);
    EXPECT_EQ(Period(dialog.get(), kCoopSpinTimer), -1);
    EXPECT_EQ(pm->GetRoot()->CountDescendants<CCoopReward>(true), 0) << "its button closes it";
}
