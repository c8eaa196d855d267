// The PCM and adaptive PCM decoder stages, the stream buffer queue and the
// decoder table.
#include "engine/audio/decode.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/audio/decode_internal.h"
#include "engine/audio/snd.h"

// ---- stream buffer queue -------------------------------------------------------------

void SND_streamQueueInit(SndStreamQueue* queue) { *queue = SndStreamQueue{}; }

// The queue keeps the pointer and not a copy, so the bytes must stay valid until the decoder has
// popped the buffer. The free slot wraps round the ring: with head 6 and count 3 the new buffer
// goes to slot 1. A full queue is left unchanged.
int SND_streamQueuePush(SndStreamQueue* queue, const std::uint8_t* data, std::uint32_t bytes, bool continuation) {
  if (queue->count >= SndStreamQueue::kCapacity) return SND_ERR_QUEUE;
  queue->buffers[(queue->head + queue->count) % SndStreamQueue::kCapacity] = {data, bytes,
                                                                             std::uint8_t(continuation ? 1 : 0)};
  ++queue->count;
  return 0;
}

// The buffer stays in the queue while it is being read; null stands for both an empty queue and no
// queue.
const SndStreamBuffer* StreamFront(SndStreamQueue* queue) {
  return queue && queue->count > 0 ? &queue->buffers[queue->head] : nullptr;
}

// There is no check for an empty queue here: call it only for a buffer that StreamFront has
// returned.
void StreamPop(SndStreamQueue* queue) {
  queue->head = (queue->head + 1) % SndStreamQueue::kCapacity;
  --queue->count;
  ++queue->buffersDone;
}

// Counts lag one pull behind. After pulls of 100 and then 60 frames, framesConsumed is 100 and
// framesPending 60.
void StreamReport(SndStreamQueue* queue, std::uint32_t frames) {
  if (!queue) return;
  queue->framesConsumed += queue->framesPending;
  queue->framesPending = frames;
}

// A stream that runs dry returns a short count, possibly 0, and not -1, so it can go on when more
// buffers are pushed.
int EndStreamPull(DecoderBase& d, int done, int n, float* out) {
  d.position += done;
  StreamReport(d.args.stream, std::uint32_t(done));
  std::fill(out + done, out + n, 0.0f);
  return done;
}

// ---- common --------------------------------------------------------------------------

int SND_decoderMode(const SndDecoderArgs& args) {
  // Length is tested first, so loop points are ignored for streams. A loop end of 0 plays once.
  if (args.length == 0) return SND_MODE_STREAM;
  return args.loopEnd > 0 ? SND_MODE_LOOP : SND_MODE_ONCE;
}

std::uint32_t SND_formatByteRate(int format, std::uint32_t rate, std::uint32_t channels) {
  // Widened to 64 bits before multiplying, so that neither this product nor the scaling below
  // wraps at 32 bits.
  const std::uint64_t rc = std::uint64_t(rate) * channels;
  switch (format) {
    case SND_FMT_PCM16: return std::uint32_t(rc * 2);
    case SND_FMT_PCM8: return std::uint32_t(rc);
    case SND_FMT_ADPCM: return std::uint32_t(rc * 136 / 256);
    case SND_FMT_SPEECH: return std::uint32_t(rc * 51 / 256);
    case SND_FMT_SPEECH_WIDE: return std::uint32_t(rc * 102 / 256);
    case SND_FMT_NONE16:
    case SND_FMT_NONE23: return 8 * channels;
    default: return 0;
  }
}

// The cast relies on the stage being the first member of DecoderBase, so pass only stages made by
// SND_createDecoder.
std::uint32_t SND_decoderDataErrors(const SndStage* decoder) {
  return decoder ? reinterpret_cast<const DecoderBase*>(decoder)->dataErrors : 0;
}

