#pragma once
// The bloom post effect's parameter setters: the tint and the extraction
// threshold (the in-match screen effect calls them every frame while it
// shows) and the primitives' parameter slot 2. They write the effect's
// shared shader constants and have the effect re-applied to the scene.
#include <cstdint>

struct BloomConstants {
  float threshold[4];
  float scale[4];
  float tint[4];
  std::uint32_t colour[4];  // the packed tint colour, ARGB
};
extern BloomConstants g_bloomConstants;

// The effect node's two flag bytes the tint sets (1, then 0).
struct BloomNode {
  std::uint8_t tintSet, tintNext;
};

// The renderer's side: re-apply the effect (effect node, scene, -1) and
// store a primitive's parameter slot 2; both optional.
struct BloomHooks {
  void (*reapply)(BloomNode* node, void* scene);
  void (*setPrimitiveParam)(void* primitive, float value);
};
void BLOOM_setHooks(const BloomHooks& hooks);

// Components outside 0..1 are clamped before packing.
void BloomSetTint(BloomNode* node, float red, float green, float blue, float p1, float p2, float p3, void* scene);
void BloomSetThreshold(BloomNode* node, float threshold, void* scene);
void* BloomSetParam2(void* primitive, float value);
