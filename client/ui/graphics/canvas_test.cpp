/*
 * Checks how canvases split into tiles, pass through their file format and load BMP pictures, with
 * a short test of the null stream at the end. The tile tests set up a GraphDevice with chosen
 * limits and compare the tiles a canvas makes under it. The file tests send bytes through Read and
 * Write, which run Serialize in the two directions over a stream in memory. Their input comes from
 * a Python script that PythonFixture runs on its first call, keeping the results for later ones.
 */
#include "client/core/framework/zfilter.h"
#include "client/ui/graphics/blit.h"
#include "client/ui/graphics/canvas.h"
#include "client/ui/graphics/graph_test_support.h"
#include "platform/base/threads.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Declared ahead because the fallback test needs it before the file helpers are defined.
std::vector<std::uint8_t> Write(COBGraphCanvas* c);

// A tile's size in canvas units and its texture's size in texels; a memory tile has 0 for both
// texel sides.
struct TexSize {
    int unitsW, unitsH, texW, texH;
};

std::vector<TexSize> Tiles(COBGraphCanvas* c)
{
    std::vector<TexSize> out;
    for (int r = 0; r < c->TileRows(); ++r)
        for (int col = 0; col < c->TilesPerRow(); ++col) {
            COBGraphRawCanvas* t = c->TileAt(col, r);
            COBGraphRawCanvasTex* tex = t ? t->AsTexture() : nullptr;
            // The shift turns bytes into texels: 16384 bytes of a 16-bit kind are 8192 texels, so
            // a texture 256 wide is 32 high. The width comes from the right edge's u: 44 units at
            // level 0 with u = 44.25 / 64 give 64.5, cut to 64.
            int bytes = tex ? static_cast<int>(tex->GetByteSize()) >> KindBytesLog(t->GetKind()) : 0;
            // texel count = w * h; recover w from u of the right edge.
            int texW = tex ? static_cast<int>((t->GetWidth() + 0.25f) / tex->U(2) / (1 << t->GetLevel()) + 0.5f) : 0;
            out.push_back({t->GetWidth(), t->GetHeight(), texW, texW ? bytes / texW : 0});
        }
    return out;
}

TEST(CanvasTiles, FollowTheDeviceLimits)
{
    struct Case {
        char const* name;
        D3D9TestAdapter adapter;
        int w, h, level, kind;
        std::vector<TexSize> want;
    };
    D3D9TestAdapter square;
    square.squareOnly = true;
    D3D9TestAdapter small;
    small.maxTextureWidth = 64;
    // Texture sides are powers of two that hold the tile's texels. 300 units split into 256 + 44,
    // and the 44 take a texture of 64. At level 1 the same 300 units are 150 texels and fit one
    // texture of 256, the 20 rows being 10 texels in 16. A square-only device raises a height of 8
    // to 256, and a cap of 64 splits 100 into 64 + 36.
    Case cases[] = {
        {"300x20", {}, 300, 20, 0, OBKIND_A4R4G4B4, {{256, 20, 256, 32}, {44, 20, 64, 32}}},
        {"level 1", {}, 300, 20, 1, OBKIND_A4R4G4B4, {{300, 20, 256, 16}}},
        {"square", square, 256, 8, 0, OBKIND_A8R8G8B8, {{256, 8, 256, 256}}},
        {"cap 64", small, 100, 10, 0, OBKIND_R5G6B5, {{64, 10, 64, 16}, {36, 10, 64, 16}}},
    };
    for (Case const& c : cases) {
        // Declared before the canvas, so it is destroyed after it: the tiles go while their device
        // still stands.
        GraphDevice g(c.adapter);
        ZRef<COBGraphCanvas> canvas = new COBGraphCanvas();
        ASSERT_TRUE(canvas->Create(c.w, c.h, c.level, c.kind)) << c.name;
        auto got = Tiles(canvas);
        // Must stop the test on a mismatch, since the loop below indexes both lists by the same
        // count.
        ASSERT_EQ(got.size(), c.want.size()) << c.name;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].unitsW, c.want[i].unitsW) << c.name << " tile " << i;
            EXPECT_EQ(got[i].unitsH, c.want[i].unitsH) << c.name << " tile " << i;
            EXPECT_EQ(got[i].texW, c.want[i].texW) << c.name << " tile " << i;
            EXPECT_EQ(got[i].texH, c.want[i].texH) << c.name << " tile " << i;
        }
    }
}

