// Key search and the track decoders of the evaluation library.
#include "engine/sim/players/anim/gwgl_tracks.h"

#include <cmath>
#include <cstring>

#include "engine/data/ebo/ebolinks.h"
#include "engine/sim/players/simfloat.h"

namespace GwglAnim {

// The memcpy lets the offset be unaligned, as track fields often are. Nothing is range-checked
// here: the caller must have covered the bytes with Has first, as the readers below do. The same
// holds for U32 and F32.
std::uint16_t Bytes::U16(std::uint32_t o) const {
  std::uint16_t v;
  std::memcpy(&v, p + o, 2);
  return v;
}
std::uint32_t Bytes::U32(std::uint32_t o) const {
  std::uint32_t v;
  std::memcpy(&v, p + o, 4);
  return v;
}
float Bytes::F32(std::uint32_t o) const {
  float v;
  std::memcpy(&v, p + o, 4);
  return v;
}

// The view runs from the address to the end of the image, not to the end of the record, so a later
// Has proves only that the bytes lie within the image. A null or outside address gives an empty
// view.
Bytes Image::At(const void* address) const {
  auto* a = static_cast<const std::uint8_t*>(address);
  if (!a || !base || a < base || a >= base + size) return {};
  return {a, static_cast<std::uint32_t>(base + size - a)};
}

// The four-byte field holds a link that EboLinkGet turns into an address. A record too short for
// the field and a link leading outside the image both come back as an empty view, so callers have
// one case to test.
Bytes Image::Deref(Bytes record, std::uint32_t fieldOffset) const {
  if (!record.Has(fieldOffset, 4)) return {};
  return At(EboLinkGet(record.U32(fieldOffset)));
}

namespace {

float Floor(float x) { return std::floor(x); }

// The coherent linear search: from e, the last index with keyTimes[e] <= g
// (-1 when none).
std::int32_t Search(Bytes times, std::uint32_t base, std::int32_t n, std::int32_t e, float g) {
  // The times must ascend and n must be at least 1. With times 3, 7, 12 and g = 8, a start at 0
  // steps up to 1 and a start at 2 steps down to 1, so the hint changes the cost and not the
  // answer.
  auto at = [&](std::int32_t i) { return static_cast<float>(times.U16(base + 2 * static_cast<std::uint32_t>(i))); };
  if (e < 0) e = 0;
  if (e > n - 1) e = n - 1;
  if (at(e) > g) {
    while (e >= 0 && at(e) > g) --e;
  } else {
    while (e < n - 1 && at(e + 1) <= g) ++e;
  }
  return e;
}

// Lifts a negative time by whole periods. The result may still be a full period: time -10 with
// period 10 gives q = -1 and returns 10. Callers therefore reduce it with fmod afterwards.
float ShiftNegative(float time, float period) {
  if (time >= 0 || period <= 0) return time;
  float q = static_cast<float>(SIM_floatToInt(Floor(time) / period));
  return time + (1 - q) * period;
}

}  // namespace

// Key 0 has no stored time and sits at frame 0, so key k is read from slot k - 1. With stored
// times 5 and 9, key 2 gives 9, while key 3 gives 0 like every other key outside the table.
std::uint16_t KeyFrame(Bytes timeData, std::int32_t key) {
  if (!timeData.Has(0, 4) || key <= 0) return 0;
  std::uint16_t n = timeData.U16(2);
  if (static_cast<std::uint32_t>(key) > n || !timeData.Has(4, 2u * n)) return 0;
  return timeData.U16(4 + 2 * static_cast<std::uint32_t>(key - 1));
}

// Turns a time into two keys and a blend fraction. It handles three forms of data: stored times
// that include key 0, stored times that leave key 0 implied at frame 0, and no times at all,
// meaning one key per frame. False means only that the data is too short; lastKey is just a
// starting point for the search.
bool FindKeys(Bytes td, float time, std::uint16_t lastFrame, std::int32_t lastKey, KeyPair* out) {
  *out = KeyPair{};
  if (!td.Has(0, 4)) return false;
  bool looping = td.U8(0) != 0;
  // When this bit is set, slot i belongs to key i; otherwise slot i belongs to key i + 1.
  bool explicitFirst = (td.U8(1) & 1) != 0;
  std::int32_t n = td.U16(2);
  if (!td.Has(4, 2u * static_cast<std::uint32_t>(n))) return false;
  if (!std::isfinite(time)) time = 0;
  auto at = [&](std::int32_t i) { return static_cast<float>(td.U16(4 + 2 * static_cast<std::uint32_t>(i))); };
  // A loop is one frame longer than lastFrame, and that extra frame blends the last key back into
  // key 0. With lastFrame 29 the period is 30.
  float period = static_cast<float>(lastFrame) + 1;
  if (n > 0 && explicitFirst) {
    if (time < at(0)) return true;
    if (time >= at(n - 1)) {
      *out = {n - 1, n - 1, 0};
      return true;
    }
    // Stored times are whole frames, so comparing them with the floored time finds the same slot
    // as the exact time would. The clamp below keeps e + 1 inside the table.
    std::int32_t e = Search(td, 4, n, lastKey, Floor(time));
    if (e < 0) e = 0;
    if (e > n - 2) e = n - 2;
    // With neighbouring times 4 and 10, time 7 gives (7 - 4) / 6 = 0.5. Two keys on the same frame
    // give a zero span, which must not be divided by.
    float span = at(e + 1) - at(e);
    *out = {e, e + 1, span > 0 ? (time - at(e)) / span : 0.0f};
    return true;
  }
  if (n > 0) {
    float g;
    if (looping) {
      time = ShiftNegative(time, period);
      g = Floor(time);
      if (g >= period) {
        float w = std::fmod(g, period);
        // Only the whole part is wrapped and the fraction is added back. For period 30, time 31.25
        // has g = 31 and w = 1, giving time 1.25. This must use the old g, so g is replaced
        // afterwards.
        time = w + (time - g);
        g = w;
      }
    } else {
      if (time < 0) return true;
      if (time >= static_cast<float>(lastFrame)) {
        *out = {n, n, 0};
        return true;
      }
      g = Floor(time);
    }
    // lastKey is a key number, which here is one higher than its slot.
    std::int32_t start = lastKey - 1 > 0 ? lastKey - 1 : 0;
    std::int32_t e = Search(td, 4, n, start, g);
    // A search result of -1 means the time lies before the first stored one, between keys 0 and 1.
    // With stored times 5 and 9, time 2 gives keys 0 and 1 at 2 / 5 = 0.4, and time 7 gives keys 1
    // and 2 at 0.5.
    std::int32_t key1 = e + 1, key2 = e + 2;
    if (key2 > n) {
      // Past the last key time: towards key 0 on a loop, held otherwise.
      *out = {key1, looping ? 0 : key1, looping ? time - g : 0.0f};
      return true;
    }
    float fraction;
    // Key 0 is at frame 0, so the span is simply the first stored time; slot key1 - 1 does not
    // exist here.
    if (key1 == 0) fraction = at(0) > 0 ? time / at(0) : 0.0f;
    else {
      float span = at(key2 - 1) - at(key1 - 1);
      fraction = span > 0 ? (time - at(key1 - 1)) / span : 0.0f;
    }
    *out = {key1, key2, fraction};
    return true;
  }
  if (looping) {
    time = ShiftNegative(time, period);
    float f = Floor(time);
    std::int32_t p = static_cast<std::int32_t>(period);
    // With lastFrame 29, time 29.25 gives k1 = 29 and a second key of 30 % 30 = 0, at fraction
    // 0.25.
    std::int32_t k1 = static_cast<std::int32_t>(std::fmod(f, period));
    *out = {k1, (k1 + 1) % p, time - f};
    return true;
  }
  if (time < 0) return true;
  if (time >= static_cast<float>(lastFrame)) {
    *out = {lastFrame, lastFrame, 0};
    return true;
  }
  // The time is now at least 0 and below lastFrame, so k1 + 1 never passes lastFrame.
  std::int32_t k1 = SIM_floatToInt(time);
  *out = {k1, k1 + 1, time - static_cast<float>(k1)};
  return true;
}

// --- float tracks ---------------------------------------------------------------

bool ReadF1Header(Bytes t, F1Header* h) {
  *h = F1Header{};
  if (!t.Has(0, 12)) return false;
  h->numChannels = t.U16(4);
  h->numBaseValues = t.U16(6);
  h->blockShift = t.U8(10);
  std::uint32_t n = h->numChannels;
  // The zero test must come before the modulus. The limit on blockShift keeps the shifts below in
  // range, and base values must fill whole blocks, one value per channel in each.
  if (n == 0 || h->blockShift > 15 || h->numBaseValues % n) return false;
  h->blocks = h->numBaseValues / n;
  // Each block is one base key followed by 2^blockShift - 1 delta keys. Three blocks with a shift
  // of 3 make 24 keys.
  h->keyCount = h->blocks << h->blockShift;
  std::uint64_t steps = (1u << h->blockShift) - 1;
  // Sums the sections in order: header, minimum and scale per channel, two range codes per
  // channel, 16-bit base values, one byte per delta. It is done in 64 bits so that large counts
  // cannot wrap. F1Base and F1AddDelta read without checks and depend on this test.
  std::uint64_t bytes = 12 + 12ull * n + 2ull * h->numBaseValues + steps * h->blocks * n;
  return bytes <= t.n;
}

// Fills two floats per channel, the offset and the step of a delta byte, so range needs 2 *
// numChannels floats. With scale 0.5, minCode 32767 and rangeCode 255 the offset is -0.5 and the
// step 1, so byte 0 adds -0.5 and byte 255 adds 254.5.
void F1RangeTable(Bytes t, const F1Header& h, float* range) {
  for (std::uint32_t i = 0; i < h.numChannels; ++i) {
    float scale = t.F32(12 + 8 * i + 4);
    std::uint16_t minCode = t.U16(12 + 8 * h.numChannels + 4 * i);
    std::uint16_t rangeCode = t.U16(12 + 8 * h.numChannels + 4 * i + 2);
    range[2 * i] = scale * (2.0f * static_cast<float>(minCode) - 65535.0f);
    range[2 * i + 1] = scale * 2.0f * static_cast<float>(rangeCode) / 255.0f;
  }
}

namespace {

// A null subset selects every channel in order.
std::uint32_t ChannelOf(const std::uint16_t* subset, std::uint32_t i) { return subset ? subset[i] : i; }

void F1Base(Bytes t, const F1Header& h, std::uint32_t block, std::uint32_t c, float* v) {
  std::uint32_t n = h.numChannels;
  float minimum = t.F32(12 + 8 * c), scale = t.F32(12 + 8 * c + 4);
  *v = static_cast<float>(t.U16(12 + 12 * n + 2 * (block * n + c))) * scale + minimum;
}

// Adds to the value already in v, so a key needs its base and then each earlier delta of its
// block. Rows hold one byte per channel, and each block owns `steps` rows: with a shift of 2,
// block 1 step 2 is row 1 * 3 + 2 = 5.
void F1AddDelta(Bytes t, const F1Header& h, const float* range, std::uint32_t block, std::uint32_t step,
                std::uint32_t c, float* v) {
  std::uint32_t n = h.numChannels;
  std::uint32_t steps = (1u << h.blockShift) - 1;
  std::uint32_t base = 12 + 12 * n + 2 * h.numBaseValues;
  float d = static_cast<float>(t.U8(base + (block * steps + step) * n + c)) * range[2 * c + 1] + range[2 * c];
  *v += d;
}

}  // namespace

// Rebuilds key k from the base of its block. With a shift of 3, key 13 is block 1, step 5: one
// base value plus deltas 0 to 4. Results are stored by channel number, not by position in the
// subset, and unselected channels keep their old contents. The header must have passed
// ReadF1Header.
bool F1DecodeKey(Bytes t, const F1Header& h, const float* range, std::int32_t k, const std::uint16_t* subset,
                 std::uint32_t subsetCount, float* key) {
  if (k < 0 || static_cast<std::uint32_t>(k) >= h.keyCount) return false;
  std::uint32_t block = static_cast<std::uint32_t>(k) >> h.blockShift;
  std::uint32_t step = static_cast<std::uint32_t>(k) & ((1u << h.blockShift) - 1);
  std::uint32_t count = subset ? subsetCount : h.numChannels;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t c = ChannelOf(subset, i);
    if (c >= h.numChannels) continue;
    F1Base(t, h, block, c, &key[c]);
    for (std::uint32_t j = 0; j < step; ++j) F1AddDelta(t, h, range, block, j, c, &key[c]);
  }
  return true;
}

