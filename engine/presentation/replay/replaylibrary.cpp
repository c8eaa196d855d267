// The replay event history, the pitch zones, replays.bin and the sequence
// choice and command run of the replay sequence manager.
#include "engine/presentation/replay/replaylibrary.h"

#include <cmath>
#include <cstring>

#include "engine/platform/sys/fileload.h"
#include "engine/presentation/camera/cameramatch.h"
#include "engine/presentation/camera/camerasystem.h"
#include "engine/presentation/replay/highlightbuffer.h"
#include "engine/platform/sys/filesys.h"
#include "engine/platform/sys/print.h"
#include "engine/platform/util/rand.h"

namespace {

// Indexed by kind. The same weights set how long an event stays fresh and how much a matched
// pattern adds to a sequence's score.
constexpr std::int32_t kKindWeights[REPLAY_eventKinds] = {100, 100, 70, 80, 120, 120, 90, 60, 60, 60, 80, 70, 50,
                                                           50,  70,  70, 70, 120, 120, 150, 80, 100, 100, 90, 100, 50};
// Events of these kinds belong to the replay whatever the team.
constexpr std::uint32_t kAnyTeamKinds = 1u << 1 | 1u << 4 | 1u << 14 | 1u << 15 | 1u << 16;

// The highlight buffer's newest recorded tick, 0 without a buffer or
// before its first recording.
std::uint32_t BufferLastTick() {
    const HighlightBuffer* hb = HIGHLIGHTS_buffer();
    return hb && hb->LastTick() >= 0 ? std::uint32_t(hb->LastTick()) : 0u;
}
// The source of the current tick, replaceable through REPLAY_setLastTickSource so that freshness
// can be judged without a highlight buffer.
std::uint32_t (*g_replayLastTick)() = &BufferLastTick;

ReplayEventHistory g_liveHistory;
const ReplayPlayerLookup* g_replayPlayers = nullptr;
ReplaySequenceManager g_replayManager;

constexpr std::size_t kHeaderBytes = 16;
// The size of a record without its patterns, which add 8 bytes each: three patterns make 692
// bytes.
constexpr std::size_t kRecordFixedBytes = 668;
constexpr std::size_t kCameraTableBytes = REPLAY_cameras * REPLAY_cameraNameBytes;

// Built from single bytes, so neither alignment nor the machine's byte order matters. The bytes
// are widened to unsigned first, which keeps the shift by 24 out of the sign bit.
std::int32_t ReadLe32(const std::uint8_t* p) {
    return std::int32_t(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                        std::uint32_t(p[3]) << 24);
}

const ReplayEvent* HistoryAt(const ReplayEventHistory& h, std::int32_t i) {
    return i >= 0 && i < REPLAY_historyEvents ? &h.events[i] : nullptr;
}

}  // namespace

std::int32_t REPLAY_kindWeight(int kind) { return kind >= 0 && kind < REPLAY_eventKinds ? kKindWeights[kind] : 0; }

bool REPLAY_isFresh(const ReplayEvent& e, std::uint32_t lastTick) {
    // Unsigned on purpose: an event later than lastTick wraps to a huge age and so counts as
    // stale.
    const std::uint32_t age = lastTick - e.tick;
    const double scaled = double(age) * 0.3 * 65536.0;
    // An event is fresh while 0.3 * age stays below its weight. With weight 60, an age of 199
    // gives 59.7 and passes, while 201 gives 60.3 and fails.
    return std::int64_t(scaled) < std::int64_t(e.weight) * 65536;
}

// Null restores the highlight buffer as the source.
void REPLAY_setLastTickSource(std::uint32_t (*source)()) { g_replayLastTick = source ? source : &BufferLastTick; }
std::uint32_t REPLAY_lastTick() { return g_replayLastTick(); }
ReplayEventHistory& REPLAY_liveHistory() { return g_liveHistory; }
ReplaySequenceManager& REPLAY_manager() { return g_replayManager; }

// ---- history ----------------------------------------------------------------

