// Save commentary: the keeper's action counted and rated, the remark on a
// team mate's ball, the save line and its story, score and stakes lines.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/audio/aiaudio.h"
#include "engine/audio/audio.h"
#include "engine/audio/aidesc.h"
#include "engine/audio/aiscore.h"
#include "engine/audio/aishot.h"
#include "engine/audio/aisit.h"
#include "engine/audio/audio_parts.h"
#include "engine/audio/audioevt.h"
#include "engine/main/commentary.h"
#include "engine/platform/util/rand.h"

namespace {

// AiAUDIO_onSave takes one keeper action through a run of gates, and most exits on the way post no
// save line. It then builds bit words for up to four speech requests. The counts, the optional
// rating and the streak change before the line is chosen, so they stand even when the outcome is
// silent. The rule lambdas fill the words and return one of these values: Quiet stops at once,
// Plain swaps in a fixed line, Words goes through the streak step, and Step23 skips that step. The
// closing stamps are written just when a line was posted, and the next save's throttle and streak
// read them.
enum class AiSaveRule { Quiet, Plain, Words, Step23 };

// A key of 0 or a tick of 0 means nothing is remembered. The window is exclusive: with ticks at
// 1000, an age of 999 matches and 1000 does not.
bool AiSaveRecent(const AiStamp& r, std::int32_t key, std::int32_t ticks) {
  return key != 0 && r.key == key && r.tick != 0 && AUDIO_matchView().tick - r.tick < ticks;
}

// The name call of a keeper, or the fallback line.
void AiSaveNameCall(const AudioPlayerView* K, std::initializer_list<std::int32_t> fallback) {
  // The name needs both a call handle and the player's nameCallFlag; otherwise the fallback words
  // go out as request 15. K is read without a test, so callers must pass a keeper that was found.
  const std::int32_t h = AiAUDIO_playerCallNameAlt(K);
  if (h != 0 && K->nameCallFlag) AiAUDIO_say(83, {h, 1});
  else SPEECH_request(15, int(fallback.size()), fallback.begin());
}

// The attacking third, a penalty area and within 240 of the keeper.
bool AiSaveNearMate(const AudioPlayerView* K, std::int32_t excluded) {
  // Finds the nearest outfield player of the side facing the keeper, leaving out the excluded key,
  // and tests just that one. If he fails a test, a player farther off who would pass is not tried.
  // With no candidate the result is false.
  const AudioMatchView& v = AUDIO_matchView();
  const AudioPlayerView* best = nullptr;
  float bestD = 1e9f;
  for (const AudioPlayerView& q : v.players[(K->side ^ 1) & 1]) {
    if (q.key == 0 || q.formationSlot == 0 || q.key == excluded) continue;
    const float d = std::hypot(q.x - K->x, q.z - K->z);
    if (d < bestD) bestD = d, best = &q;
  }
  return best && AiAUDIO_inAttackingThird(best) && AiAUDIO_inPenaltyArea(best->x, best->z) &&
         AiAUDIO_distanceXZ(best, K) <= 240.0f;
}

// x is passed in apart from A because the caller gives the position recorded at the last situation
// change, while A's live position decides the attacking third. The keeper's limit is looser than
// the ball's: he may be up to 288 beyond acrossWg.
bool AiSaveWideChance(const AudioPlayerView* A, float x, const AudioPlayerView* K) {
  const AudioPlayFacts& f = AUDIO_matchView().play;
  const std::int32_t prev = f.previousActionContext;
  return A && K && !f.chanceFlag && (prev == 0 || prev == 1 || prev == 6) && AiAUDIO_inAttackingThird(A) &&
         std::fabs(x) > f.acrossWb && AiAUDIO_inPenaltyArea(K->x, K->z) && std::fabs(K->x) < f.acrossWg + 288.0f;
}

}  // namespace

