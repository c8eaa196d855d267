// The team provider over the match record.
#include "engine/sim/game/recordprovider.h"

#include <cstring>
#include <iterator>

#include "engine/interface/parmatch.h"

namespace {

// Record texts are fixed-size fields that need not end in a zero.
void CopyText(InlineString* to, const char* text, std::size_t max) {
  *to = InlineString(text, std::int32_t(strnlen(text, max)));
}

}  // namespace

void RecordTeamProvider::FillTeam(TEAM_DATA_T* block, std::int32_t teamId, bool away) {
  const Tarn::STeam& t = record_->teams[away ? 1 : 0];
  block->resultTeamId = t.dbId ? t.dbId : teamId;
  CopyText(&block->teamName, t.teamName, sizeof t.teamName);
  CopyText(&block->shortName, t.shortName, sizeof t.shortName);
  block->playerCount = t.numPlayers;
  block->captainKey = t.mCaptainId;
  block->chemistry = t.teamChemistry;
  block->formationId = t.formationIndexInDb;
  block->teamMentality = t.mentality;
  const int count = t.numPlayers < 0 ? 0 : t.numPlayers > kMaxSquad ? kMaxSquad : t.numPlayers;
  for (int i = 0; i < count; ++i) {
    const Tarn::SPlayer& p = t.players[i];
    PLAYER_DATA_T& e = block->players[i];
    CopyText(&e.names[0], p.dataName, sizeof p.dataName);
    CopyText(&e.names[1], p.shownName, sizeof p.shownName);
    e.key = p.dbId;
    e.slot = p.mDbPosition;
    e.preferredPosition = p.mDbPreferredPosition;
    e.height = p.height;
    e.starter = p.isStarter;
    e.condition = p.fatigue;
    e.morale = p.morale;
    // The client's effective values (its bonuses included) are the base the
    // match shifts by momentum and items; its own base values, up to 160,
    // are kept beside them for display only.
    for (int a = 0; a < kAttributeCount; ++a) {
      e.baseAttributes[a] = std::int8_t(p.attributes[a] > 100 ? 100 : p.attributes[a]);
      e.baseAttributes[kAttributeCount + a] = std::int8_t(p.baseAttributes[a] > 160 ? 160 : p.baseAttributes[a]);
      e.attributes[a] = e.baseAttributes[a];
    }
  }
  const int kickers = t.mNumPkShootoutKickers < 0 ? 0 : t.mNumPkShootoutKickers > kShootoutSlots ? kShootoutSlots : t.mNumPkShootoutKickers;
  block->shootoutCount = kickers;
  for (int i = 0; i < kickers; ++i) block->shootoutOrder[i] = t.pkShootoutKickers[i];
}

void RecordTeamProvider::TeamResult(const TEAM_DATA_T* block) {
  const int side = block == &TEAM_getData(0) ? 0 : 1;
  static_assert(sizeof(Tarn::STeamStats) == sizeof block->stats, "the team statistics travel in record order");
  std::memcpy(&record_->teams[side].teamStats, block->stats, sizeof block->stats);
}

std::int32_t RecordTeamProvider::GetRecordInt(const char* name) {
  const Tarn::STeamStats& home = record_->teams[0].teamStats;
  const Tarn::STeamStats& away = record_->teams[1].teamStats;
  if (!std::strcmp(name, "teamScoreHome")) return home.numGoals;
  if (!std::strcmp(name, "teamScoreAway")) return away.numGoals;
  if (!std::strcmp(name, "teamPenaltyGoalsHome")) return home.numPenaltyGoals;
  if (!std::strcmp(name, "teamPenaltyGoalsAway")) return away.numPenaltyGoals;
  if (!std::strcmp(name, "teamResultHome")) return record_->teams[0].matchResult;
  if (!std::strcmp(name, "teamResultAway")) return record_->teams[1].matchResult;
  return 0;
}

void RecordTeamProvider::SetRecordInt(const char* name, std::int32_t value) {
  Tarn::STeamStats& home = record_->teams[0].teamStats;
  Tarn::STeamStats& away = record_->teams[1].teamStats;
  if (!std::strcmp(name, "teamScoreHome")) home.numGoals = value;
  else if (!std::strcmp(name, "teamScoreAway")) away.numGoals = value;
  else if (!std::strcmp(name, "teamPenaltyGoalsHome")) home.numPenaltyGoals = value;
  else if (!std::strcmp(name, "teamPenaltyGoalsAway")) away.numPenaltyGoals = value;
  else if (!std::strcmp(name, "teamResultHome")) record_->teams[0].matchResult = value;
  else if (!std::strcmp(name, "teamResultAway")) record_->teams[1].matchResult = value;
}

bool RecordTeamProvider::HasUserControl() { return record_ && record_->mGameSetup.userCount > 0; }

void RecordTeamProvider::AddUserAssist(std::int32_t user) {
  if (record_ && user >= 0 && user < std::int32_t(std::size(record_->users))) ++record_->users[user].numAssists;
}
