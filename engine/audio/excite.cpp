// The crowd excitement model: the entries of "c_excite.bin", their
// envelopes and triggers, the position terms, the rain state and the
// possession tracker.
#include "engine/audio/excite.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio.h"
#include "engine/audio/audio_parts.h"
#include "engine/audio/matchsetup.h"
#include "engine/audio/matchview.h"
#include "engine/audio/tuning.h"
#include "engine/platform/data/datafile.h"

namespace {

// Works out how excited the home and away crowds are, as a level from 0 to 1 each. Match events
// trigger entries loaded from the bank file, which rise, hold and fade over time. EXCITE_update
// advances them, moves a slower term for each crowd towards a target set by ball, carrier and
// match state, and clamps the sum of both. AUDIOSTATE_tick keeps the rain and possession state,
// and the position terms read the possession part as it last left it. Everything lives in the one
// model behind g_excitement, and most functions do nothing while that is null. EXCITE_load has to
// run before triggers have any effect.
constexpr std::int32_t kSlots[EXCITE_CATEGORIES] = {7, 1, 1, 5, 2, 4, 2, 2, 1, 2, 4, 2, 2, 2};
constexpr float kRainFrom = 0.04f;
constexpr std::int32_t kTicksPerSecond = 50;
// Penalty-area half width and depth, goal-area half width and depth.
constexpr float kPenaltyHalfWidth = 1056.0f, kPenaltyDepth = 864.0f;
constexpr float kGoalAreaHalfWidth = 480.0f, kGoalAreaDepth = 288.0f;

CrowdExcitement* Model() { return g_excitement; }
const CrowdTuning& Tuning() { return g_audioTuning.crowds; }

// Works for either end by the sign of the goal's z. With the goal at 2500 and a depth of 864, z
// must be above 1636; at -2500 it must be below -1636. A carrier exactly on the side edge is
// outside.
bool InAttackedArea(const AudioCarrierView& c, float halfWidth, float depth) {
  if (std::fabs(c.x) >= halfWidth) return false;
  return c.attackedGoalZ >= 0.0f ? c.z > c.attackedGoalZ - depth : c.z < c.attackedGoalZ + depth;
}

// Distance along the length from the carrier to the goal line he attacks.
float ToGoal(const AudioCarrierView& c) { return std::fabs(c.attackedGoalZ - c.z); }

float IntensityOf(std::int32_t tension, const CrowdTuning& t) {
  if (tension == 3) return 1.0f + t.CROWDS_STATE_TUNING_HIGH_INTENSITY;
  if (tension == 2) return 1.0f + t.CROWDS_STATE_TUNING_MID_INTENSITY;
  return 1.0f;
}

// Moves the term by one fixed step per call; despite their names, the two tuning values are
// amounts, not times. The term is not set to the target on arrival, so it can swing around it by
// up to a step.
void Ramp(float* term, float target, const CrowdTuning& t) {
  if (*term < target)
    *term += t.CROWDS_RAMP_UP_TIME;
  else if (*term > target && *term > 0.0f)
    *term -= t.CROWDS_RAMP_DOWN_TIME;
}

bool AnyRivalry() {
  const MatchAudioSetup& s = g_matchAudioSetup;
  return s.rivalryFlags[0] || s.rivalryFlags[1] || s.rivalryFlags[2];
}

void Both(int category, int index) {
  EXCITE_trigger(category, 0, index);
  EXCITE_trigger(category, 1, index);
}

}  // namespace

std::int32_t EXCITE_categorySlots(int category) {
  return category >= 0 && category < EXCITE_CATEGORIES ? kSlots[category] : 0;
}

// Categories lie one after another in a crowd's entry array, so changing a slot count moves the
// entries of the categories behind it. Category 3 starts at 7 + 1 + 1 = 9.
std::int32_t EXCITE_categoryFirst(int category) {
  std::int32_t first = 0;
  for (int c = 0; c < category && c < EXCITE_CATEGORIES; ++c) first += kSlots[c];
  return first;
}

