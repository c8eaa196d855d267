#pragma once
// The event bus: senders tell the match's listeners what happened, calling
// every listener of the id before the send returns, on the simulation thread.
#include <cstddef>
#include <cstdint>

constexpr int kEventIdCount = 210;
constexpr int kEventListenerSlots = 10;
constexpr int kEventPayloadMax = 100;

// Payload bytes that the listeners of each id read (0: no payload). A sender's
// record must be at least this long, so no listener reads past it.
inline constexpr std::uint8_t kEventPayloadBytes[kEventIdCount] = {
    0, 0, 76, 16, 16, 4, 16, 0, 0, 0, 0, 4, 0, 0, 76,  // 0
    1, 0, 0, 0, 36, 0, 0, 76, 76, 8, 76, 76, 0, 0, 0,  // 15
    0, 0, 0, 0, 0, 28, 28, 0, 0, 0, 0, 8, 8, 0, 0,  // 30
    0, 0, 0, 28, 28, 28, 28, 28, 28, 0, 68, 68, 76, 76, 76,  // 45
    76, 24, 24, 0, 76, 28, 24, 24, 0, 76, 0, 0, 0, 0, 0,  // 60
    76, 0, 0, 0, 8, 76, 76, 8, 0, 76, 44, 0, 0, 4, 76,  // 75
    76, 76, 0, 0, 0, 76, 76, 76, 76, 0, 76, 76, 0, 76, 76,  // 90
    0, 76, 0, 76, 0, 76, 76, 76, 0, 0, 76, 76, 0, 8, 68,  // 105
    68, 68, 68, 68, 0, 68, 76, 0, 0, 68, 28, 0, 0, 28, 76,  // 120
    76, 76, 76, 76, 0, 8, 0, 28, 12, 4, 0, 0, 0, 0, 0,  // 135
    4, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 150
    0, 0, 0, 0, 0, 0, 12, 8, 4, 0, 4, 0, 20, 20, 12,  // 165
    0, 0, 20, 20, 0, 0, 0, 0, 0, 0, 4, 12, 12, 4, 4,  // 180
    0, 0, 4, 12, 12, 0, 0, 4, 0, 0, 0, 0, 4, 12, 0,  // 195
};

using EventListener = void (*)(std::int32_t id, const void* payload);

// False, with nothing changed, when the id is outside 0..209 or its ten
// slots hold other listeners.
bool EVENTBUS_register(std::int32_t id, std::int32_t payloadSize, EventListener listener);
// payloadBytes is the size of the sender's record; an id outside 0..209 is
// ignored.
void EVENTBUS_send(std::int32_t id, const void* payload, std::size_t payloadBytes);
inline void EVENTBUS_send(std::int32_t id) { EVENTBUS_send(id, nullptr, 0); }
// The typed form checks at compile time that the record covers the id's size.
template <int Id, class Record>
void EVENTBUS_send(const Record& record) {
  static_assert(Id >= 0 && Id < kEventIdCount);
  static_assert(sizeof(Record) >= kEventPayloadBytes[Id], "payload record shorter than the event's size");
  EVENTBUS_send(Id, &record, sizeof(Record));
}
// Empties the table; the back end does it at every match's end, so that
// each match starts with only the listeners registered for it.
void EVENTBUS_clear();

// Owners that outlive a match (the engine's set-up, the front end's flow)
// register their listeners through a set-up kept here: the back end's match
// start runs every set-up, in the order they were added, on the table the
// last match's end cleared. Adding one twice keeps its first place.
using EventListenerSetUp = void (*)();
void EVENTBUS_addMatchSetUp(EventListenerSetUp setUp);
void EVENTBUS_removeMatchSetUp(EventListenerSetUp setUp);
void EVENTBUS_runMatchSetUps();

// Inspection for the owners' checks.
std::int32_t EVENTBUS_payloadSize(std::int32_t id);
std::int32_t EVENTBUS_listenerCount(std::int32_t id);
// The listener in a slot (from 0, in registration order); null past the last.
EventListener EVENTBUS_listenerAt(std::int32_t id, std::int32_t slot);

struct Player;
struct RulesFoulRecord;
// Event 116: the referee's decision on a foul, sent by the booking step.
// The listeners read it by word, where the two pointers (words 0 and 3)
// take a pointer's room and every other word is 32 bits.
struct FoulDecisionRecord {
  const Player* offender;       // word 0
  std::int32_t card;            // 1: 0 none, 1 yellow, 2 red or second yellow
  std::int32_t penalty;         // 2: the foul gives a penalty
  const RulesFoulRecord* foul;  // 3: the rules' foul record
  std::int32_t secondYellow;    // 4
  // 5: the foul lay within 10 yards of the box the offender's side defends.
  std::int32_t nearOwnBox;
  float referee[3];             // 6-8: where the referee stands
  std::int32_t zone;            // 9: the third of the pitch from the offender's own end (0-2)
  std::int32_t victimSide;      // 10
  std::int32_t reserved11;
  std::int32_t decision;        // 12: 1 no card, 2 yellow, 3 second yellow, 4 red
  std::int32_t offenderKey;     // 13
  std::int32_t reserved14;
  std::int32_t offenderSide;    // 15
  std::int32_t reserved16;
};

// Event 90: the penalty is struck. The kicker leads, as in every record that
// names a player (the replays read him there); the penalty challenge reads
// the kick's aim by word, the kicker taking a pointer's room: word 4 the
// aim class, the kick's shot type (0 finesse, 1 driven, 2 chip; 3, none
// chosen, is a kick that does not count), and word 5 the aim code, the zone
// the kicker aimed at (0-5).
struct PenaltyStruckRecord {
  const Player* kicker;  // word 0
  std::int32_t reserved1, reserved2, reserved3;
  std::int32_t aimClass;  // 4
  std::int32_t aimCode;   // 5
  std::int32_t reserved6[12];
};

// Event 171: a notice for the commentary.
struct EventNotice {
  std::int32_t code;
  const Player* player;
  const Player* otherPlayer;
};
void EVENTBUS_sendNotice(std::int32_t code, const Player* player, const Player* otherPlayer);
