// Texture handles over shared texture resources: creation from shape
// images with the fallback image, uploads, binding with the sampler
// overrides, render targets and their part in device resets.
#include "engine/render/shapetex/texturehandle.h"

#include <algorithm>
#include <cstring>
#include <list>
#include <memory>

#include "engine/render/device/devicecaps.h"
#include "engine/render/device/deviceholder.h"
#include "engine/render/device/devicesettings.h"
#include "engine/render/device/devicestate.h"
#include "engine/render/device/rendercontext.h"
#include "platform/d3d9/d3dx9.h"

namespace GWGL {

namespace {

// The reserved area holds "USED", then the index of the resource's slot in
// the table below and the slot's generation. The area is too small for the
// resource itself (a 64-bit record of pointers), and a stale or copied area
// finds a slot of another generation or image and is stamped afresh.
struct Slot {
    // Null marks the slot as free for SharedResource to take again.
    std::unique_ptr<TextureResource> resource;
    std::uint32_t generation = 0;
    SHAPE const* image = nullptr;
};
// Slots are emptied but not erased, because the index stamped into an image's area must keep its
// meaning. Growing the vector moves the slots but not the resources they point to, so the pointers
// held by handles stay valid.
std::vector<Slot> g_slots;
// This only grows, so a slot taken again gets a stamp that differs from the one its earlier image
// carries.
std::uint32_t g_generation = 0;
int g_paletteCounter = 0;

// Files reserve room for a 60-byte record: an area smaller than that is
// treated as missing.
constexpr std::size_t kMinimumArea = 60;

struct ListNode {
    TextureHandle* handle;
    std::uint32_t kind;  // bit 0 render-target texture, bit 1 depth-stencil surface
};
// The nodes hold bare pointers to handles, so a handle must leave the list before its memory goes.
// Both Release and the destructor see to that.
std::list<ListNode> g_targets;  // newest first

void Unlist(TextureHandle* handle)
{
    g_targets.remove_if([handle](ListNode const& n) { return n.handle == handle; });
}

// The bytes are copied because p need not be aligned for a 32-bit read.
std::uint32_t Read32(std::uint8_t const* p)
{
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// The first reserved area with its flag set, and its size.
std::uint8_t* FindArea(SHAPE* image, std::size_t& size)
{
    // Each block gives the distance to the next one from its own start, and a distance of 0 ends
    // the chain.
    for (SHAPE* b = image; b; b = SHAPE_next(b) ? b + SHAPE_next(b) : nullptr) {
        if (b[0] != 'i')
            continue;
        // The first 'i' block decides: without the flag the search ends here, even if a later
        // block has it.
        if (!(b[6] & 0x10))
            return nullptr;
        // The size is a 16-bit little-endian number, and 0 is taken as 64. The area itself starts
        // after the block's 16-byte header.
        size = b[4] | b[5] << 8;
        if (size == 0)
            size = 64;
        return b + 16;
    }
    return nullptr;
}

// Finds the resource through the stamp in the image's own bytes, so the image must be writable.
// Index, generation and image must all agree: an area stamped with slot 2, generation 7 no longer
// matches once slot 2 has been taken again as generation 9. In that case, or with no stamp, the
// first free slot is used and the area is stamped over. Null means there is no area of at least 60
// bytes.
TextureResource* SharedResource(SHAPE* image)
{
    std::size_t size = 0;
    std::uint8_t* area = FindArea(image, size);
    if (!area || size < kMinimumArea)
        return nullptr;
    if (std::memcmp(area, "USED", 4) == 0) {
        std::uint32_t index = Read32(area + 4), generation = Read32(area + 8);
        if (index < g_slots.size() && g_slots[index].resource && g_slots[index].generation == generation &&
            g_slots[index].image == image)
            return g_slots[index].resource.get();
    }
    std::size_t index = 0;
    while (index < g_slots.size() && g_slots[index].resource)
        ++index;
    if (index == g_slots.size())
        g_slots.emplace_back();
    Slot& s = g_slots[index];
    s.resource = std::make_unique<TextureResource>();
    s.resource->flags = kResourceInitialised;
    s.generation = ++g_generation;
    s.image = image;
    // After this the tag is at byte 0, the slot index at 4 and the generation at 8, which is where
    // the check above reads them.
    std::memset(area, 0, kMinimumArea - 4);
    std::memcpy(area, "USED", 4);
    std::uint32_t words[2] = {static_cast<std::uint32_t>(index), s.generation};
    std::memcpy(area + 4, words, 8);
    return s.resource.get();
}

// The stamp in the image stays behind, but it finds a slot with no resource or with a newer
// generation and so is not believed.
void FreeShared(TextureResource* r)
{
    for (Slot& s : g_slots)
        if (s.resource.get() == r) {
            s.resource.reset();
            s.image = nullptr;
        }
}

bool FormatListed(D3DFORMAT f)
{
    // FormatOfImage sets the top bit for swizzled images, so they are refused here whatever the
    // device supports.
    if (f == D3DFMT_UNKNOWN || (f & 0x80000000u))
        return false;
    // Once a record exists its table is the whole answer, and the adapter is not asked about a
    // format missing from it.
    if (DeviceCaps const* record = CurrentCapsRecord()) {
        for (DWORD listed : record->textureFormats)
            if (listed == f)
                return true;
        return false;
    }
    // Before the capabilities are measured, the adapter answers itself.
    IDirect3D9* d3d = GetDeviceHolder().Direct3D();
    return d3d && d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, f) == D3D_OK;
}

// Bytes of a row (DXT: a row of blocks) of level i and the level's offset.
std::size_t RowBytes(int type, int width)
{
    // Blocks are 4 pixels wide and a partial block counts as a whole one: a width of 5 gives 2
    // blocks, 16 bytes for DXT1 and 32 for the other DXT types.
    if (SHAPE_isdxttype(type))
        return static_cast<std::size_t>((width + 3) / 4) * (type == SHAPE_DXT1 ? 8 : 16);
    return SHAPE_rowbytesoftype(type, width);
}

// Levels lie one after another, largest first, and a side does not shrink below 1. Level 4 of a 16
// by 4 image starts after levels of 16x4, 8x2, 4x1 and 2x1, the last height being raised from 0.
std::uint8_t const* LevelData(SHAPE const* image, int level)
{
    int type = image[0], w = SHAPE_width(image), h = SHAPE_height(image);
    std::size_t offset = 0;
    for (int i = 0; i < level; ++i)
        offset += SHAPE_levelsize(type, std::max(1, w >> i), std::max(1, h >> i));
    return SHAPE_pixels(image) + offset;
}

// Describes the image in the resource and creates an empty texture for it; Upload brings in the
// pixels afterwards. The resource points into the image's bytes and does not copy them, so they
// must stay in place while it is used.
void Fill(TextureResource& r, SHAPE const* image)
{
    r.image = image;
    r.width = SHAPE_width(image);
    r.height = SHAPE_height(image);
    // The image counts the levels below the top one, hence the 1 added.
    r.levelCount = SHAPE_levels(image) + 1;
    r.sourceBits = SHAPE_bits(image);
    r.format = FormatOfImage(image);
    r.paletteNumber = -1;
    r.levelPitch.assign(static_cast<std::size_t>(r.levelCount), 0);
    r.palette = nullptr;
    for (SHAPE const* b = image; b; b = SHAPE_next(b) ? b + SHAPE_next(b) : nullptr) {
        if (b[0] != '*')
            continue;
        SHAPE const* entries = SHAPE_pixels(b);
        // With this flag the entries are not directly behind the header: the word at byte 16 gives
        // their distance from the start of the palette block.
        if (SHAPE_placement(b) & SHAPE_DATABYOFFSET)
            entries = b + Read32(b + 16);
        r.palette = reinterpret_cast<std::uint32_t const*>(entries);
        // A number is used up on each fill of an image with a palette and is not handed back on
        // release.
        r.paletteNumber = g_paletteCounter++;
        // Only the entries the palette holds: a 16-entry palette must not
        // be read as 256.
        PALETTEENTRY device[256] = {};
        int count = std::min(SHAPE_width(b), 256);
        // The file stores blue, green, red, alpha, while PALETTEENTRY starts with red, so the
        // first and third bytes change places.
        for (int i = 0; i < count; ++i)
            device[i] = {entries[4 * i + 2], entries[4 * i + 1], entries[4 * i], entries[4 * i + 3]};
        if (GetDeviceHolder().Device())
            GetDeviceHolder().SetPaletteEntries(static_cast<UINT>(r.paletteNumber), device);
        break;
    }
    r.pixels = SHAPE_pixels(image);
    DeviceHolder& holder = GetDeviceHolder();
    // Without a device the description is complete but the texture stays null, which makes
    // CreateFromImage fill the resource again on its next call for this image.
    if (!holder.Device())
        return;
    // The managed pool is tried first and system memory second. If both fail the texture is null,
    // and Upload then does nothing.
    if (holder.CreateTexture(static_cast<UINT>(r.width), static_cast<UINT>(r.height), static_cast<UINT>(r.levelCount),
                             0, r.format, D3DPOOL_MANAGED, &r.texture, nullptr) != D3D_OK) {
        r.texture = nullptr;
        if (holder.CreateTexture(static_cast<UINT>(r.width), static_cast<UINT>(r.height),
                                 static_cast<UINT>(r.levelCount), 0, r.format, D3DPOOL_SYSTEMMEM, &r.texture,
                                 nullptr) != D3D_OK)
            r.texture = nullptr;
    }
}

void Upload(TextureResource& r)
{
    if (!r.texture || !r.image)
        return;
    int type = r.image[0];
    for (int i = 0; i < r.levelCount; ++i) {
        IDirect3DSurface9* surface = nullptr;
        if (r.texture->GetSurfaceLevel(static_cast<UINT>(i), &surface) != D3D_OK)
            continue;
        D3DLOCKED_RECT lr;
        // The lock only serves to learn the device's pitch for the level. No pixels are written
        // through it, and a failed lock leaves the pitch at 0 while the upload still goes ahead.
        if (surface->LockRect(&lr, nullptr, D3DLOCK_READONLY | D3DLOCK_NOSYSLOCK) == D3D_OK) {
            r.levelPitch[static_cast<std::size_t>(i)] = lr.Pitch;
            surface->UnlockRect();
        }
        // The level's size comes from the device, so the row length below shrinks with each level.
        D3DSURFACE_DESC d {};
        surface->GetDesc(&d);
        RECT rect {0, 0, static_cast<LONG>(d.Width), static_cast<LONG>(d.Height)};
        // The source rows are the shape's own, whatever the device's pitch.
        D3DXLoadSurfaceFromMemory(surface, nullptr, nullptr, LevelData(r.image, i), r.format,
                                  static_cast<UINT>(RowBytes(type, static_cast<int>(d.Width))), nullptr, &rect,
                                  D3DX_FILTER_NONE, 0);
        // GetSurfaceLevel added a reference, which would keep the texture alive if it were not
        // dropped here.
        surface->Release();
    }
}

// Drops the device objects only. The size, format and image pointer stay in the record.
void ReleaseDevice(TextureResource& r)
{
    if (r.texture)
        r.texture->Release();
    if (r.depthSurface)
        r.depthSurface->Release();
    r.texture = nullptr;
    r.depthSurface = nullptr;
    r.levelPitch.clear();
}

// The built-in fallback: a shape file with one entry "fail".
std::vector<std::uint8_t>& FallbackFile()
{
    // Built on the first call and kept from then on, because resources point into these bytes and
    // SharedResource writes its stamp to them.
    static std::vector<std::uint8_t> file = [] {
        // Seven levels from 64x64 down to 1x1 hold 5461 pixels, or 10922 bytes at 2 bytes each.
        // With the 16-byte header that makes 10938, rounded up to 10944 for the next block, whose
        // own 80 bytes are a header and a 64-byte area.
        constexpr std::size_t record = 32, data = 16 + 10922, info = record + 10944, name = info + 80;
        std::vector<std::uint8_t> f(name + 16, 0);
        auto put32 = [&](std::size_t at, std::uint32_t v) { std::memcpy(&f[at], &v, 4); };
        std::memcpy(&f[0], "SHPI", 4);
        put32(4, static_cast<std::uint32_t>(f.size()));
        put32(8, 1);
        std::memcpy(&f[12], "G000", 4);
        std::memcpy(&f[16], "fail", 4);
        put32(20, record);
        // The low byte is the type and the upper 24 bits are the distance to the next block.
        put32(record, SHAPE_565 | static_cast<std::uint32_t>(info - record) << 8);
        f[record + 4] = 64, f[record + 6] = 64;
        put32(record + 12, 6u << 28);
        // Each pixel becomes 0xD800, low byte first: in 565 that is red 27 of 31 with no green or
        // blue.
        for (std::size_t p = record + 16; p + 1 < record + data; p += 2)
            f[p] = 0x00, f[p + 1] = 0xD8;
        // This block has the flag and the size that FindArea and SharedResource ask for, so
        // handles that fall back share one resource.
        put32(info, 'i' | static_cast<std::uint32_t>(name - info) << 8);
        f[info + 4] = 64;
        f[info + 6] = 0x10;
        put32(name, 'p');
        std::memcpy(&f[name + 4], "failed", 7);
        return f;
    }();
    return file;
}

}  // namespace

bool DeviceFormatListed(D3DFORMAT format)
{
    return FormatListed(format);
}

SHAPE* FallbackImage()
{
    // The image record starts at byte 32, behind the file header and the single directory entry.
    return FallbackFile().data() + 32;
}

D3DFORMAT FormatOfImage(SHAPE const* image)
{
    if (!image)
        return D3DFMT_UNKNOWN;
    D3DFORMAT f;
    switch (image[0]) {
    case SHAPE_DXT1: f = D3DFMT_DXT1; break;
    case SHAPE_DXT3: f = D3DFMT_DXT3; break;
    case SHAPE_DXT5: f = D3DFMT_DXT5; break;
    case SHAPE_D: f = D3DFMT_A8; break;
    case SHAPE_LA: f = D3DFMT_V8U8; break;
    case SHAPE_4444: f = D3DFMT_A4R4G4B4; break;
    case SHAPE_565: f = D3DFMT_R5G6B5; break;
    case SHAPE_P8: f = D3DFMT_P8; break;
    case SHAPE_8888: f = D3DFMT_A8R8G8B8; break;
    case SHAPE_1555: f = D3DFMT_A1R5G5B5; break;
    case SHAPE_888: f = D3DFMT_R8G8B8; break;
    default: return D3DFMT_UNKNOWN;
    }
    // The marked value matches no real format. FormatListed refuses it, and CreateFromImage then
    // shows the fallback image.
    if (SHAPE_isswizzled(image))
        f = static_cast<D3DFORMAT>(f | 0x80000000u);
    return f;
}

// Not an exact inverse of FormatOfImage: formats with an unused X channel give the same type as
// those with alpha, so X1R5G5B5 and A1R5G5B5 both give SHAPE_1555. Formats without a case give 0.
int ImageTypeOfFormat(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_R8G8B8: return SHAPE_888;
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8: return SHAPE_8888;
    case D3DFMT_R5G6B5: return SHAPE_565;
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5: return SHAPE_1555;
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4: return SHAPE_4444;
    case D3DFMT_A8: return SHAPE_D;
    case D3DFMT_P8: return SHAPE_P8;
    case D3DFMT_V8U8: return SHAPE_LA;
    case D3DFMT_DXT1: return SHAPE_DXT1;
    case D3DFMT_DXT3: return SHAPE_DXT3;
    case D3DFMT_DXT5: return SHAPE_DXT5;
    default: return 0;
    }
}

