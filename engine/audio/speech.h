#pragma once
// The speech system: the commentary language, the language's rule file and
// sample banks registered with the speech rule engine (spch.h), the request
// rules that decide whether a commentary event interrupts the line being
// spoken, flushes the waiting ones or is dropped, and the speech stream
// that plays what the engine chooses.
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int SPEECH_TABLE_ROWS = 2400;
constexpr std::size_t SPEECH_HEADER_BYTES = 100000;
constexpr int SPEECH_PLAYER_SLOTS = 60;

struct SpeechSampleRow {
  std::int32_t handle = -1;
  std::uint64_t offset = 0;  // of the data member in the data archive
  std::uint64_t size = 0;
  // The data itself when it was loaded into memory (a loose player-name
  // file); empty when it is read from the data archive.
  std::vector<std::uint8_t> memory;
};

struct SpeechSystem {
  std::int32_t level = 0;  // may exceed 127; played capped at 127
  bool paused = false;
  std::int32_t baseLevel = 0;
  std::int32_t nameCalls[SPEECH_PLAYER_SLOTS] = {};
  std::int32_t lastLine = -1, lastLineTick = 0;
  std::uint8_t* rules = nullptr;
  std::uint32_t rulesSize = 0;
  void* registry = nullptr;
  std::uint8_t* headers = nullptr;
  std::vector<std::uint8_t> banterHistory;
  std::uint8_t* banterLive = nullptr;
  std::uint32_t banterSize = 0;
  std::int32_t banterLines = 0, banterRequests = 0, banterPlayed = 0;
  std::uint32_t seed = 0;
  char language[8] = "eng";
  char dataArchive[32] = "";
  std::int32_t guard = 0, lastEvent = -1, lastWord0 = -1;
  std::int32_t lastItem = -1;  // the stream item of the line now playing
  bool speaking = false;
  bool haveSilence = false;
  std::uint64_t silenceOffset = 0;
  std::vector<SpeechSampleRow> table;
};
extern SpeechSystem* g_speech;

// The commentary core's idle hook, called once when the speech stream runs
// almost dry.
extern void (*g_speechIdleHook)();

// Between the commentary's deferred challenge remark and the next request.
struct SpeechFollowUp {
  bool pending;
  std::int32_t value;
};
extern SpeechFollowUp g_speechFollowUp;

// The request rules on their own (Algorithms of the request entry): what
// the front hands on and whether it stops the stream first.
struct SpeechStreamState {
  bool empty;            // nothing queued on the speech stream
  bool endsWithin500ms;  // the current line ends within 500 ms
  bool endsWithin800ms;
  std::int32_t matchPhase;  // 4 the penalty shoot-out
};
struct SpeechDecision {
  bool pass;       // hand the request to the rule engine
  bool interrupt;  // stop the stream and flush first
  bool flush;      // flush the waiting requests (without stopping)
};
SpeechDecision SPEECH_decide(SpeechSystem* s, std::int32_t event, std::int32_t w0, std::int32_t w1,
                             const SpeechStreamState& stream);

// The rule engine's play callback.
struct SpchPlayRecord;
void SPEECH_playLine(const SpchPlayRecord* record);
// The database ids of the players whose name calls the next match loads:
// the home side's squad slots, then the away side's (30 each; 0 for an
// empty slot, later slots are ignored).
void SPEECH_setSquads(const std::int32_t* home, int homeCount, const std::int32_t* away, int awayCount);
// Whether the player in that squad slot (home 0..29, away 30..59) has his
// own name call loaded.
bool SPEECH_hasNameCall(int slot);
// Whether a header is one the Chinese edition leaves out.
bool SPEECH_isSkippedHeader(const char* name);
const char* SPEECH_getLanguage();
