#pragma once
// The frame core: brings the graphics layer up and down, keeps the engine's
// display settings, opens and closes frames, keeps the two views of the
// screen context into which everything is drawn and hands out the scene's
// render items. Everything that draws does so between SGR_beginFrame and
// SGR_endFrame. Main thread only.
#include <cstdint>
#include <vector>

namespace GWGL {
class RenderContext;
class View;
}  // namespace GWGL

namespace GWLAB {

// A level-of-detail range: accepts a projected size s when far <= s < near;
// a near below 0 has no upper limit and alone accepts a negative s.
struct LodRange {
    float nearSize = -1.0f;
    float farSize = -1.0f;
};
bool LodAccepts(LodRange const& range, float size);

constexpr int kLodSets = 10;
struct LodSet {
    std::vector<LodRange*> ranges;
    std::int32_t selected = -1;
};

// What the frame core reads of a render item's owner (the scene's object
// node): its world matrix (identity when null) and its level-of-detail sets.
struct RenderItemOwner {
    float const* matrix = nullptr;
    LodSet lodSets[kLodSets];
};

}  // namespace GWLAB

constexpr int kRenderItemPages = 9;

struct SceneRenderItem {
    std::int32_t constantBlockCount;
    float const* constantBlockData[4];
    std::int32_t constantBlockFirst[4];
    std::int32_t constantBlockCount4[4];
    GWLAB::RenderItemOwner* owner;
    char shortName[5];
    float centre[3];
    float radius;
    std::int32_t boundKind;  // 0 none, 1 sphere, 2 never culled
    std::uint8_t visible;
    float colourAlpha;
    std::int32_t pageCount;
    std::int32_t pages[kRenderItemPages];

    void SetShortName(char const* name);
    // Bound kind 2 for a negative radius, else 1.
    void SetBound(float const* centre, float radius);
    // False (nothing stored) when the item holds its nine pages.
    bool AppendPage(std::int32_t page);
    bool AppendPageIfAbsent(std::int32_t page);
    std::int32_t Page(int index) const { return index >= 0 && index < pageCount && index < kRenderItemPages ? pages[index] : 0; }
};

constexpr int kRenderItems = 120;

// The engine's display settings with their values at start.
struct SGR_DisplaySettings {
    float width = 640.0f;
    float height = 480.0f;
    std::int32_t colourBits = 32;
    std::int32_t depthBits = 24;
    std::int32_t stencilBits = 0;
    std::int32_t windowed = 0;
    float aspect = 1.3333334f;
    std::int32_t widescreen = 0;
    // The next SGR_setDisplayMode applies even unchanged values.
    std::int32_t force = 0;
    std::int32_t videoMemoryMB = 0;
};
SGR_DisplaySettings& SGR_display();
// Target, depth and (with stencil bits) stencil: what a view clear takes.
std::uint32_t SGR_clearFlags();

void SGR_init();
void SGR_shutdown();
bool SGR_isInitialised();
void SGR_deleteObjects();
// The next item of the table, cleared, with up to four characters of the
// name; null, with a log line, once 120 are handed out since the last
// SGR_deleteObjects.
SceneRenderItem* SGR_allocObject(char const* name);
int SGR_renderItemsInUse();

void SGR_beginFrame(bool clear);
// Presents the frame; the frame's processor ticks, 0 without a frame.
std::uint32_t SGR_endFrame();
bool SGR_isInFrame();
GWGL::RenderContext* SGR_getScreenContext();

void SGR_setDisplayMode(float width, float height, int windowed, int depthBits, int colourBits);
void SGR_applyDisplay();
void SGR_setTripleBuffering(bool on);
int SGR_getResolutionSetting();
// The screen-fade amount (-1 black to 1 white, 0 none) that frame end
// draws over the picture through the fade drawer (the post effects' own,
// installed with them) before the view ends.
void SGR_setFade(float amount);
float SGR_getFade();
void SGR_setFadeDrawer(void (*draw)(float level, int width, int height));
// The renderer's bloom block: twelve words (the switch, one further word,
// intensity, threshold, second blur, the hold, the multiplying tint and the
// colour offsets) that the post effects keep in the set they draw from and
// install here; null without them.
void SGR_setBloomBlock(float* (*block)());
float* SGR_bloomBlock();
// The per-frame scene constants (the fog record's shader colour and the
// scene light's final direction and colour) refreshed at each frame begin
// once the view is cleared; the scene's records install it (null: none).
void SGR_setSceneConstantsRefresh(void (*refresh)());

// The default light rig of the shaders: three directional lights and an
// ambient colour. The directions are kept by axis (the x of lights 0, 1,
// 2, then the y, then the z), the colours one row per light and one for
// the ambient, each (red, green, blue, alpha).
struct SGR_LightRig {
    float directions[9];
    float colours[16];
};
SGR_LightRig const& SGR_defaultLightRig();
// Writes the rig (start-up does it once).
void SGR_setDefaultLights();

// The depth-of-field object's answers to the frame core: whether it is on
// and its per-frame preparation.
struct SGR_DepthOfFieldHooks {
    bool (*active)() = nullptr;
    void (*prepareFrame)() = nullptr;
};
void SGR_setDepthOfFieldHooks(SGR_DepthOfFieldHooks const& hooks);
// What destroys the depth-of-field object at the object deletion; the
// post effects install it when they make the object.
void SGR_setDepthOfFieldDestroyer(void (*destroy)());

// The shader variant the bound shader quality chooses: "medium", "low",
// "highwithz" (quality 0 while depth of field is on) or "default".
char const* SGR_chooseShaderVariant(int quality, bool depthOfField);
