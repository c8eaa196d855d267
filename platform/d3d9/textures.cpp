// Textures and cube textures: the formats the device takes, their storage
// in memory, locking, automatic mipmaps, P8 expansion through the current
// palette and the upload to OpenGL.
#include "platform/d3d9/device_impl.h"

#include <algorithm>
#include <cstring>

namespace d3d9impl {

namespace {

void Unite(RECT& into, bool& has, RECT const& r)
{
    if (!has) {
        into = r;
        has = true;
        return;
    }
    into.left = std::min(into.left, r.left);
    into.top = std::min(into.top, r.top);
    into.right = std::max(into.right, r.right);
    into.bottom = std::max(into.bottom, r.bottom);
}

UINT BlockBytes(D3DFORMAT f)
{
    return f == D3DFMT_DXT1 ? 8 : 16;
}

std::uint32_t Widen5(std::uint32_t v)
{
    return v << 3 | v >> 2;
}
std::uint32_t Widen6(std::uint32_t v)
{
    return v << 2 | v >> 4;
}
std::uint32_t Widen4(std::uint32_t v)
{
    return v << 4 | v;
}

// The colour half of a DXT block as 16 texels; fourColours: DXT3 and DXT5
// always interpolate two colours, DXT1 only when colour 0 is the larger.
void DecodeColours(std::uint8_t const* b, bool fourColours, std::uint32_t* out)
{
    std::uint32_t c0 = b[0] | b[1] << 8, c1 = b[2] | b[3] << 8;
    std::uint32_t r[4], g[4], bl[4], a[4] = {255, 255, 255, 255};
    r[0] = Widen5(c0 >> 11), g[0] = Widen6(c0 >> 5 & 63), bl[0] = Widen5(c0 & 31);
    r[1] = Widen5(c1 >> 11), g[1] = Widen6(c1 >> 5 & 63), bl[1] = Widen5(c1 & 31);
    if (fourColours || c0 > c1) {
        r[2] = (2 * r[0] + r[1]) / 3, g[2] = (2 * g[0] + g[1]) / 3, bl[2] = (2 * bl[0] + bl[1]) / 3;
        r[3] = (r[0] + 2 * r[1]) / 3, g[3] = (g[0] + 2 * g[1]) / 3, bl[3] = (bl[0] + 2 * bl[1]) / 3;
    } else {
        r[2] = (r[0] + r[1] + 1) / 2, g[2] = (g[0] + g[1] + 1) / 2, bl[2] = (bl[0] + bl[1] + 1) / 2;
        r[3] = g[3] = bl[3] = a[3] = 0;
    }
    for (int p = 0; p < 16; ++p) {
        int i = (b[4 + p / 4] >> (2 * (p % 4))) & 3;
        out[p] = a[i] << 24 | r[i] << 16 | g[i] << 8 | bl[i];
    }
}

void SetSwizzle(GlFormat& f, GLint r, GLint g, GLint b, GLint a)
{
    f.swizzle[0] = r, f.swizzle[1] = g, f.swizzle[2] = b, f.swizzle[3] = a;
}

}  // namespace

void DecodeDxtBlock(D3DFORMAT f, std::uint8_t const* block, std::uint32_t* texels)
{
    if (f == D3DFMT_DXT1) {
        DecodeColours(block, false, texels);
        return;
    }
    DecodeColours(block + 8, true, texels);
    if (f == D3DFMT_DXT3) {
        for (int p = 0; p < 16; ++p) {
            std::uint32_t v = (block[p / 2] >> (4 * (p & 1))) & 15;
            texels[p] = (texels[p] & 0xffffffu) | Widen4(v) << 24;
        }
        return;
    }
    std::uint32_t a0 = block[0], a1 = block[1], v[8] = {a0, a1};
    if (a0 > a1) {
        for (std::uint32_t i = 1; i <= 6; ++i)
            v[1 + i] = ((7 - i) * a0 + i * a1) / 7;
    } else {
        for (std::uint32_t i = 1; i <= 4; ++i)
            v[1 + i] = ((5 - i) * a0 + i * a1) / 5;
        v[6] = 0, v[7] = 255;
    }
    std::uint64_t bits = 0;
    for (int i = 0; i < 6; ++i)
        bits |= std::uint64_t(block[2 + i]) << (8 * i);
    for (int p = 0; p < 16; ++p)
        texels[p] = (texels[p] & 0xffffffu) | v[(bits >> (3 * p)) & 7] << 24;
}

bool GlFormatOf(D3DFORMAT f, GlFormat& out)
{
    out = {};
    switch (f) {
    case D3DFMT_A8R8G8B8: out = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, false}; return true;
    case D3DFMT_X8R8G8B8: out = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, true}; return true;
    case D3DFMT_R8G8B8: out = {GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE, true}; return true;
    case D3DFMT_R5G6B5: out = {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, true}; return true;
    case D3DFMT_A1R5G5B5: out = {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, false}; return true;
    case D3DFMT_X1R5G5B5: out = {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, true}; return true;
    case D3DFMT_A4R4G4B4: out = {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, false}; return true;
    case D3DFMT_X4R4G4B4: out = {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, true}; return true;
    case D3DFMT_A8:
        out = {GL_R8, GL_RED, GL_UNSIGNED_BYTE, false};
        SetSwizzle(out, GL_ZERO, GL_ZERO, GL_ZERO, GL_RED);
        return true;
    case D3DFMT_L8:
        out = {GL_R8, GL_RED, GL_UNSIGNED_BYTE, true};
        SetSwizzle(out, GL_RED, GL_RED, GL_RED, GL_ONE);
        return true;
    case D3DFMT_A8L8:
        out = {GL_RG8, GL_RG, GL_UNSIGNED_BYTE, false};
        SetSwizzle(out, GL_RED, GL_RED, GL_RED, GL_GREEN);
        return true;
    // U in the low byte: the first byte is red, the second green.
    case D3DFMT_V8U8: out = {GL_RG8_SNORM, GL_RG, GL_BYTE, true}; return true;
    // Indices go to the GPU expanded through the current palette.
    case D3DFMT_P8: out = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, false}; return true;
    case D3DFMT_DXT1:
        out = {GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, false, true};
        return glx.s3tc;
    case D3DFMT_DXT3:
        out = {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, false, true};
        return glx.s3tc;
    case D3DFMT_DXT5:
        out = {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, false, true};
        return glx.s3tc;
    default: return false;
    }
}