namespace {

// ---- PCM -----------------------------------------------------------------------------

// 8-bit samples go through a table, as value x 256.
const std::array<float, 256> kPcm8 = [] {
  std::array<float, 256> t{};
  // The byte is taken as signed: 0x80 gives -32768, 0xFF gives -256 and 0x7F gives 32512, the same
  // full scale as 16-bit data.
  for (int i = 0; i < 256; ++i) t[std::size_t(i)] = float(std::int8_t(std::uint8_t(i)) * 256);
  return t;
}();

// Reads one channel out of interleaved data. In-memory modes keep their place in `position`;
// streams keep it in frameInBuffer, with `position` only counting the frames delivered.
struct PcmDecoder : DecoderBase {
  int size;       // bytes per sample
  int stride;     // bytes from one frame to the next (interleaved channels)
  std::int32_t frames;  // frames the data hold (length, bounded by the data)
  std::int32_t loopStart, loopEnd;
  const std::uint8_t* bufferAt = nullptr;  // streams: the current buffer
  std::int32_t bufferFrames = 0;

  float Sample(const std::uint8_t* p) const {
    // Built from single bytes, low byte first, so samples need no alignment.
    return size == 2 ? float(std::int16_t(std::uint16_t(p[0] | p[1] << 8))) : kPcm8[p[0]];
  }
  // Copies `n` frames from frame `at` of `base`.
  void Copy(const std::uint8_t* base, std::int32_t at, int n, float* out) const {
    const std::uint8_t* p = base + std::size_t(at) * std::size_t(stride);
    if (size == 1)
      for (int i = 0; i < n; ++i, p += stride) out[i] = kPcm8[*p];
    else
      for (int i = 0; i < n; ++i, p += stride) out[i] = Sample(p);
  }

  // The last frame needs only this channel's sample, not a whole stride. For 16-bit stereo, 10
  // bytes give (10 - 2) / 4 + 1 = 3 frames, at bytes 0, 4 and 8.
  static std::int32_t FramesIn(const std::uint8_t* from, const std::uint8_t* end, int size, int stride) {
    if (!from || !end || end <= from) return 0;
    const auto bytes = std::size_t(end - from);
    if (bytes < std::size_t(size)) return 0;
    return std::int32_t(std::min<std::size_t>((bytes - std::size_t(size)) / std::size_t(stride) + 1, 0x7FFFFFFF));
  }

  // A sound that exactly fills a pull is not marked ended yet: the next pull is all silence, and
  // the one after it returns -1.
  int PullOnce(int n, float* out) {
    if (ended) return -1;
    const int k = int(std::clamp<std::int64_t>(std::int64_t(frames) - position, 0, n));
    Copy(args.data, position, k, out);
    position += k;
    if (k < n) {
      std::fill(out + k, out + n, 0.0f);
      ended = true;
    }
    return n;
  }

  int PullLoop(int n, float* out) {
    if (ended) return -1;
    int done = 0;
    while (done < n) {
      if (position > loopEnd) position = loopStart;
      // The loop end is played too, hence the + 1: a loop from 2 to 5 repeats four frames.
      // CreatePcm keeps loopStart at or below loopEnd, so every turn copies at least one frame.
      const int k = int(std::min<std::int64_t>(std::int64_t(loopEnd) - position + 1, n - done));
      Copy(args.data, position, k, out + done);
      position += k;
      done += k;
    }
    return n;
  }

  int PullStream(int n, float* out) {
    SndStreamQueue* q = args.stream;
    int done = 0;
    while (done < n) {
      if (!bufferAt) {
        const SndStreamBuffer* b = StreamFront(q);
        if (!b) break;
        bufferAt = b->data;
        // Frames are counted per buffer, so a sample cut by the buffer's end is dropped and not
        // joined to the next buffer.
        bufferFrames = FramesIn(b->data, b->data + b->bytes, size, stride);
        frameInBuffer = 0;
      }
      const int k = int(std::min<std::int64_t>(bufferFrames - frameInBuffer, n - done));
      Copy(bufferAt, frameInBuffer, k, out + done);
      frameInBuffer += k;
      done += k;
      // A buffer too short for one sample has 0 frames and is popped here at once, so it cannot
      // stall the loop.
      if (frameInBuffer >= bufferFrames) {
        StreamPop(q);
        bufferAt = nullptr;
      }
    }
    return EndStreamPull(*this, done, n, out);
  }
  std::int32_t frameInBuffer = 0;

