// The reward road's PC-room grant against the body Python's struct writes.
#include "tools/testserver/lobby/rewardroad.h"

#include "platform/base/clocks.h"
#include "tools/testserver/core/handlermessages.h"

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

// The stamp card's today counts from the server's first day by the local
// date: a run that passes midnight stamps the next day, the one the client,
// by its own clock, shows stamped (its hide-for-today button shows only then).
TEST(RewardRoad, TheStampCardsTodayIsTheNextDayPastMidnight)
{
    const SYSTEMTIME first {2027, 1, 5, 1, 23, 57, 0, 0};
    const int firstDay = LocalDayNumber(first);
    const struct {
        SYSTEMTIME now;
        int today;
    } cases[] = {
        {first, 6},
        {{2027, 1, 5, 1, 23, 59, 59, 999}, 6},
        {{2027, 1, 6, 2, 0, 0, 0, 0}, 7},
        {{2027, 1, 0, 3, 0, 1, 0, 0}, 8},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StampCardToday(int(kStampDay), firstDay, c.now), c.today) << c.now.wDay << " " << c.now.wHour;
    // The card sent at login starts `daysAgo` days before the first day, the
    // day the cue's 334/1 counts from.
    SYSTEMTIME today {};
    GetLocalTime(&today);
    const std::array<std::uint16_t, 8> start = StampCardDate(int(kStampDay));
    const SYSTEMTIME startDate {start[0], start[1], start[2], start[3], 0, 0, 0, 0};
    EXPECT_EQ(LocalDayNumber(today) - LocalDayNumber(startDate), StampCardToday(int(kStampDay)));
    // The first cue stamps that day.
    Responder road = WithRewardRoad(nullptr);
    auto send = [&](std::uint16_t id) {
        InMessage m;
        m.id = id;
        m.connection = 1;
        return road(m, [](const std::string&) {});
    };
    send(296);
    send(296);
    const std::vector<Answer> stamp = send(14);
    ASSERT_EQ(stamp.size(), 2u);
    const Bytes& result = stamp[0].message.payload;
    ASSERT_GE(result.size(), 7u);
    EXPECT_EQ(result[2], 1) << "334 sub-code 1";
    EXPECT_EQ(int(result[3] | result[4] << 8), StampCardToday(int(kStampDay)));
}

}  // namespace
}  // namespace ob2test
