#pragma once
// Fixtures of the career data tests: a small static store (league 5 of
// teams 7, 3 and 9, their players, a formation and the pairing tables for
// 2, 4 and 6 teams) and the log lines a test produced.
#include "client/core/app/log.h"
#include "client/data/static/permanentdata.h"

#include <memory>
#include <string>
#include <vector>

struct CareerLog
{
    std::vector<std::string> lines;
    CareerLog()
    {
        GetLog().Init(CLog::kChannels);
        CLog::SetLineSink([this](int, std::string const& line) { lines.push_back(line); });
    }
    ~CareerLog() { CLog::SetLineSink(nullptr); }
    int Count(std::string const& text) const
    {
        int n = 0;
        for (auto const& l : lines)
            n += l.find(text) != std::string::npos;
        return n;
    }
};

// Pairing rows "1&2" of the day lists given for a team count.
inline void AddPairing(COBPermanentData& d, int teams, const std::vector<std::vector<std::pair<int, int>>>& days)
{
    OBSchedule& s = d.m_schedules.GetOrAdd(teams);
    for (const auto& day : days) {
        OBDayMatchInfo& out = *s.days.InsertAt(-1);
        for (auto [h, a] : day) {
            OBMatchEntry m;
            m.home = h;
            m.away = a;
            out.matches.Add(m);
        }
    }
}

struct CareerWorld
{
    static constexpr std::int32_t kLeague = 5, kUserTeam = 7, kComA = 3, kComB = 9;
    std::unique_ptr<COBPermanentData> data;

    CareerWorld()
    {
        SPermanentDataSetup setup;
        setup.loadThreads = 1;
        data = std::make_unique<COBPermanentData>(std::move(setup));
        OBLeague league;
        league.cycles = 2;
        for (std::int32_t t : {kComA, kUserTeam, kComB})
            league.teams.Add(t);
        data->m_leagues.SetAt(kLeague, league);
        // Team 3 has players 301-303, team 9 players 901-902 (player 902's
        // birth year low byte is 200: age 14).
        AddTeam(kComA, {301, 302, 303});
        AddTeam(kComB, {901, 902});
        OBFormation f;
        for (int i = 0; i < 13; ++i)
            f.positions[i] = static_cast<std::int16_t>(i == 0 ? 0 : i + 2);
        data->m_formations.SetAt(1, f);
        AddPairing(*data, 2, {{{1, 2}}});
        AddPairing(*data, 4, {{{1, 4}, {2, 3}}, {{3, 1}, {4, 2}}, {{1, 2}, {3, 4}}});
        AddPairing(*data, 6, {{{1, 6}, {2, 5}, {3, 4}},
                              {{5, 1}, {6, 4}, {2, 3}},
                              {{1, 4}, {5, 3}, {6, 2}},
                              {{3, 1}, {4, 2}, {5, 6}},
                              {{1, 2}, {3, 6}, {4, 5}}});
    }

    void AddTeam(std::int32_t id, const std::vector<std::int32_t>& players)
    {
        OBTeam& t = data->m_teams.GetOrAdd(id);
        t.leagueInfoSet = 1;
        for (std::int32_t p : players) {
            t.squad.Add(p);
            OBPlayer& rec = data->m_players.GetOrAdd(p);
            rec.birthDate.wYear = static_cast<WORD>(1900 + (p % 100) + 90); // low byte varies by player
            OBPlayerVarAttrAndPosition& b = rec.blocks.GetOrAdd(id);
            b.block.extra[0] = static_cast<std::int16_t>(p % 100);     // squad number (byte 46)
            b.block.preferredPosition = static_cast<std::uint16_t>(p % 10); // natural position (byte 54)
            b.position = static_cast<std::int16_t>(p % 10 + 1);         // position code (byte 68)
        }
    }
};
