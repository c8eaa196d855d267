#pragma once
// The 16-word render-state block every geometry primitive carries: the
// primitive type, culling, depth, alpha test and blending it draws with.
#include "engine/render/geometry/stateblocks.h"

#include <cstdint>

namespace GWLAB {

struct RenderStates {
    std::int32_t primitiveType;
    std::int32_t cullEnable;
    std::int32_t cullOrder;  // with cullEnable: 0 clockwise, 1 counter-clockwise, others leave the mode
    std::int32_t zEnable;
    std::int32_t zFunc;
    std::int32_t blendPreset;  // the last preset chosen; not applied by itself
    std::int32_t alphaTestEnable;
    std::int32_t alphaRef;
    std::int32_t alphaFunc;
    std::int32_t keepTextures;      // 0: stages 0 to 7 unbound first
    std::int32_t alphaBlendEnable;  // only 0 and 1 reach the device
    std::int32_t fillMode;
    std::int32_t blendOp;
    std::int32_t srcBlend;
    std::int32_t destBlend;
    std::int32_t zWriteEnable;  // -1: the current render context's own setting
};
static_assert(sizeof(RenderStates) == 16 * 4);

void InitRenderStates(RenderStates& block);
// Records the primitive type for later draws, then sets the device states in
// a fixed order through the device layer.
void ApplyRenderStates(RenderStates const& block);

}  // namespace GWLAB
