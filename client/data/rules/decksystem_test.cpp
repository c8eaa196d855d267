// Deck rules: the executers, deck evaluation and activation, the deck
// model's operations and the deck wire form.
#include "client/data/rules/decksystem.h"
#include "client/data/rules/decktest_world.h"

#include "client/data/static/staticdata_test.h"
#include "client/core/framework/zexception.h"
#include "client/net/packet.h"

#include "platform/base/utf.h"
#include "platform/testing/sourcedir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <string>
#include <vector>

namespace {

// Each flag byte gets its own player id, counted from 1, so equal bytes stay separate entries and
// are counted separately.
SatisfactionMap Flags(std::initializer_list<std::uint8_t> flags)
{
    SatisfactionMap m;
    std::int32_t id = 1;
    for (std::uint8_t f : flags)
        m.SetAt(id++, f);
    return m;
}

// A world whose condition 1 has clause A "team 20" and clause B "height
// 185-195", ability 1 a stat holder and ability 2 an adaptability holder.
struct DeckFixture
{
    // Members are built in this order: abilities needs the world's data and decks needs the
    // address of abilities, so the order of the declarations matters.
    DeckTestWorld w;
    CAbilitySystem abilities {w.data.get()};
    CDeckSystemBase decks {&abilities};
    std::vector<OBMMPlayer> squad;

    explicit DeckFixture(std::uint8_t required = 2, std::uint8_t executer = eEXECUTER_OR)
    {
        SCondition c = DeckCondition(required, executer);
        c.clauseA = SConditionClause {ZXStringW(u"9"), ZXStringW(u"20"), ZXStringW()};
        c.clauseB = SConditionClause {ZXStringW(u"15"), ZXStringW(u"185"), ZXStringW(u"195")};
        w.data->m_deckConditions.SetAt(1, c);
        SAbility a;
        a.id = 1;
        a.holderType = 24;
        w.data->m_abilities.SetAt(1, a);
        a.id = 2;
        a.holderType = 68;
        w.data->m_abilities.SetAt(2, a);
        a.id = 3;
        a.holderType = 99; // not registered
        w.data->m_abilities.SetAt(3, a);
    }

    // A squad player with a record: team (A), height (B), position 0 code.
    void Player(std::uint32_t id, std::int32_t team, std::int16_t height, std::uint16_t pos, std::int16_t sum)
    {
        // The player's record goes in first, then the whole squad so far is sent again as one
        // message, so the ability system holds all players added up to this call. Decks have to be
        // activated after the players they should reach.
        w.AddPlayer(static_cast<std::int32_t>(id), team, height);
        squad.push_back(SquadPlayer(id, pos, sum));
        CInPacket in(DeckPlayersMessage(squad));
        abilities.ReadPlayers(in);
    }

    // A player without a holder list counts as 0.
    int Holders(std::int32_t player) const
    {
        const auto* list = abilities.FindPlayerHolders(player);
        return list ? list->GetCount() : 0;
    }

    // The deck starts inactive, so adding it gives no holders. All decks made here share abilities
    // 1 and 2, hence two holders for each player that one active deck selects.
    static SDeck Deck(std::uint32_t id, std::uint8_t mode = eTARGET_SATISFIED, std::uint32_t games = 0xFFFFFFFF)
    {
        SDeck d;
        d.deckId = id;
        d.targetMode = mode;
        d.conditionId = 1;
        d.abilityId1 = 1;
        d.abilityId2 = 2;
        d.remainingGames = games;
        return d;
    }
};

} // namespace

