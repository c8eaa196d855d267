// The league record road: 153 gets 183 with the count; a body is refused.
#include "tools/testserver/league/leaguerecordroad.h"

#include "tools/testserver/core/wire.h"

#include <gtest/gtest.h>

namespace ob2test {
namespace {

// Runs the road by itself, with a null inner responder, on an empty body and then on a body of one
// stray byte, checking the reply's bytes and the log.
TEST(LeagueRecordRoad, TheUserCountIsAnsweredAndABodyRefused)
{
    Responder r = WithLeagueRecordRoad(nullptr, 1234567);
    std::vector<std::string> lines;
    auto log = [&](const std::string& l) { lines.push_back(l); };
    InMessage m;
    m.id = 153;
    std::vector<Answer> out = r(m, log);
    ASSERT_EQ(out.size(), 1u);
    const Bytes& p = out[0].message.payload;
    // Two bytes of message id, low byte first, then the four-byte count.
    ASSERT_EQ(p.size(), 6u);
    EXPECT_EQ(p[0] | p[1] << 8, 183);
    EXPECT_EQ(std::uint32_t(p[2] | p[3] << 8 | p[4] << 16 | std::uint32_t(p[5]) << 24), 1234567u);
    m.fields = {1};
    EXPECT_TRUE(r(m, log).empty());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[1].find("malformed"), std::string::npos);
}

}  // namespace
}  // namespace ob2test
