// Button entries, their dispatch and the charge handlers on the gauge.
#include "engine/sim/match/rules/charge.h"

#include "engine/platform/settings/settings.h"
#include "engine/platform/util/engmath.h"
#include "engine/platform/util/rand.h"
#include "engine/sim/ai/kickgauge.h"
#include "engine/sim/ai/services/platform.h"
#include "engine/sim/ai/services/ballcontrol.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/control/dribble.h"
#include "engine/sim/game/controllers.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/match/rules/pad.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/simfloat.h"

namespace {

// Indexed by entry position, not by id: entry 0 carries id 5 and entry 3 carries id 1.
constexpr std::int32_t kEntryButtonIds[kButtonEntries] = {5, 3, 2, 1, 4, 6, 7, 8};
// A locked heading lasts this long and is renewed on every charge tick.
constexpr std::int32_t kHeadingLockTicks = 8;
// How far the locked heading follows the stick per tick, and the dead band.
constexpr float kHeadingFollowStep = 0.003f;
// In turns, and wider than the step, so the heading settles instead of swinging around the stick.
// A stick 0.02 away is followed for four ticks, to 0.008, and then left.
constexpr float kHeadingFollowBand = 0.01f;
// The threshold charge counts only ticks held beyond this.
constexpr std::int32_t kChargeThresholdTicks = 8;
// A throw reaches full power after this many ticks.
constexpr float kThrowFullTicks = 45.0f;
// The total at which CHARGE_fillAtRate reaches power 1; a total of 32768 is half power.
constexpr std::int32_t kFillUnit = 65536;

// An entry without a player gives team -1, so the gauge and charge-state calls below can get -1
// and callers check the state pointer they get back.
std::int32_t ChargeTeam(const ButtonEntry* e) { return e->player ? PLAYER_team(e->player) : -1; }

float ChargePower(const ButtonEntry* e, std::int32_t ticks) {
  float power = 0;
  CHARGE_powerFromTicks(e->player, e->total, ticks, e->id, &power, nullptr);
  return power;
}

// The gauge gets the final power before action1 runs, and the release is recorded after it, even
// when there is no action. action1 receives the address of ticksHeld, not the power.
void ChargeFire(ButtonEntry* e, float power) {
  GAUGE_set(ChargeTeam(e), power);
  if (e->action1) e->action1(e->player, &e->ticksHeld);
  GAUGE_recordRelease(e->player);
}

// "POWERUPHEADINGLOCK": 2 (the default) lets a locked heading follow the
// stick slowly, any other non-zero value locks the stick's direction on
// every tick, 0 locks nothing.
void ChargeHeadingLock(const ButtonEntry* e, bool plainLockOnly) {
  Player* p = e->player;
  ControllerSlot* pad = p ? p->controller : nullptr;
  PadState* s = PAD_state(pad);
  if (!s) return;
  const std::int32_t mode = Settings::Instance().GetIntOr("POWERUPHEADINGLOCK", 2);
  if (mode == 0) return;
  if (mode != 2 || plainLockOnly) {
    float d = 0;
    if (PAD_getStickDirection(pad, &d)) PAD_lockHeading(p, d, kHeadingLockTicks);
    return;
  }
  // Zero means no lock is running, so the stick's present direction starts one. With the stick
  // centred nothing is locked and the next tick tries again.
  if (s->heldUntil == 0) {
    float d = 0;
    if (PAD_getStickDirection(pad, &d)) PAD_lockHeading(p, d, kHeadingLockTicks);
    return;
  }
  // The lock has run out because no charge renewed it: one set at tick 100 ends at 108. It is only
  // cleared here; a fresh one is taken on the next call.
  if (SIM_now() >= s->heldUntil) {
    s->heldUntil = 0;
    return;
  }
  float h = s->heldHeading;
  float a = 0;
  if (PAD_getStickAngle(pad, &a)) {
    // The difference is wrapped so that the heading turns the short way where the range of angles
    // meets itself.
    const float off = MATH_wrapTurns(a - h);
    if (off > kHeadingFollowBand) h += kHeadingFollowStep;
    else if (off < -kHeadingFollowBand) h -= kHeadingFollowStep;
  }
  // This also runs when the stick gives no angle, so a centred stick keeps the old heading locked.
  PAD_lockHeading(p, h, kHeadingLockTicks);
}

// The press amount a held button adds per tick in the flat charges.
constexpr std::int32_t kFlatPress = 150;

// One list for each controller slot; USER_buttonEntries hands out pointers into it, so they stay
// valid for the whole run.
ButtonEntry g_buttonLists[kControllerSlots][kButtonEntries];

ChargeState* ChargeStateOf(const ButtonEntry* e) { return CHARGE_state(e->player ? PLAYER_team(e->player) : -1); }
bool ChargeControl(const ButtonEntry* e, std::int32_t control) {
  return e->player && PAD_getControl(e->player->controller, control) != 0;
}

// The pass forms: the modifier latched and the start action on the first
// call, the modifier latched again on each, the flat pass-power charge.
bool ChargePassForm(ButtonEntry* e, std::int32_t value, bool through) {
  if (!e) return true;
  ChargeState* c = ChargeStateOf(e);
  std::uint8_t* modifier = c ? (through ? &c->throughModifier : &c->passModifier) : nullptr;
  // The latch is overwritten rather than only set, which clears what an earlier pass left in it.
  // It is written before the start action, so that action finds the new value.
  if (e->ticksHeld == 0) {
    GAUGE_setKickKind(ChargeTeam(e), GAUGE_kickKindOfButton(e->id));
    CHARGE_setPassPower(e->player, 0);
    if (modifier) *modifier = ChargeControl(e, 10) ? 1 : 0;
    if (e->action2) e->action2(e->player, nullptr);
  }
  // After the first call the latch can only go to 1, so a modifier let go before the pass is
  // played still counts.
  if (modifier && ChargeControl(e, 10)) *modifier = 1;
  return CHARGE_passPower(e, value > 0 ? kFlatPress : 0);
}

// A ball above this height can be run onto by another player.
constexpr float kHighBall = 96.0f;
// The double tap's window and the pointer pass's quiet time.
constexpr std::int32_t kTapWindow = 7;
constexpr std::int32_t kPointerQuiet = 6;
constexpr std::int32_t kPointerLobAfter = 7;
constexpr std::int32_t kPointerFreeKickLobAfter = 8;

// A player whose kick is already armed no longer counts as dribbling, which ends a pending charge
// in ChargePending.
bool ChargeDribbling(const Player* p) {
  return p && (p->task == PT_DRIBBLE || p->task == PT_FIRST_TOUCH) && !DRIBBLE_isKickArmed(p);
}

void LatchLob(const ButtonEntry* e) {
  ChargeState* c = ChargeStateOf(e);
  if (c && ChargeControl(e, 10)) c->lobModifier = 1;
}

// Runs the flat charge and, on each tick it goes on, the pending action: action3 for the lob form,
// action4 otherwise. The lob latch is cleared on the first call before LatchLob looks at the
// control, so a control held from the start is still caught.
bool ChargePending(ButtonEntry* e, std::int32_t value, bool lob) {
  if (!e) return true;
  if (e->ticksHeld == 0) {
    GAUGE_setKickKind(ChargeTeam(e), GAUGE_kickKindOfButton(e->id));
    if (lob) {
      if (ChargeState* c = ChargeStateOf(e)) c->lobModifier = 0;
    }
    if (e->action2) e->action2(e->player, nullptr);
  }
  if (lob) LatchLob(e);
  if (CHARGE_power(e, value > 0 ? kFlatPress : 0)) {
    GAUGE_finish(ChargeTeam(e), false);
    return true;
  }
  // The player lost the ball or has a kick armed, so the charge ends without firing action1 and
  // without finishing the gauge.
  if (!ChargeDribbling(e->player)) return true;
  ButtonAction pending = lob ? e->action3 : e->action4;
  if (pending) pending(e->player, nullptr);
  return false;
}

// Tells a double tap from a single tap or a hold. While action3 is set the choice is open;
// tapTicks is 0 during the first press and afterwards holds its length. Clearing action3 settles
// it as a single kick, and later calls go straight to ChargePending.
bool ChargeTap(ButtonEntry* e, std::int32_t value, bool latchLob) {
  if (!e) return true;
  if (e->action3) {
    if (e->ticksHeld == 0) {
      GAUGE_setKickKind(ChargeTeam(e), GAUGE_kickKindOfButton(e->id));
      e->tapTicks = 0;
      if (latchLob) {
        if (ChargeState* c = ChargeStateOf(e)) c->lobModifier = 0;
      }
      if (e->action2) e->action2(e->player, nullptr);
    }
    if (latchLob) LatchLob(e);
    if (e->tapTicks > 0) {
      // With a first tap of 3 ticks, a second press counts up to ticksHeld 10, since 10 - 3 = 7.
      // At 11 the wait is over.
      if (e->ticksHeld - e->tapTicks <= kTapWindow) {
        if (value > 0) {
          e->action3(e->player, nullptr);
          return true;
        }
        return false;
      }
      // No second tap: the first one is the kick.
      e->action3 = nullptr;
      // Puts the held time back to the length of the tap, so the kick's power does not grow with
      // the ticks spent waiting for a second one.
      e->ticksHeld = e->tapTicks;
    } else if (e->ticksHeld < kTapWindow) {
      // The gauge already rises during the first press, but nothing fires yet, because this may
      // still become a double tap.
      if (value > 0) {
        float power = 0;
        CHARGE_powerFromTicks(e->player, 0, e->ticksHeld, e->id, &power, nullptr);
        GAUGE_set(ChargeTeam(e), power);
      } else {
        e->tapTicks = e->ticksHeld;
      }
      return false;
    } else {
      // Held for the full window, so this is a hold and a second tap can no longer count.
      e->action3 = nullptr;
    }
  }
  // A single tap, a hold or no double-tap action: the pending kick (its
  // start form ran with the first call).
  return ChargePending(e, value, false);
}

}  // namespace

