// The presentation scripts of a match, and the script engine's host in the
// running match: the cast's actors play their tracks where the take places
// them, the camera system shows the script camera, the ball follows the
// ball track, and the engine's events go out on the match's event bus.
#include "engine/sim/game/backend/matchscripts.h"

#include <cstdint>
#include <cstring>

#include "engine/hud/overlay/transitions.h"
#include "engine/interface/parmatch.h"
#include "engine/main/gameloop.h"
#include "engine/main/services.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/sys/fileload.h"
#include "engine/platform/sys/filesys.h"
#include "engine/presentation/camera/camerasystem.h"
#include "engine/presentation/choreo/choreo.h"
#include "engine/presentation/choreo/emotion.h"
#include "engine/presentation/script/scriptchoice.h"
#include "engine/presentation/replay/highlightbuffer.h"
#include "engine/presentation/script/animtest.h"
#include "engine/presentation/script/penaltychallenge.h"
#include "engine/presentation/script/scriptengine.h"
#include "engine/presentation/script/scriptfile.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/clock.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/manage/ratings.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/rules/referee.h"
#include "engine/sim/match/rules/ruleneighbours.h"
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/match/rules/stats.h"
#include "engine/sim/match/rules/subs.h"
#include "engine/sim/match/setpieces/directfk.h"
#include "engine/sim/match/setpieces/restartpos.h"
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/tackle/boundaries.h"

