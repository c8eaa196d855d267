// The popup rules of every type, their thresholds and choosers.
#include "engine/hud/popup/popuprules.h"

#include <cstdio>
#include <initializer_list>

#include "engine/data/db/langdb.h"
#include "engine/hud/popup/popup.h"
#include "engine/main/startup.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/util/rand.h"
#include "engine/vectorui/flow/enginehelpers.h"

namespace {

// Decides for each popup type whether it may be shown, and writes its texts into the shared popup
// record. POPUP_beginRequest has to run first, because the rules read the snapshot it takes
// instead of the live match. The type number then picks a function from PopupRuleTable, which
// returns false to refuse or true once its strings are set. Chooser types try other types in order
// and leave the chosen number in the record. Thresholds and showing counts live outside the
// snapshot and last until POPUP_resetRules.
PopupFactsSource g_factsSource = nullptr;
PopupTextSource g_textSource = nullptr;
// Stays unchanged between requests, so the figures within one popup agree with each other while
// the match runs on.
PopupFacts g_facts;

PopupRecord& R() { return POPUP_record(); }
const PopupFacts& F() { return g_facts; }

// An installed text source replaces the language database entirely; there is no fallback from one
// to the other for a single id.
std::string Text(std::int32_t id) {
  if (g_textSource) return g_textSource(id);
  const InlineString s = Tabrin::Database::LangDB::Instance().GetString(id);
  return std::string(s.c_str(), std::size_t(s.size()));
}

std::string Num(std::int32_t v) { return std::to_string(v); }

// A language text with its "%d" and "%s" conversions filled in order; the
// text comes from data, so nothing else is taken as a conversion ("%%"
// stays a percent sign) and missing arguments leave the rest as written.
struct PopupArg {
  // Both constructors are implicit so that callers can mix numbers and strings in one braced list;
  // the flag records which kind each was.
  PopupArg(std::int32_t v) : text(std::to_string(v)), number(true) {}
  PopupArg(const std::string& s) : text(s), number(false) {}
  std::string text;
  bool number;
};
// Works in one pass over the pattern. Inserted text is not scanned again, so a percent sign in a
// team name stays literal.
std::string Format(const std::string& pattern, std::initializer_list<PopupArg> args) {
  std::string out;
  auto next = args.begin();
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    // The length test keeps a percent sign at the very end from reading past the pattern; it is
    // copied as it is.
    if (c == '%' && i + 1 < pattern.size()) {
      const char k = pattern[i + 1];
      if (k == '%') {
        out += '%';
        ++i;
        continue;
      }
      // The kind has to match, and an argument that does not match is not used up. The pattern
      // "%s: %d" with the single number 4 gives "%s: 4".
      if ((k == 'd' || k == 's') && next != args.end() && next->number == (k == 'd')) {
        out += next->text;
        ++next;
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

std::int32_t Setting(const char* key, std::int32_t builtIn) { return Settings::Instance().GetIntOr(key, builtIn); }

struct RangeKeys {
  const char* minKey;
  std::int32_t minDefault;
  const char* maxKey;
  std::int32_t maxDefault;
};

// A range from two settings; bounds set the wrong way round are swapped.
std::int32_t Draw(const RangeKeys& k) {
  std::int32_t lo = Setting(k.minKey, k.minDefault), hi = Setting(k.maxKey, k.maxDefault);
  // RandomInRange works out max - min + 1 unsigned. Bounds of 5 and 3 left as they are would wrap
  // that to 4294967295, and the draw could land far outside both.
  if (hi < lo) std::swap(lo, hi);
  return RandomInRange(lo, hi);
}

// The first range sets the opening limit; the next range sets the step added after a showing.
struct ThresholdKeys {
  RangeKeys first, next;
};

// The threshold pattern: drawn when not yet drawn, refused below it, grown
// by a further step after a showing.
bool PassThreshold(std::int32_t& threshold, std::int32_t value, const ThresholdKeys& keys) {
  // A value below 1 means not drawn yet. The draw is stored through the reference even if the
  // popup is then refused, so later requests meet the same limit instead of a new random one.
  if (threshold < 1) threshold = Draw(keys.first);
  return value >= threshold;
}
// The step is added to the old limit, not to the current count. A limit of 4 with a step of 3
// becomes 7, so a count already at 9 passes again on the next request.
void GrowThreshold(std::int32_t& threshold, const ThresholdKeys& keys) { threshold += Draw(keys.next); }

// By default the two teams together need 3 to 5 shots for the first showing, and the limit then
// rises by 3 to 8. Settings with these names override the defaults.
const ThresholdKeys kShots{{"POPUP/FIRST_MIN_TEAM_SHOTS", 3, "POPUP/FIRST_MAX_TEAM_SHOTS", 5},
                           {"POPUP/NEXT_MIN_TEAM_SHOTS", 3, "POPUP/NEXT_MAX_TEAM_SHOTS", 8}};
const ThresholdKeys kShotsOnGoal{{"POPUP/FIRST_MIN_TEAM_SHOTS_ON_GOAL", 3, "POPUP/FIRST_MAX_TEAM_SHOTS_ON_GOAL", 5},
                                 {"POPUP/NEXT_MIN_TEAM_SHOTS_ON_GOAL", 3, "POPUP/NEXT_MAX_TEAM_SHOTS_ON_GOAL", 8}};
const ThresholdKeys kFoulsCommitted{
    {"POPUP/FIRST_MIN_TEAM_FOULS_COMMITTED", 5, "POPUP/FIRST_MAX_TEAM_FOULS_COMMITTED", 8},
    {"POPUP/NEXT_MIN_TEAM_FOULS_COMMITTED", 5, "POPUP/NEXT_MAX_TEAM_FOULS_COMMITTED", 8}};
const ThresholdKeys kFoulsAgainst{{"POPUP/FIRST_MIN_TEAM_FOULS_AGAINST", 5, "POPUP/FIRST_MAX_TEAM_FOULS_AGAINST", 8},
                                  {"POPUP/NEXT_MIN_TEAM_FOULS_AGAINST", 5, "POPUP/NEXT_MAX_TEAM_FOULS_AGAINST", 8}};
// Measured against one player's fouls committed plus fouls suffered, which is why the opening
// limit is lower than for the team tables.
const ThresholdKeys kPlayerFouls{{"POPUP/FIRST_MIN_PLAYER_FOULS", 2, "POPUP/FIRST_MAX_PLAYER_FOULS", 4},
                                 {"POPUP/NEXT_MIN_PLAYER_FOULS", 4, "POPUP/NEXT_MAX_PLAYER_FOULS", 6}};
const ThresholdKeys kCorners{{"POPUP/FIRST_MIN_TEAM_CORNERS", 3, "POPUP/FIRST_MAX_TEAM_CORNERS", 5},
                             {"POPUP/NEXT_MIN_TEAM_CORNERS", 2, "POPUP/NEXT_MAX_TEAM_CORNERS", 3}};

void Images123() {
  R().imageKind[0] = 1;
  R().imageKind[1] = 2;
  R().imageKind[2] = 3;
}

const std::string& TeamName(std::int32_t side) { return F().teams[side & 1].name; }
const std::string& LongName(std::int32_t side) { return F().teams[side & 1].longName; }

// Fills three strings in a row: with first at 7, the number goes to 7, the name to 8 and the team
// to 9.
void PlayerLine(int first, const PopupPlayer& p) {
  R().Set(first, Num(p.number));
  R().Set(first + 1, p.name);
  R().Set(first + 2, TeamName(p.side));
}

// Strings 1, 2, 4 and the names of the two teams in 3 and 5.
void TeamStats(std::int32_t textId, std::int32_t home, std::int32_t away) {
  R().Set(1, Text(textId));
  R().Set(2, Num(home));
  R().Set(3, TeamName(0));
  R().Set(4, Num(away));
  R().Set(5, TeamName(1));
}

// Compares the sum of both teams with the limit. A refusal leaves the record's texts alone.
bool ThresholdTeamRule(std::int32_t& threshold, const ThresholdKeys& keys, std::int32_t textId, std::int32_t home,
                       std::int32_t away, bool shotsPanel) {
  if (!PassThreshold(threshold, home + away, keys)) return false;
  TeamStats(textId, home, away);
  if (shotsPanel) {
    Images123();
    // FeaturedShots uses the same strings for a player, with the side, 0 or 1, in 6 and details in
    // 7 to 11. The team form puts 2 there and blanks the rest.
    R().Set(6, "2");
    for (int i = 7; i <= 11; ++i) R().Set(i, "");
  }
  // Reached only on success, so refused requests never raise the limit.
  GrowThreshold(threshold, keys);
  return true;
}

bool RuleTeamShots() {
  const PopupFacts& f = F();
  return ThresholdTeamRule(POPUP_ruleState().thrTeamShots, kShots, 758, f.teams[0].shots, f.teams[1].shots, true);
}
bool RuleTeamShotsOnGoal() {
  const PopupFacts& f = F();
  return ThresholdTeamRule(POPUP_ruleState().thrTeamShotsOnGoal, kShotsOnGoal, 5000011, f.teams[0].shotsOnGoal,
                           f.teams[1].shotsOnGoal, true);
}
bool RuleYellowCards() {
  const PopupFacts& f = F();
  // There is no growing limit here: once the count reaches the setting, later requests pass as
  // well.
  if (f.teams[0].yellowCards + f.teams[1].yellowCards < Setting("POPUP/MIN_TEAM_YELLOW_CARDS", 1)) return false;
  TeamStats(8354, f.teams[0].yellowCards, f.teams[1].yellowCards);
  return true;
}
bool RuleFoulsCommitted() {
  const PopupFacts& f = F();
  return ThresholdTeamRule(POPUP_ruleState().thrTeamFoulsCommitted, kFoulsCommitted, 8355, f.teams[0].fouls,
                           f.teams[1].fouls, false);
}
bool RuleFoulsAgainst() {
  const PopupFacts& f = F();
  // The fouls against the home side are the away side's.
  return ThresholdTeamRule(POPUP_ruleState().thrTeamFoulsAgainst, kFoulsAgainst, 8356, f.teams[1].fouls,
                           f.teams[0].fouls, false);
}
bool RuleCorners() {
  const PopupFacts& f = F();
  return ThresholdTeamRule(POPUP_ruleState().thrTeamCorners, kCorners, 762, f.teams[0].corners, f.teams[1].corners,
                           false);
}

// Whole percentages that add up to 100, because the away share is taken from the home share. Terms
// of 1 and 2 give 33 and 67; with nothing recorded both sides get 50.
std::int32_t Possession(std::int32_t side) {
  const std::int32_t h = F().teams[0].possessionTerm, a = F().teams[1].possessionTerm;
  if (h + a == 0) return 50;
  const std::int32_t home = h * 100 / (h + a);
  return side == 0 ? home : 100 - home;
}
// Multiplied before dividing to keep the integer result meaningful: 7 of 9 gives 77. No attempts
// gives 0 instead of a division by zero.
std::int32_t RatioPercent(const PopupTeam& t) { return t.stat5 == 0 ? 0 : t.stat6 * 100 / t.stat5; }

bool RulePossession() {
  // The setting is in minutes and the clock in seconds, so the default 35 means 2100.
  if (F().clockSeconds < Setting("POPUP/MIN_TIME_TEAM_BALL_POSSESSION", 35) * 60) return false;
  R().Set(1, Text(763));
  R().Set(2, Format(Text(127), {Possession(0)}));
  R().Set(3, TeamName(0));
  R().Set(4, Format(Text(127), {Possession(1)}));
  R().Set(5, TeamName(1));
  return true;
}

bool RulePlayerFouls() {
  const PopupFacts& f = F();
  // Whether the script binds role 4 decides which player of the foul is shown: the one who
  // committed it or the one who suffered it.
  const PopupPlayer& p = f.scriptBindsRole4 ? f.offender : f.fouled;
  if (!p.valid) return false;
  // The per-player table is the engine's one (a newcomer shares the first
  // entry once all 32 are taken).
  PopupPlayerThresholds::Entry& e = POPUP_thresholds().FindOrAdd(p.key);
  // The entry is a reference into the table, so the limit drawn here and its growth below are kept
  // for this player's later requests.
  if (!PassThreshold(e.value, p.foulsCommitted + p.foulsSuffered, kPlayerFouls)) return false;
  R().Set(1, p.name);
  R().Set(2, Num(p.foulsCommitted));
  R().Set(3, Text(10004));
  R().Set(4, Num(p.foulsSuffered));
  R().Set(5, Text(10005));
  GrowThreshold(e.value, kPlayerFouls);
  return true;
}

bool RuleTeamAndPlayerFouls() {
  const PopupFacts& f = F();
  const PopupPlayer& p = f.offender;
  if (!p.valid) return false;
  PopupRuleState& s = POPUP_ruleState();
  if (s.teamAndPlayerFoulsShown > Setting("POPUP/MAX_TIMES_TEAMANDPLAYER_FOULS_SHOWN_PER_GAME", 10)) return false;
  const PopupTeam& t = f.teams[p.side & 1];
  // Both foul tests are strict: with the defaults the team needs at least 9 fouls and the player
  // at least 4.
  if (t.fouls <= Setting("POPUP/MIN_TEAMANDPLAYER_TEAM_FOULS", 8)) return false;
  if (p.foulsCommitted <= Setting("POPUP/MIN_TEAMANDPLAYER_PLAYER_FOULS", 3)) return false;
  R().Set(1, Text(8355));
  R().Set(2, Num(t.fouls));
  R().Set(3, t.longName);
  R().Set(4, Num(p.foulsCommitted));
  R().Set(5, p.name);
  // Counted only after all the tests have passed, so refusals do not use up showings.
  ++s.teamAndPlayerFoulsShown;
  return true;
}

bool RuleScorerGoals() {
  const PopupPlayer& p = F().scorer;
  if (!p.valid || p.goals <= Setting("POPUP/MIN_PLAYER_GOALS", 2)) return false;
  // With the default setting of 2 the lowest count shown is 3. The text for one goal comes up only
  // if the setting is 0 or lower.
  R().Set(1, Text(p.goals == 1 ? 8360 : 756));
  PlayerLine(2, p);
  R().Set(5, Num(p.goals));
  return true;
}

bool FeaturedShots(std::int32_t textId, bool onGoal) {
  const PopupPlayer& p = F().featured;
  if (!p.valid) return false;
  Images123();
  for (int i = 1; i <= 4; ++i) R().Set(i, "");
  // Only the on-goal form has a minimum. The plain form shows the featured player even with no
  // shots.
  if (onGoal && p.shotsOnGoal < Setting("POPUP/MIN_PLAYER_SHOTS_ON_GOAL", 2)) return false;
  R().Set(6, Num(p.side));
  PlayerLine(7, p);
  R().Set(10, Text(textId));
  R().Set(11, Num(onGoal ? p.shotsOnGoal : p.shots));
  return true;
}
bool RuleFeaturedShotsOnGoal() { return FeaturedShots(5000011, true); }
bool RuleFeaturedShots() { return FeaturedShots(758, false); }

// The tests run in rising order and each relies on those above: 1 to 8, 9 to 25, then everything
// higher. Slot 9 therefore gives 2202, and a negative slot counts as 0.
std::int32_t PositionText(std::int32_t slot) {
  if (slot <= 0) return 1592;
  if (slot <= 8) return 2203;
  if (slot <= 25) return 2202;
  return 2201;
}
bool RuleFeaturedPosition() {
  const PopupPlayer& p = F().featured;
  if (!p.valid) return false;
  // Blanks the whole range first, because strings 1 to 5 and 11 get nothing below.
  for (int i = 1; i <= 13; ++i) R().Set(i, "");
  R().Set(6, Num(p.side));
  PlayerLine(7, p);
  R().Set(10, Text(PositionText(p.formationSlot)));
  R().Set(12, Text(829));
  R().Set(13, Num(p.profile));
  return true;
}

bool GoalTexts(std::int32_t textId) {
  const PopupFacts& f = F();
  const PopupPlayer& p = f.scorer;
  if (!p.valid) return false;
  Images123();
  R().Set(1, Text(textId));
  PlayerLine(2, p);
  // The event flag guards the time, so a missing goal event shows as zero on the clock.
  R().Set(5, POPUP_clockText(f.hasGoalEvent ? f.goalEventTime : 0));
  // The assist is optional and never refuses the popup; without one, string 8 is emptied.
  if (f.assister.valid) {
    R().Set(6, Text(35000308));
    R().Set(7, Num(f.assister.number));
    R().Set(8, f.assister.name);
  } else {
    R().Set(8, "");
  }
  R().Set(9, Num(p.side));
  return true;
}
bool RuleGoal() { return GoalTexts(8362); }
bool RuleGoalSecond() { return GoalTexts(10018); }

bool BookingTexts(std::int32_t textId, bool second) {
  const PopupFacts& f = F();
  const PopupPlayer& p = f.offender;
  if (!p.valid) return false;
  Images123();
  // A second booking takes priority, then card value 2, and only then the text the caller passed
  // in.
  R().Set(1, Text(second ? 2144 : f.card == 2 ? 1657 : textId));
  PlayerLine(2, p);
  // A second booking is written as 3 whatever card value the facts hold.
  R().Set(5, second ? std::string("3") : Num(f.card));
  R().Set(6, Num(p.side));
  R().Set(7, POPUP_clockText(f.hasCardEvent ? f.cardEventTime : 0));
  return true;
}
bool RuleBooking() { return BookingTexts(1656, false); }
bool RuleBookingSecond() { return BookingTexts(2144, true); }

bool RuleSubstitutions() {
  // Counts the places used per side. Each substitution takes four strings, home from 2 and away
  // from 14, so the second away one fills 18 to 21 with the name and number coming on, then those
  // going off.
  int filled[2] = {0, 0};
  for (const PopupSubstitution& s : F().subs) {
    if (!s.active) continue;
    const int side = s.side & 1;
    const int j = filled[side];
    // Each side has room for three. A fourth would run from the home block into the away block at
    // 14.
    if (j >= 3) continue;
    const int base = (side == 0 ? 2 : 14) + 4 * j;
    R().Set(base, s.on.name);
    R().Set(base + 1, Num(s.on.number));
    R().Set(base + 2, s.off.name);
    R().Set(base + 3, Num(s.off.number));
    ++filled[side];
  }
  // Checked before the padding below, so a request without substitutions writes nothing.
  if (filled[0] == 0 && filled[1] == 0) return false;
  // Free places get 0 as the number coming on. With one home substitution those are strings 7 and
  // 11.
  for (int side = 0; side < 2; ++side)
    for (int j = filled[side]; j < 3; ++j) R().Set((side == 0 ? 2 : 14) + 4 * j + 1, "0");
  return true;
}

bool LineUp(std::int32_t side) {
  const PopupTeam& t = F().teams[side];
  Images123();
  R().Set(1, t.longName);
  for (int i = 0; i < 11; ++i) {
    const PopupPlayer& p = t.lineup[i];
    R().Set(2 + i, Num(p.number));
    // A display name of 25 bytes is kept; from 26 on the first name field is used instead.
    R().Set(13 + i, p.displayName.size() > 25 ? p.name : p.displayName);
  }
  return true;
}
bool RuleLineUpHome() { return LineUp(0); }
bool RuleLineUpAway() { return LineUp(1); }

// Fills strings 3 to 27: numbers from 3, names from 14, places in 25, the formation's text in 26
// and links in 27. Callers set 1 and 2 themselves.
void FormationTexts(std::int32_t side) {
  const PopupTeam& t = F().teams[side];
  for (int i = 0; i < 11; ++i) {
    R().Set(3 + i, Num(t.lineup[i].number));
    R().Set(14 + i, t.lineup[i].name);
  }
  std::string places;
  char piece[32];
  // Large enough for two 32-bit numbers with their commas. An x of 55 becomes 60 and -55 becomes
  // -60, and the 64-bit step keeps the multiplication from overflowing. Each place ends in a
  // comma, the last one included.
  for (int i = 0; i < 11; ++i) {
    // x * 1.1 truncated toward zero, in integers so that no float rounding
    // decides the digit.
    std::snprintf(piece, sizeof piece, "%d,%d,", int(std::int64_t(t.formationX[i]) * 11 / 10), int(t.formationY[i]));
    places += piece;
  }
  // String 25 is a list of 22 numbers; it is the movie's, so it is kept
  // whole rather than cut at the texts' length.
  R().strings[24] = places;
  std::string links;
  for (const auto& l : t.links) {
    // Skips unused pairs and links from a slot to itself.
    if (l[0] == -1 || l[1] == -1 || l[0] == l[1]) continue;
    // Unlike the places, links are separated by commas with none at the end: 1-2 and 2-3 give
    // "1,2,2,3".
    if (!links.empty()) links += ',';
    std::snprintf(piece, sizeof piece, "%d,%d", int(l[0]), int(l[1]));
    links += piece;
  }
  R().Set(27, links);
  R().Set(26, F().formationText[side]);
}

bool Formation(std::int32_t side) {
  Images123();
  R().Set(1, Text(10006));
  R().Set(2, LongName(side));
  FormationTexts(side);
  return true;
}
bool RuleFormationHome() { return Formation(0); }
bool RuleFormationAway() { return Formation(1); }

bool RuleLeadingSide() {
  const std::int32_t side = F().leader;
  // Level: there is no leading side's line-up to show.
  if (side != 0 && side != 1) return false;
  Images123();
  R().Set(1, Text(10030));
  R().Set(2, Format(Text(10048), {F().leaderText}));
  FormationTexts(side);
  // Has to follow FormationTexts, which writes 26 and 27 itself; here they are replaced by the
  // leading side's heading and its number.
  R().Set(26, Format(Text(10031), {LongName(side)}));
  R().Set(27, Num(side));
  R().Set(28, Num(F().leaderNumber));
  return true;
}

// Labels 5 to 9 stand in the same order as the five values per side that RuleBreakTime writes, so
// changing one order means changing the other.
void BreakLabels() {
  Images123();
  R().Set(1, F().matchTitle);
  R().Set(5, Text(5000011) + " / " + Text(758));
  R().Set(6, Text(762));
  R().Set(7, Text(719));
  R().Set(8, Text(764) + "(%)");
  R().Set(9, Text(763) + "(%)");
}

bool RuleMatchInformation() {
  BreakLabels();
  R().Set(3, TeamName(0) + " - " + TeamName(1));
  // Title texts lie ten ids apart: title number 12 reads text 20000120.
  R().Set(4, Text(20000000 + 10 * F().titleNumber));
  return true;
}

bool RuleBreakTime() {
  const PopupFacts& f = F();
  BreakLabels();
  R().Set(3, TeamName(0));
  R().Set(4, TeamName(1));
  for (int side = 0; side < 2; ++side) {
    const PopupTeam& t = f.teams[side];
    // Home values take strings 10 to 14, away values 15 to 19.
    const int base = side == 0 ? 10 : 15;
    R().Set(base, Num(t.shotsOnGoal) + " / " + Num(t.shots));
    R().Set(base + 1, Num(t.corners));
    R().Set(base + 2, Num(t.stat1));
    R().Set(base + 3, Num(RatioPercent(t)));
    R().Set(base + 4, Num(Possession(side)));
  }
  R().Set(20, Num(f.teams[0].goals));
  R().Set(21, Num(f.teams[1].goals));
  const std::int32_t c = f.clockSeconds;
  // The bounds belong to the earlier period: 2700 seconds, or 45 minutes, still gives 8590, while
  // 2701 gives 8591. Past 7200 the text is empty.
  R().Set(22, c <= 2700 ? Text(8590) : c <= 5400 ? Text(8591) : c <= 6300 ? Text(8592) : c <= 7200 ? Text(8593) : "");
  // Comes after the clock text because a shoot-out score replaces string 22.
  if (f.shootoutGoals[0] > 0 || f.shootoutGoals[1] > 0) {
    R().Set(2, Format(Text(1041), {f.shootoutGoals[0], f.shootoutGoals[1]}));
    R().Set(22, Text(8751));
  } else {
    R().Set(2, "");
  }
  return true;
}

// Uses the snapshot's goals, where POPUP_finalCount reads the live match.
std::int32_t FinalCount(std::int32_t side) {
  const PopupFacts& f = F();
  return POPUP_finalCountOf(f.teams[side].goals, f.shootoutGoals[side], f.shootoutGoals[1 - side]);
}

bool RuleForfeit() {
  const PopupFacts& f = F();
  if (!f.teams[0].forfeited && !f.teams[1].forfeited) return false;
  Images123();
  R().Set(1, Text(2151));
  // Names one team only; the home side is named whenever its flag is set, even if both are.
  R().Set(2, Format(Text(2152), {TeamName(f.teams[0].forfeited ? 0 : 1)}));
  R().Set(3, Format(Text(2132), {FinalCount(0), FinalCount(1)}));
  return true;
}

bool RuleLaterLeg() {
  const PopupFacts& f = F();
  if (f.legs < 2 || f.currentLeg <= 1) return false;
  Images123();
  R().Set(1, Text(1113));
  R().Set(2, TeamName(0) + " " + Text(2135) + " " + TeamName(1) + " ");
  // These are the goals carried over from before, not those of the current match.
  R().Set(3, Format(Text(2132), {f.teams[0].earlierLegGoals, f.teams[1].earlierLegGoals}));
  R().Set(4, f.legText);
  return true;
}

bool RuleHeadToHead() {
  const PopupFacts& f = F();
  if (f.h2hGames < 1) return false;
  Images123();
  R().Set(1, TeamName(0) + " " + Text(2135) + " " + TeamName(1));
  R().Set(2, Format(Text(8348), {f.h2hGames}));
  R().Set(3, Text(POPUP_resultTextId(0)) + " " + Num(f.h2hHomeWins));
  // Both win counts use the text for result 0, one per team, and the draw count is repeated for
  // each team in 6 and 8.
  R().Set(4, Text(POPUP_resultTextId(0)) + " " + Num(f.h2hAwayWins));
  R().Set(5, TeamName(0));
  R().Set(6, Text(POPUP_resultTextId(2)) + " " + Num(f.h2hDraws));
  R().Set(7, TeamName(1));
  R().Set(8, Text(POPUP_resultTextId(2)) + " " + Num(f.h2hDraws));
  return true;
}

bool RuleWelcome() {
  R().Set(1, Text(2130));
  R().Set(2, Text(2154));
  R().Set(3, Text(2131));
  R().Set(4, Text(2155));
  return true;
}

bool RuleVenue() {
  R().Set(1, Text(8345));
  R().Set(3, F().venueText);
  return true;
}

// Fills table places that have no popup of their own, so type numbers can index the table
// directly.
bool RuleRefuse() { return false;}
bool RuleTeamStatsGames() {
  (void)Setting("POPUP/MIN_TEAM_STATS_GAMES_PLAYED", 5);
  return false;
}
bool RuleSeasonGoal() {
  (void)Setting("POPUP/EVERY_NTH_PLAYER_SEASON_GOAL", 5);
  return false;
}

// The order of the list is the priority: the first type whose rule accepts wins, and the rest are
// not tried.
bool Choose(std::initializer_list<std::int32_t> candidates) {
  for (std::int32_t type : candidates) {
    // Set before the rule runs, so on success the record already holds the real type instead of
    // the chooser's number.
    R().popupType = type;
    if (PopupRuleTable[type]()) return true;
    // A refused rule may have written some strings already, as FeaturedShots does before its
    // minimum test, so the record is cleared before the next candidate.
    POPUP_clear();
  }
  return false;
}

bool RuleGoalChooser() {
  if (Choose({35, 34})) return true;
  // The candidates tried above changed the type, so it is set back to 6 for the plain goal popup.
  R().popupType = 6;
  return RuleGoal();
}
bool RuleChooser40() { return Choose({20, 1}); }
// Tries yellow cards, then the scorer's tally, then possession; the featured position comes last
// and needs nothing but a valid featured player.
bool RuleChooser41() { return Choose({24, 34, 21, 31}); }
bool RuleChooser42() { return Choose({22, 23, 32, 33}); }
bool RuleChooser44() {
  const PopupFacts& f = F();
  // Uses the same flags that RuleForfeit tests, so type 9 is picked only when it will accept.
  const std::int32_t type = f.teams[0].forfeited || f.teams[1].forfeited ? 9 : 14;
  R().popupType = type;
  return PopupRuleTable[type]();
}
// Starts with the combined team and player fouls, then the single player, then cards and the team
// totals.
bool RuleChooser46() { return Choose({28, 27, 24, 25, 26}); }

}  // namespace

// The position is the type number, and the choosers refer to types by number, so entries must not
// be moved or removed.
const PopupRule PopupRuleTable[47] = {
    RuleWelcome,             // 0
    RuleLaterLeg,            // 1
    RuleRefuse,              // 2
    RuleRefuse,              // 3
    RuleRefuse,              // 4
    RuleRefuse,              // 5
    RuleGoalChooser,         // 6
    RuleBooking,             // 7
    RuleRefuse,              // 8
    RuleForfeit,             // 9
    RuleRefuse,              // 10
    RuleRefuse,              // 11
    RuleSubstitutions,       // 12
    RuleMatchInformation,    // 13
    RuleBreakTime,           // 14
    RuleVenue,               // 15
    RuleTeamStatsGames,      // 16
    RuleTeamStatsGames,      // 17
    RuleRefuse,              // 18
    RuleRefuse,              // 19
    RuleHeadToHead,          // 20
    RulePossession,          // 21
    RuleTeamShots,           // 22
    RuleTeamShotsOnGoal,     // 23
    RuleYellowCards,         // 24
    RuleFoulsCommitted,      // 25
    RuleFoulsAgainst,        // 26
    RulePlayerFouls,         // 27
    RuleTeamAndPlayerFouls,  // 28
    RuleCorners,             // 29
    RuleBookingSecond,       // 30
    RuleFeaturedPosition,    // 31
    RuleFeaturedShots,       // 32
    RuleFeaturedShotsOnGoal, // 33
    RuleScorerGoals,         // 34
    RuleSeasonGoal,          // 35
    RuleLineUpHome,          // 36
    RuleLineUpAway,          // 37
    RuleFormationHome,       // 38
    RuleFormationAway,       // 39
    RuleChooser40,           // 40
    RuleChooser41,           // 41
    RuleChooser42,           // 42
    RuleGoalSecond,          // 43
    RuleChooser44,           // 44
    RuleLeadingSide,         // 45
    RuleChooser46,           // 46
};
// Guards the length only. Too few initialisers would still compile and leave null functions at the
// end.
static_assert(sizeof PopupRuleTable / sizeof PopupRuleTable[0] == kPopupTypeCount);

void POPUP_setFactsSource(PopupFactsSource source) { g_factsSource = source; }
void POPUP_setTextSource(PopupTextSource source) { g_textSource = source; }
const PopupFacts& POPUP_facts() { return g_facts; }

void POPUP_beginRequest() {
  // Starts from defaults because the gatherer leaves out what it cannot find; otherwise a scorer
  // or substitution from the last request could reappear.
  g_facts = PopupFacts();
  (g_factsSource ? g_factsSource : &POPUP_gatherMatchFacts)(g_facts);
}

// Both ends are included. Equal bounds return without drawing, so the random sequence does not
// advance.
std::int32_t RandomInRange(std::int32_t min, std::int32_t max) {
  if (min == max) return min;
  // Unsigned arithmetic avoids signed overflow for wide ranges. Across all 32-bit values the span
  // wraps to 0, which is why the draw is then used whole.
  const std::uint32_t span = std::uint32_t(max) - std::uint32_t(min) + 1u;
  const std::uint32_t draw = PRES_next(PRES_SEQUENCE);
  // For 3 to 5 the span is 3, so a draw of 7 leaves 1 and gives 4.
  return std::int32_t(std::uint32_t(min) + (span ? draw % span : draw));
}

// Built on first use, so it is ready even for a call made during static initialisation.
PopupRuleState& POPUP_ruleState() {
  static PopupRuleState state;
  return state;
}

// Clears the team limits, the showing count and the per-player table together; the next threshold
// test draws new limits.
void POPUP_resetRules() {
  POPUP_ruleState() = PopupRuleState();
  POPUP_thresholds().Reset();
}

namespace {
// Before each match and at a restart: the five team thresholds and the
// per-player foul table start afresh.
struct PopupThresholdsRegistration {
  // Runs while static objects are constructed, so the reset is registered without any explicit
  // call.
  PopupThresholdsRegistration() { MAIN_setSeam("statistics pop-up thresholds clear", &POPUP_resetRules); }
} g_popupThresholdsRegistration;
}  // namespace

// Minutes take as many digits as they need and seconds always two: 125 gives 2:05 and 6300 gives
// 105:00 with a colon as separator. Negative times count as 0.
std::string POPUP_clockText(std::int32_t seconds) {
  if (seconds < 0) seconds = 0;
  const std::string sep = Text(23026);
  // Only the first byte of the text is used, and a colon stands in when it is empty.
  const char separator = sep.empty() ? ':' : sep[0];
  const std::int32_t minutes = seconds / 60, secs = seconds % 60;
  // Minutes are cut to three digits below, so the longest result is six characters and its
  // terminator.
  char buf[16];
  if (minutes < 10)
    std::snprintf(buf, sizeof buf, "%01d%c%02d", int(minutes), separator, int(secs));
  else if (minutes < 100)
    std::snprintf(buf, sizeof buf, "%02d%c%02d", int(minutes), separator, int(secs));
  else
    std::snprintf(buf, sizeof buf, "%03d%c%02d", int(minutes % 1000), separator, int(secs));
  return buf;
}
