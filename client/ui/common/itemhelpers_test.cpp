// The item-code sets, the price grades, the shop marks over a catalogue of
// the test's own, and the renewal questions and requests as the server
// would read them.
#include "client/ui/common/itemhelpers.h"

#include "client/data/managers/itemcodes.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/shop.h"
#include "client/data/rules/card.h"
#include "client/data/rules/squadplayer.h"
#include "client/net/packet.h"
#include "platform/base/clocks.h"
#include "platform/base/utf.h"
#include "tools/testserver/core/systemmessages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <tuple>
#include <string>
#include <vector>

namespace {

std::u16string S(const ZXStringW& z) { return ToU16String(z); }

// The fields after the id, as the test server receives them.
ob2test::Bytes Fields(const CSendPacket& p)
{
    return ob2test::Bytes(p.GetPayload() + 2, p.GetPayload() + p.GetLength());
}

TEST(ItemHelpers, ItemCodeSets)
{
    EXPECT_TRUE(IsCountableItem(450500));
    EXPECT_FALSE(IsCountableItem(450550));
    EXPECT_TRUE(IsCountableItem(480600));
    EXPECT_FALSE(IsCountableItem(480610));
    EXPECT_TRUE(IsMainBarReleasingItem(10000900));
    EXPECT_FALSE(IsMainBarReleasingItem(10001000));
    EXPECT_TRUE(IsMainBarReleasingItem(540300));
    EXPECT_TRUE(IsPermanentItem(412240));
    EXPECT_FALSE(IsPermanentItem(412250));
    // The sets' sizes over every code they could hold.
    int countable = 0, releasing = 0, permanent = 0;
    for (std::uint32_t c = 400000; c < 600000; ++c) {
        countable += IsCountableItem(c);
        releasing += IsMainBarReleasingItem(c);
        permanent += IsPermanentItem(c);
    }
    for (std::uint32_t c = 10000000; c < 10002000; ++c) releasing += IsMainBarReleasingItem(c);
    EXPECT_EQ(countable, 52);
    EXPECT_EQ(releasing, 27);
    EXPECT_EQ(permanent, 12);
}

TEST(ItemHelpers, TradePriceGrades)
{
    struct Case {
        std::int32_t price;
        int grade;
        char16_t const* text;
    } cases[] = {
        {1, 0, u"평균 거래 가격 5000 LP 미만"},       {4999, 0, u"평균 거래 가격 5000 LP 미만"},
        {5000, 1, u"평균 거래 가격 5000 LP 이상"},    {19999, 1, u"평균 거래 가격 5000 LP 이상"},
        {20000, 2, u"평균 거래 가격 2만 LP 이상"},    {159999, 2, u"평균 거래 가격 2만 LP 이상"},
        {160000, 3, u"평균 거래 가격 16만 LP 이상"},  {639999, 3, u"평균 거래 가격 16만 LP 이상"},
        {640000, 4, u"평균 거래 가격 64만 LP 이상"},
    };
    for (auto const& c : cases) {
        ZXStringW out;
        EXPECT_EQ(GetTradePriceGrade(c.price, out), c.grade) << c.price;
        EXPECT_EQ(S(out), c.text) << c.price;
    }
    ZXStringW kept = u"kept";
    EXPECT_EQ(GetTradePriceGrade(0, kept), 0);
    EXPECT_EQ(GetTradePriceGrade(-5, kept), 0);
    EXPECT_EQ(S(kept), u"kept");
}

void Put32(OBItemInfo& p, int at, std::int32_t v) { std::memcpy(p.block + at, &v, 4); }
void PutLetter(OBItemInfo& p, int at, char16_t c)
{
    p.block[at] = static_cast<std::uint8_t>(c & 0xFF);
    p.block[at + 1] = static_cast<std::uint8_t>(c >> 8);
}

class ShopMarks : public ::testing::Test {
protected:
    void SetUp() override
    {
        shop = std::make_unique<CShop>(u"/nonexistent/ob2-itemhelpers/sdl.dat");
        today = SYSTEMTIME {2026, 12, 6, 19, 0, 0, 0, 0};
    }
    OBItemInfo& Add(std::int32_t key, std::int32_t code, char16_t currency, std::int32_t low = 0,
                    std::int32_t high = 0)
    {
        OBItemInfo p;
        p.key = key;
        p.itemCode = code;
        p.saleState = u'O';
        p.kind = currency;
        p.saleStart = SYSTEMTIME {2020, 1, 3, 1, 0, 0, 0, 0};
        p.saleEnd = SYSTEMTIME {2099, 1, 4, 1, 0, 0, 0, 0};
        PutLetter(p, SProductFields::kCurrencyAt, currency);
        PutLetter(p, SProductFields::kKindAt, u'N');
        Put32(p, SProductFields::kLevelLowAt, low);
        Put32(p, SProductFields::kLevelHighAt, high);
        shop->AddItemInfo(p);
        return *shop->FindItemInfo(key);
    }
    void BestSeller(int list, std::int32_t product, std::int32_t code, std::int32_t category)
    {
        SProduct e;
        e.productId = product;
        e.itemCode = code;
        e.categoryId = category;
        (list == 0 ? shop->m_cashBestSellers : shop->m_lpBestSellers).AddTail(e);
    }
    int State(std::int32_t key, std::int32_t category = 0)
    {
        return GetShopProductState(key, category, today, shop.get());
    }