ButtonEntry* USER_buttonEntries(std::int32_t padIndex) {
  return padIndex >= 0 && padIndex < kControllerSlots ? g_buttonLists[padIndex] : nullptr;
}

// Only this pad's list is rebuilt, but the gauge and charge-state resets take no pad or team, so
// this belongs before charges are running.
void USER_registerButtonHandlers(std::int32_t padIndex) {
  ButtonEntry* list = USER_buttonEntries(padIndex);
  if (!list) return;
  GAUGE_resetAll();
  CHARGE_resetStates();
  USER_createButtonEntries(g_buttonLists[padIndex]);
}

void USER_resetButtonHandlers(std::int32_t padIndex) { USER_resetButtonEntries(USER_buttonEntries(padIndex), kButtonEntries); }

void USERKICK_resetTeamInput(std::int32_t team, bool set) {
  PowerGauge* g = GAUGE_record(team);
  if (!g) return;
  GAUGE_finish(team, false);
  if (set) return;
  bool held = false;
  // All pads are searched, since several of them may hold players of the same team.
  for (auto& list : g_buttonLists)
    for (ButtonEntry& e : list)
      if (e.update && e.player && PLAYER_team(e.player) == team) {
        USER_cancelButtonEntry(&e);
        held = true;
      }
  // When an entry was cancelled, the kicker and release data stay in the gauge record; they are
  // cleared only if nothing was bound for the team.
  if (held) return;
  g->kicker = nullptr;
  g->releaseTick = 0;
  g->valueAtRelease = 0;
}

