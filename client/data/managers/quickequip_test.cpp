// Quick equip over a small squad, a test catalogue and a fake host.
#include "client/data/managers/quickequip.h"

#include "client/core/app/timeutil.h"
#include "client/data/managers/itemtest_catalogue.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/static/staticdata_test.h"
#include "client/net/packet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr std::int16_t kCodes[11] = {0, 2, 3, 4, 5, 9, 10, 11, 12, 26, 27};

struct Host : IQuickEquipHost {
    TestWorld w;
    std::unique_ptr<COBPermanentData> data = w.Make();
    COBLeagueContext league;
    ZList<OBUserPlayerInventory> items;
    std::vector<std::u16string> messages;
    SYSTEMTIME now = TestNow();
    TestCatalogue catalogue;
    std::uint32_t nextItemId = 1000;

    explicit Host(int players = 11)
    {
        OBFormation& f = data->m_formations.GetOrAdd(1);
        for (int i = 0; i < 13; ++i)
            f.positions[i] = i < 11 ? kCodes[i] : 38;
        league.m_tactics[0].formationId = 1;
        for (int i = 0; i < players; ++i)
            AddPlayer(static_cast<std::uint32_t>(100 + i), i < 11 ? kCodes[i] : 32);
    }
    void AddPlayer(std::uint32_t id, std::uint16_t code)
    {
        OBMMPlayer p;
        p.playerId = id;
        for (auto& c : p.positions)
            c = code;
        league.m_squad.AddTail(p);
    }
    // An accessory product of the slot with that bonus sum.
    void Product(std::uint32_t code, int slot, int bonus, bool raise = false, bool countBased = false)
    {
        catalogue.Add(code, countBased).equipmentKind = slot;
        SAccessoryCatalogueEntry& a = catalogue.accessories[code];
        a.bonus[0] = bonus;
        a.raise = raise;
    }
    // An owned item: expiring after secondsLeft, attached to owner (0 none).
    std::uint32_t Item(std::uint32_t code, std::uint32_t owner = 0, double secondsLeft = 86400 * 10, int count = 1)
    {
        OBUserPlayerInventory e;
        const std::uint32_t id = nextItemId++;
        e.Set<std::uint32_t>(0, owner);
        e.Set<std::uint32_t>(4, id);
        e.Set<std::uint32_t>(8, code);
        SYSTEMTIME expiry = now;
        AddSecondsToSystemTime(expiry, static_cast<DWORD>(secondsLeft));
        e.Set<SYSTEMTIME>(28, expiry);
        e.Set<std::int32_t>(60, count);
        items.AddTail(e);
        return id;
    }

    const COBLeagueContext* LeagueContext() override { return &league; }
    bool HasOwnRecord() override { return true; }
    const ZList<OBUserPlayerInventory>& UserItems() override { return items; }
    bool CanWearAtLevel(const SItemCatalogueEntry&, int) override { return true; }
    void ShowMessage(const ZXStringW& text) override
    {
        messages.emplace_back(text.c_str(), static_cast<size_t>(text.GetLength()));
    }
    SYSTEMTIME ServerNow() override { return now; }
    const COBPermanentData* Data() override { return data.get(); }
};

struct Put {
    std::uint32_t item, player, code;
    bool operator==(const Put&) const = default;
};
struct Sent {
    std::vector<Put> off, on;
};
Sent Parse(const CSendPacket& out)
{
    CInPacket in = CInPacket::FromPayload(out.GetPayload(), out.GetLength());
    Sent s;
    for (std::uint32_t n = in.ReadU32(); n > 0; --n) {
        const std::uint32_t a = in.ReadU32(), b = in.ReadU32(), c = in.ReadU32();
        s.off.push_back({a, b, c});
    }
    for (std::uint32_t n = in.ReadU32(); n > 0; --n) {
        const std::uint32_t a = in.ReadU32(), b = in.ReadU32(), c = in.ReadU32();
        s.on.push_back({a, b, c});
    }
    EXPECT_EQ(in.GetRemaining(), 0u);
    return s;
}
std::vector<std::uint32_t> ItemsOf(const Sent& s, std::uint32_t player)
{
    std::vector<std::uint32_t> v;
    for (const Put& p : s.on)
        if (p.player == player)
            v.push_back(p.item);
    return v;
}

} // namespace

