#include "engine/platform/settings/settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/platform/settings/fileloader.h"

namespace {

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(Settings::kEngineEntries, Settings::kEngineArena); }
  void TearDown() override { s().Shutdown(); }
  void Reset(std::uint32_t entries, std::size_t arena) {
    s().Shutdown();
    block_.assign(Settings::BlockSize(entries, arena) / 8 + 1, 0);
    s().Init(entries, block_.data(), Settings::BlockSize(entries, arena), nullptr);
  }
  static Settings& s() { return Settings::Instance(); }
  int Parse(const std::string& text, const char* prefix = nullptr) {
    return s().ParseText(text.data(), text.size(), prefix);
  }
  std::string Format(const char* key) {
    char out[300];
    s().FormatValue(key, out, sizeof(out));
    return out;
  }
  std::vector<std::uint64_t> block_;
};

TEST(HashTable, SizingAndCollidingKeysStayApart) {
  std::uint32_t slots = 0;
  HASHTABLE_memSize(2046, &slots);
  EXPECT_EQ(slots, 2048u);
  HASHTABLE_memSize(0, &slots);
  EXPECT_EQ(slots, 1u);

  // djb2 over two characters and the terminator: 33 * c1 + c2 decides, so
  // "B0" and "AQ" share a hash.
  std::string a = "B0", b = "AQ";
  ASSERT_EQ(HASHTABLE_hash(a.c_str(), 5381), HASHTABLE_hash(b.c_str(), 5381));
  std::vector<std::uint64_t> mem(HASHTABLE_memSize(4, nullptr) / 8 + 1);
  HASHTABLE* t = HASHTABLE_init(mem.data(), HASHTABLE_memSize(4, nullptr), 4);
  int one = 1, two = 2;
  EXPECT_EQ(HASHTABLE_insert(t, a.c_str(), &one), 1);
  EXPECT_EQ(HASHTABLE_find(t, b.c_str()), nullptr);
  EXPECT_EQ(HASHTABLE_insert(t, b.c_str(), &two), 1);
  EXPECT_EQ(HASHTABLE_find(t, a.c_str()), &one);
  EXPECT_EQ(HASHTABLE_find(t, b.c_str()), &two);
  EXPECT_EQ(HASHTABLE_insert(t, "X", &one), 1);
  EXPECT_EQ(HASHTABLE_insert(t, "Y", &one), 1);
  EXPECT_EQ(HASHTABLE_insert(t, "Z", &one), -1);  // four slots, four keys
  EXPECT_EQ(HASHTABLE_insert(t, "Y", &two), 0);   // replacing still works
  EXPECT_EQ(HASHTABLE_find(t, "Y"), &two);

  int visited = 0;
  HASHTABLE_ITER it;
  HASHTABLE_iterBegin(&it, t);
  const char* key = nullptr;
  while (HASHTABLE_iterNext(&it, &key)) ++visited;
  EXPECT_EQ(visited, 4);
  EXPECT_EQ(key, nullptr);
}

TEST(HashTable, Djb2IncludesTerminator) {
  // h = 5381*33 + 'A', then *33 + 0.
  EXPECT_EQ(HASHTABLE_hash("A", 5381), (5381u * 33u + 'A') * 33u);
  EXPECT_EQ(HASHTABLE_hash("", 7), 7u * 33u);
}

TEST_F(SettingsTest, MissingKeysReadAsDefaults) {
  EXPECT_FALSE(s().Exists("NOPE"));
  EXPECT_EQ(s().GetType("NOPE"), Settings::MISSING);
  EXPECT_EQ(s().GetInt("NOPE"), 0);
  EXPECT_EQ(s().GetIntOr("NOPE", 7), 7);
  EXPECT_EQ(s().GetString("NOPE"), nullptr);
  EXPECT_STREQ(s().GetStringOr("NOPE", "d"), "d");
  EXPECT_EQ(s().GetFloatOr("NOPE", 2.5f), 2.5f);
  std::int32_t i = 9;
  EXPECT_EQ(s().GetIntTo("NOPE", &i), 0);
  EXPECT_EQ(i, 9);
  float f = 3;
  EXPECT_FALSE(s().GetFloatTo("NOPE", &f));
  EXPECT_EQ(f, 3.0f);
  EXPECT_EQ(Format("NOPE"), "");
  EXPECT_EQ(s().AddBinding("NOPE", &i), nullptr);
}

