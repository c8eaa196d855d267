// The speech rule engine at its worst and the commentary per match tick,
// each reported beside the budget it must meet ("budget_ratio": the time
// over the budget, below 1 within it):
// - a full queue of 16 requests whose event has 32 phrases of 12 segments
//   over banks of 255 samples, every phrase but the last failing only at
//   its last segment, so each is resolved and scanned all the way: 100 us
//   for the queueing and the evaluation;
// - the commentary's per-tick step (follow-ups, deferred calls, the goal
//   mouth and the possession tracker) over a 90-minute scripted match with
//   possession changing hands, shots, saves and goals: 5 us a tick.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <list>
#include <string>
#include <vector>

#include "engine/audio/aiaudio.h"
#include "engine/audio/aigoal.h"
#include "engine/audio/aiplay.h"
#include "engine/audio/aishot.h"
#include "engine/audio/aisit.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_parts.h"
#include "engine/audio/matchview.h"
#include "engine/audio/matchview_testing.h"
#include "engine/audio/spch.h"
#include "engine/main/commentary.h"
#include "tools/spkbank/spkbank.h"

namespace {

constexpr int kBanks = SPCH_MAX_SEGMENTS, kSamples = 255, kPhrases = 32, kQueued = SPCH_QUEUE;
constexpr double kRequestBudgetUs = 100.0, kTickBudgetUs = 5.0;

int g_played = 0;
void Played(const SpchPlayRecord*) { ++g_played; }
std::uint32_t g_clock = 0;
std::uint32_t Clock() { return g_clock; }
void* Alloc(std::size_t n) { return std::malloc(n); }
void Free(void* p) { std::free(p); }

// Banks 1..12 of 255 short samples, tagged 0..30 in one column; the rule
// file's event 1 with 32 phrases of 12 slots, one slot per bank. Slot s
// allows tag s (eight or nine samples of the bank's 255, which every
// selection scans whole), except the last slot of the first 31 phrases:
// it allows only tag 31, which no sample carries.
struct WorstCase {
  std::list<spkbank::Bytes> headers, data;
  std::vector<SpchBankEntry> table = std::vector<SpchBankEntry>(64);
  spkbank::Bytes image;
  bool Load(std::string* error) {
    SPCH_setMemFuncs(&Alloc, &Free);
    SPCH_getHostServices()->clock = &Clock;
    if (SPCH_init(&Played, 7, SPCH_bytesPer100ms(22050, 16, 1)) != 1) return false;
    SPCH_setBankTable(std::int32_t(table.size()), table.data());
    for (int b = 1; b <= kBanks; ++b) {
      spkbank::Bank bank;
      bank.name = "B" + std::to_string(b);
      bank.major = b;
      bank.streamItems = false;
      for (int s = 0; s < kSamples; ++s) bank.samples.push_back({std::vector<std::int16_t>(64, std::int16_t(s)), {s % 31}});
      headers.emplace_back();
      data.emplace_back();
      if (!spkbank::WriteBank(bank, &headers.back(), &data.back(), error)) return false;
      if (SPCH_registerBank(headers.back().data(), headers.back().size()) < 0) return false;
    }
    spkbank::RuleFile rules;
    rules.high = 0x42;
    rules.low = 0x4d;
    rules.variables = 1;
    spkbank::Event e;
    e.number = 1;
    e.priority = 50;
    e.na = 2;
    for (int p = 0; p < kPhrases; ++p) {
      spkbank::Phrase phrase;
      for (int s = 0; s < kBanks; ++s) {
        spkbank::Slot slot;
        slot.major = s + 1;
        spkbank::TagTest t;
        t.allowed = p < kPhrases - 1 && s == kBanks - 1 ? 1u << 31 : 1u << s;
        slot.tests.push_back(t);
        phrase.slots.push_back(slot);
        phrase.segments.push_back(s);
      }
      e.phrases.push_back(phrase);
    }
    rules.events.push_back(e);
    if (!spkbank::WriteEvents(rules, &image, error)) return false;
    return SPCH_registerEvents(image.data(), image.size(), 0) == 1;
  }
  ~WorstCase() { SPCH_shutdown(); }
};

void BM_SpeechWorstCaseRequest(benchmark::State& state) {
  WorstCase w;
  std::string error;
  if (!w.Load(&error)) {
    state.SkipWithError(("the worst case does not load: " + error).c_str());
    return;
  }
  const std::uint32_t word = SPCH_eventWord(0x42, 0x4d, 1);
  const std::int32_t words[2] = {1, 2};
  g_played = 0;
  std::int64_t evaluations = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    for (int i = 0; i < kQueued; ++i) SPCH_request(word, 2, words);
    ++g_clock;
    SPCH_update(0);
    SPCH_flush();
    ++evaluations;
  }
  const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  if (g_played != 12 * evaluations) state.SkipWithError("a request did not play its last phrase's 12 segments");
  state.SetItemsProcessed(evaluations);
  state.counters["us_per_request"] = us / double(evaluations);
  state.counters["budget_ratio"] = us / double(evaluations) / kRequestBudgetUs;
}
BENCHMARK(BM_SpeechWorstCaseRequest)->Unit(benchmark::kMicrosecond);

