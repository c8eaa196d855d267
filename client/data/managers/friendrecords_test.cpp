// Friend, request, tally, chat member set and match incident records read
// from bytes the test server's own writers make; the bracket questions.
#include "client/data/managers/friendrecords.h"

#include "client/data/managers/instantplayer.h"
#include "client/data/rules/card.h"
#include "client/data/rules/squadplayer.h"

#include "client/core/framework/ztest_util.h"
#include "client/net/packet.h"
#include "tools/testserver/core/userrecords.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <string>

namespace {

// Checks the record readers and writers against bytes built by the test server's writers, then the
// bracket functions against small hand-made incident lists. Wire tests build bytes with a Writer,
// wrap them in an incoming packet, read them into client records and often check that nothing
// remains, which catches a reader that takes too little. Short or overstated messages are expected
// to throw code 38, and the tests also pin what the record holds afterwards. The last test
// compares default player blocks with the server's bytes.
CInPacket Incoming(const ob2test::Bytes& bytes) { return CInPacket::FromPayload(bytes.data(), bytes.size()); }

// Lets a packet just written by the client be read back by the client's own reader.
CInPacket Incoming(const CSendPacket& out) { return CInPacket(out); }

// Copies the payload into the byte type the Writer yields, so the two can be compared directly.
ob2test::Bytes Payload(const CSendPacket& p) { return {p.GetPayload(), p.GetPayload() + p.GetLength()}; }

// The tag goes into value 8, which the tally neither counts nor sums, so it identifies a result in
// the history without affecting the totals.
SResultEntry Result(std::int32_t a, std::int32_t b, std::int32_t kind, std::int32_t tag)
{
    SResultEntry e;
    e.values[0] = a, e.values[1] = b, e.values[4] = kind, e.values[8] = tag;
    return e;
}

ob2test::ResultTally ServerTally()
{
    // The first sum lies just below 2^32, where a signed or narrower read would show.
    ob2test::ResultTally t {7, 3, 0xFFFFFFF0u, 12, {}};
    // The formula gives all 45 values a different number, so a swapped index is noticed. The first
    // is 0 + 0 - 3 = -3, which also tests the sign, and the last is 400 + 8 - 3 = 405.
    for (int i = 0; i < 5; ++i)
        for (int v = 0; v < 9; ++v) t.history[i][v] = i * 100 + v - 3;
    return t;
}

// The string is built up to the terminator, so a comparison also checks that the field ends in the
// right place.
std::u16string Name(const char16_t* field) { return field; }

} // namespace

TEST(ResultTally, SixResultsFoldedKeepTheLastFiveNewestFirst)
{
    SResultTally t;
    // Six results are one more than the history holds, so the first has to drop out.
    const SResultEntry results[] = {Result(5, 1, 0, 1), Result(2, 2, 2, 2), Result(1, 0, 1, 3),
                                    Result(-3, 4, 0, 4), Result(0, 0, 7, 5), Result(0x7FFFFFFF, 1, 2, 6)};
    for (const SResultEntry& r : results) t.AddResult(r);
    EXPECT_EQ(t.kind0Count, 2u);
    EXPECT_EQ(t.kind2Count, 2u); // kinds 1 and 7 are not counted
    // The total is 0x80000004, above the signed 32-bit maximum, which shows that the sum is kept
    // unsigned and that -3 was subtracted.
    EXPECT_EQ(t.firstSum, 5u + 2 + 1 - 3 + 0 + 0x7FFFFFFFu);
    EXPECT_EQ(t.secondSum, 8u);
    // Place 0 holds tag 6 and place 4 holds tag 2; tag 1 has been pushed out.
    for (int i = 0; i < SResultTally::kHistory; ++i)
        EXPECT_EQ(t.history[i].values[8], 6 - i) << "place " << i;
}

TEST(ResultTally, WireFormIsTheServersAndReadsBack)
{
    ob2test::Writer w;
    ob2test::PutResultTally(w, ServerTally());
    ASSERT_EQ(w.bytes().size(), SResultTally::kWireBytes);
    // Four u32 take 16 bytes and five results of 36 bytes take 180.
    EXPECT_EQ(SResultTally::kWireBytes, 196u);

    CInPacket in = Incoming(w.bytes());
    SResultTally t;
    t.Read(in);
    EXPECT_EQ(in.GetRemaining(), 0u);
    EXPECT_EQ(t.kind0Count, 7u);
    EXPECT_EQ(t.firstSum, 0xFFFFFFF0u);
    EXPECT_EQ(t.history[4].values[8], 405);
    EXPECT_EQ(t.history[0].values[0], -3);

    CSendPacket out;
    out.Init(-1);
    t.Write(out);
    // Writing what was read must give the server's bytes again, so Read and Write are held to one
    // layout.
    EXPECT_EQ(Payload(out), w.bytes());
}

