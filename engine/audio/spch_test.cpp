// The speech rule engine against rule files and banks made by the speech
// data writers: image checks, the queue, phrase and sample choice, and the
// play records.
#include "engine/audio/spch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <list>
#include <set>
#include <vector>

#include "engine/audio/qorm_testing.h"
#include "tools/spkbank/spkbank.h"

namespace {

// Runs the engine on images that the writers build in memory and judges it by return values and by
// the play records a callback collects. The fixture installs a counting allocator and a hand-moved
// clock, then starts the engine; tests add banks and one rule file, make requests and update
// channel 0. Since the engine and these globals outlive a single test, set-up clears the records
// and tear-down shuts the engine down and expects the block count to be back at zero.
int g_spchBlocks = 0;
void* SpchTestAlloc(std::size_t n) {
  ++g_spchBlocks;
  return std::malloc(n);
}
void SpchTestFree(void* p) {
  // A null release is not counted, because no allocation was counted for it.
  if (p) --g_spchBlocks;
  std::free(p);
}
// Time moves only when a test changes this, so requests made without a change in between share one
// tick.
std::uint32_t g_spchNow = 0;
std::uint32_t SpchTestClock() { return g_spchNow; }
std::vector<SpchPlayRecord> g_spchPlayed;
// What a play callback does on top of recording the segment (a host that
// asks for another line while one starts).
void (*g_spchOnPlay)() = nullptr;
void SpchTestPlay(const SpchPlayRecord* r) {
  // The record is copied before the hook runs, so a request made from the hook finds the line
  // already recorded.
  g_spchPlayed.push_back(*r);
  if (g_spchOnPlay) g_spchOnPlay();
}

// The size of one offset unit in a plain test bank; the test that sets the bank's unit to 1 gets
// units of 512 bytes.
constexpr int kUnitBytes = 256;

// A bank of n one-unit samples; sample s has the tags tags[s] (none when
// the list is short).
spkbank::Bank TestBank(int major, int minor, int n, const std::vector<std::vector<int>>& tags = {}) {
  spkbank::Bank b;
  b.name = "b" + std::to_string(major) + "_" + std::to_string(minor);
  b.major = major;
  b.minor = minor;
  b.streamItems = false;
  for (int s = 0; s < n; ++s) {
    spkbank::Sample sample;
    // 128 sixteen-bit values fill exactly one unit, so sample s starts at byte 256 x s. The level
    // differs per sample: 100, 200 and so on.
    sample.pcm.assign(kUnitBytes / 2, std::int16_t(100 * (s + 1)));
    if (std::size_t(s) < tags.size()) sample.tags = tags[std::size_t(s)];
    b.samples.push_back(sample);
  }
  return b;
}

// Segments are indexes into the phrase's slot list, so {0} plays the single slot once. Tests build
// longer phrases by listing 0 twice or by appending slots.
spkbank::Phrase OneSlotPhrase(int major, int weight = 1, std::vector<spkbank::TagTest> tests = {}) {
  spkbank::Phrase p;
  p.weight = weight;
  p.segments = {0};
  spkbank::Slot s;
  s.major = major;
  s.tests = std::move(tests);
  p.slots = {s};
  return p;
}

// A request may carry fewer arguments than na says: many tests call Say with none for these
// events. Tests change single fields of the result before they hand it to Rules.
spkbank::Event TestEvent(int number, int priority, int major) {
  spkbank::Event e;
  e.number = number;
  e.priority = priority;
  e.na = 4;
  e.phrases = {OneSlotPhrase(major)};
  return e;
}

// Owns the storage that the engine points into: the bank table, the bank headers and the rule
// image. They have to stay alive until the shutdown in TearDown, which runs before the members are
// destroyed.
class SpchTest : public testing::Test {
 protected:
  void SetUp() override {
    SPCH_setMemFuncs(&SpchTestAlloc, &SpchTestFree);
    SPCH_getHostServices()->clock = &SpchTestClock;
    // The rate is 22050 x 16 / 80 = 4410, the same number that the probability test passes
    // directly. The fixed seed 0 makes the random choices repeat from run to run.
    ASSERT_EQ(SPCH_init(&SpchTestPlay, 0, SPCH_bytesPer100ms(22050, 16, 1)), 1);
    // The table is handed over after SPCH_init; a test that restarts the engine has to hand it
    // over again.
    SPCH_setBankTable(64, table_);
    g_spchPlayed.clear();
    g_spchNow = 1000;
  }
  void TearDown() override {
    // Shutdown has to come before the count, since requests still queued or prepared hold blocks
    // until then.
    SPCH_shutdown();
    EXPECT_EQ(g_spchBlocks, 0) << "every request and copy goes back";
  }
  // Returns the bank's handle, or -1 when the engine refuses it. A failure of the writer is
  // reported separately, so a -1 that a test expects is not confused with a header that could not
  // be built.
  std::int32_t AddBank(const spkbank::Bank& b) {
    spkbank::Bytes h, d;
    std::string error;
    EXPECT_TRUE(spkbank::WriteBank(b, &h, &d, &error)) << error;
    // The engine keeps using the header in place. A list does not move its earlier elements when
    // another bank is added, so the registered pointers stay valid.
    headers_.push_back(h);
    return SPCH_registerBank(headers_.back().data(), headers_.back().size());
  }
  // There is one rule buffer, and the engine reads it in place. A second call in the same test
  // therefore needs a shutdown or an unregister first, or it would rewrite an image still in use.
  // A failed ASSERT leaves this helper but not the calling test.
  void Rules(const spkbank::RuleFile& f) {
    std::string error;
    ASSERT_TRUE(spkbank::WriteEvents(f, &rules_, &error)) << error;
    ASSERT_EQ(SPCH_registerEvents(rules_.data(), rules_.size(), 0), 1);
  }
  // The id bytes 1 and 2 have to match those in Word, or Say would name a file that is not
  // registered. The two file variables serve the tests that store a tag for a later event.
  void Rules(std::vector<spkbank::Event> events) {
    spkbank::RuleFile f;
    f.high = 1;
    f.low = 2;
    f.variables = 2;
    f.events = std::move(events);
    Rules(f);
  }
  static std::uint32_t Word(int event) { return SPCH_eventWord(1, 2, std::uint16_t(event)); }
  static int Say(int event, std::vector<std::int32_t> args = {}) {
    return SPCH_request(Word(event), int(args.size()), args.data());
  }
  // The sample indexes the last updates played.
  static std::vector<int> PlayedSamples() {
    std::vector<int> out;
    // Holds for banks of one-unit samples without row copies: offset 512 is sample 2. Tests with
    // rows or larger units compare byte offsets instead.
    for (const SpchPlayRecord& r : g_spchPlayed) out.push_back(int(r.byteOffset / kUnitBytes));
    return out;
  }
  // The low 16 bits of the event word are the event number. -1 stands for nothing played and
  // cannot equal an event number.
  static int PlayedEvent() { return g_spchPlayed.empty() ? -1 : int(g_spchPlayed.back().eventWord & 0xffff); }

