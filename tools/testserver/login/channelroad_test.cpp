#include "tools/testserver/login/channelroad.h"

#include <gtest/gtest.h>

namespace ob2test {
namespace {

// The switch's text: a kind, and a grade after a colon; anything else is
// refused rather than read as 0 (a walk would run on a plain channel).
TEST(ChannelRoad, TheTournamentChannelSwitchReadsKindAndGrade)
{
    struct Case {
        const char* text;
        bool ok;
        std::uint16_t kind, grade;
    } const cases[] = {
        {"5:3", true, 5, 3},     {"0:3", true, 0, 3},   {"7", true, 7, 0},
        {"65535:9", true, 65535, 9}, {"65536:1", false, 0, 0}, {"5:", false, 0, 0},
        {":3", false, 0, 0},     {"-1:3", false, 0, 0}, {"5:3x", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        const auto got = ParseTournamentChannel(c.text);
        ASSERT_EQ(got.has_value(), c.ok) << c.text;
        if (got) {
            EXPECT_EQ(got->kind, c.kind) << c.text;
            EXPECT_EQ(got->grade, c.grade) << c.text;
        }
    }
}

}  // namespace
}  // namespace ob2test
