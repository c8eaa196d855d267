// The device holder's cache and counters, and the capability records.
#include "engine/render/device/devicecaps.h"
#include "engine/render/device/deviceholder.h"
#include "engine/render/device/device_testing.h"
#include "engine/render/device/devicestate.h"

#include "platform/d3d9/d3d9programs.h"
#include "platform/d3d9/d3d9test.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace GWGL;

// Fixture for tests that need a live device: each one starts with the default adapter, a device
// that is not lost, an empty binding cache and zeroed counters. All of that is process-wide state,
// so what one test leaves behind would be seen by the next.
class DeviceLayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        D3D9TestSetAdapter({});
        D3D9TestSetDeviceLost(false);
        ForgetCapsRecords();
        // The holder must have no Direct3D object at this point, or the helper returns E_FAIL; the
        // two releases in TearDown see to that. The device gets mixed vertex processing by
        // default, which Direct3D requires for the switch to software processing in a later test.
        ASSERT_EQ(CreateWindowedTestDevice(32, 32), D3D_OK);
        ResetStateCache();
        ResetFrameCounters();
        ForgetSoftwareVertexProcessing();
    }
    void TearDown() override
    {
        D3D9TestSetDeviceLost(false);
        ResetShaders(0);
        for (UINT s = 0; s < 3; ++s)
            GetDeviceHolder().SetStreamSource(s, nullptr, 0, 0);
        GetDeviceHolder().SetIndices(nullptr);
        GetDeviceHolder().ReleaseDevice();
        GetDeviceHolder().ReleaseDirect3D();
        D3D9TestSetAdapter({});
        ForgetCapsRecords();
    }
};

TEST(PrimitiveCount, FollowsTheRuleTable)
{
    // Counts that do not divide are cut down: 10 vertices give 10 / 3 = 3 listed triangles, while
    // a strip or fan gives 10 - 2 = 8. Too few vertices must give 0, not an unsigned wrap from 1 -
    // 2 or 0 - 1, and so must a type outside the enumeration such as 7.
    struct Case {
        D3DPRIMITIVETYPE type;
        UINT vertices, want;
    } const cases[] = {
        {D3DPT_POINTLIST, 10, 10},    {D3DPT_LINELIST, 10, 5},      {D3DPT_LINESTRIP, 10, 9},
        {D3DPT_TRIANGLELIST, 10, 3},  {D3DPT_TRIANGLESTRIP, 10, 8}, {D3DPT_TRIANGLEFAN, 10, 8},
        {D3DPT_TRIANGLESTRIP, 1, 0},  {D3DPT_LINESTRIP, 0, 0},      {static_cast<D3DPRIMITIVETYPE>(7), 10, 0},
    };
    for (auto const& c : cases)
        EXPECT_EQ(PrimitiveCountRule::Count(c.type, c.vertices), c.want) << c.type << " " << c.vertices;
}

TEST_F(DeviceLayer, SecondDirect3DIsRefusedAndTheFirstKept)
{
    IDirect3D9* first = GetDeviceHolder().Direct3D();
    EXPECT_FALSE(GetDeviceHolder().CreateDirect3D());
    EXPECT_EQ(GetDeviceHolder().Direct3D(), first);
}

// Counts the binds that get past the cache. It returns null for both shaders, so the cache tests
// need no compiled shader and the count is the one thing observed.
struct CountingProgram final : ProgramBinding {
    int binds = 0;
    void BindVertex() override { ++binds; }
    IDirect3DVertexShader9* CurrentVertexShader() override { return nullptr; }
    IDirect3DPixelShader9* CurrentPixelShader() override { return nullptr; }
};

