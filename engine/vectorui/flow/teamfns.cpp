// Team-management script functions: formations, the team sheet, takers,
// substitutions, kicker lists and player comparison, read from the game
// database outside a match and from the side's match team data in one; the
// test line-up writers of the back-end start.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/data/db/dbfile.h"
#include "engine/data/db/overlay.h"
#include "engine/data/db/query.h"
#include "engine/data/db/update.h"
#include "engine/platform/settings/settings.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/game/teamsheet/dbchecks.h"
#include "engine/sim/game/teamsheet/dbsheet.h"
#include "engine/sim/match/manage/quickresult.h"
#include "engine/sim/match/rules/subs.h"
#include "engine/sim/match/setpieces/formation.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/vectorui/flow/guicall.h"
#include "engine/vectorui/flow/guiflow.h"
#include "engine/vectorui/flow/teamfns.h"
#include "engine/vectorui/runtime/kelhost.h"

using namespace Tabrin::Database;

namespace {

// Decides for most functions below whether the side's team data or the database is the source. A
// missing service reads as state 0, which selects the database.
bool InMatch() {
  const GuiFlowServices& s = GuiGetFlowServices();
  const std::int32_t state = s.matchState ? s.matchState() : 0;
  return state == 1 || state == 2;
}

// Independent of InMatch: both can be true at once, a case GuiSubPlayers and MatchSheet handle
// separately.
bool FrontEnd() {
  const GuiFlowServices& s = GuiGetFlowServices();
  return s.frontEndActive && s.frontEndActive();
}

// Only the lowest bit of the side counts, so the index stays 0 or 1: 2 gives side 0, 3 and -1 give
// side 1.
TEAM_DATA_T& Side(std::int32_t side) { return TEAM_getData(side & 1); }

// The side's player with the id, or its first player.
PLAYER_DATA_T& PlayerOf(std::int32_t side, std::int32_t id) {
  // An unknown id raises no error; the caller silently works on players[0]. Two unknown ids
  // therefore yield the same record, which GuiSubPlayers relies on to do nothing.
  TEAM_DATA_T& t = Side(side);
  PLAYER_DATA_T* p = TEAM_findPlayerDataOrNull(&t, id);
  return p ? *p : t.players[0];
}

// Line of a line-up position: 0 keeper, 1 to 8 defence, 9 to 25 midfield,
// 26 to 31 attack, 4 the bench and above.
std::int32_t LineOf(std::int32_t position) {
  if (position == 0) return 0;
  if (position >= 1 && position <= 8) return 1;
  if (position >= 9 && position <= 25) return 2;
  if (position >= 26 && position <= 31) return 3;
  return 4;
}

Database* Db() { return CurrentDatabase(); }

// The formation at a table index, or null when the table has none there
// (past its count, or a per-match place no team filled).
const FORMATION_DEF* FormationAt(std::int32_t index) {
  const FormationTable* t = FORMATION_getTable();
  if (!t || index < 0 || index >= t->count) return nullptr;
  const FORMATION_DEF* f = FORMATION_getEntry(index);
  return f && f->count > 0 ? f : nullptr;
}

// 0 stands for no database, no row for the team and a stored 0 alike; callers cannot tell them
// apart.
std::int32_t TeamWriteInt(std::int32_t team, const char* column) {
  if (!Db()) return 0;
  QueryRef q = CreateQuery(Db(), "teamwrite");
  q->SetCondition(AttribEquals<int>("teamid", team));
  RecordSetRef rs(q->Run());
  return rs->GetNumRecords() ? rs->GetRecord(0).GetInt(column) : 0;
}

// Changes an existing row only: a team without a teamwrite row is not given one.
void UpdateTeamWrite(std::int32_t team, const char* column, std::int32_t value) {
  if (!Db()) return;
  QueryRef q = CreateQuery(Db(), "teamwrite");
  q->SetCondition(AttribEquals<int>("teamid", team));
  AttribAssignment<int> u(ShortString(column), value);
  q->Update(u);
}

// A negative player selects the whole squad, while 0 is already treated as a player id. The caller
// must have checked Db() first. The inner join drops links without a players row; the outer joins
// keep players who lack rows in the other tables.
RecordSetRef SquadRows(std::int32_t team, std::int32_t player = -1) {
  QueryRef q = CreateQuery(Db(), "teamplayerlinks");
  if (player >= 0)
    q->SetCondition(ConditionAnd(AttribEquals<int>("teamid", team), AttribEquals<int>("playerid", player)));
  else
    q->SetCondition(AttribEquals<int>("teamid", team));
  q->InnerJoin("players");
  q->OuterJoin("playerstats", "career_internationals", "career_players_grown_attributes");
  return RecordSetRef(q->Run());
}

std::int32_t NumSubs() { return Settings::Instance().GetInt("OPTIONS/NUM_SUBS"); }
std::int32_t VisualSim() { return Settings::Instance().GetInt("VISUAL_SIM"); }

// The match's substitution suggestion for the side's player (0 when none,
// or when he is not on the pitch).
std::int32_t SubSuggestion(std::int32_t side, std::int32_t key) {
  // Reads the on-pitch records of the match rather than the team data, comparing their id with the
  // key used there. Only the first 11 places are searched, and empty ones are skipped.
  const TEAM_DEF_T& t = TEAM_getRecord(side & 1);
  for (int i = 0; i < t.playerCount && i < 11; ++i)
    if (const Player* p = t.players[i]; p && p->id == key) return p->SubOffSuggestion() ? 1 : 0;
  return 0;
}

// After a line-up change in the database: a taker or captain who left the
// pitch gives way.
void RebuildLineupData(std::int32_t team) {
  DB_fixKickTakers(team);
  DB_fixCaptain(team);
}

// Whether the formation table holds a formation of that number.
bool TableHasFormation(std::int32_t id) {
  const FormationTable* t = FORMATION_getTable();
  for (std::int32_t i = 0; t && t->entries && i < t->count; ++i)
    if (t->entries[i].id == id) return true;
  return false;
}

// --- Formations ---

void GuiGetFormationList(GuiRecord& r) {
  const FormationTable* t = FORMATION_getTable();
  // Rows are numbered by table index, so an unfilled place leaves a gap instead of shifting the
  // later names. Scripts can hand the same index to GuiSetFormation and GuiGetFormationData.
  for (std::int32_t i = 0; t && i < t->count; ++i)
    if (const FORMATION_DEF* f = FormationAt(i)) r["formationName"][i].Set(f->name);
}

// Team data and database hold a formation number, while scripts work with table indices, so the
// number is converted at the end. Outside a match the starting flag makes no difference and
// mentality is 0.
void Formation(GuiRecord& r, std::int32_t team, std::int32_t side, bool starting) {
  std::int32_t number, mentality = 0;
  if (InMatch()) {
    const TEAM_DATA_T& t = Side(side);
    number = starting ? t.savedFormation[0] : t.formationId;
    // A saved number of 0 means none was saved, so the current formation stands in for it.
    if (starting && number == 0) number = t.formationId;
    mentality = t.teamMentality;
  } else {
    number = TeamWriteInt(team, "formationid");
  }
  r["formation"].Set(FORMATION_findIndexById(number));
  r["mentality"].Set(mentality);
}
void GuiGetFormation(GuiRecord& r, std::int32_t team, std::int32_t side) { Formation(r, team, side, false); }
void GuiGetDefaultFormation(GuiRecord& r, std::int32_t team, std::int32_t side) { Formation(r, team, side, true); }

void ComputeTeamFormation(GuiRecord& r, std::int32_t formation, std::int32_t, std::int32_t) {
  r["formation"].Set(formation);
}

void GuiSetFormation(std::int32_t team, std::int32_t, std::int32_t index) {
  // Applies only outside a match; in one the call changes nothing.
  if (InMatch() || !Db()) return;
  const std::int32_t number = FORMATION_getId(index);
  // Choosing the formation the team already has skips both the write and the line-up repair.
  if (TeamWriteInt(team, "formationid") == number) return;
  // The repair is told only the team, not the formation, so the new number has to be in the
  // database before it runs.
  UpdateTeamWrite(team, "formationid", number);
  TEAMSHEET_repairDatabaseTeam(team, NumSubs(), false);
}

// Fills the columns common to both database-backed sheets; the callers add their own afterwards
// and advance k.
void WriteSheetPlayer(GuiRecord& r, std::int32_t k, const GetProxy& row, std::int32_t position, std::int32_t line) {
  r["playerid"][k].Set(row.GetInt("playerid"));
  r["number"][k].Set(row.GetInt("jerseynumber"));
  r["pos"][k].Set(position);
  r["prefpos"][k].Set(row.GetInt("preferredposition1"));
  r["linepos"][k].Set(line);
  r["fatigue"][k].Set(row.GetInt("_fatigue"));
  r["morale"][k].Set(row.GetInt("_morale"));
  r["injury"][k].Set(row.GetInt("_injury"));
  r["yellow"][k].Set(row.GetInt("_yellow"));
  r["red"][k].Set(row.GetInt("_red"));
  r["subbed"][k].Set(std::int32_t(0));
  r["name"][k].Set(row.GetString("_name"));
  r["overall"][k].Set(row.GetInt("_overall"));
}

void FrontEndSheet(GuiRecord& r, std::int32_t team) {
  RecordSetRef rows = SquadRows(team);
  std::int32_t k = 0;
  // Sorts by scanning: first by line-up slot, then by the line of the preferred position, then in
  // record order. Among several players sharing slot 32, one who prefers keeper comes before one
  // who prefers attack. k moves only on a match, so the rows have no gaps.
  for (std::int32_t slot = 0; slot < 36; ++slot)
    for (std::int32_t line = 0; line < 4; ++line)
      for (std::int32_t i = 0; i < rows->GetNumRecords(); ++i) {
        const GetProxy row = rows->GetRecord(i);
        if (row.GetInt("position") != slot || LineOf(row.GetInt("preferredposition1")) != line) continue;
        WriteSheetPlayer(r, k, row, slot, line);
        r["overallForPos"][k].Set(row.GetInt("_overall_from_current_position"));
        r["internationalDuty"][k].Set(row.GetInt("_isOnInternationalDuty"));
        r["EnableSubSuggest"][k].Set(std::int32_t(0));
        ++k;
      }
}

void MatchSheet(GuiRecord& r, std::int32_t side) {
  TEAM_DATA_T& t = Side(side);
  // With the front end active and VISUAL_SIM at 0 the line-up still comes from the team data, but
  // names, ratings and condition are read from the database row of each player.
  const bool fromDb = FrontEnd() && VisualSim() == 0 && Db();
  std::int32_t k = 0;
  for (std::int32_t slot = 0; slot < 36; ++slot)
    for (std::int32_t line = 0; line < 4; ++line)
      for (std::int32_t i = 0; i < t.playerCount && i < kMaxSquad; ++i) {
        const PLAYER_DATA_T& p = t.players[i];
        // A key of 0 marks an empty place. Slot and line order are the same as in FrontEndSheet.
        if (!p.key || p.slot != slot || LineOf(p.preferredPosition) != line) continue;
        if (fromDb) {
          RecordSetRef rows = SquadRows(t.teamId, p.key);
          // Leaving before k advances means a player without a database row does not leave an
          // empty row in the sheet.
          if (!rows->GetNumRecords()) continue;
          const GetProxy row = rows->GetRecord(0);
          WriteSheetPlayer(r, k, row, p.slot, line);
          r["teamid"][k].Set(side);
          // Slots 0 to 31 are pitch positions with a rating of their own. From 32 on there is no
          // position to rate, so the plain overall is shown.
          r["overallForPos"][k].Set(p.slot < 32 ? PLAYERDATA_positionRating(&p, p.slot) : row.GetInt("_overall"));
          r["marking"][k].Set(p.assignedOpponentKey);
          r["internationalDuty"][k].Set(row.GetInt("_isOnInternationalDuty"));
          r["EnableSubSuggest"][k].Set(std::int32_t(0));
          r["subsuggest"][k].Set(std::int32_t(0));
        } else {
          // Here the sheet ends with slot 32, so players in slots 33 to 35 get no row, unlike in
          // the database-backed branch.
          if (slot > 32) continue;
          r["playerid"][k].Set(p.key);
          r["teamid"][k].Set(side);
          r["number"][k].Set(GuiJerseyNumber(t.teamId, p.key));
          r["pos"][k].Set(p.slot);
          r["prefpos"][k].Set(p.preferredPosition);
          r["linepos"][k].Set(line);
          r["fatigue"][k].Set(p.condition);
          r["morale"][k].Set(p.morale);
          r["injury"][k].Set(std::int32_t(p.injuryFlag ? 1 : 0));
          r["yellow"][k].Set(p.booked);
          r["red"][k].Set(std::int32_t(p.sentOff > 0 ? 1 : 0));
          r["subbed"][k].Set(std::int32_t(p.leftAt > 0 ? 1 : 0));
          r["name"][k].Set(p.names[0]);
          r["overall"][k].Set(std::int32_t(p.attributes[ATTR_OVERALL]));
          r["overallForPos"][k].Set(std::int32_t(p.attributes[ATTR_OVERALL]));
          r["marking"][k].Set(p.assignedOpponentKey);
          r["internationalDuty"][k].Set(std::int32_t(p.internationalDuty));
          r["EnableSubSuggest"][k].Set(std::int32_t(1));
          // Only players in slots 0 to 31 can get a suggestion, and none do while VISUAL_SIM is 1.
          r["subsuggest"][k].Set(slot > 31 || VisualSim() == 1 ? 0 : SubSuggestion(side, p.key));
        }
        ++k;
      }
}

// Fills two things into one record: the player rows of the sheet and the drawn place of each
// formation slot. An index without a formation leaves the record untouched.
void GuiGetFormationData(GuiRecord& r, std::int32_t team, std::int32_t side, std::int32_t index) {
  const FORMATION_DEF* f = FormationAt(index);
  if (!f) return;
  // The side's tactics (its active tactic set) count only while its team
  // data is the sheet's source: outside a match they are a past match's.
  const TacticSet* tactics = nullptr;
  // A nonzero VISUAL_SIM makes the team data the source even outside a match.
  if (InMatch() || VisualSim() != 0) {
    MatchSheet(r, side);
    tactics = FORMATION_getTeamSets()->GetActiveSet(side);
  } else if (Db()) {
    // The repair comes first so that the sheet lists the line-up as repaired, not as it was found.
    TEAMSHEET_repairDatabaseTeam(team, NumSubs(), false);
    FrontEndSheet(r, team);
  }
  std::int32_t points[kFormationSlots][2] = {};
  std::int32_t rows[7][2] = {};
  // A side playing a formation of its own, which the table does not hold,
  // is drawn in that formation.
  if (tactics && !TableHasFormation(Side(side).formationId)) {
    // The index asked for does not matter in this case. The definition is a temporary built from
    // the side's tactics and used for the drawing only; the shared table is not changed.
    FORMATION_DEF custom{};
    FORMATION_fillFromTacticSet(&custom, tactics, 0);
    FORMATION_layoutDefForDisplay(&custom, points, rows);
  } else {
    FORMATION_layoutForDisplay(f->id, points, rows);
  }
  // Slot 0 has no run settings, so slot i reads entry i - 1: slot 10 reads entry 9. Without
  // tactics both columns are 0.
  for (std::int32_t i = 0; i < kFormationSlots; ++i) {
    r["x"][i].Set(points[i][0]);
    r["y"][i].Set(points[i][1]);
    // Slots 1 to 10: the attacking and defending run settings.
    r["offence"][i].Set(std::int32_t(i > 0 && tactics ? tactics->slotRole[i - 1] : 0));
    r["defence"][i].Set(std::int32_t(i > 0 && tactics ? tactics->slotStyle[i - 1] : 0));
  }
}

// --- Substitutions and takers ---

void GuiSubPlayers(std::int32_t team, std::int32_t side, std::int32_t a, std::int32_t b) {
  // Three routes: without the front end the running match is asked for the substitution; with it
  // and a match state, the team data is rearranged directly; otherwise the two squad links in the
  // database trade positions.
  if (!FrontEnd()) {
    SUBS_request(side & 1, a, b);
    return;
  }
  if (InMatch()) {
    PLAYER_DATA_T& pa = PlayerOf(side, a);
    PLAYER_DATA_T& pb = PlayerOf(side, b);
    // The same player twice, or two ids that both fell back to the first player, would be a swap
    // with itself.
    if (&pa == &pb) return;
    // The records swap places in the team order; the line-up slot, the
    // slot assigned at the last save and whether the place started the
    // match stay with the place, so each takes over the other's slot: those
    // are exchanged first, then the records.
    std::swap(pa.slot, pb.slot);
    std::swap(pa.lineupSlot, pb.lineupSlot);
    std::swap(pa.starter, pb.starter);
    // pa and pb name places, not players. If place 3 held A in slot 5 and place 14 held B in slot
    // 32, the swaps above give A 32 and B 5; this one then moves B to place 3 and A to place 14,
    // so place 3 still carries slot 5.
    std::swap(pa, pb);
    // A taker or the captain who left the pitch gives way.
    SUBS_validateTakers(side & 1);
    SUBS_validateCaptain(side & 1);
    return;
  }
  if (!Db()) return;
  // 36 stands for a player without a link in this team; it lies just past the slots 0 to 35 that
  // FrontEndSheet lists.
  auto positionOf = [&](std::int32_t player) {
    RecordSetRef rs = SquadRows(team, player);
    return rs->GetNumRecords() ? rs->GetRecord(0).GetInt("position") : 36;
  };
  // Both positions are read before either is written. With A at 5 and B at 33, reading B only
  // after moving A would still work, but reading A again would give 33 and the exchange would be
  // lost.
  const std::int32_t posA = positionOf(a), posB = positionOf(b);
  auto move = [&](std::int32_t player, std::int32_t position) {
    QueryRef q = CreateQuery(Db(), "teamplayerlinks");
    q->SetCondition(ConditionAnd(AttribEquals<int>("teamid", team), AttribEquals<int>("playerid", player)));
    AttribAssignment<int> u(ShortString("position"), position);
    q->Update(u);
  };
  move(a, posB);
  move(b, posA);
  RebuildLineupData(team);
}

void GuiGetSubsLeft(GuiRecord& r, std::int32_t side) {
  // With the front end active the answer is a fixed 3, and the match count is not asked.
  r["subsleft"].Set(FrontEnd() ? 3 : SUBS_getRemaining(side & 1));
}

// The two arrays run in parallel, and the first four places also index setPieceTakers. Captain
// must stay last because the code below treats index 4 as the captain.
const char* const kTakerKinds[] = {"leftcorner", "rightcorner", "freekick", "penalty", "captain"};
const char* const kTakerColumns[] = {"leftcornerkicktakerid", "rightcornerkicktakerid", "kicktakerid",
                                     "penaltytakerid", "captain"};

void GuiGetSpecialTeamPlayerIds(GuiRecord& r, std::int32_t team, std::int32_t side) {
  for (int k = 0; k < 5; ++k) {
    // In a match the ids come from the side's data and otherwise from the teamwrite row, where 0
    // also covers a missing row.
    std::int32_t id;
    if (InMatch())
      id = k < 4 ? Side(side).setPieceTakers[k] : Side(side).captainKey;
    else
      id = TeamWriteInt(team, kTakerColumns[k]);
    r[kTakerKinds[k]].Set(id);
  }
}

void GuiSetSpecialTeamPlayer(std::int32_t team, std::int32_t side, InlineString kind, std::int32_t player) {
  int k = 0;
  while (k < 5 && std::strcmp(kind.c_str(), kTakerKinds[k]) != 0) ++k;
  // Reaching 5 means no kind matched. The call then traces the name and changes nothing.
  if (k == 5) {
    KelTrace("GuiSetSpecialTeamPlayer: unknown kind '%.32s'\n", kind.c_str());
    return;
  }
  // A change in a match touches the side's data only, and the database keeps its own takers;
  // outside a match it is the reverse.
  if (InMatch()) {
    if (k < 4)
      Side(side).setPieceTakers[k] = player;
    else
      Side(side).captainKey = player;
    return;
  }
  UpdateTeamWrite(team, kTakerColumns[k], player);
}

// Lists players in slots below 32, in squad order rather than by slot.
void GuiGetKickerList(GuiRecord& r, std::int32_t team, std::int32_t side) {
  std::int32_t k = 0;
  if (InMatch()) {
    const TEAM_DATA_T& t = Side(side);
    for (std::int32_t i = 0; i < t.playerCount && i < kMaxSquad; ++i) {
      const PLAYER_DATA_T& p = t.players[i];
      if (p.slot >= 32) continue;
      r["playerid"][k].Set(p.key);
      r["number"][k].Set(GuiJerseyNumber(t.teamId, p.key));
      r["playername"][k].Set(p.names[0]);
      r["pos"][k].Set(p.slot);
      // The attribute numbers feed the same script fields as the database columns below: 13
      // matches finishing, 14 shotpower, 33 longshotaccuracy and 0 _overall.
      r["shotacc"][k].Set(std::int32_t(p.attributes[13]));
      r["shotpow"][k].Set(std::int32_t(p.attributes[14]));
      r["longshot"][k].Set(std::int32_t(p.attributes[33]));
      r["overall"][k].Set(std::int32_t(p.attributes[0]));
      r["redcard"][k].Set(std::int32_t(p.sentOff ? 1 : 0));
      r["foot"][k].Set(std::int32_t(p.footFlag));
      ++k;
    }
    return;
  }
  if (!Db()) return;
  RecordSetRef rows = SquadRows(team);
  for (std::int32_t i = 0; i < rows->GetNumRecords(); ++i) {
    const GetProxy row = rows->GetRecord(i);
    // The bench is left out, as in the match branch. These rows carry no redcard field, which is
    // set only from match data.
    if (row.GetInt("position") >= 32) continue;
    r["playerid"][k].Set(row.GetInt("playerid"));
    r["number"][k].Set(row.GetInt("jerseynumber"));
    r["playername"][k].Set(row.GetString("_name"));
    r["pos"][k].Set(row.GetInt("position"));
    r["longshot"][k].Set(row.GetInt("longshotaccuracy"));
    r["shotacc"][k].Set(row.GetInt("finishing"));
    r["shotpow"][k].Set(row.GetInt("shotpower"));
    r["overall"][k].Set(row.GetInt("_overall"));
    r["foot"][k].Set(row.GetInt("preferredfoot"));
    ++k;
  }
}

void GuiGetPKShootoutKickers(GuiRecord& r, std::int32_t side) {
  TEAM_DATA_T& t = Side(side);
  // The order is built first because the keys read in the loop come from it; the returned count
  // limits the rows.
  const int n = TEAM_buildShootoutOrder(&t);
  for (int i = 0; i < n; ++i) {
    const PLAYER_DATA_T& p = PlayerOf(side, TEAM_getShootoutKey(&t, i));
    r["kickerId"][i].Set(p.key);
    r["kickerName"][i].Set(p.names[0]);
    r["kickerPower"][i].Set(std::int32_t(p.attributes[14]));
    r["kickerAccuracy"][i].Set(std::int32_t(p.attributes[13]));
    r["kickerFoot"][i].Set(std::int32_t(p.footFlag));
    r["kickerPos"][i].Set(p.slot);
  }
}

// (attribute, text number) rows of the player comparison.
constexpr std::int32_t kCompareRows[24][2] = {
    {1, 334},  {2, 335},  {10, 318}, {15, 328}, {16, 329}, {9, 315},  {17, 330}, {4, 339},
    {6, 303},  {5, 301},  {7, 308},  {11, 319}, {8, 312},  {13, 325}, {14, 326}, {33, 342},
    {32, 336}, {29, 340}, {12, 323}, {30, 307}, {31, 321}, {34, 341}, {36, 338}, {35, 324}};

void GuiGetCompareInGameAttributes(GuiRecord& r, std::int32_t sideA, std::int32_t a, std::int32_t sideB,
                                   std::int32_t b) {
  const PLAYER_DATA_T& pa = PlayerOf(sideA, a);
  const PLAYER_DATA_T& pb = PlayerOf(sideB, b);
  for (std::int32_t row = 0; row < 24; ++row) {
    const std::int32_t attribute = kCompareRows[row][0], text = kCompareRows[row][1];
    // Attribute 36 is shown one higher than stored, so a 3 appears as 4. Both players get the same
    // step, which keeps the comparison fair.
    const std::int32_t extra = attribute == 36 ? 1 : 0;
    // The number is appended as digits: the first row, text 334, gives "$6334". attribId carries
    // the same number without the prefix.
    r["attribName"][row].Set("$6" + std::to_string(text));
    r["attribId"][row].Set(text);
    r["attribVal"][row].Set(std::int32_t(pa.attributes[attribute]) + extra);
    r["attribValComp"][row].Set(std::int32_t(pb.attributes[attribute]) + extra);
  }
}

}  // namespace

