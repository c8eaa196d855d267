// The effects' primitive batch and the scene's small routines.
#include "engine/hud/overlay/effectbatch.h"

#include <climits>
#include <cstring>

#include "engine/platform/util/rand.h"

namespace RenderManager::Effects {

void ColourGeometry::Draw(int primitives) {
  if (primitives <= 0) return;
  const int vertices = strips_ ? primitives + 2 : 3 * primitives;
  last_ = {primitives, vertices, strips_, texture_};
  ++draws_;
  if (!SGR_hasImmediateState()) return;
  SGR_setAlphaBlend(alphaBlend_);
  if (texture_)
    SGR_setTexture(texture_);
  else
    SGR_clearTexture();
  SGR_beginPrimitive(strips_ ? 3 : 2);
  for (int i = 0; i < vertices; ++i) {
    SGR_setColour(colours_[i]);
    SGR_setTexCoord(texCoords_[4 * i], texCoords_[4 * i + 1]);
    SGR_vertex(positions_[4 * i], positions_[4 * i + 1], positions_[4 * i + 2], 1.0f);
  }
  SGR_endPrimitive();
}

void EffectBatch::Create(EffectRenderState state) {
  state_ = state;
  if (positions_ || texCoords_ || colours_) return;
  positions_ = std::make_unique<float[]>(4 * kVertices);
  texCoords_ = std::make_unique<float[]>(4 * kVertices);
  colours_ = std::make_unique<std::uint32_t[]>(kVertices);
  static_assert(sizeof(float) * 4 * kVertices == 24000 && sizeof(std::uint32_t) * kVertices == 6000);
  for (int i = 0; i < 4 * kVertices; ++i) positions_[i] = texCoords_[i] = 1.0f;
  std::memset(colours_.get(), 0xff, sizeof(std::uint32_t) * kVertices);
  geometry_ = std::make_unique<ColourGeometry>(positions_.get(), texCoords_.get(), colours_.get(), true);
  open_ = false;
  primitives_ = written_ = vertexCount_ = 0;
  joinPending_ = false;
}

void EffectBatch::Begin(GWLAB::TextureBase* texture) {
  if (SGR_hasImmediateState()) {
    SGR_saveImmediateStates(&saved_);
    SGR_setBlendMode(state_.blendMode);
    SGR_setAlphaTest(false);
    SGR_setDepthTest(state_.depthTest);
    SGR_setDepthWrite(false);
    SGR_resetWorldMatrix();
  }
  Flush();
  if (geometry_ && texture && texture != geometry_->Texture()) geometry_->SetTexture(texture);
}

// The geometry draws one kind of primitive at a time, so what is queued
// of the other kind is drawn first.
void EffectBatch::BeginQuads() {
  if (mode_ != 1) Flush();
  if (geometry_) geometry_->SetStrips(false);
  mode_ = 1;
  vertexCount_ = 0;
}

void EffectBatch::BeginStrip() {
  if (mode_ != 0) Flush();
  if (geometry_) geometry_->SetStrips(true);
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
  if (!geometry_) return;
  if (!open_) {
    geometry_->SetOpen(true);
    geometry_->SetDrawing(true);
    open_ = true;
  }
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
    // The geometry draws everything written as one strip: every vertex
    // from the third on is a triangle, the joins' degenerate ones included
    // (counting only each strip's own would leave the last strips undrawn).
    primitives_ = written_ >= 3 ? written_ - 2 : 0;
    if (written_ >= kVertices) {
      Flush();
      geometry_->SetOpen(true);
      open_ = true;
      vertexCount_ = 0;
    }
  }
}

// The cursors return to the start even with nothing to draw, so that a
// strip too short for a triangle does not leave its vertices in the way
// of the next.
void EffectBatch::Flush() {
  if (primitives_ > 0 && geometry_) {
    geometry_->SetOpen(false);
    open_ = false;
    geometry_->Draw(primitives_);
  }
  primitives_ = 0;
  written_ = 0;
}

void EffectBatch::End() {
  Flush();
  open_ = false;
  if (SGR_hasImmediateState()) SGR_restoreImmediateStates(saved_);
  saved_ = {};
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

// The most negative word has no positive of its own: it gives the largest.
std::int32_t EffectRandomMagnitude() {
  const std::int32_t v = std::int32_t(PRES_next(PRES_FRAME));
  return v == INT_MIN ? INT_MAX : v < 0 ? -v : v;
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
