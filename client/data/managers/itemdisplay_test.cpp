// The owned-item display lists: the rebuild, the expiry notes and the
// repurchase offer, the walks and the term alarm's list.
#include "client/data/managers/fellowshipclient.h"
#include "client/data/managers/itempools.h"
#include "client/data/managers/itemtest_catalogue.h"

#include "client/core/app/timeutil.h"
#include "client/core/framework/zutil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Forward only, in whole seconds: the cast to DWORD drops fractions and cannot carry a negative
// offset.
SYSTEMTIME Later(double seconds)
{
    SYSTEMTIME t = TestNow();
    AddSecondsToSystemTime(t, static_cast<DWORD>(seconds));
    return t;
}

// Writes just the fields these tests need, at the record's byte offsets: code at 4, expiry at 24,
// count at 40. The default expiry lies 30 days ahead, so a row is unusable only when a test makes
// it so.
OBUserInventory InUse(std::uint32_t code, std::int32_t count, SYSTEMTIME expiry = Later(30 * 86400))
{
    OBUserInventory r;
    r.Set<std::uint32_t>(4, code);
    r.Set<SYSTEMTIME>(24, expiry);
    r.Set<std::int32_t>(40, count);
    return r;
}

OBUserItem Held(std::uint32_t product, std::uint32_t count)
{
    OBUserItem r;
    r.Set<std::uint32_t>(4, product);
    r.Set<std::uint32_t>(8, count);
    return r;
}

// The player sits at offset 0, and 0 there stands for an item on nobody.
OBUserPlayerInventory OnPlayer(std::uint32_t player, std::uint32_t code, std::int32_t count)
{
    OBUserPlayerInventory r;
    r.Set<std::uint32_t>(0, player);
    r.Set<std::uint32_t>(8, code);
    r.Set<SYSTEMTIME>(28, Later(30 * 86400));
    r.Set<std::int32_t>(60, count);
    return r;
}

// What is left is total minus used; a test can reach a negative rest by giving used more than
// total.
OBFellowshipInventory OfTeam(std::uint32_t team, std::uint32_t code, std::int32_t total, std::int32_t used = 0)
{
    OBFellowshipInventory r;
    r.Set<std::uint32_t>(8, team);
    r.Set<std::uint32_t>(16, code);
    r.Set<std::int32_t>(20, total);
    r.Set<std::int32_t>(28, used);
    r.Set<SYSTEMTIME>(48, Later(30 * 86400));
    return r;
}

// The member lives in a singleton and outlasts the test, which is why the Fixture destructor sets
// it back to team 0 and grade 0.
void SetMember(std::uint32_t team, std::int32_t grade)
{
    Fellowship::Member m;
    m.memberId = team;
    m.grade = grade;
    CFellowshipClient::GetInstance()->SetMember(m);
}

// Stands in for the screen side of the repurchase offer. It registers itself while it lives and
// clears the hook when it goes, so only one may exist at a time; tests steer it through the flags
// and the sold list and read offered and deferred.
struct FakeHost : IRepurchaseHost
{
    bool messageBox = false;
    bool fullScreen = true;
    std::vector<std::uint32_t> sold;
    std::vector<std::uint32_t> offered;
    std::vector<std::function<void()>> deferred;
    FakeHost() { SetRepurchaseHost(this); }
    ~FakeHost() override { SetRepurchaseHost(nullptr); }
    bool DeferBehindMessageBox(std::function<void()> later) override
    {
        // The callback is kept, not run, so a test decides when the message box closes by calling
        // it.
        if (messageBox)
            deferred.push_back(std::move(later));
        return messageBox;
    }
    bool FullScreenShown() override { return fullScreen; }
    bool IsItemSold(std::uint32_t code) override
    {
        return std::find(sold.begin(), sold.end(), code) != sold.end();
    }
    void OfferRepurchase(std::uint32_t code, const std::u16string& message, const std::u16string& cancel) override
    {
        EXPECT_EQ(cancel, u"취소");
        EXPECT_NE(message.find(u"재구매"), std::u16string::npos);
        offered.push_back(code);
    }
};

