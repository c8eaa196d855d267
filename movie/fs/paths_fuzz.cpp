// Fuzz target of the file system's path handling: the first part of the
// input is a search-path list, the rest paths to resolve, split at '\n'.
// Nothing here touches a file: resolution and the list only read text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "movie/codec/allocator.h"
#include "movie/fs/filesystem.h"
#include "platform/testing/fuzzreach.h"

namespace {

using namespace jx::core::filesystem;

Manager& TheManager()
{
    static Manager* m = [] {
        ManagerParameters p;
        p.systemDrives = false;
        p.useCurrentDirectory = false;
        auto* manager = new Manager(p);
        manager->AddWin32Device("C:", "/fuzz-root");
        manager->AddWin32Device("DATA:", "/fuzz-data");
        return manager;
    }();
    return *m;
}

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::size_t split = text.find('\n');
    const std::string_view list = text.substr(0, split);
    std::vector<std::string> entries;
    const PathResult r = ParseSearchPathList(list, &entries);
    Check(r != PathResult::kOk || entries.size() <= kSearchPathEntries);
    Check(r == PathResult::kOk || entries.empty());
    if (!entries.empty())
        FuzzReached();
    std::size_t kept = 0;
    for (const std::string& e : entries) {
        Check(!e.empty());
        kept += e.size();
    }
    Check(kept <= list.size());

    Manager& m = TheManager();
    m.SetSearchPaths(list);
    m.SetCurrentDirectory(entries.empty() ? std::string_view("C:/") : std::string_view(entries.front()));
    Win32Driver driver(jx::LibraryAllocator(), "DATA:", "/fuzz-data");
    std::string_view rest = split == std::string_view::npos ? std::string_view{} : text.substr(split + 1);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view path = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        std::string devicePath;
        PathResult result = PathResult::kOk;
        Device* d = m.Resolve(path, &devicePath, &result);
        Check(d != nullptr);
        std::string_view prefix;
        if (DevicePrefix(path, &prefix) == PathResult::kOk && !prefix.empty())
            Check(prefix.size() <= kMaxDevicePrefix && prefix.back() == ':');
        // A path is never cut: the device is given all of it (a relative
        // one after the current directory, without its leading "./").
        std::string_view tail = path;
        while (tail.size() >= 2 && tail[0] == '.' && (tail[1] == '/' || tail[1] == '\\'))
            tail.remove_prefix(2);
        Check(devicePath.size() >= tail.size() &&
              devicePath.compare(devicePath.size() - tail.size(), tail.size(), tail) == 0);
        const std::string system = driver.SystemPath(path);
        Check(system.empty() || system.compare(0, 10, "/fuzz-data") == 0);
    }
    return 0;
}
