// Code modules: the primitives, the image checks, the module lifecycle and
// the module players.
#include "engine/audio/module.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <thread>
#include <vector>

#include "engine/audio/bank.h"
#include "engine/audio/chain_testing.h"
#include "engine/audio/modplayer.h"
#include "engine/audio/module_testing.h"
#include "engine/audio/stream.h"
#include "engine/audio/voice.h"
#include "engine/platform/sys/filesys.h"
#include "platform/paths/paths.h"
#include "tools/abkbuild/abkwriter.h"
#include "tools/abkbuild/description.h"
#include "tools/astbuild/astwriter.h"

namespace {

// Puts the bits of a float into a block word, since a block is listed as 32-bit integers; the
// primitive reads the same four bytes back as a float.
std::int32_t F(float f) {
  std::int32_t v;
  std::memcpy(&v, &f, 4);
  return v;
}
// Two 16-bit fields in one word, the low half at the lower address on a little-endian machine.
// H(128, 3) gives a primitive the offset 128 in its first half-word and 3 in the byte at offset 2.
std::int32_t H(std::uint32_t lo, std::uint32_t hi) { return std::int32_t((lo & 0xFFFF) | (hi << 16)); }
// Four byte fields, the first at the lowest address. As word 6 of a block, B4(0, 1, 0, 0) sets
// byte 25, the flag that primitive 37 reads and clears.
std::int32_t B4(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  return std::int32_t((a & 0xFF) | (b & 0xFF) << 8 | (c & 0xFF) << 16 | (d & 0xFF) << 24);
}

// One primitive called on a block at offset 0 of a 256-byte instance; an
// input word (by index) may change before each call. Word 32 (offset 128)
// is where blocks that name another word look.
struct PrimCase {
  const char* name;
  int primitive;
  std::vector<std::int32_t> block;
  // Index of the word that takes the next of `inputs` before a call, or -1 for none. When the
  // inputs run out, the last one stays in place.
  int inputAt;
  std::vector<std::int32_t> inputs;
  // Its length also sets the number of calls, so a case that needs to see state carried over lists
  // one result for each call.
  std::vector<std::int32_t> results;
  std::vector<std::pair<int, std::int32_t>> after;  // word index, value
  std::vector<std::int32_t> extra = {};           // words from index 32
};

// The expected numbers rest on an update period of 20 ms. An oscillator period of 80 ms moves a
// quarter of a cycle a call, so the saw gives 0, 25, 50, 75, 0. The envelope climbs 50 a call to
// 100 and falls by 25 to 75; then control 3 jumps to release point 2, which takes two calls to
// reach 0 by way of 37.5, shown as 38. The glide moves 25 a call, or 12.5 at half rate, shown as
// 13.
const PrimCase kPrimCases[] = {
    {"0 reads and clears the end flag", 0, {0, 0, 0, 0, 1}, -1, {}, {1, 0}, {{4, 0}}},
    {"1 reads a parameter word", 1, {0, 0, 0, 0, 0, 77}, -1, {}, {77, 77}, {}},
    {"2 reads a value input", 2, {0, 0, 0, 0, 0, 0, 55}, -1, {}, {55}, {}},
    {"3 reads and clears a word", 3, {9}, -1, {}, {9, 0}, {}},
    {"4 leaves an unfinished instance", 4, {0, 0, 0, 0}, -1, {}, {0}, {}},
    {"6 counter wraps past max to min", 6, {0, 2, 0, 1, 1, -1}, -1, {}, {1, 2, 0, 1}, {{2, 1}}},
    {"6 counter wraps below min to max", 6, {0, 2, 0, -1, 1, -1}, -1, {}, {2, 1, 0, 2}, {}},
    {"6 counter does not run with run 0", 6, {0, 2, 1, 1, 0, -1}, -1, {}, {1, 1}, {}},
    {"6 an override in range is returned as is", 6, {0, 2, 0, 1, 1, 1}, -1, {}, {1, 1}, {{2, 0}}},
    {"7 random of range 1 gives the base", 7, {10, 1, 0, 1}, -1, {}, {10, 10}, {}},
    {"7 without a trigger keeps its value", 7, {10, 50, 33, 0}, -1, {}, {33}, {}},
    {"10 hysteresis switches on once at the edge", 10, {10, 20, 0, 5, 0, 0}, 5, {15, 15, 3, 15, 7}, {1, 0, 0, 1, 0}, {}},
    {"11 timer fires once at its duration", 11, {F(0), 0, 0, F(40)}, -1, {}, {0, 0, 1, 0, 0}, {{1, 0}}},
    {"11 timer held at 0 by its reset", 11, {F(0), 0, 1, F(20)}, -1, {}, {0, 0, 0}, {}},
    {"12 first active input picks its value", 12, {H(128, 3), 0, 7, 8, 9}, -1, {}, {8}, {}, {0, 5, 6}},
    {"12 no active input keeps the result", 12, {H(128, 3), 4, 7, 8, 9}, -1, {}, {4}, {}, {0, 0, 0}},
    {"13 any input set", 13, {3, 0, 0, 1}, -1, {}, {1}, {}},
    {"13 no input set", 13, {3, 0, 0, 0}, -1, {}, {0}, {}},
    // Points {40 ms, 100}, {40, 50}, {40, 0}, release point 2; control 3
    // below the release point jumps there.
    {"14 envelope rises, falls and jumps to its release point", 14,
     {128, F(0), F(0), F(0), H(3, 2), F(0), F(40), F(100), F(40), F(50), F(40), F(0)}, 32, {1, 1, 1, 3, 3, 0},
     {50, 100, 75, 38, 0, 0}, {}},
    {"14 control 2 holds the value", 14, {128, F(0), F(0), F(0), H(1, 9), F(0), F(40), F(100)}, 32, {1, 2, 2},
     {50, 50, 50}, {}},
    {"16 delay line of 40 ms delays by two updates", 16, {H(128, 4), 0, 0, 0, 0, 0, 0}, 32, {1, 2, 3, 4, 5},
     {0, 0, 1, 2, 3}, {}, {0, 40}},
    {"17 select by index", 17, {3, 2, 10, 20, 30}, -1, {}, {20}, {}},
    {"17 an index outside 1..n gives 0", 17, {3, 4, 10, 20, 30}, -1, {}, {0}, {}},
    {"18 route writes its output and clears the last one", 18, {3, 2, 5, 0, 0, 0}, 1, {2, 1, 9},
     {0, 5, 0}, {{3, 0}, {4, 0}, {5, 0}}},
    {"19 minimum of n", 19, {3, 4, -2, 9}, -1, {}, {-2}, {}},
    {"20 maximum of n", 20, {3, 4, -2, 9}, -1, {}, {9}, {}},
    {"21 scaled product", 21, {3, 100, F(0.5f), F(0.25f)}, -1, {}, {13}, {}},
    {"22 sum of n", 22, {3, 1, 2, 3}, -1, {}, {6}, {}},
    {"23 difference", 23, {7, 2}, -1, {}, {5}, {}},
    {"24 product", 24, {7, 2}, -1, {}, {14}, {}},
    {"25 quotient", 25, {7, 2}, -1, {}, {3}, {}},
    {"25 division by 0 gives 0", 25, {7, 0}, -1, {}, {0}, {}},
    {"26 remainder", 26, {7, 2}, -1, {}, {1}, {}},
    {"26 remainder by 0 gives 0", 26, {7, 0}, -1, {}, {0}, {}},
    {"28 square", 28, {1, F(0), 80, 100}, -1, {}, {0, 0, 100, 100, 0}, {}},
    {"28 saw", 28, {2, F(0), 80, 100}, -1, {}, {0, 25, 50, 75, 0}, {}},
    {"28 triangle", 28, {3, F(0), 80, 100}, -1, {}, {0, 50, 100, 50, 0}, {}},
    {"28 sine from its table", 28, {0, F(0), 80, 100}, -1, {}, {0, 100, 0, -100, 0}, {}},
    {"28 a period of 0 gives 0", 28, {1, F(0.75f), 0, 100}, -1, {}, {0}, {}},
    {"29 glide reaches its target in its time", 29, {F(0), F(0), 0, 0, 80, 4096, 100}, -1, {}, {25, 50, 75, 100, 100}, {}},
    {"29 glide at half rate", 29, {F(0), F(0), 0, 0, 80, 2048, 100}, -1, {}, {13, 25}, {}},
    {"29 a time below 1 jumps", 29, {F(0), F(0), 0, 0, 0, 4096, 100}, -1, {}, {100}, {}},
    {"30 limited sum", 30, {3, 5, 1, 2, 3}, -1, {}, {5}, {}},
    {"31 difference with floor", 31, {7, 9, -1}, -1, {}, {-1}, {}},
    {"32 product with ceiling", 32, {3, 4, 10}, -1, {}, {10}, {}},
    {"33 minimum", 33, {3, 4}, -1, {}, {3}, {}},
    {"34 maximum", 34, {3, 4}, -1, {}, {4}, {}},
    {"35 product of three", 35, {2, 3, 4}, -1, {}, {24}, {}},
    {"36 sum", 36, {2, 3}, -1, {}, {5}, {}},
    {"37 reads and clears an event's received flag", 37, {0, 0, 0, 0, 0, 0, B4(0, 1, 0, 0)}, -1, {}, {1, 0}, {}},
    {"40 a stream setter without its player does nothing", 40, {1234, 4096}, -1, {}, {0}, {}},
    {"44 does nothing", 44, {0, 0}, -1, {}, {0}, {}},
    {"52 and 53 lock and unlock", 52, {0}, -1, {}, {0}, {}},
    {"53 unlock without a lock does nothing", 53, {0}, -1, {}, {0}, {}},
};

// Gives a test its own started audio chain. GoogleTest runs TearDown before it destroys the
// fixture's members, so modules left registered are removed while chain_ still exists.
class ModuleTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(chain_.Start()); }
  void TearDown() override { MOD_unregisterAll(); }
  AudioChain chain_;
};

