// The deck lists' display evaluation: what the three display executers
// count, and a deck list row's state and counts from the deck model.
#include "client/ui/common/deckevaluation.h"

#include "client/data/managers/leaguecontext.h"
#include "client/data/rules/decktest_world.h"
#include "client/data/static/deckrecords.h"
#include "client/ui/common/deckinfo.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

// Checks the deck display rules on small squads, from the bare counts to the tooltip text.
// Evaluation writes the satisfaction bits by hand and gives them straight to an executer, so
// counting is tested without a deck model. DeckModelWorld takes the longer way: a condition, a
// squad message and a deck go in, and the model works out the bits behind the row and the
// evaluation. The mark and text tests fill their input directly. A count mismatch is printed
// through PrintTo, whose casts to int keep the bytes from coming out as characters.
void PrintTo(SDeckSatisfaction const& s, std::ostream* os)
{
    *os << "{state " << int(s.state) << ", " << int(s.starters1) << "+" << int(s.bench1) << ", "
        << int(s.starters2) << "+" << int(s.bench2) << "}";
}

namespace {

// The bits combine with |, and P marks a starter. In the executer cases each entry with P also has
// a pitch code, so bits and line-up agree.
constexpr std::uint8_t A = eSATISFY_A, B = eSATISFY_B, P = eSATISFY_PLACED;
// Tactic set 0 codes: the goalkeeper's place, a field place, the bench,
// the first code that is no bench (locked), training.
constexpr std::uint16_t kGoal = 0, kField = 5, kBench = 32, kLastFree = 35, kLocked = 36, kTraining = 37;
// Main positions: a goalkeeper's, a field player's.
constexpr std::uint16_t kKeeper = 0, kOutfield = 12;

// One evaluated player: his bits, his code in tactic set 0 and his main
// position; `inSquad` false leaves him out of the league context.
struct Entry {
    std::uint8_t bits;
    std::uint16_t code;
    // Field player by default, so a case names a main position only for a goalkeeper or when it
    // must reach inSquad behind it.
    std::uint16_t main = kOutfield;
    bool inSquad = true;
};

// The two inputs of Execute, built from one list so that their player ids match: the bits by
// player id, and the squad in which bench candidates are looked up.
struct Evaluation {
    SatisfactionMap players;
    COBLeagueContext league;
    explicit Evaluation(std::vector<Entry> const& entries)
    {
        // Raised before use, so the first entry becomes player 101, the second 102 and so on; no
        // two entries share an id.
        std::uint32_t id = 100;
        for (Entry const& e : entries) {
            ++id;
            // Stored before the squad check, so a player with inSquad false still has his bits but
            // cannot be found in the league context.
            players.SetAt(static_cast<std::int32_t>(id), e.bits);
            if (!e.inSquad)
                continue;
            OBMMPlayer p;
            p.playerId = id;
            p.positions[0] = e.code;
            p.baseStats.preferredPosition = e.main;
            league.m_squad.AddTail(p);
        }
    }
};

// The second group defaults to zero, so a one-group case also demands that the executer leaves
// starters2 and bench2 at 0.
SDeckSatisfaction Result(std::uint8_t state, std::uint8_t s1, std::uint8_t b1, std::uint8_t s2 = 0,
                         std::uint8_t b2 = 0)
{
    return SDeckSatisfaction {state, s1, b1, s2, b2};
}

} // namespace

