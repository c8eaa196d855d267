// Owned item records and the item pools: usability, display texts, the
// full-pool rule, player inventories, gifts and skill places.
#include "client/data/managers/itempools.h"
#include "client/data/managers/itemtest_catalogue.h"

#include "client/core/app/log.h"
#include "client/core/app/timeutil.h"
#include "client/core/framework/zexception.h"
#include "client/data/static/permanentdata.h"
#include "client/net/packet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Builds owned-item records field by field, hands them to the pools through the add, set and
// packet-read calls, and checks what the pools then find, refuse or drop. The helpers write at
// fixed byte offsets, so they must change together with the record layouts. Expiries are counted
// from TestNow(), which the text and usability checks also pass as the current moment; pool
// lookups that take no moment get expiries at kLongAhead instead. A test whose lookups need
// products or accessory records sets up a local TestCatalogue before making them.
std::u16string U(const ZXStringW& s) { return std::u16string(s.c_str(), static_cast<std::size_t>(s.GetLength())); }

// TestNow() moved by the given seconds. Negative values work down to -86400 and need TestNow() not
// to fall on the first of a month, since the day is lowered without a borrow.
SYSTEMTIME After(double seconds)
{
    SYSTEMTIME t = TestNow();
    if (seconds >= 0) {
        AddSecondsToSystemTime(t, static_cast<DWORD>(seconds));
    } else {
        // Converting a negative double to the unsigned DWORD is undefined, so the step back is
        // made by day: -36000 becomes the previous day plus 50400 seconds.
        t.wDay -= 1; // the day before, then forward
        AddSecondsToSystemTime(t, static_cast<DWORD>(86400 + seconds));
    }
    return t;
}

// An item in use that expires expiresIn seconds from TestNow(). The 16-byte SYSTEMTIME at 24 ends
// where the count at 40 begins.
OBUserInventory InUse(std::uint32_t code, std::int16_t slot, double expiresIn, std::int32_t count)
{
    OBUserInventory e;
    e.Set<std::int16_t>(0, slot);
    e.Set<std::uint32_t>(4, code);
    e.Set<SYSTEMTIME>(24, After(expiresIn));
    e.Set<std::int32_t>(40, count);
    return e;
}

// The record of an item placed on a player. The player comes first and the code is at 8, not at 4
// as in the other two helpers' records.
OBUserPlayerInventory OnPlayer(std::uint32_t player, std::uint32_t code, double expiresIn, std::int32_t count)
{
    OBUserPlayerInventory e;
    e.Set<std::uint32_t>(0, player);
    e.Set<std::uint32_t>(8, code);
    e.Set<SYSTEMTIME>(28, After(expiresIn));
    e.Set<std::int32_t>(60, count);
    return e;
}

OBUserItem Held(std::uint32_t code, std::int16_t slot, std::uint32_t value = 1)
{
    OBUserItem i;
    i.Set<std::int16_t>(0, slot);
    i.Set<std::uint32_t>(4, code);
    i.Set<std::uint32_t>(8, value);
    return i;
}

// Far enough ahead to be ahead of the process's server time too.
constexpr double kLongAhead = 2.5e9;

// A pool holding held items at the given slots (read, as the login does).
void FillHeld(CItemPool& pool, const std::vector<int>& slots)
{
    // The wire form is a u16 count followed by whole records of kSize bytes. Codes follow the
    // slots (slot 57 holds code 1057), so a small code such as 5 is new to the pool.
    CSendPacket out;
    out.WriteU16(static_cast<std::uint16_t>(slots.size()));
    for (int s : slots)
        out.WriteBytes(Held(static_cast<std::uint32_t>(1000 + s), static_cast<std::int16_t>(s)).bytes, OBUserItem::kSize);
    CInPacket in(out);
    pool.ReadItems(in);
}

} // namespace

// The expiry is decisive first: a lapsed item fails even with 5 units left. Beyond that a
// time-based item ignores count and amount, while a count-based one needs a non-zero amount that
// its count covers.
TEST(OwnedItems, UsabilityTest)
{
    const SYSTEMTIME now = TestNow();
    struct SCase {
        const char* name;
        std::int32_t count;
        double expiresIn;
        bool countBased;
        std::int32_t amount;
        bool want;
    } const cases[] = {
        {"time-based, ahead", 0, 60, false, 0, true},
        {"expired", 5, -1, false, 1, false},
        {"count-based, amount 0", 5, 60, true, 0, false},
        {"count-based, count covers", 5, 60, true, 5, true},
        {"count-based, count short", 4, 60, true, 5, false},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(IsItemUsable(c.count, After(c.expiresIn), c.countBased, c.amount, now), c.want) << c.name;
}

TEST(OwnedItems, RemainingTimeAndAmountTexts)
{
    TestCatalogue cat;
    // The flag is the count-based mark: 500 lives by its expiry, 610100 by its count. 501 also
    // gets a sale period, which changes its amount text.
    cat.Add(500, false);
    cat.Add(610100, true);
    SItemCatalogueEntry& dated = cat.Add(501, true);
    dated.saleStart = After(0);
    dated.saleEnd = After(86400 * 3);
    const SYSTEMTIME now = TestNow();
    struct SCase {
        const char* name;
        double expiresIn;
        std::u16string inUse, onPlayer;
        std::int32_t days, playerDays;
    } const cases[] = {
        {"36 hours", 36 * 3600, u"2일", u"2D", 2, 2},
        {"30 hours", 30 * 3600, u"2일", u"2D", 2, 2},
        {"20 hours", 20 * 3600, u"20시간", u"20H", 1, 1},
        {"20 minutes", 20 * 60, u"1시간 미만", u"0H", 1, 1},
        {"1 second", 1, u"1시간 미만", u"0H", 1, 1},
        {"expired 10 hours ago", -36000, u"1시간 미만", u"-10H", 0, 0},
    };
    // A part of a day counts as a full one, so 30 hours give 2 days and one second gives 1. The
    // two records differ once expired: the text of the item in use stays at "under an hour", while
    // the player item's text goes negative (-10H). The day figures are 0 for both.
    for (const SCase& c : cases) {
        const OBUserInventory e = InUse(500, 0, c.expiresIn, 0);
        EXPECT_EQ(U(e.GetRemainingTimeText(&now)), c.inUse) << c.name;
        EXPECT_EQ(e.GetRemainingDays(&now), c.days) << c.name;
        const OBUserPlayerInventory p = OnPlayer(1, 500, c.expiresIn, 0);
        EXPECT_EQ(U(p.GetRemainingTimeText(&now)), c.onPlayer) << c.name;
        EXPECT_EQ(p.GetRemainingValue(&now), c.playerDays) << c.name;
    }
    // For this code the item in use shows half its count, 3 as 1.5, whereas the same code on a
    // player shows its count unhalved.
    EXPECT_EQ(U(InUse(610100, 0, 60, 3).GetAmountText(&now)), u"1.5 개");
    // The date in front is the end of the sale period, three days after TestNow(), and not the
    // item's own expiry 60 seconds ahead.
    EXPECT_EQ(U(InUse(501, 0, 60, 4).GetAmountText(&now)), u"(2025-03-13 만료) 4 개");
    // A time-based item has no count to show, so its remaining days stand in as the amount: 36
    // hours give 2.
    EXPECT_EQ(U(InUse(500, 0, 36 * 3600, 0).GetAmountText(&now)), u"2 개");
    EXPECT_EQ(U(OnPlayer(1, 610100, 60, 7).GetAmountText(&now)), u"7 개");
    EXPECT_EQ(U(Held(500, 0, 9).GetAmountText()), u"9 개");
    // Without a catalogue entry the texts come back empty rather than with a bare number.
    EXPECT_EQ(U(Held(777, 0, 9).GetAmountText()), u"");
    EXPECT_EQ(U(InUse(777, 0, 60, 0).GetRemainingTimeText(&now)), u"");
    EXPECT_FALSE(InUse(777, 0, 60, 5).IsUsable(1, &now)); // not in the catalogue
    EXPECT_FALSE(InUse(610100, 0, 60, 5).IsUsable(0, &now));
    EXPECT_TRUE(InUse(610100, 0, 60, 5).IsUsable(5, &now));
}

TEST(OwnedItems, FellowshipRemainingTime)
{
    TestCatalogue cat;
    // The reference is used again after 901 is added, so the test catalogue has to keep its
    // entries in place when it grows.
    SItemCatalogueEntry& c = cat.Add(900, true);
    c.durationHours = 12;
    c.hourUnit = ZXStringW(u"시간");
    cat.Add(901, false);
    const SYSTEMTIME now = TestNow();
    OBFellowshipInventory f;
    // Code at 16, the total at 20, the used part at 28 and the expiry at 48: 5 less 3 leaves the 2
    // units shown.
    f.Set<std::uint32_t>(16, 900);
    f.Set<std::int32_t>(20, 5);
    f.Set<std::int32_t>(28, 3);
    f.Set<SYSTEMTIME>(48, After(2 * 3600 + 30 * 60));
    // The minutes are rounded up past the whole one: exactly 2 hours 30 minutes ahead reads as 31
    // minutes.
    EXPECT_EQ(U(f.GetRemainingTimeText(&now)), u"2 개, 2시간31분");
    // The time part belongs to products with a short duration; at 24 hours the units stand alone.
    c.durationHours = 24;
    EXPECT_EQ(U(f.GetRemainingTimeText(&now)), u"2 개");
    // The same record under a time-based code drops the units and shows days, 36 hours again
    // giving 2.
    f.Set<std::uint32_t>(16, 901);
    f.Set<SYSTEMTIME>(48, After(36 * 3600));
    EXPECT_EQ(U(f.GetRemainingTimeText(&now)), u"2 일");
}

TEST(OwnedItems, CodeLists)
{
    for (std::uint32_t code : {460110u, 460120u, 460130u, 460140u, 460150u, 460160u})
        EXPECT_TRUE(IsItemCode4601Group(code)) << code;
    // The neighbours just outside the group at either end, and one code between two members, so a
    // plain range test would not pass.
    for (std::uint32_t code : {460100u, 460170u, 460115u})
        EXPECT_FALSE(IsItemCode4601Group(code)) << code;
    EXPECT_TRUE(IsListedCodeInUse(InUse(95400, 0, 0, 0)));
    EXPECT_TRUE(IsListedCodeInUse(InUse(99999378, 0, 0, 0)));
    EXPECT_FALSE(IsListedCodeInUse(InUse(95401, 0, 0, 0)));
}

// A new code is refused when the lowest free slot comes out as 100. Slots 0-99 held give 100 and a
// refusal; with 57 free the result is 57, and with 0-100 held it is 101, so both are accepted. The
// pool with more entries therefore still takes one.
TEST(ItemPools, FullPoolRefusesOnlyNewCodes)
{
    struct SCase {
        const char* name;
        std::vector<int> missing; // slots left free among 0..100
        int upTo;                 // slots 0..upTo-1 are held
        bool accepted;
    } const cases[] = {
        {"0-99 held", {}, 100, false},
        {"0-99 held but 57", {57}, 100, true},
        {"0-100 held", {}, 101, true},
        {"empty pool", {}, 0, true},
    };
    for (const SCase& c : cases) {
        CItemPool pool;
        std::vector<int> slots;
        for (int s = 0; s < c.upTo; ++s)
            if (std::find(c.missing.begin(), c.missing.end(), s) == c.missing.end())
                slots.push_back(s);
        FillHeld(pool, slots);
        GetLog().Init(CLog::kChannels);
        std::vector<std::string> lines;
        // The sink captures the local vector by reference, so it has to be removed before that
        // vector goes out of scope at the end of the case.
        CLog::SetLineSink([&](int, std::string const& line) { lines.push_back(line); });
        // Slot 300 lies beyond the slots searched, and the decision rests on the slots already
        // held, not on the slot the new record carries.
        EXPECT_EQ(pool.AddHeldItem(Held(5, 300)), c.accepted) << c.name;
        CLog::SetLineSink(nullptr);
        EXPECT_EQ(lines.size(), c.accepted ? 0u : 1u) << c.name;
        if (c.upTo > 0) {
            // An update of a held code always passes.
            EXPECT_TRUE(pool.AddHeldItem(Held(1001, 1, 42))) << c.name;
            EXPECT_EQ(pool.Items().FindIf([](const OBUserItem& i) { return i.ItemCode() == 1001; })->Value(), 42u);
        }
    }
    // The same rule for the items in use, filled one at a time. Each add finds its own slot number
    // as the lowest free one, so the hundredth entry still passes and the next new code does not.
    CItemPool pool;
    for (int s = 0; s < 100; ++s)
        pool.AddInventory(InUse(static_cast<std::uint32_t>(2000 + s), static_cast<std::int16_t>(s), 60, 1));
    EXPECT_FALSE(pool.AddInventory(InUse(7, 5, 60, 1)));
    EXPECT_TRUE(pool.AddInventory(InUse(2050, 50, 60, 9)));
    EXPECT_EQ(pool.FindInventory(2050)->Count(), 9);
}

TEST(ItemPools, SharedPoolPlayerInventoriesAndReads)
{
    TestCatalogue cat;
    cat.Add(65001, true, CUserItemPool::kSharedType);
    cat.Add(7001, true);
    cat.Add(8001, false);
    SAccessoryCatalogueEntry acc;
    acc.active = true;
    acc.bonus[3] = 2;
    cat.accessories[8001] = acc;
    CUserItemPool user;
    user.shared.AddInventory(InUse(65001, 0, kLongAhead, 4));
    user.own.AddInventory(InUse(7001, 0, kLongAhead, 4));
    user.own.AddInventory(InUse(65001, 1, kLongAhead, 4)); // in the wrong pool: never found
    // Entry addresses are compared, which shows which pool answered: both pools hold 65001 with
    // equal counts.
    EXPECT_EQ(user.FindItem(65001), user.shared.FindInventory(65001));
    EXPECT_EQ(user.FindItem(7001), user.own.FindInventory(7001));
    EXPECT_EQ(user.FindItem(9999), nullptr);
    EXPECT_TRUE(user.IsItemAvailable(65001, 4));
    EXPECT_FALSE(user.IsItemAvailable(65001, 5));
    EXPECT_FALSE(user.IsItemAvailable(9999, 1));

    CItemPool& pool = user.own;
    // Same accessory on two players, so that removing one entry can be told apart from removing by
    // code alone.
    pool.SetPlayerInventory(OnPlayer(3, 8001, kLongAhead, 0));
    pool.SetPlayerInventory(OnPlayer(4, 8001, kLongAhead, 0));
    std::uint32_t code = 0;
    // The first 3 is the player, the second the stat, matching the index of the bonus set above.
    EXPECT_TRUE(pool.FindBoostingAccessory(3, 3, code));
    EXPECT_EQ(code, 8001u);
    EXPECT_FALSE(pool.FindBoostingAccessory(3, 4, code));
    pool.SetPlayerInventory(OnPlayer(3, 8001, -60, 0)); // no longer counts: removed
    EXPECT_EQ(pool.FindPlayerInventory(3, 8001), nullptr);
    EXPECT_NE(pool.FindPlayerInventory(4, 8001), nullptr);
    EXPECT_FALSE(pool.FindBoostingAccessory(3, 3, code));

    // The login reply's section, and a count the message cannot hold.
    CSendPacket out;
    // The first round is the own pool's, the second the shared pool's. Each writes held items,
    // items in use, player items and fellowship items in that order, the last two as zero counts.
    // Codes 11 and 12 and counts 1 and 2 tell the rounds apart afterwards.
    for (int p = 0; p < 2; ++p) {
        out.WriteU16(1);
        const OBUserItem h = Held(11 + p, 0);
        out.WriteBytes(h.bytes, OBUserItem::kSize);
        out.WriteU16(1);
        const OBUserInventory i = InUse(7001, 0, 60, 1 + p);
        out.WriteBytes(i.bytes, OBUserInventory::kSize);
        out.WriteU16(0);
        out.WriteU16(0);
    }
    out.WriteU16(1);
    OBSkillInventory skill;
    skill.Set<std::uint32_t>(0, 31);
    skill.Set<std::int16_t>(4, 2);
    out.WriteBytes(skill.bytes, OBSkillInventory::kSize);
    CInPacket in(out);
    CSkillItemPool skills;
    ReadUserItemSection(in, user, skills);
    // Nothing may be left over: a record read at the wrong size would shift everything after it,
    // the skill items included.
    EXPECT_EQ(in.GetRemaining(), 0u);
    EXPECT_EQ(skills.FindPlace(31), 2);
    EXPECT_EQ(user.own.Items().GetHeadPosition()->ItemCode(), 11u);
    EXPECT_EQ(user.shared.FindInventory(7001)->Count(), 2);
    // Player 4's accessory was still here before the read; a list with count zero replaces the old
    // one and so empties it.
    EXPECT_TRUE(user.own.PlayerInventories().IsEmpty());
    CSendPacket forged;
    // Two records announced, one supplied: the read has to throw instead of making up the second
    // from missing bytes.
    forged.WriteU16(2);
    forged.WriteBytes(Held(1, 0).bytes, OBUserItem::kSize);
    CInPacket bad(forged);
    EXPECT_THROW(user.own.ReadItems(bad), ZException);
}

// Taking shoes off a player clears the worn mark of his static record;
// other kinds, entries that still count and players the static data lacks
// leave every mark as it was.
TEST(ItemPools, ShoesTakenOffClearThePlayersWornMark)
{
    TestCatalogue cat;
    for (std::uint32_t code : {8013u, 8014u, 8099u})
        cat.Add(code, false);
    // 8099 is left out on purpose: it is in the catalogue but has no accessory record, so its kind
    // cannot be known.
    for (auto [code, kind] : {std::pair {8013u, 13}, std::pair {8014u, 14}}) {
        SAccessoryCatalogueEntry a;
        a.active = true;
        a.kind = kind;
        cat.accessories[code] = a;
    }
    SPermanentDataSetup setup;
    setup.loadThreads = 1;
    COBPermanentData data(std::move(setup));
    // The pool is never handed the static data, so the object must be the published one for the
    // marks to be reachable.
    ASSERT_EQ(COBPermanentData::Published(), &data);
    struct Case {
        char const* name;
        std::uint32_t player, code;
        double expiresIn;
        bool markOf3, markOf4;
    } cases[] = {
        {"shoes still counting", 3, 8014, kLongAhead, true, true},
        {"another kind taken off", 3, 8013, -60, true, true},
        {"no accessory record", 3, 8099, -60, true, true},
        {"a player the static data lacks", 5, 8014, -60, true, true},
        {"shoes taken off", 3, 8014, -60, false, true},
    };
    for (Case const& c : cases) {
        // The static data outlives the cases, so both marks are set again each time; otherwise a
        // cleared mark would carry over. Player 5 gets no record here.
        for (std::int32_t id : {3, 4}) {
            OBPlayer p;
            p.accessory = 1;
            data.m_players.SetAt(id, p);
        }
        CItemPool pool;
        // All nine pairs are stored first, so that the record under test meets an existing entry
        // and the other entries give no reason to clear a mark.
        for (std::uint32_t player : {3u, 4u, 5u})
            for (std::uint32_t code : {8013u, 8014u, 8099u})
                pool.SetPlayerInventory(OnPlayer(player, code, kLongAhead, 0));
        pool.SetPlayerInventory(OnPlayer(c.player, c.code, c.expiresIn, 0));
        EXPECT_EQ(data.FindPlayer(3)->accessory != 0, c.markOf3) << c.name;
        EXPECT_EQ(data.FindPlayer(4)->accessory != 0, c.markOf4) << c.name;
        // Removal does not depend on the mark: each expired record takes its entry out, even where
        // no mark changes.
        EXPECT_EQ(pool.FindPlayerInventory(c.player, c.code) != nullptr, c.expiresIn > 0) << c.name;
    }
}

TEST(ItemPools, GiftsAndSkillPlaces)
{
    // Writes one gift in the order it is read. The fixed fields come to 202 bytes, which leaves 4
    // of kMinWireSize for the two texts.
    const auto gift = [](CSendPacket& out, std::uint64_t id, std::uint32_t code, std::uint32_t count, char16_t state) {
        OBUserGift g;
        out.WriteU64(id);
        out.WriteU32(code);
        out.WriteU32(count);
        out.WriteBytes(g.raw1, sizeof g.raw1);
        const std::uint8_t st[4] = {static_cast<std::uint8_t>(state), 0, 0, 0};
        out.WriteBytes(st, 4);
        out.WriteBytes(g.raw2, 30);
        out.WriteBytes(g.raw3, 30);
        out.WriteBytes(g.raw4, 4);
        out.WriteU32(0);
        out.WriteU32(0);
        out.WriteBytes(g.raw5, 42);
        out.WriteU32(0);
        out.WriteString(ZXStringW(u"from"));
        out.WriteString(ZXStringW());
        out.WriteU32(0);
        out.WriteBytes(g.expiry, 30);
    };
    CSendPacket out;
    out.WriteU16(4);
    // Gift 1 is taken and gift 2 has no units left, so the walk below skips both and yields 3 and
    // 4.
    gift(out, 1, 100, 1, u'Y');
    gift(out, 2, 200, 0, u'N');
    gift(out, 3, 300, 2, u'N');
    gift(out, 4, 400, 1, u'N');
    // Gift 2 gives product 200, whose item code is 2000.
    TestCatalogue catalogue;
    catalogue.Add(200, false).itemCode = 2000;
    CGiftItemPool gifts;
    CInPacket in(out);
    gifts.ReadGifts(in);
    EXPECT_EQ(in.GetRemaining(), 0u);
    std::vector<std::uint64_t> shown;
    for (OBUserGift* g = gifts.NextGift(nullptr); g; g = gifts.NextGift(g))
        shown.push_back(g->id);
    EXPECT_EQ(shown, (std::vector<std::uint64_t> {3, 4}));
    // Gift 2 answers here although its count is 0 and NextGift passes over it: this question does
    // not look at the count.
    EXPECT_TRUE(gifts.HasGiftOfItem(2000)) << "asked by the item code of the gift's product";
    EXPECT_FALSE(gifts.HasGiftOfItem(200)) << "a product id is no item code";
    EXPECT_EQ(gifts.TakeGift(9), 0u);
    // The result is the product id, 300, and not the gift's id; 0 is kept for a gift that is not
    // there.
    EXPECT_EQ(gifts.TakeGift(3), 300u);
    EXPECT_EQ(gifts.FindGift(3), nullptr);
    EXPECT_NE(gifts.FindGift(4), nullptr);
    CSendPacket forged;
    // A hundred gifts announced with no bytes behind them must end in an exception.
    forged.WriteU16(100);
    CInPacket bad(forged);
    EXPECT_THROW(gifts.ReadGifts(bad), ZException);

    CSkillItemPool skills;
    skills.Put(51, 3);
    EXPECT_EQ(skills.Items().GetCount(), 1); // listed once
    EXPECT_EQ(skills.FindPlace(51), 3);
    skills.Put(52, 3); // takes the place over
    // Place 0 means the code is not equipped, so it cannot serve as a real place.
    EXPECT_EQ(skills.FindPlace(51), 0);
    EXPECT_EQ(skills.FindPlace(52), 3);
    EXPECT_TRUE(skills.SetPlace(0, 3)); // empties the place, adds nothing
    EXPECT_EQ(skills.Items().GetCount(), 0);
    // False is no failure: it says the place was empty before, and the code is equipped all the
    // same.
    EXPECT_FALSE(skills.SetPlace(53, 4));
    EXPECT_EQ(skills.FindPlace(53), 4);
}

TEST(ItemPools, GiftDaysLeft)
{
    TestCatalogue catalogue;
    catalogue.Add(700, false);
    // The third field is the weekday, so this is 10 July 2012, 12:00.
    const SYSTEMTIME now {2012, 7, 0, 10, 12, 0, 0, 0};
    struct Case
    {
        const char* name;
        std::uint32_t code;
        const char16_t* expiry;
        int days;
    } const cases[] = {
        {"no expiry", 700, u"", OBUserGift::kNoExpiryDays},
        {"no expiry, item unknown", 999, u"", OBUserGift::kNoExpiryDays},
        {"item not in the catalogue", 999, u"20120711120000", 0},
        {"exactly one day", 700, u"20120711120000", 2},
        {"one second short of a day", 700, u"20120711115959", 1},
        {"now", 700, u"20120710120000", 1},
        {"a day ago", 700, u"20120709120000", 0},
        {"thirty days", 700, u"20120809120000", 31},
        {"not a date", 700, u"2012x711120000", 0},
    };
    // Whole days plus one: exactly 24 hours give 2, a second less gives 1, and the very moment of
    // expiry still gives 1. A day past gives -1 + 1 = 0. A missing expiry is decided before the
    // catalogue is asked, so product 999 yields kNoExpiryDays without a date and 0 with one.
    for (Case const& c : cases) {
        OBUserGift g;
        g.productId = c.code;
        for (int i = 0; c.expiry[i]; ++i) {
            // Two bytes per character, low byte first. Fourteen digits fill 28 of the 30 bytes,
            // and the zero pair left over ends the text.
            g.expiry[2 * i] = static_cast<std::uint8_t>(c.expiry[i]);
            g.expiry[2 * i + 1] = static_cast<std::uint8_t>(c.expiry[i] >> 8);
        }
        EXPECT_EQ(g.HasExpiry(), c.expiry[0] != 0) << c.name;
        EXPECT_EQ(g.DaysLeft(now), c.days) << c.name;
    }
}
