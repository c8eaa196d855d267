#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/platform/data/datafile.h"
#include "platform/testing/scopedenv.h"
#include "engine/platform/data/shellpaths.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/sys/filesys.h"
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
