// The request parser against Python's query parser: well-formed requests
// (blank values, repeated keys, path-like values) split into the same pairs
// as urllib.parse.parse_qsl with blank values kept; the list splitter's
// 256-item limit; the options request's key checks.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/settings/settings_testing.h"
#include "engine/vectorui/flow/guicall.h"
#include "engine/vectorui/flow/guiflow.h"

namespace {

// Takes one request per line and prints one line for each: the number of pairs, then keys and
// values in turn, separated by tabs. That format holds because the requests used here contain no
// tabs or line breaks.
constexpr char kOracle[] = R"PY(
import os, urllib.parse
for line in os.environ['OB2_REQUESTS'].split('\n'):
    q = line.split('?', 1)[1] if '?' in line else ''
    pairs = urllib.parse.parse_qsl(q, keep_blank_values=True)
    print(str(len(pairs)) + ''.join('\t' + k + '\t' + v for k, v in pairs))
)PY";

// Draws 0 to maxLength characters from a set without '&', '=', '?', '%' and '+'. A word can
// therefore not split a pair, and Python finds nothing in it to decode.
std::string OracleWord(std::mt19937& rng, int maxLength) {
  static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-./:";
  std::string w;
  const int n = int(rng() % std::uint32_t(maxLength + 1));
  for (int i = 0; i < n; ++i) w += kChars[rng() % (sizeof kChars - 1)];
  return w;
}

// Gives one list of pairs per request, in request order. Script and requests go through the
// environment, so the shell does not interpret their characters. If python3 cannot run, the result
// is empty, which is why callers compare sizes before indexing.
std::vector<std::vector<std::pair<std::string, std::string>>> RunOracle(const std::vector<std::string>& requests) {
  std::string joined;
  for (const std::string& r : requests) joined += (joined.empty() ? "" : "\n") + r;
  setenv("OB2_REQUESTS", joined.c_str(), 1);
  setenv("OB2_PY", kOracle, 1);
  std::vector<std::vector<std::pair<std::string, std::string>>> out;
  FILE* py = popen("python3 -c \"$OB2_PY\"", "r");
  if (!py) return out;
  std::string line;
  for (int c = std::fgetc(py); c != EOF; c = std::fgetc(py)) {
    if (c != '\n') {
      line += char(c);
      continue;
    }
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (;;) {
      const std::size_t tab = line.find('\t', from);
      // Empty fields are kept, as blank values need them: h?a=&b=2 comes back as 2, a, nothing, b,
      // 2.
      fields.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
      if (tab == std::string::npos) break;
      from = tab + 1;
    }
    std::vector<std::pair<std::string, std::string>> pairs;
    // Field 0 is the pair count and is skipped; the rest is taken two at a time.
    for (std::size_t i = 1; i + 1 < fields.size(); i += 2) pairs.emplace_back(fields[i], fields[i + 1]);
    out.push_back(pairs);
    line.clear();
  }
  pclose(py);
  return out;
}

TEST(RequestOracle, WellFormedRequestsSplitAsPythonSplitsThem) {
  std::vector<std::string> requests = {"h?a=1&b=xy", "h?a=&b=2", "h?a=1&a=2", "h?k=OPTIONS/CAMERA&v=-3"};
  // The fixed seed produces the same 300 requests in each run, so a failure can be repeated.
  std::mt19937 rng(20261220);
  for (int n = 0; n < 300; ++n) {
    std::string r = "Gui" + OracleWord(rng, 8) + "?";
    const int pairs = 1 + int(rng() % 6u);
    for (int p = 0; p < pairs; ++p) {
      std::string key = OracleWord(rng, 12);
      if (key.empty()) key = "k";
      r += (p ? "&" : "") + key + "=" + OracleWord(rng, 20);
    }
    requests.push_back(r);
  }
  const auto want = RunOracle(requests);
  // An assertion and not an expectation, because it leaves the test: with a short result the loop
  // below would index past the end of want.
  ASSERT_EQ(want.size(), requests.size()) << "python3 ran";
  for (std::size_t i = 0; i < requests.size(); ++i) {
    const GuiRequest got = GuiParseRequest(requests[i].c_str());
    EXPECT_EQ(got.arguments, want[i]) << requests[i];
    EXPECT_EQ(got.name, requests[i].substr(0, requests[i].find('?')));
  }
}

TEST(RequestOracle, TrailingAmpersandGivesOnePairAsPythonDoes) {
  const auto want = RunOracle({"h?a=1&"});
  ASSERT_EQ(want.size(), 1u);
  const GuiRequest got = GuiParseRequest("h?a=1&");
  ASSERT_EQ(got.arguments.size(), want[0].size());
  EXPECT_EQ(got.arguments[0].first, want[0][0].first);
  // The last '&' is not a separator: it stays with the value, where Python
  // drops it.
  EXPECT_EQ(got.arguments[0].second, "1&");
}

TEST(RequestLists, AtMost256ItemsAndTheLastKeepsTheRest) {
  EXPECT_EQ(GuiSplitList("a,b,,c"), (std::vector<std::string>{"a", "b", "", "c"}));
  std::string text;
  for (int i = 0; i < 300; ++i) text += std::to_string(i) + ",";
  // The text holds 300 numbers, each followed by a comma. Items 0 to 254 are split off as usual,
  // and item 255 keeps everything from 255 to the final comma.
  const std::vector<std::string> items = GuiSplitList(text);
  ASSERT_EQ(items.size(), kGuiListItems);
  EXPECT_EQ(items[254], "254");
  EXPECT_EQ(items[255].rfind("255,256,", 0), 0u);
  EXPECT_EQ(items[255].back(), ',');
  EXPECT_EQ(GuiParseIntList(text).size(), kGuiListItems);
  EXPECT_EQ(GuiParseIntList("7,-2").back(), -2);
}

TEST(RequestOptions, NewKeysByTheirValueAndOverlongKeysRefused) {
  TestSettingsStore store;
  Settings& s = Settings::Instance();
  // A key that does not exist yet takes its type from the value: 2, 0 and -5 become integers,
  // while a minus sign without a digit stays a string.
  ApplyOptionsText("OPTIONS/A=2&OPTIONS/B=0&OPTIONS/C=-5&OPTIONS/D=-x&OPTIONS/E=abc");
  EXPECT_EQ(s.GetType("OPTIONS/A"), Settings::INT);
  EXPECT_EQ(s.GetInt("OPTIONS/A"), 2);
  EXPECT_EQ(s.GetType("OPTIONS/B"), Settings::INT);
  EXPECT_EQ(s.GetInt("OPTIONS/C"), -5);
  EXPECT_EQ(s.GetType("OPTIONS/D"), Settings::STRING);
  EXPECT_STREQ(s.GetString("OPTIONS/D"), "-x");
  EXPECT_STREQ(s.GetString("OPTIONS/E"), "abc");
  // 255 characters fit the key buffer; 256 would be cut into another key.
  const std::string fits = "OPTIONS/" + std::string(247, 'K');
  // The prefix has 8 characters, so 247 more make 255 and 248 more make 256.
  const std::string over = "OPTIONS/" + std::string(248, 'L');
  ApplyOptionsText((fits + "=1&" + over + "=2").c_str());
  EXPECT_TRUE(s.Exists(fits.c_str()));
  // Asks for the key cut to 255 characters, which would exist if the long key had been shortened
  // instead of refused.
  EXPECT_FALSE(s.Exists(over.substr(0, 255).c_str()));
}

}  // namespace