// --- rotation tracks ----------------------------------------------------------

bool ReadQHeader(Bytes t, QHeader* h) {
  *h = QHeader{};
  if (!t.Has(0, 16)) return false;
  h->numChannels = t.U16(4);
  h->numBaseQuats = t.U16(6);
  h->blockShift = t.U8(10);
  h->numNibbleChannels = t.U16(12);
  h->numNibbleDeltas = t.U16(14);
  std::uint32_t n = h->numChannels, m = h->numNibbleChannels;
  // The first m channels use 16-bit deltas and the others 24-bit ones, so m may not exceed n.
  if (n == 0 || m > n || h->blockShift > 15 || h->numBaseQuats % n) return false;
  h->blocks = h->numBaseQuats / n;
  h->keyCount = h->blocks << h->blockShift;
  std::uint64_t steps = (1u << h->blockShift) - 1;
  // The stored count may be larger than needed but not smaller. The 24-bit deltas start after all
  // stored ones, so the size below and QAddDelta both use the stored count.
  if (h->numNibbleDeltas < steps * h->blocks * m) return false;
  std::uint64_t bytes =
      16 + 2ull * n + 6ull * h->numBaseQuats + 2ull * h->numNibbleDeltas + 3ull * steps * h->blocks * (n - m);
  return bytes <= t.n;
}

