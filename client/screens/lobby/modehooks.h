#pragma once
// What the lobby's frame and the rooms reach of the mode screens that stand
// above them in the layers: each mode fills its entries when its screens
// are registered (home/lobbyscreens.cpp); an entry left empty answers as a
// client without that mode (nothing opens, nothing is pending, no panel).
#include <cstdint>
#include <functional>
#include <string>

class CPane;

struct SModeHooks {
    // ---- the quests
    // The main bar's quest button: the quest window; while a weekly mission
    // runs, the quest menu over the button on hover instead (once).
    std::function<void()> openQuestWindow;
    std::function<bool()> weeklyLeaderBoardActive;
    std::function<void(CPane* button)> hoverQuestButton;
    // The main pane's time-based reward bar.
    std::function<CPane*()> newTimeBasedBar;

    // ---- the chat: the club chat page the main bar's chat button toggles
    std::function<void()> toggleChatDialog;
    std::function<bool()> chatDialogShown;

    // ---- the World Cup
    // The search button's PVP menu over the button while an entry waits.
    std::function<void(CPane* button)> openWorldCupPvpMenu;
    // The guard before a match or room: 1 the caller may go on, 0 a pending
    // entry or search blocks it (its notice shown).
    std::function<int(int noticeKind)> checkPendingInvites;

    // ---- the super tournament: while its search runs, its matching popup
    // (already applied) is shown and true is answered.
    std::function<bool()> superTournamentBlocks;
    // The main bar's search buttons while a super tournament's or a special
    // event's search runs: its menu over the button, run modally.
    std::function<void(CPane* button)> openSuperTournamentMenu;
    std::function<void(CPane* button)> openSpecialEventMenu;

    // ---- the match search, for the modes below the rooms: whether a
    // search dialog is shown, and one opened (set-up, room kind, helper
    // target, match kind).
    std::function<bool()> findMatchOpen;
    std::function<void(int setup, int roomKind, unsigned helperTarget, int matchKind)> openFindMatch;

    // ---- the league: the cup's name of a cup kind (the manager
    // information's cup line), and the cup match panel of a cup match's
    // waiting room (an ICupMatchInfo).
    std::function<std::u16string(int cupKind)> cupName;
    std::function<CPane*()> newCupMatchInfo;

    // ---- the World Tour's entry dialog from the room list (of the World
    // Tour or the e-Sports): whether one is open, and one run modally
    // (false when its layout did not load).
    std::function<bool()> worldTourDialogOpen;
    std::function<bool(bool eSports)> runWorldTourDialog;
};
SModeHooks& ModeHooks();

// The cup match panel the waiting room of a cup match fills: both teams,
// the cup kind, the round (1 the group stage), the group (0-based) and the
// day or leg (1-based).
class ICupMatchInfo {
public:
    virtual void SetMatch(std::int32_t home, std::int32_t away, std::uint8_t kind, std::int16_t round,
                          std::int16_t group, std::int16_t day) = 0;

protected:
    ~ICupMatchInfo() = default;
};

// A World Cup PVP entry waits for its match (the main bar's search button
// names it).
bool& WorldCupEntryPending();
