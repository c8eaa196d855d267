/*
 * Draws the layers with Direct3D 9, whole or only in the rectangles that changed, and cuts
 * canvases into texture or memory tiles. Render has the layers describe themselves through
 * DescribeFrame, and ChangedAreas compares that description with the one of the shown frame.
 * DrawFrame then draws through CR_All, while a new description is recorded for the next
 * comparison. The context m_rc carries the camera window, global colours, draw area and
 * description to the layers. Render, CreateLayer and Screenshot need the device that Init stores
 * and Uninit drops; without it, tiles are made in plain memory.
 */
#include "client/ui/graphics/graph.h"

#include "client/ui/graphics/canvas.h"
#include "client/ui/graphics/layer.h"
#include "client/ui/graphics/vector.h"
#include "platform/base/clocks.h"
#include "platform/base/files.h"
#include "platform/base/threads.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/d3dx9.h"
#include "platform/d3d9/shellfolders.h"
#include "platform/window/window.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr unsigned kDefaultTileCap = 256;

// What MakeTiles needs to know of the device. A null device selects memory tiles, for which
// textures and format are not used; a cap of 0 stands for kDefaultTileCap.
struct TileSetup {
    IDirect3DDevice9* device;
    ZList<COBGraphRawCanvasTex*>* textures;
    unsigned format;
    unsigned capW, capH;
    bool squareOnly;
};

// The smallest log whose power of two holds size, but no more than maxLog. For size 20 and maxLog
// 8 it steps down past 128 and 64 to 32 and stops, since 16 is too small: the result is 5.
int FitLog(int size, int maxLog)
{
    int log = maxLog;
    while (log > 0 && (1 << (log - 1)) >= size)
        --log;
    return log;
}

// Covers the canvas with a grid of tiles, left to right and top to bottom. The grid is computed in
// units of 2^s canvas pixels, and positions and sizes are shifted back by s when a tile is made.
// An empty canvas gets no tiles.
void MakeTiles(COBGraphCanvas* canvas, int kind, int s, TileSetup const& t)
{
    int width = canvas->GetWidth(), height = canvas->GetHeight();
    if (width == 0 || height == 0)
        return;
    // Rounded up, so that an odd last column or row is still covered: width 301 with s = 1 gives
    // 151 units, and the tiles together span 302 pixels.
    int cw = (width + (1 << s) - 1) >> s, ch = (height + (1 << s) - 1) >> s;
    // A device whose limits could not be read gets the usual tile size, not
    // one-texel tiles.
    int capW = static_cast<int>(t.capW ? t.capW : kDefaultTileCap), capH = static_cast<int>(t.capH ? t.capH : kDefaultTileCap);
    int tw = 1, lw = 0, th = 1, lh = 0;
    // Doubles the tile side until it covers the canvas or reaches the cap. A width of 300 with s =
    // 0 and a cap of 256 gives tw = 256, lw = 8: one tile of 256 and one of 44, whose log FitLog
    // lowers to 6 (64 texels).
    while (cw > 1 && tw < capW && tw < cw)
        tw *= 2, ++lw;
    while (ch > 1 && th < capH && th < ch)
        th *= 2, ++lh;
    for (int y = 0; y < ch; y += th) {
        int rowH = std::min(th, ch - y);
        int rowLog = FitLog(rowH, lh);
        for (int x = 0; x < cw; x += tw) {
            int colW = std::min(tw, cw - x);
            int colLog = FitLog(colW, lw);
            // Devices that take only square textures get the larger of the two logs for both
            // sides; the used part of the tile, colW by rowH, stays as it was.
            if (t.squareOnly) {
                rowLog = std::max(rowLog, colLog);
                colLog = rowLog;
            }
            ZRef<COBGraphRawCanvas> tile;
            if (t.device)
                tile = new COBGraphRawCanvasTex(s, t.textures, t.format, colW << s, rowH << s, colLog, rowLog, t.device);
            else
                tile = new COBGraphRawCanvasMem(colW << s, nullptr, s, kind, rowH << s, 0);
            canvas->AttachTile(tile, x << s, y << s);
        }
    }
}

}  // namespace

