// The cup brackets and calendars of the career mode and the AFC bracket:
// fixed tables built into the store, never read from files.
#include "client/core/app/log.h"
#include "client/data/static/permanentdata.h"

#include <initializer_list>

namespace {

using Pairs = std::initializer_list<std::initializer_list<std::pair<int, int>>>;

// Round `round` of a bracket: tie i gets entries[i] in order.
void AddRound(ZMap<std::int32_t, OBCups, std::int32_t>& bracket, int round, Pairs entries)
{
    OBCups& r = bracket.GetOrAdd(round);
    int tie = 0;
    for (const auto& list : entries) {
        ZArray<OBCup>& cups = r.GetOrAdd(tie++);
        for (auto [source, place] : list)
            cups.Add(OBCup {source, place});
    }
}

// Knockout rounds from `first` on, each tie the winners of two ties of the
// round before, halving down to the final.
void AddKnockouts(ZMap<std::int32_t, OBCups, std::int32_t>& bracket, int first, int ties)
{
    for (int round = first; ties >= 1; ++round, ties /= 2) {
        OBCups& r = bracket.GetOrAdd(round);
        for (int tie = 0; tie < ties; ++tie) {
            ZArray<OBCup>& cups = r.GetOrAdd(tie);
            cups.Add(OBCup {2 * tie, 0});
            cups.Add(OBCup {2 * tie + 1, 0});
        }
    }
}

void AddDays(ZMap<std::int32_t, OBCupEnterDay, std::int32_t>& calendar,
             std::initializer_list<std::initializer_list<int>> rounds)
{
    int round = 0;
    for (const auto& days : rounds) {
        OBCupEnterDay& d = calendar.GetOrAdd(round++);
        for (int day : days)
            d.days.Add(day);
    }
}

} // namespace

void COBPermanentData::BuildCupBracket()
{
    AddRound(m_cupBracket, 0,
             {{{53, 0}, {189, 0}, {41, 1}, {31, 2}},
              {{13, 0}, {10, 0}, {31, 1}, {4, 1}},
              {{31, 0}, {4, 0}, {41, 0}, {66, 0}},
              {{16, 0}, {50, 0}, {53, 2}, {13, 2}},
              {{19, 0}, {16, 2}, {10, 1}, {80, 0}},
              {{308, 0}, {16, 1}, {189, 1}, {1, 0}},
              {{53, 1}, {19, 1}, {50, 1}, {65, 0}},
              {{13, 1}, {308, 1}, {19, 2}, {56, 0}}});
    AddRound(m_cupBracket, 1,
             {{{0, 0}, {1, 1}}, {{4, 0}, {5, 1}}, {{2, 0}, {3, 1}}, {{6, 0}, {7, 1}},
              {{1, 0}, {2, 1}}, {{5, 0}, {6, 1}}, {{3, 0}, {4, 1}}, {{7, 0}, {0, 1}}});
    AddKnockouts(m_cupBracket, 2, 4);
}

void COBPermanentData::BuildCupCalendar()
{
    AddDays(m_cupCalendar, {{3, 5, 7, 9, 11, 13}, {16, 18}, {21, 23}, {26, 29}, {33}});
}

void COBPermanentData::BuildSmallCupBracket()
{
    AddRound(m_smallCupBracket, 0,
             {{{351, 0}, {7, 0}}, {{39, 1}, {83, 0}}, {{341, 0}, {83, 1}}, {{7, 1}, {39, 0}}});
    AddKnockouts(m_smallCupBracket, 1, 2);
}

void COBPermanentData::BuildSmallCupCalendar() { AddDays(m_smallCupCalendar, {{5, 9}, {18, 23}, {26}}); }

void COBPermanentData::BuildAFCBracket()
{
    struct STeam
    {
        std::int32_t team, nation, index;
    };
    static const STeam kGroups[8][4] = {
        {{111738, 191, 12}, {605, 183, 8}, {112091, 161, 4}, {112099, 190, 11}},
        {{111674, 183, 8}, {112090, 161, 4}, {112094, 182, 7}, {112100, 190, 11}},
        {{607, 183, 8}, {112095, 182, 7}, {111836, 190, 11}, {101142, 161, 4}},
        {{112096, 183, 8}, {112024, 191, 12}, {112098, 190, 11}, {111727, 161, 4}},
        {{112092, 163, 5}, {111398, 195, 0}, {1473, 167, 6}, {111768, 155, 1}},
        {{112093, 163, 5}, {111724, 155, 1}, {982, 167, 6}, {112088, 160, 3}},
        {{101147, 163, 5}, {983, 167, 6}, {110955, 155, 1}, {111638, 184, 9}},
        {{111730, 163, 5}, {1474, 167, 6}, {111774, 155, 1}, {111396, 195, 0}},
    };
    OBAfcs& groups = m_afcBracket.GetOrAdd(0);
    for (int g = 0; g < 8; ++g) {
        ZArray<OBAfc>& entries = groups.GetOrAdd(g);
        for (int slot = 0; slot < 4; ++slot) {
            const STeam& t = kGroups[g][slot];
            entries.Add(OBAfc {g, slot, t.team, t.nation, t.index});
        }
    }
    static const int kRound1[8][2][2] = {{{0, 0}, {2, 1}}, {{1, 0}, {3, 1}}, {{2, 0}, {1, 1}}, {{3, 0}, {0, 1}},
                                         {{4, 0}, {6, 1}}, {{5, 0}, {7, 1}}, {{6, 0}, {5, 1}}, {{7, 0}, {4, 1}}};
    OBAfcs& round1 = m_afcBracket.GetOrAdd(1);
    for (int tie = 0; tie < 8; ++tie) {
        ZArray<OBAfc>& entries = round1.GetOrAdd(tie);
        for (const auto& e : kRound1[tie])
            entries.Add(OBAfc {e[0], e[1], 0, 0, 0});
    }
    for (int round = 2, ties = 4; ties >= 1; ++round, ties /= 2) {
        OBAfcs& r = m_afcBracket.GetOrAdd(round);
        for (int tie = 0; tie < ties; ++tie) {
            ZArray<OBAfc>& entries = r.GetOrAdd(tie);
            entries.Add(OBAfc {2 * tie, 0, 0, 0, 0});
            entries.Add(OBAfc {2 * tie + 1, 0, 0, 0, 0});
        }
    }
}

OBAfcs* COBPermanentData::FindAFCScheduleByRound(std::int32_t round) const
{
    OBAfcs* r = m_afcBracket.Lookup(round);
    if (!r)
        LogError("can't find AFC Schedule by Round Index [%d]\n", round);
    return r;
}
