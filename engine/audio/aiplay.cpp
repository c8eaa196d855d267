// Run-of-play commentary: possession changes and their follow-up, the
// claim of a new possessor, name calls, the possession tracker's lines and
// the reactions to match events in open play.
#include "engine/audio/aiplay.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/audio/aiaudio.h"
#include "engine/audio/audio.h"
#include "engine/audio/aidesc.h"
#include "engine/audio/aiscore.h"
#include "engine/audio/aisit.h"
#include "engine/audio/audio_parts.h"
#include "engine/audio/audioevt.h"
#include "engine/audio/excite.h"
#include "engine/main/commentary.h"
#include "engine/platform/util/engmath.h"
#include "engine/platform/util/rand.h"

namespace {

std::int32_t AiPlayNow() { return AUDIO_matchView().tick; }
// The draw is 0 to 99, so c = 15 passes on 0 to 14, c = 0 can't pass and c = 100 or more can't
// fail. Each call uses up one draw, so where it stands in a condition matters: behind a failed &&
// test no draw is made.
bool AiPlayChance(std::uint32_t c) { return AUDIO_random() % 100u < c; }
// A stamp of 0 stands for "has not happened yet" and passes at once, whatever the interval. With
// ticks = 250 and a stamp of 1000, the first tick that passes is 1250.
bool AiPlaySince(std::int32_t stamp, std::int32_t ticks) { return stamp == 0 || AiPlayNow() - stamp >= ticks; }
// A missing player is nobody's mate, so the negated test is true for null as well as for an
// opponent. Callers that negate it have to rule out null first, as AiAUDIO_throughBall does.
bool AiPlayMates(const AudioPlayerView* a, const AudioPlayerView* b) { return a && b && a->side == b->side; }
bool AiPlayInMiddleThird(const AudioPlayerView* p) {
  return p && !AiAUDIO_inAttackingThird(p) && !AiAUDIO_inDefensiveThird(p);
}
// The side state TEAM_queryPlayer picks from: the opposing side's outfield
// player nearest the ball (the reference player of the change handler).
const AudioPlayerView* AiPlayReference(int side, bool outfieldOnly) {
  const AudioMatchView& v = AUDIO_matchView();
  const AudioPlayerView* best = nullptr;
  float bestD = 1e9f;
  for (const AudioPlayerView& q : v.players[side & 1]) {
    // Key 0 marks an empty place in the side's array, and formation slot 0 is the keeper. If
    // nobody is left after this filter the result stays null, which callers have to test for.
    if (q.key == 0 || (outfieldOnly && q.formationSlot == 0)) continue;
    const float d = std::hypot(q.x - v.ballX, q.z - v.ballZ);
    if (d < bestD) bestD = d, best = &q;
  }
  return best;
}
// Unlike AiPlayReference this measures from p and not from the ball, so the two can pick different
// men. Pass outfieldOnly = false where the keeper counts as pressure on p, as the tracker does for
// its close-opponent test.
const AudioPlayerView* AiPlayNearestOpponent(const AudioPlayerView* p, bool outfieldOnly) {
  if (!p) return nullptr;
  const AudioPlayerView* best = nullptr;
  float bestD = 1e9f;
  for (const AudioPlayerView& q : AUDIO_matchView().players[(p->side ^ 1) & 1]) {
    if (q.key == 0 || (outfieldOnly && q.formationSlot == 0)) continue;
    const float d = AiAUDIO_distanceXZ(&q, p);
    if (d < bestD) bestD = d, best = &q;
  }
  return best;
}
// A missing player gets a distance of 1e9, so a "within so far" test on him fails without a null
// check of its own.
float AiPlayBallDistance(const AudioPlayerView* p) {
  const AudioMatchView& v = AUDIO_matchView();
  return p ? std::hypot(p->x - v.ballX, p->z - v.ballZ) : 1e9f;
}
// The change position relative to p: {approximate distance, dx, dz}.
void AiPlayFromChange(const AudioPlayerView* p, float out[3]) {
  const AiSituationMemory& m = g_aiSit;
  out[1] = p ? p->x - m.changeX : 0.0f;
  out[2] = p ? p->z - m.changeZ : 0.0f;
  out[0] = AiAUDIO_approxLength(out[1], out[2]);
}
// Forwards depends on the goal P attacks. With that goal at z = -5000, dz = -300 is forwards and
// dz = 300 is not; dz = 0 is forwards for neither end.
bool AiPlayForwards(const AudioPlayerView* P, float dz) {
  return P && (AUDIO_matchView().attackedGoalZ[P->side & 1] >= 0.0f ? dz > 0.0f : dz < 0.0f);
}
bool AiPlayInAttackedBox(const AudioPlayerView* p) {
  return p && AiAUDIO_inPenaltyArea(p->x, p->z) && AiAUDIO_inAttackingThird(p);
}
// Stamping lastRunPostTick here is what spaces out the run-of-play lines, because the pass and
// turnover handlers compare against it before adding more. A false result travels back through the
// claim, and the caller then tries a plain name call instead.
bool AiPlayPostCategory1() {
  if (AiAUDIO_categoryCount(1) > 0 && AiAUDIO_postCandidates()) {
    g_aiSit.lastRunPostTick = AiPlayNow();
    return true;
  }
  return false;
}
// Run-of-play candidates go in category 1, the one AiPlayPostCategory1 counts. The words sit in
// the caller's temporary list, which lives until the calling statement ends, so the pointer handed
// on is good for the length of this call.
void AiPlayAdd(std::uint16_t key, std::int32_t event, std::initializer_list<std::int32_t> words) {
  AiAUDIO_addCandidate(1, key, event, int(words.size()), words.begin());
}
// The minute-mark and weather lines of the tracker (below).
void AiPlayMinuteMarks();
void AiPlayWeather();

}  // namespace

// ---- possession changes ---------------------------------------------------------------

void AiAUDIO_forecastFromChange(float out[3]) {
  const AudioMatchView& v = AUDIO_matchView();
  const AiSituationMemory& m = g_aiSit;
  // Clearing comes before the early return, so a caller can read all three values without asking
  // whether there was a forecast. Zeros make the follow-up see no direction, since its zone needs
  // a length above 320.
  out[0] = out[1] = out[2] = 0.0f;
  if (v.play.possessor != 0 || m.possessor == 0 || v.playState != 9 || !v.play.bounce) return;
  out[1] = v.play.bounceX - m.changeX;
  out[2] = v.play.bounceZ - m.changeZ;
  out[0] = AiAUDIO_approxLength(out[1], out[2]);
}

// The sender's width is taken from the recorded change position, because he may have moved since
// the ball left him, while his third is taken from where he stands now. He must also still be the
// last to touch the ball, so a deflection by another player rules a cross out.
bool AiAUDIO_isCrossToBox(std::int32_t player, std::int32_t target) {
  const AudioMatchView& v = AUDIO_matchView();
  const AudioPlayerView* p = AiAUDIO_player(player);
  const AudioPlayerView* t = AiAUDIO_player(target);
  return p && t && v.play.lastToucher == player && AiAUDIO_inAttackingThird(p) &&
         std::fabs(g_aiSit.changeX) > v.play.acrossWb && AiAUDIO_inPenaltyArea(t->x, t->z) &&
         AiAUDIO_inAttackingThird(t) && std::fabs(t->x) < v.play.acrossWt + 288.0f;
}

bool AiAUDIO_isShootOutDecider(int side) {
  const AudioMatchView& v = AUDIO_matchView();
  // The side range is tested before the arrays are indexed, so a neutral side simply gives false.
  // It is true only for a side exactly one goal behind: at 3 to 4 side 0 qualifies, while at 3 to
  // 3 or 2 to 4 neither does.
  return v.matchPhase == 4 && (side == 0 || side == 1) && v.play.shootGoals[side ^ 1] == v.play.shootGoals[side] + 1;
}

// The reference player H is the keeper for a keeper, else the opposing
// outfield player nearest the ball; D is how much nearer the centre line
// the possessor stands than the opposing side's line (|its offside line's
// z| - |his z|): negative once he is beyond it.
void AiAUDIO_onPossessionChange(std::int32_t player, std::uint32_t kind) {
  const AudioMatchView& v = AUDIO_matchView();
  AiSituationMemory& m = g_aiSit;
  // 1.
  m.previousPossessor = m.possessor;
  AiAUDIO_resetFollowUpState();
  const AudioPlayerView* p = AiAUDIO_player(player);
  m.possessor = player;
  m.changeKind = kind;
  m.changeX = p ? p->x : 0.0f;
  m.changeZ = p ? p->z : 0.0f;
  m.changeTick = v.tick;
  m.followMarks = 0;
  m.followInterval = 0;
  // A run of changes with bit 3 shares one zone-line spell, so its stamp survives here. A change
  // of another kind ends the spell, and the next zone line counts as fresh. The test reads the
  // kind as passed in, before bit 11 is rewritten further down.
  if (!(kind & 0x8u)) m.zoneLineKind = m.zoneLineTick = 0;
  // An unknown player leaves after the state is cleared, so the old marks and interval do not
  // linger and no follow-up is armed by this call.
  if (!p) return;
  // 2.
  const bool keeper = p->formationSlot == 0;
  const AudioPlayerView* H = keeper ? p : AiPlayReference(p->side ^ 1, true);
  const float D = std::fabs(v.play.offsideLine[(p->side ^ 1) & 1]) - std::fabs(p->z);
  // 3.
  std::int32_t interval = 0;
  if (AiAUDIO_inAttackingHalf(p) && (kind & AiBit(4))) {
    AiAUDIO_say(12, {1, AiBit(13)});
  } else if (AiAUDIO_inAttackingHalf(p) && (kind & AiBit(5))) {
    AiAUDIO_say(12, {1, AiBit(15)});
  } else if (kind & AiBit(3)) {
    AiAUDIO_setActionContext(1);
    interval = 16;
  } else if (kind & AiBit(11)) {
    // Bit 11 is stored as bit 3, so later readers of changeKind handle both alike. No interval is
    // set on this branch, so it arms no follow-up; the line, if there is one, is said here, and it
    // is held back when a goal or an end-line crossing is predicted.
    m.changeKind = std::uint32_t(AiBit(3));
    AiAUDIO_setActionContext(1);
    m.followMarks |= 0x20u;
    if (v.goalPredicted || v.play.secondEndLinePredicted) m.followMarks |= 0x40u;
    else AiAUDIO_say(12, {1, AiBit(4)});
  } else if (AiAUDIO_inAttackingThird(p) && (v.play.thirdEventPredicted || v.play.fourthEventPredicted) &&
             D < 1920.0f) {
    // These marks are read back by the follow-up. With the opposing line at 3000 and the possessor
    // at z = 2500, D is 500, so the ball's height sets the mark: at 40 it is 0x2, at 20 it is 0x1.
    // If he isn't the attackKey player, 0x4 is added. With D at 1440 or more only 0x8 is set. The
    // follow-up gives the attack direction only for 0x1 or 0x2 without 0x4 or 0x8.
    if (std::fabs(m.changeX) > v.play.acrossWb && !keeper && (kind & AiBit(17))) {
      if (D >= 1440.0f) {
        m.followMarks |= 0x8u;
      } else {
        m.followMarks |= v.ballY > 32.0f ? 0x2u : 0x1u;
        if (player != m.attackKey) m.followMarks |= 0x4u;
      }
    }
    // The interval applies to the whole branch, so the follow-up is armed even when the player is
    // not wide and no mark was set.
    interval = 12;
  } else if (AiAUDIO_inDefensiveThird(p) && std::fabs(m.changeZ) > v.play.alongLg - 400.0f) {
    // Close to his own goal line the follow-up is armed only for a keeper or under pressure,
    // meaning the nearest opposing outfield player is within 400 of the ball. Otherwise the
    // interval stays 0 and nothing is armed.
    if (keeper || (H && AiPlayBallDistance(H) <= 400.0f)) interval = 37;
  } else if ((kind & AiBit(2)) && AiAUDIO_inAttackingHalf(p)) {
    interval = 5;
  } else if ((kind & AiBit(0)) && AiPlayInMiddleThird(p)) {
    interval = 37;
  }
  // 4.
  if (interval != 0) {
    // The interval doubles as the delay before the follow-up runs. The follow-up reads the change
    // from g_aiSit when it fires, so a later change that overwrites those fields also changes what
    // it talks about.
    m.followInterval = interval;
    AiAUDIO_armFollowUp(&AiAUDIO_sayPossessionFollowUp, interval);
  }
}

