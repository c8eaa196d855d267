#pragma once
// The server's side of the game protocol, written independently of the
// client's packet code so that a fault in one cannot hide behind the same
// fault in the other. Only the scrambler (constants and routines) is shared.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ob2test {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint16_t kProtocolTag = 19;
constexpr std::uint16_t kHelloVersion = 19;
constexpr std::uint8_t kHelloEndMarker = 2;
constexpr std::uint32_t kMaxSectionSize = 0x200000;

// The per-packet step of each direction's seed.
inline std::uint32_t StepSeed(std::uint32_t seed) { return seed * 214013u + 2531011u; }

// Little-endian field writer for payloads and hellos.
class Writer {
public:
    Writer& U8(std::uint8_t v);
    Writer& U16(std::uint16_t v);
    Writer& U32(std::uint32_t v);
    Writer& U64(std::uint64_t v);
    Writer& Str(const std::u16string& s);
    Writer& Raw(const void* p, std::size_t n);
    Writer& Raw(const Bytes& b) { return Raw(b.data(), b.size()); }
    const Bytes& bytes() const { return m_bytes; }
    Bytes& bytes() { return m_bytes; }

private:
    Bytes m_bytes;
};

// A section entry as it travels: offsets count from the packet's first byte.
struct Section {
    std::uint32_t offset = 0;
    std::uint32_t packed = 0;
    std::uint32_t plain = 0;
};

// A message to send. Sections are given by their position in the payload
// (bytes from the payload's first byte, the message id's low byte).
struct OutMessage {
    Bytes payload;                       // message id first
    struct PayloadSection { std::uint32_t at, packed, plain; };
    std::vector<PayloadSection> sections;
    // Builders.
    static OutMessage Make(std::uint16_t id, const Bytes& fields = {});
    // Appends a zlib stream of `plain` at the end of the payload and records it.
    OutMessage& AppendCompressed(const Bytes& plain);
    // Compresses the whole payload (id included) into one section.
    OutMessage& CompressWhole();
};

// Body after descrambling: section count, entries, payload.
Bytes BuildBody(const OutMessage& m);
// Header + scrambled body. `seed` is the direction's seed for this packet.
// With `scramble` false the body goes out plain (tag uses the seed anyway).
Bytes FramePacket(const Bytes& body, std::uint32_t seed, bool scramble = true,
                  std::uint16_t tag = kProtocolTag);
// Header fields only, for fault injection.
Bytes MakeHeader(std::uint16_t wireTag, std::uint32_t bodyLength);

// Hello bytes (length prefix included).
Bytes BuildHello(std::uint16_t version, const std::u16string& text, std::uint32_t clientSendSeed,
                 std::uint32_t clientRecvSeed, std::uint8_t endMarker);

// zlib through the library's one-shot calls.
// The bytes as lower-case hex digits, two a byte; `empty` for no bytes.
std::string HexBytes(const Bytes& b, const char* empty = "");

Bytes Deflate(const Bytes& plain, int level = 9);
std::optional<Bytes> Inflate(const std::uint8_t* p, std::size_t n, std::size_t plainSize);

// Scrambler wrappers (the shared routines).
void ScrambleBody(std::uint8_t* p, std::size_t n, std::uint32_t seed);
void DescrambleBody(std::uint8_t* p, std::size_t n, std::uint32_t seed);

// A message received from the client, decoded by the server's own code.
struct InMessage {
    std::uint16_t id = 0;
    Bytes fields;                 // after the id; a whole-payload section is inflated
    std::vector<Section> sections;
    bool wholeCompressed = false;
    std::size_t wireBytes = 0;    // header + body as received
    int connection = 0;           // the test server's serial of the connection it came on
};

// Incremental assembler of the client's packets.
class Assembler {
public:
    enum class Status { NeedMore, Message, Error };
    explicit Assembler(std::uint32_t seed = 0, std::uint32_t maxBody = 32u << 20)
        : m_seed(seed), m_maxBody(maxBody) {}
    void Reset(std::uint32_t seed) { m_seed = seed; m_buffer.clear(); m_error.clear(); }
    void Append(const std::uint8_t* p, std::size_t n) { m_buffer.insert(m_buffer.end(), p, p + n); }
    // Takes the next complete message out of the buffer.
    Status Next(InMessage& out);
    const std::string& error() const { return m_error; }
    std::uint32_t seed() const { return m_seed; }

private:
    std::uint32_t m_seed;
    std::uint32_t m_maxBody;
    Bytes m_buffer;
    std::string m_error;
};

// Decodes a plain body (after descrambling) into a message.
bool DecodeBody(const Bytes& packet, InMessage& out, std::string& error);

}  // namespace ob2test
