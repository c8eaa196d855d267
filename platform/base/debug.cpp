// Debugger output, presence and breakpoints.
#include "platform/base/debug.h"

#include <csignal>
#include <cstdio>
#include <cstring>

void OutputDebugStringA(LPCSTR text)
{
    if (!text)
        return;
    std::fputs(text, stderr);
    std::fflush(stderr);
}

BOOL IsDebuggerPresent()
{
    // The kernel reports the tracer's process id; 0 when none is attached.
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return FALSE;
    char line[256];
    BOOL traced = FALSE;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "TracerPid:", 10) == 0) {
            long pid = 0;
            std::sscanf(line + 10, "%ld", &pid);
            traced = pid != 0;
            break;
        }
    std::fclose(f);
    return traced;
}

void DebugBreak()
{
    if (IsDebuggerPresent())
        std::raise(SIGTRAP);
}
