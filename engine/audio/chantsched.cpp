// The chant scheduler: when the two crowds sing and what. The ordinary
// alternation of home and away chants with gaps that follow the crowds'
// moods, the special chants the score and the clock call for, the goal
// chants, the reactions to cards and goals, the anthems and the intro, and
// the fades that presentation cues and replays ask for. All its state is
// the chant player's; the time unit is the match tick.
#include <cstdint>
#include <cstdlib>

#include "engine/audio/audio.h"
#include "engine/audio/audio_parts.h"
#include "engine/audio/chants.h"
#include "engine/audio/matchsetup.h"
#include "engine/audio/matchview.h"
#include "engine/audio/music.h"
#include "engine/audio/tuning.h"

namespace {

constexpr std::int32_t kKickoffSettleTicks = 30;
constexpr std::int32_t kAwayStopAtPeriodStart = 40;
constexpr std::int32_t kAwayStopAfterAnthems = 150;
constexpr std::int32_t kLateHomeLeadMinute = 84;
constexpr std::int32_t kLateLeadMinute = 70;
constexpr std::int32_t kLateLeadMargin = 3;

enum : int {
  kCatKickoff = 1,
  kCatMotivational = 2,
  kCatReaction = 6,
  kCatNarrowLead = 7,
  kCatLateLead = 8,
  kCatDerby = 9,
  kCatTenth = 10,
  kCatFoul = 11,
  kCatGoal = 12,
  kCatAnthem = 16,
};

bool SchedOn() { return g_chantsOn == 1 && g_chants; }
bool SchedPractice() { return AUDIO_matchView().practiceMode > 10; }
// The event operations: chants on, and not in the practice modes above 10.
bool SchedLive() { return SchedOn() && !SchedPractice(); }

std::uint32_t SchedDraw() { return AUDIO_random(); }
std::int32_t SchedGoals(int side) { return AUDIO_matchView().score[side & 1]; }

bool SchedHomeSilent() {
  AudioStream* s = &g_chants->homeVoice;
  return !ASTRM_isOpen(s) || ASTRM_getVolume(s) == 0;
}
bool SchedAwaySilent() {
  AudioStream* s = MUSIC_sharedStream();
  return CHANT_musicHoldsShared() || !s || !ASTRM_isOpen(s) || ASTRM_getVolume(s) == 0;
}

bool SchedMotivational(int side) {
  const ChantPlayer& c = *g_chants;
  const int other = side ^ 1;
  return c.counts[side][kCatMotivational] >= 1 && c.motivationalState != 2 && SchedGoals(other) >= SchedGoals(side) &&
         std::abs(SchedGoals(side) - SchedGoals(other)) >= c.motivationalSpread;
}
bool SchedLateLead(int side) {
  const ChantPlayer& c = *g_chants;
  const AudioMatchView& v = AUDIO_matchView();
  const int other = side ^ 1;
  return v.period == 1 && v.minute >= kLateLeadMinute && c.counts[side][kCatLateLead] > 0 && c.lateLeadState != 2 &&
         SchedGoals(side) > SchedGoals(other) && SchedGoals(side) - SchedGoals(other) >= kLateLeadMargin;
}
bool SchedNarrowLead(int side) {
  const ChantPlayer& c = *g_chants;
  const std::int32_t lead = SchedGoals(side) - SchedGoals(side ^ 1);
  return c.counts[side][kCatNarrowLead] > 0 && c.narrowLeadState != 2 && c.periodTicks > c.periodLength / 2 &&
         (lead == 1 || lead == 2 || lead == 0);
}
bool SchedDerby(int side) {
  const ChantPlayer& c = *g_chants;
  return side == 1 && c.counts[1][kCatDerby] > 0 && c.derbyState != 2 && c.periodTicks > c.periodLength / 4 &&
         g_matchAudioSetup.home.leagueId == g_matchAudioSetup.away.leagueId;
}

// The crowd's answer to a card or a goal, pending until the replay or the
// cue after it: the away crowd's first, else the home crowd's.
void SchedPendingReaction() {
  ChantPlayer& c = *g_chants;
  if (c.pendingAwayReaction) {
    CHANT_stopAway();
    CHANT_playReaction(1);
    c.pendingAwayReaction = false;
  } else if (c.pendingHomeReaction) {
    CHANT_stopHome();
    CHANT_playReaction(0);
    c.pendingHomeReaction = false;
  }
}

// Step 21: what the drawn side sings when its gap is over.
void SchedChoose(int side) {
  ChantPlayer& c = *g_chants;
  const AudioMatchView& v = AUDIO_matchView();
  if (g_matchAudioSetup.restrictedChants) {
    if (CHANT_voiceReady(side)) CHANT_playGeneral(side, false);
    return;
  }
  if (v.period == 1 && v.minute > kLateHomeLeadMinute && !c.oneDone && SchedGoals(0) > SchedGoals(1)) {
    c.oneDone = true;
    // Always the home crowd, whichever side was drawn.
    if (SchedDraw() % 100 < 75) CHANT_playCategory(kCatKickoff, 0, true);
  } else if (SchedMotivational(side)) {
    if (SchedDraw() % 100 < std::uint32_t(c.motivationalChance)) {
      c.specialSide = side;
      c.motivationalState = 1;
      CHANT_fadeOutBoth(-1);
    } else {
      c.motivationalState = 2;
    }
  } else if (SchedLateLead(side)) {
    c.specialSide = side;
    c.lateLeadState = 1;
    CHANT_fadeOutBoth(-1);
  } else if (SchedNarrowLead(side)) {
    c.specialSide = side;
    c.narrowLeadState = 1;
    CHANT_fadeOutBoth(-1);
  } else if (SchedDerby(side)) {
    c.specialSide = 1;
    c.derbyState = 1;
    CHANT_fadeOutBoth(-1);
  } else if (!c.tenDone && SchedDraw() % 100 < 50) {
    c.tenDone = true;
    CHANT_playCategory(kCatTenth, side, false);
  } else {
    CHANT_playGeneral(side, false);
  }
}

// Step 11: a special chant chosen earlier, once both voices have faded.
bool SchedSpecial() {
  ChantPlayer& c = *g_chants;
  struct Special {
    std::int32_t* state;
    int category;
  } specials[] = {{&c.motivationalState, kCatMotivational},
                  {&c.lateLeadState, kCatLateLead},
                  {&c.narrowLeadState, kCatNarrowLead},
                  {&c.derbyState, kCatDerby},
                  {&c.foulPending, kCatFoul}};
  for (const Special& s : specials) {
    if (*s.state != 1) continue;
    if (c.paused) return true;
    if (CHANT_sideAllowsChants(c.specialSide)) CHANT_playCategory(s.category, c.specialSide, true);
    *s.state = s.state == &c.foulPending ? 0 : 2;
    return true;
  }
  return false;
}

}  // namespace

