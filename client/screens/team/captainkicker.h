#pragma once
// The captain and set-piece taker popup: five check buttons make one
// player of the line-up the left or right corner taker, the free-kick or
// penalty taker or the captain of the formation screen's current tactic
// set. It changes only the local team instance; the formation screen sends
// its takers with its own requests.
#include "client/ui/common/popupmenu.h"

#include <cstdint>

class INSTANTTEAM;
class CTeamFormationMain;

constexpr char16_t kCaptainKickerLayout[] = u"xml\\_captainkicker.xml";
// Children: 1 to 5 the role buttons, 8 the close button.
constexpr int kCaptainKickerFirstRole = 1, kCaptainKickerLastRole = 5, kCaptainKickerClose = 8;
constexpr char16_t kCaptainKickerKeeperRefusal[] = u"골키퍼로는 설정할 수 없습니다.";
constexpr char16_t kCaptainKickerMoveTip[] = u"다른 선수에서 체크하셔서 바꾸실 수 있습니다.";

// The tactic block's role (0 captain, 1 penalty, 2 free kick, 3 left
// corner, 4 right corner) of role button 1-5, -1 for another child.
int CaptainKickerRole(int button);
// Whether a goalkeeper (by his main position or his place in the set) may
// hold the role of this button: the penalty and the captaincy only.
bool CaptainKickerKeeperAllowed(int button);

class CCaptainKickerPopup : public CSuicidePane {
public:
    // For the player's serial in `screen`'s team and current tactic set.
    CCaptainKickerPopup(std::uint32_t player, CTeamFormationMain* screen);
    int OnInitialUpdate() override;
    int OnChildBtnClicked(CPaneID* id, std::intptr_t param) override;
    // With a change made, the formation screen sends its takers and
    // refreshes its lists.
    int OnClose() override;
    // The button's check has toggled already (a click): gives the role to
    // the player, refuses a goalkeeper where he may not take it, and never
    // clears a role (it moves when another player takes it).
    void SetRole(int button);
    bool Changed() const { return m_changed; }

private:
    INSTANTTEAM* Team() const;
    int Set() const;
    std::uint32_t m_player;
    // The popup runs modally over the screen, which outlives it.
    CTeamFormationMain* m_screen;
    bool m_changed = false;
};

// Opens the popup for the player over the screen; false when its layout is
// missing.
bool OpenCaptainKickerPopup(std::uint32_t player, CTeamFormationMain* screen);
