// Tactic prediction: the scheduler's lists and ring, the game events, the
// standard and short-range drivers, the scoring and the manager's life.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/sim/ai/aimanager.h"
#include "engine/sim/ai/aiposition.h"
#include "engine/sim/ai/polarmap.h"
#include "engine/sim/ai/scene/aiscene.h"
#include "engine/sim/ai/tactics.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/game/teams.h"

namespace {

// A driver that does what it is told and notes what it was asked.
class FakeDriver final : public TacticPredictionDriverBase {
 public:
  // Drivers given the same order vector append their tags to it on each update, so it shows how
  // the scheduler interleaves them. Without a vector only the driver's own counters run.
  explicit FakeDriver(int tag = 0, std::vector<int>* order = nullptr) : tag_(tag), order_(order) {}
  void Start() override { ++starts; }
  bool CanStart() override { return canStart; }
  std::int32_t Update() override {
    ++updates;
    if (order_) order_->push_back(tag_);
    return updateResult;
  }
  void Score() override { ++scores; }
  // The reset has its own answer, so a driver can stay through ordinary events and still leave on
  // a reset, or be told to resist the reset alone.
  std::int32_t OnEvent(std::int32_t e) override {
    events.push_back(e);
    return e == TPE_RESET ? resetAnswer : eventAnswer;
  }
  bool canStart = true;
  int updateResult = TPD_CONTINUE;
  int eventAnswer = 0;
  int resetAnswer = TPD_FINISHED;
  int starts = 0, updates = 0, scores = 0;
  std::vector<int> events;

 private:
  int tag_;
  std::vector<int>* order_;
};

class teamai_foundation_Scheduler : public ::testing::Test {
 protected:
  AiScene scene;
  // Each test gets a fresh scheduler that its constructor has already initialised, so no Reset is
  // needed before the first Activate or Queue.
  std::unique_ptr<TacticPredictionScheduler> s = std::make_unique<TacticPredictionScheduler>();
};

TEST_F(teamai_foundation_Scheduler, AfterAResetTheStandardDriversWaitInCodeOrder) {
  auto m = std::make_unique<AITacticsManager>();
  m->Reset();
  EXPECT_EQ(m->Scheduler().ActiveCount(), 0);
  std::vector<int> codes;
  for (const TacticPredictionScheduler::PendingNode* n = m->Scheduler().PendingHead(); n; n = n->next)
    codes.push_back(n->code);
  std::vector<int> expected;
  // Side 0 has codes 0 to 12 and side 1 has 1000 to 1012. Codes from 13 on belong to the
  // short-range table, whose drivers never wait in the queue after a reset.
  for (int c = 0; c <= 12; ++c) expected.push_back(c);
  for (int c = 1000; c <= 1012; ++c) expected.push_back(c);
  EXPECT_EQ(codes, expected);
  for (int i = 0; i < AITacticsManager::kStandardDrivers; ++i) {
    const TPDriverCommonBase& d = m->StandardDriver(i);
    EXPECT_EQ(d.side, i < 13 ? 0 : 1);
    // Driver 15, for example, is side 1 with type 2 and is queued under code 1002.
    EXPECT_EQ(d.tacticType, i % 13);
  }
}

TEST_F(teamai_foundation_Scheduler, BudgetOneWalksTheRing) {
  std::vector<int> order;
  FakeDriver a(0, &order), b(1, &order), c(2, &order);
  ASSERT_TRUE(s->Activate(&a, 10));
  ASSERT_TRUE(s->Activate(&b, 11));
  ASSERT_TRUE(s->Activate(&c, 12));
  // Seven updates over three drivers end on a, which leaves the cursor at b. The larger budget
  // further down starts from there.
  for (int t = 0; t < 7; ++t) s->Update(1);
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 0, 1, 2, 0}));
  EXPECT_EQ(a.starts, 1) << "Start before the first update only";
  // Score follows each update, and a has its turn in the first, fourth and seventh call.
  EXPECT_EQ(a.scores, 3);
  // A budget larger than the ring updates each once.
  order.clear();
  // The call stops after one lap although 45 of the budget are left, and it begins at the cursor,
  // so b comes first and a last.
  s->Update(48);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 0}));
}