// Answers 0 without a database or without a link between team and player. It runs a query on each
// call, and the match sheet and kicker list call it once per row.
std::int32_t GuiJerseyNumber(std::int32_t team, std::int32_t player) {
  if (!Db()) return 0;
  QueryRef q = CreateQuery(Db(), "teamplayerlinks");
  q->SetCondition(ConditionAnd(AttribEquals<int>("teamid", team), AttribEquals<int>("playerid", player)));
  RecordSetRef rs(q->Run());
  return rs->GetNumRecords() ? rs->GetRecord(0).GetInt("jerseynumber") : 0;
}

void SetTestLineupPlayer(std::int32_t player, std::int32_t team, std::int32_t i) {
  if (!Db()) return;
  const FORMATION_DEF* f = FORMATION_findById(TeamWriteInt(team, "formationid"));
  // The i-th listed player takes the position code of formation slot i. Without a formation, or
  // with i beyond its slots, he goes to 32, the bench.
  const std::int32_t position = f && i >= 0 && i < kFormationSlots ? f->codes[i] : 32;
  {
    QueryRef q = CreateQuery(Db(), "teamplayerlinks");
    // Whoever holds the position in this team is removed before the insert, so the new player does
    // not share it with him.
    q->SetCondition(ConditionAnd(AttribEquals<int>("teamid", team), AttribEquals<int>("position", position)));
    q->Delete();
  }
  NewRowKey key;
  // Both key parts are marked as given; the team goes first and the player second.
  key.given[0] = key.given[1] = 1;
  key.value[0] = team;
  key.value[1] = player;
  // The list index doubles as the shirt number, so it may clash with the rest of the squad until
  // GuiTestLineup has the numbers fixed.
  AttribAssignment<int> pos(ShortString("position"), position), j(ShortString("jerseynumber"), i);
  TeamPlayerLinkInserter(key, Db()).Insert(pos, j);
  // The second player in the list becomes taker of all set pieces and captain, as kTakerColumns
  // includes the captain column.
  if (i == 1)
    for (const char* column : kTakerColumns) UpdateTeamWrite(team, column, player);
}