void ReplayEventHistory::Clear() {
    std::memset(events, 0, sizeof events);
    // Zero would be a valid link to event 0, so the links need -1 after the memset.
    for (ReplayEvent& e : events) e.newer = e.older = -1;
    // The two indices mean nothing while count is 0. Readers test count first.
    oldest = newest = count = 0;
}

// Appends to a ring whose events are also linked by index in both directions. When the ring is
// full, the new event takes the place of the oldest one.
void ReplayEventHistory::Add(const ReplayEvent& e) {
    std::int32_t index;
    std::int32_t previous = -1;
    if (count <= 0) {
        index = 0;
        oldest = newest = 0;
        count = 1;
    } else {
        previous = newest;
        index = (newest + 1) % REPLAY_historyEvents;
        if (count < REPLAY_historyEvents) {
            ++count;
        } else {
            // In a full ring the slot after newest is the oldest event, about to be overwritten.
            // The start moves on first, and the new oldest event loses its link to the slot being
            // reused.
            oldest = (oldest + 1) % REPLAY_historyEvents;
            events[oldest].older = -1;
        }
        newest = index;
    }
    events[index] = e;
    // The copy brought the caller's links along. They are replaced here because they have no
    // meaning in this ring.
    events[index].newer = -1;
    events[index].older = previous;
    if (previous >= 0) events[previous].newer = index;
}

const ReplayEvent* ReplayEventHistory::Newest() const { return count > 0 ? HistoryAt(*this, newest) : nullptr; }

const ReplayEvent* ReplayEventHistory::FindNewest(std::uint32_t mask) const {
    if (count <= 0) return nullptr;
    std::int32_t i = newest;
    // The walk is limited by count as well as by the index range, so links that form a loop cannot
    // keep it going.
    for (int n = 0; n < count && i >= 0 && i < REPLAY_historyEvents; ++n, i = events[i].older)
        if (events[i].kinds & mask) return &events[i];
    return nullptr;
}

const ReplayEvent* ReplayEventHistory::FindOldest(std::uint32_t mask) const {
    if (count <= 0) return nullptr;
    std::int32_t i = oldest;
    for (int n = 0; n < count && i >= 0 && i < REPLAY_historyEvents; ++n, i = events[i].newer)
        if (events[i].kinds & mask) return &events[i];
    return nullptr;
}

// Tags the newest event. The added weight also keeps it fresh for longer: kind 7 alone weighs 60
// and lasts about 200 ticks, and with kind 17 it weighs 180 and lasts about 600.
void ReplayEventHistory::AddKind(int kind) {
    if (count <= 0 || kind < 0 || kind >= REPLAY_eventKinds) return;
    events[newest].kinds |= 1u << kind;
    events[newest].weight += kKindWeights[kind];
}

// Copies the events that suit a replay for one team, oldest first so that Add rebuilds the order
// and the links. Team 2 accepts both teams. The destination is cleared at the start, so it must
// not be this history itself.
void ReplayEventHistory::Filter(int team, std::uint32_t limit, ReplayEventHistory* destination) const {
    destination->Clear();
    if (count <= 0) return;
    const std::uint32_t last = REPLAY_lastTick();
    std::uint32_t start = 0;
    if (team != 2) {
        std::int32_t i = newest;
        // Finds the newest event, up to the limit, that belongs to the other team alone. What came
        // before it is part of an earlier passage. With own events at ticks 100 and 300 and such
        // an event at 200, start becomes 200 and only the event at 300 is kept.
        for (int n = 0; n < count && i >= 0 && i < REPLAY_historyEvents; ++n, i = events[i].older) {
            const ReplayEvent& e = events[i];
            if (e.tick <= limit && e.team != team && !(e.kinds & kAnyTeamKinds)) {
                start = e.tick;
                break;
            }
        }
    }
    std::int32_t i = oldest;
    for (int n = 0; n < count && i >= 0 && i < REPLAY_historyEvents; ++n, i = events[i].newer) {
        const ReplayEvent& e = events[i];
        if (e.tick > limit || !REPLAY_isFresh(e, last)) continue;
        // The start applies to the any-team kinds too. Those kinds are excused from the team test,
        // not from the time test.
        if (team != 2 && (e.tick < start || (e.team != team && !(e.kinds & kAnyTeamKinds)))) continue;
        destination->Add(e);
    }
}

