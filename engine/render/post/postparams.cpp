// The post-effect parameter sets and the depth-of-field controller.
#include "engine/render/post/postparams.h"
#include "engine/render/post/scriptlook.h"

#include "engine/platform/settings/settings.h"
#include "engine/render/frame/sgr.h"
#include "engine/presentation/camera/camerasystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace GWLAB {
namespace {

// Holds the post effects' look values and the depth-of-field state as globals, and turns the look
// values into one PostFxFrame per application. A blend mixes sets A and B into the current set;
// SGR_applyPostFxParams then builds the frame from the current or the override set, keeps it and
// hands it to the drawer. For depth of field, camera, limits and object positions come first:
// SGR_computeDofFocus derives a focus and ranges from them, and SGR_updateDepthOfField eases g_dof
// towards those. Static initialisers register the bloom block and the camera hooks.
PostFxParams g_sets[4];
bool g_vignette = false;
bool g_postFx = false;
bool g_override = false;
// Off, with the screen-effect file's defaults until one is read: sharp
// zone 1000 to 1000, near and far blur strengths 2.5 and 3.5.
DepthOfFieldState InitialDepthOfField()
{
    // Zero-filling leaves strength at 0, which is off, and smoothing false, so the first update
    // takes its ranges without easing.
    DepthOfFieldState d{};
    d.second = 1.0f;
    d.smoothStep = 50.0f;
    d.nearLimit = 1.0f;
    d.farLimit = 65535.0f;
    float const values[8] = {1000, 1000, 0, 0, 2.5f, 3.5f, 0, 0};
    std::memcpy(d.fileValues, values, sizeof values);
    return d;
}
DepthOfFieldState g_dof = InitialDepthOfField();
DepthOfFieldHooks g_dofHooks;
float g_camPos[3] = {}, g_camDir[3] = {0, 0, -1}, g_camFov = 45;
float g_objects[25][3] = {};
int g_objectCount = 0;
float g_halfWidth = 2050, g_halfLength = 3050;

// The neutral look: these are the same 128s and 0.5s that SGR_postFxFrame substitutes while the
// post-effects switch is off.
constexpr float kInitial[19] = {128, 128, 128, 0.5f, 0.5f, 0.5f, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0.5f, 0.5f, 0.5f, 0};

// Values 6 to 17 of the current set are the renderer's bloom block, which
// the screen transitions drive; installed with this module.
float* CurrentBloomBlock() { return &g_sets[kParamSetCurrent].v[6]; }
// The comma expression exists to make the registration run during static initialisation; the bool
// itself is never read.
[[maybe_unused]] bool const g_bloomBlockInstalled = (SGR_setBloomBlock(CurrentBloomBlock), true);

// Leaves out 6, 7, 11 and 18, which therefore keep the current set's value through a blend. Of
// these, 6 and 11 are tested against zero as switches, where a mixed value would make no sense.
bool Blended(int i)
{
    return (i >= 0 && i <= 5) || (i >= 8 && i <= 10) || (i >= 12 && i <= 17);
}

}  // namespace

// The mask wraps the index instead of rejecting it: 4 gives set A and -1 the override. The
// reference is to the live set, so writes show in the next frame built from it.
PostFxParams& SGR_paramSet(int index) { return g_sets[index & 3]; }

void SGR_resetParamSets()
{
    for (int s = 0; s < 3; ++s)
        std::memcpy(g_sets[s].v, kInitial, sizeof kInitial);
    // The override set is cleared rather than made neutral, so it needs a stored set before it is
    // switched on: with post effects on, its zeros ask for brightness, saturation and contrast 0.
    std::memset(&g_sets[kParamSetOverride], 0, sizeof(PostFxParams));
}

void SGR_storeParamSet(int index, PostFxParams const& source)
{
    if (index >= 0 && index <= 3)
        g_sets[index] = source;
}

void SGR_readParamSet(PostFxParams& out) { out = g_sets[kParamSetCurrent]; }

void SGR_blendParamSets(float x)
{
    PostFxParams const& a = g_sets[kParamSetA];
    PostFxParams const& b = g_sets[kParamSetB];
    PostFxParams& cur = g_sets[kParamSetCurrent];
    for (int i = 0; i < 19; ++i) {
        if (!Blended(i))
            continue;
        // x is not clamped, so values outside 0 to 1 extrapolate. With x = 0.25, A = 100 and B =
        // 140 the result is 35 + 75 = 110.
        float const v = x * b.v[i] + (1 - x) * a.v[i];
        // SGR_postFxFrame truncates these three to integers; without rounding here, 127.6 would
        // become 127 instead of 128.
        cur.v[i] = i <= 2 ? std::round(v) : v;
    }
}

