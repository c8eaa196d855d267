#include "client/bridge/rating.h"

#include <cmath>

double RatingFactor(std::vector<std::pair<int, double>> const& table, int level)
{
    double factor = 1.0;
    for (auto const& [threshold, value] : table)
        if (threshold <= level)
            factor = value;
    return factor;
}

SRatingChange ComputeRatingChange(int opponent, bool ranked, int points, int reference, int level,
                                  std::vector<std::pair<int, double>> const& factors)
{
    // Catch-up steps for a user below the reference.
    int steps = reference > points ? (reference - points) / 15 : 0;
    steps = steps < 1 ? 1 : steps > 25 ? 25 : steps;
    int d = opponent - reference;
    d = d < -190 ? -190 : d > 190 ? 190 : d;
    const double expected = 1.0 / (std::pow(10.0, double(d) / 400.0) + 1.0);
    const double k = RatingFactor(factors, level + 1);

    int gain = int(k * (1.0 - expected) * 32.0);
    gain = gain < 4 ? 4 : gain;
    int win = points + gain + (ranked ? steps : 0);
    win = win > reference + gain ? reference + gain : win;
    win = win < 0 ? 0 : win;

    int loss = int(k * -expected * 32.0);
    loss = loss > -4 ? -4 : loss;
    if (points < reference)
        loss /= 2;
    int lost = points + loss;
    lost = lost < 0 ? 0 : lost;

    SRatingChange r;
    r.afterWin = win;
    r.afterLoss = ranked ? lost : 0;
    return r;
}