// The layout row matters only for device kinds 1 and 3, where row 0 gives button 4. Everything
// else gives button 2.
std::int32_t USER_switchButtonId(std::int32_t deviceKind, std::int32_t layoutRow) {
  if (deviceKind == 1 || deviceKind == 3) return layoutRow != 0 ? 2 : 4;
  return 2;
}

std::int32_t USER_buttonIdOfEntry(int k) { return k >= 0 && k < kButtonEntries ? kEntryButtonIds[k] : 0; }

void USER_createButtonEntries(ButtonEntry (&entries)[kButtonEntries]) {
  for (int k = 0; k < kButtonEntries; ++k) {
    entries[k] = ButtonEntry{};
    entries[k].id = kEntryButtonIds[k];
  }
}

// The skip flag makes the dispatcher pass over the entry once. A press that begins on that very
// call is not bound later either, because its previous value is then no longer zero; the button
// has to come up first. A null list does nothing.
void USER_resetButtonEntries(ButtonEntry* entries, int count) {
  for (int k = 0; entries && k < count; ++k) {
    entries[k].skip = 1;
    entries[k].update = nullptr;
  }
}

void USER_cancelButtonEntry(ButtonEntry* e) { USER_resetButtonEntries(e, 1); }

bool CTRLHANDLER_fireOnce(ButtonEntry* e, std::int32_t) {
  if (e && e->action1) e->action1(e->player, nullptr);
  return true;
}

