#pragma once
// Lays out a code module (".abk"): the header, the handler-section records,
// each section's step program and instance template, the resident data
// (player sound lists, tables), the two sample banks and the link tables
// (relocations of the resident offsets, name bindings and name records).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/format/abkformat.h"

namespace abk {

struct Sound {
  std::uint8_t kind;  // 0 bank sound; 1 stream once; 2 stream intro then loop
  std::uint8_t priority;
  std::uint32_t a, b;  // sound index; or start and loop offsets in the stream file
};

struct Player {
  std::vector<Sound> sounds;
  std::vector<std::uint8_t> params;  // parameter indexes 0..11, in record order
  bool outputs = false;
  std::int32_t control = 0, selector = 0;
};

struct Name {
  std::string name;
  std::uint16_t nameId = 0;
  std::uint16_t moduleId = ABK_CATALOGUE_MODULE;
};

struct Step {
  std::uint8_t kind, primitive;
  std::uint32_t a, b;
  bool aInData = false;  // a is an offset into the module's data (program names)
};

struct Section {
  Name className;
  std::int16_t maxLive = 8;
  bool watchEnd = false;
  int params = -1;  // words of the parameter receiver; -1 none
  std::vector<Name> values;
  struct Event {
    Name name;
    int words;
  };
  std::vector<Event> events;
  std::vector<Player> players;
  int owned = 0;
  // The free area after the players and owned slots: blocks and scratch.
  std::vector<std::uint8_t> blocks;
  // A handle inside the blocks (at a block offset) bound to a name.
  struct Handle {
    std::uint32_t at;
    Name name;
    std::uint8_t kind;
  };
  std::vector<Handle> handles;
  // A word inside the blocks that holds an offset into the module's data
  // (made a resident offset, and listed as a relocation).
  struct TableRef {
    std::uint32_t at, dataOffset;
  };
  std::vector<TableRef> tables;
  std::vector<Step> steps;  // offsets inside the instance
};

// Where a section's parts lie inside its instance.
struct Layout {
  std::uint32_t endWatcher, values, params, events, backref, blocks, size;
  std::vector<std::uint32_t> eventAt, players, owned;
};
Layout LayOut(const Section& s);

struct Module {
  std::vector<Section> sections;
  std::vector<std::uint8_t> bankA, bankB;
  std::vector<std::uint8_t> data;  // resident data the sections' tables name
  std::uint32_t alignment = 16;
};

std::vector<std::uint8_t> Build(const Module& m);

}  // namespace abk
