// The reward road's PC-room grant against the body Python's struct writes.
#include "tools/testserver/lobby/rewardroad.h"

#include <gtest/gtest.h>

namespace ob2test {
namespace {

// struct.pack('<HIII', 333, 10, 10, 0).hex() == '4d010a0000000a00000000000000'
TEST(RewardRoad, PlayTimeGrantAsPythonsStructWritesIt)
{
    const Bytes golden = {0x4d, 0x01, 0x0a, 0, 0, 0, 0x0a, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(MakePlayTimeGrant(10, 10, 0).payload, golden);
    // struct.pack('<HIII', 333, 0, 75, 59).hex() == '4d01000000004b0000003b000000'
    const Bytes none = {0x4d, 0x01, 0, 0, 0, 0, 0x4b, 0, 0, 0, 0x3b, 0, 0, 0};
    EXPECT_EQ(MakePlayTimeGrant(0, 75, 59).payload, none);
}

// The pushes in cue order after the second lobby entry, against the
// bodies Python's struct writes:
//   struct.pack('<HII', 108, 0, 100000).hex() == '6c0000000000a0860100'
//   struct.pack('<HIIIB', 100, 2, 0, 1200, 0).hex() == '64000200000000000000b004000000'
TEST(RewardRoad, TheCuesPushTheLotteryTheBonusAndTheGrant)
{
    Responder road = WithRewardRoad(nullptr);
    auto log = [](const std::string&) {};
    auto send = [&](std::uint16_t id) {
        InMessage m;
        m.id = id;
        m.connection = 1;
        return road(m, log);
    };
    send(296);
    EXPECT_TRUE(send(14).empty()) << "no cue before the second entry";
    send(296);
    send(14);
    send(14);
    const std::vector<Answer> lottery = send(14);
    ASSERT_EQ(lottery.size(), 1u);
    EXPECT_EQ(lottery[0].message.payload, (Bytes {0x6c, 0, 0, 0, 0, 0, 0xa0, 0x86, 0x01, 0}));
    const std::vector<Answer> bonus = send(14);
    ASSERT_EQ(bonus.size(), 1u);
    EXPECT_EQ(bonus[0].message.payload, (Bytes {0x64, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0xb0, 0x04, 0, 0, 0}));
    const std::vector<Answer> grant = send(14);
    ASSERT_EQ(grant.size(), 1u);
    EXPECT_EQ(grant[0].message.payload, MakePlayTimeGrant(10, 10, 0).payload);
    EXPECT_TRUE(send(14).empty()) << "nothing after the fifth cue";
}

}  // namespace
}  // namespace ob2test
