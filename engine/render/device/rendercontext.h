#pragma once
// The render contexts and the graphics system that lists them. The screen
// context owns the engine's window (its own or the host's), the back buffer
// and the one Direct3D 9 device: it holds the display settings, chooses the
// formats the adapter takes, creates or resets the device, brings a lost
// device back and presents each frame. Main thread only.
#include "engine/render/device/devicecaps.h"
#include "platform/d3d9/d3d9.h"
#include "platform/window/winmsg.h"

#include <cstdint>

namespace GWGLInternal {
class RenderContextPrivate;
}

namespace GWGL {

class RenderContext;
class RenderContextExtension;
class RenderSystem;
class View;

class RenderContextBase {
public:
    explicit RenderContextBase(int kind) : m_kind(kind) {}
    RenderContextBase(RenderContextBase const&) = delete;
    RenderContextBase& operator=(RenderContextBase const&) = delete;

    virtual int Activate() = 0;
    virtual void PresentFrame() = 0;
    virtual void GetSize(float* width, float* height) = 0;
    virtual ~RenderContextBase() = default;

    // The surfaces a view of this context draws into (render target 0 and
    // the depth-stencil surface).
    virtual IDirect3DSurface9* ColourSurface() { return nullptr; }
    virtual IDirect3DSurface9* DepthSurface() { return nullptr; }

    // A new view at the head of the context's view list.
    View* CreateView();
    // Unlinks and deletes the view; the begun view is forgotten with it.
    void DestroyView(View* view);
    void DestroyViews();
    View* GetBegunView() const;

    int Kind() const { return m_kind; }
    RenderContextExtension* Extension() const { return m_extension; }
    GWGLInternal::RenderContextPrivate* Private() const { return m_private; }

protected:
    RenderContextExtension* m_extension = nullptr;
    int m_kind;
    GWGLInternal::RenderContextPrivate* m_private = nullptr;
};

}  // namespace GWGL

namespace GWGLInternal {

class RenderContextPrivate {
public:
    GWGL::RenderContextBase* next = nullptr;
    GWGL::RenderContextBase* owner = nullptr;
    GWGL::View* currentView = nullptr;
    GWGL::View* views = nullptr;
};

}  // namespace GWGLInternal

namespace GWGL {

constexpr int kContextNameCapacity = 256;

using IdleCallback = void (*)();
using RestoredCallback = void (*)();
using FailureCallback = void (*)(RenderContext* context);

// The screen context's display settings, with their values after
// construction.
struct ScreenSettings {
    D3DFORMAT adapterFormat = D3DFMT_UNKNOWN;
    D3DFORMAT backBufferFormat = D3DFMT_UNKNOWN;
    D3DFORMAT depthStencilFormat = D3DFMT_UNKNOWN;
    DWORD multiSampleType = 0;
    int swapEffect = 0;  // 0 discard, 1 flip, 2 or 3 copy
    int width = 0;
    int height = 0;
    int colourBits = 0;
    int currentColourBits = 0;
    int stencilBits = 0;
    int depthBits = 0;  // 0: no depth-stencil buffer
    int backBufferCount = 1;
    bool verticalSync = true;
    DWORD cullMode = D3DCULL_CCW;
    bool dither = false;
    DWORD depthEnable = D3DZB_TRUE;
    DWORD stencilZFail = D3DSTENCILOP_KEEP;
    DWORD stencilPass = D3DSTENCILOP_KEEP;
    DWORD stencilFail = D3DSTENCILOP_KEEP;
    DWORD stencilFunc = D3DCMP_ALWAYS;
    DWORD stencilRef = 0;
    DWORD stencilMask = 0xFFFFFFFFu;
    DWORD stencilWriteMask = 0xFFFFFFFFu;
    DWORD colourWriteMask = 15;
    bool stencilEnable = false;
    bool depthWrite = true;
    bool fogEnable = false;
    DWORD fogTableMode = 0;
    DWORD fogVertexMode = 0;
    float fogStart = 0.0f;
    float fogEnd = 1.0f;
    float fogDensity = 1.0f;
    int backBufferIndex = 1;
    UINT adapter = 0;
    DWORD activeLights = 0;
    int refreshRateChoice = 0;  // 0 adapter default, 1 lowest, 2 highest
    int windowKind = 0;         // 0/1 own window full screen/windowed, 2/3 host window
    int previousWindowKind = -1;
    HWND const* hostWindow = nullptr;
    D3DDEVTYPE deviceType = D3DDEVTYPE_HAL;
    bool firstStart = true;
    DWORD presentationFlags = 0;
    char name[kContextNameCapacity] = "GWGL PC";
    bool classRegistered = false;
    IdleCallback idle = nullptr;
    RestoredCallback restored = nullptr;
    FailureCallback failure = nullptr;
    IDirect3DSurface9* backBuffer = nullptr;
    IDirect3DSurface9* depthStencil = nullptr;
};

// The platform part of a context: its settings operations, format queries
// and the device's life (creation, reset, lost device, dialog-box mode).
class RenderContextExtension {
public:
    explicit RenderContextExtension(RenderContext* owner) : m_owner(owner) {}
    virtual ~RenderContextExtension() = default;

