#pragma once
// A player's attribute block (68 bytes) and the block with the player's
// position code in one team (70 bytes), and the rating rules that read
// them: stat sums, the overall rating at the natural position and the
// strength of a line-up.
#include <cstdint>

#pragma pack(push, 1)
// The fixed attributes every player has.
inline constexpr int kPlayerAttributes = 23;

struct PlayerStatBlock
{
    std::int16_t attr[23];     // fixed attribute order of the player table
    std::int16_t extra[4];     // squad number, 70, then a 32-bit value
    std::uint16_t preferredPosition = 38;
    std::uint32_t gamesPlayed = 0;
    std::int16_t bonusPoints = 0;
    std::int16_t growthValue = 0;
    std::uint32_t termWord = 0;

    PlayerStatBlock() : attr {}, extra {} {}
    // The 32-bit value formed by the third and fourth further values.
    std::int32_t Value32() const
    {
        return static_cast<std::int32_t>(static_cast<std::uint16_t>(extra[2]) |
                                         (static_cast<std::uint32_t>(static_cast<std::uint16_t>(extra[3])) << 16));
    }
};

struct OBPlayerVarAttrAndPosition
{
    PlayerStatBlock block;
    std::int16_t position = 0; // the player's position code in the team
};
#pragma pack(pop)
static_assert(sizeof(PlayerStatBlock) == 68);
static_assert(sizeof(OBPlayerVarAttrAndPosition) == 70);

// 0 goalkeeper, 1 defence (1-8), 2 midfield (9-25), 3 attack (26-31), -1
// any other code.
int GetPositidaZuri(int code);
// Sum of the 23 attributes plus the bonus points, each attribute first
// scaled by 85/100 when scaled is set; kept in 16 bits.
std::uint16_t SumPlayerStats(const PlayerStatBlock& block, bool scaled);
// Overall rating at the block's preferred position; 0 from code 32 on.
int ComputeOverallRating(const PlayerStatBlock& block);

struct STeamStrength
{
    int attack = 0;
    int midfield = 0;
    int defence = 0;
    float mean = 0;
    float power = 0;
};
// Position fit of a player used at code with natural position naturalCode:
// 1 - 0.02 x column distance - 0.06 x row distance on the position grid.
inline double PositionFitOfDistances(int horizontal, int vertical) { return 1.0 - 0.02 * horizontal - 0.06 * vertical; }
using PositionDistanceFn = int (*)(int a, int b, void* context);
// Line averages and team power of a line-up: blocks[i] used at codes[i].
// The other forms (blocks with their own position code here, squad
// records, the published position grid) gather their arrays and call it.
STeamStrength ComputeTeamStrength(const PlayerStatBlock* const* blocks, const std::int16_t* codes, int count,
                                  PositionDistanceFn horizontal, PositionDistanceFn vertical, void* context);
// The same for blocks used at their own position codes.
STeamStrength ComputeTeamStrength(const OBPlayerVarAttrAndPosition* const* blocks, int count,
                                  PositionDistanceFn horizontal, PositionDistanceFn vertical, void* context);
