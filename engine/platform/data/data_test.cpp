#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/platform/data/datafile.h"
#include "platform/testing/hostilepaths.h"
#include "platform/testing/scopedenv.h"
#include "engine/platform/data/shellpaths.h"
#include "engine/platform/data/wholefile.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/sys/filesys.h"
#include "platform/base/utf.h"
#include "platform/registry/registry.h"
#include "tools/archive/archivewriter.h"

namespace fs = std::filesystem;

namespace {

class DataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = fs::current_path();
    root_ = fs::temp_directory_path() / ("ob2_data_" + std::to_string(std::random_device{}()));
    fs::create_directories(root_ / "install");
    fs::create_directories(root_ / "disc");
    fs::create_directories(root_ / "docs");
    fs::current_path(root_ / "install");
    setenv("OB2_DOCUMENTS_DIR", (root_ / "docs").c_str(), 1);
    block_.assign(Settings::BlockSize(Settings::kEngineEntries, Settings::kEngineArena) / 8 + 1, 0);
    Settings::Instance().Shutdown();
    Settings::Instance().Init(Settings::kEngineEntries, block_.data(),
                              Settings::BlockSize(Settings::kEngineEntries, Settings::kEngineArena),
                              &OrbaZorvakFileLoader::Instance());
    FILESYS_init(0, 0, 0);
    SHELL_forgetSaveFolder();
    SHELL_initDirectories();
  }
  void TearDown() override {
    FILESYS_shutdown();
    Settings::Instance().Shutdown();
    fs::current_path(saved_);
    fs::remove_all(root_);
  }
  void Put(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  void PutBytes(const fs::path& path, const std::vector<std::uint8_t>& data) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
  }
  fs::path saved_, root_;
  std::vector<std::uint64_t> block_;
};

TEST_F(DataTest, ResolvesThroughTheOverrideFolderFirst) {
  DATAFILE_MANAGER& m = DATAFILE_manager();
  Put(root_ / "install" / "Models" / "Kit.fsh", "plain");
  EXPECT_STREQ(DATAFILE_resolvePath(&m, "Models/Kit.fsh"), "models/kit.fsh");
  Put(root_ / "install" / "ZData" / "MODELS" / "kit.FSH", "override");
  EXPECT_STREQ(DATAFILE_resolvePath(&m, "Models/Kit.fsh"), "zdata/models/kit.fsh");
  EXPECT_EQ(DATAFILE_resolvePath(&m, ""), nullptr);
  EXPECT_EQ(DATAFILE_resolvePath(&m, "none.bin"), nullptr);
  EXPECT_EQ(DATAFILE_size(&m, "MODELS/KIT.FSH"), 8u);
}

// Names from data resolve only inside the data folders: each hostile path
// names an existing file outside the program folder, or the inside one by
// a way out and back.
TEST_F(DataTest, HostilePathsResolveToNothing) {
  DATAFILE_MANAGER& m = DATAFILE_manager();
  MakeHostilePathRoot((root_ / "install").string());
  ASSERT_NE(DATAFILE_resolvePath(&m, "data\\a.txt"), nullptr) << "the inside file by its own path";
  ASSERT_TRUE(fs::exists("/etc/hostname"));
  for (const HostilePathCase& h : HostilePathCases()) {
    // Names reach the data files as C strings: a NUL only shortens them.
    if (h.resolved || h.path.find(u'\0') != std::u16string::npos) continue;
    const std::string name = platform::Utf16ToUtf8(h.path);
    EXPECT_EQ(DATAFILE_resolvePath(&m, name.c_str()), nullptr) << h.name;
  }
}

