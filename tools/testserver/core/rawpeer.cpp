/*
 * Gives a harness plain blocking sockets to act as the server with: ListenLoopback yields a
 * listener and its port, AcceptPeer a connection from it, and SendRaw writes to that connection.
 * Nothing is kept between calls, so the caller owns both descriptors and ends each with ClosePeer.
 */
#include "tools/testserver/core/rawpeer.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ob2test {

int ListenLoopback(std::uint16_t* port)
{
    const int fd = ::socket(PF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_in a{};
    a.sin_family = PF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 4) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        ::close(fd);
        return -1;
    }
    *port = ntohs(a.sin_port);
    return fd;
}

int AcceptPeer(int listenFd) { return ::accept(listenFd, nullptr, nullptr); }

bool SendRaw(int fd, const void* data, std::size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::send(fd, p, size, MSG_NOSIGNAL);
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

void ClosePeer(int fd)
{
    // Accepts the -1 of a failed listen or accept and does nothing.
    if (fd >= 0) ::close(fd);
}

}  // namespace ob2test
