// Cards: wire forms, usability and expiry, the grade bonus, the pools'
// queries; the auction standard prices they carry.
#include "client/data/rules/auctionprice.h"
#include "client/data/rules/card.h"

#include "client/core/app/timeutil.h"
#include "client/core/framework/zexception.h"
#include "client/net/packet.h"
#include "platform/base/clocks.h"

#include <gtest/gtest.h>

namespace {

// A fixed moment for the checks that take the time as an argument, so their results do not depend
// on the day they run. It lies one day before 29 February 2024, so After(86400) lands on the leap
// day.
SYSTEMTIME Now()
{
    SYSTEMTIME t {};
    t.wYear = 2024;
    t.wMonth = 2;
    t.wDay = 28;
    t.wHour = 13;
    return t;
}

SYSTEMTIME After(double seconds)
{
    SYSTEMTIME t = Now();
    // The shift is in whole seconds: the cast cuts any fraction, and a negative count gives a
    // moment before Now().
    ShiftSystemTime(t, static_cast<std::int64_t>(seconds));
    return t;
}

SCard Card(std::uint32_t id, std::uint32_t player, std::uint32_t grade, std::int32_t games, std::uint32_t kind = 0)
{
    SCard c;
    c.cardId = id;
    // The serial is derived from the id, and later lookups rely on it: card 2 is found under the
    // pair 2, 20. Two calls with the same id make the same key, which is how the duplicate checks
    // get their repeats.
    c.cardSerial = id * 10;
    c.playerId = player;
    c.grade = grade;
    c.remainingGames = games;
    c.kind = kind;
    return c;
}

// A term card expiring at the given local time (now + seconds).
SCard TermCard(std::uint32_t id, std::uint32_t player, std::uint32_t grade, double seconds)
{
    // Kind 5 makes it a term card, so the expiry alone decides and the 0 games do not count
    // against it. The date comes from the real clock because ApplyCardStatBonus is given no time
    // to compare with, so the fixed Now() would not serve.
    SCard c = Card(id, player, grade, 0, 5);
    SYSTEMTIME local {};
    GetLocalTime(&local);
    // Signed: an expired card lies in the past.
    ShiftSystemTime(local, static_cast<std::int64_t>(seconds));
    c.expiryDate = local;
    return c;
}

} // namespace

// The limits are the price plus and minus its rate, rounded and then held between 1,000 and
// 2,000,000,000. For 1,200 at 50 % that is 1,800 and 600: the maximum rounds to 2,000 and the
// minimum is raised to 1,000. Player 5 has a price at grade 3 only, so grade 0 computes from zero
// and both limits end at 1,000.
TEST(AuctionPrices, LimitsRoundingAndClasses)
{
    CAuctionStdPrice t(0);
    t.ModifyPriceInfo(1, 0, 10000, 50);
    t.ModifyPriceInfo(2, 0, 1000000, 10);
    t.ModifyPriceInfo(3, 0, 1200, 50);
    t.ModifyPriceInfo(4, 0, 2000000000, 5); // max computed 2.1e9
    t.ModifyPriceInfo(5, 3, 1000, 0);
    t.ModifyPriceInfo(6, 0, 25123456, 0);
    struct SCase {
        const char* name;
        std::int32_t player;
        int grade;
        std::int32_t max, min;
    } const cases[] = {
        {"10,000 at 50 %", 1, 0, 15000, 5000},
        {"1,000,000 at 10 %", 2, 0, 1100000, 900000},
        {"1,200 at 50 %: minimum raised to 1,000", 3, 0, 2000, 1000},
        {"the ceiling", 4, 0, 2000000000, 1900000000},
        {"another grade of a known player", 5, 0, 1000, 1000},
        {"unknown player", 99, 0, 1000, 1000},
        {"25,123,456 rounded to 1,000", 6, 0, 25123000, 25123000},
        {"grade outside the table", 1, 10, 1000, 1000},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(t.GetMaxPrice(c.player, c.grade), c.max) << c.name;
        EXPECT_EQ(t.GetMinPrice(c.player, c.grade), c.min) << c.name;
    }
    // Rounding goes to the nearest 500 below 1,000,000 and to the nearest 1,000 from there on,
    // halves upwards. So 1,250 becomes 1,500 and 999,749 becomes 999,500, while 1,000,250 drops to
    // 1,000,000 because 500 is no longer a step at that size.
    struct SRound {
        std::int64_t in;
        std::int32_t out;
    } const rounds[] = {{1250, 1500}, {1249, 1000}, {999999, 1000000}, {999749, 999500}, {1000499, 1000000},
                        {1000500, 1001000}, {999600, 999500}, {1000250, 1000000}, {0, 0}};
    for (const SRound& r : rounds)
        EXPECT_EQ(RoundAuctionPrice(r.in), r.out) << r.in;
    EXPECT_EQ(t.GetBidStep(1), 500);

    // The class numbers do not rise with the price: the bands starting at 0, 5,000, 20,000,
    // 160,000 and 640,000 give 0, 1, 4, 3 and 2. A price of -1 falls in the top band, as it would
    // in an unsigned comparison. Each row overwrites the same record, player 50 at grade 1.
    struct SClass {
        std::int32_t price;
        int cls;
    } const classes[] = {{4999, 0}, {0, 0}, {5000, 1}, {19999, 1}, {20000, 4}, {159999, 4},
                         {160000, 3}, {639999, 3}, {640000, 2}, {-1, 2}};
    for (const SClass& c : classes) {
        t.ModifyPriceInfo(50, 1, c.price, 0);
        EXPECT_EQ(t.GetPriceClass(50, 1), c.cls) << c.price;
    }
    EXPECT_EQ(t.GetPriceClass(51, 1), 0); // unknown: 1,000
}

