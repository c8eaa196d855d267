// The presentation script engine's states and path playback, the match
// tick hook and the sync check value.
#include "engine/presentation/script/scriptengine.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/presentation/script/scripttake.h"

#include "engine/platform/settings/settings.h"
#include "engine/platform/sys/archive.h"
#include "engine/platform/sys/fileload.h"
#include "engine/platform/sys/filesys.h"
#include "engine/platform/sys/print.h"
#include "engine/data/ebo/ebocontext.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/players/anim/gwgl_names.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/ssrand.h"

namespace {

// The single engine instance, null until Create and again after Destroy. The free functions at the
// end of the file test it before use.
ScriptEngine* g_engine = nullptr;
ScriptEngineHost g_defaultHost;

// Ticks a released pack slot waits before it is freed.
constexpr std::int32_t kEventScriptStopped = 20;
constexpr std::int32_t kEventScriptStarted = 43;
constexpr std::int32_t kEventCrowdMood = 150;

}  // namespace

std::int32_t ScriptEngineHost::MatchTick() const { return SIM_now(); }

void ScriptEngineHost::ApplyLightingSet(const std::vector<float>& numbers, bool mirrored, float halfTurn) {
    // The renderer's services are optional function slots. This wrapper and the ones below do
    // nothing when their slot is empty, so scripts still run without a renderer attached.
    if (auto f = SCRIPT_rendererServices().applyLightingSet) f(numbers.data(), int(numbers.size()), mirrored, halfTurn);
}
void ScriptEngineHost::SetLuminosity(const LuminosityBytes& b) {
    if (auto f = SCRIPT_rendererServices().setLuminosity) f(b.fraction, b.red, b.green, b.blue);
}
void ScriptEngineHost::LuminosityOff() {
    if (auto f = SCRIPT_rendererServices().luminosityOff) f();
}
void ScriptEngineHost::GetPostFxBlock(std::uint32_t block[kPostFxBlockWords]) const {
    if (auto f = SCRIPT_rendererServices().getBlock) return f(block);
    // With no renderer service the block is zeroed, because ApplyPostFX and LoadPostFx copy from
    // it straight after the call and must not read uninitialised words.
    for (int i = 0; i < kPostFxBlockWords; ++i) block[i] = 0;
}
void ScriptEngineHost::SetPostFxTarget(const std::uint32_t block[kPostFxBlockWords]) {
    if (auto f = SCRIPT_rendererServices().setBlock) f(block, 1);
}
void ScriptEngineHost::SetPostFxBlending(bool on) {
    if (auto f = SCRIPT_rendererServices().blend) f(on);
}
void ScriptEngineHost::StartFlash(float a, float b, std::int32_t c, float d) {
    if (auto f = SCRIPT_rendererServices().flash) f(a, b, c, d);
}
void ScriptEngineHost::StopFlash() {
    if (auto f = SCRIPT_rendererServices().flashOff) f();
}
void ScriptEngineHost::ClearSceneOverride() {
    if (auto f = SCRIPT_rendererServices().clearLightingOverride) f();
}

const ScriptCastView& ScriptEngineHost::CastView() const {
    // The function returns a reference, so the empty view is a static that outlives every caller.
    static const ScriptCastView none;
    return none;
}

void ScriptEngine::Create(ScriptEngineHost* host) {
    // A second Create is ignored, even when it brings another host. The engine keeps the host
    // pointer without owning it, so the host must outlive the engine.
    if (g_engine) return;
    g_engine = new ScriptEngine(host ? host : &g_defaultHost);
    // The packs of a match's first scripts, when the file is there.
    if (FILESYS_initialised() && FILE_exists("plmotion.big")) {
        std::uint64_t size = 0;
        if (void* data = FILE_loadfileQuiet("plmotion.big", &size, 0)) {
            g_engine->packs_.SetMemoryArchive(data, std::size_t(size));
            FILE_free(data);
        }
    }
}

void ScriptEngine::Destroy() {
    if (!g_engine) return;
    // End runs while the engine is still whole, because it hands actors, ball, rules and effects
    // back through the host before the memory goes.
    g_engine->End();
    delete g_engine;
    g_engine = nullptr;
}

ScriptEngine* ScriptEngine::Get() { return g_engine; }

ScriptEngine::ScriptEngine(ScriptEngineHost* host) : host_(host) {
    packs_.SetAccess(host_);
    Settings& st = Settings::Instance();
    if (st.IsInitialised()) {
        st.GetFloatTo("LUMINOSITY_CUTOFF", &luminosity_.cutoff);
        st.GetFloatTo("LUMINOSITY_MULTIPLIER", &luminosity_.multiplier);
        st.GetFloatTo("LUMINOSITY_RED", &luminosity_.red);
        st.GetFloatTo("LUMINOSITY_GREEN", &luminosity_.green);
        st.GetFloatTo("LUMINOSITY_BLUE", &luminosity_.blue);
        if (st.Exists("DATA_PATH/NIS")) packs_.SetPackFolder(st.GetString("DATA_PATH/NIS"));
    }
}

// Accepts a script only from the idle state 0. It stores the pointer and moves to state 1; the
// work of building the path begins with the next Update. The descriptor is read again throughout
// playback, so it must stay alive until the script has finished.
bool ScriptEngine::LoadScript(ScriptDescriptor* d) {
    if (state_ != 0 || !d) return false;
    descriptor_ = d;
    state_ = 1;
    PRINT_printf(PRINT_GENERAL, "/// LoadScript: %s\n", d->GetName());
    return true;
}

// Works only in state 3, when the path is built and the first pack is in. It enters state 4
// directly, and the first path item runs on the next Update. Passing false still plays the script,
// but the end is then reported by the stopped event instead of by moving the actors away.
bool ScriptEngine::StartScript(bool start) {
    if (state_ != 3) return false;
    PRINT_printf(PRINT_GENERAL, "/// StartScript: %s\n", descriptor_ ? descriptor_->GetName() : "");
    host_->SetPlayingScript(true);
    host_->SendEvent(kEventScriptStarted, nullptr, 0);
    startRequested_ = start;
    SetStateTo(4);
    const std::int32_t situation = descriptor_ ? descriptor_->situation : 0;
    // The emotion preset is chosen with side_, which Prepare has set by now. postFxChanged_ makes
    // End put the renderer's block back; situations 0, 2 and 3 leave it untouched.
    if (situation != 0 && situation != 2 && situation != 3) {
        ApplyPostFX(false);
        postFxChanged_ = true;
    }
    return true;
}

// Ends a script early from any state. It sets state 5 itself instead of going through SetStateTo,
// so the actors are reset without being moved off the pitch, and the next Update runs Finish. When
// idle or already ending, it only reports the stop if a start was requested.
void ScriptEngine::Stop() {
    const bool requested = startRequested_;
    // Cleared so that the next script waits in state 3 for its own StartScript; the old value was
    // copied above for the choices below.
    startRequested_ = false;
    if (state_ == 0 || state_ == 5) {
        if (requested) host_->SendEvent(kEventScriptStopped, nullptr, 0);
        return;
    }
    state_ = 5;
    if (requested) ResetActors(false);
    else host_->SendEvent(kEventScriptStopped, nullptr, 0);
    if (currentSlot_ >= 0) {
        packs_.ScheduleRelease(currentSlot_);
        currentSlot_ = -1;
    }
    packs_.StopLoading();
}