// Works with or without a graph: when a COBGraph exists it decides on the format and caps,
// otherwise the tiles are memory tiles of at most 256 units a side. The kind is checked here
// because MakeTiles does not check it.
HRESULT CreateCanvasTiles(COBGraphCanvas* canvas, int kind, int level)
{
    if (COBGraph* g = COBGraph::Instance())
        return g->CreateTiles(canvas, kind, level);
    if (!IsCanvasKind(kind))
        return E_INVALIDARG;
    MakeTiles(canvas, kind, level, {nullptr, nullptr, 0, kDefaultTileCap, kDefaultTileCap, false});
    return S_OK;
}

// Picks the texture format for the kind from what Init found supported, with another format as the
// fallback: A4R4G4B4 falls back to A8R8G8B8, the other two to A4R4G4B4. Without a device the
// format goes unused, and the tiles keep the canvas kind itself.
HRESULT COBGraph::CreateTiles(COBGraphCanvas* canvas, int kind, int level)
{
    unsigned format;
    switch (kind) {
    case OBKIND_A4R4G4B4: format = m_a4r4g4b4 ? D3DFMT_A4R4G4B4 : D3DFMT_A8R8G8B8; break;
    case OBKIND_A8R8G8B8: format = m_a8r8g8b8 ? D3DFMT_A8R8G8B8 : D3DFMT_A4R4G4B4; break;
    case OBKIND_R5G6B5: format = m_r5g6b5 ? D3DFMT_R5G6B5 : D3DFMT_A4R4G4B4; break;
    default: return E_INVALIDARG;
    }
    MakeTiles(canvas, kind, level,
              {m_device, m_textures, format, m_device ? m_tileWidthCap : kDefaultTileCap,
               m_device ? m_tileHeightCap : kDefaultTileCap, m_device && m_squareOnly});
    return S_OK;
}

// ---------------------------------------------------------------- renderer

void CR_All::Draw(SRenderContext& rc, CLayerList& layers)
{
    // Only the time spent inside the members' Draw calls is summed, not the time between frames. A
    // frame drawn in several parts counts as several passes, since DrawFrame comes here once for
    // each part.
    auto start = std::chrono::steady_clock::now();
    ZList<ILayerListCallBack*> const& members = layers.Members();
    for (ILayerListCallBack** pos = members.GetHeadPosition(); pos;) {
        ILayerListCallBack* m = *members.GetNext(pos);
        m->Draw(rc);
    }
    m_milliseconds += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    ++m_passes;
}

void CR_All::CloseWindow()
{
    int ms = static_cast<int>(m_milliseconds);
    // Passes per second of drawing time, times 128: 60 passes in 500 ms give 60 * 128000 / 500 =
    // 15360, which is 120 * 128. The product is taken in 64 bits so that it does not overflow, and
    // a total below 1 ms gives 0 instead of a division by zero.
    m_rate = ms ? static_cast<int>(static_cast<long long>(m_passes) * 128000 / ms) : 0;
    m_passes = 0;
    m_milliseconds = 0;
}

// ------------------------------------------------------------------- graph

COBGraph::COBGraph() : m_textures(new ZList<COBGraphRawCanvasTex*>()), m_renderer(new CR_All())
{
    m_layers = new CLayerList();
    m_camera = new COBGraphVector();
    // Red sits in the x of one vector, green and blue in the x and y of the other; 255 is full
    // brightness. PrepareContext reads them in this layout.
    m_globalRed = new COBGraphVector(255, 0);
    m_globalGreenBlue = new COBGraphVector(255, 255);
}

COBGraph::~COBGraph()
{
    // Returns early when Init never completed, so the layers are unlinked once more below for that
    // case.
    Uninit();
    delete m_renderer;
    m_renderer = nullptr;
    if (m_layers)
        m_layers->UnlinkAll();
    m_layers = nullptr;
    // Tiles that outlive the graph forget its list.
    for (COBGraphRawCanvasTex* t : *m_textures)
        t->DetachFromList();
    m_textures->RemoveAll();
    delete m_textures;
    m_camera = m_globalRed = m_globalGreenBlue = nullptr;
}