bool IsBlockFormat(D3DFORMAT f)
{
    return f == D3DFMT_DXT1 || f == D3DFMT_DXT2 || f == D3DFMT_DXT3 || f == D3DFMT_DXT4 || f == D3DFMT_DXT5;
}

UINT RowPitchOf(D3DFORMAT f, UINT width)
{
    if (IsBlockFormat(f))
        return (width + 3) / 4 * BlockBytes(f);
    return width * D3DFormatBytes(f);
}

UINT RowsOf(D3DFORMAT f, UINT height)
{
    return IsBlockFormat(f) ? (height + 3) / 4 : height;
}

std::size_t LevelBytesOf(D3DFORMAT f, UINT width, UINT height)
{
    return static_cast<std::size_t>(RowPitchOf(f, width)) * RowsOf(f, height);
}

bool LevelToArgb(D3DFORMAT f, std::uint8_t const* bits, UINT width, UINT height, PALETTEENTRY const* palette,
                 std::vector<std::uint32_t>& out)
{
    out.assign(static_cast<std::size_t>(width) * height, 0);
    if (IsBlockFormat(f)) {
        if (f != D3DFMT_DXT1 && f != D3DFMT_DXT3 && f != D3DFMT_DXT5)
            return false;
        UINT bw = (width + 3) / 4, bh = (height + 3) / 4;
        for (UINT by = 0; by < bh; ++by)
            for (UINT bx = 0; bx < bw; ++bx) {
                std::uint32_t t[16];
                DecodeDxtBlock(f, bits + (static_cast<std::size_t>(by) * bw + bx) * BlockBytes(f), t);
                for (UINT y = 0; y < 4; ++y)
                    for (UINT x = 0; x < 4; ++x)
                        if (4 * bx + x < width && 4 * by + y < height)
                            out[(4 * by + y) * static_cast<std::size_t>(width) + 4 * bx + x] = t[4 * y + x];
            }
        return true;
    }
    UINT bpp = D3DFormatBytes(f);
    if (!bpp)
        return false;
    for (std::size_t i = 0; i < out.size(); ++i) {
        std::uint8_t const* p = bits + i * bpp;
        std::uint32_t v = 0;
        std::uint16_t h = 0;
        if (bpp == 2)
            std::memcpy(&h, p, 2);
        switch (f) {
        case D3DFMT_A8R8G8B8: std::memcpy(&v, p, 4); break;
        case D3DFMT_X8R8G8B8: std::memcpy(&v, p, 4); v |= 0xff000000u; break;
        case D3DFMT_R8G8B8: v = 0xff000000u | p[2] << 16 | p[1] << 8 | p[0]; break;
        case D3DFMT_R5G6B5:
            v = 0xff000000u | Widen5(h >> 11) << 16 | Widen6(h >> 5 & 63) << 8 | Widen5(h & 31);
            break;
        case D3DFMT_A1R5G5B5:
        case D3DFMT_X1R5G5B5:
            v = (f == D3DFMT_X1R5G5B5 || (h & 0x8000) ? 0xff000000u : 0) | Widen5(h >> 10 & 31) << 16 |
                Widen5(h >> 5 & 31) << 8 | Widen5(h & 31);
            break;
        case D3DFMT_A4R4G4B4:
        case D3DFMT_X4R4G4B4:
            v = (f == D3DFMT_X4R4G4B4 ? 0xffu : Widen4(h >> 12)) << 24 | Widen4(h >> 8 & 15) << 16 |
                Widen4(h >> 4 & 15) << 8 | Widen4(h & 15);
            break;
        case D3DFMT_A8: v = std::uint32_t(p[0]) << 24; break;
        case D3DFMT_L8: v = 0xff000000u | p[0] * 0x10101u; break;
        case D3DFMT_A8L8: v = std::uint32_t(p[1]) << 24 | p[0] * 0x10101u; break;
        case D3DFMT_P8:
            if (palette) {
                PALETTEENTRY const& e = palette[p[0]];
                v = std::uint32_t(e.peFlags) << 24 | e.peRed << 16 | e.peGreen << 8 | e.peBlue;
            }
            break;
        default: return false;
        }
        out[i] = v;
    }
    return true;
}

