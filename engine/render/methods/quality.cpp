/*
 * Turns what is known about the graphics adapter into settings, a shader variant and the switches
 * in one shared QualitySwitches object. SelectQualityFromDevice runs first: it reads the
 * capabilities, applies the matching card rows and fills the switches.
 * SelectQualityFromVideoMemory then relies on those results to decide whether a memory tier
 * replaces them. Both finish their choice by marking the shell's display modes again, since that
 * depends on the switches. ApplyShaderQualityOption later turns the stored option back into a
 * variant, and the display functions push the stored display settings into the screen context,
 * doing nothing when there is none.
 */
#include "engine/render/methods/quality.h"

#include "engine/render/methods/shaderprograms.h"

#include "engine/platform/settings/settings.h"
#include "engine/platform/shell/displaymodes.h"
#include "engine/render/device/devicecaps.h"
#include "engine/render/device/deviceholder.h"
#include "engine/render/device/devicesettings.h"
#include "engine/render/device/rendercontext.h"
#include "engine/render/shapetex/texturepages.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace GWLAB {

// Keeps its 0 until SelectQualityFromVideoMemory binds it to the store, which it does after
// writing the chosen value.
std::int32_t g_postEffectsInGameplay = 0;

namespace {

// Shared by all functions here and not reset by a selection. SelectQualityFromDevice leaves
// cardMatched, the format flags and disabled modes set from an earlier run, so a fresh answer
// needs a new QualitySwitches assigned first.
QualitySwitches g_quality;
StoredDisplay g_display;

::Settings& Store()
{
    return ::Settings::Instance();
}

// Any value other than 1 or 2 gives "default", so an out-of-range quality means the highest.
char const* VariantForQuality(int quality)
{
    return quality == 1 ? "medium" : quality == 2 ? "low" : "default";
}

// Direct3D keeps the major version in bits 8 to 15: 0xFFFE0300, vertex shader 3.0, gives 3. The
// mask drops the shader-type marker above them.
int ShaderMajor(DWORD version)
{
    return static_cast<int>((version >> 8) & 0xFF);
}

bool AtLeast20(DWORD version)
{
    return ShaderMajor(version) >= 2;
}

// The mode at highest itself stays on. Slots are only switched off, so over several calls the
// lowest limit wins: 10 and then 7 leaves modes 0 to 7. A value of 20 switches off nothing.
void DisableModesAfter(int highest)
{
    for (int i = 0; i < kQualityModeSlots; ++i)
        if (i > highest)
            g_quality.displayModeDisabled[i] = true;
}

void SetPostEffectsInGameplay(int value)
{
    Store().SetInt("OPTIONS/POSTFX_IN_GAMEPLAY", value);
    Store().SetInt("POSTFX_IN_GAMEPLAY", value);
}

}  // namespace

QualitySwitches& Quality()
{
    return g_quality;
}

void SetWindowedOnly(bool on)
{
    g_quality.windowedOnly = on;
}

char const* ShaderVariantName()
{
    return GWGL::CurrentShaderVariant();
}

void SetShaderVariantName(char const* name)
{
    GWGL::SetShaderVariant(name);
}

StoredDisplay& Display()
{
    return g_display;
}

// Looks for each comma-separated fragment anywhere in the description, in any order and also
// inside words. An empty names string matches everything, while an empty fragment, as in "a,,b",
// makes the row fail.
bool CardRowMatches(char const* names, char const* lowerDescription)
{
    char const* p = names;
    while (*p) {
        char const* end = std::strchr(p, ',');
        std::size_t const n = end ? static_cast<std::size_t>(end - p) : std::strlen(p);
        char fragment[64];
        // The longest usable fragment has 63 characters, which leaves room for the terminator.
        if (n == 0 || n >= sizeof fragment)
            return false;
        std::memcpy(fragment, p, n);
        fragment[n] = '\0';
        if (!std::strstr(lowerDescription, fragment))
            return false;
        // Steps over the comma too; after the last fragment there is none, so p lands on the
        // terminator and the loop ends.
        p += n + (end ? 1 : 0);
    }
    return true;
}

