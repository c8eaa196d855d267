#pragma once
#include "platform/base/wintypes.h"

// The calling thread's last error code, as the Win32-shaped calls of this
// layer leave it on failure.
DWORD GetLastError();
void SetLastError(DWORD code);

// Leaves `code` as the last error and gives the 0 (FALSE) a failing call of
// this layer returns.
inline BOOL FailWith(DWORD code)
{
    SetLastError(code);
    return FALSE;
}
