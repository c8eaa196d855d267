#include "engine/platform/sys/fhandle.h"

#include <atomic>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <system_error>

#include "engine/platform/sys/print.h"
#include "engine/platform/sys/thread.h"
#include "platform/base/files.h"
#include "platform/base/lasterror.h"
#include "platform/base/paths.h"
#include "platform/base/threads.h"
#include "platform/base/utf.h"

namespace {

constexpr DWORD kIoPending = 997;  // ERROR_IO_PENDING

struct Record {
  bool inUse;
  std::uint8_t device;
  std::atomic<std::uint8_t> transferActive;
  HANDLE osFile;
  std::uint32_t openFlags;
  std::uint32_t chunkSize;
  HANDLE mapping;
  std::uint8_t* memory;
  std::uint64_t position;
  std::uint64_t size;
  bool clampReads;
};

Record* g_records = nullptr;
int g_handleCount = 0;
CS g_tableLock;
bool g_tableLockReady = false;
std::atomic<std::uint64_t> g_systemTransfers{0};

Record* Lookup(FHANDLE handle) {
  int index = ~handle;
  if (handle >= 0 || !g_records || index >= g_handleCount || !g_records[index].inUse) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return &g_records[index];
}

// Takes a free record; with none left (or no table) the open fails.
int Alloc(FHANDLE* outHandle) {
  if (outHandle) *outHandle = 0;
  if (!g_tableLockReady) {
    SetLastError(ERROR_TOO_MANY_OPEN_FILES);
    return -1;
  }
  CS_enter(&g_tableLock);
  int found = -1;
  for (int i = 0; i < g_handleCount; ++i) {
    if (!g_records[i].inUse) {
      Record& r = g_records[i];
      r.inUse = true;
      r.device = 0;
      r.transferActive = 0;
      r.osFile = INVALID_HANDLE_VALUE;
      r.openFlags = 0;
      r.chunkSize = FHANDLE_CHUNK;
      r.mapping = INVALID_HANDLE_VALUE;
      r.memory = nullptr;
      r.position = 0;
      r.size = 0;
      r.clampReads = true;
      found = i;
      break;
    }
  }
  CS_leave(&g_tableLock);
  if (found < 0) SetLastError(ERROR_TOO_MANY_OPEN_FILES);
  return found;
}

void Free(Record* r) {
  CS_enter(&g_tableLock);
  r->inUse = false;
  CS_leave(&g_tableLock);
}

std::u16string Wide(const char* name) { return platform::Utf8ToUtf16(name ? name : ""); }

}  // namespace

std::size_t FHANDLE_tableBytes(int count) { return sizeof(Record) * std::size_t(count > 0 ? count : 0); }

void FHANDLE_initTable(int count, void* memory) {
  if (g_records) FHANDLE_closeAll();
  if (!g_tableLockReady) {
    CS_init(&g_tableLock);
    g_tableLockReady = true;
  }
  g_records = static_cast<Record*>(memory);
  g_handleCount = memory ? count : 0;
  for (int i = 0; i < g_handleCount; ++i) {
    auto* r = new (&g_records[i]) Record();
    r->osFile = r->mapping = INVALID_HANDLE_VALUE;
  }
}

void FHANDLE_closeAll() {
  for (int i = 0; i < g_handleCount; ++i)
    if (g_records[i].inUse) FHANDLE_close(~i);
  g_records = nullptr;
  g_handleCount = 0;
}

int FHANDLE_open(const char* name, std::uint32_t flags, FHANDLE* outHandle) {
  int index = Alloc(outHandle);
  if (index < 0) return 0;
  Record& r = g_records[index];
  bool readOnly = flags & FOPEN_READONLY;
  DWORD access = readOnly ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
  DWORD share = readOnly ? FILE_SHARE_READ : 0;
  DWORD disposition;
  if (flags & FOPEN_CREATE) {
    disposition = (flags & FOPEN_TRUNCATE) ? CREATE_ALWAYS : CREATE_NEW;
  } else {
    disposition = (flags & FOPEN_TRUNCATE) ? TRUNCATE_EXISTING : OPEN_EXISTING;
  }
  DWORD attributes = FILE_ATTRIBUTE_NORMAL;
  if (flags & FOPEN_UNBUFFERED) attributes |= FILE_FLAG_NO_BUFFERING | FILE_FLAG_WRITE_THROUGH;
  if (flags & FOPEN_SEQUENTIAL) attributes |= FILE_FLAG_SEQUENTIAL_SCAN;
  r.openFlags = flags;
  r.device = std::uint8_t(PATH_device(name));

  HANDLE f = CreateFileW(Wide(name).c_str(), access, share, nullptr, disposition, attributes, nullptr);
  if (f == INVALID_HANDLE_VALUE) {
    Free(&r);
    return 0;
  }
  r.osFile = f;
  r.chunkSize = FHANDLE_CHUNK;
  LARGE_INTEGER size{};
  GetFileSizeEx(f, &size);
  r.size = std::uint64_t(size.QuadPart);
  int result = 1;
  if (flags & FOPEN_MAP) {
    HANDLE m = CreateFileMappingW(f, nullptr, readOnly ? PAGE_READONLY : PAGE_READWRITE, 0, 0, nullptr);
    void* view = nullptr;
    if (m) view = MapViewOfFile(m, readOnly ? FILE_MAP_READ : FILE_MAP_WRITE, 0, 0, SIZE_T(r.size));
    if (!view) {
      if (m) CloseHandle(m);
      r.openFlags &= ~FOPEN_MAP;
      result = 0;
    } else {
      r.mapping = m;
      r.memory = static_cast<std::uint8_t*>(view);
    }
  }
  r.clampReads = !(flags & FOPEN_NOCLAMP);
  if (outHandle) *outHandle = ~index;
  return result;
}

