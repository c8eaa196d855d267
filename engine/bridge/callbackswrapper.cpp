/*
 * Engine calls become fixed-size entries, linked by their next pointers into a queue that one
 * worker empties in order. The pool's m_lock guards the free list, while m_portLock guards the
 * queue, the open flag and the counters; no method here holds both at once. An entry belongs to
 * the poster until Queue links it, then to the worker, which returns it after the client's call.
 * Stop joins the worker before it frees the pool, because the worker reads entries until it ends.
 */
#include "engine/bridge/callbackswrapper.h"

#include "platform/base/debug.h"
#include "platform/crash/crash.h"

#include <cstring>
#include <new>

namespace MPPS {

bool ThreadedMarshaller::InitPool()
{
    std::lock_guard<std::mutex> g(m_lock);
    m_freeCount = 0;
    m_pool.reset(new (std::nothrow) MarshalEntry[kPoolEntries]);
    m_free.reset(new (std::nothrow) MarshalEntry*[kPoolEntries]);
    // The other methods test only m_pool, so a half-allocated pair is dropped whole; m_freeCount
    // is still 0 here.
    if (!m_pool || !m_free) {
        m_pool.reset();
        m_free.reset();
        return false;
    }
    for (std::uint32_t i = 0; i < kPoolEntries; ++i)
        m_free[m_freeCount++] = &m_pool[i];
    return true;
}

void ThreadedMarshaller::FreePool()
{
    std::lock_guard<std::mutex> g(m_lock);
    m_pool.reset();
    m_free.reset();
    m_freeCount = 0;
}

MarshalEntry* ThreadedMarshaller::TakeEntry()
{
    std::lock_guard<std::mutex> g(m_lock);
    if (!m_pool || m_freeCount == 0)
        return nullptr;
    return m_free[--m_freeCount];
}

// One lock covers both entries because, with two left, two posters taking one at a time could each
// get one and both fail.
bool ThreadedMarshaller::TakeTwo(MarshalEntry** first, MarshalEntry** second)
{
    std::lock_guard<std::mutex> g(m_lock);
    if (!m_pool || m_freeCount < 2)
        return false;
    *first = m_free[--m_freeCount];
    *second = m_free[--m_freeCount];
    return true;
}

void ThreadedMarshaller::ReturnEntry(MarshalEntry* entry)
{
    std::lock_guard<std::mutex> g(m_lock);
    // This also refuses m_stopPacket, which the worker returns like any other packet. Each taken
    // entry must come back once: a second return would list it twice and hand it to two posters.
    if (!m_pool || !entry || entry < &m_pool[0] || entry >= &m_pool[0] + kPoolEntries)
        return;
    // An address inside the block is an entry's own: pointer arithmetic on
    // the entry type keeps every address a multiple of the entry size apart.
    if (m_freeCount < kPoolEntries)
        m_free[m_freeCount++] = entry;
}

std::uint32_t ThreadedMarshaller::FreeCount()
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_freeCount;
}

DakCallbacksImpl::~DakCallbacksImpl()
{
    // Destroying a joinable std::thread calls std::terminate, so the worker has to be joined
    // before the members go.
    Stop();
}

bool DakCallbacksImpl::Running()
{
    std::lock_guard<std::mutex> g(m_portLock);
    return m_portOpen;
}

bool DakCallbacksImpl::Start()
{
    if (Running())
        return true;
    // A worker that ended on its own (it never does, but a failed start
    // leaves one) is collected first.
    if (m_worker.joinable())
        m_worker.join();
    if (!InitPool())
        return false;
    {
        std::lock_guard<std::mutex> g(m_portLock);
        // Cleared before the thread exists: a true left from an earlier run would end the wait
        // below too early, and clearing it later could wipe out the worker's own signal.
        m_event = false;
    }
    try {
        m_worker = std::thread([this] {
            const CrashHandlerStack faultStack;
            Run();
        });
    } catch (std::system_error const&) {
        std::lock_guard<std::mutex> g(m_portLock);
        m_event = true;
        return false;
    }
    std::unique_lock<std::mutex> g(m_portLock);
    ++m_waiters;
    m_workerChanged.wait(g, [this] { return m_event; });
    --m_waiters;
    return m_portOpen;
}

// Must not be called from a client callback on the worker, which would then wait for itself.
void DakCallbacksImpl::Stop()
{
    if (m_worker.joinable()) {
        if (Queue(&m_stopPacket, kIdStop, nullptr)) {
            std::unique_lock<std::mutex> g(m_portLock);
            ++m_waiters;
            m_workerChanged.wait(g, [this] { return !m_portOpen; });
            --m_waiters;
        }
        m_worker.join();
    }
    // Outside the branch, so that a pool left by a failed thread creation is released too.
    FreePool();
}

