#pragma once
// The response curves live with the match flow's services, below the ball
// and the players that read them.
#include "engine/sim/match/curves.h"
