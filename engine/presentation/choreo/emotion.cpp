// Team emotion: settings, the match relation from the "teams" table, the
// start values, the event listener and the state publication.
#include "engine/presentation/choreo/emotion.h"

#include <cstdio>
#include <memory>
#include <string_view>

#include "engine/data/db/dbmodes.h"
#include "engine/data/db/query.h"
#include "engine/platform/settings/settings.h"
#include "engine/presentation/replay/eventpayload.h"
#include "engine/sim/match/eventbus.h"

namespace {

using Presentation::PayloadByte;
using Presentation::PayloadInt;
using Presentation::PayloadPointer;

// The single engine of the match: null until Create and again after Destroy. The static methods go
// through this pointer and test it first, so calls made outside a match return neutral values or
// do nothing.
std::unique_ptr<EmotionalEngine> g_emotion;
// Borrowed, not owned: whoever installs a view must replace it or pass null before that view dies,
// since OnEvent reads it on later events. Null is a legal state and gives minute 0, a 0-0 score
// and no sides.
const EmotionMatchView* g_emotionView = nullptr;

// Indexed by a side's own profile, whereas kRelationNames has the same words but is indexed by the
// match relation as seen from the home side. STRONGER here means this side is the stronger one.
constexpr const char* kProfileNames[4] = {"REGULAR", "DERBY", "STRONGER", "WEAKER"};
// Each name labels the upper end of its state. State 6 has no name because it is whatever lies at
// or above the ACHIEVEMENT end.
constexpr const char* kStateNames[6] = {"SHAME", "FRUSTRATION", "FEAR", "NEUTRAL", "HOPE", "ACHIEVEMENT"};
// Used only for the start values. The key AWAY_STRONGER therefore holds the away side's start when
// the home side is the stronger one, which is why its built-in value is negative.
constexpr const char* kRelationNames[4] = {"REGULAR", "DERBY", "STRONGER", "WEAKER"};
constexpr const char* kPhaseNames[3] = {"START", "REGULAR", "END"};
// DRAMA is the value the emotion jumps to; MIN and MAX become the side's bounds. The order must
// match the value argument of Gem.
constexpr const char* kGemValueNames[3] = {"DRAMA", "MIN", "MAX"};
// Index is goal difference plus 4, seen from the side concerned: "4D" is -4, "0" sits at index 4
// and "4U" is +4.
constexpr const char* kDifferenceNames[9] = {"4D", "3D", "2D", "1D", "0", "1U", "2U", "3U", "4U"};

// [relation][home, away], used when the score is level at the start.
constexpr float kStartBuiltIn[4][2] = {{0.2f, -0.1f}, {0.06f, -0.06f}, {0.3f, -0.3f}, {-0.22f, 0.22f}};
// [profile][state], the exclusive upper end of each state. Each row must rise from left to right
// because Classify stops at the first end above the value. In the regular row 0.1 is not below
// -0.1 but is below 0.16, so it is state 3.
constexpr float kThresholdBuiltIn[4][6] = {{-0.68f, -0.4f, -0.1f, 0.16f, 0.44f, 0.72f},
                                           {-0.5f, -0.3f, -0.1f, 0.1f, 0.3f, 0.5f},
                                           {-0.5f, -0.3f, -0.2f, 0.2f, 0.6f, 0.9f},
                                           {-0.9f, -0.6f, -0.2f, 0.2f, 0.3f, 0.5f}};
// [difference -4..4][phase][drama, min, max]
constexpr float kGemBuiltIn[9][3][3] = {
    {{-1, -1, -0.9f}, {-0.95f, -1, -0.9f}, {-1, -1, -0.9f}},
    {{-0.8f, -1, -0.6f}, {-0.9f, -1, -0.6f}, {-0.95f, -1, -0.6f}},
    {{-0.5f, -0.68f, -0.2f}, {-0.5f, -0.68f, -0.2f}, {-0.45f, -0.68f, -0.2f}},
    {{-0.4f, -0.5f, -0.12f}, {-0.3f, -0.5f, -0.12f}, {-0.3f, -0.5f, -0.12f}},
    {{0.3f, -0.4f, 0.44f}, {0.25f, -0.4f, 0.44f}, {0.5f, -0.4f, 0.6f}},
    {{0.6f, -0.3f, 0.6f}, {0.44f, -0.3f, 0.6f}, {0.72f, -0.3f, 0.8f}},
    {{0.72f, 0.3f, 0.8f}, {0.6f, 0.3f, 0.72f}, {0.72f, 0.3f, 0.8f}},
    {{0.9f, 0.44f, 1}, {0.8f, 0.44f, 0.9f}, {0.8f, 0.44f, 0.9f}},
    {{1, 0.6f, 1}, {0.8f, 0.6f, 1}, {0.7f, 0.6f, 1}},
};

// The name is both the suffix of the settings key and the text that handlers pass to Add; builtIn
// applies when the key is not set.
struct EmotionEventDelta {
    const char* name;
    float builtIn;
};
// Names are matched as text at run time, some of them assembled from kMissKinds and kSaveKinds.
// Renaming an entry here without its callers turns that event's effect into 0 with no error, and
// also changes its settings key.
constexpr EmotionEventDelta kEventDeltas[] = {
    {"PHASE_CHANGED_MULTIPLIER", 0.1f},
    {"YELLOW_CARD_FOULEE", 0.05f},
    {"RED_CARD_FOULEE", 0.25f},
    {"RED_CARD_FOULER", -0.25f},
    {"OFFSIDE_FOULER", -0.04f},
    {"INJURY_FOULEE", -0.15f},
    {"SHOTMISSED_EXTREMELYCLOSE_SHOOTER", 0.1f},
    {"SHOTMISSED_EXTREMELYCLOSE_GOALIE", -0.1f},
    {"SHOTMISSED_CLOSE_SHOOTER", 0.08f},
    {"SHOTMISSED_CLOSE_GOALIE", -0.05f},
    {"SHOTMISSED_WIDE_SHOOTER", 0.0f},
    {"SHOTMISSED_WIDE_GOALIE", 0.0f},
    {"SHOTMISSED_TOOWIDE_SHOOTER", -0.08f},
    {"SHOTMISSED_TOOWIDE_GOALIE", 0.02f},
    {"SHOTMISSED_EXTREMELYWIDE_SHOOTER", -0.1f},
    {"SHOTMISSED_EXTREMELYWIDE_GOALIE", 0.04f},
    {"CORNER_ATTACKER", 0.05f},
    {"CORNER_DEFENDER", -0.05f},
    {"POST_ATTACKER", 0.1f},
    {"POST_DEFENDER", -0.08f},
    {"TRAP_POSSESSOR", 0.05f},
    {"TRAP_NONPOSSESSOR", -0.05f},
    {"SAVE_REALLY_EASY_GOALIE", 0.0f},
    {"SAVE_REALLY_EASY_ATTACKER", -0.02f},
    {"SAVE_EASY_GOALIE", 0.01f},
    {"SAVE_EASY_ATTACKER", 0.0f},
    {"SAVE_MEDIUM_GOALIE", 0.0f},
    {"SAVE_MEDIUM_ATTACKER", 0.02f},
    {"SAVE_HARD_GOALIE", 0.08f},
    {"SAVE_HARD_ATTACKER", 0.04f},
    {"SAVE_REALLY_HARD_GOALIE", 0.08f},
    {"SAVE_REALLY_HARD_ATTACKER", 0.06f},
    {"TURNOVER_ATTACKINGTHIRD_POSSESSOR", 0.02f},
    {"TURNOVER_ATTACKINGTHIRD_NONPOSSESSOR", -0.02f},
    {"TURNOVER_DEFENDINGTHIRD_POSSESSOR", 0.01f},
    {"TURNOVER_DEFENDINGTHIRD_NONPOSSESSOR", -0.01f},
    {"BREAKAWAY_ATTACKER", 0.07f},
    {"BREAKAWAY_DEFENDER", -0.07f},
    {"PK_FOULEE", 0.2f},
    {"PK_FOULER", -0.2f},
    {"PKMISSED_SHOOTER", -0.35f},
    {"PKMISSED_GOALIE", 0.35f},
};

// The index is the miss kind in word 4 of event 19, so the order is part of the payload contract.
constexpr const char* kMissKinds[5] = {"EXTREMELYCLOSE", "CLOSE", "WIDE", "TOOWIDE", "EXTREMELYWIDE"};
// The index is the difficulty in word 3 of event 85; 3 gives SAVE_HARD_GOALIE and
// SAVE_HARD_ATTACKER.
constexpr const char* kSaveKinds[5] = {"REALLY_EASY", "EASY", "MEDIUM", "HARD", "REALLY_HARD"};

// Which payload words are players (bit i: word i), by event.
constexpr std::uint32_t kPlayerFirst = 0x1;       // word 0 a player
constexpr std::uint32_t kTwoPlayers = 0x3;        // the rules' decision records

float EmoSetting(const char* key, float builtIn) { return Settings::Instance().GetFloatOr(key, builtIn); }

// Joins up to four parts with underscores, so "GEM", "1U", "START", "MAX" gives
// EMOTIONAL/EMOTION_GEM_1U_START_MAX. The view points into the caller's buffer and lasts only
// until the next call with it. Callers pass data() on as a C string, which works because snprintf
// terminates the buffer.
std::string_view EmoKey(char* out, std::size_t size, const char* a, const char* b = nullptr, const char* c = nullptr,
                        const char* d = nullptr) {
    std::snprintf(out, size, "EMOTIONAL/EMOTION_%s%s%s%s%s%s%s", a, b ? "_" : "", b ? b : "", c ? "_" : "", c ? c : "",
                  d ? "_" : "", d ? d : "");
    return out;
}

// Looks the setting up on every call, so a changed event value counts from the next event on,
// unlike the tables that ReadSettings copies once.
float EventDelta(const char* name) {
    for (const EmotionEventDelta& e : kEventDeltas)
        if (std::string_view(e.name) == name) {
            char key[96];
            std::snprintf(key, sizeof key, "EMOTIONAL/EMOTION_EVENT_%s", name);
            return EmoSetting(key, e.builtIn);
        }
    // An unknown name counts as no change.
    return 0.0f;
}

// Without a view no player has a side; the -1 is then rejected by Add and PenaltyMissed or by the
// handler itself.
int EmoSide(const void* player) { return g_emotionView ? g_emotionView->SideOf(player) : -1; }

}  // namespace