TEST(DeckDisplayExecuters, CountStartersAndTheBenchThatCouldComplete)
{
    struct Case {
        const char* name;
        std::uint8_t kind, required;
        std::vector<Entry> entries;
        SDeckSatisfaction want;
    };
    // State 1 needs starters plus usable bench to reach the required count. In the first case 2 +
    // 1 = 3, so the bench could complete it; with two bench goalkeepers for four, only one is
    // usable and 2 + 1 = 3 falls short, giving state 2. Counts are cut as well: three starters for
    // a required 2 show as 2 and leave no room for the bench, while one starter and four bench
    // players for 3 show as 1 and 2. With two groups both must get there, so one short group makes
    // the whole result 2.
    const Case cases[] = {
        {"two starters and a bench field player for three", eEXECUTER_OR, 3,
         {{A | P, kField}, {B | P, kField}, {A, kBench}}, Result(1, 2, 1)},
        {"a bench goalkeeper while the starting goalkeeper does not count", eEXECUTER_OR, 3,
         {{A | P, kField}, {A | P, kField}, {A, kBench, kKeeper}}, Result(1, 2, 1)},
        {"a second bench goalkeeper adds nothing", eEXECUTER_OR, 4,
         {{A | P, kField}, {A | P, kField}, {A, kBench, kKeeper}, {A, kBench, kKeeper}}, Result(2, 2, 1)},
        {"the starting goalkeeper counts: bench goalkeepers add nothing", eEXECUTER_OR, 3,
         {{A | P, kGoal}, {A | P, kField}, {A, kBench, kKeeper}}, Result(2, 2, 0)},
        {"locked and training players are no candidates", eEXECUTER_OR, 3,
         {{A | P, kField}, {A, kLocked}, {A, kTraining}, {A, kLastFree}}, Result(2, 1, 1)},
        {"a candidate the squad lacks is none", eEXECUTER_OR, 2,
         {{A | P, kField}, {A, kBench, kOutfield, false}}, Result(2, 1, 0)},
        {"enough starters: met, bench cut to what is missing", eEXECUTER_OR, 2,
         {{A | P, kField}, {B | P, kField}, {A | P, kField}, {A, kBench}}, Result(0, 2, 0)},
        {"the bench is cut to what is missing", eEXECUTER_OR, 3,
         {{A | P, kField}, {A, kBench}, {B, kBench}, {A, kBench}, {A | B, kBench}}, Result(1, 1, 2)},
        {"an empty evaluation", eEXECUTER_OR, 1, {}, Result(2, 0, 0)},
        {"and: one clause is not enough", eEXECUTER_AND, 2,
         {{A | P, kField}, {B | P, kField}, {A | B | P, kField}, {A, kBench}, {A | B, kBench}},
         Result(1, 1, 1)},
        {"and: met", eEXECUTER_AND, 1, {{A | B | P, kField}}, Result(0, 1, 0)},
        {"two groups: the first full, the second short without candidates", eEXECUTER_COMBI, 2,
         {{A | P, kField}, {A | P, kField}, {B | P, kField}}, Result(2, 2, 0, 1, 0)},
        {"two groups: a player meeting both counts in the first only", eEXECUTER_COMBI, 1,
         {{A | B | P, kField}}, Result(2, 1, 0, 0, 0)},
        {"two groups: both reachable", eEXECUTER_COMBI, 2,
         {{A | P, kField}, {A, kBench}, {B | P, kField}, {B | A, kBench}, {B, kBench}},
         Result(1, 1, 1, 1, 1)},
        {"two groups: the goalkeeper place is each group's own", eEXECUTER_COMBI, 2,
         {{A | P, kGoal}, {A, kBench, kKeeper}, {B | P, kField}, {B, kBench, kKeeper}},
         Result(2, 1, 0, 1, 1)},
        {"two groups: both met", eEXECUTER_COMBI, 1, {{A | P, kField}, {B | P, kField}}, Result(0, 1, 0, 1, 0)},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Evaluation e(c.entries);
        SClientDeckExecuter const* executer = ClientDeckExecuter(c.kind);
        // Stops the test before the pointer is used, since an unknown kind gives null.
        ASSERT_NE(executer, nullptr);
        // The league is passed explicitly; a null squad would send the bench lookup to the
        // logged-in user's context.
        EXPECT_EQ(executer->Execute(DeckCondition(c.required, c.kind), e.players, &e.league), c.want);
    }
}

TEST(DeckDisplayExecuters, OneSharedExecuterPerKind)
{
    // The cast to the concrete class shows that each kind maps to its own executer; a pointer that
    // is merely not null would not tell them apart.
    EXPECT_NE(dynamic_cast<SClientDeckExecuterOr const*>(ClientDeckExecuter(eEXECUTER_OR)), nullptr);
    EXPECT_NE(dynamic_cast<SClientDeckExecuterAnd const*>(ClientDeckExecuter(eEXECUTER_AND)), nullptr);
    EXPECT_NE(dynamic_cast<SClientDeckExecuterCombi const*>(ClientDeckExecuter(eEXECUTER_COMBI)), nullptr);
    // The same pointer twice: the executer is shared, so callers neither own it nor get a fresh
    // one per call.
    EXPECT_EQ(ClientDeckExecuter(eEXECUTER_OR), ClientDeckExecuter(eEXECUTER_OR));
    EXPECT_EQ(ClientDeckExecuter(3), nullptr);
}

