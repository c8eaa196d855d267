/*
 * Turns player stat blocks, status bytes and static tables into totals, grades, ratings and item
 * codes. Rules that need static data either take the store from the caller or ask for the
 * published one, and fall back to a fixed answer while none is published. Grid distances are
 * handed to the strength computation as function pointers that look up the published store on each
 * call. Stat grading walks tables of rising steps, while the exchange rules index two parallel
 * tables by the same kind.
 */
#include "client/data/static/ratingrules.h"

#include "client/core/app/localizedtext.h"
#include "client/data/static/permanentdata.h"

#include <iterator>

namespace {

// Keeps the low 16 bits of the sum as a signed number, so 40000 would count as -25536 in the
// threshold tests.
int SignedSum(const PlayerStatBlock& block) { return static_cast<std::int16_t>(SumPlayerStats(block, false)); }

bool Fieldable(const std::uint8_t status[15], int flagByte)
{
    // Joins two bytes, low one first; the fields start at odd offsets, so they are not read
    // through a 16-bit pointer.
    const auto at = [status](int i) { return static_cast<std::uint16_t>(status[i] | (status[i + 1] << 8)); };
    return status[flagByte] < 2 && at(9) == 0 && at(7) < 80;
}

// {upper bound, result} rows in rising order: the first row whose bound is
// not below the value gives the result.
struct SStep {
    int upTo;
    int result;
};
// The first match wins, so rows out of order would hide later ones. A value past the last bound
// gives above.
template <std::size_t N>
int Step(const SStep (&rows)[N], int value, int above)
{
    for (SStep const& r : rows)
        if (value <= r.upTo)
            return r.result;
    return above;
}
} // namespace

bool IsStatSumAtLeast1500(const PlayerStatBlock& block) { return SignedSum(block) >= 1500; }

bool IsStatSumIn1400s(const PlayerStatBlock& block)
{
    const int sum = SignedSum(block);
    return sum >= 1400 && sum <= 1499;
}

// Negative when a has the lower sum. A missing block on either side compares as equal.
int CompareByStatSum(const PlayerStatBlock* a, const PlayerStatBlock* b)
{
    if (!a || !b)
        return 0;
    return SumPlayerStats(*a, false) - SumPlayerStats(*b, false);
}

int GetTeamStatTotal(std::int32_t teamId, bool scaled)
{
    COBPermanentData const* data = COBPermanentData::Published();
    return data ? GetTeamStatTotal(*data, teamId, scaled) : 0;
}

// Id 0 and unknown teams total 0. A squad member adds nothing without a record for this very team,
// or when the record's position maps to a negative value.
int GetTeamStatTotal(const COBPermanentData& data, std::int32_t teamId, bool scaled)
{
    OBTeam const* team = teamId ? data.FindTeam(teamId) : nullptr;
    if (!team)
        return 0;
    int total = 0;
    for (std::int32_t id : team->squad) {
        OBPlayerVarAttrAndPosition const* b = data.FindTeamPlayer(id, teamId);
        if (b && GetPositidaZuri(b->position) >= 0)
            total += SumPlayerStats(b->block, scaled);
    }
    return total;
}

// Without published data the level is 1, not 0 as for the stat total.
int ComputeTeamLevel(std::int32_t teamId)
{
    COBPermanentData const* data = COBPermanentData::Published();
    return data ? data->GetTeamGrade(teamId) : 1;
}

std::span<const int> AttributeGroupRows(int group)
{
    // Indexes into a block's attr. Each of 0 to 22 appears in exactly one group, so the five group
    // sums add up to the sum of those attributes. The arrays are static because the returned span
    // only points at them.
    static constexpr int kCommon[] = {3, 4, 21}, kAttack[] = {13, 14, 15, 22, 2, 0},
                         kPassDribble[] = {8, 12, 9, 11, 16, 7}, kDefence[] = {6, 5, 10, 1},
                         kGoalkeeping[] = {18, 17, 19, 20};
    switch (group) {
    case 0: return kCommon;
    case 1: return kAttack;
    case 2: return kPassDribble;
    case 3: return kDefence;
    case 4: return kGoalkeeping;
    default: return {};
    }
}

void GetAttributeGroupSums(const PlayerStatBlock& block, int out[5])
{
    for (int g = 0; g < 5; ++g) {
        out[g] = 0;
        for (int a : AttributeGroupRows(g))
            out[g] += block.attr[a];
    }
}

