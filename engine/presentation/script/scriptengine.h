#pragma once
// The presentation script engine: one per match. It loads a chosen script,
// builds its path from the decision tree, and plays the path item by item:
// a shot runs from its first to its last frame (with the end fade), a
// transition or a command finishes in the tick it starts. The match asks
// NIS_isPlaying whether a script is on screen.
#include <cstdint>

#include <memory>
#include <string>
#include <vector>

#include "engine/presentation/script/scriptcast.h"
#include "engine/presentation/script/scriptchoice.h"
#include "engine/presentation/script/scriptfile.h"
#include "engine/presentation/script/scriptpacks.h"
#include "engine/presentation/script/staging.h"
#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/anim/contacts.h"

// The actor tracks of a shot as its pack's animation bank gives them: one
// entry per track (team rule, role, binding and key name from its binding
// event, start position and facing), and whether the take is placed by side
// only.
struct ScriptTake {
    std::vector<ScriptActorEntry> entries;
    bool sideOnly = false;
    // The script camera and the ball of the shot (none when the bank has
    // neither), and the entry whose track the ball goes with (-1 none).
    const MOVERT::CameraSequence* camera = nullptr;
    const MOVERT::BallSequence* ball = nullptr;
    int ballCarrier = -1;
    // The camera track's command events (its tags 37).
    std::vector<ScriptCommandEvent> cameraCommands;
};

// What the script side and the focus player of a situation are chosen from.
// Players are match ids, -1 none; teams 0 or 1.
struct ScriptSituationFacts {
    std::int32_t setPieceTaker = -1, setPieceTakerTeam = 0;
    std::int32_t scorer = -1, scorerTeam = 0;
    bool ownGoal = false;
    std::int32_t defendingKeeper = -1, defendingKeeperTeam = 0;
    std::int32_t penaltyTaker = -1;
    std::int32_t featured = -1, featuredTeam = 0;
    std::int32_t penaltyDefenderTeam = -1;
    std::int32_t lastToucher = -1, lastToucherTeam = 0;
    std::int32_t secondLastToucher = -1, thirdLastToucher = -1;
    std::int32_t nearestToBall = -1;  // of the home-side record chosen by the ball's half
    std::int32_t restartKicker = -1, restartKickerTeam = 0;
    std::int32_t restartType = 0;
    bool awayLeads = false;
    std::int32_t playerOfMatch = -1;
};
// The script side of a situation (variant: the tree's reserved value).
std::int32_t SCRIPT_scriptSide(std::int32_t situation, std::int32_t variant, const ScriptSituationFacts& f);
std::int32_t SCRIPT_focusPlayer(std::int32_t situation, const ScriptSituationFacts& f);