// In nations 4 to 7 the limits ignore the stored price and rate: 10,000 at 50 % still gives 1,000
// and 100,000,000. Nations 3 and 8 are in the loop to pin both edges of that range.
TEST(AuctionPrices, FixedLimitsInNationsFourToSeven)
{
    for (int nation = 0; nation <= 8; ++nation) {
        CAuctionStdPrice t(nation);
        t.ModifyPriceInfo(1, 0, 10000, 50);
        const bool fixed = nation >= 4 && nation <= 7;
        EXPECT_EQ(t.GetMaxPrice(1, 0), fixed ? 100000000 : 15000) << nation;
        EXPECT_EQ(t.GetMinPrice(1, 0), fixed ? 1000 : 5000) << nation;
    }
}

// The defaults 1,000 and 50 answer for player 0 and for a grade outside the table. A known player
// is different: setting grade 3 creates the whole record, so grade 2 then reads as 0 and 0, not as
// the defaults. The limits hide this, since a zero price is still raised to 1,000.
TEST(AuctionPrices, PriceInfoDefaultsAndNewRecords)
{
    CAuctionStdPrice t(0);
    std::int32_t price = -1;
    std::uint16_t rate = 0;
    t.GetPriceInfo(0, 0, price, rate);
    EXPECT_EQ(price, 1000);
    EXPECT_EQ(rate, 50);
    t.ModifyPriceInfo(0, 0, 7, 7); // ignored
    t.GetPriceInfo(0, 0, price, rate);
    EXPECT_EQ(price, 1000);
    t.ModifyPriceInfo(8, 3, 40000, 20);
    t.ModifyPriceInfo(8, 11, 1, 1); // no such grade: ignored
    t.GetPriceInfo(8, 3, price, rate);
    EXPECT_EQ(price, 40000);
    EXPECT_EQ(rate, 20);
    t.GetPriceInfo(8, 2, price, rate); // the other grades are all zero
    EXPECT_EQ(price, 0);
    EXPECT_EQ(rate, 0);
    EXPECT_EQ(t.GetMaxPrice(8, 2), 1000);
    t.GetPriceInfo(8, 11, price, rate);
    EXPECT_EQ(price, 1000);
    EXPECT_EQ(rate, 50);
}

