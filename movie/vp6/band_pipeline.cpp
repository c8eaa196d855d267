// Band-parallel VP6 decoding: the context and picture pools, the per-frame
// job graph, and the band and output jobs.
#include "movie/vp6/band_pipeline.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#include "movie/core/gate.h"
#include "movie/core/sync.h"
#include "movie/core/thread.h"
#include "movie/vp6/bands.h"
#include "movie/vp6/context.h"
#include "movie/vp6/memory.h"
#include "movie/vp6/recon.h"
#include "platform/base/sync.h"

namespace jx::vp6 {

namespace {

// Contexts sit side by side in one block and each is decoded on whichever
// worker runs its band, while other workers decode its neighbours and touch
// its flags: every context starts on a cache line of its own, and the fields
// other frames' jobs write (flags, use) share no line with the decoding state.
constexpr std::size_t kCacheLine = 64;

struct alignas(kCacheLine) BandContext {
    FrameContext frame;
    Pipeline* pipeline = nullptr;
    // The context of the frame before, whose models an inter frame takes
    // over in its band 0; null for key frames.
    BandContext* previous = nullptr;
    core::JobHandle* jobs = nullptr;  // bands, then the output job
    std::uint32_t timestamp = 0;
    std::uint8_t* data = nullptr;  // a copy of the frame's bytes
    std::size_t size = 0;
    std::size_t capacity = 0;
    FrameOutput output;
    BufferRecord* buffer = nullptr;
    bool failed = false;
    // Which use of the context the jobs belong to: jobs of a use that was
    // given up find another number and do nothing.
    alignas(kCacheLine) std::atomic<std::uint32_t> use{0};
    core::Mutex flagsMutex;
    // Set while a later frame may still copy this frame's models, and while
    // the frame has not been output; the context is free when both are clear.
    bool modelsNeeded = false;
    bool outputPending = false;
};

// The worker that last decoded a band, which band k of the next frame
// prefers: it reads the rows around band k of the picture that worker wrote.
struct alignas(kCacheLine) BandHome {
    std::atomic<std::uint32_t> worker{core::kAnyWorker};
};

}  // namespace

struct alignas(kCacheLine) Pipeline {
    // Read by every job; written only at creation.
    Allocator* allocator = nullptr;  // every block of the pipeline
    int width = 0;
    int height = 0;
    bool alphaOnly = false;
    core::JobManager* jobs = nullptr;
    core::JobDeclaration bandJob;
    core::JobDeclaration outputJob;
    core::JobDeclaration gateJob;
    int bands = 0;  // ceil(H / 32); a frame has bands + 1 job slots
    BandHome* homes = nullptr;  // one per band

    BandContext* contexts = nullptr;  // one block
    int contextCount = 0;
    BandContext** freeContexts = nullptr;
    std::uint8_t* pictures = nullptr;  // one block
    BufferRecord* records = nullptr;
    int bufferCount = 0;

    // Each pool on its own line: the caller's thread and the output jobs
    // take and return units while bands read the lines above.
    alignas(kCacheLine) int freeContextCount = 0;
    core::Mutex contextMutex;
    core::Semaphore contextsFree;

    alignas(kCacheLine) core::Mutex bufferMutex;
    core::Semaphore buffersFree;

    // Caller-side state of the frames queued so far.
    alignas(kCacheLine) BandContext* previous = nullptr;
    BufferRecord* golden = nullptr;
    BufferRecord* previousPicture = nullptr;
    bool haveKeyFrame = false;
    bool anyFrame = false;
    std::uint32_t lastTimestamp = 0;
    core::JobHandle lastOutput;

