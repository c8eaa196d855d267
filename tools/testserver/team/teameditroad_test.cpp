// The room's further team-edit requests: each answered with the reply the
// client's room reads, and a body that does not read whole left unanswered.
#include "tools/testserver/team/teameditroad.h"
#include "tools/testserver/team/teammgmtroad.h"

#include "tools/testserver/core/fieldreader.h"

#include <gtest/gtest.h>

namespace ob2test {
namespace {

Bytes Fields(OutMessage const& m) { return Bytes(m.payload.begin() + 2, m.payload.end()); }

TEST(teameditroad_TeamEdit, EachSubCodeAnsweredAsTheRoomReadsIt)
{
    struct Case {
        const char* name;
        Bytes request;
        Bytes reply;
    };
    Bytes block17(134, 0);
    block17[0] = static_cast<std::uint8_t>(SampleSetFormation(2));
    const Case cases[] = {
        {"position", Writer().U8(6).U8(0).U8(1).U32(12).U16(36).bytes(),
         Writer().U8(1).U32(0).U32(12).U16(36).bytes()},
        {"condition", Writer().U8(6).U8(0).U8(11).U16(2).U32(11).U8(4).U32(12).U8(1).bytes(),
         Writer().U8(11).U32(5001).U16(2).U32(11).U8(4).U32(12).U8(1).bytes()},
        {"rest", Writer().U8(6).U8(0).U8(14).U16(2).U32(11).U32(12).bytes(),
         Writer().U8(21).U32(5001).U32(2).U32(11).U32(12).bytes()},
        {"bonus", Writer().U8(6).U8(0).U8(15).bytes(), Writer().U8(15).U32(5001).bytes()},
        {"copy", Writer().U8(6).U8(0).U8(17).U8(1).U8(2).bytes(), Writer().U8(17).U8(1).U16(0).Raw(block17).bytes()},
    };
    for (Case const& c : cases) {
        // Through the room's answerer, as the room road calls it.
        auto a = AnswerTeamEdit(c.request, 5001);
        ASSERT_TRUE(a) << c.name;
        EXPECT_EQ(a->payload[0] | a->payload[1] << 8, 64) << c.name;
        EXPECT_EQ(Fields(*a), c.reply) << c.name;
        // One byte short, or one too many: no answer.
        Bytes shortBody(c.request.begin(), c.request.end() - 1);
        if (shortBody.size() > 3)
            EXPECT_FALSE(AnswerRoomTeamEditMore(shortBody, 5001)) << c.name;
        Bytes longBody = c.request;
        longBody.push_back(0);
        EXPECT_FALSE(AnswerRoomTeamEditMore(longBody, 5001)) << c.name;
    }
    EXPECT_FALSE(AnswerRoomTeamEditMore(Writer().U8(6).U8(0).U8(17).U8(4).U8(0).bytes(), 5001));
    EXPECT_FALSE(AnswerRoomTeamEditMore(Writer().U8(6).U8(0).U8(99).bytes(), 5001));
}

}  // namespace
}  // namespace ob2test
