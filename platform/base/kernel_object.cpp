#include "platform/base/kernel_object.h"

#include "platform/base/lasterror.h"
#include "platform/base/sync.h"
#include "platform/base/threads.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <map>

namespace platform {
namespace {

std::mutex& KernelMutex()
{
    static std::mutex m;
    return m;
}

// Handles are small multiples of 4, as Windows gives them; slot i is handle
// 4 * (i + 1). Freed slots are reused, newest first.
struct HandleTable {
    std::mutex lock;
    std::vector<std::shared_ptr<KernelObject>> slots;
    std::vector<std::size_t> free;
};

HandleTable& Table()
{
    static HandleTable* table = new HandleTable;  // outlives every static destructor
    return *table;
}

bool SlotOf(HANDLE handle, std::size_t& slot)
{
    auto value = reinterpret_cast<std::uintptr_t>(handle);
    if (value == 0 || (value & 3) != 0)
        return false;
    slot = value / 4 - 1;
    return true;
}

struct NameSpace {
    std::mutex lock;
    std::map<std::u16string, std::weak_ptr<KernelObject>> objects;
};

NameSpace& Names()
{
    static NameSpace* names = new NameSpace;
    return *names;
}

}  // namespace

void KernelObject::WakeWaiters()
{
    for (Waiter* w : waiters_)
        w->cv.notify_one();
}

std::unique_lock<std::mutex> LockKernel()
{
    return std::unique_lock<std::mutex>(KernelMutex());
}

HANDLE InsertHandle(std::shared_ptr<KernelObject> object)
{
    HandleTable& t = Table();
    std::lock_guard<std::mutex> g(t.lock);
    std::size_t slot;
    if (!t.free.empty()) {
        slot = t.free.back();
        t.free.pop_back();
        t.slots[slot] = std::move(object);
    } else {
        slot = t.slots.size();
        t.slots.push_back(std::move(object));
    }
    return reinterpret_cast<HANDLE>((slot + 1) * 4);
}

std::shared_ptr<KernelObject> LookupHandle(HANDLE handle)
{
    std::size_t slot;
    if (SlotOf(handle, slot)) {
        HandleTable& t = Table();
        std::lock_guard<std::mutex> g(t.lock);
        if (slot < t.slots.size() && t.slots[slot])
            return t.slots[slot];
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
}

std::shared_ptr<KernelObject> LookupHandle(HANDLE handle, ObjectKind kind)
{
    auto object = LookupHandle(handle);
    if (object && object->Kind() != kind) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return object;
}

DWORD WaitForObjects(const std::vector<std::shared_ptr<KernelObject>>& objects, bool waitAll, DWORD milliseconds)
{
    const DWORD self = GetCurrentThreadId();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    Waiter waiter;
    bool registered = false;
    auto lock = LockKernel();
    DWORD result;
    for (;;) {
        if (waitAll) {
            bool all = std::all_of(objects.begin(), objects.end(),
                                   [&](const auto& o) { return o->IsSignaled(self); });
            if (all) {
                bool abandoned = false;
                for (auto& o : objects)
                    abandoned |= o->Acquire(self);
                result = abandoned ? WAIT_ABANDONED_0 : WAIT_OBJECT_0;
                break;
            }
        } else {
            std::size_t i = 0;
            while (i < objects.size() && !objects[i]->IsSignaled(self))
                ++i;
            if (i < objects.size()) {
                bool abandoned = objects[i]->Acquire(self);
                result = static_cast<DWORD>((abandoned ? WAIT_ABANDONED_0 : WAIT_OBJECT_0) + i);
                break;
            }
        }
        if (milliseconds == 0) {
            result = WAIT_TIMEOUT;
            break;
        }
        if (!registered) {
            for (auto& o : objects)
                o->waiters_.push_back(&waiter);
            registered = true;
        }
        if (milliseconds == INFINITE) {
            waiter.cv.wait(lock);
        } else if (waiter.cv.wait_until(lock, deadline) == std::cv_status::timeout) {
            milliseconds = 0;  // one last look at the states, then time out
        }
    }
    if (registered) {
        for (auto& o : objects) {
            auto& w = o->waiters_;
            w.erase(std::find(w.begin(), w.end(), &waiter));
        }
    }
    return result;
}

namespace {

std::shared_ptr<KernelObject> FindNamed(NameSpace& n, const std::u16string& name)
{
    auto it = n.objects.find(name);
    if (it == n.objects.end())
        return nullptr;
    auto object = it->second.lock();
    if (!object)
        n.objects.erase(it);
    return object;
}

}  // namespace

HANDLE CreateNamedObject(ObjectKind kind, LPCWSTR name, const std::function<std::shared_ptr<KernelObject>()>& make,
                         bool* created)
{
    if (created)
        *created = false;
    std::shared_ptr<KernelObject> object;
    bool existed = false;
    if (!name || !*name) {
        object = make();
    } else {
        NameSpace& n = Names();
        std::lock_guard<std::mutex> g(n.lock);
        std::u16string key(name);
        object = FindNamed(n, key);
        existed = object != nullptr;
        if (!object) {
            object = make();
            // Drop names of objects that are gone, so the map does not grow for ever.
            for (auto it = n.objects.begin(); it != n.objects.end();)
                it = it->second.expired() ? n.objects.erase(it) : std::next(it);
            n.objects[key] = object;
        }
    }
    if (!object)
        return nullptr;  // make() failed and set the error
    if (object->Kind() != kind) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (created)
        *created = !existed;
    HANDLE h = InsertHandle(std::move(object));
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return h;
}

HANDLE OpenNamedObject(ObjectKind kind, LPCWSTR name)
{
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::shared_ptr<KernelObject> object;
    {
        NameSpace& n = Names();
        std::lock_guard<std::mutex> g(n.lock);
        object = FindNamed(n, name);
    }
    if (!object) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    if (object->Kind() != kind) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return InsertHandle(std::move(object));
}

DWORD Win32ErrorFromErrno(int error)
{
    switch (error) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_FILE_EXISTS;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case EBADF: return ERROR_INVALID_HANDLE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EPIPE: return ERROR_BROKEN_PIPE;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case EBUSY: return ERROR_SHARING_VIOLATION;
    case ENOSYS:
    case EOPNOTSUPP: return ERROR_NOT_SUPPORTED;
    case EIO: return ERROR_READ_FAULT;
    default: return ERROR_INVALID_FUNCTION;
    }
}

}  // namespace platform

BOOL CloseHandle(HANDLE handle)
{
    std::shared_ptr<platform::KernelObject> object;  // released outside the table lock
    std::size_t slot;
    if (platform::SlotOf(handle, slot)) {
        auto& t = platform::Table();
        std::lock_guard<std::mutex> g(t.lock);
        if (slot < t.slots.size() && t.slots[slot]) {
            object = std::move(t.slots[slot]);
            t.free.push_back(slot);
        }
    }
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

HANDLE GetCurrentProcess() { return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1)); }
HANDLE GetCurrentThread() { return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-2)); }

BOOL DuplicateHandle(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess, HANDLE* target, DWORD access,
                     BOOL inherit, DWORD options)
{
    if (sourceProcess != GetCurrentProcess() || targetProcess != GetCurrentProcess() || !target) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::shared_ptr<platform::KernelObject> object =
        source == GetCurrentThread() ? platform::CurrentThreadObject() : platform::LookupHandle(source);
    if (!object)
        return FALSE;
    *target = platform::InsertHandle(std::move(object));
    if (options & DUPLICATE_CLOSE_SOURCE)
        CloseHandle(source);
    return TRUE;
}