    std::unique_ptr<CShop> shop;
    SYSTEMTIME today {};
};

TEST_F(ShopMarks, LevelRangeNewArrivalAndBestSellers)
{
    Add(1, 100, u'C', 1, 999);
    Add(2, 101, u'C', 1, 998);
    EXPECT_EQ(State(1), eSHOP_NONE);
    EXPECT_EQ(State(2), eSHOP_LEVEL_LIMITED);
    EXPECT_EQ(State(99), eSHOP_NONE);

    Add(3, 102, u'L').saleStart = SYSTEMTIME {2026, 12, 0, 1, 0, 0, 0, 0}; // 18 days before today
    EXPECT_EQ(State(3), eSHOP_NEW);

    // The first two entries of the currency's list count; a product of kind
    // 'G' under the same code does not.
    Add(4, 103, u'C');
    Add(5, 104, u'C');
    Add(6, 105, u'C');
    OBItemInfo& gift = Add(7, 105, u'C');
    PutLetter(gift, SProductFields::kKindAt, u'G');
    BestSeller(0, 7, 105, 3); // the 'G' product of 105
    BestSeller(0, 4, 103, 3);
    BestSeller(0, 5, 104, 3);
    EXPECT_EQ(State(4), eSHOP_BEST_ALL);
    EXPECT_EQ(State(6), eSHOP_NONE);
    EXPECT_EQ(State(5), eSHOP_NONE); // third in the list
    // The category's first entry of the list.
    BestSeller(0, 6, 105, 8);
    EXPECT_EQ(State(6, 8), eSHOP_BEST_CATEGORY);
    EXPECT_EQ(State(6, 3), eSHOP_NONE);
    // Another currency letter has no list.
    Add(8, 103, u'G');
    EXPECT_EQ(State(8), eSHOP_NONE);

    EXPECT_EQ(S(GetShopProductIcon(1)), u"shop\\new\\icon_limited_level.tga");
    EXPECT_EQ(S(GetShopProductIcon(2)), u"shop\\new\\icon_best_all.tga");
    EXPECT_EQ(S(GetShopProductIcon(3)), u"shop\\new\\icon_best.tga");
    EXPECT_EQ(S(GetShopProductIcon(4)), u"shop\\new\\icon_new.tga");
    EXPECT_EQ(S(GetShopProductIcon(0)), u"");
}

TEST_F(ShopMarks, Tips)
{
    Add(2, 101, u'C', 10, 30);
    EXPECT_EQ(S(GetShopProductTip(2, 1, 31, shop.get())), u"30 레벨 이하인 감독님들께만 구매기회를 드리는 특별 상품입니다.");
    EXPECT_EQ(S(GetShopProductTip(2, 1, 9, shop.get())), u"10 레벨 이상인 감독님들께만 구매기회를 드리는 특별 상품입니다.");
    EXPECT_EQ(S(GetShopProductTip(2, 1, 30, shop.get())), u"");
    EXPECT_EQ(S(GetShopProductTip(2, 2, 1, shop.get())), u"모든 아이템 중, 사람들이 가장 많이 구매하는 베스트 셀러 아이템!!");
    EXPECT_EQ(S(GetShopProductTip(2, 4, 1, shop.get())), u"가장 먼저 새로 나온 아이템을 사용해보세요.");
    EXPECT_EQ(S(GetShopProductTip(2, 0, 1, shop.get())), u"");
    EXPECT_EQ(S(GetShopProductTip(77, 2, 1, shop.get())), u"");
}

struct Recorder : IItemHelperUi {
    std::vector<std::u16string> shown, asked;
    struct Renewal {
        std::u16string text;
        int grade, full, discount;
    };
    std::vector<Renewal> renewals;
    std::vector<CSendPacket> sent, awaited;
    std::vector<int> replies;
    bool answer = true;
    void ShowMessage(const std::u16string& text) override { shown.push_back(text); }
    bool Ask(const std::u16string& text) override
    {
        asked.push_back(text);
        return answer;
    }
    bool AskRenewal(const std::u16string& text, int grade, int full, int discount) override
    {
        renewals.push_back({text, grade, full, discount});
        return answer;
    }
    void Send(const CSendPacket& p) override { sent.push_back(p); }
    void SendAwaiting(CPane*, const CSendPacket& p, int reply, int timeout) override
    {
        awaited.push_back(p);
        replies.push_back(reply);
        EXPECT_EQ(timeout, 600000);
    }
};

class Renewals : public ::testing::Test {
protected:
    void SetUp() override { SetItemHelperUi(&ui); }
    void TearDown() override { SetItemHelperUi(nullptr); }
    static OBMMPlayer Player(std::uint32_t id, std::uint32_t contract, std::uint8_t special = 0,
                             std::uint16_t position = 10)
    {
        OBMMPlayer p;
        p.playerId = id;
        p.baseStats.termWord = contract;
        p.specialKind = special;
        p.positions[0] = position;
        return p;
    }
    Recorder ui;
};

TEST_F(Renewals, ExpiredUniformCards)
{
    CCardPool pool;
    SCard c;
    for (auto [serial, grade, left] : {std::tuple {1u, 1u, 0}, {2u, 1u, 0}, {3u, 3u, 0}, {4u, 8u, 5}}) {
        c.cardSerial = serial;
        c.grade = grade;
        c.remainingGames = left;
        pool.AddCardIfAbsent(c);
    }
    const SExpiredCards e = CollectExpiredCards(pool);
    EXPECT_EQ(e.count, 3);
    EXPECT_EQ(e.total, 8000);
    EXPECT_EQ(UniformCardRenewalPrice(8), 9000);

    ui.answer = false;
    RenewExpiredUniformCards(&pool);
    ASSERT_EQ(ui.asked.size(), 1u);
    EXPECT_EQ(ui.asked[0], u"만료된 유니폼 카드 <font color='blue'> 총 3장</font>을 <font color='blue'> 기간 "
                           u"연장</font>합니다.\n <font color='red'>8,000 LP</font>가 사용됩니다.\n 연장하시겠습니까?");
    EXPECT_TRUE(ui.sent.empty());
    ui.answer = true;
    RenewExpiredUniformCards(&pool);
    ASSERT_EQ(ui.sent.size(), 1u);
    CInPacket in(ui.sent[0]);
    EXPECT_EQ(in.ReadU16(), 197);
    EXPECT_EQ(in.ReadU64(), 0u);
    EXPECT_EQ(in.GetRemaining(), 0u);
    EXPECT_EQ(ob2test::ReadUniformCardRenewal(Fields(ui.sent[0])), 0u);

    CCardPool none;
    RenewExpiredUniformCards(&none);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0], u"만료된 카드가 없습니다.");
}

