#pragma once
// Track formats of the animation evaluation library and their decoders:
// key times, delta-compressed float and rotation channels with the two-key
// cache, constant channels, raw samples, root-motion tracks and bit-packed
// events. Records are little-endian bytes used in place; every routine
// reads only within the bytes it is given and writes only inside the
// destination it is given, so a damaged record decodes to nothing.
//
// Pointer fields of records (channel maps) are given to the decoders
// already resolved, as byte views.
#include <cstddef>
#include <cstdint>

namespace GwglAnim {

// Bytes that may be read.
struct Bytes {
  const std::uint8_t* p = nullptr;
  std::uint32_t n = 0;
  bool Has(std::uint32_t offset, std::uint32_t count) const {
    return p && offset <= n && count <= n - offset;
  }
  std::uint8_t U8(std::uint32_t o) const { return p[o]; }
  std::uint16_t U16(std::uint32_t o) const;
  std::int16_t S16(std::uint32_t o) const { return static_cast<std::int16_t>(U16(o)); }
  std::uint32_t U32(std::uint32_t o) const;
  float F32(std::uint32_t o) const;
  Bytes From(std::uint32_t o) const { return o <= n ? Bytes{p + o, n - o} : Bytes{}; }
};

// The image a record lies in. Pointer fields of records are links
// (engine/data/ebo/ebolinks.h); a link is followed only when its address lies
// inside the image, and the view it gives ends where the image ends.
struct Image {
  const std::uint8_t* base = nullptr;
  std::uint32_t size = 0;
  Bytes Whole() const { return {base, size}; }
  Bytes Deref(Bytes record, std::uint32_t fieldOffset) const;
  Bytes At(const void* address) const;
};

// The float array a channel writes into, with its length in floats.
struct PoseOut {
  float* f = nullptr;
  std::uint32_t count = 0;
};

struct KeyPair {
  std::int32_t key1 = 0, key2 = 0;
  float fraction = 0;
};

// TimeData: looping, flags, numKeyTimes, keyTimes.
// Answers false (keys 0, 0, 0) when the record is too short for its count.
bool FindKeys(Bytes timeData, float time, std::uint16_t lastFrame, std::int32_t lastKey, KeyPair* out);
// Key k's frame (0 for key 0 without an explicit first key); 0 when out of range.
std::uint16_t KeyFrame(Bytes timeData, std::int32_t key);

// --- delta float channels (DeltaF1AnimData) ----------------------------------

struct F1Header {
  std::uint16_t numChannels = 0, numBaseValues = 0;
  std::uint8_t blockShift = 0;
  std::uint32_t blocks = 0;
  std::uint32_t keyCount = 0;  // blocks << shift
};
// Checks the record's sizes; false when any table leaves the bytes.
bool ReadF1Header(Bytes track, F1Header* h);
// The per-channel (offset, step) pairs.
void F1RangeTable(Bytes track, const F1Header& h, float* range);
// Decodes key k of the listed channels (all when subset is null) into key[].
bool F1DecodeKey(Bytes track, const F1Header& h, const float* range, std::int32_t k, const std::uint16_t* subset,
                 std::uint32_t subsetCount, float* key);

// --- delta rotation channels (DeltaQAnimData) --------------------------------

struct QHeader {
  std::uint16_t numChannels = 0, numBaseQuats = 0, numNibbleChannels = 0, numNibbleDeltas = 0;
  std::uint8_t blockShift = 0;
  std::uint32_t blocks = 0;
  std::uint32_t keyCount = 0;
};
bool ReadQHeader(Bytes track, QHeader* h);
// One 16-byte entry per channel: offset, step, two spare floats.
void QRangeTable(Bytes track, const QHeader& h, float* range);
// key[] holds 4 floats per channel.
bool QDecodeKey(Bytes track, const QHeader& h, const float* range, std::int32_t k, const std::uint16_t* subset,
                std::uint32_t subsetCount, float* key);
void DecodePackedQuat(const std::uint8_t* p, float out[4]);

// The two-key cache of one track: buffers A and B and the keys they hold.
struct KeyCache {
  std::int32_t key1 = -1, key2 = -1;
  float* a = nullptr;
  float* b = nullptr;
};
// Float tracks (per = 1) and rotation tracks (per = 4): brings A and B to
// the pair, decoding as little as the cache allows. With `full` the cache
// is ignored (newKey1 is decoded fully). Answers the number of keys decoded
// (for tests and the benchmark), or -1 on a damaged record.
int DecodePairF1(Bytes track, const F1Header& h, const float* range, KeyCache* cache, std::int32_t newKey1,
                 std::int32_t newKey2, bool full, const std::uint16_t* subset, std::uint32_t subsetCount);
int DecodePairQ(Bytes track, const QHeader& h, const float* range, KeyCache* cache, std::int32_t newKey1,
                std::int32_t newKey2, bool full, const std::uint16_t* subset, std::uint32_t subsetCount);

// Channel maps: element i + 1 is channel i's float index (element 0 unused).
// Mirror tables give, per DOF, the float index of its mirror DOF.
struct ChannelMap {
  Bytes map;
  std::uint16_t Dest(std::uint32_t channel) const { return map.U16(2 * (channel + 1)); }
  bool Has(std::uint32_t channels) const { return map.Has(0, 2 * (channels + 1)); }
};
struct MirrorTable {
  Bytes table;  // null: not mirrored
};

// Interpolates A and B into the pose: float channels by the mirroring rule,
// rotations component-wise (towards -B at a flagged loop seam when the dot
// product is not positive). Destinations outside the pose are skipped.
void WriteFloatChannels(const F1Header& h, ChannelMap map, const float* a, const float* b, float fraction,
                        MirrorTable mirror, const std::uint16_t* subset, std::uint32_t subsetCount, PoseOut pose);
void WriteRotationChannels(std::uint32_t numChannels, ChannelMap map, const float* a, const float* b, float fraction,
                           bool wrapped, MirrorTable mirror, const std::uint16_t* subset, std::uint32_t subsetCount,
                           PoseOut pose);

// --- constant channels --------------------------------------------------------

// DeltaF1ConstData / DeltaQConstData: channelMap link at 0, count at 4, values from 8.
void WriteConstFloats(Bytes track, ChannelMap map, MirrorTable mirror, PoseOut pose);
// Decodes the N packed rotations into table (4 floats each); answers N.
std::uint32_t DecodeConstQuats(Bytes track, float* table, std::uint32_t capacity);
void WriteConstQuats(std::uint32_t n, ChannelMap map, const float* table, MirrorTable mirror, PoseOut pose);

// --- raw animations ------------------------------------------------------------

struct RawHeader {
  std::uint16_t numSamples = 0, numRotations = 0, numTranslations = 0, numScales = 0, numFloatsA = 0,
                numFloatsB = 0;
  bool looping = false;
  std::uint32_t floatsPerSample = 0;
};
bool ReadRawHeader(Bytes anim, RawHeader* h);
// Channel subsets of a raw animation, one list per kind (rotations,
// translations, scales, float groups A and B), by channel index within the
// kind; null lists mean every channel.
struct RawSubset {
  const std::uint16_t* list[5] = {};
  std::uint32_t count[5] = {};
};
// Samples into the pose; frameTimes and channelMap resolved by the caller
// (frameTimes may be empty). Answers the sample index used (the new
// lastSample), or -1 when nothing was written. `symmetric` selects the
// in-place mirror (no mask or a symmetric mask).
std::int32_t RawAnimSample(Bytes anim, Bytes frameTimes, Bytes channelMap, float time, bool mirror, bool symmetric,
                           const RawSubset* subset, std::int32_t lastSample, MirrorTable mirrorTable, PoseOut pose);

// --- root tracks ---------------------------------------------------------------

float SampleRootFacing(Bytes track, float time, bool mirror);
// Writes x and z of out; y keeps its value.
void SampleRootPosition(Bytes track, float time, bool mirror, float* out);

// --- event tracks --------------------------------------------------------------

struct EventRecord {
  std::uint16_t id = 0;
  std::int16_t typeCode = 0;
  std::int16_t frame = 0;
  std::uint16_t countCode = 0;
  std::uint32_t params[6] = {};
};
using EventCallback = void (*)(void* context, const EventRecord& record);
// Event set 7 of a DOF mask, or none.
using EventFilter = bool (*)(const void* mask, std::uint16_t id);
// Fires keys fromKey..toKey (wrapping when toKey < fromKey). Answers the
// number of events delivered, or -1 when the stream is damaged (events up
// to the damage are delivered).
int FireEvents(Bytes track, Bytes timeData, std::int32_t fromKey, std::int32_t toKey, EventRecord* record,
               EventCallback callback, void* context, EventFilter filter, const void* mask);

// Bits of a big-endian bit stream; false when the field leaves the stream.
bool ReadBits(Bytes stream, std::uint32_t* position, std::uint32_t width, std::uint32_t* value);

}  // namespace GwglAnim
