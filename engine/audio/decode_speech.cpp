// The 432-sample linear-predictive speech codec: bit reader, excitation
// codes, pitch prediction, the all-pole synthesis in its direct and lattice
// forms, and the decoder stage in its three modes.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "engine/audio/decode.h"
#include "engine/audio/decode_internal.h"

// Rebuilds speech from packed frames of 432 samples. Each frame carries twelve filter coefficient
// indexes and four subframes of excitation; pitch prediction adds earlier excitation, and the
// all-pole filter shapes the sum into sound. A stream header sets the gains and clears the state
// that links one frame to the next, so frames must be decoded in order from a header on.
// SpeechDecoder opens the data, decodes a frame when the last one is used up and hands it out
// across pulls, from memory or from queued buffers.
const float kSpeechTableA[64] = {
    0.0f,       -0.996776f, -0.990327f, -0.983879f, -0.977431f, -0.970982f, -0.964534f, -0.958085f,
    -0.951637f, -0.930754f, -0.904960f, -0.879167f, -0.853373f, -0.827579f, -0.801786f, -0.775992f,
    -0.750198f, -0.724405f, -0.698611f, -0.670635f, -0.619048f, -0.567460f, -0.515873f, -0.464286f,
    -0.412698f, -0.361111f, -0.309524f, -0.257937f, -0.206349f, -0.154762f, -0.103175f, -0.051587f,
    0.0f,       0.051587f,  0.103175f,  0.154762f,  0.206349f,  0.257937f,  0.309524f,  0.361111f,
    0.412698f,  0.464286f,  0.515873f,  0.567460f,  0.619048f,  0.670635f,  0.698611f,  0.724405f,
    0.750198f,  0.775992f,  0.801786f,  0.827579f,  0.853373f,  0.879167f,  0.904960f,  0.930754f,
    0.951637f,  0.958085f,  0.964534f,  0.970982f,  0.977431f,  0.983879f,  0.990327f,  0.996776f,
};

void SpeechReflectionToDirect(const float k[kSpeechOrder], float a[kSpeechOrder]) {
  // a[j - 1] holds a(m)j; each order m builds on order m - 1.
  float prev[kSpeechOrder] = {};
  a[0] = k[0];
  for (int m = 2; m <= kSpeechOrder; ++m) {
    // Each new value mixes two values of the previous order, so that order is copied before it is
    // overwritten. With k1 = 0.5 and k2 = 0.2, a1 becomes 0.5 + 0.2 * 0.5 = 0.6 and a2 is 0.2.
    std::copy(a, a + m - 1, prev);
    for (int j = 1; j < m; ++j) a[j - 1] = prev[j - 1] + k[m - 1] * prev[m - j - 1];
    a[m - 1] = k[m - 1];
  }
}

void SpeechSynthDirect(const float k[kSpeechOrder], const float* e, float* y, int n, float memory[kSpeechOrder]) {
  float a[kSpeechOrder];
  SpeechReflectionToDirect(k, a);
  for (int i = 0; i < n; ++i) {
    float acc = 0.0f;
    for (int j = 0; j < kSpeechOrder; ++j) acc += a[j] * memory[j];
    const float out = e[i] - acc;
    // The newest output sits first, so the memory moves up one place and the oldest value drops
    // out.
    std::memmove(memory + 1, memory, sizeof(float) * (kSpeechOrder - 1));
    memory[0] = out;
    y[i] = out;
  }
}

void SpeechSynthLattice(const float k[kSpeechOrder], const float* e, float* y, int n, float b[kSpeechOrder + 1]) {
  for (int i = 0; i < n; ++i) {
    float f = e[i];
    // Runs downwards so that b[j] still holds the previous sample's value when it is read; b[j +
    // 1] has already been used by then.
    for (int j = kSpeechOrder - 1; j >= 0; --j) {
      f = f - k[j] * b[j];
      b[j + 1] = b[j] + k[j] * f;
    }
    b[0] = f;
    y[i] = f;
  }
}

namespace {

// Least significant bit of each byte first. Reads past the end give 0 bits
// and mark the reader overrun, so every loop over bits ends with the data.
struct BitReader {
  const std::uint8_t* data = nullptr;
  std::size_t bytes = 0;
  std::size_t bit = 0;
  bool overrun = false;