// ---------------------------------------------------------------- TextureStore

TextureStore::TextureStore(Device* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                           D3DPOOL pool, UINT faces)
    : m_device(device), m_usage(usage), m_format(format), m_pool(pool), m_faces(faces)
{
    UINT full = 1;
    for (UINT w = width, h = height; w > 1 || h > 1; w = std::max(1u, w / 2), h = std::max(1u, h / 2))
        ++full;
    m_glLevels = levels ? std::min(levels, full) : full;
    // An automatically mipmapped texture shows only level 0.
    m_levelCount = (usage & D3DUSAGE_AUTOGENMIPMAP) ? 1 : m_glLevels;
    for (UINT face = 0; face < faces; ++face) {
        UINT w = width, h = height;
        for (UINT i = 0; i < m_levelCount; ++i) {
            Level l;
            l.width = w;
            l.height = h;
            // A render target's pixels live on the GPU only.
            if (!(usage & D3DUSAGE_RENDERTARGET))
                l.bits.assign(LevelBytesOf(format, w, h), 0);
            l.dirty = {0, 0, static_cast<LONG>(w), static_cast<LONG>(h)};
            l.isDirty = true;
            m_levels.push_back(std::move(l));
            w = std::max(1u, w / 2);
            h = std::max(1u, h / 2);
        }
    }
}

HRESULT TextureStore::LevelDesc(UINT level, D3DSURFACE_DESC* desc) const
{
    if (!desc || level >= m_levelCount)
        return D3DERR_INVALIDCALL;
    std::memset(desc, 0, sizeof *desc);
    desc->Format = m_format;
    desc->Type = D3DRTYPE_SURFACE;
    desc->Usage = m_usage;
    desc->Pool = m_pool;
    desc->Width = m_levels[level].width;
    desc->Height = m_levels[level].height;
    return D3D_OK;
}

