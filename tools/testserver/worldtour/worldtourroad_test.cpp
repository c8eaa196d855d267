// The World Tour road: the status record's offsets, the season window
// around the clock (Python's datetime), 230's fields as Python's struct
// packs them, and the pushes on their cues.
#include "tools/testserver/worldtour/worldtourroad.h"

#include "platform/testing/tempname.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace ob2test {
namespace {

// Feeds client messages to the World Tour responder and checks the ids of its answers, its log
// lines and the bytes of a few payloads. Ids joins the first two payload bytes, low byte first, so
// a whole reply compares as one vector of message ids. Expected dates and packed fields come from
// short Python scripts, which keeps them independent of the C++ code being checked. The road
// remembers starts and withdrawn searches between messages, so the steps of the cue test depend on
// their order.
std::vector<std::uint16_t> Ids(const std::vector<Answer>& out)
{
    std::vector<std::uint16_t> ids;
    for (const Answer& a : out)
        ids.push_back(static_cast<std::uint16_t>(a.message.payload[0] | a.message.payload[1] << 8));
    return ids;
}

// The body writes its result to `o`, which is already open in binary mode. A non-zero exit code
// gives an empty string, so callers assert on the result before they compare it.
std::string RunPython(const std::string& body)
{
    const std::string script = UniqueTempPath("wtroad", ".py").string(), out = script + ".out";
    // The stream is a temporary that closes at the end of this statement, so the script is
    // complete on disk before python3 starts.
    std::ofstream(script) << "o=open('" << out << "','wb')\n" << body;
    const int rc = std::system(("python3 " + script).c_str());
    std::ifstream in(out, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::remove(script.c_str());
    std::remove(out.c_str());
    return rc == 0 ? bytes : std::string();
}

TEST(WorldTourRoad, StatusAndSeasonWindow)
{
    WorldTourStatusFields f;
    f.state = 3;
    f.preSeasonValue = -2;
    const OutMessage m = MakeWorldTourStatus(f);
    ASSERT_EQ(m.payload.size(), 2u + 168u);
    EXPECT_EQ(m.payload[2 + 164], 3);
    // -2 as a little-endian i32 is FE FF FF FF, so its first byte is 0xFE.
    EXPECT_EQ(m.payload[2 + 96], 0xFE);
    EXPECT_EQ(m.payload[2 + 36], 2) << "grade";

    // The window of a clock of 31 December 2026: Python's datetime gives
    // its start and end.
    const std::string expected = RunPython(
        "from datetime import date, timedelta as T\n"
        "s=date(2026,12,31)-T(days=10); e=s+T(days=27)\n"
        "o.write(('%d %d %d %d %d %d %d %d' % (s.year,s.month,(s.isoweekday()%7),s.day,e.year,e.month,(e.isoweekday()%7),e.day)).encode())\n");
    // Stops here when Python could not run, instead of reporting a wrong date.
    ASSERT_FALSE(expected.empty());
    const OutMessage season = MakeWorldTourSeasonInfo(5, u"시즌 5", {2026, 12, 4, 31, 12, 0, 0, 0});
    // id, u32 5, the name (u16 length 4 and 4 chars), u32 1, then the times.
    const std::size_t at = 2 + 4 + 2 + 8 + 4;
    // Reads the i-th u16 of the two times, eight words each: 0 to 3 are the start's year, month,
    // weekday and day, 8 to 11 the same for the end, and 12 the end's hour. For this clock the
    // window runs from Monday 21 December 2026 to Sunday 17 January 2027, so the expected text is
    // "2026 12 1 21 2027 1 0 17".
    auto word = [&](std::size_t i) { return season.payload[at + 2 * i] | season.payload[at + 2 * i + 1] << 8; };
    const std::string got = std::to_string(word(0)) + " " + std::to_string(word(1)) + " " + std::to_string(word(2)) +
                            " " + std::to_string(word(3)) + " " + std::to_string(word(8)) + " " +
                            std::to_string(word(9)) + " " + std::to_string(word(10)) + " " + std::to_string(word(11));
    EXPECT_EQ(got, expected);
    EXPECT_EQ(word(12), 23) << "the end at 23:59:59";
}

TEST(WorldTourRoad, PreSeasonRequestsAsPythonPacksThem)
{
    const std::string packed = RunPython("import struct\no.write(struct.pack('<II', 8, 2) + struct.pack('<I', 7))\n");
    ASSERT_EQ(packed.size(), 12u);
    // The first eight bytes hold sub-code 8 with level 2, the last four sub-code 7, which has no
    // level.
    const Bytes challenge(packed.begin(), packed.begin() + 8), start(packed.begin() + 8, packed.end());
    auto c = ReadPreSeasonRequest(challenge);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->sub, 8u);
    EXPECT_EQ(c->level, 2u);
    auto s = ReadPreSeasonRequest(start);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->sub, 7u);
    EXPECT_FALSE(ReadPreSeasonRequest(Bytes(packed.begin(), packed.begin() + 4))) << "8 without its level";
    EXPECT_FALSE(ReadPreSeasonRequest(Bytes {}));
}