namespace {

// The script camera as the engine last gave it.
struct ScriptCamera {
    bool valid = false;
    BasicCamera camera{};
};
ScriptCamera g_scriptCamera;

bool ScriptCameraHook(BasicCamera* out) {
    if (!g_scriptCamera.valid || !NIS_isPlaying()) return false;
    *out = g_scriptCamera.camera;
    return true;
}

bool PlayerSide(const Player* p, std::int32_t* team, std::int32_t* index) {
    if (!p) return false;
    const std::int32_t t = PLAYER_team(p);
    if (t < 0 || t > 1 || p->index < 0 || p->index > 10) return false;
    *team = t;
    *index = p->index;
    return true;
}

// What an actor stands in once a script lets him go: "M_STAND", else the
// bank's first canned sequence of category 0 (the standing and walking
// group). He must play something of his own bank: the script's tracks go
// with the shot's bank, which is freed.
const MOVERT::CannedSequence* StandSequence(const MOVERT::AnimBank* bank) {
    if (!bank) return nullptr;
    const MOVERT::Sequence* s = bank->FindSequence("M_STAND");
    for (std::int32_t i = 0; (!s || s->GetKind() != MOVERT::kKindCanned) && i < bank->SequenceCount(); ++i) {
        s = bank->At(i);
        if (s && (s->GetKind() != MOVERT::kKindCanned || s->category != 0)) s = nullptr;
    }
    return s && s->GetKind() == MOVERT::kKindCanned ? static_cast<const MOVERT::CannedSequence*>(s) : nullptr;
}

// The actors numbered as for the presentation flags: the players as team x
// 11 + index, 22 the referee, 23 and 24 the linesmen.
ORBAActor* ActorAt(std::int32_t actor) {
    if (actor >= 0 && actor < 22) {
        Player* p = PLAYERS_get(actor / 11, actor % 11);
        return p ? p->actor : nullptr;
    }
    if (actor == 22) return REFEREE_actor();
    if (actor == 23 || actor == 24) return LINESMEN_actor(actor - 23);
    return nullptr;
}

// An entry's actor number: its player's, or the official its player index
// names; -1 none.
std::int32_t EntryActor(const ScriptActorEntry& e) {
    if (e.player == kCastReferee) return 22;
    if (e.player == kCastFirstLinesman) return 23;
    if (e.player == kCastSecondLinesman) return 24;
    return e.team >= 0 && e.team < 2 && e.player >= 0 && e.player < 11 ? e.team * 11 + e.player : -1;
}

// The taker of the current penalty: the shoot-out's kicker once a
// shoot-out has started (its record is zero until then), else the restart's
// taker while a penalty is being taken.
bool ShootoutStarted() {
    const ShootoutRecord& so = RULES_state().shootout;
    return (so.left[0] | so.left[1] | so.goals[0] | so.goals[1] | so.kickNumber) != 0;
}
const Player* PenaltyTaker() {
    const RulesState& r = RULES_state();
    if (ShootoutStarted()) return r.currentKicker;
    return GAME_flow().gameState == GS_PENALTY ? r.restartTaker : nullptr;
}

// The player who takes (or took) the current restart: the shoot-out's
// kicker, the set piece's taker, else the thrower.
const Player* RestartTaker() {
    const RulesState& r = RULES_state();
    const Player* p = ShootoutStarted() ? r.currentKicker : nullptr;
    if (!p) p = r.restartTaker;
    if (!p) p = r.thrower;
    return p;
}

// What the script choice and the cast read of the match's situation.
ScriptSituationFacts MatchSituationFacts() {
    ScriptSituationFacts f;
    const RulesState& r = RULES_state();
    std::int32_t team = 0, index = 0;
    const Player* scorer = r.ownGoalPlayer ? r.ownGoalPlayer : r.scorer;
    if (PlayerSide(scorer, &team, &index)) {
        f.scorer = team * 11 + index;
        f.scorerTeam = team;
        f.ownGoal = r.ownGoalPlayer != nullptr;
    }
    if (PlayerSide(r.restartTaker, &team, &index)) {
        f.setPieceTaker = team * 11 + index;
        f.setPieceTakerTeam = team;
    }
    if (PlayerSide(BALL_getToucher(), &team, &index)) {
        f.lastToucher = team * 11 + index;
        f.lastToucherTeam = team;
    }
    // While a player holds the ball the last possessor is the one before
    // him; once he has let it go he is the last possessor himself.
    const BALL_STATE_DEF& ball = BALL_state();
    const Player* second = ball.possessor ? ball.lastPossessor : ball.lastPossessor ? ball.priorPossessor : nullptr;
    const Player* third = ball.possessor ? ball.priorPossessor : nullptr;
    if (PlayerSide(second, &team, &index)) f.secondLastToucher = team * 11 + index;
    if (PlayerSide(third, &team, &index)) f.thirdLastToucher = team * 11 + index;
    // The team whose half the ball is in (a team defends the goal at +z
    // when its end is 1), and its player nearest the ball.
    const bool plusHalf = BALL_state().position.z >= 0.0f;
    const std::int32_t halfTeam = (TEAM_getRecord(0).end == 1) == plusHalf ? 0 : 1;
    if (PlayerSide(TEAM_findNearestToBall(&TEAM_getRecord(halfTeam), -1, false), &team, &index))
        f.nearestToBall = team * 11 + index;
    // Once a shoot-out has started, its score is the one that leads; before
    // it, the aggregate with the earlier legs' goals.
    const bool shootout = ShootoutStarted();
    const auto aggregate = [](int side) { return TEAM_getData(side).stats[TS_GOALS] + TEAM_getData(side).previousLegGoals; };
    const std::int32_t home = shootout ? r.shootout.goals[0] : aggregate(0);
    const std::int32_t away = shootout ? r.shootout.goals[1] : aggregate(1);
    if (PlayerSide(PenaltyTaker(), &team, &index)) {
        f.penaltyTaker = team * 11 + index;
        f.penaltyDefenderTeam = 1 - team;
        if (PlayerSide(TEAM_getRecord(1 - team).goalkeeper, &team, &index)) {
            f.defendingKeeper = team * 11 + index;
            f.defendingKeeperTeam = team;
        }
    }
    f.awayLeads = away > home;
    // The restart type in the match flow's own numbering (its game state,
    // as the camera and the choreography read it); the restart's kicker is
    // its taker.
    f.restartType = GAME_flow().gameState;
    if (PlayerSide(RestartTaker(), &team, &index)) {
        f.restartKicker = team * 11 + index;
        f.restartKickerTeam = team;
    }
    std::int32_t bestTeam = -1, bestEntry = -1;
    RATING_findBestPlayer(&bestTeam, &bestEntry);
    if (bestTeam == 0 || bestTeam == 1) {
        const Player* best = TEAM_findPlayerByDataIndex(&TEAM_getRecord(bestTeam), bestEntry);
        if (PlayerSide(best, &team, &index)) f.playerOfMatch = team * 11 + index;
    }
    return f;
}

// The players a role names, from the rules' record of the match.
class MatchCastView : public ScriptCastView {
public:
    bool RolePlayer(std::int32_t role, std::int32_t* team, std::int32_t* index) const override {
        const RulesState& r = RULES_state();
        switch (role) {
            case 1:  // the last goal's scorer (for an own goal, who put it in)
                return PlayerSide(r.ownGoalPlayer ? r.ownGoalPlayer : r.scorer, team, index);
            case 7: {  // the kicker, the set piece's taker, the thrower, else the nearest
                const Player* p = RestartTaker();
                const std::int32_t side = GAME_flow().restartTeam;
                if (!p && (side == 0 || side == 1))
                    p = TEAM_findNearestPlayerAny(&TEAM_getRecord(side), r.restartSpot, -1, nullptr);
                return PlayerSide(p, team, index);
            }
            case 10: {  // the first to have the ball after the restart, else the taker's chosen receiver
                const Player* taker = RestartTaker();
                if (!taker) return false;
                const BALL_STATE_DEF& b = BALL_state();
                // The taker let the ball go (the last possessor) and someone
                // has it, or had it and let it go in turn.
                const Player* first = nullptr;
                if (b.possessor && b.possessor != taker && b.lastPossessor == taker)
                    first = b.possessor;
                else if (!b.possessor && b.lastPossessor && b.lastPossessor != taker && b.priorPossessor == taker)
                    first = b.lastPossessor;
                if (first) return PlayerSide(first, team, index);
                const DirectFKTask* kick = DIRECTFK_record(const_cast<Player*>(taker));
                return kick && PlayerSide(kick->info.receiver, team, index);
            }
            case 11:  // the player of the match so far
            case 12: {  // the focus player of the script's situation
                const ScriptSituationFacts f = MatchSituationFacts();
                const ScriptEngine* e = ScriptEngine::Get();
                const std::int32_t who = role == 11 ? f.playerOfMatch
                                                    : SCRIPT_focusPlayer(e ? e->GetSituation() : 0, f);
                if (who < 0 || who >= 22) return false;
                *team = who / 11;
                *index = who % 11;
                return true;
            }
            case 4: {  // the goalkeeper the current penalty is taken against
                std::int32_t takerTeam = 0, takerIndex = 0;
                if (!PlayerSide(PenaltyTaker(), &takerTeam, &takerIndex)) return false;
                return PlayerSide(TEAM_getRecord(1 - takerTeam).goalkeeper, team, index);
            }
            case 5: return PlayerSide(PenaltyTaker(), team, index);
            default: return false;
        }
    }
    std::int32_t CaptainIndex(std::int32_t team) const override {
        const std::int32_t key = TEAM_getData(team).captainKey;
        for (std::int32_t i = 0; i < 11; ++i)
            if (const Player* p = PLAYERS_get(team, i); p && p->id == key) return i;
        return -1;
    }
    bool IsGoalkeeper(std::int32_t team, std::int32_t index) const override {
        const Player* p = PLAYERS_get(team, index);
        return p && p->slot == 0;
    }
};

class MatchScriptHost : public ScriptEngineHost {
public:
    // The peer session hears of every pack read from a file.
    void FileAccessBegins() override { MAIN_peerSession().PeerFileAccessBegins(); }
    void FileAccessEnds() override { MAIN_peerSession().PeerFileAccessEnds(); }
    void CutSceneEnded() override { DIRECTFK_snapToSetup(); }
    void SendEvent(std::int32_t id, const void* payload, std::size_t bytes) override {
        EVENTBUS_send(id, payload, bytes);
    }
    // A script's fades and its overlays (the popups of a goal, a card, the
    // break) reach the screen the way the choreography's own do: the
    // transition at once, the overlay through the delayed overlay calls.
    void StartTransition(std::int32_t kind, std::int32_t frames) override {
        RenderManager::RMTransitions::Start(kind, frames, false);
    }
    void ScheduleOverlay(std::int32_t overlay, std::int32_t a, std::int32_t b) override {
        Choreo::Overlay::Schedule(overlay, a, b);
    }
    void SetPlayingScript(bool on) override {
        if (on) {
            GAME_flow().matchFlags |= MF_PRESENTATION;
            for (int i = 0; i < kScriptActorEntries; ++i) {
                const ORBAActor* a = ActorAt(i);
                kept_[i].valid = a != nullptr;
                if (a) {
                    kept_[i].at = a->RootPosition();
                    kept_[i].facing = a->facing;
                }
            }
            return;
        }
        GAME_endPresentation();
        g_scriptCamera.valid = false;
        // The match camera takes over again from the script's last frame.
        if (CameraSystem* c = CAMERA_system(); c && c->Current()->mode == kCameraModeScript) c->SetMode(0, 2);
    }
    void UseScriptCamera() override {
        CameraSystem* c = CAMERA_system();
        if (c && c->Current()->mode != kCameraModeScript) c->SetMode(kCameraModeScript, 0);
    }
    void SetScriptCamera(const float eye[3], const float target[3], float lensAngle, float roll) override {
        BasicCamera& cam = g_scriptCamera.camera;
        cam.SetDefault();
        std::memcpy(cam.position, eye, sizeof cam.position);
        std::memcpy(cam.target, target, sizeof cam.target);
        cam.lensAngle = lensAngle;
        cam.roll = roll;
        cam.UpdateAngles();
        g_scriptCamera.valid = true;
    }
    void MoveBall(const float at[3], const float flightTarget[3]) override {
        BALL_placeAt(COORD3{at[0], at[1], at[2]}, false);
        // Whoever reads where the ball comes down (the keeper's positioning,
        // the cameras) sees the scripted flight, not a ball at rest.
        BALL_state().landingPoint = COORD3{flightTarget[0], flightTarget[1], flightTarget[2]};
    }
    void PlaceBall(const float at[3]) override { BALL_placeAt(COORD3{at[0], at[1], at[2]}, false); }
    void PlaceActor(const ScriptActorEntry& e, float x, float y, float z, float facing, bool mirrored) override {
        ORBAActor* a = ActorAt(EntryActor(e));
        if (!a) return;
        const COORD3 at{x, y, z};
        a->SetPosition(at);
        a->SetTargetPosition(at, 1);
        a->facing = facing;
        const ScriptEngine* engine = ScriptEngine::Get();
        const float from = engine ? float(engine->ShotFirstFrame()) : 0.0f;
        if (e.sequence) a->PlayCannedSequence(e.sequence, facing, from, 1, 0, mirrored, nullptr, nullptr, 0, 0, 0);
    }
    void ResetActor(std::int32_t actor, const float* away) override {
        if (actor < 0 || actor >= kScriptActorEntries) return;
        ORBAActor* a = ActorAt(actor);
        if (!a) return;
        if (away && kept_[actor].valid) {
            // Where the script found him, not off the pitch: the match goes
            // on from here and its restart does not fetch the players back.
            a->SetPosition(kept_[actor].at);
            a->SetTargetPosition(kept_[actor].at, 1);
            a->facing = kept_[actor].facing;
        }
        if (const MOVERT::CannedSequence* s = StandSequence(a->Bank() ? a->Bank() : PLAYERS_bank()))
            a->PlayCannedSequence(s, a->facing, 0, 1, 0, false, nullptr, nullptr, 0, 0, 0);
    }
    void MarkCut() override {
        HIGHLIGHTS_markCameraCut();
        HIGHLIGHTS_markDiscontinuity();
    }
    void FreezeHighlights() override {
        if (HIGHLIGHTS_isRecording()) HIGHLIGHTS_setFrozen(true);
    }
    const ScriptCastView& CastView() const override { return cast_; }
    std::int32_t OnPitchCount(int team) const override {
        std::int32_t n = 0;
        for (int i = 0; i < 11; ++i) n += PLAYERS_get(team, i) != nullptr;
        return n;
    }
    FlipInputs FlipInputsFor(std::int32_t situation) const override {
        FlipInputs in;
        in.situation = situation;
        const RulesState& r = RULES_state();
        // A drill's restart is at its own ball spot, not the rules' spot.
        COORD3 spot = r.restartSpot;
        if (GAME_flow().practiceMode > 10) {
            float x = 0.0f, y = 0.0f, z = 0.0f;
            if (PRACTICE_kickOffPoint(&x, &y, &z)) spot = COORD3{x, y, z};
        }
        in.restartSpotX = spot.x;
        in.restartSpotZ = spot.z;
        const Player* scorer = r.ownGoalPlayer ? r.ownGoalPlayer : r.scorer;
        if (scorer && scorer->actor) {
            in.hasScorer = true;
            in.scorerX = scorer->actor->RootPosition().x;
            in.scorerZ = scorer->actor->RootPosition().z;
        }
        // The penalty's defending keeper and the set piece's taker, as the
        // script choice found them; a team's direction value is 1 when it
        // defends the goal at +z.
        const ScriptSituationFacts f = MatchSituationFacts();
        if (f.defendingKeeper >= 0) {
            in.hasDefendingKeeper = true;
            in.keeperTeamDirection = TEAM_getRecord(f.defendingKeeperTeam).end == 1 ? 1 : 0;
        }
        if (f.setPieceTaker >= 0) {
            in.hasSetPieceTaker = true;
            in.takerTeamDirection = TEAM_getRecord(f.setPieceTakerTeam).end == 1 ? 1 : 0;
        }
        in.setPieceSpotX = r.restartSpot.x;
        in.setPieceSpotZ = r.restartSpot.z;
        const PitchConstants& k = PITCH_constants();
        in.pitchHalfX = k.halfWidth;
        in.pitchHalfZ = k.halfLength;
        return in;
    }
    ScriptSituationFacts SituationFacts() const override { return MatchSituationFacts(); }
    void RestartSpot(float out[3]) const override {
        const COORD3& s = RULES_state().restartSpot;
        out[0] = s.x;
        out[1] = s.y;
        out[2] = s.z;
    }

