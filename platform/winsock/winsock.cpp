#include "platform/winsock/winsock.h"

#include "platform/base/lasterror.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace ws {
namespace {
std::atomic<int> g_startups {0};
}

int WSAStartup(WORD requested, WSADATA* data)
{
    const BYTE major = requested & 0xFF;
    const BYTE minor = requested >> 8;
    if (major == 0)
        return WSAVERNOTSUPPORTED;
    if (!data)
        return 10014;  // WSAEFAULT
    // The highest version offered is 2.2; a higher request gets 2.2.
    const bool above = major > 2 || (major == 2 && minor > 2);
    data->wVersion = above ? MAKEWORD(2, 2) : requested;
    data->wHighVersion = MAKEWORD(2, 2);
    std::strcpy(data->szDescription, "POSIX sockets");
    std::strcpy(data->szSystemStatus, "Running");
    ++g_startups;
    return 0;
}

int WSACleanup()
{
    int n = g_startups.load();
    while (n > 0 && !g_startups.compare_exchange_weak(n, n - 1)) {
    }
    if (n <= 0) {
        SetLastError(WSANOTINITIALISED);
        return -1;
    }
    return 0;
}

int WSAStartupCount()
{
    return g_startups.load();
}

}  // namespace ws
