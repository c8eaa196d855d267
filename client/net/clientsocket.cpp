/*
 * Runs the client's TCP connection from connect and hello through framing, queueing and dispatch
 * by message id. ConnectAndHandshake takes one seed per direction from the hello; each seed then
 * steps once per message, so messages must be framed and descrambled strictly in order. OnReceive
 * moves socket bytes into a queue, ProcessReceived assembles packets from it, and OnPacket or
 * OnPacketInMatch routes them. SendPacket queues framed bytes and FlushSendQueue sends what the
 * socket accepts. Send, receive and header failures meet in Disconnect, which throws outside a
 * match but returns normally inside one, so its callers must stop by themselves.
 */
#include "client/net/clientsocket.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <thread>

#include "client/core/app/servertime.h"
#include "client/core/framework/zexception.h"
#include "client/net/connecttext.h"
#include "client/net/nethost.h"

namespace {

CClientSocket* g_instance = nullptr;
// Kept outside the class so that the static DescribeFatal can report it without an instance. Both
// dispatchers write it before they run a handler, so after an exception it names the message being
// handled.
std::uint32_t g_lastMessageId = 0;

CDefaultNetHost& DefaultNetHost()
{
    static CDefaultNetHost host;
    return host;
}

// Reads a little-endian value byte by byte, so p needs no alignment: 78 56 34 12 gives 0x12345678.
// Each byte is widened before its shift, because p[3] << 24 on a plain int could reach the sign
// bit.
std::uint32_t GetLE32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

const char16_t kLostInMatchText[] = u"서버와의 접속이 끊어졌습니다.";
const char16_t kLostAndEndText[] = u"서버와의 접속이 끊어져 클라이언트를 종료합니다.";
// A server message whose league information failed its check.
const char16_t kBadLeagueText[] = u"잘못된 리그 정보입니다.";

}  // namespace

CClientSocket* CClientSocket::GetInstance()
{
    if (!g_instance) new CClientSocket();  // the constructor registers it
    return g_instance;
}

CClientSocket* CClientSocket::Peek() { return g_instance; }

// The newest instance replaces any earlier one as the result of GetInstance and Peek. Both handler
// vectors must have their full size before InstallBuiltInHandlers runs, since it stores by id
// without growing them.
CClientSocket::CClientSocket(INetHost* host, const SConnectionSettings& settings)
    : m_host(host ? host : &DefaultNetHost()),
      m_settings(settings),
      m_handlers(kLobbyTableSize),
      m_matchHandlers(kLastMatchId + 1)
{
    m_peer.sin_family = ws::AF_INET;
    InstallBuiltInHandlers();
    g_instance = this;
}

CClientSocket::~CClientSocket()
{
    Close();
    if (m_event) ws::WSACloseEvent(m_event);
    // A later instance may have registered itself meanwhile; its registration must survive the end
    // of this one.
    if (g_instance == this) g_instance = nullptr;
}

void CClientSocket::SetHost(INetHost* host) { m_host = host ? host : &DefaultNetHost(); }

void CClientSocket::Log(int level, const char* format, ...)
{
    // vsnprintf cuts longer text, so a line carries at most 511 characters and the terminator.
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    m_host->Log(level, line);
}

// ---------------------------------------------------------------------------
// Connect and hello

bool CClientSocket::ConnectSvr(const ws::SOCKADDR_IN* address)
{
    if (address) {
        char dotted[16];
        ws::inet_ntoa_r(address->sin_addr, dotted);
        Log(1, "CClientSocket::ConnectSvr() : Addr[%s] Port[%u]", dotted, unsigned(ws::NetToHost16(address->sin_port)));
        return ConnectAndHandshake(*address);
    }
    if (m_loginServers.empty()) return false;
    const int n = static_cast<int>(m_loginServers.size());
    // One server gives 2 attempts, two give 3, and three or more give 4. Picks are independent, so
    // the same server can be tried twice. A ZException from ConnectAndHandshake ends the loop
    // early.
    const int attempts = std::min(n, 3) + 1;
    for (int i = 0; i < attempts; ++i) {
        int pick = m_host->RandomInRange(n, 0);
        if (pick < 0 || pick >= n) pick = 0;  // a host's generator out of range must not index past the list
        if (ConnectAndHandshake(m_loginServers[static_cast<std::size_t>(pick)])) return true;
    }
    return false;
}

