// The mixer: speaker layouts and pan tables, the channels' chains, and the
// block loop with its gain ramps and click tails.
#include "engine/audio/mixer.h"

#include <cmath>
#include <cstring>

#include "engine/audio/mixer_stages.h"
#include "engine/audio/snd_internal.h"
#include "engine/audio/stage.h"
#include "engine/audio/voice.h"
#include "engine/audio/voice_internal.h"

namespace {

// Holds all mixer state. Its buffers exist only between MIX_startChannels and MIX_freeChannels.
// The tails and the rows of acc share one index: the internal output channels come first, then bus
// b at MIX_MAX_OUTPUTS + b, even when the layout uses fewer outputs.
MixerState g_mix{};

struct Layout {
  int outputs;
  int speakers;  // panned speakers (the low-frequency channel is not)
  double angles[5];
  std::uint8_t order[MIX_MAX_OUTPUTS];  // output slot -> internal channel
};
// Angles must ascend, since BuildPanTables searches neighbouring pairs. In the stereo row, output
// slot 0 carries internal channel 1 (270 degrees) and slot 1 carries channel 0 (90 degrees). In
// the six-output row, slot 3 carries channel 5, which has no angle, so its pan table stays zero.
const Layout kLayouts[4] = {
    {1, 1, {0}, {0}},
    {2, 2, {90, 270}, {1, 0}},
    {4, 4, {45, 135, 225, 315}, {3, 0, 2, 1}},
    {6, 5, {0, 45, 135, 225, 315}, {4, 1, 0, 5, 3, 2}},
};

// Each of the 256 directions is shared by the two speakers around it with sine and cosine gains,
// so the summed power stays constant. Stereo, i = 0: the pair is 270 and 450 degrees, at = 360, t
// = pi/4, and both speakers get 180. At i = 64 (90 degrees) t is 0, so speaker 0 gets 255 and
// speaker 1 gets 0.
void BuildPanTables(int layout) {
  const Layout& l = kLayouts[layout];
  std::memset(g_mix.pan, 0, MIX_MAX_OUTPUTS * 256);
  const double pi = 3.14159265358979323846;
  for (int i = 0; i < 256; ++i) {
    if (l.speakers == 1) {
      g_mix.pan[i] = 127;
      continue;
    }
    const double x = i * 360.0 / 256.0;
    int s1 = l.speakers - 1, s2 = 0;  // the pair across 360 unless a closer one holds x
    // Angles up to and including the first speaker's are moved up a turn, so that they lie between
    // a1 and a2 of the pair that wraps past 360.
    double a1 = l.angles[s1], a2 = l.angles[0] + 360.0, at = x <= l.angles[0] ? x + 360.0 : x;
    for (int s = 0; s + 1 < l.speakers; ++s)
      if (l.angles[s] < x && x <= l.angles[s + 1]) {
        s1 = s;
        s2 = s + 1;
        a1 = l.angles[s];
        a2 = l.angles[s + 1];
        at = x;
      }
    const double t = (a2 - at) / (a2 - a1) * (pi / 2);
    g_mix.pan[s1 * 256 + i] = std::uint8_t(std::lround(std::sin(t) * 255));
    g_mix.pan[s2 * 256 + i] = std::uint8_t(std::lround(std::cos(t) * 255));
  }
}

float* Acc(int k) { return g_mix.acc + std::size_t(k) * MIX_BLOCK_FRAMES; }

// Spreads a click tail into the first samples of a block: 16/17 ... 1/17.
void SpreadTail(float* acc, float& tail, int frames) {
  // The tail is used up here, so it sounds in one block only.
  if (tail == 0.0f) return;
  for (int k = 0; k < MIX_RAMP_SAMPLES && k < frames; ++k)
    acc[k] += tail * float(MIX_RAMP_SAMPLES - k) / float(MIX_RAMP_SAMPLES + 1);
  tail = 0.0f;
}

void AddScaled(float* acc, const float* in, float gain, int n) {
  for (int i = 0; i < n; ++i) acc[i] += gain * in[i];
}

// Sample k gets (k + 1)/17 of the change: the first is already off the old gain and the sixteenth
// is one step short of the new one, which the steady part then takes up. n must not exceed
// MIX_RAMP_SAMPLES, or the gain would overshoot.
void AddRamped(float* acc, const float* in, float from, float to, int n) {
  for (int k = 0; k < n; ++k)
    acc[k] += in[k] * (from + (to - from) * float(k + 1) / float(MIX_RAMP_SAMPLES + 1));
}

// Stopping at a nonzero sample would click, so the last value heard on each output and bus is left
// in the tails, and the next MixBlock fades it out. It is added, not stored, because several
// channels can end before that block. Destroying the chain frees its stages, so the stage pointers
// must be cleared with it.
void EndChannel(int slot) {
  MixChannel& c = g_mix.channels[slot];
  for (int k = 0; k < g_mix.outputs; ++k) g_mix.tails[k] += c.lastSample * c.gains[k];
  for (int b = 0; b < g_mix.buses; ++b) g_mix.tails[MIX_MAX_OUTPUTS + b] += c.lastSample * c.sendGains[b];
  SND_chainDestroy(c.chain);
  c.chain = c.decoder = c.tempo = c.resampler = c.lowPass = c.highPass = nullptr;
  c.state = MIX_IDLE;
}

// A negative count from pull means the sound has ended; zero means nothing was delivered this time
// and the channel stays playing. After a gain change the block is pulled in two parts, for example
// 16 ramped frames and then 240 steady ones.
void MixChannelBlock(int slot, int frames) {
  MixChannel& c = g_mix.channels[slot];
  float* in = g_mix.scratch;
  int at = 0;
  if (c.gainsChanged) {
    const int ramp = frames < MIX_RAMP_SAMPLES ? frames : MIX_RAMP_SAMPLES;
    const int n = c.chain->pull(c.chain, in, ramp);
    if (n < 0) {
      // The slot is already idle, with its chain gone, when the voice code hears of the end.
      EndChannel(slot);
      VOICE_channelEnded(slot);
      return;
    }
    for (int k = 0; k < g_mix.outputs; ++k)
      if (c.gains[k] != 0.0f || c.targetGains[k] != 0.0f) AddRamped(Acc(k), in, c.gains[k], c.targetGains[k], n);
    for (int b = 0; b < g_mix.buses; ++b)
      if (c.sendGains[b] != 0.0f || c.targetSendGains[b] != 0.0f)
        AddRamped(Acc(MIX_MAX_OUTPUTS + b), in, c.sendGains[b], c.targetSendGains[b], n);
    // The new gains become current only after the ramp has used the old ones.
    std::memcpy(c.gains, c.targetGains, sizeof(c.gains));
    for (int b = 0; b < g_mix.buses; ++b) c.sendGains[b] = c.targetSendGains[b];
    c.gainsChanged = 0;
    if (n > 0) c.lastSample = in[n - 1];
    // The steady part is written straight after the samples the ramp delivered.
    at = n;
    frames -= ramp;
    if (frames <= 0) return;
  }
  const int n = c.chain->pull(c.chain, in, frames);
  if (n < 0) {
    EndChannel(slot);
    VOICE_channelEnded(slot);
    return;
  }
  if (n == 0) return;
  c.lastSample = in[n - 1];
  for (int k = 0; k < g_mix.outputs; ++k)
    if (c.gains[k] != 0.0f) AddScaled(Acc(k) + at, in, c.gains[k], n);
  for (int b = 0; b < g_mix.buses; ++b)
    if (c.sendGains[b] != 0.0f) AddScaled(Acc(MIX_MAX_OUTPUTS + b) + at, in, c.sendGains[b], n);
}

// Mixes one block (frames <= 256) and adds it to the interleaved output.
void MixBlock(float* out, int frames, int channels) {
  for (int k = 0; k < MIX_MAX_OUTPUTS + g_mix.buses; ++k) {
    // Rows between the layout's outputs and the buses are unused.
    if (k >= g_mix.outputs && k < MIX_MAX_OUTPUTS) continue;
    float* acc = Acc(k);
    std::memset(acc, 0, sizeof(float) * std::size_t(frames));
    // Tails go in right after clearing, so a channel that ends during this block fades out at the
    // start of the next one.
    SpreadTail(acc, g_mix.tails[k], frames);
  }
  for (int slot = 0; slot < g_mix.count; ++slot)
    if (g_mix.channels[slot].state == MIX_PLAYING && g_mix.channels[slot].chain) MixChannelBlock(slot, frames);
  const std::uint8_t* order = kLayouts[g_mix.layout].order;
  // With fewer output channels than the layout has, the surplus slots are dropped, not folded in;
  // with more, the extra ones are left untouched.
  const int used = channels < g_mix.outputs ? channels : g_mix.outputs;
  for (int j = 0; j < used; ++j) {
    const float* acc = Acc(order[j]);
    for (int f = 0; f < frames; ++f) out[std::size_t(f) * std::size_t(channels) + std::size_t(j)] += acc[f];
  }
}

void MixSeam(float* out, int frames, int channels, void*) { MIX_mix(out, frames, channels); }
void TickSeam(void*) { VOICE_tick(); }

// Also false while the mixer is stopped, which makes the slot functions below do nothing or report
// an error then.
bool SlotOk(int slot) { return g_mix.channels && slot >= 0 && slot < g_mix.count; }

}  // namespace

