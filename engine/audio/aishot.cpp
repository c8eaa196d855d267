// Shot commentary: misses over the goal line, restart cues, woodwork and
// netting, the end of a shot at a contact, and saves.
#include "engine/audio/aishot.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/audio/aiaudio.h"
#include "engine/audio/audio.h"
#include "engine/audio/aidesc.h"
#include "engine/audio/aiperiod.h"
#include "engine/audio/aiscore.h"
#include "engine/audio/aisit.h"
#include "engine/audio/audio_parts.h"
#include "engine/audio/audioevt.h"
#include "engine/audio/excite.h"
#include "engine/main/commentary.h"
#include "engine/platform/util/rand.h"

// Decides what to say about shots from the match view, the record of the last kick and the shared
// situation memory. A ball over the goal line is first sorted into a pending goal-mouth cue, a
// shoot-out miss, a shot miss or a plain restart line; a shot miss then gets either a short cue or
// a full description. Frame and net hits, shot ends and saves each have their own entry. They
// share time stamps, so one shot is not commented twice within about 50 ticks, and stamps must be
// read before they are renewed or cleared.
std::int32_t g_aiContextWord = 0;

// Returns 0 for no cue, 1 or 2 for a player behind or ahead of the ball, and 4 or 8 for the same
// under pressure. A player attacking the positive end who stands 10 units beyond the ball gets 2,
// or 8 if pressed. Slot 0, players of the restart side and players more than 128 units away give
// 0.
std::int32_t AiAUDIO_outOfPlaySide(std::int32_t player, std::int32_t restartSide) {
  const AudioMatchView& v = AUDIO_matchView();
  const AudioPlayerView* p = AiAUDIO_player(player);
  if (!p || p->formationSlot == 0 || p->side == restartSide ||
      std::hypot(p->x - v.ballX, p->z - v.ballZ) > 128.0f)
    return 0;
  // Ahead of the ball is toward the goal he attacks.
  const float ahead = (p->z - v.ballZ) * (v.attackedGoalZ[p->side & 1] >= 0.0f ? 1.0f : -1.0f);
  const bool pressed = p->pressure > 0.2f;
  if (ahead < 0.0f) return pressed ? 4 : 1;
  if (ahead > 0.0f) return pressed ? 8 : 2;
  return 0;
}

namespace {

constexpr float kAiPostX = 201.0f;   // the goal's half width, 201.408 truncated
constexpr float kAiBarY = 136.0f;    // the crossbar, 136.96 truncated

std::int32_t AiShotNow() { return AUDIO_matchView().tick; }
bool AiShotChance(std::uint32_t c) { return AUDIO_random() % 100u < c; }
// False when there is no excitement state. AiAUDIO_describeShotMiss relies on this when it reads
// the rain's changeTick without a null test of its own.
bool AiShotRaining() { return g_excitement && g_excitement->rain.raining; }

// The side whose own half holds the point (the half of the goal it defends).
int AiShotOwnHalfSide(float z) {
  // If side 0 attacks the positive end, a point at z = 500 is in side 1's half. A z of exactly 0
  // counts as positive, and 2 comes back only when neither side's attacked goal lies at the
  // opposite end.
  const AudioMatchView& v = AUDIO_matchView();
  for (int s = 0; s < 2; ++s)
    if ((v.attackedGoalZ[s] >= 0.0f) != (z >= 0.0f)) return s;
  return 2;
}
// The half index of a point against a side: 1 in the half the side attacks.
bool AiShotSideDiffersFromHalf(int side, float z) { return side != 2 && AiShotOwnHalfSide(z) != side; }

// A stamp of 0 means that the event has not happened, so it must not be measured as an old tick.
bool AiShotRecent(std::int32_t stamp, std::int32_t ticks) { return stamp != 0 && AiShotNow() - stamp < ticks; }

}  // namespace

// ---- the ball over the goal line ---------------------------------------------------

void AiAUDIO_onBallOverGoalLine(bool frameHit) {
  const AudioMatchView& v = AUDIO_matchView();
  AiSituationMemory& m = g_aiSit;
  // The side whose goal line the ball crossed.
  const int side = v.ballZ >= 0.0f ? (v.attackedGoalZ[0] >= 0.0f ? 1 : 0) : (v.attackedGoalZ[0] >= 0.0f ? 0 : 1);
  // Counted before any of the early returns, so crossings that get no line are included.
  AiAUDIO_bump(g_teamCommentary[side].keeperCount);
  if (m.goalMouthPending && std::fabs(v.play.crossX) < kAiPostX) {
    AiAUDIO_say(2, {16, 0x100000});
    m.goalMouthPending = false;
    return;
  }
  // Returns without touching goalMouthPending, so the cue stays pending through play state 13; any
  // other state drops it on the next line.
  if (v.playState == 13) return;
  m.goalMouthPending = false;
  if (v.play.restartKind == 1 || v.play.restartKind == 2) return;
  if (v.matchPhase == 4) AiAUDIO_shootoutMissCue();
  else if (!AiAUDIO_checkShotMiss(frameHit)) AiAUDIO_say(14, {4, 4, 0, g_aiContextWord});
}

