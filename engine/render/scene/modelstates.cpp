// The model render-state tables of the stadium, net and flag nodes.
#include "engine/render/scene/modelstates.h"

#include "engine/render/geometry/stateblocks.h"
#include "engine/render/methods/rendermethod.h"
#include "engine/render/scene/modelinstance.h"
#include "engine/render/scene/scenenode.h"

#include <cstring>

namespace GWLAB {

// "stadium." models take two passes: alpha-tested and double-sided with
// depth writes, then blended and culled without.
ModelStateRow const kStadiumModelStates[5] = {
    {"shadow.", "ClipTextureNodepthwrite", 1, 1, 0, 16, D3DCMP_GREATER, 1, 0},
    {"track.", "ClipTextureNodepthwrite", 1, 1, 0, 16, D3DCMP_GREATER, 1, 0},
    {"nets.", "Texture2x", 1, 1, 0, 16, D3DCMP_GREATER, 1, 1},
    {"stadium.", "Texture2x", 0, 1, 1, 4, D3DCMP_GREATEREQUAL, 1, 1},
    {"stadium.", "ClipTextureNodepthwrite", 1, 1, 0, 4, D3DCMP_GREATEREQUAL, 1, 0},
};
// The net is double-sided and blended but still writes depth. The alpha test passes only alpha
// above 22, so nearly clear pixels leave neither colour nor depth.
ModelStateRow const kLeftNetModelStates[1] = {
    {"staticnet_Y_LEFT.", "Texture2x", 0, 1, 1, 22, D3DCMP_GREATER, 1, 1}};
ModelStateRow const kRightNetModelStates[1] = {
    {"staticnet_Y_RIGHT.", "Texture2x", 0, 1, 1, 22, D3DCMP_GREATER, 1, 1}};
// Alpha test and blending are both off in this row, so its 16 and D3DCMP_GREATER have no effect on
// what is drawn.
ModelStateRow const kCornerFlagModelStates[1] = {{"crnrflag.", "Texture2x", 0, 0, 0, 16, D3DCMP_GREATER, 0, 1}};

RenderStates ModelStateBlock(ModelStateRow const& row)
{
    RenderStates b;
    InitRenderStates(b);
    b.cullEnable = row.cullEnable;
    b.cullOrder = 1;
    // The preset comes before the row's own fields, so the alphaBlendEnable written below has the
    // last word whatever the preset sets.
    SetBlendPreset(b, row.blendKind);
    b.alphaTestEnable = row.alphaTestEnable;
    b.alphaRef = row.alphaRef;
    b.alphaFunc = row.alphaFunc;
    b.alphaBlendEnable = row.alphaBlendEnable;
    b.zWriteEnable = row.zWriteEnable;
    return b;
}

// The counter follows matches, not row numbers. For "stadium.o" the first three stadium rows are
// skipped, the fourth sets the base method and block, the fifth adds a pass, and the result is 2.
// Each call counts from 0 again, so a second call sets the base anew.
int ApplyModelStates(ModelInstance& instance, ModelStateRow const* rows, int count)
{
    // With a null file name no row matches and the result is 0.
    char const* file = instance.GetModelFileName();
    int applied = 0;
    for (int i = 0; i < count; ++i) {
        if (!file || !std::strstr(file, rows[i].name))
            continue;
        RenderMethod* method = GetRenderMethod(rows[i].method, RenderMethodHash(rows[i].method));
        RenderStates const block = ModelStateBlock(rows[i]);
        if (applied == 0)
            instance.SetMethodAndStates(method, block);
        else
            instance.AddPass(method, block);
        ++applied;
    }
    return applied;
}

int ApplyModelStates(SceneObjectNode& node, ModelStateRow const* rows, int count)
{
    int applied = 0;
    for (SceneModelNode* child : node.children)
        if (child && child->instance)  // a model that failed to load has none
            applied += ApplyModelStates(*child->instance, rows, count);
    return applied;
}

}  // namespace GWLAB
