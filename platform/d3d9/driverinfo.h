#pragma once
// The display driver's own account of itself, for system reports: the GL
// driver's vendor, renderer and version texts, and the texture memory of
// the device while one exists.
#include <cstdint>
#include <string>

struct D3D9DriverInfo {
    std::string vendor, renderer, version;
};
// False when no GL driver can be had.
bool D3D9GetDriverInfo(D3D9DriverInfo& info);
// The adapter's video memory while a device exists (see
// D3D9AdapterVideoMemory); 0 without a device.
std::uint64_t D3D9AvailableTextureMemory();
