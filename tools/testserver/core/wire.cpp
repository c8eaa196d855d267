/*
 * Builds the packets the test server sends and takes apart those it receives. On the way out,
 * OutMessage puts the id before the fields and may compress, BuildBody sets the section table in
 * front, and FramePacket adds a 6-byte header and scrambles the rest. On the way in, Assembler
 * collects bytes until a packet is complete, descrambles it and hands it to DecodeBody. Both
 * directions depend on a seed that changes with each packet: Assembler steps its own, while
 * FramePacket uses the one it is given. The hello has a plain length prefix instead of this
 * framing.
 */
#include "tools/testserver/core/wire.h"

#include <zlib.h>

#include <cstring>

#include "client/core/framework/crypto/scrambler.h"

namespace ob2test {

std::string HexBytes(const Bytes& b, const char* empty)
{
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (std::uint8_t c : b) {
        s += digits[c >> 4];
        s += digits[c & 15];
    }
    return s.empty() ? std::string(empty) : s;
}

namespace {
// Overwrites bytes that must already exist, unlike Writer, which appends. Callers size the buffer
// first.
void Put16(Bytes& b, std::size_t at, std::uint16_t v)
{
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void Put32(Bytes& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
std::uint16_t Get16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t Get32(const std::uint8_t* p)
{
    // Each byte is widened to unsigned before its shift, because a byte of 0x80 or more shifted by
    // 24 as an int would reach the sign bit.
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}
}  // namespace

Writer& Writer::U8(std::uint8_t v)
{
    m_bytes.push_back(v);
    return *this;
}
Writer& Writer::U16(std::uint16_t v)
{
    m_bytes.push_back(static_cast<std::uint8_t>(v));
    m_bytes.push_back(static_cast<std::uint8_t>(v >> 8));
    return *this;
}
Writer& Writer::U32(std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) m_bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return *this;
}
Writer& Writer::U64(std::uint64_t v)
{
    for (int i = 0; i < 8; ++i) m_bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return *this;
}
Writer& Writer::Str(const std::u16string& s)
{
    // The prefix counts UTF-16 units, not bytes, and no terminator follows: "ab" becomes 2 0 'a' 0
    // 'b' 0. As a u16 it can describe at most 65535 units.
    U16(static_cast<std::uint16_t>(s.size()));
    for (char16_t c : s) U16(static_cast<std::uint16_t>(c));
    return *this;
}
Writer& Writer::Raw(const void* p, std::size_t n)
{
    auto* b = static_cast<const std::uint8_t*>(p);
    m_bytes.insert(m_bytes.end(), b, b + n);
    return *this;
}

OutMessage OutMessage::Make(std::uint16_t id, const Bytes& fields)
{
    OutMessage m;
    Writer w;
    w.U16(id).Raw(fields);
    m.payload = std::move(w.bytes());
    return m;
}

OutMessage& OutMessage::AppendCompressed(const Bytes& plain)
{
    Bytes packed = Deflate(plain);
    // The position is the payload's size before the stream is added, so this must precede the
    // insert. After Make with three field bytes, the section starts at 5.
    sections.push_back({static_cast<std::uint32_t>(payload.size()), static_cast<std::uint32_t>(packed.size()),
                        static_cast<std::uint32_t>(plain.size())});
    payload.insert(payload.end(), packed.begin(), packed.end());
    return *this;
}

OutMessage& OutMessage::CompressWhole()
{
    Bytes packed = Deflate(payload);
    // Earlier entries are dropped, since their positions referred to the payload before it was
    // compressed. The plain size is also taken here, before the payload is replaced.
    sections.assign(1, {0, static_cast<std::uint32_t>(packed.size()), static_cast<std::uint32_t>(payload.size())});
    payload = std::move(packed);
    return *this;
}

Bytes BuildBody(const OutMessage& m)
{
    const std::uint32_t n = static_cast<std::uint32_t>(m.sections.size());
    // Positions in the message count from the payload, but those on the wire count from the
    // header. With one section the payload starts at 6 + 4 + 12 = 22, so a section at 5 is sent as
    // 27.
    const std::uint32_t payloadStart = 6 + 4 + 12 * n;  // from the packet's first byte
    Bytes body(4 + 12 * n);
    Put32(body, 0, n);
    for (std::uint32_t i = 0; i < n; ++i) {
        Put32(body, 4 + 12 * i, m.sections[i].at + payloadStart);
        Put32(body, 8 + 12 * i, m.sections[i].packed);
        Put32(body, 12 + 12 * i, m.sections[i].plain);
    }
    body.insert(body.end(), m.payload.begin(), m.payload.end());
    return body;
}

Bytes MakeHeader(std::uint16_t wireTag, std::uint32_t bodyLength)
{
    Bytes h(6);
    Put16(h, 0, wireTag);
    Put32(h, 2, bodyLength);
    return h;
}

Bytes FramePacket(const Bytes& body, std::uint32_t seed, bool scramble, std::uint16_t tag)
{
    // The tag is masked with the seed's upper half: seed 0x12345678 and tag 19 give 0x1227. The
    // length stays readable, which lets a receiver know how much to wait for before descrambling.
    Bytes out = MakeHeader(static_cast<std::uint16_t>(tag ^ (seed >> 16)), static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    if (scramble) ScrambleBody(out.data() + 6, body.size(), seed);
    return out;
}

Bytes BuildHello(std::uint16_t version, const std::u16string& text, std::uint32_t clientSendSeed,
                 std::uint32_t clientRecvSeed, std::uint8_t endMarker)
{
    Writer body;
    body.U16(version).Str(text).U32(clientSendSeed).U32(clientRecvSeed).U8(endMarker);
    Writer w;
    // The prefix leaves out its own four bytes. For the text "ab" it is 17: 2 for the version, 6
    // for the text, 8 for the seeds and 1 for the marker.
    w.U32(static_cast<std::uint32_t>(body.bytes().size())).Raw(body.bytes());
    return w.bytes();
}

Bytes Deflate(const Bytes& plain, int level)
{
    // compress2 takes the capacity in cap and returns the real size there, hence the resize
    // afterwards. A failure gives an empty result, which no valid zlib stream can be.
    uLongf cap = compressBound(static_cast<uLong>(plain.size()));
    Bytes out(cap);
    if (compress2(out.data(), &cap, plain.data(), static_cast<uLong>(plain.size()), level) != Z_OK) return {};
    out.resize(cap);
    return out;
}

std::optional<Bytes> Inflate(const std::uint8_t* p, std::size_t n, std::size_t plainSize)
{
    Bytes out(plainSize);
    uLongf got = static_cast<uLongf>(plainSize);
    // A zero-length destination still needs a valid pointer for zlib.
    std::uint8_t dummy = 0;
    int rc = uncompress(plainSize ? out.data() : &dummy, &got, p, static_cast<uLong>(n));
    // The size must match exactly. A stream that yields less ends with a smaller count, and one
    // that yields more does not fit the buffer.
    if (rc != Z_OK || got != plainSize) return std::nullopt;
    return out;
}

void ScrambleBody(std::uint8_t* p, std::size_t n, std::uint32_t seed)
{
    PacketScrambler::Forward(p, p, n, seed);
}

void DescrambleBody(std::uint8_t* p, std::size_t n, std::uint32_t seed)
{
    PacketScrambler::Backward(p, p, n, seed);
}

// Takes the whole packet with its header, because section offsets count from there, but does not
// check the header itself. On failure, out may already be partly changed and should not be used.
bool DecodeBody(const Bytes& packet, InMessage& out, std::string& error)
{
    const std::size_t total = packet.size();
    if (total < 10) {
        error = "body too short for the section count";
        return false;
    }
    const std::uint32_t n = Get32(packet.data() + 6);
    // Dividing the room left avoids 12 * n, which could wrap in 32 bits for a huge count. A
    // 22-byte packet has room for one entry.
    if (n > (total - 10) / 12) {
        error = "section table runs past the body";
        return false;
    }
    out.sections.clear();
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint8_t* e = packet.data() + 10 + 12 * i;
        Section s{Get32(e), Get32(e + 4), Get32(e + 8)};
        // The offset is tested first so that total - s.offset cannot wrap below zero. The size
        // limit also bounds what Inflate allocates for a claimed plain size.
        if (s.offset > total || s.packed > total - s.offset || s.packed > kMaxSectionSize ||
            s.plain > kMaxSectionSize) {
            error = "bad section entry";
            return false;
        }
        out.sections.push_back(s);
    }
    std::size_t pos = 10 + 12 * std::size_t(n);
    Bytes payload;
    out.wholeCompressed = false;
    // A first section that starts right where the payload does means that the id is compressed
    // too, so it has to be inflated before the id can be read. Other sections stay compressed in
    // the fields, with their entries left for the caller.
    if (!out.sections.empty() && out.sections[0].offset == pos) {
        auto plain = Inflate(packet.data() + pos, out.sections[0].packed, out.sections[0].plain);
        if (!plain) {
            error = "section does not inflate";
            return false;
        }
        payload = std::move(*plain);
        out.wholeCompressed = true;
    } else {
        payload.assign(packet.begin() + static_cast<std::ptrdiff_t>(pos), packet.end());
    }
    if (payload.size() < 2) {
        error = "no message id";
        return false;
    }
    out.id = Get16(payload.data());
    out.fields.assign(payload.begin() + 2, payload.end());
    out.wireBytes = total;
    return true;
}

Assembler::Status Assembler::Next(InMessage& out)
{
    // An error is final: later calls repeat it until Reset, whatever is appended.
    if (!m_error.empty()) return Status::Error;
    if (m_buffer.size() < 6) return Status::NeedMore;
    const std::uint16_t tag = Get16(m_buffer.data());
    const std::uint32_t len = Get32(m_buffer.data() + 2);
    // Tag and length are checked as soon as the header is there, so a wrong seed or an oversized
    // length fails at once and does not wait for a body.
    if (static_cast<std::uint16_t>(tag ^ (m_seed >> 16)) != kProtocolTag) {
        m_error = "wrong tag";
        return Status::Error;
    }
    if (len > m_maxBody) {
        m_error = "body too long";
        return Status::Error;
    }
    if (m_buffer.size() - 6 < len) return Status::NeedMore;
    Bytes packet(m_buffer.begin(), m_buffer.begin() + 6 + len);
    // The packet leaves the buffer and the seed moves on before the body is decoded. The step
    // comes once per complete packet and after descrambling, since the sender used the old seed
    // for this one.
    m_buffer.erase(m_buffer.begin(), m_buffer.begin() + 6 + len);
    DescrambleBody(packet.data() + 6, len, m_seed);
    m_seed = StepSeed(m_seed);
    // Passing m_error makes a decoding failure stick like a header error.
    if (!DecodeBody(packet, out, m_error)) return Status::Error;
    return Status::Message;
}

}  // namespace ob2test
