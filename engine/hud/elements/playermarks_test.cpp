// Player marks: the hop table and its ten frames when control changes
// hands, the control states, and the name-tag hotkey's cycle.
#include "engine/hud/elements/playermarks.h"

#include <gtest/gtest.h>

namespace {

TEST(PlayerMarks, TheHopTable)
{
    const std::int32_t expected[11] = {0, 4, 8, 12, 14, 15, 14, 12, 8, 4, 0};
    // The countdown runs 10 down to 1; countdown 10 takes the formula at 10.
    for (int c = 1; c < 10; ++c) EXPECT_EQ(PlayerMarks::HopOffset(c), expected[c]) << c;
    EXPECT_EQ(PlayerMarks::HopOffset(10), 0);
    EXPECT_EQ(PlayerMarks::HopOffset(0), 0);
    EXPECT_EQ(PlayerMarks::HopOffset(11), 0);
    EXPECT_EQ(PlayerMarks::kHopFrames, 10);
}

TEST(PlayerMarks, ControlChangesStartAHop)
{
    PlayerMarks::ControlSlot s;
    PlayerMarks::StepControl(s, 0, 0, 0, 0);
    EXPECT_EQ(s.state, 0);
    EXPECT_EQ(s.countdown, 10) << "the local user takes him";
    s.countdown = 0;
    PlayerMarks::StepControl(s, 0, 0, 0, 0);
    EXPECT_EQ(s.countdown, 0) << "no change, no hop";
    PlayerMarks::StepControl(s, 1, 0, 0, 0);
    EXPECT_EQ(s.state, 1) << "a team-mate user";
    EXPECT_EQ(s.countdown, 10);
    s.countdown = 0;
    PlayerMarks::StepControl(s, 2, 0, 1, 0);
    EXPECT_EQ(s.state, 2) << "a user of the other side";
    EXPECT_EQ(s.countdown, 10);
    PlayerMarks::StepControl(s, -1, 0, 2, 0);
    EXPECT_EQ(s.state, -1);
    EXPECT_EQ(s.previous, -1);
    EXPECT_EQ(s.countdown, 0);
}

TEST(PlayerMarks, TheNameTagHotkeyCycles)
{
    PlayerMarks::SetNameTagMode(4);
    const std::int32_t cycle[] = {3, 2, 1, 0, 4, 3};
    for (std::int32_t m : cycle) {
        PlayerMarks::StepNameTagMode();
        EXPECT_EQ(PlayerMarks::NameTagMode(), m);
    }
    PlayerMarks::SetNameTagMode(4);
}

}  // namespace
