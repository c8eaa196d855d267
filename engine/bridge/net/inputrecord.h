#pragma once
// The match input record: everything needed to play an online match again
// — the match record at the start and at the end, the four peer slots'
// input packages of every frame, a sync value per client frame and the
// last draws of the match's random generator. Written at the end of the
// match into a file the match record names or into the client's buffer;
// a file can be played back instead of live input, each frame's sync
// value checked against the recorded one and the results compared at the
// end.
//
// Record layout ("IRDV1", little-endian, the same in a file and in memory):
// magic (5), version 3 (4), the scrambled system block (7248), the initial
// and the final match record (175752 each), seed, frame total, block count
// B, four reserved words (2 each), the mark count n and n marks, then B
// blocks (used byte count L, frame count, L bytes of coded frames), then
// the three rings' excerpts (8192 words each). Total: 457097 + 4n + the
// sum over the blocks of (8 + L).
//
// A coded frame is a byte count C and C bytes: the 2512-byte frame XOR the
// frame before it (the recording's first frame as it is), zero-run coded.
// A frame whose coded form is not at least two bytes shorter is stored as
// it is, with C = 2512, which a coded frame never has.
//
// Match thread only.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "engine/interface/parmatch.h"
#include "engine/sim/players/ssrand.h"

namespace MPPS {

constexpr char kRecordMagic[5] = {'I', 'R', 'D', 'V', '1'};
constexpr std::uint32_t kRecordVersion = 3;
constexpr std::size_t kSystemBlockBytes = 7248;
constexpr std::size_t kSlotPackageBytes = 628;
constexpr int kRecordSlots = 4;
constexpr std::size_t kFrameBytes = kSlotPackageBytes * kRecordSlots;  // 2512
constexpr std::size_t kBlockBytes = 1048576;
constexpr std::uint32_t kMaxMarks = 1048576;
constexpr int kRingEntries = 32768;
constexpr int kRingExcerpt = 8192;
constexpr std::uint32_t kReservedWord = 2;
// The size of a record without marks and blocks.
constexpr std::size_t kRecordFixedBytes = 5 + 4 + kSystemBlockBytes + 2 * Tarn::kParMatchSize + 3 * 4 + 16 + 4 +
                                          3 * 4 * std::size_t(kRingExcerpt);
static_assert(kRecordFixedBytes == 457097);
constexpr std::size_t kInitialRecordOffset = 9 + kSystemBlockBytes;                    // 7257
constexpr std::size_t kFinalRecordOffset = kInitialRecordOffset + Tarn::kParMatchSize;  // 183009

// The system block's parts, in order.
constexpr std::size_t kSystemInfoBytes = 36, kMemoryStatusBytes = 32, kDeviceInfoBytes = 7148, kProcessorBytes = 32;
static_assert(kSystemInfoBytes + kMemoryStatusBytes + kDeviceInfoBytes + kProcessorBytes == kSystemBlockBytes);

enum RecordMode : std::int32_t { kRecordOff = 0, kRecordRecording = 1, kRecordPlaying = 2 };

// The scrambling of the system block: the C run-time's rand recurrence
// from a fixed seed; byte i is lowered (odd i) or raised (even i) by the
// state's high 16 bits before writing, the opposite after reading.
constexpr std::uint32_t kScramblerSeed = 0x4F42324Bu;
void ScrambleSystemBlock(std::uint8_t* block, std::size_t length);
void UnscrambleSystemBlock(std::uint8_t* block, std::size_t length);

// One frame coded for a block: C, then C bytes; the bytes written (4 + C).
std::size_t CodeFrame(const std::uint8_t (&frame)[kFrameBytes], std::uint8_t* out);
// The frame of C coded bytes; false when they do not give exactly 2512
// bytes.
bool DecodeFrame(const std::uint8_t* coded, std::uint32_t count, std::uint8_t (&frame)[kFrameBytes]);

// What the recorder asks of the session and the running match; every null
// member is the engine's own (the peer session, the match's sync value).
struct InputRecordHooks {
    // The session's state (3 while the match runs).
    std::function<std::int32_t()> sessionState;
    // A peer dropped out of the match: the draws are no longer logged.
    std::function<bool()> peerDropped;
    // The match's sync value of this frame (FrameSyncValue).
    std::function<std::uint32_t()> frameSyncValue;
    // The match is in the front end (nothing is captured there).
    std::function<bool()> inFrontEnd;
    // Playback gave out or went out of step: the session's connection tests
    // end and the engine's loop leaves the match (end code 2).
    std::function<void()> endMatch;
    // The loaded record's game mode, handed to the session.
    std::function<void(std::int32_t)> gameMode;
    // The render device's information record (7148 bytes).
    std::function<void(std::uint8_t*)> deviceInfo;
};

class InputRecorder final : public RandomTrace {
public:
    InputRecorder();
    ~InputRecorder() override;
    InputRecorder(InputRecorder const&) = delete;
    InputRecorder& operator=(InputRecorder const&) = delete;