TEST_F(SettingsTest, LowerCaseKeyReachesTheSameEntryAndKeepsBindings) {
  s().SetInt("OPTIONS/RESOLUTION", 3);
  std::int32_t bound = 0;
  s().BindInt("OPTIONS/RESOLUTION", &bound);
  EXPECT_EQ(bound, 3);
  EXPECT_EQ(s().GetInt("options/resolution"), 3);
  s().SetInt("options/Resolution", 5);
  EXPECT_EQ(bound, 5);
  EXPECT_EQ(s().GetInt("OPTIONS/RESOLUTION"), 5);
}

TEST_F(SettingsTest, TypesAndRawWords) {
  s().SetFloat("F", 1.5f);
  s().SetInt("I", -3);
  EXPECT_EQ(s().GetFloat("I"), -3.0f);
  EXPECT_EQ(s().GetFloat("F"), 1.5f);
  std::uint32_t bits;
  float f = 1.5f;
  std::memcpy(&bits, &f, 4);
  EXPECT_EQ(std::uint32_t(s().GetInt("F")), bits);  // raw word, not converted
  EXPECT_EQ(Format("F"), "1.5000");
  s().SetFloat("H", 0.5f);
  EXPECT_EQ(Format("H"), "0.5000");
  EXPECT_EQ(Format("I"), "-3");
  s().SetString("S", "text");
  EXPECT_EQ(s().GetType("S"), Settings::STRING);
  EXPECT_EQ(Format("S"), "text");
  EXPECT_EQ(s().GetString("I"), nullptr);
  char small[3];
  s().FormatValue("S", small, sizeof(small));
  EXPECT_STREQ(small, "te");
}

TEST_F(SettingsTest, BindingsFollowChangesMostRecentFirst) {
  std::int32_t a = 0, b = 0;
  float f = 0;
  s().BindInt("K", &a);
  s().AddBinding("K", &b);
  s().AddBinding("K", &b);  // same address: no second node
  std::size_t before = s().ArenaFree();
  s().AddBinding("K", &b);
  EXPECT_EQ(s().ArenaFree(), before);
  s().SetInt("K", 42);
  EXPECT_EQ(a, 42);
  EXPECT_EQ(b, 42);

  // A float variable bound to a key that later receives an integer gets its bits.
  s().BindFloat("G", &f);
  EXPECT_EQ(f, 0.0f);
  s().SetFloat("G", 2.0f);
  EXPECT_EQ(f, 2.0f);
  s().SetInt("G", 1);
  std::uint32_t bits;
  std::memcpy(&bits, &f, 4);
  EXPECT_EQ(bits, 1u);

  // One variable bound to two keys follows both.
  std::int32_t both = 0;
  s().BindInt("P", &both);
  s().BindInt("Q", &both);
  s().SetInt("P", 1);
  EXPECT_EQ(both, 1);
  s().SetInt("Q", 2);
  EXPECT_EQ(both, 2);
}

TEST_F(SettingsTest, SetStringReusesStorageWhenItFits) {
  const char* bound = nullptr;
  s().SetString("NAME", "longer text");
  s().AddBinding("NAME", &bound);
  const char* first = s().GetString("NAME");
  s().SetString("NAME", "short");
  EXPECT_EQ(s().GetString("NAME"), first);
  EXPECT_STREQ(bound ? bound : first, "short");
  s().SetString("NAME", "a much longer text than before");
  EXPECT_NE(s().GetString("NAME"), first);
  EXPECT_EQ(bound, s().GetString("NAME"));
  EXPECT_STREQ(bound, "a much longer text than before");
}

