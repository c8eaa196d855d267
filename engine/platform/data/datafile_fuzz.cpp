// Data files on arbitrary bytes: the bytes mounted as an archive of the
// configuration and looked up by name, and read whole as a plain and as a
// packed file; every read stays inside what was there.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/data/datafile.h"
#include "engine/platform/data/shellpaths.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/sys/filesys.h"
#include "platform/testing/runfolder.h"

namespace fs = std::filesystem;

namespace {
bool SetUpOnce() {
  const fs::path root = TemporaryFolderUntilExit("ob2-datafile-fuzz-");
  if (root.empty()) return false;
  fs::create_directories(root / "install");
  fs::create_directories(root / "docs");
  fs::current_path(root / "install");
  setenv("OB2_DOCUMENTS_DIR", (root / "docs").c_str(), 1);
  static std::vector<std::uint64_t> block(Settings::BlockSize(Settings::kEngineEntries, Settings::kEngineArena) / 8 + 1);
  Settings::Instance().Init(Settings::kEngineEntries, block.data(),
                            Settings::BlockSize(Settings::kEngineEntries, Settings::kEngineArena),
                            &OrbaZorvakFileLoader::Instance());
  SHELL_initDirectories();
  FILESYS_init(0, 0, 0);
  return true;
}

void Check(void* data, std::uint64_t size, std::size_t input) {
  if (data == nullptr) return;
  volatile std::uint8_t sum = 0;
  for (std::uint64_t k = 0; k < size; ++k) sum = std::uint8_t(sum + static_cast<std::uint8_t*>(data)[k]);
  SHELL_freeFile(data);
  (void)input;
}

// One input's reads. They run on a thread of their own: the main thread
// polls its file operations a millisecond at a time, other threads are woken
// when an operation completes.
void ReadAll(const std::uint8_t* data, std::size_t size) {
  std::ofstream("Data.BIG", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  DATAFILE_MANAGER& m = DATAFILE_manager();
  const char* list[] = {"data.big"};
  DATAFILE_openbigfiles(&m, list, 1);
  std::uint64_t got = 0;
  for (const char* name : {"data.big|member.txt", "member.txt", "data\\cmn\\be\\engine.ini", "data.big|a"}) {
    DATAFILE_size(&m, name);
    Check(DATAFILE_read("FILE", name, 0, &got, nullptr, 0, false, 16, 0), got, size);
  }
  Check(DATAFILE_read("FILE", "data.big", 0, &got, nullptr, 0, true, 16, 0), got, size);
  char small[64];
  DATAFILE_read("FILE", "data.big", 0, &got, small, sizeof small, false, 16, 0);
  if (m.bigfiles[0] != 0) FILE_unmountWait(m.bigfiles[0], 0);
  m.bigfiles[0] = 0;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = SetUpOnce();
  if (!ready) __builtin_trap();
  std::thread reader(ReadAll, data, size);
  reader.join();
  return 0;
}
