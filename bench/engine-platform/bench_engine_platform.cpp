// Whole-file loads against a plain read() loop, packed-data decoding against
// memcpy and zlib, settings lookups against std::unordered_map.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/platform/settings/settings.h"
#include "engine/platform/sys/archive.h"
#include "engine/platform/sys/fileload.h"
#include "engine/platform/sys/filesys.h"
#include "tools/archive/archivewriter.h"

namespace {

constexpr std::size_t kFileSize = 256u << 20;

const std::string& BigFile() {
  static std::string path = [] {
    std::string p = (std::filesystem::temp_directory_path() / "ob2_bench_256m.bin").string();
    if (!std::filesystem::exists(p) || std::filesystem::file_size(p) != kFileSize) {
      std::vector<char> chunk(1 << 20);
      std::mt19937 rng(1);
      for (auto& c : chunk) c = char(rng());
      FILE* f = std::fopen(p.c_str(), "wb");
      for (std::size_t i = 0; i < kFileSize / chunk.size(); ++i) std::fwrite(chunk.data(), 1, chunk.size(), f);
      std::fclose(f);
    }
    return p;
  }();
  return path;
}

void BM_ReadLoop(benchmark::State& state) {
  const std::string& p = BigFile();
  for (auto _ : state) {
    int fd = open(p.c_str(), O_RDONLY);
    char* buf = static_cast<char*>(std::aligned_alloc(16, kFileSize));
    std::size_t total = 0;
    for (ssize_t n; (n = read(fd, buf + total, std::min<std::size_t>(1 << 20, kFileSize - total))) > 0;) total += std::size_t(n);
    close(fd);
    benchmark::DoNotOptimize(buf[total - 1]);
    std::free(buf);
  }
  state.SetBytesProcessed(std::int64_t(state.iterations() * kFileSize));
}
BENCHMARK(BM_ReadLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FileLoad(benchmark::State& state) {
  const std::string& p = BigFile();
  FILESYS_init(0, 0, 0);
  for (auto _ : state) {
    std::uint64_t size = 0;
    void* data = FILE_loadfile(p.c_str(), &size, 0);
    benchmark::DoNotOptimize(static_cast<char*>(data)[size - 1]);
    FILE_free(data);
  }
  FILESYS_shutdown();
  state.SetBytesProcessed(std::int64_t(state.iterations() * kFileSize));
}
BENCHMARK(BM_FileLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

// Data with the mix of runs and noise that game data tends to have.
const std::vector<std::uint8_t>& Plain() {
  static std::vector<std::uint8_t> data = [] {
    std::vector<std::uint8_t> d;
    std::mt19937 rng(2);
    while (d.size() < (16u << 20)) {
      if (rng() % 3 == 0 && d.size() > 4096) {
        std::size_t from = d.size() - 1 - rng() % 4000, n = 8 + rng() % 200;
        for (std::size_t i = 0; i < n; ++i) d.push_back(d[from + i]);
      } else {
        for (int i = 0, n = int(rng() % 64); i < n; ++i) d.push_back(std::uint8_t('a' + rng() % 20));
      }
    }
    return d;
  }();
  return data;
}

void BM_PackDecode(benchmark::State& state) {
  static auto packed = archivewriter::Pack(Plain());
  std::vector<std::uint8_t> out(Plain().size());
  for (auto _ : state) benchmark::DoNotOptimize(PACK_unpack(packed.data(), packed.size(), out.data(), out.size()));
  state.SetBytesProcessed(std::int64_t(state.iterations() * out.size()));
  state.counters["ratio"] = double(packed.size()) / double(out.size());
}
BENCHMARK(BM_PackDecode)->Unit(benchmark::kMillisecond);

void BM_Memcpy(benchmark::State& state) {
  std::vector<std::uint8_t> out(Plain().size());
  for (auto _ : state) {
    std::memcpy(out.data(), Plain().data(), out.size());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations() * out.size()));
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

void BM_ZlibInflate(benchmark::State& state) {
  static std::vector<std::uint8_t> z = [] {
    uLongf n = compressBound(uLong(Plain().size()));
    std::vector<std::uint8_t> out(n);
    compress2(out.data(), &n, Plain().data(), uLong(Plain().size()), 6);
    out.resize(n);
    return out;
  }();
  std::vector<std::uint8_t> out(Plain().size());
  for (auto _ : state) {
    uLongf n = uLongf(out.size());
    benchmark::DoNotOptimize(uncompress(out.data(), &n, z.data(), uLong(z.size())));
  }
  state.SetBytesProcessed(std::int64_t(state.iterations() * out.size()));
  state.counters["ratio"] = double(z.size()) / double(out.size());
}
BENCHMARK(BM_ZlibInflate)->Unit(benchmark::kMillisecond);

std::vector<std::string> Keys() {
  std::vector<std::string> keys;
  const char* sections[] = {"OPTIONS", "TIMER_DAZURI", "AUDIO", "CAMERA", "AI"};
  for (int i = 0; i < 800; ++i) keys.push_back(std::string(sections[i % 5]) + "/VALUE_" + std::to_string(i));
  return keys;
}

void BM_SettingsLookup(benchmark::State& state) {
  static std::vector<std::uint64_t> block(
      Settings::BlockSize(Settings::kEngineEntries, Settings::kEngineArena) / 8 + 1);
  Settings& s = Settings::Instance();
  s.Shutdown();
  s.Init(Settings::kEngineEntries, block.data(), Settings::BlockSize(Settings::kEngineEntries, Settings::kEngineArena),
         nullptr);
  auto keys = Keys();
  for (std::size_t i = 0; i < keys.size(); ++i) s.SetInt(keys[i].c_str(), int(i));
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(s.GetInt(keys[i].c_str()));
    if (++i == keys.size()) i = 0;
  }
  state.SetItemsProcessed(std::int64_t(state.iterations()));
}
BENCHMARK(BM_SettingsLookup);

void BM_UnorderedMapLookup(benchmark::State& state) {
  auto keys = Keys();
  std::unordered_map<std::string, int> map;
  for (std::size_t i = 0; i < keys.size(); ++i) map[keys[i]] = int(i);
  std::size_t i = 0;
  for (auto _ : state) {
    // The same work a caller's text key costs: a lookup by C string.
    benchmark::DoNotOptimize(map.find(keys[i].c_str())->second);
    if (++i == keys.size()) i = 0;
  }
  state.SetItemsProcessed(std::int64_t(state.iterations()));
}
BENCHMARK(BM_UnorderedMapLookup);

}  // namespace

namespace {
// Where the time of a whole-file load goes: the same read through the file
// records on the calling thread, and a read() loop of the records' chunk size.
void BM_FileRecordRead(benchmark::State& state) {
  const std::string& p = BigFile();
  FILESYS_init(0, 0, 0);
  for (auto _ : state) {
    FHANDLE h = 0;
    FHANDLE_open(p.c_str(), FOPEN_READONLY, &h);
    char* buf = static_cast<char*>(std::aligned_alloc(16, kFileSize));
    benchmark::DoNotOptimize(FHANDLE_read(h, buf, kFileSize));
    FHANDLE_close(h);
    std::free(buf);
  }
  FILESYS_shutdown();
  state.SetBytesProcessed(std::int64_t(state.iterations() * kFileSize));
}
BENCHMARK(BM_FileRecordRead)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadLoopChunk(benchmark::State& state) {
  const std::string& p = BigFile();
  for (auto _ : state) {
    int fd = open(p.c_str(), O_RDONLY);
    char* buf = static_cast<char*>(std::aligned_alloc(16, kFileSize));
    std::size_t total = 0;
    for (ssize_t n; (n = read(fd, buf + total, std::min<std::size_t>(FHANDLE_CHUNK, kFileSize - total))) > 0;)
      total += std::size_t(n);
    close(fd);
    std::free(buf);
  }
  state.SetBytesProcessed(std::int64_t(state.iterations() * kFileSize));
}
BENCHMARK(BM_ReadLoopChunk)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace
