// The highlight buffer: capture, packing, the frame ring, playback, the
// interpolated frame, saved highlights and their byte stream.
#include "engine/presentation/replay/highlightbuffer.h"

#include <climits>
#include <cstring>

#include "engine/platform/sys/print.h"
#include "engine/platform/util/engmath.h"
#include "engine/platform/util/rand.h"
#include "engine/sim/match/eventbus.h"

namespace {

// Records the match as a ring of difference frames between successive packed snapshots, plays that
// ring back, and keeps chosen stretches of it as highlights. Each Tick either captures a snapshot
// and appends its frame or, during playback, moves the clock through Seek. Playback holds a pair
// of neighbouring snapshots and steps it by decoding one frame backwards or forwards, and Frame
// blends that pair. Loading a highlight points the same ring fields at a private copy of its
// bytes, so the live ring's positions are put aside first and restored when playback ends. The
// free functions at the end forward to the one shared buffer.
HighlightBuffer* g_highlights = nullptr;
constexpr int kHlPrintChannel = 0;

// Coordinates are packed in quarter units, and 8191.75 * 4 = 32767 is the largest 16-bit value.
// Anything above it becomes 8190.75, packed as 32763, so the far-away marker 32016 cannot wrap to
// a negative position.
constexpr float kHlCoordLimit = 8191.75f;
constexpr float kHlCoordCap = 8190.75f;
constexpr float kHlFarAway = 32016.0f;
// A slot not on the pitch is drawn far away: ten pitch lengths.
constexpr float kHlOffPitch = 5040.0f * 10.0f;

std::int16_t HlToI16(float v) {
  // Wrap like a 16-bit store of the truncated value; the clamp keeps the
  // conversion defined for any float.
  if (!(v == v)) return 0;
  if (v > 2.0e9f) v = 2.0e9f;
  if (v < -2.0e9f) v = -2.0e9f;
  // Going through unsigned types keeps the low 16 bits: 40000 comes out as -25536.
  return std::int16_t(std::uint16_t(std::uint32_t(std::int32_t(v))));
}
float HlCoord(float v) { return v > kHlCoordLimit ? kHlCoordCap : v; }

void HlPut16(std::uint8_t* b, int at, std::int16_t v) {
  std::uint16_t u = std::uint16_t(v);
  b[at] = std::uint8_t(u);
  b[at + 1] = std::uint8_t(u >> 8);
}
std::int16_t HlGet16(const std::uint8_t* b, int at) { return std::int16_t(std::uint16_t(b[at] | b[at + 1] << 8)); }
void HlPut32(std::uint8_t* b, int at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = std::uint8_t(v >> (8 * i));
}
std::uint32_t HlGet32(const std::uint8_t* b, int at) {
  return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
         std::uint32_t(b[at + 3]) << 24;
}

// The packed form's byte layout (little-endian words on every host).
void HlPackInto(const ReplaySnapshot& s, std::uint32_t* packed) {
  // Zeroing first matters because the layout has gaps, such as bytes 86..87 after the heights and
  // 3902..3903 after the ball. Without it they could hold stray bytes and show up as differences
  // between equal snapshots.
  std::uint8_t b[REPLAY_packedWords * 4] = {};
  HlPut32(b, 0, s.w[ReplaySnapshot::kState]);
  for (int i = 0; i < 8; ++i) HlPut32(b, 4 + 4 * i, s.w[ReplaySnapshot::kExtra + i]);
  for (int a = 0; a < REPLAY_actors; ++a) {
    int const p = ReplaySnapshot::kPositions + 3 * a;
    // Heights have their own scale of 30000, which gives fine steps but only room for about
    // -1.09..1.09, while the two ground coordinates use quarter units: 100.3 becomes 401 and reads
    // back as 100.25.
    HlPut16(b, 36 + 2 * a, HlToI16(s.F(p + 1) * 30000.0f));
    HlPut16(b, 88 + 2 * a, HlToI16(HlCoord(s.F(p)) * 4.0f));
    HlPut16(b, 138 + 2 * a, HlToI16(HlCoord(s.F(p + 2)) * 4.0f));
  }
  for (int i = 0; i < REPLAY_actors * REPLAY_poseWords; ++i) HlPut32(b, 188 + 4 * i, s.w[ReplaySnapshot::kPoses + i]);
  // The fourth quaternion component is stored first. HlUnpack uses the same table, so the two must
  // change together.
  int const quatOrder[4] = {3, 0, 1, 2};
  for (int i = 0; i < 4; ++i) HlPut16(b, 3888 + 2 * i, HlToI16(s.F(ReplaySnapshot::kBallQuat + quatOrder[i]) * 30000.0f));
  for (int i = 0; i < 3; ++i) HlPut16(b, 3896 + 2 * i, HlToI16(HlCoord(s.F(ReplaySnapshot::kBall + i)) * 4.0f));
  // The tick lands in the last packed word, 3904 / 4 = 976. Record relies on that place when it
  // patches the tick without packing again.
  HlPut32(b, 3904, s.w[ReplaySnapshot::kTick]);
  for (int i = 0; i < REPLAY_packedWords; ++i) packed[i] = HlGet32(b, 4 * i);
}

// Restores everything but the camera words from the packed form.
void HlUnpack(const std::uint32_t* packed, ReplaySnapshot* s) {
  // The words are spread back into bytes so that the offsets match HlPackInto exactly. Fields that
  // are not written here keep whatever the target snapshot already held.
  std::uint8_t b[REPLAY_packedWords * 4];
  for (int i = 0; i < REPLAY_packedWords; ++i) HlPut32(b, 4 * i, packed[i]);
  s->w[ReplaySnapshot::kState] = HlGet32(b, 0);
  for (int i = 0; i < 8; ++i) s->w[ReplaySnapshot::kExtra + i] = HlGet32(b, 4 + 4 * i);
  for (int a = 0; a < REPLAY_actors; ++a) {
    int const p = ReplaySnapshot::kPositions + 3 * a;
    s->SetF(p + 1, float(HlGet16(b, 36 + 2 * a)) / 30000.0f);
    s->SetF(p, float(HlGet16(b, 88 + 2 * a)) / 4.0f);
    s->SetF(p + 2, float(HlGet16(b, 138 + 2 * a)) / 4.0f);
  }
  for (int i = 0; i < REPLAY_actors * REPLAY_poseWords; ++i) s->w[ReplaySnapshot::kPoses + i] = HlGet32(b, 188 + 4 * i);
  int const quatOrder[4] = {3, 0, 1, 2};
  for (int i = 0; i < 4; ++i) s->SetF(ReplaySnapshot::kBallQuat + quatOrder[i], float(HlGet16(b, 3888 + 2 * i)) / 30000.0f);
  for (int i = 0; i < 3; ++i) s->SetF(ReplaySnapshot::kBall + i, float(HlGet16(b, 3896 + 2 * i)) / 4.0f);
  s->w[ReplaySnapshot::kTick] = HlGet32(b, 3904);
}

}  // namespace

void REPLAY_packSnapshot(const ReplaySnapshot& s, std::uint32_t* packed) { HlPackInto(s, packed); }

