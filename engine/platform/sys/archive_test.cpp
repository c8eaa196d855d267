/*
 * Checks the archive directory lookups, the packed-data decoder and the block CRC against
 * independent sources. Archives and packed streams mostly come from archivewriter and are read
 * back through the ARCHIVE_ and PACK_ functions; streams built by hand pin down single commands
 * and header bytes. Damaged input is made by cutting or overwriting a valid image, and many of
 * those cases rely on a memory checker to notice a stray read or write. The CRC is compared with a
 * bitwise implementation kept here.
 */
#include "engine/platform/sys/archive.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tools/archive/archivewriter.h"

namespace {

using archivewriter::Bytes;

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The names mix both slash directions and upper and lower case, which the name lookup has to fold.
// One member has no bytes, and the last one sits at the end of the directory, where truncation
// hits first.
std::vector<archivewriter::Member> SampleMembers() {
  std::vector<archivewriter::Member> m;
  m.push_back({"data\\cmn\\be\\settings.ini", Text("x=1\n")});
  m.push_back({"Models/Kit.fsh", Bytes(5000, 0xAB)});
  m.push_back({"empty.bin", Bytes()});
  m.push_back({"last.txt", Text("the end")});
  return m;
}

// The ASSERT macros leave only this helper, so a caller carries on with its next archive after a
// failure here.
void ExpectMembers(const Bytes& archive, const std::vector<archivewriter::Member>& members) {
  ASSERT_EQ(ARCHIVE_count(archive.data(), archive.size()), members.size());
  for (std::uint32_t i = 0; i < members.size(); ++i) {
    SCOPED_TRACE(members[i].name);
    char name[64];
    ASSERT_TRUE(ARCHIVE_memberName(archive.data(), archive.size(), i, name, sizeof(name)));
    EXPECT_EQ(std::string(name), members[i].name);
    std::uint64_t size = 0;
    const std::uint8_t* p = ARCHIVE_memberByIndex(archive.data(), archive.size(), i, &size);
    // This holds for the empty member too: a zero-length member still has a non-null address,
    // which tells it apart from a missing one.
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(size, members[i].data.size());
    if (size) {
      EXPECT_EQ(0, std::memcmp(p, members[i].data.data(), size));
    }
    // Name lookup ignores case and slash direction.
    std::string other = members[i].name;
    for (char& c : other) c = c == '\\' ? '/' : char(std::tolower(c));
    // Comparing addresses rather than contents proves that both lookups reach the same entry and
    // point into the image.
    EXPECT_EQ(ARCHIVE_memberByName(archive.data(), archive.size(), other.c_str()), p);
  }
  char name[8];
  // With four members this asks for index 4, the first invalid one; the name buffer must come back
  // as an empty string and not keep old bytes.
  EXPECT_FALSE(ARCHIVE_memberName(archive.data(), archive.size(), std::uint32_t(members.size()), name, 8));
  EXPECT_STREQ(name, "");
  EXPECT_EQ(ARCHIVE_memberByName(archive.data(), archive.size(), "missing"), nullptr);
  // A prefix of a name is not the name.
  EXPECT_EQ(ARCHIVE_memberByName(archive.data(), archive.size(), "last.tx"), nullptr);
}

TEST(Archive, KindsWrittenByOurToolReadBackMemberByMember) {
  auto members = SampleMembers();
  struct {
    Bytes data;
    int kind;
  } cases[] = {
      {archivewriter::WriteBig(members, 'F'), ARCHIVE_BIG},
      {archivewriter::WriteBig(members, 'F', true), ARCHIVE_BIG},
      {archivewriter::WriteBig(members, '3'), ARCHIVE_BIG},
      {archivewriter::WriteBig(members, '6'), ARCHIVE_BIG},
      {archivewriter::WriteC0FB(members), ARCHIVE_C0FB},
  };
  for (auto& c : cases) {
    EXPECT_EQ(ARCHIVE_kind(c.data.data(), c.data.size()), c.kind);
    ExpectMembers(c.data, members);
  }
}

TEST(Archive, HeaderFieldsAndNonArchives) {
  auto big = archivewriter::WriteBig(SampleMembers());
  EXPECT_EQ(ARCHIVE_headerLength(big.data(), big.size()),
            std::uint32_t(big[12] << 24 | big[13] << 16 | big[14] << 8 | big[15]));
  auto c0 = archivewriter::WriteC0FB(SampleMembers());
  // The 16-bit big-endian length at bytes 2 and 3 leaves out the four bytes in front of the
  // counted part, hence the added 4.
  EXPECT_EQ(ARCHIVE_headerLength(c0.data(), c0.size()), std::uint32_t((c0[2] << 8 | c0[3]) + 4));
  const char* notArchives[] = {"", "BIG", "BIGX0000000000000000", "PK\x03\x04", "\xC0\xFA\0\0\0\0"};
  for (const char* n : notArchives) {
    // The terminator is counted, so the empty string is tested as a one-byte image.
    std::size_t len = std::strlen(n) + 1;
    EXPECT_EQ(ARCHIVE_kind(n, len), ARCHIVE_NONE) << n;
    EXPECT_EQ(ARCHIVE_count(n, len), 0u);
    EXPECT_EQ(ARCHIVE_lookupMember(n, len, nullptr, 0, nullptr, nullptr), nullptr);
  }
}

TEST(Archive, DamagedDirectoriesFindNothingAndNeverReadPastTheImage) {
  auto members = SampleMembers();
  Bytes good = archivewriter::WriteBig(members);
  // The directory's end bounds the cuts below and the overwritten name area further down.
  std::uint32_t header = ARCHIVE_headerLength(good.data(), good.size());
  // Cut anywhere inside the directory: lookups stay inside the cut copy.
  for (std::size_t cut = 0; cut < header; ++cut) {
    Bytes part(good.begin(), good.begin() + long(cut));
    std::vector<std::uint8_t> heap(part);  // exact-size allocation for ASan
    // The results are ignored, since only the memory accesses matter in this loop.
    for (std::uint32_t i = 0; i < members.size(); ++i)
      ARCHIVE_memberByIndex(heap.data(), heap.size(), i);
    ARCHIVE_memberByName(heap.data(), heap.size(), "last.txt");
  }
  // A member whose offset or size points outside the image is not handed out.
  Bytes bad = good;
  std::size_t entry = 16;  // first entry: offset then size
  // This is the top byte of a big-endian offset, so the member now starts at 0x7F000000 or later,
  // far beyond an image of a few thousand bytes.
  bad[entry] = 0x7F;
  EXPECT_EQ(ARCHIVE_memberByIndex(bad.data(), bad.size(), 0), nullptr);
  bad = good;
  bad[entry + 4] = 0xFF;
  EXPECT_EQ(ARCHIVE_memberByIndex(bad.data(), bad.size(), 0), nullptr);
  // A name without its terminator inside the directory ends the walk.
  bad = good;
  // Byte 24 is where the first name starts: 16 header bytes plus 4 for the offset and 4 for the
  // size. Filling up to the directory's end removes every terminator, so the walk has no valid
  // place to stop.
  std::fill(bad.begin() + 24, bad.begin() + header, 'A');
  EXPECT_EQ(ARCHIVE_memberByName(bad.data(), bad.size(), "last.txt"), nullptr);
}

// ---------------------------------------------------------------------------

Bytes RandomBytes(std::size_t n, std::uint32_t seed, int alphabet) {
  // A fixed seed gives the same bytes on each run. A small alphabet makes repeats frequent, so the
  // packer finds copies; 256 gives data that hardly compresses.
  std::mt19937 rng(seed);
  Bytes b(n);
  for (auto& c : b) c = std::uint8_t(rng() % unsigned(alphabet));
  return b;
}

// Sizes the output from the header alone, then requires that the decoder used up the whole input
// and wrote exactly the announced size.
Bytes Decode(const Bytes& packed) {
  Bytes out(PACK_unpackedSize(packed.data(), packed.size()));
  std::size_t consumed = 0;
  std::uint32_t size = 0;
  EXPECT_TRUE(PACK_decode(out.data(), out.size(), packed.data(), packed.size(), &consumed, &size));
  EXPECT_EQ(consumed, packed.size());
  EXPECT_EQ(size, out.size());
  return out;
}

TEST(Pack, RoundTripsThroughOurEncoder) {
  std::vector<Bytes> inputs = {
      Bytes(),
      Text("a"),
      Text("abc"),
      Text("abcdabcdabcdabcdabcdabcdabcdabcd"),
      Bytes(100000, 0),
      RandomBytes(70000, 1, 256),
      RandomBytes(300000, 2, 4),
      RandomBytes(200000, 3, 16),
  };
  // Long-distance repeats exercise the 4-byte copy form.
  Bytes far = RandomBytes(100000, 4, 256);
  far.insert(far.end(), far.begin(), far.begin() + 5000);
  inputs.push_back(far);
  for (const auto& in : inputs) {
    // Both header forms are tried; bit 0 of the first byte marks the one with the additional size
    // field that readers skip.
    for (bool skipped : {false, true}) {
      SCOPED_TRACE(in.size());
      Bytes packed = archivewriter::Pack(in, skipped);
      EXPECT_EQ(packed[0] & 1, skipped ? 1 : 0);
      ASSERT_EQ(PACK_unpackedSize(packed.data(), packed.size()), in.size());
      EXPECT_EQ(Decode(packed), in);
    }
  }
}

TEST(Pack, HandMadeCommandsCoverEveryForm) {
  // 0x10 FB, size 3 bytes, then: 4 literals, a 2-byte copy (len 3, dist 4)
  // with one literal, a 3-byte copy, a 4-byte copy, the end with 2 literals.
  Bytes p = {0x10, 0xFB, 0, 0, 0};
  auto push = [&](std::initializer_list<int> bytes) {
    for (int b : bytes) p.push_back(std::uint8_t(b));
  };
  push({0xE0, 'a', 'b', 'c', 'd'});                 // "abcd"
  // The low two bits ask for one literal, copied before the match. The length is 0 + 3 and the
  // distance is the second byte plus 1, so 3 means 4.
  push({(0 << 5) | (0 << 2) | 1, 3, 'X'});          // X + "abc" (dist 4 from after X)
  push({0x80 | (6 - 4), (0 << 6) | 0, 0});          // 6 bytes at dist 1: "cccccc"
  // The last byte holds the length minus 5 and the two middle bytes hold the distance minus 1, so
  // 7 means 8.
  push({0xC0 | (0 << 2) | 0, 0, 7, 10 - 5});        // 10 bytes at dist 8
  push({0xFC | 2, 'y', 'z'});
  std::string expect = "abcdX";
  expect += "bcd";  // dist 4 back from position 5 is 'b'
  // At distance 1 the source overlaps the destination: each copied byte becomes the source of the
  // next, so the last 'd' is repeated six times. A block copy of six bytes would read output not
  // yet written.
  expect += std::string(6, 'd');
  std::string tail = expect.substr(expect.size() - 8, 8);
  // Ten bytes at distance 8 run past the old end of the output, so the last two repeat the first
  // two just copied.
  expect += tail + tail.substr(0, 2);
  expect += "yz";
  // The size can be filled in only now: 5 + 3 + 6 + 10 + 2 = 26 bytes, which fits the low byte of
  // the size field.
  p[4] = std::uint8_t(expect.size());
  Bytes out(expect.size());
  std::size_t consumed = 0;
  ASSERT_TRUE(PACK_decode(out.data(), out.size(), p.data(), p.size(), &consumed, nullptr));
  EXPECT_EQ(std::string(out.begin(), out.end()), expect);
}

TEST(Pack, HeaderKinds) {
  // The three bytes after the magic are the skipped field, 0, 0, 3 is the real size, and 0xFF is
  // an end command carrying three literals.
  Bytes b = {0x11, 0xFB, 0xAA, 0xBB, 0xCC, 0, 0, 3, 0xFF, 1, 2, 3};
  EXPECT_EQ(PACK_unpackedSize(b.data(), b.size()), 3u);  // bit 0: skipped size field
  Bytes out(3);
  EXPECT_EQ(PACK_unpack(b.data(), b.size(), out.data(), out.size()), 3u);
  EXPECT_EQ(out, (Bytes{1, 2, 3}));

  // This kind announces a size but cannot be decoded, so a nonzero PACK_unpackedSize alone does
  // not mean that PACK_decode will work.
  Bytes k18 = {0x18, 0xFB, 0, 1, 0};
  EXPECT_EQ(PACK_unpackedSize(k18.data(), k18.size()), 256u);
  EXPECT_FALSE(PACK_isDecodable(k18.data(), k18.size()));
  // Flag 0x90 widens the size field to four bytes, so 0, 0, 1, 0 reads as 256.
  Bytes k90 = {0x90, 0xFB, 0, 0, 1, 0};
  EXPECT_EQ(PACK_unpackedSize(k90.data(), k90.size()), 256u);
  for (int flag : {0x00, 0x0F, 0x12, 0xC8, 0xFF}) {
    Bytes x = {std::uint8_t(flag), 0xFB, 0, 1, 0};
    EXPECT_EQ(PACK_unpackedSize(x.data(), x.size()), 0u) << flag;
  }
  Bytes wrongMagic = {0x10, 0xFA, 0, 1, 0};
  EXPECT_EQ(PACK_unpackedSize(wrongMagic.data(), wrongMagic.size()), 0u);
}

TEST(Pack, AnnouncedSizeMustFitWhatTheBytesCanHold) {
  // The densest stream: a run of four literals, then four-byte copy commands
  // of 1028 bytes each, then the end command.
  Bytes dense = {0x10, 0xFB, 0, 0, 0, 0xE0, 'a', 'b', 'c', 'd'};
  // Enough copies that the stream unpacks to 256.6 bytes per command byte:
  // a bound below 257 would refuse it.
  constexpr int kCopies = 1000;
  // Bits 2 and 3 of 0xCC give 768, and 768 + 255 + 5 = 1028 bytes. The zero distance bytes mean
  // distance 1, so the final 'd' is repeated throughout.
  for (int i = 0; i < kCopies; ++i) dense.insert(dense.end(), {0xCC, 0, 0, 0xFF});
  dense.push_back(0xFC);
  const std::uint32_t total = 4 + 1028u * kCopies;
  dense[2] = std::uint8_t(total >> 16);
  dense[3] = std::uint8_t(total >> 8);
  dense[4] = std::uint8_t(total);
  Bytes out(total);
  ASSERT_EQ(PACK_unpack(dense.data(), dense.size(), out.data(), out.size()), total);
  EXPECT_EQ(out[total - 1], 'd');

  struct Case {
    const char* name;
    Bytes data;
    bool plausible;
  };
  // Leaving out the 5-byte header gives 5 + 4000 + 1 = 4006 command bytes. The limit is therefore
  // 257 * 4006 = 1029542, which still fits the three-byte size field.
  const std::uint64_t commands = dense.size() - 5;
  auto announcing = [&dense](std::uint64_t n) {
    Bytes b = dense;
    b[2] = std::uint8_t(n >> 16);
    b[3] = std::uint8_t(n >> 8);
    b[4] = std::uint8_t(n);
    return b;
  };
  const Case cases[] = {
      {"the densest stream", dense, true},
      {"as much as its bytes can hold", announcing(257 * commands), true},
      {"one byte more", announcing(257 * commands + 1), false},
      {"a header without commands", {0x10, 0xFB, 0, 0, 1}, false},
      {"4 GB from four bytes (the fuzzer's find)", {0x9A, 0xFB, 0xFF, 0xFF, 0xCA, 0xFF}, false},
      {"not packed", {0x00, 0xFB, 0, 0, 1, 0}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(PACK_sizeIsPlausible(c.data.data(), c.data.size()), c.plausible) << c.name;
}

TEST(Pack, DamagedStreamsFailWithoutOverrun) {
  Bytes in = RandomBytes(20000, 9, 8);
  Bytes packed = archivewriter::Pack(in);
  // Every truncation fails.
  for (std::size_t cut = 0; cut < packed.size(); cut += 37) {
    Bytes part(packed.begin(), packed.begin() + long(cut));
    Bytes out(in.size());
    EXPECT_FALSE(PACK_decode(out.data(), out.size(), part.data(), part.size(), nullptr, nullptr));
  }
  // A destination smaller than announced is refused.
  Bytes small(in.size() - 1);
  EXPECT_FALSE(PACK_decode(small.data(), small.size(), packed.data(), packed.size(), nullptr, nullptr));
  // A copy from before the start of the output.
  Bytes early = {0x10, 0xFB, 0, 0, 8, 0x00, 0x05, 0xFC};
  Bytes out(8);
  EXPECT_FALSE(PACK_decode(out.data(), out.size(), early.data(), early.size(), nullptr, nullptr));
  // Random corruption: must only ever fail or succeed, never overrun (ASan).
  std::mt19937 rng(5);
  for (int i = 0; i < 300; ++i) {
    Bytes bad = packed;
    // The first six bytes stay as they are, so the flag and magic remain valid and the damage
    // reaches the code behind them.
    for (int k = 0; k < 4; ++k) bad[6 + rng() % (bad.size() - 6)] = std::uint8_t(rng());
    Bytes o(in.size());
    PACK_decode(o.data(), o.size(), bad.data(), bad.size(), nullptr, nullptr);
  }
}

TEST(Pack, DecoderAgreesWithZlibOnContent) {
  // The same text through zlib and through our packer must come back equal.
  Bytes in = Text(std::string(5000, 'q') + "mixed content 1234567890 mixed content");
  Bytes packed = archivewriter::Pack(in);
  // compressBound gives the worst-case size; compress then lowers zlen to the real length, which
  // uncompress needs as its input size.
  uLongf zlen = compressBound(uLong(in.size()));
  Bytes z(zlen);
  ASSERT_EQ(compress(z.data(), &zlen, in.data(), uLong(in.size())), Z_OK);
  Bytes back(in.size());
  uLongf blen = uLongf(back.size());
  ASSERT_EQ(uncompress(back.data(), &blen, z.data(), zlen), Z_OK);
  EXPECT_EQ(Decode(packed), back);
}

// ---------------------------------------------------------------------------

// CRC-32/BZIP2 straight from its parameters, one bit at a time.
std::uint32_t Bzip2Crc(const std::uint8_t* p, std::size_t n) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) {
    crc ^= std::uint32_t(p[i]) << 24;
    for (int k = 0; k < 8; ++k) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  return ~crc;
}

// Starting from the complement of the first four bytes equals starting from all ones with those
// bytes already XORed in. Such a register needs four more zero bytes to push the last data
// through, hence the padding. With n = 0 the block is four zeros, the register starts at
// 0xFFFFFFFF, and both sides give 0.
TEST(Crc32, MatchesBzip2OverDataFollowedByFourZeros) {
  // Published check value of CRC-32/BZIP2 over "123456789".
  const char* check = "123456789";
  EXPECT_EQ(Bzip2Crc(reinterpret_cast<const std::uint8_t*>(check), 9), 0xFC891918u);
  for (std::size_t n : {0u, 1u, 4u, 9u, 1000u}) {
    Bytes b = RandomBytes(n, std::uint32_t(n) + 11, 256);
    Bytes withZeros = b;
    withZeros.insert(withZeros.end(), 4, 0);
    EXPECT_EQ(CRC32_block(withZeros.data(), withZeros.size()), Bzip2Crc(b.data(), b.size())) << n;
  }
  Bytes three = {1, 2, 3};
  EXPECT_EQ(CRC32_block(three.data(), 3), 0u);
}

}  // namespace
