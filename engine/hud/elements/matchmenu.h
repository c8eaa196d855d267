#pragma once
// The in-match menus' script functions (cancel a substitution, a team's
// pitch side, a marking assignment, the shoot-out kicker order) and the
// set-piece taker choice driven by events 202 to 206. The functions take
// the vector UI's arguments as texts; bad arguments change nothing and
// give the function's neutral value. Back-end loop thread only.
#include <cstdint>
#include <string>
#include <vector>

struct Player;
struct PLAYER_DATA_T;

// "GuiCancelSub": the side's most recent pending substitution; false when
// the side is outside 0..1 or has none.
bool GuiCancelSub(const std::string& side);
// "GuiGetTeamSide": the team's pitch end (0 or 1); 0 for a team outside 0..1.
std::int32_t GuiGetTeamSide(const std::string& team);
// "GuiSetMarkingAssignment": the record changed (the team's first player
// record when no player has the key); null for a team outside 0..1 or a
// non-numeric key or value.
PLAYER_DATA_T* GuiSetMarkingAssignment(const std::string& team, const std::string& playerKey, const std::string& value);
// "GuiSetPKShootoutKickers": sets the order's first entries from the list;
// a list longer than the order or holding a non-numeric item is refused.
bool GuiSetPKShootoutKickers(const std::string& team, const std::vector<std::string>& kickers);
// Registers the four functions above in the front end's script-function
// registry (once; the engine library does it as it loads).
void HUD_registerMenuFunctions();

// The taker choice and the chooser window's state it drives.
struct TakerChoiceState {
    bool active = false;
    bool listenersRegistered = false;
    std::int32_t team = 0;
    std::int32_t currentTaker = 8;
    std::int32_t browsed = 9;
};
struct KickTakerWindow {
    bool visible = false;
    std::int32_t direction = -1;  // 0 next, 1 previous, -1 none
    std::int32_t browsedIndex = 0;
    std::int32_t flashCount = 0;  // frames the stepped arrow stays lit
    const Player* shown = nullptr;
};
TakerChoiceState& TakerChoice_state();
KickTakerWindow& KickTaker_window();

void TakerChoice_register();
void TakerChoice_init();
void TakerChoice_createHolder();
void TakerChoice_deleteHolder();
// 0: next, 1: previous; others do nothing.
void TakerChoice_step(std::int32_t how);
bool TakerChoice_cancel();
void TakerChoice_onEvent(std::int32_t id, const void* payload);
// Candidate i of the team (index 0 is never offered); null outside.
Player* TakerChoice_candidate(std::int32_t team, std::int32_t index);
std::int32_t TakerChoice_candidateCount(std::int32_t team);

// 0 for slot 0, 1 for 1..8, 2 for 9..25, 3 for 26..31, 4 above.
std::int32_t POPUP_positionCategory(std::int32_t formationSlot);
