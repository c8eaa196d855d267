#include "client/ui/graphics/canvas.h"

#include "client/core/framework/zfilter.h"
#include "client/core/framework/zlist.h"
#include "client/ui/graphics/blit.h"
#include "client/ui/graphics/graph.h"
#include "platform/base/files.h"
#include "platform/base/sync.h"
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/d3dx9.h"

#include <algorithm>
#include <cstring>

// ------------------------------------------------------------ texture tiles

namespace {

std::atomic<std::uint64_t> g_tileVersions {0};

std::uint64_t NextTileVersion()
{
    return g_tileVersions.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace

COBGraphRawCanvasTex::COBGraphRawCanvasTex(int level, ZList<COBGraphRawCanvasTex*>* textureList, unsigned format,
                                           int width, int height, int widthLog, int heightLog,
                                           IDirect3DDevice9* device)
    : m_list(textureList), m_format(format), m_level(level), m_widthLog(widthLog), m_heightLog(heightLog),
      m_width(width), m_height(height), m_version(NextTileVersion())
{
    auto* cs = new CRITICAL_SECTION;
    InitializeCriticalSection(cs);
    m_lock = cs;
    if (m_list)
        m_node = m_list->AddTail(this);
    float wu = static_cast<float>(1 << (level + widthLog)), hv = static_cast<float>(1 << (level + heightLog));
    // A quarter-unit shift keeps point sampling off the texel edges.
    m_uv[0] = 0.25f / wu;
    m_uv[1] = 0.25f / hv;
    m_uv[2] = (static_cast<float>(width) + 0.25f) / wu;
    m_uv[3] = (static_cast<float>(height) + 0.25f) / hv;
    if (device &&
        device->CreateTexture(1u << widthLog, 1u << heightLog, 1, 0, static_cast<D3DFORMAT>(format), D3DPOOL_MANAGED,
                              &m_texture, nullptr) == D3D_OK) {
        if (m_texture->GetSurfaceLevel(0, &m_surface) != D3D_OK) {
            m_texture->Release();
            m_texture = nullptr;
        }
    }
}

COBGraphRawCanvasTex::~COBGraphRawCanvasTex()
{
    if (m_surface)
        m_surface->Release();
    if (m_texture)
        m_texture->Release();
    if (m_list && m_node)
        m_list->RemoveAt(m_node);
    auto* cs = static_cast<CRITICAL_SECTION*>(m_lock);
    DeleteCriticalSection(cs);
    delete cs;
}

int COBGraphRawCanvasTex::GetKind()
{
    switch (m_format) {
    case D3DFMT_A8R8G8B8: return OBKIND_A8R8G8B8;
    case D3DFMT_R5G6B5: return OBKIND_R5G6B5;
    case D3DFMT_A4R4G4B4: return OBKIND_A4R4G4B4;
    default: return 0;
    }
}

// The tile's critical section is held from the first lock to the last
// unlock, so a draw on another thread waits for the writer.
std::uint8_t* COBGraphRawCanvasTex::Lock(int* pitch)
{
    auto* cs = static_cast<CRITICAL_SECTION*>(m_lock);
    EnterCriticalSection(cs);
    if (m_lockCount++ == 0) {
        m_bits = nullptr;
        m_pitch = 0;
        D3DLOCKED_RECT lr;
        if (m_surface && m_surface->LockRect(&lr, nullptr, D3DLOCK_NO_DIRTY_UPDATE) == D3D_OK) {
            m_bits = static_cast<std::uint8_t*>(lr.pBits);
            m_pitch = lr.Pitch;
        }
    }
    if (pitch)
        *pitch = m_pitch;
    return m_bits;
}

void COBGraphRawCanvasTex::Unlock(RECT const* dirty)
{
    if (m_lockCount == 0)
        return;
    if (dirty && m_texture) {
        int s = m_level;
        RECT r {dirty->left >> s, dirty->top >> s, (dirty->right + (1 << s) - 1) >> s,
                (dirty->bottom + (1 << s) - 1) >> s};
        LONG tw = (m_width + (1 << s) - 1) >> s, th = (m_height + (1 << s) - 1) >> s;
        r.left = std::max<LONG>(r.left, 0);
        r.top = std::max<LONG>(r.top, 0);
        r.right = std::min(r.right, tw);
        r.bottom = std::min(r.bottom, th);
        if (r.left < r.right && r.top < r.bottom) {
            m_texture->AddDirtyRect(&r);
            m_dirty = true;
            m_version.store(NextTileVersion(), std::memory_order_release);
        }
    }
    if (--m_lockCount == 0) {
        if (m_bits)
            m_surface->UnlockRect();
        m_bits = nullptr;
    }
    LeaveCriticalSection(static_cast<CRITICAL_SECTION*>(m_lock));
}

std::uint32_t COBGraphRawCanvasTex::GetByteSize()
{
    return 1u << (KindBytesLog(GetKind()) + m_widthLog + m_heightLog);
}

void COBGraphRawCanvasTex::Draw(OBQuad const& q, std::uint32_t colour, SRenderContext& rc)
{
    if (!m_texture || !rc.device)
        return;
    auto* cs = static_cast<CRITICAL_SECTION*>(m_lock);
    EnterCriticalSection(cs);
    if (rc.boundTexture != m_texture) {
        rc.device->SetTexture(0, m_texture);
        rc.boundTexture = m_texture;
    }
    struct Vertex {
        float x, y, z;
        std::uint32_t colour;
        float u, v;
    } v[4] = {{q.x[0], q.y[0], 0, colour, m_uv[0], m_uv[1]},
              {q.x[1], q.y[1], 0, colour, m_uv[2], m_uv[1]},
              {q.x[2], q.y[2], 0, colour, m_uv[0], m_uv[3]},
              {q.x[3], q.y[3], 0, colour, m_uv[2], m_uv[3]}};
    rc.device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(Vertex));
    m_dirty = false;
    m_lastFrame = rc.frame;
    LeaveCriticalSection(cs);
}

// ------------------------------------------------------------- memory tiles

COBGraphRawCanvasMem::COBGraphRawCanvasMem(int width, std::uint8_t* pixels, int level, int kind, int height, int pitch)
    : m_kind(kind), m_level(level), m_width(width), m_height(height), m_pitch(pitch), m_pixels(pixels)
{
    if (!m_pixels) {
        int w = (width + (1 << level) - 1) >> level, h = (height + (1 << level) - 1) >> level;
        m_pitch = w << KindBytesLog(kind);
        m_owned.assign(static_cast<size_t>(m_pitch) * static_cast<size_t>(h), 0);
        m_pixels = m_owned.data();
    }
}

std::uint8_t* COBGraphRawCanvasMem::Lock(int* pitch)
{
    if (pitch)
        *pitch = m_pitch;
    return m_pixels;
}

std::uint32_t COBGraphRawCanvasMem::GetByteSize()
{
    return static_cast<std::uint32_t>(m_width) * static_cast<std::uint32_t>(m_height) * 2u *
           static_cast<std::uint32_t>(m_kind & 0xff);
}

// ------------------------------------------------------------------ canvas

bool COBGraphCanvas::Create(int width, int height, int level, int kind)
{
    if (width > 65535 || height > 65535 || width < 0 || height < 0 || level < 0 || level > 16)
        return false;
    Clear();
    m_width = width;
    m_height = height;
    if (kind == 0 || kind == -1)
        kind = OBKIND_A4R4G4B4;
    if (!IsCanvasKind(kind))
        return false;
    // Tiles may hold another kind when the device lacks this one.
    m_kind = kind;
    m_level = level;
    if (CreateCanvasTiles(this, kind, level) < 0)
        return false;
    m_anchorX = width / 2;
    m_anchorY = height / 2;
    return true;
}

void COBGraphCanvas::Clear()
{
    m_tiles.clear();
    m_kind = m_level = m_tileWidth = m_tileHeight = m_tilesPerRow = m_tileRows = 0;
}

bool COBGraphCanvas::AttachTile(COBGraphRawCanvas* tile, int x, int y)
{
    if (!tile || !IsCanvasKind(tile->GetKind()))
        return false;
    if (m_tiles.empty() || m_tileWidth == 0) {
        if (x != 0 || y != 0)
            return false;
        int tw = std::min(tile->GetWidth(), m_width ? m_width : tile->GetWidth());
        int th = std::min(tile->GetHeight(), m_height ? m_height : tile->GetHeight());
        if (m_width == 0 && m_height == 0) {
            m_width = tile->GetWidth();
            m_height = tile->GetHeight();
        }
        if (tw <= 0 || th <= 0)
            return false;
        m_tileWidth = tw;
        m_tileHeight = th;
        m_tilesPerRow = (m_width + tw - 1) / tw;
        m_tileRows = (m_height + th - 1) / th;
        m_kind = tile->GetKind();
        m_level = tile->GetLevel();
        m_tiles.assign(static_cast<size_t>(m_tilesPerRow) * static_cast<size_t>(m_tileRows), nullptr);
        m_tiles[0] = tile;
        return true;
    }
    if (x < 0 || y < 0 || x >= m_width || y >= m_height || x % m_tileWidth || y % m_tileHeight)
        return false;
    if (tile->GetWidth() < std::min(m_tileWidth, m_width - x) || tile->GetHeight() < std::min(m_tileHeight, m_height - y))
        return false;
    m_tiles[static_cast<size_t>(y / m_tileHeight) * m_tilesPerRow + x / m_tileWidth] = tile;
    return true;
}

COBGraphRawCanvas* COBGraphCanvas::GetTile(int x, int y) const
{
    if (!HasTiles() || x < 0 || y < 0 || x >= m_width || y >= m_height)
        return nullptr;
    return TileAt(x / m_tileWidth, y / m_tileHeight);
}

void COBGraphCanvas::GetInfo(OBCanvasInfo& info) const
{
    info = {m_width, m_height, m_tileWidth, m_tileHeight, m_level};
}

bool COBGraphCanvas::SetHeight(int height)
{
    if (!HasTiles() || height < 0 || height > 65535)
        return false;
    int old = m_height;
    m_height = height;
    m_tileRows = (height + m_tileHeight - 1) / m_tileHeight;
    m_tiles.resize(static_cast<size_t>(m_tileRows) * m_tilesPerRow);
    if (height != old)
        FillRect(this, 0, m_width, std::min(old, height), std::abs(height - old), OBCOLOR_CLEAR);
    return true;
}

// --------------------------------------------------------- file format

namespace {

int CeilLevel(int v, int level)
{
    return (v + (1 << level) - 1) >> level;
}

}  // namespace

std::uint32_t COBGraphCanvas::Serialize(ZArchive& ar)
{
    if (!ar.IsLoading()) {
        ar.WriteU8(0);
        ar.WriteCompactInt(m_width);
        ar.WriteCompactInt(m_height);
        ar.WriteCompactInt(m_kind);
        ar.WriteCompactInt(m_level);
        for (int i = 0; i < 4; ++i)
            ar.WriteCompactInt(0);
        if (!HasTiles()) {
            ar.WriteU32(0);
            return 0;
        }
        ZNullStream counter;
        WritePixels(counter);
        ar.WriteU32(counter.GetPosition());
        WritePixels(ar);
        return 0;
    }
    try {
        ar.ReadU8();
        std::int32_t width = ar.ReadCompactInt();
        std::int32_t height = ar.ReadCompactInt();
        std::int32_t kind = ar.ReadCompactInt();
        std::int32_t level = ar.ReadCompactInt();
        bool ok = width >= 0 && width <= 65535 && height >= 0 && height <= 65535 && IsCanvasKind(kind) &&
                  level >= 0 && level <= 16;
        for (int i = 0; i < 4; ++i)
            ok = ar.ReadCompactInt() == 0 && ok;
        if (!ok)
            throw ZException(ERROR_FILE_CORRUPT);
        std::uint32_t length = ar.ReadU32();
        // A file may declare a canvas without pixels; its size is still
        // bounded, so that a few bytes cannot ask for gigabytes.
        std::uint64_t pixelBytes = (static_cast<std::uint64_t>(CeilLevel(width, level)) *
                                    static_cast<std::uint64_t>(CeilLevel(height, level)))
                                   << KindBytesLog(kind);
        if (pixelBytes > kMaxFilePixelBytes)
            throw ZException(ERROR_FILE_CORRUPT);
        if (length) {
            // The block must be exactly the declared pixels, and present,
            // before anything is allocated for them.
            if (length != 1 + pixelBytes)
                throw ZException(ERROR_FILE_CORRUPT);
            if (auto* s = dynamic_cast<ZISeekableStream*>(ar.GetInner()))
                if (s->GetLength() - std::min(s->GetPosition(), s->GetLength()) < length)
                    throw ZException(38);
        }
        if (!Create(width, height, level, kind))
            throw ZException(ERROR_FILE_CORRUPT);
        if (length) {
            std::uint32_t err = ReadPixels(ar, kind);
            if (err)
                throw ZException(err);
        }
        return 0;
    } catch (ZException const& e) {
        Clear();
        m_width = m_height = 0;
        return e.GetCode() ? e.GetCode() : ERROR_FILE_CORRUPT;
    }
}

// Pixel rows top to bottom; each row goes tile by tile. Tiles of another
// kind than the file's take their rows converted.
std::uint32_t COBGraphCanvas::ReadPixels(ZIStream& in, int fileKind)
{
    std::uint8_t zero = 1;
    in.ReadExact(&zero, 1);
    if (zero != 0)
        return ERROR_FILE_CORRUPT;
    if (!HasTiles())  // no pixels: a side is 0
        return 0;
    int rows = CeilLevel(m_height, m_level), cols = CeilLevel(m_width, m_level);
    int bpp = 1 << KindBytesLog(fileKind);
    std::vector<std::uint8_t> row(static_cast<size_t>(cols) * bpp);
    int tileRowsPx = CeilLevel(m_tileHeight, m_level), tileColsPx = CeilLevel(m_tileWidth, m_level);
    for (int y = 0; y < rows; ++y) {
        in.ReadExact(row.data(), static_cast<std::uint32_t>(row.size()));
        int band = y / tileRowsPx;
        for (int c = 0; c < m_tilesPerRow; ++c) {
            COBGraphRawCanvas* tile = TileAt(c, band);
            if (!tile)
                continue;
            int pitch = 0;
            std::uint8_t* bits = tile->Lock(&pitch);
            int x0 = c * tileColsPx, n = std::min(tileColsPx, cols - x0);
            if (bits && n > 0) {
                std::uint8_t* dst = bits + static_cast<size_t>(y - band * tileRowsPx) * pitch;
                obblit::BlendRow(tile->GetKind(), dst, fileKind, row.data() + static_cast<size_t>(x0) * bpp, 1, n,
                                 OBBLT_COPY);
                int inTile = y - band * tileRowsPx;
                RECT r {0, inTile << m_level, tile->GetWidth(), (inTile + 1) << m_level};
                tile->Unlock(&r);
            } else {
                tile->Unlock(nullptr);
            }
        }
    }
    return 0;
}

void COBGraphCanvas::WritePixels(ZIStream& out)
{
    std::uint8_t zero = 0;
    out.WriteExact(&zero, 1);
    if (!HasTiles())
        return;
    int rows = CeilLevel(m_height, m_level), cols = CeilLevel(m_width, m_level);
    int bpp = 1 << KindBytesLog(m_kind);
    std::vector<std::uint8_t> row(static_cast<size_t>(cols) * bpp);
    int tileRowsPx = CeilLevel(m_tileHeight, m_level), tileColsPx = CeilLevel(m_tileWidth, m_level);
    for (int y = 0; y < rows; ++y) {
        int band = y / tileRowsPx;
        for (int c = 0; c < m_tilesPerRow; ++c) {
            COBGraphRawCanvas* tile = TileAt(c, band);
            int x0 = c * tileColsPx, n = std::min(tileColsPx, cols - x0);
            if (n <= 0)
                continue;
            int pitch = 0;
            std::uint8_t* bits = tile ? tile->Lock(&pitch) : nullptr;
            if (bits)
                obblit::BlendRow(m_kind, row.data() + static_cast<size_t>(x0) * bpp, tile->GetKind(),
                                 bits + static_cast<size_t>(y - band * tileRowsPx) * pitch, 1, n, OBBLT_COPY);
            else
                std::memset(row.data() + static_cast<size_t>(x0) * bpp, 0, static_cast<size_t>(n) * bpp);
            if (tile)
                tile->Unlock(nullptr);
        }
        out.WriteExact(row.data(), static_cast<std::uint32_t>(row.size()));
    }
}

bool COBGraphCanvas::LoadBmp(char16_t const* path)
{
    HANDLE f = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return false;
    // The image must have the canvas's size: 54 header bytes and at most
    // 65535 rows of 65535 x 3 bytes (padded) are read, never more.
    DWORD high = 0;
    DWORD size = GetFileSize(f, &high);
    std::vector<std::uint8_t> bytes;
    bool ok = size != INVALID_FILE_SIZE && high == 0 && size <= (64u << 20);
    if (ok) {
        bytes.resize(size);
        DWORD got = 0;
        ok = ReadFile(f, bytes.data(), size, &got, nullptr) && got == size;
    }
    CloseHandle(f);
    return ok && LoadBmpData(bytes.data(), bytes.size());
}

bool COBGraphCanvas::LoadBmpData(std::uint8_t const* data, size_t size)
{
    if (!data || size < 54 || data[0] != 'B' || data[1] != 'M')
        return false;
    auto u32 = [&](size_t o) {
        return data[o] | data[o + 1] << 8 | data[o + 2] << 16 | static_cast<std::uint32_t>(data[o + 3]) << 24;
    };
    std::int32_t width = static_cast<std::int32_t>(u32(18)), height = static_cast<std::int32_t>(u32(22));
    std::uint32_t offset = u32(10);
    int bits = data[28] | data[29] << 8;
    // Only an uncompressed 24-bit image of the canvas's size is used.
    if (u32(30) != 0 || bits != 24 || width <= 0 || height <= 0 || width != m_width || height != m_height)
        return false;
    std::uint64_t rowBytes = (static_cast<std::uint64_t>(width) * 3 + 3) / 4 * 4;
    if (offset > size || rowBytes * static_cast<std::uint64_t>(height) > size - offset)
        return false;
    std::vector<std::uint32_t> argb(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        std::uint8_t const* p = data + offset + static_cast<size_t>(height - 1 - y) * rowBytes;
        for (int x = 0; x < width; ++x, p += 3)
            argb[static_cast<size_t>(y) * width + x] = 0xff000000u | p[2] << 16 | p[1] << 8 | p[0];
    }
    UploadARGB(this, argb.data(), width * 4, height, OBBLT_OVER);
    return true;
}

int COBGraphCanvas::LoadImageFile(char16_t const* path)
{
    COBGraph* graph = COBGraph::Instance();
    IDirect3DDevice9* device = graph ? graph->GetDevice() : nullptr;
    if (!device)
        return 0;
    D3DXIMAGE_INFO info {};
    if (D3DXGetImageInfoFromFileW(path, &info) != D3D_OK)
        return 0;
    IDirect3DTexture9* tex = nullptr;
    if (D3DXCreateTextureFromFileExW(device, path, info.Width, info.Height, info.MipLevels, 0, info.Format,
                                     D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_FILTER_NONE, 0, nullptr, nullptr,
                                     &tex) != D3D_OK)
        return 0;
    D3DLOCKED_RECT lr;
    int result = 0;
    if (tex->LockRect(0, &lr, nullptr, D3DLOCK_READONLY) == D3D_OK) {
        std::vector<std::uint32_t> argb(static_cast<size_t>(info.Width) * info.Height);
        for (UINT y = 0; y < info.Height; ++y) {
            auto const* row = reinterpret_cast<std::uint32_t const*>(static_cast<std::uint8_t const*>(lr.pBits) +
                                                                      static_cast<size_t>(y) * lr.Pitch);
            for (UINT x = 0; x < info.Width; ++x)
                argb[static_cast<size_t>(y) * info.Width + x] = row[x] | 0xff000000u;
        }
        tex->UnlockRect(0);
        UploadARGB(this, argb.data(), static_cast<int>(info.Width) * 4, static_cast<int>(info.Height), OBBLT_OVER);
        result = 1;
    }
    tex->Release();
    return result;
}

// ------------------------------------------------------------ null stream

std::uint32_t ZNullStream::Read(void* buf, std::uint32_t n)
{
    std::memset(buf, 0, n);
    m_position += n;
    return n;
}

std::uint32_t ZNullStream::Write(const void*, std::uint32_t n)
{
    m_position += n;
    return n;
}

std::uint32_t ZNullStream::Seek(std::int32_t offset, int origin)
{
    if (origin == kFromStart)
        m_position = static_cast<std::uint32_t>(offset);
    else if (origin == kFromPosition)
        m_position += static_cast<std::uint32_t>(offset);
    else
        throw ZException(87);
    return m_position;
}

void ZNullStream::SetLength(std::uint32_t)
{
    throw ZException(1);
}