void EXCITE_loadBytes(CrowdExcitement* e, const std::uint8_t* data, std::size_t size) {
  if (!e) return;
  // Cleared before the null check, so a missing file leaves no entry that can be triggered.
  e->listCounts[0] = e->listCounts[1] = 0;
  if (!data) return;
  // A partial record at the end is ignored.
  const std::size_t records = size / EXCITE_RECORD_BYTES;
  for (std::size_t i = 0; i < records; ++i) {
    const std::uint8_t* r = data + i * EXCITE_RECORD_BYTES;
    const int category = r[0], crowd = r[1], index = r[2];
    if (category >= EXCITE_CATEGORIES || crowd > 1) continue;
    const int slots = kSlots[category];
    // Categories with a single slot ignore the index in the file and use slot 0.
    if (slots > 1 && index >= slots) continue;
    ExcitementEntry& entry = e->entries[crowd][EXCITE_categoryFirst(category) + (slots > 1 ? index : 0)];
    entry.active = false;
    // The byte is in hundredths, and mode 2 makes the entry calm the crowd: 50 gives 0.5, or -0.5
    // in mode 2.
    entry.amount = float(r[3]) * (r[7] == 2 ? -0.01f : 0.01f);
    entry.duration = entry.remaining = r[4] * kTicksPerSecond;
    entry.attack = r[5] * kTicksPerSecond;
    entry.release = r[6] * kTicksPerSecond;
    entry.mode = r[7];
    if (e->listCounts[crowd] < std::int32_t(sizeof e->lists[0] / sizeof e->lists[0][0]))
      e->lists[crowd][e->listCounts[crowd]++] = &entry;
  }
}

// Takes duration 500, attack 100, release 150 and amount 0.5: after 50 ticks the level is 0.25,
// from 100 on it holds 0.5, and with 75 ticks remaining it is back to 0.25. If attack and release
// overlap, the attack wins.
float EXCITE_entryLevel(const ExcitementEntry& x) {
  const std::int32_t elapsed = x.duration - x.remaining;
  if (x.attack >= elapsed) {
    // An attack of 0 is a start at full level.
    return x.attack > 0 ? x.amount * float(elapsed) / float(x.attack) : x.amount;
  }
  if (x.release < x.remaining) return x.amount;
  // A release of 0 holds until the end and drops there.
  return x.release > 0 ? x.amount * float(x.remaining) / float(x.release) : 0.0f;
}

// Restarts a running entry without a jump in level. During the attack it simply carries on, during
// the hold it goes back to the start of the hold, and during the release it goes to the point of
// the attack with the same level.
std::int32_t EXCITE_retriggerRemaining(const ExcitementEntry& x) {
  const std::int32_t elapsed = x.duration - x.remaining;
  if (x.attack >= elapsed) return x.remaining;
  if (x.release < x.remaining) return x.duration - x.attack;
  if (x.attack == 0) return x.duration;
  // An entry without amount contributes nothing, so it starts over.
  if (x.amount == 0.0f) return x.duration;
  // With duration 500, attack 100, release 150, amount 0.5 and 75 ticks remaining, the level is
  // 0.25, which the attack reaches after 50 ticks, so 450 remain. Dividing by the amount also
  // cancels the sign of a negative entry.
  return x.duration - std::int32_t(EXCITE_entryLevel(x) * float(x.attack) / x.amount);
}

void EXCITE_trigger(int category, int crowd, int index) {
  CrowdExcitement* e = Model();
  if (!e || category < 0 || category >= EXCITE_CATEGORIES || crowd < 0 || crowd > 1) return;
  const int slots = kSlots[category];
  if (index < 0 || index >= slots) {
    // A category with one slot accepts any index; the others ignore one out of range.
    if (slots > 1) return;
    index = 0;
  }
  ExcitementEntry& x = e->entries[crowd][EXCITE_categoryFirst(category) + index];
  // Only entries the file named take part.
  bool listed = false;
  for (int i = 0; i < e->listCounts[crowd]; ++i) listed = listed || e->lists[crowd][i] == &x;
  if (!listed) return;
  if (!x.active) {
    x.active = true;
    x.remaining = x.duration;
  } else {
    x.remaining = EXCITE_retriggerRemaining(x);
  }
}

void EXCITE_tickEntries() {
  CrowdExcitement* e = Model();
  if (!e) return;
  for (int crowd = 0; crowd < 2; ++crowd)
    for (int i = 0; i < e->listCounts[crowd]; ++i) {
      ExcitementEntry& x = *e->lists[crowd][i];
      if (!x.active) continue;
      // The entry is switched off on the tick after its count reaches 0. One with duration 0 is
      // therefore off again before EXCITE_update sums it.
      if (x.remaining > 0)
        --x.remaining;
      else
        x.active = false;
    }
}