TEST(FriendRecords, NamesAreCutToFourteenCharacters)
{
    // Fourteen is the last length kept whole and fifteen the first one cut. The Korean name takes
    // 28 bytes in UTF-16, so a limit counted in bytes would fail here.
    struct Case {
        const char* what;
        std::u16string sent, kept;
    } const cases[] = {
        {"empty", u"", u""},
        {"fourteen", u"가나다라마바사아자차카타파하", u"가나다라마바사아자차카타파하"},
        {"fifteen", u"abcdefghijklmnO", u"abcdefghijklmn"},
        {"twenty", u"abcdefghijklmnopqrst", u"abcdefghijklmn"},
    };
    for (const Case& c : cases) {
        ob2test::FriendRecord f;
        f.name = c.sent;
        ob2test::Writer w;
        ob2test::PutFriendRecord(w, f);
        // The request follows the friend in the same bytes. If the cut left the surplus characters
        // of the friend's name unread, everything after them would be misread.
        ob2test::PutFriendRequest(w, {9, c.sent, {}});
        CInPacket in = Incoming(w.bytes());
        OBMyFriend mine;
        mine.Read(in);
        OBFriendRequest request;
        request.Read(in);
        EXPECT_EQ(Name(mine.name), c.kept) << c.what;
        EXPECT_EQ(Name(request.name), c.kept) << c.what;
        EXPECT_EQ(in.GetRemaining(), 0u) << c.what;
    }
}

TEST(FriendRecords, EveryFieldLandsInItsPlace)
{
    ob2test::FriendRecord f;
    f.first = 11, f.second = 22, f.name = u"친구";
    f.values = {-7, 1, 2, 3, 4, 5, 0x7FFFFFFF};
    // One fill byte for the whole profile block lets its first and last bytes stand for the
    // block's extent.
    f.profileFill = 0xA5;
    // These go to five separate profile fields, some with the top bit set, to show a wrong width
    // or sign.
    f.p1 = 0x1234, f.p2 = 0xDEADBEEF, f.p3 = 5, f.p4 = 0xFFFF, f.p5 = 77;
    f.tally = ServerTally();
    ob2test::Writer w;
    ob2test::PutFriendRecord(w, f);
    // The third number of the time is the weekday and the fourth the day; 4 and 17 differ, so
    // swapping them would fail below.
    ob2test::PutFriendRequest(w, {0x01020304, u"요청", {2026, 12, 4, 17, 23, 59, 58, 999}});
    CInPacket in = Incoming(w.bytes());

    OBMyFriend mine;
    mine.Read(in);
    EXPECT_EQ(mine.first, 11u);
    EXPECT_EQ(mine.second, 22u);
    EXPECT_EQ(mine.GetName(), u"친구");
    EXPECT_EQ(mine.values[0], -7);
    EXPECT_EQ(mine.values[6], 0x7FFFFFFF);
    EXPECT_EQ(mine.profile.block[0], 0xA5);
    EXPECT_EQ(mine.profile.block[SUserBaseInfo::kBlockBytes - 1], 0xA5);
    EXPECT_EQ(mine.profile.value1, 0x1234);
    EXPECT_EQ(mine.profile.lp, 0xDEADBEEFu);
    EXPECT_EQ(mine.profile.teamPoints, 5u);
    EXPECT_EQ(mine.profile.starPoints, 0xFFFF);
    EXPECT_EQ(mine.profile.gp, 77u);
    EXPECT_EQ(mine.tally.kind2Count, 3u);
    // Result 2, value 4 of the server tally: 200 + 4 - 3.
    EXPECT_EQ(mine.tally.history[2].values[4], 201);

    OBFriendRequest request;
    request.Read(in);
    EXPECT_EQ(request.key, 0x01020304u);
    EXPECT_EQ(request.GetName(), u"요청");
    EXPECT_EQ(request.requestTime.wYear, 2026);
    EXPECT_EQ(request.requestTime.wDayOfWeek, 4);
    EXPECT_EQ(request.requestTime.wDay, 17);
    EXPECT_EQ(request.requestTime.wMilliseconds, 999);
    EXPECT_EQ(in.GetRemaining(), 0u);
}

