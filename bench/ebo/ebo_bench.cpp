// Registering and unregistering a 4 MiB data image with 100,000 pointer
// fields, beside a plain read of the same file from the page cache.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/data/ebo/ebodefs.h"
#include "platform/base/files.h"
#include "platform/base/handles.h"
#include "platform/base/threads.h"
#include "platform/base/utf.h"
#include "tools/ebo-write/ebowriter.h"

namespace {

constexpr int kRecords = 100000;

struct Fixture {
  Fixture() {
    std::string d = "type Rec\nblock\nentry 0\n";
    for (int i = 0; i < kRecords; i++) d += "record ptr=#72 str=name" + std::to_string(i % 64) + " pad=34\n";
    ebowrite::Output out;
    std::string error;
    if (!ebowrite::Build(d, &out, &error)) std::abort();
    file = out.image;
    image = static_cast<uint8_t*>(std::aligned_alloc(128, (file.size() + 127) / 128 * 128));
    std::memcpy(image, file.data(), file.size());
    manager.AddBuiltInRules();
    manager.AddRules("Rec { ptr p; String s; pad rest[34]; }");
    path = "/tmp/ebo_bench_" + std::to_string(GetCurrentProcessId()) + ".ebo";
    widePath = platform::Utf8ToUtf16(path);
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);
  }
  ~Fixture() {
    std::remove(path.c_str());
    std::free(image);
  }
  std::vector<uint8_t> file;
  uint8_t* image;
  EboManager manager;
  std::string path;
  std::u16string widePath;
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_ReadFromPageCache(benchmark::State& state) {
  Fixture& f = fixture();
  std::vector<uint8_t> buf(f.file.size());
  for (auto _ : state) {
    HANDLE file = CreateFileW(f.widePath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    DWORD got = 0;
    if (file == INVALID_HANDLE_VALUE || !ReadFile(file, buf.data(), static_cast<DWORD>(buf.size()), &got, nullptr))
      state.SkipWithError("cannot read the image file");
    CloseHandle(file);
    benchmark::DoNotOptimize(buf.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.file.size()));
}
BENCHMARK(BM_ReadFromPageCache)->Unit(benchmark::kMicrosecond);

void BM_RegisterUnregister(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    if (f.manager.Register(f.image, f.file.size()) != EBO_OK) state.SkipWithError("refused");
    f.manager.Unregister(f.image);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.file.size()));
}
BENCHMARK(BM_RegisterUnregister)->Unit(benchmark::kMicrosecond);

// The same with the element-by-element walks, for the ratio between them.
void BM_RegisterUnregisterPlainWalks(benchmark::State& state) {
  Fixture& f = fixture();
  EboSetPlainWalks(true);
  for (auto _ : state) {
    if (f.manager.Register(f.image, f.file.size()) != EBO_OK) state.SkipWithError("refused");
    f.manager.Unregister(f.image);
  }
  EboSetPlainWalks(false);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.file.size()));
}
BENCHMARK(BM_RegisterUnregisterPlainWalks)->Unit(benchmark::kMicrosecond);

// Registration alone (each image is unregistered outside the timing).
void BM_Register(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    if (f.manager.Register(f.image, f.file.size()) != EBO_OK) state.SkipWithError("refused");
    state.PauseTiming();
    f.manager.Unregister(f.image);
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * f.file.size()));
}
BENCHMARK(BM_Register)->Unit(benchmark::kMicrosecond);

}  // namespace
