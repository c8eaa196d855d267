// The instant messenger's server side: the partner's invitation after a
// friend line, the join's answers carrying the client's own identity from
// its channel line, echoed lines with the partner's answer, malformed
// bodies refused.
#include "tools/testserver/chat/messengerroad.h"

#include "tools/testserver/chat/chatroad.h"
#include "tools/testserver/core/fieldreader.h"

#include <gtest/gtest.h>

namespace ob2test {
namespace {

// Sends one message through the responder and returns its answers. State kept by the responder
// carries over from call to call, so the tests below depend on the order of their Ask calls. With
// logs null the log lines are dropped.
std::vector<Answer> Ask(Responder const& r, std::uint16_t id, Bytes fields, std::vector<std::string>* logs = nullptr)
{
    InMessage m;
    m.id = id;
    m.fields = std::move(fields);
    return r(m, [logs](const std::string& s) {
        if (logs)
            logs->push_back(s);
    });
}

// The payload starts with the two-byte message id, so the fields begin at offset 2. Both helpers
// need a payload of at least two bytes.
Bytes Fields(const Answer& a) { return Bytes(a.message.payload.begin() + 2, a.message.payload.end()); }
std::uint16_t Id(const Answer& a) { return static_cast<std::uint16_t>(a.message.payload[0] | a.message.payload[1] << 8); }

TEST(messengerroad_Road, AFriendLineBringsAnInvitationAndTheJoinItsMembersAndALine)
{
    const Responder road = WithMessengerRoad(nullptr);
    ChatLine mine;
    mine.usn = 1001;
    mine.csn = 2002;
    mine.nickname = u"박감독";
    mine.text = u"hello";
    // The channel line has to come before the join: the member set checked below takes the
    // client's serial numbers and nickname from it.
    Ask(road, 41, WriteChatLine(mine));
    // Another friend line brings nothing.
    EXPECT_TRUE(Ask(road, 37, WriteChatLine(mine)).empty());
    // The added " now" shows that a line needs to begin with kTalkRequest, not to equal it.
    mine.text = std::u16string(kTalkRequest) + u" now";
    std::vector<Answer> out = Ask(road, 37, WriteChatLine(mine));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(Id(out[0]), 29);
    Bytes invite = Fields(out[0]);
    Reader ri(invite);
    std::uint32_t conversation = 0, usn = 0, csn = 0;
    std::u16string name;
    ASSERT_TRUE(ri.U32(conversation) && ri.U32(usn) && ri.Str(name) && ri.U32(csn) && ri.AtEnd());
    EXPECT_EQ(conversation, kFirstConversation);
    EXPECT_EQ(usn, kChatSecondUser);
    EXPECT_EQ(name, kChatSecondName);

    Writer join;
    join.U32(conversation);
    out = Ask(road, 28, join.bytes());
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(Id(out[0]), 28);
    // The id is sent low byte first: 0xD6D9 is 55001, which is kFirstConversation. The last byte
    // is the result.
    EXPECT_EQ(Fields(out[0]), (Bytes {0xD9, 0xD6, 0, 0, 1}));
    EXPECT_EQ(Id(out[1]), 30);
    Bytes set = Fields(out[1]);
    Reader rs(set);
    std::uint32_t id = 0, serial = 0, count = 0, a = 0, b = 0;
    std::u16string nick;
    ASSERT_TRUE(rs.U32(id) && rs.U32(serial) && rs.U32(count));
    EXPECT_EQ(count, 2u);
    ASSERT_TRUE(rs.U32(a) && rs.U32(b) && rs.Str(nick));
    // The client comes first in the set. His two numbers differ (1001 and 2002), so swapping them
    // in the answer would fail here.
    EXPECT_EQ(a, 1001u);
    EXPECT_EQ(b, 2002u);
    EXPECT_EQ(nick, u"박감독");
    EXPECT_EQ(Id(out[2]), 31);
}

TEST(messengerroad_Road, ALineComesBackWithTheAnswerAndAShortOneIsRefused)
{
    const Responder road = WithMessengerRoad(nullptr);
    ChatLine mine;
    mine.usn = mine.csn = 1001;
    mine.nickname = u"박감독";
    Ask(road, 41, WriteChatLine(mine));
    Writer line;
    // Conversation, a zero, the member count, one pair of numbers per member, then the name and
    // the text.
    line.U32(kFirstConversation).U32(0).U32(1).U32(1001).U32(1001).Str(u"박감독").Str(u"안녕");
    std::vector<std::string> logs;
    std::vector<Answer> out = Ask(road, 26, line.bytes(), &logs);
    ASSERT_EQ(out.size(), 2u);
    Bytes echo = Fields(out[0]);
    Reader r(echo);
    std::uint32_t id = 0, sender = 0;
    std::u16string text;
    ASSERT_TRUE(r.U32(id) && r.U32(sender) && r.Str(text) && r.AtEnd());
    EXPECT_EQ(sender, 1001u);
    EXPECT_EQ(text, u"안녕");
    Bytes answer = Fields(out[1]);
    Reader r2(answer);
    ASSERT_TRUE(r2.U32(id) && r2.U32(sender) && r2.Str(text));
    EXPECT_EQ(sender, kChatSecondUser);
    EXPECT_EQ(text, kPartnerAnswer);
    // A member count past the body, and a join without its id.
    Writer bad;
    // The count claims three members but one pair follows, so the text's bytes cannot fill the
    // list.
    bad.U32(kFirstConversation).U32(0).U32(3).U32(1001).U32(1001).Str(u"x");
    EXPECT_TRUE(Ask(road, 26, bad.bytes(), &logs).empty());
    EXPECT_TRUE(Ask(road, 28, Bytes {1, 2}, &logs).empty());
    // The log list is shared with the well-formed line above, so exactly two matches also prove
    // that line was not reported.
    EXPECT_EQ(std::count_if(logs.begin(), logs.end(), [](std::string const& s) {
                  return s.find("malformed") != std::string::npos;
              }),
              2);
}

} // namespace
} // namespace ob2test
