// Position suitability and the optimal assignment of the eleven.
#include "engine/sim/match/manage/teamsheet.h"

#include "engine/platform/settings/settings.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/manage/quickresult.h"
#include "engine/sim/match/manage/scenario.h"
#include "engine/sim/match/rules/ruleneighbours.h"
#include "engine/sim/match/setpieces/formation.h"
#include "engine/sim/match/setpieces/setplay.h"
#include "engine/sim/players/onpitch/onpitch.h"

namespace {

// Scores how well players suit position codes and uses those scores to fit a team to its formation
// in two ways. One builds an 11 by 11 cost table and has a solver hand out the formation's codes
// to the players already in playing slots. The other copies the team into a sheet, repairs it and
// writes slots and set-piece takers back; the read, repair and apply steps must run in that order.
// The repair pairs entry i with slot i, so it depends on the sheet being sorted again after
// changes of position.
constexpr std::int8_t kCategory[36] = {0, 1, 2, 2, 1, 1, 1, 3, 3, 6, 4, 4, 4, 7, 9, 6, 5, 5,
                                       5, 7, 10, 9, 8, 8, 8, 10, 11, 11, 11, 11, 11, 11, 0, 0, 0, 0};

// w(category, preferred position 0..31).
constexpr float kWeights[12][32] = {
    {1, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f,
     0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f},
    {0.1f, 1, 0.8f, 0.8f, 1, 1, 1, 0.8f, 0.8f, 0.6f, 0.7f, 0.7f, 0.7f, 0.6f, 0.2f, 0.5f,
     0.6f, 0.6f, 0.6f, 0.5f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f},
    {0.1f, 0.9f, 1, 1, 0.8f, 0.8f, 0.7f, 0.65f, 0.65f, 1, 0.8f, 0.8f, 0.65f, 0.6f, 0.8f, 0.7f,
     0.6f, 0.5f, 0.5f, 0.4f, 0.4f, 0.4f, 0.3f, 0.2f, 0.2f, 0.2f, 0.2f, 0.2f, 0.15f, 0.2f, 0.2f, 0.15f},
    {0.1f, 0.9f, 0.65f, 0.65f, 0.7f, 0.8f, 0, 1, 1, 0.6f, 0.65f, 0.8f, 0.8f, 1, 0.4f, 0.4f,
     0.5f, 0.5f, 0.6f, 0.7f, 0.8f, 0.2f, 0.2f, 0.2f, 0.3f, 0.4f, 0.15f, 0.2f, 0.2f, 0.15f, 0.2f, 0.2f},
    {0.1f, 0.8f, 0.6f, 0.7f, 0.75f, 0.75f, 0.75f, 0.7f, 0.6f, 0.8f, 1, 1, 1, 0.8f, 0.7f, 0.8f,
     1, 1, 1, 0.8f, 0.7f, 0.5f, 0.6f, 0.6f, 0.6f, 0.5f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f},
    {0.1f, 0.8f, 0.6f, 0.7f, 0.75f, 0.75f, 0.75f, 0.7f, 0.6f, 0.7f, 0.8f, 0.8f, 0.8f, 0.7f, 0.7f, 0.8f,
     1, 1, 1, 0.8f, 0.7f, 0.5f, 0.75f, 0.75f, 0.75f, 0.5f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f},
    {0.1f, 0.2f, 0.9f, 0.85f, 0.5f, 0.5f, 0.5f, 0.5f, 0.4f, 1, 0.95f, 0.9f, 0.7f, 0.4f, 1, 1,
     0.9f, 0.8f, 0.75f, 0.7f, 0.7f, 0.9f, 0.9f, 0.75f, 0.75f, 0.7f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f},
    {0.1f, 0.2f, 0.4f, 0.5f, 0.5f, 0.5f, 0.5f, 0.85f, 0.9f, 0.4f, 0.7f, 0.9f, 0.95f, 1, 0.7f, 0.7f,
     0.75f, 0.8f, 0.9f, 1, 1, 0.7f, 0.75f, 0.75f, 0.9f, 0.9f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f},
    {0.1f, 0.5f, 0.4f, 0.4f, 0.45f, 0.45f, 0.45f, 0.4f, 0.4f, 0.55f, 0.6f, 0.6f, 0.6f, 0.55f, 0.7f, 0.85f,
     0.9f, 0.9f, 0.9f, 0.85f, 0.7f, 0.8f, 0.9f, 1, 0.9f, 0.8f, 0.65f, 0.65f, 0.65f, 0.55f, 0.55f, 0.55f},
    {0.1f, 0.2f, 0.6f, 0.5f, 0.4f, 0.4f, 0.35f, 0.35f, 0.3f, 0.7f, 0.6f, 0.6f, 0.55f, 0.5f, 1, 1,
     0.85f, 0.85f, 0.75f, 0.75f, 0.7f, 1, 1, 0.85f, 0.75f, 0.7f, 0.55f, 0.55f, 0.5f, 0.55f, 0.5f, 0.5f},
    {0.1f, 0.2f, 0.3f, 0.35f, 0.35f, 0.4f, 0.4f, 0.5f, 0.6f, 0.5f, 0.55f, 0.6f, 0.6f, 0.7f, 0.7f, 0.8f,
     0.85f, 0.9f, 0.95f, 1, 1, 0.7f, 0.75f, 0.85f, 1, 1, 0.5f, 0.55f, 0.55f, 0.5f, 0.5f, 0.55f},
    {0.1f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f, 0.55f, 0.65f,
     0.65f, 0.7f, 0.65f, 0.65f, 0.55f, 0.65f, 0.7f, 0.8f, 0.7f, 0.65f, 1, 1, 1, 1, 1, 1},
};

// True when both are 0 or neither is: a goalkeeper goes only with code 0, and an outfield player
// only with another code.
bool KeeperCompatible(std::int32_t preferred, std::int32_t code) { return (preferred == 0) == (code == 0); }

}  // namespace