// A false result makes AiAUDIO_onBallOverGoalLine say its plain event 14 line instead. True means
// that the crossing was handled as a shot miss and counted for the shooter.
bool AiAUDIO_checkShotMiss(bool frameHit) {
  const AudioMatchView& v = AUDIO_matchView();
  const AudioPlayFacts& f = v.play;
  const AudioKickRecord& k = g_audioEventMemory.kick;
  const AiSituationMemory& m = g_aiSit;
  if (m.afterGoalPending || f.possessor != 0 || v.carrier.present) return false;
  // Written as a negated comparison so that a crossing point that is not a number is rejected too.
  if (!(std::fabs(f.crossX) < 1056.0f + 80.0f)) return false;
  if (k.eitherPass || k.firstFlagByte != 0 || k.pairA) return false;
  if (!k.bit13 && !(k.ballHeight > 4.0f)) return false;
  // A miss right after a line on the shot (its save, block or woodwork) is
  // not commented again; the shot's own kick does not count, or a penalty
  // or close-range shot going wide, which is out within a second, never
  // would be.
  if (m.lastShotLineTick != 0 && v.tick - m.lastShotLineTick < 50) return false;
  const std::int32_t t = f.lastToucher;
  const AudioPlayerView* p = AiAUDIO_player(t);
  if (!p || AiShotOwnHalfSide(v.ballZ) == p->side) return false;
  // The miss belongs to the last shooter only if he was also the last to touch and possess the
  // ball, nobody deflected it and he is not in slot 0.
  if (t != g_audioEventMemory.lastShooter || p->formationSlot == 0 || f.deflectedByOther || t != f.lastPossessor)
    return false;
  // A kick not marked as a shot, nor as pairB, must look like one: it may not come from beyond
  // 1056 out in the attacking third, and it must cross within 480 of the middle.
  if (!k.shot && !k.pairB) {
    if (AiAUDIO_inAttackingThird(p) && std::fabs(p->x) > 1056.0f) return false;
    if (std::fabs(f.crossX) >= 480.0f) return false;
  }
  // Counted before the description, which reads the shooter's and the team's shot totals.
  AiAUDIO_countShotWide(t);
  if (k.bit13 || frameHit) AiAUDIO_overOrWideCue(t);
  else AiAUDIO_describeShotMiss(t);
  return true;
}

void AiAUDIO_overOrWideCue(std::int32_t shooter) {
  const AudioPlayFacts& f = AUDIO_matchView().play;
  const float x = std::fabs(f.crossX), y = f.crossY;
  if (x < kAiPostX && y < kAiBarY) return;
  AiAUDIO_addPerformance(-15, 0, shooter);
  // Width is tested first, so a ball both wide and over the bar gets the wide cue.
  if (x >= kAiPostX) AiAUDIO_say(16, {1, 128});
  else if (y > kAiBarY) AiAUDIO_say(16, {1, 8});
}

void AiAUDIO_shootoutMissCue() {
  const AudioPlayFacts& f = AUDIO_matchView().play;
  const float x = std::fabs(f.crossX), y = f.crossY;
  if (x < kAiPostX && y < kAiBarY) return;
  // The last kicker stands in when no shooter is recorded, so the penalty to his performance still
  // goes somewhere.
  const std::int32_t shooter = g_audioEventMemory.lastShooter ? g_audioEventMemory.lastShooter : f.lastKicker;
  AiAUDIO_addPerformance(-15, 0, shooter);
  // The shoot-out's decided flags (bits 2 and 5).
  if (f.shootFlags & 0x24u) {
    // Both markers are written only while 0, so whatever set them first is kept. No line is said
    // here.
    if (g_aiSit.shootoutMissMarker == 0) g_aiSit.shootoutMissMarker = 3;
    if (g_aiSit.shootoutEndKind == 0) g_aiSit.shootoutEndKind = 3;
    return;
  }
  // A crossing at x = 100, y = 150 is over and gives 8 and 4096; at x = 300, y = 150 it is wide
  // and gives 128 and 2048.
  const bool wide = x >= kAiPostX || !(y > 68.0f);
  AiAUDIO_say(16, {1, wide ? 128 : 8});
  AiAUDIO_say(41, {2, wide ? 2048 : 4096});
}

// The player is used only for the half test; the position is that of the kick. At x = 300 a kick
// 300 from the goal line is zone 1, while one 500 away is zone 2. The result must stay within 0 to
// 4 because it indexes the width limits in AiAUDIO_describeShotMiss.
std::int32_t AiAUDIO_shotZone(std::int32_t player) {
  const AudioMatchView& v = AUDIO_matchView();
  const AudioPlayerView* p = AiAUDIO_player(player);
  if (!p || !AiAUDIO_inAttackingHalf(p)) return 4;
  const AudioKickRecord& k = g_audioEventMemory.kick;
  const float L = v.halfLength, x = std::fabs(k.x), z = std::fabs(k.z);
  if (z >= L - 576.0f && x <= 201.0f) return 0;
  if (z >= L - 400.0f && x <= 480.0f) return 1;
  if (x <= 1056.0f) return 2;
  if (z <= L - 288.0f) return 3;
  return 4;
}

