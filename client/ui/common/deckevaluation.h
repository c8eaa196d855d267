#pragma once
// How far the user's starting eleven meets a deck's condition, as the deck
// lists show it: the three display executers that count the starters who
// meet it and the bench players who could complete it, and the state and
// counts of a deck list row worked out from them.
#include "client/core/framework/zref.h"
#include "client/data/rules/decksystem.h"

#include <cstdint>

class COBLeagueContext;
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
