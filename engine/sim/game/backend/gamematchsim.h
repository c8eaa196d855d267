#pragma once
// The match simulation the back end drives: team set-up through the
// provider, initialisation with a fresh seed, period starts, one GAME_frame
// per due tick, and the results and shutdown once the match is over.
#include <cstdint>

#include "engine/main/matchstep.h"
#include "engine/sim/game/recordprovider.h"

class GameMatchSim : public MAIN_MatchSim {
 public:
  bool SetUpTeams() override;
  // The simulation's set-up is its tunables' loader; it runs once per
  // process (the team set-up before the loading steps needs it already), so
  // the load of a later match finds it done.
  void LoadTunables(const MAIN_TunablesLoad& load) override;
  void Init() override;
  void Restart() override;
  void KickOff() override;
  void Frame(std::int32_t step, std::int32_t time60) override;
  std::uint32_t Flags() override;
  std::int32_t Score(int team) override;
  // The clock's part of the results: the half's length, the seconds played,
  // extra time and a shoot-out, then the goals and outcomes.
  void WriteResults(Tarn::CParMatch& record) override;
  // The quick-result engine decides the match when the table file was read
  // (without it the match is played): the platform generator seeded from
  // the record, the tie mode from "TIEMODE", the set-up marked simulated
  // while it runs, then the results.
  bool QuickResult(Tarn::CParMatch& record) override;
  // Lets the played match go (the back end's "match shutdown", after the
  // results are in the record); nothing when no match is held.
  void Shutdown();
  // The program's shut-down ("animation runtime shutdown"): a match still
  // held is let go, then the engine set-up is undone; the next match sets
  // the engine up again.
  void ShutdownEngine();
  bool MatchHeld() const { return matchHeld_; }
  bool ResultsWritten() const { return resultsWritten_; }
  // The match's hash stream so far: every tick's state hash folded in, and
  // the ticks folded.
  std::uint64_t StateStream() const { return stateStream_; }
  std::int32_t StreamTicks() const { return streamTicks_; }

 private:
  void EnsureEngine();
  bool engineSetUp_ = false;
  bool resultsWritten_ = false;
  bool matchHeld_ = false;
  std::uint64_t stateStream_ = 0;
  std::int32_t streamTicks_ = 0;
};

// The simulation the back end uses once this module is linked.
GameMatchSim& GAME_backEndSim();

// The set-up callback that turns the client's match record into the teams;
// without one the record's squads are read as they stand.
void GAME_setRecordCallback(TeamProvider* callback);
