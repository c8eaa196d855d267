// The training camp's road: 285 and 288 read only whole, and their answers.
#include "tools/testserver/trainingroad.h"

#include <gtest/gtest.h>

namespace ob2test {
namespace {

TEST(TrainingRoad, StartAndResetReadOnlyWhole)
{
    Writer start;
    start.U8(3).U32(3).U32(2).U32(1015).U32(730000).U32(1016).U32(0).U8(1);
    std::optional<TrainingStart> s = ReadTrainingStart(start.bytes());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->kind, 3);
    EXPECT_EQ(s->region, 3u);
    EXPECT_EQ(s->trainees, (std::vector<std::pair<std::uint32_t, std::uint32_t>> {{1015, 730000}, {1016, 0}}));
    EXPECT_EQ(s->option, 1);
    Writer shortStart, hugeStart, longStart;
    shortStart.U8(3).U32(3).U32(2).U32(1015).U32(730000).U8(1);
    hugeStart.U8(0).U32(3).U32(0xFFFFFFFFu).U8(0);
    longStart.Raw(start.bytes()).U8(0);
    for (const Bytes& b : {shortStart.bytes(), hugeStart.bytes(), longStart.bytes(), Bytes {}})
        EXPECT_FALSE(ReadTrainingStart(b));

    Writer reset;
    reset.U32(3).U8(2).U32(1016).U32(1017);
    auto r = ReadTrainingReset(reset.bytes());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->first, 3u);
    EXPECT_EQ(r->second, (std::vector<std::uint32_t> {1016, 1017}));
    Writer shortReset;
    shortReset.U32(3).U8(2).U32(1016);
    EXPECT_FALSE(ReadTrainingReset(shortReset.bytes()));
}

TEST(TrainingRoad, AnswersWithTheCouponsUsed)
{
    Responder road = WithTrainingRoad(nullptr);
    std::vector<std::string> lines;
    auto log = [&](const std::string& s) { lines.push_back(s); };
    Writer start;
    start.U8(3).U32(3).U32(1).U32(1015).U32(730000).U8(0);
    InMessage m;
    m.id = 285;
    m.fields = start.bytes();
    std::vector<Answer> a = road(m, log);
    ASSERT_EQ(a.size(), 1u);
    Writer want;
    want.U16(339).U8(0).U32(3).U32(1).U32(kTrainingCouponSaving).U32(1);
    EXPECT_EQ(a[0].message.payload, want.bytes());
    m.fields.pop_back();
    EXPECT_TRUE(road(m, log).empty());
    EXPECT_EQ(lines.back(), "[training] message 285: malformed");
}

}  // namespace
}  // namespace ob2test
