#pragma once
// The ball tests' fixture: a started sandbox and a recorder of the events the
// ball sends.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/sandbox/sandbox.h"
#include "engine/sim/match/eventbus.h"

struct EventLog {
  static constexpr int kMax = 4096;
  std::int16_t ids[kMax];
  // Each payload is read back as its event record, so each starts aligned.
  alignas(8) std::uint8_t payloads[kMax][(kEventPayloadMax + 7) / 8 * 8];
  int count = 0;

  int Count(int id) const {
    int n = 0;
    for (int i = 0; i < count; ++i) n += ids[i] == id;
    return n;
  }
  // The payload of the last event with the id, or null.
  const void* Last(int id) const {
    for (int i = count - 1; i >= 0; --i)
      if (ids[i] == id) return payloads[i];
    return nullptr;
  }
};

inline EventLog& Events() {
  static EventLog log;
  return log;
}

inline void RecordEvent(std::int32_t id, const void* payload) {
  EventLog& log = Events();
  if (log.count >= EventLog::kMax) return;
  log.ids[log.count] = std::int16_t(id);
  std::size_t n = std::size_t(kEventPayloadBytes[id]);
  if (payload && n) std::memcpy(log.payloads[log.count], payload, n);
  ++log.count;
}

class BallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sandbox.Start();
    Events().count = 0;
    for (int id : {25, 26, 52, 53, 57, 61, 62, 63, 64, 65, 66, 67, 91, 112, 113, 114})
      EVENTBUS_register(id, kEventPayloadBytes[id], RecordEvent);
  }
  BALL_STATE_DEF& ball() { return BALL_state(); }
  Player* P(int side, int index) { return sandbox.player(side, index); }
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) sandbox.Tick();
  }

  BallSandbox sandbox;
};
