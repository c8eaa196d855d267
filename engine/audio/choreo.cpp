// The choreography script variant by scene kind.
#include "engine/audio/choreo.h"

namespace {

ChoreoFacts g_choreoFacts{};
ChoreoPicker g_choreoPicker = nullptr;
// Latch for kind 5: set when variant 4 is handed out and cleared at match load, so later kind 5
// scenes in the match get 2.
bool g_choreoShortFlag = false;

}  // namespace

void CHOREO_setFacts(const ChoreoFacts& facts) { g_choreoFacts = facts; }
void CHOREO_setPicker(ChoreoPicker picker) { g_choreoPicker = picker; }
void CHOREO_resetMatch() { g_choreoShortFlag = false; }

bool CHOREO_computeVariant(std::int32_t kind, std::int32_t* variant) {
  if (!variant) return false;
  *variant = 0;
  const ChoreoFacts& f = g_choreoFacts;
  switch (kind) {
    case 6: {
      // Class 2 is a decision of 2, or a second booking with decision 0. Decision 2 with a nonzero
      // further value gives variant 0; decision 0 with booking 1 gives variant 1.
      const std::int32_t e = f.foulDecision, b = f.secondBooking, g = f.foulFurther;
      const int cls = (b != 0 && e == 0) || e == 2 ? 2 : (e == 1 ? 1 : 0);
      if (cls == 1) *variant = 1;
      else if (cls == 2) *variant = (e != 2 || g == 0) ? 1 : 0;
      return true;
    }
    case 7:
      if (f.presentationState == 1) *variant = 0;
      else if (f.presentationState == 2) *variant = 1;
      return true;
    case 8: *variant = f.lastGoalX < 0.0f ? 2 : 3; return true;
    case 11: *variant = f.secondBooking != 0 ? 1 : 0; return true;
    case 1:
      *variant = f.shootoutWinner == 0 ? 1 : f.shootoutWinner == 1 ? 2 : f.levelAtEnd ? 4 : 6;
      return true;
    case 4:
      // A variant outside 0 to 9, such as the offline -1, falls through to the minute: 37 gives 3,
      // while 104 is capped at 9.
      if (f.onlineVariant >= 0 && f.onlineVariant <= 9) *variant = f.onlineVariant;
      else *variant = f.minute < 0 ? 0 : f.minute / 10 > 9 ? 9 : f.minute / 10;
      return true;
    case 5:
      if (f.minute > 70 && f.lastEventSideOneShort && !g_choreoShortFlag) {
        g_choreoShortFlag = true;
        *variant = 4;
      } else {
        *variant = 2;
      }
      return true;
    default: return true;
  }
}

bool CHOREO_chooseScript(std::int32_t variant, ScriptDescriptor** out, std::int32_t kind) {
  if (!out) return false;
  *out = nullptr;
  // Only -1 is computed here, which for kind 5 may use up the one-time variant 4 even if the
  // picker then finds no script.
  if (variant == -1 && !CHOREO_computeVariant(kind, &variant)) return false;
  return g_choreoPicker && g_choreoPicker(kind, variant, out);
}
