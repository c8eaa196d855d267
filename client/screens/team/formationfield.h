#pragma once
// The formation screen's field pane (the screen's child 6): the pitch with
// the starting eleven's cards, its buttons, the drop area for a marker's
// move and the player menu. The screen fills and places the cards; the
// field itself clears the focused player when the mouse moves over it with
// the left button up, clears the player panel while a marker's drag hovers
// its open ground, and shows the chosen deck's legend.
#include "client/ui/controls/inrctrl.h"

struct SDeckCtrlData;

// The deck legend's children: two texts (9, 13) and three images (10, 11,
// 12); 10 warns of a deck of kind 2, 12 shows the marker of the display
// mode (state 1 in management mode).
enum : int {
    kFieldDeckText = 9,
    kFieldDeckKindImage = 10,
    kFieldDeckImage = 11,
    kFieldDeckModeImage = 12,
    kFieldDeckCaption = 13,
};
// The deck kind whose warning image shows.
constexpr int kFieldDeckWarnKind = 2;

// The field's own children it sets up besides the list (7) and the menu
// (8): the anchor under the cards (0), the drop area (1), the toggle (5).
enum : int { kFieldAnchor = 0, kFieldDropArea = 1, kFieldToggle = 5 };

class CTeamFormationField : public CInrCtrl {
public:
    // Opens with the drop area and the menu hidden, the toggle unchecked and
    // the field list at the anchor's place.
    int OnInitialUpdate() override;
    int OnMouseMove(SInputEvent& e) override;
    // A marker's drag over the field's open ground (no marker or drop area
    // took it) clears the player panel while it hovers; the field itself
    // takes nothing.
    int OnChildDropped(CPaneID* id, std::intptr_t param) override;
    // The legend shows exactly while a deck is chosen (null: none).
    void ShowDeckInfo(SDeckCtrlData const* deck, int mode);
};