// The follow-up's geometry, a documented reading: the runs and shots in
// sight of step 4 compare the forecast bounce's along position with the
// attacked goal line (within 1200: a shot in sight, bit 3), with the
// centre line (960 beyond it from a change in a penalty area: bit 2; 720
// beyond it: bit 1); a bounce in the opposing penalty area is a run into
// the box (event 7). Step 5 measures the bounce's across value against
// the pitch's half width plus 320, and takes the 2400 from the goal line
// the possessor attacks.
bool AiAUDIO_sayPossessionFollowUp() {
  const AudioMatchView& v = AUDIO_matchView();
  const AudioPlayFacts& f = v.play;
  AiSituationMemory& m = g_aiSit;
  const AudioPlayerView* p = AiAUDIO_player(m.possessor);
  // 1.
  if (f.possessor != 0 || !p || v.playState != 9) {
    // Somebody has the ball again, or play has stopped, so there is no flight to describe. Both
    // zones go back to the neutral 2, so the next follow-up isn't compared with a direction from
    // before the interruption.
    m.zoneNow = m.zoneBefore = 2;
    return true;
  }
  // 2.
  float fc[3];
  AiAUDIO_forecastFromChange(fc);
  // Zone 1 is a ball going toward +z, 0 toward -z, and 2 has no clear direction. A forecast of
  // length 900 with across 300 and along 850 gives 1. With across only 100 it stays 2, since at
  // least 160 of sideways travel is needed.
  int zone = 2;
  if (std::fabs(fc[2]) > std::fabs(fc[1]) && fc[0] > 320.0f && std::fabs(fc[1]) >= 160.0f) zone = fc[2] > 0.0f ? 1 : 0;
  m.zoneNow = zone;
  bool said = false;
  const std::uint32_t kind = m.changeKind;
  const float goalZ = v.attackedGoalZ[p->side & 1];
  // The sign is folded so that larger is nearer the attacked goal at either end. With the goal at
  // z = -5000, a bounce at z = -900 gives 900, which passes the 720 test below but not the 960
  // one.
  const float towards = goalZ >= 0.0f ? f.bounceZ : -f.bounceZ;  // past the centre line toward the goal
  // The direction of the attack: the recorded shooter himself played the
  // ball wide in his attacking third near the defence, the change's marks
  // hold the ball's height and neither "another player" (4) nor "far from
  // the defence" (8). It is the follow-up's line.
  const std::uint32_t marks = m.followMarks;
  if ((marks & 0x3u) && !(marks & 0xCu) && m.attackKey != 0) {
    AiAUDIO_attackDirection();
    said = true;
  } else if (f.bounce && (kind & 0x8u)) {
    // 3.
    said = true;
    if (v.ballY >= 104.0f) {
      // A zone line of kind 1 or 2 (the first of a spell) is only recorded.
      if (zone != 2 && !(kind & 0x4u) && !v.goalPredicted && !f.secondEndLinePredicted) {
        const bool fresh = m.zoneLineTick == 0 || v.tick - m.zoneLineTick >= 150;
        // Take side 0 and zone 1. The first line of a spell gets kind 1 and is only recorded.
        // Within the next 150 ticks, a turn to zone 0 gives kind 3 and bit 11, while staying in
        // zone 1 gives kind 4 and bit 6. After 150 ticks the count starts afresh with a silent
        // one.
        const int lk = fresh ? (zone == p->side ? 2 : 1) : (zone != m.zoneBefore ? 3 : 4);
        m.zoneLineKind = lk;
        m.zoneLineTick = v.tick;
        m.zoneBefore = zone;
        if (lk == 3) AiAUDIO_say(12, {1, AiBit(11)});
        else if (lk == 4) AiAUDIO_say(12, {1, AiBit(6)});
      } else {
        // The neutral zone 2 differs from both sides, so it takes the first three tests just like
        // a ball going toward the other end. The order decides the line: an unchanged zone wins
        // over the attacking third, which wins over the change in a penalty area.
        if (zone != p->side && zone == m.zoneBefore) AiAUDIO_say(12, {1, AiBit(7)});
        else if (zone != p->side && AiAUDIO_inAttackingThird(p)) AiAUDIO_say(12, {1, AiBit(9)});
        else if (zone != p->side && AiAUDIO_inPenaltyArea(m.changeX, m.changeZ) && f.teamAiSideState[p->side & 1] < 0)
          AiAUDIO_say(12, {1, AiBit(10)});
        else AiAUDIO_say(12, {1, AiBit(8)});
      }
    }
  } else if (!(kind & 0x8u) && f.actionContext != 8 && AiAUDIO_inDefensiveThird(p) &&
             std::fabs(m.changeZ) > f.alongLg - 288.0f && f.actionContext != 3 && v.ballY >= 128.0f && f.bounce) {
    // 4.
    if (p->formationSlot != 0) {
      bool line = true;
      // The tests run from the most telling destination to the least, so a long ball that meets
      // several gets the first. With towards = 1000, a change in a penalty area gives bit 2 and
      // one from outside gives bit 1; with 800 both give bit 1. The sign comparison makes sure the
      // bounce is at the end being attacked.
      if (AiAUDIO_inPenaltyArea(f.bounceX, f.bounceZ) && (goalZ >= 0.0f) == (f.bounceZ >= 0.0f))
        AiAUDIO_say(7, {1, AiBit(2)});
      else if (std::fabs(m.changeX) < f.acrossWg + 16.0f && std::fabs(goalZ - f.bounceZ) <= 1200.0f)
        AiAUDIO_say(1, {1, AiBit(3), 0, 0, 0});
      else if (AiAUDIO_inPenaltyArea(m.changeX, m.changeZ) && towards >= 960.0f)
        AiAUDIO_say(1, {1, AiBit(2), 0, 0, 0});
      else if (towards >= 720.0f)
        AiAUDIO_say(1, {1, AiBit(1), 0, 0, 0});
      else line = false;
      // The credit and the action context go only with a line that was really chosen. If none
      // fitted, said stays false and step 5 gets its turn.
      if (line) {
        AiAUDIO_addPerformance(2, 1, p->key);
        AiAUDIO_setActionContext(7);
        said = true;
      }
    } else {
      // A keeper's long clearance gets no line here, and marking it as said keeps the destination
      // line away as well.
      said = true;
    }
  }
  // 5. The destination line.
  if (f.bounce && !said) {
    // Suppose halfWidth is 2200, so wideLine is 2520, and the goal is at z = 5000. A bounce at x =
    // 2600, z = 2700 is 2300 from the goal line and beyond the wide line, giving 160; at x = 2000
    // the same depth gives 33. A bounce farther across than along has already been given 4, so the
    // wide words need both values to be large.
    const float bx = std::fabs(f.bounceX), bz = std::fabs(f.bounceZ), wideLine = v.halfWidth + 320.0f;
    std::int32_t d;
    if (v.goalPredicted && bz > v.halfLength) d = 2;
    else if (bx > bz) d = 4;
    else if (std::fabs(goalZ - f.bounceZ) <= 2400.0f) d = bx > wideLine ? 160 : 33;
    else if (bz > 960.0f) d = bx > wideLine ? 288 : 40;
    else d = bx > wideLine ? 96 : 32;
    AiAUDIO_say(14, {4, d, 0, 0});
  }
  // 6.
  m.zoneBefore = zone;
  return true;
}

// ---- the claim ------------------------------------------------------------------------

bool AiAUDIO_claimRunOfPlay(std::int32_t player) {
  const AudioMatchView& v = AUDIO_matchView();
  const AudioPlayFacts& f = v.play;
  const AiSituationMemory& m = g_aiSit;
  const std::int32_t prev = f.previousActionContext;
  // 1.
  if (m.goalBlock || prev == 1 || prev == 7 || prev == 8 || v.playState != 9 || player == m.possessor) return false;
  // 2.
  std::int32_t P = m.possessor;
  const std::int32_t T = f.lastPossessor;
  const AudioPlayerView* p = AiAUDIO_player(player);
  if (P == 0 || T == 0 || AiAUDIO_isKeeper(T)) {
    // Shortly after a shot line, an outfield player picking the ball up in either penalty area
    // claims the moment silently, so a name call does not follow on top of the shot. This is tried
    // only when the giver is unknown or was a keeper.
    if (m.lastShotLineTick != 0 && v.tick - m.lastShotLineTick <= 200 && p && AiAUDIO_inPenaltyArea(p->x, p->z) &&
        p->formationSlot != 0 && (AiAUDIO_inDefensiveThird(p) || AiAUDIO_inAttackingThird(p)))
      return true;
  }
  // 3.
  if (prev == 2 || prev == 3 || prev == 5) P = T;
  // 4.
  if (P == 0 || !p || T != P) return false;
  // 5.
  return AiAUDIO_sideOf(P) == p->side ? AiAUDIO_onTeamPass(player, P) : AiAUDIO_onTurnover(P, player);
}

