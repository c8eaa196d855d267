// The effects' primitive batch and the scene's small routines.
#include "engine/hud/overlay/effectbatch.h"

#include <cstring>

#include "engine/render/frame/immediate.h"

namespace RenderManager::Effects {
namespace {

void EffectImmediateSink(const float* p, const float* t, const std::uint32_t* c, int vertices, int, bool strip) {
  if (!SGR_hasImmediateState()) return;
  SGR_setBlendMode(0);
  SGR_beginPrimitive(strip ? 3 : 2);
  for (int i = 0; i < vertices; ++i) {
    SGR_setColour(c[i]);
    SGR_setTexCoord(t[4 * i], t[4 * i + 1]);
    SGR_vertex(p[4 * i], p[4 * i + 1], p[4 * i + 2], 1.0f);
  }
  SGR_endPrimitive();
}

}  // namespace

void EffectBatch::Create(Sink sink) {
  if (!positions_ && !texCoords_ && !colours_) {
    positions_ = std::make_unique<float[]>(4 * kVertices);
    texCoords_ = std::make_unique<float[]>(4 * kVertices);
    colours_ = std::make_unique<std::uint32_t[]>(kVertices);
    for (int i = 0; i < 4 * kVertices; ++i) positions_[i] = texCoords_[i] = 1.0f;
    std::memset(colours_.get(), 0xff, sizeof(std::uint32_t) * kVertices);
  }
  sink_ = sink ? std::move(sink) : Sink(&EffectImmediateSink);
  open_ = false;
  primitives_ = written_ = vertexCount_ = 0;
  joinPending_ = false;
}

void EffectBatch::Begin() { Flush(); }

void EffectBatch::BeginQuads() {
  if (mode_ != 1) Flush();
  mode_ = 1;
  vertexCount_ = 0;
}

void EffectBatch::BeginStrip() {
  if (mode_ != 0) Flush();
  mode_ = 0;
  vertexCount_ = 0;
  if (primitives_ > 0 && written_ > 0) {
    // Consecutive strips join through degenerate triangles: the previous
    // strip's last vertex once more, and the new strip's first twice.
    const int last = written_ - 1;
    Write(positions_[4 * last], positions_[4 * last + 1], positions_[4 * last + 2], texCoords_[4 * last],
          texCoords_[4 * last + 1], colours_[last]);
    joinPending_ = true;
  }
}

void EffectBatch::Write(float x, float y, float z, float u, float v, std::uint32_t colour) {
  if (written_ >= kVertices) return;
  float* p = &positions_[4 * written_];
  p[0] = x, p[1] = y, p[2] = z;
  float* t = &texCoords_[4 * written_];
  t[0] = u, t[1] = v;
  colours_[written_] = colour;
  ++written_;
}

void EffectBatch::AddVertex(float x, float y, float z) {
  if (!positions_) return;
  open_ = true;
  if (mode_ == 1) {
    if (vertexCount_ == 0) {
      cornerA_[0] = x, cornerA_[1] = y, cornerA_[2] = z, cornerA_[3] = u_, cornerA_[4] = v_;
      vertexCount_ = 1;
      return;
    }
    const float ax = cornerA_[0], ay = cornerA_[1], az = cornerA_[2], au = cornerA_[3], av = cornerA_[4];
    Write(ax, ay, az, au, av, colour_);
    Write(x, ay, az, u_, av, colour_);
    Write(x, y, z, u_, v_, colour_);
    Write(x, y, z, u_, v_, colour_);
    Write(ax, y, z, au, v_, colour_);
    Write(ax, ay, az, au, av, colour_);
    primitives_ += 2;
    vertexCount_ = 0;
    if (primitives_ >= kQuadFlushTriangles) Flush();
  } else if (mode_ == 0) {
    if (joinPending_) {
      Write(x, y, z, u_, v_, colour_);
      joinPending_ = false;
    }
    Write(x, y, z, u_, v_, colour_);
    ++vertexCount_;
    // The batch draws everything written as one strip: every vertex from
    // the third on is a triangle, the joins' degenerate ones included.
    primitives_ = written_ >= 3 ? written_ - 2 : 0;
    if (written_ >= kVertices) {
      Flush();
      open_ = true;
      vertexCount_ = 0;
    }
  }
}

void EffectBatch::Flush() {
  if (primitives_ > 0 && sink_) {
    open_ = false;
    sink_(positions_.get(), texCoords_.get(), colours_.get(), written_, primitives_, mode_ == 0);
    ++flushes_;
  }
  primitives_ = 0;
  written_ = 0;
}

void EffectBatch::End() {
  Flush();
  open_ = false;
}

namespace {
// One axis: an end strictly inside, or the segment running from below the
// lower bound to above the upper one (not the other way round).
bool SegmentAxisMayShow(float a, float b, float lo, float hi) {
  return (a > lo && a < hi) || (b > lo && b < hi) || (a < lo && b > hi);
}
}  // namespace

bool SegmentMayShowNdc(Point2 p, Point2 q) {
  return SegmentAxisMayShow(p.x, q.x, -1, 1) && SegmentAxisMayShow(p.y, q.y, -1, 1);
}

bool SegmentMayShowScreen(Point2 p, Point2 q, float width, float height) {
  return SegmentAxisMayShow(p.x, q.x, 0, width) && SegmentAxisMayShow(p.y, q.y, 0, height);
}

}  // namespace RenderManager::Effects

namespace SceneSupport {

void BlendColourPair(const std::uint8_t from[8], const std::uint8_t to[8], float t, std::uint8_t out[8]) {
  for (int i = 0; i < 8; ++i) out[i] = std::uint8_t(float(from[i]) * (1.0f - t) + float(to[i]) * t);
}

const char* TextLineReader::Next() {
  line_[0] = 0;
  if (!cursor_) return line_;
  const char* end = cursor_;
  while (*end && *end != separator_ && *end != '\r') ++end;
  const std::size_t length = std::size_t(end - cursor_);
  if (!*end || length >= 1024) {
    cursor_ = nullptr;
    return line_;
  }
  const std::size_t copied = length < sizeof line_ - 1 ? length : sizeof line_ - 1;
  std::memcpy(line_, cursor_, copied);
  line_[copied] = 0;
  cursor_ = end + ((end[0] == '\r' && end[1] == '\n') ? 2 : 1);
  separator_ = '\n';
  return line_;
}

}  // namespace SceneSupport