TEST(quickequip_Squad, TenPlayersAreTooFew)
{
    Host h(10);
    h.Product(500, 1, 5);
    h.Item(500);
    CQuickEquip q(&h);
    CSendPacket out;
    EXPECT_EQ(q.EquipSquad(out), 0);
    EXPECT_EQ(out.GetLength(), 0u);
    ASSERT_EQ(h.messages.size(), 1u);
    EXPECT_EQ(h.messages[0], u"주전 선수가 부족합니다.");
}

TEST(quickequip_Squad, ThirtyCopiesOfOneCodeGiveTwentyTwo)
{
    Host h(12);
    h.Product(500, 1, 5);
    for (int i = 0; i < 30; ++i)
        h.Item(500);
    CQuickEquip q(&h);
    CSendPacket out;
    ASSERT_EQ(q.EquipSquad(out), 1);
    EXPECT_EQ(q.Candidates().GetCount(), 22);
    const Sent s = Parse(out);
    EXPECT_EQ(s.on.size(), 11u); // one slot-1 item for each starter, none for the 12th
    EXPECT_TRUE(ItemsOf(s, 111).empty());
}

TEST(quickequip_Squad, KeeperSlotAndExpiryAndTheNeverWornCode)
{
    Host h;
    h.Product(600, 6, 9);
    h.Product(601, 6, 8);
    h.Product(610800, 1, 99);
    h.Product(700, 1, 50); // the best, but 2 minutes left
    h.Product(701, 1, 10); // 4 minutes left
    const std::uint32_t k1 = h.Item(600), k2 = h.Item(601);
    h.Item(610800);
    h.Item(700, 0, 120);
    const std::uint32_t ok = h.Item(701, 0, 240);
    CQuickEquip q(&h);
    CSendPacket out;
    ASSERT_EQ(q.EquipSquad(out), 1);
    const Sent s = Parse(out);
    // The keeper (player 100, code 0) gets both slot-6 items and the only
    // slot-1 item the rules allow.
    std::vector<std::uint32_t> keeper = ItemsOf(s, 100);
    EXPECT_EQ(keeper, (std::vector<std::uint32_t> {k2, k1, ok})); // slot 1, then 6 best first, written last to first
    for (std::uint32_t p = 101; p <= 110; ++p)
        EXPECT_TRUE(ItemsOf(s, p).empty()) << p;
    for (const Put& p : s.on)
        EXPECT_NE(p.code, CQuickEquip::kNeverWorn);
}

TEST(quickequip_Player, RaisingPairTakesTheBestWithoutTheFlag)
{
    Host h;
    h.Product(800, 4, 30, true);
    h.Product(801, 4, 20, true);
    h.Product(802, 4, 10, false);
    h.Product(803, 4, 5, false);
    const std::uint32_t a = h.Item(800);
    h.Item(801);
    const std::uint32_t c = h.Item(802);
    CQuickEquip q(&h);
    CSendPacket out;
    ASSERT_EQ(q.EquipPlayer(105, out), 1);
    EXPECT_EQ(ItemsOf(Parse(out), 105), (std::vector<std::uint32_t> {c, a}));

    // Without a second item free of the flag the pair stays half empty.
    Host lone;
    lone.Product(800, 4, 30, true);
    lone.Product(801, 4, 20, true);
    const std::uint32_t best = lone.Item(800);
    lone.Item(801);
    CQuickEquip q2(&lone);
    CSendPacket out2;
    ASSERT_EQ(q2.EquipPlayer(105, out2), 1);
    EXPECT_EQ(ItemsOf(Parse(out2), 105), (std::vector<std::uint32_t> {best}));
}

TEST(quickequip_Player, SetOneTakesSlotEightOffAndLeavesItOff)
{
    Host h;
    h.Product(900, 8, 10);
    h.Product(901, 1, 10);
    const std::uint32_t worn = h.Item(900, 104);
    const std::uint32_t free1 = h.Item(901);
    h.Item(900, 103); // another player's item stays where it is
    CQuickEquip q(&h);
    CSendPacket out;
    ASSERT_EQ(q.EquipPlayerSet(104, 1, out), 1);
    const Sent s = Parse(out);
    ASSERT_EQ(s.off.size(), 1u);
    EXPECT_EQ(s.off[0], (Put {worn, 104, 900}));
    EXPECT_EQ(s.on, (std::vector<Put> {{free1, 104, 901}}));

    // All slots put the worn item back on.
    CSendPacket all;
    ASSERT_EQ(q.EquipPlayer(104, all), 1);
    const Sent back = Parse(all);
    EXPECT_EQ(back.off.size(), 1u);
    EXPECT_EQ(ItemsOf(back, 104).size(), 2u);
}

