// Devices: the prioritised request queue, its worker and the built-in
// read and write steps.
#include <algorithm>
#include <cstdio>
#include <functional>

#include "movie/fs/filesystem.h"
#include "platform/base/clocks.h"
#include "platform/base/handles.h"
#include "platform/base/sync.h"

namespace jx::core::filesystem {

namespace {
// One step moves at most this much, so that a higher-priority request
// queued meanwhile waits no longer than one piece.
constexpr std::uint32_t kStepBytes = 1u << 20;
constexpr std::uint32_t kWorkerStartMilliseconds = 5000;
}  // namespace

namespace {

void Prepare(Request* request, File* file, std::int64_t position, void* buffer, std::uint32_t size,
             std::int32_t priority, RequestStep step, bool isRead)
{
    *request = Request{};
    request->file = file;
    request->position = position;
    request->buffer = buffer;
    request->size = size;
    request->priority = priority;
    request->step = step;
    request->isRead = isRead;
}

}  // namespace

void PrepareRead(Request* request, File* file, std::int64_t position, void* buffer, std::uint32_t size,
                 std::int32_t priority)
{
    Prepare(request, file, position, buffer, size, priority, &ReadStep, true);
}

void PrepareWrite(Request* request, File* file, std::int64_t position, const void* buffer, std::uint32_t size,
                  std::int32_t priority)
{
    // The write step only reads from the buffer.
    Prepare(request, file, position, const_cast<void*>(buffer), size, priority, &WriteStep, false);
}

namespace {

// The size of a step's piece and where it starts; 0 once the request is
// complete (and marked so).
std::uint32_t NextPiece(Request* r, std::int64_t* at)
{
    const std::uint32_t want = std::min(r->size - r->transferred, kStepBytes);
    if (want == 0)
        r->state = kRequestDone;
    *at = r->position + r->transferred;
    return want;
}

}  // namespace

bool ReadStep(Request* r)
{
    Driver& driver = r->device->GetDriver();
    std::int64_t at = 0;
    const std::uint32_t want = NextPiece(r, &at);
    if (want == 0)
        return true;
    if (driver.Seek(r->file, at) != at) {
        r->state = kRequestFailed;
        return true;
    }
    const std::uint32_t got = driver.Read(r->file, static_cast<std::uint8_t*>(r->buffer) + r->transferred, want);
    r->transferred += got;
    if (got == 0 || r->transferred == r->size) {
        // The end of the file ends a read early; that is not a failure.
        r->state = kRequestDone;
        return true;
    }
    return false;
}

bool WriteStep(Request* r)
{
    Driver& driver = r->device->GetDriver();
    std::int64_t at = 0;
    const std::uint32_t want = NextPiece(r, &at);
    if (want == 0)
        return true;
    std::uint32_t put = 0;
    if (driver.Seek(r->file, at) == at)
        put = driver.Write(r->file, static_cast<const std::uint8_t*>(r->buffer) + r->transferred, want);
    r->transferred += put;
    if (put != want) {
        r->device->Owner().ReportError(driver.LastError(), 4, r->file, 0);
        r->state = kRequestFailed;
        return true;
    }
    if (r->transferred == r->size) {
        r->state = kRequestDone;
        return true;
    }
    return false;
}

Device::Device(Manager& manager, std::string_view name, Driver* driver, bool synchronous, bool ownsDriver)
    : manager_(manager), driver_(driver), ownsDriver_(ownsDriver), synchronous_(synchronous)
{
    name = name.substr(0, kMaxDevicePrefix);
    name.copy(name_, name.size());
    isNull_ = dynamic_cast<NullDriver*>(driver_) != nullptr;
    mutex_.Create(nullptr, true);
    changed_.Create();
    std::snprintf(threadName_, sizeof threadName_, "fs %s", name_);
}

Device::~Device()
{
    Stop();
    if (ownsDriver_)
        manager_.Destroy(driver_);
}

void Device::Stop()
{
    mutex_.Lock();
    stop_ = true;
    Request* refused = queue_;
    queue_ = nullptr;
    for (Request* r = refused; r; r = r->next)
        r->state = kRequestRefused;
    changed_.Signal(true);
    mutex_.Unlock();
    while (refused) {
        Request* r = refused;
        refused = r->next;
        r->next = nullptr;
        manager_.Notify(1, kFsRequestRefused, reinterpret_cast<std::uintptr_t>(r), 0);
        if (r->done)
            r->done(r);
        mutex_.Lock();
        r->finished = true;
        mutex_.Unlock();
    }
    mutex_.Lock();
    // A worker being started is joined like a running one.
    while (starting_)
        changed_.Wait(mutex_);
    changed_.Signal(true);
    HANDLE thread = thread_;
    thread_ = nullptr;
    mutex_.Unlock();
    if (thread) {
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }
}

namespace {
std::function<void()> g_workerStartHook;
}  // namespace

void SetDeviceWorkerStartHookForTesting(std::function<void()> hook) { g_workerStartHook = std::move(hook); }

// Called without the mutex, by the one Queue that set starting_: the wait
// for the worker must not hold up other callers of the device (nor the
// worker itself, which takes the mutex first thing).
bool Device::StartWorker()
{
    ThreadParameters p = manager_.DeviceThreadParameters();
    p.name = threadName_;
    HANDLE thread = StartThread(&WorkerMain, this, &p);
    mutex_.Lock();
    thread_ = thread;
    starting_ = false;
    changed_.Signal(true);
    mutex_.Unlock();
    if (!thread)
        return false;
    // The starter waits (up to five seconds) for the worker to run, so that
    // a device is never left with a queue and no thread behind it.
    for (std::uint32_t waited = 0; waited < kWorkerStartMilliseconds && running_ == 0; ++waited)
        SleepFor(1);
    return true;
}

void Device::Insert(Request* request)
{
    Request** at = &queue_;
    while (*at && (*at)->priority >= request->priority)
        at = &(*at)->next;
    request->next = *at;
    *at = request;
}

bool Device::Queue(Request* request, std::int32_t priority)
{
    mutex_.Lock();
    request->device = this;
    request->priority = priority;
    request->finished = false;
    request->next = nullptr;
    if (stop_) {
        request->state = kRequestRefused;
        request->finished = true;
        mutex_.Unlock();
        manager_.Notify(1, kFsRequestRefused, reinterpret_cast<std::uintptr_t>(request), 0);
        return false;
    }
    request->state = kRequestPending;
    manager_.Notify(3, kFsRequestQueued, reinterpret_cast<std::uintptr_t>(request), static_cast<std::uint32_t>(priority));
    if (synchronous_) {
        mutex_.Unlock();
        Run(request);
        return true;
    }
    Insert(request);
    const bool start = !thread_ && !starting_;
    if (start)
        starting_ = true;
    changed_.Signal(true);
    mutex_.Unlock();
    return start ? StartWorker() : true;
}

bool Device::ChangePriority(Request* request, std::int32_t priority)
{
    mutex_.Lock();
    Request** at = &queue_;
    while (*at && *at != request)
        at = &(*at)->next;
    const bool queued = *at != nullptr;
    if (queued) {
        *at = request->next;
        request->priority = priority;
        Insert(request);
    }
    mutex_.Unlock();
    return queued;
}

std::int32_t Device::Wait(Request* request, const Deadline* deadline)
{
    mutex_.Lock();
    while (!request->finished)
        if (changed_.Wait(mutex_, deadline) == -2 && !request->finished) {
            mutex_.Unlock();
            return kRequestPending;
        }
    const std::int32_t state = request->state;
    mutex_.Unlock();
    return state;
}

Request* Device::TakeNext()
{
    Request** take = &queue_;
    const Request* first = queue_;
    if (manager_.Ordering() && first->isRead && first->position < lastReadPosition_) {
        // An ascending sweep: the nearest read of the same priority at or
        // after where the previous read started goes first; the others keep
        // their places.
        for (Request** at = &queue_->next; *at && (*at)->priority == first->priority; at = &(*at)->next) {
            const Request* r = *at;
            if (r->isRead && r->position >= lastReadPosition_ && (take == &queue_ || r->position < (*take)->position))
                take = at;
        }
    }
    Request* r = *take;
    *take = r->next;
    r->next = nullptr;
    return r;
}

void Device::Run(Request* request)
{
    if (request->isRead)
        manager_.PreRead(request->file, request->position, request->size);
    while (!request->step(request)) {
    }
    if (request->state == kRequestPending)
        request->state = kRequestDone;
    mutex_.Lock();
    lastRequestTime_ = GetTickCount();
    if (request->isRead)
        lastReadPosition_ = request->position;
    mutex_.Unlock();
    if (request->done)
        request->done(request);
    manager_.Notify(3, kFsRequestFinished, reinterpret_cast<std::uintptr_t>(request),
                    static_cast<std::uint32_t>(request->state));
    mutex_.Lock();
    request->finished = true;
    changed_.Signal(true);
    mutex_.Unlock();
}

std::uint32_t Device::WorkerMain(void* argument)
{
    auto* self = static_cast<Device*>(argument);
    if (g_workerStartHook)
        g_workerStartHook();
    self->running_.store(1);
    self->manager_.Notify(2, kFsWorkerStarted, reinterpret_cast<std::uintptr_t>(self), 0);
    self->mutex_.Lock();
    for (;;) {
        while (!self->queue_ && !self->stop_)
            self->changed_.Wait(self->mutex_);
        if (self->stop_)
            break;
        Request* r = self->TakeNext();
        self->mutex_.Unlock();
        self->Run(r);
        self->mutex_.Lock();
    }
    self->mutex_.Unlock();
    return 0;
}

}  // namespace jx::core::filesystem
