#pragma once
// The points change a room screen shows before a ranked match, from the
// game data's rating factors.
#include <utility>
#include <vector>

// The rating factor of a level: the value of the last (threshold, value)
// entry whose threshold does not exceed the level; 1 when none does.
double RatingFactor(std::vector<std::pair<int, double>> const& table, int level);

struct SRatingChange {
    int afterWin = 0;
    int afterLoss = 0;
};
// Points after a win and after a loss against an opponent of `opponent`
// points, for a user of `points` whose reference is `reference`, at
// `level`. Unranked matches give 0 after a loss and no catch-up steps.
SRatingChange ComputeRatingChange(int opponent, bool ranked, int points, int reference, int level,
                                  std::vector<std::pair<int, double>> const& factors);
