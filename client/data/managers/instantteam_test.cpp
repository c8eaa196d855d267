// The squad instance: its wire form, arrangement, validation, swaps,
// replacements and deck activation.
#include "client/data/managers/instantteam.h"

#include "client/core/framework/zexception.h"
#include "client/data/static/permanentdata.h"
#include "client/net/packet.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Exercises a squad from building and arranging it through to sending it. Most tests fill an
// INSTANTTEAM with AddPlayers, using the codes below both as the starters' codes and, through
// SquadWorld, as the positions of a single formation, so player i + 1 fits position i.
// ArrangeSquad or ValidateSet then works on that squad, and the tests read the results back from
// the player codes, the two orders and the deck results. Swaps, replacements and Clear need no
// permanent data, so those tests build no SquadWorld.
constexpr std::int16_t kFormationCodes[11] = {0, 3, 4, 6, 7, 15, 16, 18, 19, 27, 30};

struct SquadWorld
{
    std::unique_ptr<COBPermanentData> data;
    SquadWorld()
    {
        SPermanentDataSetup setup;
        setup.loadThreads = 1;
        data = std::make_unique<COBPermanentData>(std::move(setup));
        OBFormation f;
        for (int i = 0; i < 11; ++i)
            f.positions[i] = static_cast<std::int16_t>(0x0100 | kFormationCodes[i]); // only the low byte counts
        // Id 1 is the only formation. The clamp checks rely on this: 0 rises to 1, while 99 falls
        // to 2, one past the last row, where no formation is found. A second row here would break
        // the expectations in Validation.
        data->m_formations.SetAt(1, f);
    }
};

// A squad whose players 1..n take the codes given (the same in all sets).
void AddPlayers(INSTANTTEAM& t, const std::vector<std::int16_t>& codes, std::uint32_t firstId = 1)
{
    // The id is also the key in Players, and attr[0] grows with it: player 2 gets 20 and player 3
    // gets 30. DeckResults depends on that ranking when it expects the strongest players.
    std::uint32_t id = firstId;
    for (std::int16_t code : codes) {
        INSTANTPLAYER p;
        p.PlayerId = id;
        for (std::int16_t& c : p.PositionCodes)
            c = code;
        p.BaseStats.attr[0] = static_cast<std::int16_t>(id * 10);
        ZRef<ZRefCountedDummy<INSTANTPLAYER>> r = new ZRefCountedDummy<INSTANTPLAYER>(p);
        t.Players.SetAt(static_cast<std::int32_t>(id++), r);
    }
}

std::vector<std::int16_t> Starters(int n)
{
    // n must be from 0 to 11, since a larger value would read past the end of the array.
    return std::vector<std::int16_t>(kFormationCodes, kFormationCodes + n);
}

std::vector<std::int16_t> Codes(const INSTANTTEAM& t, int set, std::uint32_t from, std::uint32_t to)
{
    // Both ends are included, and each id in the range must be in the squad because the result of
    // GetPlayer is dereferenced without a check.
    std::vector<std::int16_t> out;
    for (std::uint32_t id = from; id <= to; ++id)
        out.push_back(t.GetPlayer(id)->PositionCodes[set]);
    return out;
}

} // namespace

TEST(SquadArrangement, EightPlayersWithoutMissingAllowed)
{
    SquadWorld w;
    INSTANTTEAM t;
    AddPlayers(t, Starters(8));
    // The eight players fill the first eight positions without a break, so the three positions
    // left over at the end do not fail the call even though missing players are not allowed.
    EXPECT_EQ(t.ArrangeSquad(false, 0, w.data.get()), 1);
    EXPECT_EQ(t.Order.GetCount(), 8);
    EXPECT_EQ(std::uint32_t {t.TacticSets[0].formationId}, 1u); // 0 clamped up to 1

    INSTANTTEAM gap;
    AddPlayers(gap, {0, 3, 4, 7, 15, 16, 18, 19, 27}); // code 6 (index 3) missing
    EXPECT_EQ(gap.ArrangeSquad(false, 0, w.data.get()), 0);
    EXPECT_EQ(gap.Order.GetCount(), 3); // the order built so far stays
    EXPECT_EQ(gap.ArrangeSquad(true, 0, w.data.get()), 1);
    // The same squad is arranged twice. A count of 9, not 3 + 9 = 12, shows that the second call
    // starts the order afresh.
    EXPECT_EQ(gap.Order.GetCount(), 9);
}

