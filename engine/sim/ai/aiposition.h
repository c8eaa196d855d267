#pragma once
// What the team AI's other parts read of the AI positioning manager's
// attack support: the team mate the support play currently feeds and his
// run's destination. The positioning manager writes the view every tick of
// its update; until it runs the view feeds nobody.
#include "engine/platform/util/engmath.h"

struct Player;

struct AiAttackSupportView {
  const Player* supportTarget;  // null: nobody is fed
  const Player* runner;         // whose run the destination is
  COORD3 runDestination;
  bool hasRunDestination;
};

AiAttackSupportView& AIATK_view();
// `AIATK_getRunDestination`: false when the player has no run.
bool AIATK_getRunDestination(const Player* p, COORD3* out);
