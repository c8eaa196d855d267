#pragma once
// The match simulation's seeded random generator. Every peer seeds it with the
// same value at the same moment and makes the same draws in the same order;
// each draw names its caller so that the trace shows where two peers parted.
#include <cstdint>

// A call tag is the caller's decorated name; only the text before "@@" is
// hashed. SSRAND_TAG(Fn) spells the name part of a free function's tag.
#define SSRAND_TAG(name) ("?" #name)

// Where the draws are reported: the peer session's three trace rings.
class RandomTrace {
 public:
  virtual ~RandomTrace() = default;
  virtual void TraceDraw(std::uint32_t tagHash, std::uint32_t value, std::uint32_t drawCount) = 0;
  virtual void ClearTrace() = 0;
};

// Three rings of 32768 entries, one per traced value, each with its own
// write position. Stands in for the peer session's rings until it exists.
class RandomTraceRings final : public RandomTrace {
 public:
  static constexpr int kEntries = 32768;
  void TraceDraw(std::uint32_t tagHash, std::uint32_t value, std::uint32_t drawCount) override;
  // Clears the contents; the write positions stay.
  void ClearTrace() override;
  // After a desync the rings keep the draws that led up to it.
  void SetDesynced(bool on) { desynced_ = on; }
  std::uint32_t Entry(int ring, int index) const { return rings_[ring][index]; }
  int Position(int ring) const { return positions_[ring]; }

 private:
  std::uint32_t rings_[3][kEntries] = {};
  int positions_[3] = {};
  bool desynced_ = false;
};

namespace SSRand {
void Seed(std::int32_t seed);
std::uint32_t Next(const char* tag, int line);
// min + draw mod (max - min + 1), the modulus unsigned; max >= min.
std::int32_t NextInRange(std::int32_t min, std::int32_t max, const char* tag, int line);
// draw / 65535: both 0.0 and 1.0 are reachable.
float NextUnit(const char* tag, int line);
float NextFloatInRange(float a, float b, const char* tag, int line);

std::uint32_t TagHash(const char* tag);
std::int32_t DrawCount();
std::int32_t LastValue();
// The match start clears it; a played-back match may set the recorded seed.
void SetLastValue(std::int32_t value);
// The six state words, W0 first.
void GetState(std::uint32_t out[6]);
// Puts back a state read by GetState with its draw count (match snapshots).
void SetState(const std::uint32_t in[6], std::int32_t draws);

// Null switches the trace off (no peer session).
void SetTrace(RandomTrace* trace);

// A value that changes only once per period, so that players reading it in
// the same period agree.
class StableSimRand {
 public:
  void Reset(std::uint32_t period);
  // A new value when the period has passed since the last draw.
  void Update();
  std::uint32_t period = 0;
  std::int32_t value = 0;
  std::int32_t lastDrawTick = 0;
};
constexpr int kStableSlots = 7;
// Clears the slots and resets each with its period (30, 60, 100, 200, 500,
// 1000 and 200 ticks).
void Init();
// Every tick: the slots whose period has passed draw anew.
void Update();
StableSimRand& Stable(int slot);
}  // namespace SSRand