namespace {

float HlLerp(float a, float b, float t) { return a + (b - a) * t; }

// Blends two quaternions along the shorter arc. A negative dot product means the second lies on
// the far side, so its sign is flipped, which describes the same rotation.
void HlSlerp(const float* a, const float* b, float t, float* out) {
  float dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
  float sign = 1.0f;
  if (dot < 0.0f) {
    dot = -dot;
    sign = -1.0f;
  }
  float wa = 1.0f - t, wb = t;
  // Close to parallel the sine in the divisor goes to zero, so above 0.9995 the plain linear
  // weights stay. At 90 degrees and t = 0.5 both weights are sin(45) / 1, about 0.707.
  if (dot < 0.9995f) {
    float const s = MATH_sqrt(1.0f - dot * dot);
    float const angle = CAM_atan2(s, dot);
    wa = CAM_sin(wa * angle) / s;
    wb = CAM_sin(wb * angle) / s;
  }
  float len2 = 0.0f;
  for (int i = 0; i < 4; ++i) {
    out[i] = wa * a[i] + sign * wb * b[i];
    len2 += out[i] * out[i];
  }
  // The linear weights shorten the result a little, so it is scaled back to unit length; an
  // all-zero result is left alone instead of dividing by zero.
  if (len2 > 0.0f) {
    float const inv = 1.0f / MATH_sqrt(len2);
    for (int i = 0; i < 4; ++i) out[i] *= inv;
  }
}

// Ticks in the slots are 16 bits: how long ago a slot tick was.
int HlTicksSince(std::uint32_t now, std::uint16_t then) { return int(std::uint16_t(std::uint16_t(now) - then)); }

void HlOnCameraCut(std::int32_t, const void*) {
  if (g_highlights) g_highlights->MarkCameraCut();
}

// A player leaves the pitch (events 6 and 41: his team and identifier
// first): a highlight that shows him near the action keeps his look.
void HlOnSubstitution(std::int32_t, const void* payload) {
  if (!g_highlights || !payload) return;
  // The payload is copied out as two words, so it needs at least eight bytes but no particular
  // alignment.
  std::int32_t w[2];
  std::memcpy(w, payload, sizeof w);
  if (g_highlights->ShowsPlayer(w[0], w[1])) g_highlights->KeepPlayer(w[0], w[1]);
}

}  // namespace

// Snapshot words hold either integers or float bits. Copying the bytes reads the float without
// breaking the aliasing rules.
float ReplaySnapshot::F(int i) const {
  float f;
  std::memcpy(&f, &w[i], sizeof f);
  return f;
}
void ReplaySnapshot::SetF(int i, float v) { std::memcpy(&w[i], &v, sizeof v); }

HighlightFacts::HighlightFacts() {
  // -1 marks an empty place. DressForHighlight skips negative identifiers, whereas 0 would count
  // as a player.
  for (auto& id : playerIds) id = -1;
}
HighlightSlot::HighlightSlot() {
  for (auto& id : playerIds) id = -1;
}

// Slot bytes: the fields in order, little-endian, the rest zero.
namespace {
// Byte offsets shared by Write and Read. The 22 near flags fill 17..38 and the identifiers
// 40..127, each four bytes; changing any offset changes the saved stream.
constexpr int kSlotNear = 17, kSlotIds = 40, kSlotEvents = 128, kSlotViewed = 940, kSlotImportance = 941,
              kSlotChunk = 944, kSlotAppearance = 948;
static_assert(kSlotAppearance + REPLAY_actors * 8 * 4 <= REPLAY_slotBytes);
}  // namespace

void HighlightSlot::Write(std::uint8_t* o) const {
  // Clears the unused bytes too, such as 39 and 942..943, so equal slots always give equal bytes.
  std::memset(o, 0, REPLAY_slotBytes);
  HlPut16(o, 0, std::int16_t(endTick));
  HlPut16(o, 2, std::int16_t(startTick));
  HlPut32(o, 4, std::uint32_t(clockSeconds));
  o[8] = kind;
  o[9] = scoreFirst;
  o[10] = scoreSecond;
  o[11] = direction;
  std::memcpy(o + 12, keyPlayerWord, 4);
  o[16] = team;
  std::memcpy(o + kSlotNear, nearFlags, 22);
  for (int i = 0; i < 22; ++i) HlPut32(o, kSlotIds + 4 * i, std::uint32_t(playerIds[i]));
  std::memcpy(o + kSlotEvents, events, REPLAY_eventHistoryBytes);
  o[kSlotViewed] = viewed;
  o[kSlotImportance] = importance;
  // The chunk number has meaning only inside the current store; Deserialize replaces it after
  // reading the slot.
  HlPut32(o, kSlotChunk, std::uint32_t(chunk));
  for (int a = 0; a < REPLAY_actors; ++a)
    for (int k = 0; k < 8; ++k) HlPut32(o, kSlotAppearance + 4 * (8 * a + k), appearance[a][k]);
}

void HighlightSlot::Read(const std::uint8_t* in) {
  endTick = std::uint16_t(HlGet16(in, 0));
  startTick = std::uint16_t(HlGet16(in, 2));
  clockSeconds = std::int32_t(HlGet32(in, 4));
  kind = in[8];
  scoreFirst = in[9];
  scoreSecond = in[10];
  direction = in[11];
  std::memcpy(keyPlayerWord, in + 12, 4);
  team = in[16];
  std::memcpy(nearFlags, in + kSlotNear, 22);
  for (int i = 0; i < 22; ++i) playerIds[i] = std::int32_t(HlGet32(in, kSlotIds + 4 * i));
  std::memcpy(events, in + kSlotEvents, REPLAY_eventHistoryBytes);
  viewed = in[kSlotViewed];
  importance = in[kSlotImportance];
  chunk = std::int32_t(HlGet32(in, kSlotChunk));
  for (int a = 0; a < REPLAY_actors; ++a)
    for (int k = 0; k < 8; ++k) appearance[a][k] = HlGet32(in, kSlotAppearance + 4 * (8 * a + k));
}

HighlightBuffer::HighlightBuffer() : memory_(kMemoryBytes), storeMemory_(MemoryManager::kSize) {
  for (int i = 0; i < 22; ++i) playerMap_[i] = i;
  // The store works inside storeMemory_, so that memory must exist before it and outlive it. Reset
  // and DeleteAll then bring the ring and the slots to their empty state.
  store_ = std::make_unique<MemoryManager>(storeMemory_.data());
  PRINT_printf(kHlPrintChannel, "** Hightlight Buffer Size: %i\n\n", MemoryManager::kSize);
  Reset();
  DeleteAll();
}

HighlightBuffer::~HighlightBuffer() {
  // Playback ends first because it may have to give the live actors their looks back. The chunks
  // are then released while the store is still running.
  if (playing_) EndPlayback();
  DeleteAll();
  store_->Shutdown();
}

// Empties the live ring and forgets the snapshots, but leaves the saved highlights and kept
// players alone. Equal oldest and write positions mean an empty ring, and the discontinuity flag
// makes the next capture start without a link to older positions.
void HighlightBuffer::Reset() {
  std::memset(snaps_, 0, sizeof snaps_);
  std::memset(packed_, 0, sizeof packed_);
  ring_ = memory_.data();
  ringSize_ = memory_.size();
  ringBegin_ = oldest_ = writeHead_ = lastBeforeWrap_ = kRingBegin;
  ringLimit_ = kRingLimit;
  frameCount_ = 0;
  highlightActive_ = false;
  liveFilled_ = frozenFilled_ = false;
  discontinuity_ = true;
}