bool AiAUDIO_onTeamPass(std::int32_t pk, std::int32_t Pk) {
  const AudioMatchView& v = AUDIO_matchView();
  const AudioPlayFacts& f = v.play;
  AiSituationMemory& m = g_aiSit;
  const AudioPlayerView* p = AiAUDIO_player(pk);
  const AudioPlayerView* P = AiAUDIO_player(Pk);
  if (!p || !P) return false;
  float dd[3];
  AiPlayFromChange(p, dd);
  const float d = dd[0], dx = dd[1], dz = dd[2];
  const std::int32_t prev = f.previousActionContext, now = v.tick;
  const std::uint32_t kind = m.changeKind;
  // 1.
  if (!(d > 80.0f) || f.lastPossessor != Pk || f.looseBallTicks > 100) return false;
  const bool pBox = AiAUDIO_inPenaltyArea(p->x, p->z), PBox = AiAUDIO_inPenaltyArea(P->x, P->z);
  // 2.
  if (p->formationSlot == 0 && f.userControllers[p->side & 1] != 0 && pBox && !PBox) {
    const std::int32_t n = AiAUDIO_playerCallNameAlt(p);
    if (n != 0 && p->nameCallFlag) AiAUDIO_say(83, {n, 1});
    else AiAUDIO_say(15, {1, AiBit(0), 0});
    return true;
  }
  // 3.
  if (P->formationSlot == 0) {
    if (!(kind & AiBit(9))) return false;
    // A keeper's delivery is split by direction as well as length. About 1700 long and mostly
    // along the pitch gives bit 15; the same length mostly across gives bit 13, and so does 600 in
    // either direction. Under 560 there is no line.
    if (d >= 1600.0f && std::fabs(dx) < std::fabs(dz)) AiAUDIO_say(7, {1, AiBit(15)});
    else if (d >= 560.0f) AiAUDIO_say(7, {1, AiBit(13)});
    else return false;
    return true;
  }
  // 4.
  if (p->formationSlot == 0) return false;
  // 5.
  if (AiAUDIO_inAttackingThird(p)) {
    if (prev == 2) m.buildUpStamp[6] = now;
    else if (prev == 5) m.buildUpStamp[8] = now;
    else if (prev == 3) m.buildUpStamp[7] = now;
  }
  // The chain counts passes received outside the defensive third, each less than 250 ticks after
  // the one before. Receipts at ticks 1000, 1200 and 1400 make 1, 2 and 3, and 3 opens the
  // build-up line in step 11. A late receipt sets the count to 0 and not to 1, so the pass after
  // it starts the new chain.
  if (AiAUDIO_inDefensiveThird(p)) {
    m.chainCount = 0;
  } else if (m.chainCount == 0) {
    m.chainCount = 1;
    m.chainTick = now;
  } else if (now - m.chainTick < 250) {
    if (m.chainCount < 0x7fff) ++m.chainCount;
    m.chainTick = now;
  } else {
    m.chainCount = 0;
  }
  // 6.
  if (AiPlayInAttackedBox(p)) {
    AiAUDIO_addPerformance(3, 0, Pk);
    // The comma makes each of these return true after speaking, whatever the call itself gives
    // back. The restart kinds come before the cross test, so a set piece into the box isn't also
    // taken as a cross, and kind 3 claims the moment without a line.
    if (prev == 2) return AiAUDIO_say(14, {1, 0, AiBit(17), 0}), true;
    if (prev == 3) return true;
    if (prev == 5) return AiAUDIO_say(14, {AiBit(4), AiBit(12), 0, 0}), true;
    if (AiAUDIO_isCrossToBox(Pk, pk) && (prev == 0 || prev == 1 || prev == 6)) {
      AiAUDIO_setActionContext(10);
      return true;
    }
  }
  const AudioPlayerView* nearOut = AiPlayNearestOpponent(p, true);
  // With no outfield opponent on the pitch the space is 1e9, so the "more than 240 of space" tests
  // pass.
  const float space = nearOut ? AiAUDIO_distanceXZ(nearOut, p) : 1e9f;
  // 7.
  if (d > 480.0f && AiAUDIO_inAttackingThird(p) && !pBox && !AiAUDIO_inAttackingThird(P) &&
      std::fabs(p->x) < f.acrossWb && prev != 5 && !g_audioEventMemory.kick.pairB && space > 240.0f) {
    AiAUDIO_say(15, {1, AiBit(11), 0});
    return true;
  }
  // 8.
  if (AiAUDIO_inAttackingThird(p) && d > 1440.0f) {
    AiAUDIO_addPerformance(1, 0, Pk);
    if (prev == 5) return AiAUDIO_say(14, {AiBit(4), AiBit(13), 0, 0}), true;
    const AudioPlayerView* R = AiPlayReference(p->side ^ 1, true);
    if (!AiAUDIO_inAttackingThird(P) && R && AiAUDIO_approxLength(R->x - p->x, R->z - p->z) > 400.0f) {
      AiAUDIO_say(15, {1, AiBit(10), 0});
      return true;
    }
    // There is no return after this call: the pass goes on through the later steps, which may
    // still add and post a line of their own.
    if (AiAUDIO_distanceToAttackedGoal(p) < 1584.0f) AiAUDIO_lineOfShot(pk);
  }
  // 9.
  if (AiAUDIO_inDefensiveThird(P) && AiAUDIO_inAttackingHalf(p) && d > 1120.0f && prev != 5 && !AiPlayInAttackedBox(p)) {
    AiAUDIO_say(15, {1, AiBit(3), 0});
    return true;
  }
  // 10.
  if (kind & AiBit(10)) {
    AiAUDIO_say(12, {1, AiBit(2)});
    m.lastRunPostTick = now;
    AiAUDIO_addPerformance(1, 0, Pk);
    return true;
  }
  // 11.
  AiAUDIO_clearCandidates();
  // This compares the whole value: bit 1 must be the only bit set. A change with bit 1 and some
  // other bit goes to the else branch.
  if (kind == 2u || prev == 5) {
    // The chain line wants a recent post, less than 300 ticks old, so it continues talk that is
    // already going on. The forward-pass lines below want the opposite, at least 250 ticks of
    // rest.
    if (m.chainCount >= 3 && d >= 240.0f && !pBox && m.lastRunPostTick != 0 && now - m.lastRunPostTick < 300) {
      AiPlayAdd(72, 15, {1, AiBit(9), 0});
      AiAUDIO_addPerformance(1, 0, Pk);
      return AiPlayPostCategory1();
    }
    if (!(AiAUDIO_inDefensiveThird(p) || prev == 5)) {
      if (std::fabs(dx) < std::fabs(dz)) {
        if (AiPlayForwards(P, dz)) {
          // Past this point d is above 960. A forward ball of 1500 takes key 70. One of 1200 takes
          // key 71, unless it ends in the attacked box or the passer's pressure is exactly
          // 0.0078125. What is left can take key 69 if the receiver has space and the contact
          // value is below 15. From 1120 up, the long-pass stamp is set whichever line was added.
          if (!AiPlaySince(m.lastChallengeLineTick, 250) || !AiPlaySince(m.lastRunPostTick, 250) || d <= 960.0f)
            return false;
          bool added = false;
          if (d >= 1440.0f) {
            AiPlayAdd(70, 15, {1, AiBit(7), 0});
            AiAUDIO_addPerformance(2, 0, Pk);
            added = true;
          } else if (d >= 1120.0f && P->pressure != 0.0078125f && !AiPlayInAttackedBox(p)) {
            AiPlayAdd(71, 15, {1, AiBit(8), 0});
            added = true;
          }
          if (!added && space > 240.0f && AiAUDIO_contactBallValue() < 15.0f) AiPlayAdd(69, 15, {1, AiBit(5), 0});
          if (d >= 1120.0f) m.longPassTick = now;
        }
      } else if (std::fabs(dz) < 160.0f && std::fabs(dx) >= 960.0f &&
                 ((P->x > 160.0f && p->x < -160.0f) || (P->x < -160.0f && p->x > 160.0f))) {
        AiPlayAdd(76, 15, {1, AiBit(17), 0});
      }
    }
  } else {
    if (!AiPlaySince(m.lastChallengeLineTick, 250) || !AiPlaySince(m.lastRunPostTick, 250)) return false;
    if ((kind & 1u) && AiAUDIO_inAttackingHalf(p) && !pBox) {
      if (std::fabs(dx) < std::fabs(dz) && AiPlayForwards(P, dz) && d >= 1120.0f) AiPlayAdd(74, 15, {1, AiBit(12), 0});
      // The key 66 line is a fallback, used only when the forward pass just above gave nothing,
      // and it needs flagE.
      if (AiAUDIO_categoryCount(1) == 0) {
        if (!g_audioEventMemory.flagE) return false;
        AiPlayAdd(66, 12, {1, AiBit(3)});
      }
    }
  }
  // 12.
  return AiPlayPostCategory1();
}

// Tells whether the lost ball was heading for a team-mate of the loser, which is what makes the
// turnover an interception. It compares the direction from the change to the winner with the
// direction to each mate, and accepts less than an eighth of a turn, 45 degrees. Directions of
// 0.10 and 0.18 turns differ by 0.08 and count. With no suitable mate, best stays 1 and the answer
// is no.
bool AiAUDIO_hadMateInLine(std::int32_t pk, std::int32_t Pk, float dx, float dz) {
  const AudioPlayerView* p = AiAUDIO_player(pk);
  const AudioPlayerView* P = AiAUDIO_player(Pk);
  if (!p || !P) return false;
  const AiSituationMemory& m = g_aiSit;
  const float dir = MATH_wrapTurns(MATH_atan2Turns(dx, dz));
  float best = 1.0f;
  for (const AudioPlayerView& q : AUDIO_matchView().players[P->side & 1]) {
    // The keeper and the loser himself are passed over, and so is a mate who isn't at least 96
    // farther from the centre line than the winner. Such a man could not have been waiting behind
    // the interception.
    if (q.key == 0 || q.key == Pk || q.formationSlot == 0 || std::fabs(q.z) < std::fabs(p->z) + 96.0f) continue;
    const float ex = q.x - m.changeX, ez = q.z - m.changeZ, dist = AiAUDIO_approxLength(ex, ez);
    if (!(dist > 96.0f && dist < 2400.0f)) continue;
    const float diff = std::fabs(MATH_wrapTurns(MATH_atan2Turns(ex, ez)) - dir);
    if (diff < best) best = diff;
  }
  return best < 0.125f;
}

