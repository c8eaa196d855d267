/*
 * Checks the matrix card's rules without opening the dialog. The pad tests feed the shuffle a
 * fixed, a seeded and the system's random source, then walk the entry and picture-name rules
 * through tables and a bare button. The card test compares cell lists and marker places with
 * worked values. The last test needs real panes, so its fixture builds a root and a host and sends
 * the same input to a plain and a mouse-only edit.
 */
#include "client/screens/login/matrixcard.h"

#include "client/ui/controls/controls_test_support.h"
#include "client/ui/panes/pane_test_support.h"
#include "client/ui/panes/paneman.h"
#include "client/ui/text/text_test_support.h"
#include "platform/window/window.h"

#include "platform/base/osrandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

namespace {

// Sorts a copy: ten values that sort to 0 to 9 hold every digit exactly once.
bool IsPermutation(std::array<int, 10> const& a)
{
    std::array<int, 10> sorted = a;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 10; ++i)
        if (sorted[i] != i)
            return false;
    return true;
}

// The engine sits behind a shared pointer so that copies of the returned function go on with one
// sequence instead of each replaying it. The distribution includes its upper end, hence bound - 1;
// a bound of 0 would wrap there.
FRandomBelow Seeded(unsigned seed)
{
    auto engine = std::make_shared<std::mt19937>(seed);
    return [engine](std::uint32_t bound) { return std::uniform_int_distribution<std::uint32_t>(0, bound - 1)(*engine); };
}

} // namespace

TEST(MatrixPad, ShuffleDealsEveryDigitOnceFromTheGivenSource)
{
    std::vector<std::uint32_t> bounds;
    auto recording = [&](std::uint32_t bound) {
        bounds.push_back(bound);
        return 0u;
    };
    const auto dealt = ShuffleMatrixDigits(recording);
    EXPECT_TRUE(IsPermutation(dealt));
    // Nine draws are enough for ten digits: once places 9 to 1 are dealt, place 0 has only one
    // digit left.
    EXPECT_EQ(bounds, (std::vector<std::uint32_t> {10, 9, 8, 7, 6, 5, 4, 3, 2}));
    // Always taking the first place rotates the last digit to the front.
    EXPECT_EQ(dealt, (std::array<int, 10> {1, 2, 3, 4, 5, 6, 7, 8, 9, 0}));

    // The same seed deals the same order; the system source reaches every
    // place with every digit over many deals.
    EXPECT_EQ(ShuffleMatrixDigits(Seeded(7)), ShuffleMatrixDigits(Seeded(7)));
    // With 300 even deals, the chance that a given digit never lands on a given place is 0.9 to
    // the power 300, about 2 in 10^14, so a failure here points at the source or the shuffle and
    // not at bad luck.
    std::set<int> firsts, lasts;
    for (int i = 0; i < 300; ++i) {
        const auto d = ShuffleMatrixDigits(platform::SystemRandomBelow);
        ASSERT_TRUE(IsPermutation(d));
        firsts.insert(d[0]);
        lasts.insert(d[9]);
    }
    EXPECT_EQ(firsts.size(), 10u);
    EXPECT_EQ(lasts.size(), 10u);
}

TEST(MatrixPad, SystemRandomStaysBelowItsBound)
{
    // Bound 1 leaves 0 as the only valid answer; the two largest bounds cover values above the
    // signed 32-bit range.
    for (std::uint32_t bound : {1u, 2u, 10u, 0x80000001u, UINT32_MAX}) {
        for (int i = 0; i < 200; ++i)
            ASSERT_LT(platform::SystemRandomBelow(bound), bound) << bound;
    }
}

TEST(MatrixPad, DigitsAppendUpToNine)
{
    struct Case {
        const char* name;
        int value, digit, expected;
    } cases[] = {
        {"first digit", -1, 5, 5},
        {"first digit zero", -1, 0, 0},
        {"appended", 12, 3, 123},
        {"after a zero", 0, 7, 7},
        {"ninth digit", 12345678, 9, 123456789},
        {"tenth digit ignored", 123456789, 4, 123456789},
        {"largest nine digits", 999999999, 9, 999999999},
        {"not a digit", 12, 10, 12},
    };
    for (auto const& c : cases)
        EXPECT_EQ(AppendMatrixDigit(c.value, c.digit), c.expected) << c.name;
}

