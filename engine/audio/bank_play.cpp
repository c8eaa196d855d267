// Playing a bank's sound: every layer whose key and velocity ranges hold
// the request starts on voices of its own, and the started layers are
// linked into one voice group.
#include <algorithm>
#include <cstring>

#include "engine/audio/bank.h"
#include "engine/audio/bank_internal.h"
#include "engine/audio/decode.h"
#include "engine/audio/mixer.h"
#include "engine/audio/snd_internal.h"
#include "engine/audio/tempo.h"
#include "engine/audio/voice.h"

namespace {

// Pan position 0..127 of a layer to a 16-bit angle: a sine law from hard
// left through the centre (64) to hard right.
const std::int16_t kLayerPan[128] = {
    -16384, -16377, -16362, -16337, -16302, -16258, -16203, -16139, -16065, -15982, -15889, -15786, -15674,
    -15552, -15421, -15281, -15132, -14973, -14806, -14629, -14444, -14250, -14047, -13836, -13617, -13389,
    -13154, -12910, -12659, -12400, -12134, -11860, -11579, -11292, -10997, -10696, -10388, -10074, -9755,
    -9429,  -9097,  -8760,  -8418,  -8071,  -7719,  -7362,  -7001,  -6635,  -6266,  -5893,  -5516,  -5136,
    -4753,  -4367,  -3978,  -3587,  -3194,  -2799,  -2402,  -2004,  -1605,  -1204,  -803,   -401,   0,
    408,    816,    1223,   1630,   2036,   2440,   2843,   3244,   3643,   4040,   4434,   4826,   5215,
    5600,   5982,   6360,   6734,   7104,   7470,   7831,   8187,   8538,   8884,   9224,   9559,   9887,
    10210,  10526,  10835,  11138,  11434,  11723,  12004,  12279,  12545,  12804,  13054,  13297,  13531,
    13757,  13975,  14183,  14383,  14574,  14756,  14929,  15092,  15246,  15391,  15526,  15652,  15767,
    15873,  15969,  16055,  16132,  16198,  16254,  16300,  16336,  16362,  16377,  16383,
};

// The last group id handed out, kept between plays. BANK_play changes it under the sound lock, and
// id 0 is left out because it marks a voice without a group.
std::uint8_t g_groupCounter = 0;
// More layers than voices can start only by stealing from each other.
constexpr int kMaxStarted = 256;

// Holds the sound lock for a scope, so every return of BANK_play releases it. A copy would unlock
// a second time, hence the deleted copies.
struct Lock {
  Lock() { SND_lock(); }
  ~Lock() { SND_unlock(); }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;
};

// The next group id (1..255) that no playing voice uses. With every id in
// use (more voices than ids) the next one is taken after one full round.
std::uint8_t NextGroup() {
  const SndVoice* voices = VOICE_table();
  for (int tries = 0; tries < 255; ++tries) {
    // The 8-bit counter wraps from 255 to 0 and is moved on to 1.
    if (++g_groupCounter == 0) g_groupCounter = 1;
    bool used = false;
    for (int s = 0; s < VOICE_count() && !used; ++s)
      used = voices[s].state != VOICE_FREE && voices[s].group == g_groupCounter;
    if (!used) break;
  }
  return g_groupCounter;
}

int Clamp127(int v) { return std::clamp(v, 0, 127); }

// Builds every channel's chain of an allocated voice; false when one
// cannot be built (the chains built so far are released by the caller's
// stop).
bool BuildChains(const SndVoice& master, const BankLayer& l, const std::uint8_t* bank, std::size_t bytes,
                 std::uint16_t tempo) {
  for (int c = 0; c < l.channels; ++c) {
    const int slot = master.channelSlots[c];
    SndDecoderArgs a{};
    a.data = bank + l.dataOffset[c];
    a.dataEnd = bank + bytes;
    // Every channel's second offset counts from channel 0's data. The 64-bit sum keeps a negative
    // or very large offset from wrapping into the bank; outside it, data2 stays null.
    const std::int64_t second = std::int64_t(l.dataOffset[0]) + l.secondOffset[c];
    if (second >= 0 && second < std::int64_t(bytes)) {
      a.data2 = bank + second;
      a.data2End = bank + bytes;
    }
    a.channels = l.channels;
    a.length = l.length;
    a.loopStart = l.loopStart;
    a.loopEnd = l.loopEnd;
    a.sixteenBit = l.format != SND_FMT_PCM8;
    a.voiceSlot = slot;
    a.cpuFeatures = SND_state().cpuFeatures;
    a.option = l.option;
    SndStage* decoder = SND_createDecoder(l.format, a);
    if (!decoder) return false;
    // Without tempo data for the channel the chain has no tempo stage, and the requested tempo
    // does not change its sound.
    SndStage* tempoStage = l.tempo[c].data ? SND_createTempoStage(l.tempo[c].data, l.tempo[c].length, tempo) : nullptr;
    MIX_prepareChannel(slot, decoder, tempoStage);
  }
  return true;
}

// Starts one layer; its handle, or a negative code.
std::int32_t StartLayer(int bankSlot, int index, const SndPlayParams& p, const BankLayer& l, int soundPitch,
                        const std::uint8_t* bank, std::size_t bytes) {
  const SndConfig& config = SND_engine().active;
  // Pools are tried in order. One that does not accept the layer's class, has no voices to give or
  // fails to build its chains passes the layer on to the next.
  for (int pool = 0; pool < config.voicePoolCount; ++pool) {
    std::uint8_t flags = 0;
    if (!VOICE_matchPool(std::uint16_t(l.classFlags), config.voicePoolMasks[pool], &flags)) continue;
    std::int32_t handle = -1;
    const int master = VOICE_allocate(l.channels, std::clamp(l.priority, 0, 255), &handle, 0, VOICE_count());
    if (master < 0) continue;
    SndVoice* voices = VOICE_table();
    SndVoice& m = voices[master];
    // The clamp also keeps the index inside the 128 entries. The random part is drawn once, so all
    // channels of the layer share it.
    const std::int16_t layerPan = kLayerPan[Clamp127(l.pan + SND_randomRange(l.panRange))];
    // One key is 100 units: key 62 on root 60 with a fine tune of 10 gives 210, before the two
    // random parts.
    const int basePitch = l.fineTune + (p.key - l.rootKey) * 100 + soundPitch + SND_randomRange(l.tuneRange);
    const int volume = Clamp127(l.volume + SND_randomRange(l.volumeRange));
    const bool hasVolumeTable = l.volumeTable && l.volumeTableLength > 0;
    const bool hasPitchTable = l.pitchTable && l.pitchTableLength > 0;
    // The table test comes first, so a length of 0 never becomes a divisor.
    const std::uint8_t pitchPos =
        hasPitchTable && l.pitchRandom ? std::uint8_t(SND_random() % std::uint32_t(l.pitchTableLength)) : 0;
    // The second remainder keeps the start inside a table shorter than the random range: with
    // range 8 and length 5, draws of 5..7 become 0..2.
    const std::uint8_t volumePos = hasVolumeTable && l.volumeTableRandom
                                       ? std::uint8_t(SND_random() % std::uint32_t(l.volumeTableRandom) %
                                                      std::uint32_t(l.volumeTableLength))
                                       : 0;
    for (int c = 0; c < l.channels; ++c) {
      SndVoice& v = voices[m.channelSlots[c]];
      v.flags = flags;
      v.layerPanAngle = layerPan;
      v.pitchBend = p.pitchBend;
      // Velocity scales the layer's volume: 100 * 64 / 127 gives 50.
      v.velocityVolume = std::uint8_t(p.velocity * volume / 127);
      v.volume = float(p.volume) / 127.0f;
      v.rampStep = 0;
      v.channelVolume = std::uint8_t(Clamp127(p.channelVolume));
      v.sendLevel = std::uint8_t(Clamp127(p.sendLevel));
      v.volumeCurve = reinterpret_cast<const std::int8_t*>(l.volumeCurve);
      VOICE_startEnvelope(m.channelSlots[c], reinterpret_cast<const SndEnvelopePoint*>(l.envelope),
                          l.envelope ? l.envelopeCount : 0, l.envelopeStart);
      v.volumeTable = hasVolumeTable ? l.volumeTable : nullptr;
      v.volumeTableLength = hasVolumeTable ? std::uint8_t(l.volumeTableLength) : 0;
      v.volumeTablePos = volumePos;
      v.lowFrequency = c == 5 ? 1 : 0;
      v.bankSlot = std::int16_t(bankSlot);
      v.soundIndex = std::int16_t(index);
      v.length = l.length;
      v.loopEnd = l.loopEnd;
      // The field has 16 bits, so a rate of 96000 is held at 65535 instead of wrapping.
      v.sampleRate = std::uint16_t(std::min(l.rate, 65535));
      v.format = std::uint8_t(l.format);
      v.channelCount = std::uint8_t(l.channels);
      v.loopMode = std::uint8_t(l.loopMode);
      v.tempo = p.tempo;
      v.channelAngles[c] = std::int16_t(l.angle[c]);
    }
    // Held to the signed 16-bit range, then stored unsigned: -100 is kept as 65436.
    m.basePitch = std::uint16_t(std::clamp(basePitch, -32768, 32767));
    m.bendRange = std::int16_t(std::clamp(l.bendRange * 100, -32768, 32767));
    m.bendCurve = l.bendCurve;
    m.pitchTable = hasPitchTable ? l.pitchTable : nullptr;
    m.pitchTableLength = hasPitchTable ? std::uint8_t(l.pitchTableLength) : 0;
    m.pitchTableDepth = std::int16_t(std::clamp(l.pitchDepth, -32768, 32767));
    m.pitchTablePos = pitchPos;
    m.pitchMultiplier = p.pitch;
    m.cachedPitch = 0;
    if (l.channels == 1) {
      // Angles wrap at 16 bits, so a sum of 40000 becomes -25536.
      m.panAngle = std::int16_t(std::uint16_t(l.angle[0] + p.panAngle + layerPan));
      m.panValue = p.panValue;
    } else {
      // Has to run before the loop, which adds each channel's own angle to the panAngle it finds
      // in the voice.
      VOICE_turn(handle, -1, VOICE_TURN_DEFAULT);
      for (int c = 0; c < l.channels; ++c) {
        SndVoice& v = voices[m.channelSlots[c]];
        v.panAngle = std::int16_t(std::uint16_t(v.panAngle + l.angle[c]));
      }
    }
    if (!BuildChains(m, l, bank, bytes, p.tempo)) {
      // Frees the voices and the chains already built, so the next pool starts with nothing held.
      VOICE_stop(handle);
      continue;
    }
    VOICE_begin(master, p.lowPass, p.highPass);
    return handle;
  }
  return SND_ERR_NOSLOT;
}

}  // namespace

