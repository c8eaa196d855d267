#pragma once
// The tactic slot list of the team management screen: four rows, the main
// tactic and three spare ones, each a copy of a tactic block with its slot
// index. A row once selected shows the swap buttons of the other usable
// rows; a swap exchanges the two rows' blocks on screen and, when the game
// context holds the team, the team's blocks and every player's codes of
// the two sets, then sends 68/24 straight on the connection.
#include "client/data/managers/instantteam.h"
#include "client/ui/controls/ctrl.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CPane;
class CTeamMgmtPane;

// A row's data.
class SFormationData : public CTRLDATA {
public:
    SFormationSlots block;
    std::int32_t slot = 0; // 0 main tactic, 1-3 spare tactics
    // The formation screen's marks: the first empty slot offers the add
    // button (1); a filled one knows the last filled slot.
    std::int32_t addFlag = 0;
    std::int32_t endSlot = 0;
    bool HasFormation() const { return static_cast<std::int32_t>(block.formationId) > 0; }
};

// A row's slot name: "주전술" for slot 0, "예비전술 %d" for the spares.
std::u16string TacticSlotName(int slot);

// The slot pane's selection: the selected index (4 none) and its flag.
class CTacticSlotSelection {
public:
    static constexpr int kNone = 4;
    struct SRow {
        bool inputActive = false; // shown, not locked, enabled
        bool hasData = false;
        int slot = 0;
    };
    // A selection change to row b: nothing when b is already selected;
    // otherwise the swap buttons show for the other rows. Returns whether
    // the selection changed.
    bool Select(int b);
    // A row's check turned off: the selection resets when it held it.
    void CheckOff(int rowSlot);
    void Reset();
    int Selected() const { return m_selected; }
    bool Flag() const { return m_flag; }
    // Which rows show their swap button.
    std::array<bool, 4> SwapButtons(std::array<SRow, 4> const& rows) const;

private:
    int m_selected = kNone;
    bool m_flag = false;
};

// 68/24: game kind, apply (the team management screen's 0), 24, set a, set b.
std::vector<std::uint8_t> BuildSwapTacticsBody(std::uint8_t gameKind, std::uint8_t a, std::uint8_t b,
                                               std::uint8_t apply = 0);

// The swap of rows a (the selected one) and b: the rows keep their slot
// indexes; with a team its blocks and players' codes of the two sets are
// exchanged and the request body is returned (empty without a team).
std::vector<std::uint8_t> SwapTacticSlots(SFormationData& a, SFormationData& b, INSTANTTEAM* team,
                                          std::uint8_t gameKind);

// The enclosing panes of a team management list, walked up from the
// pane's parent; null when there is none.
CTeamMgmtPane* FindParentTeamMgmtPane(CPane* pane);
