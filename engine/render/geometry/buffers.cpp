// Vertex and index buffers and their manager.
#include "engine/render/geometry/buffers.h"

#include "engine/render/device/deviceholder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace GWLAB {

namespace {

// Owns vertex and index buffers in two lists and hands out plain pointers to them, counting
// references for buffers that share a name. A new buffer copies the caller's bytes into system
// memory, creates its device buffer and uploads the copy. On device loss the device buffers are
// released, and on reset they are rebuilt from those copies, so callers need not supply the data
// again. Pointers obtained from the manager are given back through it, and the object is destroyed
// when its count reaches zero.
BufferManager* g_manager = nullptr;

template <class Buffer>
Buffer* GetShared(std::vector<std::unique_ptr<Buffer>>& list, BufferDesc const& desc)
{
    // Names are kept and compared cut to their 36 characters; an empty name
    // is no name, so it never meets the unshared buffers.
    if (desc.name && desc.name[0]) {
        char cut[kBufferNameLength + 1];
        std::snprintf(cut, sizeof cut, "%s", desc.name);
        for (auto& b : list)
            if (std::strcmp(b->name, cut) == 0) {
                // A hit ignores the rest of the description: the caller gets the contents and size
                // the first creator gave. Two names that differ only after their 36th character
                // also meet here.
                ++b->count;
                return b.get();
            }
    }
    list.push_back(std::make_unique<Buffer>(desc));
    return list.back().get();
}

template <class Buffer>
void ReleaseFrom(std::vector<std::unique_ptr<Buffer>>& list, Buffer* buffer)
{
    // Matches by address without reading through the pointer, so null or a buffer not in the list
    // is ignored.
    auto it = std::find_if(list.begin(), list.end(), [&](auto const& b) { return b.get() == buffer; });
    if (it == list.end())
        return;
    // Erasing destroys the object, so the caller's pointer is dead once the last reference goes.
    if ((*it)->Release() == 0)
        list.erase(it);
}

}  // namespace

// ------------------------------------------------------------------ buffers

void BufferBase::Init(BufferDesc const& desc)
{
    // Must run from the derived constructor's body, as it calls virtuals that BufferBase leaves
    // pure. The stride or index width has to be set before it, because CreateDevice reads them.
    byteSize = std::max<std::int32_t>(desc.byteSize, 0);
    if (desc.name)
        std::snprintf(name, sizeof name, "%s", desc.name);
    try {
        systemCopy.resize(static_cast<std::size_t>(byteSize));
        hasSystemCopy = true;
    } catch (std::bad_alloc const&) {
        // Without a system copy no device buffer is made, and later resets and updates do nothing.
        return;
    }
    // With null data the copy stays zero-filled from the resize, and those zeros are uploaded.
    if (desc.data && byteSize)
        std::memcpy(systemCopy.data(), desc.data, static_cast<std::size_t>(byteSize));
    CreateDevice();
    Upload();
}

std::int32_t BufferBase::Release()
{
    if (count < 0)
        return count;
    if (count > 0)
        --count;
    if (count == 0) {
        systemCopy.clear();
        systemCopy.shrink_to_fit();
        hasSystemCopy = false;
        ReleaseDevice();
    }
    return count;
}

void BufferBase::OnDeviceReset()
{
    if (!hasSystemCopy)
        return;
    // CreateDevice does nothing while a device buffer exists, so OnDeviceLost has to come first
    // for a real rebuild.
    CreateDevice();
    Upload();
}

void BufferBase::Upload()
{
    if (!hasSystemCopy || byteSize == 0)
        return;
    void* bytes = Lock();
    if (!bytes)
        return;
    std::memcpy(bytes, systemCopy.data(), static_cast<std::size_t>(byteSize));
    Unlock();
}

VertexBuffer::VertexBuffer(BufferDesc const& desc)
{
    capacity = std::max<std::int32_t>(desc.byteSize, 0);
    stride = desc.stride;
    Init(desc);
    // A remainder is dropped: 100 bytes at a stride of 32 count as 3 elements.
    elementCount = stride > 0 ? byteSize / stride : 0;
}

void VertexBuffer::Update(void const* data, std::int32_t size)
{
    if (!hasSystemCopy || !data || size <= 0)
        return;
    // Clamped to the capacity, so 300 bytes offered to a 256-byte buffer copy 256. Upload then
    // sends the whole copy, not just the changed part.
    std::memcpy(systemCopy.data(), data, static_cast<std::size_t>(std::min(size, capacity)));
    Upload();
}

