#pragma once
// Records of the deck and ability tables: deck conditions, abilities and
// the attribute increases that abilities grant.
#include "client/core/framework/zxstring.h"

#include <cstdint>

// One yes/no test named by a conditioner type number with its two
// parameters, all three as the table writes them.
struct SConditionClause
{
    ZXStringW type;
    ZXStringW param1;
    ZXStringW param2;
};

// The rules that combine a condition's two clauses over a squad.
enum eDeckExecuter : std::uint8_t
{
    eEXECUTER_OR = 0,
    eEXECUTER_AND = 1,
    eEXECUTER_COMBI = 2,
};

// A deck condition (Deck_Condition.db).
struct SCondition
{
    std::int32_t id = 0;
    ZXStringW name;
    ZXStringW description;
    std::uint8_t valueC = 0;
    SConditionClause clauseA;
    SConditionClause clauseB;
    std::uint8_t requiredCount = 0;
    std::uint8_t executer = eEXECUTER_OR;
};

// An ability (Ability.db): a holder type with its value, and the two
// conditions under which the holder works.
struct SAbility
{
    std::int32_t id = 0;
    ZXStringW name;
    ZXStringW description;
    std::uint8_t valueC = 0;
    std::int32_t holderType = 0;
    std::int32_t value = 0;
    std::int32_t secondValue = 0;
    SConditionClause clauseA;
    SConditionClause clauseB;
};

// The increase of each of the 23 player attributes that a stat ability
// grants (Deck_Attr.db).
struct STrainingAttrUp
{
    static constexpr int kAttributes = 23;
    std::int32_t id = 0;
    std::int32_t increases[kAttributes] = {};
};
