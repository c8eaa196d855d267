// Challenge and foul commentary: the challenge record, the challenge line,
// the referee's decision with its follow-up, and the restart lines.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/audio/aiaudio.h"
#include "engine/audio/audio.h"
#include "engine/audio/aidesc.h"
#include "engine/audio/aiplay.h"
#include "engine/audio/aiscore.h"
#include "engine/audio/aisit.h"
#include "engine/audio/audio_parts.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/util/rand.h"

namespace {

// Keeps one record of the current challenge in g_aiSit and turns it into commentary as play moves
// on. The start call resets the record, the tackle outcome and the end call fill it in, and the
// challenge line is spoken at once or through the scheduler. The referee's decision reads the same
// record, updates card and performance counters, then speaks its follow-up straight away or leaves
// it to the restart functions through decisionPending. Because the stages share that record, a new
// start call overwrites what a later stage would read.
std::int32_t AiFoulNow() { return AUDIO_matchView().tick; }

// The side whose own half holds the point (the half index the foul lines compare).
int AiFoulHalfIndex(float z) {
  const AudioMatchView& v = AUDIO_matchView();
  // Side 0 attacks the goal whose sign is compared here, so a point with the same sign lies in
  // side 1's half. With attackedGoalZ[0] = 1500, z = 300 gives 1 and z = -300 gives 0.
  return (v.attackedGoalZ[0] >= 0.0f) == (z >= 0.0f) ? 1 : 0;
}

bool AiFoulLateOrExtra() {
  const std::int32_t p = AUDIO_matchView().period;
  return AiAUDIO_isLateSecondHalf() || p == 2 || p == 3;
}

// A null player gives false, so callers can pass a lookup result directly.
bool AiFoulInOwnBox(const AudioPlayerView* p) {
  return p && AiAUDIO_inDefensiveThird(p) && AiAUDIO_inPenaltyArea(p->x, p->z);
}

void AiFoulCandidate(std::uint16_t key, std::int32_t event, std::initializer_list<std::int32_t> words) {
  AiAUDIO_addCandidate(1, key, event, int(words.size()), words.begin());
}

}  // namespace

// Opens a fresh record, clearing the injury level, decision, booking and penalty of the previous
// challenge. The advantage fields are left alone because they span several challenges.
void AiAUDIO_onChallengeStart(std::int32_t value, std::int32_t challenger, std::int32_t challenged) {
  AiSituationMemory& m = g_aiSit;
  m.outcome = value;
  m.challenger = challenger;
  m.challenged = challenged;
  m.challengeKind = 0;
  m.injuryLevel = 0;
  m.decisionKind = 0;
  m.booking = m.penalty = false;
  m.challengeTick = AiFoulNow();
  const AudioPlayerView* p = AiAUDIO_player(challenged);
  // The zero test matters: without it, no challenged player and no possessor would compare equal
  // and count as a challenge on the holder.
  m.holder = challenged != 0 && AUDIO_matchView().play.possessor == challenged;
  // Remembers whether the player was already hurt when the challenge began. Later code pairs
  // injuryLevel 3 with !hurt to tell a new injury from an old one.
  m.hurt = p && p->hurt;
  // A challenge on the man on the ball may end in the possession-lost
  // remark, once.
  m.remarkArmed = m.holder;
}

void AiAUDIO_onTackleOutcome(std::int32_t player, std::int32_t outcome, std::int32_t lastValue) {
  AiSituationMemory& m = g_aiSit;
  // Outcomes for anyone but the challenged player of the current record are dropped.
  if (player == 0 || player != m.challenged) return;
  m.injuryLevel = outcome;
  // Level 3 is lowered to 2 when the injuries option is 0 or absent, or when lastValue is 1.
  if (outcome == 3 && (Settings::Instance().GetIntOr("OPTIONS/INJURIES", 0) == 0 || lastValue == 1)) m.injuryLevel = 2;
  // This count uses the raw outcome, while the next one uses the stored level. An outcome of 3
  // lowered to 2 therefore raises injuries but not freshInjuries. Both stop at 0x7fff.
  if (outcome >= 2 && m.injuries < 0x7fff) ++m.injuries;
  if (m.injuryLevel == 3 && !m.hurt && m.freshInjuries < 0x7fff) ++m.freshInjuries;
}

