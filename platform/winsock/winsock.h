#pragma once
// Windows Sockets start-up and clean-up. POSIX sockets need neither; the
// pair keeps its counting and results so that callers written against
// Windows Sockets work unchanged: every start-up that succeeds wants one
// clean-up.
#include "platform/base/wintypes.h"
#include "platform/net/wsaerrors.h"

namespace ws {

struct WSADATA {
    WORD wVersion = 0;
    WORD wHighVersion = 0;
    char szDescription[257] = {};
    char szSystemStatus[129] = {};
};

using namespace wsaerr;

inline constexpr WORD MAKEWORD(BYTE low, BYTE high) { return static_cast<WORD>(low | (high << 8)); }

// Versions 1.0 to 2.2 are offered; a request below 1.0 fails with
// WSAVERNOTSUPPORTED. Returns 0 on success.
int WSAStartup(WORD requested, WSADATA* data);
// 0 while a start-up is outstanding; SOCKET_ERROR (-1) with
// WSANOTINITIALISED set as the last error otherwise.
int WSACleanup();
// Outstanding start-ups (for tests).
int WSAStartupCount();

}  // namespace ws
