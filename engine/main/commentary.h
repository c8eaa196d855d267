#pragma once
// The record the play-by-play commentary chooses its lines from (the kind of
// match, the teams, standings, previous results, derby and big-match flags),
// and its debug binds to settings keys.
#include <cstdint>

// Win, draw, defeat.
struct CommentaryTableReach {
  std::int32_t best[3], worst[3];
};

struct CommentaryContext {
  // The fields with a settings key in debug mode, in key order.
  std::int32_t gameMode, matchType, firstMatchHome, firstMatchAway, cupType, matchLeg;
  std::int32_t leagueTeams, leagueGames, currentHomeGame, currentAwayGame, homeRank, awayRank;
  std::int32_t prevHomeScore, prevAwayScore, aggregateHomeScore, aggregateAwayScore;
  std::int32_t homeStreak, awayStreak;

  char competition[64];
  std::int32_t homeTeamId, awayTeamId;
  std::int32_t homeTeamWord, awayTeamWord, gamesToPlay;
  std::int32_t stats[12];
  std::int32_t specialMatch, derby, clearedWord, topThreeClash;
  std::int32_t bigMatch;
  // The first four of the six words set to -1: the tie thresholds (home,
  // away and two more), -1 unset.
  std::int32_t tieThresholds[4] = {-1, -1, -1, -1};
  std::int32_t reserved[2];
  int (*callback)();
  std::int32_t situationMode;
  // A word without a known reader, cleared; and the "no value" word: the
  // qualifying position of a cup group, 255 none.
  std::int32_t clearedExtra;
  std::int32_t qualifyingPosition = 255;
  // Per side (home, away) and per result of this match, the best and the
  // worst final league position still open to it, 0 first place (all 0
  // without a league table).
  CommentaryTableReach reach[2]{};
};

extern CommentaryContext g_commentaryContext;

// One team's line of the league table before the match.
struct LeagueStanding {
  std::int32_t teamId, points, played;
};

// What the match state hands the commentary record.
struct CommentaryMatchState {
  std::int32_t competitionFlag;  // 0: a cup tie
  const char* competition;
  std::int32_t leagueTeams, leagueGames, homeRank, awayRank;  // ranks from 0
  std::int32_t stats[12];
  std::int32_t homeTeamId, awayTeamId, homeTeamWord, awayTeamWord;
  std::int32_t specialMatch;
  // The league table, when the match state has one (null: none).
  const LeagueStanding* table;
  std::int32_t tableTeams;
  // In a cup group, how many teams go through (0: not a group).
  std::int32_t groupQualifiers;
  // Without a table, the positions still open to each side as the match
  // state hands them over (used when `hasReach`).
  bool hasReach;
  CommentaryTableReach reach[2];
};

// A win is worth this many points, a draw one.
constexpr std::int32_t kLeagueWinPoints = 3;
// The final league positions still open to a team after this match's
// result (0 win, 1 draw, 2 defeat), counted from 0 for first place: at
// best, the teams it cannot catch even winning every game left (ties
// going its way); at worst, the teams that can still reach its points
// while it loses every game left (ties going theirs). The opponent takes
// the other side of the result; the season has `seasonGames` a team.
// False when either team is missing from the table.
bool MAIN_tableReach(const LeagueStanding* table, std::int32_t teams, std::int32_t seasonGames,
                     std::int32_t teamId, std::int32_t opponentId, CommentaryTableReach* out);

struct TeamPair {
  std::int32_t a, b;
};
constexpr int kDerbyPairs = 40;
extern const TeamPair kDerbies[kDerbyPairs];
struct TeamBit {
  std::int32_t team, bit;
};
constexpr int kTeamBits = 12;
extern const TeamBit kTeamBitTable[kTeamBits];

// Binds the eighteen keyed fields when "AUDIO_TOURNAMENT_DEBUG" is set;
// returns 1 then, else 0.
int MAIN_audioTournamentBinds();
// Fills the record from the match state; returns 255.
int MAIN_audioMatchContext(const CommentaryMatchState& match);
bool MAIN_isDerby();
// The bit of the home (0) or away (1) team, 0 when the team has none.
std::int32_t MAIN_teamRivalryBit(int side);
