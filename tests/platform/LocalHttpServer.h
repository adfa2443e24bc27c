#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

// A one-answer-fits-all HTTP server on 127.0.0.1, on a port of its own choosing.
class LocalHttpServer {
public:
    // What follows the answer, until the client hangs up: nothing, bytes as fast as they go, or
    // one byte every 100 ms.
    enum class Tail { kNone, kEndless, kTrickle };

    explicit LocalHttpServer(std::string response, Tail tail = Tail::kNone)
        : m_response(std::move(response)), m_tail(tail) {
        m_listen = socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(m_listen, 8);
        socklen_t len = sizeof addr;
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~LocalHttpServer() {
        m_stop = true;
        shutdown(m_listen, SHUT_RDWR);
        close(m_listen);
        m_thread.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }
    int requests() const { return m_requests; }

    // A port nobody listens on: bound, then closed again.
    static int closedPort() {
        int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
        close(s);
        return ntohs(addr.sin_port);
    }

private:
    void serve() {
        while (!m_stop) {
            int c = accept(m_listen, nullptr, nullptr);
            if (c < 0) return;
            std::string request;
            char buf[1024];
            while (request.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                request.append(buf, static_cast<size_t>(n));
            }
            ++m_requests;
            size_t sent = 0;
            while (sent < m_response.size()) {
                ssize_t n = send(c, m_response.data() + sent, m_response.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<size_t>(n);
            }
            sendTail(c);
            close(c);
        }
    }

    void sendTail(int c) {
        const std::string chunk(m_tail == Tail::kEndless ? 65536 : 1, 'x');
        while (m_tail != Tail::kNone && !m_stop) {
            if (send(c, chunk.data(), chunk.size(), MSG_NOSIGNAL) <= 0) return;
            if (m_tail == Tail::kTrickle) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }

    std::string m_response;
    Tail m_tail;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_requests{0};
    std::thread m_thread;
};
