#pragma once
// Child processes for tests: a copy of the test process that runs part of a
// test and is then waited for or killed, and programs run to their end.
#include <functional>
#include <string>
#include <vector>

// How a child process ended.
struct ChildEnd {
    bool started = false; // false when no process could be made
    bool exited = false;  // it ended through an exit, with `code`
    int code = -1;
    bool killed = false;  // it was ended by the uncatchable kill signal
    int signal = 0;       // the signal that ended it, 0 when none did
};

// A copy of this process that runs `body` and then ends with code 0. The
// copy ends without exit handlers or static destructors: those belong to
// the parent's test run, and its output buffers are the parent's too.
class ChildProcess {
public:
    explicit ChildProcess(std::function<void()> const& body);
    // A child still running is killed and waited for.
    ~ChildProcess();
    ChildProcess(ChildProcess const&) = delete;
    ChildProcess& operator=(ChildProcess const&) = delete;

    bool Started() const { return m_pid > 0; }
    // Sends the uncatchable kill; Wait() then tells how it ended.
    void Kill();
    ChildEnd Wait();
    // Wait, but a child still running after `milliseconds` is killed first:
    // a safety net for tests of code that must not hang.
    ChildEnd WaitAtMost(int milliseconds);

private:
    int m_pid = -1;
};

// In a child: ends it at once with `code` (no exit handlers).
[[noreturn]] void EndChildNow(int code);
// In a child: ends it the way the uncatchable kill from outside would.
[[noreturn]] void KillThisProcess();
// In a child: sleeps until it is killed.
[[noreturn]] void WaitToBeKilled();

// Whether this user may run the file at `path`.
bool IsExecutable(std::string const& path);

// This process's environment less the variables named in `unset`, with the
// `set` entries ("NAME=value") in place of inherited ones of the same name.
std::vector<std::string> ChildEnvironment(std::vector<std::string> const& set,
                                          std::vector<std::string> const& unset = {});

// The strings' characters as the null-ended pointer list that program
// start-up takes; valid while `strings` lives unchanged.
inline std::vector<char*> NullEnded(std::vector<std::string>& strings)
{
    std::vector<char*> list;
    for (auto& s : strings)
        list.push_back(s.data());
    list.push_back(nullptr);
    return list;
}

// Starts a program (a bare name is looked up on PATH) with that environment;
// it inherits this process's open descriptors. Its process id, or 0 when it
// could not be started.
int SpawnChild(std::vector<std::string> const& args, std::vector<std::string> const& set = {},
               std::vector<std::string> const& unset = {});
// Waits for a child started by SpawnChild.
ChildEnd WaitForChild(int pid);

// SpawnChild, then WaitForChild.
ChildEnd RunProgram(std::vector<std::string> const& args, std::vector<std::string> const& set = {},
                    std::vector<std::string> const& unset = {});
