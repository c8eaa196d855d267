// The time-based reward bar on the lobby's main pane with the fake clock:
// the differences of SYSTEMTIME records against Python's datetime, claims
// and information requests, the flashing reset gauge, the reset-hour poll,
// the hidden bar, invalid dates; the select popup's choices.
#include "client/screens/lobby/home/lobbyscreens.h"
#include "client/screens/quests/timebasedbar.h"

#include "client/core/app/mainqueue.h"
#include "client/core/app/servertime.h"
#include "client/core/app/services.h"
#include "client/data/managers/shop.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/screens/quests/questdata.h"
#include "client/core/app/timeutil.h"
#include "client/ui/controls/prgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "platform/testing/tempname.h"
#include "tools/testserver/core/pushmessages.h"
#include "tools/testserver/lobby/timebasedroad.h"

#include <cstdlib>
#include <fstream>

namespace {

// Puts a reward manager with a known table behind the real bar and steps it second by second.
// Tests set the manager's stage, chosen time and dates relative to the fake server time, fire the
// bar's timer by hand, then read panes and the messages sent. Popups are inspected from a callback
// inside their modal loop, since the call that opens them returns only after they close. The date
// arithmetic is checked against Python, and the last test passes the manager's messages through
// the test server's answers and back.
SYSTEMTIME At(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    SYSTEMTIME t {};
    t.wYear = static_cast<WORD>(y);
    t.wMonth = static_cast<WORD>(mo);
    t.wDay = static_cast<WORD>(d);
    t.wHour = static_cast<WORD>(h);
    t.wMinute = static_cast<WORD>(mi);
    t.wSecond = static_cast<WORD>(s);
    t.wMilliseconds = static_cast<WORD>(ms);
    return t;
}

// Writes eight 16-bit values in the field order of SYSTEMTIME, where the day of the week comes
// before the day. At leaves that field 0.
void PutTime(CSendPacket& p, SYSTEMTIME const& t)
{
    for (WORD w : {t.wYear, t.wMonth, t.wDayOfWeek, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds})
        p.WriteU16(w);
}

class timebasedbar_Bar : public LobbySuite {
protected:
    void SetUp() override
    {
        LobbySuite::SetUp();
        // The main pane's bar comes through the program's hooks.
        InstallModeHooks();
        LastServerTimeStamp() = At(2026, 12, 19, 12, 0, 0);
        // Has to exist before main->Init below, because the bar asks the manager for its state as
        // soon as it is set up.
        mgr = std::make_unique<CTimeBasedRewardClientMgr>();
        // The table: stage s choice c gives item 45100 + 3s + c, (c + 1) x 10
        // pieces; 10, 30 and 60 minutes; a window over the year.
        CSendPacket table(337);
        // Twelve pairs are four stages of three choices. Entry 4 is stage 1 choice 1: item 45104,
        // (4 % 3 + 1) * 10 = 20 pieces.
        for (int i = 0; i < 12; ++i) {
            table.WriteU32(45100 + static_cast<std::uint32_t>(i));
            table.WriteU32(static_cast<std::uint32_t>((i % 3 + 1) * 10));
        }
        for (std::uint32_t m : {10u, 30u, 60u})
            table.WriteU32(m);
        PutTime(table, At(2026, 1, 1, 0, 0, 0));
        PutTime(table, At(2026, 12, 31, 23, 59, 59));
        CInPacket in = Incoming(table);
        mgr->ReadTable(in);
        // Set before main->Init, since the bar reads the feature once at its initial update to
        // decide about its timers.
        host.features[kTimeBasedFeature] = 1;
        host.rewardRunning = true;
        // Only 45101, stage 0 choice 1, is known to the shop; the other table items serve as
        // unknown ones.
        OBItemInfo item;
        item.key = 45101;
        item.name = ZXStringW(u"보상 상자");
        item.iconName = ZXStringW(u"box45101");
        CShop::GetInstance()->AddItemInfo(item);
        ASSERT_NE(main->Init(), nullptr);
    }
    void TearDown() override
    {
        mgr.reset();
        LastServerTimeStamp() = SYSTEMTIME {};
        // The deferred queue and the server time stamp outlive the fixture, so a popup left queued
        // here would reach the next test.
        GetDeferredMessageQueue().entries.clear();
        LobbySuite::TearDown();
    }
    PTimebasedMainBar* Bar()
    {
        auto* bar = main->GetChild<PTimebasedMainBar>(kMainTimeReward);
        EXPECT_NE(bar, nullptr);
        return bar;
    }
    // Playing: step, minutes chosen, the reward and the reset this many
    // seconds from the server time.
    void Playing(int step, int chosen, int rewardIn, int resetIn)
    {
        // The step is the number of rewards already received, so step 1 shows as stage 2. A chosen
        // value of 0 means that nothing is chosen.
        mgr->received = static_cast<std::uint8_t>(step);
        mgr->chosenSlot = static_cast<std::uint8_t>(chosen);
        // Index 0 is the reward date and index 2 the reset date, the two that the tick reads.
        // Negative shifts put them in the past.
        mgr->times[0] = host.server;
        ShiftSystemTime(mgr->times[0], rewardIn);
        mgr->times[2] = host.server;
        ShiftSystemTime(mgr->times[2], resetIn);
    }
    // Calls the timer handler directly. The fake server time does not move with this clock, so a
    // reset set to 179 seconds still reads 179 afterwards.
    void Second()
    {
        clock.Advance(1000);
        Bar()->OnTimer(kTimeBasedTimer, 0);
    }
    std::u16string TextOf(int child) { return Bar()->GetChild<CTxtCtrl>(child)->GetText(); }
    bool Shown(int child) { return Bar()->GetChildByIndex(child)->IsVisible(); }

