/*
 * Checks the shared update logic apart from the devices, then the PC polling on real windows. The
 * first tests feed chosen masks and movements through a scripted subclass, so Update runs its
 * usual path of poll, getters, clamping and edge detection without a keyboard or mouse. The PC
 * test places the system cursor itself and reads it back, so it needs working windowing and
 * nothing else moving the cursor meanwhile. The colour test compares the default table entry by
 * entry.
 */
#include "engine/data/debug/tweakerinput.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/window/focus.h"
#include "platform/window/monitors.h"
#include "platform/window/window.h"

namespace {

// Plays a list of (mask, dx, dy) polls.
class ScriptedState : public Peekwell::InputState {
public:
    struct Poll {
        std::uint32_t mask;
        std::int32_t dx, dy;
    };
    // Writes the protected cursor fields directly, so a case can begin near an edge without an
    // update that would set the change flag.
    void Start(std::int32_t x, std::int32_t y)
    {
        m_cursorX = x;
        m_cursorY = y;
    }
    // Update calls the virtual Poll below, which makes the stored step the current one before the
    // getters are asked.
    void Next(Poll p)
    {
        m_next = p;
        Update();
    }
    void Poll() override { m_current = m_next; }
    std::uint32_t GetButtons() override { return m_current.mask; }
    std::int32_t GetDeltaX() override { return m_current.dx; }
    std::int32_t GetDeltaY() override { return m_current.dy; }

private:
    // The struct keyword is needed here: in this class the member function Poll hides the type of
    // the same name.
    struct Poll m_next {}, m_current {};
};

TEST(tweaker_InputState, StartsAtTheCentreWithNothingSet)
{
    ScriptedState s;
    EXPECT_EQ(s.CursorX(), 500);
    EXPECT_EQ(s.CursorY(), 400);
    EXPECT_EQ(s.PreviousButtons(), 0u);
    EXPECT_EQ(s.Pressed() | s.Released(), 0u);
    EXPECT_FALSE(s.Changed());
}

TEST(tweaker_InputState, CursorMovesAndStaysOnTheVirtualScreen)
{
    struct Case {
        const char* name;
        std::int32_t x, y, dx, dy;
        std::int32_t endX, endY;
        bool changed;
    };
    // The end positions follow from adding first and clamping after: 990 + 50 = 1040 becomes 999,
    // and 5 - 20 = -15 becomes 0. "One past it" expects a change although the cursor stays at 999,
    // 799, because the flag looks at the movement and not at the resulting position.
    const Case cases[] = {
        {"right edge", 990, 400, 50, 0, 999, 400, true},
        {"top left corner", 5, 5, -20, -20, 0, 0, true},
        {"bottom edge", 500, 790, 0, 10, 500, 799, true},
        {"exactly the last column", 998, 798, 1, 1, 999, 799, true},
        {"one past it", 999, 799, 1, 1, 999, 799, true},
        {"no movement", 300, 300, 0, 0, 300, 300, false},
        {"down to zero", 1, 1, -1, -1, 0, 0, true},
    };
    for (Case const& c : cases) {
        ScriptedState s;
        s.Start(c.x, c.y);
        s.Next({0, c.dx, c.dy});
        EXPECT_EQ(s.CursorX(), c.endX) << c.name;
        EXPECT_EQ(s.CursorY(), c.endY) << c.name;
        EXPECT_EQ(s.Changed(), c.changed) << c.name;
    }
}

TEST(tweaker_InputState, EdgesLastOneUpdate)
{
    struct Step {
        std::uint32_t mask;
        std::uint32_t pressed, released;
        bool changed;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const std::uint32_t bit31 = 0x80000000u;
    // Each list runs on one state, so a step's edges depend on the mask before it. In the third
    // case 0x3 to 0x6 presses 0x4 and releases 0x1, while the shared bit 0x2 shows in neither.
    const Case cases[] = {
        {"held over three updates, then up",
         {{0x40, 0x40, 0, true}, {0x40, 0, 0, false}, {0x40, 0, 0, false}, {0, 0, 0x40, true}, {0, 0, 0, false}}},
        {"bit 31 like bit 0",
         {{bit31 | 1, bit31 | 1, 0, true}, {bit31 | 1, 0, 0, false}, {0, 0, bit31 | 1, true}, {0, 0, 0, false}}},
        {"one goes up while another goes down", {{0x3, 0x3, 0, true}, {0x6, 0x4, 0x1, true}, {0x6, 0, 0, false}}},
        // Down and up again between two updates: the mask never shows it.
        {"a press between two updates", {{0, 0, 0, false}, {0, 0, 0, false}}},
        {"every bit", {{0xFFFFFFFFu, 0xFFFFFFFFu, 0, true}, {0, 0, 0xFFFFFFFFu, true}}},
    };
    for (Case const& c : cases) {
        ScriptedState s;
        int n = 0;
        for (Step const& step : c.steps) {
            s.Next({step.mask, 0, 0});
            EXPECT_EQ(s.Pressed(), step.pressed) << c.name << ", update " << n;
            EXPECT_EQ(s.Released(), step.released) << c.name << ", update " << n;
            EXPECT_EQ(s.Changed(), step.changed) << c.name << ", update " << n;
            EXPECT_EQ(s.PreviousButtons(), step.mask) << c.name << ", update " << n;
            ++n;
        }
    }
}

TEST(tweaker_TreeColours, Defaults)
{
    Peekwell::Impl::TreeColours colours;
    colours.SetDefaults();
    // A second copy of the default table; a deliberate change of a colour has to be made in both
    // places.
    const std::uint32_t expected[Peekwell::Impl::TreeColours::kCount] = {
        0xffffffff, 0xffffffff, 0xff122d2d, 0xffffffff, 0xffb4b4b4, 0x50000000, 0xff481375, 0xff000000, 0xff464b4b,
        0xff122d2d, 0xffaaaaaa, 0xff000000, 0xff000000, 0xffaaaaaa, 0xff777777, 0xff444444, 0xff000000, 0xff94bfe5,
    };
    for (int i = 0; i < Peekwell::Impl::TreeColours::kCount; ++i)
        EXPECT_EQ(colours.colour[i], expected[i]) << "entry " << i;
}

// The PC state on a headless window: the cursor's offset from the window's
// centre, times 1.5, is the movement, and the cursor goes back.
TEST(tweaker_PcInputState, MouseOffsetFromTheWindowCentre)
{
    ASSERT_TRUE(InitWindowing());
    auto proc = [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; };
    HWND w = CreateWindowExW(0, u"tweaker", WS_POPUP, 100, 50, 200, 120, nullptr, proc, nullptr);
    ASSERT_NE(w, nullptr);
    RECT r {};
    ASSERT_TRUE(GetWindowRect(w, &r));
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    Peekwell::Win32PcInputStateImpl state(w);
    // Lets the poll run whether or not the new window became the foreground one.
    state.SetIgnoreFocus(true);
    struct Case {
        int offsetX, offsetY;
        std::int32_t dx, dy;
    };
    // Integer arithmetic decides the odd offsets: -7 * 3 / 2 is -21 / 2 = -10, and 1 * 3 / 2 is 1.
    const Case cases[] = {{10, -4, 15, -6}, {-7, 3, -10, 4}, {0, 0, 0, 0}, {1, -1, 1, -1}};
    for (Case const& c : cases) {
        SetCursorPos(cx + c.offsetX, cy + c.offsetY);
        state.Poll();
        EXPECT_EQ(state.GetDeltaX(), c.dx) << c.offsetX;
        EXPECT_EQ(state.GetDeltaY(), c.dy) << c.offsetY;
        POINT p {};
        GetCursorPos(&p);
        EXPECT_EQ(p.x, cx);
        EXPECT_EQ(p.y, cy);
    }
    // Through the update: 1.5 times (+100, 0) from the centre of the screen.
    SetCursorPos(cx + 100, cy);
    // The offset of 100 becomes 150, added to the starting column 500. The earlier direct Poll
    // calls did not move the virtual cursor, since only Update does.
    state.Update();
    EXPECT_EQ(state.CursorX(), 650);
    EXPECT_TRUE(state.Changed());
    EXPECT_EQ(state.GetStickX(), 0) << "no key held";
    EXPECT_EQ(state.GetButtonQ(), 0);

    // Bound to a window that is not the active one, it polls nothing.
    HWND other = CreateWindowExW(0, u"other", WS_POPUP, 0, 0, 64, 64, nullptr, proc, nullptr);
    ASSERT_NE(other, nullptr);
    // Skipped if the system made the new window active, as the focus check would then let the poll
    // through.
    if (GetForegroundWindow() != other) {
        Peekwell::Win32PcInputStateImpl unfocused(other);
        SetCursorPos(cx + 30, cy);
        unfocused.Poll();
        EXPECT_EQ(unfocused.GetDeltaX(), 0);
        POINT p {};
        GetCursorPos(&p);
        // The focus check returns before the cursor is read or put back at the centre, so it
        // remains where the test placed it.
        EXPECT_EQ(p.x, cx + 30) << "the cursor is left alone";
    }
    DestroyWindow(other);
    DestroyWindow(w);
}

}  // namespace
