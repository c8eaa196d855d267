#pragma once
// The battle puzzle board's rules, apart from its pane: the 8 x 8 cells,
// the line test, the breaks (lines and the special block's use), the fall,
// the refill, the shuffle, the move search and its hint, and the bodies of
// the board's messages (99 sent after each refill, 101 for each break, 110
// and 112 from the server for the opponent's board).
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

constexpr int kBoardSide = 8;
constexpr int kBoardCells = 64;
// Cell values: 0-7 a block of that kind (7 the star block), 8 the special
// block, -1 empty, -2 broken and waiting for the fall.
constexpr int kSpecialBlock = 8;
constexpr int kStarBlock = 7;
constexpr int kCellEmpty = -1;
constexpr int kCellBroken = -2;
constexpr int kBoardKinds = 8;
// From this many battle points on, refills draw no star blocks.
constexpr int kBattlePointsCap = 3000;

constexpr std::uint16_t kBoardRefillMessage = 99;
constexpr std::uint16_t kBoardBreakMessage = 101;
constexpr std::uint16_t kBoardEndMessage = 65;
constexpr std::uint16_t kOpponentBreakMessage = 110;
constexpr std::uint16_t kOpponentBoardMessage = 112;

// Cell (x, y) is element x * 8 + y; y grows downwards.
using BattleCells = std::array<std::int32_t, kBoardCells>;
constexpr int BoardIndex(int x, int y) { return x * kBoardSide + y; }
constexpr bool OnBoard(int x, int y) { return x >= 0 && x < kBoardSide && y >= 0 && y < kBoardSide; }

struct SBrokenCell {
    std::int32_t kind = 0, x = 0, y = 0;
    bool operator==(SBrokenCell const&) const = default;
};

// Every cell within -2 ... 8: the only values an image index is taken from.
bool BoardCellsValid(BattleCells const& cells);

// Whether cell (x, y) lies in a line: two cells next to it in one
// direction both hold its kind or the special block.
bool IsInLine(BattleCells const& cells, int x, int y);
// The cells that break, in scan order (y outer, x inner): every block
// (0 or more) in a line. The special block tests with its own value, so it
// completes other lines without breaking itself.
std::vector<SBrokenCell> FindLineBreaks(BattleCells const& cells);
// Every cell equal to `target`, in scan order.
std::vector<SBrokenCell> FindKindCells(BattleCells const& cells, int target);

// One block moving down a row in the fall.
struct SBoardMove {
    int x, fromY, toY;
};
// Seven passes: a block above a broken cell moves into it and leaves a
// broken cell behind. The moves in the order they were made.
std::vector<SBoardMove> FallBoard(BattleCells& cells);

// Draws a kind 0-7 for every negative cell in scan order; with
// `noStar` (the battle points reached 3000) a second draw 0-6 replaces the
// first. The cells it filled, in scan order.
std::vector<SBrokenCell> RefillBoard(BattleCells& cells, bool noStar);
// Every cell, in scan order, draws a kind 0-7.
void ShuffleBoard(BattleCells& cells);

// A special block on the board, or some swap of two neighbours that lines
// up three equal kinds (exact equality). The hint is the first such move:
// the block to move (where it stands) and the two blocks it would join.
bool HasMove(BattleCells const& cells);
std::optional<std::array<SBrokenCell, 3>> FindHint(BattleCells const& cells);

// --- message bodies (after the u16 id) ---------------------------------------
// 99: the refilled board, then the snapshot (64 x i32 each, cell order).
std::vector<std::uint8_t> RefillBody(BattleCells const& board, BattleCells const& snapshot);
// 101: u32 combo, u32 n, then n x (u32 kind, x, y).
std::vector<std::uint8_t> BreakBody(std::uint32_t combo, std::vector<SBrokenCell> const& cells);

// 110: u32 serial, u32 combo, u32 n, n x (kind, x, y). Cells with a kind
// outside 0-7 or a place off the board are left out; nullopt when the body
// is shorter than its count says.
struct SOpponentBreak {
    std::uint32_t serial = 0, combo = 0, count = 0;
    std::vector<SBrokenCell> cells;
};
std::optional<SOpponentBreak> ReadOpponentBreak(std::uint8_t const* body, std::size_t size);
// 112: u32 serial, then the board and the snapshot. nullopt when short.
struct SOpponentBoards {
    std::uint32_t serial = 0;
    BattleCells board {}, snapshot {};
};
std::optional<SOpponentBoards> ReadOpponentBoards(std::uint8_t const* body, std::size_t size);
// Star gauge points of a break: (combo + 1) x n, in 64 bits, capped.
constexpr std::int64_t kMaxStarPoints = 1000000;
std::int32_t BreakStarPoints(std::uint32_t combo, std::uint32_t count);
