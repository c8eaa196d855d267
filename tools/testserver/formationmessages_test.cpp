// The test server's answers to the formation screen's team edits.
#include "tools/testserver/formationmessages.h"

#include <gtest/gtest.h>

namespace ob2test {
namespace {

Bytes U32(std::uint32_t v) { return {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)}; }
Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (Bytes const& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(FormationMessages, TakersComeBackAsSentAfterTheReplysUser)
{
    // Game kind, apply, sub-code 4; captain, left, right, free kick,
    // penalty; one man-marking pair; the closing 0.
    const Bytes takers = Join({U32(1031), U32(1032), U32(1033), U32(1034), U32(1035)});
    const Bytes pairs = Join({U32(1040), U32(7), U32(0)});
    std::string what;
    auto reply = AnswerFormationEdit(Join({{9, 1, 4}, takers, pairs}), what);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->payload, Join({{64, 0, 4}, U32(0), takers, pairs}));
    EXPECT_EQ(what, "kick takers, captain 1031, penalty 1035");
    // Cut short: in the takers, and before the closing 0.
    EXPECT_FALSE(AnswerFormationEdit(Join({{9, 1, 4}, U32(1031)}), what));
    EXPECT_FALSE(AnswerFormationEdit(Join({{9, 1, 4}, takers, U32(1040), U32(7)}), what));
}

}  // namespace
}  // namespace ob2test