// Rebuilds every row's flag from scratch. The row index is also the index into
// displayModeDisabled, so the shell's table must not have more rows than kQualityModeSlots.
void MarkAvailableDisplayModes()
{
    // The adapter answers whether a graphics system runs or not.
    IDirect3D9* const running = GWGL::GetDeviceHolder().Direct3D();
    // A null result is allowed for: every row is then left unavailable.
    IDirect3D9* d3d = running ? running : Direct3DCreate9(D3D_SDK_VERSION);
    for (int i = 0; i < SHELL_MODE_COUNT; ++i) {
        SHELL_DisplayMode& row = g_shellModes[i];
        row.available = 0;
        if (!d3d || g_quality.displayModeDisabled[i])
            continue;
        D3DFORMAT const format = row.bitsPerPixel == 16 ? D3DFMT_R5G6B5 : D3DFMT_X8R8G8B8;
        if (row.bitsPerPixel != 16 && row.bitsPerPixel != 32)
            continue;
        UINT const count = d3d->GetAdapterModeCount(0, format);
        for (UINT m = 0; m < count; ++m) {
            D3DDISPLAYMODE mode;
            // Only the size is compared within the chosen format. The refresh rate is ignored, so
            // the first mode of that size settles the row.
            if (d3d->EnumAdapterModes(0, format, m, &mode) == D3D_OK && static_cast<int>(mode.Width) == row.width &&
                static_cast<int>(mode.Height) == row.height) {
                row.available = 1;
                break;
            }
        }
    }
    // Only an interface created here is released; the running one belongs to the device holder.
    if (d3d && d3d != running)
        d3d->Release();
}

// Returns false when no capabilities record can be had; by then the two variants are enabled
// again, but no setting or switch has been written.
bool SelectQualityFromDevice()
{
    // The card may choose any quality: every program offers its "medium"
    // and "low" variants again.
    GWGL::EnableShaderVariant("medium", true);
    GWGL::EnableShaderVariant("low", true);
    // The device information comes from the engine's graphics system when
    // one runs, else from a temporary one made for the question.
    GWGL::DeviceHolder& holder = GWGL::GetDeviceHolder();
    // Decided once, before scratch can start, so that the same answer governs both its start and
    // its shutdown on every way out.
    bool const temporary = holder.Direct3D() == nullptr;
    GWGL::RenderSystem scratch;
    GWGL::DeviceCaps const* record = nullptr;
    if (temporary) {
        scratch.SetWindowedOnly(g_quality.windowedOnly);
        if (scratch.Init())
            record = GWGL::CurrentCapsRecord();
    } else {
        record = GWGL::GetCapsRecord(GWGL::CurrentCapsContext());
    }
    if (!record) {
        if (temporary)
            scratch.Shutdown();
        return false;
    }
    D3DCAPS9 const& caps = record->caps;

    // The values from here to the table loop are starting points. They must be written before it,
    // since matching rows override some of them.
    g_quality.hardwareDevice = caps.DeviceType != D3DDEVTYPE_SW;
    SetSoftwareVertexProcessingSetting(false);
    Store().SetInt("OPTIONS/FINGRASS", 1);
    Store().SetInt("OPTIONS/DEPTH_OF_FIELD", 1);
    Store().SetInt("POSTFX_IN_GAMEPLAY", 0);

    char description[512];
    // Copies at most 511 characters, so a name beyond that cannot match. The copy is lower-cased
    // because CardRowMatches compares case as written.
    std::snprintf(description, sizeof description, "%s", record->adapterDescription);
    // The cast to unsigned char matters: tolower has undefined behaviour for negative values,
    // which a plain char above 127 can have.
    for (char* c = description; *c; ++c)
        *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    int shaderQuality = 0;
    // There is no break, so all matching rows apply in table order. Plain values come from the
    // last match, while the switches set by earlier matches stay. For "geforce 7300 gt", row 70
    // sets shader quality 0 and row 103 then changes it to 1.
    for (int r = 0; r < kCardTableRows; ++r) {
        CardRow const& row = kCardTable[r];
        if (!CardRowMatches(row.names, description))
            continue;
        g_quality.cardMatched = true;
        if (row.noThirdBuffer)
            g_quality.thirdBackBufferAllowed = false;
        if (row.forceLowResolution)
            g_quality.lowResolutionForced = true;
        if (row.noPlayerShadows)
            g_quality.playerShadowsAllowed = false;
        // A nonzero IGNORE_POSTFX_DISABLE in the store stops the row from switching post effects
        // off; the next condition works likewise for depth of field.
        if (row.disablePostEffects && Store().GetInt("IGNORE_POSTFX_DISABLE") == 0)
            g_quality.postEffectsDisabled = true;
        if (row.disableDepthOfField && Store().GetInt("IGNORE_DOF_DISABLE") == 0)
            g_quality.depthOfFieldDisabled = true;
        DisableModesAfter(row.highestDisplayMode);
        g_quality.defaultDisplayMode = row.defaultDisplayMode;
        shaderQuality = row.shaderQuality;
        Store().SetInt("PCSHADERQUALITY", shaderQuality);
        SetShaderVariantName(VariantForQuality(shaderQuality));
        if (row.softwareVertexProcessing)
            SetSoftwareVertexProcessingSetting(true);
        if (!row.fineGrassAllowed)
            Store().SetInt("OPTIONS/FINGRASS", 0);
        Store().SetInt("OPTIONS/POSTFX_IN_GAMEPLAY", 0);
        Store().SetInt("RENDER_QUALITY", row.renderQuality);
        Store().SetInt("OPTIONS/QUALITY", row.renderQuality);
    }

    g_quality.shadersPresent = caps.VertexShaderVersion != 0 && caps.PixelShaderVersion != 0;
    g_quality.stencilAvailable = (caps.StencilCaps & (D3DSTENCILCAPS_KEEP | D3DSTENCILCAPS_REPLACE)) != 0;
    SetSimultaneousRenderTargets(static_cast<int>(caps.NumSimultaneousRTs));
    SetMaxAnisotropy(static_cast<int>(caps.MaxAnisotropy));
    g_quality.shaderModel2 = AtLeast20(caps.VertexShaderVersion) && AtLeast20(caps.PixelShaderVersion);
    if (!g_quality.shaderModel2 || caps.NumSimultaneousRTs < 2)
        g_quality.depthOfFieldDisabled = true;
    // Fifty constants are set aside and each bone takes three: 53 gives 1 and 256 gives 68. The
    // test for less than 53 also keeps the unsigned subtraction from wrapping.
    g_quality.boneMatrices =
        caps.MaxVertexShaderConst < 53 ? 0 : static_cast<int>((caps.MaxVertexShaderConst - 50) / 3);
    // Zero means either that no row matched or that the last matching row chose the highest
    // quality.
    if (shaderQuality == 0)
        Store().SetInt("POSTFX_IN_GAMEPLAY", 1);
    if (!(caps.PrimitiveMiscCaps & D3DPMISCCAPS_MRTPOSTPIXELSHADERBLENDING))
        g_quality.depthOfFieldDisabled = true;
    for (DWORD f : record->textureFormats) {
        g_quality.dxt1 = g_quality.dxt1 || f == D3DFMT_DXT1;
        g_quality.dxt3 = g_quality.dxt3 || f == D3DFMT_DXT3;
        g_quality.dxt5 = g_quality.dxt5 || f == D3DFMT_DXT5;
        g_quality.a8r8g8b8 = g_quality.a8r8g8b8 || f == D3DFMT_A8R8G8B8;
    }
    // Texture pages decode the DXT types the device cannot sample.
    GWGL::SetPageDxtDecompression(SHAPE_DXT1, !g_quality.dxt1);
    GWGL::SetPageDxtDecompression(SHAPE_DXT3, !g_quality.dxt3);
    GWGL::SetPageDxtDecompression(SHAPE_DXT5, !g_quality.dxt5);
    // Must follow the table loop, whose rows decide which modes are disabled.
    MarkAvailableDisplayModes();
    // The option runs the other way from the quality: 2 is the highest and 0 the lowest.
    Store().SetInt("OPTIONS/SHADER_QUALITY", 2 - shaderQuality);
    if (temporary)
        scratch.Shutdown();
    return true;
}

