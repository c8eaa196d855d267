// The battle board game road: 99 answered with 112 (every third with a bad
// cell), 101 with the mirrored 110, 65 with 70 only after a board game.
#include "tools/testserver/league/battleroad.h"

#include <gtest/gtest.h>

namespace ob2test {
namespace {

std::uint16_t IdOf(const Answer& a) { return static_cast<std::uint16_t>(a.message.payload[0] | a.message.payload[1] << 8); }
std::uint32_t U32(const Bytes& b, std::size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

InMessage Msg(std::uint16_t id, Bytes fields)
{
    InMessage m;
    m.id = id;
    m.fields = std::move(fields);
    return m;
}

TEST(BattleRoad, RefillsBreaksAndTheEnd)
{
    int passed = 0;
    Responder inner = [&](const InMessage&, const std::function<void(const std::string&)>&) {
        ++passed;
        return std::vector<Answer> {};
    };
    auto state = std::make_shared<BattleRoadState>();
    Responder road = WithBattleRoad(inner, state);
    std::vector<std::string> logs;
    auto log = [&](const std::string& s) { logs.push_back(s); };
    // 65 before any board game belongs to the room.
    EXPECT_TRUE(road(Msg(65, Bytes(40, 1)), log).empty());
    EXPECT_EQ(passed, 1);
    Bytes refill(512, 0);
    for (int i = 0; i < 64; ++i) refill[4 * i] = static_cast<std::uint8_t>(i % 8);
    for (int n = 1; n <= 3; ++n) {
        auto a = road(Msg(99, refill), log);
        ASSERT_EQ(a.size(), 1u);
        EXPECT_EQ(IdOf(a[0]), 112);
        const Bytes& p = a[0].message.payload;
        ASSERT_EQ(p.size(), 2u + 4 + 512);
        // Cell (0, 1) holds the user's (0, 0).
        EXPECT_EQ(U32(p, 6 + 4 * 1), 0u);
        EXPECT_EQ(U32(p, 6 + 4 * 27) == 9, n == 3);
    }
    EXPECT_TRUE(road(Msg(99, Bytes(511)), log).empty());
    Writer w;
    w.U32(2).U32(2).U32(0).U32(1).U32(7).U32(0).U32(2).U32(7);
    auto b = road(Msg(101, w.bytes()), log);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(IdOf(b[0]), 110);
    EXPECT_EQ(U32(b[0].message.payload, 2 + 8), 2u);      // count
    EXPECT_EQ(U32(b[0].message.payload, 2 + 16), 6u);     // x 1 mirrored
    EXPECT_TRUE(road(Msg(101, Bytes {1, 0, 0, 0, 9, 0, 0, 0}), log).empty());  // a count past the body
    auto e = road(Msg(65, Bytes(40, 1)), log);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(IdOf(e[0]), 70);
    EXPECT_EQ(passed, 1);
    EXPECT_EQ(state->refills, 3);
    EXPECT_EQ(state->breaks, 1);
    // Once answered, 65 is the room's again.
    road(Msg(65, Bytes(40, 1)), log);
    EXPECT_EQ(passed, 2);
    // While a battle runs its team edits come back as 64; others pass.
    state->running = true;
    state->user = 1001;
    Writer f;
    f.U8(0).U8(0).U8(3).U32(2).U8(1).U32(77300).U8(4);
    auto echo = road(Msg(68, f.bytes()), log);
    ASSERT_EQ(echo.size(), 1u);
    EXPECT_EQ(IdOf(echo[0]), 64);
    EXPECT_EQ(echo[0].message.payload[2], 3);
    EXPECT_EQ(U32(echo[0].message.payload, 3), 1001u);
    EXPECT_EQ(U32(echo[0].message.payload, 7), 2u);
    Bytes shortFormation = f.bytes();
    shortFormation.pop_back();
    road(Msg(68, shortFormation), log);
    Writer other;
    other.U8(0).U8(0).U8(2).U32(1);
    road(Msg(68, other.bytes()), log);
    EXPECT_EQ(passed, 4);
}

TEST(BattleRoad, SetUpStartAndTheBattleRoom)
{
    int passed = 0;
    Responder inner = [&](const InMessage& m, const std::function<void(const std::string&)>&) {
        ++passed;
        std::vector<Answer> a;
        if (m.id == 52)
            a.push_back({OutMessage::Make(46, Bytes(4, 0))});
        return a;
    };
    auto state = std::make_shared<BattleRoadState>();
    Responder road = WithBattleRoad(inner, state);
    auto log = [](const std::string&) {};
    // No set-up yet: the start has no board to hand out.
    EXPECT_TRUE(road(Msg(100, Bytes(4, 7)), log).empty());
    Writer w;
    w.U32(77001).U32(77100).U32(2);
    for (std::uint32_t id : {77200u, 77201u}) w.U32(id).Raw(Bytes(12, static_cast<std::uint8_t>(id & 0xff)));
    Bytes board(256);
    for (int i = 0; i < 64; ++i) board[4 * i] = static_cast<std::uint8_t>(i % 8);
    w.Raw(board);
    auto setup = road(Msg(74, w.bytes()), log);
    ASSERT_EQ(setup.size(), 1u);
    EXPECT_EQ(IdOf(setup[0]), 69);
    const Bytes& p = setup[0].message.payload;
    // The battle's team is the road's, whatever the client drew: league 16's
    // team 31 with its fourteen players, one starter not playable.
    ASSERT_EQ(p.size(), 2u + 12 + 14 * 16 + 256);
    EXPECT_EQ(U32(p, 2), 16u);
    EXPECT_EQ(U32(p, 2 + 4), 31u);
    EXPECT_EQ(U32(p, 2 + 8), 14u);
    for (std::uint32_t i = 0; i < 14; ++i) {
        const std::size_t at = 2 + 12 + 16 * i;
        EXPECT_EQ(U32(p, at), 1071u + i);
        EXPECT_EQ(p[at + 4 + 1], 2) << "level";
        EXPECT_EQ(p[at + 4 + 2], 38) << "no place yet";
        EXPECT_EQ(p[at + 4 + 4] | p[at + 4 + 5] << 8, static_cast<int>(30 + i)) << "stamina spent";
        EXPECT_EQ(U32(p, at + 4 + 8), 1071u + i == 1081u ? 0u : 1u) << "playable";
    }
    EXPECT_EQ(Bytes(p.end() - 256, p.end()), board);
    // A count past the body, and bytes left over: refused.
    Bytes longer = w.bytes();
    longer[8] = 200;
    EXPECT_TRUE(road(Msg(74, longer), log).empty());
    Bytes extra = w.bytes();
    extra.push_back(0);
    EXPECT_TRUE(road(Msg(74, extra), log).empty());
    auto start = road(Msg(100, Bytes {5, 0, 0, 0}), log);
    ASSERT_EQ(start.size(), 2u);
    EXPECT_EQ(IdOf(start[0]), 109);
    EXPECT_EQ(U32(start[0].message.payload, 2), 5u);
    EXPECT_NE(U32(start[1].message.payload, 2), 5u);
    const Bytes start0(start[0].message.payload.begin() + 6, start[0].message.payload.end());
    EXPECT_EQ(start0, BattleStartBoard());
    EXPECT_EQ(Bytes(start[1].message.payload.begin() + 6, start[1].message.payload.end()), start0);
    // Its known move: (0, 0) and (1, 0) swapped make three of kind 0 in
    // column 1, and no line stands before.
    EXPECT_EQ(U32(start0, 4 * 8), 1u);
    EXPECT_EQ(U32(start0, 4 * 9), 0u);
    EXPECT_EQ(U32(start0, 4 * 10), 0u);
    EXPECT_EQ(U32(start0, 0), 0u);
    // 52 is the room's; only a battle room adds the battle's start.
    EXPECT_EQ(road(Msg(52, Bytes(3)), log).size(), 1u);
    state->battleRooms = true;
    auto made = road(Msg(52, Bytes(3)), log);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(IdOf(made[1]), 68);
    EXPECT_EQ(made[1].message.payload[2], 1);
    EXPECT_EQ(passed, 2);
}

}  // namespace
}  // namespace ob2test
