// Vertex and index buffers, and vertex declarations.
#include "platform/d3d9/device_impl.h"

#include <algorithm>
#include <cstring>

namespace d3d9impl {

// The memory copy starts as zeros, so bytes the program never writes reach the GPU as zeros.
BufferStore::BufferStore(Device* device, UINT size, DWORD usage, D3DPOOL pool)
    : m_device(device), m_usage(usage), m_pool(pool), m_bytes(size, 0)
{
}

HRESULT BufferStore::Lock(UINT offset, UINT size, void** data, DWORD flags)
{
    if (!data)
        return D3DERR_INVALIDCALL;
    *data = nullptr;
    // One lock at a time. Once offset is known not to pass the end, the subtractions below cannot
    // wrap.
    if (m_locked || offset > m_bytes.size())
        return D3DERR_INVALIDCALL;
    if (size == 0)
        size = static_cast<UINT>(m_bytes.size()) - offset;
    // Comparing with the remaining room avoids offset + size, which could overflow. In a 100-byte
    // buffer, offset 60 leaves 40, so a size of 50 is refused.
    if (size > m_bytes.size() - offset)
        return D3DERR_INVALIDCALL;
    // Discarding hands out a fresh buffer: what the GPU holds is not kept,
    // and it is sent again whole.
    if ((flags & D3DLOCK_DISCARD) && (m_usage & D3DUSAGE_DYNAMIC))
        m_whole = true;
    if (!(flags & D3DLOCK_READONLY) && !m_whole && size) {
        // Equal ends mean nothing is dirty. Otherwise one span grows to cover both ranges and the
        // gap between them: writes to 0..16 and 64..80 send 0..80.
        if (m_dirtyLo == m_dirtyHi) {
            m_dirtyLo = offset;
            m_dirtyHi = offset + size;
        } else {
            m_dirtyLo = std::min(m_dirtyLo, offset);
            m_dirtyHi = std::max(m_dirtyHi, offset + size);
        }
    }
    m_locked = true;
    *data = m_bytes.data() + offset;
    return D3D_OK;
}

HRESULT BufferStore::Unlock()
{
    // Unlock sends nothing. Lock has already noted the range, and the upload waits for Prepare.
    if (!m_locked)
        return D3DERR_INVALIDCALL;
    m_locked = false;
    return D3D_OK;
}

// Needs a current context and leaves the buffer bound to target. Changes since the last call go up
// here, so a draw has to come through this after the program's writes.
GLuint BufferStore::Prepare(GLenum target)
{
    if (!m_gl) {
        gl.glGenBuffers(1, &m_gl);
        m_whole = true;
    }
    gl.glBindBuffer(target, m_gl);
    GLenum hint = (m_usage & D3DUSAGE_DYNAMIC) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    // A whole upload allocates the GL storage, which glBufferSubData needs to exist, so a new
    // buffer must take this branch first. It also covers any dirty span, which is therefore
    // cleared.
    if (m_whole) {
        gl.glBufferData(target, static_cast<GLsizeiptr>(m_bytes.size()), m_bytes.data(), hint);
        m_whole = false;
        m_dirtyLo = m_dirtyHi = 0;
    } else if (m_dirtyLo < m_dirtyHi) {
        gl.glBufferSubData(target, m_dirtyLo, m_dirtyHi - m_dirtyLo, m_bytes.data() + m_dirtyLo);
        m_dirtyLo = m_dirtyHi = 0;
    }
    return m_gl;
}

void BufferStore::DropGl()
{
    // Without a ready context the name is only forgotten. Either way the next Prepare makes a new
    // buffer and fills it from the memory copy, which is how contents outlast the GL object.
    if (m_gl && GlReady()) {
        MakeCurrent();
        gl.glDeleteBuffers(1, &m_gl);
    }
    m_gl = 0;
    m_whole = true;
}

template <class Interface>
BufferObject<Interface>::~BufferObject()
{
    // Undoes the Track of the creating call, so the device keeps no pointer to a dead buffer. The
    // device pointer may be null, hence the test.
    if (m_store.m_device)
        m_store.m_device->Forget(this);
    m_store.DropGl();
}

// The destructor's body is visible only in this source file, so both kinds are instantiated here
// for other files to link against.
template class BufferObject<IDirect3DVertexBuffer9>;
template class BufferObject<IDirect3DIndexBuffer9>;

HRESULT VertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    *desc = {D3DFMT_UNKNOWN, D3DRTYPE_VERTEXBUFFER, m_store.m_usage, m_store.m_pool, m_store.Size(), m_fvf};
    return D3D_OK;
}

HRESULT IndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    *desc = {m_format, D3DRTYPE_INDEXBUFFER, m_store.m_usage, m_store.m_pool, m_store.Size()};
    return D3D_OK;
}

ULONG VertexDeclaration::Release()
{
    // The count is kept in a local because m_ref is gone after the delete.
    ULONG n = --m_ref;
    if (n == 0)
        delete this;
    return n;
}

HRESULT VertexDeclaration::GetDeclaration(D3DVERTEXELEMENT9* elements, UINT* count)
{
    if (!count)
        return D3DERR_INVALIDCALL;
    // One more than the stored elements, for the end marker: three elements report 4 and the
    // marker goes to elements[3]. The incoming *count is not read, so the array must have room for
    // all of them.
    UINT n = static_cast<UINT>(m_elements.size()) + 1;
    if (elements) {
        std::copy(m_elements.begin(), m_elements.end(), elements);
        elements[n - 1] = D3DDECL_END();
    }
    *count = n;
    return D3D_OK;
}

namespace {

// Buffers of the default pool live only as long as the device is not reset;
// the system-memory and scratch pools do not hold drawable buffers here, and
// a dynamic buffer is never managed.
bool BufferRequestValid(UINT length, DWORD usage, D3DPOOL pool)
{
    return length != 0 && (pool == D3DPOOL_DEFAULT || pool == D3DPOOL_MANAGED) &&
           !((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED);
}

}  // namespace

HRESULT Device::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer,
                                   HANDLE*)
{
    if (!buffer)
        return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    if (!BufferRequestValid(length, usage, pool))
        return D3DERR_INVALIDCALL;
    auto* b = new VertexBuffer(this, length, usage, fvf, pool);
    // The device learns of the buffer here; its destructor takes it off again through Forget.
    Track(b);
    *buffer = b;
    return D3D_OK;
}

HRESULT Device::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DIndexBuffer9** buffer, HANDLE*)
{
    if (!buffer)
        return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    // Indices are 16 or 32 bits wide; any other format is refused before anything is allocated,
    // and the caller's pointer stays null.
    if (!BufferRequestValid(length, usage, pool) || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    auto* b = new IndexBuffer(this, length, usage, format, pool);
    Track(b);
    *buffer = b;
    return D3D_OK;
}

}  // namespace d3d9impl
