// Tests of the volley contact selection: the list's capacity and scores,
// priority candidates tried first, the alternative record of a missed angle
// window, the header-miss rule, and a first-time shot whose contact-point
// record meets the ball becoming the dribble's kick.
#include "engine/sim/ball/control/contactsolve.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>
#include <string>

#include "engine/platform/settings/settings.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/control/control_testing.h"
#include "engine/sim/ball/kick.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/anim/contacts.h"
#include "engine/sim/players/loco/animlist.h"
#include "engine/sim/players/simfloat.h"
#include "platform/testing/sourcedir.h"

namespace {

// Stationary contact-point kicks with the contact now, 18 ahead.
std::string ContactBank() {
  return std::string(locotest::kFixtureBank) + R"(
seq canned 0SP_CLOSE_VOLLEY_SHOT_CP category=15
  tag 27 0 0.0 18 0
  key clip=TURNL end=10 limit=10
seq canned 0SP_JUMP_FWD_POWER_HEADER_CP category=15
  tag 27 0 0.0 18 120
  key clip=TURNL end=10 limit=10
seq canned 0SP_HEADER_MISS_H category=15
  tag 27 0 0.0 18 120
  key clip=TURNL end=10 limit=10
seq canned KICK_SHORT_STANDING category=15 flags=0x102
  tag 39 0 0
  tag 21 0 0.0 0.0625 0.0625
  tag 27 0 0.0 18 0
  key clip=TURNL end=10 limit=10
seq canned KICK_LONG_STANDING category=15 flags=0x82
  tag 39 0 0
  tag 21 0 0.0 0.0625 0.0625
  tag 27 0 0.0 18 0
  key clip=TURNL end=10 limit=10
seq canned KICK_TOUCH_STANDING category=15 flags=0x2102
  tag 39 0 0
  tag 21 0 0.0 0.0625 0.0625
  tag 27 0 0.0 18 0
  key clip=TURNL end=10 limit=10
seq canned KICK_SHORT_LEFT category=15 flags=0x102
  tag 39 0 0
  tag 21 0 0.25 0.0625 0.0625
  tag 27 0 0.0 18 0
  key clip=TURNL end=10 limit=10
)";
}

bool Meets(Player* p, KickContactSolution* solution) {
  return (dribble_solveKickContact(p, solution, false) & CONTACT_MEETS) != 0;
}

class Contact : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(locotest::LoadBank(ContactBank()));
    Settings::Instance().SetFloat("MISS_DRIBBLE_HEADER_BLIP_RATIO", 0.8f);
    trap_resetBlipRatio();
    CONTROL_setupBallControl();
    p = scene.P(0, 9);
    scene.SetTask(p, TASK_DRIBBLE, 0, false);
    SIM_setNow(100);
  }
  void TearDown() override {
    Settings::Instance().SetFloat("MISS_DRIBBLE_HEADER_BLIP_RATIO", 0);
    trap_resetBlipRatio();
    DRIBBLE_setKickContactSolver(nullptr);
  }
  // The player's request: its launch method, length and heading.
  KickRequestSlot* FileKick(std::int32_t launchMethod, float speed, float heading) {
    KickRequestSlot* slot = KICKREQ_getSlot(p);
    if (!slot) return nullptr;
    slot->active = 1;
    slot->request.launchMethod = launchMethod;
    slot->request.speed = speed;
    slot->request.heading = heading;
    slot->request.animClass = 0;
    return slot;
  }
  controltest::DribbleScene scene;
  Player* p = nullptr;
};

TEST_F(Contact, NineteenthCandidateRefused) {
  CONTACT_LIST list;
  AnimData records[20];
  for (int i = 0; i < 18; ++i) EXPECT_TRUE(CONTACT_addRecord(&list, &records[i], nullptr, -1, false)) << i;
  EXPECT_FALSE(CONTACT_addRecord(&list, &records[18], nullptr, -1, true));
  EXPECT_FALSE(list.addSequence(MOVERT::MatchBank()->FindSequence("0SP_CLOSE_VOLLEY_SHOT_CP"), -1, true));
  EXPECT_EQ(list.count, 18);
  for (int i = 0; i < 18; ++i) EXPECT_EQ(list.candidates[i].record, &records[i]);
}