TEST(Cards, WireFormsCarryTheStandardPrice)
{
    CAuctionStdPrice prices(0);
    SCard c = Card(0x01020304, 7001, 4, -3, 6);
    c.cardSerial = 0xA0B0C0D0;
    c.flag1 = 1;
    c.inUse = 1;
    c.furtherFlags = 5; // not sent
    c.firstDate = Now();
    c.expiryDate = After(86400);
    CSendPacket out;
    out.Init(-1);
    c.Write(out, &prices);
    // The card takes 52 bytes and the standard price 6 more: four for the price and two for the
    // rate, low byte first. Another field in the card's wire form would move the offsets 52 and 56
    // read below.
    ASSERT_EQ(out.GetLength(), 52u + 6u);
    const std::uint8_t* b = out.GetPayload();
    EXPECT_EQ(b[0], 0x04); // id in the low half of the 64-bit key
    EXPECT_EQ(b[4], 0xD0);
    // Without a standard price: 0 and 50.
    EXPECT_EQ(b[52] | b[53] << 8 | b[54] << 16 | b[55] << 24, 0);
    EXPECT_EQ(b[56] | b[57] << 8, 50);

    CInPacket in(out);
    SCard back;
    // Reading has a side effect on the price table: the price that follows the card is stored
    // under the card's player and grade. Here that creates a record for player 7001 at grade 4
    // holding the 0 and 50 just written.
    back.ReadWithStdPrice(in, &prices);
    EXPECT_EQ(in.GetRemaining(), 0u);
    EXPECT_EQ(back.cardId, c.cardId);
    EXPECT_EQ(back.cardSerial, c.cardSerial);
    EXPECT_EQ(back.playerId, 7001u);
    EXPECT_EQ(back.grade, 4u);
    EXPECT_EQ(back.remainingGames, -3);
    EXPECT_EQ(back.flag1, 1u);
    EXPECT_EQ(back.inUse, 1u);
    EXPECT_EQ(back.kind, 6u);
    EXPECT_EQ(back.furtherFlags, 0u);
    EXPECT_EQ(SystemTimeDiffSeconds(back.expiryDate, c.expiryDate), 0);
    // The read stored what came with it.
    std::int32_t price = -1;
    std::uint16_t rate = 0;
    ASSERT_TRUE(prices.LookupPriceInfo(7001, 4, price, rate));
    EXPECT_EQ(price, 0);
    EXPECT_EQ(rate, 50);

    // With a record in place, the same card must carry the stored price instead of the fallback.
    // The payload pointer is taken again afterwards because the old one still points into the
    // first packet.
    prices.ModifyPriceInfo(7001, 4, 25000, 30);
    CSendPacket again;
    again.Init(-1);
    c.Write(again, &prices);
    b = again.GetPayload();
    EXPECT_EQ(b[52] | b[53] << 8 | b[54] << 16 | b[55] << 24, 25000);
    EXPECT_EQ(b[56] | b[57] << 8, 30);
}

// Kinds 4 to 9 are term cards, judged only by date: kind 4 with 5 games is still unusable without
// a year, and kind 9 with 0 games is usable until its end. The end itself already counts as
// expired. The other kinds need at least one game and never report as expired, even when they are
// unusable.
TEST(Cards, UsabilityAndExpiry)
{
    const SYSTEMTIME now = Now();
    SCard noYear = Card(1, 1, 0, 5, 4);
    noYear.expiryDate = After(86400);
    noYear.expiryDate.wYear = 0;
    SCard running = Card(1, 1, 0, 0, 9);
    running.expiryDate = After(1);
    SCard ended = running;
    ended.expiryDate = now;
    struct SCase {
        const char* name;
        SCard card;
        bool expired, usable;
    } const cases[] = {
        {"term card without a year", noYear, true, false},
        {"term card a second before its end", running, false, true},
        {"term card at its end", ended, true, false},
        {"kind 3 with 0 games", Card(1, 1, 0, 0, 3), false, false},
        {"kind 3 with 1 game", Card(1, 1, 0, 1, 3), false, true},
        {"plain card with -1 games", Card(1, 1, 0, -1), false, false},
        {"kind 10 is no term card", Card(1, 1, 0, 2, 10), false, true},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(IsTermCardExpired(c.card, now), c.expired) << c.name;
        EXPECT_EQ(IsCardUsable(c.card, now), c.usable) << c.name;
    }
    for (std::uint32_t kind = 0; kind < 12; ++kind)
        EXPECT_EQ(IsTermCardType(kind), kind >= 4 && kind <= 9) << kind;

    // A started day counts as a whole one only when at least a full minute of it is left. So 30
    // seconds show 0 days and 90 seconds show 1, while a day and 59 seconds stay at 1 and a day
    // and 60 seconds become 2.
    struct SDays {
        double seconds;
        const char16_t* text;
    } const days[] = {{30, u"0일"}, {90, u"1일"}, {2 * 86400, u"2일"}, {86400 + 59, u"1일"}, {86400 + 60, u"2일"}};
    for (const SDays& d : days) {
        SCard c = Card(1, 1, 0, 0, 7);
        c.expiryDate = After(d.seconds);
        EXPECT_TRUE(FormatCardExpiry(c, now) == d.text) << d.seconds;
    }
    SCard plain = Card(1, 1, 0, 3);
    plain.expiryDate = After(90);
    EXPECT_TRUE(FormatCardExpiry(plain, now).IsEmpty());
    EXPECT_TRUE(FormatCardExpiry(noYear, now).IsEmpty());
}

