// The crowd and pitch-sound reactions: the periodic update and the event
// rules for the ball's sounds, the whistles, goals and the period ends.
#include "engine/audio/crowdreact.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/audio/audio.h"
#include "engine/audio/audio_parts.h"
#include "engine/audio/audioevt.h"
#include "engine/audio/audiosit.h"
#include "engine/audio/catalogue.h"
#include "engine/audio/chants.h"
#include "engine/audio/excite.h"
#include "engine/audio/matchsetup.h"
#include "engine/audio/matchview.h"
#include "engine/audio/sfx.h"
#include "engine/audio/tuning.h"
#include "engine/platform/settings/settings.h"

namespace {

bool EnglishCrowd() { return g_matchAudioSetup.home.speechLanguage == 0; }
// Mood of the home side, from 0 for the unhappiest crowd up to 6. The rules below split this range
// into bands, so a change to its scale would shift them all.
std::int32_t Mood() { return AUDIO_matchView().moodLevel[0]; }
// Practice modes 30 to 34 suppress crowd reactions. Many event rules return early on this test,
// some only after playing the sound made on the pitch or updating state that other rules read.
bool Practice30To34() {
  const std::int32_t p = AUDIO_matchView().practiceMode;
  return p >= 30 && p <= 34;
}
bool Shootout() {
  const std::int32_t s = AUDIO_matchView().playState;
  return s == 6 || s == 7;
}
bool SecondHalfFrom(std::int32_t minute) {
  const AudioMatchView& v = AUDIO_matchView();
  return v.period == 1 && v.minute >= minute;
}
bool ExtraTime() { return AUDIO_matchView().period >= 2; }
// A chance of c in 100, from the audio's own generator.
bool Chance(std::uint32_t c) { return AUDIO_random() % 100u < c; }
const AudioPlayerView* Find(std::int32_t key) { return AUDIO_findPlayer(key); }
// Formation slot 0 is the goalkeeper. A player who was not found counts as not outfield, so
// callers may pass the result of Find unchecked.
bool Outfield(const AudioPlayerView* p) { return p && p->formationSlot != 0; }
bool Leading(std::int32_t side) {
  const AudioMatchView& v = AUDIO_matchView();
  // The range test must come first: side indexes a two-entry score, and side ^ 1 names the
  // opponent only for 0 and 1.
  return (side == 0 || side == 1) && v.score[side] > v.score[side ^ 1];
}
bool OleDifference() {
  const AudioMatchView& v = AUDIO_matchView();
  // The margin counts for either side, so this tells that an Ole is possible, not who may sing it.
  // The run's owner is kept in oleSide.
  return std::abs(v.score[0] - v.score[1]) >= g_audioTuning.SFX_CROWD_REACT_OLE_MIN_SCORE_DIFF && v.playState != 11;
}
bool DerbyOrFinal() { return AUDIOSETUP_isDerbyOrFinal(g_matchAudioSetup); }
// The rating from which a player counts as a star.
constexpr std::int32_t kStarRating = 74;

void Now(int type, std::int32_t a = 0, std::int32_t b = 0) { SFX_event(type, a, b, 0, 0); }
// A queued sound can still be dropped by ClearQueued before its time comes, whereas Now hands its
// event over at once. Rules that clear the queue must therefore do so before their own calls to
// After.
void After(float seconds, int type, std::int32_t a = 0, std::int32_t b = 0) { SFX_queueDelayed(seconds, type, a, b); }

void Whistle(float x, float z, std::int32_t kind) {
  const SfxPosition p = SFX_soundPosition(x, z);
  SFX_event(27, p.azimuth, p.distance, kind, 0);
}

// Every start uses the same slot, so StopHomeGoalLoop ends the loop whatever value or extra it was
// started with.
void HomeGoalLoop(std::int32_t value, std::int32_t extra) { SFX_startLoop(value, CROWD_HOME_GOAL_SLOT, extra); }
void StopHomeGoalLoop() { SFX_stopLoop(CROWD_HOME_GOAL_SLOT); }
void Yield() {
  if (g_chantsOn == 1) CHANT_yieldToCrowd();
}

// An oh by mood: with anger and heckles from an unhappy crowd, with
// applause from a content one.
void OhByMood(std::int32_t m) {
  // Mood 0 queues anger and heckles, moods 1 and 2 give the oh alone, and the chants yield in both
  // cases. From mood 3 the chants go on and applause follows: size 1 at moods 3 and 4, size 2
  // above.
  if (m == 0) {
    Now(CROWD_OH_SHORT, 2, 2);
    After(0.5f, CROWD_ANGER);
    After(1.0f, CROWD_HECKLES, 1);
    Yield();
  } else if (m <= 2) {
    Now(CROWD_OH_SHORT, 2, 2);
    Yield();
  } else {
    Now(CROWD_OH_SHORT, 2, 1);
    After(0.5f, CROWD_APPLAUSE, m <= 4 ? 1 : 2);
  }
}

void BigCelebration() {
  Now(CROWD_CHEER, 2);
  After(0.1f, CROWD_CHEER, 2);
  After(0.5f, CROWD_APPLAUSE, 2);
  After(1.0f, CROWD_CHEER, 2);
  After(1.5f, CROWD_APPLAUSE, 2);
}

void ClearHolds() {
  if (CrowdReactionState* s = g_crowdReactions) {
    s->ohHold = s->reactionHold = 0;
    s->ohHoldOn = s->reactionHoldOn = false;
  }
}

// The decisive rules replace whatever is still queued.
void ClearQueued() {
  // The holds are cleared before the pitch sound test, so they go even when there is no queue to
  // empty. Both helpers accept missing state, which lets event rules call this before their own
  // null checks.
  ClearHolds();
  if (!g_pitchSound) return;
  for (SfxDelayed& d : g_pitchSound->delayed) d = SfxDelayed{};
  g_pitchSound->ohLockout = 0;
}

void ResetOle() {
  if (CrowdReactionState* s = g_crowdReactions) {
    // Side -1 matches neither team, so the next kick that reaches the Ole rule only names the side
    // again and is not counted itself.
    s->oleCount = s->oleStage = 0;
    s->oleSide = s->olePasser = -1;
  }
}

void StopEndWhistles() {
  // The flag must fall together with the loop: while it is set, CROWDREACT_update plays no player
  // calls or crowd elements and will not start the whistles again.
  if (g_crowdReactions && g_crowdReactions->endWhistlesRunning) {
    SFX_stopLoop(CROWD_END_WHISTLES_SLOT);
    g_crowdReactions->endWhistlesRunning = false;
  }
}

void StartCrowdLoops() {
  // Callers must have checked g_crowdReactions, which is written below. The level is held to 0 to
  // 2 and picks the same value for both loops. The flag is shared by the first update and the
  // kick-off, so whichever comes first starts the loops.
  const std::int32_t level = std::clamp(AUDIO_matchView().crowdIntensityLevel, 0, 2);
  SFX_startLoop(level, 45, 0);
  SFX_startLoop(level, 46, 0);
  g_crowdReactions->crowdLoopsStarted = true;
}

// The full disapproval of a home chance gone begging: an oh, anger, boos
// and heckles (and whistles from a crowd that does not speak English).
void FullDisapproval() {
  Now(CROWD_OH_SHORT, 2, 0);
  After(0.5f, CROWD_ANGER);
  After(1.0f, CROWD_BOOS, 2);
  After(1.0f, CROWD_HECKLES, 1);
  if (!EnglishCrowd()) After(1.0f, CROWD_WHISTLES, 2);
}

// Cheers by mood: a second cheer from mood 2, and up to mood 3 a cheer
// after 1 s and applause at `lastApplause`, with the chants yielding.
void CheerRun(std::int32_t m, float lastApplause) {
  // Mood 1 gives a cheer, applause at 0.5 s, a cheer at 1 s, applause at lastApplause and a yield.
  // Mood 5 gives two cheers 0.1 s apart and one applause, and leaves the chants alone. Moods 2 and
  // 3 get both parts.
  Now(CROWD_CHEER, 2);
  if (m >= 2) After(0.1f, CROWD_CHEER, 2);
  After(0.5f, CROWD_APPLAUSE, 2);
  if (m <= 3) {
    After(1.0f, CROWD_CHEER, 2);
    After(lastApplause, CROWD_APPLAUSE, 2);
    Yield();
  }
}

}  // namespace

void CROWDREACT_disapproval(std::int32_t size, float afterSeconds) {
  // The same displeasure is voiced as boos by an English crowd and as whistles by others, with the
  // size passed on unchanged. A delay of zero or less plays at once.
  const int type = EnglishCrowd() ? CROWD_BOOS : CROWD_WHISTLES;
  if (afterSeconds > 0.0f)
    After(afterSeconds, type, size);
  else
    Now(type, size);
}

void CROWDREACT_reset() {
  if (!g_crowdReactions) return;
  *g_crowdReactions = CrowdReactionState{};
  // The intensity sent by the update lies between 1 and 100, so -1 can never match it and the
  // first update after a reset sends its value.
  g_crowdReactions->lastIntensity = -1;
  // The counted side reads 0 (the home side) after a reset.
  g_crowdReactions->oleSide = 0;
  g_crowdReactions->olePasser = -1;
  // Tick 0 is a valid turnover time, so -1 stands for none yet. CROWDREACT_onPossessionChange
  // tests for it before measuring the delay.
  g_crowdReactions->lastTurnoverTick = -1;
  g_crowdReactions->lastTackleOutcome = 0;
}

