/*
 * Gives tests a real HTTP peer inside their own process. The constructor opens the socket and
 * starts a thread that serves one connection at a time until the destructor stops and joins it. A
 * test builds its address with Url, lets the code under test call it, then looks at Requests and
 * Agents. Counter, delay and stop flag are atomics and the agent list has a mutex, because both
 * threads use them; the bodies do not change once the thread runs.
 */
#pragma once
// Tests: a one-thread HTTP/1.0 server on a free loopback port that answers
// each request with the next body of its list (the last one repeats) and
// records the requests' agent lines.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class LoopbackHttpServer {
public:
    // bodies needs at least one entry, because the last one is what repeats.
    explicit LoopbackHttpServer(std::vector<std::string> bodies) : m_bodies(std::move(bodies))
    {
        m_listen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port in the address is still 0, which lets the system pick a free one; getsockname
        // below finds out which.
        bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(m_listen, 8);
        socklen_t len = sizeof a;
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
        // Started last, since the thread uses the listening socket at once.
        m_thread = std::thread([this] { Serve(); });
    }
    ~LoopbackHttpServer()
    {
        // The order matters: the thread polls the socket until it has been joined, so the socket
        // is closed only after that.
        m_stop = true;
        m_thread.join();
        close(m_listen);
    }
    std::string Url(std::string const& path = "/notice") const
    {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }
    int Requests() const { return m_requests; }
    // Every answer waits this long before it is sent (a slow server).
    void SetDelayMs(int ms) { m_delayMs = ms; }
    std::vector<std::string> Agents()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_agents;
    }

private:
    void Serve()
    {
        while (!m_stop) {
            pollfd p{m_listen, POLLIN, 0};
            // The 20 ms limit lets the loop look at m_stop even when nobody connects.
            if (poll(&p, 1, 20) <= 0)
                continue;
            int c = accept(m_listen, nullptr, nullptr);
            if (c < 0)
                continue;
            std::string request;
            char buf[4096];
            // The blank line ends the request's head, which may come in several pieces. A client
            // that closes early is still recorded and counted.
            while (request.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = recv(c, buf, sizeof buf, 0);
                if (n <= 0)
                    break;
                request.append(buf, static_cast<size_t>(n));
            }
            auto at = request.find("User-Agent: ");
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                // 12 is the length of "User-Agent: ". A request without that line adds an empty
                // string, so the entries stay in step with the requests.
                m_agents.push_back(at == std::string::npos ? std::string()
                                                           : request.substr(at + 12, request.find("\r\n", at) - at - 12));
            }
            // Counted after the agent is stored, so a test that sees n requests finds at least n
            // agents.
            int i = m_requests++;
            // With two bodies, requests 0, 1 and 2 get bodies 0, 1 and 1.
            std::string const& body = m_bodies[std::min<size_t>(static_cast<size_t>(i), m_bodies.size() - 1)];
            // A body that starts with a status line is sent as the whole answer.
            std::string answer = body.rfind("HTTP/", 0) == 0
                                     ? body
                                     : "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                                           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
            // Waits in steps of 10 ms so that a stop cuts it short; a delay of 25 takes three
            // steps.
            for (int waited = 0; waited < m_delayMs && !m_stop; waited += 10)
                poll(nullptr, 0, 10);
            for (size_t sent = 0; sent < answer.size();) {
                // send may take only part of the answer. MSG_NOSIGNAL turns a client that hung up
                // into an error instead of a signal that would end the test process.
                ssize_t n = send(c, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                sent += static_cast<size_t>(n);
            }
            close(c);
        }
    }

    std::vector<std::string> m_bodies;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_requests{0};
    std::atomic<int> m_delayMs{0};
    std::mutex m_mutex;
    std::vector<std::string> m_agents;
    std::thread m_thread;
};
