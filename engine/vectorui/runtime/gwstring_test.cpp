// GWStringC: block sizes, sharing, hashing, comparing, UTF-8 walks and limits.
#include <cstring>

#include "engine/vectorui/runtime/gwstring.h"
#include "engine/vectorui/runtime/testhost_test.h"

namespace {
using kel_test::Log;

// Exercises strings on the kel_test runtime, whose log of host blocks and traces lets a test check
// memory use and refusals as well as text. Several tests walk a table of inputs and wanted results
// and print the row's text on failure. The last test gets its wanted results from a Python script
// instead, so the walks are checked against an independent decoder.
class GWString : public kel_test::Runtime {};

// Looks the string's data pointer up among the blocks the host has handed out. at() throws for a
// pointer that is not the start of a recorded block, so a wrong pointer cannot pass as size 0.
unsigned BlockOf(const GWStringC& s) { return Log().blocks.at(const_cast<GWStringC::StringDataC*>(s.GetData())); }

TEST_F(GWString, BlockSizesAndCapacities) {
  // In each row the capacity is the block less 9 bytes. "abcd" needs 4 + 9 = 13 bytes, rounds up
  // to a block of 16 and so has room for 7.
  struct Case { const char* text; unsigned block, capacity; } cases[] = {
      {"a", 12, 3}, {"abc", 12, 3}, {"abcd", 16, 7}, {"abcdefg", 16, 7}, {"abcdefgh", 20, 11}};
  for (const Case& c : cases) {
    GWStringC s(c.text);
    EXPECT_EQ(BlockOf(s), c.block) << c.text;
    EXPECT_EQ(s.GetInternalMaxSize(), c.capacity) << c.text;
    EXPECT_EQ(s.GetInternalRefCount(), 1u) << c.text;
  }
  // Growth adds an eighth: 4 + 0 + 12 -> 16 bytes, capacity 7.
  GWStringC s("abc");
  s.Append("d");
  EXPECT_STREQ(s, "abcd");
  EXPECT_EQ(BlockOf(s), 16u);
  EXPECT_EQ(s.GetInternalMaxSize(), 7u);
  // Capacity 43 is reserved in place; 44 + 5 + 12 = 61 -> 60 bytes, capacity 51.
  GWStringC t("0123456789012345678901234567890123456789");
  // The 40 characters got 40 + 12 = 52 bytes with no eighth added, and 52 - 9 is exactly 43. That
  // makes 44 the first request that needs a new block.
  t.Reserve(43);
  EXPECT_EQ(BlockOf(t), 52u);
  t.Reserve(44);
  EXPECT_EQ(BlockOf(t), 60u);
  EXPECT_EQ(t.GetInternalMaxSize(), 51u);
}

TEST_F(GWString, EmptyStringsShareOneBuffer) {
  GWStringC a, b(""), c("x");
  c.Clear();
  EXPECT_TRUE(a.IsEmpty());
  EXPECT_TRUE(b.IsEmpty());
  EXPECT_TRUE(c.IsEmpty());
  // Compares the pointers, not the text: both ways of building an empty string must give the same
  // buffer.
  EXPECT_EQ(a.GetData(), b.GetData());
  GWStringC h("hello");
  h.Reserve(0);
  // IsEmpty() is false here although the length is 0, so it cannot stand in for a test of Size().
  EXPECT_FALSE(h.IsEmpty());
  EXPECT_EQ(h.Size(), 0);
  EXPECT_STREQ(h, "");
  GWStringC r("hello");
  // A reservation below the current length cuts the text to fit.
  r.Reserve(2);
  EXPECT_STREQ(r, "he");
}

TEST_F(GWString, SharingAndCopyOnWrite) {
  GWStringC a("text");
  GWStringC e;
  // Appending to an empty string takes a share of the source's buffer instead of copying it, hence
  // the count of 2.
  e.Append(a);
  EXPECT_EQ(e.GetData(), a.GetData());
  EXPECT_EQ(a.GetInternalRefCount(), 2u);
  // Writing to the shared buffer must first give e its own, which also drops a's count back to 1.
  e.Append("!");
  EXPECT_STREQ(a, "text");
  EXPECT_STREQ(e, "text!");
  EXPECT_NE(e.GetData(), a.GetData());
  EXPECT_EQ(a.GetInternalRefCount(), 1u);
  GWStringC self("ab");
  // The source lies in the very buffer that has to grow, so its bytes must survive the
  // reallocation.
  self.Append(self);
  EXPECT_STREQ(self, "abab");
  GWStringC copy;
  copy.CopyFrom(self);
  EXPECT_NE(copy.GetData(), self.GetData());
  EXPECT_STREQ(copy, "abab");
  a = a;
  EXPECT_STREQ(a, "text");
}

TEST_F(GWString, HashValues) {
  // The low halves of published 32-bit FNV-1a vectors, for lower-case ASCII.
  struct Case { const char* text; unsigned short hash; } cases[] = {
      {"", 40389}, {"a", 0x292c}, {"foobar", 0xf968}, {"abc", 59659}, {"ABC", 59659},
      {"\xea\xb0\x80", 8725},  // sign-extended bytes, not the unsigned 35605
      {"dkis", 17767},         // FNV low half 0
      {"prototype", 1689}, {"__proto__", 27581}};
  for (const Case& c : cases) EXPECT_EQ(GWStringC::CalculateHashValue(c.text), c.hash) << c.text;
  GWStringC s("abc");
  // The hash is filled in on request, not at construction, and any edit such as the Append below
  // must reset it to 0.
  EXPECT_EQ(s.GetHashValue(), 0);
  EXPECT_EQ(s.UpdateHashValue(), 59659);
  s.Append("d");
  EXPECT_EQ(s.GetHashValue(), 0);
}

TEST_F(GWString, Compares) {
  // The "_" row pins the direction of folding: 0x5f is above 'A' (0x41) but below 'a' (0x61), so
  // the sign flips once case is ignored. The "\xea" row needs bytes compared as unsigned.
  struct Case { const char* a; const char* b; int compare; int noCaseSign; } cases[] = {
      {"a", "b", -1, -1}, {"ab", "a", 1, 1}, {"Apple", "apple", -1, 0}, {"_", "A", 1, -1},
      {"\xea", "a", 1, 1}, {"same", "same", 0, 0}};
  for (const Case& c : cases) {
    GWStringC a(c.a), b(c.b);
    EXPECT_EQ(a.Compare(b), c.compare) << c.a << " " << c.b;
    int nc = a.CompareNoCase(b);
    // Reduces the answer to its sign, since the size of CompareNoCase's result is not part of what
    // is tested.
    EXPECT_EQ((nc > 0) - (nc < 0), c.noCaseSign) << c.a << " " << c.b;
  }
  GWStringC x("Name"), y("NAME");
  // Both hashes are computed before the hashed compare; a string that was never hashed still holds
  // 0.
  x.UpdateHashValue();
  y.UpdateHashValue();
  EXPECT_TRUE(x.EqualNoCaseHash(y));
  EXPECT_TRUE(x.EqualNoCase(y));
  EXPECT_FALSE(x == y);
  // Indexing sign-extends: byte 0xea is -22 as a signed char, not 234.
  EXPECT_EQ(GWStringC("\xea")[0], static_cast<unsigned>(-22));
}

TEST_F(GWString, Utf8Walks) {
  const char* korean = "\xed\x95\x9c\xea\xb5\xad\xec\x96\xb4\xeb\xa1\x9c";  // four syllables
  GWStringC k(korean);
  EXPECT_EQ(k.UTF8_GetSize(), 4);
  EXPECT_EQ(k.Size(), 12);
  // Four syllables of three bytes end at offset 12, the terminator, which is still a valid
  // position. One character more meets the decoded 0 and gives null.
  EXPECT_EQ(k.UTF8_GetBuffer(4), k.c_str() + 12);
  EXPECT_EQ(k.UTF8_GetBuffer(5), nullptr);
  // A stray continuation byte falls through the lead-byte tests to the size of 4.
  EXPECT_EQ(GWStringC::UTF8_GetCharacterSize("\x80"), 4);
  EXPECT_EQ(GWStringC::UTF8_GetCharacterSize(-1), 1);
  EXPECT_TRUE(GWStringC::UTF8_IsValid(-5));
  EXPECT_FALSE(GWStringC::UTF8_IsValid(0x110000));
  // A lead byte cut short by the terminator ends the text there.
  const char cut[] = {'a', '\xe0', '\x80', 0, 'z', 'z', 0};
  // 0xe0 asks for three bytes but the third is the terminator, so it decodes as 0 and only the 'a'
  // counts. The "zz" behind it must not be reached.
  EXPECT_EQ(GWStringC::UTF8_GetSize(cut), 1);
  EXPECT_EQ(GWStringC::UTF8_GetBuffer(cut, 2), nullptr);
  int cp = -1;
  // The cut sequence spans two bytes, so the reader stops on the terminator at cut + 3 and not
  // behind it.
  EXPECT_EQ(GWStringC::UTF8_ReadCharacter(cut + 1, &cp), cut + 3);
  EXPECT_EQ(cp, 0);
}

TEST_F(GWString, Utf8MidFindAndCase) {
  // A negative start widens the count: -2 with 3 gives 3 + 2 = 5 characters from the beginning.
  // The last row would overflow 32 bits if that sum were not done in a wider type.
  struct Case { const char* text; int first, count; const char* want; } mids[] = {
      {"abcdef", -2, 3, "abcde"}, {"abcdef", 6, 2, ""}, {"abcdef", 1, 2, "bc"},
      {"abcdef", 4, 99, "ef"}, {"abcdef", 9, 1, ""}, {"abcdef", 0, 0, ""},
      {"a\xea\xb0\x80" "b", 1, 1, "\xea\xb0\x80"}, {"abc", -2147483647, 2147483647, "abc"}};
  for (const Case& c : mids) EXPECT_STREQ(GWStringC(c.text).UTF8_Mid(c.first, c.count), c.want) << c.text << " " << c.first;
  EXPECT_STREQ(GWStringC("abcdef").UTF8_Mid(2), "cdef");
  GWStringC f("a\xea\xb0\x80" "b");
  // The answer is a character index counted from the start of the text, whatever the search start;
  // the byte offset of "b" would be 4.
  EXPECT_EQ(f.UTF8_Find("b", 1), 2);
  EXPECT_EQ(f.UTF8_Find("b", 0), 2);
  EXPECT_EQ(f.UTF8_Find("x", 0), -1);
  EXPECT_EQ(f.UTF8_Find("", 3), -1);
  // The literals are split because a hex escape would otherwise swallow the letters a, b and C
  // that follow it.
  GWStringC mixed("\xed\x95\x9c" "abC\xea\xb5\xad" "z");
  // The copy may share mixed's buffer, so the case change must detach before writing; mixed is
  // checked afterwards for that.
  GWStringC upper(mixed);
  upper.UTF8_MakeUpper();
  EXPECT_STREQ(upper, "\xed\x95\x9c" "ABC\xea\xb5\xad" "Z");
  EXPECT_EQ(upper.Size(), mixed.Size());
  EXPECT_STREQ(mixed, "\xed\x95\x9c" "abC\xea\xb5\xad" "z");
  upper.UTF8_MakeLower();
  EXPECT_STREQ(upper, "\xed\x95\x9c" "abc\xea\xb5\xad" "z");
  GWStringC zero;
  // Code point 0 is stored as one byte, giving a length of 1 although the C string reads as empty.
  zero.UTF8_AssignCharacter(0);
  EXPECT_EQ(zero.Size(), 1);
  GWStringC four;
  four.UTF8_AssignCharacter(0x1F600);
  EXPECT_STREQ(four, "\xf0\x9f\x98\x80");
}

TEST_F(GWString, ByteEdits) {
  GWStringC m("menu.kel");
  EXPECT_EQ(m.Erase(m.Size() - 4, 4), 4);
  EXPECT_STREQ(m, "menu");
  struct Case { const char* text; int from, count; const char* want; } erases[] = {
      {"abcdef", 1, 2, "adef"}, {"abcdef", 0, 2, "cdef"}, {"abcdef", -1, 3, "cdef"},
      {"abcdef", 4, 10, "abcd"}, {"abcdef", 0, 6, ""}};
  for (const Case& c : erases) {
    // The second string holds the same text throughout, so every row also checks that Erase does
    // not write into a shared buffer.
    GWStringC s(c.text), shared(s);
    s.Erase(c.from, c.count);
    EXPECT_STREQ(s, c.want) << c.text << " " << c.from;
    EXPECT_STREQ(shared, c.text);
  }
  EXPECT_STREQ(GWStringC("abcdef").Left(2), "ab");
  // The byte version treats a negative start differently from UTF8_Mid: the 3 positions before the
  // text use up part of the count, leaving 5 - 3 = 2.
  EXPECT_STREQ(GWStringC("abcdef").Mid(-3, 5), "ab");
  GWStringC t("name  \t");
  t.TrimRight(" \t");
  EXPECT_STREQ(t, "name");
  GWStringC x("movie.kel");
  EXPECT_TRUE(x.StripSuffix(".kel"));
  EXPECT_FALSE(x.StripSuffix("longer than it"));
  EXPECT_STREQ(GWStringC::Concatenate("ab", GWStringC("cd")), "abcd");
  GWStringC fmt;
  fmt.Format("%s-%d", "a long enough text to need a second pass", 42);
  EXPECT_STREQ(fmt, "a long enough text to need a second pass-42");
}

TEST_F(GWString, LimitsNeverWrap) {
  std::string big(65535, 'x');
  GWStringC s(big.c_str());
  EXPECT_EQ(s.Size(), 65535);
  // The trace count is taken first so that the refused append can be shown to have reported
  // itself.
  size_t traces = Log().traces.size();
  s.Append("y");
  EXPECT_EQ(s.Size(), 65535);
  EXPECT_GT(Log().traces.size(), traces);
  std::string over(65536, 'x');
  // One byte over the limit refuses the whole text; it is not cut to 65535.
  GWStringC refused(over.c_str());
  EXPECT_EQ(refused.Size(), 0);
  // The reference count saturates at 65535 and the buffer is never freed.
  void* kept = nullptr;
  {
    GWStringC held("held");
    // Over 70000 references would wrap a 16-bit count to a small number and free the buffer early.
    // Once saturated, the count no longer goes down either.
    std::vector<GWStringC> holders(70000, held);
    EXPECT_EQ(held.GetInternalRefCount(), 65535u);
    holders.clear();
    EXPECT_EQ(held.GetInternalRefCount(), 65535u);
    kept = const_cast<GWStringC::StringDataC*>(held.GetData());
  }
  // That block stays with the host by design; hand it back here.
  ASSERT_EQ(Log().blocks.count(kept), 1u);
  kel_test::Free(kept);
}

}  // namespace