void CROWDREACT_updateVisualSim() {
  // Steps the same elementCounter as CROWDREACT_update. The chance is drawn only once the counter
  // has passed the frequency, so no random number is used before then.
  CrowdReactionState* s = g_crowdReactions;
  if (!s) return;
  // A failed draw leaves the counter, so the next update draws again.
  if (++s->elementCounter > g_audioTuning.SFX_CROWD_ELEMENTS_VISIM_FREQUENCY &&
      Chance(std::uint32_t(g_audioTuning.SFX_CROWD_ELEMENTS_CHANCE_PER_ATTEMPT))) {
    Now(48, 0);
    s->elementCounter = 0;
  }
}

void CROWDREACT_update() {
  CrowdReactionState* s = g_crowdReactions;
  if (!s || !g_excitement) return;
  const AudioMatchView& v = AUDIO_matchView();
  // 1. The crowd loops follow the home crowd's excitement.
  const std::int32_t intensity = std::clamp(std::int32_t(g_excitement->level * 100.0f), 1, 100);
  // The variable is written only when the whole-number percentage changes, so a steady crowd sends
  // no repeated messages.
  if (intensity != s->lastIntensity) {
    AUDIOMSG_set(AVAR_gCrowdloop_Intensity, intensity);
    s->lastIntensity = intensity;
  }
  // 2. The rain loop while it rains.
  const AudioRainState& rain = g_excitement->rain;
  if (rain.raining) {
    if (!s->rainLoopRunning) {
      SFX_startLoop(0, 47, 0);
      s->rainLoopRunning = true;
    }
    // Maps rain strength linearly to a percentage: 0.04 gives 0, 0.6 gives 100, and 0.32 lands
    // about halfway.
    AUDIOMSG_set(AVAR_gRainloop_Intensity, std::int32_t((rain.intensity - 0.04f) / (0.6f - 0.04f) * 100.0f));
  } else if (s->rainLoopRunning) {
    AUDIOMSG_set(AVAR_gRainloop_Intensity, 0);
    SFX_stopLoop(47);
    s->rainLoopRunning = false;
  }
  // 3, 4. Player calls and crowd elements, in play and out of play.
  const AudioCarrierView& c = v.carrier;
  if ((v.playState == 9 || (v.playState == 8 && v.practiceMode <= 10)) && !s->endWhistlesRunning) {
    const bool inPlay = v.playState == 9;
    // Both counters step in every update of this block and fall to zero only when their own sound
    // plays. After a failed draw the counter stays past its limit, so the chance is drawn again in
    // the next update.
    ++s->playerCallCounter;
    ++s->elementCounter;
    // Out of play the waiting time is halved in whole numbers, so a frequency of 301 becomes 150
    // and calls may come sooner.
    const std::int32_t callsEvery = inPlay ? g_audioTuning.SFX_PLAYER_CALLS_FREQUENCY
                                           : g_audioTuning.SFX_PLAYER_CALLS_FREQUENCY / 2;
    const std::int32_t elementsEvery = inPlay ? g_audioTuning.SFX_CROWD_ELEMENTS_FREQUENCY
                                              : g_audioTuning.SFX_CROWD_ELEMENTS_FREQUENCY / 2;
    const std::int32_t callChance = inPlay ? g_audioTuning.SFX_PLAYER_CALL_INPLAY_CHANCE_PER_ATTEMPT
                                           : g_audioTuning.SFX_PLAYER_CALL_OUTPLAY_CHANCE_PER_ATTEMPT;
    // An in-play call needs a ball carrier, because his side and position choose the language and
    // distance. If a call plays, the crowd element below is skipped for this update but its
    // counter is kept, so it can follow in the next one.
    if (s->playerCallCounter > callsEvery && Chance(std::uint32_t(callChance)) && (!inPlay || c.present)) {
      if (inPlay) {
        // The away language only in a match (or the practice that plays one).
        const bool awayVoice =
            c.side == 1 && (v.practiceMode < 11 || (v.practiceMode == 11 && v.practiceSubMode > 1));
        const SfxPosition at = SFX_soundPosition(c.x, c.z);
        SFX_event(29, at.distance, 0,
                  awayVoice ? g_matchAudioSetup.away.speechLanguage : g_matchAudioSetup.home.speechLanguage, 0);
      } else {
        // With no carrier to place the voice, either side's language is drawn with equal chance
        // and the distance is fixed at 6000.
        const bool away = AUDIO_random() % 2u == 1u;
        SFX_event(29, 6000, 0, away ? g_matchAudioSetup.away.speechLanguage : g_matchAudioSetup.home.speechLanguage,
                  0);
      }
      s->playerCallCounter = 0;
    } else if (s->elementCounter > elementsEvery && v.practiceMode <= 10 &&
               Chance(std::uint32_t(g_audioTuning.SFX_CROWD_ELEMENTS_CHANCE_PER_ATTEMPT))) {
      Now(48, 0);
      s->elementCounter = 0;
    }
  }
  // 7. End whistles: an English home crowd whose side leads by one late on.
  if (!s->endWhistlesRunning && EnglishCrowd() && v.playState == 9 && v.score[0] - v.score[1] == 1 &&
      v.period == 1 && v.minute > 87 && v.matchPhase != 4) {
    // The loop does not stop by itself when the conditions above cease to hold. It runs until a
    // rule calls StopEndWhistles: a goal, a booking, event 3, a save outside play state 9, or
    // event 60 after the last kicker's shot.
    SFX_startLoop(0, CROWD_END_WHISTLES_SLOT, 0);
    s->endWhistlesRunning = true;
  }
  // 5. The restart watch: whistles when the kick-off is not taken.
  if (s->restartWatch) {
    // The watch stays set until CROWDREACT_onKickOffTaken clears it, so the exact comparisons keep
    // each reaction to a single tick. The second and stronger one comes 170 ticks after the first.
    const std::int32_t since = v.tick - s->restartWatchTick;
    if (since == 985) Now(CROWD_WHISTLES, 0);
    if (since == 1155) {
      Now(CROWD_ANGER);
      Now(CROWD_WHISTLES, 1);
      After(0.5f, CROWD_HECKLES, 1);
    }
  }
  // 6. A carrier in his attacking third: cheers for the threat and for
  // breaking into the box, each player once.
  if (v.playState == 9 && v.matchPhase != 4 && v.practiceMode <= 10 && c.present && AUDIO_thirdOf(c.side, c.z) == 1) {
    const AudioPossessionTracker& t = g_excitement->possession;
    const bool inBox = AUDIO_inAttackedBox(c.side, c.x, c.z);
    if (!t.threat) {
      // The end of a threat lets the next one be cheered, but the box mark is kept until a carrier
      // is seen in the attacking third outside the box. A carrier who stays inside therefore gets
      // no second cheer.
      s->cheeredAttacker = 0;
      if (!inBox) {
        s->cheeredBoxEntrant = 0;
      } else if (s->cheeredBoxEntrant == 0 && c.nearestOpponentDistance > 96.0f) {
        const AudioPlayerView* p = Find(c.key);
        if (p && p->facesAttackedGoal) {
          // An away entrant is noted as well, though only a home one is cheered. A mark left unset
          // would let the next home carrier in the box be cheered as a new entry.
          s->cheeredBoxEntrant = c.key;
          if (c.side == 0) Now(CROWD_CHEER, 2);
        }
      }
    } else if (s->cheeredAttacker == 0 && s->cheeredBoxEntrant == 0) {
      // Both marks are set together so that one attack gives one reaction. If the threat ends
      // while the carrier is still in the box, the box mark blocks both the entry cheer and a new
      // threat cheer.
      s->cheeredAttacker = s->cheeredBoxEntrant = c.key;
      if (c.side == 1) {
        Now(41, 2);
      } else {
        Now(CROWD_CHEER, 2);
        After(0.1f, CROWD_CHEER, 2);
      }
    }
  }
  // A home side well behind, holding the ball outside its attacking third:
  // the shame whistles (in a match, as the cheers above).
  if (v.playState == 9 && v.matchPhase != 4 && v.practiceMode <= 10 && c.present && c.side == 0 &&
      AUDIO_thirdOf(c.side, c.z) != 1 &&
      v.moodLevel[0] <= 1 && v.score[1] - v.score[0] >= 3 && v.minute > 30) {
    // A countdown below 2 means unarmed, as after a reset, so the first update here only starts
    // the wait. Updates that fail the conditions above leave the countdown where it stands rather
    // than restarting it.
    if (s->shameCountdown < 2) {
      const std::int32_t t = g_audioTuning.SFX_CROWD_REACT_HOME_SHAME_WHISTLE_TIMER;
      // The wait is the tuned time plus a random part of up to half of it: a timer of 200 gives
      // 200 to 299 updates. The test on t / 2 avoids a remainder by zero when the timer is below
      // 2.
      s->shameCountdown = t + (t / 2 > 0 ? std::int32_t(AUDIO_random() % std::uint32_t(t / 2)) : 0);
    } else if (--s->shameCountdown < 2) {
      CROWDREACT_disapproval(0);
      const std::int32_t t = g_audioTuning.SFX_CROWD_REACT_HOME_SHAME_WHISTLE_TIMER;
      s->shameCountdown = t + (t / 2 > 0 ? std::int32_t(AUDIO_random() % std::uint32_t(t / 2)) : 0);
    }
  }
  // 8. The hold timers.
  if (s->ohHold > 0 && --s->ohHold == 0) s->ohHoldOn = false;
  // Counter and flag end together here. CROWDREACT_onWhistle reads the counter, so setting only
  // the flag would not count as a hold there.
  if (s->reactionHold > 0 && --s->reactionHold == 0) s->reactionHoldOn = false;
  // 9. The first update of a match starts its loops.
  if (!s->crowdLoopsStarted) {
    if (v.practiceMode <= 10) {
      StartCrowdLoops();
    } else {
      // The practice modes above 10 get loop 49 in place of the crowd loops. Setting the same flag
      // also keeps CROWDREACT_onKickOff from starting the crowd.
      SFX_startLoop(g_matchAudioSetup.stadium == 39 ? 1 : 0, 49, 0);
      s->crowdLoopsStarted = true;
    }
  }
  // 10.
  if (s->secondSaveTimer > 0) --s->secondSaveTimer;
  // Opened for 180 updates when a goalkeeper heads or passes from his own third, closed early by
  // the next first touch, and read by CROWDREACT_onWhistle.
  if (s->keeperKickWindow > 0) --s->keeperKickWindow;
  if (s->event129Hold > 0) --s->event129Hold;
}