    RenderContext* Owner() const { return m_owner; }
    HRESULT LastCreateResult() const { return m_lastCreateResult; }
    bool DialogMode() const { return m_dialogMode; }

    void SetStencilBits(int bits);
    int GetStencilBits() const;
    void SetBackBufferCount(int count);
    void SetMultiSampleType(DWORD type);
    DWORD GetMultiSampleType() const;
    void SetSwapEffect(int selector);
    void SetWindowKind(int kind);
    void SetHostWindow(HWND const* window);
    // False (the old name kept) for a text of the capacity or longer.
    bool SetName(char const* text);
    void SetIdleCallback(IdleCallback routine);
    void SetRestoredCallback(RestoredCallback routine);
    void SetFailureCallback(FailureCallback routine);
    void SetStencilEnable(bool on);
    void SetStencilFail(DWORD op);
    void SetStencilZFail(DWORD op);
    void SetStencilPass(DWORD op);
    void SetStencilFunc(DWORD func);
    void SetStencilRef(DWORD ref);
    void SetStencilMask(DWORD mask);
    void SetStencilWriteMask(DWORD mask);
    // Only with a device whose capabilities allow colour-write masks.
    bool SetColourWriteMask(DWORD mask);
    void SetFogEnable(bool on);
    bool GetFogEnable() const;
    D3DFORMAT GetBackBufferFormat() const;

    D3DFORMAT FindBackBufferFormat(UINT adapter, int colourBits, bool useDesktop);
    D3DFORMAT FindDepthStencilFormat(UINT adapter, D3DFORMAT adapterFormat, int depthBits, int stencilBits);
    bool IsModeSupported(UINT adapter, int colourBits, int depthBits, int stencilBits, bool useDesktop);
    bool IsMultiSampleSupported(int colourBits, int depthBits, int stencilBits, DWORD multiSampleType);
    bool CopyBackBufferRect(int x, int y, int width, int height, IDirect3DTexture9* texture);

    // The device's life.
    int Start();
    void HandleLostDevice(bool wait);
    HRESULT ResetDevice();
    HRESULT OpenDevice(bool quiet);
    void EnterDialogMode();
    void LeaveDialogMode();
    bool SelectFullScreenMode(bool keepDefaults);
    bool SelectWindowedMode();
    bool ChooseDepthStencilFormat(UINT adapter, D3DDEVTYPE type, int* depthBits, int* stencilBits,
                                  D3DFORMAT* format);
    void FillPresentParameters();
    // Kinds 0 and 1: the context's own window.
    HRESULT PrepareOwnWindow();
    // Kinds 2 and 3: the host's window.
    HRESULT UseHostWindow(bool windowed, bool quiet);
    void ReleaseVolatileResources(bool withMovieSurfaces = true);
    void RestoreVolatileResources();

private:
    ScreenSettings& S() const;
    DWORD PresentFlags() const;
    bool ChooseAutoDepthStencil();
    void KeepSurfaces();
    void StoreCapsOfKind(bool decideHardware);
    void SetDefaultLights();

    RenderContext* m_owner;
    HRESULT m_lastCreateResult = 0;
    bool m_dialogMode = false;
};

// The screen context.
class RenderContext final : public RenderContextBase {
public:
    explicit RenderContext(RenderSystem* system);
    ~RenderContext() override;

    int Activate() override;
    void PresentFrame() override;
    void GetSize(float* width, float* height) override;
    IDirect3DSurface9* ColourSurface() override { return m_settings.backBuffer; }
    IDirect3DSurface9* DepthSurface() override { return m_settings.depthStencil; }

    ScreenSettings& Display() { return m_settings; }
    ScreenSettings const& Display() const { return m_settings; }
    RenderSystem* System() const { return m_system; }

