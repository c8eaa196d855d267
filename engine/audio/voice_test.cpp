// The voices and the mixer: allocation and stealing, groups, pitch factors
// and steps, filters in and out of the chain, ramps, envelopes, pans, gain
// ramps and click tails, and a mixer thread that never calls the system heap.
#include "engine/audio/voice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <deque>
#include <new>
#include <utility>
#include <vector>

#include "engine/audio/decode.h"
#include "engine/audio/floatsource.h"
#include "engine/audio/mixer.h"
#include "engine/audio/mixer_stages.h"
#include "engine/audio/offline.h"
#include "engine/audio/chain_testing.h"
#include "engine/audio/module.h"
#include "engine/audio/module_testing.h"
#include "engine/audio/stream.h"
#include "tools/abkbuild/description.h"
#include "tools/astbuild/astwriter.h"

// ---- counting hook: operator new while the mixer renders ------------------------------
// The replacement pairs malloc with free on purpose; the compiler cannot see
// that new and delete are both replaced here.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
// Both hook variables are atomic because any thread may enter operator new while a test toggles
// the flag. Relaxed order is enough, since a test reads the total only after the render call has
// returned.
std::atomic<bool> g_countNew{false};
std::atomic<int> g_newCalls{0};
}  // namespace

// Counts a call only while the flag is up, so set-up and the test framework may allocate freely.
// malloc(0) may answer null, which would turn a request for no bytes into bad_alloc; asking for
// one byte avoids that.
void* operator new(std::size_t n) {
  if (g_countNew.load(std::memory_order_relaxed)) g_newCalls.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// The delete forms, sized and array alike, end in free, because the matching new forms take their
// memory from malloc. The array form of new passes through the plain one, so it is counted once.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

SndPlayParams Params() {
  SndPlayParams p;
  SND_initPlayParams(&p);
  return p;
}

// An engine with the default set-up, and constants played on one-channel
// voices (the samples are held until the test ends).
class VoiceTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(engine.Start({})); }
  // Answers what the player answers: a handle, or a negative engine code. The voice gets priority
  // 50 and loops unless told otherwise, so by default it ends only when something stops it. The
  // deque leaves earlier elements in place as it grows.
  std::int32_t Constant(float value, std::size_t n = 1000, SndPlayParams p = Params(), bool loop = true,
                        int rate = 44100) {
    held.emplace_back(n, value);
    return SND_playFloatSource(held.back().data(), std::int32_t(n), rate, loop, p, 50);
  }
  OfflineEngine engine;
  std::deque<std::vector<float>> held;
};

// ---- allocation and stealing ---------------------------------------------------------------