void CROWDREACT_onKickOff(std::int32_t period) {
  if (!g_crowdReactions) return;
  SFX_event(4, 0, 0, 0, 0);
  g_crowdReactions->pauseMark = false;
  StopHomeGoalLoop();
  if (period != 0) return;
  // Covers a first kick-off that arrives before any update has started the loops. Later periods
  // return above, having only stopped the goal loop.
  if (!g_crowdReactions->crowdLoopsStarted) StartCrowdLoops();
  if (!Practice30To34()) Now(CROWD_APPLAUSE, 2);
}

void CROWDREACT_onRestartWhistle(float x, float z, bool periodKickOff) {
  if (!g_crowdReactions) return;
  const AudioMatchView& v = AUDIO_matchView();
  // Kind 1 is kept for the opening whistle: period 0, clock at zero and no whistle given yet. The
  // mark is set below whatever kind was played, so a restart at clock zero cannot sound it twice.
  const bool first = !g_crowdReactions->firstWhistleGiven && v.period == 0 && v.clock == 0;
  Whistle(x, z, first ? 1 : 0);
  g_crowdReactions->firstWhistleGiven = true;
  if (!periodKickOff) return;
  if (v.matchPhase == 4) {
    Now(CROWD_CHEER, 2);
    After(0.1f, CROWD_CHEER, 2);
    Now(CROWD_APPLAUSE, 2);
  } else if (!Practice30To34()) {
    Now(CROWD_APPLAUSE, 2);
    // Arms the restart watch that CROWDREACT_update measures from this tick. Match phase 4 takes
    // the branch above and leaves the watch as it was.
    g_crowdReactions->restartWatch = true;
    g_crowdReactions->restartWatchTick = v.tick;
  }
}

void CROWDREACT_onKickOffTaken(std::int32_t payload) {
  if (Practice30To34()) return;
  // Payload 0 only ends the goal loop; the watch and the crowd's greeting belong to the other
  // values.
  if (payload == 0) {
    StopHomeGoalLoop();
    return;
  }
  if (AUDIO_matchView().matchPhase == 4) return;
  if (g_crowdReactions) g_crowdReactions->restartWatch = false;
  // The greeting grows with mood: disapproval at 0 and 1, applause at 2 and 3, a cheer added at 4
  // and 5, and a second cheer 0.1 s later at 6.
  const std::int32_t m = Mood();
  if (m <= 1) {
    CROWDREACT_disapproval(0);
  } else if (m <= 3) {
    Now(CROWD_APPLAUSE, 2);
  } else if (m <= 5) {
    Now(CROWD_CHEER, 2);
    Now(CROWD_APPLAUSE, 2);
  } else {
    Now(CROWD_CHEER, 2);
    After(0.1f, CROWD_CHEER, 2);
    Now(CROWD_APPLAUSE, 2);
  }
}

void CROWDREACT_onKick(const CrowdKick& k) {
  const SfxPosition p = SFX_soundPosition(k.x, k.z);
  const AudioPlayerView* kicker = Find(k.key);
  // 1. The sound at the kicker.
  bool unflaggedKicker = false;
  if (k.header) {
    SFX_event(19, p.azimuth, p.distance, std::int32_t(k.ballHeight), 0);
  } else if (k.pass) {
    if (!k.deadBall) SFX_event(22, p.azimuth, p.distance, k.strength, 0);
  } else {
    if (!k.deadBall) SFX_event(15, p.azimuth, p.distance, k.strength, 0);
    // Only a kick that is neither header nor pass can set this, and a kicker who was not found
    // leaves it false. It holds back the applause of step 4.
    unflaggedKicker = kicker && kicker->noStatusFlags;
  }
  CrowdReactionState* s = g_crowdReactions;
  const AudioMatchView& v = AUDIO_matchView();
  if (!s) return;
  // Side is used as an index and in side ^ 1 below, so every such use has to come after this test.
  const bool sided = k.side == 0 || k.side == 1;
  // 2. The goalkeeper heading or passing out of his own third.
  if ((k.header || k.pass) && kicker && kicker->formationSlot == 0 && v.playState == 9 && sided &&
      AUDIO_thirdOf(k.side, k.z) == -1)
    s->keeperKickWindow = 180;
  // 3. The crowd holds its breath at a shot from close enough.
  if (k.shot && !g_audioMatchContext.smallStadium && !Shootout() && !s->afterBooking && Outfield(kicker) && sided &&
      std::fabs(v.attackedGoalZ[k.side] - k.z) < float(g_audioTuning.SFX_CROWD_REACT_SHOTDUCKER_MAX_SHOT_DIST))
    After(0.25f, 41, 2);
  else
    s->afterBooking = false;
  // 4. Applause for a home player's flagged kick.
  if (!Practice30To34() && k.side == 0 && k.firstFlagByte != 0 && !unflaggedKicker && Outfield(kicker)) {
    // The home side's own goal lies at the negated z of the goal it attacks. With the attacked
    // goal at z 5000, a kick from z -4800 is 200 from its own line, inside the 288 limit, and
    // counts when x is also within 480 of the centre.
    const bool inOwnGoalArea = std::fabs(k.x) < 480.0f && std::fabs(-v.attackedGoalZ[0] - k.z) < 288.0f;
    if (inOwnGoalArea) {
      Now(CROWD_CHEER, 2);
      After(0.5f, CROWD_APPLAUSE, 2);
    } else {
      After(0.5f, CROWD_APPLAUSE, 1);
    }
  }
  // 5. The Ole count.
  if (v.playState == 11 || !sided) return;
  // The Ole: a leading side's run of passes to its own players.
  const std::int32_t lead = v.score[k.side] - v.score[k.side ^ 1];
  if (std::abs(v.score[0] - v.score[1]) < g_audioTuning.SFX_CROWD_REACT_OLE_MIN_SCORE_DIFF) return;
  // A change of side, a kick that is not a pass, or a side not in the lead starts the run again.
  // The kick that does so is not counted itself, so the run begins with the following pass.
  if (k.side != s->oleSide || !k.pass || lead <= 0) {
    s->oleCount = s->oleStage = 0;
    s->oleSide = k.side;
    s->olePasser = -1;
    return;
  }
  // A second pass in a row by the same player, or one that goes to an opponent, is ignored without
  // ending the run.
  if (k.key == s->olePasser || !k.receiverSameTeam) return;
  const bool fromAttackingThird = AUDIO_thirdOf(k.side, k.z) == 1;
  const bool home = k.side == 0;
  // The Ole sounds as the receiver meets the ball.
  float delay = 0.0f;
  // The sound starts 25 ticks before arrival for an English crowd and 50 before for others, at 50
  // ticks to the second. An arrival in 75 ticks gives a delay of 1.0 s or 0.5 s; a ball arriving
  // sooner than the margin plays it at once.
  const std::int32_t lead25 = k.arrivalTicks - (EnglishCrowd() ? 25 : 50);
  if (lead25 > 0) delay = float(lead25) / 50.0f;
  auto ole = [&](std::int32_t size) {
    if (delay > 0.0f)
      After(delay, 39, size);
    else
      Now(39, size);
    Yield();
  };
  // Stage 0 counts in silence, stage 1 sings the softer Ole and stage 2 the strong one. An away
  // run moves through the same stages but draws anger, disapproval and heckles from the home crowd
  // instead.
  if (s->oleStage == 0) {
    if (fromAttackingThird) {
      s->oleCount = 0;
      return;
    }
    ++s->oleCount;
    s->olePasser = k.key;
    if (s->oleCount >= g_audioTuning.SFX_CROWD_REACT_OLE_PASS_NUM_TO_SHY_STATE) {
      s->oleStage = 1;
      if (home)
        ole(1);
      else if (Chance(40))
        Now(CROWD_ANGER);
    }
  } else if (s->oleStage == 1) {
    // Here a pass from the attacking third ends the softer stage altogether, so the silent count
    // has to be earned again.
    if (fromAttackingThird) {
      s->oleCount = s->oleStage = 0;
      return;
    }
    ++s->oleCount;
    s->olePasser = k.key;
    if (s->oleCount < g_audioTuning.SFX_CROWD_REACT_OLE_PASS_NUM_TO_STRONG_STATE) {
      if (home) {
        ole(1);
      } else {
        // The draws are independent, so one pass may bring both sounds, one or neither.
        if (Chance(40)) Now(CROWD_ANGER);
        if (Chance(30)) CROWDREACT_disapproval(2, 0.5f);
      }
    } else {
      s->oleStage = 2;
      if (home) {
        ole(2);
      } else {
        if (Chance(40)) Now(CROWD_ANGER);
        if (Chance(30)) CROWDREACT_disapproval(2, 0.5f);
        if (Chance(20)) After(1.0f, CROWD_HECKLES, 2);
      }
    }
  } else {
    // The strong stage neither counts nor tests the third, so passes near the goal no longer end
    // it. A lost ball, a kick that is not a pass or a call to ResetOle does.
    s->olePasser = k.key;
    if (home) {
      ole(2);
    } else {
      if (Chance(50)) Now(CROWD_ANGER);
      if (Chance(50)) CROWDREACT_disapproval(2, 0.5f);
      if (Chance(50)) After(0.5f, CROWD_HECKLES, 2);
    }
  }
}

