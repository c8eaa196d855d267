// The voice table: allocation and stealing, handles and groups, pitch and
// gain, the per-tick update, pan angles and the live parameters.
#include "engine/audio/voice.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "engine/audio/snd_internal.h"
#include "engine/audio/stage.h"
#include "engine/audio/voice_internal.h"

namespace {

// Null until VOICE_startTable succeeds and again after VOICE_freeTable; g_count is 0 whenever it
// is null, so the slot checks and scans below hold in both states.
SndVoice* g_voices = nullptr;
int g_count = 0;
// Moves in steps of 256, which leaves the low byte of a handle for the slot: generation 512 and
// slot 5 make handle 517. Slots must therefore fit in eight bits.
std::int32_t g_voiceGeneration = 0;
float* g_voiceSendGains = nullptr;

// Scoped lock. Public functions call one another while holding it (VOICE_playStage runs
// VOICE_allocate, VOICE_startEnvelope and VOICE_begin), so SND_lock must let the same thread enter
// again.
struct Lock {
  Lock() { SND_lock(); }
  ~Lock() { SND_unlock(); }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;
};

std::uint32_t Ticks() { return SND_state().ticks; }

bool VoiceSlotOk(int slot) { return g_voices && slot >= 0 && slot < g_count; }

// ---- channel angles ---------------------------------------------------------------

// High bytes of the angles, per channel count 1, 2, 4, 6 (index 0..3).
int CountIndex(int n) { return n == 1 ? 0 : n == 2 ? 1 : n == 4 ? 2 : n == 6 ? 3 : -1; }
const std::uint8_t kTurnDefaultStereo[4][6] = {{0}, {192, 64}, {192, 64, 192, 64}, {192, 0, 64, 192, 64, 0}};
const std::uint8_t kSpread[4][6] = {{0}, {224, 32}, {224, 32, 160, 96}, {224, 0, 32, 160, 96, 0}};
// Which channel holds centre, left, right, left surround, right surround,
// low frequency.
const std::int8_t kPositionMap[4][6] = {
    {0, -1, -1, -1, -1, -1}, {-1, 0, 1, -1, -1, -1}, {-1, 0, 1, 2, 3, -1}, {1, 0, 2, 3, 4, 5}};

// The table byte becomes the high byte of a 16-bit turn, where 65536 is a full circle. For two
// channels, layout 1 gives 192 << 8 = 0xC000 (-90 degrees) on the left, and the wider layouts give
// 224 << 8 = 0xE000 (-45 degrees).
std::int16_t TurnDefault(int n, int channel) {
  const int layout = SND_state().speakerLayout;
  const int i = CountIndex(n);
  if (i < 0 || channel >= n || layout == 0) return 0;
  const std::uint8_t hi = layout == 1 ? kTurnDefaultStereo[i][channel] : kSpread[i][channel];
  return std::int16_t(std::uint16_t(hi << 8));
}

// ---- gains --------------------------------------------------------------------------

void ComputeGain(SndVoice& v) {
  // 16129 is 127 x 127, the full scale of velocity and envelope together. Volume 1.0, velocity 64
  // and envelope 127 give 64 x 127 / 16129, about 0.504. The envelope level is kept with 16
  // fraction bits, dropped here.
  float g = v.volume * float(v.velocityVolume) * float(v.envLevel >> 16) / 16129.0f;
  if (v.volumeTable && v.volumeTableLength) g = g * float(v.volumeTable[v.volumeTablePos]) / 127.0f;
  if (v.volumeCurve) {
    // The curve has 128 entries, so the gain is rounded to an index and clamped to stay inside it:
    // 0.5 gives 63.5, read at 64. The master gain is applied afterwards and so is not bent by the
    // curve.
    long index = std::lround(g * 127.0f);
    index = index < 0 ? 0 : index > 127 ? 127 : index;
    g = float(v.volumeCurve[index]) / 127.0f;
  }
  v.gain = g * SND_state().masterGain;
}

// Works from the stored v.gain, so ComputeGain has to run first when volume, velocity or envelope
// moved. A change of angle, send level or channel volume alone needs just this step.
void ComputeSpeakerGains(int slot) {
  const SndVoice& v = g_voices[slot];
  const MixerState& m = MIX_state();
  float gains[MIX_MAX_OUTPUTS] = {};
  const float scale = float(v.channelVolume) * v.gain / 127.0f;
  if (v.lowFrequency) {
    // A low frequency voice reaches the last output alone, and with fewer outputs than the maximum
    // its speaker gains stay 0; its sends are still set.
    if (m.outputs == MIX_MAX_OUTPUTS) gains[MIX_MAX_OUTPUTS - 1] = scale;
  } else if (m.pan) {
    // The pan table holds 256 entries per output, indexed by the high byte of the angle: 0xE000 on
    // output 1 reads entry 256 + 224 = 480. Layout 3 keeps the last output out of panning, since
    // low frequency voices use it.
    const int hi = std::uint16_t(v.panAngle) >> 8;
    const int panned = m.layout == 3 ? MIX_MAX_OUTPUTS - 1 : m.outputs;
    for (int k = 0; k < panned; ++k) gains[k] = scale * (float(m.pan[k * 256 + hi]) / 255.0f);
  }
  float sends[MIX_MAX_BUSES];
  for (int b = 0; b < MIX_MAX_BUSES; ++b) {
    // The sends follow the voice's gain but not its channel volume, so lowering the channel volume
    // leaves the send signal as it was.
    sends[b] = float(v.sendLevel) / 127.0f * v.gain;
    if (v.sendGains) v.sendGains[b] = sends[b];
  }
  MIX_setTargets(slot, gains, sends);
}

void Regain(int slot) {
  ComputeGain(g_voices[slot]);
  ComputeSpeakerGains(slot);
}

// ---- pitch ------------------------------------------------------------------------------

void ComputePitch(SndVoice& v) {
  // cachedPitch holds the factor from key, bend and pitch table; 0 asks for it to be worked out
  // again. Whoever changes one of those inputs must clear it, while a new pitchMultiplier needs no
  // clearing because it is applied below on each call.
  if (v.cachedPitch == 0) {
    int cents = std::int16_t(v.basePitch);
    if (v.bendRange) {
      const int b = v.bendCurve ? v.bendCurve[v.pitchBend] : v.pitchBend;
      // 64 is the centre of the bend. With a range of 200 cents, a bend of 96 adds (32 x 200) >> 6
      // = 100 cents.
      cents += ((b - 64) * v.bendRange) >> 6;
    }
    if (v.pitchTable && v.pitchTableLength) cents += ((int(v.pitchTable[v.pitchTablePos]) - 64) * v.pitchTableDepth) >> 6;
    v.cachedPitch = SND_pitchFactor(cents);
    // A factor of 0 would read as "to be computed" for ever.
    if (v.cachedPitch == 0) v.cachedPitch = 1;
  }
  // 4096 is unity for both factors, so a multiplier of 8192 on an unchanged pitch gives 8192,
  // double speed.
  const std::uint32_t f = std::uint32_t(v.pitchMultiplier) * v.cachedPitch / 4096;
  v.pitchFactor = std::uint16_t(f > 65535 ? 65535 : f);
}

// The step is in source samples per output sample with 16 fraction bits. The 16 lifts the pitch
// unity of 4096 to 65536: a 24000 Hz sound at a mix rate of 48000 gives 24000 x 16 / 48000 x 4096
// = 32768, half a sample. Without a mix rate the step is one whole sample.
std::uint32_t StepOf(const SndVoice& master) {
  const int mixRate = MIX_state().mixRate;
  if (mixRate <= 0) return 0x10000;
  const double step = double(master.sampleRate) * 16.0 / mixRate * master.pitchFactor;
  const double capped = step > double(MIX_MAX_STEP) ? double(MIX_MAX_STEP) : step;
  return std::uint32_t(std::llround(capped));
}

// Runs `f` on each channel slot of the voice whose master is `master`. A
// secondary slot that has ended on its own may since belong to another
// sound: it is passed over.
template <class F>
void OwnChannels(int master, F&& f) {
  std::int16_t slots[VOICE_MAX_CHANNELS];
  // Works on a copy of the list, so that f may change the master's entry during the loop. The
  // master itself is passed on whatever its state, so a callback that minds a free slot has to
  // test for it.
  std::memcpy(slots, g_voices[master].channelSlots, sizeof(slots));
  for (std::int16_t c : slots)
    if (c >= 0 && c < g_count &&
        (c == master || (g_voices[c].state != VOICE_FREE && g_voices[c].masterSlot == master)))
      f(int(c));
}

// The channels of a sound share the master's rate and pitch factor, which keeps them in step with
// one another; the pitch fields of secondary slots play no part.
void ApplyStep(int master) {
  const std::uint32_t step = StepOf(g_voices[master]);
  OwnChannels(master, [&](int c) { MIX_setStep(c, step); });
}

// ---- freeing and groups --------------------------------------------------------------------

void FreeSlot(int slot) {
  SndVoice& v = g_voices[slot];
  v.state = VOICE_FREE;
  v.group = 0;
  v.groupLeader = 0;
  // For a free slot startTick is the time it was freed; VOICE_allocate uses it to take the slot
  // that has been idle longest. The old handle may stay in place because VOICE_fromHandle turns
  // down free slots.
  v.startTick = std::int32_t(Ticks());
}

// A master has masterSlot -1 and so resolves to itself.
int MasterOf(int slot) {
  const int m = g_voices[slot].masterSlot;
  return m >= 0 && m < g_count ? m : slot;
}

// The masters an operation on `handle` reaches: every playing master of its
// group, or its own when it has none.
template <class F>
int ForEachOfHandle(std::int32_t handle, F&& f) {
  if (!SND_isRunning()) return SND_ERR_NOTRUNNING;
  const int slot = VOICE_fromHandle(handle);
  if (slot < 0) return slot;
  // Copied before f runs: StopMaster zeroes the group of the slots it frees, which would otherwise
  // end the scan's match early.
  const std::uint8_t group = g_voices[slot].group;
  if (!group) {
    f(slot);
    return slot;
  }
  // The state test leaves out free slots alone, so a leader waiting in VOICE_FINISHING is reached
  // as well. Secondary slots are skipped, since f is expected to spread to them through
  // OwnChannels.
  for (int s = 0; s < g_count; ++s)
    if (g_voices[s].state != VOICE_FREE && g_voices[s].group == group && g_voices[s].masterSlot < 0) f(s);
  return slot;
}

void StopMaster(int master) {
  OwnChannels(master, [](int c) {
    // The master comes through even when its own channel has already ended, and must not be
    // released a second time.
    if (g_voices[c].state == VOICE_FREE) return;
    MIX_release(c);
    FreeSlot(c);
  });
}

// Stops the sound that owns the slot together with its group. If the master's slot has already
// been freed, its handle no longer resolves and just the channels still tied to that master are
// stopped.
void StopOwner(int slot) {
  const int master = MasterOf(slot);
  const std::int32_t handle = g_voices[master].handle;
  if (VOICE_fromHandle(handle) == master)
    ForEachOfHandle(handle, StopMaster);
  else
    StopMaster(master);
}

// ---- envelope ------------------------------------------------------------------------------

const SndEnvelopePoint kFullForEver[1] = {{0x7FFFFFFF, 127}};

// Levels carry 16 fraction bits. Going from 0 to 64 in 128 ticks takes steps of 64 x 65536 / 128 =
// 32768, half a level per tick. The step is measured from the level really reached, so the
// rounding of one point is not carried into the next.
void EnterPoint(SndVoice& v, const SndEnvelopePoint& p) {
  v.envCountdown = p.duration;
  if (p.duration > 0) {
    v.envStep = std::int32_t((std::int64_t(p.level) * 65536 - v.envLevel) / p.duration);
  } else {
    // A point of no duration is reached at once; a negative one holds.
    if (p.duration == 0) v.envLevel = p.level * 65536;
    v.envStep = 0;
  }
}

// Advances the envelope by one tick; false when it ran past its last point.
bool EnvelopeTick(SndVoice& v, bool& changed) {
  // A voice without points, as VOICE_allocate leaves it, and one on a holding point both stay at
  // their level and live on.
  if (!v.envPoints || v.envCountdown < 0) return true;
  if (v.envCountdown > 0) --v.envCountdown;
  if (v.envStep) {
    v.envLevel += v.envStep;
    changed = true;
  }
  // A point of no duration arrives here with the countdown already 0, so it lasts until the next
  // tick and then gives way.
  if (v.envCountdown != 0) return true;
  ++v.envPointIndex;
  // Running past the last point makes VOICE_tick stop the sound. An envelope meant to sustain must
  // end on a point of negative duration.
  if (v.envPointIndex >= v.envPointCount) return false;
  EnterPoint(v, v.envPoints[v.envPointIndex]);
  changed = true;
  return true;
}

int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// Reaches the whole sound from whichever of its slots is named, but not the rest of its group. The
// caller must already hold the lock.
template <class F>
int ForChannels(int slot, F&& f) {
  if (!SND_isRunning()) return SND_ERR_NOTRUNNING;
  if (!VoiceSlotOk(slot) || g_voices[slot].state == VOICE_FREE) return SND_ERR_HANDLE;
  OwnChannels(MasterOf(slot), f);
  return 0;
}

// Fills the unused places of VOICE_liveParams, so that setting such a parameter succeeds without
// effect.
int Nothing(int, int) { return 0; }

// The pitch factor table: (2^(u/256) - 1) x 256 rounded, u = 0..255, and
// the same an octave up for the steps below 0.
struct PitchTables {
  std::uint8_t up[256];
  std::uint8_t down[256];
  PitchTables() {
    for (int u = 0; u < 256; ++u) {
      up[u] = std::uint8_t(std::lround((std::exp2(u / 256.0) - 1.0) * 256.0));
      // Holds the octave below unity, scaled to the same 256..511 range as the rising table: u =
      // 128 gives 106 in both. SND_pitchFactor makes up for the doubling by dividing by 512.
      const long d = std::lround((std::exp2(-u / 256.0 + 1.0) - 1.0) * 256.0);
      down[u] = std::uint8_t(d > 255 ? 255 : d);  // u = 0 is never read
    }
  }
};
// Filled during static initialisation, so a static initialiser in another source file cannot count
// on SND_pitchFactor.
const PitchTables kPitch;

}  // namespace

