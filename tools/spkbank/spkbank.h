#pragma once
// Writers of the speech data: event rule files and sample bank headers,
// from structures or from their text descriptions.
//
// Rule description, one record a line ('#' starts a comment), words
// key=value; lists are comma-separated numbers (decimal or 0x hex):
//   file high=H low=L vars=NV
//   event num=E life=T prio=P repeat=R prob=P flags=F na=N
//         [name=TEXT module=M nameid=I] [variant=RULE] [followups=a,b]
//         [masktests=arg,arg]
//   phrase weight=W scale=K prob=P mode=M locals=NL masks=m,m key=K
//          segments=s,s    (indexes of the phrase's slots, in order)
//   slot major=M arg=A mode=B
//   test allowed=MASK source=S var=V
// A phrase belongs to the last event, a slot to the last phrase, a test to
// the last slot.
//
// Bank description:
//   bank name=NAME major=M minor=N unit=U [history=H] [partitions=P]
//        [rows=R]
//   sample wav=FILE tags=t,t   (or silence=MS for a silent sample)
//   row index=R samples=s,s    (which samples a row may use)
#include <cstdint>
#include <istream>
#include <string>
#include <utility>
#include <vector>

namespace spkbank {

using Bytes = std::vector<std::uint8_t>;

struct TagTest {
  std::uint32_t allowed = 0xffffffffu;
  int source = 0;
  int variable = 255;
};
struct Slot {
  int major = 0, arg = 0, mode = 0;
  std::vector<TagTest> tests;
};
struct Phrase {
  int weight = 1, scale = 0, probability = 100, mode = 0, locals = 0, key = 0;
  std::vector<std::uint32_t> masks;
  std::vector<int> segments;
  std::vector<Slot> slots;
};
struct Event {
  int number = 0, lifetime = 0, priority = 0, repeat = 0, probability = 100, flags = 0, na = 0;
  std::string name;
  int module = 0, nameId = 0;
  std::uint32_t variant = 0;
  std::vector<int> followups, maskTests;
  std::vector<Phrase> phrases;
};
struct RuleFile {
  int high = 0, low = 0, variables = 0;
  std::vector<Event> events;
};

// False with a message when something does not fit its field.
bool WriteEvents(const RuleFile& file, Bytes* out, std::string* error);
bool ParseEvents(const std::string& text, RuleFile* out, std::string* error);

struct Sample {
  std::vector<std::int16_t> pcm;  // 22050 Hz mono
  std::vector<int> tags;
};
struct Bank {
  std::string name;
  int major = 0, minor = 0, unit = 0, history = 0, partitions = -1, rows = -1;
  std::vector<Sample> samples;
  std::vector<std::vector<int>> rowSamples;  // per row, the samples it may use
  // Each sample's data is one stream item (16-bit PCM chunks) as the speech
  // stream plays it; off, the raw samples.
  bool streamItems = true;
};
// The header and the data member: every sample starts on a unit boundary;
// with rows the data holds one copy of the bank per row.
bool WriteBank(const Bank& bank, Bytes* header, Bytes* data, std::string* error);
// Reads the WAV files from `wavFolder` (22050 Hz mono 16-bit).
bool ParseBanks(const std::string& text, const std::string& wavFolder, std::vector<Bank>* out, std::string* error);

// A number (decimal or 0x hex) and a comma-separated list of numbers.
bool ParseDescriptionNumber(const std::string& text, long long* out);
bool ParseDescriptionList(const std::string& text, std::vector<long long>* out);
// The next line of a description that holds words ('#' starts a comment);
// false at the end. *lineNo counts every line read.
bool NextDescriptionLine(std::istream& in, std::string* line, int* lineNo);
// The words of one description line: the record kind, then key=value pairs.
bool ParseDescriptionWords(const std::string& line, std::string* kind,
                           std::vector<std::pair<std::string, std::string>>* words);

}  // namespace spkbank
