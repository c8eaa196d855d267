// Idles: the weighted idle table with its repeat penalty, the choice of an
// idle for the actor's allowed kinds, and the per-tick switching between
// the walking and the running move group.
#include <vector>

#include "engine/sim/ball/ball.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/players/onpitch/player.h"

#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/anim/movegroup.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/ssrand.h"

using MOVERT::SeqInstPtr;

namespace {


// Entries with this bit are left out unless the player's flags ask for it.
constexpr std::uint32_t kSetPieceKinds = 0x200;
// Covers the four bits 0x800, 0x1000, 0x2000 and 0x4000 that PickIdleForCategory sets one at a
// time.
constexpr std::uint32_t kSpecialKinds = 0x7800;
constexpr std::uint32_t kNeverMirrored = 0x100;
constexpr float kWalkRange = 2.5f;

const char* const kPickTag = "?PickRandomIdle@ORBAActor@@AAE?AV?$SeqInstPtrRetImpl@VSequenceInstance@MOVERT@@@MOVERT@@PBVSequence@3@_N@Z";
const char* const kUpdateTag = "?UpdateIdles@ORBAActor@@AAEXXZ";

// Gives 0 for a missing sequence and for a length below one tick, so callers have to test the
// result before using it as a divisor.
std::int32_t DurationTicks(const MOVERT::CannedSequence* s) {
  const float d = s ? s->GetDuration() : 0.0f;
  return d > 0 ? std::int32_t(d) : 0;
}

}  // namespace

// Makes a weighted choice among the entries allowed by idleFlags and falls back to the bank's
// default idle. The random draws are shared between peers, so their number and order must not
// change.
SeqInstPtr ORBAActor::PickRandomIdle(const MOVERT::Sequence* current, bool randomStart) {
  std::vector<IdleEntry>& g_idles = IDLES_entries();
  // The draw gives 0 to 19, so the playing rate lies between 0.85 and 1.04; a draw of 3 gives
  // 0.88.
  const float rate = float(std::int32_t(SSRand::Next(kPickTag, 0) % 20u) - 15) / 100.0f + 1.0f;
  bool mirror = (SSRand::Next(kPickTag, 0) & 1) != 0;
  std::uint32_t excluded = (std::uint32_t(idleFlags) & kSetPieceKinds) ? 0 : kSetPieceKinds;
  if (!(std::uint32_t(idleFlags) & kSpecialKinds)) excluded |= kSpecialKinds;
  const std::uint32_t flags = std::uint32_t(idleFlags);
  auto eligible = [&](const IdleEntry& e) { return ((flags & 1) || e.anySide == 0) && (e.kinds & excluded) == 0; };
  std::int32_t f = -1;
  std::int32_t sum = 0;
  for (std::size_t i = 0; i < g_idles.size(); ++i) {
    const IdleEntry& e = g_idles[i];
    // Remembers where the idle now playing sits in the table, so that its weight can be restored
    // once the new choice is made.
    if (e.sequence == current) f = std::int32_t(i);
    if (eligible(e) && (e.kinds & flags)) sum += e.weight;
  }
  std::int32_t pick = sum >= 1 ? std::int32_t(SSRand::Next(kPickTag, 0) % std::uint32_t(sum)) : 0;
  for (IdleEntry& e : g_idles) {
    if (!eligible(e) || !(e.kinds & flags)) continue;
    // Each eligible weight is taken off until the number turns negative. With weights 4 and 8 a
    // draw of 5 leaves 1 and then -7, so the second entry is chosen. An entry whose weight has
    // sunk to 0 cannot be hit.
    pick -= e.weight;
    if (pick >= 0) continue;
    float start = 0;
    if (randomStart) {
      // The draw is made even for a sequence of no length, so that every
      // peer keeps the same sequence of draws.
      const std::uint32_t r = SSRand::Next(kPickTag, 0);
      const std::int32_t d = DurationTicks(e.sequence);
      start = d > 0 ? float(r % std::uint32_t(d)) : 0.0f;
    }
    if (e.kinds & kNeverMirrored) mirror = false;
    // The playing idle has competed with its reduced weight and now gets its full one back. This
    // must come before the next step: if the same idle was chosen again, its penalty starts from
    // the base weight.
    if (f >= 0) g_idles[std::size_t(f)].weight = g_idles[std::size_t(f)].baseWeight;
    // Whole-number arithmetic rounds down: 8 becomes 6, and 1 becomes 0.
    e.weight = e.weight * 3 / 4;
    IDLES_notePlayed();
    return MOVERT::MakeInstance<MOVERT::CannedSequenceInstance>(e.sequence, rate, start, mirror);
  }
  if (f >= 0) g_idles[std::size_t(f)].weight = g_idles[std::size_t(f)].baseWeight;
  // Reached when no entry is allowed or all allowed weights are 0. Without a canned default in the
  // bank the result is empty, and callers must check for that.
  const MOVERT::Sequence* fallback = bank ? bank->FindSequence("DEFAULT_IDLE") : nullptr;
  if (!fallback || fallback->GetKind() != MOVERT::kKindCanned) return {};
  const auto* canned = static_cast<const MOVERT::CannedSequence*>(fallback);
  float start = 0;
  if (randomStart) {
    const std::uint32_t r = SSRand::Next(kPickTag, 0);
    const std::int32_t d = DurationTicks(canned);
    start = d > 0 ? float(r % std::uint32_t(d)) : 0.0f;
  }
  return MOVERT::MakeInstance<MOVERT::CannedSequenceInstance>(canned, rate, start, mirror);
}

