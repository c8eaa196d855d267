#pragma once
// The least forms of the restart takers' tasks (kick-off, throw-in, free
// kick and corner, goal kick, penalty and shoot-out kicks) that the task
// table starts with until the set pieces install their own: the taker puts
// the ball in play at once, announcing the restart as taken.
#include <cstdint>

struct Player;

std::int32_t PLAYERTASK_restartStandIn(Player* p);
std::int32_t PLAYERTASK_shootoutStandIn(Player* p);
