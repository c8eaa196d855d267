#pragma once
// What the decoder stages share (not for other modules): the common record
// at the start of every decoder, its construction on the engine heap, and
// the stream queue steps.
#include <algorithm>
#include <cstring>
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

// Decoders that decode a block at a time (28 samples of adaptive PCM, a
// 432-sample speech frame) and hand it out across pulls. D supplies
// NextBlock() (decode into `block`, false when the data end) and OpenBody()
// (start the separately stored loop body at the second data).
template <typename D, int kBlock>
struct BlockDecoder : DecoderBase {
  float block[kBlock];
  int blockLeft = 0;       // samples of `block` not delivered yet
  bool bodyPhase = false;  // separate loop body: playing the body

  D& Self() { return static_cast<D&>(*this); }
  void Deliver(float* out, int k) {
    std::memcpy(out, block + (kBlock - blockLeft), std::size_t(k) * sizeof(float));
    blockLeft -= k;
  }
  // Up to `limit` (a position) from the current data into out[done..n).
  bool Take(float* out, int& done, int n, std::int64_t limit) {
    if (blockLeft == 0 && !Self().NextBlock()) return false;
    const int k = int(std::min<std::int64_t>({std::int64_t(blockLeft), n - done, limit - position}));
    Deliver(out + done, k);
    done += k;
    position += k;
    return true;
  }
  // Data ending early: the rest is silence, the next pull the end.
  int Finish(int done, int n, float* out) {
    if (done < n) {
      std::fill(out + done, out + n, 0.0f);
      ended = true;
    }
    return n;
  }
  // Mode 0: `length` samples, then silence, then the end.
  int PullOnce(int n, float* out) {
    int done = 0;
    while (done < n && position < args.length)
      if (!Take(out, done, n, args.length)) break;
    return Finish(done, n, out);
  }
  // Mode 1 with the loop body apart: the part before the loop from the
  // first data, then the body from its start on every pass.
  int PullLoopSeparate(int n, float* out) {
    int done = 0;
    while (done < n) {
      if (!bodyPhase && position >= args.loopStart) {
        bodyPhase = true;
        position = args.loopEnd + 1;  // starts the body below
      }
      if (bodyPhase && position > args.loopEnd) {
        Self().OpenBody();
        blockLeft = 0;
        position = args.loopStart;
      }
      if (!Take(out, done, n, bodyPhase ? std::int64_t(args.loopEnd) + 1 : std::int64_t(args.loopStart))) break;
    }
    return Finish(done, n, out);
  }
};

const SndStreamBuffer* StreamFront(SndStreamQueue* queue);
void StreamPop(SndStreamQueue* queue);
// Reports the frames of the last pull and remembers this pull's.
void StreamReport(SndStreamQueue* queue, std::uint32_t frames);
// The end of a streamed pull that delivered `done` of `n` frames: silence
// after them, the report, and the count.
int EndStreamPull(DecoderBase& d, int done, int n, float* out);

SndStage* CreateSpeechDecoder(const SndDecoderArgs& args);