  SpchBankEntry table_[64];
  std::list<spkbank::Bytes> headers_;
  spkbank::Bytes rules_;
};

// ---- image checks ---------------------------------------------------------

spkbank::Bytes GoodRules() {
  spkbank::RuleFile f;
  f.high = 1;
  f.low = 2;
  f.variables = 1;
  spkbank::Event e = TestEvent(5, 1, 10);
  // The name and the follow-up give the image a name table and a follow-up list, so that the cases
  // have those blocks to damage.
  e.name = "goal";
  e.followups = {6};
  f.events = {e};
  spkbank::Bytes b;
  spkbank::WriteEvents(f, &b, nullptr);
  return b;
}

TEST(SpchCheck, RuleFilesOutsideTheirBoundsAreRefused) {
  const spkbank::Bytes good = GoodRules();
  ASSERT_TRUE(SPCH_checkEvents(good.data(), good.size()));
  // The event offset counts four-byte steps from the start of the file, and the phrase offset
  // counts them from the event. The binding table's offset is in plain bytes. Two bytes of it are
  // enough here because the file is small.
  const std::size_t event = 4 * std::size_t(good[24] | good[25] << 8);
  const std::size_t phrase = event + 4 * std::size_t(good[event + 12] | good[event + 13] << 8);
  const std::size_t binding = std::size_t(good[4] | good[5] << 8);
  // Each case overwrites one byte. Offsets are stored low byte first, so 0xff in byte 25 puts the
  // event at 261120 bytes or beyond. The segment count sits above the two low bits of its byte,
  // hence 13 << 2.
  struct Case {
    const char* name;
    std::size_t at;
    std::uint8_t value;
  } cases[] = {
      {"version 3.17", 1, 17},
      {"version 2.18", 0, 2},
      {"event offset past the file", 25, 0xff},
      {"event count past the offsets", 17, 0x40},
      {"binding table past the file", 5, 0x7f},
      {"a negative binding table", 7, 0x80},
      {"a name offset past the file", binding + 1, 0x10},
      {"na negative", event + 11, 0xff},
      {"na 25", event + 11, 25},
      {"phrase offset past the file", event + 13, 0x7f},
      {"13 segments", phrase + 2, 13 << 2},
      {"locals past the file", phrase + 3, 0xff},
      {"locals over the phrase's slot", phrase + 3, 1},
      {"slot index past the file", phrase + 8, 0xff},
      {"tag tests past the file", phrase + 4 * good[phrase + 8] + 4, 100},
      {"a follow-up count past the file", event + 12 + 4, 0xff},
      {"np past the file", event + 6, 0xff},
  };
  for (const Case& c : cases) {
    // Every case starts from a fresh copy, so a refusal comes from its one changed byte alone.
    spkbank::Bytes bad = good;
    bad[c.at] = c.value;
    EXPECT_FALSE(SPCH_checkEvents(bad.data(), bad.size())) << c.name;
  }
  for (std::size_t n = 0; n < 24; ++n) EXPECT_FALSE(SPCH_checkEvents(good.data(), n)) << n;
  spkbank::Bytes cut(good.begin(), good.end() - 4);
  EXPECT_FALSE(SPCH_checkEvents(cut.data(), cut.size())) << "the last name loses its end";
  spkbank::Bytes twelve = good;
  // SPCH_MAX_SEGMENTS itself has to be accepted. The 64 zero bytes added at the end give the
  // longer segment list more image to point into, so the file's size does not get in the way of
  // the segment limit.
  twelve[phrase + 2] = 12 << 2;
  twelve.resize(twelve.size() + 64, 0);
  EXPECT_TRUE(SPCH_checkEvents(twelve.data(), twelve.size())) << "12 segments are the most";
}

TEST(SpchCheck, BankHeadersOutsideTheirBoundsAreRefused) {
  spkbank::Bank b = TestBank(1, 0, 10, {{1, 2}});
  // History, partitions and rows are all switched on so that the checker has each optional block
  // to measure.
  b.history = 3;
  b.partitions = 2;
  b.rows = 3;
  b.rowSamples = {{0}, {1}, {2}};
  spkbank::Bytes h, d;
  ASSERT_TRUE(spkbank::WriteBank(b, &h, &d, nullptr));
  ASSERT_TRUE(SPCH_checkBank(h.data(), h.size()));
  // Every shorter length has to fail, which shows that the check accounts for the header right up
  // to its last byte.
  for (std::size_t n = 0; n < h.size(); ++n) EXPECT_FALSE(SPCH_checkBank(h.data(), n)) << "cut at " << n;
  // With ten samples the table starts at byte 52 and the history at byte 63. Writing 10 into byte
  // 64 names a sample one past the last valid index, 9.
  const std::size_t table = 12 + 10 * 4, history = table + 2 * 4 + 1 + 2;
  spkbank::Bytes bad = h;
  bad[history + 1] = 10;
  EXPECT_FALSE(SPCH_checkBank(bad.data(), bad.size())) << "a history entry not below ns";
  bad = h;
  bad[5] = 200;
  EXPECT_FALSE(SPCH_checkBank(bad.data(), bad.size())) << "a sample table past the header";
}

// ---- the random generator -------------------------------------------------

TEST(SpchRandom, SeedingRepeatsTheSequenceAndDrawsStayInRange) {
  SPCH_seedRandom(77);
  std::vector<std::uint32_t> first;
  for (int i = 0; i < 8; ++i) first.push_back(SPCH_nextRandom());
  SPCH_seedRandom(77);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(SPCH_nextRandom(), first[std::size_t(i)]);
  SPCH_seedRandom(78);
  EXPECT_NE(SPCH_nextRandom(), first[0]);
  std::set<std::uint32_t> seen;
  // About 286 draws fall on each of the seven values, so all of them should turn up; the seed set
  // above keeps the result the same on every run.
  for (int i = 0; i < 2000; ++i) {
    const std::uint32_t d = SPCH_draw(7);
    ASSERT_LT(d, 7u);
    seen.insert(d);
  }
  EXPECT_EQ(seen.size(), 7u);
}

TEST(SpchRandom, AKeyedDrawAvoidsItsRecentValues) {
  SPCH_seedRandom(5);
  // n 20: a look-back of 10, so ten draws in a row never repeat.
  std::vector<int> drawn;
  for (int i = 0; i < 10; ++i) drawn.push_back(SPCH_keyedDraw(20, 3));
  EXPECT_EQ(std::set<int>(drawn.begin(), drawn.end()).size(), 10u);
  // Another key has a window of its own.
  SPCH_seedRandom(5);
  // Fifty draws under key 9 would disturb key 4 if the two shared one window of recent values.
  for (int i = 0; i < 50; ++i) SPCH_keyedDraw(2, 9);
  for (int i = 0; i < 5; ++i) {
    const int a = SPCH_keyedDraw(2, 4), b = SPCH_keyedDraw(2, 4);
    EXPECT_NE(a, b) << "n 2 looks back one draw";
  }
}

// ---- enqueue and selection ------------------------------------------------

TEST_F(SpchTest, RequestProbabilityGatesTheQueue) {
  // The bounds fit p + 1 chances in 100: 49 should queue about 1000 of 2000, and 0 about 20 rather
  // than none. It takes -1 to block an event entirely.
  struct Case {
    int probability;
    int low, high;  // queued of 2000
  } cases[] = {{100, 2000, 2000}, {-1, 0, 0}, {0, 2, 60}, {49, 850, 1150}};
  for (const Case& c : cases) {
    // Each case restarts the engine, because Rules reuses its buffer and a file with the same id
    // bytes is refused while the first is registered. The headers are cleared after the shutdown,
    // when nothing points at them any more.
    SPCH_shutdown();
    ASSERT_EQ(SPCH_init(&SpchTestPlay, 1, 4410), 1);
    SPCH_setBankTable(64, table_);
    headers_.clear();
    AddBank(TestBank(10, 0, 4));
    spkbank::Event e = TestEvent(3, 1, 10);
    e.probability = c.probability;
    Rules({e});
    int queued = 0;
    for (int i = 0; i < 2000; ++i) {
      queued += Say(3);
      // Emptying the queue each time keeps its 16 entries from filling, so the count reflects the
      // probability alone.
      SPCH_flush();
    }
    EXPECT_GE(queued, c.low) << c.probability;
    EXPECT_LE(queued, c.high) << c.probability;
  }
}

TEST_F(SpchTest, AFullQueueReplacesTheFirstEntryNotAboveTheNewPriority) {
  AddBank(TestBank(10, 0, 4));
  Rules({TestEvent(1, 5, 10), TestEvent(2, 6, 10), TestEvent(3, 1, 10), TestEvent(4, 5, 10)});
  // Sixteen requests of priority 5 fill the queue. Priority 1 is then refused, priority 6 takes
  // the place of one 5, and event 4, itself of priority 5, takes the place of another; the count
  // stays at 16 throughout.
  for (int i = 0; i < 16; ++i) ASSERT_EQ(Say(1), 1);
  EXPECT_EQ(SPCH_queuedRequests(), 16);
  EXPECT_EQ(Say(3), 0) << "priority 1 finds nothing at or below it";
  EXPECT_EQ(Say(2), 1);
  EXPECT_EQ(Say(4), 1) << "equal priority replaces";
  EXPECT_EQ(SPCH_queuedRequests(), 16);
  EXPECT_EQ(SPCH_pending(0), 16);
  EXPECT_GT(SPCH_update(0), 0);
  EXPECT_EQ(PlayedEvent(), 2) << "the highest priority plays";
}

TEST_F(SpchTest, ExpiredRequestsAreDroppedAndTheirEntriesReused) {
  AddBank(TestBank(10, 0, 4));
  spkbank::Event shortLived = TestEvent(1, 9, 10);
  shortLived.lifetime = 10;
  Rules({shortLived, TestEvent(2, 1, 10)});
  for (int i = 0; i < 16; ++i) ASSERT_EQ(Say(1), 1);
  // The requests were made at 1000 with a lifetime of 10, so at 1011 they are past it. Without
  // that, priority 1 would be refused by a queue full of priority 9, as in the test before.
  g_spchNow += 11;
  EXPECT_EQ(Say(2), 1) << "priority 1 takes an expired entry";
  EXPECT_EQ(SPCH_update(0), 1);
  EXPECT_EQ(PlayedEvent(), 2) << "the expired requests of priority 9 are dropped on the way";
  EXPECT_EQ(SPCH_queuedRequests(), 0);
}

TEST_F(SpchTest, AFollowUpListWinsWhileOneOfItsEventsIsQueued) {
  AddBank(TestBank(10, 0, 4));
  spkbank::Event lead = TestEvent(1, 1, 10);
  lead.followups = {2};
  spkbank::Event keep2 = TestEvent(2, 1, 10), keep3 = TestEvent(3, 9, 10);
  // The keep flag lets event 3 survive while event 2 plays, so the second update still finds it.
  keep2.flags = keep3.flags = SPCH_EV_KEEP;
  Rules({lead, keep2, keep3});
  ASSERT_EQ(Say(1), 1);
  ASSERT_EQ(SPCH_update(0), 1);
  g_spchNow++;
  ASSERT_EQ(Say(2), 1);
  ASSERT_EQ(Say(3), 1);
  ASSERT_EQ(SPCH_update(0), 1);
  EXPECT_EQ(PlayedEvent(), 2) << "the listed event beats priority 9";
  ASSERT_EQ(SPCH_update(0), 1);
  EXPECT_EQ(PlayedEvent(), 3);
  // Without a listed event queued, priority rules.
  ASSERT_EQ(Say(1), 1);
  ASSERT_EQ(SPCH_update(0), 1);
  ASSERT_EQ(Say(3), 1);
  ASSERT_EQ(SPCH_update(0), 1);
  EXPECT_EQ(PlayedEvent(), 3);
}

TEST_F(SpchTest, TheLaterRequestOfATickPlaysFirstAndEarlierOnesGoUnlessKept) {
  AddBank(TestBank(10, 0, 4));
  spkbank::Event kept = TestEvent(3, 4, 10);
  kept.flags = SPCH_EV_KEEP;
  Rules({TestEvent(1, 4, 10), TestEvent(2, 4, 10), kept});
  // All three requests share one tick and priority 4, so the order in which they were made
  // decides: event 2, asked for last, plays first.
  ASSERT_EQ(Say(3), 1);
  ASSERT_EQ(Say(1), 1);
  ASSERT_EQ(Say(2), 1);
  ASSERT_EQ(SPCH_update(0), 1);
  EXPECT_EQ(PlayedEvent(), 2);
  EXPECT_EQ(SPCH_pending(0), 1) << "event 1 was dropped, the kept event 3 stays";
  ASSERT_EQ(SPCH_update(0), 1);
  EXPECT_EQ(PlayedEvent(), 3);
  // A younger request beats an older one of equal priority across ticks.
  ASSERT_EQ(Say(2), 1);
  g_spchNow += 5;
  ASSERT_EQ(Say(1), 1);
  ASSERT_EQ(SPCH_update(0), 1);
  EXPECT_EQ(PlayedEvent(), 1);
}

TEST_F(SpchTest, ARepeatLimitOfTwoStopsTheThirdInARow) {
  AddBank(TestBank(10, 0, 8));
  spkbank::Event limited = TestEvent(1, 1, 10);
  limited.repeat = 2;
  Rules({limited, TestEvent(2, 1, 10)});
  // The limit acts in the update and not in the request: the third Say still returns 1, but its
  // update plays nothing. The last played event and its count of 2 are left as they were.
  const int expected[] = {1, 1, 0};
  for (int played : expected) {
    ASSERT_EQ(Say(1), 1);
    EXPECT_EQ(SPCH_update(0), played);
  }
  int repeats = 0;
  EXPECT_EQ(SPCH_lastPlayed(0, &repeats), 1);
  EXPECT_EQ(repeats, 2);
  ASSERT_EQ(Say(2), 1);
  ASSERT_EQ(SPCH_update(0), 1);
  for (int played : {1, 1, 0}) {
    ASSERT_EQ(Say(1), 1);
    EXPECT_EQ(SPCH_update(0), played) << "another event resets the count";
  }
}

// ---- phrases ----------------------------------------------------------------

TEST_F(SpchTest, WeightZeroPhrasesAreTriedLast) {
  const std::int32_t zero = AddBank(TestBank(20, 0, 4)), weighted = AddBank(TestBank(21, 0, 4));
  spkbank::Event e = TestEvent(1, 1, 20);
  // Both weighted phrases use bank 21, so whichever of them the draw picks, the handle is the
  // same. A record from bank 20 would mean that the weight-zero phrase was tried too early.
  e.phrases = {OneSlotPhrase(20, 0), OneSlotPhrase(21, 3), OneSlotPhrase(21, 1)};
  Rules({e});
  for (int i = 0; i < 20; ++i) {
    ASSERT_EQ(Say(1), 1);
    ASSERT_EQ(SPCH_update(0), 1);
    EXPECT_EQ(g_spchPlayed.back().bankHandle, weighted);
  }
  // With bank 21 gone neither weighted phrase can find a sample, and the choice falls through to
  // the phrase of weight 0.
  SPCH_unregisterBank(weighted);
  ASSERT_EQ(Say(1), 1);
  ASSERT_EQ(SPCH_update(0), 1);
  EXPECT_EQ(g_spchPlayed.back().bankHandle, zero) << "the weighted phrases cannot play";
}

TEST_F(SpchTest, ArgumentMasksAndVariantKeysChooseThePhrase) {
  const std::int32_t a = AddBank(TestBank(30, 0, 2)), b = AddBank(TestBank(31, 0, 2)),
                     c = AddBank(TestBank(32, 0, 2));
  spkbank::Event masked = TestEvent(1, 1, 30);
  // Argument 2 is tested against each phrase's mask. 0x4 shares a bit with mask 0x4 and plays bank
  // 30; 0x3 shares none and falls through to bank 31, whose mask of 0 lets any argument pass.
  masked.maskTests = {2};
  // The unmasked phrase has weight 0, so the masked one is always tried first.
  masked.phrases = {OneSlotPhrase(30, 5), OneSlotPhrase(31, 0)};
  masked.phrases[0].masks = {0x4};
  masked.phrases[1].masks = {0};
  spkbank::Event variant = TestEvent(2, 1, 30);
  variant.flags = SPCH_EV_VARIANT;
  // Argument 1: code 1 (non-zero); argument 2: code 2 (not -1).
  variant.variant = 1 | 2 << 2;
  // Each argument that meets its code sets one bit of the key. {7, -1} meets the first alone and
  // gives 1, {7, 0} meets both and gives 3, and {0, 5} meets the second alone and gives 2, which
  // no phrase has.
  variant.phrases = {OneSlotPhrase(30), OneSlotPhrase(31), OneSlotPhrase(32)};
  variant.phrases[0].key = 0;
  variant.phrases[1].key = 1;
  variant.phrases[2].key = 3;
  Rules({masked, variant});
  struct Case {
    int event;
    std::vector<std::int32_t> args;
    std::int32_t bank;
  } cases[] = {
      {1, {0, 0x4}, a}, {1, {0, 0x3}, b}, {2, {0, -1}, a}, {2, {7, -1}, b}, {2, {7, 0}, c},
  };
  for (const Case& k : cases) {
    ASSERT_EQ(Say(k.event, k.args), 1);
    ASSERT_EQ(SPCH_update(0), 1);
    EXPECT_EQ(g_spchPlayed.back().bankHandle, k.bank) << k.event << " " << k.args[0] << " " << k.args[1];
  }
  ASSERT_EQ(Say(2, {0, 5}), 1);
  EXPECT_EQ(SPCH_update(0), 0) << "key 2 has no phrase";
}

TEST_F(SpchTest, PhraseProbabilityZeroNeverPlays) {
  AddBank(TestBank(10, 0, 4));
  spkbank::Event e = TestEvent(1, 1, 10);
  // Unlike an event's probability, where 0 still lets a few requests through, 0 on a phrase stops
  // it completely. The requests are accepted all the same; it is the update that finds nothing.
  e.phrases[0].probability = 0;
  Rules({e});
  for (int i = 0; i < 50; ++i) {
    ASSERT_EQ(Say(1), 1);
    EXPECT_EQ(SPCH_update(0), 0);
  }
}

// ---- samples ----------------------------------------------------------------

TEST_F(SpchTest, TagTestsAndArgumentMasksSelectSamples) {
  AddBank(TestBank(10, 0, 4, {{0}, {1}, {2}, {40}}));
  spkbank::Event e = TestEvent(1, 1, 10);
  // A sample passes when the bit of its tag is set both in the allowed set 0x7 and in argument 2.
  // Mask 0x6 admits tags 1 and 2. Mask 0x8 asks for tag 3, which is outside 0x7, so nothing plays.
  e.phrases = {OneSlotPhrase(10, 1, {spkbank::TagTest{0x7, 2, 255}})};
  Rules({e});
  struct Case {
    std::int32_t mask;
    std::set<int> samples;
  } cases[] = {{0x1, {0}}, {0x6, {1, 2}}, {0x8, {}}, {-1, {0, 1, 2}}};
  for (const Case& c : cases) {
    std::set<int> seen;
    // The choice among matching samples is random, so 30 rounds are gathered into a set before
    // comparing. The update's result goes unchecked because one case is meant to play nothing.
    for (int i = 0; i < 30; ++i) {
      g_spchPlayed.clear();
      ASSERT_EQ(Say(1, {0, c.mask}), 1);
      SPCH_update(0);
      for (int s : PlayedSamples()) seen.insert(s);
    }
    EXPECT_EQ(seen, c.samples) << c.mask << " (tag 40 never matches, allowed values stop at 2)";
  }
}

TEST_F(SpchTest, WhenEverySampleWasPlayedRecentlyTheOldestPlays) {
  spkbank::Bank b = TestBank(10, 0, 3, {{0}, {0}, {1}});
  b.history = 2;
  AddBank(b);
  spkbank::Event e = TestEvent(1, 1, 10);
  // Allowing tag 0 alone leaves samples 0 and 1. A history of two can hold both, which forces the
  // engine to repeat one; sample 2, although it is in the stored history, cannot be picked.
  e.phrases = {OneSlotPhrase(10, 1, {spkbank::TagTest{0x1, 0, 255}})};
  Rules({e});
  for (int i = 0; i < 6; ++i) {
    ASSERT_EQ(Say(1), 1);
    ASSERT_EQ(SPCH_update(0), 1);
  }
  // The stored history names samples 2 and 1: 0 is fresh, then 1 is the
  // older of the two, and so on.
  EXPECT_EQ(PlayedSamples(), (std::vector<int>{0, 1, 0, 1, 0, 1}));
}

TEST_F(SpchTest, PartitionsOfTenInThreeSplitZeroToThreeFourToSixSevenToNine) {
  spkbank::Bank b = TestBank(10, 0, 10);
  b.partitions = 3;
  AddBank(b);
  Rules({TestEvent(1, 1, 10)});
  const std::set<int> expected[] = {{0, 1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
  // The seed modulo the partition count names the partition: seeds 2 and 5 both give the third,
  // samples 7 to 9.
  for (std::uint32_t seed : {0u, 1u, 2u, 5u}) {
    SPCH_setPartitionSeed(seed);
    g_spchPlayed.clear();
    // Six requests are more than any partition holds, so the later updates find no sample left.
    // With seed 0 four of the six play, with seed 1 three.
    for (int i = 0; i < 6; ++i) {
      ASSERT_EQ(Say(1), 1);
      SPCH_update(0);
    }
    const std::vector<int> played = PlayedSamples();
    EXPECT_EQ(std::set<int>(played.begin(), played.end()), expected[seed % 3]) << seed;
    EXPECT_EQ(played.size(), expected[seed % 3].size()) << "each sample at most once until the next reseed";
  }
}

TEST_F(SpchTest, ARowMapLimitsTheSamplesAndOffsetsIntoTheRowsCopy) {
  spkbank::Bank b = TestBank(10, 0, 3);
  b.rows = 2;
  b.rowSamples = {{0}, {2}};
  AddBank(b);
  spkbank::Event e = TestEvent(1, 1, 10);
  // In mode 2 the slot's arg names the argument that holds the row, here argument 1.
  e.phrases[0].slots[0].mode = 2;
  e.phrases[0].slots[0].arg = 1;
  Rules({e});
  // Each row has its own copy of the whole bank, 3 x 256 = 768 bytes long. Row 1 allows sample 2,
  // so its offset is 768 + 512 = 1280. Rows 2 and -1 do not exist and play nothing.
  const std::uint32_t copy = 3 * kUnitBytes;
  struct Case {
    std::int32_t row;
    int played;
    std::uint32_t offset;
  } cases[] = {{0, 1, 0}, {1, 1, copy + 2 * kUnitBytes}, {2, 0, 0}, {-1, 0, 0}};
  for (const Case& c : cases) {
    g_spchPlayed.clear();
    ASSERT_EQ(Say(1, {c.row}), 1);
    ASSERT_EQ(SPCH_update(0), c.played) << c.row;
    if (c.played) {
      EXPECT_EQ(g_spchPlayed[0].byteOffset, c.offset) << c.row;
      EXPECT_EQ(g_spchPlayed[0].byteSize, std::uint32_t(kUnitBytes));
    }
  }
}

TEST_F(SpchTest, MinorKeysPickThePlayerNameBank) {
  const std::int32_t seven = AddBank(TestBank(40, 7, 1)), nine = AddBank(TestBank(40, 9, 1));
  spkbank::Event e = TestEvent(1, 1, 40);
  // In mode 1 the bank's minor key comes from the argument that arg names, here the third. Only
  // its low 16 bits count, so 0x10009 selects minor key 9.
  e.phrases[0].slots[0].mode = 1;
  e.phrases[0].slots[0].arg = 3;
  Rules({e});
  ASSERT_EQ(Say(1, {0, 0, 0x10009}), 1);
  ASSERT_EQ(SPCH_update(0), 1);
  EXPECT_EQ(g_spchPlayed.back().bankHandle, nine);
  EXPECT_EQ(g_spchPlayed.back().minorKey, 9u);
  ASSERT_EQ(Say(1, {0, 0, 7}), 1);
  ASSERT_EQ(SPCH_update(0), 1);
  EXPECT_EQ(g_spchPlayed.back().bankHandle, seven);
  ASSERT_EQ(Say(1, {0, 0, 8}), 1);
  EXPECT_EQ(SPCH_update(0), 0) << "no bank 40/8";
  EXPECT_EQ(AddBank(TestBank(40, 7, 2)), -1) << "the same keys twice";
}

TEST_F(SpchTest, LocalsMakeTwoSegmentsAgreeAndFileVariablesCarryOver) {
  // Sample s has the tag s % 3, so the checks below can work out a tag from the sample index.
  AddBank(TestBank(50, 0, 6, {{0}, {1}, {2}, {0}, {1}, {2}}));
  spkbank::Event e = TestEvent(1, 1, 50);
  spkbank::Phrase p;
  p.locals = 1;
  p.segments = {0, 1};
  spkbank::Slot capture, agree;
  capture.major = agree.major = 50;
  capture.tests = {spkbank::TagTest{0xffffffffu, 254, 0x80}};
  agree.tests = {spkbank::TagTest{0xffffffffu, 255, 0x80}};
  // The capturing slot is second in the slot list but first in the segments, so the phrase works
  // only if captures follow the order of the segments.
  p.slots = {agree, capture};
  p.segments = {1, 0};
  e.phrases = {p};
  // Event 2 stores the tag into file variable 0, event 3 must agree with it.
  spkbank::Event store = TestEvent(2, 1, 50), follow = TestEvent(3, 1, 50);
  // Mask 0x2 allows tag 1 alone, so event 2 leaves 1 in file variable 0 and event 3 may then play
  // sample 1 or 4. The target 0x80 is local 0, while a plain 0 is file variable 0.
  store.phrases[0].slots[0].tests = {spkbank::TagTest{0x2, 254, 0}};
  follow.phrases[0].slots[0].tests = {spkbank::TagTest{0xffffffffu, 255, 0}};
  Rules({e, store, follow});
  for (int i = 0; i < 20; ++i) {
    g_spchPlayed.clear();
    ASSERT_EQ(Say(1), 1);
    ASSERT_EQ(SPCH_update(0), 2);
    const std::vector<int> s = PlayedSamples();
    EXPECT_EQ(s[0] % 3, s[1] % 3) << "the second segment agrees with the tag the first captured";
  }
  // This has to run before event 2, while the variable still holds no tag.
  ASSERT_EQ(Say(3), 1);
  EXPECT_EQ(SPCH_update(0), 0) << "an unset file variable matches nothing";
  ASSERT_EQ(Say(2), 1);
  ASSERT_EQ(SPCH_update(0), 1);
  for (int i = 0; i < 6; ++i) {
    g_spchPlayed.clear();
    ASSERT_EQ(Say(3), 1);
    ASSERT_EQ(SPCH_update(0), 1);
    EXPECT_EQ(PlayedSamples()[0] % 3, 1);
  }
}

TEST_F(SpchTest, SegmentsThatCannotAgreeOnTheirLocalsFailThePhrase) {
  // Each sample passes the union of the captured tags, but no pair agrees
  // on both locals at once: (0,0) and (1,1) against (0,1) and (1,0).
  AddBank(TestBank(50, 0, 2, {{0, 0}, {1, 1}}));
  AddBank(TestBank(60, 0, 2, {{0, 1}, {1, 0}}));
  spkbank::Event e = TestEvent(1, 1, 50);
  spkbank::Phrase p;
  p.locals = 2;
  spkbank::Slot capture, agree;
  capture.major = 50;
  agree.major = 60;
  // The first test applies to a sample's first tag and local 0, the second to its second tag and
  // local 1. Capturing sample 0 sets both to 0; in bank 60 the sample (0,1) then fails on the
  // second local and (1,0) on the first.
  capture.tests = {spkbank::TagTest{0xffffffffu, 254, 0x80}, spkbank::TagTest{0xffffffffu, 254, 0x81}};
  agree.tests = {spkbank::TagTest{0xffffffffu, 255, 0x80}, spkbank::TagTest{0xffffffffu, 255, 0x81}};
  p.slots = {capture, agree};
  p.segments = {0, 1};
  e.phrases = {p};
  Rules({e});
  for (int i = 0; i < 5; ++i) {
    ASSERT_EQ(Say(1), 1);
    EXPECT_EQ(SPCH_update(0), 0) << "no combination agrees, so nothing plays";
  }
  EXPECT_TRUE(g_spchPlayed.empty());
}

TEST_F(SpchTest, ABankUnregisteredAfterPreparationSilencesThePhraseButCountsIt) {
  const std::int32_t first = AddBank(TestBank(10, 0, 2)), second = AddBank(TestBank(11, 0, 2));
  spkbank::Event e = TestEvent(1, 1, 10);
  e.phrases[0].segments = {0, 1};
  spkbank::Slot other;
  other.major = 11;
  e.phrases[0].slots.push_back(other);
  Rules({e});
  ASSERT_EQ(Say(1), 1);
  ASSERT_EQ(SPCH_prepare(0), 1);
  // The phrase was chosen while both banks were present. Losing one silences the first segment
  // too, although its bank is still registered, yet the phrase counts as played and enters the
  // repeat count.
  SPCH_unregisterBank(second);
  EXPECT_EQ(SPCH_update(0), 2) << "the phrase's segments, though none sounded";
  EXPECT_TRUE(g_spchPlayed.empty());
  int repeats = 0;
  EXPECT_EQ(SPCH_lastPlayed(0, &repeats), 1);
  EXPECT_EQ(repeats, 1);
  // A bank moved in the registry by another's removal still plays.
  AddBank(TestBank(11, 0, 2));
  ASSERT_EQ(Say(1), 1);
  ASSERT_EQ(SPCH_prepare(0), 1);
  const std::int32_t early = AddBank(TestBank(5, 0, 1));
  SPCH_unregisterBank(early);
  AddBank(TestBank(4, 0, 1));
  EXPECT_EQ(SPCH_update(0), 2);
  EXPECT_EQ(g_spchPlayed[0].bankHandle, first);
}

TEST_F(SpchTest, PlayRecordsCarryTheRangeTheEventAndTheLeadFlag) {
  spkbank::Bank b = TestBank(10, 3, 2);
  b.unit = 1;  // 512-byte units: each 256-byte sample takes one
  // 600 values take 1200 bytes, rounded up to three 512-byte units, or 1536. The sample starts at
  // 512, after the single unit of sample 0.
  b.samples[1].pcm.assign(600, 1);
  AddBank(b);
  spkbank::Event e = TestEvent(1, 1, 10);
  e.flags = SPCH_EV_IMMEDIATE;
  // Both segments use the same slot and either may draw either sample, so the loop below works out
  // the expected range from each record's own offset.
  e.phrases[0].segments = {0, 0};
  e.phrases[0].slots[0].tests = {};
  Rules({e});
  ASSERT_EQ(Say(1), 1) << "immediate: played while queued";
  ASSERT_EQ(g_spchPlayed.size(), 2u);
  EXPECT_EQ(g_spchPlayed[0].lead, 1u);
  EXPECT_EQ(g_spchPlayed[1].lead, 0u);
  for (const SpchPlayRecord& r : g_spchPlayed) {
    EXPECT_EQ(r.eventWord, Word(1));
    EXPECT_EQ(r.minorKey, 3u);
    EXPECT_EQ(r.fileIdLow, 2u);
    EXPECT_EQ(r.channel, 0u);
    const bool second = r.byteOffset != 0;
    EXPECT_EQ(r.byteOffset, second ? 512u : 0u);
    EXPECT_EQ(r.byteSize, second ? 1536u : 512u) << "the last sample ends at the header's end";
  }
  EXPECT_EQ(SPCH_queuedRequests(), 0);
}

TEST_F(SpchTest, ARequestMadeWhileAnImmediateLinePlaysIsRefused) {
  AddBank(TestBank(10, 0, 2));
  spkbank::Event now = TestEvent(1, 1, 10);
  now.flags = SPCH_EV_IMMEDIATE;
  Rules({now, TestEvent(2, 1, 10)});
  // A lambda without captures converts to the plain function pointer of the hook, and it can still
  // reach a static local. Starting at -1 tells a hook that never ran from a request refused with
  // 0.
  static int nested;
  nested = -1;
  g_spchOnPlay = [] { nested = Say(2); };
  const int queued = Say(1);
  // The hook is cleared at once, because SetUp does not reset it and it would otherwise fire in
  // later plays and tests.
  g_spchOnPlay = nullptr;
  EXPECT_EQ(queued, 1);
  ASSERT_EQ(g_spchPlayed.size(), 1u);
  EXPECT_EQ(nested, 0) << "refused inside the immediate play";
  EXPECT_EQ(SPCH_queuedRequests(), 0);
  EXPECT_EQ(Say(2), 1) << "accepted once the line has started";
}

TEST_F(SpchTest, RegistrationRefusesBadVersionsSameIdsAndChannelsAboveSeven) {
  spkbank::Bytes good = GoodRules();
  spkbank::Bytes other = good;
  // Channels run from 0 to 7, so 8 is the first one refused. The image is untouched by the refusal
  // and registers on channel 0 right after.
  EXPECT_EQ(SPCH_registerEvents(good.data(), good.size(), 8), 0);
  ASSERT_EQ(SPCH_registerEvents(good.data(), good.size(), 0), 1);
  EXPECT_EQ(SPCH_registerEvents(other.data(), other.size(), 1), 0) << "the same id bytes";
  // Byte 9 is the low id byte. Changing it from 2 to 3 is enough to make the file distinct,
  // whereas moving the same ids to another channel was not.
  other[9] = 3;
  EXPECT_EQ(SPCH_registerEvents(other.data(), other.size(), 1), 1);
  EXPECT_EQ(SPCH_unregisterEvents(other.data(), 0), 0) << "not on that channel";
  // These images are locals of the test body, so they have to be unregistered before it ends; the
  // shutdown in TearDown comes after they are gone.
  EXPECT_EQ(SPCH_unregisterEvents(other.data(), 1), 1);
  EXPECT_EQ(SPCH_unregisterEvents(good.data(), 0), 1);
}

TEST_F(SpchTest, ShutdownFreesQueuedAndPreparedRequests) {
  AddBank(TestBank(10, 0, 2));
  Rules({TestEvent(1, 1, 10), TestEvent(2, 1, 10)});
  ASSERT_EQ(Say(1), 1);
  // Event 1 moves from the queue to the prepared phrase and event 2 then waits in the queue, so
  // shutdown has blocks to free in both places. TearDown shuts down once more, so a repeated call
  // has to do no harm.
  ASSERT_EQ(SPCH_prepare(0), 1);
  ASSERT_EQ(Say(2), 1);
  EXPECT_GT(g_spchBlocks, 0);
  SPCH_shutdown();
  EXPECT_EQ(g_spchBlocks, 0);
}

// ---- message events ---------------------------------------------------------

class SpchMessageTest : public SpchTest {
 protected:
  void SetUp() override {
    // The message system and its module come up before the speech engine, so that the event exists
    // by the time a rule file is registered and bound to it.
    ASSERT_EQ(QORM_setAllocator(&allocator_), 0);
    ASSERT_EQ(QORM_init(), 0);
    module_ = QormBuildImage(7, {{"goal", 1, 0}}, {}, {});
    ASSERT_EQ(QORM_registerModule(module_.data(), module_.size()), 0);
    SpchTest::SetUp();
  }
  void TearDown() override {
    // Taken down in reverse order: the speech engine stops while the module it listens to is still
    // registered.
    SpchTest::TearDown();
    QORM_unregisterModule(module_.data());
    QORM_shutdown();
  }
  GW::Allocator::AudioAllocator allocator_;
  std::vector<std::uint8_t> module_;
};

TEST_F(SpchMessageTest, ABoundMessageEventRequestsItsCommentaryEventUntilUnregistered) {
  AddBank(TestBank(10, 0, 2));
  spkbank::Event e = TestEvent(9, 1, 10);
  // The name, module 7 and id 1 have to match the entry in the module image for the binding to be
  // made. Event 10 has no binding, so raising the event queues exactly one request.
  e.name = "goal";
  e.module = 7;
  e.nameId = 1;
  spkbank::RuleFile f;
  f.high = 1;
  f.low = 2;
  f.events = {e, TestEvent(10, 1, 10)};
  Rules(f);
  QormHandle h;
  ASSERT_EQ(QORM_resolveEvent(&h, {"goal", 7, 1}), 0);
  // The listener reads 24 words whatever the event supplies, so the array has the full length and
  // the rest is zero.
  std::int32_t payload[SPCH_MAX_ARGS] = {4, 5};
  ASSERT_EQ(QORM_raiseEvent(&h, payload), 0);
  EXPECT_EQ(SPCH_pending(0), 1);
  ASSERT_EQ(SPCH_update(0), 1);
  EXPECT_EQ(PlayedEvent(), 9);
  ASSERT_EQ(SPCH_unregisterEvents(rules_.data(), 0), 1);
  EXPECT_EQ(QORM_raiseEvent(&h, payload), QORM_ERR_NOLISTENER) << "unregistering removes the listener";
  EXPECT_EQ(rules_[11], 0);
}

}  // namespace
