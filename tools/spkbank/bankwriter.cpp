// The sample bank header writer and its text description reader.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tools/astbuild/astwriter.h"
#include "tools/sndbank/wav.h"
#include "tools/spkbank/spkbank.h"

namespace spkbank {
namespace {

// Turns a text description into banks, and each bank into two byte strings: a header and its
// sample data. ParseBanks works line by line, with sample and row lines filling the bank opened
// last; WriteBank then checks the ranges and lays out one bank. Both report a failure by returning
// BankFail's false, with the message in *error unless that pointer is null.
bool BankFail(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

}  // namespace

// The header is built in order: 12 fixed bytes, one entry per sample, padding to 4, the tag masks,
// then the optional partition, history and row blocks. *header is assigned only on success, but
// *data may already be cleared when a bad row fails.
bool WriteBank(const Bank& bank, Bytes* header, Bytes* data, std::string* error) {
  const std::size_t ns = bank.samples.size();
  std::size_t nt = 0;
  // The longest tag list sets the column count for the whole bank; shorter lists are filled with
  // tag 0 below.
  for (const Sample& s : bank.samples) nt = s.tags.size() > nt ? s.tags.size() : nt;
  // The column count shares its byte with the 0x80 partition flag, which leaves it 7 bits.
  if (ns > 255 || nt > 127) return BankFail(error, bank.name + ": at most 255 samples and 127 tag columns");
  if (bank.unit < 0 || bank.unit > 255 || bank.history < 0 || bank.history > 255 || bank.partitions > 255)
    return BankFail(error, bank.name + ": unit, history or partitions out of range");
  // The history block counts down from the last sample, so a longer history would run below sample
  // 0.
  if (bank.history > 0 && std::size_t(bank.history) >= ns)
    return BankFail(error, bank.name + ": the history must be shorter than the bank");
  // The field holds the unit less one, in steps of 256 bytes: 0 means 256, 1 means 512 and 255
  // means 65536.
  const std::size_t unit = 256 * std::size_t(bank.unit + 1);
  Bytes h(12, 0);
  h[0] = std::uint8_t(bank.major);
  h[1] = std::uint8_t(bank.major >> 8);
  h[2] = std::uint8_t(bank.minor);
  h[3] = std::uint8_t(bank.minor >> 8);
  h[4] = std::uint8_t(nt | (bank.partitions >= 0 ? 0x80 : 0));
  h[5] = std::uint8_t(ns);
  h[6] = std::uint8_t(bank.history);
  h[7] = std::uint8_t(bank.unit);
  Bytes copy;
  std::vector<std::uint32_t> masks(nt, 0);
  for (const Sample& s : bank.samples) {
    // The padding at the loop's end keeps copy a whole number of units, so this division is exact.
    // The sample's start is stored high byte first, unlike the other 16-bit fields of the header.
    const std::size_t units = copy.size() / unit;
    if (units > 65535) return BankFail(error, bank.name + ": the data is too long for its unit");
    h.push_back(std::uint8_t(units >> 8));
    h.push_back(std::uint8_t(units));
    for (std::size_t c = 0; c < nt; ++c) {
      const int tag = c < s.tags.size() ? s.tags[c] : 0;
      if (tag < 0 || tag > 255) return BankFail(error, bank.name + ": a tag is a byte");
      h.push_back(std::uint8_t(tag));
      // Each column's mask collects the tag values seen in it: tags 1 and 3 give binary 1010, or
      // 10. Values from 32 up leave no bit, and a missing tag counts as 0 and sets bit 0.
      if (tag < 32) masks[c] |= 1u << tag;
    }
    if (bank.streamItems) {
      ast::Item item;
      item.wav.channels = 1;
      item.wav.rate = 22050;
      item.wav.samples = s.pcm;
      item.format = 8;
      const std::vector<std::uint8_t> bytes = ast::Write({item});
      copy.insert(copy.end(), bytes.begin(), bytes.end());
    } else {
      for (std::int16_t v : s.pcm) {
        copy.push_back(std::uint8_t(v));
        copy.push_back(std::uint8_t(std::uint16_t(v) >> 8));
      }
    }
    while (copy.size() % unit) copy.push_back(0);
  }
  // The end of one whole copy, in units, after the last sample's padding.
  const std::size_t end = copy.size() / unit;
  if (end > 65535) return BankFail(error, bank.name + ": the data is too long for its unit");
  h[8] = std::uint8_t(end);
  h[9] = std::uint8_t(end >> 8);
  // 65535 marks a bank without rows, which is why ParseBanks stops row indexes at 65534.
  const int rows = bank.rows < 0 ? 65535 : bank.rows;
  h[10] = std::uint8_t(rows);
  h[11] = std::uint8_t(rows >> 8);
  while (h.size() % 4) h.push_back(0);
  for (std::uint32_t m : masks)
    for (int i = 0; i < 4; ++i) h.push_back(std::uint8_t(m >> (8 * i)));
  if (bank.partitions >= 0) {
    // The count is followed by one zero bit per sample, rounded up to whole bytes: 9 samples take
    // 2 bytes.
    h.push_back(std::uint8_t(bank.partitions));
    h.resize(h.size() + (ns + 7) / 8, 0);
  }
  if (bank.history > 0) {
    h.push_back(0);
    // With 5 samples and a history of 2 this writes 4, then 3.
    for (int i = 0; i < bank.history; ++i) h.push_back(std::uint8_t(ns - 1 - std::size_t(i)));
  }
  data->clear();
  if (bank.rows >= 0) {
    // The row map is one run of bits with no padding between rows. With 10 samples, row 2 and
    // sample 3 give bit 23, which is bit 7 of the map's byte 2.
    const std::size_t mapAt = h.size();
    h.resize(mapAt + (std::size_t(rows) * ns + 7) / 8, 0);
    // Rows without a list keep zero bits; lists at or past the row count are not written.
    for (std::size_t r = 0; r < bank.rowSamples.size() && r < std::size_t(rows); ++r)
      for (int s : bank.rowSamples[r]) {
        if (s < 0 || std::size_t(s) >= ns) return BankFail(error, bank.name + ": a row names a missing sample");
        const std::size_t bit = r * ns + std::size_t(s);
        h[mapAt + bit / 8] |= std::uint8_t(1u << (bit % 8));
      }
    // Every row gets its own full copy of the samples, so zero rows leave the data empty.
    for (int r = 0; r < rows; ++r) data->insert(data->end(), copy.begin(), copy.end());
  } else {
    *data = std::move(copy);
  }
  *header = std::move(h);
  return true;
}

namespace {

// Reads 64-bit numbers and narrows them to int; *out keeps its old content when the text is no
// list.
bool BankList(const std::string& text, std::vector<int>* out) {
  std::vector<long long> all;
  if (!ParseDescriptionList(text, &all)) return false;
  out->assign(all.begin(), all.end());
  return true;
}

}  // namespace

// Starts from an empty list; after a failure *out still holds the banks read so far.
bool ParseBanks(const std::string& text, const std::string& wavFolder, std::vector<Bank>* out, std::string* error) {
  out->clear();
  std::stringstream in(text);
  std::string line;
  int lineNo = 0;
  while (NextDescriptionLine(in, &line, &lineNo)) {
    const std::string where = "line " + std::to_string(lineNo) + ": ";
    std::string kind;
    std::vector<std::pair<std::string, std::string>> words;
    if (!ParseDescriptionWords(line, &kind, &words)) return BankFail(error, where + "words are key=value");
    if (kind == "bank") {
      out->emplace_back();
    } else if (out->empty()) {
      return BankFail(error, where + "a " + kind + " needs a bank");
    }
    Bank& b = out->back();
    if (kind == "sample") b.samples.emplace_back();
    // Starts afresh on each line, so index must come before samples on a row line.
    int rowIndex = -1;
    for (const auto& [key, value] : words) {
      long long v = 0;
      const bool isNumber = ParseDescriptionNumber(value, &v);
      if (kind == "bank") {
        if (key == "name") {
          b.name = value;
          continue;
        }
        if (!isNumber) return BankFail(error, where + key + " needs a number");
        if (key == "major") b.major = int(v);
        else if (key == "minor") b.minor = int(v);
        else if (key == "unit") b.unit = int(v);
        else if (key == "history") b.history = int(v);
        else if (key == "partitions") b.partitions = int(v);
        else if (key == "rows") b.rows = int(v);
        else return BankFail(error, where + "unknown word " + key);
      } else if (kind == "sample") {
        Sample& s = b.samples.back();
        if (key == "tags") {
          if (!BankList(value, &s.tags)) return BankFail(error, where + "tags are numbers");
        } else if (key == "silence" && isNumber) {
          // The length is in milliseconds: 1000 gives 22050 zero samples, 10 gives 220.
          s.pcm.assign(std::size_t(v) * 2205 / 100, 0);
        } else if (key == "wav") {
          if (value.find("..") != std::string::npos) return BankFail(error, where + "a WAV name stays in its folder");
          std::ifstream f(wavFolder + "/" + value, std::ios::binary);
          const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
          WavData wav;
          std::string why;
          // Reading through the buffer iterators does not set the stream's end flag, so only a
          // failed open stops here; an empty file goes on to ParseWav.
          if (!f.good() && bytes.empty()) return BankFail(error, where + value + ": cannot be read");
          if (!ParseWav(bytes, wav, why)) return BankFail(error, where + value + ": " + why);
          if (wav.channels != 1 || wav.rate != 22050) return BankFail(error, where + value + ": speech is 22050 Hz mono");
          s.pcm = wav.samples;
        } else {
          return BankFail(error, where + "unknown word " + key);
        }
      } else if (kind == "row") {
        if (key == "index" && isNumber) {
          rowIndex = int(v);
          if (rowIndex < 0 || rowIndex > 65534) return BankFail(error, where + "a row index is 0-65534");
          // Rows may come in any order; the gaps become empty rows. A later line for the same
          // index replaces the list.
          if (b.rowSamples.size() <= std::size_t(rowIndex)) b.rowSamples.resize(std::size_t(rowIndex) + 1);
        } else if (key == "samples" && rowIndex >= 0) {
          if (!BankList(value, &b.rowSamples[std::size_t(rowIndex)])) return BankFail(error, where + "samples are numbers");
        } else {
          return BankFail(error, where + "a row is index=R samples=s,s");
        }
      } else {
        return BankFail(error, where + "unknown record " + kind);
      }
    }
  }
  return true;
}

}  // namespace spkbank