TEST(SquadArrangement, SubstitutesAndReserves)
{
    SquadWorld w;
    struct SCase {
        const char* name;
        std::vector<std::int16_t> rest; // codes of the players after the eleven
        // Traced by case: with six substitutes (32) already there, 38 only becomes 33. With one
        // substitute, the next four players (33, 35, 38, 33) are raised to 32, which makes five,
        // and the last 33 stays. Codes 36 and 37 are passed over, so the 33 behind them is the one
        // promoted.
        std::vector<std::int16_t> want;
    } const cases[] = {
        {"six substitutes stay", {32, 32, 32, 32, 32, 32, 38, 34}, {32, 32, 32, 32, 32, 32, 33, 34}},
        {"reserves promoted while fewer than five", {32, 33, 35, 38, 33, 33}, {32, 32, 32, 32, 32, 33}},
        {"locked and transfer-listed stay", {36, 37, 33}, {36, 37, 32}},
    };
    for (const SCase& c : cases) {
        INSTANTTEAM t;
        std::vector<std::int16_t> codes = Starters(11);
        codes.insert(codes.end(), c.rest.begin(), c.rest.end());
        AddPlayers(t, codes);
        ASSERT_EQ(t.ArrangeSquad(false, 0, w.data.get()), 1) << c.name;
        // AddPlayers numbers from 1, so the first player after the eleven is id 12 and lines up
        // with want[0].
        EXPECT_EQ(Codes(t, 0, 12, static_cast<std::uint32_t>(codes.size())), c.want) << c.name;
        EXPECT_EQ(t.Order.GetCount(), static_cast<int>(codes.size())) << c.name;
        for (int i = 0; i < 11; ++i)
            EXPECT_EQ(t.Order[i], i + 1) << c.name;
        // The code order runs by code.
        for (int i = 1; i < t.CodeOrder.GetCount(); ++i)
            EXPECT_LE(t.GetPlayer(static_cast<std::uint32_t>(t.CodeOrder[i - 1]))->PositionCodes[0],
                      t.GetPlayer(static_cast<std::uint32_t>(t.CodeOrder[i]))->PositionCodes[0])
                << c.name;
    }
}

TEST(SquadArrangement, ArrangingSetTwoWritesEverySet)
{
    SquadWorld w;
    INSTANTTEAM t;
    std::vector<std::int16_t> codes = Starters(11);
    codes.insert(codes.end(), {38, 38});
    AddPlayers(t, codes);
    // Only set 1 is altered. In set 2, the one arranged next, player 1 still has code 0 and so
    // still fills the first position.
    t.GetPlayer(1)->PositionCodes[1] = 5; // a starter's own code in another set stays
    ASSERT_EQ(t.ArrangeSquad(false, 2, w.data.get()), 1);
    // Only set 2 was arranged, yet both 38s must read 32 in each set: the codes of non-starters
    // are written across the sets, unlike those of the starters.
    for (int s = 0; s < INSTANTTEAM::kSets; ++s)
        EXPECT_EQ(Codes(t, s, 12, 13), (std::vector<std::int16_t> {32, 32})) << s;
    EXPECT_EQ(t.GetPlayer(1)->PositionCodes[1], 5);
    EXPECT_EQ(t.ArrangeSquad(false, 7, w.data.get()), 1); // above 3 counts as set 0
}

