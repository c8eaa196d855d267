// Match results with and without a shoot-out, result and exit texts, away
// minimums by card grade, formation marks, the co-op ban's time left and
// its cap, and the club league's match limit.
#include "client/ui/common/matchhelpers.h"

#include "client/bridge/gamecontext.h"
#include "client/data/managers/freedata.h"
#include "client/data/managers/instantplayer.h"
#include "client/data/rules/card.h"
#include "client/data/rules/squadplayer.h"
#include "client/net/packet.h"
#include "client/ui/common/errortexts.h"
#include "platform/base/utf.h"
#include "tools/testserver/core/systemmessages.h"

#include <gtest/gtest.h>

namespace {

TEST(MatchHelpers, ResultsAndTheirTexts)
{
    struct Case {
        int gf, ga;
        bool shootOut;
        int sf, sa;
        int result;
    } cases[] = {
        {3, 1, false, 0, 0, 0}, {0, 2, false, 0, 0, 2}, {2, 2, false, 0, 0, 1},
        {2, 2, true, 5, 4, 0},  {2, 2, true, 3, 4, 2},  {1, 0, true, 0, 5, 0}, // goals decide before the shoot-out
    };
    for (auto const& c : cases)
        EXPECT_EQ(MatchResultOf(c.gf, c.ga, c.shootOut, c.sf, c.sa), c.result) << c.gf << "-" << c.ga;
    EXPECT_STREQ(MatchResultText(0), "Won");
    EXPECT_STREQ(MatchResultText(2), "Lost");
    EXPECT_STREQ(MatchResultText(3), "");
    EXPECT_STREQ(ExitReasonText(0), "Game over");
    EXPECT_STREQ(ExitReasonText(6), "Seems like intentional exit");
    EXPECT_STREQ(ExitReasonText(7), "");
}

TEST(MatchHelpers, AwayMinimumByCardGrade)
{
    const int want[10] = {0, 1, 1, 2, 2, 3, 3, 3, 4, 4};
    for (int g = 0; g < 10; ++g) EXPECT_EQ(MinimumAwayValue(g), want[g]) << g;
    EXPECT_EQ(MinimumAwayValue(-1), 0);
    EXPECT_EQ(MinimumAwayValue(10), 0);
}

TEST(MatchHelpers, FormationMarks)
{
    FreeData r;
    r.id = kFormationMarksFreeData;
    EXPECT_FALSE(HasAllFormationMarks(nullptr));
    EXPECT_FALSE(HasFormationMark(nullptr, 1));
    r.text = u"63";
    EXPECT_TRUE(HasAllFormationMarks(&r));
    r.text = u"62";
    EXPECT_FALSE(HasAllFormationMarks(&r));
    EXPECT_TRUE(HasFormationMark(&r, 2));
    EXPECT_FALSE(HasFormationMark(&r, 1));
    r.text = u"127";
    EXPECT_TRUE(HasAllFormationMarks(&r));
}

TEST(MatchHelpers, CoopBanTimeLeftAndItsCap)
{
    const SYSTEMTIME now {2026, 12, 6, 19, 15, 0, 0, 0};
    struct Case {
        char16_t const* end;
        int left;
    } cases[] = {
        {u"20261219145930", 0},   // ended 30 seconds ago
        {u"20261219150205", 125}, // 2 minutes 5 seconds
        {u"20261219170000", 600}, // two hours: held to ten minutes
        {u"20261219151000", 600},
        {u"20261219150959", 599},
        {u"", 0},                 // no ban
        {u"2026121915020", 0},    // not 14 digits: no ban
        {u"2026121915020x", 0},
        {u"20261399150205", 0},   // no such date
    };
    for (auto const& c : cases) {
        FreeData r;
        r.id = kCoopBanFreeData;
        r.text = c.end;
        EXPECT_EQ(CoopBanRemainingSeconds(&r, now), c.left) << platform::Utf16ToUtf8(c.end);
    }
    EXPECT_EQ(CoopBanRemainingSeconds(nullptr, now), 0);
    const std::u16string text = CoopBanText(125);
    EXPECT_NE(text.find(u"남은 시간 : 2분 5초"), std::u16string::npos);
    EXPECT_NE(CoopBanText(600).find(u"10분 0초"), std::u16string::npos);
}

TEST(MatchHelpers, ClubLeagueLimitByMembers)
{
    struct Case {
        int members, limit;
    } cases[] = {{1, 3}, {10, 3}, {11, 2}, {20, 2}, {21, 1}, {200, 1}};
    for (auto const& c : cases) EXPECT_EQ(ClubLeagueMatchLimit(c.members), c.limit) << c.members;
}


OBMMPlayer SquadPlayer(std::uint32_t id, std::uint32_t contract, std::uint16_t position = 10, std::int16_t fatigue = 0,
                       std::int16_t injury = 0)
{
    OBMMPlayer p;
    p.playerId = id;
    p.baseStats.termWord = contract;
    p.positions[0] = position;
    p.status.fatigue = fatigue;
    p.status.injury = injury;
    return p;
}

TEST(MatchHelpers, SquadCounts)
{
    ZList<OBMMPlayer> squad;
    for (std::uint32_t i = 1; i <= 11; ++i) squad.AddTail(SquadPlayer(i, 2));
    squad.AddTail(SquadPlayer(12, 1)); // one match left does not count
    EXPECT_EQ(HasEnoughContractedPlayers(squad), -2);
    squad.AddTail(SquadPlayer(13, 9));
    EXPECT_EQ(HasEnoughContractedPlayers(squad), 1);

    ZList<OBMMPlayer> tired;
    tired.AddTail(SquadPlayer(1, 5, 10, 79));
    tired.AddTail(SquadPlayer(2, 5, 32, 80));
    tired.AddTail(SquadPlayer(3, 5, 33, 95)); // not on the field or the bench
    tired.AddTail(SquadPlayer(4, 5, 0, 100, 2));
    tired.AddTail(SquadPlayer(5, 5, 12, 0, 6));
    tired.AddTail(SquadPlayer(6, 5, 38, 0, 6));
    EXPECT_EQ(CountExhaustedStarters(tired), 2);
    EXPECT_EQ(SumStarterInjuryStates(tired), 1 + 3);
    std::map<std::uint32_t, int> states {{99, 1}};
    EXPECT_EQ(GetStarterInjuryStates(states, tired), 2);
    EXPECT_EQ(states, (std::map<std::uint32_t, int> {{4, 1}, {5, 3}}));
    const int icons[] = {0, 1, 1, 2, 2, 2, 3, 3};
    for (int d = 0; d < 8; ++d) EXPECT_EQ(GetInjuryIconState(d), icons[d]) << d;
    EXPECT_EQ(GetInjuryIconState(-1), 0);
}

class AwayAdjustment : public ::testing::Test {
protected:
    void SetUp() override
    {
        ctx = CGameContext::GetInstance();
        ctx->Reset();
        ctx->mySide.clear();
        ctx->roomUserSquads.clear();
        ctx->worldCupFlags = 0;
        ctx->worldCupSecondFlag = 0;
        ctx->roomFlagE = 0;  // a room flag Reset keeps, and a special-mode mark
        ctx->gameType = 1;
    }
    void TearDown() override
    {
        ctx->mySide.clear();
        ctx->Reset();
    }
    void Side(std::uint32_t id, std::uint8_t away, std::int16_t fatigue = 30)
    {
        CGameContext::SSidePlayer p;
        p.playerId = id;
        p.away = away;
        p.fatigue = fatigue;
        for (auto& a : p.attributes.block.attr) a = 50;
        ctx->mySide.push_back(p);
    }
    void Card(std::uint32_t player, std::uint32_t grade)
    {
        SCard c;
        c.cardId = 1;
        c.cardSerial = player;
        c.playerId = player;
        c.grade = grade;
        c.remainingGames = 10;
        cards.AddCardIfAbsent(c);
    }
    // The message's head and entries.
    struct Message {
        int mode, requested, kind;
        std::vector<std::pair<std::uint32_t, int>> entries;
    };
    Message Build(FreeData const* bonus, bool request, bool keep)
    {
        CSendPacket out(kAwayAdjustmentMessage);
        const int n = BuildAwayAdjustment(*ctx, bonus, cards, request, keep, out);
        CInPacket in(out);
        Message m;
        EXPECT_EQ(in.ReadU16(), 68);
        m.mode = in.ReadU8();
        m.requested = in.ReadU8();
        m.kind = in.ReadU8();
        const int count = in.ReadU16();
        EXPECT_EQ(count, n);
        for (int i = 0; i < count; ++i) {
            const std::uint32_t id = in.ReadU32();
            m.entries.emplace_back(id, in.ReadU8());
        }
        EXPECT_EQ(in.GetRemaining(), 0u);
        // The test server reads the same.
        auto read = ob2test::ReadAwayAdjustment(ob2test::Bytes(out.GetPayload() + 2, out.GetPayload() + out.GetLength()));
        EXPECT_TRUE(read);
        if (read)
            EXPECT_EQ(read->entries.size(), m.entries.size());
        return m;
    }
    std::uint8_t Away(size_t i) const { return ctx->mySide[i].away; }

