// Image files in memory: DDS (uncompressed and DXT surfaces, mip chains,
// cube maps), JPEG through libjpeg, Targa (24 and 32 bits, raw and
// run-length) and BMP, and the pixel work around them.
#include "platform/d3d9/d3dximage.h"

#include "platform/d3d9/device_impl.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

namespace d3dximage {

namespace {

std::uint32_t Get16(std::uint8_t const* p)
{
    return p[0] | p[1] << 8;
}
std::uint32_t Get32(std::uint8_t const* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

UINT FullChain(UINT w, UINT h)
{
    UINT n = 1;
    while (w > 1 || h > 1) {
        w = std::max(1u, w / 2);
        h = std::max(1u, h / 2);
        ++n;
    }
    return n;
}

// --- DDS ------------------------------------------------------------------

constexpr std::uint32_t kDdsMipCount = 0x20000;
constexpr std::uint32_t kPfAlphaPixels = 0x1, kPfAlpha = 0x2, kPfFourCC = 0x4, kPfRgb = 0x40,
                        kPfLuminance = 0x20000;
constexpr std::uint32_t kCaps2Cube = 0x200, kCaps2AllFaces = 0xFC00;
constexpr std::size_t kDdsHeader = 128;

struct DdsLayout {
    D3DFORMAT format = D3DFMT_UNKNOWN;  // as stored
    bool abgr = false;                  // 32-bit R, G, B, A bytes: swapped to A8R8G8B8 on reading
    UINT width = 0, height = 0, levels = 1, faces = 1;
};

bool ReadDdsLayout(std::uint8_t const* d, std::size_t size, DdsLayout& out)
{
    if (size < kDdsHeader || std::memcmp(d, "DDS ", 4) != 0 || Get32(d + 4) != 124 || Get32(d + 76) != 32)
        return false;
    std::uint32_t flags = Get32(d + 8);
    out.height = Get32(d + 12);
    out.width = Get32(d + 16);
    std::uint32_t mips = Get32(d + 28);
    std::uint32_t pf = Get32(d + 80), fourCC = Get32(d + 84), bits = Get32(d + 88);
    std::uint32_t rm = Get32(d + 92), gm = Get32(d + 96), bm = Get32(d + 100), am = Get32(d + 104);
    std::uint32_t caps2 = Get32(d + 112);
    if (out.width == 0 || out.height == 0 || out.width > 16384 || out.height > 16384 ||
        std::uint64_t(out.width) * out.height > kMaxPixels)
        return false;
    out.levels = (flags & kDdsMipCount) && mips ? mips : 1;
    if (out.levels > FullChain(out.width, out.height))
        return false;
    if (caps2 & kCaps2Cube) {
        // Partial cube maps are not taken.
        if ((caps2 & kCaps2AllFaces) != kCaps2AllFaces || out.width != out.height)
            return false;
        out.faces = 6;
    }
    bool alpha = (pf & kPfAlphaPixels) != 0;
    if (pf & kPfFourCC) {
        if (fourCC == D3DFMT_DXT1 || fourCC == D3DFMT_DXT3 || fourCC == D3DFMT_DXT5)
            out.format = static_cast<D3DFORMAT>(fourCC);
    } else if (pf & kPfRgb) {
        if (bits == 32 && rm == 0xff0000 && gm == 0xff00 && bm == 0xff)
            out.format = alpha && am == 0xff000000u ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
        else if (bits == 32 && rm == 0xff && gm == 0xff00 && bm == 0xff0000)
            out.format = alpha && am == 0xff000000u ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8, out.abgr = true;
        else if (bits == 24 && rm == 0xff0000 && gm == 0xff00 && bm == 0xff)
            out.format = D3DFMT_R8G8B8;
        else if (bits == 16 && rm == 0xf800 && gm == 0x7e0 && bm == 0x1f)
            out.format = D3DFMT_R5G6B5;
        else if (bits == 16 && rm == 0x7c00 && gm == 0x3e0 && bm == 0x1f)
            out.format = alpha && am == 0x8000 ? D3DFMT_A1R5G5B5 : D3DFMT_X1R5G5B5;
        else if (bits == 16 && rm == 0xf00 && gm == 0xf0 && bm == 0xf)
            out.format = alpha && am == 0xf000 ? D3DFMT_A4R4G4B4 : D3DFMT_X4R4G4B4;
    } else if ((pf & kPfAlpha) && bits == 8 && am == 0xff) {
        out.format = D3DFMT_A8;
    } else if ((pf & kPfLuminance) && bits == 8 && rm == 0xff) {
        out.format = D3DFMT_L8;
    }
    return out.format != D3DFMT_UNKNOWN;
}

bool DecodeDds(std::uint8_t const* d, std::size_t size, Image& out)
{
    DdsLayout l;
    if (!ReadDdsLayout(d, size, l))
        return false;
    out.format = l.format;
    out.width = l.width;
    out.height = l.height;
    out.levels = l.levels;
    out.faces = l.faces;
    out.fileFormat = D3DXIFF_DDS;
    out.surfaces.clear();
    std::size_t pos = kDdsHeader;
    for (UINT f = 0; f < l.faces; ++f) {
        UINT w = l.width, h = l.height;
        for (UINT i = 0; i < l.levels; ++i) {
            std::size_t n = d3d9impl::LevelBytesOf(l.format, w, h);
            if (n > size - pos)
                return false;
            std::vector<std::uint8_t> s(d + pos, d + pos + n);
            if (l.abgr)
                for (std::size_t p = 0; p + 3 < n; p += 4)
                    std::swap(s[p], s[p + 2]);
            out.surfaces.push_back(std::move(s));
            pos += n;
            w = std::max(1u, w / 2);
            h = std::max(1u, h / 2);
        }
    }
    return true;
}

// The description of a file of one picture, its one surface still empty.
void SinglePicture(Image& out, D3DFORMAT format, UINT width, UINT height, D3DXIMAGE_FILEFORMAT fileFormat)
{
    out.format = format;
    out.width = width;
    out.height = height;
    out.levels = 1;
    out.faces = 1;
    out.fileFormat = fileFormat;
    out.surfaces.assign(1, {});
}

// --- JPEG -------------------------------------------------------------------

struct JpegError {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// libjpeg's own handler ends the process; a damaged file must only fail.
[[noreturn]] void JpegFail(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}
void JpegQuiet(j_common_ptr, int) {}

bool IsJpeg(std::uint8_t const* d, std::size_t size)
{
    return size >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF;
}

// headerOnly: only the size is read.
bool DecodeJpeg(std::uint8_t const* d, std::size_t size, Image& out, bool headerOnly)
{
    if (!IsJpeg(d, size) || size > 0xFFFFFFFFu)
        return false;
    jpeg_decompress_struct info {};
    JpegError err {};
    info.err = jpeg_std_error(&err.base);
    err.base.error_exit = JpegFail;
    err.base.emit_message = JpegQuiet;
    // Everything that must be released after a jump lives outside the
    // frame that setjmp saves.
    std::vector<std::uint8_t>* pixels = nullptr;
    std::vector<std::uint8_t> row;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, const_cast<unsigned char*>(d), static_cast<unsigned long>(size));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || info.image_width == 0 || info.image_height == 0 ||
        std::uint64_t(info.image_width) * info.image_height > kMaxPixels ||
        (info.jpeg_color_space != JCS_GRAYSCALE && info.jpeg_color_space != JCS_YCbCr &&
         info.jpeg_color_space != JCS_RGB)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    SinglePicture(out, D3DFMT_X8R8G8B8, info.image_width, info.image_height, D3DXIFF_JPG);
    if (headerOnly) {
        jpeg_destroy_decompress(&info);
        return true;
    }
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    pixels = &out.surfaces[0];
    pixels->assign(std::size_t(out.width) * out.height * 4, 0);
    row.resize(std::size_t(out.width) * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW r = row.data();
        UINT y = info.output_scanline;
        if (jpeg_read_scanlines(&info, &r, 1) != 1)
            break;
        std::uint8_t* o = pixels->data() + std::size_t(y) * out.width * 4;
        for (UINT x = 0; x < out.width; ++x) {
            o[4 * x] = row[3 * x + 2];
            o[4 * x + 1] = row[3 * x + 1];
            o[4 * x + 2] = row[3 * x];
            o[4 * x + 3] = 0xff;
        }
    }
    // A file that ends early decodes with grey padding and a warning: it is
    // damaged all the same.
    bool complete = info.output_scanline == info.output_height && err.base.num_warnings == 0;
    if (complete)
        jpeg_finish_decompress(&info);
    complete = complete && err.base.num_warnings == 0;
    jpeg_destroy_decompress(&info);
    return complete;
}

// --- Targa ------------------------------------------------------------------

struct TgaHeader {
    UINT width, height, bits;
    bool rle, topDown, rightToLeft;
    std::size_t dataStart;
};

bool ReadTgaHeader(std::uint8_t const* d, std::size_t size, TgaHeader& h)
{
    if (size < 18)
        return false;
    std::uint32_t idLength = d[0], mapType = d[1], type = d[2];
    std::uint32_t mapLength = Get16(d + 5), mapBits = d[7];
    h.width = Get16(d + 12);
    h.height = Get16(d + 14);
    h.bits = d[16];
    std::uint32_t descriptor = d[17];
    if (mapType > 1 || (type != 2 && type != 10) || (h.bits != 24 && h.bits != 32) || h.width == 0 ||
        h.height == 0 || (mapType == 1 && mapBits != 15 && mapBits != 16 && mapBits != 24 && mapBits != 32) ||
        (descriptor & 0xC0))
        return false;
    h.rle = type == 10;
    h.topDown = (descriptor & 0x20) != 0;
    h.rightToLeft = (descriptor & 0x10) != 0;
    std::size_t mapBytes = mapType == 1 ? std::size_t(mapLength) * ((mapBits + 7) / 8) : 0;
    h.dataStart = 18 + idLength + mapBytes;
    return h.dataStart <= size;
}

bool DecodeTga(std::uint8_t const* d, std::size_t size, Image& out, bool headerOnly)
{
    TgaHeader h;
    if (!ReadTgaHeader(d, size, h))
        return false;
    SinglePicture(out, h.bits == 32 ? D3DFMT_A8R8G8B8 : D3DFMT_R8G8B8, h.width, h.height, D3DXIFF_TGA);
    UINT bpp = h.bits / 8;
    std::size_t pixelCount = std::size_t(h.width) * h.height;
    if (pixelCount > kMaxPixels || (!h.rle && pixelCount * bpp > size - h.dataStart))
        return false;
    // A run-length packet of 1 + bpp bytes makes at most 128 pixels: a file
    // too short for its size is refused before anything is allocated.
    if (h.rle && pixelCount > (size - h.dataStart) / (1 + bpp) * 128)
        return false;
    if (headerOnly)
        return true;
    std::vector<std::uint8_t> stored(pixelCount * bpp);
    if (!h.rle) {
        std::memcpy(stored.data(), d + h.dataStart, stored.size());
    } else {
        std::size_t pos = h.dataStart, n = 0;
        while (n < pixelCount) {
            if (pos >= size)
                return false;
            std::uint32_t c = d[pos++];
            std::size_t count = (c & 0x7F) + 1;
            // A packet that reaches past the picture damages it.
            if (count > pixelCount - n)
                return false;
            if (c & 0x80) {
                if (bpp > size - pos)
                    return false;
                for (std::size_t k = 0; k < count; ++k)
                    std::memcpy(&stored[(n + k) * bpp], d + pos, bpp);
                pos += bpp;
            } else {
                if (count * bpp > size - pos)
                    return false;
                std::memcpy(&stored[n * bpp], d + pos, count * bpp);
                pos += count * bpp;
            }
            n += count;
        }
    }
    std::vector<std::uint8_t>& s = out.surfaces[0];
    s.resize(stored.size());
    std::size_t rowBytes = std::size_t(h.width) * bpp;
    for (UINT y = 0; y < h.height; ++y) {
        UINT from = h.topDown ? y : h.height - 1 - y;
        std::uint8_t const* src = stored.data() + from * rowBytes;
        std::uint8_t* dst = s.data() + std::size_t(y) * rowBytes;
        if (!h.rightToLeft) {
            std::memcpy(dst, src, rowBytes);
        } else {
            for (UINT x = 0; x < h.width; ++x)
                std::memcpy(dst + std::size_t(x) * bpp, src + std::size_t(h.width - 1 - x) * bpp, bpp);
        }
    }
    return true;
}

// --- BMP --------------------------------------------------------------------

bool DecodeBmp(std::uint8_t const* d, std::size_t size, Image& out, bool headerOnly)
{
    if (size < 54 || d[0] != 'B' || d[1] != 'M')
        return false;
    std::uint32_t offset = Get32(d + 10);
    std::uint32_t header = Get32(d + 14);
    std::int32_t w = static_cast<std::int32_t>(Get32(d + 18));
    std::int32_t h = static_cast<std::int32_t>(Get32(d + 22));
    std::uint32_t bits = Get16(d + 28);
    std::uint32_t compression = Get32(d + 30);
    if (header < 40 || w <= 0 || h == 0 || h == INT32_MIN || (bits != 24 && bits != 32) || compression != 0)
        return false;
    bool topDown = h < 0;
    std::uint64_t absH = static_cast<std::uint64_t>(topDown ? -static_cast<std::int64_t>(h) : h);
    std::uint64_t rowBytes = (static_cast<std::uint64_t>(w) * (bits / 8) + 3) / 4 * 4;
    if (static_cast<std::uint64_t>(w) * absH > kMaxPixels || offset > size || rowBytes * absH > size - offset)
        return false;
    SinglePicture(out, bits == 32 ? D3DFMT_A8R8G8B8 : D3DFMT_R8G8B8, static_cast<UINT>(w), static_cast<UINT>(absH),
                  D3DXIFF_BMP);
    if (headerOnly)
        return true;
    // Read as A8R8G8B8 whatever the depth: a 24-bit file is opaque.
    out.format = D3DFMT_A8R8G8B8;
    std::vector<std::uint8_t>& s = out.surfaces[0];
    s.resize(std::size_t(out.width) * out.height * 4);
    for (UINT y = 0; y < out.height; ++y) {
        UINT srcRow = topDown ? y : out.height - 1 - y;
        std::uint8_t const* p = d + offset + srcRow * rowBytes;
        for (UINT x = 0; x < out.width; ++x) {
            std::uint8_t const* q = p + std::size_t(x) * (bits / 8);
            std::uint8_t* o = s.data() + (std::size_t(y) * out.width + x) * 4;
            o[0] = q[0], o[1] = q[1], o[2] = q[2], o[3] = bits == 32 ? q[3] : 0xff;
        }
    }
    return true;
}

bool DecodeAny(std::uint8_t const* d, std::size_t size, Image& out, bool headerOnly)
{
    if (!d)
        return false;
    if (size >= 4 && std::memcmp(d, "DDS ", 4) == 0) {
        if (headerOnly) {
            DdsLayout l;
            if (!ReadDdsLayout(d, size, l))
                return false;
            out.format = l.format, out.width = l.width, out.height = l.height, out.levels = l.levels;
            out.faces = l.faces, out.fileFormat = D3DXIFF_DDS;
            return true;
        }
        return DecodeDds(d, size, out);
    }
    if (size >= 2 && d[0] == 'B' && d[1] == 'M')
        return DecodeBmp(d, size, out, headerOnly);
    if (IsJpeg(d, size))
        return DecodeJpeg(d, size, out, headerOnly);
    return DecodeTga(d, size, out, headerOnly);
}

}  // namespace

bool ReadInfo(std::uint8_t const* data, std::size_t size, D3DXIMAGE_INFO& info)
{
    Image im;
    if (!DecodeAny(data, size, im, true))
        return false;
    info.Width = im.width;
    info.Height = im.height;
    info.Depth = 1;
    info.MipLevels = im.levels;
    info.Format = im.format;
    info.ResourceType = im.faces == 6 ? D3DRTYPE_CUBETEXTURE : D3DRTYPE_TEXTURE;
    info.ImageFileFormat = im.fileFormat;
    return true;
}

bool Decode(std::uint8_t const* data, std::size_t size, Image& out)
{
    return DecodeAny(data, size, out, false);
}

bool ToArgb(D3DFORMAT format, std::uint8_t const* bits, UINT pitch, UINT width, UINT height,
            PALETTEENTRY const* palette, std::vector<std::uint32_t>& out)
{
    UINT packed = d3d9impl::RowPitchOf(format, width);
    if (!packed)
        return false;
    if (pitch == packed)
        return d3d9impl::LevelToArgb(format, bits, width, height, palette, out);
    UINT rows = d3d9impl::RowsOf(format, height);
    std::vector<std::uint8_t> tight(std::size_t(packed) * rows);
    for (UINT y = 0; y < rows; ++y)
        std::memcpy(tight.data() + std::size_t(y) * packed, bits + std::size_t(y) * pitch, packed);
    return d3d9impl::LevelToArgb(format, tight.data(), width, height, palette, out);
}

bool FromArgb(D3DFORMAT format, std::uint32_t const* argb, UINT width, UINT height, std::uint8_t* bits, UINT pitch)
{
    UINT bpp = D3DFormatBytes(format);
    if (!bpp || format == D3DFMT_P8 || format == D3DFMT_V8U8)
        return false;
    for (UINT y = 0; y < height; ++y) {
        std::uint8_t* row = bits + std::size_t(y) * pitch;
        for (UINT x = 0; x < width; ++x) {
            std::uint32_t v = argb[std::size_t(y) * width + x];
            UINT a = v >> 24, r = v >> 16 & 255, g = v >> 8 & 255, b = v & 255;
            std::uint8_t* p = row + std::size_t(x) * bpp;
            std::uint16_t h = 0;
            switch (format) {
            case D3DFMT_A8R8G8B8: std::memcpy(p, &v, 4); break;
            case D3DFMT_X8R8G8B8: v |= 0xff000000u; std::memcpy(p, &v, 4); break;
            case D3DFMT_R8G8B8: p[0] = std::uint8_t(b), p[1] = std::uint8_t(g), p[2] = std::uint8_t(r); break;
            case D3DFMT_R5G6B5: h = std::uint16_t((r >> 3) << 11 | (g >> 2) << 5 | b >> 3); break;
            case D3DFMT_A1R5G5B5:
            case D3DFMT_X1R5G5B5:
                h = std::uint16_t((a >= 128 || format == D3DFMT_X1R5G5B5 ? 0x8000 : 0) | (r >> 3) << 10 |
                                  (g >> 3) << 5 | b >> 3);
                break;
            case D3DFMT_A4R4G4B4:
            case D3DFMT_X4R4G4B4:
                h = std::uint16_t((format == D3DFMT_X4R4G4B4 ? 15 : a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 |
                                  b >> 4);
                break;
            case D3DFMT_A8: p[0] = std::uint8_t(a); break;
            case D3DFMT_L8: p[0] = std::uint8_t((r * 77 + g * 150 + b * 29 + 128) >> 8); break;
            case D3DFMT_A8L8:
                p[0] = std::uint8_t((r * 77 + g * 150 + b * 29 + 128) >> 8);
                p[1] = std::uint8_t(a);
                break;
            default: return false;
            }
            if (bpp == 2 && format != D3DFMT_A8L8)
                std::memcpy(p, &h, 2);
        }
    }
    return true;
}

std::vector<std::uint32_t> Resample(std::vector<std::uint32_t> const& src, UINT sw, UINT sh, UINT dw, UINT dh,
                                    bool bilinear)
{
    std::vector<std::uint32_t> out(std::size_t(dw) * dh);
    if (sw == dw && sh == dh) {
        out = src;
        return out;
    }
    for (UINT y = 0; y < dh; ++y)
        for (UINT x = 0; x < dw; ++x) {
            UINT sum[4] = {};
            if (bilinear) {
                float fx = (x + 0.5f) * sw / dw - 0.5f, fy = (y + 0.5f) * sh / dh - 0.5f;
                int x0 = std::clamp(int(fx < 0 ? -1 : fx), 0, int(sw) - 1);
                int y0 = std::clamp(int(fy < 0 ? -1 : fy), 0, int(sh) - 1);
                int x1 = std::min(x0 + 1, int(sw) - 1), y1 = std::min(y0 + 1, int(sh) - 1);
                float tx = std::clamp(fx - float(x0), 0.0f, 1.0f), ty = std::clamp(fy - float(y0), 0.0f, 1.0f);
                std::uint32_t p[4] = {src[std::size_t(y0) * sw + x0], src[std::size_t(y0) * sw + x1],
                                      src[std::size_t(y1) * sw + x0], src[std::size_t(y1) * sw + x1]};
                std::uint32_t v = 0;
                for (int c = 0; c < 4; ++c) {
                    float a = float(p[0] >> (8 * c) & 255), b = float(p[1] >> (8 * c) & 255);
                    float cc = float(p[2] >> (8 * c) & 255), d = float(p[3] >> (8 * c) & 255);
                    float top = a + (b - a) * tx, bottom = cc + (d - cc) * tx;
                    v |= std::uint32_t(top + (bottom - top) * ty + 0.5f) << (8 * c);
                }
                out[std::size_t(y) * dw + x] = v;
                continue;
            }
            UINT x0 = UINT(std::uint64_t(x) * sw / dw), x1 = std::max(x0 + 1, UINT(std::uint64_t(x + 1) * sw / dw));
            UINT y0 = UINT(std::uint64_t(y) * sh / dh), y1 = std::max(y0 + 1, UINT(std::uint64_t(y + 1) * sh / dh));
            UINT n = 0;
            for (UINT sy = y0; sy < y1 && sy < sh; ++sy)
                for (UINT sx = x0; sx < x1 && sx < sw; ++sx, ++n) {
                    std::uint32_t p = src[std::size_t(sy) * sw + sx];
                    for (int c = 0; c < 4; ++c)
                        sum[c] += p >> (8 * c) & 255;
                }
            std::uint32_t v = 0;
            for (int c = 0; c < 4; ++c)
                v |= ((sum[c] + n / 2) / std::max(n, 1u)) << (8 * c);
            out[std::size_t(y) * dw + x] = v;
        }
    return out;
}

}  // namespace d3dximage