void EmotionalEngine::SetMatchView(const EmotionMatchView* view) { g_emotionView = view; }

// Writes over whatever the store already holds under these keys, so tuned values have to be
// written after this call. ReadSettings builds the same keys and falls back to the same tables;
// change the two methods together.
void EmotionalEngine::StoreBuiltInValues() {
    Settings& s = Settings::Instance();
    char key[96];
    // The integer values are repeated as fallbacks where they are read, in ComputeMatchRelation
    // and Phase.
    s.SetInt("EMOTIONAL/EMOTION_PRESTIGE_TOLERANCE", 5);
    s.SetInt("EMOTIONAL/EMOTION_GEM_LOWER_BOUND", 5);
    s.SetInt("EMOTIONAL/EMOTION_GEM_UPPER_BOUND", 85);
    // One index serves two meanings: a relation for the HOME and AWAY start values, a profile for
    // the thresholds. Both enums have four values numbered alike.
    for (int r = 0; r < 4; ++r) {
        s.SetFloat(EmoKey(key, sizeof key, "HOME", kRelationNames[r]).data(), kStartBuiltIn[r][0]);
        s.SetFloat(EmoKey(key, sizeof key, "AWAY", kRelationNames[r]).data(), kStartBuiltIn[r][1]);
        for (int k = 0; k < 6; ++k)
            s.SetFloat(EmoKey(key, sizeof key, kProfileNames[r], kStateNames[k], "END").data(), kThresholdBuiltIn[r][k]);
    }
    for (int d = 0; d < 9; ++d)
        for (int p = 0; p < 3; ++p)
            for (int v = 0; v < 3; ++v)
                s.SetFloat(EmoKey(key, sizeof key, "GEM", kDifferenceNames[d], kPhaseNames[p], kGemValueNames[v]).data(),
                           kGemBuiltIn[d][p][v]);
    for (const EmotionEventDelta& e : kEventDeltas) {
        std::snprintf(key, sizeof key, "EMOTIONAL/EMOTION_EVENT_%s", e.name);
        s.SetFloat(key, e.builtIn);
    }
}

