// The module builder's description reader: shorthands expand into sections,
// sections into an abk::Module.
#include "tools/abkbuild/description.h"

#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "engine/audio/format/catalogue.h"
#include "tools/abkbuild/abkwriter.h"
#include "tools/sndbank/description.h"

namespace {

// Reads the whole file in binary mode. The same helper loads description texts and stream files,
// and any line-end translation would shift the byte offsets that StreamItemOffsets reports. A
// failed open leaves `out` untouched.
bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

// Accepts a name that stays relative to the folder it is joined to. The test is purely on the
// text, so a name such as `a..b.txt` is refused too, since `..` is looked for anywhere in it.
bool SafeName(const std::string& n) {
  return !n.empty() && n[0] != '/' && n.find("..") == std::string::npos && n.find('\\') == std::string::npos;
}

// Cuts the line at the first `#` and splits the rest on white space. Without a `#`, find gives
// npos and the whole line is kept; a blank or comment line gives an empty list.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> w;
  std::istringstream in(line.substr(0, line.find('#')));
  for (std::string s; in >> s;) w.push_back(s);
  return w;
}

// Base 0 lets a prefix pick the base: `16`, `0x10` and `020` all give 16. The whole text has to be
// consumed, so `12a` is refused, and `*v` keeps its old value on failure. Several callers use that
// failure to try another form.
bool Number(const std::string& s, std::int64_t* v) {
  if (s.empty()) return false;
  char* end = nullptr;
  const long long x = std::strtoll(s.c_str(), &end, 0);
  if (*end) return false;
  *v = x;
  return true;
}

// Linear search with an exact, case-sensitive match. The result points into the catalogue table
// itself, or is null when no entry has the name.
const AudioMsgEntry* Find(const AudioMsgEntry* table, int n, const std::string& name) {
  for (int i = 0; i < n; ++i)
    if (name == table[i].name) return &table[i];
  return nullptr;
}
const AudioMsgEntry* FindClass(const std::string& n) { return Find(kAudioClasses, AUDIO_CLASS_COUNT, n); }
const AudioMsgEntry* FindEvent(const std::string& n) { return Find(kAudioEvents, AUDIO_EVENT_COUNT, n); }
const AudioMsgEntry* FindVariable(const std::string& n) { return Find(kAudioVariables, AUDIO_VARIABLE_COUNT, n); }

// State of one run over a description. Run gathers lines, Expand turns a shorthand into section
// lines, and Section turns finished lines into an abk::Section in `module`. Each step returns
// false on failure, which ends the run.
struct Reader {
  std::string file, folder, descFolder, error;
  int line = 0;
  abk::Module module;
  // Byte offsets of the items in the stream file, replaced by each `stream` line. Sounds refer to
  // them by position.
  std::vector<std::uint32_t> items;

  // Records the message and returns false, so that a failing step can end with `return Fail(...)`.
  bool Fail(const std::string& why) {
    error = file + ":" + std::to_string(line) + ": " + why;
    return false;
  }

