#pragma once
// The screen-space effects' primitive batch: fixed arrays of 1500 vertices
// filled point by point as quads (two opposite corners make two triangles)
// or joined strips, drawn through a colour geometry over the arrays when
// full or done; and small routines of the scene: the visibility test of a
// segment, the blend of a colour pair, the line reader of the lighting
// files and the effects' draw from the frame's random generator.
#include <cstdint>
#include <memory>

#include "engine/render/frame/immediate.h"

namespace GWLAB {
class TextureBase;
}

namespace RenderManager::Effects {

// The render states an effect draws with: additive blending, no alpha test
// and no depth writes; depth testing is the effect's choice.
struct EffectRenderState {
  int blendMode = 1;  // the immediate mode's kinds: 0 alpha, 1 additive
  bool depthTest = false;
};

// The renderer's colour geometry drawn over three vertex arrays (positions
// and texture coordinates four floats a vertex, one ARGB colour a vertex):
// its texture (none draws untextured), whether it draws triangle lists or
// strips, its open and drawing switches and its alpha blending, fixed when
// it is made. Draws go through the immediate mode, nothing without one.
class ColourGeometry {
 public:
  ColourGeometry(const float* positions, const float* texCoords, const std::uint32_t* colours, bool alphaBlend)
      : positions_(positions), texCoords_(texCoords), colours_(colours), alphaBlend_(alphaBlend) {}
  void SetTexture(GWLAB::TextureBase* texture) { texture_ = texture; }
  GWLAB::TextureBase* Texture() const { return texture_; }
  void SetStrips(bool strips) { strips_ = strips; }
  bool Strips() const { return strips_; }
  void SetOpen(bool on) { open_ = on; }
  bool Open() const { return open_; }
  void SetDrawing(bool on) { drawing_ = on; }
  bool Drawing() const { return drawing_; }
  bool AlphaBlend() const { return alphaBlend_; }
  // `primitives` triangles: three vertices each as lists, primitives + 2 as
  // one strip, from the arrays' start.
  void Draw(int primitives);

  // What the last draw took, and how many there were.
  struct DrawRecord {
    int primitives = 0, vertices = 0;
    bool strips = false;
    GWLAB::TextureBase* texture = nullptr;
  };
  const DrawRecord& LastDraw() const { return last_; }
  int Draws() const { return draws_; }

 private:
  const float* positions_;
  const float* texCoords_;
  const std::uint32_t* colours_;
  bool alphaBlend_;
  GWLAB::TextureBase* texture_ = nullptr;
  bool strips_ = false, open_ = false, drawing_ = false;
  DrawRecord last_;
  int draws_ = 0;
};

class EffectBatch {
 public:
  static constexpr int kVertices = 1500;
  static constexpr int kQuadFlushTriangles = 498;

  // The arrays and the geometry once (positions and texture coordinates
  // 1.0, colours opaque white, alpha blending on); the effect's render
  // state; the cursors and counts back to the start.
  void Create(EffectRenderState state = {});
  bool Created() const { return geometry_ != nullptr; }
  // Saves the caller's render state, selects the effect's, flushes, and
  // makes a given texture that differs from the geometry's its texture.
  void Begin(GWLAB::TextureBase* texture);
  void BeginQuads();
  void BeginStrip();
  void AddVertex(float x, float y, float z);
  void Flush();
  // Flush, then the caller's render state again.
  void End();
  // The geometry lets go of its texture (the effect releases it): Begin
  // without a texture keeps the geometry's, which must not be a freed one.
  void ForgetTexture() {
    if (geometry_) geometry_->SetTexture(nullptr);
  }

  void SetColour(std::uint32_t argb) { colour_ = argb; }
  void SetTexCoord(float u, float v) { u_ = u, v_ = v; }

  int PrimitiveCount() const { return primitives_; }
  int VerticesWritten() const { return written_; }
  bool RunOpen() const { return open_; }
  const float* Positions() const { return positions_.get(); }
  const float* TexCoords() const { return texCoords_.get(); }
  const std::uint32_t* Colours() const { return colours_.get(); }
  const ColourGeometry* Geometry() const { return geometry_.get(); }

 private:
  void Write(float x, float y, float z, float u, float v, std::uint32_t colour);

  std::unique_ptr<float[]> positions_, texCoords_;
  std::unique_ptr<std::uint32_t[]> colours_;
  std::unique_ptr<ColourGeometry> geometry_;
  EffectRenderState state_;
  SGR_SavedStates saved_;
  bool open_ = false;
  int primitives_ = 0, written_ = 0;
  std::uint32_t colour_ = 0xffffffffu;
  float u_ = 0, v_ = 0;
  int mode_ = 1;  // 1 quads, 0 strips
  int vertexCount_ = 0;
  bool joinPending_ = false;
  float cornerA_[5] = {};
};

struct Point2 {
  float x, y;
};
// Whether the segment may touch the square -1 < x, y < 1 (or the screen's
// 0 < x < width, 0 < y < height): on each axis an end lies strictly inside,
// or the segment runs from below the lower bound to above the upper one.
bool SegmentMayShowNdc(Point2 p, Point2 q);
bool SegmentMayShowScreen(Point2 p, Point2 q, float width, float height);

// The magnitude of the next draw of the frame's random generator (the one
// drawn per rendered frame, so that the match's own sequence never moves):
// its value as a signed word, made non-negative.
std::int32_t EffectRandomMagnitude();

}  // namespace RenderManager::Effects

namespace SceneSupport {

// from x (1 - t) + to x t per byte of the two four-byte colours, truncated.
void BlendColourPair(const std::uint8_t from[8], const std::uint8_t to[8], float t, std::uint8_t out[8]);

// The next line of a text: up to the separator (the reader's first one for
// the first line, a line feed after) or a carriage return; past both of a
// carriage-return line-feed pair. A line without an end, or one of 1024
// characters or more, ends the text (empty line, no cursor). A line of 256
// to 1023 characters is cut at 255 and the rest of it skipped.
class TextLineReader {
 public:
  TextLineReader(const char* text, char firstSeparator) : cursor_(text), separator_(firstSeparator) {}
  const char* Next();
  const char* Cursor() const { return cursor_; }
  const char* Line() const { return line_; }

 private:
  const char* cursor_;
  char separator_;
  char line_[256] = {};
};

}  // namespace SceneSupport
