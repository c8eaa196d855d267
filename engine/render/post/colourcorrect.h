#pragma once
// The colour-correction pass on the device: the back buffer copied into a
// texture and drawn again through the colour matrix of brightness,
// contrast and saturation.
#include "engine/render/lights/scenelook.h"

namespace GWLAB {

class GeoPrim_PostFX;

// The pass's own state beside its primitive.
struct ColourCorrectionState {
    float weights[3] = {0.5f, 0.5f, 0.5f};
    float average = 0.5f;
    float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    int width = 0, height = 0, levels = 0;
    unsigned format = 0;  // D3DFORMAT of the copy
    int runs = 0;         // draws made
};
ColourCorrectionState& TheColourCorrection();

// The primitive with its three streams of four vertices (a strip over
// width x height); null without a buffer manager.
GeoPrim_PostFX* InitColourCorrection(float width, float height);
// One frame's pass; true when it drew. Skipped when no matrix applies or
// post effects are off.
bool RunColourCorrection(GeoPrim_PostFX* prim, ColourCorrection const& settings, bool postFxOn);
void DestroyColourCorrection(GeoPrim_PostFX*& prim);

// The frame's post effects as the parameter code asks for them: the colour
// correction on the pass the frame core keeps, the bloom while the sets
// do not hold it, and the vignette while its switch is on. Installed as
// the drawer of the parameter code (with the screen fade of frame end);
// the pass, the bloom and the vignette texture are made on first use.
void InstallPostFxDrawer();
void ReleasePostFxDrawer();
// The drawer's bloom; null until a frame asked for one.
class cSGR_BloomTint* SGR_bloomObject();
// Remakes the vignette texture (64 x 64, alpha only) with these values;
// false while the drawer is not installed. The drawer starts with inner
// 0.9, outer 1.1, offset 0 and maximum 255.
bool SGR_setVignette(float inner, float outer, float offset, float maximum);

}  // namespace GWLAB
