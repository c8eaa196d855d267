// Goal commentary: the goal record, the description lines and the goal
// context with its immediate call and reflection.
#include "engine/audio/aigoal.h"

#include <cmath>
#include <cstdlib>

#include "engine/audio/aiaudio.h"
#include "engine/audio/audio.h"
#include "engine/audio/aidesc.h"
#include "engine/audio/aiperiod.h"
#include "engine/audio/aiscore.h"
#include "engine/audio/aisit.h"
#include "engine/audio/audio_parts.h"
#include "engine/audio/audioevt.h"
#include "engine/main/commentary.h"
#include "engine/platform/util/rand.h"

namespace {

// Records each goal, describes it from a snapshot of the ball and the conceding player, and builds
// a table of numbered words for the speech events. AiAUDIO_captureGoal takes the snapshot,
// AiAUDIO_recordGoal files it and updates the lead markers, and AiAUDIO_sayGoalDescription turns
// it into bit masks. Separately, AiAUDIO_onGoal fills g_aiSit.goalContext, posts the immediate
// call and schedules the reflection, which reads the same table later. The context also uses the
// goal record in g_aiScore, so recording has to come first for its own-goal state to be current.
std::int32_t AiGoalNow() { return AUDIO_matchView().tick; }

std::int32_t AiGoalKeeperOf(int side) {
  // Side 2 stands for an unknown side and would index past the two teams. The result is also 0
  // when the side has no player in slot 0.
  if (side != 0 && side != 1) return 0;
  for (const AudioPlayerView& p : AUDIO_matchView().players[side])
    if (p.key != 0 && p.formationSlot == 0) return p.key;
  return 0;
}

// The record under `ticks` old (never-stamped records are never recent).
bool AiGoalRecent(const AiStamp& r, std::int32_t ticks) {
  return r.tick != 0 && AiGoalNow() - r.tick < ticks;
}

// The newest highlight entries of the side within the window.
template <typename F>
void AiGoalHighlights(int side, std::int32_t window, F visit) {
  const std::int32_t from = AiGoalNow() - window;
  for (const AudioHighlightView& h : AUDIO_matchView().play.highlights[side & 1]) {
    // An entry with neither class nor key ends the list. Entries run from newest to oldest, so the
    // first one outside the window ends the walk as well.
    if (h.classMask == 0 && h.key == 0) break;
    if (h.tick < from) break;
    if (!visit(h)) break;
  }
}

std::int32_t AiGoalFormWord(std::int32_t key, std::int32_t assister) {
  const AudioPlayerView* p = AiAUDIO_player(key);
  const AudioPlayerView* a = AiAUDIO_player(assister);
  const std::int32_t o = p ? std::int32_t(AiAUDIO_descPlayerForm(p->form, p->formKind)) : 0;
  const std::int32_t t = a ? std::int32_t(AiAUDIO_descPlayerForm(a->form, a->formKind)) : 0;
  // When both have a form word, rolls 50 to 99 take the scorer's and the rest the assister's. With
  // only one, that one is used and no random number is drawn.
  if (o && t) return AUDIO_random() % 100u >= 50u ? o : t;
  return o ? o : t;
}

}  // namespace

// Copies the values at the moment of the call, so the description does not change if the ball or
// the players move before it is spoken.
AiGoalCapture AiAUDIO_captureGoal(bool ownGoal, std::int32_t conceding) {
  const AudioPlayFacts& f = AUDIO_matchView().play;
  AiGoalCapture c{};
  c.ownGoal = ownGoal;
  c.shooter = g_audioEventMemory.lastShooter != 0;
  c.x = f.crossX;
  c.y = f.crossY;
  // Without a conceding player both coordinates stay 0 from the value initialisation.
  if (const AudioPlayerView* k = AiAUDIO_player(conceding)) {
    c.a = k->x;
    c.b = k->y;
  }
  c.speed = f.groundSpeed;
  c.goalKind = f.goalKind;
  c.lastToucher = f.lastToucher;
  return c;
}

// ---- the goal record -------------------------------------------------------------

