// The effects' primitive batch: quads of two corners, the flush on the
// 249th pair, strips joined through degenerate triangles, the flush of a
// full vertex array; the segment test, the colour pair blend and the line
// reader.
#include "engine/hud/overlay/effectbatch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace RenderManager::Effects;

struct Flushed {
  int vertices, triangles;
  bool strip;
  std::vector<float> xs;
};
std::vector<Flushed> g_flushed;

EffectBatch::Sink BatchRecorder() {
  return [](const float* p, const float*, const std::uint32_t*, int vertices, int triangles, bool strip) {
    Flushed f{vertices, triangles, strip, {}};
    for (int i = 0; i < vertices; ++i) f.xs.push_back(p[4 * i]);
    g_flushed.push_back(f);
  };
}

TEST(EffectBatchTest, QuadCornersMakeTwoTrianglesAndThe249thPairFlushes) {
  g_flushed.clear();
  EffectBatch b;
  b.Create(BatchRecorder());
  EXPECT_FLOAT_EQ(b.Positions()[7], 1.0f);
  EXPECT_EQ(b.Colours()[3], 0xffffffffu);
  b.BeginQuads();
  b.SetColour(0x80ff0000u);
  b.SetTexCoord(0, 0);
  b.AddVertex(1, 2, 3);
  b.SetTexCoord(1, 1);
  b.AddVertex(4, 5, 6);
  EXPECT_EQ(b.PrimitiveCount(), 2);
  ASSERT_EQ(b.VerticesWritten(), 6);
  const float* p = b.Positions();
  const float want[6][3] = {{1, 2, 3}, {4, 2, 3}, {4, 5, 6}, {4, 5, 6}, {1, 5, 6}, {1, 2, 3}};
  for (int v = 0; v < 6; ++v)
    for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(p[4 * v + k], want[v][k]) << v << " " << k;
  EXPECT_EQ(b.Colours()[5], 0x80ff0000u);
  for (int pair = 1; pair < 248; ++pair) b.AddVertex(0, 0, 0), b.AddVertex(1, 1, 1);
  EXPECT_TRUE(g_flushed.empty());
  EXPECT_EQ(b.PrimitiveCount(), 496);
  b.AddVertex(0, 0, 0);
  b.AddVertex(1, 1, 1);  // the 249th pair: 498 triangles
  ASSERT_EQ(g_flushed.size(), 1u);
  EXPECT_EQ(g_flushed[0].triangles, 498);
  EXPECT_EQ(g_flushed[0].vertices, 1494);
  EXPECT_FALSE(g_flushed[0].strip);
  EXPECT_EQ(b.PrimitiveCount(), 0);
  EXPECT_EQ(b.VerticesWritten(), 0);
  b.End();
  EXPECT_EQ(g_flushed.size(), 1u);  // nothing queued
}

TEST(EffectBatchTest, SecondStripRepeatsTheLastVertexAndItsOwnFirst) {
  g_flushed.clear();
  EffectBatch b;
  b.Create(BatchRecorder());
  b.BeginStrip();
  for (int i = 0; i < 4; ++i) b.AddVertex(float(i), 0, 0);
  EXPECT_EQ(b.PrimitiveCount(), 2);
  b.BeginStrip();
  b.AddVertex(10, 0, 0);
  b.AddVertex(11, 0, 0);
  b.AddVertex(12, 0, 0);
  b.End();
  ASSERT_EQ(g_flushed.size(), 1u);
  const std::vector<float> want = {0, 1, 2, 3, 3, 10, 10, 11, 12};
  EXPECT_EQ(g_flushed[0].xs, want);
  EXPECT_TRUE(g_flushed[0].strip);
  EXPECT_EQ(g_flushed[0].triangles, 7);  // the whole strip, joins included
  // A full array flushes and the run goes on.
  g_flushed.clear();
  b.BeginStrip();
  for (int i = 0; i < EffectBatch::kVertices + 10; ++i) b.AddVertex(float(i), 0, 0);
  ASSERT_EQ(g_flushed.size(), 1u);
  EXPECT_EQ(g_flushed[0].vertices, EffectBatch::kVertices);
}

TEST(EffectBatchTest, SegmentsShowWhenTheyCrossFromLowToHigh) {
  struct Case {
    Point2 p, q;
    bool show;
  } const cases[] = {{{-2, 0}, {2, 0}, true},    {{2, 0}, {-2, 0}, false}, {{2, 2}, {3, 3}, false},
                     {{0.5f, 0.5f}, {3, 3}, true}, {{0, -2}, {0, 2}, true}, {{1, 0}, {2, 0}, false}};
  for (const Case& c : cases)
    EXPECT_EQ(SegmentMayShowNdc(c.p, c.q), c.show) << c.p.x << "," << c.p.y << " " << c.q.x << "," << c.q.y;
  EXPECT_TRUE(SegmentMayShowScreen({-5, 10}, {700, 10}, 640, 480));
  EXPECT_FALSE(SegmentMayShowScreen({10, 480}, {20, 500}, 640, 480));
}

TEST(SceneSupportTest, ColourPairBlendsPerByte) {
  const std::uint8_t a[8] = {0, 100, 200, 255, 10, 20, 30, 40}, b[8] = {255, 0, 100, 255, 20, 20, 30, 0};
  std::uint8_t out[8];
  SceneSupport::BlendColourPair(a, b, 0.5f, out);
  const std::uint8_t want[8] = {127, 50, 150, 255, 15, 20, 30, 20};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(out[i], want[i]) << i;
}

TEST(SceneSupportTest, LineReaderEndsAtTheSeparatorOrACarriageReturn) {
  SceneSupport::TextLineReader r("ab\r\ncd", ';');
  EXPECT_STREQ(r.Next(), "ab");
  EXPECT_STREQ(r.Next(), "");  // a last line without its end is not returned
  EXPECT_EQ(r.Cursor(), nullptr);
  SceneSupport::TextLineReader s("x;y\nz\n", ';');
  EXPECT_STREQ(s.Next(), "x");
  EXPECT_STREQ(s.Next(), "y");
  EXPECT_STREQ(s.Next(), "z");
  // 256 to 1023 characters: cut at 255, the rest of the line skipped.
  const std::string longLine = std::string(600, 'q') + "\nnext\n";
  SceneSupport::TextLineReader t(longLine.c_str(), '\n');
  EXPECT_EQ(std::string(t.Next()), std::string(255, 'q'));
  EXPECT_STREQ(t.Next(), "next");
  const std::string huge = std::string(1024, 'h') + "\nafter\n";
  SceneSupport::TextLineReader u(huge.c_str(), '\n');
  EXPECT_STREQ(u.Next(), "");
  EXPECT_EQ(u.Cursor(), nullptr);
}

}  // namespace