// Only takes the handle off the target list. The reference to the resource is dropped by Release,
// which has to be called before this.
TextureHandle::~TextureHandle()
{
    Unlist(this);
}

void TextureHandle::SetDefaults()
{
    stage = 0;
    word = 1;
    addressU = addressV = addressW = D3DTADDRESS_WRAP;
    maxAnisotropy = 1;
    filter = D3DTEXF_LINEAR;
    mipBias = 0.0f;
    mipFilter = D3DTEXF_LINEAR;
}

void TextureHandle::Release()
{
    if (TextureResource* r = resource) {
        if (--r->refCount <= 0) {
            r->refCount = 0;
            ReleaseDevice(*r);
            // A private record was made with new and belongs to its handles, whereas a shared one
            // is owned by its slot and must be freed through the table.
            if (r->flags & kResourcePrivate)
                delete r;
            else
                FreeShared(r);
            resource = nullptr;
        }
    }
    Unlist(this);
}

void TextureHandle::Bind()
{
    DeviceHolder& d = GetDeviceHolder();
    DWORD const s = static_cast<DWORD>(stage);
    d.SetTexture(s, resource ? resource->texture : nullptr);
    // Direct3D 9 has one current palette for the whole device, not one per stage, so it is set
    // again with each paletted texture. The number -1 means the image has no palette.
    if (resource && resource->paletteNumber != -1 && d.Device())
        d.SetCurrentTexturePalette(static_cast<UINT>(resource->paletteNumber));
    d.SetSamplerState(s, D3DSAMP_ADDRESSU, static_cast<DWORD>(addressU));
    d.SetSamplerState(s, D3DSAMP_ADDRESSV, static_cast<DWORD>(addressV));
    d.SetSamplerState(s, D3DSAMP_ADDRESSW, static_cast<DWORD>(addressW));
    d.SetSamplerState(s, D3DSAMP_MAXANISOTROPY, static_cast<DWORD>(maxAnisotropy));
    // All bits set means no override. The chosen filter serves for both minifying and magnifying.
    DWORD const f = FilterOverride() != 0xFFFFFFFFu ? FilterOverride() : static_cast<DWORD>(filter);
    d.SetSamplerState(s, D3DSAMP_MINFILTER, f);
    d.SetSamplerState(s, D3DSAMP_MAGFILTER, f);
    DWORD const m = MipFilterOverride() != 0xFFFFFFFFu ? MipFilterOverride() : static_cast<DWORD>(mipFilter);
    d.SetSamplerState(s, D3DSAMP_MIPFILTER, m);
    // Here 0 means no override, so an override cannot force a bias of 0 on a handle that has its
    // own.
    float const bias = MipLodBiasOverride() != 0.0f ? MipLodBiasOverride() : mipBias;
    // The sampler state takes the bits of the float, not its converted value: -0.5 is passed as
    // 0xBF000000.
    d.SetSamplerState(s, D3DSAMP_MIPMAPLODBIAS, __builtin_bit_cast(DWORD, bias));
}

