// The user team record read from what the test server writes.
#include "client/data/managers/userteaminfo.h"

#include "client/core/app/nation.h"
#include "client/core/framework/zexception.h"
#include "client/data/managers/leaguecontext.h"
#include "client/data/managers/session.h"
#include "client/data/rules/auctionprice.h"
#include "client/data/rules/card.h"
#include "client/data/rules/decksystem.h"
#include "client/data/static/features.h"
#include "client/net/packet.h"
#include "tools/testserver/core/handlermessages.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The switches of the record's optional sections, on or off for a test.
class UserTeamInfo : public ::testing::Test {
protected:
    // No packs here: the nation is given.
    void SetUp() override { SetNationCodeForTesting(0); }
    // The feature map, the nation code and the price client are shared by the whole process. Each
    // is put back or removed here, or the next test would start with this one's switches and
    // prices.
    void TearDown() override
    {
        FillFeatureMap(*GetFeatureMap(), 0);
        ResetNationCodeCache();
        delete CAuctionStdPriceClient::Published();
    }
    // Sets the reader's side only. The message must be built with the same choice in Fields, or
    // the reader looks for sections that are not there or leaves some unread.
    static void Switches(bool on)
    {
        for (int f : {36, 46, 52})
            GetFeatureMap()->SetAt(static_cast<eFeatures>(f), on ? 1 : 0);
    }
    // The message's fields after its id.
    static ob2test::Bytes Fields(const ob2test::UserTeamInfo& u, bool switches)
    {
        // One choice covers all three optional sections. The first two payload bytes are the
        // message id, which ReadUserTeamInfo does not expect, so they are dropped below.
        const ob2test::OutMessage m = ob2test::MakeUserTeamInfo(u, switches, switches, switches);
        return ob2test::Bytes(m.payload.begin() + 2, m.payload.end());
    }
    static void Read(SUserInfoResult& r, const ob2test::Bytes& fields)
    {
        CInPacket in = CInPacket::FromPayload(fields.data(), fields.size());
        ReadUserTeamInfo(r, in);
        // A section read too short can still give plausible fields; bytes left over at the end
        // give it away.
        EXPECT_EQ(in.GetRemaining(), 0u);
    }
};

using userteam_Record = UserTeamInfo;

// Gives every section some content, with values that differ from their neighbours, so that a field
// read from the wrong place shows up in the checks.
ob2test::UserTeamInfo Full()
{
    ob2test::UserTeamInfo u;
    u.header = {1001, 7};
    u.name = u"감독";
    // Neither 0 nor 1, so that the reader's reduction to 1 can be seen; the second of the two
    // flags further down is 7 for the same reason.
    u.flag = 5;
    // The values 100 to 109 tell their own place on the wire: idsA receives 100 to 102, valuesA
    // 103 to 105 and idsB 106 to 109.
    for (std::uint32_t i = 0; i < 10; ++i)
        u.values[i] = 100 + i;
    u.word = 9;
    u.value = 77;
    u.profile.teamId = 20;
    u.profile.lp = 4000;
    ob2test::CardRecord card;
    card.id = 11;
    card.playerId = 1029;
    card.grade = 3;
    card.price = 900;
    card.rate = 40;
    u.cards = {card};
    ob2test::DeckPlayer a, b;
    a.id = 1029;
    b.id = 1030;
    u.players = {a, b};
    u.quests = {{6001, 1, 0, 2, 3, u"a", u"b", 4}, {6002, 0, 1, 0, 0, u"", u"", 0}, {6001, 1, 1, 5, 0, u"c", u"", 0}};
    u.freeData = {{200, 1479, 2, 3, u"afs", 1}, {10002, 3, 0, 0, u"", 0}};
    u.badges = {31, 32, 33};
    u.flags = {1, 7};
    u.member.id = 901;
    u.member.grade = 4;
    u.member.name = u"동료";
    u.member.last = 31;
    u.memberByte = 6;
    u.memberValues = {1, 2, 3};
    // The empty text between two others checks that an empty string still takes its turn in the
    // sequence.
    u.texts = {u"one", u"", u"three", u"월드컵참가중"};
    u.blockFill = 0xAB;
    ob2test::FormationRecordFields f;
    f.formation = 1;
    f.against = 2;
    f.stats[18] = 19;
    u.formationRecords = {f};
    ob2test::DeckFields d;
    d.id = 12;
    d.kind = 2;
    d.remaining = 0xFFFFFFFF;
    u.decks = {d};
    u.coopValue = 52;
    // Two results, the first with two entries and the second with none, so an empty inner list is
    // read as well.
    u.coopResults = {2, 0};
    return u;
}

} // namespace

