// Conditioners: the factory's type table and the rule of every test.
#include "client/data/rules/conditioner.h"
#include "client/data/rules/decktest_world.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

// The rows pin the two ways to reach -1: ten digits whose 32-bit value is -1, and an eleventh
// digit. They also show that separators are dropped rather than ending the number, so 1,2 reads as
// 12.
TEST(Conditioners, ParseDigits)
{
    struct SCase {
        const char16_t* text;
        std::int32_t want;
    } const cases[] = {
        {u"", 0}, {u"abc", 0}, {u"-5", 5}, {u"1,2", 12}, {u"0031", 31},
        {u"4294967295", -1}, // ten digits read as unsigned 32 bits
        {u"12345678901", -1}, // more than ten
        {u" 1 0 0 ", 100},
    };
    // The wanted number labels a failure, so the two rows that expect -1 look alike in the output.
    for (const SCase& c : cases)
        EXPECT_EQ(ParseDigits(c.text), c.want) << c.want;
}

TEST(Conditioners, EveryPlayerType)
{
    DeckTestWorld w;
    using Tweak = std::function<void(OBPlayer&, OBMMPlayer&)>;
    // For rows that test the player just as the world makes him. Every row needs a callable, since
    // calling an empty std::function would throw.
    const Tweak none = [](OBPlayer&, OBMMPlayer&) {};
    // The last two fields have defaults, so most rows stop at want. A row ending in true, false
    // expects a pass without a record, and one ending in false, true, 30 expects a failure with a
    // record in team 30.
    struct SCase {
        const char* name;
        // Type, first and second parameter, all as text, so each row also goes through
        // ParseDigits. That is how eleven digits stand for -1: as a range's upper parameter they
        // give the bound 0, and as the condition parameter they become 4294967295 unsigned, which
        // even a condition of 255 does not reach.
        SConditionClause clause;
        Tweak tweak;
        bool want;
        bool withRecord = true;
        // Team 30 is in no league and shows how two tests differ: league number 0 passes there,
        // while league base id 0 fails because there is no league record to read.
        std::int32_t team = 20; // the player's team (0: none)
    } const cases[] = {
        {"roster: class equals", Clause(u"1", u"3"), [](OBPlayer& r, OBMMPlayer&) { r.playerClass = 3; }, true},
        {"roster: other class", Clause(u"1", u"3"), none, false},
        {"roster: no record", Clause(u"1", u"0"), none, false, false},
        {"season: class 10", Clause(u"2", u"99", u"99"), [](OBPlayer& r, OBMMPlayer&) { r.playerClass = 10; }, true},
        {"season: class 11", Clause(u"2"), [](OBPlayer& r, OBMMPlayer&) { r.playerClass = 11; }, true},
        {"season: class 12", Clause(u"2"), [](OBPlayer& r, OBMMPlayer&) { r.playerClass = 12; }, false},
        {"nationality", Clause(u"3", u"82"), none, true},
        {"nationality: other", Clause(u"3", u"44"), none, false},
        {"league nationality", Clause(u"4", u"82"), none, true},
        {"league nationality: other league", Clause(u"4", u"82"), none, false, true, 10},
        {"continent", Clause(u"5", u"4"), none, true},
        {"continent: other", Clause(u"5", u"1"), none, false},
        {"league base id", Clause(u"6", u"900"), none, true},
        {"league base id: no league", Clause(u"6", u"0"), none, false, true, 30},
        {"team base id", Clause(u"7", u"7020"), none, true},
        {"team base id: no team", Clause(u"7", u"0"), none, false, true, 0},
        {"league", Clause(u"8", u"3"), none, true},
        {"league 0 for a team in no league", Clause(u"8", u"0"), none, true, true, 30},
        {"team", Clause(u"9", u"20"), none, true},
        {"team: other", Clause(u"9", u"10"), none, false},
        {"base id list 5,,7 holds 7", Clause(u"10", u"5,,7"), [](OBPlayer& r, OBMMPlayer&) { r.linkedPlayerId = 7; }, true},
        {"base id list 5,,7 holds 5", Clause(u"10", u"5,,7"), [](OBPlayer& r, OBMMPlayer&) { r.linkedPlayerId = 5; }, true},
        {"base id 0 never", Clause(u"10", u"0"), [](OBPlayer& r, OBMMPlayer&) { r.linkedPlayerId = 0; }, false},
        {"base id: no record reads 0", Clause(u"10", u"0,-1"), none, false, false},
        {"id list 5,,7 holds 5", Clause(u"11", u"5,,7"), [](OBPlayer&, OBMMPlayer& p) { p.playerId = 5; }, true, false},
        {"id list stops at the empty piece", Clause(u"11", u"5,,7"), [](OBPlayer&, OBMMPlayer& p) { p.playerId = 7; }, false, false},
        {"id list: a leading comma ends it", Clause(u"11", u",5"), [](OBPlayer&, OBMMPlayer& p) { p.playerId = 5; }, false, false},
        {"id 0 passes for id 0", Clause(u"11", u"0"), [](OBPlayer&, OBMMPlayer& p) { p.playerId = 0; }, true, false},
        {"id list: negative items kept", Clause(u"11", u"-3,9"), [](OBPlayer&, OBMMPlayer& p) { p.playerId = 9; }, true, false},
        {"preferred position", Clause(u"12", u"27"), [](OBPlayer&, OBMMPlayer& p) { p.baseStats.preferredPosition = 27; }, true},
        {"preferred line", Clause(u"13", u"3"), [](OBPlayer&, OBMMPlayer& p) { p.baseStats.preferredPosition = 27; }, true},
        {"preferred line: defence", Clause(u"13", u"3"), [](OBPlayer&, OBMMPlayer& p) { p.baseStats.preferredPosition = 4; }, false},
        {"preferred foot", Clause(u"14", u"1"), none, true},
        {"height 180 in 180-185", Clause(u"15", u"180", u"185"), none, true},
        {"height 185 in 180-185", Clause(u"15", u"180", u"185"), [](OBPlayer& r, OBMMPlayer&) { r.height = 185; }, true},
        {"height 186 not in 180-185", Clause(u"15", u"180", u"185"), [](OBPlayer& r, OBMMPlayer&) { r.height = 186; }, false},
        {"height 179 not in 180-185", Clause(u"15", u"180", u"185"), [](OBPlayer& r, OBMMPlayer&) { r.height = 179; }, false},
        {"p2 32767 admits nothing", Clause(u"15", u"0", u"32767"), none, false},
        {"p2 of eleven digits admits nothing", Clause(u"15", u"0", u"99999999999"), none, false},
        {"weight", Clause(u"16", u"70", u"80"), none, true},
        {"birth year", Clause(u"17", u"1990", u"1999"), none, true},
        {"birth month", Clause(u"18", u"5", u"12"), none, false},
        {"birth day", Clause(u"19", u"15", u"15"), none, true},
        {"games played", Clause(u"23", u"10", u"20"), [](OBPlayer&, OBMMPlayer& p) { p.baseStats.gamesPlayed = 20; }, true},
        {"games played above", Clause(u"23", u"10", u"20"), [](OBPlayer&, OBMMPlayer& p) { p.baseStats.gamesPlayed = 21; }, false},
        {"level is index + 1", Clause(u"24", u"5", u"5"), [](OBPlayer&, OBMMPlayer& p) { p.levelIndex = 4; }, true},
        {"strength 100 - fatigue", Clause(u"25", u"70"), [](OBPlayer&, OBMMPlayer& p) { p.status.fatigue = 30; }, true},
        {"strength too low", Clause(u"25", u"71"), [](OBPlayer&, OBMMPlayer& p) { p.status.fatigue = 30; }, false},
        {"condition 3 at least 3", Clause(u"26", u"3"), [](OBPlayer&, OBMMPlayer& p) { p.status.condition = 3; }, true},
        {"condition 5 at least 3", Clause(u"26", u"3"), [](OBPlayer&, OBMMPlayer& p) { p.status.condition = 5; }, true},
        {"condition 2 below 3", Clause(u"26", u"3"), none, false},
        {"condition p1 -1 never", Clause(u"26", u"99999999999"), [](OBPlayer&, OBMMPlayer& p) { p.status.condition = 255; }, false},
        {"simple position", Clause(u"30", u"1"), none, true},
        {"simple position: substitute", Clause(u"30", u"1"), [](OBPlayer&, OBMMPlayer& p) { p.positions[0] = 32; }, false},
        {"name mode 1", Clause(u"31", u"MI", u"1"), none, true},
        {"name mode 2 on first name fails", Clause(u"31", u"mi", u"2"), none, false},
        {"name mode 3 last name any case", Clause(u"31", u"KI", u"3"), [](OBPlayer& r, OBMMPlayer&) { r.firstName = ZXStringW(u"Zed"); }, true},
        {"name inside, not at the start", Clause(u"31", u"in", u"3"), none, false},
        {"name mode 4", Clause(u"31", u"kim", u"4"), none, false},
        {"empty needle, non-empty name", Clause(u"31", u"", u"3"), none, false},
        {"empty needle, empty name", Clause(u"31", u"", u"1"), [](OBPlayer& r, OBMMPlayer&) { r.firstName = ZXStringW(); }, true},
        {"empty type", Clause(u""), none, false},
        {"unknown type 20", Clause(u"20", u"0"), none, false},
        {"unknown type 99", Clause(u"99"), none, false},
        {"a match test on a player", Clause(u"100", u"0"), none, false},
    };
    for (const SCase& c : cases) {
        // The world is shared by all rows, so the player table is emptied first. Otherwise a row
        // that wants no record would find player 1 left over from the row before.
        w.data->m_players.RemoveAll();
        // Made anew for each row, so a changed position, fatigue or id does not carry over to the
        // next one.
        OBMMPlayer squad = SquadPlayer(1);
        // Takes the record changes of rows without a record. It never enters the player table, so
        // the conditioner cannot see it; only the change to the squad player counts there.
        OBPlayer scratch;
        if (c.withRecord) {
            OBPlayer& r = w.AddPlayer(1, c.team);
            // Changes the record through the reference AddPlayer returned, after it was added, so
            // the lookup by id sees the new values.
            c.tweak(r, squad);
        } else {
            c.tweak(scratch, squad);
        }
        EXPECT_EQ(CheckDeckClause(c.clause, &squad, nullptr, nullptr, w.data.get()), c.want) << c.name;
    }
    // The clause itself would match, since the last name starts with k in any case; only the null
    // player makes it false.
    EXPECT_FALSE(CheckDeckClause(Clause(u"31", u"k", u"2"), nullptr, nullptr, nullptr, w.data.get()));
}

