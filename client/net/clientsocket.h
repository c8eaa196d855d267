#pragma once
// The client's one TCP connection to the game server: connect and hello,
// framing, scrambling and queueing of outgoing messages, assembly, checks
// and descrambling of incoming ones, and their dispatch to the handlers and
// the pane tree. Owned by the main thread; no lock.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "client/core/app/services.h"
#include "client/core/framework/zexception.h"
#include "client/net/messagetable.h"
#include "client/net/netsettings.h"
#include "client/net/packet.h"
#include "client/net/socketbuffer.h"
#include "platform/net/eventselect.h"

class INetHost;

// Why the last hello failed (for the log and for tests).
enum class EHelloResult {
    None,         // no hello yet
    Accepted,
    ConnectFailed,
    TooLong,      // the length field exceeds the hello buffer
    Closed,       // the peer closed, a receive failed, or the wait budget ran out
    Malformed,    // a short field or bytes after the end marker
    Rejected,     // wrong version or end marker
};

// Codes of the exceptions the connection raises: a short read, and the
// client codes beside ZException.
constexpr std::uint32_t kZExcShortData = 38;

class CClientSocket : public IClientConnection {
public:
    // A message handler reads its fields from the packet and returns its
    // result (what the dispatcher does with it depends on the table row).
    using FMessageHandler = std::function<int(CInPacket&)>;

    // The one instance: created on first use with the default host.
    static CClientSocket* GetInstance();
    // The instance, or null when there is none.
    static CClientSocket* Peek();

    explicit CClientSocket(INetHost* host = nullptr, const SConnectionSettings& settings = {});
    ~CClientSocket() override;
    CClientSocket(const CClientSocket&) = delete;
    CClientSocket& operator=(const CClientSocket&) = delete;

    // The seam to the rest of the client; null restores the default host.
    void SetHost(INetHost* host);
    INetHost& GetHost() { return *m_host; }
    void SetSettings(const SConnectionSettings& settings) { m_settings = settings; }
    const SConnectionSettings& GetSettings() const { return m_settings; }

    // Connection.
    bool ConnectSvr(const ws::SOCKADDR_IN* address);
    bool ConnectAndHandshake(const ws::SOCKADDR_IN& address);
    void SendPacket(const CSendPacket& packet);
    void ResetQueues();

    // What the main loop's network step and the application core use
    // (IClientConnection); the network events themselves are read by the
    // core's PollNetworkEvents.
    void FlushSendQueue() override;
    void OnReceive(int inMatch) override;
    void ProcessReceived(int inMatch) override;
    void Disconnect() override;
    int Close() override;
    void SendMessage(WORD id, const void* body, size_t size) override;
    ws::WSAEVENT GetNetworkEvent() const override { return m_event; }
    ws::SOCKET GetSocket() const override { return m_socket; }
    bool IsConnected() const { return m_socket != ws::INVALID_SOCKET; }

    // The engine's per-tick callback reads the socket through this: an
    // exception raised while the match's messages are read does not cross
    // into the engine; the connection is dropped as a lost connection is
    // inside a match. Returns false when that happened.
    bool ReceiveInMatch();

    // Dispatchers.
    int OnPacket(CInPacket& packet);
    int OnPacketInMatch(CInPacket& packet);
    int OnAliveCheck(CInPacket& packet);

    // Handler slots. An id without a row in its table cannot get a handler
    // (false). Server-move slots are for ids 5, 6 and 11.
    bool SetHandler(std::uint16_t id, FMessageHandler handler);
    bool SetMatchHandler(std::uint16_t id, FMessageHandler handler);
    bool SetServerMoveHandler(std::uint16_t id, FMessageHandler handler);
    // Whether the id's slot holds a handler.
    bool HasHandler(std::uint16_t id) const { return id < m_handlers.size() && m_handlers[id]; }
    bool HasMatchHandler(std::uint16_t id) const { return id < m_matchHandlers.size() && m_matchHandlers[id]; }

    // The last message id read by either dispatcher (process-wide).
    static std::uint32_t GetLastMessageId();
    // The text the top level shows before the client ends: the
    // lost-connection text (translated by the host) for 0xE8001002, the same
    // followed by " : " and the last message id for 38, the error texts of
    // 0xE8001001 (no server) and 0xE8001003 (league information that failed
    // its check), and "error code : " with the signed code for any other.
    static std::u16string DescribeFatal(std::uint32_t code, INetHost& host);

    // State.
    void SetLoginServerList(std::vector<ws::SOCKADDR_IN> list) { m_loginServers = std::move(list); }
    const std::vector<ws::SOCKADDR_IN>& GetLoginServerList() const { return m_loginServers; }
    void SetUserSerial(std::uint32_t serial) { m_userSerial = serial; }
    std::uint32_t GetUserSerial() const { return m_userSerial; }
    const ws::SOCKADDR_IN& GetPeerAddress() const { return m_peer; }
    EHelloResult GetLastHelloResult() const { return m_lastHello; }
    std::uint32_t GetSendSeed() const { return m_sendSeed; }
    std::uint32_t GetRecvSeed() const { return m_recvSeed; }
    std::size_t GetSendQueueLength() const { return m_sendQueue.size(); }
    std::size_t GetReceiveQueueLength() const { return m_recvQueue.size(); }
    const ZSocketQueue& GetSendQueue() const { return m_sendQueue; }

private:
    enum class EHello { Ok, Failed };
    EHello ReceiveHelloBytes(std::uint8_t* dest, std::uint32_t n, std::uint32_t& wouldBlocks);
    EHelloResult ParseHello(const std::uint8_t* p, std::uint32_t n);
    bool FailHello(EHelloResult why);
    void ShowLostInMatch();
    void InstallBuiltInHandlers();
    void Log(int level, const char* format, ...);

    ws::SOCKET m_socket = ws::INVALID_SOCKET;
    ws::SOCKADDR_IN m_peer{};
    ZSocketQueue m_recvQueue;
    ZSocketQueue m_sendQueue;
    CInPacket m_incoming;
    std::uint32_t m_sendSeed = 0;
    std::uint32_t m_recvSeed = 0;
    std::uint32_t m_userSerial = 0;
    std::vector<ws::SOCKADDR_IN> m_loginServers;
    ws::WSAEVENT m_event = nullptr;
    EHelloResult m_lastHello = EHelloResult::None;

    INetHost* m_host;
    SConnectionSettings m_settings;
    std::vector<FMessageHandler> m_handlers;       // by id, lobby table
    std::vector<FMessageHandler> m_matchHandlers;  // by id, match table
    FMessageHandler m_moveHandlers[3];             // ids 5, 6, 11
};
