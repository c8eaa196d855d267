// The movie image: linking a .kel/.const pair in place, releasing it back
// to its file form, and refusing malformed images.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/vectorui/runtime/convert.h"
#include "engine/vectorui/runtime/kelstring.h"
#include "engine/vectorui/runtime/movie.h"
#include "engine/vectorui/runtime/nativehash.h"
#include "engine/vectorui/runtime/testhost_test.h"

namespace {
using kel_test::Log;

// Little-endian words into a growing file.
struct File {
  // Words are appended in file order, and a reference to something not yet written goes in as 0
  // and is patched with Set once its offset is known.
  std::vector<std::uint8_t> b;
  std::uint32_t Here() const { return static_cast<std::uint32_t>(b.size()); }
  void Align() {
    while (b.size() % 4) b.push_back(0);
  }
  // Gives back the offset of the word just written, which is what other records store to refer to
  // it.
  std::uint32_t W(std::uint32_t v) {
    std::uint32_t at = Here();
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return at;
  }
  void Set(std::uint32_t at, std::uint32_t v) { std::memcpy(&b[at], &v, 4); }
  std::uint32_t Get(std::uint32_t at) const {
    std::uint32_t v;
    std::memcpy(&v, &b[at], 4);
    return v;
  }
  // Pads after the NUL so that the next word starts on a multiple of four: "abc" takes 4 bytes,
  // "start" takes 8.
  std::uint32_t Text(const std::string& t) {
    std::uint32_t at = Here();
    b.insert(b.end(), t.begin(), t.end());
    b.push_back(0);
    Align();
    return at;
  }
};

// A movie of one frame (an actions item and a label item, the label given
// twice in a second frame) with a shape and a button; the constant table
// holds "abc", 42, "abc".
struct Movie {
  File kel, cst;
  std::uint32_t movie, frameList, pushIndices, withField, jumpField, shape, button, labelItem2, blockAt, duration;
  std::uint32_t constKind0, triangles;