// The fields follow each other without markers, so one wrong width or a swapped pair would shift
// all that comes after. That is why the checks run through to the co-op section at the end.
TEST_F(userteam_Record, EverySectionReadsInItsOrder)
{
    Switches(true);
    ZRef<SUserInfoResult> r(new SUserInfoResult());
    Read(*r, Fields(Full(), true));
    EXPECT_EQ(r->header[0], 1001u);
    EXPECT_EQ(r->header[1], 7u);
    EXPECT_EQ(r->name, ZXStringW(u"감독"));
    EXPECT_EQ(r->value, 1u) << "the flag is stored as 0 or 1";
    EXPECT_EQ(r->idsA[0], 100);
    EXPECT_EQ(r->valuesA[2], 105u);
    EXPECT_EQ(r->idsB[3], 109);
    EXPECT_EQ(r->word, 9);
    EXPECT_EQ(r->valueB, 77u);
    EXPECT_EQ(r->profile.lp, 4000u);
    std::int32_t team = 0;
    // The block is raw bytes, so memcpy takes the value out whatever its alignment.
    std::memcpy(&team, r->profile.block + SUserBaseInfo::kTeamIdAt, 4);
    EXPECT_EQ(team, 20);

    ASSERT_EQ(r->cards.GetCount(), 1);
    EXPECT_EQ(r->cards.GetHeadPosition()->cardId, 11u);
    std::int32_t price = 0;
    std::uint16_t rate = 0;
    // The price is looked up by player 1029 and grade 3 in the shared client, since that is where
    // reading the card puts it.
    EXPECT_TRUE(CAuctionStdPriceClient::GetInstance()->LookupPriceInfo(1029, 3, price, rate));
    EXPECT_EQ(price, 900);
    EXPECT_EQ(rate, 40);
    ASSERT_EQ(r->players.GetCount(), 2);
    EXPECT_EQ(r->players.GetHeadPosition()->playerId, 1029u);

    // Quest 6001 twice: the later record holds the key.
    ASSERT_EQ(r->quests.GetCount(), 2u);
    EXPECT_EQ(r->quests.Lookup(6001)->strArg, ZXStringW(u"c"));
    // Two quests are left of the three sent: 6001 with its flag set and 6002 with 0, which makes
    // one.
    EXPECT_EQ(CountFlaggedQuests(*r), 1);
    ASSERT_NE(FindFreeData(200, *r), nullptr);
    EXPECT_EQ(FindFreeData(200, *r)->m_nArg1, 1479);
    EXPECT_EQ(FindFreeData(10002, *r)->m_nArg1, 3);
    EXPECT_EQ(FindFreeData(201, *r), nullptr);
    EXPECT_EQ(r->badges.GetCount(), 3);
    EXPECT_EQ(*r->badges.GetHeadPosition(), eBADGE_ID(31));
    EXPECT_EQ(r->flags[0], 1);
    EXPECT_EQ(r->flags[1], 1);
    EXPECT_EQ(r->member.memberId, 901u);
    EXPECT_EQ(r->member.name, ZXStringW(u"동료"));
    EXPECT_EQ(r->member.last, 31u);
    EXPECT_EQ(r->memberByte, 6);
    EXPECT_EQ(r->memberValues[2], 3u);
    EXPECT_EQ(r->texts[3], ZXStringW(u"월드컵참가중"));
    EXPECT_EQ(r->block536[0], 0xAB);
    // The last index, together with the first, shows that the block was filled to its end.
    EXPECT_EQ(r->block536[535], 0xAB);

    ASSERT_EQ(r->formationRecords.GetCount(), 1u);
    // The outer key is the formation, 1, and the inner key the one played against, 2.
    EXPECT_EQ(GetFormationRecordMap(r->formationRecords, 1).Lookup(2)->stats[18], 19u);
    ASSERT_NE(r->decks.Lookup(12), nullptr);
    EXPECT_EQ(r->decks.Lookup(12)->deckKind, 2u);
    EXPECT_EQ(r->decks.Lookup(12)->remainingGames, 0xFFFFFFFFu);
    EXPECT_EQ(r->coopValue, 52u);
    ASSERT_EQ(r->coopResults.GetCount(), 2);
    EXPECT_EQ(r->coopResults.GetHeadPosition()->entries.GetCount(), 2);
    EXPECT_EQ(r->coopResults.GetHeadPosition()->entries.GetHeadPosition()->bytes[26], 0x5C);
}