TEST_F(DataTest, SearchOrderOfTheDirectories) {
  char out[521];
  EXPECT_TRUE(SHELL_searchPath(out, "C:\\x.dat"));
  EXPECT_STREQ(out, "C:\\x.dat");
  Put(root_ / "disc" / "both.txt", "disc");
  Put(root_ / "docs" / SHELL_PRODUCT_TITLE / "both.txt", "save");
  Put(root_ / "install" / "both.txt", "install");
  // Before a successful set-up the install folder is not searched and the
  // disc and save folders are the start-up folder.
  EXPECT_TRUE(SHELL_searchPath(out, "both.txt"));
  Settings::Instance().SetString("CD DRIVE", (root_ / "disc").c_str());
  EXPECT_TRUE(SHELL_setupDirectories());
  EXPECT_TRUE(SHELL_searchPath(out, "both.txt"));
  EXPECT_NE(std::string(out).find("install"), std::string::npos);  // install is the start-up folder
  Settings::Instance().SetString("INSTALL DIR", (root_ / "nowhere").c_str());
  SHELL_setupDirectories();
  EXPECT_TRUE(SHELL_searchPath(out, "both.txt")) << out << " disc=" << SHELL_discDirectory();
  EXPECT_NE(std::string(out).find("disc"), std::string::npos) << out;  // disc before save
  fs::remove(root_ / "disc" / "both.txt");
  EXPECT_TRUE(SHELL_searchPath(out, "both.txt"));
  EXPECT_NE(std::string(out).find("docs"), std::string::npos);
  EXPECT_FALSE(SHELL_searchPath(out, "missing.txt"));
  EXPECT_NE(std::string(out).find("docs"), std::string::npos);  // the last candidate

  char member[64] = "data.big|member.txt";
  SHELL_resolvePath(member, sizeof(member));
  EXPECT_STREQ(member, "data.big|member.txt");
  EXPECT_TRUE(fs::is_directory(root_ / "docs" / SHELL_PRODUCT_TITLE));  // the save folder was created
}

TEST_F(DataTest, TextFilesSlotsAndCallerBuffers) {
  DATAFILE_MANAGER& m = DATAFILE_manager();
  Put(root_ / "install" / "notes.txt", "hello");
  Put(root_ / "install" / "NOTES.TXT.bin", "x");
  EXPECT_TRUE(DATAFILE_isTextName("a/b.ini"));
  EXPECT_FALSE(DATAFILE_isTextName("a/b.TXT"));
  DATAFILE_SLOT* a = DATAFILE_loadname(&m, "FILE", "notes.txt", 0);
  DATAFILE_SLOT* b = DATAFILE_loadname(&m, "FILE", "notes.txt", 0);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->size, 5u);
  EXPECT_STREQ(static_cast<char*>(a->data), "hello");  // zero-terminated
  DATAFILE_release(&m, a);
  DATAFILE_release(&m, b);

  char small[3] = {'#', '#', '#'};
  DATAFILE_SLOT* s = DATAFILE_loadnameinto(&m, "notes.txt", small, 2);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->size, 2u);
  EXPECT_EQ(std::string(small, 3), "he#");  // no terminator in a caller's buffer
}

TEST_F(DataTest, AllSlotsInUse) {
  DATAFILE_MANAGER& m = DATAFILE_manager();
  Put(root_ / "install" / "one.bin", "1");
  std::vector<DATAFILE_SLOT*> slots;
  for (int i = 0; i < DATAFILE_SLOTS; ++i) {
    // The slot table is what is tested; fill it without 1024 reads.
    m.slots[i].refCount = 1;
  }
  EXPECT_EQ(DATAFILE_loadname(&m, "FILE", "one.bin", 0), nullptr);
  m.slots[17].refCount = 0;
  DATAFILE_SLOT* s = DATAFILE_loadname(&m, "FILE", "one.bin", 0);
  EXPECT_EQ(s, &m.slots[17]);
  for (auto& slot : m.slots) DATAFILE_release(&m, &slot);
}