// Writes four floats per channel but uses only the first two, the offset and the step of a delta
// code. Both codes are signed bytes. The step formula depends on whether the channel has 4-bit or
// 6-bit codes, so the test on i must match the one on c in QAddDelta.
void QRangeTable(Bytes t, const QHeader& h, float* range) {
  for (std::uint32_t i = 0; i < h.numChannels; ++i) {
    auto offsetCode = static_cast<std::int8_t>(t.U8(16 + 2 * i));
    auto scaleCode = static_cast<std::int8_t>(t.U8(16 + 2 * i + 1));
    float* r = range + 4 * i;
    r[0] = static_cast<float>(offsetCode) * 0.007843137718737125f + 0.003921627998352051f;
    r[1] = i < h.numNibbleChannels ? static_cast<float>(scaleCode) * 0.000522875867318362f + 0.06692811101675034f
                                   : static_cast<float>(scaleCode) * 0.00012449425412341952f + 0.0159352645277977f;
    r[2] = r[3] = 0;
  }
}

// Unpacks four 12-bit components from three 16-bit words. The first three are the upper 12 bits of
// each word; the fourth is made of the low nibbles, the first word's on top. Words 0x8001, 0x8002
// and 0x8003 give 0x800 three times and then 0x123. Code 0 maps to -1 and code 4095 to about 1.
// The result is not normalised.
void DecodePackedQuat(const std::uint8_t* p, float out[4]) {
  std::uint16_t w0, w1, w2;
  std::memcpy(&w0, p, 2);
  std::memcpy(&w1, p + 2, 2);
  std::memcpy(&w2, p + 4, 2);
  const std::uint32_t v[4] = {static_cast<std::uint32_t>(w0 >> 4), static_cast<std::uint32_t>(w1 >> 4),
                              static_cast<std::uint32_t>(w2 >> 4),
                              static_cast<std::uint32_t>(((w0 & 15) << 8) | ((w1 & 15) << 4) | (w2 & 15))};
  for (int k = 0; k < 4; ++k) out[k] = static_cast<float>(v[k]) * 0.0004884005174972117f - 1.0f;
}

namespace {

void QAddDelta(Bytes t, const QHeader& h, const float* range, std::uint32_t block, std::uint32_t step,
               std::uint32_t c, float* q) {
  std::uint32_t n = h.numChannels, m = h.numNibbleChannels;
  std::uint32_t steps = (1u << h.blockShift) - 1;
  std::uint32_t nibbles = 16 + 2 * n + 6 * h.numBaseQuats;
  std::uint32_t v[4];
  if (c < m) {
    // One word holds four nibbles, first component on top: 0xA3F0 gives 10, 3, 15, 0.
    std::uint16_t d = t.U16(nibbles + 2 * ((block * steps + step) * m + c));
    v[0] = d >> 12;
    v[1] = (d >> 8) & 15;
    v[2] = (d >> 4) & 15;
    v[3] = d & 15;
  } else {
    // Channel numbers restart at c - m in this section, because its rows hold only the 24-bit
    // channels.
    std::uint32_t at = nibbles + 2 * h.numNibbleDeltas + 3 * ((block * steps + step) * (n - m) + (c - m));
    std::uint8_t b0 = t.U8(at), b1 = t.U8(at + 1), b2 = t.U8(at + 2);
    v[0] = b0 >> 2;
    v[1] = b1 >> 2;
    v[2] = b2 >> 2;
    // The low two bits of the three bytes form the fourth code. Bytes 0x05, 0x06 and 0x07 give 1,
    // 1, 1 and then 16 + 8 + 3 = 27.
    v[3] = ((b0 & 3u) << 4) | ((b1 & 3u) << 2) | (b2 & 3u);
  }
  // All four components of a channel share one offset and one step.
  const float* r = range + 4 * c;
  for (int k = 0; k < 4; ++k) {
    float d = static_cast<float>(v[k]) * r[1] + r[0];
    q[k] += d;
  }
}

}  // namespace