// The bytes are the struct as it lies in memory, so they depend on its layout and the machine's
// byte order. Read takes back the same form.
void ReplayEventHistory::Write(std::uint8_t out[812]) const { std::memcpy(out, this, sizeof *this); }

bool ReplayEventHistory::Read(const std::uint8_t in[812]) {
    // The bytes are checked in a local copy, so that indices out of range do not reach this
    // history.
    ReplayEventHistory h;
    std::memcpy(&h, in, sizeof h);
    const bool ringOk = h.count >= 0 && h.count <= REPLAY_historyEvents && h.oldest >= 0 &&
                        h.oldest < REPLAY_historyEvents && h.newest >= 0 && h.newest < REPLAY_historyEvents;
    bool linksOk = ringOk;
    for (const ReplayEvent& e : h.events)
        linksOk = linksOk && e.newer >= -1 && e.newer < REPLAY_historyEvents && e.older >= -1 &&
                  e.older < REPLAY_historyEvents;
    if (!linksOk) {
        // On bad data the former contents are dropped as well; the caller is left with an empty
        // history.
        Clear();
        return false;
    }
    *this = h;
    return true;
}

// ---- zones ------------------------------------------------------------------

void ReplayZones::Build(std::int32_t h, std::int32_t d) {
    // Five x edges rise and nine z edges fall, making 4 columns by 8 rows. The outer edges lie 160
    // units beyond the pitch, so a ball just outside still has a zone. For 1632 by 2520, x runs
    // -1792, -816, 0, 816, 1792 and z starts 2680, 1890, 1260, 630, 0.
    const std::int32_t xs[5] = {-h - 160, -h / 2, 0, h / 2, h + 160};
    const std::int32_t zs[9] = {d + 160, 3 * d / 4, d / 2, d / 4, 0, -d / 4, -d / 2, -3 * d / 4, -d - 160};
    for (int i = 0; i < 5; ++i) x[i] = float(xs[i]);
    for (int i = 0; i < 9; ++i) z[i] = float(zs[i]);
}

std::uint32_t ReplayZones::Of(float px, float pz) const {
    std::uint32_t mask = 0;
    for (int row = 0; row < 8; ++row) {
        // Both ends of a range count, so a point on a shared edge belongs to each neighbour. The
        // centre spot (0, 0) lies in rows 3 and 4 and columns 1 and 2, which sets bits 13, 14, 17
        // and 18. A point beyond the outer edges gives 0.
        if (pz > z[row] || pz < z[row + 1]) continue;
        for (int col = 0; col < 4; ++col)
            if (px >= x[col] && px <= x[col + 1]) mask |= 1u << (row * 4 + col);
    }
    return mask;
}

// Reverses the eight rows and keeps the columns in place: bit 1, in row 0, becomes bit 29, in row
// 7. Applying it twice gives the mask back.
std::uint32_t ReplayZones::Mirror(std::uint32_t mask) {
    std::uint32_t out = 0;
    for (int row = 0; row < 8; ++row) out |= ((mask >> (row * 4)) & 0xFu) << ((7 - row) * 4);
    return out;
}

// ---- replays.bin ------------------------------------------------------------

void ReplaySequenceManager::Clear() {
    active_ = false;
    // This points into sequences_, which is about to be emptied or refilled, so it may not survive
    // a reload.
    current_ = nullptr;
    sequenceCount_ = 0;
    viewNumber_ = commandIndex_ = 0;
    for (ReplaySequence& s : sequences_) s.kind = s.view = s.patternCount = 0;
    std::memset(cameras_, 0, sizeof cameras_);
    history_.Clear();
    cursor_ = -1;
    ended_ = 0;
}