void AiAUDIO_describeShotMiss(std::int32_t shooter) {
  const AudioMatchView& v = AUDIO_matchView();
  const AudioPlayFacts& f = v.play;
  const AudioKickRecord& k = g_audioEventMemory.kick;
  AiSituationMemory& m = g_aiSit;
  const AudioPlayerView* P = AiAUDIO_player(shooter);
  const float dist = AiAUDIO_distanceToAttackedGoal(P);
  // An unknown shooter gets side 2, which is no valid index, so later reads of per-side data test
  // s != 2 first.
  const int s = P ? P->side & 1 : 2;
  const int o = s == 2 ? 2 : s ^ 1;
  const std::int32_t d = s == 2 ? 0 : v.score[s] - v.score[o];
  const std::int32_t now = v.tick;
  // 1. Consecutive misses.
  m.missCount = m.missSide == s && m.missCount > 0 ? (m.missCount < 0x7fff ? m.missCount + 1 : m.missCount) : 1;
  // Stored after the count above, which compares the new side with the previous one.
  m.missSide = s;
  m.missTick = now;
  // 2. The miss's shape.
  const float w = std::fabs(f.crossX) - 201.0f, h = f.crossY - 68.0f;
  const int zone = AiAUDIO_shotZone(shooter);
  // The allowed margins grow with the zone. From zone 2 a crossing at 260 is 59 wide, within 80,
  // and earns a point; one at 500 is 299 wide, beyond 288, and costs three.
  static constexpr float kNear[5] = {64, 64, 80, 96, 112}, kFar[5] = {240, 256, 288, 320, 384};
  std::uint32_t shape = 0;
  if (w > 0.0f) {
    shape |= 2;
    if (w <= kNear[zone]) {
      shape |= 1;
      AiAUDIO_addPerformance(1, 0, shooter);
    } else if (w <= kFar[zone]) {
      AiAUDIO_addPerformance(-1, 0, shooter);
    } else {
      shape |= 4;
      AiAUDIO_addPerformance(-3, 0, shooter);
      if (zone <= 1) shape |= 0x80;
    }
  }
  // Height is measured from 68: up to 132 counts as just over and above 180 as far over. Between
  // the two only the high bit is set.
  if (h > 0.0f) {
    shape |= 0x10;
    if (h <= 64.0f) {
      shape |= 8;
      AiAUDIO_addPerformance(1, 0, shooter);
    }
    if (h > 112.0f) shape |= 0x20;
  }
  const bool wide = shape & 2, nearWide = shape & 1, farWide = shape & 4, veryFar = shape & 0x80;
  const bool high = shape & 0x10, justOver = shape & 8, farOver = shape & 0x20;
  if (wide && !justOver && !nearWide) shape |= 0x40;
  // Needs the 0x40 bit set just above. In zone 2 a ball 100 wide and at ground height is a clear
  // miss; the same width with the ball just over is not.
  const bool clear = shape & (4 | 0x40 | 0x20 | 0x80);
  // 3. The shot word S and the recency word R.
  std::int32_t S = 0, R = 0;
  // Testing the shooter's key for 0 keeps an unknown player from matching an empty slot. The third
  // slot adds only to R, and only within 1200 of goal.
  if (m.shooter[0] == shooter && shooter && now - m.shooterTick[0] < 1000) R |= 1, S |= 0x80000;
  if (m.shooter[1] == shooter && shooter && now - m.shooterTick[1] < 1000) R |= 2, S |= 0x100000;
  if (m.shooter[2] == shooter && shooter && now - m.shooterTick[2] < 1000 && dist <= 1200.0f) R |= 4;
  if (k.derived[3]) {
    S |= 0x800000;
    if (wide) S |= 0x8000;
    if (high) S |= 8;
  }
  if (k.derived[1]) S |= 0x200000;
  if (!k.pairB) {
    if (k.derived[0] && AiShotChance(30)) S |= 0x4000000;
    if (k.derived[2]) S |= 0x400000;
  }
  if (k.shot && !k.header && k.derived[4]) {
    if (!k.derived[5]) S |= 0x2000000;
    if (k.ballHeight >= 20.0f) S |= 0x1000000;
  }
  const bool context2 = f.actionContext == 2;
  if (high && !wide) {
    if (k.header) S |= 1;
    if (!justOver && dist >= 1680.0f && !context2) S |= 0x400;
    else if (!justOver || farWide) S |= 0x1000;
    else S |= 0x100;
  }
  // The conditional binds more loosely than the ||, so S gains 4 for a close shot or for context
  // 2, and 0x400 otherwise.
  if (shape & 0x40) S |= dist < 1680.0f || context2 ? 4 : 0x400;
  if (wide) {
    if (!nearWide) S |= 0x4000;
    if (k.header) S |= 2;
    if (!nearWide && dist >= 1680.0f && !k.pairA) S |= 0x400;
    else if (nearWide && !farOver) S |= 0x200;
    else if (farWide) S |= 0x2000;
  }
  // 4. The miss-context word W and the circumstance word C.
  std::int32_t W = 0, C = 0;
  // This branch fills W alone and leaves C at 0. W is never 0 here, so the score line at the end
  // is not held back for want of context.
  if (k.pairB) {
    if ((nearWide && !farOver) || (justOver && !farWide)) W = 0xc00;
    else W = dist >= 2160.0f ? 0x408 : 0x400;
  } else {
    if (k.secondWord & 2u) C |= 0x20;
    if (farWide && (k.secondWord & 8u)) W |= 0x80000;
    if (k.secondWord & 0x20u) W |= 0x100000;
    if (veryFar) W |= 0x1000;
    if (farWide) W |= 8;
    if (clear && P && P->balance < 0.25f) W |= 0x20;
    if (AiShotRecent(m.missStamps[3], 200)) C |= 1;
    if (!clear && dist < 1680.0f && nearWide) W |= 0x800;
    if (k.ballHeight > 38.0f && !k.header) W |= 0x2000;
    if (P && P->marked) W |= 0x4000;
    // Early in the match a first shot is worth a mention. The team bit tells whether the opponents
    // have already had a shot of their own.
    if (v.period == 0 && v.minute >= 5 && v.minute <= 20 && s != 2) {
      if (!clear && AiAUDIO_playerShotTotal(shooter) == 1) W |= 0x100;
      if (AiAUDIO_teamShotTotal(s) == 1) W |= AiAUDIO_teamShotTotal(o) != 0 ? 0x40 : 0x80;
    }
    if (s != 2 && m.record[8].tick != 0 && m.record[8].side == s && now - m.record[8].tick < 1500) W |= 1;
    if (m.dribbler == shooter && shooter && AiShotRecent(m.dribbleTick, 200)) W |= 0x200;
    else if (!clear && AiShotRecent(m.missStamps[4], 300)) W |= 2;
    if (AiShotRecent(m.missStamps[2], 300) && w > 128.0f) W |= 4;
    if (AiShotRecent(m.missStamps[5], 250)) W |= 0x10000;
    if (AiShotRecent(m.missStamps[1], 200) && dist < 1200.0f) W |= 0x8000;
    const bool earlyFirst = v.period == 0 && v.minute < 13 && v.periodElapsed >= 1;
    if (!earlyFirst && s != 2 && v.score[s] == 0 && f.saveTally[o] == 0 && AiAUDIO_teamShotTotal(s) > 2 &&
        g_teamCommentary[o].keeperCount == 0)
      W |= 0x20000;
    // The slot is checked against the table size before it indexes the players' counters.
    if (P && s != 2 && P->formationSlot >= 0 && P->formationSlot < AIAUDIO_TEAM_PLAYERS) {
      const AiAudioPlayerCounters& c = g_teamCommentary[s].players[P->formationSlot];
      const std::int32_t g = c.goals, mm = c.shotsWide, t = c.shotsOnTarget, n = g + mm + t;
      // True when every attempt went wide and there were at least three: no goals, three wide and
      // none on target gives n = mm = 3.
      if (n == mm && n > 2) W |= 0x400000;
      if (g == 0 && n > 4 && !clear) W |= 0x800000;
      // Wide shots and goals are graded separately, so both can add a bit: five wide and one goal
      // give 0x4000000 and 0x10000000. Three wide shots add nothing, and the bits for one or two
      // are left out late in the second half.
      if (dist < 1680.0f) {
        if (mm >= 8) W |= 0x8000000;
        else if (mm >= 4) W |= 0x4000000;
        else if (!AiAUDIO_isLateSecondHalf()) {
          if (mm == 2) W |= 0x2000000;
          else if (mm == 1 && n >= 2 && !clear) W |= 0x1000000;
        }
        if (g >= 5 && !clear) W |= std::int32_t(0x80000000u);
        else if ((g == 3 || g == 4) && !clear) W |= 0x40000000;
        else if (g == 2) W |= 0x20000000;
        else if (g == 1) W |= 0x10000000;
      }
    }
    if (P && std::fabs(P->z) > v.halfLength - 288.0f && std::fabs(P->x) > 480.0f + 80.0f && !clear) C |= 2;
    if (s != 2 && v.score[o] > 4 && v.score[o] > 2 * v.score[s] && clear && m.missCount >= 2) C |= 8;
    // Takes the higher of the ball now and the ball at the kick, so a shot that has since dropped
    // still counts as tall.
    const float tall = v.ballY > k.ballHeight ? v.ballY : k.ballHeight;
    if (!AiShotRaining()) {
      if (tall > 160.0f && !clear) C |= dist >= 1680.0f ? 0x100 : dist >= 480.0f ? 0x80 : 0;
    } else if (!clear) {
      // How long it has rained: since the rain state last turned to rain.
      const std::int32_t rained = v.tick - g_excitement->rain.changeTick;
      // Rain of 1500 ticks or less adds nothing, 1501 to 6000 gives 0x40 and longer gives 0x10.
      if (rained >= 6001) C |= 0x10;
      else if (rained > 1500) C |= 0x40;
    }
  }
  // 5.
  const std::int32_t score = std::int32_t(AiAUDIO_descScoreLine(s == 2 ? 0 : s));
  AiAUDIO_say(10, {S, std::int32_t(AiAUDIO_descMatchTime()), score});
  AiAUDIO_say(39, {1, W, C, R, score});
  // Cleared only after W and C have read the stamps, so each stamp colours at most one described
  // miss.
  std::memset(m.missStamps, 0, sizeof m.missStamps);
  // 6. The score situation, only after a miss whose context, circumstance
  // or recency word said something. The period is the one the capture
  // stamped on the whistle's record.
  const AudioEventRecord* whistle = AUDIOEVT_record(60);
  const std::int32_t period = whistle ? whistle->period : v.period;
  // The chance comes last, so a random number is drawn only when the other conditions hold.
  if (v.score[0] + v.score[1] > 0 && period == 1 && !f.substitutionWaiting && AiShotChance(40)) {
    // The table depends on lateness first and on the shape of the miss second. In a clear miss
    // before the late stage, a lead of exactly one goal leaves x at 0 and nothing is said; late
    // on, any lead gives 0x40.
    std::int32_t x = 0;
    if (AiAUDIO_isLateSecondHalf()) x = d == 0 ? 0x20 : d == -1 ? 0x10 : d < -1 ? 0x80 : 0x40;
    else if (clear) x = d == 0 ? 0x800 : d == -1 ? 0x400 : d < -1 ? 0x200 : d >= 2 ? 0x100 : 0;
    else if (!(shape & 1) && !(shape & 8)) x = d == 0 ? 0x2000 : d == -1 ? 0x1000 : d < -1 ? 0x8000 : 0x4000;
    else x = d == 0 ? 4 : d == -1 ? 8 : d < -1 ? 2 : d >= 2 ? 1 : 0;
    if (x != 0 && (W != 0 || C != 0 || R != 0)) AiAUDIO_say(11, {x});
  }
}