// An existing engine is kept and only reloaded, so a pointer from Instance stays valid. Clearing
// started_ lets the next Start work out the relation and the opening values again.
void EmotionalEngine::Create() {
    if (!g_emotion) g_emotion = std::make_unique<EmotionalEngine>();
    g_emotion->ReadSettings();
    g_emotion->started_ = false;
}

// OnEvent checks for the engine, so an event that arrives after this has no effect.
void EmotionalEngine::Destroy() { g_emotion.reset(); }
EmotionalEngine* EmotionalEngine::Instance() { return g_emotion.get(); }

// Copies the start values, thresholds and goal-difference table into the engine. Later edits of
// those settings stay unseen until the next Create, while the tolerance, the phase minutes and the
// event values are read from the store at each use.
void EmotionalEngine::ReadSettings() {
    char key[96];
    for (int r = 0; r < 4; ++r) {
        startEmotion_[r][0] = EmoSetting(EmoKey(key, sizeof key, "HOME", kRelationNames[r]).data(), kStartBuiltIn[r][0]);
        startEmotion_[r][1] = EmoSetting(EmoKey(key, sizeof key, "AWAY", kRelationNames[r]).data(), kStartBuiltIn[r][1]);
        for (int k = 0; k < 6; ++k)
            thresholds_[r][k] =
                EmoSetting(EmoKey(key, sizeof key, kProfileNames[r], kStateNames[k], "END").data(), kThresholdBuiltIn[r][k]);
    }
    for (int d = 0; d < 9; ++d)
        for (int p = 0; p < 3; ++p)
            for (int v = 0; v < 3; ++v)
                gem_[d][p][v] = EmoSetting(
                    EmoKey(key, sizeof key, "GEM", kDifferenceNames[d], kPhaseNames[p], kGemValueNames[v]).data(),
                    kGemBuiltIn[d][p][v]);
}