// Parses records and then the camera table, with sizes checked before each read. sequenceCount_ is
// set only at the very end, so a refused image leaves no sequences to choose from. The selected
// history is cleared as well, which means SetSelection has to come after loading.
bool ReplaySequenceManager::LoadImage(const std::uint8_t* data, std::size_t size) {
    Clear();
    if (!data || size < kHeaderBytes) {
        PRINT_printf(PRINT_GENERAL, "replays.bin: %zu bytes, shorter than its header\n", size);
        return false;
    }
    const std::int32_t declared = ReadLe32(data + 12);
    if (declared < 0) {
        PRINT_printf(PRINT_GENERAL, "replays.bin: a negative sequence count\n");
        return false;
    }
    if (declared > REPLAY_maxSequences)
        PRINT_printf(PRINT_GENERAL, "replays.bin: %d sequences declared, the first %d are kept\n", declared,
                     REPLAY_maxSequences);
    std::size_t at = kHeaderBytes;
    std::int32_t kept = 0;
    // All declared records are walked, even those beyond the limit, because the camera table
    // starts where the last record ends.
    for (std::int32_t r = 0; r < declared; ++r) {
        // The subtraction cannot wrap: at moves on only after the record has been found to fit.
        if (size - at < 4) return Refuse("a sequence record runs past the end");
        const std::int8_t kind = std::int8_t(data[at]);
        const std::int8_t n = std::int8_t(data[at + 1]);
        const std::int8_t view = std::int8_t(data[at + 2]);
        if (n < 0) return Refuse("a negative pattern count");
        const std::size_t bytes = kRecordFixedBytes + 8u * std::size_t(n);
        if (size - at < bytes) return Refuse("a sequence record runs past the end");
        const std::uint8_t* rec = data + at;
        // Moved on before the record is judged, so both continue statements below step over it
        // correctly.
        at += bytes;
        if (n > REPLAY_maxPatterns) {
            PRINT_printf(PRINT_GENERAL, "replays.bin: sequence %d has %d patterns, more than 5: left out\n", r, n);
            continue;
        }
        // Well-formed records past the limit are still measured, but no longer stored.
        if (kept >= REPLAY_maxSequences) continue;
        ReplaySequence& s = sequences_[kept];
        s = ReplaySequence{};
        s.kind = kind;
        s.view = view;
        s.patternCount = n;
        for (int p = 0; p < n; ++p) {
            // Each pattern is a pair of masks, event kinds first and zones second.
            s.patternKinds[p] = std::uint32_t(ReadLe32(rec + 4 + 8 * p));
            s.patternZones[p] = std::uint32_t(ReadLe32(rec + 8 + 8 * p));
        }
        // The commands follow the patterns after a gap of 64 bytes that is not read: with two
        // patterns, these end at byte 20 and the commands start at byte 84.
        const std::uint8_t* cmd = rec + 68 + 8 * n;
        for (int c = 0; c < REPLAY_commands; ++c) {
            s.commands[c] = {ReadLe32(cmd + 12 * c), ReadLe32(cmd + 12 * c + 4), ReadLe32(cmd + 12 * c + 8)};
        }
        // Checks only up to the first op 0, since RunCommands stops there and later entries are
        // not reached. A single bad camera index refuses the whole image.
        for (int c = 0; c < REPLAY_commands && s.commands[c].op != 0; ++c)
            if (s.commands[c].op == 6 && (s.commands[c].a < 0 || s.commands[c].a >= REPLAY_cameras))
                return Refuse("a replay camera index outside 0..63");
        ++kept;
    }
    if (size - at < kCameraTableBytes) return Refuse("the camera names run past the end");
    for (int i = 0; i < REPLAY_cameras; ++i) {
        std::memcpy(cameras_[i], data + at + std::size_t(i) * REPLAY_cameraNameBytes, REPLAY_cameraNameBytes);
        // Forces an end on each name, because a file name may fill all its bytes and the host
        // receives it as a C string.
        cameras_[i][REPLAY_cameraNameBytes - 1] = 0;
    }
    sequenceCount_ = kept;
    return true;
}