// Codes 32 to 35 and anything out of range share category 0 with the goalkeeper, so callers that
// want a meaningful weight for them must substitute a playing code first.
std::int32_t TEAMSHEET_category(std::int32_t code) { return code >= 0 && code < 36 ? kCategory[code] : 0; }

float TEAMSHEET_weight(std::int32_t category, std::int32_t preferred) {
  if (category < 0 || category > 11 || preferred < 0 || preferred > 31) return 0;
  return kWeights[category][preferred];
}

std::int32_t TEAMSHEET_ratingOf(const std::int32_t ratings[36], std::int32_t preferred, std::int32_t fatigue,
                                std::int32_t code) {
  if (code < 0 || code > 35) return 0;
  // Above 31 there is no position to suit, so the weight comes from the preferred position, while
  // the rating is still read at the code itself.
  const std::int32_t c = code > 31 ? preferred : code;
  if (c < 0 || c > 31) return 0;
  std::int32_t r = std::int32_t(TEAMSHEET_weight(TEAMSHEET_category(c), preferred) * float(ratings[code]));
  // The factor is exactly 1 at 25, so the reduction sets in without a jump.
  if (fatigue > 25) r = std::int32_t(float(125 - fatigue) / 100.0f * float(r));
  return r;
}

// Rows are players and columns are formation lines. rows keeps each row's index into the team's
// player array, so it holds only until that array is sorted again. Returns the number of rows
// filled; on 0 the codes may not have been set.
std::int32_t TEAMSHEET_assignmentCosts(std::int32_t side, std::int32_t costs[121], std::int32_t rows[11],
                                       std::int32_t codes[11]) {
  // Rows without a player and pairs that mix goalkeeper and outfield keep this prohibitive cost,
  // which leaves the table square even when fewer than eleven can play.
  for (int k = 0; k < 121; ++k) costs[k] = 9999;
  for (int k = 0; k < 11; ++k) rows[k] = -1;
  TEAM_DATA_T& d = TEAM_getData(side & 1);
  const FORMATION_DEF* f = FORMATION_findById(d.formationId);
  if (!f) return 0;
  for (int k = 0; k < 11; ++k) codes[k] = f->codes[k];
  std::int32_t used = 0;
  for (int i = 0; i < d.playerCount && i < kMaxSquad && used < 11; ++i) {
    const PLAYER_DATA_T& e = d.players[i];
    if (e.slot >= 32 || e.unavailable || e.pendingSubstitution) continue;
    rows[used] = i;
    const std::int32_t p = e.preferredPosition < 0 || e.preferredPosition > 31 ? 0 : e.preferredPosition;
    const std::int32_t own = PLAYERDATA_positionRating(&e, p);
    for (int c = 0; c < 11; ++c) {
      const std::int32_t code = codes[c];
      if (code < 0 || code > 31 || !KeeperCompatible(p, code)) continue;
      const float weighted = float(PLAYERDATA_positionRating(&e, code)) * TEAMSHEET_weight(TEAMSHEET_category(code), p);
      // The cost is what the player loses by leaving his preferred position: rated 80 there and 60
      // here with a weight of 0.5, he costs 80 - 30 = 50. Fatigue plays no part.
      costs[used * 11 + c] = own - std::int32_t(weighted);
    }
    ++used;
  }
  return used;
}