// Stores the device, finds out what it can do, sets its states and starts the clock. An invalid
// window or a missing device gives E_INVALIDARG, and a display mode that cannot be read gives that
// call's error.
HRESULT COBGraph::Init(HWND window, void*, unsigned screenWidth, IDirect3D9* direct3D, IDirect3DDevice9* device)
{
    m_window = window;
    if (!IsWindow(window))
        return E_INVALIDARG;
    m_direct3D = direct3D;
    m_device = device;
    m_camera = new COBGraphVector();
    m_globalRed = new COBGraphVector();
    m_globalGreenBlue = new COBGraphVector();
    D3DDISPLAYMODE mode {};
    HRESULT hr = device ? device->GetDisplayMode(0, &mode) : E_INVALIDARG;
    if (hr < 0)
        return hr;
    // Asks whether textures of format f work on the first adapter in its current display mode.
    // Without direct3D every format counts as unsupported, and CreateTiles then uses its
    // fallbacks.
    auto supported = [&](D3DFORMAT f) {
        return direct3D &&
               direct3D->CheckDeviceFormat(0, D3DDEVTYPE_HAL, mode.Format, 0, D3DRTYPE_TEXTURE, f) >= 0;
    };
    m_a4r4g4b4 = supported(D3DFMT_A4R4G4B4);
    m_a8r8g8b8 = supported(D3DFMT_A8R8G8B8);
    m_r5g6b5 = supported(D3DFMT_R5G6B5);
    m_screenWidth = screenWidth;
    m_screenHeight = kScreenHeight;
    D3DCAPS9 caps {};
    // Zero stays when the caps cannot be read, and MakeTiles replaces it with its default.
    m_tileWidthCap = m_tileHeightCap = 0;
    if (device->GetDeviceCaps(&caps) >= 0) {
        m_squareOnly = (caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) != 0;
        m_tileWidthCap = 256;
        // Halving from 256 keeps the cap a power of two, which the doubling in MakeTiles relies on
        // so as not to overshoot it: a limit of 200 gives 128.
        while (m_tileWidthCap > caps.MaxTextureWidth && m_tileWidthCap > 1)
            m_tileWidthCap /= 2;
        m_tileHeightCap = 256;
        while (m_tileHeightCap > caps.MaxTextureHeight && m_tileHeightCap > 1)
            m_tileHeightCap /= 2;
    }
    SetDefaultStates();
    // Takes the finest timer period the system grants, in milliseconds. It is remembered because
    // timeEndPeriod must be called with the same value.
    for (unsigned p = 1; p <= 1000; ++p)
        if (timeBeginPeriod(p) == 0) {
            m_timerPeriod = p;
            break;
        }
    m_clock = m_previousClock = 0;
    m_lastTick = timeGetTime();
    m_globalRed->SetXY(255, 0);
    m_globalGreenBlue->SetXY(255, 255);
    // A complement always differs from its value, so the next ApplyCamera cannot take the view for
    // already set.
    m_cachedCameraX = ~m_camera->GetX();
    m_cachedCameraY = ~m_camera->GetY();
    ShowWindow(window, SW_SHOW);
    m_rc = SRenderContext();
    m_rc.device = device;
    // No picture is known to be in the window yet, so the first Render draws everything.
    m_shownValid = false;
    // Only the first character of each variable is looked at. Drawing unchanged frames implies
    // whole frames too.
    char const* drawAll = std::getenv("OB2_DRAW_UNCHANGED_FRAMES");
    m_drawUnchanged = drawAll && *drawAll == '1';
    char const* whole = std::getenv("OB2_DRAW_WHOLE_FRAMES");
    m_wholeFrames = m_drawUnchanged || (whole && *whole == '1');
    m_initialised = true;
    return S_OK;
}

// Undoes Init once; a second call, or one without a completed Init, returns E_FAIL. With the
// device pointer gone, Render returns at once.
HRESULT COBGraph::Uninit()
{
    if (!m_initialised)
        return E_FAIL;
    m_initialised = false;
    if (m_timerPeriod)
        timeEndPeriod(m_timerPeriod);
    m_timerPeriod = 0;
    m_device = nullptr;
    m_direct3D = nullptr;
    m_rc.device = nullptr;
    if (m_layers)
        m_layers->UnlinkAll();
    return S_OK;
}

