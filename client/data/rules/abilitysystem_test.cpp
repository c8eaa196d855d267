// Ability holders, their factory and the ability system.
#include "client/data/rules/abilitysystem.h"
#include "client/data/rules/decktest_world.h"

#include "client/data/static/staticdata_test.h"
#include "client/core/framework/zexception.h"
#include "client/net/packet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Builds a row of the ability table. Clauses left out stay empty, and an empty clause holds, so
// such an ability is satisfied in any context that is not null.
SAbility Ability(std::int32_t id, std::int32_t holderType, std::int32_t value, SConditionClause a = {},
                 SConditionClause b = {})
{
    SAbility x;
    x.id = id;
    x.holderType = holderType;
    x.value = value;
    x.clauseA = std::move(a);
    x.clauseB = std::move(b);
    return x;
}

} // namespace

TEST(AbilityHolders, FactoryTable)
{
    // Besides the six registered types, the table tries 0 and the numbers just above the
    // registered pairs: 16, 26 and 70.
    struct SCase {
        AbilityHolderType type;
        const char* kind; // family the holder belongs to, or "" for none
    } const cases[] = {
        {24, "stat"}, {25, "stat"}, {69, "adapt"}, {68, "adapt"}, {15, "card"}, {14, "card"},
        {0, ""}, {16, ""}, {26, ""}, {70, ""},
    };
    for (const SCase& c : cases) {
        // The ZRef owns the new holder and frees it after each case. For an unregistered type it
        // is null, the casts below give null as well, and the kind comes out as "".
        ZRef<AbilityHolderBase> h = AbilityHolderFactory::GetInstance()->Create(c.type);
        const std::string kind = dynamic_cast<StatBonusAblilityHolder*>(h.get())       ? "stat"
                                 : dynamic_cast<PostionAdaptabilityHolder*>(h.get()) ? "adapt"
                                 : dynamic_cast<CardBonusAblilityHolder*>(h.get())   ? "card"
                                                                                      : "";
        EXPECT_EQ(kind, c.kind) << c.type;
        if (h) {
            // RemoveAbility relies on this: it finds the players' lists only for a type whose
            // holder is a PlayerAbilityHolder.
            EXPECT_NE(dynamic_cast<PlayerAbilityHolder*>(h.get()), nullptr) << c.type;
        }
    }
}

TEST(AbilityHolders, Yields)
{
    DeckTestWorld w;
    STrainingAttrUp up;
    up.id = 9;
    up.increases[0] = 3;
    up.increases[22] = 70000; // cut to 16 bits
    w.data->m_deckAttrs.SetAt(9, up);
    // The first ability names increase row 9, and the second names row 10, which does not exist.
    // The card value 0x1F4 is 500, too large for 8 bits.
    const SAbility stat = Ability(1, 24, 9), none = Ability(2, 24, 10), card = Ability(3, 15, 0x1F4);

    AbilityHolderStat s;
    s.ability = &stat;
    s.data = w.data.get();
    PlayerStatBlock block;
    // An old value that Yield must wipe, since row 9 has no increase for attribute 5.
    block.attr[5] = 99;
    s.Yield(block);
    EXPECT_EQ(block.attr[0], 3);
    EXPECT_EQ(block.attr[5], 0);
    EXPECT_EQ(block.attr[22], static_cast<std::int16_t>(70000));
    s.ability = &none; // no increase row: a zero block
    s.Yield(block);
    EXPECT_EQ(block.attr[0], 0);
    // A cleared block is not zero throughout: the preferred position starts at 38.
    EXPECT_EQ(block.preferredPosition, 38);
    AbilityHolderPositionStat ps;
    block.attr[1] = 4;
    EXPECT_EQ(ps.Yield(block).attr[1], 0);

    CardBonusAblilityHolderMinimum cb;
    cb.ability = &card;
    // 500 modulo 256 is 244, which is 0xF4.
    EXPECT_EQ(cb.Yield(), 0xF4);

    PostionAdaptabilityHolderMin mn;
    EXPECT_EQ(mn.Yield(-0.25f), 0.0f);
    EXPECT_EQ(mn.Yield(0.4f), 0.4f);
    PostionAdaptabilityHolderAdd ad;
    EXPECT_EQ(ad.Yield(0.4f), 0.0f);
    EXPECT_EQ(FloatMax(1.5f, -2.0f), 1.5f);
    EXPECT_EQ(FloatMin(1.5f, -2.0f), -2.0f);
}

TEST(AbilityHolders, SatisfiedWhenBothClausesHold)
{
    DeckTestWorld w;
    w.AddPlayer(1, 20, 190);
    const OBMMPlayer player = SquadPlayer(1);
    const SMatchContext m = MatchBetweenTheTwoTeams(player);
    // The player's 190 lies within 185 to 195 but outside 170 to 175, which decides the two player
    // tests. The match test holds with 4 and fails with 5. In each failing case the other clause
    // holds, so one failure must be enough.
    struct SCase {
        const char* name;
        SAbility ability;
        bool want;
    } const cases[] = {
        {"both clauses empty", Ability(1, 24, 0), true},
        {"match test and player test hold", Ability(1, 24, 0, Clause(u"100", u"4"), Clause(u"15", u"185", u"195")), true},
        {"the match test fails", Ability(1, 24, 0, Clause(u"100", u"5"), Clause(u"15", u"185", u"195")), false},
        {"the player test fails", Ability(1, 24, 0, Clause(u"100", u"4"), Clause(u"15", u"170", u"175")), false},
        {"an unknown type holds", Ability(1, 24, 0, Clause(u"77"), Clause(u"100", u"4")), true},
    };
    for (const SCase& c : cases) {
        AbilityHolderStat h;
        h.ability = &c.ability;
        h.data = w.data.get();
        EXPECT_EQ(h.IsSatisfied(&m), c.want) << c.name;
        // A null context is refused before the clauses are asked, even for the ability whose
        // clauses are both empty.
        EXPECT_FALSE(h.IsSatisfied(nullptr)) << c.name;
    }
}

