#pragma once
// Conditioners: the yes/no tests that deck conditions and abilities name
// by type number, on a squad player or on the match about to be played,
// and the factory that makes a fresh one per test.
#include "client/core/framework/zmap.h"
#include "client/core/framework/zref.h"
#include "client/core/framework/zsingleton.h"
#include "client/data/static/deckrecords.h"

#include <cstdint>
#include <string_view>

class COBPermanentData;
class OBMMPlayer;

// A clause's number: every character but 0-9 dropped; more than ten digits
// give -1, none give 0.
std::int32_t ParseDigits(std::u16string_view text);

// What a match test sees, and the player and pass-through values an
// ability's player tests get.
struct SMatchContext
{
    std::uint32_t unused = 0;
    std::uint32_t gameType = 0;
    std::uint32_t ownTeam = 0;
    std::uint32_t opponentTeam = 0;
    const OBMMPlayer* player = nullptr;
    const void* value1 = nullptr;
    const void* value2 = nullptr;
};

class ConditionerBase : public ZRefCounted
{
public:
    // A player test; value1 and value2 are passed through and never read.
    virtual bool Check(const SConditionClause& clause, const OBMMPlayer* player, const void* value1,
                       const void* value2) const = 0;
    // The static data the tests read (the process's unless given).
    const COBPermanentData* data = nullptr;
};

// A match test: asked about a player it answers false.
class ConditionerWaitingRoom : public ConditionerBase
{
public:
    bool Check(const SConditionClause&, const OBMMPlayer*, const void*, const void*) const final { return false; }
    virtual bool Check(const SConditionClause& clause, const SMatchContext* context) const = 0;
};

using ConditionerTypeName = std::int32_t;

class ConditionerFactory : public TAutoSingleton<ConditionerFactory>
{
public:
    using Creator = ConditionerBase* (*)();
    ConditionerFactory();
    // A new conditioner of the type (reference count 0), reading data (null:
    // the process's store); null for a type not in the table.
    ConditionerBase* Create(ConditionerTypeName type, const COBPermanentData* data = nullptr) const;

private:
    ZMap<ConditionerTypeName, Creator, ConditionerTypeName> m_creators;
};

// One clause of a deck condition on a squad player: a fresh conditioner
// asked with the player test (false when the type text is empty or names
// no registered type).
bool CheckDeckClause(const SConditionClause& clause, const OBMMPlayer* player, const void* value1, const void* value2,
                     const COBPermanentData* data = nullptr);
// One clause of an ability: a match test asks about the context, a player
// test about the context's player with its pass-through values; no
// conditioner passes. False for a null context.
bool CheckAbilityClause(const SConditionClause& clause, const SMatchContext* context,
                        const COBPermanentData* data = nullptr);