bool AiAUDIO_onTurnover(std::int32_t Pk, std::int32_t pk) {
  const AudioMatchView& v = AUDIO_matchView();
  const AudioPlayFacts& f = v.play;
  AiSituationMemory& m = g_aiSit;
  const AudioPlayerView* p = AiAUDIO_player(pk);
  const AudioPlayerView* P = AiAUDIO_player(Pk);
  // 1.
  m.chainCount = 0;
  std::memset(m.buildUpStamp, 0, sizeof m.buildUpStamp);
  m.buildUpPlayer = 0;
  if (!p || !P) return false;
  float dd[3];
  AiPlayFromChange(p, dd);
  const float d = dd[0], dx = dd[1], dz = dd[2];
  const std::int32_t n = AiAUDIO_playerCallName(p);
  std::int32_t w = 0;
  // A pending advantage is used up by the first turnover to the other side. Its bit 20 reaches the
  // listener only through the event 1 words below; a branch that speaks another event, or none,
  // still clears it.
  if (m.advantagePending && p->side != m.advantageSide) {
    w = AiBit(20);
    m.advantagePending = false;
  }
  const std::int32_t prev = f.previousActionContext, now = v.tick;
  const std::uint32_t kind = m.changeKind;
  // 2.
  if (!(d > 80.0f) || f.looseBallTicks > 100 || p->formationSlot == 0) return false;
  const bool pBox = AiAUDIO_inPenaltyArea(p->x, p->z);
  const AudioPlayerView* H = AiPlayReference(p->side ^ 1, true);
  // 3.
  if (AiAUDIO_inAttackingThird(p) && pBox) return true;
  // 4.
  if (AiAUDIO_inDefensiveThird(p) && pBox) {
    // In his own box there are three silent or spoken outcomes. A cross is claimed without a line.
    // With an opponent within 720 of the ball, an interception line is said if a mate was in line,
    // and the moment is claimed either way. After restart kind 2 with nobody within 160 of the
    // winner, the bit 17 line is said. What remains goes on to the later steps.
    if (prev != 2 && AiAUDIO_isCrossToBox(Pk, pk)) return true;
    if (H && AiPlayBallDistance(H) <= 720.0f) {
      if ((kind & 0x2u) && d >= 320.0f && AiAUDIO_hadMateInLine(pk, Pk, dx, dz))
        AiAUDIO_say(1, {1, w + AiBit(9), n, 0, 0});
      return true;
    }
    const AudioPlayerView* o = AiPlayNearestOpponent(p, true);
    if (prev == 2 && (!o || AiAUDIO_distanceXZ(o, p) >= 160.0f)) {
      AiAUDIO_say(1, {1, w + AiBit(17), n, 0, 0});
      return true;
    }
  }
  // 5.
  if (P->formationSlot == 0 && AiAUDIO_inDefensiveThird(P) && AiAUDIO_inAttackingThird(p)) {
    m.buildUpStamp[4] = now;
    if (pBox) return true;
    // The keeper's ball went straight to an opponent near his goal. Bit 9 of the change kind picks
    // the wording, the same bit that opens the keeper lines in AiAUDIO_onTeamPass.
    AiAUDIO_say(7, {1, (kind & AiBit(9)) ? AiBit(14) : AiBit(4)});
    return true;
  }
  // 6.
  if (AiAUDIO_isKeeper(f.lastPossessor) || AiAUDIO_sideOf(f.lastPossessor) == p->side) return false;
  // 7.
  if (prev == 5 && !pBox) {
    AiAUDIO_say(14, {AiBit(4), 0, AiBit(1), 0});
    return true;
  }
  // 8.
  if (P->formationSlot == 0) return false;
  // 9.
  AiAUDIO_clearCandidates();
  // Each event 1 candidate carries the advantage bit and the winner's call name, so a new line
  // added through this helper keeps both. The bits are added and not ORed, so a caller must not
  // pass bit 20 itself.
  auto event1 = [&](std::uint16_t key, std::int32_t bits) { AiPlayAdd(key, 1, {1, w + bits, n, 0, 0}); };
  if (prev == 2) {
    if (!pBox) {
      AiPlayAdd(68, 14, {1, 0, AiBit(1), 0});
      AiAUDIO_addPerformance(-1, 0, Pk);
    }
  } else if (prev != 5) {
    // The winner is credited and the loser marked down for open-play turnovers even if no
    // candidate ends up being posted.
    AiAUDIO_addPerformance(2, 1, pk);
    AiAUDIO_addPerformance(-1, 0, Pk);
    const bool ownHalf = !AiAUDIO_inAttackingHalf(P);
    if (((kind & 0x2u) || prev == 3) && d > 640.0f && AiAUDIO_hadMateInLine(pk, Pk, dx, dz)) {
      event1(AiAUDIO_inDefensiveThird(p) ? 52 : 51, AiAUDIO_inDefensiveThird(p) ? AiBit(8) : AiBit(7));
    } else if ((kind & 0x2u) && ownHalf && d >= 1280.0f && std::fabs(dx) < std::fabs(dz) && !pBox) {
      AiPlayAdd(75, 15, {1, AiBit(14), 0});
    } else {
      // The first three are exclusive, so at most one of them is added. In the defensive third an
      // attack by the other side comes before mere closeness: a known attackKey opponent gives bit
      // 21, and bit 16 is left for an opponent within 720 of the ball.
      if (AiAUDIO_inAttackingThird(p)) event1(55, AiBit(15));
      else if (AiAUDIO_inDefensiveThird(p) && m.attackKey != 0 && AiAUDIO_sideOf(m.attackKey) != p->side)
        event1(56, AiBit(21));
      else if (AiAUDIO_inDefensiveThird(p) && H && AiPlayBallDistance(H) <= 720.0f)
        event1(56, AiBit(16));
      // Both keys are added for the same moment and compete when the category is posted. They need
      // the most quiet of the lines here, 301 ticks since the last challenge and run lines, and
      // more than 300 game seconds played.
      if (AiPlaySince(m.lastChallengeLineTick, 301) && AiPlaySince(m.lastRunPostTick, 301) && d > 480.0f &&
          AiPlayInMiddleThird(p) && !g_audioEventMemory.kick.pass && AiAUDIO_gameSeconds() > 300) {
        event1(57, AiBit(14) | AiBit(18));
        event1(54, AiBit(14));
      }
    }
  }
  // 10.
  if (AiPlaySince(m.lastChallengeLineTick, 201) && AiPlaySince(m.lastRunPostTick, 201) && g_audioEventMemory.flagE &&
      AiAUDIO_inAttackingHalf(p) && !pBox)
    AiPlayAdd(66, 12, {1, AiBit(3)});
  // 11.
  return AiPlayPostCategory1();
}

// ---- name calls and the possession tracker ------------------------------------------

void AiAUDIO_lineOfShot(std::int32_t pk) {
  const AudioMatchView& v = AUDIO_matchView();
  AiSituationMemory& m = g_aiSit;
  const AudioPlayerView* p = AiAUDIO_player(pk);
  // 1.
  if (v.playState != 9 || (v.play.ballStateFlags & 0x2u) || !p || AiAUDIO_playerCallName(p) == 0 || m.attackKey == 0)
    return;
  if (!AiPlaySince(m.lastDecisionTick, 100) || g_aiScore.scoreLineTick != 0 || pk == m.attackKey ||
      p->formationSlot == 0)
    return;
  if (!(AiAUDIO_gameSeconds() > 4 || v.periodLength == 0)) return;
  // 2.
  if (AiAUDIO_inPenaltyArea(p->x, p->z) && AiAUDIO_inDefensiveThird(p)) return;
  // 3.
  bool slot = false;
  // Slots 1 to 4 hold what the tracker noted in this spell, so a player found there counts as
  // dangerous at any distance in the attacking third. Slot 5 is left out because it belongs to the
  // spell before.
  for (int i = 1; i <= 4; ++i) slot = slot || m.slot[i] == pk;
  const bool dangerous =
      AiAUDIO_inAttackingThird(p) && ((std::fabs(p->x) < 1056.0f && AiAUDIO_distanceToAttackedGoal(p) < 1440.0f) || slot);
  // 4.
  const std::int32_t age = m.lastCallTick == 0 ? 1 << 30 : v.tick - m.lastCallTick;
  // The same man in the same state waits 1000 ticks. If he has turned dangerous, 100 is enough.
  // Another man waits 75 when not dangerous and not at all when dangerous. So at age 300 a repeat
  // is dropped unless the danger has changed.
  if (pk == m.lastCall && dangerous == m.lastCallDangerous && age < 1000) return;
  if (!dangerous && age < 75) return;
  if (pk == m.lastCall && age < 100) return;
  // 5.
  const AudioPlayerView* last = AiAUDIO_player(m.lastCall);
  // A one-two: the names went A, B and the ball is back with A. The last call and the last
  // possessor must be the same team-mate, and A must have had the ball before him. It returns
  // without a pending call, so the remembered names and their tick stay as they were.
  if (age < 250 && pk == m.oneTwo && AiPlayMates(last, p) && m.lastCall == m.attackKey &&
      m.lastCall == v.play.lastPossessor && v.play.possessorBeforeLast == pk) {
    AiAUDIO_say(15, {1, 0x10000, 0});
    return;
  }
  // 6.
  const char* lang = SPEECH_getLanguage();
  const bool jpn = lang && std::string(lang) == "jpn";
  AiAUDIO_say(83, {AiAUDIO_playerCallNameAlt(p), dangerous || jpn ? 2 : 1});
  m.pendingCall = pk;
  m.pendingDangerous = dangerous;
}

// Moves the names along one place: last call to oneTwo, pending to last. oneTwo is filled first,
// since the next line overwrites its source. With nothing pending it does nothing, so calling it
// twice for one line is harmless and the second call leaves the tick alone.
void AiAUDIO_rotateLineStamps(std::int32_t tick) {
  AiSituationMemory& m = g_aiSit;
  if (m.pendingCall == 0) return;
  m.oneTwo = m.lastCall;
  m.lastCall = m.pendingCall;
  m.lastCallDangerous = m.pendingDangerous;
  m.lastCallTick = tick;
  m.pendingCall = 0;
}

// Judges a ball into the box from the previous holder of the tracker's spell, who must have been
// wide and within 1056 of a goal line. It serves both outcomes: taken by a mate it needs the
// attacking third, taken by an opponent it does not. The result says whether a line was spoken,
// and the caller sets its once-per-spell flag from it.
bool AiAUDIO_throughBall(std::int32_t pk) {
  const AudioMatchView& v = AUDIO_matchView();
  const AiSituationMemory& m = g_aiSit;
  const AudioPlayerView* p = AiAUDIO_player(pk);
  const AudioPlayerView* q = AiAUDIO_player(m.spellPrevious);
  if (!p || !q) return false;
  const float toGo = v.halfLength - std::fabs(q->z);
  const float goalArea = v.play.goalAreaHalfWidth > 0.0f ? v.play.goalAreaHalfWidth : 480.0f;
  const std::int32_t pr = v.play.previousRestartKind;
  if (!(AiAUDIO_inAttackingThird(q) && AiAUDIO_inPenaltyArea(p->x, p->z) && toGo < 1920.0f && toGo < 1056.0f &&
        std::fabs(q->x) > 1056.0f && std::fabs(p->x) < goalArea + 288.0f && p->formationSlot != 0 &&
        q->formationSlot != 0 && AiAUDIO_distanceXZ(p, q) > 320.0f && pr != 2 && pr != 3 && pr != 5 &&
        m.attackKey != 0 && (!AiPlayMates(p, q) || AiAUDIO_inAttackingThird(p))))
    return false;
  const AudioPlayerView* o = AiPlayNearestOpponent(p, false);
  // The value 3 is only for an interceptor whose nearest opponent, keeper included, is more than
  // 480 away. If no opponent is found, it stays 0.
  const std::int32_t range = !AiPlayMates(p, q) && o && AiAUDIO_distanceXZ(o, p) > 480.0f ? 3 : 0;
  AiAUDIO_say(1, {1, 32, 0, range, 0});
  return true;
}

