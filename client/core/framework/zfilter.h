#pragma once
// A filter stream over another stream, used either for reading or for
// writing, never both; a failure of the inner stream poisons it. ZDataFilter
// adds the typed encodings of the client's files: little-endian integers,
// compact integers (one byte for -127..127, else 0x80 and four bytes) and
// strings (a compact count of UTF-16 units, then the units).
#include "client/core/framework/zstream.h"
#include "client/core/framework/zxstring.h"

class ZFilter : public ZIStream
{
public:
    static constexpr std::uint32_t kUnflushed = 2;
    static constexpr std::uint32_t kFailed = 4;
    static constexpr std::uint32_t kWriting = 8;
    static constexpr std::uint32_t kReading = 16;

    explicit ZFilter(ZIStream* inner, std::uint32_t state = 0) : m_inner(inner), m_state(state) {}
    ~ZFilter() override;
    ZFilter(const ZFilter&) = delete;
    ZFilter& operator=(const ZFilter&) = delete;

    std::uint32_t Read(void* buf, std::uint32_t n) override;
    std::uint32_t ReadAll(void* buf, std::uint32_t n) override;
    std::uint32_t CopyTo(ZIStream* dst, std::uint32_t n) override;
    std::uint32_t Write(const void* buf, std::uint32_t n) override;
    std::uint32_t WriteAll(const void* buf, std::uint32_t n) override;
    void Flush(int flag) override;
    std::uint32_t CopyFrom(ZIStream* src, std::uint32_t n) override;

    std::uint32_t GetState() const { return m_state; }
    ZIStream* GetInner() const { return m_inner; }

protected:
    void CheckRead();
    void CheckWrite();

    ZIStream* m_inner;
    std::uint32_t m_state;
};

class ZDataFilter : public ZFilter
{
public:
    using ZFilter::ZFilter;

    std::uint8_t ReadU8();
    std::uint16_t ReadU16();
    std::uint32_t ReadU32();
    std::int8_t ReadI8() { return static_cast<std::int8_t>(ReadU8()); }
    std::int16_t ReadI16() { return static_cast<std::int16_t>(ReadU16()); }
    std::int32_t ReadI32() { return static_cast<std::int32_t>(ReadU32()); }
    void WriteU8(std::uint8_t v);
    void WriteU16(std::uint16_t v);
    void WriteU32(std::uint32_t v);
    void WriteI8(std::int8_t v) { WriteU8(static_cast<std::uint8_t>(v)); }
    void WriteI16(std::int16_t v) { WriteU16(static_cast<std::uint16_t>(v)); }
    void WriteI32(std::int32_t v) { WriteU32(static_cast<std::uint32_t>(v)); }

    std::int32_t ReadCompactInt();
    void WriteCompactInt(std::int32_t v);

    // A count that is negative, or larger than the data that follows, throws
    // ZException 38; room is made only as the characters arrive.
    ZXString<char16_t> ReadString();
    void ReadString(ZXString<char16_t>& out) { out = ReadString(); }
    void WriteString(const ZXString<char16_t>& s);
    void WriteString(const char16_t* s, int n = -1);
};

class ZArchive;

// An object attached to an archive hears of its end before the filter's own
// teardown.
class ZArchiveObject
{
public:
    virtual void OnArchiveEnd(ZArchive& archive) = 0;

protected:
    ~ZArchiveObject() = default;
};

// A ZDataFilter whose direction is chosen at construction; serialisation
// routines ask IsLoading() and read or write the same fields in order.
class ZArchive : public ZDataFilter
{
public:
    ZArchive(ZIStream* inner, bool loading) : ZDataFilter(inner, loading ? kReading : 0u) {}
    ~ZArchive() override;

    bool IsLoading() const { return (m_state & kReading) != 0; }
    bool IsStoring() const { return !IsLoading(); }
    void Attach(ZArchiveObject* o) { m_attached = o; }

    // Reads into v or writes v, by direction.
    void Transfer(std::uint8_t& v) { IsLoading() ? void(v = ReadU8()) : WriteU8(v); }
    void Transfer(std::uint16_t& v) { IsLoading() ? void(v = ReadU16()) : WriteU16(v); }
    void Transfer(std::uint32_t& v) { IsLoading() ? void(v = ReadU32()) : WriteU32(v); }
    void Transfer(std::int32_t& v) { IsLoading() ? void(v = ReadI32()) : WriteI32(v); }
    void Transfer(ZXString<char16_t>& s) { IsLoading() ? ReadString(s) : WriteString(s); }
    void TransferCompact(std::int32_t& v) { IsLoading() ? void(v = ReadCompactInt()) : WriteCompactInt(v); }

private:
    ZArchiveObject* m_attached = nullptr;
};
