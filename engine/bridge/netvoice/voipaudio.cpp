// Capture, the codecs, the talkers' mixer and playback of the voice chat.
#include "engine/bridge/netvoice/voipaudio.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/bridge/netlib/netsock.h"
#include "platform/audio_out/waveout.h"

namespace {

constexpr std::uint32_t kTag = NetFourCC("voip");
std::int32_t g_group = 0;

// ---- the codec registry ---------------------------------------------------

struct Codec {
  std::uint32_t id;
  const VoipCodecOps* ops;
  void* instance;
};
Codec g_codecs[kVoipMaxCodecs];
int g_codecCount = 0;
int g_active = -1;

// ---- "lpcm": big-endian 16-bit samples -----------------------------------

int g_lpcmInstance;
void* LpcmCreate(int) { return &g_lpcmInstance; }
void LpcmDestroy(void*) {}
int LpcmEncode(void*, std::uint8_t* out, const std::int16_t* samples, int count) {
  for (int i = 0; i < count; ++i) {
    const std::uint16_t s = std::uint16_t(samples[i]);
    out[2 * i] = std::uint8_t(s >> 8);
    out[2 * i + 1] = std::uint8_t(s);
  }
  return count * 2;
}
int LpcmDecode(void*, std::int32_t* acc, int room, const std::uint8_t* frame, int length) {
  int n = length / 2;  // whole samples only
  if (n > room) n = room;
  for (int i = 0; i < n; ++i) acc[i] += std::int16_t(std::uint16_t(frame[2 * i] << 8 | frame[2 * i + 1]));
  return n;
}
void LpcmReset(void*) {}
const VoipCodecOps kLpcm = {&LpcmCreate, &LpcmDestroy, &LpcmEncode, &LpcmDecode, &LpcmReset, nullptr};

// ---- "dvi ": a 3-bit adaptive differential code --------------------------

struct DviSteps {
  std::int16_t v[kVoipDviSteps];
  int n = 0;
  DviSteps() {
    int last = -1;
    for (long a = 300; a < 819100; a = a * 120 / 100) {
      const int c = int(a / 100);
      if (c != last && n < kVoipDviSteps) v[n++] = std::int16_t(c);
      last = c;
    }
  }
};
const DviSteps& Steps() {
  static const DviSteps s;
  return s;
}
constexpr int kAdjust[4] = {-2, -1, 2, 5};

struct DviState {
  int predictor = 0;
  int index = 0;
};

int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// The change one code stands for, applied to the state.
void DviApply(DviState* s, int code) {
  const int step = Steps().v[s->index];
  const int change = ((code & 2) ? step : 0) + ((code & 1) ? step / 2 : 0) + step / 4;
  s->predictor = Clamp((code & 4) ? s->predictor - change : s->predictor + change, -8191, 8191);
  s->index = Clamp(s->index + kAdjust[code & 3], 0, kVoipDviSteps - 1);
}

void* DviCreate(int) { return new (std::nothrow) DviState; }
void DviDestroy(void* i) { delete static_cast<DviState*>(i); }
void DviReset(void* i) { *static_cast<DviState*>(i) = DviState{}; }

int DviEncode(void* instance, std::uint8_t* out, const std::int16_t* samples, int count) {
  DviState* s = static_cast<DviState*>(instance);
  out[0] = std::uint8_t(s->predictor);
  out[1] = std::uint8_t(s->predictor >> 8);
  out[2] = std::uint8_t(s->index);
  out[3] = std::uint8_t(s->index >> 8);
  const int bytes = 4 + (count * 3 + 7) / 8;
  std::memset(out + 4, 0, std::size_t(bytes - 4));
  for (int i = 0; i < count; ++i) {
    const int d = Clamp(samples[i] / 4 - s->predictor, -8191, 8191);
    const int step = Steps().v[s->index];
    const int m = std::abs(d);
    int code = d < 0 ? 4 : 0;
    int r = m;
    if (m >= step) {
      code |= 2;
      r = m - step;
    }
    if (r >= step / 2) code |= 1;
    DviApply(s, code);
    const int bit = 3 * i;
    const int v = code << (bit & 7);
    out[4 + bit / 8] |= std::uint8_t(v);
    if ((bit & 7) > 5) out[4 + bit / 8 + 1] |= std::uint8_t(v >> 8);
  }
  return bytes;
}

int DviDecode(void*, std::int32_t* acc, int room, const std::uint8_t* frame, int length) {
  int n = VoipDviSamples(length);
  if (n > room) n = room;
  if (n <= 0) return 0;
  DviState s;
  s.predictor = Clamp(std::int16_t(std::uint16_t(frame[0] | frame[1] << 8)), -8191, 8191);
  s.index = Clamp(std::int16_t(std::uint16_t(frame[2] | frame[3] << 8)), 0, kVoipDviSteps - 1);
  const std::uint8_t* codes = frame + 4;
  const int codeBytes = length - 4;
  for (int i = 0; i < n; ++i) {
    const int bit = 3 * i;
    int v = codes[bit / 8];
    if (bit / 8 + 1 < codeBytes) v |= codes[bit / 8 + 1] << 8;
    DviApply(&s, (v >> (bit & 7)) & 7);
    acc[i] += s.predictor * 4;
  }
  return n;
}

const VoipCodecOps kDvi = {&DviCreate, &DviDestroy, &DviEncode, &DviDecode, &DviReset, nullptr};

// ---- devices --------------------------------------------------------------

UINT SystemCount(bool input) { return input ? waveInGetNumDevs() : waveOutGetNumDevs(); }
MMRESULT SystemCaps(bool input, UINT device, WAVECAPS* caps) {
  return input ? waveInGetDevCaps(device, caps) : waveOutGetDevCaps(device, caps);
}
VoipDeviceCountFn g_count = &SystemCount;
VoipDeviceCapsFn g_caps = &SystemCaps;

const WAVEFORMATEX kFormat = {WAVE_FORMAT_PCM, 1, kVoipRate, kVoipRate * 2, 2, 16, 0};

struct Side {
  WaveDevice* device = nullptr;
  int opened = -1;
  int selected = -1;
  WAVEHDR headers[2] = {};
  char buffers[2][kVoipBlockBytes];
  int current = 0;
  WAVECAPS list[kVoipMaxDevices];
  UINT ids[kVoipMaxDevices];
  int listed = 0;
  std::atomic<std::uint64_t> bytes{0};  // read by status queries without the manager's lock
  bool active = false;  // capturing, or playing
};

}  // namespace