  Movie() {
    kel.b = {'K', 'E', 'L', 'M', 'O', 'V', 'I', 'E', ':', '7', 0, 0, 0, 0, 0, 0};
    // The header is 16 bytes, so the movie record lies at offset 16. It can't lie at 0, because a
    // character offset of 0 means an empty slot.
    movie = kel.Here();
    for (int i = 0; i < 15; ++i) kel.W(0);
    kel.Set(movie, 9);
    kel.Set(movie + 8, 2);           // frames
    kel.Set(movie + 20, 4);          // characters (slot 3 empty)
    duration = movie + 36;
    kel.Set(duration, 33);
    std::uint32_t table = kel.W(movie);
    shape = kel.Here() + 12;
    // The three words after the movie's own entry are slots 1 to 3. Slots 1 and 2 are patched when
    // their records exist; slot 3 keeps its 0 and so stays empty.
    kel.W(0);
    button = 0;
    kel.W(0);
    kel.W(0);
    kel.Set(movie + 24, table);
    // shape character
    std::uint32_t s = kel.W(1);
    for (int i = 0; i < 6; ++i) kel.W(0);
    kel.Set(table + 4, s);
    shape = s;
    // button character: one hit triangle over three vertices
    std::uint32_t bt = kel.W(4);
    for (int i = 0; i < 15; ++i) kel.W(0);
    kel.Set(table + 8, bt);
    button = bt;
    std::uint32_t verts = kel.Here();
    for (int i = 0; i < 6; ++i) kel.W(0);
    triangles = kel.Here();
    // Three 16-bit vertex indices, 0, 1 and 2, make 6 bytes, hence the Align after them. The third
    // index starts at triangles + 4, the byte the bad-triangle case changes.
    kel.b.insert(kel.b.end(), {0, 0, 1, 0, 2, 0});
    kel.Align();
    kel.Set(bt + 28, 1);
    kel.Set(bt + 36, verts);
    kel.Set(bt + 40, triangles);
    // byte code: Push 2 constants; With (length 1) over one no-op; Jump 0; End
    blockAt = kel.Here();
    kel.b.push_back(0x96);
    kel.Align();
    kel.W(2);
    // The index array lies behind the End of the block, so its offset is patched in below.
    std::uint32_t pushArray = kel.W(0);
    kel.b.push_back(0x94);
    kel.Align();
    // The length counts from the byte after this field and covers just the 0x08 no-op that
    // follows.
    withField = kel.W(1);
    kel.b.push_back(0x08);
    kel.b.push_back(0x99);
    kel.Align();
    // A distance of 0 lands on the End byte straight after this field, so -2 would land inside the
    // field itself.
    jumpField = kel.W(0);
    kel.b.push_back(0);
    kel.Align();
    // Entry 2 is pushed before entry 0 so that the file's indices differ from the walk's numbers:
    // 2 becomes 0 and 0 becomes 1.
    pushIndices = kel.W(2);  // "abc", entry 2
    kel.W(0);                // "abc", entry 0
    kel.Set(pushArray, pushIndices);
    // frames
    std::uint32_t actions = kel.W(1);
    // An item is its kind followed by one offset: kind 1 leads to byte code, kind 2 to a label's
    // text.
    kel.W(blockAt);
    std::uint32_t label1 = kel.W(2);
    kel.W(0);
    labelItem2 = kel.W(2);
    kel.W(0);
    // The second frame's label differs from the first one's only in case, so both fall on the same
    // key of the label table.
    kel.Set(labelItem2 + 4, kel.Text("start"));
    kel.Set(label1 + 4, kel.Text("Start"));
    std::uint32_t items0 = kel.W(actions);
    kel.W(label1);
    std::uint32_t items1 = kel.W(labelItem2);
    // The frame list has a pair for each frame, the item count and then the offset of the item
    // array: (2, items0) and (1, items1).
    frameList = kel.W(2);
    kel.W(items0);
    kel.W(1);
    kel.W(items1);
    kel.Set(movie + 12, frameList);
    while (kel.b.size() % 16) kel.b.push_back(0);

    for (int i = 0; i < 8; ++i) cst.W(0);
    cst.Set(20, movie);
    // 32 is where the entries start, straight after the eight header words.
    cst.Set(28, 32);
    // Entries are pairs of kind and value, 8 bytes each, so constKind0 + 16 is the kind of entry
    // 2, one of the two the byte code pushes.
    constKind0 = cst.W(1);
    std::uint32_t s0 = cst.W(0);
    cst.W(7);
    cst.W(42);
    cst.W(1);
    std::uint32_t s2 = cst.W(0);
    // The text is written twice at separate offsets, so a value shared by both entries must come
    // from comparing the text and not the offset.
    cst.Set(s0, cst.Text("abc"));
    cst.Set(s2, cst.Text("abc"));
  }
};

// A 16-aligned copy of a file that the linker may patch.
struct Buffer {
  std::uint8_t* p = nullptr;
  std::uint32_t n = 0;
  explicit Buffer(const std::vector<std::uint8_t>& v) : n(static_cast<std::uint32_t>(v.size())) {
    // aligned_alloc wants a size that is a multiple of the alignment, so 20 bytes become 32. n
    // keeps the true size, and Bytes leaves the padding out of comparisons.
    p = static_cast<std::uint8_t*>(std::aligned_alloc(16, (v.size() + 15) / 16 * 16));
    std::memcpy(p, v.data(), v.size());
  }
  ~Buffer() { std::free(p); }
  std::vector<std::uint8_t> Bytes() const { return {p, p + n}; }
};

// The handle is a number in disguise and is never dereferenced: slot 7, character 1 gives 701, so
// a test can tell which call made it.
void* FakeShape(int slot, int character) { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(slot * 100 + character)); }
// One list serves the whole process, which is why SetUp empties it before each test.
std::vector<void*>& Released() {
  static std::vector<void*> r;
  return r;
}
void ReleaseShape(void* h) { Released().push_back(h); }

class MovieImage : public kel_test::Runtime {
 protected:
  void SetUp() override {
    Runtime::SetUp();
    g_KelUserFunctions.getShape = FakeShape;
    g_KelUserFunctions.releaseShape = ReleaseShape;
    Released().clear();
  }
};