// Neutral values: key 60 and bend 64 add no cents, 4096 is unity for pitch and tempo, and 127 is
// full scale for the volumes. Callers start from these and change what they need.
void SND_initPlayParams(SndPlayParams* p) {
  *p = SndPlayParams{};
  p->volume = 127;
  p->pitchBend = 64;
  p->key = 60;
  p->velocity = 127;
  p->channelVolume = 127;
  p->sendLevel = 0;
  p->panAngle = 0;
  p->panValue = 0;
  p->pitch = 4096;
  p->tempo = 4096;
  p->unused = 4096;
  p->lowPass = 0xFFFF;
  p->highPass = 0;
}

std::uint16_t SND_pitchFactor(int cents) {
  // Beyond 16 octaves either way the factor is 0 or past the 16-bit range.
  cents = Clamp(cents, -16 * 1200, 16 * 1200);
  // Whole octaves double or halve the factor and the remainder goes through the table. For 1900
  // cents, a becomes 8192 with 700 left; u is 149, the table gives 127, and 8192 x 383 / 256 =
  // 12256, close to three times 4096.
  std::uint32_t a = 4096;
  while (cents >= 1200) {
    a *= 2;
    cents -= 1200;
  }
  while (cents <= -1200) {
    a /= 2;
    cents += 1200;
  }
  // 13981 / 65536 is close to 256 / 1200, which turns cents into 256ths of an octave.
  int u = (cents * 13981) >> 16;
  // The shift rounds downwards, so -1199 cents comes out as -256, one past the end of the table.
  if (u < -255) u = -255;
  const std::uint32_t f = u >= 0 ? a * (256 + kPitch.up[u]) / 256 : a * (256 + kPitch.down[-u]) / 512;
  return std::uint16_t(f > 65535 ? 65535 : f);
}

