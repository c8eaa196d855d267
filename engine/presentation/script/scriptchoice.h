#pragma once
// Script choice: the least-used descriptor of a situation and key, and the
// walk of its decision tree into a path for the current match. Every random
// choice draws from the match's seeded generator, so that the peers of an
// online match choose alike.
#include <cstdint>

#include "engine/presentation/script/scriptfile.h"

// What the walk reads of the match. Players are named by their match id
// (-1 none). The script engine installs the live view.
struct ScriptMatchView {
    virtual ~ScriptMatchView() = default;
    virtual std::int32_t PracticeMode() const { return 0; }
    virtual std::int32_t Stadium() const { return 0; }
    virtual bool OnlineMatch() const { return false; }
    // The script side S (0 home, 1 away).
    virtual std::int32_t ScriptSide() const { return 0; }
    // Emotional state 0..6 and crowd intensity of a side.
    virtual std::int32_t Emotion(int /*side*/) const { return 3; }
    virtual std::int32_t Intensity(int /*side*/) const { return 0; }
    virtual std::int32_t Score(int /*side*/) const { return 0; }
    virtual std::int32_t Bench(int /*side*/) const { return 0; }
    virtual std::int32_t Minute() const { return 0; }
    virtual std::int32_t Period() const { return 0; }
    virtual std::int32_t PenaltyState() const { return 0; }
    virtual std::int32_t RestartType() const { return 0; }
    virtual std::int32_t MatchImportance() const { return 0; }
    virtual std::uint32_t MatchFlags() const { return 0; }
    virtual std::int32_t PerSideValue(int /*side*/) const { return 0; }
    virtual bool ShootingFlag(int /*side*/) const { return false; }
    virtual float RestartSpotZ() const { return 0.0f; }
    // The scorer of the last goal and whether it was an own goal.
    virtual std::int32_t Scorer() const { return -1; }
    virtual bool OwnGoal() const { return false; }
    // Players.
    virtual std::int32_t TeamOf(std::int32_t /*player*/) const { return 0; }
    virtual std::int32_t GoalsOf(std::int32_t /*player*/) const { return 0; }
    virtual bool ScoredPreviousGoal(std::int32_t /*player*/) const { return false; }
    virtual bool PreferenceFlag(std::int32_t /*player*/) const { return false; }
    // Kind 13: bone query 5 below 48 and no kind-31 event within 75 ticks.
    virtual bool ActionSoon(std::int32_t /*player*/) const { return false; }
    virtual std::int32_t FeaturedPlayer() const { return -1; }
    virtual bool Injured(std::int32_t /*player*/) const { return false; }
    virtual float Fitness(std::int32_t /*player*/) const { return 1.0f; }
    // Kind-12 value 1 of situations 8 and 10 queues a choreography sequence.
    virtual void QueueIntenseCornerSequence() const {}
};

struct ScriptState {
    std::int32_t situation = 0, key = 0;
    bool night = false;
    std::int32_t focusPlayer = -1;
    std::int32_t playerOfMatch = -1;
};

void SCRIPT_setMatchView(const ScriptMatchView* view);
const ScriptMatchView& SCRIPT_matchView();

// Room for the least-used candidates; further equals are left out.
constexpr int kScriptChoiceCandidates = 40;
// Room for the shuffled order of a kind-1 selector; further children are
// played after the shuffled ones in their own order.
constexpr int kScriptShuffleChildren = 29;

bool _CHOREO_chooseUnusedScript(std::int32_t situation, std::int32_t key, ScriptDescriptor** out);

namespace ScriptPaths {
// Clears the tree's path and walks every top-level item into it.
std::int32_t BuildPaths(ScriptTree* tree, const ScriptState& state);
void BuildPath(ScriptItem* item, ScriptItem** path, std::int32_t& count, const ScriptState& state);
std::int32_t Kind12Value(const ScriptState& state);
std::int32_t Kind14Value(const ScriptState& state);
std::int32_t GetIntenseCloseMiss();
std::int32_t GetChemistryCloseMiss();
std::int32_t GetIntenseCornerThrowIn();
std::int32_t GetPenaltyValue(std::int32_t key);
std::int32_t GetPenaltyFlag(std::int32_t key);
bool LastFresh();
}  // namespace ScriptPaths
