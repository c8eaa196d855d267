/*
 * Checks the three helpers on small inputs whose results can be worked out by hand. Output buffers
 * are made larger than needed and filled with a marker, so that a write past the promised end
 * shows up as a changed marker.
 */
#include "engine/bridge/support/support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(CopyPixelsSwapRB, SwapsRedAndBlueSkipsPitchAndReportsTheSmallestAlpha) {
  // Two rows of two pixels, each source row padded to 12 bytes.
  const std::uint8_t src[24] = {10, 20, 30, 40, 1, 2, 3, 255, 0xEE, 0xEE, 0xEE, 0xEE,
                                5, 6, 7, 128, 8, 9, 10, 200, 0xEE, 0xEE, 0xEE, 0xEE};
  // Four pixels take 16 bytes; the 17th is the marker.
  std::uint8_t dst[17];
  std::memset(dst, 0xCC, sizeof dst);
  std::uint32_t smallest = 0;
  CopyPixelsSwapRB(src, dst, 2, 2, 12, &smallest);
  const std::uint8_t want[16] = {30, 20, 10, 40, 3, 2, 1, 255, 7, 6, 5, 128, 10, 9, 8, 200};
  EXPECT_EQ(0, std::memcmp(dst, want, 16));
  EXPECT_EQ(dst[16], 0xCC);  // packed rows: nothing past 4 x width x rows
  EXPECT_EQ(smallest, 40u);

  smallest = 0;
  CopyPixelsSwapRB(src, dst, 0, 2, 12, &smallest);
  EXPECT_EQ(smallest, 255u);  // no pixels
  // Starts at the second source row and passes null for the smallest alpha, which must be
  // accepted. dst[3] is then that row's first alpha, 128.
  CopyPixelsSwapRB(src + 12, dst, 1, 2, 12, nullptr);
  EXPECT_EQ(dst[3], 128);
}

TEST(CopyWideText50, PadsShortTextsAndCutsLongOnesWithoutTerminator) {
  struct Case {
    const char* name;
    std::u16string source;
    std::size_t copied;
  } cases[] = {{"three", u"abc", 3}, {"empty", u"", 0}, {"sixty", std::u16string(60, u'x'), 50},
               {"fifty", std::u16string(50, u'y'), 50}};
  for (const Case& c : cases) {
    // One character more than the field, to show that a text of 50 or 60 gets no terminator behind
    // it.
    char16_t field[51];
    std::fill(field, field + 51, u'#');
    CopyWideText50(field, c.source.c_str());
    for (std::size_t i = 0; i < 50; ++i)
      ASSERT_EQ(field[i], i < c.copied ? c.source[i] : u'\0') << c.name << " at " << i;
    EXPECT_EQ(field[50], u'#') << c.name;  // the field is 50 characters
  }
}

TEST(ReadTextLine, LinesEndAtCrLfAndTheLastIsENDOFFILE) {
  const std::string text = "JOY_A=1\r\n\r\nabcdefghijk\r\nX\nlast";
  ControllerConfigText reader{text.data(), text.size(), 0};
  char line[512];
  struct Step {
    std::uint32_t length;
    const char* line;
    std::size_t after;
  } const steps[] = {{7, "JOY_A=1", 9}, {0, "", 11}, {11, "abcdefghijk", 24}, {1, "X", 26}, {4, "last", 30}};
  // The positions add up the text and its line end: 7 + 2 = 9, 0 + 2 makes 11, 11 + 2 makes 24,
  // then "X" with a lone line feed makes 26, and "last" without a line end stops at 30.
  for (const Step& s : steps) {
    EXPECT_EQ(ReadTextLine(&reader, line), s.length) << s.line;
    EXPECT_STREQ(line, s.line);
    EXPECT_EQ(reader.position, s.after) << s.line;
  }
  EXPECT_EQ(ReadTextLine(&reader, line), 0u);  // at the end: empty, stays
  EXPECT_EQ(reader.position, text.size());
}

TEST(ReadTextLine, ALineLongerThanTheBufferIsCutAndSkipped) {
  std::string text = std::string(600, 'a') + "\r\nnext\r\n";
  ControllerConfigText reader{text.data(), text.size(), 0};
  // One byte beyond the default capacity. Of the 600 characters 511 are kept, index 511 takes the
  // terminator and index 512 must keep its marker.
  std::vector<char> line(kConfigLineBuffer + 1, '#');
  EXPECT_EQ(ReadTextLine(&reader, line.data()), 511u);
  EXPECT_EQ(line[511], '\0');
  EXPECT_EQ(line[512], '#');
  // The 89 characters that did not fit are not returned as a line of their own.
  EXPECT_EQ(ReadTextLine(&reader, line.data()), 4u);
  EXPECT_STREQ(line.data(), "next");
}

}  // namespace