TEST(quickequip_Unequip, RemovalsLastToFirstAndNoneToRemove)
{
    Host h;
    h.Product(900, 8, 10);
    const std::uint32_t a = h.Item(900, 101), b = h.Item(900, 102);
    h.Item(900, 0);
    CQuickEquip q(&h);
    CSendPacket out;
    ASSERT_EQ(q.UnequipSquad(out), 1);
    const Sent s = Parse(out);
    EXPECT_EQ(s.off, (std::vector<Put> {{b, 102, 900}, {a, 101, 900}}));
    EXPECT_TRUE(s.on.empty());

    CSendPacket none;
    EXPECT_EQ(q.UnequipPlayer(105, none), 0);
    EXPECT_EQ(none.GetLength(), 0u);
    ASSERT_FALSE(h.messages.empty());
    EXPECT_EQ(h.messages.back(), u"장착 해제할 아이템이 없습니다");

    Host empty;
    CQuickEquip q3(&empty);
    CSendPacket out3;
    EXPECT_EQ(q3.EquipPlayer(105, out3), 0);
    EXPECT_EQ(empty.messages.back(), u"장착할 아이템이 없습니다.");
}

TEST(quickequip_Unequip, WithoutAHostNothingIsSent)
{
    CQuickEquip q;
    CSendPacket out;
    EXPECT_EQ(q.EquipSquad(out), 0);
    EXPECT_EQ(q.UnequipSquad(out), 0);
    EXPECT_EQ(q.EquipPlayerSet(1, 2, out), 0);
    EXPECT_EQ(out.GetLength(), 0u);
}

// Each line's button puts on its kinds only: one free item of every kind
// 1 to 14 is held, and the batch takes those of the line's kinds.
TEST(quickequip_Player, EachLinePutsOnItsKindsOnly)
{
    struct Case {
        int line;
        std::vector<std::uint32_t> kinds;
    } const cases[] = {
        {0, {1, 6, 10, 13, 14}}, {1, {1, 2, 10, 13, 14}}, {2, {1, 4, 10, 12, 13, 14}}, {3, {1, 8, 10, 11, 13, 14}}};
    for (Case const& c : cases) {
        Host h;
        for (int kind = 1; kind <= 14; ++kind) {
            h.Product(static_cast<std::uint32_t>(700 + kind), kind, 10);
            h.Item(static_cast<std::uint32_t>(700 + kind));
        }
        CQuickEquip q(&h);
        CSendPacket out;
        // The goalkeeper's line on the keeper (finger tape is his alone).
        ASSERT_EQ(q.EquipPlayerSet(c.line == 0 ? 100 : 104, c.line, out), 1) << "line " << c.line;
        std::vector<std::uint32_t> kinds;
        for (const Put& p : Parse(out).on)
            kinds.push_back(p.code - 700);
        std::sort(kinds.begin(), kinds.end());
        EXPECT_EQ(kinds, c.kinds) << "line " << c.line;
    }
}

// Items whose accessory record opens with the value 13 rank by item code
// (the highest code is the best); the others by their bonus sum.
TEST(quickequip_Player, FirstValueThirteenRanksByCodeNotBonus)
{
    const struct
    {
        std::int32_t firstValue;
        std::uint32_t chosen;
    } cases[] = {{13, 902}, {12, 901}};
    for (const auto& c : cases) {
        Host h;
        h.Product(901, 1, 50);
        h.Product(902, 1, 5);
        h.catalogue.accessories[901].firstValue = c.firstValue;
        h.catalogue.accessories[902].firstValue = c.firstValue;
        h.Item(901);
        h.Item(902);
        CQuickEquip q(&h);
        CSendPacket out;
        ASSERT_EQ(q.EquipPlayer(100, out), 1) << c.firstValue;
        const Sent s = Parse(out);
        ASSERT_EQ(s.on.size(), 1u) << c.firstValue;
        EXPECT_EQ(s.on[0].code, c.chosen) << c.firstValue;
    }
}