TEST(CanvasTiles, KindsAndLimitsOfCreate)
{
    ZRef<COBGraphCanvas> c = new COBGraphCanvas();
    // One more than the largest side, 65535.
    EXPECT_FALSE(c->Create(65536, 1, 0, OBKIND_A8R8G8B8));
    EXPECT_TRUE(c->Create(10, 10, 0, 0));
    EXPECT_EQ(c->GetKind(), OBKIND_A4R4G4B4);
    EXPECT_FALSE(c->Create(10, 10, 0, 3));
    // The 10 x 10 tiles made just before are gone too: a refused kind leaves no tiles behind.
    EXPECT_FALSE(c->HasTiles());
    // Without a device the tiles are memory of the usual size.
    EXPECT_TRUE(c->Create(600, 20, 0, OBKIND_A8R8G8B8));
    // 600 units make two tiles of 256 and one for the remaining 88.
    EXPECT_EQ(c->GetTileWidth(), 256);
    EXPECT_EQ(c->TilesPerRow(), 3);
    EXPECT_EQ(c->TileAt(0, 0)->AsTexture(), nullptr);
    // A device that fails to report its limits still gets whole tiles.
    D3D9TestAdapter broken;
    broken.capsFail = true;
    GraphDevice g(broken);
    // A cap of 0 means unknown here and must not be used as a tile width; the usual 256 applies.
    EXPECT_EQ(g.graph->TileWidthCap(), 0u);
    EXPECT_TRUE(c->Create(600, 20, 0, OBKIND_A8R8G8B8));
    EXPECT_EQ(c->GetTileWidth(), 256);
}

TEST(CanvasTiles, MissingFormatsFallBack)
{
    D3D9TestAdapter a;
    a.noA4R4G4B4 = true;
    GraphDevice g(a);
    ZRef<COBGraphCanvas> c = new COBGraphCanvas();
    ASSERT_TRUE(c->Create(20, 20, 0, OBKIND_A4R4G4B4));
    // The canvas reports the kind its tiles really have, not the one asked for.
    EXPECT_EQ(c->GetKind(), OBKIND_A8R8G8B8);
    EXPECT_TRUE(c->SetHeight(30));
    EXPECT_EQ(c->GetHeight(), 30);
    // The first tile is 20 units high, so y = 15 falls in it and y = 25 in the row that SetHeight
    // added.
    EXPECT_NE(c->GetTile(5, 15), nullptr);
    EXPECT_EQ(c->GetTile(5, 25), nullptr);  // new rows of tiles start empty

    // A file of the missing kind is read into the fallback tiles.
    std::vector<std::uint8_t> file = {0, 2, 1, 1, 0, 0, 0, 0, 0, 5, 0, 0, 0, 0, 0xA5, 0xF3, 0x00, 0x80};
    // The bytes are a zero, width 2, height 1, kind 1, level 0, four reserved zeros, the block
    // length 5 (low byte first), the block's zero lead byte and two 16-bit pixels, 0xF3A5 and
    // 0x8000. The length counts the lead byte: 1 + 2 * 2.
    ZArrayStream s(file.data(), static_cast<std::uint32_t>(file.size()));
    ZArchive ar(&s, true);
    ASSERT_EQ(c->Serialize(ar), 0u);
    int pitch = 0;
    auto* px = reinterpret_cast<std::uint32_t*>(c->TileAt(0, 0)->Lock(&pitch));
    // Each 4-bit channel is widened by repeating its digit: F, 3, A, 5 become ff, 33, aa, 55.
    EXPECT_EQ(px[0], 0xff33aa55u);
    EXPECT_EQ(px[1], 0x88000000u);
    c->TileAt(0, 0)->Unlock(nullptr);
    // Width 0 means there are no pixels to store, yet the file must still read back without an
    // error and with the height kept.
    ZRef<COBGraphCanvas> empty = new COBGraphCanvas();
    empty->Create(0, 7, 0, OBKIND_R5G6B5);
    std::vector<std::uint8_t> out = Write(empty);
    ZArrayStream back(out.data(), static_cast<std::uint32_t>(out.size()));
    ZArchive ar2(&back, true);
    EXPECT_EQ(empty->Serialize(ar2), 0u);
    EXPECT_EQ(empty->GetHeight(), 7);
}

// ------------------------------------------------------------ file format

std::string TempPath(char const* name)
{
    // An unset or empty TMPDIR falls back to /tmp. The process id in the name keeps test runs at
    // the same time off each other's files.
    char const* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/ob2canvas_" + std::to_string(GetCurrentProcessId()) + "_" + name;
}

