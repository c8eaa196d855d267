// The profile block, the user team records and the room users' teams, the
// server-data singletons and histories, and the smaller server records
// (team slots read from the test server's own writer).
#include "client/data/managers/serverdata.h"
#include "client/data/managers/serverrecords.h"
#include "client/data/managers/userrecords.h"

#include "client/ui/common/handlertest_util.h"
#include "client/data/managers/itemtest_catalogue.h"
#include "client/net/packet.h"
#include "platform/testing/capture.h"
#include "tools/testserver/core/gamebodies.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Checks the server records against bytes built by hand, by the project's own writers, by the test
// server's writer and by Python. The usual path is to fill a packet, read it back and compare
// fields with values chosen so that a swapped, shifted or skipped field shows. Many tests also end
// on zero bytes left, or on a marker after the record, to prove that the reader consumed exactly
// its own part. Some records come from shared singletons, so a test that changes one puts it back.
std::u16string U(ZXStringW const& s)
{
    return std::u16string(s.c_str(), static_cast<size_t>(s.GetLength()));
}

CInPacket FromBytes(ob2test::Bytes const& b)
{
    return CInPacket::FromPayload(b.data(), b.size());
}

// A block whose every byte is its offset's low byte.
SUserBaseInfo Patterned()
{
    // The pattern lets a test tell a kept byte from a cleared one by its offset alone: byte 600
    // holds 88, since 600 is 2 * 256 + 88. Offsets that are multiples of 256 hold 0 either way and
    // prove nothing.
    SUserBaseInfo u;
    for (int i = 0; i < SUserBaseInfo::kBlockBytes; ++i)
        u.block[i] = static_cast<std::uint8_t>(i);
    u.value1 = 1;
    u.lp = 2;
    u.teamPoints = 3;
    u.starPoints = 4;
    u.gp = 5;
    return u;
}

} // namespace

TEST(UserBaseInfo, InitialStateAndText1166)
{
    SUserBaseInfo u;
    EXPECT_EQ(u.U32(SUserBaseInfo::kStateBlockAt + 28), 900u);
    EXPECT_EQ(u.GetTeamId(), 0);
    // The field spans bytes 1166 to 1235, which is 35 code units: 34 characters and a terminator.
    // Forty characters are therefore cut to 34, and the terminator sits at 1166 + 68.
    const std::u16string forty(40, u'가');
    u.SetText1166(ZXStringW(forty.c_str()));
    EXPECT_EQ(U(u.GetText1166()), forty.substr(0, 34));
    EXPECT_EQ(u.block[1166 + 68], 0) << "the last character stays the terminator";
    u.SetText1166(ZXStringW(u"짧은"));
    EXPECT_EQ(U(u.GetText1166()), u"짧은");
    // An empty text has to blank the whole 70-byte field, not just its first character.
    u.SetText1166(ZXStringW());
    for (int i = 1166; i < 1236; ++i)
        ASSERT_EQ(u.block[i], 0) << i;
}

TEST(UserBaseInfo, BestDifficultyAtByte516)
{
    SUserBaseInfo u;
    // FE FF read low byte first is 0xFFFE, which is -2 as a signed 16-bit value. The 7 in the next
    // byte is a guard: a reader taking more than two bytes would pick it up and return something
    // else.
    u.block[516] = 0xFE;
    u.block[517] = 0xFF;
    u.block[518] = 7;
    EXPECT_EQ(u.GetBestDifficulty(), -2);
    u.block[516] = 12;
    u.block[517] = 0;
    EXPECT_EQ(u.GetBestDifficulty(), 12);
}