SndVoice* VOICE_table() { return g_voices; }
int VOICE_count() { return g_count; }

// The two groups of bits are matched separately. A sound with no bit in a group accepts whatever
// the pool has there; otherwise the two must share a bit. Sound 0x20 against pool 0x64 gives 0x04
// from the first group and 0x20 from the second, so 0x24. On a mismatch flags is left untouched.
bool VOICE_matchPool(std::uint16_t classFlags, std::uint16_t poolMask, std::uint8_t* flags) {
  std::uint32_t matched = 0;
  for (std::uint16_t group : {std::uint16_t(0x70C), std::uint16_t(0x60)}) {
    const std::uint16_t sound = classFlags & group, pool = poolMask & group;
    if (!sound) {
      matched |= pool;
    } else {
      if (!(sound & pool)) return false;
      matched |= sound & pool;
    }
  }
  if (flags) *flags = std::uint8_t(matched);
  return true;
}

bool VOICE_startTable(int voiceCount) {
  // Stays 0 until the table is fully set up, so no slot passes VoiceSlotOk before then or after a
  // failure.
  g_count = 0;
  g_voices = static_cast<SndVoice*>(SND_alloc(sizeof(SndVoice) * std::size_t(voiceCount) + 16));
  g_voiceSendGains = static_cast<float*>(SND_alloc(sizeof(float) * MIX_MAX_BUSES * std::size_t(voiceCount) + 16));
  if (!g_voices || !g_voiceSendGains || !MIX_startChannels(voiceCount)) {
    SND_free(g_voices);
    SND_free(g_voiceSendGains);
    g_voices = nullptr;
    g_voiceSendGains = nullptr;
    return false;
  }
  for (int i = 0; i < voiceCount; ++i) {
    SndVoice& v = g_voices[i];
    v = SndVoice{};
    // Slot and handle fields must start at -1, because 0 is a valid slot.
    v.handle = -1;
    for (auto& c : v.channelSlots) c = -1;
    v.masterSlot = -1;
    v.bankSlot = -1;
    v.sendGains = g_voiceSendGains + std::size_t(i) * MIX_MAX_BUSES;
  }
  g_count = voiceCount;
  return true;
}