// Evens out frame times with a running sum over 40 frames. The first 40 pass through unchanged
// while the window fills; times over 100 ms or below 0 are returned as they are and leave the
// window alone.
int COBGraph::SmoothFrameTime(int elapsed)
{
    if (elapsed > 100 || elapsed < 0)
        return elapsed;
    int result;
    if (m_windowFilled < 40) {
        m_window40[m_windowFilled++] = elapsed;
        m_windowSum += elapsed;
        result = elapsed;
    } else {
        // The slot at m_windowIndex holds the oldest sample, which the new one replaces in both
        // the ring and the sum.
        int old = m_window40[m_windowIndex];
        m_window40[m_windowIndex] = elapsed;
        m_windowIndex = (m_windowIndex + 1) % 40;
        m_windowSum += elapsed - old;
        result = m_windowSum / 40;
    }
    // What the average held back is carried into later frames.
    m_windowSum += elapsed - result;
    return result;
}

void COBGraph::Tick()
{
    std::uint32_t now = timeGetTime();
    // Unsigned subtraction survives the wrap of the counter: from 0xfffffffb to 5 is 10 ms. A step
    // back by 10 gives 0xfffffff6, which the test below turns into 0.
    std::uint32_t elapsed = now - m_lastTick;
    m_lastTick = now;
    m_previousClock = m_clock;
    // The counter's wrap is a forward step; a step back (the system's clock
    // set back) is no time at all, not most of the counter's range.
    if (elapsed > 0x7fffffffu)
        elapsed = 0;
    m_clock += SmoothFrameTime(static_cast<int>(elapsed));
}

// Puts the device into the state for 2D quads: fixed pipeline, texture times vertex colour, alpha
// blending, no depth test. DrawFrame calls it for every pass, so states left by other drawing do
// not carry over. Init must have set the screen size before, as the projection uses it.
void COBGraph::SetDefaultStates()
{
    IDirect3DDevice9* d = m_device;
    if (!d)
        return;
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d->SetRenderState(D3DRS_LIGHTING, FALSE);
    d->SetRenderState(D3DRS_ZENABLE, FALSE);
    d->SetRenderState(D3DRS_DITHERENABLE, FALSE);
    d->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    d->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    d->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    d->SetSamplerState(0, D3DSAMP_ADDRESSW, D3DTADDRESS_CLAMP);
    // Point sampling copies texels unblended, which fits the projection below, where one unit is
    // one pixel.
    d->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    d->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    d->SetVertexShader(nullptr);
    d->SetPixelShader(nullptr);
    d->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    D3DXMATRIX m;
    d->SetTransform(D3DTS_WORLD, D3DXMatrixIdentity(&m));
    d->SetTransform(D3DTS_PROJECTION,
                    D3DXMatrixOrthoLH(&m, static_cast<float>(m_screenWidth), static_cast<float>(m_screenHeight), -1, 1));
    // The view is set again at once: a 3D player drawn in the middle of a
    // frame leaves the viewer's camera, and the layers after it would be
    // drawn through that camera.
    m_cachedCameraX = m_cachedCameraY = INT_MAX;
    ApplyCamera();
}

// Sets the view transform only when the camera moved since the last call. SetDefaultStates spoils
// the cached position to force it.
void COBGraph::ApplyCamera()
{
    if (!m_device || !m_camera)
        return;
    int x = m_camera->GetX(), y = m_camera->GetY();
    if (x == m_cachedCameraX && y == m_cachedCameraY)
        return;
    m_cachedCameraX = x;
    m_cachedCameraY = y;
    // The half-unit shift puts texel centres on pixel centres; the up
    // vector (0, -1, 0) makes y grow downwards.
    D3DXVECTOR3 eye {x + 0.5f, y + 0.5f, 1}, at {x + 0.5f, y + 0.5f, -1}, up {0, -1, 0};
    D3DXMATRIX view;
    m_device->SetTransform(D3DTS_VIEW, D3DXMatrixLookAtLH(&view, &eye, &at, &up));
}