// Works as F1DecodeKey does, with four floats per channel. The sum of base and deltas is left
// unnormalised.
bool QDecodeKey(Bytes t, const QHeader& h, const float* range, std::int32_t k, const std::uint16_t* subset,
                std::uint32_t subsetCount, float* key) {
  if (k < 0 || static_cast<std::uint32_t>(k) >= h.keyCount) return false;
  std::uint32_t block = static_cast<std::uint32_t>(k) >> h.blockShift;
  std::uint32_t step = static_cast<std::uint32_t>(k) & ((1u << h.blockShift) - 1);
  std::uint32_t count = subset ? subsetCount : h.numChannels;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t c = ChannelOf(subset, i);
    if (c >= h.numChannels) continue;
    // Reads through the raw pointer, so the size test in ReadQHeader is what keeps it inside the
    // track.
    DecodePackedQuat(t.p + 16 + 2 * h.numChannels + 6 * (block * h.numChannels + c), key + 4 * c);
    for (std::uint32_t j = 0; j < step; ++j) QAddDelta(t, h, range, block, j, c, key + 4 * c);
  }
  return true;
}

namespace {

// Brings the cache to the pair (newKey1, newKey2) of a track with `per`
// floats a channel; decode(k, key) decodes key k fully, addDelta(block,
// step, channel, value) adds one delta.
template <typename Header, typename Decode, typename AddDelta>
int DecodePair(const Header& h, KeyCache* cache, std::int32_t newKey1, std::int32_t newKey2, bool full,
               std::uint32_t per, const std::uint16_t* subset, std::uint32_t subsetCount, Decode decode,
               AddDelta addDelta) {
  // Both keys are checked before the cache is touched, so a bad pair leaves it as it was.
  // Otherwise the result is the number of keys worked out: 0, 1 or 2.
  if (newKey1 < 0 || newKey2 < 0 || static_cast<std::uint32_t>(newKey1) >= h.keyCount ||
      static_cast<std::uint32_t>(newKey2) >= h.keyCount)
    return -1;
  // The cache remembers key numbers only, not the track or subset they came from. A caller that
  // changes either must pass full, or stale values count as a hit.
  if (!full && cache->key1 == newKey1 && cache->key2 == newKey2) return 0;
  std::uint32_t blockMask = (1u << h.blockShift) - 1;
  int decoded = 0;
  // In forward play the old second key becomes the new first. Swapping the pointers avoids a copy,
  // so a and b do not stay tied to particular buffers.
  if (!full && newKey1 == cache->key2) {
    float* t = cache->a;
    cache->a = cache->b;
    cache->b = t;
  } else {
    if (!decode(newKey1, cache->a)) return -1;
    ++decoded;
  }
  auto k2 = static_cast<std::uint32_t>(newKey2);
  // The first key of a block is excluded because it has its own base value and no delta leads to
  // it. With a shift of 3, going from key 12 to 13 adds delta 4 of block 1, instead of a base and
  // five deltas.
  if (newKey2 == newKey1 + 1 && (k2 & blockMask) != 0) {
    // The next key in its block: the previous key plus one delta.
    std::memcpy(cache->b, cache->a, per * h.numChannels * sizeof(float));
    std::uint32_t count = subset ? subsetCount : h.numChannels;
    for (std::uint32_t i = 0; i < count; ++i) {
      std::uint32_t c = ChannelOf(subset, i);
      if (c < h.numChannels) addDelta(k2 >> h.blockShift, (k2 & blockMask) - 1, c, cache->b + per * c);
    }
  } else if (!decode(newKey2, cache->b)) {
    return -1;
  }
  ++decoded;
  // The key numbers are stored last, once both buffers hold the matching values.
  cache->key1 = newKey1;
  cache->key2 = newKey2;
  return decoded;
}

}  // namespace

// Uses one float per channel, so each cache buffer must hold numChannels floats.
int DecodePairF1(Bytes t, const F1Header& h, const float* range, KeyCache* cache, std::int32_t k1, std::int32_t k2,
                 bool full, const std::uint16_t* subset, std::uint32_t subsetCount) {
  return DecodePair(
      h, cache, k1, k2, full, 1, subset, subsetCount,
      [&](std::int32_t k, float* key) { return F1DecodeKey(t, h, range, k, subset, subsetCount, key); },
      [&](std::uint32_t block, std::uint32_t step, std::uint32_t c, float* v) {
        F1AddDelta(t, h, range, block, step, c, v);
      });
}

// Uses four floats per channel, so each cache buffer must hold 4 * numChannels floats.
int DecodePairQ(Bytes t, const QHeader& h, const float* range, KeyCache* cache, std::int32_t k1, std::int32_t k2,
                bool full, const std::uint16_t* subset, std::uint32_t subsetCount) {
  return DecodePair(
      h, cache, k1, k2, full, 4, subset, subsetCount,
      [&](std::int32_t k, float* key) { return QDecodeKey(t, h, range, k, subset, subsetCount, key); },
      [&](std::uint32_t block, std::uint32_t step, std::uint32_t c, float* q) {
        QAddDelta(t, h, range, block, step, c, q);
      });
}

