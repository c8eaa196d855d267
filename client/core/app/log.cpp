#include "client/core/app/log.h"

#include "platform/base/clocks.h"
#include "platform/base/threads.h"
#include "platform/trace/trace.h"

#include <cstdio>

CLog::CHANNEL const CLog::kChannels[7] = {
    {0, "zozarave_default", LOG_TIMESTAMP},
    {0, "zozarave_packet", LOG_TIMESTAMP},
    {0, "zozarave_gameevent", LOG_TIMESTAMP},
    {0, "zozarave_careerevent", LOG_TIMESTAMP},
    {0, "zozarave_kicktakermarkman", LOG_TIMESTAMP},
    {0, "zozarave_timeprofiler", LOG_TIMESTAMP},
    {0, nullptr, 0},
};

namespace {
std::mutex g_sinkLock;
CLog::LineSink g_sink;
thread_local CLogHold* t_hold = nullptr;
} // namespace

CLogHold::CLogHold() : m_outer(t_hold) { t_hold = this; }
CLogHold::~CLogHold() { t_hold = m_outer; }

CLog::CLog() = default;

CLog::~CLog()
{
    Stop();
}

void CLog::Stop()
{
    m_stop = true;
    if (GetThreadHandle()) {
        Join(this);
        CloseThreadHandle();
    }
}

void CLog::SetLineSink(LineSink sink)
{
    std::lock_guard<std::mutex> g(g_sinkLock);
    g_sink = std::move(sink);
}

void CLog::Init(CHANNEL const* channels)
{
    m_hasTable = false;
    m_channels.clear();
    for (CHANNEL const* c = channels;; ++c) {
        m_channels.push_back(Channel {c->id, c->name ? c->name : "", c->flags});
        if (!c->id && !c->name && !c->flags)
            break;
    }
    m_hasTable = true;
    m_stop = false;
    if (!GetThreadHandle())
        Start(this, THREAD_PRIORITY_BELOW_NORMAL);
    char version[32];
    std::snprintf(version, sizeof version, "%d.%d", kProgramVersionMajor, kProgramVersionMinor);
    WriteF(0, LOG_INFO, "[Binary Version] : %s, [Build Date] : %u", version, kBuildNumber);
}

void CLog::Write(int channel, DWORD level, char const* format, va_list args)
{
    if (!m_hasTable || channel < 0 || channel >= ChannelCount())
        return;
    DWORD bits = level | m_channels[channel].flags;
    SYSTEMTIME t {};
    GetLocalTime(&t);
    char prefix[1024];
    int n = std::snprintf(prefix, sizeof prefix, "%02d-%02d:%02d:%02d] ", t.wDay, t.wHour, t.wMinute, t.wSecond);
    std::string line(prefix, static_cast<size_t>(n));
    if (bits & LOG_INFO)
        line += "* ";
    else if (bits & LOG_ERROR)
        line += "! ";
    if (bits & LOG_THREAD_ID) {
        n = std::snprintf(prefix, sizeof prefix, "[%u] ", GetCurrentThreadId());
        line.append(prefix, static_cast<size_t>(n));
    }
    if (bits & LOG_TIMESTAMP) {
        GetLocalTime(&t);
        n = std::snprintf(prefix, sizeof prefix, "%04d%02d%02d%02d%02d%02d ", t.wYear, t.wMonth, t.wDay, t.wHour,
                          t.wMinute, t.wSecond);
        line.append(prefix, static_cast<size_t>(n));
    }
    // Format into 1024 bytes, doubling on truncation up to 65536, after
    // which the cut text is used.
    std::string message;
    for (size_t size = 1024;; size *= 2) {
        message.assign(size, '\0');
        va_list copy;
        va_copy(copy, args);
        int len = std::vsnprintf(message.data(), size, format, copy);
        va_end(copy);
        if (len < 0) {
            message.clear();
            break;
        }
        if (static_cast<size_t>(len) < size || size >= 65536) {
            message.resize(std::min(static_cast<size_t>(len), size - 1));
            break;
        }
    }
    line += message;
    if (t_hold) {
        t_hold->m_lines.push_back(HeldLine {channel, std::move(line)});
        return;
    }
    Finish(channel, line);
}

void CLog::Finish(int channel, std::string const& line)
{
    {
        std::lock_guard<std::mutex> g(g_sinkLock);
        if (g_sink)
            g_sink(channel, line);
    }
    if (IsTraceEnabled())
        TraceLine(m_channels[channel].name + ": " + line);
    // The line ends here: nothing is queued for the writer.
}

void CLog::Release(std::vector<HeldLine> const& lines)
{
    for (HeldLine const& l : lines)
        if (m_hasTable && l.channel >= 0 && l.channel < ChannelCount())
            Finish(l.channel, l.line);
}

void CLog::WriteF(int channel, DWORD level, char const* format, ...)
{
    va_list args;
    va_start(args, format);
    Write(channel, level, format, args);
    va_end(args);
}

DWORD CLog::Run(DWORD, ZThreadStart* start)
{
    SignalStarted(start);
    do {
        for (int i = 0; i < 30 && !m_stop; ++i)
            Sleep(100);
        std::vector<std::string> local;
        {
            std::lock_guard<std::mutex> g(m_pendingLock);
            local.swap(m_pending);
        }
    } while (!m_stop);
    return 0;
}

CLog& GetLog()
{
    static CLog log;
    return log;
}

void LogInfo(char const* format, ...)
{
    va_list args;
    va_start(args, format);
    GetLog().Write(0, LOG_INFO, format, args);
    va_end(args);
}

void LogError(char const* format, ...)
{
    va_list args;
    va_start(args, format);
    GetLog().Write(0, LOG_ERROR, format, args);
    va_end(args);
}

void LogInfoTo(int channel, char const* format, ...)
{
    va_list args;
    va_start(args, format);
    GetLog().Write(channel, LOG_INFO, format, args);
    va_end(args);
}
