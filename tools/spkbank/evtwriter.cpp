// The event rule file writer and its text description reader.
#include <cstdlib>
#include <sstream>

#include "tools/spkbank/spkbank.h"

namespace spkbank {
namespace {

// Turns an event rule description into a tree of records, and the tree into one binary file.
// ParseEvents adds each line's record to the last one of the kind above it; WriteEvents walks the
// tree through WriteEvent and WritePhrase, which append to one shared buffer. Most offsets are
// counts of 4-byte words, so blocks are padded to 4, and their places are reserved first and
// filled once the target's position is known. The description line, word, number and list readers
// here also serve the bank description reader.
void EvtPad4(Bytes* b) {
  while (b->size() % 4) b->push_back(0);
}
// Writes low byte first into space the caller has already reserved; bits above 16 are dropped.
void EvtPut16(Bytes* b, std::size_t at, std::uint32_t v) {
  (*b)[at] = std::uint8_t(v);
  (*b)[at + 1] = std::uint8_t(v >> 8);
}
void EvtPut32(Bytes* b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) (*b)[at + i] = std::uint8_t(v >> (8 * i));
}
void EvtAppend32(Bytes* b, std::uint32_t v) {
  b->resize(b->size() + 4);
  EvtPut32(b, b->size() - 4, v);
}

// Returns false so that a caller can report and leave in one statement; a null error pointer drops
// the message.
bool EvtFail(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

// Appends an 8-byte head, the segment bytes, the masks, the locals and then the slots with their
// tests. The buffer must be at a multiple of 4 on entry, as EvtPad4 counts from the buffer's start
// and not from the phrase's.
bool WritePhrase(const Event& ev, const Phrase& p, Bytes* out, std::string* error) {
  const std::size_t start = out->size();
  const std::size_t ns = p.segments.size();
  // The segment count has the 6 bits above the 2-bit mode: mode 1 with 3 segments is stored as 13.
  if (ns > 63) return EvtFail(error, "a phrase holds at most 63 segments");
  // Both share one byte, 5 bits and 3 bits: weight 5 with scale 2 is stored as 69.
  if (p.weight < 0 || p.weight > 31 || p.scale < 0 || p.scale > 7) return EvtFail(error, "weight 0-31, scale 0-7");
  std::vector<std::uint32_t> masks = p.masks;
  // A phrase has at least one mask for each of the event's mask tests; those the description
  // leaves out are 0.
  if (masks.size() < ev.maskTests.size()) masks.resize(ev.maskTests.size(), 0);
  if (masks.size() > 255 || p.locals > 255 || p.locals < 0) return EvtFail(error, "too many masks or locals");
  out->resize(start + 8, 0);
  (*out)[start] = std::uint8_t(p.weight | p.scale << 5);
  (*out)[start + 1] = std::uint8_t(p.probability);
  (*out)[start + 2] = std::uint8_t((p.mode & 3) | ns << 2);
  (*out)[start + 3] = std::uint8_t(p.locals);
  (*out)[start + 4] = std::uint8_t(masks.size());
  // One byte per segment is reserved here and filled last, when the slots' positions are known.
  const std::size_t indexes = out->size();
  out->resize(indexes + ns, 0);
  EvtPad4(out);
  for (std::uint32_t m : masks) EvtAppend32(out, m);
  // Each local takes one zero word.
  out->resize(out->size() + 4 * std::size_t(p.locals), 0);
  // Slots differ in length, 8 bytes plus 8 per test, so each one's start is remembered for the
  // segments.
  std::vector<std::size_t> slotAt;
  for (const Slot& s : p.slots) {
    slotAt.push_back(out->size());
    if (s.tests.size() > 127) return EvtFail(error, "a slot holds at most 127 tag tests");
    const std::size_t at = out->size();
    out->resize(at + 8, 0);
    EvtPut16(out, at, std::uint32_t(s.major));
    (*out)[at + 2] = std::uint8_t(s.arg);
    (*out)[at + 3] = std::uint8_t(s.mode);
    (*out)[at + 4] = std::uint8_t(s.tests.size());
    for (const TagTest& t : s.tests) {
      const std::size_t tt = out->size();
      out->resize(tt + 8, 0);
      EvtPut32(out, tt, t.allowed);
      (*out)[tt + 4] = std::uint8_t(t.source);
      (*out)[tt + 6] = std::uint8_t(t.variable);
    }
  }
  // A segment byte is its slot's distance from the phrase's start in words. With one segment, no
  // masks and no locals the first slot lies at byte 12, so the byte is 3. Several segments may
  // name one slot.
  for (std::size_t i = 0; i < ns; ++i) {
    const int s = p.segments[i];
    if (s < 0 || std::size_t(s) >= slotAt.size()) return EvtFail(error, "a segment names a slot the phrase lacks");
    const std::size_t units = (slotAt[std::size_t(s)] - start) / 4;
    if (units > 255) return EvtFail(error, "a phrase's slots lie too far from its start");
    (*out)[indexes + i] = std::uint8_t(units);
  }
  return true;
}

// Appends a 12-byte head, the phrase offsets, the mask tests, the optional blocks and the phrases.
// A failure leaves a part-written record in the buffer, which WriteEvents then discards.
bool WriteEvent(const Event& ev, Bytes* out, std::string* error) {
  const std::size_t start = out->size();
  const std::size_t np = ev.phrases.size(), nm = ev.maskTests.size();
  // The repeat and the mask test count are the two halves of one byte: repeat 2 with 3 tests is
  // stored as 50.
  if (np > 255 || nm > 15 || ev.repeat < 0 || ev.repeat > 15) return EvtFail(error, "too many phrases or mask tests");
  int flags = ev.flags;
  // Follow-ups set their own flag, so the description need not. If it sets the flag without any, a
  // block with count 0 is written.
  if (!ev.followups.empty()) flags |= 0x10;
  out->resize(start + 12, 0);
  EvtPut16(out, start, std::uint32_t(ev.number));
  EvtPut16(out, start + 2, std::uint32_t(ev.lifetime));
  EvtPut16(out, start + 4, std::uint32_t(ev.priority));
  (*out)[start + 6] = std::uint8_t(np);
  (*out)[start + 7] = 0;
  (*out)[start + 8] = std::uint8_t(ev.repeat | nm << 4);
  (*out)[start + 9] = std::uint8_t(std::int8_t(ev.probability));
  (*out)[start + 10] = std::uint8_t(flags);
  (*out)[start + 11] = std::uint8_t(std::int8_t(ev.na));
  const std::size_t offsets = out->size();
  out->resize(offsets + 2 * np, 0);
  EvtPad4(out);
  // Each mask test takes three bytes with its number in the middle, so the block needs padding
  // after it.
  for (int a : ev.maskTests) {
    out->push_back(0);
    out->push_back(std::uint8_t(a));
    out->push_back(0);
  }
  EvtPad4(out);
  // Only the description's flags turn this block on; without the bit, the variant and the phrases'
  // keys are not written.
  if (flags & 0x08) {
    EvtAppend32(out, ev.variant);
    for (const Phrase& p : ev.phrases) {
      out->push_back(std::uint8_t(p.key));
      out->push_back(std::uint8_t(p.key >> 8));
    }
    EvtPad4(out);
  }
  if (flags & 0x10) {
    if (ev.followups.size() > 255) return EvtFail(error, "at most 255 follow-ups");
    out->push_back(std::uint8_t(ev.followups.size()));
    out->push_back(0);
    for (int f : ev.followups) {
      out->push_back(std::uint8_t(f));
      out->push_back(std::uint8_t(f >> 8));
    }
    EvtPad4(out);
  }
  for (std::size_t i = 0; i < np; ++i) {
    // Counted from the event's start, not the file's. One phrase, no mask tests and no optional
    // blocks put it at byte 16, so the offset is 4.
    const std::size_t units = (out->size() - start) / 4;
    if (units > 65535) return EvtFail(error, "an event record is too long");
    EvtPut16(out, offsets + 2 * i, std::uint32_t(units));
    if (!WritePhrase(ev, ev.phrases[i], out, error)) return false;
    EvtPad4(out);
  }
  return true;
}

}  // namespace

// Works in a buffer of its own, so *out changes only on success.
bool WriteEvents(const RuleFile& file, Bytes* out, std::string* error) {
  Bytes b(24, 0);
  const std::size_t n = file.events.size();
  if (n > 65535 || file.variables < 0 || file.variables > 255) return EvtFail(error, "too many events or variables");
  b[0] = 3;
  b[1] = 18;
  b[8] = std::uint8_t(file.high);
  b[9] = std::uint8_t(file.low);
  EvtPut16(&b, 16, std::uint32_t(n));
  b[18] = std::uint8_t(file.variables);
  // With 3 events and 2 variables the offset table ends at byte 30 and is padded to 32; the two
  // variable bytes, both 255, are padded to 36, and the first event's offset is 9.
  b.resize(24 + 2 * n, 0);
  EvtPad4(&b);
  b.resize(b.size() + std::size_t(file.variables), 255);
  EvtPad4(&b);
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t units = b.size() / 4;
    // A 16-bit word offset lets an event start no later than byte 262140.
    if (units > 65535) return EvtFail(error, "the rule file is too long");
    EvtPut16(&b, 24 + 2 * i, std::uint32_t(units));
    if (!WriteEvent(file.events[i], &b, error)) return false;
  }
  // One named event is enough to add the table, which then has a record for every event; unnamed
  // ones get an empty string. Without names the table's offset stays 0.
  bool named = false;
  for (const Event& ev : file.events) named = named || !ev.name.empty();
  if (named) {
    const std::size_t table = b.size();
    // Unlike the event offsets, this one counts bytes.
    EvtPut32(&b, 4, std::uint32_t(table));
    b.resize(table + 32 * n, 0);
    std::string names;
    for (std::size_t i = 0; i < n; ++i) {
      const Event& ev = file.events[i];
      // Counts bytes from the start of the strings, which follow the table's last record: after
      // "ab" and its closing zero the next name is at 3.
      EvtPut32(&b, table + 32 * i, std::uint32_t(names.size()));
      EvtPut16(&b, table + 32 * i + 4, std::uint32_t(ev.module));
      EvtPut16(&b, table + 32 * i + 6, std::uint32_t(ev.nameId));
      names += ev.name;
      names.push_back('\0');
    }
    b.insert(b.end(), names.begin(), names.end());
    EvtPad4(&b);
  }
  *out = std::move(b);
  return true;
}