TEST_F(teamai_foundation_Scheduler, RemovalMovesTheCursor) {
  FakeDriver a, b, c;
  s->Activate(&a, 10);
  s->Activate(&b, 11);
  s->Activate(&c, 12);
  s->Update(1);  // a updated, cursor at b
  ASSERT_EQ(s->Cursor()->driver, &b);
  // The cursor stands on the very node being removed. It has to move on to the successor, or the
  // next update would start from a node that is back in the free list.
  EXPECT_TRUE(s->RemoveByCode(11, false));
  EXPECT_EQ(s->Cursor()->driver, &c);
  EXPECT_EQ(b.slot, nullptr);
  // Now c is both the cursor and the tail, so there is no successor and the cursor wraps round to
  // the head.
  EXPECT_TRUE(s->RemoveByCode(12, false));
  EXPECT_EQ(s->Cursor()->driver, &a) << "from the tail to the head";
  EXPECT_TRUE(s->RemoveByCode(10, false));
  EXPECT_EQ(s->Cursor(), nullptr);
  EXPECT_FALSE(s->RemoveByCode(10, false));
}

TEST_F(teamai_foundation_Scheduler, PoolsRefuseDuplicatesAndOverflow) {
  std::vector<std::unique_ptr<FakeDriver>> drivers;
  for (int i = 0; i < 49; ++i) drivers.push_back(std::make_unique<FakeDriver>());
  for (int i = 0; i < 48; ++i) ASSERT_TRUE(s->Activate(drivers[i].get(), 100 + i)) << i;
  // A refused activation must not use up an instance id, so the counter is compared before and
  // after.
  const int nextId = s->NextInstanceId();
  EXPECT_FALSE(s->Activate(drivers[48].get(), 500)) << "the 49th has no slot";
  EXPECT_EQ(s->ActiveCount(), 48);
  EXPECT_EQ(s->NextInstanceId(), nextId);
  EXPECT_EQ(drivers[48]->slot, nullptr);
  // This frees one slot and one node, so the refusal that follows can only come from code 101
  // being active already.
  s->RemoveByCode(100, false);
  EXPECT_FALSE(s->Activate(drivers[48].get(), 101)) << "code already active";
  EXPECT_EQ(s->ActiveCount(), 47);
  EXPECT_TRUE(s->Activate(drivers[48].get(), 500));
  // The pending queue: 32 nodes, codes unique.
  std::vector<std::unique_ptr<FakeDriver>> waiting;
  for (int i = 0; i < 33; ++i) waiting.push_back(std::make_unique<FakeDriver>());
  for (int i = 0; i < 32; ++i) ASSERT_TRUE(s->Queue(waiting[i].get(), 900 + i));
  // Code 999 is not among the queued 900 to 931, so only the full queue can refuse it.
  EXPECT_FALSE(s->Queue(waiting[32].get(), 999));
  EXPECT_EQ(s->PendingCount(), 32);
  // An empty scheduler has plenty of free nodes, which leaves the repeated code as the only ground
  // for refusal.
  auto other = std::make_unique<TacticPredictionScheduler>();
  ASSERT_TRUE(other->Queue(waiting[0].get(), 7));
  EXPECT_FALSE(other->Queue(waiting[1].get(), 7));
  EXPECT_EQ(other->PendingCount(), 1);
}