namespace {

// A deck model over a squad: condition 1 (clause A: team 20, clause B:
// height 185 to 195) of the kind and count given; players 1 to 3 of team
// 20 on the pitch (clause A), player 4 of team 20 on the bench (A),
// player 5 of another team, 190 tall, on the pitch (B).
struct DeckModelWorld {
    // Members are built in this order and destroyed in reverse. The ability system takes the
    // world's data and the model takes the ability system, so moving one of them up would hand out
    // something not yet constructed.
    DeckTestWorld w;
    CAbilitySystem abilities {w.data.get()};
    CDeckSystemBase model {&abilities};
    COBLeagueContext league;

    DeckModelWorld(std::uint8_t required, std::uint8_t kind)
    {
        // The clauses and the table entry are set before the squad is read, so the condition is in
        // place by the time a test adds a deck.
        SCondition c = DeckCondition(required, kind);
        c.clauseA = Clause(u"9", u"20");
        c.clauseB = Clause(u"15", u"185", u"195");
        w.data->m_deckConditions.SetAt(1, c);
        std::vector<OBMMPlayer> squad;
        const std::uint16_t codes[] = {kField, kField + 1, kField + 2, kBench, kField + 3};
        for (std::uint32_t id = 1; id <= 5; ++id) {
            // Each player meets exactly one clause: 1 to 4 are of team 20 but at 180 too short for
            // clause B, and 5 is 190 tall but of team 10. With the first three and the fifth on
            // the pitch, an either-clause condition has four starters and one bench player.
            w.AddPlayer(static_cast<std::int32_t>(id), id == 5 ? 10 : 20, id == 5 ? 190 : 180);
            OBMMPlayer p = SquadPlayer(id, codes[id - 1]);
            p.baseStats.preferredPosition = kOutfield;
            squad.push_back(p);
            // The same player goes to both sides: the message feeds the ability system behind the
            // model, the league context serves the executer's bench lookup.
            league.m_squad.AddTail(p);
        }
        CInPacket in(DeckPlayersMessage(squad));
        abilities.ReadPlayers(in);
    }

    // Adds deck 8 to the model and returns a list row for it. The bench counts start at 7, a value
    // the executers do not produce here, so a 7 left afterwards proves that the row's own count
    // was kept.
    SDeckCtrlData Row(std::uint32_t games = 3, std::uint32_t condition = 1)
    {
        SDeck d;
        d.deckId = 8;
        d.conditionId = condition;
        d.remainingGames = games;
        model.AddDeck(d);
        SDeckCtrlData r;
        r.deck = d;
        r.bench1 = 7;
        r.bench2 = 7;
        return r;
    }
};

} // namespace

TEST(DeckRowSatisfaction, TheModelsWordOrTheExecutersCount)
{
    struct Case {
        const char* name;
        std::uint8_t required, kind;
        std::uint32_t games;
        SDeckSatisfaction want;
    };
    // The squad gives four starters and one bench player. Required 5 is reachable as 4 + 1,
    // required 6 is not. Required 2 in two groups cuts the three team starters to 2 and leaves the
    // second group at 1 with no candidate, hence state 2.
    const Case cases[] = {
        // Four start who meet a clause: the model finds the condition
        // met; the bench counts stay as the row held them.
        {"met", 3, eEXECUTER_OR, 3, Result(0, 3, 7, 0, 7)},
        {"met, two groups", 1, eEXECUTER_COMBI, 3, Result(0, 1, 7, 1, 7)},
        // Not met: the executer's five values replace the row's.
        {"the bench could complete it", 5, eEXECUTER_OR, 3, Result(1, 4, 1)},
        {"not even with the bench", 6, eEXECUTER_OR, 3, Result(2, 4, 1)},
        {"two groups, the second short", 2, eEXECUTER_COMBI, 3, Result(2, 2, 0, 1, 0)},
        // No matches left: the model refuses, the executer counts.
        {"no matches left", 3, eEXECUTER_OR, 0, Result(0, 3, 0)},
        // A kind without an executer: state 2, the counts as they were.
        {"unknown kind", 3, 5, 3, Result(2, 0, 7, 0, 7)},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        DeckModelWorld world(c.required, c.kind);
        SDeckCtrlData r = world.Row(c.games);
        // Starts at 1, so a result of 0 or 2 can only come from the update.
        r.state = 1;
        r.UpdateSatisfaction(&world.model, world.w.data.get(), &world.league);
        EXPECT_EQ(Result(r.state, r.starters1, r.bench1, r.starters2, r.bench2), c.want);
    }
}

