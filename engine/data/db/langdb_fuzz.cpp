// The language database on arbitrary bytes: the file opened as the current
// language, its texts asked for by id, cached and compared.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "engine/data/db/langdb.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/sys/filesys.h"

using namespace Tabrin::Database;
namespace fs = std::filesystem;

namespace {
bool SetUpOnce() {
  char pattern[] = "/tmp/ob2-langdb-fuzz-XXXXXX";
  if (!mkdtemp(pattern)) return false;
  fs::current_path(pattern);
  fs::create_directories("data2/lang");
  static std::vector<std::uint64_t> block(Settings::BlockSize(256, 65536) / 8 + 1);
  Settings::Instance().Init(256, block.data(), Settings::BlockSize(256, 65536), nullptr);
  Settings::Instance().SetString("AVAILABLE_LANGS", "eng, fre");
  FILESYS_init(0, 0, 0);
  LangDB::SetFolder("data2/lang/");
  LangDB::ForgetRegionChoice();
  LangDB::Instance().Init();
  return true;
}

// On a thread of its own: the main thread polls its file operations a
// millisecond at a time, other threads are woken when one completes.
void ReadAll(const std::uint8_t* data, std::size_t size, bool french) {
  const char* code = french ? "fre" : "eng";
  std::ofstream(std::string("data2/lang/") + code + ".db", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  LangDB& l = LangDB::Instance();
  l.SetLanguage(code);
  for (std::int32_t id : {92, 4000, 5559, 30000052, 0, -1}) {
    l.GetString(id);
    l.QueryString(id);
  }
  l.FillCache();
  l.Compare("a\xC3\xA1", "A");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = SetUpOnce();
  static bool french = false;
  if (!ready) __builtin_trap();
  // Each input is a language other than the current one, so that its file is opened afresh.
  french = !french;
  std::thread reader(ReadAll, data, size, french);
  reader.join();
  return 0;
}