// Follows one player's spell on the ball. The counters grow by one per call, so the thresholds
// below count calls. Steps 4 to 14 collect bits in word and a value in z, and step 16 posts at
// most one line from them. The spell flags and slots 1 to 4 keep most remarks to one per spell.
void AiAUDIO_trackPossession() {
  const AudioMatchView& v = AUDIO_matchView();
  AiSituationMemory& m = g_aiSit;
  // A stoppage clears the zone time but not the spell: if the same man has the ball when play
  // resumes, his spell and its flags go on.
  if (v.playState != 9) {
    m.zoneTime = 0.0f;
    return;
  }
  // 17. and 18.
  AiPlayMinuteMarks();
  AiPlayWeather();
  const AudioPlayerView* p = AiAUDIO_player(v.play.possessor);
  // 1.
  if (!p) {
    if (m.looseTicks < 0x7fffffff) ++m.looseTicks;
    return;
  }
  // The first call with a new holder only sets up the spell and returns, so no remark can be based
  // on values from the man before. The order matters in three places: the old key, the long runner
  // in slot 2 and the loose ticks are each saved before being overwritten.
  if (p->key != m.spellKey) {
    m.spellPrevious = m.spellKey;
    m.spellKey = p->key;
    m.spellTime = m.slowTime = 0.0f;
    m.spellStartZ = p->z;
    m.spellFlags = 0;
    m.wideStartSet = false;
    m.wideStartZ = 0.0f;
    m.watchSaid = false;
    // The long runner of the spell just ended stays in slot 5 for the
    // first 200 units of this one (the goal lines read it).
    m.slot[5] = m.slot[2];
    for (int i = 1; i <= 4; ++i) m.slot[i] = 0;
    m.lastLooseTicks = m.looseTicks;
    m.looseTicks = 0;
    m.postedWord = m.postedZ = 0;
    return;
  }
  // A keeper gets a spell, so he can be the previous holder of the next one, but his time stays 0
  // and the remarks below are not reached.
  if (p->formationSlot == 0) return;
  // 2.
  m.spellTime += 1.0f;
  // The slow time is an unbroken stretch: one call above the threshold sets it back to 0.
  if (p->speed <= 0.0078125f) m.slowTime += 1.0f;
  else m.slowTime = 0.0f;
  const AudioPlayerView* o = AiPlayNearestOpponent(p, false);
  const bool closeOpponent = o && AiAUDIO_distanceXZ(o, p) <= 96.0f;
  // 3. Late pressure by a big club.
  if (v.period == 1 && v.minute >= 75 && v.minute <= 84 && m.spellTime > 49.0f && !AiAUDIO_inAttackingThird(p) &&
      !closeOpponent && m.slowTime == 0.0f && v.tick - m.kickOffTick > 4500 && !m.latePressureSaid) {
    const int s = p->side & 1;
    const std::int32_t d = v.score[s] - v.score[s ^ 1];
    // The word describes the score from the possessor's side, with a goalless match taken first.
    // 0-0 gives 8 and 1-1 gives 1; a lead of one gives 0x20 and of more 0x10; one behind gives 4
    // and two or more behind gives 2.
    const std::int32_t score = v.score[0] + v.score[1] == 0 ? 8 : d == 0 ? 1 : d == 1 ? 0x20 : d == -1 ? 4 : d > 1 ? 0x10 : 2;
    const std::int32_t id = v.play.teamId[s];
    const std::int32_t c = std::int32_t(AiAUDIO_descTeamClassC(id)), b = std::int32_t(AiAUDIO_descTeamClassB(id)),
                       a = std::int32_t(AiAUDIO_descTeamClassA(id));
    // The last word is 0x1000 only when all three team classes are zero, so the line still carries
    // some value for an unclassified team. Otherwise it is class A, which may itself be 0.
    AiAUDIO_say(29, {score, c, b, c == 0 && b == 0 && a == 0 ? 0x1000 : a});
    m.latePressureSaid = true;
    m.latePressureSeconds = AiAUDIO_gameSeconds();
    m.missStamps[5] = v.tick;
  }
  const float W = v.halfWidth, B = 1056.0f, L = v.halfLength;
  const bool attacking = AiAUDIO_inAttackingThird(p), inBox = AiAUDIO_inPenaltyArea(p->x, p->z);
  const bool running = p->speed > 4.0f;
  const float covered = std::fabs(p->z - m.spellStartZ);
  // The wide start: where he first went wider than the penalty area.
  if (std::fabs(p->x) > B && !m.wideStartSet) {
    m.wideStartSet = true;
    m.wideStartZ = p->z;
  } else if (std::fabs(p->x) <= B) {
    m.wideStartSet = false;
  }
  const bool wideCarry = m.wideStartSet && std::fabs(p->z - m.wideStartZ) >= 1120.0f;
  std::int32_t word = 0, z = 0;
  // 4. The counter-attack (the kind taken at the change of possession).
  if (attacking && m.spellTime > 100.0f && std::fabs(p->x) < W / 2.0f && !(m.spellFlags & 0x40u) && m.slot[4] == 0) {
    const std::int32_t k = m.counterKind;
    if (m.slot[3] == 0 && (k == 4 || k == 5 || k == 6)) {
      word |= k == 4 ? 1 : k == 5 ? 0x2001 : 0x101;
      m.slot[3] = p->key;
    } else if (k == 9) {
      word |= 0x200;
      m.slot[4] = p->key;
    } else if (k == 10) {
      word |= 0x300;
      m.slot[4] = p->key;
      m.spellFlags |= 0x40u;
    }
  }
  // 5. A pass option: against the opposing side's reference player, one
  // other defender at the ball (within 16) and nobody else within 128 of
  // it. (The two searches take radii 1 and 8 and no heading tolerance; the
  // ball is never loose here, p holds it.) The chance flag is the one the
  // goal-threat line sets.
  if (m.spellTime > 50.0f && std::fabs(p->x) < W / 2.0f && !(m.spellFlags & 0x100u)) {
    const std::int32_t them = (p->side ^ 1) & 1;
    const AudioPlayerView* H = AiPlayReference(them, true);
    const std::int32_t h = H ? H->key : 0;
    const std::int32_t n = AiAUDIO_findNearPlayer(them, h, 0, 1.0f, 0.0f);
    if (n != 0 && AiAUDIO_findNearPlayer(them, n, h, 8.0f, 0.0f) == 0) {
      word |= 0x800;
      m.spellFlags |= 0x100u;
    }
  }
  // 6. Cutting inside from the touchline.
  if (std::fabs(p->x) > W - 48.0f) m.spellFlags |= 0x1u;
  if ((m.spellFlags & 0x1u) && std::fabs(p->x) < W - 96.0f) {
    word |= 0x10000;
    m.spellFlags &= ~0x1u;
  }
  // 7. Box entry, once per spell.
  if (!(m.spellFlags & 0x20u) && attacking && m.spellTime > 50.0f && std::fabs(p->z) > 0.75f * L && std::fabs(p->x) > B) {
    for (const AudioPlayerView& q : v.players[p->side & 1])
      if (q.key != 0 && q.key != p->key && AiAUDIO_inAttackingThird(&q) && AiAUDIO_inPenaltyArea(q.x, q.z)) {
        AiAUDIO_say(99, {});
        m.spellFlags |= 0x20u;
        break;
      }
  }
  // 8. Running at a defender.
  if (m.spellTime > 99.0f && !attacking && running && closeOpponent && !inBox && !(m.spellFlags & 0x8u)) word |= 0x80000;
  // 9. Long runs. Along positions are measured toward the goal p attacks;
  // the box line lies 864 (the penalty area's depth) short of the goal
  // line, and "near" it is within 480 of it.
  if (m.spellTime > 149.0f && !inBox && running && !(m.spellFlags & 0x2u) && m.slot[1] == 0) {
    const float toward = v.attackedGoalZ[p->side & 1] >= 0.0f ? 1.0f : -1.0f, boxLine = L - 864.0f;
    const AudioPlayerView* n = o;
    if (closeOpponent) {
      // Space beyond the opponent: between him and the goal line.
      if (attacking && wideCarry && L - toward * n->z > 320.0f) {
        word |= 0x100000;
        m.spellFlags |= 0x2u;
      } else if (attacking && AiPlayChance(15)) {
        word |= 0x200000;
        m.spellFlags |= 0x2u;
      }
    } else if (attacking && wideCarry) {
      word |= 0x20000;
      m.spellFlags |= 0x2u;
    } else if (covered > 1120.0f && m.spellTime >= 200.0f && m.attackKey == 0 &&
               (!n || toward * n->z < boxLine - 480.0f)) {
      word |= 0x10;
      m.spellFlags |= 0x2u;
    } else if (covered < 1920.0f || std::fabs(toward * p->z - boxLine) <= 480.0f) {
      int mates = 0;
      // The count includes the runner himself when he is in the attacking third, so more than 5
      // means at least five others with him. A bool is added for each man, which gives 1 or 0.
      for (const AudioPlayerView& q : v.players[p->side & 1]) mates += q.key != 0 && AiAUDIO_inAttackingThird(&q);
      word |= mates > 5 ? 0x80 : 0x40;
      m.slot[2] = p->key;
      m.spellFlags |= 0x2u;
    }
  }
  // 10. Patient build-up and holding the ball up.
  if (m.spellTime > 750.0f && attacking && m.slowTime < 250.0f && !closeOpponent && !(m.spellFlags & 0x4u)) {
    word |= 0x400;
    m.spellFlags |= 0x4u;
  }
  // Holding the ball up is said again after each further 730 slow units,
  // whether or not the patient build-up was said.
  if (m.slowTime > 751.0f && m.slowTime < 999.0f) {
    word |= 0x1000;
    m.slowTime = 20.0f;
    m.spellFlags |= 0x4u;
  }
  // 11. Deep in his own third.
  if (m.spellTime > 399.0f && AiAUDIO_inDefensiveThird(p) && m.slowTime < 100.0f && !closeOpponent &&
      !(m.spellFlags & 0x8u)) {
    word |= 8;
    m.spellFlags |= 0x8u;
  }
  // 12. The player's feature, once per match.
  if (p->featureFlag && m.spellTime > 49.0f && !inBox && attacking && p->formationSlot >= 0 &&
      p->formationSlot < AIAUDIO_TEAM_PLAYERS && !g_teamCommentary[p->side & 1].players[p->formationSlot].featureSaid) {
    word |= 0x20;
    g_teamCommentary[p->side & 1].players[p->formationSlot].featureSaid = true;
  }
  // 13. The second word.
  if (m.spellTime > 151.0f && m.spellTime < 199.0f && m.zoneTime > 450.0f && m.zoneTime < 599.0f && !closeOpponent)
    z = !attacking ? 1 : (m.spellFlags & 0x8u) ? 2 : 4;
  // 14. Through on goal, or an opponent's shot or through ball taken in
  // his own box.
  if (p->formationSlot != 0 && inBox && m.spellPrevious != 0 && m.lastLooseTicks < 151 && !(m.spellFlags & 0x10u) &&
      m.slot[1] == 0) {
    if (attacking && m.spellTime < 25.0f) {
      if (AiAUDIO_throughBall(p->key)) m.spellFlags |= 0x10u;
    } else if (attacking && std::fabs(L - std::fabs(p->z)) > 288.0f && std::fabs(p->x) < B - 288.0f) {
      AiAUDIO_say(115, {});
      // Event 115 replaces whatever the earlier steps collected, so both values are dropped to
      // keep step 16 from posting a word on top of it.
      word = z = 0;
      m.spellFlags |= 0x10u;
    } else if (!attacking && m.spellTime < 25.0f && m.spellPrevious == m.attackKey) {
      // Said once per spell: the through flag keeps the interception line
      // from repeating on every tick of his first 25 units.
      if (AiAUDIO_throughBall(p->key)) {
        m.spellFlags |= 0x10u;
      } else if (closeOpponent) {
        const AudioPlayerView* q = AiAUDIO_player(m.spellPrevious);
        if (AiPlayMates(q, p) || v.play.heightMax <= 2.0f || v.play.travel < 160.0f) {
          // The word is assigned and not ORed, so the other remarks of this call give way. No flag
          // is set on this path; the comparison with the posted pair stops the repeat.
          word = 2;
          z = 0;
        } else {
          AiStamp& I = m.record[8];
          // The other team's record has to be read before it is cleared two lines below. It adds
          // 0x100000 to the word and is spent by doing so, which means a second interception
          // doesn't get it again.
          const bool otherTeam = I.tick != 0 && I.side != (p->side & 1);
          AiAUDIO_say(1, {1, otherTeam ? 0x120000 : 0x20000, AiAUDIO_playerCallName(p), 0, 0});
          if (otherTeam) I = AiStamp{};
          m.spellFlags |= 0x10u;
        }
      }
    }
  }
  // 15.
  if (m.spellTime > 200.0f) m.slot[5] = 0;
  // 16. Posting.
  if (m.spellTime < 51.0f) {
    if ((word != 0 || z != 0) && (word != m.postedWord || z != m.postedZ)) {
      AiAUDIO_say(102, {word, z});
      m.postedWord = word;
      m.postedZ = z;
    }
  } else if (!(m.spellFlags & 0x100u) && attacking && !closeOpponent && v.carrier.present && v.carrier.key == p->key &&
             v.carrier.goalThreat) {
    AiAUDIO_say(102, {0x100, 0});
    m.slot[1] = p->key;
    m.spellFlags |= 0x100u;
  } else if (m.attackKey != 0 && attacking && !closeOpponent && m.slot[1] == 0) {
    // (The match flow keeps no offside-looking test, so none is made.)
    m.slot[1] = p->key;
    AiAUDIO_say(101, {});
  } else if ((word != 0 || z != 0) && (word != m.postedWord || z != m.postedZ)) {
    AiAUDIO_say(102, {word, z});
    m.postedWord = word;
    m.postedZ = z;
  }
}