float SGR_getParamSingle(int index)
{
    // Skips the blended values 8 to 10: index 1 reads value 7, index 2 value 11 and index 9 value
    // 18, the last one. From index 10 on the result is 0.
    int const i = index < 2 ? 6 + index : 11 + (index - 2);
    return i < 19 ? g_sets[kParamSetCurrent].v[i] : 0.0f;
}

void SGR_setParamSingle(int index, float value)
{
    int const i = index < 2 ? 6 + index : 11 + (index - 2);
    // The test is on index as well, because -1 would otherwise land on value 5, a colour weight.
    if (index >= 0 && i < 19)
        g_sets[kParamSetCurrent].v[i] = value;
}

void SGR_setVignetteSwitch(bool on) { g_vignette = on; }
bool SGR_vignetteSwitch() { return g_vignette; }

void SGR_setPostFxSwitch(bool on)
{
    // The setting is read at the moment of switching, so a later change to it takes effect only at
    // the next call.
    g_postFx = on && SETTINGS_getInt("DISABLE_POSTFX") == 0;
}
bool SGR_postFxSwitch() { return g_postFx; }
void SGR_setPostFxOverride(bool on) { g_override = on; }
bool SGR_postFxOverride() { return g_override; }

PostFxFrame SGR_postFxFrame(bool frontEndActive)
{
    PostFxParams const& p = g_sets[g_override ? kParamSetOverride : kParamSetCurrent];
    PostFxFrame f{};
    f.colourCorrection = !frontEndActive;
    // Value 18 is added even with post effects off: 20 gives 128 + 20 = 148. The clamp keeps sums
    // such as 300 at 255.
    int const b = int(g_postFx ? p.v[2] : 128.0f) + int(p.v[18]);
    f.brightness = std::clamp(b, 0, 255);
    if (g_postFx) {
        f.saturation = std::int32_t(p.v[1]);
        f.contrast = std::int32_t(p.v[0]);
        for (int i = 0; i < 3; ++i) {
            f.offset[i] = p.v[15 + i];
            f.weight[i] = p.v[3 + i];
        }
    } else {
        f.saturation = f.contrast = 128;
        for (int i = 0; i < 3; ++i)
            f.offset[i] = f.weight[i] = 0.5f;
    }
    // Value 11 works inverted, 0 meaning on. Value 6 at 0 leaves this flag alone but forces the
    // intensity to 0.
    f.bloom = p.v[11] == 0.0f;
    f.bloomIntensity = p.v[6] == 0.0f ? 0.0f : p.v[8];
    f.bloomThreshold = p.v[9];
    f.bloomBlur = p.v[10];
    f.vignette = g_vignette;
    LuminosityRenderState const& l = LUMINOSITY_renderState();
    f.luminosity = l.on;
    f.luminosityBytes[0] = l.fraction;
    f.luminosityBytes[1] = l.red;
    f.luminosityBytes[2] = l.green;
    f.luminosityBytes[3] = l.blue;
    return f;
}

namespace {
void (*g_drawer)(PostFxFrame const&) = nullptr;
bool (*g_frontEnd)() = nullptr;
PostFxFrame g_lastFrame{};
}  // namespace

void SGR_setPostFxDrawer(void (*draw)(PostFxFrame const& frame), bool (*frontEndActive)())
{
    g_drawer = draw;
    g_frontEnd = frontEndActive;
}

PostFxFrame const& SGR_applyPostFxParams()
{
    // Must come before the frame is built, so that whatever the step changes is seen in this frame
    // and not the next.
    POSTFX_frameStep();
    // Without a front-end hook the front end counts as inactive, and colour correction is
    // requested.
    g_lastFrame = SGR_postFxFrame(g_frontEnd && g_frontEnd());
    if (g_drawer)
        g_drawer(g_lastFrame);
    return g_lastFrame;
}

PostFxFrame const& SGR_lastPostFxFrame() { return g_lastFrame; }

DepthOfFieldState& SGR_dof() { return g_dof; }

void SGR_resetDepthOfField()
{
    g_dof = InitialDepthOfField();
}

void SGR_setDofHooks(DepthOfFieldHooks const& hooks) { g_dofHooks = hooks; }