// ---- restart cues -----------------------------------------------------------------------

void AiAUDIO_restartCue() {
  const AudioMatchView& v = AUDIO_matchView();
  AiSituationMemory& m = g_aiSit;
  const std::int32_t r = v.play.restartSide == 1 ? 1 : 0, minute = v.minute;
  // The same side restarting again within three minutes gets 12, otherwise 4. The values added
  // below use other bits, so each sum acts as a set of flags: a first early restart gives 4 + 0x10
  // = 20.
  std::int32_t word = m.restartSide == r && minute - m.restartMinute < 3 ? 12 : 4;
  if (v.period == 0 && minute < 13 && v.periodElapsed > 0 && !m.earlyRestart) {
    word += 0x10;
    m.earlyRestart = true;
  } else if (minute > 84 && v.period != 2 && v.period != 3) {
    m.earlyRestart = false;
    const std::int32_t d = v.score[r] - v.score[r ^ 1];
    // A margin of one goal either way shares 0x2000 with a level score.
    word += d >= 2 ? 0x8000 : d < -1 ? 0x4000 : 0x2000;
  }
  AiAUDIO_say(14, {1, 0, word, g_aiContextWord});
  m.restartSide = r;
  m.restartMinute = minute;
}

// Without a carrier or a last toucher no side defends the ball's half: the
// cue then says the open-field form (16, 0, 4).
void AiAUDIO_deadBallCue(std::int32_t carrier) {
  const AudioMatchView& v = AUDIO_matchView();
  const AudioPlayFacts& f = v.play;
  const AudioKickRecord& k = g_audioEventMemory.kick;
  if (k.pairC) {
    AiAUDIO_say(14, {4, 4, 0, g_aiContextWord});
    return;
  }
  // The carrier comes first and the last toucher is the fallback. With neither there is no player,
  // and control falls through to the open-field form.
  const std::int32_t key = carrier ? carrier : f.lastToucher;
  const AudioPlayerView* p = AiAUDIO_player(key);
  if (p) {
    const int other = p->side ^ 1;
    const AudioPlayerView* keeper = nullptr;
    // Entries with key 0 are empty and are skipped, because an unused entry could also show slot
    // 0.
    for (const AudioPlayerView& q : v.players[other & 1])
      if (q.key != 0 && q.formationSlot == 0) keeper = &q;
    const bool keeperNear = keeper && std::hypot(keeper->x - v.ballX, keeper->z - v.ballZ) <= 320.0f;
    if (AiAUDIO_inDefensiveThird(p) && p->formationSlot != 0 && !k.pairB && keeperNear) {
      AiAUDIO_addPerformance(2, 1, key);
      AiAUDIO_say(1, {1, 16, 0, 0, 0});
      AiAUDIO_setActionContext(7);
      return;
    }
    if (AiShotOwnHalfSide(v.ballZ) == p->side && std::fabs(v.ballZ) >= v.halfLength - 864.0f - 80.0f) {
      AiAUDIO_say(14, {16, 0x800, 0, g_aiContextWord});
      return;
    }
  }
  AiAUDIO_say(14, {16, 0, 4, g_aiContextWord});
}

