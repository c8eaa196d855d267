#pragma once
// The match simulation the back end drives: team set-up through the
// provider, initialisation with a fresh seed, period starts, one GAME_frame
// per due tick, and the results and shutdown once the match is over.
#include <cstdint>

#include "engine/main/matchstep.h"
#include "engine/sim/game/teamdata.h"

namespace Tarn {
struct CParMatch;
}

// The engine's provider over the client's match record: the squads, the
// scores and the results travel in the record.
class RecordTeamProvider final : public TeamProvider {
 public:
  explicit RecordTeamProvider(Tarn::CParMatch* record) : record_(record) {}
  void BeginSetup(std::int32_t, std::int32_t) override {}
  void FillTeam(TEAM_DATA_T* block, std::int32_t teamId, bool away) override;
  void EndSetup(std::int32_t, std::int32_t) override {}
  void Restore() override {}
  void MatchFinished(std::int32_t, std::int32_t, std::int32_t) override {}
  void TeamResult(const TEAM_DATA_T* block) override;
  void PlayerResult(const PLAYER_DATA_T*) override {}
  void ResultsFinished() override {}
  std::int32_t GetRecordInt(const char* name) override;
  void SetRecordInt(const char* name, std::int32_t value) override;
  std::int32_t ErrorFlag() override { return 0; }

 private:
  Tarn::CParMatch* record_;
};

class GameMatchSim : public MAIN_MatchSim {
 public:
  bool SetUpTeams() override;
  void Init() override;
  void Restart() override;
  void KickOff() override;
  void Frame(std::int32_t step, std::int32_t time60) override;
  std::uint32_t Flags() override;
  std::int32_t Score(int team) override;
  bool ResultsWritten() const { return resultsWritten_; }

 private:
  void EnsureEngine();
  bool engineSetUp_ = false;
  bool resultsWritten_ = false;
};

// The simulation the back end uses once this module is linked.
GameMatchSim& GAME_backEndSim();