// Takes no lock, so the caller has to keep the tick and the other voice calls out while the table
// goes away.
void VOICE_freeTable() {
  MIX_freeChannels();
  SND_free(g_voices);
  SND_free(g_voiceSendGains);
  g_voices = nullptr;
  g_voiceSendGains = nullptr;
  g_count = 0;
}

// Returns the master's slot or a negative error. The slots are all chosen before a single voice is
// stopped, so a request that cannot be met silences nothing.
int VOICE_allocate(int n, int priority, std::int32_t* handle, int first, int count) {
  if (!SND_isRunning()) return SND_ERR_NOTRUNNING;
  Lock lock;
  if (first < 0) first = 0;
  // A negative count means up to the end of the table, and a range running over the end is cut:
  // first 28 and count 10 in a table of 32 leave four slots, too few for n = 6.
  const int last = count < 0 || first + count > g_count ? g_count : first + count;
  if (n < 1 || n > VOICE_MAX_CHANNELS || last - first < n) return SND_ERR_NOSLOT;
  g_voiceGeneration += 256;
  if (g_voiceGeneration < 0) g_voiceGeneration = 0;
  int chosen[VOICE_MAX_CHANNELS];
  int found = 0;
  auto taken = [&](int s) {
    for (int i = 0; i < found; ++i)
      if (chosen[i] == s) return true;
    return false;
  };
  auto older = [](const SndVoice& a, const SndVoice& b) { return std::int32_t(a.startTick - b.startTick) < 0; };
  // Free slots come first, the one freed longest ago ahead of the others.
  while (found < n) {
    int best = -1;
    for (int s = first; s < last; ++s)
      if (g_voices[s].state == VOICE_FREE && !taken(s) && (best < 0 || older(g_voices[s], g_voices[best]))) best = s;
    if (best < 0) break;
    chosen[found++] = best;
  }
  // Without stealEqualPriority a request of priority 50 can take voices up to 49.
  const int limit = SND_engine().active.stealEqualPriority ? priority : priority - 1;
  while (found < n) {
    int best = -1;
    for (int s = first; s < last; ++s) {
      const SndVoice& v = g_voices[s];
      if (taken(s) || v.priority >= VOICE_UNSTEALABLE_PRIORITY || v.priority > limit) continue;
      // Of the voices that may be stolen, the lowest priority goes first and, among equals, the
      // one started earliest. By now the free slots in the range are used up, so the candidates
      // here are in use.
      if (best < 0 || v.priority < g_voices[best].priority ||
          (v.priority == g_voices[best].priority && older(v, g_voices[best])))
        best = s;
    }
    if (best < 0) return SND_ERR_NOSLOT;
    chosen[found++] = best;
  }
  // Sorted so that the master is the lowest slot and channel order follows slot order.
  for (int i = 1; i < n; ++i)
    for (int j = i; j > 0 && chosen[j - 1] > chosen[j]; --j) std::swap(chosen[j - 1], chosen[j]);
  // Stealing one channel ends the whole sound it belongs to, and its group. That may already have
  // freed a slot later in the list, hence the test on each turn.
  for (int i = 0; i < n; ++i)
    if (g_voices[chosen[i]].state != VOICE_FREE) StopOwner(chosen[i]);
  const std::int32_t h = chosen[0] + g_voiceGeneration;
  for (int i = 0; i < n; ++i) {
    SndVoice& v = g_voices[chosen[i]];
    // The send row belongs to the slot, not to the sound, so its pointer has to survive the reset.
    float* sends = v.sendGains;
    v = SndVoice{};
    v.sendGains = sends;
    v.state = VOICE_PLAYING;
    v.startTick = std::int32_t(Ticks());
    v.priority = std::uint8_t(Clamp(priority, 0, 255));
    v.bankSlot = -1;
    v.volume = 1.0f;
    v.velocityVolume = 127;
    v.envLevel = 127 << 16;
    v.channelVolume = 127;
    v.pitchBend = 64;
    v.tempo = 4096;
    v.pitchMultiplier = 4096;
    v.pitchFactor = 4096;
    v.channelCount = std::uint8_t(n);
    for (auto& c : v.channelSlots) c = -1;
    if (i == 0) {
      v.handle = h;
      v.masterSlot = -1;
      // The list lives in the master alone and includes the master itself. Secondary slots keep -1
      // here, which is why operations go through MasterOf first.
      for (int j = 0; j < n; ++j) v.channelSlots[j] = std::int16_t(chosen[j]);
    } else {
      v.handle = -1;
      v.masterSlot = std::int16_t(chosen[0]);
    }
  }
  if (handle) *handle = h;
  return chosen[0];
}

