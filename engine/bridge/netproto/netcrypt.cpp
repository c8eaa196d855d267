// SHA-1 (FIPS 180-1), MD5 (RFC 1321), the RSA public operation on 16-bit
// digits and ARC4.
#include "engine/bridge/netproto/netcrypt.h"

#include <cstring>

#include "platform/base/osrandom.h"

namespace ncrypt {

inline std::uint32_t Rol(std::uint32_t v, int n) { return v << n | v >> (32 - n); }

void Sha1Block(std::uint32_t h[5], const std::uint8_t* p) {
  std::uint32_t w[80];
  for (int t = 0; t < 16; ++t)
    w[t] = std::uint32_t(p[4 * t]) << 24 | std::uint32_t(p[4 * t + 1]) << 16 | std::uint32_t(p[4 * t + 2]) << 8 |
           p[4 * t + 3];
  for (int t = 16; t < 80; ++t) w[t] = Rol(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
  std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4];
  for (int t = 0; t < 80; ++t) {
    std::uint32_t f, k;
    if (t < 20) {
      f = (b & c) | (~b & d);
      k = 0x5A827999u;
    } else if (t < 40) {
      f = b ^ c ^ d;
      k = 0x6ED9EBA1u;
    } else if (t < 60) {
      f = (b & c) | (b & d) | (c & d);
      k = 0x8F1BBCDCu;
    } else {
      f = b ^ c ^ d;
      k = 0xCA62C1D6u;
    }
    const std::uint32_t x = Rol(a, 5) + f + e + k + w[t];
    e = d;
    d = c;
    c = Rol(b, 30);
    b = a;
    a = x;
  }
  h[0] += a, h[1] += b, h[2] += c, h[3] += d, h[4] += e;
}

constexpr std::uint32_t kMd5K[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};
constexpr int kMd5S[64] = {7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 7, 12, 17, 22, 5, 9,  14, 20, 5, 9,
                           14, 20, 5, 9,  14, 20, 5, 9,  14, 20, 4, 11, 16, 23, 4, 11, 16, 23, 4, 11, 16, 23,
                           4, 11, 16, 23, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21, 6, 10, 15, 21};

void Md5Block(std::uint32_t h[4], const std::uint8_t* p) {
  std::uint32_t m[16];
  for (int i = 0; i < 16; ++i)
    m[i] = std::uint32_t(p[4 * i]) | std::uint32_t(p[4 * i + 1]) << 8 | std::uint32_t(p[4 * i + 2]) << 16 |
           std::uint32_t(p[4 * i + 3]) << 24;
  std::uint32_t a = h[0], b = h[1], c = h[2], d = h[3];
  for (int i = 0; i < 64; ++i) {
    std::uint32_t f;
    int g;
    if (i < 16) {
      f = (b & c) | (~b & d);
      g = i;
    } else if (i < 32) {
      f = (d & b) | (~d & c);
      g = (5 * i + 1) & 15;
    } else if (i < 48) {
      f = b ^ c ^ d;
      g = (3 * i + 5) & 15;
    } else {
      f = c ^ (b | ~d);
      g = (7 * i) & 15;
    }
    const std::uint32_t x = d;
    d = c;
    c = b;
    b = b + Rol(a + f + kMd5K[i] + m[g], kMd5S[i]);
    a = x;
  }
  h[0] += a, h[1] += b, h[2] += c, h[3] += d;
}

// ---- big numbers ----------------------------------------------------------

// Little-endian 16-bit digits; one digit more than the modulus has, so
// that twice a reduced value still fits.
constexpr int kDigits = 256;
struct Num {
  int n;  // digits in use
  std::uint16_t d[kDigits];
};

void FromBytes(Num* x, const std::uint8_t* p, int length, int digits) {
  std::memset(x->d, 0, sizeof x->d);
  x->n = digits;
  for (int i = 0; i < length; ++i) {
    const int at = length - 1 - i;  // byte i from the end
    x->d[at / 2] = std::uint16_t(x->d[at / 2] | std::uint16_t(p[i]) << (8 * (at & 1)));
  }
}

void ToBytes(const Num& x, std::uint8_t* p, int length) {
  for (int i = 0; i < length; ++i) {
    const int at = length - 1 - i;
    p[i] = std::uint8_t(x.d[at / 2] >> (8 * (at & 1)));
  }
}

int Compare(const Num& a, const Num& b) {
  for (int i = a.n - 1; i >= 0; --i)
    if (a.d[i] != b.d[i]) return a.d[i] < b.d[i] ? -1 : 1;
  return 0;
}

void Sub(Num* a, const Num& b) {
  std::uint32_t borrow = 0;
  for (int i = 0; i < a->n; ++i) {
    const std::uint32_t v = std::uint32_t(a->d[i]) - b.d[i] - borrow;
    a->d[i] = std::uint16_t(v);
    borrow = (v >> 16) & 1;
  }
}

void Add(Num* a, const Num& b) {
  std::uint32_t carry = 0;
  for (int i = 0; i < a->n; ++i) {
    const std::uint32_t v = std::uint32_t(a->d[i]) + b.d[i] + carry;
    a->d[i] = std::uint16_t(v);
    carry = v >> 16;
  }
}

void Double(Num* a) {
  std::uint32_t carry = 0;
  for (int i = 0; i < a->n; ++i) {
    const std::uint32_t v = std::uint32_t(a->d[i]) << 1 | carry;
    a->d[i] = std::uint16_t(v);
    carry = v >> 16;
  }
}

// out = a * b mod m, bit by bit over b from its top bit. a must be below m.
void ModMul(Num* out, const Num& a, const Num& b, const Num& m) {
  Num r;
  std::memset(&r, 0, sizeof r);
  r.n = m.n;
  for (int i = b.n - 1; i >= 0; --i)
    for (int bit = 15; bit >= 0; --bit) {
      Double(&r);
      if (Compare(r, m) >= 0) Sub(&r, m);
      if (b.d[i] >> bit & 1) {
        Add(&r, a);
        if (Compare(r, m) >= 0) Sub(&r, m);
      }
    }
  *out = r;
}

bool Compute(RsaContext* c, bool general) {
  const int bytes = c->modulusLength;
  if (bytes < 1 || bytes > kRsaMaxModulus) return false;
  const int digits = (bytes + 1) / 2 + 1;
  Num m, x, one;
  FromBytes(&m, c->modulus, bytes, digits);
  Num two;
  FromBytes(&two, reinterpret_cast<const std::uint8_t*>("\x02"), 1, digits);
  if (Compare(m, two) < 0) return false;
  FromBytes(&one, reinterpret_cast<const std::uint8_t*>("\x01"), 1, digits);
  FromBytes(&x, c->block, bytes, digits);
  // A block at or above the modulus is reduced first, so that every
  // multiplicand below is smaller than the modulus.
  Num base;
  ModMul(&base, one, x, m);
  std::uint32_t e = 0;
  for (int i = 0; i < c->exponentLength; ++i) e = e << 8 | c->exponent[i];
  Num r;
  int squarings = -1;
  if (!general) squarings = e == 3 ? 1 : e == 17 ? 4 : e == 65537 ? 16 : -1;
  if (squarings > 0) {
    r = base;
    for (int i = 0; i < squarings; ++i) ModMul(&r, r, r, m);
    ModMul(&r, r, base, m);
  } else {
    // Right to left: r collects the squares of the set bits.
    ModMul(&r, one, one, m);
    Num s = base;
    for (; e != 0; e >>= 1) {
      if (e & 1) ModMul(&r, r, s, m);
      if (e > 1) ModMul(&s, s, s, m);
    }
  }
  ToBytes(r, c->block, bytes);
  return true;
}

}  // namespace ncrypt

