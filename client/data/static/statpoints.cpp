// Free stat points and the player fee.
#include "client/data/static/statpoints.h"

#include "client/data/static/attributecaps.h"
#include "client/data/static/permanentdata.h"

namespace {

// The team block whose base values set the costs: the player's main team.
constexpr std::int32_t kMainTeam = 1;

} // namespace

// Both thresholds move with the base. Base 60 gives low 66 and high 81, base 0 gives 15 and 30.
void GetStatCostThresholds(std::int16_t base, std::int16_t& low, std::int16_t& high)
{
    // The product is formed in int, so it cannot overflow 16 bits before the division, and the
    // division truncates: 99 * 85 / 100 is 84, so low is 99.
    low = static_cast<std::int16_t>(base * 85 / 100 + 15);
    high = static_cast<std::int16_t>(low + 15);
}

int GetStatPointCost(std::int16_t base, std::int16_t value)
{
    std::int16_t low, high;
    GetStatCostThresholds(base, low, high);
    // A negative value fails both range tests and so falls through to the cost of 3.
    if (value >= 0 && value < low)
        return 1;
    if (value >= low && value < high)
        return 2;
    return 3;
}

int SpendStatPoints(const PlayerStatBlock& block, std::int32_t playerId)
{
    const COBPermanentData* data = COBPermanentData::Published();
    const OBPlayerVarAttrAndPosition* own = data ? data->FindTeamPlayer(playerId, kMainTeam) : nullptr;
    if (!own)
        return 0;
    PlayerStatBlock copy = block;
    int points = copy.bonusPoints;
    for (int i = 0; i < kPlayerAttributes; ++i) {
        // Tested before each attribute, so points used up in one attribute end the run at the
        // next. Used up in attribute 22, they leave the loop as 0.
        if (points <= 0)
            return 0;
        const std::int16_t cap = data->GetAttributeCap(playerId, i);
        while (copy.attr[i] < cap) {
            // The base stays fixed while the copy's value climbs, so the cost can step up within
            // one attribute: with base 60, going from 65 to 66 costs 1 and from 66 to 67 costs 2.
            const int cost = GetStatPointCost(own->block.attr[i], copy.attr[i]);
            // The remainder is dropped here: points are reported as left over only when every
            // attribute has reached its cap.
            if (cost > points)
                return 0;
            ++copy.attr[i];
            points -= cost;
            if (points == 0)
                break;
        }
    }
    return points;
}

int ComputePlayerFee(int grade, int level, int statSum, int offset)
{
    if (statSum <= 1300)
        return 100;
    // Grades 0 and 1 both leave g at the level; grade 3 with level 4 gives 6.
    const int g = grade <= 0 ? level : level + grade - 1;
    // The base by g from 2 to 9; below 2 it is 3000, from 10 on 20000.
    static constexpr int kBase[] = {4000, 5000, 6000, 7500, 9500, 11500, 14000, 17000};
    const int base = g >= 10 ? 20000 : g < 2 ? 3000 : kBase[g - 2];
    // A sum of 2500 without offset gives 700 / 700 + 1 = 2 steps. Below 1800 the steps shrink and
    // can turn negative, and the fee with them.
    const float steps = static_cast<float>((statSum - offset - 1800) / 700.0 + 1.0);
    const float fee = steps * static_cast<float>(base);
    return static_cast<int>(fee);
}
