#pragma once
// Directed replays: the history of replay events (shots, saves, fouls,
// restarts, each with the pitch zones it happened in), the library of
// replay sequences read from replays.bin (an event pattern each and a small
// program of replay commands), the choice of the best sequence for the
// history and the run of its commands against the highlight buffer's clock.
#include <cstddef>
#include <cstdint>

constexpr int REPLAY_historyEvents = 20;
constexpr int REPLAY_eventKinds = 26;
constexpr int REPLAY_maxSequences = 54;
constexpr int REPLAY_maxPatterns = 5;
constexpr int REPLAY_commands = 50;
constexpr int REPLAY_cameras = 64;
constexpr int REPLAY_cameraNameBytes = 64;

struct ReplayEvent {
    std::uint32_t kinds = 0;
    std::int32_t weight = 0;
    std::uint32_t zones = 0;
    std::uint32_t tick = 0;
    std::int32_t team = 0;
    std::int32_t playerId = 0, otherPlayerId = 0;
    float offset = 0.0f;
    std::int32_t newer = -1, older = -1;
};
static_assert(sizeof(ReplayEvent) == 40);

struct ReplayEventHistory {
    ReplayEvent events[REPLAY_historyEvents];
    std::int32_t oldest = 0, newest = 0, count = 0;

    void Clear();
    void Add(const ReplayEvent& e);
    const ReplayEvent* Newest() const;
    const ReplayEvent* FindNewest(std::uint32_t kindMask) const;
    const ReplayEvent* FindOldest(std::uint32_t kindMask) const;
    // ORs the kind's bit into the newest event and adds its weight.
    void AddKind(int kind);
    // Copies the fresh events of a team (2: every team) up to a tick.
    void Filter(int team, std::uint32_t limit, ReplayEventHistory* destination) const;
    // Byte image of the 812-byte form the highlights keep.
    void Write(std::uint8_t out[812]) const;
    // False (and cleared) when the image's indices or count are outside the
    // ring.
    bool Read(const std::uint8_t in[812]);
};
static_assert(sizeof(ReplayEventHistory) == 812);

// The weight of each replay event kind.
std::int32_t REPLAY_kindWeight(int kind);
// (lastTick - tick) x 0.3 < weight, in 16.16 with unsigned tick arithmetic.
bool REPLAY_isFresh(const ReplayEvent& e, std::uint32_t lastTick);
// The newest recorded tick freshness is measured against (the highlight
// buffer's newest tick; tests set their own).
void REPLAY_setLastTickSource(std::uint32_t (*source)());
std::uint32_t REPLAY_lastTick();

// The live history the event listener fills.
ReplayEventHistory& REPLAY_liveHistory();

// The 32 pitch zones (rows of z from +d + 160 down to -d - 160, columns of
// x) for a pitch of half width h and half length d.
struct ReplayZones {
    float x[5];
    float z[9];
    void Build(std::int32_t halfWidth, std::int32_t halfLength);
    std::uint32_t Of(float px, float pz) const;
    static std::uint32_t Mirror(std::uint32_t mask);
};

struct ReplayCommand {
    std::int32_t op, a, b;
};

struct ReplaySequence {
    std::int32_t kind = 0, view = 0, patternCount = 0;
    std::uint32_t patternKinds[REPLAY_maxPatterns] = {};
    std::uint32_t patternZones[REPLAY_maxPatterns] = {};
    ReplayCommand commands[REPLAY_commands] = {};
};

// What the replay programs do to the match outside the highlight buffer.
struct ReplayHost {
    virtual ~ReplayHost() = default;
    // Op 6: shows replay camera name on the current camera controller;
    // blend >= 2 blends over blend / 6 ticks, else the view cuts.
    virtual void ShowCamera(const char* name, int blendLength) { (void)name, (void)blendLength; }
    virtual void StartTransition(int kind, int length) { (void)kind, (void)length; }
    virtual void SendEvent(int id, const std::int32_t* words, int count) { (void)id, (void)words, (void)count; }
    virtual void PenaltyIndicator() {}
};

// The highlight buffer as the commands move it (tests script their own).
struct ReplayClock {
    virtual ~ReplayClock() = default;
    virtual bool Exists() const = 0;
    virtual bool Playing() const = 0;
    virtual float Clock() const = 0;
    // False when the seek hit an end of the recording.
    virtual bool Seek(float tick) = 0;
    virtual bool Step(float ticks) = 0;
};

struct InterpolatedFrame;

