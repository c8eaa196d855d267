/*
 * Fills blocks of fixed-function state with defaults and sends them to the Direct3D 9 device
 * through the device holder. Render states are edited in memory by the setters and go out in full
 * whenever ApplyRenderStates2 runs. Texture stages are compared with g_stageCache first, and only
 * the differences are sent. That works only while the cache matches the device, so
 * ResetTextureStages has to run after a device is created or reset and before the next
 * ApplyTextureStages.
 */
#include "engine/render/geometry/stateblocks.h"

#include "engine/render/device/devicecaps.h"
#include "engine/render/device/deviceholder.h"
#include "engine/render/device/devicestate.h"
#include "engine/render/device/rendercontext.h"

#include <algorithm>
#include <cstring>

namespace GWLAB {

// The row number is the preset that SetBlendPreset looks up, so reordering the rows changes what a
// stored preset number means.
BlendPreset const kBlendPresets[kBlendPresetCount] = {
    {D3DBLEND_ONE, D3DBLEND_ZERO, D3DBLENDOP_ADD},          {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, D3DBLENDOP_ADD},
    {D3DBLEND_SRCALPHA, D3DBLEND_ONE, D3DBLENDOP_ADD},      {D3DBLEND_SRCALPHA, D3DBLEND_ZERO, D3DBLENDOP_ADD},
    {D3DBLEND_DESTCOLOR, D3DBLEND_ZERO, D3DBLENDOP_ADD},    {D3DBLEND_ONE, D3DBLEND_ONE, D3DBLENDOP_REVSUBTRACT},
};

// Indexed with StageArray. SendStage uses one number both for the row in values and for the state
// it sends, so an entry out of step with the enum would send one state's value as another.
D3DTEXTURESTAGESTATETYPE const kStageStates[kStageArrays] = {
    D3DTSS_COLOROP,       D3DTSS_COLORARG0,     D3DTSS_COLORARG1,     D3DTSS_COLORARG2,     D3DTSS_ALPHAOP,
    D3DTSS_ALPHAARG0,     D3DTSS_ALPHAARG1,     D3DTSS_ALPHAARG2,     D3DTSS_RESULTARG,     D3DTSS_BUMPENVMAT00,
    D3DTSS_BUMPENVMAT01,  D3DTSS_BUMPENVMAT10,  D3DTSS_BUMPENVMAT11,  D3DTSS_TEXCOORDINDEX, D3DTSS_BUMPENVLSCALE,
    D3DTSS_BUMPENVLOFFSET, D3DTSS_TEXTURETRANSFORMFLAGS,
};

namespace {

constexpr std::int32_t kDiffuse = static_cast<std::int32_t>(D3DTA_DIFFUSE);

TextureStages MakeInitialStages()
{
    TextureStages block;
    InitTextureStages(block);
    return block;
}

// Has to be defined before g_stageCache: objects in one source file are initialised in order of
// definition, and the cache copies this one.
TextureStages const g_initialStages = MakeInitialStages();
// Initialised when the program loads; valid for a device after
// ResetTextureStages.
TextureStages g_stageCache = g_initialStages;

// Updates the cache and the device together, without comparing. The values are indexed by array
// first and stage second, the reverse of the parameter order.
void SendStage(GWGL::DeviceHolder& holder, int stage, int array, std::int32_t value)
{
    g_stageCache.values[array][stage] = value;
    holder.SetTextureStageState(static_cast<DWORD>(stage), kStageStates[array], static_cast<DWORD>(value));
}

// The comparison is with the cache and not with the device, so a stage state set directly through
// the holder goes unnoticed here.
void SendIfChanged(GWGL::DeviceHolder& holder, int stage, int array, std::int32_t value)
{
    if (g_stageCache.values[array][stage] != value)
        SendStage(holder, stage, array, value);
}

}  // namespace

// The alpha test starts enabled with reference 16 and "greater": alpha 16 is rejected and 17
// passes. blendPreset is a record only; what ApplyRenderStates2 sends is srcBlend, destBlend and
// blendOp.
void InitRenderStates2(RenderStates2& block)
{
    block.primitiveType = D3DPT_TRIANGLELIST;
    block.shadeMode = 1;
    block.cullEnable = 0;
    block.cullOrder = 1;
    block.zFunc = D3DCMP_LESSEQUAL;
    block.blendPreset = 0;
    block.alphaTestEnable = 1;
    block.alphaRef = 16;
    block.alphaFunc = D3DCMP_GREATER;
    block.keepTextures = 1;
    block.alphaBlendEnable = 0;
    block.fillMode = 3;
    block.blendOp = D3DBLENDOP_ADD;
    block.srcBlend = D3DBLEND_SRCALPHA;
    block.destBlend = D3DBLEND_INVSRCALPHA;
    block.nPatchSegments = 1.0f;
    block.zWriteEnable = -1;
}

// Like the other setters that answer true, this stores the value unchecked. Nothing reaches the
// device before ApplyRenderStates2.
bool SetPrimitiveType(RenderStates2& block, std::int32_t type)
{
    block.primitiveType = type;
    return true;
}

bool SetShadeMode(RenderStates2& block, std::int32_t mode)
{
    block.shadeMode = mode;
    return true;
}

bool SetCullEnable(RenderStates2& block, std::uint8_t on)
{
    block.cullEnable = on;
    return true;
}

bool SetZFunc(RenderStates2& block, std::int32_t func)
{
    block.zFunc = func;
    return true;
}

bool SetAlphaFunc(RenderStates2& block, std::int32_t func)
{
    block.alphaFunc = func;
    return true;
}

bool SetKeepTextures(RenderStates2& block, std::uint8_t keep)
{
    block.keepTextures = keep;
    return true;
}

bool SetZEnable(RenderStates2&, std::uint8_t)
{
    return false;
}

bool SetAlphaBlendEnable(RenderStates2& block, std::int32_t enable)
{
    block.alphaBlendEnable = enable;
    return true;
}

bool SetZWrite(RenderStates2& block, std::uint8_t on)
{
    block.zWriteEnable = on;
    return true;
}

// The order names the triangles that are dropped: 0 drops clockwise ones, 1 counter-clockwise
// ones. With enable 0 the order is not looked at.
void ApplyCullMode(std::int32_t cullEnable, std::int32_t cullOrder)
{
    GWGL::DeviceHolder& holder = GWGL::GetDeviceHolder();
    if (cullEnable == 0)
        holder.SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    else if (cullOrder == 0)
        holder.SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    else if (cullOrder == 1)
        holder.SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
}

void ApplyDepthBlendAndAlphaTest(std::int32_t zFunc, std::int32_t srcBlend, std::int32_t destBlend,
                                 std::int32_t alphaTestEnable, std::int32_t alphaRef, std::int32_t alphaFunc,
                                 std::int32_t alphaBlendEnable)
{
    GWGL::DeviceHolder& holder = GWGL::GetDeviceHolder();
    auto rs = [&](D3DRENDERSTATETYPE state, std::int32_t value) {
        holder.SetRenderState(state, static_cast<DWORD>(value));
    };
    rs(D3DRS_ZFUNC, zFunc);
    rs(D3DRS_SRCBLEND, srcBlend);
    rs(D3DRS_DESTBLEND, destBlend);
    rs(D3DRS_ALPHATESTENABLE, alphaTestEnable);
    rs(D3DRS_ALPHAREF, alphaRef);
    rs(D3DRS_ALPHAFUNC, alphaFunc);
    // A value such as 2 keeps whatever blending was set before, though the blend factors above
    // have still been sent.
    if (alphaBlendEnable == 0 || alphaBlendEnable == 1)
        rs(D3DRS_ALPHABLENDENABLE, alphaBlendEnable);
}

void ApplyRenderStates2(RenderStates2 const& block)
{
    GWGL::DeviceHolder& holder = GWGL::GetDeviceHolder();
    auto rs = [&](D3DRENDERSTATETYPE state, std::int32_t value) {
        holder.SetRenderState(state, static_cast<DWORD>(value));
    };
    // The primitive type is not a device render state, so it is handed to GWGL, which answers it
    // again through PrimitiveType.
    GWGL::SetPrimitiveType(static_cast<D3DPRIMITIVETYPE>(block.primitiveType));
    if (block.keepTextures == 0)
        for (DWORD s = 0; s < kTextureStages; ++s)
            holder.SetTexture(s, nullptr);
    rs(D3DRS_ZWRITEENABLE, block.zWriteEnable == -1 ? GWGL::CurrentContextDepthWrite() : block.zWriteEnable);
    holder.SetNPatchMode(block.nPatchSegments);
    rs(D3DRS_PATCHEDGESTYLE, 0);
    rs(D3DRS_FILLMODE, block.fillMode);
    rs(D3DRS_BLENDOP, block.blendOp);
    ApplyCullMode(block.cullEnable, block.cullOrder);
    // Modes 1 and 2 differ only in the specular switch. A mode outside 0 to 2 leaves both shading
    // and specular as they were.
    switch (block.shadeMode) {
    case 0:
        rs(D3DRS_SHADEMODE, D3DSHADE_FLAT);
        rs(D3DRS_SPECULARENABLE, FALSE);
        break;
    case 1:
        rs(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
        rs(D3DRS_SPECULARENABLE, FALSE);
        break;
    case 2:
        rs(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
        rs(D3DRS_SPECULARENABLE, TRUE);
        break;
    default: break;
    }
    ApplyDepthBlendAndAlphaTest(block.zFunc, block.srcBlend, block.destBlend, block.alphaTestEnable, block.alphaRef,
                                block.alphaFunc, block.alphaBlendEnable);
}

// Writes all 17 arrays for all 8 stages. MakeInitialStages passes in an uninitialised block and
// the result becomes the cache, so an array left out here would later be compared as an
// indeterminate value.
void InitTextureStages(TextureStages& block)
{
    for (int s = 0; s < kTextureStages; ++s) {
        // v[a] points at this stage's entry in array a, so the lines below can name a state
        // without repeating the stage.
        std::int32_t* v[kStageArrays];
        for (int a = 0; a < kStageArrays; ++a)
            v[a] = &block.values[a][s];
        *v[kColourOp] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        *v[kColourArg0] = D3DTA_CURRENT;
        *v[kColourArg1] = D3DTA_TEXTURE;
        *v[kColourArg2] = D3DTA_CURRENT;
        *v[kAlphaOp] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        *v[kAlphaArg0] = D3DTA_CURRENT;
        *v[kAlphaArg1] = D3DTA_TEXTURE;
        *v[kAlphaArg2] = D3DTA_CURRENT;
        *v[kResultArg] = D3DTA_CURRENT;
        *v[kBumpMat00] = *v[kBumpMat01] = *v[kBumpMat10] = *v[kBumpMat11] = 0;
        *v[kTexCoordIndex] = s;
        *v[kBumpLumScale] = *v[kBumpLumOffset] = *v[kTransformFlags] = 0;
    }
    block.lastStage = 0;
}

// While a pixel shader is bound nothing is sent and the cache is not touched either, so the same
// block applied after unbinding still finds its differences and sends them.
void ApplyTextureStages(TextureStages const& block)
{
    // A pixel shader replaces the whole fixed-function texture pipeline.
    if (GWGL::BoundPixelShader())
        return;
    GWGL::DeviceHolder& holder = GWGL::GetDeviceHolder();
    // A block's own lastStage is outside data for the cache: it is held to
    // the stages that exist.
    int const last = std::clamp(block.lastStage, -1, kTextureStages - 1);
    for (int s = 0; s <= last; ++s) {
        // Read before the loop below, which makes the cache equal to the block; after it the
        // change could no longer be seen.
        bool const colourOpChanged = g_stageCache.values[kColourOp][s] != block.values[kColourOp][s];
        for (int a = 0; a < kStageArrays; ++a)
            SendIfChanged(holder, s, a, block.values[a][s]);
        std::int32_t const op = block.values[kColourOp][s];
        // Going from MODULATE to SELECTARG1 with diffuse as argument 1 unbinds the stage's
        // texture. Applying the same block again does not, so a texture bound in between stays.
        if (colourOpChanged && ((op == D3DTOP_SELECTARG1 && block.values[kColourArg1][s] == kDiffuse) ||
                                (op == D3DTOP_SELECTARG2 && block.values[kColourArg2][s] == kDiffuse)))
            holder.SetTexture(static_cast<DWORD>(s), nullptr);
    }
    // With lastStage 0 this covers stages 1 to 7, with -1 all eight. The four states are put back
    // to their initial values; the other arrays of these stages are left as last sent.
    for (int s = last + 1; s < kTextureStages; ++s) {
        SendIfChanged(holder, s, kColourOp, D3DTOP_DISABLE);
        SendIfChanged(holder, s, kAlphaOp, D3DTOP_DISABLE);
        SendIfChanged(holder, s, kTransformFlags, 0);
        SendIfChanged(holder, s, kTexCoordIndex, s);
    }
}

// Uses SendStage and not SendIfChanged: once the cache has been set to the initial block, every
// comparison would find the values equal and nothing would go out.
void ResetTextureStages()
{
    GWGL::DeviceHolder& holder = GWGL::GetDeviceHolder();
    g_stageCache = g_initialStages;
    GWGL::DeviceCaps const* record = GWGL::CurrentCapsRecord();
    // No caps record counts as 0 blend stages, and a device with 12 is held to 8. With 4, stages 0
    // to 3 get 17 states each and stages 4 to 7 three each, 80 calls in all.
    int const n = std::min<int>(record ? static_cast<int>(record->caps.MaxTextureBlendStages) : 0, kTextureStages);
    for (int s = 0; s < n; ++s)
        for (int a = 0; a < kStageArrays; ++a)
            SendStage(holder, s, a, g_initialStages.values[a][s]);
    for (int s = std::max(n, 0); s < kTextureStages; ++s) {
        SendStage(holder, s, kColourOp, D3DTOP_DISABLE);
        SendStage(holder, s, kAlphaOp, D3DTOP_DISABLE);
        SendStage(holder, s, kTexCoordIndex, s);
    }
}

// A reference to the live cache, not a snapshot: later calls to ApplyTextureStages or
// ResetTextureStages change what it shows.
TextureStages const& TextureStageCache()
{
    return g_stageCache;
}

}  // namespace GWLAB
