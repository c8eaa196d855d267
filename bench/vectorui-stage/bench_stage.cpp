// The stage and the collector: one KelUpdate of a movie whose 500 placed
// sprites each have an onEnterFrame handler and a 3-frame timeline (target:
// 2 ms), linking a 1 MB movie file against a memcpy of its bytes (target:
// within 10x), and a collection over 100,000 live objects (target: 20 ms).
// Host allocations per steady update are counted (target: 0). The drawing
// walk of 1,000 visible instances into a host that draws nothing (target:
// 0.5 ms) and the replay of 64 input words over 500 event clips (target:
// 1 ms).
#include <benchmark/benchmark.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/vectorui/runtime/draw.h"
#include "engine/vectorui/runtime/gc.h"
#include "engine/vectorui/runtime/kelruntime.h"
#include "engine/vectorui/runtime/movie.h"
#include "engine/vectorui/runtime/movies.h"
#include "engine/vectorui/runtime/object.h"
#include "engine/vectorui/runtime/stage.h"
#include "tools/kelasm/kelasm.h"

namespace {

long g_allocations = 0;
void* Alloc(unsigned n) {
  ++g_allocations;
  return std::malloc(n ? n : 1);
}
void Free(void* p) { std::free(p); }
void Trace(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
}

std::vector<std::uint8_t*> g_blocks;
std::string g_source;

std::uint8_t* Aligned(const std::vector<std::uint8_t>& bytes) {
  auto* p = static_cast<std::uint8_t*>(std::aligned_alloc(16, (bytes.size() + 16) / 16 * 16));
  std::memcpy(p, bytes.data(), bytes.size());
  g_blocks.push_back(p);
  return p;
}

void LoadMovie(const char*, MovieLoadHandle* movie) {
  kelasm::Output out;
  std::string error;
  if (!kelasm::Assemble(g_source, &out, &error)) std::abort();
  KelDeliverMovie(movie, Aligned(out.kel), static_cast<std::uint32_t>(out.kel.size()), Aligned(out.constants),
                  static_cast<std::uint32_t>(out.constants.size()), 0);
  KelMovieRelease(movie);
}

void Start() {
  g_KelUserFunctions = {};
  g_KelUserFunctions.memAlloc = Alloc;
  g_KelUserFunctions.memFree = Free;
  g_KelUserFunctions.trace = Trace;
  g_KelUserFunctions.loadMovie = LoadMovie;
  g_KelUserFunctions.releaseMovie = [](int) {};
  KelInitialize(nullptr);
}

void Stop() {
  KelShutdown();
  for (std::uint8_t* b : g_blocks) std::free(b);
  g_blocks.clear();
}

std::string SpritesMovie(int sprites) {
  std::string s = "movie duration 10\nframe\n";
  for (int i = 1; i <= sprites; ++i) s += "place " + std::to_string(i) + " 2 \"c" + std::to_string(i) + "\"\n";
  s += "actions\n  DefineFunction2 \"\" flags=0 regs=1\n    Push 1\n    Pop\n  EndFunction\n  StoreRegister 1\n  Pop\n";
  for (int i = 1; i <= sprites; ++i)
    s += "  Push \"c" + std::to_string(i) + "\"\n  GetVariable\n  Push \"onEnterFrame\" r:1\n  SetMember\n";
  s += "  Stop\nend\nsprite 2\nframe\nframe\nframe\n";
  return s;
}

void BM_UpdateOf500SpritesWithHandlers(benchmark::State& state) {
  g_source = SpritesMovie(500);
  Start();
  KelLoadMovieInto("m", "_level0");
  for (int i = 0; i < 10; ++i) KelUpdate(10);
  long before = g_allocations;
  int updates = 0;
  for (auto _ : state) {
    KelUpdate(10);
    ++updates;
  }
  state.counters["allocations_per_update"] = static_cast<double>(g_allocations - before) / updates;
  Stop();
}
BENCHMARK(BM_UpdateOf500SpritesWithHandlers)->Unit(benchmark::kMicrosecond);

// 1,000 visible instances: 100 sprites of 9 shapes each.
std::string DrawMovie() {
  std::string s = "movie duration 10\nframe\n";
  for (int i = 1; i <= 100; ++i) s += "place " + std::to_string(i) + " 2 at " + std::to_string(i) + " 0\n";
  s += "actions\n  Stop\nend\nshape 3 0 0 10 10\nsprite 2\nframe\n";
  for (int i = 1; i <= 9; ++i) s += "place " + std::to_string(i) + " 3 at 0 " + std::to_string(i) + "\n";
  return s;
}

void BM_DrawWalkOf1000Instances(benchmark::State& state) {
  g_source = DrawMovie();
  Start();
  KelLoadMovieInto("m", "_level0");
  KelUpdate(10);
  for (auto _ : state) KelRenderStage();
  Stop();
}
BENCHMARK(BM_DrawWalkOf1000Instances)->Unit(benchmark::kMicrosecond);

// 500 event clips (each has an onMouseDown handler); the words are mouse
// moves, which every clip hears and none handles.
void BM_InputReplayOf64WordsOver500EventClips(benchmark::State& state) {
  std::string s = "movie duration 10\nframe\n";
  for (int i = 1; i <= 500; ++i) s += "place " + std::to_string(i) + " 2 \"c" + std::to_string(i) + "\"\n";
  s += "actions\n  DefineFunction2 \"\" flags=0 regs=1\n  EndFunction\n  StoreRegister 1\n  Pop\n";
  for (int i = 1; i <= 500; ++i)
    s += "  Push \"c" + std::to_string(i) + "\"\n  GetVariable\n  Push \"onMouseDown\" r:1\n  SetMember\n";
  s += "  Stop\nend\nshape 3 0 0 10 10\nsprite 2\nframe\nplace 1 3\n";
  g_source = s;
  Start();
  KelLoadMovieInto("m", "_level0");
  KelUpdate(10);
  KelRenderStage();
  KelInputLog* log = KelGetInputLog();
  for (auto _ : state) {
    for (int i = 0; i < 64; ++i) log->words[i] = ((static_cast<std::uint32_t>(i) << 15) | 5u) << 2;
    log->count = 64;
    KelReplayInput();
  }
  Stop();
}
BENCHMARK(BM_InputReplayOf64WordsOver500EventClips)->Unit(benchmark::kMicrosecond);

// A movie file of about 1 MB: many frames of actions pushing constants.
std::string BigMovie() {
  std::string s = "movie duration 10\n";
  for (int f = 0; f < 2600; ++f) {
    s += "frame\nactions\n";
    for (int i = 0; i < 20; ++i) s += "  Push " + std::to_string(f * 20 + i) + " \"t" + std::to_string(i) + "\"\n  Pop\n  Pop\n";
    s += "end\n";
  }
  return s;
}

void BM_Link1MBMovie(benchmark::State& state) {
  kelasm::Output out;
  std::string error;
  if (!kelasm::Assemble(BigMovie(), &out, &error)) std::abort();
  Start();
  std::uint8_t* kel = Aligned(out.kel);
  std::uint8_t* cst = Aligned(out.constants);
  for (auto _ : state) {
    // The release pass leaves the constant indices renumbered: each link
    // starts from the file as read.
    state.PauseTiming();
    std::memcpy(kel, out.kel.data(), out.kel.size());
    std::memcpy(cst, out.constants.data(), out.constants.size());
    state.ResumeTiming();
    KelMovieImage* m = KelMovieImage::Link(kel, static_cast<std::uint32_t>(out.kel.size()), cst,
                                           static_cast<std::uint32_t>(out.constants.size()), 0);
    if (!m) {
      state.SkipWithError("the movie does not link");
      break;
    }
    benchmark::DoNotOptimize(m);
    m->Release();
  }
  state.counters["kel_bytes"] = static_cast<double>(out.kel.size());
  Stop();
}
BENCHMARK(BM_Link1MBMovie)->Unit(benchmark::kMicrosecond);

void BM_Memcpy1MB(benchmark::State& state) {
  kelasm::Output out;
  std::string error;
  if (!kelasm::Assemble(BigMovie(), &out, &error)) std::abort();
  std::vector<std::uint8_t> to(out.kel.size());
  for (auto _ : state) {
    std::memcpy(to.data(), out.kel.data(), out.kel.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Memcpy1MB)->Unit(benchmark::kMicrosecond);

void BM_CollectionOver100000LiveObjects(benchmark::State& state) {
  Start();
  KelObject* root = KelObject::Create();
  root->AddRef();
  root->SetPinCount(1);
  KelObject* cur = root;
  for (int i = 0; i < 100000; ++i) {
    KelObject* next = KelObject::Create();
    cur->Set(GWStringC("n"), next);
    cur = next;
  }
  KelFlushPending();
  for (auto _ : state) KelCollect();
  root->SetPinCount(0);
  root->Release();
  Stop();
}
BENCHMARK(BM_CollectionOver100000LiveObjects)->Unit(benchmark::kMillisecond);

}  // namespace
