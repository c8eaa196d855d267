#include "tools/testserver/testserver.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace ob2test {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

TestServer::TestServer(ServerOptions options) : m_options(std::move(options)), m_assembler(0, m_options.maxBody) {}

TestServer::~TestServer() { Stop(); }

bool TestServer::Start()
{
    if (m_thread.joinable()) return true;
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listen < 0) return false;
    int one = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(m_options.port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(m_listen, 4) != 0) {
        ::close(m_listen);
        m_listen = -1;
        return false;
    }
    socklen_t len = sizeof a;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len);
    m_port = ntohs(a.sin_port);
    if (::pipe2(m_wakePipe, O_NONBLOCK | O_CLOEXEC) != 0) {
        ::close(m_listen);
        m_listen = -1;
        return false;
    }
    m_stop = false;
    m_thread = std::thread([this] { Run(); });
    Log("listening on 127.0.0.1:" + std::to_string(m_port));
    return true;
}

void TestServer::Stop()
{
    if (m_thread.joinable()) {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        Wake();
        m_thread.join();
    }
    std::lock_guard lock(m_mutex);
    DropClient();
    for (int* fd : {&m_listen, &m_wakePipe[0], &m_wakePipe[1]}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
}

void TestServer::SetOptions(const ServerOptions& options)
{
    std::lock_guard lock(m_mutex);
    const std::uint16_t port = m_options.port;
    m_options = options;
    m_options.port = port;
}

void TestServer::Wake()
{
    if (m_wakePipe[1] >= 0) {
        char c = 1;
        [[maybe_unused]] ssize_t r = ::write(m_wakePipe[1], &c, 1);
    }
}

void TestServer::Log(const std::string& line)
{
    if (m_options.log) {
        std::printf("[testserver] %s\n", line.c_str());
        std::fflush(stdout);
    }
}

bool TestServer::WaitForClient(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [this] { return m_clientActive; });
}

bool TestServer::HasClient()
{
    std::lock_guard lock(m_mutex);
    return m_clientActive;
}

bool TestServer::WaitForClientGone(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [this] { return !m_clientActive; });
}

int TestServer::ClientsAccepted()
{
    std::lock_guard lock(m_mutex);
    return m_accepted;
}

int TestServer::HellosDelivered()
{
    std::lock_guard lock(m_mutex);
    return m_hellosDelivered;
}

Bytes TestServer::FrameLocked(const OutMessage& m, bool scramble)
{
    Bytes wire = FramePacket(BuildBody(m), m_sendSeed, scramble);
    m_sendSeed = StepSeed(m_sendSeed);
    return wire;
}

void TestServer::QueueLocked(WriteUnit unit)
{
    m_writes.push_back(std::move(unit));
}

void TestServer::Send(const OutMessage& m, Fault fault)
{
    {
        std::lock_guard lock(m_mutex);
        switch (fault) {
        case Fault::None:
            QueueLocked({FrameLocked(m), 0ms, false});
            break;
        case Fault::ByteByByte: {
            Bytes wire = FrameLocked(m);
            for (std::uint8_t b : wire) QueueLocked({Bytes{b}, 2ms, false});
            break;
        }
        case Fault::SplitHeader42: {
            Bytes wire = FrameLocked(m);
            QueueLocked({Bytes(wire.begin(), wire.begin() + 4), 30ms, false});
            QueueLocked({Bytes(wire.begin() + 4, wire.end()), 0ms, false});
            break;
        }
        case Fault::WrongTag: {
            Bytes wire = FrameLocked(m);
            wire[0] ^= 0x5A;
            QueueLocked({std::move(wire), 0ms, false});
            break;
        }
        case Fault::OversizedBody: {
            Bytes h = MakeHeader(static_cast<std::uint16_t>(kProtocolTag ^ (m_sendSeed >> 16)),
                                 m_options.oversizedLength);
            m_sendSeed = StepSeed(m_sendSeed);
            QueueLocked({std::move(h), 0ms, false});
            break;
        }
        case Fault::CutOffPayload: {
            Bytes wire = FrameLocked(m);
            wire.resize(6 + (wire.size() - 6) / 2);
            QueueLocked({std::move(wire), 0ms, true});
            break;
        }
        }
    }
    Wake();
}

