#pragma once
// The squad check before a match, two squad counters, and the stat
// bonuses of the accessories a player wears (plain, raise and limit).
#include "client/core/framework/zlist.h"
#include "client/data/managers/instantteam.h"
#include "client/data/rules/squadplayer.h"
#include "client/data/static/statblock.h"

#include <cstdint>
#include <functional>

class COBPermanentData;

constexpr int kWornItems = 14;
constexpr int kBonusAttributes = 23;

// What the stat rules read of an accessory of the shop's catalogue.
struct SAccessoryStats
{
    std::int32_t kind = 0;
    bool raise = false;
    bool limit = false;
    std::int16_t bonus[kBonusAttributes] = {};
    bool IsPlain() const { return !raise && !limit; }
    bool IsLimitOnly() const { return limit && !raise; }
};
// The accessory of an item code, or null when the shop does not know the
// code as an accessory.
using AccessoryLookup = std::function<const SAccessoryStats*(std::uint32_t itemCode)>;
// The highest value attribute j of the player may reach.
using AttributeCapFn = std::function<std::int16_t(const OBMMPlayer& player, int attribute)>;
// The static data's caps.
AttributeCapFn StaticAttributeCaps(const COBPermanentData* data = nullptr);

// 1 when the squad may play; else -3 (no goalkeeper), -4 (no goalkeeper
// fit to play), -5 (too few field starters or playable players), -1 (too
// few ready players) or -6 (a tactic set conflicts with set 0). tactics:
// the four tactic sets, or null.
int CheckSquadForMatch(const ZList<OBMMPlayer>& squad, const SFormationSlots* tactics, bool altStatus);
int CountMatchReadyPlayers(const ZList<OBMMPlayer>& squad, const ZList<std::uint32_t>& excludedIds);
int CountPositionedPlayers(const ZList<OBMMPlayer>& squad);

// The first accessory of each kind (two of kinds 2, 4, 6 and 8) keeps its
// slot; other slots become 0.
void FilterEquippableAccessories(const std::uint32_t (&items)[kWornItems], std::uint32_t (&out)[kWornItems],
                                 const AccessoryLookup& accessories);

void ApplyRaiseLimitBonuses(PlayerStatBlock& out, const std::uint32_t (&items)[kWornItems], const OBMMPlayer& player,
                            const PlayerStatBlock& base, const AccessoryLookup& accessories, const AttributeCapFn& caps);
void AddAccessoryBonusStats(PlayerStatBlock& out, const std::uint32_t (&items)[kWornItems], const OBMMPlayer& player,
                            const PlayerStatBlock& base, const AccessoryLookup& accessories, const AttributeCapFn& caps);
// Nothing is written for a raise or limit accessory or an unknown code.
void GetPlainAccessoryBonus(std::int16_t (&out)[kBonusAttributes], std::uint32_t itemCode,
                            const AccessoryLookup& accessories);
void GetEquippedBonusTotals(std::int16_t (&out)[kBonusAttributes], const std::uint32_t (&items)[kWornItems],
                            const PlayerStatBlock& base, const OBMMPlayer& player, const AccessoryLookup& accessories,
                            const AttributeCapFn& caps);
std::int16_t SumEquippedBonus(const std::uint32_t (&items)[kWornItems], const PlayerStatBlock& base,
                              const OBMMPlayer& player, const AccessoryLookup& accessories, const AttributeCapFn& caps);
void CopyStatsPlusOne(PlayerStatBlock& out, const PlayerStatBlock& base, bool addOne);
void AddStatArrays(PlayerStatBlock& out, const PlayerStatBlock& base, const PlayerStatBlock& bonus);
void GetStatRaiseInfo(int value, std::int16_t* low, std::int16_t* high, int* cost, int base);
