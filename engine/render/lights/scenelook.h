#pragma once
// The scene's fog and light records, which the screen-effect set-up fills,
// effects and the weather blend over time and the frame turns into shader
// constants, and the colour matrix of the colour-correction pass.
#include <cstdint>

namespace GWLAB {

struct FogRecord {
    std::int32_t fromColour[4];  // R, G, B, A, 0-255
    std::int32_t currentColour[4];
    std::int32_t toColour[4];
    float shaderColour[4];
    bool on = false;
};

struct LightBlock {
    float colour[4];  // R, G, B and a fourth value (the specular power)
    float direction[3];
    std::uint8_t useAngles;
    float position[3];
};

struct SceneLightRecord {
    std::uint8_t lightOn = 1;
    LightBlock fromLight{}, currentLight{}, toLight{};
    float shaderVector[4]{};
    float finalDirection[4]{};
    float finalColour[4]{};
};

FogRecord& SGR_fogRecord();
SceneLightRecord& SGR_sceneLight();
// The two scene light angles (radians) the world set-up gives.
void SGR_setSceneLightAngles(float a, float b);

// shaderColour = colour / 255 while fog is on, else zeros.
void SetFogShaderColour(FogRecord& fog, std::int32_t const colour[4]);
// currentColour = x to + (1 - x) from, cut toward zero.
void BlendFog(FogRecord& fog, float x);
// The colour of currentLight = x to + (1 - x) from.
void BlendLight(SceneLightRecord& light, float x);
// Final direction and colour from a block.
void ComputeLight(SceneLightRecord& light, LightBlock const& block);
// The frame's refresh of both records: the fog's shader colour from its
// current colour, the light's final values from its current block.
void RefreshSceneConstants();
// The shaders' vector of the scene light: its final direction plus the view
// direction, normalised, with 1.0 as the fourth value.
void RefreshShaderVector(float const* viewDirection);

// The colour-correction settings: brightness, saturation and contrast as
// integers with 128 for 1.0, three colour offsets and three luminance
// weights.
struct ColourCorrection {
    std::int32_t brightness, saturation, contrast;
    float offset[3];
    float weight[3];
};
// Builds the colour matrix (row-major, colours as column vectors) from
// identity; false when no matrix applies (the pass is skipped).
bool BuildColourMatrix(ColourCorrection const& settings, float out[16]);

}  // namespace GWLAB