void HighlightBuffer::Capture(ReplaySnapshot* s) {
  // Everything not filled in below stays zero, including actors that are skipped. Without a source
  // the whole snapshot is zero.
  std::memset(s->w, 0, sizeof s->w);
  if (!source_) return;
  float ball[3], q[4];
  source_->Ball(ball, q);
  float len2 = q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3];
  if (len2 > 0.0f) {
    // Unit length keeps each component within -1..1, so that times 30000 it fits the packed 16
    // bits.
    float const inv = 1.0f / MATH_sqrt(len2);
    for (float& c : q) c *= inv;
  }
  for (int i = 0; i < 4; ++i) s->SetF(ReplaySnapshot::kBallQuat + i, q[i]);
  for (int i = 0; i < 3; ++i) s->SetF(ReplaySnapshot::kBall + i, ball[i]);
  int const first = source_->OnPitch(0) & 15, second = source_->OnPitch(1) & 15;
  int a = 0, b = 0;
  source_->BallStates(&a, &b);
  // The state word holds four 4-bit fields, first team's count lowest, with the possessor in the
  // upper half. Frame picks these same bits apart.
  std::uint32_t state = std::uint32_t(first) | std::uint32_t(second) << 4 | std::uint32_t(a & 15) << 8 |
                        std::uint32_t(b & 15) << 12;
  std::uint16_t slot = 0;
  bool firstTeam = false;
  if (source_->Possessor(&slot, &firstTeam)) {
    // 0x40 marks that there is a possessor at all and 0x200 that he is in the first team. Slot 5
    // of the first team gives 0x245, so after the shift the marks are bits 22 and 25.
    std::uint32_t v = std::uint32_t(slot) | 0x40u;
    if (firstTeam) v |= 0x200u;
    state |= (v & 0xFFFFu) << 16;
  }
  s->w[ReplaySnapshot::kState] = state;
  s->w[ReplaySnapshot::kTick] = source_->Tick();
  for (int actor = 0; actor < REPLAY_actors; ++actor) {
    // The two teams take actors 0..10 and 11..21, so with ten in the second team actor 21 is
    // skipped (21 % 11 = 10). Actors from 22 on have no count to pass.
    if (actor < 22 && actor % 11 >= (actor < 11 ? first : second)) continue;
    float p[3];
    if (!source_->ActorPosition(actor, p)) continue;
    if (MATH_abs(p[0]) > 32000.0f || MATH_abs(p[2]) > 32000.0f) {
      p[0] = kHlFarAway;
      p[1] = 0.0f;
      p[2] = kHlFarAway;
    }
    for (int i = 0; i < 3; ++i) s->SetF(ReplaySnapshot::kPositions + 3 * actor + i, p[i]);
    source_->ActorPose(actor, &s->w[ReplaySnapshot::kPoses + REPLAY_poseWords * actor]);
  }
  std::uint32_t netTick = 0, netKind = 0;
  source_->GoalNet(&netTick, &netKind);
  s->w[ReplaySnapshot::kNetTick] = netTick;
  s->w[ReplaySnapshot::kNetKind] = netKind;
  BasicCamera const cam = source_->Camera();
  std::memcpy(&s->w[ReplaySnapshot::kCamera], &cam, sizeof cam);
  if (cameraCut_) s->w[ReplaySnapshot::kCameraCut] = 1;
}

void HighlightBuffer::Record() {
  bool const recording = IsRecording();
  // Live recording and the frozen state each have their own pair, so captures made while frozen
  // neither enter the ring nor disturb the pair the ring ends with.
  int& prev = recording ? previous_ : frozenPrevious_;
  int& cur = recording ? current_ : frozenCurrent_;
  // Only the indices are swapped: the last capture becomes the previous one, and the older buffer
  // is free to be overwritten.
  std::swap(prev, cur);
  Capture(&snaps_[cur]);
  (recording ? liveFilled_ : frozenFilled_) = true;
  REPLAY_packSnapshot(snaps_[cur], packed_[cur]);
  if (discontinuity_) {
    // The jump goes into the ring as a frame at the old tick, so playback
    // never slides players across it.
    std::uint32_t const tick = snaps_[cur].w[ReplaySnapshot::kTick];
    // With the previous tick at 100 and this one at 101, the ring gets a frame from 100 to 100
    // that carries the whole jump, then one from 100 to 101 in which only the tick differs.
    snaps_[cur].w[ReplaySnapshot::kTick] = snaps_[prev].w[ReplaySnapshot::kTick];
    REPLAY_packSnapshot(snaps_[cur], packed_[cur]);
    if (recording) AppendFrame();
    // The previous snapshot becomes the new scene at the old tick, so the normal append below sees
    // no movement. Snapshot and packed form must be changed together, as frames are encoded from
    // the packed one.
    snaps_[prev] = snaps_[cur];
    std::memcpy(packed_[prev], packed_[cur], sizeof packed_[prev]);
    snaps_[cur].w[ReplaySnapshot::kTick] = tick;
    packed_[cur][REPLAY_packedWords - 1] = tick;
  }
  if (recording) {
    AppendFrame();
    lastTick_ = int(snaps_[cur].w[ReplaySnapshot::kTick]);
  }
}

void HighlightBuffer::EndTick() {
  // The marks apply to one capture and are cleared once Record has used them. During playback Tick
  // does not come here, so a mark set then waits for the next recorded tick.
  discontinuity_ = false;
  cameraCut_ = false;
  cacheValid_ = false;
}

void HighlightBuffer::Tick() {
  if (playing_) {
    Seek(clock_ + advancePerTick_);
  } else {
    Record();
    EndTick();
  }
}

void HighlightBuffer::SetFrozen(bool frozen) {
  if (frozen == frozen_) return;
  if (frozen) {
    // The frozen pair starts as a copy of the live one, so there is something to blend from before
    // the first frozen capture. Going back needs no copy, since the live pair still matches the
    // end of the ring.
    snaps_[frozenPrevious_] = snaps_[previous_];
    snaps_[frozenCurrent_] = snaps_[current_];
    std::memcpy(packed_[frozenPrevious_], packed_[previous_], sizeof packed_[0]);
    std::memcpy(packed_[frozenCurrent_], packed_[current_], sizeof packed_[0]);
    frozenFilled_ = liveFilled_;
  }
  frozen_ = frozen;
  // Either switch leaves a gap between the chosen pair and the next capture, so that capture is
  // recorded as a jump.
  discontinuity_ = true;
}

// Reads the length from the frame's first two bytes, low byte first; p must be the start of a
// whole frame.
int HighlightBuffer::FrameLength(int p) const { return ring_[p] | ring_[p + 1] << 8; }

// Encodes the newest difference straight into the ring, then clears room ahead of the write head.
// Frames are never split: one that starts below the limit may run past it, and only the next goes
// to the ring's start. frameCount_ counts snapshots, so it is one more than the frames held.
void HighlightBuffer::AppendFrame() {
  if (frameCount_ == 0) {
    frameCount_ = 1;  // the first capture only primes the previous snapshot
    return;
  }
  int const len = REPLAY_encodeFrame(packed_[previous_], packed_[current_], ring_ + writeHead_);
  // Remembers the highest frame start of this lap. After a wrap the head is lower, so the value
  // stays and still tells where the older lap ends.
  if (writeHead_ >= lastBeforeWrap_) lastBeforeWrap_ = writeHead_;
  writeHead_ += len;
  ++frameCount_;
  if (writeHead_ >= ringLimit_) writeHead_ = ringBegin_;
  // Drops old frames while the oldest lies at or within kFrameReserve ahead of the head, as the
  // next frame is written before any check. The equal case must go too, because equal positions
  // mean an empty ring elsewhere.
  while (writeHead_ <= oldest_ && writeHead_ + kFrameReserve >= oldest_ && frameCount_ > 1) {
    int const dropped = oldest_;
    oldest_ += FrameLength(oldest_);
    if (oldest_ >= ringLimit_) oldest_ = ringBegin_;
    --frameCount_;
    // Once the last frame of the old lap is gone, nothing lies above the head, so the highest
    // frame is the one just written. Its start is found from the length stored in its final two
    // bytes.
    if (dropped == lastBeforeWrap_ && writeHead_ > ringBegin_) {
      lastBeforeWrap_ = writeHead_ - (ring_[writeHead_ - 2] | ring_[writeHead_ - 1] << 8);
    }
  }
}