MixerState& MIX_state() { return g_mix; }

int MIX_layoutOutputs(int layout) { return layout >= 0 && layout < 4 ? kLayouts[layout].outputs : 0; }
const std::uint8_t* MIX_layoutOrder(int layout) { return layout >= 0 && layout < 4 ? kLayouts[layout].order : nullptr; }
const std::uint8_t* MIX_panTable(int k) {
  return g_mix.pan && k >= 0 && k < MIX_MAX_OUTPUTS ? g_mix.pan + std::size_t(k) * 256 : nullptr;
}

MixChannel* MIX_channel(int slot) { return SlotOk(slot) ? &g_mix.channels[slot] : nullptr; }

// Overwrites g_mix without freeing it, so a running mixer must go through MIX_freeChannels first.
// On failure everything is freed and the state is reset.
bool MIX_startChannels(int count) {
  const SndEngine& e = SND_engine();
  g_mix = MixerState{};
  g_mix.layout = e.state.speakerLayout;
  g_mix.outputs = kLayouts[g_mix.layout].outputs;
  g_mix.buses = e.state.auxBuses < MIX_MAX_BUSES ? e.state.auxBuses : MIX_MAX_BUSES;
  g_mix.mixRate = e.active.mixRate;
  g_mix.count = count;
  // One allocation holds all the channels, followed by the current and target send gains of each.
  // With 2 buses, every channel has 4 floats there.
  const std::size_t perChannel = sizeof(MixChannel) + 2 * sizeof(float) * std::size_t(g_mix.buses);
  auto* channels = static_cast<std::uint8_t*>(SND_alloc(perChannel * std::size_t(count) + 16));
  g_mix.pan = static_cast<std::uint8_t*>(SND_alloc(MIX_MAX_OUTPUTS * 256));
  const std::size_t accFloats = std::size_t(MIX_MAX_OUTPUTS + MIX_MAX_BUSES + 1) * MIX_BLOCK_FRAMES;
  g_mix.block = SND_alloc(accFloats * sizeof(float) + 64);
  if ((!channels && count) || !g_mix.pan || !g_mix.block) {
    SND_free(channels);
    SND_free(g_mix.pan);
    SND_free(g_mix.block);
    g_mix = MixerState{};
    return false;
  }
  std::memset(channels, 0, perChannel * std::size_t(count));
  g_mix.channels = reinterpret_cast<MixChannel*>(channels);
  auto* gains = reinterpret_cast<float*>(channels + sizeof(MixChannel) * std::size_t(count));
  for (int i = 0; i < count; ++i) {
    g_mix.channels[i].sendGains = gains + std::size_t(i) * 2 * std::size_t(g_mix.buses);
    g_mix.channels[i].targetSendGains = g_mix.channels[i].sendGains + g_mix.buses;
  }
  // Rounds up to a 64-byte boundary, using the 64 spare bytes of the allocation. A row is 1024
  // bytes, so every row is aligned as well. The original pointer stays in g_mix.block for freeing.
  const auto at = (reinterpret_cast<std::uintptr_t>(g_mix.block) + 63) & ~std::uintptr_t(63);
  g_mix.acc = reinterpret_cast<float*>(at);
  // The last row, behind all the bus rows, receives what each channel pulls in turn.
  g_mix.scratch = g_mix.acc + std::size_t(MIX_MAX_OUTPUTS + MIX_MAX_BUSES) * MIX_BLOCK_FRAMES;
  BuildPanTables(g_mix.layout);
  SndEngine& engine = SND_engine();
  // The core's seam stays with whoever set it (tests feed signals there);
  // otherwise the voices are what it mixes.
  if (!engine.voices.mix && !engine.voices.tick) engine.voices = SndVoiceSeam{&MixSeam, &TickSeam, nullptr, nullptr};
  return true;
}