// The build-up hook for a player who has kept the ball for S ticks (z0 the
// along position where his spell began).
void AiAUDIO_watchBuildUp(std::int32_t key, std::int32_t S, float z0) {
  const AudioMatchView& v = AUDIO_matchView();
  AiSituationMemory& m = g_aiSit;
  const AudioPlayerView* Q = AiAUDIO_player(key);
  // 1. and 2.
  if (!Q || m.goalBlock) return;
  for (int c = 1; c <= 8; ++c) AiAUDIO_clearCategory(c);
  const bool keeper = Q->formationSlot == 0;
  // An outfield holder arms the keeper's-run line again, so it is said once for each time a keeper
  // comes to hold the ball after him.
  if (!keeper) m.keeperRun = false;
  m.standingTime = Q->speed == 0.0078125f ? m.standingTime + 1.0f : 0.0f;
  const bool inBox = AiAUDIO_inPenaltyArea(Q->x, Q->z);
  const std::int32_t them = (Q->side ^ 1) & 1;
  // 3. A player left in space in midfield is not yet a build-up.
  const AudioPlayerView* R = AiPlayNearestOpponent(Q, true);
  if (S >= 51 && S <= 249 && m.spellTime >= 400.0f && (!R || AiAUDIO_approxLength(R->x - Q->x, R->z - Q->z) >= 112.0f) &&
      !keeper && !(!AiAUDIO_inAttackingThird(Q) && !AiAUDIO_inDefensiveThird(Q) && AiAUDIO_inAttackingHalf(Q)))
    return;
  // 4. Only a player running up the pitch.
  if (std::fabs(Q->vz) < std::fabs(Q->vx) || Q->speed < 4.0f) return;
  // Moving back toward the centre line cancels the two stamps, and the next time he is free he is
  // called again. The previous position has to be compared before it is replaced.
  if (std::fabs(Q->z) < std::fabs(m.buildUpLastZ)) m.buildUpStamp[1] = m.buildUpStamp[2] = 0;
  m.buildUpLastZ = Q->z;
  // 5. Past the last defenders.
  const std::int32_t k = AiAUDIO_findSupport(key, &m.buildUpSupportKey);
  if (k != 0 && S >= 100 && AiAUDIO_inAttackingThird(Q)) {
    m.buildUpPlayer = key;
    AiAUDIO_addPerformance(3, 0, key);
    if (k == 4) m.buildUpStamp[3] = v.tick;
    if (k == 5) m.buildUpStamp[2] = v.tick;
    if (k == 6 || k == 10) m.buildUpStamp[1] = v.tick;
    if (k == 9 || k == 10) m.buildUpStamp[5] = v.tick;
    AiAUDIO_lineOfShot(key);
    return;
  }
  // 6. Nobody near him, nobody but the keeper, or one man beaten.
  std::int32_t G = 0;
  // The keeper's key is passed to the searches below to leave him out of them. It stays 0 if the
  // other side has none on the pitch.
  for (const AudioPlayerView& q : v.players[them])
    if (q.key != 0 && q.formationSlot == 0) G = q.key;
  const float W = v.play.acrossWg / 2.0f;
  const bool central = std::fabs(Q->x) < W;
  if (AiAUDIO_findNearPlayer(them, 0, 0, 2.0f, 60.0f) == 0) {
    // The name is called only as the situation begins, when the stamp is still 0, so this test has
    // to come before the stamp is renewed two lines down.
    if (m.buildUpStamp[1] == 0 && central) AiAUDIO_lineOfShot(key);
    m.buildUpPlayer = key;
    m.buildUpStamp[1] = v.tick;
    return;
  }
  if (AiAUDIO_findNearPlayer(them, G, 0, 8.0f, 70.0f) == 0 && S >= 100) {
    if (m.buildUpStamp[2] == 0 && central) AiAUDIO_lineOfShot(key);
    m.buildUpPlayer = key;
    m.buildUpStamp[2] = v.tick;
    return;
  }
  // One beaten opponent gets one name call per player, and the key is remembered only for a
  // central run. A wide runner returns below without a call, and is called if he later comes
  // inside under the same conditions.
  if (key != m.runCallKey) {
    const std::int32_t F = AiAUDIO_findNearPlayer(them, G, 0, 1.0f, 50.0f);
    if (S >= 50 && F != 0 && AiAUDIO_findNearPlayer(them, F, G, 8.0f, 80.0f) == 0) {
      if (central) {
        m.runCallKey = key;
        AiAUDIO_lineOfShot(key);
      }
      m.buildUpPlayer = key;
      return;
    }
  }
  // 7. A keeper's run out of his area.
  if (!m.keeperRun && !(v.play.ballStateFlags & 0x20u) && keeper && !inBox && S > 100 &&
      std::fabs(z0) > v.play.alongLg && std::fabs(Q->z) < v.play.alongLg - 320.0f) {
    AiAUDIO_say(7, {1, AiBit(12)});
    AiAUDIO_postCandidates();
    m.buildUpPlayer = 0;
    m.buildUpAlong = 0.0f;
    m.keeperRun = true;
    return;
  }
  // 8. A keeper in the other half.
  if (keeper && AiAUDIO_inAttackingHalf(Q) && S > 200) {
    AiAUDIO_setActionContext(6);
    // The line is said once per build-up, but the return below is taken on every call, so a keeper
    // upfield does not reach the forward-run step.
    if (m.buildUpPlayer != key) {
      m.buildUpPlayer = key;
      m.buildUpAlong = 0.0f;
      AiAUDIO_say(7, {1, AiBit(3)});
      AiAUDIO_postCandidates();
    }
    return;
  }
  // 9. A player with a special code out of the areas.
  if (!inBox && Q->codeByte != 0 && !keeper && !AiAUDIO_inDefensiveThird(Q) && S > 75) {
    if (m.buildUpPlayer != key) {
      m.buildUpPlayer = key;
      m.buildUpAlong = 0.0f;
      AiAUDIO_postCandidates();
    }
    return;
  }
  // 10. A forward run of 800 or more.
  const float dz = Q->z - z0;
  // Both gained ground and still running at the goal he attacks.
  const bool forwards =
      v.attackedGoalZ[Q->side & 1] >= 0.0f ? dz >= 800.0f && Q->vz > 0.0f : dz <= -800.0f && Q->vz < 0.0f;
  if (!forwards) return;
  if (keeper || !AiAUDIO_inAttackingHalf(Q)) {
    m.buildUpPlayer = 0;
    return;
  }
  if (S <= 150 || !AiAUDIO_inAttackingThird(Q) || AiAUDIO_distanceToAttackedGoal(Q) < 1680.0f) return;
  if (S > 200 && m.buildUpPlayer != key) {
    AiAUDIO_setActionContext(6);
    AiAUDIO_addPerformance(2, 0, key);
    m.buildUpPlayer = key;
  }
  AiAUDIO_lineOfShot(key);
}

void AiAUDIO_drawMinuteMarks() {
  const AudioMatchView& v = AUDIO_matchView();
  AiSituationMemory& m = g_aiSit;
  // The quiet count is cleared for each period, but the draws below are made only in period 0, so
  // the marks chosen then serve the whole match.
  m.quiet = 0.0f;
  if (v.period != 0) return;
  if (v.periodLength <= 2 * 60 * 50) {
    m.markMode = -1;
    // In a short match this closes the minute line and both rain lines at once, and no random
    // numbers are drawn.
    m.markSaid = m.rainStartBarred = m.rainStopBarred = true;
    return;
  }
  const std::uint32_t r = AUDIO_random() % 100u;
  // Three outcomes: 0 to 29 is mode 0, 30 to 59 is mode 1, and the remaining 40 percent get no
  // minute line. The marks then fall in minutes 18 to 25, 36 to 41, 52 to 59 and 74 to 79.
  m.markMode = r < 30 ? 0 : r < 60 ? 1 : -1;
  m.markSaid = m.markMode == -1;
  if (m.markMode != -1) {
    m.marks[0] = 18 + std::int32_t(AUDIO_random() % 8u);
    m.marks[1] = 36 + std::int32_t(AUDIO_random() % 6u);
    m.marks[2] = 52 + std::int32_t(AUDIO_random() % 8u);
    m.marks[3] = 74 + std::int32_t(AUDIO_random() % 6u);
  }
  m.rainStartBarred = AUDIO_random() % 100u >= 70u;
  m.rainStopBarred = AUDIO_random() % 100u >= 70u;
}

std::int32_t AiAUDIO_sideCode(int side) { return side == 0 ? 1 : side == 1 ? 2 : 0; }

