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

// Turns the live match state into the PopupFacts snapshot that the popup rules read, and answers
// single questions about score, goals and cards. POPUP_gatherMatchFacts is the main path: it
// copies both teams, then the newest goal, the foul, the pending substitutions, the featured actor
// and the supplied record texts. Players are reached by key or by on-pitch actor, and both routes
// end in FillPlayer, which writes nothing when there is no data entry. The script source and the
// record texts are kept here between gathers until they are set again.
PopupScriptSource g_scriptSource = nullptr;
// Titles, leg numbers and head-to-head counts are handed in from outside and held as a copy, so
// the caller's object need not outlive the call.
PopupRecordTexts g_recordTexts;

// Used when no script source is installed. Without a running script engine the view keeps its
// default values.
PopupScriptView EngineScriptView() {
  PopupScriptView v;
  if (const ScriptEngine* e = ScriptEngine::Get()) {
    v.featuredActor = e->GetFeaturedActor();
    v.bindsRole4 = e->HasActorRole(4);
  }
  return v;
}

std::string FactsText(const InlineString& s) { return std::string(s.c_str(), std::size_t(s.size())); }

// A null entry leaves the target untouched, its valid flag included, so lookups that may miss can
// be passed straight in.
void FillPlayer(PopupPlayer& out, std::int32_t side, const PLAYER_DATA_T* e) {
  if (!e) return;
  out.valid = true;
  out.side = side;
  out.key = e->key;
  out.number = POPUP_shirtNumber(e);
  out.name = FactsText(e->names[0]);
  // Needs out.name set first, because an empty third name falls back to it.
  out.displayName = e->names[2].size() ? FactsText(e->names[2]) : out.name;
  out.formationSlot = e->slot;
  out.goals = e->stats[PS_GOALS];
  out.shots = e->stats[PS_SHOTS];
  out.shotsOnGoal = e->stats[PS_SHOTS_ON_TARGET];
  out.foulsCommitted = e->stats[PS_FOULS];
  out.foulsSuffered = e->stats[PS_FOULED];
  out.profile = e->objectValue;
}

// The key is looked up within one team's squad; an unknown key gives null and so fills nothing.
void FillFromKey(PopupPlayer& out, std::int32_t side, std::int32_t key) {
  FillPlayer(out, side, TEAM_findPlayerDataOrNull(&TEAM_getData(side & 1), key));
}

// Here the side comes from the player's own team, not from the caller.
void FillFromActor(PopupPlayer& out, const Player* p) {
  if (!p || !p->team) return;
  FillPlayer(out, p->team->index & 1, p->Data());
}

// The side must be 0 or 1, since it reaches TEAM_getData without the masking used elsewhere.
void FillTeam(PopupTeam& t, std::int32_t side) {
  TEAM_DATA_T& d = TEAM_getData(side);
  t.id = d.teamId;
  t.name = FactsText(d.shortName);
  t.longName = FactsText(d.teamName);
  t.corners = POPUP_teamStat(side, 0);
  t.stat1 = POPUP_teamStat(side, 1);
  t.shots = POPUP_teamStat(side, 2);
  t.shotsOnGoal = POPUP_teamStat(side, 3);
  t.goals = POPUP_goals(side);
  t.stat5 = d.stats[TS_PASS_ATTEMPTS];
  t.stat6 = d.stats[TS_PASSES];
  t.fouls = d.stats[TS_FOULS];
  t.yellowCards = d.stats[TS_YELLOW_CARDS];
  t.earlierLegGoals = POPUP_earlierGoals(side);
  // A raw sum, not a percentage; the rules turn the two teams' sums into shares.
  t.possessionTerm = d.stats[TS_DEF_POSS] + d.stats[TS_ATT_POSS] + d.stats[TS_MID_POSS];
  t.forfeited = TEAM_hasForfeited(side);
  // The line-up: the entries in the eleven starting slots, by slot.
  const std::int32_t n = d.playerCount < 0 ? 0 : d.playerCount > kMaxSquad ? kMaxSquad : d.playerCount;
  // The count was clamped to 0..kMaxSquad, so a negative or oversized one cannot drive the index
  // out of range.
  for (std::int32_t i = 0; i < n; ++i) {
    const PLAYER_DATA_T& e = d.players[i];
    // The first entry found for a slot wins; later duplicates are ignored, and a slot nobody holds
    // stays invalid.
    if (e.slot >= 0 && e.slot < 11 && !t.lineup[e.slot].valid) FillPlayer(t.lineup[e.slot], side, &e);
  }
  std::int32_t points[kFormationSlots][2] = {};
  std::int32_t rows[7][2];
  // -1 marks an unused link, so pairs the layout does not write are skipped when the link text is
  // built.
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
  // Actor 15, for example, is team 1, index 4. The range check also keeps negative values away
  // from the division and remainder.
  if (actor < 0 || actor >= 22) return nullptr;
  const TEAM_DEF_T& t = TEAM_getRecord(actor / 11);
  // The match is on the player's index field, not the array position, and empty places are
  // skipped.
  for (const Player* p : t.players)
    if (p && p->index == actor % 11) return p;
  return nullptr;
}

}  // namespace

void POPUP_setScriptSource(PopupScriptSource source) { g_scriptSource = source; }
void POPUP_setRecordTexts(const PopupRecordTexts& texts) { g_recordTexts = texts; }
const PopupRecordTexts& POPUP_recordTexts() { return g_recordTexts; }

std::int32_t POPUP_matchTeamId(std::int32_t side) { return TEAM_getData(side & 1).teamId; }