  void Reset(const std::uint8_t* d, const std::uint8_t* end) {
    data = d;
    // Null or reversed bounds give an empty reader, whose first read marks the overrun.
    bytes = (d && end > d) ? std::size_t(end - d) : 0;
    bit = 0;
    overrun = false;
  }
  unsigned Bit() {
    if (bit >= bytes * 8) {
      overrun = true;
      return 0;
    }
    const unsigned v = (data[bit >> 3] >> (bit & 7)) & 1u;
    ++bit;
    return v;
  }
  unsigned Bits(int n) {
    unsigned v = 0;
    // The first bit read is the lowest: bits 1, 0, 1, 1 give 13.
    for (int i = 0; i < n; ++i) v |= Bit() << i;
    return v;
  }
  void Align() { bit = (bit + 7) & ~std::size_t(7); }
  bool AtEnd() const { return bit >= bytes * 8; }
  // One byte at a byte boundary.
  unsigned Byte() {
    Align();
    return Bits(8);
  }
  // High byte first, unlike the bit order, and sign-extended; callers wanting 0..65535 mask the
  // result.
  int Be16() {
    const unsigned hi = Byte(), lo = Byte();
    return std::int16_t(std::uint16_t(hi << 8 | lo));
  }
};

constexpr int kHistoryFront = 216;
constexpr int kHistoryMove = 324;
// A frame marker announcing a patch of raw samples after the frame.
constexpr unsigned kSpeechPatchMark = 0xEE;

// ReadHeader fills or clears all of this. DecodeFrame then advances k, memory and excitation with
// each frame.
struct SpeechState {
  bool halfBand;
  int modeLimit;
  float gains[64];
  float k[kSpeechOrder];       // the coefficients the next frame interpolates from
  float memory[kSpeechOrder];  // y[n-1] first
  float excitation[kSpeechHistory];
};

void ReadHeader(BitReader& br, SpeechState& st) {
  st.halfBand = br.Bit() != 0;
  const unsigned t = br.Bits(4), u = br.Bits(4), v = br.Bits(6);
  // From 17 to 32; frames whose first coefficient index lies below it use the prefix code.
  st.modeLimit = 32 - int(t);
  const double base = (u + 1) * 8.0, ratio = 1.04 + 0.001 * v;
  // Gains grow geometrically: with u and v both 0 they run 8, 8.32, 8.6528 and so on.
  for (int k = 0; k < 64; ++k) st.gains[k] = float(base * std::pow(ratio, k));
  std::fill(std::begin(st.k), std::end(st.k), 0.0f);
  std::fill(std::begin(st.memory), std::end(st.memory), 0.0f);
  std::fill(std::begin(st.excitation), std::end(st.excitation), 0.0f);
}

// Values of the prefix code into v[0..count).
void ReadCoded(BitReader& br, float* v, int count) {
  int state = 0;
  for (int i = 0; i < count && !br.overrun;) {
    // The state picks the code: 0 at the start, after values of -1 to 1 and after zero runs, 1
    // after larger ones. A full count of ones (8 or 7) means a run of zeros, one fewer an escape.
    const int cap = state == 0 ? 8 : 7;
    int ones = 0;
    while (ones < cap && br.Bit()) ++ones;
    if (br.overrun) break;
    int value = 0, next = 1;
    const int escape = cap - 1, zeroRun = cap;
    if (ones == zeroRun) {
      // Runs are 7 to 70 zeros long, cut off at the end of the subframe.
      const int run = int(br.Bits(6)) + 7;
      for (int r = 0; r < run && i < count; ++r) v[i++] = 0.0f;
      state = 0;
      continue;
    }
    if (ones == escape) {
      int n = 0;
      while (br.Bit()) ++n;
      // Each further one adds 1 to the magnitude, then a sign bit follows. The count stops at the
      // end of the data, where Bit gives 0.
      value = 7 + n;
      if (!br.Bit()) value = -value;
    } else if (state == 0) {
      if (ones == 0) {
        // In state 0 the bits 00 give 0, 01 give -1 and 10 give 1.
        value = br.Bit() ? -1 : 0;
        next = 0;
      } else if (ones == 1) {
        value = 1;
        next = 0;
      } else {
        value = br.Bit() ? ones : -ones;
      }
    } else {
      if (ones == 0) {
        // In state 1 the bits 00 give 0, 010 give -1 and 011 give 1.
        if (br.Bit()) {
          value = br.Bit() ? 1 : -1;
        }
        next = 0;
      } else {
        value = br.Bit() ? ones + 1 : -(ones + 1);
      }
    }
    v[i++] = float(value);
    state = next;
  }
}

// Values of the three-value code into v[0..count).
void ReadPlain(BitReader& br, float* v, int count) {
  // A 0 bit gives 0, bits 10 give -2 and 11 give 2.
  for (int i = 0; i < count; ++i) v[i] = br.Bit() ? (br.Bit() ? 2.0f : -2.0f) : 0.0f;
}

// Fills the odd-or-even positions between the placed values.
void Interpolate(float* x, int firstMissing) {
  constexpr float c1 = 0.59738594f, c3 = -0.11459156f, c5 = 0.01803268f;
  // Neighbours outside the subframe count as 0. Those used lie at odd distances, so they are
  // placed values and never ones filled in by this loop.
  auto at = [x](int p) { return p >= 0 && p < kSpeechSubframe ? x[p] : 0.0f; };
  for (int p = firstMissing; p < kSpeechSubframe; p += 2)
    x[p] = c1 * (at(p - 1) + at(p + 1)) + c3 * (at(p - 3) + at(p + 3)) + c5 * (at(p - 5) + at(p + 5));
}

// One frame into `out`; false when the data ended inside it.
bool DecodeFrame(BitReader& br, SpeechState& st, float out[kSpeechFrameSamples]) {
  int index[kSpeechOrder];
  for (int i = 0; i < 4; ++i) index[i] = int(br.Bits(6));
  for (int i = 4; i < kSpeechOrder; ++i) index[i] = int(br.Bits(5));
  float step[kSpeechOrder];
  for (int i = 0; i < kSpeechOrder; ++i) {
    // The eight short indexes start at entry 16, so 0 gives -0.750198 and 16 gives 0. All entries
    // stay below 1 in magnitude, which keeps the filter stable.
    const float target = i < 4 ? kSpeechTableA[index[i]] : kSpeechTableA[16 + index[i]];
    step[i] = (target - st.k[i]) / 4.0f;
  }
  const bool coded = index[0] < st.modeLimit;
  for (int s = 0; s < 4; ++s) {
    const int base = kHistoryFront + kSpeechSubframe * s;
    // Limited to the samples in front of the subframe: in the first one a lag of 255 becomes 216,
    // so the prediction cannot read before the array.
    const int lag = std::min(int(br.Bits(8)), base);
    const float pitchGain = float(br.Bits(4)) / 15.0f;
    float gain = st.gains[br.Bits(6)];
    float v[kSpeechSubframe] = {};
    if (st.halfBand) {
      const int phase = int(br.Bit());
      const bool zeroOthers = br.Bit() != 0;
      float half[kSpeechSubframe / 2];
      (coded ? ReadCoded : ReadPlain)(br, half, kSpeechSubframe / 2);
      // Phase 1 puts the values at 1, 3, 5 and so on, leaving the even places to zero or
      // interpolation.
      for (int j = 0; j < kSpeechSubframe / 2; ++j) v[phase + 2 * j] = half[j];
      if (!zeroOthers) {
        Interpolate(v, 1 - phase);
        gain *= 0.5f;
      }
    } else {
      (coded ? ReadCoded : ReadPlain)(br, v, kSpeechSubframe);
    }
    float* e = st.excitation + base;
    // Must run forwards: with a lag of 40, e[40] builds on the e[0] just written.
    for (int i = 0; i < kSpeechSubframe; ++i) e[i] = gain * v[i] + pitchGain * e[i - lag];
  }
  // Checked before synthesis, so a cut-off frame leaves the coefficients and filter memory alone.
  if (br.overrun) return false;
  for (int s = 0; s < 4; ++s) {
    // Stepped before each subframe, so the last one reaches the target: from 0 to 0.8 the four use
    // 0.2, 0.4, 0.6 and 0.8.
    for (int i = 0; i < kSpeechOrder; ++i) st.k[i] += step[i];
    SpeechSynthDirect(st.k, st.excitation + kHistoryFront + kSpeechSubframe * s, out + kSpeechSubframe * s,
                      kSpeechSubframe, st.memory);
  }
  std::memmove(st.excitation, st.excitation + (kSpeechHistory - kHistoryMove), sizeof(float) * kHistoryMove);
  return true;
}

struct SpeechDecoder : BlockDecoder<SpeechDecoder, kSpeechFrameSamples> {
  SpeechState st{};
  BitReader br;
  bool markers = false;
  bool needHeader = true;
  bool bufferOpen = false;

