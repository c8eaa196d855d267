#pragma once
// The glyph batch renderer: the font hooks through which the platform's
// bitmap-font text draws on the device. Each glyph becomes a quad of
// pre-transformed vertices (x, y, z, rhw, colour, u, v; 28 bytes) in one
// vertex and one 16-bit index array, and a string is drawn with a single
// user-memory indexed draw (or one per 1024 glyphs). The font page becomes
// a device texture once per page, converted and padded to a power-of-two
// height when the device cannot take it as it is. Render thread only.
#include <cstddef>
#include <cstdint>

#include "engine/platform/shape/glyph.h"

namespace GWGL {
class TextureHandle;
}

namespace GWLAB {

constexpr int kGlyphCapacity = 1024;
constexpr std::uint32_t kGlyphVertexFormat = 0x144;  // XYZRHW | DIFFUSE | TEX1
constexpr int kGlyphVertexBytes = 28;

struct GlyphVertex {
    float x, y, z, rhw;
    std::uint32_t colour;
    float u, v;
};
static_assert(sizeof(GlyphVertex) == kGlyphVertexBytes);

// What the batch keeps of each prepared font (the font drawing context).
struct GlyphFontContext {
    const void* font = nullptr;
    std::uint32_t colour = 0xffffffffu;
    float depth = 0.0f, rhw = 1.0f;
    float uOffset = 0.0f, vOffset = 0.0f;
    float scaleX = 1.0f, scaleY = 1.0f;
    std::int32_t filterMode = 1;  // 1 linear, else point
    std::int32_t depthMode = 0;   // 0 none, 1 less-equal with writes
    const std::uint8_t* pageImage = nullptr;
    GWGL::TextureHandle* pageTexture = nullptr;
    std::uint8_t* convertedImage = nullptr;
    float uScale = 1.0f, vScale = 1.0f;
};
// The context of a font (made on first use); null for a null font.
GlyphFontContext* GlyphContext(const void* font);

// The five hooks.
const void* SelectFontPage(const void* font);
void BeginText(const void* font);
void DrawGlyph(const void* font, const std::uint8_t* glyph, float x, float y);
// One quad per placement (glyph, pen x, pen y), as DrawGlyph gives each.
void DrawGlyphRun(const void* font, const SHAPE_GlyphPlacement* placements, int count);
void FlushText(const void* font);
void ReleaseFont(const void* font);
// The draw's result of the last flush (0 when nothing was written).
long LastFlushResult();

// The page type converted pages take (4444 by the display set-up); 0 while
// none is fixed.
void SetConvertedPageType(int type);
int ConvertedPageType();

// Installs the hooks with the platform's text layer.
void InstallGlyphBatch();

// Batch state for tests and diagnostics.
int GlyphVerticesWritten();
int GlyphIndicesWritten();
const GlyphVertex* GlyphVertices();
const std::uint16_t* GlyphIndices();
int GlyphDraws();  // indexed draws made since start
int GlyphFontsHoldingPages();

}  // namespace GWLAB