// A usable card adds its grade plus one to each of the 23 attributes, so grade 4 adds 5; with the
// doubled flag it adds 7, not 10. The result is 2 with the flag and 1 without, even for grades of
// 10 and up that add nothing. A card that is expired or out of games gives 0, but is still
// reported in used.
TEST(Cards, GradeBonus)
{
    PlayerStatBlock base;
    for (int i = 0; i < 23; ++i)
        base.attr[i] = static_cast<std::int16_t>(50 + i);
    base.bonusPoints = 4;
    struct SCase {
        const char* name;
        SCard card;
        bool doubled;
        int result, added;
    } const cases[] = {
        {"grade 4 doubled", Card(1, 9, 4, 3), true, 2, 7},
        {"grade 4", Card(1, 9, 4, 3), false, 1, 5},
        {"grade 0", Card(1, 9, 0, 3), false, 1, 1},
        {"grade 9", Card(1, 9, 9, 3), false, 1, 10},
        {"grade 10 adds nothing", Card(1, 9, 10, 3), true, 2, 0},
        {"grade 200 adds nothing", Card(1, 9, 200, 3), false, 1, 0},
        {"expired term card", TermCard(1, 9, 4, -10), true, 0, 0},
        {"no games left", Card(1, 9, 4, 0), false, 0, 0},
    };
    for (const SCase& c : cases) {
        CCardPool pool;
        pool.AddCardIfAbsent(c.card);
        PlayerStatBlock out;
        SCard used;
        EXPECT_EQ(ApplyCardStatBonus(&pool, &out, &used, 9, &base, c.doubled), c.result) << c.name;
        for (int i = 0; i < 23; ++i)
            ASSERT_EQ(out.attr[i], base.attr[i] + c.added) << c.name << " attribute " << i;
        EXPECT_EQ(out.bonusPoints, 4) << c.name;
        EXPECT_EQ(used.cardId, 1u) << c.name;
    }
    // With no card for the player the result is -1: used is reset to id 0 and grade 10, a grade
    // that adds nothing, and out still receives the base values. The last call shows that null
    // pointers also end in -1.
    CCardPool pool;
    PlayerStatBlock out;
    SCard used = Card(5, 5, 5, 5);
    EXPECT_EQ(ApplyCardStatBonus(&pool, &out, &used, 9, &base, false), -1);
    EXPECT_EQ(used.grade, 10u);
    EXPECT_EQ(used.cardId, 0u);
    EXPECT_EQ(out.attr[3], base.attr[3]);
    EXPECT_EQ(ApplyCardStatBonus(nullptr, nullptr, nullptr, 9, nullptr, false), -1);
}