TEST(MatrixPad, NumberButtonRenamesAllSevenPictures)
{
    CNumBtnCtrl button;
    // The names start with "nn" because a new button carries no digit. Each state gets its own
    // colour, so a colour lost or mixed up while renaming would show.
    for (int s = BTN_STATE_NORMAL; s <= BTN_STATE_DISABLED; ++s)
        button.TStateMachine<BTN_STATE>::SetStateData(
            static_cast<BTN_STATE>(s),
            new BTNSTATEDATA(u"matrix\\pad_nn_" + std::u16string(1, static_cast<char16_t>(u'0' + s)) + u".tga",
                             0xFF000000u + static_cast<std::uint32_t>(s)));
    // Reads the state data afresh on each call, since SetNumber puts new data objects in place of
    // the old ones.
    auto paths = [&] {
        std::vector<std::u16string> out;
        for (int s = BTN_STATE_NORMAL; s <= BTN_STATE_DISABLED; ++s)
            out.push_back(button.BtnData(static_cast<BTN_STATE>(s))->path);
        return out;
    };
    EXPECT_EQ(button.GetNumber(), kMatrixNoDigit);
    button.SetNumber(3);
    EXPECT_EQ(button.GetNumber(), 3);
    for (int s = 0; s < 7; ++s) {
        EXPECT_EQ(paths()[s], u"matrix\\pad_n3_" + std::u16string(1, static_cast<char16_t>(u'0' + s)) + u".tga");
        EXPECT_EQ(button.BtnData(static_cast<BTN_STATE>(s))->color, 0xFF000000u + static_cast<std::uint32_t>(s));
    }
    // Going from one digit to another works only if the button looks for "n3", the token it wrote
    // last, and no longer for "nn".
    button.SetNumber(8);
    EXPECT_EQ(paths()[6], u"matrix\\pad_n8_6.tga");
    button.SetNumber(kMatrixNoDigit);
    EXPECT_EQ(paths()[0], u"matrix\\pad_nn_0.tga");
    button.SetNumber(12); // still no digit: the pictures stay
    EXPECT_EQ(paths()[0], u"matrix\\pad_nn_0.tga");
    EXPECT_EQ(button.GetNumber(), 12);
}

TEST(MatrixCard, CellListAndMarkerPlaces)
{
    struct Case {
        const char* name;
        std::vector<MatrixCell> cells;
        std::u16string expected;
    } cases[] = {
        {"three", {{0, 0}, {3, 7}, {9, 1}}, u"A1 : D8 : J2"},
        {"one", {{25, 11}}, u"Z12"},
        {"four uses three", {{1, 1}, {2, 2}, {3, 3}, {4, 4}}, u"B2 : C3 : D4"},
        {"none", {}, u""},
        {"column past the card", {{26, 0}}, u"?1"},
    };
    for (auto const& c : cases)
        EXPECT_EQ(MatrixCellList(c.cells), c.expected) << c.name;

    // A 30 × 20 marker at (100, 50): cell (0, 0) is one step right and down.
    EXPECT_EQ(MatrixMarkerPlace(100, 50, 130, 69, {0, 0}), std::make_pair(130, 70));
    // Three steps of 30 from 100 give 190, and two steps of 20 from 50 give 90.
    EXPECT_EQ(MatrixMarkerPlace(100, 50, 130, 69, {2, 1}), std::make_pair(190, 90));
}

class MouseOnlyEdit : public GraphSuite {
protected:
    void SetUp() override
    {
        region = std::make_unique<TextTestRegion>("korea");
        pm = CPaneMan::GetInstance();
        // Reports every key as up, so a modifier held on the real keyboard cannot alter the test.
        pm->SetKeyStateQuery([](int) -> SHORT { return 0; });
        ASSERT_TRUE(pm->CreateRoot());
        host = new CPane();
        ASSERT_TRUE(host->Create(pm->GetRoot(), {0, 0, 1024, 768}, 0, -1, 0));
    }
    void TearDown() override
    {
        host = nullptr;
        DeletePaneSingletons();
        region.reset();
    }
    template <class T>
    T* Make()
    {
        T* e = new T();
        CMarkup m(u"<edt visible='1' width='200' height='20' max_text='20'/>");
        EXPECT_TRUE(m.FindElem());
        EXPECT_EQ(e->LoadFromXml(m, host.get()), 1);
        return e;
    }
    // Sends a digit, a letter and a Hangul syllable, then the editing keys straight to whichever
    // pane has the focus.
    void Input(CEditCtrl* e)
    {
        e->SetFocus();
        TypeThroughInput(pm, u"7a\ud55c");
        for (int vk : {VK_BACK, VK_DELETE, VK_LEFT}) {
            SInputEvent k;
            k.type = IE_KEYDOWN;
            k.x = vk;
            if (pm->GetFocus())
                pm->GetFocus()->OnKeyDown(k);
        }
    }
    std::unique_ptr<TextTestRegion> region;
    CPaneMan* pm = nullptr;
    ZRef<CPane> host;
};

TEST_F(MouseOnlyEdit, KeysAndInputMethodLeaveTheTextAlone)
{
    // The same input changes a plain edit, so it does reach the control.
    CEditCtrl* plain = Make<CEditCtrl>();
    plain->SetText(u"12", 0);
    Input(plain);
    EXPECT_NE(plain->GetText(), u"12");

    CMouseOnlyEditCtrl* edit = Make<CMouseOnlyEditCtrl>();
    edit->SetText(u"12", 0);
    Input(edit);
    EXPECT_EQ(edit->GetText(), u"12");
    edit->SetText(u"123", 0);
    EXPECT_EQ(edit->GetText(), u"123");
}