TEST_F(DeviceLayer, RepeatedBindingsReachTheDeviceOncePerChange)
{
    DeviceHolder& h = GetDeviceHolder();
    IDirect3DVertexBuffer9* vb[2] = {};
    IDirect3DIndexBuffer9* ib = nullptr;
    for (auto*& b : vb)
        ASSERT_EQ(h.CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, &b, nullptr), D3D_OK);
    ASSERT_EQ(h.CreateIndexBuffer(12, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib, nullptr), D3D_OK);
    VertexSource a {vb[0], 16}, b {vb[1], 16};
    IndexSource indices {ib};
    CountingProgram p1, p2;
    VertexProgram m1 {&p1, nullptr}, m2 {&p2, nullptr};
    for (int i = 0; i < 10000; ++i) {
        BindVertexProgram(&m1);
        BindStream(0, &a);
        SelectIndexBuffer(&indices);
        SelectBaseVertex(0);
        ApplyIndices();
    }
    EXPECT_EQ(p1.binds, 1);
    EXPECT_EQ(GetDrawCounters().bufferChanges, 2u);  // one stream, one index buffer
    // Real changes each reach the device once.
    BindVertexProgram(&m2);
    BindVertexProgram(&m2);
    // From 2, the new source on stream 0 makes 3, the first one on stream 1 makes 4, and base
    // vertex 4 with the unchanged index buffer makes 5. The second ApplyIndices adds nothing, so
    // buffer and base are compared as a pair.
    BindStream(0, &b);
    BindStream(1, &a);
    SelectBaseVertex(4);
    ApplyIndices();
    ApplyIndices();
    EXPECT_EQ(p2.binds, 1);
    EXPECT_EQ(GetDrawCounters().bufferChanges, 5u);
    // A user-memory draw unbinds the indices on the device: the same buffer
    // at the same base is set again (else an indexed draw after a sprite
    // batch's flush draws without indices).
    SelectBaseVertex(0);
    ApplyIndices();
    EXPECT_EQ(GetDrawCounters().bufferChanges, 6u);
    SetPrimitiveType(D3DPT_TRIANGLELIST);
    float tri[3][3] = {};
    // Three vertices of 12 bytes, three floats each, match the position-only format set here; as a
    // triangle list they count as one draw and one primitive below.
    ResetShaders(D3DFVF_XYZ);
    EXPECT_EQ(DrawUserPrimitives(3, tri, 12), 0);
    SelectIndexBuffer(&indices);
    SelectBaseVertex(0);
    ApplyIndices();
    EXPECT_EQ(GetDrawCounters().bufferChanges, 7u);
    EXPECT_EQ(GetDrawCounters().drawCalls, 1u);
    EXPECT_EQ(GetDrawCounters().primitives, 1u);
    // After a reset of the cache, everything is bound anew.
    ResetStateCache();
    BindVertexProgram(&m2);
    EXPECT_EQ(p2.binds, 2);
    DWORD factor = 0;
    h.GetRenderState(D3DRS_TEXTUREFACTOR, &factor);
    EXPECT_EQ(factor, 0xFFFFFFFFu);
    for (auto* x : vb)
        x->Release();
    ib->Release();
}

// A buffer object freed and another made at its address (or one whose
// device buffer was made again) is a new binding that reaches the device.
TEST_F(DeviceLayer, ABufferObjectReusedAtTheSameAddressIsBoundAgain)
{
    DeviceHolder& h = GetDeviceHolder();
    IDirect3DVertexBuffer9* vb[2] = {};
    for (auto*& b : vb)
        ASSERT_EQ(h.CreateVertexBuffer(96, 0, 0, D3DPOOL_MANAGED, &b, nullptr), D3D_OK);
    // One object on the stack is reused throughout, so its address does not change; a cache that
    // compared addresses alone would miss both changes below.
    VertexSource source {vb[0], 16};
    BindStream(0, &source);
    unsigned const changes = GetDrawCounters().bufferChanges;
    source = VertexSource {vb[1], 24};  // the same object, now another buffer
    BindStream(0, &source);
    EXPECT_EQ(GetDrawCounters().bufferChanges, changes + 1);
    source.stride = 12;  // the same buffer with another stride
    BindStream(0, &source);
    EXPECT_EQ(GetDrawCounters().bufferChanges, changes + 2);
    BindStream(0, &source);
    EXPECT_EQ(GetDrawCounters().bufferChanges, changes + 2) << "and once bound, it stays cached";
    BindStream(0, nullptr);
    for (auto* x : vb)
        x->Release();
}

TEST_F(DeviceLayer, PixelShaderChangesAreCounted)
{
    DeviceHolder& h = GetDeviceHolder();
    // The creation call takes a pointer to shader words; here it gets the address of this record,
    // which names the program, so the record must be alive during the call.
    D3D9ShaderFunction f;
    f.program = "fixed_function";
    IDirect3DPixelShader9* ps = nullptr;
    ASSERT_EQ(h.CreatePixelShader(reinterpret_cast<DWORD const*>(&f), &ps), D3D_OK);
    for (int i = 0; i < 100; ++i)
        BindPixelProgram(ps);
    EXPECT_EQ(GetDrawCounters().pixelShaderChanges, 1u);
    EXPECT_EQ(BoundPixelShader(), ps);
    UnbindPixelShader();
    EXPECT_EQ(BoundPixelShader(), nullptr);
    ResetFrameCounters();
    EXPECT_EQ(GetDrawCounters().pixelShaderChanges, 0u);
    ps->Release();
}

