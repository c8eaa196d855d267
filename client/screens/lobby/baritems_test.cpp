// The main bar's item list: the passes' order, the padding to whole pages,
// the tooltips and the counters of messages 99 and 155.
#include "client/screens/lobby/baritems.h"

#include "client/data/managers/renewalrules.h"

#include "client/net/packet.h"

#include <gtest/gtest.h>

namespace {

// The static tables' limits as the rules give them, without the tables.
int TestPCRoomLimit(int code) { return code == 610600 ? 3 : code == 710000 ? 1 : 0; }
// A new member's allowance by grade: 280100 gives 5 at grade 0 and nothing at other grades, while
// the three recovery codes give 10 at grade 0 and 5 otherwise. The expected rows and counter texts
// below are worked out from these numbers.
int TestAllowance(int code, int grade)
{
    if (code == 280100)
        return grade == 0 ? 5 : 0;
    if (code == 610200 || code == 610500 || code == 610600)
        return grade == 0 ? 10 : 5;
    return 0;
}
// Installs the two limit functions before the first test of the program and takes them away after
// the last, so the tests here need no set-up of their own.
struct SLimits : ::testing::Environment {
    void SetUp() override { SetBarLimits({&TestPCRoomLimit, &TestAllowance}); }
    void TearDown() override { SetBarLimits({}); }
};
// Registration has to happen before main runs the tests, hence the namespace-scope initialiser.
// GoogleTest owns the environment from then on and deletes it itself; the pointer must not be
// deleted here.
[[maybe_unused]] ::testing::Environment* const g_limits = ::testing::AddGlobalTestEnvironment(new SLimits);

// The two lists hold screen letters and stay empty unless given. An empty first list matters: the
// passes treat it differently from a list that lacks the current screen.
SBarProduct Product(std::uint32_t code, std::u16string listA = {}, std::u16string listB = {})
{
    SBarProduct p;
    p.code = code;
    p.listA = std::move(listA);
    p.listB = std::move(listB);
    return p;
}

// Keeps the row order and the blank rows, which show up as code 0, so a comparison checks the
// padding as well.
std::vector<std::uint32_t> Codes(std::vector<SBarRow> const& rows)
{
    std::vector<std::uint32_t> out;
    for (SBarRow const& r : rows)
        out.push_back(r.code);
    return out;
}

// Takes off the leading 16 bits, so that the reader under test starts at the first value the test
// wrote. Each call gives a fresh reader over the same message, which lets a test read one message
// twice.
CInPacket In(CSendPacket const& p)
{
    CInPacket in(p);
    in.ReadU16();
    return in;
}

// With pages of five, 7 rows round up to 2 pages: 10 rows, of which the last 3 are blanks with
// code 0. No rows still give 5 blanks, so a bar has a page to draw.
TEST(baritems_Rows, SevenRowsArePaddedToTenAndNoneToOnePage)
{
    SBarCounters c;
    SBarContext ctx;
    ctx.screenLetter = u'L';
    std::vector<SBarProduct> catalogue;
    for (std::uint32_t code = 1; code <= 7; ++code)
        catalogue.push_back(Product(100000 + code, u"L"));
    std::vector<SBarRow> rows = BuildBarRows(catalogue, {}, c, ctx, 5);
    EXPECT_EQ(rows.size(), 10u);
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](SBarRow const& r) { return r.code == 0; }), 3);
    EXPECT_EQ(BuildBarRows({}, {}, c, ctx, 5).size(), 5u) << "no row: one empty page";
    // Exactly two pages need no padding.
    catalogue.push_back(Product(100008, u"L"));
    catalogue.push_back(Product(100009, u"L"));
    catalogue.push_back(Product(100010, u"L"));
    EXPECT_EQ(BuildBarRows(catalogue, {}, c, ctx, 5).size(), 10u);
}