TEST(UserBaseInfo, ClearKeepsItsStretches)
{
    SUserBaseInfo u = Patterned();
    u.Clear();
    // The stretches that Clear must leave alone, as half-open ranges: byte 600 keeps its pattern,
    // 601 to 604 become 0, and 605 keeps its pattern again.
    auto kept = [](int i) {
        return (i >= 85 && i < 253) || (i >= 545 && i < 601) || (i >= 605 && i < 1001) || (i >= 1101 && i < 1129) ||
               (i >= 1154 && i < 1162);
    };
    for (int i = 0; i < SUserBaseInfo::kBlockBytes; ++i) {
        // Byte 503 is tested first because it is neither kept nor zeroed: its pattern value would
        // be 247, but Clear sets it to 9.
        const int want = i == 503 ? 9 : kept(i) ? (i & 0xFF) : 0;
        ASSERT_EQ(u.block[i], want) << "byte " << i;
    }
    EXPECT_EQ(u.value1 + u.lp + u.teamPoints + u.starPoints + u.gp, 0u);
}

TEST(UserBaseInfo, ResetStateBlock)
{
    struct Case
    {
        // The value is held between 900 and 1800, with cases on both sides of each limit.
        // 0xFFFFFFFF must give 1800, which shows that the comparison is unsigned; taken as signed
        // it would be -1 and end at 900.
        std::uint32_t before, after;
    } const cases[] = {{0, 900}, {899, 900}, {900, 900}, {1200, 1200}, {1800, 1800}, {1801, 1800}, {0xFFFFFFFF, 1800}};
    for (Case const& c : cases) {
        SUserBaseInfo u = Patterned();
        u.SetU32(SUserBaseInfo::kStateBlockAt + 28, c.before);
        u.ResetStateBlock();
        EXPECT_EQ(u.U32(SUserBaseInfo::kStateBlockAt + 28), c.after) << c.before;
        const std::uint8_t* s = u.block + SUserBaseInfo::kStateBlockAt;
        for (int i = 0; i < 168; ++i) {
            // These four bytes are the limited value itself, already checked above as a u32.
            if (i >= 28 && i < 32)
                continue;
            const bool keeps = (i >= 76 && i < 92) || (i >= 148 && i < 164);
            // The state block starts at byte 85, so a kept state byte i still holds the pattern of
            // offset 85 + i: state byte 76 holds 161. State byte 164 is reset to 2, and the others
            // go to 0.
            const int want = keeps ? ((85 + i) & 0xFF) : i == 164 ? 2 : 0;
            ASSERT_EQ(s[i], want) << "state byte " << i;
        }
    }
}

TEST(UserBaseInfo, StatisticsLpNamesAndWire)
{
    SUserBaseInfo u;
    // Seven different numbers, so that two swapped places are noticed. The places do not follow
    // the argument order: the fourth goes to 569, behind the fifth and sixth at 561 and 565, and
    // the seventh far ahead of them to 253.
    u.SetStatistics(1, 2, 3, 4, 5, 6, 7);
    struct Place
    {
        int at;
        std::uint32_t v;
    } const places[] = {{545, 1}, {553, 2}, {557, 3}, {569, 4}, {561, 5}, {565, 6}, {253, 7}};
    for (Place const& p : places)
        EXPECT_EQ(u.U32(p.at), p.v) << p.at;
    u.lp = 100;
    u.AddLP(-30);
    EXPECT_EQ(u.lp, 70u);
    // The own team's name for a negative id.
    const char16_t name[] = u"나의팀";
    for (int i = 0; i < 3; ++i) {
        // The name is stored from byte 42 as 16-bit units, low byte first.
        u.block[42 + 2 * i] = static_cast<std::uint8_t>(name[i]);
        u.block[43 + 2 * i] = static_cast<std::uint8_t>(name[i] >> 8);
    }
    // A negative team id selects the stored name, whether it comes from the block (-5) or is
    // passed as the argument (-1).
    u.SetU32(SUserBaseInfo::kTeamIdAt, static_cast<std::uint32_t>(-5));
    EXPECT_EQ(U(u.GetTeamName()), u"나의팀");
    EXPECT_EQ(U(u.GetTeamName(-1)), u"나의팀");

    SUserBaseInfo p = Patterned();
    CSendPacket out;
    p.Write(out);
    // The block's 1236 bytes are followed by 16 for the five separate values.
    EXPECT_EQ(out.GetLength(), 1236u + 16);
    CInPacket in(out);
    SUserBaseInfo back;
    back.Read(in);
    EXPECT_EQ(std::memcmp(back.block, p.block, sizeof p.block), 0);
    EXPECT_EQ(back.lp, 2u);
    EXPECT_EQ(back.gp, 5u);
}