TEST(FriendRecords, AShortRecordThrows38AndKeepsWhatWasRead)
{
    ob2test::FriendRecord f;
    f.first = 5, f.second = 6, f.name = u"abc";
    ob2test::Writer w;
    ob2test::PutFriendRecord(w, f);
    // Cut inside the profile block.
    ob2test::Bytes cut(w.bytes().begin(), w.bytes().begin() + 8 + 2 + 6 + 28 + 100);
    // The cut keeps 8 bytes for the two leading numbers, 2 for the text count, 6 for three
    // characters, 28 for the seven values and 100 of the profile.
    CInPacket in = Incoming(cut);
    OBMyFriend mine;
    EXPECT_EQ(CodeOf([&] { mine.Read(in); }), 38u);
    EXPECT_EQ(mine.first, 5u);
    EXPECT_EQ(mine.GetName(), u"abc");
    // A new record holds -1 here, so 0 proves that the values before the cut were read.
    EXPECT_EQ(mine.values[0], 0);
}

TEST(MemberSet, WrittenAndReadBackInOrder)
{
    SIMMemberSet sent;
    sent.stamp = 9;
    sent.members.AddTail({1, 2, u"하나"});
    // A member with an empty text still takes a place in the order.
    sent.members.AddTail({3, 4, u""});
    // Shares its first id with the first member, yet is a different pair and must be kept.
    sent.members.AddTail({1, 3, u"셋"});
    CSendPacket out;
    out.Init(-1);
    sent.Write(out);
    ob2test::Writer w;
    // The expected bytes are spelled out by hand, so the layout is checked apart from the client's
    // own reader.
    w.U32(9).U32(3).U32(1).U32(2).Str(u"하나").U32(3).U32(4).Str(u"").U32(1).U32(3).Str(u"셋");
    EXPECT_EQ(Payload(out), w.bytes());

    SIMMemberSet got;
    CInPacket in = Incoming(out);
    got.Read(in);
    EXPECT_EQ(got.stamp, 0u); // reading leaves the stamp
    ASSERT_EQ(got.members.GetCount(), 3);
    // The separators keep the empty text visible: it shows as two bars in a row.
    std::u16string joined;
    for (const SIMMember& m : got.members) joined += std::u16string(m.text.c_str()) + u"|";
    EXPECT_EQ(joined, u"하나||셋|");
}

TEST(MemberSet, StampsAndDuplicates)
{
    // An equal stamp replaces the list. The last case would be refused if stamps were compared as
    // signed, since 0xFFFFFFFF would then be -1.
    struct Case {
        const char* what;
        std::uint32_t held, sent;
        bool replaced;
    } const cases[] = {
        {"older", 10, 9, false}, {"equal", 10, 10, true}, {"newer", 10, 11, true}, {"unsigned", 1, 0xFFFFFFFFu, true}};
    for (const Case& c : cases) {
        SIMMemberSet set;
        set.stamp = c.held;
        // The member already held tells the outcomes apart: it stays alone after a refusal and is
        // gone after a replacement.
        set.members.AddTail({100, 100, u"old"});
        ob2test::Writer w;
        // Three members are sent and two kept: the second (7, 8) is dropped, while (8, 7) is
        // another pair.
        w.U32(c.sent).U32(3).U32(7).U32(8).Str(u"first").U32(7).U32(8).Str(u"second").U32(8).U32(7).Str(u"other");
        CInPacket in = Incoming(w.bytes());
        set.Read(in);
        EXPECT_EQ(set.stamp, c.held) << c.what;
        if (!c.replaced) {
            ASSERT_EQ(set.members.GetCount(), 1) << c.what;
            // Just the 4-byte stamp has been consumed.
            EXPECT_EQ(in.GetRemaining(), w.bytes().size() - 4) << c.what << ": the rest is not read";
            continue;
        }
        ASSERT_EQ(set.members.GetCount(), 2) << c.what;
        EXPECT_EQ(set.members.GetHeadPosition()->text, u"first") << c.what;
        EXPECT_EQ(set.members.GetTailPosition()->id1, 8u) << c.what;
    }
}

