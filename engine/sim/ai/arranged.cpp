// A restart's base arrangement, taken from the side's line positioners. It
// stands in a file of its own so that a test which scripts the arrangement
// with its own definition links without this one.
#include "engine/sim/ai/aiposition.h"
#include "engine/sim/ai/linepos.h"
#include "engine/sim/ai/services/services.h"
#include "engine/sim/match/setpieces/restartpos.h"

// The restart team's men stand where its offence arranges them, the other
// side's where its defence does. A man the positioner has no line slot for
// (or before the positioners exist) keeps his own spot on the ground.
COORD3 AI_arrangedPosition(const Player* p, bool offence) {
  const AiLinePositioning* lines = AIPOS_linePositioner(AI_players()->Side(p), offence);
  const COORD3* arranged = lines ? lines->GetTargetArranged(p) : nullptr;
  COORD3 at = arranged ? *arranged : AI_players()->Position(p);
  at.y = 0;
  return at;
}