// The rows of a list as "kind:code".
std::vector<std::string> Rows(const ZList<OBDPItem>& list)
{
    std::vector<std::string> out;
    for (const OBDPItem& r : list)
        out.push_back(std::to_string(r.kind) + ":" + std::to_string(r.GetItemCode()));
    return out;
}

// A catalogue and an empty pool for each test. The two 65xxx codes have the shared type and so
// belong to the shared pool, the rest to the own pool.
struct Fixture
{
    TestCatalogue cat;
    CUserItemPool pool;
    Fixture()
    {
        cat.Add(65001, true, CUserItemPool::kSharedType);
        cat.Add(65002, true, CUserItemPool::kSharedType);
        for (std::uint32_t c : {700100u, 700200u, 700300u, 700400u, 700500u, 700600u, 700700u, 440100u, 440300u})
            cat.Add(c, true).expiryNotice = true;
        cat.Add(700900, true); // no expiry notice
    }
    ~Fixture() { SetMember(0, 0); }
};

} // namespace

// Fills every source of rows once, then checks their order, the filter on fellowship records and
// how far a shared-only rebuild gets.
TEST(ItemDisplay, RebuildOrderAndTheSharedOnlyStop)
{
    Fixture f;
    FakeHost host;
    SetMember(55, 3);
    f.pool.shared.AddInventory(InUse(65001, 1));
    f.pool.shared.AddHeldItem(Held(65002, 1));
    f.pool.own.AddInventory(InUse(700100, 1));
    f.pool.own.AddHeldItem(Held(700200, 1));
    f.pool.own.SetFellowshipInventory(OfTeam(55, 700300, 5));
    // A record of another team, which must be missing from every list below.
    f.pool.own.SetFellowshipInventory(OfTeam(66, 700400, 5));
    f.pool.own.SetPlayerInventory(OnPlayer(7, 700500, 1));
    // Player 0 means unbound: the row appears in allItems but not in wornItems.
    f.pool.own.SetPlayerInventory(OnPlayer(0, 700600, 1));

    f.pool.Update(0);
    using V = std::vector<std::string>;
    // The shared pool's rows come before the own pool's, in-use records (3) before held ones (2),
    // then fellowship (4) and player records (5).
    EXPECT_EQ(Rows(f.pool.allItems), (V {"3:65001", "2:65002", "3:700100", "2:700200", "4:700300", "5:700500", "5:700600"}));
    EXPECT_EQ(Rows(f.pool.unboundItems), (V {"3:65001", "2:65002", "3:700100", "2:700200", "4:700300"}));
    EXPECT_EQ(Rows(f.pool.wornItems), (V {"5:700500"}));

    // Grades below 3 are no full membership: no fellowship item at all.
    SetMember(55, 2);
    f.pool.Update(0);
    EXPECT_EQ(Rows(f.pool.unboundItems), (V {"3:65001", "2:65002", "3:700100", "2:700200"}));

    // Shared only: its two rows, and no offer even with one due.
    f.pool.expiredCodes[700100] = 1;
    host.sold = {700100};
    // With a message box up, any attempt at an offer would land in deferred. Finding both vectors
    // empty therefore shows that Update returned before it reached the host.
    host.messageBox = true;
    f.pool.Update(1);
    EXPECT_EQ(Rows(f.pool.allItems), (V {"3:65001", "2:65002"}));
    EXPECT_TRUE(f.pool.wornItems.IsEmpty());
    EXPECT_TRUE(host.deferred.empty());
    EXPECT_TRUE(host.offered.empty());
}

