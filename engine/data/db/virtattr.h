#pragma once
// Virtual attributes: names beginning with an underscore that records
// compute from their columns, other queries, settings and the language
// database (ratings, ages, ranking keys, team figures, generated names).
#include <cstdint>

#include "engine/platform/util/strings.h"

namespace Tabrin::Database {

class GetProxy;

std::int32_t GetVirtualAttribute(const char* name, const GetProxy& record);
float GetVirtualAttributeFloat(const char* name, const GetProxy& record);
InlineString GetVirtualAttributeString(const char* name, const GetProxy& record);
std::int32_t GetVirtualAttributeRandomSort();

struct WeightPair {
  std::int32_t attribute;  // -1: empty
  float weight;
};
const WeightPair* GetPositionWeights(std::int32_t position);  // 7 pairs; null outside 0..31
extern const char* const kAttributeNames[37];

std::int32_t ComputeOverall(std::int32_t position, const GetProxy& record, const std::int32_t* deltas);
std::int32_t TeamOverall(std::int32_t teamId);
std::int32_t TeamStarRating(std::int32_t overall);
std::int32_t StarRatingOfAverage(std::int32_t count, const std::int32_t* values);
std::int32_t AverageOfFirst11(std::int32_t count, const std::int32_t* values);
std::int32_t RankingKey(std::int32_t points, std::int32_t goalDifference, std::int32_t goalsFor);

struct TeamCrowdInfo {
  std::int32_t internationalPrestige;
  std::int32_t starRating;
  std::int32_t homeCrowdSize;
};
TeamCrowdInfo GetTeamCrowdInfo(std::int32_t teamId);

constexpr std::int32_t CurrentDayNumber() { return 154820; }
inline bool IsReservedId(std::int32_t id) { return id >= 950001 && id <= 999999; }
void SyncTick();
std::int32_t SyncCounter();

// The random source of "_randomsort": the match simulation's generator,
// which the engine's start-up installs (this library cannot reach it); the
// engine's own generator until then.
void SetRandomSortSource(std::uint32_t (*next)());

}  // namespace Tabrin::Database
