/*
 * Scores players for field positions and builds, writes, repairs and checks the lineup of one of a
 * side's four tactic sets. AutoAssignPositions only computes a map from player id to code,
 * ApplyAssignment writes such a map into the players, and AutoArrangeTeam and CheckLineup join the
 * two. RepairLineup instead edits the codes in place. Arranging and repairing copy the fielded
 * players first, change the set, carry the result to the other sets from that copy, and fill the
 * open taker slots last, since that choice reads the finished codes of set 0.
 */
#include "client/bridge/lineup.h"

#include <algorithm>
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
    // Rating dominates: at rating 80 and fitness 1.0 the score is 0.909 + 32 = 32.909, at fitness
    // 0.55 it is 0.5 + 32 = 32.5. That gap of 0.409 is worth about one rating point, which counts
    // 0.4. With ratings from 0 up the score cannot fall below 0 unless the fitness does, so -1
    // stays distinct as the refusal.
    return 0.1 * (100.0 * fitness / 11.0) + 0.4 * double(p.rating);
}

double ScoreCardForPosition(SLineupCard const& card, int position, SLineupData const& data)
{
    // The defaults of SLineupPlayer do the work here: both availability flags are true and the
    // codes are reserve, so MayTakePosition can refuse only by the goalkeeper rule. The roomMode
    // argument therefore makes no difference.
    SLineupPlayer p;
    p.kind = card.kind;
    p.mainPosition = static_cast<std::int16_t>(card.kind);
    p.rating = card.rating;
    return ScorePlayerForPosition(p, position, data, false);
}

namespace {

int LineOf(SLineupData const& data, int code)
{
    // Without a line function every code gets -1, so all codes compare as one line and the line
    // filters let everyone through.
    return data.line ? data.line(code) : -1;
}

bool Movable(SLineupPlayer const& p)
{
    return p.codes[0] != kPositionLocked && p.codes[0] != kPositionTransfer;
}

} // namespace