// The target is fixed on entry: with 7 posted and 5 handled it waits for 7, even if an eighth
// arrives meanwhile. A posted call is counted only after it returns, so a client callback on the
// worker must not call this.
void DakCallbacksImpl::Drain()
{
    std::unique_lock<std::mutex> g(m_portLock);
    const std::uint64_t target = m_posted;
    ++m_waiters;
    m_workerChanged.wait(g, [&] { return m_handled >= target || !m_portOpen; });
    --m_waiters;
}

bool DakCallbacksImpl::Queue(MarshalEntry* packet, std::int32_t id, MarshalEntry* request)
{
    packet->packet.id = id;
    packet->packet.request = request;
    packet->packet.next = nullptr;
    {
        std::lock_guard<std::mutex> g(m_portLock);
        if (!m_portOpen)
            return false;
        if (m_tail)
            m_tail->packet.next = packet;
        else
            m_head = packet;
        m_tail = packet;
        ++m_posted;
    }
    m_portChanged.notify_one();
    return true;
}

template <class Fill> bool DakCallbacksImpl::PostCall(std::int32_t id, Fill fill)
{
    // Two entries for each post: the request and its completion packet.
    MarshalEntry* request = nullptr;
    MarshalEntry* packet = nullptr;
    if (!TakeTwo(&request, &packet))
        return false;
    // Entries are reused, so words that fill leaves alone, such as 3 to 5 of a match tick, would
    // otherwise hold an earlier call's data.
    std::memset(request, 0, sizeof *request);
    fill(*request);
    if (Queue(packet, id, request))
        return true;
    // Queue refused the packet, so both entries still belong to this call.
    ReturnEntry(packet);
    ReturnEntry(request);
    return false;
}

void DakCallbacksImpl::Run()
{
    {
        std::lock_guard<std::mutex> g(m_portLock);
        m_portOpen = true;
        m_event = true;
    }
    m_workerChanged.notify_all();
    OutputDebugStringA("Marshalling thread created !!!\n");
    for (bool end = false; !end;) {
        MarshalEntry* packet = nullptr;
        {
            std::unique_lock<std::mutex> g(m_portLock);
            m_portChanged.wait(g, [this] { return m_head != nullptr; });
            packet = m_head;
            m_head = packet->packet.next;
            if (!m_head)
                m_tail = nullptr;
        }
        const std::int32_t id = packet->packet.id;
        if (id == kIdStop)
            end = true;
        else if (id == kIdLogCreated)
            OutputDebugStringA("Marshalling thread created !!!\n");
        else if (id == kIdLogExited)
            OutputDebugStringA("Marshalling thread exited !!!\n");
        else
            Dispatch(id, packet->packet.request);
        // Returned before the count goes up, so when Drain wakes, the entries of the calls it
        // waited for are free again.
        ReturnEntry(packet);
        std::lock_guard<std::mutex> g(m_portLock);
        ++m_handled;
        if (m_waiters)
            m_workerChanged.notify_all();
    }
    OutputDebugStringA("Marshalling thread exited !!!\n");
    std::lock_guard<std::mutex> g(m_portLock);
    // Packets that raced in behind the stop are not handled; their text
    // copies are freed, their entries go with the pool.
    for (MarshalEntry* p = m_head; p; p = p->packet.next) {
        // Only a chat request owns memory outside the pool. The completion routines of these
        // packets are not called.
        if (p->packet.id == kIdChatWord && p->packet.request)
            delete[] static_cast<char16_t*>(p->packet.request->ptr.first);
        ++m_handled;
    }
    m_head = m_tail = nullptr;
    // Closed under the same lock that emptied the queue, so no packet can be linked after the last
    // look at it.
    m_portOpen = false;
    m_event = true;
    m_workerChanged.notify_all();
}

