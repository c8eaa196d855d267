// What the commentary situations share: posting, pitch tests, the
// situations' memory, the focus side and the tie tests.
#include "engine/audio/aisit.h"

#include <cmath>
#include <cstring>
#include <string>

#include "engine/audio/aiaudio.h"
#include "engine/audio/audio_parts.h"
#include "engine/audio/audioevt.h"
#include "engine/main/commentary.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/util/engmath.h"

// Gives the commentary situations their answers about the match: where a player or the ball
// stands, who leads a match or a tie, and which side to speak about. Almost all of it is worked
// out on each call from the audio's match view, with g_aiSit holding what must last between calls.
// The few writes go to the view or the record first, then to a hook if one is set. The tie
// functions build on each other: totals feed the threshold test, which falls back on the plain
// winner, and the focus side draws on both.
AiMatchHooks g_aiMatchHooks{};
AiSituationMemory g_aiSit{};
std::int32_t g_aiRememberedSaveTally = 0;

namespace {
// Only the pointer is kept, so the record must outlive its use here; setting null brings back the
// empty record.
const CommentaryContext* g_aiContext = nullptr;
}  // namespace

const CommentaryContext& AiAUDIO_context() {
  static const CommentaryContext kNone{};
  return g_aiContext ? *g_aiContext : kNone;
}
void AiAUDIO_setContext(const CommentaryContext* context) { g_aiContext = context; }
bool g_aiLooseBallMark = false;

// The words live no longer than the caller's braced list, so the pointer handed on is good for the
// length of this call only.
void AiAUDIO_say(std::int32_t event, std::initializer_list<std::int32_t> words) {
  SPEECH_request(event, int(words.size()), words.begin());
}

void AiAUDIO_addPerformance(std::int32_t points, std::int32_t kind, std::int32_t key) {
  if (key == 0) return;
  AUDIO_record("PLAYER_addPerformance " + std::to_string(points) + " " + std::to_string(kind) + " " +
               std::to_string(key));
  if (g_aiMatchHooks.addPerformance) g_aiMatchHooks.addPerformance(points, kind, key);
}

// Clears the chance flag as well, so AiAUDIO_markChance has to come after this call to last.
// Setting the same value twice makes the previous context equal to the current one.
std::int32_t AiAUDIO_setActionContext(std::int32_t value) {
  AudioPlayFacts& f = AUDIO_matchView().play;
  const std::int32_t old = f.actionContext;
  f.previousActionContext = old;
  f.actionContext = value;
  f.chanceFlag = false;
  AUDIO_record("MATCH_setActionContext " + std::to_string(value));
  if (g_aiMatchHooks.setActionContext) g_aiMatchHooks.setActionContext(value);
  return old;
}

void AiAUDIO_markChance() {
  AUDIO_matchView().play.chanceFlag = true;
  AUDIO_record("MATCH_markChance");
  if (g_aiMatchHooks.markChance) g_aiMatchHooks.markChance();
}

const AudioPlayerView* AiAUDIO_player(std::int32_t key) { return AUDIO_findPlayer(key); }
bool AiAUDIO_isKeeper(std::int32_t key) {
  const AudioPlayerView* p = AUDIO_findPlayer(key);
  return p && p->formationSlot == 0;
}
// A player whose side is neither 0 nor 1 also gives 2.
std::int32_t AiAUDIO_sideOf(std::int32_t key) {
  const AudioPlayerView* p = AUDIO_findPlayer(key);
  return p && (p->side == 0 || p->side == 1) ? p->side : 2;
}
bool AiAUDIO_inAttackingThird(const AudioPlayerView* p) { return p && AUDIO_thirdOf(p->side, p->z) == 1; }
bool AiAUDIO_inDefensiveThird(const AudioPlayerView* p) { return p && AUDIO_thirdOf(p->side, p->z) == -1; }
bool AiAUDIO_inAttackingHalf(const AudioPlayerView* p) {
  // The halfway line itself (z = 0) counts for the side attacking towards positive z and not for
  // the other.
  return p && (AUDIO_matchView().attackedGoalZ[p->side & 1] >= 0.0f ? p->z >= 0.0f : p->z < 0.0f);
}
bool AiAUDIO_inPenaltyArea(float x, float z) {
  const AudioMatchView& v = AUDIO_matchView();
  // Holds for both ends, with the edges left out. There is no outer limit, so a point behind the
  // goal line still counts, whereas the goal area stops at that line.
  return std::fabs(x) < 1056.0f && std::fabs(z) > v.halfLength - 864.0f;
}
bool AiAUDIO_inGoalArea(float x, float z) {
  const AudioMatchView& v = AUDIO_matchView();
  const float half = v.play.goalAreaHalfWidth > 0.0f ? v.play.goalAreaHalfWidth : 480.0f;
  return std::fabs(x) <= half && std::fabs(z) >= v.halfLength - 288.0f && std::fabs(z) <= v.halfLength;
}
// Saves the square root and never falls short of the true length, running at most about 12% over:
// 300 and 400 give 400 + 150 = 550 instead of 500.
float AiAUDIO_approxLength(float dx, float dz) {
  const float a = std::fabs(dx), b = std::fabs(dz);
  return a > b ? a + b / 2.0f : b + a / 2.0f;
}
float AiAUDIO_distanceToAttackedGoal(const AudioPlayerView* p) {
  // So large that a missing player fails a test for being close.
  if (!p) return 1e9f;
  // The man the possession state holds is measured from where he took the
  // ball (for a shooter: where he shot from), not from where he is now.
  const AiSituationMemory& m = g_aiSit;
  const bool possessor = m.possessor != 0 && p->key == m.possessor;
  const float x = possessor ? m.changeX : p->x, z = possessor ? m.changeZ : p->z;
  return AiAUDIO_approxLength(x, AUDIO_matchView().attackedGoalZ[p->side & 1] - z);
}
float AiAUDIO_contactBallValue() {
  float c = 0.0f;
  if (const AudioEventRecord* r = AUDIOEVT_record(75)) std::memcpy(&c, &r->words[3], sizeof c);
  return c;
}
float AiAUDIO_distanceXZ(const AudioPlayerView* a, const AudioPlayerView* b) {
  if (!a || !b) return 1e9f;
  const float dx = a->x - b->x, dz = a->z - b->z;
  return std::sqrt(dx * dx + dz * dz);
}

