// What the server value 197 asks of a room's leader at team management.
#include "client/screens/team/teameditmsg.h"

#include <gtest/gtest.h>

namespace {

// A table check of RoomRestAsk: rest is asked for 1 and 2, the bonus for 1, 2 and 3, and an absent
// value, 0 or 4 asks neither. The excluded flag clears both, even for 1 and 3; a failure prints an
// absent value as -1.
TEST(teamedit_RoomRest, ValueOneAndTwoRestThreeOnlyAsksTheBonus)
{
    struct Case {
        std::optional<std::int32_t> value;
        bool excluded, rest, bonus;
    };
    const Case cases[] = {
        {std::nullopt, false, false, false}, {0, false, false, false}, {1, false, true, true},
        {2, false, true, true},              {3, false, false, true},  {4, false, false, false},
        {1, true, false, false},             {3, true, false, false},
    };
    for (Case const& c : cases) {
        const SRoomRestAsk a = RoomRestAsk(c.value, c.excluded);
        EXPECT_EQ(a.rest, c.rest) << c.value.value_or(-1) << " " << c.excluded;
        EXPECT_EQ(a.bonus, c.bonus) << c.value.value_or(-1) << " " << c.excluded;
    }
}

} // namespace
