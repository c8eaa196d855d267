// Images of the renderer at their load-time and per-frame costs: the
// rendered-text cache with 500 distinct HUD texts cycling for 600 frames
// (rebuilds counted, milliseconds a frame), the GST encoder on 512 x 512 at
// quality 0 and 100 (seconds: a load-time cost), and a page-set build of 64
// images.
#include "engine/render/device/device_testing.h"
#include "engine/render/images/gst.h"
#include "engine/render/shapetex/texturepages.h"
#include "engine/render/textures/sprites.h"
#include "engine/render/textures/texturemanager.h"
#include "tools/shapewriter/shapewriter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// A stand-in rasteriser: 6 units a character, 14 high, full coverage.
void Measure(std::int32_t, const char16_t* text, std::int32_t, std::int32_t* w, std::int32_t* h, std::int32_t,
             std::int32_t, bool, std::int32_t, std::int32_t) {
  // Counts the UTF-16 units before the terminator, so the text must end in a zero. "Player 000
  // 0'" has 14 units and measures 84 by 14; an empty text measures 0 by 0.
  int n = 0;
  while (text[n]) ++n;
  *w = 6 * n;
  *h = n ? 14 : 0;
}
std::int32_t Render(std::int32_t, const char16_t* text, std::int32_t, std::int32_t width, std::int32_t height,
                    std::uint8_t* buffer, std::int32_t* tw, std::int32_t* th, float*, std::int32_t, bool, std::int32_t,
                    std::int32_t, std::int32_t, std::int32_t, std::int32_t) {
  // The size reported through tw and th is the whole text's, even where the loops below cut the
  // drawing short at the buffer's edge.
  int n = 0;
  while (text[n]) ++n;
  // Rows are width bytes apart. The mask keeps values within 0 to 127: x = 20, y = 3 gives 143 &
  // 127 = 15.
  for (int y = 0; y < 14 && y < height; ++y)
    for (int x = 0; x < 6 * n && x < width; ++x) buffer[y * width + x] = std::uint8_t((x * 7 + y) & 127);
  *tw = 6 * n;
  *th = 14;
  return 0;
}
// At namespace scope, so the pointer handed to SetFontServices stays valid for the whole
// benchmark.
const GWLAB::FontServices kFonts{Measure, Render, nullptr, nullptr};

void BM_TextCacheCycling(benchmark::State& state) {
  CreateWindowedTestDevice(64, 64);
  GWLAB::TextureManager manager;
  GWLAB::SetTextureManager(&manager);
  GWLAB::SetFontServices(&kFonts);
  constexpr int kSprites = 24, kTexts = 500, kFrames = 600;
  std::vector<std::u16string> texts;
  // The zero-padded index makes every text distinct even though the second number repeats after 90
  // texts.
  for (int i = 0; i < kTexts; ++i) {
    char b[32];
    std::snprintf(b, sizeof b, "Player %03d  %d'", i, i % 90);
    texts.emplace_back(b, b + std::string(b).size());
  }
  std::uint64_t builds = 0;
  for (auto _ : state) {
    std::vector<GWLAB::StringSprite> sprites(kSprites);
    // The manager outlives the iterations, so the builds of one iteration are the difference
    // between two readings of its counter.
    const std::uint64_t before = manager.StringBuilds();
    for (int f = 0; f < kFrames; ++f)
      for (int s = 0; s < kSprites; ++s) {
        // Consecutive sprites take consecutive texts, 24 a frame: frame 20 starts at text 480, and
        // its sprite 20 wraps round to text 0. A text therefore comes back only after 499 others
        // have been asked for.
        sprites[std::size_t(s)].SetText(texts[std::size_t((f * kSprites + s) % kTexts)].c_str());
        sprites[std::size_t(s)].RebuildTexture();
      }
    builds = manager.StringBuilds() - before;
    // The sprites go before the manager drops its textures, and the next iteration starts with new
    // sprites.
    sprites.clear();
    manager.DestroyAll();
  }
  state.counters["rebuilds"] = double(builds);
  // A rate counter divides by the measured seconds, and inverting it gives seconds a frame: 2
  // iterations are 1200 frames, so 2.4 s would show as 0.002.
  state.counters["frame_time"] = benchmark::Counter(double(state.iterations()) * kFrames,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  // The manager is a local, so the global pointer to it is cleared before it is destroyed on
  // return.
  GWLAB::SetFontServices(nullptr);
  GWLAB::SetTextureManager(nullptr);
  GWGL::GetDeviceHolder().ReleaseDevice();
  GWGL::GetDeviceHolder().ReleaseDirect3D();
}
BENCHMARK(BM_TextCacheCycling)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_GstEncode512(benchmark::State& state) {
  const int w = 512, h = 512, quality = int(state.range(0));
  std::vector<std::uint32_t> px(std::size_t(w) * h);
  // Opaque pixels with a different pattern in each channel. Only red wraps: x = 300, y = 100 gives
  // red 328 & 255 = 72, green 150 and blue 30000 >> 10 = 29.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      px[std::size_t(y) * w + x] = 0xff000000u | std::uint32_t((x ^ y) & 255) << 16 | std::uint32_t(x / 2) << 8 |
                                   std::uint32_t((x * y) >> 10 & 255);
  std::vector<std::uint32_t> palette(256);
  std::vector<std::uint8_t> level(GW::Gst::LevelBytes(14, w, h));
  for (auto _ : state) {
    // Passed by pointer, so it is set back to the full 256 palette entries before each encode.
    int count = 256;
    GW::Gst::GstEncodeImage(px.data(), w * 4, w, h, 14, palette.data(), &count, level.data(), quality, false);
    benchmark::DoNotOptimize(level.data());
  }
}
BENCHMARK(BM_GstEncode512)->Arg(0)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PageSetBuild64(benchmark::State& state) {
  std::vector<FshImage> images;
  for (int i = 0; i < 64; ++i) {
    FshImage im;
    char name[5];
    std::snprintf(name, sizeof name, "i%03d", i);
    im.name = name;
    im.type = 0x78;
    im.width = im.height = 32;
    im.pixels.assign(32 * 32 * 2, std::uint8_t(i));
    char dir[64];
    // Sixteen images share a page name: 0 to 15 name pg00, and 63 names pg03. Sixteen images of 32
    // x 32 have the same area as one 128 x 128 square.
    std::snprintf(dir, sizeof dir, "TXLY,pg%02d,0,1,128,128,1", i / 16);
    im.comment = dir;
    images.push_back(im);
  }
  std::vector<std::uint8_t> file = FSH_file(images);
  // Points into the vector's own bytes, so file must neither be resized nor destroyed while page
  // sets are built from it.
  SHAPE* files[1] = {file.data()};
  GWGL::InitPages();
  for (auto _ : state) {
    GWGL::PageSet* set = GWGL::CreatePageSet("bnch", 0, 1, files);
    benchmark::DoNotOptimize(set);
    // Inside the timed loop, so the figure covers the release as well as the build, and sets do
    // not pile up between iterations.
    GWGL::ReleaseAllPages();
  }
  GWGL::ShutdownPages();
}
BENCHMARK(BM_PageSetBuild64)->Unit(benchmark::kMillisecond);

}  // namespace