void AiAUDIO_onChallengeEnd(std::int32_t kind) {
  AiSituationMemory& m = g_aiSit;
  m.challengeKind = kind;
  m.decisionKind = 0;
  // With the flag set and a challenged player known, the line is judged on the current positions.
  // Otherwise it runs later and judges positions, play state and injury level as they stand then.
  if (AUDIO_matchView().play.ballStateFlags & 0x1u && m.challenged != 0) AiAUDIO_sayChallenge();
  else AiAUDIO_schedule(&AiAUDIO_sayChallenge, 5);
  if (kind >= 5) {
    // Kinds 5 and 6 also forget who had the ball. The challenge line is unaffected, since it
    // relies on the holder flag stored at the start.
    m.possessor = m.previousPossessor = 0;
    m.changeKind = 0;
  }
}

// The cases left after the close-tackle remark, a documented reading of
// the keys the line keeps: key 139 (bit 4) for a slide, 141 (bit 6) for a
// slide from behind, 145 (bit 10) for a close challenge on the holder and
// 146 (bit 11) for a near one. The possession-lost remark is scheduled when
// the remark byte is armed and the holder was challenged: value 1 for a
// standing challenge, 3 for a slide, 5 for a slide from behind.
bool AiAUDIO_sayChallenge() {
  const AudioMatchView& v = AUDIO_matchView();
  AiSituationMemory& m = g_aiSit;
  // Every exit returns true, including the silent ones, so the outcome of the call does not tell
  // whether anything was said.
  if (v.playState != 9) return true;
  const AudioPlayerView* C = AiAUDIO_player(m.challenger);
  const AudioPlayerView* D = AiAUDIO_player(m.challenged);
  const std::int32_t k = m.challengeKind, j = m.injuryLevel, u = m.outcome;
  // 1.
  if (m.advantage && D) {
    m.advantagePending = true;
    // Repeated advantage remarks are held back: with the last one stamped at tick 1000, a
    // challenge at 1200 is silent and one at 1201 speaks. The stamp moves on even when silent, so
    // a run of close challenges keeps extending the quiet time.
    if (m.challengeTick - m.advantageTick >= 201) AiAUDIO_say(2, {AiBit(5), AiBit(15)});
    m.advantageTick = m.challengeTick;
    // Stores the side that was challenged, which step 4 compares with the next challenger's side.
    m.advantageSide = D->side;
    return true;
  }
  // 2.
  if (!C || !D || m.decisionBlock) return true;
  // 3.
  const AudioPlayerView* nearest = nullptr;
  float nearestD = 1e9f;
  // Finds the member of the challenged side closest to the challenger. Entries with key 0 are
  // empty places and must not win the search.
  for (const AudioPlayerView& q : v.players[D->side & 1]) {
    if (q.key == 0) continue;
    const float d = AiAUDIO_distanceXZ(&q, C);
    if (d < nearestD) nearestD = d, nearest = &q;
  }
  // Both flags need the challenged player himself to be the nearest of his side. A distance of 200
  // sets only near, while 100 sets both.
  const bool close = nearest == D && nearestD <= 144.0f, near = nearest == D && nearestD <= 224.0f;
  // 4.
  std::int32_t base = 0, d = 0;
  if (k == 6) {
    // The extra bit is added when the challenger is not from the side that had the advantage, and
    // clearing the flag makes it a one-time addition.
    if (m.advantagePending && m.advantageSide != C->side) {
      m.advantagePending = false;
      base = AiBit(20);
    }
    d = std::int32_t(AiAUDIO_descPlayerForm(C->form, C->formKind));
    // These points are given before the silent exits below, so a kind 6 challenge counts even when
    // no line follows.
    AiAUDIO_addPerformance(1, 1, C->key);
    if (AiAUDIO_inDefensiveThird(D)) AiAUDIO_addPerformance(-1, 0, D->key);
  }
  // Captures by reference, so the candidates carry base and d as step 4 left them.
  auto line = [&](std::uint16_t key, int bit) { AiFoulCandidate(key, 28, {1, base | AiBit(bit), d}); };
  // 5.
  if ((AiAUDIO_inPenaltyArea(D->x, D->z) || AiAUDIO_inPenaltyArea(C->x, C->z)) && k < 5 && j < 3) return true;
  // 6.
  AiAUDIO_clearCandidates();
  if (j == 3 && !m.hurt) {
    // A new injury outranks the rest, so it is posted before the checks on predicted events, pitch
    // edges and goalkeepers can silence it.
    line(150, 16);
    m.lastChallengeLineTick = v.tick;
    AiAUDIO_postCandidates();
    return true;
  }
  // 7.
  if (k >= 5) {
    // Formation slot 0 is the goalkeeper. The stored key is the challenger's, not the challenged
    // player's.
    if (D->formationSlot == 0) m.lastSlideKeeper = C->key;
    else if (AiAUDIO_inDefensiveThird(D) && k == 6) m.lastSlideOutfield = C->key;
  }
  // 8.
  if (v.goalPredicted || v.play.secondEndLinePredicted || v.play.thirdEventPredicted) return true;
  // Nothing is said within 160 units of an end line or touchline.
  if (v.halfLength - std::fabs(C->z) <= 160.0f || v.halfWidth - std::fabs(C->x) <= 160.0f) return true;
  if (C->formationSlot == 0 || D->formationSlot == 0) return true;
  // 9.
  if (k >= 5 && AiAUDIO_inPenaltyArea(C->x, C->z)) {
    // The stamp is set for any kind 5 or 6 challenge in a penalty area, even when neither line
    // below is filed, as with kind 5.
    m.lastChallengeLineTick = v.tick;
    if (!AiAUDIO_inAttackingThird(C) && AiAUDIO_inDefensiveThird(C) && k == 6) line(147, 12);
    else if (AiAUDIO_inAttackingThird(C) && k == 6) line(144, 9);
    AiAUDIO_postCandidates();
    return true;
  }
  // 10.
  if (D->key == m.lastSubject && (D->side == 1 ? m.lastSubjectAlong >= -319.0f : m.lastSubjectAlong < 320.0f)) {
    // Other kinds file nothing here, yet the return still keeps them from the steps below.
    if (k == 6) line(159, 27);
    else if (k == 5) line(140, 5);
    AiAUDIO_postCandidates();
    return true;
  }
  // 11.
  if (j >= 2) {
    // Levels 2 and up pick a line by holder, kind and outcome. There is no return, so the remark
    // and the posting at the end still run, while step 13 is passed over because it needs a level
    // below 2.
    if (m.holder && k < 5) {
      if (u != 0) line(158, 25);
      else AiFoulCandidate(47, 47, {AiBit(5)});
    } else if (m.holder) {
      if (u != 0) line(142, 7);
      else line(143, 8);
    }
    // This may join the line chosen above, leaving more than one candidate to post.
    if (m.holder && m.injuries >= 15 && v.period > 0) AiFoulCandidate(48, 47, {AiBit(6)});
    if (!m.holder) {
      if (u != 0) line(156, 23);
      else line(157, 24);
    }
  }
  auto remark = [&] {
    if (!m.remarkArmed || !m.holder) return;
    // Disarming first means one challenge record can schedule the remark only once, until the next
    // start call arms it again.
    m.remarkArmed = false;
    m.remarkValue = k == 6 ? 5 : k == 5 ? 3 : 1;
    g_speechFollowUp.pending = true;
    g_speechFollowUp.value = m.remarkValue;
    m.possessionLostKey = D->key;
    m.possessionLostFlags = std::uint32_t(m.remarkValue) & 7u;
    AiAUDIO_schedule(&AiAUDIO_possessionLost, 25);
  };
  // 12.
  if (j == 0 && k == 4 && m.holder && close) {
    // Rolls 0 to 59 file the line. On 60 to 99 no candidate exists, so the stamp stays as it was,
    // but the possession remark is still tried.
    if (AUDIO_random() % 100u < 60u) AiFoulCandidate(67, 12, {1, AiBit(5)});
    if (AiAUDIO_categoryCount(1) > 0) m.lastChallengeLineTick = v.tick;
    AiAUDIO_postCandidates();
    remark();
    return true;
  }
  // 13.
  if (j < 2) {
    // Kinds 5 and 6 get a line whoever had the ball. The rest need the holder, and close is tested
    // first because it implies near.
    if (k == 5) line(139, 4);
    else if (k == 6) line(141, 6);
    else if (m.holder && close) line(145, 10);
    else if (m.holder && near) line(146, 11);
  }
  remark();
  if (AiAUDIO_categoryCount(1) > 0) m.lastChallengeLineTick = v.tick;
  AiAUDIO_postCandidates();
  return true;
}