    alignas(kCacheLine) std::atomic<std::uint32_t> failedFrames{0};
};

namespace {

enum Flag { kModelsNeeded, kOutputPending };

void NoWork(std::uintptr_t, std::uintptr_t, std::uintptr_t, std::uintptr_t) {}

void ReturnContext(Pipeline& p, BandContext* c)
{
    {
        core::MutexHold hold(p.contextMutex);
        p.freeContexts[p.freeContextCount++] = c;
    }
    p.contextsFree.Release(1);
}

// Clears one flag; the release that clears the second returns the context.
// Clearing a flag that is already clear does nothing, so that the context
// of a one-context pipeline, which is its own previous context, is not
// returned twice.
void ReleaseFlag(BandContext* c, Flag flag)
{
    bool free;
    {
        core::MutexHold hold(c->flagsMutex);
        bool& f = flag == kModelsNeeded ? c->modelsNeeded : c->outputPending;
        if (!f)
            return;
        f = false;
        free = !c->modelsNeeded && !c->outputPending;
    }
    if (free)
        ReturnContext(*c->pipeline, c);
}

// Waits for a unit of a pool. A job manager without workers runs jobs only
// for whoever asks, so the waiting caller runs them itself.
void TakeUnit(core::Semaphore& s, core::JobManager& jobs)
{
    if (jobs.WorkerCount() > 0) {
        s.Wait();
        return;
    }
    for (;;) {
        const core::Deadline d = core::DeadlineAfter(1);
        if (s.Wait(&d) >= 0)
            return;
        jobs.RunOneJob(0xFF);
    }
}

// The completion action of a waited-for job: wakes the waiting thread.
void WakeWaiter(const core::Dependency* record)
{
    auto* done = reinterpret_cast<std::atomic<std::uint32_t>*>(record->word1);
    done->store(1, std::memory_order_release);
    // The waiter may have seen the store and returned already: a wake-up at
    // an address nobody waits on any more is only a spurious one.
    WakeByAddressAll(done);
}

void WaitForJob(core::JobManager& jobs, const core::JobHandle& h)
{
    if (jobs.WorkerCount() > 0) {
        // Woken by the job's completion rather than polling: the caller
        // learns of the end of its stream when it happens.
        std::atomic<std::uint32_t> done{0};
        core::Dependency wake;
        wake.kind = core::kActionCall;
        wake.word0 = reinterpret_cast<std::uintptr_t>(&WakeWaiter);
        wake.word1 = reinterpret_cast<std::uintptr_t>(&done);
        if (jobs.AddCompletionAction(h, wake)) {
            for (std::uint32_t seen = 0; done.load(std::memory_order_acquire) == 0;)
                WaitOnAddress(&done, &seen, sizeof seen, INFINITE);
            return;
        }
    }
    // Without workers the waiter runs the jobs itself; without memory for
    // the action it looks again each millisecond.
    while (!core::JobManager::IsStale(h)) {
        if (jobs.WorkerCount() == 0 && jobs.RunOneJob(0xFF))
            continue;
        core::SleepFor(1);
    }
}

BandContext* TakeContext(Pipeline& p)
{
    TakeUnit(p.contextsFree, *p.jobs);
    core::MutexHold hold(p.contextMutex);
    return p.freeContexts[--p.freeContextCount];
}

BufferRecord* TakeBuffer(Pipeline& p, std::uint32_t frame, bool golden)
{
    TakeUnit(p.buffersFree, *p.jobs);
    core::MutexHold hold(p.bufferMutex);
    for (int i = 0; i < p.bufferCount; ++i) {
        BufferRecord& r = p.records[i];
        if (r.frame < 0) {
            r.frame = frame;
            r.isGolden = golden;
            r.inUse = 1;
            return &r;
        }
    }
    return nullptr;  // the semaphore counts free records: not reached
}

// ---------------------------------------------------------------- jobs

void BandJob(std::uintptr_t contextWord, std::uintptr_t band, std::uintptr_t use, std::uintptr_t)
{
    auto* c = reinterpret_cast<BandContext*>(contextWord);
    if (c->use.load(std::memory_order_acquire) != use)
        return;
    Pipeline& p = *c->pipeline;
    FrameContext& f = c->frame;
    const int k = static_cast<int>(band);
    if (k == 0) {
        if (c->previous) {
            TakeOverModels(f, c->previous->frame);
            ReleaseFlag(c->previous, kModelsNeeded);
        }
        c->failed = !StartFrame(f, c->data, c->size);
    }
    const int first = k * kRowsPerBand;
    const int end = std::min(first + kRowsPerBand, f.frame.geo.mbRows);
    if (!c->failed && !DecodeRows(f, first, end))
        c->failed = true;
    if (k == p.bands - 1) {
        if (c->failed)
            p.failedFrames.fetch_add(1, std::memory_order_relaxed);
        f.frame.previous = f.frame.current;
    }
}

void OutputJob(std::uintptr_t contextWord, std::uintptr_t use, std::uintptr_t, std::uintptr_t)
{
    auto* c = reinterpret_cast<BandContext*>(contextWord);
    if (c->use.load(std::memory_order_acquire) != use)
        return;
    Pipeline& p = *c->pipeline;
    if (c->output.onFrame)
        c->output.onFrame(c->output, Describe(&c->frame));
    int freed;
    {
        core::MutexHold hold(p.bufferMutex);
        freed = ReleaseAfterOutput(p.records, p.bufferCount, c->timestamp);
    }
    if (freed)
        p.buffersFree.Release(freed);
    ReleaseFlag(c, kOutputPending);
}

// Adds a wait on a job that may already be running or done. Without memory
// for the wait it is waited for here instead, which keeps the order.
void WaitOutside(core::JobManager& jobs, const core::JobHandle& waiting, const core::JobHandle& dependency)
{
    if (!jobs.MakeJobWait(waiting, dependency))
        WaitForJob(jobs, dependency);
}

// ---------------------------------------------------------------- set-up

void FreeContexts(Pipeline& p)
{
    for (int i = 0; i < p.contextCount; ++i) {
        BandContext& c = p.contexts[i];
        TearDownContext(c.frame);
        CoreFree(p.allocator, c.jobs);
        CoreFree(p.allocator, c.data);
        c.flagsMutex.Destroy();
        c.~BandContext();
    }
    CoreFreeAligned(p.allocator, p.contexts);
    CoreFree(p.allocator, p.freeContexts);
    p.contexts = nullptr;
    p.freeContexts = nullptr;
    p.contextCount = 0;
}

void FreePipeline(Pipeline* p)
{
    FreeContexts(*p);
    CoreFreeAligned(p->allocator, p->pictures);
    CoreFreeAligned(p->allocator, p->homes);
    CoreFree(p->allocator, p->records);
    p->contextsFree.Close();
    p->buffersFree.Close();
    p->contextMutex.Destroy();
    p->bufferMutex.Destroy();
    Allocator* allocator = p->allocator;
    p->~Pipeline();
    CoreFreeAligned(allocator, p);
}

bool CreatePool(core::Semaphore& s, int count)
{
    core::SemaphoreRecord r{count, count, 1, {}};
    return s.Create(&r, false);
}

core::JobDeclaration Declaration(const core::JobDeclaration* given, core::JobFunction function)
{
    core::JobDeclaration d = given ? *given : core::JobDeclaration{};
    d.function = function;
    d.passJob = 0;
    d.breakIntoDebugger = 0;
    return d;
}

}  // namespace

int ReleaseAfterOutput(BufferRecord* records, int count, std::int64_t frame)
{
    int freed = 0;
    auto release = [&freed](BufferRecord& r) {
        r.frame = -1;
        r.isGolden = 0;
        r.inUse = 0;
        ++freed;
    };
    BufferRecord* own = nullptr;
    for (int i = 0; i < count; ++i)
        if (records[i].frame == frame)
            own = &records[i];
    if (frame <= 0) {
        for (int i = 0; i < count; ++i)
            if (records[i].frame >= 0 && !records[i].inUse)
                release(records[i]);
    } else {
        BufferRecord* before = nullptr;
        for (int i = 0; i < count; ++i) {
            BufferRecord& r = records[i];
            if (r.frame >= 0 && r.frame < frame && (!before || r.frame > before->frame))
                before = &r;
        }
        if (before && !before->isGolden)
            release(*before);
        if (own && own->isGolden) {
            for (int i = 0; i < count; ++i) {
                BufferRecord& r = records[i];
                if (r.frame >= 0 && r.isGolden && !r.inUse) {
                    release(r);
                    break;
                }
            }
        }
    }
    if (own)
        own->inUse = 0;
    return freed;
}

Pipeline* CreatePipeline(int width, int height, int contexts, core::JobManager* jobs,
                         const core::JobDeclaration* bandJob, const core::JobDeclaration* outputJob, bool alphaOnly,
                         Allocator* allocator)
{
    if (!jobs || contexts < 1 || contexts > kMaxPipelineContexts || width <= 0 || height <= 0 || width % 16 || height % 16 ||
        width > 4080 || height > 4080)
        return nullptr;
    SelectRoutines();
    void* memory = CoreAllocAligned(allocator, sizeof(Pipeline), alignof(Pipeline));
    if (!memory)
        return nullptr;
    auto* p = new (memory) Pipeline();
    p->allocator = allocator;
    p->width = width;
    p->height = height;
    p->alphaOnly = alphaOnly;
    p->jobs = jobs;
    p->bandJob = Declaration(bandJob, &BandJob);
    p->outputJob = Declaration(outputJob, &OutputJob);
    p->gateJob = Declaration(nullptr, &NoWork);
    p->bands = (height + 16 * kRowsPerBand - 1) / (16 * kRowsPerBand);
    bool ok = p->contextMutex.Create(nullptr, true) && p->bufferMutex.Create(nullptr, true) &&
              CreatePool(p->contextsFree, contexts) && CreatePool(p->buffersFree, contexts + 2);

    p->homes = ok ? static_cast<BandHome*>(CoreAllocAligned(allocator, sizeof(BandHome) * p->bands, alignof(BandHome))) : nullptr;
    ok = p->homes != nullptr;
    for (int k = 0; ok && k < p->bands; ++k)
        new (&p->homes[k]) BandHome();

    // Contexts: one block, each set up like a simple decoder's but for its
    // pictures, which come from the pool frame by frame.
    p->contexts = ok ? static_cast<BandContext*>(CoreAllocAligned(allocator, sizeof(BandContext) * contexts, alignof(BandContext))) : nullptr;
    p->freeContexts = static_cast<BandContext**>(CoreAlloc(allocator, sizeof(BandContext*) * contexts));
    ok = p->contexts && p->freeContexts;
    for (int i = 0; ok && i < contexts; ++i) {
        BandContext* c = new (&p->contexts[i]) BandContext();
        p->contextCount = i + 1;
        c->pipeline = p;
        c->frame.haveKeyFrame = true;  // the pipeline refuses inter frames before one
        c->jobs = static_cast<core::JobHandle*>(CoreAlloc(allocator, sizeof(core::JobHandle) * (p->bands + 1)));
        ok = c->jobs && c->flagsMutex.Create(nullptr, true) &&
             SetUpContext(c->frame, allocator, width, height, alphaOnly, true);
        if (ok) {
            for (int s = 0; s <= p->bands; ++s)
                c->jobs[s] = core::JobHandle{};
            p->freeContexts[p->freeContextCount++] = c;
        }
    }

    // Pictures: contexts + 2 in one block, all free.
    Geometry g;
    ComputeGeometry(width, height, alphaOnly, g);
    const std::size_t step = (g.bufferSize + 31) & ~static_cast<std::size_t>(31);
    const int buffers = contexts + 2;
    p->pictures = ok ? static_cast<std::uint8_t*>(CoreAllocAligned(allocator, step * buffers, 32)) : nullptr;
    p->records = ok ? static_cast<BufferRecord*>(CoreAlloc(allocator, sizeof(BufferRecord) * buffers)) : nullptr;
    if (!ok || !p->pictures || !p->records) {
        FreePipeline(p);
        return nullptr;
    }
    // No picture is read before it is decoded, but a stream that starts
    // badly must still find defined bytes.
    std::memset(p->pictures, 0, step * buffers);
    p->bufferCount = buffers;
    for (int i = 0; i < buffers; ++i)
        p->records[i] = BufferRecord{p->pictures + step * i, -1, 0, 0};
    return p;
}

void WaitForLastOutput(Pipeline* p)
{
    if (p && p->lastOutput.kind)
        WaitForJob(*p->jobs, p->lastOutput);
}

void DestroyPipeline(Pipeline* p)
{
    if (!p)
        return;
    WaitForLastOutput(p);
    if (p->previous)
        ReleaseFlag(p->previous, kModelsNeeded);
    // Every context back: none is in use by a job any more.
    for (int i = 0; i < p->contextCount; ++i)
        TakeUnit(p->contextsFree, *p->jobs);
    FreePipeline(p);
}

std::uint32_t FailedFrames(const Pipeline* p) { return p ? p->failedFrames.load() : 0; }

PipelineCounts Counts(Pipeline* p)
{
    PipelineCounts n{};
    if (!p)
        return n;
    n.contexts = p->contextCount;
    n.buffers = p->bufferCount;
    n.bands = p->bands;
    {
        core::MutexHold hold(p->contextMutex);
        n.freeContexts = p->freeContextCount;
    }
    core::MutexHold hold(p->bufferMutex);
    for (int i = 0; i < p->bufferCount; ++i)
        n.freeBuffers += p->records[i].frame < 0 ? 1 : 0;
    return n;
}

int DecodePipelined(Pipeline* p, const std::uint8_t* data, std::size_t size, std::uint32_t timestamp,
                    const FrameOutput& output, const core::JobHandle* waitFor, core::JobHandle* outputJob,
                    core::ReleaseGate* gate)
{
    if (!p || (!data && size))
        return -1;
    // What the caller's thread must know before it queues anything: the
    // frame's kind, and whether it refreshes the golden picture (for inter
    // frames the first bool-coded bit of partition 1).
    const bool key = size == 0 || (data[0] & 0x80) == 0;
    if (p->anyFrame && timestamp <= p->lastTimestamp)
        return -1;
    if (!key && !p->haveKeyFrame)
        return -1;
    bool golden = true;
    BoolDecoder bd;
    if (key) {
        if (size < 4 || (data[1] & 1))
            return -1;
        bd.Start(data, size, 4);
        const unsigned rows = bd.Literal(8);
        const unsigned cols = bd.Literal(8);
        if (16 * static_cast<int>(rows) != p->height || 16 * static_cast<int>(cols) != p->width)
            return -1;
    } else {
        bd.Start(data, size, 3);
        golden = bd.Decode(128) != 0;
    }

    BandContext* c = TakeContext(*p);
    if (size > c->capacity) {
        const std::size_t capacity = std::max(size, 2 * c->capacity);
        auto* bytes = static_cast<std::uint8_t*>(CoreAlloc(p->allocator, capacity));
        if (!bytes) {
            ReturnContext(*p, c);
            return -1;
        }
        CoreFree(p->allocator, c->data);
        c->data = bytes;
        c->capacity = capacity;
    }
    if (size)
        std::memcpy(c->data, data, size);
    c->size = size;

    // The frame's jobs, all held until band 0 starts.
    const std::uint32_t use = c->use.load(std::memory_order_relaxed) + 1;
    c->use.store(use, std::memory_order_release);
    core::JobManager& jobs = *p->jobs;
    const int B = p->bands;
    // The previous frame's job slots, read while its context is still held
    // (its models are needed, or it is this very context).
    BandContext* prev = p->previous;
    core::JobHandle prevSlots[(4080 + 16 * kRowsPerBand - 1) / (16 * kRowsPerBand) + 1];
    if (prev)
        std::copy(prev->jobs, prev->jobs + B + 1, prevSlots);
    bool made = true;
    for (int k = 0; k < B; ++k) {
        c->jobs[k] = jobs.CreateJob(p->bandJob, reinterpret_cast<std::uintptr_t>(c), static_cast<std::uintptr_t>(k), use);
        made = made && c->jobs[k].kind;
        if (c->jobs[k].kind)
            jobs.SetHome(c->jobs[k], &p->homes[k].worker);
    }
    c->jobs[B] = jobs.CreateJob(p->outputJob, reinterpret_cast<std::uintptr_t>(c), use);
    const core::JobHandle gateJob = jobs.CreateJob(p->gateJob);
    if (!made || !c->jobs[B].kind || !gateJob.kind) {
        // Given up: the jobs made see another use and do nothing.
        c->use.store(use + 1, std::memory_order_release);
        for (int k = 0; k <= B; ++k)
            if (c->jobs[k].kind)
                jobs.Submit(c->jobs[k]);
        if (gateJob.kind)
            jobs.Submit(gateJob);
        // They read the context: done before it can be taken again.
        for (int k = 0; k <= B; ++k) {
            WaitForJob(jobs, c->jobs[k]);
            c->jobs[k] = core::JobHandle{};
        }
        ReturnContext(*p, c);
        return -1;
    }

    BufferRecord* picture = TakeBuffer(*p, timestamp, golden);
    {
        core::MutexHold hold(c->flagsMutex);
        c->modelsNeeded = true;
        c->outputPending = true;
    }
    c->timestamp = timestamp;
    c->output = output;
    c->output.timestamp = timestamp;
    c->buffer = picture;
    c->failed = false;
    FrameState& f = c->frame.frame;
    f.current = picture->buffer;
    if (key) {
        f.previous = nullptr;
        f.golden = nullptr;
        c->previous = nullptr;
        if (prev)
            ReleaseFlag(prev, kModelsNeeded);
    } else {
        f.previous = p->previousPicture->buffer;
        f.golden = p->golden->buffer;
        c->previous = prev;
    }
    // With one context no later frame could get it back otherwise.
    if (p->contextCount == 1)
        ReleaseFlag(c, kModelsNeeded);
    p->previousPicture = picture;
    if (golden)
        p->golden = picture;
    p->previous = c;
    p->haveKeyFrame = true;
    p->anyFrame = true;
    p->lastTimestamp = timestamp;

    // In-frame waits first: each job then stays held by a job that cannot
    // start before band 0, so waits on earlier frames can be added safely.
    for (int k = 1; k < B; ++k)
        jobs.MakeJobWait(c->jobs[k], c->jobs[k - 1]);
    core::JobHandle& out = c->jobs[B];
    jobs.MakeJobWait(out, c->jobs[B - 1]);
    if (!key && prev)
        for (int k = 1; k <= B - 2; ++k)
            WaitOutside(jobs, c->jobs[k], prevSlots[k + 2]);
    if (prev)
        WaitOutside(jobs, out, prevSlots[B]);
    if (waitFor && waitFor->kind)
        WaitOutside(jobs, out, *waitFor);
    jobs.MakeJobWait(out, gateJob);
    if (outputJob)
        *outputJob = out;
    p->lastOutput = out;
    if (gate)
        gate->Submit(&gateJob);
    else
        jobs.Submit(gateJob);

    // Band 0 last. Band k of an inter frame reads the previous picture only
    // down to what band k + 2 of that frame decoded (its output job when
    // there are fewer bands).
    if (!key && prev) {
        if (!jobs.MakeJobWait(c->jobs[0], prevSlots[std::min(2, B)])) {
            WaitForJob(jobs, prevSlots[std::min(2, B)]);
            jobs.Submit(c->jobs[0]);
        }
    } else {
        jobs.Submit(c->jobs[0]);
    }
    return 0;
}

}  // namespace jx::vp6
