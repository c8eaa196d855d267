#pragma once
// The swap popup of the formation screen: pointing at a player's marker
// while another player is selected offers a button beside the marker that
// swaps the two, as a drop of the selected player's marker on it would.
#include "client/ui/controls/inrctrl.h"

#include <cstdint>

class CTeamFormationMain;

constexpr char16_t kChangePlayerLayout[] = u"xml\\_changeplayer.xml";
// The popup's place from the marker's top left on the root.
constexpr int kChangePlayerShiftX = -17, kChangePlayerShiftY = 13;
// Its button.
constexpr int kChangePlayerButton = 0;
// Its depth among the root's panes: over the main bar (4), with the
// other popups.
constexpr int kChangePlayerDepth = 6;

class PChangePlayer : public CInrCtrl {
public:
    // Opens on the root at (x, y) for the swap of the screen's selected
    // player with `target` (on the pitch or in a list); 0 when its layout
    // is missing.
    int Open(CTeamFormationMain* screen, std::uint32_t selected, std::uint32_t target, bool targetOnPitch, int x,
             int y);
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    // The mouse leaving the popup closes it.
    int OnChildMouseLeave(CPaneID* id, std::intptr_t param) override;
    std::uint32_t Selected() const { return m_selected; }
    std::uint32_t Target() const { return m_target; }

private:
    CTeamFormationMain* m_screen = nullptr;
    std::uint32_t m_selected = 0, m_target = 0;
    bool m_targetOnPitch = false;
};