void ScriptEngine::End() {
    simRate_ = crowdRate_ = 1.0f;
    featuredActor_ = -1;
    ClearHighlight();
    // Only a script that played moved the actors: one that never got on
    // screen leaves the players and the ball where the match has them.
    const bool played = saved_.saved;
    if (played) ResetActors(true);
    DropBank();
    DropRules();
    if (tree_) host_->ResetDepthOfField();
    dofOn_ = false;
    // Must follow ResetActors(true), which puts the ball off the pitch: the restore places it on
    // the saved restart spot. In the reverse order the match would resume with the ball far away.
    RestoreMatchState();
    if (played) host_->CutSceneEnded();
    RestoreCounts();
    if (postFxChanged_ || flashbackApplied_) StopPostFX();
    postFxChanged_ = flashbackApplied_ = false;
    ScriptTable::FreeScriptsFile();
    // The tree came from ScriptTable, so the pointer is dropped together with the scripts file.
    tree_ = nullptr;
}

std::int32_t ScriptEngine::GetSituation() const { return IsPlaying() && descriptor_ ? descriptor_->situation : 0; }

void ScriptEngine::GetRates(float* simulation, float* crowd) const {
    if (simulation) *simulation = simRate_;
    if (crowd) *crowd = crowdRate_;
}

void ScriptEngine::SetFeaturedPlayers(std::int32_t a, std::int32_t b) {
    featured_[0] = a;
    featured_[1] = b;
    featuredIndex_ = 0;
}

std::int32_t ScriptEngine::FeaturedPlayerCount() const { return (featured_[0] >= 0) + (featured_[1] >= 0); }

// Returns the chosen featured player, switching to the other entry when the chosen one is empty.
// With entries -1 and 7 and index 0 it moves to index 1 and returns 7. With both empty the result
// is negative, which FeaturedPlayerCount tells beforehand.
std::int32_t ScriptEngine::GetFeaturedPlayer() {
    if (featured_[featuredIndex_] < 0) featuredIndex_ = 1 - featuredIndex_;
    return featured_[featuredIndex_];
}

// One tick of the state machine: 0 idle, 1 building the path, 2 waiting for the first pack, 3
// waiting for the start, 4 playing, 5 ending. Packs are pumped first, so a read that completes in
// this tick can already move state 2 on.
void ScriptEngine::Update() {
    if (packs_.Pump(false)) RebankAfterRelease();
    switch (state_) {
        case 1:
            if (Prepare()) Advance();
            break;
        case 2:
            // Only slot 0 has to be in before the script may start. Later packs can go on loading
            // during play, and StartShot waits for its own if needed.
            if (packs_.SlotCount() == 0 || packs_.Slot(0).loaded) Advance();
            break;
        case 3:
            if (startRequested_) Advance();
            break;
        case 4:
            if (PlayPath()) Advance();
            break;
        case 5: Advance(); break;
        default: break;
    }
}

// Moves to the next state and keeps going while that state has nothing to wait for. A script
// without shots goes from 1 through 2 to 3 in one call and stops there unless a start was already
// requested. A path that ends at once runs through 5 to Finish in the same tick.
void ScriptEngine::Advance() {
    // The states fall through in one tick as long as each test passes.
    for (;;) {
        if (state_ == 5) {
            // The engine is idle before Finish runs, so LoadScript can be accepted again once the
            // clean-up has returned.
            state_ = 0;
            Finish();
            return;
        }
        SetStateTo(state_ + 1);
        if (state_ == 2 && (packs_.SlotCount() == 0 || packs_.Slot(0).loaded)) continue;
        if (state_ == 3 && startRequested_) continue;
        if (state_ == 4 && PlayPath()) continue;
        if (state_ == 5) continue;
        return;
    }
}

void ScriptEngine::SetStateTo(std::int32_t n) {
    state_ = n;
    // Slots can be laid out only now, because they follow the path that Prepare built in state 1.
    if (n == 2) LayOutPacks();
    if (n == 4) {
        playIndex_ = 0;
        current_ = nullptr;
        // The match state is saved before the first path item runs, so what shots and commands
        // change later is not taken for the match's own values.
        SaveMatchState();
        // Key slots carry a player choice from one shot to the next within a script. Clearing them
        // here keeps the previous script's choices out of this one.
        keySlots_.Clear();
        flip_ = SCRIPT_computeFlip(host_->FlipInputsFor(GetSituation()));
    }
    if (n == 5) {
        if (startRequested_) ResetActors(true);
        else host_->SendEvent(kEventScriptStopped, nullptr, 0);
    }
}

void ScriptEngine::Finish() {
    host_->SetPlayingScript(false);
    End();
}

// Gives each shot of the path a pack slot, in path order. For a path of transition, shot A,
// command, shot B the lists hold A and B, in slots 0 and 1. StartShot finds its slot through
// slotItems_.
void ScriptEngine::LayOutPacks() {
    slotItems_.clear();
    std::vector<std::string> names;
    for (std::int32_t i = 0; tree_ && i < tree_->pathCount; ++i) {
        ScriptItem* item = tree_->path[i];
        if (!item->shot) continue;
        const char* name = ScriptTable::GetName(item->ShotIndex());
        slotItems_.push_back(item);
        // A shot without a name still adds an empty entry. Skipping it would shift the later names
        // against slotItems_, and shots would open the wrong packs.
        names.push_back(name ? name : "");
    }
    currentSlot_ = -1;
    packs_.LayOut(names);
}

// Builds the path for the loaded script. It returns false while a released slot is still counting
// down, and Update calls it again on the next tick, so the new layout does not take over slots
// still being released.
bool ScriptEngine::Prepare() {
    if (currentSlot_ >= 0) {
        packs_.ScheduleRelease(currentSlot_);
        currentSlot_ = -1;
    }
    for (int i = 0; i < packs_.SlotCount(); ++i)
        if (packs_.Slot(i).releaseCountdown > 0) return false;
    const ScriptSituationFacts facts = host_->SituationFacts();
    ScriptState s = scriptState_;
    if (descriptor_) {
        s.situation = descriptor_->situation;
        s.key = descriptor_->key;
        s.night = host_->NightMatch();
        s.focusPlayer = SCRIPT_focusPlayer(s.situation, facts);
        s.playerOfMatch = facts.playerOfMatch;
    }
    tree_ = descriptor_ ? ScriptTable::GetTree(descriptor_) : nullptr;
    if (tree_) {
        const std::int32_t carried = host_->TakeSessionSide(tree_->situation);
        // A carried value of 2 means no side was handed over, and the side is worked out from the
        // match facts. Otherwise the lowest bit is the side.
        side_ = carried != 2 ? carried & 1 : SCRIPT_scriptSide(tree_->situation, tree_->variant, facts);
    }
    if (tree_) ScriptPaths::BuildPaths(tree_, s);
    playIndex_ = 0;
    current_ = nullptr;
    return true;
}

