// Player match rating and form.
#include "engine/presentation/script/ratings.h"

#include "engine/platform/settings/settings.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/match/rules/stats.h"

namespace {

// Entries stand for whole 120-second steps of half length, the first for one step: 240 seconds is
// two steps and takes 1.5. Short halves scale counts up and long ones down, so ratings from
// different match lengths stay comparable.
constexpr float kLengthFactors[5] = {2.0f, 1.5f, 1.0f, 0.8f, 0.6f};

// The bonus at the first of four thresholds that is >= value; `beyond` when
// the value passes all four.
std::int32_t RatingFirstThreshold(std::int32_t value, const std::int32_t (&thresholds)[4],
                                  const std::int32_t (&bonus)[4], std::int32_t beyond) {
    for (int i = 0; i < 4; ++i)
        if (thresholds[i] >= value) return bonus[i];
    return beyond;
}

// The product is cut toward zero, so part counts are lost: factor 1.5 with 3 shots gives 4, not
// 4.5.
std::int32_t RatingScaled(float m, std::int32_t count) { return std::int32_t(m * float(count)); }

// A negative count reads as zero, and a count at or past `size` takes `beyond`, so no count can
// index outside the table.
std::int32_t RatingByCount(std::int32_t count, const std::int32_t* table, int size, std::int32_t beyond) {
    if (count < 0) count = 0;
    return count < size ? table[count] : beyond;
}

// The mask keeps the index to the two scores. A level score is not a lead.
bool RatingLeads(const PlayerMatchStats& s) {
    const int t = s.team & 1;
    return s.score[t] > s.score[1 - t];
}

// Shared by outfield players and goalkeepers. Thresholds include their own minute: 45 minutes
// earns 6, 46 earns 12, and anything above 90 earns the caller's 25.
constexpr std::int32_t kWinThresholds[4] = {25, 45, 75, 90};
constexpr std::int32_t kWinBonus[4] = {0, 6, 12, 18};

}  // namespace

float PLAYER_ratingLengthFactor(std::int32_t halfLengthSeconds) {
    // Half lengths outside 2..12 minutes take the nearest step of the table
    // rather than reading past it.
    std::int32_t i = halfLengthSeconds / 120;
    if (i < 1) i = 1;
    if (i > 5) i = 5;
    return kLengthFactors[i - 1];
}

// Adds up independent terms. Passes and shots are scaled by the half length first; goals, cards,
// fouls, tackles and misses count as they are. The extra bonuses need a count strictly above their
// limit.
std::int32_t PLAYER_getOutfieldRating(const PlayerMatchStats& s) {
    static constexpr std::int32_t kMinuteThresholds[4] = {30, 45, 75, 95};
    static constexpr std::int32_t kMinuteBonus[4] = {15, 20, 25, 30};
    static constexpr std::int32_t kGoals[4] = {0, 5, 125, 200};
    static constexpr std::int32_t kOwnGoals[4] = {0, -5, -125, -200};
    static constexpr std::int32_t kYellow[3] = {0, 5, 0};
    static constexpr std::int32_t kRed[7] = {0, 35, 120, 240, 360, 480, 600};
    const float m = PLAYER_ratingLengthFactor(s.halfLengthSeconds);

    std::int32_t r = s.reducedBase ? 10 : 30;
    r += s.minutesPlayed < 96 ? RatingFirstThreshold(s.minutesPlayed, kMinuteThresholds, kMinuteBonus, 40) : 40;
    r += RatingByCount(s.goals, kGoals, 4, 250);
    r += RatingByCount(s.ownGoals, kOwnGoals, 4, -250);
    const std::int32_t f = RatingScaled(m, s.passAttempts);
    r += f + (f > 60 ? 5 : 0);
    const std::int32_t h = RatingScaled(m, s.shotAttempts);
    r += 2 * h + (h > 15 ? 5 : 0);
    const std::int32_t k = RatingScaled(m, s.shotsOnGoal);
    r += 5 * k + (k > 15 ? 10 : 0);
    // Misses use the unscaled counts. At factor 1.0, ten attempts with four on goal give 20 + 20 -
    // 6 = 34 over the three shot terms.
    const std::int32_t missed = s.shotAttempts - s.shotsOnGoal;
    r -= missed + (missed > 15 ? 5 : 0);
    r += 3 * s.tackleAttempts + (s.tackleAttempts > 15 ? 5 : 0);
    r += s.fouls + (s.fouls > 15 ? 15 : 0);
    const std::int32_t v = RatingScaled(m, s.passes);
    // More cards than the tables hold cost what their last entry costs.
    r += 3 * v - RatingByCount(s.redCards, kRed, 7, 600) - RatingByCount(s.yellowCards, kYellow, 3, 0);
    r += v > 60 ? 10 : 0;
    r += 5 * s.tackles + (s.tackles > 15 ? 10 : 0);
    if (RatingLeads(s))
        r += s.minutesPlayed < 91 ? RatingFirstThreshold(s.minutesPlayed, kWinThresholds, kWinBonus, 25) : 25;
    return r > 0 ? r : 1;
}

