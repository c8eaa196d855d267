// The squad check's codes and order, the squad counters and the accessory
// stat bonuses.
#include "client/data/managers/squadcheck.h"

#include "client/data/managers/careerservices.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/shop.h"
#include "platform/base/threads.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

// A player by natural position, set-0 code and state; sets 1-3 take the
// set-0 code unless told.
struct P
{
    int natural = 5;
    int code = 5;
    bool unavailable = false; // injured
    bool blocked = false;     // special kind without a running term
    int set2 = -1;
};

ZList<OBMMPlayer> Squad(const std::vector<P>& players)
{
    ZList<OBMMPlayer> squad;
    std::uint32_t id = 1;
    for (const P& p : players) {
        OBMMPlayer& o = *squad.AddTailNew();
        o.playerId = id++;
        o.baseStats.preferredPosition = static_cast<std::uint16_t>(p.natural);
        for (int s = 0; s < 4; ++s)
            o.positions[s] = static_cast<std::uint16_t>(p.code);
        if (p.set2 >= 0)
            o.positions[2] = static_cast<std::uint16_t>(p.set2);
        o.status.injury = p.unavailable ? 1 : 0;
        if (p.blocked)
            o.specialKind = 1;
    }
    return squad;
}

// A keeper, ten field starters on codes 1-10, subs on 32, reserves on 33.
std::vector<P> Valid(int subs = 7, int reserves = 0)
{
    std::vector<P> v {{0, 0}};
    for (int i = 1; i <= 10; ++i)
        v.push_back({5, i});
    for (int i = 0; i < subs; ++i)
        v.push_back({5, 32});
    for (int i = 0; i < reserves; ++i)
        v.push_back({5, 33});
    return v;
}

struct Accessories
{
    std::map<std::uint32_t, SAccessoryStats> items;
    AccessoryLookup Lookup() const
    {
        return [this](std::uint32_t code) -> const SAccessoryStats* {
            auto it = items.find(code);
            return it == items.end() ? nullptr : &it->second;
        };
    }
};

AttributeCapFn Cap(std::int16_t m)
{
    return [m](const OBMMPlayer&, int) { return m; };
}

} // namespace

TEST(SquadCheck, CodesInTheirOrder)
{
    SFormationSlots tactics[4];
    tactics[2].formationId = 1;
    std::vector<P> noKeeper = Valid();
    noKeeper[0].natural = 3;
    std::vector<P> keeperOut = Valid();
    keeperOut[0].unavailable = true;
    std::vector<P> nineField = Valid(8);
    nineField[10].code = 32;
    std::vector<P> fifteenUsable = Valid(7);
    for (int i = 12; i < 18; ++i)
        fifteenUsable[i].blocked = true; // 12 playable on field and bench
    std::vector<P> sixteenReady = Valid(5, 0);
    std::vector<P> duplicateInSet2 = Valid();
    duplicateInSet2[3].set2 = 5;
    duplicateInSet2[4].set2 = 5;
    std::vector<P> subStartsInSet2 = Valid();
    subStartsInSet2[12].set2 = 20;
    std::vector<P> starterBenchedInSet2 = Valid();
    starterBenchedInSet2[3].set2 = 32;
    // Everything wrong at once: the first rule in the order wins.
    std::vector<P> severalFaults = keeperOut;
    severalFaults[10].code = 32;

    const struct
    {
        const char* name;
        std::vector<P> squad;
        bool withTactics;
        int code;
    } cases[] = {
        {"empty squad", {}, true, -3},
        {"no natural goalkeeper", noKeeper, true, -3},
        {"the only goalkeeper unavailable", keeperOut, true, -4},
        {"nine field starters", nineField, true, -5},
        {"too few playable players", fifteenUsable, true, -5},
        {"sixteen ready players", sixteenReady, true, -1},
        {"two starters on code 5 in set 2", duplicateInSet2, true, -6},
        {"the same without tactic sets", duplicateInSet2, false, 1},
        {"a substitute starting in set 2", subStartsInSet2, true, -6},
        {"a starter on the bench in set 2", starterBenchedInSet2, true, -6},
        {"several faults", severalFaults, true, -4},
        {"valid squad", Valid(), true, 1},
    };
    for (const auto& k : cases)
        EXPECT_EQ(CheckSquadForMatch(Squad(k.squad), k.withTactics ? tactics : nullptr, false), k.code) << k.name;

    // Set 2's duplicate is not looked at while set 2 is absent.
    SFormationSlots none[4];
    EXPECT_EQ(CheckSquadForMatch(Squad(duplicateInSet2), none, false), 1);
}