void SetTestAccessories(std::int32_t player, std::int32_t i) {
  if (!Db()) return;
  // The start index repeats after 11 players and the five ids follow on from it: i = 12 gives j =
  // 1 and accessories 1 to 5. The colours are 1 to 5 for each player.
  const std::int32_t j = i % 11;
  QueryRef q = CreateQuery(Db(), "players");
  q->SetCondition(AttribEquals<int>("playerid", player));
  AttribAssignment<int> a1(ShortString("accessoryid1"), j), a2(ShortString("accessoryid2"), j + 1),
      a3(ShortString("accessoryid3"), j + 2), a4(ShortString("accessoryid4"), j + 3),
      a5(ShortString("accessoryid5"), j + 4), c1(ShortString("accessorycolor1"), 1),
      c2(ShortString("accessorycolor2"), 2), c3(ShortString("accessorycolor3"), 3),
      c4(ShortString("accessorycolor4"), 4), c5(ShortString("accessorycolor5"), 5);
  q->Update(a1, a2, a3, a4, a5, c1, c2, c3, c4, c5);
}

void GuiTestLineup() {
  const struct {
    const char* players;
    const char* team;
  } kLists[] = {{"PLAYERID1", "HOME_TEAM"}, {"PLAYERID2", "AWAY_TEAM"}};
  Settings& s = Settings::Instance();
  for (const auto& list : kLists) {
    const std::int32_t team = s.GetInt(list.team);
    const std::string ids = s.GetStringOr(list.players, "");
    std::int32_t i = 0;
    for (std::size_t from = 0; from < ids.size();) {
      std::size_t comma = ids.find(',', from);
      if (comma == std::string::npos) comma = ids.size();
      // Empty parts are skipped without using up an index: "10,,12" puts player 10 at index 0 and
      // player 12 at index 1.
      if (comma > from) {
        const std::int32_t player = std::atoi(ids.substr(from, comma - from).c_str());
        SetTestLineupPlayer(player, team, i);
        SetTestAccessories(player, i);
        ++i;
      }
      // After the last id, comma equals the length, so this steps past the end and stops the loop.
      from = comma + 1;
    }
    // The listed players took over slots and shirt numbers of the squad.
    RebuildLineupData(team);
    // Runs once per team after the whole list is in, and also when the list was empty.
    DB_fixJerseyNumbers(team);
  }
}

