// The PC-room play-time pane as the main pane's child 34 on the sample
// layouts, with the test clock: 333's grants and their announcements one
// after the other, the countdown and its separator, the count of benefits
// received today, the tooltips, the event banner window, and the detail
// dialog's interval buttons, heading and reward rows.
#include "client/screens/shop/tsinfo.h"

#include "client/core/framework/zutil.h"
#include "client/data/managers/playtime.h"
#include "client/data/managers/session.h"
#include "client/data/managers/shop.h"
#include "client/screens/lobby/lobby_test_support.h"
#include "client/screens/lobby/mainpane.h"
#include "client/ui/controls/prgctrl.h"
#include "client/ui/controls/txtctrl.h"
#include "client/ui/common/dialog_test_support.h"
#include "client/ui/panes/pane_test_support.h"
#include "platform/base/clocks.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace {

// Ascending by threshold; the table keeps them from the back.
OBTSReward MakeTable(std::vector<OBTSRewardRow> rows)
{
    OBTSReward t;
    std::reverse(rows.begin(), rows.end());
    for (OBTSRewardRow& r : rows) {
        r.pairCount = 0;
        for (int i = 0; i < 3; ++i)
            r.pairCount += r.first[i] > 0 && r.second[i] > 0;
        t.rows.Add(r);
    }
    return t;
}

OBTSRewardRow Row(int minutes, std::vector<std::pair<int, int>> items, int lp)
{
    OBTSRewardRow r;
    r.minutes = minutes;
    for (std::size_t i = 0; i < items.size(); ++i) {
        r.first[i] = items[i].first;
        r.second[i] = items[i].second;
    }
    r.extra = lp;
    return r;
}

// Python's datetime and divmod give the countdown of 75 minutes:
//   divmod(int(timedelta(minutes=75).total_seconds()) // 60, 60) == (1, 15)
TEST(pcroompane_Rules, CountdownTextsAndAnnouncements)
{
    EXPECT_EQ(TSHoursText(75), u"01");
    EXPECT_EQ(TSMinutesText(75), u"15");
    EXPECT_EQ(TSHoursText(0) + TSMinutesText(0), u"0000");
    EXPECT_EQ(TSHoursText(180) + TSMinutesText(180), u"0300");

    const OBTSReward t = MakeTable({Row(10, {{1, 1}}, 0), Row(30, {}, 20), Row(75, {{1, 1}, {2, 2}, {3, 5}}, 30)});
    OBTSInfo rec;
    rec.table = &t;
    rec.SetBenefitMinutes(0, 0);
    EXPECT_EQ(TSMinutesLeft(rec), 10);
    rec.SetBenefitMinutes(30, 0);
    EXPECT_EQ(TSMinutesLeft(rec), 45);
    rec.benefitMinutesToday = 80; // counted on without a new Set: at least 0
    EXPECT_EQ(TSMinutesLeft(rec), 0);
    rec.SetBenefitMinutes(80, 0);
    EXPECT_EQ(TSMinutesLeft(rec), 0) << "every interval reached";

    // Products the catalogue lacks give empty names.
    const std::vector<std::u16string> three = TSGrantAnnouncements(t.rows[0]);
    ASSERT_EQ(three.size(), 2u);
    EXPECT_EQ(three[0], u"전용구장 PC방 혜택으로 <font color='blue'></font> 외 2개의 아이템이 지급되었습니다.");
    EXPECT_EQ(three[1], u"전용구장 PC방 혜택으로, 경기종료 후 LP보너스가 30%로 상향됩니다.");
    const std::vector<std::u16string> lpOnly = TSGrantAnnouncements(t.rows[1]);
    ASSERT_EQ(lpOnly.size(), 1u);
    EXPECT_EQ(lpOnly[0], u"전용구장 PC방 혜택으로, 경기종료 후 LP보너스가 20%로 상향됩니다.");
    EXPECT_EQ(TSNextBenefitTip(nullptr, 0), u"");
}