void MIX_freeChannels() {
  // The chains are reached through the channel memory, so they go before it is freed.
  for (int slot = 0; slot < g_mix.count; ++slot) SND_chainDestroy(g_mix.channels[slot].chain);
  SndEngine& engine = SND_engine();
  // A seam set by someone else is left in place.
  if (engine.voices.mix == &MixSeam) engine.voices = SndVoiceSeam{};
  SND_free(g_mix.channels);
  SND_free(g_mix.pan);
  SND_free(g_mix.block);
  g_mix = MixerState{};
}

void MIX_mix(float* out, int frames, int channels) {
  if (!g_mix.channels) return;
  for (int done = 0; done < frames;) {
    // 600 frames, for example, are mixed as 256, 256 and 88.
    const int n = frames - done < MIX_BLOCK_FRAMES ? frames - done : MIX_BLOCK_FRAMES;
    MixBlock(out + std::size_t(done) * std::size_t(channels), n, channels);
    done += n;
  }
}

// On a bad slot the stages are not taken over and remain the caller's. Any earlier chain is
// destroyed without a click tail. All gains start at zero, so MIX_setTargets must come after this
// call and before MIX_play.
int MIX_prepareChannel(int slot, SndStage* decoder, SndStage* tempo) {
  if (!SlotOk(slot)) return SND_ERR_HANDLE;
  MixChannel& c = g_mix.channels[slot];
  SND_chainDestroy(c.chain);
  // Resetting the channel would lose these pointers into the shared allocation.
  float* sendGains = c.sendGains;
  float* targetSendGains = c.targetSendGains;
  c = MixChannel{};
  c.sendGains = sendGains;
  c.targetSendGains = targetSendGains;
  for (int b = 0; b < g_mix.buses; ++b) sendGains[b] = targetSendGains[b] = 0.0f;
  c.chain = SND_chainInsert(SND_chainInsert(nullptr, decoder), tempo);
  c.decoder = decoder;
  c.tempo = tempo;
  c.state = MIX_PREPARED;
  return 0;
}