int SND_randomRange(int r) {
  r = std::clamp(r, 0, 65536);
  return int((std::int64_t(r) * (std::int64_t(SND_random() % 32768) - 16384)) >> 14);
}

int BANK_play(int slot, int index, const SndPlayParams* params) {
  if (!SND_isRunning()) return SND_ERR_NOTRUNNING;
  SndPlayParams p{};
  if (params)
    p = *params;
  else
    SND_initPlayParams(&p);
  // Changes the local copy only; the caller's parameters stay as they were.
  p.tempo = std::uint16_t(std::clamp<int>(p.tempo, 2048, 8192));
  Lock lock;
  const std::uint8_t* bank = BANK_address(slot);
  BankTagReader reader{};
  // The order matters: BANK_soundTags may be asked only about a registered bank, so the null test
  // stands before it.
  if (!bank || BANK_busy(slot) || !BANK_soundTags(slot, index, reader)) return SND_ERR_HANDLE;
  const std::size_t bytes = BANK_bytes(slot);
  const std::uint8_t group = NextGroup();
  std::int32_t started[kMaxStarted];
  int count = 0;
  int soundPitch = 0;
  bool first = true;
  BankLayer layer;
  while (BANK_readLayer(reader, layer) == 1) {
    // The first layer in the stream sets one random pitch for the whole sound, so its layers stay
    // in tune with each other. It counts even when that layer is then skipped for a fault or its
    // ranges.
    if (first) {
      if (layer.soundPitchRandom) soundPitch = SND_randomRange(layer.soundPitchRandom);
      first = false;
    }
    // A layer with a fault is left out and the others still play.
    if (BANK_layerFault(layer, bytes)) continue;
    if (p.velocity < layer.velLow || p.velocity > layer.velHigh || p.key < layer.keyLow || p.key > layer.keyHigh)
      continue;
    const std::int32_t h = count < kMaxStarted ? StartLayer(slot, index, p, layer, soundPitch, bank, bytes)
                                                     : SND_ERR_NOSLOT;
    // A layer that cannot start ends the whole sound: those started before it are stopped and its
    // code is returned.
    if (h < 0) {
      for (int i = 0; i < count; ++i) VOICE_stop(started[i]);
      return h;
    }
    started[count++] = h;
  }
  // A later layer may have taken the voices of an earlier one, so the stopped handles are dropped.
  // Packing in place works because kept never passes i.
  int kept = 0;
  for (int i = 0; i < count; ++i)
    if (VOICE_isStopped(started[i]) == 0) started[kept++] = started[i];
  if (kept == 0) return SND_ERR_NOSLOT;
  if (kept == 1) return started[0];
  // The last layer left becomes the leader, and its handle is the one returned.
  for (int i = 0; i < kept; ++i) VOICE_setGroup(started[i], group, i == kept - 1);
  return started[kept - 1];
}