// Needs Create first and does nothing on a second call. The order matters: the relation decides
// the profiles, and ResetFromScore needs the relation for the start value and the profile for the
// state.
void EmotionalEngine::Start() {
    EmotionalEngine* e = g_emotion.get();
    if (!e || e->started_) return;
    e->ComputeMatchRelation();
    e->SetSideTypes();
    ResetFromScore();
    static constexpr struct {
        std::int32_t id, bytes;
    } kListens[] = {{2, 76},  {4, 16},  {14, 76}, {19, 36},  {24, 8},   {49, 28},  {51, 28}, {61, 24},
                    {62, 24}, {80, 76}, {81, 76}, {85, 44},  {91, 76},  {112, 76}, {116, 76}, {198, 12}};
    for (const auto& l : kListens) EVENTBUS_register(l.id, l.bytes, &EmotionalEngine::OnEvent);
    e->started_ = true;
}

// Without a database or a matching row the answer is 0, which ComputeMatchRelation uses like a
// real prestige. With no database both teams get 0 and the match is regular.
std::int32_t EmotionalEngine::GetTeamPrestige(std::int32_t teamId) {
    using namespace Tabrin::Database;
    Database* db = g_emotionView ? g_emotionView->GameDatabase() : nullptr;
    if (!db) return 0;
    CurrentDatabaseScope scope(db);
    QueryRef q = CreateQuery(db, "teams");
    q->SetCondition(AttribEquals<int>("teamid", teamId));
    // The prestige lives in the career table beside the team's row.
    q->OuterJoin("career_team_prestige");
    RecordSetRef set(q->Run());
    if (!set || set->GetNumRecords() == 0) return 0;
    return set->GetRecord(0).GetInt("_internationalprestige");
}

