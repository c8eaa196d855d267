#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

// SHA-1 (FIPS 180). Reset, feed bytes with Update, then Final; the digest
// stays readable after Final, but the working state is wiped, so the object
// must be Reset before it hashes another message.
class CSha1
{
public:
    static constexpr size_t kDigestSize = 20;

    CSha1() { Reset(); }
    ~CSha1();
    CSha1(const CSha1&) = delete;
    CSha1& operator=(const CSha1&) = delete;

    void Reset();
    void Update(const void* data, size_t n);
    void Final();
    const uint8_t* GetDigest() const { return m_digest; }

private:
    void Transform(const uint8_t* block);

    uint32_t m_state[5];
    uint32_t m_countLow;  // message length in bits, low word
    uint32_t m_countHigh; // and high word
    uint8_t m_buffer[64];
    uint8_t m_digest[kDigestSize];
};

// One-shot digest of a byte range.
std::array<uint8_t, CSha1::kDigestSize> Sha1Digest(const void* data, size_t n);