// Lends the picker a single special kind through idleFlags and puts the old flags back afterwards.
// The index wraps, so 5 means the same as 1.
SeqInstPtr ORBAActor::PickIdleForCategory(int i) {
  static const std::int32_t kFlags[4] = {0x800, 0x1000, 0x2000, 0x4000};
  groupSwitchCount = standingTicks = 0;
  const std::int32_t saved = idleFlags;
  idleFlags = kFlags[i & 3];
  SeqInstPtr out = PickRandomIdle(GetCurrentSequence(), false);
  idleFlags = saved;
  return out;
}

// Registers itself again as the next handler, so one idle follows another until something else
// takes the actor over.
MOVERT::SeqInstPtrRet ORBAActor::OnIdleEnd(MOVERT::Actor* actor, const SeqInstPtr& current, float*, float* blendTime,
                                           int*, void** nextHandler, void*) {
  auto* self = static_cast<ORBAActor*>(actor);
  *blendTime = 20;
  *nextHandler = reinterpret_cast<void*>(&ORBAActor::OnIdleEnd);
  return self->PickRandomIdle(current ? current->GetSequence() : nullptr, false);
}

void ORBAActor::UpdateIdles() {
  // While he moves and means to go on moving faster than a walk, neither the group switch nor the
  // idles are considered.
  if (speed > kWalkRange && targetSpeed > kWalkRange) return;
  if (const MOVERT::MoveGroup* group = CurrentMoveGroup()) {
    const float relative = GetMoveDirectionRelative();
    if (group == walkGroup) {
      const bool wantsRun = targetSpeed > kWalkRange || (walkGroup && walkGroup->GetMaxSpeed(relative) < targetSpeed);
      groupSwitchCount = wantsRun ? groupSwitchCount + 1 : 0;
      // The wish to run must hold for 11 ticks in a row, while the way back to walking takes 31.
      // One tick without the wish resets the count, which keeps the groups from flickering near
      // the limit.
      if (groupSwitchCount > 10 && runGroup) {
        StartMoveGroup(runGroup, 8);
        groupSwitchCount = standingTicks = 0;
      }
    } else if (idlesAllowed && group == runGroup) {
      const bool wantsWalk = targetSpeed < kWalkRange || (walkGroup && walkGroup->GetMaxSpeed(relative) > targetSpeed);
      groupSwitchCount = wantsWalk ? groupSwitchCount + 1 : 0;
      if (groupSwitchCount > 30 && walkGroup) {
        StartMoveGroup(walkGroup, 8);
        groupSwitchCount = standingTicks = 0;
      }
    }
  }
  const MOVERT::Sequence* seq = GetCurrentSequence();
  const bool inIdle = seq && seq->category == kIdleCategory;
  if (targetSpeed <= 0) {
    ++standingTicks;
  } else {
    standingTicks = 0;
    // A wish to move breaks off a playing idle at once by blending into the walking group.
    if (inIdle && walkGroup) {
      StartMoveGroup(walkGroup, 12);
      groupSwitchCount = standingTicks = 0;
    }
  }
  // An idle starts only out of the walking group, after standing for longer than the current
  // delay.
  if (!idlesAllowed || standingTicks <= idleDelay || inIdle || !walkGroup || CurrentMoveGroup() != walkGroup) return;
  SeqInstPtr idle;
  // The first idle after this flag was set begins at a random point and without a blend; later
  // ones begin at the start and blend in over 20 ticks.
  if (idleRandomStart) {
    idle = PickRandomIdle(seq, true);
    if (idle) PlaySequence(idle, facing, 0, &ORBAActor::OnIdleEnd, nullptr, 0, 0, 0);
    idleRandomStart = 0;
  } else {
    idle = PickRandomIdle(seq, false);
    if (idle) PlaySequence(idle, facing, 20, &ORBAActor::OnIdleEnd, nullptr, 0, 0, 0);
  }
  // The next delay is 60 to 559 ticks.
  idleDelay = std::int32_t(SSRand::Next(kUpdateTag, 0) % 500u) + 60;
  if (current_ && current_->GetSequence() && current_->GetSequence()->GetKind() == MOVERT::kKindCanned) {
    const std::int32_t d = DurationTicks(static_cast<const MOVERT::CannedSequence*>(current_->GetSequence()));
    // A canned idle shorter than the delay shortens it: with 400 drawn and a clip of 200 ticks,
    // the delay becomes 200.
    if (d < idleDelay) idleDelay = d;
  }
  standingTicks = 0;
}

