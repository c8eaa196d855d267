// What the adapter reports: identity, display modes, formats per usage,
// capabilities and video memory, from the test profile where it sets them
// and from the GL driver otherwise.
#include "platform/d3d9/d3d9test.h"
#include "platform/d3d9/device_impl.h"

#include <SDL.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace d3d9impl {

namespace {

// The driver's own numbers where its window system can be asked (GLX's
// renderer query); false elsewhere.
bool RendererQuery(int attribute, unsigned& value)
{
    // Without a ready context, or on any video driver but x11, this returns false and leaves value
    // as it was, so callers set it to 0 first.
    char const* driver = SDL_GetCurrentVideoDriver();
    if (!GlReady() || !driver || std::strcmp(driver, "x11") != 0)
        return false;
    using Query = int (*)(int, unsigned*);
    // The lookup can come back null where the extension is absent, hence the test before the call.
    // The query asks about the renderer of the current context, so MakeCurrent has to come before
    // it.
    auto query = reinterpret_cast<Query>(SDL_GL_GetProcAddress("glXQueryCurrentRendererIntegerMESA"));
    MakeCurrent();
    return query && query(attribute, &value);
}

// Attribute tokens for RendererQuery. The memory one is answered in megabytes, which
// D3D9AdapterVideoMemory shifts into bytes.
constexpr int kRendererVendorId = 0x8183;
constexpr int kRendererDeviceId = 0x8184;
constexpr int kRendererVideoMemoryMb = 0x8187;

// The list must hold a value, since it is dereferenced unchecked; callers test the optional first.
// A list that is set but empty refuses every format.
bool InList(std::optional<std::vector<D3DFORMAT>> const& list, D3DFORMAT f)
{
    return std::find(list->begin(), list->end(), f) != list->end();
}

// The modes a real display reports (the X server's list, for one), in
// both adapter formats; empty without one.
std::vector<D3DDISPLAYMODE> DisplayModes()
{
    std::vector<D3DDISPLAYMODE> modes;
    // The driver is asked for only once SDL's video part is up. The offscreen and dummy drivers
    // have no real display, so they give the empty list that sends Modes to its made-up one.
    char const* driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
    if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)
        return modes;
    // SDL returns a negative count on failure; the inner loop then never runs and the result stays
    // empty.
    int const count = SDL_GetNumDisplayModes(0);
    // The format is the outer loop, so the whole 32-bit list comes before the 16-bit one. SDL's
    // own pixel format is not looked at: each usable mode is entered once per adapter format, and
    // a refresh rate of 0 (unknown to SDL) becomes 60.
    for (D3DFORMAT f : {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5})
        for (int i = 0; i < count; ++i) {
            SDL_DisplayMode dm;
            if (SDL_GetDisplayMode(0, i, &dm) == 0 && dm.w > 0 && dm.h > 0)
                modes.push_back({static_cast<UINT>(dm.w), static_cast<UINT>(dm.h),
                                 static_cast<UINT>(dm.refresh_rate > 0 ? dm.refresh_rate : 60), f});
        }
    return modes;
}

// The first source that has an answer wins outright: the profile's list, then the real display,
// then a list built around the desktop size. Nothing is cached, so each call builds the list
// again.
std::vector<D3DDISPLAYMODE> Modes()
{
    D3D9TestAdapter const& a = TestAdapter();
    if (a.modes)
        return *a.modes;
    std::vector<D3DDISPLAYMODE> real = DisplayModes();
    if (!real.empty())
        return real;
    // Headless: the desktop's mode and the common sizes that fit in it, in
    // both adapter formats.
    D3DDISPLAYMODE desktop;
    DesktopMode(&desktop);
    static UINT const sizes[][2] = {{640, 480},   {800, 600},   {1024, 768},  {1280, 720},
                                    {1280, 1024}, {1600, 900},  {1920, 1080}};
    std::vector<D3DDISPLAYMODE> modes;
    // The desktop size is left out of the inner loop and added after it, so it appears once per
    // format and last. A 1024x768 desktop gives 640x480, 800x600 and 1024x768 for each format, six
    // entries in all.
    for (D3DFORMAT f : {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5}) {
        for (auto const& s : sizes)
            if (s[0] <= desktop.Width && s[1] <= desktop.Height &&
                !(s[0] == desktop.Width && s[1] == desktop.Height))
                modes.push_back({s[0], s[1], desktop.RefreshRate, f});
        modes.push_back({desktop.Width, desktop.Height, desktop.RefreshRate, f});
    }
    return modes;
}

}  // namespace