void AiAUDIO_recordGoal(std::int32_t conceding, std::int32_t scorer, const AiGoalCapture& c) {
  const AudioMatchView& v = AUDIO_matchView();
  AiSituationMemory& m = g_aiSit;
  // 1.
  AiAUDIO_resetDeferred();
  // An own goal comes from the conceding side itself, so that side's goalkeeper replaces the given
  // player. If the scorer's side is unknown or has no goalkeeper, this yields 0 and the next check
  // drops the goal.
  if (c.ownGoal) conceding = AiGoalKeeperOf(AiAUDIO_sideOf(scorer));
  // 2.
  if (scorer == 0 || conceding == 0 || m.goalBlock) return;
  // 3.
  const int concedingSide = AiAUDIO_sideOf(conceding);
  // Must precede the flip below, since 2 ^ 1 is 3 and would index outside the score.
  if (concedingSide == 2) return;
  const int side = concedingSide ^ 1;
  AiGoalRecord& g = g_aiScore.goal;
  g.ownGoal = c.ownGoal;
  // An own goal stores no scorer, though the scorer's goal and own-goal totals are still copied
  // below.
  g.scorer = c.ownGoal ? 0 : scorer;
  g.goalSeconds = AiAUDIO_gameSeconds();
  g.scoringTeam = side;
  if (const AudioPlayerView* p = AiAUDIO_player(scorer)) {
    g.scorerGoals = p->goals;
    g.scorerOwnGoals = p->ownGoals;
  }
  // 4.
  const std::int32_t d = v.score[side] - v.score[concedingSide];
  // The score already contains this goal, so a goal making it 3-1 gives a difference of 2.
  if (std::abs(d) > m.largestLead) m.largestLead = std::abs(d);
  // Once the other side goes ahead, an early opener no longer describes the match. The value 2
  // means no side. The other two markers are cleared only along with it, and only if they name the
  // same side.
  if (d > 0 && m.earlyOpener == concedingSide) {
    m.earlyOpener = 2;
    if (m.ownGoalLead == concedingSide) m.ownGoalLead = 2;
    if (m.shotLeadGoal == concedingSide) m.shotLeadGoal = 2;
  }
  // 5.
  AiAUDIO_scheduleScoreLine();
  AiAUDIO_countGoal(scorer, c.ownGoal || v.play.ownGoalScorerSet);
  const bool extraTime = v.period == 2 || v.period == 3;
  // 6.
  if (v.matchPhase == 4) {
    // Shoot-out goals count as penalty goals and skip the lead markers below.
    AiAUDIO_bump(g_teamCommentary[side].penaltyGoals);
    if (!extraTime) AiAUDIO_sayGoalDescription(conceding, scorer, c);
    return;
  }
  // 7.
  if (c.shooter) {
    // Reached when the capture had a recorded shooter. Such goals get their own lead marker and
    // bypass the hook and the markers of step 8.
    if (d == 1) m.shotLeadGoal = side;
    AiAUDIO_bump(g_teamCommentary[side].penaltyGoals);
    if (!extraTime) AiAUDIO_sayGoalDescription(conceding, scorer, c);
    return;
  }
  // 8.
  if (g_aiMatchHooks.assessGoal) g_aiMatchHooks.assessGoal(conceding, scorer);
  if (!c.ownGoal && AiAUDIO_sideOf(scorer) != concedingSide) {
    // Compares the players on the pitch when the goal puts its side one ahead. Ten against eleven
    // making it 2-1 marks a short-handed lead, and the reverse marks an extra-player lead.
    const std::int32_t n = v.play.onPitch[side], o = v.play.onPitch[concedingSide];
    if (d == 1 && n < o) m.shortHandedLead = side;
    if (d == 1 && n > o) m.extraPlayerLead = side;
    // At exactly 1-0 the goal is the match's first, and this marks it only early in the first
    // half.
    if (v.score[side] == 1 && v.score[concedingSide] == 0 && AiAUDIO_isEarlyFirstHalf()) m.earlyOpener = side;
    if (d == 1 && AiAUDIO_isLateSecondHalf()) m.lateLeadGoal = side;
  } else if (c.ownGoal && d == 1) {
    m.ownGoalLead = side;
  }
}

