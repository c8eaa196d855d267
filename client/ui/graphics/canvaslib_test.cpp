/*
 * Runs the image cache against pack entries made by a Python script, both good and deliberately
 * broken. The suite makes the entries once; each test then puts them into a program folder of its
 * own and starts with a fresh cache. Pictures are told apart by their widths, and the entry count
 * shows what the cache still holds.
 */
#include "client/core/app/options.h"
#include "client/core/app/testsupport_test.h"
#include "client/ui/graphics/canvaslib.h"
#include "platform/base/threads.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Image entries made by an independent writer (Python's struct and zlib):
// the raw size, then the zlib stream of a canvas file.
std::vector<std::pair<std::string, std::string>> PythonImages()
{
    // The process id keeps runs at the same time in separate folders.
    auto dir = std::filesystem::temp_directory_path() / ("ob2img." + std::to_string(GetCurrentProcessId()));
    std::filesystem::create_directories(dir);
    // Each bad entry fails at a different step. size.tga holds valid zlib data of 78 bytes but
    // claims 1000, zlib.tga does not inflate, canvas.tga inflates to a header with the unknown
    // kind 3, and short.tga has 2 bytes where the raw size alone takes 4.
    std::string script = R"PY(
import struct, sys, zlib, os
def compact(v):
    return struct.pack('<b', v) if -127 <= v <= 127 else b'\x80' + struct.pack('<i', v)
def canvas(w, h, colour):
    out = b'\x00' + compact(w) + compact(h) + compact(2) + compact(0) + compact(0) * 4
    block = b'\x00' + struct.pack('<I', colour) * (w * h)
    return out + struct.pack('<I', len(block)) + block
def image(data, raw=None):
    return struct.pack('<I', len(data) if raw is None else raw) + zlib.compress(data)
d = sys.argv[1]
files = {
    'common/_cursor.tga': image(canvas(32, 24, 0xffff0000)),
    'common/_cursor_opq.tga': image(canvas(33, 24, 0xff00ff00)),
    'common/plain': image(canvas(7, 3, 0xff0000ff)),
    'bad/size.tga': image(canvas(4, 4, 0), raw=1000),
    'bad/zlib.tga': struct.pack('<I', 100) + b'not zlib at all',
    'bad/canvas.tga': image(b'\x00\x05\x05\x03'),
    'bad/short.tga': b'\x01\x00',
}
for name, data in files.items():
    os.makedirs(os.path.dirname(os.path.join(d, 'img', name)), exist_ok=True)
    open(os.path.join(d, 'img', name), 'wb').write(data)
)PY";
    std::ofstream(dir / "make.py") << script;
    EXPECT_EQ(std::system(("python3 '" + (dir / "make.py").string() + "' '" + dir.string() + "'").c_str()), 0);
    std::vector<std::pair<std::string, std::string>> out;
    for (auto const& e : std::filesystem::recursive_directory_iterator(dir / "img"))
        if (e.is_regular_file()) {
            std::ifstream in(e.path(), std::ios::binary);
            // Names are taken relative to the folder above "img", so they keep the "img" prefix
            // that the cache adds to each path.
            out.emplace_back(std::filesystem::relative(e.path(), dir).string(),
                             std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
        }
    std::filesystem::remove_all(dir);
    return out;
}

class ImageCache : public ::testing::Test {
protected:
    // Once for the suite, as starting Python is the slow part; the tests only read the result.
    static void SetUpTestSuite() { s_images = PythonImages(); }
    void SetUp() override
    {
        folder = std::make_unique<TestProgramFolder>("imagecache");
        folder->Region("DAK", s_images);
        lib = CCanvasLib::GetInstance();
    }
    void TearDown() override
    {
        // Deleting the singleton makes the next test's GetInstance build an empty cache. It goes
        // before the folder that its pictures came from.
        delete CCanvasLib::Published();
        // The live options outlast the test, so a skin of 5 left in them would switch later tests
        // to the opaque variants.
        if (CDynOptions* live = CDynOptions::Instance())
            live->skin = 0;
        folder.reset();
    }
    // Made-up addresses, 16 apart, such as 0x1010 for pane 1. They work because the cache compares
    // pane pointers and never follows them; a cache that did would crash here.
    static CPane* Pane(int i) { return reinterpret_cast<CPane*>(static_cast<std::uintptr_t>(0x1000 + i * 16)); }