// A format list in the profile replaces the whole switch: the single no... flags and the S3TC test
// then have no say.
bool TextureFormatAllowed(D3DFORMAT f)
{
    D3D9TestAdapter const& a = TestAdapter();
    if (a.textureFormats)
        return InList(a.textureFormats, f);
    switch (f) {
    case D3DFMT_A8R8G8B8: return !a.noA8R8G8B8;
    case D3DFMT_A4R4G4B4: return !a.noA4R4G4B4;
    case D3DFMT_R5G6B5: return !a.noR5G6B5;
    case D3DFMT_X8R8G8B8:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_X4R4G4B4:
    case D3DFMT_A8:
    case D3DFMT_L8:
    case D3DFMT_A8L8:
    case D3DFMT_V8U8:
    case D3DFMT_P8: return true;
    // Compressed textures need the driver's S3TC support.
    case D3DFMT_DXT1:
    case D3DFMT_DXT3:
    // The extension flag is read only after a context could be had; without one the compressed
    // formats are refused.
    case D3DFMT_DXT5: return EnsureGlContext() && glx.s3tc;
    default: return false;
    }
}

bool RenderTargetFormatAllowed(D3DFORMAT f)
{
    D3D9TestAdapter const& a = TestAdapter();
    if (a.renderTargetFormats)
        return InList(a.renderTargetFormats, f);
    return f == D3DFMT_A8R8G8B8 || f == D3DFMT_X8R8G8B8 || f == D3DFMT_R5G6B5;
}

bool DepthFormatAllowed(D3DFORMAT f)
{
    D3D9TestAdapter const& a = TestAdapter();
    if (a.depthFormats)
        return InList(a.depthFormats, f);
    return f == D3DFMT_D24S8 || f == D3DFMT_D24X8 || f == D3DFMT_D16;
}

