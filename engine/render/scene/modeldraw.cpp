// The model-drawing step of a scene node: world constants, bones, the
// object colour and the render item's pixel constant blocks.
#include "engine/render/device/devicestate.h"
#include "engine/render/device/rendercontext.h"
#include "engine/render/frame/sgr.h"
#include "engine/render/methods/quality.h"
#include "engine/render/prim/catalogue.h"
#include "engine/render/scene/modelinstance.h"
#include "engine/render/scene/scenenode.h"
#include "engine/sim/players/anim/anim.h"

#include <cmath>
#include <cstring>

namespace GWLAB {

namespace {

GWGL::RenderContextExtension* ScreenExtension()
{
    GWGL::RenderContext* screen = SGR_getScreenContext();
    return screen ? screen->Extension() : nullptr;
}

}  // namespace

void SGR_setFog(float const record[4], float a, float b)
{
    // Each pixel once: the first triangle to reach it marks the stencil, so
    // the overlapping faces of a flattened mesh darken it only once.
    if (Quality().stencilAvailable)
        if (GWGL::RenderContextExtension* e = ScreenExtension()) {
            e->SetStencilZFail(D3DSTENCILOP_KEEP);
            e->SetStencilPass(D3DSTENCILOP_REPLACE);
            e->SetStencilFail(D3DSTENCILOP_KEEP);
            e->SetStencilFunc(D3DCMP_NOTEQUAL);
            e->SetStencilRef(1);
            e->SetStencilMask(1);
            e->SetStencilWriteMask(1);
            e->SetStencilEnable(true);
        }
    // The fog colour and its start, range and inverse density: the colour
    // block the planar-shadow methods load into c16 and c17.
    float* block = TheMethodConstants().planarShadow;
    std::memcpy(block, record, 4 * sizeof(float));
    if (a > 0.0f && b > 0.0f) {
        block[4] = a;
        block[5] = std::fabs(record[3] - a);
        block[6] = 1.0f / b;
    } else {
        block[4] = record[3];
        block[5] = block[6] = 0.0f;
    }
    block[7] = 0.0f;
}

void SGR_setModelConstants(SceneModelNode* node, SceneRenderItem* item, ModelInstance* instance)
{
    if (!instance)
        return;
    // The render item's culling: an object out of view draws nothing.
    if (item && !item->visible)
        return;
    SceneObjectNode* owner = item && item->owner ? static_cast<SceneObjectNode*>(item->owner) : nullptr;
    if (owner && owner->bonePalette && std::strncmp(instance->GetModelFileName(), "m41__.tagged", 12) == 0)
        if (float* bones = ANIM_getBoneMatrixBuffer(0))
            std::memcpy(bones, owner->bonePalette, 51 * 16 * sizeof(float));
    if (owner && owner->bonePalette && node && node->boneMask)
        instance->SetBonePalette(owner->bonePalette, std::uint32_t(node->boneMask),
                                 std::uint32_t(node->boneMask >> 32));
    // A shadow model's fog record is its shadow colour: its own person's
    // colour and strength for its light, with the alpha and the shadow
    // distance the set-up gave the model.
    if (node && node->shadowColour)
        SGR_setFog(node->shadowColour, node->shadowValues[0], node->shadowValues[1]);
    float colour[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    if (item && item->colourAlpha > 0.01f)
        colour[3] = item->colourAlpha;
    GWGL::SetPixelShaderConstants(0, colour, 1);
    if (item)
        for (int i = 0; i < item->constantBlockCount && i < 4; ++i)
            if (item->constantBlockData[i] && item->constantBlockCount4[i] > 0)
                GWGL::SetPixelShaderConstants(unsigned(item->constantBlockFirst[i]), item->constantBlockData[i],
                                              unsigned(item->constantBlockCount4[i]));
    instance->Render();
    if (GWGL::RenderContextExtension* e = ScreenExtension())
        e->SetStencilEnable(false);
}

}  // namespace GWLAB