TEST_F(teamai_foundation_Scheduler, PromotionAndResults) {
  FakeDriver later, now, finishing, suspending;
  later.canStart = false;
  finishing.updateResult = TPD_FINISHED;
  suspending.updateResult = TPD_SUSPEND;
  s->Queue(&later, 1);
  s->Queue(&now, 2);
  s->Queue(&finishing, 3);
  s->Queue(&suspending, 4);
  // One call first promotes the waiting drivers that can start and then updates them. Driver 1
  // cannot start and stays queued, 2 continues, 3 leaves for good, and 4 goes back to the queue
  // under its old code, behind 1.
  s->Update(48);
  EXPECT_EQ(s->ActiveCount(), 1) << "2 continues, 3 finished, 4 went back to wait";
  EXPECT_EQ(s->ActiveHead()->driver, &now);
  std::vector<int> pending;
  for (const TacticPredictionScheduler::PendingNode* n = s->PendingHead(); n; n = n->next) pending.push_back(n->code);
  EXPECT_EQ(pending, (std::vector<int>{1, 4}));
  // A pending driver whose activation fails leaves the queue all the same.
  FakeDriver twin;
  // Queue compares the code only with those already waiting, so the twin gets in although code 2
  // is active. The clash shows only when the scheduler tries to activate it.
  s->Queue(&twin, 2);
  // With a budget of zero the promotion still runs but nobody is updated, so driver 4 becomes
  // active and has no chance to suspend itself again.
  s->Update(0);
  pending.clear();
  for (const TacticPredictionScheduler::PendingNode* n = s->PendingHead(); n; n = n->next) pending.push_back(n->code);
  EXPECT_EQ(pending, (std::vector<int>{1})) << "4 started again, the twin of 2 was dropped";
  EXPECT_EQ(twin.slot, nullptr);
}

TEST_F(teamai_foundation_Scheduler, EventsKeepRemoveOrSuspend) {
  FakeDriver keep, remove, suspend, odd;
  remove.eventAnswer = TPD_FINISHED;
  suspend.eventAnswer = TPD_SUSPEND;
  // An answer that is neither finished nor suspend counts as continue, so this driver keeps its
  // slot.
  odd.eventAnswer = 7;
  s->Activate(&keep, 1);
  s->Activate(&remove, 2);
  s->Activate(&suspend, 3);
  s->Activate(&odd, 4);
  s->PostEvent(TPE_POSSESSION);
  EXPECT_EQ(s->ActiveCount(), 2);
  EXPECT_NE(keep.slot, nullptr);
  EXPECT_NE(odd.slot, nullptr);
  ASSERT_EQ(s->PendingCount(), 1);
  EXPECT_EQ(s->PendingHead()->code, 3);
  EXPECT_EQ(keep.events, (std::vector<int>{TPE_POSSESSION}));
  // The reset removes everything and empties the queue.
  keep.resetAnswer = TPD_SUSPEND;
  // One driver is waiting in the queue at this point and another would rather suspend than finish,
  // yet both lists must end up empty. The instance ids start again from 0, and a null listener is
  // accepted.
  s->Reset(nullptr);
  EXPECT_EQ(s->ActiveCount(), 0);
  EXPECT_EQ(s->PendingCount(), 0);
  EXPECT_EQ(s->NextInstanceId(), 0);
}

TEST_F(teamai_foundation_Scheduler, ActivationClearsTheSlotAndNumbersIt) {
  FakeDriver a, b;
  s->Activate(&a, 5);
  // The slot is dirtied on purpose, so that anything left over from the first driver would show up
  // in the second.
  a.slot->info.receiver = &scene.P(0, 1);
  a.slot->score.value = 0.5f;
  const int first = a.slot->instanceId;
  // Removal sets the driver's slot pointer to null, so the address is kept here for the
  // comparison.
  TacticPredictionSlot* slot = a.slot;
  s->RemoveByCode(5, false);
  s->Activate(&b, 6);
  EXPECT_EQ(b.slot, slot) << "the lowest free slot";
  EXPECT_EQ(b.slot->instanceId, first + 1);
  EXPECT_EQ(b.slot->info.receiver, nullptr);
  EXPECT_EQ(b.slot->code, 6);
  // A new slot's score has all bits set, which is a NaN. A NaN compares unequal even to itself, so
  // the bit pattern is checked instead of the value.
  std::uint32_t bits = 0;
  std::memcpy(&bits, &b.slot->score.value, 4);
  EXPECT_EQ(bits, 0xFFFFFFFFu);
}

