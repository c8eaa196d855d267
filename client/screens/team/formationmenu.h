#pragma once
// The formation screen's player-management menus: three buttons next to the
// selected player (on the field, or in a substitute or reserve row); the
// mouse entering a button unrolls the ring of that button's command group
// for the player, and the command picked runs.
#include "client/screens/squad/playermenu.h"
#include "client/screens/team/formationrules.h"
#include "client/ui/controls/inrctrl.h"

#include <functional>
#include <vector>

class COBPermanentData;
class CTeamFormationMain;

// The field's menu child, and the field list beside it over the pitch
// (the field points are the list's).
constexpr int kFieldMenuChild = 8, kFieldListChild = 7;
// The menu's offset from the selected player's field point.
constexpr int kFieldMenuDx = 22, kFieldMenuDy = 28;

// Where a group's ring opens, relative to the button's top-left, and on
// which side (the ring's kinds: 0 right of x, 1 centred, 2 left of x).
struct SRingPlace {
    int x = 0, y = 0, side = 0;
    bool operator==(SRingPlace const&) const = default;
};
// fieldMenu: the field's menu (else a row's); button 0-2; goalkeeper: the
// selected player stands at code 0 in the first tactic set.
SRingPlace RingPlaceOf(bool fieldMenu, int button, bool goalkeeper, int buttonWidth);

// The field menu's place for a player of the tactic set: his field point
// plus his slot's marker offset plus (22, 28); (-1, -1) off the pitch.
SFieldPoint FieldMenuPoint(SFormationSlots const& block, STeamFormationInfo const& row, int set,
                           COBPermanentData const* data = nullptr);

// Shows the commands as a ring at (x, y) of the anchor and runs it: the
// index picked, -1 for none. Tests set their own; none restores the ring
// popup list.
using FCommandRing = std::function<int(std::vector<SPopupMenuData> const& entries, int x, int y, int side, CPane* anchor)>;
void SetCommandRing(FCommandRing ring);

class CPlayerManagementMenu : public CInrCtrl, public IPlayerMenuOwner {
public:
    explicit CPlayerManagementMenu(bool fieldMenu) : m_fieldMenu(fieldMenu) {}
    int OnChildMouseEnter(CPaneID* id, std::intptr_t param) override;
    // The screen selects the player (its card and pentagon follow), and
    // asks before ending a training.
    void ShowPlayerInfo(std::uint32_t player) override;
    void BreakTraining(std::uint32_t player) override;
    void SetCaptainAndKicker(std::uint32_t player) override;
    // Opens group's ring for the selected player; the commands offered (for
    // tests), empty when no player is selected.
    std::vector<int> OpenCommandRing(int group, CPane* button);
    std::vector<ZRef<SPopupMenuData>> const& Offered() const { return m_offered; }

private:
    STeamFormationInfo const* SelectedRow(CTeamFormationMain* screen) const;
    bool m_fieldMenu;
    std::vector<ZRef<SPopupMenuData>> m_offered;
};

class CTeamFormationFieldListItemMenu : public CPlayerManagementMenu {
public:
    CTeamFormationFieldListItemMenu() : CPlayerManagementMenu(true) {}
    // Next to the selected player: his field point in the current block
    // plus his slot's marker offset plus (22, 28), taken from the field
    // list's corner to the menu's parent. False when nothing is
    // selected or the player or team is missing.
    bool PlaceAtSelection();
};

class CTeamFormationListItemMenu : public CPlayerManagementMenu {
public:
    CTeamFormationListItemMenu() : CPlayerManagementMenu(false) {}
};
