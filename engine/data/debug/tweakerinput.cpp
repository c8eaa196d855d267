// The tweaker's input-state update, its PC input state and the default colours.
#include "engine/data/debug/tweakerinput.h"

#include "platform/window/focus.h"
#include "platform/window/monitors.h"
#include "platform/window/window.h"

namespace Peekwell {

void InputState::Update()
{
    // The getters report what the last Poll stored, so it has to run before they are read.
    Poll();
    const std::uint32_t mask = GetButtons();
    const std::int32_t dx = GetDeltaX(), dy = GetDeltaY();
    // The movement is tested before clamping, so pushing against a screen edge still counts as a
    // change even though the cursor stays put.
    m_changed = (mask != m_previous || dx != 0 || dy != 0) ? 1 : 0;
    m_cursorX += dx;
    m_cursorY += dy;
    if (m_cursorX < 0)
        m_cursorX = 0;
    if (m_cursorY < 0)
        m_cursorY = 0;
    if (m_cursorX >= kVirtualScreenWidth)
        m_cursorX = kVirtualScreenWidth - 1;
    if (m_cursorY >= kVirtualScreenHeight)
        m_cursorY = kVirtualScreenHeight - 1;
    // Going from 0x3 to 0x6 gives down = 0x4 and up = 0x1. Both need the old mask, so m_previous
    // is replaced last.
    const std::uint32_t down = mask & ~m_previous, up = m_previous & ~mask;
    m_pressed = down;
    m_released = up;
    m_previous = mask;
}

namespace {

bool Down(int key) { return (GetAsyncKeyState(key) & 0x8000) != 0; }

}  // namespace

void Win32PcInputStateImpl::Poll()
{
    // Cleared ahead of the early returns: a poll without focus reports no buttons, and the Update
    // that ran it shows those held before as released.
    m_buttons = 0;
    m_dx = m_dy = 0;
    if (!m_ignoreFocus && GetForegroundWindow() != m_window)
        return;
    struct Binding {
        std::uint32_t bit;
        // Unused slots are zero, and the loop over the keys skips them.
        int keys[4];
    };
    static constexpr Binding kBindings[] = {
        {kButtonAccept, {VK_RETURN, VK_SPACE}},
        {kButtonBack, {'B', 'C', VK_ESCAPE, VK_BACK}},
        {kButtonAlternate, {VK_RBUTTON, VK_SHIFT}},
        {kButtonControl, {VK_CONTROL}},
        {kButtonZ, {'Z'}},
        {kButtonX, {'X'}},
        {kButtonMouseLeft, {VK_LBUTTON}},
        {kButtonMouseRight, {VK_RBUTTON}},
        {kButtonLeft, {VK_LEFT, 'A'}},
        {kButtonRight, {VK_RIGHT, 'D'}},
        {kButtonDown, {VK_DOWN, 'W'}},
        {kButtonUp, {VK_UP, 'S'}},
    };
    // One key may feed several bits: the right mouse button sets kButtonAlternate and
    // kButtonMouseRight, 0x84 together.
    for (Binding const& b : kBindings)
        for (int key : b.keys)
            if (key && Down(key))
                m_buttons |= b.bit;
    for (int digit = 0; digit < 10; ++digit)
        if (Down('0' + digit))
            m_buttons |= kButtonDigit0 << digit;
    RECT r {};
    POINT p {};
    if (!GetWindowRect(m_window, &r) || !GetCursorPos(&p))
        return;
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    // The offset is measured before the cursor goes back to the centre; without that reset the
    // next poll would count the same offset again. The division truncates toward zero, so -7
    // becomes -10.
    m_dx = (p.x - cx) * 3 / 2;
    m_dy = (p.y - cy) * 3 / 2;
    SetCursorPos(cx, cy);
}

// Left wins when both arrows are held. The keys are read at the call, not taken from the last
// Poll.
std::int32_t Win32PcInputStateImpl::GetStickX() const
{
    return Down(VK_LEFT) ? -255 : (Down(VK_RIGHT) ? 255 : 0);
}

std::int32_t Win32PcInputStateImpl::GetStickY() const
{
    return Down(VK_UP) ? 255 : (Down(VK_DOWN) ? -255 : 0);
}

std::int32_t Win32PcInputStateImpl::GetButtonQ() const { return Down('Q') ? 255 : 0; }
std::int32_t Win32PcInputStateImpl::GetButtonE() const { return Down('E') ? 255 : 0; }

Win32PcInputStateImpl& EngineInputState()
{
    static Win32PcInputStateImpl state(GetForegroundWindow());
    return state;
}

namespace Impl {

void TreeColours::SetDefaults()
{
    static constexpr std::uint32_t kDefaults[kCount] = {
        0xffffffff, 0xffffffff, 0xff122d2d, 0xffffffff, 0xffb4b4b4, 0x50000000, 0xff481375, 0xff000000, 0xff464b4b,
        0xff122d2d, 0xffaaaaaa, 0xff000000, 0xff000000, 0xffaaaaaa, 0xff777777, 0xff444444, 0xff000000, 0xff94bfe5,
    };
    for (int i = 0; i < kCount; ++i)
        colour[i] = kDefaults[i];
}

}  // namespace Impl
}  // namespace Peekwell