// A second record replaces every list; with the switches off the sections
// behind them are not on the wire and keep what the first record left.
TEST_F(userteam_Record, ASecondRecordReplacesAndSwitchedOffSectionsStay)
{
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "switches on" : "switches off");
        // The first record is read with the switches on in both rounds, so that the optional
        // sections have something to lose or keep. Only the second record follows the loop's
        // choice.
        Switches(true);
        ZRef<SUserInfoResult> r(new SUserInfoResult());
        Read(*r, Fields(Full(), true));
        Switches(on);
        ob2test::UserTeamInfo empty;
        Read(*r, Fields(empty, on));
        EXPECT_TRUE(r->cards.IsEmpty());
        EXPECT_TRUE(r->players.IsEmpty());
        EXPECT_TRUE(r->quests.IsEmpty());
        EXPECT_TRUE(r->freeData.IsEmpty());
        EXPECT_TRUE(r->badges.IsEmpty());
        EXPECT_EQ(r->name, ZXStringW());
        // With the switches off, the expected numbers are what Full() left: one formation record,
        // one deck, two co-op results and the value 52.
        EXPECT_EQ(r->formationRecords.GetCount(), on ? 0u : 1u);
        EXPECT_EQ(r->decks.GetCount(), on ? 0u : 1u);
        EXPECT_EQ(r->coopResults.GetCount(), on ? 0 : 2);
        EXPECT_EQ(r->coopValue, on ? 0u : 52u);
    }
}

// The u32 counts are signed: a negative one reads nothing, like 0.
TEST_F(userteam_Record, NegativeCountsReadNothing)
{
    Switches(false);
    ob2test::UserTeamInfo u;
    u.name = u"x";
    ob2test::Bytes fields = Fields(u, false);
    // The card count follows the header (4 + 4 + 2 + 2 + 1 + 40 + 2 + 4
    // bytes) and the profile.
    const std::size_t cards = 4 + 4 + 2 + 2 + 1 + 40 + 2 + 4 + SUserBaseInfo::kWireBytes;
    // If the layout moves, this will probably stop the test here, before other bytes are
    // overwritten.
    ASSERT_EQ(fields[cards], 0);
    // Four bytes of 0xFF are -1 when read as signed.
    std::memset(&fields[cards], 0xFF, 4);
    ZRef<SUserInfoResult> r(new SUserInfoResult());
    // Read also expects nothing left over, so the negative count must use up its own four bytes
    // and no more.
    Read(*r, fields);
    EXPECT_TRUE(r->cards.IsEmpty());
    EXPECT_EQ(r->name, ZXStringW(u"x"));
}

