// The code-module writer.
#include "tools/abkbuild/abkwriter.h"

#include <cstring>

namespace abk {
namespace {

void Put32(std::vector<std::uint8_t>& v, std::size_t at, std::uint32_t x) {
  if (v.size() < at + 4) v.resize(at + 4);
  for (int i = 0; i < 4; ++i) v[at + std::size_t(i)] = std::uint8_t(x >> (8 * i));
}
void Put16(std::vector<std::uint8_t>& v, std::size_t at, std::uint32_t x) {
  if (v.size() < at + 2) v.resize(at + 2);
  v[at] = std::uint8_t(x);
  v[at + 1] = std::uint8_t(x >> 8);
}
std::uint32_t Align(std::uint32_t n, std::uint32_t a) { return (n + a - 1) / a * a; }

std::uint32_t RecordBytes(const Section& s) {
  return ABK_SEC_BYTES + 4 * std::uint32_t(s.players.size() + std::size_t(s.owned));
}

std::uint32_t PlayerBytes(const Player& p) {
  return ABK_PLAYER_PARAMS + ABK_PLAYER_PARAM_BYTES * std::uint32_t(p.params.size()) + (p.outputs ? 8 : 0);
}

}  // namespace

Layout LayOut(const Section& s) {
  Layout l{};
  std::uint32_t at = ABK_INPUT_AREA;
  l.endWatcher = at;
  if (s.watchEnd) at += ABK_END_WATCHER_BYTES;
  l.values = at;
  at += ABK_VALUE_INPUT_BYTES * std::uint32_t(s.values.size());
  l.params = at;
  if (s.params >= 0) at += ABK_PARAM_RECEIVER_BYTES + 4 * std::uint32_t(s.params);
  l.events = at;
  for (const Section::Event& e : s.events) {
    l.eventAt.push_back(at);
    at += ABK_EVENT_INPUT_BYTES + 4 * std::uint32_t(e.words);
  }
  l.backref = at;
  at += ABK_BACKREF_BYTES;
  for (const Player& p : s.players) {
    l.players.push_back(at);
    at += Align(PlayerBytes(p), 4);
  }
  for (int i = 0; i < s.owned; ++i) {
    l.owned.push_back(at);
    at += ABK_OWNED_SLOT_BYTES;
  }
  l.blocks = at;
  l.size = Align(at + std::uint32_t(s.blocks.size()), 4);
  return l;
}

std::vector<std::uint8_t> Build(const Module& m) {
  struct Binding {
    std::uint32_t dest;
    Name name;
    std::uint8_t kind;
  };
  std::vector<Binding> bindings;
  std::vector<std::uint32_t> relocations;
  std::vector<std::uint8_t> out(ABK_HEADER_BYTES, 0);
  std::uint32_t at = ABK_HEADER_BYTES;
  std::vector<std::uint32_t> records;
  for (const Section& s : m.sections) {
    records.push_back(at);
    at += RecordBytes(s);
  }
  out.resize(at, 0);
  std::vector<std::uint32_t> templates;
  std::vector<Layout> layouts;
  std::uint32_t dataAt = at;
  for (const Section& s : m.sections) dataAt += ABK_STEP_BYTES * std::uint32_t(s.steps.size()) + LayOut(s).size;
  dataAt = Align(dataAt, 4);
  for (const Section& s : m.sections) {
    const Layout l = LayOut(s);
    const std::uint32_t code = at;
    for (const Step& st : s.steps) {
      out.resize(at + ABK_STEP_BYTES, 0);
      out[at] = st.kind;
      out[at + 1] = st.primitive;
      Put32(out, at + 4, st.aInData ? dataAt + st.a : st.a);
      Put32(out, at + 8, st.b);
      at += ABK_STEP_BYTES;
    }
    templates.push_back(at);
    layouts.push_back(l);
    const std::uint32_t rec = records[templates.size() - 1];
    Put32(out, rec + ABK_SEC_CODE, code);
    Put32(out, rec + ABK_SEC_TEMPLATE, at);
    out.resize(at + l.size, 0);
    at += l.size;
  }
  // Resident data: the sections' own data, then the sound lists.
  out.resize(dataAt, 0);
  out.insert(out.end(), m.data.begin(), m.data.end());
  at = Align(std::uint32_t(out.size()), 4);
  out.resize(at, 0);
  for (std::size_t k = 0; k < m.sections.size(); ++k) {
    const Section& s = m.sections[k];
    const Layout& l = layouts[k];
    const std::uint32_t rec = records[k], tmpl = templates[k];
    bindings.push_back({rec + ABK_SEC_CLASS, s.className, ABK_BIND_CLASS});
    Put16(out, rec + ABK_SEC_MAX_LIVE, std::uint16_t(s.maxLive));
    Put16(out, rec + ABK_SEC_VALUE_INPUTS, std::uint32_t(s.values.size()));
    Put16(out, rec + ABK_SEC_EVENT_INPUTS, std::uint32_t(s.events.size()));
    out[rec + ABK_SEC_PLAYERS] = std::uint8_t(s.players.size());
    out[rec + ABK_SEC_WATCH_END] = s.watchEnd ? 1 : 0;
    out[rec + ABK_SEC_PARAMS] = s.params >= 0 ? 1 : 0;
    out[rec + ABK_SEC_OWNED] = std::uint8_t(s.owned);
    Put32(out, rec + ABK_SEC_INSTANCE_SIZE, l.size);
    Put32(out, rec + ABK_SEC_BACKREF, l.backref);
    for (std::size_t i = 0; i < s.values.size(); ++i)
      bindings.push_back({tmpl + l.values + ABK_VALUE_INPUT_BYTES * std::uint32_t(i), s.values[i], ABK_BIND_VARIABLE});
    if (s.params >= 0) out[tmpl + l.params + 16] = std::uint8_t(s.params);
    for (std::size_t i = 0; i < s.events.size(); ++i) {
      out[tmpl + l.eventAt[i] + 24] = std::uint8_t(s.events[i].words);
      bindings.push_back({tmpl + l.eventAt[i], s.events[i].name, ABK_BIND_EVENT});
    }
    for (std::size_t i = 0; i < s.players.size(); ++i) {
      const Player& p = s.players[i];
      const std::uint32_t r = tmpl + l.players[i];
      Put32(out, rec + ABK_SEC_BYTES + 4 * std::uint32_t(i), l.players[i]);
      const std::uint32_t list = at;
      Put32(out, list, std::uint32_t(p.sounds.size()));
      at += 4;
      for (const Sound& snd : p.sounds) {
        out.resize(at + ABK_SOUND_ENTRY_BYTES, 0);
        out[at] = snd.kind;
        out[at + 1] = snd.priority;
        Put32(out, at + 4, snd.a);
        Put32(out, at + 8, snd.b);
        at += ABK_SOUND_ENTRY_BYTES;
      }
      Put32(out, r + ABK_PLAYER_LIST, list);
      relocations.push_back(r + ABK_PLAYER_LIST);
      Put32(out, r + ABK_PLAYER_HANDLE, 0xFFFFFFFFu);
      out[r + ABK_PLAYER_PARAM_COUNT] = std::uint8_t(p.params.size());
      out[r + ABK_PLAYER_HAS_OUTPUTS] = p.outputs ? 1 : 0;
      out[r + ABK_PLAYER_KIND] = 0xFF;
      Put32(out, r + ABK_PLAYER_SELECTOR, std::uint32_t(p.selector));
      Put32(out, r + ABK_PLAYER_CONTROL, std::uint32_t(p.control));
      for (std::size_t j = 0; j < p.params.size(); ++j) out[r + ABK_PLAYER_PARAMS + ABK_PLAYER_PARAM_BYTES * j] = p.params[j];
    }
    for (int i = 0; i < s.owned; ++i)
      Put32(out, rec + ABK_SEC_BYTES + 4 * std::uint32_t(s.players.size() + std::size_t(i)), l.owned[std::size_t(i)]);
    std::memcpy(out.data() + tmpl + l.blocks, s.blocks.data(), s.blocks.size());
    for (const Section::Handle& h : s.handles) bindings.push_back({tmpl + l.blocks + h.at, h.name, h.kind});
    for (const Section::TableRef& t : s.tables) {
      Put32(out, tmpl + l.blocks + t.at, dataAt + t.dataOffset);
      relocations.push_back(tmpl + l.blocks + t.at);
    }
  }
  const std::uint32_t resident = Align(std::uint32_t(out.size()), 16);
  out.resize(resident, 0);
  Put16(out, ABK_SECTION_COUNT, std::uint32_t(m.sections.size()));
  Put32(out, ABK_ALIGNMENT, m.alignment);
  Put32(out, ABK_RESIDENT_SIZE, resident);
  Put32(out, ABK_FIRST_SECTION, ABK_HEADER_BYTES);
  Put32(out, ABK_MODULE_ID, 0);
  Put32(out, ABK_BANK_A_SLOT, 0xFFFFFFFFu);
  Put32(out, ABK_BANK_B_SLOT, 0xFFFFFFFFu);
  auto bank = [&](const std::vector<std::uint8_t>& b, std::uint32_t field) {
    if (b.empty()) return;
    const std::uint32_t o = Align(std::uint32_t(out.size()), 16);
    out.resize(o, 0);
    out.insert(out.end(), b.begin(), b.end());
    Put32(out, field, o);
    Put32(out, field + 4, std::uint32_t(b.size()));
  };
  bank(m.bankA, ABK_BANK_A);
  bank(m.bankB, ABK_BANK_B);
  auto list = [&](const std::vector<std::uint32_t>& words, std::uint32_t field) {
    const std::uint32_t o = Align(std::uint32_t(out.size()), 4);
    out.resize(o, 0);
    Put32(out, o, std::uint32_t(words.size()));
    for (std::size_t i = 0; i < words.size(); ++i) Put32(out, o + 4 + 4 * std::uint32_t(i), words[i]);
    Put32(out, field, o);
  };
  list({}, ABK_IMPORTS);
  list(relocations, ABK_RELOCATIONS);
  const std::uint32_t binds = Align(std::uint32_t(out.size()), 4);
  out.resize(binds + 4 + ABK_BINDING_BYTES * std::uint32_t(bindings.size()), 0);
  Put32(out, binds, std::uint32_t(bindings.size()));
  Put32(out, ABK_BINDINGS, binds);
  for (std::size_t i = 0; i < bindings.size(); ++i) {
    const std::uint32_t e = binds + 4 + ABK_BINDING_BYTES * std::uint32_t(i);
    const std::uint32_t name = std::uint32_t(out.size());
    Put16(out, name, bindings[i].name.moduleId);
    Put16(out, name + 2, bindings[i].name.nameId);
    out.insert(out.end(), bindings[i].name.name.begin(), bindings[i].name.name.end());
    out.push_back(0);
    Put32(out, e, bindings[i].dest);
    Put32(out, e + 4, name);
    out[e + 8] = bindings[i].kind;
  }
  return out;
}

}  // namespace abk