TEST_F(teamai_foundation_Scheduler, ScoreSlotsOrdersHighestFirstWithNearTiesInListOrder) {
  auto m = std::make_unique<AITacticsManager>();
  m->Reset();
  FakeDriver d[4];
  // Codes 600 to 603 lie outside the standard and the short-range codes. AddDriver activates at
  // once, so each driver has a slot straight away.
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(m->AddDriver(600 + i, &d[i]));
  m->Scheduler().Update(3);  // the fourth is not updated yet
  // The fourth has the highest score but has never been updated, so it is left out. Of the rest
  // 0.6 leads, and 0.5 stays ahead of 0.5004 because a difference of 0.0004 is a tie and ties keep
  // the list order.
  const float scores[4] = {0.5f, 0.5004f, 0.6f, 0.9f};
  for (int i = 0; i < 4; ++i) d[i].slot->score.value = scores[i];
  ScoredSlot out[48];
  const int n = m->ScoreSlots(out, [](TacticPredictionSlot* slot, void*) { return slot->score.value; }, nullptr);
  ASSERT_EQ(n, 3);
  EXPECT_EQ(out[0].slot, d[2].slot);
  EXPECT_EQ(out[1].slot, d[0].slot) << "0.5 and 0.5004 count as equal";
  EXPECT_EQ(out[2].slot, d[1].slot);
  EXPECT_EQ(TACTICPRED_findScored(d[1].slot->instanceId, out, n), &out[2]);
  // A driver left out of the scoring is missing from the scored array, but the manager still finds
  // it by id among the active ones.
  EXPECT_EQ(TACTICPRED_findScored(d[3].slot->instanceId, out, n), nullptr);
  EXPECT_EQ(m->FindPredictionById(d[3].slot->instanceId), d[3].slot);
  EXPECT_EQ(m->FindPredictionById(12345), nullptr);
}

// Between 240 and 3440 the divisor rises in a straight line from 18 to 25. At 1840, half of that
// span, it is 18 + 3.5 = 21.5. At 5000 it stays at 25, so 200 ticks plus a lead of 2 give 202.
TEST(teamai_foundation_TravelTime, ShortAndLongBalls) {
  struct Case {
    float d, lead, ticks;
  } cases[] = {
      {0, 0, 0},     {180, 0, 10},      {240, 5, 240.0f / 18 + 5}, {1840, 0, 1840.0f / 21.5f},
      {3440, 0, 137.6f}, {5000, 2, 202}, {240.5f, 0, 240.5f / (18 + 7 * 0.5f / 3200)},
  };
  for (const Case& c : cases) {
    const COORD3 a{10, 0, 20}, b{10 + c.d, 0, 20};
    EXPECT_FLOAT_EQ(TACTICPRED_ballTravelTime(a, b, c.lead), c.ticks) << c.d;
  }
}

// --- Drivers in the scene --------------------------------------------------

class teamai_foundation_Prediction : public ::testing::Test {
 protected:
  void SetUp() override {
    // The predictor has to exist before the teams are reset, because the team managers take their
    // pointer to it during that reset.
    AI_createTacticPredictor();
    AI_resetTeams();
    GAME_flow().gameState = GS_IN_PLAY;
    GAME_flow().previousGameState = GS_KICKOFF;
  }
  void TearDown() override {
    // The teams hold pointers to the predictor, so they are released before it is destroyed.
    AI_releaseTeams();
    AI_destroyTacticPredictor();
  }
  AITacticsManager& m() { return *AITacticsManager::Get(); }
  int ActiveStandard(int side) {
    int n = 0;
    for (const TacticPredictionScheduler::ActiveNode* a = m().Scheduler().ActiveHead(); a; a = a->next) {
      const std::int32_t code = m().Scheduler().Slot(a->slotIndex).code;
      // The comparison adds 0 or 1. Drivers the tests add under code 700 fall between the two
      // ranges and count for neither side.
      n += side == 0 ? code <= 12 : code >= 1000;
    }
    return n;
  }
  int ActiveShortRange() {
    int n = 0;
    for (const TacticPredictionScheduler::ActiveNode* a = m().Scheduler().ActiveHead(); a; a = a->next) {
      const std::int32_t code = m().Scheduler().Slot(a->slotIndex).code;
      // The table has nine entries starting at code 13, so its last code is 21.
      n += code >= 13 && code <= 21;
    }
    return n;
  }

  AiScene scene;
};