void MIX_setStep(int slot, std::uint32_t step) {
  if (!SlotOk(slot) || !g_mix.channels[slot].chain) return;
  MixChannel& c = g_mix.channels[slot];
  if (step > MIX_MAX_STEP) step = MIX_MAX_STEP;
  if (!c.resampler) {
    // The quality setting is read only when the resampler is made; later calls change just the
    // step.
    c.resampler = MIX_makeResampler(SND_engine().active.resamplerQuality >= 50);
    if (!c.resampler) return;
    // Inserting can change the head of the chain, so the result must be stored.
    c.chain = SND_chainInsert(c.chain, c.resampler);
  }
  MIX_resamplerSetStep(c.resampler, step);
}

namespace {

// Puts the filter at `link` into the channel's chain or takes it out.
void SetFilter(MixChannel& c, SndStage*& link, bool on, SndStage* (*make)(), void (*set)(SndStage*, int, int),
               int hz) {
  if (!on) {
    if (link) {
      // The stage is unlinked before it is destroyed, so the chain never points at a freed stage.
      c.chain = SND_chainRemove(c.chain, link);
      link->destroy(link);
      link = nullptr;
    }
    return;
  }
  if (!link) {
    link = make();
    if (!link) return;
    c.chain = SND_chainInsert(c.chain, link);
  }
  set(link, hz, g_mix.mixRate);
}

}  // namespace