// Canvas files written by an independent writer: Python's struct module.
// Python starts slowly here, so every fixture of the file is made in one run.
char const* const kSpecs[] = {
    "canvas(3, 2, 2, 0, pixels=[0xff010203, 0x80ffffff, 0, 1, 2, 0xffabcdef])",
    "canvas(300, 3, 513, 1, pixels=[0xF800] * 150 * 2)",
    "canvas(5, 4, 1, 0)",
    "canvas(2, 2, 2, 0, reserved=(0, 1, 0, 0), pixels=[0] * 4)",
    "canvas(2, 2, 3, 0, pixels=[0] * 4)",
    "canvas(65536, 1, 2, 0)",
    "canvas(-1, 1, 2, 0)",
    "canvas(2, 2, 2, 40)",
    "canvas(2, 2, 2, 0, pixels=[0] * 4, length=0x7fffffff)",
    "canvas(60000, 60000, 2, 0, pixels=[0] * 4, length=(1 + 60000 * 60000 * 4) & 0xffffffff)",
    "canvas(2, 2, 2, 0, pixels=[0] * 4, lead=7)",
    "canvas(2, 2, 2, 0, pixels=[0] * 4)[:-3]",
    "canvas(2, 2, 2, 0)[:6]",
    "canvas(65535, 65535, 2, 0)",
};

// The spec must match a string of kSpecs character for character; a new fixture has to be added
// there first, or the lookup at the end fails the test.
std::vector<std::uint8_t> PythonFixture(std::string const& spec)
{
    // Entry i holds the bytes of kSpecs[i]. It is filled on the first call and lives until the
    // process ends.
    static std::vector<std::vector<std::uint8_t>> made;
    size_t count = sizeof kSpecs / sizeof kSpecs[0];
    if (made.empty()) {
        std::string dir = TempPath("fixtures");
        // compact stores -127 to 127 in one byte. Other values get the marker 0x80 and four bytes,
        // so 300 becomes 80 2C 01 00 00; -128 needs the long form because its single byte would be
        // the marker. The length and lead arguments let a spec lie about the pixel block.
        std::string script = R"PY(
import struct, sys
def compact(v):
    return struct.pack('<b', v) if -127 <= v <= 127 else b'\x80' + struct.pack('<i', v)
def canvas(w, h, kind, level, reserved=(0, 0, 0, 0), pixels=None, length=None, lead=0):
    out = b'\x00' + compact(w) + compact(h) + compact(kind) + compact(level)
    out += b''.join(compact(r) for r in reserved)
    if pixels is None:
        return out + struct.pack('<I', 0)
    fmt = '<I' if kind == 2 else '<H'
    block = bytes([lead]) + b''.join(struct.pack(fmt, p) for p in pixels)
    return out + struct.pack('<I', len(block) if length is None else length) + block
for i, line in enumerate(open(sys.argv[1] + '.specs').read().splitlines()):
    open('%s.%d' % (sys.argv[1], i), 'wb').write(eval(line))
)PY";
        // The temporary stream closes at the end of this statement, so the script is on disk
        // before Python starts.
        std::ofstream(dir + ".py") << script;
        {
            // The inner scope closes the list for the same reason. Its line order gives the output
            // files their numbers.
            std::ofstream specs(dir + ".specs");
            for (char const* k : kSpecs)
                specs << k << "\n";
        }
        std::string cmd = "python3 '" + dir + ".py' '" + dir + "'";
        // A fatal assertion needs a function returning void, so a failed run is only recorded
        // here. Files that cannot be opened then give empty fixtures, and the script is not run
        // again.
        EXPECT_EQ(std::system(cmd.c_str()), 0);
        for (size_t i = 0; i < count; ++i) {
            std::string path = dir + "." + std::to_string(i);
            std::ifstream in(path, std::ios::binary);
            made.emplace_back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::remove(path.c_str());
        }
        std::remove((dir + ".py").c_str());
        std::remove((dir + ".specs").c_str());
    }
    for (size_t i = 0; i < count; ++i)
        if (spec == kSpecs[i])
            return made[i];
    ADD_FAILURE() << "no fixture " << spec;
    return {};
}