// Runs path items until one has to wait, and returns true when the path is done. Transitions and
// commands take no time of their own, so when a shot ends, the items after it and the next shot
// all start in the same tick. A null tree counts as an empty path.
bool ScriptEngine::PlayPath() {
    host_->FreezeHighlights();
    const std::int32_t count = tree_ ? tree_->pathCount : 0;
    while (playIndex_ < count) {
        if (!current_) {
            current_ = tree_->path[playIndex_];
            StartItem(current_);
        }
        if (current_->shot) {
            TickShot();
            if (!shotFinished_) return false;
        }
        // Player counts are raised for one shot at a time, so they go back as each item ends. The
        // call does nothing when no override is active.
        RestoreCounts();
        current_ = nullptr;
        ++playIndex_;
    }
    return true;
}

void ScriptEngine::StartItem(ScriptItem* item) {
    if (item->shot) {
        host_->UseScriptCamera();
        StartShot(item);
    } else if (item->transition) {
        // Transition 8 brings in the flashback look, which is set before the transition starts.
        if (item->Word(0) == 8) ApplyPostFX(true);
        host_->StartTransition(item->Word(0), item->Word(1));
    } else if (item->command) {
        RunCommand(item->Word(0), item->Word(1), item->Word(2), item->Word(3));
    }
}

void ScriptEngine::RestoreCounts() {
    if (!countsOverridden_) return;
    host_->SetOnPitchCount(0, savedCounts_[0]);
    host_->SetOnPitchCount(1, savedCounts_[1]);
    countsOverridden_ = false;
}

namespace {
// Calls fn(name, data, size) for each member of a slot's pack whose name ends
// in the suffix, in archive order.
template <typename Fn>
void SCRIPT_forEachPackMember(const ScriptPackSlot& slot, const char* suffix, Fn fn) {
    const std::size_t tail = std::strlen(suffix);
    const std::uint32_t n = ARCHIVE_count(slot.archive, slot.archiveSize);
    for (std::uint32_t i = 0; i < n; ++i) {
        char name[128];
        std::uint64_t size = 0;
        if (!ARCHIVE_memberName(slot.archive, slot.archiveSize, i, name, sizeof name)) continue;
        const std::size_t len = std::strlen(name);
        // The length test comes first: for a name shorter than the suffix, the comparison pointer
        // would lie before the start of the buffer.
        if (len < tail || std::strcmp(name + len - tail, suffix) != 0) continue;
        if (const std::uint8_t* data = ARCHIVE_memberByIndex(slot.archive, slot.archiveSize, i, &size)) fn(name, data, size);
    }
}
}  // namespace

void ScriptEngine::ApplyPackLists(const ScriptPackSlot& slot) {
    std::vector<PcSetMember> lists;
    SCRIPT_forEachPackMember(slot, ".pc.set", [&](const char* name, const std::uint8_t* data, std::uint64_t size) {
        PcSetMember m{name, SCRIPT_parsePcSet(reinterpret_cast<const char*>(data), std::size_t(size))};
        const char* dot = std::strchr(name, '.');
        // The kind is read after the first dot of the name: "x.lum.pc.set" is a luminosity list
        // and is handled on the spot, while other lists are collected for the choice below.
        if (!dot || std::strncmp(dot + 1, "lum", 3) != 0) {
            lists.push_back(std::move(m));
            return;
        }
        Settings& st = Settings::Instance();
        if (st.IsInitialised() && st.GetIntOr("SCRIPT_LUMINOSITY_SMOKE", 0) != 0) return;
        LuminosityBytes b{};
        // Lighting index and stadium are packed into one key: index 2 in stadium 7 gives 72.
        const std::int32_t key = host_->LightingIndex() + 10 * host_->Stadium();
        if (SCRIPT_luminosity(m.numbers.data(), int(m.numbers.size()), key, luminosity_, &b)) host_->SetLuminosity(b);
        // The renderer's switch has no enable here: the level and colour are
        // set and the effect stays off.
        host_->LuminosityOff();
    });
    // The choice compares the lists with one another, so it waits until the whole pack has been
    // read. The result holds indices into lists, and the numbers are turned and mirrored with the
    // script's own flip.
    for (int i : SCRIPT_chooseLightingSets(lists, host_->Night(), host_->LightingCondition(), host_->Stadium()))
        host_->ApplyLightingSet(lists[std::size_t(i)].numbers, flip_.mirror, -flip_.halfTurn);
}