    void ApplyPendingSubstitutions() override {
        if (SUBS_isPending()) SUBS_executePending();
    }
    std::int32_t PracticeMode() const override { return GAME_flow().practiceMode; }
    // The world's lighting as its set-up published it; a match no world
    // draws keeps the engine's own defaults.
    bool Night() const override { return SCRIPT_worldLighting().known && SCRIPT_worldLighting().night; }
    std::int32_t LightingCondition() const override {
        return SCRIPT_worldLighting().known ? SCRIPT_worldLighting().condition : ScriptEngineHost::LightingCondition();
    }
    std::int32_t LightingIndex() const override { return SCRIPT_worldLighting().known ? SCRIPT_worldLighting().index : 0; }
    std::int32_t Stadium() const override {
        return SCRIPT_worldLighting().known ? SCRIPT_worldLighting().stadium : Settings::Instance().GetIntOr("STADIUM", 0);
    }
    // The audio cue of channel 0 names the side of the penalty's defending
    // goalkeeper.
    bool PenaltyKeeperIsHome() const override {
        const ScriptSituationFacts f = MatchSituationFacts();
        return f.defendingKeeper >= 0 && f.defendingKeeperTeam == 0;
    }
    void RefereePosition(float out[3]) const override {
        const ORBAActor* ref = REFEREE_actor();
        const COORD3 at = ref ? ref->RootPosition() : COORD3{0, 0, 0};
        out[0] = at.x;
        out[1] = at.y;
        out[2] = at.z;
    }
    // The restart in set-up (kick-off to shoot-out), else play on (9).
    std::int32_t Emotion(int side) const override { return EmotionalEngine::GetState(side); }
    std::int32_t RestartType() const override {
        const std::int32_t state = GAME_flow().gameState;
        return state >= GS_KICKOFF && state <= GS_SHOOTOUT ? state : 9;
    }
    void PlayerPosition(int team, int index, bool restartFormation, float out[3]) const override {
        out[0] = out[1] = out[2] = 0.0f;
        const Player* p = team == 0 || team == 1 ? PLAYERS_get(team, index) : nullptr;
        if (!p) return;
        COORD3 at = p->actor ? p->actor->RootPosition() : p->Position();
        if (restartFormation)
            if (RestartPositions* store = FORMATION_getRestartPositions())
                FORMATION_getPlayerRestartPosition(store, GAME_flow().restartKind, p, &at);
        out[0] = at.x;
        out[1] = at.y;
        out[2] = at.z;
    }
    void SetPlayerActorPosition(int team, int index, const float at[3]) override {
        ORBAActor* a = (team == 0 || team == 1) && index >= 0 && index < 11 ? ActorAt(team * 11 + index) : nullptr;
        if (!a) return;
        const COORD3 to{at[0], at[1], at[2]};
        a->SetPosition(to);
        a->SetTargetPosition(to, 1);
    }

private:
    MatchCastView cast_;
    struct Kept {
        bool valid = false;
        COORD3 at{0, 0, 0};
        float facing = 0.0f;
    } kept_[kScriptActorEntries];
};

MatchScriptHost g_host;

// What the walk of a script's decision tree reads of the match. Players are
// team x 11 + index.
const Player* MatchPlayer(std::int32_t player) {
    return player >= 0 && player < 22 ? PLAYERS_get(player / 11, player % 11) : nullptr;
}
class MatchChoiceView final : public ScriptMatchView {
public:
    std::int32_t PracticeMode() const override { return GAME_flow().practiceMode; }
    // An online match of the peer session: every peer walks the trees alike,
    // without the recent lists a machine keeps of its own. A match against
    // the computer runs in the session too, but keeps them.
    bool OnlineMatch() const override { return MAIN_peerSession().OnlineMatchRunning(); }
    // The stadium the world was set up in, as the camera reads it.
    std::int32_t Stadium() const override { return Settings::Instance().GetIntOr("STADIUM", 0); }
    std::int32_t MatchImportance() const override {
        const Tarn::CParMatch* record = MAIN_matchRecord();
        return record ? record->mMatchImportance : 0;
    }
    std::int32_t FeaturedPlayer() const override {
        ScriptEngine* e = ScriptEngine::Get();
        return e ? e->GetFeaturedPlayer() : -1;
    }
    bool Injured(std::int32_t player) const override {
        const Player* p = MatchPlayer(player);
        return p && p->hampered != 0;
    }
    float Fitness(std::int32_t player) const override {
        const Player* p = MatchPlayer(player);
        return p ? p->stamina : 1.0f;
    }
    std::int32_t ScriptSide() const override {
        const ScriptEngine* e = ScriptEngine::Get();
        return e ? e->ScriptSide() : 0;
    }
    std::int32_t Emotion(int side) const override { return EmotionalEngine::GetState(side); }
    std::int32_t Intensity(int side) const override { return Choreo::Crowd::Level(side & 1); }
    std::int32_t Score(int side) const override { return TEAM_getData(side & 1).stats[TS_GOALS]; }
    // The substitutions a side may still make.
    std::int32_t Bench(int side) const override { return SUBS_getRemaining(side & 1); }
    std::int32_t Minute() const override { return CLOCK_getMatchMinute(); }
    std::int32_t Period() const override { return GAME_flow().period; }
    std::int32_t RestartType() const override { return GAME_flow().gameState; }
    std::uint32_t MatchFlags() const override { return GAME_flow().flowFlags; }
    float RestartSpotZ() const override { return RULES_state().restartSpot.z; }
    std::int32_t Scorer() const override {
        const RulesState& r = RULES_state();
        std::int32_t team = 0, index = 0;
        return PlayerSide(r.ownGoalPlayer ? r.ownGoalPlayer : r.scorer, &team, &index) ? team * 11 + index : -1;
    }
    bool OwnGoal() const override { return RULES_state().ownGoalPlayer != nullptr; }
    std::int32_t TeamOf(std::int32_t player) const override { return player >= 11 && player < 22 ? 1 : 0; }
    // The goal before the newest was his too (an own goal is nobody's).
    bool ScoredPreviousGoal(std::int32_t player) const override {
        const Player* p = MatchPlayer(player);
        const StatsLists& l = STATS_lists();
        if (!p || l.goalCount < 2) return false;
        const GoalEntry& g = l.goals[l.goalCount - 2];
        return (g.flags & 0x02) == 0 && std::int32_t(g.flags & 0x01) == player / 11 && g.scorerKey == p->id;
    }
    // The player's preferred-foot flag (set: left-footed).
    bool PreferenceFlag(std::int32_t player) const override {
        const Player* p = MatchPlayer(player);
        const PLAYER_DATA_T* data = p ? p->Data() : nullptr;
        return data && data->footFlag != 0;
    }
    void QueueIntenseCornerSequence() const override { Choreo::Push(6); }
    std::int32_t GoalsOf(std::int32_t player) const override {
        const Player* p = MatchPlayer(player);
        if (!p || p->dataIndex < 0 || p->dataIndex >= kMaxSquad) return 0;
        return TEAM_getData(player / 11).players[p->dataIndex].stats[PS_GOALS];
    }
};
MatchChoiceView g_choiceView;

}  // namespace

void GAME_startScripts() {
    GAME_endScripts();
    // The scripts file is kept packed; without it no script is ever chosen.
    void* blob = nullptr;
    std::uint64_t size = 0;
    if (FILESYS_initialised() && FILE_exists("script.bin")) blob = FILE_loadfileQuiet("script.bin", &size, 0);
    ScriptTable::Create(blob, blob ? std::size_t(size) : 0);
    if (blob) FILE_free(blob);
    ScriptEngine::Create(&g_host);
    SCRIPT_setMatchView(&g_choiceView);
    CAMERA_setScriptHooks(CameraScriptHooks{&ScriptCameraHook});
    if (ScriptEngine* engine = ScriptEngine::Get()) PRES_loadPostFXScripts(engine->LightingCondition());
    PENALTYCHALLENGE_registerListeners();
    COLLIDE_setScriptPlayingQuery(&NIS_isPlaying);
    ANIMTEST_installTask();
}

void GAME_endScripts() {
    COLLIDE_setScriptPlayingQuery(nullptr);
    ScriptEngine::Destroy();
    SCRIPT_setMatchView(nullptr);
    ScriptTable::Destroy();
    CAMERA_setScriptHooks(CameraScriptHooks{});
    g_scriptCamera.valid = false;
}