TEST_F(ModuleTest, Primitives) {
  for (const PrimCase& c : kPrimCases) {
    std::vector<std::int32_t> words(64, 0);
    std::copy(c.block.begin(), c.block.end(), words.begin());
    std::copy(c.extra.begin(), c.extra.end(), words.begin() + 32);
    std::vector<std::int32_t> got;
    for (std::size_t i = 0; i < c.results.size(); ++i) {
      // Between calls the other words of the block keep what the last call stored, which is how
      // counters, timers and envelopes carry on from call to call.
      if (c.inputAt >= 0 && i < c.inputs.size()) words[std::size_t(c.inputAt)] = c.inputs[i];
      if (c.primitive == 16) words[32] = std::int32_t(i + 1);
      got.push_back(MOD_callBare(c.primitive, reinterpret_cast<std::uint8_t*>(words.data()), 256, 0));
    }
    EXPECT_EQ(got, c.results) << c.name;
    for (const auto& [index, value] : c.after) EXPECT_EQ(words[std::size_t(index)], value) << c.name << " word " << index;
  }
}

TEST_F(ModuleTest, ShuffleDealsEveryElementOncePerPassAndNeverRepeatsAcrossAPass) {
  std::vector<std::int32_t> words(64, 0);
  // Trigger word at 128, bytes, base 100, position 0, count 4, elements 0..3.
  words[0] = std::int32_t(128 | 1 << 16);
  words[1] = 100;
  words[2] = H(0, 4);
  words[4] = B4(0, 1, 2, 3);
  words[32] = 1;
  auto* p = reinterpret_cast<std::uint8_t*>(words.data());
  std::int32_t last = -1;
  // A repeat across a pass would show only by chance, one time in four with four elements, so 50
  // passes are dealt to make a broken rule visible.
  for (int pass = 0; pass < 50; ++pass) {
    std::set<std::int32_t> seen;
    for (int i = 0; i < 4; ++i) {
      const std::int32_t r = MOD_callBare(8, p, 256, 0);
      // In the first pass `last` is -1, which no result of 100..103 can equal, so the check holds
      // there by itself. Later it shows that the element dealt last was left out of the first
      // draw.
      if (i == 0) EXPECT_NE(r, last) << "pass " << pass << " began with the element that ended the last";
      seen.insert(r);
      last = r;
    }
    EXPECT_EQ(seen, (std::set<std::int32_t>{100, 101, 102, 103})) << "pass " << pass;
    EXPECT_EQ(p[3], 1) << "the wrap flag after a whole pass";
  }
  words[32] = 0;
  EXPECT_EQ(MOD_callBare(8, p, 256, 0), last) << "without a trigger the last result";
}

TEST_F(ModuleTest, DelayLineResizesWhenTheDelayChanges) {
  std::vector<std::int32_t> words(64, 0);
  // The pair of input and delay lies at byte 128, so word 32 is the input and word 33 the delay in
  // ms; the ring has 8 slots.
  words[0] = H(128, 8);
  words[33] = 20;  // one update
  auto* p = reinterpret_cast<std::uint8_t*>(words.data());
  std::vector<std::int32_t> got;
  for (int i = 1; i <= 7; ++i) {
    words[32] = i * 10;
    // By the fourth call the read index is at slot 3, so the longer delay moves the write index to
    // slot 6. 40 goes there, slots 4 and 5 were never written and read as 0, and the read index
    // reaches slot 6 on the seventh call.
    if (i == 4) words[33] = 60;  // three updates from here on
    got.push_back(MOD_callBare(16, p, 256, 0));
  }
  // One update late; then the write index moves three ahead of the read,
  // so the words between come out empty and 40 three updates later.
  EXPECT_EQ(got, (std::vector<std::int32_t>{0, 10, 20, 30, 0, 0, 40}));
}

