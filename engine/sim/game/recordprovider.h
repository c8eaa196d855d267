#pragma once
// The engine's team provider over the client's match record: the squads come
// from the record, the scores and results go back into it.
#include <cstdint>

#include "engine/sim/game/teamdata.h"

namespace Tarn {
struct CParMatch;
}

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
  bool HasUserControl() override;
  void AddUserAssist(std::int32_t user) override;
  std::int32_t ErrorFlag() override { return 0; }

 private:
  Tarn::CParMatch* record_;
};
