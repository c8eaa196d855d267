// Whole-file loads through the file devices: one read of the whole file
// queued by begin and collected by finish.
#include "engine/platform/data/wholefile.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "engine/platform/data/shellpaths.h"
#include "engine/platform/sys/archive.h"
#include "engine/platform/sys/fileload.h"
#include "engine/platform/util/strings.h"

namespace {

constexpr int kPriority = 100;
// Names and the paths opened hold at most this many characters.
constexpr std::size_t kMaxPath = 259;

// Blocks aligned at an offset start inside a larger allocation; the
// allocation each one lives in, so that the block can be freed.
std::mutex g_offsetBlocksLock;
std::unordered_map<void*, void*>& OffsetBlocks() {
  static std::unordered_map<void*, void*> blocks;
  return blocks;
}

// A block whose byte at alignOffset lies on the alignment (a power of two,
// at least 16).
void* AllocAligned(std::uint64_t size, std::size_t alignment, std::size_t alignOffset = 0) {
  if (alignment < 16 || (alignment & (alignment - 1))) alignment = 16;
  if (alignOffset == 0) {
    std::uint64_t rounded = (size + alignment - 1) & ~std::uint64_t(alignment - 1);
    if (!rounded) rounded = alignment;
    if (rounded > SIZE_MAX) return nullptr;
    return std::aligned_alloc(alignment, std::size_t(rounded));
  }
  const std::size_t shift = alignOffset % alignment;
  if (size > SIZE_MAX - 2 * alignment) return nullptr;
  void* base = std::malloc(std::size_t(size) + 2 * alignment);
  if (!base) return nullptr;
  // The first address p past base with (p + offset) on the alignment.
  const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(base);
  const std::uintptr_t aligned = (start + shift + alignment - 1) & ~std::uintptr_t(alignment - 1);
  void* block = reinterpret_cast<void*>(aligned - shift);
  std::lock_guard<std::mutex> lock(g_offsetBlocksLock);
  OffsetBlocks()[block] = base;
  return block;
}

std::int64_t WaitCollect(FILEOP op) {
  if (!op) return 0;
  FILESYS_waitop(op);
  return FILESYS_completeop(op);
}

void Close(WholeFileLoad* load) {
  if (load->file) FILE_closeWait(load->file, kPriority);
  load->file = 0;
}

// The data-path rule: a member of an archive or a file that exists as
// named is opened as it is; anything else goes through the search folders.
bool Resolve(const char* name, char* path) {
  if (std::strchr(name, '|') || FILE_exists(name)) {
    STR_copy(path, kMaxPath + 1, name);
    return true;
  }
  char found[521];
  SHELL_searchPath(found, name);
  if (std::strlen(found) > kMaxPath) return false;
  STR_copy(path, kMaxPath + 1, found);
  return true;
}

// One open, size query and queued read; false leaves nothing open or
// allocated.
bool TryBegin(WholeFileLoad* load, const char* path) {
  FILE_openWait(path, FOPEN_READONLY, kPriority, &load->file);
  if (!load->file) return false;
  const std::int64_t size = std::int64_t(FILE_sizeWait(load->file, kPriority));
  // One read request carries at most 4 GiB - 1 bytes.
  if (size <= 0 || std::uint64_t(size) >= 0xFFFFFFFFu) {
    Close(load);
    return false;
  }
  if (load->outSize) *load->outSize = std::uint64_t(size);
  load->length = std::uint32_t(size);
  if (load->packed) {
    load->readBlock = AllocAligned(load->length, 16);
  } else if (load->destination) {
    if (load->capacity < load->length) load->length = std::uint32_t(load->capacity);
    load->readBlock = load->destination;
  } else {
    load->destination =
        AllocAligned(std::uint64_t(load->length) + (load->textFile ? 1 : 0), load->alignment, load->alignOffset);
    load->ownsDestination = load->destination != nullptr;
    load->capacity = load->length;
    load->readBlock = load->destination;
  }
  if (!load->readBlock) {
    Close(load);
    return false;
  }
  load->op = FILE_queueRead(load->file, 0, load->readBlock, load->length, kPriority, nullptr);
  return true;
}

// Frees what the loader allocated, closes the file and tells whether the
// load is to be made again from the start.
bool Fail(WholeFileLoad* load) {
  Close(load);
  if (load->packed) std::free(load->readBlock);
  if (load->ownsDestination) {
    WHOLEFILE_free(load->destination);
    load->destination = nullptr;
    load->capacity = 0;
    load->ownsDestination = false;
  }
  load->readBlock = nullptr;
  return WHOLEFILE_ondiscdrive(load->name) && load->tries < WHOLEFILE_DISC_TRIES;
}

bool Begin(WholeFileLoad* load, const char* tag, const char* name, int attribute, std::uint64_t* outSize,
           void* destination, std::uint64_t capacity, bool packed, std::size_t alignment, std::size_t alignOffset) {
  load->tag = tag;
  load->name = name;
  load->attribute = attribute;
  load->outSize = outSize;
  load->destination = destination;
  load->capacity = destination ? capacity : 0;
  load->packed = packed;
  load->alignment = alignment;
  load->alignOffset = alignOffset;
  load->file = 0;
  load->op = 0;
  load->readBlock = nullptr;
  load->ownsDestination = false;
  if (!name || std::strlen(name) > kMaxPath || !FILESYS_initialised()) return false;
  char path[kMaxPath + 1];
  while (load->tries < WHOLEFILE_DISC_TRIES) {
    ++load->tries;
    if (!Resolve(name, path)) return false;
    if (TryBegin(load, path)) return true;
    if (!WHOLEFILE_ondiscdrive(path)) return false;
  }
  return false;
}

}  // namespace