TEST_F(teamai_foundation_Prediction, WhichStandardTacticsApplyWhere) {
  struct Case {
    const char* name;
    COORD3 ball;
    bool applies[13];
  } cases[] = {
      // Side 0 defends -z.
      {"own half, left", {-800, 0, -1500}, {1, 0, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {"own half, right", {800, 0, -1500}, {1, 0, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {"their half, right", {800, 0, 1500}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0}},
      {"their half, left", {-800, 0, 1500}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 0}},
      {"just over halfway", {-800, 0, 400}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}},
      {"on the halfway line", {-800, 0, 0}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}},
  };
  Player& c = scene.P(0, 6);
  for (const Case& k : cases) {
    c.position = k.ball;
    scene.GiveBall(&c);
    // CanStart is asked directly, without the scheduler. Types 1 and 3 need the ball at or beyond
    // halfway and type 12 needs it in the own half, with z 0 counting as beyond. Deep in the other
    // half type 9 drops out on the left and type 11 on the right.
    for (int t = 0; t < 13; ++t) EXPECT_EQ(m().StandardDriver(t).CanStart(), k.applies[t]) << k.name << " type " << t;
    for (int t = 0; t < 13; ++t) EXPECT_FALSE(m().StandardDriver(13 + t).CanStart()) << k.name << " side 1";
  }
  // A next touch ahead counts instead of the ball.
  c.position = {0, 0, 1500};
  scene.GiveBall(&c);
  // The player stands at z 1500, but with no possessor his coming touch at z -1500 is the
  // reference. Type 12 therefore applies and type 1 does not, the reverse of what his own position
  // would give.
  BALL_state().possessor = nullptr;
  c.hasTouch = true;
  c.touchTick = scene.Now() + 3;
  c.touchPoint = {0, 0, -1500};
  EXPECT_TRUE(m().StandardDriver(12).CanStart());
  EXPECT_FALSE(m().StandardDriver(1).CanStart());
}

TEST_F(teamai_foundation_Prediction, AStandardPredictionThroughTheNearestMate) {
  Player& c = scene.P(0, 6);
  c.position = {-400, 0, -200};
  scene.GiveBall(&c);
  scene.Tick();
  TPDriverCommonBase& d = m().StandardDriver(10);  // the own back line, centre
  ASSERT_NE(d.slot, nullptr);
  // Run it now rather than waiting for its turn in the ring.
  d.Start();
  // Update relies on Start having run, and Score further down reads the info that Update fills in,
  // so the three are called in the scheduler's order.
  ASSERT_EQ(d.Update(), TPD_CONTINUE);
  const TacticPredictionInfo& info = d.slot->info;
  // The target: x 0 and the depth of the own deepest outfielder (-1800),
  // pulled a third toward his nearest mate there.
  const Player* r = info.receiver;
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->side, 0);
  const COORD3 rp = r->position;
  // A mate at x 300, for example, would move the target from x 0 to x 99.
  EXPECT_FLOAT_EQ(info.target.x, 0.33f * rp.x + 0.67f * 0);
  EXPECT_FLOAT_EQ(info.target.z, 0.33f * rp.z + 0.67f * -1800);
  EXPECT_FLOAT_EQ(info.arrivalTime, TACTICPRED_ballTravelTime(c.position, info.target, 0));
  EXPECT_EQ(info.map, m().PredictionMap());
  // The manager has a single map for its predictions, so the team and the focus tell whom it was
  // last filled for.
  EXPECT_EQ(info.map->team, 0);
  EXPECT_EQ(info.map->focus, &c);
  // Opponents within 2400 of the target, nearest first, at most five.
  int within = 0;
  for (int i = 0; i < 11; ++i) within += MATH_distanceXZ(scene.P(1, i).position, info.target) < 2400;
  ASSERT_GT(within, 0);
  // The list holds five at most, so with seven opponents in range the count is 5 and the two
  // farthest are missing.
  ASSERT_EQ(info.nearbyCount, within < 5 ? within : 5);
  for (int i = 1; i < info.nearbyCount; ++i)
    EXPECT_LE(info.nearby[i - 1].distanceFromTarget, info.nearby[i].distanceFromTarget);
  EXPECT_EQ(info.nearby[0].player->side, 1);
  d.Score();
  EXPECT_EQ(d.slot->score.weight, 1);
  EXPECT_GE(d.slot->score.value, 0);
  EXPECT_LE(d.slot->score.value, 1);
}