// What the engine asks of the rest of the presentation and of the match
// while it plays. The default does nothing and counts the match tick from
// the simulation's clock.
struct ScriptEngineHost : ScriptPackAccess {
    virtual std::int32_t MatchTick() const;
    virtual void SendEvent(std::int32_t /*id*/, const void* /*payload*/, std::size_t /*bytes*/) {}
    virtual void StartTransition(std::int32_t /*kind*/, std::int32_t /*frames*/) {}
    virtual void ScheduleOverlay(std::int32_t /*overlay*/, std::int32_t /*a*/, std::int32_t /*b*/) {}
    // The animation runtime's global freeze (a paused match).
    virtual bool Frozen() const { return false; }
    virtual void SetPlayingScript(bool /*on*/) {}
    // The take of a shot from its pack; false when the pack's bank lacks the
    // shot's sequence (the shot then plays with no actors).
    virtual bool ReadTake(const char* /*shotName*/, const std::uint8_t* /*pack*/, std::uint32_t /*size*/,
                          ScriptTake* /*take*/) {
        return false;
    }
    // The script camera of the shot being played: the camera system switches
    // to it (camera mode 27) when a shot starts, and takes the camera the
    // shot's camera track gives each tick (eye, target, lens angle).
    virtual void UseScriptCamera() {}
    // The roll is in radians (the camera track keys it in degrees).
    virtual void SetScriptCamera(const float /*eye*/[3], const float /*target*/[3], float /*lensAngle*/,
                                 float /*roll*/) {}
    // The renderer's depth-of-field override: the script camera's depth of
    // field each tick of a shot with a camera, and back to the renderer's
    // own at each shot start and when the script ends.
    virtual void SetDepthOfField(const ScriptDepthOfField& /*dof*/) {}
    virtual void ResetDepthOfField() {}
    // A script that played has ended: the players stand where the match
    // had them, and a set piece's takers go back to their places.
    virtual void CutSceneEnded() {}
    // The ball as the shot's ball track moves it, and where its current
    // flight ends (the key's target while a key sends it, else where it is).
    virtual void MoveBall(const float /*at*/[3], const float /*flightTarget*/[3]) {}
    // Puts an entry's actor at its placed start and plays its track (the
    // entry's sequence, mirrored when asked) from the shot's first frame
    // (ScriptEngine::ShotFirstFrame).
    virtual void PlaceActor(const ScriptActorEntry& /*entry*/, float /*x*/, float /*y*/, float /*z*/, float /*facing*/,
                            bool /*mirrored*/) {}
    virtual FlipInputs FlipInputsFor(std::int32_t situation) const {
        FlipInputs in;
        in.situation = situation;
        return in;
    }
    virtual const ScriptCastView& CastView() const;
    virtual std::int32_t OnPitchCount(int /*team*/) const { return 11; }
    virtual void SetOnPitchCount(int /*team*/, std::int32_t /*count*/) {}
    // Lighting: the match's floodlight flag, lighting condition and index,
    // and the stadium; the scene's lighting set and the luminosity state.
    virtual bool Night() const { return false; }
    virtual std::int32_t LightingCondition() const { return 1; }
    virtual std::int32_t LightingIndex() const { return 0; }
    virtual std::int32_t Stadium() const { return 0; }
    // The defaults reach the renderer's services (SCRIPT_rendererServices).
    virtual void ApplyLightingSet(const std::vector<float>& numbers, bool mirrored, float halfTurn);
    virtual void SetLuminosity(const LuminosityBytes& bytes);
    virtual void LuminosityOff();
    // Audio cue 0 names the penalty's goalkeeper's side; cue 71 the
    // referee's position.
    virtual bool PenaltyKeeperIsHome() const { return false; }
    virtual void RefereePosition(float out[3]) const { out[0] = out[1] = out[2] = 0.0f; }
    virtual bool OnlineOverlayFlag() const { return false; }
    virtual void SetPlayerScaling(bool /*on*/) {}
    // The renderer's post-effect block (19 words): read, made the target,
    // blended towards, and the flash effect.
    virtual void GetPostFxBlock(std::uint32_t block[kPostFxBlockWords]) const;
    virtual void SetPostFxTarget(const std::uint32_t block[kPostFxBlockWords]);
    virtual void SetPostFxBlending(bool on);
    virtual void StartFlash(float a, float b, std::int32_t c, float d);
    virtual void StopFlash();
    // What a script disturbs of the match and puts back afterwards: the
    // current restart type; a player's position (his restart-formation spot
    // when asked) and placing his actor; the presentation bytes of a player
    // and of his actor; the player scaling switch; four match-presentation
    // words; the restart spot and placing the ball; the scene's lighting
    // override.
    virtual std::int32_t RestartType() const { return 0; }
    virtual void PlayerPosition(int /*team*/, int /*index*/, bool /*restartFormation*/, float out[3]) const {
        out[0] = out[1] = out[2] = 0.0f;
    }
    virtual void SetPlayerActorPosition(int /*team*/, int /*index*/, const float /*at*/[3]) {}
    virtual std::uint8_t PlayerPresentationByte(int /*team*/, int /*index*/, bool /*actor*/) const { return 0; }
    virtual void SetPlayerPresentationByte(int /*team*/, int /*index*/, bool /*actor*/, std::uint8_t /*value*/) {}
    virtual bool PlayerScaling() const { return false; }
    virtual std::int32_t MatchPresentationWord(int /*i*/) const { return 0; }
    virtual void SetMatchPresentationWord(int /*i*/, std::int32_t /*value*/) {}
    virtual void RestartSpot(float out[3]) const { out[0] = out[1] = out[2] = 0.0f; }
    virtual void PlaceBall(const float /*at*/[3]) {}
    virtual void ClearSceneOverride();
    // An actor (numbered as for the presentation flags) plays "M_STAND"
    // where he is, or first goes to `away` when given; the camera cuts and
    // the highlight recording notes a discontinuity.
    virtual void ResetActor(std::int32_t /*actor*/, const float* /*away*/) {}
    virtual void MarkCut() {}
    // While a script's path plays, the highlight recording is frozen (when it
    // records), so that the staged play is not kept as match play.
    virtual void FreezeHighlights() {}
    // The four presentation flags of an actor (0..21 the players as team x
    // 11 + index, 22 the referee, 23 and 24 the linesmen), and the current
    // penalty state (0, 1, 2).
    virtual void SetActorPresentationFlag(std::int32_t /*actor*/, std::int32_t /*flag*/, bool /*on*/) {}
    virtual std::int32_t PenaltyState() const { return 0; }
    // The world takes the old pitch size (the scene's rebuild).
    virtual void ApplyOldPitchSize() {}
    // Focus command 0: the match carries out its pending substitutions.
    virtual void ApplyPendingSubstitutions() {}
    // The match's practice mode value (0 in a normal match).
    virtual std::int32_t PracticeMode() const { return 0; }
    virtual ScriptSituationFacts SituationFacts() const { return {}; }
    virtual bool NightMatch() const { return Night(); }
    // An online session's side for a situation (2 none); the engine takes
    // it and the session's value becomes 2.
    virtual std::int32_t TakeSessionSide(std::int32_t /*situation*/) { return 2; }
    // The emotional state (0..6) of a side.
    virtual std::int32_t Emotion(int /*side*/) const { return 3; }
};