TEST(pcroompane_Rules, EventWindowByTheServerClock)
{
    EXPECT_FALSE(IsPCRoomEventPeriod(MakeSystemTime(2012, 7, 5, 0, 0, 0, 0))) << "after, not at, the start";
    EXPECT_TRUE(IsPCRoomEventPeriod(MakeSystemTime(2012, 7, 5, 0, 0, 1, 0)));
    EXPECT_TRUE(IsPCRoomEventPeriod(MakeSystemTime(2012, 9, 4, 23, 28, 59, 0)));
    EXPECT_FALSE(IsPCRoomEventPeriod(MakeSystemTime(2012, 9, 4, 23, 29, 0, 0)));
    EXPECT_FALSE(IsPCRoomEventPeriod(MakeSystemTime(2026, 8, 1, 12, 0, 0, 0)));
}

class pcroompane_Pane : public LobbySuite {
protected:
    void SetUp() override
    {
        LobbySuite::SetUp();
        for (auto [code, name, icon] : {std::tuple {302, u"에너지 드링크", u"use_10020100"},
                                        {303, u"구급상자", u"use_10030100"}, {304, u"훈련 쿠폰", u"use_10040100"}}) {
            OBItemInfo item;
            item.key = code;
            item.itemCode = code;
            item.name = ZXStringW(name);
            item.iconName = ZXStringW(icon);
            item.texts[1] = ZXStringW(u"요약");
            CShop::GetInstance()->AddItemInfo(item);
        }
        // One item; LP only; off the 10-minute grid; three items and an LP
        // bonus; above 190.
        table = MakeTable({Row(10, {{302, 1}}, 0), Row(30, {}, 20), Row(45, {{303, 1}}, 0),
                           Row(60, {{302, 2}, {303, 1}, {304, 1}}, 30), Row(240, {{302, 3}}, 0)});
        CMyInfo::GetInstance()->PlayTime().table = &table;
        PTSInfo::SetLocalClockForTesting([this] { return local; });
        PTSInfo::SetServerClockForTesting([this] { return server; });
        host.pcRoom = true;
        host.features[32] = 1;
        ASSERT_NE(main->Init(), nullptr);
    }
    void TearDown() override
    {
        PTSInfo::SetLocalClockForTesting({});
        PTSInfo::SetServerClockForTesting({});
        platform::SetTickCountOffsetForTesting(0);
        LobbySuite::TearDown();
        delete CMyInfo::Published();
    }
    PTSInfo* Pane() { return main->GetChild<PTSInfo>(kMainPCRoom); }
    void Deliver(std::uint32_t granted, std::uint32_t minutes, std::uint32_t seconds)
    {
        CSendPacket p(kTSInfoMessage);
        p.WriteU32(granted);
        p.WriteU32(minutes);
        p.WriteU32(seconds);
        CInPacket in = Incoming(p);
        EXPECT_EQ(pm->DispatchPacket(kTSInfoMessage, in, nullptr), 0) << "333 is not consumed";
    }
    std::u16string Text(CPane* p, int child) { return ChildText(p, child); }
    std::u16string Countdown() { return Text(Pane(), PTSInfo::kHours) + u":" + Text(Pane(), PTSInfo::kMinutes); }
    std::u16string Strip() { return Text(Pane(), PTSInfo::kStripText); }
    void Tick(int ms)
    {
        clock.Advance(ms);
        Pane()->OnTimer(kTSInfoTimer, 0);
    }

    OBTSReward table;
    SYSTEMTIME local = MakeSystemTime(2026, 12, 20, 15, 0, 0, 0);
    SYSTEMTIME server = MakeSystemTime(2026, 12, 20, 15, 0, 0, 0);
};

