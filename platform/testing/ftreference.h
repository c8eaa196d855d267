#pragma once
// FreeType's own answers about a font file, for tests that check the
// engine's font engine against it: the character maps of a face one by one,
// and glyphs loaded and rendered by FreeType directly.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::testing {

struct FtCharmap {
    int platformId;
    int encodingId;
    int format;  // the cmap subtable format
};

struct FtBitmap {
    int width = 0, rows = 0, pitch = 0;
    int left = 0, top = 0;       // whole pixels, y up
    long advanceX = 0;           // 26.6
    std::vector<std::uint8_t> pixels;  // 0..255, rows x width
};

enum class FtHinting { None, Instructions, LightAuto };

class FtReference {
public:
    // The bytes must outlive the reference.
    static std::unique_ptr<FtReference> Open(const std::vector<std::uint8_t>& file, int faceIndex = 0);
    ~FtReference();
    int FaceCount() const;
    int GlyphCount() const;
    std::string FamilyName() const;
    int UnitsPerEm() const;
    int Ascender() const;   // font units
    int Descender() const;
    // The glyph's advance in font units, unhinted.
    long Advance(std::uint32_t glyph);
    std::vector<FtCharmap> Charmaps() const;
    // The glyph of code through charmap number i.
    std::uint32_t CharIndex(int charmap, std::uint32_t code);
    // FreeType's unicode (or first) map.
    std::uint32_t CharIndex(std::uint32_t code);
    bool Render(std::uint32_t glyph, int ppem, FtHinting hinting, FtBitmap* out);
    // Control points of the unscaled outline, font units; tags (when asked)
    // FreeType's point tags (bit 0 on the curve, bit 1 a cubic control).
    bool Outline(std::uint32_t glyph, std::vector<long>* xy, std::vector<short>* ends,
                 std::vector<unsigned char>* tags = nullptr);
    // The unscaled kerning of the glyph pair, font units.
    long Kerning(std::uint32_t left, std::uint32_t right);
    int MaxAdvance() const;
    // The outline (26.6) scaled without hinting, with on-curve flags.
    bool UnhintedOutline(std::uint32_t glyph, int ppem, std::vector<long>* xy, std::vector<short>* ends,
                         std::vector<std::uint8_t>* onCurve);
    // Font units in 26.6 as FreeType scales them (16.16 product, rounded
    // alike in both directions).
    long ScaleLikeFreeType(long units, int ppem);
    // A control value in 26.6 as FreeType scales it.
    long ControlValueLikeFreeType(long units, int ppem);
    // The outline (26.6) hinted by the face's instructions with FreeType's
    // version-35 interpreter, for a monochrome or a gray target.
    bool HintedOutline(std::uint32_t glyph, int ppem, bool mono, std::vector<long>* xy, std::vector<short>* ends,
                       long* advanceX);

private:
    struct Impl;
    explicit FtReference(Impl* impl);
    Impl* impl_;
};

std::vector<std::uint8_t> ReadFileBytes(const std::string& path);

} // namespace platform::testing
