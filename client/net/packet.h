#pragma once
// The packet records of the server protocol.
//
// Wire packet: u16 tag, u32 body length B, then B body bytes. The body opens
// with the compressed-section table (u32 N, N entries of u32 offset from the
// packet's first byte, u32 packed size, u32 plain size), then the payload:
// u16 message id and the message's fields. Integers are little-endian;
// strings are a u16 character count and UTF-16LE code units.
//
// Every reader checks what is left before it reads: a short read throws
// ZException 38 and leaves the read position where it was.
#include <cstdint>
#include <string>
#include <vector>

#include "client/core/framework/zxstring.h"
#include "client/net/socketbuffer.h"
#include "platform/base/wintypes.h"

class CInPacket;

struct SCompressedSection {
    std::uint32_t offset = 0;  // CSendPacket: from the first payload byte; CInPacket: from the first header byte
    std::uint32_t packedSize = 0;
    std::uint32_t plainSize = 0;
    bool operator==(const SCompressedSection&) const = default;
};

// A growable byte array whose capacity doubles until a write fits and is
// never zero.
class CByteArray {
public:
    explicit CByteArray(std::uint32_t capacity = 128) { m_bytes.reserve(capacity); }
    void Append(const void* p, std::size_t n);
    void Clear(std::uint32_t keepCapacity = 0);
    std::uint8_t* data() { return m_bytes.data(); }
    const std::uint8_t* data() const { return m_bytes.data(); }
    std::uint32_t size() const { return static_cast<std::uint32_t>(m_bytes.size()); }
    std::uint32_t capacity() const { return static_cast<std::uint32_t>(m_bytes.capacity()); }
    void Assign(const std::uint8_t* p, std::size_t n)
    {
        m_bytes.clear();
        Append(p, n);
    }
    void Reserve(std::size_t n)
    {
        if (n > m_bytes.capacity()) m_bytes.reserve(n);
    }

private:
    std::vector<std::uint8_t> m_bytes;
};

class CSendPacket {
public:
    CSendPacket();
    explicit CSendPacket(std::uint16_t id);
    // Empties payload and table, then writes the id unless it is -1.
    void Init(int id);
    void Clear();

    void WriteU8(std::uint8_t v);
    void WriteU16(std::uint16_t v);
    void WriteU32(std::uint32_t v);
    void WriteU64(std::uint64_t v);
    void WriteBytes(const void* data, std::uint32_t n);
    // u16 count then the characters. The count field holds at most 65535
    // characters; a longer text is cut there so the packet stays readable.
    void WriteString(const ZXString<char16_t>& text);
    void WriteString(const char16_t* text, std::size_t length);

    // Builds the wire form and appends its chunks to the queue: the first at
    // most 1446 bytes (header and up to 1440 body bytes), the others at most
    // 1456. With a seed the tag is XORed with its high half; with `scramble`
    // the body goes through the scrambler as one stream starting at the seed.
    void Frame(ZSocketQueue& queue, std::uint16_t tag, const std::uint32_t* seed, bool scramble) const;
    // Compresses the whole payload (id included) into one section, unless the
    // packet already has one. On failure the payload stays plain.
    void Compress();
    // Appends the incoming packet's unread bytes, with the sections that lie
    // in them.
    void AppendUnread(const CInPacket& in);
    // Replaces the payload with the packed bytes of the section that starts
    // at the incoming packet's read position; nothing when there is none.
    void CopyCompressedSection(const CInPacket& in);

    bool operator==(const CSendPacket& other) const;

    const std::uint8_t* GetPayload() const { return m_payload.data(); }
    std::uint32_t GetLength() const { return m_payload.size(); }
    const std::vector<SCompressedSection>& GetSections() const { return m_sections; }

private:
    CByteArray m_payload;
    std::vector<SCompressedSection> m_sections;
};

// Writes a whole string as WriteString does.
inline void PutString(CSendPacket& p, std::u16string const& s) { p.WriteString(s.data(), s.size()); }

class CInPacket {
public:
    enum EState { RS_HEADER = 0, RS_BODY = 1, RS_COMPLETED = 2 };

    CInPacket();
    // The outgoing packet framed without seed or scrambling, fed in and its
    // table read: reads like a received packet positioned after the table.
    explicit CInPacket(const CSendPacket& packet);
    // A complete packet holding `bytes` from the first header byte on.
    static CInPacket FromWire(const std::uint8_t* bytes, std::uint32_t n);
    // A packet whose payload is `bytes`, positioned at its first byte (for
    // readers of records given as bytes: tests and fuzz targets).
    static CInPacket FromPayload(const std::uint8_t* bytes, std::size_t n);

    void Reset();
    void CopyTo(CInPacket& target) const;

    // Takes from the chunk as many bytes as the packet still needs; the node
    // becomes a view of what is left, or empty when all was taken. Returns
    // the new state; *before receives the state before the feed.
    int Feed(ZSocketBuffer::Ref& node, int* before = nullptr);

    std::uint8_t ReadU8();
    std::uint16_t ReadU16();
    std::uint32_t ReadU32();
    std::uint64_t ReadU64();
    void ReadBytes(void* dest, std::uint32_t n);
    ZXString<char16_t> ReadString();
    // Reads a count of `countBytes` (1, 2 or 4) bytes and checks that the
    // remaining bytes can hold that many elements of at least
    // `minElementBytes` each; a count they cannot hold throws 38 before
    // anything is sized from it. Every reader of a counted list uses this.
    std::uint32_t ReadBoundedCount(int countBytes, std::uint32_t minElementBytes);

    void SetReadPos(std::uint32_t pos);
    std::uint32_t GetReadPos() const { return m_readPos; }
    std::uint32_t GetReceivedLength() const { return m_buffer.size(); }
    std::uint32_t GetRemaining() const { return m_buffer.size() - m_readPos; }
    const std::uint8_t* GetData() const { return m_buffer.data(); }

    // Restores the scrambled body (the bytes after the header) in place.
    void DescrambleBody(std::uint32_t seed);

    // Reads N and the N section entries at the read position; returns N.
    std::uint32_t ReadCompressedTable();
    // Inflates the section that starts at the read position into dest.
    void ReadCompressedSection(CInPacket& dest);

    int GetState() const { return m_state; }
    std::uint16_t GetTag() const { return m_tag; }
    std::uint32_t GetBodyLength() const { return m_bodyLength; }
    const std::vector<SCompressedSection>& GetSections() const { return m_sections; }

private:
    void Need(std::uint32_t n) const;

    int m_state = RS_HEADER;
    CByteArray m_buffer;
    std::uint16_t m_tag = 0;
    std::uint32_t m_bodyLength = 0;
    std::uint32_t m_readPos = 0;
    std::vector<SCompressedSection> m_sections;

    friend class CSendPacket;
};

// A 16-byte time as messages carry it: eight little-endian u16 fields in
// SYSTEMTIME's declaration order. Throws 38 on a short packet.
SYSTEMTIME ReadSystemTime(CInPacket& packet);