TEST_F(Contact, ScoresAndPriorityFirst) {
  CONTACT_LIST list;
  list.wantedOffset = 0.5f;
  list.reachReference = 15;
  AnimData a, b, c;
  // A record's nominal heading is its bank facing, not its angle window.
  a.endFacing = 0.5f;   // nominal on the wanted offset
  b.endFacing = -0.5f;  // a whole turn off
  c.endFacing = 0.5f;
  a.minAngle = a.maxAngle = b.minAngle = b.maxAngle = -0.25f;
  CONTACT_addRecord(&list, &a, nullptr, -1, false);
  CONTACT_addRecord(&list, &b, nullptr, 20, false);  // reach beyond the reference
  CONTACT_addRecord(&list, &c, nullptr, -1, true);
  EXPECT_FLOAT_EQ(list.candidates[0].score, kContactBaseScore);
  EXPECT_FLOAT_EQ(list.candidates[1].score, kContactBaseScore - 1 + kContactBaseScore);
  EXPECT_FLOAT_EQ(list.candidates[2].score, kContactPriorityScore);
  CONTACT_sort(&list);
  EXPECT_EQ(list.candidates[0].record, &c);
  EXPECT_EQ(list.candidates[1].record, &b);
  EXPECT_EQ(list.candidates[2].record, &a);
}

// Engine shutdown lets go of the records (they point into the bank released
// after them); the next set-up builds them again.
TEST_F(Contact, ShutdownReleasesTheRecordsAndSetUpBuildsThemAgain) {
  ASSERT_NE(CONTACT_record("0SP_CLOSE_VOLLEY_SHOT_CP"), nullptr);
  BALLPLAY_releaseContactData();
  EXPECT_EQ(CONTACT_record("0SP_CLOSE_VOLLEY_SHOT_CP"), nullptr);
  CONTROL_setupBallControl();
  EXPECT_NE(CONTACT_record("0SP_CLOSE_VOLLEY_SHOT_CP"), nullptr);
}

TEST_F(Contact, AlternativeOnlyWhenItsWindowHoldsTheAngle) {
  scene.Place(p, {0, 0, 0}, 0, 0);
  BALL_placeAt({0, 0, 18}, false);
  const AnimData* rec = CONTACT_record("0SP_CLOSE_VOLLEY_SHOT_CP");
  ASSERT_NE(rec, nullptr);
  AnimData narrow = *rec, alt = *rec;
  narrow.minAngle = -0.05f;
  narrow.maxAngle = 0.05f;
  alt.minAngle = 0.2f;
  alt.maxAngle = 0.4f;
  ContactSolution out;
  // The wanted heading 0.3 off the start heading: outside the first
  // window, inside the alternative's.
  EXPECT_EQ(dribble_tryContactRecord(p, 0.3f, &narrow, &out, nullptr, nullptr, false, false), CONTACT_OUTSIDE_WINDOW);
  const std::uint32_t r = dribble_tryContactRecord(p, 0.3f, &narrow, &out, nullptr, &alt, false, false);
  EXPECT_NE(r, CONTACT_OUTSIDE_WINDOW);
  EXPECT_FLOAT_EQ(out.record.minAngle, 0.2f);
  EXPECT_FLOAT_EQ(out.angleOffset, 0.3f);
  alt.maxAngle = 0.25f;
  EXPECT_EQ(dribble_tryContactRecord(p, 0.3f, &narrow, &out, nullptr, &alt, false, false), CONTACT_OUTSIDE_WINDOW);
  // Below the lower edge the first record still serves when allowed.
  EXPECT_NE(dribble_tryContactRecord(p, -0.3f, &narrow, &out, nullptr, nullptr, true, false), CONTACT_OUTSIDE_WINDOW);
}

TEST_F(Contact, HeaderMissAcceptedAtNinetySixHighWithinSixteen) {
  Settings::Instance().SetFloat("MISS_DRIBBLE_HEADER_MAX_XZ_ERROR", 2);
  struct Case {
    float height, vertical, horizontal;
    bool miss;
  } cases[] = {{96, 16, 32, true},   {120, 0, 0, true},     {95.9f, 0, 0, false},
               {96, 16.1f, 0, false}, {96, 0, 32.1f, false}};
  for (const Case& c : cases) {
    ContactSolution s;
    s.eval.heightRatio = c.height;
    s.verticalMiss = c.vertical;
    s.horizontalMiss = c.horizontal;
    EXPECT_EQ(dribble_isHeaderMiss(s), c.miss) << c.height << ' ' << c.vertical << ' ' << c.horizontal;
  }
  Settings::Instance().SetFloat("MISS_DRIBBLE_HEADER_MAX_XZ_ERROR", 0);
}

