// Colour names, cup round names and grade indexes.
#include "client/net/handlertexts.h"

#include <gtest/gtest.h>

#include <string>

TEST(HandlerTexts, ColorToName)
{
    struct Case {
        std::uint32_t argb;
        char const* want;
    } const cases[] = {
        {0x7f111111, "shadow"},   {0xff111111, "black"},     {0xFF2660C5, "black"}, {0xff5188e8, "lightblue"},
        {0xff99cbff, "lightblue2"}, {0xffffffff, "white"},   {0x00ffffff, "black"}, {0xffdd2217, "red"},
        {0xffde4daa, "pink"},     {0xffffcc00, "yellow2"},   {0xff000000, "black"}, {0xffaf7817, "darkgolden"},
    };
    for (Case const& c : cases) {
        EXPECT_STREQ(ColorToName(c.argb), c.want) << std::hex << c.argb;
        ZXStringW w = ColorToNameW(c.argb);
        EXPECT_EQ(std::u16string(w.c_str()), std::u16string(c.want, c.want + std::char_traits<char>::length(c.want)));
    }
}

TEST(HandlerTexts, GradeIndexFromCode)
{
    struct Case {
        int byte;
        int want;
    } const cases[] = {{99, 19}, {100, 20}, {101, 20}, {77, 20}, {76, 15}, {78, 15}, {200, -11}, {0, 0}, {4, 0}, {127, 20}};
    for (Case const& c : cases)
        EXPECT_EQ(GradeIndexFromCode(static_cast<std::int8_t>(c.byte)), c.want) << c.byte;
}

TEST(HandlerTexts, CupRoundName)
{
    char16_t const* want[] = {u"조별 리그", u"16강", u"8강", u"준결승", u"결승"};
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(std::u16string(CupRoundName(r).c_str()), want[r]) << r;
    for (int r : {5, -1, 100})
        EXPECT_TRUE(CupRoundName(r).IsEmpty()) << r;
}