// Sizes 0 and -3 would make rounding up to a page meaningless. Taken as 1, two products give two
// rows without padding, and an empty list still gives its one blank row.
TEST(baritems_Rows, APageSizeBelowOneCountsAsOne)
{
    SBarCounters c;
    SBarContext ctx;
    ctx.screenLetter = u'L';
    for (int size : {0, -3}) {
        EXPECT_EQ(BuildBarRows({Product(100001, u"L"), Product(100002, u"L")}, {}, c, ctx, size).size(), 2u) << size;
        EXPECT_EQ(BuildBarRows({}, {}, c, ctx, size).size(), 1u) << size;
    }
}

// The catalogue is deliberately out of order in both code and pass, so neither sorting by code nor
// keeping the catalogue's order could give the expected list. Eight products give eight rows and
// two blanks on a page of ten.
TEST(baritems_Rows, RowsComeInPassOrderNotByCode)
{
    SBarCounters c;
    SBarContext ctx;
    ctx.screenLetter = u'L';
    SBarProduct key = Product(900001, u"Z");
    key.boxKey = true;
    SBarProduct box = Product(800001, u"L");
    std::vector<SBarProduct> catalogue = {
        Product(500003, u"", u"X"),  // pass 12: empty A, not this screen in B
        Product(500002, u"", u"L"),  // pass 11: empty A, this screen in B
        Product(500001, u"L"),       // pass 10: this screen in A
        key,                         // pass 16: a box key not owned
        Product(300001, u"XL"),      // owned, this screen in A: pass 7
        Product(300002, u"", u"L"),  // owned, empty A, screen in B: pass 8
        box,
        Product(300003, u"Q"),       // owned, A without the screen: pass 14
    };
    // The owned items stand in reverse of the expected order, so the result cannot come from
    // walking this list. The box is owned for screen L and must land after pass 8 and before pass
    // 10.
    std::vector<SBarOwned> owned = {{300003}, {300002}, {300001}, {800001, true, u"L"}};
    std::vector<SBarRow> rows = BuildBarRows(catalogue, owned, c, ctx, 10);
    EXPECT_EQ(Codes(rows), (std::vector<std::uint32_t> {300001, 300002, 800001, 500001, 500002, 500003, 300003,
                                                         900001, 0, 0}));
}

// The item meets two conditions at once: it is a card term and it is an owned product listed for
// this screen. It must be taken for the card row alone; the second row being blank shows that the
// later pass left it out.
TEST(baritems_Rows, TheCardScreenListsACardTermItemOnce)
{
    SBarCounters c;
    SBarContext ctx;
    ctx.screenLetter = u'C';
    ctx.cardScreen = true;
    ctx.cardMode = true;
    SBarOwned term {411100};
    term.uniformCardTerm = true;
    std::vector<SBarRow> rows = BuildBarRows({Product(411100, u"C")}, {term}, c, ctx, 5);
    ASSERT_EQ(rows[0].code, 411100u);
    EXPECT_EQ(rows[0].kind, 1) << "card mode";
    EXPECT_EQ(rows[1].code, 0u) << "not again in pass 7";
}