TEST(MemberSet, ACountBeyondTheMessageThrowsBeforeReading)
{
    ob2test::Writer w;
    // The stamp passes, as 1 is not below the set's 0, so it is the count that is refused. A
    // million members of at least 10 bytes cannot fit in what follows.
    w.U32(1).U32(1000000).U32(1).U32(2).Str(u"x");
    CInPacket in = Incoming(w.bytes());
    SIMMemberSet set;
    EXPECT_EQ(CodeOf([&] { set.Read(in); }), 38u);
    EXPECT_TRUE(set.members.IsEmpty());
}

TEST(MatchIncidents, ReadReplacesTheList)
{
    ob2test::Writer w;
    w.U8(2);
    ob2test::PutMatchIncident(w, {4, 5, 4, 0xEE, {1, 2, 3, 4, 5, 6, 7, -8}});
    // The zeros sent here must overwrite the 16s that a new record carries in its last two values.
    ob2test::PutMatchIncident(w, {6, 7, 7, 0, {}});
    ZList<SMatchIncident> list;
    // An entry from before the read, which must not survive it.
    list.AddTail(SMatchIncident {});
    CInPacket in = Incoming(w.bytes());
    ReadMatchIncidents(list, in);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetHeadPosition()->slotA, 4);
    EXPECT_EQ(list.GetHeadPosition()->winner, 4);
    EXPECT_EQ(list.GetHeadPosition()->values[7], -8);
    EXPECT_EQ(list.GetTailPosition()->winner, 7);
    EXPECT_EQ(list.GetTailPosition()->values[6], 0);
    EXPECT_EQ(in.GetRemaining(), 0u);

    // A count the bytes cannot hold: nothing is appended past what is there.
    ob2test::Writer bad;
    // The count claims three incidents where the bytes hold one.
    bad.U8(3);
    ob2test::PutMatchIncident(bad, {1, 2, 1, 0, {}});
    CInPacket in2 = Incoming(bad.bytes());
    EXPECT_EQ(CodeOf([&] { ReadMatchIncidents(list, in2); }), 38u);
    // The list still held the two incidents of the first read, so being empty shows that it is
    // cleared even when the count is refused.
    EXPECT_TRUE(list.IsEmpty());
}

TEST(MatchIncidents, ANewRecordCarriesSixteenTwice)
{
    const SMatchIncident e;
    EXPECT_EQ(e.values[5], 0);
    EXPECT_EQ(e.values[6], 16);
    EXPECT_EQ(e.values[7], 16);
}

namespace {

// Each triple is slot A, slot B and winner. The winner is not checked, so tests can name one who
// did not play.
ZList<SMatchIncident> Bracket(std::initializer_list<std::array<int, 3>> matches)
{
    ZList<SMatchIncident> list;
    for (auto const& m : matches) {
        SMatchIncident e;
        e.slotA = std::uint8_t(m[0]), e.slotB = std::uint8_t(m[1]), e.winner = std::uint8_t(m[2]);
        list.AddTail(e);
    }
    return list;
}

} // namespace

TEST(Bracket, NextOpponent)
{
    struct Case {
        const char* what;
        ZList<SMatchIncident> list;
        int slot, opponent;
    };
    // In the last case slots 0 and 5 have two wins each, so the block is 2^3 = 8 slots and holds
    // both. Slots 3 and 6 lie in it too, but with one win each they are passed over.
    Case cases[] = {
        {"no incidents, block 4-5", Bracket({}), 4, 5},
        {"no incidents, slot 19", Bracket({}), 19, 18},
        {"no slot", Bracket({}), 20, 20},
        {"negative", Bracket({}), -1, 20},
        {"winners meet", Bracket({{4, 5, 4}, {6, 7, 6}}), 4, 6},
        {"winner waits", Bracket({{4, 5, 4}}), 4, 20},
        {"a loser has no one left in its pair", Bracket({{4, 5, 4}, {6, 7, 6}}), 5, 20},
        {"stage 2 block of eight", Bracket({{0, 1, 0}, {2, 3, 3}, {0, 3, 0}, {4, 5, 5}, {6, 7, 6}, {5, 6, 5}}), 0, 5},
    };
    for (Case& c : cases) EXPECT_EQ(FindNextOpponent(c.slot, c.list), c.opponent) << c.what;
}