// Fires on release, and only if the button comes up in time. Once ticksHeld passes kTapOnlyTicks
// the entry ends without any action.
bool CTRLHANDLER_tapOnly(ButtonEntry* e, std::int32_t value) {
  if (!e) return true;
  if (e->ticksHeld == 0) e->phase = 1;
  if (e->phase != 1) return false;
  if (value == 0) {
    if (e->action1) e->action1(e->player, nullptr);
    e->phase = 0;
    return true;
  }
  if (e->ticksHeld <= kTapOnlyTicks) return false;
  e->phase = 0;
  return true;
}

// action1 runs on the first call and action2 on the release; if the first call already sees the
// button up, both run in that call.
bool CTRLHANDLER_pressAndRelease(ButtonEntry* e, std::int32_t value) {
  if (!e) return true;
  if (e->ticksHeld == 0 && e->action1) e->action1(e->player, nullptr);
  if (value != 0) return false;
  if (e->action2) e->action2(e->player, nullptr);
  return true;
}

// Of the counters only ticksHeld is reset. A handler that needs others cleared does so when it
// sees ticksHeld 0, as CHARGE_power does with total and CHARGE_penalty with phase.
void USER_bindEntry(ButtonEntry* e, ButtonUpdate update, Player* p, ButtonAction a1, ButtonAction a2, ButtonAction a3,
                    ButtonAction a4) {
  if (!e) return;
  e->update = update;
  e->player = p;
  e->action1 = a1;
  e->action2 = a2;
  e->action3 = a3;
  e->action4 = a4;
  e->ticksHeld = 0;
}

// Runs one tick of a button list. A handler returns true when it is done, which unbinds it, and
// false to be called again. A press binds only an idle entry, so a running charge is never
// replaced from here.
void USER_dispatchEntries(ButtonEntry* entries, int count, const std::int32_t* previous, const std::int32_t* current,
                          std::int32_t inc, ButtonBinder binder, Player* p, void* context) {
  if (!entries || !previous || !current) return;
  for (int k = 0; k < count; ++k) {
    ButtonEntry& e = entries[k];
    if (e.skip) {
      e.skip = 0;
      continue;
    }
    if (!e.update && current[k] > 0 && previous[k] == 0 && binder) binder(&e, p, context);
    // A handler bound just above runs in the same call and so sees ticksHeld 0, which the handlers
    // use as their start signal. The count must therefore be raised after the update, not before.
    if (e.update && e.update(&e, current[k])) e.update = nullptr;
    e.ticksHeld += inc;
  }
}

// Stores the end as an absolute tick, so a lock needs renewing to last. Without a player,
// controller or pad state nothing happens.
void PAD_lockHeading(Player* p, float heading, std::int32_t ticks) {
  PadState* s = PAD_state(p ? p->controller : nullptr);
  if (!s) return;
  s->heldHeading = heading;
  s->heldUntil = SIM_now() + ticks;
}

// A value above zero means the button is held and charges; anything else is the release. Both the
// release and full power end in ChargeFire.
bool CHARGE_power(ButtonEntry* e, std::int32_t value) {
  if (!e) return true;
  const std::int32_t team = ChargeTeam(e);
  if (e->ticksHeld == 0) {
    e->total = 0;
    GAUGE_setKickKind(team, GAUGE_kickKindOfButton(e->id));
  }
  if (e->id != 1) ChargeHeadingLock(e, false);
  // Taken before this tick's press is added, so the shown and fired power rest on the total of the
  // earlier ticks.
  const float power = ChargePower(e, e->ticksHeld);
  if (value > 0) {
    e->total += value * AI_tickIncrement();
    GAUGE_set(team, power);
    // At full power the charge fires while the button is still held.
    if (power < 1) return false;
  }
  ChargeFire(e, power);
  return true;
}

