// The job manager: creation, waits, submission through the default stack or
// the priority table, running, completion actions, workers and profiles.
#include "movie/core/jobs.h"

#include <chrono>
#include <cstdio>
#include <new>

#include "movie/codec/allocator.h"
#include "movie/core/thread.h"
#include "movie/core/timing.h"
#include "platform/base/clocks.h"
#include "platform/base/debug.h"
#include "platform/base/handles.h"
#include "platform/base/sync.h"

namespace jx::core {

// A job's state word holds {top of its completion list (an action index),
// generation}. Completing the job replaces the whole word, so an action
// pushed through a handle of the old generation cannot land on the list of
// the job's next use: its compare-exchange expects the old generation.
// Generations are even while the job is live and odd once it completed.
struct Job {
    TaggedWord state;
    JobManager* manager = nullptr;
    std::uint32_t index = 0;
    std::atomic<std::int32_t> references{0};
    std::uintptr_t args[4] = {};
    JobFunction function = nullptr;
    std::uint32_t flags = 0;
    std::uint32_t word = 0;
    std::uint16_t sequence = 0;
    std::uint8_t priority = 0;
    std::uint8_t affinity = 0;
    std::uint32_t profile = kNoIndex;
    std::atomic<std::uint32_t>* home = nullptr;  // see SetHome
};

// Idle workers wait on the epoch word itself.
static_assert(sizeof(std::atomic<std::uint32_t>) == 4, "address waits take 4-byte words");

struct JobManager::Worker {
    JobManager* manager;
    HANDLE thread;
    std::uint8_t targetMask;
    char name[32];
    // The job that the completion of this worker's last job released last,
    // run next by this worker without going through the stack: nobody is
    // woken for it, and what the two jobs share (a frame's decoding state)
    // stays in this processor's cache. Only default-queue jobs are kept.
    Job* next;
    // Jobs whose home names this worker (see SetHome).
    TaggedStack own;
    std::uint32_t index;
    int depth;        // jobs of this manager running on this thread, nested by helping
    bool completing;  // running the completion actions of its outermost job
};

namespace {

thread_local JobManager::Worker* t_worker = nullptr;

constexpr std::uint64_t kEmptySlot = PackTagged(0, kNoIndex);  // job index kNoIndex in the upper half

std::uint32_t Generation(const Job* job) { return TaggedTag(job->state.Load()); }

void PrepareJob(void* block, std::uint32_t index)
{
    auto* job = new (block) Job;
    job->index = index;
    job->state.Store(PackTagged(kNoIndex, 1));  // complete: no handle matches it
}

void PrepareAction(void* block, std::uint32_t) { new (block) Dependency; }

void PrepareProfile(void* block, std::uint32_t) { new (block) ProfileRecord{}; }

// Slot word of the priority table.
std::uint64_t SlotWord(const Job* job)
{
    return static_cast<std::uint64_t>(job->index) << 32 | static_cast<std::uint64_t>(job->sequence) << 16 |
           static_cast<std::uint64_t>(job->priority) << 8 | job->affinity;
}
std::uint32_t SlotJob(std::uint64_t w) { return static_cast<std::uint32_t>(w >> 32); }
std::uint16_t SlotSequence(std::uint64_t w) { return static_cast<std::uint16_t>(w >> 16); }
std::uint8_t SlotPriority(std::uint64_t w) { return static_cast<std::uint8_t>(w >> 8); }
std::uint8_t SlotAffinity(std::uint64_t w) { return static_cast<std::uint8_t>(w); }

// Does slot word a run before b: lower priority value, then the older
// sequence (compared across the 16-bit wrap).
bool RunsBefore(std::uint64_t a, std::uint64_t b)
{
    if (SlotPriority(a) != SlotPriority(b))
        return SlotPriority(a) < SlotPriority(b);
    return static_cast<std::int16_t>(SlotSequence(a) - SlotSequence(b)) < 0;
}

}  // namespace

// ---------------------------------------------------------------- set-up

JobManager::JobManager(const JobManagerSettings& settings)
{
    allocator_ = settings.allocator ? settings.allocator : &LibraryAllocator();
    inline_ = settings.inlineMode;
    helping_.store(settings.helping);
    warnings_.store(settings.warnings);
    stallHook_.store(settings.stallHook);
    stallUser_.store(settings.stallUser);
    stallMilliseconds_ = settings.stallMilliseconds;
    keepProfiles_ = settings.keepProfiles;
    jobs_.Init(allocator_, "jx::core::JobManager jobs", sizeof(Job), settings.jobsPerChunk, &PrepareJob);
    actions_.Init(allocator_, "jx::core::JobManager actions", sizeof(Dependency), settings.actionsPerChunk,
                  &PrepareAction);
    profiles_.Init(allocator_, "jx::core::JobManager profiles", sizeof(ProfileRecord), 256, &PrepareProfile);

    tableSlots_ = settings.tableSlots ? settings.tableSlots : 1;
    const std::uint32_t tableBytes =
        tableSlots_ * (sizeof(std::atomic<std::uint64_t>) + sizeof(std::atomic<std::uint32_t>));
    void* table = allocator_->Alloc(tableBytes, "jx::core::JobManager table", 0, 16, 0);
    if (!table)
        return;
    table_ = static_cast<std::atomic<std::uint64_t>*>(table);
    tableLinks_ = reinterpret_cast<std::atomic<std::uint32_t>*>(table_ + tableSlots_);
    for (std::uint32_t i = 0; i < tableSlots_; ++i) {
        new (&table_[i]) std::atomic<std::uint64_t>(kEmptySlot);
        new (&tableLinks_[i]) std::atomic<std::uint32_t>(kNoIndex);
    }
    auto links = [this](std::uint32_t i) -> std::atomic<std::uint32_t>& { return tableLinks_[i]; };
    for (std::uint32_t i = tableSlots_; i-- > 0;)
        freeSlots_.Push(i, links);

    const std::uint32_t count = settings.workers < kMaxJobWorkers ? settings.workers : kMaxJobWorkers;
    if (count) {
        void* memory = allocator_->Alloc(count * sizeof(Worker), "jx::core::JobManager workers", 0, 16, 0);
        if (!memory)
            return;
        workers_ = static_cast<Worker*>(memory);
        for (std::uint32_t i = 0; i < count; ++i) {
            Worker& w = *new (&workers_[i]) Worker;
            w.manager = this;
            w.index = i;
            w.thread = nullptr;
            w.targetMask = settings.workerMasks[i] ? settings.workerMasks[i] : 0xFF;
            w.next = nullptr;
            w.depth = 0;
            w.completing = false;
            std::snprintf(w.name, sizeof w.name, "%s%u", settings.workerName ? settings.workerName : "", i);
        }
        for (std::uint32_t i = 0; i < count; ++i) {
            ThreadParameters p;
            p.priority = settings.workerPriority;
            p.name = workers_[i].name;
            workers_[i].thread = StartThread(&WorkerMain, &workers_[i], &p);
            if (!workers_[i].thread)
                return;
            workerCount_ = i + 1;
        }
    }
    ok_ = true;
}

JobManager::~JobManager()
{
    stop_.store(true);
    wakeEpoch_.fetch_add(1);
    WakeByAddressAll(&wakeEpoch_);
    for (std::uint32_t i = 0; i < workerCount_; ++i) {
        WaitForSingleObject(workers_[i].thread, INFINITE);
        CloseHandle(workers_[i].thread);
    }
    if (workers_)
        allocator_->Free(workers_, 0);
    // Whatever is still queued or waiting will never run: mark it complete so
    // that its handles read stale for as long as anything looks at them here.
    const std::uint32_t capacity = jobs_.Capacity();
    for (std::uint32_t i = 0; i < capacity; ++i) {
        Job* job = JobAt(i);
        const std::uint32_t g = Generation(job);
        if ((g & 1) == 0)
            job->state.Store(PackTagged(kNoIndex, g + 1));
    }
    HandOutProfiles(collectedCount_.exchange(0) % kProfileBatch);
    if (table_)
        allocator_->Free(table_, 0);
    jobs_.Destroy();
    actions_.Destroy();
    profiles_.Destroy();
}

HANDLE JobManager::WorkerThread(std::uint32_t index) const
{
    return index < workerCount_ ? workers_[index].thread : nullptr;
}

void JobManager::SetStallHook(StallHook hook, void* user)
{
    stallUser_.store(user);
    stallHook_.store(hook);
}

bool JobManager::AddProfileListener(ProfileListener listener, void* user)
{
    const std::uint32_t n = listenerCount_.load();
    if (n >= 4 || !listener)
        return false;
    listeners_[n] = listener;
    listenerUsers_[n] = user;
    listenerCount_.store(n + 1);
    return true;
}

// ---------------------------------------------------------------- jobs

bool JobManager::IsStale(const JobHandle& handle)
{
    return !handle.job || Generation(handle.job) != handle.generation;
}

JobHandle JobManager::CreateJob(const JobDeclaration& declaration, std::uintptr_t a, std::uintptr_t b,
                                std::uintptr_t c, std::uintptr_t d)
{
    if (!declaration.function)
        return {};
    const std::uint32_t index = jobs_.Take();
    if (index == kNoIndex)
        return {};
    Job* job = JobAt(index);
    const std::uint32_t generation = (Generation(job) | 1) + 1;
    job->manager = this;
    job->references.store(0, std::memory_order_relaxed);
    job->args[0] = a;
    job->args[1] = b;
    job->args[2] = c;
    job->args[3] = d;
    job->function = declaration.function;
    job->word = declaration.word;
    job->priority = declaration.priority;
    job->affinity = declaration.affinity;
    job->flags = 0;
    if (declaration.priority < kDefaultJobPriority || declaration.affinity != kDefaultJobAffinity)
        job->flags |= kJobThroughTable;
    if (declaration.passJob)
        job->flags |= kJobPassJob;
    if (declaration.breakIntoDebugger)
        job->flags |= kJobBreak;
    job->sequence = sequence_.fetch_add(1, std::memory_order_relaxed);
    job->profile = keepProfiles_ ? profiles_.Take() : kNoIndex;
    job->home = nullptr;
    job->state.Store(PackTagged(kNoIndex, generation));
    return JobHandle{kJobHandleKind, job, generation};
}

bool JobManager::AddCompletionAction(const JobHandle& handle, const Dependency& action)
{
    if (IsStale(handle)) {
        ReleaseDependency(action);
        return true;
    }
    const std::uint32_t index = actions_.Take();
    if (index == kNoIndex)
        return false;
    *static_cast<Dependency*>(actions_.At(index)) = action;
    std::atomic<std::uint32_t>& link = actions_.Link(index);
    Job* job = handle.job;
    std::uint64_t seen = job->state.Load();
    for (;;) {
        if (TaggedTag(seen) != handle.generation) {
            // Completed meanwhile: the completer will not see this action.
            actions_.Give(index);
            ReleaseDependency(action);
            return true;
        }
        link.store(TaggedIndex(seen), std::memory_order_relaxed);
        const std::uint64_t found = job->state.CompareExchange(PackTagged(index, handle.generation), seen);
        if (found == seen)
            return true;
        seen = found;
        YieldProcessor();
    }
}

bool JobManager::SetHome(const JobHandle& handle, std::atomic<std::uint32_t>* home)
{
    if (IsStale(handle) || (handle.job->flags & kJobThroughTable))
        return false;
    handle.job->home = home;
    return true;
}

bool JobManager::MakeJobWait(const JobHandle& waiting, const JobHandle& dependency)
{
    if (IsStale(waiting))
        return false;
    waiting.job->references.fetch_add(1, std::memory_order_acq_rel);
    Dependency release;
    release.kind = kActionReleaseJob;
    release.value = reinterpret_cast<std::uintptr_t>(waiting.job);
    if (AddCompletionAction(dependency, release))
        return true;
    waiting.job->references.fetch_sub(1, std::memory_order_acq_rel);
    return false;
}

void ReleaseDependency(const Dependency& record)
{
    if (record.counter && record.counter->fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    switch (record.kind) {
    case kActionReleaseJob: {
        auto* job = reinterpret_cast<Job*>(record.value);
        if (job && job->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
            job->manager->Schedule(job);
        break;
    }
    case kActionStore:
    case kActionStoreToo:
        if (record.word0)
            __atomic_store_n(reinterpret_cast<std::uintptr_t*>(record.word0), record.value, __ATOMIC_RELEASE);
        break;
    case kActionCall:
        if (record.word0)
            reinterpret_cast<ActionFunction>(record.word0)(&record);
        break;
    default:
        break;
    }
}

bool JobManager::Submit(const JobHandle& handle)
{
    if (handle.kind != kJobHandleKind || IsStale(handle))
        return false;
    return Schedule(handle.job);
}

bool SubmitJob(const JobHandle& handle)
{
    if (handle.kind != kJobHandleKind || JobManager::IsStale(handle))
        return false;
    return handle.job->manager->Submit(handle);
}

bool JobManager::Schedule(Job* job)
{
    if (inline_) {
        RunJob(job);
        return true;
    }
    if (job->flags & kJobThroughTable) {
        if (!QueueInTable(job))
            return false;
    } else {
        Worker* self = t_worker && t_worker->manager == this ? t_worker : nullptr;
        if (self && self->completing && KeepRank(job, self) < 2) {
            // A completing worker keeps one of the jobs it releases to run
            // next: one whose home is this worker, else the last released
            // (the first the stack would give). A job homed at another
            // worker goes to that worker's queue.
            Job* earlier = self->next;
            if (earlier && KeepRank(earlier, self) < KeepRank(job, self)) {
                Job* kept = earlier;
                earlier = job;
                job = kept;
            }
            self->next = job;
            if (!earlier)
                return true;
            job = earlier;
        }
        Enqueue(job, self);
    }
    WakeWorkers();
    return true;
}

std::uint32_t JobManager::HomeOf(const Job* job) const
{
    const std::uint32_t home = job->home ? job->home->load(std::memory_order_relaxed) : kAnyWorker;
    return home < workerCount_ ? home : kAnyWorker;
}

int JobManager::KeepRank(const Job* job, const Worker* self) const
{
    const std::uint32_t home = HomeOf(job);
    return home == self->index ? 0 : home == kAnyWorker ? 1 : 2;
}

void JobManager::Enqueue(Job* job, const Worker* self)
{
    auto links = [this](std::uint32_t i) -> std::atomic<std::uint32_t>& { return jobs_.Link(i); };
    const std::uint32_t home = HomeOf(job);
    if (home != kAnyWorker && (!self || home != self->index)) {
        workers_[home].own.Push(job->index, links);
        homed_.fetch_add(1, std::memory_order_seq_cst);
    } else {
        defaultStack_.Push(job->index, links);
    }
}

bool JobManager::QueueInTable(Job* job)
{
    auto links = [this](std::uint32_t i) -> std::atomic<std::uint32_t>& { return tableLinks_[i]; };
    std::uint32_t since = GetTickCount();
    for (;;) {
        const std::uint32_t slot = freeSlots_.Pop(links);
        if (slot != kNoIndex) {
            table_[slot].store(SlotWord(job), std::memory_order_release);
            queued_.fetch_add(1, std::memory_order_acq_rel);
            return true;
        }
        if (helping_.load()) {
            RunOneJob(0xFF);
            continue;
        }
        const StallHook hook = stallHook_.load();
        if (hook && GetTickCount() - since >= stallMilliseconds_) {
            if (!hook(*this, GetTickCount() - since, stallUser_.load()))
                return false;
            // Asked again after the next full wait.
            since = GetTickCount();
        }
        SleepFor(0);
    }
}

bool JobManager::TakeFromTable(std::uint8_t mask, Job** job)
{
    auto links = [this](std::uint32_t i) -> std::atomic<std::uint32_t>& { return tableLinks_[i]; };
    while (queued_.load(std::memory_order_acquire) > 0) {
        std::uint32_t best = kNoIndex;
        std::uint64_t bestWord = kEmptySlot;
        for (std::uint32_t i = 0; i < tableSlots_; ++i) {
            const std::uint64_t w = table_[i].load(std::memory_order_acquire);
            if (SlotJob(w) == kNoIndex || (SlotAffinity(w) & mask) == 0)
                continue;
            if (best == kNoIndex || RunsBefore(w, bestWord)) {
                best = i;
                bestWord = w;
            }
        }
        if (best == kNoIndex)
            return false;
        std::uint64_t expected = bestWord;
        if (table_[best].compare_exchange_strong(expected, kEmptySlot, std::memory_order_acq_rel)) {
            queued_.fetch_sub(1, std::memory_order_acq_rel);
            freeSlots_.Push(best, links);
            *job = JobAt(SlotJob(bestWord));
            return true;
        }
        YieldProcessor();
    }
    return false;
}

bool JobManager::RunOneJob(std::uint8_t mask)
{
    Worker* self = t_worker;
    if (self && self->manager == this && (mask & ~self->targetMask) != 0)
        WarnRelaxedAffinity();
    Job* job = TakeJob(mask);
    if (!job)
        return false;
    RunJob(job);
    return true;
}

bool JobManager::AnyQueued() const
{
    return queued_.load(std::memory_order_seq_cst) > 0 || !defaultStack_.Empty() ||
           homed_.load(std::memory_order_seq_cst) > 0;
}

// Jobs waiting for another worker, taken when nothing else is queued: a
// job never waits for its preferred worker while this one is idle.
Job* JobManager::StealHomed(const Worker* self)
{
    if (homed_.load(std::memory_order_seq_cst) <= 0)
        return nullptr;
    auto links = [this](std::uint32_t i) -> std::atomic<std::uint32_t>& { return jobs_.Link(i); };
    const std::uint32_t start = self ? self->index + 1 : 0;
    for (std::uint32_t n = 0; n < workerCount_; ++n) {
        Worker& w = workers_[(start + n) % workerCount_];
        if (&w == self)
            continue;
        const std::uint32_t index = w.own.Pop(links);
        if (index != kNoIndex) {
            homed_.fetch_sub(1, std::memory_order_acq_rel);
            return JobAt(index);
        }
    }
    return nullptr;
}

Job* JobManager::TakeJob(std::uint8_t mask)
{
    Job* job = nullptr;
    if (TakeFromTable(mask, &job))
        return job;
    Worker* self = t_worker && t_worker->manager == this ? t_worker : nullptr;
    if (self) {
        const std::uint32_t own =
            self->own.Pop([this](std::uint32_t i) -> std::atomic<std::uint32_t>& { return jobs_.Link(i); });
        if (own != kNoIndex) {
            homed_.fetch_sub(1, std::memory_order_acq_rel);
            return JobAt(own);
        }
    }
    const std::uint32_t index =
        defaultStack_.Pop([this](std::uint32_t i) -> std::atomic<std::uint32_t>& { return jobs_.Link(i); });
    if (index != kNoIndex)
        return JobAt(index);
    return StealHomed(self);
}

void JobManager::WarnRelaxedAffinity()
{
    if (warnings_.load() != 1)
        return;
    const std::uint32_t now = GetTickCount();
    std::uint32_t last = lastWarning_.load();
    if (warningsWritten_.load() != 0 && now - last <= 1000)
        return;
    if (!lastWarning_.compare_exchange_strong(last, now))
        return;
    warningsWritten_.fetch_add(1);
    OutputDebugStringA(
        "[WARNING]: JobManager running jobs with affinity more relaxed than the thread's target affinity.\n");
}

void JobManager::RunJob(Job* job)
{
    Worker* self = t_worker && t_worker->manager == this ? t_worker : nullptr;
    if (self)
        ++self->depth;
    job->references.store(1, std::memory_order_relaxed);
    ProfileRecord* record = job->profile != kNoIndex ? static_cast<ProfileRecord*>(profiles_.At(job->profile)) : nullptr;
    if (record) {
        record->thread = CurrentThreadHandle();
        record->start = ReadPerformanceCounter();
        record->processor = ProcessorNumber();
        record->word0 = job->word;
        record->word1 = job->sequence;
        record->priority = job->priority;
        record->affinity = job->affinity;
    }
    started_.fetch_add(1, std::memory_order_relaxed);
    if (job->home) {
        const std::uint32_t here = self ? self->index : kAnyWorker;
        if (job->home->load(std::memory_order_relaxed) != here)
            job->home->store(here, std::memory_order_relaxed);
    }
    if (job->flags & kJobBreak)
        DebugBreak();
    if (job->flags & kJobPassJob)
        job->function(reinterpret_cast<std::uintptr_t>(job), job->args[0], job->args[1], job->args[2]);
    else
        job->function(job->args[0], job->args[1], job->args[2], job->args[3]);
    if (record)
        record->end = ReadPerformanceCounter();
    const std::uint32_t profile = job->profile;
    job->profile = kNoIndex;

    // Complete: a new generation with an empty list, taking the list as it
    // stood. Every action pushed before this exchange is on that list; every
    // later one sees the new generation and runs itself.
    std::uint64_t seen = job->state.Load();
    for (;;) {
        const std::uint64_t found = job->state.CompareExchange(PackTagged(kNoIndex, TaggedTag(seen) + 1), seen);
        if (found == seen)
            break;
        seen = found;
    }
    std::uint32_t action = TaggedIndex(seen);
    const bool outermost = self && self->depth == 1;
    if (outermost)
        self->completing = true;
    while (action != kNoIndex) {
        const std::uint32_t next = actions_.Link(action).load(std::memory_order_relaxed);
        RunAction(action);
        action = next;
    }
    if (outermost)
        self->completing = false;
    if (profile != kNoIndex)
        CollectProfile(profile);
    jobs_.Give(job->index);
    if (self)
        --self->depth;
}

void JobManager::RunAction(std::uint32_t actionIndex)
{
    const Dependency record = *static_cast<Dependency*>(actions_.At(actionIndex));
    actions_.Give(actionIndex);
    ReleaseDependency(record);
}

// ---------------------------------------------------------------- profiles

void JobManager::CollectProfile(std::uint32_t recordIndex)
{
    collected_.Push(recordIndex, [this](std::uint32_t i) -> std::atomic<std::uint32_t>& { return profiles_.Link(i); });
    // Each 32nd record collected entitles its collector to hand out 32.
    if (collectedCount_.fetch_add(1, std::memory_order_acq_rel) % kProfileBatch == kProfileBatch - 1)
        HandOutProfiles(kProfileBatch);
}

void JobManager::HandOutProfiles(std::uint32_t count)
{
    ProfileRecord batch[kProfileBatch];
    std::uint32_t n = 0;
    auto links = [this](std::uint32_t i) -> std::atomic<std::uint32_t>& { return profiles_.Link(i); };
    while (n < count) {
        const std::uint32_t index = collected_.Pop(links);
        if (index == kNoIndex)
            break;
        batch[n++] = *static_cast<ProfileRecord*>(profiles_.At(index));
        profiles_.Give(index);
    }
    if (n == 0)
        return;
    const std::uint32_t listeners = listenerCount_.load();
    for (std::uint32_t i = 0; i < listeners; ++i)
        listeners_[i](batch, n, listenerUsers_[i]);
}

// ---------------------------------------------------------------- workers

Job* JobManager::SpinForJob(std::uint8_t mask)
{
    // Work often appears again within a job's length: a worker that keeps
    // looking for a short while takes it without sleeping and being woken,
    // and a submitter that sees it looking wakes no sleeper. Looking reads
    // only the queue heads until they show work.
    spinning_.fetch_add(1, std::memory_order_seq_cst);
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(kIdleSpinMicroseconds);
    Job* job = nullptr;
    while (!job && !stop_.load(std::memory_order_relaxed)) {
        for (int i = 0; i < 64 && !job; ++i) {
            if (AnyQueued())
                job = TakeJob(mask);
            else
                YieldProcessor();
        }
        if (std::chrono::steady_clock::now() >= until)
            break;
    }
    spinning_.fetch_sub(1, std::memory_order_seq_cst);
    // A submitter that saw this worker looking woke nobody: pass on what
    // else is queued.
    if (job && AnyQueued())
        WakeWorkers();
    return job;
}

void JobManager::WakeWorkers()
{
    // Pairs with the worker's idle count: a worker counts itself idle before
    // its last look for work, a submitter queues before it reads the count,
    // so one of the two always sees the other. A worker still looking
    // counts itself only once it stops looking, and looks once more after.
    if (spinning_.load(std::memory_order_seq_cst) > 0)
        return;
    if (idle_.load(std::memory_order_seq_cst) > 0) {
        wakeEpoch_.fetch_add(1, std::memory_order_seq_cst);
        WakeByAddressSingle(&wakeEpoch_);
    }
}

std::uint32_t JobManager::WorkerMain(void* argument)
{
    auto* self = static_cast<Worker*>(argument);
    JobManager& m = *self->manager;
    t_worker = self;
    while (!m.stop_.load(std::memory_order_acquire)) {
        if (Job* next = self->next) {
            self->next = nullptr;
            // Jobs waiting in the priority table come first: the kept job
            // then queues like any other.
            if (m.queued_.load(std::memory_order_acquire) > 0) {
                m.Enqueue(next, self);
                m.WakeWorkers();
            } else {
                m.RunJob(next);
            }
            continue;
        }
        if (m.RunOneJob(self->targetMask))
            continue;
        if (Job* job = m.SpinForJob(self->targetMask)) {
            m.RunJob(job);
            continue;
        }
        const std::uint32_t epoch = m.wakeEpoch_.load(std::memory_order_seq_cst);
        m.idle_.fetch_add(1, std::memory_order_seq_cst);
        if (m.stop_.load() || m.RunOneJob(self->targetMask)) {
            m.idle_.fetch_sub(1, std::memory_order_seq_cst);
            continue;
        }
        // Returns at once when a wake-up came since `epoch` was read.
        std::uint32_t seen = epoch;
        WaitOnAddress(&m.wakeEpoch_, &seen, sizeof seen, INFINITE);
        m.idle_.fetch_sub(1, std::memory_order_seq_cst);
    }
    t_worker = nullptr;
    return 0;
}

}  // namespace jx::core
