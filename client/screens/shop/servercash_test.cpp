// The cash manager's service kinds and coupon count, and the server cash
// service against scripted server answers: the messages it sends (bytes as
// the server reads them) and what each answer makes of the result.
#include "client/screens/shop/cashmgr.h"
#include "client/screens/shop/servercash.h"

#include "client/core/app/mainqueue.h"
#include "client/core/app/nation.h"
#include "client/core/app/sentrecorder_test_support.h"
#include "client/core/app/timeutil.h"
#include "client/core/framework/zexception.h"
#include "client/core/framework/zutil.h"
#include "client/data/managers/itempools.h"
#include "client/data/managers/itemtest_catalogue.h"
#include "client/data/managers/shop.h"
#include "client/net/packet.h"
#include "client/screens/shop/shopbytes_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace {

using shoptest::Bytes;

using shoptest::Str;
using shoptest::U32;
using shoptest::U8;

// Checks the coupon count on its own, and the cash service by playing the server: tests queue
// answers, call the manager and compare the recorded messages with the expected bytes. The fixture
// replaces the wait loop, so a blocking call drives Step, which moves a made-up clock and feeds
// one queued answer to the real handler. An empty queue lets the wait time out without real time
// passing. Answers have to be queued before the call that needs them, because it does not return
// until it is answered or timed out.
constexpr std::int32_t kProduct = 7001;
// The shop finds the product by its key 7001, while holdings and conflicts go by this item code.
constexpr std::uint32_t kCode = 770100;

class ServerCash : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetNationCodeForTesting(4);
        SetClientConnectionForTesting(&conn);
        SetCashWaitLoop({[this] { Step(); }, [this] { return clock; }});
        OBItemInfo p;
        p.key = kProduct;
        p.itemCode = kCode;
        p.name = ZXStringW(u"상품");
        // The unit that the holding refusal puts after a number, as in 3개.
        p.texts[10] = ZXStringW(u"개");
        shop.AddItemInfo(p);
    }
    void TearDown() override
    {
        // The hooks and the connection point into this fixture, so they have to be taken out
        // before it is destroyed.
        SetCashWaitLoop({});
        SetClientConnectionForTesting(nullptr);
        SetNationCodeForTesting(0);
    }
    // Each step of a wait answers with the next scripted reply, or lets 100
    // ms pass.
    void Step()
    {
        // Moves on with or without an answer, so a wait with an empty queue reaches its time-out
        // in steps of 100 ms.
        clock += 100;
        if (replies.empty())
            return;
        auto reply = std::move(replies.front());
        // Taken off the queue before it runs, so an answer that started another wait would not
        // meet itself again.
        replies.pop_front();
        reply();
    }
    void Answer(int (*handler)(CInPacket&), Bytes body)
    {
        // The body is copied into the closure, since the caller's bytes may be gone when the wait
        // reaches this answer.
        replies.push_back([handler, body] {
            CInPacket in = CInPacket::FromPayload(body.data(), body.size());
            handler(in);
        });
    }
    void AnswerBalance(std::uint32_t balance)
    {
        Bytes b;
        U32(b, balance);
        Answer(OnRemainCash, b);
    }
    std::vector<WORD> Sent() const { return conn.Ids(); }

    CSentRecorder conn;
    CShop shop {u"/nonexistent/ob2/sdl.dat"};
    std::uint32_t clock = 1000;
    std::deque<std::function<void()>> replies;
    COBCNCashMgr cash;
};

} // namespace

TEST(CashMgr, ServiceKindByNation)
{
    // Entry 0 is nation -1, so nation n is read at n + 1: nation 4 gives kinds[5], which is 2.
    const int kinds[] = {/* -1 */ 0, 1, 2, 0, 1, 2, 2, 2, 2, 0};
    for (int nation = -1; nation <= 8; ++nation)
        EXPECT_EQ(COBCashMgr::GetCashServiceKind(nation), kinds[nation + 1]) << nation;
}