int HighlightBuffer::NextFrame(int p) const {
  if (p == writeHead_) return -1;
  int n = p + FrameLength(p);
  // Tested before the wrap because a loaded highlight has its write head exactly at the limit;
  // wrapping first would lead back to its first frame instead of ending.
  if (n == writeHead_) return -1;
  if (n >= ringLimit_) n = ringBegin_;
  return n == writeHead_ ? -1 : n;
}

int HighlightBuffer::NewestFrame() const {
  if (writeHead_ == oldest_) return oldest_;
  // A head at the ring's start has just wrapped, so there is no back link before it to read, and
  // the newest frame is the highest one.
  if (writeHead_ == ringBegin_) return lastBeforeWrap_;
  return PrevFrame(writeHead_);
}

// Steps back by the length repeated at the end of the frame before p. The ring's start has no
// bytes before it, so there the walk goes on at the highest frame.
int HighlightBuffer::PrevFrame(int p) const {
  if (p == oldest_) return -1;
  if (p == ringBegin_) return lastBeforeWrap_;
  return p - (ring_[p - 2] | ring_[p - 1] << 8);
}

int HighlightBuffer::RingBytes() const {
  if (writeHead_ >= oldest_) return writeHead_ - oldest_;
  // In a wrapped ring the bytes between the end of the highest frame and the limit are not data,
  // so the upper part is counted only to that end.
  int const top = lastBeforeWrap_ + FrameLength(lastBeforeWrap_);
  return (top - oldest_) + (writeHead_ - ringBegin_);
}

// Chooses the pair that playback and blending work on. Playback of the live ring moves the live
// pair itself, even while frozen, which is why EndPlayback has to bring it back to the newest
// frame.
HighlightBuffer::Pair HighlightBuffer::Current() const {
  auto* self = const_cast<HighlightBuffer*>(this);
  if (highlightActive_) return {&self->snaps_[4], &self->snaps_[5], self->packed_[4], self->packed_[5]};
  if (playing_ || !frozen_)
    return {&self->snaps_[previous_], &self->snaps_[current_], self->packed_[previous_], self->packed_[current_]};
  return {&self->snaps_[frozenPrevious_], &self->snaps_[frozenCurrent_], self->packed_[frozenPrevious_],
          self->packed_[frozenCurrent_]};
}

const ReplaySnapshot& HighlightBuffer::Older() const { return *Current().older; }
const ReplaySnapshot& HighlightBuffer::Newer() const { return *Current().newer; }

bool HighlightBuffer::MoveBack(Pair& pair) {
  int const p = PrevFrame(playFrame_);
  if (p < 0) return false;
  // The pair differs by playFrame: the newer takes the older's words, the
  // older goes back by the frame before.
  std::uint32_t backup[REPLAY_packedWords];
  // The older words are decoded in place, so they are saved first to become the newer ones. A
  // refused frame leaves them unchanged, and the pair and playFrame_ then stay as they were.
  std::memcpy(backup, pair.olderPacked, sizeof backup);
  if (!REPLAY_decodeFrame(ring_ + p, ringSize_ - std::size_t(p), pair.olderPacked, true)) return false;
  *pair.newer = *pair.older;
  std::memcpy(pair.newerPacked, backup, sizeof backup);
  HlUnpack(pair.olderPacked, pair.older);
  playFrame_ = p;
  return true;
}

bool HighlightBuffer::MoveForward(Pair& pair) {
  // The next frame leads from the newer snapshot to the one after it. It is applied to a copy, so
  // nothing has moved if the decoding fails.
  int const n = NextFrame(playFrame_);
  if (n < 0) return false;
  std::uint32_t next[REPLAY_packedWords];
  std::memcpy(next, pair.newerPacked, sizeof next);
  if (!REPLAY_decodeFrame(ring_ + n, ringSize_ - std::size_t(n), next, false)) return false;
  *pair.older = *pair.newer;
  std::memcpy(pair.olderPacked, pair.newerPacked, sizeof next);
  std::memcpy(pair.newerPacked, next, sizeof next);
  HlUnpack(pair.newerPacked, pair.newer);
  playFrame_ = n;
  return true;
}

int HighlightBuffer::StartPlayback() {
  if (playing_) EndPlayback();
  playFrame_ = NewestFrame();
  playing_ = true;
  advancePerTick_ = 0.0f;
  // Playback starts at the newest snapshot, so the first movement is normally backwards.
  clock_ = float(Current().newer->w[ReplaySnapshot::kTick]);
  cacheValid_ = false;
  EVENTBUS_send(145);
  // Counts down so that, when several highlights share a start tick, the lowest index ends up
  // current; all that match are marked as viewed. Only the low 16 bits of the clock are compared,
  // as slots keep no more.
  for (int i = slotCount_ - 1; i >= 0; --i) {
    if (std::uint16_t(std::uint32_t(clock_)) == slots_[i].startTick) {
      currentSlot_ = i;
      slots_[i].viewed = 1;
    }
  }
  return frameCount_;
}

void HighlightBuffer::RestoreLiveRing() {
  ring_ = memory_.data();
  ringSize_ = memory_.size();
  ringBegin_ = live_.begin;
  oldest_ = live_.oldest;
  writeHead_ = live_.writeHead;
  ringLimit_ = live_.limit;
  lastBeforeWrap_ = live_.lastBeforeWrap;
  frameCount_ = live_.frameCount;
}

void HighlightBuffer::EndPlayback() {
  // The step exceeds the largest 32-bit tick, so Seek runs to the newest frame. For the live ring
  // this puts its pair back where recording stopped; otherwise the next frame would be encoded
  // against an old snapshot.
  Seek(clock_ + 8999999488.0f);
  cacheValid_ = false;
  if (highlightActive_) {
    // The looks are restored and the ring fields turned back to live memory before the highlight's
    // bytes are freed, since ring_ points into them.
    UndressHighlight();
    RestoreLiveRing();
    highlightMemory_.clear();
    highlightMemory_.shrink_to_fit();
    highlightActive_ = false;
  }
  for (int i = 0; i < 22; ++i) playerMap_[i] = i;
  EVENTBUS_send(146);
  playing_ = false;
}

bool HighlightBuffer::Seek(float t) {
  // Walks the pair until t lies between its ticks. From the pair 100 and 101, t = 98.5 takes two
  // steps back to 98 and 99. The result is true when t was beyond the recorded range and the clock
  // was held at its end.
  Pair pair = Current();
  while (t < float(pair.older->w[ReplaySnapshot::kTick]) && MoveBack(pair)) {
  }
  while (t > float(pair.newer->w[ReplaySnapshot::kTick]) && MoveForward(pair)) {
  }
  cacheValid_ = false;
  float const older = float(pair.older->w[ReplaySnapshot::kTick]);
  float const newer = float(pair.newer->w[ReplaySnapshot::kTick]);
  if (t < older) {
    clock_ = older;
    return true;
  }
  if (t > newer) {
    clock_ = newer;
    return true;
  }
  clock_ = t;
  return false;
}

