#pragma once
// The choreography script variant: the presentation chooses a scene's
// script by kind and variant; a variant of -1 is computed from the match.
#include <cstdint>

struct ScriptDescriptor {
  std::int32_t kind, variant, index;
};

// The match facts the variant reads: the foul decision (decision value,
// second-booking value and the further value), the presentation script
// engine's state and the x of the ball where the last goal went in.
struct ChoreoFacts {
  std::int32_t foulDecision, secondBooking, foulFurther;
  std::int32_t presentationState;
  float lastGoalX;
};
void CHOREO_setFacts(const ChoreoFacts& facts);
// The presentation's pick among the least-used scripts of a kind and
// variant; false when there is none.
using ChoreoPicker = bool (*)(std::int32_t kind, std::int32_t variant, ScriptDescriptor* out);
void CHOREO_setPicker(ChoreoPicker picker);

// False when the variant cannot be computed (kinds 1, 4 and 5 need facts
// of the online play record this engine does not keep).
bool CHOREO_computeVariant(std::int32_t kind, std::int32_t* variant);
bool CHOREO_chooseScript(std::int32_t variant, ScriptDescriptor* out, std::int32_t kind);
