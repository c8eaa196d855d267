// The server's side of a room made against the computer.
#include "tools/testserver/rooms/computerroom.h"

#include "engine/bridge/net/matchperf.h"

#include "tools/testserver/core/fieldreader.h"
#include "engine/interface/parmatch.h"

#include <cstddef>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace ob2test {

// Sets only the room number and the first two options; the rest keeps the defaults of RoomEntry.
RoomEntry ComputerRoomEntry(std::uint32_t room)
{
    RoomEntry e;
    e.room = room;
    e.options[0] = 1;
    e.options[1] = 1;
    return e;
}

// The fields are written strictly in wire order, and the body's length varies with the title and
// the game type, so a field added or dropped shifts everything after it.
OutMessage MakeComputerRoomInfo(std::uint32_t room, const std::u16string& title, std::uint32_t host,
                                std::uint8_t playTime, std::uint8_t gameType, bool multiPlay, std::uint8_t worldTour)
{
    Writer w;
    w.U32(room).U8(0).U8(0).U8(0).U8(playTime).Str(title).Str(u"").U32(host);
    // Ball index 0, stadium 1, clear weather, the computer difficulty.
    w.U32(0).U32(1).U8(0).U32(kComputerRoomDifficulty);
    // No seat badge.
    w.U16(0).U8(77).U8(0);
    // Made in the multi-play lobby; the world-tour byte, flags C to F
    // clear, no club league matching, no expedition region.
    w.U8(multiPlay ? 1 : 0).U8(worldTour).U8(0).U8(0).U8(0).U8(0).U8(0).U32(8);
    // The game type; types 1 to 3 carry the world-cup fields (left empty).
    // One ball (item 270200, 3 games).
    w.U8(gameType).U16(0);
    // These twelve bytes are present only for types 1 to 3. For type 0 or the tour's type 5 the
    // ball count follows at once, so writing them there would shift the ball record.
    if (gameType >= 1 && gameType <= 3)
        w.U16(0).U16(0).U16(0).U8(2).U8(0).U16(0).U8(0).U8(0);
    w.U32(1);
    // The ball record is 44 bytes, zero except for byte 0, the item at bytes 4 to 7 and the games
    // at byte 40. The item goes in low byte first: 270200 is 0x41F78, stored as 78 1F 04 00.
    std::uint8_t ball[44] = {};
    ball[0] = 1;
    const std::uint32_t item = 270200;
    for (int i = 0; i < 4; ++i)
        ball[4 + i] = static_cast<std::uint8_t>(item >> (8 * i));
    ball[40] = 3;
    w.Raw(ball, sizeof ball);
    return OutMessage::Make(49, w.bytes());
}

std::uint8_t WorldTourRoomFromEnvironment()
{
    const char* v = std::getenv("OB2_SERVER_WORLD_TOUR_ROOM");
    // Only the exact texts 1 and 2 count; an unset variable, 3 or 01 gives 0. The match guarantees
    // a single digit, so subtracting the character 0 yields the value.
    return v && (std::string(v) == "1" || std::string(v) == "2") ? static_cast<std::uint8_t>(v[0] - '0') : 0;
}

RoomUser ComputerRoomUser(std::uint32_t teamId, std::uint32_t league)
{
    RoomUser u;
    u.seat = 5;
    // The cast keeps the bits of -1, so the unsigned serial is 0xFFFFFFFF and reads as negative
    // again when taken as signed.
    u.usn = static_cast<std::uint32_t>(kComputerUser);
    u.csn = 0;
    u.league = league;
    u.teamId = teamId;
    u.name = u"COM";
    return u;
}

std::optional<RoomListRequest> ReadRoomListRequest(const Bytes& fields)
{
    Reader r(fields);
    RoomListRequest q;
    std::uint8_t one = 0;
    // The body must be exactly five bytes and begin with 1. The checks run in wire order and stop
    // at the first failure, so a half-filled request is never returned.
    if (!r.U8(one) || one != 1 || !r.U16(q.page) || !r.U8(q.filter) || !r.U8(q.tab) || !r.AtEnd())
        return std::nullopt;
    return q;
}

OutMessage MakeRoomListPage(std::uint16_t page)
{
    Writer w;
    // The byte after the page number counts the rooms that follow. Every page but 0 says 0 and
    // ends there, so paging on finds no copies of the sample room.
    w.U32(1).U16(page).U8(page == 0 ? 1 : 0);
    if (page == 0) {
        // Number, title, no password, open to all, single (0, 0), 5
        // minutes, waiting, one user; the owner's keys; no rank marker,
        // no extra block, no operator.
        w.U16(static_cast<std::uint16_t>(kSampleRoomNumber)).Str(u"리그 경기 한 판 어때요?").U8(0).U8(0);
        w.U8(0).U8(0).U8(1).U8(0).U8(1);
        w.U32(kSampleHostUser).U32(kSampleHostUser).U8(0).U8(0).U8(0).U8(0);
    }
    return OutMessage::Make(45, w.bytes());
}