// The event-179 code of a script audio channel; -1 for none (channel 71
// sends the referee event instead).
std::int32_t SCRIPT_audioCueCode(std::int32_t channel, bool penaltyKeeperIsHome);

class ScriptEngine {
public:
    static constexpr std::int32_t kFadeInactive = 8;
    static constexpr std::int32_t kEndFadeTicks = 45;

    static void Create(ScriptEngineHost* host = nullptr);
    static void Destroy();
    static ScriptEngine* Get();

    bool LoadScript(ScriptDescriptor* d);
    bool StartScript(bool start);
    void Stop();
    void End();
    void Update();

    std::int32_t GetState() const { return state_; }
    bool IsPlaying() const { return state_ == 4 || state_ == 5; }
    bool IsBusy() const { return state_ != 0; }
    std::int32_t GetSituation() const;
    // Simulation rate and crowd animation rate while a script plays.
    void GetRates(float* simulation, float* crowd) const;
    std::int32_t ScriptSide() const { return side_; }
    ScriptEngineHost* Host() const { return host_; }
    void SetScriptSide(std::int32_t side) { side_ = side & 1; }
    void SetState(const ScriptState& s) { scriptState_ = s; }
    void SetFeaturedPlayers(std::int32_t a, std::int32_t b);
    std::int32_t FeaturedPlayerCount() const;
    std::int32_t GetFeaturedPlayer();
    void ClearFeaturedPlayers() { SetFeaturedPlayers(-1, -1); }