// Sets up one shot in a fixed order: pack lists and rules, the take, teams and players, actor
// placement, earlier events, then camera and ball. A shot with no slot or no readable take still
// runs for its full length, with no actors, camera or ball.
void ScriptEngine::StartShot(ScriptItem* shot) {
    int slot = -1;
    for (int i = 0; i < int(slotItems_.size()) && i < packs_.SlotCount(); ++i)
        if (slotItems_[std::size_t(i)] == shot) slot = i;
    // The pack of the previous shot is let go when this shot uses another slot.
    if (currentSlot_ >= 0 && currentSlot_ != slot) packs_.ScheduleRelease(currentSlot_);
    currentSlot_ = slot;
    // Each shot starts from a clean presentation: no scaling, no cues, no
    // lighting override, no luminosity.
    host_->SetPlayerScaling(false);
    ClearHighlight();
    StopAudioCues();
    host_->ClearSceneOverride();
    host_->LuminosityOff();
    take_ = ScriptTake{};
    cameraOn_ = ballOn_ = false;
    if (slot >= 0) {
        // The shot waits for its own pack; every pump finishes a read, so
        // this ends after one pump per slot at most.
        for (int guard = 0; !packs_.Slot(slot).loaded && guard <= kScriptPackSlots; ++guard) packs_.Pump(true);
        const ScriptPackSlot& s = packs_.Slot(slot);
        if (s.loaded && s.archive) {
            ApplyPackLists(s);
            UseRules(s, slot);
            const char* name = ScriptTable::GetName(shot->ShotIndex());
            std::string upper = name ? name : "";
            for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
            // The host is asked for the take first, under the upper-case shot name. Only if it has
            // none is a bank built from the pack, so a bank may be absent during a shot that plays
            // well.
            if (!host_->ReadTake(upper.c_str(), s.archive, s.archiveSize, &take_)) {
                UseBank(s, slot);
                // A failed read may have filled part of the take, so it is reset to an empty one.
                if (!bank_ || !SCRIPT_readTake(*bank_, upper.c_str(), &take_)) take_ = ScriptTake{};
            }
        }
    }
    // The entry table holds 25; further tracks are left out.
    if (take_.entries.size() > std::size_t(kScriptActorEntries)) take_.entries.resize(std::size_t(kScriptActorEntries));
    const ScriptCastView& view = host_->CastView();
    const int count = int(take_.entries.size());
    SCRIPT_resolveTeams(take_.entries.data(), count, side_, view);
    const char* scriptName = descriptor_ ? descriptor_->GetName() : "";
    // This has to come before the events are run: HighlightActor and the overlay command turn an
    // entry's team and player into an actor index.
    SCRIPT_assignPlayers(take_.entries.data(), count, scriptName, keySlots_, view);
    // Situation 4 plays with eleven on each side whatever the match has. The flag guards the saved
    // counts: saving twice would store 11 as the match's own count.
    if (!countsOverridden_ && GetSituation() == 4) {
        for (int t = 0; t < 2; ++t) {
            savedCounts_[t] = host_->OnPitchCount(t);
            host_->SetOnPitchCount(t, 11);
        }
        countsOverridden_ = true;
    }
    firstFrame_ = shot->FirstFrame();
    for (const ScriptActorEntry& e : take_.entries) {
        float x = e.start[0], y = e.start[1], z = e.start[2], facing = e.facing;
        bool mirrored = false;
        SCRIPT_transformPlacement(flip_, &x, &y, &z, &facing, &mirrored, take_.sideOnly);
        host_->PlaceActor(e, x, y, z, facing, mirrored);
    }
    SCRIPT_recordKeySlots(take_.entries.data(), count, &keySlots_);
    // Events before the first frame are run at once, so a shot that starts at frame 30 has the
    // effects of frames 0 to 29. Frame 30 itself belongs to the first tick.
    for (const ScriptActorEntry& e : take_.entries) RunActorEvents(e, 0, firstFrame_);
    StartCameraAndBall();
    RunCameraCommands(0, firstFrame_);
    shotStart_ = host_->MatchTick();
    // The end is kept in match ticks. A shot of frames 10 to 70 started at tick 500 ends at tick
    // 560.
    shotEnd_ = shotStart_ + shot->LastFrame() - shot->FirstFrame();
    // Fade state 7 means the previous shot ended faded out, so this one opens with the transition
    // that brings the picture back.
    if (fade_ == 7) {
        host_->StartTransition(1, 45);
        fade_ = kFadeInactive;
    }
    // A new shot is a cut for the camera and the highlight recording.
    host_->MarkCut();
    host_->ResetDepthOfField();
    dofOn_ = false;
    frame_ = firstFrame_;
    // One frame behind on purpose: the first tick then covers exactly the first frame, and its
    // events run once.
    lastFrame_ = firstFrame_ - 1;
    shotFinished_ = false;
}

// Advances the current shot to the frame that matches the match tick. The frame is computed from
// the tick difference, not counted, so skipped ticks do not slow the shot down, and the event
// ranges below cover the skipped frames.
void ScriptEngine::TickShot() {
    const std::int32_t now = host_->MatchTick();
    const std::int32_t c = now - shotStart_ + firstFrame_;
    if (host_->Frozen()) {
        // A paused match moves the shot's window, so the shot never runs short.
        const std::int32_t d = c - frame_;
        shotStart_ += d;
        shotEnd_ += d;
        return;
    }
    frame_ = c;
    TickCameraAndBall(lastFrame_, c);
    // A second call within the same match tick must not run events or count fades again. The range
    // starts after the last frame handled: from 10 to 13 it covers 11, 12 and 13.
    if (lastFrame_ < c) {
        for (const ScriptActorEntry& e : take_.entries) RunActorEvents(e, lastFrame_ + 1, c + 1);
        RunCameraCommands(lastFrame_ + 1, c + 1);
        // Commands of this tick have run just above, so a delay of 1 set by them expires on this
        // same tick.
        if (pendingFocus_ >= 0 && --pendingFocusTicks_ <= 0) {
            const std::int32_t v = pendingFocus_;
            pendingFocus_ = -1;
            RunFocusCommand(v);
        }
        // A substitution command sets fade_ to 0. Five ticks count it up to 5, where it waits for
        // the end of the shot or a requested cut. State 6 is the fade out, and 7 tells the next
        // StartShot to fade in.
        if (fade_ < 5) {
            ++fade_;
        } else if (fade_ == 5) {
            if (now == shotEnd_ - kEndFadeTicks || cutNow_) {
                host_->StartTransition(2, 40);
                fade_ = 6;
                cutNow_ = false;
                fadeTicks_ = 0;
            }
        } else if (fade_ == 6) {
            // fadeTicks_ is 0 on the tick after the fade began. For a fade begun at tick T, the
            // second transition starts at T+40 and the shot ends at T+48, unless its own end comes
            // first.
            if (fadeTicks_ == 39) host_->StartTransition(7, 30);
            if (fadeTicks_ == 47) {
                fade_ = 7;
                shotFinished_ = true;
            }
            ++fadeTicks_;
        }
    }
    // The tick that sets a highlight already counts. A duration of 2 goes to 1 at once, to 0 on
    // the next tick, and is cleared on the one after, so it shows for two ticks.
    if (highlighted_ >= 0 && --highlightTicks_ < 0) ClearHighlight();
    lastFrame_ = c;
    // Time ends the shot whatever the fade is doing.
    if (now >= shotEnd_) {
        shotFinished_ = true;
        if (fade_ <= 5) fade_ = 6;
        else if (fade_ == 6) fade_ = 7;
    }
}

// Keeps the bank when it already belongs to this slot. Otherwise the old one is dropped first, so
// if the pack has no usable bank, bank_ stays null and the caller sees it.
void ScriptEngine::UseBank(const ScriptPackSlot& slot, int index) {
    if (bank_ && bankSlot_ == index) return;
    DropBank();
    MakeBank(slot, index);
}

// Called when the pump reports a change. It acts only if the pack behind the bank has lost its
// archive, and then tries to build a bank from a pack that is still wanted.
void ScriptEngine::RebankAfterRelease() {
    if (!bank_ || bankSlot_ < 0 || bankSlot_ >= packs_.SlotCount() || packs_.Slot(bankSlot_).archive) return;
    // Only the current shot's take may come from the bank: then its actors
    // let go of it first. A later shot's take came from elsewhere.
    if (currentSlot_ < 0 || currentSlot_ == bankSlot_) {
        DropBank();
    } else {
        bank_.reset();
        bankSlot_ = -1;
    }
    for (int i = 0; i < packs_.SlotCount(); ++i) {
        const ScriptPackSlot& s = packs_.Slot(i);
        // Every slot that qualifies is tried and a later success replaces an earlier one, so the
        // bank ends up from the highest such slot.
        if (s.loaded && s.wanted && s.archive) MakeBank(s, i);
    }
}

