#pragma once
// Match statistics: the team counters of the data blocks, the player
// counters of the entries, and the short event lists (goals, shots, fouls,
// injuries, bookings, substitutions and the chain of the last possessions)
// with their match times and places. Positions in the lists are kept in the
// orientation of the first half.
#include <cstdint>
#include <cstring>

#include "engine/platform/util/engmath.h"

struct Player;
struct PLAYER_DATA_T;

// A shot or goal from farther than this from the centre of the goal (pitch
// units, 15 yards) counts as long range; the commentary compares the last
// shot's distance with it too.
constexpr float STATS_LONG_RANGE = 720.0f;

// Team statistics (the data block's stats, in the match record's order).
enum : int {
  TS_CORNERS = 0,
  TS_OFFSIDES = 1,
  TS_SHOT_ATTEMPTS = 2,
  TS_SHOTS_ON_GOAL = 3,
  TS_NUM_GOALS = 4,
  TS_PASS_ATTEMPTS = 5,
  TS_PASSES = 6,
  TS_FOULS = 7,
  TS_YELLOW_CARDS = 8,
  TS_RED_CARDS = 9,
  TS_TACKLE_ATTEMPTS = 10,
  TS_TACKLES = 11,
  TS_SHOOTOUT_GOALS = 12,
  TS_SAVES = 13,
  TS_GOALS_CONCEDED = 14,
  TS_GOAL_KICKS = 15,
  TS_SHOOTOUT_SCORE = 16,
  TS_POSSESSION_PERCENT = 17,
  TS_DEF_POSS = 18,
  TS_ATT_POSS = 19,
  TS_MID_POSS = 20,
  TS_LEFT_POSS = 21,
  TS_RIGHT_POSS = 22,
  TS_CENTRE_POSS = 23,
  TS_MATCH_RESULT = 24,
};

// Player statistics (PLAYER_DATA_T::stats).
enum : int {
  PS_SHOTS,
  PS_SHOTS_ON_TARGET,
  PS_GOALS,
  PS_OWN_GOALS,
  PS_SHOOTOUT_GOALS,
  PS_CONCEDED_AS_NEAREST,
  PS_ASSISTS,
  PS_ASSISTED_SHOTS,
  PS_PASS_ATTEMPTS,
  PS_PASSES,
  PS_BALLS_WON,
  PS_BALLS_LOST,
  PS_FOULS,
  PS_FOULED,
  PS_TACKLE_ATTEMPTS,
  PS_TACKLES,
  PS_SAVES,
  PS_CONCEDED_AS_KEEPER,
  PS_DEFLECTIONS,
  PS_PENALTY_SAVES,
  PS_PENALTY_CONCEDED,
  PS_DRIBBLES,
  PS_CROSSES, PS_CROSS_ATTEMPTS,      // touch flag 0x20000
  PS_HEADERS, PS_HEADER_ATTEMPTS,     // flag 0x08 (also set-piece goals, header shots)
  PS_GROUND, PS_GROUND_ATTEMPTS,      // none of 0x20000, 0x08, 0x01
  PS_LOBS, PS_LOB_ATTEMPTS,           // flag 0x01
  PS_LONG_GOALS,
  PS_LONG_SHOTS,
  PS_SPECIAL_SHOTS, PS_SPECIAL_ON_TARGET,  // kind 0x10000
  PS_SPECIAL_GOALS,
  PS_DRIBBLE_COUNT,
  PS_HOLD_SECONDS,  // a float's bits
  // Balls of an opponent's last possession that the keeper took in open
  // play; not saves: most are crosses, long balls and shots going wide.
  PS_KEEPER_COLLECTIONS,
  PS_KEEPER_COLLECTIONS_MODE4,  // counted again in match mode 4
  kPlayerStatsUsed
};

struct GoalEntry {
  std::uint8_t flags;  // 0x01 team, 0x02 own goal, 0x04 penalty, 0x08 shoot-out period
  std::uint8_t period;
  std::int32_t scorerKey;
  std::uint16_t time;
  std::uint8_t goals0, goals1;
  COORD3 position;
  std::int32_t kind;
};
struct ShotEntry {
  std::uint8_t kindTeam;  // bit 7 team; 0 on target, 1 off, 2 dribble event
  std::int32_t playerKey;
  std::uint16_t time;
  COORD3 position;
};
struct FoulEntry {
  std::uint8_t kindTeam;  // bit 7 team; 0 foul, 1 or 2 tackles
  // The quick result's fouler or tackler (his entry index in the team
  // block); 0 in a played match, whose entries carry the position instead.
  std::uint8_t playerIndex;
  std::uint16_t time;
  COORD3 position;
};
struct InjuryEntry {
  std::uint8_t team, severity;
  std::uint16_t value;
  std::int32_t playerKey;
};
struct BookingEntry {
  std::uint8_t flags;  // 0x01 team, 0x02 red, 0x04 the third flag
  std::int32_t playerKey;
  std::uint16_t time;
};
struct SubstitutionEntry {
  std::uint32_t teamTime;  // bit 31 team, bits 0..30 time
  std::int32_t keyOn, keyOff;
};
struct PossessionEntry {
  const Player* player;
  std::uint32_t flags;
  std::int32_t user;
  COORD3 position;
  std::int32_t gameSecond;
};

