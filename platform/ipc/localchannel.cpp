// The local user's channel over Unix sockets.
#include "platform/ipc/localchannel.h"
#include "platform/ipc/usersocket.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {

std::string LocalChannel::PathOf(std::string const& name)
{
    std::string folder = UserRuntimeFolder() + "/ob2-ipc-" + std::to_string(geteuid());
    if (!OwnSocketFolder(folder))
        return {};
    std::string space = "default";
    if (const char* ns = std::getenv("OB2_OBJECT_NAMESPACE"); ns && *ns)
        space = ns;
    for (char& c : space)
        if (c == '/')
            c = '_';
    return folder + "/" + space + "." + name;
}

LocalChannel::~LocalChannel() { Close(); }

LocalChannel::LocalChannel(LocalChannel&& other) noexcept : m_fd(other.m_fd), m_listenPath(std::move(other.m_listenPath))
{
    other.m_fd = -1;
    other.m_listenPath.clear();
}

LocalChannel& LocalChannel::operator=(LocalChannel&& other) noexcept
{
    if (this != &other) {
        Close();
        m_fd = other.m_fd;
        m_listenPath = std::move(other.m_listenPath);
        other.m_fd = -1;
        other.m_listenPath.clear();
    }
    return *this;
}

void LocalChannel::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_listenPath.empty())
        ::unlink(m_listenPath.c_str());
    m_listenPath.clear();
}

bool LocalChannel::Connect(std::string const& name)
{
    Close();
    sockaddr_un a {};
    if (!SocketAddressOf(PathOf(name), a))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || !SocketPeerIsThisUser(fd)) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

bool LocalChannel::Listen(std::string const& name)
{
    Close();
    const std::string path = PathOf(name);
    sockaddr_un a {};
    if (!SocketAddressOf(path, a))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    ::unlink(path.c_str());
    const mode_t old = ::umask(077);
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::umask(old);
    if (!bound || ::listen(fd, 4) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_listenPath = path;
    return true;
}

LocalChannel LocalChannel::Accept(int timeoutMs)
{
    if (m_fd < 0)
        return {};
    pollfd p {m_fd, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0)
        return {};
    const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return {};
    if (!SocketPeerIsThisUser(fd)) {
        ::close(fd);
        return {};
    }
    return LocalChannel(fd);
}

bool LocalChannel::Send(std::string const& bytes)
{
    std::size_t done = 0;
    while (m_fd >= 0 && done < bytes.size()) {
        const ssize_t n = ::send(m_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return m_fd >= 0;
}

int LocalChannel::Receive(char* out, int max, int timeoutMs, bool* timedOut)
{
    if (timedOut)
        *timedOut = false;
    if (m_fd < 0 || max <= 0)
        return -1;
    pollfd p {m_fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, timeoutMs);
    if (ready == 0) {
        if (timedOut)
            *timedOut = true;
        return 0;
    }
    if (ready < 0)
        return errno == EINTR ? (timedOut ? (*timedOut = true, 0) : 0) : -1;
    const ssize_t n = ::recv(m_fd, out, static_cast<std::size_t>(max), 0);
    return n < 0 ? -1 : static_cast<int>(n);
}

}  // namespace platform