void CHANT_update(bool frontEnd) {
  if (!SchedOn()) return;
  ChantPlayer& c = *g_chants;
  const AudioMatchView& v = AUDIO_matchView();
  // 1. The front end only ends a fade of the home voice.
  if (frontEnd) {
    if (c.fadeState == CHANT_FADE_HOME && SchedHomeSilent()) CHANT_stopHome();
    return;
  }
  // 2. The stop of the shared stream after a period start or the anthems
  // runs even while the music holds it.
  if (c.awayStopCountdown > 0 && --c.awayStopCountdown == 0) {
    AUDIO_stopMusic();
    CHANT_stopAway();
  }
  // 3. After cue 61: the home anthem, or the home crowd's reaction, once
  // the home voice has gone silent.
  if (c.waitThenReact && SchedHomeSilent()) {
    CHANT_stopHome();
    if (c.anthemHome) {
      CHANT_playCategory(kCatAnthem, 0, true);
      c.anthemSequence = true;
    } else {
      CHANT_playReaction(0);
    }
    c.waitThenReact = false;
  }
  // 4.
  if (CHANT_musicHoldsShared() || SchedPractice()) return;
  // 5.
  CHANT_updateRamps();
  ++c.periodTicks;
  // 6. Fades end once the fading voices are silent.
  switch (c.fadeState) {
    case CHANT_FADE_BOTH:
      if (SchedHomeSilent() && SchedAwaySilent()) {
        CHANT_stopAll();
        c.homeReadyTicks = c.awayReadyTicks = 0;
      }
      return;
    case CHANT_FADE_HOME:
      if (SchedHomeSilent()) CHANT_stopHome();
      return;
    case CHANT_FADE_BOTH_THEN_KICKOFF:
      if (SchedHomeSilent()) {
        CHANT_stopAll();
        CHANT_playKickoffChants();
      }
      return;
    case CHANT_FADE_AWAY:
      if (SchedAwaySilent()) CHANT_stopAway();
      return;
    default: break;
  }
  // 7. The kick-off chants, or the intro before the first kick-off.
  if (c.kickoffPending && !c.anthemSequence && c.periodTicks > kKickoffSettleTicks && !c.paused) {
    if (c.anthemHome || v.seconds != 0 || v.playState != 12)
      CHANT_playKickoffChants();
    else
      CHANT_playIntro();
    c.kickoffPending = false;
    return;
  }
  const bool bothReady = CHANT_voiceReady(0) && CHANT_voiceReady(1);
  // 8. The end of the intro.
  if (c.introBoost && bothReady && !c.paused) {
    c.introBoost = c.kickoffPending = false;
    CHANT_playKickoffChants();
    return;
  }
  // 9. The end of the anthems.
  if (c.anthemSequence && bothReady && !c.paused) {
    CHANT_playKickoffChants();
    c.anthemSequence = c.kickoffPending = false;
    return;
  }
  // 10. The away crowd's reaction.
  if (c.awayReactionPending && !c.paused) {
    CHANT_playReaction(1);
    c.awayReactionPending = false;
    if (v.playState == 12) c.kickoffPending = true;
    return;
  }
  // 11, 12.
  if (SchedSpecial() || c.paused) return;
  // 13. The goal chants.
  if (c.goalPending) {
    if (CHANT_sideAllowsChants(c.goalSide)) {
      if (c.goalPlayerId != 0) CHANT_playPlayerChant();
      if (!CHANT_playCategory(kCatGoal, c.goalSide, true)) CHANT_playGeneral(c.goalSide, true);
    }
    c.goalPending = false;
    return;
  }
  // 14, 15.
  if (v.playState != 9) return;
  ++c.awayChantAge;
  // 16, 17.
  const int side = SchedDraw() % 100 >= std::uint32_t(c.homePercentage) ? 1 : 0;
  if (!CHANT_sideAllowsChants(side)) return;
  // 18. A special chant due for the side leaves it no gap.
  std::int32_t& gap = side == 0 ? c.homeGap : c.awayGap;
  if (SchedMotivational(side) || SchedLateLead(side) || SchedNarrowLead(side) || SchedDerby(side)) gap = 0;
  // 19.
  if (CHANT_voiceReady(0)) ++c.homeReadyTicks;
  if (CHANT_voiceReady(1)) ++c.awayReadyTicks;
  // 20, 21.
  if ((side == 0 ? c.homeReadyTicks : c.awayReadyTicks) > gap) SchedChoose(side);
  // 22. The home crowd drowns the away chant out.
  if (!c.drownDone && c.awayChantAge > g_audioTuning.CHANTS_TIME_TO_ALLOW_AWAY_TEAM_CHANT) {
    if (SchedDraw() % 100 < std::uint32_t(c.drownPercentage) && CHANT_sideAllowsChants(0))
      CHANT_playCategory(0, 0, true);
    c.drownDone = true;
  }
}

