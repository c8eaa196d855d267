#pragma once
// A pad record's button entries and the charge handlers that run on them:
// a pressed button is bound to an update function and up to four actions;
// the update runs once a tick with the button's value (0 released) until
// it reports itself finished, filling the team's kick power gauge and
// calling the actions at the press, while charging and at the release.
#include <cstdint>

struct Player;
struct ButtonEntry;

using ButtonAction = void (*)(Player* p, void* arg);
using ButtonUpdate = bool (*)(ButtonEntry* e, std::int32_t value);

struct ButtonEntry {
  std::int32_t id;      // the button id: 1 lob, 2 pass, 3 shoot, 4 call, 5 through, 6..8
  std::uint8_t skip;    // the next dispatch only clears it
  ButtonUpdate update;  // empty while idle
  Player* player;       // the player the binding acts for
  std::int32_t ticksHeld;
  std::int32_t total;   // press amount the update accumulates
  ButtonAction action1, action2, action3, action4;
  std::int32_t tapTicks, releaseTicks, phase;
};

constexpr int kButtonEntries = 8;
// The button id of entry k, fed by pad control 6 + k.
std::int32_t USER_buttonIdOfEntry(int k);
// The eight entries of a fresh list, in entry order.
void USER_createButtonEntries(ButtonEntry (&entries)[kButtonEntries]);
// Sets skip and clears update on every entry: a button still held is not
// taken for a new press.
void USER_resetButtonEntries(ButtonEntry* entries, int count);
// Stores the update, the actions and the player; ticksHeld starts at 0.
void USER_bindEntry(ButtonEntry* e, ButtonUpdate update, Player* p, ButtonAction a1 = nullptr,
                    ButtonAction a2 = nullptr, ButtonAction a3 = nullptr, ButtonAction a4 = nullptr);
// One tick over the entries: a button pressed now (value above 0, 0 before)
// with no update running is handed to the binder; a running update gets
// the button's value, and a true result ends it; ticksHeld grows by inc.
using ButtonBinder = void (*)(ButtonEntry* e, Player* p, void* context);
void USER_dispatchEntries(ButtonEntry* entries, int count, const std::int32_t* previous, const std::int32_t* current,
                          std::int32_t inc, ButtonBinder binder, Player* p, void* context);

// Sets skip and clears the update of one entry: the next dispatch neither
// binds nor advances it.
void USER_cancelButtonEntry(ButtonEntry* e);

// The generic updates for any binding. fireOnce calls action1 (player, 0)
// and is done; tapOnly calls action1 when the button is released within
// 10 ticks of the press, and ends without firing once it is held longer;
// pressAndRelease calls action1 at the press and action2 at the release.
inline constexpr std::int32_t kTapOnlyTicks = 10;
bool CTRLHANDLER_fireOnce(ButtonEntry* e, std::int32_t value);
bool CTRLHANDLER_tapOnly(ButtonEntry* e, std::int32_t value);
bool CTRLHANDLER_pressAndRelease(ButtonEntry* e, std::int32_t value);

// The button handler lists, one per controller slot (25), each with the
// eight entries. Registering a pad's list resets both gauges and the
// charge states; a reset sets skip on every entry.
ButtonEntry* USER_buttonEntries(std::int32_t padIndex);
void USER_registerButtonHandlers(std::int32_t padIndex);
void USER_resetButtonHandlers(std::int32_t padIndex);
// The switch button's id: 2 for device kinds 1 and 3 with a layout row
// other than 0, 4 for them in row 0, 2 for every other kind.
std::int32_t USER_switchButtonId(std::int32_t deviceKind, std::int32_t layoutRow);

// Locks the pad's held direction for the ticks; the heading readers give
// it until then.
void PAD_lockHeading(Player* p, float heading, std::int32_t ticks);

// Clears a team's pending kick input when its keeper takes the ball: the
// charge on its gauge is dropped; the buttons its players hold in a running
// charge are cancelled, so their release fires no kick; with none held the
// record of the last released charge is forgotten instead. `set` true (no
// caller asks it) drops the charge only.
void USERKICK_resetTeamInput(std::int32_t team, bool set);

// The charge handlers. Each returns true once it has finished.
bool CHARGE_power(ButtonEntry* e, std::int32_t value);
bool CHARGE_powerWithThreshold(ButtonEntry* e, std::int32_t value);
// After 8 ticks held, a player without the ball hands his pad to the
// team-mate nearest a high ball's landing point; then the flat charge
// ("FLAT_POWERUP" set) or the threshold charge.
bool CHARGE_powerAndSwitch(ButtonEntry* e, std::int32_t value);
// With the ball higher than 96: the player's team-mate (or he himself)
// nearest to its landing point; else none.
Player* PLAYER_findHighBallMate(const Player* p);
bool CHARGE_fillAtRate(ButtonEntry* e, std::int32_t amount);
// action2, when set, is the free-kick taker's per-tick aim update; the
// fill runs at the team's fill rate while held.
bool CHARGE_freeKick(ButtonEntry* e, std::int32_t value);
bool CHARGE_passPower(ButtonEntry* e, std::int32_t value);
// A pass (through ball for the latched form) charged at 150 a tick held:
// control 10 is latched into the pass (through) modifier; action2 at the
// start, action1 at the release.
bool CHARGE_pass(ButtonEntry* e, std::int32_t value);
bool CHARGE_passLatched(ButtonEntry* e, std::int32_t value);
// A shot: controls 12 (else 10) latched into the shot modifiers, action2 at
// the start, action3 while charging, action1 when it fires.
bool CHARGE_shot(ButtonEntry* e, std::int32_t value);
// A kick that the dribbler places while it charges: action2 starts it, the
// pending update (action4; action3 for the lob form, which latches the lob
// modifier) runs while he dribbles or takes a first touch with no kick
// armed; the gauge is finished when it fires.
bool CHARGE_withPendingKick(ButtonEntry* e, std::int32_t value);
bool CHARGE_withPending(ButtonEntry* e, std::int32_t value);
// A tap and a second tap within 7 ticks call the double-tap action
// (action3); a hold past 7 ticks, or a single tap, charges as the pending
// kick. The first form latches the lob modifier.
bool CHARGE_tapOrHold(ButtonEntry* e, std::int32_t value);
bool CHARGE_tapOrHoldEarly(ButtonEntry* e, std::int32_t value);
// A pointer pad's pass: a tap is a pass (action2 after 6 quiet ticks), a
// hold past 7 ticks or a second press a lob (action3 at its start, action4
// at its release or at full power).
bool CHARGE_pointerPass(ButtonEntry* e, std::int32_t value);
// A pointer pad at a direct free kick: held 8 ticks binds the lob (action2
// with the entry), released before the pass (action1 with the entry).
bool CHARGE_freeKickPointer(ButtonEntry* e, std::int32_t value);
bool CHARGE_throw(ButtonEntry* e, std::int32_t value);
bool CHARGE_penalty(ButtonEntry* e, std::int32_t value);
