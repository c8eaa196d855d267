#pragma once
// Texture handles: a small record per user of a device texture with the
// sampler settings it binds with. Handles made from one shape image share
// one texture resource, found through the image's reserved run-time area;
// render-target handles own theirs and are listed so that their
// default-pool objects can be dropped before a device reset and made again
// after it. Render thread only.
#include "engine/platform/shape/shape.h"
#include "platform/d3d9/d3d9.h"

#include <cstdint>
#include <vector>

namespace GWGL {

struct TextureResource {
    std::int32_t refCount = 0;
    std::int32_t width = 0, height = 0;
    std::int32_t levelCount = 0;
    std::int32_t sourceBits = 0;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    IDirect3DTexture9* texture = nullptr;
    IDirect3DSurface9* depthSurface = nullptr;
    std::int32_t paletteNumber = -1;
    SHAPE const* image = nullptr;
    std::uint32_t const* palette = nullptr;
    std::uint8_t const* pixels = nullptr;
    std::uint32_t flags = 0;  // bit 0 initialised, bit 1 private (freed with its last handle)
    std::vector<std::int32_t> levelPitch;
};

constexpr std::uint32_t kResourceInitialised = 1;
constexpr std::uint32_t kResourcePrivate = 2;

class TextureHandle {
public:
    TextureHandle() = default;
    TextureHandle(TextureHandle const&) = delete;
    TextureHandle& operator=(TextureHandle const&) = delete;
    // Takes the handle out of the render-target list (the resource is
    // released by Release, not here).
    ~TextureHandle();

    // Drops this handle's use of the resource; the last use releases the
    // device objects (and frees a private record).
    void Release();
    // The texture on `stage` with the sampler settings or the overrides.
    void Bind();
    void SetDefaults();

    std::int32_t stage = 0;
    std::int32_t word = 1;
    std::int32_t addressU = D3DTADDRESS_WRAP, addressV = D3DTADDRESS_WRAP, addressW = D3DTADDRESS_WRAP;
    std::int32_t maxAnisotropy = 1;
    std::int32_t filter = D3DTEXF_LINEAR;
    float mipBias = 0.0f;
    std::int32_t mipFilter = D3DTEXF_LINEAR;
    TextureResource* resource = nullptr;
};

// The device format of a shape image (the upload table; bit 31 set for a
// swizzled image), 0 for none.
D3DFORMAT FormatOfImage(SHAPE const* image);
// Whether the device's texture-format list holds the format.
bool DeviceFormatListed(D3DFORMAT format);
int ImageTypeOfFormat(D3DFORMAT format);

// Makes handle a user of the image's texture: the shared resource of its
// reserved area, or the built-in fallback image for a format the device
// does not list (and for an image without a usable area, a private
// resource of the fallback). Uploads the image's levels on every call.
TextureHandle* CreateFromImage(TextureHandle* handle, SHAPE* image);
// A new handle with a private resource made from the image as it is.
TextureHandle* CreateUnsharedFromImage(SHAPE const* image);
// A new handle of a default-pool render-target texture of one level; null
// when the device refuses it (or the chip's workaround bit 0 is set).
TextureHandle* CreateRenderTarget(int width, int height, int bits);
// The render-target texture format the device gives a bit depth (0 when
// there is no device or none fits).
D3DFORMAT RenderTargetFormatForBits(int bits);
TextureHandle* CreateTexture(int width, int height, int bits, D3DFORMAT format, bool renderTarget);
// A new handle with a private resource holding a reference to a device
// texture made elsewhere.
TextureHandle* CreateFromDeviceTexture(IDirect3DTexture9* texture);

void SetStage(TextureHandle* handle, int stage);
bool BindToStage(int stage, TextureHandle const* handle);
bool GetSurface(TextureHandle const* handle, int level, IDirect3DSurface9** out);
bool SetRenderTarget(int index, TextureHandle const* handle);
SHAPE const* GetImage(TextureHandle const* handle);

// Before and after a device reset (the render-target list).
void ReleaseDeviceObjects();
void RestoreDeviceObjects();

// The built-in 64 x 64 fallback image (565, six extra levels, every pixel
// 0xD800) with its reserved area.
SHAPE* FallbackImage();
// Resources in the shared table (tests); palette slots given out so far.
int SharedResourceCount();
int PaletteSlotsUsed();

}  // namespace GWGL
