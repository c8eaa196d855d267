#pragma once
// The connection's settings in one place. The defaults are the protocol's
// values; the bounds that protect the client from a hostile or broken peer
// and the waits that tests shorten are settings too.
#include <cstdint>

struct SConnectionSettings {
    // The hello.
    std::uint16_t helloVersion = 19;
    std::uint8_t helloEndMarker = 2;
    std::uint32_t helloRetrySleepMs = 500;  // wait after a receive that would block
    std::uint32_t helloRetryBudget = 40;    // would-block receives allowed, both steps together
    // Packets.
    std::uint16_t packetTag = 19;
    // The largest body a header may announce; a larger one fails the header
    // check. The wire format allows up to 4,000,000,000.
    std::uint32_t maxBodyLength = 32u << 20;
    // A connect to an unreachable server gives up after this long.
    std::uint32_t connectTimeoutMs = 20000;
    // Inside a match a lost connection is shown this long.
    std::uint32_t inMatchNoticeMs = 600000;
};

// The per-packet seed step of both directions.
constexpr std::uint32_t kSeedMultiplier = 214013u;
constexpr std::uint32_t kSeedAddend = 2531011u;
inline std::uint32_t StepSeed(std::uint32_t seed) { return seed * kSeedMultiplier + kSeedAddend; }

// Fixed sizes of the wire format.
constexpr std::uint32_t kReceiveBufferSize = 1460;  // one receive, one hello
constexpr std::uint32_t kFirstChunkMax = 1446;      // header + 1440 body bytes
constexpr std::uint32_t kChunkMax = 1456;
constexpr std::uint32_t kHeaderSize = 6;
constexpr std::uint32_t kMaxSectionSize = 0x200000;  // packed and plain sizes of a section
constexpr std::uint32_t kSectionEntrySize = 12;