namespace {

SUserTeamRecord SampleTeam(std::uint32_t seed)
{
    // The seed runs through the LP, the first tail byte, the player ids, the formations and the id
    // list, so data landing in the wrong team is visible. Seed 2 gives players 20 and 21 and
    // formations 2 to 13.
    SUserTeamRecord t;
    t.profile = Patterned();
    t.profile.lp = seed;
    t.tail[0] = static_cast<std::uint8_t>(seed);
    for (std::uint32_t i = 0; i < 2; ++i) {
        OBMMPlayer& p = *t.players.AddTailNew();
        p.playerId = seed * 10 + i;
        p.displayName = ZXStringW(u"선수");
        // Stored under key 3, which byte 0 repeats; byte 7 is what the test later gets back as
        // training level 5.
        OBTrainingRecord r;
        r.bytes[0] = 3;
        r.bytes[7] = 5;
        p.training.SetAt(3, r);
    }
    // All twelve sets are filled, although four travel, so that a 0 found later in the others
    // means they were not carried.
    for (int s = 0; s < SUserTeamRecord::kTacticSets; ++s)
        t.tacticSets[s].formationId = seed + static_cast<std::uint32_t>(s);
    QuestRecord q;
    q.questId = 41;
    q.strArg = ZXStringW(u"arg");
    t.quests.SetAt(41, q);
    FreeData f;
    f.id = 7;
    f.text = ZXStringW(u"free");
    t.freeData.SetAt(7, f);
    t.ids.AddTail(static_cast<std::int32_t>(seed));
    return t;
}

} // namespace

TEST(RoomUserTeams, ReadAndCopy)
{
    ZArray<SUserTeamRecord> teams;
    // One record is put in beforehand, so the count of 0 below can only come from the reader
    // emptying the array.
    teams.InsertAt(-1);
    CSendPacket none;
    none.WriteU8(0);
    CInPacket noneIn(none);
    ReadRoomUserTeams(noneIn, teams);
    EXPECT_EQ(teams.GetCount(), 0) << "a count of 0 leaves the array empty";

    CSendPacket two;
    two.WriteU8(2);
    WriteRoomUserTeam(two, SampleTeam(1));
    WriteRoomUserTeam(two, SampleTeam(2));
    CInPacket in(two);
    ReadRoomUserTeams(in, teams);
    ASSERT_EQ(teams.GetCount(), 2);
    // The reader has used up exactly what the writer produced for both users; an extra or missing
    // field in either would leave bytes over or fail the read.
    EXPECT_EQ(in.GetRemaining(), 0u);
    for (int k = 0; k < 2; ++k) {
        SUserTeamRecord const& t = teams[k];
        const std::uint32_t seed = static_cast<std::uint32_t>(k + 1);
        EXPECT_EQ(t.profile.lp, seed);
        EXPECT_EQ(t.tail[0], seed);
        ASSERT_EQ(t.players.GetCount(), 2u);
        EXPECT_EQ(t.players.GetHeadPosition()->playerId, seed * 10);
        EXPECT_EQ(t.players.GetHeadPosition()->GetTrainingLevel(3), 5);
        EXPECT_EQ(std::uint32_t {t.tacticSets[3].formationId}, seed + 3);
        EXPECT_EQ(std::uint32_t {t.tacticSets[4].formationId}, 0u) << "only four tactic sets travel";
        ASSERT_NE(t.quests.Lookup(41), nullptr);
        EXPECT_EQ(U(t.quests.Lookup(41)->strArg), u"arg");
        ASSERT_NE(t.freeData.Lookup(7), nullptr);
        EXPECT_EQ(U(t.freeData.Lookup(7)->text), u"free");
        EXPECT_EQ(*t.ids.GetHeadPosition(), static_cast<std::int32_t>(seed));
    }

    // The target starts full of other data, with the ids 9 and 99, so that leftovers would show
    // after the copy.
    SUserTeamRecord target = SampleTeam(9);
    target.ids.AddTail(99);
    CopyUserTeamRecord(SampleTeam(3), target);
    EXPECT_EQ(target.profile.lp, 3u);
    EXPECT_EQ(target.ids.GetCount(), 1u) << "nothing of the old target is left";
    // Source seed 3 plus set 2 gives 5.
    EXPECT_EQ(std::uint32_t {target.tacticSets[2].formationId}, 5u);
    EXPECT_EQ(std::uint32_t {target.tacticSets[11].formationId}, 0u) << "what the wire does not carry stays cleared";
}