TEST_F(Renewals, PriceWithDiscountAndPremium)
{
    const SRenewalPrice plain = ComputeRenewalPrice({1005, 999}, 10, false, 0);
    EXPECT_EQ(plain.total, 1803); // 904 + 899, each truncated before the sum
    EXPECT_EQ(plain.price, 1803);
    EXPECT_EQ(plain.discount, 0);
    const SRenewalPrice gold = ComputeRenewalPrice({1005, 999}, 10, true, 0);
    EXPECT_EQ(gold.price, 1262);
    EXPECT_EQ(gold.discount, 541);
    const SRenewalPrice silver = ComputeRenewalPrice({1005, 999}, 10, true, 1);
    EXPECT_EQ(silver.price, 1442);
}

TEST_F(Renewals, ContractRenewalRequest)
{
    CSendPacket out(kContractRenewalMessage);
    WriteContractRenewal(out, {5, 9}, 1);
    CInPacket in(out);
    EXPECT_EQ(in.ReadU16(), 148);
    EXPECT_EQ(in.ReadU8(), 13);
    EXPECT_EQ(in.ReadU32(), 2u);
    EXPECT_EQ(in.ReadU32(), 9u); // the last of the list first
    EXPECT_EQ(in.ReadU8(), 0);
    EXPECT_EQ(in.ReadU8(), 1);
    EXPECT_EQ(in.ReadU32(), 5u);
    EXPECT_EQ(in.ReadU8(), 0);
    EXPECT_EQ(in.ReadU8(), 1);
    EXPECT_EQ(in.GetRemaining(), 0u);
}