TEST(AbilitySystem, HoldersAddAndRemove)
{
    DeckTestWorld w;
    w.data->m_abilities.SetAt(1, Ability(1, 24, 0));
    w.data->m_abilities.SetAt(2, Ability(2, 68, 0));
    w.data->m_abilities.SetAt(3, Ability(3, 99, 0)); // holder type not registered
    CAbilitySystem sys(w.data.get());
    // Hands over a holder as the game would: create, set the ability, add. The local ZRef keeps it
    // alive until the system has taken its own reference. The holder points into the table of
    // w.data, which must outlive it.
    const auto give = [&](std::int32_t player, std::int32_t ability) {
        ZRef<AbilityHolderBase> h = AbilityHolderFactory::GetInstance()->Create(w.data->FindAbility(ability)->holderType);
        h->ability = w.data->FindAbility(ability);
        sys.AddPlayerHolder(player, dynamic_cast<PlayerAbilityHolder*>(h.get()));
    };
    // Returns -1 for a player without a list, to tell that from an empty list, which gives 0.
    const auto count = [&](std::int32_t player) {
        const auto* list = sys.FindPlayerHolders(player);
        return list ? list->GetCount() : -1;
    };
    give(7, 1);
    give(7, 1);
    give(7, 2);
    give(8, 1);
    // Player 7 goes from abilities 1, 1, 2 to 1, 2, and player 8 from 1 to an empty list.
    sys.RemoveAbility(1); // one holder per player
    EXPECT_EQ(count(7), 2);
    ASSERT_EQ(count(8), 0);
    EXPECT_EQ((*sys.FindPlayerHolders(7))[0]->AbilityId(), 1);
    EXPECT_EQ((*sys.FindPlayerHolders(7))[1]->AbilityId(), 2);
    sys.RemoveAbility(3);   // unregistered holder type: nothing goes
    sys.RemoveAbility(404); // unknown ability
    EXPECT_EQ(count(7), 2);
    sys.RemovePlayerHolder(7, 2);
    sys.RemovePlayerHolder(9, 2); // a player without a list stays without
    EXPECT_EQ(count(7), 1);
    EXPECT_EQ(count(9), -1);
    sys.ClearHolders();
    // The lists themselves are gone, not just emptied, so the answer is -1 and not 0.
    EXPECT_EQ(count(7), -1);
}

TEST(AbilitySystem, ReadsTheDeckPlayers)
{
    CAbilitySystem sys;
    // Ids 11, 12 and 11 again: three entries on the wire but two players in the map, with the last
    // entry for 11 kept.
    std::vector<OBMMPlayer> players {SquadPlayer(11), SquadPlayer(12), SquadPlayer(11)};
    players[0].levelIndex = 1;
    players[2].levelIndex = 3; // replaces the first
    for (int i = 0; i < 12; ++i)
        players[1].positions[i] = static_cast<std::uint16_t>(i);
    const CSendPacket out = DeckPlayersMessage(players);
    CInPacket in(out);
    sys.ReadPlayers(in);
    // Bytes left over would mean that reader and writer disagree on the length of the long form.
    EXPECT_EQ(in.GetRemaining(), 0u);
    ASSERT_EQ(sys.Players().GetCount(), 2u);
    EXPECT_EQ(sys.GetPlayer(11).levelIndex, 3u);
    EXPECT_EQ(sys.GetPlayer(12).positions[11], 11); // the long form
    ZList<OBMMPlayer> all;
    sys.GetAllPlayers(all);
    EXPECT_EQ(all.GetCount(), 2);

    LogCapture log;
    // An unknown id gives a default player with id 0. Each call logs its own line, hence the count
    // of 2 below.
    EXPECT_EQ(sys.GetPlayer(13).playerId, 0u);
    EXPECT_EQ(sys.GetPlayer(13).playerId, 0u);
    EXPECT_EQ(log.CountEnding("[CAbilitySystem::GetPlayer] Error Players!!!!!"), 2);

    // A count the message cannot hold is refused before anything is read.
    CSendPacket forged;
    // At the floor of 4 bytes each, a million players need 4,000,000 bytes, and only 4 follow.
    forged.WriteU32(1000000);
    forged.WriteU32(1);
    CInPacket bad(forged);
    EXPECT_THROW(sys.ReadPlayers(bad), ZException);
    // The two players of the first message are gone too, because the map is emptied before the
    // count is read.
    EXPECT_EQ(sys.Players().GetCount(), 0u);
}
