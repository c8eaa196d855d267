#pragma once
// The runtime's file system: named devices ("null:" and one per drive), each
// with a prioritised request queue served by its own worker thread, the
// drivers behind them, and the manager that resolves paths to devices.
//
// Paths are in the ANSI code page. What does not fit its fixed room is
// refused, never cut: a device prefix over 15 characters, a search-path list
// over 4,096 bytes, a current directory over 255 characters, a file path over
// 256 characters or one whose system form needs more than 260 wide
// characters. Every block the file system keeps (devices, drivers, files,
// find handles, the search-path text, the reader's ring and chunk records)
// comes from the manager's allocator under one name.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

#include "movie/core/sync.h"
#include "movie/core/thread.h"

namespace jx {
class Allocator;
}

namespace jx::core::filesystem {

// Open flags.
constexpr std::uint32_t kOpenWrite = 1;            // read and write access
constexpr std::uint32_t kOpenCreationMask = 6;     // bits 1-2
constexpr std::uint32_t kOpenExisting = 0 << 1;
constexpr std::uint32_t kOpenCreateNew = 1 << 1;
constexpr std::uint32_t kOpenTruncateExisting = 2 << 1;
constexpr std::uint32_t kOpenCreateOrTruncate = 3 << 1;
constexpr std::uint32_t kOpenSequential = 8;      // a hint
constexpr std::uint32_t kOpenNoBuffering = 0x10;  // accepted, ignored

constexpr std::size_t kMaxDevicePrefix = 15;    // characters, the ':' included
constexpr std::size_t kMaxSearchPathText = 4096;
constexpr std::size_t kSearchPathEntries = 4;
constexpr std::size_t kCurrentDirectoryChars = 256;  // the terminator included
constexpr std::size_t kFilePathChars = 256;          // a Win32 file's own path
constexpr std::size_t kSystemPathChars = 260;        // wide characters, the terminator included

// The name of every block the manager's allocator gives the file system.
extern const char kAllocationName[];

constexpr std::uint32_t kFindReadOnly = 1;
constexpr std::uint32_t kFindDirectory = 2;

struct FindRecord {
    std::uint32_t flags = 0;
    std::uint32_t reserved = 0;
    std::uint64_t creationTime = 0;  // system file times (100 ns since 1601)
    std::uint64_t lastAccessTime = 0;
    std::uint64_t lastWriteTime = 0;
    std::uint64_t size = 0;
    std::string name;
};

class Device;
class Driver;

// An open file; its driver owns the rest.
struct File {
    virtual ~File() = default;
    Device* device = nullptr;
    std::string_view deviceName;  // the device that opened it (search paths); the device's own text
};

struct FindHandle {
    virtual ~FindHandle() = default;
};

// What a device does with paths and files. Slot order as the runtime's
// drivers have it; queries a driver has nothing for answer 0 (or -1).
class Driver {
public:
    virtual ~Driver() = default;
    virtual bool Available() { return true; }
    virtual void ReleaseCached() {}
    virtual File* Open(std::string_view path, std::uint32_t flags) = 0;
    virtual void Close(File* file) = 0;
    virtual std::uint32_t Read(File* file, void* buffer, std::uint32_t size) = 0;
    virtual std::uint32_t Write(File* file, const void* buffer, std::uint32_t size) = 0;
    virtual std::int64_t Seek(File* file, std::int64_t position) = 0;
    virtual std::int64_t Size(File* file) = 0;
    virtual bool SetSize(File* file, std::int64_t size) = 0;
    virtual std::int32_t QueryA() { return 0; }
    virtual std::int32_t QueryB() { return -1; }
    virtual bool Delete(std::string_view path) = 0;
    virtual bool Rename(std::string_view from, std::string_view to) = 0;
    virtual std::int32_t QueryC() { return 0; }
    virtual std::int32_t QueryD() { return 0; }
    virtual std::int32_t QueryE() { return 0; }
    virtual FindHandle* FindFirst(std::string_view pattern, FindRecord* record) = 0;
    virtual bool FindNext(FindHandle* handle, FindRecord* record) = 0;
    virtual void FindClose(FindHandle* handle) = 0;
    virtual bool CreateDirectory(std::string_view path) = 0;
    virtual bool RemoveDirectory(std::string_view path) = 0;
    virtual bool GetName(File* file, std::string* name) = 0;
    // The system's error code of the last failed call on this thread.
    virtual std::uint32_t LastError() { return 0; }
};

// "null:": every operation fails or returns 0.
class NullDriver final : public Driver {
public:
    File* Open(std::string_view, std::uint32_t) override { return nullptr; }
    void Close(File*) override {}
    std::uint32_t Read(File*, void*, std::uint32_t) override { return 0; }
    std::uint32_t Write(File*, const void*, std::uint32_t) override { return 0; }
    std::int64_t Seek(File*, std::int64_t) override { return 0; }
    std::int64_t Size(File*) override { return 0; }
    bool SetSize(File*, std::int64_t) override { return false; }
    bool Delete(std::string_view) override { return false; }
    bool Rename(std::string_view, std::string_view) override { return false; }
    FindHandle* FindFirst(std::string_view, FindRecord*) override { return nullptr; }
    bool FindNext(FindHandle*, FindRecord*) override { return false; }
    void FindClose(FindHandle*) override {}
    bool CreateDirectory(std::string_view) override { return false; }
    bool RemoveDirectory(std::string_view) override { return false; }
    bool GetName(File*, std::string*) override { return false; }
};

// The process's null driver and the library's default event listener, which
// ignores every event: both made by the runtime's start-up, shared by every
// manager.
NullDriver& SharedNullDriver();
void DefaultEventListener(std::uint32_t event, std::uintptr_t a, std::uintptr_t b, void* user);
void StartFileSystemDefaults();

// Files of the system under a root folder, through the platform's wide-
// character file calls (case-blind names, backslashes, Win32 error codes).
// The device's name prefix is taken off a path before it is joined to the
// root; a path that starts with '/' or '\' (but not "\\") gets it first.
// The joined path is converted from the ANSI code page into at most 260 wide
// characters; files are opened sharing reads only.
class Win32Driver final : public Driver {
public:
    // `root`: the native folder the device stands for ("" = the system root);
    // files and find handles come from `allocator`.
    Win32Driver(Allocator& allocator, std::string deviceName, std::string root);
    File* Open(std::string_view path, std::uint32_t flags) override;
    void Close(File* file) override;
    std::uint32_t Read(File* file, void* buffer, std::uint32_t size) override;
    std::uint32_t Write(File* file, const void* buffer, std::uint32_t size) override;
    std::int64_t Seek(File* file, std::int64_t position) override;
    std::int64_t Size(File* file) override;
    bool SetSize(File* file, std::int64_t size) override;
    bool Delete(std::string_view path) override;
    bool Rename(std::string_view from, std::string_view to) override;
    FindHandle* FindFirst(std::string_view pattern, FindRecord* record) override;
    bool FindNext(FindHandle* handle, FindRecord* record) override;
    void FindClose(FindHandle* handle) override;
    bool CreateDirectory(std::string_view path) override;
    bool RemoveDirectory(std::string_view path) override;
    bool GetName(File* file, std::string* name) override;
    std::uint32_t LastError() override;