// The first bank in the pack that holds a sequence is taken. If there is none, bank_ and bankSlot_
// are left as they were, so callers drop the old bank themselves.
void ScriptEngine::MakeBank(const ScriptPackSlot& slot, int index) {
    std::unique_ptr<MOVERT::AnimBank> made;
    SCRIPT_forEachPackMember(slot, ".bnk", [&](const char*, const std::uint8_t* data, std::uint64_t size) {
        if (made) return;
        // The bank keeps no pointer into the pack, which may be read over;
        // the owner tag marks it as the engine's.
        auto bank = std::make_unique<MOVERT::AnimBank>(data, std::size_t(size), MOVERT::AnimBank::OwnerTag());
        if (bank->SequenceCount() > 0) made = std::move(bank);
        else PRINT_printf(PRINT_GENERAL, "/// StartShot: the bank of %s was refused\n", slot.shotName.c_str());
    });
    if (!made) return;
    bank_ = std::move(made);
    bankSlot_ = index;
}

// The images come from std::aligned_alloc, so they must go back through std::free and not delete.
void ScriptEngine::RuleImageFree::operator()(std::uint8_t* p) const { std::free(p); }

void ScriptEngine::UseRules(const ScriptPackSlot& slot, int index) {
    if (rulesSlot_ == index) return;
    DropRules();
    // The slot is noted even if nothing can be registered, so a pack without rules is not searched
    // again for the same slot.
    rulesSlot_ = index;
    EboContext* ebo = GwglAnim::GetDataObjectSystem();
    if (!ebo) return;
    SCRIPT_forEachPackMember(slot, ".ebo", [&](const char* name, const std::uint8_t* data, std::uint64_t size) {
        // RegisterBlock takes a 32-bit size, so a larger member is skipped instead of being
        // registered with a cut-off length.
        if (size == 0 || size > 0xFFFFFFFFu) return;
        // Images are placed on 128-byte boundaries, as the loaders place them.
        std::unique_ptr<std::uint8_t, RuleImageFree> image(
            static_cast<std::uint8_t*>(std::aligned_alloc(128, (std::size_t(size) + 127) / 128 * 128)));
        if (!image) return;
        std::memcpy(image.get(), data, std::size_t(size));
        if (ebo->RegisterBlock(image.get(), std::uint32_t(size)) == 1)
            rules_.push_back(std::move(image));
        else
            PRINT_printf(PRINT_GENERAL, "/// StartShot: the event rules %s were refused\n", name);
    });
}

void ScriptEngine::DropRules() {
    // The data system holds these images until they are unregistered, so that has to happen before
    // clear() frees them.
    if (EboContext* ebo = GwglAnim::GetDataObjectSystem())
        for (auto& image : rules_) ebo->UnregisterBlock(image.get());
    rules_.clear();
    rulesSlot_ = -1;
}

void ScriptEngine::DropBank() {
    // Camera and ball stop even when there is no bank, since their tracks may have come from the
    // host's take.
    cameraOn_ = ballOn_ = false;
    if (!bank_) return;
    // No actor may go on playing a track of the bank being freed.
    for (ScriptActorEntry& e : take_.entries) e.sequence = nullptr;
    take_.camera = nullptr;
    take_.ball = nullptr;
    // The actors are reset while the bank still exists, because they may be playing sequences
    // inside it. Freeing the bank first would leave them with dangling pointers.
    for (std::int32_t a = 0; a < kScriptActorEntries; ++a) host_->ResetActor(a, nullptr);
    bank_.reset();
    bankSlot_ = -1;
}

namespace {
// Channels 0 to 2 are the eye, 3 to 5 the target. Channel 6 is passed on as it is, and channel 7
// is turned from degrees to radians, so 90 becomes about 1.571.
void PublishCamera(ScriptEngineHost* host, MOVERT::CameraSequencePlayer& camera, std::int32_t frame) {
    const float t = float(frame);
    const float eye[3] = {camera.Evaluate(0, t), camera.Evaluate(1, t), camera.Evaluate(2, t)};
    const float target[3] = {camera.Evaluate(3, t), camera.Evaluate(4, t), camera.Evaluate(5, t)};
    constexpr float kRadiansPerDegree = 3.14159265f / 180.0f;
    host->SetScriptCamera(eye, target, camera.Evaluate(6, t), camera.Evaluate(7, t) * kRadiansPerDegree);
}
}  // namespace

// Evaluates the camera at frame_, so the caller must set frame_ before the call. dof_ changes only
// when the new values are usable.
bool ScriptEngine::ApplyDepthOfField() {
    if (!cameraOn_) return false;
    float ch[MOVERT::CameraSequencePlayer::kChannels];
    for (int i = 0; i < MOVERT::CameraSequencePlayer::kChannels; ++i) ch[i] = camera_.Evaluate(i, float(frame_));
    const ScriptDepthOfField d = SCRIPT_depthOfField(ch);
    // A camera track without an aperture key (channel 8 at 0) divides by
    // zero: such a shot has no depth of field rather than a blur of NaNs.
    const float v[6] = {d.distance, d.nearBlur, d.farLimit, d.nearLimit, d.farBlur, d.aperture};
    dofOn_ = ch[8] > 0.0f;
    for (float x : v) dofOn_ = dofOn_ && std::isfinite(x);
    if (!dofOn_) return false;
    dof_ = d;
    host_->SetDepthOfField(d);
    return true;
}

// Returns false and leaves out untouched unless a camera shot with a valid depth of field is
// playing.
bool ScriptEngine::CurrentDepthOfField(ScriptDepthOfField* out) const {
    if (!dofOn_ || !cameraOn_ || !IsPlaying()) return false;
    *out = dof_;
    return true;
}

void ScriptEngine::StartCameraAndBall() {
    float x = 0, y = 0, z = 0, facing = 0;
    bool mirrored = false;
    // Sending the point zero through the flip gives the place and facing of the script's own
    // origin. Camera and ball keys are measured from there.
    SCRIPT_transformPlacement(flip_, &x, &y, &z, &facing, &mirrored, take_.sideOnly);
    originAt_[0] = x;
    originAt_[1] = y;
    originAt_[2] = z;
    originFacing_ = facing;
    originMirrored_ = mirrored;
    cameraOn_ = take_.camera != nullptr;
    if (cameraOn_) {
        camera_.Setup(take_.camera, facing, COORD3{x, y, z}, mirrored);
        // Brings the camera's own clock to the first frame. The cut result can be ignored here,
        // because StartShot marks a cut anyway.
        camera_.PassEvents(float(firstFrame_));
        PublishCamera(host_, camera_, firstFrame_);
    }
    ballOn_ = take_.ball && take_.ballCarrier >= 0;
    if (ballOn_) {
        const COORD3 at = take_.ball->GetEndOffset();
        float bx = at.x, by = at.y, bz = at.z, bf = take_.ball->GetEndFacing();
        bool bm = false;
        SCRIPT_transformPlacement(flip_, &bx, &by, &bz, &bf, &bm, take_.sideOnly);
        // Start, target and current position are all the same, and the key has no length, so the
        // ball rests here until its first key.
        ballAt_[0] = ballFrom_[0] = ballTo_[0] = bx;
        ballAt_[1] = ballFrom_[1] = ballTo_[1] = by;
        ballAt_[2] = ballFrom_[2] = ballTo_[2] = bz;
        ballKeyStart_ = ballKeyEnd_ = firstFrame_;
        host_->MoveBall(ballAt_, ballTo_);
    }
}

