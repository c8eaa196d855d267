// Tests of the sequence tables (order, ties, mirror duplicates) and of the
// ball-contact start on the pitch: reach, the touch point's margin, the
// contact point's distance from the ball's path and one contact per side.
#include "engine/sim/players/tackle/ballcontact.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/sim/ball/ball.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/onpitch/onpitch_testing.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/onpitch/tasks.h"
#include "engine/sim/players/tackle/tackle.h"

namespace {

// Contact animations (category 18): tag 39 the start speed, tag 40 the start
// turn in degrees, tag 27 the contact (tick, heading offset, distance).
constexpr const char* kContactSequences = R"(
seq canned CONTACT_FAST category=18 flags=0x2
  tag 39 0 3
  tag 27 20 0.0 60 0
  key end=40 limit=40
seq canned CONTACT_SLOW category=18 flags=0x2
  tag 39 0 1
  tag 27 20 0.0 60 0
  key end=40 limit=40
seq canned CONTACT_SLOW_TOO category=18 flags=0x2
  tag 39 0 1
  tag 27 20 0.0 60 0
  key end=40 limit=40
seq canned CONTACT_MODE1 category=18 flags=0x3
  tag 39 0 0
  tag 27 20 0.0 60 0
  key end=40 limit=40
seq canned CONTACT_NO_EVENT category=18 flags=0x2
  tag 39 0 0
  key end=40 limit=40
seq canned TURN_LEADER category=19
  tag 40 0 0
  key end=40 limit=40
seq canned TURN_NEAR category=19 variant=TURN_LEADER
  tag 40 0 4
  key end=40 limit=40
seq canned TURN_APART category=19 variant=TURN_LEADER
  tag 40 0 6
  key end=40 limit=40
)";

class BallContact : public pitchtest::PitchTest {
 protected:
  std::string BankText() const override {
    std::string text = kPitchTestBank;
    const std::string from = "categories 17";
    text.replace(text.find(from), from.size(), "categories 21");
    return text + kContactSequences;
  }
  void SetUp() override {
    pitchtest::PitchTest::SetUp();
    StartMatch();
    GAME_flow().gameState = GS_IN_PLAY;
    holder = P(1, 5);
    p = P(0, 5);
    for (Player* q : {holder, p}) PLAYER_setTask(q, 5, false, 0, 0, nullptr);
    // The holder at (0, -100) with the ball at the origin, moving up the
    // pitch; the ball's path runs along +z.
    Place(holder, {0, 0, -100}, 0);
    BALL_placeAt(COORD3{0, 0, 0}, false);
    BALL_state().controller = holder;
  }
  void TearDown() override {
    BALL_state().controller = nullptr;
    pitchtest::PitchTest::TearDown();
  }
  static void Place(Player* q, const COORD3& at, float facing) {
    q->actor->SetPosition(at);
    q->actor->facing = facing;
    q->actor->targetDirection = facing;
    q->actor->speed = 0;
  }
  Player* holder = nullptr;
  Player* p = nullptr;
};

const MOVERT::Sequence* Seq(const char* name) { return PLAYERS_bank()->FindSequence(name); }