// Resets the context's drawing state and takes the camera and global colours into it.
// DescribeFrame and DrawFrame both call it, so a description and a drawn frame start from the same
// values.
void COBGraph::PrepareContext()
{
    m_rc.filterState = 1;
    m_rc.blendState = 0;
    m_rc.boundTexture = nullptr;
    int x = m_camera->GetX(), y = m_camera->GetY();
    // 255 becomes 256, so full brightness is a power of two.
    m_rc.globalRed = m_globalRed->GetX() + 1;
    m_rc.globalGreen = m_globalGreenBlue->GetX() + 1;
    m_rc.globalBlue = m_globalGreenBlue->GetY() + 1;
    // The camera is the centre of the screen: at x = 0 with a width of 800 the visible range is
    // -400 to 400, the right end excluded.
    m_rc.visibleLeft = x - static_cast<int>(m_screenWidth / 2);
    m_rc.visibleTop = y - static_cast<int>(m_screenHeight / 2);
    m_rc.visibleRight = m_rc.visibleLeft + static_cast<int>(m_screenWidth);
    m_rc.visibleBottom = m_rc.visibleTop + static_cast<int>(m_screenHeight);
}

// One pass over all layers, for the whole screen (null) or for an area in back-buffer pixels.
// Returns false when the device is not ready and the layers were not drawn; Render then does not
// count the picture as shown.
bool COBGraph::DrawFrame(RECT const* area)
{
    SetDefaultStates();
    PrepareContext();
    ++m_rc.frame;
    ApplyCamera();
    // A part of the frame: the rest of the back buffer keeps the frame
    // before, and only the part is cleared and drawn again.
    m_rc.drawAreaSet = area != nullptr;
    if (area) {
        // The scissor must be on before the Clear below, which it limits as well. The context gets
        // the same area in layer coordinates: with visibleLeft = -400, an area starting at pixel
        // 10 starts at -390.
        m_device->SetScissorRect(area);
        m_device->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE);
        m_rc.drawLeft = m_rc.visibleLeft + static_cast<int>(area->left);
        m_rc.drawTop = m_rc.visibleTop + static_cast<int>(area->top);
        m_rc.drawRight = m_rc.visibleLeft + static_cast<int>(area->right);
        m_rc.drawBottom = m_rc.visibleTop + static_cast<int>(area->bottom);
    }
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xff000080u, 1.0f, 0);
    bool const drawn = m_device->TestCooperativeLevel() >= 0;
    if (drawn)
        m_renderer->Draw(m_rc, *m_layers);
    if (area)
        m_device->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE);
    m_rc.drawAreaSet = false;
    return drawn;
}

namespace {

// One member's record within a description: start and length count 64-bit words. Word 0 names the
// member, word 1 is the record's length including itself, and words 2 and 3 pack left/top and
// right/bottom; words after these are only compared.
struct DescribedMember {
    std::uint64_t member;
    size_t start, length;
};

// The members' records of a description (see SRenderContext); false when
// it does not parse.
bool Members(std::vector<std::uint64_t> const& d, size_t headerWords, std::vector<DescribedMember>& out)
{
    out.clear();
    if (d.size() < headerWords)
        return false;
    size_t const end = d.size() - headerWords;
    for (size_t at = 0; at < end;) {
        // The first test keeps the read of d[at + 1] in bounds. A length below 4 would lack the
        // rectangle, and a length of 0 would also never advance.
        if (end - at < 4 || d[at + 1] < 4 || d[at + 1] > end - at)
            return false;
        out.push_back({d[at], at, static_cast<size_t>(d[at + 1])});
        at += static_cast<size_t>(d[at + 1]);
    }
    return true;
}

}  // namespace