// ---- modules ------------------------------------------------------------------------

std::vector<std::uint8_t> Build(const std::string& text) {
  std::vector<std::uint8_t> image;
  std::string error;
  // The ASSERT_ macros need a void function, so a failed build is only recorded here and the
  // caller still gets whatever image there is.
  EXPECT_TRUE(BuildModuleFromText(text, "test", ".", ".", image, error)) << error;
  return image;
}

// The user pointer names the vector that receives the module. The caller has to keep that vector
// unchanged while the module is registered, since the returned address points into it.
void* PlaceHeap(const void*, std::size_t total, std::uint32_t, void* user) {
  auto* v = static_cast<std::vector<std::uint8_t>*>(user);
  v->assign(total, 0);
  return v->data();
}
// Hands the image itself back as the place, so registration writes into the caller's buffer. The
// cast drops const, which is valid because the tests that use it pass non-const vectors.
void* PlaceInPlace(const void* image, std::size_t, std::uint32_t, void*) { return const_cast<void*>(image); }
void* PlaceNone(const void*, std::size_t, std::uint32_t, void*) { return nullptr; }

// Counts the bank slots that hold an address. Tests compare it with 0 to show that a refused or
// removed module leaves no bank behind.
int RegisteredBanks() {
  int n = 0;
  for (int s = 0; s < 64; ++s) n += BANK_address(s) != nullptr;
  return n;
}

// A section whose player is driven by two variables: the control from
// "gThunder_TimeMult", the selector from "gSFX_Taunt_Volume".
const char* kDriven = R"(
section sfx_Taunts max 4
  value gThunder_TimeMult
  value gSFX_Taunt_Volume
  player p sounds bank:0 bank:1 params 2
  copy value.0 -> p.control
  copy value.1 -> p.selector
  call 27 p -> none
end
)";

// Writes a variable by name and id through a handle resolved afresh on each call. A failed ASSERT_
// leaves only this helper, not the test that called it.
void SetRaw(const char* name, std::uint16_t id, std::int32_t v) {
  QormHandle h;
  ASSERT_EQ(QORM_resolveVariable(&h, {name, ABK_CATALOGUE_MODULE, id}), 0);
  QORM_setVariable(&h, &v);
}

std::vector<std::uint8_t> WithBank(const std::string& text, const std::vector<std::uint8_t>& bank) {
  std::vector<std::uint8_t> image = Build(text);
  AttachBankA(image, bank);
  return image;
}

TEST_F(ModuleTest, AModuleWithoutBanksRegistersWithNoBankSlots) {
  const auto image = Build("section sfx_kick\n  block x 1 2\n  call 33 x -> none\nend\n");
  ASSERT_EQ(MOD_validate(image.data(), image.size()), nullptr) << MOD_validate(image.data(), image.size());
  std::vector<std::uint8_t> memory;
  const int id = MOD_register(image.data(), image.size(), nullptr, 0, &PlaceHeap, &memory);
  ASSERT_GT(id, 0);
  ModInfo info{};
  ASSERT_TRUE(MOD_info(id, &info));
  EXPECT_EQ(info.bankSlotA, -1);
  EXPECT_EQ(info.bankSlotB, -1);
  EXPECT_EQ(RegisteredBanks(), 0);
  EXPECT_EQ(MOD_unregister(id), 0);
  EXPECT_EQ(MOD_unregister(id), SND_ERR_HANDLE);
}

TEST_F(ModuleTest, PlacedInPlaceTheBankStaysWhereItIs) {
  auto image = WithBank("section sfx_kick\n  block x 1 2\n  call 33 x -> none\nend\n", TwoSoundBank());
  std::uint32_t bankAt;
  // The header word at ABK_BANK_A is the bank's offset in the image. With the module placed in
  // place, the bank slot has to report exactly that position in the buffer, which shows that no
  // copy was made.
  std::memcpy(&bankAt, image.data() + ABK_BANK_A, 4);
  const int id = MOD_register(image.data(), image.size(), nullptr, 0, &PlaceInPlace, nullptr);
  ASSERT_GT(id, 0);
  ModInfo info{};
  ASSERT_TRUE(MOD_info(id, &info));
  EXPECT_EQ(BANK_address(info.bankSlotA), image.data() + bankAt);
  MOD_unregister(id);
  // Placed elsewhere, the bank follows the resident part there.
  std::vector<std::uint8_t> memory;
  const int moved = MOD_register(image.data(), image.size(), nullptr, 0, &PlaceHeap, &memory);
  ASSERT_TRUE(MOD_info(moved, &info));
  std::uint32_t resident;
  std::memcpy(&resident, image.data() + ABK_RESIDENT_SIZE, 4);
  // The bank starts right behind the resident part, so its address is the new base plus the
  // resident size, whatever its offset was in the image.
  EXPECT_EQ(BANK_address(info.bankSlotA), memory.data() + resident);
  MOD_unregister(moved);
  EXPECT_EQ(RegisteredBanks(), 0);
  // A placement that fails removes the bank again.
  EXPECT_EQ(MOD_register(image.data(), image.size(), nullptr, 0, &PlaceNone, nullptr), SND_ERR_ALLOC);
  EXPECT_EQ(RegisteredBanks(), 0);
}

TEST_F(ModuleTest, IdsRestartAtOneAfterTheLargest) {
  const auto image = Build("section sfx_kick\n  block x 1 2\n  call 33 x -> none\nend\n");
  std::vector<std::uint8_t> a, b;
  // The largest positive 32-bit id comes next. The number after it would be negative, and the
  // result of MOD_register has to be above 0 to count as an id, so the ids start again at 1.
  MOD_setNextIdForTesting(0x7FFFFFFF);
  EXPECT_EQ(MOD_register(image.data(), image.size(), nullptr, 0, &PlaceHeap, &a), 0x7FFFFFFF);
  EXPECT_EQ(MOD_register(image.data(), image.size(), nullptr, 0, &PlaceHeap, &b), 1);
}

TEST_F(ModuleTest, TheRunnerRunsExactlyWhileAModuleIsRegistered) {
  const auto image = Build("section sfx_kick\n  block x 1 2\n  call 33 x -> none\nend\n");
  std::vector<std::uint8_t> m1, m2;
  EXPECT_FALSE(MOD_runnerActive());
  // Two modules are needed here: removing the first must leave the runner active, removing the
  // second must stop it, and a registration after that must start it again.
  const int a = MOD_register(image.data(), image.size(), nullptr, 0, &PlaceHeap, &m1);
  const int b = MOD_register(image.data(), image.size(), nullptr, 0, &PlaceHeap, &m2);
  EXPECT_TRUE(MOD_runnerActive());
  MOD_unregister(a);
  EXPECT_TRUE(MOD_runnerActive());
  MOD_unregister(b);
  EXPECT_FALSE(MOD_runnerActive());
  MOD_register(image.data(), image.size(), nullptr, 0, &PlaceHeap, &m1);
  EXPECT_TRUE(MOD_runnerActive());
}

