/*
 * Builds small shape files in memory, runs them through the page builder and reads back pixels,
 * counts and arena use. Image makes one filled picture with its directive, FSH_file packs pictures
 * into a File, and Place may then patch where a picture lies. CreatePageSet takes the File
 * pointers and returns a set whose records the tests inspect with PixelAt. Placement has to be
 * patched before the set is created, since the blit happens there. The directive parser and the
 * mip builder are tested without the arena.
 */
#include "engine/render/shapetex/texturepages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tools/shapewriter/shapewriter.h"

namespace {

using namespace GWGL;

// A shape file in memory with its images; kept alive by the test.
struct File {
    // Must not be resized once data() has been handed out: a share mode page points straight into
    // this buffer.
    std::vector<std::uint8_t> bytes;
    SHAPE* data() { return bytes.data(); }
};

FshImage Image(std::string name, int w, int h, std::uint16_t fill, std::string comment)
{
    FshImage im;
    im.name = name;
    im.type = SHAPE_565;
    im.width = w;
    im.height = h;
    // Two bytes a pixel, stored low byte first, so a fill of 0xF800 becomes 00 F8.
    im.pixels.resize(std::size_t(w) * h * 2);
    for (std::size_t i = 0; i < im.pixels.size(); i += 2)
        im.pixels[i] = std::uint8_t(fill), im.pixels[i + 1] = std::uint8_t(fill >> 8);
    im.comment = comment;
    return im;
}

// Writes the placement word (x in bits 0-11, y in bits 16-27) of entry e.
void Place(File& f, int e, int x, int y)
{
    // The directory starts at byte 16 with 8 bytes an entry, the name and then the image's offset;
    // for entry 1 the offset is at byte 28. The placement word is 12 bytes into the image.
    std::uint32_t off;
    std::memcpy(&off, &f.bytes[16 + 8 * e + 4], 4);
    std::uint32_t p;
    std::memcpy(&p, &f.bytes[off + 12], 4);
    // The mask keeps bits 12-15 and 28-31, which are not part of the position. Place(b, 0, 8, 4)
    // sets the rest to 0x00040008.
    p = (p & 0xF000F000u) | (std::uint32_t(x) & 0xFFF) | (std::uint32_t(y) & 0xFFF) << 16;
    std::memcpy(&f.bytes[off + 12], &p, 4);
}

// Reads level 0 only and assumes 16 bits a pixel with rows packed without padding, so it suits 565
// and 1555 pages but not DXT ones.
std::uint16_t PixelAt(SHAPE const* image, int x, int y)
{
    std::uint16_t v;
    std::memcpy(&v, SHAPE_pixels(image) + (std::size_t(y) * SHAPE_width(image) + x) * 2, 2);
    return v;
}

// Each test gets a freshly initialised arena, so arena use and live page counts don't carry over;
// page pointers must not be kept past the test.
class Pages : public ::testing::Test {
protected:
    void SetUp() override { InitPages(); }
    void TearDown() override { ShutdownPages(); }
};

TEST(PageDirectives, FieldsAndFaults)
{
    PageDirective d;
    ASSERT_TRUE(ParsePageDirective("TXLY,pg01,0,1,64,32,0x10,x", 100, d));
    // The four characters of the id read as a big-endian number: p, g, 0, 1 are 70, 67, 30, 31 in
    // hex.
    EXPECT_EQ(d.pageId, 0x70673031u);
    EXPECT_EQ(d.mode, 0);
    EXPECT_TRUE(d.mips);
    EXPECT_EQ(d.width, 64);
    EXPECT_EQ(d.height, 32);
    EXPECT_EQ(d.flags, 0x10u);
    EXPECT_FALSE(d.copyMode);
    EXPECT_TRUE(d.tempCopies);
    ASSERT_TRUE(ParsePageDirective("TXLY,pg01,2,0,64,32,010", 100, d));
    EXPECT_EQ(d.flags, 8u) << "octal";
    EXPECT_TRUE(d.copyMode);
    // The same d was left true by the first parse, so this also shows that a parse resets the
    // optional fields.
    EXPECT_FALSE(d.tempCopies);
    EXPECT_FALSE(ParsePageDirective("txly,pg01,0,1,64,32,0", 100, d)) << "case matters";
    EXPECT_FALSE(ParsePageDirective("TXLY,pg01,0,1,64,32", 100, d)) << "a field missing";
    // A stored text without its terminator is read within its length only.
    char unterminated[24];
    std::memcpy(unterminated, "TXLY,pg01,0,1,64,32,7XXX", 24);
    // The text up to and including the 7 is 21 characters; reading on would meet the X characters.
    ASSERT_TRUE(ParsePageDirective(unterminated, 21, d));
    EXPECT_EQ(d.flags, 7u);
    EXPECT_EQ(kArenaSizes[1], std::size_t(22) << 20);
}

// Two images of one page in different files land on one page, each at its
// own place; a second build reuses the page.
TEST_F(Pages, ImagesOfOnePageFromTwoFilesAndReuse)
{
    EXPECT_EQ(PageArenaSize(), std::size_t(22) << 20);
    File a {FSH_file({Image("aaaa", 4, 4, 0xF800, "TXLY,pg01,0,1,16,8,1")})};
    File b {FSH_file({Image("bbbb", 4, 4, 0x07E0, "TXLY,pg01,0,1,16,8,1")})};
    // The second image now covers x 8-11 and y 4-7, so (9, 5) lies in it while (6, 6) lies in
    // neither image and stays 0.
    Place(b, 0, 8, 4);
    SHAPE* files[2] = {a.data(), b.data()};
    PageSet* set = CreatePageSet("scn1", 7, 2, files);
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->count, 1);
    PageRecord* p = set->pages[0];
    EXPECT_EQ(p->entryCount, 2);
    EXPECT_EQ(p->entries[0].name, 0x62626262u) << "larger names first";
    EXPECT_EQ(p->owner, 7u);
    EXPECT_TRUE(p->inArena);
    EXPECT_EQ(std::uintptr_t(SHAPE_pixels(p->image)) % 128, 0u) << "pixel data 128-aligned";
    EXPECT_EQ(PixelAt(p->image, 0, 0), 0xF800);
    EXPECT_EQ(PixelAt(p->image, 9, 5), 0x07E0);
    EXPECT_EQ(PixelAt(p->image, 6, 6), 0);
    EXPECT_EQ(SHAPE_levels(p->image), 3) << "log2(min(16, 8)) levels";
    // Level 1 pixel (0, 0) averages four red pixels.
    std::uint16_t l1;
    std::memcpy(&l1, SHAPE_pixels(p->image) + SHAPE_levelsize(SHAPE_565, 16, 8), 2);
    EXPECT_EQ(l1, 0xF800);
    int live = LivePageCount();
    // The owner differs from the first call (0, not 7), yet the page is still shared and gains a
    // reference.
    PageSet* again = CreatePageSet("scn2", 0, 2, files);
    ASSERT_EQ(again->count, 1);
    EXPECT_EQ(again->pages[0], p) << "identical pages are reused";
    EXPECT_EQ(p->refCount, 2);
    EXPECT_EQ(LivePageCount(), live);
}