TEST(RoomUserTeams, CountsAndShortMessages)
{
    CSendPacket big;
    // The message claims 200 users and then ends, so the count itself must be refused with no
    // record added.
    big.WriteU8(200);
    CInPacket bigIn(big);
    ZArray<SUserTeamRecord> teams;
    {
        SCOPED_TRACE("a count the bytes cannot hold");
        ExpectShortRead([&] { ReadRoomUserTeams(bigIn, teams); });
    }
    EXPECT_EQ(teams.GetCount(), 0);

    CSendPacket cut;
    cut.WriteU8(2);
    WriteRoomUserTeam(cut, SampleTeam(1));
    WriteRoomUserTeam(cut, SampleTeam(2));
    CInPacket whole(cut);
    // Only the unread part of the packet is taken over, and its last 3 bytes are left off. The id
    // list is the last thing written for a user, so the read breaks there, in the second user,
    // after the first was read whole.
    const std::uint32_t n = whole.GetRemaining();
    CSendPacket shorter;
    shorter.WriteBytes(whole.GetData() + whole.GetReadPos(), n - 3);
    CInPacket shortIn(shorter);
    ExpectShortRead([&] { ReadRoomUserTeams(shortIn, teams); });
    // Two, not one: the record being filled was already in the array when the read failed and
    // stays there partly filled.
    ASSERT_EQ(teams.GetCount(), 2) << "the records read before are kept";
    EXPECT_EQ(teams[0].profile.lp, 1u);
}

TEST(ServerData, SingletonsStartInTheirInitialState)
{
    CWeeklyLeaderBoardMgr* w = CWeeklyLeaderBoardMgr::GetInstance();
    ASSERT_EQ(w, CWeeklyLeaderBoardMgr::GetInstance());
    // The last three values start at -1 rather than 0, so a state that is merely zeroed would not
    // pass.
    const std::int32_t want[] = {0, 0, 0, 0, -1, -1, -1};
    for (int i = 0; i < CWeeklyLeaderBoardMgr::kValues; ++i)
        EXPECT_EQ(w->GetState().values[i], want[i]) << i;
    EXPECT_TRUE(w->GetState().texts[0].IsEmpty());
    EXPECT_TRUE(w->GetState().texts[1].IsEmpty());
    CWeeklyLeaderBoardMgr::SState s;
    s.values[6] = 8;
    s.texts[1] = ZXStringW(u"1위");
    w->SetState(s);
    EXPECT_EQ(w->GetState().values[6], 8);
    EXPECT_EQ(U(w->GetState().texts[1]), u"1위");
    // The instance is shared by the whole process, so the initial state is put back for whatever
    // runs next.
    w->SetState({});

    EXPECT_TRUE(CWorldCupPVPHistories::GetInstance()->m_list.IsEmpty());
    CBoxItemMap* boxes = CBoxItemMap::GetInstance();
    EXPECT_TRUE(boxes->m_boxes.IsEmpty());
    EXPECT_TRUE(boxes->m_levelRewards.IsEmpty());
    EXPECT_EQ(boxes->m_boxes.GetBucketCount(), 31u);
    EXPECT_EQ(boxes->m_boxes.GetThreshold(), 24u);
    OBSuperTournamentHistories* st = OBSuperTournamentHistories::GetInstance();
    EXPECT_EQ(st->m_values[0] + st->m_values[1], 0u);
    EXPECT_TRUE(st->m_list.IsEmpty());
    OBWorldCupPVPHistory h;
    EXPECT_EQ(h.flag, 1);
    OBSuperTournamentHistory sh;
    EXPECT_EQ(sh.flag, 1);
    Euro2012::OBTournamentHistory eh;
    EXPECT_EQ(eh.Byte1, 1u);
    EXPECT_EQ(eh.Byte2, 1u);
    EXPECT_EQ(eh.Value1 + eh.UserSerial + eh.TeamId + eh.Value2 + eh.Value3, 0u);
}

