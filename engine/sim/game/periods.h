#pragma once
// The period table (how many periods, their real and nominal lengths, their
// ends and kick-off teams, how a draw is broken) and its rules.
#include <cstdint>

// Period kinds: what the end of a period means.
enum : std::int32_t {
  PK_NEXT = 0,
  PK_DRAW_STANDS = 1,
  PK_NEXT_IF_LEVEL = 2,
  PK_GOLDEN_GOAL = 3,
  PK_SHOOTOUT = 4,
  PK_FILLER = 5,
};

struct GAMEHALF_DEF {
  std::int32_t minutes;  // nominal length on the match clock
  std::int32_t kind;
  std::int32_t seconds;  // real length
  std::int32_t ends;
  std::int32_t startingTeam;
};

constexpr int kPeriodRows = 7;
GAMEHALF_DEF* GAME_periodTable();
// Zeroes the table (engine start).
void GAME_clearPeriodTable();

// type 0 normal, 2 shoot-out start, 3 the normal rules again, 6 scenario.
void GAME_setHalfRules(std::uint32_t type);
void GAME_setNextPeriod(std::int32_t index);
