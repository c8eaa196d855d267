#pragma once
// The payload records of the events the dribbling code sends (sent through
// BALL_sendEvent, which pads each to the bus's size for its id).
#include <cstdint>

#include "engine/platform/util/engmath.h"

struct Player;

struct DribbleKickFields {  // 84
  const Player* player;
  std::uint32_t report;
  std::uint32_t flags;
  std::int32_t power;
  std::int32_t side;
  COORD3 position;
  std::uint8_t clearanceUnderPressure;
  std::uint8_t switchOfPlay;
};
struct DribblePossessionFields {  // 140
  const Player* player;
  std::int32_t a, b;
};
struct DribbleReceiveFields {  // 141
  const Player* player;
  const Player* receiver;
  std::int32_t code;
  std::uint32_t zone;
};
struct DribblePassTouchFields {  // 142
  const Player* player;
  COORD3 position;
  std::uint32_t zone;
  std::int32_t sameSide;
  std::int32_t code;
};
struct DribbleBreakawayFields {  // 200
  const Player* player;
  std::uint32_t zone;
};
