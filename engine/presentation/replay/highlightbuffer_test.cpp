// Tests of the highlight buffer: recording into the ring, seeking and
// stepping bit-exact both ways, discontinuities, the wrap, the save and
// evict rules and the saved-highlights block.
#include "engine/presentation/replay/highlightbuffer.h"
#include "engine/presentation/replay/replaylibrary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A scripted match: every value is a function of the tick, chosen to
// survive the packing exactly (x and z in quarter units, y zero).
struct HbScriptedMatch : HighlightSource {
  std::uint32_t tick = 0;
  float jump = 0.0f;  // added to every x after a teleport
  bool noisyPoses = false;
  std::uint32_t Tick() const override { return tick; }
  int OnPitch(int) const override { return 11; }
  bool ActorPosition(int actor, float out[3]) const override {
    out[0] = float(actor) * 10.0f + float(tick % 4000) * 0.25f + jump;
    out[1] = 0.0f;
    out[2] = -float(actor) * 5.0f - float(tick % 2000) * 0.5f;
    return true;
  }
  void ActorPose(int actor, std::uint32_t out[REPLAY_poseWords]) const override {
    for (int k = 0; k < REPLAY_poseWords; ++k)
      out[k] = noisyPoses ? (tick * 2654435761u) ^ std::uint32_t(actor * 97 + k) * 40503u
                          : (tick / 8u) * 3u + std::uint32_t(actor * 100 + k);
  }
  void Ball(float position[3], float q[4]) const override {
    position[0] = float(tick % 1000) * 0.25f;
    position[1] = 11.0f;
    position[2] = 0.0f;
    q[0] = q[1] = q[2] = 0.0f;
    q[3] = 1.0f;
  }
  BasicCamera Camera() const override {
    BasicCamera c;
    c.SetDefault();
    return c;
  }
};

void HbRecord(HighlightBuffer& hb, HbScriptedMatch& m, std::uint32_t from, std::uint32_t to) {
  for (m.tick = from; m.tick <= to; ++m.tick) {
    hb.Record();
    hb.EndTick();
  }
  m.tick = to;
}

// The state at tick t read back from the buffer matches the script.
void HbExpectTick(HighlightBuffer& hb, const HbScriptedMatch& script, std::uint32_t t) {
  HbScriptedMatch m = script;
  m.tick = t;
  const ReplaySnapshot& s = hb.Newer().w[0] == t ? hb.Newer() : hb.Older();
  ASSERT_EQ(s.w[ReplaySnapshot::kTick], t);
  for (int a = 0; a < 22; ++a) {
    float p[3];
    m.ActorPosition(a, p);
    ASSERT_EQ(s.F(ReplaySnapshot::kPositions + 3 * a), p[0]) << "tick " << t << " actor " << a;
    ASSERT_EQ(s.F(ReplaySnapshot::kPositions + 3 * a + 2), p[2]);
    std::uint32_t pose[REPLAY_poseWords];
    m.ActorPose(a, pose);
    ASSERT_EQ(0, std::memcmp(pose, &s.w[ReplaySnapshot::kPoses + REPLAY_poseWords * a], sizeof pose));
  }
}

}  // namespace

TEST(HighlightBufferTest, SeeksBackAndForwardBitExact) {
  HighlightBuffer hb;
  HbScriptedMatch m;
  hb.SetSource(&m);
  HbRecord(hb, m, 100, 400);
  EXPECT_EQ(hb.LastTick(), 400);
  hb.StartPlayback();
  EXPECT_EQ(hb.Clock(), 400.0f);
  for (std::uint32_t t = 400; t >= 150; t -= 7) {
    EXPECT_FALSE(hb.Seek(float(t)));
    HbExpectTick(hb, m, t);
  }
  for (std::uint32_t t = 151; t <= 400; t += 13) {
    EXPECT_FALSE(hb.Seek(float(t)));
    HbExpectTick(hb, m, t);
  }
  // Half-way between two ticks the players are half-way too.
  hb.Seek(200.5f);
  const InterpolatedFrame& f = hb.Frame();
  EXPECT_FLOAT_EQ(f.fraction, 0.5f);
  EXPECT_FLOAT_EQ(f.players[3][0], 30.0f + 200.5f * 0.25f);
  hb.EndPlayback();
  EXPECT_FALSE(hb.Playing());
}