    CGameContext* ctx = nullptr;
    CCardPool cards;
};

TEST_F(AwayAdjustment, CardsRaiseAndTheOthersLoseOne)
{
    Side(1, 1);
    Card(1, 5); // grade 5 keeps 3
    Side(2, 3);
    Card(2, 5);
    Side(3, 2); // no card
    Side(4, 0); // no card, nothing to lose
    Side(0, 2); // no player
    const Message m = Build(nullptr, true, false);
    EXPECT_EQ(m.mode, 1);
    EXPECT_EQ(m.requested, 1);
    EXPECT_EQ(m.kind, 11);
    EXPECT_EQ(m.entries, (std::vector<std::pair<std::uint32_t, int>> {{1, 3}, {3, 1}}));
    EXPECT_EQ(Away(0), 3);
    EXPECT_EQ(Away(1), 3);
    EXPECT_EQ(Away(2), 1);
    EXPECT_EQ(Away(4), 2);
}

TEST_F(AwayAdjustment, KeepFlagFullSideAndWorldCupLowerNothing)
{
    Side(1, 2);
    EXPECT_TRUE(Build(nullptr, false, true).entries.empty());
    EXPECT_EQ(Away(0), 2);
    ctx->worldCupFlags = 1;
    EXPECT_TRUE(Build(nullptr, false, false).entries.empty());
    ctx->worldCupFlags = 0;
    ctx->mySide.clear();
    Side(1, 4);
    Side(2, 4);
    EXPECT_TRUE(Build(nullptr, false, false).entries.empty()); // no entry: nothing to send
    EXPECT_EQ(Away(0), 4);
}

TEST_F(AwayAdjustment, BonusClearsTheRequestByteOutsideSpecialModes)
{
    Side(1, 4);
    FreeData bonus;
    bonus.id = kAwayBonusFreeData;
    bonus.m_nArg1 = 2;
    EXPECT_EQ(Build(&bonus, true, false).requested, 0);
    bonus.m_nArg1 = 3;
    EXPECT_EQ(Build(&bonus, true, false).requested, 1);
    bonus.m_nArg1 = 1;
    ctx->gameType = 2; // a special mode: no bonus
    EXPECT_EQ(Build(&bonus, true, false).requested, 1);
    EXPECT_EQ(Build(&bonus, false, false).requested, 0);
}

TEST_F(AwayAdjustment, UserAgainstUserWritesOnlyCardMinimums)
{
    // The local user in seat 0 and another user in the other group's seat 5.
    ctx->SetLocalUsn(7);
    ctx->users.GetOrAdd(7).slot = 0;
    ctx->users.GetOrAdd(8).slot = 5;
    ASSERT_TRUE(ctx->IsUserAgainstUser());
    Side(1, 2); // would lose one otherwise
    CGameContext::SSidePlayer p;
    p.playerId = 20;
    p.away = 0;
    ctx->roomUserSquads.push_back({p});
    Card(20, 8);
    const Message m = Build(nullptr, true, false);
    EXPECT_EQ(m.entries, (std::vector<std::pair<std::uint32_t, int>> {{20, 4}}));
    EXPECT_EQ(ctx->roomUserSquads[0][0].away, 0);
    EXPECT_EQ(Away(0), 2);
    ctx->users.RemoveAll();
}

TEST_F(AwayAdjustment, QuickMatchFormAndBonus)
{
    Side(1, 1, 50);
    Side(2, 3, 60);
    FreeData bonus;
    bonus.id = kAwayBonusFreeData;
    bonus.m_nArg1 = 1;
    ApplyAwayAdjustment(*ctx, &bonus, cards, false);
    EXPECT_EQ(Away(0), 4);
    EXPECT_EQ(Away(1), 4);
    EXPECT_EQ(ctx->mySide[1].fatigue, 0);
    ctx->mySide.clear();
    Side(1, 3);
    Side(2, 4);
    ApplyAwayAdjustment(*ctx, nullptr, cards, false);
    EXPECT_EQ(Away(0), 2);
    EXPECT_EQ(Away(1), 3);

    bonus.m_nArg1 = 3;
    ApplyAwayBonus(*ctx, &bonus);
    EXPECT_EQ(ctx->mySide[0].attributes.block.attr[0], 51);
    EXPECT_EQ(ctx->mySide[1].attributes.block.attr[22], 51);
    bonus.m_nArg1 = 4;
    ApplyAwayBonus(*ctx, &bonus);
    ApplyAwayBonus(*ctx, nullptr);
    EXPECT_EQ(ctx->mySide[0].attributes.block.attr[0], 51);
}

TEST(MatchHelpers, FormationMarksRecord)
{
    EXPECT_EQ(ToU16String(WithFormationMarks(nullptr, 4).text), u"4");
    EXPECT_EQ(WithFormationMarks(nullptr, 4).id, kFormationMarksFreeData);
    FreeData r;
    r.id = kFormationMarksFreeData;
    r.text = u"3";
    r.arg2 = 9;
    r.flag = 1;
    const FreeData after = WithFormationMarks(&r, 4);
    EXPECT_EQ(ToU16String(after.text), u"7");
    EXPECT_EQ(after.arg2, 9);
    EXPECT_EQ(after.flag, 1);
    CSendPacket sent(kFormationMarksMessage);
    after.Write(sent);
    auto read = ob2test::ReadFreeDataRecord(ob2test::Bytes(sent.GetPayload() + 2, sent.GetPayload() + sent.GetLength()));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->id, 10012u);
    EXPECT_EQ(read->text, u"7");
    char16_t buffer[kIntTextChars];
    EXPECT_EQ(std::u16string(IntToText(-2147483647 - 1, buffer)), u"-2147483648");
    EXPECT_EQ(std::u16string(IntToText(0, buffer)), u"0");
}

