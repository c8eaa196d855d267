#pragma once
// The debug tweaker's input state and menu colours: the per-frame update of
// the cursor on the tweaker's 1000 x 800 virtual screen with the button
// edges, the PC input state that polls keyboard and mouse for the window
// it was made for, and the default colours of the menu tree.
#include <cstdint>

#include "platform/window/winmsg.h"

namespace Peekwell {

// The virtual screen the tweaker's menus are laid out on.
constexpr std::int32_t kVirtualScreenWidth = 1000;
constexpr std::int32_t kVirtualScreenHeight = 800;

// The common part of every input state.
class InputState {
public:
    virtual ~InputState() = default;
    // Reads the devices into the current button mask and movement.
    virtual void Poll() = 0;
    virtual std::uint32_t GetButtons() = 0;
    // The cursor movement the last Poll found, in virtual-screen units.
    virtual std::int32_t GetDeltaX() = 0;
    virtual std::int32_t GetDeltaY() = 0;

    // Polls, moves the cursor (clamped to the virtual screen) and finds the
    // bits that went down or up: each edge shows for exactly one update.
    void Update();

    std::uint32_t PreviousButtons() const { return m_previous; }
    std::int32_t CursorX() const { return m_cursorX; }
    std::int32_t CursorY() const { return m_cursorY; }
    std::uint32_t Pressed() const { return m_pressed; }
    std::uint32_t Released() const { return m_released; }
    // The last update saw the mask change or the cursor move.
    bool Changed() const { return m_changed != 0; }

protected:
    std::uint32_t m_previous = 0;
    std::int32_t m_cursorX = kVirtualScreenWidth / 2;
    std::int32_t m_cursorY = kVirtualScreenHeight / 2;
    std::uint32_t m_pressed = 0;
    std::uint32_t m_released = 0;
    std::uint8_t m_changed = 0;
};

// Button bits that Win32PcInputStateImpl sets while one of their keys is down.
enum : std::uint32_t {
    kButtonAccept = 0x1,     // Enter or Space
    kButtonBack = 0x2,       // B, C, Escape or Backspace
    kButtonAlternate = 0x4,  // right mouse button or Shift
    kButtonControl = 0x8,
    kButtonZ = 0x10,
    kButtonX = 0x20,
    kButtonMouseLeft = 0x40,
    kButtonMouseRight = 0x80,
    kButtonLeft = 0x400,    // Left arrow or A
    kButtonRight = 0x800,   // Right arrow or D
    kButtonDown = 0x1000,   // Down arrow or W
    kButtonUp = 0x2000,     // Up arrow or S
    kButtonDigit0 = 0x8000, // digit n: kButtonDigit0 << n
};

// The keyboard and mouse of a PC, for one window: polled only while that
// window is the active one (unless told to ignore the focus); the movement
// is 1.5 times the cursor's offset from the window's centre, and the
// cursor is put back at the centre after each poll.
class Win32PcInputStateImpl : public InputState {
public:
    explicit Win32PcInputStateImpl(HWND window) : m_window(window) {}
    void Poll() override;
    std::uint32_t GetButtons() override { return m_buttons; }
    std::int32_t GetDeltaX() override { return m_dx; }
    std::int32_t GetDeltaY() override { return m_dy; }
    // -255 with Left, +255 with Right; +255 with Up, -255 with Down.
    std::int32_t GetStickX() const;
    std::int32_t GetStickY() const;
    // 255 while Q or E is held.
    std::int32_t GetButtonQ() const;
    std::int32_t GetButtonE() const;
    void SetIgnoreFocus(bool ignore) { m_ignoreFocus = ignore; }

private:
    HWND m_window;
    std::uint32_t m_buttons = 0;
    std::int32_t m_dx = 0, m_dy = 0;
    bool m_ignoreFocus = false;
};

// The engine's one input state, for the window active when it is first asked.
Win32PcInputStateImpl& EngineInputState();

namespace Impl {

// The menu tree's 18 colours, each 0xAARRGGBB. The drawing reads entry 1
// (entry text and the message line), 4 (frame lines), 5 (an entry's
// background), 6 (the focused entry) and 7 (the entries of the menu that
// holds the focused entry); in the top row 5 and 6 swap.
struct TreeColours {
    static constexpr int kCount = 18;
    std::uint32_t colour[kCount] = {};
    void SetDefaults();
};

}  // namespace Impl
}  // namespace Peekwell