TEST_F(teamai_foundation_Prediction, LineAndGoalFactorsOfTheScore) {
  // The target behind the opponents' offside line, at their goal: both
  // factors full.
  Player& r = scene.P(0, 9);
  r.position = {0, 0, 2000};
  scene.GiveBall(&scene.P(0, 6));
  scene.Tick();
  TPDriverCommonBase& d = m().StandardDriver(2);
  ASSERT_NE(d.slot, nullptr);
  TacticPredictionSlot& s = *d.slot;
  // The info is set by hand and Update is not called again, so the score follows from the
  // receiver, the target and the offside line given here.
  s.info.receiver = &r;
  TEAM_getRecord(1).offsideLine = 1800;
  s.info.target = {0, 0, 2300};
  d.Score();
  EXPECT_FLOAT_EQ(s.score.value, 1);
  // Far from the line and at a narrow angle: neither.
  s.info.target = {1500, 0, -2000};
  d.Score();
  EXPECT_FLOAT_EQ(s.score.value, 0);
  // On the line, far out: only the line factor.
  s.info.target = {0, 0, 1800 - 96};
  TEAM_getRecord(1).offsideLine = 1800;
  d.Score();
  // The target at z 1704 is 96 short of the line and still earns the line factor, which alone
  // brings the score to 0.55 or more.
  EXPECT_GE(s.score.value, 0.55f);
}

TEST_F(teamai_foundation_Prediction, PossessionChangingSidesSendsDriversBack) {
  Player& c = scene.P(0, 6);
  c.position = {-400, 0, 600};
  scene.GiveBall(&c);
  for (int t = 0; t < 3; ++t) scene.Tick();
  EXPECT_GT(ActiveStandard(0), 0);
  EXPECT_EQ(ActiveStandard(1), 0);
  EXPECT_GT(ActiveShortRange(), 0);
  FakeDriver watcher;
  ASSERT_TRUE(m().AddDriver(700, &watcher));
  scene.GiveBall(&scene.P(1, 6));
  // The event goes out and the waiting drivers are promoted within the same tick, so side 1
  // already has active tactics when this returns.
  scene.Tick();
  EXPECT_EQ(ActiveStandard(0), 0) << "the side without the ball";
  EXPECT_GT(ActiveStandard(1), 0);
  EXPECT_EQ(watcher.events, (std::vector<int>{TPE_POSSESSION}));
}

TEST_F(teamai_foundation_Prediction, PlayStoppingPostsThreeThenOneEveryTick) {
  Player& c = scene.P(0, 6);
  scene.GiveBall(&c);
  scene.Tick();
  FakeDriver watcher;
  ASSERT_TRUE(m().AddDriver(700, &watcher));
  scene.Tick();
  EXPECT_TRUE(watcher.events.empty());
  scene.Advance();
  scene.SetPlayState(GS_THROWIN);
  // The clock, the play state and the update are stepped separately, so the stop falls between two
  // updates. This one posts both events, first the stop itself and then the player in control.
  AI_updateTacticPrediction(1);
  EXPECT_EQ(watcher.events, (std::vector<int>{TPE_PLAY_STOPPED, TPE_STOPPED_IN_CONTROL}));
  EXPECT_EQ(ActiveStandard(0), 0) << "play stopped: the standard drivers wait again";
  for (int t = 0; t < 3; ++t) scene.Tick();
  // Two events came with the stop, and each of the three ticks since added one more.
  EXPECT_EQ(watcher.events.size(), 5u);
  EXPECT_EQ(watcher.events.back(), TPE_STOPPED_IN_CONTROL);
  // Nobody in control: no more events.
  BALL_state().controller = BALL_state().possessor = nullptr;
  scene.Tick();
  EXPECT_EQ(watcher.events.size(), 5u);
}