// ---- SHA-1 ----------------------------------------------------------------

void Sha1Init(Sha1Context* c) {
  c->count = 0;
  c->fill = 0;
  c->h[0] = 0x67452301u, c->h[1] = 0xEFCDAB89u, c->h[2] = 0x98BADCFEu, c->h[3] = 0x10325476u, c->h[4] = 0xC3D2E1F0u;
}

void Sha1Update(Sha1Context* c, const void* bytes, int length) {
  const auto* p = static_cast<const std::uint8_t*>(bytes);
  for (int i = 0; i < length; ++i) {
    c->block[c->fill++] = p[i];
    if (c->fill == 64) {
      ncrypt::Sha1Block(c->h, c->block);
      c->count += 64;
      c->fill = 0;
    }
  }
}

int Sha1Final(Sha1Context* c, void* output, int length) {
  // The length field holds the 32-bit byte count times 8.
  const std::uint32_t bits = (c->count + c->fill) * 8u;
  const std::uint8_t pad = 0x80;
  Sha1Update(c, &pad, 1);
  const std::uint8_t zero = 0;
  while (c->fill != 56) Sha1Update(c, &zero, 1);
  std::uint8_t tail[8] = {0, 0, 0, 0, std::uint8_t(bits >> 24), std::uint8_t(bits >> 16), std::uint8_t(bits >> 8),
                          std::uint8_t(bits)};
  Sha1Update(c, tail, 8);
  std::uint8_t digest[20];
  for (int i = 0; i < 5; ++i) {
    digest[4 * i] = std::uint8_t(c->h[i] >> 24);
    digest[4 * i + 1] = std::uint8_t(c->h[i] >> 16);
    digest[4 * i + 2] = std::uint8_t(c->h[i] >> 8);
    digest[4 * i + 3] = std::uint8_t(c->h[i]);
  }
  const int n = length < 0 ? 0 : length > 20 ? 20 : length;
  std::memcpy(output, digest, std::size_t(n));
  return n;
}

// ---- MD5 ------------------------------------------------------------------

void Md5Init(Md5Context* c) {
  c->count = 0;
  c->h[0] = 0x67452301u, c->h[1] = 0xEFCDAB89u, c->h[2] = 0x98BADCFEu, c->h[3] = 0x10325476u;
}