std::uint32_t Read(COBGraphCanvas* c, std::vector<std::uint8_t>& bytes)
{
    ZArrayStream s(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    // True makes the archive read, so Serialize fills the canvas from the bytes.
    ZArchive ar(&s, true);
    return c->Serialize(ar);
}

std::vector<std::uint8_t> Write(COBGraphCanvas* c)
{
    ZMemoryStream s;
    {
        // The archive's scope ends before the length is taken, so its destructor has run by then.
        ZArchive ar(&s, false);
        c->Serialize(ar);
    }
    std::vector<std::uint8_t> out(s.GetLength());
    // Writing left the position at the end; without the rewind there would be nothing to read.
    s.Seek(0, ZISeekableStream::kFromStart);
    s.ReadAll(out.data(), static_cast<std::uint32_t>(out.size()));
    return out;
}

TEST(CanvasFile, ReadsWhatAnIndependentWriterWrote)
{
    auto bytes = PythonFixture("canvas(3, 2, 2, 0, pixels=[0xff010203, 0x80ffffff, 0, 1, 2, 0xffabcdef])");
    ZRef<COBGraphCanvas> c = new COBGraphCanvas();
    ASSERT_EQ(Read(c, bytes), 0u);
    EXPECT_EQ(c->GetWidth(), 3);
    // Pixels are stored row by row: the sixth value, 0xffabcdef, is column 2 of row 1.
    EXPECT_EQ(CanvasPixel(c, 0, 0), 0xff010203u);
    EXPECT_EQ(CanvasPixel(c, 1, 0), 0x80ffffffu);
    EXPECT_EQ(CanvasPixel(c, 2, 1), 0xffabcdefu);
    EXPECT_EQ(Write(c), bytes);  // and writes the same bytes back

    // 16-bit kinds, a reduced level, and a width of more than one byte.
    bytes = PythonFixture("canvas(300, 3, 513, 1, pixels=[0xF800] * 150 * 2)");
    // At level 1 the 300 x 3 units are 150 x 2 stored pixels, the odd height rounding up. Unit
    // (299, 2) therefore reads pixel (149, 1), the last one. Its red of 31 becomes f8, and alpha
    // is full because the kind has none.
    ASSERT_EQ(Read(c, bytes), 0u);
    EXPECT_EQ(c->GetLevel(), 1);
    EXPECT_EQ(CanvasPixel(c, 299, 2), 0xfff80000u);
    EXPECT_EQ(Write(c), bytes);

    bytes = PythonFixture("canvas(5, 4, 1, 0)");  // no pixels
    ASSERT_EQ(Read(c, bytes), 0u);
    EXPECT_EQ(c->GetHeight(), 4);
    EXPECT_EQ(CanvasPixel(c, 4, 3), 0u);
}

TEST(CanvasFile, BadFilesGiveTheErrorAndAnEmptyCanvas)
{
    // The length in the 60000 x 60000 case is chosen to fool 32-bit arithmetic: 1 + 60000 * 60000
    // * 4 is 14400000001, which wraps to 1515098113, the very value stored. The cut to 6 bytes
    // ends inside the reserved values, while dropping the last 3 bytes ends inside the pixels. The
    // last case has no pixel block at all and is refused for its declared size.
    struct Case {
        char const* spec;
        std::uint32_t error;
    } cases[] = {
        {"canvas(2, 2, 2, 0, reserved=(0, 1, 0, 0), pixels=[0] * 4)", 1392},
        {"canvas(2, 2, 3, 0, pixels=[0] * 4)", 1392},
        {"canvas(65536, 1, 2, 0)", 1392},
        {"canvas(-1, 1, 2, 0)", 1392},
        {"canvas(2, 2, 2, 40)", 1392},
        {"canvas(2, 2, 2, 0, pixels=[0] * 4, length=0x7fffffff)", 1392},  // block larger than the pixels
        {"canvas(60000, 60000, 2, 0, pixels=[0] * 4, length=(1 + 60000 * 60000 * 4) & 0xffffffff)", 1392},
        {"canvas(2, 2, 2, 0, pixels=[0] * 4, lead=7)", 1392},
        {"canvas(2, 2, 2, 0, pixels=[0] * 4)[:-3]", 38},
        {"canvas(2, 2, 2, 0)[:6]", 38},
        {"canvas(65535, 65535, 2, 0)", 1392},  // 16 GB asked for by 15 bytes
    };
    for (Case const& k : cases) {
        auto bytes = PythonFixture(k.spec);
        ZRef<COBGraphCanvas> c = new COBGraphCanvas();
        // Starts with tiles in place, so the checks below show that a failed read also removes
        // what the canvas held before.
        c->Create(4, 4, 0, OBKIND_A8R8G8B8);
        EXPECT_EQ(Read(c, bytes), k.error) << k.spec;
        EXPECT_FALSE(c->HasTiles()) << k.spec;
        EXPECT_EQ(c->GetWidth(), 0) << k.spec;
    }
}

TEST(CanvasFile, SamePixelsWhateverTheTilesOfEitherMachine)
{
    std::vector<std::uint8_t> saved;
    {
        D3D9TestAdapter small;
        // 150 x 70 now needs three columns (64, 64, 22) and two rows (64, 6).
        small.maxTextureWidth = small.maxTextureHeight = 64;
        GraphDevice g(small);
        ZRef<COBGraphCanvas> c = new COBGraphCanvas();
        ASSERT_TRUE(c->Create(150, 70, 0, OBKIND_A4R4G4B4));
        EXPECT_EQ(c->TilesPerRow(), 3);
        // The runs are three units wide, so some cross a tile edge: the one at x = 63 covers 63 to
        // 65, with the edge at 64. The file must hold whole canvas rows, whatever tiles they were
        // gathered from.
        for (int y = 0; y < 70; ++y)
            for (int x = 0; x < 150; x += 3)
                FillRect(c, x, 3, y, 1, 0xff000000u | static_cast<std::uint32_t>(x) << 16 | static_cast<std::uint32_t>(y) << 8);
        saved = Write(c);
    }
    GraphDevice g;
    ZRef<COBGraphCanvas> c = new COBGraphCanvas();
    ASSERT_EQ(Read(c, saved), 0u);
    EXPECT_EQ(c->TilesPerRow(), 1);
    for (int y = 0; y < 70; y += 7)
        for (int x = 0; x < 150; x += 11) {
            // x - x % 3 is the start of the run that painted x, 9 for x = 11. The colour goes
            // through the 4-bit kind and back because the canvas kept just four bits of each
            // channel.
            std::uint16_t want = obblit::A8ToA4(0xff000000u | static_cast<std::uint32_t>(x - x % 3) << 16 |
                                                static_cast<std::uint32_t>(y) << 8);
            ASSERT_EQ(CanvasPixel(c, x, y), obblit::A4ToA8(want)) << x << "," << y;
        }
    EXPECT_EQ(Write(c), saved);
}

TEST(CanvasBmp, ReadsWhatImageMagickWrote)
{
    std::string path = TempPath("magick.bmp");
    // The truecolor type asks for 24-bit pixels; a two-colour picture could otherwise be written
    // with a palette.
    std::string cmd = "convert -size 5x3 xc:'rgb(10,20,30)' -fill 'rgb(200,100,50)' -draw 'point 4,0' -type truecolor "
                      "bmp3:'" + path + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::u16string wide(path.begin(), path.end());
    ZRef<COBGraphCanvas> c = new COBGraphCanvas();
    c->Create(5, 3, 0, OBKIND_A8R8G8B8);
    ASSERT_TRUE(c->LoadBmp(wide.c_str()));
    // The point was drawn at the top right. BMP files usually store the bottom row first, so
    // finding it in row 0 shows that the rows were put in order.
    EXPECT_EQ(CanvasPixel(c, 4, 0), 0xffc86432u);  // rows come top-down
    EXPECT_EQ(CanvasPixel(c, 0, 2), 0xff0a141eu);
    ZRef<COBGraphCanvas> other = new COBGraphCanvas();
    other->Create(6, 3, 0, OBKIND_A8R8G8B8);
    EXPECT_FALSE(other->LoadBmp(wide.c_str()));  // another size
    std::remove(path.c_str());
    // A header for 5 x 3 at 24 bits with its pixels at offset 54. Rows are padded to 16 bytes, so
    // 48 are needed, but 60 - 54 leaves 6.
    std::vector<std::uint8_t> cut(60, 0);
    cut[0] = 'B', cut[1] = 'M', cut[18] = 5, cut[22] = 3, cut[28] = 24, cut[10] = 54;
    EXPECT_FALSE(c->LoadBmpData(cut.data(), cut.size()));  // pixels missing
}

TEST(NullStream, CountsAndRefusesWhatItCannotDo)
{
    ZNullStream s;
    char buf[4] = {1, 2, 3, 4};
    EXPECT_EQ(s.Write(buf, 4), 4u);
    EXPECT_EQ(s.Read(buf, 2), 2u);
    EXPECT_EQ(buf[0], 0);
    // Reads and writes move one shared position: 4 written and 2 read make 6.
    EXPECT_EQ(s.GetPosition(), 6u);
    EXPECT_EQ(s.Seek(-2, ZISeekableStream::kFromPosition), 4u);
    EXPECT_EQ(s.GetLength(), 0xFFFFFFFFu);
    try {
        // The stream has no real end to seek from, so this origin must throw; the line after it is
        // reached only if it does not.
        s.Seek(0, ZISeekableStream::kFromEnd);
        ADD_FAILURE();
    } catch (ZException const& e) {
        EXPECT_EQ(e.GetCode(), 87u);
    }
}

}  // namespace