// Stops at the first value below its cap; a value above the cap passes. Without published data
// each cap is 99.
bool AreAllStatsAtCap(std::int32_t playerId, const std::int16_t values[23])
{
    COBPermanentData const* data = COBPermanentData::Published();
    for (int i = 0; i < kPlayerAttributes; ++i) {
        const int cap = data ? data->GetAttributeCap(playerId, i) : 99;
        if (values[i] < cap)
            return false;
    }
    return true;
}

namespace {
// Distances on the published position grid; 0 without static data.
int PublishedHorizontal(int a, int b, void*)
{
    COBPermanentData const* data = COBPermanentData::Published();
    return data ? data->GetHorizonalDist(static_cast<std::int16_t>(a), static_cast<std::int16_t>(b)) : 0;
}
int PublishedVertical(int a, int b, void*)
{
    COBPermanentData const* data = COBPermanentData::Published();
    return data ? data->GetVerticalDist(static_cast<std::int16_t>(a), static_cast<std::int16_t>(b)) : 0;
}
} // namespace

// With no published data both distances are 0, so any pair of codes gets the factor for zero
// distance.
double GetPositionFitFactor(int code, int naturalCode)
{
    return PositionFitOfDistances(PublishedHorizontal(code, naturalCode, nullptr),
                                  PublishedVertical(code, naturalCode, nullptr));
}

STeamStrength ComputeTeamStrength(const PlayerStatBlock* const* blocks, const std::int16_t* codes, int count)
{
    return ComputeTeamStrength(blocks, codes, count, &PublishedHorizontal, &PublishedVertical, nullptr);
}

STeamStrength ComputeTeamStrength(const OBPlayerVarAttrAndPosition* const* blocks, int count)
{
    return ComputeTeamStrength(blocks, count, &PublishedHorizontal, &PublishedVertical, nullptr);
}

// Each output may be null and is then skipped. The integer outputs lose their fraction in the
// casts.
void GetTeamAverageRatings(int count, const OBPlayerVarAttrAndPosition* const* blocks, std::int16_t* attack,
                           std::int16_t* midfield, std::int16_t* defence, int* overall, float* average)
{
    const STeamStrength s = ComputeTeamStrength(blocks, count);
    if (attack)
        *attack = static_cast<std::int16_t>(s.attack);
    if (midfield)
        *midfield = static_cast<std::int16_t>(s.midfield);
    if (defence)
        *defence = static_cast<std::int16_t>(s.defence);
    if (overall)
        *overall = static_cast<int>(s.power);
    if (average)
        *average = s.mean;
}

int PlayerAge(const COBPermanentData* data, std::int32_t playerId)
{
    OBPlayer const* player = data ? data->FindPlayer(playerId) : nullptr;
    if (!player)
        return -1;
    // Byte arithmetic: birth year 1990 has low byte 198, giving 16. The result wraps within 0 to
    // 255, so 2007 gives 255, and -1 remains free to mean an unknown player.
    return static_cast<std::uint8_t>(214 - static_cast<std::uint8_t>(player->birthDate.wYear));
}

int GetPlayerAge(std::int32_t playerId) { return PlayerAge(COBPermanentData::Published(), playerId); }

float ComputePlayerRating(int statSum, int cardValue, int playerValue)
{
    const int card = cardValue == 10 ? 0 : cardValue;
    // The division is between integers and drops the remainder first: sum 1250, card 2 and player
    // value 20 give 3 - 0.5 - 0.3, about 2.2. A card value of 10 costs nothing.
    const float r = static_cast<float>((statSum - 900) / 100 - static_cast<double>(0.25f) * card -
                                       static_cast<double>(0.015f) * playerValue);
    if (r > 10.0f)
        return 10.0f;
    // Low and negative results become 1, while those from 0.1 up to 1 stay as they are.
    if (r < 0.1f)
        return 1.0f;
    return r;
}

int GetReducedValue(bool flag, int value)
{
    const double factor = flag ? 0.8f : 0.7f;
    // Rounding to float before truncating matters: 10 times 0.7f is just under 7 in double and
    // would truncate to 6, but as a float it is 7.
    return static_cast<int>(static_cast<float>(value * factor));
}

bool IsFieldableA(const std::uint8_t status[15]) { return Fieldable(status, 4); }
bool IsFieldableB(const std::uint8_t status[15]) { return Fieldable(status, 5); }

