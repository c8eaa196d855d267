#pragma once
// The chant player: the chant table "chants.bin", the per-side category
// lists, and the two voices (the home crowd's own stream and the music
// player's shared stream lent to the away crowd) with their levels,
// ducking, filter ramps and azimuths.
#include <cstddef>
#include <cstdint>

#include "engine/audio/astrm.h"

constexpr int CHANT_RECORD_BYTES = 20;
constexpr int CHANT_NAME_BYTES = 12;
constexpr int CHANT_CATEGORIES = 17;
constexpr int CHANT_LIST_MAX = 42;
constexpr int CHANT_OPEN_LOW_PASS = 10000;
constexpr float CHANT_NO_AZIMUTH = -1000000.0f;

struct ChantRamp {
  std::int32_t target, current, step, ticksLeft;
};

enum : std::int32_t {
  CHANT_FADE_NONE = 0,
  CHANT_FADE_BOTH = 2,
  CHANT_FADE_HOME = 3,
  CHANT_FADE_AWAY = 4,
  CHANT_FADE_BOTH_THEN_KICKOFF = 5,
};

struct ChantPlayer {
  std::uint8_t* table;  // the loaded chant table, owned
  std::int32_t entryCount;
  std::int32_t awayChantAge;
  bool drownDone;
  std::int32_t homeReadyTicks, awayReadyTicks;
  bool paused;
  std::int32_t goalPlayerId, goalSide;
  std::int32_t fadeState;
  std::int32_t lists[2][CHANT_CATEGORIES][CHANT_LIST_MAX];
  std::int32_t counts[2][CHANT_CATEGORIES];
  AudioStream homeVoice;
  std::int32_t homeVoiceLevel, awayVoiceLevel;
  ChantRamp homeLowPass, awayLowPass, homeHighPass, awayHighPass;
  std::int32_t baseHome, baseAway, baseAnthem;
  std::int32_t homeGap, awayGap, gapFull, gapHalf;
  std::int32_t homePercentage, motivationalChance, motivationalSpread, foulChance, drownPercentage;
  bool nisFilter;
  std::int32_t alternation;
  bool anthemHome, anthemAway, introBoost;
  std::int32_t specialSide;
  bool tenDone, oneDone, goalPending, anthemSequence, kickoffPending, awayReactionPending, waitThenReact,
      pendingAwayReaction, pendingHomeReaction;
  std::int32_t awayStopCountdown;
  std::int32_t periodTicks, periodLength;
  float duck;
  std::int32_t motivationalState, lateLeadState, narrowLeadState, derbyState, foulPending;
  // The last level each voice was set to (what the stream was asked for).
  std::int32_t homeLevel, awayLevel;
};

// The scheduler: when the crowds sing and what, tick by tick, fed by the
// match's events. Each does nothing unless chants are on; all but the
// update also nothing in practice modes above 10.
void CHANT_update(bool frontEnd);
void CHANT_onPeriodStart(std::int32_t periodIndex);
void CHANT_onKickoff(bool atPeriodStart);
void CHANT_onGoal(bool ownGoal, bool homeScored, std::int32_t scorerId);
// decisionKind: 1 no card, 2 yellow, 3 second yellow, 4 red, 0 another;
// side: the offender's.
void CHANT_onRefereeDecision(std::int32_t decisionKind, int side);
void CHANT_onReplayEnd();
void CHANT_onPresentationCue(std::int32_t cue, std::int32_t parameter);
// The away crowd falls silent and answers later (events 3 and 134).
void CHANT_onAwayReaction();

// A record's fields (index below entryCount).
std::int32_t CHANT_entryId(std::int32_t index);
std::int32_t CHANT_entryKind(std::int32_t index);
std::int32_t CHANT_entryCategory(std::int32_t index);
// The record's name within its 12 bytes ("" when it has no zero there).
const char* CHANT_entryName(std::int32_t index);
// Takes a copy of a chant table's bytes (tests and tools).
void CHANT_setTable(const std::uint8_t* data, std::size_t size);

// The squads' player ids that the player section is matched against (the
// match side sets them before the lists are built).
void CHANT_setSquads(const std::int32_t* home, int homeCount, const std::int32_t* away, int awayCount);

void CHANT_buildLists();
bool CHANT_playCategory(int category, int side, bool force);
bool CHANT_playGeneral(int side, bool force);
bool CHANT_playPlayerChant();
// The side's gap to its next ordinary chant, by its crowd's mood.
void CHANT_applyGapRule(int side);
// A random reaction chant (category 6) of the side on its voice, with no
// azimuth or high-pass, the ready count restarted and the gap rule; false
// while the music holds the shared stream, the list is empty or past the
// fourth period.
bool CHANT_playReaction(int side);
void CHANT_playKickoffChants();
void CHANT_playIntro();
// The chant file's path; false when the name is refused or does not fit.
bool CHANT_path(std::int32_t index, char* out, std::size_t size);

void CHANT_setHomeLevel(std::int32_t level, int rampMs);
void CHANT_setAwayLevel(std::int32_t level, int rampMs);
std::int32_t CHANT_boosted(std::int32_t base);
void CHANT_stopHome();
void CHANT_stopAway();
void CHANT_fadeOutHome();
void CHANT_fadeOutAway();
void CHANT_fadeOutBothSlow();
void CHANT_fadeOutHomeToMusicLevel(int ms);
void CHANT_yieldToCrowd();
void CHANT_duck(int ms);
void CHANT_unduck(int ms);
void CHANT_setRamp(ChantRamp* ramp, std::int32_t target, int ms);
std::int32_t CHANT_rampTicks(int ms);
void CHANT_updateRamps();
void CHANT_setHomeAzimuth(float degrees);
void CHANT_setAwayAzimuth(float degrees);
void CHANT_clearAzimuths();
bool CHANT_sideAllowsChants(int side);
// Whether a voice is ready for the next chant.
bool CHANT_voiceReady(int side);
// Whether the music player holds the shared stream.
bool CHANT_musicHoldsShared();