bool CHARGE_powerWithThreshold(ButtonEntry* e, std::int32_t value) {
  if (!e || !e->player || !e->player->controller) return true;
  // With the ball loose the charge may go on, but as soon as another player has it the entry ends
  // without a kick.
  const Player* holder = BALL_state().possessor;
  if (holder && holder != e->player) return true;
  const std::int32_t team = ChargeTeam(e);
  if (e->ticksHeld == 0) {
    e->total = 0;
    GAUGE_setKickKind(team, GAUGE_kickKindOfButton(e->id));
  }
  ChargeHeadingLock(e, true);
  // Power is counted from the threshold, not from the press: 8 ticks held give 0, 10 give 2. The
  // gauge stays at 0 until then.
  const std::int32_t beyond = e->ticksHeld > kChargeThresholdTicks ? e->ticksHeld - kChargeThresholdTicks : 0;
  if (value > 0) {
    e->total += value * AI_tickIncrement();
    const float power = beyond > 0 ? ChargePower(e, beyond) : 0.0f;
    GAUGE_set(team, power);
    if (power < 1) return false;
    ChargeFire(e, power);
    return true;
  }
  // A release within the threshold is no kick.
  if (beyond == 0) return true;
  ChargeFire(e, ChargePower(e, beyond));
  return true;
}

// An amount of 0 is the release. Power is read before this tick's amount is added, so at 4096 a
// call and a tick increment of 1, an empty total is full after 16 calls and the 17th fires.
bool CHARGE_fillAtRate(ButtonEntry* e, std::int32_t amount) {
  if (!e) return true;
  float power = float(e->total) / float(kFillUnit);
  power = power < 0 ? 0 : power > 1 ? 1 : power;
  if (amount != 0) e->total += amount * AI_tickIncrement();
  GAUGE_set(ChargeTeam(e), power);
  if (power < 1 && amount != 0) return false;
  ChargeFire(e, power);
  return true;
}

// action2 runs on every call, also the last one, and before the fill. The gauge is finished only
// once the kick has gone.
bool CHARGE_freeKick(ButtonEntry* e, std::int32_t value) {
  if (!e) return true;
  if (e->action2) e->action2(e->player, nullptr);
  if (!CHARGE_fillAtRate(e, value > 0 ? GAUGE_getFillRate(e->player) : 0)) return false;
  GAUGE_finish(ChargeTeam(e), false);
  return true;
}

// Works like CHARGE_power but writes the pass power instead of the gauge, and locks no heading.
// The power is stored before action1 runs.
bool CHARGE_passPower(ButtonEntry* e, std::int32_t value) {
  if (!e) return true;
  if (value > 0) {
    e->total += value * AI_tickIncrement();
    const float power = ChargePower(e, e->ticksHeld);
    CHARGE_setPassPower(e->player, power);
    // With quick passes allowed the pass leaves at a tenth of full power while the button is still
    // held.
    const float until = Settings::Instance().GetIntOr("ALLOW_QUICK_PASS", 0) != 0 ? 0.1f : 1.0f;
    if (power < until) return false;
  } else {
    CHARGE_setPassPower(e->player, ChargePower(e, e->ticksHeld));
  }
  if (e->action1) e->action1(e->player, &e->ticksHeld);
  return true;
}

// Power is ticksHeld / 45. At 45 it is exactly 1 and the throw still waits; at 46 it goes by
// itself with slightly more than 1. action1 gets the address of a local, valid only during the
// call.
bool CHARGE_throw(ButtonEntry* e, std::int32_t value) {
  if (!e) return true;
  float power = float(e->ticksHeld) / kThrowFullTicks;
  if (float(e->ticksHeld) > kThrowFullTicks || value <= 0) {
    if (e->action1) e->action1(e->player, &power);
    return true;
  }
  if (Settings::Instance().GetIntOr("DISPLAY_POWERUP_THROW_INDICATOR", 1) != 0) GAUGE_set(ChargeTeam(e), power);
  return false;
}