// A derby is tested first and ends the method, so prestige counts only for other pairs.
// SetSideTypes must run afterwards, as the profiles do not follow relation_ by themselves.
void EmotionalEngine::ComputeMatchRelation() {
    using namespace Tabrin::Database;
    // Set before the early returns so that a missing view leaves a valid relation.
    relation_ = kRelationRegular;
    if (!g_emotionView) return;
    const std::int32_t tolerance = Settings::Instance().GetIntOr("EMOTIONAL/EMOTION_PRESTIGE_TOLERANCE", 5);
    const std::int32_t home = g_emotionView->TeamId(0), away = g_emotionView->TeamId(1);
    if (Database* db = g_emotionView->GameDatabase()) {
        CurrentDatabaseScope scope(db);
        QueryRef q = CreateQuery(db, "teams");
        // Only the home team's row is asked: the away team naming the home team as its opponent
        // does not make a derby.
        q->SetCondition(ConditionAnd(AttribEquals<int>("teamid", home), AttribEquals<int>("opponent", away)));
        RecordSetRef set(q->Run());
        if (set && set->GetNumRecords() > 0) {
            relation_ = kRelationDerby;
            return;
        }
    }
    const std::int32_t d = GetTeamPrestige(home) - GetTeamPrestige(away);
    // The difference must exceed the tolerance. With 5, prestige 10 against 5 stays regular and 11
    // against 5 makes the home side stronger.
    if (d > tolerance) relation_ = kRelationHomeStronger;
    else if (-d > tolerance) relation_ = kRelationHomeWeaker;
}

void EmotionalEngine::SetSideTypes() {
    switch (relation_) {
        case kRelationDerby: profile_[0] = profile_[1] = kProfileDerby; break;
        case kRelationHomeStronger: profile_[0] = kProfileStronger, profile_[1] = kProfileWeaker; break;
        case kRelationHomeWeaker: profile_[0] = kProfileWeaker, profile_[1] = kProfileStronger; break;
        default: profile_[0] = profile_[1] = kProfileRegular; break;
    }
}

// Sets emotion, bounds and state directly and sends no event 199; listeners hear only of changes
// made later by OnEvent.
void EmotionalEngine::ResetFromScore() {
    EmotionalEngine* e = g_emotion.get();
    if (!e) return;
    std::int32_t goals[2] = {0, 0};
    // A failed call may leave anything in goals, so the score is put back to 0-0.
    if (!g_emotionView || !g_emotionView->SituationGoals(goals)) goals[0] = goals[1] = 0;
    const int relation = e->relation_ & 3;
    for (int side = 0; side < 2; ++side) {
        const int d = goals[side] - goals[1 - side];
        e->lower_[side] = e->Gem(d, kPhaseRegular, 1);
        e->upper_[side] = e->Gem(d, kPhaseRegular, 2);
        // A level score takes the start value of the relation, any other the drama value. At 0-1
        // with the built-in table the home side gets -0.3 and the away side 0.44. The REGULAR
        // phase row is used whatever the minute.
        e->emotion_[side] = d == 0 ? e->startEmotion_[relation][side] : e->Gem(d, kPhaseRegular, 0);
        e->state_[side] = e->Classify(side, e->emotion_[side]);
    }
}

// 3 is the neutral state, matching the initial state_ of a new engine. The mask keeps the index
// within the two sides.
std::int32_t EmotionalEngine::GetState(int side) { return g_emotion ? g_emotion->state_[side & 1] : 3; }
float EmotionalEngine::GetEmotion(int side) { return g_emotion ? g_emotion->emotion_[side & 1] : 0.0f; }

// Returns the first state whose end lies above the value. The comparison is strict, so a value
// equal to an end belongs to the next state: 0.44 on a regular side is 5, not 4.
std::int32_t EmotionalEngine::Classify(int side, float value) const {
    const float* t = thresholds_[profile_[side & 1] & 3];
    for (int k = 0; k < 6; ++k)
        if (value < t[k]) return k;
    return 6;
}

// With bounds 5 and 85, minutes up to and including 5 are the start, 6 to 85 the regular phase and
// 86 onward the end.
int EmotionalEngine::Phase() const {
    const Settings& s = Settings::Instance();
    const std::int32_t minute = g_emotionView ? g_emotionView->MatchMinute() : 0;
    if (minute <= s.GetIntOr("EMOTIONAL/EMOTION_GEM_LOWER_BOUND", 5)) return kPhaseStart;
    if (minute > s.GetIntOr("EMOTIONAL/EMOTION_GEM_UPPER_BOUND", 85)) return kPhaseEnd;
    return kPhaseRegular;
}