TEST(DeckExecuters, CountPlacedPlayersByRule)
{
    const std::uint8_t A = eSATISFY_A, B = eSATISFY_B, P = eSATISFY_PLACED;
    const DeckExecuterOr orRule;
    const DeckExecuterAnd andRule;
    const DeckExecuterCombi combi;
    struct SCase {
        const char* name;
        // Holds a reference, so the three executers above have to outlive the table.
        const DeckExecuterBase& executer;
        std::uint8_t required;
        SatisfactionMap flags;
        bool want;
    } const cases[] = {
        {"or: two of A or B", orRule, 2, Flags({A | P, B | P}), true},
        {"or: an unplaced player never counts", orRule, 2, Flags({A | P, A | B}), false},
        {"and: N = 3 with one lacking B", andRule, 3, Flags({A | B | P, A | B | P, A | P}), false},
        {"and: N = 3 all with both", andRule, 3, Flags({A | B | P, A | B | P, A | B | P}), true},
        {"combi: {1+2, 1+2, 2} N = 2", combi, 2, Flags({A | B | P, A | B | P, B | P}), false},
        {"combi: {1, 1, 2, 2} N = 2", combi, 2, Flags({A | P, A | P, B | P, B | P}), true},
        {"or: N = 0 with nobody", orRule, 0, Flags({}), true},
        {"and: N = 0 with nobody", andRule, 0, Flags({}), true},
        {"combi: N = 0 with nobody", combi, 0, Flags({}), true},
    };
    // Execute is called directly, so the executer kind in the condition, 0 here, has no influence;
    // only the required count does.
    for (const SCase& c : cases)
        EXPECT_EQ(c.executer.Execute(DeckCondition(c.required, 0), c.flags), c.want) << c.name;
}

TEST(DeckSystem, EvaluatesOverTheSquad)
{
    // The squad below gives flags 7, 7, 5, 6 and 3. The or-rule therefore counts 4 and the
    // and-rule 2, while combi finds three in group A and one in group B. The cases with games 0
    // and with kind 3 require 0 players, so the count cannot be what makes them fail.
    struct SCase {
        const char* name;
        std::uint8_t required, executer;
        std::uint32_t games;
        bool want;
    } const cases[] = {
        {"or-rule 3 of 3", 3, eEXECUTER_OR, 0xFFFFFFFF, true},
        {"and-rule 3: one lacks B", 3, eEXECUTER_AND, 0xFFFFFFFF, false},
        {"and-rule 2", 2, eEXECUTER_AND, 0xFFFFFFFF, true},
        {"combi 1: A with B counts as A", 1, eEXECUTER_COMBI, 0xFFFFFFFF, true},
        {"combi 2: group B has one", 2, eEXECUTER_COMBI, 0xFFFFFFFF, false},
        {"remaining games 0", 0, eEXECUTER_OR, 0, false},
        {"remaining games -1 is no limit", 3, eEXECUTER_OR, 0xFFFFFFFF, true},
        {"remaining games 1", 3, eEXECUTER_OR, 1, true},
        {"an executer kind outside 0-2", 0, 3, 0xFFFFFFFF, false},
    };
    for (const SCase& c : cases) {
        DeckFixture f(c.required, c.executer);
        f.Player(1, 20, 190, 5, 0);  // A and B
        f.Player(2, 20, 190, 9, 0);  // A and B
        f.Player(3, 20, 170, 27, 0); // A only
        f.Player(4, 10, 190, 27, 0); // B only
        f.Player(5, 20, 190, 32, 0); // substitute: never counts
        // The deck is inactive, so AddDeck only stores it and the evaluation below is the first
        // look at the squad.
        f.decks.AddDeck(DeckFixture::Deck(7, eTARGET_SATISFIED, c.games));
        SatisfactionMap flags;
        EXPECT_EQ(f.decks.EvaluateDeck(7, flags), c.want) << c.name;
        if (c.executer <= eEXECUTER_COMBI) {
            // Player 5 has an entry although unplaced: EvaluateDeck stores whoever meets a clause
            // and leaves it to the executers to skip those who are not placed.
            EXPECT_EQ(flags.GetCount(), 5u) << c.name;
            EXPECT_EQ(flags.GetValue(4), eSATISFY_B | eSATISFY_PLACED) << c.name;
            EXPECT_EQ(flags.GetValue(5), eSATISFY_A | eSATISFY_B) << c.name;
        }
    }
    DeckFixture f;
    SatisfactionMap flags;
    EXPECT_FALSE(f.decks.EvaluateDeck(99, flags)); // unknown deck
    SDeck lost = DeckFixture::Deck(8);
    // The fixture defines condition 1 only, so the lookup of 44 fails and has to be logged exactly
    // once.
    lost.conditionId = 44;
    f.decks.AddDeck(lost);
    LogCapture log;
    EXPECT_FALSE(f.decks.EvaluateDeck(8, flags));
    EXPECT_EQ(log.CountEnding("SCondition* con == NULL [44]"), 1);
}