  void Open(const std::uint8_t* d, const std::uint8_t* end, bool header) {
    br.Reset(d, end);
    needHeader = header;
    blockLeft = 0;
  }
  // Every pass of the body starts with its own stream header.
  void OpenBody() { Open(args.data2, args.data2End, true); }

  // Decodes the next frame of the current data; false when they end.
  bool NextBlock() {
    if (br.AtEnd()) return false;
    unsigned marker = 0;
    // The marker comes before the stream header as well as before the frame.
    if (markers) marker = br.Byte();
    if (needHeader) {
      ReadHeader(br, st);
      needHeader = false;
    }
    if (!DecodeFrame(br, st, block)) return false;
    if (markers) {
      br.Align();
      if (marker == kSpeechPatchMark) {
        const int start = br.Be16() & 0xFFFF, count = br.Be16() & 0xFFFF;
        for (int i = 0; i < count && !br.overrun; ++i) {
          const int sample = br.Be16();
          // Samples past the frame are read but dropped, which keeps the reader in step with the
          // next marker. With start 430 and count 5, two are stored.
          if (start + i < kSpeechFrameSamples) block[start + i] = float(sample);
        }
      }
      if (br.overrun) return false;
    }
    blockLeft = kSpeechFrameSamples;
    return true;
  }

