#pragma once
// The commentary core: the per-tick entry, the deferred calls, the
// follow-up slot, the candidate pool that avoids repeating a line, the
// per-team commentary counters, and the possession and scoring record the
// audio event capture's contact step shares with the commentary.
#include <cstdint>

constexpr int AIAUDIO_DEFERRED = 10;
constexpr int AIAUDIO_CATEGORIES = 8;
constexpr int AIAUDIO_CATEGORY_SIZE = 20;
constexpr int AIAUDIO_CANDIDATE_WORDS = 7;
constexpr int AIAUDIO_USAGE_KEYS = 160;
constexpr int AIAUDIO_TEAM_PLAYERS = 30;

// A commentary step that may have to wait: true when done.
using AiAudioTask = bool (*)();

struct AiAudioDeferred {
  AiAudioDeferred* next;
  AiAudioDeferred* prev;
  std::int32_t start;
  std::int32_t interval;
  AiAudioTask callback;
};

// The storage the audio front allocates at match load and frees at shutdown.
void AiAUDIO_allocDeferred();
void AiAUDIO_freeDeferred();
// Null when the callback is null, the storage is missing or all entries are
// in use.
AiAudioDeferred* AiAUDIO_schedule(AiAudioTask task, std::int32_t ticks);
void AiAUDIO_runDeferred();
void AiAUDIO_releaseDeferred(AiAudioDeferred* entry);
void AiAUDIO_resetDeferred();
int AiAUDIO_pendingDeferred();

// The follow-up slot: the callback runs once at least `interval` ticks have
// passed since its last attempt, until it returns true.
void AiAUDIO_armFollowUp(AiAudioTask task, std::int32_t interval);
void AiAUDIO_runFollowUp();
void AiAUDIO_resetFollowUpState();

bool AiAUDIO_addCandidate(int category, std::uint16_t usageKey, std::int32_t event, int count,
                          const std::int32_t* words);
bool AiAUDIO_postCandidate(int category);
bool AiAUDIO_postCandidates();
void AiAUDIO_clearCategory(int category);
void AiAUDIO_clearCandidates();
void AiAUDIO_resetCandidates();
std::uint16_t AiAUDIO_usageCount(std::uint16_t usageKey);
// 160 when none.
std::uint16_t AiAUDIO_lastUsageKey();
// Category 1 and up; 0 outside.
int AiAUDIO_categoryCount(int category);
// The match tick of the last candidate chosen.
std::int32_t AiAUDIO_lastPostTick();

struct AiAudioPlayerCounters {
  std::int32_t goals, shotsWide, shotsOnTarget;
  bool substituted, featureSaid;
};
struct TeamCommentaryCounters {
  std::int32_t subsMade, subsPending, keeperCount, sendingsOff, straightReds, yellowCards, fouls, penaltyGoals,
      playersOnPitch;
  AiAudioPlayerCounters players[AIAUDIO_TEAM_PLAYERS];
};
extern TeamCommentaryCounters g_teamCommentary[2];
// The counters are 16-bit: one more, saturating at 32767 instead of wrapping.
inline void AiAUDIO_bump(std::int32_t& counter) {
  if (counter < 0x7fff) ++counter;
}
// A match statistic taken into a counter: held within 0..32767.
inline std::int32_t AiCounter(std::int32_t value) { return value < 0 ? 0 : value > 0x7fff ? 0x7fff : value; }
// A player is named by his key in the audio's match view; a player the view
// lacks, or a slot outside the team, changes nothing.
void AiAUDIO_fillTeamCounters(int team);
void AiAUDIO_countGoal(std::int32_t key, bool ownGoal);
void AiAUDIO_countShotWide(std::int32_t key);
void AiAUDIO_countShotOnTarget(std::int32_t key);
std::int32_t AiAUDIO_playerShotTotal(std::int32_t key);
std::int32_t AiAUDIO_teamShotTotal(int team);

// The speech system's rotation before each event-83 line it plays: the
// pending name call becomes the last call, stamped with the tick, and the
// call before it the one-two candidate (nothing without a pending call).
void AiAUDIO_rotateLineStamps(std::int32_t tick);

void AiAUDIO_resetMemory();
// Match load.
void AiAUDIO_init();
// Once per match tick, after the tick's match update.
void AiAUDIO_update();
void AiAUDIO_resetForKickOff();
