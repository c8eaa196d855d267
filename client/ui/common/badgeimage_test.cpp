// The fellowship mark paths built from the server's mark codes.
#include "client/ui/common/badgeimage.h"

#include <gtest/gtest.h>

// Checks that mark codes become the expected back and front paths, or no path at all. The table
// covers both sides of the length limit, 123 and 1234, and codes holding letters, dots or slashes.
TEST(badge_FellowshipMark, OnlyShortDigitCodesNameAnImage)
{
    struct Case
    {
        const char16_t* code;
        const char16_t* back;
        const char16_t* front;
    } const cases[] = {
        {u"01", u"fellowship\\_mark_b_35_01.tga", u"fellowship\\_mark_f_35_01.tga"},
        {u"29", u"fellowship\\_mark_b_35_29.tga", u"fellowship\\_mark_f_35_29.tga"},
        {u"7", u"fellowship\\_mark_b_35_7.tga", u"fellowship\\_mark_f_35_7.tga"},
        {u"123", u"fellowship\\_mark_b_35_123.tga", u"fellowship\\_mark_f_35_123.tga"},
        {u"1234", u"", u""},
        {u"..\\x", u"", u""},
        {u"0a", u"", u""},
        {u"", u"", u""},
        {u"1/", u"", u""},
        {u"\uFF11", u"", u""},  // a full-width digit is not ASCII
    };
    // EXPECT_EQ does not stop the test, so the remaining cases still run after a mismatch.
    for (const Case& c : cases) {
        EXPECT_EQ(FellowshipMarkBackPath(c.code), c.back) << "code of " << std::u16string(c.code).size();
        EXPECT_EQ(FellowshipMarkFrontPath(c.code), c.front);
    }
}

// The size is its own path segment, 59 here, and vanishes for 0; a bad code gives the empty path
// whatever the size.
TEST(badge_FellowshipMark, SizesNameTheirFiles)
{
    EXPECT_EQ(FellowshipMarkBackPath(u"05", 59), u"fellowship\\_mark_b_59_05.tga");
    EXPECT_EQ(FellowshipMarkFrontPath(u"05", 0), u"fellowship\\_mark_f_05.tga");
    EXPECT_EQ(FellowshipMarkFrontPath(u"..", 59), u"");
}