TEST_F(ModuleTest, AnArmedEndWatcherReleasesItsReferenceOnce) {
  const auto image = Build("section crowd_ramloop max 2\n  watch_end\n  params 1\n  block x 1 2\n  call 33 x -> none\nend\n");
  std::vector<std::uint8_t> memory;
  const int id = MOD_register(image.data(), image.size(), nullptr, 0, &PlaceHeap, &memory);
  ASSERT_GT(id, 0);
  AudioRequest* r = AUDIOMSG_alloc();
  const std::int32_t args[1] = {1};
  AUDIOMSG_post(ACL_crowd_ramloop, r, args, 1);
  ASSERT_NE(r->instance, nullptr);
  EXPECT_EQ(MOD_liveInstances(), 1);
  std::int32_t refs = 0;
  QORM_getRefCount(r->instance, &refs);
  EXPECT_EQ(refs, 3);  // the poster, the end watcher, the parameter receiver
  // Removing the module destroys its instance, which hands back both references and leaves the
  // poster's. A watcher released twice would bring the count below 1.
  MOD_unregister(id);
  EXPECT_EQ(MOD_liveInstances(), 0);
  QORM_getRefCount(r->instance, &refs);
  EXPECT_EQ(refs, 1);
  AUDIOMSG_release(r);
}

TEST_F(ModuleTest, ASectionAtItsLimitMakesNoMoreInstancesAndAFinishedOneGoes) {
  // Finished as soon as it runs.
  const auto image = Build("section sfx_kick max 2\n  block one 1\n  copy one.0 -> finished\n  call 4 backref\nend\n");
  std::vector<std::uint8_t> memory;
  ASSERT_GT(MOD_register(image.data(), image.size(), nullptr, 0, &PlaceHeap, &memory), 0);
  for (int i = 0; i < 3; ++i) AUDIOMSG_postOnce(ACL_sfx_kick, nullptr, 0);
  EXPECT_EQ(MOD_liveInstances(), 2);
  // The block's 1 is copied into the finished word and primitive 4 then destroys the instance
  // within the same run, so one run is enough to empty the section.
  MOD_runInstances();
  EXPECT_EQ(MOD_liveInstances(), 0);
}

TEST_F(ModuleTest, PrimitivesOnTheMessageSystem) {
  // 39 sets a variable clamped to its range, 5 posts an event with its
  // words clamped, 38 creates and stops a class instance.
  const auto image = Build(R"(
section sfx_kick max 1
  owned 1
  block setvar 0 0 0 100 -1 150
  handle setvar.0 variable gThunder_TimeMult
  block post 0 0 b(1,1,0,0) 0 10 1 50
  handle post.0 event Shame_On
  block make 0 0 0 b(0,0,0,0) 1 0 0
  handle make.0 class sfx_Taunts
  call 39 setvar -> none
  call 5 post -> none
  call 38 make -> none
end
)");
  std::vector<std::uint8_t> memory;
  ASSERT_GT(MOD_register(image.data(), image.size(), nullptr, 0, &PlaceHeap, &memory), 0);
  // Static, because the lambdas below are turned into plain function pointers by the unary plus
  // and so cannot capture locals.
  static std::int32_t shame = -1;
  static int taunts = 0;
  QormListener onShame{nullptr, nullptr, QORM_callback(+[](void* p, void*) { shame = static_cast<std::int32_t*>(p)[0]; }), nullptr};
  QormHandle shameHandle, tauntClass;
  ASSERT_EQ(QORM_resolveEvent(&shameHandle, {"Shame_On", ABK_CATALOGUE_MODULE, 17185}), 0);
  ASSERT_EQ(QORM_subscribeEvent(&shameHandle, &onShame), 0);
  QormListener onTaunt{nullptr, nullptr, QORM_callback(+[](QormInstance*, void*, void*) { ++taunts; }), nullptr};
  ASSERT_EQ(QORM_resolveClass(&tauntClass, {"sfx_Taunts", ABK_CATALOGUE_MODULE, 20868}), 0);
  ASSERT_EQ(QORM_addListener(&tauntClass, &onTaunt), 0);
  AUDIOMSG_postOnce(ACL_sfx_kick, nullptr, 0);
  // The second run repeats the steps on the same blocks: setvar skips an input it has already
  // seen, and make finds its slot filled and creates nothing, which is what keeps taunts at 1.
  MOD_runInstances();
  MOD_runInstances();
  std::int32_t v = 0;
  QormHandle thunder;
  ASSERT_EQ(QORM_resolveVariable(&thunder, {"gThunder_TimeMult", ABK_CATALOGUE_MODULE, 16651}), 0);
  QORM_getVariable(&thunder, &v);
  EXPECT_EQ(v, 100);
  EXPECT_EQ(shame, 10);
  EXPECT_EQ(taunts, 1) << "a started instance is made once";
  // Both listeners are locals of this test and are linked into the message system, so they have to
  // come off before the function returns.
  QORM_removeListener(&shameHandle, &onShame);
  QORM_removeListener(&tauntClass, &onTaunt);
}

