#pragma once
// Sprites: the engine's 2D screen objects on a virtual screen 1200 units
// high — textured rectangles showing a shape-file image or a rendered
// text, and vertex-coloured rectangles, quadrilaterals and thick lines.
// Each sprite draws through the two shared immediate batches. A sprite
// keeps one reference to its texture; a texture the manager destroyed
// since (DestroyAll) is never touched again: an image sprite draws nothing
// and a text sprite renders its text anew. Render thread only.
#include <cstdint>
#include <string>

namespace GWLAB {

class TextureBase;
class ImmediateBatch;

// The display height the 1200-unit screen maps to (480 until a source is
// set; the frame core sets its back-buffer height).
void SetSpriteDisplayHeightSource(float (*source)());
float SpriteDisplayFactor(bool scaleToDisplay);
ImmediateBatch& SpriteTexturedBatch();
ImmediateBatch& SpriteGouraudBatch();

struct SpriteOffset {
  float x = 0, y = 0;
};

class TexturedSprite {
 public:
  TexturedSprite() = default;
  TexturedSprite(const TexturedSprite&) = delete;
  TexturedSprite& operator=(const TexturedSprite&) = delete;
  virtual ~TexturedSprite() = default;

  virtual void ReleaseTexture() = 0;
  virtual void Draw() = 0;
  virtual float GetWidth() = 0;
  virtual float GetHeight() = 0;
  virtual void SetRenderStates() = 0;

  void SetPosition(float px, float py) { x = px, y = py; }
  void Move(float dx, float dy) { x += dx, y += dy; }
  void SetScale(float sx, float sy) { scaleX = sx, scaleY = sy; }
  void SetQuarterTurn(std::int32_t value) { quarterTurn = value; }
  void SetAlpha(float a);
  void SetTexCoords(float left, float top, float right, float bottom);
  void SetScreenScaling(bool on) { scaleToDisplay = on; }
  // The texture, or null when none or when it is stale.
  TextureBase* LiveTexture() const;

  float x = 0, y = 0;
  float scaleX = 1.0f, scaleY = 1.0f;
  std::int32_t quarterTurn = 0;
  float texLeft = 0, texTop = 0, texRight = 1.0f, texBottom = 1.0f;
  bool scaleToDisplay = true;
  std::uint32_t colour = 0xffffffffu;
  TextureBase* texture = nullptr;
  std::uint32_t textureGeneration = 0;  // the manager's generation when texture was taken

 protected:
  void TakeTexture(TextureBase* t);
  // Draws the texture's picture at the sprite's place plus offset.
  void DrawTexturedQuad(SpriteOffset offset, TextureBase* t, const float* transform);
  void ApplySpriteStates();
};

class ImageSprite : public TexturedSprite {
 public:
  ~ImageSprite() override;
  void ReleaseTexture() override;
  void Draw() override;
  float GetWidth() override;
  float GetHeight() override;
  void SetRenderStates() override { ApplySpriteStates(); }
  virtual float GetImageWidth();
  virtual float GetImageHeight();
  // A null tag: derived from the file name (ImageTagFromFile).
  void SetImage(const char* file, const char* tag);
  static std::string ImageTagFromFile(const char* file);

  std::int32_t word = 0;
  float transform[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

class StringSprite : public TexturedSprite {
 public:
  StringSprite() { ResetText(); }
  ~StringSprite() override;
  void ReleaseTexture() override;
  void Draw() override;
  float GetWidth() override;
  float GetHeight() override;
  void SetRenderStates() override { ApplySpriteStates(); }
  virtual float GetImageWidth();
  virtual float GetImageHeight();

  void SetFont(std::int32_t f);
  void SetPointSize(std::int32_t size);
  void SetStyle(std::int32_t s);
  void SetWrap(bool on);
  void SetShadow(std::int32_t dx, std::int32_t dy);
  void SetColour(std::uint32_t rgb);
  void SetBox(std::int32_t width, std::int32_t height);
  void SetAlignX(std::int32_t a) { alignX = a; }
  void SetAlignY(std::int32_t a) { alignY = a; }
  void SetText(const char16_t* text);
  void Set(std::int32_t font, const char16_t* text, std::uint32_t colour, std::int32_t pointSize, bool wrap,
           std::int32_t boxWidth, std::int32_t boxHeight, std::int32_t style, std::int32_t shadowX,
           std::int32_t shadowY);
  void SetNarrow(const char* text, std::int32_t font, std::uint32_t colour, std::int32_t pointSize, bool wrap,
                 std::int32_t boxWidth, std::int32_t boxHeight, std::int32_t style, std::int32_t shadowX,
                 std::int32_t shadowY);
  void ResetText();
  void RebuildTexture();
  const std::u16string& Text() const { return text; }

  std::int32_t alignX = 0, alignY = 0;
  std::int32_t font = 0;
  std::u16string text;
  std::uint32_t textColour = 0xffffffffu;
  std::int32_t pointSize = 10, style = 0;
  bool wrap = false;
  std::int32_t boxWidth = 0, boxHeight = 0, shadowX = 0, shadowY = 0;
  float transform[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  bool dirty = true;
};

class GouraudBase {
 public:
  virtual ~GouraudBase() = default;
  virtual void Draw() = 0;
  void SetColour(std::uint32_t argb) { colour = argb; }
  void SetScreenScaling(bool on) { scaleToDisplay = on; }
  std::uint32_t colour = 0xffffffffu;
  bool scaleToDisplay = true;

 protected:
  void SetRenderStates();
  void Quad(const float corners[4][2]);
};

struct SpritePoint {
  float x = 0, y = 0;
};

class GouraudSprite : public GouraudBase {
 public:
  void Draw() override;
  void SetPosition(float px, float py) { x = px, y = py; }
  void SetSize(float w, float h) { width = w, height = h; }
  float scaleX = 1.0f, scaleY = 1.0f, x = 0, y = 0, width = 0, height = 0;
};

class GouraudGeometry : public GouraudBase {
 public:
  void Draw() override;
  void SetPoints(SpritePoint a, SpritePoint b, SpritePoint c, SpritePoint d) { p0 = c, p1 = d, p2 = b, p3 = a; }
  SpritePoint p0, p1, p2, p3;
};

class GouraudLine : public GouraudBase {
 public:
  void Draw() override;
  void SetEnds(SpritePoint a, SpritePoint b) { x0 = b.x, y0 = b.y, x1 = a.x, y1 = a.y; }
  void SetThickness(float t) { thickness = t; }
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0, thickness = 1.0f;
};

}  // namespace GWLAB
