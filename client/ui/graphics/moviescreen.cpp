// The intro movies' pictures drawn on the graph's device.
#include "client/ui/graphics/moviescreen.h"

#include "client/ui/graphics/graph.h"
#include "platform/window/shellwin.h"

#include <cstring>

CGraphMovieScreen::CGraphMovieScreen(HWND window, IDirect3DDevice9* device) : m_window(window), m_device(device) {}

CGraphMovieScreen::~CGraphMovieScreen()
{
    EndMovie();
}

IDirect3DDevice9* CGraphMovieScreen::Device() const
{
    if (m_device)
        return m_device;
    COBGraph* graph = COBGraph::Instance();
    return graph ? graph->GetDevice() : nullptr;
}

bool CGraphMovieScreen::GetClientSize(int& width, int& height)
{
    RECT r{};
    if (!Device() || !m_window || !GetClientRect(m_window, &r))
        return false;
    width = r.right - r.left;
    height = r.bottom - r.top;
    return true;
}

bool CGraphMovieScreen::BeginMovie(int width, int height)
{
    EndMovie();
    IDirect3DDevice9* device = Device();
    if (!device || device->CreateTexture(static_cast<UINT>(width), static_cast<UINT>(height), 1, 0, D3DFMT_X8R8G8B8,
                                         D3DPOOL_MANAGED, &m_texture, nullptr) != D3D_OK) {
        m_texture = nullptr;
        return false;
    }
    m_width = width;
    m_height = height;
    return true;
}

bool CGraphMovieScreen::DrawFrame(std::uint32_t const* pixels, RECT const& target, RECT const (&bars)[2])
{
    IDirect3DDevice9* device = Device();
    if (!device || !m_texture)
        return false;
    D3DLOCKED_RECT locked;
    if (m_texture->LockRect(0, &locked, nullptr, 0) != D3D_OK)
        return false;
    for (int y = 0; y < m_height; ++y)
        std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch,
                    pixels + static_cast<size_t>(y) * m_width, static_cast<size_t>(m_width) * 4);
    m_texture->UnlockRect(0);

    if (device->BeginScene() != D3D_OK)
        return false;
    RECT black[2];
    DWORD count = 0;
    for (RECT const& b : bars)
        if (b.left < b.right && b.top < b.bottom)
            black[count++] = b;
    if (count)
        device->Clear(count, black, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    if (COBGraph* graph = COBGraph::Instance(); graph && graph->GetDevice() == device)
        graph->SetDefaultStates();
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    device->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1);
    device->SetTexture(0, m_texture);
    // Pixel centres on texel centres: the half-pixel shift of pre-
    // transformed vertices.
    float const l = static_cast<float>(target.left) - 0.5f, t = static_cast<float>(target.top) - 0.5f;
    float const r = static_cast<float>(target.right) - 0.5f, b = static_cast<float>(target.bottom) - 0.5f;
    struct Vertex {
        float x, y, z, rhw, u, v;
    } const quad[4] = {{l, t, 0, 1, 0, 0}, {r, t, 0, 1, 1, 0}, {l, b, 0, 1, 0, 1}, {r, b, 0, 1, 1, 1}};
    HRESULT hr = device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex));
    device->SetTexture(0, nullptr);
    device->EndScene();
    return hr == D3D_OK;
}

bool CGraphMovieScreen::ShowFrame(std::uint32_t const* pixels, RECT const& target, RECT const (&bars)[2])
{
    if (!DrawFrame(pixels, target, bars))
        return false;
    Device()->Present(nullptr, nullptr, nullptr, nullptr);
    return true;
}

void CGraphMovieScreen::EndMovie()
{
    if (m_texture)
        m_texture->Release();
    m_texture = nullptr;
    m_width = m_height = 0;
}