// Does not clamp; OnEvent does that once after the handler. The range check lets callers pass an
// unknown side of -1.
void EmotionalEngine::Add(int side, const char* eventName) {
    if (side < 0 || side > 1) return;
    emotion_[side] += EventDelta(eventName);
}

// Takes the shooter's side; the goalie's side gains what a miss or a save is worth. An unknown
// side must be dropped here, since 1 - side would not name a team.
void EmotionalEngine::PenaltyMissed(int shooterSide) {
    if (shooterSide < 0 || shooterSide > 1) return;
    Add(1 - shooterSide, "PKMISSED_GOALIE");
    Add(shooterSide, "PKMISSED_SHOOTER");
}

// Replaces the emotion instead of adding to it, so what the events had built up is dropped. Each
// side reads the START row of its own goal difference.
void EmotionalEngine::OnPeriodKickOff() {
    const int d = Clamp4(g_emotionView ? g_emotionView->Goals(0) - g_emotionView->Goals(1) : 0);
    for (int side = 0; side < 2; ++side) {
        const int ds = side == 0 ? d : -d;
        lower_[side] = Gem(ds, kPhaseStart, 1);
        upper_[side] = Gem(ds, kPhaseStart, 2);
        emotion_[side] = Gem(ds, kPhaseStart, 0);
    }
    // At a level score, one side drops from the drama value to the minimum, 0.3 to -0.4 with the
    // built-in table: the home side in a derby or when it is the stronger, the away side when that
    // is the stronger.
    if (d == 0 && (relation_ == kRelationDerby || relation_ == kRelationHomeStronger)) emotion_[0] = Gem(0, kPhaseStart, 1);
    if (d == 0 && relation_ == kRelationHomeWeaker) emotion_[1] = Gem(0, kPhaseStart, 1);
}

// Moves both sides to the row of the new score, replacing emotion and bounds, so small deltas
// gathered before the goal do not survive it.
void EmotionalEngine::OnGoal(int s) {
    if (s < 0 || s > 1) return;
    // Shoot-out kicks are judged by their own score and leave the bounds alone.
    if (g_emotionView && g_emotionView->InShootout()) {
        OnShootoutGoal(s);
        return;
    }
    const int o = 1 - s;
    const int phase = Phase();
    const int gs = g_emotionView ? g_emotionView->Goals(s) : 0;
    const int go = g_emotionView ? g_emotionView->Goals(o) : 0;
    // The payload's goal is not in the score yet.
    const int ds = Clamp4(gs - go + 1);
    lower_[s] = Gem(ds, phase, 1);
    upper_[s] = Gem(ds, phase, 2);
    emotion_[s] = Gem(ds, phase, 0);
    // An equaliser lifts the scorer to the maximum in a derby or when a weaker home side scores
    // it. From 0-1 a home goal gives 0 - 1 + 1 = 0, hence 0.44 in the regular phase.
    if (ds == 0 && (relation_ == kRelationDerby || (s == 0 && relation_ == kRelationHomeWeaker)))
        emotion_[s] = Gem(0, phase, 2);
    const int dc = Clamp4(go - gs - 1);
    lower_[o] = Gem(dc, phase, 1);
    upper_[o] = Gem(dc, phase, 2);
    // The side that let a lead slip falls to the minimum of the level row, not to its drama value.
    emotion_[o] = dc == 0 ? Gem(0, phase, 1) : Gem(dc, phase, 0);
}