TEST(SquadArrangement, Validation)
{
    SquadWorld w;
    struct SCase {
        const char* name;
        int extra; // substitutes after the eleven
        // The threshold is eleven starters and five substitutes: 11 + 4 = 15 fails and 11 + 5 = 16
        // passes.
        bool want;
    } const cases[] = {{"15 players", 4, false}, {"16 players", 5, true}, {"20 players", 9, true}};
    for (const SCase& c : cases) {
        INSTANTTEAM t;
        std::vector<std::int16_t> codes = Starters(11);
        codes.insert(codes.end(), static_cast<std::size_t>(c.extra), std::int16_t {32});
        AddPlayers(t, codes);
        // Taken before the call to show that validating, unlike arranging, leaves the players'
        // codes as they were.
        const std::vector<std::int16_t> before = Codes(t, 0, 1, static_cast<std::uint32_t>(codes.size()));
        EXPECT_EQ(t.ValidateSet(0, w.data.get()), c.want) << c.name;
        EXPECT_EQ(Codes(t, 0, 1, static_cast<std::uint32_t>(codes.size())), before) << c.name;
    }
    INSTANTTEAM gap;
    std::vector<std::int16_t> codes = Starters(10);
    // Ten starters and six others make 16 players, enough by number, so the failure comes from the
    // empty eleventh position.
    codes.insert(codes.end(), 6, std::int16_t {32});
    AddPlayers(gap, codes);
    EXPECT_FALSE(gap.ValidateSet(0, w.data.get()));

    // A clamped id that names no formation: nothing is read.
    INSTANTTEAM none;
    AddPlayers(none, Starters(11));
    none.TacticSets[0].formationId = 2; // clamps to 2 = formations + 1, which does not exist
    EXPECT_EQ(none.ArrangeSquad(false, 0, w.data.get()), 0);
    EXPECT_FALSE(none.ValidateSet(0, w.data.get()));
    EXPECT_EQ(std::uint32_t {none.TacticSets[0].formationId}, 2u);
    none.TacticSets[0].formationId = 99;
    // The result is not checked here because this call is made for its side effect: validation
    // writes the clamped formation id back, turning 99 into 2.
    none.ValidateSet(0, w.data.get());
    EXPECT_EQ(std::uint32_t {none.TacticSets[0].formationId}, 2u);
}

TEST(SquadArrangement, SwapsAndReplacements)
{
    INSTANTTEAM t;
    AddPlayers(t, {0, 3, 32, 33});
    // Player 2 gets a role and slot values so that the later steps can follow them from 2 to 3 and
    // then to 51.
    t.TacticSets[0].roles[2] = 2;
    t.GetPlayer(2)->SlotFlag = 7;
    t.GetPlayer(2)->SlotValue = 8;
    t.GetPlayer(2)->PositionCodes[1] = 32; // not a starter in set 1
    // Starter of set 0 with a non-starter, made in set 1: set 1 codes only.
    t.SwapPlayers(3, 2, 1);
    EXPECT_EQ(t.GetPlayer(2)->PositionCodes[1], 32);
    EXPECT_EQ(t.GetPlayer(3)->PositionCodes[1], 32);
    // Code 3 makes player 2 a starter in set 1 again, so the same call now takes the other path.
    // It exchanges the codes of set 0 as well, although the set passed is 1.
    t.GetPlayer(2)->PositionCodes[1] = 3;
    t.SwapPlayers(3, 2, 1);
    // Player 2 plays in set 1 and 3 does not: the duties move to 3.
    EXPECT_EQ(std::uint32_t {t.TacticSets[0].roles[2]}, 3u);
    EXPECT_EQ(t.GetPlayer(3)->SlotFlag, 7u);
    EXPECT_EQ(t.GetPlayer(2)->SlotFlag, 0u);
    EXPECT_EQ(t.GetPlayer(3)->PositionCodes[0], 3);
    EXPECT_EQ(t.GetPlayer(2)->PositionCodes[0], 32);
    // AddPlayers does not fill PositionCode, so this 3 can only come from the swap.
    EXPECT_EQ(t.GetPlayer(3)->PositionCode, 3);

    INSTANTPLAYER n;
    n.PlayerId = 50;
    for (std::int16_t& c : n.PositionCodes)
        c = 38;
    t.ReplacePlayer(4, 0, n); // a reserve: only the set's codes change
    EXPECT_EQ(t.GetPlayer(4), nullptr);
    // The newcomer takes over code 33 from player 4 in set 0 and keeps its own 38 in set 1. It is
    // found under its own id, and the old id is gone.
    EXPECT_EQ(t.GetPlayer(50)->PositionCodes[0], 33);
    EXPECT_EQ(t.GetPlayer(50)->PositionCodes[1], 38);
    n.PlayerId = 51;
    t.ReplacePlayer(3, 0, n); // a starter: duties and all four codes move
    EXPECT_EQ(std::uint32_t {t.TacticSets[0].roles[2]}, 51u);
    // The 8 was first given to player 2, moved to 3 in the swap and now reaches 51.
    EXPECT_EQ(t.GetPlayer(51)->SlotValue, 8u);
    EXPECT_EQ(t.GetPlayer(51)->PositionCodes[1], 3);
    EXPECT_TRUE(t.IsStarter(51));
    EXPECT_FALSE(t.IsStarter(3));
}

