#pragma once
// The audio event capture: one listener per match event kind that matters
// to sound, registered on the match event bus when the match starts to
// play. Each stores the event in the audio event memory (a time-stamped
// record per kind, the kinds sharing a listener sharing a record) and then
// calls the audio parts that react at once, in a fixed order.
//
// The payload words the listeners read (32-bit words; positions are three
// floats x, y, z):
//   2: words 0..2 position, word 3 the offender's key, word 4 his side
//   5: word 0 the substitution's event word
//   16: (the shoot-out end or the ball out over the end line)
//   25: (the change of possession; the view carries the new possessor)
//   118: word 0 the challenge kind 0..6, word 1 the advantage flag
//   120: word 0 the incident value, word 1 the challenger's key, word 2 the challenged player's
//   171: word 0 the kind code 17..37, word 1 the player's key
//   115: word 0 the player's key, word 1 the flag; 140: word 0 key, word 1 the side (bits 0-7) and the two bytes (bits 8-15, 16-23)
//   3: words 0..2 the referee's position, word 3 the flag
//   4: word 3 the flag
//   6: word 0 the side, word 1 the key of the player going off, word 2 of the player coming on
//   19: word 0 shooter key, word 1 side, words 2 and 3 the miss distances (across, high),
//       words 4..6 the shooter's position, word 7 his side's missed-shot flag
//   22, 98: words 0..2 position (of the second player for 22)
//   24: word 0 the period index
//   55: word 0 the offender's key, word 1 his side, word 2 the victim's key, word 3 his side,
//       word 4 the offence kind
//   57: word 0 key of the last player to touch the ball, word 1 his side, word 2 the event flag
//   58, 59: words 0..2 position, word 3 the possessor's side, word 4 the side given the restart,
//       word 5 the possessor's key (or the last possessor's)
//   60: words 0..2 position, word 3 the shoot-out kicker's side, word 5 as for 58, word 6 the frame-hit flag
//   61, 62, 66: word 0 the value (float), words 1..3 position, word 4 the in-goal flag
//   64: word 0 the flag, words 1..3 position, word 4 the ball's value (float)
//   75, 135, 136, 137: word 0 key, word 1 side, word 2 the contact flags, word 3 the ball's value (float)
//   80, 81: words 0..2 position, word 3 speed (float), word 4 side, word 5 key, word 6 the touch flags
//   84: words 0..2 the kicker's position, word 3 side, word 4 flags, word 5 strength, word 6 ball height (float),
//       word 7 the kick's second word, word 8 the kicker's key, word 9 the aimed receiver is
//       of the kicker's team, word 10 the ticks until he meets the ball, word 12 the kick's
//       first flag byte (a clearance under pressure), word 13 its second (a switch of play)
//   85: word 0 key, words 1..3 position, word 4 side, word 5 save kind, word 6 speed,
//       word 7 the save value, word 8 the flags word (bit 13 the save flag)
//   88: word 0 the flag
//   89: words 0..2 position, word 3 key, word 4 side
//   91: word 0 side, word 1 won in its own box, word 2 won in the opponents' box, word 3 the
//       flags word (bit 11 won in the winner's own third, bit 10 lost in the loser's own
//       third), word 4 the new carrier's formation slot, word 5 he is in the box he attacks
//   111: words 0..2 position, word 3 the restart is a period's kick-off
//   101, 129, 134: word 0 key, word 1 side
//   112: word 1 side
//   116: the booking step's FoulDecisionRecord (engine/sim/match/eventbus.h), read by the
//        AUDIOEVT_FOUL_* words below (its pointers take two words each)
//   119: word 0 the foul's decision word (1 a clear foul went uncalled, 0 otherwise)
//   122: word 0 the tackler's key, word 1 his side, word 2 the tackled player's key, word 3 the outcome,
//        word 4 the outcome's last value
//   143: word 0 key, word 1 side, word 2 the success flag, word 3 the second flag
//   130: word 0 the first player's key, word 1 the scorer's side, word 2 home flag, word 3 own-goal flag
//   142: word 1 side, word 2 reach kind
//   175: word 0 the flag
//   179: word 0 the cue, word 1 its first word
// A payload shorter than its registered size is never delivered by the bus.
#include "engine/audio/aiaudio.h"
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/sim/match/eventbus.h"

