// The test server's answers to the formation screen's team edits.
#include "tools/testserver/team/formationmessages.h"
#include "tools/testserver/core/pushmessages.h"

#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ob2test {
namespace {

Bytes U32(std::uint32_t v) { return {std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24)}; }
Bytes U16(std::uint16_t v) { return {std::uint8_t(v), std::uint8_t(v >> 8)}; }
Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (Bytes const& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(FormationMessages, TakersComeBackAsSentAfterTheReplysUser)
{
    // Game kind, apply, sub-code 4; captain, left, right, free kick,
    // penalty; one man-marking pair; the closing 0.
    const Bytes takers = Join({U32(1031), U32(1032), U32(1033), U32(1034), U32(1035)});
    const Bytes pairs = Join({U32(1040), U32(7), U32(0)});
    std::string what;
    FormationSets sets = kSampleFormationSets;
    auto reply = AnswerFormationEdit(Join({{9, 1, 4}, takers, pairs}), what, sets);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->payload, Join({{64, 0, 4}, U32(0), takers, pairs}));
    EXPECT_EQ(what, "kick takers, captain 1031, penalty 1035");
    // Cut short: in the takers, and before the closing 0.
    EXPECT_FALSE(AnswerFormationEdit(Join({{9, 1, 4}, U32(1031)}), what, sets));
    EXPECT_FALSE(AnswerFormationEdit(Join({{9, 1, 4}, takers, U32(1040), U32(7)}), what, sets));
}

// The swap, the formation and the takers name the account's user, whose
// screens find their side by him.
TEST(FormationMessages, TheSwapFormationAndTakersRepliesNameTheUser)
{
    std::string what;
    FormationSets sets = kSampleFormationSets;
    auto swap = AnswerFormationEdit(Join({{2, 1, 2}, U32(78203), U32(78202), {0}, U32(0), U32(0)}), what, sets, 1001);
    ASSERT_TRUE(swap);
    EXPECT_EQ(swap->payload, Join({{64, 0, 2}, U32(1001), U32(78203), U32(78202), {0}}));
    auto formation = AnswerFormationEdit(Join({{2, 1, 3}, U32(2), {0, 0}}), what, sets, 1001);
    ASSERT_TRUE(formation);
    EXPECT_EQ(formation->payload, Join({{64, 0, 3}, U32(1001), U32(2)}));
    auto takers = AnswerFormationEdit(Join({{2, 1, 4}, U32(1), U32(2), U32(3), U32(4), U32(5), U32(0)}), what, sets, 1001);
    ASSERT_TRUE(takers);
    EXPECT_EQ(Bytes(takers->payload.begin() + 3, takers->payload.begin() + 7), U32(1001));
}

// The formation id the 134-byte block at `at` of a reply names.
std::uint32_t BlockFormation(Bytes const& payload, std::size_t at)
{
    return payload[at] | payload[at + 1] << 8 | payload[at + 2] << 16 | std::uint32_t(payload[at + 3]) << 24;
}