TEST_F(Contact, MissHeaderAtAHighBallFlyingPast) {
  // The ball 120 high, 18 in front of the player, flying toward him: the
  // high miss header meets it now.
  scene.Place(p, {0, 0, 0}, 0, 0);
  BALL_placeAt({0, 120, 18}, false);
  BALL_launch(nullptr, {0, 0, -1}, 0, 0, 0, 0);
  BALL_placeAt({0, 120, 18}, true);
  BALL_state().travelHeading = 0.5f;
  ContactSolution s;
  ASSERT_TRUE(dribble_tryMissHeader(p, &s, 100));
  EXPECT_TRUE(s.header);
  EXPECT_EQ(s.record.sequence, MOVERT::MatchBank()->FindSequence("0SP_HEADER_MISS_H"));
  // Out of reach, or too low 8 ticks ahead: none.
  ContactSolution t;
  EXPECT_FALSE(dribble_tryMissHeader(p, &t, 5));
  BALL_placeAt({0, 60, 18}, false);
  EXPECT_FALSE(dribble_tryMissHeader(p, &t, 100));
  EXPECT_FALSE(t.header);
}

// The header attempt of the running players: a ball flying past at head
// height is headed (the dribble entered, its contact played); at 60 high
// nothing starts and the player stays in his task.
TEST_F(Contact, HeaderAttemptEntersTheDribbleAndPlaysTheHeader) {
  for (float height : {120.0f, 60.0f}) {
    scene.SetTask(p, TASK_POSITION, 0, false);
    scene.Place(p, {0, 0, 0}, 0, 0);
    BALL_placeAt({0, height, 18}, false);
    BALL_launch(nullptr, {0, 0, -1}, 0, 0, 0, 0);
    BALL_placeAt({0, height, 18}, true);
    BALL_state().travelHeading = 0.5f;
    const bool headed = dribble_tryHeaderAt(p, 100);
    EXPECT_EQ(headed, height > 100) << height;
    if (headed) {
      EXPECT_EQ(p->task, TASK_DRIBBLE);
      EXPECT_EQ(scene.I(p).kickSequence, MOVERT::MatchBank()->FindSequence("0SP_HEADER_MISS_H"));
    } else {
      EXPECT_EQ(p->task, TASK_POSITION);
    }
  }
}

TEST_F(Contact, FirstTimeShotMeetsTheBallWithTheCloseVolley) {
  scene.Place(p, {0, 0, 0}, 0, 0);
  BALL_placeAt({0, 0, 18}, false);
  KickRequestSlot* slot = FileKick(2, 30, 0);
  ASSERT_NE(slot, nullptr);
  KickContactSolution solution;
  ASSERT_TRUE(Meets(p, &solution));
  EXPECT_EQ(solution.sequence, MOVERT::MatchBank()->FindSequence("0SP_CLOSE_VOLLEY_SHOT_CP"));
  EXPECT_EQ(solution.contactFrame, 0);
  EXPECT_FLOAT_EQ(solution.tagDistance, 18);
  // The ball out of reach: nothing meets it.
  BALL_placeAt({0, 0, 60}, false);
  EXPECT_FALSE(Meets(p, &solution));
  slot->active = 0;
}