void CROWDREACT_onPossessionChange(std::int32_t side, std::int32_t slot, bool wonInOwnThird, bool lostInOwnThird,
                                   bool inAttackedBox) {
  CrowdReactionState* s = g_crowdReactions;
  const AudioMatchView& v = AUDIO_matchView();
  if (!s || slot == 0 || v.playState != 9 || Practice30To34() || (side != 0 && side != 1)) return;
  // With a delay of 100, a reaction at tick 400 silences turnovers up to tick 499. The lock covers
  // only the sounds; the Ole bookkeeping at the end still runs.
  const bool locked = s->lastTurnoverTick >= 0 && v.tick - s->lastTurnoverTick < g_audioTuning.SFX_TURNOVER_REACTION_TIME_DELAY;
  if (!locked) {
    const std::int32_t m = Mood();
    if (side == 1) {
      // Set inside the conditions below, where the draw comes last and is made only if mood and
      // place fit. A failed draw falls on to the other branches, but their mood ranges do not
      // overlap, so no second draw follows and no lock is set.
      bool drawn = false;
      if (m <= 2 && (wonInOwnThird || lostInOwnThird) && (drawn = Chance(80))) {
        Now(CROWD_OH_SHORT, 2, 0);
        After(0.5f, CROWD_ANGER);
        After(1.0f, CROWD_HECKLES, 1);
      } else if (m >= 3 && m <= 4 && (wonInOwnThird || lostInOwnThird) && (drawn = Chance(80))) {
        Now(CROWD_OH_SHORT, 2, 0);
        After(1.0f, CROWD_HECKLES, 1);
      } else if (m >= 5 && wonInOwnThird && (drawn = Chance(20))) {
        Now(CROWD_OH_SHORT, 2, 0);
        After(1.0f, CROWD_HECKLES, 1);
      }
      if (drawn) s->lastTurnoverTick = v.tick;
    } else if (lostInOwnThird) {
      Now(CROWD_OH_SHORT, 2, 0);
      After(0.5f, CROWD_APPLAUSE, 1);
      s->lastTurnoverTick = v.tick;
    } else if (wonInOwnThird) {
      // The chance is drawn first, so a random number is used even when inAttackedBox alone would
      // decide.
      if (Chance(40) || inAttackedBox) {
        Now(CROWD_CHEER, 2);
        After(0.5f, CROWD_APPLAUSE, 1);
      } else {
        After(0.5f, CROWD_APPLAUSE, 0);
      }
      s->lastTurnoverTick = v.tick;
    }
  }
  if (std::abs(v.score[0] - v.score[1]) >= g_audioTuning.SFX_CROWD_REACT_OLE_MIN_SCORE_DIFF && v.playState != 11 &&
      side != s->oleSide) {
    s->oleCount = s->oleStage = 0;
    s->oleSide = side;
    s->olePasser = -1;
  }
}

void CROWDREACT_onFirstTouch(float x, float z, bool chest, std::int32_t speed) {
  const SfxPosition p = SFX_soundPosition(x, z);
  SFX_event(chest ? 18 : 26, p.azimuth, p.distance, speed, 0);
  // Any first touch closes the window opened by a goalkeeper's kick, so a later whistle is no
  // longer tied to it.
  if (g_crowdReactions) g_crowdReactions->keeperKickWindow = 0;
}

void CROWDREACT_onTouchCrowd(std::int32_t key, bool bit1, bool bit3) {
  if (Practice30To34()) return;
  const AudioPlayerView* t = Find(key);
  const AudioEventRecord* kickRecord = AUDIOEVT_record(84);
  const AudioKickRecord& kick = g_audioEventMemory.kick;
  // The distance from where the last kick was made.
  float distance = 0.0f;
  if (t && kickRecord && kickRecord->tick > 0) {
    const float dx = t->x - kick.x, dz = t->z - kick.z;
    distance = std::sqrt(dx * dx + dz * dz);
  }
  const float backToKeeper = float(g_audioTuning.SFX_CROWD_REACT_PASS_BACK_TO_KEEPER);
  const bool headerOrBit3 = kick.header || bit3;
  if (!t) return;
  const bool homeKeeper = t->formationSlot == 0 && t->side == 0;
  if (!bit1) {
    // Without bit1 only one case is left: the home goalkeeper reached from close by a home kick
    // that was a header or came with bit3.
    if (homeKeeper && headerOrBit3 && distance < backToKeeper && kick.side == 0) Now(CROWD_APPLAUSE, 1);
    return;
  }
  if (t->side == 0 && kick.secondFlagByte != 0) {
    Now(CROWD_APPLAUSE, 1);
    return;
  }
  if (t->formationSlot != 0) return;
  const AudioMatchView& v = AUDIO_matchView();
  if (t->side == 1) {
    // The opposite of the short pass applauded below: the away goalkeeper gets a ball from at
    // least the tuned distance late on while his side leads, and the home crowd shows its
    // disapproval.
    if (AUDIOSIT_secondHalf60() && v.playState != 11 && Leading(1) && distance >= backToKeeper)
      CROWDREACT_disapproval(2);
  } else if (headerOrBit3 && distance < backToKeeper) {
    Now(CROWD_APPLAUSE, 1);
  }
}

void CROWDREACT_onNetOrPost(float x, float z, bool net, std::int32_t value, bool inGoal) {
  const SfxPosition p = SFX_soundPosition(x, z);
  SFX_event(net ? 21 : 23, p.azimuth, p.distance, value, 0);
  CrowdReactionState* s = g_crowdReactions;
  if (!s || Practice30To34()) return;
  const std::int32_t m = Mood();
  const AudioKickRecord& kick = g_audioEventMemory.kick;
  if (Shootout()) {
    if (m <= 2) {
      if (inGoal) HomeGoalLoop(2, 0);
    } else if (m == 5 || m == 6) {
      if (inGoal)
        HomeGoalLoop(2, m == 5 ? 1 : 0);
      else
        After(0.25f, CROWD_APPLAUSE, m == 5 ? 1 : 2);
    }
    // Set even at moods 3 and 4, which play nothing above, so CROWDREACT_onEvent60 does not react
    // to the same kick again.
    s->shootoutReactionGiven = true;
  } else if (kick.bit13) {
    if (inGoal) {
      Now(CROWD_CHEER, 2);
      if (m >= 2) After(0.1f, CROWD_CHEER, 2);
      After(0.5f, CROWD_APPLAUSE, 2);
      if (m <= 3) {
        After(1.0f, CROWD_CHEER, 2);
        After(1.0f, CROWD_APPLAUSE, 2);
      }
      if (m >= 2 && EnglishCrowd()) Now(CROWD_JEERS, 2);
      if (m <= 3) Yield();
    } else if (m <= 1) {
      Now(CROWD_OH_SHORT, 2, 2);
      After(0.5f, CROWD_ANGER);
      After(1.0f, CROWD_BOOS, 2);
      Yield();
    } else if (m <= 3) {
      Now(CROWD_OH_SHORT, 2, 2);
      After(0.5f, CROWD_ANGER);
      Yield();
    } else if (m <= 5) {
      Now(CROWD_OH_SHORT, 2, 1);
      Yield();
    } else {
      Now(CROWD_OH_SHORT, 2, 1);
      After(0.5f, CROWD_APPLAUSE, 1);
    }
  } else if (kick.shot || kick.header) {
    // Removes what the shot itself had queued, such as the sound at 0.25 s from CROWDREACT_onKick,
    // before the outcome is voiced. The bit13 branch above leaves the queue alone.
    ClearQueued();
    if (inGoal) {
      Now(CROWD_OH_SHORT, 2, 0);
      After(0.5f, CROWD_CHEER, 2);
    } else {
      OhByMood(m);
    }
  }
  ResetOle();
}

void CROWDREACT_onSaveSound(float x, float z, std::int32_t kind, std::int32_t speed) {
  const SfxPosition p = SFX_soundPosition(x, z);
  switch (kind) {
    // Event 24 takes a fixed 50 with the speed in the last argument, while events 20, 18 and 26
    // take the speed in its place. Kinds outside 0 to 12 make no sound.
    case 0: case 1: case 3: case 5: SFX_event(24, p.azimuth, p.distance, 50, speed); break;
    case 2: case 4: SFX_event(20, p.azimuth, p.distance, speed, 0); break;
    case 6: SFX_event(15, p.azimuth, p.distance, 50, 0); break;
    case 7: SFX_event(18, p.azimuth, p.distance, speed, 0); break;
    case 8: case 9: case 10: case 11: case 12: SFX_event(26, p.azimuth, p.distance, speed, 0); break;
    default: break;
  }
}

