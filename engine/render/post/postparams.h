#pragma once
// The post effects' look settings: the four 19-value parameter sets (A,
// current, B and the override) that presentation scripts and the weather
// blend, the vignette and post-effects switches, what one frame's
// application of them asks of the colour correction and the bloom, and
// the depth-of-field controller that picks a focus and a sharp range.
#include <cstdint>

namespace GWLAB {

// Values 0 to 2 and 18 are integers, the others floats; kept as floats
// with the integers exact.
struct PostFxParams {
    float v[19];
};
enum : int { kParamSetA = 0, kParamSetCurrent = 1, kParamSetB = 2, kParamSetOverride = 3 };

PostFxParams& SGR_paramSet(int index);
void SGR_resetParamSets();
void SGR_storeParamSet(int index, PostFxParams const& source);
void SGR_readParamSet(PostFxParams& out);
// current = x B + (1 - x) A for values 0 to 5, 8 to 10, 12 to 17; 0 to 2
// rounded.
void SGR_blendParamSets(float x);
float SGR_getParamSingle(int index);  // value 6 + index for 0..1, 11 + index for 2..
void SGR_setParamSingle(int index, float value);
void SGR_setVignetteSwitch(bool on);
bool SGR_vignetteSwitch();
// On only while "DISABLE_POSTFX" is 0.
void SGR_setPostFxSwitch(bool on);
bool SGR_postFxSwitch();
void SGR_setPostFxOverride(bool on);
bool SGR_postFxOverride();

// What one frame's application asks for.
struct PostFxFrame {
    bool colourCorrection;  // run (the front end is not active)
    std::int32_t brightness, saturation, contrast;
    float offset[3], weight[3];
    bool bloom;  // render the bloom (value 11 is 0)
    float bloomIntensity, bloomThreshold, bloomBlur;
    bool vignette;
    // The presentation scripts' luminosity state: its switch and the level
    // fraction and colour as bytes.
    bool luminosity;
    std::uint8_t luminosityBytes[4];
};
PostFxFrame SGR_postFxFrame(bool frontEndActive);
// One frame's application: the frame's requests handed to the drawing
// hook (the colour correction, the bloom and the vignette) and kept.
void SGR_setPostFxDrawer(void (*draw)(PostFxFrame const& frame), bool (*frontEndActive)());
PostFxFrame const& SGR_applyPostFxParams();
// The requests the frame's application made last.
PostFxFrame const& SGR_lastPostFxFrame();

// The depth-of-field controller.
struct DepthOfFieldState {
    float strength;  // 0 off, 1 high quality, 2
    float second;
    float blur, focus, nearRange, farRange;
    float smoothNear, smoothFar, smoothStep;
    float tuningA, tuningB;
    bool smoothing;
    float nearLimit, farLimit;
    // The eight values of a screen-effect file's last line: the two
    // sharp-zone values (blur and focus distance), NearBlurBias,
    // FarBlurBias, NearBlurStrength, FarBlurStrength, the far strength of
    // camera scheme 23 and one unread value.
    float fileValues[8];
};
DepthOfFieldState& SGR_dof();
void SGR_resetDepthOfField();
// Hooks to the display and the quality selection.
struct DepthOfFieldHooks {
    bool (*windowed)() = nullptr;
    bool (*qualityDisables)() = nullptr;
    void (*selectVariant)(char const* name) = nullptr;  // null: the current variant again
};
void SGR_setDofHooks(DepthOfFieldHooks const& hooks);
void SGR_enableDepthOfField(bool high);
void SGR_disableDepthOfField();
float SGR_dofBlurFromFov(float twiceFov);
// The camera: position and normalised viewing direction; the field of
// view for the blur.
void SGR_setDofCamera(float const position[3], float const direction[3], float fovDegrees);
// The camera's near and far limits: a focus outside them turns depth of
// field off.
void SGR_setDofLimits(float nearLimit, float farLimit);
float SGR_viewDepth(float const point[3]);
// The 25 tracked objects' positions and the pitch's half sizes.
void SGR_setDofObjects(float const (*positions)[3], int count, float halfWidth, float halfLength);
bool SGR_isDofCandidate(int index);
void SGR_computeDofFocus(float const target[3], float* focus, float* nearRange, float* farRange);
void SGR_updateDepthOfField(float focus, float nearRange, float farRange, float blur);
void SGR_setDepthOfField(float focus, float nearRange, float farRange, float a, float b, float second, float blur);
// The two sharp-zone values clamped to [0, 8900] / 9000: (near bias, far
// bias), the smaller first.
void SGR_dofBiases(float* nearBias, float* farBias);

}  // namespace GWLAB
