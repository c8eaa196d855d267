/*
 * Keeps named events in one shared-memory table, where a slot records an event's name, its state
 * and the pids that hold it. Create and open find or fill a slot under the table's cross-process
 * mutex, enter the caller's pid and wrap the slot in a SharedEventObject. Setting an event stores
 * the state, steps a counter and wakes the futex sleepers on it; a watcher thread in each process
 * passes that on to its own waiters. Set runs under the kernel lock and takes the table's lock
 * inside it, so the kernel lock must not be taken while the table's is held.
 */
#include "platform/namedobj/shared_events.h"
#include "platform/crash/crash.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include <fcntl.h>
#include <linux/futex.h>
#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr std::uint32_t kMagic = 0x4F42454Eu;
constexpr std::uint32_t kVersion = 1;
constexpr int kSlots = 64;
// Slot::name has one element more for the terminator, so a name of 127 characters still fits.
constexpr std::size_t kNameMax = 127;
constexpr int kHolders = 32;

// Shared memory may be mapped at a different address in each process, so a slot holds values and
// no pointers. Holders can include ended processes until PruneHolders runs, so used alone does not
// prove that the event is alive.
struct Slot {
    std::uint32_t used;
    std::uint32_t manual;
    std::atomic<std::uint32_t> state;
    char16_t name[kNameMax + 1];
    std::int32_t holders[kHolders];  // pids of the processes that hold the event
};

// A fresh segment is zero-filled: magic is 0 and no slot is used until the creator has finished.
// All processes rely on this same layout, so a change to it or to Slot needs a new kVersion.
struct Table {
    std::atomic<std::uint32_t> magic;
    std::uint32_t version;
    pthread_mutex_t lock;
    std::atomic<std::uint32_t> changes;  // futex word: stepped by every set
    Slot slots[kSlots];
};
// A lock hidden inside the atomic would not work between processes, and futex needs a plain 32-bit
// word.
static_assert(std::atomic<std::uint32_t>::is_always_lock_free && sizeof(std::atomic<std::uint32_t>) == 4);

std::string SegmentName()
{
    std::string name = "/ob2-objects-" + std::to_string(geteuid());
    if (const char* ns = std::getenv("OB2_OBJECT_NAMESPACE"); ns && *ns) {
        name += '-';
        for (const char* p = ns; *p && name.size() < 200; ++p) {
            unsigned char c = static_cast<unsigned char>(*p);
            // No further slash may get into the name: uid 1000 with the name space "a/b" gives
            // "/ob2-objects-1000-a_b".
            name += std::isalnum(c) || c == '-' || c == '_' || c == '.' ? static_cast<char>(c) : '_';
        }
    }
    return name;
}

// Waits up to a second, in 5 ms steps, for ready().
template <class F>
bool WaitBriefly(F ready)
{
    for (int i = 0; i < 200; ++i) {
        if (ready())
            return true;
        usleep(5000);
    }
    return ready();
}

Table* MapTable()
{
    const std::string name = SegmentName();
    // O_EXCL lets one process alone become the creator; the others get EEXIST and open what it
    // made.
    int fd = shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    const bool creator = fd >= 0;
    if (!creator) {
        if (errno != EEXIST)
            return nullptr;
        fd = shm_open(name.c_str(), O_RDWR | O_CLOEXEC, 0);
        if (fd < 0)
            return nullptr;
    } else if (ftruncate(fd, sizeof(Table)) != 0) {
        close(fd);
        // Without the unlink, later processes would find a segment that never reaches its size.
        shm_unlink(name.c_str());
        return nullptr;
    }
    // Only a table of this user, closed to everybody else, is trusted.
    struct stat st {};
    // Another process can open the segment before the creator's ftruncate, while its size is still
    // 0; touching pages past the end would raise SIGBUS.
    bool usable = WaitBriefly([&] { return fstat(fd, &st) == 0 && st.st_size >= static_cast<off_t>(sizeof(Table)); });
    usable = usable && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
    void* p = usable ? mmap(nullptr, sizeof(Table), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0) : MAP_FAILED;
    // The mapping outlives the descriptor.
    close(fd);
    if (p == MAP_FAILED)
        return nullptr;
    auto* t = static_cast<Table*>(p);
    if (creator) {
        pthread_mutexattr_t a;
        pthread_mutexattr_init(&a);
        pthread_mutexattr_setpshared(&a, PTHREAD_PROCESS_SHARED);
        pthread_mutexattr_setrobust(&a, PTHREAD_MUTEX_ROBUST);
        pthread_mutex_init(&t->lock, &a);
        pthread_mutexattr_destroy(&a);
        t->version = kVersion;
        // Stored last, with release order: a process that reads kMagic with acquire order also
        // sees the finished mutex and the version.
        t->magic.store(kMagic, std::memory_order_release);
    } else if (!WaitBriefly([&] { return t->magic.load(std::memory_order_acquire) == kMagic; }) ||
               t->version != kVersion) {
        munmap(p, sizeof(Table));
        return nullptr;
    }
    return t;
}

