// The local user's channel: its folder must be the user's own, a message
// goes both ways, and a closed peer reads as 0.
#include "platform/ipc/localchannel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

class LocalChannelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = std::filesystem::temp_directory_path() / ("ob2-ipc-test-" + std::to_string(getpid()));
        std::filesystem::create_directories(root);
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        saved = old ? old : "";
        had = old != nullptr;
        setenv("XDG_RUNTIME_DIR", root.c_str(), 1);
    }
    void TearDown() override
    {
        if (had)
            setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
        std::filesystem::remove_all(root);
    }
    std::filesystem::path root;
    std::string saved;
    bool had = false;
};

} // namespace

TEST_F(LocalChannelTest, AMessageEachWayAndTheClose)
{
    platform::LocalChannel listener;
    ASSERT_TRUE(listener.Listen("t"));
    const std::string path = platform::LocalChannel::PathOf("t");
    struct stat st {};
    ASSERT_EQ(stat(std::filesystem::path(path).parent_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u) << "the folder is the user's alone";
    std::string got;
    std::thread peer([&] {
        platform::LocalChannel c = listener.Accept(5000);
        char b[16];
        bool t = false;
        const int n = c.Receive(b, sizeof b, 5000, &t);
        got.assign(b, n > 0 ? static_cast<std::size_t>(n) : 0);
        c.Send("pong");
    });
    platform::LocalChannel client;
    ASSERT_TRUE(client.Connect("t"));
    ASSERT_TRUE(client.Send("ping"));
    char b[16];
    bool timedOut = false;
    const int n = client.Receive(b, sizeof b, 5000, &timedOut);
    peer.join();
    EXPECT_EQ(got, "ping");
    EXPECT_EQ(std::string(b, n > 0 ? static_cast<std::size_t>(n) : 0), "pong");
    EXPECT_EQ(client.Receive(b, sizeof b, 5000, &timedOut), 0) << "the peer closed";
    EXPECT_FALSE(timedOut);
    // Nothing comes: a time-out.
    listener.Close();
    EXPECT_FALSE(client.Connect("t")) << "nobody listens";
}

TEST_F(LocalChannelTest, AFolderOpenToOthersIsRefused)
{
    const std::string folder = (root / ("ob2-ipc-" + std::to_string(geteuid()))).string();
    std::filesystem::create_directories(folder);
    chmod(folder.c_str(), 0755);
    EXPECT_TRUE(platform::LocalChannel::PathOf("t").empty());
    platform::LocalChannel c;
    EXPECT_FALSE(c.Listen("t"));
    EXPECT_FALSE(c.Connect("t"));
    chmod(folder.c_str(), 0700);
    EXPECT_FALSE(platform::LocalChannel::PathOf("t").empty());
}