TEST(WorldTourRoad, AnswersAndCues)
{
    // With no inner road, a message that this road leaves unanswered gives an empty list.
    Responder road = WithWorldTourRoad(nullptr);
    std::vector<std::string> lines;
    auto log = [&](const std::string& s) { lines.push_back(s); };
    auto send = [&](std::uint16_t id, Bytes fields = {}) {
        InMessage m;
        m.id = id;
        m.fields = std::move(fields);
        return Ids(road(m, log));
    };
    EXPECT_EQ(send(218), (std::vector<std::uint16_t> {118, 266}));
    EXPECT_EQ(send(220), (std::vector<std::uint16_t> {269}));
    Writer cancel;
    // The body of the withdrawn kind-8 search that serves as the cue. The same bytes are sent four
    // times below, so only the road's remembered state can change the answer.
    cancel.U8(1).U8(1).U32(8);
    EXPECT_TRUE(send(78, cancel.bytes()).empty()) << "a search before any start is not the cue";
    EXPECT_EQ(send(227), (std::vector<std::uint16_t> {278}));
    EXPECT_EQ(send(78, cancel.bytes()), (std::vector<std::uint16_t> {268, 216}));
    // A new start is needed before the next cue: the search after it brings 118, and repeating
    // that search without another start brings nothing.
    EXPECT_EQ(send(227), (std::vector<std::uint16_t> {278}));
    EXPECT_EQ(send(78, cancel.bytes()), (std::vector<std::uint16_t> {118})) << "the second search's end";
    EXPECT_TRUE(send(78, cancel.bytes()).empty()) << "no further cue";
    EXPECT_EQ(send(227), (std::vector<std::uint16_t> {278})) << "the pre-season's start";
    Writer challenge;
    challenge.U32(8).U32(0);
    EXPECT_EQ(send(230, challenge.bytes()), (std::vector<std::uint16_t> {280, 281}));
    Writer seen;
    seen.U32(4);
    send(228, seen.bytes());
    EXPECT_EQ(lines.back(), "[worldtour] message 228: reward of season 4 seen");
    // The raw fields are logged one line before their reading; 04000000 is the u32 4 with its low
    // byte first.
    EXPECT_EQ(lines[lines.size() - 2], "[worldtour] 228 04000000");
    const std::vector<WorldTourRankRow> group = SampleWorldTourGroup();
    EXPECT_EQ(group.size(), 12u);
}

// A rematch request (217, empty) is refused with 214 {code 0, text}, which
// the result screen shows; a 217 with a body is not one.
TEST(WorldTourRoad, ARematchRequestIsRefusedWithItsText)
{
    Responder road = WithWorldTourRoad(nullptr);
    std::vector<std::string> lines;
    auto log = [&](const std::string& s) { lines.push_back(s); };
    InMessage m;
    m.id = 217;
    const std::vector<Answer> out = road(m, log);
    // An assertion rather than an expectation, because out[0] is read next.
    ASSERT_EQ(Ids(out), (std::vector<std::uint16_t> {214}));
    const Bytes& p = out[0].message.payload;
    // id, u8 code, u16 length, the UTF-16 characters.
    const std::u16string text = kWorldTourRematchRefused;
    ASSERT_EQ(p.size(), 2u + 1u + 2u + 2u * text.size());
    EXPECT_EQ(p[2], 0) << "code 0: the result screen shows the text";
    EXPECT_EQ(p[3] | p[4] << 8, static_cast<int>(text.size()));
    std::u16string got;
    for (std::size_t i = 0; i < text.size(); ++i)
        got.push_back(static_cast<char16_t>(p[5 + 2 * i] | p[6 + 2 * i] << 8));
    EXPECT_EQ(got, text);
    EXPECT_EQ(lines.back(), "[worldtour] message 217: rematch asked; 214 {0} refused");

    // The id stays 217, so the single extra byte alone turns the request into a malformed one,
    // which is logged but not answered.
    m.fields = {1};
    EXPECT_TRUE(road(m, log).empty());
    EXPECT_EQ(lines.back(), "[worldtour] message 217: malformed");
}

// 49 of a ranked user is this road's (the lobby road knows only the sample
// users); the own row and other users go on to the inner road.
TEST(WorldTourRoad, ARankedUsersInformation)
{
    // Counts the messages that reach the inner road, which shows whether this road answered 49
    // itself or passed it on.
    int inner = 0;
    Responder road = WithWorldTourRoad([&](const InMessage&, const std::function<void(const std::string&)>&) {
        ++inner;
        return std::vector<Answer> {};
    });
    std::vector<std::string> lines;
    auto log = [&](const std::string& s) { lines.push_back(s); };
    auto ask = [&](std::uint32_t usn) {
        InMessage m;
        m.id = 49;
        Writer w;
        w.U32(usn).U16(11).U8(1).U32(usn).U8(1);
        m.fields = w.bytes();
        return Ids(road(m, log));
    };
    EXPECT_EQ(ask(60101), (std::vector<std::uint16_t> {41}));
    EXPECT_EQ(inner, 0);
    EXPECT_EQ(lines.back(), "[worldtour] message 49: information of ranked user 60101 sent (41)");
    EXPECT_TRUE(ask(kWorldTourOwnCsn).empty());
    EXPECT_TRUE(ask(2002).empty());
    // Exactly the own row and user 2002 were passed on; the ranked user was not.
    EXPECT_EQ(inner, 2);
}

} // namespace
} // namespace ob2test
