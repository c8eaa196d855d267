#pragma once
// For tests of the decoders, the tempo stage and the banks: an engine heap
// of their own, a stage that frees itself, and a temporary folder.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/decode.h"
#include "engine/audio/snd.h"

// The signal-to-noise ratio, in dB, that the adaptive PCM encoder and
// decoder keep at least over ordinary material.
constexpr double kAdpcmMinSnrDb = 25.0;

// Lays the engine heap over a block of its own while it lives (for stages
// made without a running engine).
class EngineHeap {
 public:
  explicit EngineHeap(std::size_t bytes = 1 << 20) : block_(bytes / 16 + 1) {
    SND_initHeap(block_.data(), bytes);
  }
  ~EngineHeap() { SND_initHeap(nullptr, 0); }

 private:
  struct alignas(16) Chunk {
    std::uint8_t b[16];
  };
  std::vector<Chunk> block_;
};

class Stage {
 public:
  explicit Stage(SndStage* s) : s_(s) {}
  ~Stage() {
    if (s_) s_->destroy(s_);
  }
  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;
  explicit operator bool() const { return s_ != nullptr; }
  SndStage* Get() const { return s_; }
  int Pull(float* out, int n) { return s_->pull(s_, out, n); }
  std::int32_t Position() const { return s_->position ? s_->position(s_) : -1; }
  // `total` frames in pulls of `step`, stopping at the end.
  std::vector<float> PullAll(int total, int step) {
    std::vector<float> all, out(static_cast<std::size_t>(step), 0.0f);
    while (int(all.size()) < total) {
      const int n = std::min(step, total - int(all.size()));
      const int r = Pull(out.data(), n);
      if (r <= 0) break;
      all.insert(all.end(), out.begin(), out.begin() + r);
    }
    return all;
  }

 private:
  SndStage* s_;
};

// In-memory decoder arguments over `data`.
inline SndDecoderArgs Args(const std::vector<std::uint8_t>& data, std::int32_t length) {
  SndDecoderArgs a{};
  a.data = data.data();
  a.dataEnd = data.data() + data.size();
  a.channels = 1;
  a.length = length;
  a.loopStart = a.loopEnd = -1;
  a.sixteenBit = 1;
  return a;
}

class TempDir {
 public:
  TempDir() {
    path_ = std::filesystem::temp_directory_path() /
            ("ob2-dec-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
             std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};
