#pragma once
// The audio event capture: one listener per match event kind that matters
// to sound, registered on the match event bus when the match starts to
// play. Each stores the event in the audio event memory (a time-stamped
// record per kind, the kinds sharing a listener sharing a record) and then
// calls the audio parts that react at once, in a fixed order.
//
// The payload words the listeners read (32-bit words; positions are three
// floats x, y, z):
//   3: words 0..2 the referee's position, word 3 the flag
//   4: word 3 the flag
//   19: word 0 shooter key, word 1 side, words 2 and 3 the miss distances (across, high),
//       words 4..6 the shooter's position, word 7 his side's missed-shot flag
//   24: word 0 the period index
//   59: words 0..2 position, word 3 the possessor's side, word 4 the side given the restart
//   60: words 0..2 position, word 3 the shoot-out kicker's side
//   61, 62, 66: word 0 the value (float), words 1..3 position
//   80, 81: words 0..2 position, word 3 speed (float), word 4 side
//   84: words 0..2 the kicker's position, word 3 side, word 4 flags, word 5 strength, word 6 ball height (float),
//       word 7 the kick's second word, word 8 the kicker's key, word 9 the aimed receiver is
//       of the kicker's team, word 10 the ticks until he meets the ball
//   85: word 0 key, words 1..3 position, word 4 side, word 5 save kind, word 6 speed,
//       word 7 the save value, word 8 the flags word (bit 13 the save flag)
//   88: word 0 the flag
//   89: words 0..2 position, word 3 key, word 4 side
//   91: word 0 side, word 1 won in its own box, word 2 won in the opponents' box, word 3 the
//       flags word (bit 11 won in the winner's own third, bit 10 lost in the loser's own
//       third), word 4 the new carrier's formation slot, word 5 he is in the box he attacks
//   111: words 0..2 position, word 3 the restart is a period's kick-off
//   112: word 1 side
//   116: word 0 the decision kind (1 yellow, 2 red or second yellow), word 1 the offender's side
//   130: word 0 the first player's key, word 1 the scorer's side, word 2 home flag, word 3 own-goal flag
//   142: word 1 side, word 2 reach kind
//   175: word 0 the flag
//   179: word 0 the cue
// A payload shorter than its registered size is never delivered by the bus.
#include <cstdint>
#include <cstring>

constexpr int AUDIOEVT_REGISTRATIONS = 78;
constexpr int AUDIOEVT_WORDS = 19;  // 76 bytes, the largest payload

struct AudioEventRecord {
  std::int32_t tick, period, matchSeconds, clock;
  std::int32_t words[AUDIOEVT_WORDS];
  std::int32_t side;  // the named player's side, 2 when none
};

struct AudioEventMemory {
  AudioEventRecord records[AUDIOEVT_REGISTRATIONS];
  bool flagA, flagB, flagC, flagD, flagE;
  std::int32_t lastShooter;
  std::int32_t goalWords[2];
};
extern AudioEventMemory g_audioEventMemory;

// The ids in the order they are registered.
extern const std::int16_t kAudioEventOrder[AUDIOEVT_REGISTRATIONS];
// The record an event kind stores into (events sharing a listener share
// one); null for a kind that is not listened to.
const AudioEventRecord* AUDIOEVT_record(std::int32_t id);
// The reactions the listener of an event ran last, in order (tests compare
// them with the fixed order).
const char* AUDIOEVT_lastReactions();
void AUDIOEVT_listen(std::int32_t id, const void* payload);

// A payload in the listeners' words, for the scripted matches of tests and
// tools: integers and floats (stored bit for bit) by word.
struct AudioEventWords {
  std::int32_t w[AUDIOEVT_WORDS] = {};
  AudioEventWords& I(int i, std::int32_t v) {
    w[i] = v;
    return *this;
  }
  AudioEventWords& F(int i, float v) {
    static_assert(sizeof(float) == sizeof(std::int32_t));
    std::memcpy(&w[i], &v, sizeof v);
    return *this;
  }
};
// Sends the event on the match event bus with these words.
void AUDIOEVT_send(std::int32_t id, const AudioEventWords& words = AudioEventWords{});
