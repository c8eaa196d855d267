#pragma once
// The server's side of a room made against the computer: the room it opens
// for the make-room request (52) with the user as its host and a computer
// user (a negative user serial) on the other lead seat, whose team is one of
// the account's league computer teams, and the match start (160) once both
// sides' team data are in.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/testserver/lobby/lobbymessages.h"
#include "tools/testserver/rooms/roomroad.h"
#include "tools/testserver/core/wire.h"

namespace ob2test {

constexpr std::uint32_t kComputerRoomNumber = 1301;
// The computer user's serial (negative on the wire) and the room's
// computer difficulty, which the room's gauge shows.
constexpr std::int32_t kComputerUser = -1;
constexpr std::uint32_t kComputerRoomDifficulty = 3;
// 160's start value and its two start bytes.
constexpr std::uint32_t kMatchStartValue = 5001;

// 46: the user is in the room it made: an online room (its match is
// reported to this server, the computer's like any other) of the
// multi-play lobby, whose 49 marks it made there, which the room takes as
// a direct match; room kind 0, no further flags.
RoomEntry ComputerRoomEntry(std::uint32_t room);
// 49: a room of kind 0, set-up 0 made by `host` (of the multi-play lobby
// unless told), with the play time the request chose, the computer
// difficulty, the game type, the world-tour byte (1 a season match, 2 a
// pre-season match, 0 none) and one ball.
OutMessage MakeComputerRoomInfo(std::uint32_t room, const std::u16string& title, std::uint32_t host,
                                std::uint8_t playTime, std::uint8_t gameType = 0, bool multiPlay = true,
                                std::uint8_t worldTour = 0);
// The world-tour byte of the room made against the computer
// (OB2_SERVER_WORLD_TOUR_ROOM, 1 or 2; else 0): its match is a World Tour
// match, whose result screen offers a rematch after a loss.
std::uint8_t WorldTourRoomFromEnvironment();
// The make-room request's room kind of a club league tour room, and the
// game type of its match.
constexpr std::uint8_t kTourRoomKind = 6;
constexpr std::uint8_t kTourGameType = 5;
// The computer user at seat 5 with a team of the account's league.
RoomUser ComputerRoomUser(std::uint32_t teamId, std::uint32_t league);
// 51: u8 1, u16 page, u8 filter, u8 tab.
struct RoomListRequest {
    std::uint16_t page = 0;
    std::uint8_t filter = 0, tab = 0;
};
std::optional<RoomListRequest> ReadRoomListRequest(const Bytes& fields);
// 45: one page of the channel's open rooms: the sample host's room, one
// user in it, waiting.
OutMessage MakeRoomListPage(std::uint16_t page);
// The World Cup final tournament's rooms (the list's tab 5), each with its
// bracket; the first room's number.
constexpr std::uint16_t kPlayOffFirstRoom = 7101;
constexpr std::uint8_t kPlayOffRoomTab = 5;
OutMessage MakePlayOffRoomListPage(std::uint16_t page);
// What the after-match report's record (82, inflated) says of the match:
// each side's team and goals, the players who scored, the engine's end
// hash and the record's seed. Null when the record is not a match record
// of this engine's size.
struct MatchRecordSummary {
    std::int32_t teams[2] = {}, goals[2] = {};
    // Each side's 25 team statistics as the engine counted them (corners,
    // offsides, shots, shots on goal, goals, ... possession and the five
    // territory times).
    std::int32_t teamStats[2][25] = {};
    // The shoot-out's goals (the engine counts them apart from the score).
    std::int32_t shootOut[2] = {};
    // A player's goals for `side`, the side credited: own goals count for
    // the other side than the player's.
    struct Scorer {
        int side = 0;
        std::int32_t player = 0, goals = 0;
        bool own = false;
    };
    std::vector<Scorer> scorers;
    // The players who took part (the starting eleven and anyone with
    // minutes), with what the server rates them on.
    struct Player {
        int side = 0;
        std::int32_t id = 0, goals = 0, assists = 0, shotsOnGoal = 0;
        // What else he did: passes completed, tackles won, saves.
        std::int32_t passes = 0, tackles = 0, saves = 0;
        // The formation position the record gives him.
        std::int32_t position = 0;
    };
    std::vector<Player> players;
    std::uint32_t endHash = 0, seed = 0;
    // The match performance record an online match's engine writes; not
    // written (all zero, the counter frequency among them) otherwise.
    struct Performance {
        bool written = false;
        std::uint32_t direct = 0, setupMs = 0, pauseMs = 0, latencyMean = 0, latencySd = 0, spikes = 0,
                      lossPerMille = 0, ratedMhz = 0;
        std::uint64_t counterFrequency = 0;
    } performance;
};
std::optional<MatchRecordSummary> ReadMatchRecordSummary(const Bytes& record);
std::string MatchRecordLine(const MatchRecordSummary& s);
// "shots 5-3, on goal 2-1, territory 120/340/800-90/300/700" (defence,
// attack and midfield ticks), the statistics the result's team record shows.
std::string TeamStatisticsLine(const MatchRecordSummary& s);
// "direct D, set-up S ms, ..." of the performance record, or "none".
std::string PerformanceLine(const MatchRecordSummary& s);
// 160: u32 start value, u32 0, the two start bytes, u8 1 (no peer data:
// nobody to connect).
// With the key it follows and the two slot codes.
OutMessage MakeMatchStart(std::uint32_t startValue, std::uint32_t previous = 0, std::uint8_t slotA = 0,
                          std::uint8_t slotB = 0);

}  // namespace ob2test
