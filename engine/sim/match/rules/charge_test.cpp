// The button entries' dispatch and the charge handlers on a pad-controlled
// player of a started match: a charge fires at full power while held or at
// its release, the threshold charge, the free kick's fill rate, the pass
// power, the throw and the penalty's two presses, and the heading lock.
#include <gtest/gtest.h>

#include <vector>

#include "engine/sim/game/playkind_testing.h"
#include "engine/platform/settings/settings.h"
#include "engine/sim/ai/kickgauge.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/controllers.h"
#include "engine/sim/match/rules/charge.h"
#include "engine/sim/match/rules/pad.h"
#include "engine/sim/players/onpitch/onpitch_testing.h"
#include "engine/sim/players/simfloat.h"

namespace {

using pitchtest::PitchTest;

// The log is shared by the free functions below because a ButtonAction is a plain function pointer
// and cannot capture the fixture. It outlives a test, so SetUp empties it, and a test that runs
// several charges either clears it between them or checks running totals.
std::vector<int>& ChargeCalls() {
  static std::vector<int> calls;
  return calls;
}
// Holds the last argument an action was given. Nothing resets it between tests, so it only means
// something right after a charge that is known to have passed one.
float g_chargeArg = 0;
void ChargeAction1(Player*, void* arg) {
  ChargeCalls().push_back(1);
  // The update decides what arg points at, and the cast must match it: CHARGE_power passes its
  // ticks held as an int32, while action3 of the penalty and the throw's action1 get a float
  // power.
  if (arg) g_chargeArg = float(*static_cast<std::int32_t*>(arg));
}
void ChargeAction2(Player*, void*) { ChargeCalls().push_back(2); }
void ChargeAction3(Player*, void* arg) {
  ChargeCalls().push_back(3);
  if (arg) g_chargeArg = *static_cast<float*>(arg);
}
void ChargeAction4(Player*, void*) { ChargeCalls().push_back(4); }
// The throw needs its own action1, since ChargeAction1 would read the float's bits as an integer.
// It still logs 1, and it relies on arg being set.
void ChargeThrowAction(Player*, void* arg) {
  ChargeCalls().push_back(1);
  g_chargeArg = *static_cast<float*>(arg);
}
int ChargeCount(int action) {
  int n = 0;
  for (int a : ChargeCalls()) n += a == action;
  return n;
}

// Links player 9 of team 0 with controller slot 0 and drives the updates directly, without
// stepping the match further. Simulated time therefore stands still while a test feeds ticks.
class gauge_Charge : public PitchTest {
 protected:
  void SetUp() override {
    PitchTest::SetUp();
    StartMatch();
    Step(2);
    // The log and the gauges are cleared after the two match steps, so nothing those steps left
    // behind counts in a test.
    ChargeCalls().clear();
    GAUGE_resetAll();
    p = P(0, 9);
    // The link has two ends, the player's controller and the slot's player; both are set here and
    // both are undone in TearDown while the match still exists.
    p->controller = &CONTROL_slot(0);
    CONTROL_slot(0).player = p;
    PAD_resetAll();
    GAME_testSetPlayKind(PLAY_IN_PLAY);
    // A ball held by another player would end the threshold charge at its first tick.
    BALL_state().possessor = nullptr;
  }
  void TearDown() override {
    p->controller = nullptr;
    CONTROL_slot(0).player = nullptr;
    PitchTest::TearDown();
  }
  // Takes three actions at most; a test that needs action4 sets it on the returned entry. The
  // entry may be returned by value because the update is handed its address anew at each call.
  ButtonEntry Bound(std::int32_t id, ButtonUpdate update, ButtonAction a1 = ChargeAction1,
                    ButtonAction a2 = nullptr, ButtonAction a3 = nullptr) {
    ButtonEntry e{};
    e.id = id;
    USER_bindEntry(&e, update, p, a1, a2, a3);
    return e;
  }
  // Runs the update once a tick as the dispatch does; the tick count at
  // which it finished (ticksHeld at that call), -1 when it runs on.
  int Run(ButtonEntry& e, std::int32_t value, int ticks) {
    for (int t = 0; t < ticks; ++t) {
      // Read before the call because an update may rebind its entry, which sets ticksHeld back to
      // 0. The finishing tick is not added, and ticksHeld carries over between calls: ten held
      // ticks followed by Run(e, 0, 1) give 10. Unlike the dispatch, a finished update stays in
      // the entry.
      const std::int32_t held = e.ticksHeld;
      if (e.update(&e, value)) return held;
      e.ticksHeld += 1;
    }
    return -1;
  }
  // The update fed a sequence of values; the index of the value at which
  // it finished, -1 when it runs on.
  int RunSeq(ButtonEntry& e, const std::vector<std::int32_t>& values) {
    for (std::size_t t = 0; t < values.size(); ++t) {
      // The result is an index into this sequence, not ticksHeld; the two agree only for a freshly
      // bound entry that is not rebound on the way.
      if (e.update(&e, values[t])) return int(t);
      e.ticksHeld += 1;
    }
    return -1;
  }
  Player* p = nullptr;
};

TEST_F(gauge_Charge, AChargeFiresAtFullPowerWhileHeldAndRecordsTheRelease) {
  // Rate 25 (id 2): 17 ticks give 0.973, 18 pass 1.
  ButtonEntry e = Bound(2, CHARGE_power);
  // The first call sees ticksHeld 0, so 18 is the nineteenth call. The fill is 25 * 75 / 32768 =
  // 0.0572 a tick, which makes 1.03 at 18, yet the gauge reads exactly 1.
  EXPECT_EQ(Run(e, 255, 40), 18);
  EXPECT_EQ(ChargeCount(1), 1);
  EXPECT_EQ(g_chargeArg, 18.0f) << "action1 gets the ticks held";
  EXPECT_EQ(GAUGE_get(0), 1.0f);
  EXPECT_EQ(GAUGE_getKickKind(0), 2);
  EXPECT_EQ(GAUGE_record(0)->kicker, p);
  EXPECT_EQ(GAUGE_record(0)->valueAtRelease, 1.0f);
}

TEST_F(gauge_Charge, AReleaseFiresWithThePowerOfTheTicksHeld) {
  ButtonEntry e = Bound(1, CHARGE_power);
  EXPECT_EQ(Run(e, 200, 10), -1);
  EXPECT_EQ(GAUGE_getKickKind(0), 1);
  EXPECT_EQ(Run(e, 0, 1), 10);
  // The press value of 200 has no part in the power: 22 * 75 / 32768 * 10 = 0.504 comes from the
  // rate and the ticks alone. The value only goes into total, where the release adds 0.
  EXPECT_FLOAT_EQ(GAUGE_get(0), 22 * 75.0f / 32768 * 10);
  EXPECT_EQ(ChargeCount(1), 1);
  EXPECT_EQ(e.total, 200 * 10);

  // At a kick-off the release leaves no record.
  GAUGE_resetAll();
  GAME_testSetPlayKind(PLAY_KICKOFF);
  ButtonEntry k = Bound(2, CHARGE_power);
  Run(k, 100, 3);
  EXPECT_EQ(Run(k, 0, 1), 3);
  EXPECT_EQ(GAUGE_record(0)->kicker, nullptr);
}

TEST_F(gauge_Charge, TheThresholdChargeCountsOnlyTicksBeyondEight) {
  ButtonEntry e = Bound(2, CHARGE_powerWithThreshold);
  // These eight calls see ticksHeld 0 to 7, and the release comes at 8, which still counts as too
  // short.
  EXPECT_EQ(Run(e, 255, 8), -1);
  EXPECT_EQ(GAUGE_get(0), 0.0f);
  EXPECT_EQ(Run(e, 0, 1), 8);
  EXPECT_EQ(ChargeCount(1), 0) << "released within 8 ticks: no kick";

  ButtonEntry f = Bound(2, CHARGE_powerWithThreshold);
  Run(f, 255, 12);
  EXPECT_EQ(Run(f, 0, 1), 12);
  EXPECT_EQ(ChargeCount(1), 1);
  // Held 12 ticks, of which 12 - 8 = 4 count: 4 * 0.0572 = 0.229.
  EXPECT_FLOAT_EQ(GAUGE_get(0), 25 * 75.0f / 32768 * 4);

  // Another player holding the ball ends it at once, as does a player
  // without a pad.
  BALL_state().possessor = P(1, 3);
  ButtonEntry g = Bound(2, CHARGE_powerWithThreshold);
  // A result of 0 means the very first call ended it. The action count below stays at the 1 left
  // by the earlier charge, so neither of these endings kicks.
  EXPECT_EQ(Run(g, 255, 3), 0);
  BALL_state().possessor = nullptr;
  ButtonEntry h = Bound(2, CHARGE_powerWithThreshold);
  h.player = P(0, 4);
  EXPECT_EQ(Run(h, 255, 3), 0);
  EXPECT_EQ(ChargeCount(1), 1);
}

TEST_F(gauge_Charge, AFreeKickAtTime19FillsBy3449AndFiresOnTheTwentiethTickHeld) {
  GAUGE_setFillTime(p, 19);
  // 3449 is 65536 / 19 = 3449.26 without its fraction. Nineteen steps therefore stop 5 short of
  // full, and the kick needs a twentieth.
  ASSERT_EQ(GAUGE_getFillRate(p), 3449);
  ButtonEntry e = Bound(3, CHARGE_freeKick, ChargeAction1, ChargeAction2);
  EXPECT_EQ(Run(e, 1, 20), -1);
  // total runs one step ahead of the gauge: the call at ticksHeld 0 already adds to it, while the
  // gauge is worked out from ticksHeld, 19 at the last of these calls.
  EXPECT_EQ(e.total, 20 * 3449);
  EXPECT_FLOAT_EQ(GAUGE_get(0), 19 * 3449 / 65536.0f) << "65531 of 65536";
  EXPECT_EQ(Run(e, 1, 1), 20);
  EXPECT_EQ(ChargeCount(1), 1);
  // Twenty held calls and the one that fires; the aim update runs on the firing tick too.
  EXPECT_EQ(ChargeCount(2), 21) << "the aim update runs every tick";
  EXPECT_EQ(GAUGE_get(0), 0.0f) << "finished";
  // The gauge is already back at 0 here, so the power of the kick can only be read from the
  // release record.
  EXPECT_EQ(GAUGE_record(0)->valueAtRelease, 1.0f);

  // Released early: fires at the value reached.
  ButtonEntry f = Bound(3, CHARGE_freeKick);
  Run(f, 1, 5);
  EXPECT_EQ(Run(f, 0, 1), 5);
  EXPECT_FLOAT_EQ(GAUGE_record(0)->valueAtRelease, 5 * 3449 / 65536.0f);
}

TEST_F(gauge_Charge, PassPowerWithAndWithoutQuickPasses) {
  Settings::Instance().SetInt("ALLOW_QUICK_PASS", 0);
  ButtonEntry e = Bound(2, CHARGE_passPower);
  // The power goes to the value CHARGE_getPassPower reads instead of the gauge, but it fills at
  // the same rate and is full at the same tick, 18.
  EXPECT_EQ(Run(e, 255, 40), 18);
  EXPECT_EQ(CHARGE_getPassPower(p), 1.0f);
  EXPECT_EQ(GAUGE_record(0)->shown, 0) << "no gauge";
  EXPECT_EQ(GAUGE_record(0)->kicker, nullptr) << "no release record";

  Settings::Instance().SetInt("ALLOW_QUICK_PASS", 1);
  ButtonEntry f = Bound(2, CHARGE_passPower);
  // One tick gives 0.057 and two give 0.114, so the pass goes at ticksHeld 2 although the button
  // is still down.
  EXPECT_EQ(Run(f, 255, 40), 2) << "0.1 is reached at the second tick";
  EXPECT_FLOAT_EQ(CHARGE_getPassPower(p), 25 * 75.0f / 32768 * 2);
  // The settings object is shared by the whole test program, so the value is put back for whatever
  // runs next.
  Settings::Instance().SetInt("ALLOW_QUICK_PASS", 0);
}

TEST_F(gauge_Charge, AThrowIsFullAfter45TicksAndShowsOnTheGauge) {
  Settings::Instance().SetInt("DISPLAY_POWERUP_THROW_INDICATOR", 1);
  ButtonEntry e = Bound(2, CHARGE_throw, ChargeThrowAction);
  // The 46 calls see ticksHeld 0 to 45. At 45 the gauge is exactly full and the throw still runs
  // on; it ends at the next tick, and the action then gets 46 / 45 = 1.022, not cut to 1.
  EXPECT_EQ(Run(e, 1, 46), -1);
  EXPECT_FLOAT_EQ(GAUGE_get(0), 45 / 45.0f);
  EXPECT_EQ(Run(e, 1, 1), 46);
  EXPECT_FLOAT_EQ(g_chargeArg, 46 / 45.0f);

  Settings::Instance().SetInt("DISPLAY_POWERUP_THROW_INDICATOR", 0);
  GAUGE_resetAll();
  ButtonEntry f = Bound(2, CHARGE_throw, ChargeThrowAction);
  Run(f, 1, 9);
  // With the indicator off only the display goes: the action still gets its power, 9 / 45 = 0.2.
  EXPECT_EQ(GAUGE_record(0)->shown, 0);
  EXPECT_EQ(Run(f, 0, 1), 9);
  EXPECT_FLOAT_EQ(g_chargeArg, 9 / 45.0f);
  Settings::Instance().SetInt("DISPLAY_POWERUP_THROW_INDICATOR", 1);
}

TEST_F(gauge_Charge, APenaltyKicksAtTheSecondPressOrAFullGauge) {
  ButtonEntry e = Bound(3, CHARGE_penalty, ChargeAction1, ChargeAction2, ChargeAction3);
  EXPECT_EQ(Run(e, 1, 4), -1) << "held after the press that bound it";
  EXPECT_EQ(ChargeCount(1), 1);
  EXPECT_EQ(ChargeCount(2), 1);
  // The button has to be seen released before another press can count as the second one. Four held
  // and three released ticks bring ticksHeld to 7 for the kick below.
  EXPECT_EQ(Run(e, 0, 3), -1);
  GAUGE_set(0, 0.6f);  // the penalty task fills it
  EXPECT_EQ(Run(e, 1, 1), 7);
  EXPECT_EQ(ChargeCount(3), 1);
  EXPECT_FLOAT_EQ(g_chargeArg, 0.6f);

  ButtonEntry f = Bound(3, CHARGE_penalty, ChargeAction1, ChargeAction2, ChargeAction3);
  GAUGE_set(0, 0.2f);
  // With no press at all, a gauge at 0.2 leaves the update waiting; the full gauge set next is
  // enough to kick by itself.
  EXPECT_EQ(Run(f, 0, 5), -1);
  GAUGE_set(0, 1.0f);
  EXPECT_EQ(Run(f, 0, 1), 5);
  EXPECT_FLOAT_EQ(g_chargeArg, 1.0f);
}

TEST_F(gauge_Charge, TheLockedHeadingFollowsTheStickSlowly) {
  Settings::Instance().SetInt("POWERUPHEADINGLOCK", 2);
  PadState* s = PAD_state(&CONTROL_slot(0));
  ASSERT_NE(s, nullptr);
  s->stickHeading = 0.2f;
  s->stickDeflection = 1;
  ButtonEntry e = Bound(3, CHARGE_power);
  Run(e, 1, 1);
  EXPECT_FLOAT_EQ(s->heldHeading, 0.2f) << "no lock yet: the stick's direction is locked";
  // The lock lasts 8 ticks from now. As time does not advance between the calls here, the next two
  // find it still running and adjust the locked heading instead of taking the stick's.
  EXPECT_EQ(s->heldUntil, SIM_now() + 8);
  s->stickHeading = 0.3f;
  Run(e, 1, 1);
  // The stick is 0.1 away and the locked heading moves by only 0.003. In the next step the gap is
  // 0.205 - 0.203 = 0.002, too small to follow.
  EXPECT_FLOAT_EQ(s->heldHeading, 0.203f);
  s->stickHeading = 0.205f;
  Run(e, 1, 1);
  EXPECT_FLOAT_EQ(s->heldHeading, 0.203f) << "within 0.01: it stays";

  // Lobs (id 1) lock nothing; setting 0 locks nothing.
  s->heldUntil = 0;
  ButtonEntry lob = Bound(1, CHARGE_power);
  Run(lob, 1, 1);
  EXPECT_EQ(s->heldUntil, 0);
  Settings::Instance().SetInt("POWERUPHEADINGLOCK", 0);
  ButtonEntry shot = Bound(3, CHARGE_power);
  Run(shot, 1, 1);
  EXPECT_EQ(s->heldUntil, 0);
}

// Adds nothing to the fixture; it gives the dispatch and handler list tests their own suite name
// with the same linked player.
class buttons_Handlers : public gauge_Charge {};

struct DispatchLog {
  int binds = 0;
};
// The context is passed through the dispatch untyped, so these tests must hand in a DispatchLog.
void ChargeTestBinder(ButtonEntry* e, Player* p, void* context) {
  ++static_cast<DispatchLog*>(context)->binds;
  USER_bindEntry(e, CHARGE_power, p, ChargeAction1);
}

TEST_F(buttons_Handlers, DispatchBindsOnAPressEdgeAndSkipsAfterAReset) {
  ButtonEntry entries[kButtonEntries];
  USER_createButtonEntries(entries);
  // An entry's place is not its id: entry 0 carries id 5. The previous and current arrays go by
  // place, and the pass happens to have 2 for both.
  const std::int32_t ids[kButtonEntries] = {5, 3, 2, 1, 4, 6, 7, 8};
  for (int k = 0; k < kButtonEntries; ++k) EXPECT_EQ(entries[k].id, ids[k]);
  DispatchLog log;
  std::int32_t previous[kButtonEntries] = {}, current[kButtonEntries] = {};
  current[2] = 255;  // pass pressed
  USER_dispatchEntries(entries, kButtonEntries, previous, current, 1, ChargeTestBinder, p, &log);
  EXPECT_EQ(log.binds, 1);
  // Binding sets ticksHeld to 0 and the same dispatch then adds inc, so the entry already stands
  // at 1.
  EXPECT_EQ(entries[2].ticksHeld, 1);
  EXPECT_NE(entries[2].update, nullptr);
  // Held: no second bind; a reset while held skips one dispatch and does
  // not take the held button for a press.
  previous[2] = 255;
  USER_dispatchEntries(entries, kButtonEntries, previous, current, 1, ChargeTestBinder, p, &log);
  EXPECT_EQ(log.binds, 1);
  USER_resetButtonEntries(entries, kButtonEntries);
  // This dispatch only clears skip. The one after it runs normally but finds 255 in both arrays,
  // so there is no press edge, and the charge dropped by the reset never fires.
  USER_dispatchEntries(entries, kButtonEntries, previous, current, 1, ChargeTestBinder, p, &log);
  EXPECT_EQ(entries[2].skip, 0);
  USER_dispatchEntries(entries, kButtonEntries, previous, current, 1, ChargeTestBinder, p, &log);
  EXPECT_EQ(log.binds, 1);
  EXPECT_EQ(ChargeCount(1), 0);
  // A fresh press binds and a release fires.
  previous[2] = 0;
  // previous is 0 again while current still holds 255, which is all the dispatch needs to see a
  // press.
  USER_dispatchEntries(entries, kButtonEntries, previous, current, 1, ChargeTestBinder, p, &log);
  previous[2] = 255;
  current[2] = 0;
  USER_dispatchEntries(entries, kButtonEntries, previous, current, 1, ChargeTestBinder, p, &log);
  EXPECT_EQ(log.binds, 2);
  EXPECT_EQ(ChargeCount(1), 1);
  EXPECT_EQ(entries[2].update, nullptr);
}

TEST_F(gauge_Charge, PassesLatchTheirModifierAndChargeFlat) {
  PadState* s = PAD_state(&CONTROL_slot(0));
  ButtonEntry e = Bound(2, CHARGE_pass, ChargeAction1, ChargeAction2);
  EXPECT_EQ(Run(e, 7, 3), -1);
  EXPECT_EQ(ChargeCount(2), 1) << "the start action once";
  EXPECT_EQ(CHARGE_state(0)->passModifier, 0);
  s->commands[10] = 1;  // control 10 pressed mid-charge is latched
  // One tick with the control down is enough. The modifier is set and not taken back when the
  // control is let go, so it still stands after the release.
  Run(e, 7, 1);
  EXPECT_EQ(CHARGE_state(0)->passModifier, 1);
  s->commands[10] = 0;
  EXPECT_EQ(Run(e, 0, 1), 4);
  EXPECT_EQ(ChargeCount(1), 1);
  // The press value here is 7, and the release tick adds nothing: 600 in all.
  EXPECT_EQ(e.total, 150 * 4) << "150 a tick whatever the press";
  EXPECT_FLOAT_EQ(CHARGE_getPassPower(p), 25 * 75.0f / 32768 * 4);
  EXPECT_EQ(CHARGE_state(0)->passModifier, 1) << "kept for the kick";
  ButtonEntry t = Bound(5, CHARGE_passLatched, ChargeAction1);
  s->commands[10] = 1;
  Run(t, 1, 1);
  // The latched form reads the same control 10 but keeps it in a separate modifier, so a through
  // ball does not overwrite that of the pass.
  EXPECT_EQ(CHARGE_state(0)->throughModifier, 1);
  s->commands[10] = 0;
}

TEST_F(gauge_Charge, AShotLatchesItsModifiersAndFinishesTheGauge) {
  PadState* s = PAD_state(&CONTROL_slot(0));
  s->commands[12] = 1;
  s->commands[10] = 1;
  ButtonEntry e = Bound(3, CHARGE_shot, ChargeAction1, ChargeAction2, ChargeAction3);
  EXPECT_EQ(Run(e, 1, 5), -1);
  EXPECT_EQ(CHARGE_state(0)->shotModifierA, 1);
  // Both controls are down; control 10 only counts when control 12 is up, as in the second shot
  // below.
  EXPECT_EQ(CHARGE_state(0)->shotModifierB, 0) << "control 12 wins";
  EXPECT_EQ(ChargeCount(2), 1);
  EXPECT_EQ(ChargeCount(3), 5) << "the pending update while charging";
  // The gauge's kick kind is not simply the button id: this entry has id 3 and shows 4.
  EXPECT_EQ(GAUGE_getKickKind(0), 4);
  EXPECT_GT(GAUGE_get(0), 0.0f);
  EXPECT_EQ(Run(e, 0, 1), 5);
  EXPECT_EQ(ChargeCount(1), 1);
  EXPECT_EQ(GAUGE_get(0), 0.0f) << "finished";
  EXPECT_EQ(GAUGE_record(0)->kicker, p);
  s->commands[12] = 0;
  ButtonEntry f = Bound(3, CHARGE_shot, ChargeAction1);
  Run(f, 1, 1);
  EXPECT_EQ(CHARGE_state(0)->shotModifierA, 0) << "cleared at the next shot's start";
  EXPECT_EQ(CHARGE_state(0)->shotModifierB, 1);
  s->commands[10] = 0;
}

TEST_F(buttons_Handlers, RegisteringAPadsHandlersResetsTheGaugesAndItsList) {
  // Team 1's gauge and charge state are dirtied on purpose: registering any one pad, here 3,
  // clears them for both teams, not just for the pad's own.
  GAUGE_set(1, 0.7f);
  CHARGE_state(1)->lobModifier = 1;
  ButtonEntry* list = USER_buttonEntries(3);
  ASSERT_NE(list, nullptr);
  list[2].update = CHARGE_power;
  USER_registerButtonHandlers(3);
  EXPECT_EQ(GAUGE_get(1), 0.0f);
  EXPECT_EQ(CHARGE_state(1)->lobModifier, 0);
  EXPECT_EQ(list[2].update, nullptr);
  EXPECT_EQ(list[2].id, 2);
  USER_resetButtonHandlers(3);
  EXPECT_EQ(list[7].skip, 1);
  // The slots run from 0 to 24, so 25 is the first index past the end; both bad indices give null.
  EXPECT_EQ(USER_buttonEntries(25), nullptr);
  EXPECT_EQ(USER_buttonEntries(-1), nullptr);
  const struct {
    std::int32_t kind, row, id;
  } ids[] = {{1, 0, 4}, {1, 2, 2}, {3, 0, 4}, {3, 1, 2}, {2, 0, 2}, {0, 0, 2}};
  for (const auto& c : ids) EXPECT_EQ(USER_switchButtonId(c.kind, c.row), c.id) << c.kind << "/" << c.row;
}

TEST_F(gauge_Charge, ADoubleTapCallsItsActionAndChargesNothing) {
  // Tapped 3 ticks, then again 4 ticks later.
  ButtonEntry e = Bound(1, CHARGE_tapOrHold, ChargeAction1, ChargeAction2, ChargeAction3);
  // The values at 0 to 2 are the first tap, 3 is its release and 7 the second press, inside the
  // 7-tick window. The start action has already run at the first press, which is why it counts
  // once although no kick follows.
  EXPECT_EQ(RunSeq(e, {1, 1, 1, 0, 0, 0, 0, 1}), 7);
  EXPECT_EQ(ChargeCount(3), 1);
  EXPECT_EQ(ChargeCount(1), 0) << "no kick";
  EXPECT_EQ(ChargeCount(2), 1);
  EXPECT_EQ(GAUGE_record(0)->kicker, nullptr);
}

TEST_F(gauge_Charge, ASingleTapKicksWithItsOwnLengthOnceTheWindowPasses) {
  ButtonEntry e = Bound(1, CHARGE_tapOrHoldEarly, ChargeAction1, ChargeAction2, ChargeAction3);
  std::vector<std::int32_t> seq = {1, 1, 1, 0};
  for (int i = 0; i < 10; ++i) seq.push_back(0);
  // The release is at value 3 and the kick comes at 11, once no second tap can follow.
  EXPECT_EQ(RunSeq(e, seq), 11) << "3 ticks held, then the 7-tick window";
  EXPECT_EQ(ChargeCount(3), 0);
  EXPECT_EQ(ChargeCount(1), 1);
  // The wait adds no power: 3 ticks make 0.151, where 11 would make 0.554.
  EXPECT_FLOAT_EQ(GAUGE_record(0)->valueAtRelease, 22 * 75.0f / 32768 * 3);
}

TEST_F(gauge_Charge, AHoldPastTheWindowChargesAsThePendingKick) {
  ButtonEntry e = Bound(2, CHARGE_tapOrHold, ChargeAction1, ChargeAction2, ChargeAction3);
  e.action4 = ChargeAction4;
  const std::int32_t task = p->task;
  // The pending update only runs while he dribbles or takes a first touch, so the task is forced
  // here. Putting the old one back later also sets up the last case, where he does not dribble.
  p->task = PT_DRIBBLE;
  std::vector<std::int32_t> seq(10, 1);
  seq.push_back(0);
  EXPECT_EQ(RunSeq(e, seq), 10);
  EXPECT_EQ(ChargeCount(3), 0);
  EXPECT_EQ(ChargeCount(1), 1);
  EXPECT_EQ(ChargeCount(4), 3) << "the pending update from the 7th tick held on";
  EXPECT_EQ(GAUGE_get(0), 0.0f) << "finished";
  // The whole hold counts, including the ticks spent waiting for a second tap: 10 * 0.0572 =
  // 0.572.
  EXPECT_FLOAT_EQ(GAUGE_record(0)->valueAtRelease, 25 * 75.0f / 32768 * 10);
  // Not dribbling: the pending kick ends without a kick.
  p->task = task;
  ChargeCalls().clear();
  ButtonEntry f = Bound(2, CHARGE_withPendingKick, ChargeAction1, ChargeAction2);
  // It ends at the first call, but only after the start action has run.
  EXPECT_EQ(RunSeq(f, {1, 1}), 0);
  EXPECT_EQ(ChargeCount(2), 1);
  EXPECT_EQ(ChargeCount(1), 0);
}

TEST_F(gauge_Charge, APointerTapPassesAndAHoldLobs) {
  ButtonEntry e = Bound(2, CHARGE_pointerPass, ChargeAction1, ChargeAction2, ChargeAction3);
  e.action4 = ChargeAction4;
  // A 4-tick press, then 6 quiet ticks: the pass.
  EXPECT_EQ(RunSeq(e, {1, 1, 1, 1, 0, 0, 0, 0, 0, 0}), 9);
  EXPECT_EQ(ChargeCount(1), 1);
  EXPECT_EQ(ChargeCount(2), 1);
  EXPECT_EQ(ChargeCount(3), 0);
  EXPECT_FLOAT_EQ(CHARGE_getPassPower(p), 25 * 75.0f / 32768 * 4);
  EXPECT_EQ(GAUGE_getKickKind(0), 2);
  // Held past 7 ticks: the lob starts, and its release ends it.
  ChargeCalls().clear();
  ButtonEntry f = Bound(2, CHARGE_pointerPass, ChargeAction1, ChargeAction2, ChargeAction3);
  f.action4 = ChargeAction4;
  std::vector<std::int32_t> seq(12, 1);
  seq.push_back(0);
  EXPECT_EQ(RunSeq(f, seq), 12);
  EXPECT_EQ(ChargeCount(3), 1);
  EXPECT_EQ(ChargeCount(4), 1);
  EXPECT_EQ(ChargeCount(2), 0);
  EXPECT_EQ(GAUGE_getKickKind(0), 1);
  // A second press after the tap is a lob too.
  ChargeCalls().clear();
  ButtonEntry g = Bound(2, CHARGE_pointerPass, ChargeAction1, ChargeAction2, ChargeAction3);
  g.action4 = ChargeAction4;
  // The second press at value 4 comes after only two quiet ticks, so the pass has not gone yet and
  // the tap turns into a lob; the release at 6 ends it.
  EXPECT_EQ(RunSeq(g, {1, 1, 0, 0, 1, 1, 0}), 6);
  EXPECT_EQ(ChargeCount(3), 1);
  EXPECT_EQ(ChargeCount(4), 1);
  EXPECT_EQ(CHARGE_state(0)->lobModifier, 1);
}

// Replaces the update from inside the running one, with the entry itself as arg. The calling
// update must then return false, since the dispatch clears the entry's update on a true result and
// would lose the new binding.
void ChargeRebind(Player* who, void* arg) {
  ChargeCalls().push_back(2);
  USER_bindEntry(static_cast<ButtonEntry*>(arg), CHARGE_power, who, ChargeAction1);
}

TEST_F(gauge_Charge, AFreeKickPointerBindsTheLobAfterEightTicksOrThePassBefore) {
  ButtonEntry e = Bound(3, CHARGE_freeKickPointer, ChargeAction1, ChargeRebind);
  // These calls see ticksHeld 0 to 7; the next one sees 8 and binds the lob.
  EXPECT_EQ(RunSeq(e, std::vector<std::int32_t>(8, 1)), -1);
  EXPECT_FALSE(e.update(&e, 1)) << "rebound: it goes on";
  EXPECT_EQ(ChargeCount(2), 1);
  EXPECT_EQ(e.update, CHARGE_power);
  EXPECT_EQ(GAUGE_getKickKind(0), 1);
  ButtonEntry f = Bound(3, CHARGE_freeKickPointer, ChargeAction1, ChargeRebind);
  // Released at 2, before the eight ticks, so action1 runs. It gets the entry as arg, and
  // ChargeAction1 merely reads the entry's first field, the id, as a number nobody checks here.
  EXPECT_EQ(RunSeq(f, {1, 1, 0}), 2);
  EXPECT_EQ(ChargeCount(1), 1);
}

TEST_F(gauge_Charge, AHighBallHandsThePadToTheMateUnderItAndFlatPowerIgnoresDepth) {
  // A reference to the live ball, so the writes below take effect at once; the position is saved
  // to be put back at the end.
  BALL_STATE_DEF& b = BALL_state();
  const COORD3 ballAt = b.position;
  Player* mate = P(0, 7);
  b.position = COORD3{0, 200, 0};  // high
  b.landingPoint = mate->Position();
  // Stops here if the ball does not count as high, since the search would then find nobody and the
  // rest would prove nothing.
  ASSERT_GT(BALL_getHeightMax(), 96.0f);
  EXPECT_EQ(PLAYER_findHighBallMate(p), mate);
  ButtonEntry e = Bound(2, CHARGE_powerAndSwitch);
  // Nine calls reach ticksHeld 8, which is not yet past the limit; the tenth sees 9 and hands the
  // pad over.
  Run(e, 255, 9);
  EXPECT_EQ(e.player, p) << "not within 8 ticks";
  Run(e, 255, 1);
  EXPECT_EQ(e.player, mate) << "past 8 ticks held";
  EXPECT_EQ(mate->controller, &CONTROL_slot(0));
  EXPECT_EQ(p->controller, nullptr);
  // The handover moved the link to the team-mate. TearDown only undoes it for p, so the mate's end
  // is cleared here and p is linked again for the flat charge.
  mate->controller = nullptr;
  p->controller = &CONTROL_slot(0);
  CONTROL_slot(0).player = p;
  b.position = COORD3{0, 0, 0};
  b.landingPoint = b.position;
  EXPECT_EQ(PLAYER_findHighBallMate(p), nullptr) << "a low ball";
  // "FLAT_POWERUP": every held tick adds 150 whatever the press depth.
  Settings::Instance().SetInt("FLAT_POWERUP", 1);
  ButtonEntry f = Bound(2, CHARGE_powerAndSwitch);
  Run(f, 3, 5);
  EXPECT_EQ(f.total, 150 * 5);
  Settings::Instance().SetInt("FLAT_POWERUP", 0);
  b.position = ballAt;
}

}  // namespace