TEST_F(ModuleTest, TablePrimitivesReadTheModulesOwnData) {
  abk::Module m;
  // Lookup table: 8-bit elements 0, 10, 20, 30, 40 over inputs 0..4 (scale
  // 1), and the same at scale 0.5; weights 0, 100, 0.
  auto table = [&](float scale) {
    const std::uint32_t at = std::uint32_t(m.data.size());
    // 16 header bytes and 5 one-byte elements need 21 bytes, rounded up to 24 so that the next
    // table starts on a multiple of 4.
    m.data.resize(at + 24, 0);
    m.data[at] = 1;
    m.data[at + 2] = 5;
    const std::int32_t xmin = 0, xmax = 4;
    std::memcpy(&m.data[at + 4], &xmin, 4);
    std::memcpy(&m.data[at + 8], &xmax, 4);
    std::memcpy(&m.data[at + 12], &scale, 4);
    for (int i = 0; i < 5; ++i) m.data[at + 16 + std::uint32_t(i)] = std::uint8_t(10 * i);
    return at;
  };
  const std::uint32_t t1 = table(1.0f), t2 = table(0.5f);
  const std::uint32_t weights = std::uint32_t(m.data.size());
  m.data.resize(weights + 20, 0);
  // The weights begin 16 bytes in, so this is the weight of index 1. It takes the whole 100, which
  // makes the pick certain: base 7 plus index 1 gives 8 in spite of the random draw.
  m.data[weights + 17] = 100;
  const std::uint32_t probeName = std::uint32_t(m.data.size());
  for (char ch : std::string("probe")) m.data.push_back(std::uint8_t(ch));
  m.data.resize(m.data.size() + 3, 0);
  abk::Section s;
  s.className = {"sfx_kick", 26904};
  s.params = 1;
  // Blocks: lookup 1 {table, last, result, input}, lookup 2, weighted
  // {table, base, count, result, trigger}, then three result words.
  std::vector<std::int32_t> words = {0, -1, 0, 0, 0, -1, 0, 0, 0, 7, 3, 0, 1, 0, 0, 0};
  s.blocks.resize(words.size() * 4);
  std::memcpy(s.blocks.data(), words.data(), s.blocks.size());
  // Each pair gives the byte offset of a block word and the table offset that belongs there: 0, 16
  // and 32 are the first words of the two lookups and the weighted pick.
  s.tables = {{0, t1}, {16, t2}, {32, weights}};
  const abk::Layout l = abk::LayOut(s);
  const std::uint32_t param = l.params + 20;
  // The two copies come first so that both lookups see this message's parameter. The three calls
  // leave their results in words 13 to 15, and the program step runs last to record them.
  s.steps = {{ABK_STEP_COPY, 0, param, l.blocks + 12},
             {ABK_STEP_COPY, 0, param, l.blocks + 28},
             {ABK_STEP_CALL, 15, l.blocks, l.blocks + 52},
             {ABK_STEP_CALL, 15, l.blocks + 16, l.blocks + 56},
             {ABK_STEP_CALL, 9, l.blocks + 32, l.blocks + 60},
             {ABK_STEP_PROGRAM, 0, probeName, 0, true}};
  m.sections.push_back(s);
  // The probe has no captures, so it reaches the offset and the result list through statics. It is
  // registered before the validation, which refuses a program name it does not know.
  static std::uint32_t resultsAt;
  static std::vector<std::int32_t> seen;
  resultsAt = l.blocks + 52;
  ASSERT_TRUE(MOD_registerProgram("probe", [](ModContext& c) {
    seen = {MOD_read(c, resultsAt), MOD_read(c, resultsAt + 4), MOD_read(c, resultsAt + 8)};
  }));
  const auto image = abk::Build(m);
  ASSERT_EQ(MOD_validate(image.data(), image.size()), nullptr) << MOD_validate(image.data(), image.size());
  std::vector<std::uint8_t> memory;
  ASSERT_GT(MOD_register(image.data(), image.size(), nullptr, 0, &PlaceHeap, &memory), 0);
  struct Case {
    std::int32_t input, direct, interpolated;
  } cases[] = {{3, 30, 15}, {9, 40, 20}, {-4, 0, 0}, {1, 10, 5}};
  // At scale 1 an input of 3 picks element 3, which is 30; at 0.5 it falls at 1.5, halfway between
  // 10 and 20. An input of 9 is first clamped to 4, giving 40 and, at position 2, 20.
  for (const Case& c : cases) {
    const std::int32_t args[1] = {c.input};
    AudioRequest* r = AUDIOMSG_alloc();
    AUDIOMSG_post(ACL_sfx_kick, r, args, 1);
    // Cleared so that a probe that does not run fails the check instead of passing on the last
    // case's numbers.
    seen.clear();
    MOD_runInstances();
    EXPECT_EQ(seen, (std::vector<std::int32_t>{c.direct, c.interpolated, 8})) << "input " << c.input;
    AUDIOMSG_release(r);
    // Ends this case's instance, so the next run has one instance, with the next parameter and a
    // last input of -1 again.
    MOD_stopAllInstances();
  }
}

TEST_F(ModuleTest, AnUnknownProgramNameIsRefused) {
  std::vector<std::uint8_t> image;
  std::string error;
  ASSERT_TRUE(BuildModuleFromText("section sfx_kick\n  program nobody_registered_this\nend\n", "t", ".", ".", image, error));
  EXPECT_STREQ(MOD_validate(image.data(), image.size()), "a step names an unknown program");
}

// ---- the image checks -----------------------------------------------------------------

std::uint32_t Get32(const std::vector<std::uint8_t>& v, std::size_t at) {
  std::uint32_t x;
  // Copied bytewise because `at` need not be aligned; the caller has to keep at + 4 within the
  // vector.
  std::memcpy(&x, v.data() + at, 4);
  return x;
}
void Set32(std::vector<std::uint8_t>& v, std::size_t at, std::uint32_t x) { std::memcpy(v.data() + at, &x, 4); }

// A value input whose binding names a class, or a step that raises an
// event through a variable's handle: each uses a handle only as the kind it
// expects, so the variable listener is never called as a constructor.
TEST_F(ModuleTest, AHandleIsUsedOnlyAsItsBindingsKind) {
  auto image = Build(R"(
section sfx_kick max 2
  value gThunder_TimeMult
  block setvar 0 0 0 100 -1 150
  handle setvar.0 variable gThunder_TimeMult
  block post 0 0 b(1,1,0,0) 0 10 1 50
  handle post.0 variable gSFX_Taunt_Volume
  call 39 setvar -> none
  call 5 post -> none
end
)");
  // Make the value input's binding a class binding of "sfx_pass".
  const std::uint32_t binds = Get32(image, ABK_BINDINGS);
  bool patched = false;
  // The table is a count followed by fixed-size entries. The word at byte 4 of an entry leads to a
  // name record with the id at byte 2 and the text at byte 4. The loop ends at the first match, so
  // the other bindings keep their kind.
  for (std::uint32_t i = 0; i < Get32(image, binds) && !patched; ++i) {
    const std::uint32_t e = binds + 4 + ABK_BINDING_BYTES * i, name = Get32(image, e + 4);
    if (std::strcmp(reinterpret_cast<const char*>(image.data() + name + 4), "gThunder_TimeMult") != 0) continue;
    image[e + 8] = ABK_BIND_CLASS;
    // The id is stored low byte first. The new name is shorter than the old one, so the copy stays
    // inside the old text's space.
    image[name + 2] = 13318 & 0xFF;
    image[name + 3] = 13318 >> 8;
    std::strcpy(reinterpret_cast<char*>(image.data() + name + 4), "sfx_pass");
    patched = true;
  }
  ASSERT_TRUE(patched);
  ASSERT_EQ(MOD_validate(image.data(), image.size()), nullptr);
  std::vector<std::uint8_t> memory;
  const int id = MOD_register(image.data(), image.size(), nullptr, 0, &PlaceHeap, &memory);
  ASSERT_GT(id, 0);
  AudioRequest* kick = AUDIOMSG_post(ACL_sfx_kick, AUDIOMSG_alloc(), nullptr, 0);
  ASSERT_EQ(MOD_liveInstances(), 1);
  // Primitive 5 finds a variable binding where it needs an event, so ModHandle gives null and it
  // answers QORM_ERR_UNRESOLVED instead of raising anything.
  MOD_runInstances();
  // sfx_pass has no section of its own: its post reaches no listener.
  AudioRequest* pass = AUDIOMSG_post(ACL_sfx_pass, AUDIOMSG_alloc(), nullptr, 0);
  EXPECT_NE(pass->instance, nullptr);
  EXPECT_EQ(MOD_liveInstances(), 1);
  AUDIOMSG_release(pass);
  AUDIOMSG_release(kick);
  MOD_stopAllInstances();
  EXPECT_EQ(MOD_unregister(id), 0);
}

