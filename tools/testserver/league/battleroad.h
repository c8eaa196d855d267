#pragma once
// The server's side of a battle's board game: the user's refills (99) and
// breaks (101) are recorded and answered with the opponent's boards (112)
// and breaks (110); the squad the board game's end uploads (65) is
// answered with the battle's result (70) once a board game has run. Bodies
// are read and built byte by byte, apart from the client's code.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "tools/testserver/core/testserver.h"
#include "tools/testserver/core/wire.h"

namespace ob2test {

// 101: u32 combo, u32 n, n x (kind, x, y).
struct BoardBreak {
    std::uint32_t combo = 0;
    std::vector<std::array<std::uint32_t, 3>> cells;
};
std::optional<BoardBreak> ReadBoardBreak(const Bytes& fields);

// What the road keeps of a battle: refills and breaks seen, the set-up's
// board (74) that the start (100) hands back, and whether a room made with
// the make-room dialog (52) goes straight into a battle (68 {1, ""} after
// the room's answers; the walks that want it set OB2_BATTLE_ROOM=1).
struct BattleRoadState {
    int refills = 0;
    int breaks = 0;
    bool ended = false;
    bool battleRooms = false;
    // From the set-up (74) to the result (70): the screen's team edits (68
    // commands 3, 12, 20) are the battle's, echoed as 64 for the user.
    bool running = false;
    std::uint32_t user = 0;
    Bytes board;
};

// 74: u32 league, u32 team, u32 n, n x (u32 player, 12 bytes), the board
// (64 x u32). nullopt when the count outruns the body or bytes are left.
struct BattleSetup {
    std::uint32_t league = 0, team = 0;
    std::vector<std::pair<std::uint32_t, Bytes>> players;
    Bytes board;
};
std::optional<BattleSetup> ReadBattleSetup(const Bytes& fields);
// 69: the battle's team that both users start with, settled here, not by
// the client's draw (a random league and team, and the sample's special
// teams have no squads): the sample's team 31 of league 16 (players 1071
// to 1084), each at level 2 with stamina spent 30 and up, player 1081 (a
// starter) not playable; then the set-up's board as it came.
constexpr std::uint32_t kBattleLeague = 16, kBattleTeam = 31, kBattleFirstPlayer = 1071, kBattleSquad = 14,
                        kBattleBenchedPlayer = 1081;
OutMessage MakeBattleSetupAnswer(const BattleSetup& s);
// The boards both sides start with (in the x * 8 + y order): no line, and
// the first two blocks of the top row, swapped, line up three of kind 0 in
// the second column.
Bytes BattleStartBoard();
// 109: a side's board starts.
OutMessage MakeBoardStart(std::uint32_t serial, const Bytes& board);

// 112 after the n-th refill (1 first): the opponent's board (the user's
// board turned by one row) and the user's snapshot; every third carries one
// cell of 9, which the client must refuse.
OutMessage MakeOpponentBoards(const Bytes& refill, int n);
// 110: the opponent's break mirrors the user's (x to 7 - x), with combo 1.
OutMessage MakeOpponentBreak(const BoardBreak& b, std::uint32_t serial);
// 70: the simulated half's result, 2:1 for the first side, with a goal,
// a booking, an injury and a substitution on each side's list and one goal
// at 5400 s that the report never shows.
Bytes BattleResultBody();

// 64 for a battle team edit (68: u8 0, u8 0, u8 command, its fields):
// command 3 {user, formation}, 12 {user, player}, 20 {user, the swap as it
// came}; nullopt for another command or a malformed body.
std::optional<OutMessage> MakeBattleEditEcho(const Bytes& fields, std::uint32_t user);

Responder WithBattleRoad(Responder inner, std::shared_ptr<BattleRoadState> state = nullptr, std::uint32_t user = 0);

}  // namespace ob2test
