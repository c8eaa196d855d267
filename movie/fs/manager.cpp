// The file-system manager: devices, path resolution, the current
// directory, search paths and opening through them.
#include <cstddef>
#include <filesystem>
#include <system_error>

#include "movie/codec/allocator.h"
#include "movie/fs/filesystem.h"
#include "platform/base/files.h"

namespace jx::core::filesystem {

namespace {

// A network path also starts with a backslash and passes this test, so Resolve asks IsNetwork
// first.
bool IsRooted(std::string_view path) { return !path.empty() && (path[0] == '/' || path[0] == '\\'); }
// Two backslashes are required. "//server" does not match and is treated as a rooted path.
bool IsNetwork(std::string_view path) { return path.size() >= 2 && path[0] == '\\' && path[1] == '\\'; }

std::string_view DropDotSlash(std::string_view path)
{
    // Repeats, so "././x" becomes "x". A leading "../" is left alone, since its second character
    // is a dot.
    while (path.size() >= 2 && path[0] == '.' && (path[1] == '/' || path[1] == '\\'))
        path.remove_prefix(2);
    return path;
}

// A name with neither a device prefix nor a leading slash.
bool IsRelative(std::string_view path)
{
    std::string_view prefix;
    // A prefix that is too long does not count as relative. Such a name goes on to Resolve, which
    // reports the error, and is not looked for under the search paths.
    return !IsRooted(path) && DevicePrefix(path, &prefix) == PathResult::kOk && prefix.empty();
}

}  // namespace

// The prefix includes its colon: "Data1:/x" gives "Data1:". It is a view into the path, so it is
// valid as long as the path's characters are. It stays empty both when there is no device and when
// the prefix is too long; the result tells the two apart.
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
    // The colon counts toward the limit. Fourteen letters with a colon are 15 characters and pass;
    // fifteen letters are refused.
    if (colon + 1 > kMaxDevicePrefix)
        return PathResult::kPrefixTooLong;
    *prefix = path.substr(0, colon + 1);
    return PathResult::kOk;
}

// Entries are gathered in a local list and handed over at the end, so a refused text leaves the
// output empty instead of half filled.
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
        // One separator is removed, so that joining with "/" later does not double it. An entry
        // that was just "/" becomes empty here and is dropped.
        if (!entry.empty() && (entry.back() == '/' || entry.back() == '\\'))
            entry.remove_suffix(1);
        if (entry.empty())
            continue;
        // Tested when a further non-empty entry turns up, so "a;b;c;d;" is still within the limit
        // of four.
        if (out.size() == kSearchPathEntries)
            return PathResult::kTooManyEntries;
        out.emplace_back(entry);
    }
    *entries = std::move(out);
    return PathResult::kOk;
}

const char kAllocationName[] = "jx::core::filesystem::Manager::Allocate";

// The order matters. The locks, the text buffer and the null device must exist before the drives
// and the current directory are set up, because AddWin32Device, Resolve and SetSearchPaths use
// them.
Manager::Manager(const ManagerParameters& parameters)
    : allocator_(parameters.allocator ? parameters.allocator : &LibraryAllocator()),
      deviceThreads_(parameters.deviceThreads)
{
    devicesLock_.Create(nullptr, true);
    searchLock_.Create(nullptr, true);
    searchText_ = static_cast<char*>(Allocate(kMaxSearchPathText));
    listener_ = &DefaultEventListener;
    null_ = New<Device>(*this, "null:", &SharedNullDriver(), true, false);
    // One device for every drive the system reports, "A:" to "Z:". Here the
    // platform reports one, "C:", the root of the file system.
    if (parameters.systemDrives) {
        const DWORD drives = GetLogicalDrives();
        for (int i = 0; i < 26; ++i)
            if (drives & (1u << i)) {
                const char name[3] = {static_cast<char>('A' + i), ':', 0};
                AddWin32Device(name, "");
            }
    }
    if (parameters.useCurrentDirectory) {
        // The process's directory on the system drive, if it fits.
        std::error_code ec;
        const std::string cwd = std::filesystem::current_path(ec).string();
        // A process directory of "/home" becomes "C:/home", and is then also the single starting
        // point for searches. If it cannot be read or is too long, the manager simply starts
        // without search paths.
        if (!ec && SetCurrentDirectory("C:" + cwd) == PathResult::kOk)
            SetSearchPaths(currentDirectory_);
    }
}

Manager::~Manager()
{
    while (ring_) {
        Device* d = ring_;
        // The link is read before the device is destroyed, since it is stored inside the device.
        ring_ = d->ringNext_;
        Destroy(d);
    }
    Destroy(null_);
    Free(searchText_);
}

NullDriver& SharedNullDriver()
{
    static NullDriver driver;
    return driver;
}

void DefaultEventListener(std::uint32_t, std::uintptr_t, std::uintptr_t, void*) {}

// Calls the function for its side effect: the driver is built on the first call, so that it exists
// before any manager needs it.
void StartFileSystemDefaults() { SharedNullDriver(); }

Manager& Manager::Get()
{
    // Never destroyed: device workers may still wait on their queues when
    // the process ends, and the platform's statics go before this would.
    static Manager* manager = new Manager();
    return *manager;
}