float HighlightBuffer::CurrentFraction() const {
  Pair const pair = Current();
  return PairFraction(*pair.older, *pair.newer);
}

float HighlightBuffer::PairFraction(const ReplaySnapshot& olderSnap, const ReplaySnapshot& newerSnap) const {
  // Outside playback the fraction is the position within the running tick.
  if (!playing_) return subTick_;
  float const older = float(olderSnap.w[ReplaySnapshot::kTick]);
  float const newer = float(newerSnap.w[ReplaySnapshot::kTick]);
  // A pair with equal ticks, as a jump produces, has no width to divide by and shows its newer
  // side. For ticks 100 and 102, clock 100.5 gives 0.25.
  if (clock_ >= newer || newer <= older) return 1.0f;
  return (clock_ - older) / (newer - older);
}

bool HighlightBuffer::CurrentPair(const ReplaySnapshot** older, const ReplaySnapshot** newer, float* fraction) const {
  // Follows the same choice as Current, but also reports when the chosen pair has not been
  // captured yet; the outputs are then left untouched.
  int a = -1, b = -1;
  if (HighlightActive()) {
    a = 4, b = 5;
  } else if (frozen_ && !playing_) {
    if (frozenFilled_) a = frozenPrevious_, b = frozenCurrent_;
  } else if (liveFilled_) {
    a = previous_, b = current_;
  }
  if (a < 0) return false;
  *older = &snaps_[a];
  *newer = &snaps_[b];
  *fraction = PairFraction(snaps_[a], snaps_[b]);
  return true;
}

bool HighlightBuffer::Step(float n) {
  Pair pair = Current();
  bool const same = pair.older->w[ReplaySnapshot::kTick] == pair.newer->w[ReplaySnapshot::kTick];
  // Counts in frames, not ticks: at fraction 0.5, a step of -1 gives -0.5, and one move back turns
  // that into 0.5 of the earlier pair. A pair with equal ticks counts as fully passed when going
  // forwards and not yet entered when going backwards, so a jump still takes its own step.
  float e = n + (same ? (n > 0.0f ? 1.0f : 0.0f) : CurrentFraction());
  while (e < 0.0f && MoveBack(pair)) e += 1.0f;
  while (e > 1.0f && MoveForward(pair)) e -= 1.0f;
  cacheValid_ = false;
  float const older = float(pair.older->w[ReplaySnapshot::kTick]);
  float const newer = float(pair.newer->w[ReplaySnapshot::kTick]);
  if (e < 0.0f) {
    clock_ = older;
    return true;
  }
  if (e > 1.0f) {
    clock_ = newer;
    return true;
  }
  clock_ = older + e * (newer - older);
  return false;
}

const InterpolatedFrame& HighlightBuffer::Frame() {
  Pair const pair = Current();
  const ReplaySnapshot& a = *pair.older;
  const ReplaySnapshot& b = *pair.newer;
  // Across a camera cut the older snapshot is shown unblended until the pair moves on, so the
  // camera does not sweep between the two views.
  float t = b.w[ReplaySnapshot::kCameraCut] ? 0.0f : CurrentFraction();
  // The fraction alone does not identify the pair, so whatever moves the pair must also clear
  // cacheValid_.
  if (cacheValid_ && MATH_abs(cachedFraction_ - t) < 1e-7f) return frame_;
  InterpolatedFrame& f = frame_;
  std::uint32_t const stateA = a.w[ReplaySnapshot::kState];
  int const onPitch[2] = {int(stateA & 15), int(stateA >> 4 & 15)};
  float const far = kHlOffPitch;
  for (int slot = 0; slot < 22; ++slot) {
    // Live slots read through the map, because in a highlight the same player may have stood in
    // another place. INT_MAX, or an actor beyond his team's count, puts the slot far off the pitch
    // instead of at the zeros of an actor that was not captured.
    int const actor = playerMap_[slot];
    if (actor < 0 || actor >= 22 || actor % 11 >= onPitch[actor / 11]) {
      f.players[slot][0] = f.players[slot][1] = f.players[slot][2] = far;
      continue;
    }
    for (int i = 0; i < 3; ++i) {
      int const w = ReplaySnapshot::kPositions + 3 * actor + i;
      f.players[slot][i] = HlLerp(a.F(w), b.F(w), t);
    }
  }
  for (int o = 0; o < 3; ++o)
    for (int i = 0; i < 3; ++i) {
      // The officials follow the players as actors 22..24 and are blended without a count check.
      int const w = ReplaySnapshot::kPositions + 3 * (22 + o) + i;
      f.officials[o][i] = HlLerp(a.F(w), b.F(w), t);
    }
  for (int i = 0; i < 3; ++i) f.ball[i] = HlLerp(a.F(ReplaySnapshot::kBall + i), b.F(ReplaySnapshot::kBall + i), t);
  float qa[4], qb[4];
  for (int i = 0; i < 4; ++i) {
    qa[i] = a.F(ReplaySnapshot::kBallQuat + i);
    qb[i] = b.F(ReplaySnapshot::kBallQuat + i);
  }
  HlSlerp(qa, qb, t, f.ballQuat);
  // Values that cannot be blended come whole from one side: the ball states and extra words from
  // the older snapshot, possession from the newer.
  f.ballStateA = int(stateA >> 8 & 15);
  f.ballStateB = int(stateA >> 12 & 15);
  std::uint32_t const stateB = b.w[ReplaySnapshot::kState];
  f.inPossession = (stateB >> 22 & 1) != 0;
  f.possessorSecondTeam = f.inPossession && (stateB >> 25 & 1) == 0;
  for (int i = 0; i < 8; ++i) f.extra[i] = a.w[ReplaySnapshot::kExtra + i];
  BasicCamera ca, cb;
  std::memcpy(&ca, &a.w[ReplaySnapshot::kCamera], sizeof ca);
  std::memcpy(&cb, &b.w[ReplaySnapshot::kCamera], sizeof cb);
  BasicCamera& c = f.camera;
  for (int i = 0; i < 3; ++i) {
    c.position[i] = HlLerp(ca.position[i], cb.position[i], t);
    c.target[i] = HlLerp(ca.target[i], cb.target[i], t);
  }
  c.lensAngle = HlLerp(ca.lensAngle, cb.lensAngle, t);
  c.roll = HlLerp(ca.roll, cb.roll, t);
  c.nearClip = HlLerp(ca.nearClip, cb.nearClip, t);
  c.farClip = HlLerp(ca.farClip, cb.farClip, t);
  // A snapshot captured without a source has an all-zero camera, so a lens angle of about zero is
  // replaced by the default one. The clip distances below are likewise kept at 5 or more and in
  // order.
  if (c.lensAngle < 1e-7f) {
    BasicCamera d;
    d.SetDefault();
    c.lensAngle = d.lensAngle;
  }
  if (c.nearClip < 5.0f) c.nearClip = 5.0f;
  if (c.farClip < c.nearClip) c.farClip = c.nearClip;
  c.UpdateAngles();
  f.fraction = t;
  cachedFraction_ = t;
  cacheValid_ = true;
  return f;
}

// --- Highlights -------------------------------------------------------------

