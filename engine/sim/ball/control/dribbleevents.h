#pragma once
// The payload records of the events the dribbling code sends (sent through
// BALL_sendEvent, which pads each to the bus's size for its id).
#include <cstdint>

#include "engine/platform/util/engmath.h"

struct Player;

// Event 84, every kick's one record: the ball's kicks, the set pieces' and
// the keeper's distribution (which names the receiver it aims at and the
// ticks until he meets the ball).
struct DribbleKickFields {  // 84
  const Player* player;
  std::uint32_t report;
  std::uint32_t flags;  // 1 lofted, 2 a pass, 4 a shot, higher bits the kind of restart
  std::int32_t power;
  std::int32_t side;
  COORD3 position;
  std::uint8_t clearanceUnderPressure;
  std::uint8_t switchOfPlay;
  const Player* receiver;
  std::int32_t arrivalTicks;
};
struct TrapTouchFields {  // 80 and 81, a first touch
  const Player* player;
  std::int32_t sameSidePass;  // 2 when the ball came from a team-mate
  std::int32_t speed;
  std::int32_t side;
  float groundSpeed;
  COORD3 position;
  COORD3 positionAgain;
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
