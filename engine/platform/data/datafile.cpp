#include "engine/platform/data/datafile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/platform/data/shellpaths.h"
#include "engine/platform/data/wholefile.h"
#include "engine/platform/sys/archive.h"
#include "engine/platform/sys/fileload.h"
#include "engine/platform/sys/filesys.h"
#include "engine/platform/sys/print.h"
#include "engine/platform/util/strings.h"
#include "platform/base/paths.h"
#include "platform/base/utf.h"

namespace {

constexpr int kPriority = 100;
DATAFILE_MANAGER g_manager;

}  // namespace

DATAFILE_MANAGER& DATAFILE_manager() { return g_manager; }

bool DATAFILE_isTextName(const char* path) {
  static const char* const kText[] = {".txt", ".ini", ".irr", ".skn", ".loc", ".shd"};
  for (const char* ext : kText)
    if (WHOLEFILE_endswith(path, ext)) return true;
  return false;
}

void SHELL_freeFile(void* data) { WHOLEFILE_free(data); }

const char* DATAFILE_resolvePath(DATAFILE_MANAGER* manager, const char* name) {
  if (!name || !*name) return nullptr;
  char lower[260];
  std::size_t n = 0;
  for (; name[n] && n < sizeof(lower) - 1; ++n) {
    char c = name[n];
    lower[n] = (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
  }
  lower[n] = 0;
  // Names come from data (the configuration, settings files, match
  // records): only paths that stay inside the data folders are looked up.
  std::string inside;
  const char* install = SHELL_installDirectory();
  const std::string root = install[0] ? platform::NativePathUtf8(install) : std::string(".");
  if (!platform::ResolveInside(root, platform::Utf8ToUtf16(lower), inside)) return nullptr;
  char candidate[300];
  std::snprintf(candidate, sizeof(candidate), "zdata/%s", lower);
  const char* result = nullptr;
  if (SHELL_resolvedFileExists(candidate)) {
    result = candidate;
  } else if (SHELL_resolvedFileExists(lower)) {
    result = lower;
  }
  if (!result) return nullptr;
  STR_copy(manager->path, sizeof(manager->path), result);
  return manager->path;
}

int DATAFILE_openbigfiles(DATAFILE_MANAGER* manager, const char* const* names, int count) {
  for (int i = 0; i < count; ++i) {
    if (i >= DATAFILE_BIGFILES) break;
    manager->bigfiles[i] = 0;
    const char* resolved = DATAFILE_resolvePath(manager, names[i]);
    if (!resolved) continue;
    char full[256];
    STR_copy(full, sizeof(full), resolved);
    SHELL_resolvePath(full, sizeof(full));
    int id = 0;
    FILE_mountWait(full, 0, kPriority, &id);
    manager->bigfiles[i] = id;
  }
  return count;
}

std::uint64_t DATAFILE_size(DATAFILE_MANAGER* manager, const char* name) {
  const char* resolved = DATAFILE_resolvePath(manager, name);
  return resolved ? SHELL_resolvedFileSize(resolved) : 0;
}

DATAFILE_SLOT* DATAFILE_loadinto(std::uint64_t bufferSize, const char* resolvedPath, void* buffer,
                                 DATAFILE_MANAGER* manager) {
  std::uint64_t size = 0;
  if (!resolvedPath || !DATAFILE_read("FILE", resolvedPath, 0, &size, buffer, bufferSize, false, 16, 0)) return nullptr;
  manager->single.data = buffer;
  manager->single.size = size < bufferSize ? size : bufferSize;
  return &manager->single;
}

DATAFILE_SLOT* DATAFILE_loadnameinto(DATAFILE_MANAGER* manager, const char* name, void* buffer,
                                     std::uint64_t bufferSize) {
  const char* resolved = DATAFILE_resolvePath(manager, name);
  return resolved ? DATAFILE_loadinto(bufferSize, resolved, buffer, manager) : nullptr;
}

DATAFILE_SLOT* DATAFILE_load(const char* resolvedPath, DATAFILE_MANAGER* manager, const char* tag, int category) {
  if (!resolvedPath) return nullptr;
  DATAFILE_SLOT* slot = nullptr;
  for (auto& s : manager->slots)
    if (s.refCount == 0) {
      slot = &s;
      break;
    }
  if (!slot) return nullptr;
  char path[128];
  STR_copy(path, sizeof(path), resolvedPath);
  slot->data = DATAFILE_read(tag, path, category, nullptr, nullptr, 0, false, 16, 0);
  const char* again = DATAFILE_resolvePath(manager, path);
  slot->size = again ? SHELL_resolvedFileSize(again) : 0;
  STR_copy(slot->name, sizeof(slot->name), path);
  slot->refCount = 1;
  return slot;
}

DATAFILE_SLOT* DATAFILE_loadname(DATAFILE_MANAGER* manager, const char* tag, const char* name, int category) {
  const char* resolved = DATAFILE_resolvePath(manager, name);
  return resolved ? DATAFILE_load(resolved, manager, tag, category) : nullptr;
}

void DATAFILE_release(DATAFILE_MANAGER*, DATAFILE_SLOT* slot) {
  if (!slot) return;
  slot->refCount = 0;
  std::free(slot->data);
  slot->data = nullptr;
}

void* DATAFILE_read(const char* tag, const char* path, int category, std::uint64_t* sizeOut, void* buffer,
                    std::uint64_t bufferSize, bool packed, std::size_t alignment, std::size_t alignOffset) {
  if (!path) return nullptr;
  WholeFileLoad load;
  load.callerBlock = buffer != nullptr;
  load.textFile = DATAFILE_isTextName(path);
  if (!WHOLEFILE_begin(&load, tag, path, category, sizeOut, buffer, bufferSize, packed, alignment, alignOffset))
    return nullptr;
  return WHOLEFILE_finish(&load);
}

// ---------------------------------------------------------------------------

OrbaZorvakFileLoader& OrbaZorvakFileLoader::Instance() {
  static OrbaZorvakFileLoader loader;
  return loader;
}

bool OrbaZorvakFileLoader::Exists(const char* path) { return SHELL_resolvedFileExists(path); }

void* OrbaZorvakFileLoader::Load(const char* path) {
  return DATAFILE_read("System", path, 0, nullptr, nullptr, 0, false, 16, 0);
}

void* OrbaZorvakFileLoader::LoadSized(const char* path, std::size_t* sizeOut) {
  std::uint64_t size = 0;
  void* data = DATAFILE_read("System", path, 0, &size, nullptr, 0, false, 16, 0);
  if (sizeOut) *sizeOut = std::size_t(size);
  return data;
}

void* OrbaZorvakFileLoader::LoadPacked(const char* path) { return FILE_loadpack(path, 0); }

void OrbaZorvakFileLoader::Free(void* data) { std::free(data); }

int OrbaZorvakFileLoader::MemberCount(const void* data, std::size_t size) { return int(ARCHIVE_count(data, size)); }

bool OrbaZorvakFileLoader::FindMember(const void* data, std::size_t size, int index, std::uint64_t* outOffset,
                                      std::uint64_t* outSize) {
  return index >= 0 && ARCHIVE_lookupMember(data, size, nullptr, std::uint32_t(index), outOffset, outSize);
}