void AiAUDIO_sayGoalDescription(std::int32_t conceding, std::int32_t scorer, const AiGoalCapture& c) {
  const AudioMatchView& v = AUDIO_matchView();
  // 1.
  AiAUDIO_addPerformance(-1, 1, conceding);
  AiAUDIO_addPerformance(5, 0, scorer);
  const bool shootout = v.matchPhase == 4;
  // 2.
  if (shootout && (v.play.shootFlags & 0x20u)) {
    // An end kind that is already set is kept, and the ending replaces the whole description.
    if (g_aiSit.shootoutEndKind == 0) g_aiSit.shootoutEndKind = 1;
    AiAUDIO_onShootOutEnd();
    return;
  }
  // 3.
  std::int32_t K = AiBit(13), G = 0;
  // K goes with event 16 and G with event 41. Kinds 1 and 2 share a bit in G but differ in K.
  if (c.goalKind == 2) {
    G = AiBit(8);
    K |= AiBit(26);
  } else if (c.goalKind == 1) {
    G = AiBit(8);
    K |= AiBit(28);
  } else if (c.goalKind == 3 || (v.play.possessor == 0 && c.lastToucher != 0 && c.lastToucher == conceding)) {
    K |= AiBit(27);
  }
  // 4.
  const int side = AiAUDIO_sideOf(conceding) ^ 1;
  // True when the scoring side's count is one short of the other's, for example 2 against 3.
  if (shootout && (side == 0 || side == 1) && v.play.shootGoals[side] + 1 == v.play.shootGoals[side ^ 1]) {
    G |= AiBit(2);
    K |= AiBit(22);
  }
  // 5.
  const std::int32_t h = std::int32_t(std::lround(v.play.goalHeight));
  const float W = v.play.goalHalfWidth;
  const float X = c.x, Y = c.y;
  // The height limit uses whole-number division, so a goal height of 100 gives 66. This high and
  // wide case is tested before the low and fast one, and at most one of them applies.
  if (Y >= float(2 * h / 3) && std::fabs(X) >= W / 2.0f && c.speed > 10.0f) {
    G |= AiBit(9);
    K |= AiBit(30);
  } else if (Y < 32.0f && c.speed >= 20.0f) {
    G |= AiBit(6);
    K |= AiBit(25);
  }
  // The edge checks add to the bits above, so a ball near both post and bar sets several at once.
  if (std::fabs(X) >= W - 32.0f) G |= AiBit(3);
  if (Y >= float(h - 32)) {
    G |= AiBit(0);
    K |= AiBit(3);
  }
  // Ball and conceding player are on opposite sides, each at least 80 from the centre: x = 90 with
  // the player at -100 qualifies. The other case needs that player near the centre and low.
  if ((X >= 80.0f && c.a <= -80.0f) || (X <= -80.0f && c.a >= 80.0f)) {
    G |= AiBit(5);
    K |= AiBit(31);
  } else if (std::fabs(X) >= 80.0f && std::fabs(c.a) < 48.0f && std::fabs(c.b) < 16.0f) {
    G |= AiBit(4);
    K |= AiBit(23);
  }
  // 6.
  AiAUDIO_say(16, {4, K});
  AiAUDIO_say(41, {1, G});
  // 7.
  if (shootout || side == 2) return;
  int E = 0;
  if (v.period == 1 || v.period == 3)
    E = v.periodLength > 0 && double(v.periodElapsed) > 0.7 * double(v.periodLength) ? 2 : 1;
  const std::int32_t d = v.score[side] - v.score[side ^ 1];
  static constexpr int kBits[5][3] = {{3, 5, 4}, {12, 14, 13}, {6, 8, 7}, {15, 17, 16}, {0, 2, 1}};
  static constexpr int kSlot[5] = {1, 0, 1, 2, 3};
  // Uses the lead after the goal. One goal up with E = 2 gives row 3, bit 16 in slot 2, and the
  // other slots stay 0.
  const int row = d < -1 ? 0 : d == -1 ? 1 : d == 0 ? 2 : d == 1 ? 3 : 4;
  std::int32_t p[4] = {0, 0, 0, 0};
  p[kSlot[row]] = AiBit(kBits[row][E]);
  AiAUDIO_say(24, {2, p[0], p[1], p[2], p[3]});
}

// ---- the goal context --------------------------------------------------------------