TEST(ServerData, HistoryListsCutNamesTo14)
{
    const std::u16string twenty = u"ABCDEFGHIJKLMNOPQRST";
    CSendPacket out;
    out.WriteU32(2);
    for (std::uint32_t k = 0; k < 2; ++k) {
        out.WriteU32(k + 1);
        out.WriteU16(2);
        for (std::uint32_t v = 0; v < 5; ++v)
            out.WriteU32(v);
        out.WriteU8(0);
        // The first name is sent with all 20 characters and the second with 3, covering both a
        // name that is cut and one that is stored as it came.
        out.WriteString(twenty.c_str(), k == 0 ? twenty.size() : 3);
    }
    out.WriteU32(1);
    out.WriteU32(5);
    out.WriteU8(6);
    out.WriteU32(7);
    out.WriteString(twenty.c_str(), twenty.size());
    for (std::uint32_t v = 0; v < 4; ++v)
        out.WriteU32(10 + v);
    out.WriteU8(0);
    CInPacket in(out);
    ZList<OBWorldCupPVPHistory> pvp;
    // An entry already in the list has to be gone after the read: two are expected, not three.
    pvp.AddTailNew();
    OBWorldCupPVPHistory::ReadList(in, pvp);
    ASSERT_EQ(pvp.GetCount(), 2u);
    EXPECT_EQ(U(ZXStringW(pvp.GetHeadPosition()->name)), twenty.substr(0, 14));
    EXPECT_EQ(U(ZXStringW(pvp.GetTailPosition()->name)), u"ABC");
    EXPECT_EQ(pvp.GetTailPosition()->a, 2u);
    EXPECT_EQ(pvp.GetHeadPosition()->flag, 0);
    ZList<OBSuperTournamentHistory> st;
    ReadSuperTournamentHistories(in, st);
    ASSERT_EQ(st.GetCount(), 1u);
    EXPECT_EQ(U(ZXStringW(st.GetHeadPosition()->name)), twenty.substr(0, 14));
    EXPECT_EQ(st.GetHeadPosition()->values[3], 13u);
    // The 14-character limit applies to what is stored, not to what is read. All 20 characters
    // must be consumed, or the entries behind a long name would be read from the wrong place.
    EXPECT_EQ(in.GetRemaining(), 0u);

    CSendPacket lying;
    // A count of 1000 with nothing behind it must end as a short read.
    lying.WriteU32(1000);
    CInPacket lyingIn(lying);
    ExpectShortRead([&] { OBWorldCupPVPHistory::ReadList(lyingIn, pvp); });
}

