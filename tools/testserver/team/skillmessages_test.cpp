// The test server's answers to the skill slots' requests.
#include "tools/testserver/team/skillmessages.h"

#include "tools/testserver/login/loginroad.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ob2test {
namespace {

// Low byte first, the order in which the answers write their numbers.
Bytes U32(std::uint32_t v) { return {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)}; }
Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (Bytes const& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
// The item clock the answers start with: 2026-12-17 (weekday 4), 12:00.
Bytes Clock() { return {0xEA, 0x07, 12, 0, 4, 0, 17, 0, 12, 0, 0, 0, 0, 0, 0, 0}; }
// A whole pool update as sent: message id 89 in two bytes, the clock, kind 21, the code twice,
// then the slot and a zero as two u16. Code 0 stands for an emptied slot.
Bytes Pool(std::uint32_t code, std::uint8_t slot) { return Join({{89, 0}, Clock(), {21}, U32(code), U32(code), {slot, 0, 0, 0}}); }
// Unlike the pool update, the result has the code once and ends in two single bytes, the slot and
// 1 or 0 for done or refused.
Bytes Result(std::uint8_t kind, std::uint32_t code, std::uint8_t slot, std::uint8_t ok)
{
    return Join({{89, 0}, Clock(), {kind}, U32(code), {slot, ok}});
}

// The state the cases build on: 460110 is held and sits in slot 1, 460120 is known but its count
// is 0, and one slot-addition item opens slot 2 while 3 and 4 stay locked.
SkillSlots Start()
{
    SkillSlots s;
    s.clock = {2026, 12, 4, 17, 12, 0, 0, 0};
    s.held = {{460110, 7}, {460120, 0}, {kSkillSlotItem, 1}};
    s.equipped = {{1, 460110}};
    return s;
}

// Compares complete payloads in order, so a pool update sent after the result, or an extra one,
// fails as surely as a wrong byte.
TEST(SkillMessages, EachRequestIsAnsweredByThePoolsUpdateAndItsResult)
{
    // `after` is the whole slot map once the request is answered; for a refusal it must equal the
    // starting map.
    struct Case {
        const char* name;
        Bytes request;
        std::vector<Bytes> answers;
        std::map<std::uint16_t, std::uint32_t> after;
        std::string what;
    } const cases[] = {
        {"moved from slot 1 to the open slot 2", Join({{19}, U32(460110), {2}}),
         {Pool(0, 1), Pool(460110, 2), Result(19, 460110, 2, 1)}, {{2, 460110}}, "skill 460110 equipped in slot 2"},
        {"into its own slot again", Join({{19}, U32(460110), {1}}), {Pool(460110, 1), Result(19, 460110, 1, 1)},
         {{1, 460110}}, "skill 460110 equipped in slot 1"},
        // One slot-addition item opens slots 1 and 2 only.
        {"a locked slot", Join({{19}, U32(460110), {3}}), {Result(19, 460110, 3, 0)}, {{1, 460110}},
         "skill 460110 refused: locked slot 3"},
        {"a skill used up", Join({{19}, U32(460120), {2}}), {Result(19, 460120, 2, 0)}, {{1, 460110}},
         "skill 460120 refused: not held, slot 2"},
        {"the slot-addition item itself", Join({{19}, U32(kSkillSlotItem), {2}}), {Result(19, kSkillSlotItem, 2, 0)},
         {{1, 460110}}, "skill 460100 refused: not held, slot 2"},
        {"taken out", Join({{20}, U32(460110), {1}}), {Pool(0, 1), Result(20, 460110, 1, 1)}, {},
         "skill 460110 taken out of slot 1"},
        {"taken out of a slot it is not in", Join({{20}, U32(460110), {2}}), {Result(20, 460110, 2, 0)},
         {{1, 460110}}, "skill 460110 is not in slot 2"},
    };
    for (Case const& c : cases) {
        // A fresh state for each case, since a move or a removal would otherwise change what the
        // next case starts from.
        SkillSlots s = Start();
        std::string what;
        auto answers = AnswerSkillRequest(c.request, s, what);
        // Refusals must come back as answers as well; nullopt would mean the request was not
        // recognised.
        ASSERT_TRUE(answers) << c.name;
        std::vector<Bytes> payloads;
        for (OutMessage const& m : *answers) payloads.push_back(m.payload);
        EXPECT_EQ(payloads, c.answers) << c.name;
        EXPECT_EQ(s.equipped, c.after) << c.name;
        EXPECT_EQ(what, c.what) << c.name;
    }
}

// Checks both what is passed on and what is kept, then that the slots last from one request to the
// next.
TEST(SkillMessages, OtherItemRequestsGoOnToTheRoadsBehind)
{
    int behind = 0;
    Responder respond = WithSkillMessages(
        [&](InMessage const&, std::function<void(std::string const&)> const&) {
            // The inner responder returns nothing, so an empty result alone would not show that it
            // was asked; the counter does.
            ++behind;
            return std::vector<Answer> {};
        },
        Start());
    std::vector<std::string> lines;
    auto log = [&](std::string const& l) { lines.push_back(l); };
    InMessage m;
    m.id = 89;
    // An accessory worn (89/5), the lobby's 89 {1}, a skill request cut short.
    for (Bytes fields : {Join({{5}, U32(310200), U32(1030), U32(9001)}), Bytes {1}, Join({{19}, U32(460110)})}) {
        m.fields = fields;
        EXPECT_TRUE(respond(m, log).empty());
    }
    // All three went past: one by its kind, the lobby's by its length and kind, and the last
    // because its slot byte is missing, five bytes instead of six.
    EXPECT_EQ(behind, 3);
    m.fields = Join({{19}, U32(460110), {2}});
    // Three answers: slot 1 emptied, slot 2 filled, and the result. The counter is read before
    // this request, which the skill responder answers itself.
    EXPECT_EQ(respond(m, log).size(), 3u);
    // One line only, so the requests passed on wrote nothing to the log.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "[skill] message 89/19: skill 460110 equipped in slot 2");
    // The server remembers: taking it out of slot 2 now succeeds.
    m.fields = Join({{20}, U32(460110), {2}});
    auto out = respond(m, log);
    ASSERT_EQ(out.size(), 2u);
    // A result of 1 is possible only if the earlier move to slot 2 was kept; the starting state
    // has the skill in slot 1.
    EXPECT_EQ(out[1].message.payload, Result(20, 460110, 2, 1));
}

TEST(SkillMessages, TheSampleAccountStartsWithItsSkillsAndTheirItems)
{
    std::string error;
    const char* top = std::getenv("OB2_SOURCE_DIR");
    // The sample account is found through this variable, so the test stops here when it is not
    // set.
    ASSERT_NE(top, nullptr);
    auto account = LoadAccount(std::string(top) + "/data/sample/server/account.xml", error);
    ASSERT_TRUE(account) << error;
    SkillSlots s = AccountSkillSlots(*account);
    EXPECT_EQ(s.equipped, (std::map<std::uint16_t, std::uint32_t> {{1, 460110}}));
    EXPECT_EQ(s.held[460110], 7);
    EXPECT_EQ(s.held[kSkillSlotItem], 1);
    EXPECT_EQ(s.clock, account->serverTime);
    // The login reply's item section ends with the skill list: its count,
    // then code, slot and two spare bytes each.
    Writer w;
    PutUserItemSection(w, {}, {}, {}, account->skills);
    Bytes const& b = w.bytes();
    // With the other lists empty, 16 bytes stand ahead of the skill list, then come a two-byte
    // count and eight bytes for the one skill: 26 in all.
    ASSERT_EQ(b.size(), 2u * 8 + 2 + 8);
    // The last ten bytes are the skill list alone: count 1, the code, slot 1 and the spare bytes.
    EXPECT_EQ(Bytes(b.end() - 10, b.end()), Join({{1, 0}, U32(460110), {1, 0, 0, 0}}));
}

}  // namespace
}  // namespace ob2test
