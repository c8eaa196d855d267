#pragma once
// The sample set-play catalogue and animation data of the headless match
// programs (the match driver, the match statistics), read from their files
// and given to start-up as its data blocks.
#include <cstddef>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/platform/sys/datablocks.h"
#include "engine/sim/players/loco/animlist.h"

namespace sampleblocks {

// The file's bytes; false when it cannot be read or holds none.
inline bool ReadFile(const char* path, std::vector<char>* bytes) {
  std::ifstream f(path, std::ios::binary);
  bytes->assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  return (f.good() || f.eof()) && !bytes->empty();
}

struct Blocks {
  std::vector<char> setPlayIndex, setPlayArchive, animData;
};

inline Blocks& Held() {
  static Blocks b;
  return b;
}

inline bool Lookup(const char* name, const void** data, std::size_t* size) {
  const Blocks& h = Held();
  const std::vector<char>* b = !std::strcmp(name, "setplays_index") ? &h.setPlayIndex
                               : !std::strcmp(name, "setplays_big") ? &h.setPlayArchive
                               : !std::strcmp(name, kAnimDataBlock) ? &h.animData
                                                                     : nullptr;
  if (!b || b->empty()) return false;
  *data = b->data();
  *size = b->size();
  return true;
}

// The set-play catalogue's index and archive.
inline bool ReadSetPlays(const char* index, const char* archive) {
  return ReadFile(index, &Held().setPlayIndex) && ReadFile(archive, &Held().setPlayArchive);
}
inline bool ReadAnimData(const char* path) { return ReadFile(path, &Held().animData); }

// Start-up's data blocks are the ones read (a block not read is none).
inline void Connect() { STARTUP_connectDataBlocks(Lookup); }

}  // namespace sampleblocks
