// The random LP box over its sample layout: the roll over the candidates
// (the won amount among them, not among them, fewer than six, none), the
// stop schedule, 44 sent once, and the region's event on the result.
#include "client/screens/items/randomlp.h"

#include "client/screens/lobby/lobby_test_support.h"
#include "client/ui/common/dialogrequests.h"
#include "client/ui/common/panesearch.h"

namespace {

using Roll = std::array<std::uint32_t, kRandomLPSteps>;

// The roll written out by hand from its rule for the candidates
// 100..600 (index i shows 100 * (i + 1)) and a start index.
Roll HandRoll(std::size_t start, std::uint32_t won)
{
    // The steps at which the index moves on: every step from 2 to 7, then
    // the first step of every 2 (8-21), 4 (22-29), 6 (30-35) and 8 (36-43).
    std::vector<int> moves {2, 3, 4, 5, 6, 7, 8, 10, 12, 14, 16, 18, 20, 22, 26, 30, 36};
    Roll r {};
    std::size_t i = start;
    for (int k = 0; k < kRandomLPSteps; ++k) {
        if (i > 4)
            i = 0;
        if (k == 0)
            r[0] = 100;
        else if (k == 1 || k == 44)
            r[static_cast<std::size_t>(k)] = won;
        else {
            if (std::find(moves.begin(), moves.end(), k) != moves.end())
                ++i;
            r[static_cast<std::size_t>(k)] = static_cast<std::uint32_t>(100 * (i + 1));
        }
    }
    return r;
}

TEST(randomlp_Roll, TheRollEndsOnTheWonAmountAndSlowsDown)
{
    const std::vector<std::uint32_t> six {100, 200, 300, 400, 500, 600};
    // Won among the candidates (index 2) and not among them (start 6).
    EXPECT_EQ(BuildRandomLPRoll(six, 300), HandRoll(2, 300));
    EXPECT_EQ(BuildRandomLPRoll(six, 12345), HandRoll(6, 12345));
    for (std::uint32_t won : {300u, 12345u}) {
        const Roll r = BuildRandomLPRoll(six, won);
        EXPECT_EQ(r[1], won);
        EXPECT_EQ(r[44], won);
        // The index reaches 5 and reads the sixth candidate before it wraps.
        EXPECT_NE(std::find(r.begin(), r.end(), 600u), r.end()) << won;
        // From step 36 to 43 the amount stays.
        for (int k = 37; k <= 43; ++k)
            EXPECT_EQ(r[static_cast<std::size_t>(k)], r[36]) << won << " step " << k;
    }
    // Fewer than six candidates: nothing read beyond them; none: the won
    // amount throughout.
    const Roll few = BuildRandomLPRoll({100, 200}, 700);
    for (std::uint32_t v : few)
        EXPECT_TRUE(v == 100 || v == 200 || v == 700) << v;
    EXPECT_EQ(few[44], 700u);
    for (std::uint32_t v : BuildRandomLPRoll({}, 900))
        EXPECT_EQ(v, 900u);
}

TEST(randomlp_Roll, TheStopScheduleGrowsByAThirdUntilItsLimit)
{
    // From 1: 30 ms while the value is below 300 000, then value / 10 000
    // ms; the value grows by a third, at least to 3.
    std::uint32_t v = 1;
    std::vector<std::uint32_t> values;
    int runs = 0;
    std::uint32_t lastInterval = 0;
    for (;;) {
        const SRandomLPStop s = RandomLPStopStep(v);
        ++runs;
        if (s.stop)
            break;
        EXPECT_EQ(s.intervalMs, std::max<std::uint32_t>(30, v / 10000)) << v;
        EXPECT_GE(s.intervalMs, lastInterval);
        lastInterval = s.intervalMs;
        values.push_back(s.next);
        v = s.next;
        ASSERT_LT(runs, 200);
    }
    EXPECT_EQ(std::vector<std::uint32_t>(values.begin(), values.begin() + 4), (std::vector<std::uint32_t> {3, 4, 5, 6}));
    EXPECT_GT(v, 8509999u) << "stops once the value exceeds 8 509 999";
    EXPECT_LE(lastInterval, 850u);
    EXPECT_FALSE(RandomLPStopStep(8509999).stop);
    EXPECT_EQ(RandomLPStopStep(8509999).intervalMs, 850u);
    EXPECT_TRUE(RandomLPStopStep(8510000).stop);
    EXPECT_EQ(RandomLPStopStep(299999).intervalMs, 30u);
    // An extra above the won amount shows 0, not a wrapped number.
    EXPECT_EQ(RandomLPShownAmount(1000, 250), 750u);
    EXPECT_EQ(RandomLPShownAmount(1000, 1001), 0u);
}

class randomlp_Dialog : public LobbySuite {
protected:
    void SetUp() override
    {
        LobbySuite::SetUp();
        RegisterRandomLPDialog();
    }
    void TearDown() override
    {
        RegisterDialogOpener("CRandomLPDialog", {});
        RegisterDialogOpener("CRandomLPDialogEx", {});
        LobbySuite::TearDown();
    }
    static CRandomLPDialog* Dialog() { return FindTopmost<CRandomLPDialog>(CPaneMan::PublishedRoot(), true); }
    static int Click(CPane* p, int child)
    {
        ZRef<CPaneID> id = CPaneID::Make({child});
        return p->OnChildBtnClicked(id.get(), 0);
    }
    // Runs the stop timer from its start until it stops the roll.
    static void RunToStop(CRandomLPDialog* d)
    {
        std::uint32_t v = 1;
        for (int i = 0; i < 200 && !d->Stopped(); ++i) {
            d->OnTimer(kRandomLPRollTimer, 0);
            const SRandomLPStop s = RandomLPStopStep(v);
            d->OnTimer(kRandomLPStopTimer, v);
            v = s.next;
        }
    }
};

TEST_F(randomlp_Dialog, OpeningRollsStopsOnTheWonAmountAndSends44Once)
{
    ASSERT_TRUE(OpenRegisteredDialog({"CRandomLPDialog", {7, 610500, 1500, 100, 200, 300, 400, 500, 600}, {}}));
    CRandomLPDialog* d = Dialog();
    ASSERT_NE(d, nullptr);
    ZRef<CRandomLPDialog> keep(d);
    EXPECT_EQ(ChildText(d, kRandomLPAmount), u"? LP");
    EXPECT_FALSE(d->GetChildByIndex(kRandomLPProgress)->IsVisible());
    EXPECT_EQ(Click(d, kRandomLPOpen), 1);
    EXPECT_FALSE(d->GetChildByIndex(kRandomLPOpen)->IsVisible());
    EXPECT_EQ(ChildText(d, kRandomLPProgress), u"아이템 획득중입니다.");
    EXPECT_EQ(d->Roll(), BuildRandomLPRoll({100, 200, 300, 400, 500, 600}, 1500));
    d->OnTimer(kRandomLPRollTimer, 0);
    EXPECT_EQ(ChildText(d, kRandomLPAmount), u"100 LP");
    d->OnTimer(kRandomLPRollTimer, 0);
    EXPECT_EQ(ChildText(d, kRandomLPAmount), u"1,500 LP");
    RunToStop(d);
    ASSERT_TRUE(d->Stopped());
    EXPECT_EQ(ChildText(d, kRandomLPAmount), u"1,500 LP");
    EXPECT_EQ(ChildText(d, kRandomLPCongrats), u"축하합니다!!");
    EXPECT_TRUE(d->GetChildByIndex(kRandomLPClose)->IsVisible());
    EXPECT_EQ(Sent(kRandomLPStopMessage), 1);
    EXPECT_TRUE(LastBody(kRandomLPStopMessage).empty());
    // A late run of the stop timer sends nothing more.
    d->OnTimer(kRandomLPStopTimer, 9000000);
    EXPECT_EQ(Sent(kRandomLPStopMessage), 1);
    EXPECT_EQ(Click(d, kRandomLPClose), 1);
    EXPECT_FALSE(d->IsVisible());
    EXPECT_TRUE(host.boxes.empty()) << "no event, no box";
}

TEST_F(randomlp_Dialog, TheRegionsEventTakesTheExtraOffTheResultAndNamesItOnClose)
{
    host.nation = kRandomLPEventNation;
    ASSERT_TRUE(OpenRegisteredDialog(
        {"CRandomLPDialogEx", {7, 610500, 1200, 100, 200, 1200, 400, 500, 600, 1, 200, 20}, {u"새해"}}));
    CRandomLPDialog* d = Dialog();
    ASSERT_NE(d, nullptr);
    ZRef<CRandomLPDialog> keep(d);
    Click(d, kRandomLPOpen);
    RunToStop(d);
    EXPECT_EQ(ChildText(d, kRandomLPAmount), u"1,000 LP") << "the won amount without the extra";
    Click(d, kRandomLPClose);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_NE(host.boxes[0].find(u"새해이벤트를 진행중입니다."), std::u16string::npos);
    EXPECT_NE(host.boxes[0].find(u"20%"), std::u16string::npos);
    EXPECT_NE(host.boxes[0].find(u"LP 200"), std::u16string::npos);
}

} // namespace