void AiAUDIO_sayRefereeDecision(std::int32_t r) {
  const AudioMatchView& v = AUDIO_matchView();
  const AudioPlayFacts& f = v.play;
  AiSituationMemory& m = g_aiSit;
  // Stored before any early return, as the restart functions choose their words from it.
  m.decisionKind = r;
  // 1.
  if (m.foulF != 0) {
    // This branch ends without touching performance points or card counters.
    if (m.challenger == 0 || m.foulE != 0) return;
    std::int32_t b = 8, w = AiBit(14), d = 0;
    if (!m.penalty) {
      b = 5;
      w = AiBit(13);
      const int cs = AiAUDIO_sideOf(m.challenger);
      // The half index is only 0 or 1, so a challenger of unknown side (2) fails here and never
      // reaches the score lookups.
      if (AiFoulHalfIndex(m.foulZ) == cs && std::fabs(m.foulZ) > f.alongLg - 800.0f &&
          std::fabs(m.foulX) < f.acrossWb + 160.0f) {
        const bool level = v.score[0] == v.score[1];
        const std::int32_t gd = cs == 2 ? 0 : v.score[cs] - v.score[cs ^ 1];
        // Only level scores or a one-goal lead for the challenger's side can give 8, and only late
        // or in extra time. Late at 2-1 up gives 8, while 3-1 up or 1-2 down gives 4.
        d = !level && gd != 1 ? 4 : AiFoulLateOrExtra() ? 8 : 4;
      }
    }
    AiAUDIO_say(2, {AiBit(4), w});
    AiAUDIO_say(34, {b, d, 1});
    return;
  }
  // 2.
  if (m.challenger == 0) m.challenger = m.offender;
  // The names from the foul fill in only what the challenge record lacks.
  if (m.challenged == 0) m.challenged = m.fouled;
  const AudioPlayerView* C = AiAUDIO_player(m.challenger);
  const AudioPlayerView* D = AiAUDIO_player(m.challenged);
  if (!C || !D) return;
  // 3.
  const std::int32_t since = v.tick - m.advantageTick;
  // With the advantage stamped at tick 1000, a decision from 1032 to 1189 counts as belonging to
  // it.
  const bool duringAdvantage = m.advantagePending && since >= 32 && since <= 189;
  // 4.
  static constexpr std::int32_t kPoints[5] = {0, -4, -8, -25, -50};
  // The range test guards the table index, and foulB overrides the table with -25 whatever the
  // decision.
  AiAUDIO_addPerformance(m.foulB ? -25 : (r >= 1 && r <= 4 ? kPoints[r] : 0), 1, C->key);
  g_aiScore.scoreLineTick = 0;
  TeamCommentaryCounters& t = g_teamCommentary[C->side & 1];
  // Decision 4 counts as a straight red, while decision 3 counts as a sending-off and one more
  // yellow. The counters must be raised before the follow-up, whose comparisons include the
  // present card.
  if (r == 4) AiAUDIO_bump(t.sendingsOff), AiAUDIO_bump(t.straightReds);
  if (r == 3) AiAUDIO_bump(t.sendingsOff), AiAUDIO_bump(t.yellowCards);
  if (r == 2) AiAUDIO_bump(t.yellowCards);
  // 5.
  std::int32_t a;
  const char* lang = SPEECH_getLanguage();
  const bool english = lang && (std::string(lang) == "eng" || std::string(lang) == "mex");
  if (m.penalty) {
    // Fouls are counted here for penalties only, so the follow-up's foul comparison is between
    // penalties conceded.
    AiAUDIO_bump(t.fouls);
    if (r == 1) a = AiBit(9);
    else a = AiBit(7), m.decisionPending = true;
  } else if (g_speechOn && english && m.foulR == 6) {
    if (r == 1) {
      AiAUDIO_say(2, {AiBit(5), AiBit(27)});
      return;
    }
    a = AiBit(1);
    m.decisionPending = true;
  } else if (r == 1) {
    a = AiBit(5);
  } else {
    a = AiBit(1);
    m.decisionPending = true;
  }
  // 6.
  std::int32_t g = duringAdvantage ? 5 : 4;
  if (C->formationSlot == 0 && AiFoulInOwnBox(C)) g |= AiBit(24);
  else if (D->formationSlot == 0 && AiFoulInOwnBox(D)) g |= AiBit(3);
  if (m.injuryLevel == 3 && !m.hurt) g |= AiBit(7);
  if (m.outcome == 1) g |= AiBit(5);
  if (!m.holder) g |= AiBit(9);
  if (m.booking) g |= AiBit(6);
  if (m.injuryLevel == 2) {
    g |= AiBit(8);
    if (m.outcome == 0) g |= AiBit(11);
  }
  // 7.
  AiAUDIO_say(2, {a, g});
  // Decision 1 gets its follow-up now. The others have set decisionPending and get it at the
  // restart.
  if (r == 1) AiAUDIO_sayDecisionFollowUp();
  m.advantagePending = false;
  m.advantageTick = 0;
  m.lastChallengeLineTick = v.tick;
  m.lastDecisionTick = v.tick;
}

