// The World Cup lobby's server side: the sample tournament, the ranking,
// the new season, the logged guard requests and the pushes on cue.
#include "tools/testserver/worldcup/worldcuproad.h"

#include "tools/testserver/core/careerbodies.h"
#include "tools/testserver/worldcup/worldcupmessages.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>

namespace ob2test {

namespace {

// The sample tournament is the one the lobby's titles name (2010, from 11
// June to 11 July), played out before the sample clock (2026-12-17): the
// schedule opens on its last day with both teams known. The kick-offs are
// given by a day number of the sample's own, 1 to 23, each a date of that
// month of matches (numbers with no date are days the sample leaves out).
std::array<std::uint16_t, 8> Kick(std::uint16_t day, std::uint16_t hour, std::uint16_t minute)
{
    // Group matches on 11 to 22 June, the last sixteen on the 26th and
    // 27th, the quarter-finals on 2 and 3 July, the semi-finals on the 6th,
    // third place on the 10th, the final on the 11th.
    static constexpr std::uint8_t kDates[24][2] = {
        {0, 0},   {6, 11}, {6, 12}, {6, 13}, {6, 14}, {6, 15}, {6, 16}, {6, 17}, {6, 18}, {6, 19}, {6, 20}, {6, 21},
        {6, 22},  {6, 26}, {6, 27}, {0, 0},  {7, 2},  {0, 0},  {7, 3},  {0, 0},  {7, 6},  {0, 0},  {7, 10}, {7, 11},
    };
    const std::uint16_t month = day < 24 ? kDates[day][0] : 0, date = day < 24 ? kDates[day][1] : 0;
    // The day of the week (0 Sunday), from 1 June 2010, a Tuesday.
    const int fromJune = (month == 7 ? 30 : 0) + date - 1;
    return {2010, month, static_cast<std::uint16_t>((2 + fromJune) % 7), date, hour, minute, 0, 0};
}

// The finalists' countries, group by group (as the sample country table
// names them).
constexpr std::uint16_t kGroups[8][4] = {
    {8, 9, 60, 10}, {11, 12, 167, 18}, {14, 13, 15, 16}, {17, 19, 81, 83},
    {20, 21, 22, 47}, {23, 24, 26, 27}, {45, 28, 29, 140}, {2, 55, 31, 32},
};
// The pairs of a group's six matches.
constexpr int kPairs[6][2] = {{0, 1}, {2, 3}, {0, 2}, {3, 1}, {3, 0}, {1, 2}};
constexpr std::uint16_t kHours[4][2] = {{13, 30}, {16, 0}, {20, 30}, {23, 0}};
constexpr char kHex[] = "0123456789abcdef";

std::string HexOf(const Bytes& b)
{
    std::string s;
    for (std::uint8_t c : b) {
        s += kHex[c >> 4];
        s += kHex[c & 15];
    }
    return s.empty() ? "-" : s;
}

struct Standing {
    WorldCupLobbyRank row;
    int goalsFor = 0;
};

}  // namespace

Bytes WriteWorldCupLobby(const std::vector<WorldCupLobbyStage>& stages, const std::vector<WorldCupLobbyTable>& tables)
{
    Writer w;
    w.U32(static_cast<std::uint32_t>(stages.size()));
    for (const WorldCupLobbyStage& s : stages) {
        w.U16(s.stage).U32(static_cast<std::uint32_t>(s.keys.size()));
        for (const auto& k : s.keys) {
            w.U16(k.first).U32(static_cast<std::uint32_t>(k.second.size()));
            for (const WorldCupLobbyMatch& m : k.second) {
                w.U16(m.code).U16(m.stage).U16(m.venue).U16(m.group).U32(m.team1).U32(m.team2);
                w.U32(static_cast<std::uint32_t>(m.score1)).U32(static_cast<std::uint32_t>(m.score2));
                for (std::uint16_t v : m.kickOff)
                    w.U16(v);
            }
        }
    }
    w.U32(static_cast<std::uint32_t>(tables.size()));
    for (const WorldCupLobbyTable& t : tables) {
        w.U16(t.group).U32(static_cast<std::uint32_t>(t.rows.size()));
        for (const WorldCupLobbyRank& r : t.rows)
            w.U16(r.country).U16(r.rank).U16(r.spare).U16(r.wins).U16(r.draws).U16(r.losses).U16(r.points).U32(
                static_cast<std::uint32_t>(r.goalDiff));
    }
    return w.bytes();
}

Bytes WriteWorldCupUserRanks(const std::vector<WorldCupUserRank>& ranks)
{
    Writer w;
    w.U32(static_cast<std::uint32_t>(ranks.size()));
    for (const WorldCupUserRank& r : ranks)
        w.U32(r.key).U32(r.points).U16(r.rank).Str(r.name);
    return w.bytes();
}

WorldCupSample SampleWorldCupTournament()
{
    WorldCupSample out;
    WorldCupLobbyStage groupStage;
    groupStage.stage = 0;
    std::uint16_t code = 1;
    std::uint16_t ranked[8][4] = {};
    for (int g = 0; g < 8; ++g) {
        std::vector<WorldCupLobbyMatch> matches;
        std::map<std::uint16_t, Standing> table;
        for (int k = 0; k < 6; ++k) {
            WorldCupLobbyMatch m;
            m.code = code++;
            m.stage = 0;
            m.group = static_cast<std::uint16_t>(g);
            m.venue = static_cast<std::uint16_t>((g + k) % 10);
            m.team1 = kGroups[g][kPairs[k][0]];
            m.team2 = kGroups[g][kPairs[k][1]];
            m.score1 = (g * 3 + k * 5) % 4;
            m.score2 = (g * 7 + k * 3) % 3;
            // Four matches a day from the first day, two groups a day.
            const int slot = (k / 2) * 8 + g;  // 0..23 by match day
            const std::uint16_t day = static_cast<std::uint16_t>(1 + slot / 2);
            const auto& hm = kHours[(slot % 2) * 2 + k % 2];
            m.kickOff = Kick(day, hm[0], hm[1]);
            matches.push_back(m);
            for (int side = 0; side < 2; ++side) {
                const std::uint16_t c = static_cast<std::uint16_t>(side ? m.team2 : m.team1);
                const int gf = side ? m.score2 : m.score1, ga = side ? m.score1 : m.score2;
                Standing& s = table[c];
                s.row.country = c;
                s.goalsFor += gf;
                s.row.goalDiff += gf - ga;
                if (gf > ga) {
                    ++s.row.wins;
                    s.row.points = static_cast<std::uint16_t>(s.row.points + 3);
                } else if (gf == ga) {
                    ++s.row.draws;
                    ++s.row.points;
                } else {
                    ++s.row.losses;
                }
            }
        }
        // Group B lists a seventh match (a replay), listed first though it
        // kicks off last.
        if (g == 1) {
            WorldCupLobbyMatch extra = matches.back();
            extra.code = 99;
            extra.kickOff = Kick(12, 23, 45);
            matches.insert(matches.begin(), extra);
        }
        groupStage.keys.push_back({static_cast<std::uint16_t>(g), matches});
        std::vector<Standing> rows;
        for (auto& e : table)
            rows.push_back(e.second);
        std::stable_sort(rows.begin(), rows.end(), [](const Standing& a, const Standing& b) {
            if (a.row.points != b.row.points)
                return a.row.points > b.row.points;
            if (a.row.goalDiff != b.row.goalDiff)
                return a.row.goalDiff > b.row.goalDiff;
            return a.goalsFor > b.goalsFor;
        });
        WorldCupLobbyTable t;
        t.group = static_cast<std::uint16_t>(g);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            rows[i].row.rank = static_cast<std::uint16_t>(i + 1);
            ranked[g][i] = rows[i].row.country;
        }
        // The rows go out in country order: the client sorts by rank.
        std::sort(rows.begin(), rows.end(), [](const Standing& a, const Standing& b) { return a.row.country < b.row.country; });
        for (const Standing& s : rows)
            t.rows.push_back(s.row);
        out.tables.push_back(t);
    }
    out.stages.push_back(groupStage);
    // The last sixteen: A1-B2, C1-D2, ... then B1-A2, D1-C2, ...; played on
    // days 13 and 14, one of them 0 : 0.
    WorldCupLobbyStage last16;
    last16.stage = 1;
    std::uint32_t winners[8] = {};
    for (int t = 0; t < 8; ++t) {
        const int pair = t % 4, second = t / 4;
        const int ga = pair * 2 + second, gb = pair * 2 + 1 - second;
        WorldCupLobbyMatch m;
        m.code = code++;
        m.stage = 1;
        m.group = static_cast<std::uint16_t>(t);
        m.venue = static_cast<std::uint16_t>(t % 10);
        m.team1 = ranked[ga][0];
        m.team2 = ranked[gb][1];
        m.score1 = t == 5 ? 0 : 2 + t % 2;
        m.score2 = t == 5 ? 0 : t % 3;
        m.kickOff = Kick(static_cast<std::uint16_t>(13 + t / 4), kHours[t % 4][0], kHours[t % 4][1]);
        winners[t] = m.team1;
        last16.keys.push_back({static_cast<std::uint16_t>(t), {m}});
    }
    out.stages.push_back(last16);
    // Quarter-finals: two played on day 16, two not played on day 18.
    WorldCupLobbyStage quarter;
    quarter.stage = 2;
    for (int t = 0; t < 4; ++t) {
        WorldCupLobbyMatch m;
        m.code = code++;
        m.stage = 2;
        m.group = static_cast<std::uint16_t>(t);
        m.venue = static_cast<std::uint16_t>(2 + t);
        m.team1 = winners[t * 2];
        m.team2 = winners[t * 2 + 1];
        const bool played = t < 2;
        m.score1 = played ? 1 + t : -1;
        m.score2 = played ? 0 : -1;
        m.kickOff = Kick(played ? 16 : 18, kHours[1 + t % 2][0], kHours[1 + t % 2][1]);
        quarter.keys.push_back({static_cast<std::uint16_t>(t), {m}});
    }
    out.stages.push_back(quarter);
    // Semi-finals, third place and final: teams not yet known.
    for (const auto& [stage, ties, day] : std::vector<std::array<int, 3>> {{4, 2, 20}, {3, 1, 22}, {5, 1, 23}}) {
        WorldCupLobbyStage s;
        s.stage = static_cast<std::uint16_t>(stage);
        for (int t = 0; t < ties; ++t) {
            WorldCupLobbyMatch m;
            m.code = code++;
            m.stage = static_cast<std::uint16_t>(stage);
            m.group = static_cast<std::uint16_t>(t);
            m.score1 = m.score2 = -1;
            m.kickOff = Kick(static_cast<std::uint16_t>(day), 20, 30);
            s.keys.push_back({static_cast<std::uint16_t>(t), {m}});
        }
        out.stages.push_back(s);
    }
    return out;
}

