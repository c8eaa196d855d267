#include "client/core/framework/zfilestream.h"

#include "platform/base/files.h"
#include "platform/base/handles.h"
#include "platform/base/lasterror.h"
#include "platform/base/threads.h"

#include <atomic>
#include <cstring>

namespace {

[[noreturn]] void ThrowLastError()
{
    DWORD e = GetLastError();
    throw ZException(e ? e : ERROR_INVALID_FUNCTION);
}

void SleepBetweenAttempts(DWORD ms) { Sleep(ms); }

std::atomic<ZFileStream::RetryWait> g_retryWait {&SleepBetweenAttempts};

} // namespace

ZFileStream::RetryWait ZFileStream::SetRetryWait(RetryWait wait)
{
    return g_retryWait.exchange(wait ? wait : &SleepBetweenAttempts);
}

ZFileStream::~ZFileStream()
{
    Close();
    if (m_copyBuffer)
        ZRecyclable<ZCopyBuffer, 1>::GiveBack(m_copyBuffer);
}

void ZFileStream::Open(const char16_t* path, DWORD creationDisposition, DWORD shareMode, DWORD desiredAccess)
{
    if (!Close())
        ThrowLastError();
    for (int attempt = 1;; ++attempt)
    {
        HANDLE h = CreateFileW(path, desiredAccess, shareMode, nullptr, creationDisposition, FILE_ATTRIBUTE_NORMAL,
                               nullptr);
        if (h != INVALID_HANDLE_VALUE)
        {
            m_file = h;
            m_flags = kOpen | ((desiredAccess & GENERIC_WRITE) ? kWritable : 0);
            m_position = 0;
            return;
        }
        const DWORD e = GetLastError();
        if (e != ERROR_SHARING_VIOLATION || attempt == kOpenAttempts)
            throw ZException(e);
        g_retryWait.load()(kSharingRetryMs);
    }
}

void ZFileStream::OpenRead(const char16_t* path) { Open(path, OPEN_EXISTING, FILE_SHARE_READ, GENERIC_READ); }

bool ZFileStream::Unmap(DWORD* firstError)
{
    bool ok = true;
    if (m_view)
    {
        if (!UnmapViewOfFile(m_view))
        {
            ok = false;
            if (!*firstError)
                *firstError = GetLastError();
        }
        m_view = nullptr;
        m_viewStart = m_viewEnd = 0;
        LARGE_INTEGER to;
        to.QuadPart = static_cast<LONGLONG>(m_position);
        SetFilePointerEx(m_file, to, nullptr, FILE_BEGIN);
    }
    if (m_mapping)
    {
        if (!CloseHandle(m_mapping))
        {
            ok = false;
            if (!*firstError)
                *firstError = GetLastError();
        }
        m_mapping = nullptr;
    }
    m_flags &= ~kWholeFileMapped;
    return ok;
}

bool ZFileStream::Close()
{
    DWORD firstError = 0;
    bool ok = Unmap(&firstError);
    if (m_file != INVALID_HANDLE_VALUE)
    {
        if (!CloseHandle(m_file))
        {
            ok = false;
            if (!firstError)
                firstError = GetLastError();
        }
        m_file = INVALID_HANDLE_VALUE;
    }
    m_flags = 0;
    if (!ok)
        SetLastError(firstError);
    return ok;
}

void* ZFileStream::MapWholeFile(const char16_t* mappingName)
{
    DWORD firstError = 0;
    if (!Unmap(&firstError))
        throw ZException(firstError);
    const bool writable = (m_flags & kWritable) != 0;
    m_mapping = CreateFileMappingW(m_file, nullptr, writable ? PAGE_READWRITE : PAGE_READONLY, 0, 0, mappingName);
    if (!m_mapping)
        ThrowLastError();
    void* view = MapViewOfFile(m_mapping, writable ? FILE_MAP_WRITE : FILE_MAP_READ, 0, 0, 0);
    if (!view)
    {
        const DWORD e = GetLastError();
        CloseHandle(m_mapping);
        m_mapping = nullptr;
        throw ZException(e ? e : ERROR_INVALID_FUNCTION);
    }
    m_view = static_cast<unsigned char*>(view);
    m_viewStart = 0;
    m_viewEnd = GetLength64();
    m_flags |= kWholeFileMapped;
    return view;
}