// Fills dest with exactly n bytes, however recv splits them; n of 0 succeeds without touching the
// socket. wouldBlocks belongs to the caller and runs on across calls, so the length field and the
// body of one hello share a single wait budget.
CClientSocket::EHello CClientSocket::ReceiveHelloBytes(std::uint8_t* dest, std::uint32_t n, std::uint32_t& wouldBlocks)
{
    std::uint32_t got = 0;
    while (got < n) {
        const int r = ws::recv(m_socket, dest + got, static_cast<int>(n - got), 0);
        if (r > 0) {
            got += static_cast<std::uint32_t>(r);
            continue;
        }
        if (r == 0) return EHello::Failed;  // the peer closed
        if (ws::WSAGetLastError() != ws::WSAEWOULDBLOCK) return EHello::Failed;
        if (wouldBlocks >= m_settings.helloRetryBudget) return EHello::Failed;
        ++wouldBlocks;
        std::this_thread::sleep_for(std::chrono::milliseconds(m_settings.helloRetrySleepMs));
    }
    return EHello::Ok;
}

// Walks the fields in wire order: version, character count, text of two bytes per character, send
// seed, receive seed, end marker. The fixed fields take 13 bytes, so a hello with 3 characters
// must be exactly 19 bytes long. The layout is checked before the values, so a wrong version with
// stray bytes behind it counts as Malformed, not Rejected.
EHelloResult CClientSocket::ParseHello(const std::uint8_t* p, std::uint32_t n)
{
    std::uint32_t at = 0;
    auto take = [&](std::uint32_t k) -> const std::uint8_t* {
        // at never exceeds n, so this subtraction cannot wrap, and a failed take leaves at
        // unchanged.
        if (n - at < k) return nullptr;
        const std::uint8_t* f = p + at;
        at += k;
        return f;
    };
    const std::uint8_t* f = take(2);
    if (!f) return EHelloResult::Malformed;
    const std::uint16_t version = static_cast<std::uint16_t>(f[0] | (f[1] << 8));
    if (!(f = take(2))) return EHelloResult::Malformed;
    const std::uint32_t chars = static_cast<std::uint32_t>(f[0] | (f[1] << 8));
    if (!take(2 * chars)) return EHelloResult::Malformed;  // the hello's text is not used
    // The seeds are kept as they are read, even when the hello is refused.
    if (!(f = take(4))) return EHelloResult::Malformed;
    m_sendSeed = GetLE32(f);
    if (!(f = take(4))) return EHelloResult::Malformed;
    m_recvSeed = GetLE32(f);
    if (!(f = take(1))) return EHelloResult::Malformed;
    const std::uint8_t endMarker = f[0];
    if (at != n) return EHelloResult::Malformed;  // bytes after the end marker
    if (version != m_settings.helloVersion || endMarker != m_settings.helloEndMarker) return EHelloResult::Rejected;
    return EHelloResult::Accepted;
}

// Returns false in every case so that ConnectAndHandshake can record the reason, close and leave
// in one statement.
bool CClientSocket::FailHello(EHelloResult why)
{
    m_lastHello = why;
    Log(2, "[CClientSocket::ConnectAndHandshake] hello failed (%d)", int(why));
    Close();
    return false;
}