// Clears whatever was already parsed and returns false, so that LoadImage can return its result
// directly.
bool ReplaySequenceManager::Refuse(const char* why) {
    PRINT_printf(PRINT_GENERAL, "replays.bin refused: %s\n", why);
    Clear();
    return false;
}

// ---- choice -----------------------------------------------------------------

void ReplaySequenceManager::SetSelection(const ReplayEventHistory& history, int team, bool mirrorOff) {
    // A copy, so the chosen events and the cursor into them hold still while the live history goes
    // on changing.
    history_ = history;
    team_ = team;
    mirrorOff_ = mirrorOff;
}

// Matches the patterns from last to first against the events from newest to oldest. Events that do
// not fit are skipped, but the order must hold. With events of kinds 13, 7, 20 and patterns 13, 20
// in overlapping zones, kind 20 adds 80, kind 7 is passed over and kind 13 adds 50, giving 130.
std::int32_t ReplaySequenceManager::Score(const ReplaySequence& s) const {
    if (history_.count <= 0) return 0;
    int j = s.patternCount - 1;
    std::int32_t sum = 0;
    std::int32_t i = history_.newest;
    for (int n = 0; n < history_.count && j >= 0 && i >= 0 && i < REPLAY_historyEvents; ++n, i = history_.events[i].older) {
        const ReplayEvent& e = history_.events[i];
        // Only kinds named by both the pattern and the event earn weight, and one shared kind is
        // enough for a match.
        const std::uint32_t m = s.patternKinds[j] & e.kinds;
        std::int32_t total = 0;
        for (int k = 0; k < REPLAY_eventKinds; ++k)
            if (m & (1u << k)) total += kKindWeights[k];
        // The zones in the file are written for one playing direction. Unless mirroring is off,
        // they are turned end for end before the comparison.
        const std::uint32_t zones = mirrorOff_ ? s.patternZones[j] : ReplayZones::Mirror(s.patternZones[j]);
        if (total > 0 && (zones & e.zones) != 0) {
            sum += total;
            --j;
        }
    }
    // A sequence with any pattern left unmatched scores 0. So does one without patterns, which
    // SelectSequence then passes over.
    return j < 0 ? sum : 0;
}

// Picks the best-scoring sequence for this kind and view, and draws at random among equals. Null
// means that none matched.
const ReplaySequence* ReplaySequenceManager::SelectSequence(int kind, int view) {
    struct Entry {
        std::int32_t score, index;
    } list[6];
    int listed = 0;
    std::int32_t best = 0;
    for (int i = 0; i < sequenceCount_; ++i) {
        const ReplaySequence& s = sequences_[i];
        if (s.kind != kind || s.view != view) continue;
        const std::int32_t score = Score(s);
        if (score <= 0 || score < best) continue;
        // Accepted scores are at least as high as the best so far, so the new entry goes to the
        // front and the list stays in falling order. Scores 50, 70, 70 end as 70, 70, 50. With six
        // entries the last one drops out.
        for (int k = (listed < 6 ? listed : 5); k > 0; --k) list[k] = list[k - 1];
        list[0] = {score, i};
        if (listed < 6) ++listed;
        best = score;
    }
    if (listed == 0) return nullptr;
    int ties = 0;
    while (ties + 1 < listed && list[ties + 1].score == list[0].score) ++ties;
    if (ties == 0) return &sequences_[list[0].index];
    // The random stream is used only when there is a tie, and ties + 1 is the number of equal
    // entries at the front.
    const std::uint32_t r = PRES_next(PRES_SEQUENCE);
    return &sequences_[list[r % std::uint32_t(ties + 1)].index];
}

bool ReplaySequenceManager::BeginView(int kind) {
    RestartProgram();
    // Time stands still until BeginPlayback or a rate command sets a speed.
    rate_ = 0.0f;
    targetMode_ = 0;
    active_ = false;
    current_ = SelectSequence(kind, viewNumber_);
    // Counts up even when nothing was found, so the next call asks for the following view.
    ++viewNumber_;
    return current_ != nullptr;
}

