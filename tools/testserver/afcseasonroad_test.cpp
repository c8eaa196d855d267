// The champions-league set-up road: 160 read field by field (a short or
// long body refused, not answered), answered by 192 {1} and the own team
// whose league context holds the season; 84's body logged and passed on.
#include "tools/testserver/afcseasonroad.h"

#include "tools/testserver/attributeroad.h"
#include "tools/testserver/fieldreader.h"

#include <gtest/gtest.h>

namespace ob2test {
namespace {

std::uint16_t AnswerId(const Answer& a)
{
    return static_cast<std::uint16_t>(a.message.payload[0] | a.message.payload[1] << 8);
}

Bytes SetupBody(int training, std::size_t trim = 0)
{
    Writer w;
    w.U32(78001).U32(78100).U16(1);
    for (int i = 0; i < 10; ++i)
        w.U32(i < training ? 78300 + i : 0);
    Bytes b = w.bytes();
    b.resize(b.size() - trim);
    return b;
}

TEST(AfcSeasonRoad, TheSetUpIsAnsweredAndStoredAndMalformedOnesAreNot)
{
    auto squad = std::make_shared<ServerSquad>();
    int passed = 0;
    Responder r = WithAfcSeasonRoad(
        [&](const InMessage&, const std::function<void(const std::string&)>&) {
            ++passed;
            return std::vector<Answer> {};
        },
        squad);
    std::vector<std::string> lines;
    auto log = [&](const std::string& l) { lines.push_back(l); };
    std::vector<Answer> a = r(InMessage {160, SetupBody(3)}, log);
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(AnswerId(a[0]), 192);
    EXPECT_EQ(a[0].message.payload.back(), 1);
    EXPECT_EQ(AnswerId(a[1]), 116);
    EXPECT_EQ(squad->league.afcId, 78001u);
    EXPECT_EQ(squad->league.afcValues[0], 1);
    EXPECT_EQ(squad->league.afcTeams[2], 78302u);
    EXPECT_EQ(squad->league.afcTeams[3], 0u);
    EXPECT_EQ(lines.back(), "[afcseason] message 160: club 78001, league 78100, group 1, 3 training clubs");
    EXPECT_EQ(lines.front().rfind("[afcseason] body 160: b1300100", 0), 0u);
    for (Bytes bad : {SetupBody(0, 1), [] { Bytes b = SetupBody(0); b.push_back(0); return b; }()}) {
        EXPECT_TRUE(r(InMessage {160, bad}, log).empty());
        EXPECT_EQ(lines.back(), "[afcseason] message 160: malformed");
    }
    EXPECT_EQ(passed, 0);
    r(InMessage {84, {1, 0, 0, 0, 1, 0, 2}}, log);
    EXPECT_EQ(passed, 1) << "84 goes on to the lobby road";
    EXPECT_EQ(lines.back(), "[afcseason] body 84: 01000000010002");
}

}  // namespace
}  // namespace ob2test
