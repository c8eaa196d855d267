// Messages 148 and 151 as the test server writes them.
#include "client/handlers/eventmessages.h"

#include "client/data/managers/renewalrules.h"
#include "client/net/serverevents.h"
#include "client/ui/common/handlertest_util.h"
#include "tools/testserver/lobby/lobbymessages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Recorder : IEventMessageUi {
    std::vector<std::u16string> shown;
    bool guideOpen = false;
    int closed = 0;
    std::vector<std::size_t> opened; // the list sizes handed over
    void ShowMessage(const std::u16string& text) override { shown.push_back(text); }
    bool CloseGuideWindow() override
    {
        if (!guideOpen)
            return false;
        guideOpen = false;
        ++closed;
        return true;
    }
    void OpenGuideWindow(const std::vector<SGuideListEntry>& list) override
    {
        guideOpen = true;
        opened.push_back(list.size());
    }
};

class EventMessages : public ::testing::Test {
protected:
    void SetUp() override
    {
        CGuideEventList::Get().Clear();
        SetEventMessageUi(&ui);
    }
    void TearDown() override
    {
        SetEventMessageUi(nullptr);
        CGuideEventList::Get().Clear();
    }
    int Receive(const ob2test::OutMessage& m, std::uint16_t id, int (*handler)(CInPacket&))
    {
        ob2test::Bytes wire;
        CInPacket in = OpenServerMessage(m, id, wire);
        const int r = handler(in);
        EXPECT_EQ(in.GetRemaining(), 0u);
        return r;
    }
    void Result(std::uint32_t kind, std::int32_t amount, std::int32_t result)
    {
        Receive(ob2test::MakeCouponMissionResult(kind, amount, result), 148, OnCouponMissionResult);
    }
    void Guide(const std::vector<ob2test::GuideEntry>& entries)
    {
        Receive(ob2test::MakeGuideList(entries), 151, OnGuideList);
    }
    Recorder ui;
};

std::u16string Digits(int v)
{
    const std::string d = std::to_string(v);
    return std::u16string(d.begin(), d.end());
}

std::u16string TicketText(const std::u16string& name, int amount, int total)
{
    return name + u" " + Digits(amount) + u"개를 받아 모두 " + Digits(total) +
           u"개가 되었습니다. \n더욱 많이 모아 이벤트에 응모하세요\n더 자세한 사항은 오르바온라인 홈페이지\n를 "
           u"방문해주세요";
}

} // namespace

TEST_F(EventMessages, CouponAndMissionResultsShowTheirTexts)
{
    struct Case {
        const char* name;
        std::uint32_t kind;
        std::int32_t result;
        std::u16string shown; // empty: nothing shown
    } cases[] = {
        {"coupon error", 0, -1, u"쿠폰 지급 중에 오류가 발생하였습니다."},
        {"coupon other", 0, -2, u""},
        {"coupon ok", 0, 0, u""},
        {"mission needs check", 100, -3, u"미션 보상 확인이 필요합니다."},
        {"mission none", 202, -2, u"진행중인 미션이 없습니다."},
        {"mission error", 501, -1, u"미션 수행중에 오류가 발생하였습니다."},
        {"mission other", 303, -4, u""},
        {"mission ok", 401, 5, u""},
        {"not a mission kind", 101, -1, u""},
        {"unknown kind", 7, -1, u""},
        {"ticket daily limit", 10001, -3, u"일일 획득가능 수량(10개)을 초과하여\n더 이상 획득하실 수 없습니다."},
        {"ticket other failure", 10001, -1, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.shown.clear();
        Result(c.kind, 2, c.result);
        if (c.shown.empty()) {
            EXPECT_TRUE(ui.shown.empty());
        } else {
            ASSERT_EQ(ui.shown.size(), 1u);
            EXPECT_EQ(ui.shown[0], c.shown);
        }
    }
}

TEST_F(EventMessages, EveryMissionKindAnswers)
{
    for (std::uint32_t kind : {100u, 102u, 103u, 201u, 202u, 301u, 302u, 303u, 401u, 501u}) {
        SCOPED_TRACE(kind);
        ui.shown.clear();
        Result(kind, 0, -2);
        EXPECT_EQ(ui.shown, std::vector<std::u16string> {u"진행중인 미션이 없습니다."});
    }
}

TEST_F(EventMessages, TicketNameIsTheLastTicketEntryOfTheGuideList)
{
    // No list yet: the generic name.
    Result(10001, 3, 0);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0], TicketText(u"티켓", 3, 0));

    Guide({{9, 0, u"황금 티켓", u"", 1, 2}, {4, 0, u"other", u"", 0, 0}, {9, 0, u"은 티켓", u"", 3, 4},
           {5, 0, u"later kind", u"", 0, 0}});
    ui.shown.clear();
    Result(10001, 2, 7);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0], TicketText(u"은 티켓", 2, 7));

    // A new list without ticket entries brings the generic name back.
    Guide({{4, 0, u"other", u"", 0, 0}});
    ui.shown.clear();
    Result(10001, 1, 1);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0], TicketText(u"티켓", 1, 1));
}