// Returns the program to its first command and forgets its progress. The chosen sequence, the rate
// and the target mode are left alone, so callers set those themselves.
void ReplaySequenceManager::RestartProgram() {
    haveInPlay_ = ballLeftPitch_ = false;
    commandIndex_ = 0;
    cursor_ = -1;
    ended_ = 0;
    target_ = 0.0f;
    stepState_ = 0;
    haveCurrentEvent_ = false;
}

// Keeps the sequence picked by BeginView and runs it from the first command at normal speed.
void ReplaySequenceManager::BeginPlayback() {
    RestartProgram();
    rate_ = 1.0f;
    active_ = true;
}

void ReplaySequenceManager::EndPlayback() {
    RestartProgram();
    rate_ = 1.0f;
    active_ = false;
}

// ---- the camera's target --------------------------------------------------

void REPLAY_setPlayerLookup(const ReplayPlayerLookup* lookup) { g_replayPlayers = lookup; }

void ReplaySequenceManager::CameraTarget(const InterpolatedFrame& frame, float halfWidth, float halfLength,
                                         float out[3]) {
    // The ball is the default, so each early return below leaves a usable point.
    for (int a = 0; a < 3; ++a) out[a] = frame.ball[a];
    const int mode = targetMode_;
    if (mode == 1) {
        // The plain half sizes: the ball leaves the picture's point of
        // interest once it is off the pitch.
        if (!ballLeftPitch_) {
            const float x = frame.ball[0], z = frame.ball[2];
            if (x > halfWidth || x < -halfWidth || z > halfLength || z < -halfLength) {
                // The target freezes only if the ball was seen on the pitch before, since
                // lastInPlay_ holds nothing useful until then. Once set, the flag lasts until
                // RestartProgram, even if the ball comes back.
                ballLeftPitch_ = haveInPlay_;
            } else {
                for (int a = 0; a < 3; ++a) lastInPlay_[a] = frame.ball[a];
                haveInPlay_ = true;
            }
        }
        if (ballLeftPitch_)
            for (int a = 0; a < 3; ++a) out[a] = lastInPlay_[a];
        return;
    }
    // The player modes need an event chosen by an earlier command as well as a way to find
    // players. Without either, the camera stays on the ball.
    if (mode < 2 || mode > 10 || !haveCurrentEvent_ || !g_replayPlayers) return;
    const ReplayEvent& e = currentEvent_;
    const int team = e.team & 1;
    int blockTeam = team, slot = -1;
    if (mode <= 4) {
        slot = g_replayPlayers->Slot(team, e.playerId);
    } else if (mode <= 7) {
        // Modes 5 to 7 follow the other player of the event, who is looked up in the opposing
        // team.
        blockTeam = team ^ 1;
        slot = g_replayPlayers->Slot(blockTeam, e.otherPlayerId);
    } else {
        if (g_replayPlayers->Slot(team, e.playerId) < 0) return;
        // Modes 8 to 10 take slot 0 of a team block chosen by team and flag: block 0 for team 1
        // flagged or team 0 not flagged, block 1 otherwise.
        blockTeam = (team == 1) == g_replayPlayers->Flagged(team, e.playerId) ? 0 : 1;
        slot = 0;
    }
    if (slot < 0 || slot > 10) return;
    // The frame stores eleven players for each team in a row, so slot 3 of team 1 is entry 14.
    const float* p = frame.players[blockTeam * 11 + slot];
    // Each group of three modes repeats the same heights: mode 6 gives (6 - 2) % 3 = 1, the other
    // player raised by 72.
    const int lift = (mode - 2) % 3;  // 0: the player, 1: + 72, 2: + 48
    out[0] = p[0];
    out[1] = p[1] + (lift == 1 ? 72.0f : lift == 2 ? 48.0f : 0.0f);
    out[2] = p[2];
}

