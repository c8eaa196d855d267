/*
 * Runs a loopback TCP server on one background thread, so tests can drive a client with
 * well-formed or deliberately broken packets. Callers queue write units under m_mutex and wake the
 * thread through a pipe; Run polls the sockets, feeds received bytes to each connection's
 * assembler, passes messages to the responder and writes the queues out. Waiting methods sleep on
 * m_changed, which the thread signals as the shared state changes. Each connection has its own
 * send seed that steps with every framed packet, so packets must be queued in the order they were
 * framed.
 */
#include "tools/testserver/core/testserver.h"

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

TestServer::TestServer(ServerOptions options) : m_options(std::move(options)) {}

TestServer::~TestServer() { Stop(); }

// Returns true at once if the thread is already running. On failure the listening socket is closed
// and reset to -1, so Start can be tried again.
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
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(m_listen, 64) != 0) {
        ::close(m_listen);
        m_listen = -1;
        return false;
    }
    // With port 0 the kernel picks a free port, so the real one is read back from the socket.
    socklen_t len = sizeof a;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len);
    m_port = ntohs(a.sin_port);
    if (::pipe2(m_wakePipe, O_NONBLOCK | O_CLOEXEC) != 0) {
        ::close(m_listen);
        m_listen = -1;
        return false;
    }
    // Cleared before the thread exists: after an earlier Stop the flag is still true and Run would
    // return immediately.
    m_stop = false;
    m_thread = std::thread([this] { Run(); });
    Log("listening on 127.0.0.1:" + std::to_string(m_port));
    return true;
}

// The lock is released before the join because Run needs it to see m_stop and leave. Connections
// and descriptors are torn down after the join, when no poll can still be using them. Repeated
// calls find the descriptors at -1 and skip them.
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
    DropAll();
    for (int* fd : {&m_listen, &m_wakePipe[0], &m_wakePipe[1]}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
}

// The port stays as it was, since the socket is already bound. Seeds, hello and body limit are
// taken at accept time, so they affect later clients; the keep-alive interval and the responder
// are read as the thread runs.
void TestServer::SetOptions(const ServerOptions& options)
{
    std::lock_guard lock(m_mutex);
    const std::uint16_t port = m_options.port;
    m_options = options;
    m_options.port = port;
}

// The byte's value means nothing; it makes poll return. A failed write to a full pipe can be
// ignored, because the unread bytes already there wake the thread.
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
    return m_changed.wait_for(lock, timeout, [this] { return !m_connections.empty(); });
}

bool TestServer::HasClient()
{
    std::lock_guard lock(m_mutex);
    return !m_connections.empty();
}