TEST(ServerRecords, TeamSlotFromTheTestServer)
{
    ob2test::ManagerSlot slot;
    slot.teamId = 0x01020304;
    // 19 characters, of which the record is expected to keep the first 14.
    slot.managerName = u"감독이름이아주아주길어서열네자를넘는다";
    slot.licensedTeamId = 20;
    slot.leagueId = 78;
    slot.managerExperience = 12345;
    slot.customTeamName = u"우리팀";
    slot.crest = 9;
    slot.special = 1;
    slot.emblem = 4321;
    slot.shownPlayer.id = 777;
    slot.shownPlayer.displayName = u"주장";
    slot.words[4] = 5;
    slot.byte = 6;
    slot.raw[23] = 0xAB;
    slot.values[5] = 0xDEADBEEF;
    ob2test::Writer w;
    ob2test::WriteManagerSlot(w, slot);
    // A marker right behind the slot: reading it back intact at the end proves that the slot's
    // reader stopped at the right byte.
    w.U16(0x5A5A);
    CInPacket in = FromBytes(w.bytes());
    SManagerSlot s;
    s.Read(in);
    EXPECT_EQ(s.teamId, 0x01020304u);
    EXPECT_EQ(U(ZXStringW(s.managerName)), slot.managerName.substr(0, 14));
    EXPECT_EQ(s.licensedTeamId, 20u);
    EXPECT_EQ(s.leagueId, 78u);
    EXPECT_EQ(s.managerExperience, 12345u);
    EXPECT_EQ(U(ZXStringW(s.customTeamName)), u"우리팀");
    EXPECT_EQ(s.crest, 9u);
    EXPECT_EQ(s.special, 1);
    EXPECT_EQ(s.emblem, 4321u);
    EXPECT_EQ(s.shownPlayer.playerId, 777u);
    EXPECT_EQ(U(s.shownPlayer.displayName), u"주장");
    EXPECT_EQ(s.words[4], 5);
    EXPECT_EQ(s.byte, 6);
    EXPECT_EQ(s.raw[23], 0xAB);
    EXPECT_EQ(s.values[5], 0xDEADBEEFu);
    EXPECT_EQ(in.ReadU16(), 0x5A5A) << "the slot ends where the writer ended it";

    ob2test::Bytes cut = w.bytes();
    // Six bytes are the 2 of the marker and the last 4 of the slot, so the read fails close to its
    // end, with the emblem long since stored.
    cut.resize(cut.size() - 6);
    CInPacket shortIn = FromBytes(cut);
    SManagerSlot partial;
    ExpectShortRead([&] { partial.Read(shortIn); });
    EXPECT_EQ(partial.emblem, 4321u) << "the fields before the short one are kept";
}

TEST(ServerRecords, ComputerTeamsCoopAndCashTexts)
{
    CSendPacket out;
    out.WriteU32(31);
    SFormationSlots tactics;
    tactics.formationId = 442;
    out.WriteBytes(&tactics, sizeof tactics);
    out.WriteU8(2);
    for (std::uint8_t k = 0; k < 2; ++k) {
        // The first byte is the player's index, so the last player in the list can be recognised
        // by a 1.
        std::uint8_t p[34] = {k};
        out.WriteBytes(p, 34);
    }
    // Co-op: u32, raw 32, one result with two entries.
    out.WriteU32(3);
    std::uint8_t raw[32] = {};
    out.WriteBytes(raw, 32);
    out.WriteU8(1);
    out.WriteU32(8);
    out.WriteU8(1);
    out.WriteU32(9);
    out.WriteU8(2);
    std::uint8_t entry[27] = {};
    out.WriteBytes(entry, 27);
    // Only the second entry gets a 1, in the last of its 27 bytes, so the check depends on both
    // the order of the entries and their full length.
    entry[26] = 1;
    out.WriteBytes(entry, 27);
    // Cash texts: two entries of key 5, one of key 6.
    out.WriteU32(1);
    out.WriteString(ZXStringW(u"캐시"));
    out.WriteU32(3);
    // Each row is a key and four texts, and the key is stored as the row's first text. The two
    // rows of key 5 are joined under one key, giving 2 * 5 = 10 texts, while key 6 has 5.
    for (const char16_t* key : {u"5", u"6", u"5"}) {
        out.WriteString(ZXStringW(key));
        for (const char16_t* t : {u"a", u"b", u"c", u"d"})
            out.WriteString(ZXStringW(t));
    }
    CInPacket in(out);
    OBMMComTeam team;
    team.players.AddTailNew();
    team.Read(in);
    EXPECT_EQ(team.teamId, 31u);
    // The tactics are raw bytes, low byte first: 442 is 0xBA + 1 * 256.
    EXPECT_EQ(team.tactics[0] | team.tactics[1] << 8, 442);
    ASSERT_EQ(team.players.GetCount(), 2u) << "the list was emptied first";
    EXPECT_EQ(team.players.GetTailPosition()->bytes[0], 1);
    SCoopInstanceRecords coop;
    ReadCoopInstanceRecords(in, coop);
    ASSERT_EQ(coop.results.GetCount(), 1u);
    EXPECT_EQ(coop.results.GetHeadPosition()->entries.GetCount(), 2u);
    EXPECT_EQ(coop.results.GetHeadPosition()->entries.GetTailPosition()->bytes[26], 1);
    SCashTextTable cash;
    ReadCashTextTable(in, cash);
    EXPECT_EQ(U(cash.title), u"캐시");
    ASSERT_NE(cash.texts.Lookup(5), nullptr);
    EXPECT_EQ(cash.texts.Lookup(5)->GetCount(), 10);
    EXPECT_EQ(U((*cash.texts.Lookup(5))[0]), u"5");
    EXPECT_EQ(cash.texts.Lookup(6)->GetCount(), 5);
    EXPECT_EQ(in.GetRemaining(), 0u);
}