TEST(SquadInstance, ClearAndCards)
{
    INSTANTTEAM t;
    t.TeamName = ZXStringW(u"Rovers");
    t.SkillItems.AddTailNew()->Set<std::uint32_t>(0, 9);
    // Any value other than -1 will do, so that the -1 seen later is known to come from Clear.
    t.ModeWord = 3;
    AddPlayers(t, {0});
    ZList<SCard> cards;
    cards.AddTailNew()->cardId = 4;
    // Filed under key 7, so that the check after Clear can tell a dropped set from the empty set
    // that must exist under key 0.
    t.SetCards(cards, 7);
    t.Clear();
    EXPECT_EQ(std::u16string(t.TeamName.c_str()), u"Rovers");
    EXPECT_EQ(t.SkillItems.GetCount(), 1);
    EXPECT_EQ(t.ModeWord, -1);
    EXPECT_EQ(t.Players.GetCount(), 0u);
    ASSERT_NE(t.FindCards(0), nullptr);
    EXPECT_TRUE(t.FindCards(0)->IsEmpty());
    EXPECT_EQ(t.FindCards(7), nullptr);
}

TEST(SquadInstance, WriteThenReadReversesOnlyTheOrders)
{
    SquadWorld w;
    INSTANTTEAM t;
    t.OwnerId = 77;
    t.TeamName = ZXStringW(u"노스필드");
    t.TeamByte = 5;
    t.ModeWord = -1;
    std::vector<std::int16_t> codes = Starters(11);
    codes.insert(codes.end(), {32, 33});
    AddPlayers(t, codes);
    // Arranging has to come before Write. Without it both orders could be empty, and the loops
    // that check the reversal would compare nothing.
    ASSERT_EQ(t.ArrangeSquad(false, 0, w.data.get()), 1);
    ZList<SCard> own;
    own.AddTailNew()->cardId = 4;
    t.SetCards(own, 0);
    t.TacticSets[3].roles[4] = 12;
    t.SkillItems.AddTailNew()->Set<std::uint32_t>(0, 9);
    // The co-op values, players and entries set below travel only while this is set, so the co-op
    // checks after Read depend on it.
    t.Coop.active = 1;
    t.Coop.values[2] = 6;
    t.Coop.players.SetAt(0, SCoopCareerMatchInstantPlayer {3, 30});
    t.Coop.entries[1].value = 9;
    t.Coop.entries[1].bytes.Add(1);
    t.Coop.entries[1].bytes.Add(2);
    CSendPacket out;
    t.Write(out);
    INSTANTTEAM r;
    CInPacket in(out);
    r.Read(in);
    // Nothing left over means Read took exactly the bytes that Write produced. A field added to
    // one of them must be added to the other in the same place.
    EXPECT_EQ(in.GetRemaining(), 0u);
    EXPECT_EQ(r.OwnerId, 77u);
    EXPECT_EQ(std::u16string(r.TeamName.c_str()), u"노스필드");
    EXPECT_EQ(r.TeamByte, 5u);
    EXPECT_EQ(r.ModeWord, -1);
    EXPECT_EQ(r.Players.GetCount(), 13u);
    ASSERT_EQ(r.Order.GetCount(), t.Order.GetCount());
    for (int i = 0; i < t.Order.GetCount(); ++i)
        EXPECT_EQ(r.Order[i], t.Order[t.Order.GetCount() - 1 - i]) << i;
    ASSERT_EQ(r.CodeOrder.GetCount(), t.CodeOrder.GetCount());
    for (int i = 0; i < t.CodeOrder.GetCount(); ++i)
        EXPECT_EQ(r.CodeOrder[i], t.CodeOrder[t.CodeOrder.GetCount() - 1 - i]) << i;
    EXPECT_EQ(r.FindCards(0)->GetHeadPosition()->cardId, 4u);
    EXPECT_EQ(std::uint32_t {r.TacticSets[3].roles[4]}, 12u);
    EXPECT_EQ(r.SkillItems.GetHeadPosition()->ItemCode(), 9u);
    EXPECT_EQ(r.Coop.values[2], 6u);
    EXPECT_EQ(r.FindCoopValue(3), 30u);
    EXPECT_EQ(r.FindCoopIndex(3), 0);
    // 255 is the answer for a player who is not in the co-op list, as opposed to index 0 for
    // player 3.
    EXPECT_EQ(r.FindCoopIndex(4), 255);
    EXPECT_EQ(r.Coop.entries[1].value, 9);
    EXPECT_EQ(r.Coop.entries[1].bytes.GetCount(), 2);
    EXPECT_EQ(r.GetPlayer(12)->PositionCodes[2], 32);

    // An inactive co-op block is one byte; a short message raises 38.
    INSTANTTEAM plain;
    CSendPacket a, b;
    plain.Write(a);
    plain.Coop.active = 1;
    plain.Write(b);
    // The two packets differ only in the active flag, whose own byte is in both and cancels out,
    // leaving 41 bytes for the rest of the block.
    EXPECT_EQ(b.GetLength() - a.GetLength(), 20u + 1u + 4u * 5u);
    CSendPacket cut;
    cut.WriteBytes(out.GetPayload(), out.GetLength() / 2);
    CInPacket shortIn(cut);
    INSTANTTEAM s;
    try {
        s.Read(shortIn);
        // Reached only if Read returns normally, which would otherwise let the test pass without
        // any exception.
        ADD_FAILURE() << "a short squad was read";
    } catch (const ZException& e) {
        EXPECT_EQ(e.GetCode(), 38u);
    }
}