// Waits for the connection that is current now, identified by serial, so a client that reconnects
// meanwhile doesn't prolong the wait. The serial is copied because the thread may free the
// connection while the lock is released.
bool TestServer::WaitForClientGone(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    const Connection* current = Current();
    if (current == nullptr) return true;
    const int serial = current->serial;
    return m_changed.wait_for(lock, timeout, [&] {
        return std::none_of(m_connections.begin(), m_connections.end(),
                            [&](const std::unique_ptr<Connection>& c) { return c->serial == serial; });
    });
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

// While answers are being queued m_addressed names the target, otherwise the newest open
// connection is used. If the named one is gone the result is null, with no fallback, so its answer
// can't reach another client. Call with m_mutex held.
TestServer::Connection* TestServer::Current()
{
    if (m_addressed != 0) {
        for (auto& c : m_connections)
            if (c->serial == m_addressed && c->fd >= 0) return c.get();
        return nullptr;
    }
    for (auto it = m_connections.rbegin(); it != m_connections.rend(); ++it)
        if ((*it)->fd >= 0) return it->get();
    return nullptr;
}

// Each call uses up one seed step of the current connection, so the result must go out before
// anything framed later. Without a client the spare seed is stepped and no connection's sequence
// changes.
Bytes TestServer::FrameLocked(const OutMessage& m, bool scramble)
{
    Connection* c = Current();
    std::uint32_t& seed = c != nullptr ? c->sendSeed : m_spareSeed;
    Bytes wire = FramePacket(BuildBody(m), seed, scramble);
    seed = StepSeed(seed);
    return wire;
}

void TestServer::QueueLocked(WriteUnit unit)
{
    // With no client there is no one to write to: the unit is dropped, as
    // a client accepted later starts from its own hello.
    if (Connection* c = Current()) c->writes.push_back(std::move(unit));
}

void TestServer::Send(const OutMessage& m, Fault fault)
{
    {
        std::lock_guard lock(m_mutex);
        SendLocked(m, fault);
    }
    Wake();
}

// Expects m_mutex to be held and doesn't wake the thread: Send does that itself, and answers
// queued from ReadClient are picked up by the write pass of the same round.
void TestServer::SendLocked(const OutMessage& m, Fault fault)
{
    {
        switch (fault) {
        case Fault::None:
            QueueLocked({FrameLocked(m), 0ms, false});
            break;
        case Fault::ByteByByte: {
            Bytes wire = FrameLocked(m);
            // The packet is framed once and then cut up, so it costs one seed step however many
            // units it makes. The 2 ms pauses keep the bytes in separate sends.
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
            // Flips bits in the first byte after framing, so the rest of the packet stays as it
            // was framed.
            wire[0] ^= 0x5A;
            QueueLocked({std::move(wire), 0ms, false});
            break;
        }
        case Fault::OversizedBody: {
            Connection* c = Current();
            std::uint32_t& seed = c != nullptr ? c->sendSeed : m_spareSeed;
            // Only a header is sent, announcing oversizedLength with no body behind it. The tag is
            // mixed with the seed's upper 16 bits and the seed is stepped, as for a whole packet.
            Bytes h = MakeHeader(static_cast<std::uint16_t>(kProtocolTag ^ (seed >> 16)), m_options.oversizedLength);
            seed = StepSeed(seed);
            QueueLocked({std::move(h), 0ms, false});
            break;
        }
        case Fault::CutOffPayload: {
            Bytes wire = FrameLocked(m);
            // Keeps the 6-byte header and half of the rest, then closes: a 26-byte packet is cut
            // to 6 + 10 = 16 bytes while its header still announces the full length.
            wire.resize(6 + (wire.size() - 6) / 2);
            QueueLocked({std::move(wire), 0ms, true});
            break;
        }
        }
    }
}

// Both packets share one write unit, so they are offered to the socket in a single send. `a` must
// be framed first, since its seed comes before that of `b`.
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

// Frames without queueing, yet the seed has moved on. The caller has to send these bytes, for
// instance with SendRaw, before the next framed message or the client's seed falls out of step.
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

// An empty unit that carries only the close flag, so everything queued earlier is written first.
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
        Connection* c = Current();
        v = c != nullptr ? QueueKeepAliveLocked(*c) : ++m_keepAliveValue * 2654435761u;
    }
    Wake();
    return v;
}

std::uint32_t TestServer::QueueKeepAliveLocked(Connection& c)
{
    // The multiplier is odd, so different counter values give different results modulo 2^32 and an
    // answer can be matched to one keep-alive.
    const std::uint32_t v = ++m_keepAliveValue * 2654435761u;
    c.keepAlivesSent.push_back(v);
    Writer w;
    w.U32(v);
    Bytes wire = FramePacket(BuildBody(OutMessage::Make(0, w.bytes())), c.sendSeed);
    c.sendSeed = StepSeed(c.sendSeed);
    c.writes.push_back({std::move(wire), 0ms, false});
    return v;
}

// While paused the thread doesn't read client sockets, so incoming data stays in the kernel's
// buffers; writing goes on.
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
    return {m_received.begin(), m_received.end()};
}

std::size_t TestServer::ReceivedCount()
{
    std::lock_guard lock(m_mutex);
    return m_received.size();
}

// Searches from the oldest recorded message, including those that arrived before the call. The
// match is copied but not removed, so a second wait for the same id returns the same message at
// once while it is still recorded.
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

// Written means handed to the kernel, not read by the client. With no current client the result is
// true immediately.
bool TestServer::AllQueuedWritten(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [this] {
        const Connection* c = Current();
        return c == nullptr || c->writes.empty();
    });
}

