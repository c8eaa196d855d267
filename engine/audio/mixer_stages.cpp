// The mixer's own stages: the resampler (linear or cubic) and the two
// filters (one-pole low-pass, 9-tap linear-phase high-pass).
#include "engine/audio/mixer_stages.h"

#include <cmath>
#include <cstring>
#include <new>

#include "engine/audio/snd.h"

namespace {

template <class T>
T* Make() {
  void* memory = SND_alloc(sizeof(T));
  return memory ? new (memory) T{} : nullptr;
}

void Free(SndStage* self) { SND_free(self); }

// ---- resampler ------------------------------------------------------------------

// Outputs per inner round: at step 4.0 their input fits the buffer below.
constexpr int kRoundOutputs = 64;
constexpr int kHistory = 4;

struct Resampler {
  SndStage base;
  std::uint32_t step;  // 16.16
  std::uint32_t pos;   // fraction of the next output, 16.16 (below 1.0)
  bool cubic;
  bool ended;  // the source ended inside the last pull
  // The last four inputs, then the inputs of one round.
  float in[kHistory + kRoundOutputs * 4 + 1];
};

// Pulls `want` inputs after the history, filling what the source does not
// give with silence; false when the source had already ended.
bool FillInputs(Resampler* r, int want) {
  float* dst = r->in + kHistory;
  int got = 0;
  while (got < want && !r->ended) {
    const int ask = want - got < SND_STAGE_MAX_FRAMES ? want - got : SND_STAGE_MAX_FRAMES;
    const int n = SND_pullNext(&r->base, dst + got, ask);
    if (n < 0) {
      if (got == 0 && want > 0) {
        r->ended = true;
        return false;
      }
      r->ended = true;
      break;
    }
    if (n == 0) break;  // a starved stream: silence for now
    got += n;
  }
  if (got < want) std::memset(dst + got, 0, sizeof(float) * std::size_t(want - got));
  return true;
}

int PullResampled(SndStage* self, float* out, int frames) {
  auto* r = reinterpret_cast<Resampler*>(self);
  if (r->step == 0x10000 && r->pos == 0) {
    // At 1.0 samples pass straight through; the history follows them so a
    // later change of step continues from here.
    const int n = r->ended ? -1 : SND_pullNext(self, out, frames);
    if (n < 0) {
      r->ended = true;
      return -1;
    }
    for (int i = 0; i < n; ++i) {
      std::memmove(r->in, r->in + 1, sizeof(float) * (kHistory - 1));
      r->in[kHistory - 1] = out[i];
    }
    return n;
  }
  if (r->ended) return -1;
  int done = 0;
  while (done < frames) {
    const int n = frames - done < kRoundOutputs ? frames - done : kRoundOutputs;
    const std::uint64_t end = std::uint64_t(n) * r->step + r->pos;
    const int inputs = int(end >> 16);
    if (!FillInputs(r, inputs)) return done ? done : -1;
    const float* in = r->in;
    float* o = out + done;
    std::uint64_t p = r->pos;
    if (r->cubic) {
      for (int i = 0; i < n; ++i, p += r->step) {
        const std::size_t k = std::size_t(p >> 16);
        const float f = float(p & 0xFFFF) * (1.0f / 65536.0f);
        const float pm = in[k], p0 = in[k + 1], p1 = in[k + 2], p2 = in[k + 3];
        o[i] = p0 + f * (p1 - pm) * 0.5f + f * f * (pm + 2.0f * p1 - (p2 + 5.0f * p0) * 0.5f) +
               f * f * f * (3.0f * (p0 - p1) - pm + p2) * 0.5f;
      }
    } else {
      for (int i = 0; i < n; ++i, p += r->step) {
        const std::size_t k = std::size_t(p >> 16);
        const float f = float(p & 0xFFFF) * (1.0f / 65536.0f);
        o[i] = in[k + 1] + f * (in[k + 2] - in[k + 1]);
      }
    }
    std::memmove(r->in, r->in + inputs, sizeof(float) * kHistory);
    r->pos = std::uint32_t(end & 0xFFFF);
    done += n;
    if (r->ended) break;
  }
  return done;
}

// ---- low-pass ---------------------------------------------------------------------

struct LowPass {
  SndStage base;
  float a;
  float y;
};

int PullLowPass(SndStage* self, float* out, int frames) {
  auto* f = reinterpret_cast<LowPass*>(self);
  const int n = SND_pullNext(self, out, frames);
  const float a = f->a, b = 1.0f - f->a;
  float y = f->y;
  for (int i = 0; i < n; ++i) {
    y = b * y + a * out[i];
    out[i] = y;
  }
  f->y = y;
  return n;
}

// ---- high-pass ----------------------------------------------------------------------

constexpr int kTaps = 9;

struct HighPass {
  SndStage base;
  float c[5];  // symmetric: c0 pairs x[n] and x[n-8], c4 is the centre
  float x[kTaps - 1 + SND_STAGE_MAX_FRAMES];  // the last eight inputs, then this pull's
};

int PullHighPass(SndStage* self, float* out, int frames) {
  auto* f = reinterpret_cast<HighPass*>(self);
  float* x = f->x + (kTaps - 1);
  const int n = SND_pullNext(self, x, frames);
  if (n <= 0) return n;
  const float* c = f->c;
  for (int i = 0; i < n; ++i) {
    const float* s = x + i;  // s[0] = x[n], s[-8] = x[n-8]
    out[i] = c[0] * (s[0] + s[-8]) + c[1] * (s[-1] + s[-7]) + c[2] * (s[-2] + s[-6]) + c[3] * (s[-3] + s[-5]) +
             c[4] * s[-4];
  }
  std::memmove(f->x, f->x + n, sizeof(float) * (kTaps - 1));
  return n;
}

}  // namespace

