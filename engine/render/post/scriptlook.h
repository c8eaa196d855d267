#pragma once
// The look a presentation script gives the picture: the post-effect block
// as 19 words over the parameter sets (slot 0 the base, slot 1 the target)
// with the blend of the current set from one to the other, the flash, the
// luminosity render state, and the lighting sets a shot's pack carries.
// Installed for the scripts' host when the renderer is linked.
#include <cstdint>

// Words 0 to 2 and 18 are integers, the others floats, as the script files
// write them; the parameter sets keep them all as floats.
void POSTFX_getBlock(std::uint32_t copy[19]);
void POSTFX_setBlock(const std::uint32_t block[19], int slot);
// On: each frame moves the current set from the base a step further
// towards the target, until it reaches it; off: the current set is the
// base again. Post effects disabled by the quality set-up never blend.
void POSTFX_blend(bool on = true);
// The blend's position, 0 the base to 1 the target.
float POSTFX_blendPosition();
// The frame's step of the blend (the post effects' per-frame application).
void POSTFX_frameStep();
// Frames of a blend from base to target.
constexpr int kPostFxBlendFrames = 30;

struct PostFxFlash {
    bool on;
    float a, b;
    std::int32_t c;
    float d;
};
void POSTFX_flash(float a, float b, std::int32_t c, float d);
void POSTFX_flashOff();
PostFxFlash const& POSTFX_flashState();

// The luminosity render state: the level fraction and the colour, as bytes,
// and its switch; the frame's post effects carry it (PostFxFrame).
struct LuminosityRenderState {
    std::uint8_t fraction, red, green, blue;
    bool on;
};
void LUMINOSITY_setRenderState(std::uint8_t fraction, std::uint8_t red, std::uint8_t green, std::uint8_t blue);
void LUMINOSITY_off();
LuminosityRenderState const& LUMINOSITY_renderState();

// A lighting set of at least 40 numbers (ten rows of four irradiance
// coefficients) becomes the scene lighting's override, mirrored and turned
// by the half-turn (in turns); shorter lists are ignored.
void LIGHTING_applySet(const float* numbers, int count, bool mirrored, float halfTurn);
void LIGHTING_clearOverride();