HRESULT TextureStore::Lock(UINT face, UINT level, D3DLOCKED_RECT* locked, RECT const* rect, DWORD flags)
{
    if (!locked || level >= m_levelCount || face >= m_faces)
        return D3DERR_INVALIDCALL;
    Level& l = At(face, level);
    // Video memory of the default pool is not reachable, except dynamic.
    if (l.locked || l.bits.empty() || (m_pool == D3DPOOL_DEFAULT && !(m_usage & D3DUSAGE_DYNAMIC)))
        return D3DERR_INVALIDCALL;
    RECT r {0, 0, static_cast<LONG>(l.width), static_cast<LONG>(l.height)};
    if (rect) {
        r = *rect;
        if (r.left < 0 || r.top < 0 || r.right > static_cast<LONG>(l.width) ||
            r.bottom > static_cast<LONG>(l.height) || r.left >= r.right || r.top >= r.bottom)
            return D3DERR_INVALIDCALL;
        // Block formats lock whole blocks.
        if (IsBlockFormat(m_format) && ((r.left | r.top) & 3))
            return D3DERR_INVALIDCALL;
    }
    UINT pitch = RowPitchOf(m_format, l.width);
    std::size_t offset = IsBlockFormat(m_format)
                             ? static_cast<std::size_t>(r.top / 4) * pitch + static_cast<std::size_t>(r.left / 4) *
                                                                                 BlockBytes(m_format)
                             : static_cast<std::size_t>(r.top) * pitch +
                                   static_cast<std::size_t>(r.left) * D3DFormatBytes(m_format);
    locked->Pitch = static_cast<INT>(pitch);
    locked->pBits = l.bits.data() + offset;
    l.locked = true;
    if (flags & D3DLOCK_DISCARD) {
        // The whole level is handed over afresh.
        r = {0, 0, static_cast<LONG>(l.width), static_cast<LONG>(l.height)};
    }
    if (!(flags & (D3DLOCK_NO_DIRTY_UPDATE | D3DLOCK_READONLY))) {
        Unite(l.dirty, l.isDirty, r);
        if (level == 0 && (m_usage & D3DUSAGE_AUTOGENMIPMAP))
            m_mipsWanted = true;
    }
    return D3D_OK;
}

HRESULT TextureStore::Unlock(UINT face, UINT level)
{
    if (level >= m_levelCount || face >= m_faces || !At(face, level).locked)
        return D3DERR_INVALIDCALL;
    At(face, level).locked = false;
    return D3D_OK;
}

HRESULT TextureStore::AddDirty(UINT face, RECT const* rect)
{
    if (face >= m_faces)
        return D3DERR_INVALIDCALL;
    Level& l0 = At(face, 0);
    RECT r {0, 0, static_cast<LONG>(l0.width), static_cast<LONG>(l0.height)};
    if (rect) {
        r = *rect;
        if (!ClipRect(r, static_cast<LONG>(l0.width), static_cast<LONG>(l0.height)))
            return D3D_OK;
    }
    Unite(l0.dirty, l0.isDirty, r);
    for (UINT i = 1; i < m_levelCount; ++i) {
        Level& l = At(face, i);
        RECT whole {0, 0, static_cast<LONG>(l.width), static_cast<LONG>(l.height)};
        Unite(l.dirty, l.isDirty, whole);
    }
    if (m_usage & D3DUSAGE_AUTOGENMIPMAP)
        m_mipsWanted = true;
    return D3D_OK;
}

bool TextureStore::LevelBits(UINT face, UINT level, std::uint8_t const*& bits, UINT& width, UINT& height) const
{
    if (level >= m_levelCount || face >= m_faces)
        return false;
    Level const& l = m_levels[face * m_levelCount + level];
    bits = l.bits.data();
    width = l.width;
    height = l.height;
    return !l.bits.empty();
}

void TextureStore::MarkAllDirty()
{
    for (Level& l : m_levels) {
        l.dirty = {0, 0, static_cast<LONG>(l.width), static_cast<LONG>(l.height)};
        l.isDirty = true;
    }
    if (m_usage & D3DUSAGE_AUTOGENMIPMAP)
        m_mipsWanted = true;
}