  static int Pull(SndStage* s, float* out, int n) {
    auto* d = DecoderOf<PcmDecoder>(s);
    switch (d->mode) {
      case SND_MODE_ONCE: return d->PullOnce(n, out);
      case SND_MODE_LOOP: return d->PullLoop(n, out);
      default: return d->PullStream(n, out);
    }
  }
};

SndStage* CreatePcm(const SndDecoderArgs& a) {
  auto* d = NewDecoder<PcmDecoder>(a, &PcmDecoder::Pull);
  if (!d) return nullptr;
  d->size = a.sixteenBit ? 2 : 1;
  // At least one channel, since a stride of 0 would divide by zero in FramesIn.
  d->stride = d->size * std::clamp(a.channels, 1, 6);
  if (d->mode != SND_MODE_STREAM) {
    d->frames = std::min(a.length, PcmDecoder::FramesIn(a.data, a.dataEnd, d->size, d->stride));
    if (d->frames < 0) d->frames = 0;
    // Loop points outside the data play the sound once.
    if (d->mode == SND_MODE_LOOP) {
      // With 500 frames a loop end of 999 becomes 499 and the sound still loops; a loop start past
      // that is pulled back to 499 as well. Only a sound without frames falls back to playing
      // once.
      d->loopEnd = std::min(a.loopEnd, d->frames - 1);
      d->loopStart = std::clamp(a.loopStart, 0, std::max(d->loopEnd, 0));
      if (d->loopEnd < 0 || d->frames == 0) d->mode = SND_MODE_ONCE;
    }
  }
  return &d->stage;
}

// ---- adaptive PCM ----------------------------------------------------------------------

struct AdpcmDecoder : BlockDecoder<AdpcmDecoder, kAdpcmBlockSamples> {
  // Each block is decoded from the history the previous one left, so blocks must be taken in order
  // or the matching history restored first.
  AdpcmHistory history{};
  const std::uint8_t* at = nullptr;  // next block
  const std::uint8_t* end = nullptr;
  // In-memory looping with the loop inside the one block stream: where the
  // loop start's block lies and the history there.
  const std::uint8_t* loopBlock = nullptr;
  AdpcmHistory loopHistory{};
  std::int32_t loopBlockStart = 0;
  bool bufferOpen = false;

  bool NextBlock() {
    if (!at || at >= end) return false;
    const int used = AdpcmDecodeBlock(at, std::size_t(end - at), history, block, dataErrors);
    // Nothing used counts as the end of the data, so callers cannot spin on a block that will not
    // decode.
    if (!used) return false;
    at += used;
    blockLeft = kAdpcmBlockSamples;
    return true;
  }
  // A separately stored body is encoded from a silent history.
  void OpenBody() {
    at = args.data2;
    end = args.data2End;
    history = {};
  }

  // The loop inside one block stream: the loop start's block and its
  // history are remembered on the first pass and restored after the loop end.
  int PullLoopInline(int n, float* out) {
    int done = 0;
    while (done < n) {
      if (position > args.loopEnd) {
        if (!loopBlock) break;
        at = loopBlock;
        history = loopHistory;
        blockLeft = 0;
        position = loopBlockStart;
        if (!NextBlock()) break;
        // Decoding can only restart at a block's beginning, so the samples before the loop start
        // are decoded and skipped. A loop start of 100 lies in the block at 84: 16 samples are
        // skipped and 12 remain.
        const int skip = args.loopStart % kAdpcmBlockSamples;
        blockLeft -= skip;
        position += skip;
      }
      if (blockLeft == 0) {
        // Must come before NextBlock, which moves both `at` and the history past this block.
        if (!loopBlock && position == loopBlockStart) {
          loopBlock = at;
          loopHistory = history;
        }
        if (!NextBlock()) break;
      }
      const int k = int(std::min<std::int64_t>({std::int64_t(blockLeft), n - done, std::int64_t(args.loopEnd) - position + 1}));
      Deliver(out + done, k);
      done += k;
      position += k;
    }
    return Finish(done, n, out);
  }