  // Expands a shorthand into the lines of a section.
  bool Expand(const std::vector<std::string>& w, std::vector<std::string>& out) {
    // Run passes in two words alone, `oneshot` and `loop`, so anything that is not a oneshot is
    // handled as a loop below.
    const bool oneshot = w[0] == "oneshot";
    if (w.size() < 4) return Fail("a shorthand needs a class and a sound");
    const AudioMsgEntry* cls = FindClass(w[1]);
    if (!cls) return Fail("unknown class " + w[1]);
    std::string sound, volumeArg, panArg, level, loopItem, scale, max = "8", priority = "5";
    const bool stream = w[2] == "stream";
    if (w[2] != "sound" && !stream) return Fail("a shorthand plays a sound or a stream item");
    const std::string what = w[3];
    // Options come as word and value pairs in any order after the fourth word; a repeated option
    // keeps its last value.
    for (std::size_t i = 4; i + 1 < w.size(); i += 2) {
      if (w[i] == "volume") volumeArg = w[i + 1];
      else if (w[i] == "pan") panArg = w[i + 1];
      else if (w[i] == "level") level = w[i + 1];
      else if (w[i] == "loop") loopItem = w[i + 1];
      else if (w[i] == "scale") scale = w[i + 1];
      else if (w[i] == "max") max = w[i + 1];
      else if (w[i] == "priority") priority = w[i + 1];
      else return Fail("unknown word " + w[i]);
    }
    // Builds the text that ParseSound reads later. A loop without its own loop item uses the same
    // item as intro and loop: item 3 at priority 5 becomes `loop:3:3:5`. The bank form has no
    // place for a priority.
    if (stream)
      sound = oneshot || loopItem.empty() ? (oneshot ? "once:" + what + ":" + priority : "loop:" + what + ":" + what + ":" + priority)
                                          : "loop:" + what + ":" + loopItem + ":" + priority;
    else
      sound = "bank:" + what;
    out.push_back("section " + w[1] + " max " + max);
    if (oneshot) {
      std::int64_t arg = 0;
      // The volume argument indexes the class's `max` table just below, so its range is checked
      // first. The pan argument is just pasted into a reference and checked when that reference is
      // resolved.
      if (!volumeArg.empty() && (!Number(volumeArg, &arg) || arg < 0 || arg >= cls->argCount))
        return Fail("no such argument " + volumeArg);
      // The default scale brings the argument's largest value close to 32767 without passing it: a
      // maximum of 127 gives 32767 / 127 = 258, and 127 * 258 = 32766. The lower bound of 1
      // prevents a division by zero.
      if (scale.empty())
        scale = volumeArg.empty() ? "1" : std::to_string(32767 / std::max<std::int32_t>(1, cls->max[arg]));
      // A class without arguments still gets a receiver of one word.
      out.push_back("params " + std::to_string(std::max<int>(1, cls->argCount)));
      // The numbers after `params` are parameter indexes, while `p.param.J` counts the records in
      // written order. So `p.param.0` is parameter 2 and, with a pan argument, `p.param.1` is
      // parameter 3.
      out.push_back("player p control 1 sounds " + sound + " params 2" + (panArg.empty() ? "" : " 3"));
      out.push_back("block vol " + std::string(volumeArg.empty() ? "32767" : "0") + " " + scale);
      out.push_back("block done 1 0 0");
      // Overwrites the 0 placed in the first word of `vol`. It has to stand ahead of the call that
      // takes `vol` as its block.
      if (!volumeArg.empty()) out.push_back("copy param." + volumeArg + " -> vol.0");
      out.push_back("call 24 vol -> p.param.0");
      if (!panArg.empty()) out.push_back("copy param." + panArg + " -> p.param.1");
      // The result lands in the middle word of `done`, and the next call takes that whole block as
      // its input, so these two lines must keep their order.
      out.push_back("call 27 p -> done.1");
      out.push_back("call 31 done -> finished");
      out.push_back("call 4 backref");
    } else {
      // Needed by the `endwatch` reference further down, which is known just in sections that have
      // the end watcher.
      out.push_back("watch_end");
      std::string levelScale = "1";
      if (!level.empty()) {
        const AudioMsgEntry* v = FindVariable(level);
        if (!v) return Fail("unknown variable " + level);
        // Same scaling as for a oneshot volume, taken from the variable's first maximum.
        levelScale = std::to_string(32767 / std::max<std::int32_t>(1, v->max[0]));
        out.push_back("value " + level);
      }
      out.push_back("player p control 1 sounds " + sound + " params 2");
      // Without a level variable the first word is the constant 32767 with scale 1; with one it
      // starts at 0 and is filled by the copy below.
      out.push_back("block vol " + std::string(level.empty() ? "32767" : "0") + " " + levelScale);
      if (!level.empty()) out.push_back("copy value.0 -> vol.0");
      out.push_back("call 24 vol -> p.param.0");
      out.push_back("call 27 p -> none");
      out.push_back("call 0 endwatch -> finished");
      out.push_back("call 4 backref");
    }
    out.push_back("end");
    return true;
  }