std::int32_t AiAUDIO_findAssist(std::int32_t key) {
  const int side = AiAUDIO_sideOf(key);
  if (side == 2) return 0;
  std::int32_t found = 0;
  AiGoalHighlights(side, 1000, [&](const AudioHighlightView& h) {
    // Takes the newest highlight of a teammate other than the scorer within 1000 ticks. It is not
    // checked to be a pass, and 0 means none was found.
    if (h.key != key && h.key != 0) {
      found = h.key;
      return false;
    }
    return true;
  });
  return found;
}

std::uint32_t AiAUDIO_scorerHistory(int side, std::int32_t key) {
  const AudioMatchView& v = AUDIO_matchView();
  const AiSituationMemory& m = g_aiSit;
  const AudioPlayerView* p = AiAUDIO_player(key);
  std::uint32_t w = 0;
  if (v.minute < 20) w |= 0x400;
  bool c20000 = false, c8 = false, c1 = false;
  int index = 0;
  AiGoalHighlights(side, 1000, [&](const AudioHighlightView& h) {
    if (!c20000 && (h.classMask & 0x20000u)) c20000 = true, w |= 2;
    if (!c8 && (h.classMask & 0x8u)) c8 = true, w |= 0x10;
    if (!c1 && (h.classMask & 0x1u)) c1 = true, w |= 0x20;
    // Only the three newest entries can set this bit, while the tests above look through the whole
    // window.
    if (index < 3 && (h.classMask & 0x200u)) w |= 1;
    if ((h.classMask & 0x1u) && v.tick - h.tick < 500) w |= 0x20;
    ++index;
    return true;
  });
  // The slot is checked against the counter array before it is used as an index.
  if (p && side >= 0 && side <= 1 && p->formationSlot >= 0 && p->formationSlot < AIAUDIO_TEAM_PLAYERS &&
      g_teamCommentary[side].players[p->formationSlot].substituted)
    w |= 0x200;
  std::int32_t goals = 0;
  // Adds up the whole side's goals, not just the scorer's, and the bit needs at least two.
  if (side == 0 || side == 1)
    for (const AiAudioPlayerCounters& c : g_teamCommentary[side].players) goals += c.goals;
  if (goals > 1) w |= 0x20;
  // The recency records A..L.
  const AiStamp* r = m.record;
  if (AiGoalRecent(r[0], 200)) w |= 0x400000;
  if (AiGoalRecent(r[1], 200)) w |= 0x800000;
  if (AiGoalRecent(r[2], 1000) && r[2].count > 2) w |= 0x8000000;
  if (AiGoalRecent(r[3], 1000)) w |= 0x80000;
  if (r[4].key == key && AiGoalRecent(r[4], 1000)) w |= 0x20000000;
  if (r[5].key == key && AiGoalRecent(r[5], 1000) && AiAUDIO_distanceToAttackedGoal(p) <= 1200.0f) w |= 0x40000000;
  if (r[6].key == key && AiGoalRecent(r[6], 1000)) w |= 0x80000000u;
  // A record 100 ticks old sets both bits, one 300 ticks old only 0x100, and one of 1250 or more
  // neither.
  if (r[7].side == side && AiGoalRecent(r[7], 1250)) w |= AiGoalRecent(r[7], 250) ? 0x4000100 : 0x100;
  bool otherChance = false;
  AiGoalHighlights(side ^ 1, 1250, [&](const AudioHighlightView& h) {
    if (h.classMask & 0x1u) otherChance = true;
    return !otherChance;
  });
  if (otherChance) w |= 0x1000000;
  // Unused slots may hold 0, so a missing scorer must not be matched against them.
  if (key != 0) {
    if (m.slot[1] == key) w |= 0x40;
    if (m.slot[2] == key) w |= 0x20000;
    if (m.slot[3] == key) w |= 0x10000000;
    if (m.slot[4] == key) w |= 0x8000;
  }
  if (m.slot[4] != key && m.slot[5] != 0) w |= 0x10000;
  if (r[8].tick != 0 && r[8].side == side && AiGoalRecent(r[8], 1500)) w |= 0x4000;
  if (AiGoalRecent(r[9], 250)) w |= 4;
  if (key != 0 && r[10].key == key) w |= 0x2000000;
  else if (key != 0 && r[11].key == key) w |= 8;
  if (p && p->lastMinuteFlag) w |= 0x80;
  return w;
}