    void SetSize(float width, float height);
    void SetColourBits(int bits);
    int GetColourBits() const { return m_settings.colourBits; }
    int GetCurrentColourBits() const { return m_settings.currentColourBits; }
    void SetDepthBits(int bits) { m_settings.depthBits = bits; }
    int GetDepthBits() const { return m_settings.depthBits; }
    void SetVerticalSync(bool on) { m_settings.verticalSync = on; }
    void SetDepthWrite(bool on);
    bool GetDepthWrite() const { return m_settings.depthWrite; }

private:
    RenderContextExtension m_ext;
    GWGLInternal::RenderContextPrivate m_priv;
    ScreenSettings m_settings;
    RenderSystem* m_system;
};

// The registry of render contexts, newest first.
class RenderSystem {
public:
    RenderSystem() = default;
    RenderSystem(RenderSystem const&) = delete;
    RenderSystem& operator=(RenderSystem const&) = delete;
    ~RenderSystem();

    // Registers this system, creates the IDirect3D9 object and fetches the
    // capabilities record; true only when both succeed.
    bool Init();
    RenderContext* CreateScreenContext();
    // Puts a context made elsewhere (a texture render context) at the head
    // of the list.
    void AddContext(RenderContextBase* context);
    void DestroyContext(RenderContextBase* context);
    void SetTargetContext(RenderContextBase* context);
    void SetWindowedOnly(bool on) { m_windowedOnly = on; }
    void Shutdown();

    bool Initialised() const { return m_initialised; }
    bool WindowedOnly() const { return m_windowedOnly; }
    int GlyphCapacity() const { return m_glyphCapacity; }
    RenderContextBase* Contexts() const { return m_contexts; }
    RenderContext* ScreenContext() const { return m_screen; }
    RenderContextBase* TargetContext() const { return m_target; }
    RenderContextBase* CurrentContext() const { return m_current; }
    void MakeScreenCurrent(RenderContext* context);

private:
    RenderContextBase* m_contexts = nullptr;
    RenderContext* m_screen = nullptr;
    RenderContextBase* m_target = nullptr;
    RenderContextBase* m_current = nullptr;
    bool m_initialised = false;
    bool m_windowedOnly = false;
    int m_glyphCapacity = 1024;
    float m_identity[16] = {};
};

// The registered graphics system (the last one initialised), or null.
RenderSystem* GetRenderSystem();
// What the capability measuring needs to know of the registered system.
CapsContext CurrentCapsContext();

// The depth-write setting of the current render context (the screen
// context's when no other is current); true when there is none.
bool CurrentContextDepthWrite();

// 24, 32, 8 or 16 by format; 0 outside formats 20 to 30.
int BitsPerPixel(D3DFORMAT format);

LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The owners of default-pool device objects, released before a reset and
// restored after it in a fixed order. Unset entries are skipped.
struct VolatileOwners {
    void (*releaseBuffers)() = nullptr;
    void (*restoreBuffers)() = nullptr;
    void (*releaseTextures)() = nullptr;
    void (*restoreTextures)() = nullptr;
    void (*releaseRenderTargetTextures)() = nullptr;
    void (*restoreRenderTargetTextures)() = nullptr;
    void (*releaseTargetSurfaces)() = nullptr;
    void (*restoreColourTargets)() = nullptr;
    void (*restoreDepthTargets)() = nullptr;
    void (*releaseVertexPrograms)() = nullptr;
    void (*releasePixelPrograms)() = nullptr;
    void (*reacquireVertexPrograms)() = nullptr;
    void (*reacquirePixelPrograms)() = nullptr;
};
void SetVolatileOwners(VolatileOwners const& owners);

// The fixed-function texture-stage defaults applied whenever the device
// was created or reset.
void SetTextureStageDefaults(void (*reset)());
// The engine's callbacks around a lost-device recovery (the factory's
// callbacks slots 8 and 9).
void SetLostDeviceNotifiers(void (*before)(), void (*after)());
// In-match chat: a drain of the frame's window messages that runs in place
// of the plain one when it answers true (null: the plain one only).
void SetFrameMessageDrain(bool (*drain)());

// Process-wide values of the screen context.
D3DPRESENT_PARAMETERS& PresentParameters();
HWND ContextWindow();
bool EngineOwnsWindow();
std::uint32_t FrameCounter();
int LastStartedWindowKind();
int ScreenWidth();
int ScreenHeight();
// The last reset's result (the failure callback logs it).
HRESULT LastResetResult();

// The render-state caches that fixed-function drawing keeps up to date.
struct FixedFunctionCache {
    bool lighting = false;
    bool fogEnable = false;
    DWORD fogTableMode = 0;
    DWORD fogVertexMode = 0;
};
FixedFunctionCache& RenderStateCache();

}  // namespace GWGL