void MIX_setLowPass(int slot, int hz) {
  if (!SlotOk(slot) || !g_mix.channels[slot].chain) return;
  MixChannel& c = g_mix.channels[slot];
  if (hz < 0) hz = 0;
  // At a mixing rate of 48000, a cutoff of 23999 keeps the filter and 24000 removes it.
  SetFilter(c, c.lowPass, hz * 2 < g_mix.mixRate, &MIX_makeLowPass, &MIX_lowPassSet, hz);
}

void MIX_setHighPass(int slot, int hz) {
  if (!SlotOk(slot) || !g_mix.channels[slot].chain) return;
  MixChannel& c = g_mix.channels[slot];
  SetFilter(c, c.highPass, hz > 0, &MIX_makeHighPass, &MIX_highPassSet, hz);
}

void MIX_setTempo(int slot, std::uint16_t tempo) {
  if (!SlotOk(slot)) return;
  MixChannel& c = g_mix.channels[slot];
  if (c.tempo && c.tempo->setTempo) c.tempo->setTempo(c.tempo, tempo);
}

// Reads MIX_MAX_OUTPUTS gains whatever the layout, and one send gain per bus. A playing channel
// ramps to them in its next block; of several calls before that, the last one counts.
void MIX_setTargets(int slot, const float* gains, const float* sendGains) {
  if (!SlotOk(slot)) return;
  MixChannel& c = g_mix.channels[slot];
  for (int k = 0; k < MIX_MAX_OUTPUTS; ++k) c.targetGains[k] = gains[k];
  for (int b = 0; b < g_mix.buses; ++b) c.targetSendGains[b] = sendGains[b];
  c.gainsChanged = 1;
}

void MIX_play(int slot) {
  if (!SlotOk(slot)) return;
  MixChannel& c = g_mix.channels[slot];
  // A channel that is idle or already playing is left alone.
  if (c.state != MIX_PREPARED) return;
  // A sound starts at its gains; only later changes are ramped.
  std::memcpy(c.gains, c.targetGains, sizeof(c.gains));
  for (int b = 0; b < g_mix.buses; ++b) c.sendGains[b] = c.targetSendGains[b];
  c.gainsChanged = 0;
  c.state = MIX_PLAYING;
}

void MIX_release(int slot) {
  if (!SlotOk(slot)) return;
  MixChannel& c = g_mix.channels[slot];
  // Only a playing channel can have been heard, so only it leaves a click tail. Unlike a sound
  // that runs out, a release does not call VOICE_channelEnded.
  if (c.state == MIX_PLAYING)
    EndChannel(slot);
  else {
    SND_chainDestroy(c.chain);
    c.chain = c.decoder = c.tempo = c.resampler = c.lowPass = c.highPass = nullptr;
    c.state = MIX_IDLE;
  }
}

std::int32_t MIX_position(int slot) {
  if (!SlotOk(slot)) return SND_ERR_HANDLE;
  const MixChannel& c = g_mix.channels[slot];
  // Gives 0 for a channel without a decoder, or one whose decoder reports no position.
  return c.decoder && c.decoder->position ? c.decoder->position(c.decoder) : 0;
}