namespace {

// A side drawn for the minute and weather lines: the focus side three
// times in four. It goes on only with a possessor of that side more than
// 320 from the ball's next target (the forecast bounce).
int AiPlayDrawnSide() {
  const AudioMatchView& v = AUDIO_matchView();
  const std::int32_t focus = AiAUDIO_focusSide() == 1 ? 1 : 0;
  // The draw is made before the holder is looked at, so it is used up even when the answer is -1.
  // Of 0 to 99, the values 0 to 74 pick the focus side.
  const int side = AUDIO_random() % 100u < 75u ? focus : focus ^ 1;
  const AudioPlayerView* holder = AiAUDIO_player(v.play.possessor);
  if (!holder || holder->side != side) return -1;
  if (v.play.bounce && std::hypot(holder->x - v.play.bounceX, holder->z - v.play.bounceZ) <= 320.0f) return -1;
  return side;
}

void AiPlayMinuteMarks() {
  const AudioMatchView& v = AUDIO_matchView();
  AiSituationMemory& m = g_aiSit;
  if ((v.period != 0 && v.period != 1) || m.markMode == -1 || m.markSaid) return;
  if (std::fabs(v.ballX) < v.halfWidth / 3.0f) m.quiet += 1.0f;
  else m.quiet = 0.0f;
  if (!(m.quiet > 750.0f) || (g_excitement && g_excitement->level >= 0.4f)) return;
  const std::int32_t minute = v.minute;
  bool speak = false;
  // Say the marks are 20, 38, 55 and 76. Mode 0 speaks from minute 20 to 38. At 39, or once period
  // 1 begins, it becomes mode 1, which speaks in period 1 from minute 55 to 75. The test for mode
  // 1 comes afterwards, so a switch can take effect in the same call.
  if (m.markMode == 0) {
    if (v.period == 1) m.markMode = 1;
    else if (minute > m.marks[1]) m.markMode = 1;
    else speak = minute >= m.marks[0];
  }
  if (!speak && m.markMode == 1) speak = v.period == 1 && minute >= m.marks[2] && minute < m.marks[3];
  if (speak) {
    const int side = AiPlayDrawnSide();
    if (side >= 0) {
      const std::int32_t mine = v.moodLevel[side], theirs = v.moodLevel[side ^ 1];
      const std::int32_t mood = mine == 3 && theirs == 3 ? 4 : mine == 3 ? 0 : AiAUDIO_sideCode(side);
      const std::int32_t desc = std::int32_t(AiAUDIO_descMood(side, mine));
      // A side at level 3 alone gives mood 0, and no line is said. markSaid is set only after a
      // real line, so the chance stays open for a later try.
      if (mood != 0 && desc != 0) {
        AiAUDIO_say(108, {0x40, 0, 0, mood, 0, 0, desc});
        m.markSaid = true;
      }
    }
  }
  m.quiet = 0.0f;
}

void AiPlayWeather() {
  const AudioMatchView& v = AUDIO_matchView();
  AiSituationMemory& m = g_aiSit;
  if (!g_excitement) return;
  AudioRainState& rain = g_excitement->rain;
  // One bar guards the start of rain and the other its end, and the current weather decides which
  // one counts. Both are set after a line, so a match gets at most one remark of either kind.
  if (!((rain.raining && !m.rainStartBarred) || (!rain.raining && !m.rainStopBarred))) return;
  const std::int32_t since = v.tick - rain.changeTick;
  if (m.quiet > 150.0f && rain.changeTick >= 251 && since >= 151 && since <= 499 && v.minute >= 10 && v.minute <= 69) {
    const int side = AiPlayDrawnSide();
    if (side >= 0) {
      const std::int32_t mood = std::int32_t(AiAUDIO_descMood(side, v.moodLevel[side]));
      if (rain.raining && v.minute > 20 && !rain.earlyRain) {
        AiAUDIO_say(126, {1, AiAUDIO_sideCode(side), mood});
        m.rainStartBarred = m.rainStopBarred = true;
      } else if (!rain.raining && rain.earlyRain) {
        AiAUDIO_say(126, {2, AiAUDIO_sideCode(side), mood});
        m.rainStartBarred = m.rainStopBarred = true;
      }
    }
  }
  m.quiet = 0.0f;
}

}  // namespace

// Keeps the zone time and, for each new possessor, waits one call and then makes one attempt at a
// run-of-play line, with the name call as the fallback. From the 51st call on the same man it also
// feeds the build-up hook. It keeps its own key and count, apart from the tracker's spell.
void AiAUDIO_watchGoalMouth() {
  const AudioMatchView& v = AUDIO_matchView();
  AiSituationMemory& m = g_aiSit;
  if (v.playState != 9) {
    m.zoneTime = 0.0f;
    return;
  }
  const std::int32_t key = v.play.possessor;
  if (key == 0) {
    if (m.attackKey != 0 && v.goalPredicted && !m.goalMouthPending) m.goalMouthPending = true;
    return;
  }
  // 1. The zone time runs while the ball stays in the possessor's zone; a
  // new possessor of the other side, or a keeper, starts it again.
  const AudioPlayerView* holder = AiAUDIO_player(key);
  const std::int32_t zone = AiAUDIO_inAttackingThird(holder) ? 0 : AiAUDIO_inDefensiveThird(holder) ? 1 : 2;
  // The old watchKey is still needed here to compare the sides. It is replaced further down, after
  // the zone time is settled, so the two tests of the same condition can't be merged.
  if (key != m.watchKey) {
    const AudioPlayerView* before = AiAUDIO_player(m.watchKey);
    if (!before || !holder || before->side != holder->side || holder->formationSlot == 0) m.zoneTime = 0.0f;
  }
  if (zone == m.zone) {
    m.zoneTime += 1.0f;
  } else {
    m.zone = zone;
    m.zoneTime = 0.0f;
  }
  if (key != m.watchKey) {
    m.watchKey = key;
    m.watchSaid = false;
    m.watchTicks = 0;
    // The spell's start, in whole units, is the build-up's along position
    // that the shot and save lines read and clear.
    const AudioPlayerView* p = AiAUDIO_player(key);
    m.buildUpAlong = p ? std::trunc(p->z) : 0.0f;
    return;
  }
  // The build-up hook comes before the watchSaid test, so it keeps running for the rest of the
  // possession after the single claim has been made.
  if (++m.watchTicks > 50) AiAUDIO_watchBuildUp(key, m.watchTicks, m.buildUpAlong);
  if (m.watchSaid) return;
  m.watchSaid = true;
  if (!AiAUDIO_claimRunOfPlay(key)) AiAUDIO_lineOfShot(key);
  const bool attacking = AiAUDIO_inAttackingThird(holder);
  // The two records last only while they belong to this player and he is in the attacking third.
  // This is reached once per possession, right after the claim.
  if (m.record[10].key != key || !attacking) m.record[10] = AiStamp{};
  if (m.record[11].key != key || !attacking) m.record[11] = AiStamp{};
}

// ---- reactions --------------------------------------------------------------------------

void AiAUDIO_onFirstTouch(bool chest, std::int32_t key, float height, float speed, std::int32_t tick) {
  const AudioMatchView& v = AUDIO_matchView();
  AiSituationMemory& m = g_aiSit;
  if (v.playState != 9) return;
  const AudioPlayerView* p = AiAUDIO_player(key);
  if (p && p->formationSlot == 0) {
    // The last kick a pass (2) with the header bit (8) by his own side: a
    // team-mate's ball back to him.
    const AudioKickRecord& k = g_audioEventMemory.kick;
    if ((k.flags & 2u) && (k.flags & 8u) && k.kicker != 0 && AiAUDIO_sideOf(k.kicker) == p->side)
      AiAUDIO_say(15, {1, 0x2000000, 0});
    return;
  }
  // In either outer third the touch is passed over unless play came from restart kind 8 or 5, so
  // the line mostly belongs to the middle of the pitch. An unknown player skips the zone test and
  // can still get the general words.
  if (p && (AiAUDIO_inAttackingThird(p) || AiAUDIO_inDefensiveThird(p))) {
    const std::int32_t pr = v.play.previousRestartKind;
    if (pr != 8 && pr != 5) return;
  }
  std::int32_t w;
  if (chest) {
    if (!(height < 96.0f)) return;
    w = 8;
  } else if (height > 16.0f) {
    w = 0x10000;
  } else {
    w = speed > 5.0f && p && p->form < 50 && AiPlayChance(15) ? 0x120000 : 0x20000;
  }
  // The waiting time is tested before the chance, so no draw is made while the last line is 15000
  // ticks old or less. A failed draw leaves the stamp alone, and the next touch may try again.
  if ((m.reaction[0] == 0 || tick - m.reaction[0] > 15000) && AiPlayChance(10)) {
    AiAUDIO_say(12, {1, w});
    m.reaction[0] = tick;
  }
}

bool AiAUDIO_onShotReaction() {
  const AudioMatchView& v = AUDIO_matchView();
  const AudioPlayFacts& f = v.play;
  if (v.playState != 9) return true;
  // The shot's kick record: its kicker, where he kicked from, its flags.
  const AudioKickRecord& shot = g_audioEventMemory.shotKick;
  const AudioPlayerView* s = AiAUDIO_player(shot.kicker);
  const float goalArea = f.goalAreaHalfWidth > 0.0f ? f.goalAreaHalfWidth : 480.0f;
  // The shooter must be known and still be the last to touch a free ball, so a save or a
  // deflection in the meantime drops the reaction. The width is taken from where he kicked, not
  // from where he stands now.
  if (!s || f.restartKind == 2 || f.restartKind == 4 ||
      (AiAUDIO_inGoalArea(s->x, s->z) && AiAUDIO_inAttackingThird(s)) || !(std::fabs(shot.x) < goalArea + 288.0f) ||
      f.possessor != 0 || f.lastToucher != s->key)
    return true;
  const float d = AiAUDIO_distanceToAttackedGoal(s);
  if (d >= 2400.0f) return true;
  std::int32_t w;
  // The shot memory as the shot found it: 4 for a second shot by the same man.
  const std::int32_t before = g_aiSit.shooterBeforeShot;
  if (s->key == before) w = 4;
  else if (f.restartKind == 3) w = 0x40;
  else if (d < 1200.0f || AiPlayInAttackedBox(s)) {
    // The words are sums of separate bits. A close shot with flags 0x188 makes 0x14 + 2 + 0x20 =
    // 0x36, and if 0x200 is set too, with no earlier shooter and no restart kind 3, the line below
    // makes it 0x37.
    w = (shot.flags & 0x80u) ? 0x14 : 0x10;
    if (shot.flags & 0x100u) w += 2;
    if (shot.flags & 8u) w += 0x20;
  } else {
    w = 8;
  }
  if ((shot.flags & 0x200u) && f.restartKind != 3 && before == 0) w += 1;
  AiAUDIO_say(103, {w});
  return true;
}

void AiAUDIO_onBallReached(std::int32_t key, std::int32_t k, bool recordByte) {
  if (AUDIO_matchView().playState != 9) return;
  (void)key;
  if (k == 3) AiAUDIO_say(15, {8, 0x80, 0});
  else if (k == 4) AiAUDIO_say(15, {1, 0x1000000, 0});
  else if (!recordByte && g_audioEventMemory.kick.secondFlagByte != 0) AiAUDIO_say(15, {1, 0x8000000, 0});
  else AiAUDIO_say(15, {0, 0, 0});
}

