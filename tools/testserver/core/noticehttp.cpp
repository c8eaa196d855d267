// The notice page's HTTP server.
#include "tools/testserver/core/noticehttp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace ob2test {

namespace {

// A request line and headers longer than this are refused.
constexpr std::size_t kMaxRequest = 8192;
// A client that sends nothing for this long is dropped.
constexpr int kReadTimeoutMs = 2000;

// send may take only part of the bytes, so the loop resumes after the part already sent.
// MSG_NOSIGNAL makes a client that has hung up show as an error here instead of a SIGPIPE that
// would end the process.
void WriteAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace

NoticeHttp::~NoticeHttp() { Stop(); }

bool NoticeHttp::Start()
{
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    if (m_listener < 0) return false;
    int one = 1;
    ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // The zeroed address leaves the port at 0, so bind lets the kernel pick a free one, and
    // getsockname reads the choice back for Port().
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(m_listener, 8) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        ::close(m_listener);
        // Back to -1, so that Stop() does not close the descriptor a second time.
        m_listener = -1;
        return false;
    }
    m_port = ntohs(a.sin_port);
    m_thread = std::thread([this] { Serve(); });
    return true;
}

// The order matters: the flag ends the Serve loop, the join waits for it, and only then is the
// listener closed, so the thread never polls a closed descriptor. A second call, such as the
// destructor's, finds nothing left to join or close.
void NoticeHttp::Stop()
{
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    if (m_listener >= 0) ::close(m_listener);
    m_listener = -1;
}

void NoticeHttp::Serve()
{
    while (!m_stop) {
        pollfd p{m_listener, POLLIN, 0};
        // The 100 ms limit lets the loop notice m_stop while no client connects.
        if (::poll(&p, 1, 100) != 1) continue;
        const int client = ::accept(m_listener, nullptr, nullptr);
        if (client < 0) continue;
        Answer(client);
        ::close(client);
    }
}

void NoticeHttp::Answer(int client)
{
    std::string request;
    char buffer[1024];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < kMaxRequest) {
        pollfd p{client, POLLIN, 0};
        if (::poll(&p, 1, kReadTimeoutMs) != 1) return;
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0) return;
        request.append(buffer, static_cast<std::size_t>(n));
    }
    const std::size_t end = request.find("\r\n");
    const std::string line = request.substr(0, end == std::string::npos ? 0 : end);
    // "GET /notice" with or without a query.
    const bool notice = line.rfind("GET /notice ", 0) == 0 || line.rfind("GET /notice?", 0) == 0;
    const std::string status = notice ? "200 OK" : "404 Not Found";
    const std::string& body = notice ? m_body : std::string();
    WriteAll(client, "HTTP/1.1 " + status + "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                         std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    if (notice) ++m_served;
}

}  // namespace ob2test