// CompareCards gives 1 when the first card is preferred, -1 for the second and 0 for neither.
// Usability comes before grade, and the mode matters only between equal grades: 1 wants more
// games, 0 wants fewer as long as that card is usable, 2 does not care.
TEST(CardPool, Preferences)
{
    const SCard three = Card(1, 9, 5, 3), seven = Card(2, 9, 5, 7);
    const SCard deadEight = Card(3, 9, 8, 0), liveFive = Card(4, 9, 5, 2);
    struct SCase {
        const char* name;
        SCard a, b;
        int mode, want;
    } const cases[] = {
        {"mode 1 prefers more games", three, seven, 1, -1},
        {"mode 0 prefers fewer games while usable", three, seven, 0, 1},
        {"mode 0, fewer games but unusable", Card(1, 9, 5, 0), seven, 0, -1},
        {"mode 0, more games: the other usable", seven, three, 0, -1},
        {"mode 2 has no preference on games", three, seven, 2, 0},
        {"equal grades and games", three, three, 0, 0},
        {"an unusable grade 8 loses to a usable grade 5", deadEight, liveFive, 0, -1},
        {"the same reversed", liveFive, deadEight, 1, 1},
        {"both unusable: the higher grade", deadEight, Card(5, 9, 5, 0), 0, 1},
        {"both unusable: the lower grade loses", Card(5, 9, 5, 0), deadEight, 1, -1},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CCardPool::CompareCards(c.mode, c.a, c.b), c.want) << c.name;

    CCardPool pool;
    for (const SCard& c : {three, seven, deadEight, Card(9, 4, 2, 2)})
        EXPECT_TRUE(pool.AddCardIfAbsent(c));
    EXPECT_FALSE(pool.AddCardIfAbsent(three));
    SCard out;
    struct SBest {
        int mode;
        std::uint32_t id;
    } const best[] = {{0, 1}, {1, 2}};
    for (const SBest& b : best) {
        ASSERT_TRUE(pool.FindBestCard(9, out, b.mode));
        EXPECT_EQ(out.cardId, b.id) << "mode " << b.mode;
    }
    ASSERT_TRUE(pool.FindSpareCard(9, out)); // least preferred under mode 1: the dead grade 8
    EXPECT_EQ(out.cardId, 3u);
    SCard busy = deadEight;
    busy.inUse = 1;
    // With the grade 8 card in use, the choice is between 7 and 3 games. Mode 1 likes the 3 games
    // least, so card 1 is the spare one.
    CCardPool spare;
    for (const SCard& c : {busy, seven, three})
        spare.AddCardIfAbsent(c);
    ASSERT_TRUE(spare.FindSpareCard(9, out)); // cards in use are never spare
    EXPECT_EQ(out.cardId, 1u);
    EXPECT_FALSE(pool.FindBestCard(77, out, 0));
    EXPECT_EQ(out.grade, 10u);
    EXPECT_EQ(out.cardId, 0u);

    ASSERT_EQ(pool.FindCard(2, 20, out), 1);
    EXPECT_EQ(out.remainingGames, 7);
    // Marks the grade so the failed lookup can show what it leaves alone. Id 2 exists, but serial
    // 21 does not match, since both halves of the key must. Unlike a failed FindBestCard, this
    // does not reset the grade to 10.
    out.grade = 3;
    EXPECT_EQ(pool.FindCard(2, 21, out), 0);
    EXPECT_EQ(out.cardId, 0u);
    EXPECT_EQ(out.playerId, 0u);
    EXPECT_EQ(out.grade, 3u); // only the key and player are cleared

    ZList<SCard> copy;
    pool.CopyCards(copy);
    EXPECT_EQ(copy.GetCount(), 4);
    // The repeated card must be dropped when the list is assigned, which leaves four cards again
    // with the first still at the head.
    copy.AddTail(three);
    CCardPool other;
    other.AssignCards(copy);
    ZList<SCard> back;
    other.CopyCards(back);
    EXPECT_EQ(back.GetCount(), 4);
    EXPECT_EQ(back.GetHeadPosition()->cardId, 1u);
}