TEST_F(DeviceLayer, LostDeviceStopsUserDrawsWithoutCounting)
{
    float tri[3][3] = {};
    std::uint16_t idx[3] = {0, 1, 2};
    ResetShaders(D3DFVF_XYZ);
    SetPrimitiveType(D3DPT_TRIANGLELIST);
    // The state is set up first and the device lost afterwards, so the three draw calls fail on
    // the lost device and not for want of a format or primitive type.
    D3D9TestSetDeviceLost(true);
    EXPECT_EQ(DrawUserPrimitives(3, tri, 12), D3DERR_DEVICELOST);
    EXPECT_EQ(DrawUserIndexedPrimitives(0, 3, tri, 12, 3, idx), D3DERR_DEVICELOST);
    EXPECT_EQ(DrawIndexed(0, 3, 0, 0, 1), D3DERR_DEVICELOST);
    EXPECT_EQ(GetDrawCounters().drawCalls, 0u);
    D3D9TestSetDeviceLost(false);
    // Not reset yet: the indexed draw passes the state on.
    EXPECT_EQ(DrawIndexed(0, 3, 0, 0, 1), D3DERR_DEVICENOTRESET);
}

TEST_F(DeviceLayer, UserIndexedDrawReportsSuccess)
{
    float tri[3][3] = {};
    std::uint16_t idx[3] = {0, 1, 2};
    ResetShaders(D3DFVF_XYZ);
    // A strip of three indices makes 3 - 2 = 1 triangle; the vertices count as 3 and the call as
    // one draw.
    SetPrimitiveType(D3DPT_TRIANGLESTRIP);
    EXPECT_EQ(DrawUserIndexedPrimitives(0, 3, tri, 12, 3, idx), 0);
    auto c = GetDrawCounters();
    EXPECT_EQ(c.vertices, 3u);
    EXPECT_EQ(c.primitives, 1u);
    EXPECT_EQ(c.drawCalls, 1u);
}

TEST_F(DeviceLayer, SamplingOverridesAndSoftwareProcessing)
{
    EXPECT_EQ(FilterOverride(), 0xFFFFFFFFu);
    SetFilterOverride(D3DTEXF_LINEAR);
    EXPECT_EQ(FilterOverride(), DWORD {D3DTEXF_LINEAR});
    SetMipLodBiasOverride(-0.5f);
    EXPECT_EQ(MipLodBiasOverride(), -0.5f);
    ClearFilterOverride();
    EXPECT_EQ(FilterOverride(), 0xFFFFFFFFu);
    SetMipLodBiasOverride(0.0f);
    // Switching software processing drops the cache: a bound program is
    // bound again.
    CountingProgram p;
    VertexProgram m {&p, nullptr};
    BindVertexProgram(&m);
    EXPECT_TRUE(SetSoftwareVertexProcessing(true));
    EXPECT_TRUE(GetDeviceHolder().Device()->GetSoftwareVertexProcessing());
    BindVertexProgram(&m);
    EXPECT_EQ(p.binds, 2);
    SetSoftwareVertexProcessing(true);
    BindVertexProgram(&m);
    EXPECT_EQ(p.binds, 2);
}

// ---------------------------------------------------------------- capabilities

D3DCAPS9 DefaultCaps()
{
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    D3DCAPS9 caps {};
    d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps);
    d3d->Release();
    return caps;
}

// Fixture for the records alone: it makes no device, so ProbeCaps has to create its own for a
// measure and sees the profile set just before.
class Capabilities : public ::testing::Test {
protected:
    void SetUp() override
    {
        D3D9TestSetAdapter({});
        ForgetCapsRecords();
    }
    void TearDown() override
    {
        D3D9TestSetAdapter({});
        ForgetCapsRecords();
    }
    // Sets the profile, then measures the full-screen record without going through GetCapsRecord,
    // so the record is read afresh on each call. The returned pointer is to the same storage every
    // time: a second call overwrites what the first one returned.
    DeviceCaps* Measure(D3D9TestAdapter const& profile)
    {
        D3D9TestSetAdapter(profile);
        return ProbeCaps(false);
    }
};

