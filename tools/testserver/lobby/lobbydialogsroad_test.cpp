// The lobby dialogs' road: its requests read whole or left to the other
// roads, the answers in their order, the friend requests cued once.
#include "tools/testserver/lobby/lobbydialogsroad.h"

#include "tools/testserver/core/wire.h"

#include <string>

#include <gtest/gtest.h>

namespace ob2test {
namespace {

// The payload opens with its message id, low byte first: {0x6A, 0} reads as 106.
std::uint16_t IdOf(const Answer& a) { return static_cast<std::uint16_t>(a.message.payload[0] | a.message.payload[1] << 8); }
// What follows the two id bytes. Like IdOf it needs a payload of at least two bytes.
Bytes BodyOf(const Answer& a) { return Bytes(a.message.payload.begin() + 2, a.message.payload.end()); }

class LobbyDialogsRoadTest : public ::testing::Test {
protected:
    LobbyDialogsRoadTest()
    {
        // The inner responder only notes the id and answers nothing, so whatever Send returns was
        // made by the dialogs' road itself.
        road = WithLobbyDialogsRoad(
            [this](const InMessage& m, const std::function<void(const std::string&)>&) {
                forwarded.push_back(m.id);
                return std::vector<Answer> {};
            },
            1001, u"박감독");
    }
    // Returns the answers' ids in order. Their bodies stay in `last` only until the next Send,
    // while `forwarded` and `lines` keep growing through the test.
    std::vector<std::uint16_t> Send(std::uint16_t id, Bytes fields)
    {
        InMessage m;
        m.id = id;
        m.fields = std::move(fields);
        last = road(m, [this](const std::string& line) { lines.push_back(line); });
        std::vector<std::uint16_t> ids;
        for (const Answer& a : last)
            ids.push_back(IdOf(a));
        return ids;
    }
    static Bytes Text(std::uint8_t lead, const std::u16string& s)
    {
        Writer w;
        w.U8(lead).Str(s);
        return w.bytes();
    }
    // The road remembers earlier messages, so the order of the sends matters. GoogleTest builds a
    // new fixture for each test, which starts the one-time cues afresh.
    Responder road;
    std::vector<Answer> last;
    std::vector<std::uint16_t> forwarded;
    std::vector<std::string> lines;
};

TEST_F(LobbyDialogsRoadTest, TheIntroductionIsAnsweredAndCuesThreeRequestsOnce)
{
    EXPECT_EQ(Send(152, Text(0, u"안녕")), (std::vector<std::uint16_t> {182, 182, 24, 24, 24}));
    EXPECT_EQ(BodyOf(last[0]), (Bytes {0, 0, 0})) << "kind 0, empty: set";
    Writer kind1;
    kind1.U8(1).U32(1001).Str(u"안녕");
    EXPECT_EQ(BodyOf(last[1]), kind1.bytes());
    // A notice is a u32 0, the sender's id and his name, the layout MakeUserNotice writes.
    Writer first;
    first.U32(0).U32(static_cast<std::uint32_t>(kFriendRequestCues[0].id)).Str(kFriendRequestCues[0].name);
    EXPECT_EQ(BodyOf(last[2]), first.bytes());
    // A second introduction is still answered, but its three friend requests are not cued again.
    EXPECT_EQ(Send(152, Text(0, u"다시")), (std::vector<std::uint16_t> {182, 182}));
    EXPECT_TRUE(forwarded.empty());
}

TEST_F(LobbyDialogsRoadTest, FriendAnswersAndShoutsAreReadWholeOrLeftToTheOtherRoads)
{
    EXPECT_TRUE(Send(22, Text(1, u"친구")).empty());
    EXPECT_EQ(lines.back(), "[dialogs] friend added (22): 친구");
    // A channel user's name is answered with his keys (22 {serial, number}).
    EXPECT_EQ(Send(22, Text(1, u"최감독")), (std::vector<std::uint16_t> {22}));
    // 2003 and 5003 are the serial and user number of this name's row in SampleChannelUsers; a
    // name without a row gets a log line and no answer.
    Writer keys;
    keys.U32(2003).U32(5003);
    EXPECT_EQ(BodyOf(last[0]), keys.bytes());
    EXPECT_EQ(lines.back(), "[dialogs] 최감독 is a channel user: answered (22)");
    Writer decline;
    decline.U32(88002);
    EXPECT_TRUE(Send(23, decline.bytes()).empty());
    EXPECT_EQ(lines.back(), "[dialogs] friend request 88002 declined (23)");
    Writer all;
    all.U32(0xFFFFFFFFu);
    EXPECT_EQ(Send(23, all.bytes()), (std::vector<std::uint16_t> {98})) << "the LP box on cue";
    Writer box;
    // Four words, six more words and a closing byte: 16 + 24 + 1 = 41 bytes.
    box.U32(1500).U32(1).U32(610500).U32(6);
    for (std::uint32_t c : {500u, 1000u, 1500u, 2000u, 3000u, 5000u})
        box.U32(c);
    box.U8(0);
    EXPECT_EQ(BodyOf(last[0]), box.bytes());
    EXPECT_TRUE(Send(23, all.bytes()).empty()) << "one box until its report";
    // The empty 44 is taken here only because the box above is still open; it also closes it.
    EXPECT_EQ(Send(44, {}), (std::vector<std::uint16_t> {106, 150, 174, 171}))
        << "another user's shout follows, then the letter and the two rewards";
    Writer shouted;
    shouted.U8(2).Str(kBroadcastSender).Str(kBroadcastLine);
    EXPECT_EQ(BodyOf(last[0]), shouted.bytes());
    EXPECT_EQ(BodyOf(last[1]), (Bytes {12, 0})) << "the letter, u16";
    EXPECT_EQ(BodyOf(last[2]), (Bytes {3, 0})) << "the level, u16";
    Writer reward;
    // The same fields as MakeRewardPopup(5, 2, kSpecialMatchProduct, 2, 1), whose third word is a
    // fixed 0.
    reward.U8(5).U8(2).U32(kSpecialMatchProduct).U32(2).U32(0).U8(1);
    EXPECT_EQ(BodyOf(last[3]), reward.bytes());
    Writer shout;
    shout.Str(u"골 넣자");
    EXPECT_EQ(Send(143, shout.bytes()), (std::vector<std::uint16_t> {106, 106}));
    EXPECT_EQ(BodyOf(last[0]), (Bytes {1}));
    Writer broadcast;
    broadcast.U8(2).Str(u"박감독").Str(u"골 넣자");
    EXPECT_EQ(BodyOf(last[1]), broadcast.bytes());
    // A refused shout gets the single byte 0 and no broadcast, where the accepted one got 1 and
    // then the line under the manager's name.
    Writer full;
    full.Str(u"방이 가득");
    EXPECT_EQ(Send(143, full.bytes()), (std::vector<std::uint16_t> {106}));
    EXPECT_EQ(BodyOf(last[0]), (Bytes {0}));
    // Checked before the odd layouts below, which do reach the inner responder.
    EXPECT_TRUE(forwarded.empty());
    // Other layouts under the same ids belong to other roads.
    Send(152, Text(1, u"x"));
    Send(22, Text(0, u"x"));
    // Two bytes cannot hold the u32 that a friend request's answer carries.
    Send(23, Bytes {1, 2});
    Send(143, Bytes {5, 0});
    Send(44, {});
    // The ids arrive once each and in the order sent.
    EXPECT_EQ(forwarded, (std::vector<std::uint16_t> {152, 22, 23, 143, 44})) << "44 without a box is another road's";
}

}  // namespace
}  // namespace ob2test
