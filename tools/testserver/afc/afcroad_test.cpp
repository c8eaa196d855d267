// The champions-league road: its requests read field by field (bad bodies
// refused, not answered) and the answers each gets.
#include "tools/testserver/afc/afcroad.h"

#include "tools/testserver/team/attributeroad.h"

#include <gtest/gtest.h>

namespace ob2test {
namespace {

// Drives one road through a table of good and bad bodies, then checks what is left in the squad's
// record and that an unrelated message reaches the wrapped responder. The cases share one squad,
// so the final record shows the effect of the whole table. Answers are recognised by the id in the
// payload's first two bytes, low byte first.
std::uint16_t AnswerId(const Answer& a)
{
    return static_cast<std::uint16_t>(a.message.payload[0] | a.message.payload[1] << 8);
}

TEST(AfcRoad, EachRequestGetsItsAnswerAndMalformedOnesNone)
{
    int passed = 0;
    auto squad = std::make_shared<ServerSquad>();
    // An entry with another key stands beside the offer, to show that only the offer is removed.
    squad->league.freeData.push_back(FreeDataEntry {10011, 1, 0, 0, u"", 0});
    squad->league.freeData.push_back(FreeDataEntry {10007, 1, 0, 0, u"", 0});
    Responder r = WithAfcRoad(
        [&](const InMessage&, const std::function<void(const std::string&)>&) {
            ++passed;
            return std::vector<Answer> {};
        },
        squad);
    std::vector<std::string> lines;
    auto log = [&](const std::string& l) { lines.push_back(l); };
    struct Case {
        std::uint16_t id;
        Bytes fields;
        int answer; // -1: none
        const char* line;
    } const cases[] = {
        {85, {0x65, 0xB2, 0x01, 0x00, 0}, 130, "[afc] message 85: special match of team 111205 declined"},
        {85, {0x65, 0xB2, 0x01, 0x00}, -1, "[afc] message 85: malformed"},
        {161, {5, 0, 0, 0, 4, 0, 0, 0}, 193, "[afc] message 161: season reward, value 5, stage 4"},
        {161, {5, 0, 0, 0, 4, 0, 0}, -1, "[afc] message 161: malformed"},
        {163, {1}, -1, "[afc] message 163: new-season check"},
        {162, {1}, 194, "[afc] message 162: new season"},
        {162, {1, 0}, -1, "[afc] message 162: malformed"},
        {186, {7, 0xA7, 0, 0, 0}, 229, "[afc] message 186: AFC question card for country 167"},
        {186, {6, 0xA7, 0, 0, 0}, -1, "[afc] message 186: malformed"},
    };
    for (const Case& c : cases) {
        lines.clear();
        InMessage m;
        m.id = c.id;
        m.fields = c.fields;
        std::vector<Answer> out = r(m, log);
        // One line for the body and one for the outcome. ASSERT ends the test on a mismatch, so
        // lines[1] below is not read when absent.
        ASSERT_EQ(lines.size(), 2u) << c.line;
        // rfind from position 0 returns 0 only when the line starts with this prefix.
        EXPECT_EQ(lines[0].rfind("[afc] body " + std::to_string(c.id) + ": ", 0), 0u) << lines[0];
        EXPECT_EQ(lines[1], c.line);
        if (c.answer < 0) {
            EXPECT_TRUE(out.empty()) << c.line;
        } else {
            ASSERT_EQ(out.size(), 1u) << c.line;
            EXPECT_EQ(AnswerId(out[0]), c.answer) << c.line;
        }
    }
    EXPECT_EQ(passed, 0) << "the road's own messages stop here";
    // The answered offer is gone from the server's record; the rest stays.
    ASSERT_EQ(squad->league.freeData.size(), 1u);
    EXPECT_EQ(squad->league.freeData[0].key, 10011u);
    // 84 is not among the road's ids, so the wrapped responder's counter goes from 0 to 1.
    InMessage other;
    other.id = 84;
    r(other, log);
    EXPECT_EQ(passed, 1);
}

}  // namespace
}  // namespace ob2test