TEST(CardPool, NormalFreeAndForAll)
{
    CCardPool pool;
    SCard flagged = Card(1, 9, 6, 3);
    flagged.furtherFlags = 1;
    pool.AddCardIfAbsent(flagged);
    pool.AddCardIfAbsent(Card(2, 9, 2, 3));
    SCard out;
    // The search does not fall back to the unflagged grade 2 card. It takes the best card first
    // and then tests its flag, so it fails and still leaves that card in out.
    EXPECT_FALSE(pool.FindBestNormalCard(9, out)); // the best one is flagged
    EXPECT_EQ(out.cardId, 1u);
    pool.AddCardIfAbsent(Card(3, 8, 1, 3));
    EXPECT_TRUE(pool.FindBestNormalCard(8, out));
    EXPECT_EQ(out.cardId, 3u);

    // Two plain free cards of player 5; grade 9 is never free.
    pool.AddCardIfAbsent(Card(10, 5, 1, 1));
    pool.AddCardIfAbsent(Card(11, 5, 1, 1));
    pool.AddCardIfAbsent(Card(12, 6, 1, 1));
    pool.AddCardIfAbsent(Card(13, 6, 9, 1));
    // The card asked about must itself be in the pool and free, and its player must have another
    // free one. Card 12 fails because its only companion has grade 9, and card 13 fails for its
    // own grade although card 12 is free.
    EXPECT_TRUE(pool.HasAnotherFreeCard(10, 100));
    EXPECT_FALSE(pool.HasAnotherFreeCard(12, 120));
    EXPECT_FALSE(pool.HasAnotherFreeCard(13, 130));
    EXPECT_FALSE(pool.HasAnotherFreeCard(14, 140));

    CCardPool full;
    ZList<std::int32_t> ids;
    for (std::int32_t p = 1; p <= 15; ++p) {
        full.AddCardIfAbsent(Card(static_cast<std::uint32_t>(p), static_cast<std::uint32_t>(p), 1, 1));
        ids.AddTail(p);
    }
    // Fifteen players are too few even though each has a usable card; sixteen are enough. Beyond
    // that count every listed player still needs one, so the seventeenth, with 0 games, turns the
    // answer back to false.
    EXPECT_FALSE(full.HasCardsForAll(ids)); // 15
    full.AddCardIfAbsent(Card(100, 100, 1, 1));
    ids.AddTail(100);
    EXPECT_TRUE(full.HasCardsForAll(ids)); // 16
    full.AddCardIfAbsent(Card(101, 101, 1, 0));
    ids.AddTail(101);
    EXPECT_FALSE(full.HasCardsForAll(ids)); // one without a usable card
}

TEST(CardPool, GradeValue)
{
    CCardPool pool;
    struct SCase {
        std::uint32_t grade;
        std::int32_t games, want;
    } const cases[] = {
        {2, 15, 12500},  // 4000 - 3000 x 15 / 30 + 10000
        {0, 0, 12000},
        {0, 700, 0},      // negative: raised to 0
        {8, 1, 19700},    // 10000 - 9000 / 30 + 10000
        {9, 0, 20000},    // past the table: its last entry
        {10, 30, 10000},
        {3, -30, 19000},
    };
    // Every row gets its own id because all cards go into one pool, and a repeated key would be
    // refused. The missing card at the end gives -1, which cannot be confused with a value that
    // was raised to 0.
    std::uint32_t id = 1;
    for (const SCase& c : cases) {
        pool.AddCardIfAbsent(Card(id, 1, c.grade, c.games));
        EXPECT_EQ(pool.GetCardGradeValue(id, id * 10), c.want) << c.grade << "/" << c.games;
        ++id;
    }
    EXPECT_EQ(pool.GetCardGradeValue(99, 0), -1);
}

TEST(CardPool, ReadsAListAndItsPrices)
{
    CAuctionStdPrice prices(0);
    CSendPacket p;
    p.Init(-1);
    p.WriteU32(3);
    for (const SCard& c : {Card(1, 9, 2, 3), Card(2, 9, 3, 3), Card(1, 9, 2, 3)}) {
        c.Write(p, &prices);
        // The price the server sends in place of the written one.
    }
    CInPacket in(p);
    CCardPool pool;
    pool.AddCardIfAbsent(Card(50, 50, 1, 1)); // emptied first
    pool.ReadCards(in, &prices);
    ZList<SCard> cards;
    pool.CopyCards(cards);
    EXPECT_EQ(cards.GetCount(), 2); // the repeated card is added once
    std::int32_t price = 0;
    std::uint16_t rate = 0;
    EXPECT_TRUE(prices.LookupPriceInfo(9, 3, price, rate));
    EXPECT_EQ(rate, 50);

    CSendPacket bad;
    bad.Init(-1);
    bad.WriteU32(1000000);
    CInPacket badIn(bad);
    EXPECT_THROW(pool.ReadCards(badIn, &prices), ZException);
}