void TestServer::SendTwoInOne(const OutMessage& a, const OutMessage& b)
{
    {
        std::lock_guard lock(m_mutex);
        Bytes wire = FrameLocked(a);
        Bytes second = FrameLocked(b);
        wire.insert(wire.end(), second.begin(), second.end());
        QueueLocked({std::move(wire), 0ms, false});
    }
    Wake();
}

Bytes TestServer::FrameNext(const OutMessage& m)
{
    std::lock_guard lock(m_mutex);
    return FrameLocked(m);
}

void TestServer::SendRaw(const Bytes& bytes)
{
    {
        std::lock_guard lock(m_mutex);
        QueueLocked({bytes, 0ms, false});
    }
    Wake();
}

void TestServer::CloseAfterQueued()
{
    {
        std::lock_guard lock(m_mutex);
        QueueLocked({Bytes{}, 0ms, true});
    }
    Wake();
}

std::uint32_t TestServer::SendKeepAlive()
{
    std::uint32_t v;
    {
        std::lock_guard lock(m_mutex);
        v = QueueKeepAliveLocked();
    }
    Wake();
    return v;
}

std::uint32_t TestServer::QueueKeepAliveLocked()
{
    const std::uint32_t v = ++m_keepAliveValue * 2654435761u;
    m_keepAlivesSent.push_back(v);
    Writer w;
    w.U32(v);
    QueueLocked({FrameLocked(OutMessage::Make(0, w.bytes())), 0ms, false});
    return v;
}

void TestServer::SetReadPaused(bool paused)
{
    {
        std::lock_guard lock(m_mutex);
        m_readPaused = paused;
    }
    Wake();
}

std::vector<InMessage> TestServer::Received()
{
    std::lock_guard lock(m_mutex);
    return m_received;
}

std::size_t TestServer::ReceivedCount()
{
    std::lock_guard lock(m_mutex);
    return m_received.size();
}

std::optional<InMessage> TestServer::WaitForMessage(std::uint16_t id, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    std::optional<InMessage> found;
    m_changed.wait_for(lock, timeout, [&] {
        for (const InMessage& m : m_received)
            if (m.id == id) {
                found = m;
                return true;
            }
        return false;
    });
    return found;
}

std::string TestServer::LastError()
{
    std::lock_guard lock(m_mutex);
    return m_lastError;
}

int TestServer::KeepAlivesAnswered()
{
    std::lock_guard lock(m_mutex);
    return m_keepAlivesAnswered;
}

bool TestServer::AllQueuedWritten(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [this] { return m_writes.empty(); });
}

void TestServer::AcceptClient()
{
    int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    if (m_client >= 0) {  // one client at a time
        ::close(fd);
        return;
    }
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    m_client = fd;
    m_clientActive = true;
    ++m_accepted;
    m_writes.clear();
    m_writeOffset = 0;
    m_sendSeed = m_options.clientRecvSeed;
    m_assembler = Assembler(m_options.clientSendSeed, m_options.maxBody);
    m_lastError.clear();
    m_nextKeepAlive = Clock::now() + std::chrono::milliseconds(m_options.keepAliveMs);
    Bytes hello = m_options.rawHello ? *m_options.rawHello
                                     : BuildHello(m_options.helloVersion, m_options.helloText,
                                                  m_options.clientSendSeed, m_options.clientRecvSeed,
                                                  m_options.helloEndMarker);
    switch (m_options.helloMode) {
    case HelloMode::Normal:
        QueueLocked({std::move(hello), 0ms, false, true});
        break;
    case HelloMode::CloseMidHello:
        hello.resize(std::min<std::size_t>(hello.size(), 4 + (hello.size() - 4) / 2));
        QueueLocked({std::move(hello), 0ms, true});
        break;
    case HelloMode::Silence:
        break;
    }
    Log("client accepted");
    m_changed.notify_all();
}

void TestServer::DropClient()
{
    if (m_client >= 0) {
        ::shutdown(m_client, SHUT_RDWR);
        ::close(m_client);
        m_client = -1;
        Log("client gone");
    }
    m_writes.clear();
    m_writeOffset = 0;
    if (m_clientActive) {
        m_clientActive = false;
        m_changed.notify_all();
    }
}