TEST(SquadInstance, DeckResults)
{
    SquadWorld w;
    SCondition c;
    c.id = 1;
    c.requiredCount = 2;
    c.executer = eEXECUTER_OR;
    // Players 1, 2, 3 and 12 satisfy the condition, which is more than the two required.
    c.clauseA = SConditionClause {ZXStringW(u"11"), ZXStringW(u"1,2,3,12"), ZXStringW()};
    w.data->m_deckConditions.SetAt(1, c);
    struct SCase {
        const char* name;
        std::uint8_t mode;
        // For mode 0 the satisfying starters 1, 2 and 3 have strengths 10, 20 and 30, so 2 and 3
        // win. Player 12 has 120 but is a substitute and is left out. Mode 2 also activates
        // starters 4 to 11, who do not satisfy the condition themselves.
        std::vector<std::uint32_t> active; // players with deck slot 0 active
    } const cases[] = {
        {"mode 0: the two strongest starters", eTARGET_BEST_N, {2, 3}},
        {"mode 1: every satisfying starter", eTARGET_SATISFIED, {1, 2, 3}},
        {"mode 2: every starter", eTARGET_PLACED, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
    };
    for (const SCase& k : cases) {
        INSTANTTEAM t;
        std::vector<std::int16_t> codes = Starters(11);
        codes.push_back(32); // player 12 satisfies but is a substitute
        AddPlayers(t, codes);
        t.Decks[0].deckId = 5;
        t.Decks[0].conditionId = 1;
        t.Decks[0].targetMode = k.mode;
        t.Decks[0].abilityId1 = 21;
        t.Decks[0].abilityId2 = 22;
        t.Decks[0].remainingGames = 0xFFFFFFFF;
        t.Decks[1].deckId = 6; // its condition row is missing: nothing
        t.Decks[1].conditionId = 9;
        // Deck results are worked out as part of arranging, so the decks must be filled in before
        // this call.
        ASSERT_EQ(t.ArrangeSquad(false, 0, w.data.get()), 1) << k.name;
        std::vector<std::uint32_t> active;
        for (std::uint32_t id = 1; id <= 12; ++id) {
            const SDeckResult& r = t.GetPlayer(id)->DeckResults[0];
            if (r.active) {
                active.push_back(id);
                EXPECT_EQ(r.a, 21u) << k.name;
                EXPECT_EQ(r.b, 22u) << k.name;
            }
            EXPECT_EQ(t.GetPlayer(id)->DeckResults[1], SDeckResult {}) << k.name;
        }
        EXPECT_EQ(active, k.active) << k.name;
        EXPECT_EQ(t.GetPlayer(12)->DeckResults[0].flag, 1) << k.name; // matched, not a candidate
    }
    // Slot 1 is ignored when slot 0 holds no deck.
    INSTANTTEAM t;
    AddPlayers(t, Starters(11));
    t.Decks[1] = SDeck {};
    t.Decks[1].deckId = 6;
    // This condition does exist, unlike id 9 above, so the empty slot 0 is what keeps the deck in
    // slot 1 from taking effect.
    t.Decks[1].conditionId = 1;
    t.Decks[1].targetMode = eTARGET_PLACED;
    t.Decks[1].remainingGames = 1;
    ASSERT_EQ(t.ArrangeSquad(false, 0, w.data.get()), 1);
    EXPECT_EQ(t.GetPlayer(1)->DeckResults[1].active, 0u);
}
