#pragma once
// First touch trap animations: the 68 trap records built once from the
// animation bank, the evaluation that says whether one record fits the
// arriving ball (height window, contact point within reach, needed speed,
// turn and direction limits), the header-blip case and the ball's arrival
// side.
#include <cstdint>

#include "engine/sim/players/loco/trapdata.h"

struct Player;

// Evaluation flags (1 alone: the record fits) and the callers' presets.
enum : std::int32_t {
  TRAPEVAL_FITS = 1,
  TRAPEVAL_TOO_HIGH = 0x2,
  TRAPEVAL_TOO_LOW = 0x8,
  TRAPEVAL_TOO_FAR = 0x10,
  TRAPEVAL_TOO_FAST = 0x40,
  TRAPEVAL_TOO_SLOW = 0x80,
  TRAPEVAL_TURN = 0x100,
  TRAPEVAL_DIRECTION = 0x200,
  TRAPEVAL_NOTHING = 0x10000,
};

struct TrapEval {
  AnimData data;
  float heightRatio = 0;
  float angleError = 0;
  float reach = 0;
  float excess = 3.4028235e38f;
  float heightError = 3.4028235e38f;
  std::int32_t result = TRAPEVAL_NOTHING;
  float tolerance = 0;
};

// The 68 slots. Grids are [side][variant] with the side of trap_ballSide
// (0 chased, 1 and 2 the two sides); variant 1 is used when the user has
// requested a direction.
struct TrapTables {
  AnimData standingFoot[3][2];
  AnimData runningFoot[3][2];
  AnimData loftedA[3][2];
  AnimData loftedB[3][2];
  AnimData loftedC[3][2];
  AnimData loftedD[3][2];
  AnimData behind[2];
  AnimData sliding[3];
  AnimData standingGround[2];
  AnimData deadBall;
  AnimData closeTrap[2];
  AnimData closeGround;
  AnimData tight[2];
  // Ground, close ground, chest, foot and tight foot traps.
  AnimData sideStepLeft[5];
  AnimData sideStepRight[5];
  AnimData backPedal;
  // Forward, back, left and right.
  AnimData chest[4];
  AnimData overhead[2];
  AnimData turning[2];
};
inline constexpr int kTrapSlots = 68;
static_assert(sizeof(TrapTables) == kTrapSlots * sizeof(AnimData), "the trap tables hold 68 slots");

// Builds every slot (slots whose ids the bank lacks stay empty and the
// names are noted as missing), then the jostle tables. The number of slots
// built.
std::int32_t trap_initTables();
// Empties the tables: a set-up without a bank keeps no record of an
// earlier bank (whose sequences are gone).
void trap_clearTables();
const TrapTables& trap_tables();

// MISS_DRIBBLE_HEADER_BLIP_RATIO, read once; the reset reads it again.
float trap_blipRatio();
void trap_resetBlipRatio();

std::int32_t trap_evaluate(const Player* p, const AnimData& record, bool skipHeight, TrapEval* out,
                           std::int32_t ticksAhead);
// The start heading of a record for the player: the heading to the ball for
// a stationary record, else his direction of travel less its travel offset.
float trap_recordHeading(const Player* p, const AnimData& record);
bool trap_isHeaderBlip(const Player* p);
// The ball's arrival side (0 chased, 1 and 2) and the fine side (0, 1 or 2
// none).
void trap_ballSide(const Player* p, std::int32_t* side, std::int32_t* fineSide);