TEST_F(Renewals, AllContractsFromTheLastToTheFirst)
{
    ZList<OBMMPlayer> squad;
    squad.AddTail(Player(11, 3));
    squad.AddTail(Player(12, 0));      // no contract left to renew
    squad.AddTail(Player(13, 6));      // more than five matches
    squad.AddTail(Player(14, 2, 4));   // a special card
    squad.AddTail(Player(15, 1, 0, 36));
    squad.AddTail(Player(16, 5, 11)); // kind 11 is no special card
    EXPECT_EQ(CountRenewablePlayers(squad), 2);

    SRenewalContext ctx;
    ctx.priceOf = [](const OBMMPlayer& p) { return p.playerId == 11 ? 1005 : 999; };
    ctx.discountPercent = 10;
    ctx.lp = 1803;
    RenewAllContracts(nullptr, squad, ctx);
    ASSERT_EQ(ui.asked.size(), 1u);
    EXPECT_EQ(ui.asked[0], u"모든 선수의 재계약에는  <font color='blue'>1,803 LP</font>가 필요합니다.\n재계약하시겠습니까?");
    ASSERT_EQ(ui.awaited.size(), 1u);
    EXPECT_EQ(ui.replies[0], 167);
    CInPacket in(ui.awaited[0]);
    in.ReadU16();
    in.ReadU8();
    // The request names the squad's last renewable player first.
    EXPECT_EQ(in.ReadU32(), 2u);
    EXPECT_EQ(in.ReadU32(), 16u);
    in.ReadU16();
    EXPECT_EQ(in.ReadU32(), 11u);
    auto read = ob2test::ReadContractRenewal(Fields(ui.awaited[0]));
    ASSERT_TRUE(read) << "the test server reads the request";
    EXPECT_EQ(read->players, (std::vector<std::pair<std::uint32_t, std::uint8_t>> {{16, 1}, {11, 1}}));

    // Too few LP.
    ctx.lp = 1802;
    RenewAllContracts(nullptr, squad, ctx);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0], u"LP가 부족합니다.");
    EXPECT_EQ(ui.awaited.size(), 1u);

    // A gold member sees the full price and the discount.
    ctx.premiumPeriod = 3;
    ctx.lp = 5000;
    RenewAllContracts(nullptr, squad, ctx);
    ASSERT_EQ(ui.renewals.size(), 1u);
    EXPECT_EQ(ui.renewals[0].full, 1803);
    EXPECT_EQ(ui.renewals[0].discount, -541);
    EXPECT_NE(ui.renewals[0].text.find(u"1,262 LP"), std::u16string::npos);
    EXPECT_EQ(ui.awaited.size(), 2u);

    ZList<OBMMPlayer> nobody;
    nobody.AddTail(Player(12, 0));
    RenewAllContracts(nullptr, nobody, ctx);
    EXPECT_EQ(ui.shown.back(), u"재계약할 선수가 없습니다.");
}

TEST_F(Renewals, LeagueItemUse)
{
    COBLeagueContext league; // no schedule: the season is over
    CSendPacket request(89);
    request.WriteU32(29000);
    EXPECT_EQ(CheckLeagueItemUse(nullptr, 12345, request, league, nullptr), 0);
    EXPECT_TRUE(ui.shown.empty());
    EXPECT_EQ(CheckLeagueItemUse(nullptr, 29000, request, league, nullptr), 1);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0], u"리그가 종료되었습니다.\n커리어센터에서 <font color='blue'>다음 경기</font>로 진행하세요.");
    CInPacket emptied(request);
    EXPECT_EQ(emptied.GetRemaining(), 0u);
}

} // namespace