// Nothing has been used yet, so each item still has its full allowance. Code 610600 is expected
// twice, once for the PC room with kind 1 and once for the membership, whose kind is 3 at grade 0
// and 2 at grade 1.
TEST(baritems_Rows, PremiumRowsTakeTheGradeKindAndThePCRoomPassComesFirst)
{
    SBarCounters c;
    c.premiumItemCount = 1;
    c.premiumGrade = 1;
    SBarContext ctx;
    ctx.screenLetter = u'L';
    ctx.pcRoom = true;
    ctx.pcRoomBonus8 = true;
    c.premiumGrade = 0;
    std::vector<SBarProduct> catalogue = {Product(280100, u"L"), Product(20010000), Product(610600, u"L")};
    std::vector<SBarRow> rows = BuildBarRows(catalogue, {}, c, ctx, 10);
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[0].code, 610600u) << "the PC-room pass first";
    EXPECT_EQ(rows[0].kind, 1);
    EXPECT_EQ(rows[1].code, 20010000u) << "the membership item of grade 0";
    EXPECT_EQ(rows[1].kind, 3);
    EXPECT_EQ(rows[2].code, 610600u) << "the first walk: recovery items below their grade limit";
    EXPECT_EQ(rows[2].kind, 3);
    EXPECT_EQ(rows[3].code, 280100u) << "the third walk";
    // Grade 1: its own membership item, kind 2 rows, and 280100 has no
    // allowance left at that grade.
    c.premiumGrade = 1;
    // Both membership items are now in the catalogue, so row 1 shows that the grade picks between
    // them. 610600 stays ahead of 610500 because it stands earlier in the catalogue.
    catalogue.push_back(Product(20010100));
    catalogue.push_back(Product(610500, u"L"));
    rows = BuildBarRows(catalogue, {}, c, ctx, 10);
    EXPECT_EQ(rows[1].code, 20010100u);
    EXPECT_EQ(rows[2].code, 610600u);
    EXPECT_EQ(rows[2].kind, 2);
}

// The ticket drops its second text even when one is given, while other items put it in green after
// the name. An empty name empties the whole tooltip, description included.
TEST(baritems_Tooltip, TheTicketShowsNoSecondText)
{
    EXPECT_EQ(ItemTooltipText(kDailyTicketItem, u"티켓", u"1일", u"설명"), u"<font color='blue'>티켓</font>\n설명");
    EXPECT_EQ(ItemTooltipText(610500, u"회복", u"5개", u"설명"),
              u"<font color='blue'>회복</font> <font color='green'>5개</font>\n설명");
    EXPECT_EQ(ItemTooltipText(610500, u"", u"5개", u"설명"), u"");
}

// The message is a kind byte 0, the item code and a number n, here 2. The limit is 5, so the table
// receives 5 - 2 = 3 in both readings; what differs is the text, which says 2 used and 3 left
// first, then 3 used and 2 left.
TEST(baritems_Counters, AMemberUsingARecoveryItemSeesUsesAndTheRest)
{
    SBarCounters c;
    CSendPacket p(99);
    p.WriteU8(0);
    p.WriteU32(610500);
    p.WriteU32(2);
    CInPacket in = In(p);
    std::u16string box;
    ASSERT_TRUE(ReadItemUseCounters(in, c, true, box));
    EXPECT_EQ(box, u"프리미엄 멤버쉽 아이템을 총 2개 사용하여 3개 남았습니다.\n");
    EXPECT_EQ(c.dailyItemUses[610500], 3);
    // With premium-count and grade 1: (limit - n, n).
    c.premiumItemCount = 1;
    c.premiumGrade = 1;
    CInPacket again = In(p);
    ASSERT_TRUE(ReadItemUseCounters(again, c, true, box));
    EXPECT_EQ(box, u"프리미엄 멤버쉽 아이템을 총 3개 사용하여 2개 남았습니다.\n");
    EXPECT_EQ(c.dailyItemUses[610500], 3);
}