    // The system path a device path stands for; empty when the path names
    // another device.
    std::string SystemPath(std::string_view path) const;

private:
    Allocator& allocator_;
    std::string deviceName_;
    std::string root_;
};

// ---------------------------------------------------------------- requests

struct Request;
// Runs one step of a request on the device's worker; true once complete.
using RequestStep = bool (*)(Request* request);
using RequestDone = void (*)(Request* request);

constexpr std::int32_t kRequestPending = 0;
constexpr std::int32_t kRequestDone = 1;
constexpr std::int32_t kRequestFailed = -1;
constexpr std::int32_t kRequestRefused = -2;  // the device is stopping

struct Request {
    Device* device = nullptr;
    File* file = nullptr;
    std::int64_t position = 0;
    std::uint32_t size = 0;
    void* buffer = nullptr;
    std::int32_t priority = 0;  // higher runs first
    RequestStep step = nullptr;
    RequestDone done = nullptr;
    std::uintptr_t user[2] = {};
    std::int32_t state = kRequestPending;  // read and written under the device's mutex
    std::uint32_t transferred = 0;
    bool isRead = false;    // takes part in the ascending sweep
    bool finished = false;  // set after the completion function returned
    Request* next = nullptr;  // the device's queue, under its mutex
};

// Built-in steps: read or write `size` bytes at `position` (several steps
// for large transfers); the request fails on a short write and ends at the
// end of the file on a read.
bool ReadStep(Request* request);
bool WriteStep(Request* request);
void PrepareRead(Request* request, File* file, std::int64_t position, void* buffer, std::uint32_t size,
                 std::int32_t priority);
void PrepareWrite(Request* request, File* file, std::int64_t position, const void* buffer, std::uint32_t size,
                  std::int32_t priority);

class Manager;

// Tests: runs on a device's worker thread when it starts, before the starter
// is told it runs. Empty removes it.
void SetDeviceWorkerStartHookForTesting(std::function<void()> hook);

class Device {
public:
    // Takes `driver` (a block of the manager's allocator) over unless it is
    // shared; `name` holds at most 15 characters.
    Device(Manager& manager, std::string_view name, Driver* driver, bool synchronous, bool ownsDriver = true);
    // Stops the worker; requests still queued are refused.
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    std::string_view Name() const { return name_; }
    Driver& GetDriver() { return *driver_; }
    bool IsNull() const { return isNull_; }

