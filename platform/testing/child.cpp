#include "platform/testing/child.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

extern char** environ;

namespace {

ChildEnd EndOf(int pid)
{
    ChildEnd end;
    if (pid <= 0)
        return end;
    end.started = true;
    int status = 0;
    int rc;
    do
        rc = waitpid(pid, &status, 0);
    while (rc < 0 && errno == EINTR);
    if (rc != pid)
        return end;
    if (WIFEXITED(status)) {
        end.exited = true;
        end.code = WEXITSTATUS(status);
    }
    end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    end.killed = end.signal == SIGKILL;
    return end;
}

std::string NameOf(std::string const& entry)
{
    return entry.substr(0, entry.find('='));
}

} // namespace

ChildProcess::ChildProcess(std::function<void()> const& body)
{
    const pid_t pid = fork();
    if (pid == 0) {
        body();
        _exit(0);
    }
    m_pid = pid;
}

ChildProcess::~ChildProcess()
{
    if (m_pid > 0) {
        Kill();
        Wait();
    }
}

void ChildProcess::Kill()
{
    if (m_pid > 0)
        kill(m_pid, SIGKILL);
}

ChildEnd ChildProcess::Wait()
{
    ChildEnd end = EndOf(m_pid);
    m_pid = -1;
    return end;
}

ChildEnd ChildProcess::WaitAtMost(int milliseconds)
{
    for (int waited = 0; m_pid > 0 && waited < milliseconds; waited += 10) {
        siginfo_t info {};
        if (waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == m_pid)
            return Wait();
        timespec tick {0, 10 * 1000 * 1000};
        nanosleep(&tick, nullptr);
    }
    Kill();
    return Wait();
}

void EndChildNow(int code)
{
    _exit(code);
}

void KillThisProcess()
{
    raise(SIGKILL);
    _exit(127); // not reached: the kill cannot be caught or ignored
}

void WaitToBeKilled()
{
    for (;;)
        pause();
}

bool IsExecutable(std::string const& path)
{
    return access(path.c_str(), X_OK) == 0;
}

std::vector<std::string> ChildEnvironment(std::vector<std::string> const& set, std::vector<std::string> const& unset)
{
    std::vector<std::string> env = set;
    for (char** e = environ; *e; ++e) {
        std::string const entry = *e;
        const std::string name = NameOf(entry);
        bool drop = false;
        for (auto const& u : unset)
            drop |= name == u;
        for (auto const& s : set)
            drop |= name == NameOf(s);
        if (!drop)
            env.push_back(entry);
    }
    return env;
}

int SpawnChild(std::vector<std::string> const& args, std::vector<std::string> const& set,
               std::vector<std::string> const& unset)
{
    if (args.empty())
        return 0;
    std::vector<std::string> env = ChildEnvironment(set, unset);
    std::vector<std::string> argStore = args;
    std::vector<char*> argv = NullEnded(argStore), envp = NullEnded(env);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0)
        return 0;
    return pid;
}

ChildEnd WaitForChild(int pid)
{
    return EndOf(pid);
}

ChildEnd RunProgram(std::vector<std::string> const& args, std::vector<std::string> const& set,
                    std::vector<std::string> const& unset)
{
    return WaitForChild(SpawnChild(args, set, unset));
}
