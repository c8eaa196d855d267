// The render-state block of geometry primitives.
#include "engine/render/methods/renderstates.h"

#include "engine/render/device/deviceholder.h"
#include "engine/render/device/devicestate.h"
#include "engine/render/device/rendercontext.h"

namespace GWLAB {

// Defaults describe an opaque, depth-tested strip. The blend factors are already those of ordinary
// alpha blending, so setting alphaBlendEnable to 1 is enough to get it.
void InitRenderStates(RenderStates& block)
{
    block.primitiveType = D3DPT_TRIANGLESTRIP;
    block.cullEnable = 1;
    block.cullOrder = 1;
    block.zEnable = 1;
    block.zFunc = D3DCMP_LESSEQUAL;
    block.blendPreset = 0;
    block.alphaTestEnable = 0;
    block.alphaRef = 16;
    // Once the test is enabled, alpha 16 is rejected and 17 passes.
    block.alphaFunc = D3DCMP_GREATER;
    block.keepTextures = 1;
    block.alphaBlendEnable = 0;
    block.fillMode = 3;  // solid
    block.blendOp = D3DBLENDOP_ADD;
    block.srcBlend = D3DBLEND_SRCALPHA;
    block.destBlend = D3DBLEND_INVSRCALPHA;
    block.zWriteEnable = 1;
}

void ApplyRenderStates(RenderStates const& block)
{
    GWGL::DeviceHolder& holder = GWGL::GetDeviceHolder();
    auto rs = [&](D3DRENDERSTATETYPE state, std::int32_t value) {
        holder.SetRenderState(state, static_cast<DWORD>(value));
    };
    GWGL::SetPrimitiveType(static_cast<D3DPRIMITIVETYPE>(block.primitiveType));
    // Any value other than 0 leaves the textures as earlier draws bound them.
    if (block.keepTextures == 0)
        for (DWORD s = 0; s < kTextureStages; ++s)
            holder.SetTexture(s, nullptr);
    // The -1 is resolved at each apply and not stored back, so one block can follow different
    // contexts.
    rs(D3DRS_ZWRITEENABLE, block.zWriteEnable == -1 ? GWGL::CurrentContextDepthWrite() : block.zWriteEnable);
    rs(D3DRS_FILLMODE, block.fillMode);
    rs(D3DRS_BLENDOP, block.blendOp);
    ApplyCullMode(block.cullEnable, block.cullOrder);
    rs(D3DRS_ZENABLE, block.zEnable);
    // Depth function, blending and alpha test go down in one call; blendPreset is not read here.
    ApplyDepthBlendAndAlphaTest(block.zFunc, block.srcBlend, block.destBlend, block.alphaTestEnable, block.alphaRef,
                                block.alphaFunc, block.alphaBlendEnable);
}

}  // namespace GWLAB
