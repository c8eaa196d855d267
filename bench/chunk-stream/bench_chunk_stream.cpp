// Chunk stream throughput from a file (taking and releasing every chunk as
// it comes) against a plain sequential read() of the same file in blocks of
// the stream's read size.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "engine/platform/sys/chunkstream.h"
#include "engine/platform/sys/filesys.h"
#include "engine/platform/sys/thread.h"

namespace {

constexpr std::uint32_t kStop = 0x53544F50;
constexpr std::size_t kChunk = 4096;
constexpr std::size_t kChunks = 16384;  // 64 MiB
// The extra 8 bytes are the closing stop header: 16384 * 4096 + 8 = 67108872.
constexpr std::size_t kFileSize = kChunk * kChunks + 8;

const std::string& ChunkedFile() {
  static std::string path = [] {
    std::string p = (std::filesystem::temp_directory_path() / "ob2_bench_chunks_64m.bin").string();
    // A file of the right size is reused from earlier runs. Only the size is compared, so after
    // changing the chunk contents alone, delete the old file.
    if (!std::filesystem::exists(p) || std::filesystem::file_size(p) != kFileSize) {
      std::vector<std::uint8_t> chunk(kChunk);
      FILE* f = std::fopen(p.c_str(), "wb");
      for (std::size_t i = 0; i < kChunks; ++i) {
        const std::uint32_t id = std::uint32_t(i), size = kChunk;
        std::memcpy(&chunk[0], &id, 4);
        // The size counts the 8-byte header too, which leaves 4088 bytes of payload from offset 8.
        std::memcpy(&chunk[4], &size, 4);
        for (std::size_t k = 8; k < kChunk; ++k) chunk[k] = std::uint8_t(i + k);
        std::fwrite(chunk.data(), 1, chunk.size(), f);
      }
      const std::uint32_t stop[2] = {kStop, 8};
      std::fwrite(stop, 1, sizeof stop, f);
      std::fclose(f);
    }
    return p;
  }();
  return path;
}

void BM_PlainRead(benchmark::State& state) {
  const std::string& p = ChunkedFile();
  const std::size_t block = std::size_t(state.range(0));
  std::vector<std::uint8_t> buffer(block);
  for (auto _ : state) {
    int fd = open(p.c_str(), O_RDONLY);
    std::size_t total = 0;
    std::uint8_t sum = 0;
    // 8192-byte blocks take 8192 full reads and a last one of 8 bytes. A failed open also ends the
    // loop at once, and the total check then reports it.
    for (ssize_t n; (n = read(fd, buffer.data(), block)) > 0;) {
      total += std::size_t(n);
      sum = std::uint8_t(sum + buffer[std::size_t(n) - 1]);
    }
    close(fd);
    benchmark::DoNotOptimize(sum);
    if (total != kFileSize) state.SkipWithError("short read");
  }
  state.SetBytesProcessed(std::int64_t(state.iterations() * kFileSize));
}
// The file devices move 8192 bytes per system read: that size too.
BENCHMARK(BM_PlainRead)->Arg(8192)->Arg(131072)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ChunkStream(benchmark::State& state) {
  const std::string& p = ChunkedFile();
  const std::size_t ring = std::size_t(state.range(0));
  FILESYS_init(0, 0, 0);
  // The three arguments must match those of STRM_create below, so that the space beyond the
  // overhead is the ring size under test.
  const std::size_t blockSize = STRM_overhead(2, 1, 1) + ring;
  // Allocated once for all iterations; the aligned new needs the aligned delete at the end.
  auto* block = new (std::align_val_t(64)) std::uint8_t[blockSize];
  for (auto _ : state) {
    STRM_CHANNEL* h = STRM_create(2, 1, 1, block, blockSize);
    STRM_queuefile(h, p.c_str(), 0, kStop);
    std::size_t chunks = 0;
    std::uint8_t sum = 0;
    // The bound admits the 16384 data chunks and the stop chunk, 16385 in all, the count checked
    // after the loop.
    while (chunks <= kChunks) {
      STRM_CHUNK* c = STRM_getchunk(h);
      if (!c) {
        // No chunk may only mean that the reader is behind, so the loop gives up only when the
        // stream is idle with nothing left, and otherwise yields and asks again.
        if (STRM_state(h) == STRM_IDLE && !STRM_available(h)) break;
        THR_sleep(0);
        continue;
      }
      // Reads the chunk's last byte, index 4095 for a data chunk and 7 for the stop chunk. This
      // has to come before the release, which hands the chunk's memory back to the stream.
      sum = std::uint8_t(sum + reinterpret_cast<std::uint8_t*>(c)[(c->size & 0xFFFFFF) - 1]);
      STRM_releasechunk(h, c);
      ++chunks;
    }
    // The next iteration creates its stream in the same block, so this one must be gone first.
    STRM_destroy(h);
    benchmark::DoNotOptimize(sum);
    if (chunks != kChunks + 1) state.SkipWithError("chunks lost");
  }
  ::operator delete[](block, std::align_val_t(64));
  FILESYS_shutdown();
  state.SetBytesProcessed(std::int64_t(state.iterations() * kFileSize));
}
// Rings of 256 KiB and 1 MiB read in blocks of 131072 bytes.
BENCHMARK(BM_ChunkStream)->Arg(262144)->Arg(1 << 19)->Arg(1 << 20)->Arg(1 << 21)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