// Runs each change of count through all three Apply methods. No host is registered, so no offer
// can clear a flag before it is checked.
TEST(ItemDisplay, ApplyNotesAnExpiryOnlyWhenAnItemRunsOut)
{
    struct SCase
    {
        const char* name;
        std::uint32_t code;
        std::int32_t before; // -1: not held
        std::int32_t after;
        bool flagged;
    } const cases[] = {
        {"1 to 0", 700100, 1, 0, true},
        {"1 to -1", 700100, 1, -1, true},
        {"0 to 0", 700100, 0, 0, false},
        {"2 to 1", 700100, 2, 1, false},
        {"not held before", 700100, -1, 0, false},
        {"no expiry notice", 700900, 1, 0, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (int kind = 0; kind < 3; ++kind) {
            Fixture f;
            // The in-use record is seeded for all three kinds because the fellowship path also
            // takes its earlier count from there; the player path needs a player record of its
            // own.
            if (c.before >= 0) {
                f.pool.own.AddInventory(InUse(c.code, c.before));
                if (kind == 1)
                    f.pool.own.SetPlayerInventory(OnPlayer(7, c.code, c.before));
            }
            // The fellowship record gets after + 2 in total with 2 used, so its rest equals after:
            // for "1 to -1" that is 1 - 2 = -1.
            if (kind == 0)
                f.pool.ApplyInventory(InUse(c.code, c.after));
            else if (kind == 1)
                f.pool.ApplyPlayerInventory(OnPlayer(7, c.code, c.after));
            else
                f.pool.ApplyFellowshipInventory(OfTeam(0, c.code, c.after + 2, 2));
            // Looking for the key is enough, as an Apply method adds one only when it notes an
            // expiry.
            EXPECT_EQ(f.pool.expiredCodes.count(static_cast<std::int32_t>(c.code)) == 1, c.flagged) << kind;
            // Only the player path may raise this second flag.
            EXPECT_EQ(f.pool.playerItemExpired, kind == 1 && c.flagged ? 1 : 0) << kind;
            // Stored (a fellowship item of no team is not listed).
            if (kind == 2)
                EXPECT_EQ(f.pool.own.FellowshipInventories().GetCount(), 1);
            else
                EXPECT_FALSE(f.pool.allItems.IsEmpty()) << kind;
        }
    }
}

// Code 9 is not in the catalogue, so each Apply method must return before it stores or rebuilds
// anything.
TEST(ItemDisplay, ARecordWithoutAProductIsDroppedWithoutARebuild)
{
    Fixture f;
    f.pool.own.AddInventory(InUse(700100, 1));
    f.pool.Update(0);
    f.pool.own.AddInventory(InUse(700200, 1)); // stored but not rebuilt yet
    f.pool.ApplyInventory(InUse(9, 1));
    f.pool.ApplyPlayerInventory(OnPlayer(7, 9, 1));
    f.pool.ApplyFellowshipInventory(OfTeam(0, 9, 1));
    // The second record is already in the pool, so a rebuild by any of the three calls would have
    // made this 2.
    EXPECT_EQ(f.pool.allItems.GetCount(), 1);
    EXPECT_EQ(f.pool.own.FindInventory(9), nullptr);
    EXPECT_TRUE(f.pool.own.PlayerInventories().IsEmpty());
    EXPECT_TRUE(f.pool.own.FellowshipInventories().IsEmpty());
}

// Follows the flags through several runs: served, not on sale, waiting behind a message box and
// waiting for the full screen.
TEST(ItemDisplay, TheRepurchaseOffer)
{
    Fixture f;
    FakeHost host;
    // 440100 is offered as 440300; one code per run, in code order.
    f.pool.expiredCodes = {{440100, 1}, {700100, 1}, {700200, 1}};
    host.sold = {440300, 700200};
    // 440100 comes first and is looked up and offered as 440300, which is on sale; the run ends
    // there although 700200 could be offered too.
    f.pool.Update(0);
    EXPECT_EQ(host.offered, (std::vector<std::uint32_t> {440300}));
    f.pool.Update(0);
    // 700100 has no product on sale: it stays flagged, 700200 goes.
    EXPECT_EQ(host.offered, (std::vector<std::uint32_t> {440300, 700200}));
    EXPECT_EQ(f.pool.expiredCodes[700100], 1);
    EXPECT_EQ(f.pool.expiredCodes[440100], 0);
    // Only 700100 is still flagged and it is not sold, so this run offers nothing.
    f.pool.Update(0);
    EXPECT_EQ(host.offered.size(), 2u);

    // Behind a message box: nothing until it closes.
    host.sold.push_back(700100);
    host.messageBox = true;
    f.pool.Update(0);
    EXPECT_EQ(host.offered.size(), 2u);
    ASSERT_EQ(host.deferred.size(), 1u);
    // Running the stored callback plays the closing of the box; only then does 700100, on sale by
    // now, get its offer.
    host.deferred[0]();
    EXPECT_EQ(host.offered.back(), 700100u);

    // No full screen: the flag stays for a later run.
    host.messageBox = false;
    host.fullScreen = false;
    // The offer above cleared the flag, so it is raised again for this part.
    f.pool.expiredCodes[700100] = 1;
    f.pool.Update(0);
    EXPECT_EQ(f.pool.expiredCodes[700100], 1);
    host.fullScreen = true;
    f.pool.Update(0);
    EXPECT_EQ(f.pool.expiredCodes[700100], 0);
}

// The rows differ in category text, count and player, so that each filter of the walks has
// something to drop.
TEST(ItemDisplay, WalksSkipUnusableRowsAndMatchCategoriesAsText)
{
    Fixture f;
    f.cat.items[700100].texts[SItemCatalogueEntry::kCategoryText] = ZXStringW(u"11");
    f.cat.items[700200].texts[SItemCatalogueEntry::kCategoryText] = ZXStringW(u"21");
    f.cat.items[700300].texts[SItemCatalogueEntry::kCategoryText] = ZXStringW(u"3");
    // Its text would match category 1 exactly; the row is left out below only because its count is
    // 0.
    f.cat.items[700400].texts[SItemCatalogueEntry::kCategoryText] = ZXStringW(u"1");
    f.pool.own.AddInventory(InUse(700100, 1));
    f.pool.own.AddInventory(InUse(700200, 1));
    f.pool.own.AddInventory(InUse(700300, 1));
    f.pool.own.AddInventory(InUse(700400, 0)); // none left: not usable
    f.pool.own.SetPlayerInventory(OnPlayer(7, 700500, 1));
    f.pool.own.SetPlayerInventory(OnPlayer(0, 700600, 1));
    f.pool.Update(0);
    const SYSTEMTIME now = TestNow();
    const auto walk = [&](std::uint32_t category) {
        std::vector<std::uint32_t> codes;
        // The start position is itself the first matching row, so the loop takes every row from
        // NextItem and loses none.
        OBDPItem* pos = f.pool.FirstItem(category, &now);
        while (OBDPItem* r = f.pool.NextItem(pos, category, &now))
            codes.push_back(r->GetItemCode());
        return codes;
    };
    using V = std::vector<std::uint32_t>;
    // Text "11" and "21" both contain a 1, so both rows pass.
    EXPECT_EQ(walk(1), (V {700100, 700200}));
    // Category 0 switches the text filter off, and the player rows, given no category text here,
    // come through as well.
    EXPECT_EQ(walk(0), (V {700100, 700200, 700300, 700500, 700600}));
    EXPECT_EQ(walk(3), (V {700300}));
    std::vector<std::uint32_t> worn;
    // GetNextItem steps the worn list here although it is written against allItems: the start
    // position decides which list is walked, and the walk ends with that list.
    for (OBDPItem* pos = f.pool.GetFirstItemPosition(&now); OBDPItem* r = f.pool.GetNextItem(pos, &now);)
        worn.push_back(r->GetItemCode());
    EXPECT_EQ(worn, (V {700500}));
    std::vector<std::uint32_t> unbound;
    for (OBDPItem* pos = f.pool.GetFirstUnboundPosition(&now); OBDPItem* r = f.pool.GetNextItem(pos, &now);)
        unbound.push_back(r->GetItemCode());
    EXPECT_EQ(unbound, (V {700100, 700200, 700300}));
}

// These questions are answered from the pool's records, so no Update is needed between the changes
// and the checks.
TEST(ItemDisplay, PlayerItemsRemovedUnboundAndAsked)
{
    Fixture f;
    f.cat.items[700500].equipmentKind = 4;
    f.pool.own.SetPlayerInventory(OnPlayer(7, 700500, 1));
    f.pool.own.SetPlayerInventory(OnPlayer(7, 700600, 1));
    f.pool.own.SetPlayerInventory(OnPlayer(8, 700600, 1));
    EXPECT_TRUE(f.pool.PlayerHasItem(7, 700600));
    EXPECT_FALSE(f.pool.PlayerHasItem(9, 700600));
    EXPECT_TRUE(f.pool.PlayerWearsKind(7, 4));
    EXPECT_FALSE(f.pool.PlayerWearsKind(8, 4));
    // Unbinding keeps the record and changes its player to 0, so the item is found under player 0
    // afterwards.
    f.pool.UnbindPlayerItems(8);
    EXPECT_TRUE(f.pool.PlayerHasItem(0, 700600));
    f.pool.RemovePlayerItems(7);
    EXPECT_FALSE(f.pool.PlayerHasItem(7, 700500));
    // Both records of player 7 are gone; the one left is the record unbound from player 8.
    EXPECT_EQ(f.pool.own.PlayerInventories().GetCount(), 1);
}

// Each case gives the days left, whether the alarm rings and the expected order. Days are counted
// with one added: 2 days give 3 and alarm, 3.5 give 4 and do not.
TEST(ItemDisplay, TheTermAlarmList)
{
    const auto days = [](double d) { return Later(d * 86400); };
    // Later cannot go back in time, so the past expiry is made by lowering the hour.
    SYSTEMTIME hoursAgo = TestNow();
    hoursAgo.wHour = 1; // eleven hours before now
    struct SCase
    {
        const char* name;
        std::vector<std::pair<std::uint32_t, SYSTEMTIME>> items;
        bool alarm;
        std::vector<std::uint32_t> listed;
    } const cases[] = {
        {"5 and 10 days", {{700100, days(10)}, {700200, days(5)}}, false, {700100, 700200}},
        {"2 and 10 days", {{700100, days(10)}, {700200, days(2)}}, true, {700200, 700100}},
        {"3 days alarm", {{700100, days(2.5)}}, true, {700100}},
        {"4 days do not", {{700100, days(3.5)}}, false, {700100}},
        // Equal days keep pool order.
        {"equal days", {{700300, days(1)}, {700100, days(10)}, {700200, days(1.2)}}, true, {700300, 700200, 700100}},
        {"expired hours ago", {{700100, hoursAgo}}, false, {}},
        {"not a term item", {{700900, days(1)}}, false, {}},
        {"excluded code", {{411200, days(1)}}, false, {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        // The excluded code needs a product, or the catalogue check would drop it and the
        // exclusion list would go untested.
        f.cat.Add(411200, true);
        for (const auto& item : c.items)
            f.pool.own.AddInventory(InUse(item.first, 1, item.second));
        // A used-up entry and the shared pool are never looked at.
        f.pool.own.AddInventory(InUse(700400, 0, days(1)));
        // One day left would both list this item and ring the alarm, so any look into the shared
        // pool would show in the results.
        f.pool.shared.AddInventory(InUse(700500, 1, days(1)));
        // Starts with one blank entry, so the test can tell "left alone" from "cleared".
        std::vector<OBUserInventory> out(1);
        const SYSTEMTIME now = TestNow();
        // Takes the place of the term table, which would need loaded data; 700900 is the one code
        // it refuses.
        const auto term = [](std::uint32_t code) { return code != 700900; };
        EXPECT_FALSE(f.pool.GetExpiringItems(out, &now, term));
        EXPECT_EQ(out.size(), 1u); // no alarm pending: untouched
        f.pool.termAlarmPending = 1;
        EXPECT_EQ(f.pool.GetExpiringItems(out, &now, term), c.alarm);
        std::vector<std::uint32_t> codes;
        for (const OBUserInventory& e : out)
            codes.push_back(e.ItemCode());
        EXPECT_EQ(codes, c.listed);
        EXPECT_EQ(f.pool.termAlarmPending, 0);
    }
}

// The term alarm's days left around midnight against Python's datetime:
// listed when at least one day is left (the seconds plus a day, truncated,
// in whole days), an alarm from 1 to 3 days.
TEST(ItemDisplay, TheTermAlarmDaysAgreeWithPythonAroundMidnight)
{
    // The stamps sit around the edges. From 23:59:30 on the 30th, 20270102235929 is one second
    // short of three days and gives 3, an alarm; one second later gives 4 and none. 20261230235900
    // is 30 seconds past and gives 0, so it is not listed.
    const char* expiries[] = {"20261230235900", "20261231000000", "20261231235959", "20270101000000",
                              "20270102235929", "20270102235930", "20270102235931", "20270103000000",
                              "20261229235931", "20261229235930"};
    // The script computes the same formula on its own and prints two numbers per stamp: listed and
    // alarm. The stamps are appended as arguments, so the answers come back in the same order.
    std::string cmd = "python3 -c \"import sys, datetime, math\nnow = datetime.datetime(2026, 12, 30, 23, 59, 30)\n"
                      "for e in sys.argv[1:]:\n s = (datetime.datetime.strptime(e, '%Y%m%d%H%M%S') - now)"
                      ".total_seconds()\n d = int(math.trunc(s + 86400) / 86400)\n"
                      " print(int(d > 0), int(1 <= d <= 3))\"";
    for (const char* e : expiries)
        cmd += std::string(" ") + e;
    std::FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::vector<std::pair<int, int>> want;
    for (int listed, alarm; std::fscanf(p, "%d %d", &listed, &alarm) == 2;)
        want.emplace_back(listed, alarm);
    pclose(p);
    // popen succeeds once the shell starts, even if the shell finds no python3, so a missing
    // interpreter shows only as too few answers.
    ASSERT_EQ(want.size(), std::size(expiries)) << "python3 did not answer";
    const SYSTEMTIME now = MakeSystemTime(2026, 12, 30, 23, 59, 30, 0);
    for (std::size_t i = 0; i < std::size(expiries); ++i) {
        SCOPED_TRACE(expiries[i]);
        int v[6] = {};
        std::sscanf(expiries[i], "%4d%2d%2d%2d%2d%2d", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
        Fixture f;
        f.pool.own.AddInventory(InUse(700100, 1, MakeSystemTime(v[0], v[1], v[2], v[3], v[4], v[5], 0)));
        f.pool.termAlarmPending = 1;
        std::vector<OBUserInventory> out;
        // Every code is accepted as a term item, which leaves the dates alone to decide.
        const bool alarm = f.pool.GetExpiringItems(out, &now, [](std::uint32_t) { return true; });
        EXPECT_EQ(static_cast<int>(out.size()), want[i].first);
        EXPECT_EQ(static_cast<int>(alarm), want[i].second);
    }
}

namespace {
// The refill hook is a plain function pointer and cannot carry a capture, so the count has to be a
// global.
int g_refills = 0;
void CountRefill() { ++g_refills; }
} // namespace

TEST(ItemDisplay, AFellowshipItemOfAnotherTeamRebuildsAndRefills)
{
    Fixture f;
    SetMember(55, 3);
    SetItemListRefill(&CountRefill);
    g_refills = 0;
    // Stored straight into the pool, without an Update, so allItems stays empty unless the check
    // itself rebuilds.
    f.pool.own.SetFellowshipInventory(OfTeam(55, 700300, 5));
    f.pool.CheckFellowshipInventory();
    EXPECT_EQ(g_refills, 0);
    EXPECT_TRUE(f.pool.allItems.IsEmpty()) << "no rebuild while every item is the own team's";
    // A single record of team 66 must cause one rebuild and one refill.
    f.pool.own.SetFellowshipInventory(OfTeam(66, 700400, 5));
    f.pool.CheckFellowshipInventory();
    EXPECT_EQ(g_refills, 1);
    // The rebuild lists the own team's item only.
    ASSERT_EQ(f.pool.allItems.GetCount(), 1);
    EXPECT_EQ(f.pool.allItems.GetHeadPosition()->GetItemCode(), 700300u);
    // The hook is global and would otherwise stay set for the tests that follow.
    SetItemListRefill(nullptr);
}
