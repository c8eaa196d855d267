// Parses the quick-result table's text form into its file bytes.
#include "tools/simtable-build/simtablewriter.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace {

// 1088 words: 33 A records of 10, 11 B records of 65, 5 C records of 7 and one D record of 8, in
// that order.
constexpr int kWords = 4352 / 4;

// The whole token must be a number that fits 32 bits; otherwise *out is left alone.
bool ParseWord(const std::string& token, std::int32_t* out) {
  if (token.empty()) return false;
  // strtoll reports overflow through errno and does not clear it, so an old value would look like
  // a failure.
  errno = 0;
  char* end = nullptr;
  // Base 0 takes the prefixes of C: 0x10 is 16 and 010 is 8.
  const long long v = std::strtoll(token.c_str(), &end, 0);
  if (errno != 0 || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
  *out = std::int32_t(v);
  return true;
}

}  // namespace

std::vector<std::uint8_t> SIMTABLE_fromText(const std::string& text, std::string* error) {
  std::vector<std::int32_t> words(kWords, 0);
  // One flag for each record: A at 0 to 32, B at 33 to 43, C at 44 to 48 and D at 49.
  std::vector<bool> seen(33 + 11 + 5 + 1, false);
  std::istringstream in(text);
  std::string line;
  int lineNumber = 0;
  // Returns the empty vector that marks failure, so that callers can set the error and leave in
  // one statement.
  auto fail = [&](const std::string& why) {
    if (error) *error = "line " + std::to_string(lineNumber) + ": " + why;
    return std::vector<std::uint8_t>{};
  };
  while (std::getline(in, line)) {
    ++lineNumber;
    if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream fields(line);
    std::string kind;
    if (!(fields >> kind)) continue;
    std::vector<std::string> tokens;
    for (std::string t; fields >> t;) tokens.push_back(t);
    int first = 0, count = 0, seenIndex = 0;
    // The number of tokens before the record's words: one for the record number, none for D, which
    // has no number.
    std::size_t skip = 1;
    std::int32_t number = 0;
    if (kind == "D") {
      first = 4320 / 4;
      count = 8;
      seenIndex = 49;
      skip = 0;
    } else {
      if (tokens.empty() || !ParseWord(tokens[0], &number)) return fail("a record number is wanted");
      if (kind == "A") {
        if (number < 1 || number > 33) return fail("node ids are 1 to 33");
        first = (number - 1) * 10;
        count = 10;
        seenIndex = number - 1;
      } else if (kind == "B") {
        if (number < 23 || number > 33) return fail("leaf ids are 23 to 33");
        // Leaf matrices follow the 330 words of node records: leaf 24 starts at word 330 + 65 =
        // 395 and has flag 34.
        first = 1320 / 4 + (number - 23) * 65;
        count = 65;
        seenIndex = 33 + number - 23;
      } else if (kind == "C") {
        if (number < 0 || number > 4) return fail("rules are 0 to 4");
        // Rule 4 starts at word 1045 + 28 = 1073 and ends at 1079, just before the D record at
        // 1080.
        first = 4180 / 4 + number * 7;
        count = 7;
        seenIndex = 44 + number;
      } else {
        return fail("unknown record kind \"" + kind + "\"");
      }
    }
    // The loop below indexes tokens unchecked and relies on this exact count.
    if (tokens.size() != std::size_t(count) + skip)
      return fail(kind + " records hold " + std::to_string(count) + " words");
    if (seen[std::size_t(seenIndex)]) return fail("the record is given twice");
    seen[std::size_t(seenIndex)] = true;
    for (int k = 0; k < count; ++k)
      if (!ParseWord(tokens[std::size_t(k) + skip], &words[std::size_t(first + k)]))
        return fail("\"" + tokens[std::size_t(k) + skip] + "\" is not a 32-bit integer");
  }
  std::vector<std::uint8_t> bytes(4352);
  for (int i = 0; i < kWords; ++i) {
    // Made unsigned so that the shifts work on the plain bit pattern: -2 is written as FE FF FF
    // FF.
    const std::uint32_t v = std::uint32_t(words[std::size_t(i)]);
    for (int b = 0; b < 4; ++b) bytes[std::size_t(4 * i + b)] = std::uint8_t(v >> (8 * b));
  }
  return bytes;
}