std::uint32_t AiAUDIO_goalPlayFlags(int side, std::int32_t key) {
  const AudioMatchView& v = AUDIO_matchView();
  const AudioPlayFacts& f = v.play;
  std::uint32_t w = 0;
  // Looks at the side's newest highlight alone, and only if it belongs to the scorer.
  const AudioHighlightView& newest = f.highlights[side & 1][0];
  if (newest.key == key && key != 0) {
    if (newest.classMask & 0x200u) w |= 1;
    if (newest.classMask & 0x40000u) w |= 8;
  }
  const bool tookShot = key != 0 && f.shotKey == key;
  const AudioKickRecord& lastShot = g_audioEventMemory.shotKick;
  if (tookShot && lastShot.kicker == key && (lastShot.flags & 8u)) w |= 1;
  if (f.restartKind == 1) w |= 1;
  if (f.restartKind == 3) w |= 8;
  // Picks a shot from near the attacked end line but wide of the goal area. If no goal area width
  // is given, 480 is used, so the shot must be more than 560 from the centre line.
  if (tookShot && std::fabs(f.shotZ) > v.halfLength - 864.0f &&
      std::fabs(f.shotX) > (f.goalAreaHalfWidth > 0 ? f.goalAreaHalfWidth : 480.0f) + 80.0f &&
      (v.attackedGoalZ[side & 1] >= 0.0f) == (f.shotZ >= 0.0f))
    w |= 2;
  const bool inSpell = g_aiSit.spellKey == key && key != 0;
  // The two spell tests overlap: a spell of 100 sets 4, and after restart kind 11 also 0x10.
  if (inSpell && g_aiSit.spellTime > 49.0f) w |= 4;
  if (f.restartKind == 11 && inSpell && g_aiSit.spellTime < 151.0f) w |= 0x10;
  // The shot's outcome flags are bits 16 to 18 of its flags word.
  const AudioKickRecord& k = g_audioEventMemory.kick;
  // Applies only with the ball loose and the scorer's own shot as the last recorded kick.
  // Otherwise the outcome flags would describe another player's ball.
  if (f.possessor == 0 && k.kicker == key && key != 0 && k.shot) {
    if ((k.flags & 0x20000u) && !(k.flags & 0x10000u)) w |= 0x200;
    if (k.flags & 0x40000u) w |= 0x400;
  }
  return w;
}

std::uint32_t AiAUDIO_goalOrigin() {
  const AudioPlayFacts& f = AUDIO_matchView().play;
  // A restart that led to the goal takes priority over where the ball crossed the line. The
  // position tests then run in order and the first match wins, so the combined height and width
  // cases precede the single-edge ones.
  switch (f.leadRestartKind) {
    case 1: return 0x100;
    case 2: return 0x80;
    case 3: return 0x1000;
    case 4: return 0x800;
    default: break;
  }
  const float G = f.goalHeight, M = f.goalHalfWidth, d = f.shotDistance;
  const float y = f.crossY, x = std::fabs(f.crossX);
  if (y > 2.0f * G / 3.0f && x > M / 2.0f && d > 12.0f) return 2;
  if (y <= G / 4.0f && x > M / 2.0f && d > 12.0f) return 1;
  if (y > G - 32.0f) return 0x40;
  if (x > M - 32.0f) return 0x8000;
  return 0;
}

std::uint32_t AiAUDIO_shotRange() {
  const AudioMatchView& v = AUDIO_matchView();
  const AudioPlayFacts& f = v.play;
  // The height used is the greater of the ball's present height and the shot's recorded peak, so a
  // ball that has dropped still counts as high.
  const float d = f.shotDistance, h = v.ballY > f.shotPeak ? v.ballY : f.shotPeak, y = f.crossY;
  // The low two bits hold the range and 8 or 4 is added for the height. A low shot from beyond
  // longRange, at least 20 away, gives 1 + 8 = 9.
  std::uint32_t w = d <= 4.0f && h < 32.0f && y < 16.0f ? 2 : d > f.longRange ? 1 : 0;
  if (h <= 48.0f && y <= 32.0f && d >= 20.0f) w += 8;
  else if (y > f.goalHeight - 16.0f && d > 20.0f) w += 4;
  return w;
}

