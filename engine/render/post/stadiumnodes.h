#pragma once
// The stadium's scene nodes: the stadium with its model states, the
// stadium shadow and the scrolling textures; the static nets; the
// stadium-shadow drawing node.
#include <cstdint>

struct SceneRenderItem;

namespace GWLAB {

class SceneObjectNode;

struct StadiumShadowState {
    std::int32_t value = 0;  // 135 on pitch model 1
    SceneObjectNode* model = nullptr;  // the node named "stadium_shadow"
    SceneRenderItem const* stadiumItem = nullptr;
    std::int32_t frame = 0;  // the scrolling textures' clock
};
StadiumShadowState& TheStadiumShadow();

// The stadium's set-up: the shadow state, the scrolling texture list, the
// clear colour by lighting condition when the sky is off, and the shadow
// model looked up.
void SetupStadiumShadow();
// The stadium's per-frame step: the scrolling textures run, then the
// stadium's render item is kept for the shadow.
void SetStadiumShadowModel(SceneRenderItem const* item);
void ForgetStadiumShadow();
// Draws the shadow model with the "ShadowRender" variant; false while no
// shadow model is known.
bool DrawStadiumShadow();
// The view's clear colour when the sky is off, by lighting condition.
void StadiumClearColour(int lighting, float out[3]);

void RegisterStadiumNodes();

}  // namespace GWLAB
