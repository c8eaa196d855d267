// The speech system's request rules: which commentary events interrupt the
// line being spoken, flush the waiting ones or are dropped.
#include "engine/audio/speech.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/audio_parts.h"
#include "engine/platform/settings/settings.h"

namespace {

// One row of the rules table: the system's state before the call, the request, the stream it
// meets, then the expected decision and guard. Rows are filled by position, so a field added or
// moved here shifts the values of the whole table.
struct DecideCase {
  const char* name;
  std::int32_t lastLine, guard, lastEvent, lastWord0;
  bool speaking;
  std::int32_t event, w0, w1;
  SpeechStreamState stream;
  bool pass, interrupt, flush;
  // SPEECH_decide also writes the guard: a guard of 2 is back at 0 after event 2, while a guard of
  // 1 that drops event 50 stays 1.
  std::int32_t guardAfter;
};

// In these four streams both time flags have the same value, so a row shows that the time left
// matters, not which of the two limits a rule reads.
constexpr SpeechStreamState kIdle{true, true, true, 0};
constexpr SpeechStreamState kLong{false, false, false, 0};
constexpr SpeechStreamState kEnding{false, true, true, 0};
// Differs from kLong only in the match phase.
constexpr SpeechStreamState kShootOut{false, false, false, 4};

TEST(SpeechDecide, RequestRules) {
  // The three results are independent. Event 2 with W0 0x20 and W1 0x8000 over an ending line
  // flushes although it isn't passed on, and event 16 with W0 4 both interrupts and flushes.
  // Several rows come in pairs that change one input: event 2 with W0 0x40 is dropped over kLong
  // but passes with a flush over kEnding.
  const DecideCase cases[] = {
      {"the intro drops event 50", 129, 0, -1, -1, true, 50, 0, 0, kLong, false, false, false, 0},
      {"the intro passes event 129", 129, 0, -1, -1, true, 129, 0, 0, kLong, true, false, false, 0},
      {"the guard still drops after the intro", -1, 1, -1, -1, false, 50, 0, 0, kIdle, false, false, false, 1},
      {"event 2 during the intro interrupts a long line and clears the guard", 129, 2, -1, -1, true, 2, 0, 0, kLong,
       true, true, false, 0},
      {"event 16 during the guard flushes an ending line", -1, 2, -1, -1, false, 16, 0, 0, kEnding, true, false, true,
       0},
      {"event 84 interrupts", -1, 0, 5, 0, true, 84, 0, 0, kLong, true, true, false, 0},
      {"event 88 interrupts", -1, 0, 5, 0, true, 88, 0, 0, kLong, true, true, false, 0},
      {"event 84 after 84 does not interrupt", -1, 0, 84, 0, true, 84, 0, 0, kLong, true, false, false, 0},
      {"event 84 during the intro interrupts", 127, 0, 5, 0, true, 84, 0, 0, kLong, true, true, false, 0},
      {"event 2 with W0 0x40 and a long line is dropped", -1, 0, 5, 0, true, 2, 0x40, 0, kLong, false, false, false,
       0},
      {"event 2 with W0 0x40 and an ending line flushes", -1, 0, 5, 0, true, 2, 0x40, 0, kEnding, true, false, true, 0},
      {"event 2 interrupts a long line", -1, 0, 5, 0, true, 2, 0, 0, kLong, true, true, false, 0},
      {"event 2 shoot-out score flushes without interrupting", -1, 0, 5, 0, true, 2, 0x100, 0x400000, kShootOut, true,
       false, true, 0},
      {"event 2 while 2 plays does not interrupt", 2, 0, 5, 0, true, 2, 1, 0x4000000, kLong, true, false, false, 0},
      {"event 2 W0 0x20 W1 0x8000 while speaking is dropped", -1, 0, 5, 0, true, 2, 0x20, 0x8000, kLong, false, false,
       false, 0},
      {"event 2 W0 0x20 W1 0x8000 over an ending line flushes and is dropped", -1, 0, 5, 0, true, 2, 0x20, 0x8000,
       kEnding, false, false, true, 0},
      {"event 16 with W0 4 interrupts", -1, 0, 5, 0, true, 16, 4, 0, kEnding, true, true, true, 0},
      {"event 34 with 0x100 is dropped unless after 2", -1, 0, 5, 0, true, 34, 0, 0x100, kLong, false, false, false, 0},
      {"event 34 with 0x80 after 2 passes", -1, 0, 2, 0, true, 34, 0, 0x80, kLong, true, false, false, 0},
      {"event 1 W1 0x1000 over a long line is dropped", -1, 0, 5, 0, true, 1, 1, 0x1000, kLong, false, false, false, 0},
      {"event 1 W1 0x1000 over an ending line passes", -1, 0, 5, 0, true, 1, 1, 0x1000, kEnding, true, false, false, 0},
      {"event 28 after 102 with 0x40 interrupts", -1, 0, 102, 0x40, true, 28, 0, 0, kLong, true, true, false, 0},
      {"after event 76 nothing interrupts", -1, 0, 76, 0, true, 84, 0, 0, kLong, true, false, false, 0},
      {"event 10 with W0 0x400 does not interrupt", -1, 0, 5, 0, true, 10, 0x400, 0, kLong, true, false, false, 0},
      {"an ordinary event passes as it is", -1, 0, 5, 0, true, 50, 0, 0, kLong, true, false, false, 0},
  };
  for (const DecideCase& c : cases) {
    // A new system for each row, because the guard left by one decision would otherwise steer the
    // next.
    SpeechSystem s;
    s.lastLine = c.lastLine;
    s.guard = c.guard;
    s.lastEvent = c.lastEvent;
    s.lastWord0 = c.lastWord0;
    s.speaking = c.speaking;
    const SpeechDecision d = SPEECH_decide(&s, c.event, c.w0, c.w1, c.stream);
    EXPECT_EQ(d.pass, c.pass) << c.name;
    EXPECT_EQ(d.interrupt, c.interrupt) << c.name;
    EXPECT_EQ(d.flush, c.flush) << c.name;
    EXPECT_EQ(s.guard, c.guardAfter) << c.name;
  }
}

// The decision itself is ignored here; what counts is its side effect on the global follow-up.
// Pending is cleared in all three cases, but the value 3 survives only event 28 with W1 0x20000.
// The same event with 0x40, or event 50, sets it to 0.
TEST(SpeechDecide, ThePendingChallengeFollowUpKeepsItsValueOnlyForItsOwnRemark) {
  SpeechSystem s;
  struct Case {
    std::int32_t event, w0, w1, value;
  } cases[] = {{28, 1, 0x20000, 3}, {28, 1, 0x40, 0}, {50, 1, 0x10, 0}};
  for (const Case& c : cases) {
    // Set again on each pass, since the previous call has cleared it.
    g_speechFollowUp = SpeechFollowUp{true, 3};
    SPEECH_decide(&s, c.event, c.w0, c.w1, kIdle);
    EXPECT_FALSE(g_speechFollowUp.pending);
    EXPECT_EQ(g_speechFollowUp.value, c.value) << c.event << " " << c.w1;
  }
}

TEST(SpeechRequest, PracticeModeElevenReachesNoRuleEngine) {
  // Counted in 64-bit words to keep the block aligned; the division rounds down, so one more word
  // covers the remainder: 100 bytes would give 13 words, or 104 bytes.
  std::vector<std::uint64_t> block(Settings::BlockSize(256, 65536) / 8 + 1, 0);
  Settings::Instance().Shutdown();
  Settings::Instance().Init(256, block.data(), Settings::BlockSize(256, 65536), nullptr);
  SpeechSystem s;
  std::uint8_t rules[12] = {3, 18, 0, 0, 0, 0, 0, 0, 1, 2};
  // Borrowed from the stack; SpeechSystem has no destructor that would free it.
  s.rules = rules;
  // The global must be put back before the test returns, or it would point at a local that is
  // gone.
  SpeechSystem* saved = g_speech;
  g_speech = &s;
  const std::int32_t savedOn = g_speechOn;
  g_speechOn = 1;
  Settings::Instance().SetInt("PRACTICE_MODE", 11);
  const std::int32_t words[] = {1, 2};
  SPEECH_request(50, 2, words);
  // -1 is the initial value, so the request returned before recording its event.
  EXPECT_EQ(s.lastEvent, -1) << "nothing was requested";
  Settings::Instance().SetInt("PRACTICE_MODE", 10);
  // The same request again with only the setting changed, so the mode alone explains the different
  // outcome.
  SPEECH_request(50, 2, words);
  EXPECT_EQ(s.lastEvent, 50);
  EXPECT_EQ(s.lastWord0, 1);
  Settings::Instance().SetInt("PRACTICE_MODE", 0);
  // Reached even when a check above fails, because EXPECT, unlike ASSERT, carries on.
  g_speech = saved;
  g_speechOn = savedOn;
  // Comes while the block handed to Init is still alive.
  Settings::Instance().Shutdown();
}

TEST(SpeechHeaders, TheSkippedHeadersCompareIgnoringCase) {
  EXPECT_TRUE(SPEECH_isSkippedHeader("nil_nil.HDR"));
  EXPECT_TRUE(SPEECH_isSkippedHeader("pn50542.hdr"));
  // The whole name has to match: a listed name short of its last letter is not skipped. A null
  // name is accepted and counts as not skipped.
  EXPECT_FALSE(SPEECH_isSkippedHeader("NIL_NIL.hd"));
  EXPECT_FALSE(SPEECH_isSkippedHeader(nullptr));
}

}  // namespace
