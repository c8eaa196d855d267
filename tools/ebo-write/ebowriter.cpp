// Lays out header, blocks, entries, records, type names, imports, exports
// and the string table of an Ebo data image.
#include "tools/ebo-write/ebowriter.h"

#include <cstring>
#include <map>
#include <sstream>
#include <stdexcept>

namespace ebowrite {
namespace {

// Turns a line-based text description into a binary Ebo image held in memory. ParseDesc reads the
// text into a Desc, a tree of blocks, entries, records and fields. BuildImage walks that tree
// twice, first to give tables and labels their offsets, then to write the bytes, so a pointer may
// name a label that comes later. Both walks take field sizes from FieldSize and must agree on
// them. Texts gather in Strings during the second walk and land behind everything else.
struct Field {
  std::string kind;  // i8 i16 i32 i64 f32 pad ptr str label
  std::string value;
};

struct Record {
  std::vector<Field> fields;
  // Kept for messages: size and label errors turn up only after parsing, when the current line is
  // no longer known.
  int line;
};

struct Entry {
  uint16_t type = 0;
  bool skip = false;
  // 0 means the size of the first record is the stride, and the other records must match it
  // exactly. A given stride lets shorter records be filled up with zeros.
  uint32_t stride = 0;
  std::vector<Record> records;
};

struct Block {
  bool skip = false;
  std::vector<Entry> entries;
};

struct Var {
  std::string name, ns;
  // An export has exactly one, the data it names; an import has any number, each marking a word to
  // patch.
  std::vector<std::string> labels;
  int line;
};

struct Desc {
  bool swap = false;
  bool external = false;
  uint32_t tableId = 0;
  std::vector<std::string> types;
  std::vector<Block> blocks;
  std::vector<Var> exports, imports;
};

// The kinds without a case of their own (i32, f32, ptr, str) take 4 bytes. A number that cannot be
// read, or too much padding, leaves by exception.
uint32_t FieldSize(const Field& f) {
  if (f.kind == "i8") return 1;
  if (f.kind == "i16") return 2;
  if (f.kind == "i64") return 8;
  // Padding past 64 KiB would wrap the 32-bit offsets the layout is summed in.
  if (f.kind == "pad") {
    const unsigned long n = std::stoul(f.value);
    if (n > 0xFFFF) throw std::out_of_range("pad");
    return static_cast<uint32_t>(n);
  }
  // A label takes no room, so it marks the place of the field after it.
  if (f.kind == "label") return 0;
  return 4;
}

class Strings {
 public:
  // Returns the text's offset in the table; equal texts share one copy. Each text ends in a zero
  // byte and is filled up to an even length: with "abc" added first at 4, the next text starts at
  // 8, and the same holds after "ab".
  uint32_t Add(const std::string& s) {
    auto it = offsets_.find(s);
    if (it != offsets_.end()) return it->second;
    uint32_t at = static_cast<uint32_t>(bytes_.size());
    bytes_.insert(bytes_.end(), s.begin(), s.end());
    bytes_.push_back(0);
    if (bytes_.size() & 1) bytes_.push_back(0);
    offsets_[s] = at;
    return at;
  }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  // Four zero bytes come first, so no text gets offset 0, which the fields use for "no text".
  std::vector<uint8_t> bytes_{0, 0, 0, 0};
  std::map<std::string, uint32_t> offsets_;
};

// Writes the low width bytes of v, lowest first, or highest first with swap: 0x1234 in two bytes
// gives 34 12, swapped 12 34. The buffer is not grown, so the place must already exist.
void Put(std::vector<uint8_t>& b, uint32_t at, uint64_t v, int width, bool swap) {
  for (int i = 0; i < width; i++) {
    int shift = 8 * (swap ? width - 1 - i : i);
    b[at + i] = static_cast<uint8_t>(v >> shift);
  }
}

// Texts hold no blanks: "\s" stands for a blank, "\n" for a line feed and
// "\\" for a backslash.
std::string Unescape(const std::string& t) {
  // A backslash before another character yields that character; one at the very end of the text
  // stays as it is.
  std::string out;
  for (size_t i = 0; i < t.size(); i++) {
    if (t[i] == '\\' && i + 1 < t.size()) {
      char c = t[++i];
      out += c == 'n' ? '\n' : c == 's' ? ' ' : c;
    } else {
      out += t[i];
    }
  }
  return out;
}

// Fills d from the text and stops at the first bad line. Unreadable numbers are not caught here
// but thrown to the caller.
bool ParseDesc(const std::string& text, Desc* d, std::string* error) {
  std::istringstream in(text);
  std::string line;
  int n = 0;
  auto fail = [&](const std::string& why) {
    *error = "line " + std::to_string(n) + ": " + why;
    return false;
  };
  while (std::getline(in, line)) {
    n++;
    size_t first = line.find_first_not_of(" \t\r");
    // Only a line that begins with '#' is a comment; behind a directive the sign is an ordinary
    // token.
    if (first == std::string::npos || line[first] == '#') continue;
    std::istringstream ls(line);
    std::vector<std::string> t;
    for (std::string w; ls >> w;) t.push_back(w);
    if (t.empty()) continue;
    const std::string& k = t[0];
    if (k == "swap") {
      // Read only once parsing is done, so the directive may stand anywhere in the text.
      d->swap = true;
    } else if (k == "strings" && t.size() == 3 && t[1] == "external") {
      d->external = true;
      d->tableId = static_cast<uint32_t>(std::stoul(t[2]));
    } else if (k == "type" && t.size() == 2) {
      d->types.push_back(t[1]);
    } else if (k == "block") {
      d->blocks.emplace_back();
      d->blocks.back().skip = t.size() > 1 && t[1] == "skip";
    } else if (k == "entry" && t.size() >= 2) {
      // Nesting follows from order alone: an entry joins the latest block and a record the latest
      // entry.
      if (d->blocks.empty()) return fail("entry outside a block");
      Entry e;
      e.type = static_cast<uint16_t>(std::stoul(t[1]));
      for (size_t i = 2; i < t.size(); i++) {
        if (t[i] == "skip")
          e.skip = true;
        else if (t[i].rfind("stride=", 0) == 0)
          e.stride = static_cast<uint32_t>(std::stoul(t[i].substr(7)));
        else
          return fail("unknown entry option " + t[i]);
      }
      d->blocks.back().entries.push_back(e);
    } else if (k == "record") {
      if (d->blocks.empty() || d->blocks.back().entries.empty()) return fail("record outside an entry");
      Record r;
      r.line = n;
      for (size_t i = 1; i < t.size(); i++) {
        Field f;
        if (t[i][0] == '@') {
          f.kind = "label";
          f.value = t[i].substr(1);
        } else {
          size_t eq = t[i].find('=');
          if (eq == std::string::npos) return fail("field without value: " + t[i]);
          f.kind = t[i].substr(0, eq);
          f.value = t[i].substr(eq + 1);
          // Both kinds are stored alike, as the offset of a text, so they merge here and the later
          // code knows only str.
          if (f.kind == "asset") f.kind = "str";
          if (f.kind == "str") f.value = Unescape(f.value);
          static const char* const kinds[] = {"i8", "i16", "i32", "i64", "f32", "pad", "ptr", "str"};
          bool known = false;
          // "label" is missing from the list on purpose of the syntax: a label is written with
          // '@', and "label=x" is refused.
          for (const char* kk : kinds) known |= f.kind == kk;
          if (!known) return fail("unknown field kind " + f.kind);
        }
        r.fields.push_back(f);
      }
      d->blocks.back().entries.back().records.push_back(r);
    } else if ((k == "export" && t.size() == 4) || (k == "import" && t.size() >= 3)) {
      // The token count checked above ensures that an export has its one label, which the layout
      // reads without a further test.
      Var v{Unescape(t[1]), Unescape(t[2]), {}, n};
      for (size_t i = 3; i < t.size(); i++) {
        if (t[i][0] != '@') return fail("expected a label: " + t[i]);
        v.labels.push_back(t[i].substr(1));
      }
      (k == "export" ? d->exports : d->imports).push_back(v);
    } else {
      return fail("unknown directive " + k);
    }
  }
  return true;
}

// Rounds up to a multiple of 4: 72 stays 72, 73 becomes 76.
uint32_t Align4(uint32_t v) { return (v + 3) & ~3u; }

// Sets out only after the last check has passed; on false it is left as it was and error holds the
// reason.
bool BuildImage(const std::string& description, Output* out, std::string* error) {
  Desc d;
  try {
    if (!ParseDesc(description, &d, error)) return false;
  } catch (const std::exception&) {
    *error = "bad number";
    return false;
  }
  Strings strings;
  std::map<std::string, uint32_t> labels;
  // First pass: places.
  uint32_t at = 0x48;
  std::vector<uint32_t> blockAt, entryTableAt;
  std::vector<std::vector<uint32_t>> recordsAt, strides;
  for (const Block& b : d.blocks) {
    blockAt.push_back(at);
    at += 0x14;
    entryTableAt.push_back(at);
    at += 16 * static_cast<uint32_t>(b.entries.size());
    std::vector<uint32_t> ra, sa;
    for (const Entry& e : b.entries) {
      // Only the start of an entry's records is aligned; within the entry the stride alone sets
      // the distance.
      at = Align4(at);
      ra.push_back(at);
      uint32_t stride = e.stride;
      for (size_t i = 0; i < e.records.size(); i++) {
        uint32_t size = 0;
        for (const Field& f : e.records[i].fields) {
          // The offset counts from the start of the image. In a record at 108 holding "i32=1 @a
          // f32=2", a is 112. A name used twice keeps its later place.
          if (f.kind == "label") labels[f.value] = at + size;
          size += FieldSize(f);
        }
        if (stride == 0) stride = size;
        if (size > stride || (e.stride == 0 && size != stride)) {
          *error = "line " + std::to_string(e.records[i].line) + ": record size differs from the stride";
          return false;
        }
        at += stride;
      }
      sa.push_back(stride);
    }
    recordsAt.push_back(ra);
    strides.push_back(sa);
  }
  at = Align4(at);
  const uint32_t typeTable = at;
  at += 4 * static_cast<uint32_t>(d.types.size());
  const uint32_t importTable = at;
  at += 24 * static_cast<uint32_t>(d.imports.size());
  // Each import's list of patch words lies between the import table and the export table, in
  // import order.
  std::vector<uint32_t> patchLists;
  for (const Var& v : d.imports) {
    patchLists.push_back(at);
    at += 4 * static_cast<uint32_t>(v.labels.size());
  }
  const uint32_t exportTable = at;
  at += 12 * static_cast<uint32_t>(d.exports.size());
  // The string table comes last because its size is unknown until the second walk has added the
  // texts.
  const uint32_t stringTable = Align4(at);

  auto str = [&](const std::string& s) -> uint32_t { return strings.Add(s); };
  // A namespace is either a number given after '#' or a text, stored as its offset in the string
  // table.
  auto nsWord = [&](const std::string& ns) -> uint32_t {
    return ns[0] == '#' ? static_cast<uint32_t>(std::stoul(ns.substr(1), nullptr, 0)) : str(ns);
  };
  auto label = [&](const std::string& l, int line, uint32_t* v) {
    auto it = labels.find(l);
    if (it == labels.end()) {
      *error = "line " + std::to_string(line) + ": unknown label " + l;
      return false;
    }
    *v = it->second;
    return true;
  };

  // All bytes start as zero, so padding, short records and unused header words need no writing.
  std::vector<uint8_t> img(stringTable, 0);
  try {
    for (size_t bi = 0; bi < d.blocks.size(); bi++) {
      const Block& b = d.blocks[bi];
      uint32_t ba = blockAt[bi];
      img[ba] = b.skip ? 1 : 0;
      Put(img, ba + 2, b.entries.size(), 2, false);
      Put(img, ba + 4, entryTableAt[bi] - ba, 4, false);
      // The block's size reaches to the next block, or for the last one to the type table, and so
      // includes any alignment gap before it.
      uint32_t next = bi + 1 < d.blocks.size() ? blockAt[bi + 1] : typeTable;
      Put(img, ba + 0x10, next - ba, 4, false);
      for (size_t ei = 0; ei < b.entries.size(); ei++) {
        const Entry& e = b.entries[ei];
        uint32_t ea = entryTableAt[bi] + 16 * static_cast<uint32_t>(ei);
        img[ea] = e.skip ? 1 : 0;
        Put(img, ea + 2, e.type, 2, false);
        Put(img, ea + 4, e.records.size(), 4, false);
        Put(img, ea + 8, strides[bi][ei], 4, false);
        Put(img, ea + 12, recordsAt[bi][ei] - ea, 4, false);
        uint32_t ra = recordsAt[bi][ei];
        for (const Record& r : e.records) {
          uint32_t p = ra;
          for (const Field& f : r.fields) {
            uint32_t w = FieldSize(f);
            if (f.kind == "i8" || f.kind == "i16" || f.kind == "i32" || f.kind == "i64") {
              // Base 0 also accepts 0x numbers, and a negative value keeps its low bytes: -1 as
              // i16 gives FF FF. 64-bit values stay lowest byte first even in a swapped image.
              Put(img, p, static_cast<uint64_t>(std::stoll(f.value, nullptr, 0)), static_cast<int>(w),
                  d.swap && w != 8);
            } else if (f.kind == "f32") {
              float fv = std::stof(f.value);
              uint32_t bits;
              std::memcpy(&bits, &fv, 4);
              Put(img, p, bits, 4, d.swap);
            } else if (f.kind == "ptr" || f.kind == "str") {
              // '#' gives a raw number in either kind. A ptr otherwise takes a label's image
              // offset or a plain number, a str the offset of its text, with "-" leaving 0.
              uint32_t v = 0;
              if (f.value[0] == '#')
                v = static_cast<uint32_t>(std::stoul(f.value.substr(1), nullptr, 0));
              else if (f.kind == "ptr" && f.value[0] == '@') {
                if (!label(f.value.substr(1), r.line, &v)) return false;
              } else if (f.kind == "ptr")
                v = static_cast<uint32_t>(std::stoul(f.value, nullptr, 0));
              else if (f.value != "-")
                v = str(f.value);
              Put(img, p, v, 4, d.swap);
            }
            p += w;
          }
          ra += strides[bi][ei];
        }
      }
    }
    for (size_t i = 0; i < d.types.size(); i++) Put(img, typeTable + 4 * static_cast<uint32_t>(i), str(d.types[i]), 4, false);
    for (size_t i = 0; i < d.imports.size(); i++) {
      const Var& v = d.imports[i];
      uint32_t ia = importTable + 24 * static_cast<uint32_t>(i);
      Put(img, ia + 8, str(v.name), 4, false);
      Put(img, ia + 12, nsWord(v.ns), 4, false);
      Put(img, ia + 16, patchLists[i] - ia, 4, false);
      Put(img, ia + 20, v.labels.size(), 4, false);
      for (size_t k = 0; k < v.labels.size(); k++) {
        uint32_t word;
        if (!label(v.labels[k], v.line, &word)) return false;
        // Relative to the import's own row, not to the list. The records lie before the tables, so
        // the difference is negative and is stored wrapped to 32 bits.
        Put(img, patchLists[i] + 4 * static_cast<uint32_t>(k), word - ia, 4, false);
      }
    }
    for (size_t i = 0; i < d.exports.size(); i++) {
      const Var& v = d.exports[i];
      uint32_t xa = exportTable + 12 * static_cast<uint32_t>(i);
      uint32_t data;
      if (!label(v.labels[0], v.line, &data)) return false;
      Put(img, xa, str(v.name), 4, false);
      Put(img, xa + 4, nsWord(v.ns), 4, false);
      // Relative to the export's row in the same way: data at 108 seen from a row at 120 is -12,
      // stored as 0xFFFFFFF4.
      Put(img, xa + 8, data - xa, 4, false);
    }
  } catch (const std::exception&) {
    *error = "bad number";
    return false;
  }

  // The header's own words are never swapped, nor are those of the tables; swap reaches only the
  // fields of records.
  Put(img, 0x00, 0x004F4245, 4, false);
  Put(img, 0x04, 17, 4, false);
  Put(img, 0x0C, d.swap ? 1 : 0, 2, false);
  Put(img, 0x0E, d.swap ? 1 : 0, 2, false);
  Put(img, 0x10, d.blocks.empty() ? typeTable : blockAt[0], 4, false);
  Put(img, 0x14, typeTable, 4, false);
  Put(img, 0x18, importTable, 4, false);
  Put(img, 0x1C, exportTable, 4, false);
  Put(img, 0x26, d.types.size(), 2, false);
  Put(img, 0x28, d.imports.size(), 2, false);
  Put(img, 0x2A, d.exports.size(), 2, false);
  if (d.external) {
    // With an external table the image carries only its id, and the texts go to the caller
    // separately. Otherwise they are appended, and the same word holds their offset.
    Put(img, 0x20, d.tableId, 4, false);
    out->strings = strings.bytes();
  } else {
    Put(img, 0x20, stringTable, 4, false);
    Put(img, 0x2C, 1, 2, false);
    img.insert(img.end(), strings.bytes().begin(), strings.bytes().end());
  }
  // Must follow the appending of the texts, so that the stored size includes them.
  Put(img, 0x08, img.size(), 4, false);
  out->image = std::move(img);
  return true;
}

}  // namespace

// A field the layout cannot hold (padding past 64 KiB) is a refused
// description, not an abort.
bool Build(const std::string& description, Output* out, std::string* error) {
  // The first walk over the layout has no handler of its own, so what FieldSize throws there ends
  // up here.
  try {
    return BuildImage(description, out, error);
  } catch (const std::exception& e) {
    *error = std::string("a field out of range: ") + e.what();
    return false;
  }
}

}  // namespace ebowrite
