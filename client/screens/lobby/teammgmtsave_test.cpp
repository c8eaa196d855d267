// The stand-alone team management screen's player context menu: the
// captain and the four set-piece duties, in the block's roles, marked for
// the duties the player holds.
#include "client/screens/lobby/teammgmtsave.h"

#include <gtest/gtest.h>

namespace {

TEST(teammgmt_PlayerMenu, EntriesNameTheirRolesAndMarkTheHeldOnes)
{
    const std::uint32_t roles[5] = {7, 9, 7, 0, 9}; // captain, penalty, free kick, left, right
    const std::vector<SPlayerMenuEntry> m = PlayerMenuEntries(7, roles);
    ASSERT_EQ(m.size(), 5u);
    const int commands[] = {1, 2, 2, 2, 2}, blockRoles[] = {0, 2, 1, 3, 4};
    const char16_t* texts[] = {u"\u2713 주장", u"\u2713 프리킥", u"페널티킥", u"왼쪽 코너킥", u"오른쪽 코너킥"};
    for (std::size_t i = 0; i < m.size(); ++i) {
        EXPECT_EQ(m[i].command, commands[i]) << i;
        EXPECT_EQ(m[i].role, blockRoles[i]) << i;
        EXPECT_EQ(m[i].text, texts[i]) << i;
    }
    // Nobody holds an empty role.
    const std::uint32_t none[5] = {};
    for (SPlayerMenuEntry const& e : PlayerMenuEntries(0, none))
        EXPECT_EQ(e.text.find(u'\u2713'), std::u16string::npos);
}

} // namespace