TEST(HighlightBufferTest, SeekAndStepClampAtTheEnds) {
  HighlightBuffer hb;
  HbScriptedMatch m;
  hb.SetSource(&m);
  HbRecord(hb, m, 10, 60);
  hb.StartPlayback();
  EXPECT_TRUE(hb.Seek(1000.0f));
  EXPECT_EQ(hb.Clock(), 60.0f);
  EXPECT_FALSE(hb.Step(-10.0f));
  EXPECT_FLOAT_EQ(hb.Clock(), 50.0f);
  // The start is a discontinuity: the first state at the primed (zero)
  // tick, so nothing slides in from nowhere.
  EXPECT_TRUE(hb.Step(-500.0f));
  EXPECT_EQ(hb.Clock(), 0.0f);
  EXPECT_FLOAT_EQ(hb.Frame().players[3][0], 30.0f + 10.0f * 0.25f);
  EXPECT_TRUE(hb.Seek(-5.0f));
  EXPECT_EQ(hb.Clock(), 0.0f);
}

TEST(HighlightBufferTest, DiscontinuityShowsTheNewStateAtTheOldTick) {
  HighlightBuffer hb;
  HbScriptedMatch m;
  hb.SetSource(&m);
  HbRecord(hb, m, 1, 20);
  m.jump = 1000.0f;
  hb.MarkDiscontinuity();
  HbRecord(hb, m, 21, 30);
  hb.StartPlayback();
  hb.Seek(20.5f);
  // Between tick 20 and 21 nobody slides across the cut.
  EXPECT_GT(hb.Frame().players[0][0], 1000.0f);
  hb.Seek(19.5f);
  EXPECT_LT(hb.Frame().players[0][0], 100.0f);
}

TEST(HighlightBufferTest, RingWrapsAndDropsTheOldestFrames) {
  HighlightBuffer hb;
  HbScriptedMatch m;
  m.noisyPoses = true;  // large frames: the ring wraps within a few hundred ticks
  hb.SetSource(&m);
  HbRecord(hb, m, 1, 600);
  EXPECT_LT(hb.FrameCount(), 600);
  // The ring holds 372 640 bytes of frames: once wrapped it stays full to
  // within three of the largest frames (the unused end at the wrap and the
  // frames dropped to make room for the next one).
  EXPECT_LE(hb.RingBytes(), 372640);
  EXPECT_GT(hb.RingBytes(), 372640 - 3 * REPLAY_maxFrameBytes);
  hb.StartPlayback();
  EXPECT_TRUE(hb.Seek(0.0f));
  std::uint32_t const first = std::uint32_t(hb.Clock());
  EXPECT_EQ(first, 600u - std::uint32_t(hb.FrameCount()) + 1);
  HbExpectTick(hb, m, first);
  for (std::uint32_t t = first; t <= 600; t += 17) {
    hb.Seek(float(t));
    HbExpectTick(hb, m, t);
  }
  hb.Seek(float(first + 3));
  HbExpectTick(hb, m, first + 3);
}

TEST(HighlightBufferTest, SaveRefusesAfterAMoreImportantOneAndReplacesALesserOne) {
  HighlightBuffer hb;
  HbScriptedMatch m;
  hb.SetSource(&m);
  HighlightFacts facts;
  HbRecord(hb, m, 1, 300);
  ASSERT_TRUE(hb.SaveHighlight(100, 7, facts));
  HbRecord(hb, m, 301, 350);
  EXPECT_FALSE(hb.SaveHighlight(100, 5, facts));  // 50 ticks after importance 7
  EXPECT_EQ(hb.Count(), 1);
  HbRecord(hb, m, 351, 600);
  ASSERT_TRUE(hb.SaveHighlight(100, 5, facts));
  HbRecord(hb, m, 601, 650);
  ASSERT_TRUE(hb.SaveHighlight(100, 7, facts));  // the recent 5 goes
  ASSERT_EQ(hb.Count(), 2);
  EXPECT_EQ(hb.Slot(0)->importance, 7);
  EXPECT_EQ(hb.Slot(1)->importance, 7);
  EXPECT_EQ(hb.Slot(1)->endTick, 650);
  EXPECT_EQ(hb.Slot(1)->startTick, 550);
  facts.phase = 11;
  HbRecord(hb, m, 651, 1000);
  EXPECT_FALSE(hb.SaveHighlight(100, 9, facts));
}

