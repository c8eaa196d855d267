#pragma once
// Carries the engine's calls into the client's callback object: slots 0 to
// 5 run on the wrapper's own worker thread, slots 6 and 7 on the caller's.
// The match tick waits until the client has finished with it, so the
// engine's next tick never overtakes the client's handling of the last one.
#include "engine/interface/dakinterface.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace MPPS {

class DakCallbacksImpl final : public GWC::IDakCallbacks {
public:
    DakCallbacksImpl();
    ~DakCallbacksImpl();
    void SetClient(GWC::IDakCallbacks* client);
    GWC::IDakCallbacks* Client() const { return m_client; }
    // Waits until every queued call has run.
    void Drain();

    void OnRequest0(void* data, GWC::DakCompletion completion) override;
    void OnRequest1(void* data, GWC::DakCompletion completion) override;
    void OnMatchTick(std::int32_t const* record) override;
    void OnUserRecordReport(std::int32_t side, std::int32_t userIndex, std::int32_t value) override;
    void OnMatchEventReport(GWC::DakEventRecord event) override;
    std::uint8_t OnCheckChatWord(char16_t const* text) override;
    void* OnRequestAllocateIRData(std::uint32_t size) override;
    void OnReleaseIRData() override;
    void OnReserved8() override {}
    void OnReserved9() override {}

private:
    void Post(std::function<void()> call, bool wait);
    void Run();

    GWC::IDakCallbacks* m_client = nullptr;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<std::function<void()>> m_calls;
    std::size_t m_posted = 0;
    std::size_t m_done = 0;
    bool m_stop = false;
    std::thread m_worker;
};

} // namespace MPPS