// Compares the shown description with the new one and collects the rectangles to draw again. False
// means that the whole frame must be drawn. DescribeFrame must have run just before, as it fills
// m_nextDescription and the visible range used here.
bool COBGraph::ChangedAreas(std::vector<RECT>& areas)
{
    areas.clear();
    std::vector<std::uint64_t> const& was = m_shownDescription;
    std::vector<std::uint64_t> const& now = m_nextDescription;
    std::vector<DescribedMember> a, b;
    // Different headers mean that the camera moved or a global colour changed, which affects the
    // entire screen.
    if (!Members(was, kHeaderWords, a) || !Members(now, kHeaderWords, b) ||
        !std::equal(was.end() - kHeaderWords, was.end(), now.end() - kHeaderWords))
        return false;
    // Each changed rectangle in back-buffer pixels, a pixel more on each
    // side for the rounding of the quads' corners.
    auto add = [&](std::vector<std::uint64_t> const& d, DescribedMember const& m) {
        // Each word holds two signed 32-bit values, the first in the upper half; the casts bring
        // back negative coordinates.
        int l = static_cast<int>(static_cast<std::uint32_t>(d[m.start + 2] >> 32));
        int t = static_cast<int>(static_cast<std::uint32_t>(d[m.start + 2]));
        int r = static_cast<int>(static_cast<std::uint32_t>(d[m.start + 3] >> 32));
        int bt = static_cast<int>(static_cast<std::uint32_t>(d[m.start + 3]));
        if (l >= r || t >= bt)
            return;
        // With visibleLeft = -400, a member from -390 to -380 covers pixels 10 to 20 and gives the
        // area 9 to 21. What lies off the screen is cut away, and a rectangle wholly outside adds
        // nothing.
        RECT area {std::max(0, l - m_rc.visibleLeft - 1), std::max(0, t - m_rc.visibleTop - 1),
                   std::min(static_cast<int>(m_screenWidth), r - m_rc.visibleLeft + 1),
                   std::min(static_cast<int>(m_screenHeight), bt - m_rc.visibleTop + 1)};
        if (area.left < area.right && area.top < area.bottom)
            areas.push_back(area);
    };
    auto same = [&](DescribedMember const& x, DescribedMember const& y) {
        return x.length == y.length && std::equal(was.begin() + static_cast<std::ptrdiff_t>(x.start),
                                                  was.begin() + static_cast<std::ptrdiff_t>(x.start + x.length),
                                                  now.begin() + static_cast<std::ptrdiff_t>(y.start));
    };
    // Members that came or went cover only their own rectangles; members
    // kept must keep their order, or every overlap could change.
    size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
        if (i < a.size() && j < b.size() && a[i].member == b[j].member) {
            if (!same(a[i], b[j])) {
                // Both places are needed: the old one to uncover what was behind the member, the
                // new one to show it.
                add(was, a[i]);
                add(now, b[j]);
            }
            ++i, ++j;
            continue;
        }
        // For A B C becoming A C D, B is not found later and counts as gone, C matches again and D
        // counts as new. For A B becoming B A, each is found later in the other list: the order
        // changed, and the whole frame is drawn.
        bool const aLater = i < a.size() && std::any_of(b.begin() + static_cast<std::ptrdiff_t>(j), b.end(),
                                                        [&](DescribedMember const& m) { return m.member == a[i].member; });
        bool const bLater = j < b.size() && std::any_of(a.begin() + static_cast<std::ptrdiff_t>(i), a.end(),
                                                        [&](DescribedMember const& m) { return m.member == b[j].member; });
        if (aLater && bLater)
            return false;
        if (i < a.size() && !aLater)
            add(was, a[i++]);
        else if (j < b.size() && !bLater)
            add(now, b[j++]);
        else
            return false;
    }
    // Rectangles that overlap, or whose joined rectangle is no larger than
    // the two, become one; past the most allowed, the two whose joined
    // rectangle adds least. A pixel is then drawn once however many
    // changes reach it.
    auto size = [](RECT const& r) { return static_cast<long long>(r.right - r.left) * (r.bottom - r.top); };
    auto joined = [](RECT const& x, RECT const& y) {
        return RECT {std::min(x.left, y.left), std::min(x.top, y.top), std::max(x.right, y.right),
                     std::max(x.bottom, y.bottom)};
    };
    auto overlap = [](RECT const& x, RECT const& y) {
        return x.left < y.right && y.left < x.right && x.top < y.bottom && y.top < x.bottom;
    };
    // Starts over after each merge, because the larger rectangle may now reach others. Each round
    // removes one rectangle, so the loop ends.
    for (bool merged = true; merged;) {
        merged = false;
        size_t bestI = 0, bestJ = 0;
        long long bestGrowth = -1;
        for (size_t p = 0; p < areas.size() && !merged; ++p)
            for (size_t q = p + 1; q < areas.size(); ++q) {
                // Two 10 x 10 squares side by side join to 200 pixels, growth 0, and merge. With
                // 90 pixels between them the joined 110 x 10 adds 900, and they stay apart unless
                // there are too many areas.
                long long const growth = size(joined(areas[p], areas[q])) - size(areas[p]) - size(areas[q]);
                if (growth <= 0 || overlap(areas[p], areas[q])) {
                    bestI = p, bestJ = q, merged = true;
                    break;
                }
                if (areas.size() > kMaxChangedAreas && (bestGrowth < 0 || growth < bestGrowth))
                    bestI = p, bestJ = q, bestGrowth = growth;
            }
        if (!merged && bestGrowth >= 0)
            merged = true;
        if (merged) {
            // bestJ is always greater than bestI, so erasing it does not move the joined
            // rectangle.
            areas[bestI] = joined(areas[bestI], areas[bestJ]);
            areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(bestJ));
        }
    }
    return true;
}

