#pragma once
// How far the user's starting eleven meets a deck's condition, as the deck
// screens show it: the three display executers that count the starters
// who meet it and the bench players who could complete it (the state and
// counts of a deck list row come from them), a deck's evaluation over the
// squad and the mark of one squad player in it.
#include "client/core/framework/zref.h"
#include "client/data/rules/decksystem.h"

#include <array>
#include <cstdint>
#include <string>

class COBLeagueContext;
class COBPermanentData;
struct SCondition;

// A display executer's result: the state (0 met, 1 the bench could meet
// it, 2 not) and, per group, the starters who meet the condition (at most
// the required count R) and the bench players who could complete it (at
// most R minus those starters). Group 2 is used by two-group conditions
// only.
struct SDeckSatisfaction {
    std::uint8_t state = 2;
    std::uint8_t starters1 = 0, bench1 = 0, starters2 = 0, bench2 = 0;
    bool operator==(SDeckSatisfaction const&) const = default;
};

// Counts an evaluation (every squad player meeting a clause, with his
// satisfaction bits) for display. Bench players are looked up in `squad`
// (null: the logged-in user's league context): only those free to come in
// (not locked, not training) count, and of the goalkeepers among them one
// at most, and only while no starter who counts stands in goal.
class SClientDeckExecuter : public ZRefCounted {
public:
    virtual SDeckSatisfaction Execute(SCondition const& condition, SatisfactionMap const& players,
                                      COBLeagueContext const* squad = nullptr) const = 0;
};
// Players who meet either clause.
class SClientDeckExecuterOr : public SClientDeckExecuter {
public:
    SDeckSatisfaction Execute(SCondition const& condition, SatisfactionMap const& players,
                              COBLeagueContext const* squad = nullptr) const override;
};
// Players who meet both clauses.
class SClientDeckExecuterAnd : public SClientDeckExecuter {
public:
    SDeckSatisfaction Execute(SCondition const& condition, SatisfactionMap const& players,
                              COBLeagueContext const* squad = nullptr) const override;
};
// Two groups, each of R: clause A's players, and clause B's who do not meet A.
class SClientDeckExecuterCombi : public SClientDeckExecuter {
public:
    SDeckSatisfaction Execute(SCondition const& condition, SatisfactionMap const& players,
                              COBLeagueContext const* squad = nullptr) const override;
};

// The one shared executer of a combination kind (eDeckExecuter), made on
// first use; null for any other kind.
SClientDeckExecuter const* ClientDeckExecuter(std::uint8_t kind);

// One deck evaluated over the squad: which players meet which clause and
// whether the deck is satisfied. Team management fills it from a side's
// line-up; Init from the user's deck model.
struct SDeckEvaluation {
    std::uint32_t deckId = 0;
    bool hasDeck = false;
    SDeck deck;
    // The deck's condition in the data; null without one.
    SCondition const* condition = nullptr;
    // Every squad player who meets a clause, with his bits.
    SatisfactionMap players;
    bool satisfied = false;

    // Cleared, then, for a deck id not 0, the model's (null: the user's)
    // evaluation of that deck, its record and its condition in the data
    // (null: the published; none when the model lacks the deck).
    void Init(std::uint32_t id, CDeckSystemBase const* model = nullptr, COBPermanentData const* data = nullptr);
};

// The mark of one squad player on the deck screens: 1 he counts for the
// condition (its first group), 2 he counts for the second group of a
// two-group condition, 0 neither. `effect`: a starter who receives the
// abilities of a satisfied deck by its target scope (scope 0, the best
// starters, is the player list's to decide); `counts`, when asked: a
// starter with a mark. All 0 without a deck or condition.
void GetDeckPlayerMark(std::uint32_t playerId, std::int32_t positionCode, SDeckEvaluation const& evaluation,
                       std::uint8_t& mark, bool& effect, bool* counts = nullptr);

// A player's deck effects in a tooltip: for each of the four ability ids
// (two active decks of two) the data (null: the published) know, in order,
// a line "  - " with the ability's name or description (its line breaks
// made blanks); with any line, the base text, a line break when the base
// is not empty, "ㆍ덱 효과" and the lines. The base text alone otherwise.
enum class EDeckEffectLine { Name, Description };
std::u16string AppendDeckEffectText(std::u16string const& base, std::array<std::uint32_t, 4> const& abilities,
                                    EDeckEffectLine line, COBPermanentData const* data = nullptr);