void EXCITE_updatePositionTerms(float base) {
  CrowdExcitement* e = Model();
  if (!e) return;
  const AudioMatchView& v = AUDIO_matchView();
  const CrowdTuning& tu = Tuning();
  // A missing pitch size becomes 1, which avoids dividing by zero.
  const float L = v.halfLength > 0.0f ? v.halfLength : 1.0f;
  const float W = v.halfWidth > 0.0f ? v.halfWidth : 1.0f;
  // Measures how near the ball is to the middle of the closer goal line: t is 1 there, 0 on the
  // centre spot and 0 at a corner flag. At 0.7 of the half length and 0.4 of the half width it is
  // 1 - sqrt(0.09 + 0.16) = 0.5. Near the halfway line by the touchline it goes negative and
  // lowers the target below the base.
  const float dz = 1.0f - std::fabs(v.ballZ) / L, dx = std::fabs(v.ballX) / W;
  const float t = 1.0f - std::sqrt(dz * dz + dx * dx);
  float H = base, A = base, I = 1.0f, IA = 1.0f;
  if (v.playState == 9) {
    const AudioCarrierView& c = v.carrier;
    const bool away = c.present && c.side == 1;
    // The half is judged by the ball, the depth below by the carrier.
    const bool attacksBallHalf = c.present && (c.attackedGoalZ >= 0.0f) == (v.ballZ >= 0.0f);
    const bool attackingThird =
        attacksBallHalf && std::fabs(c.z) > L / 3.0f - tu.CROWDS_STATE_TUNING_ATTACK_THIRD_OFFSET;
    const bool ownThird = c.present && (c.attackedGoalZ >= 0.0f) != (c.z >= 0.0f) && std::fabs(c.z) > L / 3.0f;
    // With no carrier both crowds react alike. With one, the home crowd reacts to either side's
    // attack, the away crowd only to its own.
    if (!c.present) {
      H = A = base + t * tu.CROWDS_STATE_TUNING_MID_EXCITEMENT;
    } else if (attackingThird) {
      const float K = base + t * tu.CROWDS_STATE_TUNING_MAX_EXCITEMENT;
      const bool wide = std::fabs(c.x) > kPenaltyHalfWidth;
      // The order matters: a threat takes precedence over the additions for a wide position.
      if (e->possession.threat)
        H = K * 1.1f;
      else if (wide && std::fabs(c.z) > 0.75f * L)
        H = K + 0.2f;
      else if (wide)
        H = K + 0.15f;
      else
        H = K;
      A = away ? K : base;
      // The goal area lies inside the penalty area, so it is tested first and only one of the
      // modifiers is added.
      if (InAttackedArea(c, kGoalAreaHalfWidth, kGoalAreaDepth)) {
        H += tu.CROWDS_GOALBOX_MODIFIER;
        if (away) A += tu.CROWDS_GOALBOX_MODIFIER;
      } else if (InAttackedArea(c, kPenaltyHalfWidth, kPenaltyDepth)) {
        H += tu.CROWDS_PENBOX_MODIFIER;
        if (away) A += tu.CROWDS_PENBOX_MODIFIER;
      }
      I = IA = IntensityOf(v.tension[c.side & 1], tu);
    } else if (ownThird && c.nearestOpponentDistance < float(g_audioTuning.AI_CLOSING_IN_OPPONENT)) {
      H = base + t * tu.CROWDS_STATE_TUNING_MAX_EXCITEMENT;
      A = away ? H : base;
      I = IA = IntensityOf(v.tension[c.side & 1], tu);
    }
    if (e->possession.longRun && e->possession.carrierSide == 0) H *= 1.1f;
    if (v.period == 2 || v.period == 3) {
      H += tu.CROWDS_IN_OT_MODIFIER;
      A += tu.CROWDS_IN_OT_MODIFIER;
    }
    const std::int32_t begin = g_audioTuning.CROWDS_BEGIN_FINAL_MINUTES;
    if (v.period == 1 && (AnyRivalry() || g_matchAudioSetup.competitionKind == 6) && v.minute >= begin &&
        begin < 90) {
      // Grows with the clock: from minute 80, minute 85 gives 0.5, and minutes past 90 give more
      // than 1. The test for a start below 90 keeps the divisor above 0.
      const float f = float(v.minute - begin) / float(90 - begin);
      H += f * tu.CROWDS_FINAL_MINUTES_REG_TIME_MODIFIER;
      // The away crowd joins in only while its side leads.
      if (v.score[1] > v.score[0]) A += f * tu.CROWDS_FINAL_MINUTES_REG_TIME_MODIFIER;
    }
  }
  if (v.playState == 6 || v.playState == 7) {
    H += tu.CROWDS_IN_SHOOTOUT_MODIFIER;
    A += tu.CROWDS_IN_SHOOTOUT_MODIFIER;
  }
  // The intensity scales the whole target, base and modifiers included. In play states without a
  // case above the target is the plain base, so both terms drift back to it.
  Ramp(&e->homePosition, I * H, tu);
  Ramp(&e->awayPosition, IA * A, tu);
}