void AiAUDIO_sayDecisionFollowUp() {
  const AudioMatchView& v = AUDIO_matchView();
  const AudioPlayFacts& f = v.play;
  AiSituationMemory& m = g_aiSit;
  const AudioPlayerView* C = AiAUDIO_player(m.challenger);
  const AudioPlayerView* D = AiAUDIO_player(m.challenged);
  if (!C || !D) return;
  const int S = D->side & 1, T = C->side & 1;
  const std::int32_t s = v.score[S], t = v.score[T];
  // True when the offending side is level or one goal ahead late on: 1-1 and 2-1 qualify, 1-2 does
  // not.
  const bool closeLate = std::abs(t - s) <= 1 && AiFoulLateOrExtra() && t >= s;
  const TeamCommentaryCounters &cT = g_teamCommentary[T], &cS = g_teamCommentary[S];
  const std::int32_t r = m.decisionKind, j = m.injuryLevel;
  const bool keeperD = D->formationSlot == 0;
  std::int32_t a = 0, h = 0, l = 0;
  if (r == 1 && m.penalty) {
    a = 8;
    h = std::fabs(m.foulZ) < f.alongLg + 48.0f || std::fabs(m.foulX) > f.acrossWb - 48.0f ? AiBit(13) : 0;
    // The offender's count already includes this penalty, so a first penalty each gives equal
    // counts.
    if (cT.fouls == cS.fouls) h |= AiBit(16);
    else if (cT.fouls < 2 && AiAUDIO_isEarlyFirstHalf()) h |= AiBit(15);
    else if (cT.fouls >= 2) h |= AiBit(14);
    if (closeLate) h |= AiBit(17);
    else if (v.period != 0) h |= s < t ? AiBit(20) : s > t ? AiBit(18) : AiBit(19);
  } else if (r == 1 && j == 3) {
    a = 4;
    h = m.hurt ? AiBit(4) : AiBit(5);
  } else if (r == 1) {
    a = 4;
    std::int32_t b = 0;
    const bool danger = AiFoulHalfIndex(m.foulZ) == T && std::fabs(m.foulZ) > f.alongLg - 800.0f &&
                        std::fabs(m.foulX) < f.acrossWb + 160.0f;
    if (danger) {
      b = std::abs(t - s) > 1 ? 4 : closeLate ? 8 : 4;
      h = b | (std::fabs(m.foulZ) > f.alongLg - 160.0f ? AiBit(0) : 0);
    } else {
      h = b;
      // Without a booking, rolls 0 to 32 pass, a chance of 33 in 100. With one, no random number
      // is drawn.
      if (m.outcome == 0 && j >= 2 && (m.booking || AUDIO_random() % 100u <= 32u)) h |= AiBit(9);
    }
  } else if (r >= 2 && r <= 4) {
    a = 2;
    if (r == 4) {
      if (j == 3 && !m.hurt) l |= AiBit(21);
      // The count includes this card, so below 2 means the side's first straight red. A goalkeeper
      // takes the same bit whatever the count.
      if (AiAUDIO_isEarlyFirstHalf()) l |= cT.straightReds < 2 || keeperD ? AiBit(13) : AiBit(11);
      else if (cT.straightReds >= 2 && !keeperD) l |= AiBit(10);
      if (cT.straightReds == cS.straightReds && !keeperD) l |= AiBit(14);
    }
    if (r == 3) l |= AiBit(15);
    if (r == 3 || r == 4) {
      if (std::abs(t - s) <= 1 && AiFoulLateOrExtra()) l |= AiBit(12);
      if (v.period > 0) l |= t < s ? AiBit(18) : t == s ? AiBit(19) : AiBit(20);
    }
    if (r == 2) {
      if (j == 3 && !m.hurt) l |= AiBit(24);
      // Second yellows from decision 3 are in this count too, so the side's total can exceed its
      // plain bookings.
      if (AiAUDIO_isEarlyFirstHalf()) l |= cT.yellowCards < 2 ? AiBit(23) : AiBit(22);
      if (cT.yellowCards == 2 && cT.straightReds == 0) l |= AiBit(28);
      else if (cT.yellowCards > 2) l |= AiBit(27);
    }
    if (j == 3 && m.hurt) {
      h = AiBit(4);
    } else {
      h = 0;
      if (!keeperD) {
        if (r == 2 && j == 2) l |= AiBit(6);
        else if (m.holder && !m.booking && j <= 1) l |= AiBit(9);
      }
    }
  } else {
    return;
  }
  AiAUDIO_say(34, {a, h, l});
}

