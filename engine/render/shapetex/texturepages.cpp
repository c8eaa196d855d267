// Texture pages: directives, the arena, the builder with its reuse, swap
// and share rules, blits clipped to the page, mip levels and compaction.
#include "engine/render/shapetex/texturepages.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/sys/print.h"
#include "engine/render/device/deviceholder.h"
#include "engine/render/shapetex/texturehandle.h"

namespace GWGL {

namespace {

// One block of memory filled from begin towards end. Everything from position on is free, and used
// is position - begin, so it counts alignment padding too. There is no free list: RemoveFromArena
// closes a gap by moving the later images down, so an image pointer into the arena holds only
// until a page is released.
struct Arena {
    std::uint8_t* begin = nullptr;
    std::uint8_t* end = nullptr;
    std::uint8_t* position = nullptr;
    std::size_t used = 0;
    std::size_t size = 0;
};
Arena g_arena;
// The array never moves, so page sets can keep plain pointers to its records.
PageRecord g_pool[kPageRecords];
PageSet g_sets[kPageSets];
// Sets are handed out in order and come back only all together, when ReleaseAllPages zeroes this
// count.
int g_setCount = 0;
int g_livePages = 0;
// Indexed by type - SHAPE_DXT1, which relies on the three DXT type numbers being consecutive.
bool g_dxtSwitch[3] = {};
void (*g_teardown)() = nullptr;

// A decoded image found again by its name and page id alone. ReleaseAllPages frees the copies in
// the cache.
struct DecodedCopy {
    std::uint32_t name = 0, pageId = 0;
    SHAPE* copy = nullptr;
};
std::vector<DecodedCopy> g_cache;   // share mode, kept across builds
std::vector<SHAPE*> g_freeList;     // other modes, freed after each build

struct Item {
    std::uint32_t name;
    std::uint32_t flags;
    SHAPE* image;  // null: a slot kept from the old page under swap
};

// Goes through memcpy because a record need not lie on a 4-byte boundary.
std::uint32_t ReadPage32(std::uint8_t const* p)
{
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// With the first character in the top byte, comparing the numbers orders names as their characters
// do: "ABCD" is 0x41424344.
std::uint32_t BigEndianName(std::uint8_t const* c)
{
    return std::uint32_t(c[0]) << 24 | std::uint32_t(c[1]) << 16 | std::uint32_t(c[2]) << 8 | c[3];
}

// Bit 11 is the sign, so the range is -2048 to 2047: 0x7FF gives 2047, 0x800 gives -2048 and 0xFFF
// gives -1. Bits above the twelfth are ignored, so callers can pass an unmasked field.
int Signed12(std::uint32_t v)
{
    v &= 0xFFF;
    return v & 0x800 ? int(v) - 0x1000 : int(v);
}

// The page image's bit count for a new page of the first item's type, and
// the palette bits (0: none).
int PageBits(int type, int& paletteBits)
{
    paletteBits = 0;
    switch (type) {
    case 0x03: case 0x13: case 0x14: case SHAPE_4444: case SHAPE_565: case SHAPE_1555: return 16;
    case SHAPE_D: return 8;
    case SHAPE_Y: paletteBits = 32; return 4;
    case SHAPE_P8: paletteBits = 32; return 8;
    case SHAPE_8888: return 32;
    default:
        // DXT types end up here as well, so a blit page whose first image is still compressed
        // cannot be created.
        PRINT_printf(PRINT_GRAPHICS, "error: unknown shape type '%d'\n", type);
        return 0;
    }
}

// A block in the arena: the pixel data (16 bytes after the image start)
// lands on a 128-byte boundary.
std::uint8_t* ArenaPlace(std::size_t size)
{
    if (!g_arena.begin)
        return nullptr;
    std::size_t pos = std::size_t(g_arena.position - g_arena.begin);
    // At position 0 the pad is 128 - 16 = 112, which puts the image at 112 and its pixels at 128.
    // At position 120 only 8 bytes remain before the boundary, too few for the header, so the pad
    // becomes 136 - 16 = 120 and the pixels land at 256. The offsets work as addresses because the
    // arena itself starts on a 128-byte boundary.
    std::size_t pad = 128 - pos % 128;
    if (pad < 16)
        pad += 128;
    pad -= 16;
    if (pad + size > std::size_t(g_arena.end - g_arena.position))
        return nullptr;
    std::uint8_t* at = g_arena.position + pad;
    g_arena.position = at + size;
    g_arena.used = std::size_t(g_arena.position - g_arena.begin);
    return at;
}

bool InArena(SHAPE const* p)
{
    return g_arena.begin && p >= g_arena.begin && p < g_arena.end;
}

// The record comes back cleared and already counted as live. The caller has to fill in its image
// and refCount. Null means that all records are in use.
PageRecord* NewRecord()
{
    for (PageRecord& r : g_pool)
        if (!r.inUse) {
            r = PageRecord {};
            r.inUse = true;
            ++g_livePages;
            return &r;
        }
    return nullptr;
}

// Release comes before delete because the handle's destructor does not give up its resource.
void DropTexture(PageRecord& r)
{
    if (r.texture) {
        r.texture->Release();
        delete r.texture;
    }
    r.texture = nullptr;
}

// The old texture goes first, so the call can be repeated whenever the image's pixels or its
// address change. Without a device the page simply stays without a texture.
void MakeTexture(PageRecord& r)
{
    DropTexture(r);
    if (!r.image || !GetDeviceHolder().Device())
        return;
    r.texture = new TextureHandle;
    CreateFromImage(r.texture, r.image);
}

// A new empty page image of a type, size and level count, placed in the
// arena with a 64-byte reserved area.
SHAPE* NewPageImage(int type, int width, int height, bool mips)
{
    int paletteBits = 0;
    int bits = PageBits(type, paletteBits);
    if (!bits)
        return nullptr;
    int levels = 0;
    // Counts halvings of the shorter side down to 1: a 256 x 128 page gets 7 extra levels, the
    // last one 2 x 1.
    if (mips)
        for (int m = std::min(width, height); m > 1; m >>= 1)
            ++levels;
    SHAPE* heap = SHAPE_create(width, height, bits, paletteBits, levels, 0, 64);
    if (!heap)
        return nullptr;
    // SHAPE_create is given only a bit count, and 16 bits stands for several types, so the exact
    // type is written in afterwards.
    heap[0] = std::uint8_t(type);
    // All levels are cleared, so places that no item covers read as zero. The 16 taken off is the
    // header, which lies before the pixels.
    std::memset(SHAPE_pixels(heap), 0, SHAPE_imagesize(type, width, height, levels, false) - 16);
    std::size_t size = SHAPE_chainsize(heap);
    // The whole chain moves into the arena, including the reserved area through which
    // CreateFromImage finds the texture. The heap image is only scaffolding and is freed whether
    // or not there was room.
    SHAPE* placed = ArenaPlace(size);
    if (placed)
        SHAPE_copychain(placed, heap);
    SHAPE_free(heap);
    return placed;
}

// Copies the image with the records linked behind it, so the copy can be used without the file it
// came from.
SHAPE* CopyIntoArena(SHAPE const* chain)
{
    std::size_t size = SHAPE_chainsize(chain);
    SHAPE* placed = ArenaPlace(size);
    if (placed)
        SHAPE_copychain(placed, chain);
    return placed;
}

// The image a page uses for an item: a decoded 1555 copy when the item's
// DXT type is switched off on this device.
SHAPE* PageImageOf(SHAPE* image, std::uint32_t name, std::uint32_t pageId, bool share)
{
    int type = image[0];
    // Images of other types, and DXT images whose switch is off, are used in place without a copy.
    if (!SHAPE_isdxttype(type) || !g_dxtSwitch[type - SHAPE_DXT1])
        return image;
    // A share page keeps pointing at its image after the build, so an earlier copy is handed out
    // again instead of being decoded anew.
    if (share)
        for (DecodedCopy const& c : g_cache)
            if (c.name == name && c.pageId == pageId)
                return c.copy;
    SHAPE* decoded = SHAPE_decode(image);
    SHAPE* copy = decoded ? SHAPE_convert(decoded, SHAPE_1555) : nullptr;
    SHAPE_free(decoded);
    // When decoding or converting fails, the page gets the compressed original.
    if (!copy)
        return image;
    if (share && int(g_cache.size()) < kDecodedCopies)
        g_cache.push_back({name, pageId, copy});
    else
        g_freeList.push_back(copy);
    return copy;
}

// Copies rows of an item into the page image at its own position, clipped
// to the page. False when nothing of it lies on the page.
bool BlitItem(SHAPE* page, SHAPE const* item)
{
    int const pw = SHAPE_width(page), ph = SHAPE_height(page);
    int const iw = SHAPE_width(item), ih = SHAPE_height(item);
    std::uint32_t const placement = SHAPE_placement(item);
    int const x = Signed12(placement), y = Signed12(placement >> 16);
    // An item 32 wide at x = -8 gives x0 = 0 and x1 = 24, and copying starts at its column 0 -
    // (-8) = 8.
    int const x0 = std::max(x, 0), y0 = std::max(y, 0);
    int const x1 = std::min(x + iw, pw), y1 = std::min(y + ih, ph);
    if (x0 >= x1 || y0 >= y1)
        return false;
    int const type = page[0];
    int const bits = SHAPE_bits(page) == 15 ? 16 : SHAPE_bits(page);
    // Both row sizes use the page's type, so the item must already have that type. BuildPages
    // converts it beforehand where needed.
    std::size_t const pageRow = SHAPE_rowbytesoftype(type, pw), itemRow = SHAPE_rowbytesoftype(type, iw);
    SHAPE* dst = SHAPE_pixels(page);
    SHAPE const* src = SHAPE_pixels(item);
    for (int row = y0; row < y1; ++row) {
        SHAPE* d = dst + std::size_t(row) * pageRow;
        SHAPE const* s = src + std::size_t(row - y) * itemRow;
        if (bits >= 8) {
            std::size_t const bpp = std::size_t(bits / 8);
            std::memcpy(d + std::size_t(x0) * bpp, s + std::size_t(x0 - x) * bpp, std::size_t(x1 - x0) * bpp);
        } else {
            // Two pixels share a byte, the even column in the low half. Each write keeps the other
            // half: column 5 changes only the high half of byte 2.
            for (int col = x0; col < x1; ++col) {
                int sx = col - x;
                int v = (s[sx / 2] >> (4 * (sx & 1))) & 15;
                std::uint8_t& byte = d[col / 2];
                byte = std::uint8_t((byte & ~(15 << (4 * (col & 1)))) | v << (4 * (col & 1)));
            }
        }
    }
    return true;
}

// Rounds down: 1, 2, 2 and 2 average to 1.
int Avg(int a, int b, int c, int d)
{
    return (a + b + c + d) / 4;
}

// Makes one level from the level before it by averaging 2 x 2 blocks. w and h are the size of the
// source level.
void ReduceLevel(int type, SHAPE const* src, SHAPE* dst, int w, int h)
{
    int const dw = std::max(w / 2, 1), dh = std::max(h / 2, 1);
    std::size_t const srow = SHAPE_rowbytesoftype(type, w), drow = SHAPE_rowbytesoftype(type, dw);
    // Clamping matters once a side has shrunk to 1: column 2 * 0 + 1 falls back to column 0, so
    // that pixel counts twice and nothing is read past the row. With an odd width such as 3 the
    // last column is not used.
    auto at = [&](int x, int y) { return std::make_pair(std::min(x, w - 1), std::min(y, h - 1)); };
    for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x) {
            std::pair<int, int> p[4] = {at(2 * x, 2 * y), at(2 * x + 1, 2 * y), at(2 * x, 2 * y + 1),
                                        at(2 * x + 1, 2 * y + 1)};
            switch (type) {
            case 0x03:
            case SHAPE_1555:
            case SHAPE_4444:
            case 0x14:
            case SHAPE_565: {
                std::uint16_t v[4];
                for (int i = 0; i < 4; ++i)
                    std::memcpy(&v[i], src + std::size_t(p[i].second) * srow + std::size_t(p[i].first) * 2, 2);
                std::uint16_t out = 0;
                // Each channel is taken out and averaged by itself. Averaging the packed words
                // would let the remainder of one channel spill into the next.
                if (type == SHAPE_565 || type == 0x14) {
                    out = std::uint16_t(Avg(v[0] >> 11, v[1] >> 11, v[2] >> 11, v[3] >> 11) << 11 |
                                        Avg(v[0] >> 5 & 63, v[1] >> 5 & 63, v[2] >> 5 & 63, v[3] >> 5 & 63) << 5 |
                                        Avg(v[0] & 31, v[1] & 31, v[2] & 31, v[3] & 31));
                } else if (type == SHAPE_4444) {
                    for (int c = 0; c < 4; ++c)
                        out |= std::uint16_t(Avg(v[0] >> (4 * c) & 15, v[1] >> (4 * c) & 15, v[2] >> (4 * c) & 15,
                                                 v[3] >> (4 * c) & 15)
                                             << (4 * c));
                } else {
                    // Only the three 5-bit colour channels are averaged here, since the single top
                    // bit cannot hold an average.
                    for (int c = 0; c < 3; ++c)
                        out |= std::uint16_t(Avg(v[0] >> (5 * c) & 31, v[1] >> (5 * c) & 31, v[2] >> (5 * c) & 31,
                                                 v[3] >> (5 * c) & 31)
                                             << (5 * c));
                    // The alpha bit only where all four have it.
                    if (v[0] & v[1] & v[2] & v[3] & 0x8000)
                        out |= 0x8000;
                }
                std::memcpy(dst + std::size_t(y) * drow + std::size_t(x) * 2, &out, 2);
                break;
            }
            case 0x05:
            case 0x16:
            case SHAPE_8888:
                for (int c = 0; c < 4; ++c) {
                    int s = 0;
                    for (int i = 0; i < 4; ++i)
                        s += src[std::size_t(p[i].second) * srow + std::size_t(p[i].first) * 4 + std::size_t(c)];
                    dst[std::size_t(y) * drow + std::size_t(x) * 4 + std::size_t(c)] = std::uint8_t(s / 4);
                }
                break;
            case SHAPE_D: {
                int s = 0;
                for (int i = 0; i < 4; ++i)
                    s += src[std::size_t(p[i].second) * srow + std::size_t(p[i].first)];
                dst[std::size_t(y) * drow + std::size_t(x)] = std::uint8_t(s / 4);
                break;
            }
            case 0x01:
            case 0x18:
            case SHAPE_Y: {
                int s = 0;
                for (int i = 0; i < 4; ++i) {
                    SHAPE const* row = src + std::size_t(p[i].second) * srow;
                    s += (row[p[i].first / 2] >> (4 * (p[i].first & 1))) & 15;
                }
                // Writes one half of the byte and keeps the other, so the neighbouring pixel of
                // the new level survives.
                std::uint8_t& byte = dst[std::size_t(y) * drow + std::size_t(x / 2)];
                byte = std::uint8_t((byte & ~(15 << (4 * (x & 1)))) | (s / 4) << (4 * (x & 1)));
                break;
            }
            // An average of two indices could name an unrelated palette colour, so one of the four
            // is taken as it is.
            default:  // 8-bit indices: the top-left pixel
                dst[std::size_t(y) * drow + std::size_t(x)] = src[std::size_t(p[0].second) * srow + std::size_t(p[0].first)];
                break;
            }
        }
}

// PageBits has no entry for the types replaced here, so without this step a page starting with one
// of them would be refused. Such items are then converted to the page's type before blitting.
int PageType(int type)
{
    switch (type) {
    case 0x01: case 0x18: return SHAPE_Y;
    case 0x02: case 0x19: return SHAPE_P8;
    default: return type;
    }
}

// Closes the gap a released page leaves. The page must still have its image pointer, but its
// texture must be gone already.
void RemoveFromArena(PageRecord& page)
{
    SHAPE* start = page.image;
    std::size_t const size = SHAPE_chainsize(start);
    // The nearest arena image after this one.
    PageRecord* next = nullptr;
    // The pool is not in address order, so the whole of it is searched for the lowest image above
    // this one.
    for (PageRecord& r : g_pool)
        if (r.inUse && r.inArena && r.image > start && (!next || r.image < next->image))
            next = &r;
    // The last image needs no move; the free space simply starts at its place again.
    if (!next) {
        g_arena.position = std::min(g_arena.position, start);
        g_arena.used = std::size_t(g_arena.position - g_arena.begin);
        return;
    }
    (void)size;
    // Measured from image to image, padding included. Both starts lie 16 bytes before a 128-byte
    // boundary, so the distance is a multiple of 128 and the moved pixels stay aligned: images at
    // 112 and 1136 give 1024.
    std::size_t const distance = std::size_t(next->image - start);
    // Source and target can overlap, which memcpy does not allow.
    std::memmove(start, next->image, std::size_t(g_arena.position - next->image));
    g_arena.position -= distance;
    g_arena.used -= distance;
    for (PageRecord& r : g_pool)
        if (r.inUse && r.inArena && r.image > start) {
            r.image -= distance;
            // The texture's record points at the old place: made again.
            if (r.texture)
                MakeTexture(r);
        }
}

}  // namespace

// Reads a comma-separated directive of at least seven fields; further ones are ignored. `out` is
// written only once the text has been accepted, so it stays untouched when the result is false.
bool ParsePageDirective(char const* text, std::size_t length, PageDirective& out)
{
    if (!text)
        return false;
    // Stops at a zero byte, at the given length or at 255 characters, whichever comes first, so
    // the text need not be terminated.
    std::string s(text, strnlen(text, std::min<std::size_t>(length, 255)));
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        std::size_t comma = s.find(',', start);
        fields.push_back(s.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    if (fields.size() < 7 || fields[0] != "TXLY" || fields[1].size() < 4)
        return false;
    std::uint32_t id = 0;
    // Characters are added as signed values, so one above 127 borrows from those before it: 0x41
    // followed by 0xFF gives 0x4100 - 1 = 0x40FF. Plain ASCII packs as expected.
    for (int i = 0; i < 4; ++i)
        id = (id << 8) + std::uint32_t(std::int32_t(static_cast<signed char>(fields[1][std::size_t(i)])));
    char* end = nullptr;
    long mode = std::strtol(fields[2].c_str(), &end, 10);
    long mips = std::strtol(fields[3].c_str(), &end, 10);
    long width = std::strtol(fields[4].c_str(), &end, 10);
    long height = std::strtol(fields[5].c_str(), &end, 10);
    // Base 0 also accepts flags in hexadecimal with a 0x prefix, unlike the decimal fields above.
    // A field that is not a number reads as 0.
    unsigned long flags = std::strtoul(fields[6].c_str(), &end, 0);
    out.pageId = id;
    out.mode = int(mode);
    out.mips = mips != 0;
    out.width = int(std::clamp<long>(width, 0, 65535));
    out.height = int(std::clamp<long>(height, 0, 65535));
    out.flags = std::uint32_t(flags);
    // BuildPages turns these two into three ways of working: mode 2 uses the image where it lies,
    // mode 1 copies one image into the arena, and mode 0 or any other number blits all items onto
    // a new page.
    out.copyMode = mode == 1 || mode == 2;
    out.tempCopies = mode == 0 || mode == 1;
    return true;
}

// Each link is an offset from its own record, and 0 ends the chain. The first 'o' record decides,
// even when its text does not parse.
bool ImagePageDirective(SHAPE const* image, PageDirective& out)
{
    for (SHAPE const* b = image; b; b = SHAPE_next(b) ? b + SHAPE_next(b) : nullptr)
        if (b[0] == 'o')
            return ParsePageDirective(reinterpret_cast<char const*>(b + 8), ReadPage32(b + 4), out);
    return false;
}

// Other types are ignored. The switch is read while items are gathered, so pages that already
// exist do not change until they are built again.
void SetPageDxtDecompression(int type, bool on)
{
    if (type >= SHAPE_DXT1 && type <= SHAPE_DXT5)
        g_dxtSwitch[type - SHAPE_DXT1] = on;
}

bool PageDxtDecompression(int type)
{
    return type >= SHAPE_DXT1 && type <= SHAPE_DXT5 && g_dxtSwitch[type - SHAPE_DXT1];
}

void SetPageTeardownHook(void (*hook)())
{
    g_teardown = hook;
}

void InitPages()
{
    // A second call keeps the existing arena and its pages.
    if (g_arena.begin)
        return;
    g_arena.size = kArenaSizes[1];
    // ArenaPlace depends on this alignment. The size must be a multiple of 128 for aligned_alloc.
    g_arena.begin = static_cast<std::uint8_t*>(std::aligned_alloc(128, g_arena.size));
    // Without an arena ArenaPlace returns null, so only pages that use their image in place can
    // still be made.
    if (!g_arena.begin) {
        g_arena.size = 0;
        return;
    }
    g_arena.end = g_arena.begin + g_arena.size;
    g_arena.position = g_arena.begin;
    g_arena.used = 0;
}

void ShutdownPages()
{
    // Must run before the arena is freed, because the pages' textures refer to images in it.
    ReleaseAllPages();
    std::free(g_arena.begin);
    g_arena = Arena {};
}

std::size_t PageArenaSize()
{
    return g_arena.begin ? g_arena.size : 0;
}

std::size_t PageArenaUsed()
{
    return g_arena.used;
}

int LivePageCount()
{
    return g_livePages;
}

// Fills the extra levels from level 0, so it has to run after the last change to the pixels. Types
// that ReduceLevel cannot average are left alone.
void BuildPageMips(SHAPE* image)
{
    int const type = image[0], levels = SHAPE_levels(image);
    switch (type) {
    case 0x03: case SHAPE_1555: case 0x05: case 0x16: case SHAPE_8888: case SHAPE_4444: case 0x14: case SHAPE_565:
    case SHAPE_D: case 0x01: case 0x18: case SHAPE_Y:
        break;
    case 0x02: case 0x19: case SHAPE_P8:
        PRINT_printf(PRINT_GRAPHICS, "warning: mipmapping paletted shape, results probably wont be very good\n");
        break;
    default: return;
    }
    int w = SHAPE_width(image), h = SHAPE_height(image);
    SHAPE* level = SHAPE_pixels(image);
    for (int i = 1; i <= levels; ++i) {
        // Levels lie directly behind one another, and each is made from the one before rather than
        // from level 0.
        SHAPE* next = level + SHAPE_levelsize(type, w, h);
        ReduceLevel(type, level, next, w, h);
        level = next;
        w = std::max(w / 2, 1);
        h = std::max(h / 2, 1);
    }
}

// Each round of the loop gathers the images of one page id from all files, then finds, reuses or
// creates a record for it and uploads the texture. The loop ends when a round finds no new id, and
// the result counts the pages completed. With swap, a page of the same id in `set` is replaced,
// and its old slots are carried over where the new files do not name them.
int BuildPages(std::uintptr_t owner, int fileCount, SHAPE* const* files, bool swap, PageSet* set)
{
    // Ids that were dealt with, including refused ones. An id is entered before any step that can
    // fail, so a later `continue` moves on to the next page instead of trying the same one
    // forever.
    std::vector<std::uint32_t> built;
    int result = 0;
    for (;;) {
        // Gather one page.
        std::vector<Item> items;
        PageDirective page {};
        bool current = false;
        for (int f = 0; f < fileCount; ++f) {
            SHAPE* file = files[f];
            for (int e = 0; file && e < SHAPE_fshentrycount(file); ++e) {
                SHAPE* image = SHAPE_fshentry(file, e);
                PageDirective d;
                if (!image || !SHAPE_isimage(image[0] & 0x7F) || !ImagePageDirective(image, d))
                    continue;
                // The first image with a new id settles the page's size, mode and flags. Later
                // images only need the same id; the rest of their directive is not used.
                if (!current) {
                    if (std::find(built.begin(), built.end(), d.pageId) != built.end())
                        continue;
                    if (d.width <= 0 || d.height <= 0 ||
                        SHAPE_imagesize(image[0] & 0x7F, d.width, d.height, 0, false) > kArenaSizes[1]) {
                        PRINT_printf(PRINT_GRAPHICS, "texture pages: page of size %d x %d left out\n", d.width,
                                     d.height);
                        built.push_back(d.pageId);
                        continue;
                    }
                    page = d;
                    current = true;
                } else if (d.pageId != page.pageId) {
                    continue;
                }
                if (int(items.size()) >= kPageEntries)
                    continue;  // a page holds at most 32 images
                // The file's directory starts at byte 16 with 8 bytes per entry, the name first.
                std::uint32_t name = BigEndianName(file + 16 + 8 * e);
                bool share = page.copyMode && !page.tempCopies;
                items.push_back({name, page.flags, PageImageOf(image, name, page.pageId, share)});
            }
        }
        if (items.empty())
            break;
        built.push_back(page.pageId);
        if (int(built.size()) > kBuildPages)
            break;
        // A fixed order lets the comparison below work whatever order the files came in. It also
        // decides which image is items[0], the one that gives a new page its type or, in the copy
        // modes, its picture. Equal names keep file order.
        std::stable_sort(items.begin(), items.end(), [](Item const& a, Item const& b) { return a.name > b.name; });

        PageRecord* record = nullptr;
        PageRecord* old = nullptr;
        int oldSlot = -1;
        if (swap && set)
            for (int i = 0; i < set->count; ++i)
                if (set->pages[i] && set->pages[i]->pageId == page.pageId)
                    old = set->pages[i], oldSlot = i;
        // Reuse: the same names and flags (and, with no flags, the same
        // image).
        auto matches = [&](PageRecord const& r) {
            if (!r.inUse || r.pageId != page.pageId || r.entryCount != int(items.size()))
                return false;
            for (std::size_t i = 0; i < items.size(); ++i) {
                if (r.entries[i].name != items[i].name || r.entries[i].flags != items[i].flags)
                    return false;
                if (!items[i].flags && r.image != items[i].image)
                    return false;
            }
            return true;
        };
        for (PageRecord& r : g_pool)
            if (matches(r)) {
                record = &r;
                break;
            }
        bool const share = page.copyMode && !page.tempCopies;
        bool const blit = !page.copyMode;
        if (record) {
            // The set already holds a reference to the old page, so only a different record gains
            // one.
            if (record != old)
                ++record->refCount;
        } else if (share) {
            record = NewRecord();
            if (!record)
                continue;
            // The image stays in the caller's file and is not copied, so the file must outlive the
            // page.
            record->image = items[0].image;
            record->inArena = false;
            record->refCount = 1;
        } else if (page.copyMode || blit) {
            if (swap && old) {
                // Slots that only the old page has are carried over with a null image, which later
                // tells the blit loop to leave their pixels alone.
                for (int i = 0; i < old->entryCount; ++i) {
                    bool present = std::any_of(items.begin(), items.end(),
                                               [&](Item const& it) { return it.name == old->entries[i].name; });
                    if (!present && int(items.size()) < kPageEntries)
                        items.push_back({old->entries[i].name, old->entries[i].flags, nullptr});
                }
            } else if (swap) {
                PRINT_printf(PRINT_GRAPHICS,
                             "\nWARNING: Swap semantics is not completely legal between the old page and the new "
                             "page.\nA new texture will be created to hold shapes from the texture being swapped "
                             "in.\n");
            }
            SHAPE* first = items[0].image;
            // Leaves this set's own reference out of the count. With refCount 1 nobody else uses
            // the page and it can be changed in place; with 2 another user would see the change.
            bool const shared = old && old->refCount - 1 > 0;
            if (old && !shared && old->inArena) {
                record = old;
                if (page.copyMode) {
                    // The old place can be reused only when the new chain is no longer than the
                    // old one. Otherwise the page is released, which closes the gap, and a new
                    // place is taken below.
                    if (SHAPE_chainsize(first) <= SHAPE_chainsize(old->image)) {
                        SHAPE_copychain(old->image, first);
                    } else {
                        ReleasePage(old);
                        record = nullptr;
                    }
                }
                if (record)
                    record->refCount = 1;
            }
            if (!record) {
                if (old && shared)
                    --old->refCount;
                SHAPE* image = page.copyMode ? CopyIntoArena(first)
                                             : NewPageImage(PageType(first[0]), page.width, page.height, page.mips);
                if (!image) {
                    PRINT_printf(PRINT_GRAPHICS, "texture pages: no room in the arena for page %08x\n", page.pageId);
                    continue;
                }
                record = NewRecord();
                if (!record)
                    continue;
                record->image = image;
                record->refCount = 1;
                // A shared old page stays as it is for its other users. Its level 0 is copied
                // first, so the carried-over slots appear on the new page as well, provided size
                // and type agree.
                if (blit && old && shared && SHAPE_width(old->image) == SHAPE_width(image) &&
                    SHAPE_height(old->image) == SHAPE_height(image) && old->image[0] == image[0])
                    std::memcpy(SHAPE_pixels(image), SHAPE_pixels(old->image),
                                SHAPE_levelsize(image[0], SHAPE_width(image), SHAPE_height(image)));
            }
            record->inArena = true;
        }
        if (!record)
            continue;
        record->pageId = page.pageId;
        if (!record->entryCount || blit) {
            record->entryCount = 0;
            for (Item const& it : items)
                if (record->entryCount < kPageEntries)
                    record->entries[record->entryCount++] = {it.name, it.flags};
        }
        // This runs for a reused record too, so new pixels under unchanged names still reach the
        // page. Items go on from the highest name down, and where two overlap the lower name ends
        // on top.
        if (blit && record->inArena) {
            for (Item const& it : items) {
                if (!it.image)
                    continue;
                SHAPE* source = it.image;
                SHAPE* converted = nullptr;
                if (source[0] != record->image[0]) {
                    // Other pixel types go in converted to the page's, or not at all.
                    converted = SHAPE_convert(source, record->image[0]);
                    // BlitItem takes the position from the item's own header, so the converted
                    // copy needs the placement of its source.
                    if (converted)
                        SHAPE_setheader(converted, converted[0], SHAPE_width(converted), SHAPE_height(converted),
                                        SHAPE_placement(source) & ~SHAPE_DATABYOFFSET);
                    source = converted;
                }
                if (!source || !BlitItem(record->image, source))
                    PRINT_printf(PRINT_GRAPHICS, "texture pages: image %08x left out of page %08x\n", it.name,
                                 page.pageId);
                SHAPE_free(converted);
            }
            // Done once after all items, since every level derives from the finished level 0.
            BuildPageMips(record->image);
        }
        // An owner of 0 keeps the one the record already has.
        if (owner)
            record->owner = owner;
        MakeTexture(*record);
        if (set) {
            if (swap && oldSlot >= 0)
                set->pages[oldSlot] = record;
            else if (set->count < kSetPages && std::find(set->pages, set->pages + set->count, record) ==
                                                   set->pages + set->count)
                set->pages[set->count++] = record;
        }
        ++result;
    }
    for (SHAPE* copy : g_freeList)
        SHAPE_free(copy);
    g_freeList.clear();
    return result;
}

// The set is returned even when no page came of the files, with a count of 0. Null means only that
// all sets are taken.
PageSet* CreatePageSet(char const* name, std::uintptr_t owner, int fileCount, SHAPE* const* files)
{
    if (g_setCount >= kPageSets)
        return nullptr;
    PageSet* set = &g_sets[g_setCount++];
    *set = PageSet {};
    // At most four characters are kept, and a shorter name is padded with zeros.
    std::strncpy(set->name, name ? name : "", 4);
    if (BuildPages(owner, fileCount, files, false, set) == 0)
        PRINT_printf(PRINT_GRAPHICS, "ERROR: no texture pages created in '%s'\n", name ? name : "");
    return set;
}

// Takes the page away at once, whatever its refCount, so the caller must know that nobody else
// uses it. Null and pages already released are ignored, which keeps the live count right.
void ReleasePage(PageRecord* page)
{
    if (!page || !page->inUse)
        return;
    --g_livePages;
    // The texture goes before the image bytes move, because its record is found through the
    // image's reserved area.
    DropTexture(*page);
    if (page->inArena && InArena(page->image))
        RemoveFromArena(*page);
    page->inUse = false;
    page->image = nullptr;
    page->refCount = 0;
}

void ReleaseAllPages()
{
    // Nothing is compacted here: every record is cleared, so the arena can be rewound in one step.
    for (PageRecord& r : g_pool) {
        DropTexture(r);
        r = PageRecord {};
    }
    g_arena.position = g_arena.begin;
    g_arena.used = 0;
    g_livePages = 0;
    // The next CreatePageSet starts at the first slot again, so set pointers handed out earlier
    // must no longer be used.
    g_setCount = 0;
    // The hook sees no pages any more, but the cached decoded copies still exist while it runs.
    if (g_teardown)
        g_teardown();
    // Share pages may point straight at these copies, so they are freed only after the textures
    // and records are gone.
    for (DecodedCopy& c : g_cache)
        SHAPE_free(c.copy);
    g_cache.clear();
}

}  // namespace GWGL
