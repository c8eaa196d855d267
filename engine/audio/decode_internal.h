#pragma once
// What the decoder stages share (not for other modules): the common record
// at the start of every decoder, its construction on the engine heap, and
// the stream queue steps.
#include <new>
#include <type_traits>

#include "engine/audio/decode.h"
#include "engine/audio/snd.h"

struct DecoderBase {
  SndStage stage;  // first: a stage pointer is the decoder's address
  SndDecoderArgs args;
  int mode;
  std::int32_t position;
  std::uint32_t dataErrors;
  bool ended;  // the rest was silence: the next pull reports the end
};

// The decoder a stage pointer belongs to (the stage is the base's first
// member, and the base the decoder's only base).
template <typename T>
T* DecoderOf(SndStage* s) {
  return static_cast<T*>(reinterpret_cast<DecoderBase*>(s));
}

inline std::int32_t DecoderPosition(const SndStage* s) { return reinterpret_cast<const DecoderBase*>(s)->position; }

template <typename T>
void DestroyDecoder(SndStage* s) {
  T* d = DecoderOf<T>(s);
  d->~T();
  SND_free(d);
}

// A decoder of type T on the engine heap, its common part filled in.
template <typename T>
T* NewDecoder(const SndDecoderArgs& args, int (*pull)(SndStage*, float*, int)) {
  static_assert(std::is_base_of_v<DecoderBase, T>);
  void* memory = SND_alloc(sizeof(T));
  if (!memory) return nullptr;
  T* d = new (memory) T();
  d->stage = SndStage{pull, &DestroyDecoder<T>, &DecoderPosition, nullptr, nullptr, SND_STAGE_DECODER};
  d->args = args;
  d->mode = SND_decoderMode(args);
  d->position = 0;
  d->dataErrors = 0;
  d->ended = false;
  return d;
}

const SndStreamBuffer* StreamFront(SndStreamQueue* queue);
void StreamPop(SndStreamQueue* queue);
// Reports the frames of the last pull and remembers this pull's.
void StreamReport(SndStreamQueue* queue, std::uint32_t frames);

SndStage* CreateSpeechDecoder(const SndDecoderArgs& args);
