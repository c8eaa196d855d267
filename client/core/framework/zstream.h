#pragma once
// Byte streams: every byte input and output of the client that is not a
// socket. Failures throw ZException (zexception.h); Read, ReadAll, Write
// and WriteAll may move fewer bytes than asked only at the end of the data.
#include "client/core/framework/zexception.h"
#include "client/core/framework/zlist.h"
#include "client/core/framework/zref.h"

#include <cstdint>

class ZIStream
{
public:
    virtual ~ZIStream() = default;

    virtual std::uint32_t Read(void* buf, std::uint32_t n);
    virtual std::uint32_t Write(const void* buf, std::uint32_t n);
    virtual void Flush(int flag);
    // Read / Write until n bytes moved or a call moves nothing.
    virtual std::uint32_t ReadAll(void* buf, std::uint32_t n);
    virtual std::uint32_t WriteAll(const void* buf, std::uint32_t n);
    // n = 0: everything up to the end of the source.
    virtual std::uint32_t CopyTo(ZIStream* dst, std::uint32_t n);
    virtual std::uint32_t CopyFrom(ZIStream* src, std::uint32_t n);
    // Exactly n bytes, else ZException 38.
    virtual void ReadExact(void* buf, std::uint32_t n);
    virtual void WriteExact(const void* buf, std::uint32_t n);

protected:
    // The copy loop of CopyFrom through a 64 KB buffer.
    std::uint32_t CopyFromThrough(ZIStream* src, std::uint32_t n, unsigned char* buffer);
};

// The streams' 64 KB copy buffer, recycled one to a block.
using ZCopyBuffer = ZFixedArray<unsigned char, 65536>;

class ZISeekableStream : public ZIStream
{
public:
    enum : int
    {
        kFromStart = 0,
        kFromPosition = 1,
        kFromEnd = 2
    };
    virtual std::uint32_t GetPosition() = 0;
    // Returns the new position.
    virtual std::uint32_t Seek(std::int32_t offset, int origin) = 0;
    virtual std::uint32_t GetLength() = 0;
    virtual void SetLength(std::uint32_t n) = 0;
};

// A growable in-memory stream made of chunks: the first of 32 bytes, each
// further one at least as big as all before it.
class ZMemoryStream : public ZISeekableStream
{
public:
    struct CHUNK
    {
        std::uint32_t size = 0;
        std::uint32_t start = 0; // offset of its first byte in the stream
        unsigned char* data = nullptr;
    };

    ZMemoryStream();
    ~ZMemoryStream() override;
    ZMemoryStream(const ZMemoryStream&) = delete;
    ZMemoryStream& operator=(const ZMemoryStream&) = delete;

    std::uint32_t Read(void* buf, std::uint32_t n) override;
    std::uint32_t Write(const void* buf, std::uint32_t n) override;
    std::uint32_t ReadAll(void* buf, std::uint32_t n) override { return Read(buf, n); }
    std::uint32_t WriteAll(const void* buf, std::uint32_t n) override { return Write(buf, n); }
    std::uint32_t CopyTo(ZIStream* dst, std::uint32_t n) override;
    std::uint32_t CopyFrom(ZIStream* src, std::uint32_t n) override;

    std::uint32_t GetPosition() override { return m_position; }
    std::uint32_t Seek(std::int32_t offset, int origin) override;
    std::uint32_t GetLength() override { return m_length; }
    void SetLength(std::uint32_t n) override;

    // Drops the contents and reads up to n bytes from src into one chunk of
    // max(n, 32) bytes, without first clearing the room the read fills
    // (room it leaves is zeroed as usual). Returns the bytes read; the
    // length is that count and the position 0. For a known size, such as a
    // pack entry: one allocation and one copy.
    std::uint32_t LoadFrom(ZIStream* src, std::uint32_t n);
    // The data as one block when one chunk holds all of it (always after
    // LoadFrom), else null.
    unsigned char* GetContiguousData();

    std::uint32_t GetCapacity() const { return m_capacity; }
    const ZList<CHUNK>& GetChunks() const { return m_chunks; }

private:
    // zero = false only for room the caller fills (or clears) at once.
    void AddChunk(std::uint32_t size, bool zero = true);
    void FreeChunks();
    // Moves the current chunk to the one holding pos (a position on a
    // boundary belongs to the chunk that starts there, when one exists).
    void Locate(std::uint32_t pos);
    // Room at the position in the current chunk, moving to (or adding) the
    // next chunk when the current one is used up; 0 when grow is false and
    // no chunk follows.
    std::uint32_t Room(bool grow, std::uint32_t wanted);

    ZList<CHUNK> m_chunks;
    CHUNK* m_current = nullptr;
    std::uint32_t m_position = 0;
    std::uint32_t m_capacity = 0;
    std::uint32_t m_length = 0;
};

// A reference-counted memory stream (pack entries are handed out as
// ZRef<CMemoryChunk>).
class CMemoryChunk : public ZMemoryStream, public ZRefCounted
{
};

// A view of a byte array it does not own. A size of 0 means unbounded.
class ZArrayStream : public ZISeekableStream
{
public:
    ZArrayStream(void* data, std::uint32_t size) : m_data(static_cast<unsigned char*>(data)), m_size(size) {}

    std::uint32_t Read(void* buf, std::uint32_t n) override;
    std::uint32_t Write(const void* buf, std::uint32_t n) override;
    std::uint32_t CopyTo(ZIStream* dst, std::uint32_t n) override;
    std::uint32_t CopyFrom(ZIStream* src, std::uint32_t n) override;

    std::uint32_t GetPosition() override { return m_position; }
    std::uint32_t Seek(std::int32_t offset, int origin) override;
    std::uint32_t GetLength() override { return m_size; }
    void SetLength(std::uint32_t n) override;

private:
    std::uint32_t Limit(std::uint32_t n) const;

    unsigned char* m_data;
    std::uint32_t m_size;
    std::uint32_t m_position = 0;
};

// Reads exactly n bytes from buf (len bytes) at pos and advances pos; fewer
// than n remaining throws ZException 38 and leaves pos unchanged.
void ZReadFromBuffer(void* dst, std::uint32_t n, const void* buf, std::uint32_t len, std::uint32_t& pos);