TEST(VoiceAllocTest, StealingByPriorityOnTwoSlots) {
  constexpr int kFree = -1;
  struct Case {
    const char* name;
    // 1 lets a request take voices of its own priority, 0 restricts it to lower ones. The two {50,
    // ...} cases with 0 show the edge: 50 does not displace 50, but does displace 49.
    int steal;
    int busy[2];  // priorities of slots 0 and 1, kFree when free
    int n, priority;
    int want;  // first slot, or -9
  } cases[] = {
      {"one free and one stealable slot give two", 1, {50, kFree}, 2, 50, 0},
      {"no stealable slot fails", 1, {101, kFree}, 2, 127, SND_ERR_NOSLOT},
      {"101 is never stolen, even at 255", 1, {101, 101}, 1, 255, SND_ERR_NOSLOT},
      {"100 is stolen", 1, {100, 101}, 1, 100, 0},
      {"equal priority is not stolen without stealEqualPriority", 0, {50, 50}, 1, 50, SND_ERR_NOSLOT},
      {"one below is stolen without stealEqualPriority", 0, {50, 49}, 1, 50, 1},
      {"equal priority is stolen with stealEqualPriority", 1, {60, 50}, 1, 50, 1},
      {"the lowest priority goes first", 1, {60, 40}, 1, 70, 1},
      {"a free slot comes before stealing", 1, {10, kFree}, 1, 100, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OfflineOptions o;
    o.voices = 2;
    o.stealEqualPriority = c.steal;
    OfflineEngine engine;
    ASSERT_TRUE(engine.Start(o));
    std::int32_t handles[2] = {-1, -1};
    for (int s = 0; s < 2; ++s) {
      // A skipped slot stays free. In the first case slot 0 holds priority 50 and slot 1 is free,
      // so a request for two uses the free slot, steals the other and answers slot 0.
      if (c.busy[s] == kFree) continue;
      ASSERT_EQ(VOICE_allocate(1, c.busy[s], &handles[s], 0, -1), s);
      engine.Render(448);  // a tick later: the second is younger
    }
    // Copies, not references: a refused allocation must leave the state and handle of both slots
    // as they were, and the loop below compares against these values.
    const SndVoice before[2] = {VOICE_table()[0], VOICE_table()[1]};
    std::int32_t handle = -1;
    const int got = VOICE_allocate(c.n, c.priority, &handle, 0, -1);
    EXPECT_EQ(got, c.want);
    if (got < 0) {
      for (int s = 0; s < 2; ++s) {
        EXPECT_EQ(VOICE_table()[s].state, before[s].state) << "slot " << s;
        EXPECT_EQ(VOICE_table()[s].handle, before[s].handle) << "slot " << s;
      }
      continue;
    }
    EXPECT_EQ(VOICE_fromHandle(handle), got);
    // The low byte of a handle is its slot index, so handle 256 names slot 0. The bits above it
    // tell apart successive allocations of the same slot.
    EXPECT_EQ(handle & 0xFF, got);
    for (int s = 0; s < 2; ++s)
      if (handles[s] >= 0) {
        // A one-slot request may displace just the voice in the slot it got. The two-slot request
        // fills the table, so the earlier voice must be gone.
        const bool taken = s == got || (c.n == 2);
        EXPECT_EQ(VOICE_isStopped(handles[s]), taken ? 1 : 0) << "slot " << s;
      }
  }
}

// Rendering between allocations gives the voices different ages. The order is a in slot 0, b in
// slot 1, then c in slot 0 after a stops. With the table full of priority 50, d must take slot 1,
// although c sits in the lower slot.
TEST(VoiceAllocTest, AmongEqualsTheOldestIsStolenAndHandlesAgeOut) {
  OfflineOptions o;
  o.voices = 2;
  OfflineEngine engine;
  ASSERT_TRUE(engine.Start(o));
  std::int32_t a, b, c;
  ASSERT_EQ(VOICE_allocate(1, 50, &a, 0, -1), 0);
  engine.Render(448);
  ASSERT_EQ(VOICE_allocate(1, 50, &b, 0, -1), 1);
  engine.Render(448);
  ASSERT_EQ(VOICE_stop(a), 0);
  engine.Render(448);
  ASSERT_EQ(VOICE_allocate(1, 50, &c, 0, -1), 0);  // the freed slot, now the youngest
  EXPECT_NE(c, a) << "a new allocation gets a new generation";
  EXPECT_EQ(VOICE_fromHandle(a), SND_ERR_HANDLE);
  std::int32_t d;
  EXPECT_EQ(VOICE_allocate(1, 50, &d, 0, -1), 1) << "slot 1 is the oldest";
  EXPECT_EQ(VOICE_isStopped(b), 1);
  EXPECT_EQ(VOICE_isStopped(c), 0);
  // A handle that has aged out is treated differently by the two calls: VOICE_isStopped answers 1,
  // while VOICE_stop answers the handle error. Callers must not take that error for a failure to
  // silence the sound.
  EXPECT_EQ(VOICE_stop(b), SND_ERR_HANDLE);
}

TEST(VoiceAllocTest, AMultiChannelVoiceKeepsItsSlotsUnderTheMaster) {
  OfflineOptions o;
  o.voices = 7;
  OfflineEngine engine;
  ASSERT_TRUE(engine.Start(o));
  std::int32_t one, six;
  ASSERT_EQ(VOICE_allocate(1, 10, &one, 0, -1), 0);
  ASSERT_EQ(VOICE_allocate(6, 10, &six, 0, -1), 1);
  // The master lists all its slots in channelSlots, with itself first. Secondaries point back
  // through masterSlot and carry handle -1, so only the master can be found by handle.
  const SndVoice* v = VOICE_table();
  for (int c = 0; c < 6; ++c) {
    EXPECT_EQ(v[1].channelSlots[c], 1 + c);
    EXPECT_EQ(v[1 + c].masterSlot, c == 0 ? -1 : 1);
    EXPECT_EQ(v[1 + c].handle, c == 0 ? six : -1);
  }
  // Stealing a secondary slot stops the whole sound it belongs to.
  std::int32_t thief;
  ASSERT_EQ(VOICE_allocate(2, 20, &thief, 0, -1), 0);  // equally old: the first two found
  EXPECT_EQ(VOICE_isStopped(one), 1);
  EXPECT_EQ(VOICE_isStopped(six), 1);
  // The thief needs slots 0 and 1 alone, yet slots 2 to 6 are freed too, because a multi-channel
  // sound ends as a whole.
  for (int s = 2; s < 7; ++s) EXPECT_EQ(v[s].state, VOICE_FREE) << s;
  EXPECT_EQ(VOICE_allocate(0, 10, &thief, 0, -1), SND_ERR_NOSLOT);
  // Seven channels are refused although the table has seven slots: the limit is
  // VOICE_MAX_CHANNELS, 6. A request for none fails with the same code.
  EXPECT_EQ(VOICE_allocate(7, 10, &thief, 0, -1), SND_ERR_NOSLOT);
}

// The master's channelSlots may still name a slot whose channel ended early and now belongs to
// another sound. Operations on the old master must not reach through that stale link; volume and
// stop are both tried.
TEST(VoiceAllocTest, ASecondaryThatEndedAndWasRetakenIsNotTheOldVoicesAnyMore) {
  OfflineOptions o;
  o.voices = 2;
  OfflineEngine engine;
  ASSERT_TRUE(engine.Start(o));
  const std::vector<float> longOne(8000, 100.0f), shortOne(100, 100.0f);
  std::int32_t pair;
  ASSERT_EQ(VOICE_allocate(2, 10, &pair, 0, -1), 0);
  // The voice is built by hand here, so the test supplies the data rate that VOICE_begin needs for
  // the resampling step. Both chains and both envelopes must be ready before the begin call on the
  // master.
  VOICE_table()[0].sampleRate = 44100;
  MIX_prepareChannel(0, SND_makeFloatSource(longOne.data(), 8000, false), nullptr);
  MIX_prepareChannel(1, SND_makeFloatSource(shortOne.data(), 100, false), nullptr);
  VOICE_startEnvelope(0, nullptr, 0, 127);
  VOICE_startEnvelope(1, nullptr, 0, 127);
  // 0xFFFF as low-pass and 0 as high-pass mean that neither filter stage is wanted.
  ASSERT_EQ(VOICE_begin(0, 0xFFFF, 0), 0);
  engine.Render(512);  // the right channel has ended
  ASSERT_EQ(VOICE_table()[1].state, VOICE_FREE);
  SndPlayParams p;
  SND_initPlayParams(&p);
  // Slot 0 is still busy with the long left channel, so this sound lands in slot 1, which the pair
  // once owned.
  const std::int32_t other = SND_playFloatSource(longOne.data(), 8000, 44100, true, p, 10);
  ASSERT_EQ(VOICE_fromHandle(other), 1);
  // Silences the old master. Had the change followed the stale link, the new sound in slot 1 would
  // drop from 1.0 to 0 as well.
  ASSERT_EQ(VOICE_setVolume(0, 0), 0);
  EXPECT_FLOAT_EQ(VOICE_table()[1].volume, 1.0f);
  ASSERT_GE(VOICE_stop(pair), 0);
  EXPECT_EQ(VOICE_isStopped(other), 0);
}

// Bits are matched group by group, and a group the sound leaves empty is filled from the pool.
// Sound 0x40 against pool 0x44 shares 0x40 and takes 0x04 from the pool, giving 0x44. Sound 0x48
// fails because its 0x08 has no partner in the pool.
TEST(VoiceAllocTest, PoolsMatchByTheirGroupsOfBits) {
  struct Case {
    const char* name;
    std::uint16_t sound, pool;
    bool match;
    std::uint8_t flags;
  } cases[] = {
      {"no class flags take the default pool's bits", 0, 0x24, true, 0x24},
      {"a shared bit in each group the sound uses", 0x04, 0x24, true, 0x24},
      {"a sound bit the pool lacks", 0x08, 0x24, false, 0},
      {"the other group's bits come from the pool", 0x40, 0x44, true, 0x44},
      {"both groups must share", 0x48, 0x44, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::uint8_t flags = 0;
    EXPECT_EQ(VOICE_matchPool(c.sound, c.pool, &flags), c.match);
    // The flags are compared only on a match; the test makes no demand on the output after a
    // refusal.
    if (c.match) {
      EXPECT_EQ(flags, c.flags);
    }
  }
}

// ---- groups ---------------------------------------------------------------------------------

TEST_F(VoiceTest, TheLeaderOutlivesTheOthersAndStopsThemAll) {
  SndPlayParams p = Params();
  const std::int32_t leader = Constant(100, 256, p, false);
  const std::int32_t other = Constant(100, 4000, p, false);
  ASSERT_GE(leader, 0);
  ASSERT_GE(other, 0);
  ASSERT_GE(VOICE_setGroup(other, 7, false), 0);
  ASSERT_GE(VOICE_setGroup(leader, 7, true), 0);
  engine.Render(1024);  // the leader's sound has ended
  EXPECT_EQ(VOICE_table()[VOICE_fromHandle(leader)].state, VOICE_FINISHING);
  EXPECT_EQ(VOICE_isStopped(leader), 0) << "the group's handle lives while a member plays";
  engine.Render(8192);
  EXPECT_EQ(VOICE_isStopped(other), 1);
  EXPECT_EQ(VOICE_isStopped(leader), 1);

  // Stopping the leader's handle stops every member.
  const std::int32_t a = Constant(100, 256, p);
  const std::int32_t b = Constant(100, 4000, p);
  VOICE_setGroup(a, 9, false);
  VOICE_setGroup(b, 9, true);
  EXPECT_GE(VOICE_stop(b), 0);
  EXPECT_EQ(VOICE_isStopped(a), 1);
  EXPECT_EQ(VOICE_isStopped(b), 1);
}

// ---- pitch ------------------------------------------------------------------------------------

TEST(VoicePitchTest, PitchFactorsOfWholeOctaves) {
  // Each octave doubles or halves 4096. Four octaves up would be 65536, one more than 16 bits
  // hold, so the factor is held at 65535 instead of wrapping to 0.
  struct Case {
    int cents;
    int want;
  } cases[] = {{0, 4096}, {1200, 8192}, {-1200, 2048}, {2400, 16384}, {-2400, 1024}, {4800, 65535}};
  for (const Case& c : cases) EXPECT_EQ(SND_pitchFactor(c.cents), c.want) << c.cents << " cents";
}

// The allowed error grows with the factor. At 0 cents, where 4096 is wanted, it is about 11 for
// one table step, 16 for the entries' rounding and 1 for the integer result, 28 in all.
TEST(VoicePitchTest, PitchFactorsFollowTwoToTheCentsWithinATableStep) {
  // One table step is a 256th of an octave, plus the integer rounding.
  const double step = std::exp2(1.0 / 256.0) - 1.0;
  for (int c = -2399; c <= 2399; ++c) {
    const double want = 4096.0 * std::exp2(c / 1200.0);
    const double got = SND_pitchFactor(c);
    // The table's entries are rounded to a 256th, the factor to an integer.
    ASSERT_LE(std::abs(got - want), want * step + want / 256.0 + 1.0) << c << " cents";
  }
}

// Steps are 16.16 fixed point: data rate over mixing rate, times the key's and the multiplier's
// factors. 22050 Hz at key 72 is 0.5 x 2 = 1.0, or 0x10000. Key 90 would be about 5.66 and is held
// at 4.0.
TEST_F(VoiceTest, ResamplingStepsAndTheirCap) {
  struct Case {
    const char* name;
    int rate, key;  // 60 = the data's own pitch
    int pitch;      // multiplier, 4096 = 1.0
    std::uint32_t step;
  } cases[] = {
      {"same rate", 44100, 60, 4096, 0x10000},
      {"half rate", 22050, 60, 4096, 0x8000},
      {"half rate an octave up", 22050, 72, 4096, 0x10000},
      {"an octave down", 44100, 48, 4096, 0x8000},
      {"two octaves up is 4.0", 44100, 84, 4096, 0x40000},
      {"above 4.0 is held at 4.0", 44100, 90, 4096, 0x40000},
      {"a multiplier of 2", 22050, 60, 8192, 0x10000},
      {"a multiplier far up is held at 4.0", 44100, 60, 65535, 0x40000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SndPlayParams p = Params();
    p.key = std::uint8_t(c.key);
    p.pitch = std::uint16_t(c.pitch);
    const std::int32_t h = Constant(1, 1000, p, true, c.rate);
    ASSERT_GE(h, 0);
    const MixChannel* ch = MIX_channel(VOICE_fromHandle(h));
    // The resampler is present even when the rates are equal and the step is 1.0, so a later pitch
    // change always finds a stage to adjust.
    ASSERT_TRUE(ch->resampler);
    EXPECT_EQ(MIX_resamplerStep(ch->resampler), c.step);
    VOICE_stop(h);
  }
}

TEST_F(VoiceTest, APitchTableMovesThePitchEachTick) {
  const std::int32_t h = Constant(1, 1000, Params());
  const int slot = VOICE_fromHandle(h);
  // A byte of 64 means no shift. With a depth of 1200 cents, 128 lies 64 above and doubles the
  // factor to 8192, while 0 lies 64 below and halves it to 2048. The array is static because the
  // voice keeps a pointer to it.
  static const std::uint8_t table[] = {64, 128, 0};
  // The pointer, length and depth belong together, so they change under one hold of the engine
  // lock and a tick cannot see a table with the wrong length.
  SND_lock();
  SndVoice& v = VOICE_table()[slot];
  v.pitchTable = table;
  v.pitchTableLength = 3;
  v.pitchTableDepth = 1200;  // a table byte 64 away is an octave
  SND_unlock();
  // The first tick already moves from position 0 to 1, so the first factor seen is that of the
  // second byte. After the last byte the position wraps to 0.
  const std::uint16_t want[] = {8192, 2048, 4096, 8192};  // positions 1, 2, 0, 1
  for (std::uint16_t w : want) {
    engine.Render(432);  // one tick each
    EXPECT_EQ(v.pitchFactor, w) << "table position " << int(v.pitchTablePos);
  }
}

// ---- filters in the chain ------------------------------------------------------------------------

TEST_F(VoiceTest, CutoffsAddAndRemoveTheirStages) {
  // The edge for the low-pass is half of the 44100 Hz mixing rate: at 22050 or above there is no
  // stage, at 22049 there is one. The high-pass is left out only at 0.
  struct Case {
    const char* name;
    int lowPass, highPass;
    bool hasLow, hasHigh;
  } cases[] = {
      {"half the mixing rate is no low-pass", 22050, 0, false, false},
      {"just below half is a low-pass", 22049, 0, true, false},
      {"a high-pass of 1 Hz is a stage", 0xFFFF, 1, false, true},
      {"both", 1000, 200, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SndPlayParams p = Params();
    p.lowPass = std::uint16_t(c.lowPass);
    p.highPass = std::uint16_t(c.highPass);
    const std::int32_t h = Constant(1, 1000, p);
    const int slot = VOICE_fromHandle(h);
    const MixChannel* ch = MIX_channel(slot);
    EXPECT_EQ(ch->lowPass != nullptr, c.hasLow);
    EXPECT_EQ(ch->highPass != nullptr, c.hasHigh);
    // Chain order: low-pass, high-pass, resampler, decoder.
    std::uint16_t last = 0;
    // The chain runs from the stage nearest the mixer back to the source, and the order numbers
    // must rise strictly. Equal numbers would mean a stage was inserted twice.
    for (const SndStage* s = ch->chain; s; s = s->next) {
      EXPECT_GT(s->order, last);
      last = s->order;
    }
    // The live setters use the same limits as the start: 22050 and 0 take the stages out of a
    // playing chain. The channel's pointers must become null too, or later calls would use removed
    // stages.
    EXPECT_EQ(VOICE_setLowPass(slot, 22050), 0);
    EXPECT_EQ(VOICE_setHighPass(slot, 0), 0);
    EXPECT_EQ(ch->lowPass, nullptr);
    EXPECT_EQ(ch->highPass, nullptr);
    EXPECT_EQ(ch->chain->order, SND_STAGE_RESAMPLER);
    VOICE_stop(h);
  }
}

// ---- ramps, envelopes ----------------------------------------------------------------------------

TEST_F(VoiceTest, VolumeRampsStopTheVoiceOnlyBelowZero) {
  // The volume moves by the step and is held at the target, and only then is it checked for being
  // below 0. From 0.2 by -0.5 it lands on 0.0 and lives, but with a target of -0.1 it lands on
  // -0.1 and stops. To fade out and end a voice, aim below 0.
  struct Case {
    const char* name;
    float volume, step, target;
    bool stops;
    float after;  // volume after one tick
  } cases[] = {
      {"reaching 0 keeps the voice", 0.2f, -0.5f, 0.0f, false, 0.0f},
      {"ending below 0 stops it", 0.2f, -0.5f, -0.1f, true, 0.0f},
      {"a ramp up stops at its target", 0.2f, 0.5f, 0.5f, false, 0.5f},
      {"a step short of the target", 0.2f, 0.1f, 0.9f, false, 0.3f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::int32_t h = Constant(1, 1000, Params());
    SndVoice& v = VOICE_table()[VOICE_fromHandle(h)];
    v.volume = c.volume;
    v.rampStep = c.step;
    v.rampTarget = c.target;
    engine.Render(448);
    EXPECT_EQ(VOICE_isStopped(h), c.stops ? 1 : 0);
    if (!c.stops) {
      EXPECT_FLOAT_EQ(v.volume, c.after);
    }
    VOICE_stop(h);
  }
}

// Levels are 16.16, so the upper half is compared. The first point adds 100 / 4 = 25 a tick. The
// fourth tick reaches 100 and at once takes the zero-length point's 20, so 100 itself is never
// seen here.
TEST_F(VoiceTest, EnvelopesMoveByTicksAndStopPastTheLastPoint) {
  const std::int32_t h = Constant(1, 1000, Params());
  const int slot = VOICE_fromHandle(h);
  // Up from 0 to 100 in 4 ticks, then a point of no duration: 20 at once,
  // held for the tick that moves on, then down to 0 in 2 ticks.
  static const SndEnvelopePoint points[] = {{4, 100}, {0, 20}, {2, 0}};
  VOICE_startEnvelope(slot, points, 3, 0);
  SndVoice& v = VOICE_table()[slot];
  const int levels[] = {25, 50, 75, 20, 20, 10};
  for (int want : levels) {
    engine.Render(432);
    ASSERT_EQ(VOICE_isStopped(h), 0);
    EXPECT_EQ(v.envLevel >> 16, want) << "point " << int(v.envPointIndex);
    // 16129 is 127 x 127. With the other volumes at full the gain is the envelope level over 127,
    // about 0.197 at level 25.
    EXPECT_FLOAT_EQ(v.gain, float(want) * 127.0f / 16129.0f);
  }
  engine.Render(432);
  EXPECT_EQ(VOICE_isStopped(h), 1) << "past the last point the voice stops";
}

// The curve is applied last, as a lookup by the finished gain: full gain reads entry 127, which is
// 0 in this reversed curve, and gain 0 reads entry 0, which is 127 and gives 1.0. Table and curve
// are static because the voice keeps pointers to them.
TEST_F(VoiceTest, GainFollowsVolumesTablesAndCurves) {
  static const std::uint8_t table[] = {127, 64};
  static std::int8_t curve[128];
  for (int i = 0; i < 128; ++i) curve[i] = std::int8_t(127 - i);  // an upside-down curve
  struct Case {
    const char* name;
    int volume;  // VOICE_setVolume, 0..32767
    bool table, curve;
    float gain;
  } cases[] = {
      {"full", 32767, false, false, 1.0f},
      {"half the volume", 16384, false, false, 16384.0f / 32767.0f},
      {"a volume table at its second byte", 32767, true, false, 64.0f / 127.0f},
      {"a curve looks the gain up", 32767, false, true, 0.0f},
      {"a curve at gain 0", 0, false, true, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::int32_t h = Constant(1);
    const int slot = VOICE_fromHandle(h);
    SndVoice& v = VOICE_table()[slot];
    if (c.table) {
      v.volumeTable = table;
      v.volumeTableLength = 2;
      engine.Render(432);  // one tick: position 1
    }
    // The curve must be in place before the volume is set, because that call recomputes the gain
    // and no tick runs before the gain is read. The scale here is 0..32767.
    if (c.curve) v.volumeCurve = curve;
    ASSERT_EQ(VOICE_setVolume(slot, c.volume), 0);
    EXPECT_FLOAT_EQ(v.gain, c.gain);
    VOICE_stop(h);
  }
}

// The cases run in order on one voice, each starting from the angles the last one left. A turn of
// all channels adds each speaker's own place: left is 0x4000 + 0xE000, which wraps to 0x2000. A
// turn of a single channel sets the angle itself, so 180 degrees is 0x8000.
TEST_F(VoiceTest, TurningAFourChannelVoice) {
  // Channels stored left, right, left surround, right surround.
  std::int32_t h;
  const int master = VOICE_allocate(4, 10, &h, 0, -1);
  ASSERT_GE(master, 0);
  auto angles = [&] {
    std::vector<int> a;
    // panAngle is signed in the voice, so 0xC000 would read as -16384; the cast brings it back to
    // the form the expected values use.
    for (int c = 0; c < 4; ++c) a.push_back(std::uint16_t(VOICE_table()[VOICE_table()[master].channelSlots[c]].panAngle));
    return a;
  };
  struct Case {
    const char* name;
    int position, degrees;
    std::vector<int> want;
  } cases[] = {
      {"all to the layout's defaults (stereo)", -1, VOICE_TURN_DEFAULT, {0xC000, 0x4000, 0xC000, 0x4000}},
      {"all turned to 90 degrees, spread", -1, 90, {0x4000 + 0xE000 - 0x10000, 0x6000, 0xE000, 0xA000}},
      {"only the left surround, to 180 degrees", 3, 180, {0x2000, 0x6000, 0x8000, 0xA000}},
      {"the left surround back to its default", 3, VOICE_TURN_DEFAULT, {0x2000, 0x6000, 0xC000, 0xA000}},
      {"a centre the sound does not have", 0, 45, {0x2000, 0x6000, 0xC000, 0xA000}},
  };
  for (const Case& c : cases) {
    // Naming a position the sound lacks, such as the centre of a four-channel sound, is accepted
    // and changes nothing.
    EXPECT_GE(VOICE_turn(h, c.position, c.degrees), 0) << c.name;
    EXPECT_EQ(angles(), c.want) << c.name;
  }
}

// One call with the leader's handle reaches the other member as well, while the voice outside the
// group keeps volume 1.0 and factor 4096. The volume scale by handle is 0..127, unlike
// VOICE_setVolume by slot, so 64 gives 64/127.
TEST_F(VoiceTest, HandleOperationsReachEveryMemberOfTheGroup) {
  const std::int32_t a = Constant(1), b = Constant(1), alone = Constant(1);
  VOICE_setGroup(a, 3, false);
  VOICE_setGroup(b, 3, true);
  ASSERT_GE(VOICE_setVolumeByHandle(b, 64), 0);
  ASSERT_GE(VOICE_setPitchMultiplier(b, 8192), 0);
  ASSERT_GE(VOICE_setSends(b, 0, 127), 0);
  // Bus numbers start at 0 and MIX_MAX_BUSES is 1, so bus 1 is out of range and answers the handle
  // error although the handle is good.
  EXPECT_EQ(VOICE_setSends(b, 1, 127), SND_ERR_HANDLE) << "one bus only";
  for (std::int32_t h : {a, b}) {
    const SndVoice& v = VOICE_table()[VOICE_fromHandle(h)];
    EXPECT_FLOAT_EQ(v.volume, 64.0f / 127.0f);
    EXPECT_EQ(v.pitchFactor, 8192);
    EXPECT_EQ(v.sendLevel, 127);
    // A send level of 127 is full, so the gain to the bus equals the voice's own gain.
    EXPECT_FLOAT_EQ(v.sendGains[0], v.gain);
  }
  const SndVoice& other = VOICE_table()[VOICE_fromHandle(alone)];
  EXPECT_FLOAT_EQ(other.volume, 1.0f);
  EXPECT_EQ(other.pitchFactor, 4096);
}

// ---- pans and the 16-bit output --------------------------------------------------------------------

TEST(VoiceMixTest, StereoPansAndTheSixteenBitClamp) {
  struct Case {
    const char* name;
    std::uint16_t angle;
    float value;
    int left, right;
  } cases[] = {
      {"90 degrees is fully right", 0x4000, 1000, 0, 1000},
      {"270 degrees is fully left", 0xC000, 1000, 1000, 0},
      {"the front is both at sin 45", 0, 255, 180, 180},
      {"40000.0 is written as 32767", 0x4000, 40000, 0, 32767},
      {"-40000.0 is written as -32768", 0x4000, -40000, 0, -32768},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OfflineEngine engine;
    ASSERT_TRUE(engine.Start({}));
    std::vector<float> samples(1000, c.value);
    SndPlayParams p = Params();
    p.panAngle = c.angle;
    ASSERT_GE(SND_playFloatSource(samples.data(), 1000, 44100, true, p, 50), 0);
    const std::vector<std::int16_t> out = engine.Render(448);
    for (std::size_t f = 0; f < 448; ++f) {
      ASSERT_EQ(out[2 * f], c.left) << "frame " << f;
      ASSERT_EQ(out[2 * f + 1], c.right) << "frame " << f;
    }
  }
}

TEST(VoiceMixTest, PanTablesAreConstantPowerBetweenNeighbours) {
  for (int channels : {2, 4, 6}) {
    OfflineOptions o;
    o.channels = channels;
    OfflineEngine engine;
    ASSERT_TRUE(engine.Start(o));
    // In the six-channel layout table 5 is the low-frequency one and holds zeros, so it is left
    // out of the sum. Table numbers are not output numbers: output 5 is the rear right speaker.
    const int panned = channels == 6 ? 5 : channels;
    for (int i = 0; i < 256; ++i) {
      double power = 0;
      // The gains are bytes out of 255, and their squares must add up to 1 at each angle. The
      // stereo front has 180 on both sides, which gives about 0.997; the tolerance covers such
      // rounding.
      for (int k = 0; k < panned; ++k) power += std::pow(MIX_panTable(k)[i] / 255.0, 2);
      EXPECT_NEAR(power, 1.0, 0.01) << channels << " channels, angle step " << i;
    }
    if (channels == 6) {
      for (int i = 0; i < 256; ++i) EXPECT_EQ(MIX_panTable(5)[i], 0) << "the low-frequency channel is not panned";
    }
  }
}

// 17000 is 17 x 1000, so the fade has whole values: 16000 at sample 0, 1000 at sample 15 and 0
// from sample 16 on. A ramp starting at the old gain or ending a sample late would show up
// exactly.
TEST_F(VoiceTest, GainChangesRampOverSixteenSamplesAndStopsLeaveATail) {
  SndPlayParams p = Params();
  p.panAngle = 0x4000;  // right gain exactly 1
  const std::int32_t h = Constant(17000, 1000, p);
  engine.Render(448);
  // Volume 0 from the next block: sample k gets 17000 x (1 - (k + 1) / 17).
  ASSERT_EQ(VOICE_setVolume(VOICE_fromHandle(h), 0), 0);
  std::vector<std::int16_t> out = engine.Render(32);
  for (int k = 0; k < 32; ++k) EXPECT_EQ(out[2 * k + 1], k < 16 ? 1000 * (16 - k) : 0) << "sample " << k;
  // Back up, then a stop: the last sample fades out over the next block's
  // first 16 samples as 16/17 ... 1/17 of it.
  ASSERT_EQ(VOICE_setVolume(VOICE_fromHandle(h), 32767), 0);
  out = engine.Render(32);
  // The voice must be back at full level before the stop, because the tail fades from the last
  // sample that was heard.
  EXPECT_EQ(out[2 * 31 + 1], 17000);
  ASSERT_GE(VOICE_stop(h), 0);
  // The shape equals that of the volume ramp, but the voice is already stopped; what sounds here
  // is the mixer's stored tail fading out.
  out = engine.Render(32);
  for (int k = 0; k < 32; ++k) EXPECT_EQ(out[2 * k + 1], k < 16 ? 1000 * (16 - k) : 0) << "sample " << k;
}

TEST(VoiceMixTest, ThePlacesOfEachLayoutsSpeakers) {
  // An angle pointing at each speaker lands on that output alone, in the
  // output order front left, front right, (centre, low frequency,) rear
  // left, rear right.
  struct Case {
    int channels;
    std::uint16_t angle;
    int output;
  } cases[] = {
      {4, 0xE000, 0}, {4, 0x2000, 1}, {4, 0xA000, 2}, {4, 0x6000, 3},
      {6, 0xE000, 0}, {6, 0x2000, 1}, {6, 0x0000, 2}, {6, 0xA000, 4}, {6, 0x6000, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.channels << " channels, angle " << c.angle);
    OfflineOptions o;
    o.channels = c.channels;
    OfflineEngine engine;
    ASSERT_TRUE(engine.Start(o));
    std::vector<float> samples(1000, 1000.0f);
    SndPlayParams p = Params();
    p.panAngle = c.angle;
    ASSERT_GE(SND_playFloatSource(samples.data(), 1000, 44100, true, p, 50), 0);
    const std::vector<std::int16_t> out = engine.Render(16);
    // The output is interleaved, so the first values are frame 0, one per speaker. An angle right
    // on a speaker gives it the full 1000 and its neighbours exactly 0.
    for (int j = 0; j < c.channels; ++j) EXPECT_EQ(out[std::size_t(j)], j == c.output ? 1000 : 0) << "output " << j;
  }
}

// ---- the mixer thread and the system heap ---------------------------------------------------------

TEST(VoiceMixTest, MixingNeverCallsTheSystemHeap) {
  OfflineOptions o;
  o.resamplerQuality = 50;
  o.voices = 40;
  OfflineEngine engine;
  ASSERT_TRUE(engine.Start(o));
  std::vector<float> samples(22050);
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = float(10000 * std::sin(i * 0.05));
  std::vector<std::int32_t> handles;
  // The 32 voices cover the chain's variants: odd ones have a low-pass, each third a high-pass,
  // and each fourth plays once instead of looping. Handle 0 is one of those that play once.
  for (int i = 0; i < 32; ++i) {
    SndPlayParams p = Params();
    p.key = std::uint8_t(50 + i % 20);
    p.lowPass = i % 2 ? 3000 : 0xFFFF;
    p.highPass = i % 3 ? 0 : 100;
    p.panAngle = std::uint16_t(i * 2048);
    const std::int32_t h = SND_playFloatSource(samples.data(), std::int32_t(samples.size()), 22050, i % 4 != 0, p, 10);
    ASSERT_GE(h, 0);
    handles.push_back(h);
  }
  // And the decoders: 16-bit PCM and adaptive PCM, looping.
  std::vector<std::uint8_t> pcm(samples.size() * 2);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // The sample goes through a signed 16-bit value to an unsigned one, so negative samples split
    // cleanly into low byte first, then high byte.
    const auto v = std::uint16_t(std::int16_t(samples[i]));
    pcm[2 * i] = std::uint8_t(v);
    pcm[2 * i + 1] = std::uint8_t(v >> 8);
  }
  // A block is 15 bytes for 28 samples. 22050 / 28 gives 787 whole blocks, so 11805 bytes, and the
  // length below is cut to 787 x 28 = 22036 samples to stay within them.
  std::vector<std::uint8_t> adpcm(samples.size() / 28 * 15, 0x12);
  for (const auto& [format, data] : {std::pair{int(SND_FMT_PCM16), &pcm}, std::pair{int(SND_FMT_ADPCM), &adpcm}}) {
    SndDecoderArgs a{};
    a.data = data->data();
    a.dataEnd = data->data() + data->size();
    a.channels = 1;
    a.length = std::int32_t(samples.size() / 28 * 28);
    a.loopStart = 0;
    a.loopEnd = a.length - 1;
    a.sixteenBit = 1;
    SndStage* decoder = SND_createDecoder(format, a);
    ASSERT_TRUE(decoder);
    SndPlayParams p = Params();
    p.lowPass = 5000;
    // The call takes over the decoder whether it succeeds or not, so the test must not destroy it.
    ASSERT_GE(VOICE_playStage(decoder, 22050, a.length, a.loopEnd, p, 90), 0);
  }
  // The output buffer is allocated before counting begins. The loop calls MIX_renderFrames
  // straight into it, since the engine helper returns a new vector that would itself be counted.
  std::vector<std::int16_t> out(2 * 4410);
  g_newCalls = 0;
  g_countNew = true;
  // Ticks, gain ramps, sounds ending and voices stopped by the tick.
  for (int pass = 0; pass < 30; ++pass) {
    MIX_renderFrames(out.data(), 4410);
    if (pass == 3) VOICE_setVolume(VOICE_fromHandle(handles[1]), 1000);
    if (pass == 5) {
      SndVoice& v = VOICE_table()[VOICE_fromHandle(handles[2])];
      // The volume goes from 1.0 to 0.5, 0 and then -0.5, so the third tick stops the voice from
      // inside the mix. That puts the stopping path under the counter too.
      v.rampStep = -0.5f;
      v.rampTarget = -0.5f;
    }
  }
  // Counting ends before the checks, because the test framework may allocate when it reports.
  g_countNew = false;
  EXPECT_EQ(g_newCalls.load(), 0);
  EXPECT_EQ(VOICE_isStopped(handles[2]), 1);
  // Handle 0 has key 50, ten semitones down, so its 22050 samples last about 78600 output frames.
  // The 30 passes render 132300, well past its end.
  EXPECT_EQ(VOICE_isStopped(handles[0]), 1) << "a sound played once ends";
  EXPECT_EQ(VOICE_isStopped(handles[1]), 0) << "a looping one plays on";
}

TEST_F(VoiceTest, TheLiveParameterTableAndItsClamps) {
  const std::int32_t h = Constant(1, 1000, Params());
  const int slot = VOICE_fromHandle(h);
  const SndVoice& v = VOICE_table()[slot];
  struct Case {
    int index, value;
    const char* field;
    double want;
  } cases[] = {
      {0, 70000, "final pitch factor", 65535}, {1, 100, "tempo", 2048},
      {1, 9000, "tempo", 8192},                {2, 40000, "volume", 1.0},
      {3, 0x4000, "pan angle", 0x4000},        {4, -0x8000, "pan value", -0x4000},
      {5, 0x7FFF, "send level", 127},          {8, 0x4000, "channel volume", 64},
  };
  // Each entry pairs a table index with the field it must change, so a shifted table fails here.
  // Out-of-range values are held at the limits: 100 becomes tempo 2048 and 9000 becomes 8192. Send
  // level and channel volume map 0..32767 onto 0..127.
  for (const Case& c : cases) {
    ASSERT_EQ(VOICE_liveParams[c.index](slot, c.value), 0) << c.field;
    // Indices 6 and 7, the cutoffs, are not among the cases: the voice has no field for them, as
    // they live in the channel's filter stages.
    const double got = c.index == 0   ? v.pitchFactor
                       : c.index == 1 ? v.tempo
                       : c.index == 2 ? v.volume
                       : c.index == 3 ? v.panAngle
                       : c.index == 4 ? v.panValue
                       : c.index == 5 ? v.sendLevel
                                      : v.channelVolume;
    EXPECT_EQ(got, c.want) << c.field;
  }
  for (int i = 9; i < VOICE_LIVE_PARAMS; ++i) EXPECT_EQ(VOICE_liveParams[i](slot, 1), 0);
  EXPECT_EQ(VOICE_setVolume(200, 1), SND_ERR_HANDLE);
}

// 256 has the form of a real handle for slot 0, so the answer shows that the running state is
// checked before the handle is looked up.
TEST(VoiceLiveTest, HandleOperationsAnswerMinusTenWhenTheEngineDoesNotRun) {
  EXPECT_EQ(VOICE_stop(256), SND_ERR_NOTRUNNING);
  EXPECT_EQ(VOICE_isStopped(256), SND_ERR_NOTRUNNING);
  EXPECT_EQ(VOICE_setVolumeByHandle(256, 10), SND_ERR_NOTRUNNING);
  std::int32_t h;
  EXPECT_EQ(VOICE_allocate(1, 10, &h, 0, -1), SND_ERR_NOTRUNNING);
}


// Module programs driving players, and a stream channel, all run inside the
// mix: still no call to the system heap there.
TEST(MixerHeap, ModulePlayersAndStreamsMixWithoutTheSystemHeap) {
  AudioChain chain;
  ASSERT_TRUE(chain.Start());
  std::vector<std::uint8_t> image;
  std::string error;
  ASSERT_TRUE(BuildModuleFromText(
      "section sfx_kick max 16\n  player p control 1 sounds bank:1\n  block cnt 0 9 0 1 1 -1\n"
      "  call 6 cnt -> none\n  call 27 p -> none\nend\n",
      "heap", ".", ".", image, error))
      << error;
  AttachBankA(image, TwoSoundBank(4000));
  std::vector<std::uint8_t> placed;
  // The registration asks the callback for one block of the total size, and the lambda takes it
  // from the vector passed as user pointer. The vector must outlive the module, which is
  // unregistered at the end of the test.
  const int id = MOD_register(image.data(), image.size(), nullptr, 0,
                              [](const void*, std::size_t total, std::uint32_t, void* user) -> void* {
                                auto* v = static_cast<std::vector<std::uint8_t>*>(user);
                                v->assign(total, 0);
                                return v->data();
                              },
                              &placed);
  ASSERT_GT(id, 0) << MOD_validate(image.data(), image.size());
  std::vector<AudioRequest*> held;
  // Eight requests are posted, and the next check expects eight live instances. The request
  // pointers are kept so that each can be released after the mixing.
  for (int i = 0; i < 8; ++i) held.push_back(AUDIOMSG_post(ACL_sfx_kick, AUDIOMSG_alloc(), nullptr, 0));
  ASSERT_EQ(MOD_liveInstances(), 8);
  ast::Item item;
  item.wav.rate = 44100;
  item.wav.channels = 2;
  item.wav.samples.assign(2 * 44100, 3000);
  const std::vector<std::uint8_t> stream = ast::Write({item});
  SndPlayParams p;
  SND_initPlayParams(&p);
  const std::size_t bytes = Snd::STRM_memoryNeeded(4, 45) + (256 << 10);
  // Words of 64 bits give the stream 8-byte alignment. The division rounds down, and the two extra
  // words cover the remainder. The memory stays the test's and must remain until the stream is
  // destroyed.
  std::vector<std::uint64_t> memory(bytes / 8 + 2);
  const int s = Snd::STRM_create(&p, 4, 45, memory.data(), bytes, nullptr, false);
  ASSERT_GE(s, 0);
  ASSERT_GE(Snd::STRM_queueMemory(s, 0, stream.data(), std::uint32_t(stream.size())), 0);
  std::vector<std::int16_t> out(2 * 441);
  int voices = 0;
  for (int pass = 0; pass < 60; ++pass) {
    // The stream's service runs before counting starts, so it falls outside the rule; only the mix
    // itself must stay off the system heap.
    Snd::STRM_service();
    g_newCalls = 0;
    g_countNew = true;
    MIX_renderFrames(out.data(), 441);
    g_countNew = false;
    ASSERT_EQ(g_newCalls.load(), 0) << "pass " << pass;
    // The voices are counted halfway, while players and stream are both running. This keeps the
    // test from passing on silence: eight players and at least one stream channel make nine busy
    // slots.
    if (pass == 30)
      for (int v = 0; v < VOICE_count(); ++v) voices += VOICE_table()[v].state != VOICE_FREE;
  }
  EXPECT_GE(voices, 9) << "the players' sounds and the stream play";
  for (AudioRequest* r : held) AUDIOMSG_release(r);
  Snd::STRM_destroy(s);
  MOD_unregister(id);
}

}  // namespace