TEST_F(MovieImage, LinksReleasesAndComesBackByteForByteButForTheConstantIndices) {
  Movie m;
  // The fixture is also the fuzzer's seed: OB2_KEL_SEED names where to write it.
  if (const char* seed = std::getenv("OB2_KEL_SEED")) {
    if (FILE* f = std::fopen(seed, "wb")) {
      // The layout is the one the fuzz target reads: the movie file's length in four bytes, the
      // movie file, then the constant file.
      std::uint32_t n = static_cast<std::uint32_t>(m.kel.b.size());
      std::fwrite(&n, 4, 1, f);
      std::fwrite(m.kel.b.data(), 1, m.kel.b.size(), f);
      std::fwrite(m.cst.b.data(), 1, m.cst.b.size(), f);
      std::fclose(f);
    }
  }
  // The linker works on copies; m keeps the file form for the comparisons at the end.
  Buffer kel(m.kel.b), cst(m.cst.b);
  KelMovieImage* image = KelMovieImage::Link(kel.p, kel.n, cst.p, cst.n, 7);
  ASSERT_NE(image, nullptr) << (Log().traces.empty() ? "" : Log().traces.back());
  EXPECT_EQ(image->Version(), 7);
  EXPECT_EQ(image->CharacterCount(), 4);
  EXPECT_EQ(image->Handle(1), FakeShape(7, 1));
  // The table has three entries, but no Push names 42, so only the two pushed ones become
  // constants.
  ASSERT_EQ(image->Code().constantCount, 2);
  KelValue* first = image->Code().constants[0];
  KelValue* second = image->Code().constants[1];
  // Two entries of one text give one interned value.
  EXPECT_EQ(first, second);
  EXPECT_EQ(first->GetType(), KEL_TYPE_STRING);
  // Indices become walk ordinals; the With length becomes its end offset.
  EXPECT_EQ(kel.p[m.pushIndices], 0);
  EXPECT_EQ(kel.p[m.pushIndices + 4], 1);
  // The length 1 is replaced by the offset just past the no-op: four bytes for the field, then one
  // for the body.
  EXPECT_EQ([&] { std::uint32_t v; std::memcpy(&v, kel.p + m.withField, 4); return v; }(), m.withField + 4 + 1);
  // The label given in two frames keeps the later frame.
  ASSERT_NE(image->Labels(0), nullptr);
  KelValue* frame = image->Labels(0)->Get(GWStringC("START"));
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(ToInteger(frame), 1);
  image->Release();
  ASSERT_EQ(Released().size(), 1u);
  EXPECT_EQ(Released()[0], FakeShape(7, 1));
  // After the release the With length is 1 again and only the push indices keep their linked form.
  // Setting one byte of each is enough, as the upper three are 0 in both forms.
  std::vector<std::uint8_t> want = m.kel.b;
  want[m.pushIndices] = 0;
  want[m.pushIndices + 4] = 1;
  EXPECT_EQ(kel.Bytes(), want);
  EXPECT_EQ(cst.Bytes(), m.cst.b);
}