// --- writing channels ---------------------------------------------------------

namespace {

// Pose floats are grouped in fours, and the table has one entry per group. The entry is itself a
// float index, without the component: destination 14 looks up entry 3, and the caller adds back
// component 2 where it needs it.
bool MirrorDof(MirrorTable mirror, std::uint32_t dest, std::uint32_t* out) {
  std::uint32_t dof = dest / 4;
  if (!mirror.table.Has(2 * dof, 2)) return false;
  *out = mirror.table.U16(2 * dof);
  return true;
}

// Indices past the end of the pose are dropped, so a map made for a larger pose does no harm.
void Put(PoseOut pose, std::uint32_t index, float v) {
  if (index < pose.count) pose.f[index] = v;
}

}  // namespace

void WriteFloatChannels(const F1Header& h, ChannelMap map, const float* a, const float* b, float fraction,
                        MirrorTable mirror, const std::uint16_t* subset, std::uint32_t subsetCount, PoseOut pose) {
  if (!map.Has(h.numChannels)) return;
  std::uint32_t count = subset ? subsetCount : h.numChannels;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t c = ChannelOf(subset, i);
    if (c >= h.numChannels) continue;
    float v = a[c] + fraction * (b[c] - a[c]);
    std::uint32_t dest = map.Dest(c);
    if (mirror.table.p) {
      std::uint32_t m;
      if (!MirrorDof(mirror, dest, &m)) continue;
      // The component within the group survives mirroring, and component 2 changes sign. If
      // destination 14 has table entry 20, -v goes to 22.
      std::uint32_t component = dest & 3;
      Put(pose, m + component, component == 2 ? -v : v);
    } else {
      Put(pose, dest, v);
    }
  }
}

// Blends component by component and does not normalise, so the pose can receive quaternions that
// are not of unit length. It takes n rather than a header so that WriteConstQuats can share it.
void WriteRotationChannels(std::uint32_t n, ChannelMap map, const float* a, const float* b, float fraction,
                           bool wrapped, MirrorTable mirror, const std::uint16_t* subset, std::uint32_t subsetCount,
                           PoseOut pose) {
  if (!map.Has(n)) return;
  std::uint32_t count = subset ? subsetCount : n;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t c = ChannelOf(subset, i);
    if (c >= n) continue;
    const float* qa = a + 4 * c;
    const float* qb = b + 4 * c;
    float sign = 1;
    // q and -q are the same rotation, so the two keys can have opposite signs. Flipping the second
    // one makes the blend take the short way. Pairs without wrapped set are blended as stored.
    if (wrapped && qa[0] * qb[0] + qa[1] * qb[1] + qa[2] * qb[2] + qa[3] * qb[3] <= 0) sign = -1;
    float q[4];
    for (int k = 0; k < 4; ++k) q[k] = qa[k] + fraction * (sign * qb[k] - qa[k]);
    std::uint32_t dest = map.Dest(c);
    if (mirror.table.p) {
      // The old dest is passed by value, so overwriting it is fine. A rotation fills its whole
      // group, so no component is added.
      if (!MirrorDof(mirror, dest, &dest)) continue;
      q[0] = -q[0];
      q[1] = -q[1];
    }
    // Testing dest first keeps the subtraction from wrapping below zero. With count 10 and dest 7
    // only three floats remain, so the rotation is skipped whole.
    if (dest > pose.count || pose.count - dest < 4) continue;
    std::memcpy(pose.f + dest, q, sizeof q);
  }
}

// The values follow an eight-byte header, with the count at offset 4. They never change, so there
// is no time or key; mirroring follows WriteFloatChannels.
void WriteConstFloats(Bytes t, ChannelMap map, MirrorTable mirror, PoseOut pose) {
  if (!t.Has(0, 8)) return;
  std::uint32_t n = t.U16(4);
  if (!t.Has(8, 4 * n) || !map.Has(n)) return;
  for (std::uint32_t c = 0; c < n; ++c) {
    float v = t.F32(8 + 4 * c);
    std::uint32_t dest = map.Dest(c);
    if (mirror.table.p) {
      std::uint32_t m;
      if (!MirrorDof(mirror, dest, &m)) continue;
      std::uint32_t component = dest & 3;
      Put(pose, m + component, component == 2 ? -v : v);
    } else {
      Put(pose, dest, v);
    }
  }
}

// Returns the number of quaternions decoded, or 0 when the data is short or the table too small;
// in that case nothing is written. The table needs four floats per unit of capacity.
std::uint32_t DecodeConstQuats(Bytes t, float* table, std::uint32_t capacity) {
  if (!t.Has(0, 8)) return 0;
  std::uint32_t n = t.U16(4);
  if (n > capacity || !t.Has(8, 6 * n)) return 0;
  for (std::uint32_t c = 0; c < n; ++c) DecodePackedQuat(t.p + 8 + 6 * c, table + 4 * c);
  return n;
}

void WriteConstQuats(std::uint32_t n, ChannelMap map, const float* table, MirrorTable mirror, PoseOut pose) {
  // Passing one table as both keys with fraction 0 writes its values unchanged.
  WriteRotationChannels(n, map, table, table, 0, false, mirror, nullptr, 0, pose);
}

// --- raw animations -----------------------------------------------------------

bool ReadRawHeader(Bytes anim, RawHeader* h) {
  *h = RawHeader{};
  if (!anim.Has(0, 48)) return false;
  h->numSamples = anim.U16(20);
  h->numRotations = anim.U16(22);
  h->numTranslations = anim.U16(24);
  h->numScales = anim.U16(26);
  h->numFloatsA = anim.U16(28);
  h->numFloatsB = anim.U16(30);
  h->looping = anim.U8(36) != 0;
  // One sample of 20 rotations, 2 translations, 1 scale and 5 floats takes 80 + 9 + 5 = 94 floats.
  h->floatsPerSample = 4u * h->numRotations + 3u * (h->numTranslations + h->numScales) + h->numFloatsA + h->numFloatsB;
  // At least one sample is needed, because RawAnimSample clamps to index numSamples - 1.
  if (h->numSamples == 0) return false;
  return anim.Has(48, 4 * h->floatsPerSample * h->numSamples);
}