// Stage 0 waits for the button to come up after the press that bound it;
// in stage 1 a new press kicks at the gauge's value. The penalty task fills
// the gauge meanwhile; at full the kick goes whatever the button does.
bool CHARGE_penalty(ButtonEntry* e, std::int32_t value) {
  // The first call only starts the task and returns, so the press that bound the entry cannot also
  // kick.
  if (!e) return true;
  if (e->ticksHeld == 0) {
    e->phase = 0;
    if (e->action1) e->action1(e->player, nullptr);
    if (e->action2) e->action2(e->player, nullptr);
    return false;
  }
  float gauge = GAUGE_get(ChargeTeam(e));
  if (e->phase == 0 && value <= 0) {
    e->phase = 1;
  } else if (e->phase == 1 && value > 0) {
    if (e->action3) e->action3(e->player, &gauge);
    return true;
  }
  // A full gauge kicks in either phase, so a button held down since the start does not hold the
  // penalty up.
  if (gauge < 1) return false;
  if (e->action3) e->action3(e->player, &gauge);
  return true;
}

bool CHARGE_pass(ButtonEntry* e, std::int32_t value) { return ChargePassForm(e, value, false); }
bool CHARGE_passLatched(ButtonEntry* e, std::int32_t value) { return ChargePassForm(e, value, true); }

bool CHARGE_shot(ButtonEntry* e, std::int32_t value) {
  if (!e) return true;
  ChargeState* c = ChargeStateOf(e);
  // Control 12 wins over 10 when both are held, but the latches are kept apart, so holding them on
  // different ticks sets both.
  const auto latch = [&] {
    if (!c) return;
    if (ChargeControl(e, 12)) c->shotModifierA = 1;
    else if (ChargeControl(e, 10)) c->shotModifierB = 1;
  };
  if (e->ticksHeld == 0) {
    GAUGE_setKickKind(ChargeTeam(e), GAUGE_kickKindOfButton(e->id));
    if (c) c->shotModifierA = c->shotModifierB = c->shotExtra[0] = c->shotExtra[1] = 0;
    latch();
    if (e->action2) e->action2(e->player, nullptr);
  } else if (value > 0) {
    latch();
  }
  if (CHARGE_power(e, value > 0 ? kFlatPress : 0)) {
    GAUGE_finish(ChargeTeam(e), false);
    // The two shot modifiers are left set here and are cleared when the next shot starts.
    if (c) c->shotExtra[0] = c->shotExtra[1] = 0;
    return true;
  }
  if (e->action3) e->action3(e->player, nullptr);
  return false;
}

bool CHARGE_withPendingKick(ButtonEntry* e, std::int32_t value) { return ChargePending(e, value, false); }
bool CHARGE_withPending(ButtonEntry* e, std::int32_t value) { return ChargePending(e, value, true); }
bool CHARGE_tapOrHold(ButtonEntry* e, std::int32_t value) { return ChargeTap(e, value, true); }
bool CHARGE_tapOrHoldEarly(ButtonEntry* e, std::int32_t value) { return ChargeTap(e, value, false); }

