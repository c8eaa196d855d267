// The squad check and the accessory stat bonuses.
#include "client/data/managers/squadcheck.h"

#include "client/data/managers/clientutil.h"
#include "client/data/static/permanentdata.h"
#include "client/data/static/statpoints.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

// A natural position of 0 marks a goalkeeper, whatever slot the player is assigned to.
std::int16_t Natural(const OBMMPlayer& p) { return static_cast<std::int16_t>(p.baseStats.preferredPosition); }

bool IsTacticSetPresent(const SFormationSlots& set) { return set.formationId != 0; }

} // namespace

// The returned function keeps the pointer, so the data must outlive it. With null it asks
// GetPermanentData() at each call, not once here.
AttributeCapFn StaticAttributeCaps(const COBPermanentData* data)
{
    return [data](const OBMMPlayer& player, int attribute) {
        const COBPermanentData* d = data ? data : GetPermanentData();
        return d->GetAttributeCap(static_cast<std::int32_t>(player.playerId), attribute);
    };
}

// Returns 1 for a valid squad, otherwise the code of the first failed check, in the order -3, -4,
// -5, -1, -6. A squad with both too few players and a tactic conflict therefore reports the
// shortage. altStatus selects the availability rules for the counts, but the keeper test uses
// IsPlayerUnavailableA in both modes.
int CheckSquadForMatch(const ZList<OBMMPlayer>& squad, const SFormationSlots* tactics, bool altStatus)
{
    bool hasKeeper = false, keeperReady = false, conflict = false;
    int fieldCount = 0, usableCount = 0, unavailable = 0;
    // Positions already taken in each tactic set, indexed by set number; element 0 is not used.
    std::set<std::int16_t> held[4];
    for (const OBMMPlayer& p : squad) {
        const std::int16_t code = p.GetPosition(0);
        if (Natural(p) == 0) {
            hasKeeper = true;
            keeperReady = keeperReady || !IsPlayerUnavailableA(p);
        }
        // Codes 1 to 31 count as field players; the keeper's 0 and the code 32 do not. The usable
        // count below takes in both ends, 0 to 32.
        fieldCount += code >= 1 && code <= 31;
        // IsAvailable holds the playable test: a blocked record without a
        // release value never plays.
        usableCount += code >= 0 && code <= 32 && p.IsAvailable(altStatus);
        unavailable += altStatus ? IsPlayerUnavailableB(p) : IsPlayerUnavailableA(p);
        if (!tactics || code < 0 || code > 32)
            continue;
        for (int s = 1; s <= 3; ++s) {
            if (!IsTacticSetPresent(tactics[s]))
                continue;
            const std::int16_t other = p.GetPosition(s);
            // A player with code 32 must have 32 in each set present. Anyone else needs a code
            // below 32 that no earlier player holds there: if two starters both have 7 in set 2,
            // the second one clashes.
            const bool clash = code == 32 ? other != 32 : other >= 32 || held[s].count(other) != 0;
            if (code < 32)
                held[s].insert(other);
            if (clash) {
                conflict = true;
                // The player's remaining sets can be skipped, because one conflict settles the
                // result and nothing resets it.
                break;
            }
        }
    }
    if (squad.IsEmpty() || !hasKeeper)
        return -3;
    if (!keeperReady)
        return -4;
    if (fieldCount < 10 || usableCount < 16)
        return -5;
    // At least 17 must remain: 20 players with 4 unavailable leave 16 and give -1.
    if (squad.GetCount() - unavailable < 17)
        return -1;
    if (conflict)
        return -6;
    return 1;
}

// Starts from the full squad and takes off each player who is unavailable, has code 36 or 37, or
// is on the excluded list. Without a natural keeper among those left the result is 0, however many
// remain.
int CountMatchReadyPlayers(const ZList<OBMMPlayer>& squad, const ZList<std::uint32_t>& excludedIds)
{
    int count = squad.GetCount();
    bool keeper = false;
    for (const OBMMPlayer& p : squad) {
        const std::int16_t code = p.GetPosition(0);
        const bool excluded = excludedIds.FindIf([&](std::uint32_t id) { return id == p.playerId; }) != nullptr;
        if (IsPlayerUnavailableA(p) || code == 36 || code == 37 || excluded)
            --count;
        else
            keeper = keeper || Natural(p) == 0;
    }
    return keeper ? count : 0;
}

int CountPositionedPlayers(const ZList<OBMMPlayer>& squad)
{
    int n = 0;
    // The comparison adds 1 or 0 for each player. Unavailable players are counted too, as only the
    // position code matters.
    for (const OBMMPlayer& p : squad)
        n += p.GetPosition(0) < 36;
    return n;
}

// Kept items stay in their slots and dropped ones become 0. Earlier slots win: with three items of
// kind 2 in slots 0, 1 and 2, the third is cleared.
void FilterEquippableAccessories(const std::uint32_t (&items)[kWornItems], std::uint32_t (&out)[kWornItems],
                                 const AccessoryLookup& accessories)
{
    std::map<std::int32_t, int> worn; // kind -> how many kept
    for (int i = 0; i < kWornItems; ++i) {
        // Written before items[i] is read, so out must not be the same array as items, or every
        // slot would end as 0.
        out[i] = 0;
        const SAccessoryStats* a = items[i] ? accessories(items[i]) : nullptr;
        if (!a)
            continue;
        const int allowed = a->kind == 2 || a->kind == 4 || a->kind == 6 || a->kind == 8 ? 2 : 1;
        if (worn[a->kind] < allowed) {
            ++worn[a->kind];
            out[i] = items[i];
        }
    }
}