TEST(ServerRecords, ExactlyThreeRewardItemsAreExcluded)
{
    // The codes lie 100 apart, so the list below also holds 550401, which would be the next step,
    // and 450101, which differs from the first code only in its leading digit. A rule based on the
    // step or on the last digits would fail.
    for (std::uint32_t code : {550101u, 550201u, 550301u})
        EXPECT_TRUE(IsExcludedRewardItem(code)) << code;
    // Zero and every neighbour of the three.
    for (std::uint32_t code : {0u, 550100u, 550102u, 550200u, 550202u, 550300u, 550302u, 550401u, 450101u})
        EXPECT_FALSE(IsExcludedRewardItem(code)) << code;
}

TEST(ServerRecords, ItemRules)
{
    struct Case
    {
        std::uint32_t code;
        // In this table each recovery item is usable from the main bar as well, but not the
        // reverse. 610300 lies between two recovery codes and is neither, so a range test would
        // not do.
        bool mainBar, recovery;
    } const cases[] = {{280100, true, false},  {441400, true, false},   {441500, true, false},
                       {610200, true, true},    {610500, true, true},    {610600, true, true},
                       {20010000, true, false}, {20010100, true, false}, {20010200, true, false},
                       {610300, false, false},  {0, false, false}};
    for (Case const& c : cases) {
        EXPECT_EQ(IsMainBarUsableItem(c.code), c.mainBar) << c.code;
        EXPECT_EQ(IsRecoveryItem(c.code), c.recovery) << c.code;
    }
    TestCatalogue catalogue;
    // Codes are 100 plus the kind, so code 112 is an accessory of kind 12. The kinds sit at the
    // edges of the rule: 1, 12 and 14 are shown, 0, 13 and 15 are not. Code 999 has no record at
    // all and must count as not shown.
    for (std::int32_t kind : {0, 1, 12, 13, 14, 15})
        catalogue.accessories[static_cast<std::uint32_t>(100 + kind)].kind = kind;
    struct Shown
    {
        std::uint32_t code;
        bool shown;
    } const shown[] = {{100, false}, {101, true}, {112, true}, {113, false}, {114, true}, {115, false}, {999, false}};
    for (Shown const& c : shown)
        EXPECT_EQ(HasShownAccessoryKind(c.code), c.shown) << c.code;

    OBMMPlayer p;
    p.accessoryWord = 7;
    p.accessories[13] = 0x01020304;
    CSendPacket out;
    WriteAccessoryBlock(out, p);
    // One u32 word and fourteen u32 accessories: 4 + 14 * 4 = 60 bytes.
    ASSERT_EQ(out.GetLength(), 60u);
    EXPECT_EQ(out.GetPayload()[0], 7);
    // Accessory 13, the last, starts at 4 + 13 * 4 = 56, and its lowest byte comes first, so
    // 0x01020304 shows a 4 there.
    EXPECT_EQ(out.GetPayload()[4 + 52], 4);
}

