// The billing agent's channel: frames both ways, a frame too long to take,
// the folder's mode, a closed connection, and a listener of another user.
#include "platform/ipc/agentchannel.h"

#include "platform/testing/scopedenv.h"
#include "platform/testing/tempname.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using platform::AgentChannel;
using platform::AgentFrame;

namespace {

struct AgentFolder {
    fs::path path = UniqueTempPath("ob2-agentchannel");
    ScopedEnv env {"OB2_CASH_AGENT_DIR", path.string()};
    ~AgentFolder()
    {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

} // namespace

TEST(AgentChannel, FramesBothWaysAndTheFolderIsTheUsersOwn)
{
    AgentFolder folder;
    AgentChannel listener;
    ASSERT_TRUE(listener.Listen("E3FF159D-B7D4-517b-0312-66C43ED09DFA"));
    struct stat st {};
    ASSERT_EQ(stat(folder.path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    AgentChannel client;
    ASSERT_TRUE(client.Connect("E3FF159D-B7D4-517b-0312-66C43ED09DFA"));
    AgentChannel agent = listener.Accept(5000);
    ASSERT_TRUE(agent.IsOpen());

    ASSERT_TRUE(client.Send(AgentFrame::kRequest, "93920A00"));
    AgentFrame kind {};
    std::string bytes;
    ASSERT_EQ(agent.Receive(kind, bytes, 5000), 1);
    EXPECT_EQ(kind, AgentFrame::kRequest);
    EXPECT_EQ(bytes, "93920A00");
    ASSERT_TRUE(agent.Send(AgentFrame::kAcknowledged, ""));
    ASSERT_TRUE(agent.Send(AgentFrame::kReply, "CASH=5000"));
    ASSERT_EQ(client.Receive(kind, bytes, 5000), 1);
    EXPECT_EQ(kind, AgentFrame::kAcknowledged);
    EXPECT_TRUE(bytes.empty());
    ASSERT_EQ(client.Receive(kind, bytes, 5000), 1);
    EXPECT_EQ(kind, AgentFrame::kReply);
    EXPECT_EQ(bytes, "CASH=5000");
    // Nothing waiting: no frame, the channel still open.
    EXPECT_EQ(client.Receive(kind, bytes, 0), 0);
    EXPECT_TRUE(client.IsOpen());

    agent.Close();
    EXPECT_EQ(client.Receive(kind, bytes, 5000), -1);
    EXPECT_FALSE(client.IsOpen());
}

TEST(AgentChannel, AFrameLongerThanTakenIsDroppedAndTheNextOneRead)
{
    AgentFolder folder;
    AgentChannel listener;
    ASSERT_TRUE(listener.Listen("agent"));
    AgentChannel client;
    ASSERT_TRUE(client.Connect("agent"));
    AgentChannel agent = listener.Accept(5000);
    ASSERT_TRUE(agent.IsOpen());
    // The sender refuses what the receiver would not take.
    EXPECT_FALSE(agent.Send(AgentFrame::kReply, std::string(platform::kAgentFrameMax, 'x')));
    ASSERT_TRUE(agent.Send(AgentFrame::kReply, std::string(platform::kAgentFrameMax - 1, 'y')));
    ASSERT_TRUE(agent.Send(AgentFrame::kReply, "CASH=1"));
    AgentFrame kind {};
    std::string bytes;
    ASSERT_EQ(client.Receive(kind, bytes, 5000), 1);
    EXPECT_EQ(bytes.size(), platform::kAgentFrameMax - 1);
    ASSERT_EQ(client.Receive(kind, bytes, 5000), 1);
    EXPECT_EQ(bytes, "CASH=1");
}

TEST(AgentChannel, NoListenerAndUnusableTitlesAreNotFound)
{
    AgentFolder folder;
    AgentChannel client;
    EXPECT_FALSE(client.Connect("agent"));
    EXPECT_FALSE(client.Connect("../agent"));
    EXPECT_FALSE(client.Connect(""));
    EXPECT_TRUE(platform::AgentChannelPath("a/b").empty());
}

TEST(AgentChannel, AFolderOpenToOthersIsRefused)
{
    AgentFolder folder;
    fs::create_directories(folder.path);
    fs::permissions(folder.path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    EXPECT_TRUE(platform::AgentChannelFolder().empty());
    AgentChannel listener;
    EXPECT_FALSE(listener.Listen("agent"));
}

// A listener of another user whose socket sits in the user's folder (put
// there by root): the client connects, sees the peer's uid and refuses it.
TEST(AgentChannel, AListenerOfAnotherUserIsRefused)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to run a listener as another user";
    AgentFolder folder;
    ASSERT_FALSE(platform::AgentChannelFolder().empty());
    const fs::path theirs = UniqueTempPath("ob2-agentchannel-other");
    fs::create_directories(theirs);
    fs::permissions(theirs, fs::perms::owner_all);
    ASSERT_EQ(chown(theirs.c_str(), 65534, 65534), 0);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        setenv("OB2_CASH_AGENT_DIR", theirs.c_str(), 1);
        if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0)
            _exit(3);
        AgentChannel listener;
        if (!listener.Listen("agent"))
            _exit(4);
        const char one = 1;
        if (write(ready[1], &one, 1) != 1)
            _exit(5);
        listener.Accept(5000);
        _exit(0);
    }
    close(ready[1]);
    char got = 0;
    const bool listening = read(ready[0], &got, 1) == 1;
    close(ready[0]);
    if (listening)
        fs::rename(theirs / "agent", folder.path / "agent");
    AgentChannel client;
    const bool connected = listening && client.Connect("agent");
    int status = 0;
    waitpid(child, &status, 0);
    std::error_code ec;
    fs::remove_all(theirs, ec);
    ASSERT_TRUE(listening) << "the other user's listener did not start (" << WEXITSTATUS(status) << ")";
    EXPECT_FALSE(connected);
}
