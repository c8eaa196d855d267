#pragma once
// Texture pages: small shape images packed into large page images so that
// one texture serves many sprites and decals. The packing is authored: an
// image's comment carries the page directive ("TXLY", page id, mode, mips,
// width, height, entry flags) and its placement word says where it lies in
// the page. The builder gathers one page at a time from a list of loaded
// shape files, builds or reuses its image in a private arena, blits the
// images into it and makes its mip levels. Render thread only.
#include "engine/platform/shape/shape.h"

#include <cstddef>
#include <cstdint>

namespace GWGL {

class TextureHandle;

constexpr int kPageRecords = 320;
constexpr int kPageEntries = 32;
constexpr int kSetPages = 64;
constexpr int kPageSets = 64;
constexpr int kBuildPages = 64;
constexpr int kDecodedCopies = 64;
constexpr std::size_t kArenaSizes[2] = {std::size_t(2) << 20, std::size_t(22) << 20};

struct PageEntry {
    std::uint32_t name;  // the directory name as a big-endian number
    std::uint32_t flags;
};

struct PageRecord {
    SHAPE* image = nullptr;
    std::uint32_t pageId = 0;
    PageEntry entries[kPageEntries] = {};
    int entryCount = 0;
    TextureHandle* texture = nullptr;
    int refCount = 0;
    std::uintptr_t owner = 0;
    bool inArena = false;
    bool inUse = false;
};

struct PageSet {
    PageRecord* pages[kSetPages] = {};
    int count = 0;
    char name[5] = {};
};

struct PageDirective {
    std::uint32_t pageId = 0;
    int mode = 0;  // 0 blit, 1 copy, 2 share
    bool mips = false;
    int width = 0, height = 0;
    std::uint32_t flags = 0;
    bool copyMode = false, tempCopies = false;
};

// Parses a directive of at most length characters (a comment's stored
// length; no terminator needed). False when it is not "TXLY" or lacks a
// field.
bool ParsePageDirective(char const* text, std::size_t length, PageDirective& out);
// The image's directive (its first comment attachment); false for none.
bool ImagePageDirective(SHAPE const* image, PageDirective& out);

void InitPages();
void ShutdownPages();
// The selected arena size while the arena exists, else 0; and its use.
std::size_t PageArenaSize();
std::size_t PageArenaUsed();

PageSet* CreatePageSet(char const* name, std::uintptr_t owner, int fileCount, SHAPE* const* files);
// Returns the number of pages built or reused.
int BuildPages(std::uintptr_t owner, int fileCount, SHAPE* const* files, bool swap, PageSet* set);
void ReleasePage(PageRecord* page);
void ReleaseAllPages();
int LivePageCount();

// The decompression switches of DXT1, DXT3 and DXT5 images (on when the
// device lacks the format): such images enter pages decoded to 1555.
void SetPageDxtDecompression(int type, bool on);
bool PageDxtDecompression(int type);
// The post effects' teardown that ReleaseAllPages runs.
void SetPageTeardownHook(void (*hook)());

// The 2 x 2 box mip levels of a page image, from level 0.
void BuildPageMips(SHAPE* image);

}  // namespace GWGL