TEST(Bracket, ManyWinsPutEverySlotInOneBlock)
{
    // 31 wins each for slots 0 and 19: the block of 2^32 slots holds both.
    ZList<SMatchIncident> list;
    for (int i = 0; i < 31; ++i) {
        // The temporary list lives until the end of the full expression, so its head is still
        // there while AddTail runs.
        list.AddTail(Bracket({{0, 1, 0}}).GetHeadPosition()[0]);
        list.AddTail(Bracket({{19, 18, 19}}).GetHeadPosition()[0]);
    }
    EXPECT_EQ(CountWins(list, 0), 31);
    EXPECT_EQ(FindNextOpponent(0, list), 19);
    EXPECT_EQ(FindNextOpponent(19, list), 0);
    // One win less for slot 19: no slot has as many wins as slot 0.
    list.RemoveTail();
    // The loop appends slot 19's win last, so removing the tail leaves it 30 wins against 31.
    EXPECT_EQ(FindNextOpponent(0, list), 20);
}

TEST(Bracket, MaxWinsCountsOnlyWinnersWhoPlayed)
{
    EXPECT_EQ(MaxWins(Bracket({})), 0);
    // Slot 1 wins once as slot B and once as slot A, and both count towards its 2.
    EXPECT_EQ(MaxWins(Bracket({{0, 1, 1}, {1, 3, 1}, {4, 5, 5}})), 2);
    // Winner 9 played in neither slot: the incident counts for nobody.
    EXPECT_EQ(MaxWins(Bracket({{0, 1, 9}, {2, 3, 9}, {4, 5, 4}})), 1);
    // CountWins goes by the winner alone, so the same absent slot does have two wins there.
    EXPECT_EQ(CountWins(Bracket({{0, 1, 9}, {2, 3, 9}}), 9), 2);
}

TEST(Bracket, StageIncident)
{
    struct Case {
        const char* what;
        // Slots 1 and 2 match at both stages: they are neighbours at stage 0, and halved they give
        // 0 and 1. For 3 and 16 at stage 4 the blocks of 16 are again 0 and 1. At stage 40 the
        // block size is capped at 512, which puts both slots in block 0.
        int a, b, slot, stage, found;
    } const cases[] = {
        {"0-1 at stage 0", 0, 1, 0, 0, 1},   {"0-1 not at stage 1", 0, 1, 1, 1, 0},
        {"1-2 at stage 0", 1, 2, 2, 0, 1},   {"1-2 at stage 1", 1, 2, 1, 1, 1},
        {"0-3 at stage 1", 0, 3, 3, 1, 1},   {"0-3 not at stage 0", 0, 3, 0, 0, 0},
        {"other slot", 0, 1, 2, 0, 0},       {"stage 40", 0, 1, 0, 40, 0},
        {"negative stage", 0, 1, 0, -1, 0},  {"far slots stage 4", 3, 16, 3, 4, 1},
    };
    for (const Case& c : cases) {
        // The leading 9-9 incident belongs to none of the slots asked for and has to be skipped.
        ZList<SMatchIncident> list = Bracket({{9, 9, 9}, {c.a, c.b, c.a}});
        // The mark sits on the second incident, so finding it in `out` proves that this one was
        // copied whole.
        list.GetTailPosition()->values[3] = 1234;
        SMatchIncident out;
        EXPECT_EQ(FindStageIncident(list, out, c.slot, c.stage), c.found) << c.what;
        if (c.found) {
            EXPECT_EQ(out.values[3], 1234) << c.what;
        }
    }
}

TEST(PlayerBlocks, DefaultsAreTheServersBytes)
{
    // The packed block: 00 00 00 00 00 00 02 and eight zeros.
    const SPlayerStatus status;
    // Looking at the object as unsigned bytes is allowed by the aliasing rules. The comparison
    // covers sizeof, so padding would fail it as well.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&status);
    EXPECT_EQ(ob2test::Bytes(bytes, bytes + sizeof status), ob2test::DefaultPackedBlock());
    // Pins the server's helper to literal bytes too, so both sides cannot change together
    // unnoticed.
    EXPECT_EQ(ob2test::DefaultPackedBlock(), (ob2test::Bytes {0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0}));
    const SCard card;
    EXPECT_EQ(card.grade, 10u);
    EXPECT_EQ(card.cardId, 0u);
    const INSTANTPLAYER player;
    for (std::int16_t code : player.PositionCodes) EXPECT_EQ(code, 38);
}
