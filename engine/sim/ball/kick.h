#pragma once
// Kick requests: the per-player slot that holds a request until the kick
// animation reaches the ball, the 14 kick action classes built in place in
// it, and the launch data (KICK_REQUEST_DEF) they keep solved for the
// contact handler. The shooting and passing systems and the team AI that the
// actions consult are reached through KickServices.
#include <cstddef>
#include <cstdint>
#include <new>

#include "engine/platform/util/engmath.h"
#include "engine/sim/ball/shooting.h"

struct Player;

enum KickType : int {
  KICK_SHOT = 0,
  KICK_PASS,
  KICK_THROUGH_PASS,
  KICK_OPEN_PASS,
  KICK_CROSS,
  KICK_EARLY_CROSS,
  KICK_GROUND_CROSS,
  KICK_GROUND_EARLY_CROSS,
  KICK_LOB,
  KICK_LOB_THROUGH,
  KICK_CLEARANCE,
  KICK_COLLISION_TAG,
  KICK_PASS_TARGET_TIME,
  KICK_LOB_TARGET_TIME,
  KICK_TYPE_COUNT
};

// KICK_REQUEST_DEF::kind and ::launchMethod.
enum KickKind : int { KICKKIND_TAG = 0, KICKKIND_PASS, KICKKIND_LOFTED, KICKKIND_CROSS, KICKKIND_SHOT };
enum KickLaunch : int { KICKLAUNCH_GROUND = 0, KICKLAUNCH_AIMED, KICKLAUNCH_SHOT };

struct KickPassTail {
  COORD3 target;
  std::int32_t ticks;
  std::uint8_t rollDecision;
  const Player* receiver;
  float curl, backSpin;
};
struct KickLobTail {
  float zero;
  float spin2;
  COORD3 target;
  std::int32_t ticks;
  float curl, backSpin, apexHeight;
  const Player* receiver;
};
struct KickCrossTail {
  std::int32_t zero;
  std::uint8_t groundCross;
  std::int32_t ticks;
  float curl, backSpin;
  std::int32_t word;
  COORD3 target;
};
struct KickShotTail {
  float direction, power;
  float contact;
  COORD3 target;
};
struct KickTagTail {
  float direction;
  std::int32_t word1, word2;
  COORD3 a, b;
  float speedCap;
  float contact1, contact2;
};

struct KICK_REQUEST_DEF {
  std::int32_t kind;
  std::int32_t launchMethod;
  float speed;
  float heading;
  COORD3 target;
  std::int32_t animClass;
  union {
    KickPassTail pass;
    KickLobTail lob;
    KickCrossTail cross;
    KickShotTail shot;
    KickTagTail tag;
  };
};

// The caller's input. byte1..byte4 by class: passes (first byte, one-two,
// third byte), shots (chip, finesse, one-timer, keep), lofted kicks (lob
// byte, second byte), the collision tag (aimed-at-goal byte). The
// target-time types carry target, ticks and spins; the collision tag its
// distance.
struct KickInput {
  std::int32_t type;
  float direction;
  float power;
  std::int32_t extra;
  std::uint8_t byte1, byte2, byte3, byte4;
  COORD3 kickPoint;
  COORD3 target;
  float ticks;
  float curl, backSpin;
  float distance;
};

// The contact record of the kick animation's ball contact.
struct KickContact {
  std::uint8_t switchToTag;
  float contactValue;
  std::int32_t reachKind;
  std::uint8_t limitHeading;
  float spinSign;
};

// What the passing system answers for the kind it was set up for.
struct PassPlan {
  const Player* receiver = nullptr;
  COORD3 target{0, 0, 0};
  std::int32_t ticks = 0;
  float curl = 0, backSpin = 0, apexHeight = 0;
  std::uint8_t groundCross = 0;
  std::int32_t word = 0;
};