constexpr int kGoalListMax = 40, kShotListMax = 120, kFoulListMax = 200, kInjuryListMax = 32, kBookingListMax = 20,
              kSubstitutionListMax = 60, kPossessionChainMax = 6;

struct StatsLists {
  GoalEntry goals[kGoalListMax];
  std::int32_t goalCount;
  ShotEntry shots[kShotListMax];
  std::int32_t shotCount;
  FoulEntry fouls[kFoulListMax];
  std::int32_t foulCount;
  InjuryEntry injuries[kInjuryListMax];
  std::int32_t injuryCount;
  BookingEntry bookings[kBookingListMax];
  std::int32_t bookingCount;
  SubstitutionEntry substitutions[kSubstitutionListMax];
  std::int32_t substitutionCount;
  PossessionEntry chain[kPossessionChainMax];
  std::int32_t chainCount;
  const Player* lastAssist;
  std::int32_t endMarkers[2];
  std::int32_t matchEndTime;  // -1 while the match runs
  std::uint8_t sendingOffPending;
  std::int32_t momentumGoalBase;
  // The ball motion of the last save counted (-1 none).
  std::int32_t savedMotion;
  // Per side, the balls its keeper collected (STATS_recordKeeperCollection).
  std::int32_t keeperCollections[2];
};
StatsLists& STATS_lists();
void STATS_reset();

// Appends to one of the lists; a full list drops its oldest entry first.
template <typename T, int N>
void STATS_appendEntry(T (&list)[N], std::int32_t& count, const T& entry) {
  if (count == N) {
    std::memmove(&list[0], &list[1], sizeof(T) * (N - 1));
    --count;
  }
  list[count++] = entry;
}

std::int32_t& STATS_player(PLAYER_DATA_T* e, int index);
// The entry of a team's player key (null when none).
PLAYER_DATA_T* STATS_entry(std::int32_t team, std::int32_t key);
std::int32_t STATS_matchTime();

void STATS_recordGoal(std::int32_t team, std::int32_t scorerKey, bool ownGoal, bool penalty, std::int32_t time,
                      bool shootout);
void STATS_recordShot(std::int32_t team, std::int32_t key, const COORD3& position, bool onTarget);
void STATS_recordShotAttempt(std::int32_t team, std::int32_t key, bool onTarget, bool force, std::uint32_t flags);
void STATS_recordPassAttempt(std::int32_t team, std::int32_t passerKey, std::uint32_t flags);
void STATS_recordPassCompleted(std::int32_t team, std::int32_t passerKey, std::uint32_t flags);
void STATS_recordFoul(const Player* fouler, const Player* victim, const COORD3& spot);
void STATS_recordOffside(std::int32_t team);
void STATS_recordTackle(std::int32_t team, std::int32_t key, bool won, bool kind);
void STATS_recordTackleAttempt(std::int32_t team, std::int32_t key);
void STATS_recordBallWon(std::int32_t team, std::int32_t key, bool interception);
void STATS_recordSave(std::int32_t team, std::int32_t key);
// The save of the ball in play, counted once however many of the save's
// reports (the dive's outcome, the keeper's contact with a ball heading for
// goal) come for the ball's motion.
void STATS_recordSaveOfBall(std::int32_t team, std::int32_t key);
// The keeper took a ball whose last possessor was an opponent: the side's and
// his collection counters (in match mode 4, his second counter).
void STATS_recordKeeperCollection(std::int32_t team, std::int32_t key, bool mode4);
void STATS_recordPenaltySave(std::int32_t team, std::int32_t key);
void STATS_recordDeflection(std::int32_t team, std::int32_t key);
void STATS_recordDribbleEvent(std::int32_t team, std::int32_t key, bool count);
void STATS_recordDribbleCount(std::int32_t team, std::int32_t key);
void STATS_addHoldTime(std::int32_t team, std::int32_t key, std::int32_t ticks);
void STATS_recordInjury(const Player* p, std::int32_t severity, std::int32_t value);
void STATS_addInjuryEntry(std::int32_t team, std::int32_t key, std::int32_t severity, std::int32_t value);
void STATS_recordSubstitution(std::int32_t team, std::int32_t keyOn, std::int32_t keyOff, std::int32_t time);
void STATS_recordBooking(std::int32_t team, std::int32_t key, bool red, std::int32_t time, bool flag);
void STATS_recordPossession(const Player* p, std::uint32_t flags);
const Player* STATS_findAssist(const Player* scorer, std::int32_t* outUser);
std::int32_t STATS_passPercent(std::int32_t team);
std::int32_t STATS_goalsWithShootout(std::int32_t team);
std::int32_t STATS_minutesPlayedOf(std::int32_t team, std::int32_t key);
const GoalEntry* STATS_newestGoal();
const BookingEntry* STATS_newestBooking();
const GoalEntry* STATS_findGoal(std::int32_t n, std::int32_t team, std::int32_t fromIndex);
void STATS_addPossessionTime(std::int32_t ticks, std::int32_t team, std::int32_t ignored, const COORD3& position);
void STATS_setEndMarkers(std::int32_t a, std::int32_t b);
bool STATS_isBooked(const Player* p);
// kind 1 yellow (a second becomes red), 2 red; true when the player is sent off.
bool STATS_bookPlayer(std::int32_t team, std::int32_t key, std::int32_t kind);
void STATS_executeSendingOff();