std::uint32_t AiAUDIO_scorerPlace(std::int32_t key) {
  const AudioPlayerView* p = AiAUDIO_player(key);
  if (!p) return 0;
  const AudioPlayFacts& f = AUDIO_matchView().play;
  const float v = AiAUDIO_distanceToAttackedGoal(p);
  // The distance part uses the player's present position, while the area part uses the shot
  // position if he took the shot. A scorer 1000 away whose shot came from the penalty area gives 1
  // + 8 = 9.
  std::uint32_t w = v >= 1680.0f ? 2 : v <= 1200.0f ? 1 : 0;
  const bool tookShot = f.shotKey == key;
  const float x = tookShot ? f.shotX : p->x, z = tookShot ? f.shotZ : p->z;
  // Tested first so that a point inside the goal area gets 4, not the penalty area's 8.
  if (AiAUDIO_inGoalArea(x, z)) w += 4;
  else if (AiAUDIO_inPenaltyArea(x, z)) w += 8;
  return w;
}

void AiAUDIO_buildGoalContext(bool homeFlag, bool ownGoal, std::int32_t key) {
  const AudioMatchView& v = AUDIO_matchView();
  const CommentaryContext& ctx = AiAUDIO_context();
  std::int32_t* w = g_aiSit.goalContext;
  // Clearing all the words keeps the previous goal's values out. Words 0, 8 and 19 are not filled
  // below and stay 0.
  for (int i = 0; i <= 30; ++i) w[i] = 0;
  const AudioPlayerView* P = AiAUDIO_player(key);
  // A known scorer decides the side, and homeFlag is the fallback when the key finds no player.
  const int s = P ? P->side & 1 : (homeFlag ? 0 : 1);
  const int o = s ^ 1;
  w[1] = homeFlag ? (ownGoal ? 13 : 33) : (ownGoal ? 22 : 34);
  w[2] = std::int32_t(AiAUDIO_descScoreLine(s));
  w[3] = std::int32_t(AiAUDIO_descGoalCount(s));
  w[4] = std::int32_t(AiAUDIO_descMatchTime());
  const std::int32_t assister = AiAUDIO_findAssist(key);
  w[20] = assister != 0 ? 1 : 0;
  // The scorer and the assister as the rules name a player to the speech:
  // by the key of his match data (his database id, the minor key of his
  // name bank), not by the view's key, which only numbers the pitch.
  const AudioPlayerView* A = AiAUDIO_player(assister);
  w[21] = P ? P->dataKey : 0;
  w[22] = A ? A->dataKey : 0;
  w[28] = AiGoalFormWord(key, assister);
  // Depends on word 28, which must therefore be filled first. A form word adds 0x1000.
  w[5] = std::int32_t(AiAUDIO_descPlayerGoals(P ? P->goals : 0)) + (w[28] ? 0x1000 : 0);
  w[6] = std::int32_t(AiAUDIO_descPlayerShots(AiAUDIO_playerShotTotal(key), P ? P->goals : 0));
  w[7] = std::int32_t(AiAUDIO_descShotTotals(s));
  w[9] = std::int32_t(AiAUDIO_scorerHistory(s, key));
  w[10] = std::int32_t(AiAUDIO_goalOrigin());
  w[11] = std::int32_t(AiAUDIO_goalPlayFlags(s, key));
  w[12] = std::int32_t(AiAUDIO_shotRange());
  w[13] = std::int32_t(AiAUDIO_scorerPlace(key));
  const AudioKickRecord& k = g_audioEventMemory.kick;
  // Flag 0x10 wins over flag 4 when both are set. The 8 added below is independent, so the word
  // can be 10.
  w[14] = (k.flags & 0x10u) ? 1 : (k.flags & 4u) ? 2 : 0;
  if ((k.side == 0 || k.side == 1) && v.shootingFlag[k.side]) w[14] += 8;
  const AudioPlayerView* shooter = AiAUDIO_player(k.kicker);
  if ((k.flags & 8u) || k.secondFlagByte != 0) w[15] = 1;
  else if ((k.flags & 2u) && shooter && shooter->pressure <= 0.2f) w[15] = 2;
  // The side's player with the key, else the side's first player.
  const AudioPlayerView& placed = P && (P->side & 1) == s ? *P : v.players[s][0];
  w[16] = std::int32_t(AiAUDIO_descPlayerPositionClass(placed.positionCode));
  const std::int32_t n = v.play.onPitch[s], m = v.play.onPitch[o];
  switch (n) {
    case 11: w[17] = 1; break;
    case 10: w[17] = m == 11 ? 0x52 : 2; break;
    case 9: w[17] = m == 11 ? 0x94 : 4; break;
    case 8: w[17] = m == 11 ? 0x118 : 8; break;
    default: w[17] = 0; break;
  }
  // The three combined codes already contain 0x10, so they are left alone. Nine against ten starts
  // as 4 and becomes 0x14, while eleven against ten gives 0x21.
  if (w[17] != 0x52 && w[17] != 0x94 && w[17] != 0x118) {
    if (m < n) w[17] |= 0x20;
    if (n < m) w[17] |= 0x10;
  }
  w[18] = std::int32_t(AiAUDIO_descScorePair());
  w[23] = std::int32_t(AiAUDIO_descPlayerStar(ctx, P));
  w[24] = std::int32_t(AiAUDIO_descMatchKind(ctx, s));
  w[26] = std::int32_t(AiAUDIO_descPlayerMilestone(ctx, P));
  w[25] = w[29] = w[26] != 0 ? 1 : 0;
  w[27] = std::int32_t(AiAUDIO_descSeasonProgress(ctx, AiAUDIO_focusSide()));
  // Reads the own-goal state from the goal record, not from this function's argument.
  w[30] = std::int32_t(AiAUDIO_descEqualiserHope(s, g_aiScore.goal.ownGoal));
}

