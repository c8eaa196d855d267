// The match input record: recording, playback and the record format.
#include "engine/bridge/net/inputrecord.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "engine/bridge/net/peersession.h"
#include "engine/main/inputpackage.h"
#include "engine/platform/sys/print.h"
#include "platform/base/memstatus.h"
#include "platform/base/sysinfo.h"

namespace MPPS {

// Records a match as it is played, writes it out as one record, and reads such a record back to
// drive the same match again. Start picks the mode from the match record. In recording,
// CapturePackage gathers one package per slot into a frame, codes it against the previous frame
// and appends it to a block, while MarkFrame stores sync values. In playback, ReadFrame undoes
// that coding one frame at a time and MarkFrame compares sync values instead. Two frame buffers,
// swapped through m_current, serve both directions. The save methods copy the closing match record
// before writing and release the blocks afterwards.
static_assert(sizeof(Tarn::CParMatch) == Tarn::kParMatchSize);
// Write and ReadRecord move CParMatch as raw bytes, so its layout is part of the record format. A
// shifted field would make existing records load wrongly without any error, hence the fixed
// offsets here.
static_assert(offsetof(Tarn::CParMatch, mGameSettings.inputRecordPath) == 0x26614);
static_assert(offsetof(Tarn::CParMatch, mGameSettings.bReportInputs) == 0x26613);
static_assert(offsetof(Tarn::CParMatch, mGameSettings.bReplayInputs) == 0x26611);
static_assert(offsetof(Tarn::CParMatch, mGameSettings.inputRecordFlag) == 0x26714);
// CapturePackage copies this many bytes out of each package and finds the frame number in the last
// four of them, so both sizes have to agree.
static_assert(kSlotPackageBytes == OrbaInput::kPackageBytes);

namespace {

// A coded frame never reaches this length (the coder keeps two bytes
// under the frame's), so it marks a frame stored as it is.
constexpr std::uint32_t kRawFrame = kFrameBytes;
// m_status holds two things: bits 24 to 27 say which slots have delivered their package for the
// frame being gathered, and the low 24 bits hold the index of the last recorded mark. Mark indices
// stay below 1048576, so they cannot spill into the slot bits.
constexpr std::uint32_t kStatusSlots = 0x0F000000u;
constexpr std::uint32_t kStatusMarks = 0x00FFFFFFu;

// Goes byte by byte, so the result depends neither on the machine's byte order nor on the
// alignment of p: 0x01020304 is stored as 04 03 02 01.
void Put32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = std::uint8_t(v >> (8 * i));
}

std::uint32_t Get32(const std::uint8_t* p)
{
    // Each byte is widened to unsigned before the shift; as a plain int, a top byte of 0x80 or
    // more would be shifted into the sign bit.
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// Hands f each index with one byte of the generator's stream. The stream depends on the seed and
// the index alone, so scrambling and unscrambling see the same bytes without sharing any state.
template <class F>
void ForEachScramble(std::size_t length, F f)
{
    std::uint32_t state = kScramblerSeed;
    for (std::size_t i = 0; i < length; ++i) {
        state = state * 214013u + 2531011u;
        f(i, std::uint8_t(state >> 16));
    }
}

// The record's own default for a path when the engine installs no check:
// relative and without a parent step.
bool PlainRelativePath(const char* path, std::size_t capacity)
{
    // The terminator is searched for within capacity first, because the std::string below reads up
    // to it. A leading slash of either kind makes the path absolute.
    if (!path || !std::memchr(path, 0, capacity) || !path[0] || path[0] == '/' || path[0] == '\\')
        return false;
    std::string p(path);
    for (char& c : p)
        if (c == '\\')
            c = '/';
    // A colon would allow a drive such as "C:name", which has no leading slash and yet is not
    // relative to the working folder.
    if (p.find(':') != std::string::npos)
        return false;
    std::size_t start = 0;
    // Whole parts are compared, so "a/../b" is refused while "a..b/c" passes. With "a/" the last
    // start equals the length; substr accepts that and gives an empty part, and the loop then
    // ends.
    while (start <= p.size()) {
        const std::size_t end = p.find('/', start);
        const std::string part = p.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part == "..")
            return false;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return true;
}

// Kept as a function's static so that it is constructed on first use, even when a check is
// installed during another file's static initialisation.
std::function<bool(const char*, std::size_t)>& PathCheck()
{
    static std::function<bool(const char*, std::size_t)> check;
    return check;
}

} // namespace

void SetInputRecordPathCheck(std::function<bool(const char*, std::size_t)> check)
{
    PathCheck() = std::move(check);
}

bool InputRecordPathAllowed(const char* path, std::size_t capacity)
{
    // These tests run ahead of an installed check too, so it is handed only non-empty strings that
    // end within capacity.
    if (!path || !std::memchr(path, 0, capacity) || !path[0])
        return false;
    return PathCheck() ? PathCheck()(path, capacity) : PlainRelativePath(path, capacity);
}

void ScrambleSystemBlock(std::uint8_t* block, std::size_t length)
{
    ForEachScramble(length, [block](std::size_t i, std::uint8_t r) {
        // The arithmetic wraps modulo 256, which is what makes it reversible: at an even index 250
        // raised by 10 gives 4, and 4 lowered by 10 gives 250 again.
        block[i] = (i & 1) ? std::uint8_t(block[i] - r) : std::uint8_t(block[i] + r);
    });
}

void UnscrambleSystemBlock(std::uint8_t* block, std::size_t length)
{
    ForEachScramble(length, [block](std::size_t i, std::uint8_t r) {
        block[i] = (i & 1) ? std::uint8_t(block[i] + r) : std::uint8_t(block[i] - r);
    });
}

// Writes the count word and then the payload, so out needs room for the raw case of 4 + 2512 =
// 2516 bytes.
std::size_t CodeFrame(const std::uint8_t (&frame)[kFrameBytes], std::uint8_t* out)
{
    std::size_t n = OrbaInput::ZeroRunEncode(frame, kFrameBytes, out + 4);
    // Zero from the coder counts as failure. A result of 2511 bytes is dropped in favour of the
    // raw frame, so stored counts are either at most 2510 or exactly 2512 and DecodeFrame can tell
    // the two forms apart.
    if (n == 0 || n > kFrameBytes - 2) {
        std::memcpy(out + 4, frame, kFrameBytes);
        n = kRawFrame;
    }
    Put32(out, std::uint32_t(n));
    return 4 + n;
}

// The caller has to make sure that count bytes are readable at coded. Of the counts above 2510
// only 2512 is accepted, and a coded frame that expands to another length than 2512 is refused.
bool DecodeFrame(const std::uint8_t* coded, std::uint32_t count, std::uint8_t (&frame)[kFrameBytes])
{
    if (count == kRawFrame) {
        std::memcpy(frame, coded, kFrameBytes);
        return true;
    }
    if (count > kFrameBytes - 2)
        return false;
    return OrbaInput::ZeroRunDecode(coded, count, frame, kFrameBytes) == std::ptrdiff_t(kFrameBytes);
}

InputRecorder::InputRecorder()
    : m_initial(std::make_unique<Tarn::CParMatch>()),
      m_final(std::make_unique<Tarn::CParMatch>()),
      m_marks(std::make_unique<std::uint32_t[]>(kMaxMarks))
{
    // Both copies can be written out before a match has filled them, so they start as initialised
    // records.
    Tarn::InitParMatch(*m_initial);
    Tarn::InitParMatch(*m_final);
    for (auto& ring : m_rings)
        ring = std::make_unique<std::uint32_t[]>(kRingEntries);
    // Block 0 gets its buffer here and keeps it for the recorder's life: Reset and Release shrink
    // the list to one block but do not free that one. The buffers must all exist before Reset,
    // which clears through them.
    m_blocks.resize(1);
    m_blocks[0].data = std::make_unique<std::uint8_t[]>(kBlockBytes);
    Reset();
}

InputRecorder::~InputRecorder() = default;

std::int32_t InputRecorder::SessionState() const
{
    return m_hooks.sessionState ? m_hooks.sessionState() : DakMppsImpl::Instance().State();
}

std::uint32_t InputRecorder::SyncValue() const
{
    // Without the hook the value is 0, which CapturePackage takes as a match that has not started,
    // so no frames are captured.
    return m_hooks.frameSyncValue ? m_hooks.frameSyncValue() : 0;
}

// Empties the frames, marks, rings and playback positions. The mode, the seed, the status word and
// the two match record copies are left alone, so callers set those themselves where it matters.
void InputRecorder::Reset()
{
    for (auto& w : m_reserved)
        w = kReservedWord;
    m_frames = 0;
    m_markCount = 0;
    std::memset(m_marks.get(), 0, kMaxMarks * sizeof(std::uint32_t));
    m_blocks.resize(1);
    m_blocks[0].frames = m_blocks[0].read = m_blocks[0].used = 0;
    m_readBlock = 0;
    m_readOffset = 0;
    m_loadedMarks = 0;
    m_framesOut = false;
    m_matchRuns = false;
    m_blockFailed = false;
    m_current = 0;
    m_runFrames = 0;
    m_playbackEnded = false;
    for (int r = 0; r < 3; ++r) {
        std::memset(m_rings[r].get(), 0, kRingEntries * sizeof(std::uint32_t));
        m_ringPos[r] = 0;
    }
}

// Gives back every block but the first and turns the recorder off. Counters and marks keep their
// values; Reset is what clears them.
void InputRecorder::Release()
{
    m_blocks.resize(1);
    m_mode = kRecordOff;
}

void InputRecorder::FillSystemBlock()
{
    std::uint8_t* p = m_system;
    // Whatever is not written below stays zero, including the last four words of the memory status
    // and the rest of the clock text.
    std::memset(p, 0, kSystemBlockBytes);
    // SYSTEM_INFO in its 32-bit layout: the addresses and the mask as
    // 32-bit words.
    SYSTEM_INFO si {};
    GetSystemInfo(&si);
    p[0] = std::uint8_t(si.wProcessorArchitecture);
    p[1] = std::uint8_t(si.wProcessorArchitecture >> 8);
    Put32(p + 4, si.dwPageSize);
    // Only the low 32 bits of an address are kept, as the field is four bytes wide.
    Put32(p + 8, std::uint32_t(reinterpret_cast<std::uintptr_t>(si.lpMinimumApplicationAddress)));
    Put32(p + 12, std::uint32_t(reinterpret_cast<std::uintptr_t>(si.lpMaximumApplicationAddress)));
    Put32(p + 16, std::uint32_t(si.dwActiveProcessorMask));
    Put32(p + 20, si.dwNumberOfProcessors);
    Put32(p + 24, si.dwProcessorType);
    Put32(p + 28, si.dwAllocationGranularity);
    p[32] = std::uint8_t(si.wProcessorLevel);
    p[33] = std::uint8_t(si.wProcessorLevel >> 8);
    p[34] = std::uint8_t(si.wProcessorRevision);
    p[35] = std::uint8_t(si.wProcessorRevision >> 8);
    p += kSystemInfoBytes;
    // MEMORYSTATUS: eight 32-bit words, sizes capped at 4 GB - 1 as the
    // 32-bit call reports them.
    MEMORYSTATUS ms {};
    ms.dwLength = sizeof ms;
    GlobalMemoryStatus(&ms);
    // Caps instead of truncating: 8 GB becomes 0xFFFFFFFF, where a plain cast would give 0.
    auto cap = [](std::uint64_t v) { return std::uint32_t(v > 0xFFFFFFFFull ? 0xFFFFFFFFull : v); };
    Put32(p, std::uint32_t(kMemoryStatusBytes));
    Put32(p + 4, ms.dwMemoryLoad);
    Put32(p + 8, cap(ms.dwTotalPhys));
    Put32(p + 12, cap(ms.dwAvailPhys));
    p += kMemoryStatusBytes;
    if (m_hooks.deviceInfo)
        m_hooks.deviceInfo(p);
    p += kDeviceInfoBytes;
    // The processor: the identification's vendor text (B, D, C), then the
    // clock in MHz as text.
    DWORD regs[4] = {};
    platform::CpuId(0, 0, regs);
    // Registers 1, 3 and 2 in that order spell the twelve-character vendor text; the four zero
    // bytes after it end the string.
    for (int i = 0; i < 4; ++i) {
        p[i] = std::uint8_t(regs[1] >> (8 * i));
        p[4 + i] = std::uint8_t(regs[3] >> (8 * i));
        p[8 + i] = std::uint8_t(regs[2] >> (8 * i));
    }
    DWORD mhz = 0;
    if (!platform::GetProcessorRatedMhz(mhz))
        mhz = 0;
    // A clock that cannot be read is stored as the text "0".
    std::snprintf(reinterpret_cast<char*>(p + 16), 16, "%u", unsigned(mhz));
}

// Decides the mode for the coming match. Playback needs an allowed path, a mode byte of 0 and the
// replay flag; a mode byte of 1 records with or without a path; a mode byte of 0 with an allowed
// path and no replay flag records as well. Anything else leaves the recorder off.
void InputRecorder::Start()
{
    Reset();
    m_mode = kRecordOff;
    // Reset does not touch the status word, so slot bits from a half-gathered frame of an earlier
    // match are cleared here.
    m_status = 0;
    // Set before the snapshot further down, so the recorded initial match record carries the flag
    // and VerifyResults finds it set when that record is played back.
    if (m_record)
        m_record->mGameSettings.inputRecordFlag = 1;
    FillSystemBlock();
    if (!m_record)
        return;
    Tarn::SGameSettings& gs = m_record->mGameSettings;
    // A path the engine may not write or read counts as none.
    const bool hasPath = gs.inputRecordPath[0] != 0;
    const bool pathOk = hasPath && InputRecordPathAllowed(gs.inputRecordPath, sizeof gs.inputRecordPath);
    if (hasPath && !pathOk)
        PRINT_printf(PRINT_SYSTEM, "IR: the input record's path lies outside the program's and the user's folders\n");
    const std::uint8_t modeByte = gs.bReportInputs;
    if (pathOk && modeByte == 0 && gs.bReplayInputs) {
        if (LoadFile(gs.inputRecordPath)) {
            // The path and the team names are saved first, because the loaded initial record is
            // about to overwrite the whole match record, gs included.
            char path[sizeof gs.inputRecordPath];
            std::memcpy(path, gs.inputRecordPath, sizeof path);
            char names[2][128];
            for (int t = 0; t < 2; ++t)
                std::memcpy(names[t], m_record->teams[t].teamName, sizeof names[t]);
            m_mode = kRecordPlaying;
            // The match now starts from the recorded state. The loaded record brings the settings
            // of the recording run, so this run's path, names, replay flag and mode byte are put
            // back afterwards.
            std::memcpy(static_cast<void*>(m_record), m_initial.get(), sizeof *m_record);
            if (m_hooks.gameMode)
                m_hooks.gameMode(m_record->mGameSetup.mode);
            std::memcpy(m_record->mGameSettings.inputRecordPath, path, sizeof path);
            for (int t = 0; t < 2; ++t) {
                std::memcpy(m_record->teams[t].teamName, names[t], 127);
                m_record->teams[t].teamName[127] = 0;
            }
            m_record->practiceCpuPlayers = 0;
            m_record->mGameSettings.bReplayInputs = 1;
            m_record->mGameSettings.bReportInputs = modeByte;
            PRINT_printf(PRINT_SYSTEM, "IR: playing back %s: %u frames, %u marks\n", path, unsigned(m_frames),
                         unsigned(m_loadedMarks));
            // The first frame is fetched at once, since SlotPackage returns null until one has
            // been read.
            ReadFrame();
        } else {
            PRINT_printf(PRINT_SYSTEM, "IR: the input record %s was refused; the match is played live\n",
                         gs.inputRecordPath);
            // Clearing path and flags makes the match record describe a live match; nothing is
            // recorded in this case either.
            gs.inputRecordPath[0] = 0;
            gs.bReplayInputs = 0;
            gs.inputRecordFlag = 0;
            m_mode = kRecordOff;
        }
        return;
    }
    if (hasPath && !pathOk) {
        // A refused path must not stay in the match record. With a mode byte of 1 recording still
        // goes ahead, because the result can be taken with SaveToMemory.
        gs.inputRecordPath[0] = 0;
        if (modeByte != 1)
            return;
    }
    if ((pathOk && modeByte == 0 && !gs.bReplayInputs) || modeByte == 1) {
        // The snapshot is taken after the path and flag changes above, so playback starts from
        // exactly what this match started from.
        std::memcpy(static_cast<void*>(m_initial.get()), m_record, sizeof *m_record);
        m_mode = kRecordRecording;
    }
}

// A limit of 0 refuses, a positive one counts down with each successful allocation, and a negative
// one never runs out. Adding to the vector may move its Blocks, so callers take their reference
// afterwards.
bool InputRecorder::NewBlock()
{
    if (m_blockLimit == 0)
        return false;
    std::unique_ptr<std::uint8_t[]> data(new (std::nothrow) std::uint8_t[kBlockBytes]);
    if (!data)
        return false;
    if (m_blockLimit > 0)
        --m_blockLimit;
    m_blocks.emplace_back();
    m_blocks.back().data = std::move(data);
    return true;
}

// Takes one slot's package for a frame and stores the frame once all four slots have delivered.
// Calls are ignored outside recording, in the front end and after a failed block allocation.
void InputRecorder::CapturePackage(std::uint32_t frame, std::int32_t slot, const void* package)
{
    if (m_mode != kRecordRecording || !m_record || m_blockFailed || !package || slot < 0 || slot >= kRecordSlots)
        return;
    if (m_hooks.inFrontEnd && m_hooks.inFrontEnd())
        return;
    // The sync value is 0 until the match runs. Once it has run, a frame
    // whose value happens to be 0 (the ball's coordinates and the last draw
    // can add up to it) is a frame of the match like any other: left out,
    // the recording would lack it and playback stop there for good.
    if (!m_matchRuns) {
        if (SyncValue() == 0)
            return;
        m_matchRuns = true;
    }
    const std::uint32_t bit = 1u << (24 + slot);
    const std::uint8_t* bytes = static_cast<const std::uint8_t*>(package);
    // The first fitting package of a slot wins and later ones are ignored until the frame is
    // complete. The low 24 bits of the package's last word must equal those of the frame number,
    // so a package of another frame does not fill the slot.
    if (!(m_status & bit) && (Get32(bytes + kSlotPackageBytes - 4) & 0xFFFFFFu) == (frame & 0xFFFFFFu)) {
        std::memcpy(m_frame[m_current] + slot * kSlotPackageBytes, bytes, kSlotPackageBytes);
        m_status |= bit;
    }
    // The slot bits are 0x01000000 to 0x08000000; only when all four add up to 0x0F000000 is the
    // frame complete.
    if ((m_status & kStatusSlots) != kStatusSlots)
        return;
    m_status &= ~kStatusSlots;
    std::uint8_t stored[kFrameBytes];
    const std::uint8_t* cur = m_frame[m_current];
    const std::uint8_t* other = m_frame[1 - m_current];
    // The other buffer holds the previous frame, and XOR turns unchanged bytes into zeros, which
    // the zero-run coder shortens. The first frame has no predecessor and goes in as it is.
    for (std::size_t i = 0; i < kFrameBytes; ++i)
        stored[i] = m_frames == 0 ? cur[i] : std::uint8_t(cur[i] ^ other[i]);
    std::uint8_t coded[4 + kFrameBytes];
    const std::size_t n = CodeFrame(stored, coded);
    // A frame is not split across blocks: if it does not fit, a new block is started. At the worst
    // case of 2516 bytes a frame, a block still takes 416 frames.
    if (m_blocks.back().used + n > kBlockBytes - 1 && !NewBlock()) {
        // Out of memory: the recording keeps the frames it has, and the
        // record names only the blocks that exist.
        m_blockFailed = true;
        PRINT_printf(PRINT_SYSTEM, "IR: no memory for a further frame block; recording stops at frame %u\n",
                     unsigned(m_frames));
        return;
    }
    Block& b = m_blocks.back();
    std::memcpy(b.data.get() + b.used, coded, n);
    b.used += std::uint32_t(n);
    ++b.frames;
    ++m_runFrames;
    ++m_frames;
    // The finished frame becomes the "previous" one by swapping buffers, without a copy.
    m_current = 1 - m_current;
}

// Ends playback and the match. With ended true the loaded data stays in place; with false, after a
// mismatch, it is thrown away.
void InputRecorder::EndPlayback(bool ended)
{
    if (m_record) {
        m_record->mGameSettings.inputRecordFlag = 0;
        m_record->eState = kEndLocalLinkLost;
    }
    if (!ended) {
        Release();
        Reset();
    }
    // Has to come after Reset, which clears this flag. While it is set, Size returns 0 and the
    // save methods and LoadFile refuse, so a played match is not written out as a new recording.
    m_playbackEnded = true;
    m_mode = kRecordOff;
    if (m_hooks.endMatch)
        m_hooks.endMatch();
    else
        DakMppsImpl::Instance().EndSession(kEndLocalLinkLost);
}

// Runs once per client frame. Recording appends the sync value; playback compares it with the mark
// at the same position, so both runs must call it at the same points.
void InputRecorder::MarkFrame()
{
    // The array is fixed at 1048576 entries, so further marks are dropped.
    if (m_markCount >= kMaxMarks)
        return;
    if (m_mode == kRecordRecording && SessionState() == kPeerStarted) {
        m_marks[m_markCount] = SyncValue();
        m_status = (m_status & kStatusSlots) | (m_markCount & kStatusMarks);
        ++m_markCount;
    } else if (m_mode == kRecordPlaying && !m_playbackEnded && SessionState() == kPeerStarted) {
        if (m_markCount >= m_loadedMarks) {
            // The match runs on past the recorded one.
            PRINT_printf(PRINT_SYSTEM, "IR: playback ran past the recording's %u marks\n", unsigned(m_loadedMarks));
            EndPlayback(true);
            return;
        }
        // Both values are taken as signed and subtracted in 64 bits, so the difference cannot
        // overflow. A deviation of 1 is tolerated: recorded 5 against 6 now gives -1 and goes on,
        // against 7 gives -2 and ends playback.
        const std::int64_t d = std::int64_t(std::int32_t(m_marks[m_markCount])) - std::int32_t(SyncValue());
        ++m_markCount;
        if (d >= 2 || d <= -2) {
            PRINT_printf(PRINT_SYSTEM, "IR: playback out of step at mark %u (recorded %d, now %d)\n",
                         unsigned(m_markCount - 1), int(m_marks[m_markCount - 1]), int(SyncValue()));
            EndPlayback(false);
        }
    }
}

// Decodes the next recorded frame into the buffer not in use and makes it the current one. Returns
// false outside playback or when no frame is left.
bool InputRecorder::ReadFrame()
{
    if (m_mode != kRecordPlaying)
        return false;
    for (;;) {
        if (m_runFrames >= m_frames || m_readBlock >= m_blocks.size()) {
            // The fetcher reads a frame ahead of the match: the last frame
            // read is still to be played, so the end is taken when the
            // match has played it and wants another (PlaybackStalled), or
            // runs past the recorded marks (MarkFrame).
            m_framesOut = true;
            return false;
        }
        Block& b = m_blocks[m_readBlock];
        // This block is used up, so reading goes on at the start of the next. The offset test also
        // keeps the subtraction below from wrapping.
        if (b.read >= b.frames || m_readOffset + 4 > b.used) {
            ++m_readBlock;
            m_readOffset = 0;
            continue;
        }
        const std::uint32_t c = Get32(b.data.get() + m_readOffset);
        std::uint8_t frame[kFrameBytes];
        if (c > b.used - m_readOffset - 4 || !DecodeFrame(b.data.get() + m_readOffset + 4, c, frame)) {
            // LoadFile checked every frame; a block that fails now is gone.
            m_readBlock = m_blocks.size();
            continue;
        }
        m_readOffset += 4 + c;
        const int next = 1 - m_current;
        const std::uint8_t* prev = m_frame[m_current];
        // Reverses the XOR of CapturePackage. Each frame builds on the one before, so frames can
        // only be read in order from the first.
        for (std::size_t i = 0; i < kFrameBytes; ++i)
            m_frame[next][i] = m_runFrames == 0 ? frame[i] : std::uint8_t(frame[i] ^ prev[i]);
        m_current = next;
        ++b.read;
        ++m_runFrames;
        return true;
    }
}

void InputRecorder::PlaybackStalled()
{
    if (m_mode != kRecordPlaying || m_playbackEnded)
        return;
    if (m_framesOut) {
        PRINT_printf(PRINT_SYSTEM, "IR: playback ran out of recorded frames (%u) at mark %u of %u\n",
                     unsigned(m_frames), unsigned(m_markCount), unsigned(m_loadedMarks));
        EndPlayback(true);
        return;
    }
    // The counts are printed before EndPlayback, whose Reset sets them to zero.
    PRINT_printf(PRINT_SYSTEM, "IR: playback out of step at frame %u of %u: it is not the next tick's\n",
                 unsigned(m_runFrames), unsigned(m_frames));
    EndPlayback(false);
}

const std::uint8_t* InputRecorder::SlotPackage(std::int32_t slot) const
{
    if (slot < 0 || slot >= kRecordSlots || m_runFrames == 0)
        return nullptr;
    // The pointer leads into the recorder's own buffer. The next ReadFrame fills the other buffer,
    // and the one after that overwrites this one.
    return m_frame[m_current] + slot * kSlotPackageBytes;
}

void InputRecorder::LogRandomDraw(std::uint32_t tagHash, std::uint32_t value, std::uint32_t drawNumber)
{
    if (m_hooks.peerDropped ? m_hooks.peerDropped() : DakMppsImpl::Instance().PeerLost())
        return;
    const std::uint32_t values[3] = {tagHash, value, drawNumber};
    // The three rings advance together, so one index gives the hash, value and number of the same
    // draw. After entry 32767 the oldest is overwritten.
    for (int r = 0; r < 3; ++r) {
        m_rings[r][m_ringPos[r]] = values[r];
        m_ringPos[r] = (m_ringPos[r] + 1) % kRingEntries;
    }
}

std::uint32_t InputRecorder::MatchSeed(std::uint32_t drawn)
{
    // In playback the drawn seed is ignored in favour of the loaded one; with another seed the
    // random draws would differ and the marks would soon disagree.
    if (m_mode == kRecordPlaying)
        return m_seed;
    m_seed = drawn;
    return drawn;
}

// The exact byte count Write will produce. Ask before saving: saving releases the further blocks,
// and the count shrinks with them.
std::uint32_t InputRecorder::Size() const
{
    if (m_mode == kRecordPlaying || m_playbackEnded || !m_record)
        return 0;
    std::size_t n = kRecordFixedBytes + 4 * std::size_t(m_markCount);
    for (Block const& b : m_blocks)
        n += 8 + b.used;
    return std::uint32_t(n);
}

// The order of the puts is the record format and has to match the reads in ReadRecord. After the
// first failed put nothing more is written.
bool InputRecorder::Write(const std::function<bool(const void*, std::size_t)>& put) const
{
    std::uint8_t head[9];
    std::memcpy(head, kRecordMagic, 5);
    Put32(head + 5, kRecordVersion);
    std::uint8_t system[kSystemBlockBytes];
    std::memcpy(system, m_system, sizeof system);
    // A copy is scrambled, so m_system stays readable through SystemBlock.
    ScrambleSystemBlock(system, sizeof system);
    std::uint8_t words[4 * 9];
    Put32(words, m_seed);
    Put32(words + 4, m_frames);
    Put32(words + 8, std::uint32_t(m_blocks.size()));
    for (int i = 0; i < 4; ++i)
        Put32(words + 12 + 4 * i, m_reserved[i]);
    Put32(words + 28, m_markCount);
    bool ok = put(head, sizeof head) && put(system, sizeof system) && put(m_initial.get(), Tarn::kParMatchSize) &&
              put(m_final.get(), Tarn::kParMatchSize) && put(words, 32);
    // The marks, little-endian, in pieces.
    std::uint8_t buf[4096];
    for (std::uint32_t i = 0; ok && i < m_markCount;) {
        std::size_t k = 0;
        for (; k < sizeof buf / 4 && i < m_markCount; ++k, ++i)
            Put32(buf + 4 * k, m_marks[i]);
        ok = put(buf, 4 * k);
    }
    for (Block const& b : m_blocks) {
        if (!ok)
            break;
        std::uint8_t bh[8];
        Put32(bh, b.used);
        Put32(bh + 4, b.frames);
        ok = put(bh, 8) && (b.used == 0 || put(b.data.get(), b.used));
    }
    for (int r = 0; ok && r < 3; ++r) {
        // The position is the next entry to write. At 10000 the excerpt is entries 1808 to 9999;
        // at 100 it is entries 0 to 99 followed by 24676 to 32767, so there the newest draws come
        // first.
        const int p = m_ringPos[r];
        auto entry = [&](int k) {
            // Position above 8191: the last 8192 entries; otherwise the
            // start up to the position, then the ring's end.
            return p > kRingExcerpt - 1 ? m_rings[r][p - kRingExcerpt + k]
                                        : (k < p ? m_rings[r][k] : m_rings[r][k - p + kRingEntries - kRingExcerpt + p]);
        };
        for (int k = 0; ok && k < kRingExcerpt;) {
            std::size_t n = 0;
            for (; n < sizeof buf / 4 && k < kRingExcerpt; ++n, ++k)
                Put32(buf + 4 * n, entry(k));
            ok = put(buf, 4 * n);
        }
    }
    return ok;
}

bool InputRecorder::SaveToFile(const char* path)
{
    if (m_mode == kRecordPlaying || m_playbackEnded || !m_record)
        return false;
    // The closing state must be copied before Write, which puts m_final into the record.
    std::memcpy(static_cast<void*>(m_final.get()), m_record, sizeof *m_record);
    bool ok = false;
    if (path && path[0]) {
        if (std::FILE* f = std::fopen(path, "wb")) {
            ok = Write([f](const void* p, std::size_t n) { return std::fwrite(p, 1, n, f) == n; });
            // Buffered bytes may reach the disk only at the close, so its result counts as well.
            // The close stands first in the condition so that it also runs after a failed write.
            ok = std::fclose(f) == 0 && ok;
        }
    }
    const std::uint32_t frames = m_frames;
    Release();
    if (!ok) {
        PRINT_printf(PRINT_SYSTEM, "IR: the input record could not be written to %s\n", path ? path : "");
        // An empty path tells later readers of the match record that no file was made.
        m_record->mGameSettings.inputRecordPath[0] = 0;
    } else {
        PRINT_printf(PRINT_SYSTEM, "IR: input record written to %s: %u frames\n", path, unsigned(frames));
    }
    return ok;
}

bool InputRecorder::SaveToMemory(void* buffer, std::uint32_t size)
{
    if (m_mode == kRecordPlaying || m_playbackEnded || !m_record || !buffer)
        return false;
    std::memcpy(static_cast<void*>(m_final.get()), m_record, sizeof *m_record);
    const std::uint32_t want = Size();
    std::size_t written = 0;
    std::uint8_t* out = static_cast<std::uint8_t*>(buffer);
    const bool ok = Write([&](const void* p, std::size_t n) {
        // written does not exceed size, so the subtraction cannot wrap. A buffer that is too small
        // fails here and may be left partly filled; a larger one is fine.
        if (n > std::size_t(size) - written)
            return false;
        std::memcpy(out + written, p, n);
        written += n;
        return true;
    });
    Release();
    return ok && written == want;
}

// Reads in the order Write wrote and stops at the first short read or bad value. It fills the
// members directly, so LoadFile resets before the call and again on failure.
bool InputRecorder::ReadRecord(std::FILE* f)
{
    auto get = [f](void* p, std::size_t n) { return std::fread(p, 1, n, f) == n; };
    std::uint8_t head[9];
    if (!get(head, sizeof head) || std::memcmp(head, kRecordMagic, 5) != 0 || Get32(head + 5) != kRecordVersion)
        return false;
    if (!get(m_system, sizeof m_system))
        return false;
    UnscrambleSystemBlock(m_system, sizeof m_system);
    if (!get(m_initial.get(), Tarn::kParMatchSize) || !get(m_final.get(), Tarn::kParMatchSize))
        return false;
    std::uint8_t words[32];
    if (!get(words, sizeof words))
        return false;
    m_seed = Get32(words);
    m_frames = Get32(words + 4);
    const std::uint32_t blocks = Get32(words + 8);
    for (int i = 0; i < 4; ++i)
        m_reserved[i] = Get32(words + 12 + 4 * i);
    const std::uint32_t marks = Get32(words + 28);
    // Checked before the loop, since m_marks has exactly kMaxMarks entries.
    if (marks > kMaxMarks)
        return false;
    std::uint8_t buf[4096];
    for (std::uint32_t i = 0; i < marks;) {
        const std::uint32_t k = std::min<std::uint32_t>(sizeof buf / 4, marks - i);
        if (!get(buf, 4 * k))
            return false;
        for (std::uint32_t j = 0; j < k; ++j)
            m_marks[i + j] = Get32(buf + 4 * j);
        i += k;
    }
    m_loadedMarks = marks;
    // From here on the count is the reading position for MarkFrame, while m_loadedMarks keeps the
    // total.
    m_markCount = 0;
    for (std::uint32_t i = 0; i < blocks; ++i) {
        std::uint8_t bh[8];
        if (!get(bh, sizeof bh))
            return false;
        const std::uint32_t used = Get32(bh), frames = Get32(bh + 4);
        if (used > kBlockBytes)
            return false;
        // Reset has left one empty block, which takes the first one from the file; only the later
        // ones need allocating.
        if (i > 0 && !NewBlock())
            return false;
        Block& b = m_blocks.back();
        b.used = used;
        b.frames = frames;
        b.read = 0;
        if (used && !get(b.data.get(), used))
            return false;
        // Every coded frame lies inside its block and gives one frame.
        std::uint32_t at = 0, count = 0;
        std::uint8_t frame[kFrameBytes];
        while (at < used) {
            if (used - at < 4)
                return false;
            const std::uint32_t c = Get32(b.data.get() + at);
            // The length is checked first, so DecodeFrame does not read past the block. The
            // decoded frame is discarded; only its validity and the count matter here.
            if (c > used - at - 4 || !DecodeFrame(b.data.get() + at + 4, c, frame))
                return false;
            at += 4 + c;
            ++count;
        }
        if (count != frames)
            return false;
    }
    for (int r = 0; r < 3; ++r) {
        for (int k = 0; k < kRingExcerpt;) {
            const int n = std::min(int(sizeof buf / 4), kRingExcerpt - k);
            if (!get(buf, std::size_t(4 * n)))
                return false;
            // The excerpt lands at the start of each ring, whatever position it was taken from.
            for (int j = 0; j < n; ++j)
                m_rings[r][k + j] = Get32(buf + 4 * j);
            k += n;
        }
    }
    return true;
}

bool InputRecorder::LoadFile(const char* path)
{
    if (m_playbackEnded || !path || !path[0])
        return false;
    std::FILE* f = std::fopen(path, "rb");
    if (!f)
        return false;
    // Needed before reading: ReadRecord relies on a single empty block and zeroed positions.
    Reset();
    const bool ok = ReadRecord(f);
    std::fclose(f);
    if (!ok) {
        Release();
        Reset();
    }
    return ok;
}

namespace {

// Given an array, T is the whole array type, so sizeof covers all its elements.
template <class T>
bool Same(T const& a, T const& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool SamePlayer(Tarn::SPlayer const& a, Tarn::SPlayer const& b)
{
    return a.numEntitlements == b.numEntitlements && a.dbId == b.dbId && a.mDbPosition == b.mDbPosition &&
           a.mInitialDbPosition == b.mInitialDbPosition && a.mDbPreferredPosition == b.mDbPreferredPosition &&
           a.mTeamSide == b.mTeamSide && a.weight == b.weight && a.height == b.height &&
           a.isLeftFooted == b.isLeftFooted && a.isEjected == b.isEjected && a.isStarter == b.isStarter &&
           a.isInjured == b.isInjured && a.injuredPart == b.injuredPart && a.ejectedgametime == b.ejectedgametime &&
           a.fatigue == b.fatigue && a.morale == b.morale && a.injurySeverity == b.injurySeverity &&
           a.markPlayerDBId == b.markPlayerDBId && a.initialMarkPlayerDBId == b.initialMarkPlayerDBId &&
           a.initialFatigue == b.initialFatigue && a.initialMorale == b.initialMorale &&
           a.initialRedCards == b.initialRedCards && a.initialInjured == b.initialInjured &&
           Same(a.playerStats, b.playerStats) && Same(a.attributes, b.attributes);
}

bool SameTeam(Tarn::STeam const& a, Tarn::STeam const& b)
{
    if (!(Same(a.itemList, b.itemList) && a.leagueId == b.leagueId && a.dbId == b.dbId && a.assetID == b.assetID &&
          a.countryID == b.countryID && a.mCaptainId == b.mCaptainId && a.numInjured == b.numInjured &&
          a.numSuspended == b.numSuspended && a.numPlayers == b.numPlayers && a.teamChemistry == b.teamChemistry &&
          a.formationIndexInDb == b.formationIndexInDb && a.mentality == b.mentality &&
          a.mNumPkShootoutKickers == b.mNumPkShootoutKickers && a.initialFormation == b.initialFormation &&
          a.initialMentality == b.initialMentality && a.forfeit == b.forfeit && Same(a.teamStats, b.teamStats) &&
          Same(a.reserved74340, b.reserved74340) && std::memcmp(a.reserved74428, b.reserved74428, 12) == 0))
        return false;
    for (int k = 0; k < 30; ++k)
        if (!SamePlayer(a.players[k], b.players[k]))
            return false;
    return true;
}

} // namespace

// Compares the match just played with the final record from the file, over the listed team, player
// and result fields only. Without a match record it answers true; with a cleared record flag, as
// after EndPlayback or a refused file, it answers false.
bool InputRecorder::VerifyResults() const
{
    if (!m_record)
        return true;
    Tarn::CParMatch const& a = *m_record;
    Tarn::CParMatch const& b = *m_final;
    if (!a.mGameSettings.inputRecordFlag)
        return false;
    for (int t = 0; t < 2; ++t)
        if (!SameTeam(a.teams[t], b.teams[t]))
            return false;
    return Same(a.resultCounts, b.resultCounts) && a.resultValue == b.resultValue &&
           Same(a.resultStatistics, b.resultStatistics) && a.resultEntryCount == b.resultEntryCount &&
           Same(a.resultItems, b.resultItems);
}

InputRecorder& TheInputRecorder()
{
    // Allocated once and not deleted, so it can still be used while other static objects are being
    // destroyed at exit.
    static InputRecorder* recorder = new InputRecorder;
    return *recorder;
}

} // namespace MPPS