// Adds the words that concern the whole frame after the members' records. Their number must match
// kHeaderWords, by which Members and ChangedAreas find them from the end.
void COBGraph::AppendFrameHeader(std::vector<std::uint64_t>& out)
{
    // Goes through 32 bits first: a negative value widened directly would fill the upper half and
    // destroy the value packed there.
    auto word = [](int v) { return static_cast<std::uint64_t>(static_cast<std::uint32_t>(v)); };
    out.push_back(word(m_rc.visibleLeft) << 32 | word(m_rc.visibleTop));
    out.push_back(word(m_rc.globalRed) << 32 | word(m_rc.globalGreen));
    out.push_back(word(m_rc.globalBlue));
}

// Runs the layers with describeOnly set, to collect their records in m_nextDescription. False when
// one of them reports that it changes by itself, since equal descriptions would then not prove an
// equal picture.
bool COBGraph::DescribeFrame()
{
    PrepareContext();
    m_nextDescription.clear();
    m_rc.description = &m_nextDescription;
    m_rc.describeOnly = true;
    m_rc.changesByItself = false;
    ZList<ILayerListCallBack*> const& members = m_layers->Members();
    for (ILayerListCallBack** pos = members.GetHeadPosition(); pos;)
        (*members.GetNext(pos))->Draw(m_rc);
    // Last, as the drawn frame's description has it.
    AppendFrameHeader(m_nextDescription);
    m_rc.description = nullptr;
    m_rc.describeOnly = false;
    return !m_rc.changesByItself;
}

void COBGraph::Render()
{
    if (!m_device)
        return;
    // A frame that would show the picture the window shows is not drawn,
    // and one that changes parts of it draws those parts only: on a
    // software rasteriser a screen drawn whole again and again keeps a core
    // busy.
    std::vector<RECT> areas;
    bool part = false;
    // The comparison is worth making only if nothing else has touched the picture since it was
    // shown. DescribeFrame stands last because it visits every layer, and the earlier tests can
    // save that work.
    if (m_shownValid && !m_drawUnchanged && D3D9PictureWorkCount() == m_workAfterShown &&
        GetWindowPictureSerial(m_window) == m_windowSerialAfterShown && !(m_host && m_host->ShowsUnacquiredPlayers()) &&
        DescribeFrame()) {
        if (m_nextDescription == m_shownDescription) {
            ++m_unchangedFrames;
            return;
        }
        part = !m_wholeFrames && ChangedAreas(areas);
        if (part && areas.empty()) {
            // Only what lies off the screen changed.
            m_shownDescription.swap(m_nextDescription);
            ++m_unchangedFrames;
            return;
        }
    }
    // Compared after presenting, to learn whether this frame reached the window.
    std::uint32_t const serialBefore = GetWindowPictureSerial(m_window);
    m_rendering = true;
    m_rc.renderer = m_renderer;
    bool const hostViews = m_host && m_host->ShowsUnacquiredPlayers();
    // A part keeps the rest of the back buffer: the engine does not clear.
    if (m_host)
        m_host->BeginFrame(part ? 0 : 1);
    else
        m_device->BeginScene();
    // The description of what is drawn is taken while it is drawn, and
    // again at each further part: the frame is one picture only when every
    // part drew the same.
    m_shownDescription.clear();
    m_rc.description = &m_shownDescription;
    m_rc.changesByItself = false;
    bool drawn = true, sameParts = true;
    m_lastDrawnPixels = 0;
    if (!part) {
        drawn = DrawFrame(nullptr);
        AppendFrameHeader(m_shownDescription);
        m_lastDrawnPixels = static_cast<long long>(m_screenWidth) * m_screenHeight;
    }
    for (size_t k = 0; k < areas.size(); ++k) {
        // The first part is recorded directly as the shown description; later parts go to a
        // separate list to be compared with it.
        if (k > 0) {
            m_passDescription.clear();
            m_rc.description = &m_passDescription;
        }
        RECT const& area = areas[k];
        drawn = DrawFrame(&area) && drawn;
        AppendFrameHeader(*m_rc.description);
        if (k > 0 && m_passDescription != m_shownDescription)
            sameParts = false;
        m_lastDrawnPixels += static_cast<long long>(area.right - area.left) * (area.bottom - area.top);
    }
    m_rc.description = nullptr;
    // A part drawn for a description that moved on while it was drawn (a
    // canvas sequence's switch) may have left the rest stale.
    if (part && (!sameParts || m_nextDescription != m_shownDescription))
        drawn = false;
    if (part)
        ++m_partFrames;
    if (m_host) {
        m_host->DrawUnacquiredPlayers();
        m_host->EndFrame();
    } else {
        m_device->EndScene();
        m_device->Present(nullptr, nullptr, nullptr, nullptr);
    }
    m_rendering = false;
    ++m_drawnFrames;
    // Read after presenting, so that this frame's own work does not look like a change at the next
    // Render.
    m_workAfterShown = D3D9PictureWorkCount();
    m_windowSerialAfterShown = GetWindowPictureSerial(m_window);
    // Kept only when the frame reached the window and holds nothing that
    // moves by itself.
    m_shownValid = drawn && !m_rc.changesByItself && !hostViews && m_windowSerialAfterShown != serialBefore;
}

