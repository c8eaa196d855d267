#pragma once
// Sample decoders: the stage at the end of every voice channel's chain that
// turns a sound's data into float samples at the data's own rate (full
// scale 32768), in memory once, in memory looping, or from stream buffers;
// and the block decoders underneath them as plain functions.
#include <cstddef>
#include <cstdint>

#include "engine/audio/format/adpcmblock.h"
#include "engine/audio/format/banktags.h"
#include "engine/audio/stage.h"

// Play modes of a decoder.
enum : int { SND_MODE_ONCE = 0, SND_MODE_LOOP = 1, SND_MODE_STREAM = 2 };

// Bytes per second the stream service buffers for a format at `rate` with
// `channels` channels.
std::uint32_t SND_formatByteRate(int format, std::uint32_t rate, std::uint32_t channels);

// ---- stream buffer queue -------------------------------------------------------------
// A streamed decoder takes its data from this queue, one buffer after the
// other. The stream side pushes buffers and reads back how many buffers and
// frames the decoder has finished with; a pull's frames are reported at the
// start of the next pull, when they have surely left the chain.
struct SndStreamBuffer {
  const std::uint8_t* data;
  std::uint32_t bytes;
  std::uint8_t continuation;  // 0: the first buffer of an item
};
struct SndStreamQueue {
  static constexpr int kCapacity = 8;
  SndStreamBuffer buffers[kCapacity];
  int head, count;
  std::uint32_t buffersDone;     // buffers the decoder has finished with
  std::uint32_t framesConsumed;  // frames reported as consumed
  std::uint32_t framesPending;   // taken by the last pull, reported by the next
};
void SND_streamQueueInit(SndStreamQueue* queue);
// SND_ERR_QUEUE when the queue is full.
int SND_streamQueuePush(SndStreamQueue* queue, const std::uint8_t* data, std::uint32_t bytes, bool continuation);

// ---- decoder stages --------------------------------------------------------------------
// What a decoder is built from. `dataEnd`/`data2End` bound every read: data
// ending early give silence, then the sound's end. `stream` feeds mode 2.
struct SndDecoderArgs {
  const std::uint8_t* data;
  const std::uint8_t* dataEnd;
  const std::uint8_t* data2;
  const std::uint8_t* data2End;
  int channels;
  std::int32_t length;  // frames; 0 for streams
  std::int32_t loopStart, loopEnd;
  int sixteenBit;  // 0 only for 8-bit PCM
  int voiceSlot;
  std::uint32_t cpuFeatures;
  int option;  // the decoder option byte of the layer or header
  SndStreamQueue* stream;
};

// The mode the arguments select: looping when there is a length and a loop
// end above 0, once with only a length, streamed without a length.
int SND_decoderMode(const SndDecoderArgs& args);

// The decoder stage for `format` in the arguments' mode, from the engine
// heap; null for formats without a decoder or when the heap is full.
SndStage* SND_createDecoder(int format, const SndDecoderArgs& args);

// Blocks met with a predictor nibble above 3 (adaptive PCM only).
std::uint32_t SND_decoderDataErrors(const SndStage* decoder);

// ---- speech codec ----------------------------------------------------------------------
constexpr int kSpeechFrameSamples = 432;
constexpr int kSpeechSubframe = 108;
constexpr int kSpeechOrder = 12;
constexpr int kSpeechHistory = 648;  // 216 samples of past excitation plus one frame

// The all-pole synthesis of one block: y[n] = e[n] - (a1 y[n-1] + ... +
// a12 y[n-12]) with the direct-form coefficients of the reflection
// coefficients `k`, carrying `memory` (y[n-1] first) across calls.
void SpeechReflectionToDirect(const float k[kSpeechOrder], float a[kSpeechOrder]);
void SpeechSynthDirect(const float k[kSpeechOrder], const float* e, float* y, int n, float memory[kSpeechOrder]);
// The same filter as a lattice over the backward state `b` (b0 first).
void SpeechSynthLattice(const float k[kSpeechOrder], const float* e, float* y, int n, float b[kSpeechOrder + 1]);

// The reflection coefficient table of the first four indexes (64 entries);
// the other eight index its entries 16..47.
extern const float kSpeechTableA[64];
