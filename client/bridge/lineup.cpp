#include "client/bridge/lineup.h"

#include <set>

bool MayTakePosition(SLineupPlayer const& p, int position, bool roomMode)
{
    const bool available = roomMode ? p.availableB : (p.availableA && p.availableB);
    if (!available || p.codes[0] == kPositionLocked || p.codes[0] == kPositionTransfer)
        return false;
    return p.kind == 0 ? position == 0 : position != 0;
}

double ScorePlayerForPosition(SLineupPlayer const& p, int position, SLineupData const& data, bool roomMode)
{
    if (!MayTakePosition(p, position, roomMode))
        return -1.0;
    const double fitness = data.fitness ? data.fitness(p.kind, position) : 1.0;
    return 0.1 * (100.0 * fitness / 11.0) + 0.4 * double(p.rating);
}

double ScoreCardForPosition(SLineupCard const& card, int position, SLineupData const& data)
{
    SLineupPlayer p;
    p.kind = card.kind;
    p.mainPosition = static_cast<std::int16_t>(card.kind);
    p.rating = card.rating;
    return ScorePlayerForPosition(p, position, data, false);
}

namespace {

int LineOf(SLineupData const& data, int code)
{
    return data.line ? data.line(code) : -1;
}

bool Movable(SLineupPlayer const& p)
{
    return p.codes[0] != kPositionLocked && p.codes[0] != kPositionTransfer;
}

} // namespace

bool AutoAssignPositions(std::vector<SLineupPlayer> const& players, int const (&formation)[11],
                         SLineupData const& data, bool roomMode, bool uniquePlayers, SAutoAssignment& out)
{
    out = {};
    auto onField = [&](std::int32_t id) {
        auto it = out.codes.find(id);
        return it != out.codes.end() && it->second < kPositionSubstitute;
    };
    std::set<std::int32_t> usedBase;
    std::vector<int> open;
    std::map<int, std::size_t> holder; // position -> player index
    for (int position : formation) {
        const int line = LineOf(data, position);
        double best = -1.0;
        std::size_t chosen = players.size();
        for (std::size_t i = 0; i < players.size(); ++i) {
            SLineupPlayer const& p = players[i];
            if (LineOf(data, p.mainPosition) != line || onField(p.id))
                continue;
            if (uniquePlayers && usedBase.count(p.basePlayerId))
                continue;
            const double score = ScorePlayerForPosition(p, position, data, roomMode);
            if (score >= 0.0 && score > best) {
                best = score;
                chosen = i;
            }
        }
        if (chosen == players.size()) {
            open.push_back(position);
            continue;
        }
        out.codes[players[chosen].id] = position;
        usedBase.insert(players[chosen].basePlayerId);
        holder[position] = chosen;
        out.total += best;
    }
    for (int position : open) {
        if (position == formation[0])
            return false; // nobody for the goalkeeper's position
        double best = -1.0;
        std::size_t chosen = players.size();
        for (std::size_t i = 0; i < players.size(); ++i) {
            SLineupPlayer const& p = players[i];
            if (onField(p.id) || !Movable(p))
                continue;
            const double score = ScorePlayerForPosition(p, position, data, roomMode);
            if (score >= 0.0 && score > best) {
                best = score;
                chosen = i;
            }
        }
        if (chosen != players.size()) {
            out.codes[players[chosen].id] = position;
            holder[position] = chosen;
        }
    }
    // The weakest player of a position's line for it trades places with the
    // position's holder.
    for (int position : formation) {
        auto h = holder.find(position);
        if (h == holder.end())
            continue;
        const int line = LineOf(data, position);
        double lowest = 0.0;
        std::size_t weakest = players.size();
        for (auto const& [pos, i] : holder) {
            if (LineOf(data, players[i].mainPosition) != line)
                continue;
            const double score = ScorePlayerForPosition(players[i], position, data, roomMode);
            if (score >= 0.0 && (weakest == players.size() || score < lowest)) {
                lowest = score;
                weakest = i;
            }
        }
        if (weakest == players.size() || weakest == h->second)
            continue;
        const int otherPosition = out.codes[players[weakest].id];
        out.codes[players[weakest].id] = position;
        out.codes[players[h->second].id] = otherPosition;
        holder[otherPosition] = h->second;
        h->second = weakest;
        out.swaps += lowest;
    }
    // Five substitutes by stat sum.
    for (int subs = 0; subs < 5; ++subs) {
        std::size_t chosen = players.size();
        for (std::size_t i = 0; i < players.size(); ++i) {
            SLineupPlayer const& p = players[i];
            const bool available = roomMode ? p.availableB : (p.availableA && p.availableB);
            if (out.codes.count(p.id) || !available || !Movable(p))
                continue;
            if (chosen == players.size() || p.statSum > players[chosen].statSum)
                chosen = i;
        }
        if (chosen == players.size())
            break;
        out.codes[players[chosen].id] = kPositionSubstitute;
    }
    return true;
}