TEST(DeckSystem, TargetModesSelectPlayers)
{
    // A selected player shows 2 because the deck carries two abilities. Players 5 and 6 have the
    // highest sums, 90 and 99, to show that strength does not help someone who is unplaced or
    // meets no clause. For the or-rule with N = 2 the candidates are 10, 50, 40 and 30, so players
    // 2 and 3 win. Combi with N = 1 takes player 2 from group A and player 4 from group B.
    struct SCase {
        const char* name;
        std::uint8_t mode, required, executer;
        std::vector<int> holders; // per player 1..6
    } const cases[] = {
        {"mode 1, or-rule: every placed satisfier", eTARGET_SATISFIED, 1, eEXECUTER_OR, {2, 2, 2, 2, 0, 0}},
        {"mode 1, and-rule: both clauses", eTARGET_SATISFIED, 1, eEXECUTER_AND, {2, 2, 0, 0, 0, 0}},
        {"mode 2: every placed player", eTARGET_PLACED, 0, eEXECUTER_OR, {2, 2, 2, 2, 0, 2}},
        {"mode 0, or-rule N = 2: the two strongest", eTARGET_BEST_N, 2, eEXECUTER_OR, {0, 2, 2, 0, 0, 0}},
        {"mode 0, combi N = 1: strongest of A, of B", eTARGET_BEST_N, 1, eEXECUTER_COMBI, {0, 2, 0, 2, 0, 0}},
        {"mode 3 gives nothing", 3, 0, eEXECUTER_OR, {0, 0, 0, 0, 0, 0}},
    };
    for (const SCase& c : cases) {
        DeckFixture f(c.required, c.executer);
        f.Player(1, 20, 190, 5, 10);  // A, B
        f.Player(2, 20, 190, 9, 50);  // A, B
        f.Player(3, 20, 170, 27, 40); // A
        f.Player(4, 10, 190, 27, 30); // B
        f.Player(5, 20, 190, 33, 90); // reserve
        f.Player(6, 10, 170, 1, 99);  // placed, satisfies nothing
        SDeck d = DeckFixture::Deck(7, c.mode);
        // Set before AddDeck, which then activates the deck at once; the squad is complete by this
        // point.
        d.active = 1;
        f.decks.AddDeck(d);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(f.Holders(i + 1), c.holders[static_cast<std::size_t>(i)]) << c.name << " player " << i + 1;
    }
}

