// The reward road's PC-room grant against the body Python's struct writes.
#include "tools/testserver/rewardroad.h"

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

}  // namespace
}  // namespace ob2test
