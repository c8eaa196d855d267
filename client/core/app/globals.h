#pragma once
// The client's global objects: built in a fixed order before the entry
// runs, torn down by exit handlers in the reverse order of registration
// after it returns.
//
// First come the three pools, the recyclers' exit handler, the crash
// handler and the sockets' start-up; every other global depends only on
// those and on the string routines, so its place after them is free.
#include "platform/base/sync.h"
#include "platform/base/wintypes.h"

#include <functional>
#include <string>
#include <vector>

class CGlobalInitList {
public:
    using Action = std::function<void()>;
    // Runs init now (when given) and registers exit to run at teardown.
    void Run(char const* name, Action const& init, Action exit);
    // Runs the registered exit actions, newest first, and forgets them.
    void RunExitHandlers();
    // Names in the order their initialisers ran / their exit actions ran.
    std::vector<std::string> const& InitOrder() const { return m_initOrder; }
    std::vector<std::string> const& ExitOrder() const { return m_exitOrder; }
    size_t PendingExitHandlers() const { return m_exits.size(); }

private:
    struct Entry {
        std::string name;
        Action exit;
    };
    std::vector<Entry> m_exits;
    std::vector<std::string> m_initOrder;
    std::vector<std::string> m_exitOrder;
};

// Builds every global of the client into list, in order (see above).
void InitClientGlobals(CGlobalInitList& list);
// The program's list: built once before the entry runs, torn down at
// process exit (registered with the C run-time's exit handlers).
void InitProgramGlobals();
CGlobalInitList& GetProgramGlobals();

// The six process-wide locks (spin count 4000) that live as long as the
// globals; index 0 is the log writer's.
constexpr int kGlobalLockCount = 6;
constexpr int kLogWriterLock = 0;
CRITICAL_SECTION* GetGlobalLock(int index);

// The local time taken when the globals were built.
SYSTEMTIME const& GetStartupLocalTime();

// Sockets start-up (version 2.0) and its clean-up, which waits while a
// socket operation is marked busy, at most 50 times 100 ms.
bool StartSockets();
void StopSockets();
void SetSocketsBusy(bool busy);
// Tests: the wait between looks at the busy flag (100 ms).
void SetSocketsBusyPollForTests(DWORD milliseconds);
