#pragma once
// The choreography script variant: the presentation chooses a scene's
// script by kind and variant; a variant of -1 is computed from the match.
#include <cstdint>

// The presentation's script record (its scripts file); only pointed at here.
struct ScriptDescriptor;

// The match facts the variant reads: the foul decision (decision value,
// second-booking value and the further value), the presentation script
// engine's state and the x of the ball where the last goal went in.
struct ChoreoFacts {
  std::int32_t foulDecision, secondBooking, foulFurther;
  std::int32_t presentationState;
  float lastGoalX;
  // Kinds 1, 4 and 5: the shoot-out's winner (0 home, 1 away, 2 none),
  // whether play ended level, the online play record's variant value (-1
  // for an offline match), the match minute, and whether the side of the
  // last match event is one goal short.
  std::int32_t shootoutWinner = 2;
  bool levelAtEnd = false;
  std::int32_t onlineVariant = -1;
  std::int32_t minute = 0;
  bool lastEventSideOneShort = false;
};
void CHOREO_setFacts(const ChoreoFacts& facts);
// The presentation's pick among the least-used scripts of a kind and
// variant; false when there is none.
using ChoreoPicker = bool (*)(std::int32_t kind, std::int32_t variant, ScriptDescriptor** out);
void CHOREO_setPicker(ChoreoPicker picker);

// Kinds 1, 4 and 5 read as follows. Kind 1 (the end of a match): 1 for a
// shoot-out won by the home side, 2 by the away side, 4 when play ended
// level, else 6. Kind 4: the online play record's variant (0-9) when the
// match has one, else the tens of the match minute (0-9). Kind 5: 4 once a
// match when, after minute 70, the last event's side is one goal short;
// 2 otherwise.
bool CHOREO_computeVariant(std::int32_t kind, std::int32_t* variant);
// Match load: the kind-5 one-time flag is cleared.
void CHOREO_resetMatch();
// The chosen script goes to *out (null first, and when none is chosen).
bool CHOREO_chooseScript(std::int32_t variant, ScriptDescriptor** out, std::int32_t kind);
