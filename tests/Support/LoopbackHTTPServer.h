#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace TestSupport {

// A small HTTP/1.1 server on 127.0.0.1, on a port the system picks, for tests that
// download. One thread answers one connection at a time: it reads the request,
// writes the handler's answer and closes. Destruction stops it; it never waits
// longer than a stalled answer's own limit.
class LoopbackHTTPServer {
public:
    struct Answer {
        int status = 200;
        std::string body;
        std::vector<std::pair<std::string, std::string>> headers{};
        // When set, only this many bytes of the whole answer (status line, headers,
        // body) are written; then the server stays silent until the client gives up,
        // the server stops, or ten seconds pass.
        std::optional<std::size_t> stallAfter{};
        // When set, `body` is not sent: this many bytes stream instead, with no length
        // announced, as from a server that never says how much is coming; they end
        // when the count is reached, the client hangs up or the server stops.
        std::optional<std::size_t> streamed{};
    };
    using Handler = std::function<Answer(const std::string& path)>;

    explicit LoopbackHTTPServer(Handler handler) : handler_(std::move(handler)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 8) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("the loopback server could not listen");
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }

    ~LoopbackHTTPServer() {
        stopping_ = true;
        thread_.join();
        ::close(listener_);
    }

    LoopbackHTTPServer(const LoopbackHTTPServer&) = delete;
    LoopbackHTTPServer& operator=(const LoopbackHTTPServer&) = delete;

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    // The paths asked for so far, in order.
    std::vector<std::string> requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    static constexpr int pollMilliseconds = 20;

    // Whether `fd` became readable (or was hung up) before the server stopped or
    // `limit` passed.
    bool waitReadable(int fd, std::chrono::steady_clock::duration limit) const {
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (!stopping_ && std::chrono::steady_clock::now() < deadline) {
            pollfd entry{fd, POLLIN, 0};
            if (::poll(&entry, 1, pollMilliseconds) > 0) return true;
        }
        return false;
    }

    void serve() {
        while (!stopping_) {
            if (!waitReadable(listener_, std::chrono::hours(1))) continue;
            int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0) continue;
            answer(connection);
            ::close(connection);
        }
    }

    void answer(int connection) {
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos) {
            if (!waitReadable(connection, std::chrono::seconds(5))) return;
            ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
            if (n <= 0) return;
            request.append(buffer, static_cast<std::size_t>(n));
        }
        // "GET /path HTTP/1.1"
        auto pathStart = request.find(' ') + 1;
        std::string path = request.substr(pathStart, request.find(' ', pathStart) - pathStart);
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(path);
        }
        Answer answer = handler_(path);
        std::string text = "HTTP/1.1 " + std::to_string(answer.status) + " Test\r\n";
        if (!answer.streamed) text += "Content-Length: " + std::to_string(answer.body.size()) + "\r\n";
        text += "Connection: close\r\n";
        for (const auto& [name, value] : answer.headers) text += name + ": " + value + "\r\n";
        if (answer.streamed) {
            if (sendAll(connection, text + "\r\n")) stream(connection, *answer.streamed);
            return;
        }
        text += "\r\n" + answer.body;
        std::size_t length = answer.stallAfter ? std::min(*answer.stallAfter, text.size()) : text.size();
        if (!sendAll(connection, std::string_view(text).substr(0, length))) return;
        // A stalled answer lasts until the client hangs up (the socket turns
        // readable at its end) or the server stops.
        if (answer.stallAfter) waitReadable(connection, std::chrono::seconds(10));
    }

    static bool sendAll(int connection, std::string_view bytes) {
        for (std::size_t sent = 0; sent < bytes.size();) {
            ssize_t n = ::send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }

    void stream(int connection, std::size_t total) const {
        // A client that stops reading without hanging up cannot hold the server for good.
        timeval patience{10, 0};
        ::setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
        const std::string chunk(65536, 'x');
        for (std::size_t sent = 0; sent < total && !stopping_;) {
            std::size_t size = std::min(chunk.size(), total - sent);
            if (!sendAll(connection, std::string_view(chunk).substr(0, size))) return;
            sent += size;
        }
    }

    Handler handler_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

} // namespace TestSupport
