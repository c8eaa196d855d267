#pragma once
// The job manager: small jobs that run a function with up to four argument
// words, carry a priority and an affinity mask, and finish by running their
// completion actions, which is how one job waits for another.
//
// Building a graph: a job that waits for others is submitted by the release
// that brings its count of waits to 0, never by its creator. Add every wait
// of a job before any of its dependencies can complete; where they may
// already run, hold the job with one more wait on a job of your own and
// submit that last (see jobs_test.cpp, RandomGraphs).
#include <atomic>
#include <cstdint>

#include "movie/core/pool.h"
#include "movie/core/sync.h"
#include "platform/base/wintypes.h"

namespace jx {
class Allocator;
}

namespace jx::core {

class JobManager;
struct Job;

// Gets the four argument words; with the declaration's passJob flag, the job
// itself (a Job*) comes first and the fourth word is dropped.
using JobFunction = void (*)(std::uintptr_t a, std::uintptr_t b, std::uintptr_t c, std::uintptr_t d);

constexpr std::uint8_t kDefaultJobPriority = 128;
constexpr std::uint8_t kDefaultJobAffinity = 63;

struct JobDeclaration {
    std::uint32_t word = 0;  // the first of the job's two profile words
    std::uint8_t priority = kDefaultJobPriority;  // lower runs first
    std::uint8_t affinity = kDefaultJobAffinity;  // workers whose mask shares a bit may run it
    std::uint8_t breakIntoDebugger = 0;
    std::uint8_t passJob = 0;
    JobFunction function = nullptr;
};

// Job flags.
constexpr std::uint32_t kJobThroughTable = 2;  // priority < 128 or affinity != 63
constexpr std::uint32_t kJobPassJob = 8;
constexpr std::uint32_t kJobBreak = 0x10;

constexpr std::uint32_t kJobHandleKind = 1;

// A handle is stale once its job has completed: the job's generation moved on
// (and the job may already serve another creator).
struct JobHandle {
    std::uint32_t kind = 0;
    Job* job = nullptr;
    std::uint32_t generation = 0;
};

// Completion actions. With a shared counter only the release that brings the
// counter to 0 acts.
constexpr std::uint32_t kActionReleaseJob = 0x80000001u;  // value: the waiting Job*
constexpr std::uint32_t kActionStore = 1;                 // *(uintptr_t*)word0 = value
constexpr std::uint32_t kActionCall = 2;                  // ((ActionFunction)word0)(record)
constexpr std::uint32_t kActionStoreToo = 3;              // as kActionStore

struct Dependency {
    std::uint32_t kind = 0;
    std::atomic<std::int32_t>* counter = nullptr;
    std::uintptr_t value = 0;
    std::uintptr_t word0 = 0;
    std::uintptr_t word1 = 0;
};
using ActionFunction = void (*)(const Dependency* record);

// Runs the action of a record (see the kinds above).
void ReleaseDependency(const Dependency& record);
// Submits a job to the manager that created it (JobManager::Submit).
bool SubmitJob(const JobHandle& handle);

// One job's timing, handed to the manager's listeners in batches.
struct ProfileRecord {
    HANDLE thread;
    std::int64_t start;  // performance counter
    std::int64_t end;
    std::int32_t processor;
    std::uint32_t word0;  // the declaration's word
    std::uint32_t word1;  // the job's sequence number
    std::uint8_t priority;
    std::uint8_t affinity;
    std::uint8_t reserved[58];
};
static_assert(sizeof(ProfileRecord) == 96, "profile records are 96 bytes");
constexpr std::uint32_t kProfileBatch = 32;
using ProfileListener = void (*)(const ProfileRecord* records, std::uint32_t count, void* user);

// Asked while the priority table stays full: true keeps trying.
using StallHook = bool (*)(JobManager& manager, std::uint32_t waitedMilliseconds, void* user);

constexpr std::uint32_t kMaxJobWorkers = 64;
// A home word that names no worker yet.
constexpr std::uint32_t kAnyWorker = 0xFFFFFFFFu;
// How long a worker that ran out of jobs keeps looking before it sleeps.
constexpr std::uint32_t kIdleSpinMicroseconds = 50;

struct JobManagerSettings {
    std::uint32_t workers = 0;  // 0: jobs run only through RunOneJob (or inline)
    bool inlineMode = false;    // Submit runs the job at once on the caller's thread
    bool helping = true;        // a submitter facing a full table runs a queued job
    std::uint32_t warnings = 1; // 1: warn when a worker runs jobs outside its mask
    StallHook stallHook = nullptr;
    void* stallUser = nullptr;
    std::uint32_t stallMilliseconds = 12000;  // full-table wait before the hook is asked
    std::uint32_t tableSlots = 256;
    bool keepProfiles = false;
    Allocator* allocator = nullptr;  // the library's default allocator when null
    std::uint32_t jobsPerChunk = 256;
    std::uint32_t actionsPerChunk = 256;
    const char* workerName = "JobWorker";  // the worker's index is appended
    int workerPriority = 0;
    // Target affinity of each worker; all bits when 0.
    std::uint8_t workerMasks[kMaxJobWorkers] = {};
};

class JobManager {
public:
    explicit JobManager(const JobManagerSettings& settings = JobManagerSettings{});
    // Stops the workers, runs nothing more, frees every job still queued or
    // waiting and marks it complete; handles may not be used afterwards.
    ~JobManager();
    JobManager(const JobManager&) = delete;
    JobManager& operator=(const JobManager&) = delete;

    // False when a pool, the table or a worker could not be set up.
    bool Ok() const { return ok_; }

