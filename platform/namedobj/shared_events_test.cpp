// Named events between two processes: the test program runs itself again
// as the other process (the helper test below, which does nothing unless
// its environment asks it to).
#include "platform/base/handles.h"
#include "platform/base/lasterror.h"
#include "platform/base/sync.h"
#include "platform/base/threads.h"
#include "platform/base/utf.h"
#include "platform/namedobj/shared_events.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

struct Handle {
    HANDLE h;
    explicit Handle(HANDLE v) : h(v) {}
    ~Handle()
    {
        if (h)
            CloseHandle(h);
    }
    operator HANDLE() const { return h; }
};

// Starts this program as the helper with "mode name"; in the user's own
// name space (where his programs run, with none set) when asked.
pid_t StartHelper(const std::string& action, bool usersOwn = false)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (!usersOwn || std::strncmp(*e, "OB2_OBJECT_NAMESPACE=", 21) != 0)
            env.emplace_back(*e);
    // Set and empty: the test programs' entry leaves it so.
    if (usersOwn)
        env.push_back("OB2_OBJECT_NAMESPACE=");
    env.push_back("OB2_EVENT_HELPER=" + action);
    std::vector<char*> envp;
    for (auto& v : env)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    std::string self = "/proc/self/exe";
    std::string filter = "--gtest_filter=SharedEventsHelper.Act";
    char* argv[] = {self.data(), filter.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv, envp.data()) != 0)
        return -1;
    return pid;
}

int WaitHelper(pid_t pid)
{
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

}  // namespace

TEST(SharedEventsHelper, Act)
{
    const char* action = std::getenv("OB2_EVENT_HELPER");
    if (!action)
        GTEST_SKIP() << "runs only as the other process of the shared-event tests";
    std::string a = action;
    const std::string mode = a.substr(0, a.find(' '));
    const std::u16string name = platform::Utf8ToUtf16(a.substr(a.find(' ') + 1));
    if (mode == "set") {
        Sleep(100);  // the other side is waiting by then
        HANDLE h = OpenEventW(EVENT_ALL_ACCESS, FALSE, name.c_str());
        _exit(h && SetEvent(h) ? 0 : 1);
    }
    if (mode == "open")
        _exit(OpenEventW(EVENT_ALL_ACCESS, FALSE, name.c_str()) ? 0 : 3);
    if (mode == "createset") {
        HANDLE h = CreateEventW(nullptr, TRUE, TRUE, name.c_str());
        _exit(h && GetLastError() == ERROR_SUCCESS ? 0 : 1);
    }
    if (mode == "hold") {
        // Holds the event until the other side sets "<name>.release".
        HANDLE h = CreateEventW(nullptr, TRUE, FALSE, name.c_str());
        HANDLE release = CreateEventW(nullptr, TRUE, FALSE, (name + u".release").c_str());
        _exit(h && release && WaitForSingleObject(release, 10000) == WAIT_OBJECT_0 ? 0 : 1);
    }
    if (mode == "dielocked") {
        // Ends while it holds the lock of the name space's table.
        HANDLE h = CreateEventW(nullptr, TRUE, FALSE, name.c_str());
        platform::LockSharedObjects();
        _exit(h ? 0 : 1);
    }
    _exit(2);
}

TEST(SharedEvents, AnotherProcessSettingQuitEndsAWaitHere)
{
    Handle quit(CreateEventW(nullptr, TRUE, FALSE, u"Quit"));
    ASSERT_NE(quit.h, nullptr);
    pid_t helper = StartHelper("set Quit");
    ASSERT_GT(helper, 0);
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(WaitForSingleObject(quit, 10000), WAIT_OBJECT_0);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
    EXPECT_EQ(WaitHelper(helper), 0);
    // Manual reset: it stays set for every later look, in this process too.
    Handle again(CreateEventW(nullptr, TRUE, FALSE, u"Quit"));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(WaitForSingleObject(again, 0), WAIT_OBJECT_0);
}

// A test program's "Quit" is its own: the user's client, in his own name
// space, neither sees it nor is ended by it.
TEST(SharedEvents, ATestProgramsEventsAreApartFromTheUsersOwn)
{
    Handle quit(CreateEventW(nullptr, TRUE, FALSE, u"Quit"));
    ASSERT_NE(quit.h, nullptr);
    pid_t helper = StartHelper("open Quit", true);
    ASSERT_GT(helper, 0);
    EXPECT_EQ(WaitHelper(helper), 3) << "the user's own processes saw this test's event";
    helper = StartHelper("open Quit");
    ASSERT_GT(helper, 0);
    EXPECT_EQ(WaitHelper(helper), 0) << "a process this test starts shares its name space";
}

TEST(SharedEvents, AutoResetEventSetElsewhereIsTakenByOneWait)
{
    Handle e(CreateEventW(nullptr, FALSE, FALSE, u"Auto.shared"));
    pid_t helper = StartHelper("set Auto.shared");
    ASSERT_GT(helper, 0);
    EXPECT_EQ(WaitForSingleObject(e, 10000), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitHelper(helper), 0);
}

TEST(SharedEvents, AnEventHeldByALiveProcessExistsAndOneOfAnEndedProcessIsMadeAfresh)
{
    // The helper created the event set and ended: nothing of it is left.
    pid_t helper = StartHelper("createset Gone.event");
    ASSERT_GT(helper, 0);
    ASSERT_EQ(WaitHelper(helper), 0);
    EXPECT_EQ(OpenEventW(SYNCHRONIZE, FALSE, u"Gone.event"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    {
        Handle fresh(CreateEventW(nullptr, TRUE, FALSE, u"Gone.event"));
        EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
        EXPECT_EQ(WaitForSingleObject(fresh, 0), WAIT_TIMEOUT);
    }

    // Held by a live helper: a create here finds it.
    helper = StartHelper("hold Held.event");
    ASSERT_GT(helper, 0);
    HANDLE release = nullptr;
    for (int i = 0; i < 500 && !release; ++i) {
        release = OpenEventW(EVENT_ALL_ACCESS, FALSE, u"Held.event.release");
        if (!release)
            Sleep(10);
    }
    ASSERT_NE(release, nullptr);
    Handle held(CreateEventW(nullptr, FALSE, TRUE, u"Held.event"));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_EQ(WaitForSingleObject(held, 0), WAIT_TIMEOUT);  // the creator's settings hold
    SetEvent(release);
    EXPECT_EQ(WaitHelper(helper), 0);
    CloseHandle(release);
}

// A process that ends while it holds the table's lock leaves the lock to
// the next taker, which owns it and goes on: the next run in the same name
// space creates, opens and waits on events as before.
TEST(SharedEvents, ALockLeftByAnEndedProcessIsTakenOver)
{
    pid_t helper = StartHelper("dielocked Died.event");
    ASSERT_GT(helper, 0);
    ASSERT_EQ(WaitHelper(helper), 0);
    Handle fresh(CreateEventW(nullptr, TRUE, FALSE, u"Died.event"));
    ASSERT_NE(fresh.h, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);  // its holder has ended
    EXPECT_EQ(WaitForSingleObject(fresh, 0), WAIT_TIMEOUT);
    // A second helper in the same name space sets it: the lock still works
    // across processes.
    helper = StartHelper("set Died.event");
    ASSERT_GT(helper, 0);
    EXPECT_EQ(WaitForSingleObject(fresh, 10000), WAIT_OBJECT_0);
    EXPECT_EQ(WaitHelper(helper), 0);
}