TEST_F(Capabilities, WorkaroundTableByChip)
{
    // Expected values after the workarounds. Several rows sit on range ends and just past them:
    // 0x002f still gets D's bit 0x1, 0x0030 gets nothing, and 0x4c48 falls between two listed
    // entries of A.
    struct Case {
        char const* name;
        DWORD vendor, device;
        DWORD textures;
        bool wFog;
        DWORD bits;
        bool guardBand;
        bool hardwareUserDraws;
        bool tableFog = true;
    } const cases[] = {
        {"range rule A", 0x1002, 0x4c4a, 1, false, 0, true, true},
        {"gap in the range", 0x1002, 0x4c48, 8, true, 0, true, true},
        {"K", 0x5333, 0x9102, 8, true, 0x43, false, false},
        {"J clears bit 4", 0x5333, 0x8a20, 8, true, 0x3, true, true},
        {"newer vendor 10de", 0x10de, 0x0200, 8, true, 0x80, true, true},
        {"listed, unchanged", 0x10de, 0x0101, 8, true, 0x80, true, true},
        {"B clears both fogs", 0x1002, 0x5144, 8, false, 0, true, true, false},
        {"B, software user draws", 0x1002, 0x5157, 8, false, 0, true, false, false},
        {"C", 0x1033, 0x0046, 1, true, 0x10, true, true},
        {"D range start", 0x10de, 0x0028, 8, true, 0x1, true, true},
        {"D range end", 0x10de, 0x002f, 8, true, 0x1, true, true},
        {"past D's range", 0x10de, 0x0030, 8, true, 0, true, true},
        {"D", 0x3d3d, 0x000a, 8, true, 0x1, true, true},
        {"E", 0x104c, 0x3d07, 1, false, 0x20, true, true},
        {"F", 0x8086, 0x7800, 1, true, 0, true, true},
        {"G", 0x121a, 0x0001, 1, true, 0x1, true, true},
        {"H range end", 0x12d2, 0x0019, 1, false, 0x30, true, true},
        {"I", 0x5333, 0x8a22, 8, true, 0x3, true, true},
        {"L range start", 0x1002, 0x5041, 8, false, 0, true, true},
        {"L range end", 0x1002, 0x53fe, 8, false, 0, true, true},
        {"past L's range", 0x1002, 0x53ff, 8, true, 0, true, true},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        D3D9TestAdapter p;
        p.vendorId = c.vendor;
        p.deviceId = c.device;
        D3DCAPS9 caps = DefaultCaps();
        // Both fog caps are forced on, so a missing one in the record can only have been taken
        // away by a workaround.
        caps.RasterCaps |= D3DPRASTERCAPS_WFOG | D3DPRASTERCAPS_FOGTABLE;
        p.caps = caps;
        DeviceCaps* r = Measure(p);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->valid, 1u);
        EXPECT_EQ(r->chipId, c.vendor << 16 | c.device);
        EXPECT_EQ(r->caps.MaxSimultaneousTextures, c.textures);
        EXPECT_EQ((r->caps.RasterCaps & D3DPRASTERCAPS_WFOG) != 0, c.wFog);
        EXPECT_EQ((r->caps.RasterCaps & D3DPRASTERCAPS_FOGTABLE) != 0, c.tableFog);
        EXPECT_EQ(r->workaroundBits, c.bits);
        EXPECT_EQ(r->caps.GuardBandRight != 0.0f, c.guardBand);
        // The switch is process-wide and keeps its last value when the caps fall short; the
        // default caps do not, so every row decides it anew. The false rows are chips on the
        // software list, 0x53339102 and 0x10025157.
        DecideHardwareVertexProcessing(*r);
        EXPECT_EQ(UseHardwareVertexProcessing(), c.hardwareUserDraws);
    }
}

