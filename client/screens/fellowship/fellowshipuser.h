#pragma once
// The fellowship screen's user panel: a frame (0) holding the fellowship
// variant of the user relation panel (1), whose fellowship tab lists the
// own fellowship's members. The user relation panel stands with the user
// lists, above this folder: they install the variant's creator at start-up
// (SetFellowshipUserPanelCreator) and the variant answers the two calls
// the screen makes through IFellowshipUserPanel.
#include "client/ui/controls/inrctrl.h"

class CSelCtrl;

// The tab the fellowship screen shows: the fellowship's members.
constexpr int kFellowshipUserTab = 2;

class IFellowshipUserPanel {
public:
    virtual ~IFellowshipUserPanel() = default;
    // The panel's tab list (its child 15).
    virtual CSelCtrl* TabList() = 0;
    // The fellowship tab's list rebuilt from the own fellowship's members.
    virtual void FillFellowshipMembers() = 0;
};

// The creator of child 1; without one (a client without the user lists)
// the child is a plain container that shows nothing.
void SetFellowshipUserPanelCreator(CPane* (*creator)());

class PFellowshipUserTransparent : public CInrCtrl {
public:
    enum : int { kFrame = 0, kPanel = 1 };
    PFellowshipUserTransparent();
    // The fellowship tab selected (with notification and sound) and its
    // member list refilled.
    void ShowFellowshipTab();
    // Child 1 when it is the fellowship user panel.
    IFellowshipUserPanel* Panel();

private:
    IFellowshipUserPanel* m_panel = nullptr;
};
