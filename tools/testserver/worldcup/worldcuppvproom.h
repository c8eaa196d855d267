#pragma once
// The server's side of the World Cup PVP tournament room: after the
// preliminary entry (170) the match found (196) and the room's entry (46,
// kind 2) for the room request (53); the room's settings and users for 169
// (49, 48 for both users, 52 for both), the ball list (57: 55), the ready
// request (58: 52; in the second room entered the first ready ends the
// round, and 63 takes the room to its team management), the chat (36: 32
// echoed) and the leave (54: 44). Every
// request of the room is logged with its body in hex for the body checker.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/testserver/rooms/roomroad.h"
#include "tools/testserver/core/testserver.h"
#include "tools/testserver/core/wire.h"

namespace ob2test {

constexpr std::uint32_t kPvpRoomNumber = 71201, kPvpRoomValue = 71001;
constexpr std::uint32_t kPvpOpponent = 2002, kPvpOpponentTeam = 1001377;
constexpr std::uint32_t kPvpOpponentLevel = 4, kPvpOpponentPoints = 71300;
// The room's two users: the local user with the entry's team in seat 0, the
// opponent (the room's host) in seat 5 with his team, one history entry,
// his World Cup level and points.
RoomUser PvpRoomLocalUser(std::uint32_t usn, const std::u16string& name, std::uint32_t team);
RoomUser PvpRoomOpponent();
// 169's answer: 49, 48 for both users, 52 for both.
std::vector<OutMessage> MakePvpRoom(std::uint32_t localUser, const std::u16string& localName, std::uint32_t team);
// 32: a room user's chat line.
OutMessage MakeRoomChatLine(std::uint32_t serial, const std::u16string& text);

Responder WithWorldCupPvpRoomRoad(Responder inner, std::uint32_t localUser, std::u16string localName);

}  // namespace ob2test