TEST_F(Capabilities, BlendRuleAndPureDevice)
{
    D3D9TestAdapter p;
    D3DCAPS9 caps = DefaultCaps();
    caps.SrcBlendCaps &= ~D3DPBLENDCAPS_SRCALPHA;
    p.caps = caps;
    DeviceCaps* r = Measure(p);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->workaroundBits, 0x10u);
    // Without pure-device support the switch keeps what it was.
    DecideHardwareVertexProcessing(*r);
    EXPECT_TRUE(UseHardwareVertexProcessing());
    // The chip id put into this copy is on the software list and would turn the switch off, yet
    // the missing pure-device cap ends the decision first, so the earlier true stays.
    DeviceCaps impure = *r;
    impure.caps.DevCaps &= ~D3DDEVCAPS_PUREDEVICE;
    impure.chipId = 0x53339102;
    DecideHardwareVertexProcessing(impure);
    EXPECT_TRUE(UseHardwareVertexProcessing());
    DecideHardwareTnL(impure);
    EXPECT_TRUE(HasHardwareTnL());
    impure.caps.DevCaps &= ~D3DDEVCAPS_HWTRANSFORMANDLIGHT;
    DecideHardwareTnL(impure);
    EXPECT_FALSE(HasHardwareTnL());
}

TEST_F(Capabilities, ModeListKeeps256AndWidensRefreshRates)
{
    D3D9TestAdapter p;
    // 300 widths from 640 to 939 overfill the 256 slots; the last one kept is 640 + 255 = 895.
    std::vector<D3DDISPLAYMODE> modes;
    for (UINT i = 0; i < 300; ++i)
        modes.push_back({640 + i, 480, 60, D3DFMT_X8R8G8B8});
    // Refresh variants of the first mode, and modes of the other format.
    modes.push_back({640, 480, 85, D3DFMT_X8R8G8B8});
    modes.push_back({640, 480, 50, D3DFMT_X8R8G8B8});
    modes.push_back({320, 200, 70, D3DFMT_R5G6B5});
    p.modes = modes;
    DeviceCaps* r = Measure(p);
    ASSERT_NE(r, nullptr);
    // The 85 and 50 Hz variants arrive when the table is already full, but they match slot 0 and
    // need no new one, so they still widen its range from 60. The R5G6B5 mode is never asked for.
    EXPECT_EQ(r->displayModesInUse, 256u);
    EXPECT_EQ(r->displayModes[0].width, 640u);
    EXPECT_EQ(r->displayModes[0].highestRefresh, 85u);
    EXPECT_EQ(r->displayModes[0].lowestRefresh, 50u);
    EXPECT_EQ(r->displayModes[255].width, 640u + 255);
    EXPECT_EQ(r->displayModes[255].highestRefresh, 60u);
}

TEST_F(Capabilities, ProbedFormatsFollowTheProfile)
{
    D3D9TestAdapter p;
    p.textureFormats = std::vector<D3DFORMAT> {D3DFMT_A8R8G8B8, D3DFMT_DXT1, D3DFMT_L8};
    p.renderTargetFormats = std::vector<D3DFORMAT> {D3DFMT_X8R8G8B8};
    DeviceCaps* r = Measure(p);
    ASSERT_NE(r, nullptr);
    // Accepted formats keep their slot of the probe table, so reading the slots in order gives L8
    // before DXT1 although the profile lists them the other way round.
    std::vector<DWORD> present;
    for (int i = 0; i < kProbedFormats; ++i)
        if (r->textureFormats[i]) {
            EXPECT_EQ(r->textureFormats[i], DWORD {kProbeFormats[i]});
            present.push_back(r->textureFormats[i]);
        }
    EXPECT_EQ(present, (std::vector<DWORD> {D3DFMT_A8R8G8B8, D3DFMT_L8, D3DFMT_DXT1}));
    EXPECT_EQ(kProbeFormats[kProbedFormats - 1], D3DFMT_UNKNOWN);
    // A render-target format must be both listed and accepted as a target.
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    // X8R8G8B8 is accepted as a target but not as a texture, A8R8G8B8 as a texture but not as a
    // target, so neither of the 32-bit candidates passes.
    EXPECT_EQ(FindRenderTargetTextureFormat(d3d, 0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, *r, 32), D3DFMT_UNKNOWN);
    p.textureFormats->push_back(D3DFMT_X8R8G8B8);
    // The texture list is held in the record, so the changed profile counts only after a new
    // measure; r points to the same storage as before.
    r = Measure(p);
    EXPECT_EQ(FindRenderTargetTextureFormat(d3d, 0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, *r, 32), D3DFMT_X8R8G8B8);
    EXPECT_EQ(FindRenderTargetTextureFormat(d3d, 0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, *r, 16), D3DFMT_UNKNOWN);
    EXPECT_EQ(FindRenderTargetTextureFormat(d3d, 0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, *r, 12), D3DFMT_UNKNOWN);
    d3d->Release();
}

