#include "client/core/framework/zfilter.h"

#include "platform/base/wintypes.h"

ZFilter::~ZFilter()
{
    if (m_state & (kFailed | kReading))
        return;
    if (m_state & kUnflushed)
    {
        m_state = (m_state | kWriting) & ~kUnflushed;
        try
        {
            m_inner->Flush(1);
        }
        catch (const ZException&)
        {
            m_state |= kFailed;
        }
    }
}

void ZFilter::CheckRead()
{
    if (m_state & (kUnflushed | kFailed | kWriting))
        throw ZException(ERROR_ACCESS_DENIED);
    m_state |= kReading;
}

void ZFilter::CheckWrite()
{
    if (m_state & (kFailed | kReading))
        throw ZException(ERROR_ACCESS_DENIED);
}

std::uint32_t ZFilter::Read(void* buf, std::uint32_t n)
{
    CheckRead();
    return m_inner->Read(buf, n);
}

std::uint32_t ZFilter::ReadAll(void* buf, std::uint32_t n)
{
    CheckRead();
    return m_inner->ReadAll(buf, n);
}

std::uint32_t ZFilter::CopyTo(ZIStream* dst, std::uint32_t n)
{
    CheckRead();
    return m_inner->CopyTo(dst, n);
}

std::uint32_t ZFilter::Write(const void* buf, std::uint32_t n)
{
    CheckWrite();
    m_state |= kUnflushed | kWriting;
    try
    {
        return m_inner->Write(buf, n);
    }
    catch (...)
    {
        m_state |= kFailed;
        throw;
    }
}

std::uint32_t ZFilter::WriteAll(const void* buf, std::uint32_t n)
{
    CheckWrite();
    m_state |= kUnflushed | kWriting;
    try
    {
        return m_inner->WriteAll(buf, n);
    }
    catch (...)
    {
        m_state |= kFailed;
        throw;
    }
}

void ZFilter::Flush(int flag)
{
    CheckWrite();
    if (flag == 0)
        return;
    m_state |= kWriting;
    try
    {
        m_inner->Flush(1);
    }
    catch (...)
    {
        m_state |= kFailed;
        throw;
    }
    m_state &= ~kUnflushed;
}

std::uint32_t ZFilter::CopyFrom(ZIStream* src, std::uint32_t n)
{
    CheckWrite();
    m_state |= kWriting;
    try
    {
        return m_inner->CopyFrom(src, n);
    }
    catch (...)
    {
        m_state |= kFailed;
        throw;
    }
}

// --- typed encodings -----------------------------------------------------------

std::uint8_t ZDataFilter::ReadU8()
{
    std::uint8_t b;
    ReadExact(&b, 1);
    return b;
}

std::uint16_t ZDataFilter::ReadU16()
{
    std::uint8_t b[2];
    ReadExact(b, 2);
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::uint32_t ZDataFilter::ReadU32()
{
    std::uint8_t b[4];
    ReadExact(b, 4);
    return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

void ZDataFilter::WriteU8(std::uint8_t v) { WriteExact(&v, 1); }

void ZDataFilter::WriteU16(std::uint16_t v)
{
    const std::uint8_t b[2] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
    WriteExact(b, 2);
}

void ZDataFilter::WriteU32(std::uint32_t v)
{
    const std::uint8_t b[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                               static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
    WriteExact(b, 4);
}

std::int32_t ZDataFilter::ReadCompactInt()
{
    const std::uint8_t b = ReadU8();
    if (b == 0x80)
        return ReadI32();
    return static_cast<std::int8_t>(b);
}

void ZDataFilter::WriteCompactInt(std::int32_t v)
{
    if (v >= -127 && v <= 127)
    {
        WriteU8(static_cast<std::uint8_t>(v));
        return;
    }
    std::uint8_t b[5] = {0x80, static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                         static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> 24)};
    WriteExact(b, 5);
}

ZXString<char16_t> ZDataFilter::ReadString()
{
    const std::int32_t n = ReadCompactInt();
    ZXString<char16_t> s;
    if (n < 0 || n > ZXString<char16_t>::kMaxLength)
        throw ZException(ERROR_HANDLE_EOF);
    if (n == 0)
        return s;
    // Where the inner stream knows its length, a count beyond what remains
    // fails before anything is reserved or read.
    // (A length of 0 tells nothing: an unbounded array stream reports it.)
    if (auto* seekable = dynamic_cast<ZISeekableStream*>(m_inner))
    {
        bool tooLong = false;
        try
        {
            const std::uint32_t len = seekable->GetLength();
            const std::uint32_t pos = seekable->GetPosition();
            tooLong = len != 0 && 2 * static_cast<std::uint64_t>(n) > (len > pos ? len - pos : 0);
        }
        catch (const ZException&)
        {
            // No 32-bit length: the growing reads below still hold.
        }
        if (tooLong)
            throw ZException(ERROR_HANDLE_EOF);
    }
    constexpr std::int32_t kFirstPiece = 4096;
    std::int32_t have = 0;
    std::uint8_t raw[2 * 1024];
    while (have < n)
    {
        const std::int32_t room = have == 0 ? (n < kFirstPiece ? n : kFirstPiece) : (n - have < have ? n - have : have);
        // A throw leaves the buffer locked; the string's release frees it.
        char16_t* p = s.GetBuffer(have + room, true) + have;
        for (std::int32_t done = 0; done < room;)
        {
            const std::int32_t k = room - done < 1024 ? room - done : 1024;
            ReadExact(raw, static_cast<std::uint32_t>(2 * k));
            for (std::int32_t i = 0; i < k; ++i)
                p[done + i] = static_cast<char16_t>(raw[2 * i] | (raw[2 * i + 1] << 8));
            done += k;
        }
        have += room;
        s.ReleaseBuffer(have);
    }
    return s;
}

void ZDataFilter::WriteString(const char16_t* s, int n)
{
    if (!s)
        n = 0;
    else if (n < 0)
        n = ZXString<char16_t>(s).GetLength();
    WriteCompactInt(n);
    std::uint8_t raw[2 * 1024];
    for (int done = 0; done < n;)
    {
        const int k = n - done < 1024 ? n - done : 1024;
        for (int i = 0; i < k; ++i)
        {
            raw[2 * i] = static_cast<std::uint8_t>(s[done + i]);
            raw[2 * i + 1] = static_cast<std::uint8_t>(s[done + i] >> 8);
        }
        WriteExact(raw, static_cast<std::uint32_t>(2 * k));
        done += k;
    }
}

void ZDataFilter::WriteString(const ZXString<char16_t>& s) { WriteString(s.GetData(), s.GetLength()); }

ZArchive::~ZArchive()
{
    if (m_attached)
        m_attached->OnArchiveEnd(*this);
}
