#include "engine/bridge/callbackswrapper.h"

#include <string>

namespace MPPS {

DakCallbacksImpl::DakCallbacksImpl() : m_worker([this] { Run(); }) {}

DakCallbacksImpl::~DakCallbacksImpl()
{
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_stop = true;
    }
    m_changed.notify_all();
    m_worker.join();
}

void DakCallbacksImpl::SetClient(GWC::IDakCallbacks* client)
{
    Drain();
    m_client = client;
}

void DakCallbacksImpl::Run()
{
    std::unique_lock<std::mutex> g(m_lock);
    for (;;) {
        m_changed.wait(g, [this] { return m_stop || !m_calls.empty(); });
        if (m_calls.empty())
            return;
        auto call = std::move(m_calls.front());
        m_calls.pop_front();
        g.unlock();
        call();
        g.lock();
        ++m_done;
        m_changed.notify_all();
    }
}

void DakCallbacksImpl::Post(std::function<void()> call, bool wait)
{
    std::unique_lock<std::mutex> g(m_lock);
    if (m_stop)
        return;
    m_calls.push_back(std::move(call));
    const std::size_t ticket = ++m_posted;
    m_changed.notify_all();
    if (wait)
        m_changed.wait(g, [&] { return m_done >= ticket; });
}

void DakCallbacksImpl::Drain()
{
    std::unique_lock<std::mutex> g(m_lock);
    m_changed.wait(g, [&] { return m_done >= m_posted || m_stop; });
}

void DakCallbacksImpl::OnRequest0(void* data, GWC::DakCompletion completion)
{
    if (GWC::IDakCallbacks* c = m_client)
        Post([c, data, completion] { c->OnRequest0(data, completion); }, false);
}

void DakCallbacksImpl::OnRequest1(void* data, GWC::DakCompletion completion)
{
    if (GWC::IDakCallbacks* c = m_client)
        Post([c, data, completion] { c->OnRequest1(data, completion); }, false);
}

void DakCallbacksImpl::OnMatchTick(std::int32_t const* record)
{
    GWC::IDakCallbacks* c = m_client;
    if (!c)
        return;
    std::int32_t copy[3] = {record ? record[0] : 0, record ? record[1] : 0, record ? record[2] : 0};
    Post([c, copy] { c->OnMatchTick(copy); }, true);
}

void DakCallbacksImpl::OnUserRecordReport(std::int32_t side, std::int32_t userIndex, std::int32_t value)
{
    if (GWC::IDakCallbacks* c = m_client)
        Post([=] { c->OnUserRecordReport(side, userIndex, value); }, false);
}

void DakCallbacksImpl::OnMatchEventReport(GWC::DakEventRecord event)
{
    if (GWC::IDakCallbacks* c = m_client)
        Post([=] { c->OnMatchEventReport(event); }, false);
}

std::uint8_t DakCallbacksImpl::OnCheckChatWord(char16_t const* text)
{
    GWC::IDakCallbacks* c = m_client;
    if (!c || !text)
        return 0;
    std::u16string copy(text);
    std::uint8_t answer = 0;
    Post([&] { answer = c->OnCheckChatWord(copy.c_str()); }, true);
    return answer;
}

void* DakCallbacksImpl::OnRequestAllocateIRData(std::uint32_t size)
{
    return m_client ? m_client->OnRequestAllocateIRData(size) : nullptr;
}

void DakCallbacksImpl::OnReleaseIRData()
{
    if (m_client)
        m_client->OnReleaseIRData();
}

} // namespace MPPS
