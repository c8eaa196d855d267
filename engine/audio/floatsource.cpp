// A source stage over float samples the caller holds.
#include "engine/audio/floatsource.h"

#include <cstring>
#include <new>

#include "engine/audio/snd.h"
#include "engine/audio/voice.h"

namespace {

// The base stage comes first so that a pointer to it is also a pointer to the whole source, which
// the casts in Pull and Position rely on.
struct FloatSource {
  SndStage base;
  const float* samples;
  std::int32_t count, loopStart, at;
  bool loop, ended;
};

int Pull(SndStage* self, float* out, int frames) {
  auto* s = reinterpret_cast<FloatSource*>(self);
  if (s->ended) return -1;
  int done = 0;
  while (done < frames) {
    // The wrap waits until more frames are wanted, so a pull that ends exactly on the last sample
    // leaves the position at the count. With 5 samples, loop start 2 and 8 frames, the output is
    // samples 0 to 4, then 2 to 4.
    if (s->at >= s->count) {
      // A loop start at or past the count, as with an empty source, would copy nothing on each
      // pass and never finish, so it ends like a one-shot.
      if (!s->loop || s->loopStart >= s->count) {
        std::memset(out + done, 0, sizeof(float) * std::size_t(frames - done));
        s->ended = true;
        return frames;
      }
      s->at = s->loopStart;
    }
    const int n = frames - done < s->count - s->at ? frames - done : int(s->count - s->at);
    std::memcpy(out + done, s->samples + s->at, sizeof(float) * std::size_t(n));
    s->at += n;
    done += n;
  }
  return done;
}

std::int32_t Position(const SndStage* self) { return reinterpret_cast<const FloatSource*>(self)->at; }
void Destroy(SndStage* self) { SND_free(self); }

}  // namespace

SndStage* SND_makeFloatSource(const float* samples, std::int32_t count, bool loop, std::int32_t loopStart) {
  void* memory = SND_alloc(sizeof(FloatSource));
  if (!memory) return nullptr;
  auto* s = new (memory) FloatSource{};
  s->base = SndStage{&Pull, &Destroy, &Position, nullptr, nullptr, SND_STAGE_DECODER};
  s->samples = samples;
  // Pull uses both numbers as offsets into the samples, so negative ones become 0.
  s->count = count < 0 ? 0 : count;
  s->loopStart = loopStart < 0 ? 0 : loopStart;
  s->loop = loop;
  return &s->base;
}


std::int32_t SND_playFloatSource(const float* samples, std::int32_t count, int rate, bool loop,
                                 const SndPlayParams& params, int priority) {
  if (!SND_isRunning()) return SND_ERR_NOTRUNNING;
  SndStage* source = SND_makeFloatSource(samples, count, loop);
  if (!source) return SND_ERR_ALLOC;
  return VOICE_playStage(source, rate, count, loop ? count - 1 : -1, params, priority);
}