// Expects a freshly reset f: missing players and inactive substitutions are not written, so old
// values would otherwise survive.
void POPUP_gatherMatchFacts(PopupFacts& f) {
  for (int side = 0; side < 2; ++side) FillTeam(f.teams[side], side);
  const StatsLists& lists = STATS_lists();
  f.hasGoalEvent = POPUP_anyGoals();
  f.goalEventTime = POPUP_lastGoalTime();
  // Scorer and assister are filled only when a goal exists. Bit 0 of the goal's flags gives the
  // side whose squad holds the scorer's key.
  if (const GoalEntry* g = STATS_newestGoal()) {
    FillFromKey(f.scorer, g->flags & 1, g->scorerKey);
    FillFromActor(f.assister, lists.lastAssist);
  }
  f.hasCardEvent = POPUP_anyCards();
  f.cardEventTime = POPUP_lastCardTime();
  const RulesState& rules = RULES_state();
  FillFromActor(f.offender, rules.foul.fouler);
  FillFromActor(f.fouled, rules.foul.victim);
  f.card = rules.foul.booking;
  f.shootoutGoals[0] = POPUP_shootoutGoals(0);
  f.shootoutGoals[1] = POPUP_shootoutGoals(1);
  f.shootoutHeld = f.shootoutGoals[0] > 0 || f.shootoutGoals[1] > 0;
  const SubsState& subs = SUBS_state();
  for (int i = 0; i < kPopupSubstitutions && i < kSubsQueueSize; ++i) {
    const SubsQueueEntry& q = subs.pending[i];
    PopupSubstitution& s = f.subs[i];
    s.active = q.active != 0;
    // An inactive entry keeps its place in the list, with its players left unfilled.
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
  // The excess time is fetched because the call returns both values, but only the seconds go into
  // the facts.
  CLOCK_getMatchTime(&seconds, &excess);
  f.clockSeconds = seconds;
  f.leader = POPUP_leader();
}

std::int32_t POPUP_resultTextId(std::int32_t result) {
  switch (result) {
    case 0: return 1086;
    case 1: return 1087;
    case 2: return 1088;
    default: return 0;
  }
}

// Returns 0 for home, 1 for away and 2 for level. Any shoot-out goal makes the shoot-out alone
// decide; otherwise earlier-leg goals are added, so 1 + 2 against 2 + 1 is level.
std::int16_t POPUP_leader() {
  const std::int32_t s0 = POPUP_shootoutGoals(0), s1 = POPUP_shootoutGoals(1);
  if (s0 > 0 || s1 > 0) return std::int16_t(s0 > s1 ? 0 : s1 > s0 ? 1 : 2);
  const std::int32_t home = POPUP_goals(0) + POPUP_earlierGoals(0);
  const std::int32_t away = POPUP_goals(1) + POPUP_earlierGoals(1);
  return std::int16_t(home > away ? 0 : away > home ? 1 : 2);
}

std::int32_t POPUP_goals(std::int32_t side) { return TEAM_getData(side & 1).stats[TS_NUM_GOALS]; }

std::int32_t POPUP_finalCount(std::int32_t side) {
  // Masked first so that 1 - side below is a valid side too.
  side &= 1;
  return POPUP_finalCountOf(POPUP_goals(side), POPUP_shootoutGoals(side), POPUP_shootoutGoals(1 - side));
}

std::int32_t POPUP_shootoutGoals(std::int32_t side) { return MATCH_data().shootoutGoals[side & 1]; }
std::int32_t POPUP_earlierGoals(std::int32_t side) { return TEAM_getData(side & 1).previousLegGoals; }

std::int32_t POPUP_teamStat(std::int32_t side, std::int32_t n) {
  const TEAM_DATA_T& d = TEAM_getData(side & 1);
  switch (n) {
    case 0: return d.stats[TS_CORNERS];
    case 1: return d.stats[TS_OFFSIDES];
    case 2: return d.stats[TS_SHOT_ATTEMPTS];
    case 3: return d.stats[TS_SHOTS_ON_GOAL];
    default: return 0;
  }
}

std::int32_t POPUP_shirtNumber(const PLAYER_DATA_T* player) { return player ? player->shirtNumber : 0; }
bool POPUP_anyCards() { return STATS_newestBooking() != nullptr; }
bool POPUP_anyGoals() { return STATS_newestGoal() != nullptr; }

std::int32_t POPUP_lastGoalPeriod() {
  const GoalEntry* g = STATS_newestGoal();
  return g ? g->period : 0;
}
// Returns 0 both for no goal and for a goal at time 0; POPUP_anyGoals tells them apart.
std::int32_t POPUP_lastGoalTime() {
  const GoalEntry* g = STATS_newestGoal();
  return g ? g->time : 0;
}
// Tests bit 1 of the goal's flags; bit 0 holds the side.
bool POPUP_lastGoalFlag() {
  const GoalEntry* g = STATS_newestGoal();
  return g && (g->flags & 2) != 0;
}
std::int32_t POPUP_lastCardTime() {
  const BookingEntry* b = STATS_newestBooking();
  return b ? b->time : 0;
}

// Empty when there is no goal or the scorer's key is not in that squad.
std::string POPUP_lastScorerName() {
  const GoalEntry* g = STATS_newestGoal();
  if (!g) return std::string();
  PopupPlayer scorer;
  FillFromKey(scorer, g->flags & 1, g->scorerKey);
  return scorer.name;
}

// Leg 1 of 2 gives false, leg 2 of 2 gives true.
bool POPUP_isLaterLeg() { return g_recordTexts.legs > 1 && g_recordTexts.currentLeg > 1; }
const std::string& POPUP_matchTitle() { return g_recordTexts.matchTitle; }
