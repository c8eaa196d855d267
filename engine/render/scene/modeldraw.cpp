// The model-drawing step of a scene node: world constants, bones, the
// object colour and the render item's pixel constant blocks.
#include "engine/render/device/devicestate.h"
#include "engine/render/scene/modelinstance.h"
#include "engine/render/scene/scenenode.h"
#include "engine/sim/players/anim/anim.h"

#include <cstring>

namespace GWLAB {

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
}

}  // namespace GWLAB