// The table of this user's name space, mapped once per process (a child
// made by fork keeps the mapping).
Table* GetTable()
{
    static std::once_flag once;
    static Table* table = nullptr;
    // A failure is kept as well: once MapTable has returned null, this process goes without the
    // table until it ends.
    std::call_once(once, [] { table = MapTable(); });
    return table;
}

// EOWNERDEAD means that the caller does have the lock. If it unlocked without
// pthread_mutex_consistent, the mutex would become unusable for every process.
void LockTable(Table* t)
{
    // A holder that died while holding the lock leaves it to the next.
    if (pthread_mutex_lock(&t->lock) == EOWNERDEAD)
        pthread_mutex_consistent(&t->lock);
}

void UnlockTable(Table* t) { pthread_mutex_unlock(&t->lock); }

bool Alive(std::int32_t pid)
{
    // Signal 0 only tests for existence. EPERM still means a live process, and pids of 0 or below
    // are excluded because kill would address process groups.
    return pid > 0 && (kill(pid, 0) == 0 || errno != ESRCH);
}

// Forgets holders that have ended; the number that remain.
int PruneHolders(Slot& s)
{
    int live = 0;
    for (auto& h : s.holders) {
        if (h != 0 && !Alive(h))
            h = 0;
        live += h != 0;
    }
    return live;
}

bool AddHolder(Slot& s, std::int32_t pid)
{
    for (auto& h : s.holders)
        if (h == 0) {
            h = pid;
            return true;
        }
    return false;
}

// The zero test at the name's length rejects longer names: for "Quit" against a stored "Quit2",
// index 4 holds '2'. The size check comes first and keeps that index within the array.
bool NameIs(const Slot& s, const std::u16string& name)
{
    // Bounded: the table is written by other processes.
    return s.used && name.size() <= kNameMax && s.name[name.size()] == 0 &&
           std::char_traits<char16_t>::compare(s.name, name.data(), name.size()) == 0;
}

class SharedEventObject;

// This process's attached events, woken by the watcher; kernel lock.
std::set<SharedEventObject*>& Attached()
{
    // Never destroyed, because the detached watcher may still use it while the process runs its
    // static destructors.
    static auto* set = new std::set<SharedEventObject*>;
    return *set;
}

void StartWatcher(Table* t);

// Stands for a hold on one slot. The pid is already in the slot when the object is made; the
// destructor takes it out and frees the slot once no live holder remains.
class SharedEventObject : public KernelObject {
public:
    SharedEventObject(Table* t, int slot) : KernelObject(ObjectKind::Event), table_(t), slot_(slot), pid_(getpid())
    {
        auto lock = LockKernel();
        Attached().insert(this);
        StartWatcher(t);
    }
    ~SharedEventObject() override
    {
        {
            // Once erased under this lock, the object can no longer be reached by the watcher. The
            // lock is released before the table's lock is taken.
            auto lock = LockKernel();
            Attached().erase(this);
        }
        if (getpid() != pid_)
            return;  // a copy inherited through fork holds nothing
        LockTable(table_);
        Slot& s = Slot_();
        for (auto& h : s.holders)
            if (h == pid_)
                h = 0;
        if (PruneHolders(s) == 0)
            s.used = 0;
        UnlockTable(table_);
    }
    bool Waitable() const override { return true; }
    bool CrossProcess() const override { return true; }
    bool IsSignaled(DWORD) const override { return Slot_().state.load() != 0; }
    bool Acquire(DWORD) override
    {
        // A manual-reset event stays set until Set(false); an auto-reset one is used up by the
        // wait that takes it.
        if (!Slot_().manual)
            Slot_().state.store(0);
        return false;
    }
    void Set(bool state)
    {
        LockTable(table_);
        // The state is stored before the counter steps, so a watcher that sees the new count finds
        // the event set.
        Slot_().state.store(state ? 1 : 0);
        if (state)
            table_->changes.fetch_add(1);
        UnlockTable(table_);
        if (state) {
            // The private futex flag is left out because the sleepers are in other processes too;
            // INT_MAX wakes them all.
            syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&table_->changes), FUTEX_WAKE, INT_MAX, nullptr,
                    nullptr, 0);
            WakeWaiters();
        }
    }

