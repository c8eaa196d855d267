#include "client/data/static/statblock.h"

#include <cmath>
#include <vector>

int GetPositidaZuri(int code)
{
    if (code == 0)
        return 0;
    if (code >= 1 && code <= 8)
        return 1;
    if (code >= 9 && code <= 25)
        return 2;
    if (code >= 26 && code <= 31)
        return 3;
    return -1;
}

std::uint16_t SumPlayerStats(const PlayerStatBlock& block, bool scaled)
{
    std::uint16_t sum = 0;
    for (int i = 0; i < 23; ++i)
        sum = static_cast<std::uint16_t>(sum + (scaled ? block.attr[i] * 85 / 100 : block.attr[i]));
    return static_cast<std::uint16_t>(sum + block.bonusPoints);
}

int ComputeOverallRating(const PlayerStatBlock& b)
{
    // The weights are single-precision constants summed in double.
    const double w1 = 0.1f, w2 = 0.2f, w3 = 0.3f, w4 = 0.4f;
    const std::int16_t* a = b.attr;
    const int code = b.preferredPosition;
    double r;
    if (code == 0)
        r = w3 * a[20] + w3 * a[18] + w4 * a[17];
    else if (code == 1)
        r = w2 * a[7] + w3 * a[6] + w3 * a[5] + w1 * a[10] + w1 * a[11];
    else if (code == 2 || code == 8)
        r = w3 * a[6] + w3 * a[5] + w2 * a[7] + w1 * a[11] + w1 * a[9];
    else if (code == 3 || code == 7)
        r = w3 * a[6] + w3 * a[5] + w1 * a[10] + w2 * a[7] + w1 * a[11];
    else if (code >= 4 && code <= 6)
        r = w3 * a[6] + w3 * a[5] + w2 * a[10] + w1 * a[7] + w1 * a[4];
    else if (code >= 9 && code <= 13)
        r = w1 * a[8] + w2 * a[7] + w3 * a[11] + w1 * a[10] + w3 * a[6];
    else if (code == 14 || code == 20)
        r = w1 * a[2] + w2 * a[8] + w2 * a[7] + w2 * a[11] + w3 * a[9];
    else if (code >= 15 && code <= 19)
        r = w2 * a[6] + w1 * a[8] + w3 * a[7] + w1 * a[12] + w3 * a[11];
    else if (code >= 21 && code <= 25)
        r = w2 * a[13] + w2 * a[8] + w2 * a[7] + w1 * a[12] + w3 * a[11];
    else if (code >= 26 && code <= 31)
        r = w1 * a[2] + w1 * a[8] + w2 * a[7] + w3 * a[13] + w3 * a[15];
    else
        return 0;
    return static_cast<int>(std::trunc(r));
}

STeamStrength ComputeTeamStrength(const OBPlayerVarAttrAndPosition* const* blocks, int count,
                                  PositionDistanceFn horizontal, PositionDistanceFn vertical, void* context)
{
    std::vector<const PlayerStatBlock*> stats;
    std::vector<std::int16_t> codes;
    for (int i = 0; i < count; ++i) {
        stats.push_back(&blocks[i]->block);
        codes.push_back(blocks[i]->position);
    }
    return ComputeTeamStrength(stats.data(), codes.data(), count, horizontal, vertical, context);
}

STeamStrength ComputeTeamStrength(const PlayerStatBlock* const* blocks, const std::int16_t* codes, int count,
                                  PositionDistanceFn horizontal, PositionDistanceFn vertical, void* context)
{
    double S = 0, V = 0, F = 0, Sb = 0, Vb = 0;
    int N = 0, B = 0;
    int total[4] = {}, members[4] = {};
    for (int i = 0; i < count; ++i) {
        const PlayerStatBlock& b = *blocks[i];
        const int code = codes[i];
        const int line = GetPositidaZuri(code);
        if (line < 0) {
            Sb += b.Value32();
            Vb += b.extra[1];
            ++B;
            continue;
        }
        S += b.Value32();
        V += b.extra[1];
        if (b.Value32() > 9500)
            ++N;
        if (line == 0) {
            F += 1;
        } else {
            total[line] += ComputeOverallRating(b);
            ++members[line];
            const int natural = b.preferredPosition;
            F += PositionFitOfDistances(horizontal(code, natural, context), vertical(code, natural, context));
        }
    }
    STeamStrength out;
    auto average = [&](int line) { return members[line] ? static_cast<std::int16_t>(total[line] / members[line]) : 0; };
    out.defence = average(1);
    out.midfield = average(2);
    out.attack = average(3);
    out.mean = static_cast<float>(out.defence + out.attack + out.midfield) / 3.0f;
    const double f08 = 0.8f, f02 = 0.2f, f04 = 0.4f, f01 = 0.1f;
    double p1 = S / 100 / 11 * f08;
    double p2 = V / 11 * f08;
    if (B > 0) {
        p1 += Sb / 100 / B * f02;
        p2 += Vb / B * f02;
    }
    const int bonus = N <= 2 ? 0 : N <= 4 ? 5 : N <= 6 ? 10 : 15;
    double power = std::trunc(f04 * p1 + 0.5 * p2 + F / 11 * 100 * f01 + bonus);
    if (power >= 100)
        power = 99;
    out.power = static_cast<float>(power);
    return out;
}