void TestServer::ReadClient()
{
    std::uint8_t buf[65536];
    for (;;) {
        ssize_t n = ::recv(m_client, buf, sizeof buf, 0);
        if (n > 0) {
            m_assembler.Append(buf, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        if (n < 0 && errno == EINTR) continue;
        DropClient();
        break;
    }
    for (;;) {
        InMessage m;
        Assembler::Status st = m_assembler.Next(m);
        if (st == Assembler::Status::NeedMore) break;
        if (st == Assembler::Status::Error) {
            m_lastError = m_assembler.error();
            Log("bad packet from client: " + m_lastError);
            DropClient();
            break;
        }
        if (m.id == 1 && m.fields.size() >= 4) {
            std::uint32_t v = std::uint32_t(m.fields[0]) | (std::uint32_t(m.fields[1]) << 8) |
                              (std::uint32_t(m.fields[2]) << 16) | (std::uint32_t(m.fields[3]) << 24);
            auto it = std::find(m_keepAlivesSent.begin(), m_keepAlivesSent.end(), v);
            if (it != m_keepAlivesSent.end()) {
                m_keepAlivesSent.erase(it);
                ++m_keepAlivesAnswered;
            }
        }
        Log("message " + std::to_string(m.id) + " (" + std::to_string(m.fields.size()) + " bytes)");
        m_received.push_back(std::move(m));
        m_changed.notify_all();
    }
}

bool TestServer::WriteSome()
{
    while (!m_writes.empty() && m_client >= 0) {
        if (Clock::now() < m_nextWrite) return true;
        WriteUnit& u = m_writes.front();
        while (m_writeOffset < u.bytes.size()) {
            ssize_t n = ::send(m_client, u.bytes.data() + m_writeOffset, u.bytes.size() - m_writeOffset, MSG_NOSIGNAL);
            if (n < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK) return true;
                if (errno == EINTR) continue;
                DropClient();
                return false;
            }
            m_writeOffset += static_cast<std::size_t>(n);
        }
        const bool close = u.closeAfter;
        if (u.hello) {
            ++m_hellosDelivered;
            Log("hello sent (" + std::to_string(u.bytes.size()) + " bytes)");
        }
        m_nextWrite = Clock::now() + u.pauseAfter;
        m_writes.pop_front();
        m_writeOffset = 0;
        if (close) {
            DropClient();
            m_changed.notify_all();
            return false;
        }
        if (m_writes.empty()) m_changed.notify_all();
    }
    return true;
}

void TestServer::Run()
{
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        pollfd fds[3];
        int n = 0;
        fds[n++] = {m_wakePipe[0], POLLIN, 0};
        const int listenAt = n;
        fds[n++] = {m_listen, static_cast<short>(m_client < 0 ? POLLIN : 0), 0};
        int clientAt = -1;
        int timeout = 100;
        if (m_client >= 0) {
            short ev = m_readPaused ? 0 : POLLIN;
            auto now = Clock::now();
            if (!m_writes.empty()) {
                if (now >= m_nextWrite)
                    ev |= POLLOUT;
                else
                    timeout = std::min<int>(timeout, static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                                          m_nextWrite - now).count()) + 1);
            }
            if (m_options.keepAliveMs) timeout = std::min<int>(timeout, static_cast<int>(m_options.keepAliveMs));
            clientAt = n;
            fds[n++] = {m_client, ev, 0};
        }
        lock.unlock();
        ::poll(fds, static_cast<nfds_t>(n), timeout);
        lock.lock();
        if (fds[0].revents & POLLIN) {
            char drain[64];
            while (::read(m_wakePipe[0], drain, sizeof drain) > 0) {
            }
        }
        if (m_stop) break;
        if (fds[listenAt].revents & POLLIN) AcceptClient();
        if (clientAt >= 0 && m_client >= 0 && fds[clientAt].fd == m_client) {
            if (!m_readPaused && (fds[clientAt].revents & (POLLIN | POLLHUP | POLLERR))) ReadClient();
        }
        if (m_client >= 0) WriteSome();
        if (m_client >= 0 && m_options.keepAliveMs && Clock::now() >= m_nextKeepAlive) {
            m_nextKeepAlive = Clock::now() + std::chrono::milliseconds(m_options.keepAliveMs);
            QueueKeepAliveLocked();
            WriteSome();
        }
    }
}

}  // namespace ob2test
