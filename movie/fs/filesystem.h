#pragma once
// The runtime's file system: named devices ("null:" and one per drive), each
// with a prioritised request queue served by its own worker thread, the
// drivers behind them, and the manager that resolves paths to devices.
//
// Paths are UTF-8 and never cut: where a fixed buffer once bounded them, a
// path of any length is kept whole, and what cannot be taken whole (a device
// prefix over 15 characters, a search-path list over 4,096 bytes) is refused.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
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
    std::string deviceName;  // the device that opened it (search paths)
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

// Files of the system under a root folder, through the platform's wide-
// character file calls (case-blind names, backslashes, Win32 error codes).
// The device's name prefix is taken off a path before it is joined to the
// root; a path that starts with '/' or '\' (but not "\\") gets it first.
class Win32Driver final : public Driver {
public:
    // `root`: the native folder the device stands for ("" = the system root).
    Win32Driver(std::string deviceName, std::string root);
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
    Device(Manager& manager, std::string name, std::unique_ptr<Driver> driver, bool synchronous);
    // Stops the worker; requests still queued are refused.
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    const std::string& Name() const { return name_; }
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

    Manager& manager_;
    std::string name_;
    std::unique_ptr<Driver> driver_;
    bool isNull_ = false;
    bool synchronous_;
    Mutex mutex_;
    ConditionVariable changed_;
    std::vector<Request*> queue_;
    HANDLE thread_ = nullptr;
    std::atomic<std::int32_t> running_{0};
    bool starting_ = false;  // a Queue is starting the worker
    bool stop_ = false;
    std::string threadName_;
    std::uint32_t lastRequestTime_ = 0;
    std::int64_t lastReadEnd_ = 0;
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
    PathResult AddDevice(std::string_view name, std::unique_ptr<Driver> driver, bool synchronous = false);
    Device* FindDevice(std::string_view name);
    Device& NullDevice() { return *null_; }

    // The device a path belongs to and the path the device is given (a
    // relative path joined to the current directory); the null device when
    // nothing matches or the prefix is refused.
    Device* Resolve(std::string_view path, std::string* devicePath = nullptr, PathResult* result = nullptr);

    PathResult SetSearchPaths(std::string_view text);
    std::vector<SearchPath> SearchPaths();
    void SetCurrentDirectory(std::string_view path);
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
    void ReportError(std::uint32_t systemError, std::uint32_t kind, File* file, std::uint32_t extra);
    const ThreadParameters& DeviceThreadParameters() const { return deviceThreads_; }

private:
    Device* FirstRealDevice();

    Allocator* allocator_;
    std::unique_ptr<Device> null_;
    std::vector<std::unique_ptr<Device>> devices_;  // the ring, in registration order
    Mutex devicesLock_;
    Mutex searchLock_;
    std::string searchText_;
    std::vector<SearchPath> searchPaths_;
    std::string currentDirectory_;
    ThreadParameters deviceThreads_;
    std::string deviceThreadName_;
    volatile bool ordering_ = false;
    ErrorCallback errorCallback_ = nullptr;
    void* errorUser_ = nullptr;
    OpenHook openHook_ = nullptr;
    void* openUser_ = nullptr;
    EventListener listener_ = nullptr;
    std::uint32_t listenerLevel_ = 0;
    void* listenerUser_ = nullptr;
};

}  // namespace jx::core::filesystem
