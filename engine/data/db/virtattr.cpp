/*
 * Answers requests for underscore-named attributes by turning the name into a calculation over a
 * record's columns, a further query on the game database, a setting or a language text. Three
 * dispatchers, for integers, floats and strings, match the name and fall back to zero or an empty
 * string. Player ratings are the core: a position picks a row of weights, the row picks columns,
 * and team averages, star ratings and crowd figures build on the result. Some reads have side
 * effects: the sync names advance a shared counter that now and then triggers SYNCTASK_run, and
 * the random one draws a number.
 */
#include "engine/data/db/virtattr.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/data/db/dbmodes.h"
#include "engine/data/db/langdb.h"
#include "engine/data/db/query.h"
#include "engine/data/text/strops.h"
#include "engine/data/text/textutil.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/sys/timer.h"
#include "engine/platform/util/rand.h"

namespace Tabrin::Database {

// Indexed by the values of A, so the two must stay in step: entry 4 is "_VATballcontrol" and
// BALLCONTROL is 4. ComputeOverall skips four characters to reach the plain column name, which
// suits the "_VAT" entries but not "_overall" (0) or "_form" (19), so weight rows must not refer
// to those two.
const char* const kAttributeNames[37] = {
    "_overall",          "_VATacceleration",    "_VATaggression",   "_VATawareness",       "_VATballcontrol",
    "_VATcrossing",      "_VATdribbling",       "_VATheading",      "_VATlongpassing",     "_VATmarking",
    "_VATsprintspeed",   "_VATshortpassing",    "_VATreflexes",     "_VATfinishing",       "_VATshotpower",
    "_VATstamina",       "_VATstrength",        "_VATtackling",     "_VATthrowing",        "_form",
    "_VATleadership",    "_VATclinicalfinisher", "_VATspeedking",   "_VATreckless",        "_VATballwinner",
    "_VATworkrate",      "_VATdiver",           "_VATinjuryprone",  "_VATgreed",           "_VATplayercomposure",
    "_VAThandling",      "_VATgkpositioning",   "_VATreactions",    "_VATlongshotaccuracy", "_VATfreekicks",
    "_VATgkdiving",      "_VATweakfootability"};

namespace {

// Positions in kAttributeNames of the attributes the weight rows use. NONE is negative so that an
// unused slot cannot be mistaken for index 0.
enum A : std::int32_t {
  BALLCONTROL = 4, CROSSING = 5, DRIBBLING = 6, HEADING = 7, LONGPASSING = 8, MARKING = 9, SPRINTSPEED = 10,
  SHORTPASSING = 11, REFLEXES = 12, FINISHING = 13, SHOTPOWER = 14, STAMINA = 15, STRENGTH = 16, TACKLING = 17,
  HANDLING = 30, GKPOSITIONING = 31, GKDIVING = 35, NONE = -1
};

using Row = WeightPair[7];
// The weights of a row add up to 1, here 4 * 0.225 + 0.1, so a player with 80 in each listed
// attribute rates 80. A changed row has to keep that sum and be padded with NONE, since
// ComputeOverall walks seven slots.
const Row kGoalkeeper = {{HANDLING, 0.225f}, {REFLEXES, 0.225f}, {GKPOSITIONING, 0.225f}, {STRENGTH, 0.1f},
                         {GKDIVING, 0.225f}, {NONE, 0.0f},       {NONE, 0.0f}};
const Row kSweeper = {{TACKLING, 0.2f},    {MARKING, 0.2f},  {HEADING, 0.1f}, {SHORTPASSING, 0.1f},
                      {BALLCONTROL, 0.2f}, {STRENGTH, 0.1f}, {STAMINA, 0.1f}};
const Row kWingBack = {{TACKLING, 0.2f},  {MARKING, 0.2f},     {BALLCONTROL, 0.2f}, {SHORTPASSING, 0.1f},
                       {CROSSING, 0.1f}, {SPRINTSPEED, 0.1f}, {STAMINA, 0.1f}};
const Row kFullBack = {{TACKLING, 0.2f},     {MARKING, 0.2f},  {HEADING, 0.1f}, {BALLCONTROL, 0.2f},
                       {SHORTPASSING, 0.1f}, {STRENGTH, 0.1f}, {STAMINA, 0.1f}};
const Row kCentreBack = {{TACKLING, 0.25f},   {MARKING, 0.25f}, {HEADING, 0.2f}, {BALLCONTROL, 0.1f},
                         {STRENGTH, 0.1f},    {STAMINA, 0.1f},  {NONE, 0.0f}};
const Row kDefensiveMid = {{BALLCONTROL, 0.2f}, {DRIBBLING, 0.1f}, {SHORTPASSING, 0.2f}, {HEADING, 0.1f},
                           {TACKLING, 0.2f},    {STRENGTH, 0.1f},  {STAMINA, 0.1f}};
const Row kWide = {{BALLCONTROL, 0.18f}, {DRIBBLING, 0.19f}, {SHORTPASSING, 0.18f}, {CROSSING, 0.25f},
                   {SPRINTSPEED, 0.1f},  {STAMINA, 0.1f},    {NONE, 0.0f}};
const Row kCentralMid = {{BALLCONTROL, 0.225f}, {DRIBBLING, 0.125f}, {LONGPASSING, 0.125f}, {SHORTPASSING, 0.225f},
                         {TACKLING, 0.1f},      {STRENGTH, 0.1f},    {STAMINA, 0.1f}};
const Row kAttackingMid = {{BALLCONTROL, 0.15f}, {DRIBBLING, 0.15f},   {LONGPASSING, 0.1f}, {SHORTPASSING, 0.25f},
                           {FINISHING, 0.15f},   {SPRINTSPEED, 0.1f}, {STAMINA, 0.1f}};
const Row kForward = {{BALLCONTROL, 0.167f}, {DRIBBLING, 0.1f}, {FINISHING, 0.267f}, {SHOTPOWER, 0.266f},
                      {SPRINTSPEED, 0.1f},   {STAMINA, 0.1f},   {NONE, 0.0f}};

// Maps a position number to its row. Neighbouring positions share rows: 4 to 6 use kCentreBack and
// 26 to 31 use kForward. The 32 entries match the bound tested in GetPositionWeights.
const WeightPair* const kPositionRows[32] = {
    kGoalkeeper,   kSweeper,       kWingBack,     kFullBack,     kCentreBack,   kCentreBack,   kCentreBack,
    kFullBack,     kWingBack,      kDefensiveMid, kDefensiveMid, kDefensiveMid, kDefensiveMid, kDefensiveMid,
    kWide,         kWide,          kCentralMid,   kCentralMid,   kCentralMid,   kWide,         kWide,
    kAttackingMid, kAttackingMid,  kAttackingMid, kAttackingMid, kAttackingMid, kForward,      kForward,
    kForward,      kForward,       kForward,      kForward};

// Counts SyncTick calls since SYNCTASK_run was last called from there.
std::int32_t g_sync = 0;
std::uint32_t (*g_random)() = nullptr;

bool StartsWith(const char* s, const char* prefix) { return std::strncmp(s, prefix, std::strlen(prefix)) == 0; }

// The column test comes first, so IsNull is asked only about a column the record has. Callers use
// this to learn which kind of row or join they were given.
bool Present(const GetProxy& r, const char* c) { return r.HasColumn(c) && !r.IsNull(c); }

std::int32_t Clamp99(std::int32_t v) { return v < 0 ? 0 : v > 99 ? 99 : v; }

// Whether needle occurs in hay, both upper-cased by the engine's case table.
bool WideContainsUpper(const InlineString& hay, const char* needle) {
  InlineWString h = EngineText::ToWide(hay);
  InlineWString n = EngineText::ToWide(needle, std::int32_t(std::strlen(needle)));
  // One element more than the text, which leaves room for a terminator.
  std::vector<char16_t> hu(std::size_t(h.size()) + 1), nu(std::size_t(n.size()) + 1);
  WideToUpper(h.c_str(), hu.data());
  WideToUpper(n.c_str(), nu.data());
  std::int32_t hn = h.size(), nn = n.size();
  // A needle longer than the text never enters the loop and gives false. An empty needle would
  // match at once, which is why the "_nameis_" branch rules it out beforehand.
  for (std::int32_t i = 0; i + nn <= hn; ++i)
    if (std::equal(nu.begin(), nu.begin() + nn, hu.begin() + i)) return true;
  return false;
}

// Converting a double outside the int range is undefined in C++, so large values saturate at the
// limits and NaN, the one value unequal to itself, becomes 0. In between, the fraction is dropped
// towards zero.
std::int32_t TruncToInt(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return std::int32_t(v);
}

// Scales the summed prestige by the setting in tenths, then takes a quarter. With the default 8
// and a sum of 20 this gives 16, then 4. A sum of 4 gives 3, then 0, which is raised to 1.
std::int32_t JobOfferPrestige(const GetProxy& r) {
  std::int32_t s = r.GetInt("_internationalprestige") + r.GetInt("leagueprestige");
  std::int32_t n = Settings::Instance().GetIntOr("CAREER/PRESTIGE_NEEDED_FOR_TOP_CLUBS", 8);
  std::int32_t v = TruncToInt(double(n) / 10.0 * double(s));
  v /= 4;
  return v == 0 ? 1 : v;
}

std::int32_t ExpectationFromTeam(std::int32_t teamId) {
  Database* game = GameDatabase();
  if (!game) return 0;
  // Held until the function returns, so the query is built, run and read within this scope.
  CurrentDatabaseScope scope(game);
  QueryRef q = CreateQuery(game, "teams");
  q->SetCondition(AttribEquals<int>("teamid", teamId));
  RecordSetRef set(q->Run());
  if (set->GetNumRecords() == 0) return 0;
  GetProxy rec = set->GetRecord(0);
  return rec.GetInt("_internationalprestige") + rec.GetInt("_domesticprestige");
}

// Callers compute ids in 64 bits, because ten times a large column value can pass the int range.
// Such an id yields an empty string instead of being cut down to an unrelated one.
InlineString LangText(std::int64_t id) {
  if (id < -2147483648LL || id > 2147483647LL) return InlineString();
  return LangDB::Instance().GetString(std::int32_t(id));
}

// Guesses the kind of row from the columns it carries, and the first match wins. The result 0
// means no team and makes "_fromTeamName" empty, while -1 still goes through the text lookup as id
// 29999992.
std::int32_t FromTeam(const GetProxy& r) {
  if (Present(r, "sold")) return r.GetInt("fromteamid");
  if (Present(r, "wage_value")) return r.GetInt("bidteamid");
  if (Present(r, "approach_type") || Present(r, "sale_type")) return -1;
  return 0;
}

constexpr const char* kGrowthDeltas[25] = {
    "acceleration_delta", "aggression_delta",  "sprintspeed_delta",     "stamina_delta",      "strength_delta",
    "marking_delta",      "tackling_delta",    "ballcontrol_delta",     "dribbling_delta",    "crossing_delta",
    "heading_delta",      "shortpassing_delta", "longpassing_delta",    "longshotaccuracy_delta", "finishing_delta",
    "shotpower_delta",    "reactions_delta",   "reflexes_delta",        "handling_delta",     "gkpositioning_delta",
    "playercomposure_delta", "leadership_delta", "weakfootability_delta", "gkdiving_delta",   "freekicks_delta"};

std::int32_t OverallOf(const GetProxy& r, std::int32_t position) {
  static const std::int32_t zero[37] = {};
  return ComputeOverall(position, r, zero);
}

// Uses the position the player currently holds if it has a weight row, otherwise the first
// preferred one. If that is out of range too, ComputeOverall returns 0.
std::int32_t OverallFromCurrent(const GetProxy& r) {
  std::int32_t p = r.GetInt("position");
  return OverallOf(r, p >= 0 && p < 32 ? p : r.GetInt("preferredposition1"));
}

}  // namespace

const WeightPair* GetPositionWeights(std::int32_t position) {
  return position >= 0 && position < 32 ? kPositionRows[position] : nullptr;
}

// Weighted sum of the row's columns, each with its optional delta, rounded to the nearest integer
// and held to 0..99. A centre back with tackling 80, marking 80, heading 70, ball control 60,
// strength 78 and stamina 70 gets 20 + 20 + 14 + 6 + 7.8 + 7 = 74.8, which becomes 75. Null deltas
// count as zeros.
std::int32_t ComputeOverall(std::int32_t position, const GetProxy& r, const std::int32_t* deltas) {
  const WeightPair* row = GetPositionWeights(position);
  if (!row) return 0;
  float sum = 0.0f;
  for (int k = 0; k < 7; ++k) {
    if (row[k].attribute < 0) continue;
    std::int32_t i = row[k].attribute;
    std::int32_t v = r.GetInt(kAttributeNames[i] + 4) + (deltas ? deltas[i] : 0);
    // The sum is rounded back to float after each term. Keeping it in double could move results
    // that lie close to a half.
    sum = float(double(sum) + double(row[k].weight) * double(v));
  }
  std::int32_t result = TruncToInt(double(float(sum + 0.5f)));
  return result > 99 ? 99 : result < 0 ? 0 : result;
}

// Packs three criteria into one integer that sorts by points, then goal difference, then goals
// scored. Goals take 10 bits, the difference 11 bits after adding 1024 to make it non-negative,
// and points the rest. Points 10, difference 5 and 12 goals give 20971520 + 1053696 + 12 =
// 22025228. The order holds for goals and points in 0..1023 and differences in -1024..1023, as
// fields beyond that overlap or reach the sign bit.
std::int32_t RankingKey(std::int32_t points, std::int32_t gd, std::int32_t goalsFor) {
  return std::int32_t((std::uint32_t(points) << 21) | (std::uint32_t(gd + 1024) << 10) | std::uint32_t(goalsFor));
}

// Steps of five from 45 to 85: 44 is 1, 64 is 5, 65 is 6 and 85 or more is 10.
std::int32_t TeamStarRating(std::int32_t o) {
  if (o < 45) return 1;
  if (o < 50) return 2;
  if (o < 55) return 3;
  if (o < 60) return 4;
  if (o <= 64) return 5;
  if (o < 70) return 6;
  if (o < 75) return 7;
  if (o < 80) return 8;
  if (o < 85) return 9;
  return 10;
}

// Takes the values in the order given, not the best eleven, so the caller decides who counts.
// Fewer than eleven are averaged over their own number, and the division drops the fraction.
std::int32_t AverageOfFirst11(std::int32_t count, const std::int32_t* values) {
  if (count <= 0 || !values) return 0;
  std::int32_t n = count < 11 ? count : 11;
  std::int64_t sum = 0;
  for (std::int32_t i = 0; i < n; ++i) sum += values[i];
  return std::int32_t(sum / n);
}

std::int32_t StarRatingOfAverage(std::int32_t count, const std::int32_t* values) {
  return TeamStarRating(AverageOfFirst11(count, values));
}

// Averages the ratings of up to 30 linked players. With 16 or fewer they all count; above that,
// the best sixteen do. No database or no players gives 0, which TeamStarRating turns into 1.
std::int32_t TeamOverall(std::int32_t teamId) {
  Database* game = GameDatabase();
  if (!game) return 0;
  CurrentDatabaseScope scope(game);
  QueryRef q = CreateQuery(game, "teamplayerlinks");
  q->SetCondition(AttribEquals<int>("teamid", teamId));
  // Outer joins keep a linked player in the set even without a row in one of these tables.
  q->OuterJoin("players", "playerstats", "career_players_grown_attributes");
  RecordSetRef set(q->Run());
  std::int32_t values[30] = {};
  std::int32_t n = set->GetNumRecords() < 30 ? set->GetNumRecords() : 30;
  for (std::int32_t i = 0; i < n; ++i) values[i] = set->GetRecord(i).GetInt("_overall");
  if (n == 0) return 0;
  if (n <= 16) {
    std::int64_t sum = 0;
    for (std::int32_t i = 0; i < n; ++i) sum += values[i];
    return std::int32_t(sum / n);
  }
  // A large squad is rated by its best sixteen (an insertion sort, so equal
  // ratings keep their order).
  for (std::int32_t i = 1; i < n; ++i)
    for (std::int32_t j = i; j > 0 && values[j] > values[j - 1]; --j) std::swap(values[j], values[j - 1]);
  std::int64_t sum = 0;
  for (std::int32_t i = 0; i < 16; ++i) sum += values[i];
  return std::int32_t(sum / 16);
}

TeamCrowdInfo GetTeamCrowdInfo(std::int32_t teamId) {
  // The rating is worked out before this function opens its own scope, since TeamOverall opens one
  // itself. The 0 and 1 are the answers for a missing database or team.
  TeamCrowdInfo info{0, TeamStarRating(TeamOverall(teamId)), 1};
  Database* game = GameDatabase();
  if (!game) return info;
  CurrentDatabaseScope scope(game);
  QueryRef q = CreateQuery(game, "teams");
  q->SetCondition(AttribEquals<int>("teamid", teamId));
  q->OuterJoin("career_team_prestige");
  RecordSetRef set(q->Run());
  if (set->GetNumRecords() > 0) {
    GetProxy rec = set->GetRecord(0);
    info.internationalPrestige = rec.GetInt("_internationalprestige");
    info.homeCrowdSize = rec.GetInt("homecrowdsize");
  }
  return info;
}

// The test precedes the increment, so the first run comes on call 1002 and later ones 1001 calls
// apart, the counter restarting at 1.
void SyncTick() {
  if (g_sync > 1000) {
    SYNCTASK_run(0);
    g_sync = 0;
  }
  ++g_sync;
}

std::int32_t SyncCounter() { return g_sync; }

void SetRandomSortSource(std::uint32_t (*next)()) { g_random = next; }

// Gives 0..99 from the low 16 bits of the source. Each read draws a new number, so one record does
// not keep its value between reads.
std::int32_t GetVirtualAttributeRandomSort() {
  std::uint32_t v = g_random ? g_random() : RAND_next();
  return std::int32_t((v & 0xFFFF) % 100);
}

// Prefix names are tested before the exact ones, and the first match returns.
std::int32_t GetVirtualAttribute(const char* name, const GetProxy& r) {
  if (StartsWith(name, "_nameis_")) {
    const char* t = name + 8;
    InlineString surname = r.GetString("surname");
    return (*t && surname.size() && WideContainsUpper(surname, t)) ? 1 : 0;
  }
  // Whatever follows the plus sign is ignored here, so these variants give the same rating.
  if (std::strcmp(name, "_overall") == 0 || StartsWith(name, "_overall+") || StartsWith(name, "_overallNoGrowth+"))
    return OverallOf(r, r.GetInt("preferredposition1"));
  if (std::strcmp(name, "_overall_from_current_position") == 0) return OverallFromCurrent(r);
  if (StartsWith(name, "_VAT")) {
    const char* c = name + 4;
    // A star after the prefix is skipped, so "_VAT*heading" and "_VATheading" read the same
    // column.
    if (*c == '*') ++c;
    return Clamp99(r.GetInt(c));
  }
  // The column name starts at the twelfth character. The length test keeps a shorter name from
  // being read past its end.
  if (StartsWith(name, "_boo")) return Clamp99(std::strlen(name) > 11 ? r.GetInt(name + 11) : 0);
  if (std::strcmp(name, "_*overall") == 0) return OverallFromCurrent(r);
  auto is = [&](const char* n) { return std::strcmp(name, n) == 0; };
  if (is("_ranking"))
    return RankingKey(3 * r.GetInt("num_wins") + r.GetInt("num_draws"),
                      r.GetInt("num_goals_for") - r.GetInt("num_goals_against"), r.GetInt("num_goals_for"));
  if (is("_prestige_from_team_id")) return TeamStarRating(TeamOverall(r.GetInt("team_id")));
  if (is("_team_overall_from_teamid")) return TeamOverall(r.GetInt("teamid"));
  if (is("_team_overall_from_team_id")) return TeamOverall(r.GetInt("team_id"));
  // Wins fill the two bits below the goals, so 3 goals and 1 win give 13. Wins have to stay within
  // 0..3 to remain a mere tie-break.
  if (is("_aggregate_ranking")) return (4 * r.GetInt("num_goals_for")) | r.GetInt("num_wins");
  if (is("_num_points")) return 3 * r.GetInt("num_wins") + r.GetInt("num_draws");
  if (is("_totalgamesplayed")) return r.GetInt("num_losses") + r.GetInt("num_draws") + r.GetInt("num_wins");
  if (is("_age")) {
    // Days divided by the mean year length, then truncated: 8820 days are 24.1 years and give 24.
    float years = float(double(CurrentDayNumber() - r.GetInt("birthdate")) / 365.25);
    return TruncToInt(double(years));
  }
  if (is("_contractstatus")) return 0;
  // These existence tests probe a column of the row in question, where null or absent means there
  // is no such row.
  if (is("_loanedListEntryExists")) return Present(r, "oldteamid") ? 1 : 0;
  if (is("_playerStatsEntryExists")) return Present(r, "appearances") ? 1 : 0;
  if (is("_extraInfoExists")) return Present(r, "wage") ? 1 : 0;
  if (is("_istransferlisted")) return Present(r, "is_loan") ? 1 : 0;
  if (is("_fatigue")) return r.IsNull("fatigue") ? 10 : r.GetInt("fatigue");
  if (is("_morale")) return r.IsNull("morale") ? 75 : r.GetInt("morale");
  if (is("_form")) return Present(r, "form") ? r.GetInt("form") : 75;
  if (is("_red")) return r.IsNull("redcards") ? 0 : r.GetInt("redcards");
  if (is("_yellow")) return r.IsNull("yellowcards") ? 0 : r.GetInt("yellowcards");
  if (is("_injury")) return r.IsNull("injurydaysout") ? 0 : r.GetInt("injurydaysout");
  if (is("_allappearances"))
    return Present(r, "appearances") ? r.GetInt("appearancescup") + r.GetInt("appearances") : 0;
  if (is("_allgoals")) return Present(r, "appearances") ? r.GetInt("goalscup") + r.GetInt("goals") : 0;
  if (is("_allassists")) return Present(r, "appearances") ? r.GetInt("assistscup") + r.GetInt("assists") : 0;
  if (is("_num_goals_diff")) return r.GetInt("num_goals_for") - r.GetInt("num_goals_against");
  if (is("_gamesplayedatposition")) return 0;
  if (is("_isOnInternationalDuty")) return Present(r, "isawayfromclub") ? r.GetInt("isawayfromclub") : 0;
  // Sums the 25 delta columns without clamping, so losses offset gains.
  if (is("_totalGrowthDeltas")) {
    std::int32_t sum = 0;
    for (const char* c : kGrowthDeltas) sum += r.GetInt(c);
    return sum;
  }
  if (is("_isorphanedtplentry")) return Present(r, "birthdate") ? 0 : 1;
  if (is("_home_ranking"))
    return RankingKey(r.GetInt("_home_points"), r.GetInt("_home_goals_diff"), r.GetInt("_home_goals_for"));
  if (is("_away_ranking"))
    return RankingKey(r.GetInt("_away_points"), r.GetInt("_away_goals_diff"), r.GetInt("_away_goals_for"));
  if (is("_isLoanedPlayer")) return r.GetInt("oldteamid") == -1 ? 1 : 0;
  if (is("_isRentedPlayer")) return (r.GetInt("oldteamid") != -1 && r.GetInt("teamid") == -1) ? 1 : 0;
  if (is("_expectationscore")) return r.GetInt("_internationalprestige") + r.GetInt("_domesticprestige");
  if (is("_job_offer_team_prestige")) return JobOfferPrestige(r);
  if (is("_expectationscore_from_teamid")) return ExpectationFromTeam(r.GetInt("team_id"));
  if (is("_internationalprestige")) return r.GetInt("internationalprestige");
  if (is("_domesticprestige")) return r.GetInt("domesticprestige");
  if (is("_randomsort")) return GetVirtualAttributeRandomSort();
  if (is("_potential"))
    return r.GetInt("potential") + (Present(r, "potential_delta") ? r.GetInt("potential_delta") : 0);
  // An unknown name gives 0, indistinguishable from a computed 0.
  return 0;
}

float GetVirtualAttributeFloat(const char* name, const GetProxy& r) {
  if (StartsWith(name, "_sortsync")) return 0.0f;
  if (std::strcmp(name, "_average_goals") == 0) {
    std::int32_t goals = r.GetInt("_allgoals"), apps = r.GetInt("_allappearances");
    // Requiring both figures to be non-zero also keeps the division from having a zero divisor.
    return goals && apps ? float(goals) / float(apps) : 0.0f;
  }
  if (std::strcmp(name, "_sync_task") == 0) {
    SyncTick();
    return 1.0f;
  }
  return 0.0f;
}

InlineString GetVirtualAttributeString(const char* name, const GetProxy& r) {
  auto is = [&](const char* n) { return std::strcmp(name, n) == 0; };
  // Reading "_sortsync_teamname15" returns the same text as "_teamname15" but also ticks the
  // counter, so a long sort on it reaches SYNCTASK_run along the way.
  if (StartsWith(name, "_sortsync")) {
    if (std::strcmp(name + 9, "_teamname15") != 0) return InlineString();
    SyncTick();
    return LangText(10LL * r.GetInt("teamid") + 30000002);
  }
  if (is("_teamname15")) return LangText(10LL * r.GetInt("teamid") + 30000002);
  if (is("_overall") || is("_overall_from_current_position") || is("_totalgamesplayed") || is("_age") ||
      StartsWith(name, "_VAT"))
    return EngineText::FromInt(GetVirtualAttribute(name, r));
  if (is("_name")) {
    InlineString first = r.GetString("firstname");
    InlineString surname = r.GetString("surname");
    if (first.size() == 0) return surname;
    const unsigned char* begin = reinterpret_cast<const unsigned char*>(first.c_str());
    const unsigned char* c = begin;
    // Decoding one character moves c past its bytes, so an accented initial of two bytes is kept
    // whole. "Anna" and "Berg" give "A. Berg".
    EngineText::Utf8Decode(&c, begin + first.size());
    InlineString out(first.c_str(), std::int32_t(c - begin));
    EngineText::AppendCString(out, ". ");
    return EngineText::Append(out, surname);
  }
  if (is("_fullname")) {
    InlineString out = r.GetString("firstname");
    if (out.size() && !LangDB::Instance().Equals(out.c_str(), "0")) EngineText::AppendChar(out, ' ');
    return EngineText::Append(out, r.GetString("surname"));
  }
  // Text ids reserve ten numbers per item, with leagues based at 10000000, stadiums at 20000000
  // and teams at 30000000. The last digit picks the form, so team 241 has its "_teamname15" at
  // 30002412. Ids from 0 to 999999 stay within their own block.
  if (is("_stadiumname")) return LangText(10LL * r.GetInt("stadiumid") + 20000000);
  if (is("_leaguename")) return LangText(10LL * r.GetInt("leagueid") + 10000000);
  if (is("_leaguename15")) return LangText(10LL * r.GetInt("leagueid") + 10000002);
  if (is("_teamname5")) return LangText(10LL * r.GetInt("teamid") + 30000001);
  if (is("_fromTeamName")) {
    std::int32_t t = FromTeam(r);
    return t ? LangText(10LL * t + 30000002) : InlineString();
  }
  return InlineString();
}

}  // namespace Tabrin::Database
