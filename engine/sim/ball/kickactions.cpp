// The 14 kick action classes: how each turns the player's input and the
// shooting or passing system's answers into the launch data, how the stick
// still steers it, and the three codes that name its family of kick.
#include "engine/platform/settings/settings.h"
#include "engine/platform/util/rand.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/ballaim.h"
#include "engine/sim/ball/ballworld.h"
#include "engine/sim/ball/kickactions.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/players/simfloat.h"

namespace {
// Height, in y, of the goal-line point that a shot reports as its target. It marks the target
// only; the launch speed comes from ShotVelocity.
constexpr float kGoalMarkHeight = 48;
constexpr float kClearanceBackSpin = 0.02f;
constexpr float kOpenPassWeight = 0.041666668f;
// Distance per tick. OpenPassAction multiplies it by the pass time to get the shortest distance
// its target may lie from the kick point.
constexpr float kPushOutSpeed = 10;

// Dereferenced without a test, so the services must be set before an action's Init runs.
KickServices& S() { return *KICK_services(); }
BallPlayers& Players() { return *BALL_players(); }
const COORD3& BallAt() { return BALL_state().position; }
COORD3 PlayerAt(const Player* p) { return Players().ActorPosition(p); }

float ClampTo(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
// v in [a, b] mapped linearly onto [c, d], clamped.
float MapOntoClamped(float v, float a, float b, float c, float d) {
  // An empty input range would divide by zero below, so it becomes a step: c under the threshold,
  // d at or above it.
  if (b == a) return v < a ? c : d;
  float t = ClampTo((v - a) / (b - a), 0, 1);
  return c + t * (d - c);
}

// Headings are in turns: 0 points along +z and 0.25 along +x. The height of the start point is
// kept.
COORD3 Along(const COORD3& from, float heading, float distance) {
  float sn, cs;
  MATH_sinCosTurns(heading, &sn, &cs);
  return {from.x + distance * sn, from.y, from.z + distance * cs};
}

bool Started(const KickRequestSlot* slot) { return slot->kickStarted != 0; }

// Most actions end at the contact as they refresh, and let the passing
// system's kick effects go.
class RefreshingAction : public KickBallAction {
 public:
  // The effects are let go only after Refresh, because a clearance's Refresh still asks PassRefine
  // to work on its target, time and curl.
  void Finalize(KICK_REQUEST_DEF* r, KickRequestSlot* slot, const KickContact&) override {
    Refresh(r, slot);
    S().ClearEffectsPending(slot->player);
  }

 protected:
  // Before the kick starts: the kick point (when it follows) and, while the
  // stick still steers, the direction.
  bool SteerBeforeStart(const KickRequestSlot* slot, const KickInput& in, bool point) {
    // False tells the caller that the kick is under way and nothing was changed, so it can leave
    // its own fields alone too.
    if (Started(slot)) return false;
    if (point) kickPoint = in.kickPoint;
    // Only aim mode 2 follows the stick here; modes 0 and 1 keep the heading chosen in Init.
    if (aimMode > 1) direction = in.direction;
    return true;
  }
};

// --- Shot --------------------------------------------------------------------
class ShotAction final : public KickBallAction {
 public:
  // Copies the base fields of the action that was held before. Building on a storage ends the life
  // of what was there, so held must point to a copy outside the storage passed to
  // KICK_constructAction.
  explicit ShotAction(const KickActionFields* held) : held_(held != nullptr) {
    if (held) static_cast<KickActionFields&>(*this) = *held;
  }
  void Init(KICK_REQUEST_DEF* r, KickRequestSlot* slot, const KickInput& in, const Player* p) override {
    // The aim mode and heading are saved before the base Init runs, because that call overwrites
    // direction with the input's.
    int keptAim = aimMode;
    // A kept request with no shot held before it (the slot was empty or
    // held another kind) has no aim of its own to keep: it takes the
    // input's, not the heading 0 of an empty action.
    float keptDirection = held_ ? direction : in.direction;
    KickBallAction::Init(r, slot, in, p);
    chip_ = in.byte1;
    finesse_ = in.byte2;
    bool keep = in.byte4 != 0;
    bool inOneTimer = S().ShotInOneTimer(p);
    // A kept request stays a one-timer if the shooting system already has the player in one, even
    // when the input no longer says so.
    oneTimer_ = in.byte3 || (keep && inOneTimer);
    // A fresh request registers the contact tick and the setup first. Only a one-timer begins its
    // shot at once and is armed; an ordinary shot is left unarmed, and ShotBegin is not called for
    // it here.
    if (!keep) {
      aimMode = oneTimer_ ? 0 : 1;
      S().ShotRecordContactTick(p);
      S().ShotSetup(p, direction, chip_, finesse_);
      armed = 0;
      if (oneTimer_) {
        S().ShotBegin(p, direction, power, S().AnimationSpeed(p), true, chip_, finesse_, extra);
        armed = 1;
      }
    } else {
      aimMode = keptAim;
      // A shot already running as a one-timer must not be begun a second time, so it just takes
      // the input's direction from the base Init. Otherwise aim mode 0 restores the kept heading,
      // a higher mode takes the input's, and the shot begins now.
      if (!inOneTimer) {
        direction = aimMode > 0 ? in.direction : keptDirection;
        S().ShotBegin(p, direction, power, S().AnimationSpeed(p), oneTimer_, chip_, finesse_, extra);
      }
      armed = 1;
    }
    Build(r, p);
  }
  void Refresh(KICK_REQUEST_DEF* r, KickRequestSlot* slot) override {
    // The current heading and power go to the shooting system before Build asks it for the
    // velocity and heading.
    S().ShotPrepare(slot->player, direction, power, oneTimer_, chip_, extra);
    Build(r, slot->player);
  }
  void Adjust(KickRequestSlot* slot, const KickInput& in) override {
    if (Started(slot)) {
      // Only a one-timer's power still follows the stick once the kick
      // started; a struck shot keeps the power it was started with.
      if (oneTimer_) power = in.power;
      return;
    }
    flag2 = in.byte2;
    power = in.power;
    if (aimMode > 1) direction = in.direction;
  }
  // Unlike Refresh, this does not hand over heading and power again; Build just reads the shooting
  // system's answers as they stand at the contact.
  void Finalize(KICK_REQUEST_DEF* r, KickRequestSlot* slot, const KickContact&) override {
    S().ShotIsShooter(slot->player);
    Build(r, slot->player);
  }
  int GetKickClass() const override { return 4; }
  int GetKickCode() const override { return 0; }
  int GetKickCode2() const override { return 0; }

 private:
  void Build(KICK_REQUEST_DEF* r, const Player* p) {
    r->kind = KICKKIND_SHOT;
    r->launchMethod = KICKLAUNCH_SHOT;
    COORD3 v = S().ShotVelocity(p);
    // Speed is the full length of the velocity, height included: (3, 4, 12) gives sqrt(9 + 16 +
    // 144) = 13. The heading is asked for separately and not derived from this vector.
    r->speed = MATH_sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    r->heading = S().ShotHeading(p);
    r->animClass = S().ShotAnimClass(p, power, oneTimer_);
    int end = Players().EndIndex(Players().Side(p));
    float L2 = PITCH_constants().halfLength;
    r->shot.direction = direction;
    r->shot.power = power;
    r->shot.contact = 0;
    // The mark lies on the goal line the shooter attacks: end 0 plays towards +z, the other end
    // towards -z.
    r->shot.target = {S().ShotGoalLineX(p), kGoalMarkHeight, end == 0 ? L2 : -L2};
    r->target = r->shot.target;
  }
  bool held_;
  bool oneTimer_ = false, chip_ = false, finesse_ = false;
};

// --- Ground passes -------------------------------------------------------------
// The pass, the through pass and the open pass share the pass tail and the
// ground-pass ending.
class GroundPassBase : public RefreshingAction {
 public:
  int GetKickClass() const override { return 2; }

 protected:
  // Target and ticks are replaced by each new plan. With keepReceiver set, a plan that names
  // nobody leaves the earlier receiver in place instead of clearing it.
  void Plan(const Player* p, int passKind, bool keepReceiver) {
    PassPlan plan = S().PassPlanFor(p, passKind);
    if (plan.receiver || !keepReceiver) receiver_ = plan.receiver;
    target_ = plan.target;
    ticks_ = plan.ticks;
  }
  // Copies the fields into the pass tail and solves the launch. Curl and back spin travel in the
  // tail only; the ground solver is not given them, so they do not change the speed.
  void End(KICK_REQUEST_DEF* r, const COORD3& from) {
    r->kind = KICKKIND_PASS;
    r->pass.target = target_;
    r->pass.ticks = ticks_;
    r->pass.rollDecision = roll_;
    r->pass.receiver = receiver_;
    r->pass.curl = curl_;
    r->pass.backSpin = backSpin_;
    KICK_groundEnding(r, from, target_, ticks_, roll_);
  }
  // The roll decision again, then the ground-pass ending from the point.
  void RollAndEnd(KICK_REQUEST_DEF* r, const COORD3& from) {
    // The decision depends on target and ticks, so it has to be taken again after either changes
    // and before End uses it.
    roll_ = ShouldGroundPassRoll(target_, ticks_, flag1);
    End(r, from);
  }
  // Hands the current pass to the passing system but takes back only curl and back spin. A change
  // it makes to target or ticks is dropped, which is why callers can follow with End and keep the
  // roll decision.
  void Refine(const Player* p, int passKind) {
    PassPlan plan;
    plan.receiver = receiver_;
    plan.target = target_;
    plan.ticks = ticks_;
    plan.curl = curl_;
    plan.backSpin = backSpin_;
    S().PassRefine(p, passKind, &plan);
    curl_ = plan.curl;
    backSpin_ = plan.backSpin;
  }
  const Player* receiver_ = nullptr;
  COORD3 target_{0, 0, 0};
  int ticks_ = 0;
  bool roll_ = false;
  float curl_ = 0, backSpin_ = 0;
};

class PassAction final : public GroundPassBase {
 public:
  void Init(KICK_REQUEST_DEF* r, KickRequestSlot* slot, const KickInput& in, const Player* p) override {
    KickBallAction::Init(r, slot, in, p);
    third_ = in.byte3;
    // flag1 alone lets the stick steer (mode 2). flag2 starts a one-two and fixes the heading,
    // even with flag1 set. Power is the input's if flag1 is set and 0 for flag2 alone.
    if (flag2 || flag1) {
      armed = 1;
      power = flag1 ? in.power : 0;
      if (flag2) {
        aimMode = 1;
        S().StartOneTwo(p);
      } else {
        aimMode = 2;
      }
    } else {
      power = in.power;
      // With the third flag set the pass is armed at once and the aim mode is left as it was;
      // without it the pass waits unarmed with a fixed heading.
      armed = third_;
      if (!third_) aimMode = 1;
    }
    S().PassSetup(p, Kind(), direction, power);
    Plan(p, Kind(), false);
    RollAndEnd(r, kickPoint);
  }
  void Refresh(KICK_REQUEST_DEF* r, KickRequestSlot* slot) override {
    const Player* p = slot->player;
    S().PassSteer(p, direction, power);
    // A locked target keeps the last plan, but the roll decision and the launch are still worked
    // out again from the kick point.
    if (!S().PassTargetLocked(p)) Plan(p, Kind(), false);
    RollAndEnd(r, kickPoint);
  }
  void Adjust(KickRequestSlot* slot, const KickInput& in) override {
    if (!Started(slot)) {
      kickPoint = in.kickPoint;
      power = in.power;
      if (aimMode > 1) direction = in.direction;
    }
    // This runs after the start too: the passing system gets the stick's present heading even when
    // the action's own direction is fixed, together with the power frozen at the start.
    S().PassSteer(slot->player, in.direction, power);
  }
  void Finalize(KICK_REQUEST_DEF* r, KickRequestSlot* slot, const KickContact&) override {
    // The order matters: Refresh settles target and ticks, Refine derives the spin from them, and
    // the second End writes that spin into the tail. The effects are cleared last, once they have
    // been used.
    Refresh(r, slot);
    Refine(slot->player, Kind());
    End(r, kickPoint);
    S().ClearEffectsPending(slot->player);
  }
  int GetKickCode() const override { return 1; }
  int GetKickCode2() const override { return 1; }

 private:
  int Kind() const { return flag2 ? 9 : 1; }
  bool third_ = false;
};

class ThroughPassAction final : public GroundPassBase {
 public:
  void Init(KICK_REQUEST_DEF* r, KickRequestSlot* slot, const KickInput& in, const Player* p) override {
    KickBallAction::Init(r, slot, in, p);
    bool build = true;
    // Here flag1 wins the aim mode over flag2, the reverse of PassAction. Kind looks at flag2
    // alone, so with both set the pass is of kind 10 and the stick still steers it.
    if (flag1) {
      aimMode = 2;
      armed = 1;
    } else if (flag2) {
      aimMode = 1;
      armed = 1;
    } else if (in.byte3) {
      armed = 1;
      // In this case Init leaves the request unfilled; the plan and launch data are first written
      // by Refresh.
      build = false;
    } else {
      aimMode = 1;
      armed = 0;
    }
    S().PassSetup(p, Kind(), direction, power);
    if (build) Rebuild(r, p);
  }
  void Refresh(KICK_REQUEST_DEF* r, KickRequestSlot* slot) override {
    const Player* p = slot->player;
    S().PassSteer(p, direction, power);
    if (!S().PassTargetLocked(p)) Plan(p, Kind(), true);
    // The launch is solved from where the ball is now, so each refresh follows a moving ball,
    // whereas PassAction starts from its kick point.
    RollAndEnd(r, BallAt());
  }
  void Adjust(KickRequestSlot* slot, const KickInput& in) override {
    if (Started(slot)) return;
    const Player* p = slot->player;
    kickPoint = in.kickPoint;
    int mode = S().PadMode(p);
    // Power stays fixed when flag1 is set or the pad mode is 1; in the other modes it follows the
    // stick until the kick starts.
    if (!flag1 && (mode < 0 || mode != 1)) power = in.power;
    if (aimMode > 1) direction = in.direction;
    float run;
    // For kind 10 the runner's heading, when there is one, replaces the stick's. It must come
    // after the stick assignment and before PassSteer passes the heading on.
    if (S().PassKind(p) == 10 && S().OneTwoRunHeading(p, &run)) direction = run;
    S().PassSteer(p, direction, power);
  }
  void Finalize(KICK_REQUEST_DEF* r, KickRequestSlot* slot, const KickContact&) override {
    Refresh(r, slot);
    Refine(slot->player, Kind());
    End(r, BallAt());
    S().ClearEffectsPending(slot->player);
  }
  int GetKickCode() const override { return 2; }
  int GetKickCode2() const override { return 2; }

 private:
  int Kind() const { return flag2 ? 10 : 3; }
  void Rebuild(KICK_REQUEST_DEF* r, const Player* p) {
    Plan(p, Kind(), true);
    RollAndEnd(r, BallAt());
  }
};

class OpenPassAction final : public GroundPassBase {
 public:
  void Init(KICK_REQUEST_DEF* r, KickRequestSlot* slot, const KickInput& in, const Player* p) override {
    KickBallAction::Init(r, slot, in, p);
    if (in.byte2) {
      armed = 1;
    } else {
      armed = 0;
      aimMode = flag1 ? 2 : 1;
    }
    Search(p);
    // The search uses team mates only to score points. The chosen point is kept, but no one is
    // named as receiver.
    receiver_ = nullptr;
    curl_ = backSpin_ = 0;
    RollAndEnd(r, BallAt());
  }
  void Refresh(KICK_REQUEST_DEF* r, KickRequestSlot*) override {
    // Keeps the pass from being too slow for its time. With 30 ticks the target must be at least
    // 300 away; one 200 from the kick point is moved out to 300 along the current heading, its
    // height unchanged. The candidate search is not repeated.
    float least = kPushOutSpeed * float(ticks_);
    if (MATH_distanceXZ(kickPoint, target_) < least) {
      COORD3 t = Along(kickPoint, direction, least);
      target_ = {t.x, target_.y, t.z};
    }
    RollAndEnd(r, BallAt());
  }
  void Adjust(KickRequestSlot* slot, const KickInput& in) override {
    if (SteerBeforeStart(slot, in, true)) power = in.power;
  }
  void Finalize(KICK_REQUEST_DEF* r, KickRequestSlot* slot, const KickContact&) override {
    Refresh(r, slot);
    PassPlan plan;
    plan.target = target_;
    plan.ticks = ticks_;
    // Unlike Refine, target and ticks are taken back here as well, so End solves for the refined
    // pass. The roll decision made in Refresh stands.
    S().PassRefine(slot->player, 0, &plan);
    target_ = plan.target;
    ticks_ = plan.ticks;
    curl_ = plan.curl;
    backSpin_ = plan.backSpin;
    End(r, BallAt());
    S().ClearEffectsPending(slot->player);
  }
  int GetKickCode() const override { return 2; }
  int GetKickCode2() const override { return 2; }

 private:
  // The 55 candidates around the stick's aim, scored by the pass evaluation
  // for the team mate nearest to each; the best one is kept.
  void Search(const Player* p) {
    Settings& st = Settings::Instance();
    // The settings' distances are scaled by 16. With the defaults, power 0.5 and no offset, the
    // reach is 0.5 * 1600 + 128 = 928 and the time 30 + 0.5 * 60 = 60 ticks. The maximum is a span
    // added on top of the minimum, so full power reaches 1728.
    float D = float(st.GetIntOr("MAX_USER_PASS_DIST", 100)) * 16;
    float d = float(st.GetIntOr("MIN_USER_PASS_DIST", 8)) * 16;
    float T = float(st.GetIntOr("MAX_USER_PASS_TIME", 60));
    int t = st.GetIntOr("MIN_USER_PASS_TIME", 30);
    const COORD3 at = PlayerAt(p);
    bool found = false;
    float bestScore = 0;
    for (int i = 0; i < 5; ++i) {
      // Five power offsets from -0.04 to 0.04 are crossed with eleven heading offsets from -5 to 5
      // degrees, one degree apart (1/360 turn).
      float po = -0.04f + 0.02f * float(i);
      for (int j = 0; j < 11; ++j) {
        float dirOffset = -0.013888889f + 0.0027777778f * float(j);
        float reach = float(SIM_floatToInt((power + po) * D)) + d;
        COORD3 point = Along(at, MATH_wrapTurns(direction + dirOffset), reach);
        point.y = 0;
        int ticks = t + SIM_floatToInt((power + po) * T);
        // The middle candidate has no offset and is the stick's own aim. It is stored as a
        // fallback, so target and ticks are set even if no team mate is found for a single point.
        if (i == 2 && j == 5 && !found) {
          target_ = point;
          ticks_ = ticks;
        }
        const Player* mate = S().NearestTeamMate(p, point);
        if (!mate) continue;
        float score = S().ScorePassTarget(p, mate, point, ticks, kOpenPassWeight);
        // The first scored point is taken whatever its score, so negative scores work. After that
        // only a strictly better one replaces it, and on a tie the earlier candidate stays.
        if (!found || score > bestScore) {
          found = true;
          bestScore = score;
          target_ = point;
          ticks_ = ticks;
        }
      }
    }
  }
};

// --- Crosses, lobs and the clearance ------------------------------------------------
class CrossAction final : public RefreshingAction {
 public:
  // One class serves four request types; KICK_constructAction picks the pass kind and whether the
  // cross is a ground one.
  CrossAction(int passKind, bool ground) : passKind_(passKind), ground_(ground) {}
  void Init(KICK_REQUEST_DEF* r, KickRequestSlot* slot, const KickInput& in, const Player* p) override {
    KickBallAction::Init(r, slot, in, p);
    if (ground_) {
      aimMode = flag1 ? 2 : 0;
      // A ground cross is armed at once; the other crosses only when flag1 or flag2 is set.
      armed = 1;
    } else {
      aimMode = flag1 ? 2 : 1;
      armed = flag1 || flag2;
    }
    S().PassSetup(p, passKind_, direction, power);
    plan_ = S().PassPlanFor(p, passKind_);
    Build(r, p);
  }
  void Refresh(KICK_REQUEST_DEF* r, KickRequestSlot* slot) override {
    const Player* p = slot->player;
    S().PassSteer(p, direction, power);
    // A ground cross keeps its plan once the target is locked. The others are planned again at
    // each refresh, so later power changes still reach them.
    if (!ground_ || !S().PassTargetLocked(p)) plan_ = S().PassPlanFor(p, passKind_);
    Build(r, p);
  }
  void Adjust(KickRequestSlot* slot, const KickInput& in) override {
    if (Started(slot)) {
      // With flag1 set, a cross that is not a ground one goes on taking power after the start. A
      // ground cross keeps the power it got in Init throughout.
      if (!ground_ && flag1) power = in.power;
      return;
    }
    if (!ground_) power = in.power;
    SteerBeforeStart(slot, in, false);
  }
  int GetKickClass() const override { return 1; }
  int GetKickCode() const override { return 3; }
  int GetKickCode2() const override { return 3; }

 private:
  void Build(KICK_REQUEST_DEF* r, const Player* p) {
    r->kind = KICKKIND_CROSS;
    KickCrossTail& c = r->cross;
    c.zero = 0;
    c.groundCross = plan_.groundCross;
    c.ticks = plan_.ticks;
    c.curl = plan_.curl;
    c.backSpin = plan_.backSpin;
    c.word = plan_.word;
    c.target = plan_.target;
    const COORD3 at = PlayerAt(p);
    // The plan's answer, not the ground_ member, picks the solver: the passing system decides in
    // the end whether the ball stays on the ground.
    if (c.groundCross)
      KICK_groundEnding(r, at, c.target, c.ticks, true);
    else
      KICK_aimedEnding(r, at, c.target, c.ticks, c.curl, c.backSpin);
  }
  int passKind_;
  bool ground_;
  PassPlan plan_;
};

class LoftedBase : public RefreshingAction {
 public:
  int GetKickClass() const override { return 1; }

 protected:
  // Each subclass chooses the start point: the player for a lob, the kick point for a lobbed
  // through pass or a clearance, the ball for the target-time kick. The plan must be complete
  // before this call, because the solver uses its curl and back spin.
  void Fill(KICK_REQUEST_DEF* r, const COORD3& from) {
    r->kind = KICKKIND_LOFTED;
    KickLobTail& l = r->lob;
    l.zero = 0;
    l.target = plan_.target;
    l.ticks = plan_.ticks;
    l.curl = plan_.curl;
    l.backSpin = plan_.backSpin;
    l.apexHeight = plan_.apexHeight;
    l.receiver = plan_.receiver;
    KICK_aimedEnding(r, from, l.target, l.ticks, l.curl, l.backSpin);
  }
  PassPlan plan_;
};

class LobAction final : public LoftedBase {
 public:
  void Init(KICK_REQUEST_DEF* r, KickRequestSlot* slot, const KickInput& in, const Player* p) override {
    KickBallAction::Init(r, slot, in, p);
    aimMode = flag1 ? 2 : 1;
    armed = flag1 || in.byte2;
    S().PassSetup(p, 2, direction, power);
    plan_ = S().PassPlanFor(p, 2);
    Fill(r, PlayerAt(p));
  }
  void Refresh(KICK_REQUEST_DEF* r, KickRequestSlot* slot) override {
    const Player* p = slot->player;
    S().PassSteer(p, direction, power);
    // The lob is planned afresh at each refresh, with no test for a locked target.
    plan_ = S().PassPlanFor(p, 2);
    Fill(r, PlayerAt(p));
  }
  void Adjust(KickRequestSlot* slot, const KickInput& in) override {
    if (Started(slot)) {
      // With flag1 set, power can still change after the start, and the next Refresh plans with
      // it; the heading is fixed by then.
      if (flag1) power = in.power;
      return;
    }
    power = in.power;
    SteerBeforeStart(slot, in, false);
  }
  int GetKickCode() const override { return 3; }
  int GetKickCode2() const override { return 3; }
};

class LobThroughAction final : public LoftedBase {
 public:
  void Init(KICK_REQUEST_DEF* r, KickRequestSlot* slot, const KickInput& in, const Player* p) override {
    KickBallAction::Init(r, slot, in, p);
    aimMode = flag1 ? 2 : 1;
    armed = flag1 || flag2;
    S().PassSetup(p, 4, direction, power);
    Plan(p);
    Fill(r, kickPoint);
  }
  void Refresh(KICK_REQUEST_DEF* r, KickRequestSlot* slot) override {
    const Player* p = slot->player;
    if (!S().PassTargetLocked(p)) Plan(p);
    Fill(r, kickPoint);
  }
  void Adjust(KickRequestSlot* slot, const KickInput& in) override { SteerBeforeStart(slot, in, true); }
  int GetKickCode() const override { return 4; }
  int GetKickCode2() const override { return 4; }

 private:
  void Plan(const Player* p) {
    // The old receiver is saved first because the new plan overwrites the whole structure; it is
    // put back if the new plan names nobody.
    const Player* kept = plan_.receiver;
    plan_ = S().PassPlanFor(p, 4);
    if (!plan_.receiver) plan_.receiver = kept;
  }
};

class ClearanceAction final : public LoftedBase {
 public:
  void Init(KICK_REQUEST_DEF* r, KickRequestSlot* slot, const KickInput& in, const Player* p) override {
    KickBallAction::Init(r, slot, in, p);
    aimMode = flag1 ? 2 : 0;
    armed = 1;
    // The passing system is given power 0 whatever the input says, and Refresh does not ask for a
    // new plan.
    S().PassSetup(p, 11, direction, 0);
    plan_ = S().PassPlanFor(p, 11);
    Build(r, p);
  }
  // The kick effects refine target, ticks and the curl chosen at the
  // request; their second spin value goes to the lofted tail's own field,
  // the clearance's back spin stays its own.
  void Refresh(KICK_REQUEST_DEF* r, KickRequestSlot* slot) override {
    // Works on a copy, so that spin2_ can go in as the back spin without touching the clearance's
    // own. The results are stored, so each refresh, and the one at the contact, starts from the
    // values the last one left.
    PassPlan refined = plan_;
    refined.backSpin = spin2_;
    S().PassRefine(slot->player, 11, &refined);
    plan_.target = refined.target;
    plan_.ticks = refined.ticks;
    plan_.curl = refined.curl;
    spin2_ = refined.backSpin;
    End(r);
  }
  void Adjust(KickRequestSlot* slot, const KickInput& in) override {
    if (SteerBeforeStart(slot, in, true)) extra = in.extra;
  }
  int GetKickCode() const override { return 3; }
  int GetKickCode2() const override { return 3; }

 private:
  void Build(KICK_REQUEST_DEF* r, const Player* p) {
    // Curl depends on the planned target, so it follows PassPlanFor. Curl, back spin and receiver
    // from the plan are all replaced by the clearance's own.
    plan_.curl = KICK_getClearanceCurl(p, plan_.target);
    plan_.backSpin = kClearanceBackSpin;
    plan_.receiver = nullptr;
    End(r);
  }
  void End(KICK_REQUEST_DEF* r) {
    Fill(r, kickPoint);
    // Fill does not write this field, so it is set afterwards.
    r->lob.spin2 = spin2_;
  }
  float spin2_ = 0;
};

// --- Collision tag and the target-time kicks -------------------------------------------
class CollisionTagAction final : public KickBallAction {
 public:
  // All the launch data is worked out here once. Refresh, Adjust and Finalize do nothing, so
  // neither the stick nor later ball movement changes it.
  void Init(KICK_REQUEST_DEF* r, KickRequestSlot* slot, const KickInput& in, const Player* p) override {
    KickBallAction::Init(r, slot, in, p);
    aimMode = 0;
    armed = 1;
    BallPlayers& pl = Players();
    const BALL_STATE_DEF& b = BALL_state();
    COORD3 at = PlayerAt(p);
    int end = pl.EndIndex(pl.Side(p));
    // End 0 defends the negative z half: at z = -500 both sides of the comparison are false, which
    // makes it the own half.
    bool ownHalf = (at.z >= 0) == (end != 0);
    // True if the input forces it, or if the player is in a penalty area in his own half and the
    // heading leads into that end's goal mouth. It raises the elevation below and starts the speed
    // cap at 17.
    bool goal = in.byte1 || (ownHalf && PITCH_isInAnyPenaltyArea(&at) && S().HeadingIntoGoalMouth(end, at, direction));
    // The heading halfway between the kick direction and the reverse of the ball's travel. For
    // travel 0.7 and direction 0.1 the reverse is 0.2, the difference 1.1 wraps to 0.1, and the
    // result is 0.15. Without the inner wrap, halving 1.1 would give 0.65, on the opposite side.
    float ha = MATH_wrapTurns(MATH_wrapTurns(b.travelHeading + 0.5f - direction) * 0.5f + direction);
    r->kind = KICKKIND_TAG;
    r->launchMethod = 0;
    KickTagTail& t = r->tag;
    t.direction = direction;
    t.word1 = t.word2 = 0;
    t.a = Raised(ha, 0.055555556f);
    t.b = Raised(direction, goal ? 0.027777778f : 0);
    // Distance 480 or less gives 9 and 1680 or more gives 17; 1080 lies halfway and gives 13.
    float cap = goal ? 17 : MapOntoClamped(in.distance, 480, 1680, 9, 17);
    float off = MATH_absWrappedTurns(direction - pl.Facing(p));
    // Kicking away from the facing costs speed: up to 70 degrees the full 17 is allowed, and from
    // 135 degrees on only half of it. That half is 8.5, which the last clamp raises to 9, so the
    // cap stays within 9 to 17. The limit holds for the goal case too.
    float m = MapOntoClamped(off, 0.19444445f, 0.375f, 1, 0.5f);
    if (cap > 17 * m) cap = 17 * m;
    t.speedCap = ClampTo(cap, 9, 17);
    t.contact1 = 0.18f;
    t.contact2 = 0.35f;
    r->speed = t.speedCap;
    r->heading = direction;
    r->target = b.position;
  }
  void Refresh(KICK_REQUEST_DEF*, KickRequestSlot*) override {}
  void Adjust(KickRequestSlot*, const KickInput&) override {}
  void Finalize(KICK_REQUEST_DEF*, KickRequestSlot*, const KickContact&) override {}
  int GetKickClass() const override { return 0; }
  int GetKickCode() const override { return 0; }
  int GetKickCode2() const override { return 0; }

 private:
  // Returns a vector of length 1: the elevation sets the height part and shrinks the flat part by
  // its cosine. Elevation 0 gives a level vector.
  static COORD3 Raised(float heading, float elevation) {
    float sh, ch, se, ce;
    MATH_sinCosTurns(heading, &sh, &ch);
    MATH_sinCosTurns(elevation, &se, &ce);
    return {ce * sh, se, ce * ch};
  }
};

class PassTargetTimeAction final : public GroundPassBase {
 public:
  void Init(KICK_REQUEST_DEF* r, KickRequestSlot* slot, const KickInput& in, const Player* p) override {
    KickBallAction::Init(r, slot, in, p);
    aimMode = 0;
    armed = 1;
    // The caller supplies target and time, so the passing system is not asked for a setup or a
    // plan.
    target_ = in.target;
    ticks_ = SIM_floatToInt(in.ticks);
    receiver_ = nullptr;
    curl_ = backSpin_ = 0;
    Rebuild(r);
  }
  void Refresh(KICK_REQUEST_DEF* r, KickRequestSlot*) override { Rebuild(r); }
  void Adjust(KickRequestSlot*, const KickInput&) override {}
  void Finalize(KICK_REQUEST_DEF* r, KickRequestSlot* slot, const KickContact&) override {
    // Spin is refined before Rebuild so that the final tail carries it. No Refresh is needed
    // first, since target and ticks do not change after Init.
    Refine(slot->player, 0);
    Rebuild(r);
    S().ClearEffectsPending(slot->player);
  }
  int GetKickCode() const override { return 2; }
  int GetKickCode2() const override { return 2; }

 private:
  void Rebuild(KICK_REQUEST_DEF* r) {
    RollAndEnd(r, BallAt());
  }
};

class LobTargetTimeAction final : public LoftedBase {
 public:
  void Init(KICK_REQUEST_DEF* r, KickRequestSlot* slot, const KickInput& in, const Player* p) override {
    KickBallAction::Init(r, slot, in, p);
    aimMode = 0;
    armed = 1;
    plan_.target = in.target;
    plan_.ticks = SIM_floatToInt(in.ticks);
    plan_.curl = in.curl;
    plan_.backSpin = in.backSpin;
    Fill(r, BallAt());
  }
  void Refresh(KICK_REQUEST_DEF* r, KickRequestSlot* slot) override {
    // Until the start the launch follows the ball's position. After it the request is left as it
    // is, and that includes the Refresh made by the inherited Finalize.
    if (!Started(slot)) Fill(r, BallAt());
  }
  void Adjust(KickRequestSlot*, const KickInput&) override {}
  int GetKickCode() const override { return 4; }
  int GetKickCode2() const override { return 4; }
};

template <class T>
constexpr bool Fits() {
  return sizeof(T) <= kKickActionStorage && alignof(T) <= alignof(std::max_align_t);
}
// Placement new checks neither size nor alignment, so a class added to KICK_constructAction has to
// be added to this list as well.
static_assert(Fits<ShotAction>() && Fits<PassAction>() && Fits<ThroughPassAction>() && Fits<OpenPassAction>() &&
                  Fits<CrossAction>() && Fits<LobAction>() && Fits<LobThroughAction>() && Fits<ClearanceAction>() &&
                  Fits<CollisionTagAction>() && Fits<PassTargetTimeAction>() && Fits<LobTargetTimeAction>(),
              "a kick action outgrows the slot's storage");
}  // namespace

// Copies the input only; aim mode, armed and the request are left to the overrides. They call this
// first and then change what their kind needs, so a value they want to keep must be saved
// beforehand.
void KickBallAction::Init(KICK_REQUEST_DEF*, KickRequestSlot*, const KickInput& in, const Player*) {
  direction = in.direction;
  power = in.power;
  extra = in.extra;
  flag1 = in.byte1;
  flag2 = in.byte2;
  kickPoint = in.kickPoint;
}

// Builds one of eleven classes for the fourteen types inside the caller's storage, so the result
// must not be deleted. Init has to follow before the action is used. held matters for a shot only,
// and an unknown type returns null with the storage untouched.
KickBallAction* KICK_constructAction(int type, void* storage, const KickActionFields* held) {
  switch (type) {
    case KICK_SHOT:
      return new (storage) ShotAction(held);
    case KICK_PASS:
      return new (storage) PassAction();
    case KICK_THROUGH_PASS:
      return new (storage) ThroughPassAction();
    case KICK_OPEN_PASS:
      return new (storage) OpenPassAction();
    case KICK_CROSS:
      return new (storage) CrossAction(5, false);
    case KICK_EARLY_CROSS:
      return new (storage) CrossAction(7, false);
    case KICK_GROUND_CROSS:
      return new (storage) CrossAction(6, true);
    case KICK_GROUND_EARLY_CROSS:
      return new (storage) CrossAction(8, true);
    case KICK_LOB:
      return new (storage) LobAction();
    case KICK_LOB_THROUGH:
      return new (storage) LobThroughAction();
    case KICK_CLEARANCE:
      return new (storage) ClearanceAction();
    case KICK_COLLISION_TAG:
      return new (storage) CollisionTagAction();
    case KICK_PASS_TARGET_TIME:
      return new (storage) PassTargetTimeAction();
    case KICK_LOB_TARGET_TIME:
      return new (storage) LobTargetTimeAction();
    default:
      return nullptr;
  }
}

// Only the length of the solved velocity is kept, as the speed. The heading is the flat line from
// start to target.
void KICK_groundEnding(KICK_REQUEST_DEF* r, const COORD3& from, const COORD3& target, int ticks, bool roll) {
  COORD3 v;
  BALL_solvePrettyPass(from, target, ticks, 0, roll, &v);
  r->launchMethod = KICKLAUNCH_GROUND;
  r->speed = MATH_sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  r->heading = MATH_atan2Turns(target.x - from.x, target.z - from.z);
  r->target = target;
}

void KICK_aimedEnding(KICK_REQUEST_DEF* r, const COORD3& from, const COORD3& target, int ticks, float curl,
                      float backSpin) {
  COORD3 v;
  // Curl and back spin go into the solution and so affect the speed. The heading still points
  // straight at the target, even where the solved velocity starts off to one side to allow for the
  // curl.
  BALL_solveAim(from, target, curl, backSpin, ticks, &v);
  r->launchMethod = KICKLAUNCH_AIMED;
  r->speed = MATH_sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  r->heading = MATH_atan2Turns(target.x - from.x, target.z - from.z);
  r->target = target;
}

float KICK_getClearanceCurl(const Player* player, const COORD3& target) {
  Settings& st = Settings::Instance();
  const COORD3& at = BallAt();
  float lo = float(st.GetIntOr("MIN_USER_LOB_DIST", 10)) * 48, hi = float(st.GetIntOr("MAX_USER_LOB_DIST", 70)) * 48;
  // Curl strength grows with distance. With the defaults it is 0 up to 480 and 0.0125 from 3360
  // on; at 1920, halfway, it is 0.00625.
  float e = MapOntoClamped(MATH_distanceXZ(at, target), lo, hi, 0, 0.0125f);
  float m = MATH_wrapTurns(Players().Facing(player) - MATH_atan2Turns(target.x - at.x, target.z - at.z));
  float am = MATH_abs(m);
  float curl = 0;
  // Curl is given only if the target lies between 22 and 160 degrees off the facing; nearly
  // straight ahead or behind it stays 0. The sign opposes the offset: facing 0.25 with the target
  // at heading 0 gives m = 0.25 and so -e.
  if (0.06111111f < am && am < 0.44444445f) curl = m >= 0 ? -e : e;
  // In the team zone the player's attribute scales the curl: 50 leaves it as it is and 100 doubles
  // it.
  if (S().InTeamZone(player, target)) curl *= 2 * S().Attribute(player, 8) / 100;
  return curl;
}