TEST(Conditioners, MatchTestsAndAbilityClauses)
{
    DeckTestWorld w;
    // The player belongs to team 20, the context's own team, and is 190 tall. The two height rows
    // below depend on that: 185 to 195 passes and 170 to 175 fails.
    w.AddPlayer(1, 20, 190);
    const OBMMPlayer player = SquadPlayer(1);
    // Not const, because the own team is changed after the table has run. The context also carries
    // the player, which lets the same call serve match tests and player tests.
    SMatchContext m = MatchBetweenTheTwoTeams(player);
    // The own and opponent rows come in pairs with different ids, so a test that read the wrong
    // side would fail. The last two rows pin the rule that an ability clause with an empty or
    // unknown type passes, where a deck clause would fail.
    struct SCase {
        const char* name;
        SConditionClause clause;
        bool want;
    } const cases[] = {
        {"game type", Clause(u"100", u"4"), true},
        {"other game type", Clause(u"100", u"5"), false},
        {"own league base id", Clause(u"101", u"900"), true},
        {"opponent league base id", Clause(u"102", u"901"), true},
        {"opponent league: own id", Clause(u"102", u"900"), false},
        {"own team base id", Clause(u"103", u"7020"), true},
        {"opponent team base id", Clause(u"104", u"7010"), true},
        {"opponent team: own id", Clause(u"104", u"7020"), false},
        {"a player test on the context's player", Clause(u"15", u"185", u"195"), true},
        {"a failing player test", Clause(u"15", u"170", u"175"), false},
        {"empty type passes for an ability", Clause(u""), true},
        {"unknown type passes for an ability", Clause(u"50"), true},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CheckAbilityClause(c.clause, &m, w.data.get()), c.want) << c.name;
    // The same empty type passed in the table above, so the false answer comes from the null
    // context alone.
    EXPECT_FALSE(CheckAbilityClause(Clause(u""), nullptr, w.data.get()));
    // Both clauses ask for id 0. They must still fail, because a team that is not found has no
    // base id and is not treated as 0.
    m.ownTeam = 99; // no such team or league
    EXPECT_FALSE(CheckAbilityClause(Clause(u"101", u"0"), &m, w.data.get()));
    EXPECT_FALSE(CheckAbilityClause(Clause(u"103", u"0"), &m, w.data.get()));
}