void CROWDREACT_onGoal(bool homeScorer, bool ownGoal) {
  // The queue and the end whistles are cleared before the practice test, so old sounds end at a
  // goal even where no reaction follows.
  ClearQueued();
  StopEndWhistles();
  if (Practice30To34() || !g_crowdReactions) return;
  const AudioMatchView& v = AUDIO_matchView();
  // The home side's lead, negative when behind: 1-3 gives -2. The branches below depend on it.
  const std::int32_t d = v.score[0] - v.score[1];
  const std::int32_t mood = Mood();
  if (Shootout()) {
    const bool homeLeads = v.shootoutScoreDiff[0] > 0;
    if (!homeScorer) {
      if (homeLeads) {
        Now(CROWD_HECKLES, 2);
      } else {
        Now(CROWD_OH_SHORT, 2, 0);
        CROWDREACT_disapproval(2, 0.5f);
        After(1.0f, CROWD_HECKLES, 2);
      }
    } else {
      HomeGoalLoop(2, homeLeads ? 1 : 0);
    }
    g_crowdReactions->shootoutReactionGiven = true;
    return;
  }
  if (ownGoal) {
    // The flag names the scorer's own side, not the side that gains. A home player's own goal
    // therefore brings groans and anger, an away player's cheers and jeers.
    if (homeScorer) {
      Now(CROWD_OH_SHORT, 2, 0);
      After(0.5f, CROWD_ANGER);
      After(1.0f, CROWD_HECKLES, 2);
      if (mood <= 1) CROWDREACT_disapproval(2, 1.5f);
    } else {
      Now(CROWD_CHEER, 2);
      Now(CROWD_JEERS, 2);
      After(1.0f, CROWD_APPLAUSE, 2);
      After(1.5f, CROWD_JEERS, 2);
    }
    return;
  }
  if (homeScorer) {
    const bool late75 = AUDIOSIT_secondHalf75(), late84 = v.period == 1 && v.minute > 84;
    // A derby or final ignores the prestige comparison and nearly always earns the goal loop. At
    // 1-3 in minute 86 the loop still plays, but the chants yield; three or more behind, late on
    // or in extra time, it gives way to the shorter celebration.
    if (AUDIOSETUP_isDerbyOrFinal(g_matchAudioSetup)) {
      if (d == 0) {
        HomeGoalLoop(2, late75 ? 1 : 0);
      } else if (d > 0) {
        HomeGoalLoop(2, 1);
      } else if (d >= -2) {
        HomeGoalLoop(2, 0);
        if (d == -2 && late84) Yield();
      } else if (late75 || ExtraTime()) {
        BigCelebration();
        Yield();
      } else {
        HomeGoalLoop(2, 0);
        Yield();
      }
      return;
    }
    // Prestige decides how much a close goal is worth. At d 0 in minute 85, a value of 1 starts
    // the loop with extra 1, while a value of 2 drops to the last branch and gets extra 0.
    const std::int32_t pv = g_matchAudioSetup.prestigeComparison;
    if (d == 0 && pv < 2) {
      HomeGoalLoop(2, late84 || ExtraTime() ? 1 : 0);
    } else if (d == 1 && pv <= 1) {
      HomeGoalLoop(2, late75 || ExtraTime() ? 1 : 0);
    } else if (d == -2) {
      if (late84 || ExtraTime()) {
        BigCelebration();
        Yield();
      } else if (pv > 2) {
        BigCelebration();
      } else {
        HomeGoalLoop(2, 0);
      }
    } else if (d <= -3) {
      // Three or more behind, the chants yield in either case. A late goal with a prestige value
      // of 2 or more is met with one cheer and light applause.
      if (late75 && pv >= 2) {
        Now(CROWD_CHEER, 2);
        After(0.5f, CROWD_APPLAUSE, 1);
      } else {
        BigCelebration();
      }
      Yield();
    } else {
      HomeGoalLoop(2, 0);
    }
    return;
  }
  // An away goal.
  if (d < 2) {
    Now(CROWD_OH_SHORT, 2, d < -2 ? 2 : 0);
    After(0.5f, CROWD_HECKLES, 2);
    if (EnglishCrowd())
      After(0.5f, CROWD_BOOS, 2);
    else
      After(0.5f, CROWD_WHISTLES, d < -2 ? 2 : 0);
    Yield();
  } else {
    // There is no yield while the home side still leads by two or more. CHANT_onGoal draws the
    // same line and leaves the home voice singing.
    Now(CROWD_OH_SHORT, 2, 0);
    After(0.5f, CROWD_HECKLES, 2);
    if (EnglishCrowd())
      After(0.5f, CROWD_BOOS, 2);
    else
      After(0.5f, CROWD_WHISTLES, 0);
  }
  // These follow at either margin. The last heckles wait 4 s so that they come after the first
  // burst, and a crowd at mood 4 or above leaves them out.
  Now(CROWD_CHEER, 2);
  After(0.1f, CROWD_CHEER, 2);
  After(0.5f, CROWD_ANGER);
  if (mood <= 3) After(4.0f, CROWD_HECKLES, 2);
}

void CROWDREACT_onGoalEvent89(std::int32_t side, float x, float z) {
  StopHomeGoalLoop();
  Whistle(x, z, 0);
  if (side == 0) {
    Now(CROWD_CHEER, 2);
    Yield();
    return;
  }
  if (Shootout()) {
    CROWDREACT_disapproval(2);
    return;
  }
  const std::int32_t m = Mood();
  // Moods 1 to 3 protest twice, now and after 2 s. Mood 0 only makes the chants yield, mood 4 only
  // heckles, and moods 5 and 6 stay silent.
  if (m >= 1 && m <= 3) {
    CROWDREACT_disapproval(2);
    CROWDREACT_disapproval(2, 2.0f);
    Now(CROWD_HECKLES, 2);
    After(2.0f, CROWD_HECKLES, 2);
    Yield();
  } else if (m == 0) {
    Yield();
  } else if (m == 4) {
    Now(CROWD_HECKLES, 2);
    After(2.0f, CROWD_HECKLES, 2);
  }
}

void CROWDREACT_onEvent3(float x, float z, bool flag) {
  ClearQueued();
  StopEndWhistles();
  // Whistle kinds 2 and 3 are used by this rule alone and chosen by the flag. The mood then
  // decides between boos, silence and applause, and moods 0 and 1 fade both chants out instead of
  // yielding.
  Whistle(x, z, flag ? 3 : 2);
  switch (Mood()) {
    case 0:
      Now(CROWD_BOOS, 2);
      After(0.5f, CROWD_HECKLES, 2);
      CHANT_fadeOutBothSlow();
      break;
    case 1:
      Now(CROWD_HECKLES, 2);
      CHANT_fadeOutBothSlow();
      break;
    case 2: Yield(); break;
    case 3:
      Now(CROWD_APPLAUSE, 0);
      Yield();
      break;
    case 4:
    case 5:
      Now(CROWD_APPLAUSE, 1);
      Yield();
      break;
    default: Now(CROWD_APPLAUSE, 2); break;
  }
}

void CROWDREACT_onMatchEnd(std::int32_t k) {
  const AudioMatchView& v = AUDIO_matchView();
  // The test on k guards the array index. A side whose flag is set needs just one zero among its
  // three tallies to get the goal loop, whichever side it is; otherwise only k 0 is cheered, and
  // values other than 0 and 1 pass in silence.
  if ((k == 0 || k == 1) && v.endSideFlag[k] &&
      (v.endTallies[k][0] == 0 || v.endTallies[k][1] == 0 || v.endTallies[k][2] == 0)) {
    HomeGoalLoop(2, 0);
    return;
  }
  if (k == 0) {
    Now(CROWD_CHEER, 2);
    After(0.5f, CROWD_APPLAUSE, 2);
  } else if (k == 1) {
    Now(CROWD_OH_SHORT, 2, 0);
    After(0.5f, CROWD_ANGER);
    After(2.0f, CROWD_HECKLES, 2);
    CHANT_fadeOutBothSlow();
  }
}

void CROWDREACT_onSave(std::int32_t side, std::int32_t kind, std::int32_t value, bool flag, std::int32_t speed,
                       float x, float z, float shotDistance) {
  ClearQueued();
  CrowdReactionState* s = g_crowdReactions;
  if (!s) return;
  if (s->endWhistlesRunning && AUDIO_matchView().playState != 9) StopEndWhistles();
  const std::int32_t m = Mood();
  const bool home = side == 0;
  const AudioMatchView& v = AUDIO_matchView();
  // Raises the tension for moods 2 to 4: the home side exactly one behind, or minute 80 onwards in
  // period 1. At mood 3, 0-1 adds anger and heckles to the oh, while 1-1 in minute 50 brings the
  // oh alone.
  const bool oneDownOrLate = v.score[1] - v.score[0] == 1 || SecondHalfFrom(80);
  if (Shootout()) {
    if (m <= 2) {
      if (home)
        HomeGoalLoop(2, 0);
      else
        Now(CROWD_OH_SHORT, 2, 2);
    } else if (m == 5) {
      if (home)
        HomeGoalLoop(2, 1);
      else
        After(0.25f, CROWD_APPLAUSE, 1);
    } else if (m == 6) {
      if (home)
        HomeGoalLoop(2, 0);
      else
        After(0.25f, CROWD_APPLAUSE, 2);
    }
    s->shootoutReactionGiven = true;
  } else if (value <= 1 && !flag && s->secondSaveTimer == 0) {
    // Both sides' reactions here fade with shot distance, and a save from beyond the applause
    // limit passes without comment. An away save at mood 5 or 6 gets its oh and heckles in just
    // one case out of ten.
    if (!home && shotDistance <= float(g_audioTuning.SFX_CROWD_REACT_APPLAUSE_MAX_SHOT_SAVED_DIST)) {
      if (m == 0) {
        FullDisapproval();
        Yield();
      } else if (m == 1 || (m <= 4 && oneDownOrLate)) {
        Now(CROWD_OH_SHORT, 2, 0);
        After(0.5f, CROWD_ANGER);
        After(1.0f, CROWD_HECKLES, 1);
        Yield();
      } else if (m <= 4) {
        Now(CROWD_OH_SHORT, 2, 0);
      } else if (Chance(10)) {
        Now(CROWD_OH_SHORT, 2, 0);
        After(1.0f, CROWD_HECKLES, 1);
      }
    } else if (home) {
      if (shotDistance <= float(g_audioTuning.SFX_CROWD_REACT_OH_MAX_SHOT_SAVED_DIST)) {
        Now(CROWD_OH_SHORT, 2, 0);
        if (m <= 2)
          Yield();
        else
          After(0.5f, CROWD_APPLAUSE, 2);
      } else if (shotDistance <= float(g_audioTuning.SFX_CROWD_REACT_APPLAUSE_MAX_SHOT_SAVED_DIST)) {
        Now(CROWD_APPLAUSE, 1);
      }
    }
  } else if (home) {
    if (flag) {
      CheerRun(m, 1.5f);
    } else {
      Now(CROWD_CHEER, 2);
      After(0.5f, CROWD_APPLAUSE, 2);
    }
  } else if (flag) {
    Now(CROWD_OH_SHORT, 2, 2);
    if (m <= 3) After(0.5f, CROWD_ANGER);
    if (m <= 1) After(1.0f, CROWD_BOOS, 2);
    if (m <= 5) Yield();
    if (m == 6) After(0.5f, CROWD_APPLAUSE, 1);
  } else {
    OhByMood(m);
  }
  CROWDREACT_onSaveSound(x, z, kind, speed);
  // Set after the branches have read it, so this save is judged by the earlier timer. While it
  // runs, further saves at either end skip the distance rules and take the stronger reactions.
  if (home) s->secondSaveTimer = g_audioTuning.SFX_CROWD_REACT_SECOND_SAVE_TIMER;
  ResetOle();
}