    // Queues the request (sorted by priority, highest first, in arrival order
    // within one priority), starting the worker on the first. False when
    // the device is stopping (the request is then refused).
    bool Queue(Request* request, std::int32_t priority);
    // Moves a request that is still queued; false once it has started.
    bool ChangePriority(Request* request, std::int32_t priority);
    // Waits until the request has finished: its final state, or
    // kRequestPending when the deadline passed first.
    std::int32_t Wait(Request* request, const Deadline* deadline = nullptr);
    void Stop();
    HANDLE WorkerThread() const { return thread_; }
    Manager& Owner() { return manager_; }

private:
    friend class Manager;
    bool StartWorker();
    static std::uint32_t WorkerMain(void* argument);
    Request* TakeNext();  // under the mutex
    void Run(Request* request);

    void Insert(Request* request);  // under the mutex, by priority
    Manager& manager_;
    Device* ringNext_ = nullptr;  // the manager's device ring
    char name_[kMaxDevicePrefix + 1] = {};
    Driver* driver_;
    bool ownsDriver_;
    bool isNull_ = false;
    bool synchronous_;
    Mutex mutex_;
    ConditionVariable changed_;
    Request* queue_ = nullptr;  // sorted by priority, highest first
    HANDLE thread_ = nullptr;
    std::atomic<std::int32_t> running_{0};
    bool starting_ = false;  // a Queue is starting the worker
    bool stop_ = false;
    char threadName_[kMaxDevicePrefix + 4] = {};
    std::uint32_t lastRequestTime_ = 0;
    std::int64_t lastReadPosition_ = 0;  // where the previous read started
};

// ---------------------------------------------------------------- manager

// Results of the manager's path and list operations.
enum class PathResult {
    kOk = 0,
    kPrefixTooLong,   // a device prefix over 15 characters
    kListTooLong,     // a search-path list over 4,096 bytes
    kTooManyEntries,  // more than four search paths
    kNameTooLong,     // a device name over 15 characters
    kDuplicateName,
    kDirectoryTooLong,  // a current directory over 255 characters
    kNoMemory,          // the allocator gave no block
};

struct SearchPath {
    std::string path;
    Device* device;
};

// Splits a search-path list: ';'-separated, each entry losing one trailing
// '/' or '\'; empty entries are skipped.
PathResult ParseSearchPathList(std::string_view text, std::vector<std::string>* entries);

// Device names compare without regard to (ASCII) case.
bool SameDeviceName(std::string_view a, std::string_view b);

// The device prefix of a path (up to and including the first ':'), or empty
// when it has none; kPrefixTooLong when the ':' comes after 15 characters.
PathResult DevicePrefix(std::string_view path, std::string_view* prefix);

using ErrorCallback = void (*)(std::uint32_t systemError, std::uint32_t kind, File* file, std::uint32_t extra,
                               void* user);
using OpenHook = std::string (*)(std::string_view path, void* user);
using EventListener = void (*)(std::uint32_t event, std::uintptr_t a, std::uintptr_t b, void* user);
// Called on the device's worker before a read request's first step.
using PreReadHook = void (*)(File* file, std::int64_t position, std::uint32_t size, void* user);

// What the manager tells its listener (a, b as noted). A listener set with
// level L hears the events of level L and below. It runs on the callers' and
// the device workers' threads, a queued request's event under the device's
// lock: it must not wait on a device.
enum FileSystemEvent : std::uint32_t {
    kFsOpened = 1,           // level 2; a = file, b = flags
    kFsOpenFailed = 2,       // level 1; a = the path's text, b = flags
    kFsRequestQueued = 3,    // level 3; a = request, b = priority
    kFsRequestFinished = 4,  // level 3; a = request, b = its state
    kFsRequestRefused = 5,   // level 1; a = request, b = 0
    kFsWorkerStarted = 6,    // level 2; a = device, b = 0
};

struct ManagerParameters {
    Allocator* allocator = nullptr;  // the library's default allocator when null
    bool systemDrives = true;        // "C:" for the root of the system
    bool useCurrentDirectory = true; // the process's directory as current directory and search path
    ThreadParameters deviceThreads{};
};

class Manager {
public:
    explicit Manager(const ManagerParameters& parameters = ManagerParameters{});
    ~Manager();
    Manager(const Manager&) = delete;
    Manager& operator=(const Manager&) = delete;

