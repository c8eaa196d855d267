// Shape files whose comments carry page directives: any file the shape
// checks accept builds, swaps and releases its pages without reading or
// writing outside the file or the page images.
#include <cstdlib>
#include <cstring>

#include "engine/render/shapetex/texturepages.h"
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool ready = [] {
    GWGL::InitPages();
    return true;
  }();
  (void)ready;
  // An exact-size copy, so that a read past the file is caught.
  SHAPE* file = static_cast<SHAPE*>(std::malloc(size ? size : 1));
  if (size) std::memcpy(file, data, size);
  if (SHAPE_checkfsh(file, size)) {
    SHAPE* files[2] = {file, file};
    GWGL::PageSet* set = GWGL::CreatePageSet("fuzz", 1, 1, files);
    if (set) FuzzReached();
    if (set) GWGL::BuildPages(2, 2, files, true, set);
    if (set && set->count) GWGL::ReleasePage(set->pages[0]);
    GWGL::ReleaseAllPages();
  }
  std::free(file);
  return 0;
}