void TextureStore::DropGl()
{
    // Another context may be current (a window's own renderer): the name
    // is this context's, and deleting it there would leave ours alive and
    // bound.
    if (m_gl && GlReady()) {
        MakeCurrent();
        gl.glDeleteTextures(1, &m_gl);
    }
    m_gl = 0;
    MarkAllDirty();
}

GLuint TextureStore::Prepare()
{
    GlFormat f;
    if (!Drawable() || !GlFormatOf(m_format, f))
        return 0;
    GLenum target = Target();
    if (m_format == D3DFMT_P8) {
        // A palette change expands the indices again.
        std::uint64_t serial = 0;
        if (m_device)
            m_device->CurrentPalette(serial);
        if (serial != m_paletteSerial) {
            m_paletteSerial = serial;
            MarkAllDirty();
        }
    }
    if (!m_gl) {
        gl.glGenTextures(1, &m_gl);
        BindForWriting(target, m_gl);
        gl.glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, 0);
        gl.glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(m_glLevels - 1));
        if (f.opaque)
            gl.glTexParameteri(target, GL_TEXTURE_SWIZZLE_A, GL_ONE);
        if (f.swizzle[3]) {
            gl.glTexParameteri(target, GL_TEXTURE_SWIZZLE_R, f.swizzle[0]);
            gl.glTexParameteri(target, GL_TEXTURE_SWIZZLE_G, f.swizzle[1]);
            gl.glTexParameteri(target, GL_TEXTURE_SWIZZLE_B, f.swizzle[2]);
            gl.glTexParameteri(target, GL_TEXTURE_SWIZZLE_A, f.swizzle[3]);
        }
        for (UINT face = 0; face < m_faces; ++face) {
            GLenum faceTarget = m_faces == 6 ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : GL_TEXTURE_2D;
            UINT w = m_levels[face * m_levelCount].width, h = m_levels[face * m_levelCount].height;
            for (UINT i = 0; i < m_glLevels; ++i) {
                if (f.compressed) {
                    std::vector<std::uint8_t> zero(LevelBytesOf(m_format, w, h), 0);
                    gl.glCompressedTexImage2D(faceTarget, static_cast<GLint>(i), static_cast<GLenum>(f.internal),
                                              static_cast<GLsizei>(w), static_cast<GLsizei>(h), 0,
                                              static_cast<GLsizei>(zero.size()), zero.data());
                } else {
                    gl.glTexImage2D(faceTarget, static_cast<GLint>(i), f.internal, static_cast<GLsizei>(w),
                                    static_cast<GLsizei>(h), 0, f.format, f.type, nullptr);
                }
                w = std::max(1u, w / 2);
                h = std::max(1u, h / 2);
            }
        }
        MarkAllDirty();
    } else {
        BindForWriting(target, m_gl);
    }
    bool uploaded0 = false;
    std::uint64_t serial = 0;
    PALETTEENTRY const* palette = m_format == D3DFMT_P8 && m_device ? m_device->CurrentPalette(serial) : nullptr;
    for (UINT face = 0; face < m_faces; ++face) {
        GLenum faceTarget = m_faces == 6 ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : GL_TEXTURE_2D;
        for (UINT i = 0; i < m_levelCount; ++i) {
            Level& l = At(face, i);
            if (!l.isDirty)
                continue;
            RECT r = l.dirty;
            l.isDirty = false;
            if (l.bits.empty() || !ClipRect(r, static_cast<LONG>(l.width), static_cast<LONG>(l.height)))
                continue;
            if (i == 0)
                uploaded0 = true;
            gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            if (f.compressed) {
                // Whole rows of blocks from the dirty rectangle's top row.
                UINT firstRow = static_cast<UINT>(r.top) / 4;
                UINT lastRow = (static_cast<UINT>(r.bottom) + 3) / 4;
                UINT pitch = RowPitchOf(m_format, l.width);
                LONG top = static_cast<LONG>(firstRow * 4);
                LONG bottom = std::min<LONG>(static_cast<LONG>(lastRow * 4), static_cast<LONG>(l.height));
                gl.glCompressedTexSubImage2D(faceTarget, static_cast<GLint>(i), 0, top,
                                             static_cast<GLsizei>(l.width), bottom - top,
                                             static_cast<GLenum>(f.internal),
                                             static_cast<GLsizei>((lastRow - firstRow) * pitch),
                                             l.bits.data() + static_cast<std::size_t>(firstRow) * pitch);
            } else if (m_format == D3DFMT_P8) {
                std::vector<std::uint32_t> argb;
                LevelToArgb(m_format, l.bits.data(), l.width, l.height, palette, argb);
                gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(l.width));
                gl.glTexSubImage2D(faceTarget, static_cast<GLint>(i), r.left, r.top, r.right - r.left,
                                   r.bottom - r.top, f.format, f.type,
                                   argb.data() + static_cast<std::size_t>(r.top) * l.width + r.left);
                gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
            } else {
                UINT bpp = D3DFormatBytes(m_format);
                gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(l.width));
                std::uint8_t const* p = l.bits.data() + (static_cast<std::size_t>(r.top) * l.width + r.left) * bpp;
                gl.glTexSubImage2D(faceTarget, static_cast<GLint>(i), r.left, r.top, r.right - r.left,
                                   r.bottom - r.top, f.format, f.type, p);
                gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
            }
            CountUpload();
        }
    }
    if ((m_usage & D3DUSAGE_AUTOGENMIPMAP) && (m_mipsWanted || uploaded0) && m_glLevels > 1) {
        gl.glGenerateMipmap(target);
        m_mipsWanted = false;
    }
    return m_gl;
}

