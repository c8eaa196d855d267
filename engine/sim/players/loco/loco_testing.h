/*
 * Stands in for the match behind the locomotion queries: a Scene connects itself as the
 * LocoPlayers binding and answers from records and scene fields that a test writes directly.
 * LoadBank supplies the animations, Place gives a player an actor from them, and Tick moves the
 * ball and the actors. Sync then copies the actors' roots and facings to the sandbox players,
 * which is where distance queries read them. The runtime, the animation graph and the binding are
 * global, so two scenes must not be alive together, and a bank has to be loaded before Place can
 * find its move group.
 */
#pragma once
// The locomotion and dribble tests' (and benchmark's) scene: the ball sandbox's pitch, ball and
// 22 stand-in players, each with a runtime actor and its steering state, a
// scripted pad per player, and a fixture animation bank built by the bank
// tool from the description below (walk, run and turn clips made by the
// track encoder).
#include <cmath>
#include <cstdio>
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
#include "engine/sim/players/loco/loco_fixture.h"
#include "engine/sim/players/loco/loco.h"
#include "engine/sim/players/loco/locoplayers.h"
#include "engine/sim/players/simfloat.h"
#include "tools/animbank-build/animbank.h"
#include "tools/track-encode/trackenc.h"

namespace locotest {


// An empty image (which the load refuses) when the description is wrong.
inline std::vector<std::uint8_t> BuildBank(const std::string& text) {
  std::vector<std::uint8_t> image;
  std::string error;
  if (!animbank::Build(text, &image, &error)) {
    std::fprintf(stderr, "fixture bank: %s\n", error.c_str());
    // Drops whatever the builder had written before it failed, so callers can test for failure by
    // emptiness.
    image.clear();
  }
  return image;
}

// Loads a description into the global bank (a copy of the image, since the
// load takes ownership and frees it).
inline bool LoadBank(const std::string& text, bool skipDribble = false) {
  std::vector<std::uint8_t> image = BuildBank(text);
  // The extra byte keeps the request above zero for an empty image, where malloc may return null;
  // the refused load then still gets a real block.
  void* copy = std::malloc(image.size() + 1);
  if (!image.empty()) std::memcpy(copy, image.data(), image.size());
  const bool ok = ANIM_loadAnimList(copy, image.size(), nullptr, skipDribble);
  // Runs even after a refused load; the result returned is the load's alone.
  LOCO_initTurnRecords();
  return ok;
}

// One player's scripted answers. The defaults describe an outfield slot with no actor, no pad and
// a centred stick, so a test sets just the fields it is about.
struct Body {
  std::unique_ptr<MOVERT::Actor> actor;
  LocoActorState state;
  std::int32_t task = 5;
  std::int32_t slot = 1;
  // Serves both the conditioned and the raw attribute query, so condition has no effect in this
  // scene. The index is not checked and must be 0 to 39.
  float attribute[40];
  bool slowed = false;
  float stamina = 1;
  bool pad = false;
  // Gates the stick: while false the heading query fails and the magnitude reads 0, whatever stick
  // and magnitude hold.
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
    // Stopping first gives the scene a fresh runtime even if an earlier user left one running.
    ANIM_stopRuntime();
    ANIM_startRuntime();
    clips.AddTo(AnimGraph::Instance());
    LOCO_connect(this);
  }
  ~Scene() override {
    // The actors were built on the graph, and members are destroyed after this body ends, so
    // without the explicit reset they would outlive the runtime and the graph.
    for (auto& side : bodies)
      for (Body& b : side) b.actor.reset();
    LOCO_connect(nullptr);
    ANIM_stopRuntime();
    AnimGraph::Destroy();
  }
  Player* P(int side, int index) { return sandbox.player(side, index); }
  // The mask keeps the row within the two sides; the index is used as it is and must be 0 to 10.
  Body& B(const Player* p) { return bodies[p->side & 1][p->index]; }
  // Gives the player an actor playing the move group at a speed, facing and
  // travelling along the heading.
  MOVERT::Actor* Place(Player* p, const COORD3& at, float heading, float speed, const char* group = "LOCO_MG") {
    // Replaces the player's earlier actor, so pointers from a previous Place die here. The group
    // name must be that of a move group, since the cast below is unchecked. An unknown name still
    // gives a positioned actor, with no sequence started.
    Body& b = B(p);
    b.actor = std::make_unique<MOVERT::Actor>(AnimGraph::Instance(), 15);
    b.actor->SetPosition(at);
    const auto* g = static_cast<const MOVERT::MoveGroup*>(MOVERT::MatchBank()->FindSequence(group));
    if (g) {
      // The first zero is the travel direction relative to the facing, the last the starting
      // phase: the player runs straight ahead along the heading.
      MOVERT::SeqInstPtr mg = MOVERT::MakeInstance<MOVERT::MoveGroupInstance>(g, 0.0f, speed, 0.0f);
      b.actor->PlaySequence(mg, heading, 0, nullptr, nullptr, 0, 0, 0);
    }
    // Seeds the steering with the same heading, so that its first tick sees no turn to make.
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
        // Copied before the actor test, so a player without an actor still gets his task while his
        // position and facing stay as they were.
        p->task = b.task;
        if (!b.actor) continue;
        p->position = b.actor->RootPosition();
        p->facing = b.actor->GetFacing();
      }
  }
  // One tick: the clock, the ball, then every actor by one tick.
  void Tick() {
    // The ball moves against the player positions of the previous Sync; the actors' new roots
    // reach the players after all have stepped.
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
  // Opponents without an actor are passed over, and on equal distances the lower index wins. With
  // none found the distance is 0, so callers must test the pointer and not the distance.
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
