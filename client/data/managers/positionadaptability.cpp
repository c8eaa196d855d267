// Position adaptability.
#include "client/data/managers/positionadaptability.h"

#include "client/data/managers/instantplayer.h"
#include "client/data/static/permanentdata.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Position code -> {across, along}.
constexpr std::int16_t kCoordinates[32][2] = {
    {2, 0}, {2, 1}, {0, 2}, {1, 2}, {2, 2}, {2, 2}, {2, 2}, {3, 2}, {4, 2}, {1, 3}, {2, 3},
    {2, 3}, {2, 3}, {3, 3}, {0, 4}, {1, 4}, {2, 4}, {2, 4}, {2, 4}, {3, 4}, {4, 4}, {0, 5},
    {2, 5}, {2, 5}, {2, 5}, {4, 5}, {1, 6}, {2, 6}, {3, 6}, {1, 7}, {2, 7}, {3, 7},
};

} // namespace

// A null store stands for the process's own, which Data() looks up at each use and not here.
CPositionAdaptabilityMgr::CPositionAdaptabilityMgr() : CPositionAdaptabilityMgr(nullptr) {}

// Every code from 0 to 31 gets a grid place, so a failed lookup later means a code outside that
// range. The store is only pointed to and must outlive the manager.
CPositionAdaptabilityMgr::CPositionAdaptabilityMgr(const COBPermanentData* data) : m_data(data)
{
    for (std::int16_t code = 0; code < 32; ++code)
        m_coordinates.SetAt(code, SPositionCoordinate {kCoordinates[code][0], kCoordinates[code][1]});
}

CPositionAdaptabilityMgr::~CPositionAdaptabilityMgr() = default;

const COBPermanentData* CPositionAdaptabilityMgr::Data() const { return m_data ? m_data : GetPermanentData(); }

// Each of the bytes 0 to 22 belongs to exactly one kind. Kinds 3 and 18 to 28 lie within the range
// but have no byte, so callers must test for -1 before they index a weight row.
int CPositionAdaptabilityMgr::StatByte(int statKind)
{
    switch (statKind) {
    case 1: return 0;   case 2: return 1;   case 4: return 7;   case 5: return 9;   case 6: return 8;
    case 7: return 10;  case 8: return 12;  case 9: return 5;   case 10: return 2;  case 11: return 11;
    case 12: return 17; case 13: return 14; case 14: return 15; case 15: return 3;  case 16: return 4;
    case 17: return 6;  case 29: return 21; case 30: return 18; case 31: return 20; case 32: return 16;
    case 33: return 13; case 34: return 22; case 35: return 19;
    default: return -1;
    }
}

bool CPositionAdaptabilityMgr::IsAdaptabilityStat(int statKind, bool otherwise)
{
    // A kind without a byte gets the caller's own answer back.
    return StatByte(statKind) >= 0 ? true : otherwise;
}

float CPositionAdaptabilityMgr::GetAdaptabilityBetween(std::int16_t natural, std::int16_t position) const
{
    // Comparing first lets equal codes without a grid place, such as 38 and 38, give 100.
    if (position == natural)
        return 100.0f;
    const SPositionCoordinate* p = m_coordinates.Lookup(position);
    const SPositionCoordinate* n = m_coordinates.Lookup(natural);
    if (!p || !n)
        return 10.0f;
    const int dx = std::abs(p->across - n->across);
    const int dy = std::abs(p->along - n->along);
    // Distance costs more the further it goes, and more along the pitch than across it. From code
    // 2 at {0, 2} to code 15 at {1, 4}, dx is 1 and costs 3, dy is 2 and costs 18 (18.19 cut),
    // which leaves 79. Codes that share a place, such as 4, 5 and 6, cost nothing.
    const int a = std::max(0, static_cast<int>(std::pow(static_cast<double>(dx), 1.5) * 3));
    const int b = std::max(0, static_cast<int>(std::pow(static_cast<double>(dy), 1.6) * 6));
    return static_cast<float>(std::max(100 - b - a, 10));
}

// An unknown player, or one without block 0, gets 38. That code has no grid place, so any other
// position then gives the minimum of 10.
std::int16_t CPositionAdaptabilityMgr::NaturalPosition(std::int32_t playerId) const
{
    const OBPlayer* p = Data()->FindPlayer(playerId);
    const OBPlayerVarAttrAndPosition* base = p ? p->blocks.Lookup(0) : nullptr;
    return base ? static_cast<std::int16_t>(base->block.preferredPosition) : static_cast<std::int16_t>(38);
}