// The registered functions live in the unnamed namespace, so code elsewhere can reach them only by
// these names. GuiTestLineup and GuiJerseyNumber are not script functions and are called directly.
void GuiRegisterTeamFunctions() {
  GuiRegister("GuiGetFormationList", &GuiGetFormationList);
  GuiRegister("GuiGetFormation", &GuiGetFormation);
  GuiRegister("GuiGetDefaultFormation", &GuiGetDefaultFormation);
  GuiRegister("ComputeTeamFormation", &ComputeTeamFormation);
  GuiRegister("GuiSetFormation", &GuiSetFormation);
  GuiRegister("GuiGetFormationData", &GuiGetFormationData);
  GuiRegister("GuiSubPlayers", &GuiSubPlayers);
  GuiRegister("GuiGetSubsLeft", &GuiGetSubsLeft);
  GuiRegister("GuiGetSpecialTeamPlayerIds", &GuiGetSpecialTeamPlayerIds);
  GuiRegister("GuiSetSpecialTeamPlayer", &GuiSetSpecialTeamPlayer);
  GuiRegister("GuiGetKickerList", &GuiGetKickerList);
  GuiRegister("GuiGetPKShootoutKickers", &GuiGetPKShootoutKickers);
  GuiRegister("GuiGetCompareInGameAttributes", &GuiGetCompareInGameAttributes);
}
