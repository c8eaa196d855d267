#pragma once
// Whole-file loads in two calls: begin opens the file, learns its size,
// chooses the block and queues one read of the whole file without waiting;
// finish waits for that read, closes the file, unpacks packed data and ends
// text with a zero byte. Between the two the caller may do other work.
// DATAFILE_read is both in a row.
#include <cstddef>
#include <cstdint>

#include "engine/platform/sys/fhandle.h"
#include "engine/platform/sys/filesys.h"

// One load in flight, owned by the caller. callerBlock and textFile are set
// by the caller before WHOLEFILE_begin; the rest is begin's.
struct WholeFileLoad {
  FHANDLE file = 0;       // 0 when the open failed
  FILEOP op = 0;          // the operation last queued
  std::uint32_t length = 0;  // bytes the read asks for
  void* readBlock = nullptr;  // the staging block when packed, else the destination
  const char* tag = nullptr;
  const char* name = nullptr;  // as the caller gave it
  int attribute = 0;
  std::uint64_t* outSize = nullptr;
  void* destination = nullptr;
  std::uint64_t capacity = 0;
  bool packed = false;
  std::size_t alignment = 16;
  std::size_t alignOffset = 0;
  bool callerBlock = false;
  bool textFile = false;
  // Tries made so far (a load from the disc folder gets a bounded number),
  // and whether the destination is the loader's.
  int tries = 0;
  bool ownsDestination = false;
};

// The number of tries a load from the disc folder gets before it fails.
constexpr int WHOLEFILE_DISC_TRIES = 3;

// True when the read has been queued; false when the name is too long, the
// file cannot be opened or sized, or is empty (nothing is left allocated or
// open then).
bool WHOLEFILE_begin(WholeFileLoad* load, const char* tag, const char* name, int attribute, std::uint64_t* outSize,
                     void* destination, std::uint64_t capacity, bool packed, std::size_t alignment,
                     std::size_t alignOffset);
// The block holding the file, or null after a short read, a failed close or
// packed data that do not unpack (the file is closed and what the loader
// allocated is freed then). Packed data larger than a caller's block leave
// the block unwritten, with the unpacked size in outSize.
void* WHOLEFILE_finish(WholeFileLoad* load);
// Frees a block the loader allocated (SHELL_freeFile does the same). A block
// asked for with an alignment offset lies inside a larger allocation and
// must be freed here, not with std::free.
void WHOLEFILE_free(void* block);
// Whether the text ends with the last occurrence of the suffix
// (case-sensitive; an empty suffix matches).
bool WHOLEFILE_endswith(const char* text, const char* suffix);
// Whether the path lies on the configured disc folder.
bool WHOLEFILE_ondiscdrive(const char* path);