    // A job with its count of waits at 0; a handle of kind 0 when the pool is
    // exhausted or there is no function.
    JobHandle CreateJob(const JobDeclaration& declaration, std::uintptr_t a = 0, std::uintptr_t b = 0,
                        std::uintptr_t c = 0, std::uintptr_t d = 0);
    // Through a stale handle the action runs at once; otherwise it runs when
    // the job completes, exactly once either way. False only without memory.
    bool AddCompletionAction(const JobHandle& handle, const Dependency& action);
    // `waiting` runs only after `dependency` has completed.
    bool MakeJobWait(const JobHandle& waiting, const JobHandle& dependency);
    // Jobs that share a home word prefer the worker that ran one of them
    // last (it may still hold in its cache what they share): released, the
    // job waits in that worker's own queue, which the worker serves before
    // the shared stack and which other workers take from only when they find
    // nothing else, so no job waits while a worker is idle. Running, the job
    // writes its worker's index into the word (kAnyWorker before any has).
    // Set before the job can be released. Only for jobs of the default
    // queue: false for one of the priority table or a stale handle.
    bool SetHome(const JobHandle& handle, std::atomic<std::uint32_t>* home);
    // Schedules the job; false for a stale or empty handle, or when the
    // stall hook gave up on a full priority table.
    bool Submit(const JobHandle& handle);
    // Runs one queued job whose affinity shares a bit with `mask` (best
    // priority first), else the top of the default stack; false when none.
    bool RunOneJob(std::uint8_t mask);

    static bool IsStale(const JobHandle& handle);

    void SetHelping(bool on) { helping_.store(on); }
    void SetWarnings(std::uint32_t value) { warnings_.store(value); }
    void SetStallHook(StallHook hook, void* user);
    // Up to four listeners; set before jobs run.
    bool AddProfileListener(ProfileListener listener, void* user);

    std::uint64_t JobsStarted() const { return started_.load(); }
    std::uint32_t WarningsWritten() const { return warningsWritten_.load(); }
    std::uint32_t QueuedInTable() const { return static_cast<std::uint32_t>(queued_.load()); }
    const IndexPool& JobPool() const { return jobs_; }
    const IndexPool& ActionPool() const { return actions_; }
    std::uint32_t WorkerCount() const { return workerCount_; }
    HANDLE WorkerThread(std::uint32_t index) const;

    struct Worker;

private:
    friend void ReleaseDependency(const Dependency& record);
    friend bool SubmitJob(const JobHandle& handle);
    friend struct Worker;

    Job* JobAt(std::uint32_t index) const { return static_cast<Job*>(jobs_.At(index)); }
    bool Schedule(Job* job);
    bool QueueInTable(Job* job);
    // The worker a job's home names, kAnyWorker when none of this manager.
    std::uint32_t HomeOf(const Job* job) const;
    // Which released job a completing worker keeps, lower first: 0 homed
    // at `self`, 1 without a home, 2 homed at another worker (never kept).
    int KeepRank(const Job* job, const Worker* self) const;
    // Queues a released default-queue job for its home or for any worker.
    void Enqueue(Job* job, const Worker* self);
    bool TakeFromTable(std::uint8_t mask, Job** job);
    void RunJob(Job* job);
    void RunAction(std::uint32_t actionIndex);
    void CollectProfile(std::uint32_t recordIndex);
    void HandOutProfiles(std::uint32_t count);
    Job* TakeJob(std::uint8_t mask);
    Job* StealHomed(const Worker* self);
    bool AnyQueued() const;
    Job* SpinForJob(std::uint8_t mask);
    void WakeWorkers();
    void WarnRelaxedAffinity();
    static std::uint32_t WorkerMain(void* argument);

    IndexPool jobs_;
    IndexPool actions_;
    IndexPool profiles_;
    TaggedStack defaultStack_;
    TaggedStack collected_;
    std::atomic<std::uint32_t> collectedCount_{0};

    // Priority table: {job index << 32 | sequence << 16 | priority << 8 | affinity}.
    std::atomic<std::uint64_t>* table_ = nullptr;
    std::atomic<std::uint32_t>* tableLinks_ = nullptr;
    std::uint32_t tableSlots_ = 0;
    TaggedStack freeSlots_;
    std::atomic<std::int32_t> queued_{0};

    Allocator* allocator_ = nullptr;
    std::atomic<std::uint16_t> sequence_{0};
    std::atomic<std::uint64_t> started_{0};
    bool inline_ = false;
    std::atomic<bool> helping_{true};
    std::atomic<std::uint32_t> warnings_{1};
    std::atomic<std::uint32_t> lastWarning_{0};
    std::atomic<std::uint32_t> warningsWritten_{0};
    std::atomic<StallHook> stallHook_{nullptr};
    std::atomic<void*> stallUser_{nullptr};
    std::uint32_t stallMilliseconds_ = 12000;
    bool keepProfiles_ = false;
    ProfileListener listeners_[4] = {};
    void* listenerUsers_[4] = {};
    std::atomic<std::uint32_t> listenerCount_{0};

    Worker* workers_ = nullptr;
    std::uint32_t workerCount_ = 0;
    // Idle workers sleep on this word; every wake-up moves it on. An address
    // wait: going idle and waking take no lock and no memory.
    std::atomic<std::uint32_t> wakeEpoch_{0};
    std::atomic<std::int32_t> idle_{0};
    std::atomic<std::int32_t> spinning_{0};  // workers looking for work before they sleep
    std::atomic<std::int32_t> homed_{0};     // jobs waiting in the workers' own queues
    std::atomic<bool> stop_{false};
    bool ok_ = false;
};

}  // namespace jx::core
