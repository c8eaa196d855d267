#include <gtest/gtest.h>

#include <limits>

#include <string>

#include "engine/data/text/strops.h"
#include "engine/data/text/textutil.h"

using namespace EngineText;

namespace {
std::string S(const InlineString& s) { return std::string(s.c_str(), std::size_t(s.size())); }
std::u16string W(const InlineWString& s) { return std::u16string(s.c_str(), std::size_t(s.size())); }
}  // namespace

TEST(EngineStrings, FromIntCoversTheWholeRange) {
  struct Case {
    std::int32_t v;
    const char* text;
  } cases[] = {{0, "0"}, {-7, "-7"}, {2147483647, "2147483647"}, {-2147483647 - 1, "-2147483648"}, {10, "10"}};
  for (const Case& c : cases) EXPECT_EQ(S(FromInt(c.v)), c.text) << c.v;
}

TEST(EngineStrings, SearchStaysInsideTheText) {
  std::string aab = "aab", xa = "xa", braces = "{{0}";
  const char* ab = "ab";
  EXPECT_EQ(Search(aab.data(), aab.data() + 3, ab, ab + 2), aab.data() + 1);
  // "xa" followed by a 'b' that is outside the text: not found.
  std::string xab = "xab";
  EXPECT_EQ(Search(xab.data(), xab.data() + 2, ab, ab + 2), xab.data() + 2);
  const char* needle = "{0}";
  EXPECT_EQ(Search(braces.data(), braces.data() + 4, needle, needle + 3), braces.data() + 1);
  EXPECT_EQ(Search(xa.data(), xa.data() + 2, ab, ab), xa.data());  // empty needle at start
}

TEST(EngineStrings, EraseClearsTheFreedBytes) {
  InlineString s("abcdef");
  EXPECT_EQ(Erase(s, 1, 3), 1);
  EXPECT_EQ(S(s), "adef");
  EXPECT_EQ(s.c_str()[4], 0);
  EXPECT_EQ(s.c_str()[5], 0);
}

TEST(EngineStrings, FilledGoesToTheHeapAt64) {
  EXPECT_TRUE(Filled(63, 'x').IsInline());
  InlineString big = Filled(64, 'x');
  EXPECT_FALSE(big.IsInline());
  EXPECT_EQ(big.size(), 64);
  EXPECT_EQ(S(big), std::string(64, 'x'));
  EXPECT_EQ(W(FilledW(3, u'z')), u"zzz");
}

TEST(EngineStrings, InsertAndAppendIncludingSpansOfItself) {
  InlineString s("hello");
  Insert(s, 0, s.c_str() + 1, s.c_str() + 3);  // "el" read before the text changes
  EXPECT_EQ(S(s), "elhello");
  InlineString a = Filled(50, 'a');
  ASSERT_EQ(a.capacity(), 50);
  Append(a, Filled(30, 'b'));
  EXPECT_EQ(S(a), std::string(50, 'a') + std::string(30, 'b'));
  EXPECT_EQ(a.capacity(), 86) << "the larger of 80 and 1.7 x 50 + 1";
  EXPECT_EQ(S(Concat(InlineString("ab"), InlineString("cd"))), "abcd");
  InlineString self("xy");
  Append(self, self);
  EXPECT_EQ(S(self), "xyxy");
}

