// The battle puzzle board's rules and message bodies.
#include "client/screens/league/battleboard.h"

#include "client/core/framework/zutil.h"

#include <algorithm>

namespace {

// An off-board place reads as -100, which equals no cell value, so the line tests can look two
// cells past an edge without bounds checks. At x = 0, for example, the pair at x - 2 and x - 1
// reads -100 twice and cannot match.
int Cell(BattleCells const& c, int x, int y) { return OnBoard(x, y) ? c[BoardIndex(x, y)] : -100; }

// The six pairs of neighbours that make a line through a cell.
constexpr int kPairs[6][4] = {{-2, 0, -1, 0}, {-1, 0, 1, 0}, {1, 0, 2, 0}, {0, -2, 0, -1}, {0, -1, 0, 1}, {0, 1, 0, 2}};

// Plain equality, with no joker rule as in IsInLine: FirstMove uses it to judge swaps. `partners`
// may be null; otherwise it must have room for two cells and is written only when the result is
// true. The first pair that fits in kPairs order wins.
bool LineOfExact(BattleCells const& c, int x, int y, SBrokenCell* partners)
{
    const int k = Cell(c, x, y);
    // Empty and broken cells never form a line, even three of them side by side.
    if (k < 0)
        return false;
    for (auto const& p : kPairs) {
        if (Cell(c, x + p[0], y + p[1]) == k && Cell(c, x + p[2], y + p[3]) == k) {
            if (partners) {
                partners[0] = {k, x + p[0], y + p[1]};
                partners[1] = {k, x + p[2], y + p[3]};
            }
            return true;
        }
    }
    return false;
}

// Least significant byte first, whatever the machine's byte order; GetU32 reads the same layout.
// 258 (0x102) is written as 02 01 00 00.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Put together byte by byte, so p needs no alignment. Each byte is widened before its shift, which
// keeps a top byte of 0x80 or more out of a signed int's sign bit.
std::uint32_t GetU32(std::uint8_t const* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Negative cells go out as two's complement: kCellEmpty becomes ff ff ff ff, and GetCells turns it
// back into -1.
void PutCells(std::vector<std::uint8_t>& out, BattleCells const& c)
{
    for (std::int32_t v : c) PutU32(out, static_cast<std::uint32_t>(v));
}

// Reads 4 * kBoardCells = 256 bytes without a length test; the caller must have checked that they
// are there.
void GetCells(std::uint8_t const* p, BattleCells& c)
{
    for (int i = 0; i < kBoardCells; ++i) c[i] = static_cast<std::int32_t>(GetU32(p + 4 * i));
}

}  // namespace

bool BoardCellsValid(BattleCells const& cells)
{
    return std::all_of(cells.begin(), cells.end(), [](std::int32_t v) { return v >= kCellBroken && v <= kSpecialBlock; });
}

bool IsInLine(BattleCells const& c, int x, int y)
{
    const int k = Cell(c, x, y);
    // A special block stands in for a neighbour of any kind. For a special block itself k is 8, so
    // it needs two more special blocks: in 4 4 8 both fours are in line and the 8 is not.
    auto match = [&](int v) { return v == k || v == kSpecialBlock; };
    for (auto const& p : kPairs)
        if (match(Cell(c, x + p[0], y + p[1])) && match(Cell(c, x + p[2], y + p[3])))
            return true;
    return false;
}

// The board is only read, so cells are all judged against the same state and crossing lines are
// found together. Clearing a cell during the scan would hide the other line through it. Each cell
// is visited once and so listed at most once, even when several pairs match.
std::vector<SBrokenCell> FindLineBreaks(BattleCells const& c)
{
    std::vector<SBrokenCell> out;
    for (int y = 0; y < kBoardSide; ++y)
        for (int x = 0; x < kBoardSide; ++x)
            if (c[BoardIndex(x, y)] >= 0 && IsInLine(c, x, y))
                out.push_back({c[BoardIndex(x, y)], x, y});
    return out;
}

std::vector<SBrokenCell> FindKindCells(BattleCells const& c, int target)
{
    std::vector<SBrokenCell> out;
    for (int y = 0; y < kBoardSide; ++y)
        for (int x = 0; x < kBoardSide; ++x)
            if (c[BoardIndex(x, y)] == target)
                out.push_back({target, x, y});
    return out;
}

// Only kCellBroken takes a block; kCellEmpty blocks the way. A drop of several rows is recorded as
// a chain of one-row moves.
std::vector<SBoardMove> FallBoard(BattleCells& c)
{
    std::vector<SBoardMove> moves;
    // Rows run top down, so a block over a gap can drop several rows in one pass, while a block
    // resting on another must wait for the next pass. The worst case is a gap in row 7 under seven
    // blocks: one block moves per pass, which takes all seven.
    for (int pass = 0; pass < 7; ++pass)
        for (int y = 0; y < kBoardSide - 1; ++y)
            for (int x = 0; x < kBoardSide; ++x) {
                std::int32_t& here = c[BoardIndex(x, y)];
                std::int32_t& below = c[BoardIndex(x, y + 1)];
                if (here >= 0 && below == kCellBroken) {
                    below = here;
                    here = kCellBroken;
                    moves.push_back({x, y, y + 1});
                }
            }
    return moves;
}

std::vector<SBrokenCell> RefillBoard(BattleCells& c, bool noStar)
{
    std::vector<SBrokenCell> filled;
    for (int y = 0; y < kBoardSide; ++y)
        for (int x = 0; x < kBoardSide; ++x) {
            std::int32_t& v = c[BoardIndex(x, y)];
            // Both -1 and -2 are refilled. Blocks already there cost no draw.
            if (v >= 0)
                continue;
            v = RandomInRange(kBoardKinds, 0);
            // The first draw is made and thrown away, so a capped refill takes two draws per cell.
            // Leaving out the first would change each kind drawn after it from the same random
            // state.
            if (noStar)
                v = RandomInRange(kBoardKinds - 1, 0);
            filled.push_back({v, x, y});
        }
    return filled;
}

// Overwrites blocks, empty cells and special blocks alike. The result is not tested: it may hold
// lines or have no move.
void ShuffleBoard(BattleCells& c)
{
    for (int y = 0; y < kBoardSide; ++y)
        for (int x = 0; x < kBoardSide; ++x) c[BoardIndex(x, y)] = RandomInRange(kBoardKinds, 0);
}

namespace {

// The first swap that lines up three equal kinds: horizontal pairs row by
// row, then vertical pairs column by column.
std::optional<std::array<SBrokenCell, 3>> FirstMove(BattleCells const& cells)
{
    // A working copy, because each trial swaps two cells and then swaps them back.
    BattleCells c = cells;
    auto tryPair = [&](int ax, int ay, int bx, int by) -> std::optional<std::array<SBrokenCell, 3>> {
        std::swap(c[BoardIndex(ax, ay)], c[BoardIndex(bx, by)]);
        std::optional<std::array<SBrokenCell, 3>> found;
        SBrokenCell partners[2];
        // The block now at a came from b, and the other way.
        if (LineOfExact(c, ax, ay, partners))
            found = std::array<SBrokenCell, 3> {SBrokenCell {c[BoardIndex(ax, ay)], bx, by}, partners[0], partners[1]};
        else if (LineOfExact(c, bx, by, partners))
            found = std::array<SBrokenCell, 3> {SBrokenCell {c[BoardIndex(bx, by)], ax, ay}, partners[0], partners[1]};
        // Undone before returning, found or not, so the next pair is tried on the original board.
        std::swap(c[BoardIndex(ax, ay)], c[BoardIndex(bx, by)]);
        return found;
    };
    for (int y = 0; y < kBoardSide; ++y)
        for (int x = 0; x + 1 < kBoardSide; ++x)
            if (auto m = tryPair(x, y, x + 1, y))
                return m;
    for (int x = 0; x < kBoardSide; ++x)
        for (int y = 0; y + 1 < kBoardSide; ++y)
            if (auto m = tryPair(x, y, x, y + 1))
                return m;
    return std::nullopt;
}

}  // namespace

bool HasMove(BattleCells const& cells)
{
    // FirstMove compares exactly and would not count what a special block can do, so its mere
    // presence is tested first.
    if (std::find(cells.begin(), cells.end(), kSpecialBlock) != cells.end())
        return true;
    return FirstMove(cells).has_value();
}

// May be nullopt where HasMove is true: a special block satisfies HasMove without there being any
// swap to show.
std::optional<std::array<SBrokenCell, 3>> FindHint(BattleCells const& cells) { return FirstMove(cells); }

std::vector<std::uint8_t> RefillBody(BattleCells const& board, BattleCells const& snapshot)
{
    std::vector<std::uint8_t> out;
    // Two boards of 64 cells at 4 bytes each: 512 bytes.
    out.reserve(2 * 4 * kBoardCells);
    PutCells(out, board);
    PutCells(out, snapshot);
    return out;
}

std::vector<std::uint8_t> BreakBody(std::uint32_t combo, std::vector<SBrokenCell> const& cells)
{
    std::vector<std::uint8_t> out;
    PutU32(out, combo);
    PutU32(out, static_cast<std::uint32_t>(cells.size()));
    // Each cell adds 12 bytes after the 8-byte head, so two cells give a body of 32. An empty list
    // still gives the head, with a count of 0.
    for (SBrokenCell const& b : cells) {
        PutU32(out, static_cast<std::uint32_t>(b.kind));
        PutU32(out, static_cast<std::uint32_t>(b.x));
        PutU32(out, static_cast<std::uint32_t>(b.y));
    }
    return out;
}

std::optional<SOpponentBreak> ReadOpponentBreak(std::uint8_t const* body, std::size_t size)
{
    // The head must be there before size - 12 is formed below, since that unsigned subtraction
    // would wrap for a shorter body.
    if (!body || size < 12)
        return std::nullopt;
    SOpponentBreak b;
    b.serial = GetU32(body);
    b.combo = GetU32(body + 4);
    b.count = GetU32(body + 8);
    // Checked before use: a count can claim up to 4 G entries.
    if (b.count > (size - 12) / 12)
        return std::nullopt;
    for (std::uint32_t i = 0; i < b.count; ++i) {
        std::uint8_t const* p = body + 12 + 12 * i;
        const std::uint32_t kind = GetU32(p), x = GetU32(p + 4), y = GetU32(p + 8);
        // The compares are unsigned, so a negative number on the wire turns into a huge one and
        // fails too. The special block's kind 8 is also left out. b.count keeps the number sent,
        // so it can exceed cells.size().
        if (kind >= kBoardKinds || x >= kBoardSide || y >= kBoardSide)
            continue;
        b.cells.push_back({static_cast<std::int32_t>(kind), static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)});
    }
    return b;
}

std::optional<SOpponentBoards> ReadOpponentBoards(std::uint8_t const* body, std::size_t size)
{
    // 4 + 512 = 516 bytes at least; longer bodies are accepted and the rest ignored. Only the
    // length is tested here, while the range of the cells is BoardCellsValid's matter.
    if (!body || size < 4 + 2 * 4 * kBoardCells)
        return std::nullopt;
    SOpponentBoards b;
    b.serial = GetU32(body);
    GetCells(body + 4, b.board);
    GetCells(body + 4 + 4 * kBoardCells, b.snapshot);
    return b;
}

std::int32_t BreakStarPoints(std::uint32_t combo, std::uint32_t count)
{
    // Each factor capped first: two 32-bit numbers could overflow 64 bits.
    const std::int64_t points = std::min<std::int64_t>(static_cast<std::int64_t>(combo) + 1, kMaxStarPoints) *
                                std::min<std::int64_t>(count, kMaxStarPoints);
    // The capped factors multiply to at most 10^12, which fits 64 bits; this second cap brings the
    // product into 32. Combo 3 with 5 cells gives 4 * 5 = 20, and combo 999 with 1000 cells just
    // reaches 1000000.
    return static_cast<std::int32_t>(std::min(points, kMaxStarPoints));
}