// The seeds are named from the client's side, so they cross over: the server sends with
// clientRecvSeed and decodes with clientSendSeed. TCP_NODELAY keeps small units, such as single
// bytes, from being held back and merged.
void TestServer::AcceptClient()
{
    int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    auto c = std::make_unique<Connection>();
    c->fd = fd;
    c->serial = ++m_accepted;
    c->sendSeed = m_options.clientRecvSeed;
    c->assembler = Assembler(m_options.clientSendSeed, m_options.maxBody);
    c->nextKeepAlive = Clock::now() + std::chrono::milliseconds(m_options.keepAliveMs);
    Bytes hello = m_options.rawHello ? *m_options.rawHello
                                     : BuildHello(m_options.helloVersion, m_options.helloText,
                                                  m_options.clientSendSeed, m_options.clientRecvSeed,
                                                  m_options.helloEndMarker);
    switch (m_options.helloMode) {
    case HelloMode::Normal:
        c->writes.push_back({std::move(hello), 0ms, false, true});
        break;
    case HelloMode::CloseMidHello:
        // Keeps four bytes and half of the rest: a 24-byte hello is cut to 14. The unit isn't
        // marked as a hello, so it doesn't count as delivered.
        hello.resize(std::min<std::size_t>(hello.size(), 4 + (hello.size() - 4) / 2));
        c->writes.push_back({std::move(hello), 0ms, true});
        break;
    case HelloMode::Silence:
        break;
    }
    m_connections.push_back(std::move(c));
    Log("client accepted");
    m_changed.notify_all();
}

// Closes the connection; Run removes it at the end of the round.
void TestServer::DropClient(Connection& c)
{
    if (c.fd < 0) return;
    ::shutdown(c.fd, SHUT_RDWR);
    ::close(c.fd);
    c.fd = -1;
    c.writes.clear();
    c.writeOffset = 0;
    Log("client gone");
}

void TestServer::DropAll()
{
    for (auto& c : m_connections) DropClient(*c);
    if (!m_connections.empty()) {
        m_connections.clear();
        m_changed.notify_all();
    }
}

// Only the newest maxRecorded messages are kept, so ReceivedCount stops growing at that limit.
void TestServer::Record(InMessage m)
{
    m_received.push_back(std::move(m));
    while (m_received.size() > m_options.maxRecorded) m_received.pop_front();
    m_changed.notify_all();
}