TEST(Conditioners, FactoryMakesAFreshObjectPerType)
{
    ConditionerFactory* f = ConditionerFactory::GetInstance();
    int registered = 0;
    // Runs past both ends of the table, so an entry added anywhere from 0 to 110 changes the count
    // checked below and this test has to be updated with it.
    for (int type = 0; type <= 110; ++type) {
        // The factory hands out the object with a count of 0 and this ZRef makes it 1; a different
        // number would mean that the factory kept a reference or counted its own. No data is
        // given, which is enough here because the conditioner is never asked anything.
        ZRef<ConditionerBase> c = f->Create(type);
        registered += c != nullptr;
        if (c) {
            EXPECT_EQ(c->GetRefCount(), 1) << type;
        }
        // Also holds for unregistered types: the cast of a null pointer is null, and those numbers
        // lie outside 100 to 104.
        const bool match = dynamic_cast<ConditionerWaitingRoom*>(c.get()) != nullptr;
        EXPECT_EQ(match, type >= 100 && type <= 104) << type;
    }
    EXPECT_EQ(registered, 30);
    // Both are kept alive at the same time. If the first were released before the second was made,
    // the allocator could reuse its address and the comparison would prove nothing.
    ZRef<ConditionerBase> a = f->Create(1), b = f->Create(1);
    EXPECT_NE(a.get(), b.get());
}