void AiAUDIO_sayRestartAfterFoul() {
  AiSituationMemory& m = g_aiSit;
  // Silent unless a decision left its follow-up waiting, so restarts without one pass through.
  if (!m.decisionPending) return;
  const AudioPlayerView* C = AiAUDIO_player(m.challenger);
  const AudioPlayerView* D = AiAUDIO_player(m.challenged);
  if (!C || !D) return;
  const std::int32_t r = m.decisionKind;
  if (r == 3) {
    AiAUDIO_say(2, {AiBit(3), AiBit(12)});
    m.decisionPending = false;
  } else {
    const std::int32_t p = r == 2 ? AiBit(3) : r == 4 ? AiBit(2) : 0;
    std::int32_t q = AiBit(2);
    if (D->formationSlot == 0 && AiAUDIO_inAttackingThird(D) && AiAUDIO_inPenaltyArea(D->x, D->z)) q |= AiBit(3);
    if (m.injuryLevel == 3 && !m.hurt) q |= AiBit(7);
    if (m.outcome == 1) q |= AiBit(5);
    if (!m.holder) q |= AiBit(9);
    if (m.injuryLevel == 2) {
      q |= AiBit(8);
      if (m.outcome == 0) q |= AiBit(11);
    }
    if (m.booking) q |= AiBit(6);
    AiAUDIO_say(2, {p, q});
  }
  // Built from the stored record rather than from arguments, so the challenge must still be the
  // one the referee judged.
  AiAUDIO_sayDecisionFollowUp();
}

void AiAUDIO_sayRestartAfterFoulAlt() {
  AiSituationMemory& m = g_aiSit;
  if (!m.decisionPending) return;
  if (m.decisionKind == 3) {
    // Cleared even when no challenger is known, so decision 3 is spent here either way. Other
    // decisions share the ordinary restart line.
    m.decisionPending = false;
    if (m.challenger != 0) {
      AiAUDIO_say(2, {AiBit(2), AiBit(4)});
      AiAUDIO_sayDecisionFollowUp();
    }
    return;
  }
  AiAUDIO_sayRestartAfterFoul();
}