TEST(SquadCheck, AltStatusUsesTheSecondCounter)
{
    ZList<OBMMPlayer> squad = Squad(Valid());
    int n = 0;
    for (OBMMPlayer& p : squad)
        if (n++ >= 11)
            p.status.counters[5] = 2; // the subs are suspended in the other mode
    EXPECT_EQ(CheckSquadForMatch(squad, nullptr, false), 1);
    EXPECT_EQ(CheckSquadForMatch(squad, nullptr, true), -5);
}

TEST(SquadCheck, Counters)
{
    ZList<std::uint32_t> excluded;
    std::vector<P> v = Valid(7, 2);
    v[5].code = 36;
    v[6].code = 37;
    v[7].unavailable = true;
    excluded.AddTail(9);
    EXPECT_EQ(CountMatchReadyPlayers(Squad(v), excluded), 20 - 4);
    EXPECT_EQ(CountPositionedPlayers(Squad(v)), 18);
    std::vector<P> keeperTraining = Valid();
    keeperTraining[0].code = 37;
    EXPECT_EQ(CountMatchReadyPlayers(Squad(keeperTraining), excluded), 0) << "no goalkeeper outside training";
}

TEST(SquadCheck, RaiseAndLimitAccessories)
{
    const struct
    {
        const char* name;
        bool raise, limit;
        std::int16_t bonus, value, maximum, result;
    } cases[] = {
        {"raise above the value", true, false, 80, 75, 99, 80},
        {"raise below the value", true, false, 80, 85, 99, 85},
        {"raise equal to the value", true, false, 80, 80, 99, 80},
        {"raise with both flags", true, true, 80, 75, 99, 80},
        {"limit past the maximum", false, true, 110, 95, 99, 99},
        {"limit below the maximum", false, true, 90, 85, 99, 90},
        {"limit below the value", false, true, 90, 100, 99, 100},
        {"limit past the maximum, value above it", false, true, 110, 100, 99, 100},
        {"limit at the maximum", false, true, 99, 95, 99, 99},
        {"limit at a card maximum", false, true, 105, 95, 105, 105},
    };
    for (const auto& k : cases) {
        Accessories acc;
        SAccessoryStats& a = acc.items[7];
        a.raise = k.raise;
        a.limit = k.limit;
        a.bonus[4] = k.bonus;
        const std::uint32_t items[kWornItems] = {7};
        PlayerStatBlock base;
        base.attr[4] = k.value;
        base.attr[5] = 60;
        PlayerStatBlock out;
        ApplyRaiseLimitBonuses(out, items, OBMMPlayer {}, base, acc.Lookup(), Cap(k.maximum));
        EXPECT_EQ(out.attr[4], k.result) << k.name;
        EXPECT_EQ(out.attr[5], 60) << k.name << ": a zero bonus changes nothing";
    }
}

