// Bounded HUD formatting: shirt numbers of four digits are cut to three.
#include "engine/hud/elements/hudformat.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(HudFormat, FourCharacterBufferCutsAtThree)
{
    struct Case {
        int value;
        const char* text;
    } cases[] = {{7, "7"}, {99, "99"}, {999, "999"}, {1000, "100"}, {12345, "123"}};
    for (const Case& c : cases) {
        char out[4];
        HUD_format4(out, "%d", c.value);
        EXPECT_STREQ(out, c.text) << c.value;
    }
    char wide[257];
    const std::string name(300, 'n');
    HUD_format(wide, "%s", name.c_str());
    EXPECT_EQ(std::string(wide).size(), 256u);
}

}  // namespace