namespace {

void SetAll(SLineupPlayer& p, int code)
{
    for (auto& c : p.codes) c = std::int16_t(code);
}

bool Available(SLineupPlayer const& p, bool roomMode)
{
    return roomMode ? p.availableB : (p.availableA && p.availableB);
}

bool Fixed(int code)
{
    return code == kPositionLocked || code == kPositionTransfer;
}

// The formation's eleven codes for a tactic set 0 to 3; false for another
// set or an unknown formation.
bool FormationOf(SLineupData const& data, int formationId, int set, int (&formation)[11])
{
    return set >= 0 && set <= 3 && data.formation && data.formation(formationId, formation);
}

bool Holds(int const (&formation)[11], int code)
{
    for (int f : formation)
        if (f == code)
            return true;
    return false;
}

} // namespace

void ApplyAssignment(std::vector<SLineupPlayer>& players, SAutoAssignment const& a, int set)
{
    for (SLineupPlayer& p : players) {
        auto it = a.codes.find(p.id);
        if (it == a.codes.end()) {
            if (p.codes[set] < kPositionLocked)
                SetAll(p, kPositionReserve);
        } else if (it->second == 0 || it->second >= kPositionSubstitute) {
            SetAll(p, it->second);
        } else {
            p.codes[set] = std::int16_t(it->second);
        }
    }
}

bool AutoArrangeTeam(std::vector<SLineupPlayer>& players, std::int32_t (&takers)[5], int formationId, int set,
                     int formationCount, SLineupData const& data, bool roomMode)
{
    int formation[11];
    if (formationId < 1 || formationId > formationCount || !FormationOf(data, formationId, set, formation))
        return false;
    SAutoAssignment a;
    if (!AutoAssignPositions(players, formation, data, roomMode, false, a) || a.codes.size() != 16)
        return false;
    ApplyAssignment(players, a, set);
    // Players off the field take no set pieces.
    for (SLineupPlayer const& p : players)
        if (p.codes[0] >= kPositionSubstitute)
            for (auto& t : takers)
                if (t == p.id)
                    t = 0;
    PickSetPieceTakers(takers, players);
    return true;
}

