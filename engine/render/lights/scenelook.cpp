// The fog and scene light records and the colour-correction matrix.
#include "engine/render/lights/scenelook.h"

#include <cmath>

#include <cstring>

namespace GWLAB {
namespace {

// Holds the single fog record and scene light record, and turns them into shader values. Callers
// fill and blend the records through the accessors; RefreshSceneConstants then derives the fog's
// shader colour and the light's final direction and colour. RefreshShaderVector reads that final
// direction, so it has to run after the refresh. The colour matrix shares none of this state and
// depends on its arguments alone.
FogRecord g_fog{};
SceneLightRecord g_light{};
float g_angleA = 0, g_angleB = 0;

// out = out × m (row-major 4 × 4).
void MultiplyRight(float out[16], float const m[16])
{
    // The product goes to a temporary because out is also the left operand; writing it in place
    // would feed new cells into later sums.
    float r[16];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float s = 0;
            for (int k = 0; k < 4; ++k)
                s += out[i * 4 + k] * m[k * 4 + j];
            r[i * 4 + j] = s;
        }
    std::memcpy(out, r, sizeof r);
}

void Identity(float m[16])
{
    std::memset(m, 0, 16 * sizeof(float));
    m[0] = m[5] = m[10] = m[15] = 1;
}

}  // namespace

FogRecord& SGR_fogRecord() { return g_fog; }
SceneLightRecord& SGR_sceneLight() { return g_light; }

void SGR_setSceneLightAngles(float a, float b)
{
    // The angles are only stored here. They reach the light at the next ComputeLight, and only for
    // a block with useAngles set.
    g_angleA = a;
    g_angleB = b;
}

void SetFogShaderColour(FogRecord& fog, std::int32_t const colour[4])
{
    for (int i = 0; i < 4; ++i)
        fog.shaderColour[i] = fog.on ? float(colour[i]) / 255.0f : 0.0f;
}

void BlendFog(FogRecord& fog, float x)
{
    // x is not clamped. Halfway from 0 to 255 gives 127.5, stored as 127.
    for (int i = 0; i < 4; ++i)
        fog.currentColour[i] = std::int32_t(x * float(fog.toColour[i]) + (1 - x) * float(fog.fromColour[i]));
}

void BlendLight(SceneLightRecord& light, float x)
{
    // Only the colour is blended; the direction, position and useAngles of currentLight stay as
    // they were.
    for (int i = 0; i < 4; ++i)
        light.currentLight.colour[i] = x * light.toLight.colour[i] + (1 - x) * light.fromLight.colour[i];
}

void ComputeLight(SceneLightRecord& light, LightBlock const& block)
{
    if (block.useAngles) {
        float const sa = std::sin(g_angleA), ca = std::cos(g_angleA), cb = std::cos(g_angleB);
        float v[3] = {block.position[0] + sa * ca, block.position[1] - sa, block.position[2] + cb};
        float const len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        for (int i = 0; i < 3; ++i)
            light.finalDirection[i] = len > 0 ? v[i] / len : 0.0f;
    } else {
        for (int i = 0; i < 3; ++i)
            light.finalDirection[i] = block.direction[i];
        light.finalDirection[3] = 1.0f;
    }
    for (int i = 0; i < 4; ++i)
        light.finalColour[i] = light.lightOn ? block.colour[i] : 0.0f;
}

void RefreshSceneConstants()
{
    SetFogShaderColour(g_fog, g_fog.currentColour);
    ComputeLight(g_light, g_light.currentLight);
}

void RefreshShaderVector(float const* viewDirection)
{
    float v[3];
    for (int i = 0; i < 3; ++i)
        v[i] = g_light.finalDirection[i] + viewDirection[i];
    // When the two directions cancel out the length is 0, and the test leaves zeros instead of
    // dividing by it.
    float const len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (int i = 0; i < 3; ++i)
        g_light.shaderVector[i] = len > 0 ? v[i] / len : 0.0f;
    g_light.shaderVector[3] = 1.0f;
}

bool BuildColourMatrix(ColourCorrection const& s, float out[16])
{
    // Each step multiplies on the right, so with column vectors a colour meets saturation first,
    // then contrast, then brightness. Reordering the blocks changes the result.
    Identity(out);
    bool applied = false;
    float const average = (s.weight[0] + s.weight[1] + s.weight[2]) / 3.0f;
    if (!(s.brightness == 0 && s.offset[0] == 0 && s.offset[1] == 0 && s.offset[2] == 0)) {
        float const b = float(s.brightness) / 128.0f;
        float m[16];
        Identity(m);
        m[0] = m[5] = m[10] = b;
        for (int r = 0; r < 3; ++r)
            m[r * 4 + 3] = s.offset[r] - 0.5f;
        MultiplyRight(out, m);
        applied = true;
    }
    // Zero means "not set" here, not "no contrast"; 128 gives c = 1 and an identity step. At 64, c
    // is 0.5 and half the average weight is added to each channel.
    if (s.contrast != 0) {
        float const c = float(s.contrast) / 128.0f;
        float m[16];
        Identity(m);
        m[0] = m[5] = m[10] = c;
        for (int r = 0; r < 3; ++r)
            m[r * 4 + 3] = (1 - c) * average;
        MultiplyRight(out, m);
        applied = true;
    }
    if (s.saturation != 0) {
        float const v = float(s.saturation) / 128.0f;
        float m[16];
        Identity(m);
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 3; ++col)
                m[r * 4 + col] = (1 - v) * s.weight[r] + (r == col ? v : 0.0f);
        MultiplyRight(out, m);
        applied = true;
    }
    return applied;
}

}  // namespace GWLAB
