#pragma once
// The key a key-binding row takes from a key press: SDL's scan code (as the
// key messages carry it in bits 16-23 of lParam) to the Windows virtual-key
// code the options file stores. Unlike the window messages it keeps the
// left and right Ctrl, Alt and Windows keys apart and gives the numeric
// pad's digits whatever the Num Lock state.
namespace platform {

// 0 for every other key: its message's own code (which follows the
// keyboard layout) is the one to bind.
int BindingKeyFromScancode(int scancode);

} // namespace platform