  // A line kept until its section is complete, with its number so that a later failure can still
  // point at it.
  struct Pending {
    std::vector<std::string> words;
    int line;
  };

  // A section from its lines: the layout first, then blocks and steps.
  bool Section(const std::vector<Pending>& lines) {
    // Two passes are needed because a block or step may refer to parts written further down. Pass
    // 1 collects what decides the offsets, then the layout is computed, and then references are
    // turned into numbers.
    abk::Section s;
    const std::vector<std::string>& head = lines[0].words;
    const AudioMsgEntry* cls = head.size() >= 2 ? FindClass(head[1]) : nullptr;
    if (!cls) return Fail("a section names a class of the catalogue");
    s.className = abk::Name{cls->name, cls->nameId};
    for (std::size_t i = 2; i + 1 < head.size(); i += 2) {
      std::int64_t v = 0;
      if (head[i] != "max" || !Number(head[i + 1], &v)) return Fail("a section takes \"max N\"");
      s.maxLive = std::int16_t(v);
    }
    // Names map to positions in `s.players` and `blockWords`. A repeated name keeps both entries
    // in the section, but references reach the later one.
    std::map<std::string, int> players, blocks;
    std::vector<std::pair<std::string, std::vector<std::string>>> blockWords;
    // Pass 1: the parts that fix the layout.
    for (std::size_t k = 1; k < lines.size(); ++k) {
      line = lines[k].line;
      const auto& w = lines[k].words;
      std::int64_t v = 0;
      if (w[0] == "watch_end") {
        s.watchEnd = true;
      } else if (w[0] == "params") {
        if (w.size() != 2 || !Number(w[1], &v) || v < 0 || v > 16) return Fail("params takes 0..16 words");
        s.params = int(v);
      } else if (w[0] == "value") {
        const AudioMsgEntry* e = w.size() == 2 ? FindVariable(w[1]) : nullptr;
        if (!e) return Fail("value names a variable of the catalogue");
        s.values.push_back({e->name, e->nameId});
      } else if (w[0] == "event") {
        const AudioMsgEntry* e = w.size() == 3 ? FindEvent(w[1]) : nullptr;
        if (!e || !Number(w[2], &v) || v < 0 || v > 16) return Fail("event names an event and 0..16 words");
        s.events.push_back({{e->name, e->nameId}, int(v)});
      } else if (w[0] == "owned") {
        if (w.size() != 2 || !Number(w[1], &v) || v < 0 || v > 16) return Fail("owned takes 0..16");
        s.owned = int(v);
      } else if (w[0] == "player") {
        if (w.size() < 2) return Fail("a player needs a name");
        abk::Player p;
        // Mode 0 accepts keywords alone, 1 reads sounds and 2 reads parameter indexes. Keywords
        // are tested first in each mode, so the parts may come in any order.
        int mode = 0;
        for (std::size_t i = 2; i < w.size(); ++i) {
          if (w[i] == "outputs") p.outputs = true;
          else if (w[i] == "control" && i + 1 < w.size() && Number(w[i + 1], &v)) p.control = std::int32_t(v), ++i;
          else if (w[i] == "selector" && i + 1 < w.size() && Number(w[i + 1], &v)) p.selector = std::int32_t(v), ++i;
          else if (w[i] == "sounds") mode = 1;
          else if (w[i] == "params") mode = 2;
          else if (mode == 1) {
            abk::Sound snd{};
            if (!ParseSound(w[i], snd)) return false;
            p.sounds.push_back(snd);
          } else if (mode == 2 && Number(w[i], &v) && v >= 0 && v < 12) {
            p.params.push_back(std::uint8_t(v));
          } else {
            return Fail("unknown word " + w[i]);
          }
        }
        players[w[1]] = int(s.players.size());
        s.players.push_back(p);
      } else if (w[0] == "block") {
        if (w.size() < 2) return Fail("a block needs a name");
        blocks[w[1]] = int(blockWords.size());
        blockWords.push_back({w[1], std::vector<std::string>(w.begin() + 2, w.end())});
      }
    }
    // Blocks lie one after the other in the free area, 4 bytes per word.
    std::vector<std::uint32_t> blockAt;
    std::uint32_t bytes = 0;
    for (const auto& b : blockWords) {
      blockAt.push_back(bytes);
      // Even a block without words takes one, which gives it an offset of its own. Blocks of 3, 0
      // and 2 words start at 0, 12 and 16, and the area is 24 bytes.
      bytes += 4 * std::uint32_t(std::max<std::size_t>(1, b.second.size()));
    }
    s.blocks.assign(bytes, 0);
    // The block area must have its final size by now. The offsets taken here go into block words,
    // handles and steps, so whatever moves a part of the instance has to be read in pass 1.
    const abk::Layout l0 = abk::LayOut(s);
    // Turns a dotted reference into an offset inside the instance. Fixed names are tried first,
    // then players, then blocks; a form that does not match falls through to the next and finally
    // to the error.
    auto ref = [&](const std::string& r, std::uint32_t* out) -> bool {
      std::vector<std::string> p;
      std::stringstream ss(r);
      for (std::string t; std::getline(ss, t, '.');) p.push_back(t);
      std::int64_t n = 0;
      // Stores the component in `n` as a side effect, so it has to run before the comparisons with
      // `n` to its right.
      auto num = [&](std::size_t i) { return i < p.size() && Number(p[i], &n) && n >= 0; };
      if (p.empty()) return Fail("an empty reference");
      if (r == "none") return *out = ABK_NO_RESULT, true;
      if (r == "backref") return *out = l0.backref, true;
      if (r == "finished") return *out = l0.backref + ABK_BACKREF_FINISHED, true;
      if (r == "endwatch" && s.watchEnd) return *out = l0.endWatcher, true;
      // The receiver's words begin 20 bytes in: `param.2` is 28 bytes past its start.
      if (p[0] == "param" && s.params >= 0 && num(1) && n < s.params) return *out = l0.params + 20 + 4 * std::uint32_t(n), true;
      // Value inputs are 28 bytes apart with the value in the last word, so `value.1` is 52 bytes
      // past the first input and `valuein.1` is 28.
      if (p[0] == "value" && num(1) && n < std::int64_t(s.values.size())) return *out = l0.values + 28 * std::uint32_t(n) + 24, true;
      if (p[0] == "valuein" && num(1) && n < std::int64_t(s.values.size())) return *out = l0.values + 28 * std::uint32_t(n), true;
      if (p[0] == "event" && num(1) && n < std::int64_t(s.events.size())) {
        // The base must be taken before the next component is read, because that reuses `n` for
        // the word index.
        const std::uint32_t base = l0.eventAt[std::size_t(n)];
        if (p.size() == 2) return *out = base, true;
        if (num(2)) return *out = base + 28 + 4 * std::uint32_t(n), true;
      }
      if (players.count(p[0])) {
        const std::uint32_t base = l0.players[std::size_t(players[p[0]])];
        const abk::Player& pl = s.players[std::size_t(players[p[0]])];
        // The output words follow the last parameter record, so their place depends on how many
        // parameters the player has.
        const std::uint32_t outs = base + ABK_PLAYER_PARAMS + ABK_PLAYER_PARAM_BYTES * std::uint32_t(pl.params.size());
        if (p.size() == 1) return *out = base, true;
        if (p[1] == "control") return *out = base + ABK_PLAYER_CONTROL, true;
        if (p[1] == "selector") return *out = base + ABK_PLAYER_SELECTOR, true;
        if (p[1] == "param" && num(2) && n < std::int64_t(pl.params.size()))
          return *out = base + ABK_PLAYER_PARAMS + ABK_PLAYER_PARAM_BYTES * std::uint32_t(n) + 8, true;
        if (p[1] == "remaining" && pl.outputs) return *out = outs, true;
        if (p[1] == "played" && pl.outputs) return *out = outs + 4, true;
      }
      if (blocks.count(p[0])) {
        const std::uint32_t base = l0.blocks + blockAt[std::size_t(blocks[p[0]])];
        if (p.size() == 1) return *out = base, true;
        if (num(1)) return *out = base + 4 * std::uint32_t(n), true;
      }
      return Fail("unknown reference " + r);
    };
    // A std::function rather than a plain lambda, because it calls itself for the elements of
    // `b(...)` and `h(...)`.
    std::function<bool(const std::string&, std::uint32_t*)> value = [&](const std::string& t, std::uint32_t* out) -> bool {
      std::int64_t v = 0;
      if (Number(t, &v)) return *out = std::uint32_t(v), true;
      if (t.size() > 1 && t[0] == '@') return ref(t.substr(1), out);
      if (t.size() > 1 && t[0] == 'f') {
        char* end = nullptr;
        const float f = std::strtof(t.c_str() + 1, &end);
        if (*end) return Fail("not a float: " + t);
        // Stores the bit pattern, not a converted number: `f1.0` gives 0x3F800000.
        std::memcpy(out, &f, 4);
        return true;
      }
      const bool bytes4 = t.rfind("b(", 0) == 0, halves = t.rfind("h(", 0) == 0;
      if ((bytes4 || halves) && t.back() == ')') {
        std::vector<std::string> parts;
        std::stringstream ss(t.substr(2, t.size() - 3));
        for (std::string x; std::getline(ss, x, ',');) parts.push_back(x);
        if (parts.size() != (bytes4 ? 4u : 2u)) return Fail("wrong count in " + t);
        std::uint32_t word = 0;
        for (std::size_t i = 0; i < parts.size(); ++i) {
          std::uint32_t x = 0;
          if (!value(parts[i], &x)) return false;
          // The first element goes into the lowest bits: `b(1,2,3,4)` gives 0x04030201 and
          // `h(1,2)` gives 0x00020001. Elements are cut to 8 or 16 bits.
          word |= (bytes4 ? (x & 0xFF) << (8 * i) : (x & 0xFFFF) << (16 * i));
        }
        return *out = word, true;
      }
      return Fail("not a word: " + t);
    };
    // Filled after all block offsets are known, so a word may name a block that is written later.
    for (std::size_t b = 0; b < blockWords.size(); ++b)
      for (std::size_t i = 0; i < blockWords[b].second.size(); ++i) {
        std::uint32_t v = 0;
        if (!value(blockWords[b].second[i], &v)) return false;
        std::memcpy(s.blocks.data() + blockAt[b] + 4 * i, &v, 4);
      }
    // Pass 2: handles and steps.
    for (std::size_t k = 1; k < lines.size(); ++k) {
      line = lines[k].line;
      const auto& w = lines[k].words;
      std::int64_t v = 0;
      if (w[0] == "handle") {
        std::uint32_t at = 0;
        if (w.size() != 4 || !ref(w[1], &at)) return Fail("handle takes B.K KIND NAME");
        const AudioMsgEntry* e = w[2] == "class" ? FindClass(w[3]) : w[2] == "event" ? FindEvent(w[3]) : FindVariable(w[3]);
        if (!e) return Fail("unknown name " + w[3]);
        const std::uint8_t kind = w[2] == "class" ? ABK_BIND_CLASS : w[2] == "event" ? ABK_BIND_EVENT : ABK_BIND_VARIABLE;
        // References count from the start of the instance, while a handle's position counts from
        // the start of the block area.
        s.handles.push_back({at - l0.blocks, {e->name, e->nameId}, kind});
      } else if (w[0] == "call") {
        // A call written without `->` behaves like one written with `-> none`.
        std::uint32_t a = 0, b = ABK_NO_RESULT;
        if (w.size() < 3 || !Number(w[1], &v) || v < 0 || v >= ABK_PRIMITIVES) return Fail("call takes a primitive 0..53");
        if (!ref(w[2], &a)) return false;
        if (w.size() == 5 && w[3] == "->") {
          if (!ref(w[4], &b)) return false;
        } else if (w.size() != 3) {
          return Fail("call PRIM REF [-> REF]");
        }
        s.steps.push_back({ABK_STEP_CALL, std::uint8_t(v), a, b});
      } else if (w[0] == "copy") {
        std::uint32_t a = 0, b = 0;
        if (w.size() != 4 || w[2] != "->") return Fail("copy REF -> REF");
        if (!ref(w[1], &a) || !ref(w[3], &b)) return false;
        s.steps.push_back({ABK_STEP_COPY, 0, a, b});
      } else if (w[0] == "program") {
        if (w.size() != 2) return Fail("program NAME");
        // The name goes into the module's data with a closing zero and is padded to four bytes, so
        // the next name starts aligned: `walk` takes 8 bytes. The last field of the step marks the
        // offset as one into that data, not into the instance.
        const std::uint32_t at = std::uint32_t(module.data.size());
        module.data.insert(module.data.end(), w[1].begin(), w[1].end());
        module.data.push_back(0);
        while (module.data.size() % 4) module.data.push_back(0);
        s.steps.push_back({ABK_STEP_PROGRAM, 0, at, 0, true});
      } else if (w[0] != "watch_end" && w[0] != "params" && w[0] != "value" && w[0] != "event" && w[0] != "owned" &&
                 w[0] != "player" && w[0] != "block") {
        // Pass 1 skips words it does not know, so a misspelt directive is first noticed here.
        return Fail("unknown word " + w[0]);
      }
    }
    module.sections.push_back(s);
    return true;
  }