namespace {

// Narrows the numbers to the target's type. ParseEvents calls it only for text already read as a
// list, so it ignores the result.
template <class T>
bool EvtList(const std::string& text, std::vector<T>* out) {
  std::vector<long long> all;
  if (!ParseDescriptionList(text, &all)) return false;
  out->assign(all.begin(), all.end());
  return true;
}

}  // namespace

// Base 0 accepts 0x10 as 16 and 010 as 8. Empty text or a trailing character fails, but *out is
// written even then.
bool ParseDescriptionNumber(const std::string& text, long long* out) {
  char* end = nullptr;
  *out = std::strtoll(text.c_str(), &end, 0);
  return !text.empty() && end && *end == '\0';
}

// Empty text is an empty list and one trailing comma is accepted, but an empty item between commas
// fails. After a failure *out holds the items before the bad one.
bool ParseDescriptionList(const std::string& text, std::vector<long long>* out) {
  out->clear();
  std::stringstream ss(text);
  std::string item;
  long long v;
  while (std::getline(ss, item, ',')) {
    if (!ParseDescriptionNumber(item, &v)) return false;
    out->push_back(v);
  }
  return true;
}

bool NextDescriptionLine(std::istream& in, std::string* line, int* lineNo) {
  while (std::getline(in, *line)) {
    // Blank and comment lines count too, so messages give the line's place in the text.
    ++*lineNo;
    // A # starts a comment even inside a value.
    const std::size_t hash = line->find('#');
    if (hash != std::string::npos) line->resize(hash);
    if (line->find_first_not_of(" \t\r") != std::string::npos) return true;
  }
  return false;
}