std::vector<WorldCupUserRank> SampleWorldCupRanking()
{
    const char16_t* names[] = {u"박감독",  u"김감독",  u"이감독",  u"최감독",  u"정감독",  u"강감독",
                               u"조감독",  u"윤감독",  u"장감독",  u"임감독",  u"한감독",  u"ABCDEFGHIJKLMNOPQRST"};
    std::vector<WorldCupUserRank> out;
    for (std::uint16_t i = 0; i < 12; ++i)
        out.push_back({54100u + i, 5000u - 300u * i, static_cast<std::uint16_t>(i + 1), names[i]});
    return out;
}

Responder WithWorldCupRoad(Responder inner, std::array<std::int32_t, 6> status)
{
    struct State {
        std::mutex lock;
        std::map<int, int> entries;  // 165 by connection
        std::map<int, bool> invited;
    };
    auto state = std::make_shared<State>();
    return [inner = std::move(inner), state, status](const InMessage& m, const std::function<void(const std::string&)>& log) {
        std::vector<Answer> out = inner ? inner(m, log) : std::vector<Answer> {};
        std::lock_guard<std::mutex> hold(state->lock);
        switch (m.id) {
        case 164: {
            const WorldCupSample s = SampleWorldCupTournament();
            out.push_back({OutMessage::Make(200, WriteWorldCupLobby(s.stages, s.tables))});
            log("[worldcup] 164: the sample tournament (200)");
            break;
        }
        case 165: {
            out.push_back({OutMessage::Make(202, WriteWorldCupUserRanks(SampleWorldCupRanking()))});
            log("[worldcup] 165: the ranking of 12 users (202)");
            if (++state->entries[m.connection] == 1) {
                Writer w;
                w.Raw(WriteWorldCupStatus(status, WorldCupPveSeason {}));
                w.Raw(WriteWorldCupPveSeason(WorldCupPveSeason {}));
                w.U32(0);
                out.push_back({OutMessage::Make(204, w.bytes())});
                out.push_back({MakeU32Message(207, {0, 3})});
                out.push_back({MakeWorldCupResult(0, 0, {{610100, 10}})});
                log("[worldcup] pushed the status (204), a level-up to 3 (207) and a championship (205)");
            }
            break;
        }
        case 167:
            // The new season whole: no side chosen yet, nothing played.
            out.push_back({OutMessage::Make(208, WriteWorldCupPveSeason(WorldCupPveSeason {}))});
            log("[worldcup] 167: a new season (208)");
            break;
        // The World Cup PVP lobby's entry: logged only (its reply is read
        // nowhere).
        case 168:
            log("[worldcup] 168 (the PVP lobby)");
            break;
        case 125:
        case 170:
        case 171:
        case 172:
            log("[worldcup] " + std::to_string(m.id) + " " + HexOf(m.fields));
            break;
        case 14:
            if (state->entries[m.connection] >= 1 && !state->invited[m.connection]) {
                state->invited[m.connection] = true;
                out.push_back({MakeWorldCupPvpInvite(1, kWorldCupInviter)});
                log("[worldcup] invitation pushed (198)");
            }
            break;
        default:
            break;
        }
        return out;
    };
}

}  // namespace ob2test
