#include "client/net/packet.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "client/core/framework/crypto/scrambler.h"
#include "client/core/framework/zexception.h"
#include "client/net/netsettings.h"
#include "platform/base/wintypes.h"

namespace {

constexpr std::uint32_t kShortData = 38;

[[noreturn]] void ThrowShort() { throw ZException(kShortData); }
[[noreturn]] void ThrowMalformed() { throw ZException(static_cast<std::uint32_t>(E_FAIL)); }

void PutLE(std::uint8_t* p, std::uint64_t v, int n)
{
    for (int i = 0; i < n; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint64_t GetLE(const std::uint8_t* p, int n)
{
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i) v |= std::uint64_t(p[i]) << (8 * i);
    return v;
}

}  // namespace

// ---------------------------------------------------------------------------
// CByteArray

void CByteArray::Append(const void* p, std::size_t n)
{
    if (n == 0) return;
    const std::size_t need = m_bytes.size() + n;
    if (need > m_bytes.capacity()) {
        std::size_t cap = std::max<std::size_t>(m_bytes.capacity(), 1);
        while (cap < need) cap *= 2;
        m_bytes.reserve(cap);
    }
    auto* b = static_cast<const std::uint8_t*>(p);
    m_bytes.insert(m_bytes.end(), b, b + n);
}

void CByteArray::Clear(std::uint32_t keepCapacity)
{
    if (keepCapacity && m_bytes.capacity() != keepCapacity) {
        std::vector<std::uint8_t> fresh;
        fresh.reserve(keepCapacity);
        m_bytes.swap(fresh);
    } else {
        m_bytes.clear();
    }
}

// ---------------------------------------------------------------------------
// CSendPacket

CSendPacket::CSendPacket() = default;

CSendPacket::CSendPacket(std::uint16_t id) { WriteU16(id); }

void CSendPacket::Init(int id)
{
    Clear();
    if (id != -1) WriteU16(static_cast<std::uint16_t>(id));
}

void CSendPacket::Clear()
{
    m_payload.Clear();
    m_sections.clear();
}

void CSendPacket::WriteU8(std::uint8_t v) { m_payload.Append(&v, 1); }

void CSendPacket::WriteU16(std::uint16_t v)
{
    std::uint8_t b[2];
    PutLE(b, v, 2);
    m_payload.Append(b, 2);
}

void CSendPacket::WriteU32(std::uint32_t v)
{
    std::uint8_t b[4];
    PutLE(b, v, 4);
    m_payload.Append(b, 4);
}

void CSendPacket::WriteU64(std::uint64_t v)
{
    std::uint8_t b[8];
    PutLE(b, v, 8);
    m_payload.Append(b, 8);
}

void CSendPacket::WriteBytes(const void* data, std::uint32_t n) { m_payload.Append(data, n); }

void CSendPacket::WriteString(const ZXString<char16_t>& text)
{
    WriteString(text.c_str(), static_cast<std::size_t>(text.GetLength()));
}

void CSendPacket::WriteString(const char16_t* text, std::size_t length)
{
    const std::size_t n = std::min<std::size_t>(length, 0xFFFF);
    WriteU16(static_cast<std::uint16_t>(n));
    std::vector<std::uint8_t> b(n * 2);
    for (std::size_t i = 0; i < n; ++i) PutLE(&b[2 * i], static_cast<std::uint16_t>(text[i]), 2);
    m_payload.Append(b.data(), b.size());
}

void CSendPacket::Frame(ZSocketQueue& queue, std::uint16_t tag, const std::uint32_t* seed, bool scramble) const
{
    const std::uint32_t n = static_cast<std::uint32_t>(m_sections.size());
    const std::uint32_t tableSize = 4 + kSectionEntrySize * n;
    const std::uint64_t body = std::uint64_t(tableSize) + m_payload.size();
    const std::uint64_t total = body + kHeaderSize;

    // The body as one stream: the serialized table, then the payload.
    std::vector<std::uint8_t> table(tableSize);
    PutLE(table.data(), n, 4);
    for (std::uint32_t i = 0; i < n; ++i) {
        std::uint8_t* e = &table[4 + kSectionEntrySize * i];
        PutLE(e, m_sections[i].offset + 10 + kSectionEntrySize * n, 4);
        PutLE(e + 4, m_sections[i].packedSize, 4);
        PutLE(e + 8, m_sections[i].plainSize, 4);
    }
    auto bodyByte = [&](std::uint64_t at, std::uint8_t* out, std::uint64_t count) {
        // Copies body bytes [at, at + count) into out.
        while (count) {
            if (at < tableSize) {
                const std::uint64_t k = std::min<std::uint64_t>(count, tableSize - at);
                std::memcpy(out, table.data() + at, k);
                at += k, out += k, count -= k;
            } else {
                std::memcpy(out, m_payload.data() + (at - tableSize), count);
                count = 0;
            }
        }
    };

    std::uint32_t state = seed ? *seed : 0;
    std::uint64_t placed = 0;  // bytes of the packet placed so far, header included
    bool first = true;
    while (placed < total) {
        const std::uint32_t size =
            static_cast<std::uint32_t>(std::min<std::uint64_t>(total - placed, first ? kFirstChunkMax : kChunkMax));
        ZSocketBuffer::Ref chunk = ZSocketBuffer::Alloc(size);
        std::uint8_t* p = chunk->buf;
        std::uint32_t bodyBytes = size;
        if (first) {
            const std::uint16_t wireTag = seed ? static_cast<std::uint16_t>(tag ^ (*seed >> 16)) : tag;
            PutLE(p, wireTag, 2);
            PutLE(p + 2, static_cast<std::uint32_t>(body), 4);
            p += kHeaderSize;
            bodyBytes -= kHeaderSize;
        }
        const std::uint64_t bodyAt = first ? 0 : placed - kHeaderSize;
        bodyByte(bodyAt, p, bodyBytes);
        if (scramble && bodyBytes) state = PacketScrambler::Forward(p, p, bodyBytes, state);
        queue.push_back(std::move(chunk));
        placed += size;
        first = false;
    }
}

void CSendPacket::Compress()
{
    if (!m_sections.empty()) return;
    const std::uint32_t plain = m_payload.size();
    uLongf cap = static_cast<uLongf>((double(plain) + 12.0) * 1.001 + 1.0);
    std::vector<std::uint8_t> out(cap);
    if (compress2(out.data(), &cap, m_payload.data(), plain, 9) != Z_OK) return;
    out.resize(cap);
    m_payload.Assign(out.data(), out.size());
    m_sections.push_back({0, static_cast<std::uint32_t>(cap), plain});
}

void CSendPacket::AppendUnread(const CInPacket& in)
{
    const std::uint32_t before = m_payload.size();
    const std::uint32_t from = in.m_readPos;
    m_payload.Append(in.m_buffer.data() + from, in.m_buffer.size() - from);
    for (const SCompressedSection& s : in.m_sections)
        if (s.offset >= from) m_sections.push_back({s.offset + before - from, s.packedSize, s.plainSize});
}

void CSendPacket::CopyCompressedSection(const CInPacket& in)
{
    const std::uint32_t at = in.m_readPos;
    for (const SCompressedSection& s : in.m_sections) {
        if (s.offset != at) continue;
        if (in.GetRemaining() < s.packedSize) ThrowShort();
        m_payload.Assign(in.m_buffer.data() + at, s.packedSize);
        m_sections.assign(1, {0, s.packedSize, s.plainSize});
        return;
    }
}

bool CSendPacket::operator==(const CSendPacket& other) const
{
    return m_payload.size() == other.m_payload.size() && m_sections == other.m_sections &&
           std::memcmp(m_payload.data(), other.m_payload.data(), m_payload.size()) == 0;
}

// ---------------------------------------------------------------------------
// CInPacket

CInPacket::CInPacket() { Reset(); }

CInPacket::CInPacket(const CSendPacket& packet)
{
    Reset();
    ZSocketQueue queue;
    packet.Frame(queue, 0, nullptr, false);
    for (ZSocketBuffer::Ref& node : queue)
        while (node) Feed(node);
    ReadCompressedTable();
}

CInPacket CInPacket::FromPayload(const std::uint8_t* bytes, std::size_t n)
{
    CSendPacket p;
    p.Init(-1);
    p.WriteBytes(bytes, static_cast<std::uint32_t>(n));
    return CInPacket(p);
}

CInPacket CInPacket::FromWire(const std::uint8_t* bytes, std::uint32_t n)
{
    CInPacket p;
    p.m_buffer.Assign(bytes, n);
    if (n >= kHeaderSize) {
        p.m_tag = static_cast<std::uint16_t>(GetLE(bytes, 2));
        p.m_bodyLength = static_cast<std::uint32_t>(GetLE(bytes + 2, 4));
        p.m_readPos = kHeaderSize;
    }
    p.m_state = RS_COMPLETED;
    return p;
}

void CInPacket::Reset()
{
    m_state = RS_HEADER;
    m_tag = 0;
    m_bodyLength = 0;
    m_readPos = 0;
    m_buffer.Clear(128);
    m_sections.clear();
}

void CInPacket::CopyTo(CInPacket& target) const
{
    if (&target == this) return;
    target.m_buffer.Clear();
    target.m_buffer.Reserve(m_buffer.size());
    target.m_buffer.Append(m_buffer.data(), m_buffer.size());
    target.m_state = RS_COMPLETED;
    target.m_tag = m_tag;
    target.m_bodyLength = m_bodyLength;
    target.m_readPos = m_readPos;
    target.m_sections = m_sections;
}

int CInPacket::Feed(ZSocketBuffer::Ref& node, int* before)
{
    if (before) *before = m_state;
    if (!node || m_state == RS_COMPLETED) return m_state;
    std::uint32_t taken = 0;
    if (m_state == RS_HEADER) {
        const std::uint32_t k = std::min(kHeaderSize - m_buffer.size(), node->len);
        m_buffer.Append(node->buf, k);
        taken += k;
        if (m_buffer.size() >= kHeaderSize) {
            m_state = RS_BODY;
            m_tag = ReadU16();
            m_bodyLength = ReadU32();
            // Room for the whole packet at once, up to a bound, so that large
            // packets are not copied at every doubling; the header check
            // that follows this feed refuses oversized lengths.
            m_buffer.Reserve(static_cast<std::size_t>(
                std::min<std::uint64_t>(std::uint64_t(m_bodyLength) + kHeaderSize, kMaxSectionSize)));
        }
    }
    if (m_state == RS_BODY) {
        const std::uint64_t want = std::uint64_t(m_bodyLength) + kHeaderSize - m_buffer.size();
        const std::uint32_t k = static_cast<std::uint32_t>(std::min<std::uint64_t>(want, node->len - taken));
        m_buffer.Append(node->buf + taken, k);
        taken += k;
        if (std::uint64_t(m_buffer.size()) >= std::uint64_t(m_bodyLength) + kHeaderSize) m_state = RS_COMPLETED;
    }
    if (taken < node->len)
        node = ZSocketBuffer::View(node, taken, node->len - taken);
    else
        node = nullptr;
    return m_state;
}

void CInPacket::Need(std::uint32_t n) const
{
    if (m_readPos > m_buffer.size() || m_buffer.size() - m_readPos < n) ThrowShort();
}

std::uint8_t CInPacket::ReadU8()
{
    Need(1);
    return m_buffer.data()[m_readPos++];
}

std::uint16_t CInPacket::ReadU16()
{
    Need(2);
    auto v = static_cast<std::uint16_t>(GetLE(m_buffer.data() + m_readPos, 2));
    m_readPos += 2;
    return v;
}

std::uint32_t CInPacket::ReadU32()
{
    Need(4);
    auto v = static_cast<std::uint32_t>(GetLE(m_buffer.data() + m_readPos, 4));
    m_readPos += 4;
    return v;
}

std::uint64_t CInPacket::ReadU64()
{
    Need(8);
    std::uint64_t v = GetLE(m_buffer.data() + m_readPos, 8);
    m_readPos += 8;
    return v;
}

void CInPacket::ReadBytes(void* dest, std::uint32_t n)
{
    Need(n);
    if (n) std::memcpy(dest, m_buffer.data() + m_readPos, n);
    m_readPos += n;
}

ZXString<char16_t> CInPacket::ReadString()
{
    const std::uint32_t start = m_readPos;
    const std::uint32_t n = ReadU16();
    if (GetRemaining() / 2 < n) {
        m_readPos = start;
        ThrowShort();
    }
    std::vector<char16_t> chars(n);
    const std::uint8_t* p = m_buffer.data() + m_readPos;
    for (std::uint32_t i = 0; i < n; ++i) chars[i] = static_cast<char16_t>(GetLE(p + 2 * i, 2));
    m_readPos += 2 * n;
    return ZXString<char16_t>(chars.data(), static_cast<int>(n));
}

std::uint32_t CInPacket::ReadBoundedCount(int countBytes, std::uint32_t minElementBytes)
{
    const std::uint32_t start = m_readPos;
    std::uint32_t count;
    switch (countBytes) {
    case 1: count = ReadU8(); break;
    case 2: count = ReadU16(); break;
    default: count = ReadU32(); break;
    }
    if (minElementBytes && GetRemaining() / minElementBytes < count) {
        m_readPos = start;
        ThrowShort();
    }
    return count;
}

void CInPacket::SetReadPos(std::uint32_t pos)
{
    if (pos > m_buffer.size()) ThrowShort();
    m_readPos = pos;
}

void CInPacket::DescrambleBody(std::uint32_t seed)
{
    if (m_buffer.size() > kHeaderSize)
        PacketScrambler::Backward(m_buffer.data() + kHeaderSize, m_buffer.data() + kHeaderSize,
                                  m_buffer.size() - kHeaderSize, seed);
}

std::uint32_t CInPacket::ReadCompressedTable()
{
    const std::uint32_t n = ReadBoundedCount(4, kSectionEntrySize);
    m_sections.clear();
    m_sections.reserve(n);
    const std::uint32_t received = m_buffer.size();
    for (std::uint32_t i = 0; i < n; ++i) {
        SCompressedSection s;
        s.offset = ReadU32();
        s.packedSize = ReadU32();
        s.plainSize = ReadU32();
        if (s.offset > received || s.packedSize > received - s.offset || s.packedSize > kMaxSectionSize ||
            s.plainSize > kMaxSectionSize)
            ThrowMalformed();
        m_sections.push_back(s);
    }
    return n;
}

void CInPacket::ReadCompressedSection(CInPacket& dest)
{
    const SCompressedSection* found = nullptr;
    for (const SCompressedSection& s : m_sections)
        if (s.offset == m_readPos) {
            found = &s;
            break;
        }
    if (!found) ThrowMalformed();
    const SCompressedSection s = *found;
    if (GetRemaining() < s.packedSize) ThrowShort();
    std::vector<std::uint8_t> plain(std::max<std::uint32_t>(s.plainSize, 1));
    uLongf got = s.plainSize;
    if (uncompress(plain.data(), &got, m_buffer.data() + m_readPos, s.packedSize) != Z_OK) ThrowMalformed();
    const int state = m_state;
    m_readPos += s.packedSize;
    dest.Reset();
    dest.m_state = state;
    dest.m_buffer.Assign(plain.data(), got);
    dest.m_bodyLength = s.plainSize;
    dest.m_readPos = 0;
}

SYSTEMTIME ReadSystemTime(CInPacket& packet)
{
    std::uint8_t b[16];
    packet.ReadBytes(b, sizeof b);
    auto f = [&](int i) { return static_cast<WORD>(b[2 * i] | b[2 * i + 1] << 8); };
    return SYSTEMTIME {f(0), f(1), f(2), f(3), f(4), f(5), f(6), f(7)};
}
