// Render targets, depth-stencil surfaces, copies between them, and the
// device settings that are kept without an effect on drawing.
#include "platform/d3d9/device_impl.h"

#include <cstring>

namespace d3d9impl {

// A render target or depth-stencil surface of the default pool, with GPU
// storage of its size; single-sampled only.
HRESULT Device::MakeTargetSurface(bool depth, UINT width, UINT height, D3DFORMAT format,
                                  D3DMULTISAMPLE_TYPE multiSample, IDirect3DSurface9** surface)
{
    if (!surface)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    D3DCAPS9 caps;
    FillCaps(&caps);
    bool formatOk = depth ? DepthFormatAllowed(format) : RenderTargetFormatAllowed(format);
    if (width == 0 || height == 0 || width > caps.MaxTextureWidth || height > caps.MaxTextureHeight ||
        multiSample != D3DMULTISAMPLE_NONE || !formatOk)
        return D3DERR_INVALIDCALL;
    MakeCurrent();
    auto* s = new Surface(depth ? Surface::Kind::DepthStencil : Surface::Kind::RenderTarget, this, nullptr, 0, width,
                          height, format, D3DPOOL_DEFAULT);
    if (!s->MakeStorage(width, height)) {
        s->Release();
        return D3DERR_INVALIDCALL;
    }
    Track(s);
    *surface = s;
    return D3D_OK;
}

HRESULT Device::CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample, DWORD,
                                   BOOL, IDirect3DSurface9** surface, HANDLE*)
{
    return MakeTargetSurface(false, width, height, format, multiSample, surface);
}

HRESULT Device::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multiSample,
                                          DWORD, BOOL, IDirect3DSurface9** surface, HANDLE*)
{
    return MakeTargetSurface(true, width, height, format, multiSample, surface);
}

HRESULT Device::SetRenderTarget(DWORD index, IDirect3DSurface9* surface)
{
    auto* s = static_cast<Surface*>(surface);
    if (index >= kTargets || (index == 0 && !s) || (s && !s->IsColourTarget()))
        return D3DERR_INVALIDCALL;
    if (s)
        s->AddRef();
    if (m_targets[index])
        m_targets[index]->Release();
    m_targets[index] = s;
    m_targetsDirty = true;
    StateChanged();
    // A new first target brings a viewport and a scissor rectangle of its
    // whole size.
    if (index == 0) {
        UINT w = TargetWidth(), h = TargetHeight();
        m_viewport = {0, 0, w, h, 0.0f, 1.0f};
        m_scissor = {0, 0, static_cast<LONG>(w), static_cast<LONG>(h)};
    }
    return D3D_OK;
}

HRESULT Device::SetDepthStencilSurface(IDirect3DSurface9* surface)
{
    auto* s = static_cast<Surface*>(surface);
    if (s && s->GetKind() != Surface::Kind::DepthStencil)
        return D3DERR_INVALIDCALL;
    if (s)
        s->AddRef();
    if (m_depthStencil)
        m_depthStencil->Release();
    m_depthStencil = s;
    m_targetsDirty = true;
    StateChanged();
    return D3D_OK;
}

HRESULT Device::GetDepthStencilSurface(IDirect3DSurface9** surface)
{
    if (!surface)
        return D3DERR_INVALIDCALL;
    *surface = m_depthStencil;
    if (!m_depthStencil)
        return D3DERR_NOTFOUND;
    m_depthStencil->AddRef();
    return D3D_OK;
}

