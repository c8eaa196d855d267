// Sprites: image, text and Gouraud sprites on the 1200-unit screen.
#include "engine/render/textures/sprites.h"

#include <algorithm>
#include <cstring>

#include "engine/data/text/strops.h"
#include "engine/render/methods/renderstates.h"
#include "engine/render/textures/immediatebatch.h"
#include "engine/render/textures/texturemanager.h"

namespace GWLAB {

namespace {

// Asked again at each scaling, so a changed display height takes effect with the next draw.
float (*g_displayHeight)() = nullptr;

// The staging blocks the sprites' states are set up in before they are
// copied into the batches.
RenderStates& Staging(bool textured) {
  // The blocks outlive the call: a state that a sprite does not set keeps its value from the last
  // use.
  static RenderStates blocks[2];
  static bool made = false;
  if (!made) {
    InitRenderStates(blocks[0]);
    InitRenderStates(blocks[1]);
    made = true;
  }
  return blocks[textured ? 1 : 0];
}

// Textures belong to the manager: without one, none is live.
bool Current(const TextureBase* t, std::uint32_t generation) {
  // Compares generations and never reads through t, so it can be asked about a pointer whose
  // texture has been deleted.
  TextureManager* m = GetTextureManager();
  return t && m && m->IsCurrent(generation);
}

// The block replaces the whole state, its primitive type included, so the type is put back from
// the batch to keep the two equal.
void CopyInto(ImmediateBatch& batch, const RenderStates& block) {
  batch.renderState = block;
  batch.renderState.primitiveType = batch.primitiveType;
}

}  // namespace

void SetSpriteDisplayHeightSource(float (*source)()) { g_displayHeight = source; }

// The default height of 480 gives 0.4 and a height of 1080 gives 0.9. Without scaling, sprite
// units are pixels.
float SpriteDisplayFactor(bool scaleToDisplay) {
  if (!scaleToDisplay) return 1.0f;
  const float h = g_displayHeight ? g_displayHeight() : 480.0f;
  return h / 1200.0f;
}

// Made on the first call and shared by the textured sprites, so what one sprite leaves in it is
// still there for the next.
ImmediateBatch& SpriteTexturedBatch() {
  static ImmediateBatch batch(true);
  return batch;
}

ImmediateBatch& SpriteGouraudBatch() {
  static ImmediateBatch batch(false);
  return batch;
}

// --- Textured sprites -----------------------------------------------------

void TexturedSprite::SetAlpha(float a) {
  // Clamping first keeps the product within 0 to 255, so it fits the top byte. The fraction is
  // dropped: 0.5 becomes 127.
  a = std::clamp(a, 0.0f, 1.0f);
  colour = (colour & 0xffffffu) | std::uint32_t(static_cast<int>(a * 255)) << 24;
}

// These are fractions of the picture, not of the padded texture; DrawTexturedQuad converts them.
void TexturedSprite::SetTexCoords(float l, float t, float r, float b) {
  texLeft = std::clamp(l, 0.0f, 1.0f);
  texTop = std::clamp(t, 0.0f, 1.0f);
  texRight = std::clamp(r, 0.0f, 1.0f);
  texBottom = std::clamp(b, 0.0f, 1.0f);
}

TextureBase* TexturedSprite::LiveTexture() const { return Current(texture, textureGeneration) ? texture : nullptr; }

// Stores the texture with the generation it belongs to, which LiveTexture compares later. The
// former texture is not released here, so callers do that first.
void TexturedSprite::TakeTexture(TextureBase* t) {
  texture = t;
  TextureManager* m = GetTextureManager();
  textureGeneration = m ? m->Generation() : 0;
}

// Replaces the textured batch's states without flushing. Vertices still waiting there would be
// drawn with the new states, so the batch has to be empty by now.
void TexturedSprite::ApplySpriteStates() {
  RenderStates& s = Staging(true);
  s.zFunc = 8;
  s.keepTextures = 1;
  s.alphaBlendEnable = 1;
  SetBlendPreset(s, 1);
  s.cullEnable = 0;
  CopyInto(SpriteTexturedBatch(), s);
}

// Draws one picture as a strip of four vertices. Place and size are worked out in sprite units
// from the picture's size, not the padded texture's, and scaled to the display.
void TexturedSprite::DrawTexturedQuad(SpriteOffset offset, TextureBase* t, const float* transform) {
  // An empty picture (an empty text) draws nothing.
  if (!t->imageWidth || !t->imageHeight) return;
  ImmediateBatch& batch = SpriteTexturedBatch();
  batch.Init();
  const float s = SpriteDisplayFactor(scaleToDisplay);
  float left = (x + offset.x) * s, top = (y + offset.y) * s;
  float w = s * scaleX * float(t->imageWidth), h = s * scaleY * float(t->imageHeight);
  // The turned rectangle keeps its centre while its sides change places. With left 0, top 0, w 100
  // and h 40 it becomes left 30, top -30, w 40 and h 100; the centre stays at (50, 20).
  if (quarterTurn == 1) {
    left = left + w / 2 - h / 2;
    top = top + h / 2 - w / 2;
    std::swap(w, h);
  }
  // The picture fills just the top left part of its texture. One 100 wide in a texture 128 wide
  // has su = 0.78125, so a right edge of 1 samples up to there and not into the padding.
  const float su = t->width ? float(t->imageWidth) / float(t->width) : 1.0f;
  const float sv = t->height ? float(t->imageHeight) / float(t->height) : 1.0f;
  std::memcpy(batch.world, transform, sizeof batch.world);
  batch.Flush();
  // The handle is cleared because Flush prefers it to the texture.
  batch.texture = t;
  batch.textureHandle = nullptr;
  SetRenderStates();
  // The type is written directly here, so the batch's field and the copy in its render state are
  // both set.
  if (batch.primitiveType != 5) {
    batch.Flush();
    batch.primitiveType = 5;
    batch.renderState.primitiveType = 5;
  }
  // A strip needs its corners in zigzag order: top left, top right, bottom left, bottom right. The
  // texture coordinates below follow the same order.
  const float corners[4][4] = {
      {left, top, -1, 1}, {left + w, top, -1, 1}, {left, top + h, -1, 1}, {left + w, top + h, -1, 1}};
  const float L = texLeft, T = texTop, R = texRight, B = texBottom;
  float uv[4][3] = {{L * su, T * sv, 1}, {R * su, T * sv, 1}, {L * su, B * sv, 1}, {R * su, B * sv, 1}};
  // The picture's top right corner goes to the top left of the screen rectangle and its top left
  // corner to the bottom left, a quarter turn counterclockwise.
  if (quarterTurn == 1) {
    float turned[4][3] = {{R * su, T * sv, 1}, {R * su, B * sv, 1}, {L * su, T * sv, 1}, {L * su, B * sv, 1}};
    std::memcpy(uv, turned, sizeof uv);
  }
  for (int i = 0; i < 4; ++i) batch.AddVertex(corners[i], colour, uv[i]);
  // Ending a strip flushes it, so the batch is empty again before the texture can be released.
  batch.EndPrimitive();
}

// --- Image sprites --------------------------------------------------------

ImageSprite::~ImageSprite() {
  // A stale pointer must not reach the manager, whose ReleaseTexture reads the texture's kind
  // before it looks the texture up.
  if (TextureBase* t = LiveTexture())
    if (TextureManager* m = GetTextureManager()) m->ReleaseTexture(t);
}

void ImageSprite::ReleaseTexture() {
  if (TextureBase* t = LiveTexture())
    if (TextureManager* m = GetTextureManager()) m->ReleaseTexture(t);
  texture = nullptr;
}

void ImageSprite::Draw() {
  if (TextureBase* t = LiveTexture()) DrawTexturedQuad({0, 0}, t, transform);
}

// Sizes are in sprite units, before the display factor, and 0 without a live texture.
float ImageSprite::GetWidth() { return LiveTexture() ? scaleX * float(texture->imageWidth) : 0.0f; }
float ImageSprite::GetHeight() { return LiveTexture() ? scaleY * float(texture->imageHeight) : 0.0f; }
float ImageSprite::GetImageWidth() { return LiveTexture() ? float(texture->imageWidth) : 0.0f; }
float ImageSprite::GetImageHeight() { return LiveTexture() ? float(texture->imageHeight) : 0.0f; }

// Takes the bare file name, cut or padded with spaces to the tag's four characters:
// "ui/button.fsh" gives "butt" and "ui/ab.fsh" gives "ab" with two spaces.
std::string ImageSprite::ImageTagFromFile(const char* file) {
  std::string name = file ? file : "";
  if (std::size_t at = name.find(".fsh"); at != std::string::npos) name.resize(at);
  if (std::size_t slash = name.find_last_of("\\/"); slash != std::string::npos) name.erase(0, slash + 1);
  if (name.size() < 4) name += "   ";
  return name.substr(0, 4);
}

// The old reference goes first, so if this sprite was the last user, setting the same image again
// loads it anew. A null file just leaves the sprite without a texture.
void ImageSprite::SetImage(const char* file, const char* tag) {
  ReleaseTexture();
  TextureManager* m = GetTextureManager();
  if (!m || !file) return;
  // Declared out here because tag points into it until the texture has been fetched.
  std::string derived;
  if (!tag) {
    derived = ImageTagFromFile(file);
    tag = derived.c_str();
  }
  TakeTexture(m->GetSpriteTexture(file, tag, 1));
}

// --- Text sprites ---------------------------------------------------------

StringSprite::~StringSprite() {
  // Lowers the use count and no more. The texture stays in the manager's text cache, where the
  // same text can find it again until it is evicted.
  if (TextureBase* t = LiveTexture()) t->Release();
}

// Unlike the image sprite's version, this also drops the text and its settings.
void StringSprite::ReleaseTexture() {
  if (TextureBase* t = LiveTexture()) t->Release();
  texture = nullptr;
  ResetText();
}

// Position, scale and the sprite's own colour are left alone. The flag makes the next
// RebuildTexture fetch a texture for the new settings.
void StringSprite::ResetText() {
  alignX = alignY = font = style = 0;
  wrap = false;
  boxWidth = boxHeight = shadowX = shadowY = 0;
  textColour = 0xffffffffu;
  pointSize = 10;
  static const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  std::memcpy(transform, identity, sizeof transform);
  dirty = true;
  text.clear();
}

void StringSprite::RebuildTexture() {
  // A texture destroyed by the manager since is forgotten, and the text
  // made again.
  if (texture && !LiveTexture()) {
    texture = nullptr;
    dirty = true;
  }
  if (!dirty) return;
  // The count drops before the lookup, which may then evict this very texture, so the pointer is
  // cleared at once.
  if (texture) texture->Release();
  texture = nullptr;
  if (TextureManager* m = GetTextureManager())
    TakeTexture(m->GetStringTexture(text.c_str(), font, textColour, pointSize, shadowX, shadowY, wrap, boxWidth,
                                    style));
  dirty = false;
}

// The two alignments number their cases differently: for X, 1 is right and 2 is centre; for Y, 1
// is centre and 2 is bottom. A picture 80 wide in a box of 200 moves by 120 or 60. A picture
// larger than its box starts at the box's edge.
void StringSprite::Draw() {
  RebuildTexture();
  TextureBase* t = LiveTexture();
  if (!t) return;
  float dx = 0, dy = 0;
  if (alignX == 1) dx = float(boxWidth) - float(t->imageWidth);
  if (alignX == 2) dx = (float(boxWidth) - float(t->imageWidth)) / 2;
  if (alignY == 1) dy = (float(boxHeight) - float(t->imageHeight)) / 2;
  if (alignY == 2) dy = float(boxHeight) - float(t->imageHeight);
  dx = std::max(dx, 0.0f);
  dy = std::max(dy, 0.0f);
  // Taken off after the clamp, so the text may rise above the top of the box.
  if (auto* s = dynamic_cast<StringTexture*>(t)) dy -= s->baselineOffset;
  DrawTexturedQuad({dx, dy}, t, transform);
}

float StringSprite::GetWidth() { return LiveTexture() ? scaleX * float(texture->imageWidth) : 0.0f; }
float StringSprite::GetHeight() { return LiveTexture() ? scaleY * float(texture->imageHeight) : 0.0f; }
float StringSprite::GetImageWidth() { return LiveTexture() ? float(texture->imageWidth) : 0.0f; }
float StringSprite::GetImageHeight() { return LiveTexture() ? float(texture->imageHeight) : 0.0f; }

// The setters mark the text dirty just for a real change, so repeating the same values every frame
// builds nothing.
void StringSprite::SetFont(std::int32_t f) {
  if (f != font) font = f, dirty = true;
}
void StringSprite::SetPointSize(std::int32_t size) {
  if (size != pointSize) pointSize = size, dirty = true;
}
void StringSprite::SetStyle(std::int32_t s) {
  if (s != style) style = s, dirty = true;
}
void StringSprite::SetWrap(bool on) {
  if (on != wrap) wrap = on, dirty = true;
}
void StringSprite::SetShadow(std::int32_t dx, std::int32_t dy) {
  if (dx != shadowX || dy != shadowY) shadowX = dx, shadowY = dy, dirty = true;
}
// Compares and takes the low 24 bits; the text itself is made opaque, and transparency comes from
// the sprite's colour at draw time.
void StringSprite::SetColour(std::uint32_t rgb) {
  if ((rgb & 0xffffffu) != (textColour & 0xffffffu)) textColour = rgb | 0xff000000u, dirty = true;
}
void StringSprite::SetBox(std::int32_t width, std::int32_t height) {
  if (wrap && width != boxWidth) {
    boxWidth = width;
    dirty = true;
  } else {
    boxWidth = width;
    boxHeight = height;
  }
}
void StringSprite::SetText(const char16_t* t) {
  std::u16string next = t ? t : u"";
  if (next != text) text = std::move(next), dirty = true;
}

// Goes through the setters and rebuilds at most once, at the end, so the sizes can be asked for
// straight afterwards.
void StringSprite::Set(std::int32_t f, const char16_t* t, std::uint32_t c, std::int32_t size, bool w,
                       std::int32_t bw, std::int32_t bh, std::int32_t s, std::int32_t sx, std::int32_t sy) {
  SetFont(f);
  SetText(t);
  SetColour(c);
  SetPointSize(size);
  SetShadow(sx, sy);
  SetWrap(w);
  // Tests the new wrap value, so SetWrap has to come first, and the old width, so boxWidth is
  // stored after it.
  if (wrap && bw != boxWidth)
    dirty = true;
  else
    boxHeight = bh;
  boxWidth = bw;
  SetStyle(s);
  if (dirty) RebuildTexture();
}

void StringSprite::SetNarrow(const char* t, std::int32_t f, std::uint32_t c, std::int32_t size, bool w,
                             std::int32_t bw, std::int32_t bh, std::int32_t s, std::int32_t sx, std::int32_t sy) {
  std::u16string wide;
  const auto* p = reinterpret_cast<const unsigned char*>(t ? t : "");
  // Utf8Decode gets the address of p and moves it on. A decoded zero ends the text early.
  while (*p) {
    std::uint32_t cp = EngineText::Utf8Decode(&p);
    if (!cp) break;
    wide += static_cast<char16_t>(cp);
  }
  Set(f, wide.c_str(), c, size, w, bw, bh, s, sx, sy);
}

// --- Gouraud primitives ---------------------------------------------------

void GouraudBase::SetRenderStates() {
  ImmediateBatch& batch = SpriteGouraudBatch();
  batch.Init();
  RenderStates& s = Staging(false);
  s.keepTextures = 0;
  SetBlendPreset(s, 1);
  s.alphaBlendEnable = (colour >> 24) != 0xff ? 1 : 0;
  s.cullEnable = 0;
  s.zFunc = 8;
  CopyInto(batch, s);
  batch.SetPrimitiveType(5);
}

// The corners must come in strip order, zigzag and not around the edge, or the two triangles would
// overlap and leave a gap. Ending the strip draws it.
void GouraudBase::Quad(const float c[4][2]) {
  SetRenderStates();
  ImmediateBatch& batch = SpriteGouraudBatch();
  for (int i = 0; i < 4; ++i) {
    const float p[4] = {c[i][0], c[i][1], -1, 1};
    batch.AddVertex(p, colour);
  }
  batch.EndPrimitive();
}

void GouraudSprite::Draw() {
  const float s = SpriteDisplayFactor(scaleToDisplay);
  const float l = x * s, t = y * s, w = s * width * scaleX, h = s * height * scaleY;
  const float c[4][2] = {{l, t}, {l + w, t}, {l, t + h}, {l + w, t + h}};
  Quad(c);
}

void GouraudGeometry::Draw() {
  const float s = SpriteDisplayFactor(scaleToDisplay);
  const float c[4][2] = {{p0.x * s, p0.y * s}, {p1.x * s, p1.y * s}, {p2.x * s, p2.y * s}, {p3.x * s, p3.y * s}};
  Quad(c);
}

// Builds a thin quadrilateral by moving both ends by half the thickness along one axis: y for a
// mostly horizontal line, x otherwise, equal distances included. Moving them along the line's own
// direction would leave it no area. From (0, 0) to (100, 0) with a scaled thickness of 4 the
// corners are (0, -2), (0, 2), (100, -2) and (100, 2).
void GouraudLine::Draw() {
  const float s = SpriteDisplayFactor(scaleToDisplay);
  const float ax = x0 * s, ay = y0 * s, bx = x1 * s, by = y1 * s, r = thickness * s / 2;
  if (std::abs(bx - ax) > std::abs(by - ay)) {
    const float c[4][2] = {{ax, ay - r}, {ax, ay + r}, {bx, by - r}, {bx, by + r}};
    Quad(c);
  } else {
    const float c[4][2] = {{ax - r, ay}, {ax + r, ay}, {bx - r, by}, {bx + r, by}};
    Quad(c);
  }
}

}  // namespace GWLAB