TEST_F(teamai_foundation_Prediction, ShortRangeReceiversAndSpaces) {
  // Side 0's player 6 at the ball, opponents far off: up to four team mates
  // within 1600, nearest first, and four spaces of 320.
  for (int i = 0; i < 11; ++i) scene.P(1, i).position = {0, 0, 2450};
  Player& c = scene.P(0, 6);
  c.position = {-400, 0, -1000};
  scene.GiveBall(&c);
  scene.Tick();
  const ShortRangeDriverTable& t = m().ShortRange();
  float last = 0;
  for (int i = 0; i < ShortRangeDriverTable::kReceivers; ++i) {
    const auto& e = t.At(i);
    ASSERT_TRUE(e.inUse) << i;
    EXPECT_EQ(e.driver.mode, 0);
    EXPECT_NE(e.driver.player, &c);
    EXPECT_LE(e.driver.distance, 1600);
    EXPECT_GE(e.driver.distance, last);
    last = e.driver.distance;
  }
  for (int i = 0; i < 4; ++i) {
    const auto& e = t.At(ShortRangeDriverTable::kReceivers + i);
    ASSERT_TRUE(e.inUse) << i;
    EXPECT_EQ(e.driver.mode, 1);
    EXPECT_EQ(e.driver.player, &c);
    EXPECT_FLOAT_EQ(e.driver.distance, 320) << i;
  }
  EXPECT_FALSE(t.At(ShortRangeDriverTable::kEntries - 1).inUse) << "the fifth space entry stays free";
  EXPECT_EQ(ActiveShortRange(), 8);
  // Eight entries are in use and one of them has had its first update, which gives 0.125.
  EXPECT_FLOAT_EQ(t.StartedRatio(), 1.0f / 8) << "one driver updated a tick";
}

TEST_F(teamai_foundation_Prediction, TheFedTeamMateComesFirst) {
  Player& c = scene.P(0, 6);
  c.position = {-400, 0, 600};
  scene.P(0, 10).position = {300, 0, 1400};  // not the nearest, but further up
  AIATK_view().supportTarget = &scene.P(0, 10);
  scene.GiveBall(&c);
  scene.Tick();
  EXPECT_EQ(m().ShortRange().At(0).driver.player, &scene.P(0, 10));
  // Not as far up as the player at the ball: he takes his turn by distance.
  AI_resetTeams();
  // The reset forgets the fed team mate, so he has to be named again.
  AIATK_view().supportTarget = &scene.P(0, 10);
  // He is now 500 behind the player at the ball and about 1487 away. That is still within the 1600
  // for receivers, so it is his depth that costs him the first place, not his distance.
  scene.P(0, 10).position = {1000, 0, 100};
  scene.Tick();
  EXPECT_NE(m().ShortRange().At(0).driver.player, &scene.P(0, 10));
}

// The team mate the last match fed is nobody's to feed in the next one: the
// match start forgets him, and the nearest team mate comes first.
TEST_F(teamai_foundation_Prediction, TheNextMatchStartsWithNobodyFed) {
  Player& c = scene.P(0, 6);
  c.position = {-400, 0, 600};
  scene.P(0, 10).position = {300, 0, 1400};
  AIATK_view().supportTarget = &scene.P(0, 10);
  AI_releaseTeams();
  AI_resetTeams();
  scene.GiveBall(&c);
  scene.Tick();
  EXPECT_NE(m().ShortRange().At(0).driver.player, &scene.P(0, 10));
  // An empty first entry would also pass the check above, so this makes sure that another team
  // mate really took the place.
  EXPECT_NE(m().ShortRange().At(0).driver.player, nullptr);
}

TEST_F(teamai_foundation_Prediction, WithoutAManagerNothingBreaks) {
  AI_destroyTacticPredictor();
  ASSERT_EQ(AITacticsManager::Get(), nullptr);
  // The team managers still hold the pointer they took in SetUp. Resetting them after the
  // predictor is gone replaces it with null.
  AI_resetTeams();
  ASSERT_NE(AI_manager(0), nullptr);
  EXPECT_EQ(AI_manager(0)->tacticPrediction, nullptr);
  scene.GiveBall(&scene.P(0, 6));
  scene.P(0, 6).task = PTASK_DRIBBLE;
  for (int t = 0; t < 20; ++t) scene.Tick();
  EXPECT_EQ(AI_manager(0)->idle, 0);
  // TearDown destroys the predictor, so one is made again for it to find.
  AI_createTacticPredictor();
}

}  // namespace
