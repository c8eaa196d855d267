#pragma once
// Records of the quest and reward tables: quests with their follow-ups,
// daily quest sets, reward tier items and the World Cup rewards.
#include "client/core/framework/zarray.h"
#include "client/core/framework/zlist.h"
#include "client/core/framework/zxstring.h"

#include <cstdint>

struct QUEST_INFO
{
    std::int32_t id = 0;          // column 1
    std::int32_t kind = 0;        // 2
    std::int32_t valueA = 0;      // 3
    ZXStringW title;              // 5
    ZXStringW description;        // 6
    std::int32_t valueB = 0, valueC = 0, valueD = 0, valueE = 0; // 13 to 16
    std::int32_t dailySetId = 0;  // 17
    std::int32_t valueF = 0;      // 18
    std::int32_t valuesG[5] = {}; // 8 to 12
    std::int32_t valueH = 0;      // 4
    std::int32_t parentId = 0;    // 7
    ZList<QUEST_INFO> followUps;  // copies of the quests that follow this one
    ZXStringW textI;              // 19
    std::int32_t valueJ = 0;      // 20
    ZXStringW textK;              // 21
};

// A quest that belongs to a daily set.
struct SDailySetQuest
{
    std::int32_t setId = 0;
    std::int32_t questId = 0;
};

struct CDailyQuestSet
{
    std::int32_t id = 0;
    std::int32_t valueA = 0, valueB = 0;
    ZList<QUEST_INFO> quests; // copies, at most four
};

// The rewards and the unlisted flag of a quest definition, as the quest
// screens and the notices read them (questinfo.db's columns 13, 14, 15 and
// 4).
namespace questdata {
inline std::int32_t LpReward(QUEST_INFO const& q) { return q.valueB; }
inline std::int32_t GpReward(QUEST_INFO const& q) { return q.valueC; }
inline std::int32_t ItemReward(QUEST_INFO const& q) { return q.valueD; }
inline std::int32_t Unlisted(QUEST_INFO const& q) { return q.valueH; }
// A daily set's total LP reward (DailyQuestSet.db's column 2).
inline std::int32_t TotalLpReward(CDailyQuestSet const& s) { return s.valueA; }
} // namespace questdata

// One reward of a tier list: the reward value and its count.
struct STierItem
{
    std::int32_t value = 0;
    std::int32_t count = 0;
};

struct SLevelUpReward2
{
    std::int32_t a = 0, b = 0;
    ZXStringW text;
};

struct OBWorldCupRewardInfo
{
    std::int32_t first = 0, second = 0;
};

struct OBWorldCupReward
{
    std::int32_t key = 0;
    std::int32_t value = 0;
    ZList<OBWorldCupRewardInfo> pairs;
};

struct OBWorldCupMatchReward
{
    std::int32_t values[5] = {};
    ZXStringW text;
};

// League codes: the league of a record kind (league title 200xx or cup
// 210xx), the league-title record kind of a league and a league's badge
// number; 0 when not in the table.
std::int32_t LeagueOfRecordKind(std::int32_t kind);
std::int32_t RecordKindOfLeague(std::int32_t leagueId);
std::int32_t BadgeOfLeague(std::int32_t leagueId);
// The picture of a league's badge ("quest\\badge\\badge_<n>.tga"); empty for a
// league without a badge number.
ZXStringW GetLeagueBadgePath(std::int32_t leagueId);