namespace {
bool ReplayCameraFocus(float out[3]) {
    const InterpolatedFrame* f = HIGHLIGHTS_getFrame();
    if (!f) return false;
    for (int a = 0; a < 3; ++a) out[a] = f->ball[a];
    return true;
}
bool ReplayCameraTarget(float out[3]) {
    const InterpolatedFrame* f = HIGHLIGHTS_getFrame();
    // False tells the camera that there is no replay frame; out is then left as it was.
    if (!f) return false;
    const CameraMatchView* v = CAMERA_matchView();
    // Without a match view the pitch falls back to the intake's default half sizes, 1632 by 2520.
    REPLAY_manager().CameraTarget(*f, v ? v->PitchHalfWidth() : 1632.0f, v ? v->PitchHalfLength() : 2520.0f, out);
    return true;
}
}  // namespace

void REPLAY_installCameraHooks() {
    CameraReplayHooks hooks;
    hooks.focus = &ReplayCameraFocus;
    hooks.target = &ReplayCameraTarget;
    hooks.playing = &HIGHLIGHTS_isPlaying;
    CAMERA_setReplayHooks(hooks);
}

// ---- commands ---------------------------------------------------------------

void ReplaySequenceManager::Remember(const ReplayEvent* e) {
    if (!e) return;
    // Kept as a copy, which the camera modes go on using after the cursor has been reset.
    currentEvent_ = *e;
    haveCurrentEvent_ = true;
}

// Runs commands until one has to wait. 0 means that the program is still busy and wants another
// call; 1 means that it has ended or cannot run now. Instant commands therefore all take effect in
// the same call as the waiting one after them.
std::int32_t ReplaySequenceManager::RunCommands(ReplayClock& clock, ReplayHost& host) {
    if (!current_ || ended_ || !clock.Exists() || !clock.Playing()) return 1;
    std::int32_t previous = 0;
    while (commandIndex_ >= 0 && commandIndex_ < REPLAY_commands) {
        const ReplayCommand& c = current_->commands[commandIndex_];
        if (c.op == 0) return 1;
        const std::int32_t r = RunOne(c, clock, host, previous);
        // The index stays put, so the next call enters the same command again and finds its saved
        // step state.
        if (r != 1) return r;
        ++commandIndex_;
        // Target and step state belong to one command. The next one must start at 0 to work out
        // its own target.
        target_ = 0.0f;
        stepState_ = 0;
        previous = 1;
    }
    return 1;
}

