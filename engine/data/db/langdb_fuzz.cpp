// The language database on arbitrary bytes: the file opened as the current
// language, its texts asked for by id, cached and compared. Each input runs
// on the thread that set the file system up, and its file lies where the
// data search looks first (the install folder's data folder).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/data/db/langdb.h"
#include "engine/platform/data/datafolder_testing.h"
#include "engine/platform/settings/settings.h"
#include "platform/testing/fuzzreach.h"
#include "tools/engdb-build/engdbwriter.h"

using namespace Tabrin::Database;
namespace fs = std::filesystem;

namespace {
// The language files' folder, inside the engine's install directory's
// data folder.
constexpr const char* kFolder = "langdb-fuzz-input/lang/";
std::string g_folder;  // the same, as a full path

bool SetUpOnce() {
  const std::string root = EngineRootUntilExit("ob2-langdb-fuzz-");
  if (root.empty()) return false;
  g_folder = root + "/zdata/" + kFolder;
  fs::create_directories(g_folder);
  Settings::Instance().SetString("AVAILABLE_LANGS", "eng, fre");
  LangDB::SetFolder(kFolder);
  LangDB::ForgetRegionChoice();
  LangDB::Instance().Init();
  // A real language file to start from.
  engdb::Description d;
  std::string err;
  if (!engdb::Parse("table language\ncolumn int textid\ncolumn string string\nrow 92 \"x\"\nend\n", &d, &err))
    return false;
  const std::vector<std::uint8_t> start = engdb::Build(d, &err);
  for (const char* name : {"eng.db", "fre.db"})
    std::ofstream(g_folder + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(start.data()), static_cast<std::streamsize>(start.size()));
  // Opened once, small pages in a small cache (the paging path); each
  // input's language switch then reopens the file in that mode.
  LangDB::Instance().SetLanguage("eng");
  LangDB::Instance().File().Open(256, 32768);
  return LangDB::Instance().GetString(92).size() == 1;
}

void ReadAll(const std::uint8_t* data, std::size_t size, bool french) {
  const char* code = french ? "fre" : "eng";
  std::ofstream(g_folder + code + ".db", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  LangDB& l = LangDB::Instance();
  // The language switch fills the text cache: 519 look-ups of the kind
  // QueryString makes below. One input in sixteen switches; the rest open
  // their file as the switch does and run sixteen times as fast.
  if (size % 16 == 0)
    l.SetLanguage(code);
  else
    l.File().SwitchFile(l.BuildFileName(code).c_str());
  bool found = false;
  for (std::int32_t id : {92, 4000, 5559, 30000052, 0, -1}) {
    found |= l.GetString(id).size() > 0;
    l.QueryString(id);
  }
  // A text came back: the input passed the reader's checks of its header,
  // its table and a record.
  if (found) FuzzReached();
  l.Compare("a\xC3\xA1", "A");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = SetUpOnce();
  static bool french = false;
  if (!ready) __builtin_trap();
  // Each input is a language other than the current one, so that its file is opened afresh.
  french = !french;
  ReadAll(data, size, french);
  return 0;
}
