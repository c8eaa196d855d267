#include "engine/platform/sys/fileload.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/platform/sys/archive.h"
#include "engine/platform/sys/filesys.h"
#include "engine/platform/sys/print.h"
#include "platform/base/files.h"
#include "platform/base/utf.h"

namespace {

constexpr int kPriority = 100;
constexpr std::size_t kHeaderProbe = 2704;

template <typename F>
auto Atomic(const char* name, F&& body) {
  using R = decltype(body(kPriority));
  struct Ctx {
    F* body;
    R result;
  } ctx{&body, R{}};
  FILESYS_atomic(
      [](int priority, void* arg) {
        auto* c = static_cast<Ctx*>(arg);
        c->result = (*c->body)(priority);
        return 0;
      },
      PATH_deviceOf(name), kPriority, &ctx);
  return ctx.result;
}

void* AlignedAlloc(std::uint64_t size) {
  std::uint64_t rounded = (size + 15) & ~std::uint64_t(15);
  if (rounded == 0) rounded = 16;
  if (rounded > SIZE_MAX) return nullptr;
  return std::aligned_alloc(16, std::size_t(rounded));
}

struct Loaded {
  void* data;
  std::uint64_t size;
  bool opened;
  bool memoryFailed;
};

Loaded Load(const char* name, std::uint32_t loadFlags) {
  return Atomic(name, [&](int priority) {
    Loaded out{nullptr, 0, false, false};
    std::uint32_t openFlags = FOPEN_READONLY | ((loadFlags & FILELOAD_PAD2048) ? std::uint32_t(FOPEN_NOCLAMP) : 0u);
    FHANDLE f = 0;
    if (!FILE_openWait(name, openFlags, priority, &f)) return out;
    out.opened = true;
    std::uint64_t size = FILE_sizeWait(f, priority - 1);
    std::uint64_t bytes = loadFlags & FILELOAD_PAD2048 ? (size + 2047) & ~std::uint64_t(2047) : size;
    void* data = AlignedAlloc(bytes);
    if (!data) {
      FILE_closeWait(f, priority - 1);
      out.memoryFailed = true;
      return out;
    }
    std::uint64_t got = FILE_readWait(f, 0, data, size, priority - 1);
    FILE_closeWait(f, priority - 1);
    if (got != size) {
      std::free(data);
      return out;
    }
    out.data = data;
    out.size = size;
    return out;
  });
}

}  // namespace

void FILE_free(void* buffer) { std::free(buffer); }

int FILE_exists(const char* name) { return FILE_existsWait(name, kPriority); }

namespace {
struct SizeResult {
  bool opened;
  std::uint64_t size;
};
SizeResult GetSize(const char* name) {
  return Atomic(name, [&](int priority) {
    SizeResult r{false, 0};
    FHANDLE f = 0;
    if (!FILE_openWait(name, FOPEN_READONLY, priority, &f)) return r;
    r = {true, FILE_sizeWait(f, priority - 1)};
    FILE_closeWait(f, priority - 1);
    return r;
  });
}
}  // namespace

std::uint64_t FILE_getsizeQuiet(const char* name) { return GetSize(name).size; }

std::uint64_t FILE_getsize(const char* name) {
  SizeResult r = GetSize(name);
  if (!r.opened) SYS_error("FILE_size - unable to open file %s\n", name);
  return r.size;
}

void* FILE_loadfileQuiet(const char* name, std::uint64_t* outSize, std::uint32_t loadFlags) {
  Loaded l = Load(name, loadFlags);
  if (outSize) *outSize = l.size;
  return l.data;
}

void* FILE_loadfile(const char* name, std::uint64_t* outSize, std::uint32_t loadFlags) {
  Loaded l = Load(name, loadFlags);
  if (l.memoryFailed) SYS_error("FILE_load - unable to reserve memory for file %s\n", name);
  if (!l.data) SYS_error("FILE_load - unable to open file %s\n", name);
  if (outSize) *outSize = l.size;
  return l.data;
}