// A missing image or a format the device does not list is replaced by the fallback before the
// lookup, so the handle gets a resource either way. The old resource pointer is overwritten
// without dropping its reference, so a handle in use must be released first.
TextureHandle* CreateFromImage(TextureHandle* handle, SHAPE* image)
{
    if (!handle)
        return nullptr;
    handle->SetDefaults();
    if (!image || !FormatListed(FormatOfImage(image)))
        image = FallbackImage();
    TextureResource* r = SharedResource(image);
    if (!r) {
        // No usable area: a private resource of the fallback image.
        image = FallbackImage();
        r = new TextureResource;
        r->flags = kResourceInitialised | kResourcePrivate;
    }
    ++r->refCount;
    handle->resource = r;
    // A shared resource that already has its texture keeps it. The upload still runs on each call,
    // so changed image bytes reach every handle that shares the resource.
    if (!r->texture)
        Fill(*r, image);
    Upload(*r);
    return handle;
}

namespace {

// A new handle with a private resource of its own.
TextureHandle* PrivateHandle()
{
    auto* h = new TextureHandle;
    h->resource = new TextureResource;
    h->resource->flags = kResourceInitialised | kResourcePrivate;
    // This one reference belongs to the new handle, so its first Release deletes the resource.
    h->resource->refCount = 1;
    return h;
}

}  // namespace

