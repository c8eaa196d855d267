#include "platform/trace/trace.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

bool IsTraceEnabled()
{
    static bool const enabled = std::getenv("OB2_TRACE") != nullptr;
    return enabled;
}

void TraceLine(std::string_view line)
{
    if (!IsTraceEnabled())
        return;
    static std::mutex lock;
    std::lock_guard<std::mutex> g(lock);
    std::fwrite(line.data(), 1, line.size(), stderr);
    if (line.empty() || line.back() != '\n')
        std::fputc('\n', stderr);
}
