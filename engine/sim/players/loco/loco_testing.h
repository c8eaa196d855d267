#pragma once
// The locomotion and dribble tests' scene: the ball sandbox's pitch, ball and
// 22 stand-in players, each with a runtime actor and its steering state, a
// scripted pad per player, and a fixture animation bank built by the bank
// tool from the description below (walk, run and turn clips made by the
// track encoder).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/sim/ball/sandbox/sandbox.h"
#include "engine/sim/game/curves.h"
#include "engine/sim/players/anim/channel.h"
#include "engine/sim/players/anim/graph.h"
#include "engine/sim/players/anim/movegroup.h"
#include "engine/sim/players/loco/animlist.h"
#include "engine/sim/players/loco/loco.h"
#include "engine/sim/players/loco/locoplayers.h"
#include "engine/sim/players/simfloat.h"
#include "tools/animbank-build/animbank.h"
#include "tools/track-encode/trackenc.h"

namespace locotest {

// Sequences the choosers name, a turn table, the dribble groups and touch
// records, and pass and shot kicks with their ball contacts. Tag 39 is the
// travel speed, 40 the travel direction (degrees), 42 the gait phase, 27 the
// ball contact (frame, heading, distance, height), 21 the angle range, 8 a
// turn window.
inline const char* kFixtureBank = R"(
categories 16
record R_STOPFOLLOW target=WALK_SLOW data=move speed=0 phase=0 offset=0
record R_TURNEND data=move speed=5 phase=0 offset=0
record R_TURNEND_BACK data=move speed=5 phase=0 offset=0.5
record R_TOUCH data=move speed=6 phase=0 offset=0
record R_KICK data=move speed=6 phase=0 offset=0 blend=7
record R_SPRINT data=move speed=8.75 phase=0 offset=0
record R_TURN90 data=move speed=0 phase=0 offset=0.25
record R_TURN90R data=move speed=0 phase=0 offset=-0.25
seq canned STAND category=0
  tag 39 0 0
  tag 42 0 0.0
  key clip=WALK end=40 limit=40
seq canned WALK_SLOW category=0
  tag 39 0 1
  tag 42 0 0.0
  key clip=WALK end=40 limit=40
seq canned WALK_FAST category=0
  tag 39 0 4
  tag 42 0 0.0
  key clip=WALK end=40 limit=40
seq canned RUN_F category=0
  tag 39 0 6
  tag 42 0 0.0
  key clip=WALK end=24 limit=24
seq canned SPRINT_F category=0
  tag 39 0 9
  tag 42 0 0.0
  key clip=WALK end=20 limit=20
seq phase WALK_PM
  member STAND
  member WALK_SLOW
  member WALK_FAST
seq phase RUN_PM
  member STAND
  member WALK_SLOW
  member RUN_F
  member SPRINT_F
seq move PLAYER_WALK_MG
  mgmember WALK_PM
seq move DRIBBLE_MOVEGROUP_VARIATION1
  mgmember RUN_PM
seq move DRIBBLE_JOSTLE_MG_05
  mgmember WALK_PM
seq move LOCO_MG
  mgmember RUN_PM
seq canned 5SP_BP_STOP category=2 entry=R_STOPFOLLOW
  key clip=WALK end=20 limit=20
seq canned 5SP_SSL_STOP category=2 entry=R_STOPFOLLOW
  key clip=WALK end=20 limit=20
seq canned 5SP_SSR_STOP category=2 entry=R_STOPFOLLOW
  key clip=WALK end=20 limit=20
seq canned 5SP_FWD_STOP category=2 entry=R_STOPFOLLOW
  key clip=WALK end=20 limit=20
seq canned 9SP_FWD_0_STOP category=2 entry=R_STOPFOLLOW
  key clip=WALK end=30 limit=30
seq canned 6SP_TO_STAND_0 category=2 entry=R_STOPFOLLOW
  key clip=WALK end=24 limit=24
seq canned 9SP_TO_STAND_90L category=2 entry=R_STOPFOLLOW
  key clip=TURNL end=30 limit=30
seq canned 6SP_TO_STAND_90L category=2 entry=R_STOPFOLLOW
  key clip=TURNL end=24 limit=24
seq canned 9SP_TO_STAND_90R category=2 entry=R_STOPFOLLOW
  key clip=TURNR end=30 limit=30
seq canned 6SP_TO_STAND_90R category=2 entry=R_STOPFOLLOW
  key clip=TURNR end=24 limit=24
seq canned SPOT_TURN_L category=3 entry=R_STOPFOLLOW
  tag 42 0 0.0
  tag 8 5 20
  key clip=TURNL end=40 limit=40
seq canned SPOT_TURN_L_B category=3 entry=R_STOPFOLLOW variant=SPOT_TURN_L
  tag 42 0 0.25
  key clip=TURNL end=40 limit=40
seq canned SPOT_TURN_R category=3 entry=R_STOPFOLLOW
  tag 42 0 0.0
  key clip=TURNR end=40 limit=40
seq canned SPOT_TURN_FLAGGED category=3 flags=0x1000000 entry=R_STOPFOLLOW
  key clip=TURNB end=40 limit=40
seq list 0SP_FWD_TURN
  member SPOT_TURN_L
  member SPOT_TURN_R
  member SPOT_TURN_FLAGGED
seq canned STRAFE_TURN_A category=3 entry=R_STOPFOLLOW
  tag 39 0 4
  key clip=TURNL end=30 limit=30
seq list 5SP_STRAFE_FWD_TURN_07
  member STRAFE_TURN_A
seq list 5SP_STRAFE_BP_TURN_07
  member STRAFE_TURN_A
seq list 5SP_STRAFE_SSL_TURN_07
  member STRAFE_TURN_A
seq list 5SP_STRAFE_SSR_TURN_07
  member STRAFE_TURN_A
seq canned TT_SLOW_L category=1 flags=0x100000 entry=R_TURNEND
  tag 39 0 1
  key clip=TURNL end=40 limit=40
seq canned TT_SLOW_R category=1 flags=0x100000 entry=R_TURNEND
  tag 39 0 1
  key clip=TURNR end=40 limit=40
seq canned TT_FAST_L category=1 flags=0x100000 entry=R_TURNEND
  tag 39 0 3
  key clip=TURNL end=40 limit=40
seq canned TT_SLOW_L2 category=1 flags=0x100000 entry=R_TURNEND variant=TT_SLOW_L
  tag 39 0 1
  tag 42 0 0.5
  key clip=TURNL end=40 limit=40
seq canned TT_BACK category=1 flags=0x100000 entry=R_TURNEND_BACK
  tag 39 0 1
  key clip=TURNL end=40 limit=40
seq canned 6SP_DRIBBLE_TOUCH category=15 entry=R_TOUCH end=0,0,6
  tag 27 12 0.0 20 0
  tag 42 0 0.0
  key clip=WALK end=24 limit=24
seq canned 8SP_DRIBBLE_TOUCH category=15 entry=R_SPRINT end=0,0,8.75
  tag 27 8 0.0 24 0
  tag 42 0 0.0
  key clip=WALK end=20 limit=20
seq canned 6SP_8SP_DRIBBLE_TRANSITION_0 category=15 entry=R_SPRINT end=0,0,7
  tag 27 10 0.0 22 0
  key clip=WALK end=24 limit=24
seq canned 6SP_DRIBBLE_TURN_67L category=15 entry=R_TOUCH end=0,0,5
  tag 27 10 0.1 20 0
  tag 21 0 0.1875 0.03 0.03
  key clip=TURNL end=24 limit=24
seq canned 6SP_DRIBBLE_TURN_67R category=15 entry=R_TOUCH end=0,0,5
  tag 27 10 -0.1 20 0
  tag 21 0 -0.1875 0.03 0.03
  key clip=TURNR end=24 limit=24
seq canned 6SP_DRIBBLE_TURN_112L category=15 entry=R_TOUCH end=0,0,4
  tag 27 10 0.2 20 0
  tag 21 0 0.3125 0.03 0.03
  key clip=TURNL end=24 limit=24
seq canned 6SP_DRIBBLE_TURN_112R category=15 entry=R_TOUCH end=0,0,4
  tag 27 10 -0.2 20 0
  tag 21 0 -0.3125 0.03 0.03
  key clip=TURNR end=24 limit=24
seq canned 6SP_DRIBBLE_TURN_157L category=15 entry=R_TOUCH end=0,0,3
  tag 27 12 0.3 20 0
  tag 21 0 0.4375 0.03 0.03
  key clip=TURNB end=30 limit=30
seq canned 6SP_DRIBBLE_TURN_157R category=15 entry=R_TOUCH end=0,0,3
  tag 27 12 -0.3 20 0
  tag 21 0 -0.4375 0.03 0.03
  key clip=TURNB end=30 limit=30
seq canned 8SP_DRIBBLE_TURN_23L category=15 entry=R_SPRINT end=0,0,8
  tag 27 8 0.05 24 0
  tag 21 0 0.0625 0.03 0.03
  key clip=WALK end=20 limit=20
seq canned 8SP_DRIBBLE_TURN_23R category=15 entry=R_SPRINT end=0,0,8
  tag 27 8 -0.05 24 0
  tag 21 0 -0.0625 0.03 0.03
  key clip=WALK end=20 limit=20
seq canned 8SP_DRIBBLE_TURN_135L category=15 entry=R_SPRINT end=0,0,6
  tag 27 8 0.2 24 0
  tag 21 0 0.375 0.03 0.03
  key clip=TURNL end=20 limit=20
seq canned 8SP_DRIBBLE_TURN_135R category=15 entry=R_SPRINT end=0,0,6
  tag 27 8 -0.2 24 0
  tag 21 0 -0.375 0.03 0.03
  key clip=TURNR end=20 limit=20
seq canned 8SP_DRIBBLE_TURN_180L category=15 entry=R_SPRINT end=0,0,4
  tag 27 10 0.3 24 0
  tag 21 0 0.5 0.03 0.03
  key clip=TURNB end=24 limit=24
seq canned 6SP_DRIBBLE_TURN_STRETCH_45L category=15 entry=R_TOUCH end=0,0,5
  tag 27 10 0.1 26 0
  tag 21 0 0.125 0.03 0.03
  key clip=TURNL end=24 limit=24
seq canned 6SP_DRIBBLE_TURN_STRETCH_45R category=15 entry=R_TOUCH end=0,0,5
  tag 27 10 -0.1 26 0
  tag 21 0 -0.125 0.03 0.03
  key clip=TURNR end=24 limit=24
seq canned 6SP_DRIBBLE_TURN_STRETCH_90L category=15 entry=R_TOUCH end=0,0,5
  tag 27 10 0.2 26 0
  tag 21 0 0.25 0.03 0.03
  key clip=TURNL end=24 limit=24
seq canned 6SP_DRIBBLE_TURN_STRETCH_90R category=15 entry=R_TOUCH end=0,0,5
  tag 27 10 -0.2 26 0
  tag 21 0 -0.25 0.03 0.03
  key clip=TURNR end=24 limit=24
seq canned 3SP_FOOT_TRAP_RLEG_BI_CHASE category=7 entry=R_TOUCH end=0,0,3
  tag 27 14 0.5 20 30
  key clip=TURNB end=30 limit=30
seq canned 3SP_FOOT_TRAP_LLEG_BI_CHASE category=7 entry=R_TOUCH end=0,0,3
  tag 27 14 -0.5 20 30
  key clip=TURNB end=30 limit=30
seq canned 6SP_IN_AIR_TURN_CP category=7 entry=R_TOUCH end=0,0,5
  tag 27 12 0.0 20 40
  key clip=WALK end=24 limit=24
seq canned STAND_IN_AIR_TURN_CP category=7 entry=R_TOUCH
  tag 27 12 0.0 16 40
  key clip=WALK end=24 limit=24
seq canned RUN_MOVE_45L category=15 flags=0x1 entry=R_TOUCH end=0,0,6
  tag 39 0 6
  tag 27 10 0.05 22 0
  tag 21 0 0.125 0.06 0.06
  key clip=TURNL end=20 limit=20
seq canned RUN_MOVE_45R category=15 flags=0x1 entry=R_TOUCH end=0,0,6
  tag 39 0 6
  tag 27 10 -0.05 22 0
  tag 21 0 -0.125 0.06 0.06
  key clip=TURNR end=20 limit=20
seq canned RUN_MOVE_90L category=15 flags=0x1 entry=R_TOUCH end=0,0,5
  tag 39 0 6
  tag 27 10 0.1 22 0
  tag 21 0 0.25 0.06 0.06
  key clip=TURNL end=30 limit=30
seq canned RUN_MOVE_90R category=15 flags=0x1 entry=R_TOUCH end=0,0,5
  tag 39 0 6
  tag 27 10 -0.1 22 0
  tag 21 0 -0.25 0.06 0.06
  key clip=TURNR end=30 limit=30
seq canned PASS_KICK category=15 flags=0x4 entry=R_KICK
  tag 27 8 0.0 18 0
  key clip=WALK end=24 limit=24
seq canned SHOT_KICK category=15 flags=0x404 entry=R_TOUCH
  tag 27 10 0.0 18 0
  key clip=WALK end=30 limit=30
seq canned TRAP_STAND category=4
  key clip=WALK end=10 limit=10
)";

