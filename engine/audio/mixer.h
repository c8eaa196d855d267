#pragma once
// The mixer behind the voices: one channel per voice slot with its
// processing chain, mixed in blocks of at most 256 frames with 16-sample
// gain ramps and click tails, and the speaker layouts and pan tables.
#include <cstdint>

struct SndStage;

enum : std::uint8_t { MIX_IDLE = 0, MIX_PREPARED = 1, MIX_PLAYING = 2 };
constexpr int MIX_BLOCK_FRAMES = 256;
// Samples over which a gain change and a click tail are spread.
constexpr int MIX_RAMP_SAMPLES = 16;
constexpr int MIX_MAX_OUTPUTS = 6;

struct MixChannel {
  std::uint8_t state;
  std::uint8_t gainsChanged;
  float gains[MIX_MAX_OUTPUTS], targetGains[MIX_MAX_OUTPUTS];
  float* sendGains;        // one per bus
  float* targetSendGains;  // one per bus
  float lastSample;
  SndStage* chain;  // head, lowest order
  SndStage* decoder;
  SndStage* tempo;
  SndStage* resampler;
  SndStage* lowPass;
  SndStage* highPass;
};

// The mixer's channel of a slot (null out of range or when not running).
MixChannel* MIX_channel(int slot);

// Builds a channel's chain around its decoder (and the tempo stage, or
// null); the channel waits prepared. Stages then belong to the channel.
// 0, or -8 for a bad slot.
int MIX_prepareChannel(int slot, SndStage* decoder, SndStage* tempo);
// Resampling step in 16.16 (capped at 4.0); makes the resampler on first use.
void MIX_setStep(int slot, std::uint32_t step);
// Cutoffs in Hz: a low-pass at or above half the mixing rate, or a
// high-pass of 0, removes the stage.
void MIX_setLowPass(int slot, int hz);
void MIX_setHighPass(int slot, int hz);
void MIX_setTempo(int slot, std::uint16_t tempo);
// The channel's chain is destroyed; its last sample goes to the click tails.
void MIX_release(int slot);
std::int32_t MIX_position(int slot);

// Largest resampling step (4.0 in 16.16).
constexpr std::uint32_t MIX_MAX_STEP = 4u << 16;

// Speaker layouts: output count, and which internal channel each output
// slot carries.
int MIX_layoutOutputs(int layout);
const std::uint8_t* MIX_layoutOrder(int layout);
// Pan table of internal channel k: 256 gain bytes by the angle's high byte.
const std::uint8_t* MIX_panTable(int k);

// Adds `frames` interleaved frames of `channels` outputs into `out`, in
// blocks; the voice-mix seam of the engine core.
void MIX_mix(float* out, int frames, int channels);

// Engine start and stop: the voice table, the mixer channels, the pan
// tables and the mix buffers, all in the engine heap. False when the heap
// cannot hold them.
bool VOICE_startTable(int voiceCount);
void VOICE_freeTable();

// Filter coefficients as built for a cutoff, for checks against other
// tools: the low-pass's one coefficient, the high-pass's nine taps.
float MIX_lowPassCoefficient(int hz, int mixRate);
void MIX_highPassTaps(int hz, int mixRate, float taps[9]);