// Phase 0 starts, 1 is the first press, 2 waits after its release, and 4, the default case,
// charges the lob. A long hold or a second press leads to the lob; a single short press becomes a
// pass.
bool CHARGE_pointerPass(ButtonEntry* e, std::int32_t value) {
  if (!e) return true;
  const std::int32_t team = ChargeTeam(e);
  const auto goOn = [&] {
    e->total += value * AI_tickIncrement();
    return false;
  };
  switch (e->phase) {
    case 0:
      GAUGE_setKickKind(team, 2);
      if (e->action1) e->action1(e->player, nullptr);
      e->phase = 1;
      return goOn();
    case 1:
      // The first press is now a hold. ticksHeld starts again from 0, so the lob's power does not
      // include the time needed to recognise it.
      if (value > 0 && e->ticksHeld > kPointerLobAfter) {
        e->ticksHeld = 0;
        e->phase = 4;
        if (e->action3) e->action3(e->player, nullptr);
      } else if (value <= 0) {
        // The press length is kept for the pass's power, while ticksHeld is reused to time the
        // quiet wait.
        e->releaseTicks = e->ticksHeld;
        e->phase = 2;
        e->ticksHeld = 1;
        e->total = 0;
      }
      return goOn();
    case 2:
      // A second press during the wait turns the pass into a lob, with the count and total started
      // afresh for it.
      if (value > 0) {
        e->phase = 4;
        GAUGE_setKickKind(team, 1);
        if (ChargeState* c = ChargeStateOf(e)) c->lobModifier = 1;
        if (e->action3) e->action3(e->player, nullptr);
        e->ticksHeld = 1;
        e->total = value * AI_tickIncrement();
        return false;
      }
      // No second press came, so the pass goes with the power of the first press: one of 4 ticks
      // passes with the power of 4 ticks, not of the wait.
      if (e->ticksHeld >= kPointerQuiet) {
        float power = 0;
        CHARGE_powerFromTicks(e->player, 0, e->releaseTicks, e->id, &power, nullptr);
        CHARGE_setPassPower(e->player, power);
        GAUGE_setKickKind(team, 2);
        if (e->action2) e->action2(e->player, nullptr);
        return true;
      }
      return goOn();
    default: {
      GAUGE_setKickKind(team, 1);
      float power = 0;
      CHARGE_powerFromTicks(e->player, e->total, e->ticksHeld, e->id, &power, nullptr);
      GAUGE_set(team, power);
      // Ball control gets the power on each tick, including the last, before action4 runs.
      if (e->player) AI_ballControl()->SetPlacedKickPower(e->player, power);
      if (value <= 0 || power >= 1) {
        if (e->action4) e->action4(e->player, nullptr);
        return true;
      }
      return goOn();
    }
  }
}

// A hold of 8 ticks runs action2, an earlier release action1, and until then the entry waits. Both
// actions receive the entry itself.
bool CHARGE_freeKickPointer(ButtonEntry* e, std::int32_t value) {
  if (!e) return true;
  ButtonUpdate self = CHARGE_freeKickPointer;
  if (value > 0 && e->ticksHeld >= kPointerFreeKickLobAfter) {
    GAUGE_setKickKind(ChargeTeam(e), 1);
    if (e->action2) e->action2(e->player, e);
  } else if (value <= 0) {
    if (e->action1) e->action1(e->player, e);
  } else {
    return false;
  }
  // The action rebinds the entry; it goes on with its new update.
  return e->update == self;
}

// Finds the teammate nearest to the landing point; on equal distance the earlier one in the list
// stays. The player itself is not left out, and a height of exactly 96 is not yet high.
Player* PLAYER_findHighBallMate(const Player* p) {
  if (!p || !p->team || !(BALL_getHeightMax() > kHighBall)) return nullptr;
  const COORD3 at = BALL_state().landingPoint;
  Player* best = nullptr;
  float bound = 0;
  for (int i = 0; i < p->team->playerCount && i < 11; ++i) {
    Player* m = p->team->players[i];
    if (!m) continue;
    const float d = MATH_distanceXZ(m->Position(), at);
    if (!best || d < bound) {
      best = m;
      bound = d;
    }
  }
  return best;
}

bool CHARGE_powerAndSwitch(ButtonEntry* e, std::int32_t value) {
  if (!e) return true;
  if (e->ticksHeld > kChargeThresholdTicks && e->player && BALL_state().possessor != e->player) {
    Player* mate = PLAYER_findHighBallMate(e->player);
    // A mate with a controller is passed over, which also covers the charging player being
    // nearest. After a switch the entry belongs to the mate, so the rest of the charge and the
    // kick are his; a negative result leaves it with the first player.
    if (mate && !mate->controller && PLAYER_switchUserControl(e->player, mate, 1, 0, -1) >= 0) e->player = mate;
  }
  // The flat form has no threshold, so even a short press kicks on release.
  if (Settings::Instance().GetIntOr("FLAT_POWERUP", 0) != 0) return CHARGE_power(e, value > 0 ? kFlatPress : 0);
  return CHARGE_powerWithThreshold(e, value);
}