TEST(ServerRecords, AdsCatalogueEntriesAndStandings)
{
    CSendPacket out;
    out.WriteU32(1);
    out.WriteU32(2);
    out.WriteString(ZXStringW(u"광고"));
    out.WriteU32(3);
    out.WriteU32(4);
    // Eight u16 in SYSTEMTIME order, where the weekday stands between month and day; the day is
    // therefore the fourth number, 2, and not the 0 before it.
    const std::uint16_t start[8] = {2012, 1, 0, 2, 3, 4, 5, 6};
    const std::uint16_t end[8] = {2013, 12, 0, 31, 23, 59, 59, 0};
    out.WriteBytes(start, 16);
    out.WriteBytes(end, 16);
    for (std::uint32_t v = 5; v < 9; ++v)
        out.WriteU32(v);
    out.WriteString(ZXStringW(u"http://example.com/"));
    out.WriteU32(77);
    out.WriteString(ZXStringW(u"셋째"));
    out.WriteU32(8);
    out.WriteU32(9);
    // Read back as raw bytes, so the lowest byte, DD, is expected first.
    out.WriteU32(0xAABBCCDD);
    for (std::uint32_t v = 10; v < 14; ++v)
        out.WriteU32(v);
    CInPacket in(out);
    OBADInfo ad;
    ad.Read(in);
    EXPECT_EQ(U(ad.text), u"광고");
    EXPECT_EQ(ad.d, 4u);
    EXPECT_EQ(ad.start.wDay, 2);
    EXPECT_EQ(ad.end.wYear, 2013);
    EXPECT_EQ(ad.values[3], 8u);
    EXPECT_EQ(U(ad.link), u"http://example.com/");
    SCatalogueEntry3 e;
    e.Read(in);
    EXPECT_EQ(e.key, 77u);
    EXPECT_EQ(U(e.text), u"셋째");
    EXPECT_EQ(e.raw[0], 0xDD);
    EXPECT_EQ(e.values[3], 13u);
    EXPECT_EQ(in.GetRemaining(), 0u);

    ZList<OBMMTeamStats> standings;
    // Team 4 is entered twice, with 1 and 3 wins. The search must return the first entry, and null
    // for team 5, which is not in the list.
    standings.AddTail({4, 1});
    standings.AddTail({9, 2});
    standings.AddTail({4, 3});
    EXPECT_EQ(FindTeam(standings, 4)->wins, 1);
    EXPECT_EQ(FindTeam(standings, 9)->wins, 2);
    EXPECT_EQ(FindTeam(standings, 5), nullptr);
}

// A new profile block as the writer puts it on the wire, against the bytes
// Python's struct builds from the block's defined empty state: all zero but
// 900 at 113 and 9 at 503, then the five trailing values at 0.
TEST(UserBaseInfo, FreshBlockMatchesPythonsEmptyState)
{
    const SUserBaseInfo u;
    // This packet is given a type, which takes the first two bytes of the payload; that is why the
    // length is 2 more and the comparison starts at offset 2.
    CSendPacket p(0x4D2);
    u.Write(p);
    ASSERT_EQ(p.GetLength(), 2 + SUserBaseInfo::kWireBytes);
    const std::string ours(reinterpret_cast<const char*>(p.GetPayload()) + 2, SUserBaseInfo::kWireBytes);
    int status = -1;
    // Needs python3 on the machine. The "<" in the format means little-endian without padding, so
    // the five values take 2 + 4 + 4 + 2 + 4 = 16 bytes; the output goes through stdout.buffer to
    // stay raw bytes rather than encoded text.
    const std::string python = CommandOutput(
        "python3 -c \"import struct,sys\n"
        "b=bytearray(1236); struct.pack_into('<I',b,113,900); b[503]=9\n"
        "sys.stdout.buffer.write(bytes(b)+struct.pack('<HIIHI',0,0,0,0,0))\"",
        &status);
    // Status and size are asserted before the loop, so a failed command is reported as such and
    // the loop never indexes past the shorter string.
    ASSERT_EQ(status, 0);
    ASSERT_EQ(python.size(), ours.size());
    for (std::size_t i = 0; i < ours.size(); ++i)
        ASSERT_EQ(static_cast<int>(static_cast<unsigned char>(ours[i])),
                  static_cast<int>(static_cast<unsigned char>(python[i])))
            << "byte " << i;
}