int VOICE_fromHandle(std::int32_t handle) {
  if (!g_voices || handle < 0) return SND_ERR_HANDLE;
  const int slot = handle & 0xFF;
  if (slot >= g_count) return SND_ERR_HANDLE;
  const SndVoice& v = g_voices[slot];
  // The whole handle is compared, not just the slot: once slot 5 is reused under handle 773, the
  // old 517 is refused.
  return v.state != VOICE_FREE && v.handle == handle ? slot : SND_ERR_HANDLE;
}

int VOICE_stop(std::int32_t handle) {
  Lock lock;
  return ForEachOfHandle(handle, StopMaster);
}

// A stale or negative handle counts as stopped. A group whose leader is waiting in VOICE_FINISHING
// does not.
int VOICE_isStopped(std::int32_t handle) {
  if (!SND_isRunning()) return SND_ERR_NOTRUNNING;
  Lock lock;
  return VOICE_fromHandle(handle) < 0 ? 1 : 0;
}

// Frees this channel alone; the other channels of an ungrouped sound play on until they end
// themselves. Takes no lock.
void VOICE_channelEnded(int slot) {
  if (!VoiceSlotOk(slot)) return;
  SndVoice& v = g_voices[slot];
  const std::uint8_t group = v.group;
  if (!group) {
    FreeSlot(slot);
    return;
  }
  // A group's leader outlives the others so that the group's handle stays
  // good while any member plays; it goes with the last of them.
  int others = 0;
  for (int s = 0; s < g_count; ++s)
    if (s != slot && g_voices[s].group == group && g_voices[s].state == VOICE_PLAYING && !g_voices[s].groupLeader)
      ++others;
  // With leader 2 and member 5, the end of 2 leaves it in VOICE_FINISHING while 5 plays. When 5
  // ends, no other member is left and the loop below frees 2 as well.
  if (v.groupLeader && v.state == VOICE_PLAYING && others > 0) {
    v.state = VOICE_FINISHING;
    return;
  }
  FreeSlot(slot);
  if (others == 0)
    for (int s = 0; s < g_count; ++s)
      if (g_voices[s].group == group && g_voices[s].state == VOICE_FINISHING) FreeSlot(s);
}