void TestServer::ReadClient(Connection& c)
{
    std::uint8_t buf[65536];
    for (;;) {
        ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
        if (n > 0) {
            c.assembler.Append(buf, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        if (n < 0 && errno == EINTR) continue;
        // End of stream or a socket error. Messages already complete in the assembler are still
        // handled below, but their answers to this client find it closed and are dropped.
        DropClient(c);
        break;
    }
    for (;;) {
        InMessage m;
        Assembler::Status st = c.assembler.Next(m);
        m.connection = c.serial;
        if (st == Assembler::Status::NeedMore) break;
        if (st == Assembler::Status::Error) {
            m_lastError = c.assembler.error();
            Log("bad packet from client: " + m_lastError);
            DropClient(c);
            break;
        }
        if (m.id == 1 && m.fields.size() >= 4) {
            // The value is little-endian: bytes 78 56 34 12 read as 0x12345678. A matched value is
            // erased, so repeating an answer doesn't count twice.
            std::uint32_t v = std::uint32_t(m.fields[0]) | (std::uint32_t(m.fields[1]) << 8) |
                              (std::uint32_t(m.fields[2]) << 16) | (std::uint32_t(m.fields[3]) << 24);
            auto it = std::find(c.keepAlivesSent.begin(), c.keepAlivesSent.end(), v);
            if (it != c.keepAlivesSent.end()) {
                c.keepAlivesSent.erase(it);
                ++m_keepAlivesAnswered;
            }
        }
        Log("message " + std::to_string(m.id) + " (" + std::to_string(m.fields.size()) + " bytes)");
        if (m_options.respond) {
            // The responder runs with m_mutex held, so a slow one holds up the callers of the
            // locking methods. An answer with `to` at 0 goes back to the sender.
            for (Answer& a : m_options.respond(m, [this](const std::string& line) { Log(line); })) {
                m_addressed = a.to != 0 ? a.to : c.serial;
                SendLocked(a.message, a.fault);
            }
            // Without this reset, later sends from the test would keep going to this connection
            // instead of the newest one.
            m_addressed = 0;
        }
        // Recorded after the answers are queued, so a test that sees the message through
        // WaitForMessage knows they are already in place.
        Record(std::move(m));
    }
}

// Writes until the socket is full, a pause is due or the queue is empty. writeOffset remembers how
// far a partly sent unit got, so the next round continues there.
void TestServer::WriteSome(Connection& c)
{
    while (!c.writes.empty() && c.fd >= 0) {
        if (Clock::now() < c.nextWrite) return;
        WriteUnit& u = c.writes.front();
        while (c.writeOffset < u.bytes.size()) {
            ssize_t n = ::send(c.fd, u.bytes.data() + c.writeOffset, u.bytes.size() - c.writeOffset, MSG_NOSIGNAL);
            if (n < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK) return;
                if (errno == EINTR) continue;
                DropClient(c);
                return;
            }
            c.writeOffset += static_cast<std::size_t>(n);
        }
        // Copied out because `u` refers to the front unit, which is popped before the flag is
        // used.
        const bool close = u.closeAfter;
        if (u.hello) {
            ++m_hellosDelivered;
            Log("hello sent (" + std::to_string(u.bytes.size()) + " bytes)");
        }
        c.nextWrite = Clock::now() + u.pauseAfter;
        c.writes.pop_front();
        c.writeOffset = 0;
        if (close) {
            DropClient(c);
            return;
        }
        if (c.writes.empty()) m_changed.notify_all();
    }
}

void TestServer::Run()
{
    std::unique_lock lock(m_mutex);
    std::vector<pollfd> fds;
    std::vector<Connection*> polled;
    while (!m_stop) {
        fds.assign({{m_wakePipe[0], POLLIN, 0}, {m_listen, POLLIN, 0}});
        polled.clear();
        int timeout = 100;
        const auto now = Clock::now();
        for (auto& c : m_connections) {
            short ev = m_readPaused ? 0 : POLLIN;
            if (!c->writes.empty()) {
                if (now >= c->nextWrite)
                    ev |= POLLOUT;
                else
                    timeout = std::min<int>(timeout, static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                                          c->nextWrite - now).count()) + 1);
            }
            if (m_options.keepAliveMs) timeout = std::min<int>(timeout, static_cast<int>(m_options.keepAliveMs));
            fds.push_back({c->fd, ev, 0});
            polled.push_back(c.get());
        }
        // The lock is given up during poll so callers can queue and inspect state. The descriptor
        // list is a local copy; clients accepted later join it in the next round.
        lock.unlock();
        ::poll(fds.data(), static_cast<nfds_t>(fds.size()), timeout);
        lock.lock();
        if (fds[0].revents & POLLIN) {
            char drain[64];
            while (::read(m_wakePipe[0], drain, sizeof drain) > 0) {
            }
        }
        if (m_stop) break;
        // Connections polled this round are still owned here: only this
        // thread removes them, below.
        for (std::size_t i = 0; i < polled.size(); ++i) {
            Connection& c = *polled[i];
            // Entries 0 and 1 are the wake pipe and the listener, so client i sits at i + 2. The
            // pause flag is tested again because it may have changed during poll.
            if (!m_readPaused && c.fd >= 0 && (fds[i + 2].revents & (POLLIN | POLLHUP | POLLERR))) ReadClient(c);
        }
        // Accepted after the reads and before the writes, so a new client's hello goes out in this
        // same round.
        if (fds[1].revents & POLLIN) AcceptClient();
        for (auto& c : m_connections) {
            if (c->fd >= 0) WriteSome(*c);
            if (c->fd >= 0 && m_options.keepAliveMs && Clock::now() >= c->nextKeepAlive) {
                // Counted from now and not from the missed deadline, so a delayed round sends one
                // keep-alive instead of a burst.
                c->nextKeepAlive = Clock::now() + std::chrono::milliseconds(m_options.keepAliveMs);
                QueueKeepAliveLocked(*c);
                WriteSome(*c);
            }
        }
        // Closed connections are removed here, after the loops that hold references to them. The
        // notification lets WaitForClientGone notice.
        const auto closed = std::remove_if(m_connections.begin(), m_connections.end(),
                                           [](const std::unique_ptr<Connection>& c) { return c->fd < 0; });
        if (closed != m_connections.end()) {
            m_connections.erase(closed, m_connections.end());
            m_changed.notify_all();
        }
    }
}

}  // namespace ob2test