TEST(HighlightBufferTest, EleventhEvictsTheFirstLeastImportantOnlyWhenHigher) {
  HighlightBuffer hb;
  HbScriptedMatch m;
  hb.SetSource(&m);
  HighlightFacts facts;
  std::uint32_t t = 1;
  unsigned const importance[10] = {4, 2, 6, 2, 5, 5, 7, 3, 8, 9};
  for (unsigned i : importance) {
    HbRecord(hb, m, t, t + 199);
    t += 200;
    ASSERT_TRUE(hb.SaveHighlight(50, i, facts));
  }
  ASSERT_EQ(hb.Count(), 10);
  HbRecord(hb, m, t, t + 199);
  t += 200;
  EXPECT_FALSE(hb.SaveHighlight(50, 2, facts));
  ASSERT_TRUE(hb.SaveHighlight(50, 3, facts));
  ASSERT_EQ(hb.Count(), 10);
  // The first importance-2 slot (index 1) went; the second stays.
  EXPECT_EQ(hb.Slot(1)->importance, 6);
  EXPECT_EQ(hb.Slot(2)->importance, 2);
  EXPECT_EQ(hb.Slot(9)->importance, 3);
}

TEST(HighlightBufferTest, RecentTestsWrapWithTheSixteenBitTicks) {
  HighlightBuffer hb;
  HbScriptedMatch m;
  hb.SetSource(&m);
  HighlightFacts facts;
  HbRecord(hb, m, 65400, 65530);
  ASSERT_TRUE(hb.SaveHighlight(50, 7, facts));
  HbRecord(hb, m, 65531, 65600);  // the slot's endTick is 65530, now is 64 as u16
  EXPECT_FALSE(hb.SaveHighlight(50, 5, facts));
  HbRecord(hb, m, 65601, 65720);  // 190 ticks later
  EXPECT_TRUE(hb.SaveHighlight(50, 5, facts));
  EXPECT_EQ(hb.Count(), 2);
}

namespace {

std::vector<std::uint8_t> HbSavedBlock(HbScriptedMatch& m) {
  HighlightBuffer hb;
  hb.SetSource(&m);
  HighlightFacts facts;
  facts.clockSeconds = 1234;
  facts.playerIds[3] = 77;
  facts.nearFlags[3] = 1;
  HbRecord(hb, m, 1, 300);
  EXPECT_TRUE(hb.SaveHighlight(120, 6, facts));
  HbRecord(hb, m, 301, 500);  // past the 180 ticks that would replace the first
  EXPECT_TRUE(hb.SaveHighlight(2000, 8, facts));  // more than the ring holds
  std::uint8_t copy[REPLAY_playerCopyBytes];
  std::memset(copy, 0x5A, sizeof copy);
  hb.KeepPlayerCopy(copy);
  std::vector<std::uint8_t> out;
  hb.Serialize(&out);
  EXPECT_EQ(int(out.size()), hb.SerializedSize());
  return out;
}

}  // namespace

TEST(HighlightBufferTest, SavedBlockRoundTripsAndPlaysBack) {
  HbScriptedMatch m;
  std::vector<std::uint8_t> const block = HbSavedBlock(m);
  HighlightBuffer hb;
  ASSERT_TRUE(hb.Deserialize(block.data(), block.size()));
  ASSERT_EQ(hb.Count(), 2);
  EXPECT_EQ(hb.KeptPlayers(), 1);
  EXPECT_EQ(hb.Slot(0)->clockSeconds, 1234);
  EXPECT_TRUE(hb.ShowsPlayer(0, 77));
  EXPECT_FALSE(hb.ShowsPlayer(1, 77));
  std::vector<std::uint8_t> again;
  hb.Serialize(&again);
  EXPECT_EQ(again, block);

  hb.ResetCurrent();
  ASSERT_TRUE(hb.LoadHighlight());
  EXPECT_TRUE(hb.HighlightActive());
  EXPECT_EQ(hb.Clock(), 300.0f);
  EXPECT_TRUE(hb.Seek(0.0f));
  EXPECT_EQ(hb.Clock(), 180.0f);
  for (std::uint32_t t = 180; t <= 300; t += 11) {
    hb.Seek(float(t));
    HbExpectTick(hb, m, t);
  }
  hb.NextCurrent();
  ASSERT_TRUE(hb.LoadHighlight());
  EXPECT_TRUE(hb.Seek(-1.0f));
  EXPECT_EQ(hb.Clock(), 0.0f);  // the whole ring went in, the primed start too
  EXPECT_FLOAT_EQ(hb.Frame().players[3][0], 30.0f + 1.0f * 0.25f);
  hb.Seek(250.0f);
  HbExpectTick(hb, m, 250);
  hb.EndPlayback();
  EXPECT_FALSE(hb.HighlightActive());
}

