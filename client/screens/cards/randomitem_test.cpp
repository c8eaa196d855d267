// The random item's reel: the next index (one candidate keeps it), the
// result index, the count left with free uses, and the dialog on its
// sample layout under a fake clock: the schedule Python works out, a
// product outside the candidates, continue.
#include "client/screens/cards/randomitem.h"

#include "client/core/app/sentrecorder_test_support.h"
#include "client/core/app/testsupport_test.h"
#include "client/core/framework/zutil.h"
#include "client/data/static/permanentdata.h"
#include "client/net/packet.h"
#include "client/screens/cards/cardopendialog.h"
#include "client/ui/common/dialog_test_support.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/panes/timerman.h"
#include "platform/testing/capture.h"

#include "client/ui/panes/screenservices.h"

#include <gtest/gtest.h>

namespace {

// Drives the random item dialogs on a clock that stands still until a test advances g_now, so
// timers land on known milliseconds. The fixture installs that clock, the candidate lists, a
// recording connection, the seam and a recording item bar. The seam reads the fixture's held, free
// and benefit when it is called, so a test can change them midway. Loops tick the timer manager
// and add one millisecond at a time; results are read from the dialogs' getters and texts, the
// sent packets, the boxes and the bar's calls.
int g_now = 0;
int FakeNow() { return g_now; }

TEST(cards_RandomItem, IndexesAndCounts)
{
    SeedRandom(11);
    EXPECT_EQ(NextReelIndex(0, 1), 0) << "one candidate: the index stays";
    EXPECT_EQ(NextReelIndex(0, 0), 0);
    for (int i = 0; i < 50; ++i) {
        const int next = NextReelIndex(i % 3, 3);
        EXPECT_NE(next, i % 3);
        EXPECT_GE(next, 0);
        EXPECT_LT(next, 3);
    }
    EXPECT_EQ(NextReelIndex(1, 2), 0) << "two candidates: the other one";
    EXPECT_EQ(ReelResultIndex({101, 102, 103}, 102), 1);
    EXPECT_EQ(ReelResultIndex({101, 102, 103}, 999), -1);
    // The held rows are sums: 4 held and 7 free uses give 11, while with nothing held the 7 free
    // uses give 7.
    struct Case {
        bool held;
        int count, free, shown;
    } const cases[] = {{false, 0, 7, 7}, {true, 4, 7, 11}, {true, 4, 0, 4}, {false, 0, 0, 0}};
    for (Case const& c : cases) EXPECT_EQ(RandomItemRemaining(c.held, c.count, c.free), c.shown) << c.count << c.free;
}

class cards_RandomItemDlg : public GraphSuite {
protected:
    void SetUp() override
    {
        // g_now outlives a test, so it goes back to the same start before the timer manager is
        // created.
        g_now = 1000;
        CTimerMan::SetClock(&FakeNow);
        region = std::make_unique<TextTestRegion>("korea", SampleLayoutFiles(false));
        pm = CPaneMan::GetInstance();
        ASSERT_TRUE(pm->CreateRoot());
        CTimerMan::GetInstance();
        SPermanentDataSetup setup;
        setup.loadThreads = 1;
        data = std::make_unique<COBPermanentData>(std::move(setup));
        // 51200 offers three products and 51210 a single one; 51290, opened further down, gets no
        // entry.
        ZArray<SAcquireItem> three, one;
        for (std::int32_t p : {51201, 51202, 51203}) three.Add(SAcquireItem {p, 1});
        one.Add(SAcquireItem {51211, 1});
        data->m_randomItems.SetAt(51200, three);
        data->m_randomItems.SetAt(51210, one);
        SetClientConnectionForTesting(&sent);
        SRandomItemSeam seam;
        seam.held = [this](std::uint32_t) { return held; };
        seam.freeUses = [this](std::uint32_t) { return free; };
        // The last digit of the id ends the name, so 51202 reads 상품2 and a wrong product shows in
        // the caption.
        seam.name = [](std::uint32_t product) { return u"상품" + std::u16string(1, char16_t(u'0' + product % 10)); };
        seam.icon = [](std::uint32_t) { return std::u16string(); };
        // A held entry's product by its item code, apart from the product
        // that follows the code.
        seam.itemName = [](std::uint32_t item) { return u"보유" + std::u16string(1, char16_t(u'0' + item % 10)); };
        seam.box = [this](std::u16string const& text) { boxes.push_back(text); };
        seam.freeBenefit = [this](std::uint32_t) { return benefit; };
        seam.period = [](std::uint32_t) { return std::u16string(u"4개"); };
        SetRandomItemSeam(seam);
        SetScreenServices(&bar);
        SeedRandom(7);
    }
    void TearDown() override
    {
        // The seam's lambdas, bar and sent belong to this fixture, so the global pointers to them
        // must go before it is destroyed. The pane singletons are then deleted before the data and
        // the region, the reverse of SetUp.
        SetRandomItemSeam({});
        SetScreenServices(nullptr);
        SetClientConnectionForTesting(nullptr);
        DeletePaneSingletons();
        data.reset();
        CTimerMan::SetClock(nullptr);
        region.reset();
    }
    // Ticks once per millisecond, the starting one included, and returns the time passed when the
    // result first shows, or -1 when boundMs goes by without it. On success g_now is not advanced
    // again, so the clock stays at the moment of the result.
    int RunUntil(CRandomItemDlg& d, int boundMs)
    {
        const int start = g_now;
        for (; g_now - start <= boundMs; ++g_now) {
            CTimerMan::GetInstance()->Tick();
            if (d.Shown())
                return g_now - start;
        }
        return -1;
    }