// Caps set in the profile are copied whole, and then its other fields, such as squareOnly and the
// texture size limits, do not show in the result.
void FillCaps(D3DCAPS9* caps)
{
    D3D9TestAdapter const& a = TestAdapter();
    if (a.caps) {
        *caps = *a.caps;
        return;
    }
    // Every field not assigned below reports zero, so a capability the device gains has to be
    // added here before callers can see it.
    std::memset(caps, 0, sizeof *caps);
    caps->DeviceType = D3DDEVTYPE_HAL;
    caps->PresentationIntervals = D3DPRESENT_INTERVAL_ONE | D3DPRESENT_INTERVAL_TWO | D3DPRESENT_INTERVAL_IMMEDIATE;
    caps->DevCaps = D3DDEVCAPS_HWRASTERIZATION | D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_PUREDEVICE;
    // Each colour target blends on its own after the fragment stage.
    caps->PrimitiveMiscCaps = D3DPMISCCAPS_COLORWRITEENABLE | D3DPMISCCAPS_MRTPOSTPIXELSHADERBLENDING;
    caps->RasterCaps = D3DPRASTERCAPS_SCISSORTEST;
    caps->SrcBlendCaps = caps->DestBlendCaps = 0x7FF;  // zero .. source-alpha-saturate
    caps->StencilCaps = 0xFF;
    caps->TextureCaps = D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_MIPMAP |
                        (a.squareOnly ? D3DPTEXTURECAPS_SQUAREONLY : 0);
    caps->TextureFilterCaps = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MAGFPOINT |
                              D3DPTFILTERCAPS_MAGFLINEAR;
    caps->StretchRectFilterCaps = caps->TextureFilterCaps;
    caps->MaxTextureWidth = a.maxTextureWidth;
    caps->MaxTextureHeight = a.maxTextureHeight;
    // The same flag sets the square-only bit above, so the bit and the ratio always agree.
    caps->MaxTextureAspectRatio = a.squareOnly ? 1 : 0;
    // Clipping happens in clip space; the rasteriser takes vertices well
    // outside the target.
    caps->GuardBandLeft = caps->GuardBandTop = -32768.0f;
    caps->GuardBandRight = caps->GuardBandBottom = 32768.0f;
    // The operations the fixed-function stage programs compute.
    caps->TextureOpCaps = D3DTEXOPCAPS_DISABLE | D3DTEXOPCAPS_SELECTARG1 | D3DTEXOPCAPS_SELECTARG2 |
                          D3DTEXOPCAPS_MODULATE | D3DTEXOPCAPS_MODULATE2X | D3DTEXOPCAPS_MODULATE4X |
                          D3DTEXOPCAPS_ADD | D3DTEXOPCAPS_ADDSIGNED | D3DTEXOPCAPS_SUBTRACT;
    // This limit, MaxStreams and NumSimultaneousRTs come from the device's own constants, so the
    // reported numbers follow when those change.
    caps->MaxSimultaneousTextures = Device::kStages;
    caps->MaxTextureBlendStages = 1;
    caps->MaxActiveLights = 8;
    caps->MaxUserClipPlanes = 6;
    caps->MaxPrimitiveCount = 0xFFFFF;
    caps->MaxVertexIndex = 0xFFFFFF;
    caps->MaxStreams = Device::kStreams;
    caps->VertexShaderVersion = D3DVS_VERSION(2, 0);
    caps->MaxVertexShaderConst = 256;
    caps->PixelShaderVersion = D3DPS_VERSION(2, 0);
    caps->NumSimultaneousRTs = Device::kTargets;
    // Samplers filter without anisotropy.
    caps->MaxAnisotropy = 1;
    caps->DeclTypes = D3DDTCAPS_UBYTE4 | D3DDTCAPS_DEC3N | D3DDTCAPS_FLOAT16_2 | D3DDTCAPS_FLOAT16_4;
}

void DesktopMode(D3DDISPLAYMODE* mode)
{
    // These defaults go in first and stay when SDL's video part is not up, the query fails or it
    // gives an empty size. The mode is thus always complete, which Modes relies on. The format is
    // fixed, whatever SDL reports.
    mode->Width = 1024;
    mode->Height = 768;
    mode->RefreshRate = 60;
    mode->Format = D3DFMT_X8R8G8B8;
    SDL_DisplayMode dm;
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetDesktopDisplayMode(0, &dm) == 0 && dm.w > 0 && dm.h > 0) {
        mode->Width = static_cast<UINT>(dm.w);
        mode->Height = static_cast<UINT>(dm.h);
        // A rate of 0 keeps the default of 60 even when the size was taken from the display.
        if (dm.refresh_rate > 0)
            mode->RefreshRate = static_cast<UINT>(dm.refresh_rate);
    }
}

// ---------------------------------------------------------------- Direct3D

UINT Direct3D::GetAdapterCount()
{
    return 1;
}

HRESULT Direct3D::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode)
{
    if (adapter != 0 || !mode || TestAdapter().displayModeFails)
        return D3DERR_INVALIDCALL;
    DesktopMode(mode);
    return D3D_OK;
}