// Takes the image as it is, with no format check, no fallback and no stamp written to it. If the
// device refuses the format, the caller still gets a handle, but one whose texture is null.
TextureHandle* CreateUnsharedFromImage(SHAPE const* image)
{
    if (!image)
        return nullptr;
    TextureHandle* h = PrivateHandle();
    TextureResource* r = h->resource;
    Fill(*r, image);
    Upload(*r);
    return h;
}

TextureHandle* CreateTexture(int width, int height, int bits, D3DFORMAT format, bool renderTarget)
{
    if (width <= 0 || height <= 0 || format == D3DFMT_UNKNOWN)
        return nullptr;
    DeviceHolder& holder = GetDeviceHolder();
    // The texture is created before the handle, so a failure leaves nothing to free.
    IDirect3DTexture9* t = nullptr;
    if (!holder.Device() ||
        holder.CreateTexture(static_cast<UINT>(width), static_cast<UINT>(height), 1,
                             renderTarget ? D3DUSAGE_RENDERTARGET : 0, format, D3DPOOL_DEFAULT, &t, nullptr) != D3D_OK)
        return nullptr;
    TextureHandle* h = PrivateHandle();
    TextureResource* r = h->resource;
    r->width = width;
    r->height = height;
    r->levelCount = 1;
    r->sourceBits = bits;
    r->format = format;
    r->texture = t;
    r->levelPitch.assign(1, 0);
    // Default-pool textures must be gone before a device reset, so the handle is listed for
    // ReleaseDeviceObjects. Kind 1 makes RestoreDeviceObjects create the texture again, without
    // its former contents.
    g_targets.push_front({h, 1});
    return h;
}