TEST(DeckSystem, ActivationRules)
{
    // One required player is enough here, so each deck's condition holds and the results depend on
    // the activation rules alone.
    DeckFixture f(1, eEXECUTER_OR);
    f.Player(1, 20, 190, 5, 0);
    for (std::uint32_t id : {7u, 8u, 9u})
        f.decks.AddDeck(DeckFixture::Deck(id));
    EXPECT_FALSE(f.decks.DeactivateDeck(7)); // inactive: nothing to remove
    EXPECT_TRUE(f.decks.ActivateDeckById(7));
    EXPECT_EQ(f.Holders(1), 2);
    EXPECT_TRUE(f.decks.ActivateDeckById(7)); // again: nothing changes
    EXPECT_EQ(f.decks.ActiveCount(), 1u);
    EXPECT_EQ(f.Holders(1), 2);
    // Adding the active deck a second time would show 4 holders if AddDeck activated it again.
    SDeck again = DeckFixture::Deck(7);
    again.active = 1;
    f.decks.AddDeck(again); // an active deck added again keeps its holders
    EXPECT_EQ(f.decks.ActiveCount(), 1u);
    EXPECT_EQ(f.Holders(1), 2);
    EXPECT_TRUE(f.decks.ActivateDeckById(8));
    EXPECT_EQ(f.decks.ActiveCount(), CDeckSystemBase::kMaxActiveDecks);
    // Decks 7 and 8 fill the limit. The refused deck must also keep its flag at 0, which the next
    // check reads.
    EXPECT_FALSE(f.decks.ActivateDeckById(9)); // a third deck
    EXPECT_EQ(f.decks.FindDeck(9)->active, 0u);
    EXPECT_EQ(f.Holders(1), 4);
    EXPECT_FALSE(f.decks.ActivateDeckById(99));
    // Holders are cleared and given afresh, so the two active decks end at 4 again and not at 8.
    f.decks.ReapplyDecks();
    EXPECT_EQ(f.Holders(1), 4);
    // Decks 7 and 8 carry the same ability ids. The fall from 4 to 2 shows that taking back an
    // ability for one deck leaves the other deck's holder in place.
    EXPECT_TRUE(f.decks.DeactivateDeck(8));
    EXPECT_EQ(f.Holders(1), 2);
    EXPECT_EQ(f.decks.ActiveCount(), 1u);
    // Works now because deactivating deck 8 freed a place.
    EXPECT_TRUE(f.decks.ActivateDeckById(9));
    // Deck 9 is active at this moment, so removing it also has to take back its holders and lower
    // the count.
    f.decks.RemoveDeck(9);
    EXPECT_EQ(f.decks.FindDeck(9), nullptr);
    EXPECT_EQ(f.decks.ActiveCount(), 1u);
    EXPECT_EQ(f.Holders(1), 2);

    // An unregistered holder type stops the activation after ability 1.
    DeckFixture g(1, eEXECUTER_OR);
    g.Player(1, 20, 190, 5, 0);
    SDeck bad = DeckFixture::Deck(7);
    bad.abilityId2 = 3;
    EXPECT_TRUE(g.decks.Activator().EvaluatePlayer(*g.w.data->FindDeckCondition(1), SquadPlayer(1)) != 0);
    // Calls the activation directly with a deck that is not in the list, so neither the flag nor
    // the active count is involved. The one holder left comes from ability 1, given before ability
    // 2 failed.
    EXPECT_FALSE(g.decks.ActivateDeck(bad));
    EXPECT_EQ(g.Holders(1), 1);
    // A missing ability row is skipped.
    bad.abilityId1 = 404;
    bad.abilityId2 = 2;
    // Drops the holder left by the failed activation, so the final 1 can only come from ability 2.
    g.abilities.ClearHolders();
    EXPECT_TRUE(g.decks.ActivateDeck(bad));
    EXPECT_EQ(g.Holders(1), 1);
}