void CROWDREACT_onShotMissed(std::int32_t side, std::int32_t across, std::int32_t high, bool sideFlag,
                             bool lastKickBit13, bool inAttackedBox) {
  ClearQueued();
  CrowdReactionState* s = g_crowdReactions;
  if (!s || Practice30To34()) return;
  const std::int32_t m = Mood();
  const AudioMatchView& v = AUDIO_matchView();
  const bool home = side == 0, away = side == 1;
  const std::int32_t closeDist = g_audioTuning.AI_SHOT_MISSED_CLOSE;
  // Both distances must lie under the limit. A ball just over the bar but far to the side is not
  // close.
  const bool close = across < closeDist && high < closeDist;
  const std::int32_t maxDist = g_audioTuning.SFX_CROWD_REACT_MAX_SHOTMISSED_DIST;
  // The order of the tests matters: a kick with bit13 overrides everything, then a home miss with
  // the side flag, and only then does closeness count.
  if (lastKickBit13) {
    if (away) {
      CheerRun(m, 1.0f);
    } else {
      Now(CROWD_OH_SHORT, 2, 2);
      if (m <= 3) After(0.5f, CROWD_ANGER);
      if (m <= 1) CROWDREACT_disapproval(2, 1.0f);
      if (m == 6)
        After(0.5f, CROWD_APPLAUSE, 1);
      else
        Yield();
    }
  } else if (home && sideFlag) {
    if (m == 0) {
      FullDisapproval();
      Yield();
    } else if (m <= 4) {
      Now(CROWD_OH_SHORT, 2, 0);
      After(0.5f, CROWD_ANGER);
      After(1.0f, CROWD_HECKLES, 1);
      Yield();
    } else {
      Now(CROWD_OH_SHORT, 2, 0);
    }
  } else if (close) {
    if (!home) {
      Now(CROWD_OH_SHORT, 2, 0);
      if (EnglishCrowd())
        After(0.5f, CROWD_JEERS, 2);
      else
        After(0.5f, CROWD_APPLAUSE, 1);
      Yield();
    } else if (m == 0) {
      Now(CROWD_OH_SHORT, 2, 2);
      After(0.5f, CROWD_ANGER);
      Yield();
    } else if (m <= 2) {
      Now(CROWD_OH_SHORT, 2, 2);
      Yield();
    } else {
      Now(CROWD_OH_SHORT, 2, 1);
      After(0.5f, CROWD_APPLAUSE, m <= 4 ? 1 : 2);
      After(1.5f, CROWD_APPLAUSE, m <= 4 ? 1 : 2);
    }
  } else if (!away) {
    // A home miss that was not close still gets a reaction inside this wider limit; beyond it the
    // crowd says nothing.
    if (across < maxDist && high < maxDist) {
      if (!home) {
        Now(CROWD_OH_SHORT, 2, 0);
        if (EnglishCrowd()) Now(CROWD_JEERS, 2);
        Yield();
      } else if (m == 0) {
        FullDisapproval();
        // As with a save, moods 2 to 4 become angry when the side is one behind or it is late;
        // otherwise they give the oh and heckles without the anger or the yield.
        Yield();
      } else if (m == 1 || (m <= 4 && (v.score[1] - v.score[0] == 1 || SecondHalfFrom(80)))) {
        Now(CROWD_OH_SHORT, 2, 0);
        After(0.5f, CROWD_ANGER);
        After(1.0f, CROWD_HECKLES, 1);
        Yield();
      } else if (m <= 4) {
        Now(CROWD_OH_SHORT, 2, 0);
        After(1.0f, CROWD_HECKLES, 1);
      } else if (Chance(10)) {
        Now(CROWD_OH_SHORT, 2, 0);
        After(1.0f, CROWD_HECKLES, 1);
      }
    }
  } else if (sideFlag || ((across >= 201 || high >= 68) && inAttackedBox)) {
    // The mocking of a poor away shot follows the score. With the home side three or more behind
    // there are only heckles, at one or two behind one jeer or whistle, and level or ahead two
    // sounds in a row.
    const std::int32_t d = v.score[0] - v.score[1];
    if (d <= -3) {
      Now(CROWD_HECKLES, 2);
    } else if (d < 0) {
      if (EnglishCrowd())
        Now(CROWD_JEERS, 2);
      else
        Now(CROWD_WHISTLES, 0);
    } else {
      Now(CROWD_JEERS, 2);
      if (EnglishCrowd())
        After(1.0f, CROWD_JEERS, 2);
      else
        After(0.5f, CROWD_WHISTLES, 2);
    }
  } else if (m <= 2) {
    Now(CROWD_OH_SHORT, 2, 0);
    Yield();
  } else {
    Now(CROWD_OH_SHORT, 2, 0);
    if (EnglishCrowd()) {
      if (m >= 5) Now(CROWD_JEERS, 2);
      After(0.5f, CROWD_JEERS, 2);
    } else {
      After(0.5f, CROWD_WHISTLES, m <= 4 ? 0 : 2);
    }
  }
  ResetOle();
}

void CROWDREACT_onEvent60(float x, float z, std::int32_t kickerSide, std::int32_t key) {
  CrowdReactionState* s = g_crowdReactions;
  if (!s || Practice30To34()) return;
  Whistle(x, z, 0);
  // The ball out after a late shot by the last kicker ends the end whistles.
  const AudioKickRecord& kick = g_audioEventMemory.kick;
  // The key must be nonzero, since 0 stands for no player and could match an empty kick record.
  if (s->endWhistlesRunning && key != 0 && key == kick.kicker && kick.shot) StopEndWhistles();
  if (!Shootout()) return;
  // A goal, save, net or post sound has already voiced this kick. The mark is used up here, so the
  // next kick can be judged afresh.
  if (s->shootoutReactionGiven) {
    s->shootoutReactionGiven = false;
    return;
  }
  const std::int32_t m = Mood();
  const bool home = kickerSide == 0;
  // What is left is a kick without any earlier reaction, taken as a miss: groans or polite
  // applause for the home side, the goal loop for the away side. Moods 3 and 4 have no sound.
  if (m <= 2) {
    if (home)
      Now(CROWD_OH_SHORT, 2, 2);
    else
      HomeGoalLoop(2, 0);
  } else if (m == 5) {
    if (home)
      After(0.25f, CROWD_APPLAUSE, 1);
    else
      HomeGoalLoop(2, 1);
  } else if (m == 6) {
    if (home)
      After(0.25f, CROWD_APPLAUSE, 2);
    else
      HomeGoalLoop(2, 0);
  }
}

void CROWDREACT_onBallReached(std::int32_t key, std::int32_t side, std::int32_t reachKind) {
  if (Practice30To34() || AUDIO_matchView().playState == 11 || side != 0 || g_audioEventMemory.kick.deadBall) return;
  if (reachKind != 1 && reachKind != 4 && reachKind != 7) return;
  Now(CROWD_APPLAUSE, 1);
  const AudioPlayerView* p = Find(key);
  // The cheer adds to the applause only for kind 1 in the attacking third, and needs the player to
  // be found.
  if (reachKind == 1 && p && AUDIO_thirdOf(p->side, p->z) == 1) Now(CROWD_CHEER, 2);
}

void CROWDREACT_onEvent143(std::int32_t key, std::int32_t side, bool success) {
  CrowdReactionState* s = g_crowdReactions;
  if (!s || !success || !OleDifference() || (side != 0 && side != 1)) return;
  if (Practice30To34()) return;
  if (side != s->oleSide) {
    s->oleCount = s->oleStage = 0;
    s->oleSide = side;
    s->olePasser = -1;
  }
  // This can only lift a run from the softer stage to the strong one. A change of side just above
  // has set the stage to 0, so it ends here too.
  if (s->oleStage != 1) return;
  s->oleStage = 2;
  // Recording the player as the last passer means that his own next pass is not counted again by
  // CROWDREACT_onKick.
  s->olePasser = key;
  Yield();
  if (side == 0) {
    Now(39, 2);
  } else {
    Now(CROWD_ANGER);
    After(0.5f, CROWD_BOOS, 2);
  }
}

