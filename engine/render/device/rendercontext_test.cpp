// The screen context on the Direct3D stand-in: format and mode selection
// over injected adapter profiles, device creation and reset, the lost
// device with the default-pool owners' order, window kinds and dialog mode.
#include "engine/platform/settings/settings_testing.h"
#include "engine/render/device/deviceholder.h"
#include "engine/render/device/devicestate.h"
#include "engine/render/device/movierecorder.h"
#include "engine/render/device/rendercontext.h"

#include "platform/d3d9/d3d9test.h"
#include "platform/window/window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace GWGL;

// The owner hooks are plain function pointers and cannot capture, so their log is global. Tests
// clear it just before the step whose calls they check.
std::vector<std::string> g_calls;

void Note(char const* what)
{
    g_calls.emplace_back(what);
}

// Fills every slot with a captureless lambda that logs its own label, so the order of the strings
// in g_calls is the order in which the slots ran.
VolatileOwners RecordingOwners()
{
    VolatileOwners o;
    o.releaseBuffers = [] { Note("release buffers"); };
    o.restoreBuffers = [] { Note("restore buffers"); };
    o.releaseTextures = [] { Note("release textures"); };
    o.restoreTextures = [] { Note("restore textures"); };
    o.releaseRenderTargetTextures = [] { Note("release target textures"); };
    o.restoreRenderTargetTextures = [] { Note("restore target textures"); };
    o.releaseTargetSurfaces = [] { Note("release context surfaces"); };
    o.restoreColourTargets = [] { Note("restore colour targets"); };
    o.restoreDepthTargets = [] { Note("restore depth targets"); };
    o.releaseVertexPrograms = [] { Note("release vertex programs"); };
    o.releasePixelPrograms = [] { Note("release pixel programs"); };
    o.reacquireVertexPrograms = [] { Note("reacquire vertex programs"); };
    o.reacquirePixelPrograms = [] { Note("reacquire pixel programs"); };
    return o;
}

// Reads the device capabilities through a Direct3D object of its own, before any graphics system
// exists, so that a test can change one field and hand the record back inside an adapter profile.
D3DCAPS9 StandInCaps()
{
    D3DCAPS9 caps {};
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps);
    d3d->Release();
    return caps;
}

// Shared ground of the device tests. SetUp installs the recording hooks and makes the host window,
// a test calls Open with its adapter profile, and TearDown closes whatever is still open. Nothing
// creates a device until the test calls Start.
class ScreenContext : public ::testing::Test {
protected:
    void SetUp() override
    {
        store_ = std::make_unique<TestSettingsStore>();
        InitWindowing();
        host_ = CreateWindowExW(0, u"host", WS_OVERLAPPEDWINDOW, 0, 0, 64, 48, nullptr, DefWindowProcW, nullptr);
        ASSERT_NE(host_, nullptr);
        g_calls.clear();
        SetVolatileOwners(RecordingOwners());
        SetTextureStageDefaults([] { Note("texture stage defaults"); });
        SetLostDeviceNotifiers([] { Note("callbacks slot 8"); }, [] { Note("callbacks slot 9"); });
        // The GL error count runs on across tests, so the value at the start is kept and TearDown
        // compares against it rather than against zero.
        glErrors_ = D3D9TestGlErrorCount();
    }

    // Starts the graphics system with the adapter profile given.
    void Open(D3D9TestAdapter const& profile = {})
    {
        // The profile must be in place before Init, which creates the Direct3D object and fetches
        // the capabilities.
        D3D9TestSetAdapter(profile);
        D3D9TestSetDeviceLost(false);
        // Drops records measured under an earlier profile; a test that opens several systems would
        // otherwise risk seeing the previous case's capabilities.
        ForgetCapsRecords();
        system_ = new RenderSystem;
        ASSERT_TRUE(system_->Init());
        screen_ = system_->CreateScreenContext();
        screen_->SetSize(64, 48);
        screen_->SetColourBits(32);
        screen_->SetDepthBits(24);
        ext().SetStencilBits(8);
        // The settings keep the address of the handle, not the handle itself, so it has to point
        // at a fixture member that outlives the system.
        ext().SetHostWindow(&host_);
        ext().SetWindowKind(3);
    }