TEST(EngineStrings, ToWideDecodesUpToThreeByteSequences) {
  struct Case {
    std::string utf8;
    std::u16string wide;
  } cases[] = {
      {"\xE2\x82\xAC", u"\u20AC"},
      {std::string("A\xC3"), std::u16string(u"A") + char16_t(0)},
      {"\xF0\x9F\x98\x80", std::u16string(4, char16_t(0))},
      {"\xC3\xA9t\xC3\xA9", u"\u00e9t\u00e9"},
      {"", u""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(W(ToWide(c.utf8.data(), std::int32_t(c.utf8.size()))), c.wide) << c.utf8;
}

TEST(EngineStrings, Utf8SequenceLengths) {
  EXPECT_EQ(Utf8SequenceLength(127), 1);
  EXPECT_EQ(Utf8SequenceLength(128), 2);
  EXPECT_EQ(Utf8SequenceLength(2047), 2);
  EXPECT_EQ(Utf8SequenceLength(2048), 3);
  EXPECT_EQ(Utf8SequenceLength(65535), 3);
  EXPECT_EQ(Utf8SequenceLength(65536), 4);
}

TEST(TextRoutines, FormatFloat) {
  struct Case {
    float x;
    const char* text;
  } cases[] = {{2.5f, "2.5"},   {0.05f, "0.05"},   {-2.5f, "-2.5"},        {-0.5f, "-0.5"},
               {0.1f, "0.1"},   {100.25f, "100.25"}, {-0.25f, "-0.25"},   {2.0f, "2.000000000"},
               {3e30f, "2147483647.000000000"}, {-3e30f, "-2147483648.000000000"},
               {std::numeric_limits<float>::quiet_NaN(), "0.000000000"}};
  for (const Case& c : cases) EXPECT_EQ(S(FormatFloat(c.x)), c.text) << c.x;
}

TEST(TextRoutines, TemplateArguments) {
  TextTemplate t("{0} and {1} then {0}");
  t.Arg("A").Arg("B");
  EXPECT_EQ(S(t.Text()), "A and B then A");
  EXPECT_EQ(t.ArgumentNumber(), 2);
  TextTemplate e("x \\{0} {0}");
  e.Arg("A");
  EXPECT_EQ(S(e.Text()), "x \\{0} {0}");  // the escaped placeholder stops the argument
  EXPECT_EQ(S(FormatWithArg(InlineString("{0}{0}"), InlineString("{0}"))), "{0}{0}");
}

TEST(TextRoutines, QueryStrings) {
  InlineString t("a$&b c%");
  EscapeQueryText(t);
  EXPECT_EQ(S(t), "a%24%26b c%25");
  InlineString q;
  AppendQueryParam("k=1", q, -5);
  EXPECT_EQ(S(q), "k%3D1=-5");
  AppendIndexedQueryParam("v", q, 3, 7);
  EXPECT_EQ(S(q), "k%3D1=-5&v3=7");
}

TEST(TextRoutines, TokenizerSkipsEmptyTokens) {
  Tokenizer t(", eng ,\t fre,", " \t\n,");
  std::string got;
  while (!t.AtEnd()) {
    got += S(t.Current()) + "|";
    t.Advance();
  }
  EXPECT_EQ(got, "eng|fre|");
}

TEST(TextRoutines, BoundedFormatsNeverOverrun) {
  char buf[101];
  std::memset(buf, 'Z', sizeof(buf));
  STR_format100(buf, "%s", std::string(300, 'q').c_str());
  EXPECT_EQ(buf[99], 0);
  EXPECT_EQ(buf[100], 'Z');
  char small[81];
  small[80] = 'Z';
  STR_format80(small, "%0200d", 1);
  EXPECT_EQ(small[79], 0);
  EXPECT_EQ(small[80], 'Z');
}

TEST(TextRoutines, TinyStringKeepsOneCharacterInline) {
  TinyString a(InlineString("x"));
  EXPECT_TRUE(a.IsInline());
  TinyString b(InlineString("longer text"));
  EXPECT_FALSE(b.IsInline());
  a.Swap(b);
  EXPECT_STREQ(a.c_str(), "longer text");
  EXPECT_STREQ(b.c_str(), "x");
  EXPECT_TRUE(b.IsInline());
  EXPECT_EQ(S(a.ToInlineString()), "longer text");
  a.AssignEmpty();
  EXPECT_EQ(a.size(), 0);
  EXPECT_EQ(kVectorUiRuntimeDefaults[10], 256);
  EXPECT_EQ(kVectorUiRuntimeDefaults[13], 8);
}