// Reassigns only the players already in playing slots; nobody comes in from the bench. The sort
// comes first because the row indices taken afterwards must stay valid until the slots are
// written.
void TEAMSHEET_assignFormation(std::int32_t side) {
  TEAM_DATA_T& d = TEAM_getData(side & 1);
  TEAM_sortPlayersBySlot(&d);
  std::int32_t costs[121], rows[11], codes[11], assignment[11];
  if (TEAMSHEET_assignmentCosts(side, costs, rows, codes) == 0) return;
  // Without a solution the slots stay as they were.
  if (!LAP_solve(costs, 11, assignment, 5000)) return;
  // Only the players who had a row take a position: an unavailable player
  // never gets a playing slot back.
  for (int r = 0; r < 11; ++r)
    if (rows[r] >= 0 && assignment[r] >= 0 && assignment[r] < 11) d.players[rows[r]].slot = codes[assignment[r]];
  TEAM_sortPlayersBySlot(&d);
}

// --- the repair --------------------------------------------------------------------------

namespace {

bool Unavailable(const TeamSheetEntry& e) { return e.injured || e.sentOff || e.otherUnavailable; }

// Codes from 32 up are off the pitch and accept anyone.
bool LineCompatible(const TeamSheetEntry& e, std::int32_t code) {
  return code >= 32 || KeeperCompatible(e.preferredPosition, code);
}

// Insertion sort by a key (the keys are unique by the read index).
template <typename Key>
void SortSheet(TeamSheet* s, Key key) {
  for (int i = 1; i < s->count; ++i) {
    TeamSheetEntry e = s->entries[i];
    const std::int64_t k = key(e);
    int j = i;
    for (; j > 0 && key(s->entries[j - 1]) > k; --j) s->entries[j] = s->entries[j - 1];
    s->entries[j] = e;
  }
}

// Position leads and the read index breaks ties: position 5 read at index 12 has key 5012. This
// holds while indices stay below 1000.
void ByPosition(TeamSheet* s) {
  SortSheet(s, [](const TeamSheetEntry& e) { return std::int64_t(e.position) * 1000 + e.indexAsRead; });
}
// The added 100 puts an unavailable entry behind every available one: position 4 at index 2
// becomes 104002, past a bench player's 32000s.
void ByPositionAvailableFirst(TeamSheet* s) {
  SortSheet(s, [](const TeamSheetEntry& e) {
    return std::int64_t(e.position + (Unavailable(e) ? 100 : 0)) * 1000 + e.indexAsRead;
  });
}

// Counts entries that can play the line they stand on, stopping at the first position at or past
// the limit, so it needs a sheet in position order.
std::int32_t Placed(const TeamSheet& s, std::int32_t limit) {
  std::int32_t placed = 0;
  for (int i = 0; i < s.count && s.entries[i].position < limit; ++i)
    if (LineCompatible(s.entries[i], s.slots[i])) ++placed;
  return placed;
}

void PassRoles(TeamSheet* s, std::int32_t fromKey, std::int32_t toKey) {
  for (auto& t : s->takers)
    if (t == fromKey) t = toKey;
}

}  // namespace

