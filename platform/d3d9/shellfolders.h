#pragma once
// The shell's special folders that the graphics layer needs (the user's
// documents, for screenshots). Kept beside the device until the shell
// facility has a folder of its own.
#include "platform/base/wintypes.h"
#include "platform/window/winmsg.h"

constexpr int CSIDL_PERSONAL = 5;
constexpr int CSIDL_FLAG_CREATE = 0x8000;
constexpr DWORD ERROR_ALREADY_EXISTS_SHELL = 183;

// The documents folder is $OB2_DOCUMENTS_DIR, else $XDG_DOCUMENTS_DIR, else
// ~/Documents. path receives at most 260 UTF-16 units with the terminator.
// Only CSIDL_PERSONAL is known; create makes the folder when missing.
BOOL SHGetSpecialFolderPathW(HWND owner, char16_t* path, int folder, BOOL create);
// Creates a folder and its missing parents: 0 when made, 183 when it was
// there already, another error code otherwise.
int SHCreateDirectoryExW(HWND owner, char16_t const* path, void const* security);