void EXCITE_load() {
  CrowdExcitement* e = Model();
  if (!e) return;
  e->tuning = &g_audioTuning.crowds;
  std::uint32_t size = 0;
  void* data = AUDIO_loadBankMember("c_excite.bin", 0, &size);
  EXCITE_loadBytes(e, static_cast<const std::uint8_t*>(data), data ? size : 0);
  // The entries hold copies of the numbers, so the file can go at once.
  if (data) SHELL_freeFile(data);
}

void EXCITE_startMatch() {
  CrowdExcitement* e = Model();
  if (!e) return;
  const CrowdTuning& tu = Tuning();
  float base = tu.CROWDS_BASE_EXCITEMENT;
  // A rivalry counts only when the competition kind is 0; kind 6 gets both cup modifiers.
  if (g_matchAudioSetup.competitionKind != 0) {
    base += tu.CROWDS_CUP_OR_TOURNAMENT_MODIFIER;
    if (g_matchAudioSetup.competitionKind == 6) base += tu.CROWDS_CUP_FINAL_MODIFIER;
  } else if (AnyRivalry()) {
    base += tu.CROWDS_RIVALRY_MODIFIER;
  }
  e->base = base;
  EXCITE_clearEntries();
}

void EXCITE_clearEntries() {
  CrowdExcitement* e = Model();
  if (!e) return;
  for (int crowd = 0; crowd < 2; ++crowd)
    for (int i = 0; i < e->listCounts[crowd]; ++i) e->lists[crowd][i]->active = false;
  e->pendingCard = 0;
}

void EXCITE_update() {
  CrowdExcitement* e = Model();
  if (!e) return;
  // Entries advance before they are summed, so a newly triggered one is first counted one tick
  // into its attack.
  EXCITE_tickEntries();
  // In play state 12 the position terms stand still while the entries run on.
  if (AUDIO_matchView().playState != 12) EXCITE_updatePositionTerms(e->base);
  for (int crowd = 0; crowd < 2; ++crowd) {
    float sum = 0.0f;
    for (int i = 0; i < e->listCounts[crowd]; ++i)
      if (e->lists[crowd][i]->active) sum += EXCITE_entryLevel(*e->lists[crowd][i]);
    if (crowd == 0) {
      e->homeEventSum = sum;
      // Clamped only here: a sum of 0.5 and a position term of 0.7 give 1, and calming entries
      // cannot push the level below 0. The stored event sum stays unclamped.
      e->level = std::clamp(sum + e->homePosition, 0.0f, 1.0f);
    } else {
      e->awayEventSum = sum;
      e->awayLevel = std::clamp(sum + e->awayPosition, 0.0f, 1.0f);
    }
  }
}

// ---- event triggers -------------------------------------------------------------

void EXCITE_onKickOff(std::int32_t period) {
  if (period == 0) Both(1, 0);
}

void EXCITE_onPeriodEnd(bool flag) {
  if (flag) return;
  const AudioMatchView& v = AUDIO_matchView();
  // Equal scores are decided by the tie-break counts; if those are equal too, index 1 is used.
  const bool homeAhead = v.score[0] > v.score[1] || (v.score[0] == v.score[1] && v.tieBreakCount[0] > v.tieBreakCount[1]);
  Both(3, homeAhead ? 0 : 1);
}

void EXCITE_onMatchEnd(std::int32_t endValue) {
  // Indices 0 and 1 of this category belong to EXCITE_onPeriodEnd, so the end values 0 and 1 map
  // to 2 and 3.
  if (endValue == 0 || endValue == 1) Both(3, 2 + endValue);
}

void EXCITE_onGoal(bool forHome) { Both(4, forHome ? 0 : 1); }

// Only remembers the card; the crowds react when EXCITE_onCardShown comes. A further booking
// before that replaces this one.
void EXCITE_onBooking(std::int32_t card, std::int32_t side) {
  if (!g_excitement) return;
  g_excitement->pendingCard = card;
  g_excitement->pendingCardSide = side;
}

void EXCITE_onCardShown(std::int32_t cue) {
  CrowdExcitement* e = Model();
  if (!e || (cue != 1 && cue != 2) || e->pendingCard == 0 || e->pendingCardSide < 0 || e->pendingCardSide > 1) return;
  // Card 2 uses indices 2 and 3, other cards 0 and 1, with the side added: card 2 for side 1 gives
  // 3.
  Both(5, (e->pendingCard == 2 ? 2 : 0) + e->pendingCardSide);
  // Cleared so that a second cue for the same card triggers nothing.
  e->pendingCard = 0;
}

void EXCITE_onThreatGainsBall(std::int32_t side) {
  if (side == 0 || side == 1) Both(6, side);
}