bool WHOLEFILE_begin(WholeFileLoad* load, const char* tag, const char* name, int attribute, std::uint64_t* outSize,
                     void* destination, std::uint64_t capacity, bool packed, std::size_t alignment,
                     std::size_t alignOffset) {
  if (!load) return false;
  load->tries = 0;
  return Begin(load, tag, name, attribute, outSize, destination, capacity, packed, alignment, alignOffset);
}

void* WHOLEFILE_finish(WholeFileLoad* load) {
  if (!load || !load->op) return nullptr;
  for (;;) {
    const std::int64_t got = WaitCollect(load->op);
    load->op = 0;
    bool ok = got == std::int64_t(load->length);
    if (ok) {
      ok = FILE_closeWait(load->file, kPriority) != 0;
      load->file = 0;
    }
    std::uint64_t end = load->length;  // where a text's zero byte goes
    if (ok && load->packed) {
      const std::uint32_t unpacked = PACK_unpackedSize(load->readBlock, load->length);
      // A kind this unpacker cannot decode is handed over as it is, like
      // data that are not packed.
      if (unpacked == 0 || !PACK_isDecodable(load->readBlock, load->length)) {
        if (!load->destination) {
          load->destination =
        AllocAligned(std::uint64_t(load->length) + (load->textFile ? 1 : 0), load->alignment, load->alignOffset);
          load->ownsDestination = load->destination != nullptr;
          load->capacity = load->length;
        }
        if (load->destination) {
          const std::uint64_t n = load->capacity < load->length ? load->capacity : load->length;
          std::memcpy(load->destination, load->readBlock, std::size_t(n));
        } else {
          ok = false;
        }
      } else if (!PACK_sizeIsPlausible(load->readBlock, load->length)) {
        // A header announcing more than its bytes can hold is damaged:
        // nothing is reserved for it.
        ok = false;
      } else {
        if (!load->destination) {
          load->destination =
              AllocAligned(std::uint64_t(unpacked) + (load->textFile ? 1 : 0), load->alignment, load->alignOffset);
          load->ownsDestination = load->destination != nullptr;
          load->capacity = unpacked;
        }
        if (!load->destination) {
          ok = false;
        } else if (load->capacity >= unpacked) {
          ok = PACK_unpack(load->readBlock, load->length, load->destination, unpacked) == unpacked;
        }
        if (ok && load->outSize) *load->outSize = unpacked;
        end = unpacked;
      }
      if (ok) {
        std::free(load->readBlock);
        load->readBlock = nullptr;
      }
    }
    if (ok) {
      // Only a block of the loader's has room for the zero byte.
      if (!load->callerBlock && load->ownsDestination && load->textFile)
        static_cast<char*>(load->destination)[end] = 0;
      return load->destination;
    }
    if (!Fail(load)) return nullptr;
    // A failed read from the disc folder: the whole load again.
    if (!Begin(load, load->tag, load->name, load->attribute, load->outSize, load->destination, load->capacity, load->packed,
               load->alignment, load->alignOffset))
      return nullptr;
  }
}

void WHOLEFILE_free(void* block) {
  if (!block) return;
  {
    std::lock_guard<std::mutex> lock(g_offsetBlocksLock);
    auto it = OffsetBlocks().find(block);
    if (it != OffsetBlocks().end()) {
      void* base = it->second;
      OffsetBlocks().erase(it);
      std::free(base);
      return;
    }
  }
  std::free(block);
}

bool WHOLEFILE_endswith(const char* text, const char* suffix) {
  if (!text || !suffix) return false;
  const std::size_t n = std::strlen(text), m = std::strlen(suffix);
  return m <= n && std::memcmp(text + n - m, suffix, m) == 0;
}

bool WHOLEFILE_ondiscdrive(const char* path) {
  const char* disc = SHELL_discDirectory();
  if (!path || !disc[0]) return false;
  char root[260];
  PATH_root(path, root, sizeof(root));
  // Every path here has the one root "/": a path is on the disc when it
  // lies under the disc folder.
  return root[0] && std::strncmp(root, disc, std::strlen(root)) == 0 &&
         std::strncmp(path, disc, std::strlen(disc)) == 0;
}
