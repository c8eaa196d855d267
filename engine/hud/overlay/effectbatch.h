#pragma once
// The screen-space effects' primitive batch: fixed arrays of 1500 vertices
// filled point by point as quads (two opposite corners make two triangles)
// or joined strips, handed to the immediate drawing when full or done; and
// small routines of the scene: the visibility test of a segment, the blend
// of a colour pair and the line reader of the lighting files.
#include <cstdint>
#include <functional>
#include <memory>

namespace RenderManager::Effects {

class EffectBatch {
 public:
  static constexpr int kVertices = 1500;
  static constexpr int kQuadFlushTriangles = 498;

  // What a flush hands on: the vertices written and the triangle count, as
  // triangle lists (quads) or one strip.
  using Sink = std::function<void(const float* positions, const float* texCoords, const std::uint32_t* colours,
                                  int vertices, int triangles, bool strip)>;

  // The arrays once (positions and texture coordinates 1.0, colours opaque
  // white); the sink defaults to the immediate drawing.
  void Create(Sink sink = nullptr);
  void Begin();
  void BeginQuads();
  void BeginStrip();
  void AddVertex(float x, float y, float z);
  void Flush();
  void End();

  void SetColour(std::uint32_t argb) { colour_ = argb; }
  void SetTexCoord(float u, float v) { u_ = u, v_ = v; }

  int PrimitiveCount() const { return primitives_; }
  int VerticesWritten() const { return written_; }
  int Flushes() const { return flushes_; }
  const float* Positions() const { return positions_.get(); }
  const std::uint32_t* Colours() const { return colours_.get(); }

 private:
  void Write(float x, float y, float z, float u, float v, std::uint32_t colour);

  std::unique_ptr<float[]> positions_, texCoords_;
  std::unique_ptr<std::uint32_t[]> colours_;
  Sink sink_;
  bool open_ = false;
  int primitives_ = 0, written_ = 0, flushes_ = 0;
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
