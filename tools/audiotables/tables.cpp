// The table builder's records.
#include "tools/audiotables/tables.h"

#include <cstring>
#include <sstream>

namespace audiotables {

namespace {

void Put32(std::vector<std::uint8_t>* out, std::int64_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(std::uint8_t(std::uint64_t(v) >> (8 * i)));
}

}  // namespace

bool Build(const std::string& table, const std::string& text, std::vector<std::uint8_t>* out, std::string* error) {
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  auto fail = [&](const char* why) {
    if (error) *error = "line " + std::to_string(number) + ": " + why;
    return false;
  };
  while (std::getline(lines, line)) {
    ++number;
    if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream f(line);
    std::vector<std::string> words;
    for (std::string w; f >> w;) words.push_back(w);
    if (words.empty()) continue;
    if (table == "excite") {
      if (words.size() != 8) return fail("eight fields");
      for (const std::string& w : words) {
        const long v = std::strtol(w.c_str(), nullptr, 10);
        if (v < 0 || v > 255) return fail("a field outside 0..255");
        out->push_back(std::uint8_t(v));
      }
    } else if (table == "chants") {
      if (words.size() != 4) return fail("four fields");
      if (words[3].size() > 11) return fail("a name of more than 11 characters");
      Put32(out, std::strtoll(words[0].c_str(), nullptr, 10));
      const long kind = std::strtol(words[1].c_str(), nullptr, 10), category = std::strtol(words[2].c_str(), nullptr, 10);
      out->push_back(std::uint8_t(kind));
      out->push_back(std::uint8_t(kind >> 8));
      out->push_back(std::uint8_t(category));
      out->push_back(std::uint8_t(category >> 8));
      char name[12] = {};
      std::memcpy(name, words[3].data(), words[3].size());
      out->insert(out->end(), name, name + 12);
    } else if (table == "songs") {
      if (words.size() != 1) return fail("one name");
      if (words[0].size() > 135) return fail("a name of more than 135 characters");
      std::vector<std::uint8_t> record(140, 0);
      std::memcpy(&record[4], words[0].data(), words[0].size());
      out->insert(out->end(), record.begin(), record.end());
    } else {
      if (error) *error = "no table " + table;
      return false;
    }
  }
  return true;
}

}  // namespace audiotables
