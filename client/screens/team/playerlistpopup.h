#pragma once
// The marking popup of a starter on the team management screens: five
// check buttons for his set-piece roles and the captaincy, and, where the
// screen has an opponent, a combo of the opposing field players he marks
// man to man. Every change is written at once into the side record; the
// screen is told (menu command 2) and sends the takers and markers when
// the popup closes (menu command 1).
#include "client/ui/controls/inrctrl.h"
#include "client/ui/controls/templates.h"

#include <cstdint>
#include <map>
#include <string>

struct SUserTeamRecord;

constexpr char16_t kPlayerListPopupLayout[] = u"xml\\_myplayerlistpopup.xml";
// The popup's depth among the root's panes: over the main bar (4).
constexpr int kPlayerListPopupDepth = 6;
// The notifications the screen gets (kind 20, from the popup).
constexpr std::intptr_t kMarkingPopupClosed = 1, kMarkingPopupChanged = 2;
// At most this many players of a side mark an opponent.
constexpr int kMaxMarkers = 4;

// The side records the popup reads and writes: the local side (its tactic
// set 0's roles and its marking targets) and the opposing side (null when
// the screen has none).
struct SMarkingSides {
    SUserTeamRecord* own = nullptr;
    SUserTeamRecord const* opponent = nullptr;
};

// Children: 0 the frame, 1-5 the role buttons (left corner, right corner,
// free kick, penalty, captain), 6-8 texts, 9 the close button, 10 the
// marking combo.
class CPlayerListPopupMenu : public TPartedInitPane<CInrCtrl> {
public:
    enum : int { kLeftCorner = 1, kRightCorner = 2, kFreeKick = 3, kPenalty = 4, kCaptain = 5 };
    enum : int { kMarkingLabel = 7, kMarkingHint = 8, kClose = 9, kCombo = 10 };
    CPlayerListPopupMenu(std::uint32_t player, SMarkingSides sides);
    int OnInitialUpdate() override;
    // A release or a right press outside the popup closes it; inside they
    // are consumed.
    int OnLButtonUp(SInputEvent& e) override;
    int OnRButtonDown(SInputEvent& e) override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    int OnChildSelChanged(CPaneID* id, std::intptr_t param) override;
    int OnChildItemData(CPaneID* id, std::intptr_t param) override;

    std::uint32_t Player() const { return m_player; }
    // The combo's order indexes and their opposing players.
    std::map<int, std::uint32_t> const& IndexMap() const { return m_index; }
    // The tactic block's role index of a role button (-1 for another child).
    static int RoleOf(int child);
    // Whether the combo lists the opposing side.
    bool OffersMarking() const { return m_offersMarking; }

private:
    bool IsGoalkeeper() const;
    std::uint32_t Target() const;
    int Markers() const;
    bool Marked(std::uint32_t opponent) const;
    void Notify(std::intptr_t value);
    void CloseMenu();
    void FillCombo();
    void OnRoleClicked(int child);
    void OnComboClicked();
    void OnTargetChosen(int item);

    std::uint32_t m_player;
    SMarkingSides m_sides;
    std::map<int, std::uint32_t> m_index;
    bool m_offersMarking = false;
};

// Opens the popup over the root beside the anchor (the player's list item);
// null when its layout is missing.
ZRef<CPlayerListPopupMenu> OpenPlayerListPopup(CPane* anchor, std::uint32_t player, SMarkingSides sides);
