#pragma once
// The change popup of the formation screen: pointing at a player's marker
// (the opener) while another player is picked lays it over the marker. Its
// change button swaps the two (on the field through the screen's swap
// timer, in the lists at once with 68/2); its position button, over the
// marker, acts as a click on the marker itself and leaves it pressed. The
// popup closes when the mouse leaves it and the opener; a move with the
// left button held goes on to the opener.
#include "client/ui/common/popupmenu.h"
#include "client/ui/controls/btnctrl.h"
#include "client/ui/controls/templates.h"

#include <cstdint>

class CTeamFormationMain;
class CTeamFormationFieldListItemPos;
class CRawBtnCtrl;

constexpr char16_t kChangePlayerLayout[] = u"xml\\_changeplayer.xml";
// The popup's place from the marker's top left on the root: its position
// button lies over the marker.
constexpr int kChangePlayerShiftX = -14, kChangePlayerShiftY = 0;
// Its buttons.
constexpr int kChangePlayerPosition = 0, kChangePlayerChange = 1;
// Its depth among the root's panes: over the main bar (4), with the
// other popups.
constexpr int kChangePlayerDepth = 6;

// The position button: its mouse goes to the popup first, then to its own
// capture handling.
class CTransferPosBtn : public TGreedyCapturePane<CBtnCtrl> {
public:
    int OnMouseMove(SInputEvent& e) override;
    int OnLButtonDown(SInputEvent& e) override;
    int OnLButtonUp(SInputEvent& e) override;
};

class PChangePlayer : public CRolloutSuicidePane {
public:
    PChangePlayer();
    ~PChangePlayer() override;
    // Opens on the root over the opener (a marker of the field or of a
    // list) for the screen's picked player; 0 when its layout is missing.
    int Open(CTeamFormationMain* screen, CTeamFormationFieldListItemPos* opener);
    int OnMouseMove(SInputEvent& e) override;
    int OnLButtonDown(SInputEvent& e) override;
    int OnLButtonUp(SInputEvent& e) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildRClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildMouseEnter(CPaneID* id, std::intptr_t param) override;
    int OnChildMouseLeave(CPaneID* id, std::intptr_t param) override;
    int OnClose() override;
    CTeamFormationFieldListItemPos* Opener() const { return m_opener.get(); }
    std::uint32_t Target() const;
    bool Pressed() const { return m_pressed != 0; }

private:
    // The opener's own button, which the popup's clicks and hover reach.
    CRawBtnCtrl* OpenerButton() const;
    // The event at the opener's button: its coordinates made the button's.
    SInputEvent AtOpener(SInputEvent const& e) const;
    void Change();

    CTeamFormationMain* m_screen = nullptr;
    ZRef<CTeamFormationFieldListItemPos> m_opener;
    std::int32_t m_pressed = 0;
};
