#pragma once
// Records of the static tables of the club league tour, the training camp
// and the co-op instance games.
#include "client/core/framework/zarray.h"
#include "client/core/framework/zxstring.h"
#include "client/data/static/ctrldata.h"

#include <cstdint>

class CDbTableReader;

// A stage of the club league tour ("ClubLeagueTour.db", file order): the
// leagues of one country that a club conquers one after the other.
struct OBClubLeagueTour
{
    // The stage's country id; 0 for the last stage (no country), negative
    // for a stage that is listed but not shown.
    std::int32_t id = 0;
    ZXStringW name;
    std::int32_t valueC = 0; // league points each league of the stage needs
    std::int32_t valueH = 0;
    std::int32_t pair1[2] = {};
    std::int32_t pair2[2] = {};
    // The leagues of category 0 whose value D is the stage's id, ascending.
    ZArray<std::int32_t> leagues;
    std::int32_t valuesItoM[5] = {};
};
// Columns of "ClubLeagueTour.db": id, name, C, pair 1, pair 2, H, I to M,
// then up to four further ids that belong to the stage.
constexpr int kClubLeagueTourColumns = 17;
constexpr int kClubLeagueTourExtraIds = 4;

// A training region: a row of "TrainingRegion.db" and a row of the camp's
// region list. Column order: 1 id, 2 level, 3, 4-7, 8-10, 11-13, 14-16, 17,
// 18 name, 19-21, 22 description, 23.
struct STrainingRegion : CTRLDATA
{
    std::int32_t regionId = 0; // 0 or below: an empty record
    std::int32_t requiredManagerLevel = 0;
    std::int32_t minPlayerLevel = 0; // lowest shown player level that may train there
    // Per position line (goalkeeper, defence, midfield, attack): 0 = not allowed.
    std::int32_t lineAllowed[4] = {};
    // Lengths of options 0-2 by kind offset plus option: 0-2 in matches,
    // 3-5 in hours.
    std::int32_t length[6] = {};
    std::int32_t cost[3] = {}; // LP fee of options 0-2
    std::int32_t trainingLimit = -1; // trainings a player may do there; -1 no limit
    ZXStringW name;
    std::int32_t mapX = 0, mapY = 0;
    std::int32_t tagSide = 0; // 0 the right-hand tag, 1 the left-hand one
    // Backslash and "n" in it stand for a line break.
    ZXStringW description;
    std::int32_t resetCost = 0; // LP to reset one player's training count there
};
constexpr int kTrainingRegionColumns = 23;
// One row of the table in its column order.
void ReadTrainingRegionRow(CDbTableReader& r, STrainingRegion& region);

// A training coupon: an item that changes a training's fee.
struct STrainingCoupon
{
    std::int32_t itemCode = 0;
    double rate = 0.0;
    std::int32_t value = 0;
};

// A co-op instance game ("CoopInstanceGame.db"), keyed by team size and
// region.
struct SCoopInstanceGame
{
    std::int32_t regionId = 8;
    std::uint8_t level = 0;   // 0 to 4: column 2 minus 1 for 1 to 4, else 4
    std::uint8_t keyByte = 0; // the team size
    std::uint8_t matchCount = 0;
    std::int32_t valueE = 0, valueG = 0, valueF = 0, valueH = 0;
    std::int32_t grades[5] = {}; // each 0 to 11
    std::int32_t valuesJ[5] = {};
    std::int32_t valuesK[5] = {}; // the rewards in LP

    // 0 for 3 matches, 1 for 4, 2 for 5, 0 for any other count.
    int GetMatchCountIndex() const;
};
constexpr int kCoopInstanceGameColumns = 23;
// The map key of a game: team size x 65536 + region (16 bits).
constexpr std::int32_t CoopInstanceGameKey(std::uint16_t region, std::uint8_t keyByte)
{
    return static_cast<std::int32_t>(keyByte) * 65536 + region;
}

// A region of the co-op instance games, with the countries, leagues and
// teams of the league table that belong to it (teams strongest first).
struct SCoopRegionInfo
{
    struct STeam
    {
        std::int32_t teamId = 0;
        std::int32_t strength = 0;
    };
    std::int32_t regionId = 0;
    std::uint8_t level = 0;      // of the region's first row
    std::uint8_t matchCount = 0; // of that row
    ZArray<std::int32_t> countries;
    ZArray<std::int32_t> leagues;
    ZArray<STeam> teams;
};
// The league left out of the region teams.
constexpr std::int32_t kCoopExcludedLeague = 900001;