bool CClientSocket::ConnectAndHandshake(const ws::SOCKADDR_IN& address)
{
    // Drops the previous connection and its queued bytes first, so nothing of the old stream mixes
    // with the new one.
    Close();
    m_socket = ws::socket(ws::AF_INET, ws::SOCK_STREAM, 0);
    if (m_socket == ws::INVALID_SOCKET) throw ZException(static_cast<std::uint32_t>(ws::WSAGetLastError()));
    // Set ahead of the attempt, so the early returns below, including those for the event setup,
    // report ConnectFailed without further code.
    m_lastHello = EHelloResult::ConnectFailed;
    // A failed connect leaves the socket open until the next Close.
    if (ws::connect(m_socket, &address, m_settings.connectTimeoutMs) != 0) return false;

    if (m_event) ws::WSACloseEvent(m_event);
    m_event = ws::WSACreateEvent();
    if (!m_event) return false;
    // WSAEventSelect also switches the socket to non-blocking mode. That is why the hello below
    // has to poll through would-block results, and why later sends and receives can stop early.
    if (ws::WSAEventSelect(m_socket, m_event, ws::FD_READ | ws::FD_WRITE | ws::FD_CONNECT | ws::FD_CLOSE) != 0)
        return false;

    ZSocketBuffer::Ref hello = ZSocketBuffer::Alloc(kReceiveBufferSize);
    std::uint32_t wouldBlocks = 0;
    if (ReceiveHelloBytes(hello->buf, 4, wouldBlocks) != EHello::Ok) return FailHello(EHelloResult::Closed);
    const std::uint32_t length = GetLE32(hello->buf);
    // The length comes from the peer and must be checked before the next call, which writes that
    // many bytes over the same buffer. A length of 0 passes here and then fails in ParseHello as
    // Malformed.
    if (length > hello->len) return FailHello(EHelloResult::TooLong);
    if (ReceiveHelloBytes(hello->buf, length, wouldBlocks) != EHello::Ok) return FailHello(EHelloResult::Closed);
    const EHelloResult parsed = ParseHello(hello->buf, length);
    if (parsed != EHelloResult::Accepted) return FailHello(parsed);
    m_lastHello = EHelloResult::Accepted;
    ResetQueues();
    if (ws::getpeername(m_socket, &m_peer) != 0) throw ZException(static_cast<std::uint32_t>(ws::WSAGetLastError()));
    return true;
}

// ---------------------------------------------------------------------------
// Queues

void CClientSocket::ResetQueues()
{
    m_incoming.Reset();
    m_recvQueue.clear();
    m_sendQueue.clear();
}

// May be called repeatedly: without a socket it still empties the queues and returns -1, otherwise
// it returns the result of closesocket. The event object stays; the next connect replaces it or
// the destructor closes it.
int CClientSocket::Close()
{
    ResetQueues();
    if (m_socket == ws::INVALID_SOCKET) return -1;
    const int r = ws::closesocket(m_socket);
    m_socket = ws::INVALID_SOCKET;
    return r;
}

void CClientSocket::ShowLostInMatch()
{
    m_host->ShowTextInMatch(m_host->Localize(kLostInMatchText), m_settings.inMatchNoticeMs);
}

void CClientSocket::Disconnect()
{
    // Closing comes first, so the socket is already gone when the notice is shown or the exception
    // travels up.
    Close();
    if (m_host->IsMatchRunning()) {
        ShowLostInMatch();
        return;
    }
    throw ZException(ZEXC_CONNECTION_LOST);
}

std::u16string CClientSocket::DescribeFatal(std::uint32_t code, INetHost& host)
{
    // to_string yields just digits and a minus sign, so widening char by char is a correct
    // conversion to UTF-16.
    const auto decimal = [](long long v) {
        std::u16string out;
        for (char c : std::to_string(v)) out += static_cast<char16_t>(c);
        return out;
    };
    switch (code) {
    case ZEXC_CONNECTION_LOST: return host.Localize(kLostAndEndText);
    case kZExcShortData: return host.Localize(kLostAndEndText) + u" : " + decimal(g_lastMessageId);
    case ZEXC_CANNOT_CONNECT: return host.Localize(kCannotConnectText);
    case ZEXC_BAD_DATA: return host.Localize(kBadLeagueText);
    default:
        // Never an empty box: the client ends right after it.
        return u"error code : " + decimal(static_cast<std::int32_t>(code));
    }
}