void TEAMSHEET_prepare(TeamSheet* s, const std::int32_t* codes, std::int32_t codeCount) {
  s->starters = 11;
  s->reservesCount = 19 - s->subsCount;
  for (int i = 0; i < kSheetLines; ++i)
    s->slots[i] = i < codeCount ? codes[i] : i < s->starters + s->subsCount ? 32 : 33;
  ByPosition(s);
}

std::int32_t TEAMSHEET_rating(const TeamSheetEntry& e, std::int32_t code) {
  return TEAMSHEET_ratingOf(e.ratings, e.preferredPosition, e.fatigue, code);
}

// Returns the index of the highest rated available entry from outside the line's group, or -1. A
// playing line draws on positions from 32 up, a bench line on those from 33 up. Goalkeepers are
// considered only for code 0, and nobody else is.
std::int32_t TEAMSHEET_bestReplacement(const TeamSheet& s, std::int32_t line) {
  if (line < 0 || line >= s.count) return -1;
  std::int32_t code = s.slots[line];
  std::int32_t threshold = 32;
  const bool bench = code == 32;
  if (bench) {
    // A bench line has no position of its own to rate against, so the entry's current one stands
    // in.
    code = s.entries[line].position;
    threshold = 33;
  }
  std::int32_t best = -1, bestRating = -1;
  for (int j = 0; j < s.count; ++j) {
    const TeamSheetEntry& e = s.entries[j];
    if (Unavailable(e)) continue;
    if (!(e.position >= threshold || !LineCompatible(e, code))) continue;
    if ((e.preferredPosition == 0) != (code == 0)) continue;
    const std::int32_t r = TEAMSHEET_rating(e, code);
    // Ties go to the later entry, and starting from -1 lets a rating of 0 still qualify.
    if (r >= bestRating) {
      bestRating = r;
      best = j;
    }
  }
  // The goal must not stay empty: with no goalkeeper left to bring in, the last entry on the sheet
  // is named, whatever his position.
  if (best < 0 && !bench && code == 0) return s.count - 1;
  return best;
}