    std::unique_ptr<TextTestRegion> region;
    std::unique_ptr<COBPermanentData> data;
    CPaneMan* pm = nullptr;
    CSentRecorder sent;
    int held = 4, free = 0;
    bool benefit = false;
    std::vector<std::u16string> boxes;
    // The main bar's item list: what the dialogs asked of it, in order.
    struct CBar : IScreenServices {
        std::vector<std::string> calls;
        void RefillMainBarItems() override { calls.push_back("refill"); }
        void ClearMainBarItemRefresh() override { calls.push_back("off"); }
        void SetMainBarItemRefresh() override { calls.push_back("on"); }
    } bar;
};

// What Python works out for the roll rule from value 1 (interval
// max(30, v // 10000), steps while it is at most 850, v = max(3, v * 4 // 3)).
TEST_F(cards_RandomItemDlg, TheReelKeepsThePythonScheduleAndStopsOnTheProduct)
{
    int status = -1;
    // The lower bound of 3 gets the value moving: 1 * 4 // 3 is 1 again, while 3 goes on to 4, 5,
    // 6, 8. The loop breaks before it counts the interval above 850, so t sums just the steps
    // taken: at 8690869 the interval is 869 and is not added.
    const std::string out = CommandOutput(
        "python3 -c \"\nv=1; n=0; t=0; last=0\nwhile True:\n  i=max(30, v//10000)\n  if i > 850: break\n"
        "  n+=1; t+=i; last=v; v=max(3, v*4//3)\nprint(n, t + max(30, v//10000) * 0, v, max(30, v//10000))\"",
        &status);
    if (status != 0)
        GTEST_SKIP() << "python3 is not available";
    int steps = 0, ms = 0;
    unsigned long long stopValue = 0;
    int stopInterval = 0;
    ASSERT_EQ(std::sscanf(out.c_str(), "%d %d %llu %d", &steps, &ms, &stopValue, &stopInterval), 4) << out;
    EXPECT_EQ(steps, 54);
    EXPECT_EQ(stopValue, 8690869u);
    EXPECT_EQ(stopInterval, 869);
    ZRef<CRandomItemDlg> d = new CRandomItemDlg();
    ASSERT_TRUE(d->Open(51200, 51202));
    // An exact match is possible because no tick comes between Open and this loop, and the clock
    // moves by one.
    EXPECT_EQ(RunUntil(*d, 10000), ms);
    EXPECT_EQ(d->Steps(), steps);
    EXPECT_EQ(d->Index(), 1);
    EXPECT_EQ(d->ShownProduct(), 51202u);
    EXPECT_EQ(d->GetChild<CTxtCtrl>(CRandomItemDlg::kCaption)->GetText(), u"상품2 획득");
    // Without the free-use benefit the held entry's period text.
    EXPECT_EQ(d->GetChild<CTxtCtrl>(CRandomItemDlg::kRemaining)->GetText(), u"남은 보유0 : 4개");
    EXPECT_EQ(d->GetChild<CTxtCtrl>(CRandomItemDlg::kHint)->GetText().find(u"남은 보유0 아이템을"), 0u)
        << "the held entry's product";
    EXPECT_EQ(bar.calls, (std::vector<std::string> {"refill", "on"})) << "the result rebuilds the bar's list";
    // Continue with items left: closes and sends 89 {7, code, 1, 0}, the
    // bar's refresh off until the next result.
    ZRef<CPaneID> id = CPaneID::Make({CRandomItemDlg::kContinue});
    d->OnChildBtnClicked(id.get(), 0);
    EXPECT_EQ(bar.calls.back(), "off");
    ASSERT_EQ(sent.sent.size(), 1u);
    EXPECT_EQ(sent.sent[0].id, kRandomItemUse);
    // 51200 is 0xC800, sent low byte first as 00 c8 00 00; the count takes four bytes, the closing
    // 0 one.
    EXPECT_EQ(sent.sent[0].fields, (std::vector<std::uint8_t> {7, 0x00, 0xc8, 0, 0, 1, 0, 0, 0, 0}));
}

TEST_F(cards_RandomItemDlg, OneCandidateAProductOutsideAndNoneLeft)
{
    ZRef<CRandomItemDlg> one = new CRandomItemDlg();
    // With one candidate the index cannot change, so the end has to come from the schedule and not
    // from the index.
    ASSERT_TRUE(one->Open(51210, 51211));
    EXPECT_GT(RunUntil(*one, 10000), 0) << "one candidate: the reel still ends";
    EXPECT_EQ(one->Index(), 0);
    one->Close();
    ZRef<CRandomItemDlg> outside = new CRandomItemDlg();
    ASSERT_TRUE(outside->Open(51200, 51299));
    EXPECT_GT(RunUntil(*outside, 10000), 0);
    EXPECT_EQ(outside->Index(), -1) << "never indexed with -1";
    EXPECT_EQ(outside->ShownProduct(), 51299u) << "the won product's own icon";
    EXPECT_EQ(outside->GetChild<CTxtCtrl>(CRandomItemDlg::kCaption)->GetText(), u"상품9 획득");
    // Free uses alone do not continue.
    held = -1;
    free = 3;
    ZRef<CPaneID> id = CPaneID::Make({CRandomItemDlg::kContinue});
    outside->OnChildBtnClicked(id.get(), 0);
    EXPECT_TRUE(sent.sent.empty());
    // The box names the product after the code, 51201, so the name ends in 1; the held entry's
    // would end in 0.
    EXPECT_EQ(boxes, std::vector<std::u16string> {u"남아있는  <font color='blue'>상품1</font> 아이템이 없습니다."});
    // With the benefit the count adds today's free uses.
    held = 4;
    benefit = true;
    ZRef<CRandomItemDlg> counted = new CRandomItemDlg();
    ASSERT_TRUE(counted->Open(51200, 51201));
    EXPECT_GT(RunUntil(*counted, 10000), 0);
    // free is still 3 from the step above, so 4 held and 3 free uses read as 7.
    EXPECT_EQ(counted->GetChild<CTxtCtrl>(CRandomItemDlg::kRemaining)->GetText(), u"남은 보유0 : 7 장");
    EXPECT_EQ(counted->GetChild<CTxtCtrl>(CRandomItemDlg::kHint)->GetText().find(u"남은 상품1 아이템을"), 0u)
        << "with the benefit the hint names the product after the code";
    counted->Close();
    // No candidates: closed at once.
    ZRef<CRandomItemDlg> none = new CRandomItemDlg();
    EXPECT_FALSE(none->Open(51290, 1));
}

} // namespace

