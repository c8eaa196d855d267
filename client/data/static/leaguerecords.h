#pragma once
// Records of a career league season: the pairing tables and built seasons,
// and the league context's records that the restore reads and fills.
#include "client/core/framework/zarray.h"
#include "client/core/framework/zlist.h"
#include "client/core/framework/zmap.h"

#include <cstdint>

// One match of a day: in a pairing table home and away are 1-based team
// numbers, in a built season team ids. Goals are -1 until set.
struct OBMatchEntry
{
    std::uint32_t unused[2] = {};
    std::int32_t home = 0, away = 0;
    std::int16_t homeGoals = -1, awayGoals = -1;
    std::int16_t extra[2] = {};
};

struct OBDayMatchInfo
{
    ZArray<OBMatchEntry> matches;
};

// The pairing table of one team count: its days in file order.
struct OBSchedule
{
    ZArray<OBDayMatchInfo> days;
};

// The career character: league, user team, the two season values (equal
// when the saved results are all of the running season) and days played.
struct OBMMCharacter
{
    std::int32_t leagueId = 0, userTeamId = 0;
    std::int32_t seasonA = 0, seasonB = 0;
    std::uint16_t daysPlayed = 0;
};

class CInPacket;

// A computer team's player as the server sends it, kept raw.
struct OBMMComPlayer
{
    std::uint8_t bytes[34] = {};
};

// A computer team of the league with a copy of its line-up.
struct OBMMComTeam
{
    std::int32_t teamId = 0;
    std::int32_t formationId = 0;
    std::int16_t lineupL[6] = {};
    std::int32_t lineupM[5] = {};
    // What the league context message carries: a tactic block (134 bytes)
    // and the players.
    std::uint8_t tactics[134] = {};
    ZList<OBMMComPlayer> players;

    // The player list is emptied; u32 team id; raw 134; u8 count; that
    // many raw 34. A short message throws 38 with what was read kept.
    void Read(CInPacket& in);
};
void AppendComPlayer(OBMMComTeam& team, const OBMMComPlayer& player);

struct OBMMTeamStats
{
    std::int32_t teamId = 0, wins = 0, draws = 0, losses = 0, goalsFor = 0, goalsAgainst = 0;
};

struct OBMMMatchRecord
{
    std::int16_t day = 0, match = 0;
    std::uint8_t goals1 = 0, goals2 = 0;
};

// The user's league record of one formation (kept by the league context;
// the restore adds results to it).
class OBFormationLeagueRecord
{
public:
    virtual ~OBFormationLeagueRecord() = default;
    // games = wins + draws + losses; with games, the goal difference and
    // the win rate in percent.
    virtual void Recompute();
    // Counts a win, draw or loss, adds the goals, and keeps the best, sum,
    // average and the last five per-match values (-1 counts like any other).
    virtual void AddMatchResult(std::uint32_t goalsFor, std::uint32_t goalsAgainst, float value);

    std::uint16_t wins = 0, draws = 0, losses = 0;
    std::uint32_t goalsFor = 0, goalsAgainst = 0;
    float best = 0, average = 0, sum = 0;
    std::uint16_t games = 0;
    float winRate = 0;
    std::int32_t goalDifference = 0;
    ZList<float> recent;
};

// The user's record of one formation over the past seasons: the counts of
// the current record (its recent values stay empty) and the seasons, of
// which some are marked. Its wire form is a 72-byte image in the record's
// 2-byte packed layout: the counts at bytes 4-39, the season fields at
// 60-71; bytes 0-3 and 40-59 carry nothing for the client.
class OBFormationPastLeagueRecord : public OBFormationLeagueRecord
{
public:
    static constexpr int kWireBytes = 72;
    OBFormationPastLeagueRecord() = default;
    // A copy takes the counts, goals, ratings and season fields, never the
    // recent values.
    OBFormationPastLeagueRecord(OBFormationPastLeagueRecord const& o) : OBFormationLeagueRecord() { *this = o; }
    OBFormationPastLeagueRecord& operator=(OBFormationPastLeagueRecord const& o);
    // Stores the five counts, recomputes, then stores best and average.
    void Init(std::uint16_t wins, std::uint16_t draws, std::uint16_t losses, std::uint32_t goalsFor,
              std::uint32_t goalsAgainst, float best, float average);
    // One season more, marked when b < a; the marked rate in percent.
    void AddSeason(std::uint32_t a, std::uint32_t b);
    // The 72-byte image, field by field; a short body throws the packet's
    // read error.
    void Read(CInPacket& in);

    float markedRate = 0;
    std::uint32_t markedSeasons = 0, seasons = 0;
};

// Cup brackets: for one round, tie (or group) index -> its entries. In the
// first round an entry is a league id and final place, in the first
// knockout round after groups a group and place, later a tie of the
// previous round (its winner, place 0).
struct OBCup
{
    std::int32_t source = 0, place = 0;
};
using OBCups = ZMap<std::int32_t, ZArray<OBCup>, std::int32_t>;

// The season days a cup round's legs are played on.
struct OBCupEnterDay
{
    ZArray<std::int32_t> days;
};

// AFC bracket entries: round 0 has fixed teams with their nation and
// nation index; later rounds name a group or tie and a place.
struct OBAfc
{
    std::int32_t source = 0, place = 0, teamId = 0, nationId = 0, nationIndex = 0;
};
using OBAfcs = ZMap<std::int32_t, ZArray<OBAfc>, std::int32_t>;
