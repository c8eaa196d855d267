// The glyph batch renderer over the device layer.
#include "engine/render/frame/glyphbatch.h"

#include "engine/platform/shape/glyph.h"
#include "engine/platform/shape/shape.h"
#include "engine/render/device/devicecaps.h"
#include "engine/render/device/deviceholder.h"
#include "engine/render/device/devicestate.h"
#include "engine/render/device/rendercontext.h"
#include "engine/render/geometry/stateblocks.h"
#include "engine/render/shapetex/texturehandle.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace GWLAB {

namespace {

// Everything the hooks share between calls. SelectFontPage readies a font's texture, fills the two
// state blocks and allocates the arrays. BeginText applies the blocks and copies the font's
// context, DrawGlyph appends quads from that copy, and FlushText draws them and empties the
// arrays. ReleaseFont undoes the selection. A font has to be selected before its text begins,
// because DrawGlyph drops glyphs while the arrays are unallocated.
struct BatchState {
    std::vector<GlyphVertex> vertices;
    std::vector<std::uint16_t> indices;
    int vertexCount = 0, indexCount = 0;
    // Counts selections rather than distinct fonts: a font selected twice needs two releases
    // before the arrays are freed.
    int fontsHoldingPages = 0;
    int convertedType = 0;
    int draws = 0;
    long lastResult = 0;
    // Changes made to a font's context after BeginText do not reach the text in progress, since
    // DrawGlyph reads this copy.
    GlyphFontContext copy;  // taken at BeginText
    const void* font = nullptr;
    // Keyed by the font's address, so a font must be released before its memory is reused for
    // another.
    std::map<const void*, std::unique_ptr<GlyphFontContext>> contexts;
    // The text's render-state and texture-stage blocks: initialised when the
    // program loads, filled when a page is selected, applied by BeginText.
    RenderStates2 states;
    TextureStages stages;
    BatchState()
    {
        InitRenderStates2(states);
        InitTextureStages(stages);
    }
};

BatchState& Batch()
{
    // Constructed at the first call, which is when the two state blocks get their initial values.
    static BatchState b;
    return b;
}

// Copies the bytes because a field inside a font block need not be aligned for a direct 32-bit
// read.
std::uint32_t Read32(const std::uint8_t* p)
{
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

std::uint16_t Read16(const std::uint8_t* p)
{
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

// Doubles from 1 until v is reached: 48 gives 64, 64 stays 64, and zero or less gives 1.
int NextPowerOfTwo(int v)
{
    int p = 1;
    while (p < v && p < (1 << 15)) p <<= 1;
    return p;
}

// Clearing the lowest set bit leaves nothing only for a power of two: 64 & 63 is 0, but 48 & 47 is
// 32. The first test keeps zero out.
bool PowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

// The converted copy: the page in the converted type, its height padded to
// a power of two with zero rows, "CSHP" after the pixels; preceded by a word
// holding its size.
std::uint8_t* ConvertPage(const SHAPE* image, int type)
{
    SHAPE* converted = SHAPE_convert(image, type);
    if (!converted) return nullptr;
    const int w = SHAPE_width(converted), h = SHAPE_height(converted);
    const int padded = NextPowerOfTwo(h);
    const std::size_t row = SHAPE_rowbytes(converted);
    const std::size_t bytes = 16 + row * std::size_t(padded) + 4;
    // The zeroed allocation is what makes the padding rows empty. A 16 × 48 page in 4444 has
    // 32-byte rows and 64 padded rows, so bytes is 16 + 2048 + 4 = 2068 and the size word holds
    // 2072. The last 16 bytes are spare and not counted in it. The caller owns the block and frees
    // it with std::free from its start, not from the image at +4.
    auto* block = static_cast<std::uint8_t*>(std::calloc(1, 4 + bytes + 16));
    if (!block) {
        SHAPE_free(converted);
        return nullptr;
    }
    const std::uint32_t total = std::uint32_t(4 + bytes);
    std::memcpy(block, &total, 4);
    SHAPE* record = block + 4;
    SHAPE_setheader(record, type, w, padded, SHAPE_placement(converted) & ~(0x1000u | 0x8000u));
    // Only the h real rows are copied; the tag goes after the padded rows, not after the copied
    // ones.
    std::memcpy(SHAPE_pixels(record), SHAPE_pixels(converted), row * std::size_t(h));
    std::memcpy(SHAPE_pixels(record) + row * std::size_t(padded), "CSHP", 4);
    SHAPE_free(converted);
    return block;
}

}  // namespace

GlyphFontContext* GlyphContext(const void* font)
{
    if (!font) return nullptr;
    auto& slot = Batch().contexts[font];
    // The slot is filled once, so the returned pointer stays good until ReleaseFont erases the
    // entry.
    if (!slot) {
        slot = std::make_unique<GlyphFontContext>();
        slot->font = font;
    }
    return slot.get();
}

void SetConvertedPageType(int type) { Batch().convertedType = type; }
int ConvertedPageType() { return Batch().convertedType; }

namespace {

// Before the display set-up fixes the type: the type of the format a
// render target of the screen's colour depth takes, else 4444.
int PageTypeForScreen()
{
    GWGL::RenderSystem* system = GWGL::GetRenderSystem();
    GWGL::RenderContext* screen = system ? system->ScreenContext() : nullptr;
    int const bits = screen ? screen->GetCurrentColourBits() : 0;
    int const type = bits > 0 ? GWGL::ImageTypeOfFormat(GWGL::RenderTargetFormatForBits(bits)) : 0;
    return type ? type : SHAPE_4444;
}

}  // namespace

const void* SelectFontPage(const void* font)
{
    BatchState& b = Batch();
    GlyphFontContext* c = GlyphContext(font);
    if (!c) return font;
    // Counted before the early returns below, so selecting the same page again, or a font without
    // a page, also needs its own ReleaseFont.
    ++b.fontsHoldingPages;
    const auto* record = static_cast<const std::uint8_t*>(font);
    const std::uint32_t offset = Read32(record + 28);
    if (!offset) return font;
    const SHAPE* image = record + offset;
    // Pages are compared by address; a repeated selection keeps the texture and the context's
    // settings.
    if (image == c->pageImage) return font;
    // The old texture and converted copy go before the new page is made, and the nulls keep a
    // failed conversion from leaving stale pointers.
    if (c->pageTexture) c->pageTexture->Release();
    delete c->pageTexture;
    c->pageTexture = nullptr;
    std::free(c->convertedImage);
    c->convertedImage = nullptr;
    c->pageImage = image;
    const SHAPE* used = image;
    const D3DFORMAT format = GWGL::FormatOfImage(image);
    if (format && GWGL::DeviceFormatListed(format) && PowerOfTwo(SHAPE_height(image))) {
        c->pageTexture = GWGL::CreateUnsharedFromImage(image);
    } else {
        // The first conversion fixes the type for later pages too, unless SetConvertedPageType
        // changes it.
        if (!b.convertedType) b.convertedType = PageTypeForScreen();
        c->convertedImage = ConvertPage(image, b.convertedType);
        if (c->convertedImage) {
            // Steps over the size word to the image itself.
            used = c->convertedImage + 4;
            c->pageTexture = GWGL::CreateUnsharedFromImage(used);
        }
    }
    // The scales come from the image actually uploaded. For 48 rows padded to 64, row 12 maps to
    // 12/64; dividing by 48 would sample too far down.
    c->uScale = 1.0f / float(SHAPE_width(used) > 0 ? SHAPE_width(used) : 1);
    c->vScale = 1.0f / float(SHAPE_height(used) > 0 ? SHAPE_height(used) : 1);
    // A new page resets placement and scaling, while colour, filterMode and depthMode keep what
    // the caller set.
    c->depth = 0.0f, c->rhw = 1.0f, c->scaleX = c->scaleY = 1.0f, c->uOffset = c->vOffset = 0.0f;
    // These calls only fill the block shared by all fonts; the device sees it at BeginText.
    RenderStates2& states = b.states;
    SetPrimitiveType(states, D3DPT_TRIANGLELIST);
    SetBlendPreset(states, 1);
    SetAlphaFunc(states, D3DCMP_GREATER);
    SetCullEnable(states, 0);
    SetZFunc(states, D3DCMP_LESSEQUAL);
    SetShadeMode(states, 1);
    SetKeepTextures(states, 1);
    SetZEnable(states, 1);
    SetAlphaBlendEnable(states, 1);
    if (b.vertices.empty()) {
        // Room for 4096 vertices and 6144 indices, kept at this size so that DrawGlyph can write
        // by position without growing them.
        b.vertices.resize(std::size_t(kGlyphCapacity) * 4);
        b.indices.resize(std::size_t(kGlyphCapacity) * 6);
    }
    // A device that cannot modulate shows the page's texels as they are.
    GWGL::DeviceCaps const* caps = GWGL::CurrentCapsRecord();
    bool const modulate = caps && (caps->caps.TextureOpCaps & D3DTEXOPCAPS_MODULATE);
    // With SELECTARG1 the second argument is ignored, so the vertex colour has no effect. Missing
    // caps are treated as unable to modulate.
    std::int32_t const op = modulate ? D3DTOP_MODULATE : D3DTOP_SELECTARG1;
    b.stages.values[kColourOp][0] = op;
    b.stages.values[kColourArg1][0] = D3DTA_TEXTURE;
    b.stages.values[kColourArg2][0] = D3DTA_DIFFUSE;
    b.stages.values[kAlphaOp][0] = op;
    b.stages.values[kAlphaArg1][0] = D3DTA_TEXTURE;
    b.stages.values[kAlphaArg2][0] = D3DTA_DIFFUSE;
    return font;
}

void BeginText(const void* font)
{
    BatchState& b = Batch();
    // Glyphs not yet flushed are discarded here.
    b.vertexCount = b.indexCount = 0;
    b.font = font;
    GlyphFontContext* c = GlyphContext(font);
    if (!c) return;
    GWGL::DeviceHolder& d = GWGL::GetDeviceHolder();
    // Without a device the state set-up is skipped, but the context is still copied below and
    // quads can still be written.
    if (d.Device()) {
        GWGL::ResetShaders(kGlyphVertexFormat);
        if (c->pageTexture) {
            c->pageTexture->filter = c->filterMode == 1 ? D3DTEXF_LINEAR : D3DTEXF_POINT;
            // One level, and a linear filter at a glyph on the page's edge
            // must not take texels from the opposite edge.
            c->pageTexture->mipFilter = D3DTEXF_NONE;
            c->pageTexture->addressU = c->pageTexture->addressV = D3DTADDRESS_CLAMP;
        }
        // The depth settings are written at each start because the block is shared and the
        // previous font may have left the other mode in it.
        if (c->depthMode == 0) SetZWrite(b.states, 0), SetZFunc(b.states, D3DCMP_ALWAYS);
        if (c->depthMode == 1) SetZWrite(b.states, 1), SetZFunc(b.states, D3DCMP_LESSEQUAL);
        ApplyRenderStates2(b.states);
        GWGL::UnbindPixelShader();
        ApplyTextureStages(b.stages);
        if (c->pageTexture) GWGL::BindToStage(0, c->pageTexture);
        GWGL::FixedFunctionCache& cache = GWGL::RenderStateCache();
        if (cache.lighting) {
            d.SetRenderState(D3DRS_LIGHTING, FALSE);
            // The cache has to change together with the device, or the next text would act on a
            // stale flag.
            cache.lighting = false;
        }
        if (cache.fogEnable) {
            d.SetRenderState(D3DRS_FOGENABLE, FALSE);
            cache.fogEnable = false;
        }
    }
    b.copy = *c;
}

void DrawGlyph(const void* font, const std::uint8_t* glyph, float px, float py)
{
    BatchState& b = Batch();
    if (!glyph || b.vertices.empty()) return;
    // A string longer than the arrays is drawn in parts.
    if (b.vertexCount + 4 > kGlyphCapacity * 4) FlushText(font);
    const GlyphFontContext& c = b.copy;
    const float w = glyph[2], h = glyph[3];
    const float tu = Read16(glyph + 4), tv = Read16(glyph + 6);
    // The offsets are signed bytes: 0xFE is read as -2.
    const float ox = std::int8_t(glyph[9]), oy = std::int8_t(glyph[10]);
    const int base = b.vertexCount;
    // With scale 1, pen (10, 20), offset (1, -2) and size 5 × 7, the quad spans x 11 to 16 and y
    // 18 to 25.
    const float x0 = px + c.scaleX * ox, x1 = px + c.scaleX * (ox + w);
    const float y0 = py + c.scaleY * oy, y1 = py + c.scaleY * (oy + h);
    // Texel edges become fractions of the page: column 2 and width 5 on a 16-wide page give 2/16
    // to 7/16.
    const float u0 = (c.uOffset + tu) * c.uScale, u1 = (c.uOffset + tu + w) * c.uScale;
    const float v0 = (c.vOffset + tv) * c.vScale, v1 = (c.vOffset + tv + h) * c.vScale;
    GlyphVertex* v = &b.vertices[std::size_t(base)];
    v[0] = {x0, y0, c.depth, c.rhw, c.colour, u0, v0};
    v[1] = {x1, y0, c.depth, c.rhw, c.colour, u1, v0};
    v[2] = {x1, y1, c.depth, c.rhw, c.colour, u1, v1};
    v[3] = {x0, y1, c.depth, c.rhw, c.colour, u0, v1};
    std::uint16_t* i = &b.indices[std::size_t(b.indexCount)];
    const std::uint16_t q = std::uint16_t(base);
    // Two triangles share the edge between corners 1 and 3. The second glyph, with base 4, writes
    // 4, 5, 7 and 7, 5, 6.
    i[0] = q, i[1] = std::uint16_t(q + 1), i[2] = std::uint16_t(q + 3);
    i[3] = std::uint16_t(q + 3), i[4] = std::uint16_t(q + 1), i[5] = std::uint16_t(q + 2);
    b.vertexCount += 4;
    b.indexCount += 6;
}

void DrawGlyphRun(const void* font, const SHAPE_GlyphPlacement* placements, int count)
{
    // Going through DrawGlyph lets a long run split at capacity and skips null glyphs; a null
    // array or a count of zero or less writes nothing.
    for (int i = 0; placements && i < count; ++i)
        DrawGlyph(font, placements[i].glyph, placements[i].x, placements[i].y);
}

void FlushText(const void*)
{
    BatchState& b = Batch();
    // Cleared first so that an empty flush reports 0 instead of an earlier draw's result.
    b.lastResult = 0;
    if (b.vertexCount == 0) return;
    GWGL::DeviceHolder& d = GWGL::GetDeviceHolder();
    if (d.Device()) {
        GWGL::SelectBaseVertex(0);
        // Three glyphs make 12 vertices, 18 indices and 6 triangles. The draw takes its data from
        // user memory during the call, so the arrays can be refilled at once.
        b.lastResult = d.DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, UINT(b.vertexCount), UINT(b.indexCount / 3),
                                                b.indices.data(), D3DFMT_INDEX16, b.vertices.data(),
                                                kGlyphVertexBytes);
    }
    ++b.draws;
    // Emptied whatever the draw returned, so a failed batch is not drawn again.
    b.vertexCount = b.indexCount = 0;
}

void ReleaseFont(const void* font)
{
    BatchState& b = Batch();
    auto it = b.contexts.find(font);
    // Lowered even when the font has no context left, which lets a second release balance a second
    // selection.
    if (b.fontsHoldingPages > 0) --b.fontsHoldingPages;
    if (it != b.contexts.end()) {
        GlyphFontContext& c = *it->second;
        // The context has no destructor, so its texture and converted copy must be freed by hand
        // before the entry is erased.
        if (c.pageTexture) c.pageTexture->Release();
        delete c.pageTexture;
        std::free(c.convertedImage);
        b.contexts.erase(it);
    }
    // Freeing the arrays also makes DrawGlyph ignore glyphs until the next selection. Text still
    // waiting is lost, so flush before the last release.
    if (b.fontsHoldingPages == 0) {
        b.vertices.clear();
        b.vertices.shrink_to_fit();
        b.indices.clear();
        b.indices.shrink_to_fit();
        b.vertexCount = b.indexCount = 0;
    }
}

long LastFlushResult() { return Batch().lastResult; }

namespace {
void EndTextHook(const void* font) { FlushText(font); }
void ReleaseHook(const void* font) { ReleaseFont(font); }
// The initialisers are positional and must follow the member order of SHAPE_FontHooks.
const SHAPE_FontHooks kGlyphHooks = {DrawGlyph, BeginText, EndTextHook, SelectFontPage, ReleaseHook, DrawGlyphRun};
}  // namespace

void InstallGlyphBatch() { SHAPE_setfonthooks(&kGlyphHooks); }

// Counts only what awaits the next flush, so it returns to 0 after each one.
int GlyphVerticesWritten() { return Batch().vertexCount; }
int GlyphIndicesWritten() { return Batch().indexCount; }
// The pointer is good only until the last release frees the array.
const GlyphVertex* GlyphVertices() { return Batch().vertices.data(); }
const std::uint16_t* GlyphIndices() { return Batch().indices.data(); }
int GlyphDraws() { return Batch().draws; }
int GlyphFontsHoldingPages() { return Batch().fontsHoldingPages; }

}  // namespace GWLAB
