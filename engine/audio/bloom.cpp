// The bloom parameter setters.
#include "engine/audio/bloom.h"

#include <algorithm>

BloomConstants g_bloomConstants{};

namespace {

BloomHooks g_bloomHooks{};

std::uint32_t Channel(float c) {
  // A component outside 0..1 would wrap the packed byte.
  return std::uint32_t(std::clamp(c, 0.0f, 1.0f) * 255.0f);
}

void Reapply(BloomNode* node, void* scene) {
  if (g_bloomHooks.reapply) g_bloomHooks.reapply(node, scene);
}

}  // namespace

void BLOOM_setHooks(const BloomHooks& hooks) { g_bloomHooks = hooks; }

void BloomSetTint(BloomNode* node, float red, float green, float blue, float p1, float p2, float p3, void* scene) {
  BloomConstants& c = g_bloomConstants;
  c.tint[0] = p1;
  c.tint[1] = p2;
  c.tint[2] = p3;
  c.tint[3] = 0.0f;
  if (node) {
    node->tintSet = 1;
    node->tintNext = 0;
  }
  const std::uint32_t packed = 0xFF000000u | Channel(red) << 16 | Channel(green) << 8 | Channel(blue);
  for (std::uint32_t& colour : c.colour) colour = packed;
  Reapply(node, scene);
}

void BloomSetThreshold(BloomNode* node, float t, void* scene) {
  BloomConstants& c = g_bloomConstants;
  c.threshold[0] = c.threshold[1] = c.threshold[2] = t;
  c.threshold[3] = 0.0f;
  const float s = t < 1.0f ? 1.0f / (1.0f - t) : 0.0f;
  c.scale[0] = c.scale[1] = c.scale[2] = s;
  c.scale[3] = 1.0f;
  Reapply(node, scene);
}

void* BloomSetParam2(void* primitive, float value) {
  if (g_bloomHooks.setPrimitiveParam) g_bloomHooks.setPrimitiveParam(primitive, value);
  return primitive;
}