// Works greedily in formation order: the best scorer of a position's own line first, then anyone
// allowed for what stayed open, then a pass of trades, then the bench. A player taken early is
// gone for later positions, so the order of `formation` affects the result. `total` sums the
// scores of the first pass only.
bool AutoAssignPositions(std::vector<SLineupPlayer> const& players, int const (&formation)[11],
                         SLineupData const& data, bool roomMode, bool uniquePlayers, SAutoAssignment& out)
{
    // Callers may reuse one result object, so old entries must go first. After a false return it
    // holds the partial assignment.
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
        // players.size() serves as "nobody chosen" here and in the later searches.
        std::size_t chosen = players.size();
        for (std::size_t i = 0; i < players.size(); ++i) {
            SLineupPlayer const& p = players[i];
            if (LineOf(data, p.mainPosition) != line || onField(p.id))
                continue;
            if (uniquePlayers && usedBase.count(p.basePlayerId))
                continue;
            const double score = ScorePlayerForPosition(p, position, data, roomMode);
            // The strict comparison leaves a tie with the player who comes earlier in the list.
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
            // The line no longer matters here, so a midfielder can fill an open attacking
            // position; the goalkeeper rule still holds through the score.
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
        // Each trade is visible to the positions after it, so a player can move more than once.
        // Say a line has only A (54) on 5 and B (52) on 6, both with fitness 1.0: at 5 the weaker
        // B trades with A, and at 6 B is again the weakest and trades back. B's score of 21.709
        // has then been added to `swaps` twice.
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
            // The first candidate is accepted whatever his score, so the initial 0.0 in `lowest`
            // is never compared against.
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
        // `holder` must follow `out.codes`, because later rounds read both. The weakest player
        // came out of `holder`, so this key exists already, and `h` stays valid in a std::map.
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
            // Anyone already in the map is passed over, which covers the eleven and the
            // substitutes of earlier rounds. Goalkeepers compete for the bench like the others.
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
    // The range test on `set` comes first and also protects the callers, which index codes[set]
    // only after this returned true. The array may be read only then.
    return set >= 0 && set <= 3 && data.formation && data.formation(formationId, formation);
}

bool Holds(int const (&formation)[11], int code)
{
    for (int f : formation)
        if (f == code)
            return true;
    return false;
}

// A player as he stood on a field position of the set being changed.
struct SPlacedEntry {
    std::int32_t id;
    std::int16_t mainPosition;
    std::int16_t codes[4];
};

// Copies all four codes rather than pointing at the players, because a later SetAll wipes the
// other-set codes that FillOtherSets has to hand on.
std::vector<SPlacedEntry> PlacedOf(std::vector<SLineupPlayer> const& players, int set)
{
    std::vector<SPlacedEntry> out;
    for (SLineupPlayer const& p : players)
        if (p.codes[set] < kPositionSubstitute) {
            SPlacedEntry e {p.id, p.mainPosition, {}};
            std::copy(std::begin(p.codes), std::end(p.codes), e.codes);
            out.push_back(e);
        }
    return out;
}

// The other sets after `set` changed: `before` is the placed list taken
// before the change. Who left the field of `set` hands his other-set codes
// to who came on, rank by rank; newcomers beyond them fill the other sets'
// open positions 1 to 10 from the bench or reserve.
void FillOtherSets(std::vector<SLineupPlayer>& players, std::vector<SPlacedEntry> const& before, int set,
                   SLineupData const& data, std::int32_t (*setFormations)[4])
{
    std::vector<SPlacedEntry> placed;
    for (SPlacedEntry const& e : before) {
        bool stays = false;
        // Staying means the same code in `set`, not just being on the field. A player who moved
        // from 5 to 6 counts both as one who left and as a newcomer.
        for (SLineupPlayer const& p : players) stays = stays || (p.id == e.id && p.codes[set] == e.codes[set]);
        if (!stays)
            placed.push_back(e);
    }
    std::vector<SLineupPlayer*> newcomers;
    for (SLineupPlayer& p : players) {
        if (p.codes[set] >= kPositionSubstitute)
            continue;
        bool was = false;
        for (SPlacedEntry const& e : before) was = was || (e.id == p.id && e.codes[set] == p.codes[set]);
        if (!was)
            newcomers.push_back(&p);
    }
    // Both lists are ranked the same way so that similar roles meet: leavers with main positions 9
    // and 3 and newcomers with 8 and 2 pair as 9 with 8 and 3 with 2. Equal main positions keep
    // the order of the player list.
    std::stable_sort(placed.begin(), placed.end(),
                     [](SPlacedEntry const& a, SPlacedEntry const& b) { return a.mainPosition > b.mainPosition; });
    std::stable_sort(newcomers.begin(), newcomers.end(),
                     [](SLineupPlayer const* a, SLineupPlayer const* b) { return a->mainPosition > b->mainPosition; });
    const std::size_t matched = std::min(placed.size(), newcomers.size());
    for (std::size_t r = 0; r < matched; ++r)
        for (int s = 0; s < 4; ++s)
            if (s != set)
                newcomers[r]->codes[s] = placed[r].codes[s];
    // The formation ids are looked at only past this point, so an unknown one is set to 0 only
    // when newcomers outnumber the leavers.
    if (newcomers.size() <= placed.size() || !setFormations)
        return;
    for (int s = 0; s < 4; ++s) {
        if (s == set)
            continue;
        int formation[11];
        if (!FormationOf(data, (*setFormations)[s], s, formation)) {
            (*setFormations)[s] = 0;
            continue;
        }
        // Index 0 is left out because the goalkeeper's code is written to all four sets at once.
        for (int k = 1; k <= 10; ++k) {
            bool held = false;
            for (SLineupPlayer const& p : players) held = held || p.codes[s] == formation[k];
            if (held)
                continue;
            for (std::size_t r = matched; r < newcomers.size(); ++r) {
                SLineupPlayer& p = *newcomers[r];
                // Once given a position the newcomer's code drops below 32, so the next open
                // position goes to the next newcomer in rank.
                if (p.codes[s] >= kPositionSubstitute && !Fixed(p.codes[s])) {
                    p.codes[s] = std::int16_t(formation[k]);
                    break;
                }
            }
        }
    }
}

} // namespace