int RepairLineup(std::vector<SLineupPlayer>& players, std::int32_t (&takers)[5], int formationId, int set,
                 SLineupData const& data, bool roomMode)
{
    int formation[11];
    if (!FormationOf(data, formationId, set, formation))
        return 0;
    auto inFormation = [&](int code) { return Holds(formation, code); };
    // Bench and reserve codes hold for every set; misplaced players go to
    // the bench.
    for (SLineupPlayer& p : players) {
        const int d = p.codes[set];
        if (d >= kPositionSubstitute) {
            SetAll(p, d);
            continue;
        }
        const bool wrongKind = (d != 0 && p.mainPosition == 0) || (d == 0 && p.mainPosition != 0);
        if (wrongKind || !inFormation(d))
            SetAll(p, kPositionSubstitute);
    }
    for (SLineupPlayer& p : players) {
        if (p.codes[0] < kPositionSubstitute || Fixed(p.codes[0]) || Available(p, roomMode))
            continue;
        for (auto& t : takers)
            if (t == p.id)
                t = 0;
        SetAll(p, kPositionReserve);
    }
    for (int position : formation) {
        bool held = false;
        for (SLineupPlayer const& p : players) held = held || p.codes[set] == position;
        if (held)
            continue;
        const int line = LineOf(data, position);
        SLineupPlayer* chosen = nullptr;
        for (SLineupPlayer& p : players)
            if (!chosen && p.codes[set] >= kPositionSubstitute && !Fixed(p.codes[set]) &&
                LineOf(data, p.mainPosition) == line)
                chosen = &p;
        for (SLineupPlayer& p : players)
            if (!chosen && p.codes[set] >= kPositionSubstitute && !Fixed(p.codes[set]) && p.kind != 0 &&
                Available(p, roomMode))
                chosen = &p;
        if (!chosen)
            continue;
        if (position == 0)
            SetAll(*chosen, 0);
        else
            chosen->codes[set] = std::int16_t(position);
    }
    int subs = 0;
    for (SLineupPlayer& p : players)
        if (p.codes[set] == kPositionSubstitute && ++subs > 5)
            SetAll(p, kPositionReserve);
    for (SLineupPlayer& p : players) {
        if (subs >= 5)
            break;
        if (p.codes[set] > kPositionSubstitute && !Fixed(p.codes[set]) && Available(p, roomMode)) {
            SetAll(p, kPositionSubstitute);
            ++subs;
        }
    }
    PickSetPieceTakers(takers, players);
    return 1;
}

int CheckLineup(std::vector<SLineupPlayer>& players, std::int32_t (&takers)[5], int formationId, int set,
                SLineupData const& data, bool roomMode)
{
    int formation[11];
    if (!FormationOf(data, formationId, set, formation))
        return 3;
    auto onFormation = [&](int code) { return Holds(formation, code); };
    int keepers = 0;
    for (SLineupPlayer const& p : players) keepers += p.kind == 0 && onFormation(p.codes[set]);
    if (keepers == 0)
        for (SLineupPlayer& p : players)
            if (p.kind == 0 && p.codes[set] == kPositionReserve && Available(p, roomMode) && !Fixed(p.codes[0])) {
                SetAll(p, 0);
                break;
            }
    int inGoal = 0;
    for (SLineupPlayer const& p : players) inGoal += p.codes[set] == 0 && p.kind == 0;
    if (inGoal != 1)
        return 1;
    int lineup = 0;
    for (SLineupPlayer const& p : players) lineup += p.codes[set] <= kPositionSubstitute;
    if (lineup != 16) {
        SAutoAssignment a;
        if (!AutoAssignPositions(players, formation, data, roomMode, false, a))
            return 3;
        if (a.codes.size() < 16)
            return 2;
        ApplyAssignment(players, a, set);
    }
    PickSetPieceTakers(takers, players);
    return 0;
}

void PickSetPieceTakers(std::int32_t (&takers)[5], std::vector<SLineupPlayer> const& players)
{
    if (takers[3] == 0)
        takers[3] = takers[4];
    if (takers[4] == 0)
        takers[4] = takers[3];
    auto best = [&](int SLineupPlayer::*stat) {
        SLineupPlayer const* chosen = nullptr;
        for (SLineupPlayer const& p : players)
            if (p.codes[0] < kPositionSubstitute && (!chosen || p.*stat > chosen->*stat))
                chosen = &p;
        return chosen ? chosen->id : 0;
    };
    if (takers[2] == 0)
        takers[2] = best(&SLineupPlayer::stat22);
    if (takers[3] == 0)
        takers[3] = best(&SLineupPlayer::stat9);
    if (takers[4] == 0)
        takers[4] = best(&SLineupPlayer::stat9);
    if (takers[1] == 0)
        takers[1] = best(&SLineupPlayer::stat14);
    if (takers[0] == 0)
        takers[0] = best(&SLineupPlayer::statSum);
}
