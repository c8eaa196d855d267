#pragma once
// A stream channel that only the processes of this user reach: a Unix
// socket in a folder of the user's own (mode 0700, owned by the user) under
// the runtime folder, named after the object name space (OB2_OBJECT_NAMESPACE)
// and the channel's name. Both ends check that the peer runs as this user.
// It stands in where two local programs talk through window messages and
// named events (the billing agent's keypad verifier).
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class LocalChannel {
public:
    LocalChannel() = default;
    ~LocalChannel();
    LocalChannel(LocalChannel const&) = delete;
    LocalChannel& operator=(LocalChannel const&) = delete;
    LocalChannel(LocalChannel&& other) noexcept;
    LocalChannel& operator=(LocalChannel&& other) noexcept;

    // Connects to a listening channel; false when none listens, the folder
    // is not the user's own or the peer runs as another user.
    bool Connect(std::string const& name);
    // Listens on the name (a stale socket of it is replaced); false when
    // the folder cannot be made the user's own.
    bool Listen(std::string const& name);
    // The next connection of a listening channel, waiting at most
    // timeoutMs (-1: no limit); an empty channel on time-out, on a peer of
    // another user or on failure.
    LocalChannel Accept(int timeoutMs);
    // Writes all of the bytes; false on failure.
    bool Send(std::string const& bytes);
    // Up to max bytes as they come, waiting at most timeoutMs: -1 on
    // failure, 0 when the peer closed, otherwise the count; *timedOut set
    // when nothing came in time (0 is then returned).
    int Receive(char* out, int max, int timeoutMs, bool* timedOut);
    bool IsOpen() const { return m_fd >= 0; }
    void Close();

    // The socket path of a name (for tests and messages); empty when the
    // user's folder cannot be used.
    static std::string PathOf(std::string const& name);

private:
    explicit LocalChannel(int fd) : m_fd(fd) {}
    int m_fd = -1;
    std::string m_listenPath;
};

}  // namespace platform
