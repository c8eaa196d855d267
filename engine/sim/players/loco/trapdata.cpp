// Contact records of ball-contact animations.
#include "engine/sim/players/loco/trapdata.h"

#include <algorithm>

#include "engine/platform/util/engmath.h"
#include "engine/platform/util/rand.h"
#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/anim/contacts.h"
#include "engine/sim/players/loco/animlist.h"

namespace {

// In turns: 0.06388889 * 360 is 23 degrees to either side.
constexpr float kPresetAngle = 0.06388889f;

// A missing tag reads as height 0, which the record builder treats the same as a tag at ground
// level.
float TagHeight(const MOVERT::SequenceTag* t) { return t ? static_cast<float>(t->U16(10)) : 0.0f; }

// Measures travel on the ground plane, so an end offset of x 3, z 4 gives 5 whatever its height.
// Without travel there is no heading to take, and the offset is 0.
void BankTravel(const MOVERT::Sequence* s, AnimData* out) {
  const COORD3 end = s->GetEndOffset();
  out->travelDistance = MATH_sqrt(end.x * end.x + end.z * end.z);
  out->travelOffset = out->travelDistance > 0 ? MATH_atan2Turns(end.x, end.z) : 0.0f;
  out->endFacing = s->GetEndFacing();
}

}  // namespace

ContactTagValues ANIMDATA_contact(const AnimData& d) {
  ContactTagValues v;
  if (!d.contactTag) return v;
  // The cast makes the stored word signed: 0xFFFF reads as -1.
  v.ticks = static_cast<std::int16_t>(d.contactTag->U16(2));
  v.heading = d.contactTag->F32(4);
  v.distance = static_cast<float>(d.contactTag->U16(8));
  v.height = static_cast<float>(d.contactTag->U16(10));
  return v;
}

bool trap_buildAnimData(const MOVERT::Sequence* s, AnimData* out, const MOVERT::Sequence* alt, bool forceStationary,
                        std::uint8_t userFlag) {
  *out = AnimData{};
  if (!s) return false;
  out->sequence = s;
  out->altSequence = alt;
  out->minAngle = -kPresetAngle;
  out->maxAngle = kPresetAngle;
  float h = 0, c = 0;
  const auto* list = s->GetKind() == MOVERT::kKindList ? static_cast<const MOVERT::SequenceList*>(s) : nullptr;
  // The first member decides how the whole list is treated; members of another kind are skipped in
  // the loop.
  if (list && list->memberCount && list->members[0] && list->members[0]->GetKind() == MOVERT::kKindComposite) {
    out->animKind = ANIMKIND_COMPOSITE_LIST;
    out->contactTag = list->members[0]->FindContactTag();
    // The window starts inverted so the first member sets both ends. If none does, lo stays above
    // hi and the preset window is kept.
    float lo = 0.5f, hi = -0.5f, cLow = 3.4028235e38f;
    for (int i = 0; i < list->memberCount; ++i) {
      const auto* co = static_cast<const MOVERT::CompositeSequence*>(list->members[i]);
      if (!co || co->GetKind() != MOVERT::kKindComposite) continue;
      for (int k = 0; k < co->memberCount; ++k) {
        // A part without a tag counts as 0 and pulls the lowest height down to 0, which ends as
        // the -1.6 floor below.
        const float mh = TagHeight(co->members[k] ? co->members[k]->FindContactTag() : nullptr);
        h = std::max(h, mh);
        cLow = std::min(cLow, mh);
      }
      lo = std::min(lo, MATH_wrapTurns(co->windowLow));
      hi = std::max(hi, MATH_wrapTurns(co->windowHigh));
    }
    // Headroom above the highest contact: parts at 20 and 35 give a window of 20 to 43.
    h += 8;
    c = cLow < 3.4028235e38f ? cLow : 0.0f;
    if (lo <= hi) {
      out->minAngle = lo;
      out->maxAngle = hi;
    }
    BankTravel(s, out);
    out->stationary = out->travelDistance < 1;
    out->variantFlag = s->category == 6 && (s->flags & 0x6) != 0;
  } else {
    const MOVERT::Sequence* contact = s;
    if (list) {
      contact = list->memberCount ? list->members[0] : nullptr;
      out->animKind = ANIMKIND_LIST;
      float lo = 0.5f, hi = -0.5f;
      for (int i = 0; i < list->memberCount; ++i) {
        // Members without the tag do not widen the window: angles of -0.1, 0.05 and 0.2 give -0.1
        // to 0.2.
        const MOVERT::SequenceTag* t = list->members[i] ? list->members[i]->FindTag(21) : nullptr;
        if (!t) continue;
        lo = std::min(lo, t->F32(4));
        hi = std::max(hi, t->F32(4));
      }
      if (lo <= hi) {
        out->minAngle = lo;
        out->maxAngle = hi;
      }
    } else if (s->GetKind() == MOVERT::kKindBlendedContact) {
      out->animKind = ANIMKIND_BLENDED;
      // The member nearest parameter 0 supplies the contact for the whole blend.
      contact = static_cast<const MOVERT::BlendedContact*>(s)->NearestMember(0);
    } else {
      out->animKind = ANIMKIND_CANNED;
    }
    out->contactTag = contact ? contact->FindContactTag() : nullptr;
    h = c = TagHeight(out->contactTag);
    BankTravel(s, out);
    out->stationary = out->travelDistance < 1;
    // Travel under 1 is cleared here, so a stationary record carries no stray offset; the
    // composite branch keeps its small travel.
    if (out->travelDistance < 1) {
      out->travelDistance = 0;
      out->travelOffset = 0;
    }
    out->variantFlag = s->category == 15;
  }
  // A single contact at height 5 gives a window of 5 to 8, and one at 0 gives -1.6 to 8.
  out->maxHeight = h < 8 ? 8.0f : h;
  out->minHeight = c == 0 ? -1.6f : c;
  // Can set the mark but not clear it, and leaves the measured travel in the record.
  if (forceStationary) out->stationary = 1;
  out->userFlag = userFlag;
  return true;
}

bool trap_buildAnimDataByName(const char* name, AnimData* out, const char* altName, bool forceStationary,
                              std::uint8_t userFlag) {
  MOVERT::AnimBank* bank = MOVERT::MatchBank();
  const MOVERT::Sequence* s = bank && name ? bank->FindSequence(name) : nullptr;
  const MOVERT::Sequence* alt = bank && altName ? bank->FindSequence(altName) : nullptr;
  // A missing main sequence is noted and the build returns false; a missing alternative is noted
  // too, but the record is still built without it.
  if (name && !s) ANIM_noteMissingName(name);
  if (altName && !alt) ANIM_noteMissingName(altName);
  return trap_buildAnimData(s, out, alt, forceStationary, userFlag);
}
