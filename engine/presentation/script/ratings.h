#pragma once
// A player's match rating from his statistics of the current match, and his
// form: the rating placed on a 10 to 100 scale in steps of 5 by the nine
// thresholds of "PLAYER/PLAYER_FORM_" (outfield) or "PLAYER/GOALIE_FORM_".
#include <cstdint>

// What the rating reads of one player's match.
struct PlayerMatchStats {
    std::int32_t positionCode = 1;  // 0 goalkeeper
    bool reducedBase = false;
    std::int32_t minutesPlayed = 0;
    std::int32_t shotAttempts = 0, shotsOnGoal = 0, goals = 0, ownGoals = 0;
    std::int32_t passAttempts = 0, passes = 0, fouls = 0, yellowCards = 0, redCards = 0;
    std::int32_t tackleAttempts = 0, tackles = 0, saves = 0, goalsConceded = 0;
    std::int32_t team = 0;
    // The match: its half length and both scores.
    std::int32_t halfLengthSeconds = 360;
    std::int32_t score[2] = {0, 0};
};

// Half lengths the count scaling covers; outside it the factor of the
// nearest end applies.
constexpr std::int32_t kRatingHalfLengthMin = 120;
constexpr std::int32_t kRatingHalfLengthMax = 719;

// The factor the counts are scaled by for a half length: 2.0 for 2 to 3
// minutes down to 0.6 for 10 to 12.
float PLAYER_ratingLengthFactor(std::int32_t halfLengthSeconds);
std::int32_t PLAYER_getOutfieldRating(const PlayerMatchStats& s);
std::int32_t PLAYER_getGoalieRating(const PlayerMatchStats& s);
// The form of a rating with the nine thresholds of the key of that kind.
std::int32_t PLAYER_formFromRating(std::int32_t rating, bool goalkeeper);
// The form with explicit thresholds (the settings' reading above).
std::int32_t PLAYER_formFromThresholds(std::int32_t rating, const std::int32_t thresholds[9]);
std::int32_t PLAYER_getForm(const PlayerMatchStats& s);

// The current match rating the quick result weighs a substitution by: the
// form of entry `dataIndex` of team `team`'s data block, from his statistics
// of this match, the half length ("OPTIONS/HALF_LENGTH") and the score.
std::int32_t PRES_matchRating(std::int32_t team, std::int32_t dataIndex);
