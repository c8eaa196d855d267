// Data images: header codes, the check before any write, fix-ups, swap,
// callbacks, exports and imports, and the round trip to the file form.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/data/ebo/ebodefs.h"
#include "engine/data/ebo/eboimage.h"
#include "engine/data/ebo/ebolinks.h"
#include "engine/data/ebo/ebostrtables.h"
#include "platform/testing/sourcedir.h"
#include "tools/ebo-write/ebowriter.h"

namespace {

using ebo::Rd16;
using ebo::Rd32;
using ebo::Wr32;

// An image in a 128-byte aligned buffer, as the loaders place it.
struct Image {
  explicit Image(const std::string& desc, size_t shift = 0) {
    std::string error;
    ebowrite::Output out;
    EXPECT_TRUE(ebowrite::Build(desc, &out, &error)) << error;
    file = out.image;
    strings = out.strings;
    size = file.size();
    mem = static_cast<uint8_t*>(std::aligned_alloc(128, (size + shift + 127) / 128 * 128 + 128));
    data = mem + shift;
    std::memcpy(data, file.data(), size);
  }
  ~Image() { std::free(mem); }
  bool Unchanged() const { return std::memcmp(data, file.data(), size) == 0; }
  uint32_t Word(uint32_t at) const { return Rd32(data + at); }
  uint8_t* mem;
  uint8_t* data;
  size_t size;
  std::vector<uint8_t> file, strings;
};

// Offset of a label's word: the writer places the first record of the first
// entry right after the header, block header and entry table.
constexpr uint32_t kFirstRecord = 0x48 + 0x14 + 16;

const char* kRules =
    "Node { i32 id; ptr next; String name; AssetName asset; i16 small; i16 pad0; }\n"
    "Var { i8 n; i16 v[n]; }\n"
    "Slot { i32 value; }\n";

EboManager& Fresh(EboManager& m) {
  m.AddBuiltInRules();
  EXPECT_EQ(m.AddRules(kRules), 1);
  return m;
}

const std::string kNodes =
    "type Node\n"
    "block\n"
    "entry 0\n"
    "record @a i32=7 ptr=@b str=alpha asset=#0x1235 i16=0x0102 i16=0\n"
    "record @b i32=8 ptr=0 str=- str=beta i16=3 i16=0\n";

TEST(EboImage, HeaderCodes) {
  struct Row {
    const char* name;
    uint32_t at;
    uint32_t value;
    size_t shift;
    int32_t rc;
  };
  const Row rows[] = {
      {"magic before version", 0x00, 0x004F4246, 0, -249},
      {"version 16", 0x04, 16, 0, -248},
      {"64 but not 128", 0x04, 17, 64, -247},
      {"size above buffer", 0x08, 0x100000, 0, -250},
      {"type table out", 0x14, 0x7FFFFFF0, 0, -250},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EboManager m;
    Fresh(m);
    Image img(kNodes, r.shift);
    Wr32(img.data + r.at, r.value);
    if (r.at == 0) Wr32(img.data + 4, 16);
    img.file.assign(img.data, img.data + img.size);
    EXPECT_EQ(m.Register(img.data, img.size), r.rc);
    EXPECT_TRUE(img.Unchanged());
    EXPECT_FALSE(m.IsRegistered(img.data));
  }
  EboManager m;
  m.AddBuiltInRules();
  Image img(kNodes);
  EXPECT_EQ(m.Register(img.data, img.size), -251);
  EXPECT_TRUE(img.Unchanged());
}

TEST(EboImage, FixUpsAndRoundTrip) {
  EboManager m;
  Fresh(m);
  Image img(kNodes);
  uint32_t links = EboLinkCount(), symbols = EboSymbol::LiveCount();
  ASSERT_EQ(m.Register(img.data, img.size), 1);
  const uint32_t a = kFirstRecord, b = kFirstRecord + 20;
  EXPECT_EQ(EboLinkGet(img.Word(a + 4)), img.data + b);
  EXPECT_TRUE(EboSymbol::FromHandle(img.Word(a + 8)).Equals("alpha"));
  EXPECT_EQ(img.Word(a + 12), 0x1235u);  // a name hash stays
  EXPECT_EQ(Rd16(img.data + a + 16), 0x0102);
  EXPECT_EQ(img.Word(b + 4), 0u);  // null stays null
  EXPECT_EQ(img.Word(b + 8), 0u);
  EXPECT_TRUE(EboSymbol::FromHandle(img.Word(b + 12)).Equals("beta"));
  EXPECT_EQ(m.Register(img.data, img.size), 1);  // registered twice: nothing changes
  EXPECT_EQ(EboLinkGet(img.Word(a + 4)), img.data + b);
  ASSERT_EQ(m.Unregister(img.data), 1);
  EXPECT_TRUE(img.Unchanged());
  EXPECT_EQ(EboLinkCount(), links);
  EXPECT_EQ(EboSymbol::LiveCount(), symbols);
  EXPECT_EQ(m.Unregister(img.data), 1);
  EXPECT_EQ(m.Unregister(nullptr), 1);
  // Again from the file form.
  ASSERT_EQ(m.Register(img.data, img.size), 1);
  ASSERT_EQ(m.Unregister(img.data), 1);
  EXPECT_TRUE(img.Unchanged());
}

TEST(EboImage, EmptyEntryAndSkippedEntriesAreNotTouched) {
  EboManager m;
  Fresh(m);
  Image img(
      "type Node\n"
      "block\n"
      "entry 0\n"
      "entry 0 skip\n"
      "record @s i32=1 ptr=#4 str=- str=- i16=0 i16=0\n");
  ASSERT_EQ(m.Register(img.data, img.size), 1);
  const uint32_t links[3] = {Rd32(img.data + 0x30), Rd32(img.data + 0x34), Rd32(img.data + 0x38)};
  for (uint32_t at : {0x30u, 0x34u, 0x38u}) Wr32(img.data + at, 0);  // compare without the run-time links
  EXPECT_TRUE(img.Unchanged());
  for (int i = 0; i < 3; ++i) Wr32(img.data + 0x30 + 4 * i, links[i]);
  // Unregistered while the image still exists (it goes before the manager).
  EXPECT_EQ(m.Unregister(img.data), 1);
}

TEST(EboImage, SwapHappensOnce) {
  EboManager m;
  Fresh(m);
  Image img("swap\n" + kNodes +
            "type Var\n"
            "block\n"
            "entry 1\n"
            "record i8=3 i16=0x0102 i16=0x0304 i16=0x0506\n");
  ASSERT_EQ(m.Register(img.data, img.size), 1);
  EXPECT_EQ(Rd16(img.data + 0x0E), 0);
  const uint32_t a = kFirstRecord, b = kFirstRecord + 20;
  EXPECT_EQ(Rd16(img.data + a + 16), 0x0102);
  EXPECT_EQ(img.Word(a), 7u);
  EXPECT_EQ(EboLinkGet(img.Word(a + 4)), img.data + b);
  EXPECT_TRUE(EboSymbol::FromHandle(img.Word(a + 8)).Equals("alpha"));
  ASSERT_EQ(m.Unregister(img.data), 1);
  std::vector<uint8_t> once(img.data, img.data + img.size);
  ASSERT_EQ(m.Register(img.data, img.size), 1);
  EXPECT_EQ(Rd16(img.data + a + 16), 0x0102);
  ASSERT_EQ(m.Unregister(img.data), 1);
  EXPECT_EQ(std::memcmp(once.data(), img.data, img.size), 0);
}

TEST(EboImage, ImportsBeforeTheirExporter) {
  EboManager m;
  Fresh(m);
  Image user(
      "type Slot\n"
      "block\n"
      "entry 0\n"
      "record @p i32=0\n"
      "record @q i32=0\n"
      "import speed Game @p @q\n");
  Image owner(
      "type Slot\n"
      "block\n"
      "entry 0\n"
      "record @v i32=42\n"
      "export speed Game @v\n");
  const EboSymbol name("speed"), ns("Game");
  ASSERT_EQ(m.Register(user.data, user.size), 1);
  EXPECT_EQ(user.Word(kFirstRecord), 0u);
  void* data = &data;
  EXPECT_EQ(m.GetVariable(name, ns.Handle(), &data), 1);
  EXPECT_EQ(data, nullptr);
  ASSERT_EQ(m.Register(owner.data, owner.size), 1);
  EXPECT_EQ(EboLinkGet(user.Word(kFirstRecord)), owner.data + kFirstRecord);
  EXPECT_EQ(EboLinkGet(user.Word(kFirstRecord + 4)), owner.data + kFirstRecord);
  EXPECT_EQ(m.GetVariable(name, ns.Handle(), &data), 1);
  EXPECT_EQ(data, owner.data + kFirstRecord);
  ASSERT_EQ(m.Unregister(owner.data), 1);
  EXPECT_EQ(user.Word(kFirstRecord), 0u);
  EXPECT_EQ(user.Word(kFirstRecord + 4), 0u);
  ASSERT_EQ(m.Unregister(user.data), 1);
  EXPECT_TRUE(user.Unchanged());
  EXPECT_TRUE(owner.Unchanged());
  EXPECT_EQ(m.GetVariable(name, ns.Handle(), &data), -252);
}

TEST(EboImage, SetVariablePatchesImports) {
  EboManager m;
  Fresh(m);
  Image a("type Slot\nblock\nentry 0\nrecord @p i32=0\nimport knob #0x51 @p\n");
  Image b("type Slot\nblock\nentry 0\nrecord @p i32=0\nimport knob #0x51 @p\n");
  ASSERT_EQ(m.Register(a.data, a.size), 1);
  ASSERT_EQ(m.Register(b.data, b.size), 1);
  int value = 5;
  EXPECT_EQ(m.SetVariable(EboSymbol("knob"), 0x51, &value), 1);
  EXPECT_EQ(EboLinkGet(a.Word(kFirstRecord)), &value);
  EXPECT_EQ(EboLinkGet(b.Word(kFirstRecord)), &value);
  ASSERT_EQ(m.Unregister(a.data), 1);
  EXPECT_EQ(EboLinkGet(b.Word(kFirstRecord)), &value);
  ASSERT_EQ(m.Unregister(b.data), 1);
  EXPECT_TRUE(a.Unchanged());
  EXPECT_TRUE(b.Unchanged());
  void* out = nullptr;
  EXPECT_EQ(m.GetVariable(EboSymbol("knob"), 0x51, &out), 1);
  EXPECT_EQ(out, &value);
}

std::vector<std::string> g_calls;

TEST(EboImage, LoadAndUnloadCallbacks) {
  EboManager m;
  Fresh(m);
  ASSERT_EQ(m.AddRules("Outer { i32 tag; Slot s[2]; }"), 1);
  static uint8_t* base;
  ASSERT_EQ(m.SetRuleCallbacks("Outer", [](void* p) { g_calls.push_back("outer+" + std::to_string(static_cast<uint8_t*>(p) - base)); },
                               [](void* p) { g_calls.push_back("outer-" + std::to_string(static_cast<uint8_t*>(p) - base)); }),
            1);
  ASSERT_EQ(m.SetRuleCallbacks("Slot", [](void* p) { g_calls.push_back("slot+" + std::to_string(static_cast<uint8_t*>(p) - base)); },
                               nullptr),
            1);
  Image img("type Outer\nblock skip\nentry 0 skip\nrecord i32=1 i32=2 i32=3\n");
  base = img.data + kFirstRecord;
  g_calls.clear();
  ASSERT_EQ(m.Register(img.data, img.size), 1);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"outer+0", "slot+4", "slot+8"}));
  g_calls.clear();
  ASSERT_EQ(m.Unregister(img.data), 1);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"outer-0"}));
}

