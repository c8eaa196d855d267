#pragma once
// Data files: names resolved through the "zdata/" override folder and the
// data folders, archives of the configuration mounted at start-up, whole
// files read (optionally unpacked, text files zero-terminated) and kept in a
// table of reference-counted slots.
#include <cstddef>
#include <cstdint>

#include "engine/platform/settings/fileloader.h"

constexpr int DATAFILE_SLOTS = 1024;
constexpr int DATAFILE_BIGFILES = 30;

struct DATAFILE_SLOT {
  char name[128];
  void* data;
  std::uint64_t size;
  int refCount;
};

struct DATAFILE_MANAGER {
  char path[128];
  DATAFILE_SLOT single;  // the record of DATAFILE_loadinto (name not filled)
  DATAFILE_SLOT slots[DATAFILE_SLOTS];
  int bigfiles[DATAFILE_BIGFILES];
};

DATAFILE_MANAGER& DATAFILE_manager();
const char* DATAFILE_resolvePath(DATAFILE_MANAGER* manager, const char* name);
// Mounts every listed archive that resolves; returns the list's length.
int DATAFILE_openbigfiles(DATAFILE_MANAGER* manager, const char* const* names, int count);
std::uint64_t DATAFILE_size(DATAFILE_MANAGER* manager, const char* name);
DATAFILE_SLOT* DATAFILE_loadinto(std::uint64_t bufferSize, const char* resolvedPath, void* buffer,
                                 DATAFILE_MANAGER* manager);
DATAFILE_SLOT* DATAFILE_loadnameinto(DATAFILE_MANAGER* manager, const char* name, void* buffer,
                                     std::uint64_t bufferSize);
DATAFILE_SLOT* DATAFILE_load(const char* resolvedPath, DATAFILE_MANAGER* manager, const char* tag, int category);
DATAFILE_SLOT* DATAFILE_loadname(DATAFILE_MANAGER* manager, const char* tag, const char* name, int category);
void DATAFILE_release(DATAFILE_MANAGER* manager, DATAFILE_SLOT* slot);
// Reads a whole file; the buffer (unless the caller gave one) is released
// with SHELL_freeFile. Null when it cannot be opened, sized or read.
void* DATAFILE_read(const char* tag, const char* path, int category, std::uint64_t* sizeOut, void* buffer,
                    std::uint64_t bufferSize, bool packed, std::size_t alignment, std::size_t alignOffset);
bool DATAFILE_isTextName(const char* path);
void SHELL_freeFile(void* data);

class OrbaZorvakFileLoader : public Zorvak::FileLoader {
 public:
  static OrbaZorvakFileLoader& Instance();
  bool Exists(const char* path) override;
  void* Load(const char* path) override;
  void* LoadSized(const char* path, std::size_t* sizeOut) override;
  void* LoadPacked(const char* path) override;
  void Free(void* data) override;
  int MemberCount(const void* data, std::size_t size) override;
  bool FindMember(const void* data, std::size_t size, int index, std::uint64_t* outOffset,
                  std::uint64_t* outSize) override;
};