const HighlightSlot* HighlightBuffer::Slot(int index) const {
  if (slotCount_ == 0) return nullptr;
  // -1 asks for the current highlight. With no highlights or an index out of range the result is
  // null.
  if (index == -1) index = currentSlot_;
  return index >= 0 && index < slotCount_ ? &slots_[index] : nullptr;
}

int HighlightBuffer::ChunkBlocks(int c) const {
  int const bs = MemoryManager::kBlockSize;
  return c / bs + ((c + 1) % bs > 0 ? 1 : 0);
}

// The byte length of the last `frames` frames before the write head (fewer
// when the ring holds fewer); start gets the oldest of them.
int HighlightBuffer::RangeBytes(int frames, int* start, int* count) const {
  // With an empty ring start is the write head and the count zero, so the caller copies nothing.
  int p = writeHead_;
  int bytes = 0, n = 0;
  if (writeHead_ != oldest_) {
    int q = NewestFrame();
    while (q >= 0 && n < frames) {
      bytes += FrameLength(q);
      ++n;
      p = q;
      q = PrevFrame(q);
    }
  }
  *start = p;
  *count = n;
  return bytes;
}

bool HighlightBuffer::SaveHighlight(int frames, unsigned importance, const HighlightFacts& facts) {
  if (facts.phase > 10 || frames < 0) return false;
  std::uint32_t const now = std::uint32_t(lastTick_);
  bool anyLower = false;
  for (int i = 0; i < slotCount_; ++i) {
    if (slots_[i].importance < importance) anyLower = true;
    // A recent highlight of greater importance already covers this moment, so the new one is
    // refused. All checks up to the space test run before anything is deleted.
    if (slots_[i].importance > importance && HlTicksSince(now, slots_[i].endTick) < kRecentTicks) return false;
  }
  if (slotCount_ == REPLAY_maxHighlights && !anyLower) return false;
  int start = 0, count = 0;
  int const bytes = RangeBytes(frames, &start, &count);
  int const needed = bytes + REPLAY_chunkHeaderBytes;
  // Adds up the free blocks and those held by less important highlights, the only ones evictOne
  // may remove.
  long available = long(store_->FreeBlocks()) * MemoryManager::kBlockSize;
  for (int i = 0; i < slotCount_; ++i)
    if (slots_[i].importance < importance)
      available += long(ChunkBlocks(store_->Length(slots_[i].chunk))) * MemoryManager::kBlockSize;
  if (available < needed) return false;
  // The new highlight replaces the recent ones of equal or lower importance. Going down the
  // indices keeps the remaining ones right, as each deletion moves later slots down.
  for (int i = slotCount_ - 1; i >= 0; --i)
    if (HlTicksSince(now, slots_[i].endTick) < kRecentTicks) DeleteHighlight(i);
  if (facts.eventCount <= 0) return false;
  // Removes the least important highlight below the new one. The strict comparison lets the lowest
  // index, the one saved first, go among equals.
  auto evictOne = [&] {
    int victim = -1;
    for (int i = 0; i < slotCount_; ++i)
      if (slots_[i].importance < importance && (victim < 0 || slots_[i].importance < slots_[victim].importance))
        victim = i;
    if (victim < 0) return false;
    DeleteHighlight(victim);
    return true;
  };
  if (slotCount_ == REPLAY_maxHighlights && !evictOne()) return false;
  while (long(store_->FreeBlocks()) * MemoryManager::kBlockSize < needed || store_->FreeChunks() == 0)
    if (!evictOne()) return false;

  int const chunk = store_->AllocateChunk();
  if (chunk < 0) return false;
  std::uint8_t header[REPLAY_chunkHeaderBytes];
  HlPut32(header, 0, 1);
  HlPut32(header, 4, std::uint32_t(bytes));
  // frameCount_ includes the priming snapshot. With 100 frames in the ring and 500 asked for, the
  // header says 101, which Deserialize allows for.
  HlPut32(header, 8, std::uint32_t(frames < frameCount_ ? frames : frameCount_));
  // The header keeps the full newest snapshot, camera words included. LoadHighlight starts from it
  // and decodes the frames backwards.
  for (int i = 0; i < REPLAY_snapshotWords; ++i) HlPut32(header, 12 + 4 * i, snaps_[current_].w[i]);
  bool ok = store_->Append(chunk, header, sizeof header);
  // The range may wrap: the piece up to the highest frame, then from the
  // ring's start.
  if (ok && bytes > 0) {
    // The range is in one piece unless it starts above the write head. A head at the ring's start
    // has just wrapped, so the range then ends with the highest frame and is still one piece.
    if (writeHead_ > start || writeHead_ == ringBegin_) {
      ok = store_->Append(chunk, ring_ + start, bytes);
    } else {
      // With the highest frame ending at 9000, start at 8000 and 1500 bytes in all, 1000 are
      // copied from the top and 500 from the ring's start.
      int const top = lastBeforeWrap_ + FrameLength(lastBeforeWrap_);
      ok = store_->Append(chunk, ring_ + start, top - start) &&
           store_->Append(chunk, ring_ + ringBegin_, bytes - (top - start));
    }
  }
  // A half-written chunk is given back before any slot refers to it.
  if (!ok) {
    store_->ReleaseChunk(chunk);
    return false;
  }
  HighlightSlot& s = slots_[slotCount_++];
  s = HighlightSlot();
  s.importance = std::uint8_t(importance);
  std::memcpy(s.appearance, facts.appearance, sizeof s.appearance);
  // The live actors' words, when there are actors, are offered over the ones given in facts.
  if (actors_)
    for (int a = 0; a < REPLAY_actors; ++a) actors_->Appearance(a, s.appearance[a]);
  s.kind = std::uint8_t(facts.kind);
  s.endTick = std::uint16_t(now);
  // Takes one tick for each frame asked for and wraps at 16 bits, like the end tick.
  s.startTick = std::uint16_t(now - std::uint32_t(frames));
  s.clockSeconds = facts.clockSeconds;
  s.scoreFirst = std::uint8_t(facts.scoreFirst);
  s.scoreSecond = std::uint8_t(facts.scoreSecond);
  s.team = std::uint8_t(facts.team);
  s.direction = std::uint8_t(facts.direction);
  std::memcpy(s.events, facts.events, sizeof s.events);
  std::memcpy(s.keyPlayerWord, facts.keyPlayerWord, 4);
  std::memcpy(s.nearFlags, facts.nearFlags, sizeof s.nearFlags);
  std::memcpy(s.playerIds, facts.playerIds, sizeof s.playerIds);
  s.chunk = chunk;
  return true;
}

void HighlightBuffer::DeleteHighlight(int index) {
  if (index < 0 || index >= slotCount_) return;
  // The chunk is released before the slots move down over its number. The order of the others is
  // kept, and a current index past the end falls back to 0.
  store_->ReleaseChunk(slots_[index].chunk);
  for (int i = index; i + 1 < slotCount_; ++i) slots_[i] = slots_[i + 1];
  --slotCount_;
  slots_[slotCount_] = HighlightSlot();
  if (currentSlot_ >= slotCount_) currentSlot_ = 0;
}

void HighlightBuffer::DeleteAll() {
  while (slotCount_ > 0) DeleteHighlight(0);
}

bool HighlightBuffer::ShowsPlayer(int team, std::int32_t playerId) const {
  if (team < 0 || team > 1) return false;
  for (int i = 0; i < slotCount_; ++i)
    for (int k = 0; k < 11; ++k)
      if (slots_[i].playerIds[11 * team + k] == playerId && slots_[i].nearFlags[11 * team + k]) return true;
  return false;
}

