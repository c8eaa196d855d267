#pragma once
// The server's side of a room made against the computer: the room it opens
// for the make-room request (52) with the user as its host and a computer
// user (a negative user serial) on the other lead seat, whose team is one of
// the account's league computer teams, and the match start (160) once both
// sides' team data are in.
#include <cstdint>
#include <optional>
#include <string>

#include "tools/testserver/roomroad.h"
#include "tools/testserver/wire.h"

namespace ob2test {

constexpr std::uint32_t kComputerRoomNumber = 1301;
// The computer user's serial (negative on the wire) and the room's
// computer difficulty, which the room's gauge shows.
constexpr std::int32_t kComputerUser = -1;
constexpr std::uint32_t kComputerRoomDifficulty = 3;
// 160's start value and its two start bytes.
constexpr std::uint32_t kMatchStartValue = 5001;

// 49: a plain multi-play room of kind 0, set-up 0 made by `host`, with the
// play time the request chose, the computer difficulty and one ball.
OutMessage MakeComputerRoomInfo(std::uint32_t room, const std::u16string& title, std::uint32_t host,
                                std::uint8_t playTime);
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
// 160: u32 start value, u32 0, the two start bytes, u8 1 (no peer data:
// nobody to connect).
OutMessage MakeMatchStart(std::uint32_t startValue);

}  // namespace ob2test