TEST(SquadCheck, PlainBonusesAndTotals)
{
    Accessories acc;
    SAccessoryStats plainA, plainB, plainC, raise;
    plainA.kind = 1;
    plainA.bonus[0] = 3;
    plainB.kind = 1; // a second accessory of kind 1 is not worn
    plainB.bonus[0] = 50;
    plainC.kind = 2;
    plainC.bonus[1] = 2;
    raise.kind = 3;
    raise.raise = true;
    raise.bonus[2] = 90;
    acc.items = {{11, plainA}, {12, plainB}, {13, plainC}, {14, raise}};
    const std::uint32_t items[kWornItems] = {11, 12, 13, 13, 13, 14, 999};
    std::uint32_t kept[kWornItems];
    FilterEquippableAccessories(items, kept, acc.Lookup());
    EXPECT_EQ(std::vector<std::uint32_t>(kept, kept + 7), (std::vector<std::uint32_t> {11, 0, 13, 13, 0, 14, 0}));

    PlayerStatBlock base;
    base.attr[0] = 50;
    base.attr[1] = 50;
    base.attr[2] = 70;
    std::int16_t totals[kBonusAttributes] = {};
    GetEquippedBonusTotals(totals, items, base, OBMMPlayer {}, acc.Lookup(), Cap(99));
    EXPECT_EQ(totals[0], 3);
    EXPECT_EQ(totals[1], 4) << "two of kind 2";
    EXPECT_EQ(totals[2], 20);
    EXPECT_EQ(SumEquippedBonus(items, base, OBMMPlayer {}, acc.Lookup(), Cap(99)), 27);

    // The full block wears every listed accessory.
    PlayerStatBlock full;
    AddAccessoryBonusStats(full, items, OBMMPlayer {}, base, acc.Lookup(), Cap(99));
    EXPECT_EQ(full.attr[0], 50 + 3 + 50);
    EXPECT_EQ(full.attr[1], 56);
    EXPECT_EQ(full.attr[2], 90);

    std::int16_t plain[kBonusAttributes] = {};
    plain[2] = -7;
    GetPlainAccessoryBonus(plain, 14, acc.Lookup());
    EXPECT_EQ(plain[2], -7) << "nothing written for a raise accessory";
    GetPlainAccessoryBonus(plain, 13, acc.Lookup());
    EXPECT_EQ(plain[1], 2);
    EXPECT_EQ(plain[2], 0);

    PlayerStatBlock plus;
    CopyStatsPlusOne(plus, base, true);
    EXPECT_EQ(plus.attr[22], 1);
    EXPECT_EQ(plus.attr[0], 51);
    PlayerStatBlock sum;
    AddStatArrays(sum, base, plus);
    EXPECT_EQ(sum.attr[0], 101);
    EXPECT_EQ(sum.attr[22], 1);
}

TEST(SquadCheck, TheCareerServicesAnswerFromTheCatalogueAndTheLeague)
{
    const std::filesystem::path cache =
        std::filesystem::temp_directory_path() / ("ob2careersvc." + std::to_string(GetCurrentProcessId()));
    {
        CShop shop(cache.u16string());
        OBAccessoryItemInfo raise;
        raise.itemCode = 5;
        raise.raise = true;
        raise.values[3] = 80;
        OBAccessoryItemInfo plain;
        plain.itemCode = 6;
        plain.values[3] = 2;
        plain.values[30] = 50; // beyond the 23 attributes: not a bonus
        shop.m_accessories.SetAt(5, raise);
        shop.m_accessories.SetAt(6, plain);
        COBLeagueContext league;
        league.m_squad.AddTailNew()->playerId = 44;
        CCareerDataServices services(shop, league);
        const std::uint32_t items[kWornItems] = {6, 5, 0, 7};
        PlayerStatBlock base, out;
        base.attr[3] = 70;
        services.AddAccessoryBonusStats(out, items, 44, base);
        EXPECT_EQ(out.attr[3], 82) << "raised to 80, then the plain bonus";
        EXPECT_EQ(out.termWord, base.termWord);
        EXPECT_TRUE(services.IsInLeagueSquad(44));
        EXPECT_FALSE(services.IsInLeagueSquad(45));
    }
    std::filesystem::remove(cache);
}
