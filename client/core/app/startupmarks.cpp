#include "client/core/app/startupmarks.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

void MarkStartupPhase(char const* phase)
{
    static const bool on = std::getenv("OB2_STARTUP_MARKS") != nullptr;
    if (!on)
        return;
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    const long long us = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
    std::fprintf(stderr, "OB2Client: start-up mark %s %lld\n", phase, us);
    std::fflush(stderr);
}
