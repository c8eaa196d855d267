#pragma once
// Position adaptability: how well a player suits a position other than his
// natural one, from the positions' places on a grid of the pitch, with the
// stat penalties and formation values of the static position tables.
#include "client/core/framework/zarray.h"
#include "client/core/framework/zmap.h"
#include "client/core/framework/zsingleton.h"

#include <cstdint>
#include <functional>

class COBPermanentData;
class INSTANTPLAYER;

// across: 0 and 4 the touchlines, 2 the centre; along: 0 the own goal line,
// 7 the forward line.
struct SPositionCoordinate
{
    std::int16_t across = 0, along = 0;
};

// A player's position bonuses: the first three entries name positions, the
// fourth entry's bonus is the default.
struct SPositionBonus
{
    struct SEntry
    {
        std::int16_t position = 38;
        float bonus = 0;
    } entries[4];
};

class CPositionAdaptabilityMgr : public TAutoSingleton<CPositionAdaptabilityMgr>
{
public:
    CPositionAdaptabilityMgr();
    // Over a given store (the process's by default).
    explicit CPositionAdaptabilityMgr(const COBPermanentData* data);
    virtual ~CPositionAdaptabilityMgr();

    // Percentage (10 to 100) for a player of natural position `natural`
    // at `position`. Codes outside 0-31: 100 when equal, else 10.
    float GetAdaptabilityBetween(std::int16_t natural, std::int16_t position) const;
    float GetAdaptability(std::int16_t position, std::int32_t playerId) const;
    // With the position bonus added, at most 100.
    float GetAdaptabilityBetweenWithBonus(const SPositionBonus& bonus, std::int16_t natural,
                                          std::int16_t position) const;
    float GetAdaptabilityWithBonus(const SPositionBonus& bonus, std::int16_t position, std::int32_t playerId) const;
    // The (zero or negative) change of one stat played out of position.
    int GetPositionStatPenalty(const SPositionBonus& bonus, std::int16_t position, std::int32_t playerId,
                               int statKind) const;
    // The formation slot's byte of the stat kind (0 outside formations 1-17,
    // slots 0-31, the adaptability kinds or the formation's rows).
    int GetFormationHiddenStat(std::int32_t formationId, int slot, int statKind) const;
    static bool IsAdaptabilityStat(int statKind, bool otherwise);
    // A squad's team bonus (0 to 5) from the adaptability of its outfield
    // players (codes 1 to 31) at their positions, over its line-up in
    // order; 0 when a listed player is not in the squad (find gives null).
    int GetTeamAdaptabilityBonus(const ZArray<std::int32_t>& order,
                                 const std::function<const INSTANTPLAYER*(std::int32_t)>& find) const;
    // A player's position extras as the bonus record they hold.
    static SPositionBonus BonusOf(const INSTANTPLAYER& player);
    // The byte of a stat kind in a weight row, -1 for other kinds.
    static int StatByte(int statKind);

private:
    const COBPermanentData* Data() const;
    float PositionBonus(const SPositionBonus& bonus, std::int16_t position) const;
    std::int16_t NaturalPosition(std::int32_t playerId) const;

    ZMap<std::int16_t, SPositionCoordinate, std::int16_t> m_coordinates;
    const COBPermanentData* m_data = nullptr;
};