TEST_F(BallContact, TheContactTableIsBuiltWithTheTackleCodeAndSortedBySpeedKeepingBankOrder) {
  const SeqTable* t = CONTACT_table();
  ASSERT_NE(t, nullptr) << "built when the tackle code starts";
  ASSERT_EQ(t->count, 5);
  const MOVERT::Sequence* want[5] = {Seq("CONTACT_MODE1"), Seq("CONTACT_NO_EVENT"), Seq("CONTACT_SLOW"),
                                     Seq("CONTACT_SLOW_TOO"), Seq("CONTACT_FAST")};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(SEQTABLE_get(t, i)->sequence, want[i]) << i;
  EXPECT_FLOAT_EQ(SEQTABLE_get(t, 4)->startSpeed, 3);
  EXPECT_EQ(SEQTABLE_get(t, 5), nullptr);
  EXPECT_EQ(SEQTABLE_get(t, -1), nullptr);
  // Another order by a comparison of the caller's.
  SeqTable* bySpeedDown = SEQTABLE_create(18, 2, false, [](const SeqTableEntry* a, const SeqTableEntry* b) {
    return -SEQTABLE_compareSpeed(a, b);
  });
  ASSERT_NE(bySpeedDown, nullptr);
  EXPECT_EQ(bySpeedDown->entries[0].sequence, Seq("CONTACT_FAST"));
  EXPECT_EQ(bySpeedDown->entries[1].sequence, Seq("CONTACT_SLOW"));
  SEQTABLE_destroy(&bySpeedDown);
  EXPECT_EQ(bySpeedDown, nullptr);
  // Only the sequences sharing a flag bit.
  SeqTable* mode1 = SEQTABLE_create(18, 1, false, nullptr);
  ASSERT_NE(mode1, nullptr);
  EXPECT_EQ(mode1->count, 1);
  SEQTABLE_destroy(&mode1);
}

// The tackle code's contact table lives for a match: the match's end frees
// it, the next match builds it over its bank again, and contacts start.
TEST_F(BallContact, TheContactTableLivesForTheMatch) {
  ASSERT_NE(CONTACT_table(), nullptr);
  const std::int32_t built = CONTACT_table()->count;
  EXPECT_EQ(built, 5) << "the bank's category-18 sequences";
  run.Finish();
  EXPECT_EQ(CONTACT_table(), nullptr);
  StartMatch();
  ASSERT_NE(CONTACT_table(), nullptr);
  EXPECT_EQ(CONTACT_table()->bank, PLAYERS_bank());
  EXPECT_EQ(CONTACT_table()->count, built);
}

TEST_F(BallContact, AnEmptyCategoryGivesNoTable) {
  EXPECT_EQ(SEQTABLE_create(20, -1, false, nullptr), nullptr);
  EXPECT_EQ(SEQTABLE_create(18, 0x40, false, nullptr), nullptr);
}

TEST_F(BallContact, AMirrorDuplicateIsDroppedOnlyWithinAFifthOfAQuarterTurn) {
  SeqTable* all = SEQTABLE_create(19, -1, false, nullptr);
  SeqTable* canonical = SEQTABLE_create(19, -1, true, nullptr);
  ASSERT_TRUE(all && canonical);
  EXPECT_EQ(all->count, 3);
  ASSERT_EQ(canonical->count, 2) << "4 degrees apart: one move";
  EXPECT_EQ(canonical->entries[0].sequence, Seq("TURN_LEADER"));
  EXPECT_EQ(canonical->entries[1].sequence, Seq("TURN_APART")) << "6 degrees apart: two moves";
  EXPECT_TRUE(SEQTABLE_isSameMove(Seq("TURN_NEAR"), Seq("TURN_NEAR")));
  EXPECT_FALSE(SEQTABLE_isSameMove(Seq("TURN_LEADER"), nullptr));
  SEQTABLE_destroy(&all);
  SEQTABLE_destroy(&canonical);
}

TEST(BallContactOctant, OctantZeroIsCentredOnHeadingZero) {
  const struct {
    float heading;
    std::int32_t octant;
  } cases[] = {{-1.0f / 32, 0}, {0.1f, 1}, {0.5f, 4}, {-0.5f, 4}, {-0.07f, 7}, {0.0624f, 0}, {0.0625f, 1}};
  for (const auto& c : cases) EXPECT_EQ(CONTACT_headingOctant(c.heading), c.octant) << c.heading;
}

