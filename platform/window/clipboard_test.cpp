// The text clipboard: in-process with the offscreen driver, and against a
// real X display, where another program (xclip) reads what we copied and
// gives us what it copied. The X cases run this test program again as the
// clipboard-holding program.
#include "platform/base/utf.h"
#include "platform/window/clipboard.h"
#include "platform/window/xvfb_test_support.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Korean, CJK, a symbol outside the basic plane: no code page holds all.
constexpr char16_t kText[] = u"감독 Kim 中文 \U0001F600";

class ClipboardX : public XvfbTest {
protected:
    ClipboardX() : XvfbTest("ob2_clipboard_") {}
    bool HaveTools() const { return !display.empty() && IsExecutable("/usr/bin/xclip"); }
    pid_t Helper(std::string const& mode, std::string const& out)
    {
        return SpawnProgram({"/proc/self/exe", "--gtest_filter=ClipboardHelper.Run"},
                            {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "OB2_CLIPBOARD_HELPER=" + mode}, out);
    }
    bool WaitForText(std::string const& file, std::string const& text, std::chrono::seconds limit)
    {
        return WaitForFileText(file, text, limit);
    }
};

} // namespace

// The clipboard-holding program of the X cases: "copy" puts the text on
// the clipboard and serves it (SDL answers other programs' requests while
// it pumps its events) until it is ended; "paste" prints what it reads.
TEST(ClipboardHelper, Run)
{
    char const* mode = std::getenv("OB2_CLIPBOARD_HELPER");
    if (!mode)
        GTEST_SKIP() << "runs only as the clipboard program of the ClipboardX tests";
    if (std::string(mode) == "copy") {
        ASSERT_TRUE(platform::SetClipboardUtf16(kText));
        std::printf("copied\n");
        std::fflush(stdout);
        for (int i = 0; i < 3000; ++i) {
            SDL_PumpEvents();
            SDL_Delay(5);
        }
        return;
    }
    std::printf("[%s]\n", platform::Utf16ToUtf8(platform::GetClipboardUtf16()).c_str());
    std::fflush(stdout);
}

TEST(Clipboard, HoldsUnicodeTextInProcess)
{
    ASSERT_TRUE(platform::SetClipboardUtf16(kText));
    EXPECT_TRUE(platform::HasClipboardText());
    EXPECT_EQ(platform::GetClipboardUtf16(), kText);
    ASSERT_TRUE(platform::SetClipboardUtf16(u""));
    EXPECT_FALSE(platform::HasClipboardText());
    EXPECT_EQ(platform::GetClipboardUtf16(), u"");
}

TEST_F(ClipboardX, AnotherProgramReadsWhatWeCopied)
{
    if (!HaveTools())
        GTEST_SKIP() << "no Xvfb or xclip";
    std::string helperOut = (dir / "helper.txt").string(), xclipOut = (dir / "xclip.txt").string();
    helper = Helper("copy", helperOut);
    ASSERT_GT(helper, 0);
    ASSERT_TRUE(WaitForText(helperOut, "copied", 20s)) << ReadTextFile(helperOut);
    xclip = SpawnProgram({"/usr/bin/xclip", "-o", "-selection", "clipboard"}, {"DISPLAY=" + display}, xclipOut);
    ASSERT_GT(xclip, 0);
    int status = WaitForProcess(xclip, 20s);
    ASSERT_NE(status, -1) << "xclip got no answer";
    EXPECT_EQ(ReadTextFile(xclipOut), platform::Utf16ToUtf8(kText));
}

TEST_F(ClipboardX, WeReadWhatAnotherProgramCopied)
{
    if (!HaveTools())
        GTEST_SKIP() << "no Xvfb or xclip";
    std::string in = (dir / "in.txt").string(), xclipOut = (dir / "xclip.txt").string();
    std::ofstream(in, std::ios::binary) << platform::Utf16ToUtf8(kText);
    // In the foreground, serving the selection until it is ended.
    xclip = SpawnProgram({"/usr/bin/xclip", "-quiet", "-i", "-selection", "clipboard"}, {"DISPLAY=" + display},
                         xclipOut, in);
    ASSERT_GT(xclip, 0);
    std::string want = "[" + platform::Utf16ToUtf8(kText) + "]";
    std::string helperOut = (dir / "helper.txt").string();
    // xclip owns the selection shortly after it starts: ask until it does.
    bool read = false;
    for (int attempt = 0; attempt < 50 && !read; ++attempt) {
        helper = Helper("paste", helperOut);
        ASSERT_GT(helper, 0);
        ASSERT_NE(WaitForProcess(helper, 20s), -1);
        read = ReadTextFile(helperOut).find(want) != std::string::npos;
        if (!read)
            std::this_thread::sleep_for(100ms);
    }
    EXPECT_TRUE(read) << ReadTextFile(helperOut);
}
