#pragma once
// The object table behind every HANDLE of the platform layer. Only platform/
// code includes this: it is the seam through which each facility (threads,
// synchronisation, files, sockets, windows) puts its objects behind handles,
// so that CloseHandle, DuplicateHandle and the wait functions work on all of
// them alike.
#include "platform/base/wintypes.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

enum class ObjectKind { Thread, Event, Mutex, Semaphore, File, FileMapping, FindFile, Other };

// One waiting thread; it is registered on every object it waits for and is
// woken when any of them changes state.
struct Waiter {
    std::condition_variable cv;
};

class KernelObject {
public:
    explicit KernelObject(ObjectKind kind) : kind_(kind) {}
    virtual ~KernelObject() = default;
    KernelObject(const KernelObject&) = delete;
    KernelObject& operator=(const KernelObject&) = delete;

    ObjectKind Kind() const { return kind_; }

    // Waitable objects override these three; they are called with the
    // kernel lock held. threadId is the waiting thread.
    virtual bool Waitable() const { return false; }
    virtual bool IsSignaled(DWORD threadId) const { return false; }
    // Takes the signal the wait was satisfied by (auto-reset, a count, the
    // ownership); returns true when the wait reports the object abandoned.
    virtual bool Acquire(DWORD threadId) { return false; }

    // Called with the kernel lock held after the object became signaled.
    void WakeWaiters();

private:
    friend DWORD WaitForObjects(const std::vector<std::shared_ptr<KernelObject>>&, bool, DWORD);
    ObjectKind kind_;
    std::vector<Waiter*> waiters_;
};

// The one lock under which every waitable object changes state.
std::unique_lock<std::mutex> LockKernel();

// Puts an object in the table and returns its new handle (never null,
// never INVALID_HANDLE_VALUE).
HANDLE InsertHandle(std::shared_ptr<KernelObject> object);
// The object behind a handle, or null with ERROR_INVALID_HANDLE set. With a
// kind, an object of another kind counts as invalid too.
std::shared_ptr<KernelObject> LookupHandle(HANDLE handle);
std::shared_ptr<KernelObject> LookupHandle(HANDLE handle, ObjectKind kind);
template <class T>
std::shared_ptr<T> LookupHandleAs(HANDLE handle, ObjectKind kind)
{
    return std::static_pointer_cast<T>(LookupHandle(handle, kind));
}

// Waits for one (waitAll false) or all of the objects, as
// WaitForMultipleObjects does; the objects must be waitable.
DWORD WaitForObjects(const std::vector<std::shared_ptr<KernelObject>>& objects, bool waitAll, DWORD milliseconds);

// Named objects of this process: one name space for every kind, as on
// Windows; the seam through which named objects will later be shared with
// other processes. A create with a null or empty name makes an unnamed
// object. A create of an existing name returns a new handle to that object
// and leaves ERROR_ALREADY_EXISTS (a name held by another kind fails with
// ERROR_INVALID_HANDLE); a create of a new object leaves ERROR_SUCCESS.
// make() builds the new object; created tells whether it was called.
HANDLE CreateNamedObject(ObjectKind kind, LPCWSTR name, const std::function<std::shared_ptr<KernelObject>()>& make,
                         bool* created = nullptr);
// ERROR_FILE_NOT_FOUND when no object has the name.
HANDLE OpenNamedObject(ObjectKind kind, LPCWSTR name);

// The Win32 error code closest to a POSIX errno value.
DWORD Win32ErrorFromErrno(int error);

// The calling thread's thread object (created on first use for threads the
// layer did not start; it is signaled when the thread ends).
std::shared_ptr<KernelObject> CurrentThreadObject();

}  // namespace platform