// Clips: WALK moves the root along +z one unit a sequence tick; TURNL and
// TURNR turn it a quarter left or right over 40 ticks; TURNB 0.45 turn.
struct Clips {
  std::vector<std::uint8_t> walk, left, right, back;
  Clips() {
    std::vector<float> x, z(41, 0), f(41, 0), tl, tr, tb;
    for (int i = 0; i <= 40; ++i) {
      x.push_back(2.0f * static_cast<float>(i));
      // Sampled at half the clip time: 40 sequence ticks read 20 samples.
      tl.push_back(0.5f * static_cast<float>(i) / 40.0f);
      tr.push_back(-0.5f * static_cast<float>(i) / 40.0f);
      tb.push_back(0.9f * static_cast<float>(i) / 40.0f);
    }
    walk = trackenc::Root(1.0f, 0.01f, x, z, f);
    left = trackenc::Root(1.0f, 0.01f, std::vector<float>(41, 0), z, tl);
    right = trackenc::Root(1.0f, 0.01f, std::vector<float>(41, 0), z, tr);
    back = trackenc::Root(1.0f, 0.01f, std::vector<float>(41, 0), z, tb);
  }
  void AddTo(AnimGraph* g) {
    for (auto [name, b] : {std::pair{"WALK", &walk}, std::pair{"TURNL", &left}, std::pair{"TURNR", &right},
                           std::pair{"TURNB", &back}}) {
      g->AddClip((std::string(name) + ".root").c_str(), b->data(), static_cast<std::uint32_t>(b->size()));
      g->AddClip(name, b->data(), static_cast<std::uint32_t>(b->size()));
    }
  }
};