TEST_F(DataTest, ArchivesFromTheListAndTheLoader) {
  DATAFILE_MANAGER& m = DATAFILE_manager();
  std::vector<archivewriter::Member> members = {
      {"member.txt", {'i', 'n', 's', 'i', 'd', 'e'}},
      {"data\\cmn\\be\\engine.ini", {'[', 'A', ']', '\n', 'x', '=', '5', '\n'}},
  };
  PutBytes(root_ / "install" / "Data.BIG", archivewriter::WriteBig(members));
  const char* list[] = {"data.big", "missing.big"};
  EXPECT_EQ(DATAFILE_openbigfiles(&m, list, 2), 2);
  EXPECT_LT(m.bigfiles[0], 0);
  EXPECT_EQ(m.bigfiles[1], 0);

  std::uint64_t size = 0;
  void* d = DATAFILE_read("FILE", "data.big|member.txt", 0, &size, nullptr, 0, false, 16, 0);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(size, 6u);
  SHELL_freeFile(d);
  d = DATAFILE_read("FILE", "member.txt", 0, &size, nullptr, 0, false, 16, 0);  // found in the mount
  ASSERT_NE(d, nullptr);
  EXPECT_STREQ(static_cast<char*>(d), "inside");
  SHELL_freeFile(d);

  // The settings store reads its files through the loader.
  EXPECT_EQ(Settings::Instance().LoadFile("data\\cmn\\be\\engine.ini", "BE"), 1);
  EXPECT_EQ(Settings::Instance().GetInt("BE/A/X"), 5);

  std::vector<std::uint8_t> text(300, 'p');
  PutBytes(root_ / "install" / "packed.txt", archivewriter::Pack(text));
  d = DATAFILE_read("FILE", "packed.txt", 0, &size, nullptr, 0, true, 16, 0);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(size, 300u);
  EXPECT_EQ(std::strlen(static_cast<char*>(d)), 300u);
  SHELL_freeFile(d);
}

// A loader block asked for with an alignment offset has the byte at that
// offset on the alignment, holds the whole file and frees through the
// loader; packed data unpacked into such a block do the same.
TEST_F(DataTest, AnAlignmentOffsetPlacesTheAlignedByteInsideTheBlock) {
  std::string body(1000, 'a');
  for (std::size_t i = 0; i < body.size(); ++i) body[i] = char('a' + i % 26);
  Put(root_ / "install" / "offset.bin", body);
  std::vector<std::uint8_t> packed(body.begin(), body.end());
  PutBytes(root_ / "install" / "offsetpacked.bin", archivewriter::Pack(packed));
  for (const char* name : {"offset.bin", "offsetpacked.bin"}) {
    for (std::size_t offset : {std::size_t(0), std::size_t(4), std::size_t(8), std::size_t(100)}) {
      std::uint64_t size = 0;
      void* d = DATAFILE_read("FILE", name, 0, &size, nullptr, 0, name[6] == 'p', 64, offset);
      ASSERT_NE(d, nullptr) << name << " " << offset;
      EXPECT_EQ((reinterpret_cast<std::uintptr_t>(d) + offset) % 64, 0u) << name << " " << offset;
      EXPECT_EQ(size, body.size());
      EXPECT_EQ(std::memcmp(d, body.data(), body.size()), 0);
      SHELL_freeFile(d);
    }
  }
}

TEST_F(DataTest, AWholeFileLoadIsQueuedByBeginAndCollectedByFinish) {
  Put(root_ / "install" / "big.bin", std::string(300000, 'b'));
  WholeFileLoad load;
  std::uint64_t size = 0;
  ASSERT_TRUE(WHOLEFILE_begin(&load, "FILE", "big.bin", 0, &size, nullptr, 0, false, 64, 0));
  EXPECT_EQ(size, 300000u) << "the size is known once begin returns";
  EXPECT_NE(load.op, 0u) << "the read is in flight";
  // Other work in between: a second load on its own record.
  Put(root_ / "install" / "small.ini", "k=v");
  WholeFileLoad other;
  other.textFile = true;
  ASSERT_TRUE(WHOLEFILE_begin(&other, "System", "small.ini", 0, nullptr, nullptr, 0, false, 16, 0));
  char* text = static_cast<char*>(WHOLEFILE_finish(&other));
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "k=v") << "a text in the loader's block ends with a zero byte";
  SHELL_freeFile(text);
  auto* data = static_cast<char*>(WHOLEFILE_finish(&load));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(data) % 64, 0u) << "the caller's alignment";
  EXPECT_EQ(std::string(data, 300000), std::string(300000, 'b'));
  SHELL_freeFile(data);
}

