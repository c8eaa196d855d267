// The file-system manager: devices, path resolution, the current
// directory, search paths and opening through them.
#include <filesystem>
#include <system_error>

#include "movie/codec/allocator.h"
#include "movie/fs/filesystem.h"

namespace jx::core::filesystem {

namespace {

bool IsRooted(std::string_view path) { return !path.empty() && (path[0] == '/' || path[0] == '\\'); }
bool IsNetwork(std::string_view path) { return path.size() >= 2 && path[0] == '\\' && path[1] == '\\'; }

std::string_view DropDotSlash(std::string_view path)
{
    while (path.size() >= 2 && path[0] == '.' && (path[1] == '/' || path[1] == '\\'))
        path.remove_prefix(2);
    return path;
}

// A name with neither a device prefix nor a leading slash.
bool IsRelative(std::string_view path)
{
    std::string_view prefix;
    return !IsRooted(path) && DevicePrefix(path, &prefix) == PathResult::kOk && prefix.empty();
}

}  // namespace

PathResult DevicePrefix(std::string_view path, std::string_view* prefix)
{
    *prefix = {};
    const std::size_t colon = path.find(':');
    if (colon == std::string_view::npos)
        return PathResult::kOk;
    // A ':' after a separator belongs to a name, not to a device.
    const std::size_t slash = path.find_first_of("/\\");
    if (slash != std::string_view::npos && slash < colon)
        return PathResult::kOk;
    if (colon + 1 > kMaxDevicePrefix)
        return PathResult::kPrefixTooLong;
    *prefix = path.substr(0, colon + 1);
    return PathResult::kOk;
}

PathResult ParseSearchPathList(std::string_view text, std::vector<std::string>* entries)
{
    entries->clear();
    if (text.size() > kMaxSearchPathText)
        return PathResult::kListTooLong;
    std::vector<std::string> out;
    while (!text.empty()) {
        const std::size_t end = text.find(';');
        std::string_view entry = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (!entry.empty() && (entry.back() == '/' || entry.back() == '\\'))
            entry.remove_suffix(1);
        if (entry.empty())
            continue;
        if (out.size() == kSearchPathEntries)
            return PathResult::kTooManyEntries;
        out.emplace_back(entry);
    }
    *entries = std::move(out);
    return PathResult::kOk;
}

Manager::Manager(const ManagerParameters& parameters)
    : allocator_(parameters.allocator ? parameters.allocator : &LibraryAllocator()),
      deviceThreads_(parameters.deviceThreads)
{
    devicesLock_.Create(nullptr, true);
    searchLock_.Create(nullptr, true);
    null_ = std::make_unique<Device>(*this, "null:", std::make_unique<NullDriver>(), true);
    // The system has one drive here: "C:" stands for the root of the file
    // system.
    if (parameters.systemDrives)
        AddWin32Device("C:", "");
    if (parameters.useCurrentDirectory) {
        std::error_code ec;
        const std::string cwd = std::filesystem::current_path(ec).string();
        if (!ec) {
            SetCurrentDirectory("C:" + cwd);
            SetSearchPaths(currentDirectory_);
        }
    }
}

Manager::~Manager()
{
    for (auto& d : devices_)
        d->Stop();
}

Manager& Manager::Get()
{
    // Never destroyed: device workers may still wait on their queues when
    // the process ends, and the platform's statics go before this would.
    static Manager* manager = new Manager();
    return *manager;
}

PathResult Manager::AddWin32Device(std::string_view name, std::string_view root, bool synchronous)
{
    return AddDevice(name, std::make_unique<Win32Driver>(std::string(name), std::string(root)), synchronous);
}

PathResult Manager::AddDevice(std::string_view name, std::unique_ptr<Driver> driver, bool synchronous)
{
    if (name.empty() || name.size() > kMaxDevicePrefix || name.back() != ':')
        return PathResult::kNameTooLong;
    devicesLock_.Lock();
    for (auto& d : devices_)
        if (SameDeviceName(d->Name(), name)) {
            devicesLock_.Unlock();
            return PathResult::kDuplicateName;
        }
    devices_.push_back(std::make_unique<Device>(*this, std::string(name), std::move(driver), synchronous));
    devicesLock_.Unlock();
    return PathResult::kOk;
}

Device* Manager::FindDevice(std::string_view name)
{
    if (SameDeviceName(name, null_->Name()))
        return null_.get();
    Device* found = nullptr;
    devicesLock_.Lock();
    for (auto& d : devices_)
        if (SameDeviceName(d->Name(), name)) {
            found = d.get();
            break;
        }
    devicesLock_.Unlock();
    return found;
}

Device* Manager::FirstRealDevice()
{
    devicesLock_.Lock();
    Device* d = devices_.empty() ? nullptr : devices_.front().get();
    devicesLock_.Unlock();
    return d;
}

Device* Manager::Resolve(std::string_view path, std::string* devicePath, PathResult* result)
{
    std::string_view prefix;
    const PathResult r = DevicePrefix(path, &prefix);
    if (result)
        *result = r;
    if (devicePath)
        devicePath->assign(path);
    if (r != PathResult::kOk)
        return null_.get();
    // No network devices exist here: such paths fall to the null device.
    if (IsNetwork(path))
        return null_.get();
    if (!prefix.empty()) {
        Device* d = FindDevice(prefix);
        return d ? d : null_.get();
    }
    if (IsRooted(path)) {
        Device* d = FirstRealDevice();
        return d ? d : null_.get();
    }
    // Relative: joined to the current directory, which is never relative
    // itself, so this resolves in one more step.
    const std::string joined = CurrentDirectory() + "/" + std::string(DropDotSlash(path));
    return Resolve(joined, devicePath, result);
}

void Manager::SetCurrentDirectory(std::string_view path)
{
    std::string dir(path);
    if (IsRelative(dir))
        dir.insert(0, "/");
    while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\'))
        dir.pop_back();
    searchLock_.Lock();
    currentDirectory_ = std::move(dir);
    searchLock_.Unlock();
}

std::string Manager::CurrentDirectory()
{
    searchLock_.Lock();
    std::string dir = currentDirectory_;
    searchLock_.Unlock();
    return dir;
}

PathResult Manager::SetSearchPaths(std::string_view text)
{
    std::vector<std::string> entries;
    const PathResult r = ParseSearchPathList(text, &entries);
    if (r != PathResult::kOk)
        return r;
    std::vector<SearchPath> table;
    for (const std::string& e : entries) {
        std::string devicePath;
        Device* d = Resolve(e, &devicePath);
        table.push_back(SearchPath{std::move(devicePath), d});
    }
    searchLock_.Lock();
    searchText_ = std::string(text);
    searchPaths_ = std::move(table);
    searchLock_.Unlock();
    return PathResult::kOk;
}

std::vector<SearchPath> Manager::SearchPaths()
{
    searchLock_.Lock();
    std::vector<SearchPath> copy = searchPaths_;
    searchLock_.Unlock();
    return copy;
}

File* Manager::Open(std::string_view path, std::uint32_t flags)
{
    std::string rewritten;
    if (openHook_) {
        rewritten = openHook_(path, openUser_);
        path = rewritten;
    }
    if (IsRelative(path)) {
        const std::string_view name = DropDotSlash(path);
        for (const SearchPath& s : SearchPaths()) {
            if (!s.device || s.device->IsNull())
                continue;
            if (File* f = s.device->GetDriver().Open(s.path + "/" + std::string(name), flags)) {
                f->device = s.device;
                f->deviceName = s.device->Name();
                return f;
            }
        }
        if (!SearchPaths().empty())
            return nullptr;
    }
    std::string devicePath;
    Device* d = Resolve(path, &devicePath);
    if (d->IsNull())
        return nullptr;
    File* f = d->GetDriver().Open(devicePath, flags);
    if (f) {
        f->device = d;
        f->deviceName = d->Name();
    }
    return f;
}

void Manager::Close(File* file)
{
    if (file && file->device)
        file->device->GetDriver().Close(file);
}

bool Manager::Delete(std::string_view path)
{
    std::string p;
    return Resolve(path, &p)->GetDriver().Delete(p);
}

bool Manager::Rename(std::string_view from, std::string_view to)
{
    std::string a, b;
    Device* d = Resolve(from, &a);
    // A rename stays on one device.
    if (Resolve(to, &b) != d)
        return false;
    return d->GetDriver().Rename(a, b);
}

bool Manager::CreateDirectory(std::string_view path)
{
    std::string p;
    return Resolve(path, &p)->GetDriver().CreateDirectory(p);
}

bool Manager::RemoveDirectory(std::string_view path)
{
    std::string p;
    return Resolve(path, &p)->GetDriver().RemoveDirectory(p);
}

std::vector<FindRecord> Manager::Find(std::string_view pattern)
{
    std::string p;
    Driver& driver = Resolve(pattern, &p)->GetDriver();
    std::vector<FindRecord> out;
    FindRecord record;
    FindHandle* h = driver.FindFirst(p, &record);
    if (!h)
        return out;
    do
        out.push_back(record);
    while (driver.FindNext(h, &record));
    driver.FindClose(h);
    return out;
}

void Manager::SetErrorCallback(ErrorCallback callback, void* user)
{
    errorUser_ = user;
    errorCallback_ = callback;
}

void Manager::SetOpenHook(OpenHook hook, void* user)
{
    openUser_ = user;
    openHook_ = hook;
}

void Manager::SetEventListener(EventListener listener, std::uint32_t level, void* user)
{
    listenerUser_ = user;
    listenerLevel_ = level;
    listener_ = listener;
}

void Manager::ReportError(std::uint32_t systemError, std::uint32_t kind, File* file, std::uint32_t extra)
{
    if (errorCallback_)
        errorCallback_(systemError, kind, file, extra, errorUser_);
}

}  // namespace jx::core::filesystem