// The registration writes the handles into the placed part: a binding whose
// destination lies on a section record would change what was checked. The
// placed part is checked again, and such a module is refused with nothing
// left registered.
TEST_F(ModuleTest, AHandleWrittenOverASectionRecordIsRefused) {
  auto image = WithBank(kDriven, TwoSoundBank());
  ASSERT_EQ(MOD_validate(image.data(), image.size()), nullptr);
  const std::uint32_t binds = Get32(image, ABK_BINDINGS);
  ASSERT_GE(Get32(image, binds), 1u);
  // The first binding's destination now lies on the section record's instance size, so the handle
  // written there at registration would replace a size that was already checked.
  Set32(image, binds + 4, ABK_HEADER_BYTES + ABK_SEC_INSTANCE_SIZE);
  ASSERT_EQ(MOD_validate(image.data(), image.size()), nullptr) << "the image alone passes";
  for (bool inPlace : {false, true}) {
    // A fresh copy for both placements, because the in-place registration writes into the buffer
    // it is given.
    std::vector<std::uint8_t> copy = image, memory;
    const int id = MOD_register(copy.data(), copy.size(), nullptr, 0, inPlace ? &PlaceInPlace : &PlaceHeap, &memory);
    // This refusal comes after the module was placed, so the bank and the runner have to be undone
    // as well; the checks that follow look at both.
    EXPECT_EQ(id, MOD_ERR_IMAGE) << inPlace;
    EXPECT_EQ(RegisteredBanks(), 0);
    EXPECT_FALSE(MOD_runnerActive());
    AudioRequest* r = AUDIOMSG_post(ACL_sfx_Taunts, AUDIOMSG_alloc(), nullptr, 0);
    EXPECT_EQ(MOD_liveInstances(), 0) << "its requests are silent";
    AUDIOMSG_release(r);
  }
}

TEST_F(ModuleTest, ABadImageIsRefusedBeforeAnythingIsPlacedOrBound) {
  const auto good = WithBank(R"(
section sfx_kick max 2
  params 3
  player p control 1 sounds bank:0 params 2
  block vol 0 327
  copy param.2 -> vol.0
  call 24 vol -> p.param.0
  call 27 p -> none
end
)", TwoSoundBank());
  ASSERT_EQ(MOD_validate(good.data(), good.size()), nullptr) << MOD_validate(good.data(), good.size());
  // These offsets are read from the good image once and handed to all the mutations, which work on
  // a copy; a mutation uses the ones it needs.
  const std::uint32_t resident = Get32(good, ABK_RESIDENT_SIZE), rec = ABK_HEADER_BYTES;
  const std::uint32_t code = Get32(good, rec + ABK_SEC_CODE), tmpl = Get32(good, rec + ABK_SEC_TEMPLATE);
  const std::uint32_t size = Get32(good, rec + ABK_SEC_INSTANCE_SIZE);
  const std::uint32_t binds = Get32(good, ABK_BINDINGS);
  const std::uint32_t player = Get32(good, rec + ABK_SEC_BYTES);
  struct Case {
    const char* name;
    void (*mutate)(std::vector<std::uint8_t>&, std::uint32_t resident, std::uint32_t rec, std::uint32_t code,
                   std::uint32_t tmpl, std::uint32_t size, std::uint32_t binds, std::uint32_t player);
  } cases[] = {
      {"resident size past the file", [](auto& v, auto, auto, auto, auto, auto, auto, auto) { Set32(v, ABK_RESIDENT_SIZE, std::uint32_t(v.size() + 1)); }},
      {"bank past the file", [](auto& v, auto, auto, auto, auto, auto, auto, auto) { Set32(v, ABK_BANK_A_SIZE, std::uint32_t(v.size())); }},
      {"bank inside the resident part", [](auto& v, auto, auto, auto, auto, auto, auto, auto) { Set32(v, ABK_BANK_A, 0x40); }},
      {"relocation outside the resident part", [](auto& v, auto resident, auto, auto, auto, auto, auto, auto) {
         const std::uint32_t list = Get32(v, ABK_RELOCATIONS);
         Set32(v, list + 4, resident);
       }},
      {"relocated value outside the resident part", [](auto& v, auto resident, auto, auto, auto, auto, auto, auto) {
         const std::uint32_t list = Get32(v, ABK_RELOCATIONS);
         // The list entry itself stays valid; the word it points at is what changes.
         Set32(v, Get32(v, list + 4), resident + 4);
       }},
      {"import outside the table", [](auto& v, auto, auto, auto code, auto, auto, auto, auto) {
         const std::uint32_t list = std::uint32_t(v.size());
         v.resize(v.size() + 8);
         Set32(v, list, 1);
         Set32(v, list + 4, code + ABK_STEP_BYTES);  // a call step's first word: 24 << 8 is beyond 53
         Set32(v, ABK_IMPORTS, list);
       }},
      {"binding destination outside the resident part", [](auto& v, auto resident, auto, auto, auto, auto, auto binds, auto) { Set32(v, binds + 4, resident); }},
      {"binding name not terminated", [](auto& v, auto, auto, auto, auto, auto, auto binds, auto) {
         // Fills the last 8 bytes with letters, so the text runs to the end of the file without a
         // zero byte.
         const std::uint32_t name = std::uint32_t(v.size() - 8);
         std::fill(v.begin() + name, v.end(), std::uint8_t('x'));
         Set32(v, binds + 8, name);
       }},
      {"binding name past the file", [](auto& v, auto, auto, auto, auto, auto, auto binds, auto) {
         Set32(v, binds + 8, std::uint32_t(v.size() - 2));
       }},
      {"binding kind unknown", [](auto& v, auto, auto, auto, auto, auto, auto binds, auto) { v[binds + 12] = 3; }},
      {"section record past the resident part", [](auto& v, auto resident, auto, auto, auto, auto, auto, auto) { Set32(v, ABK_FIRST_SECTION, resident - 8); }},
      {"section count beyond the records", [](auto& v, auto, auto, auto, auto, auto, auto, auto) { v[ABK_SECTION_COUNT] = 200; }},
      {"template past the resident part", [](auto& v, auto resident, auto rec, auto, auto, auto, auto, auto) { Set32(v, rec + ABK_SEC_INSTANCE_SIZE, resident); }},
      {"instance smaller than its inputs", [](auto& v, auto, auto rec, auto, auto, auto, auto, auto) { Set32(v, rec + ABK_SEC_INSTANCE_SIZE, 40); }},
      {"back-reference block outside the instance", [](auto& v, auto, auto rec, auto, auto, auto size, auto, auto) { Set32(v, rec + ABK_SEC_BACKREF, size - 8); }},
      {"player record outside the instance", [](auto& v, auto, auto rec, auto, auto, auto size, auto, auto) { Set32(v, rec + ABK_SEC_BYTES, size - 4); }},
      {"player sound list outside the module", [](auto& v, auto resident, auto, auto, auto tmpl, auto, auto, auto player) { Set32(v, tmpl + player + ABK_PLAYER_LIST, resident); }},
      {"parameter receiver above 16 words", [](auto& v, auto, auto, auto, auto tmpl, auto, auto, auto) { v[tmpl + ABK_INPUT_AREA + 16] = 17; }},
      {"program not whole steps", [](auto& v, auto, auto rec, auto code, auto, auto, auto, auto) { Set32(v, rec + ABK_SEC_CODE, code + 4); }},
      {"primitive beyond the table", [](auto& v, auto, auto, auto code, auto, auto, auto, auto) { v[code + ABK_STEP_BYTES * 1 + 1] = 54; }},
      {"parameter block outside the instance", [](auto& v, auto, auto, auto code, auto, auto size, auto, auto) { Set32(v, code + ABK_STEP_BYTES + 4, size - 4); }},
      {"step result outside the instance", [](auto& v, auto, auto, auto code, auto, auto size, auto, auto) { Set32(v, code + ABK_STEP_BYTES + 8, size); }},
      {"copy outside the instance", [](auto& v, auto, auto, auto code, auto, auto size, auto, auto) { Set32(v, code + 8, size); }},
      {"unknown step kind", [](auto& v, auto, auto, auto code, auto, auto, auto, auto) { v[code] = 7; }},
      {"too many owned slots", [](auto& v, auto, auto rec, auto, auto, auto, auto, auto) { v[rec + ABK_SEC_OWNED] = 17; }},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bad = good;
    c.mutate(bad, resident, rec, code, tmpl, size, binds, player);
    // Both entry points are tried: MOD_register has to refuse the image by itself, without a
    // caller having validated it first.
    EXPECT_NE(MOD_validate(bad.data(), bad.size()), nullptr) << c.name;
    std::vector<std::uint8_t> memory;
    EXPECT_EQ(MOD_register(bad.data(), bad.size(), nullptr, 0, &PlaceHeap, &memory), MOD_ERR_IMAGE) << c.name;
    EXPECT_EQ(RegisteredBanks(), 0) << c.name;
    // PlaceHeap sizes the vector when it is called, so an empty vector shows that placement was
    // never reached.
    EXPECT_TRUE(memory.empty()) << c.name << ": nothing placed";
  }
  // Its class gets no section: a post makes no instance.
  AUDIOMSG_postOnce(ACL_sfx_kick, nullptr, 0);
  EXPECT_EQ(MOD_liveInstances(), 0);
}

