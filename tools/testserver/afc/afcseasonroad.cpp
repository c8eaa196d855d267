// The champions-league season set-up and the next-match bodies.
#include "tools/testserver/afc/afcseasonroad.h"

#include "tools/testserver/team/attributeroad.h"
#include "tools/testserver/core/careerbodies.h"
#include "tools/testserver/core/fieldreader.h"

#include <algorithm>
#include <mutex>
#include <string>

namespace ob2test {

std::optional<AfcSetup> ReadAfcSetup(const Bytes& fields)
{
    Reader r(fields);
    AfcSetup s;
    if (!r.U32(s.team) || !r.U32(s.league) || !r.U16(s.group))
        return std::nullopt;
    for (std::uint32_t& t : s.training)
        if (!r.U32(t))
            return std::nullopt;
    if (!r.AtEnd())
        return std::nullopt;
    return s;
}

const std::uint32_t kAfcDraw[8][4] = {
    {111738, 605, 112091, 112099},   {111674, 112090, 112094, 112100}, {607, 112095, 111836, 101142},
    {112096, 112024, 112098, 111727}, {112092, 111398, 1473, 111768},   {112093, 111724, 982, 112088},
    {101147, 983, 110955, 111638},    {111730, 1474, 111774, 111396},
};

namespace {

// The four clubs' days, by their places in the group: the first three, then
// the same with home and away exchanged.
constexpr int kAfsPairings[3][2][2] = {{{0, 3}, {1, 2}}, {{2, 0}, {3, 1}}, {{0, 1}, {2, 3}}};
// The last 16's ties: {group, place} of the home club, then of the away
// club.
constexpr int kAfsLast16[8][2][2] = {{{0, 0}, {2, 1}}, {{1, 0}, {3, 1}}, {{2, 0}, {1, 1}}, {{3, 0}, {0, 1}},
                                     {{4, 0}, {6, 1}}, {{5, 0}, {7, 1}}, {{6, 0}, {5, 1}}, {{7, 0}, {4, 1}}};

// A group match's goals by the clubs' places: the better place wins by
// more the further apart they stand, the third and fourth draw, and the
// first place draws at the second, wins there away and loses at the third,
// so that the first two end level on points and apart on goals.
std::pair<std::uint8_t, std::uint8_t> AfsGroupGoals(int home, int away)
{
    if ((home == 2 && away == 3) || (home == 3 && away == 2) || (home == 0 && away == 1))
        return {1, 1};
    if (home == 1 && away == 0)
        return {1, 2};
    if (home == 2 && away == 0)
        return {1, 0};
    static const std::uint8_t winner[] = {2, 3, 3}, loser[] = {1, 1, 0};
    const int gap = home < away ? away - home : home - away;
    return home < away ? std::pair {winner[gap - 1], loser[gap - 1]} : std::pair {loser[gap - 1], winner[gap - 1]};
}

CupResult AfsResult(std::int16_t match, int homeGoals, int awayGoals, int homePenalties = 0, int awayPenalties = 0)
{
    return CupResult {match, static_cast<std::uint8_t>(homeGoals), static_cast<std::uint8_t>(awayGoals),
                      static_cast<std::uint8_t>(homePenalties), static_cast<std::uint8_t>(awayPenalties)};
}

ResultDay AfsDay(std::uint32_t day, std::vector<CupResult> results) { return ResultDay {day, std::move(results)}; }

}  // namespace

void PlayAfcSeasonToSemiFinal(LeagueContextData& l, const AfcSetup& s)
{
    l.afcRecords.clear();
    l.afcResults.clear();
    l.afcRoundTeams.clear();
    // The camp: won, drawn and lost in turn, the club at home.
    std::int16_t camp = 0;
    for (std::uint32_t t : s.training)
        if (t != 0) {
            static const std::uint8_t goals[3][2] = {{2, 0}, {1, 1}, {0, 1}};
            l.afcRecords.push_back(AfcResult {camp, goals[camp % 3][0], goals[camp % 3][1], 0, 0});
            ++camp;
        }
    if (s.group >= 8)
        return;
    std::uint32_t draw[8][4];
    std::copy(&kAfcDraw[0][0], &kAfcDraw[0][0] + 32, &draw[0][0]);
    std::uint32_t* own = std::find(draw[s.group], draw[s.group] + 4, s.team);
    if (own == draw[s.group] + 4) {
        // A club the draw has elsewhere (or not at all) takes the first
        // place of its group; the club it displaces takes its old seat.
        for (auto& group : draw)
            std::replace(group, group + 4, s.team, draw[s.group][0]);
        draw[s.group][0] = s.team;
    } else {
        std::swap(*own, draw[s.group][0]);
    }
    RoundTeams rounds(4);
    ResultRound groups {0, {}};
    for (std::uint32_t g = 0; g < 8; ++g) {
        rounds[0].push_back({g, std::vector<std::uint32_t>(draw[g], draw[g] + 4)});
        ResultGroup group {g, {}};
        for (std::uint32_t d = 0; d < 6; ++d) {
            std::vector<CupResult> day;
            for (std::int16_t m = 0; m < 2; ++m) {
                int home = kAfsPairings[d % 3][m][0], away = kAfsPairings[d % 3][m][1];
                if (d >= 3)
                    std::swap(home, away);
                const auto [h, a] = AfsGroupGoals(home, away);
                day.push_back(AfsResult(m, h, a));
            }
            group.days.push_back(AfsDay(d, std::move(day)));
        }
        groups.groups.push_back(std::move(group));
        // Every group ends in its draw order.
        rounds[1].push_back({g, {draw[g][0], draw[g][1]}});
    }
    // The last 16: the club's tie (the second) 2-2 and 4-3 on penalties, the
    // third won away, the others at home.
    ResultRound last16 {1, {}};
    std::uint32_t winners16[8];
    for (std::uint32_t t = 0; t < 8; ++t) {
        const std::uint32_t home = draw[kAfsLast16[t][0][0]][kAfsLast16[t][0][1]];
        const std::uint32_t away = draw[kAfsLast16[t][1][0]][kAfsLast16[t][1][1]];
        const CupResult r = t == 1 ? AfsResult(0, 2, 2, 4, 3) : t == 2 ? AfsResult(0, 1, 2) : AfsResult(0, 2, 0);
        winners16[t] = t == 2 ? away : home;
        last16.groups.push_back(ResultGroup {t, {AfsDay(0, {r})}});
        rounds[2].push_back({t, {winners16[t]}});
    }
    // The quarter-finals, home first in the first leg: the first tie 2-1 and
    // 0-1 (the away club of the first leg through on away goals), the second
    // 1-1 twice and 3-5 on penalties in the second leg (its away club, the
    // first leg's home club, through), the third 3-0 and 1-1, the fourth 0-1
    // and 2-0 (the away club of the first leg through).
    ResultRound quarter {2, {}};
    const CupResult legs[4][2] = {{AfsResult(0, 2, 1), AfsResult(0, 1, 0)},
                                  {AfsResult(0, 1, 1), AfsResult(0, 1, 1, 3, 5)},
                                  {AfsResult(0, 3, 0), AfsResult(0, 1, 1)},
                                  {AfsResult(0, 0, 1), AfsResult(0, 2, 0)}};
    const bool firstLegAwayThrough[4] = {true, false, false, true};
    for (std::uint32_t t = 0; t < 4; ++t) {
        quarter.groups.push_back(ResultGroup {t, {AfsDay(0, {legs[t][0]}), AfsDay(1, {legs[t][1]})}});
        rounds[3].push_back({t, {winners16[2 * t + (firstLegAwayThrough[t] ? 1 : 0)]}});
    }
    l.afcResults = {std::move(groups), std::move(last16), std::move(quarter)};
    l.afcRoundTeams = std::move(rounds);
    l.afcState = 1;
    l.afcValues = {0, kAfcSemiFinalStage, 0, camp};
}

namespace {

std::string AfsBodyLine(const InMessage& m)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (std::uint8_t b : m.fields) {
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return "[afcseason] body " + std::to_string(m.id) + ": " + (hex.empty() ? "-" : hex);
}

}  // namespace

Responder WithAfcSeasonRoad(Responder inner, std::shared_ptr<ServerSquad> squad)
{
    return [inner = std::move(inner), squad](const InMessage& m, const std::function<void(const std::string&)>& log) {
        std::vector<Answer> out;
        if (m.id == 84) {
            log(AfsBodyLine(m));
            return inner ? inner(m, log) : out;
        }
        if (m.id != 160)
            return inner ? inner(m, log) : out;
        log(AfsBodyLine(m));
        auto s = ReadAfcSetup(m.fields);
        if (!s) {
            log("[afcseason] message 160: malformed");
            return out;
        }
        const auto chosen = std::count_if(s->training.begin(), s->training.end(), [](std::uint32_t t) { return t != 0; });
        log("[afcseason] message 160: club " + std::to_string(s->team) + ", league " + std::to_string(s->league) +
            ", group " + std::to_string(s->group) + ", " + std::to_string(chosen) + " training clubs");
        Writer w;
        w.U8(1);
        // The own team first: 192 opens the lobby, which reads the season
        // once, as it opens.
        if (squad) {
            {
                std::lock_guard<std::mutex> hold(squad->lock);
                // The club and the chosen opponents, and the season played
                // on to the semi-final's first leg.
                LeagueContextData& l = squad->league;
                l.afcId = s->team;
                l.afcTeams = s->training;
                PlayAfcSeasonToSemiFinal(l, *s);
            }
            out.push_back({OutMessage::Make(116, squad->OwnTeamBody())});
        }
        out.push_back({OutMessage::Make(192, w.bytes())});
        return out;
    };
}

}  // namespace ob2test