  int PullStream(int n, float* out) {
    SndStreamQueue* q = args.stream;
    int done = 0;
    while (done < n) {
      if (blockLeft == 0) {
        // A frame that fails to decode gives up the rest of its buffer; frames do not run across
        // buffers.
        if (bufferOpen && NextBlock()) continue;
        if (bufferOpen) {
          StreamPop(q);
          bufferOpen = false;
        }
        const SndStreamBuffer* b = StreamFront(q);
        if (!b) break;
        bufferOpen = true;
        // The channel data begin with one byte that carries nothing here.
        const std::uint8_t* from = b->bytes > 0 ? b->data + 1 : b->data;
        // Only an item's first buffer has a header; a continuation keeps the gains, filter memory
        // and excitation.
        Open(from, b->data + b->bytes, b->continuation == 0);
        continue;
      }
      const int k = std::min(blockLeft, n - done);
      Deliver(out + done, k);
      done += k;
    }
    return EndStreamPull(*this, done, n, out);
  }

  static int Pull(SndStage* s, float* out, int n) {
    auto* d = DecoderOf<SpeechDecoder>(s);
    if (d->mode == SND_MODE_STREAM) return d->PullStream(n, out);
    if (d->ended) return -1;
    return d->mode == SND_MODE_ONCE ? d->PullOnce(n, out) : d->PullLoopSeparate(n, out);
  }
};

}  // namespace

SndStage* CreateSpeechDecoder(const SndDecoderArgs& a) {
  auto* d = NewDecoder<SpeechDecoder>(a, &SpeechDecoder::Pull);
  if (!d) return nullptr;
  // Settled before `markers` is set, since a loop turned into a single play takes its markers from
  // the option.
  if (d->mode == SND_MODE_LOOP && (a.loopStart < 0 || a.loopStart > a.loopEnd || !a.data2)) d->mode = SND_MODE_ONCE;
  // Looping data always carry marker bytes; otherwise the option says.
  d->markers = d->mode == SND_MODE_LOOP || a.option > 1;
  // Streams open their data in PullStream, buffer by buffer.
  if (d->mode != SND_MODE_STREAM) d->Open(a.data, a.dataEnd, true);
  return &d->stage;
}