struct VoipAudio {
  Side in, out;
  int appliedVolume = -1;
  int volume = kVoipDefaultVolume;
  int talkers = 0;
  std::uint8_t talk = 0;
  std::uint8_t sequence = 0;
  std::uint8_t loop = 0;
  std::uint8_t loopSequence = 0;
  std::uint32_t lastFrame = 0;
  VoipVoiceOut voiceOut = nullptr;
  void* context = nullptr;
  std::int16_t work[kVoipBlock];
  VoipFrame loopFrame;
  std::uint8_t frame[kVoipBlockBytes + 8];
  VoipTalkerTable* table = nullptr;
  VoipMixer* mixer = nullptr;
};

namespace {

void List(Side* side, bool input) {
  side->listed = 0;
  const UINT n = g_count(input);
  for (UINT i = 0; i < n && side->listed < kVoipMaxDevices; ++i) {
    WAVECAPS caps{};
    if (g_caps(input, i, &caps) != MMSYSERR_NOERROR || !(caps.dwFormats & WAVE_FORMAT_1M16)) continue;
    side->list[side->listed] = caps;
    side->ids[side->listed++] = i;
  }
}

void CloseSide(Side* side, bool input) {
  if (!side->device) return;
  if (input) {
    waveInReset(side->device);
    for (WAVEHDR& h : side->headers) waveInUnprepareHeader(side->device, &h);
    waveInClose(side->device);
  } else {
    waveOutReset(side->device);
    for (WAVEHDR& h : side->headers) waveOutUnprepareHeader(side->device, &h);
    waveOutClose(side->device);
  }
  side->device = nullptr;
  side->opened = -1;
  side->active = false;
}

int OpenSide(Side* side, bool input, int id) {
  WaveDevice* d = nullptr;
  if ((input ? waveInOpen(&d, UINT(id), &kFormat) : waveOutOpen(&d, UINT(id), &kFormat)) != MMSYSERR_NOERROR) return -1;
  for (int i = 0; i < 2; ++i) {
    WAVEHDR& h = side->headers[i];
    h = WAVEHDR{};
    h.lpData = side->buffers[i];
    h.dwBufferLength = kVoipBlockBytes;
    if ((input ? waveInPrepareHeader(d, &h) : waveOutPrepareHeader(d, &h)) != MMSYSERR_NOERROR) {
      input ? waveInClose(d) : waveOutClose(d);
      return -2;
    }
  }
  side->device = d;
  side->opened = id;
  side->current = 0;
  side->active = !input;
  return 0;
}

int FreeTalker(const VoipTalkerTable* t) {
  static const char kFree[kVoipNameBytes] = {};
  for (int i = 0; i < t->count; ++i)
    if (std::memcmp(t->entries[i].name, kFree, kVoipNameBytes) == 0) return i;
  return -1;
}

int FindTalker(const VoipTalkerTable* t, const char* name) {
  char key[kVoipNameBytes] = {};
  std::strncpy(key, name ? name : "", kVoipNameBytes - 1);
  if (!key[0]) return -1;
  for (int i = 0; i < t->count; ++i)
    if (std::memcmp(t->entries[i].name, key, kVoipNameBytes) == 0) return i;
  return -1;
}

void Playback(VoipAudio* a) {
  Side& s = a->out;
  if (!s.device || !s.active) return;
  if (a->volume != a->appliedVolume) {
    const DWORD level = DWORD(a->volume) * 65535u / 100u;
    if (waveOutSetVolume(s.device, level | level << 16) == MMSYSERR_NOERROR) a->appliedVolume = a->volume;
  }
  if (VoipMixerTake(a->mixer, a->work) == 0) {
    std::memset(a->work, 0, sizeof a->work);
    return;
  }
  WAVEHDR& h = s.headers[s.current];
  std::memcpy(h.lpData, a->work, kVoipBlockBytes);
  if (waveOutWrite(s.device, &h) != MMSYSERR_NOERROR) return;  // still playing: the block is lost
  s.bytes += kVoipBlockBytes;
  s.current ^= 1;
}

void Capture(VoipAudio* a, std::uint32_t time) {
  Side& s = a->in;
  if (!s.device) return;
  if (!s.active) {
    if (a->talk != 1) return;
    if (waveInStart(s.device) != MMSYSERR_NOERROR) return;
    s.active = true;
    waveInAddBuffer(s.device, &s.headers[0]);
    waveInAddBuffer(s.device, &s.headers[1]);
    s.current = 0;
    s.bytes = 0;
    VoipCodecReset();
    return;
  }
  if (a->talk == 0) {
    waveInStop(s.device);
    s.active = false;  // the buffer taken below still goes out
  }
  WAVEHDR& h = s.headers[s.current];
  // A buffer still recording would be refused its re-queue: the step ends.
  waveInGetPosition(s.device, nullptr);
  if (!(h.dwFlags & WHDR_DONE)) return;
  std::memcpy(a->work, h.lpData, kVoipBlockBytes);
  if (waveInAddBuffer(s.device, &h) != MMSYSERR_NOERROR) return;
  s.bytes += kVoipBlockBytes;
  s.current ^= 1;
  const int length = VoipCodecEncode(a->frame, a->work, kVoipBlock);
  if (a->loop) {
    a->loopFrame.length = length;
    a->loopFrame.sequence = a->loopSequence++;
    std::memcpy(a->loopFrame.data, a->frame, std::size_t(length));
    const int t = FreeTalker(a->table);
    if (t >= 0 && a->out.active)
      VoipMixerAdd(a->mixer, t, &a->table->entries[t].block, a->loopFrame.data, a->loopFrame.length);
  } else if (a->voiceOut) {
    a->voiceOut(a->frame, length, a->context, a->sequence);
    a->sequence = std::uint8_t(a->sequence + 1);
    a->lastFrame = time;
  }
}

}  // namespace