const std::uint8_t* HighlightBuffer::KeptCopy(std::int32_t playerId) const {
  // Copies lie one after another in fixed-size records that begin with the player's identifier.
  // The pointer returned goes stale as soon as another copy is added.
  for (std::size_t at = 0; at + REPLAY_playerCopyBytes <= savedPlayers_.size(); at += REPLAY_playerCopyBytes)
    if (std::int32_t(HlGet32(savedPlayers_.data() + at, 0)) == playerId) return savedPlayers_.data() + at;
  return nullptr;
}

void HighlightBuffer::KeepPlayer(int team, std::int32_t playerId) {
  // The first copy of a player is the one that stays; later calls for the same identifier do
  // nothing.
  if (!actors_ || KeptCopy(playerId)) return;
  std::uint8_t copy[REPLAY_playerCopyBytes] = {};
  if (actors_->CopyPlayer(team, playerId, copy)) KeepPlayerCopy(copy);
}

// The highlight's people as they looked: the slot's appearance words on the
// live actors; each live player slot reads the snapshot actor of the same
// player, and a slot whose player the highlight does not show takes, in
// order, a highlight player who has left the pitch since, in his kept look.
void HighlightBuffer::DressForHighlight(const HighlightSlot& slot) {
  if (!actors_) return;
  // The live appearance words are saved only once. Dressing again without undressing would save
  // the highlight's words as if they were the live ones.
  if (!dressed_) {
    for (int a = 0; a < REPLAY_actors; ++a) {
      actors_->Appearance(a, savedAppearance_[a]);
      actors_->SetAppearance(a, slot.appearance[a]);
    }
    dressed_ = true;
  }
  for (int team = 0; team < 2; ++team) {
    bool shown[11] = {};
    bool onPitch[11] = {};
    for (int k = 0; k < 11; ++k) {
      int const live = 11 * team + k;
      std::int32_t const id = actors_->LivePlayer(live);
      // Starts as unmapped, which Frame shows as off the pitch. It stays so if the slot has no
      // match and no highlight player is left over for it.
      playerMap_[live] = INT_MAX;
      for (int j = 0; j < 11 && id >= 0; ++j)
        if (slot.playerIds[11 * team + j] == id) {
          playerMap_[live] = 11 * team + j;
          shown[k] = onPitch[j] = true;
          break;
        }
    }
    int next = 0;
    // If the highlight's place 4 held a player who has since left and live slot 10 holds a
    // newcomer, slot 10 gets actor 4's movement and, when there is a kept copy, his look.
    for (int k = 0; k < 11; ++k) {
      if (shown[k]) continue;
      while (next < 11 && (onPitch[next] || slot.playerIds[11 * team + next] < 0)) ++next;
      if (next >= 11) break;
      int const live = 11 * team + k;
      playerMap_[live] = 11 * team + next;
      if (const std::uint8_t* look = KeptCopy(slot.playerIds[11 * team + next])) {
        std::vector<std::uint8_t> own(REPLAY_playerCopyBytes);
        // The slot's own look must be copied before the kept one overwrites it; UndressHighlight
        // puts it back.
        actors_->CopySlot(live, own.data());
        restoredLooks_.emplace_back(live, std::move(own));
        actors_->RestoreSlot(live, look);
      }
      ++next;
    }
  }
}

// The live people again once the highlight is over: their own looks on the
// slots a kept copy stood in for, and their appearance words.
void HighlightBuffer::UndressHighlight() {
  if (!actors_) return;
  // Goes backwards so that a slot whose look was replaced twice ends with its first, own look.
  for (auto it = restoredLooks_.rbegin(); it != restoredLooks_.rend(); ++it) actors_->RestoreSlot(it->first, it->second.data());
  restoredLooks_.clear();
  if (dressed_)
    for (int a = 0; a < REPLAY_actors; ++a) actors_->SetAppearance(a, savedAppearance_[a]);
  dressed_ = false;
}

void HighlightBuffer::KeepPlayerCopy(const std::uint8_t* copy) {
  savedPlayers_.insert(savedPlayers_.end(), copy, copy + REPLAY_playerCopyBytes);
}

bool HighlightBuffer::LoadHighlight() {
  const HighlightSlot* slot = Slot(currentSlot_);
  if (!slot) return false;
  // Ending the running playback first returns the live pair to the newest frame and the ring
  // fields to live memory, so the values saved below are the live ones.
  if (playing_) EndPlayback();
  std::uint8_t header[REPLAY_chunkHeaderBytes];
  if (!store_->Read(slot->chunk, 0, header, sizeof header)) return false;
  int const bytes = int(HlGet32(header, 4));
  int const frames = int(HlGet32(header, 8));
  std::vector<std::uint8_t> mem(std::size_t((bytes + 3) & ~3) + 2 * sizeof(ReplaySnapshot));
  if (bytes > 0 && !store_->Read(slot->chunk, REPLAY_chunkHeaderBytes, mem.data(), bytes)) return false;
  // Saved only when the fields still describe the live ring; otherwise a highlight's positions
  // would take their place.
  if (!highlightActive_) live_ = {ringBegin_, oldest_, writeHead_, ringLimit_, lastBeforeWrap_, frameCount_};
  highlightMemory_ = std::move(mem);
  ring_ = highlightMemory_.data();
  ringSize_ = std::size_t(bytes);
  ringBegin_ = oldest_ = 0;
  // The copy is a flat ring: it begins at 0 and its write head and limit both lie at its end, so
  // walking it never wraps.
  writeHead_ = ringLimit_ = bytes;
  lastBeforeWrap_ = bytes > 0 ? bytes - (ring_[bytes - 2] | ring_[bytes - 1] << 8) : 0;
  frameCount_ = frames;
  for (int i = 0; i < REPLAY_snapshotWords; ++i) snaps_[5].w[i] = HlGet32(header, 12 + 4 * i);
  // The copy also gives the older snapshot its camera words, which the packed form does not carry.
  snaps_[4] = snaps_[5];
  REPLAY_packSnapshot(snaps_[5], packed_[5]);
  std::memcpy(packed_[4], packed_[5], sizeof packed_[4]);
  if (bytes > 0) {
    // Undoes the newest frame on the older packed words, so that the pair differs by exactly that
    // frame, as MoveBack and MoveForward expect.
    REPLAY_decodeFrame(ring_ + lastBeforeWrap_, ringSize_ - std::size_t(lastBeforeWrap_), packed_[4], true);
    HlUnpack(packed_[4], &snaps_[4]);
  }
  DressForHighlight(*slot);
  highlightActive_ = true;
  slots_[currentSlot_].viewed = 1;
  // StartPlayback may choose another slot whose start tick matches the clock, so the loaded one is
  // put back afterwards.
  int const keep = currentSlot_;
  StartPlayback();
  currentSlot_ = keep;
  return true;
}

// --- The saved highlights block ---------------------------------------------

int HighlightBuffer::SerializedSize() const {
  int size = 4;
  // Must agree byte for byte with what Serialize writes, since that sizes the output from this sum
  // and then writes without further checks.
  for (int i = 0; i < slotCount_; ++i) size += store_->Length(slots_[i].chunk) + REPLAY_slotBytes;
  return size + int(savedPlayers_.size()) + 4;
}