std::uint32_t CClientSocket::GetLastMessageId() { return g_lastMessageId; }

void CClientSocket::SendPacket(const CSendPacket& packet)
{
    // The client's connection is this socket; one a test put in its place
    // gets every message sent through the socket too.
    IClientConnection* connection = GetClientConnection();
    // This path comes before the socket check, so it works without a connection. The message goes
    // over unframed: payload 05 00 AA becomes id 5 with the one-byte body AA. The send seed does
    // not step, and a payload too short for an id is dropped.
    if (connection && connection != this) {
        if (packet.GetLength() >= 2) {
            const std::uint8_t* p = packet.GetPayload();
            connection->SendMessage(static_cast<WORD>(p[0] | p[1] << 8), p + 2, packet.GetLength() - 2);
        }
        return;
    }
    if (m_socket == ws::INVALID_SOCKET) return;
    packet.Frame(m_sendQueue, m_settings.packetTag, &m_sendSeed, true);
    // The peer steps its seed once per message too, so this must happen exactly once for each
    // framed packet, even if the bytes wait in the queue.
    m_sendSeed = StepSeed(m_sendSeed);
    FlushSendQueue();
}

void CClientSocket::SendMessage(WORD id, const void* body, size_t size)
{
    CSendPacket packet(id);
    // The test for size lets callers pass a null body for a message that is just an id.
    if (size) packet.WriteBytes(body, static_cast<std::uint32_t>(size));
    SendPacket(packet);
}

// Sends from the front until the queue is empty or the socket would block. Order matters because
// each packet was framed with the seed of its place in the stream.
void CClientSocket::FlushSendQueue()
{
    if (m_socket == ws::INVALID_SOCKET || m_socket == 0) return;
    while (!m_sendQueue.empty()) {
        ZSocketBuffer::Ref head = m_sendQueue.front();
        const int n = ws::send(m_socket, head->buf, static_cast<int>(head->len), 0);
        if (n == ws::SOCKET_ERROR) {
            if (ws::WSAGetLastError() != ws::WSAEWOULDBLOCK) Disconnect();
            return;  // the rest waits for the next write event
        }
        if (static_cast<std::uint32_t>(n) >= head->len)
            m_sendQueue.pop_front();
        else
            m_sendQueue.front() = ZSocketBuffer::View(head, static_cast<std::uint32_t>(n), head->len - n);
    }
}

void CClientSocket::OnReceive(int inMatch)
{
    if (m_socket == ws::INVALID_SOCKET) return;
    for (;;) {
        // Each recv gets its own buffer, because the queue keeps a view into the previous one. The
        // view covers just the n bytes received, not the whole buffer.
        ZSocketBuffer::Ref chunk = ZSocketBuffer::Alloc(kReceiveBufferSize);
        const int n = ws::recv(m_socket, chunk->buf, static_cast<int>(chunk->len), 0);
        if (n > 0) {
            m_recvQueue.push_back(ZSocketBuffer::View(chunk, 0, static_cast<std::uint32_t>(n)));
            continue;
        }
        // n is tested first because the last error has meaning only after a failed call. Both
        // cases still process the bytes already queued, so messages that came before a close by
        // the peer are not lost.
        if (n == 0 || ws::WSAGetLastError() == ws::WSAEWOULDBLOCK) break;
        Disconnect();
        return;
    }
    ProcessReceived(inMatch);
}