void CHANT_onPeriodStart(std::int32_t periodIndex) {
  if (!SchedLive()) return;
  ChantPlayer& c = *g_chants;
  const AudioMatchView& v = AUDIO_matchView();
  if (v.periodElapsed == 0) {
    if (periodIndex != 0) {
      c.awayStopCountdown = kAwayStopAtPeriodStart;
      c.awayReactionPending = true;
    } else {
      CHANT_stopAway();
    }
  }
  if (v.tick == 0) {
    c.gapFull = g_audioTuning.CHANTS_TIME_BETWEEN_CHANTS;
    c.gapHalf = c.gapFull / 2;
    c.kickoffPending = true;
  }
  c.motivationalState = c.lateLeadState = c.narrowLeadState = c.derbyState = 0;
  c.periodTicks = 0;
  c.periodLength = v.periodLength;
}

void CHANT_onKickoff(bool atPeriodStart) {
  if (!SchedLive()) return;
  ChantPlayer& c = *g_chants;
  if (atPeriodStart) {
    if (c.introBoost) {
      CHANT_fadeOutBoth(-1);
      c.introBoost = false;
      c.fadeState = CHANT_FADE_BOTH_THEN_KICKOFF;
    }
    return;
  }
  // After a goal: the home crowd's count of its goals while the away side
  // has none, then the conceding crowd's answer.
  if (SchedGoals(1) == 0 && SchedGoals(0) >= 1 && SchedGoals(0) <= 3 && CHANT_sideAllowsChants(0))
    CHANT_playCategory(3 + SchedGoals(0) - 1, 0, true);
  if (c.goalSide == 0) {
    CHANT_stopAway();
    CHANT_playReaction(1);
  } else if (c.goalSide == 1) {
    CHANT_stopHome();
    CHANT_playReaction(0);
  }
}