    void TearDown() override
    {
        D3D9TestSetDeviceLost(false);
        // A Direct3D 9 resource holds a reference to its device, so a buffer still held by a
        // failed or finished test goes before the system is shut down.
        if (leaked_)
            leaked_->Release();
        // Null when the test closed its last system itself, as the looping tests do.
        if (system_) {
            system_->Shutdown();
            delete system_;
        }
        // Cleared only after Shutdown, so hooks that run during it still find valid entries; later
        // tests then start without this fixture's recorders.
        SetVolatileOwners({});
        SetTextureStageDefaults(nullptr);
        SetLostDeviceNotifiers(nullptr, nullptr);
        D3D9TestSetAdapter({});
        ForgetCapsRecords();
        DestroyWindow(host_);
        MSG msg;
        // A null window filter takes the messages of every window of this thread, so none is left
        // over for the next test.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        store_.reset();
        // Every GL call the device made was valid.
        EXPECT_EQ(D3D9TestGlErrorCount(), glErrors_);
    }

    RenderContextExtension& ext() { return *screen_->Extension(); }

    // The back buffer's top-left pixel, read back from the device.
    DWORD ReadBack()
    {
        DeviceHolder& h = GetDeviceHolder();
        IDirect3DSurface9* back = nullptr;
        IDirect3DSurface9* copy = nullptr;
        // GetBackBuffer adds a reference, which must be released below: an outstanding reference
        // to the back buffer makes a later device reset fail.
        EXPECT_EQ(h.GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
        D3DSURFACE_DESC desc {};
        back->GetDesc(&desc);
        // GetRenderTargetData copies only into a system-memory surface of the same size and format
        // as its source, hence the size taken from the description.
        EXPECT_EQ(h.CreateOffscreenPlainSurface(desc.Width, desc.Height, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &copy,
                                                nullptr),
                  D3D_OK);
        DWORD pixel = 0;
        // When the copy fails the pixel stays 0, which a caller reads as black.
        if (h.Device()->GetRenderTargetData(back, copy) == D3D_OK) {
            D3DLOCKED_RECT locked {};
            copy->LockRect(&locked, nullptr, 0);
            // The locked bits begin with the top-left pixel, so the pitch is not needed. The top
            // byte is the unused X channel, which is why callers mask with 0xFFFFFF.
            pixel = *static_cast<DWORD const*>(locked.pBits);
            copy->UnlockRect();
        }
        copy->Release();
        back->Release();
        return pixel;
    }

    // Clears whichever surface is render target 0 at the time. Only the target flag is given, so
    // the depth and stencil values are ignored.
    void ClearTo(DWORD colour) { GetDeviceHolder().Clear(0, nullptr, D3DCLEAR_TARGET, colour, 1.0f, 0); }

    std::unique_ptr<TestSettingsStore> store_;
    HWND host_ = nullptr;
    RenderSystem* system_ = nullptr;
    RenderContext* screen_ = nullptr;
    IDirect3DVertexBuffer9* leaked_ = nullptr;
    unsigned glErrors_ = 0;
};

TEST_F(ScreenContext, FullScreenFormatsFollowTheAdapterProfile)
{
    // The accepted list is what the adapter takes in full screen, and bitsAfter is the colour
    // depth the settings hold after the call, whether or not a mode was found.
    struct Case {
        char const* name;
        int colourBits;
        std::vector<D3DFORMAT> accepted;
        bool ok;
        D3DFORMAT display, back;
        int bitsAfter;
    } const cases[] = {
        {"32 bits where only 16-bit modes exist", 32, {D3DFMT_R5G6B5, D3DFMT_A1R5G5B5}, true, D3DFMT_R5G6B5,
         D3DFMT_R5G6B5, 16},
        {"32 bits, only A1R5G5B5", 32, {D3DFMT_A1R5G5B5}, true, D3DFMT_A1R5G5B5, D3DFMT_A1R5G5B5, 16},
        {"32 bits, X1R5G5B5 is not a fallback", 32, {D3DFMT_X1R5G5B5}, false, D3DFMT_UNKNOWN, D3DFMT_UNKNOWN, 32},
        {"32 bits take A8R8G8B8 first", 32, {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8}, true, D3DFMT_A8R8G8B8,
         D3DFMT_A8R8G8B8, 32},
        {"32 bits, X8R8G8B8 only", 32, {D3DFMT_X8R8G8B8}, true, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, 32},
        {"16 bits down the list to X4R4G4B4", 16, {D3DFMT_X4R4G4B4}, true, D3DFMT_X4R4G4B4, D3DFMT_X4R4G4B4, 16},
        {"16 bits never take 32-bit formats", 16, {D3DFMT_X8R8G8B8}, false, D3DFMT_UNKNOWN, D3DFMT_UNKNOWN, 16},
        {"nothing accepted", 32, {}, false, D3DFMT_UNKNOWN, D3DFMT_UNKNOWN, 32},
    };
    // The adapter profile is fixed when a system opens, so each case opens and closes its own.
    for (auto const& c : cases) {
        D3D9TestAdapter profile;
        profile.fullScreenFormats = c.accepted;
        Open(profile);
        screen_->SetColourBits(c.colourBits);
        // Mode selection is called directly, without Start, so the outcome depends on formats and
        // settings alone and no device is made.
        EXPECT_EQ(ext().SelectFullScreenMode(false), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(screen_->Display().adapterFormat, c.display) << c.name;
            EXPECT_EQ(screen_->Display().backBufferFormat, c.back) << c.name;
            EXPECT_EQ(PresentParameters().BackBufferFormat, c.back) << c.name;
            EXPECT_EQ(PresentParameters().Windowed, FALSE) << c.name;
        }
        // Falling back rewrites the requested depth: asking for 32 bits where only R5G6B5 is
        // accepted leaves 16 in both values. A refused request leaves the depth as asked, so 32
        // stays 32.
        EXPECT_EQ(screen_->GetColourBits(), c.bitsAfter) << c.name;
        EXPECT_EQ(screen_->GetCurrentColourBits(), c.bitsAfter) << c.name;
        system_->Shutdown();
        delete system_;
        // Cleared so that TearDown does not shut down and delete the system a second time.
        system_ = nullptr;
    }
}

TEST_F(ScreenContext, PresentationIntervalFollowsVerticalSyncAndTheDevice)
{
    // The interval column counts only where ok is true; the refused case carries a 0 that is not
    // compared.
    struct Case {
        char const* name;
        DWORD intervals;
        bool verticalSync;
        bool keepDefaults;
        bool ok;
        UINT interval;
    } const cases[] = {
        {"sync off, immediate offered", D3DPRESENT_INTERVAL_ONE | D3DPRESENT_INTERVAL_IMMEDIATE, false, false, true,
         D3DPRESENT_INTERVAL_IMMEDIATE},
        {"sync off, no immediate", D3DPRESENT_INTERVAL_ONE, false, false, true, D3DPRESENT_INTERVAL_ONE},
        {"sync on, immediate offered", D3DPRESENT_INTERVAL_ONE | D3DPRESENT_INTERVAL_IMMEDIATE, true, false, true,
         D3DPRESENT_INTERVAL_ONE},
        {"neither offered", D3DPRESENT_INTERVAL_TWO, true, false, false, 0},
        {"defaults kept", D3DPRESENT_INTERVAL_TWO, false, true, true, D3DPRESENT_INTERVAL_ONE},
    };
    Open();
    for (auto const& c : cases) {
        // Writes straight into the current capabilities record, so one open system serves all the
        // cases.
        CurrentCapsRecord()->caps.PresentationIntervals = c.intervals;
        screen_->SetVerticalSync(c.verticalSync);
        // With only interval two offered, sync on is refused when defaults are not kept. Keeping
        // the defaults succeeds on the same capabilities and gives interval one, even with sync
        // off.
        EXPECT_EQ(ext().SelectFullScreenMode(c.keepDefaults), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(PresentParameters().PresentationInterval, c.interval) << c.name;
        }
    }
}

TEST_F(ScreenContext, StartWithoutImmediateIntervalPresentsWithOne)
{
    D3D9TestAdapter profile;
    D3DCAPS9 caps = StandInCaps();
    caps.PresentationIntervals = D3DPRESENT_INTERVAL_ONE;
    // Here the capabilities come in through the profile rather than by editing the record, so the
    // whole path from Init to Start works from them.
    profile.caps = caps;
    Open(profile);
    screen_->SetVerticalSync(false);
    // Kind 2 uses the host's window in full screen, as the Windowed check below confirms; Open had
    // chosen kind 3.
    ext().SetWindowKind(2);
    ASSERT_EQ(ext().Start(), 1);
    EXPECT_EQ(PresentParameters().PresentationInterval, D3DPRESENT_INTERVAL_ONE);
    EXPECT_EQ(PresentParameters().Windowed, FALSE);
}

TEST_F(ScreenContext, StartLightsThreeOfAtMostSixteenLights)
{
    struct Case {
        DWORD deviceLights;
        // The smaller of the device's light count and 16: a device with 8 lights gives 8, one with
        // 20 gives 16.
        DWORD active;
    } const cases[] = {{2, 2}, {8, 8}, {16, 16}, {20, 16}};
    for (auto const& c : cases) {
        D3D9TestAdapter profile;
        D3DCAPS9 caps = StandInCaps();
        caps.MaxActiveLights = c.deviceLights;
        profile.caps = caps;
        Open(profile);
        ASSERT_EQ(ext().Start(), 1) << c.deviceLights;
        EXPECT_EQ(screen_->Display().activeLights, c.active) << c.deviceLights;
        for (DWORD i = 0; i < c.active; ++i) {
            // Starts as neither TRUE nor FALSE, so a query that writes nothing cannot pass for a
            // light that is on or off.
            BOOL on = -1;
            GetDeviceHolder().Device()->GetLightEnable(i, &on);
            // Lights 0 to 2 are on and the rest off; on the two-light device both lights are
            // therefore on.
            EXPECT_EQ(on, i < 3 ? TRUE : FALSE) << c.deviceLights << " light " << i;
        }
        system_->Shutdown();
        delete system_;
        system_ = nullptr;
    }
}

TEST_F(ScreenContext, DepthStencilChoiceTakesTheFirstStepTheAdapterAccepts)
{
    struct Case {
        char const* name;
        std::vector<D3DFORMAT> accepted;
        // The depth and stencil asked for; depthAfter and stencilAfter are what the call leaves in
        // the same two variables.
        int depth, stencil;
        bool ok;
        D3DFORMAT format;
        int depthAfter, stencilAfter;
    } const cases[] = {
        {"24/8 without D24S8 and D32 takes D24X4S4", {D3DFMT_D24X4S4, D3DFMT_D16}, 24, 8, true, D3DFMT_D24X4S4, 24, 4},
        {"24/1 takes D24S8", {D3DFMT_D24S8}, 24, 1, true, D3DFMT_D24S8, 24, 8},
        {"24/4 prefers D24S8", {D3DFMT_D24S8, D3DFMT_D24X4S4}, 24, 4, true, D3DFMT_D24S8, 24, 8},
        {"16/0 takes D16", {D3DFMT_D16, D3DFMT_D24X8}, 16, 0, true, D3DFMT_D16, 16, 0},
        {"15/1 takes D15S1", {D3DFMT_D15S1}, 15, 1, true, D3DFMT_D15S1, 15, 1},
        {"24/0 takes D24X8", {D3DFMT_D24X8, D3DFMT_D16}, 24, 0, true, D3DFMT_D24X8, 24, 0},
        {"32 takes D32", {D3DFMT_D32, D3DFMT_D24S8}, 32, 0, true, D3DFMT_D32, 32, 0},
        {"32 without D32 takes D24S8", {D3DFMT_D24S8, D3DFMT_D24X8}, 32, 0, true, D3DFMT_D24S8, 24, 8},
        {"32 with D24X8 alone", {D3DFMT_D24X8}, 32, 0, true, D3DFMT_D24X8, 24, 0},
        {"deeper than 32 fails", {D3DFMT_D32}, 40, 0, false, D3DFMT_UNKNOWN, 40, 0},
        {"nothing accepted", {}, 24, 8, false, D3DFMT_UNKNOWN, 24, 8},
    };
    for (auto const& c : cases) {
        D3D9TestAdapter profile;
        profile.depthFormats = c.accepted;
        Open(profile);
        // Mode selection is not run in this test, so the display and back-buffer formats that a
        // depth format must go with are set by hand.
        screen_->Display().adapterFormat = screen_->Display().backBufferFormat = D3DFMT_X8R8G8B8;
        int depth = c.depth, stencil = c.stencil;
        D3DFORMAT format = D3DFMT_UNKNOWN;
        // Both bit counts go in as the request and come out as the format taken: 24/8 with only
        // D24X4S4 and D16 accepted returns 24/4, and 32/0 with D24X8 alone returns 24/0. On
        // failure the request is left unchanged, as with 40/0.
        EXPECT_EQ(ext().ChooseDepthStencilFormat(0, D3DDEVTYPE_HAL, &depth, &stencil, &format), c.ok) << c.name;
        EXPECT_EQ(format, c.format) << c.name;
        EXPECT_EQ(depth, c.depthAfter) << c.name;
        EXPECT_EQ(stencil, c.stencilAfter) << c.name;
        system_->Shutdown();
        delete system_;
        system_ = nullptr;
    }
}

TEST_F(ScreenContext, SecondStartResetsTheDeviceAndShowsTheClearColour)
{
    Open();
    ASSERT_EQ(ext().Start(), 1);
    IDirect3DDevice9* first = GetDeviceHolder().Device();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ContextWindow(), host_);
    EXPECT_FALSE(EngineOwnsWindow());
    EXPECT_EQ(ReadBack() & 0xFFFFFF, 0u);
    // Taken after the first start, so the difference checked below belongs to the second start
    // alone.
    unsigned const releases = MOVIE_getRecorder().ReleaseCalls();
    g_calls.clear();
    // Colours the back buffer before the second start, so that black afterwards can only come from
    // that start.
    ClearTo(0xFF3366CCu);
    ASSERT_EQ(ext().Start(), 1);
    // The same device pointer shows that the second start reset the existing device and did not
    // create another.
    EXPECT_EQ(GetDeviceHolder().Device(), first);
    EXPECT_EQ(MOVIE_getRecorder().ReleaseCalls(), releases + 1);
    ASSERT_FALSE(g_calls.empty());
    EXPECT_EQ(g_calls.front(), "release buffers");
    EXPECT_EQ(ReadBack() & 0xFFFFFF, 0u) << "the start clears to black";
    ClearTo(0xFF3366CCu);
    EXPECT_EQ(ReadBack() & 0xFFFFFF, 0x3366CCu);
}