// Needs cardMatched and the depth-of-field switch from SelectQualityFromDevice. The post-effects
// setting always follows the memory size, even when the rest of the tier is not applied.
void SelectQualityFromVideoMemory()
{
    std::uint64_t const m = GWGL::GetVideoMemorySize() >> 20;
    enum { Low, Medium, High } tier = Low;
    if (m >= 256) {
        SetPostEffectsInGameplay(1);
        tier = High;
    } else {
        SetPostEffectsInGameplay(0);
        tier = m >= 128 ? Medium : Low;
    }
    // When true, the tier replaces even a matched card's values. At 512 MiB, a card matched with
    // shader quality 1 gets the high tier, while one with quality 0, fine grass and depth of field
    // is left alone.
    bool const keep = m >= 384 && (g_quality.depthOfFieldDisabled || Store().GetInt("OPTIONS/FINGRASS") == 0 ||
                                   Store().GetInt("PCSHADERQUALITY") != 0);
    if (!g_quality.cardMatched || keep) {
        struct TierValues {
            int shaderQuality, fineGrass, depthOfField, renderQuality;
            bool thirdBuffer, lowResolution, playerShadows, postEffectsDisabled, dofDisabled;
            int disabledFrom, defaultMode;
        };
        // Indexed by tier, so the rows must stay in the order of the enum.
        static TierValues const kTiers[] = {
            {2, 0, 0, 0, false, true, false, true, true, 3, 1},        // low
            {1, 0, 0, 1, false, false, true, true, true, 12, 1},       // medium
            {0, 1, 1, 2, true, false, true, false, false, kQualityModeSlots, 2},  // high
        };
        TierValues const& t = kTiers[tier];
        Store().SetInt("PCSHADERQUALITY", t.shaderQuality);
        Store().SetInt("OPTIONS/FINGRASS", t.fineGrass);
        Store().SetInt("OPTIONS/DEPTH_OF_FIELD", t.depthOfField);
        Store().SetInt("RENDER_QUALITY", t.renderQuality);
        Store().SetInt("OPTIONS/QUALITY", t.renderQuality);
        SetShaderVariantName(VariantForQuality(t.shaderQuality));
        g_quality.thirdBackBufferAllowed = t.thirdBuffer;
        g_quality.lowResolutionForced = t.lowResolution;
        g_quality.playerShadowsAllowed = t.playerShadows;
        g_quality.postEffectsDisabled = t.postEffectsDisabled;
        g_quality.depthOfFieldDisabled = t.dofDisabled;
        // Unlike DisableModesAfter, this assigns every slot and can switch modes on again. The
        // medium tier leaves 0 to 11 on.
        for (int i = 0; i < kQualityModeSlots; ++i)
            g_quality.displayModeDisabled[i] = i >= t.disabledFrom;
        g_quality.defaultDisplayMode = t.defaultMode;
        Store().SetInt("OPTIONS/SHADER_QUALITY", 2 - t.shaderQuality);
        MarkAvailableDisplayModes();
    }
    Store().BindInt("OPTIONS/POSTFX_IN_GAMEPLAY", &g_postEffectsInGameplay);
}

