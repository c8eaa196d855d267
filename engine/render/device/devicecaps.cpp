/*
 * Measures what the graphics adapter can do and keeps the result in two static records, one for
 * full screen and one for windowed use. A measure reads the live device, or a short-lived one made
 * for the purpose, into a scratch record, corrects it for known chips and copies it over only when
 * the read succeeded. GetCapsRecord measures on demand and makes its choice the current record,
 * while ProbeCaps alone fills the storage without publishing it. The two hardware switches are
 * decided separately, from a record the caller passes in. Pointers handed out point into this
 * shared static state.
 */
#include "engine/render/device/devicecaps.h"

#include "engine/render/device/deviceholder.h"

#include <cstdio>
#include <cstring>

namespace GWGL {

namespace {

// Reads land here first, so a failed one leaves the stored records as they were. ReadCapsRecord
// returns its address, which makes the result good only until the next read.
DeviceCaps g_scratch;
DeviceCaps g_fullScreen;
DeviceCaps g_windowed;
// Null until a record of that kind has been measured and published; they point at the two records
// above. ProbeCaps does not set them, GetCapsRecord and StoreLiveCaps do.
DeviceCaps* g_fullScreenRecord = nullptr;
DeviceCaps* g_windowedRecord = nullptr;
DeviceCaps* g_current = nullptr;
// In bytes; -1 means not measured yet, while 0 is a kept result that means the size is not known.
std::int64_t g_videoMemory = -1;
bool g_useHardwareVertexProcessing = false;
bool g_hasHardwareTnL = false;

// The first character goes in the lowest byte: 'D', 'X', 'T', '1' gives 0x31545844, the value
// Direct3D uses for DXT1.
constexpr D3DFORMAT FourCc(char a, char b, char c, char d)
{
    return static_cast<D3DFORMAT>(static_cast<DWORD>(a) | static_cast<DWORD>(b) << 8 | static_cast<DWORD>(c) << 16 |
                                  static_cast<DWORD>(d) << 24);
}

// What a workaround does to a record.
struct Effect {
    bool oneTexture;     // at most one simultaneous texture
    DWORD setBits;       // workaround bits set
    DWORD clearBits;     // workaround bits cleared
    DWORD clearRaster;   // raster caps cleared
    bool noGuardBand;    // guard band values zeroed
};

constexpr DWORD kWFog = D3DPRASTERCAPS_WFOG;
constexpr Effect kA {true, 0, 0, kWFog, false};
constexpr Effect kB {false, 0, 0, D3DPRASTERCAPS_FOGTABLE | kWFog, false};
constexpr Effect kC {true, 0x10, 0, 0, false};
constexpr Effect kD {false, 0x1, 0, 0, false};
constexpr Effect kE {true, 0x20, 0, kWFog, false};
constexpr Effect kF {true, 0, 0, 0, false};
constexpr Effect kG {true, 0x1, 0, 0, false};
constexpr Effect kH {true, 0x30, 0, kWFog, false};
constexpr Effect kI {false, 0x3, 0, 0, false};
constexpr Effect kJ {false, 0x3, 0x4, 0, false};
constexpr Effect kK {false, 0x43, 0, 0, true};
constexpr Effect kL {false, 0, 0, kWFog, false};
constexpr Effect kNone {false, 0, 0, 0, false};

// Chip ids as vendor << 16 | device, inclusive ranges, first match wins.
struct Quirk {
    DWORD first;
    DWORD last;
    Effect const* effect;
};

constexpr DWORD Chip(DWORD vendor, DWORD device)
{
    return vendor << 16 | device;
}

// No two ranges overlap as they stand, so the order does not affect the result; a wide range put
// above a narrower one inside it would hide that one.
Quirk const kQuirks[] = {
    {Chip(0x1002, 0x4742), Chip(0x1002, 0x4742), &kA},
    {Chip(0x1002, 0x4744), Chip(0x1002, 0x4744), &kA},
    {Chip(0x1002, 0x4749), Chip(0x1002, 0x4749), &kA},
    {Chip(0x1002, 0x474d), Chip(0x1002, 0x4751), &kA},
    {Chip(0x1002, 0x4c42), Chip(0x1002, 0x4c42), &kA},
    {Chip(0x1002, 0x4c44), Chip(0x1002, 0x4c44), &kA},
    {Chip(0x1002, 0x4c47), Chip(0x1002, 0x4c47), &kA},
    {Chip(0x1002, 0x4c49), Chip(0x1002, 0x4c53), &kA},
    {Chip(0x1002, 0x5144), Chip(0x1002, 0x5144), &kB},
    {Chip(0x1002, 0x5157), Chip(0x1002, 0x5157), &kB},
    {Chip(0x1002, 0x5041), Chip(0x1002, 0x50fe), &kL},
    {Chip(0x1002, 0x5241), Chip(0x1002, 0x52fe), &kL},
    {Chip(0x1002, 0x5341), Chip(0x1002, 0x53fe), &kL},
    {Chip(0x102b, 0x0520), Chip(0x102b, 0x0521), &kNone},
    {Chip(0x1039, 0x6326), Chip(0x1039, 0x6326), &kNone},
    {Chip(0x10de, 0x0100), Chip(0x10de, 0x0103), &kNone},
    {Chip(0x121a, 0x0003), Chip(0x121a, 0x0005), &kNone},
    {Chip(0x1033, 0x002a), Chip(0x1033, 0x002a), &kC},
    {Chip(0x1033, 0x0046), Chip(0x1033, 0x0046), &kC},
    {Chip(0x104c, 0x3d07), Chip(0x104c, 0x3d07), &kE},
    {Chip(0x3d3d, 0x0009), Chip(0x3d3d, 0x0009), &kE},
    {Chip(0x10de, 0x0020), Chip(0x10de, 0x0020), &kD},
    {Chip(0x10de, 0x0028), Chip(0x10de, 0x002f), &kD},
    {Chip(0x121a, 0x0002), Chip(0x121a, 0x0002), &kD},
    {Chip(0x3d3d, 0x000a), Chip(0x3d3d, 0x000a), &kD},
    {Chip(0x003d, 0x00d1), Chip(0x003d, 0x00d1), &kF},
    {Chip(0x110b, 0x0004), Chip(0x110b, 0x0004), &kF},
    {Chip(0x5333, 0x5631), Chip(0x5333, 0x5631), &kF},
    {Chip(0x5333, 0x883d), Chip(0x5333, 0x883d), &kF},
    {Chip(0x5333, 0x8a01), Chip(0x5333, 0x8a01), &kF},
    {Chip(0x8086, 0x7800), Chip(0x8086, 0x7800), &kF},
    {Chip(0x121a, 0x0001), Chip(0x121a, 0x0001), &kG},
    {Chip(0x12d2, 0x0018), Chip(0x12d2, 0x0019), &kH},
    {Chip(0x5333, 0x8a22), Chip(0x5333, 0x8a22), &kI},
    {Chip(0x5333, 0x8a20), Chip(0x5333, 0x8a21), &kJ},
    {Chip(0x5333, 0x9102), Chip(0x5333, 0x9102), &kK},
};

// Chips whose user-memory draws go through software vertex processing.
DWORD const kSoftwareUserDraws[] = {Chip(0x1002, 0x4c57), Chip(0x1002, 0x5157), Chip(0x104a, 0x0010),
                                    Chip(0x10de, 0x0171), Chip(0x5333, 0x9102), Chip(0x1039, 0x0330)};

// Does nothing without a buffer. The code is passed even to a format with no conversion in it,
// where the extra argument is ignored; longer text is cut to the buffer and still terminated.
void Fail(char* message, int size, char const* format, HRESULT hr)
{
    if (message && size > 0)
        std::snprintf(message, static_cast<size_t>(size), format, static_cast<unsigned>(hr));
}

}  // namespace

// A slot number here is the same slot in a record's textureFormats, so reordering changes the
// layout of the records. The closing D3DFMT_UNKNOWN fills the last slot and is never accepted.
D3DFORMAT const kProbeFormats[kProbedFormats] = {
    D3DFMT_R8G8B8,   D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5,   D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5,
    D3DFMT_A4R4G4B4, D3DFMT_R3G3B2,   D3DFMT_A8,       D3DFMT_A8R3G3B2, D3DFMT_X4R4G4B4, D3DFMT_A8P8,
    D3DFMT_P8,       D3DFMT_L8,       D3DFMT_A8L8,     D3DFMT_A4L4,     D3DFMT_V8U8,     D3DFMT_L6V5U5,
    D3DFMT_X8L8V8U8, D3DFMT_Q8W8V8U8, D3DFMT_V16U16,   FourCc('U', 'Y', 'V', 'Y'), FourCc('Y', 'U', 'Y', '2'),
    FourCc('D', 'X', 'T', '1'), FourCc('D', 'X', 'T', '2'), FourCc('D', 'X', 'T', '3'), FourCc('D', 'X', 'T', '4'),
    FourCc('D', 'X', 'T', '5'), D3DFMT_D16_LOCKABLE, D3DFMT_D32, D3DFMT_D15S1, D3DFMT_D24S8, D3DFMT_D16,
    D3DFMT_D24X8, D3DFMT_D24X4S4, D3DFMT_UNKNOWN,
};

void ListDisplayModes(IDirect3D9* d3d, UINT adapter, DeviceCaps& record)
{
    record.displayModesInUse = 0;
    UINT count = d3d->GetAdapterModeCount(adapter, D3DFMT_X8R8G8B8);
    for (UINT i = 0; i < count; ++i) {
        D3DDISPLAYMODE m;
        if (d3d->EnumAdapterModes(adapter, D3DFMT_X8R8G8B8, i, &m) != D3D_OK)
            continue;
        // Modes that differ only in refresh rate share an entry. The search comes before the check
        // for room, so a full table still widens the range of modes it holds and drops only new
        // ones.
        DisplayModeEntry* same = nullptr;
        for (DWORD k = 0; k < record.displayModesInUse; ++k) {
            DisplayModeEntry& e = record.displayModes[k];
            if (e.inUse && e.width == m.Width && e.height == m.Height && e.format == m.Format) {
                same = &e;
                break;
            }
        }
        if (same) {
            if (m.RefreshRate > same->highestRefresh)
                same->highestRefresh = m.RefreshRate;
            if (m.RefreshRate < same->lowestRefresh)
                same->lowestRefresh = m.RefreshRate;
        } else if (record.displayModesInUse < kDisplayModeSlots) {
            record.displayModes[record.displayModesInUse++] = {1, m.Width, m.Height, m.RefreshRate, m.RefreshRate,
                                                               m.Format};
        }
    }
}

void ListTextureFormats(IDirect3D9* d3d, UINT adapter, D3DFORMAT displayFormat, DeviceCaps& record)
{
    for (int i = 0; i < kProbedFormats; ++i) {
        D3DFORMAT f = kProbeFormats[i];
        bool accepted = f != D3DFMT_UNKNOWN &&
                        d3d->CheckDeviceFormat(adapter, D3DDEVTYPE_HAL, displayFormat, 0, D3DRTYPE_TEXTURE, f) == D3D_OK;
        record.textureFormats[i] = accepted ? static_cast<DWORD>(f) : 0u;
    }
}

void ApplyGpuQuirks(DeviceCaps& record)
{
    D3DCAPS9& caps = record.caps;
    // This must run before the table: it clears bit 0x10 when both blend modes are there, and
    // would otherwise undo the 0x10 that effects C and H set.
    if (!(caps.SrcBlendCaps & D3DPBLENDCAPS_SRCALPHA) || !(caps.DestBlendCaps & D3DPBLENDCAPS_ONE))
        record.workaroundBits |= 0x10;
    else
        record.workaroundBits &= ~0x10u;
    if (record.vendorId == 0x10de && record.deviceId >= 0x0100)
        record.workaroundBits |= 0x80;
    for (Quirk const& q : kQuirks) {
        if (record.chipId < q.first || record.chipId > q.last)
            continue;
        Effect const& e = *q.effect;
        if (e.oneTexture)
            caps.MaxSimultaneousTextures = 1;
        // Clearing comes after setting, so a bit named in both ends up clear. For J on a record
        // with no bits yet this is (0 | 0x3) & ~0x4 = 0x3.
        record.workaroundBits = (record.workaroundBits | e.setBits) & ~e.clearBits;
        caps.RasterCaps &= ~e.clearRaster;
        if (e.noGuardBand)
            caps.GuardBandLeft = caps.GuardBandTop = caps.GuardBandRight = caps.GuardBandBottom = 0.0f;
        break;
    }
}

DeviceCaps* ReadCapsRecord(IDirect3DDevice9* device, char* message, int size)
{
    DeviceCaps& r = g_scratch;
    // Zeroed before anything can fail: valid stays 0 on each early return, and the workaround bits
    // and mode count start from nothing.
    std::memset(&r, 0, sizeof r);
    if (!device) {
        Fail(message, size, "pDevice is NULL\n", 0);
        return nullptr;
    }
    IDirect3D9* d3d = nullptr;
    HRESULT hr = device->GetDirect3D(&d3d);
    if (hr < 0) {
        Fail(message, size, "IDirect3DDevice9_GetDirect3D failed: err = 0x%x\n", hr);
        return nullptr;
    }
    D3DDEVICE_CREATION_PARAMETERS cp;
    hr = device->GetCreationParameters(&cp);
    if (hr < 0) {
        d3d->Release();
        Fail(message, size, "IDirect3DDevice9_GetCreationParameters failed: err = 0x%x\n", hr);
        return nullptr;
    }
    r.adapterOrdinal = cp.AdapterOrdinal;
    D3DADAPTER_IDENTIFIER9 id;
    hr = d3d->GetAdapterIdentifier(cp.AdapterOrdinal, 0, &id);
    if (hr < 0) {
        d3d->Release();
        Fail(message, size, "IDirect3D9_GetAdapterIdentifier failed: err = 0x%x\n", hr);
        return nullptr;
    }
    // The device id is cut to its low 16 bits so that it cannot run into the vendor's half; the
    // full id is kept in deviceId.
    r.chipId = id.VendorId << 16 | (id.DeviceId & 0xffff);
    r.vendorId = id.VendorId;
    r.deviceId = id.DeviceId;
    std::memcpy(r.adapterDescription, id.Description, sizeof r.adapterDescription);
    r.adapterDescription[sizeof r.adapterDescription - 1] = '\0';
    ListDisplayModes(d3d, cp.AdapterOrdinal, r);
    // The current mode comes first because the texture formats are tested against its display
    // format.
    device->GetDisplayMode(0, &r.currentMode);
    ListTextureFormats(d3d, cp.AdapterOrdinal, r.currentMode.Format, r);
    d3d->Release();
    hr = device->GetDeviceCaps(&r.caps);
    if (hr < 0) {
        Fail(message, size, "IDirect3DDevice8_GetDeviceCaps failed: err = 0x%x\n", hr);
        return nullptr;
    }
    ApplyGpuQuirks(r);
    r.valid = 1;
    return &r;
}

bool UseHardwareVertexProcessing()
{
    return g_useHardwareVertexProcessing;
}

bool HasHardwareTnL()
{
    return g_hasHardwareTnL;
}

void DecideHardwareTnL(DeviceCaps const& record)
{
    DWORD need = D3DDEVCAPS_HWRASTERIZATION | D3DDEVCAPS_HWTRANSFORMANDLIGHT;
    g_hasHardwareTnL = (record.caps.DevCaps & need) == need;
}

void DecideHardwareVertexProcessing(DeviceCaps const& record)
{
    DWORD need = D3DDEVCAPS_HWRASTERIZATION | D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_PUREDEVICE;
    // A record without all three caps leaves the switch at its earlier value, false at start; it
    // does not turn it off.
    if ((record.caps.DevCaps & need) != need)
        return;
    for (DWORD chip : kSoftwareUserDraws)
        if (record.chipId == chip) {
            g_useHardwareVertexProcessing = false;
            return;
        }
    // The major shader version sits in bits 8 to 15: 0xFFFE0300 is version 3.0, and (0xFFFE0300 >>
    // 8) & 0xFF = 3 passes.
    g_useHardwareVertexProcessing = ((record.caps.VertexShaderVersion >> 8) & 0xFF) >= 1;
}

HRESULT QueryAdapterMemory(HMONITOR monitor, std::uint64_t* size)
{
    // The platform measures the GL adapter, the one behind every monitor.
    std::uint64_t bytes = D3D9AdapterVideoMemory();
    // The monitor only has to exist; it does not select what is measured. On failure the caller's
    // size is not written.
    if (!monitor || !size || bytes == 0)
        return E_FAIL;
    *size = bytes;
    return S_OK;
}

std::uint64_t GetVideoMemorySize()
{
    if (g_videoMemory < 0) {
        IDirect3D9* d3d = GetDeviceHolder().Direct3D();
        HMONITOR monitor = d3d ? d3d->GetAdapterMonitor(0) : nullptr;
        std::uint64_t size = 0;
        // No second measure stands behind the adapter's own: failing it, the
        // size is not known.
        g_videoMemory = QueryAdapterMemory(monitor, &size) == S_OK ? static_cast<std::int64_t>(size) : 0;
    }
    return static_cast<std::uint64_t>(g_videoMemory);
}

DeviceCaps* ProbeCaps(bool windowed)
{
    DeviceCaps& record = windowed ? g_windowed : g_fullScreen;
    char message[256] = {};
    DeviceCaps* read = nullptr;
    DeviceHolder& holder = GetDeviceHolder();
    if (holder.Device()) {
        // One device per process: the live one is measured.
        read = ReadCapsRecord(holder.Device(), message, sizeof message);
    } else {
        IDirect3D9* d3d = holder.Direct3D() ? holder.Direct3D() : Direct3DCreate9(D3D_SDK_VERSION);
        if (!d3d)
            return nullptr;
        D3DPRESENT_PARAMETERS pp {};
        pp.BackBufferWidth = 640;
        pp.BackBufferHeight = 480;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.BackBufferCount = 1;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.Windowed = windowed ? TRUE : FALSE;
        pp.EnableAutoDepthStencil = TRUE;
        pp.AutoDepthStencilFormat = D3DFMT_D16;
        IDirect3DDevice9* device = nullptr;
        // Software vertex processing does not depend on hardware transform, so an adapter without
        // it can still be measured. If creation fails, no message is written and the null result
        // goes back without a line on stderr.
        if (d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &device) ==
            D3D_OK) {
            read = ReadCapsRecord(device, message, sizeof message);
            device->Release();
        }
        // The holder's object is borrowed and stays; only one made here is released.
        if (d3d != holder.Direct3D())
            d3d->Release();
    }
    if (!read) {
        if (message[0])
            std::fprintf(stderr, "GWGL: %s", message);
        return nullptr;
    }
    record = *read;
    return &record;
}