TEST(CashMgr, CouponsExpiringWithinSevenDays)
{
    COBCashMgr mgr;
    // A fixed noon near the end of the year gives exact half days and takes the expiries across a
    // month and year change.
    const SYSTEMTIME now = MakeSystemTime(2026, 12, 30, 12, 0, 0, 0);
    const auto coupon = [](const char16_t* number, const char16_t* expiry) {
        return std::vector<std::u16string> {number, u"쿠폰", u"MT", u"100", expiry};
    };
    struct SCase
    {
        const char* name;
        std::uint32_t result;
        std::vector<std::vector<std::u16string>> coupons;
        // Takes in each coupon of a valid list, whatever its date. The fewest days look at coupons
        // under seven days and are 8 when there is none.
        std::uint32_t count;
        std::int32_t fewest;
    } const cases[] = {
        // 3.5 and 10 days left: the first counts, as 3 whole days.
        {"3.5 and 10 days", 1000, {coupon(u"1", u"20270103000000"), coupon(u"2", u"20270109120000")}, 2, 3},
        {"a second short of 7 days", 1000, {coupon(u"1", u"20270106115959")}, 1, 6},
        {"exactly 7 days", 1000, {coupon(u"1", u"20270106120000")}, 1, 8},
        // An expired coupon counts too: a second ago is 0 whole days, two
        // and a half days ago -2.
        {"expired", 1000, {coupon(u"1", u"20261230115959")}, 1, 0},
        {"expired days ago", 1000, {coupon(u"1", u"20261228000000"), coupon(u"2", u"20270103000000")}, 2, -2},
        {"no date, a bad date", 1000, {coupon(u"1", u""), coupon(u"2", u"20261340000000")}, 2, 8},
        {"an invalid list", 999, {coupon(u"1", u"20270103000000")}, 0, 8},
    };
    for (const SCase& c : cases) {
        // A new list for each case, so coupons of the case before do not remain under their keys.
        mgr.allCoupons = SCouponList {};
        mgr.allCoupons.result = c.result;
        long n = 0;
        for (const auto& t : c.coupons)
            mgr.allCoupons.coupons[++n] = t;
        mgr.CountCoupons(now);
        EXPECT_EQ(mgr.couponCount, c.count) << c.name;
        EXPECT_EQ(mgr.fewestDaysLeft, c.fewest) << c.name;
    }
}

// The days left and the seven-day window against Python's datetime, for
// expiries around midnight, the window's edge and the past.
TEST(CashMgr, CouponDaysAgreeWithPythonDatetime)
{
    const char* expiries[] = {"20261230235959", "20261231000000", "20261231000001", "20270102235959",
                              "20270103000000", "20270106115959", "20270106120000", "20261230115959",
                              "20261228000000", "20261201000000", "20280229000000"};
    // int() cuts toward zero, as the count is expected to: 29.5 days past gives -29. 604800
    // seconds are seven days, and from there on 8 is printed.
    std::string cmd = "python3 -c \"import sys, datetime\nnow = datetime.datetime(2026, 12, 30, 12)\n"
                      "for e in sys.argv[1:]:\n s = (datetime.datetime.strptime(e, '%Y%m%d%H%M%S') - now)"
                      ".total_seconds()\n print(int(s / 86400) if s < 604800 else 8)\"";
    for (const char* e : expiries)
        cmd += std::string(" ") + e;
    std::FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::vector<int> want;
    for (int v; std::fscanf(p, "%d", &v) == 1;)
        want.push_back(v);
    pclose(p);
    // Without this stop, a missing python3 would leave the list empty and the loop below would
    // read past its end.
    ASSERT_EQ(want.size(), std::size(expiries)) << "python3 did not answer";
    COBCashMgr mgr;
    const SYSTEMTIME now = MakeSystemTime(2026, 12, 30, 12, 0, 0, 0);
    for (std::size_t i = 0; i < std::size(expiries); ++i) {
        mgr.allCoupons = SCouponList {};
        mgr.allCoupons.result = SCouponList::kValid;
        std::u16string expiry;
        for (const char* c = expiries[i]; *c; ++c)
            expiry += static_cast<char16_t>(*c);
        mgr.allCoupons.coupons[1] = {u"1", u"쿠폰", u"MT", u"100", expiry};
        mgr.CountCoupons(now);
        EXPECT_EQ(mgr.fewestDaysLeft, want[i]) << expiries[i];
    }
}

TEST_F(ServerCash, TheFirstBalanceQueryAsksTheServer)
{
    AnswerBalance(5000);
    EXPECT_EQ(cash.GetCash(), 5000);
    EXPECT_EQ(Sent(), (std::vector<WORD> {207}));
    EXPECT_TRUE(conn.sent[0].fields.empty());
    EXPECT_EQ(cash.GetCash(), 5000);
    // The second call is answered from the balance held, so there is still one message.
    EXPECT_EQ(Sent().size(), 1u);
    // An answer while no balance request waits changes nothing.
    Bytes b;
    U32(b, 7);
    CInPacket in = CInPacket::FromPayload(b.data(), b.size());
    OnRemainCash(in);
    EXPECT_EQ(cash.Balance(), 5000);
}