// Works in stages: fill vacant lines, optionally swap in better players, replace the unavailable,
// then renumber by line. Entries move at each sort, so references and indices taken before one no
// longer name the same player.
void TEAMSHEET_repair(TeamSheet* s) {
  const std::int32_t placed = Placed(*s, 32);
  // Vacancies: a line whose player is missing or cannot play there.
  std::int32_t filled = 0;
  // Stops once as many players have come from the bench as there were lines not properly filled:
  // with 9 of 11 placed, after two arrivals.
  for (int i = 0; i < s->count && i < kSheetLines && filled < s->starters - placed; ++i) {
    const std::int32_t code = s->slots[i];
    if (code >= 32) break;
    TeamSheetEntry& e = s->entries[i];
    const bool compatible = LineCompatible(e, code);
    if (e.position == code && compatible) continue;
    const std::int32_t r = TEAMSHEET_bestReplacement(*s, i);
    if (r < 0 || r == i) continue;
    // Must be read before the position is overwritten below.
    const bool fromBench = s->entries[r].position >= 32;
    if (!compatible) e.position = 32;
    s->entries[r].position = code;
    ByPosition(s);
    if (fromBench) ++filled;
  }
  if (s->optimise) {
    // A swap reorders the sheet, so a second pass looks again at the lines the first one changed.
    for (int pass = 0; pass < 2; ++pass)
      for (int i = 0; i < s->count && i < s->subsCount + 11; ++i) {
        const std::int32_t r = TEAMSHEET_bestReplacement(*s, i);
        TeamSheetEntry& e = s->entries[i];
        // Only someone further down and outside the first eleven lines may come in, so starters
        // are not shuffled among themselves.
        if (r <= i || r < 11) continue;
        // Both are rated at the position at stake, and an equal rating changes nothing, which
        // avoids pointless swaps.
        if (TEAMSHEET_rating(s->entries[r], e.position) <= TEAMSHEET_rating(e, e.position)) continue;
        const std::int32_t p = e.position;
        e.position = s->entries[r].position;
        s->entries[r].position = p;
        // The newcomer inherits any set-piece duties. This must precede the sort, while e and r
        // still name the two players.
        PassRoles(s, e.playerKey, s->entries[r].playerKey);
        ByPositionAvailableFirst(s);
      }
  }
  // The limit decides how far this reaches: 32 covers the playing positions only, 33 the bench as
  // well.
  const std::int32_t inSquad = Placed(*s, s->squadLimit);
  for (int i = 0; i < inSquad && i < s->count; ++i) {
    TeamSheetEntry& e = s->entries[i];
    if (!Unavailable(e)) continue;
    const std::int32_t r = TEAMSHEET_bestReplacement(*s, i);
    // An index at or before i, or -1, means no one further down can step in; the player then drops
    // to the reserves with his old position kept in positionAsRead.
    if (r > i) {
      const std::int32_t p = e.position;
      e.position = s->entries[r].position;
      s->entries[r].position = p;
    } else {
      e.positionAsRead = e.position;
      e.position = 33;
    }
    ByPositionAvailableFirst(s);
  }
  std::int32_t playing = 0;
  for (int i = 0; i < s->count; ++i) playing += s->entries[i].position < 32 && !Unavailable(s->entries[i]) ? 1 : 0;
  // The value also tells the side: 2 for team 0, 3 for team 1. With eleven or more playing it is
  // left untouched.
  if (playing < 11) s->shortHanded = s->team == 0 ? 2 : 3;
  // Each line's player takes the line's code, in sheet order.
  ByPositionAvailableFirst(s);
  for (int i = 0; i < s->count; ++i) {
    TeamSheetEntry& e = s->entries[i];
    // Available entries come first here, so any gap closes by those behind moving up a line and
    // taking its code.
    e.position = Unavailable(e) ? 33 : s->slots[i];
    // Renumbering makes the last sort keep this new order among equal codes, such as the many at
    // 32, instead of falling back to the order first read.
    e.indexAsRead = i;
  }
  ByPosition(s);
}

// --- the match's sheets -------------------------------------------------------------------

namespace {

bool SheetRepairSuspended() { return Settings::Instance().GetInt("PLAYING_SAVED_HIGHLIGHTS") != 0; }

// The formation's codes in ascending order: the repair hands the lines out
// to the entries sorted by position, so the lines must ascend too.
std::int32_t SortedFormationCodes(const FORMATION_DEF& f, std::int32_t codes[kFormationSlots]) {
  const std::int32_t n = f.count < kFormationSlots ? f.count : kFormationSlots;
  for (int i = 0; i < n; ++i) {
    const std::int32_t c = f.codes[i];
    int j = i;
    for (; j > 0 && codes[j - 1] > c; --j) codes[j] = codes[j - 1];
    codes[j] = c;
  }
  return n;
}

}  // namespace