TEST(EboImage, ExternalStringTable) {
  EboManager m;
  Fresh(m);
  const std::string desc = "strings external 77\n" + kNodes;
  {
    Image img(desc);
    ASSERT_EQ(EboAddStringTable(77, img.strings.data(), static_cast<uint32_t>(img.strings.size())), 1);
    ASSERT_EQ(m.Register(img.data, img.size), 1);
    EXPECT_TRUE(EboSymbol::FromHandle(img.Word(kFirstRecord + 8)).Equals("alpha"));
    ASSERT_EQ(m.Unregister(img.data), 1);
    EXPECT_TRUE(img.Unchanged());
    EboRemoveStringTable(77);
  }
  // Without the table the type names read "StringTableNotLoaded".
  Image img(desc);
  EXPECT_EQ(m.Register(img.data, img.size), -251);
  EXPECT_TRUE(img.Unchanged());
}

// Registration refuses the image and leaves it, the links and the symbols
// as they were.
void ExpectRefusedUntouched(EboManager& m, const Image& img) {
  const uint32_t links = EboLinkCount(), symbols = EboSymbol::LiveCount();
  EXPECT_EQ(m.Register(img.data, img.size), -250);
  EXPECT_TRUE(img.Unchanged());
  EXPECT_EQ(EboLinkCount(), links);
  EXPECT_EQ(EboSymbol::LiveCount(), symbols);
}

