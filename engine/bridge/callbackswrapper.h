#pragma once
// Carries the engine's calls into the client's callback object. Slots 0 to
// 5 are copied into a request from a fixed pool and posted to one worker
// thread, which makes the client's calls one at a time in posting order, so
// the match thread never waits for the client's work; slots 6 and 7 run at
// once on the caller's thread. Each post holds two pool entries (the request
// and its completion packet) until the worker has handled it; with the pool
// exhausted, or with no worker running, a post is dropped.
#include "engine/interface/dakinterface.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace MPPS {

// One pool entry (24 bytes), a request or a completion packet.
union MarshalEntry {
    // A request: six 32-bit words, or two pointers (data and completion
    // routine, or a text and its routine) and a spare word.
    std::uint32_t words[6];
    struct {
        void* first;
        void* second;
        std::uint64_t spare;
    } ptr;
    // A completion packet: the call id, the request it carries and the next
    // packet of the worker's queue.
    struct {
        std::int32_t id;
        std::int32_t pad;
        MarshalEntry* request;
        MarshalEntry* next;
    } packet;
};
static_assert(sizeof(MarshalEntry) == 24);

// The fixed pool: one block of entries and the free list over it. The lock
// guards only the free list and its count.
class ThreadedMarshaller {
public:
    static constexpr std::uint32_t kPoolEntries = 10000;

    // A fresh pool with every entry free (the highest address is taken
    // first). False when it could not be allocated.
    bool InitPool();
    void FreePool();
    bool HasPool() const { return m_pool != nullptr; }
    // The last free entry, or null when none is free.
    MarshalEntry* TakeEntry();
    // The last two free entries (a request and its packet) under one lock;
    // false, with neither taken, when fewer are free.
    bool TakeTwo(MarshalEntry** first, MarshalEntry** second);
    // Back on the free list, only when it is one of the pool's entries.
    void ReturnEntry(MarshalEntry* entry);
    std::uint32_t FreeCount();

private:
    std::mutex m_lock;
    std::unique_ptr<MarshalEntry[]> m_pool;
    std::unique_ptr<MarshalEntry*[]> m_free;
    std::uint32_t m_freeCount = 0;
};

// The chat check's completion routine: the client's answer and the text.
using ChatCheckRoutine = void (*)(bool allowed, char16_t const* text);

class DakCallbacksImpl final : public GWC::IDakCallbacks, public ThreadedMarshaller {
public:
    // Call ids of the posted operations and of the worker's own packets.
    enum : std::int32_t {
        kIdRequest0 = 1024,
        kIdRequest1 = 1025,
        kIdMatchTick = 1026,
        kIdUserRecord = 1027,
        kIdMatchEvent = 1028,
        kIdChatWord = 1029,
        kIdStop = -1,
    };
    static constexpr std::int32_t kIdLogCreated = std::int32_t(0x80000000u);
    static constexpr std::int32_t kIdLogExited = std::int32_t(0x80000001u);

    DakCallbacksImpl() = default;
    ~DakCallbacksImpl();
    // The client's object; its calls are made on the worker.
    void SetClient(GWC::IDakCallbacks* client) { m_client.store(client); }
    GWC::IDakCallbacks* Client() const { return m_client.load(); }

    // A match session's start: a fresh pool, then the worker. True when the
    // worker runs (at once when it already does).
    bool Start();
    // The session's end: the worker handles everything posted before and
    // ends; then the pool is freed and every later post is dropped.
    void Stop();
    bool Running();
    // Waits until the worker has handled every call posted so far.
    void Drain();

    void OnRequest0(void* data, GWC::DakCompletion completion) override;
    void OnRequest1(void* data, GWC::DakCompletion completion) override;
    void OnMatchTick(std::int32_t const* record) override;
    void OnUserRecordReport(std::int32_t side, std::int32_t userIndex, std::int32_t value) override;
    void OnMatchEventReport(GWC::DakEventRecord event) override;
    // Posts a copy of the text and answers 1 at once: the client's answer
    // reaches only a routine given to PostChatWordCheck.
    std::uint8_t OnCheckChatWord(char16_t const* text) override;
    void* OnRequestAllocateIRData(std::uint32_t size) override;
    void OnReleaseIRData() override;
    // The render context's lost-device notices: nothing to pass on.
    void OnReserved8() override {}
    void OnReserved9() override {}

    // The chat check with a completion routine, called on the worker with
    // the client's answer while the text copy is still valid.
    bool PostChatWordCheck(char16_t const* text, ChatCheckRoutine routine);

private:
    // Takes a request entry, lets fill write it and posts it; false when the
    // call was dropped.
    template <class Fill> bool PostCall(std::int32_t id, Fill fill);
    // Queues a completion packet for the request; false (neither queued)
    // when no worker runs.
    bool Queue(MarshalEntry* packet, std::int32_t id, MarshalEntry* request);
    void Run();
    void Dispatch(std::int32_t id, MarshalEntry* request);

    std::atomic<GWC::IDakCallbacks*> m_client {nullptr};

    // The worker's queue of completion packets, its state and the event
    // that Start and Stop wait on.
    std::mutex m_portLock;
    // The worker waits on the first for packets; Start, Stop and Drain on
    // the second for the worker.
    std::condition_variable m_portChanged;
    std::condition_variable m_workerChanged;
    int m_waiters = 0;
    MarshalEntry* m_head = nullptr;
    MarshalEntry* m_tail = nullptr;
    bool m_portOpen = false;
    bool m_event = true;
    // Ends the worker. Not a pool entry, so that a stop never fails for
    // want of one and returning it does nothing.
    MarshalEntry m_stopPacket {};
    std::uint64_t m_posted = 0;
    std::uint64_t m_handled = 0;
    std::thread m_worker;
};

} // namespace MPPS