// Keeps the pointer rather than a copy, so the points must outlive the voice's use of them. More
// than 255 points are cut to 255.
void VOICE_startEnvelope(int slot, const SndEnvelopePoint* points, int count, int startLevel) {
  if (!VoiceSlotOk(slot)) return;
  Lock lock;
  SndVoice& v = g_voices[slot];
  if (!points || count <= 0) {
    points = kFullForEver;
    count = 1;
  }
  v.envPoints = points;
  v.envPointCount = std::uint8_t(count > 255 ? 255 : count);
  v.envPointIndex = 0;
  v.envLevel = Clamp(startLevel, 0, 127) << 16;
  EnterPoint(v, points[0]);
}

int VOICE_begin(int masterSlot, std::uint16_t lowPass, std::uint16_t highPass) {
  if (!SND_isRunning()) return SND_ERR_NOTRUNNING;
  Lock lock;
  if (!VoiceSlotOk(masterSlot) || g_voices[masterSlot].masterSlot >= 0) return SND_ERR_HANDLE;
  SndVoice& m = g_voices[masterSlot];
  // Cleared so that key, bend and tables filled in since VOICE_allocate take effect.
  m.cachedPitch = 0;
  ComputePitch(m);
  ApplyStep(masterSlot);
  OwnChannels(masterSlot, [&](int c) {
    MIX_setTempo(c, g_voices[c].tempo ? g_voices[c].tempo : m.tempo);
    MIX_setLowPass(c, lowPass);
    MIX_setHighPass(c, highPass);
    Regain(c);
    // Comes last, so that the channel starts with its step, tempo, filters and gains already in
    // place.
    MIX_play(c);
  });
  return masterSlot;
}

// Marks each channel still belonging to the sound, so that VOICE_channelEnded sees the group on
// whichever slot ends. Group 0 means no group.
int VOICE_setGroup(std::int32_t handle, std::uint8_t group, bool leader) {
  Lock lock;
  const int slot = VOICE_fromHandle(handle);
  if (slot < 0) return slot;
  OwnChannels(slot, [&](int c) {
    g_voices[c].group = group;
    g_voices[c].groupLeader = leader ? 1 : 0;
  });
  return slot;
}

// Uses StopMaster instead of StopOwner, so members of the same group that come from another bank
// keep playing.
void VOICE_stopBank(int bankSlot) {
  Lock lock;
  for (int s = 0; s < g_count; ++s)
    if (g_voices[s].state != VOICE_FREE && g_voices[s].masterSlot < 0 && g_voices[s].bankSlot == bankSlot) StopMaster(s);
}

void VOICE_defaultStartAngles(int n, std::int16_t* angles) {
  static const std::uint16_t kStart[7][6] = {{0},
                                            {0},
                                            {0xE000, 0x2000},
                                            {0},
                                            {0xE000, 0x2000, 0xA000, 0x6000},
                                            {0xE000, 0, 0x2000, 0xA000, 0x6000},
                                            {0xE000, 0, 0x2000, 0xA000, 0x6000, 0}};
  for (int c = 0; c < n && c < VOICE_MAX_CHANNELS; ++c) {
    std::uint16_t a = n >= 1 && n <= 6 ? kStart[n][c] : 0;
    // Layout 1 places a stereo pair at -90 and 90 degrees in place of -45 and 45.
    if (n == 2 && SND_state().speakerLayout == 1) a = c == 0 ? 0xC000 : 0x4000;
    angles[c] = std::int16_t(a);
  }
}

// Moves the voices on by one tick. It takes no lock itself, and voices in VOICE_FINISHING are
// passed over because their sound has already ended.
void VOICE_tick() {
  if (!g_voices) return;
  for (int s = 0; s < g_count; ++s) {
    SndVoice& v = g_voices[s];
    if (v.state != VOICE_PLAYING) continue;
    bool changed = false;
    // The pitch table runs on the master alone, as ApplyStep hands its step to the other channels;
    // the volume table, ramp and envelope run per channel.
    if (v.masterSlot < 0 && v.pitchTable && v.pitchTableLength) {
      if (++v.pitchTablePos >= v.pitchTableLength) v.pitchTablePos = 0;
      v.cachedPitch = 0;
      ComputePitch(v);
      ApplyStep(s);
    }
    if (v.volumeTable && v.volumeTableLength) {
      if (++v.volumeTablePos >= v.volumeTableLength) v.volumeTablePos = 0;
      changed = true;
    }
    if (v.rampStep != 0.0f) {
      v.volume += v.rampStep;
      if ((v.rampStep > 0 && v.volume >= v.rampTarget) || (v.rampStep < 0 && v.volume <= v.rampTarget)) {
        v.volume = v.rampTarget;
        v.rampStep = 0.0f;
      }
      // A ramp to a target below 0 is a fade that ends the sound: 0.02 with a step of -0.05 gives
      // -0.03 and stops it. A target of exactly 0 leaves the voice running in silence.
      if (v.volume < 0.0f) {
        StopOwner(s);
        // The slot has been freed, so its gains must not be set again.
        continue;
      }
      changed = true;
    }
    if (!EnvelopeTick(v, changed)) {
      StopOwner(s);
      continue;
    }
    if (changed) Regain(s);
  }
}

