#pragma once
// The render states that the stadium, the static nets and the corner flags
// give their models: rows of (text in the model's file name, render method,
// block fields). A model is known by its file name after the folder.
#include "engine/render/methods/renderstates.h"

namespace GWLAB {

class SceneObjectNode;
class ModelInstance;

struct ModelStateRow {
    char const* name;  // the file name contains it
    char const* method;
    int cullEnable;  // 1: counter-clockwise culling, 0: none
    int blendKind;
    int alphaTestEnable, alphaRef, alphaFunc;
    int alphaBlendEnable;
    int zWriteEnable;
};

extern ModelStateRow const kStadiumModelStates[5];
extern ModelStateRow const kLeftNetModelStates[1];
extern ModelStateRow const kRightNetModelStates[1];
extern ModelStateRow const kCornerFlagModelStates[1];

// The block of a row: the initial block with the row's fields.
RenderStates ModelStateBlock(ModelStateRow const& row);
// Gives one model the rows its name matches, in table order: the first
// sets the method and block of every primitive, each further one adds a
// pass. The rows applied.
int ApplyModelStates(ModelInstance& instance, ModelStateRow const* rows, int count);
// The same for the model of every child of a node.
int ApplyModelStates(SceneObjectNode& node, ModelStateRow const* rows, int count);
template <int N>
int ApplyModelStates(SceneObjectNode& node, ModelStateRow const (&rows)[N])
{
    return ApplyModelStates(node, rows, N);
}

}  // namespace GWLAB