void TEAMSHEET_readMatchTeam(std::int32_t side, TeamSheet* s, const std::int32_t* codes, std::int32_t codeCount) {
  side &= 1;
  TEAM_DATA_T& d = TEAM_getData(side);
  // Phase 1 is treated apart throughout: injuries and dismissals are not read, only playing
  // positions are checked for the unavailable, and takers come from the team record instead of the
  // match data.
  const bool kickOff = MATCH_data().matchPhase == 1;
  const std::int32_t subs = Settings::Instance().GetInt("OPTIONS/NUM_SUBS");
  // The cap at 19 keeps the reserve count, 19 less this number, from going negative.
  s->subsCount = subs < 0 ? 0 : subs > 19 ? 19 : subs;
  s->squadLimit = kickOff ? 32 : 33;
  s->team = side;
  const std::int32_t n = d.playerCount < 0 ? 0 : d.playerCount > kSheetLines ? kSheetLines : d.playerCount;
  s->count = n;
  for (int i = 0; i < n; ++i) {
    const PLAYER_DATA_T& p = d.players[i];
    TeamSheetEntry& e = s->entries[i];
    e = TeamSheetEntry{};
    e.position = e.positionAsRead = p.slot;
    e.preferredPosition = p.preferredPosition < 0 || p.preferredPosition > 31 ? 0 : p.preferredPosition;
    if (!kickOff) {
      e.injured = p.injuryFlag;
      e.sentOff = p.sentOff != 0;
      e.otherUnavailable = p.unavailable;
    }
    e.playerKey = p.key;
    e.indexAsRead = i;
    // Entries 32 to 35 repeat the rating at the preferred position, matching the weight used for
    // those codes, so a player on the bench is rated at his own position.
    for (int j = 0; j < 36; ++j) e.ratings[j] = PLAYERDATA_positionRating(&p, j < 32 ? j : e.preferredPosition);
    e.fatigue = p.condition;
  }
  const TEAM_DEF_T& r = TEAM_getRecord(side);
  for (int k = 0; k < 4; ++k) {
    std::int32_t key = d.setPieceTakers[k];
    if (kickOff) key = r.setPiecePlayers[k] ? r.setPiecePlayers[k]->id : -1;
    // The second copy stays as read, so that applying the sheet can tell which takers changed.
    s->takers[k] = s->takersAsRead[k] = key;
  }
  TEAMSHEET_prepare(s, codes, codeCount);
}

// Players are found by key, since the sheet's order no longer matches the team's array; a key that
// is not found is skipped.
void TEAMSHEET_applyMatchTeam(const TeamSheet& s) {
  const std::int32_t side = s.team & 1;
  TEAM_DATA_T& d = TEAM_getData(side);
  TEAM_DEF_T& r = TEAM_getRecord(side);
  const bool kickOff = MATCH_data().matchPhase == 1;
  for (int i = 0; i < s.count; ++i) {
    const int k = TEAM_findPlayerIndex(&d, s.entries[i].playerKey);
    if (k >= 0) d.players[k].slot = s.entries[i].position;
  }
  for (int k = 0; k < 4; ++k) {
    // Unchanged takers are not written, which leaves the stored entry alone. The record holds
    // players and the match data holds keys, hence the two forms below.
    if (s.takers[k] == s.takersAsRead[k]) continue;
    if (kickOff) r.setPiecePlayers[k] = TEAM_findPlayerById(&r, s.takers[k]);
    else d.setPieceTakers[k] = s.takers[k];
  }
  if (!kickOff) {
    // Before kick-off the entries are walked in order to fill the pitch.
    TEAM_sortPlayersBySlot(&d);
    return;
  }
  // Reached only in phase 1, and after the slots are written, so the scheduled injuries and the
  // line positioning are set up on the new lineup.
  if (SCENARIO_active())
    if (Situation* sit = Situation::Get()) sit->AssignFutureInjuries(side);
  AI_refreshLinePositioning(side);
}

// Leaves the team untouched during saved highlights or when its formation is missing or empty. A
// nonzero optimise also lets better rated players from outside the eleven replace fit ones.
void TEAMSHEET_repairMatchTeam(std::int32_t side, std::int32_t optimise) {
  if (SheetRepairSuspended()) return;
  side &= 1;
  const FORMATION_DEF* f = FORMATION_findById(TEAM_getData(side).formationId);
  if (!f || f->count <= 0) return;
  std::int32_t codes[kFormationSlots];
  const std::int32_t codeCount = SortedFormationCodes(*f, codes);
  // Zeroed because the short-handed mark is only ever set by the repair, not cleared.
  TeamSheet sheet{};
  sheet.optimise = optimise != 0;
  TEAMSHEET_readMatchTeam(side, &sheet, codes, codeCount);
  TEAMSHEET_repair(&sheet);
  TEAMSHEET_applyMatchTeam(sheet);
}

// The team's formation changed in the match: its sheet is fitted to it.
void TEAM_writeBack(std::int32_t team) { TEAMSHEET_repairMatchTeam(team, 0); }
