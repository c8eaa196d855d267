#pragma once
// The network library's own hashes and ciphers: SHA-1 and MD5, the RSA
// public-key operation with PKCS #1 v1.5 blocks, and ARC4, which the
// tunnel encrypts with. Plain records owned by the caller; copying a hash
// context copies its state.
#include <cstdint>

// ---- SHA-1 ----------------------------------------------------------------

struct Sha1Context {
  std::uint32_t count;  // bytes of the whole blocks already hashed
  std::uint32_t fill;   // bytes waiting in the block (0-63)
  std::uint32_t h[5];
  std::uint8_t block[64];
};
void Sha1Init(Sha1Context* context);
// A negative length adds nothing.
void Sha1Update(Sha1Context* context, const void* bytes, int length);
// The first min(length, 20) digest bytes; the bytes written.
int Sha1Final(Sha1Context* context, void* output, int length);

// ---- MD5 ------------------------------------------------------------------

struct Md5Context {
  std::uint8_t block[64];
  std::uint32_t count;  // every byte added
  std::uint32_t h[4];
};
void Md5Init(Md5Context* context);
// A negative length takes the text length of the bytes.
void Md5Update(Md5Context* context, const void* bytes, int length);
// A length above 32 writes the 32 lower-case hex digits and a NUL; 32 or
// less writes the first min(length, 16) digest bytes.
void Md5Final(Md5Context* context, void* output, int length);

// ---- RSA ------------------------------------------------------------------

constexpr int kRsaMaxModulus = 132, kRsaMaxExponent = 8, kRsaBlock = 1024;

struct RsaContext {
  std::uint8_t block[kRsaBlock];  // the input before RsaCompute, the result after
  int modulusLength;
  std::uint8_t modulus[kRsaMaxModulus];  // big-endian
  int exponentLength;
  std::uint8_t exponent[kRsaMaxExponent];  // big-endian
};
// 0, or -1 (nothing stored) for a modulus of 0 or more than 132 bytes or
// an exponent of 0 or more than 8 bytes.
int RsaSetKey(RsaContext* context, const void* modulus, int modulusLength, const void* exponent, int exponentLength);
// The block becomes 0x00 0x02, non-zero random padding, 0x00 and the data,
// modulus length long. 0, or -1 when the data leaves less than 8 padding
// bytes or no key is set.
int RsaPadEncrypt(RsaContext* context, const void* data, int length);
// block = block ^ exponent mod modulus, as a big-endian number of exactly
// the modulus length (leading zero bytes included). 0, or -1 without a
// usable key (a modulus below 2).
int RsaCompute(RsaContext* context);
// For tests: the same operation by the general right-to-left method, with
// no fixed chain for the common exponents.
int RsaComputeGeneral(RsaContext* context);

// ---- ARC4 -----------------------------------------------------------------

struct Arc4State {
  std::uint8_t s[256];
  std::uint8_t i, j;
};
static_assert(sizeof(Arc4State) == 258);
// Identity permutation and i = j = 0; with a key of at least one byte the
// key schedule runs max(passes, 1) times over the key, each pass on the
// permutation the one before left.
void Arc4Setup(Arc4State* state, const void* key, int keyLength, int passes);
void Arc4Crypt(Arc4State* state, void* buffer, int length);
void Arc4Discard(Arc4State* state, int count);
