// The popup rules' facts read from the live match: the team data blocks and
// their statistics, the last goal, foul and booking, the pending
// substitutions, the nominal clock and the shoot-out.
#include <cstring>

#include "engine/hud/popup/popuprules.h"
#include "engine/presentation/script/scriptengine.h"
#include "engine/sim/game/clock.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/match/rules/stats.h"
#include "engine/sim/match/rules/subs.h"
#include "engine/sim/match/setpieces/formation.h"
#include "engine/sim/players/onpitch/player.h"

namespace {

PopupScriptSource g_scriptSource = nullptr;
PopupRecordTexts g_recordTexts;

PopupScriptView EngineScriptView() {
  PopupScriptView v;
  if (const ScriptEngine* e = ScriptEngine::Get()) {
    v.featuredActor = e->GetFeaturedActor();
    v.bindsRole4 = e->HasActorRole(4);
  }
  return v;
}

std::string FactsText(const InlineString& s) { return std::string(s.c_str(), std::size_t(s.size())); }

void FillPlayer(PopupPlayer& out, std::int32_t side, const PLAYER_DATA_T* e) {
  if (!e) return;
  out.valid = true;
  out.side = side;
  out.key = e->key;
  out.number = e->shirtNumber;
  out.name = FactsText(e->names[0]);
  out.displayName = e->names[2].size() ? FactsText(e->names[2]) : out.name;
  out.formationSlot = e->slot;
  out.goals = e->stats[PS_GOALS];
  out.shots = e->stats[PS_SHOTS];
  out.shotsOnGoal = e->stats[PS_SHOTS_ON_TARGET];
  out.foulsCommitted = e->stats[PS_FOULS];
  out.foulsSuffered = e->stats[PS_FOULED];
  out.profile = e->objectValue;
}

void FillFromKey(PopupPlayer& out, std::int32_t side, std::int32_t key) {
  FillPlayer(out, side, TEAM_findPlayerDataOrNull(&TEAM_getData(side & 1), key));
}

void FillFromActor(PopupPlayer& out, const Player* p) {
  if (!p || !p->team) return;
  FillPlayer(out, p->team->index & 1, p->Data());
}

void FillTeam(PopupTeam& t, std::int32_t side) {
  TEAM_DATA_T& d = TEAM_getData(side);
  t.id = d.teamId;
  t.name = FactsText(d.shortName);
  t.longName = FactsText(d.teamName);
  t.corners = d.stats[TS_CORNERS];
  t.stat1 = d.stats[TS_OFFSIDES];
  t.shots = d.stats[TS_SHOT_ATTEMPTS];
  t.shotsOnGoal = d.stats[TS_SHOTS_ON_GOAL];
  t.goals = d.stats[TS_NUM_GOALS];
  t.stat5 = d.stats[TS_PASS_ATTEMPTS];
  t.stat6 = d.stats[TS_PASSES];
  t.fouls = d.stats[TS_FOULS];
  t.yellowCards = d.stats[TS_YELLOW_CARDS];
  t.earlierLegGoals = d.previousLegGoals;
  t.possessionTerm = d.stats[TS_DEF_POSS] + d.stats[TS_ATT_POSS] + d.stats[TS_MID_POSS];
  t.forfeited = TEAM_hasForfeited(side);
  // The line-up: the entries in the eleven starting slots, by slot.
  const std::int32_t n = d.playerCount < 0 ? 0 : d.playerCount > kMaxSquad ? kMaxSquad : d.playerCount;
  for (std::int32_t i = 0; i < n; ++i) {
    const PLAYER_DATA_T& e = d.players[i];
    if (e.slot >= 0 && e.slot < 11 && !t.lineup[e.slot].valid) FillPlayer(t.lineup[e.slot], side, &e);
  }
  std::int32_t points[kFormationSlots][2] = {};
  std::int32_t rows[7][2];
  for (auto& r : rows) r[0] = r[1] = -1;
  FORMATION_layoutForDisplay(d.formationId, points, rows);
  for (int i = 0; i < 11 && i < kFormationSlots; ++i) {
    t.formationX[i] = points[i][0];
    t.formationY[i] = points[i][1];
  }
  for (int i = 0; i < 7; ++i) {
    t.links[i][0] = rows[i][0];
    t.links[i][1] = rows[i][1];
  }
}

// The on-pitch player of a script actor index (team x 11 + index).
const Player* ActorPlayer(std::int32_t actor) {
  if (actor < 0 || actor >= 22) return nullptr;
  const TEAM_DEF_T& t = TEAM_getRecord(actor / 11);
  for (const Player* p : t.players)
    if (p && p->index == actor % 11) return p;
  return nullptr;
}

}  // namespace