// ---- players ---------------------------------------------------------------------------

class PlayerTest : public ModuleTest {
 protected:
  // Image, memory and id are members because the module outlives this helper. A failed ASSERT_
  // returns from Load alone; the test body goes on.
  void Load(const char* text) {
    image_ = WithBank(text, TwoSoundBank());
    ASSERT_EQ(MOD_validate(image_.data(), image_.size()), nullptr) << MOD_validate(image_.data(), image_.size());
    id_ = MOD_register(image_.data(), image_.size(), nullptr, 0, &PlaceHeap, &memory_);
    ASSERT_GT(id_, 0);
  }
  // The voice of the module's first bank that plays, or -1.
  int PlayingSound() const {
    ModInfo info{};
    MOD_info(id_, &info);
    for (int s = 0; s < VOICE_count(); ++s) {
      const SndVoice& v = VOICE_table()[s];
      // Voices in use that have a master slot are passed over, so the sound is reported from a
      // voice without one. The bank test keeps the voices of other banks out.
      if (v.state != VOICE_FREE && v.masterSlot < 0 && v.bankSlot == info.bankSlotA) return v.soundIndex;
    }
    return -1;
  }
  std::int32_t PlayingHandle() const {
    for (int s = 0; s < VOICE_count(); ++s) {
      const SndVoice& v = VOICE_table()[s];
      if (v.state != VOICE_FREE && v.masterSlot < 0) return v.handle;
    }
    return -1;
  }
  std::vector<std::uint8_t> image_, memory_;
  int id_ = 0;
};

TEST_F(PlayerTest, PlayPausePlayResumesAndStopPlayStartsAgain) {
  Load(kDriven);
  AudioRequest* r = AUDIOMSG_alloc();
  AUDIOMSG_post(ACL_sfx_Taunts, r, nullptr, 0);
  // The selector is set before the control, so the run that starts the player already sees sound
  // 1.
  SetRaw("gSFX_Taunt_Volume", 25667, 1);
  SetRaw("gThunder_TimeMult", 16651, 1);
  MOD_runInstances();
  const std::int32_t first = PlayingHandle();
  ASSERT_GE(first, 0);
  EXPECT_EQ(PlayingSound(), 1);
  // Control 2 pauses: the voice keeps its slot and handle and stands still, so a later 1 can
  // resume it. Control 0 ends it, and the next 1 has to start a new sound with another handle.
  SetRaw("gThunder_TimeMult", 16651, 2);
  MOD_runInstances();
  const int slot = VOICE_fromHandle(first);
  ASSERT_GE(slot, 0);
  EXPECT_EQ(VOICE_table()[slot].pitchMultiplier, 0) << "paused: held still";
  SetRaw("gThunder_TimeMult", 16651, 1);
  MOD_runInstances();
  EXPECT_EQ(PlayingHandle(), first) << "the same sound resumes";
  EXPECT_EQ(VOICE_table()[slot].pitchFactor, 4096);
  SetRaw("gThunder_TimeMult", 16651, 0);
  MOD_runInstances();
  EXPECT_EQ(PlayingHandle(), -1);
  SetRaw("gThunder_TimeMult", 16651, 1);
  MOD_runInstances();
  EXPECT_GE(PlayingHandle(), 0);
  EXPECT_NE(PlayingHandle(), first) << "stop then play starts the entry again";
  AUDIOMSG_release(r);
}