// Cut anywhere, the record raises the short-read error; what was read
// before the cut stays.
TEST_F(userteam_Record, ACutRecordRaisesTheShortReadError)
{
    Switches(true);
    const ob2test::Bytes fields = Fields(Full(), true);
    // Stops one short of the full size, because the whole record reads without an error.
    for (std::size_t cut = 0; cut < fields.size(); ++cut) {
        ZRef<SUserInfoResult> r(new SUserInfoResult());
        CInPacket in = CInPacket::FromPayload(fields.data(), cut);
        // Stays 0 when nothing is thrown, so a cut that goes unnoticed fails the check below.
        std::uint32_t code = 0;
        try {
            ReadUserTeamInfo(*r, in);
        } catch (const ZException& e) {
            code = e.GetCode();
        }
        ASSERT_EQ(code, 38u) << "cut at " << cut;
        // Contents are checked for the longest cut alone. Just the last byte is missing there, so
        // the name and the quests, which come much earlier, must be complete.
        if (cut == fields.size() - 1) {
            EXPECT_EQ(r->name, ZXStringW(u"감독"));
            EXPECT_EQ(r->quests.GetCount(), 2u);
        }
    }
}

// A positive count the remaining bytes cannot hold fails with the short-read
// error before any element is added.
TEST_F(userteam_Record, ACountTheMessageCannotHoldFailsAtOnce)
{
    Switches(false);
    ob2test::UserTeamInfo u;
    u.name = u"x";
    const ob2test::Bytes fields = Fields(u, false);
    const std::size_t cards = 4 + 4 + 2 + 2 + 1 + 40 + 2 + 4 + SUserBaseInfo::kWireBytes;
    // What follows the count itself, hence the extra 4; the reader measures its bound against
    // these bytes.
    const std::uint32_t remaining = static_cast<std::uint32_t>(fields.size() - cards - 4);
    // 0x7FFFFFFF is the largest count still positive as signed; one more would read nothing
    // instead of throwing. The other case is the smallest that must fail: with 103 bytes left, 25
    // elements fit and 26 are refused.
    const struct {
        const char* name;
        std::uint32_t count;
    } cases[] = {
        {"largest", 0x7FFFFFFFu},
        {"one more than four-byte elements fit", remaining / 4 + 1},
    };
    for (const auto& c : cases) {
        // Each case patches a fresh copy, so the count of one does not carry over to the next.
        ob2test::Bytes bytes = fields;
        std::memcpy(&bytes[cards], &c.count, 4);
        ZRef<SUserInfoResult> r(new SUserInfoResult());
        CInPacket in = CInPacket::FromPayload(bytes.data(), bytes.size());
        std::uint32_t code = 0;
        try {
            ReadUserTeamInfo(*r, in);
        } catch (const ZException& e) {
            code = e.GetCode();
        }
        EXPECT_EQ(code, 38u) << c.name;
        // The reader appends a card before reading it, so a card that ran out of bytes would still
        // be in the list. An empty list shows that the count itself was refused.
        EXPECT_TRUE(r->cards.IsEmpty()) << c.name;
    }
}