void ApplyShaderQualityOption()
{
    if (!Store().Exists("OPTIONS/SHADER_QUALITY"))
        return;
    int const option = Store().GetInt("OPTIONS/SHADER_QUALITY");
    int const quality = option == 0 ? 2 : option == 1 ? 1 : 0;
    Store().SetInt("PCSHADERQUALITY", quality);
    SetShaderVariantName(VariantForQuality(quality));
}

void ApplyDisplaySettings()
{
    GWGL::RenderSystem* system = GWGL::GetRenderSystem();
    GWGL::RenderContext* screen = system ? system->ScreenContext() : nullptr;
    if (!screen)
        return;
    GWGL::RenderContextExtension& ext = *screen->Extension();
    ext.SetName(g_display.name);

    UINT const adapter = screen->Display().adapter;
    bool const desktop = g_display.windowed;
    int stencil = 0;
    // Depth formats are tried in order for 32-bit colour: 24 with 8 stencil bits, 32, then 16. If
    // none is supported, or the colour is not 32-bit, the context keeps its depth bits.
    if (g_quality.stencilAvailable && screen->GetColourBits() == 32 &&
        ext.IsModeSupported(adapter, 32, 24, 8, desktop)) {
        screen->SetDepthBits(24);
        stencil = 8;
    } else if (screen->GetColourBits() == 32) {
        if (ext.IsModeSupported(adapter, 32, 32, 0, desktop))
            screen->SetDepthBits(32);
        else if (ext.IsModeSupported(adapter, 32, 16, 0, desktop))
            screen->SetDepthBits(16);
    }
    g_display.clearFlags = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | (stencil > 0 ? D3DCLEAR_STENCIL : 0);

    bool const host = g_display.hostWindow != nullptr;
    // The context gets the address of the field, which lives as long as the program.
    if (host)
        ext.SetHostWindow(&g_display.hostWindow);
    // Gives 0 for full screen, 1 for windowed, 2 for full screen in a host and 3 for windowed in a
    // host.
    ext.SetWindowKind(g_display.windowed ? (host ? 3 : 1) : (host ? 2 : 0));
    ext.SetStencilBits(stencil);
    // A value outside 0 to 2 leaves the context's present swap effect in place.
    if (g_display.swapEffect >= 0 && g_display.swapEffect <= 2)
        ext.SetSwapEffect(g_display.swapEffect);
    g_display.glyphMode = 'm';
    if (g_display.displayChanged)
        g_display.displayChanged(screen->Display().width, screen->Display().height, g_display.windowed);
}

// The check uses the context's current colour, depth and stencil bits, so those should be settled
// first. On false the multisample type is unchanged.
bool SetMultiSample(DWORD type)
{
    GWGL::RenderSystem* system = GWGL::GetRenderSystem();
    GWGL::RenderContext* screen = system ? system->ScreenContext() : nullptr;
    if (!screen)
        return false;
    GWGL::RenderContextExtension& ext = *screen->Extension();
    if (!ext.IsMultiSampleSupported(screen->GetColourBits(), screen->GetDepthBits(), ext.GetStencilBits(), type))
        return false;
    ext.SetMultiSampleType(type);
    return true;
}

}  // namespace GWLAB
