#pragma once
#include "platform/base/wintypes.h"

// The calling thread's last error code, as the Win32-shaped calls of this
// layer leave it on failure.
DWORD GetLastError();
void SetLastError(DWORD code);
