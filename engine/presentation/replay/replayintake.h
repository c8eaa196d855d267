#pragma once
// The replay event intake: the event-bus listener that turns shots, saves,
// fouls, ball controls and the like into replay events of the live history,
// each with the pitch zones of its point.
#include <cstdint>

// One player as the intake reads him.
struct ReplayActorFacts {
    std::int32_t team = 0;
    std::int32_t id = 0;
    float position[3] = {};
    // The team's playing direction flag (1: toward -z).
    std::int32_t direction = 0;
};

// What the intake reads of the match. Players are the pointers the event
// payloads carry; null names nobody.
struct ReplayIntakeView {
    virtual ~ReplayIntakeView() = default;
    virtual bool Actor(const void* player, ReplayActorFacts* out) const = 0;
    virtual void Ball(float out[3]) const = 0;
    virtual std::uint32_t Tick() const = 0;
    virtual std::int32_t RestartType() const { return 0; }
    // The player the rules recorded last; the last kicker, the possessor
    // and the previous possessor of the ball.
    virtual const void* RecordedLast() const { return nullptr; }
    virtual const void* LastKicker() const { return nullptr; }
    virtual const void* Possessor() const { return nullptr; }
    virtual const void* PreviousPossessor() const { return nullptr; }
    virtual const void* NearestOpponent(const void* player) const {
        (void)player;
        return nullptr;
    }
    // The penalty taker and the goalkeeper facing him.
    virtual const void* PenaltyTaker() const { return nullptr; }
    virtual const void* FacingKeeper() const { return nullptr; }
    virtual bool GoalThreat(const void* player) const {
        (void)player;
        return false;
    }
    // Half the pitch width and length, in whole units.
    virtual std::int32_t PitchHalfWidth() const { return 1632; }
    virtual std::int32_t PitchHalfLength() const { return 2520; }
    // The match event report of a replay event (code, team, player).
    virtual void Report(std::uint32_t code, std::int32_t team, std::int32_t playerId) const {
        (void)code, (void)team, (void)playerId;
    }
};

void REPLAY_setIntakeView(const ReplayIntakeView* view);
// Registers the listener and builds the zone table from the view's pitch.
void REPLAY_registerIntake();
void REPLAY_onIntakeEvent(std::int32_t id, const void* payload);
