/*
 * Exercises the configuration from its name hash up to reading the file, together with the element
 * tree and the path templates it depends on. Most tests feed XML text straight to the parser and
 * compare lookups with a table of expected values. The file tests instead place documents in a
 * data folder that is opened before and closed after each of them. Configurations are local
 * objects, not the shared instance, so no keys carry over between tests.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/data/datafolder_testing.h"
#include "engine/platform/xml/config.h"
#include "engine/platform/xml/scenexml.h"

namespace fs = std::filesystem;
using GWLAB::Config;
using GWLAB::ConfigHash;
using GWLAB::SceneXml;

namespace {

// Reads a document into a fresh configuration.
void ReadInto(Config& c, const std::string& xml) {
  // The document is gone when this returns, so the later lookups also show that the configuration
  // holds its own copies. A failed ASSERT leaves only this helper; the calling test goes on with
  // an empty configuration.
  SceneXml doc;
  ASSERT_TRUE(doc.Parse(xml.data(), xml.size())) << doc.Error();
  c.Read(doc.Root());
}

TEST(ConfigHashTest, MatchesTheMultiplyAndFoldRule) {
  // Worked by hand: "a" = 97; "ab" = 97 * 65599 + 98 = 6363201, folded with
  // its upper half (97). A byte above 127 counts as negative.
  struct Case {
    const char* name;
    std::uint32_t hash;
  } cases[] = {
      {"", 0},
      {"a", 97},
      {"ab", 6363201u ^ (6363201u >> 16)},
      {"\xff", 0xffffffffu ^ 0xffffu},
  };
  for (const Case& c : cases) EXPECT_EQ(ConfigHash(c.name), c.hash) << c.name;
  // Wraps modulo 2^32 over a long name instead of saturating.
  std::uint32_t h = 0;
  // From the third letter on the product exceeds 32 bits: two letters give 122 * 65600 = 8003200,
  // and the next multiplication passes 2^32. The letter z is below 128, so the plain cast below
  // needs no sign handling.
  const std::string longName(40, 'z');
  for (char ch : longName) h = h * 65599u + std::uint32_t(ch);
  EXPECT_EQ(ConfigHash(longName.c_str()), h ^ (h >> 16));
}

// The document puts each reader rule next to a key that would show its breach: repeated names,
// names differing in case, nested and repeated groups, an unknown element, a key within a key, and
// missing attributes.
TEST(ConfigTest, ReadsGroupsAndKeysUnderTheReaderRules) {
  Config c;
  ReadInto(c, R"(<?xml version="1.0"?>
<anything>
  <key name="dup" value="1"/>
  <key name="dup" value="2"/>
  <key name="Case" value="upper"/>
  <key name="case" value="lower"/>
  <group id="global"><key name="only_in_named_global" value="x"/></group>
  <group id="outer">
    <key name="o1" value="a"/>
    <group id="inner"><key name="i1" value="b"/></group>
    <key name="o2" value="c"/>
  </group>
  <group id="outer"><key name="o1" value="again"/><key name="o3" value="d"/></group>
  <other><key name="skipped" value="no"/></other>
  <key name="nested_key" value="k"><key name="child_of_key" value="no"/></key>
  <key name="no_value"/>
  <key value="no_name"/>
  <group><key name="in_group_without_id" value="no"/></group>
</anything>)");
  struct Row {
    const char* group;  // null: the path table
    const char* key;
    const char* value;  // null: absent
  } rows[] = {
      {nullptr, "dup", "1"},
      {nullptr, "Case", "upper"},
      {nullptr, "case", "lower"},
      {nullptr, "only_in_named_global", nullptr},
      {"global", "only_in_named_global", "x"},
      {"outer", "o1", "a"},
      {"outer", "o2", "c"},
      {"outer", "o3", "d"},
      {"outer", "i1", nullptr},
      {"inner", "i1", "b"},
      {"inner", "o2", nullptr},
      {nullptr, "skipped", nullptr},
      {nullptr, "nested_key", "k"},
      {nullptr, "child_of_key", nullptr},
      {nullptr, "no_value", nullptr},
      {nullptr, "in_group_without_id", nullptr},
  };
  for (const Row& r : rows) {
    // GetGroup does not return null, so a missing group shows up as a missing key instead of a
    // crash.
    GWLAB::ConfigPaths* g = r.group ? c.GetGroup(r.group) : c.GetGlobal();
    const char* v = g->Find(r.key);
    if (r.value) {
      EXPECT_STREQ(v, r.value) << (r.group ? r.group : "<global>") << "/" << r.key;
    } else {
      EXPECT_EQ(v, nullptr) << (r.group ? r.group : "<global>") << "/" << r.key;
    }
  }
  // Groups in order of first appearance; the same id twice is one group.
  ASSERT_EQ(c.GroupCount(), 3u);
  EXPECT_STREQ(c.GroupAt(0)->Name(), "global");
  EXPECT_STREQ(c.GroupAt(1)->Name(), "outer");
  EXPECT_STREQ(c.GroupAt(2)->Name(), "inner");
  // o1, o2 and o3: the second "outer" adds o3 but its o1 is dropped, and i1 belongs to "inner".
  EXPECT_EQ(c.GroupAt(1)->Count(), 3u);
}

TEST(ConfigTest, UnknownGroupIsTheEmptyDummy) {
  Config c;
  // The file uses the built-in group's own name, to show that its key does not leak into the
  // answer for unknown names.
  ReadInto(c, R"(<r><group id="dummy"><key name="k" value="v"/></group></r>)");
  EXPECT_EQ(c.FindGroup("nothing"), nullptr);
  GWLAB::ConfigPaths* g = c.GetGroup("nothing");
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->Find("k"), nullptr);
  EXPECT_EQ(g->Count(), 0u);
  // A group named "dummy" in the file is an ordinary group.
  EXPECT_STREQ(c.GetGroup("dummy")->Find("k"), "v");
}

TEST(ConfigTest, LongNamesAndValuesAreKeptWhole) {
  // The same 64 letters serve as a key and as a group id, which do not collide because keys and
  // groups are held in separate lists.
  const std::string name(64, 'n'), value(300, 'v');
  Config c;
  ReadInto(c, "<r><key name=\"" + name + "\" value=\"" + value + "\"/><group id=\"" + name +
                  "\"><key name=\"a\" value=\"b\"/></group></r>");
  // The lookup is tested for null first, since building a std::string from null is undefined; a
  // missing key then fails the comparison instead.
  EXPECT_EQ(std::string(c.GetGlobal()->Find(name.c_str()) ? c.GetGlobal()->Find(name.c_str()) : ""), value);
  EXPECT_STREQ(c.GetGroup(name.c_str())->Find("a"), "b");
}

TEST(SceneXmlTest, RefusesBrokenAndTooDeepDocuments) {
  // Gives a document of exactly depth levels, the outermost group being the root.
  auto nested = [](int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += "<group id=\"g\">";
    for (int i = 0; i < depth; ++i) s += "</group>";
    return s;
  };
  // The last two rows straddle kMaxDepth: the 256th start tag finds 255 elements open and is
  // accepted, the 257th finds 256 and stops the parser.
  struct Case {
    const char* name;
    std::string text;
    bool ok;
  } cases[] = {
      {"empty", "", false},
      {"unclosed", "<r><key name='a' value='b'>", false},
      {"two roots", "<r/><s/>", false},
      {"text only", "hello", false},
      {"256 levels", nested(256), true},
      {"257 levels", nested(257), false},
  };
  for (const Case& c : cases) {
    SceneXml doc;
    EXPECT_EQ(doc.Parse(c.text.data(), c.text.size()), c.ok) << c.name;
    // Success and a root go together, and a refusal must also leave a reason in Error().
    EXPECT_EQ(doc.Root() != nullptr, c.ok) << c.name;
    if (!c.ok) {
      EXPECT_FALSE(doc.Error().empty()) << c.name;
    }
  }
}

TEST(SceneXmlTest, WalksChildrenSiblingsAndAttributes) {
  const std::string xml = R"(<scene a="1" f="2.5" t="x"><one/><two n="7"/><one id="second"/></scene>)";
  SceneXml doc;
  ASSERT_TRUE(doc.Parse(xml.data(), xml.size()));
  GWLAB::SceneXmlElement* root = doc.Root();
  EXPECT_STREQ(root->Name(), "scene");
  EXPECT_EQ(root->AttributeInt("a", -1), 1);
  EXPECT_FLOAT_EQ(root->AttributeFloat("f", -1.0f), 2.5f);
  // The default comes back only because the attribute is missing.
  EXPECT_EQ(root->AttributeInt("missing", -1), -1);
  // Attribute names are case-sensitive: the document has "a", not "A".
  EXPECT_EQ(root->Attribute("A"), nullptr);
  std::vector<std::string> names;
  // Walks by sibling links alone, so a wrong stored index would skip or repeat an element.
  for (auto* e = root->FirstChild(); e; e = e->NextSibling()) names.push_back(e->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"one", "two", "one"}));
  EXPECT_EQ(root->Child("two")->AttributeInt("n", 0), 7);
  EXPECT_EQ(root->Child("one")->Attribute("id"), nullptr);  // the first of that name
  EXPECT_EQ(root->Child("three"), nullptr);
}

// The file through the data-file layer: found under its data path, refused
// when missing or broken, and an empty configuration then.
class ConfigFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
    // without its folder.
    ASSERT_TRUE(folder_.Open("ob2_config"));
    root_ = folder_.Root();
  }
  void TearDown() override { folder_.Close(); }
  void Put(const std::string& path, const std::string& text) { folder_.Put(path, text); }
  EngineDataFolder folder_;
  std::string root_;
};

TEST_F(ConfigFileTest, ReadsTheFileAndPrefersTheOverrideFolder) {
  Put("data2/config.xml", R"(<c><key name="ai.ebo" value="data/ai.ebo"/></c>)");
  Config c;
  EXPECT_TRUE(Config::Initialize(c));
  EXPECT_STREQ(c.GetGlobal()->Find("ai.ebo"), "data/ai.ebo");
  Put("zdata/data2/config.xml", R"(<c><key name="ai.ebo" value="zdata/ai.ebo"/></c>)");
  // A second configuration is needed: reading again into c would keep the old value, as the first
  // entry of a name wins.
  Config z;
  Config::Initialize(z);
  EXPECT_STREQ(z.GetGlobal()->Find("ai.ebo"), "zdata/ai.ebo");
}

TEST_F(ConfigFileTest, MissingOrBrokenFileGivesAnEmptyConfiguration) {
  // The cast gives the list one element type; a bare nullptr beside string literals would not
  // deduce. Null stands for no file at all.
  for (const char* text : {static_cast<const char*>(nullptr), "<c><key name='a' value='b'>", ""}) {
    // Clears what the previous round wrote; removing a folder that does not exist is no error
    // here.
    fs::remove_all(fs::path(root_) / "data2");
    if (text) Put("data2/config.xml", text);
    Config c;
    // Initialize reports true even without a usable file, so the emptiness has to be checked on
    // the configuration itself.
    EXPECT_TRUE(Config::Initialize(c));
    EXPECT_EQ(c.GetGlobal()->Count(), 0u) << (text ? text : "<missing>");
    EXPECT_EQ(c.GroupCount(), 0u);
  }
}

TEST_F(ConfigFileTest, DataPathsStayInsideTheDataFolders) {
  Put("inside/file.xml", "<r/>");
  // Each refused path names the same existing file by a way out and back.
  const std::string self = fs::path(root_).filename().string();
  const std::string up = "../" + self + "/inside/file.xml";
  const std::string absolute = root_ + "/inside/file.xml";
  // The accepted rows differ in letter case and slash direction. A path with ".." is refused even
  // where it would end up inside the folder again.
  struct Case {
    std::string path;
    bool found;
  } cases[] = {
      {"inside/file.xml", true},
      {"Inside/File.XML", true},
      {"inside\\file.xml", true},
      {up, false},
      {"inside/../inside/file.xml", false},
      {absolute, false},
      {"c:\\windows\\win.ini", false},
  };
  for (const Case& c : cases) {
    // The constructor does not throw for a refused path; the null root is the sign.
    SceneXml doc(c.path.c_str());
    EXPECT_EQ(doc.Root() != nullptr, c.found) << c.path;
  }
}

// Path templates come from the data: only integer conversions, no more
// than the values given, and a result that fits.
TEST(ConfigFormat, PathTemplatesTakeOnlyTheirIntegers) {
  // Accepted rows get the values 7 and 3. "%d %d %d" fails because count is 2, even though the
  // third argument defaults to 0.
  struct Case {
    const char* format;
    int count;
    bool ok;
    const char* out;
  } cases[] = {
      {"eff-%02d-%d.txt", 2, true, "eff-07-3.txt"},
      {"data2/net_%d.dds", 1, true, "data2/net_7.dds"},
      {"100%% %d", 1, true, "100% 7"},
      {"%d %d %d", 2, false, ""},
      {"%s", 1, false, ""},
      {"%n", 1, false, ""},
      {"%ld", 1, false, ""},
      {"%99999d", 1, false, ""},
      {"plain", 2, true, "plain"},
  };
  for (const Case& c : cases) {
    // Prefilled, so a refusal that left the buffer alone would be noticed.
    char out[32] = "untouched";
    EXPECT_EQ(GWLAB::ConfigFormatInts(out, sizeof out, c.format, c.count, 7, 3), c.ok) << c.format;
    EXPECT_STREQ(out, c.out) << c.format;
  }
  char small[4];
  // The template itself is valid, but "abcdef1" needs eight bytes with its terminator and only
  // four are there.
  EXPECT_FALSE(GWLAB::ConfigFormatInts(small, sizeof small, "abcdef%d", 1, 1));
  EXPECT_STREQ(small, "");
  EXPECT_FALSE(GWLAB::ConfigFormatInts(small, sizeof small, nullptr, 1, 1));
}

}  // namespace