void CClientSocket::ProcessReceived(int inMatch)
{
    // Handlers may open modal boxes whose loop comes back here: nothing of the
    // queue or of the incoming packet is held across a dispatch, so a nested
    // call simply goes on with the next bytes.
    while (!m_recvQueue.empty()) {
        int before = 0;
        const int after = m_incoming.Feed(m_recvQueue.front(), &before);
        // A front that Feed has left null is used up. Otherwise it still holds bytes of the next
        // packet and is fed again on the next round.
        if (!m_recvQueue.front()) m_recvQueue.pop_front();

        // True once per packet, on the feed that completes the header, even when that same feed
        // completes the body. The tag is masked with the upper half of the receive seed: with seed
        // 0x12345678, tag ^ 0x1234 must equal packetTag.
        if (before == CInPacket::RS_HEADER && after != CInPacket::RS_HEADER) {
            const bool tagOk = static_cast<std::uint16_t>(m_incoming.GetTag() ^ (m_recvSeed >> 16)) == m_settings.packetTag;
            if (!tagOk || m_incoming.GetBodyLength() > m_settings.maxBodyLength) {
                Log(2, "[CClientSocket::ProcessReceived] bad header: tag[%u] length[%u]", unsigned(m_incoming.GetTag()),
                    unsigned(m_incoming.GetBodyLength()));
                Disconnect();
                return;
            }
        }
        if (after != CInPacket::RS_COMPLETED) continue;

        // Bytes of later packets may already wait in the queue. If this
        // packet's handler runs a modal loop, that loop only looks at the
        // connection when its event is signalled: signal it so the nested
        // loop's network step dispatches them instead of waiting for new
        // bytes.
        if (!m_recvQueue.empty() && m_event) ws::WSASetEvent(m_event);

        CInPacket work;
        m_incoming.CopyTo(work);
        m_incoming.Reset();
        work.DescrambleBody(m_recvSeed);
        // Stepped before the dispatch: a nested call must find the seed of the next packet, and a
        // handler that reconnects must not have its new seed stepped afterwards.
        m_recvSeed = StepSeed(m_recvSeed);
        work.ReadCompressedTable();
        if (inMatch)
            OnPacketInMatch(work);
        else
            OnPacket(work);
    }
}

// ---------------------------------------------------------------------------
// Main loop and match boundary

bool CClientSocket::ReceiveInMatch()
{
    // Inside a match Disconnect does not throw, so a connection lost that way still returns true
    // here. The catch covers ZException from handlers and packet reads; other exception types pass
    // through.
    try {
        OnReceive(1);
        return true;
    } catch (const ZException& e) {
        Log(2, "[CClientSocket::ReceiveInMatch] exception %#x, message [%u]", unsigned(e.GetCode()),
            unsigned(g_lastMessageId));
        Close();
        ShowLostInMatch();
        return false;
    }
}

// ---------------------------------------------------------------------------
// Dispatch

bool CClientSocket::SetHandler(std::uint16_t id, FMessageHandler handler)
{
    // A row in the lobby table is what permits the index below, so each row's id must stay under
    // kLobbyTableSize. An empty handler clears the slot.
    if (!FindLobbyEntry(id)) return false;
    m_handlers[id] = std::move(handler);
    return true;
}

bool CClientSocket::SetMatchHandler(std::uint16_t id, FMessageHandler handler)
{
    const SMatchEntry* e = FindMatchEntry(id);
    // Rows with result One are answered by OnPacketInMatch without looking at the slot, so a
    // handler stored there would never run.
    if (!e || e->result == EMatchResult::One) return false;
    m_matchHandlers[id] = std::move(handler);
    return true;
}

bool CClientSocket::SetServerMoveHandler(std::uint16_t id, FMessageHandler handler)
{
    const int slot = id == kMsgLoginResult ? 0 : id == kMsgMoveResult ? 1 : id == kMsgChannelList ? 2 : -1;
    if (slot < 0) return false;
    m_moveHandlers[slot] = std::move(handler);
    return true;
}

// Echoes the received 32-bit value back under message id 1.
int CClientSocket::OnAliveCheck(CInPacket& packet)
{
    const std::uint32_t v = packet.ReadU32();
    CSendPacket answer(1);
    answer.WriteU32(v);
    SendPacket(answer);
    return 1;
}

