#pragma once
// Team emotion: one number per side (about -1 to 1) that follows the score,
// the phase of the match and the events on the pitch, the emotional state
// derived from it (0 shame .. 5 achievement, 6 above), and event 199 when a
// side's state changes. Tuned by the "EMOTIONAL/" settings; one engine per
// match, moved only by the events it listens to.
#include <cstdint>

namespace Tabrin::Database {
class Database;
}

// What the emotion reads of the match. The back end installs the live one.
struct EmotionMatchView {
    virtual ~EmotionMatchView() = default;
    virtual std::int32_t MatchMinute() const = 0;
    virtual std::int32_t Goals(int side) const = 0;
    virtual std::int32_t ShootoutGoals(int side) const { return Goals(side); }
    virtual bool InShootout() const { return false; }
    // A penalty taker is recorded by the penalty-kick logic.
    virtual bool PenaltyUnderway() const { return false; }
    // 0 or 1; -1 for a player of neither side (or none).
    virtual int SideOf(const void* player) const = 0;
    virtual std::int32_t TeamId(int side) const = 0;
    // The situation record's score; false when the match has none.
    virtual bool SituationGoals(std::int32_t goals[2]) const {
        (void)goals;
        return false;
    }
    // The game database the relation is asked of; null: regular relation.
    virtual Tabrin::Database::Database* GameDatabase() const { return nullptr; }
};

enum EmotionRelation : std::int32_t { kRelationRegular = 0, kRelationDerby = 1, kRelationHomeStronger = 2, kRelationHomeWeaker = 3 };
enum EmotionProfile : std::int32_t { kProfileRegular = 0, kProfileDerby = 1, kProfileStronger = 2, kProfileWeaker = 3 };
enum EmotionPhase : int { kPhaseStart = 0, kPhaseRegular = 1, kPhaseEnd = 2 };

// Event 199's payload: {side, old state, new state}.
struct EmotionStateChange {
    std::int32_t side, oldState, newState;
};

class EmotionalEngine {
public:
    static void Create();
    static void Destroy();
    static EmotionalEngine* Instance();
    static void Start();
    static void ResetFromScore();
    static std::int32_t GetState(int side);
    static float GetEmotion(int side);
    static void OnEvent(std::int32_t id, const void* payload);
    // Writes the built-in values of every "EMOTIONAL/" key into the settings
    // store (the back end does this after reading its settings files).
    static void StoreBuiltInValues();
    static void SetMatchView(const EmotionMatchView* view);

    std::int32_t Relation() const { return relation_; }
    std::int32_t Profile(int side) const { return profile_[side & 1]; }
    float LowerBound(int side) const { return lower_[side & 1]; }
    float UpperBound(int side) const { return upper_[side & 1]; }
    // Threshold k (0 shame .. 5 achievement end) of a profile.
    float Threshold(int profile, int k) const { return thresholds_[profile & 3][k]; }
    std::int32_t Classify(int side, float value) const;
    void ComputeMatchRelation();
    void SetSideTypes();
    void PublishStates();
    static std::int32_t GetTeamPrestige(std::int32_t teamId);

private:
    void ReadSettings();
    int Phase() const;
    // value 0 drama, 1 min, 2 max; difference -4..4 (clamped).
    float Gem(int difference, int phase, int value) const { return gem_[Clamp4(difference) + 4][phase][value]; }
    static int Clamp4(int d) { return d < -4 ? -4 : d > 4 ? 4 : d; }
    void Add(int side, const char* eventName);
    void OnPeriodKickOff();
    void OnGoal(int scorer);
    void OnShootoutGoal(int scorer);
    void PenaltyMissed(int shooterSide);

    float emotion_[2] = {};
    float lower_[2] = {-1, -1}, upper_[2] = {1, 1};
    std::int32_t state_[2] = {3, 3};
    std::int32_t profile_[2] = {};
    std::int32_t relation_ = kRelationRegular;
    bool started_ = false;
    float startEmotion_[4][2] = {};
    float thresholds_[4][6] = {};
    float gem_[9][3][3] = {};
};
