// The job manager: handles, waits, routing, the full table, workers,
// warnings, profiles, tear-down, and random dependency graphs.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "movie/codec/allocator.h"
#include "movie/core/jobs.h"
#include "movie/testing/heap_count.h"
#include "platform/base/threads.h"
#include "platform/base/utf.h"

namespace jx::core {
using jx::testing::g_countHeap;
using jx::testing::g_heapCalls;
namespace {

// Counts the manager's own allocations.
class CountingAllocator final : public Allocator {
public:
    // Both overloads end up here, so a request through the shorter one is counted once. The
    // counter is atomic because a manager may allocate from several threads.
    void* Alloc(std::uint32_t size, const char* name, std::uint32_t flags, std::uint32_t alignment,
                std::uint32_t offset) override
    {
        ++calls;
        return inner.Alloc(size, name, flags, alignment, offset);
    }
    void* Alloc(std::uint32_t size, const char* name, std::uint32_t flags) override
    {
        return Alloc(size, name, flags, 4, 0);
    }
    void Free(void* block, std::uint32_t size) override { inner.Free(block, size); }
    std::atomic<long> calls{0};
    // Does the real allocation and keeps the balance of blocks, which the tear-down test reads to
    // see that everything came back.
    TrackingAllocator inner{"jobs test"};
};

// Job arguments are four plain integers, so pointers travel as casts. The counter must therefore
// outlive the job.
void Increment(std::uintptr_t counter, std::uintptr_t, std::uintptr_t, std::uintptr_t)
{
    reinterpret_cast<std::atomic<int>*>(counter)->fetch_add(1);
}

// Appends `tag` to a log of run order.
struct RunLog {
    std::vector<int> order;
};
// Appends without a lock. It may be used only where its jobs cannot overlap: when the test drives
// them itself, or on a manager with a single worker.
void Record(std::uintptr_t log, std::uintptr_t tag, std::uintptr_t, std::uintptr_t)
{
    reinterpret_cast<RunLog*>(log)->order.push_back(static_cast<int>(tag));
}

// Fields not named here keep the defaults of JobDeclaration; tests that need more set them on the
// result.
JobDeclaration Declare(JobFunction f, std::uint8_t priority = kDefaultJobPriority,
                       std::uint8_t affinity = kDefaultJobAffinity)
{
    JobDeclaration d;
    d.function = f;
    d.priority = priority;
    d.affinity = affinity;
    return d;
}

// Builds an action that writes `value` to `*where` when released, so `where` must stay valid until
// then. Tests that need a shared counter or another kind change the returned value.
Dependency StoreAction(std::uintptr_t* where, std::uintptr_t value)
{
    Dependency d;
    d.kind = kActionStore;
    d.value = value;
    d.word0 = reinterpret_cast<std::uintptr_t>(where);
    return d;
}

// Follows one handle from creation to staleness. The manager has no workers here, so nothing runs
// until the test calls RunOneJob, and each state in between can be checked.
TEST(JobManager, ActionThroughStaleHandleRunsAtOnce)
{
    JobManager m;
    std::atomic<int> runs{0};
    JobHandle h = m.CreateJob(Declare(&Increment), reinterpret_cast<std::uintptr_t>(&runs));
    std::uintptr_t early = 0, late = 0;
    ASSERT_TRUE(m.AddCompletionAction(h, StoreAction(&early, 7)));
    // Adding an action to a live job only attaches it. The value must not appear before the job
    // has run.
    EXPECT_EQ(early, 0u);
    ASSERT_TRUE(m.Submit(h));
    EXPECT_TRUE(m.RunOneJob(0xFF));
    EXPECT_EQ(runs.load(), 1);
    EXPECT_EQ(early, 7u);
    EXPECT_TRUE(JobManager::IsStale(h));
    // The job is gone once it has completed, so submitting through its old handle is refused and
    // queues nothing, which the last check of this test confirms.
    EXPECT_FALSE(m.Submit(h));
    // A stale handle means the work is already done. The call still succeeds, but the action takes
    // effect before it returns instead of being attached.
    ASSERT_TRUE(m.AddCompletionAction(h, StoreAction(&late, 9)));
    EXPECT_EQ(late, 9u);
    EXPECT_FALSE(m.RunOneJob(0xFF));
}

TEST(JobManager, WaitingJobRunsOnlyAfterBothInEitherOrder)
{
    for (int first : {0, 1}) {
        SCOPED_TRACE(first);
        JobManager m;
        RunLog log;
        // This job is never submitted by the test. The release of its last wait submits it, and
        // its tag 100 cannot be confused with the tags 0 and 1 of the other two.
        JobHandle a = m.CreateJob(Declare(&Record), reinterpret_cast<std::uintptr_t>(&log), 100);
        JobHandle b[2] = {m.CreateJob(Declare(&Record), reinterpret_cast<std::uintptr_t>(&log), 0),
                          m.CreateJob(Declare(&Record), reinterpret_cast<std::uintptr_t>(&log), 1)};
        ASSERT_TRUE(m.MakeJobWait(a, b[0]));
        ASSERT_TRUE(m.MakeJobWait(a, b[1]));
        ASSERT_TRUE(m.Submit(b[first]));
        EXPECT_TRUE(m.RunOneJob(0xFF));
        // One wait is still open, so the queue must be empty here. A manager that ignored the
        // count of waits would run the job now.
        EXPECT_FALSE(m.RunOneJob(0xFF)) << "the waiting job was submitted after one of two";
        ASSERT_TRUE(m.Submit(b[1 - first]));
        EXPECT_TRUE(m.RunOneJob(0xFF));
        EXPECT_TRUE(m.RunOneJob(0xFF));
        // With first = 1 the log reads 1, 0, 100: the two awaited jobs in the order of their
        // submission, then the waiting one.
        EXPECT_EQ(log.order, (std::vector<int>{first, 1 - first, 100}));
    }
}

TEST(JobManager, PriorityAndAffinityChooseTheQueue)
{
    struct Case {
        const char* name;
        std::uint8_t priority;
        std::uint8_t affinity;
        bool table;
    };
    // A priority below the default of 128, or an affinity other than the default 63, sends a job
    // to the table. 127 is the nearest value that does so, while 200 shows that a number above the
    // default stays on the ordinary stack.
    const Case cases[] = {
        {"default", 128, 63, false},
        {"priority 127", 127, 63, true},
        {"affinity 1", 128, 1, true},
        {"priority 200", 200, 63, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JobManager m;
        std::atomic<int> runs{0};
        JobHandle h = m.CreateJob(Declare(&Increment, c.priority, c.affinity), reinterpret_cast<std::uintptr_t>(&runs));
        ASSERT_TRUE(m.Submit(h));
        // The choice of queue shows in this count alone, because RunOneJob serves both places and
        // would hide a wrong one.
        EXPECT_EQ(m.QueuedInTable(), c.table ? 1u : 0u);
        EXPECT_TRUE(m.RunOneJob(0xFF));
        EXPECT_EQ(runs.load(), 1);
        EXPECT_EQ(m.QueuedInTable(), 0u);
    }
}

// A lower number is the better priority. With mask 1, job 4 (priority 10) comes first, then 1 and
// 3 (both 50) in order of submission, then 5 from the default stack. Job 2 has affinity 2, which
// shares no bit with mask 1, so it stays although its priority is as good as that of job 4.
TEST(JobManager, TableRunsBestPriorityThenOldestWithinTheMask)
{
    JobManager m;
    RunLog log;
    const auto L = reinterpret_cast<std::uintptr_t>(&log);
    // tag, priority, affinity
    const int jobs[][3] = {{1, 50, 1}, {2, 10, 2}, {3, 50, 1}, {4, 10, 1}, {5, 128, 63}};
    for (const auto& j : jobs)
        ASSERT_TRUE(m.Submit(m.CreateJob(Declare(&Record, static_cast<std::uint8_t>(j[1]), static_cast<std::uint8_t>(j[2])),
                                         L, static_cast<std::uintptr_t>(j[0]))));
    // Mask 1 never takes job 2; the default stack comes once the table has
    // nothing for the mask.
    while (m.RunOneJob(1)) {
    }
    EXPECT_EQ(log.order, (std::vector<int>{4, 1, 3, 5}));
    // The job passed over by the first mask is still queued and comes out for a mask that has its
    // bit.
    EXPECT_TRUE(m.RunOneJob(2));
    EXPECT_EQ(log.order.back(), 2);
}

// One slot and priority 1 make the second submission meet a full table. With helping off and no
// hook set, Submit can neither run a job itself nor ask whether to give up, so it has to wait.
TEST(JobManager, FullTableWithoutHelpingOrHookRetriesUntilASlotFrees)
{
    JobManagerSettings s;
    s.tableSlots = 1;
    s.helping = false;
    JobManager m(s);
    std::atomic<int> runs{0};
    const auto R = reinterpret_cast<std::uintptr_t>(&runs);
    ASSERT_TRUE(m.Submit(m.CreateJob(Declare(&Increment, 1), R)));
    JobHandle second = m.CreateJob(Declare(&Increment, 1), R);
    std::atomic<bool> returned{false};
    bool result = false;
    // The submission needs a thread of its own: it blocks until the test frees the slot, which the
    // test could not do from inside the same call.
    std::thread submitter([&] {
        // A plain bool is enough, since it is read only after join, which orders the write before
        // the read.
        result = m.Submit(second);
        returned = true;
    });
    // Gives the submitter time to reach the full table. If it starts late, `returned` is still
    // false, so a slow machine cannot make the next check fail.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(returned.load()) << "submission into a full table returned";
    EXPECT_TRUE(m.RunOneJob(0xFF));
    submitter.join();
    EXPECT_TRUE(result);
    // The second job has taken the slot that the first one left, and has not run yet.
    EXPECT_EQ(m.QueuedInTable(), 1u);
    EXPECT_TRUE(m.RunOneJob(0xFF));
    EXPECT_EQ(runs.load(), 2);
}

// Helping is on unless switched off. The second Submit finds the only slot taken, runs job 1 on
// the calling thread and then puts job 2 into the freed slot, so the log holds 1 before the test
// has called RunOneJob at all.
TEST(JobManager, FullTableWithHelpingRunsAQueuedJobItself)
{
    JobManagerSettings s;
    s.tableSlots = 1;
    JobManager m(s);
    RunLog log;
    const auto L = reinterpret_cast<std::uintptr_t>(&log);
    ASSERT_TRUE(m.Submit(m.CreateJob(Declare(&Record, 5), L, 1)));
    ASSERT_TRUE(m.Submit(m.CreateJob(Declare(&Record, 5), L, 2)));
    EXPECT_EQ(log.order, std::vector<int>{1});
    EXPECT_TRUE(m.RunOneJob(0xFF));
    EXPECT_EQ(log.order, (std::vector<int>{1, 2}));
}

TEST(JobManager, StallHookDecidesAfterTheWait)
{
    // The default is checked as a value only; the test itself runs with 20 ms so that it need not
    // wait that long.
    EXPECT_EQ(JobManagerSettings{}.stallMilliseconds, 12000u);
    struct Hook {
        int calls = 0;
        std::uint32_t waited = 0;
        static bool Ask(JobManager&, std::uint32_t ms, void* user)
        {
            auto* h = static_cast<Hook*>(user);
            h->waited = ms;
            // True means wait again, false means give up. The count goes 1, 2, 3, so the third
            // call returns false and makes Submit fail.
            return ++h->calls < 3;  // keep trying twice, then give up
        }
    } hook;
    JobManagerSettings s;
    s.tableSlots = 1;
    s.helping = false;
    s.stallHook = &Hook::Ask;
    s.stallUser = &hook;
    s.stallMilliseconds = 20;
    JobManager m(s);
    std::atomic<int> runs{0};
    const auto R = reinterpret_cast<std::uintptr_t>(&runs);
    ASSERT_TRUE(m.Submit(m.CreateJob(Declare(&Increment, 1), R)));
    JobHandle h = m.CreateJob(Declare(&Increment, 1), R);
    EXPECT_FALSE(m.Submit(h));
    EXPECT_EQ(hook.calls, 3);
    EXPECT_GE(hook.waited, 20u);
    // A submission that was given up leaves the job alive and its handle valid; it has neither run
    // nor been freed.
    EXPECT_FALSE(JobManager::IsStale(h));
}

// Attaches three actions to one job and runs it once: a store behind a shared counter, a store of
// the second store kind, and a call.
TEST(JobManager, CompletionActionKinds)
{
    JobManager m;
    std::atomic<int> runs{0};
    const auto R = reinterpret_cast<std::uintptr_t>(&runs);
    JobHandle h = m.CreateJob(Declare(&Increment), R);
    // Shared counter of 2: only the second release acts.
    std::atomic<std::int32_t> counter{2};
    std::uintptr_t shared = 0, stored3 = 0;
    Dependency withCounter = StoreAction(&shared, 5);
    // Completion takes the counter from 2 to 1 and must not store. The explicit ReleaseDependency
    // at the end takes it to 0, and only then does 5 appear in `shared`.
    withCounter.counter = &counter;
    ASSERT_TRUE(m.AddCompletionAction(h, withCounter));
    Dependency kind3 = StoreAction(&stored3, 33);
    kind3.kind = kActionStoreToo;
    ASSERT_TRUE(m.AddCompletionAction(h, kind3));
    struct Called {
        static void Fn(const Dependency* d) { *reinterpret_cast<int*>(d->word1) += 1; }
    };
    int calls = 0;
    // For a call, word0 carries the function and the function receives the dependency itself. The
    // remaining words are free for its own data, here a pointer to the count in word1.
    Dependency call;
    call.kind = kActionCall;
    call.word0 = reinterpret_cast<std::uintptr_t>(&Called::Fn);
    call.word1 = reinterpret_cast<std::uintptr_t>(&calls);
    ASSERT_TRUE(m.AddCompletionAction(h, call));
    ASSERT_TRUE(m.Submit(h));
    ASSERT_TRUE(m.RunOneJob(0xFF));
    EXPECT_EQ(stored3, 33u);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(shared, 0u) << "the counter was at 2";
    EXPECT_EQ(counter.load(), 1);
    ReleaseDependency(withCounter);
    EXPECT_EQ(shared, 5u);
}

// In inline mode Submit runs the job on the calling thread before it returns. That is why the
// results and the stale handle can be checked without any call of RunOneJob.
TEST(JobManager, InlineModeAndPassingTheJob)
{
    JobManagerSettings s;
    s.inlineMode = true;
    JobManager m(s);
    struct Seen {
        static void Fn(std::uintptr_t job, std::uintptr_t out, std::uintptr_t b, std::uintptr_t)
        {
            reinterpret_cast<std::uintptr_t*>(out)[0] = job;
            reinterpret_cast<std::uintptr_t*>(out)[1] = b;
        }
    };
    std::uintptr_t out[2] = {};
    JobDeclaration d = Declare(&Seen::Fn);
    // With passJob set, the job's own pointer arrives as the first argument and the given
    // arguments move up by one: `out` becomes the second and 42 the third.
    d.passJob = 1;
    JobHandle h = m.CreateJob(d, reinterpret_cast<std::uintptr_t>(out), 42);
    ASSERT_TRUE(m.Submit(h));
    EXPECT_EQ(out[0], reinterpret_cast<std::uintptr_t>(h.job));
    EXPECT_EQ(out[1], 42u);
    EXPECT_TRUE(JobManager::IsStale(h));
}

// Runs on a worker whose own mask is 1 and asks twice for jobs of any affinity. Asking twice is
// what lets the test tell a single warning from one per call.
void RunWider(std::uintptr_t manager, std::uintptr_t done, std::uintptr_t, std::uintptr_t)
{
    auto* m = reinterpret_cast<JobManager*>(manager);
    m->RunOneJob(0xFF);
    m->RunOneJob(0xFF);
    reinterpret_cast<std::atomic<int>*>(done)->store(1);
}

TEST(JobManager, WorkerWarnsOnceWhenRunningOutsideItsMask)
{
    // The switch value doubles as the expected number of warnings: 1 with warnings on, in spite of
    // two wide calls, and 0 with them off.
    for (std::uint32_t switchValue : {1u, 0u}) {
        SCOPED_TRACE(switchValue);
        JobManagerSettings s;
        s.workers = 1;
        s.warnings = switchValue;
        s.workerMasks[0] = 1;
        ::testing::internal::CaptureStderr();
        // Declared outside the manager's block, so that it outlives the worker that writes to it.
        std::atomic<int> done{0};
        {
            JobManager m(s);
            ASSERT_TRUE(m.Ok());
            ASSERT_TRUE(m.Submit(m.CreateJob(Declare(&RunWider), reinterpret_cast<std::uintptr_t>(&m),
                                             reinterpret_cast<std::uintptr_t>(&done))));
            while (!done.load())
                std::this_thread::yield();
            EXPECT_EQ(m.WarningsWritten(), switchValue);
        }
        // Read only after the inner block has destroyed the manager, so no worker can still be
        // writing to the captured stream.
        const std::string err = ::testing::internal::GetCapturedStderr();
        const std::string line =
            "[WARNING]: JobManager running jobs with affinity more relaxed than the thread's target affinity.\n";
        EXPECT_EQ(err.find(line) != std::string::npos, switchValue == 1) << err;
    }
}

TEST(JobManager, WorkersCarryTheirNamesInTheSystem)
{
    struct Case {
        const char* prefix;
        const char16_t* expected;
    };
    // The worker's index is appended to the prefix and the whole is cut to 15 characters. The long
    // prefix uses all of them, so its index disappears too.
    const Case cases[] = {{"JobWorker", u"JobWorker0"}, {"ALongWorkerNamePrefix", u"ALongWorkerName"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prefix);
        JobManagerSettings s;
        s.workers = 1;
        s.workerName = c.prefix;
        JobManager m(s);
        std::atomic<int> runs{0};
        ASSERT_TRUE(m.Submit(m.CreateJob(Declare(&Increment), reinterpret_cast<std::uintptr_t>(&runs))));
        // A worker names its thread itself, so the name can be relied on only once the worker has
        // run something.
        while (runs.load() == 0)
            std::this_thread::yield();
        std::u16string name;
        ASSERT_EQ(GetThreadDescription(m.WorkerThread(0), &name), S_OK);
        EXPECT_EQ(name, c.expected);
    }
}

// Leaves one job on the default stack, one in the table and one waiting. Destruction must neither
// run them nor release their actions, yet give back their memory.
TEST(JobManager, DestroyingWithJobsQueuedRunsNothingAndFreesAll)
{
    // The allocator and the two results are declared outside the inner block, because they are
    // needed during and after the manager's destruction.
    CountingAllocator a;
    std::atomic<int> runs{0};
    std::uintptr_t stored = 0;
    {
        JobManagerSettings s;
        s.allocator = &a;
        JobManager m(s);
        const auto R = reinterpret_cast<std::uintptr_t>(&runs);
        JobHandle queued = m.CreateJob(Declare(&Increment), R);
        JobHandle tabled = m.CreateJob(Declare(&Increment, 3), R);
        JobHandle waiting = m.CreateJob(Declare(&Increment), R);
        ASSERT_TRUE(m.MakeJobWait(waiting, queued));
        ASSERT_TRUE(m.AddCompletionAction(waiting, StoreAction(&stored, 1)));
        ASSERT_TRUE(m.Submit(queued));
        ASSERT_TRUE(m.Submit(tabled));
    }
    EXPECT_EQ(runs.load(), 0);
    EXPECT_EQ(stored, 0u);
    EXPECT_EQ(a.inner.OutstandingCount(), 0);
}

// 70 jobs make two full batches of 32 during the run. The remaining 6 arrive only from the
// destructor, hence the inner block and the second check after it.
TEST(JobManager, ProfileRecordsReachListenersInBatchesOf32)
{
    struct Listener {
        std::vector<std::uint32_t> batches;
        std::vector<std::uint32_t> words;
        bool ordered = true;
        static void On(const ProfileRecord* r, std::uint32_t n, void* user)
        {
            auto* l = static_cast<Listener*>(user);
            l->batches.push_back(n);
            for (std::uint32_t i = 0; i < n; ++i) {
                l->words.push_back(r[i].word0);
                // Stays false once any record has a zero start or an end before its start.
                l->ordered = l->ordered && r[i].end >= r[i].start && r[i].start != 0;
            }
        }
    } listener;
    {
        JobManagerSettings s;
        s.keepProfiles = true;
        JobManager m(s);
        ASSERT_TRUE(m.AddProfileListener(&Listener::On, &listener));
        std::atomic<int> runs{0};
        for (std::uint32_t i = 0; i < 70; ++i) {
            JobDeclaration d = Declare(&Increment);
            d.word = 1000 + i;
            ASSERT_TRUE(m.Submit(m.CreateJob(d, reinterpret_cast<std::uintptr_t>(&runs))));
            ASSERT_TRUE(m.RunOneJob(0xFF));
        }
        EXPECT_EQ(listener.batches, (std::vector<std::uint32_t>{32, 32}));
    }
    // The rest is handed out when the manager goes.
    EXPECT_EQ(listener.batches, (std::vector<std::uint32_t>{32, 32, 6}));
    EXPECT_EQ(listener.words.size(), 70u);
    EXPECT_TRUE(listener.ordered);
}

// ---------------------------------------------------------------- random graphs

struct Graph {
    static constexpr int kMaxDeps = 3;
    // The three vectors have one entry per job and are sized once in the constructor, since
    // atomics cannot be moved. Separate counts show whether a job ran twice, was lost, or had its
    // action released a wrong number of times.
    std::vector<std::atomic<int>> runs;
    std::vector<std::atomic<int>> done;
    std::vector<std::atomic<int>> actions;
    // Earlier jobs that this one waits for; -1 marks an unused place.
    std::vector<std::array<std::int32_t, kMaxDeps>> deps;
    std::atomic<long> violations{0};
    explicit Graph(std::size_t n) : runs(n), done(n), actions(n), deps(n) {}
};

void GraphJob(std::uintptr_t graph, std::uintptr_t index, std::uintptr_t, std::uintptr_t)
{
    auto* g = reinterpret_cast<Graph*>(graph);
    // The manager has to keep the order by itself; the job only observes it. Each awaited job must
    // already have set its flag, and the acquire load pairs with the release store below.
    for (std::int32_t d : g->deps[index])
        if (d >= 0 && g->done[static_cast<std::size_t>(d)].load(std::memory_order_acquire) == 0)
            g->violations.fetch_add(1);
    g->runs[index].fetch_add(1);
    // Set last, so that a dependent job that sees the flag also sees the rest of this job's work.
    g->done[index].store(1, std::memory_order_release);
}

// Does nothing. What matters is that its completion opens a whole batch.
void Hold(std::uintptr_t, std::uintptr_t, std::uintptr_t, std::uintptr_t) {}

// `value` is the job's index and word1 the graph, as filled in by RunRandomGraph.
void GraphAction(const Dependency* d)
{
    reinterpret_cast<Graph*>(d->word1)->actions[d->value].fetch_add(1);
}

// Jobs come in batches held by one job each: every job of a batch waits for
// its batch's hold first and then for up to three earlier jobs, some of
// which have long completed (stale handles), some are queued or running.
void RunRandomGraph(std::uint32_t workers, std::size_t total, std::uint32_t seed)
{
    // The number of jobs built before one hold lets them go. The limits on pool use further down
    // are multiples of it.
    constexpr std::size_t kBatch = 1000;
    constexpr std::size_t kWarmBatches = 3;
    Graph g(total);
    std::vector<JobHandle> handles(total);
    // The seed is fixed per worker count, so the shape of the graph repeats between runs; only the
    // scheduling differs.
    std::mt19937 rng(seed);
    JobManagerSettings s;
    s.workers = workers;
    JobManager m(s);
    ASSERT_TRUE(m.Ok());
    const auto G = reinterpret_cast<std::uintptr_t>(&g);
    JobDeclaration hold = Declare(&Hold);
    // Some default-queue jobs share one of a few homes: they queue for a
    // worker of their own and are taken by others when it is busy.
    std::atomic<std::uint32_t> homes[4];
    // No worker is assigned yet; a home gets one when a job that carries it runs.
    for (auto& home : homes)
        home.store(kAnyWorker);
    for (std::size_t start = 0; start < total; start += kBatch) {
        if (start == kWarmBatches * kBatch) {
            // The pools have grown to what the graph needs; from here on
            // nothing may touch the heap. A worker that has not yet run at
            // all (a loaded machine) would still name its thread: wait for
            // every worker to carry its name first.
            while (m.JobPool().InUse() > 2 * kBatch)
                m.RunOneJob(0xFF);
            for (std::uint32_t w = 0; w < workers; ++w) {
                const std::u16string want =
                    platform::Utf8ToUtf16(std::string(s.workerName ? s.workerName : "") + std::to_string(w));
                std::u16string name;
                // About ten seconds at least, after which the assertion names the worker that
                // never started.
                for (int tries = 0; tries < 10000; ++tries) {
                    if (GetThreadDescription(m.WorkerThread(w), &name) == S_OK && name == want)
                        break;
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                ASSERT_EQ(name, want) << "worker " << w << " never started";
            }
            // Cleared before counting is switched on, so that the growth of the first three
            // batches is not included.
            g_heapCalls = 0;
            g_countHeap = true;
        }
        JobHandle h = m.CreateJob(hold);
        ASSERT_EQ(h.kind, kJobHandleKind);
        const std::size_t end = std::min(total, start + kBatch);
        for (std::size_t i = start; i < end; ++i) {
            // One random number decides several things from different bits. For r = 199175, r % 5
            // is 0, so the job goes to the table; bits 8 to 14 give priority 10, and 1 + 3 % 63
            // gives affinity 4. Adding 1 keeps the affinity from being 0, which no mask could
            // match.
            const std::uint32_t r = rng();
            // Every fifth job goes through the priority table.
            const bool table = r % 5 == 0;
            JobDeclaration d = Declare(&GraphJob, table ? static_cast<std::uint8_t>(r >> 8 & 127) : kDefaultJobPriority,
                                       table ? static_cast<std::uint8_t>(1 + (r >> 16) % 63) : kDefaultJobAffinity);
            handles[i] = m.CreateJob(d, G, i);
            ASSERT_EQ(handles[i].kind, kJobHandleKind);
            // Table jobs are left out because SetHome refuses them, which would fail the
            // assertion.
            if (!table && r % 3 == 0) {
                ASSERT_TRUE(m.SetHome(handles[i], &homes[r >> 24 & 3]));
            }
            // The hold has to be the first wait. Without it, a job whose first dependency had
            // already completed could be released while its later waits and its row in `deps` were
            // still being written.
            ASSERT_TRUE(m.MakeJobWait(handles[i], h));
            const int n = static_cast<int>(rng() % (Graph::kMaxDeps + 1));
            for (int k = 0; k < Graph::kMaxDeps; ++k) {
                std::int32_t dep = -1;
                // Picks among the last 3000 jobs at most: i = 5 gives 0 to 4, i = 5000 gives 2000
                // to 4999. Only earlier jobs can be chosen, so the graph has no cycles. The same
                // job may be drawn twice and is then waited for twice.
                if (k < n && i > 0)
                    dep = static_cast<std::int32_t>(i - 1 - rng() % std::min<std::size_t>(i, 3000));
                g.deps[i][static_cast<std::size_t>(k)] = dep;
                if (dep >= 0) {
                    // Many of these handles are stale by now. The call must still succeed, and a
                    // completed job must not hold this one back.
                    ASSERT_TRUE(m.MakeJobWait(handles[i], handles[static_cast<std::size_t>(dep)]));
                }
            }
            Dependency action;
            action.kind = kActionCall;
            action.value = i;
            action.word0 = reinterpret_cast<std::uintptr_t>(&GraphAction);
            action.word1 = G;
            ASSERT_TRUE(m.AddCompletionAction(handles[i], action));
        }
        // From here on the jobs of this batch may run, so nothing of theirs may be changed after
        // this line.
        ASSERT_TRUE(m.Submit(h));
        // Keep the amount in flight bounded: help while too much is queued.
        while (m.JobPool().InUse() > 4 * kBatch)
            m.RunOneJob(0xFF);
    }
    // The test thread helps until no job is left in the pool; only then are the counts final.
    while (m.JobPool().InUse() > 0)
        m.RunOneJob(0xFF);
    g_countHeap = false;
    for (std::size_t i = 0; i < total; ++i) {
        ASSERT_EQ(g.runs[i].load(), 1) << "job " << i;
        ASSERT_EQ(g.actions[i].load(), 1) << "action of job " << i;
    }
    EXPECT_EQ(g.violations.load(), 0);
    EXPECT_EQ(g_heapCalls.load(), 0) << "heap calls on the steady-state job path";
    // Adds one hold per batch, rounded up: 1,000,000 jobs in batches of 1000 give 1,001,000
    // starts.
    EXPECT_EQ(m.JobsStarted(), total + (total + kBatch - 1) / kBatch);
}

// Stores the running thread's id.
void NoteThread(std::uintptr_t where, std::uintptr_t, std::uintptr_t, std::uintptr_t)
{
    *reinterpret_cast<std::thread::id*>(where) = std::this_thread::get_id();
}

// Only sleeps and never runs a job itself, so it needs a manager with workers.
void WaitUntilStale(const JobHandle& h)
{
    while (!JobManager::IsStale(h))
        std::this_thread::sleep_for(std::chrono::microseconds(100));
}

TEST(JobManager, WorkerRunsTheJobItsCompletionReleasedLastItself)
{
    // A releases B and C; B's wait was added first, so its release comes
    // last: B stays with A's worker (what keeps the data they share in that
    // processor's cache), C goes to the queue for any worker.
    JobManagerSettings s;
    // With other workers standing by, B could easily land elsewhere. Many rounds make it unlikely
    // that it meets A's worker by chance.
    s.workers = 4;
    JobManager m(s);
    for (int round = 0; round < 200; ++round) {
        std::thread::id ids[3];
        JobHandle jobs[3];
        for (int i = 0; i < 3; ++i)
            jobs[i] = m.CreateJob(Declare(&NoteThread), reinterpret_cast<std::uintptr_t>(&ids[i]));
        ASSERT_TRUE(m.MakeJobWait(jobs[1], jobs[0]));
        ASSERT_TRUE(m.MakeJobWait(jobs[2], jobs[0]));
        ASSERT_TRUE(m.Submit(jobs[0]));
        // Both waits are needed before the round ends: the jobs write into `ids`, which goes out
        // of scope with it.
        WaitUntilStale(jobs[1]);
        WaitUntilStale(jobs[2]);
        ASSERT_EQ(ids[1], ids[0]) << "round " << round;
    }
}

struct SubmitsOnRun {
    RunLog* log;
    JobHandle submit;
};
// Submits from inside a running job. The handle alone is enough for SubmitJob; no manager is
// passed.
void RecordAndSubmit(std::uintptr_t what, std::uintptr_t, std::uintptr_t, std::uintptr_t)
{
    auto* w = reinterpret_cast<SubmitsOnRun*>(what);
    w->log->order.push_back(0);
    SubmitJob(w->submit);
}

TEST(JobManager, KeptJobWaitsBehindAQueuedPriorityJob)
{
    // On one worker: A submits a priority job while it runs, and its
    // completion releases B. The priority job runs before B.
    JobManagerSettings s;
    s.workers = 1;
    JobManager m(s);
    RunLog log;
    // Priority 0 puts this job into the table, while the released job 2 is an ordinary one that
    // the worker might otherwise run straight away.
    SubmitsOnRun a{&log, m.CreateJob(Declare(&Record, 0), reinterpret_cast<std::uintptr_t>(&log), 1)};
    const JobHandle first = m.CreateJob(Declare(&RecordAndSubmit), reinterpret_cast<std::uintptr_t>(&a));
    const JobHandle b = m.CreateJob(Declare(&Record), reinterpret_cast<std::uintptr_t>(&log), 2);
    ASSERT_TRUE(m.MakeJobWait(b, first));
    const JobHandle priority = a.submit;
    ASSERT_TRUE(m.Submit(first));
    WaitUntilStale(b);
    WaitUntilStale(priority);
    EXPECT_EQ(log.order, (std::vector<int>{0, 1, 2}));
}

// Runs on a worker until released: notes its thread, counts itself
// started, then waits for `release` (10 s at most, so that a fault fails
// the test instead of hanging it).
struct Blocker {
    explicit Blocker(std::atomic<int>* counter) : started(counter) {}
    std::atomic<int>* started;
    std::atomic<bool> release{false};
    // A plain field, written by the job and read by the test only after that job's handle has gone
    // stale.
    std::thread::id thread;
    bool timedOut = false;
};
void Block(std::uintptr_t what, std::uintptr_t, std::uintptr_t, std::uintptr_t)
{
    auto* b = reinterpret_cast<Blocker*>(what);
    b->thread = std::this_thread::get_id();
    b->started->fetch_add(1);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The assignment inside the condition records whether the wait ended by time. It is not
    // evaluated once `release` is seen, so a timely release leaves `timedOut` false.
    while (!b->release.load() && !(b->timedOut = std::chrono::steady_clock::now() > until))
        std::this_thread::sleep_for(std::chrono::microseconds(50));
}

struct Noted {
    Noted(RunLog* runLog, int runTag) : log(runLog), tag(runTag) {}
    RunLog* log;
    int tag;
    std::thread::id thread;
    std::atomic<bool> ran{false};
};
void NoteRun(std::uintptr_t what, std::uintptr_t, std::uintptr_t, std::uintptr_t)
{
    auto* n = reinterpret_cast<Noted*>(what);
    n->thread = std::this_thread::get_id();
    n->log->order.push_back(n->tag);
    // Stored after the other fields, so that whoever sees it with an acquire load also sees the
    // thread and the log entry.
    n->ran.store(true, std::memory_order_release);
}

TEST(JobManager, HomedJobWaitsForItsWorkerWhileEveryWorkerIsBusy)
{
    // Both workers run a blocker, each with a home of its own. J shares A's
    // home and is queued before P: released, A's worker takes J first (the
    // shared stack would give it P), and B's worker stays blocked meanwhile.
    JobManagerSettings s;
    s.workers = 2;
    JobManager m(s);
    std::atomic<int> started{0};
    Blocker a(&started), b(&started);
    std::atomic<std::uint32_t> homeA{kAnyWorker}, homeB{kAnyWorker};
    const JobHandle ja = m.CreateJob(Declare(&Block), reinterpret_cast<std::uintptr_t>(&a));
    const JobHandle jb = m.CreateJob(Declare(&Block), reinterpret_cast<std::uintptr_t>(&b));
    ASSERT_TRUE(m.SetHome(ja, &homeA));
    ASSERT_TRUE(m.SetHome(jb, &homeB));
    ASSERT_TRUE(m.Submit(ja));
    ASSERT_TRUE(m.Submit(jb));
    // Both blockers must be running before anything else is queued: only then is each worker
    // occupied and each home filled with its worker's index.
    while (started.load() < 2)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    EXPECT_NE(homeA.load(), homeB.load());
    EXPECT_LT(homeA.load(), 2u);

    RunLog log;
    Noted j(&log, 1), p(&log, 2);
    const JobHandle hj = m.CreateJob(Declare(&NoteRun), reinterpret_cast<std::uintptr_t>(&j));
    const JobHandle hp = m.CreateJob(Declare(&NoteRun), reinterpret_cast<std::uintptr_t>(&p));
    ASSERT_TRUE(m.SetHome(hj, &homeA));
    ASSERT_TRUE(m.Submit(hj));
    ASSERT_TRUE(m.Submit(hp));
    // Only A is let go. B is held until both jobs are done, so its worker can take neither, and
    // the two appends to the shared log cannot overlap.
    a.release = true;
    WaitUntilStale(hj);
    WaitUntilStale(hp);
    b.release = true;
    WaitUntilStale(jb);
    EXPECT_EQ(j.thread, a.thread);
    EXPECT_EQ(log.order, (std::vector<int>{1, 2}));
    EXPECT_FALSE(a.timedOut || b.timedOut);

    // Jobs of the priority table keep their order: they take no home.
    const JobHandle table = m.CreateJob(Declare(&Hold, 0));
    // Priority 0 makes this a table job. The refusal leaves it usable: it can still be submitted
    // and run.
    EXPECT_FALSE(m.SetHome(table, &homeA));
    ASSERT_TRUE(m.Submit(table));
    WaitUntilStale(table);
}

// Waits (10 s at most) for the job noted in `what` to have run.
struct Awaits {
    Awaits(std::atomic<int>* started, Noted* job) : blocker(started), other(job) {}
    Blocker blocker;
    Noted* other;
};
// Ends early only if the other job runs meanwhile. If that job were kept for this busy worker, the
// two would wait for each other until the time limit, which the test reads as failure.
void BlockUntilOtherRan(std::uintptr_t what, std::uintptr_t, std::uintptr_t, std::uintptr_t)
{
    auto* w = reinterpret_cast<Awaits*>(what);
    w->blocker.thread = std::this_thread::get_id();
    w->blocker.started->fetch_add(1);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!w->other->ran.load(std::memory_order_acquire) && !(w->blocker.timedOut = std::chrono::steady_clock::now() > until))
        std::this_thread::sleep_for(std::chrono::microseconds(50));
}

TEST(JobManager, HomedJobRunsOnAnIdleWorkerWhileItsOwnIsBusy)
{
    // A runs until J has run; J shares A's home. The idle worker takes J:
    // no job waits for its worker while another has nothing to do.
    for (std::uint32_t workers : {2u, 4u}) {
        SCOPED_TRACE(workers);
        JobManagerSettings s;
        s.workers = workers;
        JobManager m(s);
        std::atomic<int> started{0};
        RunLog log;
        Noted j(&log, 1);
        Awaits a(&started, &j);
        std::atomic<std::uint32_t> home{kAnyWorker};
        const JobHandle ha = m.CreateJob(Declare(&BlockUntilOtherRan), reinterpret_cast<std::uintptr_t>(&a));
        ASSERT_TRUE(m.SetHome(ha, &home));
        ASSERT_TRUE(m.Submit(ha));
        // Once A has started, the home names its worker, so J is really submitted for a worker
        // that is busy.
        while (started.load() < 1)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        const JobHandle hj = m.CreateJob(Declare(&NoteRun), reinterpret_cast<std::uintptr_t>(&j));
        ASSERT_TRUE(m.SetHome(hj, &home));
        ASSERT_TRUE(m.Submit(hj));
        WaitUntilStale(ha);
        WaitUntilStale(hj);
        EXPECT_FALSE(a.blocker.timedOut);
        EXPECT_NE(j.thread, a.blocker.thread);
    }
}

TEST(JobManager, CompletingWorkerKeepsTheJobHomedAtItOverTheLastReleased)
{
    // A's completion releases J, which shares A's home, and then P, which
    // has none: A's worker keeps J to run itself, although the last released
    // job is the one kept otherwise; P goes to the shared stack.
    JobManagerSettings s;
    s.workers = 4;
    JobManager m(s);
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // One log per job, because J and P may run at the same time on different workers and the
        // logs have no lock.
        RunLog logA, logJ, logP;
        Noted a(&logA, 0), j(&logJ, 1), p(&logP, 2);
        std::atomic<std::uint32_t> home{kAnyWorker};
        const JobHandle ha = m.CreateJob(Declare(&NoteRun), reinterpret_cast<std::uintptr_t>(&a));
        const JobHandle hj = m.CreateJob(Declare(&NoteRun), reinterpret_cast<std::uintptr_t>(&j));
        const JobHandle hp = m.CreateJob(Declare(&NoteRun), reinterpret_cast<std::uintptr_t>(&p));
        ASSERT_TRUE(m.SetHome(ha, &home));
        ASSERT_TRUE(m.SetHome(hj, &home));
        // Completion actions run newest first: P's release comes last.
        ASSERT_TRUE(m.MakeJobWait(hp, ha));
        ASSERT_TRUE(m.MakeJobWait(hj, ha));
        ASSERT_TRUE(m.Submit(ha));
        // P's thread is not checked, since any worker may take it, but it must finish before the
        // round's locals go.
        WaitUntilStale(hj);
        WaitUntilStale(hp);
        ASSERT_EQ(j.thread, a.thread);
    }
}

TEST(JobManager, RandomGraphsOnOneTwoAndEightWorkers)
{
    for (std::uint32_t workers : {1u, 2u, 8u}) {
        SCOPED_TRACE(workers);
        // Each worker count gets its own seed (28, 29 and 35), so the three runs also build
        // different graphs.
        RunRandomGraph(workers, 1000000, 27 + workers);
    }
}

}  // namespace
}  // namespace jx::core