int FHANDLE_openMemory(const void* memory, std::uint64_t size, int device, FHANDLE* outHandle) {
  int index = Alloc(outHandle);
  if (index < 0) return 0;
  Record& r = g_records[index];
  r.device = std::uint8_t(device);
  r.openFlags = FOPEN_MAP;
  r.memory = static_cast<std::uint8_t*>(const_cast<void*>(memory));
  r.size = size;
  if (outHandle) *outHandle = ~index;
  return 1;
}

namespace {

// The read and write loops: at most one chunk per system call, stopped by a
// failure, a short transfer or FHANDLE_stopTransfer.
std::uint32_t Transfer(FHANDLE handle, std::uint8_t* data, std::uint32_t count, bool write) {
  Record* r = Lookup(handle);
  if (!r) return 0;
  bool memoryRecord = r->osFile == INVALID_HANDLE_VALUE;
  if (r->position > r->size) r->position = r->size;
  std::uint64_t left = r->size - r->position;
  // A memory block neither grows nor has anything beyond its end.
  bool clamp = memoryRecord || (!write && r->clampReads);
  if (clamp && count > left) count = std::uint32_t(left);
  std::uint32_t total = 0;
  r->transferActive = 1;
  while (count && r->transferActive) {
    std::uint32_t n = count < r->chunkSize ? count : r->chunkSize;
    DWORD moved = 0;
    if (memoryRecord) {
      if (write) {
        std::memcpy(r->memory + r->position, data + total, n);
      } else {
        std::memcpy(data + total, r->memory + r->position, n);
        Sleep(0);
      }
      moved = n;
    } else {
      for (;;) {
        ++g_systemTransfers;
        BOOL ok = write ? WriteFile(r->osFile, data + total, n, &moved, nullptr)
                        : ReadFile(r->osFile, data + total, n, &moved, nullptr);
        if (ok) break;
        if (GetLastError() != kIoPending) {
          r->transferActive = 0;
          return 0;
        }
        Sleep(1);
      }
    }
    r->position += moved;
    if (r->position > r->size) {
      if (write) {
        r->size = r->position;
      } else {
        r->position = r->size;
      }
    }
    total += moved;
    count -= moved;
    if (moved < n) break;
  }
  r->transferActive = 0;
  return total;
}

}  // namespace

std::uint32_t FHANDLE_read(FHANDLE handle, void* buffer, std::uint32_t count) {
  return Transfer(handle, static_cast<std::uint8_t*>(buffer), count, false);
}

std::uint32_t FHANDLE_write(FHANDLE handle, const void* buffer, std::uint32_t count) {
  return Transfer(handle, static_cast<std::uint8_t*>(const_cast<void*>(buffer)), count, true);
}

int FHANDLE_seek(FHANDLE handle, std::int64_t offset) {
  Record* r = Lookup(handle);
  if (!r) return 0;
  if (offset < 0) offset = 0;
  if (std::uint64_t(offset) > r->size) offset = std::int64_t(r->size);
  r->position = std::uint64_t(offset);
  if (r->osFile != INVALID_HANDLE_VALUE) {
    LARGE_INTEGER to{};
    to.QuadPart = offset;
    SetFilePointerEx(r->osFile, to, nullptr, FILE_BEGIN);
  }
  return 1;
}