bool AiAUDIO_afterGoalCue() {
  // Cleared in both branches. While it is set, AiAUDIO_checkShotMiss refuses to treat a crossing
  // as a miss.
  g_aiSit.afterGoalPending = false;
  const AudioMatchView& v = AUDIO_matchView();
  if (v.matchPhase == 4) {
    // A shoot-out kicker walking to the spot: the running score. The end of
    // the shoot-out is its own event's (16); the kick order alternates, so
    // the side that kicked last is the one not kicking next (flag bit 0).
    g_aiSit.shootoutMarker = 2;
    AiShootOutRecord r;
    r.goals[0] = v.play.shootGoals[0];
    r.goals[1] = v.play.shootGoals[1];
    r.kicks = v.play.shootKicks;
    r.previousKicks = v.play.shootPreviousKicks;
    r.flags = v.play.shootFlags;
    r.kicker = std::int32_t((v.play.shootFlags & 1u) ^ 1u);
    AiAUDIO_sayShootOutScore(r);
  } else {
    AiAUDIO_say(2, {256, 0x400000});
  }
  AiAUDIO_setActionContext(4);
  return true;
}

// ---- woodwork and netting -----------------------------------------------------------

namespace {

void AiShotFrameOrNet(bool frame, std::int32_t t, float value, bool lastShooter) {
  const AudioMatchView& v = AUDIO_matchView();
  AudioPlayFacts& f = AUDIO_matchView().play;
  AiSituationMemory& m = g_aiSit;
  m.chainCount = 0;
  if ((v.playState != 6 && v.playState != 7 && v.playState != 9) || f.possessor != 0) return;
  if (AiAUDIO_isKeeper(f.lastPossessor)) return;
  // Both spans are worked out before the stamp below is renewed; afterwards the hit would be
  // measured against itself and would always be recent.
  const bool recent = (m.lastFrameTick && t - m.lastFrameTick <= 50) || (m.lastNetTick && t - m.lastNetTick <= 50) ||
                      (m.lastShotLineTick && t - m.lastShotLineTick <= 50);
  const bool fairly = (m.lastFrameTick && t - m.lastFrameTick < 350) || (m.lastNetTick && t - m.lastNetTick < 350);
  if (frame) m.lastFrameTick = t;
  else m.lastNetTick = t;
  const bool goal = v.goalPredicted;
  const bool second = f.secondEndLinePredicted;
  // The value is truncated before the test, so 7.9 does not count as lifted when the ball is on
  // the ground.
  const bool lifted = v.ballY > 0.0f || std::int32_t(value) >= 8;
  if (v.matchPhase != 4 || goal) {
    // 1. The subject.
    std::int32_t K = 0;
    // A predicted goal leaves K at 0 and ends the function below without a line. So does a frame
    // hit that is not lifted.
    if (!goal) {
      const std::int32_t c = f.lastKicker;
      if (AiShotSideDiffersFromHalf(AiAUDIO_sideOf(c), v.ballZ) && (!frame || lifted)) K = c;
    }
    // 2. Nobody holds the ball (tested above): the subject takes the
    // possession state.
    if (K == 0) return;
    const std::int32_t possessor = K;
    // Set before the lines because AiAUDIO_addShooterContext compares it with the player;
    // afterwards it moves to previousPossessor and is released.
    m.possessor = K;
    m.previousPossessor = 0;
    // 3.
    const int ps = AiAUDIO_sideOf(possessor);
    // Passes and hits within 50 ticks of an earlier one get no line and no shot count, so a
    // rebound between frame and net counts once.
    if (AiShotSideDiffersFromHalf(ps, v.ballZ) && !goal && !g_audioEventMemory.kick.pass && !recent) {
      AiAUDIO_addPerformance(2, 0, possessor);
      AiAUDIO_countShotWide(possessor);
      if (lastShooter) {
        AiAUDIO_say(16, {1, frame ? (second ? AiBit(4) : AiBit(6)) : (second ? AiBit(0) : AiBit(2))});
        AiAUDIO_say(41, {2, second ? AiBit(14) : AiBit(13)});
      } else if (!frame || lifted) {
        const std::int32_t mt = std::int32_t(AiAUDIO_descMatchTime()), sl = std::int32_t(AiAUDIO_descScoreLine(ps));
        if (second) {
          // A further hit more than 50 but less than 350 ticks after another uses bit 16 for frame
          // and net alike. Net contact at tick 1300 after the frame at 1000 is such a case.
          AiAUDIO_say(10, {frame ? (fairly ? AiBit(16) : AiBit(6)) : (fairly ? AiBit(16) : AiBit(4)), mt, sl});
          AiAUDIO_addShooterContext(possessor);
        } else {
          AiAUDIO_say(10, {frame ? (fairly ? AiBit(17) : AiBit(7)) : (fairly ? AiBit(17) : AiBit(5)), mt, sl});
        }
      }
    }
    // 4.
    m.previousPossessor = m.possessor;
    m.possessor = 0;
    return;
  }
  // The shoot-out without a goal predicted.
  if (f.shootFlags & 0x24u) {
    if (m.shootoutEndKind == 0) m.shootoutEndKind = 3;
    return;
  }
  // Tested after the shoot-out's end kind has been stored, so a quick second hit can still record
  // it.
  if (recent) return;
  AiAUDIO_say(16, {1, frame ? (second ? AiBit(4) : AiBit(5)) : (second ? AiBit(0) : AiBit(1))});
  AiAUDIO_say(41, {2, second ? AiBit(14) : AiBit(13)});
}

}  // namespace

