#pragma once
// A stream over a disk file, with 64-bit positions and an optional view of
// the whole file mapped into memory (reads and writes inside the view copy
// straight from or to it).
#include "client/core/framework/zstream.h"
#include "platform/base/wintypes.h"

class ZFileStream : public ZISeekableStream
{
public:
    static constexpr std::uint32_t kOpen = 1;
    static constexpr std::uint32_t kWritable = 2;
    static constexpr std::uint32_t kWholeFileMapped = 4;

    ZFileStream() = default;
    ~ZFileStream() override;
    ZFileStream(const ZFileStream&) = delete;
    ZFileStream& operator=(const ZFileStream&) = delete;

    // CreateFileW with the given disposition, share mode and access; a
    // sharing violation is retried 5 more times 200 ms apart. Failures
    // throw ZException with the system error.
    void Open(const char16_t* path, DWORD creationDisposition, DWORD shareMode, DWORD desiredAccess);
    // An existing file, read access, shared for reading.
    void OpenRead(const char16_t* path);
    // The wait between two attempts of an open that met a sharing
    // violation: Sleep, unless a test counts the waits instead. Returns
    // the wait it replaces; null puts Sleep back.
    using RetryWait = void (*)(DWORD milliseconds);
    static RetryWait SetRetryWait(RetryWait wait);
    static constexpr int kOpenAttempts = 6;
    static constexpr DWORD kSharingRetryMs = 200;
    // False when unmapping or closing failed (the first error is left as
    // the last error); the stream is closed either way.
    bool Close();
    bool IsOpen() const { return (m_flags & kOpen) != 0; }

    // Maps the whole file (read-only unless opened for writing) and returns
    // the view. Failures throw ZException with the system error.
    void* MapWholeFile(const char16_t* mappingName = nullptr);

    std::uint32_t Read(void* buf, std::uint32_t n) override;
    // n bytes at the file offset, neither using nor moving the stream's
    // position: several threads may read one stream at once this way, as
    // long as none of them opens, closes, maps or writes it meanwhile.
    // Short only at the end of the file; failures throw ZException with the
    // system error.
    std::uint32_t ReadAt(std::uint64_t offset, void* buf, std::uint32_t n) const;
    // All n bytes at the offset, or ZException 38 (ERROR_HANDLE_EOF).
    void ReadExactAt(std::uint64_t offset, void* buf, std::uint32_t n) const;
    std::uint32_t Write(const void* buf, std::uint32_t n) override;
    std::uint32_t ReadAll(void* buf, std::uint32_t n) override;
    std::uint32_t WriteAll(const void* buf, std::uint32_t n) override;
    void Flush(int flag) override;
    std::uint32_t CopyTo(ZIStream* dst, std::uint32_t n) override;
    std::uint32_t CopyFrom(ZIStream* src, std::uint32_t n) override;

    // 32-bit forms: a value beyond 32 bits throws ZException 1.
    std::uint32_t GetPosition() override;
    std::uint32_t Seek(std::int32_t offset, int origin) override;
    std::uint32_t GetLength() override;
    std::uint32_t GetLength32() { return GetLength(); }
    void SetLength(std::uint32_t n) override { SetLength64(n); }

    std::uint64_t GetPosition64() const { return m_position; }
    std::uint64_t Seek64(std::int64_t offset, int origin);
    std::uint64_t GetLength64();
    // Throws ZException 1 while a view exists.
    void SetLength64(std::uint64_t n);

private:
    bool ViewCovers(std::uint64_t pos, std::uint64_t n) const
    {
        return m_view && pos >= m_viewStart && pos <= m_viewEnd && n <= m_viewEnd - pos;
    }
    unsigned char* ViewAt(std::uint64_t pos) const { return m_view + (pos - m_viewStart); }
    // Unmaps the view and puts the file pointer back at the position.
    bool Unmap(DWORD* firstError);
    // The file pointer follows the stream's position only while no view
    // serves the reads; this brings it back before a system read or write.
    void SyncFilePointer();
    void CheckWritableView() const;

    std::uint64_t m_position = 0;
    HANDLE m_file = INVALID_HANDLE_VALUE;
    HANDLE m_mapping = nullptr;
    unsigned char* m_view = nullptr;
    std::uint64_t m_viewStart = 0;
    std::uint64_t m_viewEnd = 0;
    ZCopyBuffer* m_copyBuffer = nullptr;
    std::uint32_t m_flags = 0;
};
