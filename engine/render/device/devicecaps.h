#pragma once
// The display capabilities: what the adapter is, its modes, the texture
// formats it takes and its device capabilities edited by a table of known
// chips' workarounds. Main thread only.
#include "platform/d3d9/d3d9.h"

#include <cstdint>

namespace GWGL {

struct DisplayModeEntry {
    DWORD inUse;
    DWORD width;
    DWORD height;
    DWORD highestRefresh;
    DWORD lowestRefresh;
    DWORD format;
};

constexpr int kDisplayModeSlots = 256;
constexpr int kProbedFormats = 36;

struct DeviceCaps {
    DWORD valid;
    char adapterDescription[512];
    DWORD chipId;  // vendor << 16 | device
    DWORD vendorId;
    DWORD deviceId;
    DWORD adapterOrdinal;
    D3DDISPLAYMODE currentMode;
    D3DCAPS9 caps;
    DWORD workaroundBits;
    DWORD displayModesInUse;
    DisplayModeEntry displayModes[kDisplayModeSlots];
    DWORD textureFormats[kProbedFormats];
};

// The formats probed for the texture-format list, in list order (the last
// slot stays 0).
extern D3DFORMAT const kProbeFormats[kProbedFormats];

// Fills the process's scratch record from a device; null with one of the
// failure texts in the buffer.
DeviceCaps* ReadCapsRecord(IDirect3DDevice9* device, char* message, int size);
void ListDisplayModes(IDirect3D9* d3d, UINT adapter, DeviceCaps& record);
void ListTextureFormats(IDirect3D9* d3d, UINT adapter, D3DFORMAT displayFormat, DeviceCaps& record);
void ApplyGpuQuirks(DeviceCaps& record);

// The hardware flags, decided from the record a device fits.
bool UseHardwareVertexProcessing();
bool HasHardwareTnL();
void DecideHardwareTnL(DeviceCaps const& record);
void DecideHardwareVertexProcessing(DeviceCaps const& record);

// The adapter's video memory in bytes, measured on first call; 0 when it
// cannot be measured.
std::uint64_t GetVideoMemorySize();
// Zero and the size when the adapter of the monitor tells it; E_FAIL else.
HRESULT QueryAdapterMemory(HMONITOR monitor, std::uint64_t* size);

// What the screen context tells the measuring (its window kinds: 0 and 2
// full screen, 1 and 3 windowed).
struct CapsContext {
    bool windowedOnly = false;
    bool deviceExists = false;
    bool screenContextExists = false;
    int windowKind = 0;
};
// Measures one record on a temporary device (windowed or full screen);
// null when no device can be made.
DeviceCaps* ProbeCaps(bool windowed);
// The record that fits the screen context, measuring what is missing; null
// on failure (and then the current record is null too).
DeviceCaps* GetCapsRecord(CapsContext const& context);
DeviceCaps* CurrentCapsRecord();
// Reads the live device into the full-screen or the windowed record (after
// a device creation or reset); null when it cannot be read.
DeviceCaps* StoreLiveCaps(bool windowed);
// Forgets both records and the video memory (a new graphics system).
void ForgetCapsRecords();

// The first render-target texture format of a bit depth the adapter takes,
// or 0.
D3DFORMAT FindRenderTargetTextureFormat(IDirect3D9* d3d, UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                        DeviceCaps const& record, int bits);

}  // namespace GWGL