TEST_F(Capabilities, WindowedOnlyMeasuresOnlyTheWindowedRecord)
{
    D3D9TestAdapter a;
    a.deviceId = 0xaaaa;
    a.vendorId = 0x1111;
    D3D9TestSetAdapter(a);
    CapsContext windowedOnly;
    windowedOnly.windowedOnly = true;
    DeviceCaps* w = GetCapsRecord(windowedOnly);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(CurrentCapsRecord(), w);
    // Measured now, the full-screen record shows the adapter as it is now:
    // it was not measured before.
    D3D9TestAdapter b = a;
    b.deviceId = 0xbbbb;
    D3D9TestSetAdapter(b);
    CapsContext fullScreen;
    DeviceCaps* f = GetCapsRecord(fullScreen);
    ASSERT_NE(f, nullptr);
    EXPECT_NE(f, w);
    EXPECT_EQ(w->deviceId, 0xaaaau);
    EXPECT_EQ(f->deviceId, 0xbbbbu);
    // With a device and a screen context, the window kind picks.
    CapsContext kind;
    kind.deviceExists = kind.screenContextExists = true;
    for (int k : {1, 3}) {
        kind.windowKind = k;
        EXPECT_EQ(GetCapsRecord(kind), w);
    }
    for (int k : {0, 2}) {
        kind.windowKind = k;
        EXPECT_EQ(GetCapsRecord(kind), f);
    }
    // A window kind outside 0 to 3 has no record, and the failed choice also clears the current
    // one.
    kind.windowKind = 4;
    EXPECT_EQ(GetCapsRecord(kind), nullptr);
    EXPECT_EQ(CurrentCapsRecord(), nullptr);
}

TEST_F(Capabilities, FailuresAndVideoMemory)
{
    char message[256] = {};
    EXPECT_EQ(ReadCapsRecord(nullptr, message, sizeof message), nullptr);
    EXPECT_STREQ(message, "pDevice is NULL\n");
    // The adapter's monitor is found through the Direct3D object.
    ASSERT_TRUE(GetDeviceHolder().CreateDirect3D());
    D3D9TestAdapter p;
    // The caps read fails but the memory measure does not: GetCapsRecord measures memory first, so
    // the size is known even though no record came of it.
    p.capsFail = true;
    p.videoMemory = 64ull << 20;
    D3D9TestSetAdapter(p);
    EXPECT_EQ(GetCapsRecord({}), nullptr);
    EXPECT_EQ(CurrentCapsRecord(), nullptr);
    EXPECT_EQ(GetVideoMemorySize(), 64ull << 20);
    // Measured once.
    p.videoMemory = 1;
    D3D9TestSetAdapter(p);
    EXPECT_EQ(GetVideoMemorySize(), 64ull << 20);
    // Forgetting the records also drops the kept memory size; without this the next check would
    // still see 64 MB.
    ForgetCapsRecords();
    p.videoMemory = 0;
    D3D9TestSetAdapter(p);
    EXPECT_EQ(GetVideoMemorySize(), 0u);
    // The failure text of the capability call.
    D3D9TestSetAdapter({});
    D3DPRESENT_PARAMETERS pp {};
    pp.BackBufferWidth = pp.BackBufferHeight = 16;
    pp.Windowed = TRUE;
    ASSERT_EQ(GetDeviceHolder().CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &pp), D3D_OK);
    // The device was made under the default profile and the failing one is set only now, so the
    // caps read is the call that fails.
    D3D9TestSetAdapter(p);
    EXPECT_EQ(GetDeviceHolder().ReadDeviceCaps(message, sizeof message), nullptr);
    EXPECT_STREQ(message, "IDirect3DDevice8_GetDeviceCaps failed: err = 0x8876086c\n");
    // This fixture's TearDown leaves the holder alone. A device kept here would be measured by
    // later tests in place of their own profile, and a kept Direct3D object would make the next
    // CreateDirect3D fail.
    GetDeviceHolder().ReleaseDevice();
    GetDeviceHolder().ReleaseDirect3D();
}

}  // namespace
