#pragma once
// The runtime's start-up and shut-down: run once when the library is
// loaded and unloaded (and by whoever links the runtime statically).
namespace jx::core {

struct ProcessorFeatures {
    bool mmx;
    bool sse;
    bool sse2;
};

// Probed once at start-up.
const ProcessorFeatures& Features();

// Idempotent; returns true once the runtime is up.
bool StartRuntime();
void StopRuntime();
bool RuntimeStarted();

}  // namespace jx::core