TEST_F(DataTest, WholeFileLoadsThatFail) {
  Put(root_ / "install" / "empty.bin", "");
  WholeFileLoad load;
  std::uint64_t size = 77;
  EXPECT_FALSE(WHOLEFILE_begin(&load, "FILE", "empty.bin", 0, &size, nullptr, 0, false, 16, 0));
  EXPECT_EQ(size, 77u) << "an empty file reports nothing";
  EXPECT_FALSE(WHOLEFILE_begin(&load, "FILE", "missing.bin", 0, &size, nullptr, 0, false, 16, 0));
  EXPECT_EQ(load.file, 0u);
  // 259 characters are a name; 260 are not.
  const std::string name259 = std::string(255, 'n') + ".bin";
  Put(root_ / "install" / "long" / name259.substr(5), "x");
  EXPECT_FALSE(WHOLEFILE_begin(&load, "FILE", ("long/" + std::string(251, 'n') + "x.bin").c_str(), 0, nullptr,
                               nullptr, 0, false, 16, 0));
  const std::string within = "long/" + name259.substr(5);
  ASSERT_EQ(within.size(), 259u);
  ASSERT_TRUE(WHOLEFILE_begin(&load, "FILE", within.c_str(), 0, nullptr, nullptr, 0, false, 16, 0));
  void* data = WHOLEFILE_finish(&load);
  EXPECT_NE(data, nullptr);
  SHELL_freeFile(data);
  EXPECT_FALSE(WHOLEFILE_begin(&load, "FILE", (within + "x").c_str(), 0, nullptr, nullptr, 0, false, 16, 0));
  // Damaged packed data fail rather than hand over garbage.
  std::vector<std::uint8_t> packed = archivewriter::Pack(std::vector<std::uint8_t>(4000, 'q'));
  packed.resize(packed.size() / 2);
  PutBytes(root_ / "install" / "cut.bin", packed);
  ASSERT_TRUE(WHOLEFILE_begin(&load, "FILE", "cut.bin", 0, &size, nullptr, 0, true, 16, 0));
  EXPECT_EQ(WHOLEFILE_finish(&load), nullptr);
}

TEST_F(DataTest, WholeFileLoadsIntoACallersBlockAndOfPackedData) {
  Put(root_ / "install" / "notes.txt", "0123456789");
  char block[8];
  std::memset(block, '#', sizeof block);
  WholeFileLoad load;
  load.callerBlock = true;
  load.textFile = true;
  std::uint64_t size = 0;
  ASSERT_TRUE(WHOLEFILE_begin(&load, "FILE", "notes.txt", 0, &size, block, 6, false, 16, 0));
  EXPECT_EQ(WHOLEFILE_finish(&load), block) << "the capped read is a whole read";
  EXPECT_EQ(size, 10u) << "the full size";
  EXPECT_EQ(std::string(block, 8), "012345##") << "exactly the capacity, no zero byte";

  const std::vector<std::uint8_t> plain(3000, 'z');
  PutBytes(root_ / "install" / "packed.bin", archivewriter::Pack(plain));
  PutBytes(root_ / "install" / "plain.bin", plain);
  struct Case {
    const char* name;
    std::uint64_t capacity;
    bool written;
  } cases[] = {{"packed.bin", 3000, true}, {"packed.bin", 2999, false}, {"plain.bin", 3000, true}};
  for (const Case& c : cases) {
    std::vector<std::uint8_t> into(3000, 0);
    WholeFileLoad l;
    l.callerBlock = true;
    ASSERT_TRUE(WHOLEFILE_begin(&l, "FILE", c.name, 0, &size, into.data(), c.capacity, true, 16, 0)) << c.name;
    EXPECT_EQ(WHOLEFILE_finish(&l), into.data()) << c.name;
    EXPECT_EQ(size, 3000u) << c.name << ": the unpacked size";
    EXPECT_EQ(into == plain, c.written) << c.name << " into " << c.capacity;
    if (!c.written) EXPECT_EQ(into, std::vector<std::uint8_t>(3000, 0)) << "left unwritten";
  }
  // Into a block of the loader's: packed data unpacked, plain data copied.
  for (const char* name : {"packed.bin", "plain.bin"}) {
    WholeFileLoad l;
    ASSERT_TRUE(WHOLEFILE_begin(&l, "FILE", name, 0, &size, nullptr, 0, true, 16, 0));
    auto* data = static_cast<std::uint8_t*>(WHOLEFILE_finish(&l));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::vector<std::uint8_t>(data, data + 3000), plain) << name;
    SHELL_freeFile(data);
  }
}

