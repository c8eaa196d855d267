// The device manager's built-in key tables: every keyboard entry's scan code
// against the DIK_ value mingw-w64's header publishes (read as text), the
// table order, and the mouse table.
#include "engine/platform/input/controlmapping.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <string>

namespace {

// Holds two built-in control tables to values obtained elsewhere: the keyboard's to scan codes
// parsed from an installed dinput.h, the mouse's to plain button numbers. The header becomes a map
// from DIK name to code. The keyboard test then builds its own list of names and logical indices
// and walks it in step with the table. Position counts, so an entry that moves within the table
// fails even when its code and index still belong together.
std::map<std::string, int> MingwDikValues()
{
    std::map<std::string, int> values;
    std::ifstream in("/usr/share/mingw-w64/include/dinput.h");
    // Takes just the defines whose value is a hexadecimal literal. A name defined through another
    // DIK name is not collected, so the expected list has to use names that carry a number
    // themselves.
    const std::regex line(R"(^#define\s+(DIK_\w+)\s+0x([0-9A-Fa-f]+))");
    std::smatch m;
    for (std::string s; std::getline(in, s);)
        if (std::regex_search(s, m, line)) values[m[1]] = std::stoi(m[2], nullptr, 16);
    return values;
}

TEST(KeyTables, KeyboardEntriesAreThePublishedScanCodesInTableOrder)
{
    const std::map<std::string, int> dik = MingwDikValues();
    // A header that cannot be opened leaves the map empty, and this stops the test with the reason
    // before any lookup.
    ASSERT_GT(dik.size(), 100u) << "mingw-w64-common's dinput.h is needed";
    // {DIK name, logical index} in table order.
    std::vector<std::pair<std::string, int>> want;
    for (char c = 'A'; c <= 'Z'; ++c) want.emplace_back(std::string("DIK_") + c, c - 'A');
    // Zero comes before one here: it takes 26, right after Z at 25, and the digits 1 to 9 take 27
    // to 35.
    want.emplace_back("DIK_0", 26);
    for (int d = 1; d <= 9; ++d) want.emplace_back("DIK_" + std::to_string(d), 26 + d);
    for (int f = 1; f <= 12; ++f) want.emplace_back("DIK_F" + std::to_string(f), 35 + f);
    // Left and right shift share index 54 and the two control keys share 65, so the 68 entries
    // cover 66 logical indices, 0 to 65.
    const std::pair<const char*, int> rest[] = {
        {"DIK_ESCAPE", 48},    {"DIK_SPACE", 49},      {"DIK_TAB", 50},        {"DIK_COMMA", 51},
        {"DIK_BACK", 52},      {"DIK_RETURN", 53},     {"DIK_SEMICOLON", 55},  {"DIK_LSHIFT", 54},
        {"DIK_RSHIFT", 54},    {"DIK_CAPITAL", 56},    {"DIK_MINUS", 57},      {"DIK_APOSTROPHE", 58},
        {"DIK_BACKSLASH", 59}, {"DIK_EQUALS", 60},     {"DIK_LBRACKET", 61},   {"DIK_RBRACKET", 62},
        {"DIK_GRAVE", 63},     {"DIK_SLASH", 64},      {"DIK_LCONTROL", 65},   {"DIK_RCONTROL", 65},
    };
    for (const auto& r : rest) want.emplace_back(r.first, r.second);
    ASSERT_EQ(want.size(), 68u);

    int count = 0;
    const OrbaInput::ControlMapping* keys = OrbaInput::KeyboardKeyTable(count);
    // Has to stop the test on a mismatch, since the loop indexes both the table and the expected
    // list by this count.
    ASSERT_EQ(count, 68);
    for (int i = 0; i < count; ++i) {
        const auto it = dik.find(want[std::size_t(i)].first);
        ASSERT_NE(it, dik.end()) << want[std::size_t(i)].first;
        EXPECT_EQ(keys[i].control, it->second) << "entry " << i << " " << it->first;
        EXPECT_EQ(keys[i].action, want[std::size_t(i)].second) << "entry " << i;
        EXPECT_EQ(keys[i].value, 2) << "entry " << i;
        EXPECT_NE(keys[i].control, dik.at("DIK_PERIOD"));
    }
}

TEST(KeyTables, MouseButtonsMapToTheFirstThreeIndices)
{
    int count = 0;
    const OrbaInput::ControlMapping* buttons = OrbaInput::MouseButtonTable(count);
    ASSERT_EQ(count, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(buttons[i].control, i);
        EXPECT_EQ(buttons[i].action, i);
        EXPECT_EQ(buttons[i].value, 2);
    }
}

}  // namespace