void CROWDREACT_onTackle(std::int32_t tackler, std::int32_t side, std::int32_t outcome) {
  CrowdReactionState* s = g_crowdReactions;
  if (!s) return;
  // Stored before the practice and side tests because the booking rules read it later: any nonzero
  // outcome adds heckles, and 3 is needed for a hard foul on a star.
  s->lastTackleOutcome = outcome;
  if (Practice30To34() || (side != 0 && side != 1)) return;
  const AudioPossessionTracker* threat = g_excitement ? &g_excitement->possession : nullptr;
  const bool outfield = Outfield(Find(tackler));
  if (outcome == 3) {
    if (side == 1) {
      Now(CROWD_ANGER);
      After(0.5f, CROWD_BOOS, 2);
    } else {
      Now(CROWD_JEERS, 2);
      After(0.5f, CROWD_APPLAUSE, 1);
    }
  } else if (outcome == 1 || outcome == 2) {
    if (side == 0) {
      Now(CROWD_OH_SHORT, 0, 1);
      // The louder reaction needs an outfield tackler and a threat by the opposing side, so a
      // tackle elsewhere brings just the oh. Without excitement state, threat is null and that
      // part is skipped.
      if (outfield && threat && threat->threat && threat->threatSide == 1) {
        Now(CROWD_APPLAUSE, 2);
        Now(CROWD_CHEER, 2);
      }
    } else {
      Now(CROWD_OH_SHORT, 0, 2);
      if (outfield && threat && threat->threat && threat->threatSide == 0) {
        Now(CROWD_BOOS, 2);
        CROWDREACT_disapproval(2, 0.5f);
      }
    }
  }
}

void CROWDREACT_onOffence(std::int32_t offender, std::int32_t victim, std::int32_t kind) {
  CrowdReactionState* s = g_crowdReactions;
  if (!s) return;
  if (Practice30To34()) return;
  // The offender and victim keys are kept for the decision that follows. CROWDREACT_onFoul and
  // CROWDREACT_onBooking read them, so this has to run first.
  s->offenderKey = offender;
  if (kind == 5) {
    // Kind 5 has no victim, and key 0 makes CROWDREACT_onFoul return without a sound.
    s->victimKey = 0;
    return;
  }
  const AudioPlayerView* o = Find(offender);
  if (o && o->side == 1) {
    const AudioPlayerView* vp = Find(victim);
    if (vp && AUDIO_inAttackedBox(vp->side, vp->x, vp->z)) {
      Now(CROWD_ANGER);
      Yield();
    } else {
      Now(CROWD_OH_SHORT, 2, 2);
    }
  }
  s->victimKey = victim;
}

void CROWDREACT_onFoul(std::int32_t decision) {
  CrowdReactionState* s = g_crowdReactions;
  if (!s || s->victimKey == 0) return;
  if (Practice30To34()) return;
  if (decision == 0) {
    Now(CROWD_APPLAUSE, 1);
    return;
  }
  // Whistles 1 from a crowd that does not speak English, boos 2 from one that does.
  auto disapproval = [](float after) {
    if (EnglishCrowd())
      After(after, CROWD_BOOS, 2);
    else
      After(after, CROWD_WHISTLES, 1);
  };
  const AudioPlayerView* victim = Find(s->victimKey);
  // A foul in the box the victim attacks brings the reaction for certain. Elsewhere the mood and a
  // draw decide.
  if (victim && AUDIO_inAttackedBox(victim->side, victim->x, victim->z)) {
    Now(CROWD_ANGER);
    disapproval(0.5f);
    After(1.0f, CROWD_HECKLES, 1);
    return;
  }
  const std::int32_t m = Mood();
  // Shared by mood 3 and by moods 4 and 5 outside the middle third. Both cases need the same even
  // chance; a derby or final adds boos at 1.5 s.
  auto moodThree = [&] {
    if (DerbyOrFinal()) {
      if (!Chance(50)) return;
      Now(CROWD_ANGER);
      disapproval(0.5f);
      After(1.5f, CROWD_BOOS, 2);
    } else if (Chance(50)) {
      Now(CROWD_ANGER);
      disapproval(0.5f);
    }
  };
  // Moods 0 and 6 match none of these bands, so outside the box they stay silent.
  if (m == 1 || m == 2) {
    if (Chance(80)) {
      Now(CROWD_ANGER);
      disapproval(0.5f);
      After(1.5f, CROWD_BOOS, 2);
    }
  } else if (m == 3) {
    moodThree();
  } else if (m == 4 || m == 5) {
    if (victim && !AUDIOSIT_inMiddleThird(victim)) {
      moodThree();
    } else if (victim && Chance(20)) {
      Now(CROWD_ANGER);
      disapproval(0.5f);
    }
  }
}

void CROWDREACT_onEvent2(std::int32_t offender, std::int32_t side, float x, float z) {
  if (Practice30To34()) return;
  Whistle(x, z, 0);
  const AudioPlayerView* o = Find(offender);
  // The offender's own position is judged, against the box his side attacks. One who was not found
  // counts as outside it.
  const bool inBox = o && AUDIO_inAttackedBox(o->side, o->x, o->z);
  if (side != 0) {
    if (inBox)
      Now(CROWD_CHEER, 2);
    else
      Now(CROWD_APPLAUSE, 1);
  } else if (inBox) {
    Now(CROWD_OH_SHORT, 2, 2);
    After(1.0f, CROWD_HECKLES, 1);
  } else {
    Now(CROWD_OH_SHORT, 2, 0);
  }
}

namespace {

// The crowd on the side of the victim of an away player's offence.
void VictimReaction(bool secondFlag) {
  if (secondFlag) {
    Now(CROWD_CHEER, 2);
    After(0.5f, CROWD_APPLAUSE, 2);
  } else {
    Now(CROWD_ANGER);
    After(0.5f, CROWD_BOOS, 2);
  }
  // Heckles need both a victim and a recorded tackle. The state is read unchecked, since
  // CROWDREACT_onBooking has already tested it.
  if (g_crowdReactions->victimKey != 0 && g_crowdReactions->lastTackleOutcome != 0) After(1.0f, CROWD_HECKLES, 1);
}

// The crowd against the away side after a home player's offence; louder
// when the victim once had its star fouled.
void RevengeReaction() {
  Now(CROWD_HECKLES, 1);
  const CrowdReactionState* s = g_crowdReactions;
  // If away player 12 fouls a home star hard, his key is remembered. When a home player later
  // fouls him, victimKey is 12 as well and the crowd cheers its revenge.
  if (s->starOffenderSet && s->starOffenderKey != 0 && s->starOffenderKey == s->victimKey) {
    Now(CROWD_CHEER, 2);
    After(0.5f, CROWD_JEERS, 2);
    After(1.0f, CROWD_BOOS, 2);
  }
}

bool VictimIsStarFouledHard() {
  const CrowdReactionState* s = g_crowdReactions;
  const AudioPlayerView* victim = Find(s->victimKey);
  // The comparison is strict, so 75 is the first rating that counts, and the last tackle must have
  // ended with outcome 3.
  return victim && victim->rating > kStarRating && s->lastTackleOutcome == 3;
}

}  // namespace

void CROWDREACT_onBooking(std::int32_t card, std::int32_t side, bool penalty, bool secondFlag, bool nearBox, float x,
                          float z) {
  CrowdReactionState* s = g_crowdReactions;
  if (!s) return;
  if (Practice30To34()) return;
  Whistle(x, z, 0);
  // Cleared before any branch queues its own sounds. The whistle above went out at once and is not
  // affected.
  ClearQueued();
  s->reactionHold = 0;
  s->reactionHoldOn = false;
  // The next kick only clears this mark: CROWDREACT_onKick plays no held breath for a shot while
  // it is set.
  s->afterBooking = true;
  StopEndWhistles();
  const bool away = side != 0;
  // A penalty returns before a pending card or a star's offender is recorded, so no card reaction
  // follows at the later cue.
  if (penalty) {
    if (!away) {
      Now(CROWD_ANGER);
      if (EnglishCrowd())
        After(0.5f, CROWD_BOOS, 2);
      else
        After(0.5f, CROWD_WHISTLES, 1);
    } else if (secondFlag) {
      Now(CROWD_CHEER, 2);
      After(0.5f, CROWD_APPLAUSE, 2);
    } else {
      if (nearBox) Now(CROWD_CHEER, 2);
      Now(CROWD_APPLAUSE, 2);
    }
    return;
  }
  // Without a card the whole reaction is given here. Nothing is left for the presentation cue, and
  // the chants are not asked to yield.
  if (card == 0) {
    if (!away) {
      RevengeReaction();
      return;
    }
    VictimReaction(secondFlag);
    if (VictimIsStarFouledHard()) {
      const AudioPlayerView* o = Find(s->offenderKey);
      s->starOffenderKey = o ? o->key : s->offenderKey;
      s->starOffenderSet = true;
      After(1.0f, CROWD_ANGER);
      After(1.5f, CROWD_BOOS, 2);
    }
    return;
  }
  // Any card value other than 0 and 1 is stored as 2. The second half of the reaction waits for
  // cue 1 or 2 in CROWDREACT_onPresentationCue.
  s->pendingCard = card == 1 ? 1 : 2;
  s->pendingCardSide = away ? 1 : 0;
  if (card == 1) {
    if (away) {
      VictimReaction(secondFlag);
      if (VictimIsStarFouledHard()) {
        s->starOffenderKey = s->offenderKey;
        s->starOffenderSet = true;
        After(1.0f, CROWD_ANGER);
        After(1.5f, CROWD_BOOS, 2);
      }
    } else {
      RevengeReaction();
    }
  } else if (away) {
    VictimReaction(secondFlag);
    if (VictimIsStarFouledHard()) {
      // Unlike the milder card, this one forgets the star's offender, so neither RevengeReaction
      // nor CROWDREACT_onEvent6 will react to him later.
      s->starOffenderKey = 0;
      s->starOffenderSet = false;
      After(1.0f, CROWD_ANGER);
      After(1.5f, CROWD_BOOS, 2);
    }
  } else {
    RevengeReaction();
  }
  Yield();
}