// The sample match bank holds every record the ball control looks up: the
// 48 contact-point records, the 68 trap slots, the jostles and the skill
// and star moves, nothing noted missing; its headers meet the ball from 96
// to head height, its ground traps from the grass up.
TEST(ContactSampleBank, HoldsEveryRecordTheBallControlLooksUp) {
  std::ifstream in(TestSourceDir() / "data/sample/engine/archive/animlist.txt");
  std::stringstream text;
  text << in.rdbuf();
  ASSERT_FALSE(text.str().empty());
  ASSERT_TRUE(locotest::LoadBank(text.str()));
  EXPECT_EQ(CONTACT_registerRecords(), kContactRecordCount);
  EXPECT_EQ(trap_initTables(), kTrapSlots);
  CONTROL_setupBallControl();
  for (const char* name : ANIM_missingNames()) ADD_FAILURE() << name << " is missing";
  const AnimData* header = CONTACT_headerShotA();
  ASSERT_NE(header, nullptr);
  EXPECT_FLOAT_EQ(header->minHeight, 96);
  EXPECT_GE(header->maxHeight, 136);
  EXPECT_NE(header->contactTag, nullptr);
  EXPECT_EQ(header->animKind, ANIMKIND_COMPOSITE_LIST);
  const AnimData& ground = trap_tables().standingGround[0];
  ASSERT_NE(ground.sequence, nullptr);
  EXPECT_FLOAT_EQ(ground.minHeight, -1.6f);
  EXPECT_FLOAT_EQ(ground.maxHeight, 8);
  DRIBBLE_setKickContactSolver(nullptr);
}

// A contact-pole record's kick carries its abandon height, the record's
// upper height and 8 more; a canned record's none (the sample bank's trap
// slots hold both kinds).
class ContactSample : public Contact {
 protected:
  void SetUp() override {
    ASSERT_TRUE(locotest::LoadBank(controltest::SampleBankText()));
    CONTROL_setupBallControl();
    p = scene.P(0, 9);
    scene.SetTask(p, TASK_DRIBBLE, 0, false);
    scene.Place(p, {0, 0, 0}, 0, 0);
    SIM_setNow(100);
  }
};

TEST_F(ContactSample, OnlyAContactPoleRecordsKickCanBeAbandoned) {
  const AnimData* all = reinterpret_cast<const AnimData*>(&trap_tables());
  int poles = 0, canned = 0;
  for (int i = 0; i < kTrapSlots; ++i) {
    const AnimData& d = all[i];
    if (!d.sequence || !d.contactTag) continue;
    if (d.animKind != ANIMKIND_COMPOSITE_LIST && d.animKind != ANIMKIND_CANNED) continue;
    ContactSolution solved;
    solved.record = d;
    solved.eval.heightRatio = 0.5f * (d.minHeight + d.maxHeight);
    solved.angleOffset = 0.5f * (d.minAngle + d.maxAngle);
    KickContactSolution k;
    if (!CONTACT_toKickSolution(p, solved, &k)) continue;
    if (d.animKind == ANIMKIND_COMPOSITE_LIST) {
      ++poles;
      EXPECT_FLOAT_EQ(k.abandonAbove, d.maxHeight + 8) << i;
    } else {
      ++canned;
      EXPECT_GT(k.abandonAbove, 1e30f) << i;
    }
  }
  EXPECT_GT(poles, 0);
  EXPECT_GT(canned, 0);
}

// Every trap of the sample bank's trap tables, and each member a contact
// pole of them plays, blends in over its entry's 6 ticks.
TEST_F(ContactSample, EveryTrapBlendsInOverSixTicks) {
  const AnimData* all = reinterpret_cast<const AnimData*>(&trap_tables());
  int checked = 0;
  for (int i = 0; i < kTrapSlots; ++i) {
    const MOVERT::Sequence* s = all[i].sequence;
    if (!s) continue;
    // A list (a contact pole) plays its members.
    std::vector<const MOVERT::Sequence*> played;
    if (s->GetKind() != MOVERT::kKindList) played.push_back(s);
    if (s->GetKind() == MOVERT::kKindList) {
      const auto* list = static_cast<const MOVERT::SequenceList*>(s);
      for (int k = 0; k < list->memberCount; ++k) {
        const auto* co = static_cast<const MOVERT::CompositeSequence*>(list->members[k]);
        if (!co || co->GetKind() != MOVERT::kKindComposite) continue;
        for (int m = 0; m < co->memberCount; ++m) played.push_back(co->members[m]);
      }
    }
    for (const MOVERT::Sequence* q : played) {
      EXPECT_FLOAT_EQ(SEQ_getBlendTimeOf(q), 6) << i;
      ++checked;
    }
  }
  EXPECT_GE(checked, kTrapSlots);
}

