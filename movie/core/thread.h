#pragma once
// Threads of the runtime: start with a name, priority and ideal processor,
// a table of thread handles, the current thread's real handle, and the
// process-wide processor settings.
#include <cstdint>

#include "platform/base/wintypes.h"

namespace jx::core {

using ThreadEntry = std::uint32_t (*)(void* argument);
// Runs the entry in whatever frame it sets up; returns the exit code.
using ThreadWrapper = std::uint32_t (*)(ThreadEntry entry, void* argument);

constexpr int kIdealAutomatic = -1;
constexpr int kIdealNone = -2;

struct ThreadParameters {
    std::uint32_t reserved = 0;
    std::uint32_t stackSize = 0;
    int priority = 0;
    int idealProcessor = kIdealAutomatic;
    std::uint8_t flags = 0;
    const char* name = "";
};

// A started thread's handle (closed by the caller), or null.
HANDLE StartThread(ThreadEntry entry, void* argument, const ThreadParameters* parameters = nullptr,
                   ThreadWrapper wrapper = nullptr);
// The priority a thread ends up with: the wanted one, else the next higher
// one the system takes up to 14, else time-critical or idle.
int SetPriority(HANDLE thread, int priority);
// The processor index that a thread started with `ideal` is given.
int ChooseIdealProcessor(int ideal);
// The name recorded for a thread started here (up to 63 characters), or null.
const char* ThreadName(HANDLE thread);
// The ideal processor recorded for a thread started here, or -3.
int ThreadIdealProcessor(HANDLE thread);

// A real handle of the calling thread, cached per thread; owned by the
// runtime's handle table.
HANDLE CurrentThreadHandle();
// Handles the table holds now (after pruning finished threads).
int ThreadTableSize();
constexpr int kThreadTableSlots = 128;
// Thread records come from a static pool of this many, then the heap.
constexpr int kThreadRecordPool = 128;
int ThreadRecordsFromHeap();

// An alertable sleep.
void SleepFor(std::uint32_t milliseconds);
// The processor the caller runs on, or -1 where the system cannot tell.
int ProcessorNumber();

// Process-wide settings of the ideal-processor choice.
void SetAllowedProcessorMask(std::uint64_t mask);
void SetFixedIdealProcessor(int index);  // kIdealNone: no fixed processor
void ResetProcessorSettings();

// The assertion handler installed for users of the runtime (this library
// never calls it): writes the text to the debugger's output and stops at a
// breakpoint in an attached debugger; without one it returns.
using AssertionHandler = void (*)(const char* text, const char* file, int line);
AssertionHandler GetAssertionHandler();

}  // namespace jx::core