  // Reads the three sound forms. A bank sound gets priority 0, and a streamed one gets 5 unless it
  // names its own.
  bool ParseSound(const std::string& t, abk::Sound& snd) {
    std::vector<std::string> p;
    std::stringstream ss(t);
    for (std::string x; std::getline(ss, x, ':');) p.push_back(x);
    std::int64_t a = 0, b = 0, prio = 5;
    auto item = [&](const std::string& s, std::int64_t* off) {
      std::int64_t i = 0;
      // `@N` gives the offset directly and works without a stream file; a plain number is a
      // position in `items`, so the `stream` line must come before the end of the section that
      // uses it.
      if (s.size() > 1 && s[0] == '@') return Number(s.substr(1), off) && *off >= 0 ? true : Fail("not an offset: " + s);
      if (!Number(s, &i) || i < 0 || i >= std::int64_t(items.size())) return Fail("no stream item " + s);
      *off = items[std::size_t(i)];
      return true;
    };
    if (p.size() == 2 && p[0] == "bank" && Number(p[1], &a)) {
      snd = abk::Sound{0, 0, std::uint32_t(a), 0};
      return true;
    }
    if ((p.size() == 2 || p.size() == 3) && p[0] == "once") {
      if (!item(p[1], &a) || (p.size() == 3 && !Number(p[2], &prio))) return false;
      snd = abk::Sound{1, std::uint8_t(prio), std::uint32_t(a), 0};
      return true;
    }
    if ((p.size() == 3 || p.size() == 4) && p[0] == "loop") {
      if (!item(p[1], &a) || !item(p[2], &b) || (p.size() == 4 && !Number(p[3], &prio))) return false;
      snd = abk::Sound{2, std::uint8_t(prio), std::uint32_t(a), std::uint32_t(b)};
      return true;
    }
    return Fail("a sound is bank:N, once:ITEM or loop:ITEM:ITEM");
  }