void DakCallbacksImpl::Dispatch(std::int32_t id, MarshalEntry* request)
{
    if (!request)
        return;
    // Read once, so the test and the call use the same object even if SetClient runs in between. A
    // replaced client must outlive a call already under way; Drain after SetClient waits for that.
    GWC::IDakCallbacks* c = m_client.load();
    MarshalEntry const& r = *request;
    switch (id) {
    case kIdRequest0:
        if (c)
            c->OnRequest0(r.ptr.first, reinterpret_cast<GWC::DakCompletion>(r.ptr.second));
        break;
    case kIdRequest1:
        if (c)
            c->OnRequest1(r.ptr.first, reinterpret_cast<GWC::DakCompletion>(r.ptr.second));
        break;
    case kIdMatchTick:
        // The pointer leads into the pool entry, so the client may use it only during the call.
        if (c)
            c->OnMatchTick(reinterpret_cast<std::int32_t const*>(r.words));
        break;
    case kIdUserRecord:
        if (c)
            c->OnUserRecordReport(std::int32_t(r.words[0]), std::int32_t(r.words[1]), std::int32_t(r.words[2]));
        break;
    case kIdMatchEvent: {
        GWC::DakEventRecord e;
        // The copy in takes its size from r.words (24 bytes) and this one from e.words, so the two
        // arrays must stay the same size.
        std::memcpy(e.words, r.words, sizeof e.words);
        if (c)
            c->OnMatchEventReport(e);
        break;
    }
    case kIdChatWord: {
        auto* text = static_cast<char16_t*>(r.ptr.first);
        // Without a client the answer is false, and the routine is still called.
        const bool allowed = c && c->OnCheckChatWord(text) != 0;
        if (auto routine = reinterpret_cast<ChatCheckRoutine>(r.ptr.second))
            routine(allowed, text);
        delete[] text;
        break;
    }
    default:
        break;
    }
    ReturnEntry(request);
}

void DakCallbacksImpl::OnRequest0(void* data, GWC::DakCompletion completion)
{
    PostCall(kIdRequest0, [&](MarshalEntry& r) {
        // Only the pointer is copied, so the data must stay valid until the worker has made the
        // call.
        r.ptr.first = data;
        r.ptr.second = reinterpret_cast<void*>(completion);
    });
}

void DakCallbacksImpl::OnRequest1(void* data, GWC::DakCompletion completion)
{
    PostCall(kIdRequest1, [&](MarshalEntry& r) {
        r.ptr.first = data;
        r.ptr.second = reinterpret_cast<void*>(completion);
    });
}

void DakCallbacksImpl::OnMatchTick(std::int32_t const* record)
{
    PostCall(kIdMatchTick, [&](MarshalEntry& r) {
        // Copied before the post returns, so the caller may reuse its record; a null record is
        // sent as three zeros.
        for (int i = 0; i < 3; ++i)
            r.words[i] = record ? std::uint32_t(record[i]) : 0;
    });
}

void DakCallbacksImpl::OnUserRecordReport(std::int32_t side, std::int32_t userIndex, std::int32_t value)
{
    PostCall(kIdUserRecord, [&](MarshalEntry& r) {
        r.words[0] = std::uint32_t(side);
        r.words[1] = std::uint32_t(userIndex);
        r.words[2] = std::uint32_t(value);
    });
}

void DakCallbacksImpl::OnMatchEventReport(GWC::DakEventRecord event)
{
    PostCall(kIdMatchEvent, [&](MarshalEntry& r) { std::memcpy(r.words, event.words, sizeof r.words); });
}

bool DakCallbacksImpl::PostChatWordCheck(char16_t const* text, ChatCheckRoutine routine)
{
    if (!text)
        return false;
    std::size_t n = 0;
    while (text[n])
        ++n;
    // One extra unit holds the terminator: for a three-unit text n is 3, and four units are
    // copied.
    auto* copy = new (std::nothrow) char16_t[n + 1];
    if (!copy)
        return false;
    std::memcpy(copy, text, (n + 1) * sizeof(char16_t));
    const bool posted = PostCall(kIdChatWord, [&](MarshalEntry& r) {
        r.ptr.first = copy;
        r.ptr.second = reinterpret_cast<void*>(routine);
    });
    // The worker frees the copy only if the request was queued.
    if (!posted)
        delete[] copy;
    return posted;
}

std::uint8_t DakCallbacksImpl::OnCheckChatWord(char16_t const* text)
{
    PostChatWordCheck(text, nullptr);
    return 1;
}

void* DakCallbacksImpl::OnRequestAllocateIRData(std::uint32_t size)
{
    // The result is needed at once, so this bypasses the queue and may overlap a call the worker
    // is making to the same client.
    GWC::IDakCallbacks* c = m_client.load();
    return c ? c->OnRequestAllocateIRData(size) : nullptr;
}

void DakCallbacksImpl::OnReleaseIRData()
{
    // Also direct, so it can overtake calls that were posted earlier and are still queued.
    if (GWC::IDakCallbacks* c = m_client.load())
        c->OnReleaseIRData();
}

} // namespace MPPS