void ZFileStream::SyncFilePointer()
{
    if (!m_view)
        return;
    LARGE_INTEGER to;
    to.QuadPart = static_cast<LONGLONG>(m_position);
    if (!SetFilePointerEx(m_file, to, nullptr, FILE_BEGIN))
        ThrowLastError();
}

// A read-only view cannot take bytes: the write fails as the system write
// on a read-only file would.
void ZFileStream::CheckWritableView() const
{
    if (!(m_flags & kWritable))
        throw ZException(ERROR_ACCESS_DENIED);
}

std::uint32_t ZFileStream::Read(void* buf, std::uint32_t n)
{
    if (ViewCovers(m_position, n))
    {
        if (n)
            std::memcpy(buf, ViewAt(m_position), n);
        m_position += n;
        return n;
    }
    SyncFilePointer();
    DWORD got = 0;
    if (!ReadFile(m_file, buf, n, &got, nullptr))
    {
        const DWORD e = GetLastError();
        if (e != ERROR_BROKEN_PIPE)
            throw ZException(e);
        got = 0;
    }
    m_position += got;
    return got;
}

std::uint32_t ZFileStream::ReadAt(std::uint64_t offset, void* buf, std::uint32_t n) const
{
    if (n == 0)
        return 0;
    if (ViewCovers(offset, n))
    {
        std::memcpy(buf, ViewAt(offset), n);
        return n;
    }
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD got = 0;
    if (!ReadFile(m_file, buf, n, &got, &at))
    {
        // A positional read that starts at or past the end fails with
        // ERROR_HANDLE_EOF: here that is a read of nothing.
        const DWORD e = GetLastError();
        if (e != ERROR_HANDLE_EOF)
            throw ZException(e ? e : ERROR_INVALID_FUNCTION);
        got = 0;
    }
    return got;
}

void ZFileStream::ReadExactAt(std::uint64_t offset, void* buf, std::uint32_t n) const
{
    std::uint32_t done = 0;
    while (done < n)
    {
        const std::uint32_t got = ReadAt(offset + done, static_cast<unsigned char*>(buf) + done, n - done);
        if (got == 0)
            throw ZException(ERROR_HANDLE_EOF);
        done += got;
    }
}

std::uint32_t ZFileStream::Write(const void* buf, std::uint32_t n)
{
    if (ViewCovers(m_position, n))
    {
        CheckWritableView();
        if (n)
            std::memcpy(ViewAt(m_position), buf, n);
        m_position += n;
        return n;
    }
    SyncFilePointer();
    DWORD put = 0;
    if (!WriteFile(m_file, buf, n, &put, nullptr))
        ThrowLastError();
    m_position += put;
    return put;
}

std::uint32_t ZFileStream::ReadAll(void* buf, std::uint32_t n)
{
    if (ViewCovers(m_position, n))
        return Read(buf, n);
    return ZIStream::ReadAll(buf, n);
}

std::uint32_t ZFileStream::WriteAll(const void* buf, std::uint32_t n)
{
    if (ViewCovers(m_position, n))
        return Write(buf, n);
    return ZIStream::WriteAll(buf, n);
}

void ZFileStream::Flush(int)
{
    if (m_view && !FlushViewOfFile(m_view, 0))
        ThrowLastError();
    if ((m_flags & kWritable) && !FlushFileBuffers(m_file))
        ThrowLastError();
}