DeviceCaps* GetCapsRecord(CapsContext const& context)
{
    // Called for its side effect, and before any probe, so the memory size is measured even when
    // the record fails.
    GetVideoMemorySize();
    if (!g_fullScreenRecord || !g_windowedRecord) {
        // Only the kind asked for is measured. On failure its pointer stays null, so the next call
        // tries again.
        DeviceCaps** missing = context.windowedOnly ? &g_windowedRecord : &g_fullScreenRecord;
        if (!*missing) {
            *missing = ProbeCaps(context.windowedOnly);
            if (!*missing) {
                g_current = nullptr;
                return nullptr;
            }
        }
    }
    DeviceCaps* result = g_fullScreenRecord;
    // Windowed-only contexts ignore the window kind. Otherwise a device with a screen context
    // picks by kind, 1 and 3 windowed, 0 and 2 full screen, and without these two the full-screen
    // record is the answer.
    if (context.windowedOnly && g_windowedRecord) {
        result = g_windowedRecord;
    } else if (context.deviceExists && context.screenContextExists && (!context.windowedOnly || g_windowedRecord)) {
        switch (context.windowKind) {
        case 1:
        case 3: result = g_windowedRecord; break;
        case 0:
        case 2: result = g_fullScreenRecord; break;
        default: result = nullptr; break;
        }
    }
    g_current = result;
    return result;
}

