// The 54 primitives of the code modules' function table: each takes the
// offset of its parameter block inside the instance and answers a 32-bit
// result. Every field is read and written through the instance's bounds.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/module_internal.h"
#include "engine/audio/snd.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

// The 1024-step sine table of the oscillator.
struct SineTable {
  float v[1024];
  SineTable() {
    for (int i = 0; i < 1024; ++i) v[i] = float(std::sin(kTwoPi * i / 1024.0));
  }
};
const SineTable kSine;

// NaN fails the comparison with itself and becomes 0. The clamp comes before lround, whose result
// is unspecified for a value that does not fit. Halves round away from zero, so 12.5 gives 13 and
// -12.5 gives -13.
std::int32_t Round(double v) {
  if (!(v == v)) return 0;
  v = std::clamp(v, -2147483648.0, 2147483647.0);
  return std::int32_t(std::lround(v));
}

std::int32_t Clamp(std::int32_t v, std::int32_t lo, std::int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

std::int32_t Random(std::int32_t range) {
  return range > 0 ? std::int32_t(SND_random() % std::uint32_t(range)) : 0;
}

// n words from `at` (clamped to their ranges when `ranges` is not 0) into
// a payload of MOD_MAX_WORDS words.
void Gather(const ModContext& c, std::uint64_t rangesAt, std::uint64_t wordsAt, int n, bool ranges,
            std::int32_t out[MOD_MAX_WORDS]) {
  std::fill(out, out + MOD_MAX_WORDS, 0);
  for (int i = 0; i < n && i < MOD_MAX_WORDS; ++i) {
    std::int32_t w = ModR32(c, wordsAt + 4ull * i);
    // The ranges are {min, max} pairs 8 bytes apart. A max below its min is raised to the min, so
    // the pair {10, 5} turns any word into 10.
    if (ranges) w = Clamp(w, ModR32(c, rangesAt + 8ull * i), std::max(ModR32(c, rangesAt + 8ull * i), ModR32(c, rangesAt + 8ull * i + 4)));
    out[i] = w;
  }
}

std::int32_t PostEvent(ModContext& c, std::uint32_t b) {
  const bool ranges = ModR8(c, b + 8) != 0;
  const int n = std::min<int>(ModR8(c, b + 9), MOD_MAX_WORDS);
  // The n range pairs take up their space even when the ranges flag is 0, so the trigger word
  // follows them and the payload follows the trigger: with n = 1 the trigger is at byte 20 and the
  // word at byte 24.
  const std::uint64_t send = b + 12ull + 8ull * n;
  if (ModR32(c, send) == 0) return 0;
  std::int32_t words[MOD_MAX_WORDS];
  Gather(c, b + 12ull, send + 4, n, ranges, words);
  QormHandle* h = ModHandle(c, b, ABK_BIND_EVENT);
  return h ? QORM_raiseEventUnlocked(h, words) : QORM_ERR_UNRESOLVED;
}

std::int32_t Counter(ModContext& c, std::uint32_t b) {
  const std::int32_t lo = ModR32(c, b), hi = ModR32(c, b + 4), over = ModR32(c, b + 20);
  // An override inside lo..hi is answered without touching the stored count, so counting later
  // goes on from where it was. An override outside the range, such as -1 for 0..2, switches it
  // off.
  if (over >= lo && over <= hi) return over;
  std::int32_t cur = ModR32(c, b + 8);
  if (ModR32(c, b + 16) > 0) {
    // Added as unsigned so that an overflow wraps instead of being undefined. Leaving the range
    // lands on the opposite bound, not on a remainder: in 0..2 a step of 5 from 1 gives 0.
    cur = std::int32_t(std::uint32_t(cur) + std::uint32_t(ModR32(c, b + 12)));
    if (cur > hi) cur = lo;
    if (cur < lo) cur = hi;
    ModW32(c, b + 8, cur);
  }
  return cur;
}

std::int32_t Shuffle(ModContext& c, std::uint32_t b) {
  if (ModR32(c, ModR16(c, b)) == 0) return ModR32(c, b + 12);
  const bool bytes = ModR8(c, b + 2) == 1;
  int wrap = ModR8(c, b + 3);
  const int count = ModR16(c, b + 10);
  int pos = ModR16(c, b + 8);
  if (count <= 0) return ModR32(c, b + 12);
  if (pos >= count) pos = 0;
  // After a whole pass the element dealt last sits at count - 1, and the wrap flag leaves that
  // slot out of the next draw: with 4 elements the draw is among 0..2. The max keeps a list of one
  // element drawable.
  const int span = std::max(1, count - wrap - pos);
  const int j = pos + Random(span);
  const std::uint64_t el = b + 16ull;
  auto get = [&](int i) { return bytes ? std::int32_t(ModR8(c, el + std::uint64_t(i))) : std::int32_t(ModR16(c, el + 2ull * std::uint64_t(i))); };
  auto set = [&](int i, std::int32_t v) {
    if (bytes)
      ModW8(c, el + std::uint64_t(i), std::uint8_t(v));
    else
      ModW16(c, el + 2ull * std::uint64_t(i), std::uint16_t(v));
  };
  // The swap moves the pick into the dealt part 0..pos, so later draws of this pass, which start
  // at pos + 1, cannot meet it again. The new order stays in the block and carries over to the
  // next pass.
  const std::int32_t picked = get(j);
  set(j, get(pos));
  set(pos, picked);
  ++pos;
  if (pos >= count) {
    pos = 0;
    wrap = 1;
  } else {
    wrap = 0;
  }
  ModW16(c, b + 8, std::uint16_t(pos));
  ModW8(c, b + 3, std::uint8_t(wrap));
  const std::int32_t result = ModR32(c, b + 4) + picked;
  ModW32(c, b + 12, result);
  return result;
}

std::int32_t Weighted(ModContext& c, std::uint32_t b) {
  if (ModR32(c, b + 16) != 0) {
    const std::uint32_t table = std::uint32_t(ModR32(c, b));
    const std::int32_t count = ModR32(c, b + 8);
    // The pick is the first index whose running sum exceeds r, which is in 0..99. Weights 0, 100,
    // 0 give index 1 for any r: the first sum, 0, never exceeds r, and the second, 100, always
    // does. If no sum passes r, the old result stays.
    const std::int32_t r = Random(100);
    std::int32_t sum = 0;
    for (std::int32_t i = 0; i < count; ++i) {
      if (!c.module || !ModFits(c.module->residentSize, std::uint64_t(table) + 16 + std::uint64_t(i), 1)) break;
      sum += std::int8_t(c.module->base[table + 16 + std::uint32_t(i)]);
      if (sum > r) {
        ModW32(c, b + 12, ModR32(c, b + 4) + i);
        break;
      }
    }
  }
  return ModR32(c, b + 12);
}

std::int32_t Hysteresis(ModContext& c, std::uint32_t b) {
  const std::int32_t in = ModR32(c, b + 20);
  const bool on = in >= ModR32(c, b) && in <= ModR32(c, b + 4);
  const bool off = in >= ModR32(c, b + 8) && in <= ModR32(c, b + 12);
  // Answers 1 only on the call that switches on. With on range 10..20 and off range 0..5, inputs
  // 15, 15, 3, 15, 7 give 1, 0, 0, 1, 0: the 3 re-arms it, and 7 lies in neither range and changes
  // nothing.
  if (!ModR8(c, b + 16) && on) {
    ModW8(c, b + 16, 1);
    ModW8(c, b + 17, 1);
    return 1;
  }
  ModW8(c, b + 17, 0);
  if (ModR8(c, b + 16) && off) ModW8(c, b + 16, 0);
  return 0;
}

std::int32_t Timer(ModContext& c, std::uint32_t b) {
  float elapsed = ModRF(c, b);
  if (ModR32(c, b + 8) != 0) elapsed = 0.0f;
  std::int32_t out = 0;
  // A negative elapsed time marks a timer that has fired; it stays silent until the reset word
  // sets it back to 0. The test comes before the period is added, so a duration of 40 ms at 20 ms
  // an update fires on the third call.
  if (elapsed < 0.0f) {
    out = 0;
  } else if (elapsed >= ModRF(c, b + 12)) {
    elapsed = -1.0f;
    out = 1;
  } else {
    elapsed += MOD_updatePeriodMs();
  }
  ModWF(c, b, elapsed);
  ModW32(c, b + 4, out);
  return out;
}

std::int32_t FirstActive(ModContext& c, std::uint32_t b) {
  const std::uint32_t inputs = ModR16(c, b);
  const int n = ModR8(c, b + 2);
  for (int i = 0; i < n; ++i)
    if (ModR32(c, inputs + 4ull * std::uint64_t(i)) != 0) {
      ModW32(c, b + 4, ModR32(c, b + 8ull + 4ull * std::uint64_t(i)));
      break;
    }
  return ModR32(c, b + 4);
}

// Breakpoint envelope; points of {duration ms, level} from block + 24.
std::int32_t Envelope(ModContext& c, std::uint32_t b) {
  const std::int32_t control = ModR32(c, ModR16(c, b));
  const int previous = ModR8(c, b + 2);
  int index = ModR8(c, b + 3);
  float remaining = ModRF(c, b + 4), step = ModRF(c, b + 8), value = ModRF(c, b + 12);
  const int count = ModR8(c, b + 16), release = ModR16(c, b + 18);
  const float period = MOD_updatePeriodMs();
  auto point = [&](int i, float* duration, float* level) {
    *duration = ModRF(c, b + 24ull + 8ull * std::uint64_t(i));
    *level = ModRF(c, b + 28ull + 8ull * std::uint64_t(i));
  };
  // Starts segment i from the value reached so far, so a jump to another segment makes no sudden
  // step: from 75 to level 0 in 40 ms, at 20 ms an update, the step is -37.5. Past the last point
  // everything falls to 0.
  auto enter = [&](int i) {
    index = i;
    if (i >= count) {
      value = 0.0f;
      step = 0.0f;
      remaining = 0.0f;
      return;
    }
    float d, l;
    point(i, &d, &l);
    remaining = d;
    step = d > 0.0f ? (l - value) * period / d : 0.0f;
  };
  // Only the change from 0 to 1 restarts the envelope; 2 followed by 1 goes on where it was held.
  // Control 3 skips to the release point unless the index is already there or beyond.
  if (control == 1 && previous == 0) {
    value = ModRF(c, b + 20);
    enter(0);
  } else if (control == 3 && previous != 3 && index < release) {
    enter(release);
  }
  if (control == 0) {
    value = 0.0f;
  } else if ((control == 1 || control == 3) && index < count) {
    value += step;
    remaining -= period;
    // Landing takes the point's exact level, so rounding in the steps does not pile up, and a
    // point of duration 0 is reached in one update.
    if (remaining <= 0.0f) {
      float d, l;
      point(index, &d, &l);
      value = l;
      enter(index + 1);
    }
  }
  ModW8(c, b + 2, std::uint8_t(control));
  ModW8(c, b + 3, std::uint8_t(index));
  ModWF(c, b + 4, remaining);
  ModWF(c, b + 8, step);
  ModWF(c, b + 12, value);
  return Round(value);
}

std::int32_t TableLookup(ModContext& c, std::uint32_t b) {
  const std::int32_t input = ModR32(c, b + 12);
  if (input == ModR32(c, b + 4)) return ModR32(c, b + 8);
  ModW32(c, b + 4, input);
  const ModModule* m = c.module;
  const std::uint32_t t = std::uint32_t(ModR32(c, b));
  if (!m || !ModFits(m->residentSize, t, 20)) return ModR32(c, b + 8);
  const std::uint8_t type = m->base[t];
  const int count = std::uint16_t(m->base[t + 2] | m->base[t + 3] << 8);
  const std::int32_t xmin = std::int32_t(ModResident32(m, t + 4)), xmax = std::int32_t(ModResident32(m, t + 8));
  float scale;
  std::memcpy(&scale, m->base + t + 12, 4);
  if (count <= 0) return ModR32(c, b + 8);
  const std::uint32_t elements = type == 1 ? t + 16 : ModResident32(m, t + 16);
  auto element = [&](int i) -> double {
    i = std::clamp(i, 0, count - 1);
    const std::uint64_t at = elements + std::uint64_t(i) * (type == 1 ? 1 : type == 2 ? 2 : 4);
    if (type == 1) return ModFits(m->residentSize, at, 1) ? std::int8_t(m->base[at]) : 0;
    if (type == 2) return ModFits(m->residentSize, at, 2) ? std::int16_t(m->base[at] | m->base[at + 1] << 8) : 0;
    return std::int32_t(ModResident32(m, at));
  };
  const std::int64_t x = std::clamp<std::int64_t>(input, xmin, std::max(xmin, xmax)) - xmin;
  std::int32_t result;
  if (scale == 1.0f) {
    result = std::int32_t(element(int(std::min<std::int64_t>(x, count - 1))));
  } else {
    // With scale 0.5 and elements 0, 10, 20 an input 3 above xmin gives position 1.5 and the
    // result 15.
    const double pos = double(scale) * double(x);
    const int i = int(std::floor(std::clamp(pos, 0.0, double(count - 1))));
    const double frac = std::clamp(pos - i, 0.0, 1.0);
    result = Round(element(i) + (element(std::min(i + 1, count - 1)) - element(i)) * frac);
  }
  ModW32(c, b + 8, result);
  return result;
}

std::int32_t DelayLine(ModContext& c, std::uint32_t b) {
  const std::uint32_t pair = ModR16(c, b);
  const int size = ModR16(c, b + 2);
  if (size <= 0) return 0;
  int write = ModR16(c, b + 4) % size, read = ModR16(c, b + 6) % size;
  std::int32_t delay = std::max<std::int32_t>(0, ModR32(c, pair + 4ull));
  // A changed delay places the write index anew, ahead of the read index: 60 ms at 20 ms an update
  // puts it three slots ahead, capped at size - 1. Slots in between keep what they held.
  if (delay != ModR32(c, b + 8)) {
    ModW32(c, b + 8, delay);
    const std::int64_t ticks = std::llround(double(delay) / MOD_updatePeriodMs());
    write = int((read + std::min<std::int64_t>(ticks, size - 1)) % size);
  }
  const std::uint64_t ring = b + 12ull;
  ModW32(c, ring + 4ull * std::uint64_t(write), ModR32(c, pair));
  const std::int32_t out = ModR32(c, ring + 4ull * std::uint64_t(read));
  ModW16(c, b + 4, std::uint16_t((write + 1) % size));
  ModW16(c, b + 6, std::uint16_t((read + 1) % size));
  return out;
}

std::int32_t Route(ModContext& c, std::uint32_t b) {
  const int n = ModR8(c, b);
  const int previous = std::int16_t(ModR16(c, b + 2));
  const std::int32_t index = ModR32(c, b + 4);
  const std::uint64_t outputs = b + 12ull;
  // Cleared before the new write, so that an unchanged index still ends with its value and a
  // changed one leaves no stale output. The answer is output 1, whichever output was written.
  if (previous >= 1 && previous <= n) ModW32(c, outputs + 4ull * std::uint64_t(previous - 1), 0);
  if (index >= 1 && index <= n) {
    ModW32(c, outputs + 4ull * std::uint64_t(index - 1), ModR32(c, b + 8));
    ModW16(c, b + 2, std::uint16_t(index));
  } else {
    ModW16(c, b + 2, 0);
  }
  return ModR32(c, outputs);
}

template <class F>
std::int32_t Fold(ModContext& c, std::uint32_t b, F f) {
  const int n = ModR8(c, b);
  if (n <= 0) return 0;
  std::int64_t acc = ModR32(c, b + 4);
  for (int i = 1; i < n; ++i) acc = f(acc, std::int64_t(ModR32(c, b + 4ull + 4ull * std::uint64_t(i))));
  return std::int32_t(std::clamp<std::int64_t>(acc, INT32_MIN, INT32_MAX));
}

std::int32_t Oscillator(ModContext& c, std::uint32_t b) {
  const std::int32_t period = ModR32(c, b + 8);
  if (period <= 0) return 0;
  float phase = ModRF(c, b + 4);
  if (!(phase >= 0.0f && phase < 1.0f)) phase = 0.0f;
  const double amp = ModR32(c, b + 12);
  double shape;
  switch (ModR8(c, b)) {
    case 0: shape = kSine.v[int(phase * 1024.0f) & 1023]; break;
    case 1: shape = phase < 0.5f ? 0.0 : 1.0; break;
    case 2: shape = phase; break;
    default: shape = phase < 0.5f ? 2.0 * phase : 2.0 - 2.0 * phase; break;
  }
  // The shape was taken before the phase advances, so a block starting at phase 0 answers for
  // phase 0 first. Dropping the whole part keeps the phase in one cycle even when a period is
  // shorter than an update.
  phase += MOD_updatePeriodMs() / float(period);
  phase -= std::floor(phase);
  ModWF(c, b + 4, phase);
  return Round(amp * shape);
}

std::int32_t Glide(ModContext& c, std::uint32_t b) {
  float current = ModRF(c, b), step = ModRF(c, b + 4);
  const std::int32_t target = ModR32(c, b + 24), time = ModR32(c, b + 16);
  if (target != ModR32(c, b + 8) || time != ModR32(c, b + 12)) {
    ModW32(c, b + 8, target);
    ModW32(c, b + 12, time);
    // The step is per update and per unit of the rate word, where 4096 is full speed: 100 in 80 ms
    // at 20 ms an update moves 25 a call at rate 4096 and 12.5 at 2048. Starting from the current
    // value lets a new target take over in the middle of a glide.
    step = time >= 1 ? (float(target) - current) * MOD_updatePeriodMs() / float(time) / 4096.0f : 0.0f;
  }
  if (time < 1) {
    current = float(target);
  } else {
    const float next = current + float(ModR32(c, b + 20)) * step;
    current = (step > 0 && next > float(target)) || (step < 0 && next < float(target)) ? float(target) : next;
  }
  ModWF(c, b, current);
  ModWF(c, b + 4, step);
  return Round(current);
}

std::int32_t MessageControl(ModContext& c, std::uint32_t b) {
  const bool ranges = ModR8(c, b + 12) != 0;
  const int n = std::min<int>(ModR8(c, b + 13), MOD_MAX_WORDS);
  const std::uint64_t startAt = b + 16ull + 8ull * n;
  const std::int32_t start = ModR32(c, startAt), stop = ModR32(c, startAt + 4);
  ModInstance* in = c.instance;
  const std::int32_t slot = ModR32(c, b + 8);
  QormInstance** held = in && slot >= 1 && slot <= MOD_MAX_MESSAGES ? &in->messages[slot - 1] : nullptr;
  QormInstance* message = held ? *held : nullptr;
  std::int32_t words[MOD_MAX_WORDS];
  Gather(c, b + 16ull, startAt + 8, n, ranges, words);
  // Stop wins over start. Both the held slot and the block's slot word are cleared, so a later
  // start can create again.
  if (stop != 0) {
    if (message) QORM_releaseInstanceUnlocked(message);
    if (held) *held = nullptr;
    ModW32(c, b + 8, 0);
    return 0;
  }
  // While start stays set a held message is left alone, so it is created once; with start back at
  // 0 the message gets the current words on each call.
  if (start != 0 && !message && in) {
    int free = -1;
    for (int i = 0; i < in->section->owned && free < 0; ++i)
      if (!in->messages[i]) free = i;
    QormHandle* h = ModHandle(c, b, ABK_BIND_CLASS);
    if (free >= 0 && h && QORM_createInstanceUnlocked(h, words, &message) == QORM_OK && message) {
      in->messages[free] = message;
      ModW32(c, b + 8, free + 1);
    } else {
      message = nullptr;
    }
  } else if (start == 0 && message) {
    QORM_notifyInstance(message, words);
  }
  std::int32_t refs = 0;
  if (message) QORM_getRefCount(message, &refs);
  return refs;
}

std::int32_t SetVariable(ModContext& c, std::uint32_t b) {
  const std::int32_t input = ModR32(c, b + 20);
  if (input == ModR32(c, b + 16)) return 0;
  // The raw input is stored before the clamp and the handle lookup, so the same input is not sent
  // twice, even after an unresolved handle. An input of 150 in the range 0..100 sets 100, and the
  // next call with 150 answers 0.
  ModW32(c, b + 16, input);
  const std::int32_t lo = ModR32(c, b + 8), hi = std::max(lo, ModR32(c, b + 12));
  const std::int32_t value = Clamp(input, lo, hi);
  QormHandle* h = ModHandle(c, b, ABK_BIND_VARIABLE);
  return h ? QORM_setVariableUnlocked(h, &value) : QORM_ERR_UNRESOLVED;
}

std::int32_t A(const ModContext& c, std::uint32_t b) { return ModR32(c, b); }
std::int32_t B(const ModContext& c, std::uint32_t b) { return ModR32(c, b + 4); }
std::int32_t Sat(std::int64_t v) { return std::int32_t(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

std::int32_t MOD_primitive(ModContext& c, int p, std::uint32_t b) {
  switch (p) {
    case 0: {
      const std::int32_t v = ModR32(c, b + 16ull);
      ModW32(c, b + 16ull, 0);
      return v;
    }
    case 1: return ModR32(c, b + 20ull);
    case 2: return ModR32(c, b + 24ull);
    case 3: {
      const std::int32_t v = ModR32(c, b);
      ModW32(c, b, 0);
      return v;
    }
    // After the destroy the instance's memory is gone; the null pointer and the stop flag keep the
    // rest of this run from working on it.
    case 4:
      if (!ModR32(c, b + std::uint64_t(ABK_BACKREF_FINISHED))) return 0;
      if (c.instance) {
        MOD_destroyInstance(c.instance);
        c.instance = nullptr;
        c.stop = true;
      }
      return 1;
    case 5: return PostEvent(c, b);
    case 6: return Counter(c, b);
    case 7:
      if (ModR32(c, b + 12ull)) ModW32(c, b + 8ull, A(c, b) + Random(B(c, b)));
      return ModR32(c, b + 8ull);
    case 8: return Shuffle(c, b);
    case 9: return Weighted(c, b);
    case 10: return Hysteresis(c, b);
    case 11: return Timer(c, b);
    case 12: return FirstActive(c, b);
    case 13: {
      const int n = ModR8(c, b);
      for (int i = 0; i < n; ++i)
        if (ModR32(c, b + 4ull + 4ull * std::uint64_t(i))) return 1;
      return 0;
    }
    case 14: return Envelope(c, b);
    case 15: return TableLookup(c, b);
    case 16: return DelayLine(c, b);
    case 17: {
      const std::int32_t i = ModR32(c, b + 4ull);
      return i >= 1 && i <= ModR8(c, b) ? ModR32(c, b + 4ull + 4ull * std::uint64_t(i)) : 0;
    }
    case 18: return Route(c, b);
    case 19: return Fold(c, b, [](std::int64_t a, std::int64_t v) { return std::min(a, v); });
    case 20: return Fold(c, b, [](std::int64_t a, std::int64_t v) { return std::max(a, v); });
    case 21: {
      const int n = ModR8(c, b);
      double v = ModR32(c, b + 4ull);
      for (int i = 0; i + 1 < n; ++i) v *= double(ModRF(c, b + 8ull + 4ull * std::uint64_t(i)));
      return Round(v);
    }
    case 22: return Fold(c, b, [](std::int64_t a, std::int64_t v) { return a + v; });
    case 23: return Sat(std::int64_t(A(c, b)) - B(c, b));
    case 24: return Sat(std::int64_t(A(c, b)) * B(c, b));
    // INT32_MIN / -1 does not fit in 32 bits and is undefined in C++, so it answers 0 like a
    // division by 0.
    case 25: return B(c, b) == 0 || (A(c, b) == INT32_MIN && B(c, b) == -1) ? 0 : A(c, b) / B(c, b);
    case 26: return B(c, b) == 0 || B(c, b) == -1 ? 0 : A(c, b) % B(c, b);
    case 27: return MODPLAYER_control(c, b);
    case 28: return Oscillator(c, b);
    case 29: return Glide(c, b);
    case 30: {
      std::int64_t sum = 0;
      const int n = ModR8(c, b);
      for (int i = 0; i < n; ++i) sum += ModR32(c, b + 8ull + 4ull * std::uint64_t(i));
      return Sat(std::min<std::int64_t>(ModR32(c, b + 4ull), sum));
    }
    case 31: return Sat(std::max<std::int64_t>(ModR32(c, b + 8ull), std::int64_t(A(c, b)) - B(c, b)));
    case 32: return Sat(std::min<std::int64_t>(ModR32(c, b + 8ull), std::int64_t(A(c, b)) * B(c, b)));
    case 33: return std::min(A(c, b), B(c, b));
    case 34: return std::max(A(c, b), B(c, b));
    // Three 32-bit factors can reach 2^93, so the product is formed in double and clamped to what
    // 64 bits hold before Sat narrows it.
    case 35: {
      const double v = double(A(c, b)) * double(B(c, b)) * double(ModR32(c, b + 8ull));
      return Sat(std::int64_t(std::clamp(v, -9.2e18, 9.2e18)));
    }
    case 36: return Sat(std::int64_t(A(c, b)) + B(c, b));
    case 37: {
      const std::int32_t v = ModR8(c, b + 25ull);
      ModW8(c, b + 25ull, 0);
      return v;
    }
    case 38: return MessageControl(c, b);
    case 39: return SetVariable(c, b);
    case 52:
      SND_lock();
      ++c.lockDepth;
      return 0;
    // The depth counts the locks taken by 52 in this run, so 53 does not give back a lock this run
    // did not take.
    case 53:
      if (c.lockDepth > 0) {
        --c.lockDepth;
        SND_unlock();
      }
      return 0;
    default:
      if (p >= 40 && p <= 51) return MODPLAYER_streamParam(p - 40, A(c, b), B(c, b));
      return 0;
  }
}
