#pragma once
// Font faces read by FreeType, the font engine's tests' reference: TrueType
// files, collections and PFR files opened from memory the caller keeps,
// their glyphs loaded in font units or as scaled 26.6 outlines, plain or
// light auto-hinted; and a
// rasterizer that scan-converts any outline, the engine's own included,
// into a bitmap the caller provides. The engine itself reads every face's
// glyphs without it.
//
// Every FreeType block comes from the three memory hooks given when the
// first face or rasterizer is opened; the FreeType library lives while any
// face or rasterizer is open, so the hooks must stay installed until the
// last one is closed.
#include <cstddef>
#include <cstdint>

namespace platform::ftface {

struct MemoryHooks {
    void* (*allocate)(std::size_t size);
    void (*release)(void* block);
    void* (*reallocate)(void* block, std::size_t size);
};

struct Face;

enum class FileKind : std::uint8_t { Sfnt, Pfr, Other };

struct FaceInfo {
    FileKind kind;
    std::int32_t faceCount;
    std::int32_t glyphCount;
    std::int32_t unitsPerEm;
    // Font units: ascender (> 0), descender (< 0), line gap, widest advance.
    std::int32_t ascender, descender, lineGap, maxAdvance;
    bool fixedPitch;
    bool hasInstructions;  // an fpgm, prep or glyph program is present
    // The family name as FreeType gives it (PFR: the font id), cut to 63
    // bytes and terminated; empty when the face has none.
    char familyName[64];
};

// Opens face index of the file (data stays the caller's and must outlive the
// face). 0 on success, else FreeType's error code (index past the count
// included); *out is null on failure.
int OpenFace(const MemoryHooks& hooks, const void* data, std::size_t size, std::int32_t index, Face** out);
void CloseFace(Face* face);
void GetFaceInfo(const Face* face, FaceInfo* info);
// The face's own character map (Unicode, else its first map); 0 = none.
std::uint32_t CharIndex(Face* face, std::uint32_t code);

// The lowest and highest y of the glyph's unscaled outline points (font
// units); false when the glyph has no points or does not load.
bool UnscaledYExtent(Face* face, std::uint32_t glyph, std::int32_t* yMin, std::int32_t* yMax);

enum class Hinting : std::uint8_t { None, LightAuto };

// A scaled outline; the arrays belong to the face and hold until its next
// load. Contour ends are indexes of their last points.
struct ScaledOutline {
    std::int32_t pointCount = 0;
    std::int32_t contourCount = 0;
    const long* xy = nullptr;  // pairs x, y in 26.6
    const unsigned char* tags = nullptr;  // bit 0 on the curve, bit 1 cubic control
    const short* ends = nullptr;
    // Advance after hinting (26.6) and the unhinted advance (26.6, rounded
    // from FreeType's 16.16 linear advance), horizontal and vertical.
    std::int32_t advanceX = 0, linearAdvanceX = 0, advanceY = 0;
};

// Loads glyph at ppemX x ppemY pixels. 0 on success, else FreeType's error.
int LoadScaledOutline(Face* face, std::uint32_t glyph, std::int32_t ppemX, std::int32_t ppemY, Hinting hinting,
                      ScaledOutline* out);

// An outline to scan-convert: points in 26.6, flags bit 0 on the curve;
// order 2 (quadratic controls) or 3 (cubic controls).
struct RasterOutline {
    const std::int32_t* x;
    const std::int32_t* y;
    const std::uint8_t* onCurve;
    const std::int16_t* ends;
    std::int32_t contourCount;
    std::int32_t pointCount;
    std::int32_t curveOrder;
    bool dropoutControl;
};

struct Rasterizer;
int OpenRasterizer(const MemoryHooks& hooks, Rasterizer** out);
void CloseRasterizer(Rasterizer* r);

// The whole-pixel box of the outline's control points: left and top of the
// box (pixels, y up) and its size; an empty outline gives a 0 x 0 box.
void OutlineBox(const RasterOutline& outline, std::int32_t* left, std::int32_t* top, std::int32_t* width,
                std::int32_t* rows);

// Scan-converts with the nonzero rule into buffer (rows x pitch bytes, top
// row first, cleared by the caller) whose top-left pixel is (left, top):
// mono gives one bit per pixel, most significant bit first; else coverage
// 0..255 per pixel. 0 on success, else FreeType's error.
int Rasterize(Rasterizer* r, const RasterOutline& outline, bool mono, std::int32_t left, std::int32_t top,
              std::int32_t width, std::int32_t rows, std::int32_t pitch, std::uint8_t* buffer);

} // namespace platform::ftface