void CHANT_onGoal(bool ownGoal, bool homeScored, std::int32_t scorerId) {
  if (!SchedLive()) return;
  ChantPlayer& c = *g_chants;
  CHANT_fadeOutAway();
  // The home crowd sings on over an away goal while its side still leads by two.
  if (ownGoal || homeScored || SchedGoals(0) - SchedGoals(1) < 2) CHANT_fadeOutBoth(-1);
  if (ownGoal) return;
  c.goalSide = homeScored ? 0 : 1;
  c.goalPlayerId = scorerId;
  c.goalPending = true;
}

void CHANT_onRefereeDecision(std::int32_t decisionKind, int side) {
  if (!SchedLive() || (side != 0 && side != 1)) return;
  ChantPlayer& c = *g_chants;
  // A card: the other crowd reacts after the replay.
  if (decisionKind != 0 && decisionKind != 1) (side == 0 ? c.pendingAwayReaction : c.pendingHomeReaction) = true;
  CHANT_fadeOutBothSlow();
  if (SchedDraw() % 100 < std::uint32_t(c.foulChance)) {
    if (c.counts[side][kCatFoul] > 0) {
      c.foulPending = 1;
      c.specialSide = side;
    } else if (SchedDraw() % 100 < std::uint32_t(2 * c.foulChance) && CHANT_sideAllowsChants(side)) {
      CHANT_playGeneral(side, true);
    }
  }
}

void CHANT_onReplayEnd() {
  if (!SchedLive()) return;
  ChantPlayer& c = *g_chants;
  const AudioTuning& t = g_audioTuning;
  if (c.anthemSequence) {
    CHANT_stopAll();
    CHANT_playKickoffChants();
    c.anthemSequence = c.kickoffPending = false;
  }
  c.waitThenReact = false;
  if (c.introBoost) {
    CHANT_fadeOutBoth(-1);
    c.fadeState = CHANT_FADE_BOTH_THEN_KICKOFF;
    c.kickoffPending = c.introBoost = false;
  }
  if (c.nisFilter) {
    CHANT_setHomeLowPassRamp(CHANT_OPEN_LOW_PASS, t.CHANTS_NIS_FILTER_RAMP_SHORT);
    CHANT_setAwayLowPassRamp(CHANT_OPEN_LOW_PASS, t.CHANTS_NIS_FILTER_RAMP_SHORT);
    CHANT_unduck(t.CHANTS_NIS_FILTER_RAMP_SHORT);
    c.nisFilter = false;
  }
  SchedPendingReaction();
}

void CHANT_onAwayReaction() {
  if (!SchedLive()) return;
  CHANT_fadeOutAway();
  g_chants->awayReactionPending = true;
}

void CHANT_onPresentationCue(std::int32_t cue, std::int32_t parameter) {
  if (!SchedLive()) return;
  ChantPlayer& c = *g_chants;
  const AudioTuning& t = g_audioTuning;
  switch (cue) {
    case 1:
    case 2: SchedPendingReaction(); break;
    case 56:
      c.nisFilter = true;
      CHANT_setAwayLowPassRamp(t.CHANTS_NIS_LOW_PASS, t.CHANTS_NIS_FILTER_RAMP_SHORT);
      CHANT_setHomeLowPassRamp(t.CHANTS_NIS_LOW_PASS, t.CHANTS_NIS_FILTER_RAMP_SHORT);
      break;
    case 57: {
      // Only the long ramp ends the filtered state; after the short one,
      // chants started later begin filtered.
      const int ms = parameter == 1 ? t.CHANTS_NIS_FILTER_RAMP_LONG : t.CHANTS_NIS_FILTER_RAMP_SHORT;
      CHANT_setHomeLowPassRamp(CHANT_OPEN_LOW_PASS, ms);
      CHANT_setAwayLowPassRamp(CHANT_OPEN_LOW_PASS, ms);
      if (parameter == 1) c.nisFilter = false;
      break;
    }
    case 58: CHANT_duck(t.CHANTS_NIS_FILTER_RAMP_SHORT); break;
    case 59: CHANT_unduck(t.CHANTS_NIS_FILTER_RAMP_SHORT); break;
    case 61:
      CHANT_fadeOutBoth(750);
      c.waitThenReact = true;
      c.nisFilter = false;
      break;
    case 62:
      CHANT_fadeOutHome();
      c.anthemSequence = false;
      break;
    case 63:
      CHANT_stopAway();
      if (c.anthemAway) {
        CHANT_playCategory(kCatAnthem, 1, true);
        c.anthemSequence = true;
      }
      break;
    case 64:
      CHANT_fadeOutAway();
      c.awayReactionPending = true;
      c.anthemSequence = false;
      c.awayStopCountdown = kAwayStopAfterAnthems;
      break;
    default: break;
  }
}