OutMessage MakePlayOffRoomListPage(std::uint16_t page)
{
    // Two final-tournament rooms with their brackets (slot, team, two
    // values): the semi-finals of the sample's four national teams with a
    // flag, and a final.
    static constexpr std::uint32_t kTeams[] = {1111099, 1001386, 1001377, 1001335};
    Writer w;
    w.U32(2).U16(page).U8(page == 0 ? 2 : 0);
    if (page == 0)
        for (int room = 0; room < 2; ++room) {
            // Room 7101 lists all four teams and room 7102 the first two, in slots numbered from
            // 1. The entry count is written ahead of the entries and must match the loop below.
            const int entries = room == 0 ? 4 : 2;
            w.U16(static_cast<std::uint16_t>(kPlayOffFirstRoom + room)).Str(room == 0 ? u"결선 1" : u"결선 2").U8(0).U8(0);
            w.U8(3).U8(0).U8(1).U8(2).U8(2);
            // The third byte is 1 where the ordinary list page writes 0; here the bracket's count
            // and entries come after these bytes.
            w.U32(kSampleHostUser).U32(kSampleHostUser).U8(0).U8(0).U8(1).U8(0);
            w.U8(static_cast<std::uint8_t>(entries));
            for (int e = 0; e < entries; ++e)
                w.U8(static_cast<std::uint8_t>(e + 1)).U32(kTeams[e]).U32(static_cast<std::uint32_t>(e % 3)).U32(room);
        }
    return OutMessage::Make(45, w.bytes());
}

// Reads the record by the offsets of the engine's own structures instead of casting to them. The
// result is all or nothing: a wrong size or an impossible player count gives no summary.
std::optional<MatchRecordSummary> ReadMatchRecordSummary(const Bytes& record)
{
    using Tarn::CParMatch;
    // The exact size is what makes the fixed offsets below fall inside the record.
    if (record.size() != sizeof(CParMatch))
        return std::nullopt;
    auto i32At = [&](std::size_t at) {
        std::int32_t v;
        // Copying avoids a misaligned read, since the bytes need not lie on an integer's boundary.
        std::memcpy(&v, record.data() + at, sizeof v);
        return v;
    };
    MatchRecordSummary s;
    auto u32At = [&](std::size_t at) { return static_cast<std::uint32_t>(i32At(at)); };
    MatchRecordSummary::Performance& perf = s.performance;
    perf.direct = record[MPPS::kPerfDirect];
    perf.setupMs = u32At(MPPS::kPerfSetupMs);
    perf.pauseMs = u32At(MPPS::kPerfPauseMs);
    perf.latencyMean = u32At(MPPS::kPerfLatencyMean);
    perf.latencySd = u32At(MPPS::kPerfLatencySd);
    perf.spikes = u32At(MPPS::kPerfSpikes);
    perf.lossPerMille = u32At(MPPS::kPerfLossPerMille);
    perf.ratedMhz = u32At(MPPS::kPerfRatedMhz);
    std::memcpy(&perf.counterFrequency, record.data() + MPPS::kPerfCounterFrequency, sizeof perf.counterFrequency);
    // The counter frequency doubles as the mark of presence: zero means that no performance record
    // was written, whatever the other values hold.
    perf.written = perf.counterFrequency != 0;
    s.endHash = static_cast<std::uint32_t>(i32At(offsetof(CParMatch, resultHash)));
    s.seed = static_cast<std::uint32_t>(i32At(offsetof(CParMatch, simEngineRandomSeed)));
    for (int side = 0; side < 2; ++side) {
        // Teams lie one after the other, so side 1 starts one STeam after side 0. All offsets
        // below are counted from this start.
        const std::size_t team = offsetof(CParMatch, teams) + side * sizeof(Tarn::STeam);
        s.teams[side] = i32At(team + offsetof(Tarn::STeam, dbId));
        s.goals[side] = i32At(team + offsetof(Tarn::STeam, teamStats) + offsetof(Tarn::STeamStats, numGoals));
        // The statistics are copied as one block of 25 integers. A statistic added to the engine's
        // structure stops the build here instead of overrunning the array.
        static_assert(sizeof(Tarn::STeamStats) == sizeof s.teamStats[0], "25 team statistics");
        std::memcpy(s.teamStats[side], record.data() + team + offsetof(Tarn::STeam, teamStats), sizeof s.teamStats[side]);
        s.shootOut[side] =
            i32At(team + offsetof(Tarn::STeam, teamStats) + offsetof(Tarn::STeamStats, numPenaltyGoals));
        const std::int32_t players = i32At(team + offsetof(Tarn::STeam, numPlayers));
        // The count comes from the record itself, so it is checked before it steers the offsets in
        // the loop. One bad side discards the whole summary, the other side's figures included.
        if (players < 0 || players > 30)
            return std::nullopt;
        for (std::int32_t k = 0; k < players; ++k) {
            const std::size_t p = team + offsetof(Tarn::STeam, players) + k * sizeof(Tarn::SPlayer);
            const std::int32_t goals = i32At(p + offsetof(Tarn::SPlayer, playerStats) + offsetof(Tarn::SPlayerStats, numGoals));
            const std::size_t stats = p + offsetof(Tarn::SPlayer, playerStats);
            const std::int32_t ownGoals =
                i32At(p + offsetof(Tarn::SPlayer, playerStats) + offsetof(Tarn::SPlayerStats, numOwnGoals));
            if (goals > 0)
                s.scorers.push_back({side, i32At(p + offsetof(Tarn::SPlayer, dbId)), goals});
            // An own goal is credited to the opponent: one by a player of side 0 is listed under
            // side 1. A player with goals at both ends gets two entries.
            if (ownGoals > 0)
                s.scorers.push_back({1 - side, i32At(p + offsetof(Tarn::SPlayer, dbId)), ownGoals, true});
            // The first eleven entries are kept even with no minutes; from the twelfth (k = 11)
            // on, a player needs minutes above zero. The goals stored here leave out his own
            // goals.
            if (k < 11 || i32At(stats + offsetof(Tarn::SPlayerStats, numMinutesPlayed)) > 0)
                s.players.push_back({side, i32At(p + offsetof(Tarn::SPlayer, dbId)), goals,
                                     i32At(stats + offsetof(Tarn::SPlayerStats, numAssists)),
                                     i32At(stats + offsetof(Tarn::SPlayerStats, numShotsOnGoal)),
                                     i32At(stats + offsetof(Tarn::SPlayerStats, numPasses)),
                                     i32At(stats + offsetof(Tarn::SPlayerStats, numTackles)),
                                     i32At(stats + offsetof(Tarn::SPlayerStats, numSaves)),
                                     i32At(p + offsetof(Tarn::SPlayer, mDbPosition))});
        }
    }
    return s;
}