TEST(MatchHelpers, RoomKindCodes)
{
    CGameContext* c = CGameContext::GetInstance();
    c->Reset();
    c->worldCupFlags = 0;
    c->worldCupSecondFlag = 0;
    EXPECT_EQ(GetRoomKindCode(*c), 0);
    c->gameType = 2;
    EXPECT_EQ(GetRoomKindCode(*c), 4);
    c->gameType = 6;
    EXPECT_EQ(GetRoomKindCode(*c), 8);
    c->roomKind = 6;
    EXPECT_EQ(GetRoomKindCode(*c), 7);
    c->worldCupFlags = 1;
    c->worldCupSecondFlag = 1;
    EXPECT_EQ(GetRoomKindCode(*c), 5);
    c->worldCupFlags = 0;
    c->worldCupSecondFlag = 0;
    c->Reset();
}

TEST(MatchHelpers, UsableCardsForAll)
{
    ZMap<std::int32_t, ZList<SCard>, std::int32_t> pools;
    std::vector<std::pair<std::uint32_t, std::int32_t>> pairs;
    ZList<SCard>& pool = pools.GetOrAdd(1);
    for (std::uint32_t id = 1; id <= 16; ++id) {
        SCard c;
        c.cardId = 1;
        c.cardSerial = id;
        c.playerId = id;
        c.grade = 3;
        c.remainingGames = 5;
        pool.AddTail(c);
        pairs.emplace_back(id, 1);
    }
    EXPECT_EQ(HasUsableCardsForAll(pools, pairs), 1);
    auto fifteen = pairs;
    fifteen.pop_back();
    EXPECT_EQ(HasUsableCardsForAll(pools, fifteen), 0);
    auto missingPool = pairs;
    missingPool[3].second = 2;
    EXPECT_EQ(HasUsableCardsForAll(pools, missingPool), 0);
    auto noCard = pairs;
    noCard[0].first = 99;
    EXPECT_EQ(HasUsableCardsForAll(pools, noCard), 0);
}

