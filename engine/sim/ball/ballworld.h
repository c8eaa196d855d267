#pragma once
// What the ball asks of the players, the teams and the match flow. The
// owners of those records implement these interfaces; until they land, the
// physics sandbox stands in. Statistics, indicators, the kick history and the
// second-touch report are recorded through the flow interface.
#include <cstdint>

#include "engine/platform/util/engmath.h"

struct Player;

class BallPlayers {
 public:
  virtual ~BallPlayers() = default;
  virtual int Side(const Player* player) = 0;
  // The player's index within his side (0 to 10).
  virtual int Index(const Player* player) = 0;
  // The end of the side's own goal (0: z = -L, 1: z = +L).
  virtual int EndIndex(int side) = 0;
  virtual COORD3 ActorPosition(const Player* player) = 0;
  // Formation slot 0.
  virtual bool IsGoalkeeper(const Player* player) = 0;
  virtual bool IsGoalThreat(const Player* player) = 0;
  virtual int TaskId(const Player* player) = 0;
  virtual float Facing(const Player* player) = 0;
  // The side's player nearest to the point, formation slot 0 excluded;
  // null when there is none.
  virtual const Player* NearestOutfield(int side, const COORD3& point, float* distance) = 0;
};

enum class BallStat {
  KeeperCollection,
  KeeperCollectionInMode4,
  InterceptionCredited,
  Interception,
  ReceivedPass,
  LostHeader,
  LostCross,
  LostLob,
  LostGroundPass,
  CompletedHeader,
  CompletedCross,
  CompletedLob,
  CompletedGroundPass,
};

class BallMatchFlow {
 public:
  virtual ~BallMatchFlow() = default;
  // The match situation (9: open play) and play state, the match-mode value.
  virtual int Situation() = 0;
  virtual int PlayState() = 0;
  virtual int MatchMode() = 0;
  // z of the third line at the given end.
  virtual float ThirdLineZ(int end) = 0;
  virtual void CountStat(BallStat stat, const Player* player) = 0;
  virtual void FlushPossessionTrace() = 0;
  // The side record's possession hook (events 53 or 56).
  virtual void PossessionHook(const Player* player) = 0;
  // Clears the pass-target references; the free-kick taker reference only
  // when freeKickTaker, the third reference only when thirdReference.
  virtual void ClearPassTargetReferences(bool freeKickTaker, bool thirdReference) = 0;
  virtual bool CurrentKickIsFreeKick() = 0;
  virtual bool SetPiecePending() = 0;
  virtual void ClearKeeperBallHeld() = 0;
  virtual void ClearKeeperHoldMark(int side) = 0;
  virtual void ZeroSideRunCounter() = 0;
  virtual void ZeroSecondRunCounter() = 0;
  virtual void SetBallHolder(int side, const Player* player) = 0;
  // Clears the ball holder of the player's team record if it is the player.
  virtual void ClearBallHolder(const Player* player) = 0;
  virtual void ZeroShotPressure() = 0;
  virtual void SetPossessionMark(int side, bool on) = 0;
  // The release's update of the marks (cleared on both sides after a
  // header, else set for a goalkeeper who held the ball long enough).
  virtual void UpdatePossessionMarksOnRelease(const Player* player, bool header) = 0;
  virtual void StampReleaseTimes() = 0;
  virtual const Player* RestartTaker() = 0;
  virtual void ClearRestartTaker() = 0;
  virtual void SecondTouchReport(const Player* kicker) = 0;
  virtual void RecordKick(const Player* kicker, std::uint32_t flags) = 0;
  // The goal-line crossing's match-flow references and the player the
  // event names when nobody has touched the ball.
  virtual void ClearGoalLineReferences() = 0;
  virtual const Player* GoalLineFallbackPlayer() = 0;
  virtual int CurrentKickSide() = 0;
  virtual void ResetSavePlans() = 0;
  virtual void AddIndicator(int type, int ticks, const COORD3& point) = 0;
  virtual void VibratePads(int strength, float heading, int ticks) = 0;
  // Twice the weather's rain value.
  virtual float RainAmount() = 0;
  virtual COORD3 KickOffSpot() = 0;
};

void BALL_connect(BallPlayers* players, BallMatchFlow* flow);
BallPlayers* BALL_players();
BallMatchFlow* BALL_flow();
