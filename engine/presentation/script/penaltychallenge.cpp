// Penalty challenge scoring.
#include "engine/presentation/script/penaltychallenge.h"

#include <cstddef>
#include <cstring>

#include "engine/sim/game/game.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/match/rules/ruleneighbours.h"

namespace {

PenaltyChallengeState g_challenge{};

bool ChallengeActive() { return GAME_flow().practiceMode == 28; }

// A field of the strike's record (event 90), whose kicker takes a pointer's
// room before the aim's words.
std::int32_t StruckField(const void* payload, std::size_t offset) {
    std::int32_t v = 0;
    if (payload) std::memcpy(&v, static_cast<const std::uint8_t*>(payload) + offset, sizeof v);
    return v;
}

PenaltyChallengeKick* CurrentKick() {
    // Past the tenth kick there is no record: the event is ignored.
    if (g_challenge.kickIndex < 0 || g_challenge.kickIndex >= kPenaltyChallengeKicks) return nullptr;
    return &g_challenge.kicks[g_challenge.kickIndex];
}

void StoreZone(PenaltyChallengeKick& k) {
    const COORD3 at = RULES_state().restartReference;
    k.zone = PENALTYCHALLENGE_goalZone(at.x, at.y, g_challenge.aimCode);
    ++g_challenge.zoneCount[k.zone];
}

std::int32_t ContinuedMultiplier() {
    const std::int32_t i = g_challenge.kickIndex;
    return i == 0 ? 1 : g_challenge.kicks[i - 1].multiplier + 1;
}

void ApplyRepeatRule(PenaltyChallengeKick& k) {
    if (k.aimClass != 3 || k.zone != 6) return;
    for (int i = 0; i < g_challenge.kickIndex; ++i)
        if (g_challenge.kicks[i].aimClass == 3 && g_challenge.kicks[i].zone == 6) {
            k.points += g_challenge.points.repeatedEmptyKick;
            return;
        }
}

}  // namespace

std::int32_t PENALTYCHALLENGE_goalZone(float x, float y, std::int32_t aimCode) {
    const PitchConstants& p = PITCH_constants();
    const float w = p.goalHalfWidth, h = p.goalHeight;
    const float w3 = w / 3.0f, h2 = h / 2.0f;
    struct Box {
        float x0, x1, y0, y1;
        std::int32_t zone;
    };
    const Box order[6] = {
        {-w, -w3, h2, h, 2}, {-w3, w3, h2, h, 1}, {w3, w, h2, h, 0},
        {-w, -w3, 0, h2, 5}, {-w3, w3, 0, h2, 4}, {w3, w, 0, h2, 3},
    };
    for (const Box& b : order)
        if (x >= b.x0 && x <= b.x1 && y >= b.y0 && y <= b.y1) return b.zone;
    switch (aimCode) {
        case 0: return 0;
        case 2: return 1;
        case 3: return 2;
        default: return 6;
    }
}

void PENALTYCHALLENGE_onEvent(std::int32_t id, const void* payload) {
    if (!ChallengeActive()) return;
    PenaltyChallengeKick* k = CurrentKick();
    if (!k) return;
    PenaltyChallengeState& c = g_challenge;
    const PenaltyChallengePoints& v = c.points;
    // Between a close and the next strike the events belong to no kick: the
    // miss's restart event (16) and a goal heard after the rules closed its
    // kick would otherwise fill the next kick's record.
    if (id != 90 && !c.kickUnderWay) return;
    switch (id) {
        case 90: {
            c.kickUnderWay = true;
            c.outcomeReported = false;
            c.possessionChanged = false;
            const std::int32_t aim = StruckField(payload, offsetof(PenaltyStruckRecord, aimClass));
            if (aim >= 0 && aim <= 2) ++c.aimClassCount[aim];
            k->aimClass = aim;
            c.aimCode = StruckField(payload, offsetof(PenaltyStruckRecord, aimCode));
            break;
        }
        case 91:
            if (k->aimClass != 3) c.possessionChanged = true;
            break;
        case 51:
            c.outcomeReported = true;
            if (k->aimClass == 3) break;
            StoreZone(*k);
            k->scored = true;
            break;
        case 16:
        case 50:
            c.outcomeReported = true;
            if (k->aimClass == 3) break;
            StoreZone(*k);
            k->scored = false;
            if (!k->woodworkA && !k->woodworkB) {
                k->multiplier = 0;
                k->points = c.possessionChanged ? v.missAfterChange : v.miss;
            }
            break;
        case 61:
            if (k->aimClass == 3 || k->woodworkA) break;
            k->woodworkA = true;
            k->points = ++c.woodworkACount == 1 ? v.firstWoodworkA : v.laterWoodworkA;
            break;
        case 62:
            if (k->aimClass == 3 || k->woodworkB) break;
            k->woodworkB = true;
            k->points = ++c.woodworkBCount == 1 ? v.firstWoodworkB : v.laterWoodworkB;
            break;
        default: break;
    }
}

