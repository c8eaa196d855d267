#pragma once
// A small game server on loopback that speaks the client's protocol from the
// server's side: the hello with the two seeds, framing, scrambling, compressed
// sections and the keep-alive, with a recording of every message it receives
// and a set of faults it can inject. Connections are served side by side, so
// one that idles blocks no other; the operations below address the current
// client, the connection accepted last of those still open. Runs its own
// thread; every public operation may be called from any other thread.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tools/testserver/core/wire.h"

namespace ob2test {

enum class HelloMode {
    Normal,        // the hello as configured
    CloseMidHello, // the first bytes of the hello, then the connection closes
    Silence,       // accept and never send anything
};

// How one framed packet is cut into writes.
enum class Fault {
    None,           // one write
    ByteByByte,     // one byte a write, a short pause between
    SplitHeader42,  // 4 header bytes, a pause, then the rest
    WrongTag,       // tag computed with a wrong seed
    OversizedBody,  // header announces `oversizedLength`, nothing follows
    CutOffPayload,  // header and half of the body, then the connection closes
};

// What the server answers to a message it received, in order: to the
// client that sent it, or to another connection by its serial (one that
// has gone gets nothing).
struct Answer {
    OutMessage message;
    Fault fault = Fault::None;
    int to = 0;  // the connection's serial; 0: the sender
};
using Responder = std::function<std::vector<Answer>(const InMessage&, const std::function<void(const std::string&)>& log)>;

struct ServerOptions {
    std::uint16_t port = 0;  // 0: any free port
    std::uint32_t clientSendSeed = 0x1234ABCDu;
    std::uint32_t clientRecvSeed = 0x9E3779B9u;
    std::u16string helloText = u"ob2 test server";
    std::uint16_t helloVersion = kHelloVersion;
    std::uint8_t helloEndMarker = kHelloEndMarker;
    std::optional<Bytes> rawHello;  // sent instead of the built hello
    HelloMode helloMode = HelloMode::Normal;
    std::uint32_t keepAliveMs = 0;  // 0: no keep-alive checks
    std::uint32_t oversizedLength = 0x7FFFFFF0u;
    std::uint32_t maxBody = 32u << 20;
    // The recording keeps the newest this many messages of all clients
    // together; older ones are dropped.
    std::size_t maxRecorded = 4096;
    bool log = false;  // one line per event on stdout
    // Called on the server's thread for each message received; must not
    // call the server's operations.
    Responder respond;
};

class TestServer {
public:
    explicit TestServer(ServerOptions options = {});
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    bool Start();  // binds 127.0.0.1 and starts the thread
    void Stop();
    std::uint16_t Port() const { return m_port; }

    // Changes what the next accepted client gets.
    void SetOptions(const ServerOptions& options);

    // Waits until some client is connected.
    bool WaitForClient(std::chrono::milliseconds timeout);
    bool HasClient();
    // Waits until the current client has gone (closed by either side).
    bool WaitForClientGone(std::chrono::milliseconds timeout);
    int ClientsAccepted();
    // Hellos written whole to a client (a hello cut off by a fault or by the
    // client leaving does not count).
    int HellosDelivered();

    // Frames one message with the server's send seed and queues its writes.
    void Send(const OutMessage& m, Fault fault = Fault::None);
    // Frames two messages and queues them as one write.
    void SendTwoInOne(const OutMessage& a, const OutMessage& b);
    // Frames a message and returns its wire bytes without sending it; the
    // seed steps as if it had been sent (the caller sends the bytes).
    Bytes FrameNext(const OutMessage& m);
    // Queues bytes as they are, as one write.
    void SendRaw(const Bytes& bytes);
    // Closes the connection after every queued write went out.
    void CloseAfterQueued();
    // Sends a keep-alive (message 0) now; returns its value.
    std::uint32_t SendKeepAlive();

    // Stops or resumes reading the client's bytes (its sends then back up).
    void SetReadPaused(bool paused);

    // Recording (newest ServerOptions::maxRecorded messages).
    std::vector<InMessage> Received();
    std::optional<InMessage> WaitForMessage(std::uint16_t id, std::chrono::milliseconds timeout);
    std::size_t ReceivedCount();
    std::string LastError();  // the last framing error seen on the client's bytes
    int KeepAlivesAnswered();  // message 1 answers that carried the right value
    bool AllQueuedWritten(std::chrono::milliseconds timeout);

private:
    struct WriteUnit {
        Bytes bytes;
        std::chrono::milliseconds pauseAfter{0};
        bool closeAfter = false;
        bool hello = false;
    };
    // One client's connection: its socket, what waits to be written to it,
    // the seeds of both directions and its keep-alive.
    struct Connection {
        int fd = -1;  // -1 once closed; removed at the end of the round
        int serial = 0;
        std::deque<WriteUnit> writes;
        std::size_t writeOffset = 0;
        std::chrono::steady_clock::time_point nextWrite{};
        std::uint32_t sendSeed = 0;  // server to client
        Assembler assembler;
        std::vector<std::uint32_t> keepAlivesSent;
        std::chrono::steady_clock::time_point nextKeepAlive{};
    };
    void Run();
    void AcceptClient();
    void DropClient(Connection& c);
    void DropAll();
    void ReadClient(Connection& c);
    void WriteSome(Connection& c);
    // The connection addressed: while a responder's answers go out, the one
    // each answer names; otherwise the newest open one.
    Connection* Current();
    void QueueLocked(WriteUnit unit);
    void SendLocked(const OutMessage& m, Fault fault);
    std::uint32_t QueueKeepAliveLocked(Connection& c);
    void Record(InMessage m);
    void Wake();
    Bytes FrameLocked(const OutMessage& m, bool scramble = true);
    void Log(const std::string& line);

    ServerOptions m_options;
    std::uint16_t m_port = 0;
    int m_listen = -1;
    int m_wakePipe[2] = {-1, -1};
    std::thread m_thread;
    bool m_stop = false;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::unique_ptr<Connection>> m_connections;  // oldest first; closed ones are removed
    std::uint32_t m_spareSeed = 0;  // frames what is sent while no client is there
    std::deque<InMessage> m_received;
    std::string m_lastError;
    int m_accepted = 0;
    int m_addressed = 0;  // a connection's serial while answers go out; 0: none
    int m_hellosDelivered = 0;
    bool m_readPaused = false;
    std::uint32_t m_keepAliveValue = 0;
    int m_keepAlivesAnswered = 0;
};

}  // namespace ob2test