TEST(FormationMessages, TheSlotBarsStoreSwapAndDeleteKeepTheSetsFormations)
{
    FormationSets sets = kSampleFormationSets;
    std::string what;
    // Set 0 changes to formation 2, then is stored as spare 1: the reply
    // (64: sub-code, set, no codes, the block) names formation 2.
    ASSERT_TRUE(AnswerFormationEdit(Join({{9, 1, 3}, U32(2), {0, 0}}), what, sets));
    auto stored = AnswerFormationEdit({9, 1, 17, 1, 0}, what, sets);
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->payload.size(), 3u + 1 + 2 + 134);
    EXPECT_EQ(Bytes(stored->payload.begin(), stored->payload.begin() + 6), (Bytes {64, 0, 17, 1, 0, 0}));
    EXPECT_EQ(BlockFormation(stored->payload, 6), 2u);
    EXPECT_EQ(sets, (FormationSets {2, 2, 0, 0}));
    // Formation 1 into set 0 again, then sets 0 and 1 swapped: blocks a
    // and b as they now stand.
    ASSERT_TRUE(AnswerFormationEdit(Join({{9, 1, 3}, U32(1), {0, 0}}), what, sets));
    auto swapped = AnswerFormationEdit({9, 1, 24, 0, 1}, what, sets);
    ASSERT_TRUE(swapped);
    ASSERT_EQ(swapped->payload.size(), 3u + 4 + 2 * 134);
    EXPECT_EQ(BlockFormation(swapped->payload, 7), 2u);
    EXPECT_EQ(BlockFormation(swapped->payload, 7 + 134), 1u);
    // Spare 1 deleted: spare 2 (none) moves up; four blocks follow.
    sets = {1, 2, 3, 0};
    auto deleted = AnswerFormationEdit({9, 1, 25, 1}, what, sets);
    ASSERT_TRUE(deleted);
    ASSERT_EQ(deleted->payload.size(), 3u + 3 + 4 * 134);
    EXPECT_EQ(sets, (FormationSets {1, 3, 0, 0}));
    EXPECT_EQ(BlockFormation(deleted->payload, 6 + 134), 3u);
    // Out of range or with bytes left over: no answer, nothing changed.
    for (Bytes const& bad : {Bytes {9, 1, 17, 4, 0}, Bytes {9, 1, 17, 1, 0, 0}, Bytes {9, 1, 24, 0, 5},
                             Bytes {9, 1, 25, 0}, Bytes {9, 1, 25}})
        EXPECT_FALSE(AnswerFormationEdit(bad, what, sets));
    EXPECT_EQ(sets, (FormationSets {1, 3, 0, 0}));
}

// A player-item record as the answers write it: player, serial, code, 16
// bytes, the expiry (long past for a spent one), 16 bytes, the count.
Bytes ItemRecord(std::uint32_t player, std::uint32_t serial, std::uint32_t code, bool live)
{
    Bytes expiry;
    const std::array<std::uint16_t, 8> time = live ? std::array<std::uint16_t, 8> {2030, 12, 2, 31, 23, 59, 59, 0}
                                                   : std::array<std::uint16_t, 8> {2000, 1, 6, 1, 0, 0, 0, 0};
    for (std::uint16_t v : time) {
        expiry.push_back(static_cast<std::uint8_t>(v & 0xFF));
        expiry.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    return Join({U32(player), U32(serial), U32(code), Bytes(16, 0), expiry, Bytes(16, 0), U32(live ? 1 : 0)});
}

TEST(FormationMessages, AnAccessoryTakenOffComesBackAsTheItemPoolsRecordsAndAnswer)
{
    std::vector<std::string> lines;
    auto log = [&](std::string const& l) { lines.push_back(l); };
    Responder respond = WithFormationMessages(nullptr);
    // u8 6, item code, player, item serial.
    InMessage off;
    off.id = 89;
    off.fields = Join({{6}, U32(310200), U32(1030), U32(9001)});
    std::vector<Answer> answers = respond(off, log);
    ASSERT_EQ(answers.size(), 2u);
    // First the pool's two records (89/23): the worn one spent, the item
    // back with nobody.
    EXPECT_EQ(answers[0].message.payload, Join({{89, 0}, Bytes(16, 0), {23}, U32(2), ItemRecord(1030, 9001, 310200, false),
                                                ItemRecord(0, 9001, 310200, true)}));
    // Then the answer: 16 state bytes, the kind, the code, the player and
    // the closing byte of a change made.
    EXPECT_EQ(answers[1].message.payload, Join({{89, 0}, Bytes(16, 0), {6}, U32(310200), U32(1030), {1}}));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "[formation] message 89: item 310200 taken off player 1030; 89 back");
    // Put on: the free record goes, the worn one stays.
    off.fields[0] = 5;
    answers = respond(off, log);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].message.payload, Join({{89, 0}, Bytes(16, 0), {23}, U32(2), ItemRecord(0, 9001, 310200, false),
                                                ItemRecord(1030, 9001, 310200, true)}));
    // The multi-play lobby's 89 {1} and a short body are not answered here.
    InMessage lobby;
    lobby.id = 89;
    lobby.fields = {1};
    EXPECT_TRUE(respond(lobby, log).empty());
    off.fields.resize(5);
    EXPECT_TRUE(respond(off, log).empty());
}