TEST_F(ServerCash, APurchaseBeforeTheBalanceAsksForItFirst)
{
    // No answer is queued, so the balance request times out; the purchase ends with the try-later
    // text and 208 is not sent.
    const SCashPurchaseResult r = cash.Buy(kProduct, 11, u"", nullptr);
    EXPECT_EQ(r.result, 0u);
    EXPECT_EQ(r.message, u"잠시 후에 다시 시도해주세요.");
    EXPECT_EQ(Sent(), (std::vector<WORD> {207}));
}

TEST_F(ServerCash, APurchaseAndItsReport)
{
    AnswerBalance(5000);
    cash.GetCash();
    Bytes answer;
    // The answer is the result byte, the new balance and the order number; 123 has to come back in
    // the report.
    U8(answer, 0);
    U32(answer, 4000);
    U32(answer, 123);
    Answer(OnBuyItemResult, answer);
    // With no pane the report goes straight to the connection, where the recorder sees it.
    const SCashPurchaseResult r = cash.Buy(kProduct, 11, u"77", nullptr);
    // Result 0 took the payment: success, so the dialog's own path runs.
    EXPECT_EQ(r.result, 1u);
    EXPECT_EQ(cash.Balance(), 4000);
    ASSERT_EQ(Sent(), (std::vector<WORD> {207, 208, 86}));
    Bytes buy;
    U32(buy, kProduct);
    U32(buy, 11);
    U32(buy, 77);
    EXPECT_EQ(conn.sent[1].fields, buy);
    Bytes report;
    U8(report, 1);
    U32(report, kProduct);
    U32(report, 1);
    U32(report, 11);
    U32(report, 123);
    Str(report, u"0");
    EXPECT_EQ(conn.sent[2].fields, report);
}

TEST_F(ServerCash, RefusedPurchasesSendNoReport)
{
    AnswerBalance(5000);
    cash.GetCash();
    struct SCase
    {
        std::uint8_t result;
        const char16_t* text;
    } const cases[] = {
        {4, u"캐쉬가 부족합니다."},
        {2, u"아이템 정보를 찾을 수없습니다."},
        {3, u"캐쉬 아이템이 아닙니다."},
        {9, u"아이템 구입에 실패하였습니다."},
    };
    for (const SCase& c : cases) {
        // The balance request was made above and is not repeated, so each attempt sends 208 alone.
        conn.sent.clear();
        Bytes answer;
        U8(answer, c.result);
        U32(answer, 5000);
        U32(answer, 0);
        Answer(OnBuyItemResult, answer);
        const SCashPurchaseResult r = cash.Buy(kProduct, 11, u"", nullptr);
        EXPECT_EQ(r.result, 0u) << int(c.result);
        EXPECT_EQ(r.message, c.text);
        EXPECT_EQ(Sent(), (std::vector<WORD> {208})) << int(c.result);
    }
    // No answer within the wait: the time-out text, no report.
    conn.sent.clear();
    const std::uint32_t start = clock;
    const SCashPurchaseResult r = cash.Buy(kProduct, 11, u"", nullptr);
    EXPECT_EQ(r.message, u"시간 초과로 구입에 실패하였습니다.\n다시 시도하세요.");
    EXPECT_EQ(Sent(), (std::vector<WORD> {208}));
    EXPECT_GE(clock - start, kCashWaitMs);
    // A short answer is a read error and signals nothing.
    conn.sent.clear();
    Answer(OnBuyItemResult, Bytes {0, 1});
    // Replaces the answer just queued, because the exception has to be caught inside the step;
    // otherwise it would leave through the wait into Buy. The body has the result and one byte of
    // the four-byte balance.
    replies.back() = [] {
        Bytes b {0, 1};
        CInPacket in = CInPacket::FromPayload(b.data(), b.size());
        EXPECT_THROW(OnBuyItemResult(in), ZException);
    };
    // Nothing was signalled, so the wait runs to its time-out although the result byte was 0.
    EXPECT_EQ(cash.Buy(kProduct, 11, u"", nullptr).result, 0u);
    EXPECT_EQ(Sent(), (std::vector<WORD> {208}));
}