void* FILE_loadunpacked(const char* name, std::uint32_t loadFlags, std::uint64_t* outSize) {
  std::uint64_t size = 0;
  void* data = FILE_loadfileQuiet(name, &size, loadFlags);
  if (outSize) *outSize = 0;
  if (!data) return nullptr;
  std::uint32_t unpacked = PACK_unpackedSize(data, std::size_t(size));
  if (!unpacked) {
    if (outSize) *outSize = size;
    return data;
  }
  // Kinds that cannot be decoded here and damaged streams give nothing; a
  // header announcing more than its bytes can hold is refused before its
  // size is reserved.
  void* out = PACK_isDecodable(data, std::size_t(size)) && PACK_sizeIsPlausible(data, std::size_t(size))
                  ? AlignedAlloc(unpacked)
                  : nullptr;
  if (!out || PACK_unpack(data, std::size_t(size), out, unpacked) != unpacked) {
    std::free(out);
    std::free(data);
    return nullptr;
  }
  std::free(data);
  if (outSize) *outSize = unpacked;
  return out;
}

void* FILE_loadpack(const char* name, std::uint32_t loadFlags, std::uint64_t* outSize) {
  void* data = FILE_loadunpacked(name, loadFlags, outSize);
  if (!data) SYS_error("FILE_loadpack - unable to unpack file %s\n", name);
  return data;
}

// The data goes to a file of its own beside the target, which then takes
// the target's name: a save that fails half way leaves the old file whole,
// and a file that shares its data with another name (a hard link) is
// replaced rather than written through, so the other name keeps its data.
bool FILE_savefile(const char* name, const void* buffer, std::uint64_t size) {
  if (!name || !*name) return false;
  const std::string saving = std::string(name) + ".saving";
  const bool written = Atomic(name, [&](int priority) {
    FHANDLE f = 0;
    if (!FILE_openWait(saving.c_str(), FOPEN_CREATE | FOPEN_TRUNCATE, priority, &f)) return false;
    std::uint64_t put = FILE_writeWait(f, 0, buffer, size, priority - 1);
    FILE_closeWait(f, priority - 1);
    return put == size;
  });
  const std::u16string from = platform::Utf8ToUtf16(saving.c_str());
  if (written && MoveFileExW(from.c_str(), platform::Utf8ToUtf16(name).c_str(), MOVEFILE_REPLACE_EXISTING))
    return true;
  DeleteFileW(from.c_str());
  return false;
}

void* FILE_loadArchiveHeader(const char* name, std::size_t* outSize) {
  struct Result {
    void* data;
    std::size_t size;
  };
  Result r = Atomic(name, [&](int priority) {
    Result out{nullptr, 0};
    FHANDLE f = 0;
    if (!FILE_openWait(name, FOPEN_READONLY, priority, &f)) return out;
    auto* probe = static_cast<std::uint8_t*>(std::calloc(1, kHeaderProbe));
    std::uint64_t got = probe ? FILE_readWait(f, 0, probe, kHeaderProbe, priority - 1) : 0;
    std::uint32_t header = ARCHIVE_headerLength(probe, std::size_t(got));
    std::uint64_t fileSize = FILE_sizeWait(f, priority - 1);
    if (!probe || ARCHIVE_kind(probe, std::size_t(got)) == ARCHIVE_NONE || header > fileSize) {
      std::free(probe);
    } else if (header <= kHeaderProbe) {
      out = {probe, std::size_t(got)};
    } else if (auto* full = static_cast<std::uint8_t*>(std::malloc(header))) {
      std::memcpy(full, probe, kHeaderProbe);
      std::uint64_t rest = FILE_readWait(f, kHeaderProbe, full + kHeaderProbe, header - kHeaderProbe, priority - 1);
      std::free(probe);
      if (rest == header - kHeaderProbe) {
        out = {full, header};
      } else {
        std::free(full);
      }
    } else {
      std::free(probe);
    }
    FILE_closeWait(f, priority - 1);
    return out;
  });
  if (outSize) *outSize = r.size;
  return r.data;
}