// The words of one description line: the record kind, then key=value pairs.
bool ParseDescriptionWords(const std::string& line, std::string* kind, std::vector<std::pair<std::string, std::string>>* words) {
  std::stringstream ss(line);
  words->clear();
  if (!(ss >> *kind)) return false;
  std::string w;
  while (ss >> w) {
    // The first = divides the word, so a value may contain more of them or be empty, but a key may
    // not be empty. Values cannot contain spaces, as words end at white space.
    const std::size_t eq = w.find('=');
    if (eq == std::string::npos || eq == 0) return false;
    words->emplace_back(w.substr(0, eq), w.substr(eq + 1));
  }
  return true;
}

// Resets *out first and leaves it part-filled after a failure. Most number ranges are checked
// later, by WriteEvents.
bool ParseEvents(const std::string& text, RuleFile* out, std::string* error) {
  *out = RuleFile{};
  std::stringstream in(text);
  std::string line;
  int lineNo = 0;
  while (NextDescriptionLine(in, &line, &lineNo)) {
    std::string kind;
    std::vector<std::pair<std::string, std::string>> words;
    const std::string where = "line " + std::to_string(lineNo) + ": ";
    if (!ParseDescriptionWords(line, &kind, &words)) return EvtFail(error, where + "words are key=value");
    // The line's record, made before its words fill it.
    if (kind == "event") {
      out->events.emplace_back();
    } else if (kind == "phrase") {
      if (out->events.empty()) return EvtFail(error, where + "a phrase needs an event");
      out->events.back().phrases.emplace_back();
    } else if (kind == "slot" || kind == "test") {
      if (out->events.empty() || out->events.back().phrases.empty()) return EvtFail(error, where + "needs a phrase");
      Phrase& p = out->events.back().phrases.back();
      if (kind == "slot") p.slots.emplace_back();
      else if (p.slots.empty()) return EvtFail(error, where + "a test needs a slot");
      else p.slots.back().tests.emplace_back();
    } else if (kind != "file") {
      return EvtFail(error, where + "unknown record " + kind);
    }
    for (const auto& word : words) {
      const std::string& key = word.first;
      const std::string& value = word.second;
      long long v = 0;
      std::vector<long long> list;
      // Every value is tried both ways, as the key decides which is wanted; a single number is
      // also a list of one.
      const bool isNumber = ParseDescriptionNumber(value, &v);
      const bool isList = ParseDescriptionList(value, &list);
      auto need = [&](bool ok) { return ok ? true : EvtFail(error, where + key + " needs a number"); };
      if (kind == "file") {
        if (!need(isNumber)) return false;
        if (key == "high") out->high = int(v);
        else if (key == "low") out->low = int(v);
        else if (key == "vars") out->variables = int(v);
        else return EvtFail(error, where + "unknown word " + key);
      } else if (kind == "event") {
        // These three keys take text or lists, so they skip the number check.
        if (key != "name" && key != "followups" && key != "masktests" && !need(isNumber)) return false;
        Event& e = out->events.back();
        if (key == "num") e.number = int(v);
        else if (key == "life") e.lifetime = int(v);
        else if (key == "prio") e.priority = int(v);
        else if (key == "repeat") e.repeat = int(v);
        else if (key == "prob") e.probability = int(v);
        else if (key == "flags") e.flags = int(v);
        else if (key == "na") e.na = int(v);
        else if (key == "name") e.name = value;
        else if (key == "module") e.module = int(v);
        else if (key == "nameid") e.nameId = int(v);
        else if (key == "variant") e.variant = std::uint32_t(v);
        else if (key == "followups" && isList) EvtList(value, &e.followups);
        else if (key == "masktests" && isList) EvtList(value, &e.maskTests);
        else return EvtFail(error, where + "unknown word " + key);
      } else if (kind == "phrase") {
        Phrase& p = out->events.back().phrases.back();
        // The list keys come before the number check, which would refuse a value such as 1,2.
        if (key == "masks" && isList) EvtList(value, &p.masks);
        else if (key == "segments" && isList) EvtList(value, &p.segments);
        else if (!need(isNumber)) return false;
        else if (key == "weight") p.weight = int(v);
        else if (key == "scale") p.scale = int(v);
        else if (key == "prob") p.probability = int(v);
        else if (key == "mode") p.mode = int(v);
        else if (key == "locals") p.locals = int(v);
        else if (key == "key") p.key = int(v);
        else return EvtFail(error, where + "unknown word " + key);
      } else if (kind == "slot" || kind == "test") {
        Phrase& p = out->events.back().phrases.back();
        if (!need(isNumber)) return false;
        if (kind == "slot") {
          Slot& s = p.slots.back();
          if (key == "major") s.major = int(v);
          else if (key == "arg") s.arg = int(v);
          else if (key == "mode") s.mode = int(v);
          else return EvtFail(error, where + "unknown word " + key);
        } else {
          TagTest& t = p.slots.back().tests.back();
          // Values are read as 64 bits, so a full 32-bit mask such as 0xFFFFFFFF arrives whole; -1
          // gives the same bits.
          if (key == "allowed") t.allowed = std::uint32_t(v);
          else if (key == "source") t.source = int(v);
          else if (key == "var") t.variable = int(v);
          else return EvtFail(error, where + "unknown word " + key);
        }
      }
    }
  }
  return true;
}

}  // namespace spkbank