TEST(DeckSystem, WireFormAndDeckList)
{
    DeckFixture f(1, eEXECUTER_OR);
    f.Player(1, 20, 190, 5, 0);
    SDeck a = DeckFixture::Deck(7, eTARGET_PLACED, 12);
    // Four different bytes show that the full width of the kind survives the trip.
    a.deckKind = 0x01020304;
    a.rechargeable = 1;
    a.active = 1;
    SDeck b = DeckFixture::Deck(8);
    CSendPacket out(345);
    out.WriteU32(2);
    a.Write(out);
    b.Write(out);
    // Two bytes of message number, four of deck count and two decks of 27 bytes: 60 in all.
    EXPECT_EQ(out.GetLength(), 2 + 4 + 2 * SDeck::kWireSize);
    f.abilities.AddPlayerHolder(1, new AbilityHolderStat); // dropped by the read
    CInPacket in(out);
    // Skips the message number, since ReadDecks starts at the count.
    in.ReadU16();
    f.decks.ReadDecks(in);
    EXPECT_EQ(in.GetRemaining(), 0u);
    ASSERT_NE(f.decks.FindDeck(7), nullptr);
    const SDeck& r = *f.decks.FindDeck(7);
    EXPECT_EQ(r.deckKind, 0x01020304u);
    EXPECT_EQ(r.targetMode, eTARGET_PLACED);
    EXPECT_EQ(r.remainingGames, 12u);
    EXPECT_EQ(r.rechargeable, 1);
    EXPECT_EQ(r.abilityId2, 2u);
    EXPECT_EQ(f.decks.ActiveCount(), 1u);
    EXPECT_EQ(f.Holders(1), 2); // the active deck's two, nothing older

    // Built without a message number, so the packet can go to ReadDecks directly.
    CSendPacket back;
    f.decks.WriteDecks(back);
    CInPacket again(back);
    // This world has no players, so the condition of the active deck 7 fails while the list is
    // read. The deck has to be stored all the same.
    DeckFixture g(1, eEXECUTER_OR);
    g.decks.ReadDecks(again);
    EXPECT_EQ(g.decks.Decks().GetCount(), 2u);
    EXPECT_EQ(g.decks.FindDeck(7)->deckKind, 0x01020304u);

    CSendPacket forged(345);
    // Announces three decks, 81 bytes, but only one deck of 27 bytes follows.
    forged.WriteU32(3);
    a.Write(forged);
    CInPacket bad(forged);
    bad.ReadU16();
    EXPECT_THROW(g.decks.ReadDecks(bad), ZException);
}

TEST(DeckSystem, RechargeCost)
{
    struct SCase {
        double n;
        std::int32_t want;
    } const cases[] = {{0, 3000}, {1, 2800}, {2, 3000}, {3, 3600}, {2.5, 3250}, {1.05, 2800}};
    for (const SCase& c : cases)
        EXPECT_EQ(DeckRechargeCost(c.n), c.want) << c.n;
}

TEST(DeckSystem, TheSampleDeckHoldsForTheSampleSquad)
{
    const std::filesystem::path db = TestSourceDir() / "data" / "sample" / "db";
    ASSERT_TRUE(std::filesystem::is_directory(db)) << db;
    SPermanentDataSetup setup;
    setup.loadThreads = 1;
    setup.source = [db](const ZXStringW& entry, ZXStringW& text, const ZPartRunner&) {
        std::u16string name(entry.c_str(), static_cast<std::size_t>(entry.GetLength()));
        // Drops everything up to the first backslash. Without one, find returns npos, adding 1
        // wraps to 0, and the whole name is kept.
        name = name.substr(name.find(u'\\') + 1);
        std::ifstream f(db / std::string(name.begin(), name.end()), std::ios::binary);
        if (!f)
            return false;
        std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        // Removes a UTF-8 byte order mark, which would otherwise become part of the first cell's
        // text.
        if (bytes.rfind("\xEF\xBB\xBF", 0) == 0)
            bytes.erase(0, 3);
        const std::u16string wide = platform::Utf8ToUtf16(bytes);
        text = ZXStringW(wide.c_str(), static_cast<int>(wide.size()));
        return true;
    };
    COBPermanentData data(std::move(setup));
    ASSERT_EQ(data.LoadCountryTable(), 1);
    ASSERT_EQ(data.LoadPlayerTable(), 1);
    ASSERT_EQ(data.LoadTeamTable(), 1);
    ASSERT_EQ(data.LoadTeamPlayerTable(), 1);
    ASSERT_EQ(data.LoadDeckConditionTable(), 1);
    // Team 10's squad at the positions the line-up table gives them.
    ZList<OBMMPlayer> squad;
    for (std::int32_t id = 1001; id <= 1014; ++id) {
        const OBPlayerVarAttrAndPosition* block = data.FindTeamPlayer(id, 0);
        ASSERT_NE(block, nullptr) << id;
        squad.AddTail(SquadPlayer(static_cast<std::uint32_t>(id), static_cast<std::uint16_t>(block->position)));
    }
    // Without an ability system the activator can only evaluate, and the tables come from the last
    // argument.
    const DeckActivator activator(nullptr, nullptr, nullptr, &data);
    SDeck deck;
    deck.conditionId = 1;
    deck.remainingGames = 0xFFFFFFFF;
    SatisfactionMap flags;
    EXPECT_TRUE(activator.EvaluateDeck(squad, deck, flags));
    // Another team's squad does not hold it.
    ZList<OBMMPlayer> others;
    // All eight stand at position 5, which counts as placed, so the refusal comes from the clauses
    // and not from the positions.
    for (std::int32_t id = 1015; id <= 1022; ++id)
        others.AddTail(SquadPlayer(static_cast<std::uint32_t>(id), 5));
    // A fresh map is needed, because EvaluateDeck adds to what the map already holds and the first
    // squad's entries would count again.
    SatisfactionMap none;
    EXPECT_FALSE(activator.EvaluateDeck(others, deck, none));
}