void EXCITE_onBallReached(std::int32_t side, std::int32_t reachKind) {
  if ((side != 0 && side != 1) || AUDIO_matchView().playState == 11) return;
  // Only the crowd of the side that reached the ball reacts, unlike the events sent through Both.
  if (reachKind == 2)
    EXCITE_trigger(7, side, 0);
  else if (reachKind == 1 || reachKind == 7)
    EXCITE_trigger(7, side, 1);
}

void EXCITE_onGoalEvent89(std::int32_t side) {
  if (side == 0 || side == 1) EXCITE_trigger(8, side, 0);
}

// Even indices mean the home side's box and odd ones the away side's: the away side in its
// opponents' box gives 2, in its own 3. Possession gained outside both boxes triggers nothing.
void EXCITE_onPossessionChange(std::int32_t side, bool inOwnBox, bool inOpponentsBox) {
  if (side == 0) {
    if (inOwnBox) Both(10, 0);
    else if (inOpponentsBox) Both(10, 1);
  } else if (side == 1) {
    if (inOpponentsBox) Both(10, 2);
    else if (inOwnBox) Both(10, 3);
  }
}

void EXCITE_onRestartWhistle(std::int32_t side) {
  if (side == 0 || side == 1) Both(11, side);
}

void EXCITE_onShotMissed(std::int32_t side, bool close) {
  if (close && (side == 0 || side == 1)) Both(12, side);
}

void EXCITE_onKeeperEvent(std::int32_t side) {
  if (side == 0 || side == 1) Both(13, side == 0 ? 0 : 1);
}

// ---- rain and possession ----------------------------------------------------------

void AUDIOSTATE_updateRain() {
  CrowdExcitement* e = Model();
  if (!e) return;
  const AudioMatchView& v = AUDIO_matchView();
  AudioRainState& r = e->rain;
  r.intensity = v.rainIntensity > 0.0f ? v.rainIntensity : 0.0f;
  // An intensity of exactly 0.04 counts as rain. The change tick is written only when the state
  // flips, so it marks the start of the current wet or dry spell.
  if (r.intensity >= kRainFrom) {
    if (!r.raining) {
      r.raining = true;
      r.changeTick = v.tick;
    }
    // Stays set once rain has fallen in the first 250 ticks; nothing here clears it.
    if (v.tick < 250) r.earlyRain = true;
  } else if (r.raining) {
    r.raining = false;
    r.changeTick = v.tick;
  }
}

void AUDIOSTATE_updatePossession() {
  CrowdExcitement* e = Model();
  if (!e) return;
  const AudioMatchView& v = AUDIO_matchView();
  // In other play states the tracker keeps its last values.
  if (v.playState != 9) return;
  AudioPossessionTracker& p = e->possession;
  const AudioCarrierView& c = v.carrier;
  if (c.present) {
    const float distance = ToGoal(c);
    if (p.tracking && p.carrierSide == c.side && p.carrierKey == c.key) {
      // Needs the same carrier for 200 ticks and 960 units gained towards the goal: from distance
      // 2500 at tick 1000 to 1500 at tick 1200 qualifies. It is worked out anew on each call, so
      // losing ground can end it.
      p.longRun = v.tick - p.startTick >= 200 && p.startDistance - distance >= 960.0f;
    } else {
      p.tracking = true;
      p.carrierSide = c.side;
      p.carrierKey = c.key;
      p.startTick = v.tick;
      p.startDistance = distance;
      p.longRun = false;
    }
    const float L = v.halfLength > 0.0f ? v.halfLength : 1.0f;
    const bool attackingThird = (c.attackedGoalZ >= 0.0f) == (c.z >= 0.0f) && std::fabs(c.z) > L / 3.0f;
    p.threat = attackingThird && c.goalThreat;
    p.threatSide = p.threat ? c.side : -1;
    if (c.dribbleHold) {
      // The hold becomes long on the 151st tick in a row and ends as soon as the flag drops.
      ++p.longHoldTicks;
      if (p.longHoldTicks > 150) p.longHold = true;
    } else {
      p.longHoldTicks = 0;
      p.longHold = false;
    }
  } else {
    p.threat = false;
    p.threatSide = -1;
    // The carrier's side and key keep their old values, so this flag is what makes the next
    // carrier, even the same one, start a new run.
    p.tracking = false;
    p.longRun = false;
    p.longHoldTicks = 0;
    p.longHold = false;
    p.ballHeight = v.ballY;
  }
}

void AUDIOSTATE_tick() {
  AUDIOSTATE_updateRain();
  AUDIOSTATE_updatePossession();
}