// ---- the registry ---------------------------------------------------------

const VoipCodecOps* VoipCodecLpcm() { return &kLpcm; }
const VoipCodecOps* VoipCodecDvi() { return &kDvi; }
const std::int16_t* VoipDviStepTable() { return Steps().v; }

void VoipCodecRegister(std::uint32_t id, const VoipCodecOps* ops) {
  if (g_codecCount >= kVoipMaxCodecs || !ops) return;
  for (int i = 0; i < g_codecCount; ++i)
    if (g_codecs[i].id == id) return;
  g_codecs[g_codecCount++] = Codec{id, ops, nullptr};
}

int VoipCodecSelect(std::uint32_t id, int parameter) {
  for (int i = 0; i < g_codecCount; ++i) {
    if (g_codecs[i].id != id) continue;
    if (!g_codecs[i].instance) g_codecs[i].instance = g_codecs[i].ops->create(parameter);
    if (!g_codecs[i].instance) return -1;
    g_active = i;
    return 0;
  }
  return -1;
}

void VoipCodecDestroy(int index) {
  for (int i = 0; i < g_codecCount; ++i) {
    if (index != -1 && index != i) continue;
    if (g_codecs[i].instance) g_codecs[i].ops->destroy(g_codecs[i].instance);
    g_codecs[i].instance = nullptr;
    if (g_active == i) g_active = -1;
  }
  if (index == -1) g_codecCount = 0;
}