    // The path built for the loaded script and the item being played.
    const ScriptTree* Tree() const { return tree_; }
    std::int32_t PlayIndex() const { return playIndex_; }
    std::int32_t ShotEndTick() const { return shotEnd_; }
    std::int32_t FadeCounter() const { return fade_; }
    const ScriptTake& Take() const { return take_; }
    std::int32_t ShotFirstFrame() const { return firstFrame_; }
    // Whether the item being played is a shot with an actor of that role.
    bool HasActorRole(std::int32_t role) const;
    // The match player (team x 11 + index) whose track last ran an overlay
    // command, while a script plays; -1 none.
    std::int32_t GetFeaturedActor() const { return state_ == 4 ? featuredActor_ : -1; }
    // The script camera of the shot being played, or none.
    const MOVERT::CameraSequencePlayer* GetCameraPlayer() const { return cameraOn_ ? &camera_ : nullptr; }
    // The script camera's depth of field at its current frame; false without
    // a script camera.
    bool ApplyDepthOfField();
    // The depth of field the script camera last gave, for the renderer's
    // frame; false before the shot's first tick, after a cut to a new shot,
    // at the end, and when the camera's lens keys give no usable values.
    bool CurrentDepthOfField(ScriptDepthOfField* out) const;
    // The ball where the shot's ball track has it (valid while it has one).
    bool BallTrackPosition(float out[3]) const;
    const ScriptFlip& Flip() const { return flip_; }
    const ScriptPackLoader& Packs() const { return packs_; }
    // The slot whose pack the bank was made from (-1: no bank; tests).
    int BankSlot() const { return bank_ ? bankSlot_ : -1; }
    ScriptPackLoader& Packs() { return packs_; }
    void RunCommand(std::int32_t type, std::int32_t value, std::int32_t a, std::int32_t b);
    void PlayAudioCue(std::int32_t channel, std::int32_t a, std::int32_t b);
    void StopAudioCues();
    // Post-effect presets: the emotion presets of "NIS_PostFX" and the
    // flashback preset, read from the two files' texts.
    void LoadPostFx(const char* text, std::size_t size, const char* flashback, std::size_t flashbackSize);
    void ApplyPostFX(bool flashback);
    void StopPostFX();
    bool PostFxChanged() const { return postFxChanged_ || flashbackApplied_; }
    // The match's lighting condition, as the host tells it.
    std::int32_t LightingCondition() const { return host_->LightingCondition(); }
    // Replays and scripts switch between the old and the new pitch-size
    // scaling: the old one is applied to the world at once, the new one
    // is left to the back end's next frame ("PITCH_SIZE_SCALING" 2).
    void SetPitchScaling(bool oldScaling);
    // Highlights an entry's actor for a number of ticks on a side value
    // (see ScriptActorEvent); the highlight in place is cleared first.
    void HighlightActor(const ScriptActorEntry& entry, std::int32_t duration, std::int32_t sideValue, std::int32_t flag);
    void ClearHighlight();
    // Keeps what a script disturbs (once until restored) and puts it back.
    void SaveMatchState();
    // Every actor stands (moved off the pitch, with the ball, when asked).
    void ResetActors(bool moveAway);
    void RestoreMatchState();
    bool IsMatchLive() const { return !saved_.saved; }
    std::int32_t HighlightedActor() const { return highlighted_; }
    std::int32_t HighlightTicks() const { return highlightTicks_; }

private:
    explicit ScriptEngine(ScriptEngineHost* host);
    bool Prepare();
    void Advance();
    void SetStateTo(std::int32_t n);
    void Finish();
    bool PlayPath();
    void StartItem(ScriptItem* item);
    void StartShot(ScriptItem* shot);
    void TickShot();
    void RunFocusCommand(std::int32_t value);
    void LayOutPacks();
    void ApplyPackLists(const ScriptPackSlot& slot);
    void RestoreCounts();
    void UseBank(const ScriptPackSlot& slot, int index);
    // The bank made from the slot's ".bnk" member in place of the current
    // one, which the caller has let go; none when the pack has no bank.
    void MakeBank(const ScriptPackSlot& slot, int index);
    // After a pump released slots: a bank whose pack went goes with it, and
    // the bank is made again from the packs still loaded and wanted.
    void RebankAfterRelease();
    void DropBank();
    // The event rules (".ebo" members) of the current slot's pack, registered
    // with the animation runtime's data-object system while the pack is in
    // use. Registration fixes an image up in place, so each is a copy of its
    // own: the pack's buffer may be read over.
    void UseRules(const ScriptPackSlot& slot, int index);
    void DropRules();
    void StartCameraAndBall();
    void TickCameraAndBall(std::int32_t from, std::int32_t to);