// Starts from 25, then 5 off per goal conceded and 4 on per scaled save, with 20 more above ten
// saves. At factor 1.0, 12 saves and 2 conceded give 25 - 10 + 48 + 20 = 83 before any winning
// bonus.
std::int32_t PLAYER_getGoalieRating(const PlayerMatchStats& s) {
    static constexpr std::int32_t kCleanThresholds[4] = {25, 45, 75, 90};
    static constexpr std::int32_t kCleanBonus[4] = {0, 5, 10, 15};
    const std::int32_t a = RatingScaled(PLAYER_ratingLengthFactor(s.halfLengthSeconds), s.saves);
    std::int32_t c = 25 - 5 * s.goalsConceded + 4 * a + (a > 10 ? 20 : 0);
    if (s.goalsConceded == 0) c += RatingFirstThreshold(s.minutesPlayed, kCleanThresholds, kCleanBonus, 20);
    if (RatingLeads(s)) c += RatingFirstThreshold(s.minutesPlayed, kWinThresholds, kWinBonus, 25);
    return c > 0 ? c : 1;
}

// Finds the first threshold not below the rating and places the rating within that step on a scale
// of ten. With thresholds 40 and 50 as the third and fourth, 45 gives 40 + 5. A rating above the
// ninth returns 100.
std::int32_t PLAYER_formFromThresholds(std::int32_t rating, const std::int32_t thresholds[9]) {
    for (int i = 1; i <= 9; ++i) {
        if (rating > thresholds[i - 1]) continue;
        const std::int32_t prev = i == 1 ? 0 : thresholds[i - 2];
        const std::int32_t span = thresholds[i - 1] - prev;
        // Thresholds that do not increase leave no step to divide by: the
        // lower step's value stands.
        std::int32_t f = span > 0 ? (rating - prev) * 10 / span : 0;
        // Rounds to the nearest multiple of 5: 7 leaves 2 and drops to 5, 8 leaves 3 and rises to
        // 10.
        const std::int32_t q = f % 5;
        f = q < 3 ? f - q : f + 5 - q;
        return 10 * i + f;
    }
    return 100;
}

std::int32_t PLAYER_formFromRating(std::int32_t rating, bool goalkeeper) {
    const char* key = goalkeeper ? "PLAYER/GOALIE_FORM_" : "PLAYER/PLAYER_FORM_";
    std::int32_t t[9];
    for (int i = 0; i < 9; ++i) t[i] = SettingsGetListInt(key, i);
    return PLAYER_formFromThresholds(rating, t);
}

// The keeper flag picks both the rating formula and the threshold list. The two must stay paired,
// since the lists are set for different rating ranges.
std::int32_t PLAYER_getForm(const PlayerMatchStats& s) {
    const bool keeper = s.positionCode == 0;
    return PLAYER_formFromRating(keeper ? PLAYER_getGoalieRating(s) : PLAYER_getOutfieldRating(s), keeper);
}

// An index outside the squad returns 0, which no real form can equal, as forms start at 10. Both
// bounds are checked before the array is touched.
std::int32_t PRES_matchRating(std::int32_t team, std::int32_t dataIndex) {
    TEAM_DATA_T& d = TEAM_getData(team & 1);
    if (dataIndex < 0 || dataIndex >= d.playerCount || dataIndex >= kMaxSquad) return 0;
    const PLAYER_DATA_T& e = d.players[dataIndex];
    PlayerMatchStats s;
    s.positionCode = e.slot;
    // The entries carry no reduced-base mark: every player rates from the
    // full base.
    s.minutesPlayed = e.minutesPlayed;
    s.shotAttempts = e.stats[PS_SHOTS];
    s.shotsOnGoal = e.stats[PS_SHOTS_ON_TARGET];
    s.goals = e.stats[PS_GOALS];
    s.ownGoals = e.stats[PS_OWN_GOALS];
    s.passAttempts = e.stats[PS_PASS_ATTEMPTS];
    s.passes = e.stats[PS_PASSES];
    s.fouls = e.stats[PS_FOULS];
    // A second booking clears the first and sends him off: one yellow
    // standing, or one red.
    s.yellowCards = e.booked > 0 ? 1 : 0;
    s.redCards = e.sentOff ? 1 : 0;
    s.tackleAttempts = e.stats[PS_TACKLE_ATTEMPTS];
    s.tackles = e.stats[PS_TACKLES];
    s.saves = e.stats[PS_SAVES];
    s.goalsConceded = e.stats[PS_CONCEDED_AS_KEEPER];
    s.team = team & 1;
    s.halfLengthSeconds = Settings::Instance().GetInt("OPTIONS/HALF_LENGTH");
    // Both scores are filled in team order, because the winning bonus compares the player's own
    // side with the other.
    s.score[0] = TEAM_getData(0).stats[TS_NUM_GOALS];
    s.score[1] = TEAM_getData(1).stats[TS_NUM_GOALS];
    return PLAYER_getForm(s);
}
