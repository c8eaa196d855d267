#pragma once
// The pack slots of a script path: one per shot, each streaming the shot's
// ".viv" pack into the pack buffer (all of it for one shot, alternating
// halves for more, so that the next pack reads while the current one
// plays), or taking it from the in-memory archive "plmotion.big" for the
// first slot. A released slot waits 20 pump calls before its memory is
// given up.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/sys/asyncfile.h"

constexpr std::uint32_t kScriptPackBuffer = 0x53000;
constexpr std::uint32_t kScriptPackHalf = 0x29800;
constexpr int kScriptPackSlots = 32;
constexpr std::int32_t kScriptPackReleaseDelay = 20;

struct ScriptPackSlot {
    std::string shotName;
    const std::uint8_t* archive = nullptr;
    std::uint32_t archiveSize = 0;
    ASYNCFILE_ID handle = -1;
    bool loaded = false, loading = false, wanted = false, fromMemory = false;
    // The pack did not fit its buffer part (or could not be read): the shot
    // plays with no actors.
    bool refused = false;
    int half = 0;
    std::int32_t releaseCountdown = 0;
};

// Told when a pack read from a file begins and ends: the online session
// hears of every file access of the match (a member of the in-memory
// archive is none).
struct ScriptPackAccess {
    virtual ~ScriptPackAccess() = default;
    virtual void FileAccessBegins() {}
    virtual void FileAccessEnds() {}
};

class ScriptPackLoader {
public:
    ScriptPackLoader();
    ~ScriptPackLoader();
    // The in-memory archive (a copy is kept), or none.
    void SetMemoryArchive(const void* data, std::size_t size);
    bool HasMemoryArchive() const { return !memory_.empty(); }
    // Where packs are looked for first (the setting "DATA_PATH/NIS").
    void SetPackFolder(const std::string& folder) { folder_ = folder; }
    // Null: nobody is told.
    void SetAccess(ScriptPackAccess* access) { access_ = access; }
    // One slot per shot name, in path order; then a forced pump.
    void LayOut(const std::vector<std::string>& shotNames);
    // True when a slot whose release was due was released.
    bool Pump(bool force);
    void Release(int slot);
    void ScheduleRelease(int slot);
    // A dropped script streams nothing more: no slot starts a read again. A
    // read in flight is still collected by the pump, so its handle is
    // given back.
    void StopLoading();
    void FreeAll();
    int SlotCount() const { return int(slots_.size()); }
    const ScriptPackSlot& Slot(int i) const { return slots_[std::size_t(i)]; }
    std::uint32_t ReadSize() const { return slots_.size() == 1 ? kScriptPackBuffer : kScriptPackHalf; }
    // The buffer part a half starts at (for the tests).
    const std::uint8_t* Part(int half) const { return buffer_ + (half ? kScriptPackHalf : 0); }

private:
    std::string PathOf(const std::string& fileName) const;
    void FinishRead(ScriptPackSlot& s, bool wait);

    std::vector<ScriptPackSlot> slots_;
    std::vector<std::uint8_t> memory_;
    std::vector<std::uint8_t> storage_;
    std::uint8_t* buffer_ = nullptr;
    std::string folder_;
    ScriptPackAccess* access_ = nullptr;
};
