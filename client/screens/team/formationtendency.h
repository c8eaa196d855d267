#pragma once
// The attack and defence tendencies of a formation place: two small
// sliders on each outfield card of the formation screen's tactics display.
// A click steps a slider's level (0, 1, 2, -2, -1, 0 ...), a drag moves it
// in 6-pixel steps; a finished change goes to the server as 68/23 when it
// differs from both stored copies of the tactic set.
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/templates.h"

#include <cstdint>
#include <string>

struct SFormationSlots;

// A tendency level's step on its slider's track.
constexpr int kTendencyStepPx = 6;
constexpr int kTendencyMin = -2, kTendencyMax = 2;
// The notification value that tells a slider its arrow's move ended.
constexpr std::intptr_t kTendencyMoveEnded = 255;
// A level's tooltip ("" outside -2 to +2).
std::u16string TendencyLevelText(bool attack, int level);
// The level of a drag: the arrow's distance from the track's start in
// steps, from -2 (the start) on.
int TendencyLevelAt(int distance);
// The next level of a click: up one, +2 wraps to -2.
int NextTendencyLevel(int level);

// The slider's draggable arrow: a release without a move is a click that
// steps the level; either way the slider is told that the move ended.
class CArrowCtrl : public TMovingPane<CBtnCtrl, 1> {
public:
    int OnMouseMove(SInputEvent& e) override;
    int OnLButtonUp(SInputEvent& e) override;
    bool Moved() const { return m_moved != 0; }
    // While a drag goes on, its origin follows a move of the arrow made by
    // the slider (its snap to a step).
    void MoveDuringDrag(int x, int y);

    std::u16string m_savedTooltip;

private:
    std::int32_t m_moved = 0;
};

// One slider: 0-5 the bar (1-5 its steps, 1-4 filled with the level), 6
// the arrow.
class CTeamFormationFieldListItemTendency : public CInrCtrl {
public:
    enum : int { kArrow = 6, kFirstStep = 1, kLastStep = 5 };
    CTeamFormationFieldListItemTendency();
    int Level() const { return m_level; }
    // The level stored, the arrow at its step, the tooltip and the bar.
    void SetLevel(int level);
    // The click's step (through SetLevel).
    void StepLevel() { SetLevel(NextTendencyLevel(m_level)); }
    CArrowCtrl* Arrow() { return GetChild<CArrowCtrl>(kArrow); }
    bool Highlighted() const { return m_highlighted; }

    int OnChildMoved(CPaneID* id, std::intptr_t param) override;
    int OnChildMenuCommand(CPaneID* id, std::intptr_t param) override;
    int OnChildMouseEnter(CPaneID* id, std::intptr_t param) override;
    int OnChildMouseLeave(CPaneID* id, std::intptr_t param) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;

protected:
    // The attack slider runs from the track's left end, the defence slider
    // from its right end.
    virtual bool Attack() const = 0;

private:
    int ArrowX(int level);
    void Highlight(bool on);

    std::int8_t m_level = 0;
    bool m_highlighted = false;
};

class CTeamFormationFieldListItemOffense : public CTeamFormationFieldListItemTendency {
protected:
    bool Attack() const override { return true; }
};
class CTeamFormationFieldListItemDefense : public CTeamFormationFieldListItemTendency {
protected:
    bool Attack() const override { return false; }
};

// The card's pair: 0 the defence slider, 1 the attack slider.
class CTeamFormationFieldListItemArrow : public CInrCtrl {
public:
    enum : int { kDefense = 0, kOffense = 1 };
    CTeamFormationFieldListItemArrow();
    CTeamFormationFieldListItemTendency* Defense() { return GetChild<CTeamFormationFieldListItemTendency>(kDefense); }
    CTeamFormationFieldListItemTendency* Offense() { return GetChild<CTeamFormationFieldListItemTendency>(kOffense); }
};

// Both sliders from a tactic set's place (up to 10).
void LoadTendencyLevels(int place, SFormationSlots const& block, CTeamFormationFieldListItemArrow& item);
// The levels of the item's place sent as 68/23 unless both stored copies
// of the screen's tactic set hold them already; a place outside 1 to 10
// sends nothing, a tactic set above 3 reloads the levels instead. True
// when sent.
bool SendTendencyChange(CTeamFormationFieldListItemArrow& item);
