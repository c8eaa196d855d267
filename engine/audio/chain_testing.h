#pragma once
// For tests: the message system with the catalogue's message module
// registered and an offline mixer engine sharing its lock, so that module
// sections, players and streams run as in the game, driven by hand.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/audio/catalogue.h"
#include "engine/audio/offline.h"
#include "engine/audio/qorm.h"
#include "engine/audio/snd.h"

class AudioChain {
 public:
  bool Start(const OfflineOptions& options = OfflineOptions{}) {
    SND_useSharedLock();
    if (QORM_setAllocator(&allocator_) != 0 || QORM_init() != 0) return false;
    image_ = AUDIOCAT_buildImage();
    if (QORM_registerModule(image_.data(), image_.size()) != 0) return false;
    AUDIOMSG_resetHandles();
    if (AUDIO_resolveAllMessages() != 0) return false;
    OfflineOptions o = options;
    if (o.heapBytes < (4u << 20)) o.heapBytes = 4u << 20;
    return engine_.Start(o);
  }
  ~AudioChain() {
    SND_shutdown();
    QORM_unregisterModule(image_.data());
    QORM_shutdown();
    AUDIOMSG_resetHandles();
  }
  OfflineEngine& Engine() { return engine_; }
  // Frames of output with every per-frame service run before each 20 ms.
  std::vector<std::int16_t> Run(std::uint32_t frames) {
    std::vector<std::int16_t> out;
    SndConfig c{};
    SND_getConfig(&c);
    const std::uint32_t step = std::uint32_t(c.mixRate / 50);
    for (std::uint32_t done = 0; done < frames; done += step) {
      SND_runServices(0, 0);
      const auto piece = engine_.Render(std::min(step, frames - done));
      out.insert(out.end(), piece.begin(), piece.end());
    }
    return out;
  }

 private:
  GW::Allocator::AudioAllocator allocator_;
  std::vector<std::uint8_t> image_;
  OfflineEngine engine_;
};

// For the fuzz targets: one engine and message system for the whole run
// (made before the first input, so that they are no input's leak), shut
// down before the message system's own statics go.
inline AudioChain& FuzzChain() {
  static AudioChain* chain = nullptr;
  if (!chain) {
    chain = new AudioChain;
    if (!chain->Start()) __builtin_trap();
    std::atexit([] { delete chain; });
  }
  return *chain;
}

// For the fuzz targets: the input after a first byte 0xFF as it is, or else
// `base` with the input's (16-bit offset, byte) triples laid into it.
inline std::vector<std::uint8_t> FuzzImage(const std::vector<std::uint8_t>& base, const std::uint8_t* data,
                                           std::size_t size) {
  if (size > 0 && data[0] == 0xFF) return std::vector<std::uint8_t>(data + 1, data + size);
  std::vector<std::uint8_t> image = base;
  for (std::size_t i = 0; i + 3 <= size && !image.empty(); i += 3) {
    const std::size_t at = (std::size_t(data[i]) | std::size_t(data[i + 1]) << 8) % image.size();
    image[at] = data[i + 2];
  }
  return image;
}