inline std::vector<std::uint8_t> BuildBank(const std::string& text) {
  std::vector<std::uint8_t> image;
  std::string error;
  EXPECT_TRUE(animbank::Build(text, &image, &error)) << error;
  return image;
}

// Loads a description into the global bank (a copy of the image, since the
// load takes ownership and frees it).
inline bool LoadBank(const std::string& text, bool skipDribble = false) {
  std::vector<std::uint8_t> image = BuildBank(text);
  void* copy = std::malloc(image.size());
  std::memcpy(copy, image.data(), image.size());
  const bool ok = ANIM_loadAnimList(copy, image.size(), nullptr, skipDribble);
  LOCO_initTurnRecords();
  return ok;
}

struct Body {
  std::unique_ptr<MOVERT::Actor> actor;
  LocoActorState state;
  std::int32_t task = 5;
  std::int32_t slot = 1;
  float attribute[40];
  bool slowed = false;
  float stamina = 1;
  bool pad = false;
  bool stickOn = false;
  float stick = 0;
  float magnitude = 0;
  bool sprint = false;
  HeadingStabilityTracker tracker{};
  std::int32_t directionHold = 0;
  std::int32_t returnTick = 0;
  float returnHeading = 0;
  bool markingContact = false;
  const Player* challenger = nullptr;
  Body() {
    for (float& a : attribute) a = 0.5f;
  }
};