TEST_F(ServerCash, TheHoldingLimitRefusesBeforeAnythingIsSent)
{
    TestCatalogue cat;
    cat.Add(kCode, true);
    CUserItemPool pool;
    OBUserInventory held;
    // Offset 4 takes the item code and offset 40 the count held.
    held.Set<std::uint32_t>(4, kCode);
    held.Set<std::int32_t>(40, 3);
    pool.own.AddInventory(held);
    OBItemInfo* p = shop.FindItemInfo(kProduct);
    p->block[142] = 1; // count-based
    p->block[166] = 3; // at most 3 held
    AnswerBalance(5000);
    cash.GetCash();
    conn.sent.clear();
    const SCashPurchaseResult r = cash.Buy(kProduct, 11, u"", nullptr);
    EXPECT_EQ(r.result, 0u);
    EXPECT_NE(r.message.find(u"3개"), std::u16string::npos) << std::string(r.message.begin(), r.message.end());
    EXPECT_TRUE(conn.sent.empty());
    // 3 held is under a limit of 4, so this time the request goes out and is answered.
    p->block[166] = 4;
    Bytes answer {0};
    U32(answer, 1);
    U32(answer, 1);
    Answer(OnBuyItemResult, answer);
    EXPECT_EQ(cash.Buy(kProduct, 11, u"", nullptr).result, 1u);
}

TEST_F(ServerCash, AGiftAndItsNotice)
{
    AnswerBalance(5000);
    cash.GetCash();
    Bytes answer;
    U8(answer, 0);
    U32(answer, 900);
    Answer(OnGiftItemResult, answer);
    const SCashPurchaseResult r = cash.Gift(kProduct, 42, 5, 6, u"나", 11, u"받는이", u"팀", nullptr);
    EXPECT_EQ(r.result, 1u);
    EXPECT_EQ(cash.Balance(), 900);
    ASSERT_EQ(Sent(), (std::vector<WORD> {207, 209, 136}));
    Bytes gift;
    U32(gift, kProduct);
    U32(gift, 42);
    U32(gift, 5);
    U32(gift, 6);
    Str(gift, u"나");
    U32(gift, 11);
    Str(gift, u"받는이");
    Str(gift, u"팀");
    EXPECT_EQ(conn.sent[1].fields, gift);
    // The recipient 42 as four bytes, low byte first, then the zero byte.
    EXPECT_EQ(conn.sent[2].fields, (Bytes {42, 0, 0, 0, 0}));
}

TEST_F(ServerCash, TheCouponListIsAskedForInsideItsWait)
{
    Bytes body;
    U32(body, 1000);
    Str(body, u"two%20coupons");
    U32(body, 3); // more than the body holds
    for (const char16_t* n : {u"501", u"502"})
        for (const char16_t* t : {n, u"쿠폰", u"MT", u"100", u"20270101000000"})
            Str(body, t);
    replies.push_back([this, body] {
        // The request is out before the first answer can be read.
        EXPECT_EQ(Sent(), (std::vector<WORD> {210}));
        CInPacket in = CInPacket::FromPayload(body.data(), body.size());
        OnCouponList(in);
    });
    const SCouponList list = cash.GetCouponList();
    EXPECT_EQ(list.result, 1000u);
    // The count stays as the server sent it, while the map has the two coupons that could be read,
    // under their numbers.
    EXPECT_EQ(list.count, 3u);
    EXPECT_EQ(list.message, u"two coupons");
    ASSERT_EQ(list.coupons.size(), 2u);
    EXPECT_EQ(list.coupons.at(502)[0], u"502");
    EXPECT_EQ(list.coupons.at(501).size(), 5u);
    // A number with too many digits gives 0.
    EXPECT_EQ(CouponNumber(u"99999999999999999999"), 0);
}

// The login data (message 11) asks the balance again, once its handler is
// done: the request waits in the posted calls until the next frame.
TEST_F(ServerCash, TheLoginDataAsksTheBalanceAgainAfterItsHandler)
{
    // The shared manager has its own service object; the fixture's cash takes no part in this
    // test.
    COBCashMgr* mgr = COBCashMgr::GetInstance();
    AnswerBalance(6000);
    RefreshCashAfterLogin();
    EXPECT_TRUE(Sent().empty()) << "not inside the login data's handler";
    // Runs the posted call as a frame would; the queued answer is read by the wait inside it.
    GetPostedCallbackQueue().Run();
    EXPECT_EQ(Sent(), (std::vector<WORD> {207}));
    EXPECT_EQ(mgr->server.Balance(), 6000);
    EXPECT_EQ(mgr->Cash(), 6000);
}