void AiAUDIO_onFrameHit(std::int32_t tick, float v, bool lastShooter) { AiShotFrameOrNet(true, tick, v, lastShooter); }
void AiAUDIO_onNetHit(std::int32_t tick, float v, bool lastShooter) { AiShotFrameOrNet(false, tick, v, lastShooter); }

// Adds candidates but posts none. Category 2 holds the shooter's own circumstances, 5 the
// competition and 4 the score; the competition part survives only if category 4 has something as
// well.
void AiAUDIO_addShooterContext(std::int32_t player) {
  const AudioMatchView& v = AUDIO_matchView();
  const AudioPlayFacts& f = v.play;
  const CommentaryContext& ctx = AiAUDIO_context();
  AiSituationMemory& m = g_aiSit;
  const AudioPlayerView* P = AiAUDIO_player(player);
  if (!P) return;
  const int S = P->side & 1;
  const std::int32_t dG = v.score[S] - v.score[S ^ 1];
  const bool level = v.score[0] == v.score[1];
  const std::int32_t s = std::int32_t(AiAUDIO_descScoreLine(S));
  const bool outside = v.matchPhase != 4;
  const std::int32_t now = v.tick;
  // Category 4 goes out as event 11 and the others as event 39, so the word lists differ in
  // length.
  auto add = [&](int cat, std::uint16_t key, std::initializer_list<std::int32_t> w) {
    AiAUDIO_addCandidate(cat, key, cat == 4 ? 11 : 39, int(w.size()), w.begin());
  };
  // 1.
  if (P->codeByte != 0) add(2, 9, {1, AiBit(14), 0, 0, s});
  // The stamps belong to one build-up player, and only the first recent one in this order is used.
  if (m.buildUpPlayer == player) {
    if (AiShotRecent(m.buildUpStamp[1], 200)) add(2, 10, {1, 0, 1, 0, s});
    else if (AiShotRecent(m.buildUpStamp[2], 200)) add(2, 11, {1, AiBit(9), 0, 0, s});
    else if (AiShotRecent(m.buildUpStamp[3], 300)) add(2, 12, {1, AiBit(1), 0, 0, s});
  }
  if (AiShotRecent(m.lastShotLineTick, 200) && AiAUDIO_distanceToAttackedGoal(P) < 1200.0f)
    add(2, 13, {1, AiBit(15), 0, 0, s});
  if (AiShotRecent(m.buildUpStamp[4], 250)) add(2, 14, {1, AiBit(16), 0, 0, s});
  if (P->formationSlot >= 0 && P->formationSlot < AIAUDIO_TEAM_PLAYERS) {
    const AiAudioPlayerCounters& c = g_teamCommentary[S].players[P->formationSlot];
    if (c.goals == 0 && c.goals + c.shotsWide + c.shotsOnTarget >= 5) add(2, 15, {1, AiBit(23), 0, 0, s});
  }
  if (m.possessor == player && std::fabs(m.changeZ) >= v.halfLength - 288.0f &&
      std::fabs(m.changeX) >= f.acrossWt + 80.0f)
    add(2, 16, {1, 0, AiBit(1), 0, s});
  // 2.
  std::memset(m.buildUpStamp, 0, sizeof m.buildUpStamp);
  // Reset together with the stamps, so the build-up is not used again for a later shot.
  m.buildUpPlayer = 0;
  m.buildUpAlong = 0.0f;
  // 3.
  if (f.actionContext == 3) {
    // Context 3 replaces everything gathered in category 2 so far and skips the score and
    // competition parts.
    AiAUDIO_clearCategory(2);
    add(2, 17, {1, AiBit(11), 0, 0, s});
    return;
  }
  // 4.
  if (v.score[0] == 0 && v.score[1] == 0) return;
  // 5. The competition context.
  const AudioTableReach& r = f.reach[S];
  // The reach values count places from 0, hence the + 1 throughout. With Q = 2, a worstLoss of 1
  // is second place and still qualifies, while a bestWin of 2 is third and cannot.
  const std::int32_t Q = f.qualifyingPosition;
  auto comp = [&](std::uint16_t key, std::int32_t u, int bit) { add(5, key, {u, 0, AiBit(bit), 0, s}); };
  // A qualifying position of 255 means none: such a cup group match matches no later branch either
  // and adds no competition candidate.
  if (ctx.matchType == 2 && ctx.cupType < 3 && Q != 255) {
    if (r.worstLoss + 1 <= Q) comp(23, 4, 19);
    else if (r.bestWin + 1 > Q) comp(24, 4, 20);
    else if (outside && level && r.bestDraw + 1 > Q) comp(21, 4, 17);
    else if (dG == -1 && r.worstDraw + 1 <= Q) comp(22, 4, 18);
    else if (outside && level && r.worstWin + 1 <= Q && r.worstDraw + 1 > Q) comp(22, 4, 18);
    else if (dG < 0 && r.bestLoss + 1 > Q && r.bestDraw + 1 <= Q) comp(21, 4, 17);
  } else if (ctx.matchType == 2 && ctx.cupType >= 3) {
    const std::int32_t As = S == 0 ? ctx.aggregateHomeScore : ctx.aggregateAwayScore;
    const std::int32_t Ao = S == 0 ? ctx.aggregateAwayScore : ctx.aggregateHomeScore;
    if (v.period == 0 && ctx.matchLeg == 2) {
      if (dG <= 0 && As < Ao) comp(25, 2, 14);
      else if (dG > 0 && As > Ao) comp(27, 2, 16);
      else if (dG == 0) comp(26, 2, 15);
    } else {
      const std::int32_t kk = AiAUDIO_goalsNeeded(S);
      if (kk != -1) {
        // With three goals needed, a side on one gets key 18 and a side on two, one short, gets
        // key 19.
        if (kk >= 2 && v.score[S] <= kk - 2) comp(18, 2, 11);
        else if (kk >= 1 && v.score[S] == kk - 1) comp(19, 2, 12);
        if (ctx.matchLeg == 2 && v.score[S] + As + 1 == v.score[S ^ 1] + Ao) {
          const std::int32_t h = v.score[0], a = v.score[1];
          // Counts away goals twice, so it holds when one more goal levels both the aggregate and
          // the away goals. For the home side, 1-1 after 1-2 gives 1 + 2 + 1 = 2 + 2. An away goal
          // weighs two, hence the + 2 for side 1.
          if ((S == 0 && h + 2 * ctx.aggregateHomeScore + 1 == ctx.aggregateAwayScore + 2 * a) ||
              (S == 1 && ctx.aggregateAwayScore + 2 * a + 2 == h + 2 * ctx.aggregateHomeScore))
            comp(20, 2, 13);
        }
      }
    }
  } else if (ctx.matchType == 1) {
    const std::int32_t n = ctx.leagueTeams;
    if (r.worstLoss + 1 == 1) comp(34, 8, 29);
    else if (r.worstLoss + 1 == 2 && r.bestWin + 1 == 2) comp(35, 8, 30);
    else if (r.bestWin + 1 == n) comp(33, 8, 28);
    else {
      if (f.relegationPlaces != 0 && !f.relegationOff) {
        // The first relegation place: 20 teams with 3 going down gives 18.
        const std::int32_t z = n - f.relegationPlaces + 1;
        if (outside && level && r.bestDraw + 1 >= z && r.bestWin + 1 < z) comp(28, 8, 21);
        else if (dG < 0 && r.bestLoss + 1 >= z && r.bestDraw + 1 < z) comp(28, 8, 21);
      }
      const std::int32_t rank = S == 0 ? ctx.homeRank : ctx.awayRank;
      // Near the top: the title and the places below it are tested apart,
      // so a side that can fall two places hears both.
      if (rank - 1 <= n / 3) {
        if (dG < 0 && r.bestLoss + 1 >= 2 && r.bestDraw + 1 == 1) comp(30, 8, 24);
        if (outside && level && r.bestDraw + 1 >= 2 && r.bestWin + 1 == 1) comp(30, 8, 24);
        if (dG < 0 && r.bestLoss + 1 >= 3 && r.bestDraw + 1 <= 2) comp(29, 8, 22);
        if (outside && level && r.bestDraw + 1 >= 3 && r.bestWin + 1 <= 2) comp(29, 8, 22);
      }
      if (outside && level) {
        // The place is certain with a win but not with a draw, so the next goal in a level match
        // would settle it.
        if (r.worstWin + 1 == 1 && r.worstDraw + 1 > 1) comp(32, 8, 27);
        else if (r.worstWin + 1 == 2 && r.worstDraw + 1 > 2) comp(31, 8, 26);
      }
      if (dG == -1) {
        if (r.worstDraw + 1 == 1 && r.worstLoss + 1 > 1) comp(32, 8, 27);
        else if (r.worstDraw + 1 == 2 && r.worstLoss + 1 > 2) comp(31, 8, 26);
      }
    }
  }
  // 6.
  if (AiAUDIO_categoryCount(5) == 0 && AUDIO_random() % 100u < 50u) return;
  // 7.
  if (v.period == 1) {
    if (v.minute >= 80 || g_aiScore.addedTime) {
      if (dG == 0) add(4, 63, {AiBit(5)});
      else if (dG == -1) add(4, 62, {AiBit(12)});
      else if (dG < -1) add(4, 65, {AiBit(15)});
      else add(4, 64, {AiBit(14)});
    } else {
      // A lead of exactly one adds nothing in this branch. If category 4 is then empty, the last
      // step drops the competition candidates too.
      if (dG == 0) add(4, 60, {AiBit(2)});
      else if (dG == -1) add(4, 61, {AiBit(3)});
      else if (dG < -1) add(4, 59, {AiBit(1)});
      else if (dG > 1) add(4, 58, {AiBit(0)});
    }
  }
  // 8.
  if (AiAUDIO_categoryCount(4) == 0) AiAUDIO_clearCategory(5);
  (void)now;
}