D3DFORMAT RenderTargetFormatForBits(int bits)
{
    DeviceCaps const* record = CurrentCapsRecord();
    IDirect3D9* d3d = GetDeviceHolder().Direct3D();
    D3DFORMAT adapterFormat = D3DFMT_X8R8G8B8;
    if (RenderSystem* system = GetRenderSystem())
        if (RenderContext* screen = system->ScreenContext())
            if (screen->Display().adapterFormat != D3DFMT_UNKNOWN)
                adapterFormat = screen->Display().adapterFormat;
    // CreateTexture refuses the unknown format, so CreateRenderTarget gives null in this case too.
    if (!d3d || !record)
        return D3DFMT_UNKNOWN;
    return FindRenderTargetTextureFormat(d3d, 0, D3DDEVTYPE_HAL, adapterFormat, *record, bits);
}

TextureHandle* CreateRenderTarget(int width, int height, int bits)
{
    DeviceCaps const* record = CurrentCapsRecord();
    if (record && (record->workaroundBits & 1))
        return nullptr;
    return CreateTexture(width, height, bits, RenderTargetFormatForBits(bits), true);
}

TextureHandle* CreateFromDeviceTexture(IDirect3DTexture9* texture)
{
    if (!texture)
        return nullptr;
    TextureHandle* h = PrivateHandle();
    TextureResource* r = h->resource;
    r->levelCount = static_cast<std::int32_t>(texture->GetLevelCount());
    D3DSURFACE_DESC d {};
    texture->GetLevelDesc(0, &d);
    r->width = static_cast<std::int32_t>(d.Width);
    r->height = static_cast<std::int32_t>(d.Height);
    r->format = d.Format;
    // The handle takes a reference of its own, which ReleaseDevice later drops; the caller's
    // reference is untouched.
    texture->AddRef();
    r->texture = texture;
    return h;
}