void ApplyAssignment(std::vector<SLineupPlayer>& players, SAutoAssignment const& a, int set)
{
    for (SLineupPlayer& p : players) {
        auto it = a.codes.find(p.id);
        if (it == a.codes.end()) {
            // Locked and transferred players stay as they are; everyone else left out loses his
            // codes in all four sets, not just this one.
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
                     int formationCount, SLineupData const& data, bool roomMode, std::int32_t (*setFormations)[4])
{
    int formation[11];
    if (formationId < 1 || formationId > formationCount || !FormationOf(data, formationId, set, formation))
        return false;
    SAutoAssignment a;
    // The assignment goes into a local object and is judged before anything is written, so a
    // failure leaves players and takers untouched. Sixteen is eleven plus five, the most it can
    // hold.
    if (!AutoAssignPositions(players, formation, data, roomMode, false, a) || a.codes.size() != 16)
        return false;
    const std::vector<SPlacedEntry> before = PlacedOf(players, set);
    ApplyAssignment(players, a, set);
    // Players off the field take no set pieces.
    for (SLineupPlayer const& p : players)
        if (p.codes[0] >= kPositionSubstitute)
            for (auto& t : takers)
                if (t == p.id)
                    t = 0;
    FillOtherSets(players, before, set, data, setFormations);
    PickSetPieceTakers(takers, players);
    return true;
}

int RepairLineup(std::vector<SLineupPlayer>& players, std::int32_t (&takers)[5], int formationId, int set,
                 SLineupData const& data, bool roomMode, std::int32_t (*setFormations)[4])
{
    int formation[11];
    if (!FormationOf(data, formationId, set, formation))
        return 0;
    const std::vector<SPlacedEntry> before = PlacedOf(players, set);
    auto inFormation = [&](int code) { return Holds(formation, code); };
    // Bench and reserve codes hold for every set; misplaced players go to
    // the bench.
    for (SLineupPlayer& p : players) {
        const int d = p.codes[set];
        // The code in the set being repaired wins over the others: transfer in set 1 alone spreads
        // to all four when set 1 is repaired.
        if (d >= kPositionSubstitute) {
            SetAll(p, d);
            continue;
        }
        const bool wrongKind = (d != 0 && p.mainPosition == 0) || (d == 0 && p.mainPosition != 0);
        if (wrongKind || !inFormation(d))
            SetAll(p, kPositionSubstitute);
    }
    for (SLineupPlayer& p : players) {
        // Runs before the substitutes are counted, so an unavailable one frees his place for an
        // available reserve.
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
        // Takes the first match in list order, not the best score; the next search runs only if
        // this one found nobody.
        for (SLineupPlayer& p : players)
            if (!chosen && p.codes[set] >= kPositionSubstitute && !Fixed(p.codes[set]) &&
                LineOf(data, p.mainPosition) == line)
                chosen = &p;
        for (SLineupPlayer& p : players)
            if (!chosen && p.codes[set] >= kPositionSubstitute && !Fixed(p.codes[set]) && p.kind != 0 &&
                Available(p, roomMode))
                chosen = &p;
        // The position then stays open and the function still returns 1, so that result does not
        // promise a full eleven.
        if (!chosen)
            continue;
        if (position == 0)
            SetAll(*chosen, 0);
        else
            chosen->codes[set] = std::int16_t(position);
    }
    int subs = 0;
    // The count runs on past five: with seven on the bench the sixth and seventh go to reserve,
    // `subs` ends at 7, and the loop below promotes nobody. With three, up to two available
    // reserves move up.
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
    FillOtherSets(players, before, set, data, setFormations);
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
    // A goalkeeper on any formation position counts, even outside goal. No reserve is then brought
    // in, and the goal count below returns 1.
    for (SLineupPlayer const& p : players) keepers += p.kind == 0 && onFormation(p.codes[set]);
    if (keepers == 0)
        for (SLineupPlayer& p : players)
            if (p.kind == 0 && p.codes[set] == kPositionReserve && Available(p, roomMode) && !Fixed(p.codes[0])) {
                // This change remains even if a later step returns 1, 2 or 3.
                SetAll(p, 0);
                break;
            }
    int inGoal = 0;
    for (SLineupPlayer const& p : players) inGoal += p.codes[set] == 0 && p.kind == 0;
    if (inGoal != 1)
        return 1;
    int lineup = 0;
    // Field and bench codes are counted together, as both lie at or below 32.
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
        // With nobody on the field in set 0 the slot stays 0, the value that marks it open.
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
