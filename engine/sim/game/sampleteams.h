#pragma once
// The sample squads: three teams of 18 players in a flat 4-4-2 with English
// and Korean names, whose attributes follow their position line's profile
// (a keeper who keeps, defenders who tackle and mark, midfielders who pass,
// strikers who finish) with a fixed variation from a seed (the rule is in
// sampleteams.cpp), and a provider that serves them and keeps the match
// record's named values. The headless match driver,
// the tests and the benchmark play with them.
#include <cstdint>
#include <map>
#include <string>

#include "engine/sim/game/teamdata.h"

constexpr std::int32_t kSampleTeamIds[3] = {101, 102, 103};
constexpr int kSampleSquadSize = 18;

class SampleTeamProvider : public TeamProvider {
 public:
  // The named values stand in for the match record, which every match has
  // afresh: a set-up, or the replay of one, starts them from nothing (the
  // scores would otherwise run on from the last match the provider served).
  void BeginSetup(std::int32_t, std::int32_t) override { record.clear(); }
  void FillTeam(TEAM_DATA_T* block, std::int32_t teamId, bool away) override;
  void EndSetup(std::int32_t, std::int32_t) override {}
  void Restore() override { record.clear(); }
  void MatchFinished(std::int32_t, std::int32_t, std::int32_t) override { ++matchFinishedCalls; }
  void TeamResult(const TEAM_DATA_T*) override { ++teamResults; }
  void PlayerResult(const PLAYER_DATA_T*) override { ++playerResults; }
  void ResultsFinished() override { ++resultsFinished; }
  std::int32_t GetRecordInt(const char* name) override;
  void SetRecordInt(const char* name, std::int32_t value) override { record[name] = value; }
  std::int32_t ErrorFlag() override { return error; }
  // The sample set-up stands for a match a user plays.
  bool HasUserControl() override { return userControl; }
  void AddUserAssist(std::int32_t user) override { ++userAssists[user]; }

  std::map<std::string, std::int32_t> record;
  std::int32_t error = 0;
  bool userControl = true;
  std::map<std::int32_t, std::int32_t> userAssists;
  int matchFinishedCalls = 0, teamResults = 0, playerResults = 0, resultsFinished = 0;
};