class Scene : public LocoPlayers {
 public:
  BallSandbox sandbox;
  Clips clips;
  Body bodies[2][11];
  std::int32_t restartSide = 0;
  std::int32_t playState = 9;
  std::uint32_t setPieceFlags = 0;
  bool wall = false;
  COORD3 wallPoint{0, 0, 0};

  Scene() {
    sandbox.Start();
    CURVE_init();
    ANIM_stopRuntime();
    ANIM_startRuntime();
    clips.AddTo(AnimGraph::Instance());
    LOCO_connect(this);
  }
  ~Scene() override {
    for (auto& side : bodies)
      for (Body& b : side) b.actor.reset();
    LOCO_connect(nullptr);
    ANIM_stopRuntime();
    AnimGraph::Destroy();
  }
  Player* P(int side, int index) { return sandbox.player(side, index); }
  Body& B(const Player* p) { return bodies[p->side & 1][p->index]; }
  // Gives the player an actor playing the move group at a speed, facing and
  // travelling along the heading.
  MOVERT::Actor* Place(Player* p, const COORD3& at, float heading, float speed, const char* group = "LOCO_MG") {
    Body& b = B(p);
    b.actor = std::make_unique<MOVERT::Actor>(AnimGraph::Instance(), 15);
    b.actor->SetPosition(at);
    const auto* g = static_cast<const MOVERT::MoveGroup*>(MOVERT::MatchBank()->FindSequence(group));
    if (g) {
      MOVERT::SeqInstPtr mg = MOVERT::MakeInstance<MOVERT::MoveGroupInstance>(g, 0.0f, speed, 0.0f);
      b.actor->PlaySequence(mg, heading, 0, nullptr, nullptr, 0, 0, 0);
    }
    b.state.cachedTravelDirection = heading;
    b.state.targetFacing = heading;
    Sync();
    return b.actor.get();
  }
  void Sync() {
    for (int s = 0; s < 2; ++s)
      for (int i = 0; i < 11; ++i) {
        Body& b = bodies[s][i];
        Player* p = P(s, i);
        p->task = b.task;
        if (!b.actor) continue;
        p->position = b.actor->RootPosition();
        p->facing = b.actor->GetFacing();
      }
  }
  // One tick: the clock, the ball, then every actor by one tick.
  void Tick() {
    sandbox.Tick();
    for (auto& side : bodies)
      for (Body& b : side)
        if (b.actor) b.actor->Step(1);
    Sync();
  }