int FHANDLE_close(FHANDLE handle) {
  Record* r = Lookup(handle);
  if (!r) return 0;
  if (r->osFile != INVALID_HANDLE_VALUE) {
    if (r->memory) UnmapViewOfFile(r->memory);
    if (r->mapping != INVALID_HANDLE_VALUE && r->mapping) CloseHandle(r->mapping);
    CloseHandle(r->osFile);
  }
  r->memory = nullptr;
  r->mapping = r->osFile = INVALID_HANDLE_VALUE;
  Free(r);
  return 1;
}

int FHANDLE_info(FHANDLE handle, std::uint32_t* outFlags, std::uint64_t* outSize) {
  Record* r = Lookup(handle);
  if (!r) return 0;
  if (outFlags) *outFlags = r->openFlags;
  if (outSize) *outSize = r->size;
  return 1;
}

const std::uint8_t* FHANDLE_memory(FHANDLE handle) {
  Record* r = Lookup(handle);
  return r ? r->memory : nullptr;
}

int FHANDLE_stopTransfer(FHANDLE handle) {
  Record* r = Lookup(handle);
  return r ? r->transferActive.exchange(0) : 0;
}

int FHANDLE_device(FHANDLE handle) {
  Record* r = Lookup(handle);
  return r ? r->device : 0;
}

int FHANDLE_isMemory(FHANDLE handle) {
  Record* r = Lookup(handle);
  return r ? r->osFile == INVALID_HANDLE_VALUE : 0;
}

std::uint64_t FHANDLE_systemTransfers() { return g_systemTransfers; }

// ---------------------------------------------------------------------------

char PATH_driveLetter(const char* path) {
  if (!path) path = ".";
  if (std::strchr(path, '|')) return 0;
  if (path[0] && path[1] == ':') {
    char c = path[0];
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return (c >= 'A' && c <= 'Z') ? c : 0;
  }
  return 0;
}

int PATH_device(const char* path) {
  char letter = PATH_driveLetter(path);
  return letter ? letter - 64 : 0;
}

int PATH_deviceOf(const char* path) {
  if (path && std::strchr(path, '|')) return 0;
  return PATH_device(path);
}

void PATH_root(const char* path, char* outRoot, std::size_t size) {
  if (!outRoot || !size) return;
  outRoot[0] = 0;
  if (!path) return;
  auto sep = [](char c) { return c == '\\' || c == '/'; };
  std::size_t end = 0;
  std::size_t n = std::strlen(path);
  if (n >= 2 && sep(path[0]) && sep(path[1])) {
    // \\server\share\ : up to and including the separator after the share.
    std::size_t i = 2;
    while (i < n && !sep(path[i])) ++i;  // server
    if (i < n) ++i;
    while (i < n && !sep(path[i])) ++i;  // share
    end = i < n ? i + 1 : n;
  } else {
    std::size_t i = 0;
    while (i < n && !sep(path[i])) ++i;
    end = i < n ? i + 1 : n;
  }
  std::size_t limit = size - 1 < 259 ? size - 1 : 259;
  if (end > limit) end = limit;
  std::memcpy(outRoot, path, end);
  outRoot[end] = 0;
}

int PATH_canonical(const char* path, char* out, std::size_t size) {
  if (!out || !size) return 0;
  std::error_code ec;
  std::string native = platform::NativePathUtf8(path ? path : ".");
  std::filesystem::path full = std::filesystem::absolute(native, ec);
  std::string text = ec ? std::string(path ? path : ".") : full.lexically_normal().string();
  std::snprintf(out, size, "%s", text.c_str());
  return ec ? 0 : 1;
}

char PATH_driveIndexLetter(const char* path, char* outRoot, std::size_t size) {
  // Only paths written with a drive letter name a drive here.
  char letter = PATH_driveLetter(path);
  if (outRoot && size) PATH_root(path, outRoot, size);
  return letter;
}

void setdirectory(const char* path) {
  std::error_code ec;
  std::filesystem::current_path(platform::NativePathUtf8(path ? path : ""), ec);
  if (ec) SYS_error("setdirectory - FAILED ON '%s'\n", path ? path : "");
}

void getdirectory(char* buffer) {
  std::error_code ec;
  std::string dir = std::filesystem::current_path(ec).string();
  if (ec || dir.size() > 511)
    SYS_error("getdirectory - FAILED TO FETCH, OR WAS TOO LONG (%d CHAR).\n", int(dir.size()));
  std::memcpy(buffer, dir.c_str(), dir.size() + 1);
}

std::uint64_t FILE_diskFree(const char* rootPath) {
  ULARGE_INTEGER avail{};
  if (!GetDiskFreeSpaceExW(Wide(rootPath).c_str(), &avail, nullptr, nullptr)) return 0;
  return avail.QuadPart;
}