TEST(userteam_Local, FilledFromTheUsersOwnData)
{
    COBLeagueContext league;
    league.m_teamBlock.lp = 321;
    // Codes on both sides of the limit: 0, 31 and 32 get in, while 33, 36 and 37 do not. Player 2,
    // at exactly 32, would be lost if the limit were exclusive.
    const struct {
        std::uint32_t id;
        std::uint16_t code;
    } squad[] = {{1, 0}, {2, 32}, {3, 33}, {4, 36}, {5, 37}, {6, 31}};
    for (const auto& m : squad) {
        OBMMPlayer p;
        p.playerId = m.id;
        p.positions[0] = m.code;
        league.m_squad.AddTail(p);
    }
    // A high index shows that the copy goes beyond the first few sets.
    league.m_tactics[11].formationId = 9;
    QuestRecord q;
    q.questId = 70;
    q.complete = 1;
    league.m_quests.SetAt(70, q);
    FreeData f;
    f.id = 10001;
    league.m_freeData.SetAt(10001, f);

    CCardPool cards;
    SCard card;
    card.cardId = 5;
    ZList<SCard> list;
    list.AddTail(card);
    cards.AssignCards(list);
    const ZList<eBADGE_ID> badges = [] {
        ZList<eBADGE_ID> b;
        b.AddTail(static_cast<eBADGE_ID>(31));
        return b;
    }();
    const ZXStringW texts[4] = {u"<b>club</b>", u"", u"c", u"d"};

    SUserInfoResult r;
    r.players.AddTailNew()->playerId = 99; // replaced as a whole
    SLocalUserTeamSources local;
    local.league = &league;
    local.cards = &cards;
    local.badges = &badges;
    local.name = u"감독";
    local.texts = texts;
    FillUserTeamInfoFromLocal(r, local);

    EXPECT_EQ(r.profile.lp, 321u);
    std::vector<std::uint32_t> ids;
    for (const OBMMPlayer& p : r.players)
        ids.push_back(p.playerId);
    EXPECT_EQ(ids, (std::vector<std::uint32_t> {1, 2, 6})); // SUB and the field only
    EXPECT_EQ(std::uint32_t {r.tacticSets[11].formationId}, 9u);
    ASSERT_NE(r.quests.Lookup(70), nullptr);
    EXPECT_EQ(CountFlaggedQuests(r), 1);
    EXPECT_NE(FindFreeData(10001, r), nullptr);
    ASSERT_EQ(r.cards.GetCount(), 1);
    EXPECT_EQ(r.cards.GetHeadPosition()->cardId, 5u);
    ASSERT_EQ(r.badges.GetCount(), 1);
    EXPECT_EQ(r.name, ZXStringW(u"감독"));
    EXPECT_EQ(r.texts[0], ZXStringW(u"<b>club</b>")); // kept as written; escaped where shown
    // No deck source was given, so the map is emptied and nothing is added.
    EXPECT_EQ(r.decks.GetCount(), 0u);

    // Without sources every part is empty.
    FillUserTeamInfoFromLocal(r, SLocalUserTeamSources {});
    EXPECT_EQ(r.players.GetCount(), 0);
    EXPECT_EQ(r.cards.GetCount(), 0);
    EXPECT_EQ(r.quests.GetCount(), 0u);
    EXPECT_EQ(r.texts[0], ZXStringW());
}

// The session's own record: the user's id in the first header value, the
// nickname, and the user's own cards (the basic and comparison pages show
// them).
TEST(userteam_Local, TheSessionsRecordCarriesTheUsersCards)
{
    // The session record, the card pool and the deck system are process-wide, so what is put in
    // here is taken out again by the end of the test.
    CMyInfo* me = CMyInfo::GetInstance();
    me->m_user = std::make_unique<SMyUserRecord>();
    me->m_user->userId = 1001;
    // Three characters are copied without a terminator, so the name ends only because the rest of
    // the new record's array is zero.
    std::char_traits<char16_t>::copy(me->m_user->nickname, u"박감독", 3);
    ZList<SCard> cards;
    cards.AddTailNew()->cardId = 7;
    CMyCardPool::GetInstance()->AssignCards(cards);
    SDeck deck;
    deck.deckId = 42;
    CDeckSystemBase::GetInstance()->AddDeck(deck);

    SUserInfoResult r;
    MakeLocalUserInfoResult(r);
    EXPECT_NE(r.decks.Lookup(42), nullptr) << "the user's own decks";
    // The result was filled before this, so removing the deck here only cleans up the shared deck
    // system.
    CDeckSystemBase::GetInstance()->RemoveDeck(42);
    EXPECT_EQ(r.header[0], 1001u);
    EXPECT_EQ(r.name, ZXStringW(u"박감독"));
    ASSERT_EQ(r.cards.GetCount(), 1);
    EXPECT_EQ(r.cards.GetHeadPosition()->cardId, 7u);

    CMyCardPool::GetInstance()->RemoveAll();
    me->m_user.reset();
}
