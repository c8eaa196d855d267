// The bracket's lines and score badges from the match records.
#include "client/screens/lobby/bracket.h"

#include "client/data/managers/friendrecords.h"

#include <cstdlib>

namespace {

// Where each round's badges start after badge 33.
constexpr int kBracketRoundBase[kBracketRounds] = {0, 4, 6};

} // namespace

int BracketTeamCount(int roomKind)
{
    static constexpr int kTeams[8] = {2, 4, 8, 2, 2, 2, 2, 2};
    return roomKind >= 0 && roomKind < 8 ? kTeams[roomKind] : 2;
}

SBracketView BuildBracketView(ZList<SMatchIncident> const& records, int roomKind)
{
    const int teams = BracketTeamCount(roomKind);
    auto valid = [teams](SMatchIncident const& m) { return m.slotA < teams && m.slotB < teams; };
    int wins[kBracketEntrants] = {};
    for (SMatchIncident const& m : records)
        if (valid(m) && m.winner < teams)
            ++wins[m.winner];
    SBracketView v;
    int most = 0;
    for (int w : wins)
        most = w > most ? w : most;
    v.rounds = most < kBracketRounds ? most : kBracketRounds;
    for (int e = 0; e < teams; ++e) {
        if (wins[e] > 0)
            v.lines.insert(kBracketFirstLine + e);
        if (wins[e] > 1)
            v.lines.insert(kBracketSecondLine + e / 2);
        if (wins[e] == most && wins[e] > 0)
            v.lines.insert(kBracketFirstLit + e);
        if (wins[e] == most && wins[e] > 1)
            v.lines.insert(kBracketSecondLit + e / 2);
    }
    std::set<int> shown;
    for (int r = 0; r < v.rounds; ++r)
        for (int e = 0; e < teams; ++e)
            for (SMatchIncident const& m : records) {
                if (!valid(m) || (m.slotA != e && m.slotB != e) || std::abs((m.slotA >> r) - (m.slotB >> r)) != 1)
                    continue;
                const int id = kBracketFirstBadge + kBracketRoundBase[r] + (e >> (r + 1));
                if (id <= kBracketLastBadge && shown.insert(id).second) {
                    const bool aFirst = m.slotA < m.slotB;
                    SBracketBadge b;
                    b.id = id;
                    b.penalties = m.values[2] == m.values[3];
                    const int a = b.penalties ? m.values[4] : m.values[2];
                    const int o = b.penalties ? m.values[5] : m.values[3];
                    b.first = aFirst ? a : o;
                    b.second = aFirst ? o : a;
                    v.badges.push_back(b);
                }
                break;
            }
    return v;
}