void* Manager::Allocate(std::size_t size)
{
    // Refused before the cast, which would cut the size to 32 bits: a request for 0x100000010
    // bytes would otherwise get 0x10.
    if (size > 0xFFFFFFFFu)
        return nullptr;
    return allocator_->Alloc(static_cast<std::uint32_t>(size), kAllocationName, 0, alignof(std::max_align_t), 0);
}

void Manager::Free(void* block)
{
    if (block)
        allocator_->Free(block, 0);
}

PathResult Manager::AddWin32Device(std::string_view name, std::string_view root, bool synchronous)
{
    // If the driver cannot be allocated, AddDevice receives null and answers kNoMemory.
    return AddDevice(name, New<Win32Driver>(*allocator_, std::string(name), std::string(root)), synchronous);
}

// Takes over the driver whatever the outcome. Every failure after the null check destroys it, so a
// caller must not use or free it after the call.
PathResult Manager::AddDevice(std::string_view name, Driver* driver, bool synchronous)
{
    if (!driver)
        return PathResult::kNoMemory;
    // The same code covers an empty name and one without a final colon, as well as one that is too
    // long.
    if (name.empty() || name.size() > kMaxDevicePrefix || name.back() != ':') {
        Destroy(driver);
        return PathResult::kNameTooLong;
    }
    devicesLock_.Lock();
    // Walks the links themselves, so the search for a duplicate ends at the place where the new
    // device is hung. Adding at the end keeps the first device first, which rooted paths depend
    // on. The lock is held from the search to the insertion, so two callers cannot both add the
    // same name.
    Device** tail = &ring_;
    for (; *tail; tail = &(*tail)->ringNext_)
        if (SameDeviceName((*tail)->Name(), name)) {
            devicesLock_.Unlock();
            Destroy(driver);
            return PathResult::kDuplicateName;
        }
    Device* d = New<Device>(*this, name, driver, synchronous);
    if (d)
        *tail = d;
    devicesLock_.Unlock();
    if (!d) {
        Destroy(driver);
        return PathResult::kNoMemory;
    }
    return PathResult::kOk;
}

Device* Manager::FindDevice(std::string_view name)
{
    // The null device is not part of the ring, so it is matched separately.
    if (SameDeviceName(name, null_->Name()))
        return null_;
    devicesLock_.Lock();
    Device* d = ring_;
    while (d && !SameDeviceName(d->Name(), name))
        d = d->ringNext_;
    // The device is used after the lock is released. In this file devices leave the ring only in
    // the destructor.
    devicesLock_.Unlock();
    return d;
}

Device* Manager::FirstRealDevice()
{
    devicesLock_.Lock();
    Device* d = ring_;
    devicesLock_.Unlock();
    return d;
}

// Falls back to the null device instead of returning null, so callers can go straight to its
// driver. The device path is filled in even when the prefix is refused.
Device* Manager::Resolve(std::string_view path, std::string* devicePath, PathResult* result)
{
    std::string_view prefix;
    const PathResult r = DevicePrefix(path, &prefix);
    if (result)
        *result = r;
    if (devicePath)
        devicePath->assign(path);
    if (r != PathResult::kOk)
        return null_;
    // No network devices exist here: such paths fall to the null device.
    if (IsNetwork(path))
        return null_;
    if (!prefix.empty()) {
        Device* d = FindDevice(prefix);
        return d ? d : null_;
    }
    if (IsRooted(path)) {
        Device* d = FirstRealDevice();
        return d ? d : null_;
    }
    // Relative: joined to the current directory, which is never relative
    // itself, so this resolves in one more step.
    const std::string joined = CurrentDirectory() + "/" + std::string(DropDotSlash(path));
    return Resolve(joined, devicePath, result);
}

PathResult Manager::SetCurrentDirectory(std::string_view path)
{
    // The directory is kept as a C string: it ends at a NUL, and is
    // checked as it will be read back (a NUL before a device colon would
    // leave a relative directory that every relative name joins again).
    std::string dir(path.substr(0, path.find('\0')));
    // "work" is stored as "/work", and an empty path becomes "/". This keeps Resolve from calling
    // itself without end.
    if (IsRelative(dir))
        dir.insert(0, "/");
    // Stops at one character so that "/" survives. "C:/" is shortened to "C:".
    while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\'))
        dir.pop_back();
    // A length equal to the array's size is refused too, since the terminator needs a place.
    if (dir.size() >= kCurrentDirectoryChars)
        return PathResult::kDirectoryTooLong;
    searchLock_.Lock();
    dir.copy(currentDirectory_, dir.size());
    currentDirectory_[dir.size()] = 0;
    searchLock_.Unlock();
    return PathResult::kOk;
}

std::string Manager::CurrentDirectory()
{
    searchLock_.Lock();
    std::string dir = currentDirectory_;
    searchLock_.Unlock();
    return dir;
}

