#pragma once
// The record the play-by-play commentary chooses its lines from (the kind of
// match, the teams, standings, previous results, derby and big-match flags),
// and its debug binds to settings keys.
#include <cstdint>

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
  std::int32_t reserved[6];
  int (*callback)();
  std::int32_t situationMode;
  // Two words without a known reader: one cleared, one "no value" (255).
  std::int32_t clearedExtra, noValueExtra;
};

extern CommentaryContext g_commentaryContext;

// What the match state hands the commentary record.
struct CommentaryMatchState {
  std::int32_t competitionFlag;  // 0: a league match
  const char* competition;
  std::int32_t leagueTeams, leagueGames, homeRank, awayRank;  // ranks from 0
  std::int32_t stats[12];
  std::int32_t homeTeamId, awayTeamId, homeTeamWord, awayTeamWord;
  std::int32_t specialMatch;
};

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