TEST(DeckRowSatisfaction, WithoutTheConditionNothingChanges)
{
    DeckModelWorld world(1, eEXECUTER_OR);
    // The data hold no condition 99. The row must then keep its state, its starters and both bench
    // counts, not fall back to zeros.
    SDeckCtrlData r = world.Row(3, 99);
    r.state = 1;
    r.starters1 = 4;
    r.UpdateSatisfaction(&world.model, world.w.data.get(), &world.league);
    EXPECT_EQ(Result(r.state, r.starters1, r.bench1, r.starters2, r.bench2), Result(1, 4, 7, 0, 7));
}

TEST(DeckEvaluation, InitFromTheDeckModel)
{
    DeckModelWorld world(3, eEXECUTER_OR);
    // Called only to put deck 8 into the model; the returned row is not needed.
    world.Row();
    SDeckEvaluation e;
    e.Init(8, &world.model, world.w.data.get());
    EXPECT_EQ(e.deckId, 8u);
    EXPECT_TRUE(e.hasDeck);
    EXPECT_EQ(e.deck.conditionId, 1u);
    // Must stop here on null, because the next check reads through the pointer.
    ASSERT_NE(e.condition, nullptr);
    EXPECT_EQ(e.condition->id, 1);
    // Four starters meet a clause and three are required.
    EXPECT_TRUE(e.satisfied);
    // Players 1 to 4 meet clause A, player 5 clause B; the starters are
    // marked placed.
    ASSERT_EQ(e.players.GetCount(), 5u);
    EXPECT_EQ(*e.players.Lookup(1), A | P);
    EXPECT_EQ(*e.players.Lookup(4), A);
    EXPECT_EQ(*e.players.Lookup(5), B | P);

    // A deck the model lacks: no record, no condition, not satisfied.
    e.Init(77, &world.model, world.w.data.get());
    EXPECT_EQ(e.deckId, 77u);
    EXPECT_FALSE(e.hasDeck);
    EXPECT_EQ(e.condition, nullptr);
    EXPECT_FALSE(e.satisfied);
    EXPECT_EQ(e.players.GetCount(), 0u);

    // Deck id 0: only cleared.
    e.Init(8, &world.model, world.w.data.get());
    e.Init(0, &world.model, world.w.data.get());
    EXPECT_FALSE(e.hasDeck);
    EXPECT_FALSE(e.satisfied);
    EXPECT_EQ(e.players.GetCount(), 0u);
}

