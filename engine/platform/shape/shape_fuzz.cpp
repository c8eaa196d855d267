// Shape files from outside: whatever SHAPE_checkfsh accepts is converted,
// decoded, reduced, drawn and read without leaving its blocks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "engine/platform/shape/glyph.h"
#include "engine/platform/shape/shape.h"
#include "engine/platform/shape/shapewindow.h"
#include "platform/testing/fuzzreach.h"

namespace {

// Every conversion result goes straight to SHAPE_free, so this relies on SHAPE_free accepting the
// null that a failed conversion gives. The entry itself stays in the caller's file block and is
// not freed here.
void Exercise(SHAPE* entry) {
  static const int kTargets[] = {SHAPE_8888, SHAPE_565, SHAPE_1555, SHAPE_P8, SHAPE_4444, SHAPE_YUV, SHAPE_Z,
                                 SHAPE_DXT1, SHAPE_DXT3, 0x08};
  // The flags vary with the target: odd type codes ask for opaque, 565 builds a mip chain while
  // the others keep the source's levels, and only 4444 asks for swizzled order.
  for (int t : kTargets) SHAPE_free(SHAPE_converttype(entry, t, t & 1, t == SHAPE_565 ? 1 : -1, t == SHAPE_4444));
  SHAPE_free(SHAPE_decode(entry));
  SHAPE_free(SHAPE_halfsize(entry));
  SHAPE_free(SHAPE_makeallmips(entry));
  SHAPE_free(SHAPE_unswizzlecopy(entry));
  SHAPE_free(SHAPE_swizzlecopy(entry));
  SHAPE_findtext(entry);
  SHAPE_findinfo(entry);
  SHAPE_findtable(entry);
  std::uint32_t palette[256];
  SHAPE_getpalette(entry, palette);
  if (SHAPE_isimage(entry[0])) {
    for (int level = 0; level <= SHAPE_levels(entry); ++level) {
      SHAPE_getpixel(entry, 0, 0, level);
      // The corner of level 0 is used at every level, so on smaller levels the position lies
      // beyond the level's own sides.
      SHAPE_getpixel(entry, SHAPE_width(entry) - 1, SHAPE_height(entry) - 1, level);
    }
    for (int bits : {32, 16, 8}) {
      SHAPE* win = SHAPE_create(24, 20, bits, 32, 0, 0, 0);
      if (!win) continue;
      SHAPE_setwindow(win);
      // Negative positions and extents above the 24 by 20 window make the drawing calls clip.
      SHAPE_blit(&SHAPE_copyoperator, entry, -3, 2, 1, 0, 30, 30);
      SHAPE_drawscaled(entry, 1, 1, 17, 9);
      SHAPE_drawscaledcopy(entry, -5, -5, 40, 3);
      SHAPE_fillrect(2, 2, 5, 5, 0x80112233);
      SHAPE_resetwindow();
      SHAPE_free(win);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // An exact-size copy, so that a read past the file is caught.
  SHAPE* file = static_cast<SHAPE*>(std::malloc(size ? size : 1));
  // With size 0 the copy is skipped, since data may then be null.
  if (size) std::memcpy(file, data, size);
  if (SHAPE_checkfsh(file, size)) {
    FuzzReached();
    int count = SHAPE_fshentrycount(file);
    // Eight entries at most bound the time spent on one input.
    for (int i = 0; i < count && i < 8; ++i) {
      SHAPE* entry = SHAPE_fshentry(file, i);
      if (!std::memcmp(entry, "FNTF", 4)) {
        GLYPH_drawText(entry, 0, 0, "Debug\ntext AV");
        float l, t, w, h;
        GLYPH_measureTextW(entry, u"Wide \u00e9\n\u00c9x", &l, &t, &w, &h);
      } else {
        Exercise(entry);
      }
    }
  }
  std::free(file);
  return 0;
}
