#pragma once
// Canvases: images of up to 65535 x 65535 units held as a grid of tiles.
// A tile is a raw canvas: a managed-pool texture when the graph has a
// device, plain memory when not. All drawing into canvases goes through the
// software blitter (blit.h); layers show canvases by drawing their texture
// tiles.
#include "client/core/framework/zref.h"
#include "client/core/framework/zstream.h"

#include <atomic>
#include <cstdint>
#include <vector>

class ZArchive;
class IDirect3DDevice9;
class IDirect3DTexture9;
class IDirect3DSurface9;
struct SRenderContext;
struct RECT;
template <class T>
class ZList;

// Pixel kinds: the low five bits are log2 of the bytes per pixel, bit 9
// marks a kind without alpha.
enum : int {
    OBKIND_A4R4G4B4 = 1,
    OBKIND_A8R8G8B8 = 2,
    OBKIND_R5G6B5 = 513,
};

inline int KindBytesLog(int kind)
{
    return kind & 31;
}
inline bool IsCanvasKind(int kind)
{
    return kind == OBKIND_A4R4G4B4 || kind == OBKIND_A8R8G8B8 || kind == OBKIND_R5G6B5;
}

constexpr std::uint32_t ERROR_FILE_CORRUPT = 1392;
// The most pixel bytes a canvas file may declare (an 8192 x 8192 A8R8G8B8
// picture); larger files are taken as corrupt.
constexpr std::uint64_t kMaxFilePixelBytes = 256ull << 20;

class COBGraphRawCanvasTex;

class COBGraphRawCanvas : public ZRefCounted {
public:
    ~COBGraphRawCanvas() override = default;
    virtual int GetKind() = 0;
    virtual int GetLevel() = 0;
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    // Pixels of the tile (row 0 first) and the bytes per row; null when the
    // tile has no storage. Locks nest.
    virtual std::uint8_t* Lock(int* pitch) = 0;
    // rect: the units written (null: nothing to mark).
    virtual void Unlock(RECT const* dirty) = 0;
    virtual std::uint32_t GetByteSize() = 0;
    virtual COBGraphRawCanvasTex* AsTexture() { return nullptr; }
};

struct OBQuad {
    float x[4];
    float y[4];  // top-left, top-right, bottom-left, bottom-right
};

class COBGraphRawCanvasTex : public COBGraphRawCanvas {
public:
    // level s; width and height in units; the texture is 2^widthLog x
    // 2^heightLog texels. A texture that cannot be created leaves the tile
    // empty: it locks to null and draws nothing.
    COBGraphRawCanvasTex(int level, ZList<COBGraphRawCanvasTex*>* textureList, unsigned format, int width, int height,
                         int widthLog, int heightLog, IDirect3DDevice9* device);
    ~COBGraphRawCanvasTex() override;

    int GetKind() override;
    int GetLevel() override { return m_level; }
    int GetWidth() override { return m_width; }
    int GetHeight() override { return m_height; }
    std::uint8_t* Lock(int* pitch) override;
    void Unlock(RECT const* dirty) override;
    std::uint32_t GetByteSize() override;
    COBGraphRawCanvasTex* AsTexture() override { return this; }

    void Draw(OBQuad const& quad, std::uint32_t colour, SRenderContext& rc);
    bool HasTexture() const { return m_texture != nullptr; }
    void DetachFromList()
    {
        m_list = nullptr;
        m_node = nullptr;
    }
    bool IsDirty() const { return m_dirty; }
    float U(int i) const { return m_uv[i]; }  // left u, top v, right u, bottom v
    // Moves on with every write that reaches the texture (an unlock with a
    // rectangle marked); unique among all tiles, so that a tile made where
    // a freed one stood never shares its version.
    std::uint64_t Version() const { return m_version.load(std::memory_order_acquire); }

private:
    ZList<COBGraphRawCanvasTex*>* m_list;
    COBGraphRawCanvasTex** m_node = nullptr;
    unsigned m_format;
    int m_level;
    int m_widthLog, m_heightLog;
    int m_width, m_height;
    float m_uv[4];
    IDirect3DTexture9* m_texture = nullptr;
    IDirect3DSurface9* m_surface = nullptr;
    void* m_lock;  // the critical section
    int m_lockCount = 0;
    std::uint8_t* m_bits = nullptr;
    int m_pitch = 0;
    bool m_dirty = false;
    std::uint32_t m_lastFrame = 0;
    std::atomic<std::uint64_t> m_version;
};