// Makes a layer with canvasCount canvases, each of the layer's full size. Returns null without a
// device.
ZRef<IOBPaneLayer> COBGraph::CreateLayer(int x, int y, int width, int height, int depth, int canvasCount)
{
    if (!m_device)
        return nullptr;
    ZRef<IOBPaneLayer> layer = new COBGraphLayer(x, y, width, height, depth);
    for (int i = 0; i < canvasCount; ++i) {
        ZRef<COBGraphCanvas> canvas = new COBGraphCanvas();
        canvas->Create(width, height, 0, OBKIND_A4R4G4B4);
        layer->AddCanvas(canvas, 0, true);
    }
    return layer;
}

// Saves the current render target as a bitmap in the user's documents folder and returns its path,
// or an empty string when any step fails.
ZXString<char16_t> COBGraph::Screenshot()
{
    if (!m_device)
        return {};
    char16_t docs[260] = {};
    if (!SHGetSpecialFolderPathW(nullptr, docs, CSIDL_PERSONAL, TRUE))
        return {};
    ZXString<char16_t> folder(docs);
    folder += u"\\REZEREZUZI2";
    folder += u"\\Screen Shots";
    // Creates missing parent folders too; a folder that already exists is no failure.
    int made = SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
    if (made != 0 && made != static_cast<int>(ERROR_ALREADY_EXISTS_SHELL))
        return {};
    // A name of the current second; when it is taken, wait for the next
    // second (a sleep, at most three seconds) rather than spin.
    ZXString<char16_t> name;
    bool free = false;
    for (int tries = 0; tries < 60 && !free; ++tries) {
        // The time is read anew at each try, so the name changes once the next second begins.
        SYSTEMTIME t;
        GetLocalTime(&t);
        char buf[48];
        std::snprintf(buf, sizeof buf, "\\%04u%02u%02u%02u%02u%02u.bmp", t.wYear, t.wMonth, t.wDay, t.wHour,
                      t.wMinute, t.wSecond);
        name = folder;
        for (char const* p = buf; *p; ++p)
            name += static_cast<char16_t>(*p);
        free = GetFileAttributesW(name.c_str()) == INVALID_FILE_ATTRIBUTES;
        if (!free)
            Sleep(50);
    }
    if (!free)
        return {};
    IDirect3DSurface9* surface = nullptr;
    // GetRenderTarget adds a reference, which is released below whether or not the save succeeded.
    if (m_device->GetRenderTarget(0, &surface) < 0)
        return {};
    HRESULT hr = D3DXSaveSurfaceToFileW(name.c_str(), D3DXIFF_BMP, surface, nullptr, nullptr);
    surface->Release();
    if (hr < 0)
        return {};
    return name;
}