// Numbers outside 1 to 30 give 0 instead of reading past the table.
std::int32_t AiAUDIO_goalWord(int n) { return n >= 1 && n <= 30 ? g_aiSit.goalContext[n] : 0; }

namespace {

void AiGoalPost(std::int32_t event, std::initializer_list<int> numbers) {
  std::int32_t words[24];
  int i = 0;
  // The order of the numbers is the order of the words in the event. The buffer holds 24, exactly
  // the length of the longest list, for event 85, so a longer list needs a larger buffer.
  for (int n : numbers) words[i++] = g_aiSit.goalContext[n];
  SPEECH_request(event, i, words);
}

}  // namespace

void AiAUDIO_onGoal(bool homeFlag, bool ownGoal, std::int32_t key, bool repeat) {
  // Set before the early return, so a repeat call also silences a follow-up still waiting.
  g_aiSit.goalRepeat = repeat;
  // 1.
  if (AUDIO_matchView().matchPhase == 4 || repeat) return;
  // 2.
  g_aiSit.goalOwn = ownGoal;
  // Filled before anything is posted, since both the call and the follow-up read their words from
  // it.
  AiAUDIO_buildGoalContext(homeFlag, ownGoal, key);
  // 3.
  if (ownGoal) AiGoalPost(88, {16});
  else AiGoalPost(84, {3, 1, 2, 4, 7, 9, 18, 11, 10, 5, 12, 14, 16, 6, 21, 30});
  // 4.
  AiAUDIO_schedule(&AiAUDIO_goalFollowUp, 300);
}

bool AiAUDIO_goalFollowUp() {
  const AudioMatchView& v = AUDIO_matchView();
  // Checked again because the phase or the repeat flag may have changed during the 300-tick wait.
  if (v.matchPhase == 4 || g_aiSit.goalRepeat) return true;
  if (g_aiSit.goalOwn) {
    // Own goals are tested before the golden goal, so an own goal in phase 3 gets these two events
    // and not the golden-goal ending.
    AiGoalPost(93, {2, 1, 16});
    AiGoalPost(91, {2, 4, 16, 1});
  } else if (v.matchPhase == 3) {
    AiAUDIO_goldenGoalEnding();
  } else {
    // The words still describe the moment of the goal, since the table is not rebuilt here.
    AiGoalPost(85, {9, 2, 16, 5, 7, 3, 4, 1, 6, 17, 10, 14, 18, 11, 12, 13, 20, 22, 23, 24, 25, 26, 27, 28});
    AiGoalPost(86, {9, 2, 4, 1, 11, 10, 16, 5, 13, 14, 12, 7, 3, 6, 15, 17, 18, 24, 29, 26, 27, 30});
  }
  return true;
}
