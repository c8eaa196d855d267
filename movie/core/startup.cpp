#include "movie/core/startup.h"

#include <mutex>

#include "movie/core/registry.h"
#include "movie/core/thread.h"
#include "movie/core/timing.h"
#include "movie/fs/filesystem.h"
#include "platform/base/sysinfo.h"

namespace jx::core {

namespace {

ProcessorFeatures Probe()
{
    return ProcessorFeatures{IsProcessorFeaturePresent(PF_MMX_INSTRUCTIONS_AVAILABLE) != 0,
                             IsProcessorFeaturePresent(PF_XMMI_INSTRUCTIONS_AVAILABLE) != 0,
                             IsProcessorFeaturePresent(PF_XMMI64_INSTRUCTIONS_AVAILABLE) != 0};
}

bool g_started = false;
std::mutex g_startLock;

// Loading the library starts the runtime; unloading it stops it.
struct AutoStart {
    AutoStart() { StartRuntime(); }
    ~AutoStart() { StopRuntime(); }
} g_autoStart;

}  // namespace

const ProcessorFeatures& Features()
{
    static const ProcessorFeatures features = Probe();
    return features;
}

bool StartRuntime()
{
    std::lock_guard<std::mutex> hold(g_startLock);
    if (g_started)
        return true;
    // The thread table and its thread-local slot come up with the first use
    // of the thread functions; the rest in this order.
    ThreadTableSize();
    ResetProcessorSettings();
    AcquireRegistry();
    PerformanceCounter();
    Features();
    filesystem::StartFileSystemDefaults();
    g_started = true;
    return true;
}

void StopRuntime()
{
    std::lock_guard<std::mutex> hold(g_startLock);
    if (!g_started)
        return;
    ReleaseRegistry();
    g_started = false;
}

bool RuntimeStarted()
{
    std::lock_guard<std::mutex> hold(g_startLock);
    return g_started;
}

}  // namespace jx::core