TEST_F(pcroompane_Pane, GrantsAreAnnouncedOneAfterTheOtherForTenSecondsEach)
{
    PTSInfo* pane = Pane();
    ASSERT_NE(pane, nullptr) << "the main pane's child 34";
    main->UpdateAll();
    EXPECT_TRUE(pane->IsVisible()) << "feature 32 in a PC room";
    EXPECT_FALSE(pane->GetChildByIndex(PTSInfo::kStripImage)->IsVisible());
    pane->OnTimer(kTSInfoTimer, 0);
    EXPECT_EQ(Countdown(), u"00:00") << "nothing before the first 333";

    Deliver(10, 10, 0);
    EXPECT_TRUE(pane->IsActive());
    EXPECT_EQ(Strip(), u"전용구장 PC방 혜택으로 에너지 드링크 아이템이 지급되었습니다.") << "the name in blue";
    EXPECT_TRUE(pane->GetChildByIndex(PTSInfo::kStripText)->IsVisible());
    EXPECT_TRUE(pane->Queue().empty());
    EXPECT_EQ(Text(pane, PTSInfo::kReceived), u"1");
    EXPECT_EQ(Countdown(), u"00:20");
    EXPECT_EQ(pane->GetChildByIndex(PTSInfo::kNextTipImage)->GetTooltipText(),
              u"20분 후에 다음 혜택이 적용됩니다.\n - 경기종료 후 LP보너스가 20%로 상향됩니다.");
    EXPECT_EQ(pane->GetChildByIndex(PTSInfo::kCountTipImage)->GetTooltipText(), u"오늘 1 번 혜택을 받으셨습니다.");

    // Three items and an LP bonus: the queue is emptied and takes two; the
    // one on screen stays its ten seconds.
    Tick(4000);
    Deliver(60, 60, 0);
    ASSERT_EQ(pane->Queue().size(), 2u);
    EXPECT_EQ(pane->Queue()[0], u"전용구장 PC방 혜택으로 <font color='blue'>에너지 드링크</font> 외 2개의 아이템이 지급되었습니다.");
    EXPECT_EQ(pane->Queue()[1], u"전용구장 PC방 혜택으로, 경기종료 후 LP보너스가 30%로 상향됩니다.");
    EXPECT_EQ(Text(pane, PTSInfo::kReceived), u"3") << "10, 45 and 60 give items; the LP-only 30 does not count";
    EXPECT_EQ(Countdown(), u"03:00") << "240 is still the next benefit, though no button shows it";
    EXPECT_EQ(pane->GetChildByIndex(PTSInfo::kNextTipImage)->GetTooltipText(),
              u"180분 후에 다음 혜택이 적용됩니다.\n - 에너지 드링크 아이템 3 개가 지급됩니다.");
    Tick(5999);
    EXPECT_EQ(pane->Queue().size(), 2u) << "1 ms before the first one's ten seconds end";
    Tick(1);
    EXPECT_EQ(pane->Queue().size(), 1u);
    EXPECT_NE(Strip().find(u"외 2개의"), std::u16string::npos);
    Tick(10000);
    EXPECT_NE(Strip().find(u"30%로"), std::u16string::npos);
    EXPECT_TRUE(pane->Queue().empty());
    // The strip fades out ten seconds after the last one.
    Tick(10000);
    IOBPaneLayer* strip = pane->GetChildByIndex(PTSInfo::kStripImage)->GetLayer();
    ASSERT_NE(strip, nullptr);
    clock.Advance(kTSFadeMs);
    EXPECT_EQ(strip->GetAlphaVec()->GetX(), -255);

    // Granted 0, or a threshold the table lacks: counts move, the queue not.
    Deliver(60, 60, 0);
    ASSERT_EQ(pane->Queue().size(), 1u);
    Deliver(0, 45, 0);
    Deliver(20, 45, 0);
    EXPECT_EQ(pane->Queue().size(), 1u);
    EXPECT_EQ(Text(pane, PTSInfo::kReceived), u"2");
    EXPECT_EQ(Countdown(), u"00:15");
}

