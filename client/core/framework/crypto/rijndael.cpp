#include "client/core/framework/crypto/rijndael.h"
#include "client/core/framework/crypto/aes_hw.h"
#include "client/core/framework/crypto/secure_wipe.h"

#include <array>
#include <cstring>

namespace {

// Field arithmetic in GF(2^8) modulo x^8 + x^4 + x^3 + x + 1; the tables are
// derived from it at compile time.
constexpr uint8_t XTime(uint8_t x) { return uint8_t((x << 1) ^ ((x & 0x80) ? 0x1B : 0)); }

constexpr uint8_t Mul(uint8_t a, uint8_t b)
{
    uint8_t r = 0;
    while (b) {
        if (b & 1)
            r ^= a;
        a = XTime(a);
        b >>= 1;
    }
    return r;
}

constexpr std::array<uint8_t, 256> MakeSBox()
{
    // Powers of the generator 3 give every non-zero element; the inverse of
    // 3^i is 3^(255-i).
    std::array<uint8_t, 256> exp{}, log{};
    uint8_t g = 1;
    for (int i = 0; i < 255; ++i) {
        exp[size_t(i)] = g;
        log[g] = uint8_t(i);
        g = Mul(g, 3);
    }
    std::array<uint8_t, 256> s{};
    for (int x = 0; x < 256; ++x) {
        const uint8_t inv = x ? exp[size_t((255 - log[size_t(x)]) % 255)] : 0;
        uint8_t v = inv;
        uint8_t r = inv;
        for (int i = 0; i < 4; ++i) {
            r = uint8_t((r << 1) | (r >> 7));
            v ^= r;
        }
        s[size_t(x)] = uint8_t(v ^ 0x63);
    }
    return s;
}

constexpr std::array<uint8_t, 256> kS = MakeSBox();

constexpr std::array<uint8_t, 256> MakeInverse(const std::array<uint8_t, 256>& s)
{
    std::array<uint8_t, 256> si{};
    for (int x = 0; x < 256; ++x)
        si[s[size_t(x)]] = uint8_t(x);
    return si;
}

constexpr std::array<uint8_t, 256> kSi = MakeInverse(kS);

constexpr uint32_t Word(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    return (uint32_t(a) << 24) | (uint32_t(b) << 16) | (uint32_t(c) << 8) | d;
}

constexpr uint32_t Ror8(uint32_t v, int n) { return n ? (v >> (8 * n)) | (v << (32 - 8 * n)) : v; }

// T[k][x]: one column of SubBytes + MixColumns for byte x in row k.
constexpr std::array<std::array<uint32_t, 256>, 4> MakeEncTables()
{
    std::array<std::array<uint32_t, 256>, 4> t{};
    for (int x = 0; x < 256; ++x) {
        const uint8_t s = kS[size_t(x)];
        const uint32_t w = Word(Mul(s, 2), s, s, Mul(s, 3));
        for (int k = 0; k < 4; ++k)
            t[size_t(k)][size_t(x)] = Ror8(w, k);
    }
    return t;
}

constexpr std::array<std::array<uint32_t, 256>, 4> MakeDecTables()
{
    std::array<std::array<uint32_t, 256>, 4> t{};
    for (int x = 0; x < 256; ++x) {
        const uint8_t s = kSi[size_t(x)];
        const uint32_t w = Word(Mul(s, 14), Mul(s, 9), Mul(s, 13), Mul(s, 11));
        for (int k = 0; k < 4; ++k)
            t[size_t(k)][size_t(x)] = Ror8(w, k);
    }
    return t;
}

constexpr auto kTe = MakeEncTables();
constexpr auto kTd = MakeDecTables();

inline uint32_t LoadBE(const uint8_t* p) { return Word(p[0], p[1], p[2], p[3]); }

inline void StoreBE(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

inline uint32_t SubWord(uint32_t w)
{
    return Word(kS[w >> 24], kS[(w >> 16) & 0xFF], kS[(w >> 8) & 0xFF], kS[w & 0xFF]);
}

inline uint32_t InvMixColumn(uint32_t w)
{
    // The decryption tables include the inverse S-box, so undo it first.
    return kTd[0][kS[w >> 24]] ^ kTd[1][kS[(w >> 16) & 0xFF]] ^ kTd[2][kS[(w >> 8) & 0xFF]]
         ^ kTd[3][kS[w & 0xFF]];
}

// Row shifts by block width in words: rows 1..3 move left by these columns.
struct Shifts
{
    int s1, s2, s3;
};

constexpr Shifts ShiftsFor(int bc) { return bc == 8 ? Shifts{1, 3, 4} : Shifts{1, 2, 3}; }

// One block of BC words (4: AES, 8: 32-byte Rijndael blocks); the width is a
// template argument so that the column indexing folds to constants.
template <int BC>
void EncryptWords(const uint32_t (*rk)[8], int rounds, const uint8_t* in, uint8_t* out)
{
    constexpr Shifts sh = ShiftsFor(BC);
    uint32_t a[BC], t[BC];
    for (int i = 0; i < BC; ++i)
        a[i] = LoadBE(in + 4 * i) ^ rk[0][i];
    for (int r = 1; r < rounds; ++r) {
        for (int i = 0; i < BC; ++i)
            t[i] = kTe[0][a[i] >> 24] ^ kTe[1][(a[(i + sh.s1) % BC] >> 16) & 0xFF]
                 ^ kTe[2][(a[(i + sh.s2) % BC] >> 8) & 0xFF] ^ kTe[3][a[(i + sh.s3) % BC] & 0xFF]
                 ^ rk[r][i];
        std::memcpy(a, t, sizeof a);
    }
    for (int i = 0; i < BC; ++i) {
        const uint32_t v = Word(kS[a[i] >> 24], kS[(a[(i + sh.s1) % BC] >> 16) & 0xFF],
                                kS[(a[(i + sh.s2) % BC] >> 8) & 0xFF], kS[a[(i + sh.s3) % BC] & 0xFF]);
        StoreBE(out + 4 * i, v ^ rk[rounds][i]);
    }
}

// The equivalent inverse cipher: rows shift right, keys from the decryption
// schedule.
template <int BC>
void DecryptWords(const uint32_t (*rk)[8], int rounds, const uint8_t* in, uint8_t* out)
{
    constexpr Shifts sh = ShiftsFor(BC);
    constexpr int u1 = BC - sh.s1, u2 = BC - sh.s2, u3 = BC - sh.s3;
    uint32_t a[BC], t[BC];
    for (int i = 0; i < BC; ++i)
        a[i] = LoadBE(in + 4 * i) ^ rk[0][i];
    for (int r = 1; r < rounds; ++r) {
        for (int i = 0; i < BC; ++i)
            t[i] = kTd[0][a[i] >> 24] ^ kTd[1][(a[(i + u1) % BC] >> 16) & 0xFF]
                 ^ kTd[2][(a[(i + u2) % BC] >> 8) & 0xFF] ^ kTd[3][a[(i + u3) % BC] & 0xFF]
                 ^ rk[r][i];
        std::memcpy(a, t, sizeof a);
    }
    for (int i = 0; i < BC; ++i) {
        const uint32_t v = Word(kSi[a[i] >> 24], kSi[(a[(i + u1) % BC] >> 16) & 0xFF],
                                kSi[(a[(i + u2) % BC] >> 8) & 0xFF], kSi[a[(i + u3) % BC] & 0xFF]);
        StoreBE(out + 4 * i, v ^ rk[rounds][i]);
    }
}

} // namespace


CRijndael::~CRijndael() { WipeKeys(); }

void CRijndael::WipeKeys()
{
    // Only the part of the schedule that the last key filled holds key
    // material (one object is built per scrambled packet, so this is kept
    // short).
    if (!m_initialized)
        return;
    const size_t used = size_t(m_rounds + 1);
    if (m_hardware) {
        SecureWipe(m_hwKe, used * 16);
        SecureWipe(m_hwKd, used * 16);
    } else {
        SecureWipe(m_ke, sizeof m_ke[0] * used);
        SecureWipe(m_kd, sizeof m_kd[0] * used);
    }
    m_initialized = false;
}

void CRijndael::MakeKey(const void* key, const void* chain, int keyLength, int blockSize)
{
    if (!key)
        throw CRijndaelError("Empty key");
    if (keyLength != 16 && keyLength != 32)
        throw CRijndaelError("Incorrect key length");
    if (blockSize != 16 && blockSize != 32)
        throw CRijndaelError("Incorrect block length");

    WipeKeys();
    m_keyLength = keyLength;
    m_blockSize = blockSize;
    if (chain)
        std::memcpy(m_chain0, chain, size_t(blockSize));
    else
        std::memset(m_chain0, 0, sizeof m_chain0);
    std::memcpy(m_chain, m_chain0, sizeof m_chain);

    const int kc = keyLength / 4;
    const int bc = blockSize / 4;
    m_rounds = (kc > bc ? kc : bc) + 6;

    m_hardware = blockSize == 16 && aeshw::Active();
    if (m_hardware) {
        aeshw::ExpandKey(static_cast<const uint8_t*>(key), keyLength, m_hwKe, m_hwKd);
        m_initialized = true;
        return;
    }

    // Key expansion into a flat word sequence, then split into round keys.
    const int total = bc * (m_rounds + 1);
    uint32_t w[(kMaxRounds + 1) * 8];
    const auto* k = static_cast<const uint8_t*>(key);
    for (int i = 0; i < kc; ++i)
        w[i] = LoadBE(k + 4 * i);
    uint8_t rcon = 1;
    for (int i = kc; i < total; ++i) {
        uint32_t t = w[i - 1];
        if (i % kc == 0) {
            t = SubWord((t << 8) | (t >> 24)) ^ (uint32_t(rcon) << 24);
            rcon = XTime(rcon);
        } else if (kc > 6 && i % kc == 4) {
            t = SubWord(t);
        }
        w[i] = w[i - kc] ^ t;
    }
    for (int r = 0; r <= m_rounds; ++r)
        for (int j = 0; j < bc; ++j)
            m_ke[r][j] = w[r * bc + j];
    SecureWipe(w, sizeof w);

    // Equivalent inverse cipher: round keys reversed, inner ones through
    // InvMixColumns.
    for (int j = 0; j < bc; ++j) {
        m_kd[0][j] = m_ke[m_rounds][j];
        m_kd[m_rounds][j] = m_ke[0][j];
    }
    for (int r = 1; r < m_rounds; ++r)
        for (int j = 0; j < bc; ++j)
            m_kd[r][j] = InvMixColumn(m_ke[m_rounds - r][j]);
    m_initialized = true;
}

void CRijndael::EncryptBlock(const void* in, void* out) const
{
    if (!m_initialized)
        throw CRijndaelError("Object not Initialized");
    Run<true>(static_cast<const uint8_t*>(in), static_cast<uint8_t*>(out), size_t(m_blockSize));
}

void CRijndael::DecryptBlock(const void* in, void* out) const
{
    if (!m_initialized)
        throw CRijndaelError("Object not Initialized");
    Run<false>(static_cast<const uint8_t*>(in), static_cast<uint8_t*>(out), size_t(m_blockSize));
}

void CRijndael::Encrypt(const void* in, void* out, size_t n) const
{
    Check(n);
    Run<true>(static_cast<const uint8_t*>(in), static_cast<uint8_t*>(out), n);
}

void CRijndael::Decrypt(const void* in, void* out, size_t n) const
{
    Check(n);
    Run<false>(static_cast<const uint8_t*>(in), static_cast<uint8_t*>(out), n);
}

void CRijndael::Check(size_t n) const
{
    if (!m_initialized)
        throw CRijndaelError("Object not Initialized");
    if (n == 0 || n % size_t(m_blockSize) != 0)
        throw CRijndaelError("Data not multiple of Block Size");
}

template <bool Encrypting>
void CRijndael::Run(const uint8_t* in, uint8_t* out, size_t n) const
{
    if (m_hardware) {
        if (Encrypting)
            aeshw::EncryptBlocks(m_hwKe, m_rounds, in, out, n / 16);
        else
            aeshw::DecryptBlocks(m_hwKd, m_rounds, in, out, n / 16);
        return;
    }
    const size_t bs = size_t(m_blockSize);
    for (size_t i = 0; i < n; i += bs) {
        if (Encrypting && bs == 16)
            EncryptWords<4>(m_ke, m_rounds, in + i, out + i);
        else if (Encrypting)
            EncryptWords<8>(m_ke, m_rounds, in + i, out + i);
        else if (bs == 16)
            DecryptWords<4>(m_kd, m_rounds, in + i, out + i);
        else
            DecryptWords<8>(m_kd, m_rounds, in + i, out + i);
    }
}