int VoipCodecEncode(std::uint8_t* out, const std::int16_t* samples, int count) {
  if (g_active < 0) return 0;
  return g_codecs[g_active].ops->encode(g_codecs[g_active].instance, out, samples, count);
}

int VoipCodecDecode(std::int32_t* accumulator, int room, const std::uint8_t* frame, int length) {
  if (g_active < 0 || length <= 0) return 0;
  return g_codecs[g_active].ops->decode(g_codecs[g_active].instance, accumulator, room, frame, length);
}

void VoipCodecReset() {
  if (g_active >= 0) g_codecs[g_active].ops->reset(g_codecs[g_active].instance);
}

void VoipCodecControl(std::uint32_t selector, int value) {
  if (g_active >= 0 && g_codecs[g_active].ops->control)
    g_codecs[g_active].ops->control(g_codecs[g_active].instance, selector, value);
}

std::uint32_t VoipCodecActive() { return g_active >= 0 ? g_codecs[g_active].id : 0; }

// ---- the mixer ------------------------------------------------------------

void VoipMixerClear(VoipMixer* m) { std::memset(m, 0, sizeof *m); }

bool VoipMixerAdd(VoipMixer* m, int talker, int* talkerBlock, const std::uint8_t* frame, int length) {
  const int block = *talkerBlock & 1;
  const std::uint32_t bit = 1u << talker;
  if (m->mask[block] & bit) return false;
  VoipCodecDecode(m->blocks[block], kVoipBlock, frame, length);
  m->mask[block] |= bit;
  m->count[block] += 1;
  *talkerBlock = block ^ 1;
  return true;
}

