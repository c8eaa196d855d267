// The pack slots of a script path.
#include "engine/presentation/script/scriptpacks.h"

#include <cstdio>
#include <cstring>

#include "engine/platform/sys/archive.h"
#include "engine/platform/sys/fileload.h"
#include "engine/platform/sys/filesys.h"
#include "engine/platform/sys/print.h"

namespace {
// Without the file layer no pack can be read.
bool PackFileExists(const std::string& path) { return FILESYS_initialised() && FILE_exists(path.c_str()); }
constexpr std::uint32_t kPackGuard = 0x5AFE5AFEu;
constexpr std::size_t kPackAlign = 128;
}  // namespace

ScriptPackLoader::ScriptPackLoader() {
    storage_.assign(kScriptPackBuffer + kPackAlign + sizeof kPackGuard, 0);
    const std::uintptr_t at = (std::uintptr_t(storage_.data()) + kPackAlign - 1) & ~std::uintptr_t(kPackAlign - 1);
    buffer_ = reinterpret_cast<std::uint8_t*>(at);
    std::memcpy(buffer_ + kScriptPackBuffer, &kPackGuard, sizeof kPackGuard);
}

ScriptPackLoader::~ScriptPackLoader() { FreeAll(); }

void ScriptPackLoader::SetMemoryArchive(const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    if (p && size) memory_.assign(p, p + size);
    else memory_.clear();
}

std::string ScriptPackLoader::PathOf(const std::string& fileName) const {
    if (!folder_.empty()) {
        const std::string inFolder = folder_ + fileName;
        if (PackFileExists(inFolder)) return inFolder;
    }
    return fileName;
}

void ScriptPackLoader::LayOut(const std::vector<std::string>& shotNames) {
    FreeAll();
    for (const std::string& name : shotNames) {
        if (int(slots_.size()) >= kScriptPackSlots) break;
        ScriptPackSlot s;
        s.shotName = name;
        s.wanted = true;
        slots_.push_back(s);
    }
    Pump(true);
}

void ScriptPackLoader::FinishRead(ScriptPackSlot& s, bool wait) {
    if (!wait && ASYNCFILE_isdone(s.handle) == 0) return;
    void* data = nullptr;
    std::uint32_t size = 0;
    const int r = ASYNCFILE_release(s.handle, &data, &size);
    s.handle = -1;
    s.loading = false;
    s.loaded = true;
    if (r < 0 || size == 0) {
        s.refused = true;
        return;
    }
    s.archive = static_cast<const std::uint8_t*>(data);
    s.archiveSize = size;
}

bool ScriptPackLoader::Pump(bool force) {
    bool released = false;
    for (int i = 0; i < int(slots_.size()); ++i) {
        ScriptPackSlot& s = slots_[std::size_t(i)];
        if (s.releaseCountdown > 0 && --s.releaseCountdown == 0) {
            Release(i);
            released = true;
        }
    }
    bool anyLoading = false;
    int loadedWanted = 0, loadedHalf = -1;
    for (const ScriptPackSlot& s : slots_) {
        anyLoading = anyLoading || s.loading;
        if (s.loaded && s.wanted) {
            ++loadedWanted;
            loadedHalf = s.half;
        }
    }
    if (!anyLoading && loadedWanted <= 1) {
        for (int i = 0; i < int(slots_.size()); ++i) {
            ScriptPackSlot& s = slots_[std::size_t(i)];
            if (!s.wanted || s.loaded) continue;
            s.half = loadedHalf == 0 ? 1 : 0;
            const std::string file = s.shotName + ".viv";
            std::uint64_t memberSize = 0;
            const std::uint8_t* member =
                i == 0 && !memory_.empty() ? ARCHIVE_memberByName(memory_.data(), memory_.size(), file.c_str(), &memberSize)
                                           : nullptr;
            if (member) {
                s.archive = member;
                s.archiveSize = std::uint32_t(memberSize);
                s.fromMemory = s.loaded = true;
                s.handle = -1;
                break;
            }
            const std::string path = PathOf(file);
            const std::uint32_t part = ReadSize();
            // A pack that does not fit its part would be cut short: refuse it.
            const std::uint64_t size = PackFileExists(path) ? FILE_getsizeQuiet(path.c_str()) : 0;
            if (size == 0 || size > part) {
                PRINT_printf(PRINT_GENERAL, "/// pack %s (%llu bytes) does not fit its %u-byte buffer; no actors\n",
                             path.c_str(), static_cast<unsigned long long>(size), part);
                s.loaded = s.refused = true;
                break;
            }
            if (access_) access_->FileAccessBegins();
            s.handle = ASYNCFILE_loadat(path.c_str(), buffer_ + (s.half ? kScriptPackHalf : 0), part);
            if (access_) access_->FileAccessEnds();
            if (s.handle < 0) {
                s.loaded = s.refused = true;
                break;
            }
            s.loading = true;
            break;
        }
    }
    for (ScriptPackSlot& s : slots_)
        if (s.loading) FinishRead(s, force);
    return released;
}

void ScriptPackLoader::ScheduleRelease(int slot) {
    if (slot >= 0 && slot < int(slots_.size())) slots_[std::size_t(slot)].releaseCountdown = kScriptPackReleaseDelay;
}

void ScriptPackLoader::StopLoading() {
    for (ScriptPackSlot& s : slots_) s.wanted = false;
}

void ScriptPackLoader::Release(int slot) {
    if (slot < 0 || slot >= int(slots_.size())) return;
    ScriptPackSlot& s = slots_[std::size_t(slot)];
    if (s.loading) FinishRead(s, true);
    s.wanted = false;
    s.releaseCountdown = 0;
    s.archive = nullptr;
    s.archiveSize = 0;
    if (s.fromMemory) {
        s.fromMemory = false;
        bool stillUsed = false;
        for (const ScriptPackSlot& o : slots_) stillUsed = stillUsed || (o.loaded && o.fromMemory);
        if (!stillUsed) memory_.clear();
    }
}

void ScriptPackLoader::FreeAll() {
    for (int i = 0; i < int(slots_.size()); ++i) Release(i);
    slots_.clear();
}
