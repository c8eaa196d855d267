// The server's answers to the room team management commands: each
// request read whole and answered with the body the client reads; bodies
// that do not read whole are not answered.
#include "tools/testserver/team/teammgmtroad.h"

#include "tools/testserver/core/fieldreader.h"

#include <gtest/gtest.h>

namespace ob2test {
namespace {

// The payload opens with the message id in two bytes, so the fields the client reads start at byte
// 2.
Bytes Fields(OutMessage const& m) { return Bytes(m.payload.begin() + 2, m.payload.end()); }
// The id is stored low byte first: 0x40 0x00 gives 64.
std::uint16_t IdOf(OutMessage const& m) { return static_cast<std::uint16_t>(m.payload[0] | m.payload[1] << 8); }

TEST(teammgmtroad_TeamEdit, SwapFormationTacticsAndStoredSets)
{
    Writer swap;
    // After 6 and 0 comes the sub-code, here 2, then the two players 11 and 12, a set number and
    // two more words.
    swap.U8(6).U8(0).U8(2).U32(11).U32(12).U8(0).U32(0).U32(0);
    auto a = AnswerTeamEdit(swap.bytes(), 5001);
    ASSERT_TRUE(a);
    EXPECT_EQ(IdOf(*a), 64);
    Writer want;
    // The answer drops the request's first two bytes and puts the user's number, 5001, right after
    // the sub-code; the rest comes back in the request's order.
    want.U8(2).U32(5001).U32(11).U32(12).U8(0).U32(0).U32(0);
    EXPECT_EQ(Fields(*a), want.bytes());

    Writer formation;
    // Everything after the 9 has to be there for the body to read whole, yet the answer carries
    // only the sub-code, the user and the 9.
    formation.U8(6).U8(0).U8(3).U32(9).U8(0).U8(1).U32(11).U8(0);
    auto f = AnswerTeamEdit(formation.bytes(), 5001);
    ASSERT_TRUE(f);
    Writer wantF;
    wantF.U8(3).U32(5001).U32(9);
    EXPECT_EQ(Fields(*f), wantF.bytes());

    Writer tactics;
    tactics.U8(6).U8(0).U8(24).U8(0).U8(2);
    auto t = AnswerTeamEdit(tactics.bytes(), 5001);
    ASSERT_TRUE(t);
    const Bytes tf = Fields(*t);
    // Checked before indexing, as the next lines read at fixed places. Five bytes come before the
    // first block of 134, so the blocks start at 5 and 139.
    ASSERT_EQ(tf.size(), 1u + 2 + 2 + 2 * 134 + 4);
    EXPECT_EQ(tf[5], SampleSetFormation(2)); // block a is the room's set b
    // The request named sets 0 and 2, so the blocks come back crossed: 103 in the first and 101 in
    // the second.
    EXPECT_EQ(tf[5 + 134], SampleSetFormation(0));

    Writer load;
    load.U8(6).U8(0).U8(27).U8(2);
    auto l = AnswerTeamEdit(load.bytes(), 5001);
    ASSERT_TRUE(l);
    const Bytes lf = Fields(*l);
    // Seven bytes lead here (sub-code, user, two single bytes), so the first of the four blocks
    // starts at 7 and byte 6 is the last one before it.
    ASSERT_EQ(lf.size(), 1u + 4 + 1 + 1 + 4 * 134 + 1);
    EXPECT_EQ(lf[6], 1); // ok
    // A loaded set is told apart from a swapped one by the 10 added: 101 + 10 = 111.
    EXPECT_EQ(lf[7], SampleSetFormation(0) + 10);

    Writer sets;
    // The 536 bytes are four blocks of 134, then a count of 1 and one entry of 12 bytes (a word
    // and 8 bytes). The answer is the same data with the user's number after the sub-code, 555
    // bytes in all.
    sets.U8(0).U8(0).U8(19).Raw(Bytes(536, 0)).U16(1).U32(11).Raw(Bytes(8, 0));
    auto s = AnswerTeamEdit(sets.bytes(), 5001);
    ASSERT_TRUE(s);
    EXPECT_EQ(Fields(*s).size(), 1u + 4 + 536 + 2 + 12);

    // Each row breaks one rule. The set limits differ by sub-code: the swap and the tactics refuse
    // set 4, while the stored sets already refuse 3, 2 being the one loaded above.
    struct Bad {
        char const* name;
        Bytes body;
    } bad[] = {
        {"short swap", {6, 0, 2, 11, 0, 0, 0}},
        {"swap set 4", Writer().U8(6).U8(0).U8(2).U32(1).U32(2).U8(4).U32(0).U32(0).bytes()},
        {"tactics set 4", {6, 0, 24, 0, 4}},
        {"stored set 3", {6, 0, 27, 3}},
        {"trailing byte", {6, 0, 27, 1, 0}},
        {"sub-code 4 is another reader's", {6, 0, 4}},
        {"empty", {}},
    };
    // The row's name is printed on failure, since the loop's line alone would not tell which body
    // was answered.
    for (Bad const& b : bad)
        EXPECT_FALSE(AnswerTeamEdit(b.body, 5001)) << b.name;
}

TEST(teammgmtroad_Recovery, AnswersThePlayerIn141)
{
    Writer q;
    // Three words follow the two leading bytes; only the middle one, player 12, comes back. The
    // body refused at the end stops after the first word.
    q.U8(6).U8(0).U32(4455).U32(12).U32(10001);
    auto a = AnswerRecovery(q.bytes());
    ASSERT_TRUE(a);
    EXPECT_EQ(IdOf(*a), 141);
    EXPECT_EQ(Fields(*a), Writer().U32(12).bytes());
    EXPECT_FALSE(AnswerRecovery(Writer().U8(6).U8(0).U32(1).bytes()));
}

TEST(teammgmtroad_ItemPool, KindsFiveSixSevenElevenFifteen)
{
    auto equip = AnswerItemPool(Writer().U8(5).U32(500001).U32(12).U32(31).bytes());
    ASSERT_TRUE(equip);
    const Bytes e = Fields(*equip);
    // Sixteen bytes come before the kind, so the kind is at 16, the item word at 17 to 20 and the
    // player at 21; 26 bytes in all.
    ASSERT_EQ(e.size(), 16u + 1 + 4 + 4 + 1);
    EXPECT_EQ(e[16], 5);
    EXPECT_EQ(e[21], 12);
    auto un = AnswerItemPool(Writer().U8(6).U32(500001).U32(12).U32(31).bytes());
    ASSERT_TRUE(un);
    EXPECT_EQ(Fields(*un)[16], 6);

    // The second word, 77, is read but not returned; the count used and the result stand in its
    // place.
    auto name = AnswerItemPool(Writer().U8(7).U32(88000).U32(77).U32(12).Str(u"김").bytes());
    ASSERT_TRUE(name);
    // A plain use: the count used (1) and the result (0) before the fields.
    EXPECT_EQ(Fields(*name), Writer().Raw(Bytes(16, 0)).U8(7).U32(88000).U32(1).U32(0).U32(12).Str(u"김").bytes());
    auto rest = AnswerItemPool(Writer().U8(15).U32(610500).U32(80).bytes());
    ASSERT_TRUE(rest);
    EXPECT_EQ(Fields(*rest).size(), 16u + 1 + 4);
    // The same kind 7 with another item takes a two-byte number where the name was, so the item's
    // id decides how the tail is read.
    auto locker = AnswerItemPool(Writer().U8(7).U32(110100).U32(78).U32(12).U16(36).bytes());
    ASSERT_TRUE(locker);
    EXPECT_EQ(Fields(*locker), Writer().Raw(Bytes(16, 0)).U8(7).U32(110100).U32(1).U32(0).U32(12).U16(36).bytes());
    auto record = AnswerItemPool(Writer().U8(11).bytes());
    ASSERT_TRUE(record);
    EXPECT_EQ(Fields(*record).size(), 16u + 1 + 64);

    // The cure dialog's pairs come back as used, after a word and the result.
    auto cure = AnswerItemPool(Writer().U8(7).U32(610200).U32(1).U32(3).U32(3).U32(2).U32(1).bytes());
    ASSERT_TRUE(cure);
    EXPECT_EQ(Fields(*cure),
              Writer().Raw(Bytes(16, 0)).U8(7).U32(610200).U32(1).U32(0).U32(3).U32(3).U32(2).U32(1).bytes());
    // The same item also reads with a single word after the count, and that word alone comes back.
    auto one = AnswerItemPool(Writer().U8(7).U32(610200).U32(1).U32(12).bytes());
    ASSERT_TRUE(one);
    EXPECT_EQ(Fields(*one), Writer().Raw(Bytes(16, 0)).U8(7).U32(610200).U32(1).U32(0).U32(12).bytes());
    // The tail stops two bytes into a word, so the body does not read whole.
    EXPECT_FALSE(AnswerItemPool(Writer().U8(7).U32(610200).U32(1).U32(3).U32(3).U16(2).bytes()));
    // One word after the count was enough for item 610200, but this item also needs its two-byte
    // number.
    EXPECT_FALSE(AnswerItemPool(Writer().U8(7).U32(110100).U32(78).U32(12).bytes())); // short
    EXPECT_FALSE(AnswerItemPool(Writer().U8(5).U32(1).bytes()));
    EXPECT_FALSE(AnswerItemPool(Writer().U8(9).bytes()));
}

}  // namespace
TEST(teammgmtroad_CoopEntry, TheClientsEntryBlockReadsWhole)
{
    // Flag 1, the block: five takers, two players with their owners, four
    // set lists (the first with two indexes).
    Writer w;
    w.U8(1).U8(1).U32(7).U32(0).U32(0).U32(0).U32(0).U8(2).U32(1101).U32(3003).U32(1030).U32(1001);
    // A set list is a word, a one-byte count and that many bytes: 7 bytes for the first and 5 for
    // each empty one, which brings the body to 61 bytes.
    w.U32(4).U8(2).U8(0).U8(1);
    for (int s = 1; s < 4; ++s)
        w.U32(4).U8(0);
    const Bytes body = w.bytes();
    auto e = ReadCoopEntry(body);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->flag, 1);
    EXPECT_TRUE(e->present);
    ASSERT_EQ(e->owners.size(), 2u);
    // The unsigned suffixes make the pair the same type as the stored one, so the two compare
    // directly.
    EXPECT_EQ(e->owners[0], std::make_pair(1101u, 3003u));
    // Cut short or with a byte too many: not read.
    EXPECT_FALSE(ReadCoopEntry(Bytes(body.begin(), body.end() - 1)));
    Bytes longer(body.begin(), body.end());
    longer.push_back(0);
    EXPECT_FALSE(ReadCoopEntry(longer));
    // Without a block: the flag and 0.
    auto none = ReadCoopEntry(Bytes {0, 0});
    ASSERT_TRUE(none);
    EXPECT_FALSE(none->present);
}

}  // namespace ob2test