TEST_F(Pages, PlacementsOutsideThePageAreClipped)
{
    File f {FSH_file({Image("in  ", 4, 4, 0x001F, "TXLY,pg02,0,0,8,8,1"),
                      Image("edge", 4, 4, 0xFFFF, "TXLY,pg02,0,0,8,8,1"),
                      Image("away", 4, 4, 0x1234, "TXLY,pg02,0,0,8,8,1")})};
    // Of the 4 x 4 image only the 2 x 2 corner at x and y 6-7 is left on the 8 x 8 page.
    Place(f, 1, 6, 6);                // half past the corner
    // The 12 bits are 0xFF0, which is -16 as a signed number, so the image ends left of the page
    // as well as lying below it.
    Place(f, 2, 0x800 | 0x7F0, 40);   // far outside (x negative)
    SHAPE* files[1] = {f.data()};
    PageSet* set = CreatePageSet("clip", 0, 1, files);
    ASSERT_EQ(set->count, 1);
    PageRecord* p = set->pages[0];
    EXPECT_EQ(PixelAt(p->image, 7, 7), 0xFFFF);
    EXPECT_EQ(PixelAt(p->image, 5, 5), 0);
    EXPECT_EQ(PixelAt(p->image, 1, 1), 0x001F);
    EXPECT_EQ(p->entryCount, 3) << "a page keeps the slot of an image that fell off it";
}

TEST_F(Pages, ReleasingRewindsOrCompactsTheArena)
{
    File f {FSH_file({Image("p1  ", 4, 4, 0x1111, "TXLY,pga1,0,0,16,16,1"),
                      Image("p2  ", 4, 4, 0x2222, "TXLY,pga2,0,0,16,16,1"),
                      Image("p3  ", 4, 4, 0x3333, "TXLY,pga3,0,0,16,16,1")})};
    SHAPE* files[1] = {f.data()};
    PageSet* set = CreatePageSet("rel", 0, 1, files);
    ASSERT_EQ(set->count, 3);
    PageRecord* first = set->pages[0];
    PageRecord* second = set->pages[1];
    PageRecord* third = set->pages[2];
    std::size_t used = PageArenaUsed();
    // Taken before the release, while the record still has its image.
    std::size_t thirdSize = SHAPE_chainsize(third->image);
    ReleasePage(third);
    EXPECT_EQ(PageArenaUsed(), used - thirdSize) << "the last page only rewinds";
    std::size_t afterRewind = PageArenaUsed();
    // Kept only as an address to compare with. Compacting moves the image but not the record, so
    // pixels must be reached through second->image again.
    SHAPE* secondAt = second->image;
    ReleasePage(first);
    EXPECT_LT(second->image, secondAt) << "the later page moved down";
    EXPECT_EQ(PixelAt(second->image, 0, 0), 0x2222) << "with its pixels";
    // Use falls by exactly the distance the remaining page moved, which is the space the first one
    // held.
    EXPECT_EQ(PageArenaUsed(), afterRewind - std::size_t(secondAt - second->image));
}