// Handles only accessories that are not plain. They lift an attribute to a value instead of adding
// to it, so two that give 85 and 90 leave 90, not a sum.
void ApplyRaiseLimitBonuses(PlayerStatBlock& out, const std::uint32_t (&items)[kWornItems], const OBMMPlayer& player,
                            const PlayerStatBlock& base, const AccessoryLookup& accessories, const AttributeCapFn& caps)
{
    out = base;
    for (std::uint32_t code : items) {
        const SAccessoryStats* a = code ? accessories(code) : nullptr;
        if (!a || a->IsPlain())
            continue;
        for (int j = 0; j < kBonusAttributes; ++j) {
            // Read from out, not base, so each accessory works on what the ones before it have
            // reached.
            const std::int16_t v = out.attr[j], b = a->bonus[j];
            if (b == 0)
                continue;
            // A raising accessory ignores the cap and sets its value unless the attribute is
            // already higher.
            if (a->raise) {
                if (static_cast<std::int16_t>(b - v) >= 0)
                    out.attr[j] = b;
                continue;
            }
            // With v = 80 and a cap of 90, a bonus of 85 gives 85 and one of 95 gives 90. If v is
            // already 92, a bonus of 95 leaves 92, so the cap never lowers an attribute.
            const std::int16_t m = caps(player, j);
            if (v >= b)
                continue;
            // A bonus at the maximum itself gives the maximum, as the
            // bonuses on either side of it do.
            out.attr[j] = b > m ? std::max(v, m) : b;
        }
    }
}

void AddAccessoryBonusStats(PlayerStatBlock& out, const std::uint32_t (&items)[kWornItems], const OBMMPlayer& player,
                            const PlayerStatBlock& base, const AccessoryLookup& accessories, const AttributeCapFn& caps)
{
    // The raises must come first: 80 raised to 90 and then +3 gives 93, whereas adding first would
    // give 83 and then 90. Plain bonuses are not capped, and items is used as given, without the
    // limit per kind.
    ApplyRaiseLimitBonuses(out, items, player, base, accessories, caps);
    for (std::uint32_t code : items) {
        const SAccessoryStats* a = code ? accessories(code) : nullptr;
        if (a && a->IsPlain())
            for (int j = 0; j < kBonusAttributes; ++j)
                out.attr[j] = static_cast<std::int16_t>(out.attr[j] + a->bonus[j]);
    }
}

// For code 0, an unknown item or one that is not plain, out is left untouched, so the caller must
// set it beforehand.
void GetPlainAccessoryBonus(std::int16_t (&out)[kBonusAttributes], std::uint32_t itemCode,
                            const AccessoryLookup& accessories)
{
    const SAccessoryStats* a = itemCode ? accessories(itemCode) : nullptr;
    if (a && a->IsPlain())
        std::copy(std::begin(a->bonus), std::end(a->bonus), out);
}

// Gives the gain over base, not the final values. Items beyond the limit per kind are dropped
// first, so they add nothing. Base 80 raised to 90, with a plain +3, gives 13.
void GetEquippedBonusTotals(std::int16_t (&out)[kBonusAttributes], const std::uint32_t (&items)[kWornItems],
                            const PlayerStatBlock& base, const OBMMPlayer& player, const AccessoryLookup& accessories,
                            const AttributeCapFn& caps)
{
    std::uint32_t kept[kWornItems];
    FilterEquippableAccessories(items, kept, accessories);
    PlayerStatBlock raised;
    ApplyRaiseLimitBonuses(raised, kept, player, base, accessories, caps);
    for (int j = 0; j < kBonusAttributes; ++j)
        out[j] = static_cast<std::int16_t>(raised.attr[j] - base.attr[j]);
    for (std::uint32_t code : kept) {
        const SAccessoryStats* a = code ? accessories(code) : nullptr;
        if (a && a->IsPlain())
            for (int j = 0; j < kBonusAttributes; ++j)
                out[j] = static_cast<std::int16_t>(out[j] + a->bonus[j]);
    }
}

std::int16_t SumEquippedBonus(const std::uint32_t (&items)[kWornItems], const PlayerStatBlock& base,
                              const OBMMPlayer& player, const AccessoryLookup& accessories, const AttributeCapFn& caps)
{
    std::int16_t totals[kBonusAttributes] = {};
    GetEquippedBonusTotals(totals, items, base, player, accessories, caps);
    // The total is cut back to 16 bits after each addition, as the single totals are.
    std::int16_t sum = 0;
    for (std::int16_t v : totals)
        sum = static_cast<std::int16_t>(sum + v);
    return sum;
}

void CopyStatsPlusOne(PlayerStatBlock& out, const PlayerStatBlock& base, bool addOne)
{
    out = base;
    if (addOne)
        for (std::int16_t& v : out.attr)
            ++v;
}

// The whole block is copied from base first, so whatever the loop does not reach keeps its base
// value.
void AddStatArrays(PlayerStatBlock& out, const PlayerStatBlock& base, const PlayerStatBlock& bonus)
{
    out = base;
    for (int j = 0; j < kBonusAttributes; ++j)
        out.attr[j] = static_cast<std::int16_t>(out.attr[j] + bonus.attr[j]);
}

// The thresholds depend on base alone, while the cost covers going from base to value. Each output
// pointer may be null when the caller does not need that result.
void GetStatRaiseInfo(int value, std::int16_t* low, std::int16_t* high, int* cost, int base)
{
    std::int16_t l = 0, h = 0;
    GetStatCostThresholds(static_cast<std::int16_t>(base), l, h);
    if (low)
        *low = l;
    if (high)
        *high = h;
    if (cost)
        *cost = GetStatPointCost(static_cast<std::int16_t>(base), static_cast<std::int16_t>(value));
}