float CPositionAdaptabilityMgr::GetAdaptability(std::int16_t position, std::int32_t playerId) const
{
    return GetAdaptabilityBetween(NaturalPosition(playerId), position);
}

float CPositionAdaptabilityMgr::PositionBonus(const SPositionBonus& bonus, std::int16_t position) const
{
    for (int i = 0; i < 3; ++i) {
        const SPositionBonus::SEntry& e = bonus.entries[i];
        // An entry counts only with a real position and a non-zero bonus; otherwise the search
        // goes on and ends at the fourth entry's default.
        if (e.position == position && e.position != 38 && e.bonus != 0)
            return e.bonus;
    }
    return bonus.entries[3].bonus;
}

float CPositionAdaptabilityMgr::GetAdaptabilityBetweenWithBonus(const SPositionBonus& bonus, std::int16_t natural,
                                                                std::int16_t position) const
{
    // Only the upper end is limited here, so a negative bonus can take the result below 10.
    return std::min(100.0f, GetAdaptabilityBetween(natural, position) + PositionBonus(bonus, position));
}

float CPositionAdaptabilityMgr::GetAdaptabilityWithBonus(const SPositionBonus& bonus, std::int16_t position,
                                                         std::int32_t playerId) const
{
    return GetAdaptabilityBetweenWithBonus(bonus, NaturalPosition(playerId), position);
}

// The penalty is the missing adaptability times the position's weight for the stat, cut to a whole
// number. At 79 percent with a weight of 50 that is 21 * 50 / 100 = 10.5, so the stat changes by
// -10.
int CPositionAdaptabilityMgr::GetPositionStatPenalty(const SPositionBonus& bonus, std::int16_t position,
                                                     std::int32_t playerId, int statKind) const
{
    const int byte = StatByte(statKind);
    if (statKind <= 0 || byte < 0)
        return 0;
    const float x = GetAdaptabilityWithBonus(bonus, position, playerId);
    const ZArray<SPositionHiddenWeight>& rows = Data()->m_positionWeights;
    // A position without a row, 38 among them, weighs 0 and so brings no penalty.
    const int w = position >= 0 && position < 32 && position < rows.GetCount() ? rows[position].weights[byte] : 0;
    return -static_cast<int>((100.0f - x) * static_cast<float>(w) / 100.0f);
}

int CPositionAdaptabilityMgr::GetFormationHiddenStat(std::int32_t formationId, int slot, int statKind) const
{
    const int byte = StatByte(statKind);
    // The id is checked at full width before the cast to 16 bits below, where a large one could
    // turn into a valid formation.
    if (formationId < 1 || formationId > 17 || slot < 0 || slot > 31 || byte < 0)
        return 0;
    const ZArray<SPositionHiddenWeight>* rows =
        Data()->m_formationHiddenWeights.Lookup(static_cast<std::int16_t>(formationId));
    if (!rows || slot >= rows->GetCount())
        return 0;
    return (*rows)[slot].weights[byte];
}

SPositionBonus CPositionAdaptabilityMgr::BonusOf(const INSTANTPLAYER& player)
{
    SPositionBonus b;
    for (int i = 0; i < 4; ++i) {
        b.entries[i].position = static_cast<std::int16_t>(player.PositionEntries[i].code);
        // The bytes of the stored value are taken over as a float unchanged; no number conversion
        // takes place.
        std::memcpy(&b.entries[i].bonus, &player.PositionEntries[i].value, sizeof(float));
    }
    return b;
}

int CPositionAdaptabilityMgr::GetTeamAdaptabilityBonus(
    const ZArray<std::int32_t>& order, const std::function<const INSTANTPLAYER*(std::int32_t)>& find) const
{
    int sum = 0;
    for (std::int32_t id : order) {
        const INSTANTPLAYER* p = find(id);
        // One id that cannot be found makes the whole bonus 0, not a sum over the rest.
        if (!p)
            return 0;
        const std::int32_t code = p->PositionCode;
        if (code < 1 || code > 31)
            continue; // the goalkeeper, substitutes and reserves
        // The running sum is cut to a whole number after each player.
        sum = static_cast<int>(static_cast<float>(sum) +
                               GetAdaptabilityWithBonus(BonusOf(*p), static_cast<std::int16_t>(code),
                                                        static_cast<std::int32_t>(p->PlayerId)));
    }
    // The sum is divided by 10 however many players were counted. Ten outfield players at 98 give
    // 980, then 98 and a bonus of 3; nine at 100 give only 90 and no bonus.
    const int s = sum / 10;
    return s >= 95 ? s - 95 : 0;
}