namespace {
// The pools leave out 0, which would end the text early, and the surrogates, which Python will not
// encode.
TEST_F(GWString, PythonOracleForUtf8Walks) {
  // Python's codec gives the character count and the byte offset of every
  // character of random valid UTF-8 texts (one to four bytes a character).
  const char* script =
      "import random\n"
      "r=random.Random(5)\n"
      "pools=[(0x20,0x7e),(0x80,0x7ff),(0x800,0xd7ff),(0xe000,0xfffd),(0x10000,0x10ffff),(0xac00,0xd7a3)]\n"
      "for i in range(3000):\n"
      "  s=''.join(chr(r.randint(*r.choice(pools))) for k in range(r.randint(0,12)))\n"
      "  b=s.encode('utf-8'); offs=[]; o=0\n"
      "  for c in s: offs.append(o); o+=len(c.encode('utf-8'))\n"
      "  offs.append(o)\n"
      "  print(b.hex() or '-', len(s), ','.join(map(str,offs)), ','.join(str(ord(c)) for c in s) or '-')\n";
  // Counted so that a script that prints nothing fails the test instead of passing without a
  // check.
  int lines = 0;
  for (const std::string& text : kel_test::PythonLines(script)) {
    const char* line = text.c_str();
    char hex[2048], offs[1024], cps[1024];
    int count;
    // "-" stands for an empty field, because %s cannot read one and the four fields would shift.
    ASSERT_EQ(std::sscanf(line, "%2047s %d %1023s %1023s", hex, &count, offs, cps), 4);
    std::string bytes;
    for (size_t i = 0; hex[0] != '-' && hex[i]; i += 2) bytes += static_cast<char>(std::stoi(std::string(hex + i, 2), nullptr, 16));
    GWStringC s(bytes.c_str());
    EXPECT_EQ(s.UTF8_GetSize(), count) << hex;
    const char* off = offs;
    const char* cp = cps;
    // Runs one past the last character: the script also prints the end offset, where the
    // terminator stands.
    for (int k = 0; k <= count; ++k) {
      int want = std::atoi(off);
      EXPECT_EQ(s.UTF8_GetBuffer(k), s.c_str() + want) << hex << " char " << k;
      if (k < count) {
        EXPECT_EQ(GWStringC::UTF8_GetCharacter(s.c_str() + want), std::atoi(cp)) << hex;
        if (const char* next = std::strchr(cp, ',')) cp = next + 1;
        GWStringC one;
        one.UTF8_AssignCharacter(GWStringC::UTF8_GetCharacter(s.c_str() + want));
        // Encoding the decoded character again must give back the same bytes, which checks the
        // writer against Python's encoder.
        EXPECT_EQ(std::string(one.c_str()), bytes.substr(want, one.Size())) << hex;
      }
      if (const char* comma = std::strchr(off, ',')) off = comma + 1;
    }
    EXPECT_EQ(s.UTF8_GetBuffer(count + 1), nullptr);
    ++lines;
  }
  EXPECT_EQ(lines, 3000);
}
}  // namespace