void VertexBuffer::CreateDevice()
{
    // Without a device the system copy waits for the next reset to upload.
    if (deviceBuffer || byteSize == 0 || !GWGL::GetDeviceHolder().Device())
        return;
    if (GWGL::GetDeviceHolder().CreateVertexBuffer(static_cast<UINT>(byteSize), D3DUSAGE_WRITEONLY, 0,
                                                   D3DPOOL_DEFAULT, &deviceBuffer, nullptr) != D3D_OK)
        deviceBuffer = nullptr;
    // Refreshed at each creation because the device buffer's address can change across a reset.
    source = {deviceBuffer, static_cast<UINT>(std::max(stride, 0))};
}

void VertexBuffer::ReleaseDevice()
{
    if (deviceBuffer)
        deviceBuffer->Release();
    // Nulling lets the destructor call this again after Release without a second release, and lets
    // CreateDevice build anew.
    deviceBuffer = nullptr;
    source.buffer = nullptr;
}

void* VertexBuffer::Lock()
{
    void* bytes = nullptr;
    if (!deviceBuffer || deviceBuffer->Lock(0, static_cast<UINT>(byteSize), &bytes, 0) != D3D_OK)
        return nullptr;
    return bytes;
}

void VertexBuffer::Unlock()
{
    // Has no null check, so it may only follow a Lock that returned a pointer, as in Upload.
    deviceBuffer->Unlock();
}

IndexBuffer::IndexBuffer(BufferDesc const& desc)
{
    index32 = desc.stride != 0;
    Init(desc);
    // 12 bytes hold 6 indices of 16 bits or 3 of 32 bits.
    elementCount = byteSize / (index32 ? 4 : 2);
}

void IndexBuffer::CreateDevice()
{
    if (deviceBuffer || byteSize == 0 || !GWGL::GetDeviceHolder().Device())
        return;
    if (GWGL::GetDeviceHolder().CreateIndexBuffer(static_cast<UINT>(byteSize), D3DUSAGE_WRITEONLY,
                                                  index32 ? D3DFMT_INDEX32 : D3DFMT_INDEX16, D3DPOOL_DEFAULT,
                                                  &deviceBuffer, nullptr) != D3D_OK)
        deviceBuffer = nullptr;
    source.buffer = deviceBuffer;
}

void IndexBuffer::ReleaseDevice()
{
    if (deviceBuffer)
        deviceBuffer->Release();
    deviceBuffer = nullptr;
    source.buffer = nullptr;
}

void* IndexBuffer::Lock()
{
    void* bytes = nullptr;
    if (!deviceBuffer || deviceBuffer->Lock(0, static_cast<UINT>(byteSize), &bytes, 0) != D3D_OK)
        return nullptr;
    return bytes;
}

void IndexBuffer::Unlock()
{
    deviceBuffer->Unlock();
}

// ------------------------------------------------------------------ manager

BufferManager::~BufferManager() = default;

VertexBuffer* BufferManager::GetVertexBuffer(BufferDesc const& desc)
{
    return GetShared(m_vertex, desc);
}

IndexBuffer* BufferManager::GetIndexBuffer(BufferDesc const& desc)
{
    return GetShared(m_index, desc);
}

void BufferManager::ReleaseVertexBuffer(VertexBuffer* buffer)
{
    ReleaseFrom(m_vertex, buffer);
}

void BufferManager::ReleaseIndexBuffer(IndexBuffer* buffer)
{
    ReleaseFrom(m_index, buffer);
}

void BufferManager::OnDeviceLost()
{
    // Direct3D 9 refuses to reset a device while default-pool buffers are still alive, so this
    // must run over both lists before the reset.
    for (auto& b : m_vertex)
        b->OnDeviceLost();
    for (auto& b : m_index)
        b->OnDeviceLost();
}

void BufferManager::OnDeviceReset()
{
    for (auto& b : m_vertex)
        b->OnDeviceReset();
    for (auto& b : m_index)
        b->OnDeviceReset();
}

void BufferManager::DestroyAll()
{
    // A buffer with a count of 3 only drops to 2 here; clearing the list destroys it regardless,
    // and its destructor releases the device buffer. Pointers still held by callers become
    // invalid.
    for (auto& b : m_vertex)
        b->Release();
    m_vertex.clear();
    for (auto& b : m_index)
        b->Release();
    m_index.clear();
}

BufferManager* GetBufferManager()
{
    return g_manager;
}

void SetBufferManager(BufferManager* manager)
{
    // Stores the pointer without taking ownership; the manager it replaces is not destroyed.
    g_manager = manager;
}

}  // namespace GWLAB