class COBGraphRawCanvasMem : public COBGraphRawCanvas {
public:
    // With external pixels the tile uses them with the given pitch;
    // otherwise it owns a zeroed buffer of ceil(size / 2^level) pixels.
    COBGraphRawCanvasMem(int width, std::uint8_t* pixels, int level, int kind, int height, int pitch);

    int GetKind() override { return m_kind; }
    int GetLevel() override { return m_level; }
    int GetWidth() override { return m_width; }
    int GetHeight() override { return m_height; }
    std::uint8_t* Lock(int* pitch) override;
    void Unlock(RECT const*) override {}
    std::uint32_t GetByteSize() override;

private:
    int m_kind, m_level, m_width, m_height, m_pitch;
    std::uint8_t* m_pixels;
    std::vector<std::uint8_t> m_owned;
};

struct OBCanvasInfo {
    int width, height, tileWidth, tileHeight, level;
};

class COBGraphCanvas : public ZRefCounted {
public:
    COBGraphCanvas() = default;
    ~COBGraphCanvas() override = default;

    // False when a side exceeds 65535 (the canvas is left as it was) or the
    // kind is not 1, 2 or 513 (kinds 0 and -1 mean 1).
    bool Create(int width, int height, int level, int kind);
    bool AttachTile(COBGraphRawCanvas* tile, int x, int y);
    COBGraphRawCanvas* GetTile(int x, int y) const;
    void GetInfo(OBCanvasInfo& info) const;
    bool SetHeight(int height);
    // Drops every tile: the canvas becomes empty.
    void Clear();

    // Reads or writes the canvas file format. 0 on success, else the error
    // (1392 for a corrupt file, 38 for one cut short); a failed read leaves
    // the canvas empty.
    std::uint32_t Serialize(ZArchive& archive);
    // An uncompressed 24-bit BMP of the canvas's size; false otherwise.
    bool LoadBmp(char16_t const* path);
    bool LoadBmpData(std::uint8_t const* data, size_t size);
    // An image file through the device's loader; 0 when it cannot be read.
    int LoadImageFile(char16_t const* path);

    int GetKind() const { return m_kind; }
    int GetLevel() const { return m_level; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetTileWidth() const { return m_tileWidth; }
    int GetTileHeight() const { return m_tileHeight; }
    int TilesPerRow() const { return m_tilesPerRow; }
    int TileRows() const { return m_tileRows; }
    bool HasTiles() const { return !m_tiles.empty() && m_tileWidth > 0; }
    COBGraphRawCanvas* TileAt(int column, int row) const { return m_tiles[static_cast<size_t>(row) * m_tilesPerRow + column]; }

    int m_anchorX = 0;
    int m_anchorY = 0;

private:
    std::uint32_t ReadPixels(ZIStream& in, int fileKind);
    void WritePixels(ZIStream& out);

    int m_kind = 0;
    int m_level = 0;
    int m_width = 0;
    int m_height = 0;
    int m_tileWidth = 0;
    int m_tileHeight = 0;
    int m_tilesPerRow = 0;
    int m_tileRows = 0;
    std::vector<ZRef<COBGraphRawCanvas>> m_tiles;
};

// A seekable stream that stores nothing: reads give zeros, writes count.
class ZNullStream : public ZISeekableStream {
public:
    std::uint32_t Read(void* buf, std::uint32_t n) override;
    std::uint32_t Write(const void* buf, std::uint32_t n) override;
    std::uint32_t GetPosition() override { return m_position; }
    std::uint32_t Seek(std::int32_t offset, int origin) override;
    std::uint32_t GetLength() override { return 0xFFFFFFFFu; }
    void SetLength(std::uint32_t n) override;

private:
    std::uint32_t m_position = 0;
};
