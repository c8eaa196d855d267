#include "client/core/framework/crypto/sha1.h"
#include "client/core/framework/crypto/secure_wipe.h"

#include <cstring>

namespace {

inline uint32_t Rol(uint32_t v, int n) { return (v << n) | (v >> (32 - n)); }

} // namespace

CSha1::~CSha1()
{
    SecureWipe(m_state, sizeof m_state);
    SecureWipe(m_buffer, sizeof m_buffer);
}

void CSha1::Reset()
{
    m_state[0] = 0x67452301u;
    m_state[1] = 0xEFCDAB89u;
    m_state[2] = 0x98BADCFEu;
    m_state[3] = 0x10325476u;
    m_state[4] = 0xC3D2E1F0u;
    m_countLow = m_countHigh = 0;
}

void CSha1::Update(const void* data, size_t n)
{
    const auto* p = static_cast<const uint8_t*>(data);
    const uint32_t used = (m_countLow >> 3) & 63;
    const uint32_t addLow = uint32_t(n << 3);
    m_countLow += addLow;
    if (m_countLow < addLow)
        ++m_countHigh;
    m_countHigh += uint32_t(uint64_t(n) >> 29);

    size_t i = 0;
    if (used + n >= 64) {
        i = 64 - used;
        std::memcpy(m_buffer + used, p, i);
        Transform(m_buffer);
        for (; i + 63 < n; i += 64)
            Transform(p + i);
        std::memcpy(m_buffer, p + i, n - i);
    } else if (n) {
        std::memcpy(m_buffer + used, p, n);
    }
}

void CSha1::Final()
{
    uint8_t length[8];
    for (int i = 0; i < 4; ++i) {
        length[i] = uint8_t(m_countHigh >> (24 - 8 * i));
        length[4 + i] = uint8_t(m_countLow >> (24 - 8 * i));
    }
    static const uint8_t kPad[64] = {0x80};
    const uint32_t used = (m_countLow >> 3) & 63;
    Update(kPad, used < 56 ? 56 - used : 120 - used);
    Update(length, 8);
    for (int i = 0; i < 20; ++i)
        m_digest[i] = uint8_t(m_state[i >> 2] >> (24 - 8 * (i & 3)));

    SecureWipe(m_buffer, sizeof m_buffer);
    SecureWipe(m_state, sizeof m_state);
    m_countLow = m_countHigh = 0;
}

void CSha1::Transform(const uint8_t* block)
{
    uint32_t w[80];
    for (int i = 0; i < 16; ++i)
        w[i] = (uint32_t(block[4 * i]) << 24) | (uint32_t(block[4 * i + 1]) << 16)
             | (uint32_t(block[4 * i + 2]) << 8) | block[4 * i + 3];
    for (int i = 16; i < 80; ++i)
        w[i] = Rol(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);

    uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3], e = m_state[4];
    for (int i = 0; i < 80; ++i) {
        uint32_t f, k;
        if (i < 20) {
            f = (b & c) | (~b & d);
            k = 0x5A827999u;
        } else if (i < 40) {
            f = b ^ c ^ d;
            k = 0x6ED9EBA1u;
        } else if (i < 60) {
            f = (b & c) | (b & d) | (c & d);
            k = 0x8F1BBCDCu;
        } else {
            f = b ^ c ^ d;
            k = 0xCA62C1D6u;
        }
        const uint32_t t = Rol(a, 5) + f + e + k + w[i];
        e = d;
        d = c;
        c = Rol(b, 30);
        b = a;
        a = t;
    }
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
    m_state[4] += e;
}

std::array<uint8_t, CSha1::kDigestSize> Sha1Digest(const void* data, size_t n)
{
    CSha1 sha;
    sha.Update(data, n);
    sha.Final();
    std::array<uint8_t, CSha1::kDigestSize> out;
    std::memcpy(out.data(), sha.GetDigest(), out.size());
    return out;
}
