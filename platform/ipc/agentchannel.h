#pragma once
// The billing agent's channel: where the client finds the agent's window by
// its title and sends it copy data, here a Unix SOCK_SEQPACKET socket named
// after that title, in a folder of the user's own (mode 0700). Each message
// is one frame: a kind byte, then the bytes. The client sends a request and
// the agent answers it with an acknowledgement (its "own window" answer) or
// a refusal, later with a reply; the agent sets the reply's named event
// after the reply frame is sent. Both ends check that the peer runs as
// this user; a closed connection is an agent no longer found.
#include <cstddef>
#include <string>

namespace platform {

enum class AgentFrame : char { kNone = 0, kRequest = 'Q', kAcknowledged = 'A', kRefused = 'N', kReply = 'R' };
// The longest frame taken; a longer one is read and dropped.
constexpr std::size_t kAgentFrameMax = 16384;

// OB2_CASH_AGENT_DIR when set (tests run their own), else
// "ob2-agent-<uid>" in the user's runtime folder; empty when that folder
// cannot be made the user's own.
std::string AgentChannelFolder();
// The socket of a title in that folder; empty when unusable.
std::string AgentChannelPath(std::string const& title);

class AgentChannel {
public:
    AgentChannel() = default;
    ~AgentChannel();
    AgentChannel(AgentChannel const&) = delete;
    AgentChannel& operator=(AgentChannel const&) = delete;
    AgentChannel(AgentChannel&& other) noexcept;
    AgentChannel& operator=(AgentChannel&& other) noexcept;

    // The client's end: false when no agent listens under the title or
    // the listener runs as another user.
    bool Connect(std::string const& title);
    // The agent's end (a stale socket of the title is replaced).
    bool Listen(std::string const& title);
    // The next connection, waiting at most timeoutMs (-1: no limit); an
    // empty channel on time-out, failure or a peer of another user.
    AgentChannel Accept(int timeoutMs);

    bool Send(AgentFrame kind, std::string const& bytes);
    // One frame, waiting at most timeoutMs (0: only what is there): 1 a
    // frame read (kind kNone for an empty or over-long one), 0 none in
    // time, -1 the peer closed or the socket failed (the channel is then
    // closed).
    int Receive(AgentFrame& kind, std::string& bytes, int timeoutMs);

    bool IsOpen() const { return m_fd >= 0; }
    void Close();

private:
    explicit AgentChannel(int fd) : m_fd(fd) {}
    int m_fd = -1;
    std::string m_listenPath;
};

}  // namespace platform