  bool Run(const std::string& text) {
    std::istringstream in(text);
    std::vector<Pending> section;
    bool inSection = false;
    std::vector<Pending> queued;
    for (std::string raw; std::getline(in, raw);) {
      ++line;
      const auto w = Words(raw);
      if (w.empty()) continue;
      std::vector<Pending> lines;
      if (!inSection && (w[0] == "oneshot" || w[0] == "loop")) {
        std::vector<std::string> expanded;
        if (!Expand(w, expanded)) return false;
        // The lines of a shorthand carry the shorthand's own number and then take the same path as
        // written ones.
        for (const std::string& e : expanded) lines.push_back({Words(e), line});
      } else {
        lines.push_back({w, line});
      }
      for (const Pending& p : lines) {
        const auto& pw = p.words;
        if (inSection) {
          if (pw[0] == "end") {
            if (!Section(section)) return false;
            section.clear();
            inSection = false;
          } else {
            section.push_back(p);
          }
          continue;
        }
        if (pw[0] == "section") {
          inSection = true;
          section.push_back(p);
        } else if (pw[0] == "bank" && pw.size() == 2) {
          if (!SafeName(pw[1])) return Fail("a bank description inside the folder");
          std::string why;
          if (!BuildBankFromDescription(descFolder + "/" + pw[1], folder, module.bankA, why)) return Fail(why);
        } else if (pw[0] == "stream" && pw.size() == 2) {
          std::string bytes;
          if (!SafeName(pw[1]) || !ReadFile(folder + "/" + pw[1], bytes)) return Fail("cannot read " + pw[1]);
          items = StreamItemOffsets(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        } else if (pw[0] == "alignment" && pw.size() == 2) {
          std::int64_t v = 0;
          if (!Number(pw[1], &v) || v < 1) return Fail("alignment takes a number");
          module.alignment = std::uint32_t(v);
        } else if (pw[0] == "module") {
        } else {
          return Fail("unknown word " + pw[0]);
        }
      }
    }
    if (inSection) return Fail("a section without its end");
    return true;
  }
};

std::uint32_t Le32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

}  // namespace

