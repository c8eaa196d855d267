#pragma once
// Records of the static data store.
#include "client/core/framework/zarray.h"
#include "client/core/framework/zmap.h"
#include "client/core/framework/zxstring.h"
#include "client/data/static/blockmap.h"
#include "client/data/static/statblock.h"
#include "platform/base/wintypes.h"
#include "platform/window/winmsg.h"

#include <cstdint>

struct OBCountry
{
    ZXStringW name;
    std::int32_t areaCode = 0;
    std::int32_t nationGroup = 8;
};

// Weather and time-of-day kinds of a stadium.
enum eStadiumWeather : int
{
    eWEATHER_CLEAR = 0,
    eWEATHER_DUSK = 1,
    eWEATHER_NIGHT = 2,
    eWEATHER_CLOUDY = 3,
    eWEATHER_RAIN = 4,
    eWEATHER_RAINY_DUSK = 5,
    eWEATHER_RAINY_NIGHT = 6
};

struct OBStadium
{
    std::int32_t valueA = 0;
    ZXStringW name;
    std::int32_t size = 0; // below 20000 is a small stadium
    std::int16_t values[7] = {};
    std::int32_t flags[2] = {};
    std::int16_t value16 = 0;
    std::int32_t weather[7] = {}; // by eStadiumWeather
    std::int16_t value22 = 0;
};

struct OBLeague
{
    std::int32_t category = 0; // 0 to 11
    std::int32_t valueB = 0;
    ZXStringW name;
    std::int16_t valueC = 0;
    std::int32_t valueD = 0;
    std::int16_t valueE = 0;
    std::int16_t cycles = 0; // round-robin cycles; 0 means no schedule
    ZArray<std::int32_t> teams;
};

struct OBPlayer
{
    std::int32_t playerClass = 0; // 0 ordinary; 2 world cup, 3 legendary, 4 world eleven, 10+ season
    std::int32_t linkedPlayerId = 0;
    ZXStringW firstName;
    ZXStringW lastName;
    ZXStringW spareName1, spareName2;
    ZXStringW localFirstName, localLastName;
    ZXStringW displayName;
    std::int32_t flagA = 0;
    ZXStringW matchName, jerseyName;
    std::int16_t height = 0;
    std::int16_t weight = 0;
    std::int16_t preferredFoot = 0;
    std::int16_t valueB = 0, valueC = 0, valueD = 0, valueE = 0, valueF = 0, valueG = 0, valueH = 0;
    std::int32_t flags[11] = {};
    std::int32_t valuesIM[5] = {};
    std::int32_t valueN = 0;
    std::int16_t valueO = 0;
    std::int16_t nationality = 0;
    std::int16_t valueP = 0;
    std::int16_t valuesQRS[3] = {};
    std::int16_t valueT = 0;
    std::int16_t valuesUVW[3] = {};
    std::int32_t valueX = 0;
    std::int16_t valueY = 0;
    std::int16_t valuesZ[6] = {};
    SYSTEMTIME birthDate {};
    std::int32_t nationGroup = 8;
    // Key 0: the base block; other keys: the block of that team.
    OBBlockMap blocks;
    // The accessory value of the player's looks: marks the shoes (accessory
    // kind 14) the user put on him as worn. No player.db column carries it;
    // taking the shoes off clears it.
    std::int32_t accessory = 0;
};

struct OBPlayerKorName
{
    ZXStringW firstName, lastName, fullName;
};

struct OBPlayerName
{
    ZXStringW firstName, lastName, thirdName;
    std::int16_t value = 0;
};

// One opponent matchup of a formation (formationinfo.db).
struct OBFormationMatchup
{
    std::int32_t opponentFormationId = 0;
    std::int32_t value1 = 0, value2 = 0;
};

struct OBFormation
{
    ZXStringW name;
    std::int16_t positions[13] = {};
    OBFormationMatchup matchups[2];
    ZXStringW description;
};

// A best player of a position: rank 1 to 5, player id and value.
struct SBestPlayerAtPosition
{
    std::uint8_t rank = 0;
    std::int32_t playerId = 0;
    float value = 0;
};

// One weight per attribute, in the player records' attribute order.
struct SPositionHiddenWeight
{
    std::uint8_t weights[23] = {};
};

struct OBTeamKit
{
    std::int16_t kitId = 0;
    std::int16_t values[3] = {};
    std::int32_t value32 = 0;
};

struct OBTeam
{
    std::int32_t teamClass = 0; // 4 marks a world-eleven team
    std::int32_t valueA = 0;
    ZXStringW name;
    ZXStringW shortName;
    ZXStringW untranslatedName;
    ZXStringW spareText;
    std::int32_t valueB = 0;
    std::int16_t valueC = 0;
    std::int32_t valueD = 0;
    std::int32_t homeStadium = 0;
    std::int32_t flagE = 0;
    std::int32_t valuesFGH[3] = {};
    std::int32_t valuesJ[9] = {};
    std::int32_t valueK = 0;
    std::int32_t leagueInfoSet = 0;
    float teamRating = 0;
    std::int16_t ratings[3] = {}; // attack, midfield, defence
    std::int16_t overallRating = 0;
    std::int16_t lineupL[6] = {}; // L0 to L5
    std::int32_t startersStatSum = 0;
    std::int32_t formationId = 0;
    std::int32_t lineupM[5] = {};
    ZArray<std::int32_t> squad;
    ZMap<std::int32_t, OBTeamKit, std::int32_t> kits;
};

struct SLeagueStrength
{
    std::int32_t leagueId = 0;
    std::int32_t teamId = 0;
    std::int32_t teamGrade = 0;
    float rating = 0;
};

// True when the array holds the value.
inline bool ArrayHolds(const ZArray<std::int32_t>& a, std::int32_t v)
{
    for (std::int32_t x : a)
        if (x == v)
            return true;
    return false;
}

using tagRECT = RECT;

struct tagPOINT
{
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// A growth curve: sampled byte values, one sample every three positions.
struct OBCurve
{
    ZXStringW name;
    ZArray<std::uint8_t> values;
};

// A club's special-match challenge: two values and three players.
struct OBSpecialMatch
{
    std::int32_t valueA = 0, valueB = 0;
    std::int32_t players[3] = {};
};

// The three reward values of a special-event achievement.
struct SSpecialEventReward
{
    std::int32_t values[3] = {};
};

// A PC-room play-time reward row: the minutes it needs, three value pairs
// (pairCount of them with both values above 0) and an extra value.
struct OBTSRewardRow
{
    std::int32_t minutes = 0;
    std::int32_t first[3] = {};
    std::int32_t second[3] = {};
    std::int32_t extra = 0;
    std::int32_t pairCount = 0;
};

// The rows in reverse file order (read from the back): the last row needs
// the fewest minutes. A row's reward value is its extra value, its item
// count its pair count.
struct OBTSReward
{
    ZArray<OBTSRewardRow> rows;
    // The index of the row needing exactly `minutes`, walking from the last
    // row; -1 when none does.
    int FindByMinutes(int minutes) const;
    // How many rows reached by `minutes` (from the last row, while they
    // need at most that) grant items.
    int CountItemRewards(int minutes) const;
};

struct OBWeeklyLeaderBoard
{
    std::uint16_t id = 0;
    ZXStringW texts[3];
};
