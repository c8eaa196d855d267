#pragma once
// The payload records of the events the ball sends. Each is at least as long
// as the bus's size for its id, so no listener reads past it.
#include <cstddef>
#include <cstdint>

#include "engine/platform/util/engmath.h"
#include "engine/sim/match/eventbus.h"

struct Player;

template <int Id, class Fields>
struct BallEvent : Fields {
  static constexpr std::size_t kWant = kEventPayloadBytes[Id];
  std::uint8_t reserved[kWant > sizeof(Fields) ? kWant - sizeof(Fields) : 1] = {};
};

template <int Id, class Fields>
void BALL_sendEvent(const Fields& fields) {
  BallEvent<Id, Fields> record{};
  static_cast<Fields&>(record) = fields;
  EVENTBUS_send<Id>(record);
}

struct BallPlayerFields {
  const Player* player;
};
struct BallSideChangeFields {  // 91
  const Player* player;
  std::uint32_t flags;
  std::int32_t side;
  COORD3 position;
};
struct BallThreatFields {  // 112
  const Player* player;
  std::int32_t side;
};
struct BallGoalLineFields {  // 57
  const Player* player;
  std::uint8_t possessed;
  COORD3 position;
};
struct BallWoodworkFields {  // 61, 62
  float groundSpeed;
  COORD3 position;
  std::int32_t side;
  std::int32_t end;
};
struct BallBounceFields {  // 64
  float groundSpeed;
  std::uint8_t possessed;
  COORD3 position;
};
struct BallOutFields {  // 65
  COORD3 velocity;
  COORD3 position;
  std::int32_t code;
};
struct BallSpeedPositionFields {  // 66
  float groundSpeed;
  COORD3 position;
};
struct BallVelocityPositionFields {  // 67
  COORD3 velocity;
  COORD3 position;
};
