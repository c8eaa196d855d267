#pragma once
// The test commentary in the speech rule engine: the rules of
// data/sample/engine/audio/speech/test (one event per number the commentary
// posts) and one bank per event whose sample is the espeak-ng phrase the
// build spoke, registered with a clock and memory of the test's own. Every
// play record the engine hands back is counted and its raw samples are
// appended to a render, so a line said is a segment heard.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <list>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/spch.h"
#include "tools/spkbank/spkbank.h"

namespace speechtest {

inline std::string ReadText(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}
inline std::string Source(const std::string& rel) {
  const char* s = std::getenv("OB2_SOURCE_DIR");
  return std::string(s ? s : ".") + "/" + rel;
}
inline std::string Binary(const std::string& rel) {
  const char* b = std::getenv("OB2_BINARY_DIR");
  return std::string(b ? b : ".") + "/" + rel;
}
inline const char* kRules = "data/sample/engine/audio/speech/test/pbp_test.txt";
inline const char* kBanks = "data/sample/engine/audio/speech/test/banks_test.txt";
inline const char* kBuilt = "data2/audio/speechtest";
// The test rule file's identity bytes.
constexpr std::uint8_t kFileHigh = 0x54, kFileLow = 0x53;

// A commentary line as the audio records a request: the event number and
// its parameter words.
struct Line {
  std::int32_t event = 0;
  std::vector<std::int32_t> words;
};
inline Line ParseLine(const std::string& said) {
  std::istringstream in(said);
  Line l;
  in >> l.event;
  long long w;
  while (in >> w) l.words.push_back(std::int32_t(w));
  return l;
}

class Engine {
 public:
  ~Engine() { Unload(); }

  // Parses, builds and registers the rules and banks; false with the reason.
  bool Load(std::string* error) {
    if (!spkbank::ParseEvents(ReadText(Source(kRules)), &rules_, error)) return false;
    std::vector<spkbank::Bank> banks;
    if (!spkbank::ParseBanks(ReadText(Source(kBanks)), Binary(kBuilt), &banks, error)) return false;
    SPCH_setMemFuncs(&Alloc, &Free);
    SPCH_getHostServices()->clock = &Clock;
    if (SPCH_init(&Play, 7, SPCH_bytesPer100ms(22050, 16, 1)) != 1) return Fail(error, "SPCH_init");
    loaded_ = true;
    SPCH_setBankTable(kTableRows, table_);
    State().data.clear();
    for (spkbank::Bank& b : banks) {
      b.streamItems = false;
      headers_.emplace_back();
      data_.emplace_back();
      if (!spkbank::WriteBank(b, &headers_.back(), &data_.back(), error)) return false;
      const std::int32_t h = SPCH_registerBank(headers_.back().data(), headers_.back().size());
      if (h < 0) return Fail(error, "bank " + b.name);
      State().data[h] = &data_.back();
      bankOfMajor_[b.major] = h;
    }
    if (!spkbank::WriteEvents(rules_, &image_, error)) return false;
    if (SPCH_registerEvents(image_.data(), image_.size(), 0) != 1) return Fail(error, "rules");
    for (const spkbank::Event& e : rules_.events) wordCount_[e.number] = e.na;
    return true;
  }
  void Unload() {
    if (loaded_) SPCH_shutdown();
    loaded_ = false;
  }

  // Hands the line to the rule engine and lets it play; the number of play
  // records that came back. Three seconds pass after it.
  int Say(const Line& l) {
    const int before = State().segments;
    if (SPCH_request(SPCH_eventWord(kFileHigh, kFileLow, std::uint16_t(l.event)), int(l.words.size()),
                     l.words.data()) != 1)
      return 0;
    State().clock += 100;
    SPCH_update(0);
    State().clock += 3000;
    return State().segments - before;
  }
  // The bank handle the last play record named, -1 before any.
  static std::int32_t LastBank() { return State().lastBank; }
  // The handle of the test bank of an event (major 200 + the number).
  std::int32_t BankOf(std::int32_t event) const {
    const auto it = bankOfMajor_.find(200 + event);
    return it == bankOfMajor_.end() ? -1 : it->second;
  }
  // The rule file's parameter count of each event number.
  const std::map<int, int>& WordCounts() const { return wordCount_; }
  const spkbank::RuleFile& Rules() const { return rules_; }
  static std::vector<std::int16_t>& Render() { return State().rendered; }
  static int Segments() { return State().segments; }

 private:
  static constexpr int kTableRows = 64;
  struct Shared {
    std::map<std::int32_t, const spkbank::Bytes*> data;
    std::vector<std::int16_t> rendered;
    int segments = 0;
    std::int32_t lastBank = -1;
    std::uint32_t clock = 0;
  };
  static Shared& State() {
    static Shared s;
    return s;
  }
  static void Play(const SpchPlayRecord* r) {
    Shared& s = State();
    s.lastBank = r->bankHandle;
    const auto it = s.data.find(r->bankHandle);
    if (it == s.data.end()) return;
    const spkbank::Bytes& d = *it->second;
    ++s.segments;
    for (std::uint32_t i = r->byteOffset; i + 1 < r->byteOffset + r->byteSize && i + 1 < d.size(); i += 2)
      s.rendered.push_back(std::int16_t(d[i] | (d[i + 1] << 8)));
  }
  static std::uint32_t Clock() { return State().clock; }
  static void* Alloc(std::size_t n) { return std::malloc(n); }
  static void Free(void* p) { std::free(p); }
  static bool Fail(std::string* error, const std::string& what) {
    *error = what + " refused";
    return false;
  }

  bool loaded_ = false;
  spkbank::RuleFile rules_;
  spkbank::Bytes image_;
  std::list<spkbank::Bytes> headers_, data_;
  std::map<int, std::int32_t> bankOfMajor_;
  std::map<int, int> wordCount_;
  SpchBankEntry table_[kTableRows];
};

}  // namespace speechtest