void CROWDREACT_onPresentationCue(std::int32_t cue, std::int32_t word1) {
  CrowdReactionState* s = g_crowdReactions;
  if (!s) return;
  if (Practice30To34()) return;
  const std::int32_t m = Mood();
  switch (cue) {
    case 1:
    case 2: {
      if (s->pendingCard == 0) return;
      const std::int32_t card = s->pendingCard;
      const bool away = s->pendingCardSide == 1;
      // Cleared before reacting, so a second cue 1 or 2 for the same card does nothing.
      s->pendingCard = 0;
      if (card == 1 && away) {
        if (m == 1)
          Now(CROWD_APPLAUSE, 2);
        else if (m == 2 || m == 6)
          Now(CROWD_APPLAUSE, 0);
        else if (m >= 3 && m <= 5)
          Now(CROWD_APPLAUSE, 1);
      } else if (card == 1) {
        const AudioMatchView& v = AUDIO_matchView();
        // Three or more home cards bring the protest without a draw and at any mood. Below that,
        // moods 0, 5 and 6 let the card pass.
        const bool many = v.cardCount[0][0] + v.cardCount[0][1] > 2;
        // The draw is made only where the mood asks for one.
        const bool react = many || (m >= 1 && m <= 2 && Chance(80)) || (m >= 3 && m <= 4 && Chance(50));
        if (react) {
          Now(CROWD_ANGER);
          After(0.5f, CROWD_HECKLES, 2);
          CROWDREACT_disapproval(2, 1.0f);
        }
      } else if (away) {
        if (m == 0) {
          Now(CROWD_APPLAUSE, 0);
        } else if (m <= 5) {
          Now(CROWD_CHEER, 2);
          After(0.5f, CROWD_APPLAUSE, 2);
        } else {
          Now(CROWD_APPLAUSE, 1);
        }
      } else if (m <= 1) {
        Now(CROWD_BOOS, 2);
        After(0.5f, CROWD_HECKLES, 2);
        CROWDREACT_disapproval(2, 0.5f);
      } else if (m <= 4) {
        Now(CROWD_ANGER);
        After(0.5f, CROWD_HECKLES, 2);
        CROWDREACT_disapproval(2, 1.0f);
      } else {
        Now(CROWD_BOOS, 2);
        After(1.0f, CROWD_HECKLES, 2);
      }
      break;
    }
    case 3: After(0.5f, CROWD_APPLAUSE, 1); break;
    case 56: Now(50, g_audioTuning.SFX_NIS_FILTER_RAMP_SHORT, 0); break;
    case 57:
      // Mirrors CHANT_onPresentationCue: the filter set by cue 56 is released over the long ramp
      // for word 1, here with cheers, and otherwise over the short ramp in silence.
      if (word1 == 1) {
        Now(51, g_audioTuning.SFX_NIS_FILTER_RAMP_LONG);
        Now(CROWD_CHEER, 2);
        After(0.1f, CROWD_CHEER, 2);
        After(1.0f, CROWD_APPLAUSE, 2);
      } else {
        Now(51, g_audioTuning.SFX_NIS_FILTER_RAMP_SHORT);
      }
      break;
    case 58: Now(50, g_audioTuning.SFX_NIS_FILTER_RAMP_SHORT, 1); break;
    case 59: Now(51, g_audioTuning.SFX_NIS_FILTER_RAMP_SHORT); break;
    case 60: Now(52); break;
    default: break;
  }
}

void CROWDREACT_onCollision(std::int32_t key, bool hard, bool bit1) {
  CrowdReactionState* s = g_crowdReactions;
  if (!s || Practice30To34()) return;
  const AudioPlayerView* p = Find(key);
  if (!p) return;
  // This sound belongs to the player's state and plays wherever he is, before the third and the
  // force of the collision are looked at.
  if (p->stateWord == 37) {
    const SfxPosition at = SFX_soundPosition(p->x, p->z);
    SFX_event(28, at.azimuth, at.distance, 0, 0);
  }
  const int third = AUDIO_thirdOf(p->side, p->z);
  if (hard || g_audioEventMemory.kick.header) {
    // Collisions in a player's own third matter most. An away player there gets the oh by mood,
    // while a home player gets applause and opens the hold that CROWDREACT_onWhistle looks for.
    // The middle third stays quiet.
    if (third == -1) {
      if (p->side == 1) {
        OhByMood(Mood());
      } else {
        Now(CROWD_OH_SHORT, 2, 1);
        After(0.5f, CROWD_APPLAUSE, 1);
        s->ohHold = 360;
        s->ohHoldOn = true;
      }
    } else if (third == 1) {
      Now(CROWD_OH_SHORT, 2, 0);
    }
  } else if (bit1 && third != 0) {
    Now(CROWD_OH_SHORT, 2, 0);
  }
}

void CROWDREACT_onWhistle(float x, float z) {
  CrowdReactionState* s = g_crowdReactions;
  if (!s) return;
  if (Practice30To34()) return;
  Whistle(x, z, 0);
  // A whistle that falls within a hold or the goalkeeper's window is marked, and the timers run
  // on. Otherwise any flags left over are dropped. CROWDREACT_onEvent57 takes the mark away.
  if (s->ohHold > 0 || s->reactionHold > 0 || s->keeperKickWindow > 0) {
    s->whistleInHold = true;
  } else {
    s->ohHold = s->reactionHold = 0;
    s->ohHoldOn = s->reactionHoldOn = false;
  }
}

void CROWDREACT_onEvent57(std::int32_t key, bool flag) {
  CrowdReactionState* s = g_crowdReactions;
  if (!s) return;
  const AudioPlayerView* p = Find(key);
  // The crowd reacts only when the player was under little pressure, at most 0.2. Away players
  // draw it from moods 3 and up and by chance, home players from moods 0 to 4 every time.
  if (p && flag && !Practice30To34() && !(p->pressure > 0.2f)) {
    const std::int32_t m = Mood();
    if (p->side == 1) {
      if (m >= 3 && m <= 4 && Chance(30))
        CROWDREACT_disapproval(1);
      else if (m >= 5 && Chance(20))
        CROWDREACT_disapproval(0);
    } else if (m == 0) {
      Now(CROWD_OH_SHORT, 2, 0);
      After(0.5f, CROWD_ANGER);
      After(1.0f, CROWD_BOOS, 2);
      After(1.0f, CROWD_HECKLES, 1);
      if (!EnglishCrowd()) After(1.0f, CROWD_WHISTLES, 1);
      Yield();
    } else if (m <= 4) {
      Now(CROWD_OH_SHORT, 2, 0);
      After(0.5f, CROWD_ANGER);
      After(1.0f, CROWD_HECKLES, 1);
      Yield();
    }
  }
  // Outside the test above, so the mark goes even when the player is not found or nothing is
  // played.
  s->whistleInHold = false;
}

void CROWDREACT_onEvent6(std::int32_t side, std::int32_t offKey) {
  CrowdReactionState* s = g_crowdReactions;
  if (!s) return;
  if (Practice30To34()) return;
  const AudioMatchView& v = AUDIO_matchView();
  if (side == 1) {
    if (AUDIOSIT_secondHalf60() && v.score[1] - v.score[0] >= 2) {
      After(1.5f, CROWD_BOOS, 2);
    } else if (s->starOffenderSet && offKey != 0 && offKey == s->starOffenderKey) {
      After(1.5f, CROWD_BOOS, 2);
      After(2.0f, CROWD_JEERS, 2);
      CROWDREACT_disapproval(2, 2.5f);
      s->starOffenderKey = 0;
      s->starOffenderSet = false;
    }
    // One draw is split into bands: 0 to 24 gives loud disapproval and fades the away chant, 25 to
    // 49 mild disapproval, and the other half nothing. It comes on top of any boos queued above.
    const std::uint32_t draw = AUDIO_random() % 100u;
    if (draw < 25) {
      CROWDREACT_disapproval(2, 1.5f);
      CHANT_fadeOutAway();
    } else if (draw < 50) {
      CROWDREACT_disapproval(0, 1.5f);
    }
  } else if (side == 0) {
    const AudioPlayerView* off = Find(offKey);
    // The warmer farewell needs minute 75 or later in period 1, a home side not in the lead, and a
    // player rated above 74 or with at least two net goals. If he is not found, the plain applause
    // is given.
    if (v.period == 1 && v.minute > 74 && v.score[1] >= v.score[0] && off &&
        (off->rating > kStarRating || AUDIOSIT_netGoals(off->side, off->key) > 1)) {
      Now(CROWD_CHEER, 2);
      After(0.5f, CROWD_APPLAUSE, 2);
    } else {
      Now(CROWD_APPLAUSE, 1);
    }
  }
}