namespace {

struct RawLayout {
  // Float offset of kind k's block and floats per channel.
  std::uint32_t start[5];
  std::uint32_t width[5];
  std::uint32_t count[5];
};

// Data is grouped by kind first and by sample second. With 2 samples, 3 rotations and 1
// translation, the rotations fill floats 0 to 23, the translation starts at 24 and the scales at
// 30.
RawLayout LayoutOf(const RawHeader& h) {
  std::uint32_t f = h.numSamples;
  RawLayout l;
  l.count[0] = h.numRotations;
  l.count[1] = h.numTranslations;
  l.count[2] = h.numScales;
  l.count[3] = h.numFloatsA;
  l.count[4] = h.numFloatsB;
  const std::uint32_t widths[5] = {4, 3, 3, 1, 1};
  std::uint32_t at = 0;
  for (int k = 0; k < 5; ++k) {
    l.width[k] = widths[k];
    l.start[k] = at;
    at += widths[k] * l.count[k] * f;
  }
  return l;
}

}  // namespace

// Finds the two samples around time, blends them and writes the pose. It returns the first
// sample's index, which can be passed back as lastSample, or -1 with nothing written when the
// header or channel map does not fit.
std::int32_t RawAnimSample(Bytes anim, Bytes frameTimes, Bytes channelMap, float time, bool mirror, bool symmetric,
                           const RawSubset* subset, std::int32_t lastSample, MirrorTable mirrorTable, PoseOut pose) {
  RawHeader h;
  if (!ReadRawHeader(anim, &h)) return -1;
  std::int32_t f = h.numSamples;
  std::uint32_t channels = h.numRotations + h.numTranslations + h.numScales + h.numFloatsA + h.numFloatsB;
  if (!channelMap.Has(0, 2 * channels)) return -1;
  // The table stores f - 1 times because sample 0 is implied at frame 0. If it is absent or too
  // short, samples are taken as one per frame.
  bool table = frameTimes.p != nullptr && f >= 2 && frameTimes.Has(0, 2u * static_cast<std::uint32_t>(f - 1));
  auto ft = [&](std::int32_t i) { return static_cast<float>(frameTimes.U16(2 * static_cast<std::uint32_t>(i))); };
  if (!std::isfinite(time)) time = 0;
  // Three samples with stored times 4 and 9 have a period of 10; without the table it would be 3.
  float period = table ? ft(f - 2) + 1 : static_cast<float>(f);
  if (time < 0) {
    if (h.looping && period > 0) {
      float q = static_cast<float>(SIM_floatToInt(static_cast<float>(SIM_floatToInt(time)) / period));
      // The lifted time can equal the period; the table branch and the modulo on s below both wrap
      // that case.
      time += (1 - q) * period;
    } else {
      time = 0;
    }
  }
  std::int32_t i = SIM_floatToInt(time);
  std::int32_t s;
  float fraction = 0;
  bool interpolate;
  if (table) {
    if (h.looping && static_cast<float>(i) >= period) {
      float w = std::fmod(static_cast<float>(i), period);
      time = w + (time - static_cast<float>(i));
      i = SIM_floatToInt(w);
    }
    if (static_cast<float>(i) < ft(0)) {
      s = 0;
      interpolate = time != 0;
      fraction = ft(0) > 0 ? time / ft(0) : 0.0f;
    } else {
      // Turns a sample number into a table slot, one lower, and holds it within the table.
      std::int32_t startAt = lastSample == 0 ? 0 : lastSample < f - 1 ? lastSample - 1 : f - 2;
      std::int32_t e = Search(frameTimes, 0, f - 1, startAt, static_cast<float>(i));
      if (e < 0) e = 0;
      s = e + 1;
      interpolate = ft(e) != time;
      // Between stored times the fraction is a share of the gap. From the last sample on it is the
      // part of the single frame that leads back to sample 0.
      if (s < f - 1) {
        float span = ft(e + 1) - ft(e);
        fraction = span > 0 ? (time - ft(e)) / span : 0.0f;
      } else {
        fraction = time - ft(e);
      }
    }
  } else {
    s = i;
    if (s >= f) s = h.looping ? s % f : f - 1;
    fraction = time - static_cast<float>(i);
    interpolate = fraction != 0;
  }
  if (s >= f - 1 && !h.looping) interpolate = false;
  std::int32_t s2 = s + 1;
  if (h.looping && s == f - 1) s2 = 0;
  if (s2 >= f) s2 = f - 1;
  // With a single looping sample s2 is also 0, but nothing wraps; testing s excludes that case.
  bool seam = s2 == 0 && s != 0;

  RawLayout l = LayoutOf(h);
  const std::uint8_t* samples = anim.p + 48;
  auto sample = [&](int kind, std::int32_t at, std::uint32_t channel, std::uint32_t k) {
    std::uint32_t idx = l.start[kind] + (static_cast<std::uint32_t>(at) * l.count[kind] + channel) * l.width[kind] + k;
    float v;
    std::memcpy(&v, samples + 4 * idx, 4);
    return v;
  };
  std::uint32_t mapBase = 0;
  for (int kind = 0; kind < 5; ++kind) {
    // A null list selects every channel of that kind. To select none, the list must be non-null
    // with a count of 0.
    const std::uint16_t* list = subset ? subset->list[kind] : nullptr;
    std::uint32_t n = list ? subset->count[kind] : l.count[kind];
    for (std::uint32_t j = 0; j < n; ++j) {
      std::uint32_t channel = list ? list[j] : j;
      if (channel >= l.count[kind]) continue;
      std::uint32_t dest = channelMap.U16(2 * (mapBase + channel));
      std::uint32_t w = l.width[kind];
      float v[4];
      float sign = 1;
      // Only rotations have the sign ambiguity, and it is checked only where the last sample meets
      // the first.
      if (kind == 0 && interpolate && seam) {
        float dot = 0;
        for (std::uint32_t k = 0; k < 4; ++k) dot += sample(0, s, channel, k) * sample(0, s2, channel, k);
        if (dot <= 0) sign = -1;
      }
      for (std::uint32_t k = 0; k < w; ++k) {
        float a = sample(kind, s, channel, k);
        v[k] = interpolate ? a + fraction * (sign * sample(kind, s2, channel, k) - a) : a;
      }
      // There are two ways to mirror. Here each value is redirected as it is written; in the
      // symmetric case values are written unmirrored and exchanged in the pass at the end.
      bool direct = mirror && !symmetric;
      if (direct) {
        // Each selected channel goes straight to its mirror destination.
        std::uint32_t m;
        if (!MirrorDof(mirrorTable, dest, &m)) continue;
        if (kind == 0) {
          v[0] = -v[0];
          v[1] = -v[1];
          dest = m;
        } else if (kind == 1) {
          v[2] = -v[2];
          dest = m;
        } else if (kind == 2) {
          dest = m;
        } else {
          // Plain floats keep their component inside the group, whereas the other kinds use the
          // table entry as the start of the vector.
          std::uint32_t component = dest & 3;
          if (component == 2) v[0] = -v[0];
          dest = m + component;
        }
      }
      if (dest > pose.count || pose.count - dest < w) continue;
      std::memcpy(pose.f + dest, v, 4 * w);
    }
    // Advances by the full channel count even when a subset was used, because the channel map
    // lists every channel of every kind in order.
    mapBase += l.count[kind];
  }
  if (mirror && symmetric) {
    // In place: partners swap (their lower-indexed member handles the pair).
    mapBase = 0;
    for (int kind = 0; kind < 5; ++kind) {
      // This pass covers every mapped channel and ignores the subset, so it also exchanges pose
      // values that this call did not write.
      for (std::uint32_t channel = 0; channel < l.count[kind]; ++channel) {
        std::uint32_t dest = channelMap.U16(2 * (mapBase + channel));
        std::uint32_t m;
        if (!MirrorDof(mirrorTable, dest, &m)) continue;
        std::uint32_t component = dest & 3;
        // dest already includes the component for plain floats but the table entry does not, so it
        // is added to make the two comparable.
        if (kind >= 3) m += component;
        std::uint32_t w = kind == 0 ? 4 : kind <= 2 ? 3 : 1;
        if (dest > pose.count || pose.count - dest < w || m > pose.count || pose.count - m < w) continue;
        float* p = pose.f + dest;
        float* q = pose.f + m;
        auto flip = [&](float* x) {
          if (kind == 0) {
            x[0] = -x[0];
            x[1] = -x[1];
          } else if (kind == 1) {
            x[2] = -x[2];
          } else if (kind >= 3 && component == 2) {
            x[0] = -x[0];
          }
        };
        if (m == dest) {
          flip(p);
        } else if (m > dest) {
          // With partners at 8 and 20, the swap happens when 8 is visited; at 20 the partner is
          // lower and nothing is done. Swapping on both visits would undo the exchange.
          float t[4];
          std::memcpy(t, p, 4 * w);
          std::memcpy(p, q, 4 * w);
          std::memcpy(q, t, 4 * w);
          flip(p);
          flip(q);
        }
      }
      mapBase += l.count[kind];
    }
  }
  return s;
}