// Each row breaks the fixture one way; the link must refuse it, say why,
// and leave both files untouched.
TEST_F(MovieImage, RefusesMalformedImages) {
  struct Case {
    // The name labels a failure, breakIt damages a fresh fixture, and says is a piece of the trace
    // line that the linker must give.
    const char* name;
    std::function<void(Movie&)> breakIt;
    const char* says;
  } cases[] = {
      {"frame list outside the file", [](Movie& m) { m.kel.Set(m.movie + 12, 0x7ffffff0); }, "frame list outside"},
      {"label without its NUL",
       [](Movie& m) {
         // The last three bytes of the file are made non-zero and the label points at them, so a
         // search for the NUL has to stop at the end of the file.
         std::uint32_t at = m.kel.Here() - 3;
         m.kel.b[at] = 'x';
         m.kel.b[at + 1] = 'y';
         m.kel.b[at + 2] = 'z';
         m.kel.Set(m.labelItem2 + 4, at);
       },
       "without its NUL"},
      {"unknown character kind", [](Movie& m) { m.kel.Set(m.shape, 11); }, "unknown character kind"},
      {"unknown frame-item kind", [](Movie& m) { m.kel.Set(m.labelItem2, 9); }, "unknown frame-item kind"},
      {"unknown constant kind", [](Movie& m) { m.cst.Set(m.constKind0 + 16, 2); }, "unknown constant kind"},
      {"opcode without a handler", [](Movie& m) { m.kel.b[m.blockAt] = 0x01; }, "opcode without a handler"},
      {"opcode above 0xB8", [](Movie& m) { m.kel.b[m.withField + 4] = 0xB9; }, "opcode without a handler"},
      {"branch before the block", [](Movie& m) { m.kel.Set(m.jumpField, static_cast<std::uint32_t>(-64)); },
       "outside its block"},
      {"branch past the End", [](Movie& m) { m.kel.Set(m.jumpField, 8); }, "outside its block"},
      {"branch into an operand", [](Movie& m) { m.kel.Set(m.jumpField, static_cast<std::uint32_t>(-2)); },
       "outside its block"},
      {"constant indices over the code",
       [](Movie& m) { m.kel.Set(m.blockAt + 8, m.jumpField - 1); }, "reached from two places"},
      {"with-end past the End", [](Movie& m) { m.kel.Set(m.withField, 100); }, "outside its block"},
      {"push index beyond the constant table", [](Movie& m) { m.kel.Set(m.pushIndices, 200); },
       "beyond the constant table"},
      {"frame duration of 0", [](Movie& m) { m.kel.Set(m.duration, 0); }, "frame duration of 0"},
      {"hit triangle beyond its vertices", [](Movie& m) { m.kel.b[m.triangles + 4] = 0x40; },
       "beyond its vertices"},
      {"byte code without its End",
       [](Movie& m) {
         // The frame's actions point at no-ops that run off the file's end.
         std::size_t end = m.kel.b.size();
         // Two no-ops are added as the file's last bytes and the first frame's actions item is
         // pointed at them, so decoding meets the end of the file before any End.
         m.kel.b.resize(end + 2, 0x08);
         std::uint32_t items0 = m.kel.Get(m.frameList + 4);
         std::uint32_t actions = m.kel.Get(items0);
         m.kel.Set(actions + 4, static_cast<std::uint32_t>(end));
       },
       "runs past its block"},
  };
  for (const Case& c : cases) {
    // Built anew for every row so that the damage of one row doesn't carry over into the next.
    Movie m;
    c.breakIt(m);
    Buffer kel(m.kel.b), cst(m.cst.b);
    Log().traces.clear();
    KelMovieImage* image = KelMovieImage::Link(kel.p, kel.n, cst.p, cst.n, 1);
    EXPECT_EQ(image, nullptr) << c.name;
    // An image that linked against expectation is still released, before its buffers are freed at
    // the end of the turn.
    if (image) image->Release();
    // Exactly one line is wanted. This is an ASSERT because the next check reads traces[0].
    ASSERT_EQ(Log().traces.size(), 1u) << c.name;
    EXPECT_NE(Log().traces[0].find(c.says), std::string::npos) << c.name << ": " << Log().traces[0];
    // The comparison is with the damaged fixture, not a good one: a refusal must come before the
    // first write to either file.
    EXPECT_EQ(kel.Bytes(), m.kel.b) << c.name;
    EXPECT_EQ(cst.Bytes(), m.cst.b) << c.name;
  }
}

TEST_F(MovieImage, VersionIsSixUnlessByteEightIsAColon) {
  Movie m;
  // The '7' in byte 9 stays, which shows that the digit counts only behind a colon.
  m.kel.b[8] = ';';
  Buffer kel(m.kel.b), cst(m.cst.b);
  KelMovieImage* image = KelMovieImage::Link(kel.p, kel.n, cst.p, cst.n, 1);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Version(), 6);
  image->Release();
}

}  // namespace
