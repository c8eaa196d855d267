#pragma once
// The client's 2D graphics layer on the engine's Direct3D 9 device: the
// texture formats and tile size of canvases, the list of all layers in
// drawing order, the smoothed animation clock, one frame per pass of the
// main loop, and screenshots. The screen is 1024 x 768 units centred on the
// camera, y downwards.
#include "client/core/framework/zlist.h"
#include "client/core/framework/zref.h"
#include "client/core/framework/zsingleton.h"
#include "client/core/framework/zxstring.h"
#include "platform/base/wintypes.h"
#include "platform/window/winmsg.h"

#include <cstdint>
#include <mutex>
#include <vector>

class IDirect3D9;
class IDirect3DDevice9;
class IDirect3DBaseTexture9;
class COBGraphCanvas;
class COBGraphRawCanvasTex;
class COBGraphVector;
class CLayerList;
class CRenderer;
class IOBPaneLayer;
namespace GWC {
class IDakRenderPlayer;
}

struct SRenderContext {
    IDirect3DDevice9* device = nullptr;
    CRenderer* renderer = nullptr;
    IDirect3DBaseTexture9* boundTexture = nullptr;
    int filterState = 0;          // 0 not set, 1 point, 2 linear
    std::uint32_t blendState = 0; // the mode set, top bit once set
    int visibleLeft = 0, visibleTop = 0, visibleRight = 0, visibleBottom = 0;
    int globalRed = 256, globalGreen = 256, globalBlue = 256;
    std::uint32_t frame = 0;
    // Set, each member that draws appends what it puts on the screen (its
    // place, colour, clip, modes and the tiles with their contents'
    // versions), so that two equal descriptions are one picture. A record
    // starts with the member, the record's length in words and the
    // rectangle the member may cover (screen units, left << 32 | top,
    // right << 32 | bottom); the graph's header of camera and global
    // colours ends the description.
    std::vector<std::uint64_t>* description = nullptr;
    // Members only describe their pictures: no device call.
    bool describeOnly = false;
    // Set by a member whose picture changes by itself (a live 3D view):
    // the frame is drawn whatever the description.
    bool changesByItself = false;
    // Set, only what reaches this rectangle (screen units) is drawn: the
    // part of a frame being drawn again. Members describe themselves whole
    // all the same.
    bool drawAreaSet = false;
    int drawLeft = 0, drawTop = 0, drawRight = 0, drawBottom = 0;
};

class CRenderer {
public:
    virtual ~CRenderer() = default;
    virtual ZXString<char16_t> Name() = 0;
    virtual int LastRate() = 0;
    virtual void CloseWindow() = 0;
    virtual void Draw(SRenderContext& rc, CLayerList& layers) = 0;
};

class CR_All : public CRenderer {
public:
    ZXString<char16_t> Name() override { return u"All"; }
    int LastRate() override { return m_rate; }
    // The rate of the window: passes x 128000 / milliseconds.
    void CloseWindow() override;
    void Draw(SRenderContext& rc, CLayerList& layers) override;

private:
    int m_rate = 0;
    std::uint32_t m_passes = 0;
    double m_milliseconds = 0;
};

// What the engine does around each frame: begin, the player views that no
// layer draws, end and present. The match bridge supplies it; without one
// the graph begins, ends and presents the scene on the device itself.
class IGraphFrameHost {
public:
    virtual void BeginFrame(int argument) = 0;
    virtual void DrawUnacquiredPlayers() = 0;
    virtual void EndFrame() = 0;
    // True while DrawUnacquiredPlayers draws a view (it moves by itself).
    virtual bool ShowsUnacquiredPlayers() = 0;

protected:
    ~IGraphFrameHost() = default;
};

// The engine's lobby player viewer as the 3D player layers reach it: one of
// its three view slots taken and given back, the viewer itself (null while
// the engine has none) and the engine lock every call on it is made under.
// The match bridge supplies it.
class IPlayerViewHost {
public:
    static constexpr int kNoView = 3;
    // A view 0 to 2, enabled and placed; kNoView when all three are taken.
    virtual int AcquirePlayerView() = 0;
    virtual void ReleasePlayerView(int view) = 0;
    virtual GWC::IDakRenderPlayer* RenderPlayer() = 0;
    virtual std::recursive_mutex& EngineLock() = 0;

protected:
    ~IPlayerViewHost() = default;
};

class COBGraph : public TSingleton<COBGraph> {
public:
    static constexpr unsigned kScreenHeight = 768;

    COBGraph();
    virtual ~COBGraph();

    HRESULT Init(HWND window, void* graph, unsigned screenWidth, IDirect3D9* direct3D, IDirect3DDevice9* device);
    // E_FAIL when not initialised.
    HRESULT Uninit();
    void Tick();
    // One frame: drawn and presented unless it would show what the window
    // already shows (the same description of every layer, tiles of the same
    // contents, no view that moves by itself, no other drawing on the
    // device and nothing that painted over or exposed the window since).
    void Render();
    // The next Render draws whatever it would show.
    void Invalidate() { m_shownValid = false; }
    // Render calls that drew a frame and that found the frame unchanged.
    unsigned DrawnFrames() const { return m_drawnFrames; }
    unsigned UnchangedFrames() const { return m_unchangedFrames; }
    // Of the frames drawn, those that drew the changed part only.
    unsigned PartFrames() const { return m_partFrames; }
    // The pixels the last frame drawn cleared and drew again.
    long long LastDrawnPixels() const { return m_lastDrawnPixels; }
    void SetDefaultStates();
    ZRef<IOBPaneLayer> CreateLayer(int x, int y, int width, int height, int depth, int canvasCount);
    // The saved BMP's full path, or empty on failure.
    ZXString<char16_t> Screenshot();
    int GetClock() const { return m_clock; }
    int GetPreviousClock() const { return m_previousClock; }