  MOVERT::Actor* Actor(const Player* p) override { return B(p).actor.get(); }
  LocoActorState* ActorState(const Player* p) override { return &B(p).state; }
  std::int32_t Task(const Player* p) override { return B(p).task; }
  std::int32_t Side(const Player* p) override { return p->side; }
  std::int32_t FormationSlot(const Player* p) override { return B(p).slot; }
  float AttributeFraction(const Player* p, std::int32_t i) override { return B(p).attribute[i]; }
  float RawAttributeFraction(const Player* p, std::int32_t i) override { return B(p).attribute[i]; }
  bool Slowed(const Player* p) override { return B(p).slowed; }
  float Stamina(const Player* p) override { return B(p).stamina; }
  bool HasPad(const Player* p) override { return B(p).pad; }
  bool PadStickHeading(const Player* p, float* h) override {
    if (!B(p).pad || !B(p).stickOn) return false;
    *h = B(p).stick;
    return true;
  }
  float PadStickMagnitude(const Player* p) override { return B(p).stickOn ? B(p).magnitude : 0.0f; }
  bool PadSprint(const Player* p) override { return B(p).sprint; }
  HeadingStabilityTracker* InputTracker(const Player* p) override { return &B(p).tracker; }
  std::int32_t DirectionHoldTick(const Player* p) override { return B(p).directionHold; }
  std::int32_t* ReturnTick(const Player* p) override { return &B(p).returnTick; }
  float* ReturnHeading(const Player* p) override { return &B(p).returnHeading; }
  const Player* NearestOpponent(const Player* p, float* distance) override {
    const Player* best = nullptr;
    float bd = 0;
    for (int i = 0; i < 11; ++i) {
      const Player* o = sandbox.player(1 - p->side, i);
      if (!bodies[o->side][o->index].actor) continue;
      const float d = MATH_distanceXZ(o->position, p->position);
      if (!best || d < bd) {
        best = o;
        bd = d;
      }
    }
    if (distance) *distance = bd;
    return best;
  }
  const Player* Challenger(const Player* p) override { return B(p).challenger; }
  bool InMarkingContact(const Player* p) override { return B(p).markingContact; }
  bool ReactionSlowTurn(const Player*) override { return false; }
  float ReactionDecelerationLimit(const Player*) override { return kLocoMaxDeceleration; }
  std::int32_t RestartSide() override { return restartSide; }
  bool WallReference(COORD3* point) override {
    if (wall) *point = wallPoint;
    return wall;
  }
  std::uint32_t SetPieceFlags() override { return setPieceFlags; }
  std::int32_t PlayState() override { return playState; }
  bool IsUserControlled(const Player* p) override { return B(p).pad; }
};

}  // namespace locotest
