#pragma once
// The popup rules: per type a function that decides whether the popup has
// something to say now and writes its texts, the statistics thresholds that
// keep a statistic from repeating too often (drawn from the match's seeded
// generator so that every engine of an online match agrees), the choosers,
// and the match facts the rules read.
#include <cstdint>
#include <string>

constexpr int kPopupSubstitutions = 20;

struct PopupPlayer {
  bool valid = false;
  std::int32_t side = 0;
  std::int32_t key = -1;
  std::int32_t number = 0;
  std::string name, displayName;
  std::int32_t formationSlot = 0;
  std::int32_t goals = 0, shots = 0, shotsOnGoal = 0, foulsCommitted = 0, foulsSuffered = 0;
  std::int32_t profile = 0;
};

struct PopupTeam {
  std::int32_t id = 0;
  std::string name, longName;
  std::int32_t corners = 0, stat1 = 0, shots = 0, shotsOnGoal = 0, goals = 0, stat5 = 0, stat6 = 0;
  std::int32_t fouls = 0, yellowCards = 0, earlierLegGoals = 0;
  // Possession terms: the sum whose share gives the possession percent.
  std::int32_t possessionTerm = 0;
  bool forfeited = false;
  PopupPlayer lineup[11];
  std::int32_t formationX[11] = {}, formationY[11] = {};
  std::int32_t links[7][2] = {{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}};
};

struct PopupSubstitution {
  bool active = false;
  std::int32_t side = 0;
  PopupPlayer off, on;
};

// Everything the rules read of the running match.
struct PopupFacts {
  PopupTeam teams[2];
  PopupPlayer scorer, assister;  // of the last goal
  PopupPlayer offender, fouled;  // of the last foul
  std::int32_t card = 0;         // shown for the last foul: 0 none, 1 yellow, 2 red
  bool hasGoalEvent = false, hasCardEvent = false;
  std::int32_t goalEventTime = 0, cardEventTime = 0;
  std::int32_t shootoutGoals[2] = {};
  bool shootoutHeld = false;
  PopupSubstitution subs[kPopupSubstitutions];
  std::int32_t clockSeconds = 0;  // the nominal match clock
  std::int32_t legs = 1, currentLeg = 1;
  std::int32_t h2hGames = 0, h2hHomeWins = 0, h2hDraws = 0, h2hAwayWins = 0;
  // Texts and numbers of the match record.
  std::string matchTitle, venueText, formationText[2], legText, leaderText;
  std::int32_t titleNumber = 0, leaderNumber = 0;
  PopupPlayer featured;        // of the playing presentation script
  bool scriptBindsRole4 = false;
  std::int32_t leader = 2;     // 0 home, 1 away, 2 level
};

// The match record's texts and numbers that the popups show, copied by the
// match set-up: the title, the venue, the title number (type 13 shows its
// localized name), the legs and the current leg, the head-to-head record,
// the text of the later-leg popup and the text and number of the
// leading-side popup.
struct PopupRecordTexts {
  std::string matchTitle, venueText, legText, leaderText;
  std::int32_t titleNumber = 0, leaderNumber = 0;
  std::int32_t legs = 1, currentLeg = 1;
  std::int32_t h2hGames = 0, h2hHomeWins = 0, h2hDraws = 0, h2hAwayWins = 0;
};
void POPUP_setRecordTexts(const PopupRecordTexts& texts);
const PopupRecordTexts& POPUP_recordTexts();

// Small reads of the live match beside the rules; the facts are gathered
// through them.
// The text of a head-to-head result: 1086, 1087 or 1088 for 0, 1, 2; else 0.
std::int32_t POPUP_resultTextId(std::int32_t result);
// The leading side (0 home, 1 away, 2 level): on the goals of all legs, or
// by the shoot-out when one was scored.
std::int16_t POPUP_leader();
std::int32_t POPUP_goals(std::int32_t side);
// The side's goals and one more when it won the shoot-out.
std::int32_t POPUP_finalCount(std::int32_t side);
inline std::int32_t POPUP_finalCountOf(std::int32_t goals, std::int32_t shootoutOwn, std::int32_t shootoutOther) {
  return goals + (shootoutOwn > shootoutOther ? 1 : 0);
}
std::int32_t POPUP_shootoutGoals(std::int32_t side);
std::int32_t POPUP_earlierGoals(std::int32_t side);
// n 0 corners, 1 statistic 1, 2 shots, 3 shots on goal; else 0.
std::int32_t POPUP_teamStat(std::int32_t side, std::int32_t n);
struct PLAYER_DATA_T;
std::int32_t POPUP_shirtNumber(const PLAYER_DATA_T* player);
bool POPUP_anyCards();
bool POPUP_anyGoals();
// Of the newest goal event (0 without one): its period, its time, and
// whether its flag bit 1 is set.
std::int32_t POPUP_lastGoalPeriod();
std::int32_t POPUP_lastGoalTime();
bool POPUP_lastGoalFlag();
std::int32_t POPUP_lastCardTime();
std::string POPUP_lastScorerName();
bool POPUP_isLaterLeg();
const std::string& POPUP_matchTitle();

// The facts the rules read: gathered from the live match unless a test set
// its own.
using PopupFactsSource = void (*)(PopupFacts& out);
void POPUP_setFactsSource(PopupFactsSource source);
void POPUP_gatherMatchFacts(PopupFacts& out);
// What the rules read of the presentation script that plays: the match
// player (team x 11 + index 0..10) whose track ran the overlay command that
// asks for the popup (-1 none), and whether the item being played binds an
// actor of role 4. Null: the script engine's own.
struct PopupScriptView {
  std::int32_t featuredActor = -1;
  bool bindsRole4 = false;
};
using PopupScriptSource = PopupScriptView (*)();
void POPUP_setScriptSource(PopupScriptSource source);
// The game-database id of the match's home (0) or away (1) team.
std::int32_t POPUP_matchTeamId(std::int32_t side);
// The language text of an id (the language database unless a test set one).
using PopupTextSource = std::string (*)(std::int32_t id);
void POPUP_setTextSource(PopupTextSource source);

using PopupRule = bool (*)();
extern const PopupRule PopupRuleTable[47];
// The facts of the request being ruled on (valid while a rule runs).
const PopupFacts& POPUP_facts();
// Gathers the facts for one request.
void POPUP_beginRequest();

std::int32_t RandomInRange(std::int32_t min, std::int32_t max);
void POPUP_resetRules();
std::string POPUP_clockText(std::int32_t seconds);

// For tests.
struct PopupRuleState {
  std::int32_t thrTeamShots = 0, thrTeamShotsOnGoal = 0, thrTeamFoulsCommitted = 0, thrTeamFoulsAgainst = 0,
               thrTeamCorners = 0;
  std::int32_t teamAndPlayerFoulsShown = 0;
  // The per-player foul thresholds are the engine's PopupPlayerThresholds
  // table (POPUP_thresholds), which POPUP_resetRules clears too.
};
PopupRuleState& POPUP_ruleState();
