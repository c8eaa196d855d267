#pragma once
// Penalty challenge scoring (practice mode 28): one record per kick of a
// series of at most 10, filled from the match events while the kick is under
// way and scored when the shoot-out flow closes it. Outside practice mode 28
// every entry does nothing.
#include <cstdint>

constexpr int kPenaltyChallengeKicks = 10;
// The least a scored kick earns, whatever the point values.
constexpr std::int32_t kPenaltyChallengeGoalMinimum = 5;

struct PenaltyChallengeKick {
    std::int32_t points;
    std::int32_t multiplier;
    std::int32_t aimClass;  // 3: the kick does not count
    std::int32_t zone;      // 0..5 in the goal mouth, 6 none
    bool woodworkA, woodworkB;
    bool scored;
};

// The point values. The match engine sets none of them: all are 0 in play
// unless a caller gives others.
struct PenaltyChallengePoints {
    std::int32_t base = 0, newAimClass = 0, newZone = 0;
    std::int32_t firstWoodworkA = 0, laterWoodworkA = 0, firstWoodworkB = 0, laterWoodworkB = 0;
    std::int32_t miss = 0, missAfterChange = 0, repeatedEmptyKick = 0;
};

struct PenaltyChallengeState {
    PenaltyChallengeKick kicks[kPenaltyChallengeKicks];
    std::int32_t kickIndex, total, best;
    std::int32_t aimClassCount[3];
    std::int32_t zoneCount[7];
    std::int32_t woodworkACount, woodworkBCount;
    bool possessionChanged;
    std::int32_t aimCode;
    // From the strike (event 90) to the close: the events of the kick under
    // way fill its record. The shoot-out's rules hear the kick's goal or
    // miss first and close it at once, so its outcome event reaches the
    // challenge only after the close, when no kick is under way.
    bool kickUnderWay;
    // The kick's goal or miss has reached its record.
    bool outcomeReported;
    PenaltyChallengePoints points;
};

// The event-bus listener for events 90, 91, 50, 16, 51, 61 and 62.
void PENALTYCHALLENGE_onEvent(std::int32_t id, const void* payload);
// Registers the listener with the sizes the events carry.
void PENALTYCHALLENGE_registerListeners();
void PENALTYCHALLENGE_finishKick();
std::int32_t PENALTYCHALLENGE_getKickIndex();
std::int32_t PENALTYCHALLENGE_getPreviousMultiplier();
bool PENALTYCHALLENGE_isBestReached();
// The goal-mouth zone of a point (x across, y up) for the current aim code.
std::int32_t PENALTYCHALLENGE_goalZone(float x, float y, std::int32_t aimCode);
// A new series: every record, count and the total cleared; the best value
// and the point values stay.
void PENALTYCHALLENGE_reset();
// Closes the kick under way with the outcome the shoot-out decided: a goal
// or a miss its own event has not yet reported is filled in as that event
// would, then the kick is closed.
void PENALTYCHALLENGE_closeKick(bool scored);
void PENALTYCHALLENGE_setBest(std::int32_t best);
void PENALTYCHALLENGE_setPoints(const PenaltyChallengePoints& points);
const PenaltyChallengeState& PENALTYCHALLENGE_state();