void AiAUDIO_onPlayEvent(std::int32_t k, std::int32_t key) {
  const AudioMatchView& v = AUDIO_matchView();
  const AudioPlayFacts& f = v.play;
  AiSituationMemory& m = g_aiSit;
  const AudioPlayerView* p = AiAUDIO_player(key);
  const AudioPlayerView* holder = AiAUDIO_player(f.possessor);
  switch (k) {
    case 17:
    case 18:
    case 22:
      if (holder && AiPlayMates(holder, p) && !AiAUDIO_inAttackingThird(holder) && !AiAUDIO_isLateSecondHalf())
        AiAUDIO_say(51, {k == 17 ? 1 : k == 18 ? 2 : 0x20});
      break;
    case 27: AiAUDIO_say(19, {2}); break;
    case 28: AiAUDIO_say(19, {1}); break;
    case 29: AiAUDIO_say(19, {0x4000}); break;
    case 30:
      if (f.restartKind != 4 && v.matchPhase != 4) {
        const float G = f.goalHeight, M = f.goalHalfWidth, y = f.crossY, x = std::fabs(f.crossX);
        // A miss counts as close within 48 above the bar or 64 outside the post, but not past both
        // at once. With G = 100 and M = 150, y = 130 with x = 140 counts, y = 90 with x = 200
        // counts, and y = 130 with x = 160 does not.
        if (y <= G + 48.0f && x <= M + 64.0f && (y <= G || x <= M)) AiAUDIO_say(19, {0x8000});
      }
      break;
    case 34:
      if (v.period == 0) {
        if (!m.closing[0] && (v.matchFlags & 0x100u) && f.highlightsSaved) {
          AiAUDIO_say(80, {0x40000, 0, 0, 0});
          m.closing[0] = true;
        }
      } else if (!m.closing[1] && m.summarySaid && f.highlightsSaved) {
        AiAUDIO_say(77, {0x200000, 0, 0});
        m.closing[1] = true;
        AiAUDIO_say(74, {1});
      }
      break;
    case 35:
    case 36: {
      m.record[2].count = 0;
      if (!p) break;
      const AudioPlayerView* o = AiPlayNearestOpponent(p, false);
      const float d1 = o ? AiAUDIO_distanceXZ(o, p) : 1e9f, d2 = o ? std::fabs(o->z - p->z) : 1e9f;
      const bool kick17 = g_audioEventMemory.kick.bit17;
      // Each term is a bit of its own, so adding them can't carry into another. For k = 36 in the
      // attacking third, with an opponent 200 away and 50 off along the pitch, and both kick17 and
      // the ball flag clear, w is 0x80004 and s is 0x180, so both events are said.
      std::int32_t w = 4, s = 0;
      if (f.ballStateFlags & 0x2u) w += 0x100000;
      if (k == 35 && !kick17) w += 0x200000;
      if (AiAUDIO_inAttackingThird(p) && d1 > 352.0f) w += 0x40000;
      if (AiAUDIO_inAttackingThird(p) && d1 < 240.0f && !kick17) w += 0x80000, s = 0x100;
      if (d2 < 80.0f) s += 0x80;
      AiAUDIO_say(2, {0x40, w});
      if (s != 0) AiAUDIO_say(34, {4, s, 0});
      break;
    }
    case 37:
      if (!holder || holder->formationSlot != 0) AiAUDIO_say(2, {0x40, 0x20000});
      break;
    default: break;
  }
}

bool AiAUDIO_possessionLost() {
  const AudioMatchView& v = AUDIO_matchView();
  AiSituationMemory& m = g_aiSit;
  // The pending follow-up is dropped on entry, before the checks, and the flags are set to 0 on
  // each way out. One loss is thus reported at most once, and a fresh one has to set the flags
  // again.
  g_speechFollowUp.pending = false;
  const AudioPlayerView* r = AiAUDIO_player(m.possessionLostKey);
  if (!r || m.possessionLostFlags == 0 || v.playState != 9 || (v.play.ballStateFlags & 0x2u)) {
    m.possessionLostFlags = 0;
    return true;
  }
  const AudioPlayerView* holder = AiAUDIO_player(v.play.possessor);
  bool kept;
  if (holder) kept = AiPlayMates(holder, r);
  else {
    // His own last touch keeps it only while the ball's motion is still his
    // strike; a placed ball (or another's strike since) does not.
    const std::int32_t t = v.play.lastToucher;
    const bool own = t == r->key && v.play.motionKicker == r->key && v.play.motionKickerTask != 0;
    const bool mate = t != 0 && t != r->key && AiAUDIO_sideOf(t) == r->side;
    kept = own || v.play.teamAiSideState[r->side & 1] < 0 || mate;
  }
  if (!kept) {
    const std::uint32_t fl = m.possessionLostFlags;
    // The three flag bits are mapped to separate bits of the event, so several can hold together:
    // flags 3 give 0x20010.
    AiAUDIO_say(28, {1, ((fl & 1u) ? 0x10 : 0) + ((fl & 2u) ? 0x20000 : 0) + ((fl & 4u) ? 0x4000000 : 0), 0});
    m.possessionLostPosted = true;
  } else {
    m.possessionLostPosted = false;
  }
  m.possessionLostFlags = 0;
  return true;
}

bool AiAUDIO_attackDirection() {
  const AudioMatchView& v = AUDIO_matchView();
  const int side = AiAUDIO_sideOf(g_aiSit.attackKey);
  if (v.playState != 9 || side == 2) return true;
  // The across value is mirrored for the two sides, as they face opposite ways: shotX = 200 gives
  // 1 for side 1 and 2 for side 0. A shotX of exactly 0 gives 2 for both.
  const std::int32_t g = (v.play.shotX > 0.0f && side == 1) || (v.play.shotX < 0.0f && side == 0) ? 1 : 2;
  AiAUDIO_say(100, {v.ballY > 32.0f ? 1 : 2, side == 0 ? 1 : 2, g, 4});
  return true;
}

// ---- the deferred reactions of events 115 and 140 ---------------------------------------

namespace {

struct AiPlayReactionRecord {
  std::int32_t key, tick;
  bool flag;
};
// There is one record per event and no queue. A second event before the delayed line runs
// overwrites the first, and the line then speaks about the newer one.
AiPlayReactionRecord g_aiRecord115{}, g_aiRecord140{};

bool AiPlaySay115() {
  const AudioMatchView& v = AUDIO_matchView();
  AiSituationMemory& m = g_aiSit;
  if (v.playState == 9 && g_aiRecord115.key != 0 && g_aiRecord115.flag && AiPlaySince(m.reaction[1], 501)) {
    AiAUDIO_say(15, {1, 0x2000, 0});
    m.reaction[1] = v.tick;
  }
  return true;
}

bool AiPlaySay140() {
  const AudioMatchView& v = AUDIO_matchView();
  AiSituationMemory& m = g_aiSit;
  const AudioPlayerView* r = AiAUDIO_player(g_aiRecord140.key);
  // The draw stands last, so it is made only when everything else holds. The comparison includes
  // 85, which makes 86 of the 100 values pass.
  if (v.playState == 9 && r && !AiAUDIO_inAttackingThird(r) && r->pressure <= 0.0f && AiPlaySince(m.reaction[2], 3001) &&
      AUDIO_random() % 100u <= 85u) {
    if (!g_aiRecord140.flag) AiAUDIO_say(111, {2});
    else if (v.play.possessor == r->key) AiAUDIO_say(111, {1});
    // The stamp is set with the event's own tick, and also when the flag is set but the player no
    // longer has the ball, so even that silent case starts the wait of 3001 ticks.
    m.reaction[2] = g_aiRecord140.tick;
  }
  return true;
}

struct AiPlay82 {
  std::int32_t side, tick;
  bool first, flag, third;
};
AiPlay82 g_aiRecord82{};

// A user side's line about the record, at most once in 500 ticks. The flag
// needs the third byte clear, so of the two words only the first byte's is
// ever said; the other stays as the rule has it.
bool AiPlaySay82() {
  const AudioMatchView& v = AUDIO_matchView();
  AiSituationMemory& m = g_aiSit;
  const AiPlay82& r = g_aiRecord82;
  // The side is checked before it indexes the controllers, since the record holds the value as it
  // came with the event.
  if (!r.flag || (r.side != 0 && r.side != 1) || v.play.userControllers[r.side] == 0) return true;
  if (m.reaction[4] != 0 && r.tick - m.reaction[4] <= 500) return true;
  if (r.first) AiAUDIO_say(12, {1, 0x40000});
  else if (r.third) AiAUDIO_say(12, {1, 0x80000});
  else return true;
  m.reaction[4] = r.tick;
  return true;
}

}  // namespace

void AiAUDIO_onEvent82(std::int32_t, std::int32_t side, bool first, bool flag, bool third) {
  g_aiRecord82 = AiPlay82{side, AUDIO_matchView().tick, first, flag, third};
  AiAUDIO_schedule(&AiPlaySay82, 1);
}

void AiAUDIO_onEvent115(std::int32_t key, bool flag) {
  const AudioMatchView& v = AUDIO_matchView();
  const AudioPlayerView* holder = AiAUDIO_player(v.play.possessor);
  // The holder and his position are judged now, at the time of the event, while the play state and
  // the waiting time are judged 37 later when the line runs. Both have to allow it.
  if (!holder || AiAUDIO_inDefensiveThird(holder) || AiPlayInAttackedBox(holder) || v.play.onPitch[holder->side & 1] == 0)
    return;
  g_aiRecord115 = AiPlayReactionRecord{key, v.tick, flag};
  AiAUDIO_schedule(&AiPlaySay115, 37);
}

void AiAUDIO_onEvent140(std::int32_t key, std::int32_t side, bool flag) {
  const AudioMatchView& v = AUDIO_matchView();
  if ((side != 0 && side != 1) || v.play.onPitch[side] == 0) return;
  g_aiRecord140 = AiPlayReactionRecord{key, v.tick, flag};
  AiAUDIO_schedule(&AiPlaySay140, 12);
}

// ---- event 143 -------------------------------------------------------------------------

namespace {

struct AiPlay143 {
  std::int32_t key, tick, repeats;
  bool flag, second;
};
AiPlay143 g_aiRecord143{};

bool AiPlaySay143() {
  const AudioMatchView& v = AUDIO_matchView();
  const AiPlay143& r = g_aiRecord143;
  const AudioPlayerView* p = AiAUDIO_player(r.key);
  if (!p) return true;
  const AudioPlayerView* holder = AiAUDIO_player(v.play.possessor);
  const std::int32_t n = AiAUDIO_playerCallName(holder);
  // The call name is the holder's database id: it names r when it is r's
  // own (the view's key only numbers the pitch).
  if (r.flag && n != 0 && n == p->dataKey) {
    const float t = v.attackedGoalZ[p->side & 1] >= 0.0f ? p->z : -p->z;  // toward his attacked goal
    // With the goal he attacks at z = 5000: the attacking third outside the box gives 4, his own
    // third gives 1, z = -300 in the middle gives 2, and z = 300 gives 0. Inside the box he
    // attacks also comes out as 0, because t is positive there.
    const std::int32_t z = AiAUDIO_inAttackingThird(p) && !AiAUDIO_inPenaltyArea(p->x, p->z) ? 4
                           : AiAUDIO_inDefensiveThird(p)                                      ? 1
                           : t < 0.0f                                                         ? 2
                                                                                              : 0;
    if (v.playState == 9) AiAUDIO_say(102, {r.second ? 0x48000 : 0x8000, z});
  } else if (v.playState == 9 && holder && holder->side != p->side) {
    AiAUDIO_say(1, {1, 0x400000, n, 0, 0});
  }
  return true;
}

}  // namespace

void AiAUDIO_onEvent143(std::int32_t key, bool flag, bool second) {
  const AudioPlayerView* p = AiAUDIO_player(key);
  // An event that fails these tests leaves the record as it is, so it neither counts as a repeat
  // nor breaks a run of them.
  if (!p || !(p->pressure > 0.3f) || p->hurt || !(p->speed > 0.0f)) return;
  AiPlay143& r = g_aiRecord143;
  // The count has to be worked out before the key and flag are replaced, because it compares the
  // new event with the stored one. Three flagged events in a row for one player give 0, 1 and 2;
  // another player, or a clear flag, sets it back to 0.
  r.repeats = r.key == key && flag && r.flag ? r.repeats + 1 : 0;
  r.key = key;
  r.flag = flag;
  r.second = second;
  r.tick = AUDIO_matchView().tick;
  AiAUDIO_schedule(&AiPlaySay143, 12);
}

std::int32_t AiAUDIO_event143Repeats() { return g_aiRecord143.repeats; }
