// Formation board coordinates and the proximity test over a small store.
#include "client/data/managers/formationboard.h"

#include "client/data/managers/leaguecontext.h"
#include "client/data/static/staticdata_test.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

void AddFormation(COBPermanentData& d, int id, std::initializer_list<std::int16_t> codes)
{
    OBFormation& f = d.m_formations.GetOrAdd(id);
    int i = 0;
    for (std::int16_t& c : f.positions)
        c = 38;
    for (std::int16_t c : codes)
        f.positions[i++] = c;
}

struct Board {
    TestWorld w;
    std::unique_ptr<COBPermanentData> d = w.Make();
    Board()
    {
        AddFormation(*d, 1, {0, 9, 13, 15, 16, 17, 19, 26, 28, 31});
        AddFormation(*d, 2, {0, 1, 14, 20, 18, 27});
        AddFormation(*d, 3, {0, 14, 20});
        AddFormation(*d, 5, {0, 14, 16, 19});
    }
};

OBMMPlayer Member(std::uint32_t id, std::uint16_t code)
{
    OBMMPlayer p;
    p.playerId = id;
    p.positions[0] = code;
    return p;
}

} // namespace

TEST(board_Rows, RowSideAndLine)
{
    const struct {
        int code, row, side, y;
    } cases[] = {
        {0, -1, 0, 34},   {1, 0, 0, 101},  {2, 0, 2, 168},  {3, 0, 1, 168},  {8, 0, 2, 168},
        {9, 1, 1, 235},   {10, 1, 0, 235}, {13, 1, 1, 235}, {14, 2, 2, 302}, {20, 2, 2, 302},
        {21, 3, 1, 369},  {25, 3, 1, 369}, {26, 4, 1, 436}, {27, 4, 0, 436}, {28, 4, 1, 436},
        {29, 5, 1, 503},  {30, 5, 0, 503}, {31, 5, 1, 503}, {32, -1, 0, -1}, {37, -1, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(GetBoardRow(c.code), c.row);
        EXPECT_EQ(GetBoardSide(c.code), c.side);
        EXPECT_EQ(GetBoardY(c.code), c.y);
    }
}

TEST(board_Columns, SpreadByRowSideAndCount)
{
    Board b;
    const struct {
        const char* what;
        int formation, code, x;
    } cases[] = {
        // Two side-1 players of row 1: 151 and 211 spread by 3.0.
        {"row spread 151", 1, 9, 271},
        {"row spread 211", 1, 13, 91},
        // Four in row 2 at 91, 151, 211, 271: 1.2 for side class 1, and
        // the single-precision product cuts 181 - 108.0000076 to 72.
        {"four, side 1 left", 1, 15, 289},
        {"four, side 0 (mirrored)", 1, 16, 211},
        {"four, side 0 (mirrored)", 1, 17, 151},
        {"four, side 1 right", 1, 19, 72},
        {"row 4, two of side 1", 1, 26, 259},
        {"row 4, two of side 1", 1, 28, 103},
        {"one in the row", 1, 31, 181},
        {"three in row 2, side 2", 2, 14, 271},
        {"three in row 2, side 2 in the middle", 2, 20, 181},
        {"three in row 2, side 0", 2, 18, 121},
        {"one in row 4", 2, 27, 181},
        {"two of side 2 in row 2", 3, 14, 286},
        {"two of side 2 in row 2", 3, 20, 76},
        {"keeper", 1, 0, 181},
        {"sweeper", 1, 1, 181},
        {"code not in the formation", 1, 10, -1},
        {"no row of its own", 2, 25, -1},
        {"off the field", 1, 32, -1},
        {"formation 0", 0, 9, -1},
        {"unknown formation", 4, 9, -1},
        {"formation above the count", 5, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SCOPED_TRACE(c.code);
        EXPECT_EQ(GetBoardX(c.formation, c.code, b.d.get()), c.x);
    }
}

TEST(board_Crowded, ModesAndNeighbours)
{
    Board b;
    COBLeagueContext ctx;
    ctx.m_tactics[0].formationId = 1;
    ctx.m_squad.AddTail(Member(1, 9));   // 235, 271
    ctx.m_squad.AddTail(Member(2, 13));  // 235, 91
    ctx.m_squad.AddTail(Member(3, 0));   // the keeper at 34, 181
    ctx.m_squad.AddTail(Member(4, 32));  // a substitute
    const COBPermanentData* d = b.d.get();

    EXPECT_TRUE(IsPlayerCrowded(&ctx, 1, 0, 2, 181, 0, 0, d));
    EXPECT_FALSE(IsPlayerCrowded(&ctx, 1, 0, 2, 180, 0, 0, d)); // exactly at the distance
    EXPECT_TRUE(IsPlayerCrowded(&ctx, 1, 0, 2, 11, 0, -170, d));
    EXPECT_FALSE(IsPlayerCrowded(&ctx, 1, 0, 2, 10, 0, -170, d));

    // Straight above (mode 0) or below (mode 1) within 20 across.
    EXPECT_TRUE(IsPlayerCrowded(&ctx, 1, 0, 0, 11, 10, -180, d));
    EXPECT_FALSE(IsPlayerCrowded(&ctx, 1, 0, 1, 11, 10, -180, d));
    EXPECT_TRUE(IsPlayerCrowded(&ctx, 1, 0, 1, 11, -10, -180, d));
    EXPECT_FALSE(IsPlayerCrowded(&ctx, 1, 0, 0, 11, -10, -180, d));
    EXPECT_FALSE(IsPlayerCrowded(&ctx, 1, 0, 0, 11, 10, -160, d)); // 20 across is not close
    EXPECT_TRUE(IsPlayerCrowded(&ctx, 1, 0, 0, 11, 10, -161, d));
    EXPECT_FALSE(IsPlayerCrowded(&ctx, 1, 0, 3, 1000, 0, 0, d)); // no such mode

    // The keeper and the substitute are no neighbours.
    EXPECT_FALSE(IsPlayerCrowded(&ctx, 1, 0, 2, 5, 34 - 235, 181 - 271, d));

    // The tactic block's offsets move the neighbour too.
    ctx.m_tactics[0].slots[2].a = 10;
    EXPECT_TRUE(IsPlayerCrowded(&ctx, 1, 0, 2, 1, 10, -180, d));
    EXPECT_FALSE(IsPlayerCrowded(&ctx, 1, 0, 2, 1, 0, -180, d));

    EXPECT_TRUE(IsPlayerCrowded(&ctx, 1, 4, 2, 1, 0, 0, d));
    EXPECT_TRUE(IsPlayerCrowded(&ctx, 1, -1, 2, 1, 0, 0, d));
    EXPECT_TRUE(IsPlayerCrowded(nullptr, 1, 0, 2, 1, 0, 0, d));
    EXPECT_FALSE(IsPlayerCrowded(&ctx, 99, 0, 2, 1000, 0, 0, d));
}
