#pragma once
// A match run as the back end drives it, without the back end: team set-up,
// the seed and the tick command before initialisation, one GAME_frame per
// tick, a period start whenever a period has ended and another follows,
// results and shutdown. The headless driver, the tests, the benchmark and
// the back end's match simulation share it.
#include <cstdint>
#include <vector>

// What a run asks of the presentation that plays the match's sequences
// (the choreography): its start for the match, between the match's
// initialisation and the first period's start; its step once per tick
// before the tick; and whether it holds the simulation (the tick then does
// not run). Without one the rules answer the restart cues themselves.
struct GameMatchPresentation {
  void (*start)();
  void (*tick)();
  bool (*holdsSimulation)();
};

class GameMatchRun {
 public:
  // Before Start; null for a run of the simulation alone.
  void SetPresentation(const GameMatchPresentation* presentation) { presentation_ = presentation; }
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
  const GameMatchPresentation* presentation_ = nullptr;
};

// The pitch of the headless runs, benchmarks and tests: 5040 by 3264 units,
// the ball's gravity 0.36; into the installed settings store.
void HEADLESS_setPitch();

// A settings store of the engine's size for a headless run, installed with
// the headless pitch and the half length (OPTIONS/HALF_LENGTH).
class HeadlessSettings {
 public:
  explicit HeadlessSettings(std::int32_t halfLength);
  // Shuts the store down, so that a later store of the process (another
  // test's) is set up on its own block, not on this freed one.
  ~HeadlessSettings();
  HeadlessSettings(const HeadlessSettings&) = delete;
  HeadlessSettings& operator=(const HeadlessSettings&) = delete;

 private:
  std::vector<std::uint64_t> block_;
};

// flowFlags of an ended match: halted with no further period.
bool GAME_matchOver();
// Halted, but another period follows.
bool GAME_periodOver();