// Each row damages one word of a valid image; the image must be refused
// and left exactly as it was, with no link or symbol left behind (rows past
// the first record are refused after earlier records were fixed up).
TEST(EboImage, BadImagesAreRefusedUntouched) {
  const std::string desc = kNodes +
                           "type Var\nblock\nentry 1\nrecord i8=2 i16=1 i16=2 @x\n"
                           "export out Ns @x\n"
                           "import in Ns @b\n";
  Image probe(desc);
  const uint32_t block1 = Rd32(probe.data + 0x48 + 0x10) + 0x48;
  const uint32_t imports = Rd32(probe.data + 0x18), exports = Rd32(probe.data + 0x1C);
  struct Row {
    const char* name;
    uint32_t at;
    uint32_t value;
  };
  const Row rows[] = {
      {"run-time manager set", 0x30, 1},
      {"secondary block set", 0x44, 1},
      {"string table past the end", 0x20, 0x10000},
      {"block next is zero", 0x48 + 0x10, 0},
      {"second block next leaves", block1 + 0x10, 0x10000},
      {"entry table out", 0x48 + 0x04, 0x10000},
      {"type index out", 0x48 + 0x14, 0x00050000},
      {"record count times stride", 0x48 + 0x14 + 4, 0x10000},
      {"stride overlaps records", 0x48 + 0x14 + 8, 4},
      {"record offset out", 0x48 + 0x14 + 12, 0x10000},
      {"pointer past the image", kFirstRecord + 4, 0x10000},
      {"string offset past the table", kFirstRecord + 8, 0x10000},
      {"count walks out", block1 + 0x14 + 16, 0x000000FF},
      {"export name out", exports, 0x10000},
      {"export data out", exports + 8, 0x10000},
      {"import links set", imports, 4},
      {"import patch list out", imports + 16, 0x10000},
      {"import patch count", imports + 20, 0x10000},
      {"patch word overlaps the header", imports + 16, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EboManager m;
    Fresh(m);
    Image img(desc);
    ASSERT_EQ(m.Register(img.data, img.size), 1);
    ASSERT_EQ(m.Unregister(img.data), 1);
    Wr32(img.data + r.at, r.value);
    img.file.assign(img.data, img.data + img.size);
    ExpectRefusedUntouched(m, img);
  }
}

// A string field whose handle does not lead back to its offset (a text
// that also stands at another offset, the empty text at a terminator),
// fixed up before a later field is found bad: the refused image still
// comes back byte for byte.
TEST(EboImage, RefusedImagesGetBackStringsThatShareAHandle) {
  const std::string desc =
      "type Node\nblock\nentry 0\n"
      "record @a i32=1 ptr=@b str=beta str=ta i16=0 i16=0\n"
      "record @b i32=2 ptr=@a str=alpha str=alpha i16=0 i16=0\n";
  Image probe(desc);
  const uint32_t a = kFirstRecord, b = kFirstRecord + 20;
  const uint32_t beta = probe.Word(a + 8), alpha = probe.Word(b + 8);
  struct Row {
    const char* name;
    uint32_t value;  // record b's name
  } rows[] = {
      {"\"ta\" inside \"beta\"", beta + 2},
      {"the empty text after \"alpha\"", alpha + 5},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    for (bool plain : {false, true}) {
      EboSetPlainWalks(plain);
      EboManager m;
      Fresh(m);
      Image img(desc);
      Wr32(img.data + b + 8, r.value);
      Wr32(img.data + b + 12, 0x10000);  // record b's asset: past the strings
      img.file.assign(img.data, img.data + img.size);
      ExpectRefusedUntouched(m, img);
      // Registered with a good asset, both read back as the same texts.
      Wr32(img.data + b + 12, alpha);
      ASSERT_EQ(m.Register(img.data, img.size), 1);
      EXPECT_EQ(EboSymbol::FromHandle(img.Word(b + 8)).Text(), r.value == beta + 2 ? "ta" : "");
      EXPECT_EQ(m.Unregister(img.data), 1);
    }
    EboSetPlainWalks(false);
  }
}

// Each offset check at its edge: the last byte inside is taken, the first
// byte past the image (or its string table) is refused.
TEST(EboImage, OffsetsAtTheImagesEnd) {
  const std::string desc = kNodes + "type Var\nblock\nentry 1\nrecord i8=2 i16=1 i16=2 @x\nexport out Ns @x\n";
  Image probe(desc);
  const uint32_t size = static_cast<uint32_t>(probe.size);
  const uint32_t exports = Rd32(probe.data + 0x1C), strings = Rd32(probe.data + 0x20);
  ASSERT_EQ(probe.data[size - 1], 0) << "the image ends with a string's terminator";
  struct Row {
    const char* name;
    uint32_t at;
    uint32_t value;
    int32_t rc;
  };
  const Row rows[] = {
      {"pointer to the last byte", kFirstRecord + 4, size - 1, 1},
      {"pointer to the end", kFirstRecord + 4, size, -250},
      {"string at the last byte", kFirstRecord + 8, size - strings - 1, 1},
      {"string at the end", kFirstRecord + 8, size - strings, -250},
      {"export data at the last byte", exports + 8, size - exports - 1, 1},
      {"export data at the end", exports + 8, size - exports, -250},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    EboManager m;
    Fresh(m);
    Image img(desc);
    Wr32(img.data + r.at, r.value);
    img.file.assign(img.data, img.data + img.size);
    EXPECT_EQ(m.Register(img.data, img.size), r.rc);
    if (r.rc != 1) EXPECT_TRUE(img.Unchanged());
    else EXPECT_EQ(m.Unregister(img.data), 1);
  }
}

// The writer's fixtures, registered and unregistered: the image comes back
// byte for byte (after the one-way swap, as the first round left it).
TEST(EboImage, WriterFixturesRoundTrip) {
  for (const char* name : {"nodes", "swapped", "external", "links"}) {
    SCOPED_TRACE(name);
    std::ifstream in(TestSourceDir() / "tools/ebo-write/testdata" / (std::string(name) + ".txt"));
    std::stringstream ss;
    ss << in.rdbuf();
    EboManager m;
    Fresh(m);
    ASSERT_EQ(m.AddRules("Pair { i32 n; f32 x; f32 y; } Wide, 8 { i64 v; ptr self; String s; i32 m; }"
                         "Named { String a; String b; String c; }"),
              1);
    Image img(ss.str());
    ASSERT_GT(img.size, 0u);
    if (!img.strings.empty()) {
      ASSERT_EQ(EboAddStringTable(77, img.strings.data(), static_cast<uint32_t>(img.strings.size())), 1);
    }
    uint32_t links = EboLinkCount(), symbols = EboSymbol::LiveCount();
    ASSERT_EQ(m.Register(img.data, img.size), 1);
    ASSERT_EQ(m.Unregister(img.data), 1);
    const bool swapped = Rd16(img.file.data() + 0x0C) == 1;
    if (swapped) {
      EXPECT_EQ(Rd16(img.data + 0x0E), 0);
      img.file.assign(img.data, img.data + img.size);
      ASSERT_EQ(m.Register(img.data, img.size), 1);
      ASSERT_EQ(m.Unregister(img.data), 1);
    }
    EXPECT_TRUE(img.Unchanged());
    EXPECT_EQ(EboLinkCount(), links);
    EXPECT_EQ(EboSymbol::LiveCount(), symbols);
    if (!img.strings.empty()) EboRemoveStringTable(77);
  }
}

// The walks from the fixed-size types' field lists against the element
// walks, over one image of many records and over mutated images: the same
// answer, the same fields, the same bytes back, the same references.
struct PlainWalks {
  explicit PlainWalks(bool on) { EboSetPlainWalks(on); }
  ~PlainWalks() { EboSetPlainWalks(false); }
};

std::string ManyNodes(int n) {
  std::string d = "type Node\nblock\nentry 0\n";
  for (int i = 0; i < n; i++) {
    d += "record @n" + std::to_string(i) + " i32=" + std::to_string(i) + " ptr=" +
         (i % 7 == 0 ? std::string("0") : "@n" + std::to_string((i * 5 + 1) % n)) + " str=" +
         (i % 11 == 0 ? std::string("-") : "name" + std::to_string(i % 13)) + " asset=" +
         (i % 3 == 0 ? std::string("#0x1235") : "str=asset" + std::to_string(i % 4)) + " i16=1 i16=0\n";
  }
  return d;
}

// What the registered image's fields stand for: the record a pointer
// reaches and the text of a string (or the hash it keeps).
std::vector<std::string> Fields(const Image& img, int n) {
  std::vector<std::string> out;
  for (int i = 0; i < n; i++) {
    const uint32_t at = kFirstRecord + 20 * i;
    const void* to = EboLinkGet(img.Word(at + 4));
    out.push_back(to ? std::to_string(static_cast<const uint8_t*>(to) - img.data) : "null");
    for (uint32_t f : {at + 8, at + 12}) {
      const uint32_t v = img.Word(f);
      out.push_back((v & 1) ? "#" + std::to_string(v) : std::string(EboSymbol::FromHandle(v).Text()));
    }
  }
  return out;
}

TEST(EboImage, FieldListWalksEqualTheElementWalks) {
  const int n = 300;
  const std::string desc = ManyNodes(n);
  std::vector<std::string> fields[2];
  std::vector<uint8_t> registered[2];
  for (int plain = 0; plain < 2; plain++) {
    SCOPED_TRACE(plain ? "element walks" : "field lists");
    PlainWalks mode(plain == 1);
    EboManager m;
    Fresh(m);
    Image img(desc);
    const uint32_t links = EboLinkCount(), symbols = EboSymbol::LiveCount();
    ASSERT_EQ(m.Register(img.data, img.size), 1);
    fields[plain] = Fields(img, n);
    ASSERT_EQ(m.Unregister(img.data), 1);
    EXPECT_TRUE(img.Unchanged());
    EXPECT_EQ(EboLinkCount(), links);
    EXPECT_EQ(EboSymbol::LiveCount(), symbols);
  }
  EXPECT_EQ(fields[0], fields[1]);
  EXPECT_EQ(fields[0][3], std::to_string(kFirstRecord + 20 * 6)) << "record 1 points at record (1*5+1)%n";
}

// A registered image whose string field was overwritten with another
// field's handle: the second release finds the symbol gone, and both walks
// write back the same offsets.
TEST(EboImage, FieldListWalksAgreeOnATamperedImage) {
  std::vector<uint8_t> back[2];
  for (int plain = 0; plain < 2; plain++) {
    PlainWalks mode(plain == 1);
    EboManager m;
    Fresh(m);
    Image img(kNodes);
    ASSERT_EQ(m.Register(img.data, img.size), 1);
    const uint32_t a = kFirstRecord, b = kFirstRecord + 20;
    const uint32_t beta = img.Word(b + 12);
    Wr32(img.data + b + 12, img.Word(a + 8));  // "alpha" twice, "beta" left held
    ASSERT_EQ(m.Unregister(img.data), 1);
    back[plain].assign(img.data, img.data + img.size);
    EboSymbol::ReleaseHandle(beta);
  }
  EXPECT_EQ(back[0], back[1]);
}

// Mutated fixture images through both walks: the same answer, and an
// accepted image comes back as the same bytes with no link or symbol left.
TEST(EboImage, FieldListWalksEqualTheElementWalksOnMutatedImages) {
  const std::string desc = ManyNodes(40) + "type Var\nblock\nentry 1\nrecord i8=2 i16=1 i16=2 @x\nexport out Ns @x\n";
  Image probe(desc);
  std::srand(1234);
  int accepted = 0;
  for (int round = 0; round < 400; round++) {
    std::vector<uint8_t> bytes = probe.file;
    for (int k = 0, edits = 1 + std::rand() % 4; k < edits; k++)
      bytes[static_cast<size_t>(std::rand()) % bytes.size()] = static_cast<uint8_t>(std::rand());
    int32_t rc[2];
    std::vector<uint8_t> back[2];
    for (int plain = 0; plain < 2; plain++) {
      PlainWalks mode(plain == 1);
      EboManager m;
      Fresh(m);
      Image img(desc);
      std::memcpy(img.data, bytes.data(), bytes.size());
      const uint32_t links = EboLinkCount(), symbols = EboSymbol::LiveCount();
      rc[plain] = m.Register(img.data, img.size);
      if (rc[plain] == 1) {
        ASSERT_EQ(m.Unregister(img.data), 1);
      }
      back[plain].assign(img.data, img.data + img.size);
      EXPECT_EQ(EboLinkCount(), links);
      EXPECT_EQ(EboSymbol::LiveCount(), symbols);
    }
    ASSERT_EQ(rc[0], rc[1]) << "round " << round;
    ASSERT_EQ(back[0], back[1]) << "round " << round;
    accepted += rc[0] == 1;
  }
  EXPECT_GT(accepted, 40) << "the mutations must leave images that register";
}

}  // namespace