// --- root tracks --------------------------------------------------------------

namespace {
// Each sample takes six bytes: all the x and z pairs come first, from offset 24, and then one
// 16-bit facing per sample.
bool RootSamples(Bytes t, std::uint32_t* n) {
  if (!t.Has(0, 24)) return false;
  *n = t.U16(20);
  return *n > 0 && t.Has(24, 6 * *n);
}
// The fraction is taken before the indices are clamped. Past the end both indices are the last
// sample, so the fraction has no effect: with 5 samples, frame 4.7 gives 4 and 4.
void RootIndices(Bytes t, std::uint32_t n, float time, std::uint32_t* i0, std::uint32_t* i1, float* fraction) {
  float frame = t.F32(12) * time;
  if (!std::isfinite(frame)) frame = 0;
  std::int32_t a = SIM_floatToInt(frame);
  *fraction = frame - static_cast<float>(a);
  std::int32_t b = a + 1;
  std::int32_t last = static_cast<std::int32_t>(n) - 1;
  a = a < 0 ? 0 : a > last ? last : a;
  b = b < 0 ? 0 : b > last ? last : b;
  *i0 = static_cast<std::uint32_t>(a);
  *i1 = static_cast<std::uint32_t>(b);
}
}  // namespace

float SampleRootFacing(Bytes t, float time, bool mirror) {
  std::uint32_t n, i0, i1;
  if (!RootSamples(t, &n)) return 0;
  float fraction;
  RootIndices(t, n, time, &i0, &i1, &fraction);
  float a = static_cast<float>(t.U16(24 + 4 * n + 2 * i0));
  float b = static_cast<float>(t.U16(24 + 4 * n + 2 * i1));
  if (mirror) {
    a = -a;
    b = -b;
  }
  // Facing wraps around, so a is moved by a full turn when the two are more than half a turn
  // apart. For a = 65000 and b = 500, a becomes -535 and the midpoint is -17.5. The result is in
  // turns and can fall slightly outside 0 to 1.
  if (a - b > 32768) a -= 65535;
  else if (a - b < -32768) a += 65535;
  return ((b - a) * fraction + a) / 65535.0f;
}