    static inline std::vector<std::pair<std::string, std::string>> s_images;
    std::unique_ptr<TestProgramFolder> folder;
    CCanvasLib* lib = nullptr;
};

TEST_F(ImageCache, LoadsOnceAndSharesBetweenPanes)
{
    COBGraphCanvas* a = lib->GetCanvas(u"common\\_cursor.tga", Pane(1));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetWidth(), 32);
    EXPECT_EQ(lib->GetCanvas(u"common\\_cursor.tga", Pane(1)), a);
    EXPECT_EQ(lib->GetCanvas(u"common\\_cursor.tga", Pane(2)), a);
    CCanvasLib::CanvasEntry* e = lib->GetEntry(u"common\\_cursor.tga", Pane(1));
    // Pane 1 has asked three times and pane 2 once, which makes two users.
    EXPECT_EQ(e->users.size(), 2u);  // each pane once
    // An extra reference keeps the canvas alive after its entry goes, so that its count can still
    // be read at the end.
    ZRef<COBGraphCanvas> watch = a;
    lib->Release(Pane(1));
    EXPECT_EQ(lib->GetCount(), 1u);
    lib->Release(Pane(2));
    EXPECT_EQ(lib->GetCount(), 0u);
    EXPECT_EQ(watch->GetRefCount(), 1);  // only this test holds it now
}

TEST_F(ImageCache, OpaqueVariantFromSkinFive)
{
    // The live options the options screen commits to.
    std::uint32_t& skin = CDynOptions::GetInstance()->skin;
    // The last value below the threshold: the variant is in the packs but must not be used yet.
    // The variant is 33 wide and the plain picture 32.
    skin = 4;
    EXPECT_EQ(lib->GetCanvas(u"common\\_cursor.tga", Pane(1))->GetWidth(), 32);
    lib->Release(nullptr);
    skin = 5;
    EXPECT_EQ(lib->GetCanvas(u"common\\_cursor.tga", Pane(1))->GetWidth(), 33);
    // No variant: the plain image (a path without extension gets "_opq").
    EXPECT_EQ(lib->GetCanvas(u"common\\plain", Pane(1))->GetWidth(), 7);
}

TEST_F(ImageCache, WidthQueriesDoNotKeepImages)
{
    EXPECT_EQ(lib->GetImageWidth(u"common\\plain"), 7);
    // The query loaded the picture without a pane, so it had no users and was dropped at once.
    EXPECT_EQ(lib->GetCount(), 0u);
    lib->GetCanvas(u"common\\plain", Pane(3));
    // Now pane 3 uses the entry, so the same query must leave it in place.
    EXPECT_EQ(lib->GetImageWidth(u"common\\plain"), 7);
    EXPECT_EQ(lib->GetCount(), 1u);
    // Requested without a pane: kept until the cache is emptied.
    lib->GetCanvas(u"common\\_cursor.tga", nullptr);
    // Drops the plain picture with its last user; the cursor never had one, so releasing a pane
    // does not touch it.
    lib->Release(Pane(3));
    EXPECT_EQ(lib->GetCount(), 1u);
    lib->Release(nullptr);
    EXPECT_EQ(lib->GetCount(), 0u);
}

TEST_F(ImageCache, MissingAndCorruptImagesAreNull)
{
    // In order: an empty path, a name not in the packs, a wrong raw size, data that is not zlib, a
    // bad canvas file and an entry too short for its size field.
    for (char16_t const* p : {u"", u"nothing.tga", u"bad\\size.tga", u"bad\\zlib.tga", u"bad\\canvas.tga", u"bad\\short.tga"})
        EXPECT_EQ(lib->GetCanvas(p, Pane(1)), nullptr);
    // None of the failures may leave an entry behind.
    EXPECT_EQ(lib->GetCount(), 0u);
}

}  // namespace