// Copies between surfaces the GPU draws to (render targets, render-target
// texture levels, the back buffer), scaled with point or linear filtering.
HRESULT Device::StretchRect(IDirect3DSurface9* source, RECT const* sourceRect, IDirect3DSurface9* dest,
                            RECT const* destRect, D3DTEXTUREFILTERTYPE filter)
{
    auto* src = static_cast<Surface*>(source);
    auto* dst = static_cast<Surface*>(dest);
    if (!src || !dst || src == dst || !src->IsColourTarget() || !dst->IsColourTarget() || filter > D3DTEXF_LINEAR)
        return D3DERR_INVALIDCALL;
    CountPictureWork();
    if (Lost())
        return D3D_OK;
    MakeCurrent();
    Attachment a = src->Attach(), b = dst->Attach();
    if (!a.texture || !b.texture)
        return D3DERR_INVALIDCALL;
    RECT sr {0, 0, static_cast<LONG>(a.width), static_cast<LONG>(a.height)};
    RECT dr {0, 0, static_cast<LONG>(b.width), static_cast<LONG>(b.height)};
    auto inside = [](RECT const& r, Attachment const& at) {
        return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom &&
               r.right <= static_cast<LONG>(at.width) && r.bottom <= static_cast<LONG>(at.height);
    };
    if (sourceRect)
        sr = *sourceRect;
    if (destRect)
        dr = *destRect;
    if (!inside(sr, a) || !inside(dr, b))
        return D3DERR_INVALIDCALL;
    if (dst == m_backBuffer)
        NoteBackBufferDamage(dr);
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, m_readFbo);
    gl.glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, a.texture, a.level);
    gl.glReadBuffer(GL_COLOR_ATTACHMENT0);
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_drawFbo);
    gl.glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, b.texture, b.level);
    GLenum drawBuffer = GL_COLOR_ATTACHMENT0;
    gl.glDrawBuffers(1, &drawBuffer);
    // The copy ignores the scissor test and the colour write mask, as
    // Direct3D's does.
    gl.glDisable(GL_SCISSOR_TEST);
    gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    StateChanged();
    gl.glBlitFramebuffer(sr.left, sr.top, sr.right, sr.bottom, dr.left, dr.top, dr.right, dr.bottom,
                         GL_COLOR_BUFFER_BIT, filter == D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
    gl.glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    gl.glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
    return D3D_OK;
}

HRESULT Device::GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* params)
{
    if (!params)
        return D3DERR_INVALIDCALL;
    *params = {0, D3DDEVTYPE_HAL, m_window, m_behaviour};
    return D3D_OK;
}

void Device::SetGammaRamp(UINT swapChain, DWORD, D3DGAMMARAMP const* ramp)
{
    if (swapChain == 0 && ramp)
        m_gamma = *ramp;
}

void Device::GetGammaRamp(UINT swapChain, D3DGAMMARAMP* ramp)
{
    if (swapChain == 0 && ramp)
        *ramp = m_gamma;
}

HRESULT Device::SetDialogBoxMode(BOOL enable)
{
    // Dialog boxes over a full-screen device need a lockable back buffer.
    if (enable && !(m_params.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) && !m_params.Windowed)
        return D3DERR_INVALIDCALL;
    m_dialogBoxMode = enable;
    return D3D_OK;
}

HRESULT Device::SetSoftwareVertexProcessing(BOOL software)
{
    // Only a device made for mixed processing may switch.
    if (!(m_behaviour & D3DCREATE_MIXED_VERTEXPROCESSING))
        return (software != FALSE) == (m_software != FALSE) ? D3D_OK : D3DERR_INVALIDCALL;
    m_software = software ? TRUE : FALSE;
    return D3D_OK;
}

HRESULT Device::SetNPatchMode(float segments)
{
    if (segments < 0.0f)
        return D3DERR_INVALIDCALL;
    m_nPatch = segments;
    return D3D_OK;
}

HRESULT Device::SetMaterial(D3DMATERIAL9 const* material)
{
    if (!material)
        return D3DERR_INVALIDCALL;
    m_material = *material;
    return D3D_OK;
}

HRESULT Device::GetMaterial(D3DMATERIAL9* material)
{
    if (!material)
        return D3DERR_INVALIDCALL;
    *material = m_material;
    return D3D_OK;
}

HRESULT Device::SetLight(DWORD index, D3DLIGHT9 const* light)
{
    if (!light)
        return D3DERR_INVALIDCALL;
    m_lights[index].first = *light;
    return D3D_OK;
}

HRESULT Device::GetLight(DWORD index, D3DLIGHT9* light)
{
    auto it = m_lights.find(index);
    if (!light || it == m_lights.end())
        return D3DERR_INVALIDCALL;
    *light = it->second.first;
    return D3D_OK;
}

HRESULT Device::LightEnable(DWORD index, BOOL enable)
{
    // Enabling a light never set gives it the default: a white directional
    // light along +z.
    auto it = m_lights.find(index);
    if (it == m_lights.end()) {
        D3DLIGHT9 l {};
        l.Type = D3DLIGHT_DIRECTIONAL;
        l.Diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
        l.Direction = {0.0f, 0.0f, 1.0f};
        it = m_lights.emplace(index, std::make_pair(l, FALSE)).first;
    }
    it->second.second = enable ? TRUE : FALSE;
    return D3D_OK;
}

HRESULT Device::GetLightEnable(DWORD index, BOOL* enable)
{
    auto it = m_lights.find(index);
    if (!enable || it == m_lights.end())
        return D3DERR_INVALIDCALL;
    *enable = it->second.second;
    return D3D_OK;
}

}  // namespace d3d9impl
