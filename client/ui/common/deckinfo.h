#pragma once
// The deck information pane (grade picture, title, remaining games,
// condition, abilities, who receives them) with its condition progress bar,
// the deck grade names the deck pictures are named by, and the row record
// of the deck lists.
#include "client/data/rules/decksystem.h"
#include "client/ui/controls/inrctrl.h"

#include <cstdint>
#include <string>

class COBLeagueContext;
class COBPermanentData;

// Deck grades 1 to 17.
constexpr std::uint32_t kDeckGradeCount = 17;
// The grade's name ("e" to "ss"); empty outside 1 to 17.
std::u16string DeckGradeName(std::uint32_t grade);

// A deck list's row: the deck and what the lists show of it.
struct SDeckCtrlData : CTRLDATA {
    SDeck deck;
    bool materialMark = false, baseMark = false, recycleMark = false;
    bool activeMarker = false;
    // The user's own deck: the row shows its satisfaction.
    bool own = false;
    // 0 satisfied, 1 the bench could satisfy it, 2 not satisfiable.
    std::uint8_t state = 2;
    std::uint8_t starters1 = 0, bench1 = 0, starters2 = 0, bench2 = 0;

    // State and counts recomputed: satisfied when the deck model (null: the
    // user's) finds the deck's condition met, else as the display executer
    // of the condition's kind counts the model's evaluation, bench players
    // looked up in `squad` (null: the user's league context). Nothing
    // changes when the data (null: the published) lack the condition.
    void UpdateSatisfaction(CDeckSystemBase const* model = nullptr, COBPermanentData const* data = nullptr,
                            COBLeagueContext const* squad = nullptr);
    // The same deck with the same marks: deck id, grade, both abilities,
    // target scope and the recycle, base and material marks (the lists keep
    // or drop their selection by it).
    bool Equals(SDeckCtrlData const& o) const
    {
        return deck.deckId == o.deck.deckId && deck.deckKind == o.deck.deckKind && deck.abilityId1 == o.deck.abilityId1 &&
               deck.abilityId2 == o.deck.abilityId2 && deck.targetMode == o.deck.targetMode &&
               recycleMark == o.recycleMark && baseMark == o.baseMark && materialMark == o.materialMark;
    }
};

// One place of the progress bar: 0 its picture (state 0 a starter covers
// it, 1 open, 2 the bench could cover it), 1 its number.
class PDeckProgressItem : public CInrCtrl {
};

// Eleven places, one per player the condition asks for (two groups for a
// condition of two separate groups).
class PDeckProgress : public CInrCtrl {
public:
    static constexpr int kSlots = 11;
    PDeckProgress();
    // Shows or hides place `index`, its picture in `state` and its number;
    // an index without a place is ignored.
    void SetSlot(int index, bool visible, int state);
    // Nothing when the deck model or the data lack the deck or its
    // condition.
    void SetProgress(SDeckCtrlData const& record, CDeckSystemBase const* model = nullptr,
                     COBPermanentData const* data = nullptr);
};

class PDeckInfo : public CInrCtrl {
public:
    enum : int {
        kGrade = 0,
        kTitle = 4,
        kRemaining = 5,
        kProgress = 6,
        kCondition = 7,
        kSecondFrame = 9,
        kAbility1 = 10,
        kAbility2 = 11,
        kScope = 12,
    };
    PDeckInfo();
    // Fills and shows the pane; 0 (the pane as it was) when the data lack
    // the deck's first ability or its condition.
    int SetDeck(SDeckCtrlData const& record, COBPermanentData const* data = nullptr);
    // The deck model's deck of that id, as a record of no list (no
    // progress); 0 when the model lacks it.
    int SetDeckById(std::uint32_t deckId, CDeckSystemBase const* model = nullptr,
                    COBPermanentData const* data = nullptr);
};