// The 32-bit words of event 116's record: the card (1 yellow, 2 red or
// second yellow), the penalty flag, the second yellow, the foul near the box
// the offender's side defends, the referee's x and z, the offender's side.
constexpr int AUDIOEVT_FOUL_CARD = offsetof(FoulDecisionRecord, card) / 4;
constexpr int AUDIOEVT_FOUL_PENALTY = offsetof(FoulDecisionRecord, penalty) / 4;
constexpr int AUDIOEVT_FOUL_SECOND = offsetof(FoulDecisionRecord, secondYellow) / 4;
constexpr int AUDIOEVT_FOUL_NEAR_BOX = offsetof(FoulDecisionRecord, nearOwnBox) / 4;
constexpr int AUDIOEVT_FOUL_REFEREE_X = offsetof(FoulDecisionRecord, referee) / 4;
constexpr int AUDIOEVT_FOUL_REFEREE_Z = AUDIOEVT_FOUL_REFEREE_X + 2;
constexpr int AUDIOEVT_FOUL_SIDE = offsetof(FoulDecisionRecord, offenderSide) / 4;
// The decision: 1 no card, 2 yellow, 3 second yellow, 4 red.
constexpr int AUDIOEVT_FOUL_DECISION = offsetof(FoulDecisionRecord, decision) / 4;

constexpr int AUDIOEVT_REGISTRATIONS = 78;
constexpr int AUDIOEVT_WORDS = 19;  // 76 bytes, the largest payload

struct AudioEventRecord {
  std::int32_t tick, period, matchSeconds, clock;
  std::int32_t words[AUDIOEVT_WORDS];
  std::int32_t side;  // the named player's side, 2 when none
};

// The last kick (event 84) as the crowd and commentary read it.
struct AudioKickRecord {
  std::int32_t kicker, side;
  std::uint32_t flags;
  std::int32_t strength, strength2;
  std::uint32_t secondWord;
  bool header, pass, deadBall, shot, bit5, bit17;
  bool eitherPass;  // a pass of either kind, or a kick in play state 1
  std::int32_t firstFlagByte, secondFlagByte;
  bool bit13;
  float x, y, z, ballHeight;
  bool pairA, pairB, pairC;  // the pair flags when the kick was made
  bool derived[7];           // derived flags 1..7
};

struct AudioEventMemory {
  AudioEventRecord records[AUDIOEVT_REGISTRATIONS];
  AudioKickRecord kick;
  // The kick record of the last kick that was a shot (flag 4): the goal
  // call reads the flags of the last shot after later touches.
  AudioKickRecord shotKick;
  std::int32_t lastToucher;  // the player of the last first touch (80, 81)
  bool flagA, flagB, flagC, flagD, flagE;
  std::int32_t lastShooter;
  std::int32_t goalWords[2];
};
extern AudioEventMemory g_audioEventMemory;

// The contact step reads the goal record's scoring side and reads and ends
// the possession state of the change handler (g_aiSit).
// The commentary's step for a contact of kind 0, 1 or 2 by the player.
void AUDIOEVT_contactStep(std::int32_t kind, std::int32_t key);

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
// The match side's payload of an event put into the listeners' words: the
// simulation names players by pointer, the listeners by the view's keys.
// True when it wrote the words; false leaves the payload as it came. The
// back end sets it at the match's start; null (the default) translates
// nothing.
using AudioEventTranslator = bool (*)(std::int32_t id, const void* payload, AudioEventWords* out);
void AUDIOEVT_setTranslator(AudioEventTranslator translate);