void ScriptEngine::TickCameraAndBall(std::int32_t last, std::int32_t c) {
    if (cameraOn_) {
        // The camera's own time is the frame it was last advanced to.
        const float dt = float(c) - camera_.Time();
        if (dt > 0.0f && camera_.PassEvents(dt)) host_->MarkCut();
        PublishCamera(host_, camera_, c);
        frame_ = c;
        ApplyDepthOfField();
    }
    if (!ballOn_) return;
    if (c > last) {
        if (const MOVERT::BallKey* k = take_.ball->FindKeyInRange(float(last + 1), float(c + 1))) {
            // The key sends the ball from where it is to its target, over
            // the key's frames (at once when they are equal).
            const float heading = originFacing_ + (originMirrored_ ? -k->heading : k->heading);
            const float turn = heading * 6.28318530718f;
            std::memcpy(ballFrom_, ballAt_, sizeof ballFrom_);
            ballTo_[0] = originAt_[0] + std::sin(turn) * k->distance;
            ballTo_[1] = originAt_[1] + k->height;
            ballTo_[2] = originAt_[2] + std::cos(turn) * k->distance;
            ballKeyStart_ = k->time;
            ballKeyEnd_ = k->endTime;
        }
    }
    float u = 1.0f;
    if (ballKeyEnd_ > ballKeyStart_) {
        // For a key from frame 20 to 30, frame 25 gives 0.5. The clamp holds the ball on its
        // target once the key has ended.
        u = float(c - ballKeyStart_) / float(ballKeyEnd_ - ballKeyStart_);
        u = u < 0.0f ? 0.0f : u > 1.0f ? 1.0f : u;
    }
    for (int i = 0; i < 3; ++i) ballAt_[i] = ballFrom_[i] + (ballTo_[i] - ballFrom_[i]) * u;
    host_->MoveBall(ballAt_, ballTo_);
}

// Runs the commands with from <= frame < to. The half-open range lets consecutive calls meet
// without running a frame twice.
void ScriptEngine::RunCameraCommands(std::int32_t from, std::int32_t to) {
    for (const ScriptCommandEvent& ev : take_.cameraCommands) {
        if (ev.frame < from || ev.frame >= to) continue;
        // The camera track has no player to feature.
        if (ev.type == 1) featuredActor_ = -1;
        RunCommand(ev.type, ev.value, ev.a, ev.b);
    }
}

bool ScriptEngine::HasActorRole(std::int32_t role) const {
    if (state_ != 4 || !current_ || !current_->shot) return false;
    for (const ScriptActorEntry& e : take_.entries)
        if (e.role == role) return true;
    return false;
}

bool ScriptEngine::BallTrackPosition(float out[3]) const {
    if (!ballOn_) return false;
    std::memcpy(out, ballAt_, sizeof ballAt_);
    return true;
}

void ScriptEngine::RunCommand(std::int32_t type, std::int32_t value, std::int32_t a, std::int32_t b) {
    switch (type) {
        case 0: PlayAudioCue(value, a, b); break;
        case 1: {
            Settings& st = Settings::Instance();
            const bool video = st.IsInitialised() && st.GetIntOr("VIDEO_MODE", 0) == 1;
            // Both times are scaled by 5/6, this one only in video mode 1 or with the overlay
            // flag: 90 becomes 75. Multiplying first matters in integers, since 5 / 6 alone would
            // be 0.
            if (video || host_->OnlineOverlayFlag()) a = a * 5 / 6;
            host_->ScheduleOverlay(value, a, b * 5 / 6);
            break;
        }
        case 3: host_->SetPlayerScaling(value == 1); break;
        case 2: {
            // A value outside 1 to 3 is sent as mood 0.
            const std::int32_t mood = value >= 1 && value <= 3 ? value : 0;
            host_->SendEvent(kEventCrowdMood, &mood, sizeof mood);
            break;
        }
        case 8:
            // A practice drill applies its substitutions at once.
            if (value == 0 && host_->PracticeMode() != 0) {
                RunFocusCommand(value);
            } else if (b > 0) {
                // There is room for one delayed command: a second one replaces the first and its
                // countdown.
                pendingFocus_ = value;
                pendingFocusTicks_ = b;
            } else {
                RunFocusCommand(value);
            }
            break;
        case 9:
            if (value == 0) {
                // The rates arrive as percentages, so 50 becomes 0.5. They stay in force across
                // shots until the script ends or another command changes them.
                simRate_ = float(a) / 100.0f;
                crowdRate_ = float(b) / 100.0f;
            }
            break;
        default: break;
    }
}

void ScriptEngine::RunFocusCommand(std::int32_t value) {
    if (value == 0) {
        host_->ApplyPendingSubstitutions();
        // Restarts the fade counter that TickShot steps, so the shot closes with a fade after a
        // substitution.
        fade_ = 0;
    }
    // Values 1 and 2 pick the first or second featured player, and fall back to the other entry
    // when the wanted one is empty.
    if (value == 1) featuredIndex_ = featured_[0] >= 0 ? 0 : 1;
    if (value == 2) featuredIndex_ = featured_[1] >= 0 ? 1 : 0;
}

// Chooses the team, 0 or 1, that the script is about. Cases that depend on a player fall back to 0
// or another team when that player is unknown, and situations not listed take side 1 only when the
// away team leads.
std::int32_t SCRIPT_scriptSide(std::int32_t situation, std::int32_t variant, const ScriptSituationFacts& f) {
    std::int32_t side = 0;
    switch (situation) {
        case 1:
        case 2: side = 0; break;
        case 3:
        case 8: side = f.setPieceTaker >= 0 ? f.setPieceTakerTeam : 0; break;
        // An own goal counts for the other team: a scorer from team 0 gives side 1. Variant 2 of
        // this situation, handled below, turns that back to 0.
        case 5: side = f.scorer >= 0 ? (f.ownGoal ? 1 - f.scorerTeam : f.scorerTeam) : 0; break;
        case 6:
        case 11: side = f.defendingKeeper >= 0 ? f.defendingKeeperTeam : 0; break;
        case 7: side = f.featuredTeam; break;
        case 9:
            side = f.setPieceTaker >= 0 ? f.setPieceTakerTeam : f.penaltyDefenderTeam >= 0 ? f.penaltyDefenderTeam : 0;
            break;
        case 10: side = f.lastToucher >= 0 && f.lastToucherTeam == 0 ? 1 : 0; break;
        case 12:
        case 13: side = f.lastToucherTeam; break;
        case 14: side = f.restartKicker >= 0 ? f.restartKickerTeam : 0; break;
        default: side = f.awayLeads ? 1 : 0; break;
    }
    // Keeps the result usable as an array index even if a fact holds a negative team: -1 becomes
    // 1.
    side &= 1;
    if (situation == 5 && variant == 2) side = 1 - side;
    return side;
}