// Places both sides on their own profile's thresholds by the size of the lead. OnEvent still
// clamps the result, so these values hold only while the bounds are wide, as event 24 sets them.
void EmotionalEngine::OnShootoutGoal(int s) {
    int d = g_emotionView ? g_emotionView->ShootoutGoals(0) - g_emotionView->ShootoutGoals(1) : 0;
    // The kick is not in the score yet, so it is added here, as seen from side 0.
    d += s == 0 ? 1 : -1;
    const int leader = d < 0 ? 1 : 0, trailer = 1 - leader;
    const int ad = d < 0 ? -d : d;
    const float* tl = thresholds_[profile_[leader] & 3];
    const float* tt = thresholds_[profile_[trailer] & 3];
    // Level again: both sit at the end of hope, which Classify reports as state 5.
    if (ad == 0) {
        emotion_[leader] = tl[4];
        emotion_[trailer] = tt[4];
        return;
    }
    emotion_[leader] = tl[5];
    // The trailing side sinks with the gap: one behind gives state 2, two behind state 1, and
    // three or more -1, which is state 0 with the built-in thresholds.
    emotion_[trailer] = ad == 1 ? tt[1] : ad == 2 ? tt[0] : -1.0f;
}

// Each case changes the emotion or leaves it; then the clamp and PublishStates run for both sides,
// even when a case broke off early. Side numbers and kinds from the payload are range checked
// before they index an array.
void EmotionalEngine::OnEvent(std::int32_t id, const void* payload) {
    EmotionalEngine* e = g_emotion.get();
    if (!e) return;
    const bool penalty = g_emotionView && g_emotionView->PenaltyUnderway();
    const bool shootout = g_emotionView && g_emotionView->InShootout();
    char name[64];
    switch (id) {
        case 2: e->Add(EmoSide(PayloadPointer(payload, 0, kPlayerFirst)), "OFFSIDE_FOULER"); break;
        case 4:
            if (PayloadInt(payload, 3) != 0) e->OnPeriodKickOff();
            break;
        case 14: e->Add(EmoSide(PayloadPointer(payload, 0, kPlayerFirst)), "INJURY_FOULEE"); break;
        case 19: {
            const int side = EmoSide(PayloadPointer(payload, 0, kPlayerFirst));
            // During a penalty the miss counts through the penalty values in place of the shot
            // values; in a shoot-out a miss changes nothing here. Events 61, 62 and 85 follow the
            // same rule.
            if (penalty) {
                if (!shootout) e->PenaltyMissed(side);
                break;
            }
            const std::int32_t kind = PayloadInt(payload, 4, kPlayerFirst);
            if (kind < 0 || kind > 4 || side < 0) break;
            std::snprintf(name, sizeof name, "SHOTMISSED_%s_SHOOTER", kMissKinds[kind]);
            e->Add(side, name);
            std::snprintf(name, sizeof name, "SHOTMISSED_%s_GOALIE", kMissKinds[kind]);
            e->Add(1 - side, name);
            break;
        }
        case 24:
            // A nonzero first byte opens the bounds to the full -1 to 1 and puts both sides at the
            // end of hope, ready for OnShootoutGoal. Otherwise only the clamp and publication
            // below take place.
            if (PayloadByte(payload, 0) != 0) {
                for (int side = 0; side < 2; ++side) {
                    e->lower_[side] = -1.0f;
                    e->upper_[side] = 1.0f;
                    e->emotion_[side] = e->thresholds_[e->profile_[side] & 3][4];
                }
            }
            break;
        case 49: {
            const int side = PayloadInt(payload, 4, kTwoPlayers);
            if (side < 0 || side > 1) break;
            e->Add(side, "CORNER_ATTACKER");
            e->Add(1 - side, "CORNER_DEFENDER");
            break;
        }
        case 51: e->OnGoal(PayloadInt(payload, 5, kTwoPlayers)); break;
        case 61:
        case 62: {
            const int side = PayloadInt(payload, 4, kPlayerFirst);
            if (side < 0 || side > 1) break;
            if (penalty) {
                if (!shootout) e->PenaltyMissed(side);
                break;
            }
            e->Add(side, "POST_ATTACKER");
            e->Add(1 - side, "POST_DEFENDER");
            break;
        }
        case 80:
        case 81: {
            const int side = PayloadInt(payload, 8, kPlayerFirst);
            if (PayloadInt(payload, 3, kPlayerFirst) == 2 || side < 0 || side > 1) break;
            e->Add(side, "TRAP_POSSESSOR");
            e->Add(1 - side, "TRAP_NONPOSSESSOR");
            break;
        }
        case 85: {
            const int keeperSide = EmoSide(PayloadPointer(payload, 0, kPlayerFirst));
            if (keeperSide < 0) break;
            if (penalty) {
                // The payload names the keeper, so the shooter is the other side.
                if (!shootout) e->PenaltyMissed(1 - keeperSide);
                break;
            }
            const std::int32_t difficulty = PayloadInt(payload, 3, kPlayerFirst);
            if (difficulty < 0 || difficulty > 4) break;
            std::snprintf(name, sizeof name, "SAVE_%s_GOALIE", kSaveKinds[difficulty]);
            e->Add(keeperSide, name);
            std::snprintf(name, sizeof name, "SAVE_%s_ATTACKER", kSaveKinds[difficulty]);
            e->Add(1 - keeperSide, name);
            break;
        }
        case 91: {
            const std::uint32_t flags = std::uint32_t(PayloadInt(payload, 7, kPlayerFirst));
            const int side = PayloadInt(payload, 8, kPlayerFirst);
            // Bit 0x1000 is required; after that 0x400 is tested before 0x800, so with both set
            // only the attacking-third values apply.
            if (!(flags & 0x1000) || side < 0 || side > 1) break;
            if (flags & 0x400) {
                e->Add(side, "TURNOVER_ATTACKINGTHIRD_POSSESSOR");
                e->Add(1 - side, "TURNOVER_ATTACKINGTHIRD_NONPOSSESSOR");
            } else if (flags & 0x800) {
                e->Add(side, "TURNOVER_DEFENDINGTHIRD_POSSESSOR");
                e->Add(1 - side, "TURNOVER_DEFENDINGTHIRD_NONPOSSESSOR");
            }
            break;
        }
        case 112: {
            const int side = PayloadInt(payload, 8, kPlayerFirst);
            if (side < 0 || side > 1) break;
            e->Add(side, "BREAKAWAY_ATTACKER");
            e->Add(1 - side, "BREAKAWAY_DEFENDER");
            break;
        }
        case 116: {
            const auto* decision = static_cast<const FoulDecisionRecord*>(payload);
            if (!decision) break;
            const int fouler = decision->offenderSide;
            if (fouler < 0 || fouler > 1) break;
            const int fouled = 1 - fouler;
            const std::int32_t card = decision->decision;
            if (card == 2) e->Add(fouled, "YELLOW_CARD_FOULEE");
            // Both codes count as a red card. A yellow moves only the fouled side, a red moves
            // both.
            if (card == 3 || card == 4) {
                e->Add(fouled, "RED_CARD_FOULEE");
                e->Add(fouler, "RED_CARD_FOULER");
            }
            const void* record = decision->foul;
            // Independent of the card: a foul that brings a red and a penalty adds 0.25 + 0.2 to
            // the fouled side before the clamp.
            if (record && PayloadInt(record, 4) != 0) {
                e->Add(fouled, "PK_FOULEE");
                e->Add(fouler, "PK_FOULER");
            }
            break;
        }
        case 198: {
            const int side = PayloadInt(payload, 0);
            if (side < 0 || side > 1) break;
            // The setting is a factor for the step from word 1 to word 2. From 1 to 0 the change
            // is -1 * 0.1.
            e->emotion_[side] += float(PayloadInt(payload, 2) - PayloadInt(payload, 1)) * EventDelta("PHASE_CHANGED_MULTIPLIER");
            break;
        }
        default: break;
    }
    // Clamping after every event means that any excess is lost, not saved up: a side at 0.44 that
    // gains 0.05 and then loses 0.05 ends at 0.39.
    for (int side = 0; side < 2; ++side) {
        if (e->emotion_[side] < e->lower_[side]) e->emotion_[side] = e->lower_[side];
        else if (e->emotion_[side] > e->upper_[side]) e->emotion_[side] = e->upper_[side];
    }
    e->PublishStates();
}

void EmotionalEngine::PublishStates() {
    for (int side = 0; side < 2; ++side) {
        const std::int32_t now = Classify(side, emotion_[side]);
        if (now == state_[side]) continue;
        const EmotionStateChange change{side, state_[side], now};
        // Stored before sending, so a receiver that calls GetState sees the new state and the same
        // change is not sent twice.
        state_[side] = now;
        EVENTBUS_send<199>(change);
    }
}
