// Image files from outside (DDS, JPEG, Targa, BMP): the loader's readers
// must fail cleanly, and what they accept must hold every surface it names.
#include "platform/d3d9/d3dx9.h"
#include "platform/d3d9/d3dximage.h"
#include "platform/d3d9/device_impl.h"

#include <cstddef>
#include <cstdint>
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, size_t size)
{
    D3DXIMAGE_INFO info {};
    if (D3DXGetImageInfoFromFileInMemory(data, static_cast<UINT>(size), &info) == D3D_OK &&
        (info.Width == 0 || info.Height == 0 || static_cast<std::uint64_t>(info.Width) * info.Height > (1u << 26)))
        __builtin_trap();
    d3dximage::Image im;
    if (d3dximage::Decode(data, size, im)) {
        FuzzReached();
        if (im.surfaces.size() != std::size_t(im.levels) * im.faces)
            __builtin_trap();
        for (UINT f = 0; f < im.faces; ++f)
            for (UINT l = 0; l < im.levels; ++l) {
                UINT w = im.width >> l ? im.width >> l : 1, h = im.height >> l ? im.height >> l : 1;
                if (im.Surface(f, l).size() < d3d9impl::LevelBytesOf(im.format, w, h))
                    __builtin_trap();
            }
    }
    return 0;
}