// Everything that can be refused is checked before the shared buffer is written, so a refused list
// leaves the earlier one working.
PathResult Manager::SetSearchPaths(std::string_view text)
{
    if (!searchText_)
        return PathResult::kNoMemory;
    std::vector<std::string> entries;
    const PathResult r = ParseSearchPathList(text, &entries);
    if (r != PathResult::kOk)
        return r;
    // Each entry is kept as its device is given it, in the one text buffer.
    std::vector<std::pair<std::string, Device*>> resolved;
    std::size_t bytes = 0;
    for (const std::string& e : entries) {
        std::string devicePath;
        // Resolved before searchLock_ is taken, because Resolve may read the current directory,
        // which takes that lock itself.
        Device* d = Resolve(e, &devicePath);
        bytes += devicePath.size() + 1;
        resolved.emplace_back(std::move(devicePath), d);
    }
    // The terminators count here, unlike in the parser's limit. A single entry of 4096 characters
    // gets through parsing and is refused at this point, as it needs 4097 bytes.
    if (bytes > kMaxSearchPathText)
        return PathResult::kListTooLong;
    searchLock_.Lock();
    char* at = searchText_;
    entryCount_ = 0;
    for (const auto& e : resolved) {
        e.first.copy(at, e.first.size());
        at[e.first.size()] = 0;
        // The entry points into the shared buffer, so the text and the table must change together
        // under the lock. The parser has already limited the number of entries.
        entries_[entryCount_++] = Entry{at, e.second};
        at += e.first.size() + 1;
    }
    searchLock_.Unlock();
    return PathResult::kOk;
}

std::vector<SearchPath> Manager::SearchPaths()
{
    searchLock_.Lock();
    std::vector<SearchPath> copy;
    for (std::size_t i = 0; i < entryCount_; ++i)
        copy.push_back(SearchPath{entries_[i].path, entries_[i].device});
    searchLock_.Unlock();
    return copy;
}

// The caller holds searchLock_, since the entries and their text are read in place. Entries are
// tried in list order and the first that opens wins; those on the null device are passed over.
File* Manager::OpenThroughSearchPaths(std::string_view name, std::uint32_t flags)
{
    for (std::size_t i = 0; i < entryCount_; ++i) {
        Device* d = entries_[i].device;
        if (!d || d->IsNull())
            continue;
        if (File* f = d->GetDriver().Open(std::string(entries_[i].path) + "/" + std::string(name), flags)) {
            f->device = d;
            f->deviceName = d->Name();
            return f;
        }
    }
    return nullptr;
}

File* Manager::Open(std::string_view path, std::uint32_t flags)
{
    std::string rewritten;
    if (openHook_) {
        // The hook's answer is kept in a local string because path becomes a view of it and is
        // used to the end of the function. The rewritten name is what gets tested for being
        // relative.
        rewritten = openHook_(path, openUser_);
        path = rewritten;
    }
    File* f = nullptr;
    bool searched = false;
    if (IsRelative(path)) {
        searchLock_.Lock();
        // Once a search list exists, a relative name that is not found there fails. The current
        // directory is tried only when the list is empty.
        searched = entryCount_ > 0;
        if (searched)
            f = OpenThroughSearchPaths(DropDotSlash(path), flags);
        searchLock_.Unlock();
    }
    if (!searched) {
        std::string devicePath;
        Device* d = Resolve(path, &devicePath);
        if (!d->IsNull())
            f = d->GetDriver().Open(devicePath, flags);
        if (f) {
            // Close finds the driver through this field, so it has to be set before the file is
            // handed out.
            f->device = d;
            f->deviceName = d->Name();
        }
    }
    // A failed open passes the address of the path's characters. They carry no promise of a
    // terminator, and may belong to the local string above, so a listener must not keep the
    // pointer.
    if (f)
        Notify(2, kFsOpened, reinterpret_cast<std::uintptr_t>(f), flags);
    else
        Notify(1, kFsOpenFailed, reinterpret_cast<std::uintptr_t>(path.data()), flags);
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
    // An unknown device resolves to the null device, whose driver refuses, so this needs no test
    // for a missing device. The folder calls below work the same way.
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
    // FindFirst has already filled the record, so it is stored before the next one is asked for.
    // The handle is closed after the last.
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
    // Null puts the silent default back, so removing a listener needs no separate call.
    listener_ = listener ? listener : &DefaultEventListener;
}

void Manager::SetPreReadHook(PreReadHook hook, void* user)
{
    preReadUser_ = user;
    preRead_ = hook;
}

void Manager::Notify(std::uint32_t level, std::uint32_t event, std::uintptr_t a, std::uintptr_t b)
{
    // A lower number is a more important event: a listener at level 1 hears failed opens but not
    // successful ones, which are sent at level 2.
    if (listener_ && level <= listenerLevel_)
        listener_(event, a, b, listenerUser_);
}

void Manager::PreRead(File* file, std::int64_t position, std::uint32_t size)
{
    if (preRead_)
        preRead_(file, position, size, preReadUser_);
}

void Manager::ReportError(std::uint32_t systemError, std::uint32_t kind, File* file, std::uint32_t extra)
{
    if (errorCallback_)
        errorCallback_(systemError, kind, file, extra, errorUser_);
}

}  // namespace jx::core::filesystem
