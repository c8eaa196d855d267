// The controller configuration file: parsing with its limits, writing it
// back, the start-up choice of file and the tables handed to the devices.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/data/datafolder_testing.h"
#include "engine/platform/input/controlmapping.h"
#include "engine/platform/input/devicemanager_testing.h"
#include "engine/platform/xml/config.h"

using namespace OrbaInput;
namespace fs = std::filesystem;

namespace {

// A file with lines joined by CR LF.
std::string Crlf(std::initializer_list<const char*> lines) {
  // The last line gets its CR LF too, so a text made here ends in "ENDOFFILE\r\n".
  std::string s;
  for (const char* l : lines) s += std::string(l) + "\r\n";
  return s;
}

// The length goes along with the pointer, so a zero byte inside the text reaches the parser
// instead of cutting the text short on the way.
bool ParseText(ControllerConfig& c, const std::string& text) { return c.Parse(text.data(), text.size()); }

// Each section has three table lines, so table 2 is the third line below DEADZONES. The sections
// differ in their dead zones: one value per table, a single value, and a list with a value out of
// range. Control 57 stands twice in one line, since one key may serve two actions.
const std::string kThreeSections = Crlf({
    "PLATFORM=PC",
    "",
    "[Keyboard|]",
    "DEADZONES=0.2,0.3,0.4",
    "203|16|2,205|17|2",
    "28|0|2",
    "57|8|2,30|0|2,57|1|2",
    "",
    "",
    "[Gamepad F310|Logitech Dual Action|XBox 360 For Windows (Controller)]",
    "DEADZONES=0.2",
    "0|20|7,0|21|8",
    "1|0|2",
    "2|1|2",
    "[Generic|Joystick|default]",
    "DEADZONES=0.1,1.5,0.5",
    "0|0|2",
    "1|1|2",
    "3|2|2",
    "ENDOFFILE",
});

TEST(controller_config, SectionsAliasesDefaultAndDeadZones) {
  ControllerConfig c;
  ASSERT_TRUE(ParseText(c, kThreeSections));
  EXPECT_EQ(c.Platform(), "PC");
  ASSERT_EQ(c.EntryCount(), 3u);
  // The alias is written "default" and the search is for "Default", so this also rests on the
  // comparison ignoring case.
  EXPECT_EQ(c.GetDefaultEntry(), 2u) << "\"Default\" as an alias of the third section";
  EXPECT_EQ(c.FindEntry("xbox 360 for WINDOWS (controller)"), 1u);
  EXPECT_EQ(c.FindEntry("Logitech Dual Action"), 1u);
  // "Gamepad" is only the beginning of "Gamepad F310"; a name or alias has to match in full.
  EXPECT_EQ(c.FindEntry("Gamepad"), kNoEntry);
  EXPECT_STREQ(c.GetAliases(1), "Logitech Dual Action|XBox 360 For Windows (Controller)");
  EXPECT_STREQ(c.GetAliases(0), "");
  // Null means that there is no such section, while section 0, which exists without aliases, gives
  // an empty string.
  EXPECT_EQ(c.GetAliases(3), nullptr);

  const float perTable[] = {0.2f, 0.3f, 0.4f};
  for (unsigned k = 0; k < 3; ++k) {
    EXPECT_FLOAT_EQ(c.GetDeadZone(0, k), perTable[k]) << k;
    EXPECT_FLOAT_EQ(c.GetDeadZone(1, k), 0.2f) << "one value serves all tables";
  }
  EXPECT_FLOAT_EQ(c.GetDeadZone(2, 0), 0.1f);
  // The refused 1.5 still uses up its place in the list: table 1 keeps 0.0 and the 0.5 behind it
  // goes to table 2, not to table 1.
  EXPECT_FLOAT_EQ(c.GetDeadZone(2, 1), 0.0f) << "1.5 is not stored";
  EXPECT_FLOAT_EQ(c.GetDeadZone(2, 2), 0.5f);

  // ASSERT rather than EXPECT, because m[1] and m[2] are read below and need three mappings to be
  // there.
  ASSERT_EQ(c.GetTableCount(0, 2), 3u);
  const ControlMapping* m = c.GetTableMappings(0, 2);
  EXPECT_EQ(m[1].control, 30);
  EXPECT_EQ(m[1].action, 0);
  // Mappings keep the order of the text, and the second one for control 57 neither replaces nor
  // joins the first.
  EXPECT_EQ(m[2].action, 1);
  EXPECT_EQ(c.GetTableCount(1, 0), 2u);
  EXPECT_EQ(c.GetTableMappings(1, 0)[1].value, 8);
}

TEST(controller_config, SaveTextAndReloadKeepEverything) {
  ControllerConfig c;
  ASSERT_TRUE(ParseText(c, kThreeSections));
  // Changes the first mapping of the third table from 57|8|2 to 44|8|2, which is why the expected
  // start below ends in "44|8|2,".
  ASSERT_TRUE(c.ReplaceMapping(0, 2, 0, {44, 8, 2}));
  const std::string text = c.Format();
  // The blank lines between sections are gone; dead zones have one decimal.
  const std::string start = "PLATFORM=PC\r\n\r\n[Keyboard|]\r\nDEADZONES=0.2,0.3,0.4\r\n203|16|2,205|17|2\r\n28|0|2\r\n44|8|2,";
  EXPECT_EQ(text.substr(0, start.size()), start);
  // The 1.5 was never stored, so the value written for that table is the 0.0 it kept.
  EXPECT_NE(text.find("[Generic|Joystick|default]\r\nDEADZONES=0.1,0.0,0.5\r\n"), std::string::npos);
  // find gives the first place where a blank line stands before a header: offset 11, right behind
  // the 11 characters of "PLATFORM=PC".
  EXPECT_EQ(text.find("\r\n\r\n["), 0u + std::string("PLATFORM=PC").size());
  EXPECT_EQ(text.substr(text.size() - 11), "ENDOFFILE\r\n");

  ControllerConfig again;
  ASSERT_TRUE(ParseText(again, text));
  // Formatting settles after one round: text that Format wrote comes out of a second parse and
  // format byte for byte the same.
  EXPECT_EQ(again.Format(), text);
  // The counts must agree before the loop, which dereferences Entry(e) of both configurations
  // without a null check.
  ASSERT_EQ(again.EntryCount(), c.EntryCount());
  for (unsigned e = 0; e < c.EntryCount(); ++e) {
    EXPECT_EQ(again.Entry(e)->name, c.Entry(e)->name);
    EXPECT_EQ(again.Entry(e)->aliases, c.Entry(e)->aliases);
    for (unsigned k = 0; k < 3; ++k) {
      EXPECT_FLOAT_EQ(again.GetDeadZone(e, k), c.GetDeadZone(e, k));
      ASSERT_EQ(again.GetTableCount(e, k), c.GetTableCount(e, k));
      for (unsigned i = 0; i < c.GetTableCount(e, k); ++i) {
        EXPECT_EQ(again.GetTableMappings(e, k)[i].control, c.GetTableMappings(e, k)[i].control);
        EXPECT_EQ(again.GetTableMappings(e, k)[i].action, c.GetTableMappings(e, k)[i].action);
        EXPECT_EQ(again.GetTableMappings(e, k)[i].value, c.GetTableMappings(e, k)[i].value);
      }
    }
  }
  // Dead zones come back rounded to one decimal.
  c.SetDeadZone(1, 0, 0.26f);
  ControllerConfig rounded;
  ASSERT_TRUE(ParseText(rounded, c.Format()));
  // SetDeadZone stores 0.26 as given; the rounding to 0.3 happens only on the way through the
  // text.
  EXPECT_FLOAT_EQ(rounded.GetDeadZone(1, 0), 0.3f);
}

TEST(controller_config, MappingEditsStayWithinTheirTables) {
  ControllerConfig c;
  const unsigned e = c.AddEntry("Pad", "", 3);
  // Fills table 2 to its limit, with indices 0 to 31, so the next mapping is the first one too
  // many.
  for (int i = 0; i < 32; ++i) ASSERT_TRUE(c.AddMapping(e, 2, {i, i, 2}));
  // Kept for the comparison further down: the address must survive both the refused and the
  // accepted edits.
  const ControlMapping* before = c.GetTableMappings(e, 2);
  EXPECT_FALSE(c.AddMapping(e, 2, {32, 0, 2})) << "a 33rd mapping";
  EXPECT_EQ(c.GetTableCount(e, 2), 32u);
  EXPECT_FALSE(c.AddMapping(e, 3, {0, 0, 2})) << "no table 3";
  // Table 1 exists and is empty, so only the negative control can be the reason for the refusal.
  EXPECT_FALSE(c.AddMapping(e, 1, {-1, 0, 2})) << "a signed control cannot be written back";
  // Index 32 is one past the last mapping. Replacing does not append, so this fails while index 31
  // below succeeds.
  EXPECT_FALSE(c.ReplaceMapping(e, 2, 32, {1, 1, 2}));
  EXPECT_TRUE(c.ReplaceMapping(e, 2, 31, {7, 9, 2}));
  EXPECT_EQ(c.GetTableMappings(e, 2), before) << "the pollers' pointer stays valid";
  EXPECT_EQ(c.AddEntry(std::string(64, 'n'), "", 3), kNoEntry);
  EXPECT_EQ(c.AddEntry("n", std::string(256, 'a'), 3), kNoEntry);
  // Exactly at both limits, 63 and 255 characters; the two calls before it are one character over,
  // each in one argument only.
  EXPECT_NE(c.AddEntry(std::string(63, 'n'), std::string(255, 'a'), 3), kNoEntry);
  // The word has 8 characters, one more than the 7 that the parser accepts in the cases further
  // down.
  EXPECT_FALSE(c.SetPlatform("PLATFORM"));
  EXPECT_TRUE(c.SetPlatform("PC_X64"));
}

// Gives n mappings, whatever the name says, in the form i|i|2: n = 3 gives "0|0|2,1|1|2,2|2|2".
// The comma goes before every mapping but the first, because a trailing comma would get the whole
// section dropped.
std::string ThirtyTwo(int n) {
  std::string line;
  for (int i = 0; i < n; ++i) line += (i ? "," : "") + std::to_string(i) + "|" + std::to_string(i) + "|2";
  return line;
}

TEST(controller_config, BadFilesAndBadSections) {
  // The first fields run from 1 to 3 here and from 4 to 6 in the next section, so a mapping shows
  // which table line it came from.
  const std::string good = "[Good|Default]\r\nDEADZONES=0.1\r\n1|1|2\r\n2|2|2\r\n3|3|2\r\n";
  const std::string next = "[Next|]\r\nDEADZONES=0.1\r\n4|4|2\r\n5|5|2\r\n6|6|2\r\n";
  // The 32 mappings take 235 characters: ten of 5, twenty-two of 7 and 31 commas. The remaining
  // 276 are spaces, so the line reaches the longest accepted length without exceeding the mapping
  // limit. The case of 512 adds one more space, so length alone is what drops that section.
  const std::string line511 = ThirtyTwo(32) + std::string(511 - ThirtyTwo(32).size(), ' ');
  // A damaged section costs only itself, while damage to the frame of the file (platform line,
  // ENDOFFILE, not one section kept) rejects the whole text. For a rejected text the sections
  // field is not used.
  struct Case {
    const char* what;
    std::string text;
    bool parses;
    unsigned sections;  // kept, the good one included
  } cases[] = {
      {"the good section alone", "PLATFORM=PC\r\n" + good + "ENDOFFILE\r\n", true, 1},
      {"no ENDOFFILE", "PLATFORM=PC\r\n" + good, false, 0},
      {"no platform line", "[Good|]\r\nDEADZONES=0.1\r\n1|1|2\r\nENDOFFILE\r\n", false, 0},
      {"platform word of 8", "PLATFORM=PCPCPCPC\r\n" + good + "ENDOFFILE\r\n", false, 0},
      {"no section", "PLATFORM=PC\r\n\r\nENDOFFILE\r\n", false, 0},
      {"no section kept", "PLATFORM=PC\r\n[Bad]\r\nDEADZONES=0.1\r\n1|1|2\r\nENDOFFILE\r\n", false, 0},
      {"header without '|'", "PLATFORM=PC\r\n" + good + "[Bad]\r\nDEADZONES=0.1\r\n1|1|2\r\n1|1|2\r\n1|1|2\r\nENDOFFILE\r\n", true, 1},
      {"header without ']'", "PLATFORM=PC\r\n[Bad|x\r\nDEADZONES=0.1\r\n1|1|2\r\n1|1|2\r\n1|1|2\r\n" + good + "ENDOFFILE\r\n", true, 1},
      {"name of 64", "PLATFORM=PC\r\n" + good + "[" + std::string(64, 'n') + "|]\r\nDEADZONES=0.1\r\n1|1|2\r\n1|1|2\r\n1|1|2\r\nENDOFFILE\r\n", true, 1},
      {"aliases of 256", "PLATFORM=PC\r\n" + good + "[n|" + std::string(256, 'a') + "]\r\nDEADZONES=0.1\r\n1|1|2\r\n1|1|2\r\n1|1|2\r\nENDOFFILE\r\n", true, 1},
      {"33 mappings", "PLATFORM=PC\r\n" + good + "[n|]\r\nDEADZONES=0.1\r\n" + ThirtyTwo(33) + "\r\n1|1|2\r\n1|1|2\r\nENDOFFILE\r\n", true, 1},
      {"32 mappings", "PLATFORM=PC\r\n" + good + "[n|]\r\nDEADZONES=0.1\r\n" + ThirtyTwo(32) + "\r\n1|1|2\r\n1|1|2\r\nENDOFFILE\r\n", true, 2},
      {"a line of 511", "PLATFORM=PC\r\n" + good + "[n|]\r\nDEADZONES=0.1\r\n" + line511 + "\r\n1|1|2\r\n1|1|2\r\nENDOFFILE\r\n", true, 2},
      {"a line of 512", "PLATFORM=PC\r\n" + good + "[n|]\r\nDEADZONES=0.1\r\n" + line511 + " \r\n1|1|2\r\n1|1|2\r\nENDOFFILE\r\n", true, 1},
      {"platform word of 7", "PLATFORM=PCPCPCP\r\n" + good + "ENDOFFILE\r\n", true, 1},
      {"too few table lines", "PLATFORM=PC\r\n" + good + "[Short|]\r\nDEADZONES=0.1\r\n1|1|2\r\n" + next + "ENDOFFILE\r\n", true, 2},
      {"no dead-zone line", "PLATFORM=PC\r\n" + good + "[n|]\r\n1|1|2\r\n1|1|2\r\n1|1|2\r\nENDOFFILE\r\n", true, 1},
      {"malformed mapping", "PLATFORM=PC\r\n" + good + "[n|]\r\nDEADZONES=0.1\r\n1|1\r\n1|1|2\r\n1|1|2\r\nENDOFFILE\r\n", true, 1},
      {"trailing comma", "PLATFORM=PC\r\n" + good + "[n|]\r\nDEADZONES=0.1\r\n1|1|2,\r\n1|1|2\r\n1|1|2\r\nENDOFFILE\r\n", true, 1},
      {"a value beyond 32 bits", "PLATFORM=PC\r\n" + good + "[n|]\r\nDEADZONES=0.1\r\n1|1|2\r\n1|99999999999|2\r\n1|1|2\r\nENDOFFILE\r\n", true, 1},
      // The reader reads over empty lines, wherever they stand.
      {"empty lines inside a section", "PLATFORM=PC\r\n[Good|]\r\n\r\nDEADZONES=0.1\r\n\r\n1|1|2\r\n2|2|2\r\n\r\n\r\n3|3|2\r\nENDOFFILE\r\n", true, 1},
      {"lines ending in LF alone", "PLATFORM=PC\n[Good|]\nDEADZONES=0.1\n1|1|2\n2|2|2\n3|3|2\nENDOFFILE\n", true, 1},
      {"a zero byte ends the text", std::string("PLATFORM=PC\r\n") + good + std::string(1, '\0') + "ENDOFFILE\r\n", false, 0},
  };
  for (const Case& k : cases) {
    ControllerConfig c;
    // This entry shows what Parse does to earlier contents. On success it must be gone, so "the
    // good section alone" leaves 1 entry and not 2; on failure it must be the one that remains.
    c.AddEntry("before", "", 3);
    EXPECT_EQ(ParseText(c, k.text), k.parses) << k.what;
    EXPECT_EQ(c.EntryCount(), k.parses ? k.sections : 1u) << k.what << ": a rejected text changes nothing";
  }
  // The section after a dropped one still reads, from its own header on.
  ControllerConfig c;
  // The short section lies between two whole ones, so its missing table lines must not be taken
  // from the section that follows.
  ASSERT_TRUE(ParseText(c, "PLATFORM=PC\r\n" + next + "[Short|]\r\nDEADZONES=0.1\r\n1|1|2\r\n" + good + "ENDOFFILE\r\n"));
  ASSERT_EQ(c.EntryCount(), 2u);
  EXPECT_EQ(c.Entry(1)->name, "Good");
  // Control 3 in table 2 is the third table line of the good section, so its tables have not
  // shifted by a line.
  EXPECT_EQ(c.GetTableMappings(1, 2)[0].control, 3);
  EXPECT_EQ(c.GetDefaultEntry(), 1u);
}

TEST(controller_config, FormatRefusesALineItCouldNotReadBack) {
  ControllerConfig c;
  const unsigned e = c.AddEntry("Pad", "", 1);
  // One mapping takes 34 characters here, so 32 of them with their 31 commas make a line of 1119,
  // far beyond the 511 that can be read. The control is positive because AddMapping refuses a
  // negative one; action and value may carry a sign.
  for (int i = 0; i < 32; ++i) ASSERT_TRUE(c.AddMapping(e, 0, {2000000000, -2000000000, -2000000000}));
  EXPECT_EQ(c.Format(), "");
  EXPECT_FALSE(c.Save());
}

TEST(controller_config, TablesHandedToThePadKindDevices) {
  ControllerConfig c;
  ASSERT_TRUE(ParseText(c, kThreeSections));
  // The four names belong to pollers 2 to 5, in that order, as the expectations below show.
  NamedTestDevices devices("Keyboard", "Unknown Pad", "No Pad connected", "Logitech Dual Action");
  ApplyControllerMappingTable(devices, &c, 2);
  EXPECT_EQ(devices.GetPoller(0)->Mappings(), nullptr) << "the text keyboard keeps its own table";
  // Addresses are compared, not contents: the poller reads the configuration's own table, so the
  // configuration has to outlive that use.
  EXPECT_EQ(devices.GetPoller(2)->Mappings(), c.GetTableMappings(0, 2));
  EXPECT_EQ(devices.GetPoller(2)->MappingCount(), 3);
  EXPECT_EQ(devices.GetPoller(3)->Mappings(), c.GetTableMappings(2, 2)) << "no section of its own: the default";
  EXPECT_EQ(devices.GetPoller(4)->Mappings(), c.GetTableMappings(2, 2));
  EXPECT_EQ(devices.GetPoller(5)->Mappings(), c.GetTableMappings(1, 2)) << "found by alias";
  ApplyControllerMappingTable(devices, &c, 0);
  // A second call moves the pollers to another table of the same section; table 0 of this one
  // holds two mappings where table 2 holds one.
  EXPECT_EQ(devices.GetPoller(5)->Mappings(), c.GetTableMappings(1, 0));
  EXPECT_EQ(devices.GetPoller(5)->MappingCount(), 2);

  // Neither a matching section nor a default one: no mappings at all.
  ControllerConfig bare;
  // A file whose only section has a single table line parses, and here it names no default.
  ASSERT_TRUE(ParseText(bare, "PLATFORM=PC\r\n[Keyboard|]\r\nDEADZONES=0\r\n1|1|2\r\nENDOFFILE\r\n"));
  ApplyControllerMappingTable(devices, &bare, 0);
  EXPECT_EQ(devices.GetPoller(2)->MappingCount(), 1);
  // Until this call poller 3 pointed at the default table of c. Null and a count of 0 show that it
  // is reset and not left with the earlier configuration.
  EXPECT_EQ(devices.GetPoller(3)->Mappings(), nullptr);
  EXPECT_EQ(devices.GetPoller(3)->MappingCount(), 0);
}

// The start-up choice of file, in a data folder of its own.
class controller_config_files : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.Open("ob2-ctlcfg"));
    // The Config instance is shared by the whole process, so entries from an earlier test are
    // removed before the paths are added.
    GWLAB::Config::Instance().Clear();
    GWLAB::ConfigPaths* paths = GWLAB::Config::Instance().GetGlobal();
    paths->Add("input_original", "data2/input_original.ini");
    paths->Add("input_user", "data2/input_user.ini");
    // The two texts differ only in the section name, so the name of the first section tells which
    // file was read.
    shipped_ = Crlf({"PLATFORM=PC", "[Shipped|Default]", "DEADZONES=0.2", "1|1|2", "2|2|2", "3|3|2", "ENDOFFILE"});
    user_ = Crlf({"PLATFORM=PC", "[Mine|Default]", "DEADZONES=0.2", "1|1|2", "2|2|2", "3|3|2", "ENDOFFILE"});
  }
  void TearDown() override {
    // Cleared here too, so that the paths do not stay behind for tests that know nothing of this
    // folder.
    GWLAB::Config::Instance().Clear();
    folder_.Close();
  }
  fs::path File(const std::string& relative) const { return fs::path(folder_.Root()) / relative; }
  std::string Read(const std::string& relative) const {
    // Binary mode keeps the CR LF pairs, which the byte-for-byte comparisons need. A file that is
    // missing reads as an empty string.
    std::ifstream in(File(relative), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void Age(const std::string& relative, int seconds) const {
    // Moves the file's own time back instead of waiting. Files written one right after the other
    // may carry nearly equal times, and 60 seconds make the order certain.
    fs::last_write_time(File(relative), fs::last_write_time(File(relative)) - std::chrono::seconds(seconds));
  }
  std::string FirstName(const ControllerConfig& c) const { return c.EntryCount() ? c.Entry(0)->name : ""; }

  EngineDataFolder folder_;
  std::string shipped_, user_;
};

TEST_F(controller_config_files, MissingUserFileIsMadeFromTheShippedOne) {
  folder_.Put("data2/input_original.ini", shipped_);
  std::unique_ptr<ControllerConfig> c = ChooseControllerConfigFile();
  ASSERT_TRUE(c);
  // The text comes from the shipped file, but the path is already the user's, so a later Save goes
  // there.
  EXPECT_EQ(FirstName(*c), "Shipped");
  EXPECT_EQ(c->Path(), "data2/input_user.ini");
  EXPECT_EQ(Read("data2/input_user.ini"), shipped_);
  // A change is saved to the user's file only.
  ASSERT_TRUE(c->ReplaceMapping(0, 2, 0, {9, 9, 2}));
  ASSERT_TRUE(c->Save());
  // No mapping in the shipped text reads 9|9|2, so finding it proves that the change reached the
  // file.
  EXPECT_NE(Read("data2/input_user.ini").find("9|9|2"), std::string::npos);
  EXPECT_EQ(Read("data2/input_original.ini"), shipped_);
}

TEST_F(controller_config_files, LegacyFileIsCopiedWhenNotEmpty) {
  folder_.Put("data2/input_original.ini", shipped_);
  const std::string legacy = std::string(SHELL_getSaveFolder()) + "\\user\\devdata.dat";
  std::string native = legacy;
  // Outside Windows a backslash is an ordinary character in a file name, so the path needs forward
  // slashes before std::filesystem can split it into folders.
  for (char& ch : native)
    if (ch == '\\') ch = '/';
  // An output stream creates a file but not the folders above it.
  fs::create_directories(fs::path(native).parent_path());
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // choice is made.
  std::ofstream(native, std::ios::binary) << user_;
  std::unique_ptr<ControllerConfig> c = ChooseControllerConfigFile();
  ASSERT_TRUE(c);
  EXPECT_EQ(FirstName(*c), "Mine");
  // With both sources present the legacy file wins over the shipped one, and it is copied
  // unchanged.
  EXPECT_EQ(Read("data2/input_user.ini"), user_);

  // An empty legacy file is passed over.
  fs::remove(File("data2/input_user.ini"));
  // Truncating leaves a file that exists with a length of 0, which is a different case from no
  // file at all. The user's file had to go first, or it would have been there to choose.
  std::ofstream(native, std::ios::binary | std::ios::trunc).flush();
  c = ChooseControllerConfigFile();
  ASSERT_TRUE(c);
  EXPECT_EQ(FirstName(*c), "Shipped");
}

TEST_F(controller_config_files, NewerShippedFileReplacesTheUsersWhichIsKept) {
  folder_.Put("data2/input_original.ini", shipped_);
  folder_.Put("data2/input_user.ini", user_);
  // Makes the user's file a minute older than the shipped one, which is the condition for
  // replacing it.
  Age("data2/input_user.ini", 60);
  std::unique_ptr<ControllerConfig> c = ChooseControllerConfigFile();
  ASSERT_TRUE(c);
  EXPECT_EQ(FirstName(*c), "Shipped");
  EXPECT_EQ(Read("data2/input_user.ini"), shipped_);
  // The replaced settings are not lost: the old text stands unchanged under the added .bak ending.
  EXPECT_EQ(Read("data2/input_user.ini.bak"), user_);

  // A user file as new as the shipped one stays.
  folder_.Put("data2/input_user.ini", user_);
  // The first choice left the shipped text in the user's file, so the user's own text was put back
  // above; now the shipped file is the older one.
  Age("data2/input_original.ini", 60);
  c = ChooseControllerConfigFile();
  ASSERT_TRUE(c);
  EXPECT_EQ(FirstName(*c), "Mine");
}

TEST_F(controller_config_files, ReadOnlyUserFileIsMadeWritable) {
  folder_.Put("data2/input_original.ini", shipped_);
  folder_.Put("data2/input_user.ini", user_);
  // With the shipped file older, the user's file is kept and not replaced. A fresh copy could be
  // writable anyway and would prove nothing here.
  Age("data2/input_original.ini", 60);
  // The remove option clears just these three write bits and leaves the read permissions as they
  // were.
  fs::permissions(File("data2/input_user.ini"), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  std::unique_ptr<ControllerConfig> c = ChooseControllerConfigFile();
  ASSERT_TRUE(c);
  EXPECT_NE(fs::status(File("data2/input_user.ini")).permissions() & fs::perms::owner_write, fs::perms::none);
}

TEST_F(controller_config_files, BrokenUserFileGivesWayToTheShippedText) {
  folder_.Put("data2/input_original.ini", shipped_);
  folder_.Put("data2/input_user.ini", "PLATFORM=PC\r\n[Mine|Default]\r\nDEADZONES=0.2\r\n1|1|2\r\n");
  // Rules out the age comparison as the reason for the shipped text: the user's file is the newer
  // one and gives way only because it does not parse.
  Age("data2/input_original.ini", 60);
  std::unique_ptr<ControllerConfig> c = ChooseControllerConfigFile();
  ASSERT_TRUE(c);
  EXPECT_EQ(FirstName(*c), "Shipped");
  EXPECT_EQ(c->Path(), "data2/input_user.ini") << "a save mends the user's file";
  ASSERT_TRUE(c->Save());
  // Save writes what Format returns, so afterwards the user's file is a complete text again, while
  // the shipped file stays untouched.
  EXPECT_EQ(Read("data2/input_user.ini"), c->Format());
  EXPECT_EQ(Read("data2/input_original.ini"), shipped_);
}

TEST_F(controller_config_files, NoFileAtAll) {
  // Both paths are configured but neither file exists; the result is null and not an empty
  // configuration, so callers have to check it.
  EXPECT_EQ(ChooseControllerConfigFile(), nullptr);
  EXPECT_EQ(ControllerConfig::Load("data2/none.ini"), nullptr);
  EXPECT_EQ(ControllerConfig::Load(nullptr), nullptr);
}

}  // namespace
