#pragma once
// Holds, shields and dekes of the dribbler, and the judgement of a deke:
// the hold on the ball with its direction rounded to eighths, the turn
// intent, the shield against an opponent coming in, the goalkeeper and
// charging tacklers a deke may beat, the skill moves' playback rate and
// facing, and whether a deke aimed at an opponent beat him.
#include <cstdint>

#include "engine/sim/ball/control/dribble.h"
#include "engine/sim/players/anim/bank.h"
// dribble_forEachMove below reads the sequences' fields.
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/loco/animlist.h"

struct Player;

bool DRIBBLE_requestHold(Player* p, bool withButton, bool turn);
void DRIBBLE_releaseHold(Player* p);
bool dribble_isTurnIntent(const Player* p);
bool dribble_chooseShield(const Player* p, const Player* opponent, const MOVERT::CannedSequence** a,
                          const MOVERT::CannedSequence** b);
bool dribble_isDekeTarget(const Player* p, const Player* opponent);
// The opponent charges in with a tackle (task 34 early on).
bool PLAYER_isChargingTackler(const Player* tackler, const Player* p);
float PLAYER_getBone3Height(const Player* p);

// The playback rate of a deke and of a pace move; the deke keys are read
// once, the reset reads them again.
float DRIBBLE_dekeSpeed(const Player* p, const DEKE_INFO_DEF* deke);
float DRIBBLE_paceSpeed(const Player* p);
void DRIBBLE_resetDekeSpeeds();
// The facing a skill move plays on: the actor's facing with the branch's
// offset, the hold direction for pace moves or a kept hold, snapped to
// sixteenths for the stop turns.
float dribble_skillFacing(const Player* p, const MOVERT::CannedSequence* sequence, float offset, bool keepHold);

// The deke judgement against the nearest opponent at the move's start.
void dribble_snapshotOpponent(const Player* p, DekeSnapshot* snapshot);
bool dribble_isDekeAimed(const Player* p, const DekeSnapshot& snapshot);
bool dribble_didDekeBeatOpponent(const DekeSnapshot& snapshot, const Player* p);

// The heading from the player to the goal he attacks.
float dribble_headingToGoal(const Player* p);
// An angle inside a turn or exit window (tags 23 and 21: centre, minus
// range, plus range); false without the tag.
bool dribble_inWindow(const MOVERT::CannedSequence* s, int tag, float angle);

// The turn animation the dribble instance starts (one with branch points)
// and its clearing.
void DRIBBLE_noteTurnSequence(Player* p, const MOVERT::CannedSequence* sequence);
void DRIBBLE_clearTurnSequence(Player* p);
// True while the sub-state 1 checks are skipped for the noted turn.
bool dribble_isNotedTurnPlaying(const Player* p);

// Hold turns: the hold turn toward the direction (both outs get it); false
// when none or while a different one waits to replace the playing move.
inline constexpr std::int32_t kTurnSwitchRetries = 3;
bool dribble_chooseTurn(Player* p, const MOVERT::CannedSequence** a, const MOVERT::CannedSequence** b,
                        float direction);
// Skill turns by angle, the turn away from the nearest opponent (or toward
// the goal), the stop turn and whether a dribbler wants a skill turn.
void dribble_startSkillTurn(Player* p, float angle, bool asPending, std::uint8_t keepOnFail);
void dribble_turnAwayFromOpponent(Player* p, bool towardGoal, bool asPending);
void dribble_tryStopTurn(Player* p, float angle);
bool dribble_wantsSkillTurn(Player* p, const DRIBBLE_INFO_DEF* info);
// The automatic deke of every tick of the dribble's run: a hold on the
// button, a hold turn, a flick over a charging tackler, a jump over the
// diving keeper or a shield, set pending for the playback.
void dribble_dekeTryAutoAction(Player* p, DEKE_INFO_DEF* deke);

// Calls f for each canned ball-contact animation of the bank (category 26)
// whose flags hold all of `flags`, in bank order, until f answers false.
template <typename F>
void dribble_forEachMove(std::uint32_t flags, F&& f) {
  MOVERT::AnimBank* bank = MOVERT::MatchBank();
  if (!bank) return;
  for (std::int32_t i = 0; i < bank->SequenceCount(); ++i) {
    const MOVERT::CannedSequence* s = SEQ_asCanned(bank->At(i));
    if (!s || s->category != 26 || (s->flags & flags) != flags) continue;
    if (!f(s)) return;
  }
}