TEST_F(Pages, ShareModePointsAtTheFilesImage)
{
    File f {FSH_file({Image("shr ", 8, 8, 0x4444, "TXLY,pgs1,2,0,8,8,3")})};
    SHAPE* files[1] = {f.data()};
    std::size_t used = PageArenaUsed();
    PageSet* set = CreatePageSet("shr", 0, 1, files);
    ASSERT_EQ(set->count, 1);
    PageRecord* p = set->pages[0];
    EXPECT_FALSE(p->inArena);
    EXPECT_EQ(p->image, SHAPE_fshentry(f.data(), 0));
    ReleasePage(p);
    EXPECT_EQ(PageArenaUsed(), used) << "the arena is untouched";
}

TEST_F(Pages, AtMostThirtyTwoImagesAPage)
{
    std::vector<FshImage> images;
    for (int i = 0; i < 40; ++i) {
        char name[5];
        // Three digits after the i give exactly the four characters of a directory name, and the
        // fifth byte holds the terminator.
        std::snprintf(name, sizeof name, "i%03d", i);
        images.push_back(Image(name, 2, 2, std::uint16_t(i), "TXLY,pgmx,0,0,16,16,1"));
    }
    File f {FSH_file(images)};
    SHAPE* files[1] = {f.data()};
    PageSet* set = CreatePageSet("max", 0, 1, files);
    ASSERT_EQ(set->count, 1) << "the images past the 32nd are left out, no second page of that id";
    EXPECT_EQ(set->pages[0]->entryCount, kPageEntries);
    // A directive naming a size of 0 builds nothing.
    File z {FSH_file({Image("zero", 2, 2, 1, "TXLY,pgz0,0,0,0,16,1")})};
    SHAPE* zf[1] = {z.data()};
    EXPECT_EQ(BuildPages(0, 1, zf, false, nullptr), 0);
}

// With the device lacking DXT1, a DXT1 image enters its page decoded to 1555.
TEST_F(Pages, DxtImagesDecodedWhenTheirSwitchIsOn)
{
    FshImage im;
    im.name = "dxt1";
    im.type = SHAPE_DXT1;
    im.width = im.height = 4;
    im.pixels = {0x00, 0xF8, 0x00, 0x00, 0, 0, 0, 0};  // colour 0 red, every index 0
    im.comment = "TXLY,pgd1,0,0,8,8,1";
    File f {FSH_file({im})};
    SHAPE* files[1] = {f.data()};
    SetPageDxtDecompression(SHAPE_DXT1, true);
    PageSet* set = CreatePageSet("dxt", 0, 1, files);
    // Switched off before the first ASSERT, which would leave the test on failure and keep the
    // switch on for later tests.
    SetPageDxtDecompression(SHAPE_DXT1, false);
    ASSERT_EQ(set->count, 1);
    PageRecord* p = set->pages[0];
    EXPECT_EQ(p->image[0], SHAPE_1555);
    // (3, 3) is the last pixel of the 4 x 4 image and (4, 4) the first beyond it. Full red in 1555
    // is 0x7C00, and the alpha bit adds 0x8000.
    EXPECT_EQ(PixelAt(p->image, 3, 3), 0xFC00) << "red with its alpha bit";
    EXPECT_EQ(PixelAt(p->image, 4, 4), 0) << "the rest of the page stays clear";
}

TEST(PageMips, BoxRulesPerType)
{
    // 1555: the alpha bit only where all four have it.
    SHAPE* s = SHAPE_create(2, 2, 15, 0, 1, 0, 0);
    ASSERT_NE(s, nullptr);
    s[0] = SHAPE_1555;
    // Three of the four pixels have alpha, so a majority rule would fail here. The low channel
    // sums to 66, and 66 / 4 = 16.5 is cut to 16.
    std::uint16_t px[4] = {0x8000 | 31, 0x8000 | 31, 0x8000 | 2, 0 | 2};
    std::memcpy(SHAPE_pixels(s), px, 8);
    BuildPageMips(s);
    std::uint16_t m;
    // Level 1 follows level 0 directly, after 4 pixels of 2 bytes.
    std::memcpy(&m, SHAPE_pixels(s) + 8, 2);
    EXPECT_EQ(m, 16) << "(31 + 31 + 2 + 2) / 4, no alpha";
    SHAPE_free(s);
}

}  // namespace