TEST_F(SettingsTest, ParseValueTable) {
  struct Case {
    const char* text;
    int type;
    std::int32_t i;
    float f;
    const char* s;
  } cases[] = {
      {"-12", Settings::INT, -12, 0, nullptr},
      {"0x1F", Settings::INT, 31, 0, nullptr},
      {"0xffffffff", Settings::INT, -1, 0, nullptr},
      {"1.5", Settings::FLOAT, 0, 1.5f, nullptr},
      {"-.25", Settings::FLOAT, 0, -0.25f, nullptr},
      {"  7  ", Settings::INT, 7, 0, nullptr},
      {"1.2.3", Settings::STRING, 0, 0, "1.2.3"},
      {"+5", Settings::STRING, 0, 0, "+5"},
      {"abc", Settings::STRING, 0, 0, "abc"},
      {"", Settings::STRING, 0, 0, ""},
      {"-", Settings::STRING, 0, 0, "-"},
      {".", Settings::STRING, 0, 0, "."},
      {"0x", Settings::STRING, 0, 0, "0x"},
      {"1 2", Settings::STRING, 0, 0, "1 2"},
      {"1e5", Settings::STRING, 0, 0, "1e5"},
      {"-0x10", Settings::STRING, 0, 0, "-0x10"},
      {"4294967297", Settings::INT, 1, 0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    s().ParseValue("V", c.text);
    ASSERT_EQ(s().GetType("V"), c.type);
    if (c.type == Settings::INT) {
      EXPECT_EQ(s().GetInt("V"), c.i);
    } else if (c.type == Settings::FLOAT) {
      EXPECT_EQ(s().GetFloat("V"), c.f);
    } else {
      EXPECT_STREQ(s().GetString("V"), c.s);
    }
  }
}

TEST_F(SettingsTest, ParseTextSectionsPrefixesAndComments) {
  const std::string text =
      "// header comment\r\n"
      "[A]\r\n"
      "x = 1\r\n"
      "\r\n"
      "[B]\n"
      "x = 2 // trailing comment\n"
      "two words = \"  padded\"\n"
      "q = \"a // b\"\n"
      "eq = a=b[c]\n"
      "[Sub/Dir]\n"
      "Name = value with blanks   \n"
      "empty =\n";
  EXPECT_EQ(Parse(text, "P"), 7);
  EXPECT_EQ(s().GetInt("P/A/X"), 1);
  EXPECT_EQ(s().GetInt("P/B/X"), 2);
  EXPECT_STREQ(s().GetString("P/B/TWOWORDS"), "  padded");
  EXPECT_STREQ(s().GetString("P/B/Q"), "a");
  EXPECT_STREQ(s().GetString("P/B/EQ"), "a=b[c]");
  EXPECT_STREQ(s().GetString("P/SUB/DIR/NAME"), "value with blanks");
  EXPECT_STREQ(s().GetString("P/SUB/DIR/EMPTY"), "");
}

TEST_F(SettingsTest, ParseTextOddLines) {
  // A name without '=' runs on into the next line's name.
  EXPECT_EQ(Parse("foo\nbar = 3\n"), 1);
  EXPECT_EQ(s().GetInt("FOOBAR"), 3);
  // A name at the very end without '=' gets an empty value.
  EXPECT_EQ(Parse("x=1\ntail"), 2);
  EXPECT_STREQ(s().GetString("TAIL"), "");
  // Single slashes, quotes and brackets vanish from names.
  EXPECT_EQ(Parse("a/b\"c\"[d] = 4"), 1);
  EXPECT_EQ(s().GetInt("ABCD"), 4);
  // No section: plain names; a value line with no name is skipped.
  EXPECT_EQ(Parse("= 5\nplain=6"), 1);
  EXPECT_EQ(s().GetInt("PLAIN"), 6);
  // Only blank lines and comments.
  EXPECT_EQ(Parse("\n\n// nothing\n\r\n"), 0);
  // Embedded NUL bytes are ignored rather than ending the text.
  EXPECT_EQ(Parse(std::string("n\0m = 8", 7)), 1);
  EXPECT_EQ(s().GetInt("NM"), 8);
}

TEST_F(SettingsTest, ParseTextLongLinesAreBounded) {
  std::string longValue(1000, 'v');
  std::string longName(300, 'n');
  std::string text = "ok = " + longValue + "\n" + longName + " = 1\n[" + std::string(253, 's') +
                     "]\nkey = 2\n[S]\nlast = 3\n";
  EXPECT_EQ(Parse(text), 2);  // the long name and the long key are skipped
  EXPECT_EQ(std::strlen(s().GetString("OK")), 255u);
  EXPECT_EQ(s().GetInt("S/LAST"), 3);
  EXPECT_FALSE(s().Exists(std::string(255, 'N').c_str()));
}

TEST_F(SettingsTest, FullTableAndArenaRefuseInserts) {
  Reset(4, 4096);  // 8 slots
  for (int i = 0; i < 8; ++i) s().SetInt(("K" + std::to_string(i)).c_str(), i);
  s().SetInt("EXTRA", 1);
  EXPECT_FALSE(s().Exists("EXTRA"));
  EXPECT_EQ(s().GetInt("K7"), 7);
  s().SetInt("K7", 70);  // updates still work
  EXPECT_EQ(s().GetInt("K7"), 70);

  Reset(64, 256);
  int stored = 0;
  for (int i = 0; i < 100; ++i) {
    std::string k = "LONGKEYNAME" + std::to_string(i);
    s().SetString(k.c_str(), "some string value");
    stored += s().Exists(k.c_str());
  }
  EXPECT_GT(stored, 0);
  EXPECT_LT(stored, 100);
  EXPECT_LT(s().ArenaFree(), 256u);
  std::int32_t v = 0;
  EXPECT_EQ(s().AllocString(std::string(400, 'x').c_str()), nullptr);
  s().BindInt("K", &v);  // may fail for room, must not overrun
}

TEST_F(SettingsTest, PatternIteration) {
  s().SetInt("OPTIONS/A", 1);
  s().SetInt("OPTIONS/B", 2);
  s().SetInt("OPTION", 3);
  s().SetInt("OTHER/OPTIONS", 4);
  s().SetInt("A", 5);
  auto collect = [](const char* pattern) {
    std::vector<std::string> keys;
    SettingsPatternIterator it;
    it.Begin(pattern);
    while (const char* k = it.Next()) keys.push_back(k);
    std::sort(keys.begin(), keys.end());
    return keys;
  };
  EXPECT_EQ(collect("options*"), (std::vector<std::string>{"OPTIONS/A", "OPTIONS/B"}));
  EXPECT_EQ(collect("OPTION"), (std::vector<std::string>{"OPTION", "OPTIONS/A", "OPTIONS/B"}));
  EXPECT_EQ(collect("*OPTIONS"), (std::vector<std::string>{"OPTIONS/A", "OPTIONS/B", "OTHER/OPTIONS"}));
  EXPECT_EQ(collect("A*"), std::vector<std::string>{});
  EXPECT_EQ(collect("*/B"), std::vector<std::string>{"OPTIONS/B"});
}

class FakeLoader : public Zorvak::FileLoader {
 public:
  std::map<std::string, std::string> files;
  int frees = 0;
  bool Exists(const char* p) override { return files.count(p) != 0; }
  void* Load(const char* p) override { return LoadSized(p, nullptr); }
  void* LoadSized(const char* p, std::size_t* size) override {
    auto it = files.find(p);
    if (it == files.end()) return nullptr;
    char* data = new char[it->second.size() + 1];
    std::memcpy(data, it->second.data(), it->second.size() + 1);
    if (size) *size = it->second.size();
    return data;
  }
  void* LoadPacked(const char* p) override { return Load(p); }
  void Free(void* d) override {
    ++frees;
    delete[] static_cast<char*>(d);
  }
  int MemberCount(const void*, std::size_t) override { return 0; }
  bool FindMember(const void*, std::size_t, int, std::uint64_t*, std::uint64_t*) override { return false; }
};

TEST_F(SettingsTest, LoadFileSkipsByteOrderMarkAndMissingFiles) {
  FakeLoader loader;
  loader.files["with_bom.ini"] = "\xEF\xBB\xBFvalue=12\n";
  s().Shutdown();
  s().Init(Settings::kEngineEntries, block_.data(),
           Settings::BlockSize(Settings::kEngineEntries, Settings::kEngineArena), &loader);
  EXPECT_EQ(s().LoadFile("missing.ini", nullptr), 0);
  EXPECT_EQ(s().LoadFile("with_bom.ini", "FE"), 1);
  EXPECT_EQ(s().GetInt("FE/VALUE"), 12);
  EXPECT_EQ(loader.frees, 1);
}

TEST_F(SettingsTest, CommandLineAndLists) {
  const char* argv[] = {"prog", "-fullscreen=0", "skipintro", "-scale=1.5", "-name=abc"};
  EXPECT_EQ(SettingsFromCommandLine(5, argv), 4);
  EXPECT_EQ(s().GetType("FULLSCREEN"), Settings::INT);
  EXPECT_EQ(s().GetInt("FULLSCREEN"), 0);
  EXPECT_EQ(s().GetInt("SKIPINTRO"), 1);
  EXPECT_EQ(s().GetFloat("SCALE"), 1.5f);
  EXPECT_STREQ(s().GetString("NAME"), "abc");

  s().SetString("LIST", "10, 20 30");
  EXPECT_EQ(SettingsGetListInt("LIST", 0), 10);
  EXPECT_EQ(SettingsGetListInt("LIST", 2), 30);
  EXPECT_EQ(SettingsGetListInt("LIST", 3), -1);
  // Position 1 now comes from the cache: a changed value is not seen.
  s().SetString("LIST", "1,2,3");
  EXPECT_EQ(SettingsGetListInt("LIST", 1), 20);
  s().SetString("OTHER", "7 8");
  EXPECT_EQ(SettingsGetListInt("OTHER", 1), 8);
  EXPECT_EQ(SettingsGetListInt("LIST", 1), 2);  // a different key replaced the cache
  std::string many;
  for (int i = 0; i < 40; ++i) many += std::to_string(i * 3) + " ";
  s().SetString("MANY", many.c_str());
  EXPECT_EQ(SettingsGetListInt("MANY", 35), 105);
  EXPECT_EQ(SettingsGetListInt("MANY", 3), 9);
}

TEST(SettingsUninitialised, WritesAreIgnored) {
  Settings::Instance().Shutdown();
  Settings::Instance().SetInt("X", 1);
  EXPECT_FALSE(Settings::Instance().Exists("X"));
  EXPECT_EQ(Settings::Instance().ParseText("a=1", 3, nullptr), 0);
}

}  // namespace

namespace {
TEST(SettingsCollisions, KeysWithOneHashAreTwoSettings) {
  std::vector<std::uint64_t> block(Settings::BlockSize(16, 4096) / 8 + 1);
  Settings& s = Settings::Instance();
  s.Shutdown();
  s.Init(16, block.data(), Settings::BlockSize(16, 4096), nullptr);
  s.SetInt("B0", 1);
  s.SetInt("AQ", 2);
  EXPECT_EQ(s.GetInt("B0"), 1);
  EXPECT_EQ(s.GetInt("AQ"), 2);
  s.Shutdown();
}
}  // namespace
