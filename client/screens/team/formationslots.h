#pragma once
// The formation screen's tactic slot bar (the screen's child 3): the main
// tactic and the three spare tactics as four slots. Choosing a filled slot
// loads its set into the screen; the add button of the first free slot
// stores the set being edited there (68/17), the delete button drops a
// spare (68/25), and a slot dragged onto another swaps the two sets
// (68/24). Each request waits for the team-edit reply, whose handling
// refills the bar.
#include "client/screens/team/tacticslot.h"
#include "client/ui/common/dragpane.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/selctrl.h"
#include "client/ui/controls/templates.h"

#include <string>

class CTeamFormationMain;
class INSTANTTEAM;

constexpr int kFmSlotBar = 3;
// The cursor over a slot a dragged slot may be dropped on.
constexpr int kSlotDropCursor = 7;
// The slot name's and the formation name's looks (digit image sets): the
// selected or pressed slot, any other.
constexpr int kSlotNameLit = 6, kSlotNameDim = 7;

// What a slot's row shows of its record: the four rows' records as the
// screen fills them from the team's tactic blocks (slot j is row j; the
// filled ones carry the last filled slot's index, the first empty one the
// add mark).
std::vector<SFormationData> TacticSlotRecords(INSTANTTEAM const* team);

// The payload of a slot's drag.
class CFormationSlotDragData : public CDragData {
public:
    using CDragData::CDragData;
};

// A slot's face as a drop target: it takes any dragged slot, and a drop
// asks for the swap of the dragged slot's set with its own.
class PFormationSlot : public CInrCtrl, public IDropCursor {
public:
    int GetDropCursor() override { return kSlotDropCursor; }
    int OnChildDropped(CPaneID* id, std::intptr_t param) override;
    bool DragEnabled() const { return m_dragSwitch; }

protected:
    bool m_dragSwitch = true;
};

// The draggable face: pressed and moved with the left button held, a copy
// of it follows the mouse. Its child 0 is the slot button.
class PFormationSlotDrag : public TDraggedPane<TGreedyCapturePane<PFormationSlot>, CFormationSlotDragData> {
public:
    PFormationSlotDrag();
    void OnUpdate() override { m_dragSwitch = true; }
    // The press takes no capture: once a drag starts its copy takes the
    // mouse, and the face is given a press of its own then.
    int OnLButtonDown(SInputEvent& e) override;
};

// The slot button: while it is held the item shows the markers of the
// sides it may be dragged to, and the item comes to the front.
class CSlotBtnCtrl : public CRawBtnCtrl {
public:
    int OnLButtonDown(SInputEvent& e) override;
    int OnLButtonUp(SInputEvent& e) override;
    int OnMouseMove(SInputEvent& e) override;
};

// One slot: 0 the face, 1 the add button, 2 the slot name, 3 the delete
// button, 4 the formation's name, 5 and 6 the left and right markers. It
// follows the face button's state (the names lit while it is pressed or
// checked).
class PFormationSlotListItem : public CInrCtrl, public TStateMachine<BTN_STATE> {
public:
    enum : int { kFace = 0, kAdd = 1, kName = 2, kDelete = 3, kFormationName = 4, kLeftMarker = 5, kRightMarker = 6 };
    PFormationSlotListItem();
    int LoadFromXml(CMarkup& element, CPane* parent) override;
    int OnInitialUpdate() override;
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    void OnStateChanged(TStateTrigger<BTN_STATE>* trigger, BTN_STATE state) override;
    SFormationData const* Record() const;
    // The markers while the button is held: none on the open ends (slot 0
    // left, slot 3 or the last filled slot right).
    void ShowMarkers(bool on);

private:
    void ShowFormationName(int look);
    bool m_guideShown = false;
};

// The four slots; its selection is the screen's current tactic set.
class PFormationSlotList : public TSelCtrl<SFormationData> {
public:
    static constexpr int kSlots = 4;
    PFormationSlotList();
    int OnInitialUpdate() override;
    int ReleaseResources() override;
    // The list's own selection change loads the chosen slot's set.
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    bool Active() const { return m_active; }
    // Fills the four rows from the team and selects `set` without telling
    // anyone (an empty slot stays unselected).
    void Fill(INSTANTTEAM const* team, int set);
    // The selected slot 0-3, or -1.
    int SelectedSlot();
    // A pressed item goes on top of the others: its depth becomes the
    // number of items and those above its old depth come down one.
    void BringToFront(CPane* item);

private:
    bool m_active = false;
};

// The slot bar of the screen that holds `pane`.
PFormationSlotList* FindFormationSlotList(CPane* pane);
