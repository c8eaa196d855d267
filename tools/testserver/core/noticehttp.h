#pragma once
// The portal's notice page for the Korean edition's start-up notice: a
// small HTTP server on 127.0.0.1 that answers GET /notice with one file's
// bytes (the notice's HTML) and every other request with 404.
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

namespace ob2test {

class NoticeHttp {
public:
    explicit NoticeHttp(std::string body) : m_body(std::move(body)) {}
    ~NoticeHttp();
    NoticeHttp(const NoticeHttp&) = delete;
    NoticeHttp& operator=(const NoticeHttp&) = delete;
    bool Start();  // a free port on 127.0.0.1, served by a thread of its own
    void Stop();
    std::uint16_t Port() const { return m_port; }
    int Served() const { return m_served.load(); }

private:
    void Serve();
    void Answer(int client);
    std::string m_body;
    int m_listener = -1;
    std::uint16_t m_port = 0;
    std::atomic<bool> m_stop {false};
    std::atomic<int> m_served {0};
    std::thread m_thread;
};

}  // namespace ob2test
