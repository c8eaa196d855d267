#pragma once
// Fixed-function state blocks: plain records of device states applied in a
// fixed order. The extended render-state block (17 words) serves the glyph
// renderer; the texture-stage block drives the fixed-function texture
// pipeline through one process-wide copy of the values last sent, so that
// only changes reach the device. Render thread only.
#include "platform/d3d9/d3d9types.h"

#include <cstdint>

namespace GWLAB {

// Blend presets 0 to 5: source, destination and operation.
struct BlendPreset {
    std::int32_t srcBlend;
    std::int32_t destBlend;
    std::int32_t blendOp;
};
constexpr int kBlendPresetCount = 6;
extern BlendPreset const kBlendPresets[kBlendPresetCount];

struct RenderStates2 {
    std::int32_t primitiveType;
    std::int32_t shadeMode;  // 0 flat, 1 Gouraud, 2 Gouraud with specular
    std::int32_t cullEnable;
    std::int32_t cullOrder;  // 0 clockwise, 1 counter-clockwise
    std::int32_t zFunc;
    std::int32_t blendPreset;
    std::int32_t alphaTestEnable;
    std::int32_t alphaRef;
    std::int32_t alphaFunc;
    std::int32_t keepTextures;      // 0: stages 0 to 7 unbound first
    std::int32_t alphaBlendEnable;  // only 0 and 1 reach the device
    std::int32_t fillMode;
    std::int32_t blendOp;
    std::int32_t srcBlend;
    std::int32_t destBlend;
    float nPatchSegments;
    std::int32_t zWriteEnable;  // -1: the current render context's own setting
};
static_assert(sizeof(RenderStates2) == 17 * 4);

void InitRenderStates2(RenderStates2& block);
bool SetPrimitiveType(RenderStates2& block, std::int32_t type);
bool SetShadeMode(RenderStates2& block, std::int32_t mode);
bool SetCullEnable(RenderStates2& block, std::uint8_t on);
bool SetZFunc(RenderStates2& block, std::int32_t func);
bool SetAlphaFunc(RenderStates2& block, std::int32_t func);
bool SetKeepTextures(RenderStates2& block, std::uint8_t keep);
// This form has no z-enable word: nothing is stored and the answer is false.
bool SetZEnable(RenderStates2& block, std::uint8_t on);
bool SetAlphaBlendEnable(RenderStates2& block, std::int32_t enable);
// A byte, so the context's own setting (-1) cannot be chosen through it.
bool SetZWrite(RenderStates2& block, std::uint8_t on);
void ApplyRenderStates2(RenderStates2 const& block);

// False, with the blend values untouched, for a preset outside 0 to 5.
// Serves every block form with blendPreset, srcBlend, destBlend and blendOp.
template <class Block>
bool SetBlendPreset(Block& block, std::int32_t preset)
{
    if (preset < 0 || preset >= kBlendPresetCount)
        return false;
    block.blendPreset = preset;
    block.srcBlend = kBlendPresets[preset].srcBlend;
    block.destBlend = kBlendPresets[preset].destBlend;
    block.blendOp = kBlendPresets[preset].blendOp;
    return true;
}

// The steps both block forms share. Cull: enable 0 gives no culling, order 0
// clockwise, order 1 counter-clockwise, other orders leave the mode as it is.
void ApplyCullMode(std::int32_t cullEnable, std::int32_t cullOrder);
// zFunc, srcBlend, destBlend, the alpha test (enable, reference, function)
// and alpha blending (only 0 and 1 reach the device), in that order.
void ApplyDepthBlendAndAlphaTest(std::int32_t zFunc, std::int32_t srcBlend, std::int32_t destBlend,
                                 std::int32_t alphaTestEnable, std::int32_t alphaRef, std::int32_t alphaFunc,
                                 std::int32_t alphaBlendEnable);

// Both block forms keep blendPreset, srcBlend and destBlend (words 5, 13
// and 14) and alphaTestEnable (word 6) under the same names.
template <class Block>
void SetBlend(Block& block, std::int32_t preset, std::int32_t srcBlend, std::int32_t destBlend)
{
    block.blendPreset = preset;
    block.srcBlend = srcBlend;
    block.destBlend = destBlend;
}
template <class Block>
void SetAlphaTestEnable(Block& block, std::uint8_t enable)
{
    block.alphaTestEnable = enable;
}

constexpr int kTextureStages = 8;
constexpr int kStageArrays = 17;

// The arrays of the texture-stage block, in the order they are sent.
enum StageArray : int {
    kColourOp, kColourArg0, kColourArg1, kColourArg2, kAlphaOp, kAlphaArg0, kAlphaArg1, kAlphaArg2, kResultArg,
    kBumpMat00, kBumpMat01, kBumpMat10, kBumpMat11, kTexCoordIndex, kBumpLumScale, kBumpLumOffset,
    kTransformFlags,
};
// The texture-stage state each array drives.
extern D3DTEXTURESTAGESTATETYPE const kStageStates[kStageArrays];

struct TextureStages {
    std::int32_t values[kStageArrays][kTextureStages];
    std::int32_t lastStage;  // the highest stage the block drives
};

void InitTextureStages(TextureStages& block);
void ApplyTextureStages(TextureStages const& block);
// Sends the initial block to the device (after a creation or a reset).
void ResetTextureStages();
// The values last sent (valid after ResetTextureStages).
TextureStages const& TextureStageCache();

}  // namespace GWLAB