TEST(HighlightBufferTest, InconsistentBlocksAreRefusedWhole) {
  HbScriptedMatch m;
  std::vector<std::uint8_t> const good = HbSavedBlock(m);
  std::size_t const chunk0 = 4 + REPLAY_slotBytes;
  std::size_t const frames0 = chunk0 + REPLAY_chunkHeaderBytes;
  auto put = [](std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = std::uint8_t(v >> (8 * i));
  };
  struct Case {
    const char* what;
    std::size_t at;  // SIZE_MAX: truncate instead
    std::uint32_t value;
  } const cases[] = {
      {"count above 10", 0, 11},
      {"count beyond the block", 0, 3},
      {"chunk marker", chunk0, 2},
      {"B past the end", chunk0 + 4, 0x7FFFFFFF},
      {"B short of the frames", chunk0 + 4, 100},
      {"F above the frames", chunk0 + 8, 500},
      {"F below the frames", chunk0 + 8, 3},
      {"frame length odd", frames0, 0x00070007},
      {"frame length huge", frames0, 0x0000FFFF},
      {"player copies", good.size() - 204, 2},
      {"truncated", SIZE_MAX, 0},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bad = good;
    if (c.at == SIZE_MAX)
      bad.resize(bad.size() - 300);
    else
      put(bad, c.at, c.value);
    HighlightBuffer hb;
    EXPECT_FALSE(hb.Deserialize(bad.data(), bad.size())) << c.what;
    EXPECT_EQ(hb.Count(), 0) << c.what;
    EXPECT_EQ(hb.KeptPlayers(), 0) << c.what;
    EXPECT_EQ(hb.Store().FreeBlocks(), MemoryManager::kBlockCount) << c.what;
  }
  // A frame whose back link disagrees with its length is caught by the
  // frame decoder.
  std::vector<std::uint8_t> bad = good;
  std::size_t const len = bad[frames0] | bad[frames0 + 1] << 8;
  bad[frames0 + len - 2] ^= 0x02;
  HighlightBuffer hb;
  EXPECT_FALSE(hb.Deserialize(bad.data(), bad.size()));
  EXPECT_EQ(hb.Count(), 0);
  // The refused block left the buffer as it was: the good one goes in.
  EXPECT_TRUE(hb.Deserialize(good.data(), good.size()));
  EXPECT_EQ(hb.Count(), 2);
}

TEST(HighlightBufferTest, FreeFunctionsAreNeutralWithoutABuffer) {
  EXPECT_EQ(HIGHLIGHTS_buffer(), nullptr);
  EXPECT_FALSE(HIGHLIGHTS_isPlaying());
  EXPECT_FALSE(HIGHLIGHTS_isRecording());
  EXPECT_EQ(HIGHLIGHTS_getFrame(), nullptr);
  HIGHLIGHTS_markCameraCut();
  HIGHLIGHTS_create();
  ASSERT_NE(HIGHLIGHTS_buffer(), nullptr);
  EXPECT_TRUE(HIGHLIGHTS_isRecording());
  HIGHLIGHTS_setFrozen(true);
  EXPECT_FALSE(HIGHLIGHTS_isRecording());
  HIGHLIGHTS_destroy();
  EXPECT_EQ(HIGHLIGHTS_buffer(), nullptr);
}

