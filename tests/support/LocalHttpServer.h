// One HTTP server for the tests, on 127.0.0.1 and a port of its own choosing.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

// Each connection is read up to the end of its headers and answered on a thread of its own, so a
// reply that holds its connection open does not keep the others waiting.
class LocalHttpServer {
public:
    // What follows the bytes until the client hangs up: nothing, bytes as fast as they go, or
    // one byte every 100 ms.
    enum class Tail { kNone, kEndless, kTrickle };
    struct Reply {
        std::string bytes;  // sent as they are, then the connection closes
        bool hold = false;  // answer nothing and keep the connection open until the server stops
        Tail tail = Tail::kNone;
    };
    using Handler = std::function<Reply(const std::string& request)>;

    // Answers every request with the same bytes.
    explicit LocalHttpServer(std::string response)
        : LocalHttpServer(Handler([response](const std::string&) {
              return Reply{response, false};
          })) {}

    explicit LocalHttpServer(Handler handler) : m_handler(std::move(handler)) {
        m_listen = socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in addr = loopback(0);
        bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(m_listen, 16);
        socklen_t len = sizeof addr;
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this] { serve(); });
    }

    ~LocalHttpServer() {
        m_stop = true;
        m_thread.join();
        for (std::thread& t : m_handlers)
            t.join();
        close(m_listen);
    }

    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    std::string url(const std::string& path = "/") const {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }
    // Requests read so far.
    int requests() const { return m_requests; }

    // A port nobody listens on: bound, then closed again.
    static int closedPort() {
        int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr = loopback(0);
        bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
        close(s);
        return ntohs(addr.sin_port);
    }

private:
    static sockaddr_in loopback(int port) {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(static_cast<uint16_t>(port));
        return addr;
    }

    void serve() {
        while (!m_stop) {
            pollfd p{m_listen, POLLIN, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            int client = accept(m_listen, nullptr, nullptr);
            if (client < 0) continue;
            m_handlers.emplace_back([this, client] { handle(client); });
        }
    }

    void handle(int client) {
        std::string request;
        char buf[1024];
        while (request.find("\r\n\r\n") == std::string::npos) {
            ssize_t n = recv(client, buf, sizeof buf, 0);
            if (n <= 0) break;
            request.append(buf, static_cast<size_t>(n));
        }
        ++m_requests;
        const Reply reply = m_handler(request);
        if (reply.hold) {
            while (!m_stop)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        size_t sent = 0;
        while (sent < reply.bytes.size()) {
            ssize_t n = send(client, reply.bytes.data() + sent, reply.bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<size_t>(n);
        }
        sendTail(client, reply.tail);
        close(client);
    }

    void sendTail(int client, Tail tail) {
        const std::string chunk(tail == Tail::kEndless ? 65536 : 1, 'x');
        while (tail != Tail::kNone && !m_stop) {
            if (send(client, chunk.data(), chunk.size(), MSG_NOSIGNAL) <= 0) return;
            if (tail == Tail::kTrickle) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }

    Handler m_handler;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_requests{0};
    std::thread m_thread;
    std::vector<std::thread> m_handlers;  // only the serving thread adds, and only before the join
};

}  // namespace testsupport
