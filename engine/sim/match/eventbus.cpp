#include "engine/sim/match/eventbus.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

struct ListenerEntry {
  std::int16_t id;
  std::int16_t payloadSize;
  EventListener listeners[kEventListenerSlots];
};

ListenerEntry table[kEventIdCount];
bool tableReady = false;
const unsigned char defaultPayload[kEventPayloadMax] = {};

std::vector<EventListenerSetUp>& MatchSetUps() {
  static std::vector<EventListenerSetUp> setUps;
  return setUps;
}

void ClearTable() {
  for (auto& e : table) {
    e.id = -1;
    e.payloadSize = 0;
    for (auto& l : e.listeners) l = nullptr;
  }
  tableReady = true;
}

bool ValidId(std::int32_t id) { return id >= 0 && id < kEventIdCount; }

}  // namespace

bool EVENTBUS_register(std::int32_t id, std::int32_t payloadSize, EventListener listener) {
  if (!tableReady) ClearTable();
  if (!ValidId(id) || !listener) return false;
  ListenerEntry& e = table[id];
  bool placed = false;
  for (auto& slot : e.listeners) {
    if (slot == listener) {
      placed = true;
      break;
    }
    if (!slot) {
      slot = listener;
      placed = true;
      break;
    }
  }
  if (!placed) return false;
  if (payloadSize > e.payloadSize)
    e.payloadSize = static_cast<std::int16_t>(payloadSize < kEventPayloadMax ? payloadSize : kEventPayloadMax);
  e.id = static_cast<std::int16_t>(id);
  return true;
}

void EVENTBUS_send(std::int32_t id, const void* payload, std::size_t payloadBytes) {
  if (!tableReady) ClearTable();
  if (!ValidId(id)) return;
  const ListenerEntry& e = table[id];
  const std::size_t stored = static_cast<std::size_t>(e.payloadSize);
  // A sender's record at least as long as the listeners read is passed as it
  // is. A shorter one is copied into a zero-padded record of the send's own
  // (a listener may send further events while the outer listeners still
  // read theirs), and a missing one becomes the zeroed default.
  unsigned char padded[kEventPayloadMax];
  const void* passed = payload;
  if (payload && payloadBytes < stored) {
    std::memcpy(padded, payload, payloadBytes);
    std::memset(padded + payloadBytes, 0, stored - payloadBytes);
    passed = padded;
  } else if (!payload && stored != 0) {
    passed = defaultPayload;
  }
  // Copy the slots first: a listener may send further events, and the list
  // it sees is the one of the moment this send began.
  EventListener listeners[kEventListenerSlots];
  std::memcpy(listeners, e.listeners, sizeof listeners);
  for (EventListener l : listeners) {
    if (!l) break;
    l(id, passed);
  }
}

void EVENTBUS_clear() { ClearTable(); }

void EVENTBUS_addMatchSetUp(EventListenerSetUp setUp) {
  std::vector<EventListenerSetUp>& list = MatchSetUps();
  if (setUp && std::find(list.begin(), list.end(), setUp) == list.end()) list.push_back(setUp);
}

void EVENTBUS_removeMatchSetUp(EventListenerSetUp setUp) {
  std::vector<EventListenerSetUp>& list = MatchSetUps();
  list.erase(std::remove(list.begin(), list.end(), setUp), list.end());
}

void EVENTBUS_runMatchSetUps() {
  // A copy: a set-up may add or remove set-ups of its own.
  const std::vector<EventListenerSetUp> list = MatchSetUps();
  for (EventListenerSetUp setUp : list) setUp();
}

EventListener EVENTBUS_listenerAt(std::int32_t id, std::int32_t slot) {
  if (!tableReady) ClearTable();
  if (!ValidId(id) || slot < 0 || slot >= kEventListenerSlots) return nullptr;
  return table[id].listeners[slot];
}

std::int32_t EVENTBUS_payloadSize(std::int32_t id) {
  if (!tableReady) ClearTable();
  return ValidId(id) ? table[id].payloadSize : 0;
}

std::int32_t EVENTBUS_listenerCount(std::int32_t id) {
  if (!tableReady) ClearTable();
  if (!ValidId(id)) return 0;
  int n = 0;
  while (n < kEventListenerSlots && table[id].listeners[n]) ++n;
  return n;
}

void EVENTBUS_sendNotice(std::int32_t code, const Player* player, const Player* otherPlayer) {
  const EventNotice notice{code, player, otherPlayer};
  EVENTBUS_send<171>(notice);
}
