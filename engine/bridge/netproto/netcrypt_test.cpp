// The hashes against the published vectors and the openssl tool, RSA
// blocks opened by openssl and openssl's signatures opened by RsaCompute,
// and ARC4 against the RFC 6229 keystreams.
#include "engine/bridge/netproto/netcrypt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "platform/testing/netservers.h"

namespace {

using netprototest::FromHex;
using netprototest::Hex;
using netprototest::Shell;

std::string Sha1Hex(const std::string& text) {
  Sha1Context c;
  Sha1Init(&c);
  Sha1Update(&c, text.data(), int(text.size()));
  std::uint8_t d[20];
  EXPECT_EQ(Sha1Final(&c, d, 20), 20);
  return Hex(d, 20);
}

std::string Md5Hex(const std::string& text) {
  Md5Context c;
  Md5Init(&c);
  Md5Update(&c, text.data(), int(text.size()));
  char d[33];
  Md5Final(&c, d, 33);
  return d;
}

TEST(NetCrypt, Sha1PublishedVectors) {
  struct Case {
    std::string text, digest;
  } cases[] = {
      {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
      {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
  };
  for (const Case& c : cases) EXPECT_EQ(Sha1Hex(c.text), c.digest) << c.text.substr(0, 20);
}

TEST(NetCrypt, Md5PublishedVectors) {
  struct Case {
    std::string text, digest;
  } cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const Case& c : cases) EXPECT_EQ(Md5Hex(c.text), c.digest) << c.text;
}

// Random lengths around the block boundaries, fed in uneven pieces.
TEST(NetCrypt, HashesAgreeWithOpensslOnRandomInputs) {
  netprototest::TempDir dir;
  std::mt19937 rng(7);
  for (int len : {1, 55, 56, 63, 64, 65, 119, 120, 1000, 4097}) {
    std::string data(std::size_t(len), '\0');
    for (char& ch : data) ch = char(rng());
    netprototest::WriteFile(dir / "in", data);
    bool ok = false;
    const std::string sha = Shell("openssl dgst -sha1 -r " + (dir / "in"), &ok);
    ASSERT_TRUE(ok);
    const std::string md5 = Shell("openssl dgst -md5 -r " + (dir / "in"), &ok);
    ASSERT_TRUE(ok);
    Sha1Context s;
    Md5Context m;
    Sha1Init(&s);
    Md5Init(&m);
    for (int at = 0; at < len;) {
      const int piece = std::min(len - at, int(rng() % 70) + 1);
      Sha1Update(&s, data.data() + at, piece);
      Md5Update(&m, data.data() + at, piece);
      at += piece;
    }
    std::uint8_t sd[20];
    char md[33];
    Sha1Final(&s, sd, 20);
    Md5Final(&m, md, 40);
    EXPECT_EQ(Hex(sd, 20), sha.substr(0, 40)) << len;
    EXPECT_EQ(std::string(md), md5.substr(0, 32)) << len;
  }
}

TEST(NetCrypt, FinalLengthsAndTextLength) {
  const std::string abc = "900150983cd24fb0d6963f7d28e17f72";
  struct Case {
    int length;
    std::string written;  // hex of the bytes written; untouched bytes stay 0xEE
  } cases[] = {
      {33, Hex(abc.data(), 32) + "00"},
      {32, abc},
      {16, abc},
      {4, abc.substr(0, 8)},
  };
  for (const Case& c : cases) {
    Md5Context m;
    Md5Init(&m);
    Md5Update(&m, "abc", -1);  // the text length, without the NUL
    std::uint8_t out[40];
    std::memset(out, 0xEE, sizeof out);
    Md5Final(&m, out, c.length);
    const std::size_t n = c.written.size() / 2;
    EXPECT_EQ(Hex(out, n), c.written) << c.length;
    EXPECT_EQ(out[n], 0xEE) << c.length;
  }
  Sha1Context s;
  Sha1Init(&s);
  Sha1Update(&s, "abc", 3);
  std::uint8_t out[20];
  std::memset(out, 0xEE, sizeof out);
  EXPECT_EQ(Sha1Final(&s, out, 8), 8);
  EXPECT_EQ(Hex(out, 9), "a9993e364706816aee");
}

// A copied context goes on by itself: the running hashes rely on it.
TEST(NetCrypt, CopiedContextsContinueApart) {
  Sha1Context a;
  Sha1Init(&a);
  Sha1Update(&a, "ab", 2);
  Sha1Context b = a;
  Sha1Update(&b, "c", 1);
  std::uint8_t d[20];
  Sha1Final(&b, d, 20);
  EXPECT_EQ(Hex(d, 20), "a9993e364706816aba3e25717850c26c9cd0d89d");
  Sha1Update(&a, "c", 1);
  Sha1Final(&a, d, 20);
  EXPECT_EQ(Hex(d, 20), "a9993e364706816aba3e25717850c26c9cd0d89d");
}

struct RsaKey {
  netprototest::TempDir dir;
  std::vector<std::uint8_t> modulus;
  std::string pem;
  explicit RsaKey(int bits) {
    pem = dir / "key.pem";
    bool ok = false;
    Shell("openssl genrsa -out " + pem + " " + std::to_string(bits) + " 2>/dev/null", &ok);
    EXPECT_TRUE(ok);
    const std::string m = Shell("openssl rsa -in " + pem + " -modulus -noout", &ok);
    modulus = FromHex(m.substr(m.find('=') + 1));
  }
};

TEST(NetCrypt, PaddedBlocksOpenWithOpensslPrivateKey) {
  RsaKey key(1024);
  ASSERT_EQ(key.modulus.size(), 128u);
  const std::uint8_t e[3] = {1, 0, 1};
  const std::string secret = "pre-master secret: 48 bytes of it, or thereabout";
  for (int round = 0; round < 3; ++round) {
    RsaContext c;
    ASSERT_EQ(RsaSetKey(&c, key.modulus.data(), 128, e, 3), 0);
    ASSERT_EQ(RsaPadEncrypt(&c, secret.data(), int(secret.size())), 0);
    EXPECT_EQ(c.block[0], 0);
    EXPECT_EQ(c.block[1], 2);
    const int padding = 128 - 3 - int(secret.size());
    for (int i = 0; i < padding; ++i) ASSERT_NE(c.block[2 + i], 0) << i;
    EXPECT_EQ(c.block[2 + padding], 0);
    ASSERT_EQ(RsaCompute(&c), 0);
    netprototest::WriteFile(key.dir / "c.bin", std::string(reinterpret_cast<char*>(c.block), 128));
    bool ok = false;
    const std::string plain =
        Shell("openssl pkeyutl -decrypt -inkey " + key.pem + " -in " + (key.dir / "c.bin") + " 2>&1", &ok);
    EXPECT_TRUE(ok) << plain;
    EXPECT_EQ(plain, secret);
  }
}

// openssl's signature block, opened with the public key: type 1, the
// DigestInfo of SHA-1 and the digest.
TEST(NetCrypt, OpensslSignaturesOpenWithRsaCompute) {
  for (int bits : {1024, 1000}) {
    RsaKey key(bits);
    const int k = int(key.modulus.size());
    EXPECT_EQ(k, (bits + 7) / 8);
    netprototest::WriteFile(key.dir / "m", "signed text");
    bool ok = false;
    Shell("openssl dgst -sha1 -sign " + key.pem + " -out " + (key.dir / "sig") + " " + (key.dir / "m"), &ok);
    ASSERT_TRUE(ok);
    const std::string sig = netprototest::ReadFile(key.dir / "sig");
    ASSERT_EQ(int(sig.size()), k);
    RsaContext c;
    const std::uint8_t e[3] = {1, 0, 1};
    ASSERT_EQ(RsaSetKey(&c, key.modulus.data(), k, e, 3), 0);
    std::memcpy(c.block, sig.data(), sig.size());
    ASSERT_EQ(RsaCompute(&c), 0);
    const std::string expectTail = "003021300906052b0e03021a05000414" + Sha1Hex("signed text");
    const std::string block = Hex(c.block, std::size_t(k));
    EXPECT_EQ(block.substr(0, 4), "0001") << bits;
    EXPECT_EQ(block.substr(block.size() - expectTail.size()), expectTail) << bits;
    for (std::size_t i = 4; i < block.size() - expectTail.size(); ++i) ASSERT_EQ(block[i], 'f') << i;
  }
}

// The fixed chains of 3, 17 and 65537 against the general method, with
// a modulus of odd byte count and a block above the modulus.
TEST(NetCrypt, ExponentChainsAgreeWithTheGeneralMethod) {
  RsaKey key(1000);
  ASSERT_EQ(key.modulus.size(), 125u);
  std::mt19937 rng(3);
  for (std::uint32_t exponent : {3u, 17u, 65537u, 5u}) {
    for (int round = 0; round < 3; ++round) {
      RsaContext a, b;
      const std::uint8_t e[4] = {std::uint8_t(exponent >> 24), std::uint8_t(exponent >> 16),
                                 std::uint8_t(exponent >> 8), std::uint8_t(exponent)};
      ASSERT_EQ(RsaSetKey(&a, key.modulus.data(), 125, e, 4), 0);
      for (int i = 0; i < 125; ++i) a.block[i] = std::uint8_t(rng());
      if (round == 2) a.block[0] = 0xFF;  // above the modulus
      b = a;
      ASSERT_EQ(RsaCompute(&a), 0);
      ASSERT_EQ(RsaComputeGeneral(&b), 0);
      EXPECT_EQ(Hex(a.block, 125), Hex(b.block, 125)) << exponent;
    }
  }
}

TEST(NetCrypt, RsaAgreesWithPythonIntegers) {
  RsaKey key(1000);
  std::mt19937 rng(11);
  RsaContext c;
  const std::uint8_t e[3] = {1, 0, 1};
  ASSERT_EQ(RsaSetKey(&c, key.modulus.data(), 125, e, 3), 0);
  for (int i = 0; i < 125; ++i) c.block[i] = std::uint8_t(rng());
  c.block[0] = 0x01;
  const std::string in = Hex(c.block, 125);
  ASSERT_EQ(RsaCompute(&c), 0);
  const std::string expect = Shell("python3 -c \"print('%0250x' % pow(int('" + in + "',16),65537,int('" +
                                   Hex(key.modulus.data(), 125) + "',16)))\"");
  EXPECT_EQ(Hex(c.block, 125) + "\n", expect);
}

TEST(NetCrypt, RsaRefusesKeysAndDataThatDoNotFit) {
  RsaContext c{};
  std::uint8_t big[200] = {};
  const std::uint8_t e[3] = {1, 0, 1};
  EXPECT_EQ(RsaSetKey(&c, big, 133, e, 3), -1);
  EXPECT_EQ(RsaSetKey(&c, big, 128, e, 9), -1);
  big[127] = 1;
  ASSERT_EQ(RsaSetKey(&c, big, 128, e, 3), 0);
  EXPECT_EQ(RsaCompute(&c), -1);  // a modulus of 1
  big[0] = 0xC0;
  ASSERT_EQ(RsaSetKey(&c, big, 128, e, 3), 0);
  EXPECT_EQ(RsaPadEncrypt(&c, big, 118), -1);  // less than 8 padding bytes
  EXPECT_EQ(RsaPadEncrypt(&c, big, 117), 0);
}

TEST(NetCrypt, Arc4MatchesRfc6229) {
  struct Case {
    std::vector<std::uint8_t> key;
    int offset;
    std::string stream;
  } cases[] = {
      {{1, 2, 3, 4, 5}, 0, "b2396305f03dc027ccc3524a0a1118a8"},
      {{1, 2, 3, 4, 5}, 16, "6982944f18fc82d589c403a47a0d0919"},
      {{1, 2, 3, 4, 5}, 240, "28cb1132c96ce286421dcaadb8b69eae"},
      {{1, 2, 3, 4, 5}, 256, "1cfcf62b03eddb641d77dfcf7f8d8c93"},
      {FromHex("0102030405060708090a0b0c0d0e0f10"), 0, "9ac7cc9a609d1ef7b2932899cde41b97"},
      {FromHex("0102030405060708090a0b0c0d0e0f10"), 16, "5248c4959014126a6e8a84f11d1a9e1c"},
      {FromHex("0102030405060708090a0b0c0d0e0f10"), 4096, "a36a4c301ae8ac13610ccbc12256cacc"},
  };
  for (const Case& c : cases) {
    Arc4State s;
    Arc4Setup(&s, c.key.data(), int(c.key.size()), 1);
    Arc4Discard(&s, c.offset);
    std::uint8_t b[16] = {};
    Arc4Crypt(&s, b, 16);
    EXPECT_EQ(Hex(b, 16), c.stream) << c.offset;
  }
}

// Passes of 0 and 1 are the standard schedule; three passes repeat it on
// the mixed permutation with i and j still 0 (Python's reading of it).
TEST(NetCrypt, Arc4SetupPasses) {
  const std::uint8_t key[5] = {1, 2, 3, 4, 5};
  Arc4State one, zero, three;
  Arc4Setup(&one, key, 5, 1);
  Arc4Setup(&zero, key, 5, 0);
  Arc4Setup(&three, key, 5, 3);
  EXPECT_EQ(std::memcmp(&one, &zero, sizeof one), 0);
  EXPECT_EQ(three.i, 0);
  EXPECT_EQ(three.j, 0);
  std::uint8_t b[16] = {};
  Arc4Crypt(&three, b, 16);
  const std::string expect = Shell(
      "python3 -c \"\nS=list(range(256))\nk=[1,2,3,4,5]\nfor p in range(3):\n j=0\n for i in range(256):\n  "
      "j=(j+S[i]+k[i%5])&255;S[i],S[j]=S[j],S[i]\ni=j=0;o=''\nfor n in range(16):\n "
      "i=(i+1)&255;j=(j+S[i])&255;S[i],S[j]=S[j],S[i];o+='%02x'%S[(S[i]+S[j])&255]\nprint(o)\"");
  EXPECT_EQ(Hex(b, 16) + "\n", expect);
  // No key: the identity permutation.
  Arc4State none;
  Arc4Setup(&none, key, 0, 2);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(none.s[i], i);
}

}  // namespace