int VoipMixerTake(VoipMixer* m, std::int16_t* out) {
  const int b = m->play;
  if (m->count[b] == 0) return 0;
  std::int32_t* s = m->blocks[b];
  std::int32_t largest = 0;
  for (int i = 0; i < kVoipBlock; ++i) {
    const std::int32_t v = s[i] < 0 ? -s[i] : s[i];
    if (v > largest) largest = v;
  }
  // Only a block louder than 16 bits is scaled, so a silent one never divides.
  for (int i = 0; i < kVoipBlock; ++i) {
    const std::int64_t v = largest > kVoipMixLimit ? std::int64_t(s[i]) * 32767 / largest : s[i];
    out[i] = std::int16_t(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
  }
  std::memset(s, 0, sizeof m->blocks[b]);
  m->mask[b] = 0;
  m->count[b] = 0;
  m->play = b ^ 1;
  return kVoipBlockBytes;
}

// ---- the audio object ----------------------------------------------------

VoipAudio* VoipAudioCreate(int talkers, VoipVoiceOut out, void* context) {
  if (talkers < 0 || talkers > kVoipMaxTalkers) return nullptr;
  void* memory = NetMemAlloc(sizeof(VoipAudio), kTag, g_group);
  if (!memory) return nullptr;
  VoipAudio* a = new (memory) VoipAudio;
  void* mixer = NetMemAlloc(sizeof(VoipMixer), kTag, g_group);
  void* table = NetMemAlloc(sizeof(VoipTalkerTable), kTag, g_group);
  if (!mixer || !table) {
    if (mixer) NetMemFree(mixer, kTag);
    if (table) NetMemFree(table, kTag);
    a->~VoipAudio();
    NetMemFree(a, kTag);
    return nullptr;
  }
  a->mixer = static_cast<VoipMixer*>(mixer);
  VoipMixerClear(a->mixer);
  a->table = static_cast<VoipTalkerTable*>(table);
  std::memset(a->table, 0, sizeof *a->table);
  a->table->mixer = a->mixer;
  a->table->count = talkers;
  a->talkers = talkers;
  a->voiceOut = out;
  a->context = context;
  List(&a->in, true);
  List(&a->out, false);
  return a;
}

void VoipAudioDestroy(VoipAudio* a) {
  if (!a) return;
  CloseSide(&a->in, true);
  CloseSide(&a->out, false);
  NetMemFree(a->table, kTag);
  NetMemFree(a->mixer, kTag);
  VoipCodecDestroy(-1);
  a->~VoipAudio();
  NetMemFree(a, kTag);
}

void VoipAudioUpdate(VoipAudio* a, std::uint32_t time) {
  Playback(a);
  Capture(a, time);
}

void VoipAudioSetTalk(VoipAudio* a, int flag) { a->talk = std::uint8_t(flag); }

int VoipAudioControl(VoipAudio* a, std::uint32_t selector, int value) {
  switch (selector) {
    case NetFourCC("cdec"):
      VoipCodecSelect(std::uint32_t(value), a->talkers);
      return 0;
    case NetFourCC("edev"):
      List(&a->in, true);
      List(&a->out, false);
      return 0;
    case NetFourCC("idev"): {
      if (value == a->in.selected) return -1;
      CloseSide(&a->in, true);
      const int r = OpenSide(&a->in, true, value);
      if (r == 0) a->in.selected = value;
      return r;
    }
    case NetFourCC("odev"):
      if (value == a->out.selected) return -1;
      a->out.selected = value;
      CloseSide(&a->out, false);
      return OpenSide(&a->out, false, value);
    case NetFourCC("loop"):
      a->loop = std::uint8_t(value);
      return 0;
    default:
      return -1;
  }
}

void VoipAudioVoiceIn(VoipAudio* a, const char* talker, const VoipFrame* frame) {
  if (!a->out.active || !frame || frame->length <= 0) return;
  const int t = FindTalker(a->table, talker);
  if (t < 0) return;
  a->table->entries[t].sequence = frame->sequence;
  VoipMixerAdd(a->mixer, t, &a->table->entries[t].block, frame->data, frame->length);
}

void VoipAudioTalker(VoipAudio* a, const char* name, bool on) {
  if (on) {
    if (FindTalker(a->table, name) >= 0) return;
    const int t = FreeTalker(a->table);
    if (t < 0) return;
    VoipTalker& e = a->table->entries[t];
    e = VoipTalker{};
    std::strncpy(e.name, name ? name : "", kVoipNameBytes - 1);
  } else {
    const int t = FindTalker(a->table, name);
    if (t >= 0) a->table->entries[t] = VoipTalker{};
  }
}

int VoipAudioDeviceCount(VoipAudio* a, bool input) { return input ? a->in.listed : a->out.listed; }
const WAVECAPS* VoipAudioDevice(VoipAudio* a, bool input, int index) {
  const Side& s = input ? a->in : a->out;
  return index >= 0 && index < s.listed ? &s.list[index] : nullptr;
}
const VoipTalkerTable* VoipAudioTalkers(VoipAudio* a) { return a->table; }
std::uint64_t VoipAudioCaptured(VoipAudio* a) { return a->in.bytes; }
std::uint64_t VoipAudioPlayed(VoipAudio* a) { return a->out.bytes; }
bool VoipAudioCapturing(VoipAudio* a) { return a->in.active; }
bool VoipAudioCaptureReady(VoipAudio* a) {
  if (!a->in.device) return false;
  waveInGetPosition(a->in.device, nullptr);
  return (a->in.headers[a->in.current].dwFlags & WHDR_DONE) != 0;
}

std::int32_t VoipMemoryGroupGet() { return g_group; }
void VoipMemoryGroupSet(std::int32_t group) { g_group = group; }

void VoipAudioSetDeviceSource(VoipDeviceCountFn count, VoipDeviceCapsFn caps) {
  g_count = count ? count : &SystemCount;
  g_caps = caps ? caps : &SystemCaps;
}