// Values up to 79 pass unchanged and higher ones are squeezed into 79 to 99: 80 gives 79, 100
// gives 88, and anything over 140 gives 99.
int CompressStatForEngine(int value)
{
    if (value <= 79)
        return value;
    static constexpr SStep kRows[] = {{80, 79},  {81, 80},  {82, 81},  {84, 82},  {87, 83},  {89, 84},  {92, 85},
                                      {95, 86},  {98, 87},  {101, 88}, {103, 89}, {107, 90}, {109, 91}, {111, 92},
                                      {114, 93}, {119, 94}, {125, 95}, {130, 96}, {135, 97}, {137, 98}, {140, 99}};
    return Step(kRows, value, 99);
}

// Codes run from 100 to 120, so 75 falls in the row ending at 76 and gives 109. Negative values
// and those above 159 share code 99.
int GetStatGradeCode(const std::int16_t* values, int index)
{
    const int v = values[index];
    if (v < 0)
        return 99;
    static constexpr SStep kRows[] = {{39, 100}, {44, 101}, {49, 102}, {53, 103}, {57, 104}, {61, 105}, {65, 106},
                                      {69, 107}, {73, 108}, {76, 109}, {79, 110}, {82, 111}, {85, 112}, {88, 113},
                                      {90, 114}, {92, 115}, {94, 116}, {96, 117}, {97, 118}, {98, 119}, {159, 120}};
    return Step(kRows, v, 99);
}

// Matches exact codes, not ranges; any other item gives -1.
int GetAccessoryKindOfItem(int itemCode)
{
    switch (itemCode) {
    case 70000:
    case 71000: return 2;
    case 84000:
    case 85000: return 4;
    case 94000:
    case 95000: return 5;
    case 95100:
    case 95200: return 8;
    case 95300: return 6;
    case 95400:
    case 99999378: return 9;
    case 70000302:
    case 71000405: return 10;
    default: return -1;
    }
}

int GetAccessorySlotOfItem(int itemCode)
{
    switch (itemCode) {
    case 380100: return 0;
    case 380200: return 2;
    case 380300:
    case 470500:
    case 470510: return 7;
    case 380400:
    case 380410: return 11;
    case 380500:
    case 380510: return 13;
    default: return -1;
    }
}

namespace {
// Must stay as long as g_exchangeTexts: IsExchangeKind checks a kind against this table alone
// before either is indexed.
constexpr int kExchangeLevels[] = {0, 2, 4, 7, 24, 47, 62, 77, 94, 127};
SLocalizedText g_exchangeTexts[] = {{u"레벨 1 선수로 교환"},       {u"레벨 2 ~ 3 선수로 교환"},
                                    {u"레벨 4 ~ 5 선수로 교환"},   {u"레벨 6 ~ 10 선수로 교환"},
                                    {u"레벨 11 ~ 40 선수로 교환"}, {u"레벨 41 ~ 55 선수로 교환"},
                                    {u"레벨 56 ~ 70 선수로 교환"}, {u"레벨 71 ~ 85 선수로 교환"},
                                    {u"레벨 86 ~ 105 선수로 교환"}, {u"레벨 106 ~ 150 선수로 교환"}};
// Defined after the texts it refers to, so it is destroyed before them.
CLocalizedTextRelease const g_releaseExchangeTexts(g_exchangeTexts);
bool IsExchangeKind(int kind) { return kind >= 0 && kind < static_cast<int>(std::size(kExchangeLevels)); }
} // namespace

int GetExchangeLevelIndex(int kind) { return IsExchangeKind(kind) ? kExchangeLevels[kind] : -1; }

// Adds the curve's values from step 0 up to the grade's level index, exclusive: grade 2 has index
// 4 and sums steps 0 to 3. Grade 0 and grades outside the table add up to 0.
int GetCardBonusPoints(const COBPermanentData& data, std::int32_t playerId, int grade)
{
    const int steps = GetExchangeLevelIndex(grade);
    // An index beyond the curves reads the first curve, as a negative one does.
    const std::int32_t index = data.GetPlayerCurveIndex(playerId);
    // The range is checked before narrowing, since 70000 would otherwise wrap to curve 4464.
    const auto curve = static_cast<std::int16_t>(index >= 0 && index <= INT16_MAX ? index : 0);
    int points = 0;
    for (int k = 0; k < steps; ++k) points += data.GetCurveValue(curve, static_cast<std::int16_t>(k));
    return points;
}

ZXString<char16_t> GetExchangeLevelText(int kind)
{
    return IsExchangeKind(kind) ? ZXString<char16_t>(g_exchangeTexts[kind].GetText()) : ZXString<char16_t>();
}