// A contact record without a player has no point to measure from: no line.
bool AiAUDIO_sayShotEnd() {
  const AudioMatchView& v = AUDIO_matchView();
  AiSituationMemory& m = g_aiSit;
  AUDIO_record("AiAUDIO_sayShotEnd");
  // A save, or an earlier shot end, has already spoken for this shot.
  if (m.lastShotLineTick != 0 && v.tick - m.lastShotLineTick <= 50) return true;
  const AudioEventRecord* contact = AUDIOEVT_record(75);
  const AudioKickRecord& k = g_audioEventMemory.kick;
  if (!contact || !(contact->words[4] & 1) || v.play.possessor != 0 || !k.shot) return true;
  if (v.matchPhase == 4) {
    AiAUDIO_say(16, {2, AiBit(13)});
    // Stamped with the tick of the contact, not the current one, so the quiet period runs from the
    // contact itself.
    m.lastShotLineTick = contact->tick;
    return true;
  }
  if (v.playState != 9) return true;
  const std::int32_t s = std::int32_t(AiAUDIO_descScoreLine(k.side == 1 ? 1 : 0));
  const std::int32_t mt = std::int32_t(AiAUDIO_descMatchTime());
  const float c = AiAUDIO_contactBallValue();
  // Without the contact's player there is no distance to measure: no line.
  const AudioPlayerView* p = AiAUDIO_player(contact->words[0]);
  if (!p) return true;
  // The length of the shot, from the kick to the player in the contact record, in whole units.
  const std::int32_t d = std::int32_t(std::sqrt((p->x - k.x) * (p->x - k.x) + (p->z - k.z) * (p->z - k.z)));
  std::int32_t w = c > 20.0f ? AiBit(12) : 0;
  const std::int32_t l = d < 1200 ? AiBit(4) : 0;
  // At a distance of 1500 and a ball value of 25, w holds bits 12 and 16 and l stays 0; under 1200
  // only l and bit 12 can be set.
  if (d >= 1200 && d < 2400 && c > 20.0f) w |= AiBit(16);
  if (k.pairB) {
    w |= AiBit(20);
  } else if (k.header) {
    w |= AiBit(4);
    if (c > 20.0f) w |= AiBit(7);
  }
  AiAUDIO_say(21, {1, l, w, mt, s});
  m.lastShotLineTick = contact->tick;
  return true;
}

