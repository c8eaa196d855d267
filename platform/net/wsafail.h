#pragma once
// The failure path the socket calls of the platform layer share: the Windows
// Sockets code becomes the calling thread's last error (what WSAGetLastError
// reads) and the call returns SOCKET_ERROR (-1).
#include "platform/base/lasterror.h"

inline int WsaFail(int code)
{
    SetLastError(static_cast<DWORD>(code));
    return -1;
}