// Who an event's players are in a replayed frame (the match installs its
// own; without one the camera targets fall back to the ball).
struct ReplayPlayerLookup {
    virtual ~ReplayPlayerLookup() = default;
    // The player's slot 0..10 in his team's block; -1 when he is not on the
    // pitch.
    virtual int Slot(int team, std::int32_t playerId) const = 0;
    // The flag word of the player's record is non-zero.
    virtual bool Flagged(int team, std::int32_t playerId) const {
        (void)team, (void)playerId;
        return false;
    }
};
void REPLAY_setPlayerLookup(const ReplayPlayerLookup* lookup);

class ReplaySequenceManager {
public:
    // Reads a replays.bin image. Refused (false, library emptied) when the
    // file is shorter than it declares, a pattern count is outside 0..5 or a
    // camera index is outside 0..63; a count above 54 is taken as 54.
    bool LoadImage(const std::uint8_t* data, std::size_t size);
    void Clear();

    std::int32_t Score(const ReplaySequence& s) const;
    const ReplaySequence* SelectSequence(int kind, int view);
    // The history, team and direction a selection works from.
    void SetSelection(const ReplayEventHistory& history, int team, bool mirrorOff);
    // Clears the command state, selects (through the chooser) and counts
    // the view; true when a sequence was found.
    bool BeginView(int kind);
    // 1 when the current program is finished, 0 while it runs.
    std::int32_t RunCommands(ReplayClock& clock, ReplayHost& host);

    const ReplaySequence* Current() const { return current_; }
    std::int32_t ViewNumber() const { return viewNumber_; }
    void SetViewNumber(std::int32_t n) { viewNumber_ = n; }
    std::int32_t SequenceCount() const { return sequenceCount_; }
    const ReplaySequence& At(int i) const { return sequences_[i]; }
    const char* CameraName(int i) const { return i >= 0 && i < REPLAY_cameras ? cameras_[i] : ""; }
    float Rate() const { return rate_; }
    std::int32_t TargetMode() const { return targetMode_; }
    bool Active() const { return active_; }
    void SetActive(bool on) { active_ = on; }
    bool Ended() const { return ended_ != 0; }
    std::int32_t CommandIndex() const { return commandIndex_; }
    const ReplayEvent* CurrentEvent() const { return haveCurrentEvent_ ? &currentEvent_ : nullptr; }
    // Where the replay camera looks in the frame for the target mode, on a
    // pitch of the given half sizes. Mode 1 keeps the ball's last point in
    // play once the ball has left the pitch, for the rest of the view.
    void CameraTarget(const InterpolatedFrame& frame, float halfWidth, float halfLength, float out[3]);
    // Resets the command state for a fresh start of the current view.
    void RestartProgram();
    // A view starts playing: rate 1, the program from its first command.
    void BeginPlayback();
    // The replay ends: rate 1, inactive, the program reset.
    void EndPlayback();

private:
    bool Refuse(const char* why);
    std::int32_t RunOne(const ReplayCommand& c, ReplayClock& clock, ReplayHost& host, std::int32_t previous);
    void Remember(const ReplayEvent* e);

    bool active_ = false;
    std::int32_t viewNumber_ = 0;
    std::int32_t commandIndex_ = 0;
    const ReplaySequence* current_ = nullptr;
    std::int32_t sequenceCount_ = 0;
    ReplaySequence sequences_[REPLAY_maxSequences];
    char cameras_[REPLAY_cameras][REPLAY_cameraNameBytes] = {};
    ReplayEventHistory history_;
    std::int32_t cursor_ = -1;
    float rate_ = 1.0f;
    std::int32_t targetMode_ = 0;
    ReplayEvent currentEvent_;
    bool haveCurrentEvent_ = false;
    float target_ = 0.0f;
    std::int32_t stepState_ = 0;
    std::int32_t team_ = 0;
    bool mirrorOff_ = false;
    std::int32_t ended_ = 0;
    // Target mode 1: the ball's last point in play and whether it has left.
    float lastInPlay_[3] = {};
    bool haveInPlay_ = false, ballLeftPitch_ = false;
    // Op 9's ramp.
    float rampStartRate_ = 1.0f, rampTargetRate_ = 1.0f, rampStart_ = 0.0f, rampEnd_ = 0.0f, rampSlope_ = 0.0f;
};

ReplaySequenceManager& REPLAY_manager();

// Hands the camera the replayed ball and the replay camera's target while
// the highlight buffer exists.
void REPLAY_installCameraHooks();