void AiAUDIO_saySaveOutcome(std::int32_t keeper, std::int32_t t, std::int32_t b) {
  const AudioMatchView& v = AUDIO_matchView();
  AiSituationMemory& m = g_aiSit;
  if (v.play.shootFlags & 0x24u) {
    // Kept if an earlier event has already stored an end kind. A decided shoot-out gets no save
    // line and leaves the shot-line stamp alone.
    if (m.shootoutEndKind == 0) m.shootoutEndKind = 2;
    return;
  }
  if (m.lastShotLineTick != 0 && v.tick - m.lastShotLineTick < 50) return;
  // Set before the line is chosen. It also silences AiAUDIO_checkShotMiss if the saved ball runs
  // over the goal line within 50 ticks.
  m.lastShotLineTick = v.tick;
  m.lastShotLineSide = AiAUDIO_sideOf(keeper);
  AiAUDIO_clearCandidates();
  auto add = [](std::uint16_t key, int bit) {
    const std::int32_t w[2] = {2, AiBit(bit)};
    AiAUDIO_addCandidate(1, key, 16, 2, w);
  };
  switch (t) {
    case 0: add(86, 21); break;
    case 1: add(84, 17); break;
    case 3: add(79, 11); break;
    case 4: add(78, 10); break;
    case 5: add(77, 8); break;
    case 6: add(83, 15); break;
    case 7: add(85, 19); break;
    default:
      // Only the kinds without a case of their own, such as 2, look at b: 2 to 4 gives one
      // candidate, other values give two.
      if (b >= 2 && b <= 4) {
        add(82, 14);
      } else {
        add(80, 12);
        add(81, 13);
      }
      break;
  }
  AiAUDIO_postCandidates();
}
