#pragma once
// The skin and screen-effect files of a stadium and lighting condition:
// the players' skin record (subsurface, specular and light tweak), the six
// colour records with the weather's blend between the normal and the
// changing-weather colours, the screen-effect blocks that fill the
// post-effect parameter sets, and the screen-effect node's set-up and
// per-frame pass.
#include <cstddef>
#include <cstdint>

namespace GWLAB {

struct SkinParams {
    std::uint8_t subsurfaceOn, specularOn;
    std::int32_t subsurfaceColour[3];
    std::int32_t density;
    float specularColour[3];
    float power;
    float direction[3];
    std::int32_t bindToCamera;
    float cameraOffset[3];
};
SkinParams& TheSkin();
SkinParams DefaultSkin(int condition);

struct LightTweak {
    bool on;
    float value[3];
};
LightTweak& GetLightTweak();

// An int, two ARGB colours (one byte each: A, R, G, B), an int.
struct ColourRecord {
    std::int32_t first;
    std::uint8_t colour[2][4];
    std::int32_t last;
};
ColourRecord* ColourRecords();  // six
void ResetColourRecords();
// Record 4 = record 3 (1 - factor) + record 5 factor, each byte truncated.
void BlendWeatherColours(float factor);

// Parses a skin text into TheSkin() and GetLightTweak(); every value of the
// file starts at 0.
void ParseSkin(char const* text, std::size_t length);
// Parses a screen-effect text: false (nothing read) when it is 1024 bytes
// or longer.
bool ParseScreenFx(char const* text, std::size_t length, bool tunnel, bool changing);
void LoadSkinAndScreenFx();

bool TunnelFlag();
void SetTunnelFlags(bool on);
void SetOverlayColour(std::uint8_t a, std::uint8_t r, std::uint8_t g, std::uint8_t b);
void SetOverlayEnabled(bool on);
bool OverlayEnabled();
std::uint32_t OverlayColour();
// When enabled: the overlay colour added over the whole screen (source
// alpha, one), alpha-tested against 8, depth writes off while it draws.
// False when nothing was drawn.
bool DrawOverlay(int width, int height);

// The screen-effect node's set-up: the skin record into the fog and the
// scene light.
void SetUpScreenFx();

// The per-frame pass's choices from the state it reads.
struct ScreenFxInputs {
    bool presentation;  // a presentation state machine exists
    int stateKind;      // its current state's kind
    bool replay;        // a replay or a highlight reel is playing
    bool cutScene;
    bool setPiece;
    bool stencil;
    int cameraScheme = 0;  // the active camera scheme (23 has a far strength of its own)
    // While a cut-scene plays: whether its script camera gives a depth of
    // field this frame, and its six values (distance, near blur, far limit,
    // near limit, far blur, aperture).
    bool cutSceneDof = false;
    float cutSceneDofValues[6] = {};
};
struct ScreenFxPlan {
    bool dofOn;         // depth of field this frame
    bool bloomHeld;     // the bloom switch (value 6) at 0 for the frame
    bool postFxOn;      // the post-effects switch asked for
    bool clearDepth;
    std::uint32_t clearFlags;  // 2 depth, 6 with stencil
};
ScreenFxPlan PlanScreenFxPass(ScreenFxInputs const& in);
// Runs the pass's steps that change state: depth of field, the scene
// light, the post-effect switch and parameters, and the weather.
ScreenFxPlan RunScreenFxPass(ScreenFxInputs const& in);
// The cut-scene's depth of field from its script camera: the low-quality
// technique with the camera's six values, the blur from the field of view;
// off when the camera gives none.
void NIS_updateDepthOfField(ScreenFxInputs const& in);

}  // namespace GWLAB
