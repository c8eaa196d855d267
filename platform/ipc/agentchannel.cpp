// The billing agent's channel over Unix sequenced-packet sockets.
#include "platform/ipc/agentchannel.h"

#include "platform/ipc/usersocket.h"

#include <cerrno>
#include <cstdlib>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

std::string AgentChannelFolder()
{
    std::string folder;
    if (const char* set = std::getenv("OB2_CASH_AGENT_DIR"); set && *set)
        folder = set;
    else
        folder = UserRuntimeFolder() + "/ob2-agent-" + std::to_string(geteuid());
    return OwnSocketFolder(folder) ? folder : std::string();
}

std::string AgentChannelPath(std::string const& title)
{
    if (title.empty() || title.find('/') != std::string::npos || title[0] == '.')
        return {};
    const std::string folder = AgentChannelFolder();
    return folder.empty() ? std::string() : folder + "/" + title;
}

AgentChannel::~AgentChannel() { Close(); }

AgentChannel::AgentChannel(AgentChannel&& other) noexcept : m_fd(other.m_fd), m_listenPath(std::move(other.m_listenPath))
{
    other.m_fd = -1;
    other.m_listenPath.clear();
}

AgentChannel& AgentChannel::operator=(AgentChannel&& other) noexcept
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

void AgentChannel::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_listenPath.empty())
        ::unlink(m_listenPath.c_str());
    m_listenPath.clear();
}

bool AgentChannel::Connect(std::string const& title)
{
    Close();
    sockaddr_un a {};
    if (!SocketAddressOf(AgentChannelPath(title), a))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || !SocketPeerIsThisUser(fd)) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

bool AgentChannel::Listen(std::string const& title)
{
    Close();
    const std::string path = AgentChannelPath(title);
    sockaddr_un a {};
    if (!SocketAddressOf(path, a))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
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

AgentChannel AgentChannel::Accept(int timeoutMs)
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
    return AgentChannel(fd);
}

bool AgentChannel::Send(AgentFrame kind, std::string const& bytes)
{
    if (m_fd < 0 || bytes.size() >= kAgentFrameMax)
        return false;
    std::string frame(1, static_cast<char>(kind));
    frame += bytes;
    for (;;) {
        const ssize_t n = ::send(m_fd, frame.data(), frame.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        std::fill(frame.begin(), frame.end(), '\0');
        return n == static_cast<ssize_t>(frame.size());
    }
}

int AgentChannel::Receive(AgentFrame& kind, std::string& bytes, int timeoutMs)
{
    kind = AgentFrame::kNone;
    bytes.clear();
    if (m_fd < 0)
        return -1;
    pollfd p {m_fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, timeoutMs);
    if (ready == 0 || (ready < 0 && errno == EINTR))
        return 0;
    if (ready < 0) {
        Close();
        return -1;
    }
    std::vector<char> buffer(kAgentFrameMax + 1);
    // MSG_TRUNC gives the frame's whole length, so a longer one is seen.
    const ssize_t n = ::recv(m_fd, buffer.data(), buffer.size(), MSG_TRUNC | MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return 0;
    if (n <= 0) {
        Close();
        return -1;
    }
    if (static_cast<std::size_t>(n) <= kAgentFrameMax && n > 1) {
        kind = static_cast<AgentFrame>(buffer[0]);
        bytes.assign(buffer.data() + 1, static_cast<std::size_t>(n - 1));
    } else if (n == 1) {
        kind = static_cast<AgentFrame>(buffer[0]);
    }
    std::fill(buffer.begin(), buffer.end(), '\0');
    return 1;
}

}  // namespace platform