    std::unique_ptr<CTimeBasedRewardClientMgr> mgr;
};

TEST_F(timebasedbar_Bar, DifferencesMatchPythonAcrossMonthAndYearEnds)
{
    // The pairs cross a year end (65 seconds), a short February (3600) and a leap one (172800),
    // and run backwards (-5). With milliseconds, -1500 ms gives -1 and 1999 ms gives 1. The last
    // pair passes February 2100, which has 28 days.
    struct Case {
        SYSTEMTIME a, b;
    } const cases[] = {
        {At(2027, 1, 1, 0, 0, 5), At(2026, 12, 31, 23, 59, 0)},
        {At(2026, 3, 1, 0, 0, 0), At(2026, 2, 28, 23, 0, 0)},
        {At(2024, 3, 1, 0, 0, 0), At(2024, 2, 28, 0, 0, 0)},
        {At(2026, 12, 19, 12, 0, 0), At(2026, 12, 19, 12, 0, 5)},
        {At(2026, 12, 19, 12, 0, 0, 0), At(2026, 12, 19, 12, 0, 1, 500)},
        {At(2026, 5, 1, 0, 0, 0, 999), At(2026, 4, 30, 23, 59, 59, 0)},
        {At(2100, 3, 1, 5, 0, 0), At(2099, 12, 31, 17, 4, 0)},
    };
    const std::filesystem::path out = UniqueTempPath("timebaseddiff", ".txt");
    // The newline is needed because Python does not accept a for statement after a semicolon. The
    // int() in the print truncates as the C++ division does; // would round -1.5 down to -2.
    std::string script = "python3 -c \"import datetime as d\nfor a,b in [";
    // Python's last argument is in microseconds, hence the factor of 1000.
    const auto py = [](SYSTEMTIME const& t) {
        return "d.datetime(" + std::to_string(t.wYear) + "," + std::to_string(t.wMonth) + "," + std::to_string(t.wDay) +
               "," + std::to_string(t.wHour) + "," + std::to_string(t.wMinute) + "," + std::to_string(t.wSecond) +
               "," + std::to_string(t.wMilliseconds * 1000) + ")";
    };
    for (Case const& c : cases)
        script += "(" + py(c.a) + "," + py(c.b) + "),";
    // Truncated toward zero, as the file-time difference divided by 10^7.
    script += "]: print(int((a-b)/d.timedelta(microseconds=1)/1000000))\" > " + out.string();
    ASSERT_EQ(std::system(script.c_str()), 0);
    std::ifstream f(out);
    // The output has one line per pair in the same order, so reading and comparing run side by
    // side.
    for (Case const& c : cases) {
        long long expected = 0;
        ASSERT_TRUE(f >> expected);
        EXPECT_EQ(SecondsBetweenSystemTimes(c.a, c.b), expected) << c.a.wYear << "-" << c.a.wMonth;
    }
    std::filesystem::remove(out);
}

TEST_F(timebasedbar_Bar, WithoutAChosenTimeOnlyTheButtonShowsAndNothingIsClaimed)
{
    // The reward date is already 5 seconds past, so the missing choice is all that holds back a
    // claim.
    Playing(0, 0, -5, 600);
    main->UpdateAll();
    Second();
    EXPECT_TRUE(Shown(PTimebasedMainBar::kChooseButton));
    EXPECT_TRUE(Shown(PTimebasedMainBar::kIdleImage));
    EXPECT_FALSE(Shown(PTimebasedMainBar::kMinutes));
    EXPECT_FALSE(Shown(PTimebasedMainBar::kRewardGauge));
    EXPECT_EQ(TextOf(PTimebasedMainBar::kStage), u"1");
    EXPECT_EQ(Sent(CTimeBasedRewardClientMgr::kRequestId), 0);
    // Once a time is chosen the gauge that was hidden shows again.
    Playing(0, 1, 1500, 600);
    Second();
    EXPECT_TRUE(Shown(PTimebasedMainBar::kRewardGauge));
    // 600 seconds are above the flashing limit, so the tick brings up the plain reset gauge.
    EXPECT_TRUE(Shown(PTimebasedMainBar::kResetGauge));
    EXPECT_FALSE(Shown(PTimebasedMainBar::kChooseButton));
}

TEST_F(timebasedbar_Bar, ARewardFiveSecondsPastIsClaimedAtZero)
{
    // The difference is -5, and digits, gauge and LastTick all have to show the clamped 0.
    Playing(1, 2, -5, 600);
    Second();
    EXPECT_EQ(TextOf(PTimebasedMainBar::kMinutes), u"00");
    EXPECT_EQ(TextOf(PTimebasedMainBar::kSeconds), u"00");
    EXPECT_EQ(Bar()->LastTick().rewardLeft, 0);
    EXPECT_EQ(Bar()->GetChild<CPrgCtrl>(PTimebasedMainBar::kRewardGauge)->GetPos(), 0);
    EXPECT_EQ(TextOf(PTimebasedMainBar::kStage), u"2");
    ASSERT_EQ(Sent(CTimeBasedRewardClientMgr::kRequestId), 1);
    // A claim is the single byte 3; a state request is the single byte 1.
    EXPECT_EQ(LastBody(CTimeBasedRewardClientMgr::kRequestId), (std::vector<std::uint8_t> {3}));
    // The date is still past on this tick, so the bar asks again; the count stays at 1 because the
    // manager holds the second claim back.
    Second();
    EXPECT_EQ(Sent(CTimeBasedRewardClientMgr::kRequestId), 1) << "one claim awaits its answer";
    EXPECT_TRUE(Shown(PTimebasedMainBar::kMinutes));
    EXPECT_FALSE(Shown(PTimebasedMainBar::kChooseButton));
}

TEST_F(timebasedbar_Bar, TheResetGaugeFlashesBelowThreeMinutes)
{
    struct Case {
        int resetIn;
        bool flashing;
    } const cases[] = {{179, true}, {180, false}, {0, true}, {900, false}};
    for (Case const& c : cases) {
        Playing(0, 1, 1500, c.resetIn);
        Second();
        EXPECT_EQ(Shown(PTimebasedMainBar::kResetFlashGauge), c.flashing) << c.resetIn;
        EXPECT_EQ(Shown(PTimebasedMainBar::kResetGauge), !c.flashing) << c.resetIn;
        auto* shown = Bar()->GetChild<CPrgCtrl>(c.flashing ? PTimebasedMainBar::kResetFlashGauge
                                                           : PTimebasedMainBar::kResetGauge);
        EXPECT_EQ(shown->GetPos(), c.resetIn);
    }
    // These texts come from the last case of the table: 1500 seconds are 25:00 and 900 seconds are
    // 15:00.
    EXPECT_EQ(TextOf(PTimebasedMainBar::kMinutes), u"25");
    EXPECT_EQ(Bar()->GetChildByIndex(PTimebasedMainBar::kStatusImage)->GetTooltipText(),
              u"오늘의 도전 단계 : 1\n보상까지 남은 시간 - 25:00\n리셋까지 남은 시간 - 15:00");
    // One second past is enough to ask for the state, and with the reward still 1500 seconds off
    // no claim goes first.
    Playing(0, 1, 1500, -1);
    Second();
    EXPECT_EQ(LastBody(CTimeBasedRewardClientMgr::kRequestId), (std::vector<std::uint8_t> {1}))
        << "a run-out reset timer asks for the state";
}

TEST_F(timebasedbar_Bar, TheResetHourPollAsksInTheFirstFiveMinutesAfterThirtySeconds)
{
    struct Case {
        SYSTEMTIME now;
        DWORD since;
        bool poll;
    } const cases[] = {
        {At(2026, 12, 19, 17, 4, 59), 31000, true}, {At(2026, 12, 19, 17, 5, 0), 31000, false},
        {At(2026, 12, 19, 5, 0, 0), 31000, true},   {At(2026, 12, 19, 5, 3, 0), 30000, false},
        {At(2026, 12, 19, 16, 4, 0), 31000, false}, {At(2026, 12, 19, 6, 0, 0), 99000, false},
    };
    for (Case const& c : cases)
        EXPECT_EQ(IsResetHourPoll(c.now, 100000 + c.since, 100000), c.poll) << c.now.wHour << ":" << c.now.wMinute;
    host.server = At(2026, 12, 19, 17, 4, 0);
    // No play time is chosen, so the one message expected can only come from the poll and not from
    // the countdown.
    Playing(0, 0, 0, 0);
    PTimebasedMainBar* bar = Bar();
    // The bar took its poll time at construction, so the fake clock has to move more than 30000 ms
    // before the first request.
    host.ms += 31000;
    bar->OnTimer(kTimeBasedTimer, 0);
    EXPECT_EQ(Sent(CTimeBasedRewardClientMgr::kRequestId), 1);
    host.server = At(2026, 12, 19, 17, 5, 0);
    // Enough time has passed again, which leaves the minute as the only reason for not asking.
    host.ms += 31000;
    bar->OnTimer(kTimeBasedTimer, 0);
    EXPECT_EQ(Sent(CTimeBasedRewardClientMgr::kRequestId), 1) << "17:05 is past the window";
}

TEST_F(timebasedbar_Bar, StepFourHidesTheBarAndInvalidDatesStartNoClaim)
{
    // Four received rewards are the day's maximum. The bar is shown by hand first, so that the
    // hidden state can only come from OnUpdate.
    Playing(4, 1, -5, 600);
    Bar()->Show(1, 0);
    Bar()->OnUpdate();
    EXPECT_FALSE(Bar()->IsVisible());
    // The reward date is 5 seconds past here too, yet a finished day sends no claim.
    Second();
    EXPECT_EQ(Sent(CTimeBasedRewardClientMgr::kRequestId), 0);
    // Month 13, day 0 and 30 February: the month bound, the lower day bound and the length of the
    // month.
    for (SYSTEMTIME bad : {At(2026, 13, 1, 0, 0, 0), At(2026, 12, 0, 0, 0, 0), At(2026, 2, 30, 0, 0, 0)}) {
        Playing(0, 1, -5, 600);
        mgr->times[0] = bad;
        Second();
        EXPECT_FALSE(Bar()->LastTick().counting) << bad.wMonth << "/" << bad.wDay;
    }
    EXPECT_EQ(Sent(CTimeBasedRewardClientMgr::kRequestId), 0);
    EXPECT_FALSE(IsValidSystemTime(At(2023, 2, 29, 0, 0, 0)));
    EXPECT_TRUE(IsValidSystemTime(At(2024, 2, 29, 23, 59, 59, 999)));
}

TEST_F(timebasedbar_Bar, TheBarsButtonQueuesTheSelectPopupWhichSendsTheChoice)
{
    Playing(1, 0, 0, 0);
    ZRef<CPaneID> id = CPaneID::Make({PTimebasedMainBar::kChooseButton});
    EXPECT_EQ(Bar()->OnChildBtnClicked(id.get(), 0), 1);
    // The click only queues the popup, so at this point it has not been built.
    ASSERT_EQ(GetDeferredMessageQueue().entries.size(), 1u);
    // Filled inside the callback and compared after it, because the popup is gone once the queue
    // has run.
    std::u16string question, stage, choice, count, image;
    // Registered before the queue runs: DoModal blocks, and this callback is what reads the popup
    // and picks a choice, which closes it.
    loop.Then([&] {
        auto* popup = dynamic_cast<PTimeBasedSelectPopup*>(questdata::TopPane());
        ASSERT_NE(popup, nullptr);
        question = popup->GetChild<CTxtCtrl>(PTimeBasedSelectPopup::kQuestion)->GetText();
        stage = popup->GetChild<CTxtCtrl>(PTimeBasedSelectPopup::kStage)->GetText();
        choice = popup->GetChild<CRawBtnCtrl>(PTimeBasedSelectPopup::kFirstChoice + 1)->GetText();
        count = popup->GetChild<CTxtCtrl>(PTimeBasedSelectPopup::kFirstCount + 1)->GetText();
        image = popup->GetChildByIndex(PTimeBasedSelectPopup::kFirstItemImage + 1)->GetLastImagePath();
        // Child 11 is the second choice, so slot 1 is what gets sent.
        ZRef<CPaneID> pick = CPaneID::Make({PTimeBasedSelectPopup::kFirstChoice + 1});
        popup->OnChildBtnClicked(pick.get(), 0);
    });
    GetDeferredMessageQueue().enabled = true;
    RunDeferredMessages(GetDeferredMessageQueue());
    EXPECT_EQ(question, u"다음 단계에 도전하시겠습니까?");
    // The expected text is free of the font markup that the format string carries.
    EXPECT_EQ(stage, u"오늘의 현재 단계 : 2");
    EXPECT_EQ(choice, u"30분");
    // Stage 1 choice 1: item 45104 the shop does not know; stage 0 choice 1
    // is the known one.
    EXPECT_EQ(count, u"");
    EXPECT_EQ(image, u"");
    // A choice is the byte 2 followed by the slot.
    EXPECT_EQ(LastBody(CTimeBasedRewardClientMgr::kRequestId), (std::vector<std::uint8_t> {2, 1}));
}

TEST_F(timebasedbar_Bar, TheRewardPopupShowsAKnownItem)
{
    std::u16string count, image;
    // Has to be registered before ShowRewardPopup, which does not return until the close button
    // here is handled.
    loop.Then([&] {
        auto* popup = dynamic_cast<PTimeBasedRewardPopup*>(questdata::TopPane());
        ASSERT_NE(popup, nullptr);
        count = popup->GetChild<CTxtCtrl>(PTimeBasedRewardPopup::kCount)->GetText();
        image = popup->GetChildByIndex(PTimeBasedRewardPopup::kItemImage)->GetLastImagePath();
        ZRef<CPaneID> close = CPaneID::Make({PTimeBasedRewardPopup::kClose});
        popup->OnChildBtnClicked(close.get(), 0);
    });
    CLobbyTimeBasedRewardUi ui;
    ui.ShowRewardPopup(45101, 20);
    EXPECT_EQ(count, u"20개");
    EXPECT_EQ(image, u"item\\box45101.tga");
}

// The test server's road answers the manager's own requests: the table and
// state with the lobby entry, the chosen play time's short stage, and the
// claim's reward with the next stage.
TEST_F(timebasedbar_Bar, TheServersRoadTakesTheChoiceAndPaysTheClaimedReward)
{
    // Stands in for the lobby's popups and only records the calls, so no modal loop is entered in
    // this test.
    struct Recording : ITimeBasedRewardUi {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> popups;
        int refreshed = 0;
        void ShowRewardPopup(std::uint32_t item, std::uint32_t count) override { popups.emplace_back(item, count); }
        void RefreshRewardBar() override { ++refreshed; }
    } ui;
    SetTimeBasedRewardUi(&ui);
    // The state records are read with switch 39 on.
    struct Services : CClientServices {
        int GetFeature(int feature) override { return feature == kTimeBasedFeature ? 1 : 0; }
    } services;
    SetClientServices(&services);
    // The third value is the day of the week, so this is 19 December 2026, 12:00, the time that
    // the due dates below are measured from.
    ob2test::SetServerClock({2026, 12, 6, 19, 12, 0, 0, 0});
    ob2test::Responder road = ob2test::WithTimeBasedRewardRoad(nullptr, 4);
    EXPECT_FALSE(ob2test::WithTimeBasedRewardRoad(nullptr, 0)) << "switch 39 is off in nation 0";
    std::vector<std::string> log;
    // Gives one client message to the road, feeds the answers to the manager as if they had
    // arrived, and returns how many there were, so 0 means no reply.
    auto ask = [&](WORD id, std::vector<std::uint8_t> fields) {
        ob2test::InMessage m;
        m.id = id;
        m.fields = std::move(fields);
        int answered = 0;
        for (ob2test::Answer const& a : road(m, [&](std::string const& line) { log.push_back(line); })) {
            ob2test::Bytes const& payload = a.message.payload;
            // The first two payload bytes are the message id, low byte first; the copy below
            // starts at index 2 because the new packet gets its id from the constructor.
            EXPECT_EQ(payload[0] | payload[1] << 8, CTimeBasedRewardClientMgr::kReplyId);
            CSendPacket p(CTimeBasedRewardClientMgr::kReplyId);
            for (std::size_t i = 2; i < payload.size(); ++i)
                p.WriteU8(payload[i]);
            CInPacket in = Incoming(p);
            mgr->OnPacket(in);
            ++answered;
        }
        return answered;
    };
    EXPECT_EQ(ask(5, {}), 2);
    EXPECT_TRUE(mgr->IsInWindow());
    // The road's play times are 1 and 3 minutes at the two ends, far shorter than the 10 and 60 of
    // the fixture's table, which this one replaces.
    EXPECT_EQ(mgr->GetTableValue(0), 1u);
    EXPECT_EQ(mgr->GetTableValue(2), 3u);
    std::uint32_t item = 0, count = 0;
    // Stage 3 choice 2 is the last of the twelve entries, so it shows that the whole table was
    // read.
    ASSERT_TRUE(mgr->GetReward(3, 2, item, count));
    EXPECT_EQ(std::pair(item, count), std::pair(803u, 4u));
    EXPECT_EQ(mgr->chosenSlot, 0);

    mgr->ChooseSlot(Bar(), 1);
    // The bytes the manager really sent are passed on, so client and road have to agree on the
    // layout of a choice.
    EXPECT_EQ(ask(282, LastBody(CTimeBasedRewardClientMgr::kRequestId)), 1);
    // Slot 1 went out, but chosenSlot now holds 2: it stores the play time in minutes, not the
    // index of the choice.
    EXPECT_EQ(mgr->chosenSlot, 2);
    EXPECT_EQ(mgr->GetConfirmedSlot(), 2);
    EXPECT_EQ(SecondsBetweenSystemTimes(mgr->times[0], At(2026, 12, 19, 12, 0, 0)), ob2test::kTimeBasedDueSeconds);
    EXPECT_EQ(SecondsBetweenSystemTimes(mgr->times[2], At(2026, 12, 19, 12, 0, 0)), ob2test::kTimeBasedResetSeconds);

    mgr->RequestReward(Bar());
    EXPECT_EQ(LastBody(CTimeBasedRewardClientMgr::kRequestId), (std::vector<std::uint8_t> {3}));
    EXPECT_EQ(ask(282, {3}), 1);
    // The manager hands its popup and refresh calls to the main-thread queue, so they are recorded
    // only once it runs.
    GetMainThreadCallQueue().Run();
    EXPECT_EQ(ui.popups, (std::vector<std::pair<std::uint32_t, std::uint32_t>> {{802u, 1u}}));
    EXPECT_EQ(ui.refreshed, 1);
    EXPECT_EQ(mgr->received, 1);
    EXPECT_EQ(mgr->chosenSlot, 0);
    // Nothing chosen: a second claim is refused, and a bad body answered
    // with nothing.
    EXPECT_EQ(ask(282, {3}), 1);
    EXPECT_EQ(mgr->received, 1);
    // A choice without its slot byte is too short: it gets no reply and leaves a line in the log.
    EXPECT_EQ(ask(282, {2}), 0);
    EXPECT_EQ(log.back(), "[timebased] message 282: malformed");
    // Both pointers refer to locals of this test and have to be cleared before those go out of
    // scope.
    SetTimeBasedRewardUi(nullptr);
    SetClientServices(nullptr);
}

} // namespace
