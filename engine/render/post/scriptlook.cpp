// The presentation scripts' look over the post-effect sets, the luminosity
// state and the scene lighting's override.
#include "engine/render/post/scriptlook.h"

#include <cstring>

#include "engine/presentation/script/staging.h"
#include "engine/render/lights/lighting.h"
#include "engine/render/methods/quality.h"
#include "engine/render/post/postparams.h"

namespace {

// Translates a script's 19-word post-effect block to and from the all-float parameter sets, and
// moves the current set from base to target one step a frame while a blend runs. Flash and
// luminosity values are only kept here and handed out by reference, while a lighting set goes
// straight on to the scene lighting. The blend switch and position are file-wide state shared by
// the blend functions. A static initialiser gives the script host a table of these functions,
// which is how scripts reach them.
bool IntegerWord(int i) { return i <= 2 || i == 18; }

bool g_blending = false;
float g_blendAt = 0.0f;
PostFxFlash g_flash{};
LuminosityRenderState g_luminosity{0, 255, 255, 255, false};


}  // namespace

void POSTFX_getBlock(std::uint32_t copy[19])
{
    GWLAB::PostFxParams p;
    GWLAB::SGR_readParamSet(p);
    for (int i = 0; i < 19; ++i) {
        // Integer words are converted by value and the rest copied bit for bit: 90.0f leaves as
        // the integer 90, 0.4f as its float pattern. The cast truncates, so 109.7f would leave as
        // 109.
        if (IntegerWord(i)) {
            std::int32_t const v = std::int32_t(p.v[i]);
            std::memcpy(&copy[i], &v, 4);
        } else {
            std::memcpy(&copy[i], &p.v[i], 4);
        }
    }
}

void POSTFX_setBlock(const std::uint32_t block[19], int slot)
{
    if (slot != 0 && slot != 1)
        return;
    GWLAB::PostFxParams p;
    for (int i = 0; i < 19; ++i) {
        if (IntegerWord(i)) {
            std::int32_t v;
            std::memcpy(&v, &block[i], 4);
            p.v[i] = float(v);
        } else {
            std::memcpy(&p.v[i], &block[i], 4);
        }
    }
    GWLAB::SGR_storeParamSet(slot == 0 ? GWLAB::kParamSetA : GWLAB::kParamSetB, p);
}

void POSTFX_blend(bool on)
{
    // Only switching on is refused; switching off always goes through, so the current set can
    // return to the base.
    if (on && GWLAB::Quality().postEffectsDisabled)
        return;
    g_blending = on;
    g_blendAt = 0.0f;
    if (!on)
        GWLAB::SGR_blendParamSets(0.0f);
}

float POSTFX_blendPosition() { return g_blendAt; }

void POSTFX_frameStep()
{
    // At position 1 the switch stays on, but the current set is no longer rewritten.
    if (!g_blending || g_blendAt >= 1.0f)
        return;
    g_blendAt += 1.0f / float(kPostFxBlendFrames);
    // Repeated float additions of 1/30 need not land exactly on 1, so an overshoot is cut back to
    // the target.
    if (g_blendAt > 1.0f)
        g_blendAt = 1.0f;
    GWLAB::SGR_blendParamSets(g_blendAt);
}

void POSTFX_flash(float a, float b, std::int32_t c, float d) { g_flash = PostFxFlash{true, a, b, c, d}; }
void POSTFX_flashOff() { g_flash.on = false; }
PostFxFlash const& POSTFX_flashState() { return g_flash; }

void LUMINOSITY_setRenderState(std::uint8_t fraction, std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    g_luminosity.fraction = fraction;
    g_luminosity.red = red;
    g_luminosity.green = green;
    g_luminosity.blue = blue;
}
void LUMINOSITY_off() { g_luminosity.on = false; }
LuminosityRenderState const& LUMINOSITY_renderState() { return g_luminosity; }

void LIGHTING_applySet(const float* numbers, int count, bool mirrored, float halfTurn)
{
    if (!numbers || count < kLightingSetMinNumbers)
        return;
    float rows[10][4];
    // Copies exactly 40 floats, which the count check above must guarantee; a list of 44 has its
    // last four ignored.
    std::memcpy(rows, numbers, sizeof rows);
    constexpr float kRadiansPerTurn = 6.28318530718f;
    // Turns become radians here: 0.5 gives about 3.14159.
    GWLAB::SetIrradianceOverride(rows, mirrored, halfTurn * kRadiansPerTurn);
}

void LIGHTING_clearOverride() { GWLAB::ClearIrradianceOverride(); }

namespace {
ScriptRendererServices Services()
{
    ScriptRendererServices s;
    s.getBlock = POSTFX_getBlock;
    s.setBlock = POSTFX_setBlock;
    s.blend = POSTFX_blend;
    s.flash = POSTFX_flash;
    s.flashOff = POSTFX_flashOff;
    s.setLuminosity = LUMINOSITY_setRenderState;
    s.luminosityOff = LUMINOSITY_off;
    s.applyLightingSet = LIGHTING_applySet;
    s.clearLightingOverride = LIGHTING_clearOverride;
    return s;
}
// The comma expression runs the installation during static initialisation; the bool itself carries
// no information.
[[maybe_unused]] bool const g_installed = (SCRIPT_setRendererServices(Services()), true);
}  // namespace
