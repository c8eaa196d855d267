#pragma once
// Out-of-play reactions: each player's short list of reaction items while
// the ball is out (wait, move, play a reaction, slow down, watch a player),
// built from the effective restart type and where the players stand, with
// the match's seeded draws. The list builders and the choosers of the
// generic and focus lists live here; the per-tick running of the items is
// the player task's.
#include <cstdint>

#include "engine/platform/util/engmath.h"

namespace MOVERT {
class CannedSequence;
}

enum : std::int32_t { OOP_WAIT = 0, OOP_MOVE = 1, OOP_REACTION = 2, OOP_SLOW = 3, OOP_WATCH = 4 };
constexpr std::uint32_t kOopReactionBit = 0x400000;

struct OOP_REACTION_ITEM {
    std::int32_t type;
    std::int32_t flags;
    COORD3 destination;
    COORD3 lookAt;
    std::uint8_t celebrate;
    std::int32_t watched;  // player handle, -1 none
    float speed;
    std::int32_t subState;
    std::int32_t value;
    std::int32_t duration;
    std::int32_t slowMode;
    std::uint8_t slowFlag;
    bool hasLookAt;
    // Set while the item runs: its reaction sequence with that sequence's
    // entry speed, the tick a slow item's reaction ends, a move's turn
    // offset.
    const MOVERT::CannedSequence* sequence;
    float entrySpeed;
    std::int32_t endTick;
    float turnOffset;
};

// Six items and the closing wait that follows the last of them.
constexpr int kOopListItems = 6;
struct OOP_REACTION_DEF {
    OOP_REACTION_ITEM items[kOopListItems + 1];
    std::int32_t count;
    std::int32_t current;
    std::int32_t itemTicks;
    float turnBias;
    std::int32_t slowMode;
    std::int32_t origin;  // 0 none, 1 focus list, 2 generic list
};

// The builders append while fewer than six items are held; a seventh is
// dropped.
void OOP_clear(OOP_REACTION_DEF* d);
bool OOP_addWait(OOP_REACTION_DEF* d, std::int32_t ticks);
bool OOP_addMove(OOP_REACTION_DEF* d, const COORD3& destination, std::int32_t value, float speed, bool celebrate,
                 std::int32_t duration);
bool OOP_addReaction(OOP_REACTION_DEF* d, std::int32_t flags, const COORD3* lookAt, std::int32_t duration);
// A reaction written with exactly these flags.
bool OOP_addPlainReaction(OOP_REACTION_DEF* d, std::int32_t flags);
bool OOP_addSlow(OOP_REACTION_DEF* d, const COORD3* lookAt, std::int32_t mode, bool flag, std::int32_t duration);
bool OOP_addWatch(OOP_REACTION_DEF* d, std::int32_t player, std::int32_t duration);
// The wait without duration after the last item: it always has room.
void OOP_close(OOP_REACTION_DEF* d);

// What the choosers read of the match. Players are handles (team x 11 +
// index), -1 none.
struct OopMatchView {
    virtual ~OopMatchView() = default;
    virtual std::int32_t Team(std::int32_t p) const { return p / 11; }
    virtual bool IsGoalkeeper(std::int32_t p) const { return p % 11 == 0; }
    virtual COORD3 Position(std::int32_t p) const = 0;
    virtual float MoveSpeed(std::int32_t /*p*/) const { return 0.0f; }
    virtual float MoveDirection(std::int32_t /*p*/) const { return 0.0f; }
    virtual float AnimMoveSpeed(std::int32_t p) const { return MoveSpeed(p); }
    // Restart types: current R, as set up R0, before its last change Rp,
    // pending Rn.
    virtual std::int32_t RestartType() const = 0;
    virtual std::int32_t RestartTypeAtSetUp() const { return RestartType(); }
    virtual std::int32_t PreviousRestartType() const { return RestartType(); }
    virtual std::int32_t PendingRestartType() const { return RestartType(); }
    virtual bool FinalWhistle() const { return false; }
    virtual std::int32_t PracticeMode() const { return 0; }
    // The player a goal is credited to, and the own-goal player (or -1).
    virtual std::int32_t Scorer() const { return -1; }
    virtual std::int32_t OwnGoalPlayer() const { return -1; }
    // The player the foul or stoppage names second (P) and the player it is
    // credited to (S).
    virtual std::int32_t StoppagePlayer() const { return -1; }
    virtual std::int32_t DefendingGoalkeeper() const { return -1; }
    virtual std::int32_t PenaltyTaker() const { return -1; }
    // The team-mate of a player nearest to him, -1 none.
    virtual std::int32_t NearestTeamMate(std::int32_t /*p*/) const { return -1; }
    // 0 when the team's goal is at -z.
    virtual std::int32_t TeamDirection(std::int32_t /*team*/) const { return 0; }
    virtual float HalfX() const { return 3360.0f; }
    virtual float HalfZ() const { return 5040.0f; }
    virtual COORD3 PenaltySpot(std::int32_t /*end*/) const { return COORD3{0, 0, 0}; }
    virtual std::int32_t LastToucher() const { return -1; }
    virtual COORD3 RestartSpot() const { return COORD3{0, 0, 0}; }
    // Offside: the attacking team, its offside line's z, and whether the
    // player's appeal tick is still ahead.
    virtual std::int32_t AttackingTeam() const { return 0; }
    virtual float OffsideLine(std::int32_t /*team*/) const { return 0.0f; }
    virtual bool AppealAhead(std::int32_t /*p*/) const { return false; }
    // The ball-out stoppage: the second-last toucher, the team restarting,
    // the tick the ball went out and the tick the restart is due, the
    // point where it left the pitch, the record's second point, the player
    // it names, its flag and bit set.
    virtual std::int32_t SecondLastToucher() const { return -1; }
    virtual std::int32_t RestartingTeam() const { return -1; }
    virtual std::int32_t BallOutTick() const { return 0; }
    virtual std::int32_t RestartDueTick() const { return 0; }
    virtual COORD3 OutPoint() const { return RestartSpot(); }
    virtual COORD3 SecondPoint() const { return RestartSpot(); }
    virtual std::int32_t NamedPlayer() const { return -1; }
    virtual bool StoppageFlag() const { return false; }
    virtual std::uint32_t StoppageBits() const { return 0; }
    // The goalkeeper state that says a keeper will be at the ball: true
    // when it reads 1 with its tick at most 119 ticks ahead.
    virtual bool KeeperDueAtBall(std::int32_t /*keeper*/) const { return false; }
    // The player of a team nearest to a point, skipping one, -1 none.
    virtual std::int32_t NearestOfTeam(std::int32_t /*team*/, const COORD3& /*at*/, std::int32_t /*except*/) const {
        return -1;
    }
    virtual float GoalHalfWidth() const { return 201.408f; }
    virtual float CrossbarHeight() const { return 136.96f; }
    // The player's previous task.
    virtual std::int32_t PreviousTask(std::int32_t /*p*/) const { return -1; }
};

// The point reached from `at` along heading `direction` (turns) in `ticks`
// ticks while the speed moves by 0.2 a tick from `speed` towards `target`.
COORD3 OOP_projectAlong(const COORD3& at, float speed, float direction, int ticks, float target);

// The effective restart type the choosers go by.
std::int32_t OOP_effectiveRestartType(const OopMatchView& v);
bool oop_chooseGenericPlayerReactions(std::int32_t player, OOP_REACTION_DEF* d, const OopMatchView& v);
bool oop_chooseFocusPlayerReactions(std::int32_t player, OOP_REACTION_DEF* d, const OopMatchView& v);
