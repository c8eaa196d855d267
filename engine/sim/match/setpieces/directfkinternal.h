#pragma once
// What the set-piece taker's task shares with his partner's (the lay-off
// man's): the ball's spot, the bank look-ups and the kick events, and the
// timing the bank's set-piece animations do not yet carry.
#include <cstdint>

#include "engine/platform/util/engmath.h"

struct Player;
struct DirectFKInfo;
struct LoftRange;
namespace MOVERT {
class CannedSequence;
}

namespace dfk {

// A set-piece animation without its ball mark (tag 27): the foot meets the
// ball this many ticks into the kick, from a point a stride from it, and
// the follow-through lasts this long.
constexpr std::int32_t kContactTicks = 15;
constexpr float kPlacementDistance = 48.0f;
constexpr std::int32_t kFollowThroughTicks = 20;

// The ball mark of a set-piece animation (tag 27): the tick of the foot's
// contact, the ball's heading offset from the facing (turns) and its
// distance; the fallback above for a clip without the mark, or none.
struct Contact {
  std::int32_t tick;
  float angle, distance;
};
Contact ContactOf(const MOVERT::CannedSequence* s);

std::int32_t Now();
COORD3 BallSpot();
float AttackedGoalZ(const Player* p);
float HeadingFromBall(const COORD3& to);
// The point along the heading at the distance from the ball spot.
COORD3 FromBall(float heading, float d);
void SetSubState(Player* p, std::int32_t s);
const MOVERT::CannedSequence* FindCanned(const Player* p, const char* name);
void PlayCanned(Player* p, const MOVERT::CannedSequence* s, float facing, float blend, bool mirror, float rate = 1);
bool Plays(const Player* p, const MOVERT::CannedSequence* s);
// The set-piece kick animation's start (108).
void SendKickAnimation(Player* p, std::uint32_t flags, std::int32_t contact, std::uint32_t extra);
// The kick's record as every kick sends it: the kicker, his kick flags,
// the power value, his side and the ball's point.
void SendKick(std::int32_t id, Player* p, std::uint32_t flags, std::int32_t power = 50, std::uint32_t report = 0);
// A lofted ball from the kicker: to the target (a computer's choice) or
// along the aim by the power, its apex by the power within the range.
void LaunchLofted(Player* kicker, DirectFKInfo& in, const LoftRange& r, std::uint32_t flags);
// A shot struck from the pad's after-touch: the side spin from the three
// side-spin settings (swapped for a left-footed taker when asked), the
// velocity and error from the spin limits, the kicker's free-kick
// attribute as the accuracy. Launched from the kicker.
void LaunchPadShot(Player* kicker, DirectFKInfo& in, float freeKicks, const char* natural, const char* opposite,
                   const char* byDefault, bool swapForLeftFoot, const char* maxBack, const char* maxTop,
                   std::uint32_t flags);
// A struck shot of an attacking free kick goes to the match statistics,
// on target when the ball's forecast scores.
void RecordShot(const Player* shooter, const DirectFKInfo& in, std::uint32_t flags);

}  // namespace dfk