void SGR_enableDepthOfField(bool high)
{
    // A windowed display leaves the state untouched, including a strength set earlier.
    if (g_dofHooks.windowed && g_dofHooks.windowed())
        return;
    g_dof.strength = high ? 1.0f : 2.0f;
    if (SETTINGS_getInt("DISABLE_DOF") != 0 || (g_dofHooks.qualityDisables && g_dofHooks.qualityDisables()))
        g_dof.strength = 0;
    else if (g_dofHooks.selectVariant)
        g_dofHooks.selectVariant("DepthOfField");
}

void SGR_disableDepthOfField()
{
    // Neither SGR_updateDepthOfField nor SGR_setDepthOfField writes strength, so after this only
    // SGR_enableDepthOfField or a direct write through SGR_dof turns the effect on again.
    g_dof.strength = 0;
    g_dof.smoothing = false;
    g_dof.nearRange = g_dof.farRange = g_dof.smoothNear = g_dof.smoothFar = 0;
    g_dof.second = 1.0f;
    if (g_dofHooks.selectVariant)
        g_dofHooks.selectVariant(nullptr);
}

float SGR_dofBlurFromFov(float f)
{
    // Each doubling of f takes 144 off: 16 gives 890 - 576 = 314 and 32 gives 170. The test also
    // keeps zero and negative input away from the logarithm.
    return f > 1 ? 890.0f - std::log2(f) * 144.0f : 900.0f;
}

void SGR_setDofCamera(float const position[3], float const direction[3], float fovDegrees)
{
    std::memcpy(g_camPos, position, sizeof g_camPos);
    std::memcpy(g_camDir, direction, sizeof g_camDir);
    g_camFov = fovDegrees;
}

void SGR_setDofLimits(float nearLimit, float farLimit)
{
    g_dof.nearLimit = nearLimit;
    g_dof.farLimit = farLimit;
}

// Depth along the viewing direction, not distance: from the origin looking down -z, (5, 0, -300)
// has depth 300. Points behind the camera come out negative, and a zero direction gives 0.
float SGR_viewDepth(float const p[3])
{
    float const len = std::sqrt(g_camDir[0] * g_camDir[0] + g_camDir[1] * g_camDir[1] + g_camDir[2] * g_camDir[2]);
    if (len < 0.0001f)
        return 0.0f;
    float d = 0;
    for (int i = 0; i < 3; ++i)
        d += (p[i] - g_camPos[i]) * g_camDir[i] / len;
    return d;
}

void SGR_setDofObjects(float const (*positions)[3], int count, float halfWidth, float halfLength)
{
    // Entries past the count keep old positions, but SGR_isDofCandidate rejects their indices.
    g_objectCount = std::clamp(count, 0, 25);
    for (int i = 0; i < g_objectCount; ++i)
        std::memcpy(g_objects[i], positions[i], sizeof g_objects[i]);
    g_halfWidth = halfWidth;
    g_halfLength = halfLength;
}

bool SGR_isDofCandidate(int i)
{
    if (i < 0 || i >= g_objectCount)
        return false;
    float const* p = g_objects[i];
    if (std::fabs(p[0]) > 2 * g_halfWidth || std::fabs(p[2]) > 2 * g_halfLength || p[1] < -48)
        return false;
    float const d = SGR_viewDepth(p);
    return d > g_dof.nearLimit && d < g_dof.farLimit;
}

void SGR_computeDofFocus(float const target[3], float* focus, float* nearRange, float* farRange)
{
    float f = SGR_viewDepth(target);
    // Written as a negation so that a NaN depth also takes the midpoint; limits 1 and 65535 give
    // 32768.
    if (!(f > g_dof.nearLimit && f < g_dof.farLimit)) {
        f = (g_dof.nearLimit + g_dof.farLimit) / 2;
        *focus = *nearRange = *farRange = f;
    }
    // One slot per object plus one for the focus. Objects that are no candidates stay 0, and the
    // search for the near neighbour skips those zeros.
    float values[26] = {};
    int candidates = 0;
    for (int i = 0; i < 25; ++i)
        if (SGR_isDofCandidate(i)) {
            values[i] = SGR_viewDepth(g_objects[i]);
            ++candidates;
        }
    values[25] = f;
    *focus = f;
    if (candidates == 0) {
        *nearRange = *farRange = f;
        return;
    }
    std::stable_sort(values, values + 26);
    int k = 0;
    // Exact comparison works because f itself was stored in the array before sorting.
    while (k < 26 && values[k] != f)
        ++k;
    // The near range reaches to the second depth before the focus, or the first if there is only
    // one. With 500, 800, 1000 (focus), 1100 and 1300, near is 1000 - 500 = 500 and far is 1300 -
    // 1000 = 300.
    int l = std::max(k - 2, 0);
    while (l < k && values[l] == 0)
        ++l;
    *nearRange = l >= k ? 240.0f : values[k] - values[l];
    int const m = std::min(k + 2, 25);
    *farRange = m == k ? 48.0f : values[m] - values[k];
}