// The idle kinds the player may play in the current game state.
void Player::SetIdleFlags() {
  if (!actor) return;
  const GameFlow& g = GAME_flow();
  const std::int32_t state = g.gameState;
  std::int32_t& f = actor->idleFlags;
  // The flags are built anew on each call, except for a goalkeeper waiting for a penalty, whose
  // flags stay as they are.
  if (!((state == GS_PENALTY || state == GS_SHOOTOUT) && task == PT_PENALTY_KEEPER_WAIT)) f = 0;
  const std::int32_t reason = g.practiceMode;
  const COORD3 at = actor->RootPosition();
  const COORD3 spot = BALL_state().restartSpot;
  switch (state) {
    case GS_KICKOFF:
      if (reason <= 10) {
        f |= task == PT_KICKOFF_TAKER ? 0x40 : (task == PT_KICKOFF_PARTNER ? 0x80 : 0x20);
        if (team) {
          const std::int32_t own = TEAM_getData(team->index).stats[TS_GOALS];
          const std::int32_t other = TEAM_getData(1 - team->index).stats[TS_GOALS];
          // A team two or more goals behind also gets the 0x200 kinds, which the picker otherwise
          // leaves out.
          if (other - own >= 2) f |= 0x200;
        }
      } else {
        f |= 0x220;
      }
      break;
    case GS_THROWIN: {
      GroundOffset o{};
      AIMATH_groundOffsetApprox(&at, &spot, &o);
      if (task == PT_POSITION && o.distance <= 1200) {
        // Assigned outright and not added, unlike the other branches.
        f = reason <= 10 ? 5 : 0x205;
      } else {
        f |= 3;
        if (o.distance <= 720) f |= 4;
        else {
          f |= 0x10;
          if (stamina < 0.25f) f |= 8;
        }
      }
      break;
    }
    case GS_CORNER:
    case GS_FREEKICK:
      f |= 6;
      break;
    case GS_GOALKICK:
    case GS_IN_PLAY:
      f |= 3;
      // 518400 is 720 squared. Men nearer to the restart spot than that get bit 4; the others get
      // 0x10, and also 8 when their stamina is below a quarter.
      if (COORD3_distanceSqXZ(&at, &spot) < 518400.0f) {
        f |= 4;
      } else {
        f |= 0x10;
        if (stamina < 0.25f) f |= 8;
      }
      break;
    case GS_PENALTY:
    case GS_SHOOTOUT:
      if (task == PT_PENALTY_TAKER || task == PT_SHOOTOUT_TAKER) f |= 0x400;
      else if (task != PT_PENALTY_KEEPER_WAIT) f |= 0x204;
      break;
    default:
      break;
  }
}