SndStage* MIX_makeResampler(bool cubic) {
  auto* r = Make<Resampler>();
  if (!r) return nullptr;
  r->base = SndStage{&PullResampled, &Free, nullptr, nullptr, nullptr, SND_STAGE_RESAMPLER};
  r->step = 0x10000;
  r->cubic = cubic;
  return &r->base;
}

void MIX_resamplerSetStep(SndStage* stage, std::uint32_t step) {
  reinterpret_cast<Resampler*>(stage)->step = step;
}

std::uint32_t MIX_resamplerStep(const SndStage* stage) { return reinterpret_cast<const Resampler*>(stage)->step; }

SndStage* MIX_makeLowPass() {
  auto* f = Make<LowPass>();
  if (!f) return nullptr;
  f->base = SndStage{&PullLowPass, &Free, nullptr, nullptr, nullptr, SND_STAGE_LOWPASS};
  return &f->base;
}

SndStage* MIX_makeHighPass() {
  auto* f = Make<HighPass>();
  if (!f) return nullptr;
  f->base = SndStage{&PullHighPass, &Free, nullptr, nullptr, nullptr, SND_STAGE_HIGHPASS};
  return &f->base;
}

float MIX_lowPassCoefficient(int hz, int mixRate) { return 2.0f * float(hz) / float(mixRate); }

void MIX_highPassTaps(int hz, int mixRate, float taps[9]) {
  const double pi = 3.14159265358979323846;
  double a = 2.0 * hz / mixRate;
  if (a > 0.8) a = 0.8;
  double c[kTaps];
  for (int i = 0; i < kTaps; ++i) {
    const int k = i - 4;
    const double window = 0.54 - 0.46 * std::cos(i * pi / 4.0);
    const double sinc = k == 0 ? a : std::sin(a * k * pi) / (k * pi);
    c[i] = (k == 0 ? 1.0 : 0.0) - window * sinc;
  }
  // Unity gain where a high-pass passes everything.
  double nyquist = 0;
  for (int i = 0; i < kTaps; ++i) nyquist += (i % 2 ? -c[i] : c[i]);
  for (int i = 0; i < kTaps; ++i) taps[i] = float(c[i] / nyquist);
}

void MIX_lowPassSet(SndStage* stage, int hz, int mixRate) {
  reinterpret_cast<LowPass*>(stage)->a = MIX_lowPassCoefficient(hz, mixRate);
}

void MIX_highPassSet(SndStage* stage, int hz, int mixRate) {
  float taps[kTaps];
  MIX_highPassTaps(hz, mixRate, taps);
  auto* f = reinterpret_cast<HighPass*>(stage);
  for (int i = 0; i < 5; ++i) f->c[i] = taps[i];
}