std::int32_t SCRIPT_focusPlayer(std::int32_t situation, const ScriptSituationFacts& f) {
    switch (situation) {
        case 5: return f.scorer;
        case 6:
        case 11: return f.restartType == 11 ? f.defendingKeeper : f.penaltyTaker;
        case 7: return f.featured;
        case 8:
        case 9:
        case 10: return f.setPieceTaker;
        case 12:
        case 13:
            // Goes through the likely players in order and takes the first one known. If none is,
            // the result is negative.
            if (f.nearestToBall >= 0) return f.nearestToBall;
            if (f.lastToucher >= 0) return f.lastToucher;
            return f.secondLastToucher >= 0 ? f.secondLastToucher : f.thirdLastToucher;
        case 14: return f.restartKicker;
        default: return f.playerOfMatch;
    }
}

// Maps a script's cue channel to an event code. The ranges are shifted so that the codes 0 to 66
// are each reached once: channel 2 gives 40, 20 gives 0, 24 gives 14, 48 gives 8 and 54 gives 61.
// Unmapped channels give -1, which PlayAudioCue drops.
std::int32_t SCRIPT_audioCueCode(std::int32_t channel, bool penaltyKeeperIsHome) {
    if (channel == 0) return penaltyKeeperIsHome ? 39 : 38;
    if (channel >= 2 && channel <= 19) return channel + 38;
    if (channel >= 20 && channel <= 22) return channel - 20;
    if (channel == 23) return 7;
    if (channel >= 24 && channel <= 47) return channel - 10;
    if (channel >= 48 && channel <= 53) return channel - 40;
    if (channel >= 54 && channel <= 59) return channel + 7;
    switch (channel) {
        case 68: return 3;
        case 69: return 5;
        case 70: return 6;
        case 72: return 4;
        case 73: return 58;
        case 74: return 59;
        case 75: return 60;
        default: return -1;
    }
}

void ScriptEngine::PlayAudioCue(std::int32_t channel, std::int32_t a, std::int32_t b) {
    if (channel == 71) {
        // The referee event: his position at offset 64, the rest zero.
        std::uint8_t payload[76] = {};
        float at[3];
        host_->RefereePosition(at);
        std::memcpy(payload + 64, at, sizeof at);
        host_->SendEvent(111, payload, sizeof payload);
        return;
    }
    const std::int32_t code = SCRIPT_audioCueCode(channel, host_->PenaltyKeeperIsHome());
    if (code < 0) return;
    const std::int32_t cue[3] = {code, a, b};
    host_->SendEvent(179, cue, sizeof cue);
    // Cue 74 also ends the flashback look. Clearing the flag keeps End from stopping it again on
    // the flashback's account.
    if (channel == 74) {
        StopPostFX();
        flashbackApplied_ = false;
    }
}

void ScriptEngine::StopAudioCues() {
    // Sends the odd codes 41 to 55 with zero arguments. By the table above these are channels 3, 5
    // and so on up to 17.
    for (std::int32_t code = 41; code <= 55; code += 2) {
        const std::int32_t cue[3] = {code, 0, 0};
        host_->SendEvent(179, cue, sizeof cue);
    }
}

void ScriptEngine::LoadPostFx(const char* text, std::size_t size, const char* flashback, std::size_t flashbackSize) {
    std::uint32_t block[kPostFxBlockWords];
    host_->GetPostFxBlock(block);
    // Presets no line filled stay copies of the renderer's block.
    for (PostFxPreset& p : emotionPresets_) {
        std::memset(&p, 0, sizeof p);
        std::memcpy(p.words, block, sizeof block);
    }
    std::memset(&flashbackPreset_, 0, sizeof flashbackPreset_);
    std::memcpy(flashbackPreset_.words, block, sizeof block);
    SCRIPT_readPostFx(text, size, false, block, emotionPresets_, kPostFxEmotionPresets);
    SCRIPT_readPostFx(flashback, flashbackSize, true, block, &flashbackPreset_, 1);
}

void ScriptEngine::ApplyPostFX(bool flashback) {
    // The renderer's current block is kept so that StopPostFX can put it back.
    host_->GetPostFxBlock(savedBlock_);
    PostFxPreset p;
    if (flashback) {
        p = flashbackPreset_;
        flashbackApplied_ = true;
    } else {
        std::int32_t e = host_->Emotion(side_);
        // Emotions outside the preset table use preset 3, which keeps the index in range.
        if (e < 0 || e >= kPostFxEmotionPresets) e = 3;
        p = emotionPresets_[e];
        // Words 11 to 17 stay as the renderer has them for an emotion preset, while a flashback
        // replaces them. Word 18 is kept in both cases.
        std::memcpy(&p.words[11], &savedBlock_[11], 7 * sizeof(std::uint32_t));
    }
    p.words[18] = savedBlock_[18];
    host_->SetPostFxTarget(p.words);
    if (p.words[19] != 0) {
        float w20, w21;
        std::int32_t w22, w23;
        // The words carry raw bits of mixed types, so they are copied into variables of the right
        // type. Words 20 and 21 are floats; 22 and 23 are integers.
        std::memcpy(&w20, &p.words[20], 4);
        std::memcpy(&w21, &p.words[21], 4);
        std::memcpy(&w22, &p.words[22], 4);
        std::memcpy(&w23, &p.words[23], 4);
        host_->StartFlash(w20, w21, w23, float(w22));
        flashOn_ = true;
    }
    host_->SetPostFxBlending(true);
}

void ScriptEngine::ClearHighlight() {
    if (highlighted_ >= 0)
        for (std::int32_t f = 0; f < 4; ++f) host_->SetActorPresentationFlag(highlighted_, f, false);
    highlighted_ = -1;
    highlightTicks_ = 0;
}

void ScriptEngine::HighlightActor(const ScriptActorEntry& e, std::int32_t duration, std::int32_t sideValue,
                                  std::int32_t flag) {
    ClearHighlight();
    std::int32_t index = -1;
    if (e.role == 3) index = 22;
    else if (e.role == 8) index = 23;
    else if (e.role == 9) index = 24;
    else if (e.team >= 0 && e.team < 2 && e.player >= 0 && e.player < 11) index = e.team * 11 + e.player;
    if (index < 0) return;
    highlighted_ = index;
    highlightTicks_ = duration;
    // The flag and the script's mirroring cancel out: a flagged event in a mirrored script uses
    // the unmirrored variant.
    const bool mirrored = (flag != 0) != flip_.mirror;
    if (sideValue == 0) host_->SetActorPresentationFlag(index, mirrored ? 1 : 0, true);
    else if (sideValue == 1) host_->SetActorPresentationFlag(index, mirrored ? 3 : 2, true);
}

