/*
 * Gives deck tests a small in-memory game table and deck records whose condition and ability ids
 * can point into it, so that they need no game files.
 */
#pragma once
// The deck tests' game data and records.
#include "client/data/static/deckrecords.h"
#include "client/data/static/permanentdata.h"
#include "client/ui/common/deckinfo.h"

#include <memory>

// Conditions 1 (three players) and 2 (three players in each of two
// groups), abilities 1 and 2.
inline std::unique_ptr<COBPermanentData> DeckData()
{
    SPermanentDataSetup setup;
    setup.loadThreads = 1;
    auto d = std::make_unique<COBPermanentData>(std::move(setup));
    SCondition c;
    c.id = 1;
    c.name = u"장신";
    c.description = u"키 큰 선수 3명";
    c.requiredCount = 3;
    d->m_deckConditions.SetAt(1, c);
    // The same `c` is filled again without a reset, so condition 2 keeps the required count of 3
    // set for condition 1.
    c.id = 2;
    c.name = u"두 줄";
    c.description = u"두 무리 3명씩";
    c.executer = eEXECUTER_COMBI;
    d->m_deckConditions.SetAt(2, c);
    SAbility a;
    a.id = 1;
    a.name = u"체력";
    a.description = u"체력이 오른다";
    d->m_abilities.SetAt(1, a);
    a.id = 2;
    a.name = u"패스";
    a.description = u"패스가 오른다";
    d->m_abilities.SetAt(2, a);
    return d;
}

// With `ability2` left at 0 the record names no ability of DeckData's table, which gives a deck
// with one ability only.
inline SDeckCtrlData Deck(std::uint32_t id, std::uint32_t grade, std::uint32_t condition, std::uint32_t ability2 = 0)
{
    SDeckCtrlData r;
    r.deck.deckId = id;
    r.deck.deckKind = grade;
    r.deck.conditionId = condition;
    r.deck.abilityId1 = 1;
    r.deck.abilityId2 = ability2;
    r.deck.remainingGames = 3;
    return r;
}

