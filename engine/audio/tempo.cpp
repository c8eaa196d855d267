// The tempo stage: grain decisions from a running time error, repeats and
// skips joined by linear crossfades, input pulled only as far as needed.
#include "engine/audio/tempo.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "engine/audio/snd.h"

namespace {

constexpr std::uint32_t kRecordHeader = 6;

struct TempoStage {
  SndStage stage;  // first: a stage pointer is the record's address
  const std::uint8_t* grains;
  std::uint32_t grainCount;
  std::uint32_t grainIndex;
  int n;        // grain length N
  float rate;   // tempo / 4096
  float error;  // accumulated time error E
  // Input window: samples from absolute input index `inBase`.
  float* in;
  std::uint32_t inCapacity, inHave;
  std::int64_t inBase;
  std::int64_t position;  // where the next grain starts in the input
  bool inputEnded;
  // Produced samples not yet delivered.
  float* out;
  int outHave, outAt;
  bool finished;  // input used up: the rest is silence
  bool ended;     // the silence was delivered: the next pull reports the end
};

TempoStage* Of(SndStage* s) { return reinterpret_cast<TempoStage*>(s); }

// Room for `samples` input samples, the buffer doubling in multiples of 64.
bool Reserve(TempoStage* t, std::uint32_t samples) {
  if (samples <= t->inCapacity) return true;
  std::uint32_t capacity = std::max<std::uint32_t>(t->inCapacity, 64);
  while (capacity < samples) capacity *= 2;
  auto* grown = static_cast<float*>(SND_alloc(capacity * sizeof(float)));
  if (!grown) return false;
  if (t->in) {
    std::memcpy(grown, t->in, t->inHave * sizeof(float));
    SND_free(t->in);
  }
  t->in = grown;
  t->inCapacity = capacity;
  return true;
}

// Pulls input until it reaches absolute index `end`. False while the input
// stage has nothing yet (a stream still buffering); true when the input is
// there or has ended.
bool Fill(TempoStage* t, std::int64_t end) {
  while (!t->inputEnded && t->inBase + t->inHave < end) {
    const int want = int(std::min<std::int64_t>(SND_STAGE_MAX_FRAMES, end - (t->inBase + t->inHave)));
    if (!Reserve(t, t->inHave + std::uint32_t(want))) {
      t->inputEnded = true;
      break;
    }
    const int got = SND_pullNext(&t->stage, t->in + t->inHave, want);
    if (got < 0) {
      t->inputEnded = true;
      break;
    }
    if (got == 0) return false;
    t->inHave += std::uint32_t(got);
  }
  return true;
}

float In(const TempoStage* t, std::int64_t at) {
  const std::int64_t i = at - t->inBase;
  return i >= 0 && i < std::int64_t(t->inHave) ? t->in[i] : 0.0f;
}

// Produces the next grain into `out`. False while waiting for input.
bool Produce(TempoStage* t) {
  const int n = t->n;
  enum { kPlain, kRepeat, kSkip } choice = kPlain;
  float chosen = t->error + float(n) - t->rate * float(n);
  int r = 0;
  if (t->grainIndex < t->grainCount) {
    r = t->grains[t->grainIndex] + n / 2;
    float alternative;
    if (t->rate < 1.0f) {
      // A repeat goes back at most to the grain's own start.
      r = std::min(r, n);
      alternative = t->error + float(2 * n - r) - 2.0f * t->rate * float(n);
    } else {
      alternative = t->error + float(r + n) - t->rate * float(n);
    }
    const bool enoughGrains = t->rate >= 1.0f || t->grainIndex + 1 < t->grainCount;
    if (enoughGrains && std::fabs(alternative) <= std::fabs(chosen)) {
      choice = t->rate < 1.0f ? kRepeat : kSkip;
      chosen = alternative;
    }
  }
  const std::int64_t p = t->position;
  const std::int64_t need = choice == kRepeat ? p + 2 * n : choice == kSkip ? p + r + n : p + n;
  if (!Fill(t, need)) return false;
  const std::int64_t available = t->inBase + t->inHave;
  if (available < need) {
    // The input ended: what is left plays as it is.
    choice = kPlain;
    const int left = int(std::clamp<std::int64_t>(available - p, 0, n));
    if (left == 0) {
      t->finished = true;
      return true;
    }
    for (int i = 0; i < left; ++i) t->out[i] = In(t, p + i);
    t->outHave = left;
    t->outAt = 0;
    t->position = p + left;
    t->grainIndex = t->grainCount;
  } else {
    float* o = t->out;
    switch (choice) {
      case kPlain:
        for (int i = 0; i < n; ++i) o[i] = In(t, p + i);
        t->outHave = n;
        t->position = p + n;
        t->grainIndex += 1;
        break;
      case kRepeat:
        for (int i = 0; i < n; ++i) o[i] = In(t, p + i);
        for (int i = 0; i < n; ++i) {
          const float w = float(i + 1) / float(n);
          o[n + i] = (1.0f - w) * In(t, p + n + i) + w * In(t, p + n - r + i);
        }
        t->outHave = 2 * n;
        t->position = p + 2 * n - r;
        t->grainIndex += 2;
        break;
      case kSkip:
        for (int i = 0; i < n; ++i) {
          const float w = float(i + 1) / float(n);
          o[i] = (1.0f - w) * In(t, p + i) + w * In(t, p + r + i);
        }
        t->outHave = n;
        t->position = p + n + r;
        t->grainIndex += 1;
        break;
    }
    t->outAt = 0;
    t->error = chosen;
  }
  // Input before the next grain is not needed again.
  const std::int64_t drop = std::clamp<std::int64_t>(t->position - t->inBase, 0, t->inHave);
  std::memmove(t->in, t->in + drop, (t->inHave - std::size_t(drop)) * sizeof(float));
  t->inHave -= std::uint32_t(drop);
  t->inBase += drop;
  return true;
}

int Pull(SndStage* s, float* out, int frames) {
  TempoStage* t = Of(s);
  if (t->ended) return -1;
  int done = 0;
  while (done < frames) {
    if (t->outAt == t->outHave) {
      if (t->finished || !Produce(t)) break;
      if (t->finished) break;
    }
    const int k = std::min(t->outHave - t->outAt, frames - done);
    std::memcpy(out + done, t->out + t->outAt, std::size_t(k) * sizeof(float));
    t->outAt += k;
    done += k;
  }
  std::fill(out + done, out + frames, 0.0f);
  if (t->finished && t->outAt == t->outHave) {
    t->ended = true;
    return frames;
  }
  return done;
}

void SetTempo(SndStage* s, std::uint16_t tempo) { Of(s)->rate = float(std::clamp<int>(tempo, 2048, 8192)) / 4096.0f; }

void Destroy(SndStage* s) {
  TempoStage* t = Of(s);
  SND_free(t->in);
  SND_free(t->out);
  SND_free(t);
}

}  // namespace

SndStage* SND_createTempoStage(const std::uint8_t* record, std::uint32_t bytes, int tempo) {
  if (!record || bytes < kRecordHeader || record[1] == 0) return nullptr;
  auto* t = static_cast<TempoStage*>(SND_alloc(sizeof(TempoStage)));
  if (!t) return nullptr;
  *t = TempoStage{};
  t->stage = SndStage{&Pull, &Destroy, nullptr, &SetTempo, nullptr, SND_STAGE_TEMPO};
  t->n = 2 * record[1];
  t->grains = record + kRecordHeader;
  t->grainCount = bytes - kRecordHeader;
  t->out = static_cast<float*>(SND_alloc(std::size_t(2 * t->n) * sizeof(float)));
  if (!t->out) {
    SND_free(t);
    return nullptr;
  }
  SetTempo(&t->stage, std::uint16_t(std::clamp(tempo, 2048, 8192)));
  return &t->stage;
}