// A first-time pass of the ball at the feet takes the keyed kick of its
// length (under 20 the short kick, beyond 28 the long one) in the
// direction's octant; a length with no keyed kick leaves the plain pass
// kick, which meets the ball too.
TEST_F(Contact, FirstTimeGroundPassTakesTheKeyedKickOfItsLength) {
  scene.Place(p, {0, 0, 0}, 0, 0);
  BALL_placeAt({0, 0, 18}, false);
  KickRequestSlot* slot = FileKick(0, 0, 0);
  ASSERT_NE(slot, nullptr);
  struct Case {
    float speed, heading;
    const char* kick;
  } cases[] = {{15, 0, "KICK_SHORT_STANDING"},
               {35, 0, "KICK_LONG_STANDING"},
               {15, 0.25f, "KICK_SHORT_LEFT"},
               {24, 0, "PASS_KICK"}};
  for (const Case& c : cases) {
    slot->request.speed = c.speed;
    slot->request.heading = c.heading;
    KickContactSolution solution;
    ASSERT_TRUE(Meets(p, &solution)) << c.kick;
    EXPECT_EQ(solution.sequence, MOVERT::MatchBank()->FindSequence(c.kick)) << c.speed << ' ' << c.heading;
  }
  slot->active = 0;
}

// A ball out of every candidate's reach: no first-time kick, unless the
// ball is the kicker's own (his dribble keeps its plain kick).
TEST_F(Contact, DribblersOwnBallOutOfReachKeepsThePlainKick) {
  scene.Place(p, {0, 0, 0}, 0, 0);
  BALL_placeAt({0, 0, 90}, false);
  KickRequestSlot* slot = FileKick(1, 30, 0);
  ASSERT_NE(slot, nullptr);
  slot->request.kind = KICKKIND_SHOT;
  KickContactSolution solution;
  EXPECT_FALSE(Meets(p, &solution));
  BALL_setPossessor(p, false);
  ASSERT_TRUE(Meets(p, &solution));
  EXPECT_EQ(solution.sequence, MOVERT::MatchBank()->FindSequence("SHOT_KICK"));
  BALL_releasePossessor(p, false, false);
  slot->active = 0;
}

// A receiver's own ball at rest, out of every candidate's reach, keeps the
// plain kick (a shot's, its contact 18 ahead) once he stands within 16 of
// where it would play the ball: his run onto a ball at rest stops there.
// Not a ball he never touched, nor one another player touched last, nor one
// rising, nor one beyond that reach.
TEST_F(Contact, AReceiversOwnBallBesideHimKeepsThePlainKick) {
  Player* other = scene.P(1, 4);
  struct Case {
    float away, rise;
    std::int32_t touches;
    bool his, plain;
  } const cases[] = {{33, 0, 1, true, true},   {35, 0, 1, true, false}, {30, 0, 0, true, false},
                     {30, 0, 1, false, false}, {30, 6, 1, true, false}};
  for (const Case& c : cases) {
    scene.SetTask(p, TASK_FIRST_TOUCH, 0, false);
    scene.Place(p, {0, 0, 0}, 0, 0);
    scene.I(p).touchCount = c.touches;
    BALL_placeAt({0, 0, c.away}, false);
    const Player* toucher = c.his ? p : other;
    BALL_setPossessor(toucher, 0);
    BALL_releasePossessor(toucher, false, false);
    if (c.rise > 0) BALL_launch(p, COORD3{0, c.rise, 0}, 0, 0, 0, 0);
    // A shot, as the match's computer asks for one.
    KickRequestSlot* slot = FileKick(2, 30, 0);
    ASSERT_NE(slot, nullptr);
    slot->request.kind = KICKKIND_SHOT;
    KickContactSolution solution;
    EXPECT_EQ(Meets(p, &solution), c.plain) << c.away << " " << c.touches << " " << c.his;
    if (c.plain) EXPECT_EQ(solution.sequence, MOVERT::MatchBank()->FindSequence("SHOT_KICK"));
    slot->active = 0;
  }
}

}  // namespace

