#pragma once
// The server's side of the quick match: the league play screen's request
// for the next match (84, schedule kind 0 or 1) answered with 78 {1, 1};
// the connection's room request (76) with a room against the computer (46,
// 49, both users in 48, the computer's state in 52); the ready report (58)
// with the user's state and, the first time, the start preparation (65);
// the team upload (65) with the user's side (66); 66 {1} with the
// single-player start (163) and the match start (160, no record: nobody to
// connect); and the after-match report (82) read as the match's record.
// Every body the client sends while the quick match runs is logged whole
// for the checks that decode them on their own.
#include "tools/testserver/core/testserver.h"

#include <cstdint>
#include <optional>
#include <string>

namespace ob2test {

constexpr std::uint32_t kQuickMatchRoom = 1501;
constexpr std::uint32_t kCupMatchRoom = 1502;
constexpr char16_t kQuickMatchBanner[] = u"빠른 시작 리그 경기";

// 84: u16 day, u16 round, u16 group, u8 kind.
struct NextMatchRequest {
    std::uint16_t day = 0, round = 0, group = 0;
    std::uint8_t kind = 0;
};
std::optional<NextMatchRequest> ReadNextMatchRequest(const Bytes& fields);
// 76: u8 mode, u32 address.
struct QuickRoomRequest {
    std::uint8_t mode = 0;
    std::uint32_t address = 0;
};
std::optional<QuickRoomRequest> ReadQuickRoomRequest(const Bytes& fields);
// 78: u8 mode, u8 result.
OutMessage MakeNextMatchAnswer(std::uint8_t mode, std::uint8_t result);
// 163: u8 0, the banner, the bandwidth and variable-latency types.
OutMessage MakeSoloMatchStart(const std::u16string& banner, std::uint8_t bandwidth, std::uint8_t latency);

// The room list's joins: 55 (u32 room number) is answered with 50 (u32
// state: 1 for the listed room, 0 no such room; u8 friends-only; two owner
// keys; the number); 53 with key 0 and a room number asks for that room,
// which this server has no seat in: 46 refused with code 3 (a club league
// tour room's number goes on to the room road).
constexpr std::uint32_t kJoinableRoomNumber = 1201;
constexpr std::uint32_t kRoomJoinRefusal = 3;
struct RoomJoinRequest {
    std::uint32_t key = 0;
    std::uint16_t number = 0;
    std::u16string password;
    std::uint8_t choice = 0;
};
std::optional<RoomJoinRequest> ReadRoomJoinRequest(const Bytes& fields);
OutMessage MakeRoomNumberAnswer(std::uint32_t state, std::uint32_t number);

// With a cup opponent, the room request (76) after a cup day's 84 (kind 1)
// seats the user in the cup match's room (game type 1, outside the
// multi-play lobby) against that team.
Responder WithQuickMatchRoad(Responder inner, std::uint32_t localUser, std::u16string localName,
                             std::uint32_t localTeam, std::uint32_t cupOpponent = 0);

}  // namespace ob2test
