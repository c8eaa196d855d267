#include "client/bridge/rating.h"

#include <algorithm>
#include <cmath>

float GetPointMultiplier(PointMultipliers const& table, std::int32_t key)
{
    float m = 1.f;
    for (auto const& [k, value] : table) {
        if (k > key)
            break;
        m = value;
        if (k == key)
            break;
    }
    return m;
}

int ComputeRatingChange(std::int32_t opponent, std::int32_t ranked, std::int32_t points, std::int32_t reference,
                        std::int32_t level, PointMultipliers const& table, std::int32_t* afterWin,
                        std::int32_t* afterLoss)
{
    std::int32_t win = 0, lost = 0;
    if (ranked == 1) {
        // Catch-up steps for a user below his reference.
        const std::int32_t steps = std::clamp(reference > points ? (reference - points) / 15 : 0, 1, 25);
        const std::int32_t d = std::clamp(opponent - reference, -190, 190);
        // The user's expected share E = 1 / (10^(d/400) + 1); the gain is
        // k x 32 x (1 - E), written as the opponent's share p / (1 + p) so
        // that the float rounding is the one the server's preview has.
        const float p = std::pow(10.f, static_cast<float>(d) / 400.f);
        const float opponentShare = p / (1.f + p);
        const float k = GetPointMultiplier(table, level + 1);
        const std::int32_t gain = static_cast<std::int32_t>(std::max(4.f, k * 32.f * opponentShare));
        win = std::max(0, std::min(points + gain + steps, reference + gain));
        std::int32_t loss = static_cast<std::int32_t>(std::min(-4.f, -k * 32.f * (1.f - opponentShare)));
        if (points < reference)
            loss /= 2;
        lost = std::max(0, points + loss);
    }
    if (afterWin)
        *afterWin = win;
    if (afterLoss)
        *afterLoss = lost;
    return 1;
}
