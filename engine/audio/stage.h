#pragma once
// A voice channel's processing chain: stages that each produce mono float
// samples (16-bit full scale, 32768) by pulling what they need from the
// stage after them. The decoder sits at the far end; the resampler, the
// filters and the tempo stage sit between it and the mixer.
#include <cstdint>

// Orders in the chain; the head (the stage the mixer pulls) is the lowest.
enum : std::uint16_t {
  SND_STAGE_LOWPASS = 40,
  SND_STAGE_HIGHPASS = 80,
  SND_STAGE_RESAMPLER = 160,
  SND_STAGE_TEMPO = 200,
  SND_STAGE_DECODER = 240,
};

// No stage is asked for more frames than this in one pull.
constexpr int SND_STAGE_MAX_FRAMES = 256;

// A stage lives in the engine heap. Concrete stages put this record first
// and cast back in their functions.
struct SndStage {
  // Writes up to `frames` (1..SND_STAGE_MAX_FRAMES) samples to `out` and
  // answers how many it wrote; a negative answer means the sound has ended
  // (nothing more will come).
  int (*pull)(SndStage* self, float* out, int frames);
  // Releases what the stage holds and the stage itself (SND_free).
  void (*destroy)(SndStage* self);
  // Decoders: the play position in frames of the source; null otherwise.
  std::int32_t (*position)(const SndStage* self);
  // Tempo stages: the speed, 4096 = normal (2048..8192); null otherwise.
  void (*setTempo)(SndStage* self, std::uint16_t tempo);
  SndStage* next;
  std::uint16_t order;
};

// Pulls from `stage`'s next stage; a stage without one has ended.
inline int SND_pullNext(SndStage* stage, float* out, int frames) {
  return stage->next ? stage->next->pull(stage->next, out, frames) : -1;
}

// Inserts `stage` by its order into the chain at `head`; answers the new head.
SndStage* SND_chainInsert(SndStage* head, SndStage* stage);
// Unlinks `stage` from the chain at `head` without destroying it; answers
// the new head.
SndStage* SND_chainRemove(SndStage* head, SndStage* stage);
// Destroys every stage of the chain.
void SND_chainDestroy(SndStage* head);
