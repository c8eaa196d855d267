#include "client/core/framework/zstream.h"

#include "client/core/framework/zmemory.h"
#include "platform/base/wintypes.h"

#include <cstring>

using ZCopyBufferRecycler = ZRecyclable<ZCopyBuffer, 1>;

// --- ZIStream --------------------------------------------------------------

std::uint32_t ZIStream::Read(void*, std::uint32_t) { return 0; }
std::uint32_t ZIStream::Write(const void*, std::uint32_t) { return 0; }
void ZIStream::Flush(int) {}

std::uint32_t ZIStream::ReadAll(void* buf, std::uint32_t n)
{
    std::uint32_t done = 0;
    while (done < n)
    {
        std::uint32_t got = Read(static_cast<unsigned char*>(buf) + done, n - done);
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

std::uint32_t ZIStream::WriteAll(const void* buf, std::uint32_t n)
{
    std::uint32_t done = 0;
    while (done < n)
    {
        std::uint32_t put = Write(static_cast<const unsigned char*>(buf) + done, n - done);
        if (put == 0)
            break;
        done += put;
    }
    return done;
}

std::uint32_t ZIStream::CopyTo(ZIStream* dst, std::uint32_t n) { return dst->CopyFrom(this, n); }

std::uint32_t ZIStream::CopyFrom(ZIStream* src, std::uint32_t n)
{
    struct Lease
    {
        ZCopyBuffer* buf = static_cast<ZCopyBuffer*>(ZCopyBufferRecycler::Take());
        ~Lease() { ZCopyBufferRecycler::GiveBack(buf); }
    } lease;
    return CopyFromThrough(src, n, lease.buf->data);
}

std::uint32_t ZIStream::CopyFromThrough(ZIStream* src, std::uint32_t n, unsigned char* buffer)
{
    const bool unlimited = n == 0;
    std::uint32_t remaining = n;
    std::uint32_t total = 0;
    for (;;)
    {
        constexpr std::uint32_t kPiece = ZCopyBuffer::GetCount();
        const std::uint32_t want = unlimited || remaining > kPiece ? kPiece : remaining;
        const std::uint32_t got = src->ReadAll(buffer, want);
        WriteExact(buffer, got);
        total += got;
        if (!unlimited)
            remaining -= got;
        if (got < want || (!unlimited && remaining == 0))
            break;
    }
    return total;
}

void ZIStream::ReadExact(void* buf, std::uint32_t n)
{
    if (ReadAll(buf, n) < n)
        throw ZException(ERROR_HANDLE_EOF);
}

void ZIStream::WriteExact(const void* buf, std::uint32_t n)
{
    if (WriteAll(buf, n) < n)
        throw ZException(ERROR_HANDLE_EOF);
}

// --- ZMemoryStream -----------------------------------------------------------

ZMemoryStream::ZMemoryStream() { AddChunk(32); }

ZMemoryStream::~ZMemoryStream() { FreeChunks(); }

void ZMemoryStream::FreeChunks()
{
    for (CHUNK& c : m_chunks)
        ZMemoryPool::Free(c.data);
    m_chunks.RemoveAll();
    m_current = nullptr;
    m_capacity = m_length = m_position = 0;
}

void ZMemoryStream::AddChunk(std::uint32_t size, bool zero)
{
    void* data = ZGetGeneralPool().TryAlloc(size);
    if (!data)
        throw ZException(ERROR_NOT_ENOUGH_MEMORY);
    // Zeroed: room reached by a seek or a length change reads as zeros.
    if (zero)
        std::memset(data, 0, size);
    CHUNK c;
    c.size = size;
    c.start = m_capacity;
    c.data = static_cast<unsigned char*>(data);
    m_current = m_chunks.AddTail(c);
    m_capacity += size;
}

void ZMemoryStream::Locate(std::uint32_t pos)
{
    CHUNK* c = m_current;
    while (pos < c->start)
    {
        CHUNK* p = c;
        m_chunks.GetPrev(p);
        if (!p)
            break;
        c = p;
    }
    while (pos >= c->start + c->size)
    {
        CHUNK* n = c;
        m_chunks.GetNext(n);
        if (!n)
            break;
        c = n;
    }
    m_current = c;
}

std::uint32_t ZMemoryStream::Room(bool grow, std::uint32_t wanted)
{
    const std::uint32_t end = m_current->start + m_current->size;
    if (m_position < end)
        return end - m_position;
    CHUNK* next = m_current;
    m_chunks.GetNext(next);
    if (next)
    {
        m_current = next;
        return next->size;
    }
    if (!grow)
        return 0;
    // The stream stays within 32-bit positions.
    const std::uint32_t left = 0xFFFFFFFFu - m_capacity;
    std::uint32_t size = wanted > m_capacity ? wanted : m_capacity;
    if (size > left)
        size = left;
    if (size == 0)
        return 0;
    AddChunk(size);
    return size;
}

std::uint32_t ZMemoryStream::Read(void* buf, std::uint32_t n)
{
    const std::uint32_t avail = m_length > m_position ? m_length - m_position : 0;
    if (n > avail)
        n = avail;
    std::uint32_t done = 0;
    while (done < n)
    {
        std::uint32_t room = Room(false, 0);
        if (room == 0)
            break;
        std::uint32_t k = n - done < room ? n - done : room;
        std::memcpy(static_cast<unsigned char*>(buf) + done, m_current->data + (m_position - m_current->start), k);
        done += k;
        m_position += k;
    }
    return done;
}

std::uint32_t ZMemoryStream::Write(const void* buf, std::uint32_t n)
{
    std::uint32_t done = 0;
    while (done < n)
    {
        std::uint32_t room = Room(true, n - done);
        if (room == 0)
            break;
        std::uint32_t k = n - done < room ? n - done : room;
        std::memcpy(m_current->data + (m_position - m_current->start), static_cast<const unsigned char*>(buf) + done, k);
        done += k;
        m_position += k;
    }
    if (m_position > m_length)
        m_length = m_position;
    return done;
}

std::uint32_t ZMemoryStream::Seek(std::int32_t offset, int origin)
{
    std::int64_t base;
    switch (origin)
    {
    case kFromStart:
        base = 0;
        break;
    case kFromPosition:
        base = m_position;
        break;
    case kFromEnd:
        base = m_length;
        break;
    default:
        throw ZException(ERROR_INVALID_PARAMETER);
    }
    const std::int64_t target = base + offset;
    if (target < 0)
        throw ZException(ERROR_NEGATIVE_SEEK);
    if (target > 0xFFFFFFFFll)
        throw ZException(ERROR_INVALID_PARAMETER);
    const auto t = static_cast<std::uint32_t>(target);
    if (t > m_capacity)
        AddChunk(t - m_capacity);
    m_position = t;
    if (t > m_length)
        m_length = t;
    Locate(t);
    return t;
}

void ZMemoryStream::SetLength(std::uint32_t n)
{
    if (n > m_capacity)
    {
        AddChunk(n - m_capacity);
        // The added chunk became the current one; the position has not moved.
        Locate(m_position);
    }
    // Cut bytes are cleared, so that growing again reads zeros as a file
    // does, not the old data.
    if (n < m_length)
        for (CHUNK& c : m_chunks)
        {
            const std::uint32_t from = n > c.start ? n : c.start;
            const std::uint32_t to = m_length < c.start + c.size ? m_length : c.start + c.size;
            if (from < to)
                std::memset(c.data + (from - c.start), 0, to - from);
        }
    m_length = n;
    if (m_position > n)
    {
        m_position = n;
        Locate(n);
    }
}

// The data ends at the length: room of the last chunk beyond it is never
// copied out.
std::uint32_t ZMemoryStream::CopyTo(ZIStream* dst, std::uint32_t n)
{
    const std::uint32_t avail = m_length > m_position ? m_length - m_position : 0;
    if (n == 0 || n > avail)
        n = avail;
    std::uint32_t done = 0;
    while (done < n)
    {
        std::uint32_t room = Room(false, 0);
        if (room == 0)
            break;
        std::uint32_t k = n - done < room ? n - done : room;
        dst->WriteExact(m_current->data + (m_position - m_current->start), k);
        done += k;
        m_position += k;
    }
    return done;
}

std::uint32_t ZMemoryStream::CopyFrom(ZIStream* src, std::uint32_t n)
{
    const bool unlimited = n == 0;
    std::uint32_t remaining = n;
    std::uint32_t total = 0;
    for (;;)
    {
        std::uint32_t room = Room(true, unlimited ? 0 : remaining);
        if (room == 0)
            break;
        std::uint32_t want = !unlimited && remaining < room ? remaining : room;
        std::uint32_t got = src->ReadAll(m_current->data + (m_position - m_current->start), want);
        m_position += got;
        total += got;
        if (m_position > m_length)
            m_length = m_position;
        if (!unlimited)
            remaining -= got;
        if (got < want || (!unlimited && remaining == 0))
            break;
    }
    return total;
}

std::uint32_t ZMemoryStream::LoadFrom(ZIStream* src, std::uint32_t n)
{
    const std::uint32_t size = n > 32 ? n : 32;
    // The new chunk first: a failed allocation leaves the old contents.
    void* data = ZGetGeneralPool().TryAlloc(size);
    if (!data)
        throw ZException(ERROR_NOT_ENOUGH_MEMORY);
    FreeChunks();
    CHUNK c;
    c.size = size;
    c.data = static_cast<unsigned char*>(data);
    m_current = m_chunks.AddTail(c);
    m_capacity = size;
    std::uint32_t got = 0;
    try
    {
        got = n ? src->ReadAll(c.data, n) : 0;
    }
    catch (...)
    {
        std::memset(c.data, 0, size);
        throw;
    }
    std::memset(c.data + got, 0, size - got);
    m_length = got;
    return got;
}

unsigned char* ZMemoryStream::GetContiguousData()
{
    for (CHUNK& c : m_chunks)
        if (m_length <= c.start + c.size)
            return c.start == 0 ? c.data : nullptr;
    return nullptr;
}

// --- ZArrayStream ------------------------------------------------------------

std::uint32_t ZArrayStream::Limit(std::uint32_t n) const
{
    if (m_size == 0)
        return n;
    const std::uint32_t left = m_size > m_position ? m_size - m_position : 0;
    return n < left ? n : left;
}

std::uint32_t ZArrayStream::Read(void* buf, std::uint32_t n)
{
    n = Limit(n);
    if (n)
        std::memcpy(buf, m_data + m_position, n);
    m_position += n;
    return n;
}

std::uint32_t ZArrayStream::Write(const void* buf, std::uint32_t n)
{
    n = Limit(n);
    if (n)
        std::memcpy(m_data + m_position, buf, n);
    m_position += n;
    return n;
}

std::uint32_t ZArrayStream::CopyTo(ZIStream* dst, std::uint32_t n)
{
    if (m_size == 0)
    {
        if (n == 0)
            throw ZException(ERROR_INVALID_PARAMETER);
    }
    else
    {
        const std::uint32_t left = Limit(0xFFFFFFFFu);
        if (n == 0 || n > left)
            n = left;
    }
    dst->WriteExact(m_data + m_position, n);
    m_position += n;
    return n;
}

std::uint32_t ZArrayStream::CopyFrom(ZIStream* src, std::uint32_t n)
{
    if (m_size != 0 || n != 0)
    {
        n = m_size != 0 && n == 0 ? Limit(0xFFFFFFFFu) : Limit(n);
        const std::uint32_t got = src->ReadAll(m_data + m_position, n);
        m_position += got;
        return got;
    }
    // Unbounded array, no count: until the source ends.
    std::uint32_t total = 0;
    for (;;)
    {
        const std::uint32_t piece = 1u << 30;
        const std::uint32_t got = src->ReadAll(m_data + m_position, piece);
        m_position += got;
        total += got;
        if (got < piece)
            return total;
    }
}

std::uint32_t ZArrayStream::Seek(std::int32_t offset, int origin)
{
    std::int64_t base;
    switch (origin)
    {
    case kFromStart:
        base = 0;
        break;
    case kFromPosition:
        base = m_position;
        break;
    case kFromEnd:
        if (m_size == 0)
            throw ZException(ERROR_INVALID_PARAMETER);
        base = m_size;
        break;
    default:
        throw ZException(ERROR_INVALID_PARAMETER);
    }
    const std::int64_t target = base + offset;
    if (target < 0)
        throw ZException(ERROR_NEGATIVE_SEEK);
    if ((m_size != 0 && target > m_size) || target > 0xFFFFFFFFll)
        throw ZException(ERROR_INVALID_PARAMETER);
    m_position = static_cast<std::uint32_t>(target);
    return m_position;
}

void ZArrayStream::SetLength(std::uint32_t) { throw ZException(ERROR_INVALID_FUNCTION); }

void ZReadFromBuffer(void* dst, std::uint32_t n, const void* buf, std::uint32_t len, std::uint32_t& pos)
{
    if (pos > len || n > len - pos)
        throw ZException(ERROR_HANDLE_EOF);
    if (n)
        std::memcpy(dst, static_cast<const unsigned char*>(buf) + pos, n);
    pos += n;
}
