// Formation board coordinates and the proximity test.
#include "client/data/managers/formationboard.h"

#include "client/data/managers/leaguecontext.h"
#include "client/data/static/permanentdata.h"

#include <cstdlib>

namespace {

// Spread factors by row class and by the number of players in the row.
constexpr float kSpreadSide1[6][7] = {
    {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 3.0f, 1.5f, 1.0f, 1.0f, 1.0f},
    {1.0f, 1.0f, 3.0f, 1.5f, 1.2f, 1.0f, 1.0f}, {1.0f, 1.0f, 3.2f, 2.0f, 1.0f, 1.0f, 1.0f},
    {1.0f, 1.0f, 2.6f, 2.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 2.2f, 1.0f, 1.0f, 1.0f},
};
constexpr float kSpreadSide2[6][7] = {
    {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 3.0f, 1.5f, 1.0f, 1.0f, 1.0f},
    {1.0f, 1.0f, 3.5f, 1.5f, 1.2f, 1.0f, 1.0f}, {1.0f, 1.0f, 3.2f, 2.0f, 1.0f, 1.0f, 1.0f},
    {1.0f, 1.0f, 3.2f, 2.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 2.2f, 1.0f, 1.0f, 1.0f},
};

const COBPermanentData* Store(const COBPermanentData* data) { return data ? data : COBPermanentData::Published(); }

float SpreadFactor(int code, int row, int count)
{
    if (count >= 7 || row < 0)
        return 1.0f;
    switch (GetBoardSide(code)) {
    case 1:
        return kSpreadSide1[row][count];
    case 2:
        return kSpreadSide2[row][count];
    default:
        return 1.0f;
    }
}

} // namespace

int GetBoardRow(int code)
{
    if (code >= 1 && code <= 8)
        return 0;
    if (code >= 9 && code <= 13)
        return 1;
    if (code >= 14 && code <= 20)
        return 2;
    if (code >= 21 && code <= 25)
        return 3;
    if (code >= 26 && code <= 28)
        return 4;
    if (code >= 29 && code <= 31)
        return 5;
    return -1;
}

int GetBoardSide(int code)
{
    switch (code) {
    case 3: case 7: case 9: case 13: case 15: case 19: case 21: case 25: case 26: case 28: case 29: case 31:
        return 1;
    case 2: case 8: case 14: case 20:
        return 2;
    default:
        return 0;
    }
}

int GetBoardY(int code)
{
    if (code >= 32 || code < 0)
        return -1;
    if (code == 0)
        return kBoardKeeperY;
    if (code == 1)
        return kBoardSweeperY;
    return GetBoardRow(code) * kBoardRowStep + kBoardFirstRowY;
}

int GetBoardX(int formationId, int code, const COBPermanentData* data)
{
    const COBPermanentData* store = Store(data);
    if (code >= 32 || code < 0 || !store || formationId <= 0 || formationId > static_cast<int>(store->m_formations.GetCount()))
        return -1;
    if (code == 0 || code == 1)
        return kBoardCentreX;
    const OBFormation* f = store->FindFormation(formationId);
    if (!f)
        return -1;
    const int row = GetBoardRow(code);
    int kept[13];
    int xs[13];
    int count = 0;
    for (std::int16_t c : f->positions)
        if (c > 1 && GetBoardRow(c) == row) {
            kept[count] = c;
            xs[count] = kBoardColumnStep * count;
            ++count;
        }
    if (count == 0)
        return -1;
    const int shift = (kBoardWidth - xs[count - 1]) / 2;
    int result = -1;
    for (int k = 0; k < count; ++k) {
        const float factor = SpreadFactor(kept[k], row, count);
        // The product is rounded to single precision before the centre is
        // added; the sum is cut toward zero.
        const float product = static_cast<float>(kBoardCentreX - (xs[k] + shift)) * factor;
        const int x = static_cast<int>(kBoardCentreX + static_cast<double>(product));
        if (kept[k] == code && result < 0)
            result = x;
    }
    return result;
}

bool IsPlayerCrowded(const COBLeagueContext* context, std::uint32_t playerId, int set, int mode, int distance,
                     int dy, int dx, const COBPermanentData* data)
{
    if (!context || set < 0 || set > 3)
        return true;
    const OBMMPlayer* me = context->FindPlayer(playerId);
    if (!me)
        return false;
    const int formation = static_cast<int>(context->m_tactics[set].formationId);
    auto place = [&](const OBMMPlayer& p, int& along, int& across) {
        const int c = p.GetPosition(set);
        std::uint32_t a = 0, b = 0;
        context->GetTacticSlotValues(set, p.playerId, a, b, data);
        along = static_cast<std::int32_t>(a) + GetBoardY(c);
        across = static_cast<std::int32_t>(b) + GetBoardX(formation, c, data);
    };
    int A = 0, B = 0;
    place(*me, A, B);
    A += dy;
    B += dx;
    for (const OBMMPlayer& other : context->m_squad) {
        if (other.playerId == playerId)
            continue;
        const int c = other.GetPosition(set);
        if (c < 1 || c > 31)
            continue;
        int A2 = 0, B2 = 0;
        place(other, A2, B2);
        const long long da = A2 - A, db = B2 - B;
        switch (mode) {
        case 2:
            if (db * db + da * da < static_cast<long long>(distance) * distance)
                return true;
            break;
        case 0:
            if (A > A2 && std::abs(B - B2) < 20 && std::abs(A - A2) < distance)
                return true;
            break;
        case 1:
            if (A < A2 && std::abs(B - B2) < 20 && std::abs(A - A2) < distance)
                return true;
            break;
        default:
            break;
        }
    }
    return false;
}