std::vector<std::uint32_t> StreamItemOffsets(const std::vector<std::uint8_t>& ast) {
  std::vector<std::uint32_t> out;
  std::size_t at = 0;
  while (at + 8 <= ast.size()) {
    // The size is the low 24 bits of the second word and covers the 8-byte chunk header, so it
    // leads straight to the next chunk.
    const std::uint32_t size = Le32(ast.data() + at + 4) & 0xFFFFFF;
    // A size below 8 cannot cover its own header, and a size of 0 would keep the loop in place for
    // good.
    if (size < 8) break;
    if (std::memcmp(ast.data() + at, "SCHl", 4) == 0) out.push_back(std::uint32_t(at));
    at += size;
  }
  return out;
}

// The image is built after the whole text has been read without failure, so `out` keeps its old
// content when false is returned.
bool BuildModuleFromText(const std::string& text, const std::string& name, const std::string& descFolder,
                         const std::string& folder, std::vector<std::uint8_t>& out, std::string& error) {
  Reader r;
  r.file = name;
  r.folder = folder;
  r.descFolder = descFolder;
  if (!r.Run(text)) {
    error = r.error;
    return false;
  }
  std::vector<std::uint8_t> image = abk::Build(r.module);
  out = std::move(image);
  return true;
}

bool BuildModuleFromDescription(const std::string& path, const std::string& folder, std::vector<std::uint8_t>& out,
                                std::string& error) {
  std::string text;
  if (!ReadFile(path, text)) {
    error = path + ": cannot be read";
    return false;
  }
  // `a/b.txt` is reported as `b.txt` and looks for bank descriptions in `a`; a path without a
  // slash uses the current folder.
  const std::size_t slash = path.find_last_of('/');
  return BuildModuleFromText(text, slash == std::string::npos ? path : path.substr(slash + 1),
                             slash == std::string::npos ? "." : path.substr(0, slash), folder, out, error);
}
