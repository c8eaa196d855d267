// Image files from outside: the loader's reader must fail cleanly.
#include "platform/d3d9/d3dx9.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, size_t size)
{
    D3DXIMAGE_INFO info {};
    if (D3DXGetImageInfoFromFileInMemory(data, static_cast<UINT>(size), &info) == D3D_OK &&
        (info.Width == 0 || info.Height == 0 || static_cast<std::uint64_t>(info.Width) * info.Height > (1u << 26)))
        __builtin_trap();
    return 0;
}