    // Makes the canvas's tiles for its size (Part of canvas creation).
    HRESULT CreateTiles(COBGraphCanvas* canvas, int kind, int level);

    IDirect3DDevice9* GetDevice() const { return m_device; }
    bool IsInitialised() const { return m_initialised; }
    bool SupportsA4R4G4B4() const { return m_a4r4g4b4; }
    bool SupportsA8R8G8B8() const { return m_a8r8g8b8; }
    bool SupportsR5G6B5() const { return m_r5g6b5; }
    bool SquareOnly() const { return m_squareOnly; }
    unsigned TileWidthCap() const { return m_tileWidthCap; }
    unsigned TileHeightCap() const { return m_tileHeightCap; }
    unsigned ScreenWidth() const { return m_screenWidth; }
    CLayerList* GetLayerList() const { return m_layers; }
    ZList<COBGraphRawCanvasTex*>* GetTextureList() { return m_textures; }
    COBGraphVector* GetCamera() const { return m_camera; }
    COBGraphVector* GetGlobalRed() const { return m_globalRed; }
    COBGraphVector* GetGlobalGreenBlue() const { return m_globalGreenBlue; }
    SRenderContext const& GetRenderContext() const { return m_rc; }
    CRenderer* GetRenderer() const { return m_renderer; }
    void SetFrameHost(IGraphFrameHost* host) { m_host = host; }
    void SetPlayerViewHost(IPlayerViewHost* host) { m_playerViews = host; }
    IPlayerViewHost* GetPlayerViewHost() const { return m_playerViews; }
    // The smoothing of frame times, on its own (the clock adds its result).
    int SmoothFrameTime(int elapsed);

private:
    // The 2D view of the screen camera, set when the camera moved or the
    // view was reset.
    void ApplyCamera();
    // The context's per-frame values: camera, visible rectangle, global
    // colours, fresh state memory.
    void PrepareContext();
    // False when the device was lost and nothing was drawn. With an area
    // (back-buffer pixels) only it is cleared and drawn.
    bool DrawFrame(RECT const* area);
    // The back-buffer rectangles in which the frame described differs from
    // the one shown, apart where apart changes lie (none when only what lies
    // off the screen changed); false when the whole frame may differ.
    bool ChangedAreas(std::vector<RECT>& areas);
    // At most this many rectangles: more are joined.
    static constexpr size_t kMaxChangedAreas = 6;
    static constexpr size_t kHeaderWords = 3;
    // What the frame about to be drawn would show, in m_nextDescription;
    // false when it cannot be known to equal anything (a view that moves
    // by itself).
    bool DescribeFrame();
    void AppendFrameHeader(std::vector<std::uint64_t>& out);

    HWND m_window = nullptr;
    IDirect3D9* m_direct3D = nullptr;
    IDirect3DDevice9* m_device = nullptr;
    unsigned m_screenWidth = 0;
    unsigned m_screenHeight = 0;
    bool m_a4r4g4b4 = false, m_a8r8g8b8 = false, m_r5g6b5 = false;
    bool m_squareOnly = false;
    unsigned m_tileWidthCap = 0, m_tileHeightCap = 0;
    bool m_initialised = false;
    unsigned m_timerPeriod = 0;
    ZRef<CLayerList> m_layers;
    ZList<COBGraphRawCanvasTex*>* m_textures;
    ZRef<COBGraphVector> m_camera, m_globalRed, m_globalGreenBlue;
    int m_cachedCameraX = 0, m_cachedCameraY = 0;
    SRenderContext m_rc;
    int m_clock = 0;
    int m_previousClock = 0;
    std::uint32_t m_lastTick = 0;
    int m_window40[40] = {};
    int m_windowSum = 0;
    int m_windowFilled = 0;
    int m_windowIndex = 0;
    bool m_rendering = false;
    CRenderer* m_renderer;
    IGraphFrameHost* m_host = nullptr;
    IPlayerViewHost* m_playerViews = nullptr;

    // The picture the window shows: the description of the last frame
    // drawn, valid when it was presented and nothing moved by itself; the
    // device's picture work and the window's picture serial after it.
    std::vector<std::uint64_t> m_shownDescription, m_nextDescription, m_passDescription;
    long long m_lastDrawnPixels = 0;
    bool m_shownValid = false;
    std::uint64_t m_workAfterShown = 0;
    std::uint32_t m_windowSerialAfterShown = 0;
    unsigned m_drawnFrames = 0, m_unchangedFrames = 0, m_partFrames = 0;
    // For comparisons: OB2_DRAW_UNCHANGED_FRAMES=1 draws every frame whole,
    // OB2_DRAW_WHOLE_FRAMES=1 every changed one.
    bool m_drawUnchanged = false;
    bool m_wholeFrames = false;
};

// Makes a canvas's tiles through the graph when one exists, else memory
// tiles; negative on failure.
HRESULT CreateCanvasTiles(COBGraphCanvas* canvas, int kind, int level);