void SGR_updateDepthOfField(float focus, float nearRange, float farRange, float blur)
{
    if (!(focus > 0) || !(focus > g_dof.nearLimit) || !(focus < g_dof.farLimit)) {
        SGR_disableDepthOfField();
        return;
    }
    // With focus 1000 and far limit 5000, a near range of 100 becomes 240 and 1500 becomes 1000; a
    // far range of 10 becomes 48 and 6000 becomes 4000.
    nearRange = nearRange < 240 ? 240.0f : std::min(nearRange, focus);
    farRange = farRange < 48 ? 48.0f : std::min(farRange, g_dof.farLimit - focus);
    if (g_dof.smoothing) {
        auto toward = [&](float from, float to) {
            // Moves at most smoothStep per call, whatever the frame time: from 300 towards 500 in
            // steps of 50 takes four calls. smoothStep must not be negative, or the clamp's bounds
            // cross.
            float const d = std::clamp(to - from, -g_dof.smoothStep, g_dof.smoothStep);
            return from + d;
        };
        g_dof.smoothNear = toward(g_dof.smoothNear, nearRange);
        g_dof.smoothFar = toward(g_dof.smoothFar, farRange);
    } else {
        g_dof.smoothNear = nearRange;
        g_dof.smoothFar = farRange;
        g_dof.smoothing = true;
    }
    g_dof.blur = blur > 0 ? blur : SGR_dofBlurFromFov(2 * g_camFov);
    // The focus jumps at once; only the two ranges are eased.
    g_dof.focus = focus;
    g_dof.nearRange = g_dof.smoothNear;
    g_dof.farRange = g_dof.smoothFar;
}

void SGR_setDepthOfField(float focus, float nearRange, float farRange, float a, float b, float second, float blur)
{
    g_dof.focus = focus;
    g_dof.nearRange = g_dof.smoothNear = nearRange;
    g_dof.farRange = g_dof.smoothFar = farRange;
    g_dof.tuningA = a;
    g_dof.tuningB = b;
    g_dof.second = second;
    // Marks the given ranges as the starting point, so the next update eases away from them
    // instead of jumping. Unlike an update, this call checks no limits.
    g_dof.smoothing = true;
    g_dof.blur = blur > 0 ? blur : SGR_dofBlurFromFov(2 * g_camFov);
}

void SGR_dofBiases(float* nearBias, float* farBias)
{
    // The cap keeps both results below 1. File values 4500 and 1800 give a near bias of 0.2 and a
    // far bias of 0.5, whichever comes first.
    float const a = std::clamp(g_dof.fileValues[0], 0.0f, 8900.0f) / 9000.0f;
    float const b = std::clamp(g_dof.fileValues[1], 0.0f, 8900.0f) / 9000.0f;
    *nearBias = std::min(a, b);
    *farBias = std::max(a, b);
}

}  // namespace GWLAB

// The camera drives the depth of field through hooks: its reset turns it
// off, and its focus call asks for the ranges at a point and sets them with
// no fixed blur.
namespace {
// Exists for its constructor, which the global below runs during static initialisation. The order
// against the camera's own globals is unspecified, so CAMERA_setDepthOfFieldHooks must not depend
// on their being constructed.
struct SgrCameraDofLink {
    SgrCameraDofLink()
    {
        CameraDepthOfFieldHooks hooks;
        hooks.reset = [] { GWLAB::SGR_disableDepthOfField(); };
        hooks.focusAt = [](float const point[3], float* focus, float* nearRange, float* farRange) {
            GWLAB::SGR_computeDofFocus(point, focus, nearRange, farRange);
        };
        hooks.set = [](float focus, float nearRange, float farRange, float blur) {
            GWLAB::SGR_updateDepthOfField(focus, nearRange, farRange, blur);
        };
        CAMERA_setDepthOfFieldHooks(hooks);
    }
} g_sgrCameraDofLink;
}  // namespace
