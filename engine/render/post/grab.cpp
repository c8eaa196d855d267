// The screen grab.
#include "engine/render/post/grab.h"

#include "engine/render/device/deviceholder.h"
#include "engine/render/device/rendercontext.h"
#include "engine/render/frame/immediate.h"
#include "engine/render/frame/sgr.h"
#include "engine/render/shapetex/texturehandle.h"

namespace GWLAB {
namespace {

// Copies the screen's back buffer, scaled, into one texture held here and hands out pointers to
// it. GrabScreen frees the previous texture before it makes a new one, so at most one grab exists
// and a pointer from an earlier call dies at the next. The bloom's scene copy and the frame core's
// hook both go through GrabScreen and so share that texture; callers must not free it.
GWGL::TextureHandle* g_grab = nullptr;

int GrabForFrameCore(int format) { return GrabScreen(D3DFORMAT(format)) ? 1 : 0; }

}  // namespace

GWGL::TextureHandle* GrabScreen(D3DFORMAT format)
{
    // Done before any check, so a call that then returns null has also ended the life of the
    // previous grab.
    ReleaseGrab();
    GWGL::RenderContext* screen = SGR_getScreenContext();
    GWGL::DeviceHolder& holder = GWGL::GetDeviceHolder();
    if (!screen || !screen->Extension() || !holder.Device() || format != screen->Extension()->GetBackBufferFormat())
        return nullptr;
    g_grab = GWGL::CreateTexture(kGrabSize, kGrabSize, SGR_display().colourBits, format, true);
    if (!g_grab)
        return nullptr;
    // The whole screen scaled (filtered) into the grab in one copy: the
    // device takes textures of any size, so the screen needs no splitting
    // into power-of-two pieces first.
    IDirect3DSurface9* back = nullptr;
    IDirect3DSurface9* level = nullptr;
    bool copied = false;
    if (holder.GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back) == D3D_OK && back &&
        GWGL::GetSurface(g_grab, 0, &level) && level) {
        D3DSURFACE_DESC d = {};
        back->GetDesc(&d);
        RECT const from{0, 0, LONG(d.Width), LONG(d.Height)};
        RECT const to{0, 0, kGrabSize, kGrabSize};
        copied = holder.StretchRect(back, &from, level, &to, D3DTEXF_LINEAR) == D3D_OK;
    }
    // The references taken on both surfaces are given back whether or not the copy succeeded.
    if (level)
        level->Release();
    if (back)
        back->Release();
    // After a failed copy the texture holds no picture, so it is dropped and the return below
    // gives null.
    if (!copied)
        ReleaseGrab();
    return g_grab;
}

GWGL::TextureHandle* GrabTexture() { return g_grab; }

GWGL::TextureHandle* SGR_copyScene(GWGL::RenderContext* context)
{
    GWGL::RenderContext* screen = SGR_getScreenContext();
    if (!context || context != screen || !screen->Extension())
        return nullptr;
    return GrabScreen(screen->Extension()->GetBackBufferFormat());
}

void ReleaseGrab()
{
    if (g_grab) {
        g_grab->Release();
        delete g_grab;
    }
    g_grab = nullptr;
}

void InstallGrabHooks()
{
    SGR_CaptureHooks hooks;
    hooks.releasePostEffectCapture = ReleaseGrab;
    hooks.grabScreen = GrabForFrameCore;
    SGR_setCaptureHooks(hooks);
}

}  // namespace GWLAB