std::int32_t AiAUDIO_findNearPlayer(std::int32_t side, std::int32_t excluded, std::int32_t excluded2, float r, float a) {
  if (side != 0 && side != 1) return 0;
  const AudioMatchView& v = AUDIO_matchView();
  std::int32_t found = 0;
  // Also the search limit: a man 16000 or more from the ball is not found, even when running back.
  float best = 16000.0f;
  for (const AudioPlayerView& q : v.players[side]) {
    if (q.key == 0 || q.key == excluded || q.key == excluded2) continue;
    const float d = std::hypot(q.x - v.ballX, q.z - v.ballZ);
    const bool near = d <= r * 16.0f;
    // Headings are in turns, so wrapping the difference keeps the test right across the 0/1 seam;
    // a = 90 allows a quarter turn either way.
    const bool runningBack = std::fabs(MATH_wrapTurns(q.heading - q.headingToOwnGoal)) <= a / 360.0f;
    if ((near || runningBack) && d < best) best = d, found = q.key;
  }
  return found;
}

// Works as a small state machine over repeated calls. Step 1 wants the defender at least as far
// from halfway as p and step 3 wants p more than 80 beyond him, so a defender picked in this call
// cannot also be passed in it. The caller must hand in the same *remembered each time.
std::int32_t AiAUDIO_findSupport(std::int32_t key, std::int32_t* remembered) {
  const AudioPlayerView* p = AiAUDIO_player(key);
  if (!p) {
    *remembered = 0;
    return 0;
  }
  const std::int32_t them = (p->side ^ 1) & 1;
  // 1. The defender nearest the ball, or running back, no deeper than p.
  if (*remembered == 0) {
    const AudioPlayerView* r = AiAUDIO_player(AiAUDIO_findNearPlayer(them, 0, 0, 2.0f, 90.0f));
    if (!r || std::fabs(r->z) < std::fabs(p->z)) return 0;
    *remembered = r->key;
  }
  // 2. Still the one a tighter search finds.
  const AudioPlayerView* r = AiAUDIO_player(*remembered);
  // With a = 0 practically only the distance counts: he must still be the nearest to the ball,
  // within 10 x 16 = 160.
  if (!r || AiAUDIO_findNearPlayer(them, 0, 0, 10.0f, 0.0f) != r->key) {
    *remembered = 0;
    return 0;
  }
  // 3. p has gone 80 past him: who is left behind him.
  if (std::fabs(p->z) <= std::fabs(r->z) + 80.0f) return 0;
  *remembered = 0;
  // The memory is already cleared here, so one run past a man is reported once.
  const AudioPlayerView* next = AiAUDIO_player(AiAUDIO_findNearPlayer(them, r->key, 0, 5.0f, 60.0f));
  if (r->formationSlot == 0) return next ? 9 : 10;
  return !next ? 6 : next->formationSlot == 0 ? 5 : 4;
}

void AiAUDIO_resetSituations() {
  // Must come before the defaults below, which mark "none" where 0 would mean side 0 or the
  // attacking third. Clearing bytes is valid only while the struct holds plain data.
  std::memset(&g_aiSit, 0, sizeof g_aiSit);
  AiSituationMemory& m = g_aiSit;
  m.earlyOpener = m.lateLeadGoal = m.shortHandedLead = m.extraPlayerLead = m.shotLeadGoal = m.ownGoalLead =
      m.repeatLead = 2;
  m.rout = 2;
  m.zone = -1;
  m.shootoutLeader = 2;
  m.missSide = 2;
  m.restartSide = 2;
  m.subSide = 2;
}

// ---- the focus side and the ties ------------------------------------------------------