DeviceCaps* StoreLiveCaps(bool windowed)
{
    if (!GetDeviceHolder().Device())
        return nullptr;
    // A fresh measure overwrites the record in place, so pointers handed out earlier show the new
    // values. On failure the earlier record stays, and which record is current does not change
    // either way.
    DeviceCaps* record = ProbeCaps(windowed);
    if (record)
        (windowed ? g_windowedRecord : g_fullScreenRecord) = record;
    return record;
}

DeviceCaps* CurrentCapsRecord()
{
    return g_current;
}

void ForgetCapsRecords()
{
    // The storage is not wiped, so a pointer still held goes on reading the old values until the
    // next measure. The two hardware switches keep their decisions.
    g_fullScreenRecord = g_windowedRecord = g_current = nullptr;
    g_videoMemory = -1;
}

D3DFORMAT FindRenderTargetTextureFormat(IDirect3D9* d3d, UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                        DeviceCaps const& record, int bits)
{
    // Each list is in order of preference and ends with D3DFMT_UNKNOWN, so at 32 bits the format
    // with alpha is taken before X8R8G8B8.
    static D3DFORMAT const k8[] = {D3DFMT_R3G3B2, D3DFMT_UNKNOWN};
    static D3DFORMAT const k16[] = {D3DFMT_R5G6B5,   D3DFMT_A1R5G5B5, D3DFMT_X1R5G5B5,
                                    D3DFMT_A8R3G3B2, D3DFMT_X4R4G4B4, D3DFMT_UNKNOWN};
    static D3DFORMAT const k24[] = {D3DFMT_R8G8B8, D3DFMT_UNKNOWN};
    static D3DFORMAT const k32[] = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_UNKNOWN};
    D3DFORMAT const* candidates = bits == 8 ? k8 : bits == 16 ? k16 : bits == 24 ? k24 : bits == 32 ? k32 : nullptr;
    if (!candidates)
        return D3DFMT_UNKNOWN;
    for (; *candidates != D3DFMT_UNKNOWN; ++candidates) {
        bool listed = false;
        for (DWORD f : record.textureFormats)
            listed = listed || f == *candidates;
        if (listed && d3d->CheckDeviceFormat(adapter, type, adapterFormat, D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE,
                                             *candidates) == D3D_OK)
            return *candidates;
    }
    return D3DFMT_UNKNOWN;
}

}  // namespace GWGL