namespace {

// The count is written as given and not taken from ids, so a test can announce ten products and
// list two.
std::vector<std::uint8_t> Reply107(std::uint8_t result, std::uint32_t code, std::uint32_t count,
                                   std::vector<std::uint32_t> const& ids)
{
    std::vector<std::uint8_t> b {result, 1};
    auto u32 = [&b](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    u32(code);
    u32(count);
    for (std::uint32_t id : ids) u32(id);
    return b;
}

// Reads the type off before the call, so OnPacket gets the packet positioned at the result byte.
// OnPacket's return value is passed on: the tests expect 1 for result 1 and 0 for result 0.
int Deliver107(CPane& pane, std::vector<std::uint8_t> const& body)
{
    CSendPacket p;
    p.Init(-1);
    p.WriteU16(kRandomItemResult);
    p.WriteBytes(body.data(), static_cast<std::uint32_t>(body.size()));
    CInPacket in(p);
    const int type = in.ReadU16();
    return pane.OnPacket(type, in);
}

} // namespace

TEST_F(cards_RandomItemDlg, SeveralAtOnceOnTheirSchedule)
{
    held = 12;
    ZRef<CRandomItemMultiDlg> d = new CRandomItemMultiDlg(51200, 3);
    ASSERT_TRUE(d->Create());
    // Set for the three asked at construction; m_fillMs is const, so a later batch of another size
    // keeps it.
    EXPECT_EQ(d->FillMs(), 4000);
    // 201 ticks cover 0 to 200 ms inclusive; with 200 the clock would stop at 199, before the
    // request is due.
    for (int i = 0; i < 201; ++i, ++g_now) CTimerMan::GetInstance()->Tick();
    ASSERT_EQ(sent.sent.size(), 1u) << "the request 200 ms after the start";
    EXPECT_EQ(sent.sent[0].fields, (std::vector<std::uint8_t> {7, 0x00, 0xc8, 0, 0, 3, 0, 0, 0, 1}));
    EXPECT_EQ(Deliver107(*d, Reply107(1, 51200, 3, {51201, 51202, 51203})), 1);
    std::vector<int> appeared;
    int finished = -1;
    for (int ms = 0; ms < 5000 && finished < 0; ++ms, ++g_now) {
        const int before = d->Shown();
        CTimerMan::GetInstance()->Tick();
        if (d->Shown() != before)
            appeared.push_back(ms);
        if (d->Finished())
            finished = ms;
    }
    EXPECT_EQ(appeared, (std::vector<int> {0, 1000, 2000}));
    EXPECT_EQ(finished, 2300) << "300 ms after the third, before the 4000 ms fill";
    // The next count is what is held, capped at kRandomItemMost: 12 becomes 10.
    EXPECT_EQ(d->Count(), 10) << "12 left: the next batch is ten";
    EXPECT_EQ(bar.calls, (std::vector<std::string> {"off", "refill", "on"})) << "off while asked, back at the finish";
    EXPECT_EQ(d->GetChild<CTxtCtrl>(CRandomItemMultiDlg::kRemaining)->GetText(), u"남은 보유0\n : 12개");
    // A reply with fewer ids than asked stops at those.
    held = 1;
    // Taken before the second batch finishes, because that finish moves the button.
    const int closeLeft = d->GetChildByIndex(CRandomItemMultiDlg::kCloseButton)->GetRect().left;
    EXPECT_EQ(Deliver107(*d, Reply107(1, 51200, 10, {51201, 51202})), 1);
    // The first batch left Finished() true, so this loop ticks only if the new reply has cleared
    // it. Shown() and the list then count this batch alone: 2, not 3 + 2.
    for (int ms = 0; ms < 12000 && !d->Finished(); ++ms, ++g_now) CTimerMan::GetInstance()->Tick();
    EXPECT_TRUE(d->Finished());
    EXPECT_EQ(d->Shown(), 2);
    EXPECT_EQ(d->List()->ItemCount(), 2);
    EXPECT_EQ(d->GetChildByIndex(CRandomItemMultiDlg::kCloseButton)->GetRect().left, closeLeft - 55) << "one left";
    // The held entry gone: the catalogue's name and 0.
    held = -1;
    // A reply with result 0 and no ids still has to finish the dialog, and the text shows 0 rather
    // than the seam's -1.
    EXPECT_EQ(Deliver107(*d, Reply107(0, 51200, 0, {})), 0);
    for (int ms = 0; ms < 400 && !d->Finished(); ++ms, ++g_now) CTimerMan::GetInstance()->Tick();
    EXPECT_EQ(d->GetChild<CTxtCtrl>(CRandomItemMultiDlg::kRemaining)->GetText(), u"남은 보유0\n : 0개");
}
