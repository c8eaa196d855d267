#pragma once
// Static vertex and index buffers with their manager: each buffer keeps a
// system-memory copy of its contents for its whole life so that the
// default-pool device buffer can be rebuilt after a device reset. Buffers
// with one sharing name are one object, counted. Render thread only.
#include "engine/render/device/devicestate.h"
#include "platform/d3d9/d3d9.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace GWLAB {

class RefCount {
public:
    virtual ~RefCount() = default;
    // Returns the count left.
    virtual std::int32_t Release() = 0;
    std::int32_t count = 1;
};

// An owner of a default-pool device object.
class IVolatileResource {
public:
    virtual ~IVolatileResource() = default;
    virtual void OnDeviceLost() = 0;
    virtual void OnDeviceReset() = 0;
};

// The caller's description. For an index buffer a non-zero stride means
// 32-bit indices. A null name makes an unshared buffer.
struct BufferDesc {
    void const* data;
    std::int32_t byteSize;
    std::int32_t stride;
    char const* name;
};

constexpr int kBufferNameLength = 36;

// What both buffer kinds share: the counted system copy and the name.
class BufferBase : public RefCount, public IVolatileResource {
public:
    // Frees the system copy and the device buffer when the last reference
    // goes (or the count was 0 already); the object itself stays.
    std::int32_t Release() override;
    void OnDeviceLost() override { ReleaseDevice(); }
    void OnDeviceReset() override;
    // Copies the system copy into the device buffer.
    void Upload();

    std::vector<std::uint8_t> systemCopy;
    bool hasSystemCopy = false;
    std::int32_t byteSize = 0;
    std::int32_t elementCount = 0;
    char name[kBufferNameLength + 1] = {};

protected:
    void Init(BufferDesc const& desc);
    virtual void CreateDevice() = 0;
    virtual void ReleaseDevice() = 0;
    virtual void* Lock() = 0;
    virtual void Unlock() = 0;
};

class VertexBuffer final : public BufferBase {
public:
    explicit VertexBuffer(BufferDesc const& desc);
    ~VertexBuffer() override { ReleaseDevice(); }
    // Replaces the first size bytes of the contents and uploads them; bytes
    // beyond the capacity are not taken.
    void Update(void const* data, std::int32_t size);

    std::int32_t capacity = 0;
    std::int32_t stride = 0;
    IDirect3DVertexBuffer9* deviceBuffer = nullptr;
    // What the device layer binds: the device buffer and the stride.
    GWGL::VertexSource source;

private:
    void CreateDevice() override;
    void ReleaseDevice() override;
    void* Lock() override;
    void Unlock() override;
};

class IndexBuffer final : public BufferBase {
public:
    explicit IndexBuffer(BufferDesc const& desc);
    ~IndexBuffer() override { ReleaseDevice(); }

    bool index32 = false;
    IDirect3DIndexBuffer9* deviceBuffer = nullptr;
    // What the device layer selects.
    GWGL::IndexSource source;

private:
    void CreateDevice() override;
    void ReleaseDevice() override;
    void* Lock() override;
    void Unlock() override;
};

class BufferManager {
public:
    ~BufferManager();
    VertexBuffer* GetVertexBuffer(BufferDesc const& desc);
    IndexBuffer* GetIndexBuffer(BufferDesc const& desc);
    void ReleaseVertexBuffer(VertexBuffer* buffer);
    void ReleaseIndexBuffer(IndexBuffer* buffer);
    void OnDeviceLost();
    void OnDeviceReset();
    // Releases every buffer once and destroys it whatever its count.
    void DestroyAll();

    std::vector<std::unique_ptr<VertexBuffer>> const& VertexBuffers() const { return m_vertex; }
    std::vector<std::unique_ptr<IndexBuffer>> const& IndexBuffers() const { return m_index; }

private:
    std::vector<std::unique_ptr<VertexBuffer>> m_vertex;
    std::vector<std::unique_ptr<IndexBuffer>> m_index;
};

// The engine's buffer manager (null outside its life).
BufferManager* GetBufferManager();
void SetBufferManager(BufferManager* manager);

}  // namespace GWLAB