namespace {

// The contact style follows the ball's arrival side until the first touch.
TEST_F(Contact, ContactStyleByTheArrivalSideUntilTheFirstTouch) {
  struct Case {
    float ballHeading, ballSpeed;
    std::int32_t touches, style;
  } cases[] = {{-0.05f, 10, 0, 1}, {0.2f, 10, 0, 2}, {0.4f, 10, 0, 0}, {0.05f, 4, 0, 0}, {-0.05f, 10, 1, 0}};
  for (const Case& c : cases) {
    scene.Place(p, {0, 0, 0}, 0, 3);
    BALL_state().travelHeading = c.ballHeading;
    BALL_state().groundSpeed = c.ballSpeed;
    scene.I(p).touchCount = c.touches;
    EXPECT_EQ(dribble_contactStyle(p, &scene.I(p)), c.style) << c.ballHeading << " " << c.touches;
  }
}

}  // namespace

namespace {

// A short first-time pass by a player of modest short passing, ahead of his
// side's own line, offers the touch kick too: under 12 long, short passing
// under 0.85, beyond the line, all three.
TEST_F(Contact, ShortFirstTimePassAheadOfTheLineOffersTheTouchKick) {
  const MOVERT::Sequence* touch = MOVERT::MatchBank()->FindSequence("KICK_TOUCH_STANDING");
  ASSERT_NE(touch, nullptr);
  scene.linesSet = true;
  scene.ownLine[0] = 200;
  // Side 0 attacks toward +z from end 0, toward -z from end 1.
  const float attack = scene.EndIndex(0) == 0 ? 1.0f : -1.0f;
  struct Case {
    float length, shortPassing, ahead;
    bool touchKick;
  } const cases[] = {{11.5f, 0.84f, 50, true},
                     {12, 0.84f, 50, false},
                     {11.5f, 0.85f, 50, false},
                     {11.5f, 0.84f, -50, false}};
  for (const Case& c : cases) {
    scene.Place(p, {0, 0, 200 + attack * c.ahead}, 0, 0);
    BALL_placeAt({0, 0, 200 + attack * c.ahead + 18}, false);
    scene.B(p).attribute[11] = c.shortPassing;
    KickRequestSlot* slot = FileKick(0, c.length, 0);
    ASSERT_NE(slot, nullptr);
    CONTACT_LIST list;
    KickContactSolution solution;
    dribble_addGroundKicks(p, &solution, &list, 0x02);
    bool found = false;
    for (int i = 0; i < list.count; ++i) found |= list.candidates[i].sequence == touch;
    EXPECT_EQ(found, c.touchKick) << c.length << ' ' << c.shortPassing << ' ' << c.ahead;
    slot->active = 0;
  }
}

// A near miss with the head: the ball at head height, 5 beyond the jump
// header's reach. Allowed, the header is played as a fallback solution
// (its miss kept); not allowed, nothing is played.
TEST_F(Contact, NearMissHeaderIsAFallbackOnlyWhenAllowed) {
  Settings::Instance().SetFloat("MISS_DRIBBLE_HEADER_MAX_XZ_ERROR", 1);
  scene.Place(p, {0, 0, 0}, 0, 0);
  BALL_placeAt({0, 120, 23}, false);
  KickRequestSlot* slot = FileKick(2, 30, 0);
  ASSERT_NE(slot, nullptr);
  KickContactSolution solution;
  const std::uint32_t allowed = dribble_solveKickContact(p, &solution, true);
  EXPECT_EQ(allowed, CONTACT_FALLBACK);
  EXPECT_TRUE(solution.fallback);
  EXPECT_EQ(solution.sequence, MOVERT::MatchBank()->FindSequence("0SP_JUMP_FWD_POWER_HEADER_CP"));
  KickContactSolution refused;
  const std::uint32_t plain = dribble_solveKickContact(p, &refused, false);
  EXPECT_EQ(plain & (CONTACT_MEETS | CONTACT_FALLBACK), 0u);
  EXPECT_FALSE(refused.fallback);
  // Beyond 16 x the tolerance it is no near miss even when allowed.
  BALL_placeAt({0, 120, 40}, false);
  EXPECT_EQ(dribble_solveKickContact(p, &refused, true) & (CONTACT_MEETS | CONTACT_FALLBACK), 0u);
  Settings::Instance().SetFloat("MISS_DRIBBLE_HEADER_MAX_XZ_ERROR", 0);
  slot->active = 0;
}

}  // namespace