void HighlightBuffer::Serialize(std::vector<std::uint8_t>* out) const {
  // Appends to whatever out already holds. Each slot is followed directly by its chunk, header
  // included.
  std::size_t at = out->size();
  out->resize(at + std::size_t(SerializedSize()));
  std::uint8_t* o = out->data();
  HlPut32(o, int(at), std::uint32_t(slotCount_));
  at += 4;
  for (int i = 0; i < slotCount_; ++i) {
    slots_[i].Write(o + at);
    at += REPLAY_slotBytes;
    int const len = store_->Length(slots_[i].chunk);
    store_->Read(slots_[i].chunk, 0, o + at, len);
    at += std::size_t(len);
  }
  HlPut32(o, int(at), std::uint32_t(savedPlayers_.size() / REPLAY_playerCopyBytes));
  at += 4;
  if (!savedPlayers_.empty()) std::memcpy(o + at, savedPlayers_.data(), savedPlayers_.size());
}

namespace {
// Walks a highlight's frame bytes: every frame must be whole, carry its back
// link and decode (backwards, from the header's snapshot) without fault.
bool HlCheckFrames(const std::uint8_t* frames, int bytes, const std::uint8_t* header, int* count) {
  ReplaySnapshot s;
  for (int i = 0; i < REPLAY_snapshotWords; ++i) s.w[i] = HlGet32(header, 12 + 4 * i);
  std::uint32_t packed[REPLAY_packedWords];
  REPLAY_packSnapshot(s, packed);
  // Collect frame starts forwards, then decode from the newest back.
  std::vector<int> starts;
  int p = 0;
  while (p < bytes) {
    if (bytes - p < 8) return false;
    int const len = frames[p] | frames[p + 1] << 8;
    // The length is checked before it is used to step on. The minimum of 8 also makes sure that
    // the walk always advances.
    if (len < 8 || len > REPLAY_maxFrameBytes || (len & 1) || len > bytes - p) return false;
    starts.push_back(p);
    p += len;
  }
  // The frames share one set of words, so the order matters: each must be undone from the state
  // the newer one left.
  for (std::size_t i = starts.size(); i-- > 0;)
    if (!REPLAY_decodeFrame(frames + starts[i], std::size_t(bytes - starts[i]), packed, true)) return false;
  *count = int(starts.size());
  return true;
}
}  // namespace

bool HighlightBuffer::Deserialize(const std::uint8_t* data, std::size_t size) {
  if (!data || size < 8) return false;
  std::size_t at = 0;
  std::uint32_t const h = HlGet32(data, 0);
  at = 4;
  // Limits the count to the free slots, which also keeps it within the entries array below.
  if (h > std::uint32_t(REPLAY_maxHighlights - slotCount_)) return false;
  struct Entry {
    std::size_t slot, chunk;
    int chunkBytes;
  };
  Entry entries[REPLAY_maxHighlights];
  int blocksNeeded = 0;
  for (std::uint32_t i = 0; i < h; ++i) {
    // at never passes size, so the subtraction cannot wrap; comparing the remaining bytes avoids
    // adding to an untrusted length.
    if (size - at < std::size_t(REPLAY_slotBytes + REPLAY_chunkHeaderBytes)) return false;
    std::size_t const slotAt = at;
    at += REPLAY_slotBytes;
    const std::uint8_t* header = data + at;
    std::uint32_t const one = HlGet32(header, 0);
    std::uint32_t const b = HlGet32(header, 4);
    std::uint32_t const f = HlGet32(header, 8);
    // Bounding the byte count here keeps the later conversions to int in range.
    if (one != 1 || b > std::uint32_t(MemoryManager::kBlockCount * MemoryManager::kBlockSize)) return false;
    if (size - at - REPLAY_chunkHeaderBytes < b) return false;
    int frames = 0;
    if (!HlCheckFrames(header + REPLAY_chunkHeaderBytes, int(b), header, &frames)) return false;
    // The count is the frames or, when the whole ring was saved, one more
    // (the priming snapshot).
    if (f < std::uint32_t(frames) || f > std::uint32_t(frames) + 1) return false;
    int const chunkBytes = REPLAY_chunkHeaderBytes + int(b);
    entries[i] = {slotAt, at, chunkBytes};
    // Rounds up and counts one block extra when the size is an exact multiple, so the estimate is
    // never below the blocks the bytes fill.
    blocksNeeded += chunkBytes / MemoryManager::kBlockSize + 1;
    at += std::size_t(chunkBytes);
  }
  if (size - at < 4) return false;
  std::uint32_t const copies = HlGet32(data, int(at));
  at += 4;
  // Dividing first keeps the product from overflowing. The copies must then use up the remaining
  // bytes exactly.
  if (copies > (size - at) / REPLAY_playerCopyBytes || size - at != std::size_t(copies) * REPLAY_playerCopyBytes)
    return false;
  if (blocksNeeded > store_->FreeBlocks() || int(h) > store_->FreeChunks()) return false;

  // Changes begin only here, after the whole stream has been checked, so every refusal above
  // leaves the buffer as it was.
  for (std::uint32_t i = 0; i < h; ++i) {
    int const chunk = store_->AllocateChunk();
    if (chunk < 0 || !store_->Append(chunk, data + entries[i].chunk, entries[i].chunkBytes)) {
      // Checked above; unreachable unless the store lied about its space.
      if (chunk >= 0) store_->ReleaseChunk(chunk);
      // Takes back the i slots this call has added, which are the last ones in the list.
      for (std::uint32_t k = 0; k < i; ++k) DeleteHighlight(slotCount_ - 1);
      return false;
    }
    HighlightSlot& s = slots_[slotCount_++];
    s.Read(data + entries[i].slot);
    // Read has just filled in the chunk number from the stream, which belongs to another store, so
    // the new one must be set after it.
    s.chunk = chunk;
  }
  savedPlayers_.insert(savedPlayers_.end(), data + at, data + size);
  return true;
}

// --- The match's buffer -----------------------------------------------------

HighlightBuffer* HIGHLIGHTS_buffer() { return g_highlights; }

// The buffer outlives a match; its listener is the match's (the bus is
// cleared at every match's end) and comes back with each match's start.
void HIGHLIGHTS_create() {
  // An existing buffer is kept with its highlights, while the listeners are registered on every
  // call.
  if (!g_highlights) g_highlights = new HighlightBuffer();
  EVENTBUS_register(158, 0, HlOnCameraCut);
  EVENTBUS_register(6, 16, HlOnSubstitution);
  EVENTBUS_register(41, 8, HlOnSubstitution);
}

void HIGHLIGHTS_destroy() {
  delete g_highlights;
  // Cleared so that the functions below and the listeners, which all test the pointer, do nothing
  // until the next create.
  g_highlights = nullptr;
}

bool HIGHLIGHTS_isPlaying() { return g_highlights && g_highlights->Playing(); }
bool HIGHLIGHTS_isRecording() { return g_highlights && g_highlights->IsRecording(); }
void HIGHLIGHTS_markCameraCut() {
  if (g_highlights) g_highlights->MarkCameraCut();
}
void HIGHLIGHTS_markDiscontinuity() {
  if (g_highlights) g_highlights->MarkDiscontinuity();
}
void HIGHLIGHTS_setFrozen(bool frozen) {
  if (g_highlights) g_highlights->SetFrozen(frozen);
}
void HIGHLIGHTS_reset() {
  if (g_highlights) g_highlights->Reset();
}
// The frame belongs to the buffer and is rewritten by later calls, so a caller who needs it longer
// must copy it.
const InterpolatedFrame* HIGHLIGHTS_getFrame() { return g_highlights ? &g_highlights->Frame() : nullptr; }
