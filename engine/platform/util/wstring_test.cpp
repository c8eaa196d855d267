// Wide-string insertion and reservation, search, the token scanner and the
// bounded formatting members.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/util/strings.h"

namespace {

// Builds the copy from the reported size rather than up to the terminator, so a wrong size() shows
// up in the comparisons.
std::u16string Str(const InlineWString& s) { return std::u16string(s.c_str(), std::size_t(s.size())); }

TEST(WideStrings, InsertRangeGrowsByTheRule) {
  std::u16string base(63, u'a'), extra(46, u'b');
  InlineWString s(base.c_str());
  EXPECT_EQ(63, s.capacity());
  // The text must come out as ten letters a, the 46 letters b, then the remaining 53 letters a.
  s.InsertRange(10, extra.data(), extra.data() + extra.size());
  EXPECT_EQ(109, s.capacity());  // 109 needed, more than 1 + trunc(1.7 × 63) = 108
  EXPECT_EQ(base.substr(0, 10) + extra + base.substr(10), Str(s));
  InlineWString t(base.c_str());
  // One more character needs just 64, so here the growth rule decides and the capacity becomes 1 +
  // trunc(107.1) = 108.
  t.Append(u"x", u"x" + 1);
  EXPECT_EQ(108, t.capacity());
  EXPECT_EQ(64, t.size());
  EXPECT_EQ(u'x', t.c_str()[63]);
  // The terminator has to follow the appended character, at the index equal to the new size.
  EXPECT_EQ(0, t.c_str()[64]);
  // Inserting a part of the string itself, and an empty range.
  InlineWString u(u"abc");
  // The source range lies in the string being changed: "bc" goes in front of "abc", although
  // growing or shifting the text could overwrite it.
  u.InsertRange(0, u.c_str() + 1, u.c_str() + 3);
  EXPECT_EQ(u"bcabc", Str(u));
  u.InsertRange(2, u.c_str(), u.c_str());
  EXPECT_EQ(u"bcabc", Str(u));
  u.Reserve(20);  // room to spare: the tail moves, the range keeps its text
  // The range is "abc" at indexes 2 to 4, behind the insertion point and so inside the tail that
  // shifts. The result is "b" + "abc" + "cabc".
  u.InsertRange(1, u.c_str() + 2, u.c_str() + 5);
  EXPECT_EQ(u"babccabc", Str(u));
  EXPECT_EQ(20, u.capacity());
}

TEST(WideStrings, ReserveMovesLongTextsToTheHeap) {
  InlineWString s(u"hello");
  s.Reserve(40);
  EXPECT_EQ(40, s.capacity());
  // A capacity of 40 is still held inline, while the 100 requested next is not; the text has to
  // survive that change of storage.
  EXPECT_TRUE(s.IsInline());
  s.Reserve(100);
  EXPECT_EQ(100, s.capacity());
  EXPECT_FALSE(s.IsInline());
  EXPECT_EQ(u"hello", Str(s));
  // A request below the present capacity does not shrink it.
  s.Reserve(50);
  EXPECT_EQ(100, s.capacity());
}

TEST(WideStrings, FindAndLength) {
  const char16_t* text = u"one two two";
  const char16_t* end = text + STR_wlen(text);
  EXPECT_EQ(11, STR_wlen(text));
  const char16_t* pat = u"two";
  // Of the two matches, at offsets 4 and 8, the first is expected. A miss yields the end pointer,
  // and an empty pattern matches at the start.
  EXPECT_EQ(text + 4, WSTR_find(text, end, pat, pat + 3));
  EXPECT_EQ(end, WSTR_find(text, end, u"six", u"six" + 3));
  EXPECT_EQ(text, WSTR_find(text, end, pat, pat));
}

std::vector<std::u16string> Tokens(const char16_t* text, const char16_t* delimiters, const char16_t* quotes) {
  WTokenRecord record{InlineWString(delimiters), InlineWString(text), InlineWString(quotes)};
  WTokenScanner scanner;
  std::vector<std::u16string> out;
  // AtEnd is tested before Current, so a text with no tokens yields an empty list.
  for (WTokenScanner::Begin(scanner, record); !scanner.AtEnd(); WTokenScanner::Advance(scanner))
    out.push_back(Str(WTokenScanner::Current(scanner)));
  return out;
}

// In the last case the quote after "it" opens a quoted stretch that keeps its space and ends at
// the next quote; both quotes are dropped and the pieces join into one token.
TEST(WideStrings, TokenScanner) {
  struct Case {
    const char* name;
    const char16_t* text;
    std::vector<std::u16string> want;
  } cases[] = {
      {"quoted middle", u"a 'b c' d", {u"a", u"b c", u"d"}},
      {"only delimiters", u"  ,  ", {}},
      {"leading and repeated delimiters", u" ,x,, y", {u"x", u"y"}},
      {"quote inside a word", u"it's 'x", {u"its x"}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.want, Tokens(c.text, u" ,", u"'")) << c.name;
}

TEST(WideStrings, BoundedFormatting) {
  char small[16];
  // Five digits and a terminator would take six bytes, so the bound of five leaves "1234".
  EXPECT_EQ(5, STR_format5(small, "%d", 12345));
  EXPECT_STREQ("1234", small);
  char mid[30];
  STR_format30(mid, "%s", std::string(40, 'z').c_str());
  EXPECT_EQ(29u, std::string(mid).size());
  char s16[16];
  // 2.25 is exact in binary and thus a tie, which rounds to the even digit: 2.2, padded with zeros
  // to width five.
  STR_format16(s16, "%05.1f", 2.25);
  EXPECT_STREQ("002.2", s16);
  std::vector<char> big(512);
  STR_format512(big.data(), "%s", std::string(600, 'q').c_str());
  EXPECT_EQ(511u, std::string(big.data()).size());
  char16_t w[256];
  WSTR_format256(w, u"%d-%s", 7, "ab");
  EXPECT_EQ(std::u16string(u"7-ab"), std::u16string(w));
  std::vector<char16_t> w512(512);
  // The width asks for 600 characters, so the text is cut to 511 and a terminator.
  WSTR_format512(w512.data(), u"%0600d", 1);
  EXPECT_EQ(511, STR_wlen(w512.data()));
  WStringPair pair;
  EXPECT_EQ(0, pair.value);
  EXPECT_EQ(63, pair.first.capacity());
  EXPECT_EQ(0, pair.second.size());
}

}  // namespace