void SetStage(TextureHandle* handle, int stage)
{
    if (handle)
        handle->stage = stage;
}

// Sets the texture alone: the handle's own stage and its sampler settings are ignored, unlike in
// Bind. A null handle or one without a resource clears the stage.
bool BindToStage(int stage, TextureHandle const* handle)
{
    IDirect3DBaseTexture9* t = handle && handle->resource ? handle->resource->texture : nullptr;
    return GetDeviceHolder().SetTexture(static_cast<DWORD>(stage), t) == D3D_OK;
}

// On success the surface carries a reference that the caller must release, as SetRenderTarget does
// below.
bool GetSurface(TextureHandle const* handle, int level, IDirect3DSurface9** out)
{
    if (!out || !handle || !handle->resource || !handle->resource->texture)
        return false;
    return handle->resource->texture->GetSurfaceLevel(static_cast<UINT>(level), out) == D3D_OK;
}

bool SetRenderTarget(int index, TextureHandle const* handle)
{
    // Null switches off an extra target. Direct3D 9 does not accept null for target 0, so that
    // index fails without a call.
    if (!handle)
        return index != 0 && GetDeviceHolder().SetRenderTarget(static_cast<DWORD>(index), nullptr) == D3D_OK;
    IDirect3DSurface9* s = nullptr;
    if (!GetSurface(handle, 0, &s))
        return false;
    bool ok = GetDeviceHolder().SetRenderTarget(static_cast<DWORD>(index), s) == D3D_OK;
    // The device holds its own reference to a bound target, so the one from GetSurface can go
    // whether or not the call succeeded.
    s->Release();
    return ok;
}