TEST_F(pcroompane_Pane, CountdownFollowsTheLocalClockAndTheSeparatorBlinks)
{
    PTSInfo* pane = Pane();
    ASSERT_NE(pane, nullptr);
    Deliver(0, 0, 0);
    EXPECT_EQ(Countdown(), u"00:10");
    CPane* separator = pane->GetChildByIndex(PTSInfo::kSeparator);
    const bool first = separator->IsVisible();
    pane->OnTimer(kTSInfoTimer, 0);
    EXPECT_NE(separator->IsVisible(), first);
    pane->OnTimer(kTSInfoTimer, 0);
    EXPECT_EQ(separator->IsVisible(), first);
    // Half-second refreshes over 75 seconds move the countdown a minute.
    for (int i = 0; i < 150; ++i) {
        local.wMilliseconds = static_cast<WORD>(local.wMilliseconds == 0 ? 500 : 0);
        if (local.wMilliseconds == 0)
            ++local.wSecond;
        if (local.wSecond == 60) {
            local.wSecond = 0;
            ++local.wMinute;
        }
        pane->OnTimer(kTSInfoTimer, 0);
    }
    EXPECT_EQ(Countdown(), u"00:09");
    // At 0 left the next interval and the count are recomputed.
    local.wMinute += 9;
    pane->OnTimer(kTSInfoTimer, 0);
    EXPECT_EQ(Text(pane, PTSInfo::kReceived), u"1");
    pane->OnTimer(kTSInfoTimer, 0);
    EXPECT_EQ(Countdown(), u"00:20");
    // After the last interval: 00:00 and no next-benefit tooltip.
    Deliver(0, 300, 0);
    EXPECT_EQ(Countdown(), u"00:00");
    EXPECT_EQ(pane->GetChildByIndex(PTSInfo::kNextTipImage)->GetTooltipText(), u"");
    EXPECT_EQ(Text(pane, PTSInfo::kReceived), u"4");
}

// The announcement deadline on the 64-bit tick: across the 32-bit tick's
// wrap an announcement still stays its ten seconds.
TEST_F(pcroompane_Pane, AnnouncementsHoldAcrossTheThirtyTwoBitWrap)
{
    PTSInfo* pane = Pane();
    ASSERT_NE(pane, nullptr);
    const std::uint64_t base = GetTickCount64();
    const std::uint64_t wrap = ((base >> 32) + 1) << 32;
    platform::SetTickCountOffsetForTesting(wrap - 3000 - base);
    Deliver(60, 60, 0);
    ASSERT_EQ(pane->Queue().size(), 1u);
    for (std::uint64_t ms : {500u, 2999u, 3001u, 9999u}) {
        platform::SetTickCountOffsetForTesting(wrap - 3000 - base + ms);
        pane->OnTimer(kTSInfoTimer, 0);
        EXPECT_EQ(pane->Queue().size(), 1u) << ms << " ms after the grant";
    }
    platform::SetTickCountOffsetForTesting(wrap - 3000 - base + 10000);
    pane->OnTimer(kTSInfoTimer, 0);
    EXPECT_TRUE(pane->Queue().empty());
}

TEST_F(pcroompane_Pane, EventBannerButtonAndItsHoverPane)
{
    PTSInfo* pane = Pane();
    ASSERT_NE(pane, nullptr);
    CPane* banner = pane->GetChildByIndex(PTSInfo::kBannerButton);
    EXPECT_FALSE(banner->IsVisible()) << "outside the event window";
    EXPECT_NE(dynamic_cast<PBannerPopup*>(banner->GetRolloverPane()), nullptr);
    CPane* popup = banner->GetRolloverPane();
    server = MakeSystemTime(2012, 8, 1, 12, 0, 0, 0);
    pane->OnInitialUpdate();
    EXPECT_TRUE(banner->IsVisible());
    EXPECT_EQ(banner->GetRolloverPane(), popup) << "the one it has serves again";
}

