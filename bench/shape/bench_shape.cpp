// DXT1 encoding of a 1024 × 1024 photo-like image (ours at quality 100 and
// libsquish's cluster fit), '}' to 'x' conversion against pixman's
// a8r8g8b8 to r5g6b5, and a full mip chain against pixman's 2:1 reductions.
#include <benchmark/benchmark.h>
#include <pixman.h>
#include <squish.h>

#include <cstring>
#include <random>
#include <vector>

#include "engine/platform/shape/shape.h"

namespace {

constexpr int kSide = 1024;

std::vector<std::uint32_t> Photo() {
  std::vector<std::uint32_t> px(std::size_t(kSide) * kSide);
  // The fixed seed gives the same picture on each call, so all the encoders and converters here
  // work on equal pixels.
  std::mt19937 rng(5);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      // A gradient plus noise of 0 to 11. The mask wraps at the bright end: x = 1023 gives 254,
      // and with noise 11 the sum 265 becomes 9. Blue reaches at most 127 + 23 = 150 and never
      // wraps.
      std::uint32_t r = std::uint32_t((x * 255) / kSide + rng() % 12) & 255;
      std::uint32_t g = std::uint32_t((y * 255) / kSide + rng() % 12) & 255;
      std::uint32_t b = std::uint32_t(((x ^ y) & 255) / 2 + rng() % 24) & 255;
      px[std::size_t(y) * kSide + x] = 0xff000000u | r << 16 | g << 8 | b;
    }
  return px;
}

// The pixels are made once and kept, but each call allocates a new shape, which the caller must
// free.
SHAPE* PhotoShape() {
  static std::vector<std::uint32_t> px = Photo();
  std::size_t size = SHAPE_imagesize(SHAPE_8888, kSide, kSide, 0, false);
  SHAPE* s = SHAPE_alloc(size);
  // The first 16 bytes are the header, cleared before SHAPE_setheader writes to it; the pixels
  // follow from byte 16 on.
  std::memset(s, 0, 16);
  SHAPE_setheader(s, SHAPE_8888, kSide, kSide, 0);
  std::memcpy(s + 16, px.data(), px.size() * 4);
  return s;
}

void SetPixels(benchmark::State& state, std::int64_t perIteration) {
  // Millions of source pixels a second: 10 iterations over 1,048,576 pixels in 0.5 s show as about
  // 21.
  state.counters["Mpixel/s"] =
      benchmark::Counter(double(perIteration) * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}


// One of our whole-shape operations on the photo, its result freed.
template <typename Op>
void OnPhoto(benchmark::State& state, Op op) {
  // The same source serves every iteration, so op must leave it unchanged and return a shape of
  // its own: both are freed here, and returning s itself would free it twice.
  SHAPE* s = PhotoShape();
  for (auto _ : state) {
    SHAPE* d = op(s);
    benchmark::DoNotOptimize(d);
    SHAPE_free(d);
  }
  SetPixels(state, std::int64_t(kSide) * kSide);
  SHAPE_free(s);
}

void BM_Dxt1_Ours(benchmark::State& state) {
  OnPhoto(state, [](const SHAPE* s) { return SHAPE_dxtencode(s, 1, 100); });
}
void BM_To565_Ours(benchmark::State& state) {
  OnPhoto(state, [](const SHAPE* s) { return SHAPE_converttype(s, SHAPE_565, 1, 0, 0); });
}
void BM_MipChain_Ours(benchmark::State& state) {
  OnPhoto(state, [](const SHAPE* s) { return SHAPE_makeallmips(s); });
}

void BM_Dxt1_SquishClusterFit(benchmark::State& state) {
  std::vector<std::uint32_t> px = Photo();
  std::vector<std::uint8_t> rgba(px.size() * 4), out(std::size_t(squish::GetStorageRequirements(kSide, kSide, squish::kDxt1)));
  // squish reads bytes in the order R, G, B, A, so the packed words are taken apart by shifts:
  // 0xff102030 becomes 10 20 30 ff. This happens before the timed loop.
  for (std::size_t i = 0; i < px.size(); ++i) {
    rgba[4 * i] = std::uint8_t(px[i] >> 16), rgba[4 * i + 1] = std::uint8_t(px[i] >> 8);
    rgba[4 * i + 2] = std::uint8_t(px[i]), rgba[4 * i + 3] = std::uint8_t(px[i] >> 24);
  }
  for (auto _ : state) {
    squish::CompressImage(rgba.data(), kSide, kSide, out.data(), squish::kDxt1 | squish::kColourClusterFit);
    benchmark::DoNotOptimize(out.data());
  }
  SetPixels(state, std::int64_t(kSide) * kSide);
}


void BM_To565_Pixman(benchmark::State& state) {
  std::vector<std::uint32_t> px = Photo();
  for (auto _ : state) {
    // Allocation included, as the conversion above allocates its result.
    std::vector<std::uint16_t> out(px.size());
    // The images only wrap the vectors' memory, so the unrefs below free the wrappers and leave
    // the pixels alone. Strides are in bytes: 4096 a row here and 2048 for the 16-bit target.
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, px.data(), kSide * 4);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_r5g6b5, kSide, kSide, reinterpret_cast<std::uint32_t*>(out.data()), kSide * 2);
    pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, kSide, kSide);
    pixman_image_unref(src);
    pixman_image_unref(dst);
    benchmark::DoNotOptimize(out.data());
  }
  SetPixels(state, std::int64_t(kSide) * kSide);
}


// Each level from the one before, halving with pixman's bilinear filter
// (at half scale it averages the 2 × 2 square, as our reduction does).
void BM_MipChain_Pixman(benchmark::State& state) {
  std::vector<std::uint32_t> px = Photo();
  for (auto _ : state) {
    // Levels of 1024, 512 and so on down to 1 hold 1,398,101 pixels together, which is just what
    // px.size() * 4 / 3 comes to; the 64 are spare.
    std::vector<std::uint32_t> chain(px.size() * 4 / 3 + 64);
    std::memcpy(chain.data(), px.data(), px.size() * 4);
    std::uint32_t* prev = chain.data();
    int side = kSide;
    // Ten halvings take side from 1024 to 1, and the 1 x 1 level ends the chain.
    while (side > 1) {
      // Levels lie back to back, so the next one starts right after the side * side pixels of this
      // one.
      std::uint32_t* next = prev + std::size_t(side) * side;
      pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, side, side, prev, side * 4);
      pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, side / 2, side / 2, next, side / 2 * 4);
      pixman_transform_t t;
      // The transform maps target positions to source positions, so a scale of 2 halves the image.
      // The centre of target pixel 0, at 0.5, lands on 1.0, midway between source centres 0.5 and
      // 1.5, which gives both equal weight.
      pixman_transform_init_scale(&t, pixman_int_to_fixed(2), pixman_int_to_fixed(2));
      pixman_image_set_transform(src, &t);
      pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
      pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, side / 2, side / 2);
      pixman_image_unref(src);
      pixman_image_unref(dst);
      prev = next;
      side /= 2;
    }
    benchmark::DoNotOptimize(chain.data());
  }
  // Counts the pixels of the top level only, as OnPhoto does, so the two mip chain rates can be
  // compared.
  SetPixels(state, std::int64_t(kSide) * kSide);
}

BENCHMARK(BM_Dxt1_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Dxt1_SquishClusterFit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_To565_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_To565_Pixman)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MipChain_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MipChain_Pixman)->Unit(benchmark::kMillisecond);

}  // namespace