SHAPE const* GetImage(TextureHandle const* handle)
{
    return handle && handle->resource ? handle->resource->image : nullptr;
}

// Belongs before a device reset, with RestoreDeviceObjects after it. Textures made from images are
// not listed, since managed and system-memory textures survive a reset.
void ReleaseDeviceObjects()
{
    DeviceHolder& holder = GetDeviceHolder();
    // The quality selection sets the count; 4 until it has.
    int targets = GWLAB::SimultaneousRenderTargets() > 0 ? GWLAB::SimultaneousRenderTargets() : 4;
    if (holder.Device()) {
        // Starts at 1 because target 0 cannot be null: with the default of 4, targets 1, 2 and 3
        // are cleared.
        for (int i = 1; i < targets; ++i)
            holder.SetRenderTarget(static_cast<DWORD>(i), nullptr);
        // A target still bound to a stage holds a reference the reset
        // refuses.
        for (DWORD stage = 0; stage < 16; ++stage)
            holder.SetTexture(stage, nullptr);
    }
    for (ListNode const& n : g_targets) {
        TextureResource* r = n.handle->resource;
        if (!r)
            continue;
        if (r->texture)
            r->texture->Release();
        if (r->depthSurface)
            r->depthSurface->Release();
        // The null pointers tell RestoreDeviceObjects what to create again, from the size, level
        // count and format still in the record.
        r->texture = nullptr;
        r->depthSurface = nullptr;
    }
}

void RestoreDeviceObjects()
{
    DeviceHolder& holder = GetDeviceHolder();
    if (!holder.Device())
        return;
    for (ListNode const& n : g_targets) {
        TextureResource* r = n.handle->resource;
        if (!r)
            continue;
        // A texture that is still there is left alone, so a second call does not replace it. A
        // failed creation leaves null and is tried again on the next call.
        if ((n.kind & 1) && !r->texture &&
            holder.CreateTexture(static_cast<UINT>(r->width), static_cast<UINT>(r->height),
                                 static_cast<UINT>(r->levelCount), D3DUSAGE_RENDERTARGET, r->format, D3DPOOL_DEFAULT,
                                 &r->texture, nullptr) != D3D_OK)
            r->texture = nullptr;
        if ((n.kind & 2) && !r->depthSurface) {
            // The screen's own depth format is used when there is a screen, and D24S8 otherwise.
            D3DFORMAT depth = D3DFMT_D24S8;
            if (RenderSystem* system = GetRenderSystem())
                if (RenderContext* screen = system->ScreenContext())
                    depth = screen->Display().depthStencilFormat;
            if (holder.CreateDepthStencilSurface(static_cast<UINT>(r->width), static_cast<UINT>(r->height), depth,
                                                 D3DMULTISAMPLE_NONE, 0, TRUE, &r->depthSurface, nullptr) != D3D_OK)
                r->depthSurface = nullptr;
        }
    }
}

int SharedResourceCount()
{
    // Emptied slots stay in the table, so its size would count too many. Private resources are not
    // in it at all.
    return static_cast<int>(std::count_if(g_slots.begin(), g_slots.end(), [](Slot const& s) { return s.resource != nullptr; }));
}

int PaletteSlotsUsed()
{
    // Counts the palette numbers handed out so far, not the palettes still in use.
    return g_paletteCounter;
}

}  // namespace GWGL