// ---- live parameters ------------------------------------------------------------------------

int VOICE_setPitch(int slot, int value) {
  Lock lock;
  if (!SND_isRunning()) return SND_ERR_NOTRUNNING;
  if (!VoiceSlotOk(slot) || g_voices[slot].state == VOICE_FREE) return SND_ERR_HANDLE;
  const int master = MasterOf(slot);
  g_voices[master].pitchFactor = std::uint16_t(Clamp(value, 0, 65535));
  ApplyStep(master);
  return 0;
}

int VOICE_setTempo(int slot, int value) {
  Lock lock;
  // Half to double speed around the unity of 4096.
  const auto tempo = std::uint16_t(Clamp(value, 2048, 8192));
  return ForChannels(slot, [&](int c) {
    g_voices[c].tempo = tempo;
    MIX_setTempo(c, tempo);
  });
}

// Leaves the ramp fields alone, so a ramp under way carries on from the new volume.
int VOICE_setVolume(int slot, int value) {
  Lock lock;
  const float volume = float(Clamp(value, 0, 32767)) / 32767.0f;
  return ForChannels(slot, [&](int c) {
    g_voices[c].volume = volume;
    Regain(c);
  });
}

int VOICE_setPanAngle(int slot, int value) {
  Lock lock;
  if (!SND_isRunning()) return SND_ERR_NOTRUNNING;
  if (!VoiceSlotOk(slot) || g_voices[slot].state == VOICE_FREE) return SND_ERR_HANDLE;
  SndVoice& v = g_voices[MasterOf(slot)];
  // Sounds of several channels keep their angles and the call still reports success; VOICE_turn
  // places those.
  if (v.channelCount != 1) return 0;
  v.panAngle = std::int16_t(std::uint16_t(value));
  ComputeSpeakerGains(MasterOf(slot));
  return 0;
}

int VOICE_setPanValue(int slot, int value) {
  Lock lock;
  const auto pan = std::int16_t(Clamp(value, -0x4000, 0x3FFF));
  return ForChannels(slot, [&](int c) { g_voices[c].panValue = pan; });
}

int VOICE_setSendLevel(int slot, int value) {
  Lock lock;
  // Brings the 0..32767 range down to the 0..127 of the stored level: 32767 >> 8 is 127.
  const auto level = std::uint8_t(Clamp(value, 0, 32767) >> 8);
  return ForChannels(slot, [&](int c) {
    g_voices[c].sendLevel = level;
    ComputeSpeakerGains(c);
  });
}

// The cutoff goes straight to the mixer and is not kept in the voice.
int VOICE_setLowPass(int slot, int value) {
  Lock lock;
  const int hz = Clamp(value, 0, 0xFFFF);
  return ForChannels(slot, [&](int c) { MIX_setLowPass(c, hz); });
}

int VOICE_setHighPass(int slot, int value) {
  Lock lock;
  const int hz = Clamp(value, 0, 0xFFFF);
  return ForChannels(slot, [&](int c) { MIX_setHighPass(c, hz); });
}

int VOICE_setChannelVolume(int slot, int value) {
  Lock lock;
  const auto volume = std::uint8_t(Clamp(value, 0, 32767) >> 8);
  return ForChannels(slot, [&](int c) {
    g_voices[c].channelVolume = volume;
    ComputeSpeakerGains(c);
  });
}

// Indexed by parameter number, so the order of the entries is part of the interface.
const VoiceLiveParam VOICE_liveParams[VOICE_LIVE_PARAMS] = {
    &VOICE_setPitch,    &VOICE_setTempo,   &VOICE_setVolume,        &VOICE_setPanAngle,
    &VOICE_setPanValue, &VOICE_setSendLevel, &VOICE_setLowPass,     &VOICE_setHighPass,
    &VOICE_setChannelVolume, &Nothing,     &Nothing,                &Nothing};

int VOICE_setVolumeByHandle(std::int32_t handle, int value) {
  Lock lock;
  const float volume = float(Clamp(value, 0, 127)) / 127.0f;
  return ForEachOfHandle(handle, [&](int master) {
    OwnChannels(master, [&](int c) {
      g_voices[c].volume = volume;
      // Ends a ramp in progress, which would otherwise move the volume away again on the next
      // tick.
      g_voices[c].rampStep = 0.0f;
      g_voices[c].rampTarget = volume;
      Regain(c);
    });
  });
}

int VOICE_setPitchMultiplier(std::int32_t handle, int value) {
  Lock lock;
  const auto multiplier = std::uint16_t(Clamp(value, 0, 65535));
  return ForEachOfHandle(handle, [&](int master) {
    g_voices[master].pitchMultiplier = multiplier;
    ComputePitch(g_voices[master]);
    ApplyStep(master);
  });
}

