#pragma once
// The sound side of the voice chat: captures the microphone in blocks of
// 1120 samples (11025 Hz, mono, 16-bit), encodes each block with the active
// codec and hands the frame out; decodes the frames of named talkers into
// a two-block mixer and plays the mix. It has no thread: the VoIP manager's
// worker calls VoipAudioUpdate every 20 ms under the manager's lock.
#include <cstdint>

#include "platform/audio_out/wavedevices.h"

constexpr int kVoipRate = 11025, kVoipBlock = 1120, kVoipBlockBytes = 2240, kVoipMaxTalkers = 30, kVoipMaxCodecs = 8,
              kVoipMaxDevices = 8, kVoipNameBytes = 20, kVoipDviSteps = 43;
// Above this the mixer scales a block down so that its loudest sample is 32767.
constexpr std::int32_t kVoipMixLimit = 32766;
constexpr int kVoipDefaultVolume = 90;

// An encoded frame: its data length, the sender's sequence byte, the data.
struct VoipFrame {
  int length;
  std::uint8_t sequence;
  std::uint8_t data[kVoipBlockBytes];
};

// (encoded data, length, context, sequence number)
using VoipVoiceOut = void (*)(const std::uint8_t* data, int length, void* context, int sequence);

// ---- codecs ---------------------------------------------------------------

struct VoipCodecOps {
  void* (*create)(int parameter);
  void (*destroy)(void* instance);
  // Output length in bytes.
  int (*encode)(void* instance, std::uint8_t* out, const std::int16_t* samples, int count);
  // Adds at most `room` samples to the accumulator; the samples added.
  int (*decode)(void* instance, std::int32_t* accumulator, int room, const std::uint8_t* frame, int length);
  void (*reset)(void* instance);
  int (*control)(void* instance, std::uint32_t selector, int value);  // may be null
};

const VoipCodecOps* VoipCodecLpcm();
const VoipCodecOps* VoipCodecDvi();
// The "dvi " step table (43 entries).
const std::int16_t* VoipDviStepTable();
// Samples a "dvi " frame of that many bytes holds.
inline int VoipDviSamples(int bytes) { return bytes < 4 ? 0 : (8 * bytes - 32) / 3; }

// Ignored once 8 are registered (or the id is already there).
void VoipCodecRegister(std::uint32_t id, const VoipCodecOps* ops);
// 0, or -1 when the id is unknown or its instance cannot be made.
int VoipCodecSelect(std::uint32_t id, int parameter);
// One codec's instance, or every codec's (-1); -1 also forgets the registry.
void VoipCodecDestroy(int index);
int VoipCodecEncode(std::uint8_t* out, const std::int16_t* samples, int count);
int VoipCodecDecode(std::int32_t* accumulator, int room, const std::uint8_t* frame, int length);
void VoipCodecReset();
void VoipCodecControl(std::uint32_t selector, int value);
// The active codec's id, 0 without one.
std::uint32_t VoipCodecActive();

// ---- the mixer and the talkers -------------------------------------------

struct VoipMixer {
  int play = 0;
  std::int32_t blocks[2][kVoipBlock];
  std::uint32_t mask[2];
  int count[2];
};
void VoipMixerClear(VoipMixer* m);
// Decodes a talker's frame into the block the talker's next frame goes to;
// false when it was dropped (that block already holds one of its frames).
bool VoipMixerAdd(VoipMixer* m, int talker, int* talkerBlock, const std::uint8_t* frame, int length);
// The block to be played as 16-bit samples (2240 bytes), or 0 when it has
// no contributions.
int VoipMixerTake(VoipMixer* m, std::int16_t* out);

struct VoipTalker {
  char name[kVoipNameBytes];  // all zero: free
  std::uint8_t sequence;
  int block;
};
struct VoipTalkerTable {
  VoipMixer* mixer;
  int count;
  VoipTalker entries[kVoipMaxTalkers];
};

// ---- the audio object ----------------------------------------------------

struct VoipAudio;

VoipAudio* VoipAudioCreate(int talkers, VoipVoiceOut out, void* context);
void VoipAudioDestroy(VoipAudio* a);
void VoipAudioUpdate(VoipAudio* a, std::uint32_t time);
void VoipAudioSetTalk(VoipAudio* a, int flag);
// "cdec" select a codec, "edev" list the devices again, "idev"/"odev" open
// a device (-1 when it is the selected one), "loop" the loopback flag; -1
// for others. Playback runs at 90 per cent of the device's volume.
int VoipAudioControl(VoipAudio* a, std::uint32_t selector, int value);
void VoipAudioVoiceIn(VoipAudio* a, const char* talker, const VoipFrame* frame);
void VoipAudioTalker(VoipAudio* a, const char* name, bool on);
// The listed devices, and one device's capability record (null when the
// index is not listed).
int VoipAudioDeviceCount(VoipAudio* a, bool input);
const WAVECAPS* VoipAudioDevice(VoipAudio* a, bool input, int index);
// What tests read: the talker table and the bytes captured and played.
const VoipTalkerTable* VoipAudioTalkers(VoipAudio* a);
std::uint64_t VoipAudioCaptured(VoipAudio* a);
std::uint64_t VoipAudioPlayed(VoipAudio* a);
bool VoipAudioCapturing(VoipAudio* a);
// Whether the capture buffer the next update takes has been filled.
bool VoipAudioCaptureReady(VoipAudio* a);

std::int32_t VoipMemoryGroupGet();
void VoipMemoryGroupSet(std::int32_t group);

// For tests: where the device lists come from (null: the system's).
using VoipDeviceCountFn = UINT (*)(bool input);
using VoipDeviceCapsFn = MMRESULT (*)(bool input, UINT device, WAVECAPS* caps);
void VoipAudioSetDeviceSource(VoipDeviceCountFn count, VoipDeviceCapsFn caps);
