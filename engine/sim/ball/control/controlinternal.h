#pragma once
// The dribbling code's reads of its bindings: a player's record, task
// fields, task and actor (null or -1 without a binding or a player).
#include "engine/sim/ball/control/dribble.h"
#include "engine/sim/players/anim/channel.h"
#include "engine/sim/players/loco/locoplayers.h"

namespace dribblecontrol {

inline DRIBBLE_INFO_DEF* Info(const Player* p) { return DRIBBLE_players() && p ? DRIBBLE_players()->Info(p) : nullptr; }
inline DribblePlayerFields* Fields(const Player* p) {
  return DRIBBLE_players() && p ? DRIBBLE_players()->Fields(p) : nullptr;
}
inline std::int32_t Task(const Player* p) { return LOCO_players() && p ? LOCO_players()->Task(p) : -1; }
inline bool InBallTask(const Player* p) { return Task(p) == TASK_DRIBBLE || Task(p) == TASK_FIRST_TOUCH; }
inline MOVERT::Actor* ActorOf(const Player* p) { return LOCO_players() && p ? LOCO_players()->Actor(p) : nullptr; }
inline COORD3 Pos(const Player* p) {
  MOVERT::Actor* a = ActorOf(p);
  return a ? a->RootPosition() : COORD3{0, 0, 0};
}
inline float Facing(const Player* p) {
  MOVERT::Actor* a = ActorOf(p);
  return a ? a->GetFacing() : 0.0f;
}
// The direction of travel of the actor's instance (the facing without one).
inline float ActorTravel(const Player* p) {
  MOVERT::Actor* a = ActorOf(p);
  return a && a->CurrentInstance() ? a->CurrentInstance()->GetMoveDirection() : Facing(p);
}
inline float ActorSpeed(const Player* p) {
  MOVERT::Actor* a = ActorOf(p);
  return a && a->CurrentInstance() ? a->CurrentInstance()->GetSpeed() : 0.0f;
}

}  // namespace dribblecontrol