    // The process's manager, created on first use.
    static Manager& Get();

    // A device for the files under `root` (a native folder). Names end in
    // ':' and are matched without regard to case.
    PathResult AddWin32Device(std::string_view name, std::string_view root, bool synchronous = false);
    // `driver` comes from New; the device takes it over (and on a refusal
    // it is destroyed here).
    PathResult AddDevice(std::string_view name, Driver* driver, bool synchronous = false);
    Device* FindDevice(std::string_view name);

    // Every block of the file system comes from these, under kAllocationName.
    void* Allocate(std::size_t size);
    void Free(void* block);
    template <class T, class... Args>
    T* New(Args&&... args)
    {
        void* block = Allocate(sizeof(T));
        return block ? new (block) T(std::forward<Args>(args)...) : nullptr;
    }
    template <class T>
    void Destroy(T* object)
    {
        if (object) {
            object->~T();
            Free(object);
        }
    }
    Device& NullDevice() { return *null_; }

    // The device a path belongs to and the path the device is given (a
    // relative path joined to the current directory); the null device when
    // nothing matches or the prefix is refused.
    Device* Resolve(std::string_view path, std::string* devicePath = nullptr, PathResult* result = nullptr);

    PathResult SetSearchPaths(std::string_view text);
    std::vector<SearchPath> SearchPaths();
    PathResult SetCurrentDirectory(std::string_view path);
    std::string CurrentDirectory();

    // Opens a file: a relative name through the search paths in order, any
    // other through its device. Null when no device opens it.
    File* Open(std::string_view path, std::uint32_t flags);
    void Close(File* file);
    bool Delete(std::string_view path);
    bool Rename(std::string_view from, std::string_view to);
    bool CreateDirectory(std::string_view path);
    bool RemoveDirectory(std::string_view path);
    // Every entry a pattern matches ("." and ".." left out).
    std::vector<FindRecord> Find(std::string_view pattern);

    void SetOrdering(bool ascendingSweep) { ordering_ = ascendingSweep; }
    bool Ordering() const { return ordering_; }
    void SetErrorCallback(ErrorCallback callback, void* user);
    void SetOpenHook(OpenHook hook, void* user);
    void SetEventListener(EventListener listener, std::uint32_t level, void* user);
    void SetPreReadHook(PreReadHook hook, void* user);
    void ReportError(std::uint32_t systemError, std::uint32_t kind, File* file, std::uint32_t extra);
    // To the listener when its level takes `level`.
    void Notify(std::uint32_t level, std::uint32_t event, std::uintptr_t a, std::uintptr_t b);
    void PreRead(File* file, std::int64_t position, std::uint32_t size);
    const ThreadParameters& DeviceThreadParameters() const { return deviceThreads_; }

private:
    struct Entry {
        const char* path;  // inside searchText_
        Device* device;
    };
    Device* FirstRealDevice();
    // Under searchLock_: the first search path whose device opens the name.
    File* OpenThroughSearchPaths(std::string_view name, std::uint32_t flags);

    Allocator* allocator_;
    Device* null_ = nullptr;  // the ring's members follow the manager
    Device* ring_ = nullptr;  // in registration order
    Mutex devicesLock_;
    Mutex searchLock_;
    char* searchText_ = nullptr;  // kMaxSearchPathText bytes: the entries, each resolved and ended by a 0
    Entry entries_[kSearchPathEntries] = {};
    std::size_t entryCount_ = 0;
    char currentDirectory_[kCurrentDirectoryChars] = {};
    ThreadParameters deviceThreads_;
    volatile bool ordering_ = false;
    ErrorCallback errorCallback_ = nullptr;
    void* errorUser_ = nullptr;
    OpenHook openHook_ = nullptr;
    void* openUser_ = nullptr;
    EventListener listener_ = nullptr;  // set to DefaultEventListener
    std::uint32_t listenerLevel_ = 0;
    void* listenerUser_ = nullptr;
    PreReadHook preRead_ = nullptr;
    void* preReadUser_ = nullptr;
};

}  // namespace jx::core::filesystem