HRESULT Direct3D::CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat,
                                  BOOL)
{
    if (adapter != 0)
        return D3DERR_INVALIDCALL;
    if (type != D3DDEVTYPE_HAL)
        return D3DERR_NOTAVAILABLE;
    D3D9TestAdapter const& a = TestAdapter();
    // With a profile list both formats must be in it, so a back buffer of D3DFMT_UNKNOWN passes
    // only if the list names it.
    if (a.fullScreenFormats)
        return InList(a.fullScreenFormats, adapterFormat) && InList(a.fullScreenFormats, backBufferFormat)
                   ? D3D_OK
                   : D3DERR_NOTAVAILABLE;
    // The back buffer need not equal the adapter format: R5G6B5 with an A8R8G8B8 or unknown back
    // buffer passes, while R5G6B5 for both does not.
    bool ok = (adapterFormat == D3DFMT_X8R8G8B8 || adapterFormat == D3DFMT_R5G6B5) &&
              (backBufferFormat == D3DFMT_X8R8G8B8 || backBufferFormat == D3DFMT_A8R8G8B8 ||
               backBufferFormat == D3DFMT_UNKNOWN);
    return ok ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D::CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT, DWORD usage,
                                    D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat)
{
    if (adapter != 0)
        return D3DERR_INVALIDCALL;
    if (type != D3DDEVTYPE_HAL)
        return D3DERR_NOTAVAILABLE;
    // Depth usage is settled before the resource type is looked at, so the type plays no part in
    // the answer for it.
    if (usage & D3DUSAGE_DEPTHSTENCIL)
        return DepthFormatAllowed(checkFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
    if (resourceType != D3DRTYPE_TEXTURE && resourceType != D3DRTYPE_SURFACE)
        return D3DERR_NOTAVAILABLE;
    // A texture asked about as a render target is checked against the target formats alone, not
    // the texture formats. Usage bits other than these two do not change the answer.
    if (usage & D3DUSAGE_RENDERTARGET)
        return RenderTargetFormatAllowed(checkFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
    return TextureFormatAllowed(checkFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps)
{
    // A device type other than HAL is an invalid call here, where the Check methods answer that it
    // is not available.
    if (adapter != 0 || !caps || type != D3DDEVTYPE_HAL || TestAdapter().capsFail)
        return D3DERR_INVALIDCALL;
    FillCaps(caps);
    return D3D_OK;
}

HRESULT Direct3D::GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER9* identifier)
{
    if (adapter != 0 || !identifier)
        return D3DERR_INVALIDCALL;
    std::memset(identifier, 0, sizeof *identifier);
    D3D9TestAdapter const& a = TestAdapter();
    std::string description;
    // A profile description keeps this call from creating a context. The ids below then come from
    // the driver only if GL is already up.
    if (a.description) {
        description = *a.description;
    } else if (EnsureGlContext()) {
        auto const* renderer = reinterpret_cast<char const*>(gl.glGetString(GL_RENDERER));
        // glGetString returns null on an error, and a std::string must not be built from null.
        description = renderer ? renderer : "";
    }
    // snprintf cuts a long name to the field and still ends it with a zero. The name is passed as
    // an argument, so a percent sign in it is copied as it is.
    std::snprintf(identifier->Description, sizeof identifier->Description, "%s", description.c_str());
    std::snprintf(identifier->Driver, sizeof identifier->Driver, "%s", "opengl");
    std::snprintf(identifier->DeviceName, sizeof identifier->DeviceName, "%s", "\\\\.\\DISPLAY1");
    unsigned value = 0;
    // The profile's id comes first, then the driver's, and 0 stands for neither.
    identifier->VendorId = a.vendorId ? *a.vendorId : (RendererQuery(kRendererVendorId, value) ? value : 0);
    value = 0;
    identifier->DeviceId = a.deviceId ? *a.deviceId : (RendererQuery(kRendererDeviceId, value) ? value : 0);
    return D3D_OK;
}

UINT Direct3D::GetAdapterModeCount(UINT adapter, D3DFORMAT format)
{
    if (adapter != 0)
        return 0;
    // EnumAdapterModes walks the same list, so its valid indices for a format run from 0 to this
    // count less one while the display's modes stay the same.
    auto modes = Modes();
    return static_cast<UINT>(
        std::count_if(modes.begin(), modes.end(), [&](D3DDISPLAYMODE const& m) { return m.Format == format; }));
}

HRESULT Direct3D::EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* out)
{
    if (adapter != 0 || !out)
        return D3DERR_INVALIDCALL;
    UINT n = 0;
    // n advances only on entries of the wanted format, because the format test comes first. With
    // three 32-bit modes ahead, R5G6B5 index 1 passes them with n at 0, counts the first 16-bit
    // entry and returns the second.
    for (auto const& m : Modes())
        if (m.Format == format && n++ == mode) {
            *out = m;
            return D3D_OK;
        }
    return D3DERR_INVALIDCALL;
}

HMONITOR Direct3D::GetAdapterMonitor(UINT adapter)
{
    // Monitor handles count displays from 1.
    return adapter == 0 ? reinterpret_cast<HMONITOR>(static_cast<std::uintptr_t>(1)) : nullptr;
}

HRESULT Direct3D::CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                         D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat)
{
    if (adapter != 0)
        return D3DERR_INVALIDCALL;
    // The adapter format is held to these two even when the profile has its own full-screen list;
    // the other two formats do follow the profile's lists.
    if (type != D3DDEVTYPE_HAL || (adapterFormat != D3DFMT_X8R8G8B8 && adapterFormat != D3DFMT_R5G6B5))
        return D3DERR_NOTAVAILABLE;
    // Any colour target goes with any depth format on one framebuffer.
    return RenderTargetFormatAllowed(renderTargetFormat) && DepthFormatAllowed(depthStencilFormat)
               ? D3D_OK
               : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3D::CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT, BOOL,
                                             D3DMULTISAMPLE_TYPE multiSample, DWORD* qualityLevels)
{
    if (adapter != 0)
        return D3DERR_INVALIDCALL;
    // The device draws single-sampled only.
    if (type != D3DDEVTYPE_HAL || multiSample != D3DMULTISAMPLE_NONE)
        return D3DERR_NOTAVAILABLE;
    // One level means quality 0 is the only valid value. On a refusal the caller's variable is not
    // written.
    if (qualityLevels)
        *qualityLevels = 1;
    return D3D_OK;
}

}  // namespace d3d9impl

