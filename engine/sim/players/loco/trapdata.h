#pragma once
// The contact record of a ball-contact animation (the first touch's record
// type, which the dribble's touch records and contact candidates share):
// height and angle windows at the contact, the travel the animation gives
// the root, its contact tag and how it is played.
#include <cstdint>

namespace MOVERT {
class Sequence;
struct SequenceTag;
}  // namespace MOVERT

enum : int { ANIMKIND_COMPOSITE_LIST = 0, ANIMKIND_LIST = 1, ANIMKIND_CANNED = 2, ANIMKIND_BLENDED = 3 };

struct AnimData {
  float maxHeight = 0, minHeight = 0;
  float minAngle = 0, maxAngle = 0;
  float travelDistance = 0, travelOffset = 0, endFacing = 0;
  const MOVERT::SequenceTag* contactTag = nullptr;
  std::int32_t animKind = ANIMKIND_CANNED;
  const MOVERT::Sequence* sequence = nullptr;
  const MOVERT::Sequence* altSequence = nullptr;
  std::uint8_t stationary = 0, variantFlag = 0, userFlag = 0;
};

// The contact tag's fields: ticks to the contact, heading offset from the
// facing, distance from the root and height.
struct ContactTagValues {
  std::int16_t ticks = 0;
  float heading = 0;
  float distance = 0, height = 0;
};
ContactTagValues ANIMDATA_contact(const AnimData& d);

// Builds a record from a sequence (and an alternative, may be null); false
// and an empty record without a sequence.
bool trap_buildAnimData(const MOVERT::Sequence* sequence, AnimData* out, const MOVERT::Sequence* alt,
                        bool forceStationary, std::uint8_t userFlag);
// The same from the sequence names in the global bank.
bool trap_buildAnimDataByName(const char* name, AnimData* out, const char* altName, bool forceStationary,
                              std::uint8_t userFlag);
