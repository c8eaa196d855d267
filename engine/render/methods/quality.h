#pragma once
// Render quality selection: the graphics card is identified from its
// adapter description by a table of name fragments, the device's
// capabilities and the video memory decide the quality options of the
// settings store, the shader variant, the display modes offered and a few
// switches the device set-up and the shell read. Also the display settings
// (title, window kind, depth-stencil choice, swap effect, multisampling)
// pushed into the screen context. Main thread only.
#include "platform/d3d9/d3d9types.h"

#include <cstdint>

namespace GWLAB {

// One row of the card table: comma-separated name fragments and the
// values a match applies.
struct CardRow {
    char const* names;
    std::uint8_t noThirdBuffer;
    std::uint8_t forceLowResolution;
    std::uint8_t noPlayerShadows;
    std::uint8_t disablePostEffects;
    std::uint8_t disableDepthOfField;
    std::int8_t shaderQuality;  // 0 high, 1 medium, 2 low
    std::uint8_t softwareVertexProcessing;
    std::uint8_t fineGrassAllowed;
    std::int8_t renderQuality;
    std::int8_t defaultDisplayMode;
    std::int8_t highestDisplayMode;
};
extern CardRow const kCardTable[];
extern int const kCardTableRows;

// True when every fragment of the row occurs in the (already lower-cased)
// description. Fragments are compared as written.
bool CardRowMatches(char const* names, char const* lowerDescription);

constexpr int kQualityModeSlots = 20;

// The switches the selection sets.
struct QualitySwitches {
    bool windowedOnly = false;
    bool hardwareDevice = false;
    bool cardMatched = false;
    bool postEffectsDisabled = false;
    bool depthOfFieldDisabled = false;
    bool thirdBackBufferAllowed = true;
    bool lowResolutionForced = false;
    bool playerShadowsAllowed = true;
    int defaultDisplayMode = 0;
    bool shaderModel2 = false;
    bool shadersPresent = false;
    bool stencilAvailable = false;
    bool dxt1 = false, dxt3 = false, dxt5 = false, a8r8g8b8 = false;
    int boneMatrices = 0;
    bool displayModeDisabled[kQualityModeSlots] = {};
};
QualitySwitches& Quality();
void SetWindowedOnly(bool on);

// The shader variant every shader program uses: "default", "medium" or
// "low" (the registry's current variant name).
char const* ShaderVariantName();
void SetShaderVariantName(char const* name);

// The frame core's post-effect switch, bound to "OPTIONS/POSTFX_IN_GAMEPLAY".
extern std::int32_t g_postEffectsInGameplay;

bool SelectQualityFromDevice();
void SelectQualityFromVideoMemory();
void ApplyShaderQualityOption();
// Marks the shell's display-mode table available by the adapter's modes.
void MarkAvailableDisplayModes();

// The display settings the frame core keeps and pushes into the screen
// context.
struct StoredDisplay {
    char name[256] = "GWGL PC";
    HWND hostWindow = nullptr;
    bool windowed = true;
    int swapEffect = 0;
    DWORD clearFlags = 3;
    char glyphMode = 0;
    void (*displayChanged)(int width, int height, bool windowed) = nullptr;
};
StoredDisplay& Display();
void ApplyDisplaySettings();
bool SetMultiSample(DWORD type);

}  // namespace GWLAB