std::uint64_t ZFileStream::Seek64(std::int64_t offset, int origin)
{
    if (origin == kFromPosition)
    {
        offset += static_cast<std::int64_t>(m_position);
        origin = kFromStart;
    }
    if (m_view && origin == kFromStart && offset >= static_cast<std::int64_t>(m_viewStart))
    {
        m_position = static_cast<std::uint64_t>(offset);
        return m_position;
    }
    LARGE_INTEGER to, now;
    to.QuadPart = offset;
    if (!SetFilePointerEx(m_file, to, &now, static_cast<DWORD>(origin)))
        ThrowLastError();
    m_position = static_cast<std::uint64_t>(now.QuadPart);
    return m_position;
}

std::uint64_t ZFileStream::GetLength64()
{
    LARGE_INTEGER size;
    if (!GetFileSizeEx(m_file, &size))
        ThrowLastError();
    return static_cast<std::uint64_t>(size.QuadPart);
}

void ZFileStream::SetLength64(std::uint64_t n)
{
    if (m_view)
        throw ZException(ERROR_INVALID_FUNCTION);
    LARGE_INTEGER to;
    to.QuadPart = static_cast<LONGLONG>(n);
    if (!SetFilePointerEx(m_file, to, nullptr, FILE_BEGIN))
        ThrowLastError();
    const BOOL ok = SetEndOfFile(m_file);
    const DWORD e = ok ? 0 : GetLastError();
    to.QuadPart = static_cast<LONGLONG>(m_position);
    SetFilePointerEx(m_file, to, nullptr, FILE_BEGIN);
    if (!ok)
        throw ZException(e ? e : ERROR_INVALID_FUNCTION);
}

std::uint32_t ZFileStream::GetPosition()
{
    if (m_position > 0xFFFFFFFFull)
        throw ZException(ERROR_INVALID_FUNCTION);
    return static_cast<std::uint32_t>(m_position);
}

std::uint32_t ZFileStream::Seek(std::int32_t offset, int origin)
{
    const std::uint64_t pos = Seek64(offset, origin);
    return pos > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<std::uint32_t>(pos);
}

std::uint32_t ZFileStream::GetLength()
{
    const std::uint64_t n = GetLength64();
    if (n > 0xFFFFFFFFull)
        throw ZException(ERROR_INVALID_FUNCTION);
    return static_cast<std::uint32_t>(n);
}

std::uint32_t ZFileStream::CopyTo(ZIStream* dst, std::uint32_t n)
{
    const bool whole = (m_flags & kWholeFileMapped) != 0;
    if (n == 0 && !whole)
    {
        const std::uint64_t len = GetLength64();
        if (len > m_position && len - m_position > 0xFFFFFFFFull)
            throw ZException(ERROR_INVALID_PARAMETER);
    }
    if ((n != 0 && ViewCovers(m_position, n)) || (n == 0 && whole))
    {
        std::uint64_t count = n;
        if (n == 0)
        {
            count = m_viewEnd > m_position ? m_viewEnd - m_position : 0;
            if (count > 0xFFFFFFFFull)
                throw ZException(ERROR_INVALID_PARAMETER);
        }
        if (count)
            dst->WriteExact(ViewAt(m_position), static_cast<std::uint32_t>(count));
        m_position += count;
        return static_cast<std::uint32_t>(count);
    }
    return dst->CopyFrom(this, n);
}

std::uint32_t ZFileStream::CopyFrom(ZIStream* src, std::uint32_t n)
{
    const bool whole = (m_flags & kWholeFileMapped) != 0;
    if ((n != 0 && ViewCovers(m_position, n)) || (n == 0 && whole && m_position < m_viewEnd))
    {
        CheckWritableView();
        std::uint64_t room = n ? n : m_viewEnd - m_position;
        if (room > 0xFFFFFFFFull)
            room = 0xFFFFFFFFull;
        const std::uint32_t got = src->ReadAll(ViewAt(m_position), static_cast<std::uint32_t>(room));
        m_position += got;
        return got;
    }
    if (!m_copyBuffer)
        m_copyBuffer = static_cast<ZCopyBuffer*>(ZRecyclable<ZCopyBuffer, 1>::Take());
    return CopyFromThrough(src, n, m_copyBuffer->data);
}