void POPUP_setScriptSource(PopupScriptSource source) { g_scriptSource = source; }
void POPUP_setRecordTexts(const PopupRecordTexts& texts) { g_recordTexts = texts; }
const PopupRecordTexts& POPUP_recordTexts() { return g_recordTexts; }

std::int32_t POPUP_matchTeamId(std::int32_t side) { return TEAM_getData(side & 1).teamId; }

void POPUP_gatherMatchFacts(PopupFacts& f) {
  for (int side = 0; side < 2; ++side) FillTeam(f.teams[side], side);
  const StatsLists& lists = STATS_lists();
  if (const GoalEntry* g = STATS_newestGoal()) {
    f.hasGoalEvent = true;
    f.goalEventTime = g->time;
    FillFromKey(f.scorer, g->flags & 1, g->scorerKey);
    FillFromActor(f.assister, lists.lastAssist);
  }
  if (const BookingEntry* b = STATS_newestBooking()) {
    f.hasCardEvent = true;
    f.cardEventTime = b->time;
  }
  const RulesState& rules = RULES_state();
  FillFromActor(f.offender, rules.foul.fouler);
  FillFromActor(f.fouled, rules.foul.victim);
  f.card = rules.foul.booking;
  const MatchData& m = MATCH_data();
  f.shootoutGoals[0] = m.shootoutGoals[0];
  f.shootoutGoals[1] = m.shootoutGoals[1];
  f.shootoutHeld = f.shootoutGoals[0] > 0 || f.shootoutGoals[1] > 0;
  const SubsState& subs = SUBS_state();
  for (int i = 0; i < kPopupSubstitutions && i < kSubsQueueSize; ++i) {
    const SubsQueueEntry& q = subs.pending[i];
    PopupSubstitution& s = f.subs[i];
    s.active = q.active != 0;
    if (!s.active) continue;
    s.side = q.team & 1;
    FillFromKey(s.off, s.side, q.keyOff);
    FillFromKey(s.on, s.side, q.keyOn);
  }
  const PopupScriptView script = g_scriptSource ? g_scriptSource() : EngineScriptView();
  FillFromActor(f.featured, ActorPlayer(script.featuredActor));
  f.scriptBindsRole4 = script.bindsRole4;
  const PopupRecordTexts& r = g_recordTexts;
  f.matchTitle = r.matchTitle;
  f.venueText = r.venueText;
  f.legText = r.legText;
  f.leaderText = r.leaderText;
  f.titleNumber = r.titleNumber;
  f.leaderNumber = r.leaderNumber;
  f.legs = r.legs;
  f.currentLeg = r.currentLeg;
  f.h2hGames = r.h2hGames;
  f.h2hHomeWins = r.h2hHomeWins;
  f.h2hDraws = r.h2hDraws;
  f.h2hAwayWins = r.h2hAwayWins;
  std::int32_t seconds = 0, excess = 0;
  CLOCK_getMatchTime(&seconds, &excess);
  f.clockSeconds = seconds;
  const std::int32_t home = f.teams[0].goals + f.teams[0].earlierLegGoals;
  const std::int32_t away = f.teams[1].goals + f.teams[1].earlierLegGoals;
  if (f.shootoutHeld)
    f.leader = f.shootoutGoals[0] > f.shootoutGoals[1] ? 0 : f.shootoutGoals[1] > f.shootoutGoals[0] ? 1 : 2;
  else
    f.leader = home > away ? 0 : away > home ? 1 : 2;
}
