// The friends' presence road: only a placed friend's own asks are
// answered, each with its one message.
#include "tools/testserver/lobby/friendpresence.h"

#include "tools/testserver/core/wire.h"

#include <gtest/gtest.h>

namespace ob2test {
namespace {

TEST(FriendPresence, APlacedFriendsAsksGetHisFlagAndHisRecord)
{
    const Responder road = WithFriendPresence(nullptr, {{46042, 46142, u"정감독", u"1채널 로비"}}, 0);
    const auto answer = [&](std::uint16_t id, const Bytes& fields) {
        InMessage m;
        m.id = id;
        m.fields = fields;
        std::vector<std::uint16_t> ids;
        for (const Answer& a : road(m, [](const std::string&) {}))
            ids.push_back(static_cast<std::uint16_t>(a.message.payload[0] | a.message.payload[1] << 8));
        return ids;
    };
    const auto key = [](std::uint32_t a, std::uint32_t b) { return Writer().U32(a).U32(b).bytes(); };
    const auto ask = [](std::uint32_t a, std::uint32_t b, std::uint8_t last) {
        return Writer().U32(a).U16(11).U8(0).U32(b).U8(last).bytes();
    };
    using Ids = std::vector<std::uint16_t>;
    EXPECT_EQ(answer(20, key(46042, 46142)), Ids {20});
    EXPECT_EQ(answer(49, ask(46042, 46142, 2)), Ids {41});
    // Another friend, another part 2, the user-information popup's ask (its
    // last byte 1) and a short body get nothing.
    EXPECT_EQ(answer(20, key(46041, 46141)), Ids {});
    EXPECT_EQ(answer(49, ask(46042, 46141, 2)), Ids {});
    EXPECT_EQ(answer(49, ask(46042, 46142, 1)), Ids {});
    EXPECT_EQ(answer(20, Bytes {1, 2, 3}), Ids {});
}

TEST(FriendPresence, TheFlagKeepsTheLocationAndTheRecordCarriesTheKey)
{
    const PresentFriend f {7, 8, u"정감독", u"1채널 로비"};
    EXPECT_EQ(MakeFriendFlag(f).payload, (Writer().U16(20).U8(1).U32(7).U32(8).bytes()));
    const Bytes info = MakeFriendInformation(f, 0).payload;
    ASSERT_GE(info.size(), 10u);
    EXPECT_EQ(Bytes(info.begin(), info.begin() + 10), (Writer().U16(41).U32(7).U32(8).bytes()));
}

}  // namespace
}  // namespace ob2test
