// The kick actions answered by the shooting and passing systems themselves:
// a shot request prepared and struck, a pass to the receiver the team AI
// picks, a clearance from the passing system's own target, and the match
// set-up's reset of the records.
#include <cmath>

#include "engine/sim/ball/hudskillslots.h"
#include "engine/sim/ball/kick.h"
#include "engine/sim/ball/kicksystems.h"
#include "engine/sim/ball/kicksystest.h"
#include "engine/sim/game/subsystems.h"

namespace {

// Runs kick requests through the real shooting and passing records and checks both ends: the
// request left in the player's slot and the state of the side's record. The fixture switches the
// sandbox to these services, and the tests then submit an input through the slot or work on the
// records directly. The tuning key and skill slot tests share the fixture but make no kick
// request.
class KickSystemsActions : public KickSysTest {
 protected:
  void SetUp() override {
    KickSysTest::SetUp();
    sandbox.UseKickSystems();
  }
  // The type given here should match the one passed to Request, since KickRequestSlot::Adjust
  // ignores an input whose type differs from the slot's.
  KickInput Input(int type, float direction, float power) {
    KickInput in{};
    in.type = type;
    in.direction = direction;
    in.power = power;
    in.kickPoint = BALL_state().position;
    return in;
  }
};

TEST_F(KickSystemsActions, ShotRequestIsPreparedAndStruck) {
  KickRequestSlot* slot = KICKREQ_getSlot(shooter);
  ASSERT_TRUE(slot->Request(KICK_SHOT, Input(KICK_SHOT, 0.01f, 0.8f), shooter));
  EXPECT_TRUE(Shot().IsShooter(shooter));
  // Request stamps the refresh tick, and Refresh returns early until two ticks have passed; after
  // one tick the next call would do nothing.
  Ticks(2);
  slot->Refresh();
  const KICK_REQUEST_DEF& r = slot->request;
  EXPECT_EQ(r.kind, KICKKIND_SHOT);
  EXPECT_EQ(r.launchMethod, KICKLAUNCH_SHOT);
  EXPECT_GT(r.speed, 17);
  // Exact comparison works because the request takes over the record's value instead of working
  // out its own.
  EXPECT_EQ(r.heading, Shot().GetShotHeading());
  EXPECT_EQ(r.shot.target.x, Shot().GetGoalLineCrossingX());
  EXPECT_EQ(r.shot.target.z, L);
  EXPECT_NE(r.animClass, 0);
  // Looser than the posts at about 201, so a shot going wide still passes but a wild one does not.
  EXPECT_LT(std::abs(r.shot.target.x), 400);
  ShotContact c = Contact(r.shot.direction, r.shot.power, r.heading);
  // Strikes the record directly rather than through the slot's Finalize, so what follows checks
  // the shooting system alone.
  Shot().Strike(c);
  EXPECT_FALSE(Shot().IsShooter(shooter));
  EXPECT_EQ(sandbox.world.shotsRecorded, 1);
  EXPECT_GT(ball().velocity.z, 10);
}

TEST_F(KickSystemsActions, PassGoesToThePickedReceiver) {
  Player* mate = P(0, 10);
  // 40 to the side over 600 ahead is about 0.011 turns off the requested heading 0, close enough
  // to be picked yet distinct from a target straight ahead.
  mate->position = {40, 0, spot.z + 600};
  KickRequestSlot* slot = KICKREQ_getSlot(shooter);
  shooter->position = spot;
  ASSERT_TRUE(slot->Request(KICK_PASS, Input(KICK_PASS, 0, 0.5f), shooter));
  const KICK_REQUEST_DEF& r = slot->request;
  EXPECT_EQ(r.kind, KICKKIND_PASS);
  EXPECT_EQ(r.pass.receiver, mate);
  EXPECT_EQ(r.pass.target.x, mate->position.x);
  EXPECT_GT(r.pass.ticks, 0);
  EXPECT_EQ(Pass().type, PASS_GROUND);
  EXPECT_EQ(Pass().receiver, mate);
  // Shows that the choice of receiver went through the kick world.
  EXPECT_GT(sandbox.world.receiverPicks, 0);
}

TEST_F(KickSystemsActions, ClearanceFromThePassingSystemsTarget) {
  shooter->position = {0, 0, -L + 500};
  shooter->facing = 0;
  shooter->animSpeed = 8;
  BALL_placeAt({0, 0, -L + 510}, false);
  KickRequestSlot* slot = KICKREQ_getSlot(shooter);
  // Power 0 on purpose: the clearance must still reach its shortest length.
  ASSERT_TRUE(slot->Request(KICK_CLEARANCE, Input(KICK_CLEARANCE, 0, 0), shooter));
  const KICK_REQUEST_DEF& r = slot->request;
  EXPECT_EQ(r.kind, KICKKIND_LOFTED);
  EXPECT_EQ(Pass().type, PASS_CLEARANCE);
  // Between the shortest and the longest clearance (90 and 150 feet).
  float d = MATH_distanceXZ(shooter->position, r.lob.target);
  // At 16 units to the foot the range is 1440 to 2400, with one unit of slack for rounding.
  EXPECT_GE(d, 90 * 16 - 1);
  EXPECT_LE(d, 150 * 16 + 1);
  EXPECT_GT(r.lob.ticks, 0);
}

TEST_F(KickSystemsActions, SetupResetsTheRecords) {
  // Both records are filled first; on untouched ones the checks below would prove nothing.
  Shot().Setup(shooter, 0, true, true);
  Pass().Setup(PASS_LOB, shooter, 0.2f, 0.5f);
  Settings::Instance().SetFloat("SHOT_RESTITUTION_COEFF", 0.25f);
  BALLPLAY_setupPassing();
  EXPECT_EQ(Shot().shooter, nullptr);
  EXPECT_EQ(Shot().chip, 0);
  // The cleared count is 1000, not 0.
  EXPECT_EQ(Shot().dribbleTicks, 1000);
  EXPECT_EQ(Pass().passer, nullptr);
  EXPECT_EQ(Pass().type, 0);
  // Keys the store holds keep their values.
  EXPECT_EQ(Settings::Instance().GetFloat("SHOT_RESTITUTION_COEFF"), 0.25f);
}

TEST_F(KickSystemsActions, MissingTuningKeysAreNotedOncePerMatch) {
  // The count outlives a single test, so it is cleared before and after.
  KICKSYS_resetMissingKeys();
  EXPECT_EQ(KICKSYS_float("SHOT_NOT_A_KEY"), 0);
  EXPECT_EQ(KICKSYS_int("SHOT_NOT_A_KEY"), 0);
  EXPECT_EQ(KICKSYS_int("SHOT_NOT_A_KEY_EITHER"), 0);
  // Three reads but two names: the float and int reads of one key count once.
  EXPECT_EQ(KICKSYS_missingKeyCount(), 2);
  KICKSYS_float("SHOT_RESTITUTION_COEFF");
  EXPECT_EQ(KICKSYS_missingKeyCount(), 2);
  KICKSYS_resetMissingKeys();
  EXPECT_EQ(KICKSYS_missingKeyCount(), 0);
}

TEST_F(KickSystemsActions, HudAnswersForANotedSkillSlot) {
  HUD_registerSkillSlotListener();
  auto ask = [](std::int16_t side) {
    // The answer starts at 0 and the listener writes it into q, so 0 also stands for no reply.
    HudAnswerFields q{side, 0, 0};
    EVENTBUS_send<197>(q);
    return q.answer;
  };
  EXPECT_EQ(ask(0), 0);
  EVENTBUS_send<194>(HudSlotFields{0, 2});
  EXPECT_EQ(HUD_notedSkillSlot(0), 2);
  EXPECT_EQ(ask(0), 1);
  // Notes are kept per side: side 0's slot does not answer for side 1.
  EXPECT_EQ(ask(1), 0);
  EVENTBUS_send<193>(HudSideFields{0});
  EXPECT_EQ(HUD_notedSkillSlot(0), -1);
  EXPECT_EQ(ask(0), 0);
  EXPECT_EQ(HUD_slotDisplayClears(0), 0);  // the cleared note was a slot
  // A note outside the four slots, or none, also clears the slot display.
  EVENTBUS_send<194>(HudSlotFields{1, 4});
  EVENTBUS_send<193>(HudSideFields{1});
  EXPECT_EQ(HUD_slotDisplayClears(1), 1);
  // Nothing is noted any more, yet the display is cleared again and the count goes from 1 to 2.
  EVENTBUS_send<193>(HudSideFields{1});
  EXPECT_EQ(HUD_slotDisplayClears(1), 2);
  // Slot 3 is the last valid one, so clearing its note leaves the count at 2.
  EVENTBUS_send<194>(HudSlotFields{1, 3});
  EVENTBUS_send<193>(HudSideFields{1});
  EXPECT_EQ(HUD_slotDisplayClears(1), 2);
  EVENTBUS_send<194>(HudSlotFields{7, 1});  // no such side
  EXPECT_EQ(HUD_notedSkillSlot(0), -1);
}

}  // namespace