void Md5Update(Md5Context* c, const void* bytes, int length) {
  const auto* p = static_cast<const std::uint8_t*>(bytes);
  if (length < 0) length = int(std::strlen(static_cast<const char*>(bytes)));
  for (int i = 0; i < length; ++i) {
    c->block[c->count & 63] = p[i];
    ++c->count;
    if ((c->count & 63) == 0) ncrypt::Md5Block(c->h, c->block);
  }
}

void Md5Final(Md5Context* c, void* output, int length) {
  const std::uint32_t bits = c->count * 8u;
  const std::uint8_t pad = 0x80, zero = 0;
  Md5Update(c, &pad, 1);
  while ((c->count & 63) != 56) Md5Update(c, &zero, 1);
  const std::uint8_t tail[8] = {std::uint8_t(bits), std::uint8_t(bits >> 8), std::uint8_t(bits >> 16),
                                std::uint8_t(bits >> 24), 0, 0, 0, 0};
  Md5Update(c, tail, 8);
  std::uint8_t digest[16];
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 4; ++k) digest[4 * i + k] = std::uint8_t(c->h[i] >> (8 * k));
  auto* out = static_cast<char*>(output);
  if (length > 32) {
    static const char kHex[] = "0123456789abcdef";
    for (int i = 0; i < 16; ++i) {
      out[2 * i] = kHex[digest[i] >> 4];
      out[2 * i + 1] = kHex[digest[i] & 15];
    }
    out[32] = '\0';
    return;
  }
  const int n = length < 0 ? 0 : length > 16 ? 16 : length;
  std::memcpy(out, digest, std::size_t(n));
}

// ---- RSA ------------------------------------------------------------------

int RsaSetKey(RsaContext* c, const void* modulus, int modulusLength, const void* exponent, int exponentLength) {
  if (modulusLength < 1 || modulusLength > kRsaMaxModulus || exponentLength < 1 || exponentLength > kRsaMaxExponent)
    return -1;
  std::memcpy(c->modulus, modulus, std::size_t(modulusLength));
  c->modulusLength = modulusLength;
  std::memcpy(c->exponent, exponent, std::size_t(exponentLength));
  c->exponentLength = exponentLength;
  return 0;
}

int RsaPadEncrypt(RsaContext* c, const void* data, int length) {
  const int k = c->modulusLength;
  if (k < 1 || k > kRsaMaxModulus || length < 0 || length > k - 11) return -1;
  std::uint8_t* b = c->block;
  b[0] = 0x00;
  b[1] = 0x02;
  const int padding = k - 3 - length;
  platform::SecureRandomBytes(b + 2, std::size_t(padding));
  // The padding must hold no zero byte: a zero is drawn again.
  for (int i = 0; i < padding; ++i)
    while (b[2 + i] == 0) platform::SecureRandomBytes(b + 2 + i, 1);
  b[2 + padding] = 0x00;
  std::memcpy(b + 3 + padding, data, std::size_t(length));
  return 0;
}

int RsaCompute(RsaContext* c) { return ncrypt::Compute(c, false) ? 0 : -1; }
int RsaComputeGeneral(RsaContext* c) { return ncrypt::Compute(c, true) ? 0 : -1; }

// ---- ARC4 -----------------------------------------------------------------

void Arc4Setup(Arc4State* st, const void* key, int keyLength, int passes) {
  for (int i = 0; i < 256; ++i) st->s[i] = std::uint8_t(i);
  st->i = st->j = 0;
  if (keyLength < 1) return;
  const auto* k = static_cast<const std::uint8_t*>(key);
  if (passes < 1) passes = 1;
  for (int pass = 0; pass < passes; ++pass) {
    std::uint8_t j = 0;
    for (int i = 0; i < 256; ++i) {
      j = std::uint8_t(j + st->s[i] + k[i % keyLength]);
      const std::uint8_t t = st->s[i];
      st->s[i] = st->s[j];
      st->s[j] = t;
    }
  }
}

void Arc4Crypt(Arc4State* st, void* buffer, int length) {
  auto* p = static_cast<std::uint8_t*>(buffer);
  std::uint8_t i = st->i, j = st->j;
  for (int n = 0; n < length; ++n) {
    i = std::uint8_t(i + 1);
    j = std::uint8_t(j + st->s[i]);
    const std::uint8_t t = st->s[i];
    st->s[i] = st->s[j];
    st->s[j] = t;
    p[n] ^= st->s[std::uint8_t(st->s[i] + st->s[j])];
  }
  st->i = i;
  st->j = j;
}

void Arc4Discard(Arc4State* st, int count) {
  std::uint8_t i = st->i, j = st->j;
  for (int n = 0; n < count; ++n) {
    i = std::uint8_t(i + 1);
    j = std::uint8_t(j + st->s[i]);
    const std::uint8_t t = st->s[i];
    st->s[i] = st->s[j];
    st->s[j] = t;
  }
  st->i = i;
  st->j = j;
}