TEST(MatchHelpers, PlayerViewListSelectedFirst)
{
    InstantPlayerMap players;
    for (std::int32_t id : {3, 5, 9}) {
        ZRef<ZRefCountedDummy<INSTANTPLAYER>> p = new ZRefCountedDummy<INSTANTPLAYER>();
        p->value.PlayerId = std::uint32_t(id);
        p->value.PositionCode = 10 + id;
        p->value.Name = ZXStringW::Formatted(u"P%d", int(id));
        p->value.BaseStats.attr[0] = static_cast<std::int16_t>(id);
        players.SetAt(id, p);
    }
    std::vector<S3DPlayerInfo> list(2);
    // A new record: no name, value 5 at 2 and value 7 at -1.
    EXPECT_TRUE(list[0].name.IsEmpty());
    EXPECT_EQ(list[0].values[5 - 2], 2);
    EXPECT_EQ(list[0].values[7 - 2], -1);
    BuildS3DPlayerList(players, list, 5);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].playerId, 5u);
    EXPECT_EQ(ToU16String(list[0].name), u"P5");
    EXPECT_EQ(list[0].attributes.position, 15);
    EXPECT_EQ(list[0].attributes.block.attr[0], 5);
    // The others in the map's order.
    std::vector<std::uint32_t> rest;
    for (auto const& pair : players)
        if (pair.value->value.PlayerId != 5)
            rest.push_back(pair.value->value.PlayerId);
    EXPECT_EQ(list[1].playerId, rest[0]);
    EXPECT_EQ(list[2].playerId, rest[1]);
    BuildS3DPlayerList(players, list, 77); // no such player: the map's order
    EXPECT_EQ(list.size(), 3u);
}

} // namespace