// Kind 1 carries a count, that many pairs of code and value, then three 16-bit values: the premium
// item count, the ticket's daily limit and the grade. The old entry for code 1 must vanish, since
// the table is replaced and not merged.
TEST(baritems_Counters, KindOneReplacesTheTableAndShortOrUnknownMessagesChangeNothing)
{
    SBarCounters c;
    c.dailyItemUses[1] = 9;
    CSendPacket p(99);
    p.WriteU8(1);
    p.WriteU32(2);
    p.WriteU32(440100);
    p.WriteU32(1);
    p.WriteU32(610200);
    p.WriteU32(4);
    p.WriteU16(1);
    p.WriteU16(3);
    p.WriteU16(2);
    CInPacket in = In(p);
    std::u16string box;
    ASSERT_TRUE(ReadItemUseCounters(in, c, false, box));
    EXPECT_EQ(c.dailyItemUses, (std::map<std::uint32_t, std::int32_t> {{440100, 1}, {610200, 4}}));
    EXPECT_EQ(c.premiumItemCount, 1);
    EXPECT_EQ(c.ticketDailyLimit, 3);
    EXPECT_EQ(c.premiumGrade, 2);
    // The session's membership days and grade, which the renewal discount
    // reads.
    EXPECT_EQ(UserPremium().serviceValue, 1);
    EXPECT_EQ(UserPremium().grade, 2);
    // A count the message cannot hold.
    CSendPacket big(99);
    big.WriteU8(1);
    big.WriteU32(1000000);
    CInPacket bigIn = In(big);
    EXPECT_FALSE(ReadItemUseCounters(bigIn, c, false, box));
    EXPECT_EQ(c.dailyItemUses.size(), 2u);
    CSendPacket odd(99);
    odd.WriteU8(7);
    CInPacket oddIn = In(odd);
    EXPECT_FALSE(ReadItemUseCounters(oddIn, c, false, box));
}

// A use count past the signed range leaves no rest to show: both answers
// are refused and the tables keep what they held.
TEST(baritems_Counters, AUseCountPastTheSignedRangeIsRefused)
{
    // 0x80000000 is the first value a signed 32-bit number cannot hold, and 0xFFFFFFFF would turn
    // into -1. Subtracting that from the PC-room limit of 3 would leave 4, more than the limit
    // itself.
    for (std::uint32_t n : {0x80000000u, 0xFFFFFFFFu}) {
        SBarCounters c;
        c.dailyItemUses[610500] = 3;
        c.pcRoomItemUses[610600] = 2;
        std::u16string box;
        CSendPacket daily(99);
        daily.WriteU8(0);
        daily.WriteU32(610500);
        daily.WriteU32(n);
        CInPacket in = In(daily);
        EXPECT_FALSE(ReadItemUseCounters(in, c, true, box)) << n;
        EXPECT_EQ(c.dailyItemUses[610500], 3);
        EXPECT_TRUE(box.empty());
        CSendPacket room(155);
        room.WriteU8(0);
        room.WriteU32(610600);
        room.WriteU32(n);
        CInPacket roomIn = In(room);
        EXPECT_FALSE(ReadPCRoomItemUse(roomIn, c, box)) << n;
        EXPECT_EQ(c.pcRoomItemUses[610600], 2);
    }
}

// Each code is sent with n = 1, and the table keeps the limit less n: 1 - 1 = 0 for 710000 and 3 -
// 1 = 2 for 610600. The silent code is therefore still counted, only without a text.
TEST(baritems_Counters, PCRoomUseUpdatesTheTableAndCode710000StaysSilent)
{
    SBarCounters c;
    for (std::uint32_t code : {710000u, 610600u}) {
        CSendPacket p(155);
        p.WriteU8(0);
        p.WriteU32(code);
        p.WriteU32(1);
        CInPacket in = In(p);
        std::u16string box;
        ASSERT_TRUE(ReadPCRoomItemUse(in, c, box));
        EXPECT_EQ(box.empty(), code == 710000u) << code;
        EXPECT_EQ(c.pcRoomItemUses[code], TestPCRoomLimit(static_cast<int>(code)) - 1);
    }
    // Kind 1 has no further fields here, unlike in message 99: the byte alone empties the whole
    // table.
    CSendPacket clear(155);
    clear.WriteU8(1);
    CInPacket in = In(clear);
    std::u16string box;
    ASSERT_TRUE(ReadPCRoomItemUse(in, c, box));
    EXPECT_TRUE(c.pcRoomItemUses.empty());
    CSendPacket odd(155);
    odd.WriteU8(4);
    CInPacket oddIn = In(odd);
    EXPECT_FALSE(ReadPCRoomItemUse(oddIn, c, box));
}

} // namespace
