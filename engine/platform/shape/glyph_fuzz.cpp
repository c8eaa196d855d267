// Font records from outside: a record GLYPH_checkfont accepts is laid out
// and measured with any text, without reading past the record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/platform/shape/glyph.h"
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first bytes are the text; the rest is the font record.
  if (size < 2) return 0;
  std::size_t textLength = std::min<std::size_t>(data[0], size - 1) & ~std::size_t(1);
  std::vector<char16_t> text(textLength / 2 + 1, 0);
  std::memcpy(text.data(), data + 1, textLength);
  std::size_t fontSize = size - 1 - textLength;
  std::uint8_t* font = static_cast<std::uint8_t*>(std::malloc(fontSize ? fontSize : 1));
  if (fontSize) std::memcpy(font, data + 1 + textLength, fontSize);
  if (GLYPH_checkfont(font, fontSize)) {
    FuzzReached();
    GLYPH_drawTextW(font, 3, 4, text.data());
    float l, t, w, h;
    GLYPH_measureTextW(font, text.data(), &l, &t, &w, &h);
    std::vector<char> narrow(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) narrow[i] = char(text[i]);
    GLYPH_drawText(font, 0, 0, narrow.data());
  }
  std::free(font);
  return 0;
}
