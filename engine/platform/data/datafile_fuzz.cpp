// Data files on arbitrary bytes: the bytes mounted as an archive of the
// configuration and looked up by name, and read whole as a plain and as a
// packed file; every read stays inside what was there. Each input runs on
// the thread that set the file system up, and the archive lies where the
// data search looks first (the install folder's data folder).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/data/datafile.h"
#include "engine/platform/data/datafolder_testing.h"
#include "engine/platform/sys/filesys.h"
#include "platform/testing/fuzzreach.h"

namespace {
// The archive, inside the engine's install directory's data folder. (A
// name in other letters than those it is looked up in would cost a walk of
// the folder at every look-up; the folders' own tests cover that.)
constexpr const char* kArchive = "datafile-fuzz-input/data.big";
std::string g_archive;  // where the input is written

bool SetUpOnce() {
  const std::string root = EngineRootUntilExit("ob2-datafile-fuzz-");
  if (root.empty()) return false;
  std::filesystem::create_directories(root + "/zdata/datafile-fuzz-input");
  g_archive = root + "/zdata/datafile-fuzz-input/data.big";
  return true;
}

// True when a read gave bytes.
bool Check(void* data, std::uint64_t size) {
  if (data == nullptr) return false;
  volatile std::uint8_t sum = 0;
  for (std::uint64_t k = 0; k < size; ++k) sum = std::uint8_t(sum + static_cast<std::uint8_t*>(data)[k]);
  SHELL_freeFile(data);
  return true;
}

// One input's reads.
void ReadAll(const std::uint8_t* data, std::size_t size) {
  std::ofstream(g_archive, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  DATAFILE_MANAGER& m = DATAFILE_manager();
  const char* list[] = {kArchive};
  DATAFILE_openbigfiles(&m, list, 1);
  std::uint64_t got = 0;
  // A member named with its archive, and one found through the mounted
  // archives. Each name costs a search of the folders (a miss walks their
  // entries), so the two stand for the rest.
  const std::string member = std::string(kArchive) + "|data\\cmn\\be\\engine.ini";
  DATAFILE_size(&m, member.c_str());
  for (const char* name : {member.c_str(), "member.txt"}) {
    // A member read: the archive's header and directory passed their checks.
    if (Check(DATAFILE_read("FILE", name, 0, &got, nullptr, 0, false, 16, 0), got)) FuzzReached();
  }
  Check(DATAFILE_read("FILE", kArchive, 0, &got, nullptr, 0, true, 16, 0), got);
  char small[64];
  DATAFILE_read("FILE", kArchive, 0, &got, small, sizeof small, false, 16, 0);
  if (m.bigfiles[0] != 0) FILE_unmountWait(m.bigfiles[0], 0);
  m.bigfiles[0] = 0;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = SetUpOnce();
  if (!ready) __builtin_trap();
  ReadAll(data, size);
  return 0;
}