int VOICE_setSends(std::int32_t handle, int bus, int value) {
  Lock lock;
  if (bus < 0 || bus >= MIX_state().buses) return SND_ERR_HANDLE;
  const auto level = std::uint8_t(Clamp(value, 0, 127));
  return ForEachOfHandle(handle, [&](int master) {
    OwnChannels(master, [&](int c) {
      g_voices[c].sendLevel = level;
      ComputeSpeakerGains(c);
    });
  });
}

int VOICE_turn(std::int32_t handle, int position, int degrees) {
  Lock lock;
  return ForEachOfHandle(handle, [&](int master) {
    const SndVoice& m = g_voices[master];
    const int n = m.channelCount;
    const int i = CountIndex(n);
    const bool explicitAngle = degrees != VOICE_TURN_DEFAULT;
    // Degrees become a 16-bit turn that wraps: 90 gives 16384, and 450 gives 81920, which wraps to
    // the same 16384.
    const auto angle = std::int16_t(std::uint16_t(std::int64_t(degrees) * 65536 / 360));
    auto place = [&](int channel, std::int16_t a) {
      const int s = m.channelSlots[channel];
      if (s < 0 || s >= g_count || (s != master && g_voices[s].masterSlot != master) || g_voices[s].state == VOICE_FREE)
        return;
      g_voices[s].panAngle = a;
      ComputeSpeakerGains(s);
    };
    if (position == -1) {
      for (int c = 0; c < n && c < VOICE_MAX_CHANNELS; ++c) {
        // Turning the whole sound keeps its channels spread around the given angle. A stereo pair
        // turned to 90 degrees lands at 0x4000 + 0xE000 = 0x2000 after wrapping and 0x4000 +
        // 0x2000 = 0x6000, or 45 and 135 degrees.
        if (!explicitAngle)
          place(c, TurnDefault(n, c));
        else if (i >= 0)
          place(c, std::int16_t(std::uint16_t(angle + (kSpread[i][c] << 8))));
        else
          place(c, angle);
      }
      return;
    }
    if (i < 0 || position < 0 || position >= 6) return;
    const int c = kPositionMap[i][position];
    // The layout has no such channel, for example a centre in a sound of two or four, and nothing
    // moves.
    if (c < 0) return;
    place(c, explicitAngle ? angle : TurnDefault(n, c));
  });
}

std::int32_t VOICE_position(int slot) {
  Lock lock;
  if (!SND_isRunning()) return SND_ERR_NOTRUNNING;
  return MIX_position(slot);
}

// Returns a handle, or a negative error. On failure the source is destroyed here, so the caller
// must not use or destroy it afterwards.
std::int32_t VOICE_playStage(SndStage* source, int rate, std::int32_t length, std::int32_t loopEnd,
                             const SndPlayParams& params, int priority) {
  Lock lock;
  std::int32_t handle = 0;
  const int slot = VOICE_allocate(1, priority, &handle, 0, -1);
  if (slot < 0 || MIX_prepareChannel(slot, source, nullptr) < 0) {
    if (source) source->destroy(source);
    if (slot >= 0) VOICE_stop(handle);
    return slot < 0 ? slot : SND_ERR_HANDLE;
  }
  SndVoice& v = g_voices[slot];
  v.sampleRate = std::uint16_t(rate);
  v.length = length;
  v.loopEnd = loopEnd;
  v.volume = float(Clamp(params.volume, 0, 127)) / 127.0f;
  v.velocityVolume = std::uint8_t(Clamp(params.velocity, 0, 127));
  v.channelVolume = std::uint8_t(Clamp(params.channelVolume, 0, 127));
  v.sendLevel = std::uint8_t(Clamp(params.sendLevel, 0, 127));
  v.pitchBend = params.pitchBend;
  v.panAngle = std::int16_t(params.panAngle);
  v.panValue = params.panValue;
  // 100 cents per key around key 60: key 72 gives 1200 cents, a pitch factor of 8192. Keys below
  // 60 are stored as the unsigned image of a negative number, which ComputePitch casts back.
  v.basePitch = std::uint16_t(std::int16_t((int(params.key) - 60) * 100));
  v.pitchMultiplier = params.pitch;
  v.tempo = std::uint16_t(Clamp(params.tempo, 2048, 8192));
  VOICE_startEnvelope(slot, nullptr, 0, 127);
  // Has to follow the settings above, since it works out pitch and gains from them.
  VOICE_begin(slot, params.lowPass, params.highPass);
  return handle;
}

int VOICE_positionChannel(int n, int position) {
  const int i = CountIndex(n);
  return i < 0 || position < 0 || position >= 6 ? -1 : kPositionMap[i][position];
}

// Sets this one slot, not the other channels of its sound, and cancels its ramp.
int VOICE_setSlotVolume(int slot, float volume) {
  Lock lock;
  if (!SND_isRunning()) return SND_ERR_NOTRUNNING;
  if (!VoiceSlotOk(slot) || g_voices[slot].state == VOICE_FREE) return SND_ERR_HANDLE;
  g_voices[slot].volume = volume < 0.0f ? 0.0f : volume > 1.0f ? 1.0f : volume;
  g_voices[slot].rampStep = 0.0f;
  Regain(slot);
  return 0;
}
