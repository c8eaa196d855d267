/*
 * Runs MessageBoxW with the headless switch on and checks where its answer comes from: a
 * responder, the environment or the box's default. The responder and the environment variables
 * belong to the whole process, so the order of the steps matters. Stderr is captured around the
 * calls, to check the log or to keep it out of the test's output.
 */
#include "platform/msgbox/msgbox.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(MessageBox, HeadlessBoxesGoToTheResponderAndTheLog)
{
    setenv("OB2_HEADLESS", "1", 1);
    ASSERT_TRUE(IsHeadless());
    std::u16string seenText, seenCaption;
    UINT seenType = 0;
    // The lambda writes to locals by reference, so it has to be replaced before the test returns.
    SetMessageBoxResponder([&](std::u16string_view t, std::u16string_view c, UINT type) {
        seenText = t;
        seenCaption = c;
        seenType = type;
        return IDYES;
    });
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxW(nullptr, u"홈페이지로 이동하시겠습니까?", u"Title", MB_YESNO), IDYES);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(seenText, u"홈페이지로 이동하시겠습니까?");
    EXPECT_EQ(seenCaption, u"Title");
    EXPECT_EQ(seenType, MB_YESNO);
    // The three bytes are the UTF-8 form of U+D648, the text's first character, so the log is
    // UTF-8.
    EXPECT_NE(log.find("Title: \xED\x99\x88"), std::string::npos) << log;
    EXPECT_NE(log.find("-> Yes"), std::string::npos);

    // A withheld text reaches the responder but not the log.
    testing::internal::CaptureStderr();
    // The first responder is still installed and its IDYES is passed on, even for a box with only
    // an OK button.
    EXPECT_EQ(MessageBoxW(nullptr, u"new password 90210", u"T", MB_OK | kMessageBoxTextWithheld), IDYES);
    log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(seenText, u"new password 90210");
    EXPECT_EQ(log.find("90210"), std::string::npos) << log;
    EXPECT_NE(log.find("(18 characters withheld)"), std::string::npos) << log;

    // A responder's negative answer leaves the box to the default.
    SetMessageBoxResponder([](std::u16string_view, std::u16string_view, UINT) { return -1; });
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxW(nullptr, u"q", nullptr, MB_OKCANCEL), IDCANCEL);
    testing::internal::GetCapturedStderr();

    // Without a responder the refusing button answers.
    SetMessageBoxResponder({});
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxW(nullptr, u"q", nullptr, MB_YESNO), IDNO);
    EXPECT_EQ(MessageBoxW(nullptr, u"q", nullptr, MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(MessageBoxW(nullptr, u"q", nullptr, MB_OK | MB_ICONWARNING), IDOK);
    setenv("OB2_MSGBOX_ANSWER", "yes", 1);
    EXPECT_EQ(MessageBoxW(nullptr, u"q", nullptr, MB_YESNO), IDYES);
    unsetenv("OB2_MSGBOX_ANSWER");
    testing::internal::GetCapturedStderr();
    unsetenv("OB2_HEADLESS");
}
