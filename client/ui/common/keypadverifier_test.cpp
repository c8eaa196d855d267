// The keypad's stand-in verifier channel against a listener of the test:
// the request it sends, the reply's first field, the wait's time-out on a
// fake clock with the pump running, and no listener at all.
#include "client/ui/common/keypadverifier.h"

#include "platform/ipc/localchannel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

class KeypadChannel : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* old = std::getenv("OB2_OBJECT_NAMESPACE");
        saved = old ? old : "";
        hadOld = old != nullptr;
        setenv("OB2_OBJECT_NAMESPACE", ("keypadtest-" + std::to_string(getpid())).c_str(), 1);
    }
    void TearDown() override
    {
        if (hadOld)
            setenv("OB2_OBJECT_NAMESPACE", saved.c_str(), 1);
        else
            unsetenv("OB2_OBJECT_NAMESPACE");
    }
    std::string saved;
    bool hadOld = false;
};

// Reads one request line; answers `reply` unless it is null.
std::string Serve(platform::LocalChannel& listener, const char* reply)
{
    platform::LocalChannel c = listener.Accept(5000);
    std::string line;
    char buffer[128];
    bool timedOut = false;
    while (line.find('\n') == std::string::npos) {
        const int n = c.Receive(buffer, sizeof buffer, 5000, &timedOut);
        if (n <= 0)
            break;
        line.append(buffer, static_cast<std::size_t>(n));
    }
    if (reply)
        c.Send(reply);
    else
        c.Receive(buffer, sizeof buffer, 5000, &timedOut);  // held open until the client leaves
    return line;
}

} // namespace

TEST_F(KeypadChannel, TheRequestAndTheReplysFirstField)
{
    platform::LocalChannel listener;
    ASSERT_TRUE(listener.Listen(kKeypadChannelName));
    std::string request;
    std::thread server([&] { request = Serve(listener, "k0pn5s|more|fields\n"); });
    DWORD now = 4242;
    const SKeypadVerdict v = VerifyOverLocalChannel(u"1234567", {[&] { return now; }, [] {}});
    server.join();
    EXPECT_EQ(v.status, 1);
    EXPECT_EQ(v.reply, u"k0pn5s");
    // The tick's two digits (42), then the entry, in base 36.
    const std::string want = std::string(kKeypadRequestName) + "=" + "6ysio7\n";
    EXPECT_EQ(request, want);
    EXPECT_EQ(EncodeKeypadEntry(4242, u"1234567"), u"6ysio7");
}

TEST_F(KeypadChannel, ASilentVerifierTimesOutAfterTenSecondsWhileThePumpRuns)
{
    platform::LocalChannel listener;
    ASSERT_TRUE(listener.Listen(kKeypadChannelName));
    std::thread server([&] { Serve(listener, nullptr); });
    DWORD now = 0;
    int pumped = 0;
    // Each look at the clock is 1000 ms later: the wait ends past 10000.
    const SKeypadVerdict v = VerifyOverLocalChannel(u"1234567", {[&] { return now += 1000; }, [&] { ++pumped; }});
    EXPECT_EQ(v.status, 2);
    EXPECT_TRUE(v.reply.empty());
    EXPECT_GE(pumped, 8);
    EXPECT_LE(pumped, 11);
    listener.Close();
    server.join();
}

TEST_F(KeypadChannel, NoVerifierIsNoAcknowledgementAndAnInstalledOneIsAsked)
{
    const SKeypadVerdict none = VerifyOverLocalChannel(u"0000000", {[] { return DWORD(0); }, [] {}});
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(VerifyKeypadEntry(u"0000000").status, 0);
    SetKeypadVerifier([](std::u16string const& entry) { return SKeypadVerdict {u"seen " + entry, 1}; });
    EXPECT_EQ(VerifyKeypadEntry(u"7").reply, u"seen 7");
    SetKeypadVerifier(nullptr);
}