using namespace d3d9impl;

// Sources are tried in order: profile, the two vendor extensions, the GLX renderer query, then the
// environment. A source that reports nothing positive passes on to the next.
std::uint64_t D3D9AdapterVideoMemory()
{
    D3D9TestAdapter const& a = TestAdapter();
    if (a.videoMemory)
        return *a.videoMemory;
    if (EnsureGlContext()) {
        // The second extension's query writes four integers, so the array cannot be smaller; only
        // the first is used.
        GLint kb[4] = {};
        if (glx.nvxMemory) {
            gl.glGetIntegerv(0x9047, kb);  // dedicated video memory, KiB
            // Widening before the multiplication matters: 4194304 KiB times 1024 is 4294967296,
            // one more than 32 bits can hold.
            if (kb[0] > 0)
                return static_cast<std::uint64_t>(kb[0]) * 1024;
        }
        if (glx.atiMemory) {
            gl.glGetIntegerv(0x87FB, kb);  // free memory of the buffer pool, KiB
            if (kb[0] > 0)
                return static_cast<std::uint64_t>(kb[0]) * 1024;
        }
        unsigned mb = 0;
        if (RendererQuery(kRendererVideoMemoryMb, mb) && mb > 0)
            return static_cast<std::uint64_t>(mb) << 20;
    }
    // The setting is a fallback, not an override: it is read only when the profile and the driver
    // gave no figure.
    if (char const* setting = std::getenv("OB2_VIDEO_MEMORY_MB")) {
        char* end = nullptr;
        unsigned long long mb = std::strtoull(setting, &end, 10);
        // The whole text must be a number: an empty value or "512MB" is ignored, while "512" gives
        // 536870912 bytes. The upper bound keeps the shift by 20 within 64 bits, and also turns
        // away "-1", which strtoull wraps to a huge value.
        if (end != setting && *end == '\0' && mb < (1ull << 32))
            return mb << 20;
    }
    return 0;
}