TEST_F(DataTest, ADiscLoadIsTriedThreeTimes) {
  // The disc folder is the start-up folder here. An empty file fails the
  // load; on the disc it is tried again, a bounded number of times.
  Put(root_ / "install" / "empty.bin", "");
  Put(root_ / "docs" / "empty.bin", "");
  const std::string onDisc = std::string(SHELL_discDirectory()) + "empty.bin";
  const std::string offDisc = (root_ / "docs" / "empty.bin").string();
  EXPECT_TRUE(WHOLEFILE_ondiscdrive(onDisc.c_str())) << SHELL_discDirectory();
  EXPECT_FALSE(WHOLEFILE_ondiscdrive(offDisc.c_str()));
  WholeFileLoad load;
  const int before = FILESYS_executedCount(0);
  EXPECT_FALSE(WHOLEFILE_begin(&load, "FILE", offDisc.c_str(), 0, nullptr, nullptr, 0, false, 16, 0));
  const int once = FILESYS_executedCount(0) - before;
  EXPECT_GT(once, 0);
  EXPECT_FALSE(WHOLEFILE_begin(&load, "FILE", onDisc.c_str(), 0, nullptr, nullptr, 0, false, 16, 0));
  EXPECT_EQ(FILESYS_executedCount(0) - before - once, 3 * once);
}

TEST(WholeFile, EndsWith) {
  struct Case {
    const char* text;
    const char* suffix;
    bool ends;
  } cases[] = {{"a.txt", ".txt", true}, {"a.TXT", ".txt", false}, {"a.txt.bin", ".txt", false},
               {"abc", "", true},       {"ab", "xab", false},     {"aaa", "aa", true}};
  for (const Case& c : cases) EXPECT_EQ(WHOLEFILE_endswith(c.text, c.suffix), c.ends) << c.text << " " << c.suffix;
}