TEST_F(pcroompane_Pane, DetailDialogIntervalsHeadingAndRows)
{
    PTSInfo* pane = Pane();
    ASSERT_NE(pane, nullptr);
    Deliver(60, 200, 0);
    bool ran = false;
    loop.Then([&] {
        ran = true;
        auto* d = pm->GetRoot()->GetNthDescendant<PTSInfoDetail>(0, false);
        ASSERT_NE(d, nullptr);
        for (int m = 10; m <= 190; m += 10) {
            const bool held = m == 10 || m == 30 || m == 60;
            EXPECT_EQ(d->GetChildByIndex(PTSInfoDetail::kFirstInterval + m / 10 - 1)->IsVisible(), held) << m;
        }
        for (int c : {7, 8, 9})
            EXPECT_FALSE(d->GetChildByIndex(c)->IsVisible()) << c;
        auto* bar = dynamic_cast<CPrgCtrl*>(d->GetChildByIndex(PTSInfoDetail::kProgress));
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->GetMax(), 190);
        EXPECT_EQ(bar->GetPos(), 190) << "200 minutes stop at 190";
        EXPECT_EQ(Text(d, PTSInfoDetail::kHeading), u"다음에 받으실 혜택입니다.");
        EXPECT_EQ(Text(d, PTSInfoDetail::kHours) + Text(d, PTSInfoDetail::kMinutes), u"0040");
        CPane* list = d->GetChildByIndex(PTSInfoDetail::kRewardList);
        EXPECT_EQ(ChildText(list->GetChildByIndex(0), 1), u"에너지 드링크 3개");
        EXPECT_EQ(list->GetChildByIndex(0)->GetChildByIndex(0)->GetLastImagePath(), u"item\\use_10020100_s.tga");
        EXPECT_EQ(list->GetChildByIndex(0)->GetChildByIndex(0)->GetTooltipText(), u"요약");
        for (int r : {1, 2, 3})
            EXPECT_EQ(ChildText(list->GetChildByIndex(r), 1), u"") << "blank row " << r;

        ZRef<CPaneID> sixty = CPaneID::Make({PTSInfoDetail::kFirstInterval + 5});
        d->OnChildMouseEnter(sixty.get(), 0);
        EXPECT_EQ(Text(d, PTSInfoDetail::kHeading), u"이미 받으신 혜택입니다.");
        EXPECT_EQ(ChildText(list->GetChildByIndex(0), 1), u"에너지 드링크 2개");
        EXPECT_EQ(ChildText(list->GetChildByIndex(1), 1), u"구급상자 1개");
        EXPECT_EQ(ChildText(list->GetChildByIndex(2), 1), u"훈련 쿠폰 1개");
        EXPECT_EQ(ChildText(list->GetChildByIndex(3), 1), u"LP보너스 +30%");
        EXPECT_EQ(list->GetChildByIndex(3)->GetChildByIndex(0)->GetLastImagePath(), u"item\\lp_s.tga");
        d->OnChildMouseLeave(sixty.get(), 0);
        EXPECT_EQ(d->Selected(), -1);
        EXPECT_EQ(Text(d, PTSInfoDetail::kHeading), u"다음에 받으실 혜택입니다.");

        Deliver(0, 5, 0);
        ZRef<CPaneID> thirty = CPaneID::Make({PTSInfoDetail::kFirstInterval + 2});
        d->OnChildMouseEnter(thirty.get(), 0);
        EXPECT_EQ(Text(d, PTSInfoDetail::kHeading), u"선택된 구간에서 받으실 혜택입니다.");
        EXPECT_EQ(ChildText(list->GetChildByIndex(0), 1), u"LP보너스 +20%");
        EXPECT_EQ(ChildText(list->GetChildByIndex(1), 1), u"");
        ZRef<CPaneID> twenty = CPaneID::Make({PTSInfoDetail::kFirstInterval + 1});
        d->OnChildMouseEnter(twenty.get(), 0);
        EXPECT_EQ(d->Selected(), -1) << "no interval of 20 minutes";
        EXPECT_EQ(Text(d, PTSInfoDetail::kHeading), u"다음에 받으실 혜택입니다.");
        EXPECT_EQ(ChildText(list->GetChildByIndex(0), 1), u"에너지 드링크 1개") << "the next one: 10";

        ZRef<CPaneID> close = CPaneID::Make({PTSInfoDetail::kClose2});
        EXPECT_EQ(d->OnChildBtnClicked(close.get(), 0), 1);
    });
    ZRef<CPaneID> detail = CPaneID::Make({PTSInfo::kDetailButton});
    EXPECT_EQ(pane->OnChildBtnClicked(detail.get(), 0), 1);
    EXPECT_TRUE(ran);
    EXPECT_EQ(pm->GetRoot()->GetNthDescendant<PTSInfoDetail>(0, true), nullptr) << "closed";
}