// The uniform card item on a player (89/7 {470200, count, player, grade}):
// answered with the count used, the result 0 and the player and grade the
// client's result dialog shows; other item codes go past.
TEST(FormationMessages, TheUniformCardItemOnAPlayerIsAnsweredWithHisGrade)
{
    std::vector<std::string> lines;
    auto log = [&](std::string const& l) { lines.push_back(l); };
    Responder respond = WithFormationMessages(nullptr);
    InMessage use;
    use.id = 89;
    use.fields = Join({{7}, U32(470200), U32(1), U32(1030), U32(2)});
    std::vector<Answer> answers = respond(use, log);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].message.payload,
              Join({{89, 0}, Bytes(16, 0), {7}, U32(470200), U32(1), U32(0), U32(1030), U32(2)}));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "[formation] message 89/7: item 470200 used on player 1030; 89 back");
    // A card item's use with fields of its own is not the formation's.
    use.fields = Join({{7}, U32(411000), U32(1), U32(1030)});
    EXPECT_TRUE(respond(use, log).empty());
    // A short body is not answered.
    use.fields = Join({{7}, U32(470200), U32(1), U32(1030)});
    EXPECT_TRUE(respond(use, log).empty());
}

// The trainings ended while the user was away are reported as the screen
// first opens, and not again on the next openings.
TEST(FormationMessages, TheTrainingReportComesOnlyOnTheFirstOpening)
{
    std::vector<std::string> lines;
    auto log = [&](std::string const& l) { lines.push_back(l); };
    Responder respond = WithFormationMessages(nullptr);
    InMessage open;
    open.id = 287;
    std::vector<Answer> first = respond(open, log);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].message.payload[0] | first[0].message.payload[1] << 8, 341);
    for (int again = 0; again < 2; ++again) {
        EXPECT_TRUE(respond(open, log).empty());
        EXPECT_EQ(lines.back(), "[formation] screen opened (287); no training ended since the last report");
    }
}

TEST(FormationMessages, TheQuickEquipsClockAndBatch)
{
    std::vector<std::string> lines;
    auto log = [&](std::string const& l) { lines.push_back(l); };
    Responder respond = WithFormationMessages(nullptr);
    // The server's clock answers 283 and opens every item message: the
    // client takes that stamp as the server's time.
    const std::array<std::uint16_t, 8> before = ServerClock();
    SetServerClock({2026, 12, 4, 17, 12, 0, 0, 0});
    const Bytes stamp = Join({U16(2026), U16(12), U16(4), U16(17), U16(12), U16(0), U16(0), U16(0)});
    InMessage clock;
    clock.id = 283;
    std::vector<Answer> answers = respond(clock, log);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].message.payload, Join({{0x52, 0x01}, stamp}));
    // One taken off 1030, two put on 1031.
    InMessage batch;
    batch.id = 89;
    batch.fields = Join({{22}, U32(1), U32(9001), U32(1030), U32(310200), U32(2), U32(9003), U32(1031), U32(310300),
                         U32(9004), U32(1031), U32(340600)});
    answers = respond(batch, log);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].message.payload,
              Join({{89, 0}, stamp, {23}, U32(6), ItemRecord(1030, 9001, 310200, false),
                    ItemRecord(0, 9001, 310200, true), ItemRecord(0, 9003, 310300, false),
                    ItemRecord(1031, 9003, 310300, true), ItemRecord(0, 9004, 340600, false),
                    ItemRecord(1031, 9004, 340600, true)}));
    EXPECT_EQ(answers[1].message.payload, Join({{89, 0}, stamp, {22}, {1}}));
    SetServerClock(before);
    EXPECT_EQ(lines.back(), "[formation] message 89/22: 3 accessories moved; 89 back");
    // Counts the body cannot hold, or bytes left over: no answer.
    for (Bytes const& bad : {Join({{22}, U32(5), U32(1)}), Join({{22}, U32(0), U32(0), {7}}), Bytes {22},
                             Join({{22}, U32(0xFFFFFFFFu), U32(0)})}) {
        batch.fields = bad;
        EXPECT_TRUE(respond(batch, log).empty());
        EXPECT_FALSE(ReadAccessoryBatch(bad));
    }
}

}  // namespace
}  // namespace ob2test