  int PullStream(int n, float* out) {
    SndStreamQueue* q = args.stream;
    int done = 0;
    while (done < n) {
      if (blockLeft == 0) {
        // A tail shorter than a block is discarded; blocks do not run across buffers.
        if (!bufferOpen || at >= end || std::size_t(end - at) < kAdpcmBlockBytes) {
          if (bufferOpen) {
            StreamPop(q);
            bufferOpen = false;
          }
          const SndStreamBuffer* b = StreamFront(q);
          if (!b) break;
          at = b->data;
          end = b->data + b->bytes;
          bufferOpen = true;
          // With option 0 or 1 every buffer opens with its own history, two signed 16-bit values,
          // low byte first. With a higher option the history runs on from the buffer before.
          if (args.option <= 1) {
            if (b->bytes < 4) {
              // Moving `at` to the end makes the next turn pop this buffer and try the following
              // one.
              at = end;
              continue;
            }
            history.h1 = float(std::int16_t(std::uint16_t(at[0] | at[1] << 8)));
            history.h2 = float(std::int16_t(std::uint16_t(at[2] | at[3] << 8)));
            at += 4;
          }
        }
        if (!NextBlock()) {
          at = end;
          continue;
        }
      }
      const int k = std::min(blockLeft, n - done);
      Deliver(out + done, k);
      done += k;
    }
    return EndStreamPull(*this, done, n, out);
  }

  static int Pull(SndStage* s, float* out, int n) {
    auto* d = DecoderOf<AdpcmDecoder>(s);
    // Streams skip the `ended` test because running dry does not end them.
    if (d->mode == SND_MODE_STREAM) return d->PullStream(n, out);
    if (d->ended) return -1;
    if (d->mode == SND_MODE_ONCE) return d->PullOnce(n, out);
    return d->args.option <= 1 ? d->PullLoopInline(n, out) : d->PullLoopSeparate(n, out);
  }
};

SndStage* CreateAdpcm(const SndDecoderArgs& a) {
  auto* d = NewDecoder<AdpcmDecoder>(a, &AdpcmDecoder::Pull);
  if (!d) return nullptr;
  d->at = a.data;
  d->end = a.dataEnd;
  if (d->mode == SND_MODE_LOOP) {
    // Loop points that do not make a loop play the sound once.
    if (a.loopStart < 0 || a.loopStart > a.loopEnd || (a.option > 1 && !a.data2))
      d->mode = SND_MODE_ONCE;
    // Rounds down to the block holding the loop start: 100 / 28 * 28 = 84.
    d->loopBlockStart = a.loopStart / kAdpcmBlockSamples * kAdpcmBlockSamples;
  }
  return &d->stage;
}

// The decoder table: one row per format, one constructor per mode. Rows 16
// and 23 have none.
struct DecoderRow {
  int format;
  // Indexed by play mode, so the order must stay once, loop, stream.
  SndStage* (*create[3])(const SndDecoderArgs&);
};
const DecoderRow kDecoders[] = {
    {SND_FMT_PCM8, {CreatePcm, CreatePcm, CreatePcm}},
    {SND_FMT_PCM16, {CreatePcm, CreatePcm, CreatePcm}},
    {SND_FMT_ADPCM, {CreateAdpcm, CreateAdpcm, CreateAdpcm}},
    {SND_FMT_SPEECH, {CreateSpeechDecoder, CreateSpeechDecoder, CreateSpeechDecoder}},
    {SND_FMT_SPEECH_WIDE, {CreateSpeechDecoder, CreateSpeechDecoder, CreateSpeechDecoder}},
    {SND_FMT_NONE16, {nullptr, nullptr, nullptr}},
    {SND_FMT_NONE23, {nullptr, nullptr, nullptr}},
};

}  // namespace

// The caller owns the stage and releases it through its destroy function. Unknown formats, rows
// without a constructor and a stream without a queue give null.
SndStage* SND_createDecoder(int format, const SndDecoderArgs& args) {
  const int mode = SND_decoderMode(args);
  if (mode == SND_MODE_STREAM && !args.stream) return nullptr;
  for (const DecoderRow& row : kDecoders)
    if (row.format == format) return row.create[mode] ? row.create[mode](args) : nullptr;
  return nullptr;
}