// ---------------------------------------------------------------- Texture

Texture::Texture(Device* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : m_store(device, width, height, levels, usage, format, pool, 1)
{
}

Texture::~Texture()
{
    if (m_store.m_device)
        m_store.m_device->Forget(this);
    DropGl();
}

ULONG Texture::AddRef()
{
    return ++m_ref;
}

ULONG Texture::Release()
{
    ULONG n = --m_ref;
    if (n == 0)
        delete this;
    return n;
}

HRESULT Texture::GetDevice(IDirect3DDevice9** device)
{
    if (!device || !m_store.m_device)
        return D3DERR_INVALIDCALL;
    *device = m_store.m_device;
    m_store.m_device->AddRef();
    return D3D_OK;
}

HRESULT Texture::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface)
{
    D3DSURFACE_DESC d;
    if (!surface || m_store.LevelDesc(level, &d) != D3D_OK)
        return D3DERR_INVALIDCALL;
    *surface = new Surface(Surface::Kind::TextureLevel, nullptr, this, level, d.Width, d.Height, d.Format, d.Pool);
    return D3D_OK;
}

// ---------------------------------------------------------------- CubeTexture

CubeTexture::CubeTexture(Device* device, UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : m_store(device, edge, edge, levels, usage, format, pool, 6)
{
}

CubeTexture::~CubeTexture()
{
    if (m_store.m_device)
        m_store.m_device->Forget(this);
    DropGl();
}

ULONG CubeTexture::Release()
{
    ULONG n = --m_ref;
    if (n == 0)
        delete this;
    return n;
}

HRESULT CubeTexture::GetDevice(IDirect3DDevice9** device)
{
    if (!device || !m_store.m_device)
        return D3DERR_INVALIDCALL;
    *device = m_store.m_device;
    m_store.m_device->AddRef();
    return D3D_OK;
}

HRESULT CubeTexture::GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface9** surface)
{
    D3DSURFACE_DESC d;
    if (!surface || face > 5 || m_store.LevelDesc(level, &d) != D3D_OK)
        return D3DERR_INVALIDCALL;
    auto* s = new Surface(Surface::Kind::TextureLevel, nullptr, nullptr, level, d.Width, d.Height, d.Format, d.Pool);
    s->SetCubeFace(this, face);
    *surface = s;
    return D3D_OK;
}

}  // namespace d3d9impl

UINT D3DFormatBytes(D3DFORMAT format)
{
    switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8: return 4;
    case D3DFMT_R8G8B8: return 3;
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
    case D3DFMT_A4R4G4B4:
    case D3DFMT_X4R4G4B4:
    case D3DFMT_A8L8:
    case D3DFMT_V8U8: return 2;
    case D3DFMT_A8:
    case D3DFMT_L8:
    case D3DFMT_P8: return 1;
    default: return 0;
    }
}
