// The effects' primitive batch: the arrays and the geometry it makes,
// quads of two corners, the flush on the 249th pair, strips joined through
// degenerate triangles, the flush of a full vertex array, the texture
// switch; the segment test, the random magnitude, the colour pair blend
// and the line reader.
#include "engine/hud/overlay/effectbatch.h"

#include "engine/platform/util/rand.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace RenderManager::Effects;

// What the batch's geometry drew last: the x of each vertex it took.
std::vector<float> DrawnXs(const EffectBatch& b) {
  std::vector<float> xs;
  for (int i = 0; i < b.Geometry()->LastDraw().vertices; ++i) xs.push_back(b.Positions()[4 * i]);
  return xs;
}

TEST(EffectBatchTest, CreateFillsTheArraysAndMakesAnAlphaBlendedGeometry) {
  EffectBatch b;
  EXPECT_FALSE(b.Created());
  b.AddVertex(1, 2, 3);  // nothing to write into yet
  EXPECT_EQ(b.VerticesWritten(), 0);
  b.Create();
  ASSERT_TRUE(b.Created());
  EXPECT_TRUE(b.Geometry()->AlphaBlend());
  for (int i : {0, 7, 4 * EffectBatch::kVertices - 1}) {
    EXPECT_FLOAT_EQ(b.Positions()[i], 1.0f) << i;
    EXPECT_FLOAT_EQ(b.TexCoords()[i], 1.0f) << i;
  }
  EXPECT_EQ(b.Colours()[EffectBatch::kVertices - 1], 0xffffffffu);
  // A second Create keeps the arrays.
  const float* positions = b.Positions();
  b.Create();
  EXPECT_EQ(b.Positions(), positions);
}

TEST(EffectBatchTest, QuadCornersMakeTwoTrianglesAndThe249thPairFlushes) {
  EffectBatch b;
  b.Create();
  GWLAB::TextureBase* const texture = reinterpret_cast<GWLAB::TextureBase*>(0x40);
  b.Begin(texture);
  EXPECT_EQ(b.Geometry()->Texture(), texture);
  b.Begin(nullptr);
  EXPECT_EQ(b.Geometry()->Texture(), texture) << "no texture given keeps the geometry's";
  b.BeginQuads();
  EXPECT_FALSE(b.Geometry()->Strips());
  b.SetColour(0x80ff0000u);
  b.SetTexCoord(0, 0);
  b.AddVertex(1, 2, 3);
  EXPECT_TRUE(b.RunOpen());
  EXPECT_TRUE(b.Geometry()->Open());
  EXPECT_TRUE(b.Geometry()->Drawing());
  b.SetTexCoord(1, 1);
  b.AddVertex(4, 5, 6);
  EXPECT_EQ(b.PrimitiveCount(), 2);
  ASSERT_EQ(b.VerticesWritten(), 6);
  const float* p = b.Positions();
  const float* t = b.TexCoords();
  const float want[6][5] = {{1, 2, 3, 0, 0}, {4, 2, 3, 1, 0}, {4, 5, 6, 1, 1},
                            {4, 5, 6, 1, 1}, {1, 5, 6, 0, 1}, {1, 2, 3, 0, 0}};
  for (int v = 0; v < 6; ++v) {
    for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(p[4 * v + k], want[v][k]) << v << " " << k;
    EXPECT_FLOAT_EQ(t[4 * v], want[v][3]) << v;
    EXPECT_FLOAT_EQ(t[4 * v + 1], want[v][4]) << v;
  }
  EXPECT_EQ(b.Colours()[5], 0x80ff0000u);
  for (int pair = 1; pair < 248; ++pair) b.AddVertex(0, 0, 0), b.AddVertex(1, 1, 1);
  EXPECT_EQ(b.Geometry()->Draws(), 0);
  EXPECT_EQ(b.PrimitiveCount(), 496);
  b.AddVertex(0, 0, 0);
  b.AddVertex(1, 1, 1);  // the 249th pair: 498 triangles
  ASSERT_EQ(b.Geometry()->Draws(), 1);
  EXPECT_EQ(b.Geometry()->LastDraw().primitives, 498);
  EXPECT_EQ(b.Geometry()->LastDraw().vertices, 1494);
  EXPECT_FALSE(b.Geometry()->LastDraw().strips);
  EXPECT_EQ(b.Geometry()->LastDraw().texture, texture);
  EXPECT_FALSE(b.Geometry()->Open()) << "a flush closes the geometry";
  EXPECT_EQ(b.PrimitiveCount(), 0);
  EXPECT_EQ(b.VerticesWritten(), 0);
  b.End();
  EXPECT_EQ(b.Geometry()->Draws(), 1);  // nothing queued
}

TEST(EffectBatchTest, SecondStripRepeatsTheLastVertexAndItsOwnFirst) {
  EffectBatch b;
  b.Create();
  b.Begin(nullptr);
  b.BeginStrip();
  EXPECT_TRUE(b.Geometry()->Strips());
  for (int i = 0; i < 4; ++i) b.AddVertex(float(i), 0, 0);
  EXPECT_EQ(b.PrimitiveCount(), 2);
  b.BeginStrip();
  b.AddVertex(10, 0, 0);
  b.AddVertex(11, 0, 0);
  b.AddVertex(12, 0, 0);
  b.End();
  ASSERT_EQ(b.Geometry()->Draws(), 1);
  const std::vector<float> want = {0, 1, 2, 3, 3, 10, 10, 11, 12};
  EXPECT_EQ(DrawnXs(b), want);
  EXPECT_TRUE(b.Geometry()->LastDraw().strips);
  EXPECT_EQ(b.Geometry()->LastDraw().primitives, 7);  // the whole strip, joins included
  // A full array flushes and the run goes on.
  b.BeginStrip();
  for (int i = 0; i < EffectBatch::kVertices + 10; ++i) b.AddVertex(float(i), 0, 0);
  ASSERT_EQ(b.Geometry()->Draws(), 2);
  EXPECT_EQ(b.Geometry()->LastDraw().vertices, EffectBatch::kVertices);
  EXPECT_TRUE(b.RunOpen());
  EXPECT_EQ(b.VerticesWritten(), 10);
  // Quads after strips: the strips queued are drawn first, as strips.
  b.BeginQuads();
  EXPECT_EQ(b.Geometry()->Draws(), 3);
  EXPECT_TRUE(b.Geometry()->LastDraw().strips);
  EXPECT_FALSE(b.Geometry()->Strips());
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

TEST(EffectBatchTest, RandomMagnitudeIsTheFrameDrawMadeNonNegative) {
  PRES_seed(77);
  std::vector<std::int32_t> want;
  int negatives = 0;
  for (int i = 0; i < 64; ++i) {
    const std::int32_t v = std::int32_t(PRES_next(PRES_FRAME));
    negatives += v < 0;
    want.push_back(v < 0 ? -v : v);
  }
  EXPECT_GT(negatives, 0) << "the sample holds negative draws";
  PRES_seed(77);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(EffectRandomMagnitude(), want[i]) << i;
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