    void SetHooks(InputRecordHooks hooks) { m_hooks = std::move(hooks); }
    // The record the match plays from (null: none).
    void SetMatchRecord(Tarn::CParMatch* record) { m_record = record; }

    // At the match's preparation: record, play back or stay off by the
    // record's path, mode byte and replay flag. A path outside the
    // program's and the user's folders counts as none.
    void Start();
    void CapturePackage(std::uint32_t frame, std::int32_t slot, const void* package);
    void MarkFrame();
    bool ReadFrame();
    // The match wants a frame the recording cannot give (it has run out,
    // or the next frame is not the next tick's): playback ends, and the
    // match with it (end code 2).
    void PlaybackStalled();
    void LogRandomDraw(std::uint32_t tagHash, std::uint32_t value, std::uint32_t drawNumber);

    std::uint32_t Size() const;
    bool SaveToFile(const char* path);
    bool SaveToMemory(void* buffer, std::uint32_t size);
    bool LoadFile(const char* path);
    bool VerifyResults() const;
    void Release();
    void Reset();

    // The session's seed: stored while recording, taken during playback.
    // Answers the seed the match plays from.
    std::uint32_t MatchSeed(std::uint32_t drawn);

    std::int32_t Mode() const { return m_mode; }
    bool PlaybackEnded() const { return m_playbackEnded; }
    // Playback has read the last recorded frame.
    bool FramesOut() const { return m_framesOut; }
    std::uint32_t Seed() const { return m_seed; }
    std::uint32_t Frames() const { return m_frames; }
    std::uint32_t BlockCount() const { return std::uint32_t(m_blocks.size()); }
    std::uint32_t MarkCount() const { return m_markCount; }
    std::uint32_t Status() const { return m_status; }
    bool BlockFailed() const { return m_blockFailed; }
    // The slot's package of the current frame (playback).
    const std::uint8_t* SlotPackage(std::int32_t slot) const;
    int RingPosition(int ring) const { return m_ringPos[ring]; }
    std::uint32_t RingEntry(int ring, int i) const { return m_rings[ring][i]; }
    const std::uint8_t* SystemBlock() const { return m_system; }

    // RandomTrace: every draw of the match's generator.
    void TraceDraw(std::uint32_t tagHash, std::uint32_t value, std::uint32_t drawCount) override
    {
        LogRandomDraw(tagHash, value, drawCount);
    }
    void ClearTrace() override {}

    // For tests: how many more blocks may be allocated (-1 no limit).
    void SetBlockLimitForTesting(int blocks) { m_blockLimit = blocks; }

private:
    struct Block {
        std::uint32_t frames = 0;
        std::uint32_t read = 0;
        std::uint32_t used = 0;
        std::unique_ptr<std::uint8_t[]> data;
    };
    bool NewBlock();
    void FillSystemBlock();
    void EndPlayback(bool ended);
    std::int32_t SessionState() const;
    std::uint32_t SyncValue() const;
    // Writes the record through `put` (false when a write fails).
    bool Write(const std::function<bool(const void*, std::size_t)>& put) const;
    bool ReadRecord(std::FILE* f);

    InputRecordHooks m_hooks;
    Tarn::CParMatch* m_record = nullptr;
    std::int32_t m_mode = kRecordOff;
    bool m_playbackEnded = false;
    std::uint8_t m_system[kSystemBlockBytes] = {};
    std::unique_ptr<Tarn::CParMatch> m_initial, m_final;
    std::uint32_t m_seed = 0;
    std::uint32_t m_frames = 0;
    std::uint32_t m_reserved[4] = {2, 2, 2, 2};
    std::uint32_t m_markCount = 0;
    std::unique_ptr<std::uint32_t[]> m_marks;
    std::vector<Block> m_blocks;
    std::size_t m_readBlock = 0;
    std::uint32_t m_readOffset = 0;
    // Playback: the marks the file holds (m_markCount is the read place).
    std::uint32_t m_loadedMarks = 0;
    bool m_framesOut = false;
    // Recording: the match's sync value has been other than 0.
    bool m_matchRuns = false;
    bool m_blockFailed = false;
    int m_blockLimit = -1;
    std::uint8_t m_frame[2][kFrameBytes] = {};
    int m_current = 0;
    std::uint32_t m_runFrames = 0;
    std::uint32_t m_status = 0;
    std::unique_ptr<std::uint32_t[]> m_rings[3];
    int m_ringPos[3] = {};
};

// The check a record's path must pass before it is read or written (the
// engine installs its own: inside the program's or the user's folder).
// Without one, a relative path without "..".
void SetInputRecordPathCheck(std::function<bool(const char*, std::size_t)> check);
bool InputRecordPathAllowed(const char* path, std::size_t capacity);

// The engine's recorder.
InputRecorder& TheInputRecorder();

} // namespace MPPS
