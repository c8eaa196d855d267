#pragma once
// The crowd excitement model: per crowd (home, away) a level 0..1 made of
// timed entries from "c_excite.bin" that match events start (each rising,
// holding and falling along its envelope) plus a position term that
// follows the state of play every tick. Beside it the rain state and the
// possession tracker that the crowd reactions and the commentary read.
#include <cstddef>
#include <cstdint>

struct CrowdTuning;

constexpr int EXCITE_CATEGORIES = 14;
constexpr int EXCITE_SLOTS = 37;
constexpr int EXCITE_RECORD_BYTES = 8;

struct ExcitementEntry {
  float amount;  // signed contribution at full level
  std::int32_t duration, remaining, attack, release;  // ticks
  std::uint8_t mode;
  bool active;
};

struct AudioRainState {
  float intensity;
  bool raining;
  std::int32_t changeTick;
  bool earlyRain;
};

struct AudioPossessionTracker {
  bool tracking;
  std::int32_t carrierSide, carrierKey;
  std::int32_t startTick;
  float startDistance;
  bool longRun;
  bool threat;  // a threatening attacker is noted
  std::int32_t threatSide;
  std::int32_t longHoldTicks;
  bool longHold;
  float ballHeight;
};

struct CrowdExcitement {
  float level;  // the home excitement, 0..1
  float homeEventSum, homePosition;
  float awayLevel, awayEventSum, awayPosition;
  const CrowdTuning* tuning;
  float base;
  ExcitementEntry entries[2][EXCITE_SLOTS];
  ExcitementEntry* lists[2][EXCITE_SLOTS * 8];
  std::int32_t listCounts[2];
  AudioRainState rain;
  AudioPossessionTracker possession;
  // A booking decision waiting for the presentation's card cue: 0 none,
  // 1 yellow, 2 red or second yellow; the booked player's side.
  std::int32_t pendingCard, pendingCardSide;
};

// The first slot of each category in a crowd's array, and its slot count.
std::int32_t EXCITE_categoryFirst(int category);
std::int32_t EXCITE_categorySlots(int category);

// Fills the model from "c_excite.bin" bytes (8-byte records; a partial last
// record is ignored, records that fit no slot are skipped).
void EXCITE_loadBytes(CrowdExcitement* e, const std::uint8_t* data, std::size_t size);
float EXCITE_entryLevel(const ExcitementEntry& entry);
std::int32_t EXCITE_retriggerRemaining(const ExcitementEntry& entry);
void EXCITE_trigger(int category, int crowd, int index);
void EXCITE_tickEntries();
void EXCITE_updatePositionTerms(float base);

// The event triggers the audio event listeners call.
void EXCITE_onKickOff(std::int32_t period);
void EXCITE_onPeriodEnd(bool flag);
void EXCITE_onMatchEnd(std::int32_t endValue);
void EXCITE_onGoal(bool forHome);
void EXCITE_onBooking(std::int32_t card, std::int32_t side);
void EXCITE_onCardShown(std::int32_t cue);
void EXCITE_onThreatGainsBall(std::int32_t side);
void EXCITE_onBallReached(std::int32_t side, std::int32_t reachKind);
void EXCITE_onGoalEvent89(std::int32_t side);
void EXCITE_onPossessionChange(std::int32_t side, bool inOwnBox, bool inOpponentsBox);
void EXCITE_onRestartWhistle(std::int32_t side);
void EXCITE_onShotMissed(std::int32_t side, bool close);
void EXCITE_onKeeperEvent(std::int32_t side);

// The rain state and the possession tracker, once per simulation tick.
void AUDIOSTATE_tick();
void AUDIOSTATE_updateRain();
void AUDIOSTATE_updatePossession();