std::int32_t AiAUDIO_descWinner() {
  const AudioMatchView& v = AUDIO_matchView();
  const AudioPlayFacts& f = v.play;
  auto down = [&](int s) {
    // With 11 players and 5 sent off, 11 - 5 = 6 and the side loses whatever the score.
    return f.forfeited[s] || g_teamCommentary[s].playersOnPitch - g_teamCommentary[s].sendingsOff == 6;
  };
  if (down(0)) return 1;
  if (down(1)) return 0;
  if (v.matchPhase == 4) return f.shootGoals[0] == f.shootGoals[1] ? 2 : (f.shootGoals[0] > f.shootGoals[1] ? 0 : 1);
  if (v.matchPhase == 3) return g_aiSit.shootoutLeader;
  return v.score[0] == v.score[1] ? 2 : (v.score[0] > v.score[1] ? 0 : 1);
}

void AiAUDIO_tieTotals(std::int32_t* home, std::int32_t* away) {
  const AudioMatchView& v = AUDIO_matchView();
  // A forfeit counts as 2:0 for the other side; if both flags are set, side 0 is the loser.
  if (v.play.forfeited[0] || v.play.forfeited[1]) {
    *home = v.play.forfeited[0] ? 0 : 2;
    *away = v.play.forfeited[0] ? 2 : 0;
    return;
  }
  *home = v.score[0];
  *away = v.score[1];
  if (Settings::Instance().GetInt("TIEMODE") == 4) {
    const CommentaryContext& c = AiAUDIO_context();
    const std::int32_t h = *home + c.aggregateHomeScore, a = *away + c.aggregateAwayScore;
    // Level on aggregate, the totals become each side's goals away from home. A 2:1 now after 0:1
    // makes 2:2, so the result is 0:1 and the away side is ahead.
    if (h == a) {
      *home = c.aggregateHomeScore;
    } else {
      *home = h;
      *away = a;
    }
  }
}

// A lead alone decides nothing: a side must reach its own threshold, and a negative one cannot be
// reached. The leader is tested first, then the other side. With thresholds 3 and 1, a 2:1 gives
// side 1.
std::int32_t AiAUDIO_tieResult(std::int32_t home, std::int32_t away) {
  const std::int32_t* t = AUDIO_matchView().play.tieThreshold;
  auto reached = [&](int side, std::int32_t goals) { return t[side] >= 0 && goals >= t[side]; };
  if (home == away) {
    if (reached(0, home)) return 0;
    if (reached(1, away)) return 1;
    return 2;
  }
  const int more = home > away ? 0 : 1;
  const std::int32_t goals[2] = {home, away};
  if (reached(more, goals[more])) return more;
  if (reached(more ^ 1, goals[more ^ 1])) return more ^ 1;
  return 2;
}

std::int32_t AiAUDIO_tieWinner() {
  const CommentaryContext& c = AiAUDIO_context();
  if (c.matchLeg == 1) return 2;
  std::int32_t h = 0, a = 0;
  AiAUDIO_tieTotals(&h, &a);
  const std::int32_t r = AiAUDIO_tieResult(h, a);
  // Only the second leg falls back on the match's own winner; otherwise an open tie stays 2.
  return r == 2 && c.matchLeg == 2 ? AiAUDIO_descWinner() : r;
}

// Human control on exactly one side settles it, then the user flags. Only matchType 2 can end in
// 2, since elsewhere a level match falls to side 0.
std::int32_t AiAUDIO_focusSide() {
  const AudioPlayFacts& f = AUDIO_matchView().play;
  const bool home = f.userControllers[0] != 0, away = f.userControllers[1] != 0;
  if (home != away) return home ? 0 : 1;
  if (f.userFlag[0]) return 0;
  if (f.userFlag[1]) return 1;
  const CommentaryContext& c = AiAUDIO_context();
  if (c.matchType == 2) return c.matchLeg == 1 ? 2 : AiAUDIO_tieWinner();
  const std::int32_t w = AiAUDIO_descWinner();
  return w != 2 ? w : 0;
}

std::int32_t AiAUDIO_goalsNeeded(int side) {
  const CommentaryContext& c = AiAUDIO_context();
  if (c.matchType != 2 || c.cupType == 6 || c.cupType == 7 || (side != 0 && side != 1)) return -1;
  const AudioMatchView& v = AUDIO_matchView();
  const std::int32_t o = v.score[side ^ 1];
  switch (c.matchLeg) {
    case 0: return o + 1;
    case 1: return -1;
    case 2: {
      const std::int32_t As = side == 0 ? c.aggregateHomeScore : c.aggregateAwayScore;
      const std::int32_t Ao = side == 0 ? c.aggregateAwayScore : c.aggregateHomeScore;
      // The goals that bring the aggregate level; below zero the side is ahead without scoring.
      const std::int32_t f = Ao + o - As;
      if (f < 0) return 0;
      // One more goal when f alone would not lead on away goals.
      if (side == 0) return f + 2 * As <= Ao + 2 * o ? f + 1 : f;
      // Side 1 scores its away goals now, so f is doubled instead: As = 1, Ao = 0, o = 2 gives f =
      // 1, and 3 > 2 leaves it at 1.
      return As + 2 * f <= o + 2 * Ao ? f + 1 : f;
    }
    default: return -1;
  }
}