TEST_F(ScreenContext, LostDeviceRunsTheOwnersInTheirOrder)
{
    Open();
    ASSERT_EQ(ext().Start(), 1);
    g_calls.clear();
    D3D9TestSetDeviceLost(true);
    // While the device is still lost only the two notifiers run; no owner is asked to release
    // anything until a reset can be tried.
    screen_->PresentFrame();  // lost: nothing can be reset yet
    EXPECT_EQ(g_calls, (std::vector<std::string> {"callbacks slot 8", "callbacks slot 9"}));
    g_calls.clear();
    D3D9TestSetDeviceLost(false);  // now the device asks to be reset
    screen_->PresentFrame();
    // All six releases come before the first restore, since a Direct3D 9 reset needs every
    // default-pool resource gone. The two notifiers bracket the whole sequence, and the
    // texture-stage defaults are applied once everything is restored.
    std::vector<std::string> const want = {
        "callbacks slot 8",
        "release buffers",
        "release textures",
        "release target textures",
        "release context surfaces",
        "release vertex programs",
        "release pixel programs",
        "restore buffers",
        "restore textures",
        "reacquire vertex programs",
        "reacquire pixel programs",
        "restore target textures",
        "restore colour targets",
        "restore depth targets",
        "texture stage defaults",
        "callbacks slot 9",
    };
    EXPECT_EQ(g_calls, want);
    EXPECT_EQ(GetDeviceHolder().TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(FrameCounter(), 1u) << "zeroed by the recovery, then one present";
    // A cleared colour that survives a present and reads back shows that the recovered device
    // really draws.
    ClearTo(0xFF10C020u);
    screen_->PresentFrame();
    EXPECT_EQ(ReadBack() & 0xFFFFFF, 0x10C020u);
}

// Global because the idle callback is a plain function pointer without captures.
int g_idleCalls = 0;

TEST_F(ScreenContext, WaitingForALostDeviceIdlesUntilItCanBeReset)
{
    Open();
    ASSERT_EQ(ext().Start(), 1);
    g_idleCalls = 0;
    ext().SetIdleCallback([] {
        // The third idle call ends the loss. The waiting loop has no other way out here, so a
        // count of exactly three shows that it checked the device again after each call.
        if (++g_idleCalls == 3)
            D3D9TestSetDeviceLost(false);
    });
    static int restored = 0;
    // A static keeps its value when the test is repeated in one process, so it is zeroed on each
    // run.
    restored = 0;
    ext().SetRestoredCallback([] { ++restored; });
    D3D9TestSetDeviceLost(true);
    // Told to wait, this one call covers both the wait and the reset, where the frame path needs a
    // later present once the device can be reset.
    ext().HandleLostDevice(true);
    EXPECT_EQ(g_idleCalls, 3);
    EXPECT_EQ(restored, 1);
    EXPECT_EQ(GetDeviceHolder().TestCooperativeLevel(), D3D_OK);
}

// Set by the failure callback; null means that the callback has not run since the value was last
// cleared.
RenderContext* g_failedContext = nullptr;
HRESULT g_failedWith = 0;

TEST_F(ScreenContext, ResetWithALeakedDefaultPoolBufferFailsAndCallsTheFailureCallback)
{
    Open();
    ASSERT_EQ(ext().Start(), 1);
    // This buffer belongs to no registered owner, so nothing releases it before the reset and
    // Direct3D refuses with D3DERR_INVALIDCALL. Keeping it in the fixture lets TearDown release it
    // if an assertion ends the test early.
    ASSERT_EQ(GetDeviceHolder().CreateVertexBuffer(64, 0, 0, D3DPOOL_DEFAULT, &leaked_, nullptr), D3D_OK);
    g_failedContext = nullptr;
    ext().SetFailureCallback([](RenderContext* c) {
        g_failedContext = c;
        // The result is read inside the callback, so it must already be stored when the callback
        // runs.
        g_failedWith = LastResetResult();
    });
    // Losing the device and giving it back at once leaves it waiting for a reset, so the next
    // present tries one straight away.
    D3D9TestSetDeviceLost(true);
    D3D9TestSetDeviceLost(false);
    screen_->PresentFrame();
    EXPECT_EQ(g_failedContext, screen_);
    EXPECT_EQ(g_failedWith, D3DERR_INVALIDCALL);
    // A failed reset leaves the device in the same waiting state, which is what lets a later frame
    // try again.
    EXPECT_EQ(GetDeviceHolder().TestCooperativeLevel(), D3DERR_DEVICENOTRESET);

    // Once the owner lets go, the next frame brings the device back.
    leaked_->Release();
    // Cleared after the release, or TearDown would release the buffer twice.
    leaked_ = nullptr;
    g_failedContext = nullptr;
    screen_->PresentFrame();
    EXPECT_EQ(g_failedContext, nullptr);
    ClearTo(0xFFFFFFFFu);
    screen_->PresentFrame();
    EXPECT_EQ(ReadBack() & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(ScreenContext, ARefusedResetIsAFailureEvenWhenTheDeviceLooksFine)
{
    Open();
    ASSERT_EQ(ext().Start(), 1);
    ASSERT_EQ(GetDeviceHolder().CreateVertexBuffer(64, 0, 0, D3DPOOL_DEFAULT, &leaked_, nullptr), D3D_OK);
    // The device was never lost, so its cooperative level says nothing about the refused reset;
    // the failure has to be taken from the reset's own result.
    ASSERT_EQ(GetDeviceHolder().TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(ext().ResetDevice(), D3DERR_INVALIDCALL);
    // Start answers 0 on failure and 1 on success, and here it fails because it resets the
    // existing device while the buffer is still held.
    EXPECT_EQ(ext().Start(), 0);
}

TEST_F(ScreenContext, AFinalResetFailurePostsCloseToTheWindow)
{
    Open();
    ASSERT_EQ(ext().Start(), 1);
    ASSERT_EQ(GetDeviceHolder().CreateVertexBuffer(64, 0, 0, D3DPOOL_DEFAULT, &leaked_, nullptr), D3D_OK);
    MSG msg;
    // Empties the host window's queue first, so that a close message found later was posted by the
    // recovery.
    while (PeekMessageW(&msg, host_, 0, 0, PM_REMOVE)) {
    }
    D3D9TestSetDeviceLost(true);
    D3D9TestSetDeviceLost(false);
    // Without waiting, the reset is tried once; the held buffer makes it fail, and no failure
    // callback is set in this test.
    ext().HandleLostDevice(false);
    bool closed = false;
    while (PeekMessageW(&msg, host_, 0, 0, PM_REMOVE))
        closed = closed || msg.message == WM_CLOSE;
    EXPECT_TRUE(closed);
}

TEST_F(ScreenContext, OwnWindowGoesWhenTheHostTakesOverAndTheHostStays)
{
    Open();
    ext().SetWindowKind(0);
    ASSERT_EQ(ext().Start(), 1);
    // Kept so that the handle can be tested after the context has moved on to another window.
    HWND own = ContextWindow();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, host_);
    EXPECT_TRUE(EngineOwnsWindow());
    EXPECT_EQ(LastStartedWindowKind(), 0);

    // Setting the kind only records the choice; the window changes at the next Start.
    ext().SetWindowKind(3);
    ASSERT_EQ(ext().Start(), 1);
    EXPECT_EQ(ContextWindow(), host_);
    EXPECT_FALSE(IsWindow(own)) << "the engine's own window is destroyed";
    EXPECT_FALSE(EngineOwnsWindow());

    ext().SetWindowKind(0);
    ASSERT_EQ(ext().Start(), 1);
    EXPECT_TRUE(IsWindow(host_)) << "the host's window is never destroyed";
    EXPECT_NE(ContextWindow(), host_);
    EXPECT_TRUE(EngineOwnsWindow());
    EXPECT_EQ(GetDeviceHolder().TestCooperativeLevel(), D3D_OK);
}

TEST_F(ScreenContext, DialogModeLocksTheBackBufferUntilItEnds)
{
    Open();
    ASSERT_EQ(ext().Start(), 1);
    ext().EnterDialogMode();
    EXPECT_TRUE(ext().DialogMode());
    EXPECT_EQ(PresentParameters().Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER, D3DPRESENTFLAG_LOCKABLE_BACKBUFFER);
    // Direct3D 9 does not allow a lockable back buffer together with multisampling, so dialog mode
    // has to run without it.
    EXPECT_EQ(PresentParameters().MultiSampleType, 0u);
    // The index is 1 after construction and drops to 0 in dialog mode.
    EXPECT_EQ(screen_->Display().backBufferIndex, 0);
    ext().LeaveDialogMode();
    EXPECT_FALSE(ext().DialogMode());
    EXPECT_EQ(PresentParameters().Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER, 0u);
}

TEST_F(ScreenContext, NamesOfTheCapacityOrLongerAreRefused)
{
    Open();
    struct Case {
        std::size_t length;
        // The capacity of 256 includes the terminating zero, so 255 characters are the longest
        // name that fits.
        bool taken;
    } const cases[] = {{0, true}, {255, true}, {256, false}, {1000, false}};
    for (auto const& c : cases) {
        // Puts a known name in place before each case, so a refused name shows up as this one
        // being kept.
        ASSERT_TRUE(ext().SetName("before"));
        std::string const name(c.length, 'n');
        EXPECT_EQ(ext().SetName(name.c_str()), c.taken) << c.length;
        EXPECT_EQ(std::string(screen_->Display().name), c.taken ? name : "before") << c.length;
    }
}

TEST_F(ScreenContext, DestroyingTheScreenHandsOverToTheNextScreenContext)
{
    Open();
    // A new screen context goes to the head of the list and takes over as the screen at once.
    RenderContext* second = system_->CreateScreenContext();
    EXPECT_EQ(system_->ScreenContext(), second);
    EXPECT_EQ(system_->Contexts(), second);
    system_->DestroyContext(second);
    EXPECT_EQ(system_->ScreenContext(), screen_);
    // Destroying a context promotes the next screen context but leaves no context current; setting
    // a null target then makes the screen current.
    EXPECT_EQ(system_->CurrentContext(), nullptr);
    system_->SetTargetContext(nullptr);
    EXPECT_EQ(system_->CurrentContext(), screen_);
}

int g_dispatched = 0;

TEST_F(ScreenContext, ActivateMakesTheScreenCurrentAndDispatchesPendingMessages)
{
    Open();
    ASSERT_EQ(ext().Start(), 1);
    // This window belongs to no render context, so counting its messages shows that Activate
    // dispatches for the thread's other windows too.
    HWND counter = CreateWindowExW(0, u"counter", 0, 0, 0, 8, 8, nullptr,
                                   [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
                                       if (m == WM_USER + 7)
                                           ++g_dispatched;
                                       return DefWindowProcW(w, m, wp, lp);
                                   },
                                   nullptr);
    g_dispatched = 0;
    // Posted messages stay in the queue until something pumps it, so the count is still 0 when
    // Activate is called.
    PostMessageW(counter, WM_USER + 7, 0, 0);
    PostMessageW(counter, WM_USER + 7, 0, 0);
    // The newer context takes the screen's place, which gives Activate something to change back.
    RenderContext* other = system_->CreateScreenContext();
    ASSERT_EQ(system_->ScreenContext(), other);
    EXPECT_EQ(screen_->Activate(), 0);
    EXPECT_EQ(g_dispatched, 2);
    EXPECT_EQ(system_->ScreenContext(), screen_);
    EXPECT_EQ(system_->CurrentContext(), screen_);
    EXPECT_EQ(GetDrawCounters().drawCalls, 0u);
    DestroyWindow(counter);
}

TEST_F(ScreenContext, CopyBackBufferRectClampsItsSourceToTheScreen)
{
    Open();
    ASSERT_EQ(ext().Start(), 1);
    DeviceHolder& h = GetDeviceHolder();
    IDirect3DTexture9* texture = nullptr;
    // Render-target use in the default pool is needed because the test clears this texture as a
    // target and reads it back with GetRenderTargetData.
    ASSERT_EQ(h.CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &texture, nullptr),
              D3D_OK);
    struct Case {
        char const* name;
        int x, y, w, h;
        // The call's result and its effect are separate: a source rectangle wholly off the 64 by
        // 48 screen, or with no width, still returns true but copies nothing.
        bool ok;
        bool copied;
    } const cases[] = {
        {"inside", 4, 4, 8, 8, true, true},
        {"partly left of and above the screen", -5, -5, 10, 10, true, true},
        {"right of the screen", 100, 10, 8, 8, true, false},
        {"below the screen", 10, 60, 8, 8, true, false},
        {"nothing wide", 10, 10, 0, 8, true, false},
    };
    for (auto const& c : cases) {
        // The texture starts black; the back buffer is red.
        IDirect3DSurface9* level = nullptr;
        // This adds a reference that is held through the whole case for the read-back and released
        // at its end.
        texture->GetSurfaceLevel(0, &level);
        h.SetRenderTarget(0, level);
        ClearTo(0xFF000000u);
        IDirect3DSurface9* back = nullptr;
        h.GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
        h.SetRenderTarget(0, back);
        // The device keeps its own reference to a bound render target, so this one can go at once.
        back->Release();
        ClearTo(0xFFFF0000u);
        // For the rectangle at -5, -5 of size 10 by 10, only the 5 by 5 part from the screen's
        // corner remains after clamping. Its red must reach the texture's own top-left pixel, the
        // one read below.
        EXPECT_EQ(ext().CopyBackBufferRect(c.x, c.y, c.w, c.h, texture), c.ok) << c.name;
        IDirect3DSurface9* copy = nullptr;
        h.CreateOffscreenPlainSurface(16, 16, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr);
        ASSERT_EQ(h.Device()->GetRenderTargetData(level, copy), D3D_OK) << c.name;
        D3DLOCKED_RECT locked {};
        copy->LockRect(&locked, nullptr, 0);
        DWORD const pixel = *static_cast<DWORD const*>(locked.pBits) & 0xFFFFFF;
        copy->UnlockRect();
        copy->Release();
        level->Release();
        EXPECT_EQ(pixel, c.copied ? 0xFF0000u : 0u) << c.name;
    }
    EXPECT_FALSE(ext().CopyBackBufferRect(0, 0, 8, 8, nullptr));
    // A default-pool texture left alive would hold its device past the shutdown in TearDown.
    texture->Release();
}

TEST_F(ScreenContext, MultisamplingIsOfferedOnlyWhereTheAdapterTakesIt)
{
    Open();
    ASSERT_EQ(ext().Start(), 1);
    EXPECT_TRUE(ext().IsMultiSampleSupported(32, 24, 8, 0));
    EXPECT_FALSE(ext().IsMultiSampleSupported(32, 24, 8, 4));
    // Type 0 asks for no multisampling and passes with 24/8, so the refusal here comes from the
    // depth request alone.
    EXPECT_FALSE(ext().IsMultiSampleSupported(32, 23, 8, 0)) << "no depth format for 23/8";
}

TEST(BitsPerPixel, ByFormat)
{
    // R8G8B8 and X4R4G4B4 are formats 20 and 30, the two ends of the range that is sized. A8P8,
    // D24S8 and the unknown format lie outside it and give 0, although the first two do have a
    // size.
    struct Case {
        D3DFORMAT format;
        int bits;
    } const cases[] = {
        {D3DFMT_R8G8B8, 24},   {D3DFMT_A8R8G8B8, 32}, {D3DFMT_X8R8G8B8, 32}, {D3DFMT_R5G6B5, 16},
        {D3DFMT_X1R5G5B5, 16}, {D3DFMT_A4R4G4B4, 16}, {D3DFMT_R3G3B2, 8},    {D3DFMT_A8, 8},
        {D3DFMT_A8R3G3B2, 16}, {D3DFMT_X4R4G4B4, 16}, {D3DFMT_A8P8, 0},      {D3DFMT_UNKNOWN, 0},
        {D3DFMT_D24S8, 0},
    };
    for (auto const& c : cases)
        EXPECT_EQ(BitsPerPixel(c.format), c.bits) << c.format;
}

}  // namespace
