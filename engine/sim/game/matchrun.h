#pragma once
// A match run as the back end drives it, without the back end: team set-up,
// the seed and the tick command before initialisation, one GAME_frame per
// tick, a period start whenever a period has ended and another follows,
// results and shutdown. The headless driver, the tests, the benchmark and
// the back end's match simulation share it.
#include <cstdint>
#include <vector>

class GameMatchRun {
 public:
  // Sets up both teams through the installed provider and starts the match
  // from the seed (pushed as seed command 29 ahead of the tick command).
  void Start(std::int32_t homeTeamId, std::int32_t awayTeamId, std::int32_t seed);
  // One due tick: GAME_frame with one tick's step; starts the next period
  // when the running one has ended and the match goes on. False once the
  // match is over.
  bool Step();
  bool Over() const { return over_; }
  // Results into the record, then shutdown.
  void Finish();
  std::int32_t TicksRun() const { return ticks_; }

 private:
  bool over_ = false;
  std::int32_t ticks_ = 0;
};

// The pitch of the headless runs, benchmarks and tests: 5040 by 3264 units,
// the ball's gravity 0.36; into the installed settings store.
void HEADLESS_setPitch();

// A settings store of the engine's size for a headless run, installed with
// the headless pitch and the half length (OPTIONS/HALF_LENGTH).
class HeadlessSettings {
 public:
  explicit HeadlessSettings(std::int32_t halfLength);
  HeadlessSettings(const HeadlessSettings&) = delete;
  HeadlessSettings& operator=(const HeadlessSettings&) = delete;

 private:
  std::vector<std::uint64_t> block_;
};

// flowFlags of an ended match: halted with no further period.
bool GAME_matchOver();
// Halted, but another period follows.
bool GAME_periodOver();