namespace {

// Replay events are fresh against the match buffer's newest recorded tick:
// 0 without a buffer, then the tick of the last capture. (Measured against
// 0, every event of a running match looked ages old and no replay or
// highlight ever found one.)
TEST(HighlightFreshness, EventsAreFreshAgainstTheMatchBuffersNewestTick) {
  HIGHLIGHTS_destroy();
  EXPECT_EQ(REPLAY_lastTick(), 0u);
  HIGHLIGHTS_create();
  HighlightBuffer* hb = HIGHLIGHTS_buffer();
  ASSERT_NE(hb, nullptr);
  HbScriptedMatch m;
  hb->SetSource(&m);
  HbRecord(*hb, m, 1000, 1300);
  EXPECT_EQ(REPLAY_lastTick(), 1300u);
  ReplayEvent e{};
  e.weight = 100;
  e.tick = 1200;
  EXPECT_TRUE(REPLAY_isFresh(e, REPLAY_lastTick()));
  e.tick = 900;
  EXPECT_FALSE(REPLAY_isFresh(e, REPLAY_lastTick())) << "400 ticks old";
  hb->SetSource(nullptr);
  HIGHLIGHTS_destroy();
  EXPECT_EQ(REPLAY_lastTick(), 0u);
}

}  // namespace

// The pair the people's poses are drawn from: the live pair once a capture
// filled it, the frozen pair while recording is frozen outside a replay,
// the ring's pair again in a replay, a loaded highlight's own pair; each
// with its fraction (the loop's outside a replay, the clock's in one).
TEST(HighlightBufferTest, ThePosesPairFollowsTheBuffersState) {
  HighlightBuffer hb;
  HbScriptedMatch m;
  hb.SetSource(&m);
  const ReplaySnapshot *older = nullptr, *newer = nullptr;
  float fraction = -1.0f;
  auto ticks = [&]() {
    return std::vector<std::uint32_t>{older->w[ReplaySnapshot::kTick], newer->w[ReplaySnapshot::kTick]};
  };
  EXPECT_FALSE(hb.CurrentPair(&older, &newer, &fraction)) << "nothing captured yet";
  HbRecord(hb, m, 100, 200);
  hb.SetSubTickFraction(0.25f);
  ASSERT_TRUE(hb.CurrentPair(&older, &newer, &fraction));
  EXPECT_EQ(ticks(), (std::vector<std::uint32_t>{199, 200}));
  EXPECT_EQ(fraction, 0.25f);
  hb.SetFrozen(true);
  HbRecord(hb, m, 201, 210);
  ASSERT_TRUE(hb.CurrentPair(&older, &newer, &fraction));
  EXPECT_EQ(ticks(), (std::vector<std::uint32_t>{209, 210})) << "frozen: the frozen pair goes on capturing";
  hb.StartPlayback();
  ASSERT_FALSE(hb.Seek(150.5f));
  ASSERT_TRUE(hb.CurrentPair(&older, &newer, &fraction));
  EXPECT_EQ(ticks(), (std::vector<std::uint32_t>{150, 151})) << "a replay plays the ring's pair, frozen or not";
  EXPECT_EQ(fraction, 0.5f);
  hb.EndPlayback();
  hb.Reset();
  EXPECT_FALSE(hb.CurrentPair(&older, &newer, &fraction)) << "a reset empties both pairs";

  HighlightBuffer saved;
  std::vector<std::uint8_t> const block = HbSavedBlock(m);
  ASSERT_TRUE(saved.Deserialize(block.data(), block.size()));
  EXPECT_FALSE(saved.CurrentPair(&older, &newer, &fraction));
  saved.ResetCurrent();
  ASSERT_TRUE(saved.LoadHighlight());
  ASSERT_FALSE(saved.Seek(250.0f));
  ASSERT_TRUE(saved.CurrentPair(&older, &newer, &fraction)) << "the highlight's decoded pair";
  EXPECT_LE(older->w[ReplaySnapshot::kTick], 250u);
  EXPECT_EQ(newer->w[ReplaySnapshot::kTick], older->w[ReplaySnapshot::kTick] + 1);
  EXPECT_EQ(&saved.Older(), older) << "the pair the highlight's frame is made from";
  EXPECT_EQ(saved.PoseBlendThreshold(), 0.02f);
  saved.EndPlayback();
  EXPECT_FALSE(saved.CurrentPair(&older, &newer, &fraction)) << "the highlight's pair goes with it";
}