void CClientSocket::InstallBuiltInHandlers()
{
    m_handlers[0] = [this](CInPacket& p) { return OnAliveCheck(p); };
    m_handlers[93] = [](CInPacket&) { return 0; };  // no effect besides the panes
    // The server's clock: one SYSTEMTIME, eight 16-bit fields in their
    // order. The whole record is read before the kept clock is set, so a
    // body that ends early changes nothing.
    m_handlers[338] = [](CInPacket& p) {
        WORD f[8];
        for (WORD& v : f) v = p.ReadU16();
        const SYSTEMTIME t {f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]};
        CServerTimeThread::GetInstance()->SetTime(t);
        return 0;
    };
    m_handlers[220] = [](CInPacket& p) {
        // Read for the panes' sake only; no effect here.
        const std::uint8_t kind = p.ReadU8();
        if (kind == 21) {
            p.ReadU32();
            p.ReadU32();
        } else if (kind == 26) {
            p.ReadU8();
        }
        return 0;
    };
    m_matchHandlers[48] = [this](CInPacket& p) {
        // The mode is tested first, so in other modes nothing is read. In mode 6 the user's number
        // is read only after a first byte of 2.
        if (m_host->GetGameContextMode() == 6 && p.ReadU8() == 2) m_host->RemoveGameContextUser(p.ReadU32());
        return 0;
    };
}

int CClientSocket::OnPacket(CInPacket& packet)
{
    // An empty packet leaves the last message id as it was.
    if (packet.GetRemaining() == 0) return 0;
    const std::uint16_t id = packet.ReadU16();
    g_lastMessageId = id;
    const std::uint32_t afterId = packet.GetReadPos();

    if (id == kMsgLoginResult || id == kMsgChannelList) {
        FMessageHandler& h = m_moveHandlers[id == kMsgLoginResult ? 0 : 2];
        // A nonzero result from these two slots ends the dispatch: neither the lobby handler nor
        // the panes see the message. The result of the move slot below is ignored.
        if (h && h(packet) != 0) return 1;
    } else if (id == kMsgMoveResult) {
        if (m_moveHandlers[1]) m_moveHandlers[1](packet);
    }

    if (id < kLobbyTableSize) {
        if (const SLobbyEntry* e = FindLobbyEntry(id)) {
            FMessageHandler& h = m_handlers[id];
            // An empty slot counts as result 0. Rows whose after value is neither of the two below
            // go on to the panes whatever the handler returned.
            const int r = h ? h(packet) : 0;
            if (e->after == EAfter::ConsumedResult) return r;
            if (e->after == EAfter::ConsumedOne) return 1;
        }
    }

    // Undoes the reads of the handlers above, so the panes start at the first field after the id.
    packet.SetReadPos(afterId);
    if (!m_host->HasPaneManager()) return 0;
    return m_host->DispatchPacket(id, packet);
}

int CClientSocket::OnPacketInMatch(CInPacket& packet)
{
    if (packet.GetRemaining() == 0) return 0;
    const std::uint16_t id = packet.ReadU16();
    // The handler vector has kLastMatchId + 1 slots, so this check keeps the index below in range.
    // A refused id is not recorded as the last message id.
    if (id > kLastMatchId) {
        Log(2, "InterClient packet type out of bound [%d] NUM_IC[%d]", int(id), int(kLastMatchId + 1));
        Disconnect();
        return 0;
    }
    g_lastMessageId = id;
    const SMatchEntry* e = FindMatchEntry(id);
    if (!e) return 0;
    if (e->result == EMatchResult::One) return 1;
    FMessageHandler& h = m_matchHandlers[id];
    const int r = h ? h(packet) : 0;
    // For the remaining kinds of row the handler still runs, but its result is replaced by 0.
    return e->result == EMatchResult::HandlerResult ? r : 0;
}
