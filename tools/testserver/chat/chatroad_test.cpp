// The lobby chat's server side: the channel echo with the second user's
// line, refused operator commands, malformed bodies, and the channel
// popup's list as Python's struct reads it.
#include "tools/testserver/chat/chatroad.h"

#include "platform/base/utf.h"
#include "platform/testing/capture.h"

#include <gtest/gtest.h>

namespace ob2test {
namespace {

ChatLine Line(std::uint32_t usn, std::u16string text)
{
    ChatLine l;
    l.usn = l.csn = usn;
    l.nickname = u"박감독";
    l.text = std::move(text);
    return l;
}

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

Bytes Fields(const Answer& a)
{
    // The payload's first two bytes are the message id.
    return Bytes(a.message.payload.begin() + 2, a.message.payload.end());
}

TEST(chatroad_Road, AChannelLineComesBackWithTheSecondUsersLine)
{
    const Responder road = WithChatRoad(nullptr, {46099});
    std::vector<std::string> logs;
    const std::vector<Answer> out = Ask(road, 41, WriteChatLine(Line(1001, u"a & <b>")), &logs);
    ASSERT_EQ(out.size(), 2u);
    ChatLine echo, second;
    ASSERT_TRUE(ReadChatLine(Fields(out[0]), 0, echo));
    ASSERT_TRUE(ReadChatLine(Fields(out[1]), 0, second));
    EXPECT_EQ(out[0].message.payload[0], 34);
    EXPECT_EQ(echo.text, u"a & <b>");
    EXPECT_EQ(second.usn, kChatSecondUser);
    EXPECT_EQ(second.nickname, kChatSecondName);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("channel line \"a & <b>\""), std::string::npos);
    // A body cut anywhere, or one with bytes after the record, is malformed.
    Bytes body = WriteChatLine(Line(1001, u"hi"));
    for (std::size_t cut : {std::size_t {1}, std::size_t {5}, body.size() - 1}) {
        logs.clear();
        EXPECT_TRUE(Ask(road, 41, Bytes(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(cut)), &logs).empty());
        EXPECT_EQ(logs, (std::vector<std::string> {"[chat] message 41: malformed"})) << cut;
    }
    body.push_back(0);
    EXPECT_TRUE(Ask(road, 41, body).empty());
}

TEST(chatroad_Road, OperatorCommandsOnlyFromOperators)
{
    const Responder road = WithChatRoad(nullptr, {46099});
    std::vector<std::string> logs;
    EXPECT_TRUE(Ask(road, 42, WriteChatLine(Line(1001, u"notice")), &logs).empty());
    EXPECT_EQ(logs.back(), "[chat] message 42: refused: user 1001 is not an operator");
    EXPECT_EQ(Ask(road, 42, WriteChatLine(Line(46099, u"notice"))).size(), 1u);
    Writer blessing;
    blessing.U32(1001).U32(1001).U8(2).U8(1).Str(u"kim").U32(5);
    Ask(road, 155, blessing.bytes(), &logs);
    EXPECT_EQ(logs.back(), "[chat] message 155: refused: user 1001 is not an operator");
    Writer fellowship;
    fellowship.U32(46100).U8(13).Raw(WriteChatLine(Line(1001, u"go")));
    Ask(road, 156, fellowship.bytes(), &logs);
    EXPECT_EQ(logs.back(), "[chat] message 156: fellowship 46100 line \"go\"");
    // The first friend line brings a club member's line (37), once.
    const std::vector<Answer> club = Ask(road, 37, WriteChatLine(Line(1001, u"friends")), &logs);
    ASSERT_GE(logs.size(), 2u);
    EXPECT_EQ(logs[logs.size() - 2], "[chat] message 37: friend line \"friends\"");
    EXPECT_EQ(logs.back(), "[chat] message 37: a club line of 김부장 pushed (37)");
    ASSERT_EQ(club.size(), 1u);
    ChatLine pushed;
    ASSERT_TRUE(ReadChatLine(Fields(club[0]), 0, pushed));
    EXPECT_EQ(pushed.usn, kChatClubMember);
    EXPECT_EQ(pushed.text, kChatClubLine);
    EXPECT_TRUE(Ask(road, 37, WriteChatLine(Line(1001, u"again"))).empty());
}

// The list the popup gets, decoded by Python's struct apart from both
// sides' readers and writers.
TEST(chatroad_Road, TheChannelListDecodesWithPythonStruct)
{
    const std::vector<Answer> out = Ask(WithChannelList(nullptr), 24, {});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_TRUE(Ask(WithChannelList(nullptr), 24, {1}).empty()) << "24 has no fields";
    const Bytes body = Fields(out[0]);
    std::string hex;
    for (std::uint8_t b : body) {
        static const char digits[] = "0123456789abcdef";
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    int status = -1;
    const std::string text = CommandOutput(
        "python3 -c \"import struct,sys\n"
        "b=bytes.fromhex(sys.argv[1]); n=struct.unpack_from('<I',b,0)[0]; i=4; rows=[]\n"
        "for k in range(n):\n"
        " cid,kind,cat=struct.unpack_from('<IBB',b,i); i+=6; c=struct.unpack_from('<H',b,i)[0]\n"
        " name=b[i+2:i+2+2*c].decode('utf-16-le'); i+=2+2*c\n"
        " load,flags,users,region=struct.unpack_from('<BHII',b,i); i+=11+188\n"
        " rows.append((cid,cat,name,load,users))\n"
        "assert i==len(b)\n"
        "print(n, rows[0], rows[2], rows[12])\" " + hex,
        &status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(text, "13 (46201, 0, '자유 1', 0, 120) (46203, 0, '자유 3', 2, 1900) (46213, 6, '이벤트 1', 1, 900)\n");
}

} // namespace
} // namespace ob2test