// Writes only out[0] and out[2]. out[1] keeps the caller's value, and so does all of out when the
// track has no usable samples.
void SampleRootPosition(Bytes t, float time, bool mirror, float* out) {
  std::uint32_t n, i0, i1;
  if (!RootSamples(t, &n)) return;
  float fraction;
  RootIndices(t, n, time, &i0, &i1, &fraction);
  float scale = t.F32(16);
  float x0 = scale * static_cast<float>(t.S16(24 + 4 * i0)), x1 = scale * static_cast<float>(t.S16(24 + 4 * i1));
  float z0 = scale * static_cast<float>(t.S16(24 + 4 * i0 + 2)), z1 = scale * static_cast<float>(t.S16(24 + 4 * i1 + 2));
  float x = x0 + (x1 - x0) * fraction;
  out[0] = mirror ? -x : x;
  out[2] = z0 + (z1 - z0) * fraction;
}

// --- events -------------------------------------------------------------------

bool ReadBits(Bytes stream, std::uint32_t* position, std::uint32_t width, std::uint32_t* value) {
  *value = 0;
  // A zero-width field is valid: it reads as 0 and does not move the position.
  if (width == 0) return true;
  if (width > 31) return false;
  std::uint64_t end = std::uint64_t{*position} + width;
  // A read past the end fails before the position moves.
  if (end > std::uint64_t{stream.n} * 8) return false;
  std::uint32_t v = 0;
  for (std::uint32_t i = 0; i < width; ++i) {
    std::uint32_t bit = *position + i;
    // Bits are taken from the top of each byte down: three bits from the start of 0xA0 read as
    // 101, which is 5.
    v = (v << 1) | ((stream.p[bit >> 3] >> (7 - (bit & 7))) & 1u);
  }
  *position += width;
  *value = v;
  return true;
}

// Delivers the events of the keys from fromKey to toKey, both included, so resuming from the
// previous toKey delivers that key again. It returns the number delivered, or -1 on bad data;
// events sent before the bad spot have already reached the callback.
int FireEvents(Bytes t, Bytes timeData, std::int32_t fromKey, std::int32_t toKey, EventRecord* record,
               EventCallback callback, void* context, EventFilter filter, const void* mask) {
  if (!t.Has(0, 8)) return -1;
  std::uint32_t types = t.U16(0), indexBits = t.U16(2), bounds = t.U16(4);
  if (bounds < 1 || indexBits > 31 || !t.Has(8, 8 * types + 2 * bounds)) return -1;
  // Key k owns the bits from bound k to bound k + 1, so there is one more bound than keys.
  std::int32_t keys = static_cast<std::int32_t>(bounds) - 1;
  Bytes stream = t.From(8 + 8 * types + 2 * bounds);
  auto bound = [&](std::int32_t k) { return static_cast<std::uint32_t>(t.U16(8 + 8 * types + 2 * static_cast<std::uint32_t>(k))); };
  int delivered = 0;
  auto fire = [&](std::int32_t k) -> bool {
    if (k < 0 || k >= keys) return true;
    std::uint32_t pos = bound(k), end = bound(k + 1);
    while (pos < end) {
      // An event that takes no bits would be read for ever: the stream is damaged.
      std::uint32_t before = pos;
      std::uint32_t index;
      if (!ReadBits(stream, &pos, indexBits, &index) || index >= types) return false;
      std::uint32_t at = 8 + 8 * index;
      std::uint16_t idArity = t.U16(at + 2);
      std::uint32_t widths = t.U32(at + 4);
      std::uint32_t count = idArity >> 13;
      // A count of 7 reads no parameters, yet countCode below still reports 7.
      std::uint32_t params = count >= 1 && count <= 6 ? count : 0;
      std::uint16_t id = idArity & 0x1FFF;
      bool wanted = !mask || !filter || filter(mask, id);
      // Parameters are read even for unwanted events, because the next event starts right after
      // them. Each width takes five bits: 0x10A means 10 bits and then 8.
      for (std::uint32_t p = 0; p < params; ++p) {
        std::uint32_t v;
        if (!ReadBits(stream, &pos, (widths >> (5 * p)) & 31, &v)) return false;
        if (wanted) record->params[p] = v;
      }
      if (!wanted) {
        if (pos == before) return false;
        continue;
      }
      // One record is reused for all events, so parameters beyond this event's count keep earlier
      // values.
      record->id = id;
      record->typeCode = t.S16(at);
      record->frame = static_cast<std::int16_t>(KeyFrame(timeData, k));
      record->countCode = static_cast<std::uint16_t>(count);
      if (callback) callback(context, *record);
      ++delivered;
      if (pos == before) return false;
    }
    return true;
  };
  auto nonEmpty = [&](std::int32_t k) { return keys > k && bound(k) < bound(k + 1); };
  // A toKey below fromKey means play went past the loop end. With 10 keys, from 8 to 2 fires 8, 9,
  // 0, 1, 2.
  if (toKey < fromKey) {
    for (std::int32_t k = fromKey; k < keys; ++k)
      if (!fire(k)) return -1;
    if (nonEmpty(0) && !fire(0)) return -1;
    for (std::int32_t k = 1; k <= toKey; ++k)
      if (!fire(k)) return -1;
  } else {
    // Key 0 is handled apart from the loop, which starts at key 1 at the earliest, so it cannot
    // fire twice.
    if (fromKey == 0 && nonEmpty(0) && !fire(0)) return -1;
    for (std::int32_t k = fromKey > 1 ? fromKey : 1; k <= toKey && k < keys; ++k)
      if (!fire(k)) return -1;
  }
  return delivered;
}

}  // namespace GwglAnim