constexpr char kPcRoomShotsVariable[] = "OB2_PCROOM_SHOTS";

// With OB2_PCROOM_SHOTS naming a folder (under an X server) the pane with
// an announcement, the detail dialog and the recommended clubs are drawn
// with the sample pictures and grabbed there.
class pcroompane_Shots : public TGrabSuite<kPcRoomShotsVariable> {
protected:
    void SetUp() override
    {
        if (!std::getenv(kPcRoomShotsVariable))
            GTEST_SKIP() << "OB2_PCROOM_SHOTS not set";
        std::map<std::string, std::string> files = SampleLayoutFiles(true);
        for (char const* folder : {"sample", "lobby", "common"})
            AddSamplePictures(files, folder);
        region = std::make_unique<TextTestRegion>("korea", files);
        pm = CPaneMan::GetInstance();
        main = new CMainPane();
        ASSERT_TRUE(pm->CreateRoot(main));
        SetLobbyHost(&host);
        host.pcRoom = true;
        host.features[32] = 1;
        table = MakeTable({Row(10, {{302, 1}}, 0), Row(30, {}, 20), Row(60, {{302, 2}, {303, 1}}, 30)});
        CMyInfo::GetInstance()->PlayTime().table = &table;
        PTSInfo::SetLocalClockForTesting([] { return MakeSystemTime(2026, 12, 20, 15, 0, 0, 0); });
        for (auto [code, name] : {std::pair {302, u"에너지 드링크"}, {303, u"구급상자"}}) {
            OBItemInfo item;
            item.key = code;
            item.name = ZXStringW(name);
            item.iconName = ZXStringW(u"use_10020100");
            CShop::GetInstance()->AddItemInfo(item);
        }
        ASSERT_NE(main->Init(), nullptr);
        main->UpdateAll();
    }
    void TearDown() override
    {
        PTSInfo::SetLocalClockForTesting({});
        SetLobbyHost(nullptr);
        main = nullptr;
        DeletePaneSingletons();
        region.reset();
        delete CMyInfo::Published();
    }
    std::unique_ptr<TextTestRegion> region;
    CPaneMan* pm = nullptr;
    ZRef<CMainPane> main;
    CTestLobbyHost host;
    OBTSReward table;
};

TEST_F(pcroompane_Shots, PaneAndDetail)
{
    CSendPacket p(kTSInfoMessage);
    for (std::uint32_t v : {10u, 10u, 0u})
        p.WriteU32(v);
    CInPacket in(p);
    in.ReadU16();
    pm->DispatchPacket(kTSInfoMessage, in, nullptr);
    GrabRoot("pcroom_pane.png");
    ZRef<PTSInfoDetail> detail = new PTSInfoDetail();
    ASSERT_TRUE(detail->Create());
    detail->OnUpdate();
    GrabRoot("pcroom_detail.png");
    detail->Close();
}

} // namespace
