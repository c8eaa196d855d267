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
    0, 76, 0, 76, 0, 76, 76, 76, 0, 0, 76, 68, 0, 0, 68,  // 105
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
void EVENTBUS_clear();

// Inspection for the owners' checks.
std::int32_t EVENTBUS_payloadSize(std::int32_t id);
std::int32_t EVENTBUS_listenerCount(std::int32_t id);

struct Player;
// Event 84: a kick is made. flags: 1 lofted, 2 a pass, 4 a shot, higher
// bits the kind of restart.
struct KickEventRecord {
  const Player* kicker;
  std::int32_t code;
  const Player* receiver;
  std::int32_t flags;
  std::int32_t ticks;
};
// Event 171: a notice for the commentary.
struct EventNotice {
  std::int32_t code;
  const Player* player;
  const Player* otherPlayer;
};
void EVENTBUS_sendNotice(std::int32_t code, const Player* player, const Player* otherPlayer);