TEST_F(EventMessages, GuideListReplacesTheListAndTogglesTheWindowOnAFlag)
{
    // Without a flagged entry no window is touched.
    Guide({{1, 0, u"a", u"x", 1, 2}, {2, 0, u"b", u"y", 3, 4}});
    EXPECT_EQ(CGuideEventList::Get().Copy().size(), 2u);
    EXPECT_TRUE(ui.opened.empty());

    // A flagged entry with no window open: one opens with the list.
    Guide({{1, 0, u"a", u"", 0, 0}, {2, 1, u"b", u"", 0, 0}, {3, 0, u"c", u"", 0, 0}});
    const auto list = CGuideEventList::Get().Copy();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[1].flag, 1);
    EXPECT_EQ(list[2].kind, 3);
    EXPECT_EQ(ui.opened, std::vector<std::size_t> {3u});

    // Again while it is open: it closes, and nothing opens.
    Guide({{2, 1, u"b", u"", 0, 0}});
    EXPECT_EQ(ui.closed, 1);
    EXPECT_EQ(ui.opened.size(), 1u);
    EXPECT_FALSE(ui.guideOpen);

    Guide({});
    EXPECT_TRUE(CGuideEventList::Get().Copy().empty());
}

TEST_F(EventMessages, GuideListIsConsumed)
{
    EXPECT_NE(Receive(ob2test::MakeGuideList({}), 151, OnGuideList), 0);
}

TEST_F(EventMessages, QuestDebugInfoShowsTheRecordsFields)
{
    ob2test::QuestFields q;
    q.id = 6001;
    q.complete = 1;
    q.check = 2;
    q.arg1 = 0xFFFFFFFFu; // signed: -1
    q.arg2 = 40;
    q.strArg = u"1";
    q.completeData = u"완료";
    q.last = 9;
    Receive(ob2test::MakeQuestDebugInfo(q), 131, OnQuestDebugInfo);
    EXPECT_EQ(ui.shown,
              std::vector<std::u16string> {u"ID:6001, Complete:1, Check:2, Arg1:-1, Arg2:40, strArg: 1, CompleteData:완료"});
}

// The running events are the connection's server events: the contract
// renewal reads its discount (kind 11) from the newest of them.
TEST_F(EventMessages, TheRunningEventsCarryTheRenewalDiscount)
{
    Guide({{11, 0, u"재계약 할인", u"", 30, 0}, {9, 1, u"티켓", u"", 0, 0}, {11, 0, u"재계약 할인", u"", 25, 0}});
    EXPECT_EQ(FindServerEvent(11).value, 25u) << "the newest of the kind";
    EXPECT_EQ(RenewalDiscountPercent(), 25);
    Guide({});
    EXPECT_EQ(FindServerEvent(11).kind, SServerEvent::kNone);
    EXPECT_EQ(RenewalDiscountPercent(), 0);
}