TEST_F(PlayerTest, TheSelectorIsClampedToTheSoundList) {
  Load(kDriven);
  // The list has two sounds, so selectors are clamped to 0..1: 9 plays sound 1 and -3 plays sound
  // 0.
  struct Case {
    std::int32_t selector;
    int sound;
  } cases[] = {{0, 0}, {1, 1}, {9, 1}, {-3, 0}};
  AudioRequest* r = AUDIOMSG_alloc();
  AUDIOMSG_post(ACL_sfx_Taunts, r, nullptr, 0);
  for (const Case& c : cases) {
    // The stop and its run end the sound of the last case; without them a voice still playing
    // could be mistaken for this selector's.
    SetRaw("gThunder_TimeMult", 16651, 0);
    MOD_runInstances();
    SetRaw("gSFX_Taunt_Volume", 25667, c.selector);
    SetRaw("gThunder_TimeMult", 16651, 1);
    MOD_runInstances();
    EXPECT_EQ(PlayingSound(), c.sound) << "selector " << c.selector;
  }
  AUDIOMSG_release(r);
}

TEST_F(PlayerTest, AStreamStartStealsOnlyFromALowerPriority) {
  static std::vector<std::uint8_t> area(4 << 20);
  ASSERT_GT(STRMPLAYER_init(area.data(), area.size(), 2), 0);
  // Each instance starts a stream player and ends when its player stops.
  Load(R"(
section sfx_kick max 8
  player p control 1 sounds once:@0:5
  block done 1 0 0
  call 27 p -> done.1
  call 31 done -> finished
  call 4 backref
end
section sfx_pass max 8
  player p control 1 sounds once:@0:6
  block done 1 0 0
  call 27 p -> done.1
  call 31 done -> finished
  call 4 backref
end
)");
  // The step with primitive 31 computes max(0, 1 - player result), so an instance is finished when
  // its player reports 0. The third start reports 0 at once, and its instance is gone within the
  // same run.
  for (int i = 0; i < 3; ++i) {
    AUDIOMSG_postOnce(ACL_sfx_kick, nullptr, 0);
    MOD_runInstances();
  }
  EXPECT_EQ(STRMPLAYER_busyCount(), 2);
  EXPECT_EQ(MOD_liveInstances(), 2) << "the third start at the same priority failed";
  AUDIOMSG_postOnce(ACL_sfx_pass, nullptr, 0);
  // The first run starts the new stream and takes a player from the oldest; the second lets the
  // robbed instance see its player stopped and end.
  MOD_runInstances();
  MOD_runInstances();
  EXPECT_EQ(STRMPLAYER_busyCount(), 2);
  EXPECT_EQ(MOD_liveInstances(), 2) << "one priority higher steals the oldest, whose instance ends";
  MOD_stopAllInstances();
  EXPECT_EQ(STRMPLAYER_busyCount(), 0);
  STRMPLAYER_shutdown();
}

TEST_F(PlayerTest, APlayOnceStreamCountsDownItsRemainingTimeAndAnIntroDoesNot) {
  FILESYS_init(0, 0, 0);
  const std::string dir = CreateTemporaryFolder("ob2-modplayer-");
  ASSERT_FALSE(dir.empty());
  // 8820 frames at 44100 Hz: 200 ms.
  ast::Item item;
  item.wav.rate = 44100;
  item.wav.channels = 1;
  for (int f = 0; f < 8820; ++f) item.wav.samples.push_back(std::int16_t(4000 * std::sin(f * 0.03)));
  item.format = SND_FMT_PCM16;
  const std::vector<std::uint8_t> file = ast::Write({item});
  const std::string path = dir + "/calls.ast";
  {
    FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(file.data(), 1, file.size(), out);
    std::fclose(out);
  }
  static std::vector<std::uint8_t> area(4 << 20);
  // The play-once sound counts down from the 200 ms of the file. The other, an intro followed by a
  // loop, has no end to count to and reports the largest 32-bit value.
  struct Case {
    const char* sound;
    std::int32_t remaining;
  } cases[] = {{"once:@0:5", 200}, {"loop:@0:@0:5", 0x7FFFFFFF}};
  for (const Case& c : cases) {
    ASSERT_GT(STRMPLAYER_init(area.data(), area.size(), 1), 0);
    // The setvar range runs up to 2147483647, so the clamp lets the largest value through, and the
    // stored last input of -1 makes the first remaining time count as a change.
    const std::string text = std::string("section sfx_Taunts max 1\n  player p outputs control 1 sounds ") + c.sound +
                             "\n  block setvar 0 0 0 2147483647 -1 0\n"
                             "  handle setvar.0 variable gThunder_TimeMult\n"
                             "  call 27 p -> none\n  copy p.remaining -> setvar.5\n  call 39 setvar -> none\nend\n";
    const std::vector<std::uint8_t> image = Build(text);
    std::vector<std::uint8_t> memory;
    ASSERT_GT(MOD_register(image.data(), image.size(), path.c_str(), 0, &PlaceHeap, &memory), 0);
    QormHandle out;
    ASSERT_EQ(QORM_resolveVariable(&out, {"gThunder_TimeMult", ABK_CATALOGUE_MODULE, 16651}), 0);
    AudioRequest* r = AUDIOMSG_post(ACL_sfx_Taunts, AUDIOMSG_alloc(), nullptr, 0);
    MOD_runInstances();
    std::int32_t v = 0;
    QORM_getVariable(&out, &v);
    EXPECT_EQ(v, 0x7FFFFFFF) << c.sound << ": before the service queues the file";
    STRMPLAYER_service();
    // The file's chunks come from the file device's thread; the bound only
    // keeps a fault from hanging the test.
    // The only player's first handle: its index 0 plus one generation.
    const int stream = STRMPLAYER_stream(128);
    ASSERT_GE(stream, 0);
    // A non-zero rate is taken as the sign that the stream's data have arrived; 2000 waits of at
    // least 1 ms allow it two seconds or more.
    for (int i = 0; i < 2000 && Snd::STRM_rate(stream) == 0; ++i) {
      Snd::STRM_service();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    MOD_runInstances();
    QORM_getVariable(&out, &v);
    EXPECT_EQ(v, c.remaining) << c.sound;
    AUDIOMSG_release(r);
    // The module goes before the stream players it uses, and both are gone before the next case
    // sets them up anew, which is why the same first handle is expected in both cases.
    MOD_unregisterAll();
    STRMPLAYER_shutdown();
  }
  std::error_code ec;
  // The error_code overload reports a failure instead of throwing, so a folder that cannot be
  // removed does not fail the test.
  std::filesystem::remove_all(dir, ec);
  FILESYS_shutdown();
}

}  // namespace