std::int32_t ReplaySequenceManager::RunOne(const ReplayCommand& c, ReplayClock& clock, ReplayHost& host,
                                           std::int32_t previous) {
    const std::uint32_t mask = std::uint32_t(c.a);
    switch (c.op) {
        case 1: {
            if (c.a != 0) {
                // Backwards from the cursor (the newest without one).
                std::int32_t i = cursor_ >= 0 ? history_.events[cursor_].older : (history_.count > 0 ? history_.newest : -1);
                const ReplayEvent* found = nullptr;
                for (int n = 0; n < history_.count && i >= 0 && i < REPLAY_historyEvents; ++n, i = history_.events[i].older) {
                    const ReplayEvent& e = history_.events[i];
                    // Looks for an event at or before the clock, so op 1 can only lead back in
                    // time.
                    if ((e.kinds & mask) && float(e.tick) <= clock.Clock()) {
                        found = &e;
                        break;
                    }
                }
                if (!found) {
                    // The flag is tested only when RunCommands is entered, so commands after this
                    // one can still run in the present call.
                    ended_ = 1;
                    return 1;
                }
                // Remembered so that a following op 1 starts one event further back and does not
                // find the same one again.
                cursor_ = std::int32_t(found - history_.events);
                Remember(found);
                if (clock.Clock() > float(found->tick)) clock.Seek(float(found->tick));
            }
            // Goes a further b ticks back to lead into the event: tick 500 with b 90 aims at 410.
            // With a of 0 it counts from the present clock.
            clock.Seek(clock.Clock() - float(c.b));
            return 1;
        }
        case 3:
        case 4: {
            // The target is worked out on the first call only. Later calls just step toward it, or
            // a target counted from the clock would move along with it.
            if (stepState_ == 0) {
                cursor_ = -1;
                if (c.a != 0) {
                    const ReplayEvent* found = nullptr;
                    std::int32_t i = history_.count > 0 ? history_.oldest : -1;
                    for (int n = 0; n < history_.count && i >= 0 && i < REPLAY_historyEvents; ++n, i = history_.events[i].newer) {
                        const ReplayEvent& e = history_.events[i];
                        // Searches forward in time, oldest first, for the next event that the
                        // clock has not passed.
                        if ((e.kinds & mask) && float(e.tick) >= clock.Clock()) {
                            found = &e;
                            break;
                        }
                    }
                    if (!found) {
                        ended_ = 1;
                        return 0;
                    }
                    Remember(found);
                    // Op 3 plays until b ticks after the event and op 4 until b ticks before it:
                    // tick 600 with b 30 gives 630 or 570.
                    const float t = c.op == 3 ? float(found->tick) + float(c.b) : float(found->tick) - float(c.b);
                    target_ = t < 0.0f ? 0.0f : t;
                } else if (c.op == 4 && c.b >= 0) {
                    // Going back from the present clock gives a target already reached, so there
                    // is nothing to wait for.
                    return 1;
                } else {
                    const float t = c.op == 3 ? clock.Clock() + float(c.b) : clock.Clock() - float(c.b);
                    target_ = t < 0.0f ? 0.0f : t;
                }
                stepState_ = 1;
            }
            const bool moved = clock.Step(rate_);
            // Ends when the clock refuses to step or has gone past the target. Being exactly on
            // the target still waits for one more step.
            return !moved || clock.Clock() > target_ ? 1 : 0;
        }
        case 5:
            cursor_ = -1;
            // Plays on until the clock can no longer step; no target is involved.
            return clock.Step(rate_) ? 0 : 1;
        case 6: {
            if (c.a < 0 || c.a >= REPLAY_cameras) return 1;
            host.ShowCamera(cameras_[c.a], c.b);
            return 1;
        }
        case 7:
            targetMode_ = c.a;
            return 1;
        case 8:
            // The rate is a 16.16 fixed-point number, so 32768 means half speed.
            rate_ = float(c.a) / 65536.0f;
            return 1;
        case 9: {
            cursor_ = -1;
            const float goal = float(c.a) / 65536.0f;
            if (stepState_ == 0) {
                // At least one tick, because the slope is divided by the span.
                const std::int32_t span = c.b < 1 ? 1 : c.b;
                rampStartRate_ = rate_;
                rampTargetRate_ = goal;
                rampStart_ = clock.Clock();
                rampEnd_ = rampStart_ + float(span);
                // The change of rate for each tick. From 1.0 to 0.25 over 60 ticks it is -0.0125,
                // so 20 ticks after the start the rate is 0.75.
                rampSlope_ = (goal - rate_) / float(span);
                stepState_ = 1;
            }
            const bool moved = clock.Step(rate_);
            if (!moved || clock.Clock() > rampEnd_) {
                // Sets the exact goal, since the last step may have passed the end of the ramp.
                rate_ = rampTargetRate_;
                return 1;
            }
            // Derived from the clock and not from the number of calls, so the ramp ends at the
            // same replay tick whatever the step size.
            rate_ = rampStartRate_ + rampSlope_ * (clock.Clock() - rampStart_);
            return 0;
        }
        case 11:
            host.StartTransition(c.a, c.b);
            return 1;
        case 13: {
            // A local array, valid only during the call: the host must not keep the pointer.
            const std::int32_t w[2] = {c.a, c.b};
            host.SendEvent(172, w, 2);
            return 1;
        }
        case 14:
            host.PenaltyIndicator();
            return 1;
        case 15: {
            const std::int32_t w[1] = {c.a};
            host.SendEvent(173, w, 1);
            return 1;
        }
        default:
            return previous;
    }
}