// Without an attacker (neither a last possessor nor a last player of the
// other side) the save is counted for the keeper and nothing is said.
void AiAUDIO_onSave(std::int32_t keeper, std::int32_t t, std::int32_t b, bool bit13) {
  AudioMatchView& v = AUDIO_matchView();
  const AudioPlayFacts& f = v.play;
  const CommentaryContext& ctx = AiAUDIO_context();
  AiSituationMemory& m = g_aiSit;
  const AudioPlayerView* K = AiAUDIO_player(keeper);
  const int ks = K ? K->side & 1 : 0;
  std::int32_t a = f.lastPossessor;
  // The last possessor can be a team mate of the keeper, which the mate branches below rely on.
  // The other side's last player is used just when there is no last possessor or it is the keeper
  // himself.
  if (a == 0 || a == keeper) a = f.lastPlayedBy[ks ^ 1];
  const AudioPlayerView* A = AiAUDIO_player(a);
  // 1.
  const std::int32_t s = std::int32_t(AiAUDIO_descScoreLine(A ? A->side & 1 : 0));
  const std::int32_t mt = std::int32_t(AiAUDIO_descMatchTime());
  // These two resets come before the keeper test, so they happen even when the keeper key finds no
  // player.
  m.chainCount = 0;
  m.record[3].tick = 0;
  // 2.
  if (!K) return;
  // Counted ahead of the gates so that silent saves are included. The first-save test in step 24
  // expects this count to be 1 already for the current save.
  AiAUDIO_bump(g_teamCommentary[ks].keeperCount);
  // 3.
  if (g_aiScore.goal.scoringTeam != 2 || (v.playState != 9 && v.playState != 7) || m.bookingMark) return;
  // At least 150 ticks must pass between save lines. A tick of 0 means no line has been stamped
  // yet.
  if (m.lastShotLineTick != 0 && v.tick - m.lastShotLineTick < 150) return;
  if (!A) return;
  const bool kInBox = AiAUDIO_inPenaltyArea(K->x, K->z), aInBox = AiAUDIO_inPenaltyArea(A->x, A->z);
  const bool mate = A->side == K->side;
  // 4. to 7.
  if (mate && (m.changeKind & 0x8u) && kInBox && a == f.lastPossessor && a != m.challenger) {
    AiAUDIO_say(15, {1, 0x2000000, 0});
    return;
  }
  if (mate && f.userControllers[ks] != 0 && (m.changeKind & 0x2u) && kInBox && !aInBox && a != m.challenger) {
    AiSaveNameCall(K, {1, 1, 0});
    return;
  }
  // This case does not test the side, so a team mate's ball that failed the two tests above can
  // still end here.
  if (t == 10 && (m.changeKind & 0x2u) && kInBox && !aInBox) {
    AiSaveNameCall(K, {1, (m.changeKind & 0x8u) ? 0x2000001 : 1, 0});
    return;
  }
  // 8.
  if (mate) return;
  // 9.
  const std::int32_t prev = f.previousActionContext;
  // Skips a keeper who already had the ball: he is the last possessor and also the current one or
  // the one before last.
  if (keeper == f.lastPossessor && (keeper == f.possessor || keeper == f.possessorBeforeLast)) return;
  if ((f.ballStateFlags & 0x2u) || prev == 7 || (A->formationSlot == 0 && (prev == 8 || prev == 9)) ||
      f.currentPlayer[ks] != keeper)
    return;
  // 10.
  if (v.matchPhase == 4 || prev == 4 || bit13) {
    AiAUDIO_addPerformance(10, 1, keeper);
    AiAUDIO_countShotOnTarget(a);
    AiAUDIO_saySaveOutcome(keeper, t, b);
    return;
  }
  // 11.
  const std::int32_t S = f.saveTally[ks];
  if (S >= 2 && S == g_aiRememberedSaveTally + 1)
    m.saveStreak = m.lastShotLineTick != 0 && v.tick - m.lastShotLineTick < 350 ? m.saveStreak + 1 : 1;
  g_aiRememberedSaveTally = S;
  // 12.
  const AudioPlayerView* P = AiAUDIO_player(m.possessor);
  bool fl = false;
  if (P && AiAUDIO_inAttackingThird(P) && (m.changeKind & 0x3Cu)) {
    AiAUDIO_markChance();
    fl = (m.changeKind & 0x8u) != 0;
  }
  // 13. to 21.
  const float d = a == m.possessor ? AiAUDIO_approxLength(m.changeX, v.attackedGoalZ[A->side & 1] - m.changeZ)
                                   : AiAUDIO_distanceToAttackedGoal(A);
  // r records that the save was rated. followOff holds back the story, score and stakes lines but
  // not the save line itself.
  bool r = false, followOff = false;
  if (prev != 2 && d <= 2400.0f && ((m.changeKind & 0x4u) || v.play.chanceFlag)) {
    AUDIO_record("PLAYER_rateSave " + std::to_string(t) + " " + std::to_string(keeper) + " " + std::to_string(a) +
                 " " + std::to_string(b));
    // The hook is optional. It takes the action type first and then keeper, attacker and b, and
    // the shot is counted whether or not a hook is set.
    if (g_aiMatchHooks.rateSave) g_aiMatchHooks.rateSave(t, keeper, a, b);
    AiAUDIO_countShotOnTarget(a);
    r = true;
  } else {
    followOff = true;
  }
  // The two bands leave a gap: at a distance of 1500 a shot is neither long nor close.
  const bool isLong = d > 1680.0f && d <= 2400.0f, close = d <= 1200.0f;
  // m.possessor is excluded, so this looks for another opponent close to the keeper. Team mates'
  // balls have returned by now, so A is on the side being searched.
  const bool near = P && AiSaveWideChance(A, m.changeX, K) && AiSaveNearMate(K, m.possessor);
  const bool C2 = prev == 2, C3 = prev == 3, C5 = prev == 5;
  const bool endOne = v.attackedGoalZ[A->side & 1] < 0.0f;
  // The limit is mirrored by the end attacked. With the goal at negative z, a buildUpAlong of -100
  // passes and -300 fails.
  const bool build = a == m.buildUpPlayer && (endOne ? m.buildUpAlong > -240.0f : m.buildUpAlong < 240.0f);
  const bool loose = f.possessor == 0 && !f.secondEndLinePredicted;
  const bool someone = f.possessor != 0, held = f.possessor == keeper;
  std::int32_t u = 0, vv = 0, l = 0, x = 0;
  // These remembered bits go into u before any rule runs. They alone make the words non-empty, so
  // a save line can go out even where the rules add nothing. The rules must therefore add to u
  // with |= and not assign it.
  if (AiSaveRecent(m.record[6], a, 1000)) u = 0x20000000, x = 0x10000000;
  if (AiSaveRecent(m.record[4], a, 1000)) u |= 0x40000000, x |= 0x20000000;
  if (AiSaveRecent(m.record[5], a, 1000) && close) x |= 0x40000000;
  // The save line words.
  auto ruleD4 = [&] {
    if (AiAUDIO_contactBallValue() >= 20.0f && !C3 && b >= 2) vv |= 0x1000;
  };
  // Used when the save is unrated, followed context 2, or had an opponent near. Types 0, 1 and 3
  // need a ball nobody holds, types 2 and 4 need it in the keeper's hands, and other types leave
  // the words as they are.
  auto ruleD3 = [&]() -> AiSaveRule {
    if (t == 0 || t == 1 || t == 3) {
      if (someone) return AiSaveRule::Quiet;
      vv = C2 ? 0x1004000 : 0x4000;
      return AiSaveRule::Words;
    }
    if (t == 2 || t == 4) {
      if (!held) return AiSaveRule::Quiet;
      if (C2) u |= 4;
      else if (near) vv = 1;
      else if (r) u |= 0x20;
      else return AiSaveRule::Plain;
      return AiSaveRule::Words;
    }
    return AiSaveRule::Words;
  };
  auto ruleD2 = [&]() -> AiSaveRule {
    if (!r || near) return ruleD3();
    // A long shot gets no words from this rule. Step 28 then supplies the default if the keeper
    // holds the ball and otherwise drops the line, unless u already has bits.
    if (isLong) return AiSaveRule::Words;
    switch (t) {
      case 0:
        if (someone) return AiSaveRule::Quiet;
        vv = 0x20000000;
        // Context 3 outranks fl, which outranks a loose ball. Context 3 adds its bit to u and
        // leaves the base word in vv.
        if (C3) u |= 0x10000000;
        else if (fl) vv = 0x20000200;
        else if (loose) vv = std::int32_t(0xA0000000u);
        break;
      case 1:
        if (someone) return AiSaveRule::Quiet;
        vv = 0x80000;
        if (C3) u |= 0x8000000;
        else if (fl) vv = 0x80100;
        else if (loose) vv = 0x880000;
        break;
      case 2:
      case 7:
        if (!held) return AiSaveRule::Quiet;
        // b falls into three groups: 0 and 1, 3 and 4, and everything else, including 2. Type 7
        // then adds its own bit: with b 3 and fl set, vv is 0x880 | 0x2000000 = 0x2000880.
        if (b == 0 || b == 1) {
          if (t == 7) vv = 0x2000000;
          else if (fl) vv = 0x4000020;
          else {
            vv = 0x4000000;
            if (C3) u |= 0x200000;
          }
        } else if (b == 3 || b == 4) {
          vv = fl ? 0x880 : 0x800;
          if (!fl && C3) u |= 0x1000000;
        } else {
          vv = fl ? 0x440 : 0x400;
          if (!fl && C3) u |= 0x1000000;
        }
        if (t == 7) vv |= 0x2000000;
        break;
      case 3:
        if (someone) return AiSaveRule::Quiet;
        u |= 0x200;
        if (loose) u |= 0x2000;
        if (fl) vv = 0x100;
        break;
      case 4:
        if (!held) return AiSaveRule::Quiet;
        u |= 0x40;
        break;
      default: break;
    }
    // Runs after the switch because the cases assign vv outright and would wipe the 0x1000 bit.
    if (!fl) ruleD4();
    return AiSaveRule::Words;
  };
  AiSaveRule rule = AiSaveRule::Words;
  switch (t) {
    case 5:
    case 6:
      // An unrated save of type 5 or 6 adds no words, and with nobody in possession the step 28
      // default does not apply. Such a save is heard just when the remembered bits are in u.
      if (someone) rule = AiSaveRule::Quiet;
      else if (r) {
        vv = t == 5 ? 0x2000 : 0x40000;
        if (C3) u |= 0x100000;
        else if (t == 5 && fl) vv = 0x2010;
      } else {
        rule = AiSaveRule::Step23;
      }
      break;
    case 8:
      if (!held) rule = AiSaveRule::Quiet;
      else vv = build ? 0x18000000 : 0x8000000, followOff = true;
      break;
    case 9:
    case 11:
      // Types 9 and 11 get no follow-up lines. A rated type 11 with no opponent near leaves the
      // words untouched, so a held ball normally ends with the default word in step 28.
      followOff = true;
      if (!held) rule = AiSaveRule::Quiet;
      else if (near) u |= 0x4000;
      else if (t == 9) vv = 0x20000;
      else if (!r) rule = AiSaveRule::Plain;
      break;
    default:
      // A long shot by the recorded possessor has its own order: context 2 first, then near or
      // contexts 3 and 5, then unrated. Just what remains gets the long-shot words, where a ball
      // that rose above 96 picks 0x10000 if b is at least 3 and the type is not 2.
      if (a == m.possessor && isLong) {
        if (C2) rule = ruleD3();
        else if (near || C3 || C5) rule = ruleD2();
        else if (!r) rule = ruleD3();
        else vv = b >= 3 && t != 2 && f.heightMax > 96.0f ? 0x10000 : 0x8000;
      } else {
        rule = C2 ? ruleD3() : ruleD2();
      }
      break;
  }
  // Leaves before the loose-ball mark and the stamps, so the next save still sees the values from
  // the last line.
  if (rule == AiSaveRule::Quiet) return;
  // 22. The streak bits.
  if (rule == AiSaveRule::Words) {
    // g_aiLooseBallMark still describes the previous save here, so this test must stay ahead of
    // the assignment in step 23. If the whole condition holds but the ball is not loose now, no
    // bit is set and the second branch is not tried.
    if (r && !isLong && b >= 2 && m.saveStreak >= 2 && m.lastShotLineTick != 0 && v.tick - m.lastShotLineTick < 250 &&
        g_aiLooseBallMark) {
      if (loose) u |= 1;
    } else if (held && m.saveStreak == 2 && t != 8 && t != 9 && t != 11) {
      u |= 2;
    }
  }
  // 23.
  g_aiLooseBallMark = loose;
  if (a == m.possessor && !fl && r && t != 8 && t != 9 && t != 11 && close) {
    // A ball in another player's possession sets neither bit.
    if (!someone) u |= 0x10;
    else if (held) u |= 0x8;
    if (b >= 2 && held && (m.changeKind & 0x30u)) vv |= 0x8;
  }
  // Follow-up lines survive just when the keeper holds the ball or it is predicted to cross the
  // end line.
  if (!held && !f.secondEndLinePredicted) followOff = true;
  // 24. The save story words l and x.
  const std::int32_t GK = v.score[ks], GA = v.score[ks ^ 1], SK = f.saveTally[ks], SA = f.saveTally[ks ^ 1];
  const AudioKickRecord& kick = g_audioEventMemory.kick;
  // Long shots and b of 0 or 1 get this short set of story bits; the fuller set below is for the
  // rest.
  if (isLong || b <= 1) {
    if (b <= 1) {
      if (m.followMarks & 0x4u) l |= 0x20000;
      if ((m.followMarks & 0x8u) || (kick.kicker == a && kick.derived[6])) l |= 0x40000000;
    }
    if (std::fabs(A->z) < 960.0f && b < 3 && t == 2) x |= 0x8;
  } else {
    if (m.followMarks & 0x2u) l |= 0x1000000;
    if (m.followMarks & 0x10u) l |= 0x8000;
    // The random draw is the last condition, so a number is used up just when all the others hold.
    // About 70 in 100 of those cases set the bit and the keeperRemark flag.
    if (f.secondEndLinePredicted && keeper != f.possessor && !someone && (t == 0 || t == 1 || t == 3) && v.minute > 15 &&
        AUDIO_random() % 100u < 70u) {
      l |= 0x10;
      m.keeperRemark = true;
    }
    if (m.saveStreak == 2) x |= 0x20;
    else if (m.saveStreak == 3) x |= 0x40;
    else if (m.saveStreak > 3) x |= 0x80;
    // The slot is checked because it indexes the counters table.
    if (A->formationSlot >= 0 && A->formationSlot < AIAUDIO_TEAM_PLAYERS) {
      const AiAudioPlayerCounters& c = g_teamCommentary[A->side & 1].players[A->formationSlot];
      if (c.shotsOnTarget > 3 && c.goals == 0 && r) l |= 0x2000000;
      if (c.goals == 3) l |= 0x4000000;
      else if (c.goals == 4) l |= 0x8000000;
      else if (c.goals == 5) l |= 0x10000000;
      else if (c.goals >= 6) l |= 0x20000000;
    }
    if (AiAUDIO_teamShotTotal(A->side & 1) == 1) {
      l |= 0x20;
      if (AiAUDIO_isEarlyFirstHalf()) l |= 0x40;
      else if (v.period >= 1) l |= 0x80;
    }
    // Both counts must be 1. Goals already conceded take precedence over the timing bits.
    if (SK == 1 && g_teamCommentary[ks].keeperCount == 1) {
      l |= 0x200;
      if (GA > 0) l |= 0x100;
      else if (AiAUDIO_isEarlyFirstHalf()) l |= 0x400;
      else if (v.period >= 1) l |= 0x800;
    }
    if (v.period == 0) {
      if (v.periodElapsed < 20) x |= 0x2;
    } else if (AiAUDIO_playerShotTotal(a) == 1 && !AiAUDIO_isLateSecondHalf() && v.period != 2 && v.period != 3) {
      l |= 0x800000;
    }
    // Step 29 clears these stamps after each posted line, so a non-zero one was set since then.
    if (m.buildUpStamp[1] != 0 && v.tick - m.buildUpStamp[1] < 200) l |= 0x2000;
    if (m.buildUpStamp[8] != 0 && v.tick - m.buildUpStamp[8] < 250) l |= 0x10000;
    if (f.onPitch[ks] < f.onPitch[ks ^ 1]) l |= 0x40000;
    else if (f.onPitch[ks] > f.onPitch[ks ^ 1]) l |= 0x80000;
    // With 2 conceded, 7 saves pass (7 > 6) and 6 do not.
    if (GA > 1 && SK > 3 * GA) l |= 0x100000;
    if (m.record[8].tick != 0 && m.record[8].side == (A->side & 1) && v.tick - m.record[8].tick < 1500) x |= 0x10;
    if (kick.kicker == a && kick.derived[6]) x |= 0x4;
    if (K->formationSlot >= 0 && K->formationSlot < AIAUDIO_TEAM_PLAYERS &&
        !g_teamCommentary[ks].players[K->formationSlot].substituted) {
      if (GA > SK && GA >= 4) x |= 0x1;
      // Needs five saves or more and more than the other side: this bit when behind, the next when
      // ahead, none when level.
      if (GA > GK && SK > SA && SK >= 5) l |= 0x200000;
      if (GA < GK && SK > SA && SK >= 5) l |= 0x400000;
    }
    if (b > 1 && t != 7 && held) l |= 0x4000;
    // No goal conceded from three saves or more. At 0-0 in period 1 with 4 saves, and at least one
    // at the other end, l gains 0x4 and 0x1.
    if (SK > 2 && GA == 0) {
      if (v.period >= 1) {
        l |= 0x4;
        if (GK == 0 && SA != 0) l |= 0x1;
      } else if (!AiAUDIO_isEarlyFirstHalf()) {
        l |= 0x8;
        if (GK == 0 && SA != 0) l |= 0x2;
      }
    }
  }
  // 25. to 27. The stakes words and the score story.
  std::int32_t c1 = 0, c2 = 0, g = 0;
  // Needs at least one goal in the match, so at 0-0 neither the stakes line nor the score story is
  // built.
  const bool stakes = r && !isLong && b >= 2 && v.score[0] + v.score[1] > 0;
  const std::int32_t dG = GK - GA;
  const bool level = GK == GA, shootout = v.matchPhase == 4;
  const AudioTableReach& R = f.reach[ks];
  if (stakes) {
    const std::int32_t Q = f.qualifyingPosition;
    if (ctx.matchType == 2) {
      // These totals leave out the present match; the comparison further down adds today's goals
      // to them.
      const std::int32_t A1k = ks == 0 ? ctx.aggregateHomeScore : ctx.aggregateAwayScore;
      const std::int32_t A1a = ks == 0 ? ctx.aggregateAwayScore : ctx.aggregateHomeScore;
      if (ctx.cupType < 3) {
        c1 = 4;
        if (Q != 255) {
          // Reach values count from 0, hence the + 1 against Q. The settled cases come first: the
          // worst loss still qualifies, or the best win does not. The others ask whether one more
          // goal against would cost a certain place (0x8000) or the last chance of one (0x4000),
          // so they apply just when level or one ahead.
          if (R.worstLoss + 1 <= Q) c2 = 0x40000;
          else if (R.bestWin + 1 > Q) c2 = 0x40000;
          else if (!shootout && level && R.worstDraw + 1 <= Q) c2 = 0x8000;
          else if (dG == 1 && R.worstWin + 1 <= Q && R.worstDraw + 1 > Q) c2 = 0x8000;
          else if (dG == 1 && R.bestDraw + 1 > Q) c2 = 0x4000;
          else if (!shootout && level && R.bestDraw + 1 <= Q && R.bestLoss + 1 > Q) c2 = 0x4000;
        }
      } else if (v.period == 0 && ctx.matchLeg == 2) {
        c1 = 2;
        if (dG >= 0) c2 = A1k < A1a ? 0x800 : A1k == A1a ? 0x1000 : 0x2000;
      } else {
        c1 = 2;
        const std::int32_t k = AiAUDIO_goalsNeeded(ks);
        if (k != -1) {
          if (GK == k) c2 = 0x200;
          else if (k >= 1 && GK == k - 1) c2 = 0x100;
          // One goal behind overall, yet equal when goals scored away count double. A home side
          // that lost the first leg 1-3 and leads 1-0 is 2-3 down in total, but 1 + 2 equals 3 +
          // 0.
          if (ctx.matchLeg == 2 && GK + A1k + 1 == GA + A1a &&
              v.score[0] + 2 * ctx.aggregateHomeScore == ctx.aggregateAwayScore + 2 * v.score[1])
            c2 |= 0x400;
        }
      }
    } else if (ctx.matchType == 1) {
      c1 = 8;
      const std::int32_t n = ctx.leagueTeams;
      // Places already fixed come first and exclude the rest: top, second, or last. The later
      // tests add bits with |=, so several can be set together.
      if (R.worstLoss + 1 == 1) c2 = 0x80000;
      else if (R.worstLoss + 1 == 2 && R.bestWin + 1 == 2) c2 = 0x100000;
      else if (R.bestWin + 1 == n) c2 = 0x40000;
      else {
        const std::int32_t rank = ks == 0 ? ctx.homeRank : ctx.awayRank;
        if (f.relegationPlaces != 0 && !f.relegationOff && rank - 1 > n / 2) {
          // z is the first relegation place: 20 teams with 3 places give 18. When level, a worst
          // draw of 16 is place 17 and a worst loss of 17 is place 18, so the bit is set.
          const std::int32_t z = n - f.relegationPlaces + 1;
          if (!shootout && level && R.worstDraw + 1 < z && R.worstLoss + 1 >= z) c2 |= 0x200000;
          else if (dG == 1 && R.worstWin + 1 < z && R.worstDraw + 1 >= z) c2 |= 0x200000;
        }
        if (rank - 1 <= n / 3) {
          if ((!shootout && level && R.bestDraw + 1 == 1 && R.bestLoss + 1 >= 2) ||
              (dG == 1 && R.bestWin + 1 == 1 && R.bestDraw + 1 >= 2))
            c2 |= 0x800000;
          if ((!shootout && level && R.bestDraw + 1 <= 2 && R.bestLoss + 1 > 2) ||
              (dG == 1 && R.bestWin + 1 <= 2 && R.bestDraw + 1 > 2))
            c2 |= 0x400000;
        }
        // Here the worst cases are compared, so the place is certain with the present result and
        // open after one more goal against.
        if (!shootout && level) {
          if (R.worstDraw + 1 == 1 && R.worstLoss + 1 > 1) c2 |= 0x8000000;
          else if (R.worstDraw + 1 == 2 && R.worstLoss + 1 > 2) c2 |= 0x4000000;
        }
        if (dG == 1) {
          if (R.worstWin + 1 == 1 && R.worstDraw + 1 > 1) c2 |= 0x8000000;
          else if (R.worstWin + 1 == 2 && R.worstDraw + 1 > 2) c2 |= 0x4000000;
        }
      }
    }
    // Without a cup or league context the score story gets an even chance; with one, no random
    // number is drawn.
    if (c1 != 0 || AUDIO_random() % 100u < 50u) {
      const bool late = AiAUDIO_isLateSecondHalf() || v.period == 2 || v.period == 3;
      if (!late) {
        if (!AiAUDIO_isEarlyFirstHalf() && SK >= 3)
          g = dG == 0 ? 0x200 : dG < -1 ? 0x20 : dG == 1 ? 0x80 : dG > 1 ? 0x100 : 0;
      } else {
        // Late on, a one-goal deficit gives 0x40 with three saves or more and 1 with fewer. A lead
        // of two or more needs three saves to give 8.
        g = dG == 0 ? 0x10 : dG == -1 ? (SK >= 3 ? 0x40 : 1) : dG < -1 ? 2 : dG == 1 ? 4 : SK >= 3 ? 8 : 0;
      }
    }
  }
  // 28. Posting.
  if (rule == AiSaveRule::Plain) {
    AiAUDIO_say(7, {1, 0x200});
  } else {
    // An empty save line is not sent: a held ball gets 0x400, and any other case returns before
    // the stamps.
    if (u == 0 && vv == 0) {
      if (!held) return;
      vv = 0x400;
    }
    AiAUDIO_say(21, {1, u, vv, mt, s});
    if (!followOff) {
      AiAUDIO_say(45, {1, l, x, s});
      if (g != 0) AiAUDIO_say(22, {g});
      // Both words are needed: c1 alone just names the kind of contest, with no stake found.
      if (c1 != 0 && c2 != 0) AiAUDIO_say(45, {c1, 0, c2, 0});
    }
  }
  // 29. The stamps.
  m.lastShotLineTick = v.tick;
  m.lastShotLineSide = ks;
  std::memset(m.buildUpStamp, 0, sizeof m.buildUpStamp);
  m.buildUpPlayer = 0;
  m.buildUpAlong = 0.0f;
}