    ScriptEngineHost* host_;
    std::int32_t state_ = 0;
    ScriptDescriptor* descriptor_ = nullptr;
    ScriptTree* tree_ = nullptr;
    ScriptState scriptState_;
    std::int32_t playIndex_ = 0;
    ScriptItem* current_ = nullptr;
    bool startRequested_ = false;
    float simRate_ = 1.0f, crowdRate_ = 1.0f;
    std::int32_t fade_ = kFadeInactive, fadeTicks_ = 0;
    std::int32_t shotStart_ = 0, shotEnd_ = 0, frame_ = 0, lastFrame_ = 0, firstFrame_ = 0;
    bool shotFinished_ = false, cutNow_ = false;
    std::int32_t featured_[2] = {-1, -1};
    std::int32_t featuredIndex_ = 0;
    std::int32_t pendingFocus_ = -1, pendingFocusTicks_ = 0;
    std::int32_t side_ = 0;
    ScriptPackLoader packs_;
    std::vector<ScriptItem*> slotItems_;
    int currentSlot_ = -1;
    ScriptKeySlots keySlots_;
    ScriptFlip flip_;
    ScriptTake take_;
    // The bank made from the current slot's ".bnk" member, and its slot.
    std::unique_ptr<MOVERT::AnimBank> bank_;
    int bankSlot_ = -1;
    struct RuleImageFree {
        void operator()(std::uint8_t* p) const;
    };
    std::vector<std::unique_ptr<std::uint8_t, RuleImageFree>> rules_;
    int rulesSlot_ = -1;
    MOVERT::CameraSequencePlayer camera_;
    bool cameraOn_ = false;
    bool dofOn_ = false;
    ScriptDepthOfField dof_{};
    // The ball track: where the current key took the ball from and sends
    // it, over which frames; the take's origin and facing.
    float ballFrom_[3] = {}, ballTo_[3] = {}, ballAt_[3] = {};
    std::int32_t ballKeyStart_ = 0, ballKeyEnd_ = 0;
    bool ballOn_ = false;
    float originAt_[3] = {}, originFacing_ = 0.0f;
    bool originMirrored_ = false;
    bool countsOverridden_ = false;
    std::int32_t highlighted_ = -1, highlightTicks_ = 0;
    std::int32_t featuredActor_ = -1;
    struct SavedMatch {
        bool saved = false;
        // Positions are put back only once some were stored.
        bool positionsStored = false;
        float positions[2][11][3] = {};
        std::uint8_t playerBytes[2][11] = {}, actorBytes[2][11] = {};
        bool scaling = false;
        std::int32_t words[4] = {};
        float restartSpot[3] = {};
    } saved_;
    // Runs an entry's actor events whose frame lies in [from, to).
    void RunActorEvents(const ScriptActorEntry& entry, std::int32_t from, std::int32_t to);
    void RunCameraCommands(std::int32_t from, std::int32_t to);
    std::int32_t savedCounts_[2] = {11, 11};
    LuminositySettings luminosity_;
    PostFxPreset emotionPresets_[kPostFxEmotionPresets] = {};
    PostFxPreset flashbackPreset_ = {};
    std::uint32_t savedBlock_[kPostFxBlockWords] = {};
    bool postFxChanged_ = false, flashbackApplied_ = false, flashOn_ = false;
};

bool NIS_isPlaying();
// The first hook of the match tick: steps the script engine and tells the
// tick whether a script plays (then the tick skips its ball step). False
// when no engine exists.
bool PRES_matchTickHook();
// A presentation data file found through the path table under `key` (a %d in
// the path takes `value`), read whole under the memory tag; null (size 0)
// when the file system, the key, the path or the file is missing. Freed
// with SHELL_freeFile.
char* PRES_readPathTableFile(const char* key, const char* tag, std::int32_t value, std::uint64_t* size);
// The post-effect files' variant for a lighting condition (0 reads as 1, 3
// as 5), and the load of both files into the engine's presets (nothing
// without an engine).
std::int32_t PRES_postFxCondition(std::int32_t lightingCondition);
void PRES_loadPostFXScripts(std::int32_t lightingCondition);
// The sync check value: trunc(ball x) + trunc(ball y) + trunc(ball z) + the
// generator's last draw, wrapping as a 32-bit integer.
std::int32_t GAME_syncValueOf(float x, float y, float z, std::int32_t lastDraw);
std::int32_t GAME_getSyncValue();