TEST_F(BallContact, TheContactStartNeedsTheBallWithinReachAndTheLegOffThePath) {
  const struct {
    const char* name;
    COORD3 at;
    bool starts;
  } cases[] = {
      // Facing down the pitch against the ball's path; the contact point
      // 60 ahead of him lies on the path, more than 48 beyond the ball.
      {"on the path", {0, 0, 150}, true},
      {"239 from the ball", {0, 0, 239}, true},
      {"241 from the ball", {0, 0, 241}, false},
      {"contact point 47 from the touch point", {0, 0, 107}, false},
      {"contact point 49 from the touch point", {0, 0, 109}, true},
      {"47 off the path", {47, 0, 150}, true},
      {"49 off the path", {49, 0, 150}, false},
  };
  for (const auto& c : cases) {
    PLAYER_setTask(p, 5, false, 0, 0, nullptr);
    Place(p, c.at, 0.5f);
    EXPECT_EQ(CONTACT_tryStartBallContact(p, 0, true, false), c.starts) << c.name;
    if (c.starts) {
      EXPECT_EQ(p->task, kContactTask) << c.name;
      // Of two that fit alike the later in the table wins; the faster one
      // is more than half a unit of speed worse.
      EXPECT_EQ(p->actor->GetCurrentSequence(), Seq("CONTACT_SLOW_TOO")) << c.name;
    }
  }
}

TEST_F(BallContact, TheBallMustComeAgainstHisFacingAndModeOneAloneTakesItsOwnAnimations) {
  Place(p, {0, 0, 150}, 0.2f);
  EXPECT_FALSE(CONTACT_tryStartBallContact(p, 0, true, false)) << "facing with the ball's path";
  Place(p, {0, 0, 150}, 0.5f);
  ASSERT_TRUE(CONTACT_tryStartBallContact(p, 1, true, false));
  EXPECT_EQ(p->actor->GetCurrentSequence(), Seq("CONTACT_MODE1"));
  EXPECT_TRUE(CONTACT_isInContact(p));
}

TEST_F(BallContact, OneContactAtATimePerSide) {
  Place(p, {0, 0, 150}, 0.5f);
  ASSERT_TRUE(CONTACT_tryStartBallContact(p, 0, true, false));
  ASSERT_TRUE(CONTACT_isInContact(p));
  Player* mate = P(0, 6);
  PLAYER_setTask(mate, 5, false, 0, 0, nullptr);
  Place(mate, {10, 0, 150}, 0.5f);
  EXPECT_FALSE(CONTACT_isSideFreeOfContact(mate));
  EXPECT_FALSE(CONTACT_isSideFreeOfContact(p)) << "nor a second one for himself";
  EXPECT_FALSE(CONTACT_tryStartBallContact(p, 0, true, false));
  EXPECT_FALSE(CONTACT_tryStartBallContact(mate, 0, true, false));
  EXPECT_TRUE(CONTACT_isSideFreeOfContact(holder)) << "the other side";
}

TEST_F(BallContact, AContactAgainstTheHoldersRunHalvesBothPlayersContactStrength) {
  Place(p, {0, 0, 150}, 0.5f);
  TACKLE_fields(p).contactStrength = TACKLE_fields(holder).contactStrength = 1;
  Player* bystander = P(0, 6);
  const float before = TACKLE_fields(bystander).contactStrength;
  // A refused start leaves both as they were.
  Place(p, {0, 0, 241}, 0.5f);
  ASSERT_FALSE(CONTACT_tryStartBallContact(p, 0, true, false));
  EXPECT_EQ(TACKLE_fields(p).contactStrength, 1.0f);
  Place(p, {0, 0, 150}, 0.5f);
  ASSERT_TRUE(CONTACT_tryStartBallContact(p, 0, true, false));
  EXPECT_EQ(TACKLE_fields(p).contactStrength, 0.5f);
  EXPECT_EQ(TACKLE_fields(holder).contactStrength, 0.5f);
  EXPECT_EQ(TACKLE_fields(bystander).contactStrength, before);
}

TEST_F(BallContact, ATableOfAnotherBankStartsNothing) {
  Place(p, {0, 0, 150}, 0.5f);
  CONTACT_destroyTable();
  EXPECT_FALSE(CONTACT_tryStartBallContact(p, 0, true, false));
  CONTACT_createTable();
  EXPECT_TRUE(CONTACT_tryStartBallContact(p, 0, true, false));
}

}  // namespace