private:
    Slot& Slot_() const { return table_->slots[slot_]; }
    Table* table_;
    int slot_;
    pid_t pid_;
};

// One thread per process sleeps on the table's change counter and wakes
// this process's waiters on shared events when another process sets one.
void StartWatcher(Table* t)
{
    static pid_t watching = 0;  // kernel lock
    // A forked child inherits this variable but not the thread, so the differing pid makes it
    // start a watcher of its own.
    if (watching == getpid())
        return;
    watching = getpid();
    std::thread([t] {
        const CrashHandlerStack faultStack;
        for (;;) {
            std::uint32_t seen = t->changes.load();
            syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&t->changes), FUTEX_WAIT, seen, nullptr, nullptr,
                    0);
            auto lock = LockKernel();
            for (SharedEventObject* e : Attached())
                e->WakeWaiters();
        }
    }).detach();
}

}  // namespace

std::shared_ptr<KernelObject> CreateSharedEvent(const std::u16string& name, bool manual, bool initial, bool* existed)
{
    *existed = false;
    Table* t = GetTable();
    if (!t || name.empty() || name.size() > kNameMax)
        return nullptr;
    const std::int32_t self = getpid();
    int slot = -1;
    LockTable(t);
    for (int i = 0; i < kSlots && slot < 0; ++i)
        if (NameIs(t->slots[i], name))
            slot = i;
    // Pruning first keeps ended processes from making the name count as existing. If all 32 holder
    // entries are taken the call fails, rather than making a second event of that name.
    if (slot >= 0 && PruneHolders(t->slots[slot]) > 0) {
        *existed = true;
        if (!AddHolder(t->slots[slot], self))
            slot = -1;
    } else {
        // A new event, or one whose holders have all ended: made afresh.
        for (int i = 0; i < kSlots && slot < 0; ++i)
            if (!t->slots[i].used || PruneHolders(t->slots[i]) == 0)
                slot = i;
        // A slot that matched by name but had no live holder is reused directly, as the search
        // above stops at once. If live processes hold all 64 slots, slot is still -1.
        if (slot >= 0) {
            Slot& s = t->slots[slot];
            std::memset(s.holders, 0, sizeof s.holders);
            std::memset(s.name, 0, sizeof s.name);
            std::memcpy(s.name, name.data(), name.size() * sizeof(char16_t));
            s.manual = manual;
            s.state.store(initial ? 1 : 0);
            s.used = 1;
            // Entered before the unlock, or another process could see the slot as abandoned and
            // take it before the object below exists.
            AddHolder(s, self);
        }
    }
    UnlockTable(t);
    if (slot < 0) {
        *existed = false;
        return nullptr;
    }
    return std::make_shared<SharedEventObject>(t, slot);
}

std::shared_ptr<KernelObject> OpenSharedEvent(const std::u16string& name)
{
    Table* t = GetTable();
    if (!t || name.empty() || name.size() > kNameMax)
        return nullptr;
    int slot = -1;
    LockTable(t);
    // AddHolder changes the slot, so it comes last, after the name has matched and a live holder
    // is known.
    for (int i = 0; i < kSlots && slot < 0; ++i)
        if (NameIs(t->slots[i], name) && PruneHolders(t->slots[i]) > 0 && AddHolder(t->slots[i], getpid()))
            slot = i;
    UnlockTable(t);
    return slot < 0 ? nullptr : std::make_shared<SharedEventObject>(t, slot);
}

void SetSharedEvent(KernelObject& event, bool state)
{
    // The cast is unchecked: the event must come from CreateSharedEvent or OpenSharedEvent.
    static_cast<SharedEventObject&>(event).Set(state);
}

bool UsePrivateObjectNamespaceImpl()
{
    if (std::getenv("OB2_OBJECT_NAMESPACE"))
        return false;
    // Process 4321 gets the name space "p4321", which child processes inherit with the
    // environment. GetTable reads the name only once, so this has to come before its first use.
    return setenv("OB2_OBJECT_NAMESPACE", ("p" + std::to_string(getpid())).c_str(), 1) == 0;
}

void EndPrivateObjectNamespaceImpl()
{
    // Removes only the name; existing mappings go on working. The name is built again from the
    // environment, which must not have changed since the table was mapped.
    shm_unlink(SegmentName().c_str());
}

void LockSharedObjects()
{
    // GetTable's answer never changes within a process, so without a table the lock and the unlock
    // both do nothing.
    if (Table* t = GetTable())
        LockTable(t);
}

void UnlockSharedObjects()
{
    if (Table* t = GetTable())
        UnlockTable(t);
}

}  // namespace platform
