#pragma once
// For tests: the factory started in a window of the given size, 32-bit, as
// the client starts it.
#include "engine/bridge/dakfactory.h"
#include "engine/platform/sys/asyncfile.h"

inline bool StartFactoryWindowed(GWC::DakFactory& factory, std::int32_t width, std::int32_t height)
{
    // The client starts the engine once per process, and only the process's
    // exit shuts the asynchronous file loading down: a factory an earlier
    // test started leaves it running, and a second start-up would stop at
    // its initialisation.
    ASYNCFILE_shutdown();
    GWC::DakInitParams p {};
    p.width = width;
    p.height = height;
    p.depth = 32;
    p.windowed = 1;
    return factory.Initialize(&p, nullptr, false);
}
