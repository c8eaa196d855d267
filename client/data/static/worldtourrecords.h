#pragma once
// Records of the world tour's static tables: the skill-point weights and
// the pre-season's AI teams, rewards, event matches and analysis texts.
#include "client/core/framework/zarray.h"
#include "client/core/framework/zxstring.h"

#include <cstdint>

struct SWorldTourSkillPointWeight
{
    std::int32_t threshold = 0;
    std::int32_t weight = 0;
};

struct SWorldTourPreSeasonAiTeam
{
    std::int32_t id = 0;
    std::int32_t group = 0;
    ZXStringW name;
    std::int32_t valueD = 0;
    ZArray<std::int32_t> values; // 16
    std::int32_t valueU = 0;
    std::int32_t fieldP[2] = {};
    std::int32_t fieldQ[2] = {};
    std::int32_t fieldR[2] = {};
    std::int32_t fieldS[2] = {};
    std::int32_t valueZ = 0;
};

struct SWorldTourPreSeasonReward
{
    std::int32_t values[3] = {};
};

// The five values of a pre-season event match. A new one holds 5, 0, 0, 0
// and 7. (The list-row record the screens show wraps these.)
struct SWorldTourPreSeasonEventMatchValues
{
    std::int32_t values[5] = {5, 0, 0, 0, 7};
};

// Kinds of the analysis texts.
enum EPreSeasonAnalysisKind : std::int32_t
{
    kPreSeasonAnalysisPoint = 0,
    kPreSeasonAnalysisMulti = 1,
    kPreSeasonAnalysisStat = 2,
};

struct SWorldTourPreSeasonAnalysis
{
    std::int32_t kind = 0;
    std::int32_t value1 = 0;
    std::int32_t value2 = 0;
    ZXStringW text;
};

// How many opponents a pre-season draws at most, and the leagues that never
// supply them.
constexpr int kPreSeasonOpponents = 20;
constexpr std::int32_t kPreSeasonBarredLeagues[] = {2080, 2028};