TEST(DeckSystem, RoomDeckRowLayout)
{
    // The room user record's row is the 32-bit deck list row, byte for
    // byte: the fields at these offsets, the rest 0.
    EXPECT_EQ(RoomDeck::kBytes, 80u);
    SDeck d;
    d.deckId = 0x11223344;
    d.targetMode = 2;
    d.conditionId = 0x0A0B0C0D;
    d.abilityId1 = 501;
    d.abilityId2 = 502;
    d.remainingGames = 0xFFFFFFFF;
    d.rechargeable = 1;
    d.deckKind = 17;
    d.active = 1;
    std::uint8_t row[RoomDeck::kBytes];
    // Fills the row with a non-zero pattern, so a byte that StoreRoomDeck fails to clear shows up
    // in the zero check below.
    std::fill(std::begin(row), std::end(row), std::uint8_t {0xEE});
    StoreRoomDeck(d, 1, row);
    struct Field {
        const char* name;
        std::size_t at, width;
        std::uint32_t value;
    };
    const Field fields[] = {
        {"deck id", 16, 4, 0x11223344}, {"target scope", 20, 1, 2}, {"condition", 24, 4, 0x0A0B0C0D},
        {"ability 1", 28, 4, 501},      {"ability 2", 32, 4, 502},  {"remaining", 36, 4, 0xFFFFFFFF},
        {"rechargeable", 40, 1, 1},     {"grade", 44, 4, 17},       {"active", 48, 4, 1},
        {"state", 72, 1, 1},
    };
    // The ten fields cover 31 bytes. The other 49, which are marks, counts, padding and the row
    // base, have to be 0.
    std::vector<bool> covered(RoomDeck::kBytes, false);
    for (const Field& f : fields) {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < f.width; ++i) {
            // Puts the value together from single bytes, lowest first, so the check itself does
            // not depend on the host's byte order. The deck id lies at 16 to 19 as 44 33 22 11.
            v |= static_cast<std::uint32_t>(row[f.at + i]) << (8 * i);
            covered[f.at + i] = true;
        }
        EXPECT_EQ(v, f.value) << f.name;
    }
    for (std::size_t i = 0; i < RoomDeck::kBytes; ++i)
        EXPECT_TRUE(covered[i] || row[i] == 0) << "byte " << i << " holds " << int(row[i]);

    // Starts at a value the row does not hold, so reading 1 afterwards proves that LoadRoomDeck
    // wrote it.
    std::uint8_t state = 9;
    const SDeck back = LoadRoomDeck(row, &state);
    EXPECT_EQ(state, 1);
    // Left uninitialised on purpose of the comparison below: StoreRoomDeck has to set all 80 bytes
    // itself for the two rows to be equal.
    std::uint8_t again[RoomDeck::kBytes];
    StoreRoomDeck(back, state, again);
    EXPECT_TRUE(std::equal(std::begin(row), std::end(row), std::begin(again)));

    // An empty row is a new list row: deck id 0, state 2.
    ClearRoomDeck(row);
    EXPECT_EQ(LoadRoomDeck(row, &state).deckId, 0u);
    EXPECT_EQ(state, 2);
    // 79 of the 80 bytes are 0; the remaining one is the state.
    EXPECT_EQ(std::count(std::begin(row), std::end(row), 0), 79);
}