// One tick of the scripted match: the ball moves up and down the pitch,
// possession changes hands every 4 s, a shot every 40 s, a save or a goal
// after it.
void ScriptTick(int t) {
  AudioMatchView& v = AUDIO_matchView();
  v.tick = t;
  v.minute = t / 3000;
  v.periodElapsed = t % (45 * 3000);
  v.period = t < 45 * 3000 ? 0 : 1;
  const int spell = t / 200, side = spell % 2;
  const float z = (side == 0 ? -1.0f : 1.0f) * (1800.0f - 9.0f * float(t % 200));
  v.ballX = 120.0f;
  v.ballZ = z;
  AudioPlayFacts& f = v.play;
  AudioPlayerView& carrier = v.players[side][2 + spell % 9];
  carrier.z = z;
  f.possessor = carrier.key;
  v.carrier = AudioCarrierView{true, side, carrier.formationSlot, 120.0f, z, v.attackedGoalZ[side], false, 300.0f,
                               false, carrier.key};
  if (t % 200 == 0) AiAUDIO_onPossessionChange(carrier.key, 1u << 4);
  if (t % 2000 == 1500) {
    f.shotKey = carrier.key;
    f.shotDistance = 900.0f;
    AiAUDIO_describeShotMiss(carrier.key);
  }
  if (t % 2000 == 1700) AiAUDIO_onSave(v.players[1 - side][0].key, 2, 3, false);
  if (t % 40000 == 20000) {
    ++v.score[side];
    carrier.goals++;
    AiAUDIO_onGoal(true, false, carrier.key, false);
  }
  if (t % 3000 == 0) AUDIO_recordedCalls().clear();
}

void BM_CommentaryPerTick(benchmark::State& state) {
  constexpr int kTicks = 90 * 60 * 50;
  CommentaryContext context{};
  context.matchType = 1;
  context.leagueTeams = 12;
  AiAUDIO_setContext(&context);
  AiAUDIO_allocDeferred();
  AiAUDIO_init();
  AUDIO_scriptedPitch();
  AUDIO_scriptedSides();
  AudioMatchView& v = AUDIO_matchView();
  for (auto& side : v.players)
    for (AudioPlayerView& p : side) {
      p.x = float(p.formationSlot * 150 - 750);
      p.speed = 1.0f;
      p.callName = p.callNameAlt = 10100 + p.side * 100 + p.formationSlot;
      p.nameCallFlag = true;
    }
  std::int64_t ticks = 0;
  double us = 0;
  for (auto _ : state) {
    // The script's own share (the view it writes) is timed apart and left out.
    for (int t = 1; t <= kTicks; ++t) {
      ScriptTick(t);
      const auto start = std::chrono::steady_clock::now();
      AiAUDIO_update();
      us += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    }
    ticks += kTicks;
  }
  state.SetItemsProcessed(ticks);
  state.counters["us_per_tick"] = us / double(ticks);
  state.counters["budget_ratio"] = us / double(ticks) / kTickBudgetUs;
  AiAUDIO_freeDeferred();
  AiAUDIO_setContext(nullptr);
}
BENCHMARK(BM_CommentaryPerTick)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
