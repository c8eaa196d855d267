#pragma once
// The font manager: the one object through which the engine turns UTF-16
// text into 8-bit coverage bitmaps (0 empty to 126 full) and measures text,
// over the font server, the glyph cache and the scaler of the active face.
// Face 0 is the main font, face 1 the regional font; a text is drawn in
// face 0 unless face 0 lacks one of its characters.
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/hud/font/fnt_base.h"

struct FNT_Cache;
struct FNT_Server;
struct FNT_Scaler;
struct FNT_Glyph;

struct CharAdvanceEntry {
  char16_t character;
  std::int32_t advance;     // whole pixels
  std::int32_t lineHeight;  // whole pixels
};

struct CharAdvanceList {
  CharAdvanceEntry* entries = nullptr;
  std::int32_t count = 0;
  CharAdvanceList() = default;
  CharAdvanceList(const CharAdvanceList&) = delete;
  CharAdvanceList& operator=(const CharAdvanceList&) = delete;
  ~CharAdvanceList() { Clear(); }
  const CharAdvanceEntry* Get(std::int32_t i) const { return i >= 0 && i < count ? &entries[i] : nullptr; }
  void Clear();
};

class FontManager {
 public:
  static FontManager& Instance();

  // Behaviour constants.
  static constexpr double kHorizontalScale = 1.0;
  static constexpr std::int32_t kHalfScaleSize = 105;
  static constexpr double kHalfScale = 0.5;
  static constexpr std::uint32_t kRenderFlags = 0x242;
  static constexpr std::int32_t kGrayMode = 3;
  static constexpr std::int32_t kCacheSize = 0x8000;
  static constexpr double kSlant = 0.650288;
  static constexpr std::int32_t kMaxFonts = 16;

  void Init(std::int32_t fontCount, const void* const* fontData, const std::uint32_t* fontSizes);
  void Shutdown();
  bool Initialised() const { return initialised_ != 0; }
  void GetFamilyName(std::int32_t face, char16_t* outText, std::int32_t languageId);
  void SetResolution(std::int32_t dpi) { resolution_ = dpi; }
  std::int32_t GetResolution() const { return resolution_; }
  std::int32_t SelectFace(const char16_t* text, std::int32_t explicitFace, std::int32_t face);
  std::int32_t MeasureRunWidth(std::int32_t face, const char16_t* chars, std::int32_t count);
  std::int32_t MeasureRunTop(std::int32_t face, const char16_t* chars, FNT_Fixed originY, std::int32_t count);
  const char16_t* BreakLine(const char16_t* text, bool wrap, std::int32_t maxWidth, std::int32_t* outCount,
                            std::int32_t* outWidth, std::int32_t face);
  std::int32_t DrawText(std::int32_t face, const char16_t* text, std::int32_t size, std::int32_t pitch,
                        std::int32_t rows, std::uint8_t* buffer, std::int32_t* outWidth, std::int32_t* outHeight,
                        float* outBaseline, std::int32_t margin, std::int32_t x, std::int32_t y, bool wrap,
                        std::int32_t style, std::int32_t boxWidth, std::int32_t boxHeight, std::int32_t align,
                        std::int32_t firstLine, std::int32_t explicitFace, std::int32_t scroll);
  std::int32_t MeasureText(std::int32_t face, const char16_t* text, std::int32_t size, std::int32_t* outWidth,
                           std::int32_t* outHeight, std::int32_t margin, std::int32_t y, bool wrap, std::int32_t style,
                           std::int32_t boxWidth, std::int32_t explicitFace);
  void GetCharAdvances(std::int32_t face, std::int32_t style, std::int32_t size, const char16_t* text,
                       std::int32_t length, CharAdvanceList* list, std::int32_t explicitFace);

  // Whether the face has a glyph for every character of the text (line
  // ends and tabs aside); false for a face that is not available.
  bool FaceCovers(std::int32_t face, const char16_t* text);

  // For tests and diagnostics.
  std::int32_t ActiveFace() const { return activeFace_; }
  bool FaceAvailable(std::int32_t face) const;
  FNT_Cache* Cache() const { return cache_; }
  FNT_Scaler* ActiveScaler() const { return scaler_; }

 private:
  struct FontRecord {
    FNT_Context* context;
    std::uint32_t size;
    FNT_Stream* stream;
    std::uint16_t handle;
    std::int32_t failed;
  };

  bool Activate(std::int32_t face);
  // After an engine error ended the active face: it is not used again.
  void FailActive();
  bool SetUp(std::int32_t face, std::int32_t size, std::int32_t style, std::int32_t explicitFace,
             const char16_t* text);
  const FNT_Glyph* Glyph(char16_t c);

  FNT_Cache* cache_ = nullptr;
  FNT_Server* server_ = nullptr;
  FNT_Scaler* scaler_ = nullptr;
  std::int32_t initialised_ = 0;
  std::int32_t fontCount_ = 0;
  std::int32_t activeFace_ = -1;
  std::int32_t lastStyle_ = -1;
  std::int32_t resolution_ = 72;
  std::int32_t cacheResolution_ = 72;
  FontRecord fonts_[kMaxFonts] = {};
};

// The per-character layout of a notice or chat text: face `face` without
// style at `size`, the face given explicitly. The holder is made on first
// use and refilled by every later call.
void NOTICE_layoutText(std::unique_ptr<CharAdvanceList>& holder, std::u16string_view text, std::int32_t face,
                       std::int32_t size);
