// Lays out header, raw block, category index, transition records, group
// records, sequences and the name index of an animation bank image.
#include "tools/animbank-build/animbank.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <sstream>
#include <stdexcept>

#include "engine/sim/players/anim/bank.h"

namespace animbank {
namespace {

using Fields = std::map<std::string, std::string>;

// A transition as written: the sequence it leads to, empty for none, and its fields still as text.
// Used for named records and for a sequence's follow-on.
struct Record {
  std::string target;
  Fields f;
};

// Holds the parts of all kinds side by side; SequenceRecord picks those that belong to `kind`.
// Names and numbers mostly stay text until then, so a sequence may refer to one written later.
struct Sequence {
  int kind = 1;
  std::string name;
  Fields f;
  Record follow;
  bool hasFollow = false;
  std::vector<std::vector<std::string>> branches;
  std::vector<std::vector<std::string>> tags;
  std::vector<Fields> keys, spans, ramps, members, ballKeys, camKeys;
  // Runs parallel to `members`: entry i of both describes one member, and kinds 5 and 6 index both
  // with the same i.
  std::vector<std::string> memberNames;
  std::uint32_t params[4] = {0, 0, 0, 0};
  std::string paired;
  std::uint32_t camParams[2] = {0, 0};
  std::vector<std::string> aliases;
};

struct Desc {
  std::uint32_t categories = 1, skip = 0, raw = 0;
  // Texts of the raw block ("rawtext"), each zero-terminated, before the
  // zero bytes "raw" asks for.
  std::vector<std::uint8_t> rawText;
  // Skips the trial load in Build and writes `extra` as given; otherwise `extra` is measured and
  // the given number goes unused.
  bool unchecked = false;
  std::uint32_t extra = 65536;
  // Runs parallel to `records`; the position is the number that branches and entries store.
  std::vector<std::string> recordNames;
  std::vector<Record> records;
  std::vector<Sequence> sequences;
};

// Appends fields to the image byte by byte, low byte first whatever the host's order is. Values
// are cut to the field's width, so -1 written as 16 bits becomes 0xFFFF.
class Out {
 public:
  std::vector<std::uint8_t> b;
  void U8(std::uint32_t v) { b.push_back(static_cast<std::uint8_t>(v)); }
  void U16(std::uint32_t v) {
    U8(v & 0xFF);
    U8((v >> 8) & 0xFF);
  }
  void U32(std::uint32_t v) {
    U16(v & 0xFFFF);
    U16(v >> 16);
  }
  void F32(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    U32(u);
  }
  void Zero(std::size_t n) { b.insert(b.end(), n, 0); }
  // Pads to four bytes counted from `start`, not from the start of the image. The skipped area and
  // raw block may have any length, so a record is aligned relative to itself: with start 10 and
  // size 13, one byte is added.
  void Align(std::size_t start) {
    while ((b.size() - start) & 3) U8(0);
  }
  // Writes 32 bytes in all cases. Longer names are cut to 31 characters, so at least one zero
  // closes the text.
  void Name32(const std::string& s) {
    std::size_t n = std::min<std::size_t>(s.size(), 31);
    b.insert(b.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
    Zero(32 - n);
  }
};

// Reads the rest of the line as `key=value` words. The split is at the first `=`, so a value may
// contain more of them; a word without one is stored with an empty value, and a repeated key keeps
// the last.
Fields ParseFields(std::istringstream& in) {
  Fields f;
  for (std::string w; in >> w;) {
    std::size_t eq = w.find('=');
    if (eq == std::string::npos) f[w] = "";
    else f[w.substr(0, eq)] = w.substr(eq + 1);
  }
  return f;
}

// An absent key and an empty value both give the fallback. Text that is no number throws, which
// Parse or Build turns into an error.
double Num(const Fields& f, const char* key, double fallback = 0) {
  auto it = f.find(key);
  return it == f.end() || it->second.empty() ? fallback : std::stod(it->second);
}

// As Num, but for whole numbers, with base 0 so that `0x` values work for flags.
long Int(const Fields& f, const char* key, long fallback = 0) {
  auto it = f.find(key);
  return it == f.end() || it->second.empty() ? fallback : std::stol(it->second, nullptr, 0);
}

// Accepts a kind by name or by number, so kinds without a name here can still be written.
int KindOf(const std::string& k) {
  static const std::map<std::string, int> kinds = {{"canned", 1},  {"ball", 2}, {"composite", 3}, {"contact", 4},
                                                   {"phase", 5},   {"move", 6}, {"list", 7},      {"camera", 8}};
  auto it = kinds.find(k);
  return it != kinds.end() ? it->second : static_cast<int>(std::stol(k, nullptr, 0));
}

// Keeps empty parts in the middle but drops one at the end: `a,,b,` gives `a`, an empty text and
// `b`. An empty input gives no parts.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : s) {
    if (c == sep) {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

std::string Text(const Fields& f, const char* key, const char* fallback) {
  auto it = f.find(key);
  return it == f.end() || it->second.empty() ? fallback : it->second;
}

// A contact set (written members first): the list NAME of one composite
// NAME__CO (with the contact tag of the low member) whose members
// NAME__LO and NAME__HI make the ball contact at the low and the high
// height (the two ends of the height window), each with the direction
// window centre -below..+above and phase 0 and 1. With "follow=GROUP" the
// members and the composite end in that move group standing (a transition
// of kind move at speed 0), as a one-shot clip must: without a follow-on a
// sequence plays again from its start.
void AddContactSet(Desc* d, const std::string& name, const Fields& f) {
  const std::string category = Text(f, "category", "0");
  // The set's travel ("end") is the root's run to the contact frame: the
  // members carry the root at that velocity through the contact to their
  // end, and hand on to the follow-on group at that speed and direction
  // (a touch on the run runs on; standing, the travel is 0 and so is the
  // speed).
  const int frame = std::stoi(Text(f, "frame", "10"));
  const int length = std::stoi(Text(f, "length", "26"));
  float vx = 0, vz = 0;
  // The travel is divided by the contact frame to get a speed per frame, so frame 0 is left out.
  // With frame 10, `end=0,0,50` gives vz = 5. A travel without three parts leaves the speed at 0.
  if (f.count("end") && frame > 0) {
    const std::vector<std::string> e = Split(f.at("end"), ',');
    if (e.size() == 3) {
      vx = std::stof(e[0]) / static_cast<float>(frame);
      vz = std::stof(e[2]) / static_cast<float>(frame);
    }
  }
  const float runSpeed = std::sqrt(vx * vx + vz * vz);
  // The follow-on's direction offset is not mirrored with the clip (only
  // its phase is), so a sideways hand-on would run a mirrored player the
  // wrong way: the run goes on straight ahead, or straight back for a
  // travel that goes back.
  const float runOffset = vz < 0 ? 0.5f : 0.0f;
  Record follow;
  const bool hasFollow = f.count("follow") && !f.at("follow").empty();
  if (hasFollow)
    follow = {f.at("follow"),
              {{"target", f.at("follow")}, {"data", "move"}, {"speed", std::to_string(runSpeed)}, {"phase", "0"},
               {"offset", std::to_string(runOffset)}}};
  Sequence list;
  list.kind = 7;
  list.name = name;
  list.f["category"] = category;
  if (f.count("end")) list.f["end"] = f.at("end");
  // The list holds the composite as its one member, and the composite holds the low and the high
  // clip, so a user of the set refers to the plain name alone.
  list.memberNames = {name + "__CO"};
  list.members.resize(1);
  Sequence co;
  co.kind = 3;
  co.name = name + "__CO";
  co.f["category"] = category;
  co.memberNames = {name + "__LO", name + "__HI"};
  co.members.resize(2);
  co.follow = follow;
  co.hasFollow = hasFollow;
  // The composite carries the contact as well (at the low height): a
  // record built from the list reads it there.
  co.tags.push_back({"27", Text(f, "frame", "10"), Text(f, "heading", "0.0"), Text(f, "distance", "20"),
                     Text(f, "low", "0")});
  const std::string lengthText = Text(f, "length", "26");
  for (int hi = 0; hi < 2; ++hi) {
    Sequence m;
    m.kind = 1;
    m.name = name + (hi ? "__HI" : "__LO");
    m.f = {{"category", category}};
    m.follow = follow;
    m.hasFollow = hasFollow;
    if (f.count("entry")) m.f["entry"] = f.at("entry");
    if (f.count("end")) m.f["end"] = f.at("end");
    m.tags.push_back({"27", Text(f, "frame", "10"), Text(f, "heading", "0.0"), Text(f, "distance", "20"),
                      Text(f, hi ? "high" : "low", "0")});
    // The dots are deliberate: Tag stores a value with a dot as a float in a four-byte field, and
    // as an integer without one.
    m.tags.push_back({"42", "0", hi ? "1.0" : "0.0"});
    m.tags.push_back({"21", "0", Text(f, "centre", "0.0"), Text(f, "below", "0.3"), Text(f, "above", "0.3")});
    m.keys.push_back({{"clip", Text(f, "clip", "WALK")}, {"end", lengthText}, {"limit", lengthText}});
    if (runSpeed > 0) {
      // The frames left after the contact. With frame 10, length 26 and vz = 5, the first ramp
      // covers 50 and the second 5 * 16 = 80, so the speed does not change at the contact.
      const float after = static_cast<float>(length - frame);
      m.ramps.push_back({{"start", "0"}, {"end", std::to_string(frame)}, {"curve", "3"},
                         {"x", std::to_string(vx * static_cast<float>(frame))},
                         {"z", std::to_string(vz * static_cast<float>(frame))}});
      // A clip that ends at its contact frame has no second stretch, and a ramp of zero or
      // negative length must not be written.
      if (length > frame)
        m.ramps.push_back({{"start", std::to_string(frame)}, {"end", std::to_string(length)}, {"curve", "3"},
                           {"x", std::to_string(vx * after)}, {"z", std::to_string(vz * after)}});
    }
    d->sequences.push_back(m);
  }
  // The bank builds its sequences in order: members come first.
  d->sequences.push_back(co);
  d->sequences.push_back(list);
}

// Reads one directive per line into `d`. `cur` is the sequence that the following lines add to;
// names are not resolved here, so the order of sequences and records in the text is free.
bool Parse(const std::string& text, Desc* d, std::string* error) {
  std::istringstream in(text);
  std::string line;
  int n = 0;
  Sequence* cur = nullptr;
  auto fail = [&](const std::string& why) {
    *error = "line " + std::to_string(n) + ": " + why;
    return false;
  };
  while (std::getline(in, line)) {
    ++n;
    std::size_t hash = line.find('#');
    if (hash != std::string::npos) line.resize(hash);
    std::istringstream ls(line);
    std::string k;
    if (!(ls >> k)) continue;
    // Catches numbers converted while reading, such as a numeric kind or the frame of a contact
    // set. Most fields are converted when the image is written, and their errors carry no line
    // number.
    try {
      if (k == "unchecked") {
        d->unchecked = true;
      } else if (k == "extra") {
        ls >> d->extra;
      } else if (k == "categories" || k == "skip" || k == "raw") {
        std::uint32_t v;
        ls >> v;
        (k == "categories" ? d->categories : k == "skip" ? d->skip : d->raw) = v;
      } else if (k == "rawtext") {
        std::string text;
        ls >> text;
        // The text is a single word, since it is read up to the next white space. Its closing zero
        // counts towards the size of the raw block.
        d->rawText.insert(d->rawText.end(), text.begin(), text.end());
        d->rawText.push_back(0);
      } else if (k == "record") {
        std::string name;
        ls >> name;
        Fields f = ParseFields(ls);
        d->recordNames.push_back(name);
        // The lookup adds an empty `target` when none is written, and Transition treats an empty
        // target as none.
        d->records.push_back({f["target"], f});
      } else if (k == "seq") {
        std::string kind, name;
        ls >> kind >> name;
        if (name.empty()) return fail("seq needs a kind and a name");
        d->sequences.emplace_back();
        // Taken anew for each sequence, because growing the vector can move its elements.
        cur = &d->sequences.back();
        cur->kind = KindOf(kind);
        cur->name = name;
        cur->f = ParseFields(ls);
      } else if (k == "contact") {
        std::string name;
        ls >> name;
        if (name.empty()) return fail("contact needs a name");
        AddContactSet(d, name, ParseFields(ls));
        // AddContactSet appends to the same vector, which may leave the old pointer dangling.
        // Clearing it also means that sequence lines after a contact set are refused until the
        // next `seq`.
        cur = nullptr;
      } else if (!cur) {
        return fail("'" + k + "' outside a sequence");
      } else if (k == "alias") {
        for (std::string w; ls >> w;)
          for (const std::string& a : Split(w, ',')) cur->aliases.push_back(a);
      } else if (k == "follow") {
        Fields f = ParseFields(ls);
        cur->follow = {f["target"], f};
        cur->hasFollow = true;
      } else if (k == "branches") {
        std::string list;
        ls >> list;
        // Each `branches` line is one group of record names.
        cur->branches.push_back(Split(list, ','));
      } else if (k == "tag") {
        std::vector<std::string> t;
        for (std::string w; ls >> w;) t.push_back(w);
        if (t.empty()) return fail("tag needs an id");
        cur->tags.push_back(t);
      } else if (k == "key") {
        cur->keys.push_back(ParseFields(ls));
      } else if (k == "span") {
        cur->spans.push_back(ParseFields(ls));
      } else if (k == "ramp") {
        cur->ramps.push_back(ParseFields(ls));
      } else if (k == "member" || k == "mgmember") {
        std::string name;
        ls >> name;
        // Both vectors grow together, even for a member without fields, to keep their positions
        // equal.
        cur->memberNames.push_back(name);
        cur->members.push_back(ParseFields(ls));
      } else if (k == "params") {
        for (std::uint32_t& p : cur->params) ls >> p;
      } else if (k == "paired") {
        ls >> cur->paired;
      } else if (k == "ballkey") {
        cur->ballKeys.push_back(ParseFields(ls));
      } else if (k == "camparams") {
        ls >> cur->camParams[0] >> cur->camParams[1];
      } else if (k == "camkey") {
        cur->camKeys.push_back(ParseFields(ls));
      } else {
        return fail("unknown directive '" + k + "'");
      }
    } catch (const std::exception&) {
      return fail("bad number");
    }
  }
  // Aliases are copies of their sequence under other names, placed after
  // every written sequence (a copy leads its own variant group).
  const std::size_t written = d->sequences.size();
  // The bound was taken before any copy was appended, so the copies themselves are not visited.
  for (std::size_t i = 0; i < written; ++i) {
    for (const std::string& a : d->sequences[i].aliases) {
      Sequence copy = d->sequences[i];
      copy.name = a;
      copy.aliases.clear();
      copy.f.erase("variant");
      d->sequences.push_back(copy);
    }
  }
  return true;
}

// Turns a Desc into bytes. Build fills the two name tables before calling Image, since a reference
// to a name that is not in them throws. It holds `d` by reference, so the description must outlive
// it.
struct Writer {
  const Desc& d;
  // Each name maps to its position in the description, which is the number the image uses for it.
  std::map<std::string, int> seqIndex, recIndex;
  std::string error;

  int Seq(const std::string& name) {
    auto it = seqIndex.find(name);
    if (it == seqIndex.end()) throw std::runtime_error("unknown sequence '" + name + "'");
    return it->second;
  }
  int Rec(const std::string& name) {
    auto it = recIndex.find(name);
    if (it == recIndex.end()) throw std::runtime_error("unknown record '" + name + "'");
    return it->second;
  }

  // Writes a common part of 16 bytes, then data that depends on the kind: kind 1 adds 4 bytes and
  // kind 6 adds 12, so the whole takes 20 or 28. Other kinds end after the common part.
  void Transition(Out& o, const Record& r) {
    std::size_t start = o.b.size();
    const Fields& f = r.f;
    std::string data = f.count("data") ? f.at("data") : "";
    // The words `canned` and `move` decide the kind; with anything else it comes from `datakind`,
    // or is 0.
    int kind = data == "canned" ? 1 : data == "move" ? 6 : static_cast<int>(Int(f, "datakind", 0));
    o.F32(static_cast<float>(Num(f, "facing")));
    o.U16(static_cast<std::uint32_t>(kind));
    o.U16(static_cast<std::uint32_t>(Int(f, "blend")));
    o.U16(static_cast<std::uint32_t>(Int(f, "curve")));
    o.U16(static_cast<std::uint32_t>(Int(f, "time")));
    // Without a target the field is 0, which is also the number of the first sequence.
    o.U16(r.target.empty() ? 0u : static_cast<std::uint32_t>(Seq(r.target)));
    o.U16(0);
    if (kind == 1) {
      o.U16(static_cast<std::uint32_t>(Int(f, "start")));
      o.Align(start);
    } else if (kind == 6) {
      o.F32(static_cast<float>(Num(f, "speed")));
      o.F32(static_cast<float>(Num(f, "phase")));
      o.F32(static_cast<float>(Num(f, "offset")));
    }
  }

  // Writes one tag from its words, led by the id, using a field pattern chosen by the runtime's
  // own layout number.
  void Tag(Out& o, const std::vector<std::string>& t) {
    int id = static_cast<int>(std::stol(t[0], nullptr, 0));
    int layout = MOVERT::TagLayout(id);
    if (layout < 0) throw std::runtime_error("tag id " + t[0] + " has no layout");
    // `H` is two bytes, `i` is four and `x` is one zero byte. The first letter stands for the id.
    // Fields are packed without gaps, so `HHHii` takes 14 bytes and is padded to 16 at the end.
    // The order must match the numbers TagLayout returns.
    static const char* const fields[20] = {
        "HH",     "HHiHHiii", "HHiHH",  "HHi",  "HHi",     "HHi",    "HHiii",    "HHiiii", "HHH",       "HHHii",
        "HHHiiii", "HHHii",   "",       "HHiiiHHi", "HHiiii", "HHH", "HHHiii", "HHiHHxxiiiiiiiiiii", "HHiiiiiii", "HHHiiiiii"};
    std::size_t start = o.b.size();
    o.U16(static_cast<std::uint32_t>(id));
    std::size_t v = 1;
    for (const char* c = fields[layout] + 1; *c; ++c) {
      // Values left out at the end of the line are written as 0; values beyond the pattern are
      // ignored.
      std::string value = v < t.size() ? t[v] : "0";
      // A padding byte takes no value, so the description does not have to list it.
      if (*c != 'x') ++v;
      if (*c == 'H') {
        o.U16(static_cast<std::uint32_t>(std::stol(value, nullptr, 0)));
      } else if (*c == 'i') {
        // The speed (39) and direction (40) tags hold whole numbers (world
        // units per tick, degrees): a fraction there is refused, not cut.
        if ((id == 39 || id == 40) && value.find('.') != std::string::npos)
          throw std::runtime_error("tag " + t[0] + " holds a whole number, not " + value);
        // The dot alone decides the type: `1.0` is stored as 0x3F800000 and `1` as 1. A float
        // field must therefore be written with a dot.
        if (value.find('.') != std::string::npos) o.F32(std::stof(value));
        else o.U32(static_cast<std::uint32_t>(std::stol(value, nullptr, 0)));
      } else {
        o.U8(0);
      }
    }
    o.Align(start);
  }

  // Writes a header, the branches, the entry, one transition, the tags and then a body that
  // depends on the kind. Padding is counted from `start` throughout, so the fields have the same
  // place wherever the record lies.
  void SequenceRecord(Out& o, const Sequence& s, int self) {
    std::size_t start = o.b.size();
    o.U32(static_cast<std::uint32_t>(s.kind));
    o.U32(0);
    o.U32(static_cast<std::uint32_t>(Int(s.f, "flags")));
    o.U16(static_cast<std::uint32_t>(Int(s.f, "category")));
    o.U16(static_cast<std::uint32_t>(s.branches.size()));
    // The count is a single byte, so a sequence can have at most 255 tags; the padding brings the
    // header to 20 bytes.
    o.U8(static_cast<std::uint32_t>(s.tags.size()));
    o.Align(start);
    // All group sizes come first, then the first record of each group. The other names of a group
    // are neither stored nor looked up, so the image cannot express a group whose records do not
    // follow each other.
    for (const auto& g : s.branches) o.U16(static_cast<std::uint32_t>(g.size()));
    for (const auto& g : s.branches) o.U16(static_cast<std::uint32_t>(g.empty() ? 0 : Rec(g[0])));
    o.U16(s.f.count("entry") ? static_cast<std::uint32_t>(Rec(s.f.at("entry"))) : 0u);
    o.Align(start);
    // A transition is written even without a follow-on: an empty Record gives 16 zero bytes, which
    // keeps the tags behind it in place.
    Transition(o, s.hasFollow ? s.follow : Record{});
    for (const auto& t : s.tags) Tag(o, t);
    switch (s.kind) {
      case 1: {
        // Three one-byte counts, padded to four bytes, lead the body, so each of the three lists
        // can hold at most 255 entries.
        o.U8(static_cast<std::uint32_t>(s.keys.size()));
        o.U8(static_cast<std::uint32_t>(s.spans.size()));
        o.U8(static_cast<std::uint32_t>(s.ramps.size()));
        o.Align(start);
        for (const Fields& k : s.keys) {
          std::size_t ks = o.b.size();
          o.Name32(k.count("clip") ? k.at("clip") : "");
          long tail = Int(k, "tail");
          o.U16(static_cast<std::uint32_t>(Int(k, "origin")));
          o.U16(static_cast<std::uint32_t>(Int(k, "first")));
          o.U16(static_cast<std::uint32_t>(Int(k, "end")));
          o.U16(static_cast<std::uint32_t>(Int(k, "low")));
          // `tail` has 12 bits: the upper four share this word with `limit`, and the lower eight
          // follow in a byte. Limit 26 with tail 0x123 gives 0x101A and then 0x23. `limit` itself
          // is cut to 0..4095.
          o.U16(static_cast<std::uint32_t>((Int(k, "limit") & 0xFFF) | (((tail >> 8) & 15) << 12)));
          o.U8(static_cast<std::uint32_t>(tail & 0xFF));
          o.U8(static_cast<std::uint32_t>(Int(k, "flags")));
          o.U16(static_cast<std::uint32_t>(Int(k, "turn")));
          // Falls back to 256, not to 0 like the key's other numbers.
          o.U16(static_cast<std::uint32_t>(Int(k, "speed", 256)));
          // The fields above already fill the 48 bytes, so this adds nothing. Another field would
          // make the unsigned subtraction wrap to a huge count.
          o.Zero(48 - (o.b.size() - ks));
        }
        for (const Fields& sp : s.spans) {
          std::size_t ss = o.b.size();
          o.Name32(sp.count("clip") ? sp.at("clip") : "");
          o.U8(static_cast<std::uint32_t>(Int(sp, "mask")));
          o.U16(static_cast<std::uint32_t>(Int(sp, "origin")));
          o.U16(static_cast<std::uint32_t>(Int(sp, "start")));
          o.U16(static_cast<std::uint32_t>(Int(sp, "end")));
          o.F32(static_cast<float>(Num(sp, "rate", 1)));
          // The fields take 43 bytes, because nothing is inserted after the one-byte mask; the
          // single padding byte comes last.
          o.Zero(44 - (o.b.size() - ss));
        }
        for (const Fields& r : s.ramps) {
          o.U16(0);
          o.U16(static_cast<std::uint32_t>(Int(r, "start")));
          o.U16(static_cast<std::uint32_t>(Int(r, "end")));
          o.U16(static_cast<std::uint32_t>(Int(r, "curve")));
          o.F32(static_cast<float>(Num(r, "x")));
          o.F32(static_cast<float>(Num(r, "z")));
        }
        break;
      }
      case 2: {
        // The counts and the paired sequence make a 4-byte lead; each key after it takes 24 bytes.
        o.U8(static_cast<std::uint32_t>(s.ballKeys.size()));
        o.U8(0);
        o.U16(s.paired.empty() ? 0u : static_cast<std::uint32_t>(Seq(s.paired)));
        for (const Fields& k : s.ballKeys) {
          o.U16(static_cast<std::uint32_t>(Int(k, "time")));
          o.U16(static_cast<std::uint32_t>(Int(k, "end")));
          o.F32(static_cast<float>(Num(k, "value")));
          o.F32(static_cast<float>(Num(k, "x")));
          o.F32(static_cast<float>(Num(k, "y")));
          o.F32(static_cast<float>(Num(k, "z")));
          o.F32(static_cast<float>(Num(k, "flag")));
        }
        break;
      }
      case 3:
      case 4:
      case 7:
        o.U8(static_cast<std::uint32_t>(s.memberNames.size()));
        o.Align(start);
        // These kinds store the sequence number alone; fields written on the member line do not
        // reach the image.
        for (const std::string& m : s.memberNames) {
          o.U16(static_cast<std::uint32_t>(Seq(m)));
          o.U16(0);
        }
        break;
      case 5:
        o.U8(static_cast<std::uint32_t>(s.memberNames.size()));
        o.Align(start);
        for (std::size_t i = 0; i < s.memberNames.size(); ++i) {
          std::size_t ms = o.b.size();
          o.U16(static_cast<std::uint32_t>(Seq(s.memberNames[i])));
          o.F32(static_cast<float>(Num(s.members[i], "phase")));
          o.F32(static_cast<float>(Num(s.members[i], "speed", -1)));
          // The floats follow the 16-bit number directly, at offsets 2 and 6, and two bytes of
          // padding close the 12-byte entry.
          o.Zero(12 - (o.b.size() - ms));
        }
        break;
      case 6:
        for (std::uint32_t p : s.params) o.U32(p);
        // The count stored is one more than the number of entries that follow: two members write
        // 3.
        o.U8(static_cast<std::uint32_t>(s.memberNames.size() + 1));
        o.Align(start);
        for (std::size_t i = 0; i < s.memberNames.size(); ++i) {
          const Fields& m = s.members[i];
          std::size_t ms = o.b.size();
          o.U16(static_cast<std::uint32_t>(Seq(s.memberNames[i])));
          o.F32(static_cast<float>(Num(m, "max", -1)));
          o.F32(static_cast<float>(Num(m, "s0", -1)));
          o.F32(static_cast<float>(Num(m, "p0")));
          o.F32(static_cast<float>(Num(m, "s1", -1)));
          o.F32(static_cast<float>(Num(m, "p1")));
          o.F32(static_cast<float>(Num(m, "s2", -1)));
          o.F32(static_cast<float>(Num(m, "p2")));
          // The number and seven floats take 30 bytes, so two zero bytes complete the entry.
          o.Zero(32 - (o.b.size() - ms));
        }
        break;
      case 8:
        o.U32(static_cast<std::uint32_t>(s.camKeys.size()));
        // The two parameters are stored in the reverse of the order in which `camparams` lists
        // them.
        o.U32(s.camParams[1]);
        o.U32(s.camParams[0]);
        for (const Fields& k : s.camKeys) {
          o.U16(static_cast<std::uint32_t>(Int(k, "time")));
          o.U16(0);
          o.U16(static_cast<std::uint32_t>(Int(k, "channel")));
          o.U16(static_cast<std::uint32_t>(Int(k, "event")));
          o.F32(static_cast<float>(Num(k, "in")));
          o.F32(static_cast<float>(Num(k, "out")));
          o.F32(static_cast<float>(Num(k, "tin")));
          o.F32(static_cast<float>(Num(k, "tout")));
        }
        break;
      // Kinds without a body of their own end after the tags.
      default:
        break;
    }
    (void)self;
  }

  // Writes the complete image in a fixed order. `extra` appears as a number in the header and adds
  // no bytes, so two calls with different values give images that differ in that field alone.
  std::vector<std::uint8_t> Image(std::uint32_t extra) {
    Out o;
    std::uint32_t n = static_cast<std::uint32_t>(d.sequences.size());
    std::uint32_t c = d.categories;
    o.U32(0);
    o.U32(n);
    o.U32(c);
    o.U32(static_cast<std::uint32_t>(d.records.size()));
    o.U32(d.skip);
    // The size covers the texts and the zero bytes together, in the order in which they are
    // written below.
    o.U32(d.raw + static_cast<std::uint32_t>(d.rawText.size()));
    o.U32(extra);
    o.Zero(d.skip);
    o.b.insert(o.b.end(), d.rawText.begin(), d.rawText.end());
    o.Zero(d.raw);
    // One entry for each pair of kind and category, holding the first matching sequence or -1.
    // With two categories, kind 1 and category 1 is entry 3. A sequence whose category is not
    // below `c` is not entered.
    for (std::uint32_t kind = 0; kind < 9; ++kind)
      for (std::uint32_t cat = 0; cat < c; ++cat) {
        std::int32_t first = -1;
        for (std::uint32_t i = 0; i < n && first < 0; ++i)
          if (static_cast<std::uint32_t>(d.sequences[i].kind) == kind &&
              static_cast<std::uint32_t>(Int(d.sequences[i].f, "category")) == cat)
            first = static_cast<std::int32_t>(i);
        o.U32(static_cast<std::uint32_t>(first));
      }
    for (const Record& r : d.records) Transition(o, r);
    // Variant groups: the leader's record starts the list, each member's
    // record links to the next member.
    std::vector<int> head(n), next(n, 0xFFFF);
    for (std::uint32_t i = 0; i < n; ++i) {
      const Sequence& s = d.sequences[i];
      // A sequence without `variant` leads its own group, so its head is its own number.
      head[i] = s.f.count("variant") ? Seq(s.f.at("variant")) : static_cast<int>(i);
    }
    for (std::uint32_t i = 0; i < n; ++i) {
      if (head[i] == static_cast<int>(i)) continue;
      int at = head[i];
      while (next[static_cast<std::size_t>(at)] != 0xFFFF) at = next[static_cast<std::size_t>(at)];
      // Members are added at the end of the chain, in description order. With leader 0 and
      // variants 3 and 5, the links are 0 to 3 and 3 to 5, and 5 keeps the end mark 0xFFFF.
      next[static_cast<std::size_t>(at)] = static_cast<int>(i);
    }
    for (std::uint32_t i = 0; i < n; ++i) {
      const Sequence& s = d.sequences[i];
      o.U16(i);
      o.U16(static_cast<std::uint32_t>(next[i]));
      o.U16(static_cast<std::uint32_t>(head[i]));
      // Parts that are not written count as 0, so `end=4` means 4, 0, 0.
      std::vector<std::string> end = Split(s.f.count("end") ? s.f.at("end") : "0,0,0", ',');
      for (int k = 0; k < 3; ++k) o.F32(k < static_cast<int>(end.size()) ? std::stof(end[static_cast<std::size_t>(k)]) : 0.0f);
      o.F32(static_cast<float>(Num(s.f, "endfacing")));
      o.U16(0);
    }
    // These records differ in length and carry no size field; they are written in the same order
    // as the fixed 24-byte records above.
    for (std::uint32_t i = 0; i < n; ++i) SequenceRecord(o, d.sequences[i], static_cast<int>(i));
    std::vector<std::pair<std::uint32_t, std::uint32_t>> names;
    for (std::uint32_t i = 0; i < n; ++i) names.push_back({MOVERT::AnimBank::NameHash(d.sequences[i].name), i});
    // Hashes run from highest to lowest, and the stable sort keeps equal ones in description
    // order. The two arrays written next are parallel: position i of the second is the sequence
    // whose hash is at position i of the first.
    std::stable_sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& p : names) o.U32(p.first);
    for (const auto& p : names) o.U32(p.second);
    return o.b;
  }
};

}  // namespace

// Parses the text, numbers the names, and writes the image, normally twice: once to measure the
// storage the runtime needs and once with the exact figure. `*image` is assigned on success alone.
bool Build(const std::string& description, std::vector<std::uint8_t>* image, std::string* error) {
  Desc d;
  if (!Parse(description, &d, error)) return false;
  Writer w{d, {}, {}, {}};
  for (std::size_t i = 0; i < d.sequences.size(); ++i) {
    // Aliases and the generated names of contact sets are in the list by now, so a clash with one
    // of them is found too.
    if (!w.seqIndex.emplace(d.sequences[i].name, static_cast<int>(i)).second) {
      *error = "sequence '" + d.sequences[i].name + "' named twice";
      return false;
    }
  }
  // Unlike a sequence, a record named twice is accepted, and the name then refers to the later
  // one.
  for (std::size_t i = 0; i < d.recordNames.size(); ++i) w.recIndex[d.recordNames[i]] = static_cast<int>(i);
  try {
    if (d.unchecked) {
      *image = w.Image(d.extra);
      return true;
    }
    // Measure what the runtime places beyond the fixed tables: load once
    // with room to spare, then write the exact size.
    std::vector<std::uint8_t> probe = w.Image(64u << 20);
    // The tables whose size follows from the counts: nine kinds of 4 bytes for each category, 4
    // bytes for each sequence, and the raw block. With 2 categories, 10 sequences and no raw block
    // this is 112, so 1000 bytes used leave an extra of 888.
    std::size_t fixed = 36ull * d.categories + 4ull * d.sequences.size() + d.raw + d.rawText.size();
    std::size_t used;
    {
      // Reads from `probe`, which is declared outside this scope and so outlives the bank.
      MOVERT::AnimBank bank(probe.data(), probe.size(), nullptr);
      // A refused image shows up as a sequence count that differs from the description's.
      if (bank.SequenceCount() != static_cast<std::int32_t>(d.sequences.size())) {
        *error = "the runtime refused the bank (see the log)";
        return false;
      }
      // Has to be read before the scope ends and the bank is destroyed.
      used = bank.StorageUsed();
    }
    *image = w.Image(static_cast<std::uint32_t>(used > fixed ? used - fixed : 0));
  } catch (const std::exception& e) {
    *error = e.what();
    // Unknown names, bad numbers and tags without a layout end up here, since they are found while
    // the image is being written.
    return false;
  }
  return true;
}

}  // namespace animbank