TEST(ShellTexts, LocaleAndFallbacks) {
  char out[32];
  SHELL_formatLocale("409", out, sizeof(out));
  EXPECT_STREQ(out, "00000409");
  SHELL_formatLocale("0000080c1", out, sizeof(out));
  EXPECT_STREQ(out, "0000080c1");
  std::vector<std::uint64_t> block(Settings::BlockSize(64, 4096) / 8 + 1);
  Settings::Instance().Shutdown();
  Settings::Instance().Init(64, block.data(), Settings::BlockSize(64, 4096), nullptr);
  Settings::Instance().SetString("OPTIONS/DEFAULT_TEXT_LANGUAGE", "xyz");
  EXPECT_EQ(std::u16string(SHELL_getSystemText(0)), u"Orba 7 is not installed correctly. Please reinstall.");
  Settings::Instance().SetString("OPTIONS/DEFAULT_TEXT_LANGUAGE", "ger");
  EXPECT_EQ(std::u16string(SHELL_getSystemText(0)), u"Orba 7 wurde nicht korrekt installiert. Bitte erneut installieren.");
  SHELL_setLanguageDefaults();
  EXPECT_STREQ(Settings::Instance().GetString("FE_DIR"), "data2/gui/");
  // The locale comes from the user's regional settings in the registry.
  fs::path reg = fs::temp_directory_path() / ("ob2_reg_" + std::to_string(std::random_device{}()));
  ScopedEnv registry("OB2_REGISTRY_DIR", reg.string());
  EXPECT_EQ(SHELL_getLocale(), nullptr);
  SHELL_applyBelgianKits();
  EXPECT_EQ(Settings::Instance().GetInt("SPECIAL_BELGIUM_KITS"), 0);
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Control Panel\\International", &key), LONG(ERROR_SUCCESS));
  const char16_t locale[] = u"80C";
  RegSetValueExW(key, u"Locale", REG_SZ, reinterpret_cast<const BYTE*>(locale), sizeof(locale));
  RegCloseKey(key);
  EXPECT_STREQ(SHELL_getLocale(), "0000080C");
  SHELL_applyBelgianKits();
  EXPECT_EQ(Settings::Instance().GetInt("SPECIAL_BELGIUM_KITS"), 1);
  fs::remove_all(reg);
  Settings::Instance().Shutdown();
}

}  // namespace

namespace {
std::string g_fakeCode;
int g_fakeSwitches = 0;
const char* FakeCode() { return g_fakeCode.c_str(); }
void FakeSetLanguage(const char* code) {
  g_fakeCode = code;
  ++g_fakeSwitches;
}
bool FakeText(std::int32_t id, char* out, std::size_t size) {
  const char* text = nullptr;
  if (id == 9431) text = g_fakeCode == "kor" ? "\xEC\x83\x89 %d / %d" : "Colour %d-%d";
  if (id == 9428) text = "Bad %s %d";
  if (id == 9432) text = "Three %d %d %d";
  if (id == 9430) text = "100%% %x";
  if (!text) return false;
  std::snprintf(out, size, "%s", text);
  return true;
}
const SHELL_LanguageDatabase kFakeDb = {FakeCode, FakeSetLanguage, FakeText};
}  // namespace

TEST(ShellTexts, TranslatedSystemTextsAreCheckedFormats) {
  std::vector<std::uint64_t> block(Settings::BlockSize(64, 4096) / 8 + 1);
  Settings::Instance().Shutdown();
  Settings::Instance().Init(64, block.data(), Settings::BlockSize(64, 4096), nullptr);
  SHELL_setLanguageDatabase(&kFakeDb);
  g_fakeCode = "";
  EXPECT_FALSE(SHELL_isLanguageDatabaseOpen());
  EXPECT_STREQ(Settings::Instance().GetString("FE_DIR"), "data2/gui/");
  g_fakeCode = "eng";
  EXPECT_TRUE(SHELL_isLanguageDatabaseOpen());

  struct Case {
    char const* name;
    char const* lang;
    int index;
    std::u16string text;
  } cases[] = {
      {"english", "eng", 2, u"Colour 7-280"},
      {"korean through a switch", "kor", 2, u"\uC0C9 7 / 280"},
      {"a text conversion is plain text", "eng", 1, u"Bad %s %d"},
      {"three conversions are plain text", "eng", 3, u"Three %d %d %d"},
      {"percent and hexadecimal", "eng", 0, u"100% 7"},
      {"no translation: fallback", "eng", 4, u"Orba 7 is not installed correctly. Please reinstall."},
  };
  for (auto const& c : cases) {
    Settings::Instance().SetString("OPTIONS/DEFAULT_TEXT_LANGUAGE", c.lang);
    g_fakeSwitches = 0;
    EXPECT_EQ(std::u16string(SHELL_getSystemText(c.index)), c.text) << c.name;
    EXPECT_EQ(g_fakeCode, "eng") << c.name << ": the language is switched back";
  }
  EXPECT_EQ(g_fakeSwitches, 0);
  SHELL_setLanguageDatabase(nullptr);
  Settings::Instance().Shutdown();
}