TEST(DeckEvaluation, APlayersMarkAndWhetherHeReceivesTheAbilities)
{
    struct Case {
        const char* name;
        std::uint8_t kind;
        bool satisfied;
        std::uint8_t scope;
        std::uint8_t bits; // 0: not in the evaluation
        std::int32_t code;
        std::uint8_t mark;
        bool effect, counts;
    };
    // Mark and effect are separate. Under scope 1 a starter needs a mark and a satisfied deck to
    // have the effect; under scope 2 a starter without any clause has it while his mark stays 0.
    // Codes up to 31 are starters and 32 is already the bench, which clears the effect and the
    // counts flag but not the mark.
    const Case cases[] = {
        {"either clause: A, a starter", eEXECUTER_OR, false, eTARGET_SATISFIED, A | P, 5, 1, false, true},
        {"either clause: B, on the bench", eEXECUTER_OR, false, eTARGET_SATISFIED, B, 32, 1, false, false},
        {"the last pitch code is a starter's", eEXECUTER_OR, false, eTARGET_SATISFIED, A | P, 31, 1, false, true},
        {"both clauses: A alone is no mark", eEXECUTER_AND, false, eTARGET_SATISFIED, A | P, 5, 0, false, false},
        {"both clauses: both", eEXECUTER_AND, false, eTARGET_SATISFIED, A | B | P, 5, 1, false, true},
        {"two groups: both clauses mark the first", eEXECUTER_COMBI, false, eTARGET_SATISFIED, A | B, 33, 1, false,
         false},
        {"two groups: B marks the second", eEXECUTER_COMBI, false, eTARGET_SATISFIED, B | P, 7, 2, false, true},
        {"satisfied, scope 1: a marked starter", eEXECUTER_OR, true, eTARGET_SATISFIED, A | P, 5, 1, true, true},
        {"satisfied, scope 1: an unmarked starter", eEXECUTER_AND, true, eTARGET_SATISFIED, A | P, 5, 0, false,
         false},
        {"satisfied, scope 1: a marked bench player", eEXECUTER_OR, true, eTARGET_SATISFIED, A, 32, 1, false, false},
        {"satisfied, scope 2: every starter", eEXECUTER_OR, true, eTARGET_PLACED, 0, 5, 0, true, false},
        {"satisfied, scope 2: no bench player", eEXECUTER_OR, true, eTARGET_PLACED, 0, 32, 0, false, false},
        {"satisfied, scope 0: the list ranks them", eEXECUTER_OR, true, eTARGET_BEST_N, A | P, 5, 1, false, true},
        {"an unknown kind marks nobody", 5, true, eTARGET_SATISFIED, A | B | P, 5, 0, false, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // The required count of 2 plays no part in the outcome, since the satisfied flag is set by
        // hand below.
        SCondition condition = DeckCondition(2, c.kind);
        SDeckEvaluation e;
        e.hasDeck = true;
        e.deck.deckId = 8;
        e.deck.targetMode = c.scope;
        e.condition = &condition;
        e.satisfied = c.satisfied;
        // With no bits the player is left out of the map altogether, as in a real evaluation,
        // which holds only those who meet a clause.
        if (c.bits)
            e.players.SetAt(41, c.bits);
        // Values no case expects all together, so an output that is not written shows up.
        std::uint8_t mark = 9;
        bool effect = true, counts = true;
        GetDeckPlayerMark(41, c.code, e, mark, effect, &counts);
        EXPECT_EQ(mark, c.mark);
        EXPECT_EQ(effect, c.effect);
        EXPECT_EQ(counts, c.counts);
        // Without the counts flag asked for, the same mark.
        GetDeckPlayerMark(41, c.code, e, mark, effect);
        EXPECT_EQ(mark, c.mark);
        // Without a condition, or without a deck, nothing.
        e.condition = nullptr;
        GetDeckPlayerMark(41, c.code, e, mark, effect, &counts);
        // None of the three can be negative, so a sum of 0 means that each is 0.
        EXPECT_EQ(mark + effect + counts, 0);
        e.condition = &condition;
        e.hasDeck = false;
        GetDeckPlayerMark(41, c.code, e, mark, effect, &counts);
        EXPECT_EQ(mark + effect + counts, 0);
    }
}

TEST(DeckEffectText, AbilityLinesUnderTheBaseText)
{
    DeckTestWorld w;
    SAbility a;
    a.id = 5;
    // The line breaks in this name and description must come out as blanks, or one ability would
    // spread over several tooltip lines.
    a.name = u"압박\n수비";
    a.description = u"수비가\n강해진다";
    w.data->m_abilities.SetAt(5, a);
    a.id = 6;
    a.name = u"역습";
    a.description = u"역습이 빨라진다";
    w.data->m_abilities.SetAt(6, a);
    struct Case {
        const char* name;
        std::u16string base;
        std::array<std::uint32_t, 4> ids;
        EDeckEffectLine line;
        std::u16string want;
    };
    // Unknown ids are skipped without leaving an empty line: 5, 0, 0, 6 gives two lines. A
    // repeated id is not merged, so 6, 5, 6 gives three. The heading appears only when at least
    // one line does.
    const Case cases[] = {
        {"no known ability", u"선수", {0, 99, 7, 0}, EDeckEffectLine::Description, u"선수"},
        {"empty base", u"", {6, 0, 0, 0}, EDeckEffectLine::Description, u"ㆍ덱 효과\n  - 역습이 빨라진다\n"},
        {"descriptions in order", u"선수", {5, 0, 0, 6}, EDeckEffectLine::Description,
         u"선수\nㆍ덱 효과\n  - 수비가 강해진다\n  - 역습이 빨라진다\n"},
        {"names, one twice", u"선수", {6, 5, 6, 0}, EDeckEffectLine::Name,
         u"선수\nㆍ덱 효과\n  - 역습\n  - 압박 수비\n  - 역습\n"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AppendDeckEffectText(c.base, c.ids, c.line, w.data.get()), c.want);
    }
}