void PENALTYCHALLENGE_registerListeners() {
    static constexpr std::int32_t kEvents[7][2] = {{90, 76}, {91, 76}, {50, 28}, {16, 0}, {51, 28}, {61, 24}, {62, 24}};
    for (const auto& e : kEvents) EVENTBUS_register(e[0], e[1], &PENALTYCHALLENGE_onEvent);
}

void PENALTYCHALLENGE_finishKick() {
    if (!ChallengeActive()) return;
    PenaltyChallengeKick* k = CurrentKick();
    // A close after the tenth kick has no record to score and no index to
    // advance: the series is over.
    if (!k) return;
    PenaltyChallengeState& c = g_challenge;
    if (k->scored) {
        k->multiplier = ContinuedMultiplier();
        k->points = k->multiplier * c.points.base;
        if (k->aimClass >= 0 && k->aimClass <= 2 && c.aimClassCount[k->aimClass] == 1) k->points += c.points.newAimClass;
        if (k->zone >= 0 && k->zone < 6 && c.zoneCount[k->zone] == 1) k->points += c.points.newZone;
        ApplyRepeatRule(*k);
        if (k->points <= kPenaltyChallengeGoalMinimum) k->points = kPenaltyChallengeGoalMinimum;
    } else if (k->woodworkA || k->woodworkB) {
        if ((c.woodworkACount == 1 || c.woodworkBCount == 1) && !c.possessionChanged) {
            k->multiplier = ContinuedMultiplier();
        } else if (c.woodworkACount > 1 || c.woodworkBCount > 1) {
            for (int i = 0; i < c.kickIndex; ++i)
                if ((c.kicks[i].woodworkA || c.kicks[i].woodworkB) && !c.kicks[i].scored) k->multiplier = 0;
        }
    } else {
        ApplyRepeatRule(*k);
    }
    if (k->aimClass != 3) c.total += k->points;
    ++c.kickIndex;
    c.kickUnderWay = false;
}

void PENALTYCHALLENGE_closeKick(bool scored) {
    if (!ChallengeActive()) return;
    if (g_challenge.kickUnderWay && !g_challenge.outcomeReported) PENALTYCHALLENGE_onEvent(scored ? 51 : 16, nullptr);
    PENALTYCHALLENGE_finishKick();
}

std::int32_t PENALTYCHALLENGE_getKickIndex() { return g_challenge.kickIndex; }

std::int32_t PENALTYCHALLENGE_getPreviousMultiplier() {
    const std::int32_t i = g_challenge.kickIndex;
    return i <= 0 ? 0 : g_challenge.kicks[i - 1].multiplier;
}

bool PENALTYCHALLENGE_isBestReached() { return g_challenge.total >= g_challenge.best; }

void PENALTYCHALLENGE_reset() {
    const std::int32_t best = g_challenge.best;
    const PenaltyChallengePoints points = g_challenge.points;
    g_challenge = PenaltyChallengeState{};
    g_challenge.best = best;
    g_challenge.points = points;
}

void PENALTYCHALLENGE_setBest(std::int32_t best) { g_challenge.best = best; }
void PENALTYCHALLENGE_setPoints(const PenaltyChallengePoints& points) { g_challenge.points = points; }
const PenaltyChallengeState& PENALTYCHALLENGE_state() { return g_challenge; }

// The shoot-out rules' tally of a penalty practice is the challenge: its kick
// index, its total and its best.
PenaltyTally PRACTICE_penaltyTally() {
    return PenaltyTally{g_challenge.kickIndex, {g_challenge.total, g_challenge.best}};
}

// A series is measured against the best total of the series played before
// it in this run of the program; the first has none to beat.
void PRACTICE_startPenaltyTally() {
    if (g_challenge.total > g_challenge.best) g_challenge.best = g_challenge.total;
    PENALTYCHALLENGE_reset();
}

void PRACTICE_recordPenaltyKick(bool scored) { PENALTYCHALLENGE_closeKick(scored); }

// The run of goals is the multiplier of the kick before the current one.
std::int32_t PRACTICE_getStreakCount() { return PENALTYCHALLENGE_getPreviousMultiplier(); }