// The shooting and passing systems of the kicker's side, the team AI and
// the player queries the actions need. The owners implement it.
class KickServices {
 public:
  virtual ~KickServices() = default;
  // Shooting system.
  virtual void ShotRecordContactTick(const Player* p) = 0;
  virtual void ShotSetup(const Player* p, float direction, bool chip, bool finesse) = 0;
  virtual void ShotBegin(const Player* p, float direction, float power, float animSpeed, bool oneTimer, bool chip,
                         bool finesse, std::int32_t extra) = 0;
  virtual bool ShotInOneTimer(const Player* p) = 0;
  virtual void ShotPrepare(const Player* p, float direction, float power, bool oneTimer, bool chip,
                           std::int32_t extra) = 0;
  virtual bool ShotIsShooter(const Player* p) = 0;
  virtual COORD3 ShotVelocity(const Player* p) = 0;
  virtual float ShotHeading(const Player* p) = 0;
  virtual std::int32_t ShotAnimClass(const Player* p, float power, bool oneTimer) = 0;
  // The x at which the shot crosses the opponents' goal line.
  virtual float ShotGoalLineX(const Player* p) = 0;
  // At the kick animation's ball contact: the errors applied and the ball
  // launched.
  virtual void ShotStrike(const Player* p, const ShotContact& contact) = 0;
  // Passing system: set up for a kind (1 to 12) with direction and power,
  // steered later, and its plan for the kind; the refinement at the contact.
  virtual void PassSetup(const Player* p, std::int32_t passKind, float direction, float power) = 0;
  virtual void PassSteer(const Player* p, float direction, float power) = 0;
  virtual PassPlan PassPlanFor(const Player* p, std::int32_t passKind) = 0;
  virtual void PassRefine(const Player* p, std::int32_t passKind, PassPlan* plan) = 0;
  virtual std::int32_t PassKind(const Player* p) = 0;
  virtual void ClearEffectsPending(const Player* p) = 0;
  // Team AI.
  virtual void StartOneTwo(const Player* p) = 0;
  // While the side's one-two has not reached its last state, the heading of
  // the runner's run.
  virtual bool OneTwoRunHeading(const Player* p, float* heading) = 0;
  virtual void LimitLobReach(std::int32_t reachKind, COORD3* target, std::int32_t* ticks) = 0;
  virtual float ScorePassTarget(const Player* p, const Player* receiver, const COORD3& target, std::int32_t ticks,
                                float weight) = 0;
  virtual bool InTeamZone(const Player* p, const COORD3& point) = 0;
  // Players.
  virtual bool PassTargetLocked(const Player* p) = 0;
  // The user pad's mode, -1 without a pad.
  virtual std::int32_t PadMode(const Player* p) = 0;
  virtual float AnimationSpeed(const Player* p) = 0;
  virtual float Attribute(const Player* p, std::int32_t index) = 0;
  // The nearest team mate of the player to the point, he himself excluded.
  virtual const Player* NearestTeamMate(const Player* p, const COORD3& point) = 0;
  virtual bool HeadingIntoGoalMouth(std::int32_t end, const COORD3& from, float heading) = 0;
};

void KICK_connect(KickServices* services);
KickServices* KICK_services();

class KickRequestSlot;

// The fields every action has: whether the request may be executed now, how
// far the stick still steers it (2: direction and power, 1: power, 0:
// neither), the input's direction, power, extra word and class bytes, and
// where the kick is made.
struct KickActionFields {
  std::uint8_t armed = 0;
  std::int32_t aimMode = 0;
  float direction = 0;
  float power = 0;
  std::int32_t extra = 0;
  std::uint8_t flag1 = 0, flag2 = 0;
  COORD3 kickPoint{0, 0, 0};
};

class KickBallAction : public KickActionFields {
 public:
  virtual ~KickBallAction() = default;
  virtual void Init(KICK_REQUEST_DEF* request, KickRequestSlot* slot, const KickInput& input, const Player* player);
  virtual void Refresh(KICK_REQUEST_DEF* request, KickRequestSlot* slot) = 0;
  virtual void Adjust(KickRequestSlot* slot, const KickInput& input) = 0;
  virtual void Finalize(KICK_REQUEST_DEF* request, KickRequestSlot* slot, const KickContact& contact) = 0;
  virtual int GetKickClass() const = 0;
  virtual int GetKickCode() const = 0;
  virtual int GetKickCode2() const = 0;
};

// Room for the largest action class (checked where the classes are built).
constexpr std::size_t kKickActionStorage = 192;

class KickRequestSlot {
 public:
  ~KickRequestSlot() { Reset(); }
  void Reset();
  bool Request(int type, const KickInput& input, const Player* player);
  void Refresh();
  void Adjust(const KickInput& input);
  void Finalize(const KickContact& contact);

  float GetSpeed() const { return request.speed; }
  int GetLaunchMethod() const { return request.launchMethod; }
  const COORD3* GetTarget() const { return &request.target; }
  int IsArmed() const { return active && action ? action->armed : 0; }
  int GetKickClass() const { return active && action ? action->GetKickClass() : 0; }
  int GetKickCode() const { return active && action ? action->GetKickCode() : 0; }
  int GetKickCode2() const { return active && action ? action->GetKickCode2() : 0; }
  bool IsRecentLoftedRequest() const;

  std::uint8_t active = 0;
  std::int32_t kickType = 0;
  std::uint8_t kickStarted = 0;
  const Player* player = nullptr;
  std::int32_t requestTick = 0;
  std::int32_t refreshTick = 0;
  KICK_REQUEST_DEF request{};
  KickBallAction* action = nullptr;
  alignas(std::max_align_t) unsigned char storage[kKickActionStorage];
};

KickRequestSlot* KICKREQ_getSlot(const Player* player);
void KICKREQ_resetAll();
bool ShouldGroundPassRoll(const COORD3& target, int ticks, bool flag);
float KICK_getClearanceCurl(const Player* player, const COORD3& target);
