// The font manager's host: memory hooks, start and stop, text services.
#include "engine/hud/font/fonthost.h"

#include <cstdlib>
#include <cstring>

#include "engine/hud/font/fnt_base.h"
#include "engine/hud/font/fontmanager.h"
#include "engine/render/textures/texturemanager.h"

namespace {

// Each block carries its size in front so that a reallocation can keep the
// contents; the header keeps the caller's area 16-aligned.
constexpr std::size_t kSizeHeader = 16;

std::size_t g_bytes = 0;
std::size_t g_highWater = 0;
bool g_running = false;
// FontHostFamilyName hands out pointers into this array, so a later start or stop changes the text
// behind them.
char16_t g_names[FONT_TABLE_SLOTS][256];

void Count(std::size_t size) {
  g_bytes += size;
  if (g_bytes > g_highWater) g_highWater = g_bytes;
}

// The rendered-text textures ask for their font by number. A text the
// font cannot draw whole (a Korean name in the Latin body font) takes the
// face the font manager itself would choose, instead of drawing boxes.
std::int32_t ExplicitFace(std::int32_t font, const char16_t* text) {
  return FontManager::Instance().FaceCovers(font, text) ? 1 : 0;
}

void Measure(std::int32_t font, const char16_t* text, std::int32_t pointSize, std::int32_t* width,
             std::int32_t* height, std::int32_t border, std::int32_t lineGap, bool wrap, std::int32_t style,
             std::int32_t wrapWidth) {
  FontManager::Instance().MeasureText(font, text, pointSize, width, height, border, lineGap, wrap, style, wrapWidth,
                                      ExplicitFace(font, text));
}

std::int32_t Render(std::int32_t font, const char16_t* text, std::int32_t pointSize, std::int32_t width,
                    std::int32_t height, std::uint8_t* buffer, std::int32_t* textWidth, std::int32_t* textHeight,
                    float* extent, std::int32_t xOffset, bool wrap, std::int32_t style, std::int32_t boxWidth,
                    std::int32_t boxHeight, std::int32_t flag, std::int32_t last) {
  // With flag 0 the text goes to the manager's own choice of face without asking FaceCovers.
  return FontManager::Instance().DrawText(font, text, pointSize, width, height, buffer, textWidth, textHeight, extent,
                                          0, xOffset, 0, wrap, style, boxWidth, boxHeight, 0, 0,
                                          flag ? ExplicitFace(font, text) : 0, last);
}

std::int32_t GetResolution() { return FontManager::Instance().GetResolution(); }
void SetResolution(std::int32_t dpi) { FontManager::Instance().SetResolution(dpi); }

// Filled by position, so the order must follow the fields of FontServices. It has static storage
// because SetFontServices is given its address.
const GWLAB::FontServices kServices{Measure, Render, GetResolution, SetResolution};

}  // namespace

void* FontAllocHook(std::size_t size) {
  // The cap also keeps the rounding below from overflowing.
  if (size > (std::size_t(1) << 40)) return nullptr;
  // Rounded up to a multiple of 16, as aligned_alloc expects: 20 bytes need 16 + 20, which becomes
  // 48. A size of 0 still gives a block with its header, and thus a non-null pointer.
  const std::size_t total = (kSizeHeader + size + 15) & ~std::size_t(15);
  auto* p = static_cast<std::uint8_t*>(std::aligned_alloc(16, total));
  if (!p) return nullptr;
  // Callers get zeroed memory from a fresh allocation; the extra bytes of a grown block in
  // FontReallocHook are not cleared.
  std::memset(p, 0, total);
  std::memcpy(p, &size, sizeof size);
  Count(size);
  return p + kSizeHeader;
}

void FontFreeHook(void* block) {
  // Steps back to the address that aligned_alloc returned, so only blocks from these hooks may
  // come here.
  if (block) std::free(static_cast<std::uint8_t*>(block) - kSizeHeader);
}

void* FontReallocHook(void* block, std::size_t size) {
  if (!block) return FontAllocHook(size);
  std::size_t old = 0;
  std::memcpy(&old, static_cast<std::uint8_t*>(block) - kSizeHeader, sizeof old);
  const std::size_t total = (kSizeHeader + size + 15) & ~std::size_t(15);
  if (size > (std::size_t(1) << 40)) return nullptr;
  auto* p = static_cast<std::uint8_t*>(std::aligned_alloc(16, total));
  // On failure the old block is untouched and still belongs to the caller.
  if (!p) return nullptr;
  std::memcpy(p, &size, sizeof size);
  // Copies the smaller of the two sizes, so that shrinking does not write past the new block.
  std::memcpy(p + kSizeHeader, block, old < size ? old : size);
  std::free(static_cast<std::uint8_t*>(block) - kSizeHeader);
  Count(size);
  return p + kSizeHeader;
}

std::size_t FontHostBytes() { return g_bytes; }
std::size_t FontHostHighWater() { return g_highWater; }

// The order matters: the hooks go in before Init, so that what the manager allocates carries the
// size header, and the text services go in last, when faces and names are ready to be used.
// Starting while running stops the old session first.
void FontHostStart(const FontTableEntry* table, std::int32_t count) {
  if (g_running) FontHostStop();
  FNT_setMemoryHooks(FontAllocHook, FontFreeHook, FontReallocHook);
  const void* data[FONT_TABLE_SLOTS];
  std::uint32_t sizes[FONT_TABLE_SLOTS];
  std::int32_t used = 0;
  // Entries without data, or too large for a 32-bit size, are skipped and later ones move down.
  // With entries 0 and 2 usable, the faces are 0 and 1, so a face number is not a table index.
  for (std::int32_t i = 0; i < count && i < FONT_TABLE_SLOTS; ++i)
    if (table[i].data && table[i].size && table[i].size <= 0xFFFFFFFFu) {
      data[used] = table[i].data;
      sizes[used] = static_cast<std::uint32_t>(table[i].size);
      ++used;
    }
  FontManager& m = FontManager::Instance();
  m.Init(used, data, sizes);
  // Clears every slot, so that faces beyond those in use have an empty name.
  for (std::int32_t i = 0; i < FONT_TABLE_SLOTS; ++i) g_names[i][0] = 0;
  for (std::int32_t i = 0; i < used; ++i) m.GetFamilyName(i, g_names[i], 1033);
  GWLAB::SetFontServices(&kServices);
  g_running = true;
}

// Undoes the start in reverse: services off first, so no text call reaches a manager that is
// shutting down, and hooks off after Shutdown, so blocks it frees still pass through FontFreeHook.
// A second call does nothing.
void FontHostStop() {
  if (!g_running) return;
  GWLAB::SetFontServices(nullptr);
  FontManager::Instance().Shutdown();
  for (auto& n : g_names) n[0] = 0;
  FNT_setMemoryHooks(nullptr, nullptr, nullptr);
  g_running = false;
}

bool FontHostRunning() { return g_running; }

const char16_t* FontHostFamilyName(std::int32_t face) {
  static const char16_t kEmpty[1] = {0};
  // A number outside the slots gets a static empty string, so the result is never null.
  return face >= 0 && face < FONT_TABLE_SLOTS ? g_names[face] : kEmpty;
}
