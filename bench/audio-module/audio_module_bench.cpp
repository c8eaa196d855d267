// Code modules and streams in the mix:
// - one update of 200 live instances whose programs have 100 steps each
//   (50 sums through the primitives and 50 word copies), interpreted, as a
//   ratio of the 0.3 ms budget and of the same program registered in C++;
// - one stream service with three streams playing, as a ratio of 50 us.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/audio/chain_testing.h"
#include "engine/audio/decode.h"
#include "engine/audio/module.h"
#include "engine/audio/stream.h"
#include "engine/audio/voice.h"
#include "tools/abkbuild/abkwriter.h"
#include "tools/astbuild/astwriter.h"

namespace {

// Measures two per-tick costs of the audio engine. For code modules, a bank image is built with
// two sections doing the same arithmetic, one as interpreted steps and one as a single step that
// enters a C++ function; 200 instances of one class are posted and then updated in the timed loop.
// For streams, three generated files are queued from memory and requeued as they run out, with
// only the service call on the clock. Both need a started audio chain, which must outlive the
// instances and streams made on it.
constexpr int kInstances = 200;
constexpr int kPairs = 50;  // 100 steps

// Offset of the summed block, set by Image and read by NativeProgram. Image writes it once per
// section and the last write wins, so it ends up describing the section that runs the registered
// program.
std::uint32_t g_sumBlock = 0;

// The C++ twin of the interpreted steps: each turn stores the result of primitive 36 back in the
// block, then copies that word 8 bytes further on. The two must be changed together or the
// comparison loses its meaning.
void NativeProgram(ModContext& c) {
  for (int i = 0; i < kPairs; ++i) {
    MOD_write(c, g_sumBlock, MOD_call(c, 36, g_sumBlock));
    MOD_write(c, g_sumBlock + 8, MOD_read(c, g_sumBlock));
  }
}

// Hands out the vector passed as user, zero-filled. The pointer lasts only while that vector is
// neither resized nor destroyed, so one vector serves one placement.
void* Place(const void*, std::size_t total, std::uint32_t, void* user) {
  auto* v = static_cast<std::vector<std::uint8_t>*>(user);
  v->assign(total, 0);
  return v->data();
}

// sfx_kick runs the interpreted program, sfx_pass the registered one.
std::vector<std::uint8_t> Image() {
  abk::Module m;
  // Taken before the characters are appended, so it is the offset where the string begins; the
  // zeros added after it terminate the string.
  const std::uint32_t name = std::uint32_t(m.data.size());
  for (char ch : std::string("bench_native")) m.data.push_back(std::uint8_t(ch));
  m.data.resize(m.data.size() + 4, 0);
  for (int k = 0; k < 2; ++k) {
    abk::Section s;
    s.className = k == 0 ? abk::Name{"sfx_kick", 26904} : abk::Name{"sfx_pass", 13318};
    // Ten above the number posted, so the limit does not turn any of the 200 away.
    s.maxLive = kInstances + 10;
    // Four words, 16 bytes: the programs write at offsets 0 and 8, both inside the block.
    const std::int32_t words[] = {0, 1, 0, 0};
    s.blocks.resize(sizeof words);
    std::memcpy(s.blocks.data(), words, sizeof words);
    const abk::Layout l = abk::LayOut(s);
    g_sumBlock = l.blocks;
    if (k == 0) {
      for (int i = 0; i < kPairs; ++i) {
        s.steps.push_back({ABK_STEP_CALL, 36, l.blocks, l.blocks});
        s.steps.push_back({ABK_STEP_COPY, 0, l.blocks, l.blocks + 8});
      }
    } else {
      s.steps.push_back({ABK_STEP_PROGRAM, 0, name, 0, true});
    }
    m.sections.push_back(s);
  }
  return abk::Build(m);
}

struct Modules {
  AudioChain chain;
  std::vector<std::uint8_t> image, memory;
  int id = -1;
  bool Start() {
    if (!chain.Start()) return false;
    MOD_registerProgram("bench_native", &NativeProgram);
    image = Image();
    id = MOD_register(image.data(), image.size(), nullptr, 0, &Place, &memory);
    return id > 0;
  }
  // Runs before any member is destroyed, so the chain and the module's memory still exist while
  // instances are stopped and the module is unregistered. An id that never became positive means
  // there is nothing to unregister.
  ~Modules() {
    MOD_stopAllInstances();
    if (id > 0) MOD_unregister(id);
  }
};

void RunUpdates(benchmark::State& state, AudioClass c) {
  Modules m;
  if (!m.Start()) {
    state.SkipWithError("the module did not register");
    return;
  }
  std::vector<AudioRequest*> held;
  for (int i = 0; i < kInstances; ++i) held.push_back(AUDIOMSG_post(c, AUDIOMSG_alloc(), nullptr, 0));
  // A smaller number of live instances would make the update look cheaper than it is, so the run
  // is abandoned.
  if (MOD_liveInstances() != kInstances) {
    state.SkipWithError("not every instance was made");
    return;
  }
  for (auto _ : state) MOD_runInstances();
  // Seconds over iterations times the budget: 10000 updates in 1.5 s give 1.5 / 3 = 0.5, half of
  // the 0.3 ms.
  state.counters["update_vs_0.3ms"] = benchmark::Counter(double(state.iterations()) * 3e-4,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  for (AudioRequest* r : held) AUDIOMSG_release(r);
}

void BM_InterpretedUpdate(benchmark::State& state) { RunUpdates(state, ACL_sfx_kick); }
BENCHMARK(BM_InterpretedUpdate);

void BM_RegisteredProgramUpdate(benchmark::State& state) { RunUpdates(state, ACL_sfx_pass); }
BENCHMARK(BM_RegisteredProgramUpdate);

// Three streams of 30 s each, a stereo 16-bit, a mono adaptive and a
// big-endian one, served once per rendered 10 ms.
void BM_StreamService(benchmark::State& state) {
  AudioChain chain;
  if (!chain.Start()) {
    state.SkipWithError("no engine");
    return;
  }
  std::vector<std::vector<std::uint8_t>> images;
  for (int k = 0; k < 3; ++k) {
    ast::Item item;
    item.wav.rate = 44100;
    item.wav.channels = k == 0 ? 2 : 1;
    const int frames = 44100 * 30;
    item.wav.samples.resize(std::size_t(frames) * std::size_t(item.wav.channels));
    for (std::size_t i = 0; i < item.wav.samples.size(); ++i)
      item.wav.samples[i] = std::int16_t(6000 * std::sin(double(i) * 0.01));
    item.format = k == 1 ? SND_FMT_ADPCM : SND_FMT_PCM16;
    item.gstr = k == 2;
    images.push_back(ast::Write({item}));
  }
  SndPlayParams p;
  SND_initPlayParams(&p);
  // The 4 and 45 must be the same here and in STRM_create, since the block is sized from them.
  // Vectors of 64-bit words keep the memory 8-byte aligned, and the two extra words cover the
  // division's remainder.
  const std::size_t bytes = Snd::STRM_memoryNeeded(4, 45) + (256 << 10);
  std::vector<std::vector<std::uint64_t>> memory(3, std::vector<std::uint64_t>(bytes / 8 + 2));
  int streams[3];
  for (int k = 0; k < 3; ++k) {
    streams[k] = Snd::STRM_create(&p, 4, 45, memory[std::size_t(k)].data(), bytes, nullptr, false);
    if (streams[k] < 0) {
      state.SkipWithError("no stream");
      return;
    }
  }
  auto queue = [&](int k) {
    // Queues the image by pointer, so the images are declared outside the loop and stay in place
    // until the streams are destroyed.
    Snd::STRM_queueMemory(streams[k], 0, images[std::size_t(k)].data(), std::uint32_t(images[std::size_t(k)].size()));
  };
  for (int k = 0; k < 3; ++k) queue(k);
  for (auto _ : state) {
    // Rendering 441 frames, 10 ms at 44100 Hz, uses up stream data so the service has something to
    // do; it is left out of the measured interval.
    chain.Engine().Render(441);
    const auto start = std::chrono::steady_clock::now();
    Snd::STRM_service();
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    for (int k = 0; k < 3; ++k)
      if (Snd::STRM_queuedItems(streams[k]) == 0) queue(k);
  }
  state.counters["service_vs_50us"] = benchmark::Counter(double(state.iterations()) * 5e-5,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  int playing = 0;
  // Adds one for each voice not free, a check in the output that the streams were really playing.
  for (int v = 0; v < VOICE_count(); ++v) playing += VOICE_table()[v].state != VOICE_FREE;
  state.counters["voices"] = playing;
  // The streams go before the memory they were created in, which is released when the function
  // returns.
  for (int k = 0; k < 3; ++k) Snd::STRM_destroy(streams[k]);
}
BENCHMARK(BM_StreamService)->UseManualTime();

}  // namespace
