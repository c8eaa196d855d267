#pragma once
// Volleys, headers and first-time kicks: for one kick request at a moving
// ball, the candidate animations (the 48 contact-point records registered
// by name and kick animations picked from the bank by flags) are listed,
// scored, sorted and tried against the forecast ball with the trap
// evaluation; the first that meets the ball is the kick's contact solution.
#include <cstdint>

#include "engine/sim/ball/control/dribble.h"
#include "engine/sim/ball/control/trap.h"

struct Player;

// Result words of a solve.
enum : std::uint32_t {
  CONTACT_MEETS = 1,
  CONTACT_OUTSIDE_WINDOW = 0x400,
  CONTACT_AFTER_TRAP = 0x8000,
  CONTACT_NOTHING = 0x10000,
  CONTACT_FALLBACK = 0x20000,
};

inline constexpr int kContactRecordCount = 48;
// The candidates' scores: a priority candidate, and the base and reach bonus
// of the others.
inline constexpr float kContactPriorityScore = 43.75f;
inline constexpr float kContactBaseScore = 8.75f;

// The contact solution: the record tried (with its angle offset) and the
// fallback mark; the miss values of the best attempt.
struct ContactSolution {
  AnimData record;
  float angleOffset = 0;
  bool fallback = false;
  bool header = false;
  TrapEval eval;
  float horizontalMiss = 3.4028235e38f;
  float verticalMiss = 3.4028235e38f;
  std::uint32_t result = CONTACT_NOTHING;
  float missValue() const { return horizontalMiss + (verticalMiss > 0 ? verticalMiss + 96 : 0.0f); }
};

// Registers the 48 contact-point records from the bank (names it lacks are
// left empty and noted); the number built.
std::int32_t CONTACT_registerRecords();
// A registered record by name (the first of that name), null when none.
const AnimData* CONTACT_record(const char* name);
// The two records of "0SP_HEADER_SHOT_CP".
const AnimData* CONTACT_headerShotA();
const AnimData* CONTACT_headerShotB();

// The list operations beyond CONTACT_LIST::addSequence.
bool CONTACT_addRecord(CONTACT_LIST* list, const AnimData* record, const AnimData* alternative, float reach,
                       bool priority);
// The candidates in the order they are tried (highest score first).
void CONTACT_sort(CONTACT_LIST* list);
std::uint32_t CONTACT_solve(CONTACT_LIST* list, Player* p, float wantedHeading, ContactSolution* out,
                            ContactSolution* best);
std::uint32_t dribble_tryContactRecord(Player* p, float wantedHeading, const AnimData* record,
                                       ContactSolution* out, ContactSolution* best, const AnimData* alternative,
                                       bool allowOutside, bool trap);
// The canned sequence a record plays for the contact height and the turn.
const MOVERT::CannedSequence* CONTACT_playedSequence(const AnimData& d, float heightRatio, float angle);
std::uint32_t dribble_solveContact(Player* p, ContactSolution* solution, bool trap);

void dribble_addJumpHeaders(Player* p, std::int32_t sideCode, CONTACT_LIST* list);
void dribble_addHeaders(Player* p, std::int32_t sideCode, std::int32_t kickClass, CONTACT_LIST* list,
                        bool priority);
void dribble_addPassVolleys(Player* p, CONTACT_LIST* list);
void dribble_addShotVolleys(Player* p, CONTACT_LIST* list);
void dribble_addVolleyShots(Player* p, KickContactSolution* solution, CONTACT_LIST* list);
bool dribble_mayBicycleKick(const Player* p);
bool dribble_isHeaderMiss(const ContactSolution& solution);
// First-time kicks of the ball at the feet: keyed kick animations by the
// request's kick flags and launch speed (Algorithms of the ground kicks).
void dribble_addGroundKicks(Player* p, KickContactSolution* solution, CONTACT_LIST* list, std::uint32_t flags);
// The keyed kick for flags and angle (foot 1 right, 2 left, 0 chosen by the
// angle), passed through the star table and added with no reach.
void dribble_addKickAnimation(Player* p, std::uint32_t flags, float angle, CONTACT_LIST* list, std::int32_t foot);
// The special kicks' permissions.
bool dribble_mayVolleyShot(const Player* p, float pressure, std::uint32_t flags);
bool dribble_mayVolleyPass(const Player* p, const COORD3& target, float pressure, std::int32_t sector);
bool dribble_mayFlickVolley(const Player* p, float distance, float pressure, std::int32_t sector);
// The contact style of a first contact by the ball's arrival side: 1 from
// the left, 2 from the right, 0 straight on, chased, or once he has touched
// the ball.
std::int32_t dribble_contactStyle(const Player* p, const DRIBBLE_INFO_DEF* info);
// A header at a ball flying past within reach (8 ticks ahead, at least 96
// high): the miss and jump headers tried in order, then the header list.
bool dribble_tryMissHeader(Player* p, ContactSolution* solution, float reach);
// The run and position tasks' header attempt: a miss header that meets the
// ball between 80 and 144 (scaled) high enters the dribble and plays its
// contact; false (the dribble left again) when it cannot.
bool dribble_tryHeaderAt(Player* p, float reach);

// The kick's contact selection of the dribbling code: the candidates of the
// player's request solved against the forecast ball; the solution the
// dribble's contact plays, and the solve's result word (bit 1 meets, 0x20000
// a near miss with the head taken as a fallback when allowMissHeader is set).
std::uint32_t dribble_solveKickContactList(Player* p, KickContactSolution* out, bool allowMissHeader);
// Converts a solved record into the dribble's contact solution.
bool CONTACT_toKickSolution(const Player* p, const ContactSolution& solved, KickContactSolution* out);
// The engine set-up's step of the ball control: the contact-point records,
// the trap and jostle tables, the star tables and the kick contact solver
// (the dribble's default is kept when the bank has no contact records).
void CONTROL_setupBallControl();