std::string MatchRecordLine(const MatchRecordSummary& s)
{
    std::string line = "teams " + std::to_string(s.teams[0]) + " and " + std::to_string(s.teams[1]) + ", score " +
                       std::to_string(s.goals[0]) + ":" + std::to_string(s.goals[1]);
    // The shoot-out is mentioned once either side has scored in it, so 0:0 leaves it out.
    if (s.shootOut[0] != 0 || s.shootOut[1] != 0)
        line += " (shoot-out " + std::to_string(s.shootOut[0]) + ":" + std::to_string(s.shootOut[1]) + ")";
    line += ", scorers";
    if (s.scorers.empty())
        line += " none";
    // Each scorer reads as credited side, player and goals: two goals by player 1234 for side 0
    // give 0/1234x2, and own goals add the word own.
    for (const auto& sc : s.scorers)
        line += " " + std::to_string(sc.side) + "/" + std::to_string(sc.player) + "x" + std::to_string(sc.goals) +
                (sc.own ? " own" : "");
    char hash[16];
    // The hash is padded to eight digits, so 0x1a2b prints as 00001a2b and hashes line up when
    // logs are compared.
    std::snprintf(hash, sizeof hash, "%08x", s.endHash);
    return line + ", end hash " + hash + ", seed " + std::to_string(s.seed);
}

// The numbers index the block ReadMatchRecordSummary copied, so they follow the field order of the
// engine's STeamStats. Reordering its fields would change what this line reports without failing
// the size check there.
std::string TeamStatisticsLine(const MatchRecordSummary& s)
{
    const auto pair = [&](int stat) {
        return std::to_string(s.teamStats[0][stat]) + "-" + std::to_string(s.teamStats[1][stat]);
    };
    const auto zones = [&](int side) {
        return std::to_string(s.teamStats[side][18]) + "/" + std::to_string(s.teamStats[side][19]) + "/" +
               std::to_string(s.teamStats[side][23]);
    };
    return "shots " + pair(2) + ", on goal " + pair(3) + ", territory " + zones(0) + "-" + zones(1);
}

std::string PerformanceLine(const MatchRecordSummary& s)
{
    const MatchRecordSummary::Performance& p = s.performance;
    // Without this test an unwritten record would print as a row of zeros that looks measured.
    if (!p.written)
        return "none";
    return "direct " + std::to_string(p.direct) + ", set-up " + std::to_string(p.setupMs) + " ms, pause " +
           std::to_string(p.pauseMs) + " ms, latency mean " + std::to_string(p.latencyMean) + " ms sd " +
           std::to_string(p.latencySd) + ", spikes " + std::to_string(p.spikes) + ", loss " +
           std::to_string(p.lossPerMille) + " per mille, rated " + std::to_string(p.ratedMhz) +
           " MHz, counter frequency " + std::to_string(p.counterFrequency);
}

OutMessage MakeMatchStart(std::uint32_t startValue, std::uint32_t previous, std::uint8_t slotA, std::uint8_t slotB)
{
    Writer w;
    // The body is always eleven bytes: two words, the two slot codes and the closing 1. With the
    // defaults, the previous key and both slots are zero.
    w.U32(startValue).U32(previous).U8(slotA).U8(slotB).U8(1);
    return OutMessage::Make(160, w.bytes());
}

}  // namespace ob2test