void ScriptEngine::RunActorEvents(const ScriptActorEntry& e, std::int32_t from, std::int32_t to) {
    for (const ScriptActorEvent& ev : e.actorEvents) {
        if (ev.frame < from || ev.frame >= to) continue;
        // A script with a variant shows the highlight by the penalty's state.
        const std::int32_t flag = tree_ && tree_->variant != 0 ? (host_->PenaltyState() != 2 ? 1 : 0) : ev.flag;
        // The duration is the event's own length, so an event from frame 25 to 40 lights the actor
        // for 15 ticks.
        HighlightActor(e, ev.endFrame - ev.frame, ev.sideValue, flag);
    }
    for (const ScriptCommandEvent& ev : e.commandEvents) {
        if (ev.frame < from || ev.frame >= to) continue;
        // An overlay names the match player of its track as the featured one.
        if (ev.type == 1)
            featuredActor_ = e.team >= 0 && e.team < 2 && e.player >= 0 && e.player < 11 ? e.team * 11 + e.player : -1;
        RunCommand(ev.type, ev.value, ev.a, ev.b);
    }
}

namespace {
// The restart whose players are put back where they stood.
constexpr std::int32_t kScriptRestoreRestart = 3;
}  // namespace

void ScriptEngine::ResetActors(bool moveAway) {
    // Off the pitch, out of every camera's sight.
    static constexpr float kAway[3] = {14000.0f, 0.0f, 14000.0f};
    // With moveAway false the host gets no position, and the ball is left where it is.
    for (std::int32_t a = 0; a < kScriptActorEntries; ++a) host_->ResetActor(a, moveAway ? kAway : nullptr);
    if (moveAway) host_->PlaceBall(kAway);
    host_->MarkCut();
}

void ScriptEngine::SaveMatchState() {
    // The code below zeroes what it saves, so a second save would replace the match's values with
    // zeros.
    if (saved_.saved) return;
    if (host_->RestartType() == kScriptRestoreRestart) {
        const std::int32_t situation = GetSituation();
        const bool formation = situation == 6 || situation == 7;
        for (int t = 0; t < 2; ++t)
            for (int i = 0; i < 11 && i < host_->OnPitchCount(t); ++i)
                host_->PlayerPosition(t, i, formation, saved_.positions[t][i]);
        saved_.positionsStored = true;
    }
    for (int t = 0; t < 2; ++t)
        for (int i = 0; i < 11; ++i) {
            saved_.playerBytes[t][i] = host_->PlayerPresentationByte(t, i, false);
            saved_.actorBytes[t][i] = host_->PlayerPresentationByte(t, i, true);
            host_->SetPlayerPresentationByte(t, i, false, 0);
            host_->SetPlayerPresentationByte(t, i, true, 0);
        }
    // Has to be read before SetPlayerScaling(false) below, or the restore would bring back the
    // wrong value.
    saved_.scaling = host_->PlayerScaling();
    for (int w = 0; w < 4; ++w) {
        saved_.words[w] = host_->MatchPresentationWord(w);
        host_->SetMatchPresentationWord(w, 0);
    }
    host_->RestartSpot(saved_.restartSpot);
    saved_.saved = true;
    host_->SetPlayerScaling(false);
    ClearHighlight();
    StopAudioCues();
    host_->ClearSceneOverride();
    host_->LuminosityOff();
}

void ScriptEngine::RestoreMatchState() {
    if (saved_.saved) {
        host_->SetPlayerScaling(false);
        ClearHighlight();
        StopAudioCues();
        host_->ClearSceneOverride();
        host_->LuminosityOff();
        simRate_ = crowdRate_ = 1.0f;
        for (int t = 0; t < 2; ++t)
            for (int i = 0; i < 11; ++i) {
                host_->SetPlayerPresentationByte(t, i, false, saved_.playerBytes[t][i]);
                // The actor bytes return as 0 or 1, whatever nonzero value was saved, while the
                // player bytes return unchanged.
                host_->SetPlayerPresentationByte(t, i, true, saved_.actorBytes[t][i] ? 1 : 0);
            }
        for (int w = 0; w < 4; ++w) host_->SetMatchPresentationWord(w, saved_.words[w]);
        // The script's clean-up above switched scaling off, so the match's own setting is put back
        // after it.
        host_->SetPlayerScaling(saved_.scaling);
        host_->PlaceBall(saved_.restartSpot);
        saved_.saved = false;
    }
    // The restart type is asked again, because positions saved for this kind of restart should not
    // be used for another.
    if (saved_.positionsStored && host_->RestartType() == kScriptRestoreRestart)
        for (int t = 0; t < 2; ++t)
            for (int i = 0; i < 11 && i < host_->OnPitchCount(t); ++i)
                host_->SetPlayerActorPosition(t, i, saved_.positions[t][i]);
}

void ScriptEngine::SetPitchScaling(bool oldScaling) {
    Settings& st = Settings::Instance();
    const std::int32_t value = oldScaling ? 1 : 2;
    // Nothing is done when the wanted scaling is already recorded, or once PITCH_SIZE_SCALING is
    // 2, which blocks a change in either direction.
    if (st.GetIntOr("WV/OLD_PITCH_SIZE_SCALING", 0) == value || st.GetIntOr("PITCH_SIZE_SCALING", 0) == 2) return;
    if (oldScaling) {
        host_->ApplyOldPitchSize();
        st.SetInt("WV/OLD_PITCH_SIZE_SCALING", 1);
    } else {
        st.SetInt("PITCH_SIZE_SCALING", 2);
    }
}

// Puts back the block that the last ApplyPostFX saved. End calls it only when its flags show that
// a preset was applied.
void ScriptEngine::StopPostFX() {
    host_->SetPostFxBlending(false);
    if (flashOn_) host_->StopFlash();
    flashOn_ = false;
    host_->SetPostFxTarget(savedBlock_);
}

bool NIS_isPlaying() { return g_engine && g_engine->IsPlaying(); }

// Steps the engine once and returns whether a script is playing after that step, so a script that
// ends in this tick already reports false.
bool PRES_matchTickHook() {
    if (!g_engine) return false;
    g_engine->Update();
    return NIS_isPlaying();
}

std::int32_t GAME_syncValueOf(float x, float y, float z, std::int32_t lastDraw) {
    // The sum is made in unsigned numbers because it may overflow: signed overflow is undefined,
    // unsigned wraps. 2147483647 plus 1 comes out as -2147483648 after the bits are copied back.
    const std::uint32_t sum = std::uint32_t(SIM_floatToInt(x)) + std::uint32_t(SIM_floatToInt(y)) +
                              std::uint32_t(SIM_floatToInt(z)) + std::uint32_t(lastDraw);
    std::int32_t out;
    std::memcpy(&out, &sum, sizeof out);
    return out;
}

std::int32_t GAME_getSyncValue() {
    const COORD3 b = BALL_state().position;
    return GAME_syncValueOf(b.x, b.y, b.z, SSRand::LastValue());
}
